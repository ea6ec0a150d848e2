/*
 * Sets up five print windows for supplier documents and a returned cheque, each described by one
 * Clase record that its constructor fills in. disposicion_cxp() turns the record into the parent's
 * layout, and the copy kept in c_ serves the overrides that need it later. The printable items
 * come from static tables whose rows carry a bit mask, so the notes, the advance and the
 * application share one header table. Each vocabulario() override runs the shared one first,
 * because that one removes items which a window may put back. Each concrete constructor ends with
 * cree(), once its own object is in place.
 */
#include "printing_sales/impresion_cartera_prov.h"

#include "accounting/fdmbnc.h"
#include "accounting/fdmcxp.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

// The literals hold accented text such as "Aplicación", so the bytes have to be read as UTF-8; a
// Latin-1 conversion would garble them.
QString L(const char* s) { return QString::fromUtf8(s); }

// The class says how a column is rendered, so one column can feed two items: TOTAL is a plain
// amount under N and the item TOTAL LETRAS under LET.
constexpr ClaseDato N = ClaseDato::Numero;
constexpr ClaseDato F = ClaseDato::Fecha;
constexpr ClaseDato LET = ClaseDato::Letras;


// The documents of the header items, as bits.
enum : unsigned { kDebito = 1, kCredito = 2, kAnticipo = 4, kAplicacion = 8 };
// Masks add up: kNotas is 1 + 2 = 3, kConMontos is 3 + 4 = 7 and kTodos is 7 + 8 = 15. Each window
// asks the tables for one bit, so a row marked kNotas serves both notes and not the advance. A new
// document needs the next free bit, and kTodos has to include it.
constexpr unsigned kNotas = kDebito | kCredito;
constexpr unsigned kConMontos = kNotas | kAnticipo;
constexpr unsigned kTodos = kConMontos | kAplicacion;

// Header items of the notes, the advance and the application: the print row's columns.
const ItemColumna kEncabezado[] = {
    {"NUMERO PROVEEDOR", "NUMPROV", kDebito},
    {"DIAS VENCE", "VENCE", kDebito, F},
    {"OBSERVACION", "OBS", kTodos},
    {"APLICADO A", "DOCAPLICADO", kDebito},
    {"NIT", "NIT", kTodos},
    {"TERC NOMBRE", "NOMBRE", kTodos},
    {"TERC DIRECCION", "DIR", kTodos},
    {"TERC CIUDAD", "CIU", kTodos},
    {"TERC TELEFONO", "TEL", kTodos},
    {"TERC CONTACTO", "CONTACTO", kTodos},
    {"TERC FAX", "FAX", kTodos},
    {"CELULAR", "CEL", kConMontos},
    {"EMAIL", "EMAIL", kConMontos},
    {"COD PROVEEDOR", "PROV_COD", kTodos},
    {"CARTERA", "PROV_CARTERA", kDebito | kAplicacion},
    {"CARTERA PROV", "PROV_CARTERA", kCredito | kAnticipo},
    {"COD INTERNO", "PROV_CODIGOINT", kTodos},
    {"MONTO", "MONTO", kConMontos, N, true},
    {"IVA PORC", "IVAPORC", kConMontos, N},
    {"IVA MONTO", "IVAMONTO", kConMontos, N, true},
    {"RETEFUENTE PORC", "RTFTEPORC", kConMontos, N},
    {"RETEFUENTE MONTO", "RTFTEMONTO", kConMontos, N, true},
    {"RETEIVA PORC", "RTIVAPORC", kConMontos, N},
    {"RETEIVA MONTO", "RTIVAMONTO", kConMontos, N, true},
    {"RETEICA PORC", "RTICAPORC", kConMontos, N},
    {"RETEICA MONTO", "RTICAMONTO", kConMontos, N, true},
    {"RETECREE PORC", "RTCREEPORC", kNotas, N},
    {"RETECREE MONTO", "RTCREEMONTO", kNotas, N, true},
    {"DTO FECHA", "DTOFECHA", kDebito, F},
    {"DTO PORC", "DTOPORC", kDebito, N},
    {"DTO MONTO", "DTOMONTO", kDebito, N, true},
    {"TOTAL", "TOTAL", kNotas, N, true},
    {"TOTAL LETRAS", "TOTAL", kNotas, LET},
    {"NETO", "TOTALPAGAR", kNotas, N, true},
    {"NETO LETRAS", "TOTALPAGAR", kNotas, LET},
};

