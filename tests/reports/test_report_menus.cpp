// The report menus offscreen on the test session: places, buttons, rights (also against
// the main window's report menu) and several report windows open at once.

#include "sesion.h"

#include "reports/menus_informes.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include "platform/fb/firebird.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>

using namespace shelltest;

namespace {

// Stand-ins for the report windows, counting what was opened.
struct Informes {
    // Counts creations per class name. Reading a name that was never opened inserts it with 0, so
    // a test can expect 0 without looking the key up first.
    std::map<QString, int> abiertas;
    // One name for each button of the three sub-menus (4 + 6 + 4 = 14). The administrator test
    // relies on this match when it expects each class to be opened exactly once, so a new sub-menu
    // button needs its class here too.
    QStringList clases = {"Tfrngarticulos", "Tfrngprovarticulo", "Tfrngcmprasxarti", "Tfrngfaltaarti",
                          "Tfcataterceros", "Tfrngartiprov", "Tfrngcmpxprov", "Tfrngarticompra", "Tfrngfaltaprov",
                          "Tfrngcomprasprvano", "Tfrngcronologico", "Tfrngconsecutivo", "Tfrngfaltantes",
                          "Tfimpoventas"};
    // Each registered factory captures this object and its own copy of the class name. It counts
    // the call and hands back an empty window, so the tests see what a menu opened without running
    // a report.
    Informes() {
        for (const QString& c : clases)
            ventanas::registre(c, [this, c] {
                ++abiertas[c];
                auto* w = new kit::Window;
                // The tests recognise an open report among the subwindows by this object name, so
                // it has to be the class name.
                w->setObjectName(c);
                return static_cast<QWidget*>(w);
            });
    }
    // The factories hold a pointer to this object, so they must leave the registry before it is
    // gone; a later opening would otherwise write to a dead map.
    ~Informes() {
        for (const QString& c : clases) ventanas::retire(c);
    }
};

struct MenusBase : ::testing::Test {
    Sesion s;
    Guion guion;
    Informes informes;
    explicit MenusBase(const QString& usuario) : s(usuario) {}

