#pragma once
// "Búsqueda de cotizaciones": the supplier quotations (type 25) of Tfdmcmp.QBusccoti found
// by number, date or supplier, on the purchase searches' layer. F4 (Enter, double click)
// opens the quotation consultation; F3 annuls or deletes by the annulment protocol (right
// ("COMPRAS", 52); a used quotation is left as it is, silently); "F8: cruces" and F12 hand
// the quotation to the crossings and notes windows.

#include "purchasing/busqueda_compra.h"

class Tfbusccotizaci : public TMarcoBuscaCompra {
    Q_OBJECT
public:
    explicit Tfbusccotizaci(QWidget* parent = nullptr);

    QRadioButton *RBNumero, *RBFecha, *RBProveedor;
    QPushButton *BConsultar, *BAnular, *BCruces, *BNotas, *BSalir;
};
