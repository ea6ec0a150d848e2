#pragma once
// The print windows of the points redemptions and of the samples delivery to a vendor.
//
// Tfimpredencion (customer) and Tfimpredencionv (vendor) print one redemption (type 81) on
// one page: every type-81 format row whatever its prefix (printer and paper from the
// lowest prefix), one header pass, the redemption's data from IMPR_REDENCION, resp.
// IMPR_REDENCION_VENDEDOR (db/company/field_sales/926_...), read at creation from
// Tfdmter.redencion_elegida (the customer window leaves it set, the vendor window clears
// it). Keys: Alt alone held does nothing; otherwise F2 prints, Esc and F4 close. The window
// closes after every attempt.
//
// Tfimprentregam prints a samples delivery (type 48) with its voucher lines on the format
// of its prefix (F10: "0000", kept), from IMPR_ENTREGAM and Tfdmfact.id_entrega_muestras
// (left set). F2, Enter, F10 and Esc act whatever modifier is held.

#include "printing/ventanaimpresion.h"

class VentanaRedencion : public VentanaImpresion {
    Q_OBJECT
public:
    VentanaRedencion(QWidget* parent, const QString& nombre, bool vendedor);

protected:
    void vocabulario(Vocabulario& v) override;
    bool keyPreview(QKeyEvent* e) override;

private:
    bool vendedor_;
};

class Tfimpredencion : public VentanaRedencion {
    Q_OBJECT
public:
    explicit Tfimpredencion(QWidget* parent = nullptr);
};

// Its registration items are the type-81 audit rows keyed "V" + id (AUDI_COD).
class Tfimpredencionv : public VentanaRedencion {
    Q_OBJECT
public:
    explicit Tfimpredencionv(QWidget* parent = nullptr);

protected:
    fb::Value registro(const QString& columna) const override;
};

class Tfimprentregam : public VentanaImpresion {
    Q_OBJECT
public:
    explicit Tfimprentregam(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
    bool keyPreview(QKeyEvent* e) override;
};
