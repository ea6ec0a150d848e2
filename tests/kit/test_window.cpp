#include "kittest.h"
#include "platform/kit/button_keys.h"
#include "platform/kit/form.h"
#include "platform/kit/leave.h"
#include "platform/kit/reading_order.h"
#include "platform/kit/barlayout.h"
#include "platform/kit/window.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSet>
#include <QScrollArea>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <tuple>
#include <memory>

namespace {

// ---------------------------------------------------------------- placement rules

struct ChildCase {
    QSize client;
    int n;
    int heightAllowance, widthAllowance;
    QRect expected;
};

TEST(Placement, ChildRule) {
    const ChildCase cases[] = {
        {{1000, 700}, 0, 120, 130, QRect(0, 0, 870, 580)},
        {{1000, 700}, 2, 120, 130, QRect(12, 16, 858, 564)},
        {{1280, 900}, 5, 120, 130, QRect(30, 40, 1120, 740)},
        {{1000, 700}, 1, 130, 140, QRect(6, 8, 854, 562)},   // a window with larger allowances
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::childGeometry(c.client, c.n, c.heightAllowance, c.widthAllowance), c.expected)
            << "client " << c.client.width() << "x" << c.client.height() << " n=" << c.n;
    EXPECT_EQ(kit::childRule()(QSize(1000, 700), 2), QRect(12, 16, 858, 564));
}

TEST(Placement, CentredRoundsUpAlsoBelowZero) {
    struct {
        QSize client, size;
        QPoint topLeft;
    } cases[] = {
        {{1000, 700}, {370, 287}, {253, 147}},   // (505/2, 293/2) rounded up
        {{1000, 700}, {371, 288}, {252, 146}},   // exact halves
        {{400, 300}, {370, 287}, {-47, -53}},    // ceiling(-47.5), ceiling(-53.5)
    };
    for (const auto& c : cases) {
        const QRect r = kit::centredGeometry(c.client, c.size);
        EXPECT_EQ(r.topLeft(), c.topLeft) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(r.size(), c.size);
    }
    EXPECT_EQ(kit::centred({370, 287})(QSize(1000, 700), 7).topLeft(), QPoint(253, 147));   // n plays no part
}

// The sizes the rules give are least sizes: a window whose layout needs more grows on
// both sides by one factor, never beyond the room it has; a fixed size grows only on the
// side that lacks.
TEST(Placement, OpeningSizeGrowsByOneFactorWithinTheRoom) {
    struct {
        QSize least, need, room, expected;
        bool fixed = false;
    } cases[] = {
        {{379, 412}, {300, 400}, {1470, 850}, {379, 412}},     // fits: the rule's size
        {{379, 412}, {500, 300}, {1470, 850}, {500, 544}},     // wider: 500/379 on both sides
        {{500, 190}, {420, 380}, {1470, 850}, {1000, 380}},    // taller: twice as large
        {{400, 300}, {1000, 900}, {900, 700}, {900, 700}},     // more than the room: capped
        {{800, 600}, {850, 300}, {820, 1000}, {820, 638}},     // one side capped, the other scaled
        {{729, 420}, {605, 481}, {1470, 850}, {729, 481}, true},   // fixed, taller: its width kept
        {{729, 420}, {800, 300}, {1470, 850}, {800, 420}, true},   // fixed, wider: its height kept
        {{729, 420}, {605, 900}, {1470, 850}, {729, 850}, true},   // fixed, capped by the room
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::openingSize(c.least, c.need, c.room, c.fixed), c.expected)
            << c.least.width() << "x" << c.least.height() << " needing " << c.need.width() << "x" << c.need.height()
            << (c.fixed ? " (fixed)" : "");
}

TEST(Placement, AGrownWindowIsCentredWithItsFinalSizeAndKeptInsideTheArea) {
    const kit::Placement centred = kit::centred({370, 287});
    // Centred on a client of 1000x700 as a 500x400 window would be.
    EXPECT_EQ(kit::openingGeometry(centred, {1000, 700}, 0, {500, 400}, {1000, 650}),
              QRect(kit::centredGeometry({1000, 700}, {500, 400}).topLeft(), QSize(500, 400)));
    // The child rule keeps its corner; a window taller than the room left below it moves up.
    EXPECT_EQ(kit::openingGeometry(kit::childRule(), {1000, 700}, 3, {600, 500}, {1000, 650}), QRect(18, 24, 600, 500));
    EXPECT_EQ(kit::openingGeometry(kit::childRule(), {1000, 700}, 3, {600, 640}, {1000, 650}), QRect(18, 10, 600, 640));
    // Centred too high above a small client: moved inside.
    EXPECT_EQ(kit::openingGeometry(centred, {400, 300}, 0, {380, 290}, {400, 300}).topLeft(), QPoint(0, 0));
}

// ---------------------------------------------------------------- workspace

class Plain : public kit::Window {
public:
    explicit Plain(QWidget* p = nullptr) : kit::Window(p) {
        auto* l = new QVBoxLayout(this);
        for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(name));
            l->addWidget(e);
        }
        memo = new QPlainTextEdit(this);
        l->addWidget(memo);
        list = new QListWidget(this);
        list->addItems({QStringLiteral("uno"), QStringLiteral("dos")});
        l->addWidget(list);
        button = new QPushButton(QStringLiteral("F2:Grabar"), this);
        l->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        connect(this, &kit::Window::activated, this, [this] { ++activations; });
    }
    QLineEdit* edit(int i) const { return findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i)); }
    bool keyPreview(QKeyEvent* e) override {
        if (e->key() == Qt::Key_F5) ++f5Previews;
        return false;
    }
    int f5Previews = 0;
    QPlainTextEdit* memo;
    QListWidget* list;
    QPushButton* button;
    int clicks = 0;
    int activations = 0;
};

struct WorkspaceTest : ::testing::Test {
    TestScript script;
    kit::Workspace ws;
    void SetUp() override {
        ws.resize(1000, 700);
        ws.show();
        ws.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ws));
    }
    void TearDown() override { flushDeletes(); }
};

TEST_F(WorkspaceTest, PlacesChildrenByRuleAndCountsOpenOnes) {
    EXPECT_EQ(ws.clientSize(), QSize(1000, 700));
    ws.open(new Plain);
    ws.open(new Plain);
    QMdiSubWindow* third = ws.open(new Plain);
    EXPECT_EQ(third->geometry(), QRect(12, 16, 858, 564));
    auto* fixed = new kit::Window;   // nothing inside: the rule's size holds
    fixed->setPlacement(kit::centred({370, 287}));
    EXPECT_EQ(ws.open(fixed)->geometry(), QRect(253, 147, 370, 287));
    EXPECT_EQ(ws.children().size(), 4);
    EXPECT_EQ(ws.activeChild(), fixed);
}

// A window of many editors given a small fixed size: it opens as tall as its layout needs,
// its width kept, centred with that size, and cannot be shrunk below it; one that does not
// fit the area at all takes the area and scrolls its contents.
class Tall : public kit::Window {
public:
    explicit Tall(int rows, QWidget* p = nullptr) : kit::Window(p) {
        auto* l = new QVBoxLayout(this);
        for (int i = 0; i < rows; ++i) l->addWidget(new QLineEdit(this));
        setFixedPlacement({300, 120});
    }
};

TEST_F(WorkspaceTest, AWindowOpensAtLeastAsLargeAsItsLayoutNeeds) {
    QMdiSubWindow* sub = ws.open(new Tall(5));
    const QSize need = sub->minimumSizeHint();
    ASSERT_GT(need.height(), 120);
    ASSERT_LT(need.width(), 300);
    EXPECT_EQ(sub->height(), need.height());
    EXPECT_EQ(sub->width(), 300);   // needing height never made it wider
    EXPECT_EQ(sub->minimumSize(), need);
    EXPECT_EQ(sub->pos(), kit::centredGeometry(ws.clientSize(), sub->size()).topLeft());
    for (QLineEdit* e : sub->widget()->findChildren<QLineEdit*>())
        EXPECT_GE(e->height(), e->minimumSizeHint().height());

    auto* huge = new Tall(60);
    QMdiSubWindow* big = ws.open(huge);
    EXPECT_TRUE(huge->bodyScrolls());
    EXPECT_TRUE(ws.viewport()->rect().contains(big->geometry()));
    EXPECT_EQ(big->height(), ws.viewport()->height());
    for (QLineEdit* e : huge->findChildren<QLineEdit*>()) EXPECT_GE(e->height(), e->minimumSizeHint().height());
}

