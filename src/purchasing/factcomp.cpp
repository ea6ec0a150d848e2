/*
 * Captures a supplier's purchase invoice, keeps its amounts up to date, saves it and runs the
 * steps that follow the save. Changes drive the code: a field's rule writes other fields, a line
 * change ends in calcule_item, and totals go through calcule_totales, which a flag keeps from
 * nesting. Lines are typed or brought from deliveries, orders or quotations through a
 * consolidation run whose number is kept in FACO_CONSOLIDA. At the save prepare_grabacion checks
 * first, and tras_grabar then posts, prints, writes the cash voucher and starts a new invoice.
 * Several flags tell the rules where the lines came from and whether they are being loaded.
 */
#include "purchasing/factcomp.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "masterdata/replicacion.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/leave.h"
#include "accounting/fdmcja.h"
#include "purchasing/copia_existencias.h"
#include "purchasing/egresocomp.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/montos_compra.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QScopedValueRollback>
#include <map>
#include <utility>

VELMORA_REGISTRE_VENTANA(Tffactcomp)

namespace {

// The SQL in pie_de_remisiones and the voucher's EGDE_TIPODOC write this same 21 as a literal, so
// the three must stay equal.
constexpr int kTipo = 21;
// Must equal Tfdocxproveedor::kUno, whose header is not included here; consolide_factura compares
// the picker's answer with it.
constexpr int Tfdocxproveedor_uno = 3;   // the picker's result for one chosen document

} // namespace

// ==================================================================== construction

Tffactcomp::Tffactcomp(QWidget* parent) : TMarcoCompra(parent, QStringLiteral("Ffactcomp"), L("Factura de compra")) {
    documento({kTipo, QStringLiteral("FACO_ID"), QStringLiteral("FACO_FECHA"), QStringLiteral("FACO_NUMERO"),
               QStringLiteral("CAMBIE_ID_COMPRAS"), QStringLiteral("FCDE_CODBAR"), QStringLiteral("FACO_NEGOCIO")});
    campos_sugerido = CamposSugerido{QStringLiteral("ARTI_COD"), QStringLiteral("FCDE_CODBAR"), QStringLiteral("BODE_COD"),
                                     QStringLiteral("FCDE_CANT"), QStringLiteral("FCDE_UNIDAD")};
    // Must come before abra_compra: ENombre, DBLookupPrefijo and CTermentr are passed to it by
    // value, so the controls and datasets have to exist when the arguments are read.
    construya();
    // A recovered invoice goes on numbering its lines after the highest item it has.
    abra_compra({CTermentr},
                {kRecuperar, QStringLiteral("FACTURAS_COMPRA"), QStringLiteral("FACTURAS_COMPRAS_DETALLE"),
                 QStringLiteral("FCDE_ITEM"), ENombre, DBLookupPrefijo, nullptr,
                 [this] {
                     if (cfg_.moneda) {
                         CMoneda->open();
                         kit::fillList(CBMoneda, *CMoneda, QStringLiteral("TIMO_COD"), QStringLiteral("TIMO_NOMBRE"));
                         // No currency is selected after the list is filled. nueva_factura
                         // compares the default currency's index with the current one to decide
                         // how the rate gets looked up.
                         CBMoneda->setCurrentIndex(-1);
                     }
                     egreso->asigne_reglas();
                     egreso->reinicie();
                 },
                 [this] {
                     // A recovered invoice brings its own value of FACO_IMPTOS. Taking it as the
                     // previous one keeps imptos_cambiado from treating it as a change and
                     // converting costs that are already right.
                     imptos_previo_ = CFactura->field(QStringLiteral("FACO_IMPTOS")).asString();
                     calcule_totales();
                 }});
}

Tffactcomp::~Tffactcomp() = default;

void Tffactcomp::defina_datos() {
    datos_documento(fdmcmp->TFactcomp->commandText(), fdmcmp->TFactcompDetalle->commandText());
    using T = ds::FieldType;
    defina_cabecera(CFactura, "FACO",
                    {"ID", "BODE_COD", "TERC_NIT", "TIDO_COD", "PREF_PRE", "NUMERO", "FECHA",
                     {"FACO_VENCE", T::Date, 0, true}, "NUMPROV", "CONC", "OBS", "ANULADO", "TRANSMIT", "IMPTOS",
                     "DTOPORC", "DTOMONTO", "ADICIONAL", "EXTRA", {"FACO_RTIVAPOR", T::Decimal, 2}, "RTIVAMONTO",
                     {"FACO_RTICAPOR", T::Decimal, 4}, "RTICAMONTO", "RTFTEPORC", "RTFTEMONTO", "IVAMONTO",
                     {"FACO_DTOFPOR", T::Decimal, 2}, "DTOFMONTO", {"FACO_DTOFFECHA", T::Date, 0}, "TOTAL",
                     {"FACO_COTIZACI", T::Text, 30}, {"FACO_ORDEN", T::Text, 30}, {"FACO_REMISION", T::Text, 30},
                     {"FACO_DEVUELTO", T::Decimal, 8}, "NROCOPIA", "SIMPLIFICADO", "CONSOLIDA", "NUMOK", "USUARIO",
                     "TRM", "FOMENTO", "DEGUELLO", "RTCREE", "RTCREEM", "ACTCOSPROV", "APROBADO", "DEC1818",
                     {"FACO_CKFOM", T::Text, 1}, "NEGOCIO", "TERMPAGO", "TEEN_COD", "CONDENTREGA",
                     {"FACO_FECFAC", T::Date, 0}});
    // Quantities and factors with 8 places.
    defina_lineas(CDetalle, "FCDE",
                  {"ID", "FACO_ID", "ITEM", "ARTI_COD", "BODE_COD", {"FCDE_CANT", T::Decimal, 8}, "UNIDAD", "LOTE",
                   "PRUNIT", "DTOPORC", "DTOMONTO", {"FCDE_FACTOR", T::Decimal, 8}, "DESC", "OBS", "IVAPORC",
                   "IVAMONTO", "CONSUMO", "CODBAR", "REMISIONADO", {"FCDE_DEVUELTO", T::Decimal, 8}, "ANULADO",
                   "TRANSMIT"});
    CDetalle->addLookupField(QStringLiteral("NomBodega"), T::Text, CBodega, QStringLiteral("BODE_COD"),
                             QStringLiteral("BODE_COD"), QStringLiteral("BODE_NOM"), 30);
    defina_lineas(CDetalle, "FCDE", {"TOTAL", {"FCDE_REFERENCIA", T::Text, 60}, "CODPROV", "LOTE_VENCE"});
    // rtfte and FecMin live in memory, beside the stored columns. articulo_cambiado fills FecMin
    // from the invoice date and the article's useful life.
    CDetalle->addInMemoryField(QStringLiteral("rtfte"), T::Decimal).setDecimals(4);
    defina_lineas(CDetalle, "FCDE", {"STAND", "TIVA", "FOMP", "FOMM"});
    CDetalle->addInMemoryField(QStringLiteral("FecMin"), T::Date);
    // TIPOORI, IDORI and LINORI tell which line of which source document a line came from.
    // pie_de_remisiones reads them: type 22 with a line other than 0 is one delivery line, and
    // anything else is treated as added up by article.
    defina_lineas(CDetalle, "FCDE", {"PEDIID", "TIPOORI", "IDORI", "LINORI"});
    formatos_lineas("FCDE");
    formatos_cabecera("FACO", {"FACO_RTIVAMONTO", "FACO_RTICAMONTO", "FACO_RTFTEMONTO", "FACO_DTOFMONTO", "FACO_FOMENTO",
                               "FACO_DEGUELLO", "FACO_RTCREEM"});
    sumas_lineas_documento("FCDE", true, true);

    terminos_entrega();
    CMoneda = datos(QStringLiteral("CMoneda"), L("SELECT TIMO_COD, TIMO_NOMBRE FROM TIPOS_MONEDA ORDER BY TIMO_COD"));
    CPreciosart = datos(QStringLiteral("CPreciosart"), fdmArt->TArticuloPrecios->commandText());
    // Only the automatic prices are replicated (filter "PRAR_AUTO = 'S'").
    CPreciosart->onFilterRecord = [](ds::ClientDataset& d) {
        return d.field(QStringLiteral("PRAR_AUTO")).asString() == QLatin1String("S");
    };
    CPreciosart->setFiltered(true);
    CArticfact = datos(QStringLiteral("CArticfact"), {});
    CFomento = datos(QStringLiteral("CFomento"), {});
    CBorrar = datos(QStringLiteral("CBorrar"), {});

    CEgreso = datos(QStringLiteral("CEgreso"), fdmcja->TEgreso->commandText());
    CEgredeta = datos(QStringLiteral("CEgredeta"), fdmcja->TEgresosDetalle->commandText());
    CEgrecaja = datos(QStringLiteral("CEgrecaja"), fdmcja->TEgresosCaja->commandText());
    // Both details hang from the voucher by EGRE_ID, so they can be filled while that id is still
    // 0 and go with the voucher when it gets its real one.
    CEgredeta->setMaster(CEgreso, QStringLiteral("EGRE_ID"));
    CEgrecaja->setMaster(CEgreso, QStringLiteral("EGRE_ID"));
    CEgreso->setCascadeDeletes(true);
    // EgresoCompra looks this aggregate up by name, to propose the amount of a new payment and to
    // check the sum; renaming it here means renaming it there.
    CEgrecaja->addAggregate(QStringLiteral("SumPago"), QStringLiteral("SUM(EGCA_MONTO)"));
    CCaja = datos(QStringLiteral("CCaja"), {});
    CFormapago = datos(QStringLiteral("CFormapago"), L("SELECT FOPA_ID, FOPA_NOM, FOPA_CTACONTA FROM FORMAS_PAGO ORDER BY FOPA_ID"));
    CPrefegre = datos(QStringLiteral("CPrefegre"), {});
    // The voucher object keeps plain pointers to these datasets and does not delete them, so they
    // must outlive its use. Its rules are installed later, by asigne_reglas, when the window
    // opens.
    egreso = std::make_unique<EgresoCompra>(this, EgresoCompra::Datos{CEgreso, CEgredeta, CEgrecaja, CCaja, CFormapago, CPrefegre});
}

