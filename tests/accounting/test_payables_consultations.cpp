// The payables and treasury consultations offscreen on the test company: supplier notes,
// advances, applications and payment vouchers, the supplier's movements with their
// balances, the payments applied to a document and the open payables with their selection;
// the windows of other areas they open stand in under their class names.

#include "fixed_assets_fixture.h"

#include "accounting/consultas_cxp.h"
#include "accounting/fdmcja.h"
#include "accounting/fdmcxp.h"
#include "accounting/movimientos_cxp.h"
#include "masterdata/fdmter.h"
#include "platform/grid/grid.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QLineEdit>
#include <QGroupBox>
#include <QPointer>

namespace {

using namespace shelltest;
using aftest::Suplente;

// A supplier of the demo without documents of its own: the test writes his.
const char* const kNit = "52789456";

// Prepares one supplier and a few settings, and gives each test short helpers to insert documents
// straight into the tables. A test then writes a document's id into a named hand-off field, opens
// the window, and checks its controls, the messages in guion and the tables. Most windows empty
// that field as they open, so it has to be written again before each opening.
struct PayablesConsultationTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    // Returns the single value of a query as text, so counts are compared with strings such as
    // "1".
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db().scalar(sql, p).toString(); }
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { db().exec(sql, p); }
    // Returns a reference to the field itself, so a test can write, read or clear the hand-off
    // through the same call. The result is dereferenced directly, so the name must be one that
    // campo knows.
    QString& entrega(const char* campo) { return *campos_id::campo(QString::fromLatin1(campo)); }
    // Pads with zeros to six digits: id 7 gives 000007. A longer id is not cut.
    static QString numero(int id) { return QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')); }

    void SetUp() override {
        WindowTest::SetUp();
        // With the administrator flag off, the rights written by derecho() decide what opens.
        s.principal->administrador = false;
        exec("delete from interfaz_cxpagar where pref_pre = '0000'");   // the demo's: each test defines its own
        exec("update terceros set terc_prov = 'S', terc_estado = 'S' where terc_nit = ?", {kNit});
        // EMP1 is a third party that is not a supplier. The voucher test needs one to see the
        // payment button disabled.
        exec("update or insert into terceros (terc_nit, terc_nom, terc_prov, terc_estado) values ('EMP1', 'Empleado', "
             "'N', 'S') matching (terc_nit)");
        // This date lies before the 2026 documents of the tests. The note test moves it to compare
        // both sides of the limit.
        ajuste("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE RETENCION CREE", "2013/05/01");
        ajuste("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR", "NO");
    }
    // Writes one right for the current user. Matching on user, module and option makes a second
    // call overwrite the first, so a test can grant a right and take it away while a window is
    // open.
    void derecho(const char* modulo, int opcion, bool si) {
        exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, ?, ?, ?) "
             "matching (user_cod, acus_modulo, acus_opcion)",
             {s.dm->usuario, QString::fromUtf8(modulo), opcion, QString::fromLatin1(si ? "S" : "N")});
    }
    // Stores a setting and reloads the configuration, because the program works from the loaded
    // settings. A change in the table alone would not reach a window opened afterwards.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
             "(?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
             {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad),
              QString::fromUtf8(valor)});
        s.dm->cargue_configuracion();
    }
    // One insert serves debit and credit notes, whose columns differ only in the prefix placed at
    // %2. The amounts are fixed: 1,000 plus 190 VAT gives 1,190, and the deductions 25, 28.50,
    // 6.90 and 4 add up to 64.40.
    void nota(const char* tabla, const char* p, int id, const QDate& fecha, const char* anulado = "N") {
        exec(QStringLiteral("insert into %1 (%2_id, terc_nit, pref_pre, %2_numero, %2_fecha, %2_monto, %2_ivamonto, "
                            "%2_rtftemonto, %2_rtivamonto, %2_rticamonto, %2_rtcreem, %2_anulado, %2_ctacausa) "
                            "values (?, ?, '0000', ?, ?, 1000, 190, 25, 28.50, 6.90, 4, ?, 'T-GASTO')")
                 .arg(QString::fromLatin1(tabla), QString::fromLatin1(p)),
             {id, kNit, numero(id), fecha, QString::fromLatin1(anulado)});
    }
    // Inserts a purchase invoice under document type 21, the type that payments and applications
    // must name to reach it. It falls due on its own date. The total is passed as text, so no
    // binary fraction gets into the amount.
    void factura(int id, const QDate& fecha, const char* total) {
        exec("insert into facturas_compra (faco_id, bode_cod, terc_nit, tido_cod, pref_pre, faco_numero, faco_fecha, "
             "faco_vence, faco_numprov, faco_anulado, faco_total) values (?, '01', ?, 21, '0000', ?, ?, ?, 'F-9', 'N', ?)",
             {id, kNit, numero(id), fecha, fecha, QString::fromLatin1(total)});
    }
    // A null trm or anulado is stored as SQL NULL, which is a different case from the texts "0"
    // and "N". The voucher test depends on the difference.
    void egreso(int id, const QDate& fecha, const char* nit, const char* monto, const char* trm = nullptr,
                const char* anulado = "N") {
        exec("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit, egre_monto, egre_trm, "
             "egre_anulado, egre_tipo) values (?, 62, '0000', ?, ?, ?, ?, ?, ?, '1')",
             {id, numero(id), fecha, QString::fromLatin1(nit), QString::fromLatin1(monto),
              trm ? fb::Value(QString::fromLatin1(trm)) : fb::Value(), anulado ? fb::Value(QString::fromLatin1(anulado))
                                                                               : fb::Value()});
    }
    // Adds a voucher line that pays part of a document, identified by its type and id together.
    // The caller numbers the lines.
    void paga(int egreso, int item, int tipo, int doc, const char* abono) {
        exec("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_abono) values (?, ?, ?, ?, ?)",
             {egreso, item, tipo, doc, QString::fromLatin1(abono)});
    }
    // Writes the header first and then one line, since the line refers to the header's id. The
    // names of the two tables are spelled differently, and each must stay as it is.
    void aplicacion(int id, const QDate& fecha, int tipo, int doc, const char* aplicado, const char* anulado = "N") {
        exec("insert into aplicacion_provedor (appr_id, pref_pre, appr_numero, appr_fecha, terc_nit, appr_anulado) "
             "values (?, '0000', ?, ?, ?, ?)",
             {id, numero(id), fecha, kNit, QString::fromLatin1(anulado)});
        exec("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
             "values (?, 1, ?, ?, ?)",
             {id, tipo, doc, QString::fromLatin1(aplicado)});
    }
    // Inserts only the voucher's header. The link to a document is the pair enco_tiporef and
    // enco_idref, so type 51 with id 1 is the voucher of debit note 1.
    void comprobante(int consec, int tipo, int id) {
        exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, enco_fecha, enco_tiporef, "
             "enco_idref) values (?, 'CE', '0001', ?, '20260101', ?, ?)",
             {consec, numero(consec), tipo, id});
    }
    // Lets queued work run, such as the refresh after a criterion is posted or the end of a window
    // that was closed. Checks that depend on either come after it.
    static void eventos() { QCoreApplication::processEvents(); }
    // Metadata changes need the owner's attachment.
    void ddl(const QString& sql) { s.layout.attachCompany()->execRaw(sql); }
};

