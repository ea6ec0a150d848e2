/*
 * Builds the windows that show one stored inventory document, its header as a form and its lines
 * as a grid, from a descriptor of tables, prefixes and rights per document type. A constructor
 * lays out fields and columns, then the buttons, and ends in abra_consulta, whose callback does
 * what needs the document loaded: naming warehouses, opening lists, recomputing lines. Exits and
 * transfers recompute cost, tax and total there, and their copies read those values back from the
 * dataset. For entries, exits and transfers, replica() maps the document onto a movement and hands
 * it to replique. The transfer adds an editing phase in which a confirmed delivery must be written
 * before it is copied.
 */
#include "inventory/consultas_inventario.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QGroupBox>

// TEnsambleConsulta is not registered: its constructor also needs a Tipo, which the two concrete
// windows Tfedtensambles and Tfedtdesensamble supply.
VELMORA_REGISTRE_VENTANA(Tfedtentrada)
VELMORA_REGISTRE_VENTANA(Tfedtsalidas)
VELMORA_REGISTRE_VENTANA(Tfedttraslado)
VELMORA_REGISTRE_VENTANA(Tfedtensambles)
VELMORA_REGISTRE_VENTANA(Tfedtdesensamble)
VELMORA_REGISTRE_VENTANA(Tfedtreservas)
VELMORA_REGISTRE_VENTANA(Tfedtordenmcia)

namespace {

// Affects display only. The stored figures get their two decimals from dos(), so changing this
// format does not change what is copied or written.
const QString kMonto = QStringLiteral("#,###.00");

// The initialisers are positional, so the seven descriptors must follow the member order of
// ClaseInv together. The two prefixes are what campo() and de_linea() put before a suffix: with
// this descriptor campo("NUMERO") stands for ENTR_NUMERO.
const ClaseInv kEntrada{11, "TfdmInv.id_entrada", true, "ENTRADAS", "ENTRADAS_DETALLE", "ENTR_ID", "ENDE_ITEM", "ENTR_",
                        "ENDE_", 11, "No se encuentra la entrada solicitada", "Edentrada", "Tfimprentrada",
                        &TfdmInv::contabilice_entrada, false};
const ClaseInv kSalida{12, "TfdmInv.id_salida", true, "SALIDAS", "SALIDAS_DETALLE", "SALI_ID", "SADE_ITEM", "SALI_",
                       "SADE_", 21, "No se encuentra la salida solicitada", "Edsalida", "Tfimprsalida",
                       &TfdmInv::contabilice_salida, false};
// The lines use TRAS_ while the header uses TRAN_, so in the transfer de_linea("CANT") is
// TRAS_CANT but campo("CONFIRMA") is TRAN_CONFIRMA.
const ClaseInv kTraslado{13, "TfdmInv.id_traslado", true, "TRASFERENCIAS", "TRASFERENCIAS_DETALLE", "TRAN_ID",
                         "TRAS_ITEM", "TRAN_", "TRAS_", 31, "No se encuentra el traslado solicitado", "TrasladoMerc",
                         "Tfimprtrasferen", &TfdmInv::contabilice_traslado, false};
// This descriptor and the next one serve a single window class. What differs between them beyond
// the layout is kept here: tables, prefixes, right, posting method and the last flag, which is
// true for the assembly alone.
const ClaseInv kEnsamble{15, "TfdmInv.id_ensamble", true, "ENSAMBLES", "ENSAMBLES_DETALLE", "ENSA_ID", "ESDE_ITEM",
                         "ENSA_", "ESDE_", 51, "No se encuentra el ensamble solicitado.", "EnsamProduc",
                         "Tfimprensamble", &TfdmInv::contabilice_ensamble, true};
const ClaseInv kDesensamble{16, "TfdmInv.id_desensamble", true, "DESENSAMBLES", "DESENSAMBLES_DETALLE", "DESE_ID",
                            "DEDE_ITEM", "DESE_", "DEDE_", 61, "No se encuentra el desensamble solicitada",
                            "DesemProduc", "Tfimprdesensamble", &TfdmInv::contabilice_desensamble, false};
// The null posting method marks a type without a voucher, so a caller going through this member
// has to test it first. The inventory order is in the same position.
const ClaseInv kReserva{17, "TfdmInv.id_reserva", true, "RESERVAS", "RESERVAS_DETALLE", "RESE_ID", "RSDE_ITEM", "RESE_",
                        "RSDE_", 71, "No se encuentra la reserva solicitada", "ReservMerc", "Tfimprreserva", nullptr,
                        false};
const ClaseInv kOrden{18, "TfdmInv.id_orden_inventario", false, "ORDENES_INVENTARIO", "ORDENINVENTARIO_DETALLE",
                      "ORIN_ID", "ORID_ITEM", "ORIN_", "ORID_", 0, "No se encuentra la orden solicitada", "OrdenMerc",
                      "Tfimprordeninv", nullptr, false};

// A column's index as it is added.
int columna(kit::Grid* g, const QString& campo, const QString& titulo, int ancho) {
    // addColumn returns the column itself, not its position. The new column is the last one, so
    // with five columns after the call its index is 4. The index goes stale if a column is later
    // inserted before it.
    g->addColumn(campo, titulo, ancho);
    return g->columnCount() - 1;
}

// A null amount, rate or factor counts as zero, so a line without VAT or consumption tax still
// goes through the same formulas.
Decimal dec(const ds::Field& f) { return f.isNull() ? Decimal(0) : f.asDecimal(); }
// Halves move away from zero: 2.345 gives 2.35 and -2.345 gives -2.35. It is applied when a result
// is stored, not to the intermediate values.
Decimal dos(const Decimal& d) { return d.round(2, Decimal::Rounding::HalfAwayFromZero); }

} // namespace

