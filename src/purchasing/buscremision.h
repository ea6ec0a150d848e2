#pragma once
// "Búsqueda de remisiones a proveedor": the supplier deliveries (type 22) found by number,
// date, supplier or the supplier's own number, on the purchase searches' layer. F4 (Enter,
// double click) opens the delivery consultation; F3 annuls or deletes by the annulment
// protocol (right ("COMPRAS", 32); every entry copy in the stock company annulled when the
// replication setting was "SI" at creation); "F2:Aprobar" (right ("COMPRAS", 34), asked
// only for an unapproved delivery; the list is not read again); "F8: cruces" and F12 hand
// the delivery to the crossings and notes windows.

#include "purchasing/busqueda_compra.h"

class Tfbuscremision : public TMarcoBuscaCompra {
    Q_OBJECT
public:
    explicit Tfbuscremision(QWidget* parent = nullptr);

    QRadioButton *RBNumero, *RBFecha, *RBProveedor, *RBNumprov;
    QPushButton *BConsultar, *BAnular, *BAprobar, *BCruces, *BNotas, *BSalir;

    void apruebe();

private:
    bool replica_ = false;   // the replication setting at creation
};
