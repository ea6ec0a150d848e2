/*
 * Captures and consults a supplier's purchase quotation in two windows built on one base class,
 * which branches on consulta_ where they differ. The base declares the datasets, lays out the
 * controls and wires the field rules. A change to a line recomputes that line and then the footer
 * through calcule_totales, which also keeps subtotal_. The capture starts from an empty record and
 * begins another after each save. The consultation loads the id left in fdmfact->id_cotizacion,
 * edits only if a setting allows it, and closes after printing. Both hand the id to the print
 * window through fdmcmp->id_cotizacion_impr.
 */
#include "purchasing/coticomp.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/montos_compra.h"
#include "sales/fdmfact.h"
#include "shell/consulta_documento.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

// Windows are named by text elsewhere, as in C("Tfconscoticomp") in the capture's constructor, so
// renaming a class here means changing those strings too; the compiler will not find them.
VELMORA_REGISTRE_VENTANA(Tfcoticomp)
VELMORA_REGISTRE_VENTANA(Tfconscoticomp)

namespace {

// The same number goes to the document definition, the annulment reason and the notes window, so
// all three must keep using this constant to meet on the same document.
constexpr int kTipo = 25;

// Reads bytes as Latin-1, which suits the ASCII field and object names here. An accented literal
// in a UTF-8 source would turn into two characters per accent, so the footer captions use fromUtf8
// instead.
QString C(const char* s) { return QString::fromLatin1(s); }

} // namespace

// ==================================================================== construction

TCotizacionCompra::TCotizacionCompra(QWidget* parent, const QString& nombre, const QString& titulo, bool consulta)
    : TMarcoCompra(parent, nombre, titulo), consulta_(consulta) {
    documento({kTipo, C("COPR_ID"), {}, C("COPR_NUMERO"), C("CAMBIE_ID_COTICOMP"), C("CPRD_CODBAR"), C("COPR_NEGOCIO")});
    columnas = {C("CPRD_PRUNIT"),  C("CPRD_DTOPORC"),  C("CPRD_DTOMONTO"),  C("CPRD_IVAPORC"), C("CPRD_IVAMONTO"),
                C("CPRD_CONSUMO"), C("CPRD_FACTOR"),   C("CPRD_CANT"),      C("CPRD_TOTAL"),   C("COPR_DTOPORC"),
                C("COPR_DTOMONTO"), C("COPR_ADICIONAL"), C("COPR_IVAMONTO"), C("COPR_EXTRA"),  C("COPR_TOTAL"),
                C("COPR_IMPTOS")};
    // This runs inside the base constructor, so a virtual call made from it resolves at this class
    // and not at the two derived windows. That is why consulta_ is set in the initializer list: it
    // is the only thing that tells the windows apart at this point.
    construya();
}

void TCotizacionCompra::defina_datos() {
    // The statements come from fdmcmp's own datasets, so a column added to the lists below must
    // also be in those queries. The rest of the class reads FECHA as COPR_FECHA and CANT as
    // CPRD_CANT, while TERC_NIT and BODE_COD are read as they stand.
    datos_documento(fdmcmp->TCotiprov->commandText(), fdmcmp->TCotiprovdetalle->commandText());
    using T = ds::FieldType;
    // The number holds more than the column's six characters: a longer one typed reaches
    // the number check as typed (which refuses it) rather than cut into another number.
    defina_cabecera(CFactura, "COPR",
                    {"ID", {"COPR_NUMERO", T::Text, 10, true}, "TERC_NIT", "TIDO_COD", "PREF_PRE", "BODE_COD", "FECHA",
                     {"COPR_VALIDEZ", T::Integer, 0}, "CONC", "OBS", "DTOPORC", "DTOMONTO", "ADICIONAL", "IVAMONTO",
                     "EXTRA", "TOTAL", "IMPTOS", "ANULADO", "TRANSMIT", "NROCOPIA", "NUMOK", "USUARIO", "ACTCOSPROV",
                     "NEGOCIO", "TERMPAGO", "TEEN_COD", "CONDENTREGA"});
    // Quantities and factors are stored with 8 places and computed with 4.
    defina_lineas(CDetalle, "CPRD",
                  {"ID", "COPR_ID", "ITEM", "ARTI_COD", "BODE_COD", "CANT", "UNIDAD", "PRUNIT", "DTOPORC", "DTOMONTO",
                   "FACTOR", {"CPRD_DESC", T::Text, 60}, "OBS", "IVAPORC", "IVAMONTO", "CONSUMO", "CODBAR", "FACTURADO",
                   {"CPRD_ORDENADO", T::Decimal, 4}, {"CPRD_REMISIONADO", T::Decimal, 4}, "TOTAL", "ANULADO",
                   "TRANSMIT", "CODPROV"});
    formatos_lineas("CPRD");
    formatos_cabecera("COPR");
    sumas_lineas_documento("CPRD", !consulta_);
    terminos_entrega();
    // This dataset has no statement of its own; proveedor_cambiado lends it to
    // compromisos_proveedor.
    CBorrar = datos(C("CBorrar"), {});
}

