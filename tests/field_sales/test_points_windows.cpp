// The customer points windows offscreen on the test company, the dialogs scripted and the
// print, review and voucher editor windows standing in: the redemption (offered prizes,
// the points check, the save with its posting and print, a half-saved one), its search and
// consultation, the ledger with its initial points and report, and the plan lists.

#include "field_sales_support.h"
#include "support/lockwait.h"
#include "support/testdb.h"

#include "accounting/fdmcnt.h"
#include "field_sales/planpuntos.h"
#include "field_sales/ptoscliente.h"
#include "field_sales/puntos.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_export.h"
#include "platform/grid/grid_navigator.h"
#include "shell/fdm.h"
#include "support/opening.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace fstest;

namespace {

// Read once at program start, so the rows seeded with it and the expectations that compare against
// it share one date.
const QDate kHoy = QDate::currentDate();

// Each test starts with P100 holding 120 points won ten days ago, P200 holding none and prefix RP
// about to give 000007. The print and review windows are replaced by empty ones that record what
// they were asked to show, so a test checks the hand-off to them through impresos and revisados.
struct PointsWindowsTest : FieldSalesTest {
    QStringList impresos;    // the redemption ids the print window got
    QStringList revisados;   // the documents the review window got

    // The base set-up goes first because the rest writes to the company it prepares. What follows
    // pins down whatever the tests compare exactly: the prizes, the active prefix and the
    // accounts.
    void SetUp() override {
        FieldSalesTest::SetUp();
        // The demo's points plan, points and redemptions: this company holds the test's own.
        testsupport::removeDemoCustomerDocuments(db);
        // Both plan tables are emptied because the tests compare whole lists of prizes and
        // articles; one leftover row would change premios_ofrecidos or the final list of the plan.
        for (const char* t : {"puntos_premios", "puntos_articulos"})
            db.exec(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        // The id is read when the window is created, so impresos also proves that the caller
        // filled the hand-off before opening it. The window is modal: a test that reaches it
        // queues a guion.modal step beforehand to close it.
        ventanas::registre("Tfimpredencion", [this] {
            impresos << kit::take(fdmter->redencion_elegida);
            auto* w = new kit::Window;
            w->setObjectName("Tfimpredencion");
            return static_cast<QWidget*>(w);
        }, ventanas::Modo::Modal);
        // Recorded as type and id in one text, so the review of redemption 12 would show as
        // "81:12" and a wrong document type is noticed as well as a wrong id.
        ventanas::registre("Tfcontabiliza", [this] {
            revisados << QString::number(s.dm->contabiliza_tipodoc) + ":" + QString::number(s.dm->contabiliza_iddoc);
            auto* w = new kit::Window;
            w->setObjectName("Tfcontabiliza");
            return static_cast<QWidget*>(w);
        }, ventanas::Modo::Modal);
        // The apostrophe in the second name is deliberate: the search test looks this customer up
        // by name, and a name pasted bare into a query would break it.
        tercero("P100", "Paula Puntos", "SNNN");
        tercero("P200", "Pedro O'Neil", "SNNN");
        for (const char* nit : {"P100", "P200"}) db.exec("insert into clientes (terc_nit) values (?)", {nit});
        // pref_actual is the next number to give, not the last one given: the window shows 000007
        // and the save leaves 000008 behind.
        db.exec("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
                "values (81, 'RP', '000007', 'S', 'S', 0)");
        // With the other prefixes of type 81 switched off, RP is the one the redemption window can
        // propose, whatever the company had before.
        db.exec("update prefijos set pref_activo = 'N' where tido_cod = 81 and pref_pre <> 'RP'");
        // Ties type 81 under RP to the voucher class and to the two accounts the posting test
        // expects. inve_confirmar starts as 'N', so posting shows no review until a test sets it
        // to 'S'.
        db.exec("insert into interfaz_ventas (inve_id, tido_cod, pref_pre, inve_nombre, tico_cod, prco_pre, "
                "inve_confirmar, inve_ctadescto, inve_ctainven) values (81, 81, 'RP', 'Redenciones', 'CC', '0000', "
                "'N', '41750201', '14350501')");
        // Chosen around the balance of 120: A100 is within it, B150 is above it, and C000 has no
        // fixed price, which leaves the points to be typed.
        for (auto [cod, pts] : {std::pair{"A100", 100}, std::pair{"B150", 150}, std::pair{"C000", 0}})
            db.exec("insert into puntos_premios (ptpr_cod, ptpr_nombre, ptpr_puntos, ptpr_activo) values (?, ?, ?, 'S')",
                    {cod, QString("Premio ") + cod, pts});
        // Its 50 points are within the balance of 120, so its absence from the offer can come only
        // from ptpr_activo being 'N'.
        db.exec("insert into puntos_premios (ptpr_cod, ptpr_nombre, ptpr_puntos, ptpr_activo) "
                "values ('D050', 'Retirado', 50, 'N')");
        ganados("P100", kHoy.addDays(-10), 120);
    }
    // The hand-offs live in shared modules that outlast the test, so they are emptied here;
    // otherwise the next window could open on an id or article left by this test.
    void TearDown() override {
        FieldSalesTest::TearDown();
        ventanas::retire("Tfimpredencion");
        ventanas::retire("Tfcontabiliza");
        fdmter->redencion_elegida.clear();
        fdm->articulo_elegido.clear();
    }
    // Points won go to ptcl_db and points redeemed to ptcl_cr, the balance being the first less
    // the second. Document 55 of type 31 tells this row apart from a typed initial balance, which
    // has document 0.
    void ganados(const char* nit, const QDate& dia, int puntos) {
        db.exec("insert into puntos_cliente (ptcl_id, ptcl_nit, ptcl_fecha, ptcl_tipodoc, ptcl_iddoc, ptcl_db, ptcl_cr) "
                "values (0, ?, ?, 31, 55, ?, 0)",
                {QString::fromLatin1(nit), dia, puntos});
    }
    // An update and not an insert: it needs the setting's row to exist, and without it nothing
    // would change and no error would be raised.
    void valor_punto(const char* v) {
        db.exec("update configuracion set conf_valor = ? where conf_modulo = 'FACTURACION' and conf_categoria = 'PUNTOS' "
                "and conf_propiedad = 'VALOR DEL PUNTO'",
                {QString::fromLatin1(v)});
        // The settings are loaded again after the update, so a window opened next works with the
        // new value rather than with the one loaded earlier.
        s.dm->cargue_configuracion();
    }
    // The customer travels through nit_consulta, which must be set before the window is built. The
    // QPointer turns null once the window is deleted, which is how the tests see that it closed.
    QPointer<Tfredimirptos> redimir(const char* nit = "P100") {
        fdmter->nit_consulta = QString::fromLatin1(nit);
        return abra<Tfredimirptos>(s);
    }
    // Inserts straight into the table, past the window and its checks. The blank number is still
    // filled in (72, inserted after 71, is asked about as 000008) and the points are still taken:
    // 50 redeemed here leaves P100 with 70 of 120.
    int redencion(int id, const char* nit, int puntos, const char* anulado = "N") {
        db.exec("insert into puntos_redencion (ptre_id, pref_pre, ptre_numero, ptre_fecha, ptre_nit, ptre_puntos, "
                "ptre_anulado) values (?, 'RP', '', ?, ?, ?, ?)",
                {id, kHoy, QString::fromLatin1(nit), puntos, QString::fromLatin1(anulado)});
        return id;
    }
};

TEST_F(PointsWindowsTest, RedemptionOffersWhatTheCustomerAffordsAndChecksThePoints) {
    auto w = redimir();
    ASSERT_FALSE(w.isNull());
    ASSERT_TRUE(w->construida()) << guion.texts().join(" / ").toStdString();
    // The hand-off is emptied on opening, so a later window does not inherit this customer.
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    EXPECT_EQ(w->windowTitle(), "Redimir puntos");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(508, 211)));
    EXPECT_EQ(w->CRedeptos->field("PREF_PRE").asString(), "RP");
    EXPECT_EQ(w->CRedeptos->field("PTRE_NUMERO").asString(), "000007");
    EXPECT_TRUE(w->ENumero->isReadOnly());
    EXPECT_EQ(w->LNomCliente->text(), "Paula Puntos");
    // With 120 points, A100 costs 100 and C000 nothing, so both are offered. B150 is 30 points too
    // dear and D050 is inactive.
    EXPECT_EQ(w->premios_ofrecidos(), QStringList({"A100", "C000"}));
    EXPECT_GE(w->CBPremio->findText("Premio A100 (100)"), 0);

