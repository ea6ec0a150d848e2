// The format tables (cascades, defaults, repeated names), the voucher-lines procedure and
// the format model's reading and classification.

#include "format_fixture.h"
#include "printing/formato.h"
#include "support/testdb.h"

#include <algorithm>
#include <map>
#include <gtest/gtest.h>

using namespace formatos;

namespace {

// GoogleTest builds a new fixture object for every test, so each one attaches its own TestDb.
// Tests fill the tables through the formato, dato and linea helpers, then query them directly or
// read them back through FormatoImpresion.
class FormatModelTest : public ::testing::Test {
protected:
    testsupport::TestDb tdb;
    // Stays declared after tdb: members are built in declaration order and destroyed in reverse,
    // so attach() finds a finished TestDb and the connection is released before the TestDb goes.
    std::unique_ptr<fb::Database> db = tdb.attach();
};

TEST_F(FormatModelTest, DeletingAndRekeyingAFormatCarriesItsRows) {
    formato(*db, {});
    dato(*db, "0001", 1, {.dato = "NUMERO"});
    dato(*db, "0001", 2, {.dato = "NUMERO"});   // a name may print twice
    linea(*db, "0001", 1, {.tipo = "L", .x = 100});

    // Only the formatos row is rekeyed. The counts, two data rows and one line under 0002, show
    // that the database itself moves the child rows.
    db->exec("update formatos set pref_pre = '0002' where tido_cod = 999 and pref_pre = '0001'");
    EXPECT_EQ(db->scalar("select count(*) from formato_datos where tido_cod = 999 and pref_pre = '0002'").toInt(), 2);
    EXPECT_EQ(db->scalar("select count(*) from formato_lineas where tido_cod = 999 and pref_pre = '0002'").toInt(), 1);
    EXPECT_EQ(db->scalar("select count(*) from formato_datos where tido_cod = 999 and pref_pre = '0001'").toInt(), 0);

    // The counts after the delete leave out the prefix, so a row stranded under either 0001 or
    // 0002 would show up.
    db->exec("delete from formatos where tido_cod = 999 and pref_pre = '0002'");
    EXPECT_EQ(db->scalar("select count(*) from formato_datos where tido_cod = 999").toInt(), 0);
    EXPECT_EQ(db->scalar("select count(*) from formato_lineas where tido_cod = 999").toInt(), 0);
}

TEST_F(FormatModelTest, PageColumnsDefaultToTheFirstPage) {
    formato(*db, {.prefijo = "EXTR"});   // fixed prefixes are no series
    dato(*db, "EXTR", 1, {.dato = "NUMERO"});
    linea(*db, "EXTR", 1, {.tipo = "T", .cadena = "x"});
    EXPECT_EQ(db->scalar("select dafo_pagina from formato_datos where pref_pre = 'EXTR'").toInt(), 1);
    EXPECT_EQ(db->scalar("select foli_pagina from formato_lineas where pref_pre = 'EXTR'").toInt(), 1);
}

TEST_F(FormatModelTest, ReadsTheFormatOfTheTypeAndPrefixOnly) {
    formato(*db, {.prefijo = "0001", .nro_items = std::nullopt, .ancho = 8.5});
    formato(*db, {.prefijo = "0000"});
    // Item order and reading order differ here: the DAFO_LIQUIDA "S" row is item 2 of 3 and must
    // still come last. Items 1 and 3 differ only in the trailing blank of the name.
    dato(*db, "0001", 1, {.dato = "ITEM ", .repite = "S", .liquida = "N"});
    dato(*db, "0001", 2, {.dato = "TOTAL", .liquida = "S"});
    dato(*db, "0001", 3, {.dato = "ITEM", .repite = "S"});
    dato(*db, "0000", 1, {.dato = "OTRO"});

    FormatoImpresion f(*db);
    ASSERT_TRUE(f.lea(kTipo, "0001", true));
    EXPECT_FALSE(f.nro_items.has_value());
    EXPECT_EQ(f.papel_ancho, 8.5);
    EXPECT_FALSE(f.papel_alto.has_value());
    ASSERT_EQ(f.datos.size(), 3u);
    EXPECT_EQ(f.datos.back().dato, "TOTAL");   // ordered by DAFO_LIQUIDA
    // Looked up by item number because the test fixes only which row comes last, not the order of
    // the others.
    const auto item = std::find_if(f.datos.begin(), f.datos.end(), [](const DatoFormato& d) { return d.item == 1; });
    ASSERT_NE(item, f.datos.end());
    EXPECT_EQ(item->dato, "ITEM ");   // trailing blank kept
    // The same object is read again: a failed read must leave datos empty instead of holding the
    // three earlier rows, and the next good read must hold only its own row.
    EXPECT_FALSE(f.lea(kTipo, "0002"));
    EXPECT_TRUE(f.datos.empty());
    EXPECT_TRUE(f.lea(kTipo, "0000"));
    ASSERT_EQ(f.datos.size(), 1u);
    EXPECT_EQ(f.datos[0].dato, "OTRO");
    // The prefix has to reach the query as a plain value. Pasted into the SQL text, the first
    // string would match every row and the second would cut the statement short.
    EXPECT_FALSE(f.lea(kTipo, "0001' or '1'='1"));
    EXPECT_FALSE(f.lea(kTipo, "0'--"));
}

// Without IMPRIME "S" no pass takes the row. With it, REPITE "S" alone means detail, LIQUIDA "S"
// alone means final, and both together mean no pass. An empty LIQUIDA counts as not set, but a
// REPITE of "X" keeps the row out of every pass.
TEST(FormatFlags, EachRowBelongsToOnePassOrNone) {
    struct Caso {
        const char *imprime, *repite, *liquida;
        bool encabezado, detalle, final;
    };
    const Caso casos[] = {
        {"S", "N", "N", true, false, false}, {"S", "N", "", true, false, false},
        {"S", "S", "N", false, true, false}, {"S", "N", "S", false, false, true},
        {"S", "S", "S", false, false, false}, {"N", "N", "N", false, false, false},
        {"N", "S", "N", false, false, false}, {"S", "X", "N", false, false, false},
    };
    for (const auto& c : casos) {
        DatoFormato d;
        d.imprime = c.imprime;
        d.repite = c.repite;
        d.liquida = c.liquida;
        SCOPED_TRACE(std::string(c.imprime) + c.repite + c.liquida);
        EXPECT_EQ(d.de_encabezado(), c.encabezado);
        EXPECT_EQ(d.de_detalle(), c.detalle);
        EXPECT_EQ(d.de_final(), c.final);
    }
}

TEST_F(FormatModelTest, VoucherLinesOfADocumentInLineOrder) {
    // The last argument is the number of voucher lines: three for document 7 and none for document
    // 8.
    documento(*db, 7, "0001", 2, 3);
    documento(*db, 8, "0001", 1, 0);
    // The fixture puts the voucher's accounts in the chart; the names come from there.
    db->exec("update cuentas set cuen_nom = 'CAJA PRINCIPAL' where cuen_cod = '11050501'");
    ds::ClientDataset c(nullptr, "CImpcontab", db.get());
    c.openSql("select * from impr_contabilizacion(:T, :I)", {{"T", 999}, {"I", 7}});
    c.fetchAll();
    ASSERT_EQ(c.recordCount(), 3);
    c.first();
    EXPECT_EQ(c["CUENTA"].asString(), "11050501");
    EXPECT_EQ(c["NOMCUENTA"].asString(), "CAJA PRINCIPAL");
    EXPECT_EQ(c["SUBC"].asString(), "S1");
    EXPECT_EQ(c["DEBITO"].asDecimal(), Decimal::parse("100"));
    c.next();
    EXPECT_EQ(c["CONCEPTO"].asString(), "LINEA CONTABLE 2");
    EXPECT_EQ(c["CREDITO"].asDecimal(), Decimal::parse("200"));
    EXPECT_EQ(c["NOMCUENTA"].asString(), "PROVEEDORES NACIONALES");

    // Reopening the same dataset must drop the three rows of document 7.
    c.openSql("select * from impr_contabilizacion(:T, :I)", {{"T", 999}, {"I", 8}});
    EXPECT_TRUE(c.isEmpty());
}

// Every print format the company database ships, row by row in grid units (1500 across,
// 2000 down): what it draws stays on the sheet at every line count a page of it holds
// (lines and voucher lines down to the last slot, the final pass and its moving items
// down by a full page), and a final label moves with the amount printed beside it (the
// final pass's layout rows always move by the line count).
TEST(ShippedFormats, EveryRowStaysOnTheSheetAtEveryLineCount) {
    // kJunto is how far apart in y, in grid units, a label and an amount may lie and still count
    // as printed side by side.
    constexpr int kAncho = 1500, kAlto = 2000, kJunto = 5;
    testsupport::TestDb tdb(QString::fromLatin1(testsupport::kCompanyTemplate));
    auto db = tdb.attach();
    // These defaults also serve a row whose format is not in the map: operator[] adds an entry
    // with no line step, and the row is checked at its stored place only.
    struct Pagina {
        int entrelinea = 0, lineas = 1;
    };
    std::map<std::pair<int, QString>, Pagina> formatos;
    fb::Statement f(*db, "select tido_cod, pref_pre, coalesce(form_entrelinea, 0), coalesce(form_nroitems, 0) "
                         "from formatos");
    f.execute();
    // A null or zero line count is taken as one line, which keeps lineas - 1 from going negative
    // further down.
    while (f.next())
        formatos[{int(f.value(0).toInt()), f.value(1).toString()}] = {int(f.value(2).toInt()), std::max(1, int(f.value(3).toInt()))};
    ASSERT_GT(formatos.size(), 30u);

    struct Final {
        int x, y;
        bool mueve;
    };
    // Filled while walking the data rows and read while walking the layout rows, so the two loops
    // cannot change places.
    std::map<std::pair<int, QString>, std::vector<Final>> montos;   // final data items of each format
    int filas = 0;
    fb::Statement d(*db, "select tido_cod, pref_pre, dafo_item, dafo_dato, dafo_posx, dafo_posy, dafo_repite, "
                         "dafo_liquida, dafo_posyvar, coalesce(dafo_long, 0) from formato_datos "
                         "where dafo_imprime = 'S'");
    d.execute();
    while (d.next()) {
        ++filas;
        const auto clave = std::make_pair(int(d.value(0).toInt()), d.value(1).toString());
        const Pagina p = formatos[clave];
        const int x = int(d.value(4).toInt()), y = int(d.value(5).toInt());
        const bool detalle = d.value(6).toString() == "S", final = !detalle && d.value(7).toString() == "S";
        const bool mueve = final && d.value(8).toString() == "S";
        // The farthest the row can move down. With a step of 40 and 10 lines, a detail row ends 40
        // * 9 = 360 lower, a moving final row 40 * 10 = 400 lower, and the rest stay put.
        const int baja = detalle ? p.entrelinea * (p.lineas - 1) : mueve ? p.entrelinea * p.lineas : 0;
        // The logo is checked as a square with DAFO_LONG as its side. For other items only the
        // anchor point is checked, not the width of their text.
        const int lado = d.value(3).toString() == "LOGO COMPANIA" ? int(d.value(9).toInt()) : 0;
        SCOPED_TRACE(QStringLiteral("%1 %2 item %3 %4").arg(clave.first).arg(clave.second).arg(int(d.value(2).toInt()))
                         .arg(d.value(3).toString()).toStdString());
        EXPECT_TRUE(x >= 0 && x + lado <= kAncho) << x;
        EXPECT_TRUE(y >= 0 && y + lado + baja <= kAlto) << y << " + " << baja;
        if (final)
            montos[clave].push_back({x, y, mueve});
    }
    fb::Statement l(*db, "select tido_cod, pref_pre, foli_item, foli_tipo, coalesce(foli_cadena, ''), foli_posx, "
                         "foli_posy, coalesce(foli_x, 0), coalesce(foli_y, 0), foli_liquida from formato_lineas");
    l.execute();
    while (l.next()) {
        ++filas;
        const auto clave = std::make_pair(int(l.value(0).toInt()), l.value(1).toString());
        const Pagina p = formatos[clave];
        const QString tipo = l.value(3).toString();
        const int x = int(l.value(5).toInt()), y = int(l.value(6).toInt());
        // Text counts as a point. Other elements may have a negative width or height, so the
        // checks take the smaller and larger of both ends.
        const int w = tipo == "T" ? 0 : int(l.value(7).toInt()), h = tipo == "T" ? 0 : int(l.value(8).toInt());
        const bool final = l.value(9).toString() == "S";
        const int baja = final ? p.entrelinea * p.lineas : 0;
        SCOPED_TRACE(QStringLiteral("%1 %2 element %3 %4 %5").arg(clave.first).arg(clave.second)
                         .arg(int(l.value(2).toInt())).arg(tipo, l.value(4).toString()).toStdString());
        EXPECT_TRUE(std::min(x, x + w) >= 0 && std::max(x, x + w) <= kAncho) << x << " " << w;
        EXPECT_TRUE(std::min(y, y + h) >= 0 && std::max(y, y + h) + baja <= kAlto) << y << " " << h << " + " << baja;
        // Pairs a label with the amounts to its right on the same row: a label at y 1500 goes with
        // an amount at 1504 but not with one at 1506.
        if (final && tipo == "T")
            for (const Final& m : montos[clave])
                if (m.x > x && std::abs(m.y - y) <= kJunto)
                    EXPECT_TRUE(m.mueve) << "the amount at " << m.x << "," << m.y << " stays while its label moves";
    }
    // Keeps the test from passing on tables that are nearly empty; the count covers data rows and
    // layout rows.
    EXPECT_GT(filas, 1000);
}

} // namespace