void TCotizacionCompra::disene() {
    formularios();
    auto* cab = new QGridLayout;

    // ---- header
    QWidget* prefijo = nullptr;
    // Only one of the two series controls is created: plain text for the consultation, a lookup
    // for the capture. Code that touches EPrefijo or LoPre must therefore belong to the matching
    // window.
    if (consulta_) prefijo = EPrefijo = FFactura->text(C("PREF_PRE"), {}, C("EPrefijo"));
    else prefijo = LoPre = FFactura->lookup(C("PREF_PRE"), CPrefijo, C("PREF_PRE"), C("PREF_PRE"), {}, C("LoPre"));
    numero = FFactura->text(C("COPR_NUMERO"), {}, C("numero"));
    cab->addWidget(etiqueta(L("Cotización:")), 0, 0);
    cab->addWidget(prefijo, 0, 1);
    cab->addWidget(numero, 0, 2);
    if (!consulta_) {
        SpeedButton3 = boton_al_lado("SpeedButton3", abre("Tfbusccotizaci"));
        cab->addWidget(SpeedButton3, 0, 3);
    }
    CBImptos = FFactura->check(C("COPR_IMPTOS"), L("Imptos incluídos"), C("S"), C("N"), C("CBImptos"), kit::Form::Detached);
    cab->addWidget(CBImptos, 0, 4, 1, 2);
    Fecha = FFactura->date(C("COPR_FECHA"), {}, C("Fecha"));
    cab->addWidget(etiqueta(L("Fecha:")), 0, 6);
    cab->addWidget(Fecha, 0, 7);
    Nit = FFactura->text(C("TERC_NIT"), {}, C("Nit"));
    Edit1 = caja_lectura("Edit1");
    // The box only displays the supplier's name, yet it must accept focus because foco_tras_nit
    // names it as the place to go after the supplier field.
    Edit1->setFocusPolicy(Qt::StrongFocus);
    foco_tras_nit = Edit1;
    SBterc = boton_al_lado("SBterc", [this] { busque_proveedor(); });
    cab->addWidget(etiqueta(L("Proveedor:")), 1, 0);
    cab->addWidget(Nit, 1, 1, 1, 2);
    cab->addWidget(SBterc, 1, 3);
    cab->addWidget(Edit1, 1, 4, 1, 4);
    EValidez = FFactura->number(C("COPR_VALIDEZ"), {}, C("EValidez"));
    LoBod = FFactura->lookup(C("BODE_COD"), CBodega, C("BODE_COD"), C("BODE_NOM"), {}, C("LoBod"));
    SpeedButton1 = boton_al_lado("SpeedButton1", abre("TFBodega"));
    cab->addWidget(etiqueta(L("Días validez")), 2, 0);
    cab->addWidget(EValidez, 2, 1);
    cab->addWidget(etiqueta(L("Bodega:")), 2, 2);
    cab->addWidget(LoBod, 2, 3, 1, 2);
    cab->addWidget(SpeedButton1, 2, 5);
    LProyecto = etiqueta(L("Proyecto:"));
    DBNegocio = FFactura->text(C("COPR_NEGOCIO"), {}, C("DBNegocio"));
    SpeedButton15 = boton_al_lado("SpeedButton15", abre("Tfbuscnegocios"));
    cab->addWidget(LProyecto, 2, 6);
    cab->addWidget(DBNegocio, 2, 7);
    cab->addWidget(SpeedButton15, 2, 8);
    for (QLineEdit* e : {numero, Nit, Fecha}) e->setMinimumWidth(80);
    ponga_cabecera(cab, {1, 4, 7});

    // ---- lines
    DBGridEh1 = rejilla_de_lineas();
    // Column order matters from here to columnas_sumas: the consultation's handler recognises the
    // VAT and consumption columns by index, 7 and 8. Adding, removing or moving a column means
    // changing kIva and kConsumo as well.
    columnas_articulo(C("CPRD_CODBAR"), C("CPRD_CANT"), C("CPRD_UNIDAD"), L("Bod."));
    DBGridEh1->addColumn(C("CPRD_PRUNIT"), L("Costo Unit."), 80);
    DBGridEh1->addColumn(C("CPRD_DTOPORC"), L("Dto.%"), 45);
    DBGridEh1->addColumn(C("CPRD_IVAPORC"), L("Iva%"), 45);
    columnas_sumas(C("CPRD_IVAMONTO"), C("CPRD_CONSUMO"), C("CPRD_TOTAL"), C("#,##0.00"));
    menu_rejilla(DBGridEh1, consulta_);
    DBNavigator1 = rejilla_y_navegador(DBGridEh1);

    // ---- the line panel
    QGridLayout* pd = panel_detalle("Panel5", Panel5);
    LBodega = FDetalle->lookup(C("BODE_COD"), CBodega, C("BODE_COD"), C("BODE_NOM"), {}, C("LBodega"));
    DBObsLinea = FDetalle->memo(C("CPRD_OBS"), {}, C("DBObsLinea"));
    kit::setLines(DBObsLinea, 2);
    DBCodprov = FDetalle->text(C("CPRD_CODPROV"), {}, C("DBCodprov"));
    campo_panel(pd, 0, 0, L("Bodega:"), LBodega);
    campo_panel(pd, 0, 2, L("Cod.Prov:"), DBCodprov);
    pd->addWidget(etiqueta(L("Observaciones:")), 1, 0);
    pd->addWidget(DBObsLinea, 1, 1, 1, 3);
    BContinuar = continuar_panel(Panel5, pd, 2, LBodega);

    // ---- footer
    auto* pie = new QGridLayout;
    descripcion_en_pie(pie, C("CPRD_DESC"), L("Artículo:"), Desc, Descorta);
    observaciones_documento(pie, 1, 3, "COPR");
    CBActcosprov = FFactura->check(C("COPR_ACTCOSPROV"), L("Actualizar costos por proveedor"), C("S"), C("N"),
                                   C("CBActcosprov"), kit::Form::Detached);
    pie->addWidget(CBActcosprov, 2, 0, 1, 2);
    LTermentr = FFactura->lookup(C("TEEN_COD"), CTermentr, C("TEEN_ID"), C("TEEN_NOM"), {}, C("LTermentr"));
    DBCondentrega = FFactura->text(C("COPR_CONDENTREGA"), {}, C("DBCondentrega"));
    pie->addWidget(etiqueta(L("Cond. Entrega:")), 3, 0);
    pie->addWidget(LTermentr, 3, 1);
    // The consultation has no button for delivery terms, so BTermentr must not be used without
    // checking consulta_.
    if (!consulta_) {
        BTermentr = boton_al_lado("BTermentr", abre("Tftermentrega"));
        pie->addWidget(BTermentr, 3, 2);
    }
    pie->addWidget(DBCondentrega, 3, 3);
    DBTermpago = FFactura->text(C("COPR_TERMPAGO"), {}, C("DBTermpago"));
    pie->addWidget(etiqueta(L("Términos pago:")), 4, 0);
    pie->addWidget(DBTermpago, 4, 1, 1, 3);
    Subtotal = caja_lectura("Subtotal");
    Subtotal->setAlignment(Qt::AlignRight);
    cajas_pie("COPR", true);
    // Row counter of the amounts column. The discount is slipped in after the first entry because
    // it needs two boxes, percentage and amount: goods take row 0, discount 1, additional value 2,
    // VAT 3, extra 4 and total 5.
    int f = 0;
    for (auto [texto, w] : std::initializer_list<std::pair<const char*, QWidget*>>{
             {"Suma Mercancía:", Subtotal}, {"Valor Adicional:", DBAdicional}, {"I. V. A.", DBIva},
             {"Valor Extra:", DBExtra}, {"T O T A L :", DBTotal}}) {
        pie->addWidget(etiqueta(QString::fromUtf8(texto)), f, 5);
        pie->addWidget(w, f, 6, 1, 2);
        if (f == 0) {
            ++f;
            pie->addWidget(etiqueta(L("Descuento:")), f, 5);
            pie->addWidget(DBDtoporc, f, 6);
            pie->addWidget(DBDtomonto, f, 7);
        }
        ++f;
    }
    pie->setColumnStretch(1, 1);
    pie->setColumnStretch(3, 1);
    cuerpo()->addLayout(pie);

    // ---- buttons and keys
    SpeedButton7 = boton(L("F2: Grabar"), C("SpeedButton7"), [this] {
        // The value still being typed in the focused control has to reach its dataset before
        // saving, or the document would be stored without it. If that value is refused, nothing is
        // saved.
        if (kit::commitTyping(this)) grabar();
    });
    tecla(Qt::Key_F6, [this] { busque_proveedor(); });
    teclas_linea(C("COPR_FECHA"), C("COPR_IMPTOS"));
    doble_clic_proveedor(Nit);
    doble_clic_lineas(C("COPR_FECHA"), 1, 2);
}