    // A prize with a price sets the points and locks the box; one priced 0, as C000 below, unlocks
    // it for typing.
    w->CRedeptos->field("PTPR_COD") = "A100";
    EXPECT_EQ(w->CRedeptos->field("PTRE_PUNTOS").asInt(), 100);
    EXPECT_TRUE(w->EPuntos->isReadOnly());

    w->CRedeptos->field("PTPR_COD") = "C000";
    EXPECT_FALSE(w->EPuntos->isReadOnly());
    // 130 is above the balance of 120: the message is shown and the field is brought down to 120,
    // the most that can be redeemed, rather than emptied.
    w->CRedeptos->field("PTRE_PUNTOS") = 130;
    EXPECT_EQ(guion.last(), "El acumulado de puntos 120es insuficiente para esta redención.");
    EXPECT_EQ(w->CRedeptos->field("PTRE_PUNTOS").asInt(), 120);

    // What F2 refuses, nothing written.
    w->CRedeptos->field("PTRE_PUNTOS").clear();
    tecla(w->ENit, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Debe indicar los puntos a redimir.");
    // The points are put back before the customer is cleared, so that the missing customer is the
    // one thing left for F2 to refuse.
    w->CRedeptos->field("PTRE_PUNTOS") = 50;
    w->CRedeptos->field("PTRE_NIT").clear();
    tecla(w->ENit, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Debe indicar el cliente.");
    // A customer without points is offered only the free prizes; the points check runs
    // again at F2.
    w->CRedeptos->field("PTRE_NIT") = "P200";
    EXPECT_EQ(w->premios_ofrecidos(), QStringList{"C000"});
    tecla(w->ENit, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "El acumulado de puntos 0es insuficiente para esta redención.");
    // F2 was refused three times by now, and none of those attempts left a row behind.
    EXPECT_EQ(uno("select count(*) from puntos_redencion"), "0");
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(impresos.isEmpty());

    // A tax id that matches no customer is emptied again after the message, so the row cannot keep
    // a customer that does not exist.
    w->CRedeptos->field("PTRE_NIT") = "NADIE";
    EXPECT_EQ(guion.last(), "Cliente no encontrado.");
    EXPECT_TRUE(w->CRedeptos->field("PTRE_NIT").asString().isEmpty());
}

TEST_F(PointsWindowsTest, SavedRedemptionIsNumberedCreditedPostedAndPrinted) {
    // At 2.5 per point the 100 points of A100 are worth 250.00, the figure expected on both
    // voucher lines below.
    valor_punto("2.5");
    // Switches on the review window before the posting, which is why two modal steps are queued
    // below and not one.
    db.exec("update interfaz_ventas set inve_confirmar = 'S' where inve_id = 81");
    auto w = redimir();
    w->CRedeptos->field("PTPR_COD") = "A100";
    // Both steps are queued before F2, since the modal windows run inside that key press. They are
    // used in order: the review comes first, then the print.
    guion.modal([](kit::Window* r) { r->done(kit::Chosen); });   // the review
    guion.modal([](kit::Window* p) { p->done(kit::Chosen); });   // the print
    tecla(w->ENit, Qt::Key_F2);
    procese();
    EXPECT_TRUE(w.isNull()) << guion.texts().join(" / ").toStdString();
    const QString id = uno("select ptre_id from puntos_redencion");
    EXPECT_EQ(impresos, QStringList{id});
    EXPECT_EQ(revisados, QStringList{"81:" + id});
    EXPECT_EQ(uno("select ptre_numero from puntos_redencion"), "000007");
    // The number shown on opening, 000007, is the one stored, and the prefix moves on by one.
    EXPECT_EQ(uno("select pref_actual from prefijos where tido_cod = 81 and pref_pre = 'RP'"), "000008");
    // The redemption reaches the points ledger as a credit of 100, tied to it by type 81 and its
    // id. The annulment test relies on the same pair to see that the credit is gone.
    EXPECT_EQ(uno("select ptcl_cr from puntos_cliente where ptcl_tipodoc = 81 and ptcl_iddoc = ?", {id}), "100");
    // 100 points x 2.5 = 250.00, debited to inve_ctadescto and credited to inve_ctainven. The
    // order by code_item makes the comparison depend on the order of the voucher lines too.
    EXPECT_EQ(lista("select d.cuen_cod || ' ' || d.code_debito || ' ' || d.code_credito "
                    "from comprobante_encabezado e join comprobante_detalle d on d.enco_consec = e.enco_consec "
                    "where e.enco_tiporef = 81 and e.enco_idref = ? order by d.code_item",
                    {id}),
              QStringList({"41750201 250.00 0.00", "14350501 0.00 250.00"}));
    EXPECT_EQ(guion.texts(), QStringList({"Tfcontabiliza", "Tfimpredencion"}));   // no message

    // Without a point value: saved and printed, no voucher and no message.
    valor_punto("");
    // 120 less the 100 just redeemed leaves 20, and exactly 20 are redeemed now: points equal to
    // the balance are accepted.
    auto v = redimir();
    v->CRedeptos->field("PTPR_COD") = "C000";
    v->CRedeptos->field("PTRE_PUNTOS") = 20;
    guion.modal([](kit::Window* p) { p->done(kit::Chosen); });
    tecla(v->ENit, Qt::Key_F2);
    procese();
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(impresos.size(), 2);
    // The one voucher is still that of the first redemption; the second added none.
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 81"), "1");
    // The list gains a single print and no second Tfcontabiliza, although inve_confirmar is still
    // 'S': with nothing to post there is nothing to review.
    EXPECT_EQ(guion.texts(), QStringList({"Tfcontabiliza", "Tfimpredencion", "Tfimpredencion"}));
}

TEST_F(PointsWindowsTest, ARefusedRedemptionKeepsTheWindowAndItsRow) {
    auto w = redimir();
    w->CRedeptos->field("PTPR_COD") = "A100";
    // Someone else used the points after the window checked them.
    redencion(90, "P100", 50);
    tecla(w->ENit, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.texts().join(" ").contains("El acumulado de puntos 70es insuficiente")) << guion.texts().join(" / ").toStdString();
    // The same correction as while typing: the field drops from 100 to the 70 that remain, and the
    // window stays open for another try.
    EXPECT_EQ(w->CRedeptos->field("PTRE_PUNTOS").asInt(), 70);
    // The single row is redemption 90, inserted by the test itself; the window added none.
    EXPECT_EQ(uno("select count(*) from puntos_redencion"), "1");
    EXPECT_TRUE(impresos.isEmpty());
}

// Another user takes the customer's points away while the redemption is being saved (the
// window's own check, before the write, still saw them): the save waits for that change and
// is refused naming customer and redemption; nothing is written and the window keeps it.
TEST_F(PointsWindowsTest, ARedemptionSavedWhileThePointsChangeWaitsAndIsRefused) {
    auto w = redimir();
    ASSERT_FALSE(w.isNull());
    w->CRedeptos->field("PTPR_COD") = "A100";
    // A second connection with its own transaction plays the other user. Until it commits, the
    // window's own check still reads 120 points, so the refusal has to come from the write.
    auto otro = s.layout.attachCompany();
    fb::Transaction tr(*otro);
    // Lowers the points won from 120 to 50, below the 100 of the prize, and keeps the row held
    // until the commit.
    otro->exec(tr, "update puntos_cliente set ptcl_db = 50 where ptcl_nit = 'P100'");
    // F2 is pressed here while the other transaction is still open, and the second step commits
    // it. bWaited tells that the save really stood waiting; without it the test could pass with
    // the two changes merely one after the other.
    const auto r = testsupport::whileBRunsHere(
        s.layout.companyPath(), [&] { tecla(w->ENit, Qt::Key_F2); }, [&] { tr.commit(); });
    EXPECT_TRUE(r.bWaited);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.texts().contains("El cliente P100 no tiene puntos suficientes para la redención RP-000007."))
        << guion.texts().join(" / ").toStdString();
    // The points stay at 100, unlike in the previous test: there the window's check lowered them,
    // here the save was refused and the typed row is left alone.
    EXPECT_EQ(w->CRedeptos->field("PTRE_PUNTOS").asInt(), 100);
    EXPECT_EQ(uno("select count(*) from puntos_redencion"), "0");
    EXPECT_TRUE(impresos.isEmpty());
}

// A redemption with id 0 is the half-saved one. Opening the window for its customer asks what to
// do with it: Retry brings it back for editing with its 30 points, Abort deletes it and closes the
// window.
TEST_F(PointsWindowsTest, AHalfSavedRedemptionIsDeletedOrRecovered) {
    redencion(0, "P100", 30);
    // The answer is queued before the window is opened because the question comes up during the
    // opening.
    guion.answer(kit::dialogs::Answer::Retry);
    auto w = redimir();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->CRedeptos->isEditing());
    EXPECT_EQ(w->CRedeptos->field("PTRE_PUNTOS").asInt(), 30);
    // Closed without saving, so the row keeps its id 0 and the second opening below meets the same
    // question.
    w->closeWindow();
    procese();

