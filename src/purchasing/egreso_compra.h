#pragma once
// The cash payment voucher (document type 62) of a purchase invoice: prepared with F4 in
// the invoice window (the dialog Tfegresocomp over this voucher's datasets), written right
// after the invoice is saved. The window creates the datasets (the treasury data module's
// voucher queries: CEgreso with its nested CEgredeta, the documents paid, and CEgrecaja,
// how they were paid; the lists CCaja, CFormapago, CPrefegre) and hands the invoice's
// values over; this holds the voucher's rules and state:
//   not prepared -> prepared (dialog accepted with valid payments and a cash interface)
//   -> written (after the invoice's save) and posted through its cash interface
//   -> a new invoice clears both.
// Every refusal cancels the voucher's pending changes, so a refused voucher is never
// written; a prepared voucher whose invoice save fails is written by the next save.

#include "platform/core/decimal.h"
#include "platform/ds/dataset.h"

#include <QDate>
#include <QString>

class QWidget;

class EgresoCompra {
public:
    struct Datos {
        ds::ClientDataset *CEgreso, *CEgredeta, *CEgrecaja, *CCaja, *CFormapago, *CPrefegre;
    };
    // The invoice as the voucher needs it.
    struct Factura {
        QString prefijo, numero, nit, nombre, usuario;
        QDate fecha;
        Decimal total, neto, rtfte, rtiva, rtica, rcree;
    };

    EgresoCompra(QWidget* ventana, Datos d);

    bool preparado() const { return preparado_; }
    bool grabado() const { return grabado_; }

    // Once at the window's opening (the rules of the datasets) and for each new invoice:
    // both flags cleared, the voucher with id 0 opened and any such voucher left in the
    // database deleted.
    void asigne_reglas();
    void reinicie();

    // F4: the lists opened, a voucher (and its lines) made or put in edit, the dialog shown
    // by `dialogo` (answers the modal result), then the checks of the answer.
    void prepare(const Factura& f, const std::function<int()>& dialogo);
    // After the invoice `id` was saved: completed and applied in one call. True when written.
    bool grabe(int id, const Factura& f);

    Decimal suma_pagos() const;

private:
    void nuevo(ds::ClientDataset& d);
    void nueva_linea(ds::ClientDataset& d);
    void prefijo_cambiado();
    void linea_asentada();
    void cancele();

    QWidget* ventana_;
    Datos d_;
    Factura f_;
    bool preparado_ = false, grabado_ = false;
    bool tocado_ = true;   // the voucher's datasets changed since they were last opened
    bool igual_factura_ = false;
    int item_ = 0;
    int interfaz_ = 0;   // the cash interface the prepared voucher is posted through
};