void TCotizacionCompra::lea_configuracion() {
    Config& c = cfg_;
    c.descorta = descripcion_corta();
    c.proyecto = por_proyecto();
    // The setting has three outcomes. "NO" makes new quotations start with COPR_ACTCOSPROV at N;
    // "PREGUNTAR" starts them at S and offers the check box; any other value also starts them at
    // S, without offering it.
    const QString actcos = actualizar_costos();
    c.actcosprov_no = actcos == QLatin1String("NO");
    c.bodega_item = bodega_por_item();
    c.dto_items = si(kCompras, kCotizaciones, "DESCUENTO PIE COTIZACION IGUAL A SUMA DE DESCUENTOS POR ITEM");
    c.k = redondeo_totales();
    // These are read for the capture alone. The consultation does not need the simplified factor,
    // since calcule_item then passes false for the simplified regime.
    if (!consulta_) {
        c.factor_simplificado = factor_simplificado();
        consumo_en_porcentaje = consumo_porcentaje();
        c.fecha_fija = fecha_inhabilitada();
    }

    muestre_ajustes({Desc, Descorta, c.descorta, {LProyecto, DBNegocio, SpeedButton15}, c.proyecto, CBActcosprov,
                     actcos == QLatin1String("PREGUNTAR"), LBodega, c.bodega_item, Fecha, c.fecha_fija, DBDtoporc,
                     DBDtomonto, c.dto_items});
}

