// The inventory windows that edit, offscreen: the lot list, the warehouses master, the
// stock adjustment (lines, balances, lots, saving, posting, printing, the copy into the
// stock company) and the production plan.

#include "sesion.h"
#include "support/boxes.h"

#include "accounting/preginterfaz.h"
#include "inventory/ajuste.h"
#include "inventory/bodegas.h"
#include "inventory/lotes.h"
#include "inventory/planproduc.h"
#include "masterdata/fdmart.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs_real.h"
#include "platform/kit/statusbar.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/abrirdoc.h"
#include "shell/registro_ventanas.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QDate>
#include <QGroupBox>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace {

using namespace shelltest;

// Drives the inventory editing windows offscreen and checks both what they show and what reaches
// the tables. The fixture writes settings, rights, stock and documents straight into the database,
// hands a document's id to its window through fdmInv, opens it with abra and works it with typed
// fields and keys. Boxes are answered by guion, whose answers are queued before the key that
// raises them, and which keeps the texts shown. The print windows are replaced by stubs that note
// the id they were opened for, so a test can tell whether a save got as far as printing. The plan
// and open-by-number fixtures further down build on the same helpers.
struct EdicionInvTest : WindowTest {
    fb::Database& db() { return s.dm->Velmora; }
    // Gives one value as text, so numbers are compared in the form the database returns them: a
    // count as "1", a sum as "-5", a four-decimal column as "120.0000". The SQL is read as UTF-8
    // because some literals carry accents.
    QString uno(const char* sql, const std::vector<fb::Value>& p = {}) {
        return db().scalar(QString::fromUtf8(sql), p).toString();
    }
    // Read once for each test, so document dates, movement dates and lot expiries are all offsets
    // from the same day.
    const QDate hoy = QDate::currentDate();

    void SetUp() override {
        WindowTest::SetUp();
        // With the administrator flag off, the rights granted below, and the ones a test takes
        // away later, are tried as an ordinary user.
        s.principal->administrador = false;
        // Both rights are granted by default. Without 43 the adjustment hides the previous stock
        // and the difference and disables its confirmation; without 41 it does not open by its
        // number.
        for (int opcion : {41, 43}) derecho("INVENTARIO", opcion, true);
        ajuste("CONTABILIDAD", "GENERAL", "AÑO BALANCE DE APERTURA NIIF", "2100");
        // "SI" makes the adjustment's label read "Stand:"; the test that sets "NO" expects
        // "Zona:".
        ajuste("INVENTARIO", "AJUSTES", "HACER AJUSTES POR CONTEO FISICO POR STAND", "SI");
        ajuste("INVENTARIO", "DOCUMENTOS", "PERMITIR CAMBIAR BODEGA POR ITEM", "NO");
        // "NO" keeps the id column of the warehouses window hidden; the sorting test turns it to
        // "SI" to see the column.
        ajuste("INVENTARIO", "EXISTENCIAS", "PREGUNTAR ID DE LA BODEGA EN LUGAR DEL CODIGO", "NO");
        // 1001: 120 units in warehouse 01 from a week ago, averaging 1,000.00.
        db().exec("delete from movimiento_articulo where arti_cod in ('1001', '3001')");
        // The rows of 1001 were just deleted, so this entry is its whole stock in warehouse 01 and
        // the source of every "120.00" the adjustment tests read.
        movimiento("1001", "01", nullptr, 120);
        // The id is noted when the window is created, before it is shown. The stub is still a
        // modal window, so a test that reaches printing has to queue cierre() first.
        ventanas::registre("Tfimprajuste", [this] {
            impreso_ajuste << fdmInv->id_ajuste;
            return static_cast<QWidget*>(new kit::Window);
        }, ventanas::Modo::Modal);
        ventanas::registre("Tfimprplanprod", [this] {
            impreso_plan << fdmInv->id_plan_produccion;
            return static_cast<QWidget*>(new kit::Window);
        }, ventanas::Modo::Modal);
        // The interface picker is the real window, because one test chooses in it and then cancels
        // it.
        ventanas::registre("Tfpreginterfaz", [] { return static_cast<QWidget*>(new Tfpreginterfaz); },
                           ventanas::Modo::Modal);
    }
    void TearDown() override {
        // The stubs capture this fixture, and the article search one test's local variables, so
        // the names are retired before either can be called after it is gone.
        for (const char* c : {"Tfimprajuste", "Tfimprplanprod", "Tfpreginterfaz", "TFBuscarti"})
            ventanas::retire(QString::fromLatin1(c));
        WindowTest::TearDown();
    }
    // One entry for each print window created, in order. The size tells how many times printing
    // was reached and the text for which document.
    QStringList impreso_ajuste, impreso_plan;

    void movimiento(const char* articulo, const char* bodega, const char* lote, int cantidad, int dias = 7) {
        // Type 11 and reference 990 are fixed, so the item number is what tells these rows apart.
        // Being static, it keeps growing through the tests of one run.
        static int item = 0;
        // Every unit costs 1000 and the row is dated `dias` days back, a week by default, so it
        // already counts as stock for a document dated today. A null `lote` is stored as SQL null,
        // not as an empty lot number.
        db().exec("insert into movimiento_articulo (arti_cod, bode_cod, mvar_lote, mvar_fecha, mvar_tipodoc, mvar_idref, "
                  "mvar_item, mvar_cant, mvar_costo) values (?, ?, ?, ?, 11, 990, ?, ?, 1000)",
                  {QString::fromLatin1(articulo), QString::fromLatin1(bodega),
                   lote ? fb::Value(QString::fromLatin1(lote)) : fb::Value(), hoy.addDays(-dias), ++item, cantidad});
    }
    void lote(const char* nro, int dias_vence) {
        // Gives a lot of article 3001 its expiry and nothing else; the lot has stock only after
        // movimiento() adds rows for it. Calling it again for the same number changes the date
        // instead of adding a second lot.
        db().exec("update or insert into lotes (arti_cod, lote_nro, lote_vence) values ('3001', ?, ?) "
                  "matching (arti_cod, lote_nro)",
                  {QString::fromLatin1(nro), hoy.addDays(dias_vence)});
    }
    void derecho(const char* modulo, int opcion, bool si) {
        // The row is matched by user, module and option, so the same call grants a right with true
        // and takes it away with false, whether or not the row was there.
        db().exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values (?, ?, ?, ?) "
                  "matching (user_cod, acus_modulo, acus_opcion)",
                  {s.dm->usuario, QString::fromLatin1(modulo), opcion, QString::fromLatin1(si ? "S" : "N")});
    }
    void ajuste(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        // Module, category and property form the key, so a test overrides a value of SetUp by
        // writing it again. The names go as UTF-8 because some contain "Ñ" and would otherwise not
        // match the stored ones.
        db().exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
                  "(?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
                  {QString::fromUtf8(modulo), QString::fromUtf8(categoria), QString::fromUtf8(propiedad),
                   QString::fromUtf8(valor)});
        // Loads the settings again so that a window opened from here on sees the new value; the
        // tests change settings before they open the window concerned.
        s.dm->cargue_configuracion();
    }
    // Some warnings, such as the one for an inactive article, go to the status bar and not to a
    // box, so guion does not have them and they are read here.
    QString barra() const { return s.principal->StatusBar1->text(); }
    // The print (or picker) window shown next closes as the user would leave it.
    void cierre(int resultado = kit::Cancelled) {
        // Queued before the key that opens the window, since the modal window holds that key's
        // processing until it is closed. Two calls in a row answer two windows in that order, as
        // with the interface picker and the print after it.
        guion.modal([resultado](kit::Window* p) { p->done(resultado); });
    }

    // ---- an adjustment of warehouse 01 in series `prefijo` (0000 has the demo interface)
    void documento_ajuste(int id, const char* confirmado = "S", const char* prefijo = "0000") {
        // `confirmado` goes into ajus_noajustar, where "S" is an adjustment still to be confirmed
        // and "N" one already confirmed. The number is the id padded to six digits: 804 gives
        // "000804".
        db().exec("insert into ajustes (ajus_id, pref_pre, ajus_numero, ajus_fecha, bode_cod, ajus_conc, ajus_noajustar, "
                  "ajus_usuario) values (?, ?, ?, ?, '01', 'Conteo', ?, 'ADMIN')",
                  {id, QString::fromLatin1(prefijo), QStringLiteral("%1").arg(id, 6, 10, QChar('0')), hoy,
                   QString::fromLatin1(confirmado)});
    }
    // The window takes its document from fdmInv->id_ajuste, so the id is set just before opening.
    // The QPointer turns null once the window is destroyed, which is how the tests tell a closed
    // window from one that stayed open.
    QPointer<Tfedtajuste> abra_ajuste(int id) {
        fdmInv->id_ajuste = QString::number(id);
        return abra<Tfedtajuste>(s);
    }
    // A new line with `codigo` typed as the user would.
    static void linea(Tfedtajuste* w, const char* codigo) {
        // Writing AJUS_CODBAR is what makes the window look up the article and fill in the code,
        // item, description and stocks. The line is left in insert state, so the test goes on to
        // post it, cancel it or let F2 post it.
        w->CDetalle->append();
        w->CDetalle->field("AJUS_CODBAR") = QString::fromLatin1(codigo);
    }
    // Quantities are stored with four decimals; rounding to two gives one text form, such as
    // "120.00", whatever the scale of the field.
    static QString dos(const ds::Field& f) { return f.asDecimal().round(2).toString(2); }
    // The navigator under the lines offers to add and delete them.
    static bool ofrece_lineas(Tfedtajuste* w) {
        auto* nav = w->findChild<kit::Navigator*>(QStringLiteral("DBNavigator1"));
        // A missing navigator has to fail here: the false returned below would otherwise satisfy
        // the tests that expect no line buttons.
        EXPECT_TRUE(nav);
        // Visibility is asked relative to the navigator, so the answer depends on the buttons
        // being hidden and not on the window being on screen.
        return nav && nav->button(kit::NavInsert)->isVisibleTo(nav) && nav->button(kit::NavDelete)->isVisibleTo(nav);
    }
};

