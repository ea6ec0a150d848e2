#pragma once
// Tfbusconductor, "Búsqueda de Conductores": lists and searches the drivers (third
// parties flagged driver), picks one for the window that opened it and leads to
// creating, modifying and removing them.
//
// At creation it takes Tfdm.modo_consulta (consultation mode: inactive drivers listed
// too, "Enter:Seleccionar" hidden, Enter and a double click modify) and clears
// Tfdmter.busqueda_tercero; the list starts on the driver of Tfdmter.nit_elegido. A pick
// leaves the tax id in Tfdmter.nit_elegido and closes. The typed text is searched for
// literally (a quote or "%" is just a character) and case-sensitively, anywhere in the
// chosen column or from the typed value on.
//
// Creating (F5) and removing (F3) need the right ("FACTURACION", 147); F3 without it
// closes the search after the refusal. A removed driver that is also a customer, a
// supplier or an employee only stops being a driver; any other goes with its row, unless
// the database refuses (a vehicle or a document names it).

#include "shell/marcos.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

class Tfbusconductor : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfbusconductor(QWidget* parent = nullptr);

    bool consulta() const { return consulta_; }

    QLineEdit* EBuscar;
    QRadioButton* RBNit;
    QRadioButton* RBNombre;
    QRadioButton* RBTelefono;
    QCheckBox* CBCualquiera;      // "Buscar e&n cualquier posición"
    QPushButton* BBuscar;
    QPushButton* BSeleccionar;    // "Enter:Seleccionar" (hidden in consultation mode)
    QPushButton* BEliminar;
    QPushButton* BModificar;
    QPushButton* BNuevo;
    QPushButton* BSalir;
    kit::Navigator* DBNavigator1;

    void modifique();             // F4
    void nuevo();                 // F5
    void elimine();               // F3

private:
    bool consulta_ = false;
};
