// The purchase invoice window: what it offers and reads at opening, the recovery of an
// invoice left with id 0, the activation hand-offs and keys, and the header's rules.

#include "factcomp_fixture.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/pos/devices_sim.h"
#include "purchasing/consultas_cmpx.h"
#include "purchasing/fdmcmp.h"
#include "sales/fdmfact.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTest>

namespace factcomptest {
namespace {

// Reads one field from every row in row order, by row index, so the dataset's current row is not
// moved. The lists compared against it must match in order and length: an extra row fails as
// surely as a missing one.
QStringList columna(ds::ClientDataset* d, const char* campo) {
    QStringList out;
    for (int i = 0; i < d->rowCount(); ++i) out << d->value(i, d->field(QString::fromLatin1(campo)).index()).toString();
    return out;
}

// ---------------------------------------------------------------- opening

TEST_F(FactcompTest, ListsFollowTheUsersBranchAndRights) {
    // Three series, two of which differ from the wanted one in a single respect: 0003 is active in
    // branch 3, 0002 belongs to branch 2, and 0009 is of branch 3 but inactive. The list must keep
    // 0003 and drop the other two.
    s.dm->Velmora.exec("insert into prefijos (tido_cod, pref_pre, pref_activo, sucu_id) values (21, '0003', 'S', 3)");
    s.dm->Velmora.exec("insert into prefijos (tido_cod, pref_pre, pref_activo, sucu_id) values (21, '0002', 'S', 2)");
    s.dm->Velmora.exec("insert into prefijos (tido_cod, pref_pre, pref_activo, sucu_id) values (21, '0009', 'N', 3)");
    // Warehouse 03 belongs to the user's branch, 05 to branch 0, which is listed along with it,
    // and 06 is of the branch but inactive, so it stays out.
    s.dm->Velmora.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('03', 'Tercera', 3, 'S')");
    s.dm->Velmora.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('05', 'Común', 0, 'S')");
    s.dm->Velmora.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('06', 'Cerrada', 3, 'N')");
    // Set before the window opens, because the lists are checked as the opening left them.
    s.dm->sucursal = 3;
    auto w = abra_factura();
    ASSERT_TRUE(w);
    EXPECT_EQ(columna(w->CPrefijo, "PREF_PRE"), (QStringList{"0000", "0003"}));
    EXPECT_EQ(columna(w->CBodega, "BODE_COD"), (QStringList{"03", "05"}));
    EXPECT_TRUE(w->DBLookupPrefijo->isEnabled());
    // With several entries to choose from, the new invoice starts on the first of each list.
    EXPECT_EQ(texto(w, "PREF_PRE"), "0000");
    EXPECT_EQ(texto(w, "BODE_COD"), "03");
    w->done(kit::Cancelled);

    // Filtered by user: only the series and warehouses given to the user.
    ajuste("COMPRAS", "DOCUMENTOS", "FILTRAR PREFIJOS POR USUARIO", "SI");
    ajuste("INVENTARIO", "EXISTENCIAS", "FILTRAR BODEGAS POR USUARIO", "SI");
    s.dm->Velmora.exec("insert into prefijos_usuario (tido_cod, pref_pre, user_cod) values (21, '0003', ?)", {s.dm->usuario});
    // The series 0003 also gets its row here, ahead of the second opening, which must end without
    // a message.
    s.dm->Velmora.exec("insert into interfaz_compras (inco_id, tido_cod, pref_pre, inco_nombre) "
                       "select gen_id(gen_interfaz_compras, 1), 21, '0003', 'B3' from rdb$database");
    s.dm->Velmora.exec("insert into bodegas_usuario (bode_cod, user_cod) values ('05', ?)", {s.dm->usuario});
    w = abra_factura();
    ASSERT_TRUE(w);
    // Series 0000 and warehouse 03 were offered a moment ago under the same branch. The filter
    // drops them because the user has no row for them.
    EXPECT_EQ(columna(w->CPrefijo, "PREF_PRE"), QStringList{"0003"});
    EXPECT_EQ(columna(w->CBodega, "BODE_COD"), QStringList{"05"});
    EXPECT_FALSE(w->DBLookupPrefijo->isEnabled());   // a single series
    EXPECT_EQ(texto(w, "PREF_PRE"), "0003");
    // Covers both openings: the list of texts is not emptied between them.
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

// With no series left for document type 21, the opening itself writes 0000 as an active one and
// numbers from 000001. The last check reads the table, so a series that existed just in the
// window's list would fail.
TEST_F(FactcompTest, MissingSeriesIsRegistered) {
    s.dm->Velmora.exec("delete from prefijos where tido_cod = 21");
    auto w = abra_factura();
    ASSERT_TRUE(w);
    EXPECT_EQ(columna(w->CPrefijo, "PREF_PRE"), QStringList{"0000"});
    EXPECT_FALSE(w->DBLookupPrefijo->isEnabled());
    EXPECT_EQ(texto(w, "FACO_NUMERO"), "000001");
    EXPECT_EQ(s.dm->Velmora.scalar("select pref_activo from prefijos where tido_cod = 21 and pref_pre = '0000'").toString(), "S");
}

// The values a new invoice carries before anyone types. The four dates start equal, which is why
// the days box shows 0, and the id stays 0 while the invoice is new.
TEST_F(FactcompTest, NewInvoiceDefaults) {
    auto w = abra_factura();
    ASSERT_TRUE(w);
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(h(w, "FACO_ID").asInt(), 0);
    EXPECT_EQ(h(w, "TIDO_COD").asInt(), 21);
    for (const char* c : {"FACO_FECHA", "FACO_FECFAC", "FACO_VENCE", "FACO_DTOFFECHA"}) EXPECT_EQ(h(w, c).asDate(), hoy) << c;
    for (const char* c : {"FACO_ANULADO", "FACO_TRANSMIT", "FACO_SIMPLIFICADO", "NUMOK", "FACO_DEC1818"})
        EXPECT_EQ(texto(w, c), "N") << c;
    EXPECT_EQ(texto(w, "FACO_CKFOM"), "S");
    EXPECT_EQ(texto(w, "FACO_ACTCOSPROV"), "S");   // the setting asks ("PREGUNTAR")
    EXPECT_TRUE(w->CBActcosprov->isEnabled());
    EXPECT_EQ(texto(w, "FACO_USUARIO"), s.dm->usuario);
    EXPECT_EQ(texto(w, "FACO_TRM"), "1");
    EXPECT_EQ(w->EDias->text(), "0");
    EXPECT_EQ(texto(w, "FACO_NUMERO"), "000001");
    EXPECT_TRUE(w->DBNumero->isReadOnly() == false);
    EXPECT_TRUE(w->CFactura->state() == ds::State::Insert);
}

// Two settings that must hold a number, one left empty and one holding a word. In both cases no
// window comes back and one message is shown.
TEST_F(FactcompTest, NonNumericSettingStopsTheOpening) {
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "");
    auto w = abra_factura();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1);
    // The first setting is made valid again, so the second refusal can come from the withholding
    // percentage alone. The message count runs on from 1 to 2.
    ajuste("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES", "0");
    ajuste("COMPRAS", "FACTURAS", "PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO", "quince");
    w = abra_factura();
    EXPECT_TRUE(w.isNull());
    ASSERT_EQ(guion.shown().size(), 2);
    EXPECT_TRUE(guion.last().contains("quince")) << guion.last().toStdString();
}

// The same question is met with three answers: Abort deletes header and lines and starts a new
// invoice, Retry takes the stored one up in edit, and Cancel shows it in browse.
TEST_F(FactcompTest, InvoiceLeftWithIdZeroIsDeletedOrRecovered) {
    // Stores a header with id 0 and two lines of 2 x 10 = 20. It is called again after the Abort
    // case, since that answer deletes the rows.
    auto deje_factura = [this] {
        factura(0, "0000", "000077");
        for (int item : {1, 2})
            s.dm->Velmora.exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, "
                               "fcde_prunit, fcde_total, fcde_codbar, fcde_unidad) values (0, ?, '1001', '01', 2, 10, 20, "
                               "'1001', 'UNIDAD')",
                               {item});
    };
    deje_factura();
    // The answer is queued before the window is opened, because the question comes up during the
    // opening.
    guion.answer(kit::dialogs::Answer::Abort);
    auto w = abra_factura();
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), Tffactcomp::kRecuperar);
    EXPECT_EQ(s.dm->Velmora.scalar("select count(*) from facturas_compra where faco_id = 0").toInt(), 0);
    EXPECT_EQ(s.dm->Velmora.scalar("select count(*) from facturas_compras_detalle where faco_id = 0").toInt(), 0);
    EXPECT_TRUE(w->CFactura->state() == ds::State::Insert);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    w->done(kit::Cancelled);

    deje_factura();
    guion.answer(kit::dialogs::Answer::Retry);
    w = abra_factura();
    ASSERT_TRUE(w);
    // Edit and not Insert, since the header already exists in the table and keeps its number
    // 000077.
    EXPECT_TRUE(w->CFactura->state() == ds::State::Edit);
    EXPECT_EQ(texto(w, "FACO_NUMERO"), "000077");
    ASSERT_EQ(w->CDetalle->rowCount(), 2);
    // The footer adds the recovered lines: 20 + 20 = 40.00.
    EXPECT_EQ(w->DBGridEh1->footerText(12), "40.00");
    EXPECT_EQ(w->ENombre->text(), QString::fromUtf8("Aceros del Meta S.A.S."));
    // Its next line goes on after the highest item.
    w->CDetalle->append();
    EXPECT_EQ(l(w, "FCDE_ITEM").asInt(), 3);
    // The third line is dropped again, as the last opening below counts two lines.
    w->CDetalle->cancel();
    // Closing with Cancelled leaves the id 0 invoice stored. The next opening finds it without
    // another call to deje_factura.
    w->done(kit::Cancelled);

    // Closing the box otherwise leaves the invoice shown, not in edit.
    guion.answer(kit::dialogs::Answer::Cancel);
    w = abra_factura();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->CFactura->state() == ds::State::Browse);
    EXPECT_EQ(w->CDetalle->rowCount(), 2);
}