// A row of boxes wanting more than the child rule gives: a window measuring the area takes
// their width, at most the area's from its cascade place; a fixed size is kept and its boxes
// narrowed to it. Neither scrolls; boxes sized after opening widen the first, not the second.
class Wide : public kit::Window {
public:
    Wide(int boxes, int chars, bool fixed, QWidget* p = nullptr) : kit::Window(p) {
        auto* l = new QHBoxLayout(this);
        for (int i = 0; i < boxes; ++i) {
            auto* b = new kit::Box(this);
            kit::fitChars(b, chars);
            l->addWidget(b);
        }
        if (fixed) setFixedPlacement({500, 120});
    }
};

TEST_F(WorkspaceTest, AWindowTakesTheWidthItsBoxesWantWithinTheArea) {
    struct Case {
        const char* what;
        int boxes, chars;
        bool fixed;
    };
    const Case cases[] = {{"a little wider than the rule", 3, 35, false},
                          {"far wider than the area", 10, 40, false},
                          {"fixed size", 3, 35, true}};
    const int area = ws.viewport()->width();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws.open(new Plain);   // one child before it: its cascade place is 6 px in
        auto* w = new Wide(c.boxes, c.chars, c.fixed);
        QMdiSubWindow* sub = ws.open(w);
        QApplication::processEvents();
        const int want = sub->sizeHint().width();
        ASSERT_GT(want, c.fixed ? 500 : kit::childGeometry(ws.clientSize(), 1).width());
        if (c.boxes == 3) ASSERT_LT(want, area - 6);
        EXPECT_FALSE(w->bodyScrolls());
        EXPECT_TRUE(ws.viewport()->rect().contains(sub->geometry()));
        if (c.fixed) EXPECT_EQ(sub->width(), 500);
        else EXPECT_EQ(sub->width(), std::min(want, area - 6));
        for (auto* b : w->findChildren<kit::Box*>()) EXPECT_GE(b->width(), b->minimumSizeHint().width());
        // Boxes sized once the window shows: a window measuring the area widens for them.
        const int before = sub->width();
        for (auto* b : w->findChildren<kit::Box*>()) kit::fitChars(b, kit::kBoxChars);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        if (c.fixed || before >= area - 6) EXPECT_EQ(sub->width(), before);
        else EXPECT_GT(sub->width(), before);
        EXPECT_FALSE(w->bodyScrolls());
        ws.closeAllSubWindows();
        flushDeletes();
    }
}

// A button bar wider than a fixed size: the window keeps its width and takes the height of
// the bar's rows; every button whole, none over another, in the order given, and what a
// stretch separates goes to its row's right end.
TEST_F(WorkspaceTest, AFixedWindowsButtonBarWrapsRatherThanWidenIt) {
    auto* w = new kit::Window;
    auto* l = new QVBoxLayout(w);
    l->addWidget(new QLineEdit(w));
    auto* bar = new kit::BarLayout;
    l->addLayout(bar);
    std::vector<QPushButton*> buttons;
    for (const char* t : {"F2: Grabar", "F5: Comisiones", "F6: Ent. muestra", "F8: Presupuesto", "F9: Puntos"}) {
        buttons.push_back(new QPushButton(QString::fromLatin1(t), w));
        bar->addWidget(buttons.back());
    }
    bar->addStretch();
    buttons.push_back(new QPushButton(QStringLiteral("Esc: Cancelar"), w));
    bar->addWidget(buttons.back());
    ASSERT_GT(bar->sizeHint().width(), 300);
    w->setFixedPlacement({300, 100});
    QMdiSubWindow* sub = ws.open(w);
    QApplication::processEvents();
    EXPECT_EQ(sub->width(), 300);
    EXPECT_FALSE(w->bodyScrolls());
    QRect all;
    for (size_t i = 0; i < buttons.size(); ++i) {
        QPushButton* b = buttons[i];
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_TRUE(w->rect().contains(b->geometry())) << b->text().toStdString();
        for (size_t j = 0; j < i; ++j) EXPECT_FALSE(b->geometry().intersects(buttons[j]->geometry()));
        if (i > 0) {   // reading order: further right on a row, or on a lower row
            const QRect a = buttons[i - 1]->geometry(), g = b->geometry();
            EXPECT_TRUE(g.top() > a.bottom() || (g.top() == a.top() && g.left() > a.right())) << b->text().toStdString();
        }
        all |= b->geometry();
    }
    EXPECT_GT(all.height(), 2 * buttons.front()->height());   // in more than one row
    EXPECT_EQ(buttons.back()->geometry().right(), bar->geometry().right());

    // Given the width, the bar is one row again.
    auto* roomy = new kit::Window;
    auto* l2 = new QVBoxLayout(roomy);
    auto* bar2 = new kit::BarLayout;
    l2->addLayout(bar2);
    auto* first = new QPushButton(QStringLiteral("F2: Grabar"), roomy);
    auto* last = new QPushButton(QStringLiteral("Esc: Cancelar"), roomy);
    bar2->addWidget(first);
    bar2->addStretch();
    bar2->addWidget(last);
    roomy->setFixedPlacement({600, 100});
    ws.open(roomy);
    QApplication::processEvents();
    EXPECT_EQ(first->y(), last->y());
    EXPECT_EQ(last->geometry().right(), bar2->geometry().right());
    EXPECT_EQ(first->width(), first->sizeHint().width());   // the stretch took the extra width
}

// A body too wide or too tall for the area scrolls; the button bar at the window's foot
// stays out of it, wrapped to the window's width, every button in view. A body that scrolls
// only up and down (a fixed size narrower than it) gets the width of its scroll bar too,
// and never goes sideways.
TEST_F(WorkspaceTest, AScrollingBodyLeavesTheButtonBarInView) {
    for (const QSize body : {QSize(40, 1), QSize(1, 60)}) {
        auto* w = new kit::Window;
        auto* l = new QVBoxLayout(w);
        auto* grid = new QGridLayout;
        for (int r = 0; r < body.height(); ++r)
            for (int c = 0; c < body.width(); ++c) {
                auto* e = new QLineEdit(w);
                e->setMinimumWidth(body.width() > 1 ? 60 : 400);
                grid->addWidget(e, r, c);
            }
        if (body.width() == 1) w->setFixedPlacement({300, 100});
        l->addLayout(grid);
        auto* bar = new kit::BarLayout;
        l->addLayout(bar);
        std::vector<QPushButton*> buttons;
        for (const char* t : {"F2: Grabar", "F5: Comisiones", "F8: Presupuesto", "ESC:Cancelar"}) {
            buttons.push_back(new QPushButton(QString::fromLatin1(t), w));
            bar->addWidget(buttons.back());
        }
        QMdiSubWindow* sub = ws.open(w);
        QApplication::processEvents();
        EXPECT_TRUE(w->bodyScrolls());
        EXPECT_TRUE(ws.viewport()->rect().contains(sub->geometry()));
        for (QPushButton* b : buttons) {
            EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
            EXPECT_TRUE(w->rect().contains(QRect(b->mapTo(w, QPoint(0, 0)), b->size()))) << b->text().toStdString();
        }
        auto* area = w->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        if (body.width() == 1) EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << "area " << area->width();
        else EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    }
}