// ==================================================================== rules, wired

void TCotizacionCompra::asigne_reglas() {
    reglas_cabecera<TCotizacionCompra>(nullptr, C("COPR_FECHA"), &TCotizacionCompra::proveedor_cambiado);
    // The warehouse setting is passed as a function, so it is looked up when the rule runs and
    // follows later calls to lea_configuracion.
    reglas_montos([this] { return cfg_.bodega_item; }, [this] { calcule_totales(); });

    reglas_linea({C("CPRD_CODBAR"), C("CPRD_UNIDAD"), C("CPRD_CANT"), C("CPRD_PRUNIT"), C("CPRD_DTOPORC")},
                 [this] { calcule_totales(); });
}

void TCotizacionCompra::articulo_cambiado(ds::Field& f) {
    if (!f.asString().isEmpty()) muestre_descorta(f.asString());
}

void TCotizacionCompra::nueva_linea(ds::ClientDataset& d) {
    // item_ holds the last number given. A new quotation starts it at 0, so its first line is 1;
    // the consultation starts it at the stored maximum, so with 7 as the highest item the next
    // line is 8.
    valores_linea(d, "CPRD", ++item_,
                  {"CANT", "PRUNIT", "IVAPORC", "CONSUMO", "FACTURADO", "REMISIONADO", "ORDENADO", "DTOPORC"});
    muestre_descorta({});
}

// ==================================================================== header rules

void TCotizacionCompra::proveedor_cambiado(ds::Field& f) {
    const QString nit = f.asString();
    // The order of the tests matters. An empty value stops first, then text that
    // busqueda_proveedor takes as a search, then a supplier whose name is not accepted; only after
    // all three are the regime and the commitments read.
    if (nit.isEmpty() || busqueda_proveedor(nit, false) || !nombre_proveedor(f, Edit1, Nit)) return;
    lea_regimen(nit);
    compromisos_proveedor(nit, *CBorrar);
}

