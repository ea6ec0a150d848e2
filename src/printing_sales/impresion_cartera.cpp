/*
 * Builds four print windows for receivables documents: the debit and credit notes, the application
 * and the advance. A constructor describes its document in a Disposicion, passes it to the base
 * class and ends with cree(), which loads the data and places the window. The header items of the
 * four share one table, whose document bits decide which rows a vocabulary takes up. The two notes
 * also share a class that reads its data when printing, because the currency tick box changes what
 * the procedure is asked for. Keys reach keyPreview first, which deals with e-mail and F4 and
 * leaves the rest to FormKeyDown.
 */
#include "printing_sales/impresion_cartera.h"

#include "sales/fdmcar.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

// The literals hold accented text, so they are decoded as UTF-8.
QString L(const char* s) { return QString::fromUtf8(s); }

constexpr ClaseDato T = ClaseDato::Texto;
constexpr ClaseDato N = ClaseDato::Numero;
constexpr ClaseDato F = ClaseDato::Fecha;
constexpr ClaseDato LT = ClaseDato::Letras;


// Document bits of the customer vocabularies.
enum : unsigned { kDebito = 1, kCredito = 2, kNotas = kDebito | kCredito, kAplicacion = 4, kAnticipo = 8 };

// Header items of the customer documents that print a column of their print data.
const ItemColumna kEncabezado[] = {
    {"OBSERVACION", "OBS", kNotas | kAplicacion},
    {"TRM", "TRM", kNotas, N, true},
    {"DIAS VENCE", "VENCE", kDebito, F},
    {"DTO FECHA", "DTOFECHA", kDebito, F},
    {"DTO PORC", "DTOPORC", kDebito, N},
    {"DTO MONTO", "DTOMONTO", kDebito, N, true},
    {"SUCURSAL", "SUCURSAL", kCredito},
    {"APLICADO A", "DOCAPLICADO", kCredito},
    {"TERC NIT", "NIT", kNotas},
    {"NIT", "NIT", kAplicacion | kAnticipo},
    {"TERC NOMBRE", "NOMBRE", kNotas | kAplicacion | kAnticipo},
    {"TERC DIRECCION", "DIR", kNotas | kAplicacion | kAnticipo},
    {"TERC CIUDAD", "CIU", kNotas | kAplicacion | kAnticipo},
    {"TERC TELEFONO", "TEL", kNotas | kAplicacion | kAnticipo},
    {"TERC CONTACTO", "CONTACTO", kNotas | kAplicacion | kAnticipo},
    {"TERC FAX", "FAX", kNotas | kAplicacion | kAnticipo},
    {"TERC CELULAR", "CEL", kNotas},
    {"CELULAR", "CEL", kAnticipo},
    {"TERC EMAIL", "EMAIL", kNotas},
    {"EMAIL", "EMAIL", kAnticipo},
    {"COD CLIENTE", "CLIE_COD", kNotas | kAplicacion | kAnticipo},
    {"ZONA", "ZONA", kNotas},
    {"SUBZONA", "SUBZONA", kNotas},
    {"CANAL", "CANAL", kNotas},
    {"SUBCANAL", "SUBCANAL", kNotas},
    {"COD ZONA", "ZONA_ID", kAnticipo},
    {"COD COBRADOR", "COBR_COD", kNotas | kAplicacion | kAnticipo},
    {"NOM COBRADOR", "COBR_NOM", kNotas | kAplicacion | kAnticipo},
    {"MONTO", "MONTO", kNotas | kAnticipo, N, true},
    {"IVA PORC", "IVAPORC", kNotas | kAnticipo, N},
    {"IVA MONTO", "IVAMONTO", kNotas | kAnticipo, N, true},
    {"RETEFUENTE PORC", "RTFTEPORC", kNotas | kAnticipo, N},
    {"RETEFUENTE MONTO", "RTFTEMONTO", kNotas | kAnticipo, N, true},
    {"RETEIVA PORC", "RTIVAPORC", kNotas | kAnticipo, N},
    {"RETEIVA MONTO", "RTIVAMONTO", kNotas | kAnticipo, N, true},
    {"RETEICA PORC", "RTICAPORC", kNotas | kAnticipo, N},
    {"RETEICA MONTO", "RTICAMONTO", kNotas | kAnticipo, N, true},
    {"TOTAL", "TOTAL", kNotas, N, true},
    {"TOTAL LETRAS", "TOTAL", kNotas, LT},
    {"NETO", "TOTALPAGAR", kNotas, N, true},
    {"NETO LETRAS", "TOTALPAGAR", kNotas, LT},
};