// ---------------------------------------------------------------- hand-offs and keys

TEST_F(FactcompTest, PickedOrScannedArticleAddsALineOnlyFromTheGrid) {
    auto w = abra_factura();
    ASSERT_TRUE(w);
    // The supplier comes first: a line is refused while the header lacks it, and the price
    // expected below is that supplier's cost.
    h(w, "TERC_NIT") = "900123456";
    w->DBGridEh1->setFocus();
    s.dm->articulo_elegido = "1001";
    // The hand-off has two steps: a code is left in articulo_elegido, and the window's activation
    // takes it and empties the field.
    w->runActivation();
    ASSERT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(l(w, "ARTI_COD").asString(), "1001");
    EXPECT_EQ(l(w, "FCDE_UNIDAD").asString(), "UNIDAD");
    EXPECT_EQ(dinero(l(w, "FCDE_PRUNIT")), "230.00");   // the supplier's cost
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    // The line being edited takes the next code.
    s.dm->articulo_elegido = "1002";
    w->runActivation();
    // The line added before has not been posted, so the second code replaces its article and the
    // count stays at 1.
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(l(w, "ARTI_COD").asString(), "1002");
    l(w, "FCDE_CANT") = 1;
    // Posting ends the edit. Otherwise the scan further down would meet a line still open, and
    // such a line takes the new code instead of a second one being added.
    w->CDetalle->post();

    // Left from a header field: nothing is added and the code waits.
    w->DBNumprov->setFocus();
    s.dm->articulo_elegido = "1001";
    w->runActivation();
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(s.dm->articulo_elegido, "1001");
    // Cleared by hand, because the code is still waiting and the grid gets the focus again below.
    s.dm->articulo_elegido.clear();

    // A scan through the main window: a new line while the grid has the focus.
    QPointer<pos::SimulatedScanner> scanner;
    // The maker gives the new scanner to its parent and keeps a guarded pointer to it, which turns
    // null if the parent deletes the scanner.
    pos::setScannerMaker([&scanner](const QString&, QObject* parent) {
        auto* sc = new pos::SimulatedScanner(parent);
        scanner = sc;
        return sc;
    });
    // The profile is stored before configure_dispositivos runs, which is the call that brings the
    // maker into play. The check on scanner below proves it was used.
    ajuste("FACTURACION", "POS", "NOMBRE DEL PERFIL DEL DRIVER OPOS PARA EL SCANNER DE CODIGO DE BARRAS SERIAL O USB", "sim:s");
    s.principal->configure_dispositivos();
    // The maker holds a reference to a local variable, so it is taken out before that variable
    // goes away.
    pos::setScannerMaker({});
    ASSERT_TRUE(scanner);
    w->DBGridEh1->setFocus();
    ASSERT_TRUE(scanner->simulateScan("7701234000035"));
    // Runs the event loop until the second row appears or the wait times out, so the scan may
    // arrive after simulateScan has returned.
    QTRY_COMPARE(w->CDetalle->rowCount(), 2);
    // The barcode resolves to article 1002, while the line also keeps the code exactly as scanned.
    EXPECT_EQ(l(w, "ARTI_COD").asString(), "1002");
    EXPECT_EQ(l(w, "FCDE_CODBAR").asString(), "7701234000035");
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
}

