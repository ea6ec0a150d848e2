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

#include "printing/correo_documento.h"
#include "printing/ventanaimpresion.h"

#include <QCheckBox>

class VentanaImpresionVenta : public VentanaImpresion {
    Q_OBJECT
public:
    VentanaImpresionVenta(QWidget* parent, const QString& nombre, const QString& titulo, Disposicion d,
                          CorreoDocumento correo);

    QPushButton* SpeedButton2 = nullptr;   // "F12:Email"
    CorreoDocumento correo;

    // The e-mail of the document (nothing while the window may not print).
    void SpeedButton2Click();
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
