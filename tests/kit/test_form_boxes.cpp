// A bound editor whose typed value the field refuses, with the refusal and the window's
// questions in real boxes: each box takes the focus from the window, as it does for a
// user, and that alone must not hand the typing over again. One message per refusal,
// whatever way it was reached, and the typed text stays for correction.

#include "kittest.h"
#include "support/boxes.h"

#include "platform/kit/datebox.h"
#include "platform/kit/dialogs_real.h"
#include "platform/kit/form.h"
#include "platform/kit/leave.h"
#include "platform/kit/window.h"

#include <QApplication>
#include <QAbstractButton>
#include <QFormLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

namespace {

class FormBoxes : public ::testing::Test {
protected:
    TestScript script;
    kit::Window win;
    ds::ClientDataset doc{&win, QStringLiteral("CDoc")};
    kit::Form* form = nullptr;
    QLineEdit* total = nullptr;
    QLineEdit* name = nullptr;
    bool saved = false;

    void SetUp() override {
        doc.addField(QStringLiteral("NOMBRE"), ds::FieldType::Text, 20);
        doc.addDecimalField(QStringLiteral("TOTAL"), 2);
        doc.createDataSet();
        doc.append();
        doc[QStringLiteral("TOTAL")] = 5;
        form = new kit::Form(&win, &doc);
        total = form->number(QStringLiteral("TOTAL"), QStringLiteral("Total:"));
        name = form->text(QStringLiteral("NOMBRE"), QStringLiteral("Nombre:"));
        auto* lay = new QVBoxLayout(&win);
        lay->addLayout(form->layout());
        win.bindKey(Qt::Key_F2, [this] { saved = true; });
        win.resize(400, 200);
        win.show();
        QApplication::setActiveWindow(&win);
        QApplication::processEvents();
        kit::dialogs::showRealBoxes(script);
    }

    void typeTotal(const QString& text) {
        total->setFocus();
        total->selectAll();
        QTest::keyClicks(total, text);
    }
};

TEST_F(FormBoxes, ARefusedValueIsToldOnceWhateverLeftTheEditor) {
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"Enter", [&] { QTest::keyClick(total, Qt::Key_Return); }},
        {"Tab", [&] { QTest::keyClick(total, Qt::Key_Tab); }},
        {"a click on another editor", [&] { QTest::mouseClick(name, Qt::LeftButton); }},
        {"a bound key", [&] { QTest::keyClick(total, Qt::Key_F2); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        testsupport::BoxAnswerer boxes;
        typeTotal(QStringLiteral("7x"));
        way.leave();
        QApplication::processEvents();
        ASSERT_EQ(boxes.answered(), 1) << boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(boxes.texts()[0].startsWith(QString::fromUtf8("'7x' no es un número válido para el campo Total")))
            << boxes.texts()[0].toStdString();
        EXPECT_EQ(total->text(), QStringLiteral("7x"));
        EXPECT_EQ(doc[QStringLiteral("TOTAL")].asDecimal(), Decimal(5));
        EXPECT_FALSE(saved);
        // The refused editor keeps the focus, its text selected: what is typed next
        // corrects it, nothing lands in the editor the user was going to.
        ASSERT_EQ(QApplication::focusWidget(), total);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8"));
        EXPECT_EQ(total->text(), QStringLiteral("8"));
        EXPECT_EQ(name->text(), QString());
        form->load();   // the typing dropped, for the next way
    }
}

// A box coming up over the window (here the question of a window that asks before it
// closes) takes the focus from the editor being typed in: the typing waits, untold,
// and is handed over when the editor is left.
TEST_F(FormBoxes, ABoxTakingTheFocusHandsNothingOver) {
    win.setAskBeforeCancel(true);
    testsupport::BoxAnswerer boxes([](QMessageBox* box) -> QAbstractButton* {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == QStringLiteral("&No")) return b;
        return nullptr;
    });
    typeTotal(QStringLiteral("7x"));
    QTest::keyClick(total, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(kit::kCancelQuestion)});
    EXPECT_TRUE(win.isVisible());
    EXPECT_EQ(total->text(), QStringLiteral("7x"));

    boxes.clear();
    typeTotal(QStringLiteral("7.5"));
    QTest::keyClick(total, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(kit::kCancelQuestion)});
    EXPECT_EQ(doc[QStringLiteral("TOTAL")].asDecimal(), Decimal(5));
    QTest::keyClick(total, Qt::Key_Tab);
    EXPECT_EQ(doc[QStringLiteral("TOTAL")].asDecimal(), *Decimal::parse(QStringLiteral("7.5")));
    EXPECT_EQ(boxes.answered(), 1);
}

