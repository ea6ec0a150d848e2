// The route sheet search and the articles of a sheet offscreen on the shell's test session:
// the rights, what each mode lists, opening and picking, the annulment with its reason and
// the administrator's deletion, the consolidation of selected sheets, the valued print, the
// articles of a sheet handed to their print and the district export.

#include "field_sales_support.h"
#include "support/testdb.h"
#include "../reports/report_fixture.h"

#include "field_sales/buscrutero.h"
#include "field_sales/rngruteros.h"
#include "masterdata/fdmter.h"
#include "platform/kit/window.h"
#include "purchasing/panel_razon.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace fstest;

namespace {

// The wording must match the window's message character for character, accents included, because
// the rights test compares the complete list of messages shown.
const char* const kRechazo = "Acceso no permitido. comuníquese con el administrador del sistema.";
// The fixture dates its sheets and invoices with this day. The report tests ask for 2024/05/01 to
// 2024/05/31, so moving it out of May 2024 would empty their results.
const QDate kDia(2024, 5, 10);

// What the stand-ins of the windows opened by the search received.
struct Abierta {
    // The id is whatever the hand-off field held at the moment the window was created, not what it
    // holds when the test looks.
    QString clase, id;
    // Copied at opening too, so a test can tell a valued print from a plain one even if the flag
    // changes afterwards.
    bool valorizado;
};
// The list is a function-local static that outlives each test, so SetUp has to clear it before the
// size checks can mean anything.
std::vector<Abierta>& abiertas() {
    static std::vector<Abierta> a;
    return a;
}

// Gives each test three sheets on route 5 and zone Z1: 12 with invoices 1 to 3, 15 with invoices 4
// and 5, and the confirmed 16 with invoice 6. Invoices 7 and 8 stay on no sheet. Expected lists
// and counts below are worked out from this layout, so a change here reaches nearly every test.
struct RouteSheetSearchTest : FieldSalesTest {
    void SetUp() override {
        FieldSalesTest::SetUp();
        testsupport::removeDemoCustomerDocuments(db);   // the demo's sheets and their audit: the test's own only
        abiertas().clear();
        // The settlement reads its sheet from id_rutero, while the two print windows read
        // id_rutero_impr. Recording the matching field proves that the search filled the right
        // one.
        registre("Tflegruteros", ventanas::Modo::Hija, [] { return fdmfact->id_rutero; });
        registre("Tfimprutero", ventanas::Modo::Modal, [] { return kit::take(fdmfact->id_rutero_impr); });
        registre("Tfimpruteroart", ventanas::Modo::Modal, [] { return kit::take(fdmfact->id_rutero_impr); });
        for (const char* c : {"Tfvehiculos", "Tfterceros", "Tfrutas"})
            registre(c, ventanas::Modo::Hija, [] { return QString(); });
        db.exec("insert into terceros (terc_nit, terc_nom, terc_clie) values ('RC1', 'Carla Cliente', 'S')");
        db.exec("insert into rutas_entrega (ruta_id, ruta_nom) values (5, 'Norte')");
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('A1', 'Galletas', 'CAJA', 0)");
        db.exec("insert into zonas (zona_id, zona_nom, sucu_id) values ('Z1', 'Centro', 0)");
        db.exec("insert into zonas (zona_id, zona_nom, sucu_id) values ('Z2', 'Oriente', 0)");
        // The number is the id padded to eight digits, so invoice 4 becomes 00000004 and, behind
        // its prefix 0000, reads 000000000004. The printed report is searched for exactly that
        // text.
        for (int i = 1; i <= 8; ++i)
            db.exec("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total) "
                    "values (?, '0000', ?, ?, 'RC1', '01', 100)",
                    {i, QString::number(i).rightJustified(8, u'0'), kDia});
        rutero(12, "000012", "Diego Díaz");
        for (int i = 1; i <= 3; ++i) linea(12, i, i);
        // The apostrophe is deliberate: the same name is later typed as search text, which would
        // break a statement built by pasting the text in.
        rutero(15, "000015", "O'Neil Ortiz");
        linea(15, 1, 4);
        linea(15, 2, 5);
        rutero(16, "000016", "Carlos Confirmado", "S");
        linea(16, 1, 6);
        fdmfact->legalizar_rutero = false;
    }
    // The registrations and the mode flags live outside the fixture object, so they are withdrawn
    // and reset here. Otherwise a test that ends in settlement or picking mode would change what
    // the next one sees.
    void TearDown() override {
        FieldSalesTest::TearDown();
        for (const char* c : {"Tflegruteros", "Tfimprutero", "Tfimpruteroart", "Tfvehiculos", "Tfterceros", "Tfrutas"})
            ventanas::retire(QString::fromLatin1(c));
        fdmfact->id_rutero.clear();
        fdmfact->id_rutero_impr.clear();
        fdmfact->rutero_valorizado = false;
        fdmfact->legalizar_rutero = false;
        fdm->modo_consulta = false;
    }
    // A stand-in recording the hand-off field `lee` gives back when it opens.
    static void registre(const char* clase, ventanas::Modo modo, QString (*lee)()) {
        // The factory runs long after this call returns, so it captures its own copy of the name.
        // The reader is a plain function pointer, which means the lambdas passed in cannot capture
        // anything.
        const QString nombre = QString::fromLatin1(clase);
        ventanas::registre(nombre, [nombre, lee] {
            abiertas().push_back({nombre, lee(), fdmfact->rutero_valorizado});
            auto* w = new kit::Window;
            w->setObjectName(nombre);
            return static_cast<QWidget*>(w);
        }, modo);
    }
    // The prefix is fixed at 0000, which is why the questions name sheet 000012 as 0000000012. The
    // driver is decoded as UTF-8 because the names carry accents, and the confirmation column is
    // spelled rute_confimado in the table.
    void rutero(int id, const char* numero, const char* conductor, const char* confirmado = "N") {
        db.exec("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha, rute_nomcond, rute_ruta, rute_zona, "
                "rute_confimado) values (?, '0000', ?, ?, ?, 5, 'Z1', ?)",
                {id, QString::fromLatin1(numero), kDia, QString::fromUtf8(conductor), QString::fromLatin1(confirmado)});
    }
    void linea(int rutero, int item, int factura) {
        db.exec("insert into rutero_detalle (rute_id, rutd_item, rutd_factid, rutd_valor) values (?, ?, ?, 10)",
                {rutero, item, factura});
    }
    // Replaces the value when the module, category and property already exist and inserts it
    // otherwise, then reloads the settings. Windows that should obey the new value are opened
    // after this call.
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        db.exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
                "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                {QString::fromLatin1(modulo), QString::fromLatin1(categoria), QString::fromUtf8(propiedad),
                 QString::fromLatin1(valor)});
        s.dm->cargue_configuracion();
    }
    QPointer<Tfbuscrutero> busqueda() { return abra<Tfbuscrutero>(s); }
    static QStringList numeros(Tfbuscrutero* w) { return columna(w->resultado, "RUTE_NUMERO"); }
    // Goes through the text box and the button as a user would, so the window's own search
    // handling is what gets tested.
    static void busque(Tfbuscrutero* w, const QString& texto) {
        w->barra.texto->setText(texto);
        w->barra.buscar->click();
    }
    // A fatal assertion returns only from the function it stands in. If the sheet is not listed
    // the failure is recorded, but the calling test goes on with the cursor elsewhere.
    static void vaya(Tfbuscrutero* w, const char* numero) {
        ASSERT_TRUE(w->resultado->locate("RUTE_NUMERO", QString::fromLatin1(numero)));
    }
    // Gives the audit trail of document type 37 in the order written, as sheet, operation and
    // reason. A is an annulment and D a deletion. A null reason shows as a dash, because joining a
    // null would make the whole line null.
    QStringList razones() {
        return lista("select audi_iddoc || '|' || audi_oper || '|' || coalesce(audi_razon, '-') from auditoria "
                     "where tido_cod = 37 and audi_oper in ('A', 'D') order by audi_id");
    }
};

