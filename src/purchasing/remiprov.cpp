/*
 * Captures supplier deliveries: a header, its lines and the footer totals, on top of a shared
 * purchase frame. Field changes drive the work: code, unit, quantity and warehouse rules fill and
 * price the line, and calcule_totales then reworks the footer. Lines may also come from a
 * quotation, order or invoice through a consolidation run, whose id sits in REPR_CONSOLIDA and is
 * mirrored in consolidacion_. The flags cargando_ and calculando_ keep those rules from answering
 * writes the code itself makes. Saving goes through prepare_grabacion and then tras_grabar, which
 * leaves a new delivery ready.
 */
#include "purchasing/remiprov.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "masterdata/replicacion.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/leave.h"
#include "purchasing/copia_existencias.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/montos_compra.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <utility>

VELMORA_REGISTRE_VENTANA(Tfremiprov)

namespace {

// The type number that opens the document, marks its consolidation runs and goes to posting; the
// three uses must agree or a run could not be found again by type.
constexpr int kTipo = 22;

// Reads one byte as one character, so it suits plain ASCII field and object names. Texts with
// accents go through L instead.
QString C(const char* s) { return QString::fromLatin1(s); }

} // namespace

// ==================================================================== construction

Tfremiprov::Tfremiprov(QWidget* parent) : TMarcoCompra(parent, QStringLiteral("Fremiprov"), L("Remisión de proveedor")) {
    documento({kTipo, C("REPR_ID"), C("REPR_FECHA"), C("REPR_NUMERO"), C("CAMBIE_ID_REMIPROV"), C("RPVD_CODBAR"),
               C("REPR_NEGOCIO")});
    // Filled by position, line columns first and header columns after, so an entry moved out of
    // place would feed one amount into another's role.
    columnas = {C("RPVD_PRUNIT"),  C("RPVD_DTOPORC"),  C("RPVD_DTOMONTO"),  C("RPVD_IVAPORC"), C("RPVD_IVAMONTO"),
                C("RPVD_CONSUMO"), C("RPVD_FACTOR"),   C("RPVD_CANT"),      C("RPVD_TOTAL"),   C("REPR_DTOPORC"),
                C("REPR_DTOMONTO"), C("REPR_ADICIONAL"), C("REPR_IVAMONTO"), C("REPR_EXTRA"),  C("REPR_TOTAL"),
                C("REPR_IMPTOS")};
    construya();
    // ENombre and the two lookups are handed over as pointers, so the widgets must already be
    // built when this call is made.
    abra_compra({}, {kRecuperar, C("REMISION_PROVEEDOR"), C("REMISION_PROVEEDOR_DET"), C("RPVD_ITEM"), ENombre,
                     DBLookupPrefijo, DBLookupBodega, {},
                     [this] {
                         // Keeps the taxes-included flag the document opened with;
                         // reglas_serie_numero receives the address of this same variable, so it
                         // must match the header before the user changes anything.
                         imptos_previo_ = CFactura->field(C("REPR_IMPTOS")).asString();
                         calcule_totales();
                     },
                     // Last of the start-up: the consumption tax as a percentage of the line.
                     [this] { consumo_en_porcentaje = consumo_porcentaje(); }});
}

Tfremiprov::~Tfremiprov() = default;

void Tfremiprov::defina_datos() {
    // The datasets take their SQL from the queries in fdmcmp, so a column added there has to be
    // declared in the lists below as well.
    datos_documento(fdmcmp->TRemiprov->commandText(), fdmcmp->TRemiprovdetalle->commandText());
    using T = ds::FieldType;
    // The order and quotation references are declared with 10 characters and the invoice one with
    // 30. consolide cuts its list of documents to these same widths, so change them together.
    defina_cabecera(CFactura, "REPR",
                    {"ID", "TERC_NIT", "TIDO_COD", "PREF_PRE", "BODE_COD", "NUMERO", "FECHA", "CONC", "OBS", "NUMPROV",
                     "DTOPORC", "DTOMONTO", "ADICIONAL", "IVAMONTO", "EXTRA", "TOTAL", {"REPR_ORDEN", T::Text, 10},
                     {"REPR_COTIZACI", T::Text, 10}, {"REPR_FACTURA", T::Text, 30}, "IMPTOS", "SIMPLIFICADO", "ANULADO",
                     "TRANSMIT", "NROCOPIA", "CONSOLIDA", "NUMOK", "USUARIO", "ACTCOSPROV", "APROBADO", "NEGOCIO"});
    defina_lineas(CDetalle, "RPVD",
                  {"ID", "REPR_ID", "ITEM", "ARTI_COD", "BODE_COD", "CANT", "UNIDAD", "LOTE", "PRUNIT", "DTOPORC",
                   "DTOMONTO", "FACTOR", "DESC", "OBS", "IVAPORC", "IVAMONTO", "CONSUMO", "CODBAR", "FACTURADO",
                   "ANULADO", "TRANSMIT", "TOTAL", "CODPROV", "LOTE_VENCE", "STAND", "TIPOORI", "IDORI", "LINORI"});
    // Held in memory and not part of the stored line; articulo_cambiado works it out from the
    // delivery date and the article's useful life.
    CDetalle->addInMemoryField(C("FecMin"), T::Date);
    formatos_lineas("RPVD");
    formatos_cabecera("REPR");
    sumas_lineas_documento("RPVD");
    CArticfact = datos(C("CArticfact"), {});
    // A scratch dataset reused for unrelated queries: copy what is needed from it before calling
    // anything that might open it again.
    CBorrar = datos(C("CBorrar"), {});
}

