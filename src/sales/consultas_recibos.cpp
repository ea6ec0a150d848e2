/*
 * Shows one saved cash receipt, or one provisional receipt, read-only on the shared consultation
 * frame, from which it can be printed and, for the cash receipt, posted to accounting. Each
 * constructor first declares its datasets, then builds the header, grids and hidden panels, and
 * then binds buttons and keys. Last it calls abra_consulta, whose callback binds the document id,
 * opens the line datasets and runs muestre(). muestre() fills the boxes that are looked up or
 * computed and settles which buttons are enabled, so it depends on the header and line data being
 * open. Printing hands the id over through a field of fdmcja before the print window opens.
 */
#include "sales/consultas_recibos.h"

#include "accounting/fdmcja.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfconsrecicaja)
VELMORA_REGISTRE_VENTANA(Tfconsreciprov)

namespace cartera {
// True only when the setting, trimmed, is exactly "SI" in capitals; an empty setting or any other
// text counts as no.
bool pregunta_tasa() {
    return fdm->configuracion(L("GENERAL"), L("GENERAL"), L("PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CARTERA"))
               .trimmed() == QLatin1String("SI");
}
} // namespace cartera

namespace {

// The 61 is the same number the window passes to abre_interfaz and razon_anulacion, so the three
// must change together. Code that calls campo() names the columns without the RECA_ prefix given
// here, as in campo("FECHA").
ClaseCxp recibo() {
    ClaseCxp c{61, "Tfdmcja.id_recibo_caja", true, "RECIBOS_CAJA", "RECA_ID", "RECA_", "CAJA", 21,
               "No se encontró el recibo de caja solicitado.", QSize()};
    c.teclas = ClaseCxp::Teclas::SinModificador;
    return c;
}

// Same shape as recibo(), but with its own table, key and column prefix, and with queda_abierta
// set, which the cash receipt leaves at its default.
ClaseCxp provisional() {
    ClaseCxp c{65, "Tfdmcja.id_recibo_provisional", true, "RECIBO_PROVISIONAL", "RCPR_ID", "RCPR_", "CAJA", 31,
               "No se encontró el recibo provisional solicitado.", QSize()};
    c.teclas = ClaseCxp::Teclas::SinModificador;
    c.queda_abierta = true;
    return c;
}

// A name by a bound key; empty when the key is empty or not found.
QString nombre(const char* sql, const std::vector<fb::Value>& claves) {
    // Only the first key is tested for null, since it identifies the row; the ones after it are
    // filter values such as the branch. Testing empty() first keeps front() from being called on
    // an empty vector.
    if (claves.empty() || claves.front().isNull()) return QString();
    const fb::Value v = fdm->Velmora.scalar(QString::fromLatin1(sql), claves);
    return v.isNull() ? QString() : v.toString();
}

// A panel of the window: a titled group with its grid (read-only, footers) and its buttons.
QGroupBox* panel(QWidget* ventana, const char* titulo, const char* nombre_) {
    auto* g = new QGroupBox(QString::fromUtf8(titulo), ventana);
    g->setObjectName(QString::fromLatin1(nombre_));
    // Built with the group as parent, the layout installs itself on it. Callers rely on this when
    // they fetch g->layout() and cast it to QVBoxLayout.
    new QVBoxLayout(g);
    // Panels start hidden and appear only when their button is pressed.
    g->hide();
    return g;
}

// The customer-payment panel shows at its own width and takes the window's client width
// once the focus enters it; the focus leaving it hides it.
void muestre_panel(QVBoxLayout* cuerpo, QGroupBox* g) {
    cuerpo->setAlignment(g, Qt::AlignLeft);
    g->show();
}

// Ties the panel to the keyboard focus for as long as it exists: each focus change in the
// application either widens it, hides it or leaves it alone.
void siga_foco(QWidget* ventana, QVBoxLayout* cuerpo, QGroupBox* g) {
    // The panel is the connection's context object, so Qt drops the connection when the panel is
    // destroyed and the captured pointers are not used after that.
    QObject::connect(qApp, &QApplication::focusChanged, g, [ventana, cuerpo, g](QWidget*, QWidget* ahora) {
        // Focus lost to another application arrives as a null widget, and isAncestorOf does not
        // cross into another window, so switching programs or opening a dialog leaves the panel as
        // it was. Only a move within this window counts.
        if (!ahora || !ventana->isAncestorOf(ahora) || !g->isVisible()) return;
        // An empty alignment lets the layout stretch the panel over the full width, undoing the
        // AlignLeft set by muestre_panel.
        if (g->isAncestorOf(ahora)) cuerpo->setAlignment(g, Qt::Alignment());
        else g->hide();
    });
}

// Adds a run of columns that share one width and one choice of footer. A grid that mixes totalled
// and plain columns is therefore built with several calls, and the order of the calls is the order
// of the columns. Titles are read as UTF-8 because they carry accents; field names are plain
// Latin-1.
void columnas(kit::Grid* g, std::initializer_list<std::pair<const char*, const char*>> cols, int ancho, bool sumas) {
    for (auto [c, t] : cols) {
        auto& col = g->addColumn(QString::fromLatin1(c), QString::fromUtf8(t), ancho);
        if (sumas) col.setFooter(kit::FooterKind::Sum, L("#,###.00"));
    }
}

} // namespace

