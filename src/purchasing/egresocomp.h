#pragma once
// "Comprobante de Egreso": the modal dialog of a purchase invoice's cash payment voucher.
// The invoice window binds it to its voucher datasets (EgresoCompra) and sets the
// invoice's total and net; F2 answers kit::Chosen, Esc kit::Cancelled. It holds no rule:
// the checks of the answer are the voucher's.

#include "shell/marcos.h"

#include "platform/core/decimal.h"
#include "purchasing/egreso_compra.h"

class Tfegresocomp : public TMarco {
    Q_OBJECT
public:
    Tfegresocomp(const EgresoCompra::Datos& d, Decimal total, Decimal neto, QWidget* parent = nullptr);

    kit::Form* FEgreso = nullptr;
    kit::Grid* DBGridEh1 = nullptr;
    QLineEdit *EFactura = nullptr, *ETotal = nullptr, *ENeto = nullptr;
    QPushButton *BGrabar = nullptr, *BCancelar = nullptr;
};