TEST_F(RouteSheetSearchTest, ListsFollowTheModeTheSettingAndABoundSearchText) {
    auto w = busqueda();
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Búsqueda de ruteros");
    EXPECT_TRUE(w->barra.opciones[2]->isChecked());
    EXPECT_TRUE(w->barra.cualquiera->isChecked());
    // The pick button belongs to picking mode, which is off here; the picking test checks the
    // opposite.
    EXPECT_TRUE(w->BSelecciona->isHidden());
    EXPECT_EQ(numeros(w), (QStringList{"000015", "000012"}));   // unconfirmed, newest id first
    busque(w, "O'Neil");
    EXPECT_EQ(numeros(w), QStringList{"000015"});
    w->closeWindow();
    procese();

    ajuste("FACTURACION", "RUTERO", "MOSTRAR RUTEROS CONFIRMADOS EN BUSQUEDA DE RUTEROS", "SI");
    w = busqueda();
    EXPECT_EQ(numeros(w), (QStringList{"000016", "000015", "000012"}));
    // The word comes from the driver's name, Carlos Confirmado, so this is a text match and not a
    // filter on the confirmed state.
    busque(w, "Confirmado");
    EXPECT_EQ(numeros(w), QStringList{"000016"});
    w->closeWindow();
    procese();

    // Settlement: confirmed sheets only, and F4 opens the settlement on the sheet.
    fdmfact->legalizar_rutero = true;
    // The setting that shows confirmed sheets is still on, yet 12 and 15 disappear: settlement
    // mode decides the list by itself.
    w = busqueda();
    EXPECT_EQ(numeros(w), QStringList{"000016"});
    tecla(w->DBGridEh1, Qt::Key_F4);
    ASSERT_EQ(abiertas().size(), 1u);
    EXPECT_EQ(abiertas()[0].clase, "Tflegruteros");
    EXPECT_EQ(abiertas()[0].id, "16");
}