// The application's applied documents.
const ItemColumna kAplicados[] = {
    {"ITEM", "ITEM", kAplicacion, N},
    {"TIPODOC", "TIPODOC", kAplicacion},
    {"PREFDOC", "PREFDOC", kAplicacion},
    {"NUMDOC", "NUMDOC", kAplicacion},
    {"ABONO", "ABONO", kAplicacion, N, true},
    {"RETEFUENTE", "RTFTEMONTO", kAplicacion, N, true},
    {"RETEIVA", "RTIVAMONTO", kAplicacion, N, true},
    {"RETEICA", "RTICAMONTO", kAplicacion, N, true},
    {"RETENCION CREE", "RTCREEMONTO", kAplicacion, N, true},
    {"DOCUMENTO SALDO", "SALDODOC", kAplicacion, N, true},
    {"DOCUMENTO ANTERIOR", "ANTERDOC", kAplicacion, N, true},
};

// The bounced-cheque return's header items (numbers plain).
const ItemColumna kCheque[] = {
    {"PREFIJO", "PRBA_PREF", 1},
    {"NUMERO", "DVCH_NUMDOC", 1},
    {"FECHA", "DVCH_FECHA", 1, F},
    {"FECHA LETRAS", "DVCH_FECHA", 1, F},
    {"CONCEPTO", "DVCH_CONC", 1},
    {"MONTO", "DVCH_MONTO", 1, N},
    {"CARTERA", "DVCH_CARTERA", 1},
    {"NRO CHEQUE", "DVCH_NROCH", 1},
    {"CTA CHEQUE", "DVCH_CUENTA", 1},
    {"COD CUENTA", "CUBA_COD", 1},
    {"NRO CUENTA", "CUBA_NUMERO", 1},
    {"COD BANCO", "BANC_COD", 1},
    {"BANCO", "BANC_NOMBRE", 1},
    {"BANCO CHEQUE", "DVCH_BANCO", 1},
    {"TERCERO NIT", "TERC_NIT", 1},
    {"TERCERO NOMBRE", "TERC_NOM", 1},
};

// Runs while the parent's constructor arguments are being evaluated, before c_ exists, so it works
// on the record passed in and must not need the window itself.
VentanaImpresion::Disposicion disposicion_cxp(const VentanaImpresionCxp::Clase& c) {
    VentanaImpresion::Disposicion d;
    d.tipo = c.tipo;
    // A null procedure becomes an empty name. That is the cheque's case, whose abra_datos() runs
    // its own select.
    d.procedimiento = c.procedimiento ? L(c.procedimiento) : QString();
    d.documento = L(c.documento);
    d.titulo_trabajo = L(c.titulo_trabajo);
    // Left at the layout's default when the record has none, as with the cheque.
    if (c.titulo_documento)
        d.titulo_documento = L(c.titulo_documento);
    // The address is copied, not the text, so whatever the data module's field holds later is seen
    // through it. The data module must exist before the window is built, because the record takes
    // the address through its pointer.
    d.traspaso = c.traspaso;
    d.contabilizacion = c.contabilizacion;
    d.anulado = L(c.anulado);
    d.tamano = c.tamano;
    d.enter_imprime = false;
    d.por_pases = true;
    d.perfil.pase_logo = true;
    // The application sets un_pase to false; the other four windows keep the default true.
    d.perfil.encabezado_entero = c.un_pase;
    d.columna_prefijo = L(c.prefijo);
    d.perfil.avanza_pagina = false;   // a page the voucher lines start keeps the page number
    d.perfil.datos_al_imprimir = c.datos_al_imprimir;
    d.sin_contables = c.sin_contables;
    // The layout's default is replaced for the cheque alone: its data is read again at each print
    // and the id must still be in the field by then.
    if (c.conserva_traspaso)
        d.limpiar = VentanaImpresion::Traspaso::Conserva;
    return d;
}

} // namespace