    void SetUp() override {
        s.principal->show();
        // The menu bar's height depends on style and font. Adding it to 700 keeps the space below
        // it the same everywhere, and the places expected further down are reckoned from that 700.
        s.principal->resize(1000, 700 + s.principal->menuWidget()->sizeHint().height());
    }
    void TearDown() override {
        for (QMdiSubWindow* sub : s.principal->workspace()->subWindowList()) sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Replaces the rights of USUARIO1 as a whole: the old rows go first, then one granted row per
    // option is added in module COMPRAS. An empty list leaves the user with none.
    void derechos(std::initializer_list<int> opciones) {
        auto db = s.layout.attachCompany();
        db->exec("delete from acceso_usuario where user_cod = 'USUARIO1'");
        for (int o : opciones)
            db->exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values ('USUARIO1', 'COMPRAS', ?, 'S')",
                     {o});
    }
    // The pointer is good only while the menu is open; a test that closes the menu has to hold it
    // in a QPointer.
    template <class M>
    M* menu() {
        auto* m = new M;
        abra_ventana(s, m);
        return m;
    }
    // The assertion leaves only this helper, not the calling test, but it keeps a wrong button
    // name from being dereferenced. Deferred deletes are sent after the click so that the next
    // check sees the settled state.
    void pulse(TMenuBotones* m, const char* boton) {
        QPushButton* b = m->boton(QString::fromLatin1(boton));
        ASSERT_TRUE(b) << boton;
        b->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QAction* accion(const char* nombre) { return s.principal->findChild<QAction*>(QString::fromLatin1(nombre)); }
};

struct ReportMenusTest : MenusBase {
    ReportMenusTest() : MenusBase(QStringLiteral("USUARIO1")) {}
};
// ADMIN is an administrator of the general database.
struct MaintenanceMenuTest : MenusBase {
    MaintenanceMenuTest() : MenusBase(QStringLiteral("ADMIN")) {}
};

TEST_F(ReportMenusTest, PlacesCaptionsAndButtons) {
    struct Caso {
        // Each case makes its menu only when its turn comes, and the differing menu types come
        // back as their common base.
        std::function<TMenuBotones*()> cree;
        const char* titulo;
        QRect lugar;
        QStringList botones;
    };
    const std::vector<Caso> casos = {
        {[this] { return menu<Tfmnuinformes>(); }, "Informes", QRect(1, 320, 169, 142),
         {"Inf. &artículo", "Inf. pro&veedor", "Do&cumentos"}},
        {[this] { return menu<Tfmnuarticulo>(); }, "Inf. x artículo", QRect(196, 700 - 173 - 120, 169, 173),
         {"Ca&tálogo artículos", "Artículo pro&veedor", "Co&mpras artículo", "&Faltante artículo"}},
        {[this] { return menu<Tfmnuinfxprov>(); }, "Inf. x proveedor", QRect(196, 700 - 230 - 120, 177, 230),
         {"Dire&ctorio", "Art. pro&veedor", "Co&mpras prov.", "Artíc&ulos compra", "&Faltantes prov.", "Compras &Anuales"}},
        {[this] { return menu<Tfmnudocum>(); }, "Inf. x documento", QRect(196, 700 - 173 - 120, 172, 173),
         {"Cro&nológico", "Con&secutivos", "&Faltantes compra", "I&mpuestos compra"}},
    };
    for (const Caso& c : casos) {
        TMenuBotones* m = c.cree();
        EXPECT_EQ(m->windowTitle(), c.titulo);
        EXPECT_EQ(m->subWindow()->geometry(), c.lugar) << c.titulo;
        QStringList textos;
        // Starts above any valid position so that the first button passes; each later one must lie
        // below the one before it, which ties the order of the captions to the order on screen.
        int y = -1;
        for (QPushButton* b : m->findChildren<QPushButton*>()) {
            textos << b->text();
            EXPECT_EQ(b->size(), QSize(130, 30));
            EXPECT_GT(b->y(), y);
            y = b->y();
        }
        EXPECT_EQ(textos, c.botones);
        EXPECT_EQ(m->palette().color(QPalette::Window), QColor(0xD9, 0xE8, 0xED));
    }
    // The main window's button opens the reports menu (registered by its class name).
    s.principal->findChild<QPushButton*>(QStringLiteral("BtInformes"))->click();
    int informes = 0;
    for (QMdiSubWindow* sub : s.principal->workspace()->subWindowList())
        informes += sub->widget()->objectName() == "Fmnuinformes";
    // One is the menu opened by the first case, still open, and the other comes from the button
    // just clicked.
    EXPECT_EQ(informes, 2);
}

TEST_F(ReportMenusTest, RightsOfTheSubMenusAndOfTheMainMenuDifferForTwoReports) {
    // With only option 91 granted, the same number opens different reports: the supplier sub-menu
    // ties it to Tfrngartiprov, the main menu to Tfrngcmpxprov.
    derechos({91});
    auto* m = menu<Tfmnuinfxprov>();
    pulse(m, "BtArtproveedor");
    EXPECT_EQ(informes.abiertas["Tfrngartiprov"], 1);
    pulse(m, "BtCompras");
    EXPECT_EQ(informes.abiertas["Tfrngcmpxprov"], 0);
    EXPECT_EQ(guion.texts(), QStringList{TMenuBotones::kRechazo});

    accion("Informe91")->trigger();   // "&Compras por proveedor"
    EXPECT_EQ(informes.abiertas["Tfrngcmpxprov"], 1);
    accion("Informe92")->trigger();   // "Artículos por &proveedor" of the supplier sub-menu
    // Still 1 from the sub-menu, because the main menu asks for a right that was not granted; the
    // second message below is that refusal.
    EXPECT_EQ(informes.abiertas["Tfrngartiprov"], 1);
    EXPECT_EQ(guion.texts().size(), 2);

    // No right: refused; the yearly report has none and opens for everyone, twice at once.
    derechos({});
    pulse(m, "BtArtproveedor");
    EXPECT_EQ(informes.abiertas["Tfrngartiprov"], 1);
    pulse(m, "BtAnuales");
    pulse(m, "BtAnuales");
    EXPECT_EQ(informes.abiertas["Tfrngcomprasprvano"], 2);
    // The counter above tells how many were created; this one tells that both are still open side
    // by side.
    int anuales = 0;
    for (QMdiSubWindow* sub : s.principal->workspace()->subWindowList())
        anuales += sub->widget()->objectName() == "Tfrngcomprasprvano";
    EXPECT_EQ(anuales, 2);
    EXPECT_TRUE(m->isVisible());   // the menu stays open
}

TEST_F(MaintenanceMenuTest, AnAdministratorOpensEveryEntry) {
    derechos({});
    // The list's type is spelled out because the three menus have different classes. All three are
    // open before the first button is clicked.
    for (TMenuBotones* m : std::initializer_list<TMenuBotones*>{menu<Tfmnuarticulo>(), menu<Tfmnuinfxprov>(),
                                                                 menu<Tfmnudocum>()})
        for (QPushButton* b : m->findChildren<QPushButton*>()) b->click();
    for (const QString& c : informes.clases) EXPECT_EQ(informes.abiertas[c], 1) << c.toStdString();
    EXPECT_TRUE(guion.texts().isEmpty());
}

TEST_F(ReportMenusTest, EscClosesAMenuOnlyWithoutModifiers) {
    // The QPointer turns null when the menu is destroyed, which is how the test tells closed from
    // open.
    QPointer<Tfmnudocum> m = menu<Tfmnudocum>();
    tecla(m->boton("BtCronologico"), Qt::Key_Escape, Qt::ShiftModifier);
    // Stops the test here if the menu is gone, since the next line uses it again.
    ASSERT_FALSE(m.isNull());
    tecla(m->boton("BtCronologico"), Qt::Key_Escape);
    EXPECT_TRUE(m.isNull());
}

} // namespace
