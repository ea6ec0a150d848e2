/*
 * Shows five kinds of saved document, one window each: debit note, credit note, application,
 * advance and returned cheque. A window's constructor adds its boxes to cabecera in screen order
 * and calls termine last, because termine places that layout, adds the buttons and keys, and
 * starts abra_consulta with two callbacks. One callback tests rights and prefixes; the other fills
 * what is not bound to a field, such as names, total and net, so it needs the document loaded and
 * the boxes already created. The kind constants steer the shared code: hand-off field, right,
 * print window and F11 behaviour. Where there is a voucher button, it reaches the window through
 * interfaz and contabilice.
 */
#include "sales/consultas_cartera.h"

#include "accounting/fdmbnc.h"
#include "masterdata/fdmter.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "sales/consultas_recibos.h"
#include "sales/fdmcar.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QFormLayout>

// Registration makes these windows known to the window registry; a new consultation needs its own
// line here as well as its kind constant.
VELMORA_REGISTRE_VENTANA(Tfconsnotadebicar)
VELMORA_REGISTRE_VENTANA(Tfconsnotacredcar)
VELMORA_REGISTRE_VENTANA(TfconsaplicaCar)
VELMORA_REGISTRE_VENTANA(Tfconsanticipocar)
VELMORA_REGISTRE_VENTANA(Tfconsdevolucioncheque)

namespace {

using T = ClaseCxp::Teclas;
using F11 = ClaseCartera::F11;

// The inner braces fill the base part (clase) and what follows belongs to cartera; trailing
// members left out take their defaults. The type number 41 is repeated as a literal in this
// window's interfaz, so the two must change together. The same holds for 42, 43 and 77.
const ClaseCartera kNotaDebito{{41, "Tfdmcar.id_nota_debito", true, "NOTAS_DEBITO_CLIENTES", "NDCL_ID", "NDCL_", "CARTERA",
                                11, "No se encuentra la Nota Debito solicitada", QSize(535, 417), 80, T::SalvoCtrl},
                               "Tfimprimenotadebitocar"};
const ClaseCartera kNotaCredito{{42, "Tfdmcar.id_nota_credito", true, "NOTAS_CREDITO_CLIENTES", "NCCL_ID", "NCCL_",
                                 "CARTERA", 21, "No se encuentra el Nota Credito solicitada", QSize(487, 350), 80,
                                 T::SalvoCtrl},
                                "Tfimprimenotacreditocar"};
// A null module with option 0 means termine skips the access test for this kind. F11::Boton gives
// a voucher button without the keyboard shortcut.
const ClaseCartera kAplicacion{{43, "Tfdmcar.id_aplicacion", false, "APLICACION_CLIENTE", "APCL_ID", "APCL_", nullptr, 0,
                                "No se encuentra la Aplicación solicitada ", QSize(535, 387), 80, T::SalvoCtrl},
                               "Tfimprimeplicacion", true, false, F11::Boton, true};
// F11::Ninguna leaves BContabilidad uncreated, which is why this window defines neither interfaz
// nor contabilice.
const ClaseCartera kAnticipo{{45, "Tfdmcar.id_anticipo", false, "ANTICIPOS_CLIENTE", "ANCL_ID", "ANCL_", "CARTERA", 51,
                              "No se encuentra la Aplicación solicitada ", QSize(485, 365), 80, T::SalvoCtrl},
                             "Tfimprimeanticiposcar", true, true, F11::Ninguna};
// The hand-off field belongs to Tfdmbnc and the right to BANCOS, unlike the other kinds, which use
// Tfdmcar; the posting calls go through fdmbnc in the same way.
const ClaseCartera kCheque{{77, "Tfdmbnc.id_devolucion_cheque", true, "DEVOLUCION_CHEQUES", "DVCH_ID", "DVCH_", "BANCOS",
                            41, "No se encontró la devolución solicitada.", QSize(485, 363), 120, T::SalvoCtrl},
                           "Tfimprdevcheque"};

} // namespace

TConsultaCartera::TConsultaCartera(QWidget* parent, const QString& nombre, const QString& titulo, const ClaseCartera& c)
    : TMarcoConsultaCxp(parent, nombre, titulo, c.base), cartera(c) {}

// Puts the tax id and the name on one row. ENombre is not bound to a field, so the window's
// termine callback has to fill it.
void TConsultaCartera::nit(const char* etiqueta) {
    ENombre = caja(QStringLiteral("ENombre"));
    cabecera->addRow(QString::fromUtf8(etiqueta), en_fila({cabecera->text(L("TERC_NIT")), ENombre}));
}