TEST_F(FactcompTest, KeysOfTheLineNeedTheirArticleAndFollowTheModifierRule) {
    // Stands in for the price window: abiertas counts the openings and visto holds the text found
    // in codigo_detalle at that moment, which shows the article was handed over.
    Ventana precios("Tfpreciosart", &s.dm->codigo_detalle);
    auto w = abra_factura();
    ASSERT_TRUE(w);
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(guion.last(), "Debe indicar antes el artículo.");
    tecla(w->DBGridEh1, Qt::Key_F12);
    EXPECT_EQ(guion.last(), Tffactcomp::kSinArticuloConsulta);
    // The refusal has the same text on every try, so last() cannot tell whether a key acted. The
    // number of messages can.
    const qsizetype antes = guion.shown().size();
    tecla(w->DBGridEh1, Qt::Key_F8, Qt::ControlModifier);   // F8 acts only without modifiers
    EXPECT_EQ(guion.shown().size(), antes);
    tecla(w->DBGridEh1, Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);   // Shift held: it acts
    EXPECT_EQ(guion.shown().size(), antes + 1);
    EXPECT_EQ(guion.last(), "Debe indicar antes el artículo.");

    h(w, "TERC_NIT") = "900123456";
    // With an article on the line, the same key that was refused above now opens the window.
    FactcompTest::escriba_linea(w, "1001", "1");
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(precios.abiertas, 1);
    EXPECT_EQ(precios.visto, "1001");
    // F12 hands the article to the last purchases of the article, which takes it.
    tecla(w->DBGridEh1, Qt::Key_F12);
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    const QList<Tfcmpxarti*> compras = s.principal->findChildren<Tfcmpxarti*>();
    ASSERT_EQ(compras.size(), 1);
    EXPECT_EQ(compras.first()->articulo, "1001");
}