void Tffactcomp::disene() {
    formularios();
    auto* cab = new QGridLayout;
    // The grid row for the controls that follow. Each block raises it before placing its own, so a
    // new header row needs its own ++fila, or its controls land on top of the row before.
    int fila = 0;

    // ---- header: series, number, supplier, warehouse, dates, references
    cabecera(cab, FFactura, L("Factura:"), QStringLiteral("FACO_FECHA"), "BBuscfactura",
             QStringLiteral("Tfbuscfactura"), [this](QLineEdit* nit) { return boton_proveedor(nit); },
             {&DBLookupPrefijo, &DBNumero, &BBuscfactura, &DBNit, &ENombre, &BBuscprove, &DBLookupBodega, &BBodega, &DBFecha});
    ++fila;
    DBFecfac = FFactura->date(QStringLiteral("FACO_FECFAC"), {}, QStringLiteral("DBFecfac"));
    cab->addWidget(etiqueta(L("Fecha doc:")), fila, 7);
    cab->addWidget(DBFecfac, fila, 8);
    ++fila;
    EDias = new QLineEdit(this);
    EDias->setObjectName(QStringLiteral("EDias"));
    // The validator limits typing to 0 through 999. Days written by muestre_dias go through
    // setText, which a validator does not check, so a distant due date can still show a larger
    // count.
    EDias->setValidator(new QIntValidator(0, 999, EDias));
    DBVence = FFactura->date(QStringLiteral("FACO_VENCE"), {}, QStringLiteral("DBVence"));
    DBNumprov = FFactura->text(QStringLiteral("FACO_NUMPROV"), {}, QStringLiteral("DBNumprov"));
    cab->addWidget(etiqueta(L("Días vence:")), fila, 0);
    cab->addWidget(EDias, fila, 1);
    cab->addWidget(etiqueta(L("Vence:")), fila, 4);
    cab->addWidget(DBVence, fila, 5);
    cab->addWidget(etiqueta(L("Fact. Prov.:")), fila, 7);
    cab->addWidget(DBNumprov, fila, 8);
    ++fila;
    DBRemision = FFactura->text(QStringLiteral("FACO_REMISION"), {}, QStringLiteral("DBRemision"));
    DBOrden = FFactura->text(QStringLiteral("FACO_ORDEN"), {}, QStringLiteral("DBOrden"));
    DBCotizaci = FFactura->text(QStringLiteral("FACO_COTIZACI"), {}, QStringLiteral("DBCotizaci"));
    // These codes are the document types used throughout: 22 is a supplier delivery, 23 a purchase
    // order and 25 a quotation. Each has its own reference field in the header, given by
    // campo_referencia, and its own last value, given by ultima.
    BRemision = boton_al_lado("BRemision", [this] { abra_fuente("22"); });
    BOrden = boton_al_lado("BOrden", [this] { abra_fuente("23"); });
    BCotizacion = boton_al_lado("BCotizacion", [this] { abra_fuente("25"); });
    cab->addWidget(etiqueta(L("Remisión:")), fila, 0);
    cab->addWidget(DBRemision, fila, 1, 1, 2);
    cab->addWidget(BRemision, fila, 3);
    cab->addWidget(etiqueta(L("Orden:")), fila, 4);
    cab->addWidget(DBOrden, fila, 5);
    cab->addWidget(BOrden, fila, 6);
    cab->addWidget(etiqueta(L("Cotización:")), fila, 7);
    cab->addWidget(DBCotizaci, fila, 8);
    cab->addWidget(BCotizacion, fila, 9);
    ++fila;
    CBImptos = FFactura->check(QStringLiteral("FACO_IMPTOS"), L("Imptos incluídos"), QStringLiteral("S"),
                               QStringLiteral("N"), QStringLiteral("CBImptos"), kit::Form::Detached);
    CBSimplificado = FFactura->check(QStringLiteral("FACO_SIMPLIFICADO"), L("Simplificado"), QStringLiteral("S"),
                                     QStringLiteral("N"), QStringLiteral("CBSimplificado"), kit::Form::Detached);
    CBDec1818 = FFactura->check(QStringLiteral("FACO_DEC1818"), L("Decreto 1818"), QStringLiteral("S"),
                                QStringLiteral("N"), QStringLiteral("CBDec1818"), kit::Form::Detached);
    CBFomento = FFactura->check(QStringLiteral("FACO_CKFOM"), L("Fomento"), QStringLiteral("S"), QStringLiteral("N"),
                                QStringLiteral("CBFomento"), kit::Form::Detached);
    CBActcosprov = FFactura->check(QStringLiteral("FACO_ACTCOSPROV"), L("Actualizar costos por proveedor"),
                                   QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("CBActcosprov"), kit::Form::Detached);
    cab->addWidget(CBImptos, fila, 0, 1, 2);
    cab->addWidget(CBSimplificado, fila, 2, 1, 2);
    cab->addWidget(CBDec1818, fila, 4);
    cab->addWidget(CBFomento, fila, 5);
    cab->addWidget(CBActcosprov, fila, 7, 1, 3);
    ++fila;
    LMoneda = etiqueta(L("Moneda:"));
    CBMoneda = new QComboBox(this);
    CBMoneda->setObjectName(QStringLiteral("CBMoneda"));
    DBTrm = FFactura->number(QStringLiteral("FACO_TRM"), {}, QStringLiteral("DBTrm"));
    LProyecto = etiqueta(L("Proyecto:"));
    DBNegocio = FFactura->text(QStringLiteral("FACO_NEGOCIO"), {}, QStringLiteral("DBNegocio"));
    BNegocio = boton_al_lado("BNegocio", [] { ventanas::abra(QStringLiteral("Tfbuscnegocios")); });
    cab->addWidget(LMoneda, fila, 0);
    cab->addWidget(CBMoneda, fila, 1, 1, 2);
    cab->addWidget(DBTrm, fila, 3);
    cab->addWidget(LProyecto, fila, 4);
    cab->addWidget(DBNegocio, fila, 5);
    cab->addWidget(BNegocio, fila, 6);
    ++fila;
    DBLookupTermentr = FFactura->lookup(QStringLiteral("TEEN_COD"), CTermentr, QStringLiteral("TEEN_ID"),
                                        QStringLiteral("TEEN_NOM"), {}, QStringLiteral("DBLookupTermentr"));
    DBCondentrega = FFactura->text(QStringLiteral("FACO_CONDENTREGA"), {}, QStringLiteral("DBCondentrega"));
    BTermentr = boton_al_lado("BTermentr", [] { ventanas::abra(QStringLiteral("Tftermentrega")); });
    DBTermpago = FFactura->memo(QStringLiteral("FACO_TERMPAGO"), {}, QStringLiteral("DBTermpago"));
    kit::setLines(DBTermpago, 2);
    DBObs = FFactura->memo(QStringLiteral("FACO_OBS"), {}, QStringLiteral("DBObs"));
    kit::setLines(DBObs, 2);
    cab->addWidget(etiqueta(L("Cond. Entrega:")), fila, 0);
    cab->addWidget(DBLookupTermentr, fila, 1, 1, 2);
    cab->addWidget(BTermentr, fila, 3);
    cab->addWidget(DBCondentrega, fila, 4, 1, 2);
    cab->addWidget(etiqueta(L("Términos pago:")), fila, 7);
    cab->addWidget(DBTermpago, fila, 8, 1, 2);
    ++fila;
    cab->addWidget(etiqueta(L("Observaciones:")), fila, 0);
    cab->addWidget(DBObs, fila, 1, 1, 9);
    for (QLineEdit* e : {DBNumero, DBNit, DBFecha, DBFecfac, DBVence, DBNumprov}) e->setMinimumWidth(80);
    ponga_cabecera(cab, {1, 5, 8});

    // ---- totals
    auto* tot = new QGridLayout;
    auto numero = [this](const char* campo, const char* nombre) { return FFactura->number(L(campo), {}, L(nombre)); };
    ESubtotal = caja_lectura("ESubtotal");
    ENeto = caja_lectura("ENeto");
    for (QLineEdit* e : {ESubtotal, ENeto}) e->setAlignment(Qt::AlignRight);
    DBDtoporc = numero("FACO_DTOPORC", "DBDtoporc");
    DBDtomonto = numero("FACO_DTOMONTO", "DBDtomonto");
    DBAdicional = numero("FACO_ADICIONAL", "DBAdicional");
    DBExtra = numero("FACO_EXTRA", "DBExtra");
    DBIva = numero("FACO_IVAMONTO", "DBIva");
    DBFomento = numero("FACO_FOMENTO", "DBFomento");
    // Shown but not typed, like the total: it is a result of the lines.
    DBFomento->setReadOnly(true);
    DBDeguello = numero("FACO_DEGUELLO", "DBDeguello");
    DBTotal = numero("FACO_TOTAL", "DBTotal");
    DBTotal->setReadOnly(true);
    cajas_retencion("FACO", "RTIVAPOR", DBRtivapor, "RTICAPOR", DBRticapor);
    DBDtoffecha = FFactura->date(QStringLiteral("FACO_DTOFFECHA"), {}, QStringLiteral("DBDtoffecha"));
    DBDtofmonto = numero("FACO_DTOFMONTO", "DBDtofmonto");
    DBDtofpor = numero("FACO_DTOFPOR", "DBDtofpor");
    pares_descuento(tot, ESubtotal);
    par(tot, 0, 6, L("Adicional:"), DBAdicional);
    par(tot, 0, 8, L("Extra:"), DBExtra);
    par(tot, 1, 0, L("I.V.A.:"), DBIva);
    par(tot, 1, 2, L("Fomento:"), DBFomento);
    LDeguello = etiqueta(L("Impuesto deguello:"));
    tot->addWidget(LDeguello, 1, 4);
    tot->addWidget(DBDeguello, 1, 5);
    par(tot, 1, 6, L("T O T A L :"), DBTotal);
    par(tot, 2, 0, L("Ret. Fuente:"), DBRtfteporc);
    tot->addWidget(DBRtftemonto, 2, 2);
    par(tot, 2, 3, L("Ret. I.V.A.:"), DBRtivapor);
    tot->addWidget(DBRtivamonto, 2, 5);
    par(tot, 2, 6, L("Ret. ICA:"), DBRticapor);
    tot->addWidget(DBRticamonto, 2, 8);
    par(tot, 3, 0, L("Ret. CREE:"), DBRtcree);
    tot->addWidget(DBRtcreem, 3, 2);
    par(tot, 3, 6, L("NETO A PAGAR:"), ENeto);
    par(tot, 4, 0, L("Si paga antes de:"), DBDtoffecha);
    par(tot, 4, 2, L("descuente:"), DBDtofmonto);
    par(tot, 4, 4, L("% :"), DBDtofpor);
    ponga_totales(tot, {6});

    // ---- the current line's article
    descripcion_linea(QStringLiteral("FCDE_DESC"), &EUltcosto);

    // ---- lines: the grid, its navigator beside it
    DBGridEh1 = rejilla_de_lineas();
    columnas_articulo(QStringLiteral("FCDE_CODBAR"), QStringLiteral("FCDE_CANT"), QStringLiteral("FCDE_UNIDAD"));
    columnas_vencimiento(QStringLiteral("FCDE_LOTE"));
    DBGridEh1->addColumn(QStringLiteral("FCDE_PRUNIT"), L("Costo Unit."), 80);
    DBGridEh1->addColumn(QStringLiteral("FCDE_DTOPORC"), L("Dto%"), 45);
    DBGridEh1->addColumn(QStringLiteral("FCDE_IVAPORC"), L("Iva%"), 45);
    columnas_sumas(QStringLiteral("FCDE_IVAMONTO"), QStringLiteral("FCDE_CONSUMO"), QStringLiteral("FCDE_TOTAL"),
                   QStringLiteral("#,##0.00"), L("IVA"));
    menu_rejilla(DBGridEh1);
    DBNavigator1 = rejilla_y_navegador(DBGridEh1);

    // ---- the line-detail panel
    QGridLayout* pd = panel_detalle("PDetalle", PDetalle);
    bodega_y_lote(FDetalle, pd, DBBodegaLinea, QStringLiteral("FCDE_LOTE"), DBLote, &DBLoteVence);
    campo_panel(pd, 0, 2, L("Referencia:"), FDetalle->text(QStringLiteral("FCDE_REFERENCIA"), {}, QStringLiteral("DBReferencia")));
    campo_panel(pd, 2, 0, L("Cód.Prov:"), FDetalle->text(QStringLiteral("FCDE_CODPROV"), {}, QStringLiteral("DBCodprov")));
    campo_panel(pd, 2, 2, L("Stand:"), FDetalle->text(QStringLiteral("FCDE_STAND"), {}, QStringLiteral("DBStand")));
    observaciones_linea(FDetalle, pd, 3, QStringLiteral("FCDE_OBS"));
    BContinuar = continuar_panel(PDetalle, pd, 4, DBBodegaLinea);
    Panel1 = replicacion::panel_progreso(this);
    cuerpo()->addWidget(Panel1);

    // ---- buttons and keys
    botones_captura({{"F4: Egreso", "BEgreso", &BEgreso, [this] { prepare_egreso(); }},
                     {"F7: Orden sug.", "BOrdensug", &BOrdensug, [this] { orden_sugerida(); }},
                     {"F12:Ult.Compras", "BUltcompras", &BUltcompras, [this] { ultimas_compras(); }},
                     {"S+F8:Precios", "BPrecios", &BPrecios, [this] { precios(); }}});
    teclas_compra(QStringLiteral("FACO_FECHA"), QStringLiteral("FACO_IMPTOS"));
    // Goes through the button, so the key does nothing while the button is disabled; a direct call
    // to prepare_egreso would skip that.
    tecla(Qt::Key_F4, [this] { BEgreso->click(); });
    tecla(Qt::Key_F5, [this] { alterne_panel(); });
    tecla(Qt::Key_F7, [this] { orden_sugerida(); });
    tecla(QKeyCombination(Qt::ShiftModifier, Qt::Key_F7), [this] { lea_balanza(); });
    tecla(QKeyCombination(Qt::ShiftModifier, Qt::Key_F8), [this] { precios(); });

    // Double clicks: the NIT opens the supplier search; the grid's first column the article
    // search, its second to fourth the stock query.
    doble_clic_lineas(QStringLiteral("FACO_FECHA"), 1, 3);
    for (auto [caja_ref, tipo] : {std::pair{DBRemision, 22}, std::pair{DBOrden, 23}, std::pair{DBCotizaci, 25}})
        kit::onEditingFinished(caja_ref, this, [this, tipo = tipo] {
            acciones([this, tipo] { salga_referencia(tipo); });
        });
    kit::onEditingFinished(EDias, this, [this] {
        // Leaving the box unchanged must do nothing: dias_ holds the text last shown, whether it
        // was typed or worked out from the due date.
        if (EDias->text() != dias_) acciones([this] { muestre_dias(EDias->text()); });
    });
    // Also fires when the list is filled or its index is set by code; moneda_cambiada returns
    // while there is no invoice to receive a rate.
    connect(CBMoneda, &QComboBox::currentIndexChanged, this, [this] { acciones([this] { moneda_cambiada(); }); });
}

