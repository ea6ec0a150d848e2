#pragma once
// The charts of accounts as lists: Tfcuentas ("Mantenimiento de cuentas", the local chart)
// and Tfcuentasniif ("Mantenimiento de cuentas NIIF"). Both are the account pickers of the
// program: Enter and a double click leave the code in Tfdmcnt.cuenta_elegida and close
// (kit::Chosen when shown modally, see Tfdmcnt::elija_cuenta); Tfdmcnt.cuenta_inicial
// positions the list at creation. F3 deletes an account no voucher line uses (after a
// question), F4 modifies it, F5 creates one; every activation re-reads the list. The
// search runs on the code or the name, from the typed text on or anywhere in it, the
// text bound as typed.
//
// The NIIF list differs: it needs right ("CONTABILIDAD", 1) (deleting, 2); opened with
// Tfdm.modo_consulta, Enter and a double click modify; it lists active accounts unless
// "Mostrar inactivas" is ticked (inactive ones in red), searches ignoring case, positions
// on the exact code only, keeps its buttons as a picker and clears cuenta_elegida on every
// activation.

#include "shell/marcos.h"

class TMarcoCatalogo : public TMarcoBusqueda {
    Q_OBJECT
public:
    TMarcoCatalogo(QWidget* parent, bool niif);

    const bool niif;
    QLineEdit* EBuscar;
    QRadioButton* RBCodigo;
    QRadioButton* RBNombre;
    QCheckBox* CBCualquiera;
    QPushButton* BBuscar;
    QPushButton* BSeleccionar;   // "Enter:Seleccionar"
    QPushButton* SBBorrar;       // "F3:&Eliminar"
    QPushButton* SBModificar;    // "F4:&Modificar"
    QPushButton* SBNueva;        // "F5:&Nueva"
    QPushButton* BSalir;         // "Esc: Salir"

    // The NIIF list's own controls (nullptr in the local list).
    QCheckBox* CBFiltros = nullptr;      // "Habilitar filtros"
    QCheckBox* CBInactivas = nullptr;    // "Mostrar inactivas"
    QPushButton* BSaldos = nullptr;      // "F7:&Saldos": nothing behind it
    QPushButton* BMovimiento = nullptr;  // "F8:Mo&vimiento": nothing behind it

    void elimine();     // F3
    void modifique();   // F4
    void nueva();       // F5
    // The statement of the list as the options stand.
    QString sentencia() const;

private:
    QString codigo_actual() const;
    QString tabla() const;
    bool consulta_ = false;
};

class Tfcuentas : public TMarcoCatalogo {
    Q_OBJECT
public:
    explicit Tfcuentas(QWidget* parent = nullptr);
};

class Tfcuentasniif : public TMarcoCatalogo {
    Q_OBJECT
public:
    explicit Tfcuentasniif(QWidget* parent = nullptr);
};
