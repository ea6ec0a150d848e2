/*
 * Sets up three print windows on top of VentanaImpresion: two for points redemptions, which share
 * one class and differ by a flag, and one for samples deliveries. Each constructor gives the base
 * a filled Disposicion naming the procedure, the query for the voided mark and the field that
 * holds the document's id, then runs FormCreate. The vocabulario overrides tie the item names a
 * format can use to columns of CImprime or to small functions. The ids travel through fields of
 * fdmter and fdmfact, so a caller sets the field before creating the window.
 */
#include "printing_sales/impresion_puntos_muestras.h"

#include "masterdata/fdmter.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

// Reads the literal as UTF-8, which keeps the accents in captions such as "Redención".
QString L(const char* s) { return QString::fromUtf8(s); }

constexpr ClaseDato N = ClaseDato::Numero;


// The flag has to switch the procedure and the voided query together, since each kind of
// redemption has its own table: true pairs IMPR_REDENCION_VENDEDOR with puntos_vend_redencion,
// false pairs IMPR_REDENCION with puntos_redencion.
VentanaImpresion::Disposicion disposicion_redencion(bool vendedor) {
    VentanaImpresion::Disposicion d;
    d.tipo = 81;
    d.procedimiento = L(vendedor ? "IMPR_REDENCION_VENDEDOR" : "IMPR_REDENCION");
    d.documento = L("la nota");
    d.titulo_trabajo = L("Redencion No. ");
    // Stores the field's address, not its value, so fdmter must already exist when a redemption
    // window is constructed. Both windows point at this same field.
    d.traspaso = &fdmter->redencion_elegida;
    d.limpiar = vendedor ? VentanaImpresion::Traspaso::AlCrear : VentanaImpresion::Traspaso::Conserva;
    d.anulado = L(vendedor ? "select ptvr_anulado from puntos_vend_redencion where ptvr_id = ?"
                           : "select ptre_anulado from puntos_redencion where ptre_id = ?");
    d.tamano = QSize(355, 176);
    d.enter_imprime = false;
    d.todos_prefijos = true;
    d.perfil.pase_unico = true;
    d.perfil.sello_natural = !vendedor;
    return d;
}

// The redemption's items: the print row's columns under their names.
const ItemColumna kRedencion[] = {
    {"TERC NIT", "NIT", 1},
    {"TERC NOMBRE", "NOMCLIENTE", 1},
    {"TERC DIRECCION", "DIR", 1},
    {"TERC TELEFONO", "TEL", 1},
    {"PREMIO CODIGO", "PREMIO", 1},
    {"PREMIO NOMBRE", "NOMPREMIO", 1},
    {"PUNTOS", "PUNTOS", 1, N},
    {"PUNTOS ACUMULADOS", "PUNTOSACUM", 1, N},
    {"PUNTOS POR VENCER", "PUNTOSVENC", 1, N},
};

// The samples delivery: header and final items, then line items.
const ItemColumna kEntregaEncabezado[] = {
    {"VENDEDOR", "VEND", 1},
    {"NOMBRE VENDEDOR", "NOMVEND", 1},
    {"BODEGA", "NOMBODEGA", 1},
    {"COD BODEGA", "CODBODEGA", 1},
    {"OBSERVACIONES", "OBS", 1},
    {"TOTAL DOCUMENTO", "TOTAL", 1, N},
    {"VOLUMEN TOTAL", "VOLUMTOT", 1, N},
    {"PESO TOTAL", "PESOTOT", 1, N},
};

// "ITEM " ends in a space that is part of the item's name; trimming it here would rename the item.
const ItemColumna kEntregaLineas[] = {
    {"ITEM ", "ITEM", 1},
    {"ARTICULO", "ARTICULO", 1},
    {"COD_ARTICULO", "CODBAR", 1},
    {"DESCRIPCION", "ARTIDES", 1},
    {"UNIDAD", "UNIDAD", 1},
    {"BODEGA ITEM", "BODITEM", 1},
    {"STAND ITEM", "STAND", 1},
    {"LOTE", "LOTE", 1},
    {"CANTIDAD", "CANT", 1, N},
    {"VOLUMEN UNIT", "VOLUMUNIT", 1, N},
    {"PESO UNIT", "PESOUNIT", 1, N},
    {"COSTO", "COSTO", 1, N, true},
    {"PRECIO", "PRECIO", 1, N, true},
    {"TOTAL", "TOTAL", 1, N, true},
};

} // namespace

// ---------------------------------------------------------------- the redemptions

VentanaRedencion::VentanaRedencion(QWidget* parent, const QString& nombre, bool vendedor)
    : VentanaImpresion(parent, nombre, L("Imprimir Redención puntos"), disposicion_redencion(vendedor)),
      vendedor_(vendedor) {
    SpeedButton1->setText(L("F2:Imprimir"));
    SBSalir->setText(L("Esc:Salir"));
    // Called from this constructor and not from the base's, because C++ dispatches virtual calls
    // to this class's overrides only once the base part is complete.
    FormCreate();
    // Repeats the size given in d.tamano; change the two together.
    setPlacement(kit::centred(QSize(355, 176), 80, 80));
}

