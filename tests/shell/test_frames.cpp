// The window frames on the test company database: a master with its nested lines, a
// search in pick and consult mode, and a document capture, each driven through keys.

#include "sesion.h"

#include "platform/kit/statusbar.h"
#include "shell/fdm.h"
#include "shell/marcos.h"
#include "shell/numeracion_transaccion.h"
#include "shell/panel_imagen.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using namespace shelltest;

namespace {

const char* const kDocumentos = "SELECT * FROM DOCUMENTO_PRUEBA ORDER BY DOPR_ID";
const char* const kLineas = "SELECT * FROM DOCUMENTO_PRUEBA_LINEAS WHERE DOPR_ID = :DOPR_ID ORDER BY DOPL_ITEM";

// A master window over the test documents and their lines.
class TfPruebaMaestro : public TMarcoMaestro {
public:
    explicit TfPruebaMaestro(const QString& sql = kDocumentos) : TMarcoMaestro(nullptr, "FPruebaMaestro", "Prueba") {
        maestro = datos("CDocumentos", sql);
        lineas = datos("CLineas", kLineas);
        lineas->setMaster(maestro, "DOPR_ID");
        campo_id = "DOPR_ID";
        procedimiento_id = "CAMBIE_ID_DOCPRUEBA";
        maestro->onNewRecord = [](ds::ClientDataset& d) {
            d["DOPR_ID"] = 0;
            d["TIDO_COD"] = 999;
            d["PREF_PRE"] = "0000";
        };
        DBGridEh1 = rejilla(maestro, "DBGridEh1");
        DBGridEh1->addColumn("DOPR_NUMERO", "Número", 80);
        DBGridEh2 = rejilla(lineas, "DBGridEh2");
        DBGridEh2->addColumn("DOPL_ITEM", "Item", 40);
        DBGridEh2->addColumn("DOPL_DES", "Descripción", 200);
        teclas_nuevo_borrar();
        boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
        abra({500, 400}, {maestro});
    }
    ds::ClientDataset* lineas;
    kit::Grid* DBGridEh1;
    kit::Grid* DBGridEh2;
};

struct FramesTest : WindowTest {

