/*
 * Shows supplier notes, advances, applications and payment vouchers, one document per window, on a
 * common base frame. Each window passes a ClaseCxp describing its document, lays out the rows and
 * calls abra_consulta, whose callback fills what the header record does not hold: names, totals
 * and detail lines. The two notes share TConsultaNotaCxp, and their constructors must create
 * CLista, call campos, open CLista and call termine in that order. Printing leaves the id in a
 * data module before opening the print window; posting gives contabilidad one function that opens
 * the interface and another that posts.
 */
#include "accounting/consultas_cxp.h"

#include "accounting/fdmcja.h"
#include "accounting/fdmcxp.h"
#include "masterdata/fdmter.h"
#include "platform/core/dates.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/lista_fija.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPointer>
#include <stdexcept>

VELMORA_REGISTRE_VENTANA(Tfnotasdebito2)
VELMORA_REGISTRE_VENTANA(Tfnotascredito2)
VELMORA_REGISTRE_VENTANA(Tfconsanticipocxp)
VELMORA_REGISTRE_VENTANA(Tfconsaplicacxp)
VELMORA_REGISTRE_VENTANA(Tfconsegresos)

namespace {

// The CREE withholding is deducted from documents dated before this day; none set: always.
std::optional<QDate> fecha_cree() {
    const QString v = fdm->configuracion(L("CARTERA"), L("SALDOS"), L("FECHA AUTORETENEDOR DE RETENCION CREE")).trimmed();
    if (v.isEmpty()) return std::nullopt;
    const std::optional<QDate> d = core::parseDate(v);
    // A text that is not a date stops with an error. Treating it as unset would deduct the
    // withholding from every document without telling anyone.
    if (!d) throw std::runtime_error(("'" + v + L("' no es una fecha válida.")).toStdString());
    return d;
}

// The column prefix lets one body of code serve both notes: "MONTO" becomes NDPR_MONTO with this
// entry and NCPR_MONTO with the next. The "Tfdmcxp." text names the id field that imprima fills
// before printing, so it has to match a name known to campos_id.
const ClaseCxp kNotaDebito{51, "Tfdmcxp.id_nota_debito", true, "NOTAS_DEBITO_PROVEEDOR", "NDPR_ID", "NDPR_",
                           nullptr, 0, nullptr, QSize(528, 409)};
const ClaseCxp kNotaCredito{52, "Tfdmcxp.id_nota_credito", true, "NOTAS_CREDITO_PROVEEDOR", "NCPR_ID", "NCPR_",
                            nullptr, 0, nullptr, QSize(534, 375)};
const ClaseCxp kAnticipo{55, "Tfdmcxp.id_anticipo", true, "ANTICIPOS_PROVEEDOR", "ANPR_ID", "ANPR_",
                         "C. X PAGAR", 51, nullptr, QSize(493, 347)};
const ClaseCxp kAplicacion{53, "Tfdmcxp.id_aplicacion", false, "APLICACION_PROVEDOR", "APPR_ID", "APPR_",
                           nullptr, 0, "No se encuentra la  Aplicación solicitada. ", QSize(537, 378)};
const ClaseCxp kEgreso{62, "Tfdmcja.id_egreso", true, "EGRESOS", "EGRE_ID", "EGRE_",
                       nullptr, 0, "No se encontró el comprobante de egreso solicitado.", QSize()};

} // namespace

// ---------------------------------------------------------------- supplier notes

TConsultaNotaCxp::TConsultaNotaCxp(QWidget* parent, const QString& nombre, const QString& titulo, const ClaseCxp& c,
                                   const char* impresion)
    : TMarcoConsultaCxp(parent, nombre, titulo, c), impresion_(impresion) {
    // These boxes have to exist before campos runs, because it places them in its rows. They are
    // bound to no column: muestre writes them.
    ENombre = caja(QStringLiteral("ENombre"));
    ETotal = caja(QStringLiteral("ETotal"));
    ENeto = caja(QStringLiteral("ENeto"));
    EFactura = caja(QStringLiteral("EFactura"));
    ETipocosto = caja(QStringLiteral("ETipocosto"));
    // Null until a subclass assigns its own list; muestre tests for that before looking up a name.
    CLista = nullptr;
}

// Adds the rows common to both notes, naming each column as prefix plus suffix; TERC_NIT, PREF_PRE
// and ARTI_COD carry no prefix in either table. The layout is not placed in the window here, so a
// subclass can append its own rows before calling termine.
void TConsultaNotaCxp::campos() {
    const QString p = QString::fromLatin1(clase.prefijo);
    cabecera->addRow(L("Nit"), en_fila({cabecera->text(L("TERC_NIT")), ENombre}));
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(p + L("NUMERO"))}));
    cabecera->date(p + L("FECHA"), L("Fecha:"));
    cabecera->text(p + L("CONC"), L("Concepto:"));
    cabecera->number(p + L("MONTO"), L("Monto:"));
    cabecera->addRow(L("Iva:"), en_fila({cabecera->number(p + L("IVAPORC")), cabecera->number(p + L("IVAMONTO"))}));
    cabecera->addRow(L("Retefuente:"),
                     en_fila({cabecera->number(p + L("RTFTEPORC")), cabecera->number(p + L("RTFTEMONTO"))}));
    cabecera->addRow(L("Reteiva:"), en_fila({cabecera->number(p + L("RTIVAPORC")), cabecera->number(p + L("RTIVAMONTO"))}));
    cabecera->addRow(L("Reteica:"), en_fila({cabecera->number(p + L("RTICAPORC")), cabecera->number(p + L("RTICAMONTO"))}));
    cabecera->addRow(L("Ret. CREE:"), en_fila({cabecera->number(p + L("RTCREE")), cabecera->number(p + L("RTCREEM"))}));
    cabecera->addRow(L("Total:"), ETotal);
    cabecera->addRow(L("Neto:"), ENeto);
    cabecera->text(p + L("CTAPAGAR"), L("Cuenta por pagar:"));
    cabecera->text(p + L("CTACAUSA"), L("Cuenta gasto:"));
    // Kept in a member because termine shows or hides this whole row.
    ETrm = cabecera->number(p + L("TRM"), L("Tasa de cambio:"));
    cabecera->text(p + L("NEGOCIO"), L("Proyecto:"));
    cabecera->text(p + L("NUMPROV"), L("Nro. doc.:"));
    cabecera->text(L("ARTI_COD"), L("Aplicar al costo del artículo:"));
    cabecera->addRow(L("Aplicar al costo de factura:"), EFactura);
    cabecera->addRow(L("Aplicar al costo Niif/D.2649:"), ETipocosto);
    cabecera->memo(p + L("OBS"), L("Obs:"));
}

