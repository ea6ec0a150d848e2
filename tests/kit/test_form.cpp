// Bound editors while code writes many fields under a hold (kit::FormsHeld).

#include "kittest.h"
#include "platform/kit/form.h"
#include "platform/kit/calendar.h"
#include "platform/kit/form_hold.h"
#include "platform/kit/window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QTest>
#include <QToolTip>
#include <QHelpEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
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
    EXPECT_EQ(total->text(), kit::shownText(doc[QStringLiteral("TOTAL")], doc[QStringLiteral("TOTAL")].value()));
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
    EXPECT_EQ(total->text(), kit::shownText(doc[QStringLiteral("TOTAL")], doc[QStringLiteral("TOTAL")].value()));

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

// Editors follow every way the row changes, without a hold: a field written by code
// refreshes its editor and the calculated ones, not the editor being typed in; a post or a
// cancelled edit shows the row as it ends up; a value that reads the same keeps the text the
// user wrote; another row, or no row, replaces everything.
TEST_F(FormHoldTest, EditorsFollowEachChangeOfTheRow) {
    QWidget calcOwner;
    ds::ClientDataset d{&calcOwner, QStringLiteral("CCalc")};
    d.addField(QStringLiteral("NUMERO"), ds::FieldType::Text, 6);
    d.addField(QStringLiteral("NOMBRE"), ds::FieldType::Text, 20);
    d.addDecimalField(QStringLiteral("TOTAL"), 2);
    d.addCalcField(QStringLiteral("DOBLE"), ds::FieldType::Decimal).setDecimals(2);
    d.onCalcFields = [](ds::ClientDataset& x) {
        x[QStringLiteral("DOBLE")] = x[QStringLiteral("TOTAL")].asDecimal() * Decimal(2);
    };
    d.createDataSet();
    auto* f = new kit::Form(&calcOwner, &d);
    QLineEdit* numero = f->text(QStringLiteral("NUMERO"));
    QLineEdit* nombre = f->text(QStringLiteral("NOMBRE"));
    QLineEdit* total = f->number(QStringLiteral("TOTAL"));
    QLineEdit* doble = f->number(QStringLiteral("DOBLE"));
    EXPECT_EQ(numero->maxLength(), 6);

    d.append();
    d[QStringLiteral("NUMERO")] = QStringLiteral("000001");
    d[QStringLiteral("TOTAL")] = 4;
    EXPECT_EQ(numero->text(), QStringLiteral("000001"));
    EXPECT_EQ(total->text(), kit::shownText(d[QStringLiteral("TOTAL")], d[QStringLiteral("TOTAL")].value()));
    EXPECT_EQ(doble->text(), kit::shownText(d[QStringLiteral("DOBLE")], d[QStringLiteral("DOBLE")].value()));
    EXPECT_TRUE(doble->text().startsWith(QStringLiteral("8"))) << doble->text().toStdString();

    // Typing in progress survives writes to other fields and to calculated ones.
    nombre->setText(QStringLiteral("a medio"));
    d[QStringLiteral("TOTAL")] = 5;
    EXPECT_EQ(nombre->text(), QStringLiteral("a medio"));
    EXPECT_TRUE(doble->text().startsWith(QStringLiteral("10"))) << doble->text().toStdString();
    EXPECT_TRUE(f->hasPendingTyping());
    ASSERT_TRUE(f->commit());
    EXPECT_EQ(d[QStringLiteral("NOMBRE")].asString(), QStringLiteral("a medio"));
    d.post();

    // Text that reads as the value is kept as written; a new value replaces it.
    total->setText(QStringLiteral("5.0"));
    ASSERT_TRUE(f->commit());
    EXPECT_EQ(total->text(), QStringLiteral("5.0"));
    d[QStringLiteral("TOTAL")] = 6;
    EXPECT_EQ(total->text(), kit::shownText(d[QStringLiteral("TOTAL")], d[QStringLiteral("TOTAL")].value()));
    d.post();

    // A cancelled edit shows the values as they were before it.
    d.edit();
    d[QStringLiteral("NUMERO")] = QStringLiteral("000009");
    d[QStringLiteral("TOTAL")] = 1;
    EXPECT_EQ(numero->text(), QStringLiteral("000009"));
    d.cancel();
    EXPECT_EQ(numero->text(), QStringLiteral("000001"));
    EXPECT_EQ(total->text(), kit::shownText(d[QStringLiteral("TOTAL")], d[QStringLiteral("TOTAL")].value()));
    EXPECT_TRUE(doble->text().startsWith(QStringLiteral("12"))) << doble->text().toStdString();

    // Another row and then no row at all.
    d.append();
    EXPECT_EQ(numero->text(), QString());
    EXPECT_EQ(nombre->text(), QString());
    d[QStringLiteral("NUMERO")] = QStringLiteral("000002");
    d.post();
    d.first();
    EXPECT_EQ(numero->text(), QStringLiteral("000001"));
    EXPECT_EQ(nombre->text(), QStringLiteral("a medio"));
    d.close();
    for (QLineEdit* e : {numero, nombre, total, doble}) EXPECT_EQ(e->text(), QString()) << e->objectName().toStdString();
}

