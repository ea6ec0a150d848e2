// The calendar of the date boxes, worked by keys as a user does, in each kind of box that
// takes a date: a kit::DateBox, a Form's date editor and a grid's date cell. The day
// chosen goes through the rule a typed date goes through (the same value, change rule and
// refusal as the same day typed), Esc leaves the box as it was, typing included, and the
// calendar opens on the box's date, or today when the box is empty.

#include "gridtest.h"
#include "support/boxes.h"

#include "platform/core/dates.h"
#include "platform/kit/calendar.h"
#include "platform/kit/datebox.h"
#include "platform/kit/dialogs_real.h"
#include "platform/kit/form.h"
#include "platform/kit/window.h"

#include <QCalendarWidget>
#include <QFormLayout>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

const QDate kHeld(2026, 3, 10);   // a Tuesday

QCalendarWidget* shownCalendar() {
    QWidget* popup = QApplication::activePopupWidget();
    return popup ? popup->findChild<QCalendarWidget*>() : nullptr;
}

QToolButton* calendarButton(QLineEdit* box) { return box->findChild<QToolButton*>(QStringLiteral("BCalendario")); }

// A window with one box of each kind; every change rule counted. The Form's and the grid's
// fields refuse a Sunday, as a window's rule refuses a day.
struct Pantalla {
    QPointer<kit::Window> win = new kit::Window;
    ds::ClientDataset* doc = new ds::ClientDataset(win, QStringLiteral("CDoc"));
    ds::ClientDataset* lineas = new ds::ClientDataset(win, QStringLiteral("CLineas"));
    kit::DateBox* corte = nullptr;
    kit::Form* form = nullptr;
    QLineEdit* fecha = nullptr;
    QLineEdit* total = nullptr;
    kit::Grid* grid = nullptr;
    int changes = 0;
    QDate changed;

    // Shown on its own, active; a workspace shows it otherwise.
    explicit Pantalla(bool show = true) {
        const auto rule = [this](ds::Field& f) {
            ++changes;
            changed = f.asDate();
            if (changed.dayOfWeek() == Qt::Sunday)
                throw ds::DatasetError(ds::ErrorKind::Invalid, QStringLiteral("No se reciben documentos de un domingo."));
        };
        doc->addField(QStringLiteral("FECHA"), ds::FieldType::Date).onChange = rule;
        doc->addDecimalField(QStringLiteral("TOTAL"), 2);
        doc->createDataSet();
        lineas->addField(QStringLiteral("VENCE"), ds::FieldType::Date).onChange = rule;
        lineas->createDataSet();
        corte = new kit::DateBox(win, kHeld);
        corte->setEmptyAllowed(true);
        QObject::connect(corte, &kit::DateBox::dateChanged, win, [this](const QDate& d) {
            ++changes;
            changed = d;
        });
        form = new kit::Form(win, doc);
        fecha = form->date(QStringLiteral("FECHA"), QStringLiteral("Fecha:"));
        total = form->number(QStringLiteral("TOTAL"), QStringLiteral("Total:"));
        grid = new kit::Grid(win, QStringLiteral("DBGridEh1"));
        grid->setDataset(lineas);
        grid->addColumn(QStringLiteral("VENCE"), QStringLiteral("Vence"), 90);
        auto* lay = new QVBoxLayout(win);
        auto* arriba = new QFormLayout;
        arriba->addRow(QStringLiteral("Corte:"), corte);
        lay->addLayout(arriba);
        lay->addLayout(form->layout());
        lay->addWidget(grid);
        hold(kHeld);
        win->resize(400, 300);
        if (!show) return;
        win->show();
        QApplication::setActiveWindow(win);
        QApplication::processEvents();
    }
    ~Pantalla() { delete win.data(); }
    Pantalla(const Pantalla&) = delete;
    Pantalla& operator=(const Pantalla&) = delete;

    // Every box holds `d` (invalid: empty), nothing typed.
    void hold(const QDate& d) {
        const fb::Value v = d.isValid() ? fb::Value(d) : fb::Value();
        corte->setDate(d);
        for (auto [ds, field] : {std::pair{doc, "FECHA"}, {lineas, "VENCE"}}) {
            if (ds->isEmpty()) ds->append();
            else ds->edit();
            ds->field(QString::fromLatin1(field)).setValue(v);
            ds->post();
        }
        form->load();
        changes = 0;
    }

