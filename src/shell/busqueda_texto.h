#pragma once
// The text options of a search window on TMarcoBusqueda: the criterion TEXTO
// ("Buscar:"), "Buscar en:" with one radio button per searchable column, "Buscar e&n
// cualquier posición" (ticked) and "&Buscar", laid out in the window's body; and the
// condition they ask of the statement, with the text bound as :TEXTO (a quote or "%" is
// just a character; case counts).
//
//   BusquedaTexto* b = new BusquedaTexto(this, cuerpo(), {{"&NIT", "t.terc_nit", "RBNit"},
//                                                         {"No&mbre", "terc_nom", "RBNombre"}}, 1);
//   ... sql += " and " + b->condicion();   // when b->hay_texto()

#include <QObject>
#include <QString>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMarcoBusqueda;

class BusquedaTexto : public QObject {
    Q_OBJECT
public:
    struct Columna {
        QString titulo;    // caption of the radio button
        QString columna;   // column expression of the statement
        QString nombre;    // object name of the radio button
    };
    // Adds the criterion to `ventana` and the options to `donde` (its body, before the
    // result grid); the column at `marcada` is checked. "&Buscar" runs the window's search.
    BusquedaTexto(TMarcoBusqueda* ventana, QBoxLayout* donde, const std::vector<Columna>& columnas, int marcada,
                  int tamano = 60);

    QLineEdit* EBuscar;
    QCheckBox* CBCualquiera;
    QPushButton* BBuscar;
    std::vector<QRadioButton*> radios;

    QString columna() const;       // the checked column
    bool hay_texto() const;        // the criterion holds a text
    // The checked column holds the text anywhere ("position(:TEXTO in col) > 0") or from
    // the typed value on ("col >= :TEXTO").
    QString condicion() const;
    void escriba(const QString& texto);   // puts a text into the criterion

private:
    TMarcoBusqueda* ventana_;
    std::vector<Columna> columnas_;
};