// ---------------------------------------------------------------- notes

TEST_F(PayablesConsultationTest, NoteNetsCreeOnlyBeforeItsDateAndShowsTheBasesByF5) {
    // The limit falls between the two notes. Note 1, a day earlier, still loses the 4 of CREE and
    // nets 1,125.60. Note 2, on the very date, does not and nets 1,129.60.
    ajuste("CARTERA", "SALDOS", "FECHA AUTORETENEDOR DE RETENCION CREE", "2026/03/01");
    nota("notas_debito_proveedor", "ndpr", 1, QDate(2026, 2, 28));
    nota("notas_debito_proveedor", "ndpr", 2, QDate(2026, 3, 1));
    entrega("Tfdmcxp.id_nota_debito") = "1";
    auto antes = abra<Tfnotasdebito2>(s);
    ASSERT_TRUE(antes);
    EXPECT_EQ(entrega("Tfdmcxp.id_nota_debito"), "");
    EXPECT_EQ(antes->windowTitle(), "Consulta Cargos en Cuenta");
    EXPECT_EQ(antes->ETotal->text(), "1,190.00");
    EXPECT_EQ(antes->ENeto->text(), "1,125.60");   // 1,190 - 25 - 28.50 - 6.90 - 4
    EXPECT_TRUE(antes->LabAudit->text().startsWith("Registro: "));
    entrega("Tfdmcxp.id_nota_debito") = "2";
    auto despues = abra<Tfnotasdebito2>(s);
    ASSERT_TRUE(despues);
    EXPECT_EQ(despues->ENeto->text(), "1,129.60");

    // "Aplicar a:" names the kind of document the charge applies to, whether the note
    // holds the type's code or its name.
    for (auto [tipo, nombre] : {std::pair{"52", "NOTACRPR"}, {"24", "DEVOLPRV"}, {"55", "ANTICPRV"}, {"0", ""},
                                {"NOTACRPR", "NOTACRPR"}, {"DEVOLPRV", "DEVOLPRV"}, {"ANTICPRV", "ANTICPRV"},
                                {"FACTCOMP", ""}}) {
        exec("update notas_debito_proveedor set ndpr_tipoapl = ?, ndpr_numapl = '000077' where ndpr_id = 1",
             {QString::fromLatin1(tipo)});
        // The previous opening emptied the field, so the id is handed over again for each kind.
        entrega("Tfdmcxp.id_nota_debito") = "1";
        auto w = abra<Tfnotasdebito2>(s);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->CBTipoaplica->currentText(), nombre) << tipo;
        EXPECT_FALSE(w->CBTipoaplica->isEnabled());
        w->close();
    }

    // F5 shows the VAT bases and hides them again; Alt alone acts on nothing, Ctrl does.
    EXPECT_TRUE(despues->GBases->isHidden());
    // The order of the three presses matters. The first shows the box, the one with Alt must leave
    // it shown, and the one with Ctrl hides it. A press wrongly ignored or accepted therefore
    // breaks a later check.
    tecla(despues->ENeto, Qt::Key_F5);
    EXPECT_FALSE(despues->GBases->isHidden());
    tecla(despues->ENeto, Qt::Key_F5, Qt::AltModifier);
    EXPECT_FALSE(despues->GBases->isHidden());
    tecla(despues->ENeto, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_TRUE(despues->GBases->isHidden());
}