    // The focus is in one of its date boxes (the grid's date cell, or its editor).
    bool inADateBox() const {
        QWidget* f = QApplication::focusWidget();
        return f && (f == corte || f == fecha || f == grid || grid->isAncestorOf(f));
    }

    // The editor open in the grid's cell, nullptr when none.
    QLineEdit* cellEditor() const {
        auto* e = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return e && grid->viewport()->isAncestorOf(e) ? e : nullptr;
    }
};

// Whether `box` shows its whole text beside its calendar button: with the cursor at the
// end the text has not scrolled, and it ends before the button.
bool showsWhole(QLineEdit* box) {
    const auto cursorX = [box] {
        box->repaint();   // the scroll follows the cursor as the box paints
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().x();
    };
    box->home(false);
    const int start = cursorX();
    box->end(false);
    const int end = cursorX();
    return end - start >= box->fontMetrics().horizontalAdvance(box->text()) - 1 && end < calendarButton(box)->x();
}

// How a kind of box is reached, read and opened.
struct Kind {
    const char* name;
    // Puts the focus in the box, typing `typed` there when not empty; the box.
    std::function<QLineEdit*(Pantalla&, const QString& typed)> focus;
    std::function<QDate(Pantalla&)> value;
    std::function<QString(Pantalla&)> shown;   // what the box shows (a cell: its editor's text)
    bool refuses;   // its field's rule refuses a Sunday
};

QLineEdit* typeIn(QLineEdit* box, const QString& typed) {
    box->setFocus();
    box->selectAll();
    if (!typed.isEmpty()) QTest::keyClicks(box, typed);
    return box;
}

const Kind kKinds[] = {
    {"date box", [](Pantalla& p, const QString& t) { return typeIn(p.corte, t); },
     [](Pantalla& p) { return p.corte->date(); }, [](Pantalla& p) { return p.corte->text(); }, false},
    {"form date editor", [](Pantalla& p, const QString& t) { return typeIn(p.fecha, t); },
     [](Pantalla& p) { return p.doc->field(QStringLiteral("FECHA")).asDate(); },
     [](Pantalla& p) { return p.fecha->text(); }, true},
    {"grid date cell",
     [](Pantalla& p, const QString& t) -> QLineEdit* {
         p.grid->setFocus();
         p.grid->setCurrentIndex(p.grid->model()->index(0, 0));
         if (t.isEmpty()) return nullptr;   // Alt+Down on the grid opens the editor
         QTest::keyClicks(p.grid, t.left(1));   // typing opens the cell's editor
         QTest::keyClicks(QApplication::focusWidget(), t.mid(1));
         return qobject_cast<QLineEdit*>(QApplication::focusWidget());
     },
     [](Pantalla& p) { return p.lineas->field(QStringLiteral("VENCE")).asDate(); },
     [](Pantalla& p) { return p.cellEditor() ? p.cellEditor()->text() : p.grid->cellText(0, 0); }, true},
};

// Alt+Down where the focus is; the calendar shown.
QCalendarWidget* openByKey() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
    return shownCalendar();
}

void keys(std::initializer_list<Qt::Key> ks) {
    for (Qt::Key k : ks) QTest::keyClick(QApplication::focusWidget(), k);
}

TEST(Calendar, TheDayChosenByKeysIsTakenAsTyped) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        GridScript script;
        Pantalla p;
        k.focus(p, {});
        QCalendarWidget* cal = openByKey();
        ASSERT_TRUE(cal);
        EXPECT_EQ(cal->selectedDate(), kHeld);
        keys({Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown});   // a day, a week, a month on
        EXPECT_EQ(cal->selectedDate(), QDate(2026, 4, 18));
        keys({Qt::Key_Return});
        QApplication::processEvents();
        EXPECT_FALSE(shownCalendar());
        EXPECT_TRUE(p.inADateBox()) << "the focus is not back in the box";
        EXPECT_EQ(k.shown(p), QStringLiteral("2026/04/18"));
        EXPECT_EQ(k.value(p), QDate(2026, 4, 18));
        EXPECT_EQ(p.changes, 1);
        EXPECT_EQ(p.changed, QDate(2026, 4, 18));
        EXPECT_TRUE(script.shown().empty());
        EXPECT_FALSE(kit::typingPending(p.win));
    }
}