void TCotizacionCompra::lea_regimen(const QString& nit) {
    // Only an exact "S" turns the simplified regime on. This sets the flag and recomputes nothing;
    // calcule_item takes it up the next time it runs for a line.
    simplificado_ =
        fdm->Velmora
            .scalar(L("select p.prov_simplificado from terceros t, proveedores p where t.terc_nit = p.terc_nit "
                      "and t.terc_nit = ?"),
                    {nit})
            .toString() == QLatin1String("S");
}

// ==================================================================== line rules

void TCotizacionCompra::codigo_cambiado(ds::Field& f) {
    if (consulta_ && f.asString().startsWith(u'?')) {
        busque_articulo();   // on the line's article, whatever follows the "?"
        return;
    }
    if (!articulo_digitado(f, {C("CPRD_DESC"), C("CPRD_UNIDAD"), C("CPRD_CANT"), C("CPRD_TOTAL"), C("CPRD_CODPROV")},
                           Desc))
        return;
    // The two windows compute taxes at different moments: the consultation here, as soon as the
    // article is accepted, and the capture in cantidad_cambiada. Moving either call changes which
    // edits overwrite the line's tax values.
    if (consulta_) impuestos_y_consumo();
}

void TCotizacionCompra::muestre_descorta(const QString& articulo) {
    // An empty article clears the box without a lookup, which is how a new line or a new quotation
    // removes the previous text. With the setting off nothing is done.
    if (cfg_.descorta) muestre(Descorta, articulo.isEmpty() ? QString() : fdmArt->descorta_articulo(articulo));
}

void TCotizacionCompra::unidad_cambiada(ds::Field& f) {
    // The consultation keeps the supplier's cost as it is, taxes included or not.
    unidad_remision(f, C("COPR_FECHA"), !consulta_, false);
}

void TCotizacionCompra::cantidad_cambiada(ds::Field&) {
    // In the capture the taxes are refreshed before calcule_item, so that the line is worked out
    // on the new values. The consultation keeps the line's taxes when only the quantity changes.
    if (!consulta_) impuestos_y_consumo();
    calcule_item();
}

void TCotizacionCompra::antes_de_grabar_linea(ds::ClientDataset& d) {
    if (linea_completa(d, C("CPRD_CANT"), consulta_)) ceros_linea(d, {"CPRD_DTOPORC", "CPRD_DTOMONTO"});
}

void TCotizacionCompra::revalide_linea() {
    // asentada_ tells whether the document on screen has settled. It is false while a quotation is
    // being started and again once it is saved, which keeps this check from touching lines during
    // those changes. A line in edit is left alone too, as its own rules are still at work.
    if (!asentada_ || CDetalle->isEditing() || CDetalle->isEmpty() || DBGridEh1->isReadOnly()) return;
    // A saved quotation still in the capture's datasets is never edited again. Only its
    // own rows are looked at: the quotations saved before it stay in the header dataset.
    if (!consulta_ && CFactura->field(C("COPR_ID")).asInt() != 0 && !CFactura->isEditing() &&
        CFactura->rowStatus() == ds::RowStatus::Unchanged && !CDetalle->hasChanges())
        return;
    revalide_articulo(C("CPRD_CODBAR"), C("CPRD_DESC"), C("CPRD_UNIDAD"), Desc);
}

bool TCotizacionCompra::cierre_linea() {
    asiente_o_descarte_linea();
    // A line still in edit after the attempt was refused by its checks. Both windows rely on this
    // result to stop the save: the capture in prepare_grabacion, the consultation through valide.
    return !CDetalle->isEditing();
}

void TCotizacionCompra::cierre() {
    // An error while closing the lookups is reported and goes no further, so it cannot interrupt
    // the closing of the window.
    try {
        for (ds::ClientDataset* d : {CPrefijo, CBodega, CTermentr}) d->close();
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);
    }
}

// ==================================================================== amounts

void TCotizacionCompra::calcule_item() {
    // The simplified regime applies only in the capture; the consultation always passes false,
    // whatever the supplier's regime.
    calcule_item_remision(!consulta_ && simplificado_, cfg_.factor_simplificado);
}

