#pragma once
// The shape of the sales document print windows: a VentanaImpresion with a "F12:Email"
// button (SpeedButton2, before "ESC: Salir") that sends the document to its customer as a
// PDF through its CorreoDocumento. A window gives its Disposicion and its mail texts:
//
//   Tfimprpedido(QWidget* p) : VentanaImpresionVenta(p, "Fimprpedido", "Imprimir pedido", disposicion(),
//                                                    {"Pedido No ", "-PEDIDO No ", "Adjunto pedido ..."}) { ... }
//
// Tfimprpedido prints one customer sales order (type 34) from IMPR_PEDIDO(id, moneda) on
// the format of its prefix ("0000" on F10, kept; "EXTR" with the foreign-currency box
// ticked), on the sales-side profile with the orders' second printer and "PASAN" at
// "TOTAL FACTURA" only, without voucher lines. "PEDIDO APROBADO" prints the approved
// order's note setting.
//
// Tfimprremision prints one customer delivery (type 32) from IMPR_REMISION(id), read once
// at creation, on the format of its prefix ("0000" on F10, kept), with the deliveries'
// second printer, without foreign currency or voucher lines.
//
// Tfimprdevolucion prints one sales return (type 33) from IMPR_DEVOLUCION(id), read once at
// creation, with its voucher lines, in the basic text form, without page filter, extra
// pages, second printer or copy counter; zero amounts print only with the zero setting.

#include "printing_sales/correo_documento.h"
#include "printing/ventanaimpresion.h"

#include <QCheckBox>

class VentanaImpresionVenta : public VentanaImpresion {
    Q_OBJECT
public:
    VentanaImpresionVenta(QWidget* parent, const QString& nombre, const QString& titulo, Disposicion d,
                          CorreoDocumento correo);

    // The documents of the shared item table (ItemColumna::documentos).
    enum DocumentoVenta : unsigned { kFacturaVenta = 1, kPedidoVenta = 2, kRemisionVenta = 4, kDevolucionVenta = 8 };

    QPushButton* SpeedButton2 = nullptr;   // "F12:Email"
    CorreoDocumento correo;

    // The e-mail of the document (nothing while the window may not print).
    void SpeedButton2Click();

protected:
    // The items that print a column of CImprime, those of `documento` (one table for the
    // invoice, order, delivery and return: each shares most of its items with the others).
    void columnas_de_venta(Vocabulario& v, unsigned documento);
    // The items the order, delivery and return share: "FACTOR CANTIDAD", "PRECIO NETO MAS
    // IVA" and the bound lookups of the customer, vendor and line article (nothing printed
    // when a parameter is empty or no row answers); `items` counts the document's lines,
    // its parameter the document id.
    void comunes_de_venta(Vocabulario& v, const char* items);
};

class Tfimprpedido : public VentanaImpresionVenta {
    Q_OBJECT
public:
    explicit Tfimprpedido(QWidget* parent = nullptr);

    QCheckBox* ckmoneda = nullptr;
    bool aprobado() const { return aprobado_; }

protected:
    void al_crear() override;
    void abra_datos() override;
    void vocabulario(Vocabulario& v) override;
    bool moneda_extranjera() const override { return ckmoneda && ckmoneda->isChecked(); }

private:
    bool aprobado_ = false;
};

class Tfimprremision : public VentanaImpresionVenta {
    Q_OBJECT
public:
    explicit Tfimprremision(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
};

class Tfimprdevolucion : public VentanaImpresionVenta {
    Q_OBJECT
public:
    explicit Tfimprdevolucion(QWidget* parent = nullptr);

protected:
    void abra_datos() override;
    void vocabulario(Vocabulario& v) override;

private:
    std::optional<Decimal> sum_dtoit_;   // CANT x DTOITMONTO over the lines; none without a value
};
