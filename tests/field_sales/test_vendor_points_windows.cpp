// The vendor points windows offscreen on the test company, the dialogs scripted and the
// print and vendors windows recording: the ledger with its initial points, the
// redemption (numbers, half-saved rows), its search and consultation, the factors and the
// report.

#include "field_sales_support.h"

#include "field_sales/ptosvend.h"
#include "platform/grid/grid_export.h"
#include "support/opening.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QProgressBar>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace fstest;

namespace {

// Drives the vendor points windows with keys and buttons and checks both what they show and what
// reaches the database. The vendor goes in through vendedor_elegido and the redemption through
// redencion_elegida, set before a window opens. Saving a redemption opens the print window,
// replaced here by a recorder that still has to be closed by a scripted answer. Most data hangs
// from today's date because the ledger opens on the current month; tests that need fixed results
// use May 2024.
const QDate kHoy = QDate::currentDate();
// Being the first of a month, it can be moved with addMonths without the day being cut short, and
// addMonths(-1) always falls before the ledger's opening range.
const QDate kMes(kHoy.year(), kHoy.month(), 1);

// Adds to the common fixture the recording print window, three vendors and helpers that write rows
// straight to the tables, so a test can start from states the windows would not produce.
struct VendorPointsTest : FieldSalesTest {
    QStringList impresos;   // the redemption ids the print window got
    QTemporaryDir dir;