// A form in columns wider at its least than the area: its rows go in fewer columns, as many
// as the area holds, every box at least its minimum and nothing over another, rather than the
// body scrolling sideways. Rows one column cannot hold in the area's height scroll up and
// down only.
TEST_F(WorkspaceTest, AFormInColumnsTakesFewerColumnsWhereTheAreaIsNarrow) {
    struct Case {
        int rows, perColumn, boxWidth, columns;
        bool scrolls;
    };
    for (const Case c : {Case{12, 3, 200, 3, false}, Case{12, 3, 500, 1, false}, Case{40, 10, 500, 1, true}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows of " << c.boxWidth << " px");
        auto* w = new kit::Window;
        auto* l = new QVBoxLayout(w);
        auto* form = new kit::FormLayout;
        std::vector<QLineEdit*> boxes;
        for (int r = 0; r < c.rows; ++r) {
            boxes.push_back(new QLineEdit(w));
            boxes.back()->setMinimumWidth(c.boxWidth);
            form->addRow(QStringLiteral("Campo %1:").arg(r), boxes.back());
        }
        form->setRowsPerColumn(c.perColumn);
        l->addLayout(form);
        auto* bar = new kit::BarLayout;
        auto* salir = new QPushButton(QStringLiteral("ESC:Cancelar"), w);
        bar->addWidget(salir);
        l->addLayout(bar);
        QMdiSubWindow* sub = ws.open(w);
        QApplication::processEvents();
        EXPECT_TRUE(ws.viewport()->rect().contains(sub->geometry()));
        EXPECT_EQ(w->bodyScrolls(), c.scrolls);
        EXPECT_TRUE(w->rect().contains(QRect(salir->mapTo(w, QPoint(0, 0)), salir->size())));
        if (auto* area = w->findChild<QScrollArea*>()) EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0);
        QSet<int> xs;
        for (QLineEdit* b : boxes) {
            xs.insert(b->x());
            EXPECT_GE(b->width(), c.boxWidth);
            EXPECT_LE(b->mapTo(b->parentWidget(), QPoint(b->width(), 0)).x(), b->parentWidget()->width());
        }
        EXPECT_EQ(xs.size(), c.columns);
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b) EXPECT_FALSE(boxes[a]->geometry().intersects(boxes[b]->geometry()));
        if (!c.scrolls) {
            const QLineEdit* last = boxes.back();
            EXPECT_LE(last->mapTo(w, QPoint(0, last->height())).y(), salir->mapTo(w, QPoint(0, 0)).y());
        }
        sub->close();
        flushDeletes();
    }
}

// A panel shown in a window that then needs more than the area holds: the body goes into
// its scroll area with the focus left where the window put it (in the panel), never handed
// on meanwhile to another control (a window that closes its panel when the focus leaves
// it lost the panel so).
TEST_F(WorkspaceTest, TheFocusStaysWhereItIsWhenTheBodyStartsToScroll) {
    auto* w = new kit::Window;
    auto* l = new QVBoxLayout(w);
    auto* cabecera = new QLineEdit(w);
    l->addWidget(cabecera);
    auto* panel = new QFrame(w);
    auto* enPanel = new QVBoxLayout(panel);
    std::vector<QLineEdit*> campos;
    for (int i = 0; i < 40; ++i) campos.push_back(new QLineEdit(panel)), enPanel->addWidget(campos.back());
    panel->hide();
    l->addWidget(panel);
    auto* bar = new kit::BarLayout;
    auto* grabar = new QPushButton(QStringLiteral("F2: Grabar"), w);
    bar->addWidget(grabar);
    l->addLayout(bar);
    ws.open(w);
    QApplication::processEvents();
    ASSERT_FALSE(w->bodyScrolls());
    QList<QWidget*> moved;
    QObject::connect(qApp, &QApplication::focusChanged, w, [&moved](QWidget*, QWidget* now) {
        if (now) moved << now;
    });
    panel->show();
    campos.front()->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(w->bodyScrolls());
    EXPECT_EQ(QApplication::focusWidget(), campos.front());
    for (QWidget* f : moved) EXPECT_EQ(f, campos.front()) << f->metaObject()->className();
}

// A panel shown while a cell of a table is being typed in, the window then needing more than
// the area holds: as its body moves into the scroll area the cell's editor hands its text
// over and closes; the keys stay in the window, with the table, and Tab goes on from it
// inside the window, never to the other child window.
TEST_F(WorkspaceTest, ACellBeingTypedInKeepsTheKeysInItsWindowWhenTheBodyStartsToScroll) {
    auto* otra = new kit::Window;
    (new QVBoxLayout(otra))->addWidget(new QLineEdit(otra));
    ws.open(otra);
    auto* w = new kit::Window;
    auto* l = new QVBoxLayout(w);
    auto* tabla = new QTableWidget(2, 3, w);
    l->addWidget(tabla);
    auto* panel = new QFrame(w);
    auto* enPanel = new QVBoxLayout(panel);
    for (int i = 0; i < 40; ++i) enPanel->addWidget(new QLineEdit(panel));
    panel->hide();
    l->addWidget(panel);
    QMdiSubWindow* sub = ws.open(w);
    QApplication::processEvents();
    ASSERT_FALSE(w->bodyScrolls());
    tabla->setFocus();
    tabla->setCurrentCell(0, 1);
    tabla->editItem(tabla->item(0, 1) ? tabla->item(0, 1) : (tabla->setItem(0, 1, new QTableWidgetItem), tabla->item(0, 1)));
    QApplication::processEvents();
    ASSERT_TRUE(tabla->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("900"));
    panel->show();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_TRUE(w->bodyScrolls());
    QWidget* f = QApplication::focusWidget();
    EXPECT_TRUE(f == tabla || tabla->isAncestorOf(f)) << (f ? f->metaObject()->className() : "none");
    EXPECT_EQ(tabla->item(0, 1)->text(), QStringLiteral("900"));
    QTest::keyClick(f ? f : static_cast<QWidget*>(ws.window()), Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(w->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(ws.activeSubWindow(), sub);
}

// Contents that grow once the window shows (a panel shown, rows added): the window grows
// with them within the area; beyond the area its body scrolls and stays in view.
TEST_F(WorkspaceTest, AWindowGrowsWithContentsShownAfterOpening) {
    auto* w = new Tall(2);
    QMdiSubWindow* sub = ws.open(w);
    const QSize antes = sub->size();
    auto* panel = new QWidget(w);
    auto* filas = new QVBoxLayout(panel);
    for (int i = 0; i < 6; ++i) filas->addWidget(new QLineEdit(panel));
    panel->hide();
    static_cast<QVBoxLayout*>(w->layout())->addWidget(panel);
    QApplication::processEvents();
    panel->show();
    QApplication::processEvents();
    EXPECT_GT(sub->height(), antes.height());
    EXPECT_FALSE(w->bodyScrolls());
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) EXPECT_GE(e->height(), e->minimumSizeHint().height());

    for (int i = 0; i < 60; ++i) filas->addWidget(new QLineEdit(panel));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();   // the panel's layout, then the window's
    EXPECT_TRUE(w->bodyScrolls());
    EXPECT_TRUE(ws.viewport()->rect().contains(sub->geometry()));
    EXPECT_TRUE(panel->isVisible());
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        EXPECT_TRUE(e->isVisible());
        EXPECT_GE(e->height(), e->minimumSizeHint().height());
    }
}

// A control that takes the focus in a body that scrolls comes into view whole: a filled box
// whose cursor stands past its right end or, read-only, at its start, as well as any other;
// one wider than the area from its left end. The three stand in one row, the filled box
// first; Tab goes round them and Shift+Tab back.
TEST_F(WorkspaceTest, AControlTakingTheFocusInAScrolledBodyComesIntoViewWhole) {
    for (const bool soloLectura : {false, true}) {
        SCOPED_TRACE(soloLectura ? "read-only" : "editable");
        auto* w = new kit::Window;
        auto* fila = new QHBoxLayout(w);
        QLineEdit* nombre = new kit::Box(w);
        nombre->setObjectName(QStringLiteral("nombre"));
        nombre->setFixedWidth(100);
        nombre->setReadOnly(soloLectura);
        nombre->setText(QStringLiteral("Distribuidora Andina de Herramientas y Ferretería Industrial ").repeated(4));
        auto* ancho = new QLineEdit(w);
        ancho->setMinimumWidth(1600);
        auto* ultimo = new QLineEdit(w);
        ultimo->setObjectName(QStringLiteral("ultimo"));
        ultimo->setFixedWidth(100);
        for (QLineEdit* e : {nombre, ancho, ultimo}) fila->addWidget(e);
        QMdiSubWindow* sub = ws.open(w);
        QApplication::processEvents();
        ASSERT_TRUE(w->bodyScrolls());
        auto* area = w->findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        ASSERT_GT(nombre->fontMetrics().horizontalAdvance(nombre->text()), area->viewport()->width());
        const auto inView = [area](QWidget* e) {
            return QRect(e->mapTo(area->viewport(), QPoint(0, 0)), e->size()).intersected(area->viewport()->rect());
        };
        const auto whole = [&](QWidget* e) { return inView(e).size() == e->size(); };
        const auto leftEnd = [&](QWidget* e) { return inView(e).left() == e->mapTo(area->viewport(), QPoint(0, 0)).x(); };
        ultimo->setFocus();
        QApplication::processEvents();
        EXPECT_TRUE(whole(ultimo));
        for (const auto& [key, mods, to] :
             {std::tuple{Qt::Key_Tab, Qt::NoModifier, nombre}, {Qt::Key_Tab, Qt::NoModifier, ancho},
              {Qt::Key_Backtab, Qt::ShiftModifier, nombre}, {Qt::Key_Backtab, Qt::ShiftModifier, ultimo},
              {Qt::Key_Backtab, Qt::ShiftModifier, ancho}}) {
            QTest::keyClick(QApplication::focusWidget(), key, mods);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), to);
            if (to == ancho) EXPECT_TRUE(leftEnd(ancho) && inView(ancho).width() > 0);
            else EXPECT_TRUE(whole(to)) << to->objectName().toStdString() << " " << inView(to).width();
        }
        sub->close();
        flushDeletes();
    }
}

