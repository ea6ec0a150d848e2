#pragma once
// Tfmovactivo, "Movimiento por activo": the vouchers that carry a fixed asset (the asset
// from Tfdmcnt.activo_elegido, which stays there), oldest first, re-read on every
// activation. Enter, F8, a double click and "F4: Consultar" open the voucher in the
// voucher editor (Tfdmcnt.consecutivo_comprobante); on an empty list nothing opens.

#include "shell/marcos.h"

class QLineEdit;

class Tfmovactivo : public TMarcoBusqueda {
    Q_OBJECT
public:
    explicit Tfmovactivo(QWidget* parent = nullptr);

    const QString activo;
    QLineEdit* EActivo;
    QLineEdit* EDescripcion;
    QPushButton* BConsultar;   // "F4: Consultar" (click only)
    QPushButton* BSalir;
};