void Tfremiprov::disene() {
    formularios();
    auto* cab = new QGridLayout;

    // ---- header
    cabecera(cab, FFactura, L("Remisión:"), C("REPR_FECHA"), "BBuscremision", C("Tfbuscremision"),
             [this](QLineEdit* nit) { return boton_proveedor(nit); },
             {&DBLookupPrefijo, &DBNumero, &BBuscremision, &DBNit, &ENombre, &BBuscprove, &DBLookupBodega, &BBodega, &DBFecha});
    DBNumprov = FFactura->text(C("REPR_NUMPROV"), {}, C("DBNumprov"));
    cab->addWidget(etiqueta(L("Nro. proveedor:")), 1, 7);
    cab->addWidget(DBNumprov, 1, 8);
    // Source-document references: typed (exit rule) or picked.
    DBCotizaci = FFactura->text(C("REPR_COTIZACI"), {}, C("DBCotizaci"));
    DBOrden = FFactura->text(C("REPR_ORDEN"), {}, C("DBOrden"));
    DBFacturaRef = FFactura->text(C("REPR_FACTURA"), {}, C("DBFactura"));
    cab->addWidget(etiqueta(L("Cotización:")), 2, 0);
    cab->addWidget(DBCotizaci, 2, 1, 1, 2);
    cab->addWidget(boton_al_lado("BCotizacion", [this] { consolide(25); }), 2, 3);
    cab->addWidget(etiqueta(L("Orden:")), 2, 4);
    cab->addWidget(DBOrden, 2, 5);
    cab->addWidget(boton_al_lado("BOrden", [this] { consolide(23); }), 2, 6);
    cab->addWidget(etiqueta(L("Factura:")), 2, 7);
    cab->addWidget(DBFacturaRef, 2, 8);
    cab->addWidget(boton_al_lado("BFactura", [this] { consolide(21); }), 2, 9);
    // The boxes stand for types 25, 23 and 21, the same numbers campo_referencia and ultima
    // translate. Writing tipo = tipo makes an ordinary copy of the structured binding, which could
    // not be captured directly before C++20.
    for (auto [caja, tipo] : {std::pair{DBCotizaci, 25}, std::pair{DBOrden, 23}, std::pair{DBFacturaRef, 21}})
        kit::onEditingFinished(caja, this, [this, tipo = tipo] {
            acciones([this, tipo] { salga_referencia(tipo); });
        });
    CBImptos = FFactura->check(C("REPR_IMPTOS"), L("Imptos incluídos"), C("S"), C("N"), C("CBImptos"), kit::Form::Detached);
    CBSimplificado = FFactura->check(C("REPR_SIMPLIFICADO"), L("Simplificado"), C("S"), C("N"), C("CBSimplificado"), kit::Form::Detached);
    CBActcosprov = FFactura->check(C("REPR_ACTCOSPROV"), L("Actualizar costos por proveedor"), C("S"), C("N"),
                                   C("CBActcosprov"), kit::Form::Detached);
    LProyecto = etiqueta(L("Proyecto:"));
    DBNegocio = FFactura->text(C("REPR_NEGOCIO"), {}, C("DBNegocio"));
    BNegocio = boton_al_lado("BNegocio", abre("Tfbuscnegocios"));
    cab->addWidget(CBImptos, 3, 0, 1, 2);
    cab->addWidget(CBSimplificado, 3, 2, 1, 2);
    cab->addWidget(CBActcosprov, 3, 4, 1, 2);
    cab->addWidget(LProyecto, 3, 7);
    cab->addWidget(DBNegocio, 3, 8);
    cab->addWidget(BNegocio, 3, 9);
    observaciones_documento(cab, 4, 9, "REPR");
    for (QLineEdit* e : {DBNumero, DBNit, DBFecha, DBNumprov}) e->setMinimumWidth(80);
    ponga_cabecera(cab, {1, 5, 8});

    // ---- totals
    auto* tot = new QGridLayout;
    ESubtotal = caja_lectura("ESubtotal");
    ESubtotal->setAlignment(Qt::AlignRight);
    cajas_pie("REPR", true);
    pares_descuento(tot, ESubtotal);
    par(tot, 0, 6, L("Valor Adicional:"), DBAdicional);
    par(tot, 1, 0, L("I. V. A."), DBIva);
    par(tot, 1, 2, L("Valor Extra:"), DBExtra);
    par(tot, 1, 6, L("T O T A L :"), DBTotal);
    cuerpo()->addLayout(tot);

    // ---- lines
    DBGridEh1 = rejilla_de_lineas();
    columnas_articulo(C("RPVD_CODBAR"), C("RPVD_CANT"), C("RPVD_UNIDAD"));
    columnas_vencimiento(C("RPVD_LOTE"));
    DBGridEh1->addColumn(C("RPVD_PRUNIT"), L("Costo Unit."), 80);
    DBGridEh1->addColumn(C("RPVD_DTOPORC"), L("Dto%"), 45);
    columnas_sumas(C("RPVD_IVAMONTO"), C("RPVD_CONSUMO"), C("RPVD_TOTAL"), C("#,##0.00"));
    menu_rejilla(DBGridEh1);
    DBNavigator1 = rejilla_y_navegador(DBGridEh1);
    descripcion_linea(C("RPVD_DESC"));

    // ---- the line panel
    QGridLayout* pd = panel_detalle("PDetalle", PDetalle);
    bodega_y_lote(FDetalle, pd, DBBodegaLinea, C("RPVD_LOTE"), DBLote, &DBLoteVence);
    campo_panel(pd, 0, 2, L("Cod.Prov:"), FDetalle->text(C("RPVD_CODPROV"), {}, C("DBCodprov")));
    campo_panel(pd, 2, 0, L("Stand:"), FDetalle->text(C("RPVD_STAND"), {}, C("DBStand")));
    observaciones_linea(FDetalle, pd, 3, C("RPVD_OBS"));
    BContinuar = continuar_panel(PDetalle, pd, 4, DBBodegaLinea);
    // replique_precios passes this panel on to show the progress of the price replication.
    Panel1 = replicacion::panel_progreso(this);
    cuerpo()->addWidget(Panel1);

    // ---- buttons and keys (no F4, F7, Shift+F7 or Shift+F8 here)
    botones_captura({{"F12:Ult.Compras", "BUltcompras", &BUltcompras, [this] { ultimas_compras(); }}});
    teclas_compra(C("REPR_FECHA"), C("REPR_IMPTOS"));
    tecla(Qt::Key_F5, [this] { alterne_panel(); });

    doble_clic_lineas(C("REPR_FECHA"), 1, 3);
}

