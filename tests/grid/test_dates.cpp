// One reading of dates written as text: a bound parameter, a date field, a filter
// expression and the grid's filter row give the same answer for the same text.

#include "gridtest.h"

#include "platform/core/dates.h"
#include "platform/kit/form.h"
#include "platform/kit/window.h"
#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QLineEdit>
#include <QTemporaryDir>

namespace {

struct DateCase {
    const char* text;
    QDate date;   // invalid: refused
};

const DateCase kCases[] = {
    {"17.11.2016", QDate(2016, 11, 17)},
    {"2016/1/5", QDate(2016, 1, 5)},
    {"2016-13-01", QDate()},
    {"2016/11/17", QDate(2016, 11, 17)},
    {" 2016-11-17 ", QDate(2016, 11, 17)},
    {"5/1/2016", QDate(2016, 1, 5)},
    {"17-11-2016", QDate(2016, 11, 17)},
    {"2016/02/30", QDate()},
    {"2016/11-17", QDate()},   // two different separators
    {"16/11/17", QDate()},     // a year of two digits
    {"ayer", QDate()},
};

TEST(Dates, TheParserTable) {
    for (const DateCase& c : kCases) {
        const auto d = core::parseDate(QString::fromLatin1(c.text));
        EXPECT_EQ(d.value_or(QDate()), c.date) << c.text;
    }
    EXPECT_EQ(core::parseTime("7:05").value_or(QTime()), QTime(7, 5));
    EXPECT_EQ(core::parseTime("07:05:09.1234").value_or(QTime()), QTime(7, 5, 9, 123));
    EXPECT_FALSE(core::parseTime("25:00").has_value());
    EXPECT_EQ(core::parseDateTime("17.11.2016 07:05").value_or(QDateTime()), QDateTime(QDate(2016, 11, 17), QTime(7, 5)));
    EXPECT_EQ(core::parseDateTime("2016-11-17T07:05:09").value_or(QDateTime()),
              QDateTime(QDate(2016, 11, 17), QTime(7, 5, 9)));
    EXPECT_EQ(core::parseDateTime("2016/11/17").value_or(QDateTime()), QDateTime(QDate(2016, 11, 17), QTime(0, 0)));
}

TEST(Dates, EveryPlaceReadsTextAlike) {
    QTemporaryDir dir;
    fb::Database db;
    db.create({dir.filePath("fechas.fdb"), testsupport::kTestUser, testsupport::kTestPassword, {}});
    db.exec("create table dias (fecha date)");

    ds::ClientDataset d(nullptr, "CDias");
    d.addField("FECHA", ds::FieldType::Date);
    d.createDataSet();
    d.append();
    d["FECHA"] = QDate(2016, 11, 17);
    d.post();
    d.append();
    d["FECHA"] = QDate(2016, 1, 5);
    d.post();
    QWidget host;
    kit::Grid g(&host, "DBGridEh1");
    g.setDataset(&d);
    g.addColumn("FECHA", "Fecha", 90);
    g.setFilterRowVisible(true);

    for (const DateCase& c : kCases) {
        const QString text = QString::fromLatin1(c.text);
        SCOPED_TRACE(c.text);
        // A bound parameter.
        QDate bound;
        try {
            bound = db.scalar("select cast(? as date) from rdb$database", {text}).toDate();
        } catch (const fb::Error&) {
        }
        EXPECT_EQ(bound, c.date);
        // A date field.
        QDate field;
        try {
            field = d["FECHA"].convert(fb::Value(text)).toDate();
        } catch (const ds::DatasetError&) {
        }
        EXPECT_EQ(field, c.date);
        // A filter expression: matches the one stored row of that day, or refuses the text.
        int matched = -1;
        try {
            d.setFilter(QStringLiteral("FECHA = '%1'").arg(text));
            d.setFiltered(true);
            matched = d.recordCount();
        } catch (const ds::DatasetError&) {
        }
        d.setFiltered(false);
        EXPECT_EQ(matched, c.date.isValid() ? (c.date == QDate(2016, 11, 17) || c.date == QDate(2016, 1, 5) ? 1 : 0) : -1);
        // The grid's filter row compares with "=".
        g.setFilterText(0, "=" + text);
        g.applyFilter();
        const int shown = d.recordCount();
        g.clearFilter();
        EXPECT_EQ(shown, c.date.isValid() ? matched : 0);
    }
}

// Bound editors: a date editor takes exactly what the one reading takes; a number editor
// follows the typed-number rule; a refused text stays with the field's message, and the
// field keeps its value.
TEST(Dates, BoundEditorsReadTextAsFieldsDo) {
    GridScript script;
    ds::ClientDataset d(nullptr, "CDatos");
    d.addField("FECHA", ds::FieldType::Date).setDisplayLabel("Fecha");
    d.addDecimalField("VALOR", 2).setDisplayLabel("Valor").setDisplayFormat("#,##0.00");
    d.createDataSet();
    d.append();
    d["FECHA"] = QDate(2000, 1, 1);
    d["VALOR"] = 7;
    d.post();
    kit::Window win;
    kit::Form form(&win, &d);
    QLineEdit* fecha = form.date("FECHA", "Fecha:");
    QLineEdit* valor = form.number("VALOR", "Valor:");
    EXPECT_EQ(fecha->text(), "2000/01/01");
    EXPECT_EQ(valor->text(), "7.00");

    for (const DateCase& c : kCases) {
        SCOPED_TRACE(c.text);
        script.onUnscripted([](const QString&) {});
        const int before = int(script.shown().size());
        const QDate held = d["FECHA"].asDate();
        fecha->setText(QString::fromLatin1(c.text));
        const bool ok = form.commit();
        EXPECT_EQ(ok, c.date.isValid());
        if (c.date.isValid()) {
            EXPECT_EQ(d["FECHA"].asDate(), c.date);
            EXPECT_EQ(int(script.shown().size()), before);
        } else {
            EXPECT_EQ(d["FECHA"].asDate(), held);
            EXPECT_EQ(fecha->text(), QString::fromLatin1(c.text));
            ASSERT_EQ(int(script.shown().size()), before + 1);
            d.cancel();
            form.load();
        }
    }
    d.cancel();
    valor->setText("12,3,4");
    EXPECT_FALSE(kit::commitTyping(&win));
    EXPECT_TRUE(script.last().startsWith(QString::fromUtf8("'12,3,4' no es un número válido para el campo Valor.")))
        << script.last().toStdString();
    EXPECT_EQ(valor->text(), "12,3,4");
    EXPECT_EQ(d["VALOR"].asString(), "7");
    valor->setText("1,234.5");
    EXPECT_TRUE(kit::commitTyping(&win));
    EXPECT_EQ(d["VALOR"].asString(), "1234.5");
    EXPECT_EQ(valor->text(), "1,234.5");   // kept as typed: it reads as the value
    d.cancel();
    EXPECT_EQ(valor->text(), "7.00");      // a cancelled edit shows the row again
}

} // namespace
