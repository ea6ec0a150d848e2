#pragma once
// Tfterceros, "Busqueda de Terceros": lists and searches the third parties, picks one for
// the window that opened it (as a child window, or as a modal picker answering
// kit::Chosen) and leads to creating, modifying and deleting them.
//
// At creation it takes Tfdm.modo_consulta (consultation mode: inactive third parties
// listed in red with the "Activo" column, a double click modifies), clears
// Tfdm.seleccion_modal and takes Tfdmter.busqueda_tercero as an initial name text that
// bounds every later search. A selection leaves the tax id in Tfdmter.nit_elegido and the
// name in Tfdmter.busqueda_tercero. The typed text is searched for literally (a quote or
// "%" is just a character) and case-sensitively, anywhere in the chosen column or from
// the typed value on.

#include "shell/marcos.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class Tfterceros : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfterceros(QWidget* parent = nullptr);

    bool consulta() const { return consulta_; }

    QLineEdit* EBuscar;
    QRadioButton* RBNit;
    QRadioButton* RBNombre;
    QRadioButton* RBContacto;
    QCheckBox* CBCualquiera;      // "Buscar e&n cualquier posición"
    QCheckBox* CBFiltros;         // "Habilitar filtros"
    QPushButton* BBuscar;
    QPushButton* BSeleccionar;    // "Enter:Seleccionar" (hidden in consultation mode)
    QPushButton* BEliminar;
    QPushButton* BModificar;
    QPushButton* BNuevo;
    QPushButton* BSalir;
    kit::Navigator* DBNavigator1;

    // The statement of a search over `columna` (terc_nit, terc_nom or terc_contacto): the
    // base, the initial name condition, the text's condition when there is a text, the
    // active rows outside consultation mode, ordered by the column.
    QString sentencia(const QString& columna, bool con_texto, bool cualquier_posicion) const;
    void seleccione();             // Enter
    void modifique();              // F4
    void nuevo();                  // F5
    void elimine();                // F3

private:
    QString columna() const;
    void componga();               // the statement of the options chosen, before each search
    bool consulta_ = false;
    QString inicial_;
};