// ---------------------------------------------------------------- lot list

TEST_F(EdicionInvTest, LotListShowsTheLotsOfEachOpeningsHandOff) {
    // The lot that expires later is stored first, so finding L-PRONTO at the top shows that the
    // list is ordered and does not follow the order of entry.
    lote("L-TARDE", 90);
    lote("L-PRONTO", 10);
    movimiento("3001", "02", "L-TARDE", 7);
    movimiento("3001", "02", "L-PRONTO", 4);
    // A lot whose movements add up to 0. It has to stay out of the list, which leaves two rows of
    // the three lots moved.
    movimiento("3001", "02", "L-VACIO", 0);
    // The article and the warehouse reach the lot list through these two fields of dm, so both are
    // set before the window opens.
    s.dm->articulo_consulta = "3001";
    s.dm->bodega_lotes = "02";
    auto w = abra<Tflistalotes>(s);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->EArticulo->text(), "3001");
    ASSERT_EQ(w->CLotes->rowCount(), 2);   // by expiry, only lots holding stock
    w->CLotes->first();
    EXPECT_EQ(w->CLotes->field("LOTE").asString(), "L-PRONTO");
    EXPECT_EQ(w->CLotes->field("SALDO").asDecimal(), Decimal(4));
    EXPECT_EQ(s.dm->articulo_consulta, "3001");   // neither hand-off is cleared
    EXPECT_EQ(s.dm->bodega_lotes, "02");
    // A second opening for another line: that line's article, no lots there.
    s.dm->articulo_consulta = "1001";
    s.dm->bodega_lotes = "01";
    auto x = abra<Tflistalotes>(s);
    ASSERT_TRUE(x);
    EXPECT_EQ(x->CLotes->rowCount(), 0);
    // The first list is still open and keeps its two rows although the hand-off now names another
    // article and warehouse.
    EXPECT_EQ(w->CLotes->rowCount(), 2);
    // Enter closes.
    tecla(x->DBGridEh1, Qt::Key_Return);
    EXPECT_FALSE(x);
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w);
}

// ---------------------------------------------------------------- warehouses

TEST_F(EdicionInvTest, WarehousesSaveTheWholeTreeInOneApply) {
    auto w = abra<TFBodega>(s);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->DBGridEh1->column(w->col_id).visible());
    ds::ClientDataset* b = fdmArt->TBodega;
    b->append();
    b->field("BODE_COD") = "07";
    b->field("BODE_NOM") = "Bodega siete";
    // A new warehouse starts with id 0 without anybody typing it, and is stored with that value.
    EXPECT_EQ(b->field("BODE_ID").asInt(), 0);
    b->post();
    // Users panel: F8 shows it, F2 accepts it.
    tecla(w->DBGridEh1, Qt::Key_F8);
    EXPECT_TRUE(w->PUsuarios->isVisible());
    // Only the user is filled in, yet the row is later found under '07': it takes the code of the
    // warehouse current in TBodega. Moving off that warehouse before this append would attach the
    // user to another one.
    fdmArt->TBodegasusuario->append();
    fdmArt->TBodegasusuario->field("USER_COD") = "ADMIN";
    tecla(w->DBGridUsuarios, Qt::Key_F2);
    EXPECT_FALSE(w->PUsuarios->isVisible());
    // Accepting the panel leaves this mark. It is also what makes Esc ask before closing, as the
    // next test shows.
    EXPECT_TRUE(w->usuarios_aceptados);
    tecla(w->DBGridEh1, Qt::Key_F7);
    fdmArt->TBodegasfamilia->append();
    // A group is identified inside its family, so the row needs both codes; its warehouse again
    // comes from the current row of TBodega.
    fdmArt->TBodegasfamilia->field("FAIN_COD") = "01";
    fdmArt->TBodegasfamilia->field("GRIN_COD") = "002";
    tecla(w->DBGridGrupos, Qt::Key_F2);
    EXPECT_TRUE(w->grupos_aceptados);
    // A row left without code is dropped.
    b->append();
    b->field("BODE_NOM") = "Sin código";
    tecla(w->DBGridEh1, Qt::Key_F2);
    // A save that succeeds closes the window, so the null pointer is the first sign that the
    // warehouse, its user and its group were accepted together.
    EXPECT_FALSE(w);
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select bode_nom || '|' || bode_id from bodega where bode_cod = '07'"), "Bodega siete|0");
    EXPECT_EQ(uno("select count(*) from bodegas_usuario where bode_cod = '07' and user_cod = 'ADMIN'"), "1");
    EXPECT_EQ(uno("select count(*) from bodegas_familia where bode_cod = '07' and fain_cod = '01' and grin_cod = '002'"),
              "1");
    EXPECT_EQ(uno("select count(*) from bodega where bode_nom = 'Sin código'"), "0");
}

