#pragma once
// "Búsqueda de devoluciones en compras": the purchase returns (type 24) found by number,
// date or supplier, on the purchase searches' layer. F4 (Enter, double click) opens the
// return consultation; F3 annuls or deletes by the annulment protocol (right ("COMPRAS",
// 42); the exit copy in the stock company annulled when the replication setting was "SI"
// at creation; the supplier application left in force); the button "F2:Aprobar" approves
// (right ("COMPRAS", 43), asked only for an unapproved return; the key F2 does nothing);
// "F7: Abonos" and F12 hand the return to the payments and notes windows. The main
// window's entry opens it as Tfbuscdevolucion, the same window.

#include "purchasing/busqueda_compra.h"

class Tfbuscdevolucionc : public TMarcoBuscaCompra {
    Q_OBJECT
public:
    explicit Tfbuscdevolucionc(QWidget* parent = nullptr);

    QRadioButton *RBNumero, *RBFecha, *RBProveedor;
    QPushButton *BConsultar, *BAnular, *BAprobar, *BAbonos, *BNotas, *BSalir;

    void apruebe();

private:
    bool replica_ = false;   // the replication setting at creation
};