// The application's lines.
const ItemColumna kAplicacionLineas[] = {
    {"TIPODOC", "TIPODOC", kAplicacion},
    {"PREFDOC", "PREFDOC", kAplicacion},
    {"NUMDOC", "NUMDOC", kAplicacion},
    {"ITEM", "ITEM", kAplicacion, N},
    {"ABONO", "ABONO", kAplicacion, N, true},
    {"RETEFUENTE", "RTFTEMONTO", kAplicacion, N, true},
    {"RETEIVA", "RTIVAMONTO", kAplicacion, N, true},
    {"RETEICA", "RTICAMONTO", kAplicacion, N, true},
};

// Common items a document does not offer.
void quite(Vocabulario& v, std::initializer_list<const char*> nombres) {
    for (const char* n : nombres)
        v.quite(L(n));
}

} // namespace

// ---------------------------------------------------------------- the older design

VentanaImpresionCartera::VentanaImpresionCartera(QWidget* parent, const QString& nombre, const QString& titulo,
                                                 Disposicion d, Opciones o)
    : VentanaImpresion(parent, nombre, titulo, std::move(d)), correo(std::move(o.correo)), f4_cierra_(o.f4_cierra),
      margen_(o.margen) {
    SpeedButton1->setText(L("F2:Imprimir"));
    SBSalir->setText(L("Esc:Salir"));
    if (correo) {
        // The prefix column is copied from the layout, so the mail and the print read the same
        // one. It comes from disposicion() because d has already been moved into the base.
        correo->columna_prefijo = disposicion().columna_prefijo;
        SpeedButton2 = boton(L("F12:Email"), L("SpeedButton2"), [this] { SpeedButton2Click(); });
        // The button is taken out before the position of SBSalir is looked up, so the index fits
        // the bar as it then stands. With F2, Esc, F12 in the bar, Esc is at 1 after the removal
        // and the result is F2, F12, Esc.
        barra()->removeWidget(SpeedButton2);
        barra()->insertWidget(barra()->indexOf(SBSalir), SpeedButton2);
    }
}

// Has to be called from the body of the concrete class's constructor: during a base constructor,
// virtual calls would not reach that class's vocabulary or data overrides, and its widgets might
// not exist yet.
void VentanaImpresionCartera::cree() {
    FormCreate();
    setPlacement(kit::centred(disposicion().tamano, margen_, margen_));
}

void VentanaImpresionCartera::SpeedButton2Click() {
    if (correo)
        correo->envie(*this);
}

// True means the key is dealt with. The Alt test stands before the switch, so Alt+F4 does not get
// to the F4 case. F12 in a window without mail, and F4 where it does not close, return false
// without passing through FormKeyDown.
bool VentanaImpresionCartera::keyPreview(QKeyEvent* e) {
    if (solo_alt(e))
        return true;   // Alt alone held: nothing
    switch (e->key()) {
    case Qt::Key_F12:
        if (!correo)
            return false;
        SpeedButton2Click();
        return true;
    case Qt::Key_F4:
        if (!f4_cierra_)
            return false;
        SBSalirClick();
        return true;
    default:
        return FormKeyDown(e->key());   // F2, F10, Esc as every print window
    }
}

// ---------------------------------------------------------------- customer notes

VentanaNotaCliente::VentanaNotaCliente(QWidget* parent, const Nota& n)
    : VentanaImpresionCartera(parent, L(n.nombre), L(n.caption), [&n] {
          // The base constructor needs the finished layout, so a lambda builds it inside the
          // initializer list. n is a temporary of the derived constructor; its texts are copied
          // into QStrings here and in the members, and what remains a pointer is traspaso, which
          // leads into the data module and not into n.
          Disposicion d;
          d.tipo = n.tipo;
          d.procedimiento = L(n.procedimiento);
          d.documento = L("la nota");
          d.titulo_trabajo = L(n.titulo);
          d.titulo_documento = L(n.titulo_documento);
          d.traspaso = n.traspaso;
          d.contabilizacion = true;
          d.tamano = n.tamano;
          d.enter_imprime = false;
          // Reading waits for the print, so abra_datos() sees the tick box as the user left it.
          d.perfil.datos_al_imprimir = true;
          d.perfil.alterno = true;
          d.perfil.alterno_persistente = true;
          d.columna_prefijo = L("PREFIJO");
          d.perfil.por_liquida = true;
          d.perfil.encabezado_entero = true;
          d.perfil.medidas_prefijo_propio = true;
          d.perfil.avanza_pagina = false;
          return d;
      }(), {.correo = n.correo}),
      tabla_(L(n.tabla)), campo_(L(n.campo)), procedimiento_(L(n.procedimiento)) {
    // The box is created after the base constructor has run; until then moneda_extranjera() finds
    // a null pointer and answers false. It stays hidden until al_crear() knows the note's rate.
    ckmoneda = new QCheckBox(L("Imprimir factura en moneda extranjera"), this);
    ckmoneda->setObjectName(L("ckmoneda"));
    ckmoneda->setVisible(false);
    cuerpo()->addWidget(ckmoneda);
}