TEST_F(EdicionInvTest, WarehousesAskOnlyAfterAnAcceptedPanelAndKeepARefusedSave) {
    // Names changed, Esc: discarded without a question.
    auto w = abra<TFBodega>(s);
    ASSERT_TRUE(w);
    // The rename is posted in the dataset before Esc, so what gets discarded is a finished change
    // and not an open edit.
    fdmArt->TBodega->locate("BODE_COD", fb::Value(QStringLiteral("01")));
    fdmArt->TBodega->edit();
    fdmArt->TBodega->field("BODE_NOM") = "Otro nombre";
    fdmArt->TBodega->post();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w);
    EXPECT_TRUE(guion.texts().isEmpty());
    EXPECT_EQ(uno("select bode_nom from bodega where bode_cod = '01'"), "Bodega principal");

    // A repeated code: the error, the window open with every change.
    w = abra<TFBodega>(s);
    ASSERT_TRUE(w);
    fdmArt->TBodega->append();
    // Warehouse 02 already exists, so the database refuses the insert when F2 applies the changes.
    fdmArt->TBodega->field("BODE_COD") = "02";
    fdmArt->TBodega->field("BODE_NOM") = "Repetida";
    fdmArt->TBodega->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_FALSE(guion.texts().isEmpty());
    // The refused row is still a pending change, so the user can correct the code and press F2
    // again without retyping the rest.
    EXPECT_GT(fdmArt->TBodega->changeCount(), 0);
    EXPECT_EQ(uno("select bode_nom from bodega where bode_cod = '02'"), "Bodega norte (lotes)");

    // A user added and accepted: the question; No keeps the window, Esc first hides a panel.
    tecla(w->DBGridEh1, Qt::Key_F8);
    fdmArt->TBodegasusuario->append();
    fdmArt->TBodegasusuario->field("USER_COD") = "USUARIO2";
    tecla(w->DBGridUsuarios, Qt::Key_F2);
    // The groups panel is opened after the users were accepted, to show that Esc inside it only
    // hides it: the window stays and no question has been asked yet.
    tecla(w->DBGridEh1, Qt::Key_F7);
    tecla(w->DBGridGrupos, Qt::Key_Escape);
    EXPECT_TRUE(w);
    EXPECT_FALSE(w->PGrupos->isVisible());
    guion.no();
    // With no panel open, Esc now reaches the window itself, and the accepted user makes it ask.
    // The answer No was queued just before.
    tecla(w->DBGridEh1, Qt::Key_Escape);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), "No ha grabadolas modificaciones de grupos o usuarios. Esta seguro de perder los cambios?");
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w);
    EXPECT_EQ(uno("select count(*) from bodegas_usuario where user_cod = 'USUARIO2'"), "0");
}

TEST_F(EdicionInvTest, WarehousesSortByTheColumnAndOfferTheProjectsCentres) {
    // X1 gets two centres and X2 none, so the pick list of centres has to change from two entries
    // to none when the current warehouse changes.
    db().exec("insert into proyectos (proy_cod, proy_nom) values ('X1', 'Con centros')");
    db().exec("insert into proyectos (proy_cod, proy_nom) values ('X2', 'Sin centros')");
    db().exec("insert into centros (proy_cod, cent_cod, cent_nom) values ('X1', 'C1', 'Uno')");
    db().exec("insert into centros (proy_cod, cent_cod, cent_nom) values ('X1', 'C2', 'Dos')");
    db().exec("update bodega set bode_proy = 'X1' where bode_cod = '01'");
    // Branch 0 sorts 02 ahead of 01 in ascending order and behind it in descending order, which is
    // what the two title clicks check.
    db().exec("update bodega set bode_proy = 'X2', sucu_id = 0 where bode_cod = '02'");
    ajuste("INVENTARIO", "EXISTENCIAS", "PREGUNTAR ID DE LA BODEGA EN LUGAR DEL CODIGO", "SI");
    auto w = abra<TFBodega>(s);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->DBGridEh1->column(w->col_id).visible());
    // The project list offers X2 as well, although it has no centres.
    EXPECT_TRUE(w->DBGridEh1->columnByField("BODE_PROY")->pickList().contains("X2"));
    ds::ClientDataset* b = fdmArt->TBodega;
    b->locate("BODE_COD", fb::Value(QStringLiteral("01")));
    // The centres offered follow the project of the current row: 01 belongs to X1 and offers C1
    // and C2, while 02 belongs to X2 and offers nothing.
    EXPECT_EQ(w->DBGridEh1->column(w->col_centro).pickList(), (QStringList{"C1", "C2"}));
    b->locate("BODE_COD", fb::Value(QStringLiteral("02")));
    EXPECT_TRUE(w->DBGridEh1->column(w->col_centro).pickList().isEmpty());
    // "Agencia" orders by the branch id, and the order stays for the run.
    const int agencia = w->DBGridEh1->columnByField("SUCU_ID")->index();
    // The second argument asks for descending order: false gives the plain ORDER BY, true the one
    // ending in DESC.
    w->DBGridEh1->onTitleClick(w->DBGridEh1->column(agencia), false);
    EXPECT_EQ(b->commandText(), "SELECT * FROM BODEGA ORDER BY SUCU_ID");
    b->first();
    EXPECT_EQ(b->field("BODE_COD").asString(), "02");
    w->DBGridEh1->onTitleClick(w->DBGridEh1->column(agencia), true);
    b->first();
    EXPECT_EQ(b->field("BODE_COD").asString(), "01");
    w->closeWindow();
    // TBodega belongs to fdmArt and not to the window, so it can still be read after the close,
    // and its last order is still in its command text.
    EXPECT_EQ(b->commandText(), "SELECT * FROM BODEGA ORDER BY SUCU_ID DESC");
}

// ---------------------------------------------------------------- adjustment: lines

TEST_F(EdicionInvTest, AdjustmentLineTakesTheStockAtItsDate) {
    documento_ajuste(801);
    auto w = abra_ajuste(801);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->LStand->text(), "Stand:");
    EXPECT_TRUE(w->CBConfirmado->isEnabled());
    EXPECT_TRUE(w->DBGridEh1->column(w->col_exant).visible());
    EXPECT_FALSE(w->DBGridEh1->isReadOnly());
    EXPECT_TRUE(ofrece_lineas(w));
    EXPECT_EQ(w->BImprimir->text(), "F2: Grabar");
    linea(w, "1001");
    EXPECT_EQ(w->CDetalle->field("ARTI_COD").asString(), "1001");
    // The document has no stored lines, so numbering starts at 1.
    EXPECT_EQ(w->CDetalle->field("AJUS_ITEM").asInt(), 1);
    EXPECT_EQ(dos(w->CDetalle->field("AJUS_EXANT")), "120.00");
    // The new stock starts equal to the previous one, so a line that nobody corrects adjusts
    // nothing.
    EXPECT_EQ(dos(w->CDetalle->field("AJUS_EXNUE")), "120.00");
    EXPECT_EQ(dos(w->CDetalle->field("AJUSTE")), "0.00");
    // The difference is new stock minus previous stock: 115 - 120 = -5, in the line and, with this
    // single line, in the footer too.
    w->CDetalle->field("AJUS_EXNUE") = 115;
    w->CDetalle->post();
    EXPECT_EQ(dos(w->CDetalle->field("AJUSTE")), "-5.00");
    EXPECT_EQ(w->DBGridEh1->footerText(w->col_ajuste), "-5.00");
    // The line's description is a column of its own, between the article and the warehouse.
    ASSERT_EQ(w->DBGridEh1->column(w->col_codigo + 1).title(), "Descripción");
    EXPECT_EQ(w->DBGridEh1->column(w->col_codigo + 2).title(), "Bod.");
    EXPECT_FALSE(w->CDetalle->field("AJDE_DESC").asString().isEmpty());
    EXPECT_EQ(w->DBGridEh1->cellText(0, w->col_codigo + 1), w->CDetalle->field("AJDE_DESC").asString());

    // Not an article: both codes emptied; inactive: the status-bar warning, emptied.
    linea(w, "NOEXISTE");
    EXPECT_TRUE(w->CDetalle->field("AJUS_CODBAR").asString().isEmpty());
    // Typed into the same line, which the unknown code left empty and still open, so no second
    // line is added for it.
    w->CDetalle->field("AJUS_CODBAR") = "9002";
    EXPECT_TRUE(barra().contains("El artículo está inactivo.")) << barra().toStdString();
    EXPECT_TRUE(w->CDetalle->field("ARTI_COD").asString().isEmpty());
    // A line without article is dropped when posted.
    w->CDetalle->tryPost();
    // What is left is the posted line of 1001; the line whose code was refused twice is gone
    // without an error.
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
}

