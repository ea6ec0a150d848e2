// The purchase invoice's source documents through the window: one document fetched by its
// number, several consolidated through the supplier's documents picker (marks in marking
// order, summed or not), the checks that refuse a fetch, and what a save keeps of its run.

#include "save_fixture.h"

#include "purchasing/docxproveedor.h"
#include "purchasing/faltadoc.h"
#include "support/fbserver.h"

#include <QComboBox>
#include <QCoreApplication>

namespace factcomptest {
namespace {

// One order line for orden(). Every value is text, so quantities and costs reach the database as
// written in the test. `factor` is how many base units one `unidad` holds: 3 CAJA with factor 12
// are 36 units.
struct LineaOrden {
    const char* articulo;
    const char* cantidad;
    const char* unidad;
    const char* factor;
    const char* costo;
    const char* dto;
};

// Fixture for fetching orders (type 23) and deliveries (type 22) into the invoice window. On top
// of the base set-up it adds the box unit and the '0001' series, then gives the tests builders for
// documents, a scripted picker and a text view of the invoice's lines.
struct FuentesTest : GuardadoTest {
    void SetUp() override {
        GuardadoTest::SetUp();
        // A box of 12 for article 1001, active for purchases; the summing test orders in it and
        // expects the result in single units.
        db.exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_activa, unar_compra, "
                "unar_venta, unar_ptovta) values ('1001', 'CAJA', 12, 12, 'S', 'S', 'S', 'N')");
        // Both types use series '0001', which is why a reference reads "0001" plus the number, as
        // in "0001000017". The statement works whether or not the series is already there.
        for (int tipo : {22, 23})
            db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (?, '0001', 'S', 'N') "
                    "matching (tido_cod, pref_pre)",
                    {tipo});
    }
    // A saved, approved order of the credit supplier in warehouse 01, dated `dias` ago.
    void orden(int id, const char* numero, std::initializer_list<LineaOrden> lineas, int dias = 1) {
        // Approved and not annulled. The observation text 'De la orden' is checked later as the
        // header the invoice takes over, so the two must stay equal.
        db.exec("insert into ordenes_compra (ordc_id, terc_nit, tido_cod, pref_pre, bode_cod, ordc_numero, ordc_fecha, "
                "ordc_validez, ordc_aprobado, ordc_anulado, ordc_obs, ordc_diaspago) values (?, '900123456', 23, '0001', "
                "'01', ?, ?, 30, 'S', 'N', 'De la orden', 45)",
                {id, QString::fromLatin1(numero), QDate::currentDate().addDays(-dias)});
        // Items are stored from 1, unlike the rows of a consolidation run, which the first test
        // finds numbered from 0.
        int item = 0;
        for (const LineaOrden& l : lineas)
            db.exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
                    "ocde_factor, ocde_prunit, ocde_dtoporc, ocde_codbar) values (?, ?, ?, '01', ?, ?, ?, ?, ?, ?)",
                    {id, ++item, QString::fromLatin1(l.articulo), QString::fromLatin1(l.cantidad),
                     QString::fromLatin1(l.unidad), QString::fromLatin1(l.factor), QString::fromLatin1(l.costo),
                     QString::fromLatin1(l.dto), QString::fromLatin1(l.articulo)});
    }
    // A delivery with a single line of 1001 at 10. `facturado` is what has already been invoiced
    // of it: "3" of "3" leaves nothing to fetch, "0" leaves the whole quantity pending.
    void remision(int id, const char* numero, const char* cantidad, const char* facturado) {
        db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
                "repr_aprobado, repr_anulado) values (?, '900123456', 22, '0001', '01', ?, current_date - 1, 'S', 'N')",
                {id, QString::fromLatin1(numero)});
        db.exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_unidad, "
                "rpvd_factor, rpvd_prunit, rpvd_codbar, rpvd_facturado) values (?, 1, '1001', '01', ?, 'UNIDAD', 1, 10, "
                "'1001', ?)",
                {id, QString::fromLatin1(cantidad), QString::fromLatin1(facturado)});
    }
    // Opens an invoice for the supplier that owns the orders and deliveries built above. The
    // result is null when the window did not open, so each caller asserts it before use.
    QPointer<Tffactcomp> con_proveedor() {
        auto w = abra_factura();
        if (w) h(w, "TERC_NIT") = "900123456";
        return w;
    }
    // The picker answers by marking these rows (by number) in this order and consolidating.
    void marque(std::initializer_list<const char*> numeros) {
        // The numbers are copied because the lambda runs later, when the picker opens, and by then
        // the initializer list of the call is gone.
        std::vector<QString> lista;
        for (const char* n : numeros) lista.push_back(QString::fromLatin1(n));
        // Queues the answer and returns at once, so it has to be called before the step that opens
        // the picker. An ASSERT that fails inside leaves the lambda, not the test.
        guion.modal([lista](kit::Window* v) {
            auto* p = qobject_cast<Tfdocxproveedor*>(v);
            ASSERT_TRUE(p);
            for (const QString& n : lista) {
                // Marking works on a row's record number, so the row is located first. The marks
                // therefore follow the caller's list and not the order in which the picker shows
                // the documents.
                ASSERT_TRUE(p->CDocumentos->locate("NUMERO", n)) << n.toStdString();
                p->DBGridEh1->markRow(p->CDocumentos->recNo());
            }
            p->consolide();
        });
    }
    // Renders each invoice line as "article quantity unit cost discount", for example "1001 2.00
    // UNIDAD 10.00 0.00". The walk leaves the dataset past its last row, so a test that then edits
    // a row must position it again.
    QStringList lineas(Tffactcomp* w) {
        QStringList out;
        for (w->CDetalle->first(); !w->CDetalle->eof(); w->CDetalle->next())
            out << l(w, "ARTI_COD").asString() + u' ' + dinero(l(w, "FCDE_CANT")) + u' ' + l(w, "FCDE_UNIDAD").asString() +
                       u' ' + dinero(l(w, "FCDE_PRUNIT")) + u' ' + dinero(l(w, "FCDE_DTOPORC"));
        return out;
    }
};