// Reads the settings into cfg_, where the rules find them, and then shows, hides or locks the
// controls that depend on them. The second part uses the values of the first, so a new setting has
// to be read before the controls are adjusted.
void Tffactcomp::lea_configuracion() {
    Config& c = cfg_;
    c.descorta = descripcion_corta();
    c.cant_cero = lineas_en_cero();
    c.proyecto = por_proyecto();
    c.deguello = deguello();
    const QString actcos = actualizar_costos();
    // "PREGUNTAR" shows the check box so that the user decides for each invoice, and "NO" makes
    // new invoices start with "N". Under any other value they start with "S" and the box is not
    // offered.
    c.actcosprov_preguntar = actcos == QLatin1String("PREGUNTAR");
    c.actcosprov_no = actcos == QLatin1String("NO");
    c.bodega_grupo = bodegas_por_grupo();
    c.moneda = si(kGeneral, kGeneral, "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR");
    c.ret_articulo = retenciones_por_articulo();
    c.modificar_porcentajes = modificar_retenciones();
    c.bodega_item = bodega_por_item();
    c.fecha_minima = fecha_minima();
    c.columna_lote = columna_lote();
    c.derecho_costos = fdm->valide_acceso(kCompras, 23);
    c.dto_items = si(kCompras, kFacturas, "DESCUENTO PIE FACTURA IGUAL A SUMA DE DESCUENTOS POR ITEM");
    c.consumo_en_costo = consumo_en_costo();
    c.orden_obligatoria = si(kCompras, kFacturas, "ORDEN DE COMPRA OBLIGATORIA");
    c.verificar_orden = verificar_codigos_orden(kFacturas);
    c.k = redondeo_totales();
    c.factor_simplificado = factor_simplificado();
    c.fecha_fija = fecha_inhabilitada();
    c.limitar_orden = limitar_a_lo_ordenado();
    c.numprov_obligatorio = si(kCompras, kFacturas, "NUMERO DE FACTURA DEL PROVEEDOR OBLIGATORIO");
    c.remision_obligatoria = si(kCompras, kFacturas, "NUMERO DE REMISION OBLIGATORIO");
    c.recalcular_costos = si(kCompras, kCategoriaDocumentos, "RECALCULAR COSTOS UNITARIOS AL CAMBIAR IMPUESTOS INCLUIDOS");
    if (c.moneda)
        c.moneda_predeterminada = fdm->configuracion(kGeneral, kGeneral, L("MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR"));

    // What the settings show and hide.
    muestre_ajustes({DBDesc, EDescorta, c.descorta, {LProyecto, DBNegocio, BNegocio}, c.proyecto, CBActcosprov,
                     c.actcosprov_preguntar, DBBodegaLinea, c.bodega_item, DBFecha, c.fecha_fija, DBDtoporc, DBDtomonto,
                     c.dto_items});
    LDeguello->setVisible(c.deguello);
    DBDeguello->setVisible(c.deguello);
    for (QLineEdit* e : {DBRtfteporc, DBRtivapor, DBRticapor}) e->setReadOnly(!c.modificar_porcentajes);
    DBGridEh1->columnByField(QStringLiteral("FecMin"))->setVisible(c.fecha_minima);
    DBGridEh1->columnByField(QStringLiteral("FCDE_LOTE"))->setVisible(c.columna_lote);
    DBGridEh1->columnByField(QStringLiteral("LOTE_VENCE"))->setVisible(c.columna_lote);
    // Without this right the unit cost and the discount cannot be typed in the grid. The rules
    // that write those fields from an order, a delivery or the supplier's cost still work.
    DBGridEh1->columnByField(QStringLiteral("FCDE_PRUNIT"))->setReadOnly(!c.derecho_costos);
    DBGridEh1->columnByField(QStringLiteral("FCDE_DTOPORC"))->setReadOnly(!c.derecho_costos);
    // Takes the paste entry out of the grid's menu and leaves its other entries as they were.
    // Under order verification each code has to match a pending line of the order.
    if (c.verificar_orden) DBGridEh1->setPopupEntries(DBGridEh1->popupEntries() & ~kit::PopupPaste);
    for (QWidget* w : std::initializer_list<QWidget*>{LMoneda, CBMoneda, DBTrm}) w->setVisible(c.moneda);
}

// ==================================================================== rules, wired

void Tffactcomp::asigne_reglas() {
    reglas_cabecera(&Tffactcomp::nueva_factura, {}, &Tffactcomp::proveedor_cambiado);
    CFactura->beforePost = [this](ds::ClientDataset& d) { revise_encabezado(d); };
    // The save that just ended found the series' interfaces: the check has its answer.
    reglas_serie_numero(QStringLiteral("FACO_IMPTOS"), &imptos_previo_, DBNumero, QStringLiteral("compra"),
                        QStringLiteral("Tfdmfact.id_factura"), QStringLiteral("Tfconsfactcomp"),
                        [this](const QString& prefijo) {
                            if (prefijo != prefijo_con_interfaz_) fdmcmp->abre_interfaz(kTipo, prefijo, false);
                        });
    regla(CFactura, "FACO_FECHA", &Tffactcomp::fecha_cambiada);
    regla(CFactura, "FACO_FECFAC", &Tffactcomp::fecfac_cambiada);
    regla(CFactura, "FACO_VENCE", &Tffactcomp::vence_cambiado);
    regla(CFactura, "FACO_NUMPROV", &Tffactcomp::numprov_cambiado);
    regla(CFactura, "FACO_IMPTOS", &Tffactcomp::imptos_cambiado);
    regla(CFactura, "FACO_CONSOLIDA", &Tffactcomp::consolidacion_cambiada);
    // The header's warehouse goes on to the lines; whether each line may have its own is told by
    // the setting passed.
    CFactura->field(QStringLiteral("BODE_COD")).onChange = [this](ds::Field&) { bodega_a_lineas(cfg_.bodega_item); };

    // The footer's field-change table: what each field resets before the totals are
    // computed again.
    using P = PorcentajeRetencion;
    reglas_pie_retenciones(columnas_pie("FACO", "POR"), P::VaciaMonto, P::VaciaMonto, P::VaciaMonto, P::VaciaMonto, true,
                           [this] { calcule_totales(); });
    pronto_pago(L("FACO_DTOFPOR"), L("FACO_DTOFMONTO"), L("FACO_TOTAL"), L("FACO_IVAMONTO"), true);

    // Lines.
    CDetalle->beforeInsert = [this](ds::ClientDataset& d) {
        if (lineas_de_remisiones && CFactura->field(QStringLiteral("FACO_CONSOLIDA")).asInt() != 0) {
            kit::dialogs::information(L("Los items que agregue no afectarán el inventario, debería registrar una "
                                        "nueva remisión por los items adicionales."),
                                      this);
            (void)d;
            throw ds::Abort();
        }
    };
    columnas_linea("FCDE");
    reglas_linea({QStringLiteral("FCDE_CODBAR"), QStringLiteral("FCDE_UNIDAD"), QStringLiteral("FCDE_CANT"), {},
                  QStringLiteral("FCDE_DTOPORC")},
                 [this] { calcule_totales(); });
    regla(CDetalle, "FCDE_LOTE", &Tffactcomp::lote_cambiado);
    // A changed cost works the line out again only while asentada_ is set; nueva_factura and
    // tras_grabar clear it.
    CDetalle->field(QStringLiteral("FCDE_PRUNIT")).onChange = [this](ds::Field&) {
        if (asentada_) calcule_item();
    };
    // A line cancelled or deleted leaves the cursor on another line without a scroll:
    // "Ult.Costo:" follows it there.
    for (auto* despues : {&CDetalle->afterCancel, &CDetalle->afterDelete}) {
        *despues = [this, antes = *despues](ds::ClientDataset& d) {
            if (antes) antes(d);
            ultimo_costo_linea();
        };
    }
}

// Fills the new line's defaults. Under order verification the item number starts at 0, because
// verifique_orden then writes the order's own item; otherwise the line takes the next count. item_
// grows in both cases.
void Tffactcomp::nueva_linea(ds::ClientDataset& d) {
    ++item_;
    const bool de_la_orden =
        cfg_.verificar_orden && lineas_de_orden && CFactura->field(QStringLiteral("FACO_CONSOLIDA")).asInt() != 0;
    valores_linea(d, "FCDE", de_la_orden ? 0 : item_, {"CANT", "PRUNIT", "IVAPORC", "CONSUMO", "DTOPORC", "DEVUELTO"});
    EDescorta->clear();
    EUltcosto->clear();   // the new line has no article yet
}

// ==================================================================== new invoice and header checks

void Tffactcomp::nueva_factura(ds::ClientDataset& d) {
    asentada_ = false;
    item_ = 0;
    lineas_de_remisiones = exento_ = cargando_lineas = false;
    id_orden = QStringLiteral("0");
    consolidacion_ = 0;
    tipo_consolidado = 0;
    traer_al_salir = true;
    ultima_remision_.clear();
    ultima_orden_.clear();
    ultima_cotizacion_.clear();
    // Forgets the repeated supplier number already told, so that the same number on another
    // invoice is told again.
    numprov_avisado_.clear();
    bases_ = {};
    EDescorta->clear();
    EUltcosto->clear();

    {
        // The defaults each run the totals' rules: the totals are worked out once, after them.
        Bandera una_vez(calculando_);
        serie_y_bodega(d, DBLookupPrefijo, nullptr);
        const QDate hoy = QDate::currentDate();
        for (const char* c : {"FACO_FECHA", "FACO_FECFAC", "FACO_VENCE", "FACO_DTOFFECHA"}) d.field(L(c)) = hoy;
        for (const char* c : {"FACO_ANULADO", "FACO_TRANSMIT", "FACO_SIMPLIFICADO", "NUMOK", "FACO_DEC1818"})
            d.field(L(c)) = QStringLiteral("N");
        d.field(QStringLiteral("FACO_CKFOM")) = QStringLiteral("S");
        // Just the setting "NO" starts with the costs per supplier left alone; with "PREGUNTAR"
        // the box starts checked and the user may clear it.
        d.field(QStringLiteral("FACO_ACTCOSPROV")) = cfg_.actcosprov_no ? QStringLiteral("N") : QStringLiteral("S");
        for (const char* c : {"FACO_DTOPORC", "FACO_DTOMONTO", "FACO_ADICIONAL", "FACO_EXTRA", "FACO_RTFTEPORC",
                              "FACO_RTIVAPOR", "FACO_RTICAPOR", "FACO_RTCREE", "FACO_DEGUELLO", "FACO_DTOFPOR"})
            d.field(L(c)) = 0;
        d.field(QStringLiteral("FACO_USUARIO")) = fdm->usuario;
        ENombre->clear();
        subtotal_ = neto_ = Decimal();
        ESubtotal->setText(cifra(subtotal_));
        ENeto->setText(cifra(neto_));
        muestre_dias(QStringLiteral("0"));
        DBGridEh1->clearFooters();
        if (cfg_.moneda) {
            // The rate is looked up for every new invoice, also when the list already shows
            // the default currency.
            const int i = CBMoneda->findData(cfg_.moneda_predeterminada);
            // The combo box signals only a change of index. When the default currency is already
            // selected the rule is called by hand; otherwise setting the index runs it through the
            // signal.
            if (i == CBMoneda->currentIndex()) moneda_cambiada();
            else CBMoneda->setCurrentIndex(i);
        } else {
            // Without foreign currency the rate is 1, the same value moneda_cambiada uses when no
            // rate is stored.
            d.field(QStringLiteral("FACO_TRM")) = 1;
        }
    }
    // Has to stay outside the block above, where calculando_ is still set and would hold the
    // calculation back.
    calcule_totales();
}