// Separates the two rights. With 142 alone the search refuses on opening; with 141 alone it opens,
// but F3 is refused and also closes the window.
TEST_F(RouteSheetSearchTest, WithoutItsRightsTheSearchRefusesAndCloses) {
    solo_derechos({{"FACTURACION", 142}});
    auto w = busqueda();
    // The close completes only when pending events are processed, so the guarded pointer is
    // checked for null after this call.
    procese();
    EXPECT_EQ(guion.texts(), QStringList{kRechazo});
    EXPECT_TRUE(w.isNull());

    solo_derechos({{"FACTURACION", 141}});
    w = busqueda();
    ASSERT_FALSE(w.isNull());
    tecla(w->DBGridEh1, Qt::Key_F3);
    procese();
    // The script keeps the earlier messages, so the second refusal is expected in addition to the
    // first.
    EXPECT_EQ(guion.texts(), (QStringList{kRechazo, kRechazo}));
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(uno("select count(*) from rutero where rute_anulado = 'S'"), "0");
}

TEST_F(RouteSheetSearchTest, AnnulmentWithReasonThenTheAdministratorsDeletion) {
    ajuste("GENERAL", "GENERAL", "ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS", "SI");
    // A receipt row hangs from sheet 12 so that the deletion must clear a third table besides the
    // sheet and its lines.
    db.exec("insert into rutero_recibo (rute_id, rutd_item, rtrc_iterc, rtrc_monto) values (12, 1, 1, 5)");
    auto w = busqueda();
    vaya(w, "000012");
    tecla(w->DBGridEh1, Qt::Key_F3);
    ASSERT_FALSE(w->PRazon->isHidden());
    // F5 confirms the reason panel. With the reason empty it only shows the message, the panel
    // stays open and the sheet is untouched.
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(guion.last(), PanelRazon::kRazon);
    EXPECT_FALSE(w->PRazon->isHidden());
    // While the panel is open Escape cancels just the panel; the search window must survive it.
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w->PRazon->isHidden());
    EXPECT_FALSE(w.isNull());
    EXPECT_EQ(uno("select rute_anulado from rutero where rute_id = 12"), "N");

    // The settings show annulled sheets only with confirmed ones, so this list keeps it.
    tecla(w->DBGridEh1, Qt::Key_F3);
    // The comma, the apostrophes and the accent must arrive in the audit row unchanged.
    w->PRazon->MRazon->setPlainText("falla, 'mecánica'");
    // The answer is scripted before the key press because the question appears, and has to be
    // answered, while the key is still being handled.
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(guion.last(), "Esta seguro de anular el rutero 0000000012?");
    EXPECT_TRUE(w->PRazon->isHidden());
    // The annulment also stamps the sheet with the session's user, so both columns are compared
    // together.
    EXPECT_EQ(lista("select rute_anulado || '|' || rute_usuario from rutero where rute_id = 12"),
              QStringList{"S|" + s.dm->usuario});
    EXPECT_EQ(razones(), QStringList{"12|A|falla, 'mecánica'"});

    // The same keys now meet a sheet that is already annulled, and for this user that turns the
    // request into a complete deletion with its own question.
    vaya(w, "000012");
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->PRazon->MRazon->setPlainText("duplicado");
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_EQ(guion.last(), "Esta seguro de eliminar completamente el rutero 0000000012?");
    EXPECT_EQ(uno("select count(*) from rutero where rute_id = 12"), "0");
    EXPECT_EQ(uno("select count(*) from rutero_detalle where rute_id = 12"), "0");
    EXPECT_EQ(uno("select count(*) from rutero_recibo where rute_id = 12"), "0");
    // The audit rows outlive the sheet: the annulment's entry stays and the deletion adds its own
    // with its own reason.
    EXPECT_EQ(razones(), (QStringList{"12|A|falla, 'mecánica'", "12|D|duplicado"}));
    EXPECT_EQ(numeros(w), QStringList{"000015"});
}