    void SetUp() override {
        FieldSalesTest::SetUp();
        // Notes the id at the moment the print window is opened and returns an empty window in its
        // place. It is modal, so a test that prints must queue its closing with guion.modal before
        // pressing F2. The cast gives the lambda the QWidget* return type.
        ventanas::registre("Tfimpredencionv", [this] {
            impresos << fdmter->redencion_elegida;
            auto* w = new kit::Window;
            w->setObjectName("Tfimpredencionv");
            return static_cast<QWidget*>(w);
        }, ventanas::Modo::Modal);
        db.exec("insert into vendedores (vend_cod, vend_nombre, vend_estado) values (12, 'Vera Vendedora', 'A')");
        // The apostrophe in this name, doubled for SQL, is there for the search by vendor; 14 is
        // inactive and must not be offered in the lists.
        db.exec("insert into vendedores (vend_cod, vend_nombre, vend_estado) values (13, 'Zoe O''Neil', 'A')");
        db.exec("insert into vendedores (vend_cod, vend_nombre, vend_estado) values (14, 'Retirado', 'I')");
    }
    // The recorder captures this fixture, so it is retired before the fixture goes. The redemption
    // windows leave redencion_elegida set, and clearing it keeps an id from reaching the next
    // test.
    void TearDown() override {
        FieldSalesTest::TearDown();
        ventanas::retire("Tfimpredencionv");
        fdmter->redencion_elegida.clear();
        fdmter->vendedor_elegido.clear();
    }
    // By default it writes initial points: type 31 with no document behind it. The credit is fixed
    // at 0; credits come from redemptions.
    void movimiento(int vend, const QDate& dia, int puntos, int tipo = 31, int iddoc = 0) {
        db.exec("insert into puntos_vendedor (ptvt_id, vend_cod, ptvt_fecha, ptvt_tipodoc, ptvt_iddoc, ptvt_db, ptvt_cr) "
                "values (0, ?, ?, ?, ?, ?, 0)",
                {vend, dia, tipo, iddoc, puntos});
    }
    // The id is written as given, so passing 0 produces a half-saved redemption.
    void redencion(int id, const char* numero, int vend, int puntos, const char* anulado = "N") {
        db.exec("insert into puntos_vend_redencion (ptvr_id, ptvr_numero, ptvr_fecha, ptvr_vend, ptvr_puntos, "
                "ptvr_premio, ptvr_anulado) values (?, ?, ?, ?, ?, 'Radio', ?)",
                {id, QString::fromLatin1(numero), kHoy, vend, puntos, QString::fromLatin1(anulado)});
    }
    // The bytes are written untouched, which lets a test choose line ends and a missing last
    // newline. The QFile closes as the function returns, so the content is on disk before a window
    // reads it.
    QString archivo(const char* nombre, const QByteArray& bytes) {
        const QString ruta = dir.filePath(QString::fromLatin1(nombre));
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return ruta;
    }
    // An empty vend opens the ledger without a vendor.
    QPointer<Tfptosvend> libro(const char* vend = "12") {
        fdmter->vendedor_elegido = QString::fromLatin1(vend);
        return abra<Tfptosvend>(s);
    }
    // Opens the redemption for a vendor. With a half-saved row in the table the window asks about
    // it while opening, so that answer must be scripted before the call.
    QPointer<Tfredimirptosv> redimir(const char* vend = "12") {
        fdmter->vendedor_elegido = QString::fromLatin1(vend);
        return abra<Tfredimirptosv>(s);
    }
};

TEST_F(VendorPointsTest, LedgerShowsTheVendorsMonthWithSumsAndRereadsOnADateChange) {
    movimiento(12, kMes, 100);
    movimiento(12, kMes, 40);
    movimiento(12, kMes.addMonths(-1), 7);
    movimiento(13, kMes, 999);
    redencion(5, "000001", 12, 30);
    auto w = libro();
    ASSERT_TRUE(w && w->construida()) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(fdmter->vendedor_elegido.isEmpty());
    EXPECT_EQ(w->windowTitle(), "Puntos por vendedor");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(640, 518)));
    // Three rows belong to vendor 12 this month: 100, 40 and the credit of 30 from the redemption.
    // The 7 of last month and vendor 13's 999 stay out.
    EXPECT_EQ(w->CPuntos->rowCount(), 3);
    EXPECT_EQ(w->DBGridEh1->footerText(3), "140.00");
    EXPECT_EQ(w->DBGridEh1->footerText(4), "30.00");
    // The total is not bound to the month: 100 + 40 + 7 - 30 = 117.
    EXPECT_EQ(w->EAcumulados->text(), "117");
    // A date change re-reads the rows, not the total.
    movimiento(12, kMes.addMonths(-1), 3);
    w->Fechain->setDate(kMes.addMonths(-1));
    // The wider range adds the 7 and the new 3, so 3 + 2 = 5 rows; a total read again would have
    // been 120.
    EXPECT_EQ(w->CPuntos->rowCount(), 5);
    EXPECT_EQ(w->EAcumulados->text(), "117");

    // F5 hands the current row's vendor to the redemption.
    mdtest::Relevo redimir("Tfredimirptosv", [] { return kit::take(fdmter->vendedor_elegido); });
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(redimir.vistos, QStringList{"12"});
    // Esc closes even with the import panel showing.
    tecla(w->DBGridEh1, Qt::Key_F9);
    ASSERT_FALSE(w->PImportar->isHidden());
    // The key is sent from the file box inside the panel, to show that the panel does not keep Esc
    // for itself.
    tecla(w->EArchivo, Qt::Key_Escape);
    procese();
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join(" / ").toStdString();

    // Without a vendor: an empty ledger, no error.
    auto v = libro("");
    ASSERT_TRUE(v && v->construida()) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(v->CPuntos->rowCount(), 0);
    EXPECT_EQ(v->EAcumulados->text(), "0");
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(VendorPointsTest, ImportChecksTheWholeFileFirstAndOnlyTheButtonImports) {
    auto w = libro();
    tecla(w->DBGridEh1, Qt::Key_F9);
    ASSERT_FALSE(w->PImportar->isHidden());
    EXPECT_EQ(w->EFecha->date(), kHoy);
    // A date other than today's keeps the imported rows apart, and it proves that the import uses
    // EFecha.
    const QDate dia(2024, 5, 1);
    w->EFecha->setDate(dia);
    // Rows come back in the order they were written: vendor, type, document, debit and credit.
    const auto filas = [&] {
        return lista("select vend_cod || ' ' || ptvt_tipodoc || ' ' || ptvt_iddoc || ' ' || cast(ptvt_db as integer) "
                     "|| ' ' || cast(ptvt_cr as integer) from puntos_vendedor where ptvt_fecha = ? order by ptvt_id",
                     {dia});
    };
    // An empty "Archivo:": the file error.
    w->SpeedButton6->click();
    EXPECT_EQ(guion.last(), "Error al abrir el archivo, asegúrece que el nombre sea correcto y que no esté "
                            "abierto en otra aplicación en este momento.");
    // A vendor that is not a number: its line told, nothing written.
    w->EArchivo->setText(archivo("malo.csv", "12,150\nx1,5\n"));
    w->SpeedButton6->click();
    EXPECT_EQ(guion.last(), "Línea 2: el vendedor no es un número.");
    EXPECT_TRUE(filas().isEmpty());
    // F2 with the panel showing imports nothing.
    w->EArchivo->setText(archivo("bueno.csv", "12,150\n13,\"40\""));
    tecla(w->EArchivo, Qt::Key_F2);
    EXPECT_TRUE(filas().isEmpty());
    w->SpeedButton6->click();
    EXPECT_EQ(guion.last(), "Importación finalizada.");
    // The last line of the file has its points in quotes and no newline after it, and must still
    // be read as 40.
    EXPECT_EQ(filas(), QStringList({"12 31 0 150 0", "13 31 0 40 0"}));
    EXPECT_TRUE(w->PImportar->isHidden());

    // An unknown vendor: that row refused and reported, the others written.
    tecla(w->DBGridEh1, Qt::Key_F9);
    w->EFecha->setDate(dia);
    w->EArchivo->setText(archivo("otro.csv", "77,5\r\n12,1\r\n"));
    // Dialogs are counted from here because the earlier imports have already shown theirs.
    const int antes = int(guion.shown().size());
    w->SpeedButton6->click();
    EXPECT_EQ(guion.shown().size(), antes + 2);   // the refused row, the end
    EXPECT_EQ(guion.last(), "Importación finalizada.");
    // Vendor 77 is a proper number, so the check of the file lets it pass and the database refuses
    // it. That refusal stops neither the next line nor the end message; the \r of these line ends
    // must not spoil the points either.
    EXPECT_EQ(filas(), QStringList({"12 31 0 150 0", "13 31 0 40 0", "12 31 0 1 0"}));
}