    void documento(int id, const char* numero, std::initializer_list<const char*> lineas = {}) {
        s.dm->Velmora.exec("insert into documento_prueba (dopr_id, tido_cod, pref_pre, dopr_numero) values (?, 999, '0000', ?)",
                           {id, QString::fromLatin1(numero)});
        int item = 0;
        for (const char* l : lineas)
            s.dm->Velmora.exec("insert into documento_prueba_lineas (dopr_id, dopl_item, dopl_des) values (?, ?, ?)",
                               {id, ++item, QString::fromLatin1(l)});
    }
    int cuenta(const char* tabla) {
        return int(s.dm->Velmora.scalar(QStringLiteral("select count(*) from %1").arg(tabla)).toInt());
    }
};

// F5 adds a row in the grid with the focus, F2 saves master and lines in one apply (the
// master taking its id from the procedure), F3 asks and deletes, Esc discards.
TEST_F(FramesTest, MasterKeysNewSaveDeleteAndEscape) {
    struct Caso {
        const char* que;
        std::function<void(TfPruebaMaestro*, Guion&)> haga;
        int documentos, lineas;
    };
    const Caso casos[] = {
        {"F5 then F2",
         [&](TfPruebaMaestro* w, Guion& g) {
             w->DBGridEh1->setFocus();
             tecla(w->DBGridEh1, Qt::Key_F5);
             w->maestro->field("DOPR_NUMERO") = "000050";
             w->DBGridEh2->setFocus();
             tecla(w->DBGridEh2, Qt::Key_F5);
             w->lineas->field("DOPL_ITEM") = 1;
             w->lineas->field("DOPL_DES") = "Primera";
             tecla(w->DBGridEh2, Qt::Key_F2);
         },
         2, 2},
        {"F3 answered yes, then F2",
         [&](TfPruebaMaestro* w, Guion& g) {
             ASSERT_TRUE(w->maestro->locate("DOPR_ID", 1));
             w->DBGridEh1->setFocus();
             g.yes();
             tecla(w->DBGridEh1, Qt::Key_F3);
             EXPECT_EQ(g.last(), QString::fromUtf8("¿Borrar el registro?"));
             tecla(w->DBGridEh1, Qt::Key_F2);
         },
         0, 0},
        {"F3 answered no, then Esc",
         [&](TfPruebaMaestro* w, Guion& g) {
             w->DBGridEh1->setFocus();
             g.no();
             tecla(w->DBGridEh1, Qt::Key_F3);
             tecla(w->DBGridEh1, Qt::Key_F5);
             w->maestro->field("DOPR_NUMERO") = "000060";
             tecla(w->DBGridEh1, Qt::Key_Escape);   // cancels the new row's edit
             tecla(w->DBGridEh1, Qt::Key_Escape);   // closes, discarding
         },
         1, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Guion g;   // this case's questions and boxes
        s.dm->Velmora.exec("delete from documento_prueba");
        documento(1, "000001", {"Única"});
        auto w = abra(s, new TfPruebaMaestro);
        ASSERT_FALSE(w.isNull());
        c.haga(w, g);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(cuenta("documento_prueba"), c.documentos);
        EXPECT_EQ(cuenta("documento_prueba_lineas"), c.lineas);
        EXPECT_EQ(g.shown().count(), c.documentos == 2 ? 0 : 1);   // only the question of F3
    }
    EXPECT_EQ(s.dm->Velmora.scalar("select max(dopr_id) from documento_prueba").toInt(), 1);
}

// A refused apply (a number already taken) keeps the window open with the new master and
// its line pending, the error told once.
TEST_F(FramesTest, RefusedApplyKeepsEverythingPending) {
    documento(1, "000001");
    auto w = abra(s, new TfPruebaMaestro);
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_F5);
    w->maestro->field("DOPR_NUMERO") = "000001";
    w->DBGridEh2->setFocus();
    tecla(w->DBGridEh2, Qt::Key_F5);
    w->lineas->field("DOPL_ITEM") = 1;
    w->lineas->field("DOPL_DES") = "Pendiente";
    tecla(w->DBGridEh2, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().count(), 1) << guion.texts().join(" | ").toStdString();
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(w->maestro->hasChanges());
    EXPECT_EQ(w->maestro->rowCount(), 2);
    EXPECT_EQ(w->lineas->rowCount(), 1);
    EXPECT_EQ(w->lineas->field("DOPL_DES").asString(), "Pendiente");
    EXPECT_EQ(cuenta("documento_prueba"), 1);
    EXPECT_EQ(cuenta("documento_prueba_lineas"), 0);
    // Corrected, the same rows save, keeping the id the first try took.
    const int id = int(w->maestro->field("DOPR_ID").asInt());
    EXPECT_GT(id, 100);
    w->maestro->edit();
    w->maestro->field("DOPR_NUMERO") = "000002";
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(s.dm->Velmora.scalar("select dopr_id from documento_prueba where dopr_numero = '000002'").toInt(), id);
    EXPECT_EQ(cuenta("documento_prueba_lineas"), 1);
}

// A window that only counts how often it became the active child.
class Contada : public kit::Window {
public:
    explicit Contada(const char* nombre) {
        setObjectName(QString::fromLatin1(nombre));
        connect(this, &kit::Window::activated, this, [this] { ++activaciones; });
    }
    int activaciones = 0;
};

// Three child windows: a list, the search it opened, and a master the search opened. The
// master closing through its save makes its opener, the search, the active child again
// (once), in front of the list; the list is not activated, and both stay where and as they
// were. The area on its own would activate the next child in creation order, the list,
// and raise it over the search.
TEST_F(FramesTest, ASaveThatClosesTheWindowHandsTheActivationBackToItsOpener) {
    kit::Workspace* ws = s.principal->workspace();
    QPointer<Contada> lista = new Contada("Lista");
    abra_ventana(s, lista);
    QPointer<Contada> busqueda = new Contada("Busqueda");
    abra_ventana(s, busqueda);
    auto m = abra(s, new TfPruebaMaestro);
    ASSERT_TRUE(m);
    EXPECT_EQ(ws->opener(m), busqueda.data());
    EXPECT_EQ(ws->opener(busqueda), lista.data());
    // The user looked at the list before going back to the master.
    ws->setActiveSubWindow(lista->subWindow());
    ws->setActiveSubWindow(m->subWindow());
    QApplication::processEvents();
    const int vistas_lista = lista->activaciones, vistas_busqueda = busqueda->activaciones;
    const QRect geo_lista = lista->subWindow()->geometry(), geo_busqueda = busqueda->subWindow()->geometry();

    m->DBGridEh1->setFocus();
    tecla(m->DBGridEh1, Qt::Key_F5);
    m->maestro->field("DOPR_NUMERO") = "000070";
    tecla(m->DBGridEh1, Qt::Key_F2);
    ASSERT_TRUE(m.isNull()) << guion.texts().join(" | ").toStdString();
    EXPECT_EQ(cuenta("documento_prueba"), 1);

    ASSERT_TRUE(lista && busqueda);
    EXPECT_EQ(ws->activeChild(), busqueda.data());
    EXPECT_EQ(busqueda->activaciones, vistas_busqueda + 1);
    EXPECT_EQ(lista->activaciones, vistas_lista);
    for (Contada* w : {lista.data(), busqueda.data()}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(w->subWindow()->isVisible());
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(w->subWindow()->isMinimized());
    }
    EXPECT_EQ(lista->subWindow()->geometry(), geo_lista);
    EXPECT_EQ(busqueda->subWindow()->geometry(), geo_busqueda);
    const QList<QMdiSubWindow*> apiladas = ws->subWindowList(QMdiArea::StackingOrder);
    EXPECT_GT(apiladas.indexOf(busqueda->subWindow()), apiladas.indexOf(lista->subWindow()));
}

// A window whose dataset cannot open is reported and goes away without a crash.
TEST_F(FramesTest, ConstructionFailureClosesTheWindow) {
    auto w = abra(s, new TfPruebaMaestro("SELECT * FROM TABLA_QUE_NO_EXISTE"));
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    ASSERT_EQ(guion.shown().count(), 1);
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(s.principal->workspace()->children().isEmpty());
}

class TfPruebaBusqueda : public TMarcoBusqueda {
public:
    TfPruebaBusqueda() : TMarcoBusqueda(nullptr, "FPruebaBusqueda", "Buscar") {
        criterio("NUMERO", ds::FieldType::Text, 20, "Número:");
        resultados("SELECT * FROM DOCUMENTO_PRUEBA WHERE DOPR_NUMERO STARTING WITH :NUMERO ORDER BY DOPR_NUMERO");
        DBGridEh1->addColumn("DOPR_NUMERO", "Número", 80);
        abra({400, 300}, {criterios});
    }
};

// Pick mode writes the chosen key into the hand-off field and closes; consult mode writes
// it and opens the window registered under the class name.
TEST_F(FramesTest, SearchPicksAndConsults) {
    documento(7, "000007");
    documento(8, "000080");
    QString elegido = "viejo";
    auto w = abra(s, new TfPruebaBusqueda);
    w->modo_eleccion(&elegido, "DOPR_ID");
    auto* numero = w->findChild<QLineEdit*>("NUMERO");
    ASSERT_NE(numero, nullptr);
    numero->setText("00008");
    w->busque();
    ASSERT_EQ(w->resultado->rowCount(), 1);
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(elegido, "8");

    QString consulta;
    QPointer<kit::Window> abierta;
    ventanas::registre("TfPruebaConsulta", [&] {
        abierta = new kit::Window;
        abierta->setObjectName("FPruebaConsulta");
        return abierta.data();
    });
    auto c = abra(s, new TfPruebaBusqueda);
    c->modo_consulta("TfPruebaConsulta", &consulta, "DOPR_NUMERO");
    c->busque();
    ASSERT_EQ(c->resultado->rowCount(), 2);   // an empty criterion finds every document
    c->DBGridEh1->setFocus();
    tecla(c->DBGridEh1, Qt::Key_Return);
    EXPECT_FALSE(c.isNull());
    EXPECT_EQ(consulta, "000007");
    ASSERT_FALSE(abierta.isNull());
    EXPECT_EQ(s.principal->workspace()->activeChild(), abierta.data());
    ventanas::retire("TfPruebaConsulta");
    EXPECT_TRUE(guion.texts().isEmpty());
}

// A search whose statement the database may refuse: a divisor of 0.
class TfPruebaDivision : public TMarcoBusqueda {
public:
    TfPruebaDivision() : TMarcoBusqueda(nullptr, "FPruebaDivision", "Buscar") {
        criterio("DIVISOR", ds::FieldType::Integer, 0, "Divisor:");
        resultados("SELECT * FROM DOCUMENTO_PRUEBA WHERE DOPR_ID / :DIVISOR >= 0 ORDER BY DOPR_ID", {}, "CDocumentos");
        abra({400, 300}, {criterios});
    }
    void divisor(int d) {
        if (criterios->isEmpty()) criterios->append();
        else criterios->edit();
        criterios->field("DIVISOR") = d;
        criterios->post();
        busque();
    }
};

// A search the database refuses is reported and the list shows the last search that
// worked; pick mode answers an empty key on an empty list only when the window says so.
TEST_F(FramesTest, SearchFailureKeepsTheListAndEmptyPicks) {
    documento(7, "000007");
    documento(8, "000080");
    auto w = abra(s, new TfPruebaDivision);
    EXPECT_EQ(w->resultado->objectName(), "CDocumentos");
    w->divisor(1);
    ASSERT_EQ(w->resultado->rowCount(), 2);
    w->divisor(0);
    ASSERT_EQ(guion.shown().size(), 1);
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(w->resultado->isActive());
    EXPECT_EQ(w->resultado->rowCount(), 2);
    w->divisor(2);
    EXPECT_EQ(w->resultado->rowCount(), 2);
    // A statement composed for the search that the database refuses: the last one that
    // worked reads the list again.
    const QString buena = w->resultado->commandText();
    w->antes_de_buscar = [&] { w->resultado->setCommandText("SELECT * FROM TABLA_QUE_NO_EXISTE"); };
    w->divisor(1);
    ASSERT_EQ(guion.shown().size(), 2);
    EXPECT_TRUE(w->resultado->isActive());
    EXPECT_EQ(w->resultado->rowCount(), 2);
    EXPECT_EQ(w->resultado->commandText(), buena);
    w->antes_de_buscar = nullptr;

    QString elegido = "viejo";
    s.dm->Velmora.exec("delete from documento_prueba");
    w->busque();
    ASSERT_TRUE(w->resultado->isEmpty());
    w->modo_eleccion(&elegido, "DOPR_ID");
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(elegido, "viejo");
    w->eleccion_vacia = true;
    tecla(w->DBGridEh1, Qt::Key_Return);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(elegido.isEmpty());
}

// Enter in a criterion's editor searches (the window composing its statement first);
// Enter elsewhere does what Enter in the grid does; a button keeps its own Enter.
TEST_F(FramesTest, EnterSearchesFromACriterionAndAcceptsElsewhere) {
    documento(7, "000007");
    documento(8, "000080");
    QString elegido;
    auto w = abra(s, new TfPruebaBusqueda);
    w->modo_eleccion(&elegido, "DOPR_ID");
    int compuestas = 0;
    w->antes_de_buscar = [&] {
        ++compuestas;
        EXPECT_FALSE(w->resultado->isActive());
    };
    auto* numero = w->findChild<QLineEdit*>("NUMERO");
    auto* otro = new QLineEdit(w);
    otro->show();
    auto* boton = new QPushButton("Nada", w);
    boton->show();
    int pulsado = 0;
    QObject::connect(boton, &QPushButton::clicked, [&] { ++pulsado; });
    QApplication::setActiveWindow(s.principal);
    numero->setFocus();
    numero->setText("00008");
    tecla(numero, Qt::Key_Return);
    EXPECT_EQ(compuestas, 1);
    ASSERT_EQ(w->resultado->rowCount(), 1);
    EXPECT_FALSE(w.isNull());
    boton->setFocus();
    tecla(boton, Qt::Key_Return);
    EXPECT_EQ(pulsado, 1);
    EXPECT_FALSE(w.isNull());
    otro->setFocus();
    tecla(otro, Qt::Key_Return);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(elegido, "8");
    EXPECT_TRUE(guion.texts().isEmpty());
}

class TfPruebaCaptura : public TMarcoCaptura {
public:
    explicit TfPruebaCaptura(QString* impresion) : TMarcoCaptura(nullptr, "FPruebaCaptura", "Documento de prueba") {
        maestro = datos("CDocumento", "SELECT * FROM DOCUMENTO_PRUEBA WHERE DOPR_ID = :DOPR_ID");
        maestro->setParam("DOPR_ID", 0);
        lineas = datos("CLineas", kLineas);
        lineas->setMaster(maestro, "DOPR_ID");
        tipo = 999;
        campo_id = "DOPR_ID";
        campo_prefijo = "PREF_PRE";
        campo_numero = "DOPR_NUMERO";
        procedimiento_id = "CAMBIE_ID_DOCPRUEBA";
        clase_impresion = "TfPruebaImpresion";
        id_impresion = impresion;
        maestro->onNewRecord = [](ds::ClientDataset& d) {
            d["TIDO_COD"] = 999;
            d["PREF_PRE"] = "0000";
        };
        kit::Form* f = formulario(maestro);
        ENumero = f->text("DOPR_NUMERO", "Número:", "ENumero");
        cuerpo()->addLayout(f->layout());
        DBGridEh1 = rejilla(lineas, "DBGridEh1");
        DBGridEh1->addColumn("DOPL_ITEM", "Item", 40);
        DBGridEh1->addColumn("DOPL_DES", "Descripción", 200);
        DBGridEh1->addColumn("DOPL_CANT", "Cantidad", 80).setFooter(kit::FooterKind::Sum, "#,##0.00");
        DBGridEh1->setFooterVisible(true);
        boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
        abra({600, 400}, {maestro}, [this] { nuevo_documento(); });
    }
    QLineEdit* ENumero;
    kit::Grid* DBGridEh1;
};

// The capture proposes the series' next number, asks before Esc discards, saves header and
// lines with a new id, shows the number the database stored (noting in the status bar that
// it is another), hands the id to the print window and starts a new document.
TEST_F(FramesTest, CaptureProposesSavesPrintsAndStartsAgain) {
    TipoPrueba tipo999;
    s.dm->Velmora.exec("update prefijos set pref_actual = '000005' where tido_cod = 999 and pref_pre = '0000'");
    // Another user's document takes number 5 after the proposal: the database moves this one on.
    s.layout.attachCompany()->exec("create trigger documento_prueba_bi for documento_prueba active before insert position 0 as "
                       "begin while (exists(select 1 from documento_prueba where tido_cod = new.tido_cod and "
                       "pref_pre = new.pref_pre and dopr_numero = new.dopr_numero)) do "
                       "new.dopr_numero = lpad(trim(cast(cast(new.dopr_numero as integer) + 1 as varchar(20))), 6, '0'); end");
    QString impresion;
    int impresiones = 0;
    ventanas::registre("TfPruebaImpresion", [&] {
        ++impresiones;
        auto* v = new kit::Window;
        v->setObjectName("FPruebaImpresion");
        return v;
    });
    auto w = abra(s, new TfPruebaCaptura(&impresion));
    EXPECT_EQ(w->ENumero->text(), "000005");
    EXPECT_EQ(w->numero_propuesto(), "000005");

    w->DBGridEh1->setFocus();
    w->lineas->append();
    w->lineas->field("DOPL_ITEM") = 1;
    w->lineas->field("DOPL_CANT") = "2.50";
    w->lineas->post();
    w->lineas->append();
    w->lineas->field("DOPL_ITEM") = 2;
    w->lineas->field("DOPL_CANT") = "1,000";
    w->lineas->post();
    EXPECT_EQ(w->DBGridEh1->footerText(2), "1,002.50");

    guion.no();
    tecla(w->DBGridEh1, Qt::Key_Escape);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.last(), kit::kCancelQuestion);