// commitTyping hands over what is typed in every Form below the window, owned by the window
// or by a panel inside it (also one made after a Form was deleted); a Form of another window
// keeps its typing.
TEST_F(FormHoldTest, CommitTypingReachesTheFormsBelowTheWindowOnly) {
    QWidget window;
    auto* panel = new QWidget(new QWidget(&window));
    delete new kit::Form(&window, &doc);
    QLineEdit* numero = (new kit::Form(&window, &doc))->text(QStringLiteral("NUMERO"));
    QLineEdit* total = (new kit::Form(panel, &doc))->number(QStringLiteral("TOTAL"));
    auto* ajeno = new kit::Form(&owner, &doc);
    QLineEdit* nombre = ajeno->text(QStringLiteral("NOMBRE"));
    doc.append();
    numero->setText(QStringLiteral("000007"));
    total->setText(QStringLiteral("3.5"));
    nombre->setText(QStringLiteral("de otra ventana"));
    ASSERT_TRUE(kit::commitTyping(&window));
    EXPECT_EQ(doc[QStringLiteral("NUMERO")].asString(), QStringLiteral("000007"));
    EXPECT_EQ(doc[QStringLiteral("TOTAL")].asDecimal(), *Decimal::parse(QStringLiteral("3.5")));
    EXPECT_EQ(doc[QStringLiteral("NOMBRE")].asString(), QStringLiteral("Documento 000007"));
    EXPECT_TRUE(ajeno->hasPendingTyping());
    EXPECT_EQ(nombre->text(), QStringLiteral("de otra ventana"));
}

// A list read again from its source keeps its items while the rows are the same and takes
// the source's rows when a name differs (a closed source changes nothing until it is read
// again); the item shown follows the field, none for a code the list lacks.
TEST_F(FormHoldTest, ListsFollowTheirSourceAndTheirField) {
    QWidget o;
    ds::ClientDataset bodegas{&o, QStringLiteral("CBodegas")};
    bodegas.addField(QStringLiteral("BODE_COD"), ds::FieldType::Text, 2);
    bodegas.addField(QStringLiteral("BODE_NOM"), ds::FieldType::Text, 20);
    bodegas.createDataSet();
    for (const auto& [codigo, nombre] : {std::pair{"01", "Principal"}, std::pair{"02", "Sur"}}) {
        bodegas.append();
        bodegas[QStringLiteral("BODE_COD")] = QString::fromLatin1(codigo);
        bodegas[QStringLiteral("BODE_NOM")] = QString::fromLatin1(nombre);
        bodegas.post();
    }
    ds::ClientDataset d{&o, QStringLiteral("CMovimiento")};
    d.addField(QStringLiteral("BODE_COD"), ds::FieldType::Text, 2);
    d.createDataSet();
    auto* f = new kit::Form(&o, &d);
    QComboBox* lista = f->lookup(QStringLiteral("BODE_COD"), &bodegas, QStringLiteral("BODE_COD"), QStringLiteral("BODE_NOM"));
    d.append();
    d[QStringLiteral("BODE_COD")] = QStringLiteral("02");
    EXPECT_EQ(lista->currentText(), QStringLiteral("Sur"));

    int quitados = 0;
    QObject::connect(lista->model(), &QAbstractItemModel::rowsRemoved, [&] { ++quitados; });
    bodegas.refilter();
    EXPECT_EQ(quitados, 0);
    EXPECT_EQ(lista->currentText(), QStringLiteral("Sur"));

    bodegas.last();
    bodegas.edit();
    bodegas[QStringLiteral("BODE_NOM")] = QStringLiteral("Sur nueva");
    bodegas.post();
    bodegas.refilter();
    ASSERT_EQ(lista->count(), 2);
    EXPECT_EQ(lista->itemText(1), QStringLiteral("Sur nueva"));
    EXPECT_EQ(lista->currentText(), QStringLiteral("Sur nueva"));
    d[QStringLiteral("BODE_COD")] = QStringLiteral("01");
    EXPECT_EQ(lista->currentText(), QStringLiteral("Principal"));
    d[QStringLiteral("BODE_COD")] = QStringLiteral("09");
    EXPECT_EQ(lista->currentIndex(), -1);
    EXPECT_EQ(d[QStringLiteral("BODE_COD")].asString(), QStringLiteral("09"));
    f->load();
    EXPECT_EQ(lista->currentIndex(), -1);
    bodegas.append();   // the missing code arrives: read again, the list shows it
    bodegas[QStringLiteral("BODE_COD")] = QStringLiteral("09");
    bodegas[QStringLiteral("BODE_NOM")] = QStringLiteral("Norte");
    bodegas.post();
    bodegas.refilter();
    EXPECT_EQ(lista->currentText(), QStringLiteral("Norte"));

    // Closed, the source leaves the list as it was; read again (now empty), it empties it.
    d[QStringLiteral("BODE_COD")] = QStringLiteral("01");
    bodegas.close();
    EXPECT_EQ(lista->count(), 3);
    EXPECT_EQ(lista->currentText(), QStringLiteral("Principal"));
    bodegas.createDataSet();
    EXPECT_EQ(lista->count(), 0);
    EXPECT_EQ(lista->currentIndex(), -1);
}