// Last step of a subclass constructor: it needs the rows and ETrm made by campos. despues runs
// once the document is loaded and before muestre, and may be empty.
void TConsultaNotaCxp::termine(const std::function<void()>& despues) {
    const QString p = QString::fromLatin1(clase.prefijo);
    cuerpo()->addLayout(cabecera->layout());
    // Two columns of rows, so that the bases (F5) open below them inside the window.
    cabecera->setRowsPerColumn(12);
    GBases = new QGroupBox(L("Bases de IVA"), this);
    GBases->setObjectName(QStringLiteral("GBases"));
    // A second form over the same dataset: the bases belong to the record already loaded, so
    // opening the group needs no query. Being separate from cabecera, it has to be made read-only
    // by itself.
    kit::Form* b = formulario(CDocumento);
    b->number(p + L("BASE0"), L("Exentos:"));
    b->addRow(L("Gravados 1:"), en_fila({b->number(p + L("BASE1")), b->number(p + L("IVA1"))}));
    b->addRow(L("Gravados 2:"), en_fila({b->number(p + L("BASE2")), b->number(p + L("IVA2"))}));
    b->addRow(L("Gravados3:"), en_fila({b->number(p + L("BASE3")), b->number(p + L("IVA3"))}));
    b->number(p + L("INALCM"), L("Impuesto Nal Consumo:"));
    b->setReadOnly(true);
    auto* caja_bases = new QVBoxLayout(GBases);
    caja_bases->addLayout(b->layout());
    BContinuar = new QPushButton(L("F5:Continuar"), GBases);
    BContinuar->setObjectName(QStringLiteral("BContinuar"));
    connect(BContinuar, &QPushButton::clicked, GBases, &QWidget::hide);
    caja_bases->addWidget(BContinuar);
    // Starts closed; F5 then opens and closes it through bases(), and the button inside only
    // closes it.
    GBases->hide();
    cuerpo()->addWidget(GBases);

    BImprimir = boton(L("F2:Imprimir"), QStringLiteral("BImprimir"), [this] { imprima(); });
    BContabilidad = boton(L("F11:Contabilidad"), QStringLiteral("BContabilidad"), [this] {
        // The first function opens the interface for the document's type and series; the number
        // handed to the second goes on to the subclass's contabilice, which knows the procedure
        // for its kind of note.
        contabilidad([this] { return fdmcxp->abre_interfaz(clase.tipo, CDocumento->field(L("PREF_PRE")).asString(), true); },
                     [this](int i) { return contabilice(i); });
    });
    separe();
    BSalir = boton(L("Esc:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    tecla(Qt::Key_F2, [this] { acciones([this] { imprima(); }); });
    tecla(Qt::Key_F5, [this] { bases(); });
    tecla(Qt::Key_F11, [this] {
        // The key obeys the button, so on an annulled note, where the button is disabled, F11 does
        // nothing either.
        if (BContabilidad->isEnabled()) BContabilidad->click();
    });
    tecla(Qt::Key_Escape, [this] { closeWindow(); });

    // The exchange rate row shows only where cxp::pregunta_tasa() says that a rate is asked for.
    fila_visible(ETrm, cxp::pregunta_tasa());
    // The callback reads the loaded document, which is why nothing here can run earlier in the
    // constructor. muestre comes last and recomputes every derived box.
    abra_consulta([this, despues] {
        if (anulada()) BContabilidad->setEnabled(false);
        if (despues) despues();
        muestre();
    });
}

// Fills the boxes that are calculated or looked up. It can be called again at any time after the
// document is open, and imprima does so after its reread.
void TConsultaNotaCxp::muestre() {
    const QString nit = CDocumento->field(L("TERC_NIT")).asString();
    // The credit note's list holds the third parties with their names and is searched locally; a
    // NIT not found there leaves the box empty. The debit note's list holds series, so its name
    // comes from fdmter.
    if (CLista && CLista->findField(L("TERC_NOM"))) {
        ENombre->setText(CLista->locate(L("TERC_NIT"), nit) ? CLista->field(L("TERC_NOM")).asString() : QString());
    } else {
        ENombre->setText(fdmter->nom_tercero(nit));
    }
    const Decimal bruto = campo("MONTO").asDecimal() + campo("IVAMONTO").asDecimal();
    // With an amount of 1000 and a VAT of 190 the total is 1190; withholdings of 25, 28 and 10
    // bring the net to 1127.
    Decimal neto = bruto - campo("RTFTEMONTO").asDecimal() - campo("RTIVAMONTO").asDecimal() - campo("RTICAMONTO").asDecimal();
    const std::optional<QDate> cree = fecha_cree();
    // The comparison is strict: a document dated on the configured day itself keeps its net. In
    // the example above, a CREE amount of 4 on an earlier document lowers the net from 1127 to
    // 1123.
    if (!cree || campo("FECHA").asDate() < *cree) neto = neto - campo("RTCREEM").asDecimal();
    ETotal->setText(monto(bruto));
    ENeto->setText(monto(neto));
    const int factura = campo("FACID").asInt();
    // An id of 0 means that the note is tied to no invoice, and the box is emptied without asking
    // for a number.
    EFactura->setText(factura ? fdm->num_documento(21, factura) : QString());
    const QString tc = campo("TIPOCOSTO").asString();
    // Any code other than these three, or none, leaves the box empty.
    ETipocosto->setText(tc == QLatin1String("C")   ? L("Norma local (D. 2649)")
                        : tc == QLatin1String("N") ? L("NIIF")
                        : tc == QLatin1String("A") ? L("Ambos")
                                                   : QString());
}

void TConsultaNotaCxp::imprima() {
    if (!hallado()) return;
    // The print window learns which note to print from this field, so the id has to be in place
    // before the modal call. The pointer is tested because the name may not lead to a field.
    if (QString* entrega = campos_id::campo(QString::fromLatin1(clase.entrega))) *entrega = QString::number(id);
    ventanas::abra_modal(QString::fromLatin1(impresion_), this);
    // The record is read again so that whatever changed while the print window was open shows
    // here. The bound rows follow the dataset; the calculated boxes need muestre.
    CDocumento->close();
    CDocumento->open();
    muestre();
}

// isHidden() gives the group's own state. isVisible() would also answer false while the window
// itself is not on screen.
void TConsultaNotaCxp::bases() { GBases->setVisible(GBases->isHidden()); }

Tfnotasdebito2::Tfnotasdebito2(QWidget* parent)
    : TConsultaNotaCxp(parent, QStringLiteral("Fnotasdebito2"), L("Consulta Cargos en Cuenta"), kNotaDebito, "Tfimprnotadbp") {
    // The active series of the user's branch and of every branch.
    CLista = datos(QStringLiteral("CPrefijos"), L("select * from prefijos where tido_cod = 51 and pref_activo = 'S' and "
                                                  "(:SUCU = 0 or sucu_id = :SUCU or sucu_id = 0)"));
    // With branch 3 the list holds the active series of branches 3 and 0; with branch 0 the first
    // condition holds for every row and no series is left out. The parameter has to be set before
    // the list is opened.
    CLista->setParam(QStringLiteral("SUCU"), fdm->sucursal);
    ESubcentro = caja(QStringLiteral("ESubcentro"));
    campos();
    cabecera->date(L("NDPR_VENCE"), L("Vence:"));
    cabecera->addRow(L("Centro costos:"), en_fila({cabecera->text(L("NDPR_PROY")), cabecera->text(L("NDPR_CENTRO")),
                                                   cabecera->text(L("NDPR_SUBC")), ESubcentro}));
    // The kind of document the charge applies to, shown by its name. The column holds the
    // type's code or its name (the note's print reads both): either shows the name.
    std::vector<std::pair<QString, QString>> tipos;
    // Each type adds two entries, six in total: both "52" and "NOTACRPR" lead to the name
    // "NOTACRPR".
    for (auto [codigo, nombre] : {std::pair{52, "NOTACRPR"}, {24, "DEVOLPRV"}, {55, "ANTICPRV"}})
        tipos.insert(tipos.end(), {{QString::number(codigo), L(nombre)}, {L(nombre), L(nombre)}});
    CTiposaplica = lista_fija(this, QStringLiteral("CTiposaplica"), tipos);
    CBTipoaplica = cabecera->lookup(L("NDPR_TIPOAPL"), CTiposaplica, L("CODIGO"), L("NOMBRE"), {}, L("CBTipoaplica"));
    cabecera->addRow(L("Aplicar a:"), en_fila({CBTipoaplica, cabecera->text(L("NDPR_NUMAPL"))}));
    auto* descuento = new QGroupBox(L("Descuento"), this);
    // The discount columns belong to the note itself, so this form shares CDocumento and only its
    // layout is separate; it needs its own read-only setting.
    kit::Form* d = formulario(CDocumento);
    d->date(L("NDPR_DTOFECHA"), L("Fecha:"));
    d->number(L("NDPR_DTOFPORC"), L("%"));
    d->number(L("NDPR_DTOFMONTO"), L("Monto Descuento"));
    d->setReadOnly(true);
    descuento->setLayout(d->layout());
    cabecera->addRow(QString(), descuento);
    CLista->open();
    // A subcentre is identified by project, centre and code together, so the three go into the
    // lookup. A note without them, or with a combination that does not exist, gives null and
    // empties the box.
    termine([this] {
        const fb::Value nombre = fdm->Velmora.scalar(
            L("SELECT SUBC_NOM FROM SUBCENTROS WHERE PROY_COD = ? AND CENT_COD = ? AND SUBC_COD = ?"),
            {campo("PROY").asString(), campo("CENTRO").asString(), campo("SUBC").asString()});
        ESubcentro->setText(nombre.isNull() ? QString() : nombre.toString());
    });
}

// The date goes along from the note's own record, so the posting receives the document's date and
// not the current day.
int Tfnotasdebito2::contabilice(int interfaz) { return fdmcxp->contabilice_notadb(id, interfaz, campo("FECHA").asDate()); }

Tfnotascredito2::Tfnotascredito2(QWidget* parent)
    : TConsultaNotaCxp(parent, QStringLiteral("Fnotascredito2"), L("Consulta Descuentos en Cuenta"), kNotaCredito,
                       "Tfimprnotacrp") {
    CLista = datos(QStringLiteral("CTerceros"), L("select terc_nit,terc_nom from terceros "));
    campos();
    // The list has to be open before termine, since muestre searches it for the supplier's name as
    // soon as the document is loaded.
    CLista->open();
    termine({});
}

int Tfnotascredito2::contabilice(int interfaz) { return fdmcxp->contabilice_notacr(id, interfaz, campo("FECHA").asDate()); }

// ---------------------------------------------------------------- advance

Tfconsanticipocxp::Tfconsanticipocxp(QWidget* parent)
    : TMarcoConsultaCxp(parent, QStringLiteral("Fconsanticipocxp"), L("Consulta Anticipos"), kAnticipo) {
    CPrefijos = datos(QStringLiteral("CPrefijos"), L("select * from prefijos where tido_cod = 55 and pref_activo = 'S'"));
    ENombre = caja(QStringLiteral("ENombre"));
    ETotal = caja(QStringLiteral("ETotal"));
    ENeto = caja(QStringLiteral("ENeto"));
    cabecera->addRow(L("Nit"), en_fila({cabecera->text(L("TERC_NIT")), ENombre}));
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("ANPR_NUMERO"))}));
    cabecera->date(L("ANPR_FECHA"), L("Fecha:"));
    cabecera->text(L("ANPR_CONC"), L("Concepto:"));
    // The advance keeps its amount in ANPR_BASE, so muestre asks for "BASE" where the notes ask
    // for "MONTO".
    cabecera->number(L("ANPR_BASE"), L("Monto:"));
    cabecera->addRow(L("Iva:"), en_fila({cabecera->number(L("ANPR_IVAPORC")), cabecera->number(L("ANPR_IVAMONTO"))}));
    cabecera->addRow(L("Total"), ETotal);
    cabecera->addRow(L("Retefuente:"),
                     en_fila({cabecera->number(L("ANPR_RTFTEPORC")), cabecera->number(L("ANPR_RTFTEMONTO"))}));
    cabecera->addRow(L("Reteiva:"), en_fila({cabecera->number(L("ANPR_RTIVAPORC")), cabecera->number(L("ANPR_RTIVAMONTO"))}));
    cabecera->addRow(L("Reteica:"), en_fila({cabecera->number(L("ANPR_RTICAPORC")), cabecera->number(L("ANPR_RTICAMONTO"))}));
    cabecera->addRow(L("Neto:"), ENeto);
    cabecera->memo(L("ANPR_OBS"), L("Observación:"));
    cuerpo()->addLayout(cabecera->layout());
    BImprimir = boton(L("F2:Imprimir"), QStringLiteral("BImprimir"), [this] { imprima(); });
    separe();
    BSalir = boton(L("Esc:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    tecla(Qt::Key_F2, [this] { acciones([this] { imprima(); }); });
    tecla(Qt::Key_Escape, [this] { closeWindow(); });
    CPrefijos->open();
    abra_consulta([this] { muestre(); });
}

// Works like the notes' muestre but without the CREE withholding. A base of 500 with a VAT of 95
// totals 595; withholdings of 20, 14 and 5 leave a net of 556.
void Tfconsanticipocxp::muestre() {
    ENombre->setText(fdmter->nom_tercero(CDocumento->field(L("TERC_NIT")).asString()));
    const Decimal bruto = campo("BASE").asDecimal() + campo("IVAMONTO").asDecimal();
    ETotal->setText(monto(bruto));
    ENeto->setText(monto(bruto - campo("RTFTEMONTO").asDecimal() - campo("RTIVAMONTO").asDecimal() -
                         campo("RTICAMONTO").asDecimal()));
}

// The id goes straight to its field because this window prints a single kind of document. As with
// the notes, the record is reread after the modal call and the boxes are computed again.
void Tfconsanticipocxp::imprima() {
    if (!hallado()) return;
    fdmcxp->id_anticipo = QString::number(id);
    ventanas::abra_modal(QStringLiteral("Tfimpranticipoprv"), this);
    CDocumento->close();
    CDocumento->open();
    muestre();
}

// ---------------------------------------------------------------- application

Tfconsaplicacxp::Tfconsaplicacxp(QWidget* parent)
    : TMarcoConsultaCxp(parent, QStringLiteral("Fconsaplicacxp"), L("Consulta Aplicaciones  Proveedores"), kAplicacion) {
    ENombre = caja(QStringLiteral("ENombre"));
    // The lines with the short name of their payables type.
    CLineas = datos(QStringLiteral("CLineas"),
                    L("SELECT L.*, T.TIDO_NOMCORTO FROM APLICACION_PROVEEDOR_DETALLE L LEFT JOIN TIPO_DOCUMENTO T "
                      "ON T.TIDO_COD = L.APPD_TIPODOC AND T.TIDO_CXP = 'S' WHERE L.APPR_ID = :APPR_ID ORDER BY L.APPD_ITEM"));
    cabecera->addRow(L("Número"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("APPR_NUMERO"))}));
    cabecera->date(L("APPR_FECHA"), L("Fecha:"));
    cabecera->addRow(L("Nit:"), en_fila({cabecera->text(L("TERC_NIT")), ENombre}));
    cabecera->text(L("APPR_CONC"), L("Concepto:"));
    cabecera->memo(L("APPR_OBS"), L("Observación:"));
    cuerpo()->addLayout(cabecera->layout());
    DBGridEh1 = rejilla(CLineas, QStringLiteral("DBGridEh1"), QStringLiteral("APLICACIONCXP"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    // TIDO_CXP is tested in the join and not in the WHERE, so a line whose type is not a payables
    // one still appears, with this column empty.
    DBGridEh1->addColumn(L("TIDO_NOMCORTO"), L("Tipo"), 70);
    DBGridEh1->addColumn(L("APPD_PREFIJO"), L("Prefijo"), 45);
    DBGridEh1->addColumn(L("APPD_NUMERO"), L("Número"), 60);
    // The withholdings and the applied amount share one format for cells and footer, so each total
    // reads like the figures above it.
    for (auto [c, t] : {std::pair{"APPD_RTFTE", "Ret.fuente"}, {"APPD_RTIVA", "Ret.IVA"}, {"APPD_RTICA", "Ret.ICA"},
                        {"APPD_RCREE", "Rt.CREE"}, {"APPD_APLICADO", "Aplicado"}})
        DBGridEh1->addColumn(QString::fromLatin1(c), QString::fromUtf8(t), 75)
            .setDisplayFormat(L("#,###.00"))
            .setFooter(kit::FooterKind::Sum, L("#,###.00"));
    BImprimir = boton(L("F2:Imprimir"), QStringLiteral("BImprimir"), [this] {
        // Without a document found there is no id worth handing over, so neither the field nor the
        // print window is touched.
        if (!hallado()) return;
        fdmcxp->id_aplicacion = QString::number(id);
        ventanas::abra_modal(QStringLiteral("Tfimpraplicacionp"), this);
    });
    // By its button only: the application's key F11 is not bound.
    BContabilidad = boton(L("F11:Contabilidad"), QStringLiteral("BContabilidad"), [this] {
        contabilidad(
            [this] { return fdmcxp->abre_interfaz(53, CDocumento->field(L("PREF_PRE")).asString(), true); },
            [this](int i) { return fdmcxp->contabilice_aplicapr(id, i, campo("FECHA").asDate()); });
    });
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { notas(); });
    separe();
    BSalir = boton(L("Esc:Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    // The key goes through click(), which does nothing on a disabled button, so key and button
    // cannot differ in what they do.
    tecla(Qt::Key_F2, [this] { BImprimir->click(); });
    tecla(Qt::Key_F12, [this] { BNotas->click(); });
    tecla(Qt::Key_Escape, [this] { closeWindow(); });
    abra_consulta([this] {
        ENombre->setText(fdmter->nom_tercero(CDocumento->field(L("TERC_NIT")).asString()));
        // The lines wait for this callback because they are selected by the id of the document
        // just found; the parameter has to be set before opening.
        CLineas->setParam(QStringLiteral("APPR_ID"), id);
        CLineas->open();
    });
}

// ---------------------------------------------------------------- payment voucher

Tfconsegresos::Tfconsegresos(QWidget* parent)
    : TMarcoConsultaCxp(parent, QStringLiteral("Fconsegresos"), L("Consulta de egresos"), kEgreso) {
    // Declares a detail dataset without opening it. Its SQL takes the voucher as :ID, which the
    // opening callback sets on all five in one loop, so a new detail has to use that same
    // parameter name and join the loop.
    const auto detalle = [this](const char* nombre, const char* sql) {
        auto* d = datos(QString::fromLatin1(nombre), QString::fromUtf8(sql));
        return d;
    };
    CContabilidad = detalle("CContabilidad", "SELECT * FROM EGRESOS_CONTABILIDAD WHERE EGRE_ID = :ID ORDER BY EGCO_ITEM");
    CDetalle = detalle("CDetalle",
                       "SELECT L.*, T.TIDO_NOMCORTO FROM EGRESOS_DETALLE L LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = "
                       "L.EGDE_TIPODOC AND T.TIDO_CXP = 'S' WHERE L.EGRE_ID = :ID ORDER BY L.EGDE_ITEM");
    CCaja = detalle("CCaja", "SELECT L.*, C.CAJA_NOMBRE, F.FOPA_NOM FROM EGRESOS_CAJA L LEFT JOIN CAJAS C ON C.CAJA_ID = "
                             "L.CAJA_ID LEFT JOIN FORMAS_PAGO F ON F.FOPA_ID = L.FOPA_ID WHERE L.EGRE_ID = :ID ORDER BY "
                             "L.EGCA_ITEM");
    CBanco = detalle("CBanco", "SELECT L.*, B.CUBA_NUMERO FROM EGRESOS_BANCO L LEFT JOIN CUENTAS_BANCO B ON B.CUBA_COD = "
                               "L.EGBA_CUENTA WHERE L.EGRE_ID = :ID ORDER BY L.EGBA_ITEM");
    // The crossings match document types through TIDO_CART, while CDetalle uses TIDO_CXP. Both
    // tests stand in the join, so a line of an unmatched type is kept with its short name empty.
    CCruce = detalle("CCruce", "SELECT L.*, T.TIDO_NOMCORTO FROM EGRESOS_CRUCEC L LEFT JOIN TIPO_DOCUMENTO T ON T.TIDO_COD = "
                               "L.EGCR_TIPODOC AND T.TIDO_CART = 'S' WHERE L.EGRE_ID = :ID ORDER BY L.EGCR_ITEM");

    // None of these boxes is bound to a column. muestre fills them from name lookups and from sums
    // over the details, so they mean nothing until the details are open.
    ECaja = caja(QStringLiteral("ECaja"));
    EClase = caja(QStringLiteral("EClase"));
    ESumCaja = caja(QStringLiteral("ESumCaja"));
    ESumBanco = caja(QStringLiteral("ESumBanco"));
    ESumCruce = caja(QStringLiteral("ESumCruce"));
    EVrOrigen = caja(QStringLiteral("EVrOrigen"));
    EDifCambio = caja(QStringLiteral("EDifCambio"));
    ETipoBanco = caja(QStringLiteral("ETipoBanco"));
    ECuentaBanco = caja(QStringLiteral("ECuentaBanco"));
    ETipo = caja(QStringLiteral("ETipo"));

    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("EGRE_NUMERO"))}));
    cabecera->date(L("EGRE_FECHA"), L("Fecha:"));
    cabecera->addRow(L("Beneficiario:"), en_fila({cabecera->text(L("TERC_NIT")), cabecera->text(L("EGRE_NOMTERC"))}));
    cabecera->text(L("EGRE_CONC"), L("Concepto:"));
    cabecera->addRow(L("Tipo egreso:"), ETipo);
    cabecera->addRow(L("Caja:"), ECaja);
    cabecera->addRow(L("Clase:"), EClase);
    auto* monedas = datos(QStringLiteral("CMonedas"), L("SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD"));
    // Kept so that the whole currency row can be hidden later. The list behind it is opened in the
    // opening callback, which captures its pointer.
    QComboBox* moneda = cabecera->lookup(L("EGRE_MONEDA"), monedas, L("TIMO_COD"), L("TIMO_NOMBRE"), L("Moneda:"));
    cabecera->addRow(L("Vr.Origen:"), EVrOrigen);
    cabecera->addRow(L("Dif. cambio:"), EDifCambio);
    cabecera->addRow(L("De caja:"), ESumCaja);
    cabecera->addRow(L("Del Banco:"), ESumBanco);
    cabecera->addRow(L("Cruce cuentas:"), ESumCruce);
    for (auto [c, t] : {std::pair{"EGRE_DTOF", "Descuento:"}, {"EGRE_RTFTEMONTO", "Refetfuente:"},
                        {"EGRE_RTIVAMONTO", "ReteIVA:"}, {"EGRE_RTICAMONTO", "ReteICA:"}, {"EGRE_RTCREE", "Ret.CREE:"},
                        {"EGRE_MONTO", "Total a pagar:"}, {"EGRE_EXCEDENTE", "Excedente:"}})
        cabecera->number(QString::fromLatin1(c), QString::fromUtf8(t));
    cabecera->memo(L("EGRE_OBS"), L("Observaciones:"));
    // Twenty rows in two columns: with the annulled panel and a payment group shown, one
    // column would take more height than the window has.
    cabecera->setRowsPerColumn(10);
    cuerpo()->addLayout(cabecera->layout());

    // The accounting lines: read-only (nothing of the window is saved).
    DBGridEh1 = rejilla(CContabilidad, QStringLiteral("DBGridEh1"), QStringLiteral("egreso"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    for (auto [c, t] : {std::pair{"CUEN_COD", "Cuenta"}, {"EGCO_NIT", "Tercero"}, {"EGCO_PROY", "Proy"},
                        {"EGCO_CENTRO", "Centro"}, {"EGCO_SUBC", "Subc"}, {"EGCO_DETALLE", "Concepto"},
                        {"EGCO_CATEG", "Categ."}, {"EGCO_BASEM", "Base"}, {"EGCO_PORC", "Porc."}})
        DBGridEh1->addColumn(QString::fromLatin1(c), QString::fromUtf8(t), 70);
    DBGridEh1->addColumn(L("EGCO_DEBITO"), L("Débitos"), 90).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    DBGridEh1->addColumn(L("EGCO_CREDITO"), L("Créditos"), 90).setFooter(kit::FooterKind::Sum, L("#,###.00"));

    // Builds a closed group holding a read-only grid and a button that hides it. The group and the
    // grid come in as references to members, so the calls below assign GBDetalle, GDetalle and the
    // rest; columns can be added only after the call, when the grid pointer is set.
    const auto grupo_rejilla = [this](QGroupBox*& g, const char* titulo, const char* nombre, ds::ClientDataset* d,
                                      kit::Grid*& rejilla_, const char* continuar) {
        g = new QGroupBox(QString::fromUtf8(titulo), this);
        g->setObjectName(QString::fromLatin1(nombre));
        auto* caja_g = new QVBoxLayout(g);
        rejilla_ = rejilla(d, QString::fromLatin1(nombre) + L("Grid"), {}, false);
        rejilla_->setReadOnly(true);
        rejilla_->setFooterVisible(true);
        caja_g->addWidget(rejilla_);
        auto* b = new QPushButton(QString::fromUtf8(continuar), g);
        connect(b, &QPushButton::clicked, g, &QWidget::hide);
        caja_g->addWidget(b);
        g->hide();
        cuerpo()->addWidget(g);
    };
    grupo_rejilla(GBDetalle, "Pago cuenta por pagar ", "GBDetalle", CDetalle, GDetalle, "F2: Continuar");
    GDetalle->addColumn(L("TIDO_NOMCORTO"), L("Tipo doc."), 70);
    GDetalle->addColumn(L("EGDE_PREFIJO"), L("Prefijo"), 45);
    GDetalle->addColumn(L("EGDE_NUMERO"), L("Número"), 60);
    GDetalle->addColumn(L("EGDE_NUMPROV"), L("No.Prov."), 60);
    // Each of these columns gets its own footer sum. The exchange difference among them is hidden
    // further down where no rate is in use.
    for (auto [c, t] : {std::pair{"EGDE_DTOF", "Descuento"}, {"EGDE_DIFCAMBIO", "Dif.Cambio"}, {"EGDE_RTFTE", "Ret.fuente"},
                        {"EGDE_RTIVA", "Ret.IVA"}, {"EGDE_RTICA", "Ret.ICA"}, {"EGDE_RCREE", "Rt.CREE"},
                        {"EGDE_ABONO", "Abono"}})
        GDetalle->addColumn(QString::fromLatin1(c), QString::fromUtf8(t), 75).setFooter(kit::FooterKind::Sum, L("#,###.00"));
    grupo_rejilla(GBCaja, "Pago de caja ", "GBCaja", CCaja, GCaja, "Continuar");
    for (auto [c, t] : {std::pair{"CAJA_NOMBRE", "Caja"}, {"FOPA_NOM", "Forma pago"}, {"EGCA_BANCO", "Cod Bco"},
                        {"EGCA_CUENTA", "Nro. Cuenta"}, {"EGCA_NUMERO", "Nro. Doc."}, {"EGCA_FECHA", "Fecha Doc."},
                        {"EGCA_MONTO", "Monto Doc."}})
        GCaja->addColumn(QString::fromLatin1(c), QString::fromUtf8(t), 80);
    grupo_rejilla(GBCruce, "Pago de Cliente", "GBCruce", CCruce, GCruce, "F2: Continuar");
    GCruce->addColumn(L("TIDO_NOMCORTO"), L("Tipo doc."), 70);
    for (auto [c, t] : {std::pair{"EGCR_PREFIJO", "Pref."}, {"EGCR_NUMERO", "Número"}, {"EGCR_SUCURSAL", "Suc."}})
        GCruce->addColumn(QString::fromLatin1(c), QString::fromUtf8(t), 55);
    for (auto [c, t] : {std::pair{"EGCR_DTOF", "Descto"}, {"EGCR_RTFTE", "Rtfte"}, {"EGCR_RTIVA", "RtIVA"},
                        {"EGCR_RTICA", "RtICA"}, {"EGCR_RCREE", "Rt.CREE"}, {"EGCR_MONTO", "Abono"}})
        GCruce->addColumn(QString::fromLatin1(c), QString::fromUtf8(t), 70).setFooter(kit::FooterKind::Sum, L("#,###.00"));

    GBBanco = new QGroupBox(L("Pago del Banco "), this);
    GBBanco->setObjectName(QStringLiteral("GBBanco"));
    // The bank payment is shown as a form and not as a grid, so it presents the current row of
    // CBanco; muestre takes the amount, account and kind from that row too.
    kit::Form* banco = formulario(CBanco);
    banco->addRow(L("Cuenta:"), ECuentaBanco);
    banco->addRow(L("Tipo doc.:"), ETipoBanco);
    banco->number(L("EGBA_MONTO"), L("Monto:"));
    banco->date(L("EGBA_FECHA"), L("Fecha :"));
    banco->text(L("EGBA_CONC"), L("Concepto:"));
    banco->text(L("EGBA_BENEF"), L("Beneficiario:"));
    banco->addRow(L("Número:"), en_fila({banco->text(L("PRBA_PREF")), banco->text(L("EGBA_NUMERO"))}));
    banco->check(L("EGBA_GMF"), L("Causar GMF"));
    banco->setReadOnly(true);
    auto* caja_banco = new QVBoxLayout(GBBanco);
    caja_banco->addLayout(banco->layout());
    auto* continuar = new QPushButton(L("Continuar"), GBBanco);
    connect(continuar, &QPushButton::clicked, GBBanco, &QWidget::hide);
    caja_banco->addWidget(continuar);
    GBBanco->hide();
    cuerpo()->addWidget(GBBanco);

    // The payables, cash and crossings groups hide when the focus leaves them.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) {
        // A null widget means that the application lost the focus, and one outside the window
        // means that a dialog or another window took it; in both cases the open groups stay.
        if (!ahora || !isAncestorOf(ahora)) return;
        // The group that holds the new focus is kept and the others close: moving from the cash
        // grid to a header box hides GBCaja. GBBanco is not in the list and stays until its own
        // button closes it.
        for (QGroupBox* g : {GBDetalle, GBCaja, GBCruce})
            if (g->isVisible() && !g->isAncestorOf(ahora)) g->hide();
    });

    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] {
        if (!hallado()) return;
        // Printing has its own field in fdmcja, id_egreso_impr, and leaves id_egreso alone.
        fdmcja->id_egreso_impr = QString::number(id);
        ventanas::abra_modal(QStringLiteral("Tfimpregreso"), this);
    }, Qt::Key_F2);
    BVerpago = boton(L("Ver pago"), QStringLiteral("BVerpago"), [this] { grupo(GBDetalle, GDetalle); });
    BCaja = boton(L("F4: Pago caja"), QStringLiteral("BCaja"), [this] {
        // Compares the voucher's total, EGRE_MONTO, and not the cash sum: a voucher with a
        // positive total but no cash lines opens an empty grid.
        if (campo("MONTO").asDecimal() > Decimal(0)) grupo(GBCaja, GCaja);
    }, Qt::Key_F4);
    BBanco = boton(L("F5: Pago banco"), QStringLiteral("BBanco"), [this] {
        // The condition is read from the box that muestre fills. It leaves the text empty unless
        // the bank amount is above zero, so without such a payment F5 opens nothing.
        const QString b = ESumBanco->text();
        if (!b.isEmpty() && b != QLatin1String("0")) grupo(GBBanco);
    }, Qt::Key_F5);
    BCruce = boton(L("F7: Cruce cuentas   "), QStringLiteral("BCruce"), [this] { grupo(GBCruce, GCruce); });
    BContabilidad = boton(L("F11:Contabilidad"), QStringLiteral("BContabilidad"), [this] {
        // The voucher is posted through the cash module's fdmcja, where the supplier documents use
        // fdmcxp; the two steps are the same.
        contabilidad([this] { return fdmcja->abre_interfaz(62, CDocumento->field(L("PREF_PRE")).asString(), true); },
                     [this](int i) { return fdmcja->contabilice_egreso(id, i, campo("FECHA").asDate()); });
    }, Qt::Key_F11);
    BNotas = boton(L("F12:Notas"), QStringLiteral("BNotas"), [this] { notas(); }, Qt::Key_F12);
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });

    const bool tasa = cxp::pregunta_tasa();
    // The currency, the original value and the exchange difference make sense together, so the
    // same answer governs the three rows and the grid column.
    fila_visible(moneda, tasa);
    fila_visible(EVrOrigen, tasa);
    fila_visible(EDifCambio, tasa);
    GDetalle->columnByField(L("EGDE_DIFCAMBIO"))->setVisible(tasa);
    // Both buttons start disabled and only muestre enables them. If no document is loaded they
    // stay that way.
    BContabilidad->setEnabled(false);
    BVerpago->setEnabled(false);
    abra_consulta(
        [this, monedas] {
            monedas->open();
            // All the details have to be open before muestre, which adds up their rows; an
            // unopened one would have nothing to sum.
            for (ds::ClientDataset* d : {CContabilidad, CDetalle, CCaja, CBanco, CCruce}) {
                d->setParam(QStringLiteral("ID"), id);
                d->open();
            }
            muestre();
        },
        [] {
            // The window serves two modules, and the right asked for depends on the current one:
            // number 31 of "C. X PAGAR" there, number 41 of "CAJA" from anywhere else.
            return fdm->modulo == QLatin1String("C. X PAGAR") ? fdm->valide_acceso(L("C. X PAGAR"), 31)
                                                                : fdm->valide_acceso(L("CAJA"), 41);
        });
}