TEST_F(FactcompTest, PanelShowsWithF5AndHidesWithF2OrEsc) {
    auto w = abra_factura();
    ASSERT_TRUE(w);
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_TRUE(w->panel_visible());
    // Sent to a control inside the panel. Esc must close the panel and stop there, which is why
    // the window itself is checked to be still alive.
    tecla(w->DBBodegaLinea, Qt::Key_Escape);
    EXPECT_FALSE(w->panel_visible());
    ASSERT_FALSE(w.isNull());
    tecla(w->DBGridEh1, Qt::Key_F5);
    tecla(w->DBBodegaLinea, Qt::Key_F2);
    EXPECT_FALSE(w->panel_visible());
    EXPECT_TRUE(w->DBGridEh1->hasFocus());
    EXPECT_TRUE(guion.texts().isEmpty());
}

// ---------------------------------------------------------------- header

TEST_F(FactcompTest, NumberIsPaddedAndATakenOneAsksToConsult) {
    // The stored 000050 serves twice: the new invoice proposes the next number, 000051, and typing
    // 50 collides with it.
    factura(5, "0000", "000050");
    Ventana consulta("Tfconsfactcomp", &fdmfact->id_factura);
    auto w = abra_factura();
    ASSERT_TRUE(w);
    EXPECT_EQ(texto(w, "FACO_NUMERO"), "000051");

    w->DBNumero->setFocus();
    w->DBNumero->setText("45");
    // Return commits the text: 45 is padded to six digits in the field and in the box alike.
    tecla(w->DBNumero, Qt::Key_Return);
    EXPECT_EQ(texto(w, "FACO_NUMERO"), "000045");
    EXPECT_EQ(w->DBNumero->text(), "000045");

    guion.no();
    // Padded before it is looked up, so 50 finds the stored 000050. Answering no leaves the number
    // at 000000 and opens nothing.
    h(w, "FACO_NUMERO") = "50";
    EXPECT_EQ(guion.last(), "Documento 000050 previamente registrado. Consultar?");
    EXPECT_EQ(texto(w, "FACO_NUMERO"), "000000");
    EXPECT_EQ(consulta.abiertas, 0);

    guion.yes();
    h(w, "FACO_NUMERO") = "000050";
    EXPECT_EQ(consulta.abiertas, 1);
    EXPECT_EQ(consulta.visto, "5");
    // After the consultation the taken number is not kept: the invoice goes back to the next free
    // one.
    EXPECT_EQ(texto(w, "FACO_NUMERO"), "000051");
}