TEST_F(VendorPointsTest, RedemptionNumbersFollowTheHighestAndSaveWithoutChecks) {
    auto w = redimir();
    ASSERT_TRUE(w && w->construida()) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(fdmter->vendedor_elegido.isEmpty());
    EXPECT_EQ(w->windowTitle(), "Redimir puntos vendedor");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(508, 211)));
    // With no redemptions stored, numbering starts at 1, padded to six digits.
    EXPECT_EQ(w->CRedeptos->field("PTVR_NUMERO").asString(), "000001");
    EXPECT_TRUE(w->ENumero->isReadOnly());
    EXPECT_EQ(w->CBVendedor->currentText(), "Vera Vendedora");
    EXPECT_EQ(w->CBVendedor->findText("Retirado"), -1);
    mdtest::Relevo vendedores("Tfvendedores", [] { return QString("visto"); });
    w->BVendedores->click();
    EXPECT_EQ(vendedores.vistos.size(), 1);

    movimiento(12, kHoy, 100);
    w->CRedeptos->field("PTVR_PUNTOS") = 500;   // over the balance: saved as typed
    w->CRedeptos->field("PTVR_PREMIO") = "Bicicleta";
    // Queued before F2 because the print window is modal and would otherwise wait with nobody to
    // close it.
    guion.modal([](kit::Window* p) { p->done(kit::Chosen); });
    tecla(w->EPremio, Qt::Key_F2);
    procese();
    EXPECT_TRUE(w.isNull()) << guion.texts().join(" / ").toStdString();
    const QString id = uno("select ptvr_id from puntos_vend_redencion");
    // Id 0 marks a half-saved redemption, so a finished one must have taken another.
    EXPECT_NE(id, "0");
    EXPECT_EQ(impresos, QStringList{id});
    // The id stays in the shared field after the window has closed, so whoever opened it can still
    // read it.
    EXPECT_EQ(fdmter->redencion_elegida, id);
    EXPECT_EQ(uno("select ptvr_numero || ' ' || ptvr_vend || ' ' || ptvr_puntos || ' ' || ptvr_premio from "
                  "puntos_vend_redencion"),
              "000001 12 500.00 Bicicleta");
    // The ledger credit carries the new id, which ties it to this redemption.
    EXPECT_EQ(uno("select cast(ptvt_cr as integer) from puntos_vendedor where ptvt_tipodoc = 81 and ptvt_iddoc = ?",
                  {id}),
              "500");

    // The highest stored + 1; two windows opened together both save.
    db.exec("update puntos_vend_redencion set ptvr_numero = '000003'");
    auto a = redimir();
    auto b = redimir("13");
    // The number is proposed on opening and not reserved, so both windows show the same one.
    EXPECT_EQ(a->CRedeptos->field("PTVR_NUMERO").asString(), "000004");
    EXPECT_EQ(b->CRedeptos->field("PTVR_NUMERO").asString(), "000004");
    // The first save takes 000004; the second finds it taken and is stored as 000005 without a
    // message to the user. A print is queued for each.
    for (auto* x : {a.data(), b.data()}) {
        x->CRedeptos->field("PTVR_PUNTOS") = 1;
        guion.modal([](kit::Window* p) { p->done(kit::Chosen); });
        tecla(x->EPremio, Qt::Key_F2);
    }
    procese();
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(lista("select ptvr_numero || ' ' || ptvr_vend from puntos_vend_redencion order by ptvr_numero"),
              QStringList({"000003 12", "000004 12", "000005 13"}));
    // One print from the first redemption and one from each of these two windows.
    EXPECT_EQ(impresos.size(), 3);
}