// Gathers the settings into cfg_ first and then fits the widgets to them. The rules consult cfg_
// and not the settings, so a setting added here needs a field there too.
void Tfremiprov::lea_configuracion() {
    Config& c = cfg_;
    c.descorta = descripcion_corta();
    c.proyecto = por_proyecto();
    // Three outcomes: with "NO" new deliveries start with REPR_ACTCOSPROV at N, with "PREGUNTAR"
    // they start at S and true goes in beside the check box, and with other texts they start at S
    // and false goes in.
    const QString actcos = actualizar_costos();
    c.actcosprov_no = actcos == QLatin1String("NO");
    c.bodega_grupo = bodegas_por_grupo();
    c.replicar_existencias = replicar_existencias();
    c.bodega_item = bodega_por_item();
    c.fecha_minima = fecha_minima();
    c.columna_lote = columna_lote();
    // Seeing costs and editing them are separate rights: a user may have the columns visible and
    // still find the price and discount read-only.
    c.ver_costos = fdm->valide_acceso(kCompras, 35);
    c.editar_costos = fdm->valide_acceso(kCompras, 33);
    c.dto_items = si(kCompras, kRemisiones, "DESCUENTO PIE REMISION IGUAL A SUMA DE DESCUENTOS POR ITEM");
    c.k = redondeo_totales();
    c.factor_simplificado = factor_simplificado();
    c.verificar_orden = verificar_codigos_orden(kRemisiones);
    c.fecha_fija = fecha_inhabilitada();
    c.limitar_orden = limitar_a_lo_ordenado();
    c.consumo_en_costo = consumo_en_costo();

    muestre_ajustes({DBDesc, EDescorta, c.descorta, {LProyecto, DBNegocio, BNegocio}, c.proyecto, CBActcosprov,
                     actcos == QLatin1String("PREGUNTAR"), DBBodegaLinea, c.bodega_item, DBFecha, c.fecha_fija, DBDtoporc,
                     DBDtomonto, c.dto_items});
    DBGridEh1->columnByField(C("FecMin"))->setVisible(c.fecha_minima);
    DBGridEh1->columnByField(C("RPVD_LOTE"))->setVisible(c.columna_lote);
    DBGridEh1->columnByField(C("LOTE_VENCE"))->setVisible(c.columna_lote);
    // The line total is in this list because dividing it by the quantity would give the cost back.
    for (const char* col : {"RPVD_PRUNIT", "RPVD_DTOPORC", "RPVD_IVAMONTO", "RPVD_CONSUMO", "RPVD_TOTAL"})
        DBGridEh1->columnByField(C(col))->setVisible(c.ver_costos);
    DBGridEh1->columnByField(C("RPVD_PRUNIT"))->setReadOnly(!c.editar_costos);
    DBGridEh1->columnByField(C("RPVD_DTOPORC"))->setReadOnly(!c.editar_costos);
    // Clears the paste bit and leaves the other menu entries as they were. Under order
    // verification each code has to pass through verifique_orden, which adds the order's lines
    // itself.
    if (c.verificar_orden) DBGridEh1->setPopupEntries(DBGridEh1->popupEntries() & ~kit::PopupPaste);
}

// ==================================================================== rules, wired

void Tfremiprov::asigne_reglas() {
    reglas_cabecera(&Tfremiprov::nueva_remision, C("REPR_FECHA"), &Tfremiprov::proveedor_cambiado);
    reglas_serie_numero(C("REPR_IMPTOS"), &imptos_previo_, DBNumero, C("remiprov"), C("Tfdmfact.id_remision"),
                        C("Tfconsremiprov"));
    regla(CFactura, "REPR_CONSOLIDA", &Tfremiprov::consolidacion_cambiada);
    // The setting is passed as a function, so its value is read when the rule runs and not when it
    // is wired; reading cfg_ later than this call does no harm.
    reglas_montos([this] { return cfg_.bodega_item; }, [this] { calcule_totales(); });

    reglas_linea({C("RPVD_CODBAR"), C("RPVD_UNIDAD"), C("RPVD_CANT"), C("RPVD_PRUNIT"), C("RPVD_DTOPORC")},
                 [this] { calcule_totales(); });
    CDetalle->field(C("RPVD_LOTE")).onChange = [this](ds::Field& f) { lote_cambiado(f); };
    // Verifying codes against an order: no header (so no line, no save) without the order.
    CFactura->beforePost = [this](ds::ClientDataset&) {
        // The source id is text, and "0" stands for no single source document. nueva_remision puts
        // it back to "0", and so does consolide when it takes a run. The Abort after the message
        // is what stops the post.
        if (cfg_.verificar_orden && id_fuente_ == QLatin1String("0")) {
            kit::dialogs::information(kSinOrden, this);
            throw ds::Abort();
        }
    };
}