// Remembers the withholding bases of one supplier, because each calculation of the totals asks for
// them and simplified lines do too. Another NIT replaces the entry, and a new invoice empties it,
// so changes to the supplier's record are seen from the next invoice on.
const Tffactcomp::BasesProveedor& Tffactcomp::bases_proveedor(const QString& nit) {
    if (!bases_.leidas || bases_.nit != nit)
        bases_ = {true, nit, fdmter->base_rtfte(nit), fdmter->base_rtica(nit)};
    return bases_;
}

// Runs before the header is posted. Each refusal shows its message and throws Abort, which stops
// the post and with it the save, so only the first missing value is told.
void Tffactcomp::revise_encabezado(ds::ClientDataset& d) {
    auto rechace = [this](const char* mensaje) {
        kit::dialogs::information(L(mensaje), this);
        throw ds::Abort();
    };
    if (cfg_.numprov_obligatorio && d.field(QStringLiteral("FACO_NUMPROV")).asString().isEmpty())
        rechace("Debe indicar el número del documento del proveedor.");
    if (cfg_.remision_obligatoria && d.field(QStringLiteral("FACO_REMISION")).asString().isEmpty())
        rechace("Debe indicar el número de remisión del proveedor.");
    // With a required order, three things satisfy the check: an order fetched by number, which
    // sets id_orden; a consolidation of several orders, which leaves id_orden at "0" but has type
    // 23; or a supplier marked as cash.
    const bool consolidada_de_ordenes = d.field(QStringLiteral("FACO_CONSOLIDA")).asInt() != 0 && tipo_consolidado == 23;
    if (cfg_.orden_obligatoria && id_orden == QLatin1String("0") && !consolidada_de_ordenes && !contado_)
        rechace("Debe indicar el número de la orden de compra.");
}

// ==================================================================== header rules

void Tffactcomp::fecha_cambiada(ds::Field& f) {
    const QDate antes = f.asDate();
    fdm->valide_fecha(f);
    if (f.asDate() != antes) return;   // replaced: the rule ran again for the new date
    const QDate fecha = f.asDate();
    if (fecha.isNull()) return;
    ds::Field& vence = CFactura->field(QStringLiteral("FACO_VENCE"));
    // A due date that is empty or earlier than the new invoice date is raised to it. The document
    // date and the early payment date then follow, and the change of FACO_FECFAC counts the due
    // date again from the days shown.
    if (vence.isNull() || vence.asDate() < fecha) vence = fecha;
    CFactura->field(QStringLiteral("FACO_FECFAC")) = fecha;
    CFactura->field(QStringLiteral("FACO_DTOFFECHA")) = fecha;
}

// Keeps the number of days and moves the due date: a document date of 1 March with 30 days gives
// 31 March. With the days box empty the due date is left alone.
void Tffactcomp::fecfac_cambiada(ds::Field& f) {
    if (dias_.isEmpty() || f.isNull()) return;
    CFactura->field(QStringLiteral("FACO_VENCE")) = f.asDate().addDays(dias_.toInt());
}

// The opposite direction of dias_cambiados: a due date typed by the user sets the days. They are
// counted from the document date, so 1 March to 16 March shows 15, while the limit is checked
// against the invoice date.
void Tffactcomp::vence_cambiado(ds::Field& f) {
    const QDate vence = f.asDate();
    const QDate fecha = CFactura->field(QStringLiteral("FACO_FECHA")).asDate();
    if (vence.isNull() || fecha.isNull()) return;
    if (vence >= fecha) {
        const QDate fecfac = CFactura->field(QStringLiteral("FACO_FECFAC")).asDate();
        if (!fecfac.isNull()) muestre_dias(QString::number(fecfac.daysTo(vence)));
        return;
    }
    kit::dialogs::information(kVencimiento, this);
    f = fecha;
    // The days must not run their rule here. With a document date of 5 March and an invoice date
    // of 10 March, 0 days would set the due date to 5 March, which is before the invoice date and
    // would be refused again.
    muestre_dias(QStringLiteral("0"), false);   // the due date stays the invoice date
}

// Days and due date write each other, and this test ends the circle. dias_ is updated before the
// rule runs, so when the new due date leads back here with the same text nothing more happens.
void Tffactcomp::muestre_dias(const QString& texto, bool regla) {
    if (texto == dias_) return;   // the box's rule runs only when what it shows changes
    dias_ = texto;
    EDias->setText(texto);
    if (regla) dias_cambiados();
}

// Sets the due date from the days in the box, putting the header in edit first. Nothing is done
// when the box is empty, when there is no document date to count from or when no invoice is open.
void Tffactcomp::dias_cambiados() {
    const ds::Field& fecfac = CFactura->field(QStringLiteral("FACO_FECFAC"));
    if (dias_.isEmpty() || fecfac.isNull() || !CFactura->isActive()) return;
    edite_cabecera();
    CFactura->field(QStringLiteral("FACO_VENCE")) = fecfac.asDate().addDays(dias_.toInt());
}

// Applies a new supplier to the invoice. An empty NIT, or one that busqueda_proveedor has dealt
// with, ends it. When the invoice has a relation to other documents, suelte_relacion decides
// whether to go on, and its callback clears the three references and the lines.
void Tffactcomp::proveedor_cambiado(ds::Field& f) {
    const QString nit = f.asString();
    if (nit.isEmpty() || busqueda_proveedor(nit, true)) return;
    const bool sigue = suelte_relacion(QStringLiteral("FACO_CONSOLIDA"), [this] {
        for (const char* c : {"FACO_COTIZACI", "FACO_ORDEN", "FACO_REMISION"}) CFactura->field(L(c)).clear();
        vacie_lineas();
    });
    static const ColumnasRetencion retencion{QStringLiteral("FACO_RTFTEPORC"), QStringLiteral("FACO_RTIVAPOR"),
                                             QStringLiteral("FACO_RTICAPOR"), QStringLiteral("FACO_RTCREE"),
                                             QStringLiteral("FACO_SIMPLIFICADO")};
    if (!sigue || !nombre_proveedor(f, ENombre, DBNit, &retencion)) return;
    CBorrar->openSql(L("select prov_diaspago, prov_exento, prov_dto, prov_fomento, prov_contado from proveedores "
                       "where terc_nit = :NIT"),
                     {{QStringLiteral("NIT"), nit}});
    if (!CBorrar->isEmpty()) {
        // The values are copied and CBorrar is closed before any field is written. Assigning the
        // discount runs the totals, and retencion_articulos and pie_de_remisiones open this same
        // dataset for their own queries.
        const QString dias = QString::number(CBorrar->field(QStringLiteral("PROV_DIASPAGO")).asInt());
        exento_ = CBorrar->field(QStringLiteral("PROV_EXENTO")).asString() == QLatin1String("S");
        const QString fomento = CBorrar->field(QStringLiteral("PROV_FOMENTO")).asString();
        contado_ = CBorrar->field(QStringLiteral("PROV_CONTADO")).asString() == QLatin1String("S");
        const fb::Value dto = CBorrar->field(QStringLiteral("PROV_DTO")).value();
        CBorrar->close();
        // Showing the days also sets the due date, through dias_cambiados. The discount comes last
        // of the three and brings the totals up to date with the supplier's percentage.
        muestre_dias(dias);
        CFactura->field(QStringLiteral("FACO_CKFOM")) = fomento;
        CFactura->field(QStringLiteral("FACO_DTOPORC")) = dto;
    }
    CBorrar->close();
    // With withholding by article the percentage field is named so that the supplier's regime can
    // treat it apart; an empty name means that the setting is off.
    regimen_proveedor(QStringLiteral("FACO_SIMPLIFICADO"), QStringLiteral("FACO_IMPTOS"),
                      cfg_.ret_articulo ? QStringLiteral("FACO_RTFTEPORC") : QString());
    compromisos_proveedor(nit, *CBorrar);
}

void Tffactcomp::numprov_cambiado(ds::Field& f) {
    repita_numprov(f, false);
}

// The rule of COMPRAS / FACTURAS "ACCION A TOMAR SI SE REPITE EL NUMERO DE FACTURA DEL
// PROVEEDOR" on the supplier's number in `f`: a live stored invoice holding it (any
// supplier; the invoice being captured does not count) is told, and with "PROHIBIR" the
// number is emptied. At the save it runs again, since another user may have stored the
// number meanwhile: "PROHIBIR" then refuses the save, and the warning is not repeated
// for the invoice it already named while typing; a warning at the save is told once the
// invoice is stored, so that a save refused further on shows its refusal alone. True when
// the invoice may be saved.
bool Tffactcomp::repita_numprov(ds::Field& f, bool al_grabar) {
    const QString numero = f.asString();
    if (numero.isEmpty()) return true;
    const QString accion =
        fdm->configuracion(kCompras, kFacturas, L("ACCION A TOMAR SI SE REPITE EL NUMERO DE FACTURA DEL PROVEEDOR"));
    if (accion == QLatin1String("IGNORAR")) return true;
    // The stored invoice that holds the number, the highest series and number first.
    CBorrar->openSql(L("select first 1 pref_pre, faco_numero from facturas_compra where faco_anulado = 'N' "
                       "and faco_numprov = :NUMERO and faco_id <> :ID order by pref_pre desc, faco_numero desc"),
                     {{QStringLiteral("NUMERO"), numero}, {QStringLiteral("ID"), CFactura->field(QStringLiteral("FACO_ID")).value()}});
    const QString otra = CBorrar->isEmpty() ? QString()
                                            : CBorrar->field(QStringLiteral("PREF_PRE")).asString() +
                                                  CBorrar->field(QStringLiteral("FACO_NUMERO")).asString();
    CBorrar->close();
    // Notes the pair just found, as "A77|FC000123" for supplier number A77 held by invoice
    // FC000123, and keeps the former note in visto. When both are equal at the save, the user has
    // already been told while typing. Without a match the note is emptied.
    const QString visto = std::exchange(numprov_avisado_, otra.isEmpty() ? QString() : numero + u'|' + otra);
    if (otra.isEmpty()) return true;
    const bool prohibir = accion == QLatin1String("PROHIBIR");
    const QString aviso = L("La factura de compra No. ") + otra + L(" ya tiene ese número de proveedor.");
    if (al_grabar && !prohibir) {
        if (visto != numprov_avisado_) {
            // The warning waits here until tras_grabar tells it. visto is kept too, so that
            // prepare_grabacion can take the note back if this save is refused and the warning was
            // never shown.
            numprov_tras_grabar_ = aviso;
            numprov_antes_ = visto;
        }
    } else {
        kit::dialogs::information(aviso, this);
    }
    if (prohibir) {
        edite_cabecera();
        // Emptying the field runs this rule again through numprov_cambiado, which ends at the test
        // for an empty number. The header must be in edit first, since at the save it may not be.
        f.clear();
    }
    return !prohibir;
}

// Looks up the rate of the chosen currency for exactly the invoice's date and writes it to the
// header; a date without a stored rate gives 1. It does nothing without a currency, or while no
// invoice can take the value.
void Tffactcomp::moneda_cambiada() {
    if (!cfg_.moneda || !CFactura->isActive() || (CFactura->isEmpty() && !CFactura->isEditing())) return;
    const QString moneda = CBMoneda->currentData().toString();
    if (moneda.isEmpty()) return;
    const fb::Value tasa = fdm->Velmora.scalar(
        L("select taca_valor from tasa_cambio_moneda where timo_cod = ? and taca_fecha = ?"),
        {moneda.toInt(), CFactura->field(QStringLiteral("FACO_FECHA")).value()});
    edite_cabecera();
    CFactura->field(QStringLiteral("FACO_TRM")) = tasa.isNull() ? fb::Value(1) : tasa;
}