// ---------------------------------------------------------------- cash receipt

Tfconsrecicaja::Tfconsrecicaja(QWidget* parent)
    : TMarcoConsultaCxp(parent, QStringLiteral("Fconsrecicaja"), L("Consulta de recibos de caja"), recibo()) {
    // The order by item matters beyond display: anulado_recibo() reads the first row of this
    // dataset. The left join keeps a payment line even when its payment form is not found.
    CPago = datos(QStringLiteral("CPago"), L("SELECT L.*, F.FOPA_NOM FROM RECIBOS_CAJA_PAGO L LEFT JOIN FORMAS_PAGO F "
                                             "ON F.FOPA_ID = L.FOPA_ID WHERE L.RECA_ID = :ID ORDER BY L.RCPA_ITEM"));
    // The TIDO_CART test sits in the join condition, not in WHERE, so a line whose type has no
    // match still appears, with an empty short name. In WHERE it would drop that line, and its
    // amounts would vanish from the totals.
    CDetalle = datos(QStringLiteral("CDetalle"),
                     L("SELECT L.*, T.TIDO_NOMCORTO FROM RECIBOS_CAJA_DETALLE L LEFT JOIN TIPO_DOCUMENTO T ON "
                       "T.TIDO_COD = L.RCDE_TIPODOC AND T.TIDO_CART = 'S' WHERE L.RECA_ID = :ID ORDER BY L.RCDE_ITEM"));
    // Same pattern as CDetalle, but the document types are matched on TIDO_CXP.
    CCruce = datos(QStringLiteral("CCruce"),
                   L("SELECT L.*, T.TIDO_NOMCORTO FROM RECIBOS_CAJA_CRUCEC L LEFT JOIN TIPO_DOCUMENTO T ON "
                     "T.TIDO_COD = L.RCCR_TIPODOC AND T.TIDO_CXP = 'S' WHERE L.RECA_ID = :ID ORDER BY L.RCCR_ITEM"));
    // Rows come from a selectable procedure that takes the receipt id. It is not opened with the
    // other datasets but only on request, in cruces().
    CCruces = datos(QStringLiteral("CCruces"), L("SELECT * FROM CRUCES_DOCUMENTOS_CAJA(:ID)"));

    // These five boxes show looked-up or calculated text that muestre() sets, so they stay without
    // their value until the document has been read.
    ECaja = caja(QStringLiteral("ECaja"));
    ECruce = caja(QStringLiteral("ECruce"));
    EDifCambio = caja(QStringLiteral("EDifCambio"));
    EVrOrigen = caja(QStringLiteral("EVrOrigen"));
    ECobrador = caja(QStringLiteral("ECobrador"));

    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("RECA_NUMERO"))}));
    cabecera->date(L("RECA_FECHA"), L("Fecha:"));
    // The widget is kept so that its whole row can be shown or hidden below, according to the
    // configuration.
    QWidget* fecapl = cabecera->date(L("RECA_FECAPL"), L("Fecha aplicación:"));
    cabecera->addRow(L("Recibido de:"), en_fila({cabecera->text(L("TERC_NIT")), cabecera->text(L("RECA_NOMTERC"))}));
    cabecera->addRow(L("Caja:"), ECaja);
    cabecera->text(L("RECA_CONC"), L("Concepto:"));
    EProvisional = cabecera->text(L("RECA_PROVISIONAL"), L("Provisional:"));
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // entries after it are plain braces converted to that type.
    for (auto [c, t] : {std::pair{"RECA_MONTO", "Total recibido:"}, {"RECA_RTFTEMONTO", "Refefuente:"},
                        {"RECA_RTIVAMONTO", "ReteIVA:"}, {"RECA_RTICAMONTO", "ReteICA:"}, {"RECA_RTCREEM", "ReteCREE:"},
                        {"RECA_DTOF", "Descuento:"}, {"RECA_EXEDENTE", "Excedente:"}})
        cabecera->number(QString::fromLatin1(c), QString::fromUtf8(t));
    cabecera->addRow(L("Cruce cuentas:"), ECruce);
    cabecera->addRow(L("Dif. cambio:"), EDifCambio);
    cabecera->addRow(L("Vr.Origen:"), EVrOrigen);
    QWidget* trm = cabecera->number(L("RECA_TRM"), L("Tasa cambio:"));
    // The list of currencies does not depend on the receipt, so it takes no id; it is opened first
    // in the callback, ahead of the receipt's own lines.
    auto* monedas = datos(QStringLiteral("CMonedas"), L("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD"));
    QComboBox* moneda = cabecera->lookup(L("RECA_TIMO"), monedas, L("TIMO_COD"), L("TIMO_NOMBRE"), L("Moneda:"));
    cabecera->memo(L("RECA_OBS"), L("Observaciones:"));
    cuerpo()->addLayout(cabecera->layout());

    // Nothing typed in the grids is saved: all read-only.
    GPago = rejilla(CPago, QStringLiteral("GPago"));
    GPago->setReadOnly(true);
    GPago->setFooterVisible(true);
    columnas(GPago, {{"FOPA_NOM", "Forma pago"}, {"RCPA_BANCO", "Banco"}, {"RCPA_CUENTA", "Cuenta"},
                     {"RCPA_NUMERO", "Número"}, {"RCPA_FECHA", "Fecha"}, {"RCPA_IVAMONTO", "I.V.A."}}, 80, false);
    columnas(GPago, {{"RCPA_MONTO", "Monto"}}, 90, true);

    GBPago = panel(this, "Pago de Cliente", "GBPago");
    auto* cobrador = new QFormLayout;
    cobrador->addRow(L("Cobrador:"), ECobrador);
    static_cast<QVBoxLayout*>(GBPago->layout())->addLayout(cobrador);
    GDetalle = rejilla(CDetalle, QStringLiteral("GDetalle"), QStringLiteral("recibo"), false);
    GDetalle->setReadOnly(true);
    GDetalle->setFooterVisible(true);
    columnas(GDetalle, {{"TIDO_NOMCORTO", "Tipo doc."}, {"RCDE_PREFIJO", "Pref."}, {"RCDE_NUMERO", "Número"},
                        {"RCDE_SUCURSAL", "Sucursal"}, {"RCDE_COMIP", "TCom"}}, 60, false);
    columnas(GDetalle, {{"RCDE_DTOF", "Descuento"}, {"RCDE_DIFCAMBIO", "Dif.Cambio"}, {"RCDE_RTFTE", "Ret. fuente"},
                        {"RCDE_RTIVA", "Ret.IVA"}, {"RCDE_RTICA", "Ret.ICA"}}, 75, true);
    columnas(GDetalle, {{"RCDE_RCREE", "Rt.CREE"}}, 75, false);
    columnas(GDetalle, {{"RCDE_ABONO", "Abono"}}, 85, true);
    GBPago->layout()->addWidget(GDetalle);
    // Both buttons only hide the panel: the grid is read-only, so there is nothing to accept or
    // discard.
    for (const char* t : {"F2: Continuar", "ESC:Cancelar"}) {
        auto* b = new QPushButton(QString::fromUtf8(t), GBPago);
        connect(b, &QPushButton::clicked, GBPago, &QWidget::hide);
        GBPago->layout()->addWidget(b);
    }
    cuerpo()->addWidget(GBPago);

    GBCruce = panel(this, "Pago cuenta por pagar ", "GBCruce");
    GCruce = rejilla(CCruce, QStringLiteral("GCruce"), {}, false);
    GCruce->setReadOnly(true);
    GCruce->setFooterVisible(true);
    columnas(GCruce, {{"TIDO_NOMCORTO", "Tipo doc."}, {"RCCR_PREFIJO", "Prefijo"}, {"RCCR_NUMERO", "Número"},
                      {"RCCR_NUMPROV", "No.Prov."}}, 60, false);
    columnas(GCruce, {{"RCCR_DIFCAMBIO", "Dif.Cambio"}, {"RCCR_RTFTE", "Ret.fuente"}, {"RCCR_RTIVA", "Ret.IVA"},
                      {"RCCR_RTICA", "Ret.ICA"}, {"RCCR_RCREE", "Rt.CREE"}, {"RCCR_DTOF", "Descuento"},
                      {"RCCR_ABONO", "Abono"}}, 75, true);
    GBCruce->layout()->addWidget(GCruce);
    auto* continuar = new QPushButton(L("F2: Continuar"), GBCruce);
    connect(continuar, &QPushButton::clicked, GBCruce, &QWidget::hide);
    GBCruce->layout()->addWidget(continuar);
    cuerpo()->addWidget(GBCruce);

    GBCruces = panel(this, "Cruces de formas de pago", "GBCruces");
    GCruces = rejilla(CCruces, QStringLiteral("GCruces"), {}, false);
    GCruces->setReadOnly(true);
    columnas(GCruces, {{"FORMA", "Forma pago"}, {"BANCO", "Bco"}, {"CUENTA", "CUENTA"}, {"NUMERO", "NUMERO"},
                       {"FECHA", "Fec.Ing."}, {"MONTO", "MONTO"}, {"TIPOSAL", "Doc. salida"},
                       {"NUMSALIDA", "Número doc"}, {"FECSAL", "Fec.Sal."}}, 75, false);
    GBCruces->layout()->addWidget(GCruces);
    auto* salir = new QPushButton(L("Salir"), GBCruces);
    // The dataset is closed along with the panel; cruces() opens it again with a fresh query.
    connect(salir, &QPushButton::clicked, this, [this] {
        GBCruces->hide();
        CCruces->close();
    });
    GBCruces->layout()->addWidget(salir);
    cuerpo()->addWidget(GBCruces);

    // Only the customer-payment panel follows the focus. The other two stay visible until their
    // own button hides them.
    siga_foco(this, cuerpo(), GBPago);

    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] { imprima(); });
    BVerpago = boton(L("Ver pago"), QStringLiteral("BVerpago"), [this] {
        // The panel must be visible before the focus reaches the grid, because siga_foco ignores a
        // hidden panel; the focus arriving is what widens it.
        muestre_panel(cuerpo(), GBPago);
        GDetalle->setFocus();
    });
    BCruce = boton(L("F7:Cruce cuentas"), QStringLiteral("BCruce"), [this] {
        GBCruce->show();
        GCruce->setFocus();
    });
    BCruces = boton(L("F8: Cruces"), QStringLiteral("BCruces"), [this] { cruces(); });
    BContabilidad = boton(L("F11:Contabilidad"), QStringLiteral("BContabilidad"), [this] {
        // The first function picks the interface from the receipt's prefix; the second receives
        // that choice and posts the receipt under its own date, not today's.
        contabilidad([this] { return fdmcja->abre_interfaz(61, CDocumento->field(L("PREF_PRE")).asString(), true); },
                     [this](int i) { return fdmcja->contabilice_recibo(id, i, campo("FECHA").asDate()); });
    });
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { notas(); });
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    tecla(Qt::Key_F2, [this] {
        if (en_panel()) GBPago->hide();
        else acciones([this] { imprima(); });
    });
    tecla(Qt::Key_Escape, [this] {
        if (en_panel()) GBPago->hide();
        else closeWindow();
    });
    // The key goes through the button, so it obeys the enabled state that muestre() decides: an
    // annulled receipt cannot be posted from the keyboard either.
    tecla(Qt::Key_F11, [this] {
        if (BContabilidad->isEnabled()) BContabilidad->click();
    });
    tecla(Qt::Key_F12, [this] { acciones([this] { notas(); }); });

    // One setting governs everything about foreign currency: the rate, currency and
    // exchange-difference rows here, and the matching grid column below. The casts give the list a
    // single element type.
    const bool tasa = cartera::pregunta_tasa();
    for (QWidget* w : {static_cast<QWidget*>(trm), static_cast<QWidget*>(moneda), static_cast<QWidget*>(EDifCambio)})
        fila_visible(w, tasa);
    GDetalle->columnByField(L("RCDE_DIFCAMBIO"))->setVisible(tasa);
    fila_visible(fecapl, fdm->configuracion(L("CAJA"), L("RECIBOS"),
                                            L("PREGUNTAR FECHA DE APLICACION DEL PAGO QUE SE USA EN COMISIONES"))
                                 .trimmed() == QLatin1String("SI"));
    // Both stay disabled until muestre() has the document's data to decide on.
    BContabilidad->setEnabled(false);
    BVerpago->setEnabled(false);
    // The id must be bound before each open, since the queries filter on :ID, and muestre() must
    // come last because it adds up rows of CDetalle and CCruce and reads the first row of CPago.
    abra_consulta([this, monedas] {
        monedas->open();
        for (ds::ClientDataset* d : {CPago, CDetalle, CCruce}) {
            d->setParam(QStringLiteral("ID"), id);
            d->open();
        }
        muestre();
    });
}