void VentanaNotaCliente::al_crear() {
    // Table and column names come from the constants of the derived class, and the id is bound.
    // For the debit note the text becomes "select NDCL_anulado, NDCL_trm from
    // NOTAS_DEBITO_CLIENTES where NDCL_id = ?".
    fb::Statement st(fdm->Velmora, L("select %1anulado, %1trm from %2 where %1id = ?").arg(campo_, tabla_));
    st.bind(0, id_valor());
    st.execute();
    // When no row is found, the note counts as not voided and the rate as 0.
    const bool hay = st.next();
    es_anulado = hay && st.value(0).toString() == QLatin1String("S");
    // An empty rate counts as 0: the box shows.
    const Decimal trm = hay && !st.value(1).isNull() ? st.value(1).toDecimal() : Decimal(0);
    st.close();
    // A rate of exactly 1 hides the box, which then stays unticked, so the procedure receives "N".
    // Rates such as 0 or 3900.5 show it.
    ckmoneda->setVisible(trm != Decimal(1));
}

void VentanaNotaCliente::abra_datos() {
    // The procedure's name is joined to the text because a name cannot be a parameter; the debit
    // note runs "select * from IMPR_NOTADBCL(:ID, :MONEDA)", with "S" for foreign currency.
    CImprime->openSql(L("select * from ") + procedimiento_ + L("(:ID, :MONEDA)"),
                      {{L("ID"), id_valor()}, {L("MONEDA"), L(moneda_extranjera() ? "S" : "N")}});
    CImprime->fetchAll();
    CImprime->first();
    // The voucher lines are read afresh with the note.
    CImpcontab->openSql(L("select * from impr_contabilizacion(:TIPO, :ID)"),
                        {{L("TIPO"), disposicion().tipo}, {L("ID"), id_valor()}});
    CImpcontab->fetchAll();
}

void VentanaNotaCliente::secciones(std::vector<SeccionImpresion>& s) {
    // A note has no lines: only its voucher lines follow the header.
    VentanaImpresion::secciones(s);
    // The base call must come first and leave at least one section, since erasing from an empty
    // vector is undefined. The section dropped is the first one, the document lines, so the order
    // in which the base adds them matters.
    s.erase(s.begin());
}

// Common to both notes; the derived overrides call this and then add their own columns.
void VentanaNotaCliente::vocabulario(Vocabulario& v) {
    quite(v, {"OBSERVACIONES", "NUMERO PAGINA"});
}

// The Nota list is positional, so the values must keep the order of its members: two neighbouring
// texts exchanged would still compile. fdmcar must exist before the window is created, because the
// address of its id is taken here.
Tfimprimenotadebitocar::Tfimprimenotadebitocar(QWidget* parent)
    : VentanaNotaCliente(parent, {41, "Fimprimenotadebitocar", "Imprimir Nota débito", "IMPR_NOTADBCL",
                                  "NOTAS_DEBITO_CLIENTES", "NDCL_", &fdmcar->id_nota_debito, QSize(355, 176),
                                  "Nota débito No. ", "Nota Débito Cliente No. ",
                                  {L("Nota debito No "), L("-NOTA DEBITO No "),
                                   L("Adjunto nota debito de cartera expedida a su nombre.")}}) {
    cree();
}

void Tfimprimenotadebitocar::vocabulario(Vocabulario& v) {
    VentanaNotaCliente::vocabulario(v);
    // The bit kDebito (1) takes the rows marked kNotas (1 | 2 = 3) and its own due date and
    // discount rows, and leaves out SUCURSAL, marked kCredito (2).
    v.columnas(kEncabezado, CImprime, kDebito);
}