// ==================================================================== new delivery, new line

void Tfremiprov::nueva_remision(ds::ClientDataset& d) {
    // The memory of the previous delivery goes first. With the last references emptied, leaving an
    // empty reference box compares equal in salga_referencia and brings nothing.
    asentada_ = false;
    id_fuente_ = QStringLiteral("0");
    for (QString* u : {&ultima_cotizacion_, &ultima_orden_, &ultima_factura_}) u->clear();
    item_ = 0;
    muestre(EDescorta, {});
    {
        // The footer's defaults each run the totals' rule: the totals are worked out once, after
        // them.
        QScopedValueRollback<bool> una_vez(calculando_, true);
        serie_y_bodega(d, DBLookupPrefijo, DBLookupBodega);
        d.field(C("REPR_FECHA")) = hoy();
        for (const char* c : {"REPR_ANULADO", "REPR_TRANSMIT", "REPR_SIMPLIFICADO", "NUMOK", "REPR_APROBADO"}) d.field(C(c)) = C("N");
        for (const char* c : {"REPR_DTOPORC", "REPR_DTOMONTO", "REPR_ADICIONAL", "REPR_EXTRA"}) d.field(C(c)) = 0;
        d.field(C("REPR_ACTCOSPROV")) = cfg_.actcosprov_no ? C("N") : C("S");
        d.field(C("REPR_USUARIO")) = fdm->usuario;
    }
    // Has to stay outside the block above: while calculando_ is still true the guard in
    // calcule_totales would skip the work.
    calcule_totales();
    muestre(ENombre, {});
    subtotal_ = Decimal();
    muestre(ESubtotal, cifra(subtotal_));
    DBGridEh1->clearFooters();
}

void Tfremiprov::nueva_linea(ds::ClientDataset& d) {
    // The counter numbers the lines: at 4, the next line gets 5. When verifying against an order
    // with a run in place, the line starts with 0 instead, and verifique_orden writes the order's
    // own item number over it. The counter advances in both cases.
    ++item_;
    const bool de_la_orden = cfg_.verificar_orden && CFactura->field(C("REPR_CONSOLIDA")).asInt() != 0;
    valores_linea(d, "RPVD", de_la_orden ? 0 : item_, {"CANT", "PRUNIT", "IVAPORC", "CONSUMO", "FACTURADO", "DTOPORC"});
    muestre(EDescorta, {});
}

// ==================================================================== header rules

void Tfremiprov::proveedor_cambiado(ds::Field& f) {
    const QString nit = f.asString();
    // An empty supplier asks for nothing, and when busqueda_proveedor answers true the rest of the
    // rule is skipped for this text.
    if (nit.isEmpty() || busqueda_proveedor(nit, false)) return;
    // The run and its lines belong to the previous supplier, so they are let go before the new one
    // is accepted. If that is refused, or the name is not found, the regime and discount below
    // stay untouched.
    const bool sigue = suelte_relacion(C("REPR_CONSOLIDA"), [this] {
        CFactura->field(C("REPR_COTIZACI")).clear();
        CFactura->field(C("REPR_ORDEN")).clear();
        vacie_lineas();
    });
    if (!sigue || !nombre_proveedor(f, ENombre, DBNit)) return;
    CBorrar->openSql(L("select prov_simplificado, prov_dto from proveedores where terc_nit = :NIT"), {{C("NIT"), nit}});
    if (!CBorrar->isEmpty()) {
        // Both values are copied and the dataset closed before the header is written, because each
        // write fires change rules and CBorrar is shared. A supplier without a row in proveedores
        // leaves the header's regime and discount as they were.
        const fb::Value simplificado = CBorrar->field(C("PROV_SIMPLIFICADO")).value();
        const fb::Value dto = CBorrar->field(C("PROV_DTO")).value();
        CBorrar->close();
        CFactura->field(C("REPR_SIMPLIFICADO")) = simplificado;
        CFactura->field(C("REPR_DTOPORC")) = dto;
    }
    CBorrar->close();
    // Runs after the supplier's own regime has been written, since it is given that field to work
    // from.
    regimen_proveedor(C("REPR_SIMPLIFICADO"), C("REPR_IMPTOS"));
    compromisos_proveedor(nit, *CBorrar);
}

// ==================================================================== line rules

void Tfremiprov::codigo_cambiado(ds::Field& f) {
    // The last function answers whether order verification has taken charge of the line; false
    // lets the ordinary handling of a typed code go on.
    articulo_digitado(f, {C("RPVD_DESC"), C("RPVD_UNIDAD"), C("RPVD_CANT"), C("RPVD_TOTAL"), C("RPVD_CODPROV")}, DBDesc,
                      [this](bool lote) { marque_lote(lote); }, [this] {
                          // The cargando_ test prevents a loop: verifique_orden writes codes into
                          // the lines it appends, and each write fires this rule again.
                          if (!cfg_.verificar_orden || !modo_orden_ || id_fuente_ == QLatin1String("0") || cargando_)
                              return false;
                          // Its answer is not needed here. Even when the article is not in the
                          // order the line has been dealt with, its code having been cleared, so
                          // true is returned either way.
                          verifique_orden();
                          return true;
                      });
}