// A code that names no article typed in a line and left with Enter or Tab: "Código no
// encontrado" once in a real box; after "Aceptar" the focus is in that cell, emptied (not
// on the first box of the window), and the code typed next lands there and is taken.
TEST_F(EdicionInvTest, AdjustmentKeepsARefusedCodesCellForTheNextKeys) {
    documento_ajuste(806);
    // Each key gets its own opening of document 806. Nothing is saved in either pass, so the
    // second starts from the same empty document.
    for (const Qt::Key salida : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(salida == Qt::Key_Tab ? "Tab" : "Enter");
        auto w = abra_ajuste(806);
        ASSERT_TRUE(w);
        // Qt gives keyboard focus to widgets of the active window, and the checks below depend on
        // where the focus is.
        QApplication::setActiveWindow(s.principal);
        kit::Grid* g = w->DBGridEh1;
        // Real boxes are used here because a scripted answer never takes the focus away, and the
        // return of the focus after the box is what this test is about.
        kit::dialogs::showRealBoxes(guion);
        // Has to exist before the leaving key is pressed: the box waits for an answer, and this
        // object gives it.
        testsupport::BoxAnswerer cajas;
        g->setFocus();
        g->setCurrentColumn(w->col_codigo);
        // The first key opens the cell's editor and the rest are sent to the editor, so the code
        // entered is "Z" plus "ZZ999", that is "ZZZ999".
        QTest::keyClicks(g, QStringLiteral("Z"));
        ASSERT_TRUE(g->editorOpen());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ZZ999"));
        QTest::keyClick(QApplication::focusWidget(), salida);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(cajas.texts(), QStringList{QString::fromUtf8("Código no encontrado")});
        EXPECT_TRUE(w->CDetalle->field("AJUS_CODBAR").asString().isEmpty());
        QWidget* foco = QApplication::focusWidget();
        ASSERT_TRUE(foco);
        // A cell editor is a child of the grid's viewport, so this tells that the cell is open for
        // typing and not merely that the grid has the focus.
        EXPECT_EQ(foco->parentWidget(), g->viewport())
            << foco->metaObject()->className() << " " << foco->objectName().toStdString();
        EXPECT_EQ(g->currentColumn(), w->col_codigo);
        // Sent straight to the widget that has the focus, without clicking or choosing the cell
        // again, as a user would go on typing.
        QTest::keyClicks(foco, QStringLiteral("1001"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(w->CDetalle->field("ARTI_COD").asString(), "1001");
        EXPECT_EQ(dos(w->CDetalle->field("AJUS_EXANT")), "120.00");
        // Still one box in total: the refused code is not reported a second time and the good one
        // raises nothing.
        EXPECT_EQ(cajas.answered(), 1) << cajas.texts().join(u'|').toStdString();
        // The scripted boxes come back before the window is closed, because the next pass and the
        // other tests rely on them.
        kit::dialogs::showRealBoxes(guion, false);
        // An open line is cancelled and the window ended with a result, which leaves the document
        // unsaved for the pass with the other key.
        if (w && w->CDetalle->isEditing()) w->CDetalle->cancel();
        if (w) w->done(kit::Cancelled);
    }
}

TEST_F(EdicionInvTest, AdjustmentOfALotArticleTakesTheEarliestLotOrRefusesWithout) {
    documento_ajuste(802);
    // The helper writes warehouse 01, while the lots below are stocked in 02.
    db().exec("update ajustes set bode_cod = '02' where ajus_id = 802");
    lote("L-TARDE", 90);
    lote("L-PRONTO", 10);
    movimiento("3001", "02", "L-TARDE", 7);
    movimiento("3001", "02", "L-PRONTO", 4);
    auto w = abra_ajuste(802);
    ASSERT_TRUE(w);
    linea(w, "3001");
    EXPECT_TRUE(w->lotes);
    EXPECT_EQ(w->CDetalle->field("AJUS_LOTE").asString(), "L-PRONTO");
    // The stock is that of the chosen lot alone, 4, and not the 11 that both lots add up to.
    EXPECT_EQ(dos(w->CDetalle->field("AJUS_EXANT")), "4.00");
    // The lot column takes what the user types; with it the line posts.
    w->CDetalle->field("AJUS_EXNUE") = 3;
    EXPECT_TRUE(w->DBGridEh1->column(w->col_lote).pickList().contains("L-PRONTO"));
    w->CDetalle->post();
    EXPECT_EQ(w->CDetalle->state(), ds::State::Browse);

    // No lot at all: the lot boxes, then the line is refused until it has one.
    db().exec("delete from movimiento_articulo where arti_cod = '3001'");
    // With its movements deleted the article has no lot to offer, so the line starts with an empty
    // one.
    linea(w, "3001");
    EXPECT_TRUE(w->CDetalle->field("AJUS_LOTE").asString().isEmpty());
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(guion.last(), "Debe indicar un número de lote para el artículo.");
    // The refused line stays in insert state, so the user can type the lot into it without
    // entering the article again.
    EXPECT_EQ(w->CDetalle->state(), ds::State::Insert);
    // F2 stops there too: nothing saved.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Debe indicar un número de lote para el artículo.");
    // The earlier line with L-PRONTO was already accepted in the grid, yet it is not stored
    // either: one bad line holds back the whole save.
    EXPECT_EQ(uno("select count(*) from ajustes_detalle where ajus_id = 802"), "0");
    EXPECT_TRUE(impreso_ajuste.isEmpty());
}

TEST_F(EdicionInvTest, AdjustmentTakesThePickedOrScannedArticleFromTheGrid) {
    documento_ajuste(803);
    QString posicion;
    int busquedas = 0;
    // Stands in for the article search and notes the article handed to it when it opens. It is
    // registered without the modal mode, so the pick arrives later, through articulo_elegido and
    // the next activation.
    ventanas::registre("TFBuscarti", [&] {
        ++busquedas;
        posicion = s.dm->articulo_elegido;
        return static_cast<QWidget*>(new kit::Window);
    });
    auto w = abra_ajuste(803);
    ASSERT_TRUE(w);
    // A waiting article is taken by the lines only while the grid has the focus, as the last step
    // of this test shows from the other side.
    w->DBGridEh1->setFocus();
    linea(w, "?");
    EXPECT_EQ(busquedas, 1);
    // The pick comes back at the next activation into the line.
    s.dm->articulo_elegido = "1001";
    w->runActivation();
    // The pick is cleared once taken; otherwise the next activation would put it into another
    // line.
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    EXPECT_EQ(w->CDetalle->field("ARTI_COD").asString(), "1001");
    EXPECT_EQ(dos(w->CDetalle->field("AJUS_EXANT")), "120.00");
    w->CDetalle->post();
    // F9 on a line: the search positioned on its article.
    tecla(w->DBGridEh1, Qt::Key_F9);
    EXPECT_EQ(busquedas, 2);
    EXPECT_EQ(posicion, "1001");
    // F9 left the line's article here as the position for the search. It is emptied so that the
    // next activation does not read it as a pick.
    s.dm->articulo_elegido.clear();
    // A scan while the grid has the focus: the line with an article takes it.
    s.dm->articulo_elegido = "1002";
    w->CDetalle->last();
    w->runActivation();
    EXPECT_EQ(w->CDetalle->field("ARTI_COD").asString(), "1002");
    // The scanned code replaced the article of the current line, 1001 by 1002, and did not add a
    // line.
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    w->CDetalle->post();
    // Left from the header: the code waits.
    w->findChild<QLineEdit*>("DBStand")->setFocus();
    s.dm->articulo_elegido = "1001";
    w->runActivation();
    // With the focus in a header field the code is neither used nor lost: it waits for an
    // activation with the lines focused.
    EXPECT_EQ(s.dm->articulo_elegido, "1001");
    s.dm->articulo_elegido.clear();
}

// ---------------------------------------------------------------- adjustment: saving

TEST_F(EdicionInvTest, AdjustmentSavesPostsOnceConfirmedAndPrints) {
    documento_ajuste(804);
    auto w = abra_ajuste(804);
    ASSERT_TRUE(w);
    // No lines: the message, nothing else.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Debe indicar los artículos a ajustar.");
    linea(w, "1001");
    w->CDetalle->field("AJUS_EXNUE") = 115;
    // Unconfirmed: stored (the line posted by F2), nothing moved, printed by its id.
    cierre();
    tecla(w->DBGridEh1, Qt::Key_F2);
    // The values are there although the test never posted the line, so F2 posts an open line
    // before it saves.
    EXPECT_EQ(uno("select ajus_exant || '|' || ajus_exnue from ajustes_detalle where ajus_id = 804 and ajus_item = 1"),
              "120.0000|115.0000");
    EXPECT_EQ(uno("select count(*) from movimiento_articulo where mvar_tipodoc = 14 and mvar_idref = 804"), "0");
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 14 and enco_idref = 804"), "0");
    EXPECT_EQ(impreso_ajuste, QStringList{"804"});
    EXPECT_TRUE(w);
    // Once saved, nothing is pending, although the document is still unconfirmed and its window
    // open.
    EXPECT_FALSE(w->pendiente());
    // Confirmed and saved: the ledger moves by -5, one voucher, printed.
    w->CBConfirmado->click();
    cierre();
    tecla(w->DBGridEh1, Qt::Key_F2);
    // The ledger takes the difference and not the counted stock: 115 - 120 = -5.
    EXPECT_EQ(uno("select sum(mvar_cant) from movimiento_articulo where mvar_tipodoc = 14 and mvar_idref = 804"),
              "-5");
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 14 and enco_idref = 804"), "1")
        << guion.texts().join('|').toStdString();
    EXPECT_EQ(impreso_ajuste.size(), 2);
    // Saved again in the same opening: still one voucher.
    cierre();
    tecla(w->DBGridEh1, Qt::Key_F2);
    // A repeated save must not post a second voucher for the same document; the print, in
    // contrast, runs again.
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 14 and enco_idref = 804"), "1");
    EXPECT_EQ(impreso_ajuste.size(), 3);
    // Confirming does not lock the lines in the opening where it was done. A document opened when
    // already confirmed is read-only, as the next test checks.
    EXPECT_FALSE(w->DBGridEh1->isReadOnly());
}

TEST_F(EdicionInvTest, ConfirmedAdjustmentOnlyPrintsAfterTheInterface) {
    documento_ajuste(805, "N");
    // The stored line has item 4, with no items 1 to 3, to show that the window's counter is taken
    // from the item number and not from the count of lines.
    db().exec("insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, ajus_codbar, bode_cod, ajus_exant, ajus_exnue, "
              "ajus_unidad) values (805, 4, '1001', '1001', '01', 10, 12, 'UNIDAD')");
    // Adds a second interface to the one the series already has, so the window cannot pick by
    // itself and has to ask.
    db().exec("insert into interfaz_inventario (inin_id, tido_cod, pref_pre, inin_nombre, tico_cod, prco_pre) "
              "select gen_id(gen_interfaz_inventario, 1), 14, '0000', 'Segunda', 'CC', '0000' from rdb$database");
    auto w = abra_ajuste(805);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->DBGridEh1->isReadOnly());
    EXPECT_FALSE(ofrece_lineas(w));
    EXPECT_EQ(w->BImprimir->text(), "F2: Imprime");
    EXPECT_EQ(w->item, 4);
    // Two interfaces: the picker first, then the print.
    cierre(kit::Chosen);
    // Two windows follow one F2: the picker, closed as chosen above, and then the print window,
    // closed by this answer.
    cierre();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(impreso_ajuste, QStringList{"805"});
    // The picker cancelled: nothing printed.
    cierre();
    tecla(w->DBGridEh1, Qt::Key_F2);
    // The count is still the one print of the first F2, so cancelling the picker stops before the
    // print.
    EXPECT_EQ(impreso_ajuste.size(), 1);
}

TEST_F(EdicionInvTest, AdjustmentWithoutInterfaceOrRightOrLeftWithChanges) {
    // Series without an interface: the message, nothing saved or printed.
    documento_ajuste(806, "S", "0001");
    db().exec("delete from interfaz_inventario where tido_cod = 14 and pref_pre = '0001'");
    // Taken away before the window opens, since its columns and its confirmation box are already
    // arranged when the test first looks at them.
    derecho("INVENTARIO", 43, false);
    ajuste("INVENTARIO", "AJUSTES", "HACER AJUSTES POR CONTEO FISICO POR STAND", "NO");
    auto w = abra_ajuste(806);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->LStand->text(), "Zona:");
    // Without right 43: no previous stock nor difference, no confirmation.
    EXPECT_FALSE(w->DBGridEh1->column(w->col_exant).visible());
    EXPECT_FALSE(w->DBGridEh1->column(w->col_ajuste).visible());
    EXPECT_FALSE(w->CBConfirmado->isEnabled());
    linea(w, "1001");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");
    EXPECT_EQ(uno("select count(*) from ajustes_detalle where ajus_id = 806"), "0");
    EXPECT_TRUE(impreso_ajuste.isEmpty());
    // Esc with lines not saved: the question; No keeps the window and the line.
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    ASSERT_TRUE(w);
    EXPECT_EQ(guion.last(), "Si cancela ahora perderá los datos no grabados, continuar?");
    // Answering No loses nothing: the line typed before the refused save is still there to be
    // saved later.
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_FALSE(w);
    EXPECT_EQ(uno("select count(*) from ajustes_detalle where ajus_id = 806"), "0");
    // An unknown id: the message, closed.
    fdmInv->id_ajuste = "999";
    QPointer<Tfedtajuste> x = abra<Tfedtajuste>(s);
    // The window closes itself while opening when no document has the id, so what abra returns is
    // already null.
    EXPECT_FALSE(x);
    EXPECT_EQ(guion.last(), "No se encuentra el ajuste solicitado");
}