// ---------------------------------------------------------------- entry

Tfedtentrada::Tfedtentrada(QWidget* parent)
    : TMarcoConsultaInv(parent, QStringLiteral("Fedtentrada"), L("Consulta de Entradas de mercancía"), kEntrada) {
    cabecera->text(L("PREF_PRE"), L("Prefijo:"));
    cabecera->text(L("ENTR_NUMERO"), L("Número:"));
    cabecera->date(L("ENTR_FECHA"), L("Fecha:"));
    cabecera->lookup(L("BODE_COD"), CBodega, L("BODE_COD"), L("BODE_NOM"), L("Bodega:"), L("DBBodega"));
    cabecera->text(L("ENTR_REFER"), L("Referencia:"));
    cabecera->text(L("ENTR_NOMTERC"), L("Tercero:"));
    cabecera->text(L("ENTR_CONC"), L("Concepto:"));
    cabecera->check(L("ENTR_IMPTOS"), L("Imptos incluídos"));
    cabecera->memo(L("ENTR_OBS"), L("Obs:"));
    auto* g = lineas(L("ENDE_DESC"));
    g->addColumn(L("ENDE_CODBAR"), L("Artículo"), 90).setFooter(kit::FooterKind::Count);
    // The index is kept in a member inherited from the base window. It has to be taken here,
    // straight after the column is added, because columna() reports the last column.
    col_bodega = columna(g, L("BODE_COD"), L("Bod."), 35);
    g->addColumn(L("ENDE_CANT"), L("Cantidad"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("ENDE_UNIDAD"), L("Unidad"), 60);
    g->addColumn(L("ENDE_LOTE"), L("Lote"), 70);
    g->addColumn(L("LOTE_VENCE"), L("Lote vence"), 70);
    g->addColumn(L("ENDE_STAND"), L("Stand"), 60);
    // Unit costs and percentages have no footer, since adding them over different articles gives
    // no meaningful figure. The footers sum quantities and line amounts.
    g->addColumn(L("ENDE_COSTO"), L("Costo Unit."), 80).setDisplayFormat(kMonto);
    g->addColumn(L("ENDE_COSTON"), L("Costo Niif"), 80);
    g->addColumn(L("ENDE_DTOPORC"), L("%Dto."), 45);
    g->addColumn(L("ENDE_IVAMONTO"), L("IVA"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    col_consumo = columna(g, L("ENDE_CONSUMO"), L("Consumo"), 70);
    // columna() hands back an index rather than the column, so the format has to be set through a
    // second lookup.
    g->column(col_consumo).setDisplayFormat(kMonto);
    g->addColumn(L("ENDE_TOTAL"), L("Total"), 90).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("ENDE_TOTALN"), L("Total Niif"), 90).setFooter(kit::FooterKind::Sum);
    // Set before botones(), so that it already holds when the buttons are built. The windows
    // without a copy leave it alone and call botones() without an action.
    con_copia = true;
    botones([this] { acciones([this] { replica(); }); });
    abra_consulta();
}

// Copies the entry as another entry, with the source document kept as its reference. Values come
// from the open datasets, not from a new query, so the copy carries what the window holds at that
// moment.
void Tfedtentrada::replica() {
    if (!copia_permitida || !hallado()) return;
    const QString prefijo = prefijo_doc(), numero = campo("NUMERO").asString();
    // The third argument tells an exit from an entry. The last one lets the stock company of the
    // settings serve as destination; the transfer passes false there to rule it out.
    const copia_existencias::Destino d =
        copia_existencias::destino(CEncabezado->field(L("BODE_COD")).asString(), prefijo, false, true);
    copia_existencias::Movimiento m = movimiento(false, u'E', prefijo + numero);
    // Each pair is the target field and its source in the header. A source beginning with "=" is a
    // literal, so "=N" writes N: the copy starts as not annulled and not transmitted, whatever the
    // original says.
    m.cabecera = valores({{"BODE_COD", "BODE_COD"}, {"ENTR_NUMERO", "ENTR_NUMERO"}, {"ENTR_FECHA", "ENTR_FECHA"},
                          {"ENTR_IMPTOS", "ENTR_IMPTOS"}, {"ENTR_NOMTERC", "ENTR_NOMTERC"}, {"ENTR_OBS", "ENTR_OBS"},
                          {"TERC_NIT", "TERC_NIT"}, {"ENTR_USUARIO", "ENTR_USUARIO"}, {"ENTR_ANULADO", "=N"},
                          {"ENTR_TRANSMIT", "=N"}, {"NUMOK", "=N"}});
    // These values are computed, so they cannot go through the field pairs above. The prefix is
    // the destination's, while concept and reference keep the original prefix and number: A and 15
    // give "Ent No.A15", cut to 60 characters. ENTR_TIPOREF and ENTR_IDREF point back to the
    // source by type 11 and its id.
    m.cabecera.insert(m.cabecera.end(), {{L("TIDO_COD"), 11},
                                         {L("PREF_PRE"), d.prefijo},
                                         {L("ENTR_CONC"), (L("Ent No.") + prefijo + numero).left(60)},
                                         {L("ENTR_REFER"), prefijo + numero},
                                         {L("ENTR_TIPOREF"), 11},
                                         {L("ENTR_IDREF"), id}});
    // A column missing from this list does not reach the copy, even if the grid shows it. That
    // holds for the stand, the discount percentage and the two NIIF figures. A new line field that
    // must travel has to be added here.
    m.lineas = valores_lineas({{"ENDE_ITEM", "ENDE_ITEM"}, {"ARTI_COD", "ARTI_COD"}, {"BODE_COD", "BODE_COD"},
                               {"ENDE_CANT", "ENDE_CANT"}, {"ENDE_UNIDAD", "ENDE_UNIDAD"}, {"ENDE_LOTE", "ENDE_LOTE"},
                               {"ENDE_FACTOR", "ENDE_FACTOR"}, {"ENDE_DESC", "ENDE_DESC"}, {"ENDE_OBS", "ENDE_OBS"},
                               {"ENDE_IVAPORC", "ENDE_IVAPORC"}, {"ENDE_IVAMONTO", "ENDE_IVAMONTO"},
                               {"ENDE_CONSUMO", "ENDE_CONSUMO"}, {"ENDE_CODBAR", "ENDE_CODBAR"},
                               {"ENDE_COSTO", "ENDE_COSTO"}, {"ENDE_TOTAL", "ENDE_TOTAL"}, {"ENDE_ANULADO", "=N"},
                               {"ENDE_TRANSMIT", "=N"}});
    replique(d, m, false, L("Ya se encontró la entrada."));
}

// ---------------------------------------------------------------- exit

Tfedtsalidas::Tfedtsalidas(QWidget* parent)
    : TMarcoConsultaInv(parent, QStringLiteral("Fedtsalidas"), L("Consulta de Salidas de mercancía"), kSalida) {
    // Tells whether the consumption tax is part of the base price. It has to be known before
    // abra_consulta, because calcule_linea() picks its formulas by it. Anything but "SI", a
    // missing setting included, counts as no.
    consumo_en_base = fdm->configuracion(L("FACTURACION"), L("ARTICULOS"),
                                         L("IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA"))
                          .trimmed() == QLatin1String("SI");
    ajustes_tras_acceso = true;
    setFixedPlacement({667, 352});
    cabecera->text(L("PREF_PRE"), L("Prefijo:"));
    cabecera->text(L("SALI_NUMERO"), L("Número:"));
    cabecera->date(L("SALI_FECHA"), L("Fecha:"));
    cabecera->lookup(L("BODE_COD"), CBodega, L("BODE_COD"), L("BODE_NOM"), L("Bodega:"), L("DBBodega"));
    cabecera->text(L("SALI_REFER"), L("Referencia:"));
    cabecera->text(L("SALI_NOMTERC"), L("Tercero:"));
    cabecera->text(L("SALI_CONC"), L("Concepto:"));
    cabecera->check(L("SALI_IMPTOS"), L("Imptos incluídos"));
    cabecera->memo(L("SALI_OBS"), L("Obs:"));
    // The expiry is not a field of the exit's lines. It lives in memory, is filled line by line in
    // calcule_linea(), and has to exist before the grid column that shows it and before the
    // dataset is opened.
    CDetalle->addInMemoryField(L("VLOTE"), ds::FieldType::Date);
    auto* g = lineas(L("SADE_DESC"));
    g->addColumn(L("SADE_CODBAR"), L("Artículo"), 90).setFooter(kit::FooterKind::Count);
    col_bodega = columna(g, L("BODE_COD"), L("Bod."), 35);
    g->addColumn(L("SADE_CANT"), L("Cantidad"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("SADE_UNIDAD"), L("Unidad"), 60);
    g->addColumn(L("SADE_LOTE"), L("Lote"), 70);
    g->addColumn(L("VLOTE"), L("Vence"), 70);
    g->addColumn(L("SADE_COSTO"), L("Costo"), 80).setDisplayFormat(kMonto);
    g->addColumn(L("SADE_IVAMONTO"), L("IVA"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    col_consumo = columna(g, L("SADE_CONSUMO"), L("Consumo"), 70);
    g->column(col_consumo).setDisplayFormat(kMonto);
    g->addColumn(L("SADE_TOTAL"), L("Total"), 90).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    con_copia = true;
    botones([this] { acciones([this] { replica(); }); });
    // calcule_linea() works on the current row alone and relies on recalcule to bring it the rows.
    // It runs after the document is loaded because it needs the header's date and tax flag.
    abra_consulta([this] { recalcule([this] { calcule_linea(); }); });
}

// Replaces the stored cost, VAT and total of the current line by figures from the average cost at
// the exit's date and in the line's unit. The tax flag and consumo_en_base choose among three
// formulas. Nothing is applied to the database here, but replica() reads these fields, so the copy
// carries the new amounts.
void Tfedtsalidas::calcule_linea() {
    const QString articulo = CDetalle->field(L("ARTI_COD")).asString();
    // A line without an article has no cost to look up and keeps its stored values.
    if (articulo.isEmpty()) return;
    const Decimal cant = dec(de_linea("CANT")), iva = dec(de_linea("IVAPORC")), consumo = dec(de_linea("CONSUMO")),
                  factor = dec(de_linea("FACTOR"));
    const QString imptos = campo("IMPTOS").asString();
    Decimal costo = fdmArt->costo_promedio(articulo, de_linea("UNIDAD").asString(), campo("FECHA").asDate());
    // Stores the net cost first. It stands unless the document includes taxes, in which case the
    // taxed cost overwrites it below. The variable itself stays unrounded for the amounts: 3 units
    // at 33.335 without VAT give 100.01, where the rounded 33.34 would give 100.02.
    de_linea("COSTO") = dos(costo);
    if (imptos == QLatin1String("S")) {
        // The average cost is net, so a document with taxes included needs it raised first: 100
        // with 19% VAT becomes 119. With consumption tax 5, factor 1 and the tax in the base price
        // it becomes 124.
        costo = costo * (Decimal(100) + iva) / Decimal(100);
        if (consumo_en_base) costo = costo + factor * consumo;
        de_linea("COSTO") = dos(costo);
    }
    const Decimal bruto = cant * costo;
    Decimal monto_iva, total;
    if (imptos == QLatin1String("N")) {
        // Taxes come on top here: 2 units at 100 with 19% VAT and no consumption tax give a VAT of
        // 38 and a total of 238.
        monto_iva = (bruto - Decimal::product(cant, consumo, factor)) * iva / Decimal(100);
        total = bruto + monto_iva;
    } else if (consumo_en_base) {
        // The gross already holds both taxes, so the consumption tax is taken off before the VAT
        // is extracted: 2 units at 124 are 248, less 10 is 238, and 238 * 19 / 119 gives 38. The
        // total stays 248.
        total = bruto;
        monto_iva = (bruto - Decimal::product(cant, consumo, factor)) * iva / (Decimal(100) + iva);
    } else {
        // The gross holds the VAT but not the consumption tax: 2 units at 119 are 238, of which 38
        // is VAT. The consumption tax of 5 a unit is then added to the total, 248, the same result
        // as in the branch above.
        monto_iva = bruto * iva / (Decimal(100) + iva);
        total = bruto + cant * consumo;
    }
    de_linea("IVAMONTO") = dos(monto_iva);
    de_linea("TOTAL") = dos(total);
    const QString lote = de_linea("LOTE").asString();
    if (!lote.isEmpty()) {
        // The lookup uses lot and article together, because one lot number can occur under
        // different articles. Without a match or a date the expiry stays blank.
        const fb::Value vence = fdm->Velmora.scalar(L("SELECT LOTE_VENCE FROM LOTES WHERE LOTE_NRO = ? AND ARTI_COD = ?"),
                                                     {lote, articulo});
        if (!vence.isNull()) CDetalle->field(L("VLOTE")) = vence;
    }
}

// Works like the entry's copy, with exit fields and type 12. It depends on the lines having been
// recomputed at opening, since it takes cost, VAT and total from the dataset.
void Tfedtsalidas::replica() {
    if (!copia_permitida || !hallado()) return;
    const QString prefijo = prefijo_doc(), numero = campo("NUMERO").asString();
    // True marks the movement as an exit here and in the movimiento and replique calls below. The
    // three must agree, or the destination, the movement and its field names would not match.
    const copia_existencias::Destino d =
        copia_existencias::destino(CEncabezado->field(L("BODE_COD")).asString(), prefijo, true, true);
    copia_existencias::Movimiento m = movimiento(true, u'S', prefijo + numero);
    m.cabecera = valores({{"BODE_COD", "BODE_COD"}, {"SALI_NUMERO", "SALI_NUMERO"}, {"SALI_FECHA", "SALI_FECHA"},
                          {"SALI_IMPTOS", "SALI_IMPTOS"}, {"SALI_NOMTERC", "SALI_NOMTERC"}, {"SALI_OBS", "SALI_OBS"},
                          {"TERC_NIT", "TERC_NIT"}, {"SALI_USUARIO", "SALI_USUARIO"}, {"SALI_ANULADO", "=N"},
                          {"SALI_TRANSMIT", "=N"}, {"NUMOK", "=N"}});
    m.cabecera.insert(m.cabecera.end(), {{L("TIDO_COD"), 12},
                                         {L("PREF_PRE"), d.prefijo},
                                         {L("SALI_CONC"), (L("Salida No.") + prefijo + numero).left(60)},
                                         {L("SALI_REFER"), prefijo + numero},
                                         {L("SALI_TIPOREF"), 12},
                                         {L("SALI_IDREF"), id}});
    // The lines as the window holds them: the recomputed cost and amounts.
    m.lineas = valores_lineas({{"SADE_ITEM", "SADE_ITEM"}, {"ARTI_COD", "ARTI_COD"}, {"BODE_COD", "BODE_COD"},
                               {"SADE_CANT", "SADE_CANT"}, {"SADE_UNIDAD", "SADE_UNIDAD"}, {"SADE_LOTE", "SADE_LOTE"},
                               {"SADE_FACTOR", "SADE_FACTOR"}, {"SADE_DESC", "SADE_DESC"}, {"SADE_OBS", "SADE_OBS"},
                               {"SADE_IVAPORC", "SADE_IVAPORC"}, {"SADE_IVAMONTO", "SADE_IVAMONTO"},
                               {"SADE_CONSUMO", "SADE_CONSUMO"}, {"SADE_CODBAR", "SADE_CODBAR"},
                               {"SADE_COSTO", "SADE_COSTO"}, {"SADE_TOTAL", "SADE_TOTAL"}, {"SADE_ANULADO", "=N"},
                               {"SADE_TRANSMIT", "=N"}});
    replique(d, m, true, L("Ya se encontró la salida."));
}

// ---------------------------------------------------------------- transfer

Tfedttraslado::Tfedttraslado(QWidget* parent)
    : TMarcoConsultaInv(parent, QStringLiteral("Fedttraslado"), L("Consulta de traslados de mercancía"), kTraslado) {
    ajustes_tras_acceso = true;
    refresca_bodegas = true;
    // The header has two warehouses. BODE_COD is the origin, and the lookup on the bodega list is
    // bound to the destination, so the inherited field name is pointed at TRAN_BODDES.
    campo_bodega = L("TRAN_BODDES");
    EOrigen = caja(L("EOrigen"));
    ENomtercero = caja(L("ENomtercero"));
    cabecera->text(L("PREF_PRE"), L("Prefijo:"));
    cabecera->text(L("TRAN_NUMERO"), L("Número:"));
    cabecera->date(L("TRAN_FECHA"), L("Fecha:"));
    // The code is bound to the header, but the name box is not: it is filled by a query once the
    // document is open.
    cabecera->addRow(L("Bodega de origen:"), en_fila({cabecera->text(L("BODE_COD")), EOrigen}));
    cabecera->lookup(L("TRAN_BODDES"), CBodega, L("BODE_COD"), L("BODE_NOM"), L("Bodega destino:"), L("DBBodega"));
    cabecera->text(L("TRAN_CONC"), L("Concepto:"));
    cabecera->text(L("TRAN_REFER"), L("Referencia:"));
    cabecera->check(L("TRAN_IMPTOS"), L("Imptos incluídos"));
    cabecera->addRow(L("Tercero:"), en_fila({cabecera->text(L("TERC_NIT")), ENomtercero}));
    cabecera->text(L("TRAN_ORDEN"), L("Orden:"));
    cabecera->memo(L("TRAN_OBS"), L("Obs:"));
    // The confirmation's box: editable only while the confirmation is open.
    confirma_ = formulario(CEncabezado);
    // The box is made by confirma_ so that it can be locked and committed apart from the rest of
    // the header. It is detached because the row below places it in the header's layout.
    CBConfirma = confirma_->check(L("TRAN_CONFIRMA"), L("Entrega confirmada"), L("S"), L("N"), L("CBConfirma"), kit::Form::Detached);
    cabecera->addRow(QString(), CBConfirma);
    auto* g = lineas(L("TRAS_DESC"), L("Artículo:"), false);
    g->addColumn(L("TRAS_CODBAR"), L("Artículo"), 90).setFooter(kit::FooterKind::Count);
    g->addColumn(L("TRAS_CANT"), L("Cantidad"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("TRAS_UNIDAD"), L("Unidad"), 60);
    g->addColumn(L("TRAS_LOTE"), L("Lote"), 70);
    g->addColumn(L("TRAS_LOTEDES"), L("Lote destino"), 70);
    g->addColumn(L("TRAS_COSTO"), L("Costo"), 80).setDisplayFormat(kMonto);
    g->addColumn(L("TRAS_IVAMONTO"), L("IVA"), 70).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    col_consumo = columna(g, L("TRAS_CONSUMO"), L("Consumo"), 70);
    g->column(col_consumo).setDisplayFormat(kMonto);
    g->addColumn(L("TRAS_TOTAL"), L("Total"), 90).setDisplayFormat(kMonto).setFooter(kit::FooterKind::Sum, kMonto);
    con_copia = true;
    BGuardar = boton(L("&Guardar"), QStringLiteral("BGuardar"), [this] { guarde(); });
    // Stays hidden until the opening callback finds that this user may confirm this document.
    BGuardar->hide();
    botones([this] { acciones([this] { replica(); }); });
    bindKey(QKeyCombination(Qt::AltModifier, Qt::Key_F12), [this] { CBConfirma->setFocus(); });
    // The box is locked first and unlocked only for an unconfirmed transfer and a user with right
    // 33. The lines are recomputed last and in either case, but they reach the database only
    // through guarde().
    abra_consulta([this] {
        confirma_->setReadOnly(true);
        // The name box is not bound to a field, so it has to follow changes of the third party's
        // number through this handler.
        CEncabezado->field(L("TERC_NIT")).onChange = [this](ds::Field& f) {
            ENomtercero->setText(fdmter->nom_tercero(f.asString()));
        };
        // A flag other than "N" skips the access check, and the window remains a plain
        // consultation.
        if (campo("CONFIRMA").asString() == QLatin1String("N") && fdm->valide_acceso(L("INVENTARIO"), 33)) {
            confirmacion = true;
            confirma_->setReadOnly(false);
            BGuardar->show();
            entre_edicion();
        }
        EOrigen->setText(fdm->Velmora.scalar(L("SELECT BODE_NOM FROM BODEGA WHERE BODE_COD = ?"),
                                             {CEncabezado->field(L("BODE_COD")).asString()})
                             .toString());
        recalcule([this] { calcule_linea(); });
    });
}

// Puts the header in edit state and stamps the current user, so that the next apply writes who
// confirmed. It is called again after an apply, refused or not, because posting has ended the edit
// state. pase() later reads both the user and the name box filled here.
void Tfedttraslado::entre_edicion() {
    CEncabezado->edit();
    campo("USUARIO") = fdm->usuario;
    ENomtercero->setText(fdmter->nom_tercero(CEncabezado->field(L("TERC_NIT")).asString()));
}

// Recomputes the current line from the average cost, as the exit does, but without raising that
// cost by any tax. With taxes included, 2 units at 119 give a total of 238 and an extracted VAT of
// 38. With flag "N", 2 units at 100 give a VAT of 38 on top and the same 238. Both examples have
// 19% VAT and no consumption tax.
void Tfedttraslado::calcule_linea() {
    const QString articulo = CDetalle->field(L("ARTI_COD")).asString();
    if (articulo.isEmpty()) return;
    const Decimal cant = dec(de_linea("CANT")), iva = dec(de_linea("IVAPORC")), consumo = dec(de_linea("CONSUMO")),
                  factor = dec(de_linea("FACTOR"));
    const Decimal costo = fdmArt->costo_promedio(articulo, de_linea("UNIDAD").asString(), campo("FECHA").asDate());
    de_linea("COSTO") = dos(costo);
    const Decimal bruto = cant * costo;
    Decimal monto_iva, total;
    // Anything but "N" counts as taxes included, so an empty flag takes this branch.
    if (campo("IMPTOS").asString() != QLatin1String("N")) {
        total = bruto;
        monto_iva = (total - Decimal::product(cant, consumo, factor)) * iva / (Decimal(100) + iva);
    } else {
        monto_iva = (bruto - Decimal::product(cant, consumo, factor)) * iva / Decimal(100);
        total = bruto + monto_iva;
    }
    de_linea("IVAMONTO") = dos(monto_iva);
    de_linea("TOTAL") = dos(total);
}

// Writes the confirmation and then copies the transfer. The order is commit, post, apply, close
// the confirmation, copy: the movements in the other companies must not be made for a confirmation
// that was refused here.
void Tfedttraslado::guarde() {
    if (!confirmacion) return;
    acciones([this] {
        // Brings the check box into its field. It has to come before the post, or the flag would
        // be missing from the applied changes.
        confirma_->commit();
        if (CEncabezado->state() == ds::State::Edit || CEncabezado->state() == ds::State::Insert) CEncabezado->post();
        // Flag, user and the recomputed lines in one apply. A refused apply (told by the error
        // sink) leaves the confirmation open with its changes, and nothing is copied.
        if (CEncabezado->applyUpdates(0) > 0) {
            entre_edicion();
            return;
        }
        // Cleared before the copy starts, so a second press of the button returns at once and the
        // confirmation is not written again.
        confirmacion = false;
        BGuardar->hide();
        confirma_->setReadOnly(true);
        entre_edicion();
        if (copia_permitida) replica();
    });
}

// One transfer becomes two movements, an exit from the origin warehouse and an entry into the
// destination. The passes are independent: a warehouse without a replica drops its own pass and
// the other still runs.
void Tfedttraslado::replica() {
    if (!copia_permitida || !hallado()) return;
    pase(true);
    pase(false);
}

// Builds one half of the transfer's copy. The flag chooses the warehouse, the document type and
// the field prefixes, so both halves share one mapping.
void Tfedttraslado::pase(bool salida) {
    const QString prefijo = prefijo_doc(), numero = campo("NUMERO").asString();
    const QString bodega = CEncabezado->field(salida ? L("BODE_COD") : L("TRAN_BODDES")).asString();
    // Only the warehouse's own replica: the stock company of the settings is not used.
    const copia_existencias::Destino d = copia_existencias::destino(bodega, prefijo, salida, false);
    // Leaves quietly when the warehouse has no replica, which is a normal case and not an error.
    if (d.objetivo.isEmpty()) return;
    copia_existencias::Movimiento m = movimiento(salida, u'T', prefijo + numero);
    // The suffixes are the same for exits and entries, so h + "NUMERO" gives SALI_NUMERO or
    // ENTR_NUMERO, and l + "CANT" gives SADE_CANT or ENDE_CANT.
    const QString h = salida ? L("SALI_") : L("ENTR_");
    const QString l = salida ? L("SADE_") : L("ENDE_");
    // The type is that of the movement created, 12 or 11, while the reference type further down is
    // 13 in both passes, with the transfer's id. That is how either movement leads back to its
    // transfer.
    m.cabecera = {{L("TIDO_COD"), salida ? 12 : 11},
                  {L("PREF_PRE"), d.prefijo},
                  {L("BODE_COD"), bodega},
                  {h + L("NUMERO"), numero},
                  {h + L("FECHA"), campo("FECHA").value()},
                  {h + L("CONC"), (L("Traslado No.") + prefijo + numero).left(60)},
                  {h + L("REFER"), prefijo + numero},
                  {h + L("IMPTOS"), campo("IMPTOS").value()},
                  {h + L("NOMTERC"), ENomtercero->text().left(60)},
                  {h + L("ANULADO"), L("N")},
                  {h + L("TRANSMIT"), L("N")},
                  {h + L("OBS"), campo("OBS").value()},
                  {L("TERC_NIT"), CEncabezado->field(L("TERC_NIT")).value()},
                  {h + L("USUARIO"), campo("USUARIO").value()},
                  {h + L("TIPOREF"), 13},
                  {h + L("IDREF"), id},
                  {L("NUMOK"), L("N")}};
    // Suffixes that exist under TRAS_ and under both target prefixes, so one name serves as source
    // and target: CANT copies TRAS_CANT to SADE_CANT or ENDE_CANT. A suffix missing on one of the
    // sides needs its own line below instead.
    static const char* kLinea[] = {"ITEM", "CANT", "UNIDAD", "FACTOR", "DESC", "OBS", "IVAPORC",
                                   "IVAMONTO", "CONSUMO", "CODBAR", "COSTO", "TOTAL"};
    for (int i = 0; i < CDetalle->rowCount(); ++i) {
        copia_existencias::Valores v;
        // Reads by row number, so the dataset's cursor and the line selected in the grid stay
        // where they are.
        const auto de = [&](const QString& propio) {
            return CDetalle->value(i, CDetalle->field(propio).index());
        };
        for (const char* s : kLinea) v.emplace_back(l + QLatin1String(s), de(L("TRAS_") + QLatin1String(s)));
        v.emplace_back(L("ARTI_COD"), de(L("ARTI_COD")));
        // The warehouse comes from the header and not from the line, since it depends on the
        // direction of the pass.
        v.emplace_back(L("BODE_COD"), bodega);
        v.emplace_back(l + L("LOTE"), de(L("TRAS_LOTE")));
        v.emplace_back(l + L("ANULADO"), L("N"));
        v.emplace_back(l + L("TRANSMIT"), L("N"));
        m.lineas.push_back(std::move(v));
    }
    // The text goes with the exit pass alone, so one transfer does not hand over the same message
    // twice.
    replique(d, m, salida, salida ? L("Ya se encontró el traslado.") : QString());
}

// ---------------------------------------------------------------- assembly and disassembly

TEnsambleConsulta::TEnsambleConsulta(QWidget* parent, Tipo t)
    : TMarcoConsultaInv(parent, t == Tipo::Ensamble ? QStringLiteral("Fedtensambles") : QStringLiteral("Fedtdesensamble"),
                        t == Tipo::Ensamble ? L("Ensamble de productos") : L("Desensamble de productos"),
                        t == Tipo::Ensamble ? kEnsamble : kDesensamble),
      tipo(t) {
    // The layout below is shared, and this flag adds what the assembly has alone: cost, weight,
    // operator, machine, shift and remnant.
    const bool ensamble = t == Tipo::Ensamble;
    refresca_bodegas = true;
    const QString h = ensamble ? L("ENSA_") : L("DESE_");
    const QString l = ensamble ? L("ESDE_") : L("DEDE_");
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(h + L("NUMERO"))}));
    cabecera->date(h + L("FECHA"), L("Fecha:"));
    cabecera->text(h + L("CONC"), L("Concepto:"));
    cabecera->lookup(L("BODE_COD"), CBodega, L("BODE_COD"), L("BODE_NOM"), L("Bodega:"), L("DBBodega"));
    cabecera->addRow(L("Producto:"), en_fila({cabecera->text(h + L("CODBAR")), cabecera->text(h + L("DESC"))}));
    cabecera->number(h + L("CANT"), L("Cantidad :"));
    cabecera->text(h + L("UNIDAD"), L("Unidad:"));
    cabecera->text(h + L("LOTE"), L("Lote:"));
    if (ensamble) {
        cabecera->number(L("ENSA_COSTO"), L("Costo:"));
        cabecera->number(L("ENSA_PESO"), L("Peso total:"));
        // The three lists belong to fdmInv and are still closed at this point. They are opened in
        // the callback below and closed by the destructor.
        cabecera->lookup(L("ENSA_OPER"), fdmInv->TOperario, L("ENOP_ID"), L("ENOP_NOMBRE"), L("Operario:"), L("DBOperario"));
        cabecera->lookup(L("ENSA_MAQUINA"), fdmInv->TMaquinas, L("ENMA_ID"), L("ENMA_NOMBRE"), L("Máquina:"),
                         L("DBMaquina"));
        cabecera->lookup(L("ENSA_TURNO"), fdmInv->TTurno, L("ENSA_TURNO"), L("ENSA_NOMBRE"), L("Turno:"), L("DBTurno"));
        // "Material sobrante": the remnant article, its description and quantity.
        ERetal = caja(L("ERetal"));
        auto* sobrante = new QGroupBox(L("Material sobrante"), this);
        sobrante->setObjectName(QStringLiteral("GSobrante"));
        auto* filas = new QFormLayout(sobrante);
        // The remnant's fields sit in a box of their own but are created by cabecera, so they load
        // with the rest of the header.
        filas->addRow(L("Artículo:"), en_fila({cabecera->text(L("ENSA_CODRETAL")), ERetal}));
        filas->addRow(L("Cantidad :"), cabecera->number(L("ENSA_CANTRETAL")));
        cabecera->addRow(QString(), sobrante);
    }
    auto* g = lineas(l + L("DESC"), L("Componente:"));
    g->addColumn(l + L("CODBAR"), L("Componentes"), 90);
    g->addColumn(L("BODE_COD"), L("Bodega"), 45);
    g->addColumn(l + L("CANT"), L("Cantidad"), 70);
    g->addColumn(l + L("UNIDAD"), L("Unidad"), 60);
    g->addColumn(l + L("LOTE"), L("Lote"), 70);
    g->addColumn(l + L("COSTO"), L("Costo"), 80);
    g->addColumn(l + L("TOTAL"), L("Total"), 90).setFooter(kit::FooterKind::Sum, kMonto);
    if (ensamble) g->addColumn(L("ESDE_PESO"), L("Peso"), 70).setFooter(kit::FooterKind::Sum, kMonto);
    // Entering the first column moves on to the second one.
    al_evento(g, QEvent::FocusIn, [g] {
        if (g->currentColumn() == 0) g->setCurrentColumn(1);
    });
    botones();
    // The header is loaded again once the lists are open, so that the lookups for operator,
    // machine and shift can find their names. A disassembly has neither the lists nor the remnant
    // box and leaves at once, which also keeps ERetal, null there, from being used.
    abra_consulta([this, ensamble] {
        if (!ensamble) return;
        for (ds::ClientDataset* lista : {fdmInv->TOperario, fdmInv->TMaquinas, fdmInv->TTurno}) lista->open();
        cabecera->load();
        // Without a remnant article the description is blanked and no article is looked up.
        const QString retal = campo("CODRETAL").asString();
        ERetal->setText(retal.isEmpty() ? QString() : fdmArt->desc_articulo(retal));
    });
}

// Undoes the opening in the constructor's callback. The lists are closed only if the consultation
// did open, and the fdmInv test covers the module being gone before the window.
TEnsambleConsulta::~TEnsambleConsulta() {
    if (tipo == Tipo::Ensamble && abierta && fdmInv)
        for (ds::ClientDataset* lista : {fdmInv->TOperario, fdmInv->TMaquinas, fdmInv->TTurno}) lista->close();
}

// ---------------------------------------------------------------- reservation

Tfedtreservas::Tfedtreservas(QWidget* parent)
    : TMarcoConsultaInv(parent, QStringLiteral("Fedtreservas"), L("Reservas de mercancía"), kReserva) {
    refresca_bodegas = true;
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("RESE_NUMERO"))}));
    cabecera->date(L("RESE_FECHA"), L("Fecha:"));
    cabecera->date(L("RESE_VENCE"), L("Vence:"));
    cabecera->text(L("RESE_CONC"), L("Concepto:"));
    cabecera->text(L("RESE_REFER"), L("Referencia:"));
    cabecera->text(L("RESE_NOMTERC"), L("Tercero:"));
    cabecera->lookup(L("BODE_COD"), CBodega, L("BODE_COD"), L("BODE_NOM"), L("Bodega:"), L("DBBodega"));
    cabecera->memo(L("RESE_OBS"), L("Obs:"));
    auto* g = lineas(L("RSDE_DESC"));
    g->addColumn(L("RSDE_CODBAR"), L("Artículo"), 90).setFooter(kit::FooterKind::Count);
    g->addColumn(L("RDSE_CANT"), L("Cantidad"), 70).setFooter(kit::FooterKind::Sum);
    g->addColumn(L("RSDE_UNIDAD"), L("Unidad"), 60);
    g->addColumn(L("BODE_COD"), L("Bodega"), 45);
    // Called without an action, as the reservation has no copy. abra_consulta also gets no
    // callback, so amounts and quantities stay as stored.
    botones();
    abra_consulta();
}