TEST_F(RouteSheetSearchTest, WithoutTheReasonControlF3AsksAndAnnulsAtOnce) {
    auto w = busqueda();
    vaya(w, "000015");
    // Answering no must leave the sheet as it was. The single audit entry expected further down
    // also shows that this first attempt wrote nothing.
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Esta seguro de anular el rutero 0000000015?");
    EXPECT_TRUE(w->PRazon->isHidden());
    EXPECT_EQ(uno("select rute_anulado from rutero where rute_id = 15"), "N");
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(uno("select rute_anulado from rutero where rute_id = 15"), "S");
    // Without the reason control the annulment is still audited, with a null reason that the
    // helper shows as a dash.
    EXPECT_EQ(razones(), QStringList{"15|A|-"});
    EXPECT_EQ(columna(w->resultado, "RUTE_ANULADO").count("S"), 1);   // the list was read again
}

TEST_F(RouteSheetSearchTest, AnotherUsersF3OnAnAnnulledSheetChangesNothing) {
    ajuste("GENERAL", "GENERAL", "ESTABLECER CONTROL DEL PORQUE SE ANULAN LOS DOCUMENTOS", "SI");
    // Annulled directly in the table, so the search itself has asked nothing and recorded no
    // reason before the keys are pressed.
    db.exec("update rutero set rute_anulado = 'S' where rute_id = 15");
    // This user may open the search and annul, so what stops the deletion here is not a missing
    // right to either of those.
    solo_derechos({{"FACTURACION", 141}, {"FACTURACION", 142}});
    auto w = busqueda();
    vaya(w, "000015");
    tecla(w->DBGridEh1, Qt::Key_F3);
    w->PRazon->MRazon->setPlainText("sin efecto");
    tecla(w->DBGridEh1, Qt::Key_F5);
    // No question and no refusal is expected: the request ends silently even though a reason was
    // typed. The text of anything shown is printed on failure.
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(uno("select rute_anulado from rutero where rute_id = 15"), "S");
    EXPECT_EQ(lista("select coalesce(audi_razon, '-') from auditoria where tido_cod = 37 and audi_razon is not null"),
              QStringList{});
}

