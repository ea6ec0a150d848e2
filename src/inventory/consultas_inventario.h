#pragma once
// The inventory document consultations on TMarcoConsultaInv:
//   - Tfedtentrada, "Consulta de Entradas de mercancía" (type 11, right 11): the entry's
//     columns with its NIIF cost and total; the copy "Ent No.";
//   - Tfedtsalidas, "Consulta de Salidas de mercancía" (type 12, right 21, 667 x 352): the
//     lines recomputed at opening at the average cost of the exit's date (in the window
//     only), the lot's expiry; the copy "Salida No." carries the recomputed amounts;
//   - Tfedttraslado, "Consulta de traslados de mercancía" (type 13, right 31 first): the
//     lines recomputed; the delivery confirmation with right 33 while not confirmed
//     ("&Guardar" writes the flag, the user and the recomputed lines in one apply, then
//     the copies: an exit into the origin warehouse's company and an entry into the
//     destination's); F11 by the button only;
//   - Tfedtensambles / Tfedtdesensamble, "Ensamble de productos" / "Desensamble de
//     productos" (types 15 / 16, rights 51 / 61): operator, machine and shift, the
//     remnant; the voucher by the button only (an annulled assembly keeps it);
//   - Tfedtreservas, "Reservas de mercancía" (type 17, right 71): no voucher, no copy;
//   - Tfedtordenmcia, "Consulta de ordenes de mercancía" (type 18, no right, the hand-off
//     field kept): amounts as stored; its date boxes and check box take input that is
//     never written.

#include "inventory/consulta_inventario.h"

class Tfedtentrada : public TMarcoConsultaInv {
    Q_OBJECT
public:
    explicit Tfedtentrada(QWidget* parent = nullptr);
    void replica();
};

class Tfedtsalidas : public TMarcoConsultaInv {
    Q_OBJECT
public:
    explicit Tfedtsalidas(QWidget* parent = nullptr);
    bool consumo_en_base = false;   // read before the right
    void replica();
    void calcule_linea();
};

class Tfedttraslado : public TMarcoConsultaInv {
    Q_OBJECT
public:
    explicit Tfedttraslado(QWidget* parent = nullptr);
    QPushButton* BGuardar;
    QCheckBox* CBConfirma;
    QLineEdit *EOrigen, *ENomtercero;
    bool confirmacion = false;   // the confirmation is open
    void guarde();
    void replica();
    void calcule_linea();

private:
    kit::Form* confirma_;
    void entre_edicion();
    void pase(bool salida);
};

// The assembly and the disassembly: one shape, the kind's differences in `Tipo`.
class TEnsambleConsulta : public TMarcoConsultaInv {
    Q_OBJECT
public:
    enum class Tipo { Ensamble, Desensamble };
    TEnsambleConsulta(QWidget* parent, Tipo tipo);
    ~TEnsambleConsulta() override;
    const Tipo tipo;
    QLineEdit* ERetal = nullptr;   // the remnant's description (assembly)
};

class Tfedtensambles : public TEnsambleConsulta {
    Q_OBJECT
public:
    explicit Tfedtensambles(QWidget* parent = nullptr) : TEnsambleConsulta(parent, Tipo::Ensamble) {}
};

class Tfedtdesensamble : public TEnsambleConsulta {
    Q_OBJECT
public:
    explicit Tfedtdesensamble(QWidget* parent = nullptr) : TEnsambleConsulta(parent, Tipo::Desensamble) {}
};

class Tfedtreservas : public TMarcoConsultaInv {
    Q_OBJECT
public:
    explicit Tfedtreservas(QWidget* parent = nullptr);
};

class Tfedtordenmcia : public TMarcoConsultaInv {
    Q_OBJECT
public:
    explicit Tfedtordenmcia(QWidget* parent = nullptr);
    QLineEdit* EOrigen;
    kit::Form* editables;   // the date boxes and the check box: input never written
};
