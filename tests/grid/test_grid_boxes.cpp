// A cell whose typed text the dataset refuses, with the refusal's message in a real box:
// the box runs its own event loop in the middle of the key or click that left the cell,
// as it does for a user. Whatever way the user tried to leave the cell, the program goes
// on, the editor keeps the text (selected, with the focus) and nothing is stored; Esc
// brings the stored value back. Also: Enter in an editor moves one column, a new row gets
// the cursor in its first editable cell, and read-only rows offer no buttons to add or
// delete them. A box, another window or a menu taking the focus from a cell editor is no
// leaving of the cell: nothing is handed over then.

#include "gridtest.h"
#include "support/boxes.h"

#include "platform/kit/dialogs_real.h"

#include "platform/grid/grid_navigator.h"
#include "platform/kit/window.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

class RefusedCell : public GridFixture {
protected:
    kit::Window win;
    QLineEdit* other = nullptr;
    kit::Navigator* nav = nullptr;

    void SetUp() override {
        GridFixture::SetUp();
        fillArticles();
        auto* lay = new QVBoxLayout(&win);
        other = new QLineEdit(&win);
        other->setObjectName(QStringLiteral("otro"));
        lay->addWidget(other);
        lay->addWidget(g);
        nav = new kit::Navigator(&win, QStringLiteral("DBNavigator1"));
        nav->setDataset(d.get());
        lay->addWidget(nav);
        win.resize(700, 420);
        win.show();
        QApplication::setActiveWindow(&win);
        QApplication::processEvents();
    }
    void TearDown() override {
        // A cell left open by a failed check may speak as the grid goes: never in a real box
        // that nothing would answer.
        kit::dialogs::showRealBoxes(script, false);
        g->setParent(host.get());   // the fixture owns the grid again
    }