// ---------------------------------------------------------------- inventory order

Tfedtordenmcia::Tfedtordenmcia(QWidget* parent)
    : TMarcoConsultaInv(parent, QStringLiteral("Fedtordenmcia"), L("Consulta de ordenes de mercancía"), kOrden) {
    campo_bodega = L("ORIN_BODDES");
    EOrigen = caja(L("EOrigen"));
    // A second form over the same header dataset, kept apart from cabecera so that its boxes
    // accept input. Nothing in this class commits it, so what is typed there stays in the boxes.
    editables = formulario(CEncabezado);
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("ORIN_NUMERO"))}));
    // Detached, because the row belongs to the layout of cabecera while the box belongs to the
    // other form.
    cabecera->addRow(QString(), editables->check(L("ORIN_IMPTOS"), L("Imptos incluídos"), L("S"), L("N"), {},
                                                 kit::Form::Detached));
    cabecera->addRow(L("Fecha:"), editables->date(L("ORIN_FECHA")));
    cabecera->text(L("ORIN_REFER"), L("Referencia:"));
    cabecera->text(L("ORIN_NOMTERC"), L("Tercero:"));
    cabecera->addRow(L("Llega:"), editables->date(L("ORIN_FECLLEGA")));
    cabecera->text(L("ORIN_CONC"), L("Concepto:"));
    cabecera->addRow(L("Origen:"), EOrigen);
    cabecera->lookup(L("ORIN_BODDES"), CBodega, L("BODE_COD"), L("BODE_NOM"), L("Bodega:"), L("DBBodega"));
    cabecera->memo(L("ORIN_OBS"), L("Obs:"));
    auto* g = lineas(L("ORID_DESC"));
    g->addColumn(L("ORID_CODBAR"), L("Artículo"), 90);
    g->addColumn(L("ORID_CANT"), L("Cantidad"), 70);
    g->addColumn(L("ORID_UNIDAD"), L("Unidad"), 60);
    g->addColumn(L("BODE_COD"), L("Bod."), 35);
    g->addColumn(L("ORIN_COSTO"), L("Costo"), 80);
    g->addColumn(L("ORID_DTOPORC"), L("%Dto."), 45);
    g->addColumn(L("ORID_IVAMONTO"), L("IVA"), 70).setFooter(kit::FooterKind::Sum, kMonto);
    g->addColumn(L("ORID_TOTAL"), L("Total"), 90).setFooter(kit::FooterKind::Sum, kMonto);
    botones();
    // The origin box has no field behind it. Its name is read from the warehouse code once the
    // header is loaded; the lookup above shows the destination.
    abra_consulta([this] {
        EOrigen->setText(fdm->Velmora.scalar(L("SELECT BODE_NOM FROM BODEGA WHERE BODE_COD = ?"),
                                             {CEncabezado->field(L("BODE_COD")).asString()})
                             .toString());
    });
}