// Creates the dataset without opening it; termine opens the collector and seller lists later. The
// SQL must carry a %1 where the WHERE clause goes, before any ORDER BY.
ds::ClientDataset* TConsultaCartera::lista(const char* nombre, const char* sql, bool por_sucursal) {
    // Branch 0 means no filter. With branch 3 the list keeps the rows of SUCU_ID 3 plus those of
    // SUCU_ID 0; with branch 0 it keeps them all.
    const bool filtro = por_sucursal && fdm->sucursal != 0;
    auto* d = datos(QString::fromLatin1(nombre),
                    QString::fromLatin1(sql).arg(filtro ? L(" WHERE SUCU_ID = :SUCU OR SUCU_ID = 0") : QString()));
    // The parameter is set only together with the clause that names it, since the unfiltered SQL
    // has no :SUCU.
    if (filtro) d->setParam(QStringLiteral("SUCU"), fdm->sucursal);
    return d;
}

void TConsultaCartera::cobrador(bool por_sucursal) {
    CCobradores = lista("CCobradores", "SELECT COBR_COD, COBR_NOM FROM COBRADORES%1 ORDER BY COBR_NOM", por_sucursal);
    CBCobrador = cabecera->lookup(L("COBR_COD"), CCobradores, L("COBR_COD"), L("COBR_NOM"), L("Cobrador:"));
}

void TConsultaCartera::vendedor(bool por_sucursal) {
    CVendedores =
        lista("CVendedores", "SELECT VEND_COD, VEND_NOMBRE FROM VENDEDORES%1 ORDER BY VEND_NOMBRE", por_sucursal);
    CBVendedor = cabecera->lookup(L("VEND_COD"), CVendedores, L("VEND_COD"), L("VEND_NOMBRE"), L("Vendedor:"));
}

// Besides the tax rows this creates ETotal and ENeto through montos, so rows a window adds
// afterwards appear below the totals.
void TConsultaCartera::impuestos_nota() {
    impuesto("Iva:", "IVAPORC", "IVAMONTO");
    impuesto("Retefuente:", "RTFTEPORC", "RTFTEMONTO");
    impuesto("Reteiva:", "RTIVAPORC", "RTIVAMONTO");
    impuesto("Reteica:", "RTICAPORC", "RTICAMONTO");
    impuesto("Ret.CREE:", "RTCREE", "RTCREEM");
    montos();
}

// Both boxes are unbound: the window's termine callback computes and writes them, so a window that
// shows them must call this before termine.
void TConsultaCartera::montos(const char* total) {
    ETotal = caja(QStringLiteral("ETotal"));
    ENeto = caja(QStringLiteral("ENeto"));
    cabecera->addRow(QString::fromUtf8(total), ETotal);
    cabecera->addRow(L("Neto:"), ENeto);
}

// The field names are the kind's prefix plus the suffix: "IVAPORC" becomes NDCL_IVAPORC in the
// debit note and ANCL_IVAPORC in the advance.
void TConsultaCartera::impuesto(const char* etiqueta, const char* porc, const char* monto_) {
    const QString p = QString::fromLatin1(clase.prefijo);
    cabecera->addRow(QString::fromUtf8(etiqueta), en_fila({cabecera->number(p + QString::fromLatin1(porc)),
                                                           cabecera->number(p + QString::fromLatin1(monto_))}));
}