    QLineEdit* cellEditor() const { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

    // Types `text` into row 0's quantity cell, leaving its editor open.
    void typeQuantity(const QString& text) {
        g->setFocus();
        d->first();
        g->setCurrentColumn(2);
        QTest::keyClicks(g, text.left(1));
        ASSERT_TRUE(g->editorOpen());
        ASSERT_NE(cellEditor(), nullptr);
        QTest::keyClicks(cellEditor(), text.mid(1));
    }
};

// Every way of leaving a refused cell: the same one message, the text kept for correction.
TEST_F(RefusedCell, EveryWayOutOfTheCellKeepsTheTextAndStoresNothing) {
    bool saved = false;
    win.bindKey(Qt::Key_F2, [&] { saved = true; });
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"Enter", [&] { QTest::keyClick(cellEditor(), Qt::Key_Return); }},
        {"keypad Enter", [&] { QTest::keyClick(cellEditor(), Qt::Key_Enter, Qt::KeypadModifier); }},
        {"Tab", [&] { QTest::keyClick(cellEditor(), Qt::Key_Tab); }},
        {"Down", [&] { QTest::keyClick(cellEditor(), Qt::Key_Down); }},
        {"a bound key", [&] { QTest::keyClick(cellEditor(), Qt::Key_F2); }},
        {"a click on another cell", [&] { QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cellCentre(1, 1)); }},
        {"a click on another field", [&] { QTest::mouseClick(other, Qt::LeftButton); }},
        {"the navigator's next", [&] { QTest::mouseClick(nav->button(kit::NavNext), Qt::LeftButton); }},
        {"the navigator's insert", [&] { QTest::mouseClick(nav->button(kit::NavInsert), Qt::LeftButton); }},
        {"the navigator's delete", [&] { QTest::mouseClick(nav->button(kit::NavDelete), Qt::LeftButton); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        kit::dialogs::showRealBoxes(script);
        testsupport::BoxAnswerer boxes;
        typeQuantity(QStringLiteral("20x5"));
        if (HasFatalFailure()) return;
        way.leave();
        QApplication::processEvents();
        ASSERT_EQ(boxes.answered(), 1) << boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(boxes.texts()[0].startsWith(QString::fromUtf8("'20x5' no es un número válido para el campo Cantidad.")))
            << boxes.texts()[0].toStdString();
        ASSERT_TRUE(g->editorOpen());
        QLineEdit* editor = cellEditor();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->parentWidget(), g->viewport());
        EXPECT_EQ(editor->text(), QStringLiteral("20x5"));
        EXPECT_EQ(editor->selectedText(), QStringLiteral("20x5"));
        EXPECT_EQ(g->currentIndex(), g->model()->index(0, 2));
        EXPECT_EQ(d->recNo(), 0);
        EXPECT_EQ(d->rowCount(), 5);
        EXPECT_EQ(text(0, "CANT"), "10.5");
        EXPECT_FALSE(saved);

        // Esc drops the text: the stored value shows again and nothing more is said.
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(g->editorOpen());
        EXPECT_EQ(g->cellText(0, 2), QStringLiteral("10.50"));
        EXPECT_EQ(boxes.answered(), 1);
        if (d->isEditing()) d->cancel();
    }

    // Corrected, the text is taken and the cursor moves on.
    kit::dialogs::showRealBoxes(script);
    testsupport::BoxAnswerer boxes;
    typeQuantity(QStringLiteral("20x5"));
    QTest::keyClick(cellEditor(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(g->editorOpen());
    ASSERT_NE(cellEditor(), nullptr);
    QTest::keyClicks(cellEditor(), QStringLiteral("20.5"));
    QTest::keyClick(cellEditor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(boxes.answered(), 1);
    EXPECT_FALSE(g->editorOpen());
    EXPECT_EQ(text(0, "CANT"), "20.5");
    EXPECT_EQ(g->currentColumn(), 3);
}

// The focus taken from a cell editor by what the user did not do in the cell (a box the
// program raises meanwhile, another window coming up, a menu): the typing waits in the
// editor, untold and unstored, and is handed over when the user leaves the cell. A refused
// text handed over then would raise its own box, whose coming up would hand over again.
TEST_F(RefusedCell, TheFocusTakenByABoxOrAnotherWindowHandsNothingOver) {
    kit::Window elsewhere;
    elsewhere.resize(200, 100);
    struct Way {
        const char* name;
        int boxes;   // the boxes the way itself shows
        std::function<void()> take;
    };
    const Way ways[] = {
        {"a box raised meanwhile", 1, [&] {
             QTimer::singleShot(0, &win, [&] { kit::dialogs::information(QStringLiteral("Aviso de prueba"), &win); });
         }},
        {"another window coming up", 0, [&] {
             elsewhere.show();
             QApplication::setActiveWindow(&elsewhere);
             QApplication::processEvents();
             elsewhere.hide();
             QApplication::setActiveWindow(&win);
         }},
        {"a menu popping up", 0, [&] {
             QMenu menu(&win);
             menu.addAction(QStringLiteral("Copiar"));
             menu.popup(win.mapToGlobal(QPoint(20, 20)));
             QApplication::processEvents();
             menu.close();
         }},
    };
    for (const Way& way : ways) {
        for (const QString typed : {QStringLiteral("20x5"), QStringLiteral("7")}) {
            SCOPED_TRACE(std::string(way.name) + ", typed " + typed.toStdString());
            const bool refused = typed != QStringLiteral("7");
            kit::dialogs::showRealBoxes(script);
            testsupport::BoxAnswerer boxes;
            testsupport::BoxWatchdog watchdog(5000);
            typeQuantity(typed);
            if (HasFatalFailure()) return;
            way.take();
            QElapsedTimer waited;
            waited.start();
            while (boxes.answered() < way.boxes && waited.elapsed() < 8000)
                QApplication::processEvents(QEventLoop::AllEvents, 20);
            QApplication::processEvents();
            ASSERT_FALSE(watchdog.fired());
            EXPECT_EQ(boxes.answered(), way.boxes) << boxes.texts().join(u'|').toStdString();
            ASSERT_TRUE(g->editorOpen());
            QLineEdit* editor = cellEditor();
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->parentWidget(), g->viewport());
            EXPECT_EQ(editor->text(), typed);
            EXPECT_EQ(text(0, "CANT"), "10.5");

            // Enter leaves the cell: the text is handed over now, refused or taken.
            boxes.clear();
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents();
            if (refused) {
                ASSERT_EQ(boxes.answered(), 1) << boxes.texts().join(u'|').toStdString();
                EXPECT_TRUE(boxes.texts()[0].startsWith(QStringLiteral("'20x5' no es un número válido")));
                ASSERT_TRUE(g->editorOpen());
                QTest::keyClick(cellEditor(), Qt::Key_Escape);
                QApplication::processEvents();
                EXPECT_EQ(text(0, "CANT"), "10.5");
            } else {
                EXPECT_EQ(boxes.answered(), 0) << boxes.texts().join(u'|').toStdString();
                EXPECT_EQ(text(0, "CANT"), "7");
                if (!d->isEditing()) d->edit();
                d->field(QStringLiteral("CANT")).setValue(fb::Value(QStringLiteral("10.5")));
            }
            EXPECT_FALSE(g->editorOpen());
            if (d->isEditing()) d->post();
        }
    }
}

// A rule that takes the typed text but tells the user why it left the cell as it did (a
// code not found emptied, a quantity put back to 0; its box raised with no window given,
// as a data module raises it) refuses it too: after "Aceptar" the editor is open on the
// same cell with what the rule left, the focus in it, so the next keys typed land there;
// typed over and left, the cell takes them and the cursor moves on.
TEST_F(RefusedCell, ARuleThatToldWhyKeepsTheCellForTheNextKeys) {
    ds::Field& codigo = d->field(QStringLiteral("CODIGO"));
    ds::Field& cant = d->field(QStringLiteral("CANT"));
    codigo.onChange = [](ds::Field& f) {
        if (f.asString() != QStringLiteral("ZZZ999")) return;
        kit::dialogs::information(QString::fromUtf8("Código no encontrado"));
        f.setValue(fb::Value());
    };
    cant.onChange = [](ds::Field& f) {
        if (f.isNull() || f.asDecimal() <= Decimal(100)) return;
        kit::dialogs::information(QStringLiteral("Demasiado"));
        f.setValue(fb::Value(0));
    };
    struct Case {
        const char* name;
        int col;
        const char* typed;
        const char* told;
        const char* left;      // the editor's text after the box
        const char* next;      // typed next
        const char* stored;
        Qt::Key leave;
    };
    const Case cases[] = {
        {"code, Enter", 0, "ZZZ999", "Código no encontrado", "", "A99", "A99", Qt::Key_Return},
        {"code, Tab", 0, "ZZZ999", "Código no encontrado", "", "A98", "A98", Qt::Key_Tab},
        {"quantity, Enter", 2, "17001", "Demasiado", "0", "42", "42", Qt::Key_Return},
        {"quantity, Tab", 2, "17001", "Demasiado", "0", "43", "43", Qt::Key_Tab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kit::dialogs::showRealBoxes(script);
        testsupport::BoxAnswerer boxes;
        g->setFocus();
        d->first();
        g->setCurrentColumn(c.col);
        const QString typed = QString::fromUtf8(c.typed);
        QTest::keyClicks(g, typed.left(1));
        ASSERT_TRUE(g->editorOpen());
        QTest::keyClicks(cellEditor(), typed.mid(1));
        QTest::keyClick(cellEditor(), c.leave);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(c.told)});
        EXPECT_TRUE(g->editorOpen());
        EXPECT_EQ(g->currentIndex(), g->model()->index(0, c.col));
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus->parentWidget(), g->viewport()) << focus->metaObject()->className() << " "
                                                         << focus->objectName().toStdString();
        if (QLineEdit* editor = cellEditor(); editor && editor->parentWidget() == g->viewport())
            EXPECT_EQ(editor->text(), QString::fromUtf8(c.left));
        // The next keys, sent where the focus is, land in the cell.
        QTest::keyClicks(focus, QString::fromUtf8(c.next));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(text(0, c.col == 0 ? "CODIGO" : "CANT"), QString::fromUtf8(c.stored));
        EXPECT_FALSE(g->editorOpen());
        EXPECT_EQ(g->currentColumn(), c.col + 1);
        EXPECT_EQ(boxes.answered(), 1);
        kit::dialogs::showRealBoxes(script, false);
        if (d->isEditing()) d->post();
    }
}

