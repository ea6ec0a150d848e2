#pragma once
// The sales document consultations on TMarcoConsultaVenta: the sales invoice
// (Tfconsfactventa, with its totals, the original currency and the copy into related
// companies), the customer delivery (Tfconsremision) and the sales return
// (Tfconsdevolucion).

#include "sales/consulta_venta.h"

class Tfconsfactventa : public TMarcoConsultaVenta {
    Q_OBJECT
public:
    explicit Tfconsfactventa(QWidget* parent = nullptr);
    ds::ClientDataset* CMoneda;
    ds::ClientDataset* CTerminoent;
    QLineEdit* ESubtotal;       // "Suma Mercancía:" / "Ingresos propios:"
    QLineEdit* ENeto;           // "Neto a pagar:"
    QLineEdit* EIngTercero;     // "Ingreso terceros:"
    QLineEdit* EInalc;          // "I. Nal al consumo:"
    QFrame* PReferencia;        // "Referencia factura"
    QPushButton* BReplicarFac;  // "Replicar Fac."
    QString grupo_terceros;     // FACTURACION / FACTURAS "GRUPO DE MERCANCIA PARA INGRESOS DE TERCEROS"
    int col_base = 12;          // the grid's columns the point-of-sale rule switches

    // The totals from the header's amounts (opening) or, after the conversion, from the
    // lines' sums.
    void calcule_totales(bool desde_lineas);
    void replica_facturas();

private:
    void punto_venta();
};

class Tfconsremision : public TMarcoConsultaVenta {
    Q_OBJECT
public:
    explicit Tfconsremision(QWidget* parent = nullptr);
    QLineEdit* ESubtotal;
    void existencias(bool con_bodega);   // F8: the stock query of the line's article
    void busqueda();                     // F9: the article search
};

class Tfconsdevolucion : public TMarcoConsultaVenta {
    Q_OBJECT
public:
    explicit Tfconsdevolucion(QWidget* parent = nullptr);
    ds::ClientDataset* CMotivodev;
    QLineEdit* ESubtotal;
    QLineEdit* ENeto;     // "Neto a pagar:" as text
    QLineEdit* EInalc;
    QLineEdit* EMotivo;   // "Motivo:"
};