// The vocabulary arrives with general items already in it, so this first removes some and then
// adds or redefines others.
void VentanaRedencion::vocabulario(Vocabulario& v) {
    // Items these windows do not offer.
    for (const char* n : {"PREFIJO", "NUMERO BARRAS", "NUMERO PAGINA", "CONCEPTO", "OBSERVACIONES"})
        v.quite(L(n));
    // The company's own data, never a branch's.
    v.calculado(L("NOMBRE COMPANIA"), [](const MotorFormato&) { return fb::Value(fprincipal->nombre_compania); });
    v.calculado(L("DIR COMPANIA"), [](const MotorFormato&) { return fb::Value(fprincipal->direccion_compania); });
    v.calculado(L("TELS COMPANIA"), [](const MotorFormato&) { return fb::Value(fprincipal->telefonos_compania); });
    v.columnas(kRedencion, CImprime, 1);
    // Only the customer window offers this item; a vendor redemption has no PUNTOS DOBLES.
    if (!vendedor_)
        v.calculado(L("PUNTOS DOBLES"), [this](const MotorFormato&) {
            // A null stays null instead of turning into a zero: 150 points give 300, no value
            // gives no value.
            const fb::Value p = columna(L("PUNTOS"));
            return p.isNull() ? p : fb::Value(p.toDecimal() * Decimal(2));
        }, N);
}

// Leaves the choice of keys to the base's helper, so Enter does not print here, in line with
// enter_imprime = false.
bool VentanaRedencion::keyPreview(QKeyEvent* e) {
    return teclas_f2_f4_esc(e);
}

Tfimpredencion::Tfimpredencion(QWidget* parent) : VentanaRedencion(parent, L("Fimpredencion"), false) {}

Tfimpredencionv::Tfimpredencionv(QWidget* parent) : VentanaRedencion(parent, L("Fimpredencionv"), true) {}

// Takes the newest insert row of the audit, by descending audi_id. Redemption 57 is looked up as
// "V57", and a null id returns a null value without a query. The column name is joined into the
// SQL text because a name cannot be a bound parameter, so columna must be a column of auditoria.
fb::Value Tfimpredencionv::registro(const QString& columna) const {
    const fb::Value id = id_valor();
    if (id.isNull())
        return {};
    return fdm->Velmora.scalar(QStringLiteral("select first 1 ") + columna
                                   + QStringLiteral(" from auditoria where tido_cod = 81 and audi_oper = 'I' "
                                                    "and audi_cod = ? order by audi_id desc"),
                               {L("V") + QString::number(id.toInt())});
}

// ---------------------------------------------------------------- the samples delivery

Tfimprentregam::Tfimprentregam(QWidget* parent)
    : VentanaImpresion(parent, L("Fimprentregam"), L("Imprimir entrega"), [] {
          // Built in a lambda because the base constructor needs the finished settings before this
          // constructor's body runs.
          Disposicion d;
          d.tipo = 48;
          d.procedimiento = L("IMPR_ENTREGAM");
          d.documento = L("la entrega");
          d.titulo_trabajo = L("Entrada de mercancía No. ");
          d.traspaso = &fdmfact->id_entrega_muestras;
          d.limpiar = Traspaso::Conserva;
          d.contabilizacion = true;
          d.anulado = L("select enmu_anulado from entrega_muestras where enmu_id = ?");
          d.tamano = QSize(324, 140);
          d.por_pases = true;
          d.perfil.alterno = true;
          d.perfil.alterno_persistente = true;
          d.perfil.sello_natural = true;
          d.perfil.avanza_pagina = false;   // voucher pages keep the page number
          return d;
      }()) {
    FormCreate();
}

// Order matters: each call to pases sets the pass for the items declared after it, so moving a
// line across one of those calls moves its items to another pass.
void Tfimprentregam::vocabulario(Vocabulario& v) {
    v.quite(L("NUMERO BARRAS"));
    v.quite(L("CONCEPTO"));
    v.pases(kPaseEncabezado);
    v.columnas(kEntregaEncabezado, CImprime, 1);
    v.pases(kPaseDetalle);
    v.columnas(kEntregaLineas, CImprime, 1);
    // Stays ahead of pases(0) so that the two article lookups belong to the detail pass, like the
    // article columns they go with.
    consultas_articulo(v, L("ARTICULO BARRAS"), L("ARTICULO DESC. ADICIONAL"), CImprime);
    v.pases(0);
}

// Return and Enter are separate Qt codes for the main and the keypad key, so both are listed. F4
// is not, unlike in the redemption windows, and goes to the default branch.
bool Tfimprentregam::keyPreview(QKeyEvent* e) {
    switch (e->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F10:
    case Qt::Key_Escape:
        return FormKeyDown(e->key());
    default:
        return false;
    }
}

// VentanaRedencion is not registered: it is only the common base, and its constructor needs a name
// and a flag.
VELMORA_REGISTRE_VENTANA_MODAL(Tfimpredencion)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimpredencionv)
VELMORA_REGISTRE_VENTANA_MODAL(Tfimprentregam)