void Tfremiprov::marque_lote(bool lote) {
    lote_ = lote;
    marque_lote_linea(lote, C("RPVD_LOTE"), DBLote, DBLoteVence);
}

void Tfremiprov::articulo_cambiado(ds::Field& f) {
    const QString art = f.asString();
    const QString bodega = CDetalle->field(C("BODE_COD")).asString();
    // Both the article and the warehouse are needed, since the checks below are made for the pair.
    if (art.isEmpty() || bodega.isEmpty()) return;
    EDescorta->setText(fdmArt->descorta_articulo(art));
    // An article refused for this warehouse ends the rule, so no stand or minimum date is written
    // for it.
    if (!articulo_en_bodega(f, bodega, cfg_.bodega_grupo, C("RPVD_CODBAR"))) return;
    stand_linea(art, bodega, C("RPVD_STAND"));
    // The useful life is counted in days from the delivery date: 30 days on a delivery of 1 March
    // gives 31 March in FecMin.
    const int vida = int(fdm->Velmora.scalar(L("select arti_vidautil from articulo where arti_cod = ?"), {art}).toInt());
    CDetalle->field(C("FecMin")) = CFactura->field(C("REPR_FECHA")).asDate().addDays(vida);
}

void Tfremiprov::unidad_cambiada(ds::Field& f) {
    // The last argument is true when the setting puts the consumption tax in the cost and the tax
    // is not a percentage of the line. That second flag is set at the end of the window's
    // start-up.
    unidad_remision(f, C("REPR_FECHA"), true, cfg_.consumo_en_costo && !consumo_en_porcentaje);
}

void Tfremiprov::cantidad_cambiada(ds::Field&) {
    // Taxes and consumption depend on the quantity and enter the line's amounts, so they are
    // brought up to date before the line is calculated.
    impuestos_y_consumo();
    calcule_item();
    // Rows being loaded from a run carry the pending quantities themselves, so comparing them with
    // the order is left to quantities the user changes.
    if (!cargando_) valide_cantorden();
}

void Tfremiprov::bodega_linea_cambiada(ds::Field& f) {
    valide_bodega_linea(f);
    const QString bodega = f.asString();
    const QString art = articulo_linea();
    // A warehouse chosen before the article is validated and nothing more; articulo_cambiado fills
    // in the stand once the article arrives.
    if (art.isEmpty()) return;
    // Lot and stand go with the warehouse as well as the article, so both are looked up again when
    // the warehouse changes.
    lote_uno(art, bodega, C("RPVD_LOTE"));
    stand_linea(art, bodega, C("RPVD_STAND"));
}

void Tfremiprov::antes_de_grabar_linea(ds::ClientDataset& d) {
    // An incomplete line leaves here, before the discounts are filled with zeros and the lot is
    // demanded.
    if (!linea_completa(d, C("RPVD_CANT"), false)) return;
    ceros_linea(d, {"RPVD_DTOPORC", "RPVD_DTOMONTO"});
    exija_lote(d, C("RPVD_LOTE"), true);
}

void Tfremiprov::revalide_linea() {
    if (!linea_a_revalidar()) return;
    revalide_articulo(C("RPVD_CODBAR"), C("RPVD_DESC"), C("RPVD_UNIDAD"), DBDesc);
}

void Tfremiprov::muestre_descorta(const QString& art) {
    EDescorta->setText(fdmArt->descorta_articulo(art));
}

// ==================================================================== amounts

void Tfremiprov::calcule_item() {
    // The regime is read from the header on each call, and any value other than "S" counts as the
    // ordinary one. Lines calculated before the flag changed keep their amounts until they are
    // calculated again, which prepare_grabacion does for the simplified regime.
    calcule_item_remision(CFactura->field(C("REPR_SIMPLIFICADO")).asString() == QLatin1String("S"),
                          cfg_.factor_simplificado);
}

void Tfremiprov::calcule_totales() {
    // The footer amounts have this method as their change rule, so without the guard writing a
    // total would start the calculation again from inside itself.
    una_vez(calculando_, [this] {
        subtotal_ = calcule_pie(&montos_compra::calcule_totales_remision, cfg_.k, cfg_.dto_items);
        muestre(ESubtotal, cifra(subtotal_));
    });
}

// ==================================================================== closing

void Tfremiprov::cierre() {
    // Passes the run this window still owns. After a save consolidacion_ is 0, so closing the
    // window then leaves the stored delivery's run alone.
    cierre_corrida(consolidacion_, {});
    cierre_listas();
}

// ==================================================================== the save

// Steps 1 to 4: the line being edited, the lines, the simplified regime, the accounting
// interface. The frame then gives the id (only while REPR_ID is 0) and applies header and
// lines at once, no error allowed.
bool Tfremiprov::prepare_grabacion() {
    if (!lineas_listas(kSinLineas)) return false;
    if (CFactura->field(C("REPR_SIMPLIFICADO")).asString() == QLatin1String("S")) {
        // Each line loses its tax and is calculated at once, and the totals follow after the loop
        // because they add up the lines. Totals taken earlier would still hold the old tax.
        recorra_lineas([this] {
            CDetalle->field(C("RPVD_IVAMONTO")) = 0;
            calcule_item();
        });
        calcule_totales();
    }
    // Left for last, so the interface is opened when the lines and totals are already final. A
    // false answer here, as from the line check above, tells the frame the delivery is not ready.
    return abra_interfaz();
}