// Must be the constructor's last call: abra_consulta gets callbacks that use the boxes, lists and
// buttons prepared before it.
void TConsultaCartera::termine(const std::function<void()>& muestre) {
    cuerpo()->insertLayout(1, cabecera->layout());   // below the annulled panel
    BImprimir = boton(L("F2: Imprimir"), QStringLiteral("BImprimir"), [this] { imprima(); });
    // Without this button BContabilidad stays null, so later uses either test the pointer or run
    // only for a kind that has it.
    if (cartera.f11 != F11::Ninguna)
        BContabilidad = boton(L("F11:Contabilidad"), QStringLiteral("BContabilidad"), [this] {
            // Both steps are passed as callbacks, so they run on a click, with the document then
            // loaded, and use the concrete window's own versions.
            contabilidad([this] { return interfaz(); }, [this](int i) { return contabilice(i); });
        });
    separe();
    BSalir = boton(L("Esc: Salir"), QStringLiteral("BSalir"), [this] { closeWindow(); });
    tecla(Qt::Key_F2, [this] { acciones([this] { imprima(); }); });
    tecla(Qt::Key_Escape, [this] { closeWindow(); });
    // F11::Tecla implies that the button above exists, so the handler needs no null test.
    if (cartera.f11 == F11::Tecla)
        tecla(Qt::Key_F11, [this] {
            // Going through the button makes the key obey its enabled state; an annulled document
            // that disables the button blocks F11 too.
            if (BContabilidad->isEnabled()) BContabilidad->click();
        });
    abra_consulta(
        [this, muestre] {
            if (!cartera.registro) LabAudit->clear();
            // The voucher of an annulled document stays reachable only when the kind sets
            // f11_anulado.
            if (BContabilidad && anulada() && !cartera.f11_anulado) BContabilidad->setEnabled(false);
            // A window that never calls cobrador or vendedor has no such list, hence the null
            // test. The application, for instance, shows the collector's code as plain text.
            for (ds::ClientDataset* d : {CCobradores, CVendedores})
                if (d) d->open();
            // The window's own part comes after the shared adjustments and may be empty.
            if (muestre) muestre();
        },
        [this] {
            // The right is tested before the prefix, so a user without access never gets the
            // prefix message. A kind with no module passes straight on.
            if (clase.modulo && !fdm->valide_acceso(L(clase.modulo), clase.opcion)) return false;
            // At least one row in prefijos for the document type is enough; which prefix it holds
            // is not looked at here.
            if (cartera.prefijo_requerido &&
                fdm->Velmora.scalar(L("select count(*) from prefijos where tido_cod = ?"), {clase.tipo}).toInt() == 0) {
                kit::dialogs::information(L("Debe existir un prefijo para este tipo de documento"), this);
                // Leaves by exception rather than by returning false, which is the answer reserved
                // for a refused right.
                throw ds::Abort();
            }
            return true;
        });
}

// Does nothing without a loaded document.
void TConsultaCartera::imprima() {
    if (!hallado()) return;
    // The id goes, as text, into the same hand-off field the kind names for this consultation. It
    // must be written before the modal call, which receives only the class name and the parent.
    if (QString* entrega = campos_id::campo(QString::fromLatin1(clase.entrega))) *entrega = QString::number(id);
    ventanas::abra_modal(QString::fromLatin1(cartera.impresion), this);
}

// ---------------------------------------------------------------- debit note (41)

Tfconsnotadebicar::Tfconsnotadebicar(QWidget* parent)
    : TConsultaCartera(parent, QStringLiteral("Fconsnotadebicar"), L("Consulta Nota Debito"), kNotaDebito) {
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("NDCL_NUMERO"))}));
    nit("Nit:");
    cabecera->date(L("NDCL_FECHA"), L("Fecha:"));
    cabecera->date(L("NDCL_VENCE"), L("Vence:"));
    cabecera->text(L("NDCL_CONC"), L("Concepto:"));
    cabecera->number(L("NDCL_MONTO"), L("Monto:"));
    impuestos_nota();
    impuesto("Comisión:", "COMIPORC", "COMIMONTO");
    impuesto("Descuento:", "DTOFPORC", "DTOFMONTO");
    cabecera->date(L("NDCL_FECHADTO"), L("Fecha dto.:"));
    cobrador();
    vendedor();
    cabecera->text(L("NDCL_SUCURSAL"), L("Sucursal:"));
    ETrm = cabecera->number(L("NDCL_TRM"), L("Tasa de cambio:"));
    cabecera->memo(L("NDCL_OBS"), L("Observaciones:"));
    // The exchange rate row is shown only when cartera::pregunta_tasa() says so; the box exists
    // either way.
    fila_visible(ETrm, cartera::pregunta_tasa());
    termine([this] {
        ENombre->setText(fdmter->nom_tercero(CDocumento->field(L("TERC_NIT")).asString()));
        // Total is amount plus VAT, and net takes off the four withholdings. With 1,000,000 and
        // VAT 190,000 the total is 1,190,000; withholdings of 25,000, 28,500, 9,660 and 4,000
        // (CREE) leave 1,122,840. Commission and discount are displayed but do not enter either
        // figure.
        const Decimal total = campo("MONTO").asDecimal() + campo("IVAMONTO").asDecimal();
        ETotal->setText(monto(total));
        ENeto->setText(monto(total - campo("RTFTEMONTO").asDecimal() - campo("RTIVAMONTO").asDecimal() -
                             campo("RTICAMONTO").asDecimal() - campo("RTCREEM").asDecimal()));
    });
}