// Order 17 is the older one and is listed second but marked first; finding it first in the run, in
// the reference and in the lines shows that the marking order wins over the listing.
TEST_F(FuentesTest, TwoOrdersConsolidatedInMarkingOrder) {
    orden(17, "000017", {{"1001", "2", "UNIDAD", "1", "10", "0"}}, 3);
    orden(18, "000018", {{"1002", "5", "UNIDAD", "1", "4", "0"}}, 1);   // listed first (newer)
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    marque({"000017", "000018"});
    guion.yes();   // every warehouse
    // The document type is handed to the window through the shared data module and must be set
    // before consolidating: 23 asks for orders, 22 for deliveries.
    fdm->tipo_documento = "23";
    w->consolide_factura();
    // FACO_CONSOLIDA is the id of the run whose rows are in consolide_faltantes; zero means that
    // the invoice has no run.
    const int corrida = int(h(w, "FACO_CONSOLIDA").asInt());
    ASSERT_NE(corrida, 0);
    // Joins the run's rows as "order id:item". The inner select sorts them first, so the text
    // shows the sequence in which they were stored.
    EXPECT_EQ(uno("select list(cefa_idori || ':' || cefa_item, ' ') from (select * from consolide_faltantes "
                  "where cefa_id = ? order by cefa_item)", {corrida}),
              "17:0 18:1");
    // A consolidation writes each reference followed by a comma, the last one included, whereas a
    // single fetch leaves the bare number.
    EXPECT_EQ(texto(w, "FACO_ORDEN"), "0001000017,0001000018,");
    EXPECT_EQ(lineas(w), (QStringList{"1001 2.00 UNIDAD 10.00 0.00", "1002 5.00 UNIDAD 4.00 0.00"}));
    // Leaving "Orden:" fetches nothing after a consolidation of orders.
    w->salga_referencia(23);
    EXPECT_EQ(w->CDetalle->rowCount(), 2);
    // The full list of dialogs: the picker and one warehouse question. Had leaving the field
    // started another fetch, its question would appear here as well.
    EXPECT_EQ(guion.texts(), (QStringList{"Fdocxproveedor", "Puede traer solamente los items de la Bodega 01 o todos los items de la orden. "
                                         "Traer todos los items?"}));
}

// Each reference takes 11 characters with its comma, so five need 55. Thirty hold two whole ones
// (22) and the first 8 characters of the third, "00010000".
TEST_F(FuentesTest, FiveReferencesAreCutToThirty) {
    for (int i = 0; i < 5; ++i)
        orden(30 + i, QStringLiteral("00003%1").arg(i).toLatin1().constData(), {{"1001", "1", "UNIDAD", "1", "1", "0"}}, 5 - i);
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    marque({"000030", "000031", "000032", "000033", "000034"});
    guion.yes();
    fdm->tipo_documento = "23";
    w->consolide_factura();
    EXPECT_EQ(texto(w, "FACO_ORDEN"), "0001000030,0001000031,00010000");
}

