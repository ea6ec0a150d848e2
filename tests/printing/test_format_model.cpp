// The format tables (cascades, defaults, repeated names), the voucher-lines procedure and
// the format model's reading and classification.

#include "format_fixture.h"
#include "printing/formato.h"
#include "support/testdb.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace formatos;

namespace {

class FormatModelTest : public ::testing::Test {
protected:
    testsupport::TestDb tdb;
    std::unique_ptr<fb::Database> db = tdb.attach();
};

TEST_F(FormatModelTest, DeletingAndRekeyingAFormatCarriesItsRows) {
    formato(*db, {});
    dato(*db, "0001", 1, {.dato = "NUMERO"});
    dato(*db, "0001", 2, {.dato = "NUMERO"});   // a name may print twice
    linea(*db, "0001", 1, {.tipo = "L", .x = 100});

    db->exec("update formatos set pref_pre = '0002' where tido_cod = 999 and pref_pre = '0001'");
    EXPECT_EQ(db->scalar("select count(*) from formato_datos where pref_pre = '0002'").toInt(), 2);
    EXPECT_EQ(db->scalar("select count(*) from formato_lineas where pref_pre = '0002'").toInt(), 1);
    EXPECT_EQ(db->scalar("select count(*) from formato_datos where pref_pre = '0001'").toInt(), 0);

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
    const auto item = std::find_if(f.datos.begin(), f.datos.end(), [](const DatoFormato& d) { return d.item == 1; });
    ASSERT_NE(item, f.datos.end());
    EXPECT_EQ(item->dato, "ITEM ");   // trailing blank kept
    EXPECT_FALSE(f.lea(kTipo, "0002"));
    EXPECT_TRUE(f.datos.empty());
    EXPECT_TRUE(f.lea(kTipo, "0000"));
    ASSERT_EQ(f.datos.size(), 1u);
    EXPECT_EQ(f.datos[0].dato, "OTRO");
    EXPECT_FALSE(f.lea(kTipo, "0001' or '1'='1"));
    EXPECT_FALSE(f.lea(kTipo, "0'--"));
}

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

    c.openSql("select * from impr_contabilizacion(:T, :I)", {{"T", 999}, {"I", 8}});
    EXPECT_TRUE(c.isEmpty());
}

} // namespace