int Tfconsnotadebicar::interfaz() { return fdmcar->abre_interfaz(41, CDocumento->field(L("PREF_PRE")).asString(), true); }
int Tfconsnotadebicar::contabilice(int i) { return fdmcar->contabilice_notadb(id, i, campo("FECHA").asDate()); }

// ---------------------------------------------------------------- credit note (42)

Tfconsnotacredcar::Tfconsnotacredcar(QWidget* parent)
    : TConsultaCartera(parent, QStringLiteral("Fconsnotacredcar"), L("Consulta Nota Credito "), kNotaCredito) {
    // The third party's name comes from a query of its own here, not from fdmter; it is opened in
    // the termine callback once the tax id is known.
    CTerceros = datos(QStringLiteral("CTerceros"), L("select terc_nit, terc_nom from terceros where terc_nit = :NIT"));
    // Unbound because it shows a short name derived from TIPODOCAPL, not the stored number.
    EAplicar = caja(QStringLiteral("EAplicar"));
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("NCCL_NUMERO"))}));
    nit("Nit:");
    cabecera->date(L("NCCL_FECHA"), L("Fecha:"));
    cabecera->text(L("NCCL_CONC"), L("Concepto:"));
    cabecera->number(L("NCCL_MONTO"), L("Monto:"));
    impuestos_nota();
    impuesto("Comisión:", "COMIPORC", "COMIMONTO");
    cabecera->addRow(L("Aplicar a:"), en_fila({EAplicar, cabecera->text(L("NCCL_NUMDOCAPL"))}));
    cobrador();
    vendedor();
    cabecera->text(L("NCCL_SUCURSAL"), L("Sucursal:"));
    ETrm = cabecera->number(L("NCCL_TRM"), L("Tasa de cambio:"));
    cabecera->memo(L("NCCL_OBS"), L("Observaciones:"));
    fila_visible(ETrm, cartera::pregunta_tasa());
    termine([this] {
        // The parameter has to be set before opening, as the query selects by it. A tax id with no
        // row leaves the name blank.
        CTerceros->setParam(QStringLiteral("NIT"), CDocumento->field(L("TERC_NIT")).asString());
        CTerceros->open();
        ENombre->setText(CTerceros->isEmpty() ? QString() : CTerceros->field(L("TERC_NOM")).asString());
        // Type 31 reads FACTVENT; any other value reads NOTADBCL.
        EAplicar->setText(campo("TIPODOCAPL").asInt() == 31 ? L("FACTVENT") : L("NOTADBCL"));
        // With the debit note's example figures the net here is 1,126,840, that is 4,000 more.
        const Decimal total = campo("MONTO").asDecimal() + campo("IVAMONTO").asDecimal();
        ETotal->setText(monto(total));
        // The CREE withholding is not deducted here.
        ENeto->setText(monto(total - campo("RTFTEMONTO").asDecimal() - campo("RTIVAMONTO").asDecimal() -
                             campo("RTICAMONTO").asDecimal()));
    });
}

int Tfconsnotacredcar::interfaz() { return fdmcar->abre_interfaz(42, CDocumento->field(L("PREF_PRE")).asString(), true); }
int Tfconsnotacredcar::contabilice(int i) { return fdmcar->contabilice_notacr(id, i, campo("FECHA").asDate()); }

// ---------------------------------------------------------------- application (43)