void TCotizacionCompra::calcule_totales() {
    // Writing the footer fields fires the rules that call this method again. calculando_ makes
    // those inner calls do nothing; without it the calculation would re-enter itself.
    una_vez(calculando_, [this] {
        if (CFactura->isEmpty()) return;
        // calcule_pie writes the footer and returns the goods subtotal, which is no dataset field,
        // so it is kept in subtotal_ and shown by hand.
        subtotal_ = calcule_pie(&montos_compra::calcule_totales_cotizacion, cfg_.k, cfg_.dto_items);
        muestre(Subtotal, cifra(subtotal_));
    });
}

// ==================================================================== the capture

Tfcoticomp::Tfcoticomp(QWidget* parent)
    : TCotizacionCompra(parent, QStringLiteral("Fcoticomp"), L("Cotización compra"), false) {
    // Set before abra_compra, which comes last in this constructor, so that the handler is in
    // place when the first new record is made.
    CFactura->onNewRecord = [this](ds::ClientDataset& d) { nueva_cotizacion(d); };
    // The taxes-included default is remembered first: a series change converts no costs.
    reglas_serie_numero(C("COPR_IMPTOS"), &imptos_previo_, numero, C("cotcompra"), C("Tfdmfact.id_cotizacion"),
                        C("Tfconscoticomp"));
    SpeedButton8 = boton(L("ESC:Cancelar"), C("SpeedButton8"), [this] { cancele_o_oculte_panel(); });
    bindKey(Qt::Key_F2, [this] { acciones([this] { grabe_o_oculte_panel(); }); });
    bindKey(Qt::Key_Escape, [this] { acciones([this] { cancele_o_oculte_panel(); }); });
    abra_compra({CTermentr}, {kRecuperar, C("COTIZACION_PROVEEDOR"), C("COTIZACIONES_PROVEEDOR_DET"), C("CPRD_ITEM"),
                              Edit1, LoPre, LoBod, {}, [this] {
                                  // Restores what lives outside the datasets and so does not come
                                  // with a loaded document: the previous taxes-included value, the
                                  // supplier's regime and the subtotal. The regime is read before
                                  // the totals are computed.
                                  imptos_previo_ = CFactura->field(C("COPR_IMPTOS")).asString();
                                  lea_regimen(CFactura->field(C("TERC_NIT")).asString());
                                  calcule_totales();
                              }});
}

void Tfcoticomp::nueva_cotizacion(ds::ClientDataset& d) {
    // Members outside the dataset are not cleared by a new record, so they are reset here.
    // Otherwise line numbers would run on from the last quotation and its supplier's regime would
    // apply to this one.
    asentada_ = false;
    item_ = 0;
    simplificado_ = false;
    muestre(Edit1, {});
    muestre_descorta({});
    {
        // The footer's defaults would each run the totals' rule: held while they are written.
        QScopedValueRollback<bool> una_vez(calculando_, true);
        serie_y_bodega(d, nullptr, nullptr);
        d.field(C("COPR_FECHA")) = hoy();
        d.field(C("COPR_VALIDEZ")) = 15;
        for (const char* c : {"COPR_ANULADO", "COPR_TRANSMIT", "NUMOK"}) d.field(C(c)) = C("N");
        for (const char* c : {"COPR_DTOPORC", "COPR_DTOMONTO", "COPR_ADICIONAL", "COPR_EXTRA"}) d.field(C(c)) = 0;
        d.field(C("COPR_ACTCOSPROV")) = cfg_.actcosprov_no ? C("N") : C("S");
        d.field(C("COPR_USUARIO")) = fdm->usuario;
        // Without lines and with a zero discount, addition and extra the footer's rule
        // gives a zero VAT and total: written as such.
        for (const char* c : {"COPR_IVAMONTO", "COPR_TOTAL"}) d.field(C(c)) = 0;
    }
    // The totals rule was held above, so nothing has refreshed the subtotal yet; it and the grid's
    // footers would still show the previous quotation.
    subtotal_ = Decimal();
    muestre(Subtotal, cifra(subtotal_));
    DBGridEh1->clearFooters();
}

bool Tfcoticomp::prepare_grabacion() {
    if (!cierre_linea()) return false;   // a line its checks refused keeps its edit
    // Tested after cierre_linea, because closing the line may discard the only one there was.
    if (CDetalle->isEmpty()) {
        kit::dialogs::information(kSinLineas, this);
        return false;
    }
    return true;
}