TEST_F(RouteSheetSearchTest, ConsolidationOfTheSelectedSheets) {
    ajuste("FACTURACION", "RUTERO", "MOSTRAR RUTEROS CONFIRMADOS EN BUSQUEDA DE RUTEROS", "SI");
    // Three more sheets bring the list to six, one over the limit of five. The padded number is a
    // temporary that lives until the end of the full statement, so its pointer is valid during the
    // call.
    for (int i = 0; i < 3; ++i) rutero(20 + i, QByteArray::number(20 + i).rightJustified(6, '0').constData(), "Otro");
    auto w = busqueda();
    ASSERT_EQ(w->resultado->rowCount(), 6);
    for (int i = 0; i < 6; ++i) w->DBGridEh1->markRow(i);
    // The limit is checked before any confirmation, so no answer is scripted and the only message
    // is the refusal.
    w->BConsolidar->click();
    EXPECT_EQ(guion.last(), "Puede consolidar máximo 5 ruteros simultáneamente. Desmarque algunos y vuelva a intentar.");
    EXPECT_EQ(uno("select count(*) from rutero where rute_anulado = 'S'"), "0");

    // Nothing selected: asked about 0 sheets, and nothing changes.
    w->DBGridEh1->clearMarks();
    guion.yes();
    w->BConsolidar->click();
    EXPECT_EQ(guion.last(), "Consolidar los 0 ruteros?");
    EXPECT_EQ(uno("select count(*) from rutero where rute_anulado = 'S'"), "0");

    // 12 first, then 15 and the confirmed 16: 12 takes 15's lines, 16 is left alone.
    w->DBGridEh1->clearMarks();
    for (const char* n : {"000012", "000015", "000016"}) {
        vaya(w, n);
        // Marks are kept by row position, so each sheet is located first and the row number is
        // read from the cursor right after.
        w->DBGridEh1->markRow(w->resultado->recNo());
    }
    guion.yes();
    w->BConsolidar->click();
    EXPECT_EQ(guion.last(), "Consolidar los 3 ruteros?");
    // Sheet 12 already had items 1 to 3. The lines of 15, items 1 and 2 with invoices 4 and 5, are
    // renumbered to follow them as items 4 and 5.
    EXPECT_EQ(lista("select rutd_item || '|' || rutd_factid from rutero_detalle where rute_id = 12 order by rutd_item"),
              (QStringList{"1|1", "2|2", "3|3", "4|4", "5|5"}));
    // A sheet whose lines were taken is annulled rather than deleted, while the confirmed one
    // keeps both its state and its line.
    EXPECT_EQ(lista("select rute_id || rute_anulado from rutero where rute_id in (15, 16) order by rute_id"),
              (QStringList{"15S", "16N"}));
    EXPECT_EQ(uno("select count(*) from rutero_detalle where rute_id = 16"), "1");
    EXPECT_EQ(columna(w->resultado, "RUTE_ANULADO").count("S"), 1);   // the list was read again
}

TEST_F(RouteSheetSearchTest, PickingPrintingAndArticlesActOnlyOnARow) {
    fdm->modo_consulta = true;
    auto w = busqueda();
    EXPECT_FALSE(w->BSelecciona->isHidden());
    // The search takes the picking flag and turns it off on opening, so the next search opened is
    // an ordinary one unless someone sets it again.
    EXPECT_FALSE(fdm->modo_consulta);
    busque(w, "nadie");
    ASSERT_TRUE(w->resultado->isEmpty());
    // A marker value shows the difference between a hand-off left alone and one overwritten with
    // an empty id.
    fdmfact->id_rutero = "sin tocar";
    w->BSelecciona->click();
    w->BValorizado->click();
    tecla(w->DBGridEh1, Qt::Key_F8);
    procese();
    EXPECT_FALSE(w.isNull());
    EXPECT_EQ(fdmfact->id_rutero, "sin tocar");
    EXPECT_TRUE(abiertas().empty());

    busque(w, "");
    vaya(w, "000015");
    // Says how the print window will be closed before it opens: it is modal, so the click does not
    // come back until that has happened.
    guion.modal([](kit::Window* v) { v->done(kit::Chosen); });
    w->BValorizado->click();
    vuelva(s);
    ASSERT_EQ(abiertas().size(), 1u);
    EXPECT_EQ(abiertas()[0].clase, "Tfimprutero");
    EXPECT_EQ(abiertas()[0].id, "15");
    EXPECT_TRUE(abiertas()[0].valorizado);

    // The print window may have left the focus elsewhere, and Return has to reach the grid to pick
    // the current sheet.
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    procese();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(fdmfact->id_rutero, "15");
}