TEST_F(VendorPointsTest, ARefusedSaveKeepsTheWindowWithTheRowAndItsId) {
    auto w = redimir();
    ASSERT_TRUE(w && w->construida());
    w->CRedeptos->field("PTVR_VEND") = 77;   // no such vendor: its ledger credit is refused
    w->CRedeptos->field("PTVR_PUNTOS") = 5;
    // No print window is scripted here, as a refused save must not get as far as printing.
    tecla(w->EPremio, Qt::Key_F2);
    procese();
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(guion.texts().isEmpty());
    EXPECT_TRUE(impresos.isEmpty());
    // The redemption and its ledger credit stand or fall together: with the credit refused, no row
    // is left behind.
    EXPECT_EQ(uno("select count(*) from puntos_vend_redencion"), "0");
    // The row keeps the id it had taken, so a second F2 saves this same redemption and the points
    // need not be typed again.
    EXPECT_GT(w->CRedeptos->field("PTVR_ID").asInt(), 0);
    EXPECT_EQ(w->CRedeptos->field("PTVR_PUNTOS").asInt(), 5);
    // Mended, the same row saves.
    w->CRedeptos->field("PTVR_VEND") = 12;
    guion.modal([](kit::Window* p) { p->done(kit::Chosen); });
    tecla(w->EPremio, Qt::Key_F2);
    procese();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select ptvr_vend || ' ' || ptvr_puntos from puntos_vend_redencion"), "12 5.00");
}

TEST_F(VendorPointsTest, AHalfSavedRedemptionIsRecoveredOrDeleted) {
    // Id 0 stands for a save that was cut short; the window looks for such a row when it opens.
    redencion(0, "000002", 12, 30);
    guion.answer(kit::dialogs::Answer::Retry);
    auto w = redimir();
    ASSERT_FALSE(w.isNull());
    // Retry brings the stored row back for editing, with its 30 points, in place of a new one.
    EXPECT_TRUE(w->CRedeptos->isEditing());
    EXPECT_EQ(w->CRedeptos->field("PTVR_PUNTOS").asInt(), 30);
    // Closing without saving leaves the row at id 0, which the second half of the test needs in
    // order to be asked again.
    w->closeWindow();
    procese();

    // Abort deletes the half-saved row, and the window closes instead of starting a new
    // redemption.
    guion.answer(kit::dialogs::Answer::Abort);
    auto v = redimir();
    procese();
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(uno("select count(*) from puntos_vend_redencion"), "0");
}

