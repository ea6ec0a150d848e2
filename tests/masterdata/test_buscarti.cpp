// The article search window offscreen on the test company: when it queries, what it
// hands back, its colours and keys, the windows it opens by class name, the deletion of
// an article with its replication, and a scan arriving while it is active.

#include "support.h"

#include "masterdata/buscarti.h"
#include "masterdata/fdmart.h"
#include "platform/pos/devices_sim.h"
#include "platform/kit/statusbar.h"
#include "sales/fdmfact.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using namespace shelltest;
using namespace mdtest;

namespace {

// The tests drive the search window with keys, clicks and scans and check its list, its focus and
// the fields it leaves for other windows. Windows pass values through s.dm and fdmArt: the search
// text, the browsing flag and the article to return to must be set before the window is created,
// and its activation then produces the first list. Tests put the cursor on a known article before
// each command and queue answers on guion before the key that asks. SetUp and TearDown reset
// shared fields so that one test does not feed the next.
const char* const kNoPermitido = "Acceso no permitido. comuníquese con el administrador del sistema.";

struct BuscartiTest : ::testing::Test {
    Sesion s;
    Guion guion;
    // A reference into the session's data module, so s must stay declared above it: members are
    // initialised in declaration order.
    fb::Database& db = s.dm->Velmora;

    // The user is a parameter so that a derived fixture can run the same setup under an account
    // with fewer rights.
    explicit BuscartiTest(const QString& usuario = QStringLiteral("ADMIN")) : s(usuario) {}

    void SetUp() override {
        // The last argument is the state: "A" is an ordinary article, "N" is painted as not for
        // sale and "I" is inactive, hidden unless asked for. The descriptions matter too: "azul"
        // contains "zu", so CJ-1 turns up in searches for "zu", and the lower-case "zumo de mora"
        // tests matching and sorting without regard to case.
        articulo("ZU-1", "Zumo de uva", "A");
        articulo("ZU-2", "Zueco azul", "N");
        articulo("ZU-3", "zumo de mora", "I");
        articulo("QU-1", "Queso campesino", "A");
        articulo("CJ-1", "Caja azul", "A");
        // The barcode differs from the article's code, so a test can tell which of the two a pick
        // hands back.
        db.exec("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) "
                "values ('7709990002', 'CJ-1', 'Caja', 'UND')");
        // This movement is what makes the database refuse to delete ZU-1.
        db.exec("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
                "mvar_item, mvar_cant) values (0, 'ZU-1', '01', current_date - 1, 11, 1, 1, 5)");
        fdmArt->busqueda_articulo.clear();
        fdmArt->lista_precios.clear();
        s.dm->articulo_elegido.clear();
        s.dm->modo_consulta = false;
        // The main window has to be shown, because Qt reports visibility and keyboard focus in its
        // child windows only then.
        s.principal->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        for (kit::Window* w : s.principal->workspace()->children()) w->closeWindow();
        // Closed windows are deleted through posted events; they are flushed here so that the
        // windows are gone before the session is torn down.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fdmArt->busqueda_articulo.clear();
    }
    // Unit and tax code are fixed; only the code, the description and the state matter to these
    // tests.
    void articulo(const char* codigo, const char* des, const char* estado) {
        db.exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, esar_cod) values (?, ?, 'UND', 0, ?)",
                {QString::fromUtf8(codigo), QString::fromUtf8(des), QString::fromUtf8(estado)});
    }
    // Only updates, so the property must already exist in the table or nothing changes. The
    // configuration is loaded again afterwards, because the new value would otherwise stay in the
    // database alone.
    void ponga(const char* propiedad, const char* valor) {
        db.exec("update configuracion set conf_valor = ? where conf_propiedad = ?",
                {QString::fromUtf8(valor), QString::fromUtf8(propiedad)});
        s.dm->cargue_configuracion();
    }
    // The browsing flag goes first because the window takes it while it is being created.
    // Activation is run explicitly, as it is the step that fills the list and places the cursor
    // and the focus.
    QPointer<TFBuscarti> busqueda(bool consulta = false) {
        s.dm->modo_consulta = consulta;
        auto w = abra<TFBuscarti>(s);
        w->runActivation();
        return w;
    }
    // Keeps the order of the rows, so comparing with a list of codes checks the sorting as well.
    static QStringList codigos(const TFBuscarti& w) {
        QStringList l;
        for (int i = 0; i < w.CArticulos->rowCount(); ++i)
            l << w.CArticulos->value(i, w.CArticulos->field("CODIGO").index()).toString();
        return l;
    }
    // Moves the cursor and answers false if the code is not in the list; tests assert it so that a
    // command does not run on another article.
    static bool ubique(TFBuscarti& w, const char* codigo) { return w.CArticulos->locate("CODIGO", QString(codigo)); }
    QString barra() const { return s.principal->StatusBar1->text(); }
};