// Esc: the box as it was, typing in progress included; the calendar opened on what the
// box shows (typed), or today when it is empty.
TEST(Calendar, EscLeavesTheBoxAsItWas) {
    const struct {
        const char* name;
        QDate held;
        const char* typed;
        QDate opens;
    } cases[] = {
        {"typed", kHeld, "2026/5/1", QDate(2026, 5, 1)},
        {"empty", QDate(), "", QDate::currentDate()},
    };
    for (const Kind& k : kKinds)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ", " + c.name);
            GridScript script;
            Pantalla p;
            p.hold(c.held);
            k.focus(p, QString::fromLatin1(c.typed));
            QCalendarWidget* cal = openByKey();
            ASSERT_TRUE(cal);
            EXPECT_EQ(cal->selectedDate(), c.opens);
            keys({Qt::Key_Right, Qt::Key_Escape});
            QApplication::processEvents();
            EXPECT_FALSE(shownCalendar());
            EXPECT_TRUE(p.win->isVisible());
            EXPECT_TRUE(p.inADateBox()) << "the focus is not back in the box";
            EXPECT_EQ(k.shown(p), QString::fromLatin1(c.typed));
            EXPECT_EQ(k.value(p), c.held);
            EXPECT_EQ(p.changes, 0);
            EXPECT_TRUE(script.shown().empty());
        }
}

// A day the window's rule refuses: refused as the same day typed is, with the same
// message, the same value, the text kept and the focus in the box.
TEST(Calendar, ARefusedDayIsRefusedAsWhenTyped) {
    struct Outcome {
        QStringList told;
        QString text;
        QDate value;
        bool focused = false;
    };
    const QDate sunday(2026, 3, 15);
    for (const Kind& k : kKinds) {
        if (!k.refuses) continue;
        SCOPED_TRACE(k.name);
        Outcome typed, chosen;
        for (const bool byCalendar : {false, true}) {
            GridScript script;
            script.onUnscripted([](const QString&) {});
            Pantalla p;
            if (byCalendar) {
                k.focus(p, {});
                ASSERT_TRUE(openByKey());
                keys({Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Return});
            } else {
                QLineEdit* box = k.focus(p, core::dateText(sunday));
                ASSERT_TRUE(box);
                QTest::keyClick(box, Qt::Key_Return);
            }
            QApplication::processEvents();
            Outcome& o = byCalendar ? chosen : typed;
            for (const kit::dialogs::Shown& shown : script.shown()) o.told << shown.text;
            o.text = k.shown(p);
            o.value = k.value(p);
            o.focused = p.inADateBox();
        }
        ASSERT_EQ(typed.told.size(), 1);
        EXPECT_EQ(typed.told[0], QString::fromUtf8("No se reciben documentos de un domingo."));
        EXPECT_EQ(typed.text, QStringLiteral("2026/03/15"));
        EXPECT_TRUE(typed.focused);
        EXPECT_EQ(chosen.told, typed.told);
        EXPECT_EQ(chosen.text, typed.text);
        EXPECT_EQ(chosen.value, typed.value);
        EXPECT_EQ(chosen.focused, typed.focused);
    }
}