// After the write: the print window (modal) on the stored id, then the frame's `nuevo`
// (the stored number shown, a new quotation), which keeps the series last used.
void Tfcoticomp::tras_grabar(const std::function<void()>& nuevo) {
    // The id and the series are taken before nuevo(), which moves the header dataset to a new
    // record.
    const int id = int(CFactura->field(C("COPR_ID")).asInt());
    const QString prefijo = CFactura->field(C("PREF_PRE")).asString();
    // Keeps revalide_linea from acting on the saved lines while the print window takes the focus.
    asentada_ = false;
    acciones([&] {
        fdmcmp->id_cotizacion_impr = QString::number(id);
        ventanas::abra_modal(C("Tfimprcotizaci"), this);
    });
    nuevo();
    // Must follow nuevo(), since the new record is given its own default series, which this
    // replaces with the last one used.
    vuelva_a_serie(prefijo);
    numero->setFocus();
}


// ==================================================================== the consultation

Tfconscoticomp::Tfconscoticomp(QWidget* parent)
    : TCotizacionCompra(parent, QStringLiteral("Fconscoticomp"), L("Consulta de cotización compra"), true) {
    pregunta_captura = false;   // Esc closes at once, dropping what was not saved
    editar_tras_fallo = true;
    // Saving here goes through these two hooks: valide refuses while a line stays in edit, and
    // after the write the quotation is printed, which also closes the window.
    valide = [this] { return cierre_linea(); };
    despues_de_grabar = [this] {
        asentada_ = false;
        imprima();
    };
    anulado = new QGroupBox(this);
    anulado->setObjectName(C("anulado"));
    anulado->setStyleSheet(C("QGroupBox#anulado { background: %1; } QLabel { color: white; font-weight: bold; }")
                               .arg(QLatin1String(consulta::kRojoAnulado)));
    auto* a = new QHBoxLayout(anulado);
    a->addWidget(new QLabel(L("ANULADO"), anulado));
    Label40 = new QLabel(anulado);
    Label40->setObjectName(C("Label40"));
    Label40->setWordWrap(true);
    a->addWidget(Label40, 1);
    anulado->hide();
    // The annulment banner goes above the header and stays hidden until the loaded quotation
    // proves to be annulled.
    cuerpo()->insertWidget(0, anulado);
    SpeedButton5 = boton(L("F2: Imprimir"), C("SpeedButton5"), [this] { acciones([this] { imprima(); }); });
    SBNotasdoc = boton(L("F12:Notas"), C("SBNotasdoc"), [this] { acciones([this] { notas(); }); });
    SpeedButton8 = boton(L("ESC:Cancelar"), C("SpeedButton8"), [this] { closeWindow(); });
    // The F2 key does not follow either button directly: grabe_o_imprima decides between saving
    // and printing by modificable_, the same flag that chooses which of the two F2 buttons is
    // visible.
    bindKey(Qt::Key_F2, [this] { acciones([this] { grabe_o_imprima(); }); });
    bindKey(Qt::Key_F12, [this] { acciones([this] { notas(); }); });
    bindKey(Qt::Key_Escape, [this] {
        // The key closes the line panel first and the window only on a second press, whereas the
        // ESC button closes the window at once.
        if (panel_visible()) oculte_panel();
        else closeWindow();
    });
    // The tax columns are entered on "I.V.A.".
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
        constexpr int kIva = 7, kConsumo = 8;   // grid columns, as added
        // Landing on column 8 moves to column 7 of the same row. The move is queued because the
        // selection model is still handling the current change, and with the grid as context the
        // call is dropped if the grid is destroyed first.
        if (i.isValid() && i.column() == kConsumo)
            QMetaObject::invokeMethod(
                DBGridEh1, [g = DBGridEh1, i] { g->setCurrentIndex(i.siblingAtColumn(kIva)); }, Qt::QueuedConnection);
    });
    // The cast is unchecked, so each widget added to this list must really be a QLineEdit.
    for (QWidget* w : std::initializer_list<QWidget*>{numero, EPrefijo, Nit, Fecha, DBCondentrega, DBTermpago})
        static_cast<QLineEdit*>(w)->setReadOnly(true);
    CBImptos->setEnabled(false);
    LTermentr->setEnabled(false);
    SBterc->hide();
    abra({}, {CTermentr}, [this] {
        // Access is checked before any data is read. The user has already seen the message when
        // Abort is thrown, so the exception only ends the opening.
        if (!fdm->valide_acceso(kCompras, 51)) {
            kit::dialogs::information(Tfprincipal::kRechazo1, this);
            throw ds::Abort();
        }
        abra_bodegas(false);
        lea_configuracion();
        modificable_ = si(kCompras, kCotizaciones, L("PERMITIR MODIFICAR COTIZACIONES PREVIAMENTE REGISTRADAS"));
        SpeedButton7->setVisible(modificable_);
        SpeedButton5->setVisible(!modificable_);
        DBGridEh1->setReadOnly(!modificable_);
        DBNavigator1->setVisible(modificable_);
        FDetalle->setReadOnly(!modificable_);
        bool ok = false;
        const int id = fdmfact->id_cotizacion.trimmed().toInt(&ok);
        // Text that is not a number, an empty id included, becomes -1, and the empty result is
        // then reported below as not found.
        CFactura->setParam(C("ID"), QString::number(ok ? id : -1));
        CFactura->open();
        if (CFactura->isEmpty()) {
            kit::dialogs::information(kNoEncontrada, this);
            throw ds::Abort();
        }
        DBGridEh1->setExportFileName(C("cotcompra") + CFactura->field(C("PREF_PRE")).asString() +
                                     CFactura->field(C("COPR_NUMERO")).asString());
        ponga_en_edicion();
        if (CFactura->field(C("COPR_ANULADO")).asString() == QLatin1String("S")) {
            Label40->setText(fdm->razon_anulacion(kTipo, id));
            anulado->show();
        }
    });
    // The id is a one-time request: clearing it keeps a later consultation from opening this
    // quotation again.
    fdmfact->id_cotizacion.clear();
}