Tfimprimenotacreditocar::Tfimprimenotacreditocar(QWidget* parent)
    : VentanaNotaCliente(parent, {42, "Fimprimenotacreditocar", "Imprimir Nota crédito", "IMPR_NOTACRCL",
                                  "NOTAS_CREDITO_CLIENTES", "NCCL_", &fdmcar->id_nota_credito, QSize(360, 163),
                                  "Nota crédito No. ", "Nota Crédito Cliente No. ",
                                  {L("Nota credito No "), L("-NOTA CREDITO No "),
                                   L("Adjunto nota crédito de cartera expedida a su nombre.")}}) {
    cree();
}

void Tfimprimenotacreditocar::vocabulario(Vocabulario& v) {
    VentanaNotaCliente::vocabulario(v);
    // The credit note gains SUCURSAL and APLICADO A and goes without the due date and the
    // discounts.
    v.columnas(kEncabezado, CImprime, kCredito);
}

// ---------------------------------------------------------------- application

Tfimprimeplicacion::Tfimprimeplicacion(QWidget* parent)
    : VentanaImpresionCartera(parent, L("Fimprimeplicacion"), L("Imprimir Aplicación"), [] {
          Disposicion d;
          d.tipo = 43;
          d.procedimiento = L("IMPR_APLICLIE");
          d.columna_prefijo = L("PREFIJO");
          d.documento = L("la aplicación");
          d.titulo_trabajo = L("Aplicación de créditos No. ");
          d.titulo_documento = L("Aplicación No. ");
          d.traspaso = &fdmcar->id_aplicacion;
          // The voided flag is given as a query here, where the notes read theirs in al_crear()
          // together with the rate.
          d.anulado = L("select apcl_anulado from aplicacion_cliente where apcl_id = ?");
          d.tamano = QSize(372, 176);
          d.enter_imprime = false;
          // Goes with the pases() calls in vocabulario(), which assign the items to passes.
          d.por_pases = true;
          d.perfil.detalle_con_liquida = true;
          return d;
      }(), {.correo = CorreoDocumento{L("Aplicacion No "), L("-APLICACION No "),
                                      L("Adjunto aplicación de cartera expedida a su nombre.")}}) {
    cree();
}

void Tfimprimeplicacion::vocabulario(Vocabulario& v) {
    quite(v, {"NUMERO BARRAS", "OBSERVACIONES"});
    // pases() sets a state that holds for the columns added after it, so the order of these calls
    // decides which pass an item belongs to. Both tables read CImprime: its rows carry the header
    // columns beside those of an applied document.
    v.pases(kPaseEncabezado);
    v.columnas(kEncabezado, CImprime, kAplicacion);
    v.pases(kPaseDetalle);
    v.columnas(kAplicacionLineas, CImprime, kAplicacion);
    // Clears the pass, so that items added later do not fall into the detail pass.
    v.pases(0);
}

// ---------------------------------------------------------------- advance

Tfimprimeanticiposcar::Tfimprimeanticiposcar(QWidget* parent)
    : VentanaImpresionCartera(parent, L("Fimprimeanticiposcar"), L("Imprimir Anticipo"), [] {
          // No options are passed to the base, so correo stays empty: there is no SpeedButton2 and
          // F12 is not handled, while F4 closes by default.
          Disposicion d;
          d.tipo = 45;
          d.procedimiento = L("IMPR_ANTICLIE");
          d.columna_prefijo = L("PREFIJO");
          d.documento = L("el anticipo");
          d.titulo_trabajo = L("Anticipo Cliente No. ");
          d.titulo_documento = d.titulo_trabajo;
          d.traspaso = &fdmcar->id_anticipo;
          d.anulado = L("select ancl_anulado from anticipos_cliente where ancl_id = ?");
          d.tamano = QSize(357, 176);
          d.enter_imprime = false;
          d.perfil.pase_unico = true;
          return d;
      }()) {
    cree();
}

void Tfimprimeanticiposcar::vocabulario(Vocabulario& v) {
    quite(v, {"NUMERO BARRAS", "NUMERO PAGINA", "OBSERVACIONES"});
    // The advance reads the same columns as the notes, under other item names in places: CEL is
    // CELULAR here and TERC CELULAR on a note.
    v.columnas(kEncabezado, CImprime, kAnticipo);
}

// The concrete windows are registered; the two shared base classes are not, as they cannot be
// opened by themselves.
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprimenotadebitocar)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprimenotacreditocar)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprimeplicacion)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprimeanticiposcar)