TEST_F(FactcompTest, DatesDaysAndDueDate) {
    auto w = abra_factura();
    ASSERT_TRUE(w);
    const QDate hoy = QDate::currentDate();
    // The invoice date five days on: the due date becomes it (5 days from the old document
    // date), then the document date moves and the due date with it.
    h(w, "FACO_FECHA") = hoy.addDays(5);
    EXPECT_EQ(w->EDias->text(), "5");
    EXPECT_EQ(h(w, "FACO_FECFAC").asDate(), hoy.addDays(5));
    // Worked through: all dates start today. The due date becomes today + 5, which is 5 days from
    // the old document date. The document date then moves to today + 5, and 5 days more give today
    // + 10.
    EXPECT_EQ(h(w, "FACO_VENCE").asDate(), hoy.addDays(10));
    EXPECT_EQ(h(w, "FACO_DTOFFECHA").asDate(), hoy.addDays(5));

    // A due date before the invoice date: told once, the invoice date, no days; also with
    // the document date earlier than the invoice date.
    h(w, "FACO_FECFAC") = hoy.addDays(2);
    h(w, "FACO_VENCE") = hoy;
    EXPECT_EQ(guion.texts(), QStringList{Tffactcomp::kVencimiento});
    // The document date is today + 2 and the invoice date today + 5. A due date of today is raised
    // to the invoice date, and the days read 0 although 3 lie between it and the document date.
    EXPECT_EQ(h(w, "FACO_VENCE").asDate(), hoy.addDays(5));
    EXPECT_EQ(w->EDias->text(), "0");

    // Days typed: counted from the document date.
    w->EDias->setFocus();
    w->EDias->setText("20");
    tecla(w->EDias, Qt::Key_Return);
    // 20 days from the document date, today + 2, give today + 22. Counting from the invoice date
    // would give today + 25.
    EXPECT_EQ(h(w, "FACO_VENCE").asDate(), hoy.addDays(22));
}

// Each supplier is entered on the same open invoice, so its terms must replace those left by the
// one before. An unknown NIT is told and emptied.
TEST_F(FactcompTest, SupplierRules) {
    auto w = abra_factura();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "111";
    EXPECT_EQ(guion.last(), Tffactcomp::kSinProveedor);
    EXPECT_TRUE(h(w, "TERC_NIT").isNull());

    // A 30-day credit supplier on a new invoice.
    h(w, "TERC_NIT") = "900123456";
    EXPECT_EQ(w->ENombre->text(), QString::fromUtf8("Aceros del Meta S.A.S."));
    EXPECT_EQ(w->EDias->text(), "30");
    EXPECT_EQ(h(w, "FACO_VENCE").asDate(), h(w, "FACO_FECFAC").asDate().addDays(30));
    EXPECT_EQ(dinero(h(w, "FACO_RTFTEPORC")), "2.50");
    EXPECT_EQ(dinero(h(w, "FACO_RTIVAPOR")), "15.00");
    EXPECT_EQ(texto(w, "FACO_CKFOM"), "N");

    // A simplified-regime supplier: taxes not included, the regime's VAT withholding.
    h(w, "FACO_IMPTOS") = "S";
    // Both values are set against the rule beforehand, so the N and the 15.00 found afterwards
    // must come from the supplier.
    h(w, "FACO_RTIVAPOR") = 0;
    h(w, "TERC_NIT") = "79456123";
    EXPECT_EQ(texto(w, "FACO_SIMPLIFICADO"), "S");
    EXPECT_EQ(texto(w, "FACO_IMPTOS"), "N");
    EXPECT_EQ(dinero(h(w, "FACO_RTIVAPOR")), "15.00");

    // "?" opens the supplier search with the rest of the text, and nothing else runs.
    Ventana busqueda("Tfbuscprove", &fdmter->busqueda_tercero);
    h(w, "TERC_NIT") = "?brisa";
    EXPECT_EQ(busqueda.abiertas, 1);
    EXPECT_EQ(busqueda.visto, "brisa");
    // The question mark is cut from what the search receives but stays in the field, since no
    // supplier has been chosen yet.
    EXPECT_EQ(texto(w, "TERC_NIT"), "?brisa");
    // The search's choice comes back at the next activation.
    fdmter->nit_elegido = "800456789";
    w->runActivation();
    EXPECT_EQ(texto(w, "TERC_NIT"), "800456789");
    EXPECT_EQ(w->EDias->text(), "45");
    EXPECT_EQ(dinero(h(w, "FACO_DTOPORC")), "2.00");
    EXPECT_TRUE(fdmter->nit_elegido.isEmpty());
    // Once the choice is taken, the pending NIT is emptied and the focus moves on to the name.
    EXPECT_EQ(QApplication::focusWidget(), w->ENombre);
}