TfconsaplicaCar::TfconsaplicaCar(QWidget* parent)
    : TConsultaCartera(parent, QStringLiteral("FconsaplicaCar"), L("Consulta Aplicaciones"), kAplicacion) {
    // The TIDO_CART test sits in the join and not in the WHERE, so a line whose type has no match
    // is still listed, with an empty "Tipo". Moving it to the WHERE would drop those lines and
    // change the column sums.
    CLineas = datos(QStringLiteral("CLineas"),
                    L("SELECT L.*, T.TIDO_NOMCORTO FROM APLICACION_CLIENTE_DETALLE L LEFT JOIN TIPO_DOCUMENTO T "
                      "ON T.TIDO_COD = L.TIDO_COD AND T.TIDO_CART = 'S' WHERE L.APCL_ID = :ID ORDER BY L.ACDE_ITEM"));
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("APCL_NUMERO"))}));
    cabecera->date(L("APCL_FECHA"), L("Fecha:"));
    cabecera->text(L("APCL_CONCEPTO"), L("Concepto:"));
    nit("Nit:");
    cabecera->text(L("COBR_COD"), L("Cobrador:"));
    cabecera->memo(L("APCL_OBS"), L("Observaciones:"));
    // The grid is built on the dataset while it is still closed; the lines arrive when the termine
    // callback opens it.
    DBGridEh1 = rejilla(CLineas, QStringLiteral("DBGridEh1"), QStringLiteral("APLICACION"));
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setFooterVisible(true);
    DBGridEh1->addColumn(L("TIDO_NOMCORTO"), L("Tipo"), 70);
    DBGridEh1->addColumn(L("ACDE_PREFIJO"), L("Prefijo"), 45);
    DBGridEh1->addColumn(L("ACDE_NUMERO"), L("Número"), 60);
    // The first entry is spelled std::pair because it fixes the element type; the bare braces
    // after it could not be deduced alone. These amount columns share one format and a footer sum.
    for (auto [c, t] : {std::pair{"ACDE_RTFTE", "Ret.fuente"}, {"ACDE_RTIVA", "Ret.IVA"}, {"ACDE_RTICA", "Ret.ICA"},
                        {"ACDE_RCREE", "Rt.CREE"}, {"ACDE_APLICADO", "Aplicado"}})
        DBGridEh1->addColumn(QString::fromLatin1(c), QString::fromUtf8(t), 75)
            .setDisplayFormat(L("#,###.00"))
            .setFooter(kit::FooterKind::Sum, L("#,###.00"));
    termine([this] {
        ENombre->setText(fdmter->nom_tercero(CDocumento->field(L("TERC_NIT")).asString()));
        // The lines are selected by the id of the consulted document, so the parameter goes in
        // before the open.
        CLineas->setParam(QStringLiteral("ID"), id);
        CLineas->open();
    });
}

int TfconsaplicaCar::interfaz() { return fdmcar->abre_interfaz(43, CDocumento->field(L("PREF_PRE")).asString(), true); }
int TfconsaplicaCar::contabilice(int i) { return fdmcar->contabilice_aplica(id, i, campo("FECHA").asDate()); }

// ---------------------------------------------------------------- advance (45)

Tfconsanticipocar::Tfconsanticipocar(QWidget* parent)
    : TConsultaCartera(parent, QStringLiteral("Fconsanticipocar"), L("Consulta Anticipos"), kAnticipo) {
    CSucursales = datos(QStringLiteral("CSucursales"),
                        L("SELECT * FROM CLIENTE_SUCURSALES WHERE TERC_NIT = :NIT ORDER BY CLCU_COD"));
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PREF_PRE")), cabecera->text(L("ANCL_NUMERO"))}));
    cabecera->date(L("ANCL_FECHA"), L("Fecha:"));
    cabecera->text(L("ANCL_CONC"), L("Concepto:"));
    // Passing true restricts the collectors, and below the sellers, to the current branch plus the
    // rows of branch 0.
    cobrador(true);
    // Builds the tax id row by hand instead of calling nit, because the box itself must be kept in
    // ENit for the two handlers below.
    ENombre = caja(QStringLiteral("ENombre"));
    ENit = cabecera->text(L("TERC_NIT"));
    cabecera->addRow(L("Nit:"), en_fila({ENit, ENombre}));
    vendedor(true);
    CBSucursal = cabecera->lookup(L("ANCL_SUCURSAL"), CSucursales, L("CLCU_COD"), L("CLSU_NOMBRE"), L("Sucursal:"));
    cabecera->number(L("ANCL_BASE"), L("Monto:"));
    impuesto("Iva:", "IVAPORC", "IVAMONTO");
    impuesto("Retefuente:", "RTFTEPORC", "RTFTEMONTO");
    impuesto("Reteiva:", "RTIVAPORC", "RTIVAMONTO");
    impuesto("Reteica:", "RTICAPORC", "RTICAMONTO");
    montos("Total");
    cabecera->memo(L("ANCL_OBS"), L("Observaciones:"));
    // The name follows the tax id box whenever it changes.
    connect(ENit, &QLineEdit::textChanged, this, [this](const QString& nit) { ENombre->setText(fdmter->nom_tercero(nit)); });
    // The branch list and the existence test wait until the focus leaves the box, so they do not
    // run for each character typed.
    al_evento(ENit, QEvent::FocusOut, [this] { acciones([this] { salga_nit(); }); });
    termine([this] {
        ENombre->setText(fdmter->nom_tercero(CDocumento->field(L("TERC_NIT")).asString()));
        // The advance's base amount is ANCL_BASE, not a MONTO field. A base of 500,000 with VAT
        // 95,000 gives 595,000, and net subtracts the three withholdings shown in this window.
        const Decimal total = campo("BASE").asDecimal() + campo("IVAMONTO").asDecimal();
        ETotal->setText(monto(total));
        ENeto->setText(monto(total - campo("RTFTEMONTO").asDecimal() - campo("RTIVAMONTO").asDecimal() -
                             campo("RTICAMONTO").asDecimal()));
    });
}