    guion.answer(kit::dialogs::Answer::Abort);
    auto v = redimir();
    procese();
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(uno("select count(*) from puntos_redencion"), "0");
}

// F3 does two things in turn: on a live redemption it annuls, on an annulled one it deletes the
// row, and the latter is kept for an administrator.
TEST_F(PointsWindowsTest, SearchAnnulsAndOnlyAnAdministratorDeletes) {
    redencion(71, "P200", 0);
    redencion(72, "P100", 40);
    auto w = abra<Tfbuscredencion>(s);
    ASSERT_TRUE(w && w->construida()) << guion.texts().join(" / ").toStdString();
    // The search lists the latest id first, hence 72 before 71.
    EXPECT_EQ(columna(w->resultado, "PTRE_ID"), (QStringList{"72", "71"}));
    w->findChild<QRadioButton*>("RBCliente")->setChecked(true);
    // A field can be set only while the dataset is being edited, and a search may or may not leave
    // it so; the guard covers both cases.
    if (!w->criterios->isEditing()) w->criterios->edit();
    w->criterios->field("TEXTO") = "Pedro O'Neil";
    w->busque();
    EXPECT_EQ(columna(w->resultado, "PTRE_ID"), QStringList{"71"});

    if (!w->criterios->isEditing()) w->criterios->edit();
    // The text is cleared to bring redemption 72 back into the result, since the search by name
    // had left just that of P200.
    w->criterios->field("TEXTO").clear();
    w->busque();
    ASSERT_TRUE(w->resultado->locate("PTRE_ID", 72));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(uno("select ptre_anulado from puntos_redencion where ptre_id = 72"), "S");
    // Annulling gives the 40 points back by removing their ledger row, not by adding an opposite
    // one.
    EXPECT_EQ(uno("select count(*) from puntos_cliente where ptcl_tipodoc = 81 and ptcl_iddoc = 72"), "0");

    // Takes the rights away before the second F3, which now meets a redemption already annulled
    // and so would be a deletion.
    solo_derechos({});
    ASSERT_TRUE(w->resultado->locate("PTRE_ID", 72));
    tecla(w->DBGridEh1, Qt::Key_F3);   // not an administrator: nothing asked
    EXPECT_EQ(uno("select count(*) from puntos_redencion where ptre_id = 72"), "1");
    s.principal->administrador = true;
    ASSERT_TRUE(w->resultado->locate("PTRE_ID", 72));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(uno("select count(*) from puntos_redencion where ptre_id = 72"), "0");
    // Exactly two questions for three F3 presses. The one without the administrator flag left no
    // text, so it was refused before asking.
    EXPECT_EQ(guion.texts(), QStringList({"Esta seguro de anular la Redención 000008?",
                                          "Esta seguro de eliminar completamente la Redención 000008?"}));
}