// A window that starts to scroll as a panel grows keeps the keyboard: the control that had
// the focus still has it, and no control was left by the user meanwhile.
TEST_F(WorkspaceTest, AWindowThatStartsToScrollKeepsTheFocusWhereItWas) {
    auto* w = new Tall(2);
    ws.open(w);
    const QList<QLineEdit*> cajas = w->findChildren<QLineEdit*>();
    ASSERT_GE(cajas.size(), 2);
    QLineEdit* caja = cajas.first();
    auto dejadas = std::make_shared<int>(0);   // the window outlives the test's body
    for (QLineEdit* e : cajas) kit::onLeave(e, w, [dejadas] { ++*dejadas; });
    auto* panel = new QWidget(w);
    auto* filas = new QVBoxLayout(panel);
    static_cast<QVBoxLayout*>(w->layout())->addWidget(panel);
    caja->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), caja);
    for (int i = 0; i < 60; ++i) filas->addWidget(new QLineEdit(panel));
    for (int i = 0; i < 3; ++i) QApplication::processEvents();   // the panel's layout, then the window's
    ASSERT_TRUE(w->bodyScrolls());
    EXPECT_EQ(QApplication::focusWidget(), caja)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(*dejadas, 0);
}

// A window too tall for the area from its opening keeps the control its activation chose as
// its body moves into the scroll area; its first control, focused for a moment while it
// opened, was not left by the user.
TEST_F(WorkspaceTest, TheFirstControlOfAWindowThatScrollsAsItOpensIsNotLeft) {
    auto* w = new Tall(60);
    const QList<QLineEdit*> cajas = w->findChildren<QLineEdit*>();
    auto dejadas = std::make_shared<int>(0);
    kit::onLeave(cajas.first(), w, [dejadas] { ++*dejadas; });
    QObject::connect(w, &kit::Window::activated, w, [c = cajas[4]] { c->setFocus(); });
    ws.open(w);
    ASSERT_TRUE(w->bodyScrolls());
    EXPECT_EQ(QApplication::focusWidget(), cajas[4]);   // where its activation put it
    EXPECT_EQ(*dejadas, 0);
}

// A line editor the program fills while the user is not typing in it shows its text from
// its start however narrow it is, filled before or after it is shown, or (read-only) filled
// again with the same text (a plain line editor would show its end); one the user types in
// keeps showing where the typing is.
TEST_F(WorkspaceTest, AFilledLineEditorShowsItsStartWhileNotTypedIn) {
    const QString largo = QStringLiteral("Distribuidora Andina de Herramientas y Ferretería Industrial");
    auto* w = new kit::Window;
    auto* l = new QVBoxLayout(w);
    QLineEdit* editores[3];
    for (QLineEdit*& e : editores) {
        e = new QLineEdit(w);
        e->setFixedWidth(90);
        l->addWidget(e);
    }
    auto [antes, despues, tecleado] = editores;
    antes->setText(largo);
    antes->setReadOnly(true);
    ws.open(w);
    despues->setText(largo);
    tecleado->setFocus();
    const QString tecleo = QStringLiteral("Herramientas y tornillos para la industria");   // typed: plain letters
    QTest::keyClicks(tecleado, tecleo);
    // The first character drawn at the editor's left edge.
    const auto primero = [](QLineEdit* e) {
        e->grab();
        return e->cursorPositionAt(QPoint(3, e->height() / 2));
    };
    antes->setText(largo);   // the same text again: the editor moves its cursor to the end, telling no change
    EXPECT_EQ(primero(antes), 0);
    EXPECT_EQ(primero(despues), 0);
    EXPECT_EQ(tecleado->cursorPosition(), tecleo.size());
    EXPECT_GT(primero(tecleado), 0);
}

// Showing the start is for the eye only: typing in a filled editor, plain or a kit::Box,
// goes on from its end, whether the key reaches it without its focus coming first or the
// program gives it the focus; a mouse press types where pressed.
TEST_F(WorkspaceTest, TypingInAFilledLineEditorGoesOnFromWhereTheEditorHadIt) {
    const QString lleno = QStringLiteral("Distribuidora Andina de Herramientas");
    for (const bool caja : {false, true}) {
        SCOPED_TRACE(caja ? "kit::Box" : "QLineEdit");
        auto* w = new kit::Window;
        auto* l = new QVBoxLayout(w);
        QLineEdit* editores[3];
        for (QLineEdit*& e : editores) {
            e = caja ? new kit::Box(w) : new QLineEdit(w);
            e->setFixedWidth(90);
            l->addWidget(e);
        }
        auto [tecla, foco, raton] = editores;
        auto* otro = new QLineEdit(w);
        l->addWidget(otro);
        ws.open(w);
        otro->setFocus();
        for (QLineEdit* e : editores) {
            e->setText(lleno);
            ASSERT_EQ(e->cursorPosition(), 0);
        }
        QTest::keyClick(tecla, Qt::Key_E);
        EXPECT_EQ(tecla->text().toStdString(), (lleno + "e").toStdString());
        foco->setFocus();
        EXPECT_EQ(foco->cursorPosition(), lleno.size());
        QTest::keyClick(foco, Qt::Key_E);
        EXPECT_EQ(foco->text().toStdString(), (lleno + "e").toStdString());
        const QPoint en(40, raton->height() / 2);
        const int donde = raton->cursorPositionAt(en);
        ASSERT_GT(donde, 0);
        QTest::mouseClick(raton, Qt::LeftButton, {}, en);
        QTest::keyClick(raton, Qt::Key_E);
        EXPECT_EQ(raton->text().toStdString(), QString(lleno).insert(donde, QLatin1Char('e')).toStdString());
        ws.closeAllSubWindows();
        flushDeletes();
    }
}

TEST(WorkspaceClient, MeasuresTheMainWindowWithoutItsMenuBar) {
    QMainWindow main;
    main.menuBar()->addMenu(QStringLiteral("Ventana"));
    auto* ws = new kit::Workspace;
    main.setCentralWidget(ws);
    main.resize(1000, 700);
    main.show();
    const int menu = main.menuBar()->sizeHint().height();
    ASSERT_GT(menu, 0);
    EXPECT_EQ(ws->clientSize(), QSize(1000, 700 - menu));
}

// The hand-off: a picking child writes the field and closes; the opener takes it when
// it becomes active again. Closing releases the picker.
TEST_F(WorkspaceTest, ActivationRunsAgainWhenAPickerChildCloses) {
    QString articuloElegido;   // the hand-off field
    QString line;
    auto* opener = new Plain;
    QObject::connect(opener, &kit::Window::activated, opener, [&] {
        if (!articuloElegido.isEmpty()) line = kit::take(articuloElegido);
    });
    ws.open(opener);
    EXPECT_EQ(opener->activations, 1);

    QPointer<Plain> picker = new Plain;
    ws.open(picker);
    EXPECT_EQ(ws.activeChild(), picker);
    EXPECT_EQ(opener->activations, 1);

    articuloElegido = QStringLiteral("ART-01");
    picker->done(kit::Chosen);
    flushDeletes();
    EXPECT_TRUE(picker.isNull());
    EXPECT_EQ(ws.children().size(), 1);
    EXPECT_EQ(opener->activations, 2);
    EXPECT_EQ(line, QStringLiteral("ART-01"));
    EXPECT_TRUE(articuloElegido.isEmpty());

    // Focus leaving the program and coming back to the same child is no new activation
    // (on a desktop the area reports no active child, then the same one again).
    emit ws.subWindowActivated(nullptr);
    emit ws.subWindowActivated(opener->subWindow());
    EXPECT_EQ(ws.activeChild(), opener);
    EXPECT_EQ(opener->activations, 2);
}