// ---------------------------------------------------------------- the common window

VentanaImpresionCxp::VentanaImpresionCxp(QWidget* parent, const Clase& c)
    : VentanaImpresionCartera(parent, L(c.nombre), L(c.titulo), disposicion_cxp(c),
                              {.f4_cierra = c.f4_cierra, .margen = c.margen}),
      c_(c) {
    // Caption shared by the family. The cheque's constructor sets another over it, which works
    // because its body runs after this one.
    SBSalir->setText(L("Esc:Cancelar "));
}

// The advance and the cheque give no module and so fall back to the parent's answer; the notes and
// the application answer "CXPAGAR".
QString VentanaImpresionCxp::modulo_ajustes() const {
    return c_.modulo_vista ? L(c_.modulo_vista) : VentanaImpresionCartera::modulo_ajustes();
}

// Replaces the parent's list of jobs with a single one for the document.
void VentanaImpresionCxp::trabajos() {
    // The job title names the document by the print row's prefix and number columns.
    CImprime->first();
    // The three parts are joined with no separator, so the constant text must bring its own
    // trailing space: "Cargo acreedor No. ", prefix "CA" and number "000012" give "Cargo acreedor
    // No. CA000012".
    TrabajoImpresion t;
    t.titulo = L(c_.titulo_trabajo) + columna(L(c_.prefijo)).toString() + columna(L(c_.numero)).toString();
    corra(t);
}

void VentanaImpresionCxp::secciones(std::vector<SeccionImpresion>& s) {
    // Only the voucher lines, from count 1.
    VentanaImpresion::secciones(s);
    // The parent's first section is dropped and the rest kept. The list must hold at least one
    // section at this point, since erasing begin() of an empty vector is undefined.
    s.erase(s.begin());
    for (auto& x : s)
        x.inicio_pagina = c_.reinicio_contable;
}

// Must run before a window adds its own items: the cheque puts FECHA LETRAS back from its table
// and the application puts NUMERO PAGINA back as a calculated item. Run afterwards, the removal
// would take those away again.
void VentanaImpresionCxp::vocabulario(Vocabulario& v) {
    // Items of the common list these windows do not offer.
    for (const char* n : {"FECHA LETRAS", "OBSERVACIONES", "NUMERO BARRAS", "NUMERO PAGINA"})
        v.quite(L(n));
    // Ties the common item to the record's number column: DVCH_NUMDOC for the cheque, NUMERO for
    // the windows that keep the default.
    v.columna(L("NUMERO"), CImprime, L(c_.numero));
}

// ---------------------------------------------------------------- the notes

Tfimprnotadbp::Tfimprnotadbp(QWidget* parent)
    : VentanaImpresionCxp(parent, {.nombre = "Fimprnotadbp",
                                   .titulo = "Imprimir Cargos a Cuenta",
                                   .tipo = 51,
                                   .documento = "el cargo en cuenta",
                                   .titulo_trabajo = "Cargo acreedor No. ",
                                   .titulo_documento = "Cargos en Cuenta No. ",
                                   .tamano = QSize(375, 140),
                                   .anulado = "select ndpr_anulado from notas_debito_proveedor where ndpr_id = ?",
                                   .procedimiento = "IMPR_NOTADBPR",
                                   .traspaso = &fdmcxp->id_nota_debito,
                                   .contabilizacion = true,
                                   .modulo_vista = "CXPAGAR"}) {
    // Called from this constructor and not from the shared one: while a base constructor runs,
    // virtual calls do not reach the overrides of the derived class, so this window's
    // vocabulario() would be missed.
    cree();
}

void Tfimprnotadbp::vocabulario(Vocabulario& v) {
    VentanaImpresionCxp::vocabulario(v);
    // Bit 1 brings in the rows shared by all documents and those of the debit note alone, such as
    // DIAS VENCE, APLICADO A and the DTO items.
    v.columnas(kEncabezado, CImprime, kDebito);
}

