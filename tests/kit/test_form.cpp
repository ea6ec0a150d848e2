// Bound editors while code writes many fields under a hold (kit::FormsHeld).

#include "kittest.h"
#include "platform/kit/form.h"
#include "platform/kit/form_hold.h"

#include <QLineEdit>
#include <QWidget>
#include <memory>
#include <stdexcept>

namespace {

struct FormHoldTest : ::testing::Test {
    QWidget owner;
    ds::ClientDataset doc{&owner, QStringLiteral("CDoc")};
    void SetUp() override {
        doc.addField(QStringLiteral("NUMERO"), ds::FieldType::Text, 6);
        doc.addField(QStringLiteral("NOMBRE"), ds::FieldType::Text, 20);
        doc.addDecimalField(QStringLiteral("TOTAL"), 2);
        doc.createDataSet();
        // A change rule writing another field, as a window's defaults do.
        doc.field(QStringLiteral("NUMERO")).onChange = [](ds::Field& f) {
            f.dataset()[QStringLiteral("NOMBRE")] = QStringLiteral("Documento ") + f.asString();
        };
    }
};

// When the hold ends every Form of the dataset shows the last values written, also
// those written by a change rule or after a nested hold; a Form deleted meanwhile is
// passed over; typing in progress stays as the user left it unless the row changed.
TEST_F(FormHoldTest, EditorsShowTheLastValuesWhenTheHoldEnds) {
    auto* uno = new kit::Form(&owner, &doc);
    QLineEdit* numero = uno->text(QStringLiteral("NUMERO"));
    QLineEdit* nombre = uno->text(QStringLiteral("NOMBRE"));
    auto otro = std::make_unique<kit::Form>(&owner, &doc);
    otro->number(QStringLiteral("TOTAL"));
    auto* tercero = new kit::Form(&owner, &doc);
    QLineEdit* total = tercero->number(QStringLiteral("TOTAL"));
    {
        kit::FormsHeld una_vez(doc);
        doc.append();
        doc[QStringLiteral("NUMERO")] = QStringLiteral("000001");
        doc[QStringLiteral("TOTAL")] = 5;
        {
            kit::FormsHeld anidada(doc);
            doc[QStringLiteral("NUMERO")] = QStringLiteral("000002");
        }
        doc[QStringLiteral("TOTAL")] = QStringLiteral("12.50");
        otro.reset();
    }
    EXPECT_EQ(numero->text(), QStringLiteral("000002"));
    EXPECT_EQ(nombre->text(), QStringLiteral("Documento 000002"));
    EXPECT_EQ(total->text(), doc[QStringLiteral("TOTAL")].displayText());
    EXPECT_TRUE(total->text().startsWith(QStringLiteral("12.5"))) << total->text().toStdString();

    // Typing in progress is kept; the other editors follow the row.
    nombre->setText(QStringLiteral("a medio escribir"));
    {
        kit::FormsHeld una_vez(doc);
        doc[QStringLiteral("NUMERO")] = QStringLiteral("000003");
        doc[QStringLiteral("TOTAL")] = 7;
    }
    EXPECT_EQ(nombre->text(), QStringLiteral("a medio escribir"));
    EXPECT_EQ(numero->text(), QStringLiteral("000003"));
    EXPECT_EQ(total->text(), doc[QStringLiteral("TOTAL")].displayText());

    // A hold over a new row shows that row everywhere, typing in progress included.
    {
        kit::FormsHeld una_vez(doc);
        doc.post();
        doc.append();
        doc[QStringLiteral("NUMERO")] = QStringLiteral("000005");
    }
    EXPECT_EQ(nombre->text(), QStringLiteral("Documento 000005"));
    EXPECT_EQ(numero->text(), QStringLiteral("000005"));
    EXPECT_EQ(total->text(), QString());

    // Unheld again: each write is shown at once.
    doc[QStringLiteral("NUMERO")] = QStringLiteral("000004");
    EXPECT_EQ(numero->text(), QStringLiteral("000004"));
}

// A hold left by an exception still shows what was written before it.
TEST_F(FormHoldTest, AHoldLeftByAnExceptionStillShowsTheRow) {
    auto* f = new kit::Form(&owner, &doc);
    QLineEdit* numero = f->text(QStringLiteral("NUMERO"));
    doc.append();
    EXPECT_THROW(
        {
            kit::FormsHeld una_vez(doc);
            doc[QStringLiteral("NUMERO")] = QStringLiteral("000009");
            throw std::runtime_error("fallo");
        },
        std::runtime_error);
    EXPECT_EQ(numero->text(), QStringLiteral("000009"));
}

} // namespace