// In a child window of the workspace: a click on the button opens the calendar (the button
// is no Tab stop); choosing keeps the child active without running its activation again,
// and a key bound afterwards finds nothing pending. An editor left with typing its rule
// refuses keeps the focus, told once, and the calendar stays shut.
TEST(Calendar, TheButtonInAWorkspaceChild) {
    GridScript script;
    script.onUnscripted([](const QString&) {});
    kit::Workspace ws;
    ws.resize(1000, 700);
    ws.show();
    ws.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ws));
    Pantalla p(false);
    int activations = 0;
    QDate seen;
    QObject::connect(p.win, &kit::Window::activated, p.win, [&] { ++activations; });
    p.win->bindKey(Qt::Key_F2, [&] { seen = p.doc->field(QStringLiteral("FECHA")).asDate(); });
    ws.open(p.win);
    QApplication::processEvents();
    ASSERT_EQ(ws.activeChild(), p.win);
    const int opened = activations;

    QToolButton* button = calendarButton(p.fecha);
    ASSERT_TRUE(button && button->isVisible());
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    p.total->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    QCalendarWidget* cal = shownCalendar();
    ASSERT_TRUE(cal);
    EXPECT_EQ(cal->selectedDate(), kHeld);
    keys({Qt::Key_Down, Qt::Key_Return});
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), ws.window());
    EXPECT_FALSE(shownCalendar());
    EXPECT_EQ(QApplication::focusWidget(), p.fecha);
    EXPECT_EQ(p.fecha->text(), QStringLiteral("2026/03/17"));
    EXPECT_EQ(ws.activeChild(), p.win);
    EXPECT_EQ(activations, opened);
    QTest::keyClick(p.fecha, Qt::Key_F2);
    EXPECT_EQ(seen, QDate(2026, 3, 17));
    EXPECT_TRUE(script.shown().empty());

    typeIn(p.total, QStringLiteral("7x"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(shownCalendar());
    ASSERT_EQ(script.shown().size(), 1);
    EXPECT_TRUE(script.last().startsWith(QString::fromUtf8("'7x' no es un número válido"))) << script.last().toStdString();
    EXPECT_EQ(QApplication::focusWidget(), p.total);
    EXPECT_EQ(p.total->text(), QStringLiteral("7x"));
    EXPECT_EQ(p.doc->field(QStringLiteral("FECHA")).asDate(), QDate(2026, 3, 17));
}

// It opens under the box, above it when the screen has no room below; inside the screen.
TEST(Calendar, OpensAboveWhenTheScreenHasNoRoomBelow) {
    GridScript script;
    Pantalla p;
    const QRect screen = p.win->screen()->availableGeometry();
    for (const bool low : {false, true}) {
        SCOPED_TRACE(low ? "near the bottom" : "near the top");
        const int boxTop = p.corte->mapTo(p.win, QPoint(0, 0)).y();
        p.win->move(screen.left() + 10, low ? screen.bottom() - boxTop - p.corte->height() - 10 : screen.top() + 10);
        QApplication::processEvents();
        p.corte->setFocus();
        ASSERT_TRUE(openByKey());
        QWidget* popup = QApplication::activePopupWidget();
        const QRect box(p.corte->mapToGlobal(QPoint(0, 0)), p.corte->size());
        EXPECT_TRUE(screen.contains(popup->geometry())) << popup->geometry().y();
        if (low) EXPECT_EQ(popup->geometry().bottom(), box.top() - 1);
        else EXPECT_EQ(popup->geometry().top(), box.bottom() + 1);
        keys({Qt::Key_Escape});
    }
}

// The button takes room of its own: a box at its size shows its date whole beside it, and so
// does a grid cell's editor. A read-only box shows none, asks for less and opens nothing.
TEST(Calendar, TheButtonNeverCutsTheDate) {
    GridScript script;
    Pantalla p;
    for (QLineEdit* box : {static_cast<QLineEdit*>(p.corte), p.fecha}) {
        SCOPED_TRACE(box == p.corte ? "date box" : "form date editor");
        const int wanted = box->sizeHint().width();
        for (const int width : {wanted, box->minimumSizeHint().width()}) {
            box->resize(width, box->height());
            EXPECT_TRUE(showsWhole(box)) << "at " << width << " px";
        }
        box->setReadOnly(true);
        EXPECT_FALSE(calendarButton(box)->isVisible());
        EXPECT_LT(box->sizeHint().width(), wanted);
        box->setFocus();
        EXPECT_FALSE(openByKey());
        box->setReadOnly(false);
        EXPECT_TRUE(calendarButton(box)->isVisible());
        EXPECT_EQ(box->sizeHint().width(), wanted);
    }
    // A grid's date column is as wide as its dates: the cell's editor, button and all,
    // takes what it needs beyond the cell.
    p.grid->setColumnWidth(0, p.grid->fontMetrics().horizontalAdvance(QStringLiteral("2026/03/10")) + 8);
    p.grid->setFocus();
    p.grid->setCurrentIndex(p.grid->model()->index(0, 0));
    ASSERT_TRUE(openByKey());
    keys({Qt::Key_Escape});
    QLineEdit* editor = p.cellEditor();
    ASSERT_TRUE(editor);
    EXPECT_TRUE(showsWhole(editor)) << editor->width() << " px for \"" << editor->text().toStdString() << "\"";
}

} // namespace