TEST_F(RouteSheetSearchTest, ArticlesOfASheetShowItsHeaderAndF8HandsItToThePrint) {
    // Two boxes of factor 12 make 24 units, and the next insert adds 6 single units of the same
    // article on the sheet's other invoice. The sheet must therefore show one row for A1 with 30.
    db.exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_unidad, fade_factor, "
            "fade_cajas, bode_cod) values (4, 1, 'A1', 2, 'CAJA', 12, 2, '01')");
    db.exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_unidad, fade_factor, "
            "fade_cajas, bode_cod) values (5, 1, 'A1', 6, 'UND', 1, 0, '01')");
    auto w = busqueda();
    vaya(w, "000015");
    tecla(w->DBGridEh1, Qt::Key_F8);
    auto* art = activa<Tfruteroart>();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->windowTitle(), "Rutero por artículo");
    EXPECT_EQ(art->id(), "15");
    EXPECT_EQ(art->Numero->text(), "000015");
    EXPECT_EQ(art->NomCond->text(), "O'Neil Ortiz");
    EXPECT_EQ(art->LRuta->text(), "Ruta:");
    EXPECT_EQ(art->Ruta->text(), "Norte");
    EXPECT_EQ(columna(art->CRutero, "CODIGO"), QStringList{"A1"});
    EXPECT_EQ(columna(art->CRutero, "CANT"), QStringList{"30"});
    tecla(art->DBGridEh1, Qt::Key_F2);   // F2 is only the button's caption
    EXPECT_TRUE(abiertas().empty());
    guion.modal([](kit::Window* v) { v->done(kit::Chosen); });
    tecla(art->DBGridEh1, Qt::Key_F8);
    vuelva(s);
    ASSERT_EQ(abiertas().size(), 1u);
    EXPECT_EQ(abiertas()[0].clase, "Tfimpruteroart");
    EXPECT_EQ(abiertas()[0].id, "15");
    art->closeWindow();
    procese();

    // The header chooses between route and district by this setting. The same sheet first showed
    // route 5, Norte, and now shows zone Z1, Centro.
    ajuste("FACTURACION", "RUTERO", "TRAER AUTOMATICAMENTE FACTURAS DEL DISTRITO ASIGNADO", "SI");
    tecla(w->DBGridEh1, Qt::Key_F8);
    art = activa<Tfruteroart>();
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->LRuta->text(), "Distrito:");
    EXPECT_EQ(art->Ruta->text(), "Centro");
}