TEST_F(PayablesConsultationTest, UnknownOrTextNoteIdsLeaveAnEmptyWindowAndAClearField) {
    // Three ways of naming no note: a number without a row, an empty text, and a text that is not
    // a number. All of them must end in the same silent, empty window.
    for (const char* id : {"999", "", "x1"}) {
        SCOPED_TRACE(id);
        entrega("Tfdmcxp.id_nota_credito") = id;
        auto w = abra<Tfnotascredito2>(s);
        ASSERT_TRUE(w);
        EXPECT_TRUE(guion.texts().isEmpty());
        EXPECT_EQ(w->ENeto->text(), "");
        EXPECT_EQ(entrega("Tfdmcxp.id_nota_credito"), "");
        w->BContabilidad->click();   // nothing to post
        EXPECT_TRUE(guion.texts().isEmpty());
    }
}

TEST_F(PayablesConsultationTest, AnnulledNoteShowsItsReasonAndF11DoesNothing) {
    nota("notas_credito_proveedor", "ncpr", 5, QDate(2026, 3, 1), "S");
    entrega("Tfdmcxp.id_nota_credito") = "5";
    auto w = abra<Tfnotascredito2>(s);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->anulado->isHidden());
    EXPECT_FALSE(w->LRazon->text().isEmpty());
    EXPECT_EQ(w->ENombre->text(), uno("select terc_nom from terceros where terc_nit = ?", {kNit}));
    // The annulled note has no voucher. F11 must neither complain nor create one, so both the
    // messages and the table are checked.
    tecla(w->ENeto, Qt::Key_F11);
    EXPECT_TRUE(guion.texts().isEmpty());
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 52 and enco_idref = 5"), "0");
}

TEST_F(PayablesConsultationTest, NoteVoucherOpensForTheAccountingRightOnly) {
    // The substitute is opened in place of the window with this class name. It counts its openings
    // in abiertas, and the function given here reads the hand-off at that moment into entregas.
    Suplente editor{"Tfedtmovimien", [] { return kit::take(*campos_id::campo("Tfdmcnt.consecutivo_comprobante")); }};
    nota("notas_debito_proveedor", "ndpr", 1, QDate(2026, 3, 1));
    // The voucher exists beforehand, so F11 has one to open and need not post the note.
    comprobante(7001, 51, 1);
    entrega("Tfdmcxp.id_nota_debito") = "1";
    auto w = abra<Tfnotasdebito2>(s);
    ASSERT_TRUE(w);
    derecho("CONTABILIDAD", 31, true);
    tecla(w->ENeto, Qt::Key_F11);
    EXPECT_EQ(editor.entregas, QStringList{"7001"});
    // The right is withdrawn while the note stays open, so the second F11 is refused. Shift does
    // not stop the key from acting, and the count of openings stays at 1.
    derecho("CONTABILIDAD", 31, false);
    tecla(w->ENeto, Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_EQ(editor.abiertas, 1);
}

TEST_F(PayablesConsultationTest, NoteWithoutVoucherIsPostedOnceByF11) {
    // Posting needs these accounts to exist. Each also gets an equivalent made by putting N before
    // its code, such as NT-IVA for T-IVA.
    for (const char* c : {"T-GASTO", "T-IVA", "T-RTFTE", "T-RTIVA", "T-RTICA", "T-RCREE", "T-CXP", "T-ANT", "T-DIF"})
        exec("update or insert into cuentas (cuen_cod, cuen_nom, cuen_eqniif) values (?, ?, ?) matching (cuen_cod)",
             {QString::fromLatin1(c), QString::fromLatin1(c), QStringLiteral("N") + QString::fromLatin1(c)});
    // SetUp deleted the definitions for prefix 0000, so this row alone tells which account takes
    // each amount of a type 51 document. The expense side comes from the note itself, which names
    // T-GASTO.
    exec("insert into interfaz_cxpagar (incp_id, tido_cod, pref_pre, incp_nombre, tico_cod, prco_pre, incp_confirmar, "
         "incp_ctaiva, incp_ctartfte, incp_ctartiva, incp_ctartica, incp_ctartcree, incp_ctacxp, incp_ctaanticipo, "
         "incp_ctadifcambio) values (4, 51, '0000', 'Notas', 'CC', '0001', 'N', 'T-IVA', 'T-RTFTE', 'T-RTIVA', "
         "'T-RTICA', 'T-RCREE', 'T-CXP', 'T-ANT', 'T-DIF')");
    ajuste("CONTABILIDAD", "GENERAL", "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS", "EQUIVALENCIAS");
    ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2099");   // local books only
    // With the review turned off, the voucher is written without opening the editor. That is why
    // the substitute must count no openings although a voucher appears.
    s.dm->revisar_contabilizacion = false;
    nota("notas_debito_proveedor", "ndpr", 1, QDate(2026, 3, 1));
    entrega("Tfdmcxp.id_nota_debito") = "1";
    auto w = abra<Tfnotasdebito2>(s);
    ASSERT_TRUE(w);
    Suplente editor{"Tfedtmovimien"};
    tecla(w->ENeto, Qt::Key_F11);
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 51 and enco_idref = 1"), "1");
    EXPECT_EQ(editor.abiertas, 0);
}

// ---------------------------------------------------------------- advance and application

TEST_F(PayablesConsultationTest, AdvanceTotalsAndItsRight) {
    // The base of 1,000,000 plus 190,000 gives the total of 1,190,000. Taking off 25,000, 28,500
    // and 6,900, together 60,400, leaves the net of 1,129,600.
    exec("insert into anticipos_proveedor (anpr_id, terc_nit, pref_pre, anpr_numero, anpr_fecha, anpr_base, anpr_ivamonto, "
         "anpr_rtftemonto, anpr_rtivamonto, anpr_rticamonto) values (3, ?, '0000', '000003', ?, 1000000, 190000, "
         "25000, 28500, 6900)",
         {kNit, QDate(2026, 3, 1)});
    derecho("C. X PAGAR", 51, true);
    entrega("Tfdmcxp.id_anticipo") = "3";
    auto w = abra<Tfconsanticipocxp>(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(493, 347)));
    EXPECT_EQ(w->ETotal->text(), "1,190,000.00");
    EXPECT_EQ(w->ENeto->text(), "1,129,600.00");
    EXPECT_EQ(entrega("Tfdmcxp.id_anticipo"), "");

    derecho("C. X PAGAR", 51, false);
    // The window is refused this time, yet the id must still be taken from the field. Otherwise it
    // would wait there for the next window.
    entrega("Tfdmcxp.id_anticipo") = "3";
    QPointer<Tfconsanticipocxp> r = abra<Tfconsanticipocxp>(s);
    EXPECT_FALSE(r);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_EQ(entrega("Tfdmcxp.id_anticipo"), "");
}

