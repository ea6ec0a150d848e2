#pragma once
// "Búsqueda de facturas de compra": the purchase invoices (type 21) found by number, date,
// supplier or the supplier's own number, on the purchase searches' layer. F4 (Enter,
// double click) opens the invoice consultation; F3 annuls or deletes by the annulment
// protocol (right ("COMPRAS", 22); the stock-company copy annulled when the replication
// setting was "SI" at creation); F2 approves (right ("COMPRAS", 24), asked only for an
// unapproved invoice); "F8: cruces", "F7: Abonos" and F12 hand the invoice to the
// crossings, payments and notes windows; "Enter:Selecc." hands its id to the print
// (Tfdmcmp.id_factura_impr) and closes.

#include "purchasing/busqueda_compra.h"

class Tfbuscfactura : public TMarcoBuscaCompra {
    Q_OBJECT
public:
    explicit Tfbuscfactura(QWidget* parent = nullptr);

    QRadioButton *RBNumero, *RBFecha, *RBProveedor, *RBNumprov;
    QPushButton *BConsultar, *BAnular, *BAprobar, *BCruces, *BAbonos, *BNotas, *BSeleccionar, *BSalir;

    void apruebe();
    void seleccione();

private:
    bool replica_ = false;   // the replication setting at creation
};