TEST_F(EdicionInvTest, AdjustmentCopiesOnceIntoTheStockCompanyByItsConcept) {
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO DE COMPROBANTES DE INVENTARIO", "SI");
    // A second company takes the copies, and a connection to it stays open so the test can read
    // there what the button wrote.
    s.layout.addCompany("005");
    auto stock = s.layout.attachCompany("005");
    // The warehouse decides where its copies go: bode_replica names the company and
    // bode_prefentrep the series used there, so 0000-000807 arrives as RP-000807.
    db().exec("update bodega set bode_replica = '005', bode_prefentrep = 'RP' where bode_cod = '01'");
    documento_ajuste(807);
    db().exec("insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, ajus_codbar, bode_cod, ajus_exant, ajus_exnue, "
              "ajus_unidad, ajus_factor) values (807, 1, '1001', '1001', '01', 120, 115, 'UNIDAD', 1)");
    auto w = abra_ajuste(807);
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->BReplicar->isHidden());
    w->BReplicar->click();
    EXPECT_TRUE(guion.texts().isEmpty()) << guion.texts().join('|').toStdString();
    // The copy is found by its concept, which holds the source id padded to ten digits: 807 gives
    // "Ajuste No.0000000807". It keeps the number and arrives unconfirmed ("S") and not annulled
    // ("N").
    EXPECT_EQ(stock->scalar("select pref_pre || '|' || ajus_numero || '|' || ajus_noajustar || '|' || ajus_anulado "
                            "from ajustes where ajus_conc = 'Ajuste No.0000000807'").toString(),
              "RP|000807|S|N");
    EXPECT_EQ(stock->scalar("select d.ajus_exnue || '|' || d.arti_cod from ajustes_detalle d join ajustes a "
                            "on a.ajus_id = d.ajus_id where a.ajus_conc = 'Ajuste No.0000000807'").toString(),
              "115.0000|1001");
    // This table holds copies still to be made, so it has to be empty after one that succeeded.
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");
    // Again: found by its concept, no reminder, one copy.
    const QString antes = barra();
    w->BReplicar->click();
    // The second click finds the concept already in the stock company and adds nothing, so
    // pressing the button again does not duplicate the document.
    EXPECT_EQ(stock->scalar("select count(*) from ajustes where ajus_conc = 'Ajuste No.0000000807'").toInt(), 1);
    EXPECT_EQ(barra(), antes);
    EXPECT_EQ(uno("select count(*) from replica_articulo_estado"), "0");
    // The stock company refuses the copy (its number taken): the "J" row stays pending.
    stock->exec("delete from ajustes");
    // The earlier copy was deleted, so the search by concept finds nothing and a new insert is
    // tried. This row, with no such concept, holds RP-000807 and makes that insert fail.
    stock->exec("insert into ajustes (ajus_id, pref_pre, ajus_numero, ajus_fecha) values (1, 'RP', '000807', current_date)");
    w->BReplicar->click();
    EXPECT_FALSE(guion.texts().isEmpty());
    // The pending row keeps the adjustment's padded id in arti_cod, with type "J" to tell it from
    // a row about an article.
    EXPECT_EQ(uno("select rpae_tipo || '|' || arti_cod from replica_articulo_estado"), "J|0000000807");
}

