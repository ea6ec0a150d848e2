#pragma once
// The print windows of the inventory documents: the stock adjustment (Tfimprajuste), the
// goods entry (Tfimprentrada), the goods exit (Tfimprsalida), the transfer
// (Tfimprtrasferen), the reservation (Tfimprreserva), the assembly (Tfimprensamble) and the
// disassembly (Tfimprdesensamble). Each is a VentanaImpresionInventario given its document:
// type, print procedure (IMPR_AJUSTE, IMPR_ENTRADA, IMPR_SALIDA, IMPR_TRASFERENCIA,
// IMPR_RESERVA, IMPR_ENSAMBLE, IMPR_DESENSAMBLE in db/company/accounting/697_impr_inventario.sql),
// annulled column, job title, hand-off field of TfdmInv, size and profile; the items it
// prints come from the one inventory vocabulary, whose entries name the documents and the
// pass that print them (a header name prints nothing on a line, a line name nothing in the
// header, unless it has an entry for each).
//
// The line lookups (ARTICULO BARRAS: the lowest active barcode of the line's article and
// unit; ARTICULO DESC. ADICIONAL: the article's observations, a plain text item) are
// prepared once per window, which prints once.

#include "printing/ventanaimpresion.h"

class QCheckBox;

// The inventory documents, as bits of the vocabulary's table.
enum DocumentoInventario : unsigned {
    kAjusteSaldos = 1,
    kEntradaMercancia = 2,
    kSalidaMercancia = 4,
    kTrasferencia = 8,
    kReservaMercancia = 16,
    kEnsamble = 32,
    kDesensamble = 64,
    kOrdenInventario = 128,
    kPlanProduccion = 256,
};

class VentanaImpresionInventario : public VentanaImpresion {
    Q_OBJECT
public:
    VentanaImpresionInventario(QWidget* parent, const QString& nombre, const QString& titulo, Disposicion d,
                               DocumentoInventario documento);

protected:
    void vocabulario(Vocabulario& v) override;

private:
    DocumentoInventario doc_;
};

// Type 14; the hand-off TfdmInv.id_ajuste is cleared at creation.
class Tfimprajuste : public VentanaImpresionInventario {
    Q_OBJECT
public:
    explicit Tfimprajuste(QWidget* parent = nullptr);
};

// Type 11; F10 prints on "0000"; TfdmInv.id_entrada stays as the opener wrote it; a line
// element leaves the pen at width 1 for the rest of its pass.
class Tfimprentrada : public VentanaImpresionInventario {
    Q_OBJECT
public:
    explicit Tfimprentrada(QWidget* parent = nullptr);
};

// Type 12; F10 prints on "0000"; TfdmInv.id_salida is cleared at creation; FORM_IMPRE is
// an installed printer's own name, chosen even over the options dialog's printer; the
// window keeps its place (285, 206).
class Tfimprsalida : public VentanaImpresionInventario {
    Q_OBJECT
public:
    explicit Tfimprsalida(QWidget* parent = nullptr);
};

// Type 13; no voucher lines, no F10; FORM_IMPRE chosen as the exit's; the window keeps its
// place (285, 206).
class Tfimprtrasferen : public VentanaImpresionInventario {
    Q_OBJECT
public:
    explicit Tfimprtrasferen(QWidget* parent = nullptr);
};

// Type 17; as the transfer. BODEGA and COD BODEGA on the lines print at their own place.
class Tfimprreserva : public VentanaImpresionInventario {
    Q_OBJECT
public:
    explicit Tfimprreserva(QWidget* parent = nullptr);
};

// Type 15; voucher lines without AUXILIAR CENTRO CONTABLE; centred.
class Tfimprensamble : public VentanaImpresionInventario {
    Q_OBJECT
public:
    explicit Tfimprensamble(QWidget* parent = nullptr);
};

// Type 16; voucher lines without account, third-party and sub-centre names; centred.
class Tfimprdesensamble : public VentanaImpresionInventario {
    Q_OBJECT
public:
    explicit Tfimprdesensamble(QWidget* parent = nullptr);
};

// Type 18; no voucher lines, no F10; centred. OBSERVACIONES and OBS ITEM are wrapped
// blocks that move no line counter.
class Tfimprordeninv : public VentanaImpresionInventario {
    Q_OBJECT
public:
    explicit Tfimprordeninv(QWidget* parent = nullptr);
};

// Type 27; no voucher lines, no F10; centred. The plan rows (IMPR_PLANPROD) are read at
// each print with the flag of `ckens` (the previous assemblies the plan requires); the
// consolidated materials (IMPR_PLANPROD_CONS, CImprdet) once, at creation, and printed
// after the plan rows with a counter of their own from 1, their own items only.
// FORMULA DESCRIPCION is underlined on the rows of a component that is an assembly.
class Tfimprplanprod : public VentanaImpresionInventario {
    Q_OBJECT
public:
    explicit Tfimprplanprod(QWidget* parent = nullptr);

    QCheckBox* ckens = nullptr;
    ds::ClientDataset* CImprdet = nullptr;

protected:
    void abra_datos() override;
    void vocabulario(Vocabulario& v) override;
    void secciones(std::vector<SeccionImpresion>& s) override;
};