TEST_F(FactcompTest, RepeatedSupplierNumberNamesTheStoredInvoice) {
    // Two live invoices share F-9. The warning must name id 12, the later id, though its number
    // 000099 is lower than 000120. The text joins series and number: 0002 and 000099 make
    // 0002000099.
    factura(11, "0001", "000120", "F-9");
    factura(12, "0002", "000099", "F-9");
    factura(13, "0003", "000500", "F-8", "S");   // annulled
    const QString aviso = QString::fromUtf8("La factura de compra No. 0002000099 ya tiene ese número de proveedor.");
    struct Caso {
        const char* accion;
        const char* numero;
        QString mensaje;
        QString queda;
    };
    // AVISAR tells and keeps the number, PROHIBIR tells and empties it, IGNORAR does neither. An
    // annulled invoice does not count as a repeat, and a quote or percent sign goes through as
    // plain text.
    const Caso casos[] = {{"AVISAR", "F-9", aviso, "F-9"},
                          {"PROHIBIR", "F-9", aviso, ""},
                          {"IGNORAR", "F-9", "", "F-9"},
                          {"PROHIBIR", "F-8", "", "F-8"},
                          {"PROHIBIR", "F'9%", "", "F'9%"}};
    auto w = abra_factura();
    ASSERT_TRUE(w);
    for (const Caso& c : casos) {
        // Changed while the window stays open, so the action has to be read when the number is
        // entered and not at the opening.
        ajuste("COMPRAS", "FACTURAS", "ACCION A TOMAR SI SE REPITE EL NUMERO DE FACTURA DEL PROVEEDOR", c.accion);
        const qsizetype antes = guion.shown().size();
        h(w, "FACO_NUMPROV") = QString::fromLatin1(c.numero);
        EXPECT_EQ(guion.texts().mid(antes), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje}) << c.accion;
        EXPECT_EQ(texto(w, "FACO_NUMPROV"), c.queda) << c.accion << c.numero;
    }
}