// ---------------------------------------------------------------- production plan

struct PlanTest : EdicionInvTest {
    // Builds a plan dated from today to a week ahead, with `lineas` equal lines of 5 units of 1001
    // numbered from 1, and one consumption row that the tests use to check that a save carries it
    // along.
    void plan(int id, int lineas) {
        db().exec("insert into plan_produccion (plpr_id, plpr_pref, plpr_numero, plpr_fecini, plpr_fecfin, plpr_conc, "
                  "plpr_bodori, plpr_boddes) values (?, '0000', ?, ?, ?, 'Semana', '01', '02')",
                  {id, QStringLiteral("%1").arg(id, 6, 10, QChar('0')), hoy, hoy.addDays(7)});
        for (int i = 1; i <= lineas; ++i)
            db().exec("insert into plan_produccion_det (plpr_id, plpd_item, arti_cod, plpd_codbar, plpd_cant, plpd_unidad) "
                      "values (?, ?, '1001', '1001', 5, 'UNIDAD')",
                      {id, i});
        db().exec("insert into plan_produccion_cons (plpr_id, plpc_item, arti_cod, plpc_cant) values (?, 1, '1002', 9)",
                  {id});
    }
    // As with the adjustment, the id goes through fdmInv and the result turns null if the window
    // closes itself.
    QPointer<Tfedtplanproduc> abra_plan(int id) {
        fdmInv->id_plan_produccion = QString::number(id);
        return abra<Tfedtplanproduc>(s);
    }
};

TEST_F(PlanTest, PlanSavesItsLinesNumberedAfterTheStoredOnesAndPrints) {
    fdmInv->id_plan_produccion = "999";
    QPointer<Tfedtplanproduc> x = abra<Tfedtplanproduc>(s);
    EXPECT_FALSE(x);
    EXPECT_EQ(guion.last(), "No se encontró el plan de producción.");
    // A failed opening leaves the requested id in place, so it has to be set again before another
    // plan is opened; abra_plan does that.
    EXPECT_EQ(fdmInv->id_plan_produccion, "999");   // kept

    plan(901, 2);
    auto w = abra_plan(901);
    ASSERT_TRUE(w);
    // Saved without changes: written and printed.
    cierre();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(impreso_plan, QStringList{"901"});
    // Two lines added: 3 and 4, with the article's waste and weight.
    for (const char* codigo : {"1002", "2001"}) {
        // The stored lines are items 1 and 2, so these two become 3 and 4. The quantity is set
        // before posting because a line with zero is refused.
        w->CDetalle->append();
        w->CDetalle->field("PLPD_CODBAR") = QString::fromLatin1(codigo);
        w->CDetalle->field("PLPD_CANT") = 2;
        w->CDetalle->post();
    }
    // The header is changed without an explicit post, so this also checks that F2 picks up a field
    // still being edited.
    w->CEncabezado->field("PLPR_CONC") = "Semana dos";
    cierre();
    tecla(w->DBGridEh1, Qt::Key_F2);
    // The inner query fixes the order by item before list() joins the rows, so the text can be
    // compared as a whole.
    EXPECT_EQ(uno("select list(plpd_item || ':' || arti_cod, ',') from (select plpd_item, arti_cod from plan_produccion_det "
                  "where plpr_id = 901 order by plpd_item)"),
              "1:1001,2:1001,3:1002,4:2001");
    EXPECT_EQ(uno("select plpd_peso from plan_produccion_det where plpr_id = 901 and plpd_item = 4"), "750");
    EXPECT_EQ(uno("select plpr_conc from plan_produccion where plpr_id = 901"), "Semana dos");
    EXPECT_EQ(uno("select count(*) from plan_produccion_cons where plpr_id = 901"), "1");   // carried unchanged
    EXPECT_EQ(impreso_plan.size(), 2);
}

TEST_F(PlanTest, PlanRefusesZeroQuantitiesEmptyPlansAndInactiveArticles) {
    plan(902, 1);
    auto w = abra_plan(902);
    ASSERT_TRUE(w);
    w->CDetalle->append();
    w->CDetalle->field("PLPD_CODBAR") = "1002";
    // The quantity was never typed and stands at zero, which is what the post refuses.
    EXPECT_FALSE(w->CDetalle->tryPost());
    EXPECT_EQ(guion.last(), "No puede dejar la cantidad en cero.");
    EXPECT_EQ(w->CDetalle->state(), ds::State::Insert);
    // Esc while the line is edited: that edit is cancelled, the window stays.
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    // An inactive article: the warning only, the line dropped when the grid is left.
    const int antes = guion.texts().size();
    w->CDetalle->append();
    w->CDetalle->field("PLPD_CODBAR") = "9002";
    EXPECT_TRUE(barra().contains("El artículo está inactivo.")) << barra().toStdString();
    // No box was added to the script's texts, so typing an inactive code does not interrupt the
    // user.
    EXPECT_EQ(guion.texts().size(), antes);
    // Moving the focus out of the grid posts the open line; as it has no article, it is dropped
    // and the dataset goes back to browsing.
    w->findChild<QLineEdit*>("DBConcepto")->setFocus();
    EXPECT_EQ(w->CDetalle->state(), ds::State::Browse);
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    // Every line deleted: F2 refuses an empty plan.
    w->CDetalle->first();
    w->CDetalle->remove();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "No puede registrar un documento en cero.");
    // The deletion happened in the window alone: the refused save leaves the stored line as it
    // was.
    EXPECT_EQ(uno("select count(*) from plan_produccion_det where plpr_id = 902"), "1");
    EXPECT_TRUE(impreso_plan.isEmpty());
}

