// The automatic code proposed for a new article, on the session's company.

#include "../shell/sesion.h"

#include "masterdata/fdmart.h"
#include "shell/fdm.h"

using namespace shelltest;

namespace {

// Each test builds its own session and adds the families, brands and articles it needs, since the
// proposed code depends on the rows already stored.
struct ArticleCodeTest : ::testing::Test {
    Sesion s;
    Guion guion;

    // A null pointer is stored as SQL NULL, so an article can be left without family, group or
    // brand.
    void articulo(const char* codigo, const char* familia, const char* grupo = nullptr, const char* marca = nullptr) {
        s.dm->Velmora.exec(QStringLiteral("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod, "
                                          "grin_cod, marc_cod) values (?, 'Prueba', 'UND', 0, ?, ?, ?)"),
                           {QString::fromLatin1(codigo), familia ? fb::Value(QString::fromLatin1(familia)) : fb::Value(),
                            grupo ? fb::Value(QString::fromLatin1(grupo)) : fb::Value(),
                            marca ? fb::Value(QString::fromLatin1(marca)) : fb::Value()});
    }
    // Omitted scopes go in as empty strings, and the fifth argument is always empty.
    QString codigo(const char* modo, int n, const char* familia = "", const char* grupo = "", const char* marca = "") {
        return fdmArt->codigo_automatico(QString::fromLatin1(modo), n, QString::fromLatin1(familia),
                                         QString::fromLatin1(grupo), QString(), QString::fromLatin1(marca));
    }
};

TEST_F(ArticleCodeTest, EachModeCountsWithinItsScope) {
    // Family 01 holds the demo articles; F3 is empty until the rows below.
    articulo("999123", nullptr);   // the demo codes are all numeric and lower
    // The highest code plus one, 999123 + 1; the length of 4 doesn't shorten the six digits.
    EXPECT_EQ(codigo("SI", 4), "999124");
    s.dm->Velmora.exec(QStringLiteral("insert into familia_inventario (fain_cod, fain_nom) values ('F3', 'Prueba')"));
    s.dm->Velmora.exec(QStringLiteral("insert into marcas (marc_cod, marc_nom) values ('ZZ9', 'Prueba')"));
    articulo(".9", "F3");   // codes starting with a full stop never count
    // The scope's prefix followed by the counter padded to three digits; with only ".9" in the
    // family it starts at 001.
    EXPECT_EQ(codigo("FAMILIA", 3, "F3"), "F3001");
    articulo("F3007", "F3");
    EXPECT_EQ(codigo("FAMILIA", 3, "F3"), "F3008");
    articulo("F30999", "F3");   // a four-digit counter: N = 4 reads all four
    // The last four digits, 0999, give 1000, so the counter gains a digit without touching the
    // prefix F3.
    EXPECT_EQ(codigo("FAMILIA", 4, "F3"), "F31000");
    articulo("F31000", "F3");
    EXPECT_EQ(codigo("FAMILIA", 4, "F3"), "F31001");
    EXPECT_EQ(codigo("MARCA", 4, "", "", "ZZ9"), "ZZ90001");
    articulo("ZZ90012", "F3", nullptr, "ZZ9");
    EXPECT_EQ(codigo("MARCA", 4, "", "", "ZZ9"), "ZZ90013");
    // The prefix joins family and brand, but the count follows the articles having both: ZZ90012
    // carries on to 013 even though its own code lacks the prefix F3ZZ9.
    EXPECT_EQ(codigo("GRUPO-MARCA", 3, "F3", "", "ZZ9"), "F3ZZ9013");
    // An unknown mode yields no proposal and no message.
    EXPECT_EQ(codigo("OTRO", 3, "F3"), "");
    EXPECT_EQ(codigo("FAMILIA", 3, ""), "");   // no family yet
    EXPECT_TRUE(guion.shown().isEmpty());
}

TEST_F(ArticleCodeTest, AlphanumericCounterWarnsAndCountsAsZero) {
    s.dm->Velmora.exec(QStringLiteral("insert into familia_inventario (fain_cod, fain_nom) values ('F3', 'Prueba')"));
    articulo("F3ABC", "F3");
    // The tail ABC isn't a number, so the proposal is 000 itself rather than the 001 an empty
    // family would get.
    EXPECT_EQ(codigo("FAMILIA", 3, "F3"), "F3000");
    EXPECT_EQ(guion.texts(), QStringList{TfdmArt::kCodigoAlfanumerico});
}

} // namespace