// A child whose opener closed first goes back to the opener's opener; one opened with no
// child active goes back to the child active most recently; a child that closes while
// another is active changes nothing.
TEST_F(WorkspaceTest, ClosingGoesBackToTheNearestOpenOpenerElseToTheLastActive) {
    auto* a = new Plain;
    ws.open(a);
    QPointer<Plain> b = new Plain;
    ws.open(b);
    QPointer<Plain> c = new Plain;
    ws.open(c);
    QPointer<Plain> d = new Plain;
    ws.open(d);
    EXPECT_EQ(ws.opener(c), b.data());
    // b closes while d is active: d stays active, c now answers to a.
    ws.setActiveSubWindow(d->subWindow());
    b->closeWindow();
    flushDeletes();
    EXPECT_EQ(ws.activeChild(), d.data());
    EXPECT_EQ(ws.opener(c), a);
    ws.setActiveSubWindow(c->subWindow());
    const int antes = a->activations;
    c->done(kit::Chosen);
    flushDeletes();
    EXPECT_EQ(ws.activeChild(), a);   // not d, created after it and active before it
    EXPECT_EQ(a->activations, antes + 1);
    EXPECT_FALSE(d->subWindow()->isHidden());

    // Opened with no child active: back to the child active last; a minimized one stays so.
    a->subWindow()->showMinimized();
    ws.setActiveSubWindow(nullptr);
    QPointer<Plain> e = new Plain;
    ws.open(e);
    ws.setActiveSubWindow(d->subWindow());
    ws.setActiveSubWindow(e->subWindow());
    e->closeWindow();
    flushDeletes();
    EXPECT_EQ(ws.activeChild(), d.data());
    EXPECT_TRUE(a->subWindow()->isMinimized());   // the others keep their state
}

// A child opened from a control of its opener (a search opened from a grid's cell editor,
// which closes meanwhile) gives the focus back to that control when it closes with Esc:
// the grid, not the opener's first box, so the keys typed next go where the user was. An
// activation hook that moves the focus on (an answer handed back) still has the last word.
TEST_F(WorkspaceTest, ClosingGivesTheFocusBackToTheControlThatOpenedTheChild) {
    auto* opener = new Plain;
    auto* grid = new QTableWidget(2, 2, opener);
    opener->layout()->addWidget(grid);
    QString elegido;   // the hand-off field
    QObject::connect(opener, &kit::Window::activated, opener, [&] {
        if (!kit::take(elegido).isEmpty()) opener->edit(2)->setFocus();
    });
    ws.open(opener);
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "an answer handed back" : "left with Esc");
        grid->setFocus();
        grid->setCurrentCell(1, 1);
        grid->editItem(grid->item(1, 1) ? grid->item(1, 1) : (grid->setItem(1, 1, new QTableWidgetItem), grid->item(1, 1)));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && grid->viewport()->isAncestorOf(editor));
        QPointer<Plain> picker = new Plain;
        ws.open(picker);
        ASSERT_TRUE(picker->isAncestorOf(QApplication::focusWidget()));
        if (answered) elegido = QStringLiteral("ART-01");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        flushDeletes();
        ASSERT_TRUE(picker.isNull());
        EXPECT_EQ(ws.activeChild(), opener);
        EXPECT_EQ(QApplication::focusWidget(), answered ? opener->edit(2) : static_cast<QWidget*>(grid));
    }
}

TEST_F(WorkspaceTest, CloseOnTheInnerWindowTakesItsFrameAlong) {
    QPointer<Plain> w = new Plain;
    QPointer<QMdiSubWindow> sub = ws.open(w);
    w->close();
    flushDeletes();
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(w.isNull());
}

// A window opens holding the focus, also when the control it chose went away as it opened:
// its first control that takes the focus by Tab gets it (not a disabled or hidden one).
TEST_F(WorkspaceTest, AWindowOpensHoldingTheFocus) {
    auto* w = new kit::Window;
    auto* l = new QVBoxLayout(w);
    auto* disabled = new QLineEdit(w);
    disabled->setEnabled(false);
    auto* chosen = new QLineEdit(w);
    auto* first = new QLineEdit(w);
    auto* second = new QLineEdit(w);
    for (QWidget* c : std::initializer_list<QWidget*>{disabled, chosen, first, second}) l->addWidget(c);
    chosen->setFocus();
    chosen->hide();
    ws.open(w);
    EXPECT_EQ(QApplication::focusWidget(), first);
    // A window whose choice stands keeps it.
    auto* v = new Plain;
    v->edit(3)->setFocus();
    ws.open(v);
    EXPECT_EQ(QApplication::focusWidget(), v->edit(3));
}

TEST(Activation, RunActivationOnlyWithAHandler) {
    kit::Window bare;
    EXPECT_FALSE(bare.runActivation());
    Plain w;
    EXPECT_TRUE(w.runActivation());
    EXPECT_EQ(w.activations, 1);
}

// ---------------------------------------------------------------- keys

struct KeysTest : WorkspaceTest {
    Plain* w = nullptr;
    void SetUp() override {
        WorkspaceTest::SetUp();
        w = new Plain;
        ws.open(w);
        w->edit(1)->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w->edit(1));
    }
};

TEST_F(KeysTest, EnterMovesToTheNextControlAsTab) {
    QTest::keyClick(w->edit(1), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->edit(2));
    QTest::keyClick(w->edit(2), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->edit(3));

    // A memo keeps its line ends; a focused button is clicked.
    w->memo->setFocus();
    QTest::keyClicks(w->memo, QStringLiteral("a"));
    QTest::keyClick(w->memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->memo);
    EXPECT_EQ(w->memo->toPlainText(), QStringLiteral("a\n"));
    w->button->setFocus();
    QTest::keyClick(w->button, Qt::Key_Return);
    EXPECT_EQ(w->clicks, 1);
    // A list or grid keeps Enter for itself, also when it lets the key travel on to its parents.
    w->list->setFocus();
    w->list->setCurrentRow(0);
    QTest::keyClick(w->list, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->list);

    w->edit(1)->setFocus();
    w->setEnterAsTab(false);
    QTest::keyClick(w->edit(1), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->edit(1));
}

// Two columns of labelled boxes with a memo and a box across below them, made in another
// order than they stand.
class Columns : public kit::Window {
public:
    Columns() {
        for (const char* name : {"Below", "Valor", "Fecha", "Proveedor", "Numero"}) {
            auto* e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(name));
        }
        auto* memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("Notas"));
        auto* g = new QGridLayout(this);
        const auto at = [&](const char* label, const char* box, int row, int col, int span = 1) {
            if (label) g->addWidget(new QLabel(QString::fromUtf8(label), this), row, col++);
            g->addWidget(findChild<QWidget*>(QString::fromLatin1(box)), row, col, 1, span);
        };
        at("Número:", "Numero", 0, 0);
        at("Fecha:", "Fecha", 0, 2);
        at("Proveedor:", "Proveedor", 1, 0);
        at("Valor:", "Valor", 1, 2);
        at("Notas:", "Notas", 2, 0, 3);
        at(nullptr, "Below", 3, 0, 4);
    }
};

TEST_F(WorkspaceTest, TabAndEnterReadTheFormDownEachColumnThenAcross) {
    auto* w = new Columns;
    ws.open(w);
    const auto walk = [](int key, int steps) {
        QStringList seen;
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            seen << QApplication::focusWidget()->objectName();
        }
        return seen;
    };
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Numero"));   // the first, as it opens
    EXPECT_EQ(walk(Qt::Key_Tab, 6), QStringList({"Proveedor", "Fecha", "Valor", "Notas", "Below", "Numero"}));
    EXPECT_EQ(walk(Qt::Key_Backtab, 6), QStringList({"Below", "Notas", "Valor", "Fecha", "Proveedor", "Numero"}));
    EXPECT_EQ(walk(Qt::Key_Return, 2), QStringList({"Proveedor", "Fecha"}));
    // The memo keeps Enter as a new line and lets Tab and Shift+Tab go, writing nothing.
    auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Notas"));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("b"));
    EXPECT_EQ(walk(Qt::Key_Tab, 1), QStringList{"Below"});
    EXPECT_EQ(walk(Qt::Key_Backtab, 2), QStringList({"Notas", "Valor"}));
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("a\nb"));
}