    documento(3, "000005");
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());   // the capture stays for the next document
    const int id = int(s.dm->Velmora.scalar("select dopr_id from documento_prueba where dopr_numero = '000006'").toInt());
    EXPECT_GT(id, 100);
    EXPECT_EQ(s.dm->Velmora.scalar("select sum(dopl_cant) from documento_prueba_lineas where dopr_id = ?", {id}).toString(),
              "1002.5");
    EXPECT_TRUE(s.principal->StatusBar1->text().endsWith(QString::fromUtf8("El documento se grabó con el número 000006")))
        << s.principal->StatusBar1->text().toStdString();
    EXPECT_EQ(impresiones, 1);
    EXPECT_EQ(impresion, QString::number(id));
    // A new, empty document with the next number.
    EXPECT_EQ(w->maestro->field("DOPR_ID").asInt(), 0);
    EXPECT_EQ(w->lineas->rowCount(), 0);
    EXPECT_EQ(w->ENumero->text(), "000007");
    ventanas::retire("TfPruebaImpresion");
}

// The number the save's own transaction finds free is proposed without a second test; one
// already taken there is passed over as before.
TEST_F(FramesTest, TheNextDocumentAfterASaveSkipsATakenNumber) {
    TipoPrueba tipo999;
    s.dm->Velmora.exec("update prefijos set pref_actual = '000005' where tido_cod = 999 and pref_pre = '0000'");
    ventanas::registre("TfPruebaImpresion", [] { return new kit::Window; });
    auto w = abra(s, new TfPruebaCaptura(nullptr));
    ASSERT_EQ(w->ENumero->text(), "000005");
    struct Caso {
        const char* tomado;     // stored by another user before the save ("": none)
        const char* siguiente;  // the new document's number
    };
    const Caso casos[] = {{"000006", "000007"}, {"", "000008"}};
    int id = 10;
    for (const Caso& c : casos) {
        if (*c.tomado) {
            // Stored without moving the series: the save leaves PREF_ACTUAL on the taken number.
            documento(++id, c.tomado);
            s.dm->Velmora.exec("update prefijos set pref_actual = ? where tido_cod = 999 and pref_pre = '0000'",
                               {w->ENumero->text()});
        }
        w->DBGridEh1->setFocus();
        w->lineas->append();
        w->lineas->field("DOPL_ITEM") = 1;
        w->lineas->field("DOPL_CANT") = "1";
        w->lineas->post();
        tecla(w->DBGridEh1, Qt::Key_F2);
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(w->maestro->field("DOPR_ID").asInt(), 0) << c.siguiente;
        EXPECT_EQ(w->ENumero->text(), c.siguiente);
    }
    ventanas::retire("TfPruebaImpresion");
}