// After the write: prices into the related companies, the copy into the stock company,
// posting and print each run whatever the one before did (a failure is reported and its
// journal row kept, the delivery is stored), and the window always ends on the next
// delivery with the series and warehouse last used.
void Tfremiprov::tras_grabar(const std::function<void()>& nuevo) {
    // Series, warehouse, id and articles are taken now because nuevo() replaces the header and
    // lines they are read from.
    const auto [id, fecha, prefijo, bodega] = documento_guardado();
    const QStringList articulos = articulos_de_lineas();
    asentada_ = false;
    // Must come before nuevo(): a run still held here would count as owned, and the next change of
    // REPR_CONSOLIDA would delete the rows of the stored delivery.
    consolidacion_ = 0;   // the saved delivery keeps its run
    acciones([&] { replique_precios(articulos); });
    acciones([&] { copie_existencias(id, prefijo, bodega); });
    acciones([&] { fdmcmp->contabilice_documento(kTipo, id, interfaz_, fecha, this); });
    acciones([&] {
        // Set before the print window opens, as this is how the window is told which delivery to
        // print.
        fdmcmp->id_remision_impr = QString::number(id);
        ventanas::abra_modal(C("Tfimprremisionc"), this);
    });
    nuevo();   // the stored number shown, a new delivery
    // Follows nuevo(), whose defaults for series and warehouse would otherwise replace the ones
    // last used.
    vuelva_a_serie(prefijo, &bodega);
    DBNumero->setFocus();
}

// The automatic list prices of every delivered article, as the own company holds them
// after the write, into each related company's existing price rows.
void Tfremiprov::replique_precios(const QStringList& articulos) {
    if (!replicacion::inmediata()) return;
    // One key per article in the list, each with the prices read after the write, so the related
    // companies receive what this delivery left behind.
    std::vector<replicacion::Clave> claves;
    for (const QString& a : articulos) claves.push_back({a, replicacion::precios_articulo(a, false)});
    replicacion::Opciones opciones;
    opciones.panel = Panel1;
    opciones.panel_con_codigo = true;
    replicacion::replique(u'P', claves, opciones);
}

// The stored delivery as an entry of the stock company (the setting read at opening),
// never twice.
void Tfremiprov::copie_existencias(int id, const QString& prefijo, const QString& bodega) {
    if (!cfg_.replicar_existencias) return;
    const copia_existencias::Destino d = copia_existencias::destino(bodega, prefijo, false, true);
    // An empty target means there is no stock company to copy to for this warehouse and series.
    if (d.objetivo.isEmpty()) return;
    // The copy is prepared with the target's prefix, which may differ from the series of the
    // delivery itself.
    copia_existencias::copie(d, copia_existencias::copia_remision(id, d.prefijo));
}

// ==================================================================== source documents

namespace {
constexpr int kUnDocumento = 3;   // the picker's result for one chosen document
// Types other than 21 and 23 fall to the quotation. ultima below makes the same choice for the
// remembered texts; a type added to one has to be added to both.
const char* campo_referencia(int tipo) {
    return tipo == 21 ? "REPR_FACTURA" : tipo == 23 ? "REPR_ORDEN" : "REPR_COTIZACI";
}
} // namespace

QString* Tfremiprov::ultima(int tipo) {
    return tipo == 21 ? &ultima_factura_ : tipo == 23 ? &ultima_orden_ : &ultima_cotizacion_;
}

void Tfremiprov::salga_referencia(int tipo) {
    const QString texto = CFactura->field(C(campo_referencia(tipo))).asString();
    // A text beginning with a question mark asks for the picker instead of naming a document.
    if (texto.startsWith(u'?')) {
        consolide(tipo);
        return;
    }
    // Leaving the box with the text unchanged must not bring the document again, since that would
    // replace the lines already captured.
    if (texto == *ultima(tipo)) return;
    if (tipo == 23) {
        // consolide turns this flag off when it takes a run and on when a single order is picked.
        // While it is off, an order reference is left as plain text and no lines are brought.
        if (!traer_orden_) return;
        modo_orden_ = true;
    } else if (tipo == 21) {
        modo_orden_ = false;
    }
    // The reference is read back afterwards and not copied from texto, because setting
    // REPR_CONSOLIDA inside can empty the reference of the run being replaced.
    traiga_documento(tipo, texto);
    *ultima(tipo) = CFactura->field(C(campo_referencia(tipo))).asString();
}