// Reloads the branches of the tax id in the box and reports an unknown one. It only informs: the
// text stays as it is and the focus is not brought back.
void Tfconsanticipocar::salga_nit() {
    const QString nit = ENit->text().trimmed();
    // Closed first so that reopening runs the query with the new tax id. This happens before the
    // existence test, so the list matches the box even when the message appears.
    CSucursales->close();
    CSucursales->setParam(QStringLiteral("NIT"), nit);
    CSucursales->open();
    if (fdm->Velmora.scalar(L("select count(*) from terceros where terc_nit = ?"), {nit}).toInt() == 0)
        kit::dialogs::information(L("no existe el nit No  ") + nit, this);
}

// ---------------------------------------------------------------- bounced cheque (77)

Tfconsdevolucioncheque::Tfconsdevolucioncheque(QWidget* parent)
    : TConsultaCartera(parent, QStringLiteral("Fconsdevolucioncheque"), L("Consulta de devolución de cheques"), kCheque) {
    // These two boxes are unbound since the account's code and number come from the bank accounts
    // dataset, not from the document, which holds only CUBA_COD.
    ECodCuenta = caja(QStringLiteral("ECodCuenta"));
    ENumCuenta = caja(QStringLiteral("ENumCuenta"));
    cabecera->addRow(L("Número:"), en_fila({cabecera->text(L("PRBA_PREF")), cabecera->text(L("DVCH_NUMDOC"))}));
    cabecera->date(L("DVCH_FECHA"), L("Fecha:"));
    cabecera->addRow(L("Cuenta:"), en_fila({ECodCuenta, ENumCuenta}));
    cabecera->text(L("DVCH_BANCO"), L("Banco:"));
    cabecera->text(L("DVCH_CUENTA"), L("Cuenta cheque:"));
    cabecera->text(L("DVCH_NROCH"), L("Cheque No.:"));
    cabecera->date(L("DVCH_FECCH"), L("Fecha cheque:"));
    cabecera->number(L("DVCH_MONTO"), L("Monto:"));
    cabecera->text(L("DVCH_CONC"), L("Concepto:"));
    // The name is a field of the document itself, so this window needs no third-party lookup and
    // no ENombre.
    cabecera->addRow(L("Recibido de:"), en_fila({cabecera->text(L("TERC_NIT")), cabecera->text(L("DVCH_NOMTERC"))}));
    cabecera->check(L("DVCH_CARTERA"), L("Afecta cartera:"));
    termine([this] {
        // The bank account located among the company's accounts.
        if (!fdmbnc) return;
        // This dataset belongs to fdmbnc and is shared: it is opened only if inactive, is left
        // open, and locate moves its current row.
        ds::ClientDataset* cuentas = fdmbnc->tcuentasbanco;
        if (!cuentas->isActive()) cuentas->open();
        // When no account matches, both boxes are blanked rather than showing the row the cursor
        // happens to be on.
        const bool hay = cuentas->locate(L("CUBA_COD"), CDocumento->field(L("CUBA_COD")).asString());
        ECodCuenta->setText(hay ? cuentas->field(L("CUBA_CODCTA")).asString() : QString());
        ENumCuenta->setText(hay ? cuentas->field(L("CUBA_NUMERO")).asString() : QString());
    });
}

// The interface is chosen by bank account as well as prefix, whereas the other windows pass only
// the prefix.
int Tfconsdevolucioncheque::interfaz() {
    return fdmbnc->abre_interfaz_bancos(77, CDocumento->field(L("CUBA_COD")).asString(),
                                        CDocumento->field(L("PRBA_PREF")).asString(), true);
}

// Posts by document id and the document's own date, not today's, as the other windows with a
// voucher do.
int Tfconsdevolucioncheque::contabilice(int i) {
    return fdmbnc->contabilice_devolucion_cheque(id, i, campo("FECHA").asDate());
}