// Works the lines out again when prices change between tax included and not. With the setting on,
// each unit cost is first converted with the line's own VAT percentage, and calcule_item follows
// so that the amounts use the converted cost.
void Tffactcomp::imptos_cambiado(ds::Field& f) {
    const QString valor = f.asString();
    // Guards against converting twice: the same value assigned again must not change the costs.
    // imptos_previo_ is updated once the lines are done.
    if (valor == imptos_previo_) return;
    const bool incluidos = valor != QLatin1String("N");
    recorra_lineas([&] {
        if (cfg_.recalcular_costos) {
            const Decimal costo = CDetalle->field(QStringLiteral("FCDE_PRUNIT")).asDecimal();
            const Decimal iva = CDetalle->field(QStringLiteral("FCDE_IVAPORC")).asDecimal();
            CDetalle->field(QStringLiteral("FCDE_PRUNIT")) = montos_compra::convierta_costo(costo, iva, incluidos);
        }
        calcule_item();
    });
    imptos_previo_ = valor;
    calcule_totales();
}

// When the invoice leaves a run, the reference field belonging to that run's type is cleared, so
// the header does not go on naming documents its lines no longer come from. A type other than 22,
// 23 or 25 clears nothing.
void Tffactcomp::consolidacion_cambiada(ds::Field& f) {
    cambie_corrida(f, consolidacion_, [this](int anterior) {
        const int tipo = consolidacion::tipo_corrida(anterior, kTipo);
        const char* referencia = tipo == 22 ? "FACO_REMISION" : tipo == 23 ? "FACO_ORDEN" : tipo == 25 ? "FACO_COTIZACI" : nullptr;
        if (referencia) CFactura->field(L(referencia)).clear();
    });
}

// ==================================================================== line rules

void Tffactcomp::codigo_cambiado(ds::Field& f) {
    const QString codigo = f.asString();
    ds::Field& total = CDetalle->field(QStringLiteral("FCDE_TOTAL"));
    if (codigo.isEmpty()) {
        // Emptying the code of a line that already has a total removes the line and opens a new
        // one in its place; a line without amounts is just blanked and kept.
        if (!vacio_o_cero(total)) {
            CDetalle->remove();
            CDetalle->append();
        } else {
            CDetalle->field(QStringLiteral("FCDE_DESC")).clear();
            CDetalle->field(QStringLiteral("ARTI_COD")).clear();
        }
        calcule_item();
        return;
    }
    if (fdmArt->pida_articulo(codigo)) return;
    // The description is emptied before validation because a filled one is then the proof that the
    // article exists. Without this, the text of the former article would let an unknown code pass.
    CDetalle->field(QStringLiteral("FCDE_DESC")) = QString();
    CDetalle->field(QStringLiteral("FCDE_UNIDAD")) = QString();
    CDetalle->field(QStringLiteral("FCDE_CANT")) = 0;
    bool existe;   // a description was filled: the article exists
    if (cfg_.verificar_orden && lineas_de_orden && id_orden != QLatin1String("0")) {
        existe = verifique_orden(codigo);
    } else {
        marque_lote(fdmArt->valide_articulo(codigo, CDetalle->field(QStringLiteral("ARTI_COD")),
                                            CDetalle->field(QStringLiteral("FCDE_DESC")),
                                            CDetalle->field(QStringLiteral("FCDE_UNIDAD"))));
        existe = !CDetalle->field(QStringLiteral("FCDE_DESC")).asString().isEmpty();
    }
    // The fields written above run other rules, and these can end the editing of the line. From
    // here on the code writes to it, so it stops if the line is no longer in edit.
    if (!CDetalle->isEditing()) return;
    const QString art = articulo_linea();
    if (existe && !art.isEmpty()) {
        if (fdmArt->estado_articulo(art) == QLatin1String("I")) {
            fdm->mostrar_advertencia(L("El artículo está inactivo."));
            // The article is cleared before the code. Clearing the code runs this rule again with
            // an empty text, which takes the branch at the top.
            CDetalle->field(QStringLiteral("ARTI_COD")).clear();
            f.clear();
        } else {
            DBDesc->setReadOnly(!fdmArt->descvar_articulo(art));
            fdmArt->lista_unidades(art, unidades_);
            // The unit column offers just the units of this article, and the description can be
            // typed only when the article allows it. Both follow the line being edited.
            DBGridEh1->columnByField(QStringLiteral("FCDE_UNIDAD"))->setPickList(unidades_);
            CBorrar->openSql(L("SELECT PVAR_COD FROM PROVEEDOR_ARTICULO WHERE ARTI_COD = :ARTI AND TERC_NIT = :NIT"),
                             {{QStringLiteral("ARTI"), art},
                              {QStringLiteral("NIT"), CFactura->field(QStringLiteral("TERC_NIT")).value()}});
            if (!CBorrar->isEmpty()) CDetalle->field(QStringLiteral("FCDE_CODPROV")) = CBorrar->field(QStringLiteral("PVAR_COD")).value();
            CBorrar->close();
        }
    } else {
        CDetalle->field(QStringLiteral("ARTI_COD")).clear();
        f.clear();
    }
    calcule_item();
}

// Order verification: the code must be a line of the order fetched by number, in the
// header's warehouse; each pending row of it becomes a posted line, the last one left in
// edit. True when the code named an article.
bool Tffactcomp::verifique_orden(const QString& codigo) {
    marque_lote(fdmArt->valide_articulo(codigo, CDetalle->field(QStringLiteral("ARTI_COD")),
                                        CDetalle->field(QStringLiteral("FCDE_DESC")),
                                        CDetalle->field(QStringLiteral("FCDE_UNIDAD"))));
    const bool existe = !CDetalle->field(QStringLiteral("FCDE_DESC")).asString().isEmpty();
    const QString art = articulo_linea();
    const std::vector<consolidacion::Pendiente> filas = consolidacion::pendientes_articulo(
        CFactura->field(QStringLiteral("FACO_CONSOLIDA")).asInt(), art, CFactura->field(QStringLiteral("BODE_COD")).asString());
    if (filas.empty()) {
        kit::dialogs::information(kNoOrdenado, this);
        CDetalle->field(QStringLiteral("ARTI_COD")).clear();
        CDetalle->field(QStringLiteral("FCDE_CODBAR")).clear();
        CDetalle->field(QStringLiteral("FCDE_DESC")).clear();
        return false;
    }
    // While this flag is set the quantities are not compared with the order and the deliveries'
    // footer is not worked out; both would otherwise run on half-filled lines. It ends with the
    // scope, also after an exception.
    Bandera cargando(cargando_lineas);
    for (size_t i = 0; i < filas.size(); ++i) {
        // The first pending row fills the line where the code was typed and the others get a new
        // one. A code with three pending rows thus gives three lines, two of them appended.
        if (i > 0) CDetalle->append();
        const consolidacion::Pendiente& p = filas[i];
        CDetalle->field(QStringLiteral("ARTI_COD")) = p.articulo;
        CDetalle->field(QStringLiteral("BODE_COD")) = p.bodega;
        CDetalle->field(QStringLiteral("FCDE_CANT")) = p.cantidad;
        CDetalle->field(QStringLiteral("FCDE_UNIDAD")) = p.unidad;
        // Cost after unit: the unit's rule writes its own cost into FCDE_PRUNIT, so the order's
        // cost has to be assigned later to prevail. The same holds for the article, whose rule
        // needs to run before the values that depend on it.
        CDetalle->field(QStringLiteral("FCDE_PRUNIT")) = p.costo;
        CDetalle->field(QStringLiteral("FCDE_DTOPORC")) = p.dto;
        CDetalle->field(QStringLiteral("FCDE_ITEM")) = p.item;
        CDetalle->field(QStringLiteral("FCDE_PEDIID")) = p.pedido;
        fuente_linea(p);
        CDetalle->post();
    }
    // The last line was posted by the loop. It goes back to edit because codigo_cambiado tests for
    // that and then completes the line.
    CDetalle->edit();
    return existe;
}

void Tffactcomp::marque_lote(bool lote) {
    lote_ = lote;
    marque_lote_linea(lote, QStringLiteral("FCDE_LOTE"), DBLote, DBLoteVence);
}

// Runs when the line gets its article. It reads the promotion percentage, the useful life and the
// base unit in one query, applies the warehouse's conditions and shows the last cost. An empty
// article clears what depended on the former one.
void Tffactcomp::articulo_cambiado(ds::Field& f) {
    const QString art = f.asString();
    ds::Field& fomp = CDetalle->field(QStringLiteral("FCDE_FOMP"));
    if (art.isEmpty()) {
        fomp = 0;
        EUltcosto->clear();
        EDescorta->clear();
        calcule_item();
        return;
    }
    CFomento->openSql(L("select arti_fomento, arti_vidautil, arti_unidad from articulo where arti_cod = :ARTI"),
                      {{QStringLiteral("ARTI"), art}});
    const Decimal fomento = CFomento->isEmpty() ? Decimal() : CFomento->field(QStringLiteral("ARTI_FOMENTO")).asDecimal();
    const int vida = CFomento->isEmpty() ? 0 : int(CFomento->field(QStringLiteral("ARTI_VIDAUTIL")).asInt());
    const QString base = CFomento->isEmpty() ? QString() : CFomento->field(QStringLiteral("ARTI_UNIDAD")).asString();
    CFomento->close();
    // The article's percentage counts only while the header has FACO_CKFOM at "S"; otherwise the
    // line carries 0.
    fomp = CFactura->field(QStringLiteral("FACO_CKFOM")).asString() == QLatin1String("S") ? fomento : Decimal();
    const QString bodega = CDetalle->field(QStringLiteral("BODE_COD")).asString();
    if (!bodega.isEmpty()) {
        // A refused article ends the rule here, before the stand, the date and the cost are filled
        // for it.
        if (!articulo_en_bodega(f, bodega, cfg_.bodega_grupo, QStringLiteral("FCDE_CODBAR"))) return;
        stand_linea(art, bodega, QStringLiteral("FCDE_STAND"));
    }
    const QDate fecha = CFactura->field(QStringLiteral("FACO_FECHA")).asDate();
    // The invoice date plus the article's useful life in days: with 1 March and 30 days the column
    // shows 31 March. An article without a useful life gives the invoice date itself.
    CDetalle->field(QStringLiteral("FecMin")) = fecha.addDays(vida);
    EUltcosto->setText(cifra(fdmArt->ultimo_costo(art, base, fecha)));
    EDescorta->setText(fdmArt->descorta_articulo(art));
    calcule_item();
}

// A valid unit gives the factor to the article's base unit. Taxes are read first because the unit
// cost needs the VAT percentage and the consumption tax per base unit, and impuestos_linea sets
// both. Without a valid unit the line keeps its cost.
void Tffactcomp::unidad_cambiada(ds::Field& f) {
    const std::optional<Decimal> unidad = unidad_digitada(f, QStringLiteral("FCDE_FACTOR"));
    if (!unidad) return;
    const Decimal factor = *unidad;
    impuestos_linea();
    const Decimal costo = costo_proveedor(QStringLiteral("FACO_FECHA"));
    const bool incluidos = CFactura->field(QStringLiteral("FACO_IMPTOS")).asString() == QLatin1String("S");
    CDetalle->field(QStringLiteral("FCDE_PRUNIT")) =
        montos_compra::costo_unitario(costo, factor, CDetalle->field(QStringLiteral("FCDE_IVAPORC")).asDecimal(), incluidos,
                                      consumo_base_, cfg_.consumo_en_costo);
    CDetalle->field(QStringLiteral("FCDE_CONSUMO")) = montos_compra::consumo_linea(
        consumo_base_, CDetalle->field(QStringLiteral("FCDE_CANT")).asDecimal(), factor);
    calcule_item();
}

// VAT % and the consumption tax per base unit of the line's article; no VAT under
// "Decreto 1818" for a family that carries it, nor from a VAT-exempt supplier.
void Tffactcomp::impuestos_linea() {
    const QString art = articulo_linea();
    ds::Field& iva = CDetalle->field(QStringLiteral("FCDE_IVAPORC"));
    ds::Field& consumo = CDetalle->field(QStringLiteral("FCDE_CONSUMO"));
    if (art.isEmpty()) {
        iva = 0;
        consumo_base_ = Decimal();
        return;
    }
    fdmArt->imptos_articulo(art, iva, consumo);
    // The article's tax per base unit is read back from the field and kept. The field itself must
    // end up with the amount for the whole line, so each caller writes FCDE_CONSUMO again with
    // consumo_linea after this method.
    consumo_base_ = consumo.asDecimal();
    if (CFactura->field(QStringLiteral("FACO_DEC1818")).asString() == QLatin1String("S") &&
        fdm->Velmora
                .scalar(L("select fain_dec1818 from articulo a, familia_inventario f where a.fain_cod = f.fain_cod and "
                          "arti_cod = ?"),
                        {art})
                .toString() == QLatin1String("S"))
        iva = 0;
    // Last, so that a VAT-exempt supplier prevails over whatever the article and the decree gave.
    if (exento_) iva = 0;
}