// A box, then a block of check boxes two by two as a supplier's flags stand, then a button.
class Flags : public kit::Window {
public:
    Flags() {
        auto* l = new QVBoxLayout(this);
        auto* nombre = new QLineEdit(this);
        nombre->setObjectName(QStringLiteral("Nombre"));
        l->addWidget(nombre);
        auto* g = new QGridLayout;
        const auto box = [&](const char* name, int row, int col) {
            auto* c = new QCheckBox(QString::fromLatin1(name), this);
            c->setObjectName(QString::fromLatin1(name));
            g->addWidget(c, row, col);
        };
        box("Contado", 0, 0);
        box("Simplificado", 0, 1);
        box("Exento", 1, 0);
        box("Fomento", 1, 1);
        l->addLayout(g);
        auto* grabar = new QPushButton(QStringLiteral("F2:Grabar"), this);
        grabar->setObjectName(QStringLiteral("Grabar"));
        l->addWidget(grabar);
        connect(grabar, &QPushButton::clicked, this, [this] { ++clicks; });
    }
    QCheckBox* box(const char* name) const { return findChild<QCheckBox*>(QString::fromLatin1(name)); }
    int clicks = 0;
};

QStringList walkKeys(int key, int steps) {
    QStringList seen;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        seen << QApplication::focusWidget()->objectName();
    }
    return seen;
}

TEST_F(WorkspaceTest, CheckBoxesReadDownEachColumnAndShiftTabGoesBack) {
    auto* w = new Flags;
    ws.open(w);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Nombre"));
    const QStringList forward{"Contado", "Exento", "Simplificado", "Fomento", "Grabar", "Nombre"};
    EXPECT_EQ(walkKeys(Qt::Key_Tab, 6), forward);
    QStringList back{"Grabar", "Fomento", "Simplificado", "Exento", "Contado", "Nombre"};
    EXPECT_EQ(walkKeys(Qt::Key_Backtab, 6), back);
}

// A box, then pages whose tabs may not all fit: the tab bar is one stop, whatever the width
// (its scroll arrows, shown when the tabs do not fit, are parts of it).
class Pages : public kit::Window {
public:
    explicit Pages(int width) {
        auto* l = new QVBoxLayout(this);
        auto* nombre = new QLineEdit(this);
        nombre->setObjectName(QStringLiteral("Nombre"));
        l->addWidget(nombre);
        auto* tabs = new QTabWidget(this);
        tabs->setUsesScrollButtons(true);
        for (const char* t : {"Cartera", "Sucursales", "Clasificación", "Contactos", "Impuestos", "Contabilización"}) {
            auto* page = new QWidget(tabs);
            auto* e = new QLineEdit(page);
            e->setObjectName(QString::fromUtf8(t));
            (new QVBoxLayout(page))->addWidget(e);
            tabs->addTab(page, QString::fromUtf8(t));
        }
        l->addWidget(tabs);
        setFixedPlacement({width, 200});
    }
};

