// A bound editor whose typed value the field refuses, with the refusal and the window's
// questions in real boxes: each box takes the focus from the window, as it does for a
// user, and that alone must not hand the typing over again. One message per refusal,
// whatever way it was reached, and the typed text stays for correction.

#include "kittest.h"
#include "support/boxes.h"

#include "platform/kit/dialogs_real.h"
#include "platform/kit/form.h"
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

} // namespace