TEST_F(RouteSheetSearchTest, DistrictExportWritesTheChosenFileOrNothing) {
    db.exec("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_unidad, fade_factor, "
            "fade_cajas, bode_cod, fade_lote) values (1, 1, 'A1', 2, 'CAJA', 12, 2, '01', 'L1')");
    QTemporaryDir dir;
    auto w = busqueda();
    w->BZona->click();
    ASSERT_FALSE(w->PZona->isHidden());
    // The date box starts on today, when the fixture has no sheets, so the test replaces it with
    // the sheets' day before exporting.
    EXPECT_EQ(w->EFecha->text(), Tfdm::fecha_texto(QDate::currentDate()));
    w->EFecha->setText(Tfdm::fecha_texto(kDia));
    w->CBDistrito->setCurrentIndex(w->CBDistrito->findData("Z1"));
    // The name is given without an extension and the file is then looked for as Artxruta.csv, so
    // the export has to add the one that goes with the chosen filter.
    guion.file(dir.filePath("Artxruta"), "Valores separados por comas (*.csv)");
    // F5 on the grid runs the export while the district panel is open. The cancelled case below
    // uses the button, so both ways in are covered.
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_TRUE(w->PZona->isHidden());
    QFile f(dir.filePath("Artxruta.csv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList filas = QString::fromUtf8(f.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
    // One heading and one article row: only invoice 1 was given article lines, although the
    // district has three sheets.
    ASSERT_EQ(filas.size(), 2);
    EXPECT_EQ(filas[0], "CODIGO,DESCRIPCION,CODFAM,CODGRP,CODSUBG,CODMARC,CODSUBM,NOMFAM,NOMGRP,NOMSUBG,NOMMARC,NOMSUBM,"
                        "LOTE,CANT,UNIDAD");
    EXPECT_TRUE(filas[1].startsWith("A1")) << filas[1].toStdString();
    EXPECT_TRUE(filas[1].contains("L1")) << filas[1].toStdString();

    // Cancelled: no file, and the panel hides all the same.
    w->BZona->click();
    guion.file({});
    w->BExportar->click();
    EXPECT_TRUE(w->PZona->isHidden());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Artxruta.csv"});
}

// The report over May 2024 exported to `archivo` (CSV); the file's lines.
QStringList exporte(Tfrngruteros* w, const QString& archivo, Guion& guion) {
    // The dates bracket the fixture's sheets and the file choice is scripted before F4, since the
    // save dialog comes up during that key. A file that cannot be opened gives an empty list, so
    // the caller's count fails instead of the helper.
    w->EFecIni->setText("2024/05/01");
    w->EFecFin->setText("2024/05/31");
    guion.file(archivo, "Valores separados por comas (*.csv)");
    tecla(w->BExportar, Qt::Key_F4);
    QFile f(archivo);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts);
}

void doble_clic_en(QWidget* caja) {
    // The event is delivered straight to the box and handled before the call returns, so it can
    // live on the stack and the result can be checked at once.
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), caja->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(caja, &e);
}

TEST_F(RouteSheetSearchTest, ReportTakesPicksByTheLastDoubleClickedSide) {
    auto w = abra<Tfrngruteros>(s);
    ASSERT_TRUE(w && w->construida());
    EXPECT_EQ(w->windowTitle(), "Reporte de ruteros");
    EXPECT_FALSE(w->Panel7->isHidden());
    doble_clic_en(w->RutFin);
    ASSERT_FALSE(abiertas().empty());
    EXPECT_EQ(abiertas().back().clase, "Tfrutas");
    fdmfact->ruta_elegida = "5";
    fdmter->vehiculo_elegido = "ABC123";
    w->runActivation();
    EXPECT_EQ(w->RutFin->text(), "5");
    // The vehicle lands in the end box although only the route's end box was double-clicked: the
    // side is shared by the ranges, and the last double click sets it.
    EXPECT_EQ(w->Vehfin->text(), "ABC123");
    EXPECT_TRUE(w->RutIni->text().isEmpty());
    // Picks are emptied once taken; otherwise a later activation would write them into a box
    // again.
    EXPECT_TRUE(fdmfact->ruta_elegida.isEmpty());
    EXPECT_TRUE(fdmter->vehiculo_elegido.isEmpty());
    // A double click on a start box moves the side back, so the next pick goes to the start and
    // leaves the end box empty.
    doble_clic_en(w->Proini);
    EXPECT_EQ(abiertas().back().clase, "Tfterceros");
    fdmter->nit_elegido = "RC1";
    w->runActivation();
    EXPECT_EQ(w->Proini->text(), "RC1");
    EXPECT_TRUE(w->Profin->text().isEmpty());
}