TEST_F(WorkspaceTest, TheOrderOfPagesIsTheSameWhetherTheirTabsFitOrNot) {
    for (const int ancho : {900, 250}) {
        SCOPED_TRACE(ancho);
        auto* w = new Pages(ancho);
        ws.open(w);
        auto* bar = w->findChild<QTabBar*>();
        ASSERT_TRUE(bar);
        QStringList stops;
        for (QWidget* c : kit::tabStops(w)) stops << (c == bar || qobject_cast<QTabWidget*>(c) ? QStringLiteral("tabs") : c->objectName());
        EXPECT_EQ(stops, QStringList({"Nombre", "tabs", "Cartera"}));
        ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Nombre"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), bar);
        EXPECT_EQ(walkKeys(Qt::Key_Tab, 2), QStringList({"Cartera", "Nombre"}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Cartera"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), bar);
        w->done(kit::Cancelled);
        flushDeletes();
    }
}

TEST_F(WorkspaceTest, EnterOnACheckBoxMovesOnAndSpaceTicksIt) {
    auto* w = new Flags;
    ws.open(w);
    w->box("Contado")->setFocus();
    QTest::keyClick(w->box("Contado"), Qt::Key_Return);
    EXPECT_FALSE(w->box("Contado")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->box("Exento"));
    QTest::keyClick(w->box("Exento"), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_FALSE(w->box("Exento")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->box("Simplificado"));
    QTest::keyClick(w->box("Simplificado"), Qt::Key_Space);
    EXPECT_TRUE(w->box("Simplificado")->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->box("Simplificado"));
    // A push button still acts on Enter.
    QTest::keyClick(w->box("Simplificado"), Qt::Key_Return);
    QTest::keyClick(w->box("Fomento"), Qt::Key_Return);
    EXPECT_EQ(w->clicks, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w->clicks, 1);
}

// A window whose activation puts the focus on another control than its first: the first,
// focused for a moment while the window opened, was not left by the user, so what leaving
// it runs (a check that would complain of it being empty) does not run; leaving it later does.
TEST_F(WorkspaceTest, TheFirstControlIsNotLeftWhileItsWindowOpens) {
    auto* w = new Columns;
    int left = 0;
    kit::onLeave(w->findChild<QWidget*>(QStringLiteral("Numero")), w, [&] { ++left; });
    QObject::connect(w, &kit::Window::activated, w, [w] { w->findChild<QWidget*>(QStringLiteral("Valor"))->setFocus(); });
    ws.open(w);
    ASSERT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Valor"));
    EXPECT_EQ(left, 0);
    w->findChild<QWidget*>(QStringLiteral("Numero"))->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(left, 1);
}

TEST_F(KeysTest, FunctionKeysActOnlyWithoutModifiersUnlessBoundWithThem) {
    int plainF6 = 0, shiftF6 = 0, ctrlShiftF6 = 0;
    w->bindKey(Qt::Key_F2, w->button);
    w->bindKey(Qt::Key_F6, [&] { ++plainF6; });
    w->bindKey(Qt::SHIFT | Qt::Key_F6, [&] { ++shiftF6; });
    w->bindKey(Qt::CTRL | Qt::SHIFT | Qt::Key_F6, [&] { ++ctrlShiftF6; });

    QTest::keyClick(w->edit(1), Qt::Key_F2);
    QTest::keyClick(w->edit(1), Qt::Key_F2, Qt::ShiftModifier);
    QTest::keyClick(w->edit(1), Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(w->clicks, 1);

    QTest::keyClick(w->edit(1), Qt::Key_F6);
    QTest::keyClick(w->edit(1), Qt::Key_F6, Qt::ShiftModifier);
    QTest::keyClick(w->edit(1), Qt::Key_F6, Qt::ShiftModifier | Qt::AltModifier);   // Shift held: Shift+F6
    QTest::keyClick(w->edit(1), Qt::Key_F6, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(w->edit(1), Qt::Key_F6, Qt::ControlModifier);                  // nothing bound
    EXPECT_EQ(plainF6, 1);
    EXPECT_EQ(shiftF6, 2);
    EXPECT_EQ(ctrlShiftF6, 1);

    // The window sees a key once, although the line edit passes the unbound F5 on to its parents.
    QTest::keyClick(w->edit(1), Qt::Key_F5);
    EXPECT_EQ(w->f5Previews, 1);

    // A disabled button does not act through its key.
    w->button->setEnabled(false);
    QTest::keyClick(w->edit(1), Qt::Key_F2);
    EXPECT_EQ(w->clicks, 1);
}

TEST(KeysMain, ChildBindingWinsOverTheMainWindowShortcut) {
    TestScript script;
    QMainWindow main;
    auto* ws = new kit::Workspace;
    main.setCentralWidget(ws);
    int menuF2 = 0, menuF3 = 0, childF3 = 0;
    QMenu* menu = main.menuBar()->addMenu(QStringLiteral("Archivo"));
    auto* f2 = menu->addAction(QStringLiteral("Algo"));
    f2->setShortcut(Qt::Key_F2);
    QObject::connect(f2, &QAction::triggered, [&] { ++menuF2; });
    auto* f3 = menu->addAction(QStringLiteral("Otra"));
    f3->setShortcut(Qt::Key_F3);
    QObject::connect(f3, &QAction::triggered, [&] { ++menuF3; });
    main.resize(900, 600);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    auto* w = new Plain;
    ws->open(w);
    w->edit(1)->setFocus();
    QTest::keyClick(w->edit(1), Qt::Key_F3);
    EXPECT_EQ(menuF3, 1);   // neither bound nor shown in the child: the menu's shortcut runs
    w->bindKey(Qt::Key_F3, [&] { ++childF3; });
    QTest::keyClick(w->edit(1), Qt::Key_F3);
    EXPECT_EQ(childF3, 1);
    EXPECT_EQ(menuF3, 1);
    // A key a button of the child shows is the child's too.
    QTest::keyClick(w->edit(1), Qt::Key_F2);
    EXPECT_EQ(w->clicks, 1);
    EXPECT_EQ(menuF2, 0);
}

TEST_F(KeysTest, EscClosesAndCaptureWindowsAskFirst) {
    QPointer<Plain> capture = w;
    capture->setAskBeforeCancel(true);

    script.no();
    QTest::keyClick(capture->edit(1), Qt::Key_Escape);
    flushDeletes();
    ASSERT_FALSE(capture.isNull());
    EXPECT_EQ(script.texts(), QStringList{QString::fromUtf8(kit::kCancelQuestion)});
    EXPECT_EQ(script.last(), QStringLiteral("Si cancela ahora perderá los datos no grabados, continuar?"));
    EXPECT_TRUE(capture->isVisible());

    script.yes();
    QTest::keyClick(capture->edit(1), Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(capture.isNull());
    EXPECT_EQ(script.shown().size(), 2);

    // Not a capture window: Esc closes without a question.
    QPointer<Plain> list = new Plain;
    ws.open(list);
    list->edit(1)->setFocus();
    QTest::keyClick(list->edit(1), Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(script.shown().size(), 2);
    EXPECT_EQ(script.unused(), 0);
}

// A control that takes Esc while busy, and gives it up once it has had it.
template <class Base>
struct TakesEsc : Base, kit::EscapeTaker {
    using Base::Base;
    bool busy = true;
    int escapes = 0;
    bool takesEscape() const override { return busy; }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && busy) {
            ++escapes;
            busy = false;
            return;
        }
        Base::keyPressEvent(e);
    }
};

// While the focused control edits, Esc is its own; the next Esc closes (asks) as usual.
TEST_F(KeysTest, EscGoesToAnEditingControlFirst) {
    QPointer<Plain> capture = w;
    capture->setAskBeforeCancel(true);
    auto* edit = new TakesEsc<QLineEdit>(capture);
    auto* box = new TakesEsc<QWidget>(capture);   // taking it for the control inside
    auto* inner = new QLineEdit(box);
    auto* table = new QTableWidget(2, 2, capture);
    for (QWidget* c : std::initializer_list<QWidget*>{edit, box, table}) c->show();

    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Escape);
    inner->setFocus();
    QTest::keyClick(inner, Qt::Key_Escape);
    table->setFocus();
    table->setItem(0, 1, new QTableWidgetItem(QStringLiteral("a")));
    table->setCurrentCell(0, 1);
    table->editItem(table->item(0, 1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && table->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Escape);   // leaves the cell editor
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(edit->escapes, 1);
    EXPECT_EQ(box->escapes, 1);
    EXPECT_TRUE(script.shown().isEmpty());
    ASSERT_TRUE(capture->isVisible());

    // Nothing edits any more: Esc on each of them asks before closing.
    for (QWidget* c : std::initializer_list<QWidget*>{edit, inner, table}) {
        script.no();
        c->setFocus();
        QTest::keyClick(c, Qt::Key_Escape);
    }
    EXPECT_EQ(script.texts(), QStringList(3, QString::fromUtf8(kit::kCancelQuestion)));
    EXPECT_EQ(edit->escapes, 1);
    EXPECT_EQ(box->escapes, 1);
    script.yes();
    QTest::keyClick(table, Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(capture.isNull());
    EXPECT_EQ(script.unused(), 0);
}

TEST_F(KeysTest, DoneNeverAsks) {
    QPointer<Plain> capture = w;
    capture->setAskBeforeCancel(true);
    capture->done(kit::Chosen);   // e.g. after saving
    flushDeletes();
    EXPECT_TRUE(capture.isNull());
    EXPECT_TRUE(script.shown().isEmpty());
}

// ---------------------------------------------------------------- keys shown on buttons

TEST(CaptionKey, ReadsTheKeyACaptionNamesAtItsStart) {
    const struct {
        const char* caption;
        QKeyCombination key;
    } cases[] = {
        {"F2: Grabar", Qt::Key_F2},
        {"F11:Contabilidad", Qt::Key_F11},
        {"F3:&Eliminar", Qt::Key_F3},
        {"F5.Deterioro", Qt::Key_F5},
        {"F12: Inf.Zona", Qt::Key_F12},
        {"ESC:Salir", Qt::Key_Escape},
        {"Esc: Cancelar", Qt::Key_Escape},
        {"S+F8:Precios", Qt::SHIFT | Qt::Key_F8},
        {"SF5:Equivale", Qt::SHIFT | Qt::Key_F5},
        {"Ctrl+F2: Copiar", Qt::CTRL | Qt::Key_F2},
        {"Alt+F12: Entrega", Qt::ALT | Qt::Key_F12},
        // None: Enter's meaning depends on the focus; not a key; not at the start.
        {"Enter:Seleccionar", Qt::Key_unknown},
        {"F: Reporte", Qt::Key_unknown},
        {"F13: Nada", Qt::Key_unknown},
        {"Replicar Inv.", Qt::Key_unknown},
        {"Escríbala como AAAA/MM/DD.", Qt::Key_unknown},
        {"Ver F2: Grabar", Qt::Key_unknown},
        {"SF: x", Qt::Key_unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::captionKey(QString::fromUtf8(c.caption)), c.key) << c.caption;
}

// A window whose buttons show keys it does not bind: a main bar, a panel with buttons of
// its own, a window inside it with its own button.
class Shown : public kit::Window {
public:
    explicit Shown(QWidget* p = nullptr) : kit::Window(p) {
        auto* l = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        list = new QListWidget(this);
        list->addItems({QStringLiteral("uno"), QStringLiteral("dos")});
        panel = new QFrame(this);
        panelEdit = new QLineEdit(panel);
        auto* pl = new QVBoxLayout(panel);
        pl->addWidget(panelEdit);
        inner = new kit::Window(this);
        (new QVBoxLayout(inner))->addWidget(boton(QStringLiteral("F4: Consultar"), inner));
        for (QWidget* c : std::initializer_list<QWidget*>{edit, list, panel, inner}) l->addWidget(c);
        for (const char* t : {"F2: Grabar", "F11:Contabilidad", "S+F8:Precios", "F9:Notas", "F7:Estado", "F6:Oculto",
                              "ESC: Salir"})
            l->addWidget(boton(QString::fromUtf8(t), this));
        for (const char* t : {"F2:Continuar", "Esc: Cerrar panel"}) pl->addWidget(boton(QString::fromUtf8(t), panel));
        clicked(QStringLiteral("F7:Estado"))->setEnabled(false);
        clicked(QStringLiteral("F6:Oculto"))->hide();
        connect(clicked(QStringLiteral("Esc: Cerrar panel")), &QPushButton::clicked, panel, &QWidget::hide);
    }
    QPushButton* boton(const QString& text, QWidget* parent) {
        auto* b = new QPushButton(text, parent);
        b->setObjectName(text);
        connect(b, &QPushButton::clicked, this, [this, text] { clicks << text; });
        return b;
    }
    QPushButton* clicked(const QString& text) const { return findChild<QPushButton*>(text); }
    QLineEdit* edit;
    QListWidget* list;
    QFrame* panel;
    QLineEdit* panelEdit;
    kit::Window* inner;
    QStringList clicks;
};

struct ShownKeysTest : WorkspaceTest {
    QPointer<Shown> w;
    void SetUp() override {
        WorkspaceTest::SetUp();
        // "F9:Notas" acts by click only in this window.
        kit::setClickOnly([](const QWidget& window, const QAbstractButton& b) {
            return dynamic_cast<const Shown*>(&window) && b.text() == QStringLiteral("F9:Notas");
        });
        w = new Shown;
        ws.open(w);
    }
    void TearDown() override {
        kit::setClickOnly({});
        WorkspaceTest::TearDown();
    }
};

TEST_F(ShownKeysTest, AKeyAButtonShowsClicksItWhereverTheFocusIs) {
    for (QWidget* focus : std::initializer_list<QWidget*>{w->edit, w->list}) {
        focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus);
        w->clicks.clear();
        QTest::keyClick(focus, Qt::Key_F11);
        QTest::keyClick(focus, Qt::Key_F8, Qt::ShiftModifier);
        QTest::keyClick(focus, Qt::Key_F8);                          // Shift not held
        QTest::keyClick(focus, Qt::Key_F11, Qt::ControlModifier);   // a modifier the caption does not name
        QTest::keyClick(focus, Qt::Key_F9);                          // click-only
        QTest::keyClick(focus, Qt::Key_F7);                          // disabled
        QTest::keyClick(focus, Qt::Key_F6);                          // hidden
        QTest::keyClick(focus, Qt::Key_F4);                          // the inner window's
        EXPECT_EQ(w->clicks, (QStringList{QStringLiteral("F11:Contabilidad"), QStringLiteral("S+F8:Precios")}));
    }
    // The key of a disabled button stays with the window: the list does not take F2 as its
    // edit key either.
    w->clicked(QStringLiteral("F2: Grabar"))->setEnabled(false);
    w->panel->hide();
    w->list->setCurrentRow(0);
    w->list->item(0)->setFlags(w->list->item(0)->flags() | Qt::ItemIsEditable);
    w->list->setFocus();
    QTest::keyClick(w->list, Qt::Key_F2);
    EXPECT_EQ(QApplication::focusWidget(), w->list);
    EXPECT_TRUE(w->clicks.size() == 2);
    // The window's own binding wins over the caption.
    int bound = 0;
    w->bindKey(Qt::Key_F11, [&] { ++bound; });
    QTest::keyClick(w->edit, Qt::Key_F11);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(w->clicks.size(), 2);
}

// Two shown buttons name one key: the one nearest the focus takes it. Esc with the focus in
// the panel runs the panel's Esc button; elsewhere the window's.
TEST_F(ShownKeysTest, TheButtonNearestTheFocusTakesAKeyTwoShow) {
    w->panelEdit->setFocus();
    QTest::keyClick(w->panelEdit, Qt::Key_F2);
    w->edit->setFocus();
    QTest::keyClick(w->edit, Qt::Key_F2);
    EXPECT_EQ(w->clicks, (QStringList{QStringLiteral("F2:Continuar"), QStringLiteral("F2: Grabar")}));
    w->panelEdit->setFocus();
    QTest::keyClick(w->panelEdit, Qt::Key_Escape);
    EXPECT_TRUE(w->panel->isHidden());
    ASSERT_TRUE(w);
    w->edit->setFocus();
    QTest::keyClick(w->edit, Qt::Key_Escape);
    EXPECT_EQ(w->clicks.last(), QStringLiteral("ESC: Salir"));
}

// A child window just opened from a button that takes no focus, with no control that takes
// it: the key reaches its frame, or the top-level window while no control has the focus;
// either way it is the child's.
TEST_F(ShownKeysTest, AKeyReachingTheFrameOrTheMainWindowIsTheActiveChilds) {
    auto* bare = new kit::Window;
    auto* nuevo = new QPushButton(QStringLiteral("F5: Nuevo"), bare);
    nuevo->setFocusPolicy(Qt::NoFocus);
    (new QVBoxLayout(bare))->addWidget(nuevo);
    int clicks = 0;
    QObject::connect(nuevo, &QPushButton::clicked, [&] { ++clicks; });
    ws.open(bare);
    QWidget* target = QApplication::focusWidget();
    EXPECT_TRUE(!target || target == bare->subWindow()) << target->metaObject()->className();
    QTest::keyClick(target ? target : &ws, Qt::Key_F5);
    EXPECT_EQ(clicks, 1);
    if (QApplication::focusWidget()) QApplication::focusWidget()->clearFocus();
    ASSERT_EQ(QApplication::focusWidget(), nullptr);
    QTest::keyClick(&ws, Qt::Key_F5);
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(w->clicks.isEmpty());
}

// ---------------------------------------------------------------- modal pickers

class Picker : public kit::Window {
    Q_OBJECT
public:
    Picker(QString& handoff, QWidget* p = nullptr) : kit::Window(p), handoff_(handoff) {
        setPlacement(kit::centred({300, 200}));
        list = new QListWidget(this);
        list->addItems({QStringLiteral("110505"), QStringLiteral("220501"), QStringLiteral("240801")});
        (new QVBoxLayout(this))->addWidget(list);
        bindKey(Qt::Key_Return, [this] { select(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { select(); });
    }
    void select() {
        if (!list->currentItem()) return;
        handoff_ = list->currentItem()->text();
        done(kit::Chosen);
    }
    QListWidget* list;

private:
    QString& handoff_;
};

TEST(ModalPicker, AnswersOneWithTheChoiceOrTwoWhenCancelled) {
    TestScript script;
    QWidget owner;
    owner.resize(800, 600);
    owner.show();
    QString cuentaElegida;   // the picker's hand-off field
    QString field = QStringLiteral("previous");

    script.modal([](kit::Window* w) {
        auto* list = w->findChild<QListWidget*>();
        list->setFocus();
        list->setCurrentRow(1);
        EXPECT_TRUE(w->isShownModally());
        EXPECT_TRUE(w->isModal());
        QTest::keyClick(list, Qt::Key_Return);
    });
    QPointer<Picker> p = new Picker(cuentaElegida);
    int r = p->showModal(&owner);
    EXPECT_EQ(r, kit::Chosen);
    if (r == kit::Chosen) field = kit::take(cuentaElegida);
    EXPECT_EQ(field, QStringLiteral("220501"));
    EXPECT_TRUE(cuentaElegida.isEmpty());
    flushDeletes();
    EXPECT_TRUE(p.isNull());

    script.modal([](kit::Window* w) { QTest::keyClick(w->findChild<QListWidget*>(), Qt::Key_Escape); });
    r = (new Picker(cuentaElegida))->showModal(&owner);
    EXPECT_EQ(r, kit::Cancelled);
    EXPECT_TRUE(cuentaElegida.isEmpty());
    EXPECT_EQ(field, QStringLiteral("220501"));

    // Closed from its frame: also 2.
    script.modal([](kit::Window* w) { w->close(); });
    EXPECT_EQ((new Picker(cuentaElegida))->showModal(&owner), kit::Cancelled);
    EXPECT_EQ(script.unused(), 0);
}

// A dialog is sized from its own contents, never from the window that opens it: the same
// size over a small owner and over a large one, for a window on the child-window rule (its
// layout's size) and for one of a fixed size (that size); a dialog needing more than a
// small owner is not squeezed into it.
TEST(ModalPicker, ADialogIsSizedFromItsOwnContentsNotFromItsOwner) {
    QWidget small, large;
    small.resize(260, 160);
    large.resize(1400, 900);
    small.show();
    large.show();
    struct Case {
        const char* name;
        std::function<void(kit::Window&)> setUp;
    } cases[] = {
        {"child rule", [](kit::Window&) {}},
        {"fixed size", [](kit::Window& w) { w.setPlacement(kit::centred({420, 300})); }},
    };
    for (const Case& c : cases) {
        QSize sizes[2];
        int i = 0;
        for (QWidget* owner : {&small, &large}) {
            kit::Window w;
            c.setUp(w);
            auto* l = new QVBoxLayout(&w);
            auto* table = new QTableWidget(4, 3, &w);
            table->setMinimumSize(380, 150);
            l->addWidget(table);
            w.placeOver(owner);
            sizes[i++] = w.size();
            EXPECT_GE(w.width(), w.minimumSizeHint().width()) << c.name;
            EXPECT_GE(w.height(), w.minimumSizeHint().height()) << c.name;
            EXPECT_FALSE(w.bodyScrolls()) << c.name;
        }
        EXPECT_EQ(sizes[0], sizes[1]) << c.name;
        EXPECT_GT(sizes[0].width(), small.width()) << c.name;
    }
    kit::Window fixed;
    fixed.setPlacement(kit::centred({420, 300}));
    (new QVBoxLayout(&fixed))->addWidget(new QPushButton(QStringLiteral("F2: Grabar"), &fixed));
    fixed.placeOver(&small);
    EXPECT_EQ(fixed.size(), QSize(420, 300));
}

TEST(ModalPicker, UnscriptedModalWindowFailsWithoutBlocking) {
    kit::dialogs::Script script;
    QStringList failures;
    script.onUnscripted([&](const QString& why) { failures << why; });
    QString handoff;
    EXPECT_EQ((new Picker(handoff))->showModal(), kit::Cancelled);
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Picker"))) << failures[0].toStdString();
    flushDeletes();
}

} // namespace

#include "test_window.moc"