TEST_F(PlanTest, PlanVoucherPostsThroughTheInterfaceThenOpensTheVoucher) {
    plan(903, 1);
    // A posting of plans for this database only: 100.00 between two accounts.
    auto duena = s.layout.attachCompany();
    // Writes one posting of type 27 for the plan, 100 debit and 100 credit so that it balances,
    // and answers with error 0. The date is built as text, so 5 March 2030 becomes "20300305". :ID
    // and :IDC are variables of the procedure, so the text goes through raw with no values bound.
    fb::Statement::raw(*duena, QStringLiteral(
        "CREATE OR ALTER PROCEDURE CONTABIL_PLAN_PRODUCCION (ID INTEGER, INTERFAZ INTEGER) "
        "RETURNS (ERROR INTEGER, VER CHAR(1), IDC INTEGER) AS BEGIN "
        "IDC = GEN_ID(GEN_CONTABILIZACION, 1); "
        "INSERT INTO CONTABILIZACION (CNTB_ID, CNTB_TIPOREF, CNTB_IDREF, CNTB_PREFREF, CNTB_NUMREF, CNTB_FECHA, "
        "CNTB_TIPOCOMP, CNTB_PREFCNT, CNTB_REF, CNTB_CONCEPTO) "
        "SELECT :IDC, 27, :ID, PLPR_PREF, PLPR_NUMERO, "
        "LPAD(EXTRACT(YEAR FROM PLPR_FECINI), 4, '0') || LPAD(EXTRACT(MONTH FROM PLPR_FECINI), 2, '0') || "
        "LPAD(EXTRACT(DAY FROM PLPR_FECINI), 2, '0'), 'CC', '0000', PLPR_NUMERO, 'Plan' "
        "FROM PLAN_PRODUCCION WHERE PLPR_ID = :ID; "
        "INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_DEBITOS, CNDE_CREDITOS) "
        "VALUES (:IDC, 1, '14350501', 100, 0); "
        "INSERT INTO CONTABILIZACION_DET (CNTB_ID, CNDE_ITEM, CNDE_CUENTA, CNDE_DEBITOS, CNDE_CREDITOS) "
        "VALUES (:IDC, 2, '61350501', 0, 100); "
        "ERROR = 0; VER = 'N'; SUSPEND; END"))->execute();
    // This connection served to create the procedure and is dropped before the window starts
    // posting through its own.
    duena.reset();
    // No interface for plans of the series (the demo's is taken away): the message,
    // nothing posted.
    db().exec("delete from interfaz_inventario where tido_cod = 27 and pref_pre = '0000'");
    auto w = abra_plan(903);
    ASSERT_TRUE(w);
    w->BContabilidad->click();
    EXPECT_EQ(guion.last(), "No se han definido interfaces para el documento. No podrá grabar hasta no definirla.");
    EXPECT_EQ(uno("select count(*) from comprobante_encabezado where enco_tiporef = 27 and enco_idref = 903"), "0");
    // With one: posted now into its voucher; the button then opens that voucher.
    db().exec("insert into interfaz_inventario (inin_id, tido_cod, pref_pre, inin_nombre, tico_cod, prco_pre) "
              "select gen_id(gen_interfaz_inventario, 1), 27, '0000', 'Planes', 'CC', '0000' from rdb$database");
    w->BContabilidad->click();
    // max() over no rows gives null, read here as an empty text, so the next assertion tells "not
    // posted" from a real number.
    const QString consec = uno("select max(enco_consec) from comprobante_encabezado where enco_tiporef = 27 and enco_idref = 903");
    ASSERT_FALSE(consec.isEmpty()) << guion.texts().join('|').toStdString();
    QString visto;
    // Replaces the voucher editor with a stub that reads the consecutive at the moment of opening,
    // so the hand-off is checked without the real window.
    ventanas::registre("Tfedtmovimien", [&visto] {
        visto = *campos_id::campo("Tfdmcnt.consecutivo_comprobante");
        return static_cast<QWidget*>(new kit::Window);
    });
    // Granted just before the click that opens the voucher; the posting above went through without
    // this test granting it.
    derecho("CONTABILIDAD", 31, true);
    w->BContabilidad->click();
    // The stub writes into a local variable of this test, so it is retired before that variable
    // goes away.
    ventanas::retire("Tfedtmovimien");
    EXPECT_EQ(visto, consec);
}


TEST_F(EdicionInvTest, AnnulledAdjustmentAndItsRecordLineWithUpdates) {
    documento_ajuste(808);
    db().exec("update ajustes set ajus_anulado = 'S' where ajus_id = 808");
    db().exec("delete from auditoria where tido_cod = 14 and audi_iddoc = 808");
    // Leaves two records for the document, an entry ("I") dated January and an update ("U") dated
    // March, so the label has to choose between them.
    for (const char* oper : {"I", "U"}) {
        db().exec("insert into auditoria (tido_cod, audi_iddoc, audi_oper, audi_usuario) values (14, 808, ?, 'ADMIN')",
                  {QString::fromLatin1(oper)});
        // The highest id is the record just inserted, so each pass dates its own row and leaves
        // the earlier one alone.
        db().exec("update auditoria set audi_fecha = ?, audi_hora = '10:00:00' where audi_id = (select max(audi_id) "
                  "from auditoria where tido_cod = 14 and audi_iddoc = 808)",
                  {QString::fromLatin1(oper[0] == 'I' ? "2099-01-05" : "2099-03-01")});
    }
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO EN COMPAÑIA DE EXISTENCIAS", "SI");
    ajuste("INVENTARIO", "EXISTENCIAS", "REPLICAR MOVIMIENTOS DE INVENTARIO DE COMPROBANTES DE INVENTARIO", "SI");
    auto w = abra_ajuste(808);
    ASSERT_TRUE(w);
    // The label shows the later of the two records, the update of March, and not the one that
    // registered the document.
    EXPECT_EQ(w->LabAudit->text(), "Registro: 2099-03-01-10:00:00-ADMIN");
    EXPECT_FALSE(w->anulado->isHidden());
    EXPECT_FALSE(w->BContabilidad->isEnabled());
    EXPECT_TRUE(w->BReplicar->isHidden());
    // Not confirmed, but annulled: its lines are only shown and F2 prints.
    EXPECT_TRUE(w->DBGridEh1->isReadOnly());
    EXPECT_FALSE(ofrece_lineas(w));
    EXPECT_EQ(w->BImprimir->text(), "F2: Imprime");
}

// The line buttons: "+" of an editable adjustment starts the new line in its article cell
// with the focus there; a confirmed adjustment (its lines only shown, "F2: Imprime", no
// confirmation) offers neither "+" nor "-", and still moves through its lines.
TEST_F(EdicionInvTest, AdjustmentLineButtonsOnlyWhileItsLinesCanBeEdited) {
    documento_ajuste(809);
    auto w = abra_ajuste(809);
    ASSERT_TRUE(w);
    auto* nav = w->findChild<kit::Navigator*>(QStringLiteral("DBNavigator1"));
    ASSERT_TRUE(nav);
    ASSERT_TRUE(nav->button(kit::NavInsert)->isVisibleTo(w));
    // The focus starts in a header field, so finding it in the grid after the click shows that the
    // button moved it.
    w->DBPasada->setFocus();
    QTest::mouseClick(nav->button(kit::NavInsert), Qt::LeftButton);
    EXPECT_EQ(w->CDetalle->state(), ds::State::Insert);
    EXPECT_EQ(QApplication::focusWidget(), w->DBGridEh1);
    EXPECT_EQ(w->DBGridEh1->currentColumn(), w->col_codigo);
    // The new line is cancelled first, so the window is ended with no edit open.
    w->CDetalle->cancel();
    w->done(kit::Cancelled);

    documento_ajuste(810, "N");
    for (int id : {810}) {
        db().exec("insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, ajus_codbar, bode_cod, ajus_exant, "
                  "ajus_exnue, ajus_unidad) values (?, 1, '1001', '1001', '01', 10, 12, 'UNIDAD')",
                  {id});
        auto x = abra_ajuste(id);
        ASSERT_TRUE(x);
        EXPECT_TRUE(x->DBGridEh1->isReadOnly());
        EXPECT_EQ(x->BImprimir->text(), "F2: Imprime");
        EXPECT_FALSE(x->CBConfirmado->isEnabled());
        auto* n = x->findChild<kit::Navigator*>(QStringLiteral("DBNavigator1"));
        ASSERT_TRUE(n);
        EXPECT_FALSE(n->button(kit::NavInsert)->isVisibleTo(x));
        EXPECT_FALSE(n->button(kit::NavDelete)->isVisibleTo(x));
        // Moving between lines changes nothing, so that button stays while the two that edit are
        // hidden.
        EXPECT_TRUE(n->button(kit::NavNext)->isVisibleTo(x));
        x->done(kit::Cancelled);
    }
}


TEST_F(PlanTest, RefusedPlanKeepsItsLinesAndChecksThemAgain) {
    plan(904, 2);
    auto w = abra_plan(904);
    ASSERT_TRUE(w);
    w->CDetalle->first();
    // A description and a quantity are changed so the recheck at the end can be told apart: the
    // first is restored from the article, the second is kept.
    w->CDetalle->edit();
    w->CDetalle->field("PLPD_DESC") = "Otra";
    w->CDetalle->field("PLPD_CANT") = 8;
    w->CDetalle->post();
    // Gone from the database meanwhile: the save is refused, nothing printed, all kept.
    db().exec("delete from plan_produccion where plpr_id = 904");
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(w);
    EXPECT_FALSE(guion.texts().isEmpty());
    EXPECT_TRUE(impreso_plan.isEmpty());
    // A refused save sets this mark, and with it each line is checked again when the user moves to
    // it.
    EXPECT_TRUE(w->revalide);
    EXPECT_EQ(w->CDetalle->rowCount(), 2);
    // Moving to a line checks it again: its description comes back from the article.
    w->CDetalle->last();
    // The move away and back makes this line current again, which is what starts its check.
    w->CDetalle->first();
    // Compared with the first 60 characters of the article's own description. The quantity typed
    // by the user, 8, survives the check.
    EXPECT_EQ(w->CDetalle->field("PLPD_DESC").asString(), uno("select arti_des from articulo where arti_cod = '1001'").left(60));
    EXPECT_EQ(w->CDetalle->field("PLPD_CANT").asDecimal(), Decimal(8));
}