TEST_F(FactcompTest, HeaderChecksStopTheFirstLine) {
    struct Caso {
        const char* categoria;
        const char* propiedad;
        const char* nit;
        QString mensaje;
    };
    // Each case turns on one requirement and leaves that field empty. The last repeats the
    // purchase order rule with a supplier it does not apply to, so the line goes in.
    const Caso casos[] = {
        {"FACTURAS", "NUMERO DE FACTURA DEL PROVEEDOR OBLIGATORIO", "900123456",
         QString::fromUtf8("Debe indicar el número del documento del proveedor.")},
        {"FACTURAS", "NUMERO DE REMISION OBLIGATORIO", "900123456",
         QString::fromUtf8("Debe indicar el número de remisión del proveedor.")},
        {"FACTURAS", "ORDEN DE COMPRA OBLIGATORIA", "900123456",
         QString::fromUtf8("Debe indicar el número de la orden de compra.")},
        {"FACTURAS", "ORDEN DE COMPRA OBLIGATORIA", "79456123", ""},   // a cash supplier passes
    };
    for (const Caso& c : casos) {
        ajuste("COMPRAS", c.categoria, c.propiedad, "SI");
        auto w = abra_factura();
        ASSERT_TRUE(w);
        h(w, "TERC_NIT") = QString::fromLatin1(c.nit);
        const qsizetype antes = guion.shown().size();
        // acciones reports whether the append went through. Adding the first line is what sets off
        // the header's checks.
        const bool agregada = w->acciones([&] { w->CDetalle->append(); });
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(agregada) << c.propiedad;
            EXPECT_EQ(w->CDetalle->rowCount(), 1);
            // When the checks pass, the header is posted before the line goes in, so it is no
            // longer in insert.
            EXPECT_TRUE(w->CFactura->state() == ds::State::Browse);
        } else {
            EXPECT_FALSE(agregada) << c.propiedad;
            EXPECT_EQ(guion.texts().mid(antes), QStringList{c.mensaje});
            EXPECT_EQ(w->CDetalle->rowCount(), 0);
            EXPECT_TRUE(w->CFactura->state() == ds::State::Insert);   // kept in edit, unwritten
        }
        // Holds for the accepted case too: posting the header for its first line does not yet
        // write it to the table.
        EXPECT_EQ(s.dm->Velmora.scalar("select count(*) from facturas_compra where pref_pre <> 'DEMO'").toInt(), 0);
        w->done(kit::Cancelled);
        // Turned off again so that the next case meets its own requirement and no other.
        ajuste("COMPRAS", c.categoria, c.propiedad, "NO");
    }
    // Required header fields: the error sink names them.
    auto w = abra_factura();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->acciones([&] { w->CDetalle->append(); }));
    EXPECT_TRUE(guion.last().startsWith("Los campos ")) << guion.last().toStdString();
    EXPECT_TRUE(guion.last().contains("Proveedor")) << guion.last().toStdString();   // the NIT box's caption
}

TEST_F(FactcompTest, HeaderWarehouseMovesTheLines) {
    s.dm->Velmora.exec("insert into bodega (bode_cod, bode_nom, sucu_id, bode_activa) values ('05', 'Común', 0, 'S')");
    auto w = abra_factura();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1");
    linea(w, "1002", "2");
    guion.no();
    h(w, "BODE_COD") = "05";
    EXPECT_EQ(guion.last(), QString::fromUtf8("Hay artículos registrados en la bodega anterior, actualizar el detalle a la nueva bodega?"));
    // Answering no changes the header alone: the lines stay in warehouse 01.
    EXPECT_EQ(l(w, "BODE_COD").asString(), "01");
    guion.yes();
    // The header already stands at 05, so it goes back to 01 first, making the move to 05 a real
    // change. Both changes ask, and each needs its own queued answer.
    h(w, "BODE_COD") = "01";
    guion.yes();
    h(w, "BODE_COD") = "05";
    // Every row is read by index, not just the current one, since the change has to reach all the
    // lines.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(w->CDetalle->value(i, l(w, "BODE_COD").index()).toString(), "05");
    w->done(kit::Cancelled);

    // Without the per-line warehouse nothing is asked: the lines follow.
    ajuste("COMPRAS", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", "NO");
    w = abra_factura();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    linea(w, "1001", "1");
    // Counted after the line is written, so it is the warehouse change alone that must add no
    // message.
    const qsizetype antes = guion.shown().size();
    h(w, "BODE_COD") = "05";
    EXPECT_EQ(guion.shown().size(), antes);
    EXPECT_EQ(l(w, "BODE_COD").asString(), "05");
    EXPECT_FALSE(w->DBGridEh1->columnByField("BODE_COD")->visible());
}

TEST_F(FactcompTest, PendingCommitmentsOpenTheirSearch) {
    // Leaves commitment 1 pending, which is what makes the search open when its supplier is
    // entered.
    s.dm->Velmora.exec("update compromisos_prov set copr_cumplido = 'N' where copr_id = 1");
    Ventana compromisos("Tfbusccomproprv", &fdmter->nit_elegido);
    auto w = abra_factura();
    ASSERT_TRUE(w);
    h(w, "TERC_NIT") = "900123456";
    EXPECT_EQ(compromisos.abiertas, 1);
    EXPECT_EQ(compromisos.visto, "900123456");
    h(w, "TERC_NIT") = "800456789";
    // Still 1: the second supplier has nothing pending, so entering it opens no search.
    EXPECT_EQ(compromisos.abiertas, 1);
}

} // namespace
} // namespace factcomptest