TEST_F(PayablesConsultationTest, ApplicationUnknownClosesAndAnnulledStillPostsByItsButton) {
    // This id is written once and serves two openings. The first finds no application 77 and
    // closes. The second, after the rows are inserted, finds the id still in the field.
    entrega("Tfdmcxp.id_aplicacion") = "77";
    QPointer<Tfconsaplicacxp> nada = abra<Tfconsaplicacxp>(s);
    EXPECT_FALSE(nada);
    EXPECT_EQ(guion.last(), "No se encuentra la  Aplicación solicitada. ");

    Suplente editor{"Tfedtmovimien", [] { return kit::take(*campos_id::campo("Tfdmcnt.consecutivo_comprobante")); }};
    factura(40, QDate(2026, 3, 1), "1000");
    // The application is annulled but has a voucher, 7100. F11 opens nothing, while the button
    // still leads to the voucher.
    aplicacion(77, QDate(2026, 3, 2), 21, 40, "300", "S");
    comprobante(7100, 53, 77);
    derecho("CONTABILIDAD", 31, true);
    auto w = abra<Tfconsaplicacxp>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(entrega("Tfdmcxp.id_aplicacion"), "77");   // left in place
    EXPECT_FALSE(w->anulado->isHidden());
    EXPECT_EQ(w->LRazon->text(), s.dm->razon_anulacion(53, 77));
    EXPECT_EQ(w->DBGridEh1->footerText(w->DBGridEh1->columnCount() - 1), "300.00");
    tecla(w->DBGridEh1, Qt::Key_F11);   // the key is not bound
    EXPECT_EQ(editor.abiertas, 0);
    w->BContabilidad->click();
    EXPECT_EQ(editor.entregas, QStringList{"7100"});
}

// ---------------------------------------------------------------- payment voucher