TEST_F(PlanTest, PlanLeftWithIdZeroTakesANewIdWithItsLines) {
    // A plan stored with id 0, together with its line and its consumption row.
    plan(0, 1);
    auto w = abra_plan(0);
    ASSERT_TRUE(w);
    // The new id is already taken when the window opens, before anything is saved.
    EXPECT_NE(w->id, 0);
    EXPECT_EQ(w->CDetalle->rowCount(), 1);
    w->CDetalle->first();
    w->CDetalle->edit();
    w->CDetalle->field("PLPD_CANT") = 6;
    cierre();
    tecla(w->DBGridEh1, Qt::Key_F2);
    const QString nuevo = QString::number(w->id);
    // After the save nothing is left under id 0: the header, the line with its new quantity and
    // the consumption row are all found under the new id.
    EXPECT_EQ(uno("select count(*) from plan_produccion where plpr_id = 0"), "0");
    EXPECT_EQ(uno("select plpd_cant from plan_produccion_det where plpr_id = ?", {w->id}), "6")
        << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select count(*) from plan_produccion_cons where plpr_id = ?", {w->id}), "1");
    EXPECT_EQ(impreso_plan, QStringList{nuevo});
}

} // namespace

namespace {

// ---------------------------------------------------------------- opened by number

struct AbrirDocumentoTest : PlanTest {
    // "Documentos" -> "Documento de inventario", the kind, series and number typed, F2.
    QPointer<Tfabrirdoc> pida(int clase, const char* prefijo, const char* numero) {
        auto* accion = s.principal->findChild<QAction*>("Abrirdocumento1");
        // EXPECT is followed by a return here because the ASSERT macros need a function that
        // returns nothing. The caller then gets an empty pointer and the failure is already
        // recorded.
        EXPECT_TRUE(accion);
        if (!accion) return {};
        accion->trigger();
        // Triggering the action opens the entry window and makes it the active child, so it is
        // taken from there and not searched for by type.
        QPointer<Tfabrirdoc> e = qobject_cast<Tfabrirdoc*>(s.principal->workspace()->activeChild());
        EXPECT_TRUE(e);
        if (!e) return {};
        // The position chooses the kind of document: 0 is the stock adjustment and 1 the
        // production plan.
        e->CBTipo->setCurrentIndex(clase);
        e->CBPrefijo->setCurrentText(QString::fromLatin1(prefijo));
        e->ENumero->setText(QString::fromLatin1(numero));
        tecla(e->ENumero, Qt::Key_F2);
        // Null when F2 opened the document, since the entry closes then; still alive when the
        // number was refused or left empty.
        return e;
    }
    template <class W>
    W* abierta() {
        // Gives the first window of the type found in the workspace, or null if there is none, so
        // it suits tests that have one such window open at a time.
        for (kit::Window* w : s.principal->workspace()->children())
            if (auto* x = qobject_cast<W*>(w)) return x;
        return nullptr;
    }
};

// The demo's unconfirmed count DEMO-000002 opens editable; its count confirmed and saved
// writes its ledger rows (and posts through the demo's own inventory interface).
TEST_F(AbrirDocumentoTest, TheDemoCountOpensEditableByItsNumberAndPostsOnceConfirmed) {
    // Exactly one interface is needed: with none the save would be refused, and with two the
    // picker would come up and take the answer meant for the print.
    ASSERT_EQ(uno("select count(*) from interfaz_inventario where tido_cod = 14 and pref_pre = 'DEMO'"), "1");
    const int id = uno("select ajus_id from ajustes where pref_pre = 'DEMO' and ajus_numero = '000002'").toInt();
    ASSERT_GT(id, 0);
    auto e = pida(0, "DEMO", "2");   // the number padded to six digits
    EXPECT_FALSE(e);                 // the entry closes once the document opens
    Tfedtajuste* w = abierta<Tfedtajuste>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Ajuste de existencias");
    EXPECT_EQ(w->CEncabezado->field("AJUS_ID").asInt(), id);
    EXPECT_TRUE(w->editable);
    EXPECT_FALSE(w->DBGridEh1->isReadOnly());
    EXPECT_EQ(w->BImprimir->text(), "F2: Grabar");
    // Opened this way, the window leaves the id emptied once it has its document, so a later
    // opening does not find this one by accident.
    EXPECT_TRUE(fdmInv->id_ajuste.isEmpty());
    ASSERT_FALSE(w->CDetalle->isEmpty());
    w->CDetalle->first();
    w->CDetalle->edit();
    w->CDetalle->field("AJUS_EXNUE") = 2985;
    w->CDetalle->post();
    w->CBConfirmado->click();
    cierre();   // the print
    tecla(w->DBGridEh1, Qt::Key_F2);
    // One ledger row for the article shows that confirming and saving in a single F2 moved the
    // stock once.
    EXPECT_EQ(uno("select count(*) from movimiento_articulo where mvar_tipodoc = 14 and mvar_idref = ? "
                  "and arti_cod = '1002'", {id}),
              "1")
        << guion.texts().join('|').toStdString();
    EXPECT_EQ(uno("select ajus_noajustar from ajustes where ajus_id = ?", {id}), "N");
    EXPECT_EQ(impreso_ajuste, QStringList{QString::number(id)});
}

// A plan opens its consultation by its number; a number no document has opens nothing and
// says so, keeping the entry; the document's window keeps its own right.
TEST_F(AbrirDocumentoTest, APlanByItsNumberAnUnknownNumberAndTheDocumentsOwnRight) {
    plan(903, 1);
    // "903" is padded to "000903", the number plan() stored, and the entry closes because the plan
    // opened.
    EXPECT_FALSE(pida(1, "0000", "903"));
    Tfedtplanproduc* p = abierta<Tfedtplanproduc>();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->windowTitle(), "Consulta plan de producción");
    EXPECT_EQ(p->CEncabezado->field("PLPR_ID").asInt(), 903);
    guion.yes();   // the plan asks before closing with lines
    p->closeWindow();
    // The closed window has to be gone before the workspace is counted below, or the count would
    // include it.
    vuelva(s);

    const int antes = int(s.principal->workspace()->children().size());
    auto e = pida(0, "0001", "777");
    ASSERT_TRUE(e);
    EXPECT_EQ(guion.last(), "No se encontró el documento Ajuste de existencias 0001-000777.");
    // One more window than before, and it is the entry itself, so no empty document window was
    // left behind.
    EXPECT_EQ(int(s.principal->workspace()->children().size()), antes + 1);   // the entry alone
    // The user's text stays as typed, "777", although the message names the document with the
    // padded 000777, so it can be corrected and tried again.
    EXPECT_EQ(e->ENumero->text(), "777");
    e->ENumero->clear();
    tecla(e->ENumero, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Digite el número del documento.");
    tecla(e->ENumero, Qt::Key_Escape);
    vuelva(s);
    EXPECT_FALSE(e);

    derecho("INVENTARIO", 41, false);
    // The number is typed here with its six digits, which works as well as the short form. The
    // document exists, so the refusal comes from the right taken away just above.
    pida(0, "DEMO", "000002");
    vuelva(s);
    EXPECT_EQ(guion.last(), Tfprincipal::kRechazo1);
    // Opening by number does not go round the right of the adjustment window: the message is shown
    // and no such window is in the workspace.
    EXPECT_FALSE(abierta<Tfedtajuste>());
}

} // namespace