TEST_F(VendorPointsTest, SearchFindsQuotedNamesAnnulsAndLetsAnAdministratorDelete) {
    redencion(71, "000001", 13, 10);
    redencion(72, "000002", 12, 40);
    auto w = abra<Tfbuscredencionv>(s);
    ASSERT_TRUE(w && w->construida()) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(w->windowTitle(), "Búsqueda de redenciones vendedor");
    // The later redemption is listed first.
    EXPECT_EQ(columna(w->resultado, "PTVR_ID"), (QStringList{"72", "71"}));
    auto* opcion = w->findChild<QRadioButton*>("RBVendedor");
    ASSERT_NE(opcion, nullptr);
    EXPECT_EQ(opcion->text(), "&Vendedor");
    opcion->setChecked(true);
    // A dataset field can be written while its row is being edited; the search row may already be
    // in that state, hence the test before edit().
    if (!w->criterios->isEditing()) w->criterios->edit();
    w->criterios->field("TEXTO") = "Zoe O'Neil";
    w->busque();
    EXPECT_EQ(columna(w->resultado, "PTVR_ID"), QStringList{"71"});
    EXPECT_EQ(columna(w->resultado, "PTVR_ANULADO"), QStringList{"N"});

    // The text is emptied so that the next search lists vendor 12's redemption again.
    if (!w->criterios->isEditing()) w->criterios->edit();
    w->criterios->field("TEXTO").clear();
    w->busque();
    ASSERT_TRUE(w->resultado->locate("PTVR_ID", 72));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(uno("select ptvr_anulado from puntos_vend_redencion where ptvr_id = 72"), "S");
    // Annulling gives the points back: the redemption stays in its table, but its credit leaves
    // the ledger.
    EXPECT_EQ(uno("select count(*) from puntos_vendedor where ptvt_tipodoc = 81 and ptvt_iddoc = 72"), "0");
    solo_derechos({});
    ASSERT_TRUE(w->resultado->locate("PTVR_ID", 72));
    tecla(w->DBGridEh1, Qt::Key_F3);   // not an administrator: nothing asked
    EXPECT_EQ(uno("select count(*) from puntos_vend_redencion where ptvr_id = 72"), "1");
    // F3 goes by the state of the row: the first press annulled it, and on an annulled one it
    // deletes, for an administrator.
    s.principal->administrador = true;
    ASSERT_TRUE(w->resultado->locate("PTVR_ID", 72));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(uno("select count(*) from puntos_vend_redencion where ptvr_id = 72"), "0");
    // Exactly two questions, so the press made without rights asked nothing.
    EXPECT_EQ(guion.texts(), QStringList({"Esta seguro de anular la Redención 000002?",
                                          "Esta seguro de eliminar completamente la Redención 000002?"}));
}

TEST_F(VendorPointsTest, ConsultationLeavesTheIdSetAndReprints) {
    fdmter->redencion_elegida = "999";
    auto x = abra<Tfconsrediptosv>(s);
    procese();
    // An id that matches no redemption gives the message and closes the window by itself.
    EXPECT_TRUE(x.isNull());
    EXPECT_EQ(guion.last(), "No se encontró el documento de redención.");

    redencion(81, "000007", 13, 10);
    fdmter->redencion_elegida = "81";
    auto w = abra<Tfconsrediptosv>(s);
    ASSERT_TRUE(w && w->construida()) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(w->windowTitle(), "Consulta de Redención de puntos vendedor");
    // Unlike the vendor, which is emptied on opening, this id is kept; the reprint needs it.
    EXPECT_EQ(fdmter->redencion_elegida, "81");
    EXPECT_EQ(w->findChild<QComboBox*>("CBVendedor")->currentText(), "Zoe O'Neil");
    for (QPushButton* b : w->findChildren<QPushButton*>()) EXPECT_NE(b->text(), "F11:Contabilidad");
    guion.modal([](kit::Window* p) { p->done(kit::Chosen); });
    tecla(w->findChild<QComboBox*>("CBVendedor"), Qt::Key_F2);
    procese();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(impresos, QStringList{"81"});
    // F2 here prints again and must leave the stored redemption as it was.
    EXPECT_EQ(uno("select ptvr_vend from puntos_vend_redencion where ptvr_id = 81"), "13");
}