// A memo shows its field: again after the user typed and the row is shown anew, and
// whenever code writes the field.
TEST_F(FormHoldTest, MemosShowTheirFieldAfterTyping) {
    QWidget o;
    ds::ClientDataset d{&o, QStringLiteral("CNotas")};
    d.addField(QStringLiteral("NOTAS"), ds::FieldType::Text, 200);
    d.createDataSet();
    auto* f = new kit::Form(&o, &d);
    QPlainTextEdit* notas = f->memo(QStringLiteral("NOTAS"));
    d.append();
    d[QStringLiteral("NOTAS")] = QStringLiteral("primera");
    EXPECT_EQ(notas->toPlainText(), QStringLiteral("primera"));
    f->load();
    EXPECT_EQ(notas->toPlainText(), QStringLiteral("primera"));
    notas->setPlainText(QStringLiteral("a medio escribir"));
    f->load();   // typing dropped: the field as it is
    EXPECT_EQ(notas->toPlainText(), QStringLiteral("primera"));
    d[QStringLiteral("NOTAS")] = QStringLiteral("segunda");
    EXPECT_EQ(notas->toPlainText(), QStringLiteral("segunda"));
    d.cancel();
    EXPECT_EQ(notas->toPlainText(), QString());
}

// ---------------------------------------------------------------- what the editors show