// A receipt counts as annulled by its header or by its first payment line alone; later lines are
// not looked at. The isEmpty() test keeps row 0 from being read when there are no payments. CPago
// must already be open.
bool Tfconsrecicaja::anulado_recibo() const {
    return anulada() || (!CPago->isEmpty() && CPago->value(0, CPago->field(L("RCPA_ANULADO")).index()).toString() ==
                                                  QLatin1String("S"));
}

void Tfconsrecicaja::muestre() {
    // Annulled by the header or by the first payment line: the reason and no posting.
    if (anulado_recibo() && anulado->isHidden()) {
        // Reached only while the annulment notice is still hidden, so a notice already on display
        // keeps its text.
        LRazon->setText(fdm->razon_anulacion(61, id));
        anulado->show();
    }
    // Posting needs the header flag to be exactly "N", so a blank flag also blocks it, and the
    // payment line must not be annulled either.
    BContabilidad->setEnabled(campo("ANULADO").asString() == QLatin1String("N") && !anulado_recibo());
    ECaja->setText(nombre("SELECT CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = ?", {CDocumento->field(L("CAJA_ID")).value()}));
    ECobrador->setText(nombre("SELECT COBR_NOM FROM COBRADORES WHERE COBR_COD = ?",
                              {CDocumento->field(L("COBR_COD")).value()}));
    // The row disappears when the receipt names no provisional receipt.
    fila_visible(EProvisional, !campo("PROVISIONAL").asString().trimmed().isEmpty());
    // The payment detail can be opened only when the check on the third party's tax id answers
    // "S".
    BVerpago->setEnabled(fdmter->valide_solocliente(CDocumento->field(L("TERC_NIT")).asString()) == QLatin1String("S"));
    // The total of the payable documents crossed with this receipt; zero is written as a bare "0"
    // instead of going through monto().
    const Decimal cruce = suma(CCruce, "RCCR_ABONO");
    ECruce->setText(cruce == Decimal(0) ? QStringLiteral("0") : monto(cruce));
    EDifCambio->setText(monto(suma(CDetalle, "RCDE_DIFCAMBIO")));
    const Decimal total = campo("MONTO").asDecimal();
    const Decimal trm = campo("TRM").asDecimal();
    // The received total converted back at the receipt's rate, to two decimals: 1,000,000 at 4,000
    // gives 250.00. A rate of zero would divide by zero, so the total is then shown unconverted.
    EVrOrigen->setText(trm == Decimal(0) ? monto(total) : monto((total / trm).round(2)));
}