void Tfremiprov::traiga_documento(int tipo, const QString& texto) {
    // The last six characters are the number and what precedes them is the prefix: "AB000123"
    // gives "AB" and "000123". A text of six or fewer, such as "123", has an empty prefix and is
    // taken whole as the number.
    const QString prefijo = texto.left(std::max<qsizetype>(0, texto.size() - 6));
    const QString numero = texto.right(6);
    const std::optional<consolidacion::Fuente> fuente = consolidacion::lea_fuente(tipo, prefijo, numero);
    if (!fuente) return;
    // Anything but an exact "NO" permits reuse, and the search for an earlier use is made only
    // after that answer.
    if (fdm->configuracion(kCompras, kCategoriaDocumentos,
                           L("PERMITIR LLAMAR DOCUMENTOS PREVIAMENTE USADOS EN OTRO TIPO DE DOCUMENTO")) == QLatin1String("NO") &&
        consolidacion::usada(tipo, fuente->id, 2)) {
        kit::dialogs::information(consolidacion::mensaje_usada(tipo), this);
        return;
    }
    edite_cabecera();
    const char* obs = tipo == 21 ? "FACO_OBS" : tipo == 23 ? "ORDC_OBS" : "COPR_OBS";
    CFactura->field(C("REPR_OBS")) = fuente->valor(C(obs));
    // A quotation does not become the source id, so it neither satisfies the header check in
    // asigne_reglas nor starts order verification.
    if (tipo != 25) id_fuente_ = QString::number(fuente->id);
    const char* pregunta = tipo == 25
        ? "Perderá los items actuales y se reemplazarán por los items de la cotización. Continuar?"
        : "Perderá los items actuales y se reemplazarán por los del documento seleccionado. Continuar?";
    if (!reemplace_lineas(L(pregunta), [this] { vacie_lineas(); }, [this] { calcule_totales(); })) return;
    const int corrida = consolidacion::nueva_corrida(kTipo, {{tipo, fuente->id}});
    edite_cabecera();
    // This write fires consolidacion_cambiada, which makes the run the owned one. It has to happen
    // before the return below, because verifique_orden looks for its pending rows in
    // consolidacion_.
    CFactura->field(C("REPR_CONSOLIDA")) = corrida;
    if (tipo == 23 && cfg_.verificar_orden) return;   // the order's lines follow the scanned codes
    const QString bodega = tipo != 25 ? bodega_a_traer() : QString();
    const std::vector<consolidacion::Pendiente> filas = consolidacion::pendientes(corrida, bodega);
    cargue_pendientes(filas, tipo, false);
    if (tipo != 25) {
        // Copied lines keep the item numbers of their source, so the counter moves past the
        // highest: with item_ at 3 and a last item of 7, the next typed line gets 8. The maximum
        // keeps the counter from going back.
        item_ = std::max(item_, consolidacion::ultimo_item(corrida));
        if (filas.empty()) kit::dialogs::information(L("Documento totalmente remisionado."), this);
    }
    calcule_totales();
}

bool Tfremiprov::cargue_pendientes(const std::vector<consolidacion::Pendiente>& filas, int tipo, bool varios) {
    // While this is true, codigo_cambiado does not verify against the order and cantidad_cambiada
    // does not check its limit. The rollback restores the flag on any exit, an exception included.
    QScopedValueRollback<bool> cargando(cargando_, true);
    auto f = [this](const char* c) -> ds::Field& { return CDetalle->field(C(c)); };
    return agregue_lineas(filas, [&](const consolidacion::Pendiente& p) {
        // Item numbers are copied for a single order or invoice. Several documents may repeat the
        // same number, so their lines keep the one nueva_linea gave them.
        if (!varios && tipo != 25) f("RPVD_ITEM") = p.item;
        if (!varios) f("ARTI_COD") = p.articulo;
        escriba_pendiente(p, C("RPVD_CODBAR"), C("RPVD_UNIDAD"));
        if (!varios) {
            // Written after the code, whose change rule also works on the description, so that the
            // document's own text and discount are the ones that stay.
            f("RPVD_DTOPORC") = p.dto;
            f("RPVD_DESC") = p.descripcion;
        }
        // The article is read back from the line, so this test has to follow the writes that put
        // it there.
        if (es_lote(articulo_linea())) {
            f("RPVD_LOTE") = QStringLiteral("0");
            f("LOTE_VENCE") = varios ? fb::Value(p.vence) : fb::Value(QDate::currentDate());
        }
    });
}

// One line per article: the summed quantity in the article's base unit, the net cost per
// base unit.
bool Tfremiprov::cargue_sumados(const std::vector<consolidacion::Pendiente>& filas) {
    QScopedValueRollback<bool> cargando(cargando_, true);
    auto f = [this](const char* c) -> ds::Field& { return CDetalle->field(C(c)); };
    return agregue_lineas(filas, [&](const consolidacion::Pendiente& p) {
        // A row without a barcode enters with its article code, so the code rule still has
        // something to identify.
        f("RPVD_CODBAR") = p.codigo.isEmpty() ? p.articulo : p.codigo;
        // Each of these writes fires its line rule. The cost goes last, so the run's figure stands
        // over anything the unit rule may have set.
        f("RPVD_UNIDAD") = p.unidad;
        f("RPVD_CANT") = p.cantidad;
        f("RPVD_PRUNIT") = p.costo;
        if (es_lote(articulo_linea())) {
            f("RPVD_LOTE") = p.lote;
            f("LOTE_VENCE") = p.vence;
        }
    });
}