TEST_F(RouteSheetSearchTest, ReportExportsTotalsOrInvoicesWithTheDefaultsWrittenIn) {
    // The new date is still inside the month, so all three sheets must be reported. With the
    // heading that makes four lines.
    db.exec("update rutero set rute_fecha = '2024-05-20' where rute_id = 15");
    QTemporaryDir dir;
    auto w = abra<Tfrngruteros>(s);
    QPointer<Tfrngruteros> p(w);
    const QStringList filas = exporte(w, dir.filePath("Ruteros.csv"), guion);
    ASSERT_EQ(filas.size(), 4) << filas.join(" / ").toStdString();
    EXPECT_EQ(filas[0], Tfrngruteros::kColumnasExportacion.join(u','));
    EXPECT_TRUE(filas[1].startsWith("12,")) << filas[1].toStdString();
    procese();
    EXPECT_TRUE(p.isNull());   // the report closes after its run

    w = abra<Tfrngruteros>(s);
    p = w;
    w->CBDetalle->setChecked(true);
    w->RutIni->setText("5");
    w->EFecIni->setText("2024/05/01");
    w->EFecFin->setText("2024/05/31");
    // The statement is asked for directly here instead of through a key, so the typed values are
    // committed first.
    ASSERT_TRUE(w->campos->commit());
    // The statement writes the defaults into the empty boxes.
    const VentanaInforme::Consulta c = w->consulta();
    EXPECT_EQ(w->Vehini->text(), "");
    EXPECT_EQ(w->Vehfin->text(), "zz");
    EXPECT_EQ(w->Proini->text(), "");
    EXPECT_EQ(w->Profin->text(), "zz");
    EXPECT_EQ(w->RutIni->text(), "5");
    EXPECT_EQ(w->RutFin->text(), "9999");
    QStringList valores;
    for (const auto& [nombre, valor] : c.parametros) valores << nombre + "=" + valor.toString();
    // Skips the first two parameters and compares the next seven, name and value, in order.
    // DETALLE=S comes from the ticked box, and the route keeps the typed 5 while its empty end
    // becomes 9999.
    EXPECT_EQ(valores.mid(2, 7).join(u' '), "VEHINI= VEHFIN=zz PROINI= PROFIN=zz DETALLE=S RUTINI=5 RUTFIN=9999");
    EXPECT_EQ(w->compone_titulo(), " Fechas:2024/05/01...2024/05/31");
    // One row per invoice: 12 has three, 15 two; the confirmed 16 one.
    const QStringList detalle = exporte(w, dir.filePath("Detalle.csv"), guion);
    EXPECT_EQ(detalle.size(), 1 + 6) << detalle.join(" / ").toStdString();
    procese();
    EXPECT_TRUE(p.isNull());

    // A cancelled save dialog writes nothing.
    w = abra<Tfrngruteros>(s);
    p = w;
    w->EFecIni->setText("2024/05/01");
    w->EFecFin->setText("2024/05/31");
    guion.file({});
    tecla(w->BExportar, Qt::Key_F4);
    procese();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Detalle.csv", "Ruteros.csv"}));

    // No rows: told, and the window closes.
    w = abra<Tfrngruteros>(s);
    p = w;
    // The sheets were inserted without a vehicle, so none falls in this range and the report has
    // no rows.
    w->Vehini->setText("ZZZ");
    w->Vehfin->setText("ZZZZ");
    w->EFecIni->setText("2024/05/01");
    w->EFecFin->setText("2024/05/31");
    tecla(w->BExportar, Qt::Key_F4);
    EXPECT_FALSE(QFile::exists(dir.filePath("Nada.csv")));
    EXPECT_EQ(guion.last(), "No hay datos para el reporte.");
    procese();
    EXPECT_TRUE(p.isNull());
}

TEST_F(RouteSheetSearchTest, ReportPrintsASheetPerRowOrItsInvoicesUnderIt) {
    QTemporaryDir dir;
    for (bool detalle : {false, true}) {
        auto w = abra<Tfrngruteros>(s);
        w->EFecIni->setText("2024/05/01");
        w->EFecFin->setText("2024/05/31");
        w->CBDetalle->setChecked(detalle);
        // Each pass leaves informe.pdf in the same directory. It is removed at the end of the pass
        // so that the second one cannot read the first one's text.
        const QString texto = informestest::a_pdf(guion, dir, w);
        procese();
        EXPECT_TRUE(w.isNull());
        EXPECT_TRUE(texto.contains("Fechas:2024/05/01...2024/05/31")) << texto.toStdString();
        EXPECT_TRUE(texto.contains("O'Neil Ortiz")) << texto.toStdString();
        // The invoices show only in the detail.
        EXPECT_EQ(texto.contains("000000000004"), detalle) << texto.toStdString();
        QFile::remove(dir.filePath("informe.pdf"));
    }
}

} // namespace