Tfimprnotacrp::Tfimprnotacrp(QWidget* parent)
    : VentanaImpresionCxp(parent, {.nombre = "Fimprnotacrp",
                                   .titulo = "Imprimir descuento Cuenta",
                                   .tipo = 52,
                                   .documento = "el descuento en cuenta",
                                   .titulo_trabajo = "Descuento acreedor No. ",
                                   .titulo_documento = "Abono a Cuenta No. ",
                                   .tamano = QSize(395, 140),
                                   .anulado = "select ncpr_anulado from notas_credito_proveedor where ncpr_id = ?",
                                   .procedimiento = "IMPR_NOTACRPR",
                                   .traspaso = &fdmcxp->id_nota_credito,
                                   .contabilizacion = true,
                                   .modulo_vista = "CXPAGAR"}) {
    cree();
}

void Tfimprnotacrp::vocabulario(Vocabulario& v) {
    VentanaImpresionCxp::vocabulario(v);
    // Bit 2 selects CARTERA PROV instead of CARTERA; both read PROV_CARTERA, so a format has to
    // use the name that belongs to its document.
    v.columnas(kEncabezado, CImprime, kCredito);
}

// ---------------------------------------------------------------- the advance

Tfimpranticipoprv::Tfimpranticipoprv(QWidget* parent)
    : VentanaImpresionCxp(parent, {.nombre = "Fimpranticipoprv",
                                   .titulo = "Imprimir Anticipo Proveedor",
                                   .tipo = 55,
                                   .documento = "el anticipo",
                                   .titulo_trabajo = "Anticipo proveedor No. ",
                                   .titulo_documento = "Anticipo Proveedor No. ",
                                   .tamano = QSize(336, 140),
                                   .anulado = "select anpr_anulado from anticipos_proveedor where anpr_id = ?",
                                   .procedimiento = "IMPR_ANTIPROV",
                                   .traspaso = &fdmcxp->id_anticipo}) {
    // contabilizacion and modulo_vista keep their defaults here, and the secciones() override
    // below matches that by listing no voucher section.
    cree();
}

void Tfimpranticipoprv::vocabulario(Vocabulario& v) {
    VentanaImpresionCxp::vocabulario(v);
    // Bit 4 takes the amount, IVA and three retention pairs but none of the kNotas rows, so
    // RETECREE, TOTAL and NETO are not added for the advance.
    v.columnas(kEncabezado, CImprime, kAnticipo);
}

// The advance is its header on one page: no repeated section.
void Tfimpranticipoprv::secciones(std::vector<SeccionImpresion>& s) { s.emplace_back(); }

// ---------------------------------------------------------------- the application

Tfimpraplicacionp::Tfimpraplicacionp(QWidget* parent)
    : VentanaImpresionCxp(parent, {.nombre = "Fimpraplicacionp",
                                   .titulo = "Imprimir Aplicación",
                                   .tipo = 53,
                                   .documento = "la aplicación",
                                   .titulo_trabajo = "Aplicación de crédito No. ",
                                   .titulo_documento = "Aplicación Proveedor No. ",
                                   .tamano = QSize(358, 140),
                                   .anulado = "select appr_anulado from aplicacion_provedor where appr_id = ?",
                                   .procedimiento = "IMPR_APLIPROV",
                                   .traspaso = &fdmcxp->id_aplicacion,
                                   .contabilizacion = true,
                                   .un_pase = false,
                                   .modulo_vista = "CXPAGAR"}) {
    cree();
}

void Tfimpraplicacionp::vocabulario(Vocabulario& v) {
    VentanaImpresionCxp::vocabulario(v);
    // Puts back the item that the shared vocabulary has just removed. The number is taken from the
    // engine when the item is drawn, so it follows the page being printed.
    v.calculado(L("NUMERO PAGINA"), [](const MotorFormato& m) { return fb::Value(m.pagina); });
    v.columnas(kEncabezado, CImprime, kAplicacion);
    // The pass setting brackets the applied documents' table: the header rows are added before it,
    // and it goes back to 0 afterwards so that later additions are not declared as detail items.
    v.pases(kPaseDetalle);
    v.columnas(kAplicados, CImprime, kAplicacion);
    v.pases(0);
}

