#pragma once
// "Búsqueda de devoluciones en compras": the purchase returns (type 24) found by number,
// date or supplier, on the purchase searches' layer. F4 (Enter, double click) opens the
// return consultation; F3 annuls or deletes by the annulment protocol (right ("COMPRAS",
// 42); the exit copy in the stock company annulled when the replication setting was "SI"
// at creation; the supplier application left in force); the button "F2:Aprobar" approves
// (right ("COMPRAS", 43), asked only for an unapproved return; the key F2 does nothing);
// "F7: Abonos" and F12 hand the return to the payments and notes windows.
//
// Tfbuscdevolucion, the main window's entry, is the same search with two differences: a
// user with a branch sees only the returns of that branch's own series (not those of
// branch 0), and the exit copy is annulled only when exits are also replicated at once
// ("INMEDIATA").

#include "purchasing/busqueda_compra.h"

class Tfbuscdevolucionc : public TMarcoBuscaCompra {
    Q_OBJECT
public:
    explicit Tfbuscdevolucionc(QWidget* parent = nullptr);

    QRadioButton *RBNumero, *RBFecha, *RBProveedor;
    QPushButton *BConsultar, *BAnular, *BAprobar, *BAbonos, *BNotas, *BSalir;

    void apruebe();

protected:
    struct Variante {
        bool sucursal_propia = false;     // branch 0's series not listed for a branch
        bool replica_inmediata = false;   // the copy annulled only under "INMEDIATA"
    };
    Tfbuscdevolucionc(QWidget* parent, Variante v);

private:
    bool replica_ = false;   // the replication settings at creation
};

class Tfbuscdevolucion : public Tfbuscdevolucionc {
    Q_OBJECT
public:
    explicit Tfbuscdevolucion(QWidget* parent = nullptr);
};