// With summing on, both lines of 1001 become one in base units: 3 boxes of 12 plus 6 units are 42.
// The cost is net of discount: 3 x 10 less 10 % is 27, plus 6 x 1 is 33, and 33 / 42 gives 0.79.
// The discount column is then 0, since it is already inside the cost.
TEST_F(FuentesTest, SummedLinesCarryTheirDiscountsInTheCost) {
    ajuste("COMPRAS", "DOCUMENTOS", "SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS", "SI");
    orden(17, "000017", {{"1001", "3", "CAJA", "12", "10", "10"}, {"1001", "6", "UNIDAD", "1", "1", "0"}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    marque({"000017"});
    fdm->tipo_documento = "23";
    w->consolide_factura();
    EXPECT_EQ(lineas(w), QStringList{"1001 42.00 UNIDAD 0.79 0.00"});
    // A summed quantity stands for several order lines at once, and the grid does not let it be
    // typed over.
    EXPECT_TRUE(w->DBGridEh1->columnByField("FCDE_CANT")->readOnly());
    EXPECT_EQ(guion.texts(), QStringList{"Fdocxproveedor"});   // no warehouse question when summing
}

TEST_F(FuentesTest, SummingStopsAtALotArticle) {
    ajuste("COMPRAS", "DOCUMENTOS", "SUMAR CANTIDADES PENDIENTES AL CONSOLIDAR DOCUMENTOS", "SI");
    // 'L' makes 1002 an article whose stock is kept by lots, the kind that cannot be summed.
    db.exec("update articulo set arti_exist = 'L' where arti_cod = '1002'");
    // The lot article sits in the middle on purpose: the line before it is kept, and 9001 after it
    // must be missing too, which tells stopping apart from skipping one line.
    orden(17, "000017",
          {{"1001", "2", "UNIDAD", "1", "10", "0"}, {"1002", "1", "UNIDAD", "1", "5", "0"}, {"9001", "1", "UNIDAD", "1", "5", "0"}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    marque({"000017"});
    fdm->tipo_documento = "23";
    w->consolide_factura();
    EXPECT_EQ(guion.texts(), (QStringList{"Fdocxproveedor", "Al manejar existencias por lo lotes, no prodra sumar las cantidades pendientes al "
                                         "consolidar.\nAsegurece de que el valor de la prodiedad este en NO."}));
    EXPECT_EQ(lineas(w), QStringList{"1001 2.00 UNIDAD 10.00 0.00"});
}

TEST_F(FuentesTest, SingleFetchRefusalsAndEmptyDocuments) {
    orden(17, "000017", {{"1001", "2", "UNIDAD", "1", "10", "0"}});
    // The order's only line has quantity 2, so 2 invoiced leaves nothing pending.
    db.exec("update ordenes_compra_detalle set ocde_facturado = 2 where ordc_id = 17");
    orden(19, "000019", {{"1001", "1", "UNIDAD", "1", "10", "0"}});
    remision(40, "000040", "3", "3");
    // One row per fetch: the two settings, the reference typed, and the messages and line count
    // expected. The warehouse question is left out of `mensajes`.
    struct Caso {
        const char* nombre;
        const char* ajuste;   // "ORDEN DE COMPRA OBLIGATORIA"
        const char* control;  // "PERMITIR LLAMAR DOCUMENTOS PREVIAMENTE USADOS ..."
        int tipo;
        const char* texto;
        QStringList mensajes;
        int lineas;
    };
    // Makes order 19 count as used: a run row with it as origin (type 23) and destination type 24,
    // which is not the invoice's own 21. The order still has its full quantity pending, so a
    // refusal can come from the control setting alone.
    db.exec("insert into consolide_faltantes (cefa_id, cefa_item, cefa_tipodes, cefa_tipoori, cefa_idori) "
            "values (-5, 0, 24, 23, 19)");
    const Caso casos[] = {
        {"order wholly invoiced", "NO", "SI", 23, "0001000017", {}, 0},
        {"unknown order, required", "SI", "SI", 23, "0001000099", {"Orden no encontrada."}, 0},
        {"unknown order, not required", "NO", "SI", 23, "0001000099", {}, 0},
        {"used order, control on", "NO", "NO", 23, "0001000019", {"la Orden de compra ya fue usada en otro documento."}, 0},
        {"used order, control off", "NO", "SI", 23, "0001000019", {}, 1},
        {"delivery wholly invoiced", "NO", "SI", 22, "0001000040", {"Documento totalmente facturado."}, 0},
    };
    for (const Caso& c : casos) {
        // Both settings are written for every case, before its window opens, so no case inherits
        // the values of the one before.
        ajuste("COMPRAS", "FACTURAS", "ORDEN DE COMPRA OBLIGATORIA", QString::fromLatin1(c.ajuste));
        ajuste("COMPRAS", "DOCUMENTOS", "PERMITIR LLAMAR DOCUMENTOS PREVIAMENTE USADOS EN OTRO TIPO DE DOCUMENTO",
               QString::fromLatin1(c.control));
        // A script for each case, so texts() holds the dialogs of that fetch and none from earlier
        // cases.
        kit::dialogs::Script g;
        if (c.tipo == 23) g.yes();   // every warehouse, when asked
        auto w = con_proveedor();
        ASSERT_TRUE(w);
        h(w, c.tipo == 23 ? "FACO_ORDEN" : "FACO_REMISION") = QString::fromLatin1(c.texto);
        w->salga_referencia(c.tipo);
        QStringList mensajes = g.texts();
        // The question shows up in those cases that get as far as bringing an order's lines.
        // Removing it lets the table list just the refusals.
        mensajes.removeAll("Puede traer solamente los items de la Bodega 01 o todos los items de la orden. "
                           "Traer todos los items?");
        EXPECT_EQ(mensajes, c.mensajes) << c.nombre;
        EXPECT_EQ(w->CDetalle->rowCount(), c.lineas) << c.nombre;
        // Each case closes its window, so the next one starts from a new invoice with no lines or
        // run.
        w->done(kit::Cancelled);
    }
}

// A first fetch takes the order's observations, id and lines with their discount. A second fetch
// and then a change of supplier must each delete the rows of the run they replace, or they would
// stay in consolide_faltantes with no invoice using them.
TEST_F(FuentesTest, FetchedOrderHeaderAndASecondFetchReplacesTheFirst) {
    orden(17, "000017", {{"1001", "2", "UNIDAD", "1", "10", "5"}});
    orden(18, "000018", {{"1002", "4", "UNIDAD", "1", "3", "0"}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    guion.yes();
    h(w, "FACO_ORDEN") = "0001000017";
    w->salga_referencia(23);
    EXPECT_EQ(texto(w, "FACO_OBS"), "De la orden");
    EXPECT_EQ(w->id_orden, "17");
    EXPECT_EQ(lineas(w), QStringList{"1001 2.00 UNIDAD 10.00 5.00"});
    // Read now, because the second fetch puts another run's id in this field and the old rows
    // could no longer be looked up.
    const int primera = int(h(w, "FACO_CONSOLIDA").asInt());
    // The second order: asked, replaces the lines; the first run's rows go and "Orden:" is
    // left empty by its clean-up.
    guion.yes().yes();
    h(w, "FACO_ORDEN") = "0001000018";
    w->salga_referencia(23);
    EXPECT_EQ(lineas(w), QStringList{"1002 4.00 UNIDAD 3.00 0.00"});
    EXPECT_EQ(uno("select count(*) from consolide_faltantes where cefa_id = ?", {primera}), "0");
    EXPECT_EQ(texto(w, "FACO_ORDEN"), "");
    // Index 0 is the warehouse question of the first fetch; index 1 is the first dialog of the
    // second, so the user is asked about losing the lines before anything else.
    EXPECT_EQ(guion.texts().at(1), "Perderá los items actuales y se reemplazarán por los items de la orden. Continuar?");
    // A new supplier drops the run and the references.
    const int segunda = int(h(w, "FACO_CONSOLIDA").asInt());
    guion.yes();
    h(w, "TERC_NIT") = "79456123";
    EXPECT_EQ(uno("select count(*) from consolide_faltantes where cefa_id = ?", {segunda}), "0");
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
}

// Saving is the counterpart of the replaced fetch: the run's rows stay, and the order line's
// invoiced quantity goes from nothing to the 2 ordered.
TEST_F(FuentesTest, SavedInvoiceKeepsItsRunAndTakesTheOrderedQuantity) {
    orden(17, "000017", {{"1001", "2", "UNIDAD", "1", "10", "0"}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    guion.yes();
    h(w, "FACO_ORDEN") = "0001000017";
    w->salga_referencia(23);
    const int corrida = int(h(w, "FACO_CONSOLIDA").asInt());
    tecla(w->DBGridEh1, Qt::Key_F2);
    // Id 0 is the blank invoice that the window shows again after a successful save; after a
    // refused one the typed invoice would still be there.
    EXPECT_EQ(h(w, "FACO_ID").asInt(), 0);
    EXPECT_EQ(uno("select count(*) from consolide_faltantes where cefa_id = ?", {corrida}), "1");
    EXPECT_EQ(db.scalar("select ocde_facturado from ordenes_compra_detalle where ordc_id = 17").toDecimal().toString(2),
              "2.00");
    // Closing the window cleans up the run in progress at most; the run of the saved invoice must
    // outlive it.
    w->done(kit::Cancelled);
    EXPECT_EQ(uno("select count(*) from consolide_faltantes where cefa_id = ?", {corrida}), "1");
}

// Two users on one order through a server: A fetches it and goes on typing, B fetches it
// and saves, then A saves. A's save is refused naming the order, A keeps its invoice as
// typed, and the order stays invoiced once.
TEST_F(FuentesTest, AnOrderInvoicedByAnotherUserRefusesTheSecondSave) {
    testsupport::FirebirdServer servidor;
    // start() returns the reason it could not run, or an empty text on success. Without a server
    // the test is skipped, not failed.
    const QString por_que = servidor.start({{QStringLiteral("ADMIN"), QStringLiteral("clave")}});
    if (!por_que.isEmpty()) GTEST_SKIP() << "no Firebird server for this test: " << por_que.toStdString();
    orden(17, "000017", {{"1001", "2", "UNIDAD", "1", "10", "0"}, {"1002", "3", "UNIDAD", "1", "4", "0"}});
    // Numbered by the database, as a series shared by several users is.
    db.exec("update prefijos set pref_auto = 'S' where tido_cod = 21 and pref_pre = '0000'");
    // The order and the series were written through the previous connection; from here on both
    // windows work through the server.
    db.reconnect({servidor.location(s.layout.companyPath()), QStringLiteral("ADMIN"), QStringLiteral("clave"), {}});
    // A plain window takes the place of the print window, so the print that follows a save can be
    // closed by the script. It is retired further down so that later tests do not find it.
    ventanas::registre("Tfimprfacturac", [] { return static_cast<QWidget*>(new kit::Window); }, ventanas::Modo::Modal);
    auto traiga = [&](Tffactcomp* w) {
        guion.yes();   // every item of the order
        h(w, "FACO_ORDEN") = "0001000017";
        w->salga_referencia(23);
    };
    auto a = con_proveedor();
    ASSERT_TRUE(a);
    traiga(a);
    // B fetches before anyone has saved, so both windows hold the same full pending quantities.
    // The conflict can then be noticed only at the second save.
    auto b = con_proveedor();
    ASSERT_TRUE(b);
    traiga(b);
    const QStringList tecleadas = lineas(a);
    ASSERT_EQ(tecleadas.size(), 2);
    ASSERT_EQ(lineas(b), tecleadas);
    guion.modal([](kit::Window* v) { v->done(kit::Cancelled); });   // B's print
    tecla(b->DBGridEh1, Qt::Key_F2);
    // Leaves out the row with id 0 and the DEMO series, so the count is of invoices really saved.
    // The same query after A's attempt must still give 1.
    ASSERT_EQ(uno("select count(*) from facturas_compra where faco_id <> 0 and pref_pre <> 'DEMO'"), "1") << guion.texts().join('|').toStdString();
    // Counts the dialogs shown so far, so that the check after A's save sees just its own: the
    // refusal, and no print window.
    const qsizetype antes = guion.shown().size();
    tecla(a->DBGridEh1, Qt::Key_F2);
    ventanas::retire("Tfimprfacturac");
    EXPECT_EQ(guion.texts().mid(antes), QStringList{"La orden 0001000017 ya fue facturada por otro usuario."});
    EXPECT_EQ(lineas(a), tecleadas);
    EXPECT_EQ(texto(a, "FACO_ORDEN"), "0001000017");
    EXPECT_EQ(uno("select count(*) from facturas_compra where faco_id <> 0 and pref_pre <> 'DEMO'"), "1");
    // Counts the lines whose invoiced quantity differs from the ordered one. Invoicing twice would
    // leave 4 against 2 and 6 against 3, and both would show here.
    EXPECT_EQ(uno("select count(*) from ordenes_compra_detalle where ordc_id = 17 and ocde_facturado <> ocde_cant"), "0");
    // The windows closed while the server still answers; the session leaves it.
    for (Tffactcomp* w : {a.data(), b.data()}) w->done(kit::Cancelled);
    // Runs the pending deferred deletions now; otherwise the windows could be destroyed after the
    // database is detached, while still holding their datasets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    db.detach();
}

TEST_F(FuentesTest, PendingLinesWindowFiltersByWarehouse) {
    orden(17, "000017", {{"1001", "2", "UNIDAD", "1", "10", "0"}});
    // A second line in some warehouse other than 01. max() yields a single row however many
    // warehouses there are, so exactly one line is added.
    db.exec("insert into ordenes_compra_detalle (ordc_id, ocde_item, arti_cod, bode_cod, ocde_cant, ocde_unidad, "
            "ocde_factor, ocde_prunit, ocde_dtoporc) select 17, 2, '1002', max(bode_cod), 1, 'UNIDAD', 1, 1, 0 from bodega "
            "where bode_cod <> '01'");
    // The window takes its arguments from the shared data module: source type, destination type
    // and the order's id, not its number. The constructor reads them and clears the type and the
    // id, so a later window does not pick up stale ones.
    fdm->tipo_documento = "23";
    fdm->tipo_destino = "21";
    fdm->id_documento = "17";
    auto* v = new Tffaltadoc;
    EXPECT_TRUE(fdm->tipo_documento.isEmpty() && fdm->id_documento.isEmpty());
    EXPECT_EQ(v->EDocumento->text(), "0001000017");
    EXPECT_EQ(v->CFaltantes->recordCount(), 2);
    // Selecting by the stored code, not by position, keeps this independent of how many warehouses
    // the list has. One of the two pending lines remains.
    v->DBHasta->setCurrentIndex(v->DBHasta->findData("01"));
    EXPECT_EQ(v->CFaltantes->recordCount(), 1);
    EXPECT_EQ(v->CFaltantes->field("ARTI").asString(), "1001");
    delete v;
}

// The picker's two exits without marks: choosing the current row fetches that document as if its
// number had been typed, and consolidating nothing empties the invoice.
TEST_F(FuentesTest, PickerHandsBackOneDocumentOrAnEmptyConsolidation) {
    orden(17, "000017", {{"1001", "2", "UNIDAD", "1", "10", "0"}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    // Enter on a row: that order is fetched by its number.
    guion.modal([](kit::Window* v) {
        auto* p = qobject_cast<Tfdocxproveedor*>(v);
        ASSERT_TRUE(p->CDocumentos->locate("NUMERO", QStringLiteral("000017")));
        p->seleccione();
    });
    // Queued after the picker's answer because the warehouse question comes once the picker has
    // closed.
    guion.yes();
    fdm->tipo_documento = "23";
    w->consolide_factura();
    EXPECT_EQ(texto(w, "FACO_ORDEN"), "0001000017");
    EXPECT_EQ(lineas(w), QStringList{"1001 2.00 UNIDAD 10.00 0.00"});
    // A single choice must not leave documents listed as chosen, or the next consolidation would
    // start with them.
    EXPECT_TRUE(fdm->documentos_elegidos.isEmpty());
    // F4 without marks: no run, the lines go after the question.
    guion.modal([](kit::Window* v) { qobject_cast<Tfdocxproveedor*>(v)->consolide(); });
    guion.yes();
    w->consolide_factura();
    EXPECT_EQ(h(w, "FACO_CONSOLIDA").asInt(), 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 0);
    EXPECT_EQ(guion.texts().last(), "Perderá los items previamente digitados, Continuar?");
}

// Goods that came in with a delivery are already in stock, so the invoice made from it must not
// move stock again, either here or in the company that mirrors warehouse 01.
TEST_F(FuentesTest, LinesFromADeliveryAddNoneAndMakeNoStockCopy) {
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    s.layout.addCompany("005");
    // With the setting on and a mirror company on the warehouse, copying is fully enabled; finding
    // no copy at the end is then due to the lines' origin.
    db.exec("update bodega set bode_replica = '005' where bode_cod = '01'");
    remision(40, "000040", "3", "0");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    h(w, "FACO_REMISION") = "0001000040";
    w->salga_referencia(22);
    EXPECT_EQ(lineas(w), QStringList{"1001 3.00 UNIDAD 10.00 0.00"});
    EXPECT_TRUE(w->lineas_de_remisiones);
    // Adding a line is refused by ds::Abort after a warning, and the row count stays at 1. That
    // warning is the only dialog, so fetching this delivery asked nothing.
    EXPECT_THROW(w->CDetalle->append(), ds::Abort);
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    EXPECT_EQ(guion.texts(), QStringList{"Los items que agregue no afectarán el inventario, debería registrar una nueva "
                                         "remisión por los items adicionales."});
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(h(w, "FACO_ID").asInt(), 0);
    // Looks in the mirror company itself for stock entries that refer to an invoice (type 21).
    EXPECT_EQ(s.layout.attachCompany("005")->scalar("select count(*) from entradas where entr_tiporef = 21").toInt(), 0);
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");
}

// A delivery of 1001 at 10.00 (item 1) and at 12.00 (item 2); the invoice keeps only the
// 12.00 line: item 2 is invoiced, and the next invoice is brought the 10.00 line.
TEST_F(FuentesTest, AnInvoiceTakesTheDeliveryLineItKept) {
    remision(40, "000040", "10", "0");
    db.exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_unidad, "
            "rpvd_factor, rpvd_prunit, rpvd_codbar) values (40, 2, '1001', '01', 10, 'UNIDAD', 1, 12, '1001')");
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    h(w, "FACO_REMISION") = "0001000040";
    w->salga_referencia(22);
    ASSERT_EQ(lineas(w), (QStringList{"1001 10.00 UNIDAD 10.00 0.00", "1001 10.00 UNIDAD 12.00 0.00"}));
    // lineas() left the dataset past the end; back on the first row, remove() drops the 10.00 line
    // and keeps the 12.00 one.
    w->CDetalle->first();
    w->CDetalle->remove();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(h(w, "FACO_ID").asInt(), 0) << guion.texts().join('|').toStdString();
    // The casts drop the decimals and turn the blob that list() returns into plain text. "0 10"
    // shows that the quantity went to item 2, although both items have the same article and
    // quantity.
    EXPECT_EQ(uno("select cast(list(cast(rpvd_facturado as integer), ' ') as varchar(100)) from (select rpvd_facturado from "
                  "remision_proveedor_det where repr_id = 40 order by rpvd_item)"),
              "0 10");
    w->done(kit::Cancelled);

    auto siguiente = con_proveedor();
    ASSERT_TRUE(siguiente);
    h(siguiente, "FACO_REMISION") = "0001000040";
    siguiente->salga_referencia(22);
    EXPECT_EQ(lineas(siguiente), QStringList{"1001 10.00 UNIDAD 10.00 0.00"});
    siguiente->done(kit::Cancelled);
}

// One window saves two invoices in a row. Both orders have the same articles, so lines or
// references left over from the first would disturb the second.
TEST_F(FuentesTest, InvoicesFromOrdersSavedOneAfterAnother) {
    orden(17, "000017", {{"1001", "2", "UNIDAD", "1", "10", "0"}, {"1002", "1", "UNIDAD", "1", "3", "0"}});
    orden(18, "000018", {{"1001", "4", "UNIDAD", "1", "10", "0"}, {"1002", "5", "UNIDAD", "1", "3", "0"}});
    auto w = con_proveedor();
    ASSERT_TRUE(w);
    for (const char* orden_ : {"0001000017", "0001000018"}) {
        // The save left a blank invoice, so the supplier has to be entered again before each
        // order.
        h(w, "TERC_NIT") = "900123456";
        guion.yes();
        h(w, "FACO_ORDEN") = QString::fromLatin1(orden_);
        w->salga_referencia(23);
        ASSERT_EQ(w->CDetalle->rowCount(), 2) << orden_;
        tecla(w->DBGridEh1, Qt::Key_F2);
        EXPECT_EQ(h(w, "FACO_ID").asInt(), 0) << orden_ << " " << barra().toStdString();
    }
    // Two orders of two lines each give 4 detail rows; a line lost or saved twice changes the
    // count.
    EXPECT_EQ(uno("select count(*) from facturas_compras_detalle d join facturas_compra f on f.faco_id = d.faco_id "
                  "where f.faco_id <> 0 and f.faco_orden in ('0001000017', '0001000018')"),
              "4");
}

// Two approved deliveries of the users' size, each 2 % off and 10,000,000.00 added, posted,
// then consolidated into one invoice through the picker (F4) and saved (F2): the invoice
// carries their discounts and additional values together and owes their totals; in both
// books goods received is left at nothing, the discount, the additional value and the VAT
// are those of the deliveries, once.
TEST_F(FuentesTest, DeliveriesConsolidatedCarryTheirFootersIntoTheInvoiceAndItsPosting) {
    ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2016");
    db.exec("update or insert into prefijos (tido_cod, pref_pre, pref_activo, pref_auto) values (22, '0000', 'S', 'N') "
            "matching (tido_cod, pref_pre)");
    // The figures of one delivery, as text. `iva_lineas` is the VAT of the lines before the
    // footer, `iva` the VAT after discount and additional value: 475,000,000 against 467,400,000
    // in the first.
    struct Entrega {
        int id;
        const char *numero, *articulo, *cantidad, *costo, *bruto, *iva_lineas, *dto, *iva, *total;
    };
    // 1,000 at 2,500,000.00 less 50,000,000.00 plus 10,000,000.00, VAT 19 % of
    // 2,460,000,000.00; 250 at 8,300,000.00 less 41,500,000.00 plus 10,000,000.00, VAT 19 %
    // of 2,043,500,000.00 (the lines' VAT spread over the discount and the additional value).
    const Entrega entregas[] = {
        {51, "000051", "1001", "1000", "2500000", "2500000000", "475000000", "50000000", "467400000", "2927400000"},
        {52, "000052", "1002", "250", "8300000", "2075000000", "394250000", "41500000", "388265000", "2431765000"},
    };
    const QString interfaz = uno("select min(inco_id) from interfaz_compras where tido_cod = 22 and pref_pre = '0000'");
    for (const Entrega& e : entregas) {
        db.exec("insert into remision_proveedor (repr_id, terc_nit, tido_cod, pref_pre, bode_cod, repr_numero, repr_fecha, "
                "repr_aprobado, repr_anulado, repr_imptos, repr_dtoporc, repr_dtomonto, repr_adicional, repr_ivamonto, "
                "repr_total) values (?, '900123456', 22, '0000', '01', ?, current_date - 1, 'S', 'N', 'N', 2, ?, 10000000, "
                "?, ?)",
                {e.id, QString::fromLatin1(e.numero), QString::fromLatin1(e.dto), QString::fromLatin1(e.iva),
                 QString::fromLatin1(e.total)});
        // The line's total is gross plus its own VAT, 2,975,000,000 for the first delivery; the
        // discount and the additional value live in the header alone.
        db.exec("insert into remision_proveedor_det (repr_id, rpvd_item, arti_cod, bode_cod, rpvd_cant, rpvd_unidad, "
                "rpvd_factor, rpvd_prunit, rpvd_codbar, rpvd_ivaporc, rpvd_ivamonto, rpvd_total) values (?, 1, ?, '01', ?, "
                "'UNIDAD', 1, ?, ?, 19, ?, ?)",
                {e.id, QString::fromLatin1(e.articulo), QString::fromLatin1(e.cantidad), QString::fromLatin1(e.costo),
                 QString::fromLatin1(e.articulo), QString::fromLatin1(e.iva_lineas),
                 Decimal::parse(QString::fromLatin1(e.bruto)).value() + Decimal::parse(QString::fromLatin1(e.iva_lineas)).value()});
        // The deliveries are posted before they are invoiced, so the goods received account has a
        // balance for the invoice to clear. A result of 0 means no posting errors, and the error
        // table is checked as well.
        ASSERT_EQ(uno("execute procedure poste_documento(22, ?, ?)", {e.id, interfaz}), "0");   // its errors
        ASSERT_EQ(uno("select count(*) from errores where erro_iddoc = ? and erro_tipodoc in (22, 1022)", {e.id}), "0");
    }

    auto w = con_proveedor();
    ASSERT_TRUE(w);
    marque({"000051", "000052"});
    guion.yes();   // every warehouse
    fdm->tipo_documento = "22";
    w->consolide_factura();
    EXPECT_EQ(texto(w, "FACO_REMISION"), "0000000051,0000000052,");
    // Both deliveries have 2 %, so the percentage stays while the amounts add up: 50,000,000 +
    // 41,500,000 of discount and 467,400,000 + 388,265,000 of VAT.
    EXPECT_EQ(dinero(h(w, "FACO_DTOPORC")), "2.00");
    EXPECT_EQ(dinero(h(w, "FACO_DTOMONTO")), "91500000.00");
    EXPECT_EQ(dinero(h(w, "FACO_ADICIONAL")), "20000000.00");
    EXPECT_EQ(dinero(h(w, "FACO_IVAMONTO")), "855665000.00");
    EXPECT_EQ(dinero(h(w, "FACO_TOTAL")), "5359165000.00");   // 2,927,400,000.00 + 2,431,765,000.00
    // Read before saving, since the save blanks the window and the invoice must then be found by
    // its number.
    const QString numero = texto(w, "FACO_NUMERO");
    tecla(w->DBGridEh1, Qt::Key_F2);
    const QString factura = uno("select faco_id from facturas_compra where pref_pre = '0000' and faco_numero = ?", {numero});
    ASSERT_GT(factura.toInt(), 0) << barra().toStdString();
    // The taxes withheld lower what is owed to the supplier, so the payable check below needs
    // their sum as stored.
    const QString retenido = uno("select faco_rtftemonto + faco_rtivamonto + faco_rticamonto + faco_rtcreem "
                                 "from facturas_compra where faco_id = ?",
                                 {factura});

    // Balances of the three vouchers on one account of one book.
    auto saldo = [&](const char* tabla, const char* cuenta) {
        return db.scalar(QStringLiteral("select coalesce(sum(d.code_debito - d.code_credito), 0) from %1 d "
                                        "join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                                        "where d.cuen_cod = ? and ((e.enco_tiporef = 22 and e.enco_idref in (51, 52)) "
                                        "or (e.enco_tiporef = 21 and e.enco_idref = ?))")
                             .arg(QLatin1String(tabla)),
                         {QString::fromLatin1(cuenta), factura.toInt()})
            .toDecimal()
            .toString(2);
    };
    // The same five accounts in each book: eight digits in the first, six in the second.
    struct Libro {
        const char *tabla, *recibido, *descuento, *adicional, *iva, *cxp;
    };
    for (const Libro& l : {Libro{"comprobante_detalle", "23359501", "42104001", "51355001", "24080501", "22050501"},
                           Libro{"comprobante_detalle_niif", "233595", "421040", "513550", "240805", "220505"}}) {
        SCOPED_TRACE(l.tabla);
        // What the two deliveries credited here the invoice must debit in full; a remainder would
        // mean that goods were received and never matched.
        EXPECT_EQ(saldo(l.tabla, l.recibido), "0.00");
        EXPECT_EQ(saldo(l.tabla, l.descuento), "-91500000.00");
        EXPECT_EQ(saldo(l.tabla, l.adicional), "20000000.00");
        EXPECT_EQ(saldo(l.tabla, l.iva), "855665000.00");
        // The payable is a credit, hence withheld minus total: with nothing withheld it would be
        // -5,359,165,000.00. The total does not fit in 32 bits, so it is written as int64_t.
        EXPECT_EQ(saldo(l.tabla, l.cxp), (Decimal::parse(retenido).value() - Decimal(int64_t(5359165000))).toString(2));
    }
}

} // namespace
} // namespace factcomptest