// A date the table keeps as its eight digits (yyyymmdd) is edited as every date box is:
// shown and typed yyyy/mm/dd, chosen in its calendar with Alt+Down, stored as the digits; a
// day that does not exist is refused naming the box and stays typed for correction.
TEST(FormShows, ADateKeptAsEightDigitsIsADateBox) {
    TestScript script;
    kit::Window o;
    ds::ClientDataset d{&o, QStringLiteral("CLineas")};
    d.addField(QStringLiteral("VENCE"), ds::FieldType::Text, 8);
    d.createDataSet();
    auto* f = new kit::Form(&o, &d);
    QLineEdit* vence = f->date(QStringLiteral("VENCE"), QStringLiteral("Vence:"));
    auto* lay = new QVBoxLayout(&o);
    lay->addLayout(f->layout());
    d.append();
    d[QStringLiteral("VENCE")] = QStringLiteral("20261231");
    o.show();
    QApplication::setActiveWindow(&o);
    QApplication::processEvents();
    EXPECT_TRUE(kit::hasCalendar(vence));
    EXPECT_EQ(vence->text(), QStringLiteral("2026/12/31"));

    const auto type = [&](const char* text) {
        vence->setFocus();
        vence->selectAll();
        QTest::keyClick(vence, Qt::Key_Delete);
        QTest::keyClicks(vence, QString::fromLatin1(text));
        return f->commit();
    };
    EXPECT_TRUE(type("15/01/2027"));
    EXPECT_EQ(d[QStringLiteral("VENCE")].asString(), QStringLiteral("20270115"));

    EXPECT_FALSE(type("2027/02/30"));
    EXPECT_TRUE(script.last().contains(QStringLiteral("Vence"))) << script.last().toStdString();
    EXPECT_EQ(vence->text(), QStringLiteral("2027/02/30"));
    EXPECT_EQ(d[QStringLiteral("VENCE")].asString(), QStringLiteral("20270115"));

    EXPECT_TRUE(type(""));
    EXPECT_TRUE(d[QStringLiteral("VENCE")].asString().trimmed().isEmpty());

    // Alt+Down opens the calendar on today; Enter chooses the day and stores its digits.
    vence->setFocus();
    QTest::keyClick(vence, Qt::Key_Down, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    auto* calendario = popup ? popup->findChild<QCalendarWidget*>() : nullptr;
    ASSERT_NE(calendario, nullptr);
    calendario->setSelectedDate(QDate(2027, 3, 1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(d[QStringLiteral("VENCE")].asString(), QStringLiteral("20270301"));
    EXPECT_EQ(vence->text(), QStringLiteral("2027/03/01"));
}

// Amounts (number fields with two decimals) show grouped with two decimals unless the
// field has a format of its own; other numbers show as before; what the user types stays
// as typed and reaches the field.
TEST(FormShows, AmountsWithGroupingAndTwoDecimals) {
    QWidget owner;
    ds::ClientDataset d(&owner, QStringLiteral("CDoc"));
    d.addDecimalField(QStringLiteral("NETO"), 2);
    d.addDecimalField(QStringLiteral("PROPIO"), 2).setDisplayFormat(QStringLiteral("#,###"));
    d.addDecimalField(QStringLiteral("CANT"), 4);
    d.addField(QStringLiteral("ITEMS"), ds::FieldType::Integer);
    d.createDataSet();
    kit::Form f(&owner, &d);
    struct {
        const char* field;
        const char* value;
        const char* shown;
    } cases[] = {
        {"NETO", "1114358.48", "1,114,358.48"}, {"NETO", "500000", "500,000.00"}, {"NETO", "0", "0.00"},
        {"NETO", "-3803.5", "-3,803.50"},       {"PROPIO", "1250", "1,250"},      {"CANT", "3000", "3000"},
        {"ITEMS", "38750", "38750"},
    };
    for (const char* campo : {"NETO", "PROPIO", "CANT", "ITEMS"}) f.number(QString::fromLatin1(campo));
    d.append();
    for (const auto& c : cases) {
        d.field(QString::fromLatin1(c.field)) = QString::fromLatin1(c.value);
        EXPECT_EQ(static_cast<QLineEdit*>(f.editor(QString::fromLatin1(c.field)))->text(), QString::fromLatin1(c.shown))
            << c.field << " = " << c.value;
    }
    auto* neto = static_cast<QLineEdit*>(f.editor(QStringLiteral("NETO")));
    neto->setText(QStringLiteral("1234.5"));
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(d.field(QStringLiteral("NETO")).asDecimal(), Decimal::fromScaled(12345, 1));
    EXPECT_EQ(neto->text(), QStringLiteral("1234.5"));
    neto->setText(QStringLiteral("2,500.75"));   // grouped as shown: read back the same
    ASSERT_TRUE(f.commit());
    EXPECT_EQ(d.field(QStringLiteral("NETO")).asDecimal(), Decimal::fromScaled(250075, 2));
}

// A box wants the width of its column: a text field's characters (a longer column scrolls
// in a box of kit::kBoxChars), a nine-digit amount, a date. Given that room its text shows
// whole; short of it a text box keeps the text it shows up to kit::kBoxChars characters
// (at least kit::kLeastChars) and a figure what it shows, whole.
TEST(FormShows, BoxesAreAsWideAsTheirColumnsUpToTheRoomTheyHave) {
    QWidget owner;
    ds::ClientDataset d(&owner, QStringLiteral("CDoc"));
    d.addField(QStringLiteral("NOMBRE"), ds::FieldType::Text, 30);
    d.addField(QStringLiteral("CORREO"), ds::FieldType::Text, 100);
    d.addField(QStringLiteral("PREFIJO"), ds::FieldType::Text, 4);
    d.addDecimalField(QStringLiteral("TOTAL"), 2);
    d.addDecimalField(QStringLiteral("PORC"), 2);
    d.addField(QStringLiteral("FECHA"), ds::FieldType::Date);
    d.createDataSet();
    kit::Form f(&owner, &d);
    auto* nombre = f.text(QStringLiteral("NOMBRE"), QStringLiteral("Nombre:"));
    auto* correo = f.text(QStringLiteral("CORREO"), QStringLiteral("E-mail:"));
    auto* prefijo = f.text(QStringLiteral("PREFIJO"), QStringLiteral("Prefijo:"));
    auto* total = f.number(QStringLiteral("TOTAL"), QStringLiteral("Total:"));
    auto* porc = f.number(QStringLiteral("PORC"), QStringLiteral("Dto %:"));
    auto* fecha = f.date(QStringLiteral("FECHA"), QStringLiteral("Fecha:"));
    owner.setLayout(f.layout());
    d.append();
    d.field(QStringLiteral("NOMBRE")) = QStringLiteral("Ferretería El Tornillo S.A.S. ");
    d.field(QStringLiteral("CORREO")) = QStringLiteral("compras.y.pagos.de.la.sucursal.norte@ferreteria-el-tornillo-sas.example.com");
    d.field(QStringLiteral("PREFIJO")) = QStringLiteral("0000");
    d.field(QStringLiteral("TOTAL")) = QStringLiteral("-987654321.98");
    d.field(QStringLiteral("PORC")) = QStringLiteral("19");
    d.field(QStringLiteral("FECHA")) = QDate(2016, 11, 30);
    owner.show();
    const auto room = [](QLineEdit* e) { return e->contentsRect().width() - e->textMargins().left() - e->textMargins().right() - 4; };
    const auto shows = [&](QLineEdit* e) { return e->fontMetrics().horizontalAdvance(e->text()) <= room(e); };
    const int avg = correo->fontMetrics().averageCharWidth();

    // The room the boxes want: every text whole, the longer column in kBoxChars characters.
    owner.resize(owner.sizeHint());
    QApplication::processEvents();
    for (QLineEdit* e : {nombre, prefijo, total, porc, fecha}) EXPECT_TRUE(shows(e)) << e->objectName().toStdString();
    EXPECT_EQ(total->text(), QStringLiteral("-987,654,321.98"));
    EXPECT_GE(room(correo), kit::kBoxChars * avg - 4);
    EXPECT_FALSE(shows(correo));
    EXPECT_LT(prefijo->sizeHint().width(), nombre->sizeHint().width() / 4);

    // Far less room: the window holds the form at its least; the figures and the name
    // still show whole, the longer column kBoxChars characters of it.
    owner.resize(200, 100);
    owner.resize(owner.minimumSizeHint().expandedTo(owner.size()));
    QApplication::processEvents();
    for (QLineEdit* e : {nombre, prefijo, total, porc, fecha}) EXPECT_TRUE(shows(e)) << e->objectName().toStdString();
    EXPECT_GE(room(correo), kit::kBoxChars * avg - 4);
    EXPECT_FALSE(shows(correo));
    // A shorter name set gives the room back: the box keeps the text it shows.
    const int ancho = nombre->minimumSizeHint().width();
    d.field(QStringLiteral("NOMBRE")) = QStringLiteral("Ana");
    EXPECT_LT(nombre->minimumSizeHint().width(), ancho);
    // A figure's least follows what it shows: a longer one is given its room.
    const int antes = porc->minimumSizeHint().width();
    d.field(QStringLiteral("PORC")) = QStringLiteral("123456789.5");
    EXPECT_GT(porc->minimumSizeHint().width(), antes);
    owner.resize(owner.minimumSizeHint().expandedTo(owner.size()));
    QApplication::processEvents();
    EXPECT_TRUE(shows(porc)) << porc->text().toStdString();
}

// A code (a series, an account, a NIT: a text of up to kit::kCodeChars characters) shows
// whole however narrow the window, whatever its letters: "DEMO" in a box of four, a
// twenty-character account; a name gives way down to kit::kLeastChars characters and, set
// while the box is not being typed in, shows its start.
TEST(FormShows, CodesShowWholeWhereNamesGiveWay) {
    QWidget owner;
    ds::ClientDataset d(&owner, QStringLiteral("CDoc"));
    d.addField(QStringLiteral("SERIE"), ds::FieldType::Text, 4);
    d.addField(QStringLiteral("CUENTA"), ds::FieldType::Text, 20);
    d.addField(QStringLiteral("NIT"), ds::FieldType::Text, 20);
    d.addField(QStringLiteral("NOMBRE"), ds::FieldType::Text, 100);
    d.createDataSet();
    kit::Form f(&owner, &d);
    auto* serie = f.text(QStringLiteral("SERIE"), QStringLiteral("Serie:"));
    auto* cuenta = f.text(QStringLiteral("CUENTA"), QStringLiteral("Cuenta:"));
    auto* nit = f.text(QStringLiteral("NIT"), QStringLiteral("NIT:"));
    auto* nombre = f.text(QStringLiteral("NOMBRE"), QStringLiteral("Nombre:"));
    owner.setLayout(f.layout());
    const auto room = [](QLineEdit* e) { return e->contentsRect().width() - e->textMargins().left() - e->textMargins().right() - 4; };
    const auto shows = [&](QLineEdit* e) { return e->fontMetrics().horizontalAdvance(e->text()) <= room(e); };
    d.append();
    for (const char* s : {"0000", "DEMO", "WWMM"}) {
        d.field(QStringLiteral("SERIE")) = QString::fromLatin1(s);
        d.field(QStringLiteral("CUENTA")) = QStringLiteral("14350501000000000001");
        d.field(QStringLiteral("NIT")) = QStringLiteral("900123456-8");
        d.field(QStringLiteral("NOMBRE")) =
            QStringLiteral("Aceros del Meta S.A.S. distribuidora de aceros, tornillería y herrajes para la construcción");
        owner.show();   // the name as the window opened with it, the codes set again once it shows
        owner.resize(120, 100);
        owner.resize(owner.minimumSizeHint().expandedTo(owner.size()));
        QApplication::processEvents();
        for (QLineEdit* e : {serie, cuenta, nit}) {
            EXPECT_TRUE(shows(e)) << s << " " << e->objectName().toStdString() << " " << e->text().toStdString();
            EXPECT_TRUE(static_cast<kit::Box*>(e)->keepsWhole());
        }
        EXPECT_FALSE(static_cast<kit::Box*>(nombre)->keepsWhole());
        EXPECT_FALSE(shows(nombre));
        EXPECT_GE(room(nombre), nombre->fontMetrics().horizontalAdvance(nombre->text().left(kit::kFilledChars)));
        EXPECT_EQ(nombre->cursorPosition(), 0);
    }
    // A name set by the window itself reads from its start too.
    auto* propio = new kit::Box(&owner);
    kit::fitChars(propio, 60);
    propio->setText(QStringLiteral("Ferretería El Tornillo S.A.S. y compañía limitada"));
    EXPECT_EQ(propio->cursorPosition(), 0);
}

// A line editor the window fills itself, a Form's or not, keeps the text set in it as its
// window opens as its least width, up to kit::kFilledChars characters (two e-mail addresses
// of a supplier), whatever width the window gave it; what the user types there changes
// nothing. A text arriving once the window shows (a supplier of a long name chosen) never
// widens it: the box shows the text's start in the room it has, its tooltip the whole text;
// a figure arriving keeps its whole value as its least.
TEST(FormShows, BoxesTheWindowFillsAreNotNarrowerThanTheirText) {
    QWidget owner;
    auto* fila = new QHBoxLayout(&owner);
    auto* mes = new QLineEdit(&owner);
    mes->setReadOnly(true);
    auto* fijo = new QLineEdit(&owner);
    fijo->setFixedWidth(30);
    auto* caja = new kit::Box(&owner);
    kit::fitChars(caja, 60);
    auto* correo = new kit::Box(&owner);
    kit::fitChars(correo, 100);
    auto* escrita = new QLineEdit(&owner);
    for (QWidget* w : {static_cast<QWidget*>(mes), static_cast<QWidget*>(fijo), static_cast<QWidget*>(caja),
                       static_cast<QWidget*>(correo), static_cast<QWidget*>(escrita)})
        fila->addWidget(w);
    const auto room = [](QLineEdit* e) { return e->contentsRect().width() - e->textMargins().left() - e->textMargins().right() - 4; };
    const auto shows = [&](QLineEdit* e) { return e->fontMetrics().horizontalAdvance(e->text()) <= room(e); };
    mes->setText(QStringLiteral("Diciembre"));
    fijo->setText(QStringLiteral("Ferretería El Tornillo S.A.S."));
    caja->setText(QStringLiteral("Ferretería El Tornillo S.A.S. distribuidora de aceros, tornillería y herrajes"));
    correo->setText(QStringLiteral("compras@eltornillo.example.com; cartera@eltornillo.example"));
    owner.show();
    owner.resize(owner.minimumSizeHint());
    QApplication::processEvents();
    EXPECT_TRUE(shows(mes));
    EXPECT_TRUE(shows(fijo)) << room(fijo);
    EXPECT_TRUE(shows(correo)) << room(correo);
    EXPECT_FALSE(shows(caja));
    EXPECT_GE(room(caja), caja->fontMetrics().horizontalAdvance(caja->text().left(kit::kFilledChars)));
    // Typed text is the user's: the box keeps the width it had.
    const int antes = escrita->minimumSizeHint().width();
    QTest::keyClicks(escrita, QStringLiteral("una nota mucho mas larga que la caja que la recibe"));
    EXPECT_EQ(std::max(escrita->minimumSizeHint().width(), escrita->minimumWidth()), antes);

    // Longer names once the window shows: the window's least stays, each box shows the
    // start of its name in its width, the whole name in its tooltip.
    const QSize abierta = owner.minimumSizeHint();
    escrita->setFocus();
    const QString largo = QStringLiteral("Distribuidora Nacional de Aceros, Tornillería y Herrajes SAS");
    for (QLineEdit* e : {mes, fijo, static_cast<QLineEdit*>(caja), static_cast<QLineEdit*>(correo)}) e->setText(largo);
    QApplication::processEvents();
    EXPECT_LE(owner.minimumSizeHint().width(), abierta.width());
    for (QLineEdit* e : {mes, fijo, static_cast<QLineEdit*>(caja), static_cast<QLineEdit*>(correo)}) {
        EXPECT_EQ(e->cursorPosition(), 0);
        QHelpEvent ayuda(QEvent::ToolTip, QPoint(2, 2), e->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(e, &ayuda);
        EXPECT_EQ(QToolTip::text(), shows(e) ? QString() : largo);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
    }
    EXPECT_FALSE(shows(caja));
    // A figure arriving in a box the window fills is kept whole, shown or not.
    fijo->setText(QStringLiteral("4,866,767,038.00"));
    owner.resize(owner.minimumSizeHint().expandedTo(owner.size()));
    QApplication::processEvents();
    EXPECT_TRUE(shows(fijo)) << room(fijo);
}

// ---------------------------------------------------------------- where the boxes go

// Check boxes and radio groups are rows of the Form's layout, under the editors' column,
// unless the caller places them itself; then they are in no layout of the Form.
TEST(FormPlaces, ChecksAndChoicesAreRowsUnlessDetached) {
    QWidget owner;
    ds::ClientDataset d(&owner, QStringLiteral("CDoc"));
    d.addField(QStringLiteral("NUMERO"), ds::FieldType::Text, 6);
    for (const char* c : {"IMPTOS", "SIMPLE", "ESTADO", "LIBRE", "OTRO"}) d.addField(QString::fromLatin1(c), ds::FieldType::Text, 1);
    d.createDataSet();
    kit::Form f(&owner, &d);
    auto* l = new QVBoxLayout(&owner);
    l->addLayout(f.layout());
    f.text(QStringLiteral("NUMERO"), QStringLiteral("Número:"));
    QCheckBox* imptos = f.check(QStringLiteral("IMPTOS"), QStringLiteral("Imptos incluídos"));
    QCheckBox* simple = f.check(QStringLiteral("SIMPLE"), QStringLiteral("Simplificado"));
    QGroupBox* estado = f.choice(QStringLiteral("ESTADO"), QStringLiteral("Estado"), {{"A", "Activo"}, {"I", "Inactivo"}});
    QCheckBox* libre = f.check(QStringLiteral("LIBRE"), QStringLiteral("Suelto"), QStringLiteral("S"), QStringLiteral("N"),
                               {}, kit::Form::Detached);
    QGroupBox* otro = f.choice(QStringLiteral("OTRO"), QStringLiteral("Otro"), {{"A", "Uno"}}, {}, kit::Form::Detached);
    for (QWidget* w : std::initializer_list<QWidget*>{imptos, simple, estado}) {
        int row = -1;
        QFormLayout::ItemRole role;
        f.layout()->getWidgetPosition(w, &row, &role);
        EXPECT_GE(row, 1) << w->objectName().toStdString();
        EXPECT_EQ(role, QFormLayout::FieldRole) << w->objectName().toStdString();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{libre, otro}) {
        int row = -1;
        QFormLayout::ItemRole role;
        f.layout()->getWidgetPosition(w, &row, &role);
        EXPECT_EQ(row, -1) << w->objectName().toStdString();
    }
    owner.resize(400, 300);
    owner.show();
    QApplication::processEvents();
    // Placed below one another, none over the first row.
    EXPECT_GT(imptos->y(), f.editor(QStringLiteral("NUMERO"))->geometry().bottom());
    EXPECT_GT(simple->y(), imptos->geometry().bottom());
    EXPECT_GT(estado->y(), simple->geometry().bottom());
}

// A long form laid out in columns: rows top to bottom, then the next column; nothing
// overlaps, every editor keeps its minimum, and the form is shorter than in one column.
// Hidden rows take no room.
TEST(FormPlaces, RowsInColumnsSideBySide) {
    QWidget owner;
    ds::ClientDataset d(&owner, QStringLiteral("CDoc"));
    for (int i = 0; i < 13; ++i) d.addField(QStringLiteral("C%1").arg(i), ds::FieldType::Text, 20);
    d.addField(QStringLiteral("MARCA"), ds::FieldType::Text, 1);
    d.createDataSet();
    kit::Form f(&owner, &d);
    std::vector<QLineEdit*> e;
    for (int i = 0; i < 13; ++i) e.push_back(f.text(QStringLiteral("C%1").arg(i), QStringLiteral("Campo %1:").arg(i)));
    QCheckBox* marca = f.check(QStringLiteral("MARCA"), QStringLiteral("Marca"));
    const int oneColumn = f.layout()->minimumSize().height();
    f.setRowsPerColumn(5);   // 14 rows: three columns of 5, 5 and 4
    EXPECT_LT(f.layout()->minimumSize().height(), oneColumn / 2);
    auto* l = new QVBoxLayout(&owner);
    l->addLayout(f.layout());
    owner.resize(owner.sizeHint());
    owner.show();
    QApplication::processEvents();
    EXPECT_EQ(e[0]->y(), e[5]->y());
    EXPECT_EQ(e[5]->y(), e[10]->y());
    EXPECT_LT(e[0]->x(), e[5]->x());
    EXPECT_LT(e[5]->x(), e[10]->x());
    EXPECT_GT(e[4]->y(), e[3]->y());
    EXPECT_EQ(marca->x(), e[10]->x());   // under the editors of its column
    QList<QWidget*> shown = owner.findChildren<QWidget*>();
    for (qsizetype a = 0; a < shown.size(); ++a) {
        if (auto* ed = qobject_cast<QLineEdit*>(shown[a])) {
            EXPECT_GE(ed->width(), ed->minimumSizeHint().width());
            EXPECT_GE(ed->height(), ed->minimumSizeHint().height());
        }
        for (qsizetype b = a + 1; b < shown.size(); ++b)
            EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                << shown[a]->objectName().toStdString() << " over " << shown[b]->objectName().toStdString();
    }
    // Four rows hidden: ten rows left, two columns.
    for (int i = 0; i < 4; ++i) f.layout()->setRowVisible(e[size_t(i)], false);
    QApplication::processEvents();
    EXPECT_EQ(e[4]->y(), e[9]->y());
    EXPECT_LT(e[4]->x(), e[9]->x());
    EXPECT_EQ(marca->x(), e[9]->x());
}

// A form in columns holding a memo, above lines that stretch: the form asks for the height
// it lays its rows in, so a taller window's extra height goes to the lines, none to a strip
// left empty under the form.
TEST(FormPlaces, AFormInColumnsLeavesTheExtraHeightToWhatStretches) {
    QWidget owner;
    ds::ClientDataset d(&owner, QStringLiteral("CDoc"));
    for (const char* c : {"A", "B", "C", "OBS"}) d.addField(QString::fromLatin1(c), ds::FieldType::Text, 20);
    d.createDataSet();
    kit::Form f(&owner, &d);
    for (const char* c : {"A", "B", "C"}) f.text(QString::fromLatin1(c), QString::fromLatin1(c) + u':');
    f.memo(QStringLiteral("OBS"), QStringLiteral("Obs:"));
    f.setRowsPerColumn(2);
    auto* l = new QVBoxLayout(&owner);
    auto* lineas = new QPlainTextEdit(&owner);
    l->addWidget(lineas, 1);
    l->addLayout(f.layout());
    EXPECT_EQ(f.layout()->sizeHint().height(), f.layout()->minimumSize().height());
    owner.resize(owner.sizeHint().width(), owner.minimumSizeHint().height() + 300);
    owner.show();
    QApplication::processEvents();
    EXPECT_EQ(f.layout()->geometry().height(), f.layout()->minimumSize().height());
    EXPECT_GE(lineas->height(), lineas->minimumSizeHint().height() + 300);
}

} // namespace

// An editor's caption is the label the user reads for it, wherever the window placed it;
// once the owner shows, a refused value names the field by it, never by its column.
TEST(FormCaptions, EditorsTakeTheLabelTheWindowPlacedBesideThem) {
    TestScript script;
    kit::Window owner;
    ds::ClientDataset doc{&owner, QStringLiteral("CDoc")};
    for (const char* c : {"FACO_NUMERO", "FACO_PREF", "FACO_NUMPROV", "FACO_OBS", "FACO_IMPTOS", "FACO_LIBRE", "FACO_NOTA"})
        doc.addField(QString::fromLatin1(c), ds::FieldType::Text, 20);
    doc.addField(QStringLiteral("FACO_FECFAC"), ds::FieldType::Date);
    doc.addDecimalField(QStringLiteral("FACO_CANT"), 2);
    doc.addDecimalField(QStringLiteral("FACO_DTO"), 2);
    doc.createDataSet();
    auto* f = new kit::Form(&owner, &doc);
    auto* raiz = new QVBoxLayout(&owner);

    // A grid row: "Fecha doc:" two cells to the left, an editor in between.
    auto* rejilla = new QGridLayout;
    rejilla->addWidget(new QLabel(QStringLiteral("Número:"), &owner), 0, 0);
    rejilla->addWidget(f->text(QStringLiteral("FACO_NUMERO")), 0, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Fecha doc:"), &owner), 0, 2);
    rejilla->addWidget(f->text(QStringLiteral("FACO_PREF")), 0, 3);
    QLineEdit* fecha = f->date(QStringLiteral("FACO_FECFAC"));
    rejilla->addWidget(fecha, 0, 4);
    raiz->addLayout(rejilla);
    // A box row; a form row whose field is a container of two editors.
    auto* caja = new QHBoxLayout;
    caja->addWidget(new QLabel(QStringLiteral("&Cantidad:"), &owner));
    QLineEdit* cantidad = f->number(QStringLiteral("FACO_CANT"));
    caja->addWidget(cantidad);
    raiz->addLayout(caja);
    auto* filas = new QFormLayout;
    auto* contenedor = new QWidget(&owner);
    auto* dentro = new QHBoxLayout(contenedor);
    dentro->addWidget(f->number(QStringLiteral("FACO_DTO")));
    dentro->addWidget(f->text(QStringLiteral("FACO_NUMPROV")));
    filas->addRow(QStringLiteral("Descuento:"), contenedor);
    raiz->addLayout(filas);
    // A label naming its buddy away from it, a check box's own text, an editor with none,
    // and a label given to the Form, which names its field at once.
    QPlainTextEdit* obs = f->memo(QStringLiteral("FACO_OBS"));
    auto* etiqueta = new QLabel(QStringLiteral("Observaciones:"), &owner);
    etiqueta->setBuddy(obs);
    raiz->addWidget(obs);
    raiz->addWidget(etiqueta);
    raiz->addWidget(f->check(QStringLiteral("FACO_IMPTOS"), QStringLiteral("Imptos incluídos")));
    raiz->addWidget(f->text(QStringLiteral("FACO_LIBRE")));
    f->text(QStringLiteral("FACO_NOTA"), QStringLiteral("Nota:"));
    raiz->addLayout(f->layout());
    EXPECT_EQ(doc.fieldCaption(QStringLiteral("FACO_NOTA")), QStringLiteral("Nota"));
    EXPECT_EQ(doc.fieldCaption(QStringLiteral("FACO_FECFAC")), QString());

    owner.show();
    QApplication::processEvents();
    const std::pair<const char*, const char*> esperados[] = {
        {"FACO_NUMERO", "Número"},   {"FACO_PREF", "Fecha doc"},        {"FACO_FECFAC", "Fecha doc"},
        {"FACO_CANT", "Cantidad"},   {"FACO_DTO", "Descuento"},         {"FACO_NUMPROV", "Descuento"},
        {"FACO_OBS", "Observaciones"}, {"FACO_IMPTOS", "Imptos incluídos"}, {"FACO_LIBRE", ""},
    };
    for (const auto& [campo, caption] : esperados)
        EXPECT_EQ(doc.fieldCaption(QString::fromLatin1(campo)), QString::fromUtf8(caption)) << campo;

    doc.append();
    fecha->setText(QStringLiteral("2026/02/31"));
    cantidad->setText(QStringLiteral("3a0"));
    EXPECT_FALSE(f->commit());
    ASSERT_EQ(script.texts().size(), 2);
    EXPECT_EQ(script.texts()[0],
              QString::fromUtf8("'2026/02/31' no es una fecha válida para el campo Fecha doc. Escríbala como AAAA/MM/DD."));
    EXPECT_TRUE(script.texts()[1].startsWith(QString::fromUtf8("'3a0' no es un número válido para el campo Cantidad.")))
        << script.texts()[1].toStdString();
}
