#pragma once
// The print windows of the supplier payables documents and of the bounced-cheque return,
// the older design of the family: each prints one document on the format of its own prefix
// (no "0000", no F10), once, and closes after every attempt (also after "No se encontró el
// formato de impresión.").
//
//   Tfimprnotadbp      supplier debit note (51),  IMPR_NOTADBPR, Tfdmcxp.id_nota_debito
//   Tfimprnotacrp      supplier credit note (52), IMPR_NOTACRPR, Tfdmcxp.id_nota_credito
//   Tfimpranticipoprv  supplier advance (55),     IMPR_ANTIPROV, Tfdmcxp.id_anticipo
//   Tfimpraplicacionp  supplier application (53), IMPR_APLIPROV, Tfdmcxp.id_aplicacion
//   Tfimprdevcheque    bounced-cheque return (77), a query over the return, its bank
//                      account, bank and customer; Tfdmbnc.id_devolucion_cheque (kept)
//
// (procedures in db/company/sales/955_..., demo formats in 956_...). They stand on
// VentanaImpresionCartera (keys: Alt alone held ignores them, F2 prints, Esc closes, F4
// closes but in the cheque's window, Enter does nothing). Common to all: the company logo
// drawn once on page 1 before the header; the basic string cut; zero amounts print, an
// empty one prints nothing; "USUARIO REGISTRO" the stored code; the preview setting read
// at each print, under "CXPAGAR" for the notes and the application.
//
// The notes, the advance and the cheque draw one header pass over every printed
// non-repeated item and every layout row whatever their *_LIQUIDA (no final pass); the
// notes and the cheque follow it with their voucher lines (from count 1, FORM_NROITEMS - 1
// on page 1; a later page starts at 0 for the notes, at 1 for the cheque), every new page
// repeating the whole header pass. The application has the header and final passes, its
// applied documents (count 1, later pages 0, page number + 1) and then its voucher lines
// (count 1, later pages 0, page number kept).

#include "printing_sales/impresion_cartera.h"

class VentanaImpresionCxp : public VentanaImpresionCartera {
    Q_OBJECT
public:
    struct Clase {
        const char* nombre;          // "Fimprnotadbp"
        const char* prefijo = "PREFIJO";   // the print row's columns of the prefix and the number
        const char* numero = "NUMERO";
        const char* titulo;          // caption
        int tipo;
        const char* documento;       // "el cargo en cuenta"
        const char* titulo_trabajo;  // "Cargo acreedor No. "
        const char* titulo_documento = nullptr;   // the pages' title ("Cargos en Cuenta No. "); none: the job's
        QSize tamano;
        const char* anulado;         // the annulled flag's query
        const char* procedimiento;   // print procedure (none: the window's own query)
        QString* traspaso;
        bool contabilizacion = false;
        bool un_pase = true;         // header pass without *_LIQUIDA split, no final pass
        const char* modulo_vista = nullptr;   // module of the preview setting; none: the current one
        int margen = 80;             // centring allowance on both axes
        bool f4_cierra = true;
        bool datos_al_imprimir = false;   // print data read at each print (else at creation)
        int reinicio_contable = 0;        // voucher line count on a later page
        QStringList sin_contables;        // voucher items the window does not print
        bool conserva_traspaso = false;   // the hand-off field is left set (else cleared at creation)
    };

    VentanaImpresionCxp(QWidget* parent, const Clase& c);

protected:
    QString modulo_ajustes() const override;
    void trabajos() override;
    void secciones(std::vector<SeccionImpresion>& s) override;
    void vocabulario(Vocabulario& v) override;

private:
    const Clase c_;
};

class Tfimprnotadbp : public VentanaImpresionCxp {
    Q_OBJECT
public:
    explicit Tfimprnotadbp(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
};

class Tfimprnotacrp : public VentanaImpresionCxp {
    Q_OBJECT
public:
    explicit Tfimprnotacrp(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
};

class Tfimpranticipoprv : public VentanaImpresionCxp {
    Q_OBJECT
public:
    explicit Tfimpranticipoprv(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
    void secciones(std::vector<SeccionImpresion>& s) override;
};

class Tfimpraplicacionp : public VentanaImpresionCxp {
    Q_OBJECT
public:
    explicit Tfimpraplicacionp(QWidget* parent = nullptr);

protected:
    void vocabulario(Vocabulario& v) override;
    void secciones(std::vector<SeccionImpresion>& s) override;
};

// Its print data is read again at each print, with the id the hand-off field then holds.
class Tfimprdevcheque : public VentanaImpresionCxp {
    Q_OBJECT
public:
    explicit Tfimprdevcheque(QWidget* parent = nullptr);

    void abra_datos() override;

protected:
    void vocabulario(Vocabulario& v) override;
};