TEST_F(PayablesConsultationTest, VoucherOriginAmountBankKindAndItsGroups) {
    ajuste("GENERAL", "GENERAL", "PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR", "SI");
    // The module in use decides which right the voucher window asks for: option 31 here, and
    // option 41 of CAJA at the end of the test.
    s.dm->modulo = "C. X PAGAR";
    derecho("C. X PAGAR", 31, true);
    exec("update or insert into formas_pago (fopa_id, fopa_nom) values (1, 'Efectivo') matching (fopa_id)");
    exec("update or insert into cajas (caja_id, caja_nombre) values (1, 'Principal') matching (caja_id)");
    // The rate of 4,000 turns 1,000,000 into 250.00 of the original currency. Its only payment
    // line is cash, so the bank group has nothing to show.
    egreso(61, QDate(2026, 3, 1), kNit, "1000000", "4000");
    exec("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_monto) values (61, 1, 1, 1, 1000000)");
    // A rate of zero must not be divided by, so the amount stays 1,000,000.00. The payee is EMP1,
    // not a supplier, which disables the payment button.
    egreso(62, QDate(2026, 3, 1), "EMP1", "1000000", "0");
    exec("insert into egresos_banco (egre_id, egba_item, egba_monto, egba_tipobco) values (62, 1, 1000000, 72)");
    // Annulled and without a rate: the amount stays 500.00 and the accounting button is disabled.
    egreso(63, QDate(2026, 3, 1), kNit, "500", nullptr, "S");
    exec("insert into egresos_banco (egre_id, egba_item, egba_monto, egba_tipobco) values (63, 1, 500, 71)");
    egreso(64, QDate(2026, 3, 1), kNit, "500", nullptr, nullptr);
    // Makes sure the mark is null whatever the insert stored. A null is not read as N here: the
    // accounting button is disabled, as for an annulled voucher.
    exec("update egresos set egre_anulado = null where egre_id = 64");

    // What each voucher must show: the amount in its original currency, the kind of bank movement
    // (empty without a bank line), and whether the two buttons are enabled.
    struct Caso {
        int id;
        const char* origen;
        const char* banco;
        bool ver_pago, contabilidad;
    };
    const Caso casos[] = {
        {61, "250.00", "", true, true},
        {62, "1,000,000.00", "CHEQUE", false, true},
        {63, "500.00", "RETIRO", true, false},
        {64, "500.00", "", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        entrega("Tfdmcja.id_egreso") = QString::number(c.id);
        auto w = abra<Tfconsegresos>(s);
        ASSERT_TRUE(w);
        EXPECT_EQ(entrega("Tfdmcja.id_egreso"), "");
        EXPECT_EQ(w->EVrOrigen->text(), c.origen);
        EXPECT_EQ(w->ETipoBanco->text(), c.banco);
        EXPECT_EQ(w->BVerpago->isEnabled(), c.ver_pago);
        EXPECT_EQ(w->BContabilidad->isEnabled(), c.contabilidad);
        EXPECT_TRUE(w->DBGridEh1->isReadOnly());
        if (c.id == 61) {
            // Cash only: F5 shows nothing, F4 the cash lines.
            EXPECT_EQ(w->ESumCaja->text(), "1,000,000.00");
            EXPECT_EQ(w->findChild<QLineEdit*>("EGRE_MONTO")->text(), "1,000,000.00");   // "Total a pagar:"
            tecla(w->DBGridEh1, Qt::Key_F5);
            EXPECT_TRUE(w->GBBanco->isHidden());
            tecla(w->DBGridEh1, Qt::Key_F4);
            EXPECT_FALSE(w->GBCaja->isHidden());
            EXPECT_EQ(w->GCaja->dataset()->rowCount(), 1);
        }
        if (c.id == 62) {
            tecla(w->DBGridEh1, Qt::Key_F5);
            EXPECT_FALSE(w->GBBanco->isHidden());
        }
        if (c.id == 63) {
            EXPECT_FALSE(w->anulado->isHidden());
            tecla(w->DBGridEh1, Qt::Key_F11);
            EXPECT_TRUE(guion.texts().isEmpty());
        }
        // The window is closed and its events handled before the next voucher, so that the cases
        // do not pile up open windows.
        w->closeWindow();
        eventos();
    }
    // Outside the payables module the right is CAJA 41.
    s.dm->modulo = "COMPRAS";
    derecho("CAJA", 41, false);
    entrega("Tfdmcja.id_egreso") = "61";
    QPointer<Tfconsegresos> r = abra<Tfconsegresos>(s);
    EXPECT_FALSE(r);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    EXPECT_EQ(entrega("Tfdmcja.id_egreso"), "");
    derecho("CAJA", 41, true);
    // With the right granted, the missing voucher is what stops the window, and the message
    // changes accordingly.
    entrega("Tfdmcja.id_egreso") = "9999";
    r = abra<Tfconsegresos>(s);
    EXPECT_FALSE(r);
    EXPECT_EQ(guion.last(), "No se encontró el comprobante de egreso solicitado.");
}

// ---------------------------------------------------------------- movements and payments

struct MovementsTest : PayablesConsultationTest {
    // Substitutes for the windows a movement can open. The first seven have no reader, so the id
    // stays in its hand-off field for the test to look at. The receipt's has one and records the
    // id on opening.
    Suplente suplentes[8] = {Suplente{"Tfnotasdebito2"},  Suplente{"Tfnotascredito2"}, Suplente{"Tfconsanticipocxp"},
                             Suplente{"Tfconsegresos"},   Suplente{"Tfconsaplicacxp"}, Suplente{"Tfconsfactcomp"},
                             Suplente{"Tfconsdevolcomp"},
                             Suplente{"Tfconsrecicaja", [] { return fdmcja->id_recibo_caja; }}};
    // A cash receipt of the supplier crossing an amount of one of his documents.
    void recibo_cruce(int id, const QDate& fecha, int tipodoc, int iddoc, const char* abono) {
        exec("update or insert into cajas (caja_id, caja_nombre) values (1, 'Principal') matching (caja_id)");
        exec("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id) "
             "values (?, '0000', ?, ?, ?, 1)",
             {id, QString::number(id), fecha, kNit});
        exec("insert into recibos_caja_crucec (reca_id, rccr_item, rccr_tipodoc, rccr_iddoc, rccr_abono) "
             "values (?, 1, ?, ?, ?)",
             {id, tipodoc, iddoc, QString::fromLatin1(abono)});
    }

    const QDate d1{2026, 3, 1}, d2{2026, 3, 10};
    // Five movements over two dates. Invoice 40 of 1,000 loses 300 to the voucher on the first
    // date and 200 to the application on the second, leaving 500. Invoice 41 of 500 and the debit
    // note stay untouched. The expected counts and balances in the tests below come from these
    // figures.
    void datos() {
        factura(40, d1, "1000");
        factura(41, d2, "500");
        egreso(60, d1, kNit, "300");
        paga(60, 1, 21, 40, "300");
        aplicacion(70, d2, 21, 40, "200");
        nota("notas_debito_proveedor", "ndpr", 1, d2);
    }
    // Hands over the supplier and, if asked, a period from d1 to d2 as yyyy/MM/dd text together
    // with consultation mode. Without a period the window chooses its own dates.
    QPointer<Tfmovimientos> movimientos(bool periodo) {
        fdmter->nit_elegido = kNit;
        if (periodo) {
            s.dm->modo_consulta = true;
            s.dm->fecha_desde = d1.toString("yyyy/MM/dd");
            s.dm->fecha_hasta = d2.toString("yyyy/MM/dd");
        }
        return abra<Tfmovimientos>(s);
    }
    // Gives the first row with this tag, or -1. The tag is trimmed before comparing, so padding in
    // the column does not matter.
    int fila(Tfmovimientos* w, const char* etiqueta) {
        ds::ClientDataset* r = w->resultado;
        for (int i = 0; i < r->rowCount(); ++i)
            if (r->value(i, r->field("TIPODOC").index()).toString().trimmed() == QLatin1String(etiqueta)) return i;
        return -1;
    }
    // Finds a substitute by class name. Callers use the result without checking it, so the name
    // must be one of the list above.
    Suplente* suplente(const char* clase) {
        for (Suplente& x : suplentes)
            if (x.clase == QLatin1String(clase)) return &x;
        return nullptr;
    }
};

TEST_F(MovementsTest, WithoutPeriodTheCurrentMonthAndTheBalancesReconcile) {
    // Opened before any document is written, since only the default dates matter here: the first
    // and the last day of the current month.
    auto hoy = movimientos(false);
    ASSERT_TRUE(hoy);
    const QDate d = QDate::currentDate();
    EXPECT_EQ(hoy->criterios->field("DESDE").asDate(), QDate(d.year(), d.month(), 1));
    EXPECT_EQ(hoy->criterios->field("HASTA").asDate(), QDate(d.year(), d.month(), d.daysInMonth()));
    EXPECT_FALSE(s.dm->modo_consulta);
    EXPECT_EQ(fdmter->nit_elegido, "");

    datos();
    auto w = movimientos(true);
    ASSERT_TRUE(w);
    EXPECT_FALSE(s.dm->modo_consulta);
    ds::ClientDataset* r = w->resultado;
    ASSERT_EQ(r->rowCount(), 5);
    Decimal cargos(0), abonos_(0);
    for (int i = 0; i < r->rowCount(); ++i) {
        cargos = cargos + r->value(i, r->field("DEBITO").index()).toDecimal();
        abonos_ = abonos_ + r->value(i, r->field("CREDITO").index()).toDecimal();
    }
    // The boxes show thousands separators, which are removed because the number is parsed as plain
    // decimal text.
    const Decimal inicial = Decimal::parse(w->ESaldoini->text().remove(',')).value();
    const Decimal final_ = Decimal::parse(w->ESaldofin->text().remove(',')).value();
    EXPECT_EQ(inicial.toString(2), "0.00");
    // Opening balance plus debits minus credits must equal the closing balance. The running
    // balance of the last row has to reach the same figure.
    EXPECT_EQ((inicial + cargos - abonos_).toString(2), final_.toString(2));
    EXPECT_EQ(r->value(r->rowCount() - 1, r->field("SALDO").index()).toDecimal().toString(2), final_.toString(2));

    // A later start: the opening balance carries the first day's movements.
    w->criterios->edit();
    // The period now starts the day after d1, so the invoice of 1,000 and its payment of 300 move
    // into the opening balance. Invoice 41, the application and the note remain as rows.
    w->criterios->field("DESDE") = d1.addDays(1);
    w->criterios->post();
    eventos();
    EXPECT_EQ(w->ESaldoini->text(), "700.00");   // 1,000 - 300
    EXPECT_EQ(r->rowCount(), 3);
}

TEST_F(MovementsTest, EachTagOpensItsWindowAndF8OnlyPayableDocuments) {
    datos();
    // The basic data lacks four kinds of movement. A credit note, an advance, a return and a
    // receipt are added so that every tag in the table below has a row.
    nota("notas_credito_proveedor", "ncpr", 2, d2);
    exec("insert into anticipos_proveedor (anpr_id, terc_nit, pref_pre, anpr_numero, anpr_fecha, anpr_base) values "
         "(3, ?, '0000', '000003', ?, 100)",
         {kNit, d2});
    exec("insert into devoluciones_compras (dvco_id, terc_nit, pref_pre, bode_cod, dvco_numero, dvco_fecha, dvco_total, "
         "dvco_anulado) values (9, ?, '0000', '01', '000009', ?, 50, 'N')",
         {kNit, d2});
    recibo_cruce(90, d2, 21, 41, "100");
    // Records the type and id that F8 hands over, joined as in 21:40, to compare them with the
    // last column of the cases.
    Suplente abonos{"Tfabonosprv", [] { return fdm->tipo_documento + ":" + fdm->id_documento; }};
    auto w = movimientos(true);
    ASSERT_TRUE(w);
    struct Caso {
        const char* etiqueta;
        const char* clase;
        const char* campo;
        const char* id;
        const char* abonos;   // what F8 hands, "" none
    };
    // The order counts: the payment voucher follows the invoice, so an F8 that reused the earlier
    // invoice's data would show up as an extra opening.
    const Caso casos[] = {
        {"CARGOACR", "Tfnotasdebito2", "Tfdmcxp.id_nota_debito", "1", "51:1"},
        {"DSCTOACR", "Tfnotascredito2", "Tfdmcxp.id_nota_credito", "2", "52:2"},
        {"ANTICACR", "Tfconsanticipocxp", "Tfdmcxp.id_anticipo", "3", "55:3"},
        {"FACTCOMP", "Tfconsfactcomp", "Tfdmfact.id_factura", "40", "21:40"},
        {"EGRESOS", "Tfconsegresos", "Tfdmcja.id_egreso", "60", ""},   // right after an invoice's F8
        {"APLICACR", "Tfconsaplicacxp", "Tfdmcxp.id_aplicacion", "70", ""},
        {"DEVOLPRV", "Tfconsdevolcomp", "Tfdmfact.id_devolucion", "9", "24:9"},
        {"RECICAJA", "Tfconsrecicaja", "Tfdmcja.id_recibo_caja", "90", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.etiqueta);
        const int f = fila(w, c.etiqueta);
        ASSERT_GE(f, 0);
        w->resultado->setRecNo(f);
        tecla(w->DBGridEh1, Qt::Key_F4);
        // Each class belongs to one case, so exactly one opening is expected. A tag leading to the
        // wrong window would fail here.
        EXPECT_EQ(suplente(c.clase)->abiertas, 1);
        EXPECT_EQ(entrega(c.campo), c.id);
        // The substitute leaves the id in place, so the test clears it before going on.
        entrega(c.campo).clear();
        const int antes = abonos.abiertas;
        tecla(w->DBGridEh1, Qt::Key_F8);
        if (*c.abonos) EXPECT_EQ(abonos.entregas.last(), c.abonos);
        else EXPECT_EQ(abonos.abiertas, antes);
        w->activateWindow();
    }
    // Any other tag: the message and the window closes.
    ddl("create or alter procedure movimiento_cxpagar_desde_hasta (nit varchar(20), desde date, hasta date, "
         "moneda integer) returns (tipodoc varchar(8), iddoc integer, prefijo varchar(4), numero varchar(6), "
         "numprov varchar(12), fecha date, concepto varchar(60), debito numeric(15,2), credito numeric(15,2), "
         "saldo numeric(15,2), inicial numeric(15,2), nombre varchar(60), rtfte numeric(15,2), rtiva numeric(15,2), "
         "rtica numeric(15,2)) as begin tipodoc = 'XYZ'; iddoc = 1; suspend; end");
    QPointer<Tfmovimientos> x = movimientos(true);
    ASSERT_TRUE(x);
    tecla(x->DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(guion.last(), "Consulte El Documento En el Modulo Correspondiente");
    // The window closes itself after the message. The events must be handled before its pointer
    // can be seen empty.
    eventos();
    EXPECT_FALSE(x);
}

TEST_F(MovementsTest, PaymentsOfAnInvoiceOpenTheirPayers) {
    datos();
    // The document is named by type and id together, and opening the window takes them. That is
    // why both are written again before the second opening below.
    s.dm->tipo_documento = "21";
    s.dm->id_documento = "40";
    auto w = abra(s, new Tfabonosprv);
    ASSERT_TRUE(w);
    EXPECT_EQ(s.dm->tipo_documento, "");
    ds::ClientDataset* a = w->CAbonos;
    ASSERT_EQ(a->rowCount(), 2);
    EXPECT_EQ(a->value(0, a->field("TIPOAB").index()).toInt(), 62);
    EXPECT_EQ(a->value(0, a->field("TIPODOC").index()).toString(), "EGRESO");
    // The voucher's 300 and the application's 200 make 500.00. The receipt of 150 added later
    // raises the sum to 650.00.
    EXPECT_EQ(w->DBGridEh1->footerText(4), "500.00");
    a->setRecNo(0);
    w->BConsultar->click();
    EXPECT_EQ(entrega("Tfdmcja.id_egreso"), "60");
    a->setRecNo(1);
    w->BConsultar->click();
    EXPECT_EQ(entrega("Tfdmcxp.id_aplicacion"), "70");
    EXPECT_EQ(suplente("Tfconsegresos")->abiertas, 1);
    EXPECT_EQ(suplente("Tfconsaplicacxp")->abiertas, 1);

    // A receipt crossing the invoice is among its payments, and its row opens the cash
    // receipt consultation.
    recibo_cruce(15, d2, 21, 40, "150");
    s.dm->tipo_documento = "21";
    s.dm->id_documento = "40";
    auto r = abra(s, new Tfabonosprv);
    ASSERT_TRUE(r);
    ds::ClientDataset* b = r->CAbonos;
    ASSERT_EQ(b->rowCount(), 3);
    EXPECT_EQ(r->DBGridEh1->footerText(4), "650.00");
    // The receipt's row is looked up by its type, 61, so the check does not depend on where the
    // list places it.
    int fila_recibo = -1;
    for (int i = 0; i < b->rowCount(); ++i)
        if (b->value(i, b->field("TIPOAB").index()).toInt() == 61) fila_recibo = i;
    ASSERT_GE(fila_recibo, 0);
    b->setRecNo(fila_recibo);
    r->BConsultar->click();
    EXPECT_EQ(suplente("Tfconsrecicaja")->entregas, QStringList{"15"});
}

// ---------------------------------------------------------------- open payables

TEST_F(MovementsTest, OpenPayablesConsultSelectAndMarkedRun) {
    datos();
    // Consultation mode: Enter consults, F5 does nothing.
    fdmter->nit_elegido = kNit;
    s.dm->modo_consulta = true;
    auto c = abra(s, new Tfconscxpagar);
    // The test turns the mode off itself so that it does not carry over to windows opened later.
    s.dm->modo_consulta = false;
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->BMarcados->isHidden());
    ds::ClientDataset* r = c->resultado;
    ASSERT_EQ(r->rowCount(), 3);   // invoices 40 (500 left) and 41, the note
    // This local name hides the helper factura() inside the test. The loop keeps the last invoice
    // row, and either invoice will do because only the opened window and a filled id are checked.
    int factura = -1;
    for (int i = 0; i < r->rowCount(); ++i)
        if (r->value(i, r->field("TIPO").index()).toInt() == 21) factura = i;
    r->setRecNo(factura);
    tecla(c->DBGridEh1, Qt::Key_Return);
    EXPECT_EQ(suplente("Tfconsfactcomp")->abiertas, 1);
    EXPECT_FALSE(entrega("Tfdmfact.id_factura").isEmpty());
    tecla(c->DBGridEh1, Qt::Key_F5);
    // Type 62 marks the rows a selection would write for a payment voucher. None may exist after
    // F5 in consultation mode.
    EXPECT_EQ(uno("select count(*) from consolide_faltantes where cefa_tipodes = 62"), "0");

    // The footer's balance at a date is the movements' closing balance at it; an earlier
    // date shows the invoice paid after it.
    c->criterios->edit();
    // At d1 only invoice 40 exists, with the 300 paid that same day, so 700 is open. The
    // application of 200 is dated d2 and does not count yet.
    c->criterios->field("FECHA") = d1;
    c->criterios->post();
    eventos();
    ASSERT_EQ(r->rowCount(), 1);
    EXPECT_EQ(r->field("SALDO").asDecimal().toString(2), "700.00");
    fdmter->nit_elegido = kNit;
    s.dm->modo_consulta = true;
    s.dm->fecha_desde = d1.toString("yyyy/MM/dd");
    // A period of one day makes the closing balance of the movements refer to the same date as the
    // criterion above, so the two totals can be compared.
    s.dm->fecha_hasta = d1.toString("yyyy/MM/dd");
    auto m = abra<Tfmovimientos>(s);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->ESaldofin->text(), c->DBGridEh1->footerText(c->DBGridEh1->columnCount() - 1));

    // Selection mode: three marked rows make one run in marking order.
    fdmter->nit_elegido = kNit;
    // Selection mode depends on the flag being off. It was set for the movements window just
    // above, which resets it on opening.
    auto sel = abra(s, new Tfconscxpagar);
    ASSERT_TRUE(sel);
    EXPECT_FALSE(sel->BMarcados->isHidden());
    ds::ClientDataset* rs = sel->resultado;
    ASSERT_EQ(rs->rowCount(), 3);
    // A refused apply: no run id, the window stays with its marks.
    ddl("create exception e_prueba 'rechazada'");
    // The trigger makes every insert into the table fail, which imitates a refused save. The
    // exception it raises has to be created first.
    ddl("create trigger consolide_prueba for consolide_faltantes before insert as begin exception e_prueba; end");
    // The rows are marked out of their list order, so a run written in list order would not match
    // the expected text.
    for (int i : {2, 0, 1}) sel->DBGridEh1->markRow(i);
    QStringList esperado;
    for (int i : {2, 0, 1})
        esperado << QStringLiteral("%1:%2:%3:62")
                        .arg(esperado.size())
                        .arg(rs->value(i, rs->field("TIPO").index()).toInt())
                        .arg(rs->value(i, rs->field("ID").index()).toInt());
    // Starting from zero shows whether F5 assigned a run id: it must stay zero after the refusal
    // and change after the success.
    s.dm->id_consolidacion = 0;
    tecla(sel->DBGridEh1, Qt::Key_F5);
    eventos();
    ASSERT_TRUE(sel);
    EXPECT_EQ(s.dm->id_consolidacion, 0);
    EXPECT_EQ(sel->DBGridEh1->markedRows().size(), 3u);
    ddl("drop trigger consolide_prueba");
    // The same marks are used again without marking anew, because the refused attempt had to leave
    // them. This time the window closes and the run id is set.
    tecla(sel->DBGridEh1, Qt::Key_F5);
    eventos();
    EXPECT_FALSE(sel);
    ASSERT_NE(s.dm->id_consolidacion, 0);
    // Joins the saved rows into one text in item order, so a single comparison covers their
    // number, order and contents.
    EXPECT_EQ(uno("select list(x, ',') from (select cefa_item || ':' || cefa_tipoori || ':' || cefa_idori || ':' || "
                  "cefa_tipodes x from consolide_faltantes where cefa_id = ? order by cefa_item)",
                  {s.dm->id_consolidacion}),
              esperado.join(','));
}

} // namespace