void Tffactcomp::cantidad_cambiada(ds::Field& f) {
    impuestos_linea();
    CDetalle->field(QStringLiteral("FCDE_CONSUMO")) = montos_compra::consumo_linea(
        consumo_base_, f.asDecimal(), CDetalle->field(QStringLiteral("FCDE_FACTOR")).asDecimal());
    // Lines being loaded bring the quantities pending in their source, so they are not checked
    // against the order; a typed quantity is.
    if (!cargando_lineas) valide_cantorden();
    calcule_item();
}

// Accepts just a warehouse offered to the user. With an article on the line, the lot and the stand
// are then looked up for the new warehouse, since both depend on it.
void Tffactcomp::bodega_linea_cambiada(ds::Field& f) {
    const QString bodega = f.asString();
    if (!bodega_ofrecida(bodega)) {
        kit::dialogs::information(L("La bodega ") + bodega + L(" no existe o no esta disponible para el usuario."), this);
        // Puts the header's warehouse back before the Abort, so the line is left with a usable
        // value.
        f = CFactura->field(QStringLiteral("BODE_COD")).value();
        throw ds::Abort();   // ends the rule or the fetch that assigned it
    }
    const QString art = articulo_linea();
    if (!art.isEmpty()) {
        lote_uno(art, bodega, QStringLiteral("FCDE_LOTE"));
        stand_linea(art, bodega, QStringLiteral("FCDE_STAND"));
    }
    calcule_item();
}

// Works out the amounts of the line in edit and writes them to it; on a line that is not in edit
// it does nothing, so callers need no test of their own.
void Tffactcomp::calcule_item() {
    if (!CDetalle->isEditing()) return;
    montos_compra::Linea l = linea_montos(QStringLiteral("FACO_IMPTOS"), QStringLiteral("FACO_SIMPLIFICADO"));
    const ds::Field& fomento = CDetalle->field(QStringLiteral("FCDE_FOMP"));
    if (!fomento.isNull()) l.fomento_porc = fomento.asDecimal();
    if (l.simplificado) {
        // Under the simplified regime the line needs to know whether the purchase passes the
        // supplier's withholding base. It compares the subtotal of the last totals, strictly
        // greater: with a base of 500, a subtotal of 500 does not pass.
        l.sobre_base = subtotal_ > bases_proveedor(CFactura->field(QStringLiteral("TERC_NIT")).asString()).rtfte;
        l.factor_simplificado = cfg_.factor_simplificado;
    }
    const montos_compra::MontosLinea m = montos_compra::calcule_item(l);
    CDetalle->field(QStringLiteral("FCDE_FOMM")) = m.fomento;
    escriba_montos(m);
}

void Tffactcomp::valide_cantorden() {
    auto pendiente_de = [this](const QString& codigo) {
        return pendiente_de_linea(CFactura->field(QStringLiteral("FACO_CONSOLIDA")).asInt(), codigo);
    };
    // The limit applies only to lines of an order fetched by number. The test is passed as a
    // function and not as a value, so it is read when the check needs it. What is still pending is
    // asked for the invoice's run and the line's code.
    valide_ordenado(
        cfg_.limitar_orden, [this] { return lineas_de_orden && id_orden != QLatin1String("0"); },
        QStringLiteral("FCDE_CODBAR"), QStringLiteral("FCDE_UNIDAD"), pendiente_de,
        {QStringLiteral("ARTI_COD"), QStringLiteral("FCDE_CODBAR")});
}

// Decides at the post whether a line stays. One with article and quantity must have its lot where
// the article needs one; one without article, or with quantity 0 when the setting forbids it, is
// dropped.
void Tffactcomp::antes_de_grabar_linea(ds::ClientDataset& d) {
    // A walk over the lines posts each one after changing its amounts; dropping a line in the
    // middle would upset the walk.
    if (recorriendo) return;
    const QString art = d.field(QStringLiteral("ARTI_COD")).asString();
    const ds::Field& cantidad = d.field(QStringLiteral("FCDE_CANT"));
    if (!art.isEmpty() && !vacio_o_cero(cantidad)) {
        exija_lote(d, QStringLiteral("FCDE_LOTE"), true);
        return;
    }
    if (!art.isEmpty() && cfg_.cant_cero) return;   // an article with quantity 0 may stay
    // cancel takes the record out and Abort ends the post that called this rule.
    d.cancel();
    throw ds::Abort();
}

void Tffactcomp::revalide_linea() {
    if (!linea_a_revalidar()) return;
    revalide_articulo(QStringLiteral("FCDE_CODBAR"), QStringLiteral("FCDE_DESC"), QStringLiteral("FCDE_UNIDAD"), DBDesc,
                      false, [this](const QString&) { ultimo_costo_linea(); });
}

// "Ult.Costo:" of the current line's article in the line's unit; empty without article.
void Tffactcomp::ultimo_costo_linea() {
    const QString art = articulo_linea();
    if (art.isEmpty()) {
        EUltcosto->clear();
        return;
    }
    EUltcosto->setText(cifra(fdmArt->ultimo_costo(art, CDetalle->field(QStringLiteral("FCDE_UNIDAD")).asString(),
                                                  CFactura->field(QStringLiteral("FACO_FECHA")).asDate())));
}

void Tffactcomp::muestre_descorta(const QString& art) {
    EDescorta->setText(fdmArt->descorta_articulo(art));
}

// The two go together because impuestos_linea leaves the tax of one base unit in FCDE_CONSUMO, and
// the line needs it for its quantity and factor.
void Tffactcomp::impuestos_y_consumo() {
    impuestos_linea();
    CDetalle->field(QStringLiteral("FCDE_CONSUMO")) =
        montos_compra::consumo_linea(consumo_base_, CDetalle->field(QStringLiteral("FCDE_CANT")).asDecimal(),
                                     CDetalle->field(QStringLiteral("FCDE_FACTOR")).asDecimal());
}

// ==================================================================== totals

void Tffactcomp::calcule_totales() {
    // Writing the footer runs the rules of its fields, and these ask for the totals again. The
    // flag lets the first call finish and holds back those that come from inside it.
    una_vez(calculando_, [this] { sume_pie(); });
}

// Gathers the header's values, the sums of the lines, the supplier's bases and the settings, has
// montos_compra work out the footer and shows the result. The arithmetic is kept out of the
// window; this method only collects its inputs and writes its outputs.
void Tffactcomp::sume_pie() {
    static const ColumnasPie columnas = columnas_pie("FACO", "POR");
    ds::ClientDataset& h = *CFactura;
    // Must come first, as it may write the discount, additional and extra values that pie_cabecera
    // reads next.
    pie_de_remisiones();
    montos_compra::Pie p = pie_cabecera(columnas);
    const montos_compra::SumasLineas sumas = sumas_pie();
    const QString nit = h.field(QStringLiteral("TERC_NIT")).asString();
    montos_compra::ReglasPie reglas;
    reglas.k = cfg_.k;
    reglas.dto_pie_igual_items = cfg_.dto_items;
    reglas.simplificado = h.field(QStringLiteral("FACO_SIMPLIFICADO")).asString() == QLatin1String("S");
    const BasesProveedor& bases = bases_proveedor(nit);
    reglas.base_rtfte = bases.rtfte;
    reglas.base_rtica = bases.rtica;
    montos_compra::RetencionArticulos por_articulo;
    // Per article it walks the lines: with a line still in edit the withholding stays as
    // it is until that line is posted.
    if (cfg_.ret_articulo && linea_en_curso())
        por_articulo = [actual = p.rtfte](Decimal) { return std::optional<Decimal>(actual); };
    else if (cfg_.ret_articulo)
        por_articulo = [this](Decimal) { return retencion_articulos(); };
    const montos_compra::ResultadoPie r = montos_compra::calcule_totales(p, sumas, reglas, subtotal_, por_articulo);
    muestre_pie(columnas, p, r, ESubtotal, ENeto);
}

// An invoice whose lines come from supplier deliveries owes, of each delivery, what it
// bills of the delivery's discount amount, additional and extra values
// (PIE_REMISION_PARTE): the share of them its lines take with what the live documents hold,
// less what those billed; all that is still to invoice when its lines take all the
// delivery has left. Its save stores the same figures for the delivery (PIES_REMISION),
// which its posting takes back. The lines are told as the save crosses them: a line from a
// delivery line by that line; lines added up by article by every pending line of their
// article in the run. The values follow the lines as they change; one typed over them
// stays until the lines change. The discount percentage is the deliveries' when they share
// one, else 0; the amount is always their share.
void Tffactcomp::pie_de_remisiones() {
    const int corrida = int(CFactura->field(QStringLiteral("FACO_CONSOLIDA")).asInt());
    // Only a finished set of lines from deliveries has this footer. During a load the lines are
    // incomplete, so the callers load first, set lineas_de_remisiones and then ask for the totals.
    if (!lineas_de_remisiones || corrida == 0 || cargando_lineas) return;
    const int c_tipo = CDetalle->field(QStringLiteral("FCDE_TIPOORI")).index();
    const int c_id = CDetalle->field(QStringLiteral("FCDE_IDORI")).index();
    const int c_linea = CDetalle->field(QStringLiteral("FCDE_LINORI")).index();
    const int c_cant = CDetalle->field(QStringLiteral("FCDE_CANT")).index();
    const int c_factor = CDetalle->field(QStringLiteral("FCDE_FACTOR")).index();
    const int c_articulo = CDetalle->field(QStringLiteral("ARTI_COD")).index();
    auto item = [](int linea, const Decimal& cant, const Decimal& factor) {
        return QStringLiteral("%1:%2:%3").arg(linea).arg(cant.toString(4), factor.toString(4));
    };
    std::map<int, QStringList> toma;   // delivery -> what the lines take of its lines
    QSet<QString> sumados;             // articles of lines added up over the run
    for (int r = 0; r < CDetalle->rowCount(); ++r) {
        const int linea = int(CDetalle->value(r, c_linea).toInt());
        // A line with a delivery line of its own is noted under that delivery. Any other one only
        // leaves its article, to be matched with the run's pending lines below.
        if (CDetalle->value(r, c_tipo).toInt() == 22 && linea != 0)
            toma[int(CDetalle->value(r, c_id).toInt())] << item(linea, CDetalle->value(r, c_cant).toDecimal(),
                                                                 CDetalle->value(r, c_factor).toDecimal());
        else
            sumados.insert(CDetalle->value(r, c_articulo).toString());
    }
    if (!sumados.isEmpty())
        for (const consolidacion::Pendiente& p : consolidacion::pendientes(corrida))
            if (p.tipo_origen == 22 && sumados.contains(p.articulo))
                toma[p.id_origen] << item(p.linea_origen, p.cantidad, p.factor);
    // The totals run often, and the database is asked again only when the run or what is taken has
    // changed. This is also what leaves a typed value in place.
    if (pie_tomado_.first == corrida && pie_tomado_.second == toma) return;
    pie_tomado_ = {corrida, toma};
    std::optional<Decimal> porc;
    Decimal dto, adicional, extra;
    bool varios = false;
    const int factura = int(CFactura->field(QStringLiteral("FACO_ID")).asInt());
    for (const auto& [tipo, remision] : consolidacion::fuentes(corrida)) {
        const auto lineas = toma.find(remision);
        // Skips sources that are not deliveries and deliveries from which no line takes anything.
        if (tipo != 22 || lineas == toma.end()) continue;
        CBorrar->openSql(L("select dtoporc, dtomonto, adicional, extra from pie_remision_parte(:REMISION, 21, :FACTURA, :TOMA)"),
                         {{QStringLiteral("REMISION"), remision},
                          {QStringLiteral("FACTURA"), factura},
                          {QStringLiteral("TOMA"), lineas->second.join(u';')}});
        if (!CBorrar->isEmpty()) {
            const Decimal p = CBorrar->field(QStringLiteral("DTOPORC")).asDecimal();
            // Two deliveries with 5 and 5 percent give 5; with 5 and 3 the flag is set and the
            // percentage written is 0, while the amounts are added up in both cases.
            if (porc && *porc != p) varios = true;
            porc = p;
            dto += CBorrar->field(QStringLiteral("DTOMONTO")).asDecimal();
            adicional += CBorrar->field(QStringLiteral("ADICIONAL")).asDecimal();
            extra += CBorrar->field(QStringLiteral("EXTRA")).asDecimal();
        }
        CBorrar->close();
    }
    const Decimal p = porc && !varios ? *porc : Decimal();
    auto ponga = [this](const char* campo, const Decimal& v) {
        ds::Field& f = CFactura->field(L(campo));
        // An equal value is not written again, which avoids putting the header in edit and running
        // the field's rule for nothing.
        if (!f.isNull() && f.asDecimal() == v) return;
        edite_cabecera();
        f = v;
    };
    // The percentage first: its rule clears the amount, which is then the deliveries' share
    // (the percentage of these lines alone may round a cent away from it).
    ponga("FACO_DTOPORC", p);
    ponga("FACO_DTOMONTO", dto);
    ponga("FACO_ADICIONAL", adicional);
    ponga("FACO_EXTRA", extra);
    // Remembers the three amounts as written here. prepare_grabacion compares them with the header
    // to tell whether the user has typed over one of them.
    pie_puesto_ = std::array<Decimal, 3>{dto, adicional, extra};
}

