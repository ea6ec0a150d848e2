// One reading of dates written as text: a bound parameter, a date field, a filter
// expression and the grid's filter row give the same answer for the same text.

#include "gridtest.h"

#include "platform/dates.h"
#include "platform/firebird.h"
#include "support/testdb.h"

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

} // namespace