// Boxes whose window takes their value itself: a date box, and a plain editor whose window
// reads it when it is left (kit::onEditingFinished). A key pressed while the typing stands
// in one acts on what was typed; a day that does not exist is refused in a real box naming
// the box, and the box keeps the text and the focus.
class PlainBoxes : public ::testing::Test {
protected:
    TestScript script;
    kit::Window win;
    kit::DateBox* hasta = nullptr;
    QLineEdit* codigo = nullptr;
    QString tomado;       // what the window took from the code box
    QDate fecha;          // the date the key's action saw
    QString codigoVisto;  // the code the key's action saw
    int acciones = 0;

    void SetUp() override {
        auto* lay = new QFormLayout(&win);
        hasta = new kit::DateBox(&win, QDate(2026, 12, 1));
        codigo = new QLineEdit(&win);
        lay->addRow(QStringLiteral("Hasta:"), hasta);
        lay->addRow(QString::fromUtf8("Código:"), codigo);
        kit::onEditingFinished(codigo, &win, [this] { tomado = codigo->text(); });
        win.bindKey(Qt::Key_F2, [this] {
            fecha = hasta->date();
            codigoVisto = tomado;
            ++acciones;
        });
        win.resize(300, 120);
        win.show();
        QApplication::setActiveWindow(&win);
        QApplication::processEvents();
        kit::dialogs::showRealBoxes(script);
    }

    void type(QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
};

TEST_F(PlainBoxes, AKeyActsOnWhatIsTypedInAPlainEditorOrADateBox) {
    testsupport::BoxAnswerer boxes;
    type(codigo, QStringLiteral("A1"));
    EXPECT_TRUE(kit::typingPending(&win));
    QTest::keyClick(codigo, Qt::Key_F2);
    EXPECT_EQ(codigoVisto, QStringLiteral("A1"));
    EXPECT_FALSE(kit::typingPending(&win));

    type(hasta, QStringLiteral("2026/12/15"));
    QTest::keyClick(hasta, Qt::Key_F2);
    EXPECT_EQ(fecha, QDate(2026, 12, 15));
    // The day first is read too, and shown the program's way.
    type(hasta, QStringLiteral("20/12/2026"));
    QTest::keyClick(hasta, Qt::Key_F2);
    EXPECT_EQ(fecha, QDate(2026, 12, 20));
    EXPECT_EQ(hasta->text(), QStringLiteral("2026/12/20"));
    EXPECT_EQ(acciones, 3);
    EXPECT_EQ(boxes.answered(), 0);
}

TEST_F(PlainBoxes, ADateBoxRefusesADayThatDoesNotExistAndKeepsTheFocus) {
    struct Way {
        const char* name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"Enter", [&] { QTest::keyClick(hasta, Qt::Key_Return); }},
        {"Tab", [&] { QTest::keyClick(hasta, Qt::Key_Tab); }},
        {"a click on another box", [&] { QTest::mouseClick(codigo, Qt::LeftButton); }},
        {"a bound key", [&] { QTest::keyClick(hasta, Qt::Key_F2); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        testsupport::BoxAnswerer boxes;
        type(hasta, QStringLiteral("2026/02/31"));
        way.leave();
        QApplication::processEvents();
        ASSERT_EQ(boxes.answered(), 1) << boxes.texts().join(u'|').toStdString();
        EXPECT_EQ(boxes.texts()[0], QString::fromUtf8("'2026/02/31' no es una fecha válida para el campo Hasta. "
                                                      "Escríbala como AAAA/MM/DD."));
        EXPECT_EQ(hasta->text(), QStringLiteral("2026/02/31"));
        EXPECT_EQ(hasta->date(), QDate(2026, 12, 1));
        EXPECT_EQ(acciones, 0);
        ASSERT_EQ(QApplication::focusWidget(), hasta);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2026/02/28"));
        QTest::keyClick(hasta, Qt::Key_Tab);
        EXPECT_EQ(hasta->date(), QDate(2026, 2, 28));
        EXPECT_EQ(codigo->text(), QString());
        EXPECT_EQ(boxes.answered(), 1);
        hasta->setDate(QDate(2026, 12, 1));
    }
}

} // namespace