void Tfremiprov::consolide(int tipo) {
    // Text still in an editor is committed first, so the picker and the header work on what the
    // user sees; if it is refused, nothing opens.
    if (!kit::commitTyping(this)) return;
    if (tipo == 23) modo_orden_ = true;
    else if (tipo == 21) modo_orden_ = false;
    // The picker learns from this shared value which kind of document to list, so it is set before
    // the call.
    fdm->tipo_documento = QString::number(tipo);
    const int r = documentos_proveedor(C("REPR_FECHA"));
    const QString referencia = C(campo_referencia(tipo));
    if (r == kit::Chosen) {
        // A run may join several documents, so there is no single source id, and "0" keeps
        // codigo_cambiado from verifying codes against one.
        id_fuente_ = QStringLiteral("0");
        const std::optional<int> elegida =
            tome_corrida(C("REPR_CONSOLIDA"), [this] { vacie_lineas(); }, [this] { calcule_totales(); });
        // No value means no run was taken and the delivery stays as it is. A value of 0 is
        // different: it goes on, clears the references and leaves them empty.
        if (!elegida) return;
        const int corrida = *elegida;
        traer_orden_ = false;
        for (const char* c : {"REPR_ORDEN", "REPR_FACTURA", "REPR_COTIZACI"}) CFactura->field(C(c)).clear();
        // The list as far as the box's width holds it: the first document for orders and
        // quotations, up to 30 characters for invoices.
        const QString lista = corrida != 0 ? consolidacion::referencias(corrida) : QString();
        if (!lista.isEmpty()) CFactura->field(referencia) = lista.left(tipo == 21 ? 30 : 10);
        *ultima(tipo) = CFactura->field(referencia).asString();
        // Two loaders are offered: one line per article with summed quantities, or one per pending
        // row. The true marks rows from several documents, so cargue_pendientes keeps its own item
        // numbers.
        cargue_corrida(
            corrida, C("RPVD_CANT"), C("RPVD_UNIDAD"), [this](const auto& filas) { return cargue_sumados(filas); },
            [this, tipo](const auto& filas) { return cargue_pendientes(filas, tipo, true); });
        calcule_totales();
    } else if (r == kUnDocumento) {
        edite_cabecera();
        // Must be set before salga_referencia, which would otherwise turn the picked order away.
        if (tipo == 23) traer_orden_ = true;
        else if (tipo == 21) traer_orden_ = false;
        // The picked document goes into the box and then follows the same path as a typed one. The
        // shared text is emptied so that a later pick does not find it.
        CFactura->field(referencia) = fdm->documentos_elegidos;
        fdm->documentos_elegidos.clear();
        salga_referencia(tipo);
    }
    DBGridEh1->setFocus();
}

// Run ownership: a new run (or none) replaces the owned one, whose rows of both tables go
// and whose order or quotation reference is emptied.
void Tfremiprov::consolidacion_cambiada(ds::Field& f) {
    // The function receives the replaced run, not the new one, so the reference emptied is that of
    // the type the old run was made from.
    cambie_corrida(f, consolidacion_, [this](int anterior) {
        const int tipo = consolidacion::tipo_corrida(anterior, kTipo);
        if (tipo == 23) CFactura->field(C("REPR_ORDEN")).clear();
        else if (tipo == 25) CFactura->field(C("REPR_COTIZACI")).clear();
    });
}

// Order verification: the scanned article must be pending in the order, in the header's
// warehouse; each pending row of it becomes a posted line, and an empty line waits for
// the next scan.
bool Tfremiprov::verifique_orden() {
    const std::vector<consolidacion::Pendiente> filas = consolidacion::pendientes_articulo(
        consolidacion_, articulo_linea(), CFactura->field(C("BODE_COD")).asString());
    if (filas.empty()) {
        kit::dialogs::information(kNoOrdenado, this);
        // The line stays open with its code fields empty, ready for another scan.
        for (const char* c : {"ARTI_COD", "RPVD_CODBAR", "RPVD_DESC"}) CDetalle->field(C(c)).clear();
        return false;
    }
    QScopedValueRollback<bool> cargando(cargando_, true);
    auto f = [this](const char* c) -> ds::Field& { return CDetalle->field(C(c)); };
    // An article pending on two order lines, with 5 and 3 units, gives two delivery lines: the
    // scanned line takes the 5 and an appended one the 3. The first keeps the code as scanned, so
    // it is not written again.
    for (size_t i = 0; i < filas.size(); ++i) {
        const consolidacion::Pendiente& p = filas[i];
        if (i > 0) {
            CDetalle->append();
            f("RPVD_CODBAR") = p.codigo.isEmpty() ? p.articulo : p.codigo;
        }
        f("ARTI_COD") = p.articulo;
        f("BODE_COD") = p.bodega;
        f("RPVD_CANT") = p.cantidad;
        f("RPVD_UNIDAD") = p.unidad;
        f("RPVD_PRUNIT") = p.costo;
        f("RPVD_DTOPORC") = p.dto;
        f("RPVD_DTOMONTO") = 0;
        // Replaces the 0 that nueva_linea gave the line, so each one carries the item number of
        // its order row.
        f("RPVD_ITEM") = p.item;
        fuente_linea(p);
        if (es_lote(p.articulo)) {
            f("RPVD_LOTE") = QStringLiteral("0");
            f("LOTE_VENCE") = QDate::currentDate();
        }
        CDetalle->post();
    }
    // cargando_ is still true here and falls back when the method returns, so the next scanned
    // code is verified again.
    CDetalle->append();
    return true;
}

// With larger quantities than ordered forbidden: the line's base quantity against what
// the order has pending for it (its own order line when it came from one).
void Tfremiprov::valide_cantorden() {
    auto pendiente_de = [this](const QString& codigo) { return pendiente_de_linea(consolidacion_, codigo); };
    // The condition is a function, evaluated when the check runs: the limit applies in order mode
    // with a single source document, and not after an invoice or a run of several documents has
    // been taken.
    valide_ordenado(
        cfg_.limitar_orden, [this] { return modo_orden_ && id_fuente_ != QLatin1String("0"); }, C("RPVD_CODBAR"),
        C("RPVD_UNIDAD"), pendiente_de, {C("RPVD_CODBAR")});
}