void Tfconscoticomp::ponga_en_edicion() {
    // The header must be in edit before the user is assigned. That user is now the one consulting,
    // and reaches the database only if the quotation is saved.
    edite_cabecera();
    CFactura->field(C("COPR_USUARIO")) = fdm->usuario;
    imptos_previo_ = CFactura->field(C("COPR_IMPTOS")).asString();
    Edit1->setText(fdmter->nombre_proveedor(CFactura->field(C("TERC_NIT")).asString()));
    CBodega->locate(C("BODE_COD"), CFactura->field(C("BODE_COD")).value());
    // The highest item is asked of the database, so new lines continue the stored numbering.
    item_ = int(fdm->Velmora
                    .scalar(L("select max(cprd_item) from cotizaciones_proveedor_det where copr_id = ?"),
                            {CFactura->field(C("COPR_ID")).value()})
                    .toInt());
    auto suma = [this](const char* nombre) {
        const fb::Value v = CDetalle->aggregate(C(nombre));
        return v.isNull() ? Decimal() : v.toDecimal();
    };
    // Line totals include VAT, so it is taken off: totals of 1190 with 190 of VAT give 1000.
    // calcule_totales is not called here, which leaves the stored footer amounts as they were
    // saved.
    subtotal_ = suma("SumTotal") - suma("SumIva");
    Subtotal->setText(cifra(subtotal_));
    // Set last, so that revalide_linea stays idle until the header, numbering and subtotal are
    // ready.
    asentada_ = true;
}

void Tfconscoticomp::imprima() {
    fdmcmp->id_cotizacion_impr = CFactura->field(C("COPR_ID")).asString();
    ventanas::abra_modal(C("Tfimprcotizaci"), this);
    closeWindow();
}

void Tfconscoticomp::notas() {
    // The notes window receives no arguments; the document's id and type travel in fdm and must be
    // set before it opens. Unlike printing, this leaves the consultation open.
    fdm->id_documento = CFactura->field(C("COPR_ID")).asString();
    fdm->tipo_documento = QString::number(kTipo);
    ventanas::abra(C("Tfnotasdoc"));
}

void Tfconscoticomp::grabe_o_imprima() {
    // An open line panel takes the key first and is just hidden. After that a quotation that
    // cannot be modified is printed, and one that can is saved, with printing following through
    // despues_de_grabar.
    if (panel_visible()) {
        oculte_panel();
        return;
    }
    if (!modificable_) {
        imprima();
        return;
    }
    if (kit::commitTyping(this)) grabar();
}