// focusWidget() is null when no widget of the application has the focus, hence the first test. The
// panel of payment-form crossings is not considered.
bool Tfconsrecicaja::en_panel() const {
    QWidget* foco = QApplication::focusWidget();
    return foco && ((GBPago->isVisible() && GBPago->isAncestorOf(foco)) ||
                    (GBCruce->isVisible() && GBCruce->isAncestorOf(foco)));
}

void Tfconsrecicaja::imprima() {
    if (!hallado()) return;
    // The id has to be in fdmcja before the print window opens, since the call that opens it
    // passes only the window's name and parent.
    fdmcja->id_recibo_impr = QString::number(id);
    ventanas::abra_modal(QStringLiteral("Tfimprrecicaja"), this);
}

void Tfconsrecicaja::cruces() {
    if (!hallado()) return;
    // Closing first and binding the id again makes each press run the query anew, so the panel
    // shows the current crossings.
    CCruces->close();
    CCruces->setParam(QStringLiteral("ID"), id);
    CCruces->open();
    GBCruces->show();
}

// ---------------------------------------------------------------- provisional receipt

Tfconsreciprov::Tfconsreciprov(QWidget* parent)
    : TMarcoConsultaCxp(parent, QStringLiteral("Fconsreciprov"), L("Consulta Recibos provisionales"), provisional()) {
    // As in the cash receipt, the left join keeps payment lines whose payment form is not found.
    CPago = datos(QStringLiteral("CPago"), L("SELECT L.*, F.FOPA_NOM FROM RECIBO_PROVISIONAL_PAGO L LEFT JOIN "
                                             "FORMAS_PAGO F ON F.FOPA_ID = L.FOPA_ID WHERE L.RCPR_ID = :ID "
                                             "ORDER BY L.RPPA_ITEM"));
    // The TIDO_CART test again belongs to the join, so that lines without a matching type are not
    // lost.
    CDetalle = datos(QStringLiteral("CDetalle"),
                     L("SELECT L.*, T.TIDO_NOMCORTO FROM RECIBO_PROVISIONAL_DETALLE L LEFT JOIN TIPO_DOCUMENTO T ON "
                       "T.TIDO_COD = L.RPDE_TIPODOC AND T.TIDO_CART = 'S' WHERE L.RCPR_ID = :ID ORDER BY L.RPDE_ITEM"));
    ECaja = caja(QStringLiteral("ECaja"));
    ECobrador = caja(QStringLiteral("ECobrador"));

    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("RCPR_NUMERO"))}));
    cabecera->date(L("RCPR_FECHA"), L("Fecha:"));
    cabecera->addRow(L("Recibido de:"), en_fila({cabecera->text(L("TERC_NIT")), cabecera->text(L("RCPR_NOMTERC"))}));
    cabecera->addRow(L("Caja:"), ECaja);
    cabecera->text(L("RCPR_CONC"), L("Concepto:"));
    for (auto [c, t] : {std::pair{"RCPR_DTOF", "Descuento:"}, {"RCPR_RTFTE", "Refetfuente:"}, {"RCPR_RTIVA", "ReteIVA:"},
                        {"RCPR_RTICA", "ReteICA:"}, {"RCPR_MONTO", "Total recibido:"}})
        cabecera->number(QString::fromLatin1(c), QString::fromUtf8(t));
    cabecera->memo(L("RCPR_OBS"), L("Observaciones:"));
    cuerpo()->addLayout(cabecera->layout());

    GPago = rejilla(CPago, QStringLiteral("GPago"));
    GPago->setReadOnly(true);
    GPago->setFooterVisible(true);
    columnas(GPago, {{"FOPA_NOM", "Forma pago"}, {"RPPA_BANCO", "Banco"}, {"RPPA_CUENTA", "Cuenta"},
                     {"RPPA_NUMERO", "Número"}, {"RPPA_FECHA", "Fecha"}}, 80, false);
    columnas(GPago, {{"RPPA_MONTO", "Monto"}}, 90, true);

    GBPago = panel(this, "Pago de Cliente", "GBPago");
    auto* cobrador = new QFormLayout;
    cobrador->addRow(L("Cobrador:"), ECobrador);
    static_cast<QVBoxLayout*>(GBPago->layout())->addLayout(cobrador);
    GDetalle = rejilla(CDetalle, QStringLiteral("GDetalle"), {}, false);
    GDetalle->setReadOnly(true);
    GDetalle->setFooterVisible(true);
    columnas(GDetalle, {{"TIDO_NOMCORTO", "Tipo doc."}, {"RPDE_PREFDOC", "Pref."}, {"RPDE_NUMDOC", "Número"},
                        {"RPDE_SUCURSAL", "Sucursal"}}, 60, false);
    columnas(GDetalle, {{"RPDE_RTFTE", "Ret.fuente"}, {"RPDE_RTIVA", "Ret.IVA"}, {"RPDE_RTICA", "Ret.ICA"},
                        {"RPDE_DTOF", "Descuento"}, {"RPDE_ABONO", "Abono"}}, 75, true);
    GBPago->layout()->addWidget(GDetalle);
    // As the grid cannot be edited, continuing and cancelling come to the same: the panel is
    // hidden.
    for (const char* t : {"F2: Continuar", "ESC:Cancelar"}) {
        auto* b = new QPushButton(QString::fromUtf8(t), GBPago);
        connect(b, &QPushButton::clicked, GBPago, &QWidget::hide);
        GBPago->layout()->addWidget(b);
    }
    cuerpo()->addWidget(GBPago);
    siga_foco(this, cuerpo(), GBPago);

    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] { imprima(); });
    BVerpago = boton(L("Ver pago"), QStringLiteral("BVerpago"), [this] {
        muestre_panel(cuerpo(), GBPago);
        GDetalle->setFocus();
    });
    separe();
    BSalir = boton(L("ESC: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    // A local function object, copied into both key handlers because the variable itself ends with
    // the constructor.
    const auto en_panel = [this] {
        QWidget* foco = QApplication::focusWidget();
        return foco && GBPago->isVisible() && GBPago->isAncestorOf(foco);
    };
    // While the focus is inside the payment panel, F2 closes the panel instead of printing;
    // anywhere else it prints.
    tecla(Qt::Key_F2, [this, en_panel] {
        if (en_panel()) GBPago->hide();
        else acciones([this] { imprima(); });
    });
    // Esc steps back one level at a time: first out of the panel, then out of the window.
    tecla(Qt::Key_Escape, [this, en_panel] {
        if (en_panel()) GBPago->hide();
        else closeWindow();
    });
    BVerpago->setEnabled(false);
    // Same order as in the cash receipt: bind the id, open the lines, then fill the boxes. There
    // is no currency list and no crossing data here.
    abra_consulta([this] {
        for (ds::ClientDataset* d : {CPago, CDetalle}) {
            d->setParam(QStringLiteral("ID"), id);
            d->open();
        }
        muestre();
    });
}

void Tfconsreciprov::muestre() {
    // Boxes and collectors of the user's branch and of every branch.
    const int sucursal = fdm->sucursal;
    // The branch is bound twice because the placeholders are positional. A user of branch 3 gets
    // names from branches 3 and 0; a user whose branch is 0 gets them from any. A cash box of
    // branch 5 leaves the box empty for the user of branch 3.
    ECaja->setText(nombre("SELECT CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = ? AND (? = 0 OR SUCU_ID = ? OR SUCU_ID = 0)",
                          {CDocumento->field(L("CAJA_ID")).value(), sucursal, sucursal}));
    ECobrador->setText(nombre("SELECT COBR_NOM FROM COBRADORES WHERE COBR_COD = ? AND "
                              "(? = 0 OR SUCU_ID = ? OR SUCU_ID = 0)",
                              {CDocumento->field(L("VEND_COD")).value(), sucursal, sucursal}));
    // Same condition as in the cash receipt: anything but "S" for the tax id leaves the payment
    // detail closed.
    BVerpago->setEnabled(fdmter->valide_solocliente(CDocumento->field(L("TERC_NIT")).asString()) == QLatin1String("S"));
}

// Unlike the cash receipt, this consultation closes itself once the print window has been opened
// modally; when no document was found it does neither and stays open.
void Tfconsreciprov::imprima() {
    if (!hallado()) return;
    fdmcja->id_recibo_prov_impr = QString::number(id);
    ventanas::abra_modal(QStringLiteral("Tfimprreciprov"), this);
    closeWindow();
}
