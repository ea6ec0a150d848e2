#pragma once
// Tfbuscclie, "Búsqueda de Clientes": the customers found by BUSQUEDA_CLIENTES for up to
// five words.
//
// Opened with Tfdm.modo_consulta set it is a consultation list (Enter and a double click
// modify the customer; delete, new customer, receivables, movements, sales per article,
// yearly sales and points from the buttons); otherwise a picker: Enter and a double click
// leave the tax id in Tfdmter.nit_elegido and close. At creation Tfdm.modo_consulta and
// Tfdmter.busqueda_tercero (the starting search text) are read and cleared, and
// Tfdmter.nit_elegido names the customer to stand on after the first search.
//
// The words are bound to the procedure's arguments (never written into the statement);
// a picker lists only active customers whatever "Mostrar inactivos" says.

#include "shell/marcos.h"

#include "platform/fb/firebird.h"

#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class Tfbuscclie : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbuscclie(QWidget* parent = nullptr);

    bool consulta() const { return consulta_; }

    QLineEdit* EBuscar;
    QRadioButton* RBNit;          // "Buscar en:" 0..3
    QRadioButton* RBNombre;
    QRadioButton* RBContacto;
    QRadioButton* RBCodigo;
    QCheckBox* CBTodas;           // "Traer sólo los clientes con TODAS las palabras"
    QCheckBox* CBInactivos;       // "Mostrar inactivos"
    QCheckBox* CBFiltros;         // "Habilitar filtros"
    QPushButton* BBuscar;
    QPushButton* BSeleccionar;    // "Enter:Seleccionar" (hidden in consultation mode)
    QPushButton* BEliminar;
    QPushButton* BModificar;
    QPushButton* BNuevo;
    QPushButton* BVtasArticulo;   // F6
    QPushButton* BPuntos;         // F7
    QPushButton* BCartera;        // F8
    QPushButton* BMovimiento;     // F9
    QPushButton* BAnual;          // "F11:V.año" (click only)
    QPushButton* BSalir;

    // The index of "Buscar en:" (0 NIT, 1 name, 2 contact, 3 code).
    int campo() const;
    // The search text cut into the five word slots ("%" + word + "%", empty slots "").
    static std::vector<QString> palabras(const QString& texto);
    // The nine arguments of BUSQUEDA_CLIENTES for the window's options and `texto`, in
    // the procedure's order.
    std::vector<fb::Value> argumentos(const QString& texto) const;
    // The statement composed for the options (arguments as parameters).
    QString compone_query() const;

    void elimine();        // F3
    void modifique();      // F4
    void nuevo();          // F5
    void ventas_articulo();   // F6
    void puntos();         // F7
    void cartera();        // F8
    void movimiento();     // F9
    void ventas_anuales(); // "F11:V.año"

private:
    void componga();
    void abra_con(QString& campo, const QString& clase);
    bool consulta_ = false;
    QString nit_inicial_;
};