TEST_F(PointsWindowsTest, ConsultationShowsTheRecordAndItsVoucherOrPostsIt) {
    // Stands in for the voucher editor and notes, at each opening, the voucher number handed to
    // it; editor.vistos holds those numbers.
    mdtest::Relevo editor("Tfedtmovimien", [] { return kit::take(fdmcnt->consecutivo_comprobante); });
    // An id with no redemption: the window tells it and closes by itself, leaving nothing for the
    // test to close.
    fdmter->redencion_elegida = "999";
    auto x = abra<Tfconsrediptos>(s);
    procese();
    EXPECT_TRUE(x.isNull());
    EXPECT_EQ(guion.last(), "No se encontró el documento de redención.");

    valor_punto("2");
    // The id is the same figure as the document type. In the query below enco_tiporef = 81 is the
    // type and enco_idref = 81 this redemption.
    redencion(81, "P100", 10);
    fdmter->redencion_elegida = "81";
    auto w = abra<Tfconsrediptos>(s);
    ASSERT_TRUE(w && w->construida()) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(fdmter->redencion_elegida.isEmpty());
    EXPECT_EQ(w->LRegistro->text(), s.dm->linea_registro(81, 81));
    EXPECT_TRUE(w->LRegistro->text().startsWith("Registro: "));
    EXPECT_EQ(w->LNomCliente->text(), "Paula Puntos");

    // No voucher: posted now.
    w->SpeedButton3->click();
    const QString consec = uno("select enco_consec from comprobante_encabezado where enco_tiporef = 81 and enco_idref = 81");
    EXPECT_FALSE(consec.isEmpty());
    // A voucher and the right: the editor on its number; without the right, the refusal.
    w->SpeedButton3->click();
    EXPECT_EQ(editor.vistos, QStringList{consec});
    solo_derechos({});
    w->SpeedButton3->click();
    EXPECT_EQ(guion.last(), "Acceso no permitido. comuníquese con el administrador del sistema.");
    // Still one opening: the refused click did not reach the editor.
    EXPECT_EQ(editor.vistos.size(), 1);

    guion.modal([](kit::Window* p) { p->done(kit::Chosen); });
    tecla(w->LNomCliente, Qt::Key_F2);
    procese();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(impresos, QStringList{"81"});
}