// The income-tax withholding per article: the group of the current line's rate withholds
// when its lines' bases reach the supplier's base. None when the supplier has no rate.
std::optional<Decimal> Tffactcomp::retencion_articulos() {
    const QString nit = CFactura->field(QStringLiteral("TERC_NIT")).asString();
    CBorrar->openSql(L("select prov_retefte, prov_rtftebase from proveedores where terc_nit = :NIT"),
                     {{QStringLiteral("NIT"), nit}});
    const Decimal retefte = CBorrar->isEmpty() ? Decimal() : CBorrar->field(QStringLiteral("PROV_RETEFTE")).asDecimal();
    const Decimal base = CBorrar->isEmpty() ? Decimal() : CBorrar->field(QStringLiteral("PROV_RTFTEBASE")).asDecimal();
    CBorrar->close();
    // No rate for the supplier means no answer, which differs from a withholding of 0: the
    // footer's calculation receives an empty value.
    if (retefte.isZero()) return std::nullopt;
    auto tasa_de = [](const QString& art) {
        return fdm->Velmora.scalar(L("select coar_rtfte from contabil_articulo where arti_cod = ?"), {art}).toDecimal();
    };
    // Passes the rate lookup as a function, so each line's article can be asked for its own,
    // together with the rate of the current line that picks the group.
    return retencion_por_articulo(tasa_de, tasa_de(articulo_linea()), base, QStringLiteral("FCDE_TOTAL"),
                                  QStringLiteral("FCDE_IVAMONTO"), QStringLiteral("FCDE_CONSUMO"));
}

// ==================================================================== keys and buttons

// Steps 1 to 4 of the save: the line being edited, the lines, the simplified regime, the
// accounting interface. The frame then gives the id (the header checks run as it is
// posted) and applies header and lines at once.
bool Tffactcomp::prepare_grabacion() {
    if (!numprov_tras_grabar_.isEmpty()) {
        // The last save was refused after its check: its warning is still to be told.
        numprov_avisado_ = numprov_antes_;
        numprov_tras_grabar_.clear();
    }
    // Settles the line in edit first: the test for an empty invoice and the walk below have to see
    // the lines as they will be saved.
    asiente_o_descarte_linea();
    if (CDetalle->isEmpty()) {
        kit::dialogs::information(L("Debe indicar los artículos comprados."), this);
        return false;
    }
    if (CFactura->field(QStringLiteral("FACO_SIMPLIFICADO")).asString() == QLatin1String("S")) {
        // The VAT amount is set to 0 on each line before it is worked out again under the
        // simplified regime. The totals run once after the walk, not for each line.
        recorra_lineas([this] {
            CDetalle->field(QStringLiteral("FCDE_IVAMONTO")) = 0;
            calcule_item();
        });
        calcule_totales();
    }
    if (!repita_numprov(CFactura->field(QStringLiteral("FACO_NUMPROV")), true)) return false;
    // The deliveries' footer is worked out again (by the totals that follow) from what the
    // database holds as the save starts: another document of the same deliveries may have
    // been saved since the lines came, and the save records what the invoice bills as of
    // now. Values typed over it stay.
    auto valor = [this](const char* campo) { return CFactura->field(L(campo)).asDecimal(); };
    // Emptying pie_tomado_ makes the comparison in pie_de_remisiones fail, so its next run asks
    // the database again. If one of the three amounts was typed over, the note stays and so do the
    // values.
    if (pie_puesto_ &&
        *pie_puesto_ == std::array<Decimal, 3>{valor("FACO_DTOMONTO"), valor("FACO_ADICIONAL"), valor("FACO_EXTRA")})
        pie_tomado_ = {};
    return abra_interfaz();
}

// After the write: each later step runs whatever the one before did (a failure is
// reported, the invoice is saved), and the window always ends on a new invoice.
void Tffactcomp::tras_grabar(const std::function<void()>& nuevo) {
    if (!numprov_tras_grabar_.isEmpty())
        kit::dialogs::information(std::exchange(numprov_tras_grabar_, QString()), this);
    const auto [id, fecha, prefijo, bodega] = documento_guardado();
    // Read together with the saved document's data while the invoice is still in the datasets;
    // nuevo replaces it further down.
    const bool de_remisiones = lineas_de_remisiones && CFactura->field(QStringLiteral("FACO_CONSOLIDA")).asInt() != 0;
    const QStringList articulos = articulos_de_lineas();
    consolidacion_ = 0;   // the run's rows are the saved invoice's record now
    // While it holds the prefix just saved, the series rule does not look for that prefix's
    // interface again. Olvido empties it on the way out, however the method ends, so later changes
    // of prefix are checked as usual.
    prefijo_con_interfaz_ = prefijo;
    struct Olvido {
        QString& prefijo;
        ~Olvido() { prefijo.clear(); }
    } olvido{prefijo_con_interfaz_};
    acciones([&] { replique_precios(articulos); });
    // An invoice made from deliveries is left out: as the warning for added lines says, such lines
    // do not affect the inventory.
    if (!de_remisiones) acciones([&] { copie_existencias(id, prefijo, bodega); });
    acciones([&] { fdmcmp->contabilice_documento(kTipo, id, interfaz_, fecha, this); });
    asentada_ = false;
    // The voucher's values are copied before nuevo clears the invoice they come from.
    const EgresoCompra::Factura factura = para_egreso();
    acciones([&] {
        fdmcmp->id_factura_impr = QString::number(id);
        ventanas::abra_modal(QStringLiteral("Tfimprfacturac"), this);
    });
    // Needs the invoice's id, so it cannot run before the save. It does nothing when no voucher
    // was prepared with F4.
    acciones([&] { egreso->grabe(id, factura); });
    nuevo();   // the stored number shown, a new invoice
    // After grabe, because it clears the flags and reads the voucher's datasets anew. It runs
    // within its own acciones, so a failure here does not keep the window from returning to the
    // series.
    acciones([this] { egreso->reinicie(); });
    vuelva_a_serie(prefijo);
    DBNumero->setFocus();
}

// Used twice: at F4 with the invoice as typed so far, and after the save with its final values.
// The net comes from neto_, the figure of the last totals, and the supplier's name from its box.
EgresoCompra::Factura Tffactcomp::para_egreso() {
    auto dec = [this](const char* c) { return CFactura->field(L(c)).asDecimal(); };
    EgresoCompra::Factura f;
    f.prefijo = CFactura->field(QStringLiteral("PREF_PRE")).asString();
    f.numero = CFactura->field(QStringLiteral("FACO_NUMERO")).asString();
    f.nit = CFactura->field(QStringLiteral("TERC_NIT")).asString();
    f.nombre = ENombre->text();
    f.usuario = CFactura->field(QStringLiteral("FACO_USUARIO")).asString();
    f.fecha = CFactura->field(QStringLiteral("FACO_FECHA")).asDate();
    f.total = dec("FACO_TOTAL");
    f.neto = neto_;
    f.rtfte = dec("FACO_RTFTEMONTO");
    f.rtiva = dec("FACO_RTIVAMONTO");
    f.rtica = dec("FACO_RTICAMONTO");
    f.rcree = dec("FACO_RTCREEM");
    return f;
}

void Tffactcomp::prepare_egreso() {
    if (egreso->grabado()) return;
    // The net offered for payment has to include the line being typed, so that line is posted or
    // dropped before the values are taken.
    asiente_o_descarte_linea();
    if (CDetalle->isEmpty()) return;
    const EgresoCompra::Factura f = para_egreso();
    // The dialog is passed as a function because prepare has to open the lists and create the
    // voucher before the dialog is built on those datasets.
    egreso->prepare(f, [&] {
        auto* dialogo = new Tfegresocomp({CEgreso, CEgredeta, CEgrecaja, CCaja, CFormapago, CPrefegre}, f.total, f.neto);
        return dialogo->showModal(this);
    });
}

// Runs only with immediate replication and the purchase setting both on. Each article of the saved
// invoice is sent with the keys of its prices, and Panel1 shows the progress.
void Tffactcomp::replique_precios(const QStringList& articulos) {
    if (!replicacion::inmediata() ||
        !si(kCompras, kCategoriaDocumentos, L("REPLICAR PRECIOS AL GRABAR FACTURAS DE COMPRA O REMISIONES DE PROVEEDOR")))
        return;
    std::vector<replicacion::Clave> claves;
    for (const QString& a : articulos) claves.push_back({a, replicacion::precios_articulo(a)});
    replicacion::Opciones opciones;
    opciones.panel = Panel1;
    opciones.panel_con_codigo = true;
    replicacion::replique(u'P', claves, opciones);
}

// Copies the stock entry to the company that keeps stock, if both settings ask for it. The
// destination depends on the warehouse and the prefix; an empty one means that there is nowhere to
// copy to, and the method ends quietly.
void Tffactcomp::copie_existencias(int id, const QString& prefijo, const QString& bodega) {
    if (!si(kModuloInventario, kExistencias, L("REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS")) ||
        !si(kCompras, kFacturas, L("AFECTAR INVENTARIO CON LA FACTURA")))
        return;
    const copia_existencias::Destino d = copia_existencias::destino(bodega, prefijo, false, true);
    if (d.objetivo.isEmpty()) return;
    copia_existencias::copie(d, copia_existencias::entrada_factura(id, d.prefijo));
}

// Takes the scale's weight as the quantity of the current line. Without a line or without a
// reading nothing changes; otherwise the line is put in edit, and assigning the quantity runs its
// rule, which updates consumption tax and amounts.
void Tffactcomp::lea_balanza() {
    if (!CDetalle->isActive() || (CDetalle->isEmpty() && !CDetalle->isEditing())) return;
    const std::optional<qint64> peso = peso_balanza();
    if (!peso) return;
    if (!CDetalle->isEditing()) CDetalle->edit();
    CDetalle->field(QStringLiteral("FCDE_CANT")) = fb::Value(int64_t(*peso));
}

void Tffactcomp::precios() {
    fdmArt->abra_precios(articulo_linea(), this);
}

void Tffactcomp::abra_fuente(const char* tipo) {
    // The type travels through fdm: consolide_factura reads it from there, and so does the picker
    // it opens.
    fdm->tipo_documento = L(tipo);
    consolide_factura();
}

// Gives a pointer so that callers can both read and replace the last reference handled. Any type
// other than 22 and 23 is taken as a quotation, as in campo_referencia.
QString* Tffactcomp::ultima(int tipo) {
    return tipo == 22 ? &ultima_remision_ : tipo == 23 ? &ultima_orden_ : &ultima_cotizacion_;
}

static const char* campo_referencia(int tipo) {
    return tipo == 22 ? "FACO_REMISION" : tipo == 23 ? "FACO_ORDEN" : "FACO_COTIZACI";
}