// Calls VentanaImpresion's version directly and skips the shared override, which would erase the
// first section; here that section has to stay.
void Tfimpraplicacionp::secciones(std::vector<SeccionImpresion>& s) {
    // The applied documents (every repeated item, whatever DAFO_LIQUIDA), then the voucher
    // lines (not those marked DAFO_LIQUIDA "S"), each from count 1 and from 0 on a later page.
    VentanaImpresion::secciones(s);
    for (auto& x : s) {
        x.inicio = 1;
        x.inicio_pagina = 0;
        // Follows the kind of section: true for the applied documents, false for the voucher
        // lines.
        x.con_liquida = x.detalle;
    }
}

// ---------------------------------------------------------------- the bounced cheque

Tfimprdevcheque::Tfimprdevcheque(QWidget* parent)
    : VentanaImpresionCxp(parent, {.nombre = "Fimprdevcheque",
                                   .prefijo = "PRBA_PREF",
                                   .numero = "DVCH_NUMDOC",
                                   .titulo = "Imprimir dev cheques",
                                   .tipo = 77,
                                   .documento = "la devolución",
                                   .titulo_trabajo = "Devolución No. ",
                                   .tamano = QSize(344, 176),
                                   .anulado = "select dvch_anulado from devolucion_cheques where dvch_id = ?",
                                   .traspaso = &fdmbnc->id_devolucion_cheque,
                                   .contabilizacion = true,
                                   .margen = 120,
                                   .f4_cierra = false,
                                   .datos_al_imprimir = true,
                                   .reinicio_contable = 1,
                                   .sin_contables = {L("NOMBRE CUENTA CONTABLE"), L("NOMBRE TERCERO CONTABLE"),
                                                     L("AUXILIAR CENTRO CONTABLE")},
                                   .conserva_traspaso = true}) {
    // Set after the shared constructor's caption and before cree(), so the window is created with
    // this text.
    SBSalir->setText(L("Esc:Salir"));
    cree();
}

void Tfimprdevcheque::abra_datos() {
    // No row when the return's bank account, bank or customer is missing.
    const QString id = fdmbnc->id_devolucion_cheque.trimmed();
    // toInt() reports failure for an empty or non-numeric id, and a null is bound instead. In SQL
    // a comparison with null is not true, so the dataset opens with no rows: "15" binds 15, ""
    // binds null.
    bool numero = false;
    const int n = id.toInt(&numero);
    // The names in kCheque, and the prefix and number columns of this window's record, are columns
    // of this select; removing one here leaves its item or the job title without a source. Columns
    // present in more than one table, such as terc_nit, need their alias.
    CImprime->openSql(
        L("select dvch_id, d.cuba_cod, prba_pref, d.terc_nit, dvch_fecha, dvch_numdoc, dvch_conc, dvch_banco, "
          "dvch_cuenta, dvch_nroch, dvch_fecch, dvch_monto, dvch_cartera, c.cuba_codcta, c.banc_cod, cuba_numero, "
          "b.banc_nombre, terc_nom from devolucion_cheques d, cuentas_banco c, bancos b, terceros t "
          "where dvch_id = :ID and d.cuba_cod = c.cuba_cod and c.banc_cod = b.banc_cod and d.terc_nit = t.terc_nit"),
        {{QStringLiteral("ID"), numero ? fb::Value(n) : fb::Value()}});
    CImprime->fetchAll();
}

void Tfimprdevcheque::vocabulario(Vocabulario& v) {
    VentanaImpresionCxp::vocabulario(v);
    // Every row of kCheque has mask 1, so passing 1 takes the whole table. It also supplies FECHA
    // LETRAS, which the shared vocabulary removed a moment earlier.
    v.columnas(kCheque, CImprime, 1);
}

// The five concrete windows are registered; VentanaImpresionCxp is not, as it serves only as their
// base.
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprnotadbp)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprnotacrp)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimpranticipoprv)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimpraplicacionp)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprdevcheque)