// Adds a temporary folder for the import and export files, removed with the fixture, and opens the
// ledger on the seeded points of the base fixture.
struct PointsLedgerTest : PointsWindowsTest {
    QTemporaryDir dir;
    // Opened without the text flag, so the bytes are written as given and CR and LF survive on any
    // platform, as the test of line ends needs. The file is closed when f goes out of scope,
    // before the window reads it.
    QString archivo(const char* nombre, const QByteArray& bytes) {
        const QString ruta = dir.filePath(QString::fromLatin1(nombre));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    QPointer<Tfptoscliente> libro(const char* nit = "P100") {
        fdmter->nit_consulta = QString::fromLatin1(nit);
        return abra<Tfptoscliente>(s);
    }
};

TEST_F(PointsLedgerTest, LedgerShowsTheMonthAndItsKeysNeedTheRight) {
    mdtest::Relevo premios("Tfpremios", [] { return QString(); });
    auto w = libro();
    ASSERT_TRUE(w && w->construida()) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(fdmter->nit_consulta.isEmpty());
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(640, 518)));
    // The accumulated points do not follow the starting date: they are 120 even when the list
    // below is empty.
    EXPECT_EQ(w->EAcumulados->text(), "120");
    EXPECT_EQ(w->Fechain->date(), QDate(kHoy.year(), kHoy.month(), 1));
    // The points were won ten days ago, which is in this month only after the 10th. On the 15th
    // they date from the 5th and show; on the 10th they date from the last day of the previous
    // month and do not.
    EXPECT_EQ(w->CPuntos->rowCount(), kHoy.day() > 10 ? 1 : 0);
    // Forty days back takes in the row won ten days ago whatever the day of the month.
    w->Fechain->setDate(kHoy.addDays(-40));
    EXPECT_EQ(w->CPuntos->rowCount(), 1);
    EXPECT_EQ(w->CPuntos->field("OPERACION").asString(), "FACTVENT");

    // Without rights the three keys do nothing at all: no window, no import panel and no message.
    solo_derechos({});
    for (Qt::Key k : {Qt::Key_F5, Qt::Key_F6, Qt::Key_F9}) tecla(w->DBGridEh1, k);
    EXPECT_TRUE(premios.vistos.isEmpty());
    EXPECT_TRUE(w->PImportar->isHidden());
    EXPECT_TRUE(guion.texts().isEmpty());
    // The right numbered 13 of FACTURACION is enough for F6 to open the prize plan.
    solo_derechos({{"FACTURACION", 13}});
    tecla(w->DBGridEh1, Qt::Key_F6);
    EXPECT_EQ(premios.vistos.size(), 1);
}