// The save's single read before its commit answers what the two separate reads answer:
// the stored number of the id, and the series' next number only while no document has it
// (a short number padded as the number test pads it).
TEST_F(FramesTest, TheSavesOneReadMatchesTheNumberAndTheFreeTest) {
    TipoPrueba tipo999;
    documento(11, "000005");
    documento(12, "000009");
    struct Caso {
        const char* actual;   // PREF_ACTUAL of series 0000
        const char* prefijo;  // series asked about
        int id;               // document asked about
        const char* numero;   // stored prefix and number ("" no such document)
        const char* libre;    // the free next number ("" taken or no series)
    };
    const Caso casos[] = {
        {"000005", "0000", 11, "0000000005", ""},
        {"000006", "0000", 11, "0000000005", "000006"},
        {"5", "0000", 12, "0000000009", ""},
        {"6", "0000", 12, "0000000009", "6"},
        {"000006", "ZZZZ", 99, "", ""},
    };
    for (const Caso& c : casos) {
        s.dm->Velmora.exec("update prefijos set pref_actual = ? where tido_cod = 999 and pref_pre = '0000'",
                           {QString::fromLatin1(c.actual)});
        fb::Transaction tr(s.dm->Velmora);
        const auto r = numeracion::tras_grabar(tr, 999, c.id, QString::fromLatin1(c.prefijo));
        ASSERT_TRUE(r.has_value()) << c.actual;
        EXPECT_EQ(r->numero, QString::fromLatin1(c.numero)) << c.actual << " " << c.id;
        EXPECT_EQ(r->libre, QString::fromLatin1(c.libre)) << c.actual << " " << c.prefijo;
        EXPECT_EQ(r->numero, numeracion::num_documento(tr, 999, c.id)) << c.actual;
        EXPECT_EQ(r->libre, numeracion::actual_libre(tr, 999, QString::fromLatin1(c.prefijo))) << c.actual;
        tr.rollback();
    }
    // A type without a number table: the caller asks each read on its own.
    fb::Transaction tr(s.dm->Velmora);
    EXPECT_FALSE(numeracion::tras_grabar(tr, 998, 11, QStringLiteral("0000")).has_value());
}

// A window's datasets go before its widgets: the picture panel left without its dataset
// shows nothing, and a click on it asks for no file (an unscripted box fails the test).
TEST(PictureFrame, APanelWhoseDatasetIsGoneShowsNothingAndTakesNoClick) {
    QWidget host;
    auto d = std::make_unique<ds::ClientDataset>(nullptr, QStringLiteral("CFotos"));
    d->addField(QStringLiteral("FOTO"), ds::FieldType::Blob);
    d->createDataSet();
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buf, "PNG"));
    d->append();
    (*d)[QStringLiteral("FOTO")] = png;
    d->post();
    auto* p = new TPanelImagen(&host, QStringLiteral("PFoto"), QStringLiteral("Foto"), d.get(), QStringLiteral("FOTO"));
    host.show();
    p->show();
    p->muestre();
    ASSERT_FALSE(p->Imagen->pixmap().isNull());
    d.reset();
    p->muestre();
    EXPECT_TRUE(p->Imagen->pixmap().isNull());
    QTest::mouseClick(p->Imagen, Qt::LeftButton);
}

} // namespace