TEST_F(VendorPointsTest, FactorsDropKeylessRowsAndStayOpenWhenRefused) {
    db.exec("insert into comisiones_puntos (copu_cod, copu_factor, copu_factorcl) values ('01', 1.5, 2)");
    auto w = abra<Tffactorptosv>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Factores puntos vendedor");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(312, 265)));
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Factor puntos vend");
    w->DBNavigator1->click(kit::NavInsert);
    w->TPtosvend->field("COPU_FACTOR") = 3;
    w->TPtosvend->tryPost();   // no code: dropped
    w->DBNavigator1->click(kit::NavInsert);
    w->TPtosvend->field("COPU_COD") = "01";   // a duplicate: refused
    w->TPtosvend->field("COPU_FACTOR") = 4;
    w->DBNavigator1->click(kit::NavInsert);
    w->TPtosvend->field("COPU_COD") = "02";
    w->TPtosvend->field("COPU_FACTORCL") = 5;
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_FALSE(guion.texts().isEmpty());
    // The save is all or nothing: 02 was valid, but it is held back together with the duplicate
    // 01.
    EXPECT_EQ(lista("select copu_cod from comisiones_puntos"), QStringList{"01"});
    // The stored 01, the refused 01 and 02; the row without a code was already dropped when
    // posted.
    EXPECT_EQ(w->TPtosvend->rowCount(), 3);   // the rows still pending

    // The duplicate mended: everything written and the window closes.
    ASSERT_TRUE(w->TPtosvend->locate("COPU_FACTOR", 4));
    // Locating the row may or may not leave it in edit, and the code can be changed just while it
    // is.
    if (!w->TPtosvend->isEditing()) w->TPtosvend->edit();
    w->TPtosvend->field("COPU_COD") = "03";
    tecla(w->DBGridEh1, Qt::Key_F2);
    procese();
    EXPECT_TRUE(w.isNull());
    // The factors left blank are null, and coalesce turns them into 0 so that the joined text is
    // not null as a whole.
    EXPECT_EQ(lista("select copu_cod || ' ' || coalesce(copu_factor, 0) || ' ' || coalesce(copu_factorcl, 0) "
                    "from comisiones_puntos order by copu_cod"),
              QStringList({"01 1.5000 2.0000", "02 0.0000 5.0000", "03 4.0000 0.0000"}));
}

TEST_F(VendorPointsTest, ReportComposesItsRangesExportsTwelveColumnsAndCloses) {
    movimiento(12, QDate(2024, 5, 3), 80);
    auto w = abra<Tfrngptosvend>(s);
    ASSERT_TRUE(w && w->construida()) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(w->windowTitle(), "Puntos vendedor");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(379, 248)));
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Puntosvend");
    EXPECT_GE(w->VenIni->findText("12 Vera Vendedora"), 1);
    w->EFecIni->setText("2024/05/01");
    w->EFecFin->setText("2024/05/31");
    // The dates were set as text; commit() passes them to the fields before the query is composed.
    w->campos->commit();
    // Composing the query also fills the empty vendor boxes: 0 and 99999 stand for the full range,
    // in the boxes as in the parameters.
    const VentanaInforme::Consulta c = w->consulta();
    EXPECT_EQ(w->VenIni->currentText(), "0");
    EXPECT_EQ(w->VenFin->currentText(), "99999");
    EXPECT_EQ(c.parametros.at(0).second.toString(), "0");
    EXPECT_EQ(c.parametros.at(1).second.toString(), "99999");
    EXPECT_EQ(w->compone_titulo(), "Vendedores:0...99999 Fechas:2024/05/01...2024/05/31");

    // The file name is scripted before F4, since the export asks for it while the key is being
    // handled.
    guion.file(dir.filePath("p.csv"), kit::exportFilter(kit::ExportFormat::Csv));
    tecla(w->VenIni, Qt::Key_F4);
    procese();
    EXPECT_TRUE(w.isNull());
    QFile f(dir.filePath("p.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lineas = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    // The header and the single movement of May 2024; a row that fell outside the range would
    // change this count.
    ASSERT_EQ(lineas.size(), 2) << lineas.join(" / ").toStdString();
    for (const QString& col : Tfrngptosvend::kColumnasExportacion) EXPECT_TRUE(lineas[0].contains(col)) << col.toStdString();
    EXPECT_TRUE(lineas[1].contains("INICIAL")) << lineas[1].toStdString();
    EXPECT_TRUE(lineas[1].contains("Vera Vendedora"));

    // A range without rows: the message, and the window closes.
    auto v = abra<Tfrngptosvend>(s);
    // Vendor 13 exists but has no movements in this test, so the range is valid and its result is
    // empty.
    v->VenIni->setEditText("13");
    v->VenFin->setEditText("13");
    tecla(v->VenIni, Qt::Key_F2);
    procese();
    EXPECT_EQ(guion.last(), "No hay datos que cumplan con los rangos indicados.");
    EXPECT_TRUE(v.isNull());
}

} // namespace