// The prize plan saved from the ledger's F6 closes and hands the activation back to the
// ledger; the window opened before the ledger is neither activated nor put in front.
TEST_F(PointsLedgerTest, APrizeSavedFromTheLedgerLeavesTheLedgerInFront) {
    ventanas::registre("Tfpremios", [] { return static_cast<QWidget*>(new Tfpremios); });
    kit::Workspace* ws = s.principal->workspace();
    int vistas_primera = 0;
    // Opened before the ledger to be the wrong candidate: if closing the plan activated some other
    // window, its counter would go up.
    auto* primera = new kit::Window;
    QObject::connect(primera, &kit::Window::activated, primera, [&] { ++vistas_primera; });
    abra_ventana(s, primera);
    auto w = libro();
    ASSERT_TRUE(w && w->construida());
    tecla(w->DBGridEh1, Qt::Key_F6);
    QPointer<Tfpremios> p = qobject_cast<Tfpremios*>(ws->activeChild());
    ASSERT_TRUE(p);
    // Read after the plan is open, because the opening of the first window may have activated it
    // already; what matters is that the count does not change from here on.
    const int vistas = vistas_primera;
    p->DBNavigator1->click(kit::NavInsert);
    p->CPlan->field("PTPR_COD") = "F300";
    p->CPlan->field("PTPR_NOMBRE") = "Termo";
    p->CPlan->field("PTPR_PUNTOS") = 300;
    tecla(p->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(p.isNull());
    EXPECT_EQ(lista("select ptpr_nombre from puntos_premios where ptpr_cod = 'F300'"), QStringList{"Termo"});
    ASSERT_TRUE(w);
    EXPECT_EQ(ws->activeChild(), w.data());
    EXPECT_EQ(vistas_primera, vistas);
    EXPECT_TRUE(w->subWindow()->isVisible());
    EXPECT_TRUE(primera->subWindow()->isVisible());
    // Qt gives this list from the bottom of the stack to the top, so the larger index is the
    // window in front.
    const QList<QMdiSubWindow*> apiladas = ws->subWindowList(QMdiArea::StackingOrder);
    EXPECT_GT(apiladas.indexOf(w->subWindow()), apiladas.indexOf(primera->subWindow()));
}

TEST_F(PointsLedgerTest, ImportReadsEveryLineEndOrWritesNothing) {
    tercero("P300", "Tercera", "SNNN");
    auto w = libro();
    tecla(w->DBGridEh1, Qt::Key_F9);
    ASSERT_FALSE(w->PImportar->isHidden());
    // No seeded points have this date, so the queries by date below see just the rows the import
    // wrote.
    const QDate dia(2024, 5, 1);
    w->EFecha->setDate(dia);
    // A points field that is not a number: told with its line, nothing written.
    w->EArchivo->setText(archivo("malo.csv", "P100,10\r\nP200,20\nP300,veinte\n"));
    tecla(w->EArchivo, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Línea 3: los puntos no son un número.");
    EXPECT_EQ(uno("select count(*) from puntos_cliente where ptcl_fecha = ?", {dia}), "0");

    // CR LF, LF and CR-only ends, no final line end, an unknown tax id reported.
    w->EArchivo->setText(archivo("bueno.txt", "P100,10\r\nP200,20\nP300,30\rNADIE,5\r\n\"P100\",\"1,000\""));
    tecla(w->EArchivo, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Importación finalizada.");
    EXPECT_EQ(guion.shown().size(), 3);   // the bad line, the refused tax id, the end
    EXPECT_TRUE(w->PImportar->isHidden());
    // Four rows for five lines: the unknown tax id is skipped without stopping the rest, and the
    // second line of P100 adds a row instead of replacing the first. Document 0 marks them as
    // initial points.
    EXPECT_EQ(lista("select ptcl_nit || ' ' || ptcl_tipodoc || ' ' || ptcl_iddoc || ' ' || ptcl_db || ' ' || ptcl_cr "
                    "from puntos_cliente where ptcl_fecha = ? order by ptcl_id",
                    {dia}),
              QStringList({"P100 31 0 10.00 0.00", "P200 31 0 20.00 0.00", "P300 31 0 30.00 0.00", "P100 31 0 1000.00 0.00"}));
}

TEST_F(PointsLedgerTest, ATypedBalanceReplacesOnlyTheDaysInitialRow) {
    // The date is shared with the invoice's points on purpose, to see that the replacement goes by
    // document 0 and not by customer and date alone.
    const QDate dia = kHoy.addDays(-10);   // the invoice's points of the fixture
    auto w = libro();
    tecla(w->DBGridEh1, Qt::Key_F9);
    w->EFecha->setDate(dia);
    w->ESaldo->setText("300");
    tecla(w->ESaldo, Qt::Key_F2);
    w->ESaldo->setText("350");
    tecla(w->ESaldo, Qt::Key_F2);
    // Two rows, not three: 350 replaced the 300 typed before it, while the invoice's 120 stays as
    // it was.
    EXPECT_EQ(lista("select ptcl_iddoc || ' ' || ptcl_db from puntos_cliente where ptcl_nit = 'P100' order by ptcl_id"),
              QStringList({"55 120.00", "0 350.00"}));
    w->ESaldo->setText("tres");
    tecla(w->ESaldo, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "El saldo inicial no es un número.");
    EXPECT_FALSE(w->PImportar->isHidden());
    // Escape closes the panel and not the window; the check on w below proves that it went no
    // further.
    tecla(w->ESaldo, Qt::Key_Escape);
    EXPECT_TRUE(w->PImportar->isHidden());
    ASSERT_FALSE(w.isNull());
}

TEST_F(PointsLedgerTest, ReportExportsOrTellsThereIsNothingAndCloses) {
    auto w = libro();
    w->BReporte->click();
    ASSERT_FALSE(w->PReporte->isHidden());
    w->RBNombre->setChecked(true);
    // The file dialog's answer is queued before the click. The name is given without an extension,
    // and the CSV filter adds it: the file read below is x.csv.
    guion.file(dir.filePath("x"), kit::exportFilter(kit::ExportFormat::Csv));
    w->BExportar->click();
    procese();
    EXPECT_TRUE(w.isNull());
    QFile f(dir.filePath("x.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains("P100")) << texto.toStdString();
    EXPECT_TRUE(texto.contains("120")) << texto.toStdString();
    EXPECT_FALSE(texto.contains("P200")) << texto.toStdString();   // no points, not asked for

    auto v = libro();
    v->BReporte->click();
    // The seeded ids and names of customers with points start with P, so the range Q to R finds
    // nothing whichever of the two it is applied to. The window closes after the message just as
    // it does after an export.
    v->EDesde->setText("Q");
    v->EHasta->setText("R");
    v->SpeedButton11->click();
    procese();
    EXPECT_EQ(guion.last(), "No se encontraron datos que cumplan con los rangos.");
    EXPECT_TRUE(v.isNull());
}

// A new prize is typed in the order its columns show: "+" starts it in "Cód", Enter moves
// to "Nombre", then to "Puntos".
TEST_F(PointsWindowsTest, APrizeIsTypedInTheOrderItsColumnsShow) {
    auto p = abra<Tfpremios>(s);
    ASSERT_TRUE(p && p->construida());
    // A real mouse click, not the navigator's own call, because the test depends on where the
    // keyboard focus lands afterwards.
    QTest::mouseClick(p->DBNavigator1->button(kit::NavInsert), Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), p->DBGridEh1);
    // These are the columns expected after each Enter, not the ones typed into: the first round
    // types the code and ends in the name, the second types the name and ends in the points.
    for (const char* columna : {"PTPR_NOMBRE", "PTPR_PUNTOS"}) {
        const QString antes = p->DBGridEh1->column(p->DBGridEh1->currentColumn()).fieldName();
        // The focus widget is asked for again at each key, since the first key opens an editor
        // that takes the focus from the grid; the second must go to that editor.
        for (const char c : {'P', '1'}) QTest::keyClick(QApplication::focusWidget(), c);   // the first opens the editor
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(p->DBGridEh1->column(p->DBGridEh1->currentColumn()).fieldName(), QString::fromLatin1(columna))
            << "after Enter in " << antes.toStdString();
    }
    EXPECT_EQ(p->CPlan->field("PTPR_COD").asString(), "P1");
    EXPECT_EQ(p->CPlan->field("PTPR_NOMBRE").asString(), "P1");
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(PointsWindowsTest, PlanListsDropKeylessRowsAndTakeTheirIds) {
    auto p = abra<Tfpremios>(s);
    ASSERT_TRUE(p && p->construida());
    EXPECT_EQ(p->windowTitle(), "Plan de premios");
    p->DBNavigator1->click(kit::NavInsert);
    // A row with a name and no code. It must vanish at the save instead of blocking it, so the
    // list below has no trace of it.
    p->CPlan->field("PTPR_NOMBRE") = "Sin código";
    p->CPlan->tryPost();
    p->DBNavigator1->click(kit::NavInsert);
    // A new row starts active without anyone setting the field, which is why E200 ends up as
    // "E200S".
    EXPECT_EQ(p->CPlan->field("PTPR_ACTIVO").asString(), "S");
    p->CPlan->field("PTPR_COD") = "E200";
    p->CPlan->field("PTPR_PUNTOS") = 200;
    tecla(p->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(p.isNull());
    // The old D050 keeps its 'N': saving the plan leaves the untouched rows as they were.
    EXPECT_EQ(lista("select ptpr_cod || ptpr_activo from puntos_premios order by ptpr_cod"),
              QStringList({"A100S", "B150S", "C000S", "D050N", "E200S"}));

    // A picked article fills a new row.
    db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('PA1', 'Arroz', 'UND', 1)");
    auto a = abra<Tfptosarti>(s);
    ASSERT_TRUE(a && a->construida());
    // Plays the return from the article search: the pick is left in the hand-off, and
    // runActivation does what the window does when it comes back to the front. The window takes
    // the pick into a row and empties the hand-off.
    fdm->articulo_elegido = "PA1";
    a->runActivation();
    EXPECT_TRUE(fdm->articulo_elegido.isEmpty());
    a->CPlan->field("PTAR_FACTOR") = 3;
    tecla(a->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(a.isNull());
    EXPECT_EQ(lista("select ptar_cod || ' ' || ptar_factor from puntos_articulos"), QStringList{"PA1 3"});

    // Two special-day windows open at once both save.
    auto d1 = abra<Tfptosdiasesp>(s);
    auto d2 = abra<Tfptosdiasesp>(s);
    // Both rows are begun before either is saved, so an id worked out from the rows seen on
    // opening would be the same in both and the second save would collide.
    for (auto* d : {d1.data(), d2.data()}) {
        d->DBNavigator1->click(kit::NavInsert);
        d->CPlan->field("PTDE_FECINI") = kHoy;
        d->CPlan->field("PTDE_FACTOR") = 2;
    }
    tecla(d1->DBGridEh1, Qt::Key_F2);
    tecla(d2->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(d1.isNull());
    EXPECT_TRUE(d2.isNull());
    EXPECT_EQ(uno("select count(distinct ptde_id) from puntos_diasespecial"), "2");
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join(" / ").toStdString();
}

} // namespace