// Enter in a cell editor hands its text over and moves to the next column, once: the
// events it leaves behind move nothing further.
TEST_F(RefusedCell, EnterInACellEditorMovesOneColumn) {
    g->setFocus();
    g->setCurrentColumn(0);
    QTest::keyClicks(g, QStringLiteral("Z"));
    QTest::keyClicks(cellEditor(), QStringLiteral("99"));
    QTest::keyClick(cellEditor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(text(0, "CODIGO"), "Z99");
    EXPECT_EQ(g->currentColumn(), 1);
    EXPECT_FALSE(g->editorOpen());
    QTest::keyClicks(g, QStringLiteral("Y"));
    QTest::keyClick(cellEditor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(text(0, "DES"), "Y");
    EXPECT_EQ(g->currentColumn(), 2);
}

// A new row, however it was asked for, is typed in from its first editable cell.
TEST_F(RefusedCell, ANewRowStartsInItsFirstEditableCell) {
    g->column(0).setReadOnly(true);
    struct Way {
        const char* name;
        std::function<void()> add;
    };
    const Way ways[] = {
        {"the navigator's insert", [&] {
             other->setFocus();
             QTest::mouseClick(nav->button(kit::NavInsert), Qt::LeftButton);
         }},
        {"Insert", [&] { QTest::keyClick(g, Qt::Key_Insert); }},
        {"Down on the last row", [&] {
             d->last();
             QTest::keyClick(g, Qt::Key_Down);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        g->setFocus();
        g->setCurrentColumn(3);
        way.add();
        QApplication::processEvents();
        EXPECT_EQ(d->state(), ds::State::Insert);
        EXPECT_EQ(g->currentColumn(), 1);
        EXPECT_EQ(QApplication::focusWidget(), g);
        d->cancel();
    }
}

// The dataset going to a new row by itself (code inserting one) while a cell editor is
// open on the row it leaves: the editor does not write into the row left behind, which
// would take the dataset back there and post, or drop, the new row under its inserter.
TEST_F(RefusedCell, ARowTheDatasetAddsIsNotPostedByTheEditorLeftBehind) {
    bool dropped = false;
    d->beforePost = [&](ds::ClientDataset& rows) {   // an empty row is dropped, as windows do
        if (rows.field(QStringLiteral("CODIGO")).asString().isEmpty()) {
            dropped = true;
            rows.cancel();
            throw ds::Abort();
        }
    };
    typeQuantity(QStringLiteral("7"));
    d->insert();
    QApplication::processEvents();
    EXPECT_FALSE(dropped);
    EXPECT_EQ(d->state(), ds::State::Insert);
    EXPECT_EQ(d->recNo(), 0);
    EXPECT_EQ(d->recordCount(), 6);
    EXPECT_FALSE(g->editorOpen());
    EXPECT_EQ(text(1, "CANT"), QStringLiteral("10.5"));   // the row left keeps what it held
    d->field(QStringLiteral("CODIGO")).setValue(fb::Value(QStringLiteral("F06")));
    d->post();
    EXPECT_EQ(text(0, "CODIGO"), QStringLiteral("F06"));
}

// Rows that are only shown (a confirmed or annulled document's lines) offer no buttons to
// add or delete them; the moves stay.
TEST_F(RefusedCell, ReadOnlyRowsOfferNoLineButtons) {
    auto shown = [&](kit::NavButton b) { return nav->button(b)->isVisibleTo(nav); };
    EXPECT_TRUE(shown(kit::NavInsert));
    EXPECT_TRUE(shown(kit::NavDelete));
    g->setReadOnly(true);
    EXPECT_FALSE(shown(kit::NavInsert));
    EXPECT_FALSE(shown(kit::NavDelete));
    EXPECT_TRUE(shown(kit::NavNext));
    EXPECT_TRUE(shown(kit::NavFirst));
    g->setReadOnly(false);
    EXPECT_TRUE(shown(kit::NavInsert));
    EXPECT_TRUE(shown(kit::NavDelete));
    // A navigator made after the grid turned read-only starts without them.
    g->setReadOnly(true);
    kit::Navigator later(&win, QStringLiteral("DBNavigator2"));
    later.setDataset(d.get());
    EXPECT_FALSE(later.button(kit::NavInsert)->isVisibleTo(&later));
    // The buttons a window did not ask for stay hidden whatever the grid.
    g->setReadOnly(false);
    nav->setButtons(kit::NavMoves);
    EXPECT_FALSE(shown(kit::NavInsert));
}

} // namespace