void Tfconsegresos::muestre() {
    // Posting is offered only when the flag is exactly "N"; an empty flag keeps the button
    // disabled just as an annulled voucher does.
    BContabilidad->setEnabled(campo("ANULADO").asString() == QLatin1String("N"));
    // Looks up one name by its key. A null key gives an empty text without going to the database,
    // and so does a key with no row or a null name.
    const auto nombre = [](const char* sql, const fb::Value& clave) {
        if (clave.isNull()) return QString();
        const fb::Value v = fdm->Velmora.scalar(QString::fromLatin1(sql), {clave});
        return v.isNull() ? QString() : v.toString();
    };
    static const char* const kTipos[] = {"CUENTA POR PAGAR", "TRASLADO A CAJA", "OTROS EGRESOS", "PRESTAMOS EMPLEADOS",
                                         "PAGO NOMINA"};
    // toInt gives 0 for an empty or non-numeric text, which falls outside 1 to 5 and shows
    // nothing. Type "3" reads position 2, "OTROS EGRESOS". A new type needs both a name in the
    // list and a higher limit here.
    const int t = campo("TIPO").asString().toInt();
    ETipo->setText(t >= 1 && t <= 5 ? QString::fromLatin1(kTipos[t - 1]) : QString());
    ECaja->setText(nombre("select CAJA_NOMBRE FROM CAJAS WHERE CAJA_ID = ?", CDocumento->field(L("CAJA_ID")).value()));
    EClase->setText(nombre("select CLEG_NOMBRE FROM CLASE_EGRESO WHERE CLEG_ID = ?", CDocumento->field(L("CLEG_ID")).value()));
    // The payables detail can be opened only when valide_proveedor answers "S" for the
    // beneficiary.
    BVerpago->setEnabled(fdmter->valide_proveedor(CDocumento->field(L("TERC_NIT")).asString()) == QLatin1String("S"));

    // Adds a column by row number, so the current row of the dataset, and with it the grid's, does
    // not move. The column index is resolved once before the loop, and an empty dataset gives 0.
    const auto suma = [](ds::ClientDataset* d, const char* campo_) {
        Decimal s(0);
        const int c = d->field(QString::fromLatin1(campo_)).index();
        for (int i = 0; i < d->rowCount(); ++i) s = s + d->value(i, c).toDecimal();
        return s;
    };
    const auto texto = [](const Decimal& d) { return d == Decimal(0) ? QStringLiteral("0") : kit::amountText(d); };
    ESumCaja->setText(texto(suma(CCaja, "EGCA_MONTO")));
    ESumCruce->setText(texto(suma(CCruce, "EGCR_MONTO")));
    // Takes the current bank row and not a sum. The emptiness test comes first because without a
    // row there is no field value to read.
    const Decimal banco = CBanco->isEmpty() ? Decimal(0) : CBanco->field(L("EGBA_MONTO")).asDecimal();
    // Empty for zero, unlike the cash and crossing boxes, which show "0"; the F5 button relies on
    // this text to know whether there is a bank payment.
    ESumBanco->setText(banco > Decimal(0) ? kit::amountText(banco) : QString());
    ECuentaBanco->setText(CBanco->isEmpty() ? QString() : CBanco->field(L("CUBA_NUMERO")).asString());
    ETipoBanco->setText(CBanco->isEmpty()                               ? QString()
                        : CBanco->field(L("EGBA_TIPOBCO")).asInt() == 72 ? L("CHEQUE")
                                                                          : L("RETIRO"));
    const Decimal total = campo("MONTO").asDecimal();
    const Decimal trm = campo("TRM").asDecimal();
    // A rate of 0 would divide by zero, so the total is shown as it stands. Otherwise a total of
    // 1000000 at a rate of 3900 gives 256.4103, rounded to four decimals.
    EVrOrigen->setText(trm == Decimal(0) ? monto(total) : monto((total / trm).round(4)));
    EDifCambio->setText(monto(suma(CDetalle, "EGDE_DIFCAMBIO")));
}

void Tfconsegresos::grupo(QGroupBox* g, QWidget* foco) {
    // The group is shown first because a hidden widget cannot receive the focus. Moving the focus
    // into it then makes the focus handler close any other open group of the three. The bank group
    // passes no widget, so opening it leaves the focus where it was.
    g->show();
    if (foco) foco->setFocus();
}