// Runs on leaving a reference box. A text starting with "?" opens the picker of that type.
// Otherwise the document is fetched, and the text is remembered as it stands afterwards, so
// leaving the box again does not fetch it twice.
void Tffactcomp::salga_referencia(int tipo) {
    const QString texto = CFactura->field(L(campo_referencia(tipo))).asString();
    if (texto.startsWith(u'?')) {
        abra_fuente(tipo == 22 ? "22" : tipo == 23 ? "23" : "25");
        return;
    }
    if (texto == *ultima(tipo)) return;
    // After a consolidation of orders the box holds a list of references, not one number, so
    // leaving it must not start a fetch. Quotations are not subject to this flag.
    if (tipo != 25 && !traer_al_salir) return;
    traiga_documento_relacionado(tipo, texto);
    *ultima(tipo) = CFactura->field(L(campo_referencia(tipo))).asString();
}

// Brings one document named by prefix and number: its header values are copied, a run with that
// single source is created and its pending lines replace the present ones. consolide_factura comes
// here too, through salga_referencia, when one document is picked.
void Tffactcomp::traiga_documento_relacionado(int tipo, const QString& texto) {
    // Cleared before any line is loaded, since beforeInsert refuses new lines while it is set and
    // the invoice has a run.
    lineas_de_remisiones = false;
    if (tipo == 23) lineas_de_orden = true;
    // The last six characters are the number and the rest is the prefix: "FC000123" gives "FC" and
    // "000123". The bound at 0 matters for short texts, as left with a negative count returns the
    // whole string and "123" would become its own prefix.
    const QString prefijo = texto.left(std::max<qsizetype>(0, texto.size() - 6));
    const QString numero = texto.right(6);
    const std::optional<consolidacion::Fuente> fuente = consolidacion::lea_fuente(tipo, prefijo, numero);
    // An unknown document leaves the invoice's lines as they are. A message appears just for an
    // order that is required, and not for a supplier marked as cash.
    if (!fuente) {
        if (tipo == 23 && cfg_.orden_obligatoria && !contado_)
            kit::dialogs::information(L("Orden no encontrada."), this);
        return;
    }
    if (fdm->configuracion(kCompras, kCategoriaDocumentos,
                           L("PERMITIR LLAMAR DOCUMENTOS PREVIAMENTE USADOS EN OTRO TIPO DE DOCUMENTO")) == QLatin1String("NO") &&
        consolidacion::usada(tipo, fuente->id)) {
        kit::dialogs::information(consolidacion::mensaje_usada(tipo), this);
        return;
    }
    // The header values of the source.
    edite_cabecera();
    auto copie = [&](const char* destino, const char* origen) {
        CFactura->field(L(destino)) = fuente->valor(L(origen));
    };
    // The source's fields share their suffixes and differ in the prefix, so "_OBS" is read as
    // REPR_OBS, ORDC_OBS or COPR_OBS depending on the type.
    const char* p = tipo == 22 ? "REPR" : tipo == 23 ? "ORDC" : "COPR";
    auto col = [p](const char* sufijo) { return QByteArray(p) + sufijo; };
    if (tipo == 23) {
        // From here on id_orden is no longer "0", which satisfies the check for a required order
        // and turns on the comparison of quantities with the order.
        id_orden = QString::number(fuente->id);
        if (fdm->configuracion(kCompras, kFacturas, L("CONSERVAR DIAS DE PAGO DEL PROVEEDOR AL TRAER ORDENES DE COMPRA")) ==
            QLatin1String("NO"))
            muestre_dias(QString::number(fuente->valor(QStringLiteral("ORDC_DIASPAGO")).toInt()));
    }
    copie("FACO_OBS", col("_OBS"));
    if (tipo != 22) {
        copie("TEEN_COD", "TEEN_COD");
        copie("FACO_CONDENTREGA", col("_CONDENTREGA"));
        copie("FACO_TERMPAGO", col("_TERMPAGO"));
    }
    // A delivery's footer comes with its lines, as much as they take of it (pie_de_remisiones).
    if (tipo != 22) {
        copie("FACO_DTOPORC", col("_DTOPORC"));
        copie("FACO_ADICIONAL", col("_ADICIONAL"));
        copie("FACO_EXTRA", col("_EXTRA"));
    }
    const char* pregunta =
        tipo == 22 ? "Perderá los items actuales y se reemplazarán por los del documento seleccionado. Continuar?"
        : tipo == 23 ? "Perderá los items actuales y se reemplazarán por los items de la orden. Continuar?"
                     : "Perderá los items actuales y se reemplazarán por los items de la cotización. Continuar?";
    // Asks before the present lines are lost; a refusal ends the method here, with no run created.
    if (!reemplace_lineas(L(pregunta), [this] { vacie_lineas(); }, [this] { calcule_totales(); })) return;
    const int corrida = consolidacion::nueva_corrida(kTipo, {{tipo, fuente->id}});
    edite_cabecera();
    // The run's number in the header links the invoice to its source: pending lines, order checks
    // and the deliveries' footer are all looked up with it.
    CFactura->field(QStringLiteral("FACO_CONSOLIDA")) = corrida;
    if (tipo == 23 && cfg_.verificar_orden) return;   // the user types each code (the order's lines follow it)
    // Just the order's lines are narrowed to a warehouse; for deliveries and quotations the name
    // stays empty and pending lines are asked for without one.
    const QString bodega = tipo == 23 ? bodega_a_traer() : QString();
    const std::vector<consolidacion::Pendiente> filas = consolidacion::pendientes(corrida, bodega);
    if (!cargue_pendientes(filas, tipo, false)) return;
    if (tipo == 22) {
        if (filas.empty()) kit::dialogs::information(L("Documento totalmente facturado."), this);
        else lineas_de_remisiones = true;
    }
    calcule_totales();
}

// Adds a line for each pending one. A single document and a consolidation differ in how the
// article is set and in the expiry date. The flag keeps order checks and the deliveries' footer
// quiet until the caller asks for the totals.
bool Tffactcomp::cargue_pendientes(const std::vector<consolidacion::Pendiente>& filas, int tipo, bool de_consolidacion) {
    Bandera cargando(cargando_lineas);
    auto f = [this](const char* c) -> ds::Field& { return CDetalle->field(L(c)); };
    return agregue_lineas(filas, [&](const consolidacion::Pendiente& p) {
        if (!de_consolidacion) f("ARTI_COD") = p.articulo;
        escriba_pendiente(p, QStringLiteral("FCDE_CODBAR"), QStringLiteral("FCDE_UNIDAD"));
        f("FCDE_DTOPORC") = p.dto;
        if (!de_consolidacion && tipo != 23) f("FCDE_DTOMONTO") = 0;
        const bool lote = es_lote(articulo_linea());
        if (de_consolidacion) {
            if (lote) {
                // Only a delivery knows the lot that arrived; an order or a quotation gets "0" in
                // its place, so that an article managed by lots has a value.
                f("FCDE_LOTE") = tipo == 22 ? p.lote : QStringLiteral("0");
                f("LOTE_VENCE") = p.vence;
            }
            f("FCDE_DESC") = p.descripcion;
        } else {
            f("FCDE_DESC") = p.descripcion;
            f("FCDE_PEDIID") = p.pedido;
            if (lote) {
                f("FCDE_LOTE") = tipo == 22 ? p.lote : QStringLiteral("0");
                // With one document, a delivery's line keeps its expiry date and the others get
                // today's. In a consolidation the pending line's date is used for each type.
                f("LOTE_VENCE") = tipo == 22 ? fb::Value(p.vence) : fb::Value(QDate::currentDate());
            }
        }
    });
}

// Adds lines whose quantities were summed by article. The code goes first because its rule empties
// unit and quantity, and the cost follows the unit because the unit's rule writes a cost. Without
// a code of its own the line uses the article's.
bool Tffactcomp::cargue_sumados(const std::vector<consolidacion::Pendiente>& filas) {
    Bandera cargando(cargando_lineas);
    auto f = [this](const char* c) -> ds::Field& { return CDetalle->field(L(c)); };
    return agregue_lineas(filas, [&](const consolidacion::Pendiente& p) {
        f("FCDE_CODBAR") = p.codigo.isEmpty() ? p.articulo : p.codigo;
        // A sum over several sources would mix their lots in one line, so an article managed by
        // lots stops the load: the line is dropped, the setting to change is told and Abort ends
        // the copy.
        if (es_lote(articulo_linea())) {
            CDetalle->cancel();
            kit::dialogs::information(L("Al manejar existencias por lo lotes, no prodra sumar las cantidades "
                                        "pendientes al consolidar.\nAsegurece de que el valor de la prodiedad este en NO."),
                                      this);
            throw ds::Abort();   // the copy stops here, the line dropped
        }
        f("FCDE_CANT") = p.cantidad;
        f("FCDE_UNIDAD") = p.unidad;
        f("FCDE_PRUNIT") = p.costo;
        f("FCDE_DESC") = p.descripcion;
    });
}

// Opens the picker for the type in fdm and acts on its answer. Chosen brings the marked documents
// as one run; the result for one document writes its number in the reference box and goes on as if
// it had been typed. Any other result changes no lines.
void Tffactcomp::consolide_factura() {
    // Moving the focus makes the box being typed in finish its edit; if commitTyping cannot settle
    // it, the picker is not opened.
    DBLookupBodega->setFocus();
    if (!kit::commitTyping(this)) return;
    if (cfg_.numprov_obligatorio && CFactura->field(QStringLiteral("FACO_NUMPROV")).asString().isEmpty()) {
        kit::dialogs::information(L("Debe indicar el número del documento del proveedor."), this);
        return;
    }
    lineas_de_remisiones = false;
    const int tipo = fdm->tipo_documento.toInt();
    tipo_consolidado = tipo;
    const int r = documentos_proveedor(QStringLiteral("FACO_FECHA"));
    const char* referencia = campo_referencia(tipo);
    if (r == kit::Chosen) {
        // Several documents have no single order id. revise_encabezado then accepts the invoice by
        // tipo_consolidado, and the quantity check tied to one order stays off.
        id_orden = QStringLiteral("0");
        const std::optional<int> elegida =
            tome_corrida(QStringLiteral("FACO_CONSOLIDA"), [this] { vacie_lineas(); }, [this] { calcule_totales(); });
        if (!elegida) {
            DBGridEh1->setFocus();
            return;
        }
        const int corrida = *elegida;
        if (tipo == 23) {
            // Turned off before the list of orders is written, so that leaving the box does not
            // read the list as one order number.
            traer_al_salir = false;
            CFactura->field(QStringLiteral("FACO_ORDEN")).clear();
        }
        CFactura->field(L(referencia)).clear();
        const QString lista = corrida != 0 ? consolidacion::referencias(corrida) : QString();
        // The reference shows the run's documents as a list; for run 0 it stays empty. The text is
        // then remembered as the last one handled.
        if (!lista.isEmpty()) CFactura->field(L(referencia)) = lista;
        *ultima(tipo) = CFactura->field(L(referencia)).asString();
        // The two loaders match the two ways of consolidating: lines added up by article, or each
        // pending line on its own. cargue_corrida calls one of them, and its answer tells whether
        // the load was completed.
        const bool completo = cargue_corrida(
            corrida, QStringLiteral("FCDE_CANT"), QStringLiteral("FCDE_UNIDAD"),
            [this](const auto& filas) { return cargue_sumados(filas); },
            [this, tipo](const auto& filas) { return cargue_pendientes(filas, tipo, true); });
        if (completo) {
            // As with a single delivery, the flag waits until the lines are loaded, and the totals
            // come after it.
            if (tipo == 22) lineas_de_remisiones = true;
            // The deliveries' footers come with their lines (pie_de_remisiones): the
            // invoice owes what they said, and its posting takes back what they posted.
            calcule_totales();
        }
    } else if (r == Tfdocxproveedor_uno) {
        edite_cabecera();
        // Fetching on leaving the box is allowed again, because the box is about to hold one
        // number; an earlier consolidation of orders may have turned it off.
        if (tipo != 25) traer_al_salir = true;
        CFactura->field(L(referencia)) = fdm->documentos_elegidos;
        // Emptied once taken, so that a later use of the picker does not find this number.
        fdm->documentos_elegidos.clear();
        salga_referencia(tipo);
    }
    DBGridEh1->setFocus();
}

// Closes the window's lists and hands over consolidacion_, the run not yet tied to a saved
// invoice; tras_grabar sets it to 0 once the run belongs to one.
void Tffactcomp::cierre() {
    cierre_corrida(consolidacion_, {CTermentr, CMoneda, CPrefijo, CBodega});
}