TEST(BuscartiWords, CutAtEveryBlankWrappedAndFive) {
    using L = QStringList;
    // Two blanks in a row leave an empty piece between them, which is wrapped into "%%", while
    // slots with no piece stay "". So "ab  cd" gives three pieces and two empty slots.
    EXPECT_EQ(TFBuscarti::palabras("ab  cd"), (L{"%ab%", "%%", "%cd%", "", ""}));
    // The sixth word is dropped; the result has five slots whatever the input.
    EXPECT_EQ(TFBuscarti::palabras("uno dos tres cuatro cinco seis"), (L{"%uno%", "%dos%", "%tres%", "%cuatro%", "%cinco%"}));
    EXPECT_EQ(TFBuscarti::palabras(""), (L{"", "", "", "", ""}));
    // The quote passes unchanged, and the trailing blank counts as a cut with an empty piece after
    // it.
    EXPECT_EQ(TFBuscarti::palabras("a'b "), (L{"%a'b%", "%%", "", "", ""}));
}

TEST_F(BuscartiTest, QueriesFromTheThirdCharacterAndOnEveryExplicitSearch) {
    fdmArt->busqueda_articulo = "zu";
    auto w = busqueda();
    EXPECT_EQ(w->windowTitle(), "Busqueda de artículos");
    EXPECT_EQ(w->TxBuscar->text(), "zu");
    EXPECT_TRUE(w->articulo_volver().isEmpty());
    // Two characters already narrow the first list; by description, ignoring case.
    EXPECT_EQ(codigos(*w), (QStringList{"CJ-1", "ZU-2", "ZU-1"}));
    EXPECT_EQ(s.dm->orden_articulos, "DES");

    // The key is added to "zu" and makes the third character, which is enough to query without
    // pressing anything else.
    QTest::keyClick(w->TxBuscar, Qt::Key_E);   // "zue"
    EXPECT_EQ(codigos(*w), QStringList{"ZU-2"});
    QTest::keyClick(w->TxBuscar, Qt::Key_Backspace);   // back to "zu": the list stays
    EXPECT_EQ(w->TxBuscar->text(), "zu");
    EXPECT_EQ(codigos(*w), QStringList{"ZU-2"});

    w->TxBuscar->setText("q");
    // One character does not query by itself, so the list still belongs to the earlier text.
    EXPECT_EQ(codigos(*w), QStringList{"ZU-2"});
    w->BBuscar->click();   // whatever the length
    EXPECT_EQ(codigos(*w), QStringList{"QU-1"});
    // After an explicit search the focus moves to the list, so the tests give it back to the box
    // before the next one.
    EXPECT_TRUE(w->DBGridEh1->hasFocus());

    w->TxBuscar->setFocus();
    w->TxBuscar->setText("");
    tecla(w->TxBuscar, Qt::Key_Return);   // an empty box lists every article
    EXPECT_TRUE(codigos(*w).contains("QU-1") && codigos(*w).contains("1001"));
    EXPECT_FALSE(codigos(*w).contains("ZU-3"));   // picking leaves the inactive ones out
    EXPECT_FALSE(w->CBInactivos->isVisible());
    w->TxBuscar->setFocus();
    w->TxBuscar->setText("z");
    tecla(w->TxBuscar, Qt::Key_F12);   // F12 in the box searches
    EXPECT_EQ(codigos(*w), (QStringList{"CJ-1", "2001", "ZU-2", "ZU-1"}));   // "... 16 oz" too
    tecla(w->DBGridEh1, Qt::Key_F12);   // elsewhere it goes to the box
    EXPECT_TRUE(w->TxBuscar->hasFocus());
    EXPECT_EQ(fdmArt->busqueda_articulo, "zu");   // kept for later openings
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(BuscartiTest, BrowsingShowsInactiveArticlesInRedAndNotForSaleInTheirColour) {
    auto w = busqueda(true);
    EXPECT_TRUE(w->en_consulta());
    // The window keeps the mode for itself and clears the shared flag, so the next search opens
    // for picking unless the flag is set again.
    EXPECT_FALSE(s.dm->modo_consulta);   // taken at creation
    EXPECT_TRUE(w->CBInactivos->isVisibleTo(w));
    EXPECT_FALSE(w->BSeleccionar->isVisibleTo(w));
    w->TxBuscar->setText("zum");
    EXPECT_EQ(codigos(*w), QStringList{"ZU-1"});
    // Ticking the box is enough to read the list again; no search is pressed.
    w->CBInactivos->click();
    EXPECT_EQ(codigos(*w), (QStringList{"ZU-3", "ZU-1"}));   // "zumo de mora" < "Zumo de uva"
    // Rows away from the cursor (the current row is painted as selected).
    const int descripcion = 1;
    // The cursor goes to row 1 so that row 0, the inactive ZU-3, is painted in its own colour.
    ASSERT_TRUE(ubique(*w, "ZU-1"));
    // Only the hue is compared, as the lightness may be adjusted for contrast.
    EXPECT_EQ(w->DBGridEh1->cellStyle(0, descripcion).text.hslHue(), 0);   // a red, darkened as far as it must be to read
    ASSERT_TRUE(ubique(*w, "ZU-3"));
    EXPECT_NE(w->DBGridEh1->cellStyle(1, descripcion).text, w->DBGridEh1->cellStyle(0, descripcion).text);   // not the red
    w->TxBuscar->setText("zue");
    ASSERT_EQ(codigos(*w), QStringList{"ZU-2"});
    w->TxBuscar->setText("azul");
    ASSERT_EQ(codigos(*w), (QStringList{"CJ-1", "ZU-2"}));
    // With the cursor on row 0, row 1 holds ZU-2, the article in state "N", and shows the
    // configured colour.
    ASSERT_TRUE(ubique(*w, "CJ-1"));
    EXPECT_EQ(w->color_no_vender(), QColor(0, 0, 0x80));   // empty setting: navy
    EXPECT_EQ(w->DBGridEh1->cellStyle(1, descripcion).text, QColor(0, 0, 0x80));
    EXPECT_NE(w->DBGridEh1->cellStyle(0, descripcion).text, QColor(0, 0, 0x80));

    // Numbers are blue-green-red; names as the settings write them.
    for (auto [valor, color] : {std::pair{"8388608", QColor(0, 0, 128)}, {"$0000FF", QColor(255, 0, 0)},
                                {"clGreen", QColor(0, 128, 0)}, {"0x00FF00", QColor(0, 255, 0)},
                                {"no es color", QColor(0, 0, 128)}}) {
        // The lowest byte is red: 8388608 is 0x800000, so blue is 0x80 and the result is (0, 0,
        // 128), while $0000FF gives pure red. A text that is no colour falls back to navy, like
        // the empty setting.
        ponga("COLOR PARA ARTICULOS EN ESTADO DE NO VENDER", valor);
        // A new window is opened for each value, after the configuration has been loaded again.
        auto otra = busqueda(true);
        EXPECT_EQ(otra->color_no_vender(), color) << valor;
        otra->closeWindow();
    }
}

TEST_F(BuscartiTest, PickingAnswersTheCodeAndCloses) {
    fdmArt->busqueda_articulo = "7709990002";   // a barcode typed in the box
    auto w = busqueda();
    EXPECT_TRUE(codigos(*w).isEmpty());   // by description: no such text
    // Choosing the barcode option changes what the text is compared with; the button then runs the
    // search.
    w->RBBarras->click();
    w->BBuscar->click();
    EXPECT_EQ(s.dm->orden_articulos, "REF");
    ASSERT_EQ(codigos(*w), QStringList{"CJ-1"});
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(s.dm->articulo_elegido, "CJ-1");   // the code, not the barcode

    fdmArt->busqueda_articulo = "zu";
    auto c = busqueda();
    c->RBCodigo->click();
    c->BBuscar->click();
    EXPECT_EQ(s.dm->orden_articulos, "CODIGO");
    // Searching by code leaves CJ-1 out, since only its description contains "zu".
    EXPECT_EQ(codigos(*c), (QStringList{"ZU-2", "ZU-1"}));   // the list keeps the description order
    ASSERT_TRUE(ubique(*c, "ZU-1"));
    c->BSeleccionar->click();
    // A plain click leaves the closed window waiting for its deferred deletion, so the event is
    // sent before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(s.dm->articulo_elegido, "ZU-1");

    // An empty list answers an empty code and closes.
    fdmArt->busqueda_articulo = "xyzw";
    auto v = busqueda();
    ASSERT_TRUE(codigos(*v).isEmpty());
    // Planted after the activation, which clears this field, so that an empty answer can be told
    // from one that was not written.
    s.dm->articulo_elegido = "viejo";
    v->DBGridEh1->setFocus();
    tecla(v->DBGridEh1, Qt::Key_Return);
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
}

TEST_F(BuscartiTest, ActivationClearsTheChoiceAndReturnsToTheRememberedArticle) {
    s.dm->articulo_elegido = "ZU-2";   // the line's article (F9 on a line)
    s.dm->modo_consulta = false;
    // Opened without the helper to look between the two steps: creation takes the line's article
    // as the one to return to, and activation clears the shared field and moves the cursor there.
    auto w = abra<TFBuscarti>(s);
    EXPECT_EQ(w->articulo_volver(), "ZU-2");
    w->runActivation();
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    EXPECT_EQ(w->CArticulos->field("CODIGO").asString(), "ZU-2");
    EXPECT_TRUE(w->DBGridEh1->hasFocus());

    // F2 remembers the current article, reads the list again and returns to it.
    ASSERT_TRUE(ubique(*w, "QU-1"));
    // Inserted behind the window's back, so its presence in the list shows that F2 read it again.
    articulo("ZU-4", "Zumo nuevo", "A");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(codigos(*w).contains("ZU-4"));
    EXPECT_EQ(w->CArticulos->field("CODIGO").asString(), "QU-1");
    // The cursor is moved away and another code is put in the shared field. Activation clears that
    // field but still returns to QU-1, the article F2 remembered.
    ASSERT_TRUE(ubique(*w, "ZU-1"));
    s.dm->articulo_elegido = "otro";
    w->runActivation();
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    EXPECT_EQ(w->CArticulos->field("CODIGO").asString(), "QU-1");

    // A kept search text wins over the line's article; without one to return to, the
    // cursor setting decides where the focus goes.
    fdmArt->busqueda_articulo = "zue";
    s.dm->articulo_elegido = "QU-1";
    auto b = abra<TFBuscarti>(s);
    EXPECT_TRUE(b->articulo_volver().isEmpty());
    b->runActivation();
    EXPECT_TRUE(b->TxBuscar->hasFocus());   // "BUSQUEDA"
    ponga("UBICAR CURSOR INCIALMENTE EN LA CASILLA DE BUSQUEDA O EN LA GRILLA DE DATOS", "GRILLA");
    // The activation of b emptied the chosen article and "zue" is still kept, so this window has
    // nothing to return to either and the setting decides.
    auto g = abra<TFBuscarti>(s);
    g->runActivation();
    EXPECT_TRUE(g->DBGridEh1->hasFocus());
}

TEST_F(BuscartiTest, EnterAndDoubleClickSelectOnlyWhileTheFilterRowIsHidden) {
    fdmArt->busqueda_articulo = "zu";
    auto w = busqueda();
    w->CBFiltros->click();
    EXPECT_TRUE(w->DBGridEh1->filterRowVisible());
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    // With the filter row showing, neither Enter nor a double click may pick, and both leave the
    // chosen code empty.
    doble_clic(w->DBGridEh1, 0, 1);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    w->CBFiltros->click();
    // The position is taken after the filter row is hidden, from the grid's layout at that moment.
    // Row 1 of the list CJ-1, ZU-2, ZU-1 is ZU-2.
    const QPoint p = w->DBGridEh1->visualRect(w->DBGridEh1->model()->index(1, 1)).center();
    QTest::mouseClick(w->DBGridEh1->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(w->DBGridEh1->viewport(), Qt::LeftButton, {}, p);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(s.dm->articulo_elegido, "ZU-2");
}

TEST_F(BuscartiTest, CommandsWriteTheirHandOffFieldsAndOpenWindowsByClassName) {
    fdmArt->busqueda_articulo = "zu";
    auto w = busqueda(true);
    ASSERT_TRUE(ubique(*w, "ZU-1"));
    EXPECT_EQ(w->BProveedor->text(), "F6:Proveedor");
    // A case is run by its button if it has one and by its key otherwise; Key_unknown merely fills
    // the place. The field is where the command leaves the article, or null for the new-article
    // command, which hands over none.
    struct Caso {
        Qt::Key tecla;
        Qt::KeyboardModifiers mod;
        QPushButton* boton;
        const char* clase;
        QString* campo;
    };
    // Both values are planted so that the checks after the loop can tell that running the commands
    // reset them.
    fdmfact->id_revision_precios = "77";
    fdmArt->rotulos_documento = true;
    const Caso casos[] = {
        {Qt::Key_F4, {}, nullptr, "TFEditararti", &s.dm->articulo_elegido},
        {Qt::Key_F7, {}, nullptr, "Tfmovarti", &s.dm->articulo_elegido},
        {Qt::Key_F8, {}, nullptr, "TFExistencias", &s.dm->articulo_consulta},
        {Qt::Key_F9, {}, nullptr, "Tfconsprecios", &s.dm->codigo_detalle},
        {Qt::Key_F11, {}, nullptr, "Tfimprarticulo", &s.dm->articulo_elegido},
        {Qt::Key_unknown, {}, w->BVentas, "Tfvtasanualesa", &fdmArt->articulo_ventas},
        {Qt::Key_unknown, {}, w->BProveedor, "Tfprovxart", &s.dm->articulo_consulta},
        {Qt::Key_F12, Qt::ShiftModifier, nullptr, "Tfconsartixprod", &s.dm->codigo_detalle},
        {Qt::Key_F5, {}, nullptr, "TFNuevoarti", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.clase);
        // Every field and the status bar are emptied before each case, so whatever is found
        // afterwards was left by this command and not by an earlier one.
        s.dm->articulo_elegido.clear();
        s.dm->articulo_consulta.clear();
        s.dm->codigo_detalle.clear();
        fdmArt->articulo_ventas.clear();
        s.principal->StatusBar1->expire();
        if (c.boton) {
            c.boton->click();
        } else {
            QTest::keyClick(w->DBGridEh1, c.tecla, c.mod);
        }
        ASSERT_FALSE(w.isNull());
        // A registered class opens and uses up the article, so its field must be empty again. With
        // an unregistered one nobody takes the article: the field still holds ZU-1 and the status
        // bar names the class.
        if (ventanas::registrada(c.clase)) {
            // A window of master data: it took the article from its field and opened.
            kit::Window* abierta = s.principal->workspace()->activeChild();
            ASSERT_NE(abierta, w.data());
            EXPECT_STREQ(abierta->metaObject()->className(), c.clase);
            if (c.campo)
                EXPECT_TRUE(c.campo->isEmpty());
            EXPECT_TRUE(barra().isEmpty());
            // Closed and flushed before the next case, so the comparison of the active window with
            // the search starts afresh.
            abierta->closeWindow();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            continue;
        }
        if (c.campo)
            EXPECT_EQ(*c.campo, "ZU-1");
        EXPECT_EQ(barra(), QString("Advertencia: La ventana %1 no está disponible.").arg(c.clase));
    }
    EXPECT_FALSE(fdmArt->rotulos_documento);
    EXPECT_TRUE(fdmfact->id_revision_precios.isEmpty());

    // Shift+F6 opens the additional data of the article under the cursor.
    s.principal->StatusBar1->expire();
    QTest::keyClick(w->DBGridEh1, Qt::Key_F6, Qt::ShiftModifier);
    kit::Window* adicionales = s.principal->workspace()->activeChild();
    ASSERT_NE(adicionales, w.data());
    // The edit is found by object name, which avoids depending on the class of the window.
    ASSERT_NE(adicionales->findChild<QLineEdit*>("EArticulo"), nullptr);
    EXPECT_EQ(adicionales->findChild<QLineEdit*>("EArticulo")->text(), "ZU-1");
    EXPECT_TRUE(barra().isEmpty());
    adicionales->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // F6 itself does nothing; with the window registered, the button opens it.
    int abiertas = 0;
    // A plain window takes the place of the real one, and the counter tells how many times the
    // factory ran.
    ventanas::registre("Tfprovxart", [&] {
        ++abiertas;
        auto* v = new kit::Window;
        v->setObjectName("Tfprovxart");
        return v;
    });
    s.principal->StatusBar1->expire();
    tecla(w->DBGridEh1, Qt::Key_F6);
    EXPECT_EQ(abiertas, 0);
    EXPECT_TRUE(barra().isEmpty());
    w->BProveedor->click();
    EXPECT_EQ(abiertas, 1);
    // The factory refers to a local counter, so it must be removed before the test returns.
    ventanas::retire("Tfprovxart");
    // Back in the search, the cursor returns to the article the last command remembered.
    s.principal->workspace()->activeChild()->closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Moved off ZU-1 on purpose, so that the return on activation can be seen.
    ASSERT_TRUE(ubique(*w, "CJ-1"));
    w->runActivation();
    EXPECT_EQ(w->CArticulos->field("CODIGO").asString(), "ZU-1");

    // Enter while browsing opens the article's window, as F4 does.
    ventanas::registre("TFEditararti", [&] {
        auto* v = new kit::Window;
        v->setObjectName("TFEditararti");
        // The article is copied while the window is being created, which shows that the field was
        // already written by then.
        v->setProperty("articulo", s.dm->articulo_elegido);
        return v;
    });
    ASSERT_TRUE(ubique(*w, "ZU-2"));
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    kit::Window* abierta = s.principal->workspace()->activeChild();
    ASSERT_TRUE(abierta && abierta->objectName() == "TFEditararti");
    EXPECT_EQ(abierta->property("articulo").toString(), "ZU-2");
    ventanas::retire("TFEditararti");
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(BuscartiTest, AScanWhileTheSearchIsActiveFillsTheBoxAndQueries) {
    auto* scanner = new pos::SimulatedScanner(s.principal);
    // A scanner is opened first, then claimed and only then enabled. Decoding and data events are
    // switched on separately; without the latter the scan would not be delivered.
    scanner->open("sim");
    scanner->claimDevice(1000);
    scanner->setDeviceEnabled(true);
    scanner->setDecodeData(true);
    scanner->setDataEventEnabled(true);
    s.principal->OPOSScanner1 = scanner;
    // The event goes to the main window, which passes the scan on to the search because that is
    // the active window.
    QObject::connect(scanner, &pos::Scanner::dataEvent, s.principal, [this] { s.principal->OPOSScanner1DataEvent(); });

    auto w = busqueda();
    w->RBBarras->click();
    ASSERT_TRUE(scanner->simulateScan("7709990002"));
    // The comparison retries while events are processed, since the text may arrive after
    // simulateScan has returned. No key or button is needed for the query.
    QTRY_COMPARE(w->TxBuscar->text(), QString("7709990002"));
    EXPECT_EQ(codigos(*w), QStringList{"CJ-1"});
}

TEST_F(BuscartiTest, DeletingAnArticleReplicatesItToTheRelatedCompanies) {
    // Two related companies are set up, each with its own copy of ZU-2, so that the effect of the
    // deletion can be seen in both.
    Relacionadas r{s};
    r.agregue("002", "Sucursal norte");
    r.agregue("003", "Sucursal sur");
    for (const char* cia : {"002", "003"})
        r.base(cia)->exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) "
                          "values ('ZU-2', 'Zueco azul', 'UND', 0)");
    fdmArt->busqueda_articulo = "zu";
    auto w = busqueda(true);

    // No: nothing changes.
    ASSERT_TRUE(ubique(*w, "ZU-2"));
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_F3);
    // The question names the article by its description, not by its code.
    EXPECT_EQ(guion.last(), "Esta seguro de eliminar el artículo Zueco azul?");
    EXPECT_EQ(db.scalar("select count(*) from articulo where arti_cod = 'ZU-2'").toInt(), 1);

    // An article with movements: the database refuses; no replication, no new list.
    ASSERT_TRUE(ubique(*w, "ZU-1"));
    // Added after the list was read, as a marker: ZU-5 appears only once the list is read again.
    // It must be missing after the refused deletion and present after the successful one.
    articulo("ZU-5", "Zumo de pera", "A");
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_EQ(db.scalar("select count(*) from articulo where arti_cod = 'ZU-1'").toInt(), 1);
    EXPECT_FALSE(codigos(*w).contains("ZU-5"));
    // The refused deletion left nothing in the journal to be sent to the other companies.
    EXPECT_TRUE(r.diario().isEmpty());

    // Deleted here and in every related company; the journal keeps nothing.
    ASSERT_TRUE(ubique(*w, "ZU-2"));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(db.scalar("select count(*) from articulo where arti_cod = 'ZU-2'").toInt(), 0);
    for (const char* cia : {"002", "003"})
        EXPECT_EQ(r.valor(cia, "select count(*) from articulo where arti_cod = 'ZU-2'").toInt(), 0) << cia;
    EXPECT_TRUE(r.diario().isEmpty());
    EXPECT_FALSE(codigos(*w).contains("ZU-2"));
    EXPECT_TRUE(codigos(*w).contains("ZU-5"));   // the list was read again
    EXPECT_TRUE(w->Panel1->isHidden());
    // Every queued answer was used, so each F3 did ask its question.
    EXPECT_EQ(guion.unused(), 0);

    // Without immediate replication only the own company loses it.
    r.modo("SI", "PERIODICA");
    // A copy is put in 002 so that the missing replication shows: ZU-5 goes from the own company
    // and stays there.
    r.base("002")->exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) "
                        "values ('ZU-5', 'Zumo de pera', 'UND', 0)");
    ASSERT_TRUE(ubique(*w, "ZU-5"));
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(db.scalar("select count(*) from articulo where arti_cod = 'ZU-5'").toInt(), 0);
    EXPECT_EQ(r.valor("002", "select count(*) from articulo where arti_cod = 'ZU-5'").toInt(), 1);
}

// The same articles and helpers, with the session opened by a user who lacks the rights to create
// and delete.
struct BuscartiWithoutRightsTest : BuscartiTest {
    BuscartiWithoutRightsTest() : BuscartiTest(QStringLiteral("USUARIO1")) {}
};

TEST_F(BuscartiWithoutRightsTest, RefusedRightsOfDeleteAndNew) {
    fdmArt->busqueda_articulo = "zu";
    auto w = busqueda(true);
    ASSERT_TRUE(ubique(*w, "ZU-2"));
    tecla(w->DBGridEh1, Qt::Key_F5);   // the window stays
    EXPECT_EQ(guion.texts(), QStringList{kNoPermitido});
    ASSERT_FALSE(w.isNull());
    tecla(w->DBGridEh1, Qt::Key_F3);   // the window closes
    // The two refusals are the only texts shown, so the right is checked before the question about
    // deleting is asked.
    EXPECT_EQ(guion.texts(), (QStringList{kNoPermitido, kNoPermitido}));
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(db.scalar("select count(*) from articulo where arti_cod = 'ZU-2'").toInt(), 1);
}

} // namespace
