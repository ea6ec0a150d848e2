// The engine's passes on the fixture document: pages and line offsets, the accounting
// pass, scales, the output of texts and numbers, and the annulled stamp.

#include "format_fixture.h"
#include "printing/motor.h"
#include "support/testdb.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace formatos;

namespace {

// Sheet size divided by grid size, rounded to four decimals: 8.5 / 1500 gives 0.0057 and 11 / 2000
// gives 0.0055. Expected positions are a grid coordinate times one of these, so they carry the
// same rounding as the engine.
constexpr double kEh = 0.0057, kEv = 0.0055;   // letter paper

// Stores a small format and a document, lets the engine print them onto a page document in memory,
// and checks the drawing operations on each page. `imprima` ties this together: it loads the
// document's rows and its accounting rows, reads the format, links item names to values and runs
// the engine. The helpers then pick operations by text or position.
class FormatEngineTest : public ::testing::Test {
protected:
    // Amounts are expected as "325,000.00", so the default locale is fixed. It is shared by the
    // whole process, hence the reset in `TearDown`.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Prints document `id` on its format (prefix 0001) to letter pages.
    page::Document imprima(int id, bool anulado = false) {
        datos.openSql("select * from impr_prueba(:ID)", {{"ID", id}});
        datos.fetchAll();
        contab.openSql("select * from impr_contabilizacion(999, :ID)", {{"ID", id}});
        contab.fetchAll();
        f.lea(kTipo, "0001");
        // Links the item names used in a format to a column or a function. A name that matches
        // none, such as "ITEM " with its trailing space, prints nothing.
        Vocabulario v;
        v.columna("ITEM", &datos, "ITEM");
        v.columna("NUMERO", &datos, "NUMERO");
        v.columna("TOTAL FACTURA", &datos, "TOTAL", ClaseDato::Numero);
        // Evaluated while printing, so each page gets its own number instead of one fixed at the
        // start.
        v.calculado("NUMERO PAGINA", [](const MotorFormato& m) { return fb::Value(m.pagina); });
        MotorFormato m(f, v);
        m.datos = &datos;
        m.CImpcontab = &contab;
        m.anulado = anulado;
        m.sello = sello_anulado();
        page::Document doc;
        page::Canvas c(doc, page::kLetter);
        m.RvSystem1Print(c);
        return doc;
    }

    // Texts drawn at x (grid 100): the detail items.
    static QStringList items(const page::Page& p) {
        QStringList r;
        for (auto* op : p.texts())
            if (qAbs(op->at.x() - 100 * kEh) < 1e-9 && op->align == page::Align::Left)
                r << op->text;
        return r;
    }

    // The order matters: the datasets and the format use `db`, and members are destroyed in
    // reverse, so the database outlives them.
    testsupport::TestDb tdb;
    std::unique_ptr<fb::Database> db = tdb.attach();
    ds::ClientDataset datos{nullptr, "CImprime", db.get()};
    ds::ClientDataset contab{nullptr, "CImpcontab", db.get()};
    FormatoImpresion f{*db};
};

// Header: page number and a fixed text; detail: ITEM; final: the total moving with the
// lines and a line below the last one.
void formato_paginas(fb::Database& db, const QString& paginas, std::optional<int> nro = 10) {
    // `nro` is the number of lines that fit on a page, and `paginas` decides whether further lines
    // go to new pages (S) or are dropped (N).
    formato(db, {.nro_items = nro, .paginas = paginas});
    dato(db, "0001", 1, {.dato = "NUMERO PAGINA", .posx = 1400, .posy = 100, .longitud = 5});
    dato(db, "0001", 2, {.dato = "ITEM", .posx = 100, .posy = 500, .repite = "S", .longitud = 10});
    dato(db, "0001", 3, {.dato = "TOTAL FACTURA", .posx = 1400, .posy = 600, .liquida = "S", .posyvar = "S"});
    // Neither NUMERO entry may appear: this one is switched off, and the next is marked both as
    // repeated and as final, which no pass prints.
    dato(db, "0001", 4, {.dato = "NUMERO", .posx = 700, .posy = 100, .imprime = "N"});
    dato(db, "0001", 5, {.dato = "NUMERO", .posx = 700, .posy = 150, .repite = "S", .liquida = "S"});
    dato(db, "0001", 8, {.dato = "ITEM ", .posx = 100, .posy = 500, .repite = "S"});   // no such item
    linea(db, "0001", 1, {.tipo = "T", .posx = 100, .posy = 50, .cadena = "ORDEN"});
    linea(db, "0001", 2, {.tipo = "L", .posx = 0, .posy = 580, .x = 1500, .liquida = "S"});
}

TEST_F(FormatEngineTest, LinesRunOverPagesOfTheirFormat) {
    formato_paginas(*db, "S");
    documento(*db, 1, "0001", 25);
    const auto doc = imprima(1);
    ASSERT_EQ(doc.pageCount(), 3);
    // 25 lines at 10 per page.
    const int esperadas[] = {10, 10, 5};
    for (int p = 0; p < 3; ++p) {
        const auto& pg = doc.pages[p];
        SCOPED_TRACE(p);
        const QStringList its = items(pg);
        ASSERT_EQ(its.size(), esperadas[p] + 1);   // + the fixed text at x 100
        EXPECT_EQ(its[1], QString::number(p * 10 + 1));
        ASSERT_EQ(en(pg, QString::number(p + 1)).size() >= 1, true);
        EXPECT_EQ(en(pg, "ORDEN").size(), 1u);
        EXPECT_TRUE(en(pg, "000123").empty());   // not printed, and printed by no pass
        // Line k at its offset below the item's y.
        auto* ultima = en(pg, QString::number(p * 10 + esperadas[p])).back();
        EXPECT_NEAR(ultima->at.y(), (500 + 40 * (esperadas[p] - 1)) * kEv, 1e-9);
    }
    // NUMERO PAGINA at (1400, 100) on each page.
    for (int p = 0; p < 3; ++p) {
        // On page 1 the text "1" is both the page number and the first item; the header is drawn
        // first, so `front` is the page number.
        auto t = en(doc.pages[p], QString::number(p + 1));
        ASSERT_FALSE(t.empty());
        EXPECT_NEAR(t.front()->at.x(), 1400 * kEh, 1e-9);
        EXPECT_NEAR(t.front()->at.y(), 100 * kEv, 1e-9);
    }
    // The final pass once, on page 3, 5 line steps below.
    EXPECT_TRUE(en(doc.pages[0], "325,000.00").empty());
    auto total = en(doc.pages[2], "325,000.00");
    ASSERT_EQ(total.size(), 1u);
    // Five lines on the last page push the total from 600 to 800.
    EXPECT_NEAR(total[0]->at.y(), (600 + 5 * 40) * kEv, 1e-9);
    EXPECT_EQ(total[0]->align, page::Align::Right);
    EXPECT_NEAR(total[0]->at.x(), 1400 * kEh, 1e-9);
    int lineas_finales = 0;
    for (const auto& pg : doc.pages)
        for (const auto& op : pg.ops)
            if (auto* l = std::get_if<page::LineOp>(&op)) {
                ++lineas_finales;
                EXPECT_NEAR(l->from.y(), (580 + 5 * 40) * kEv, 1e-9);
                EXPECT_EQ(&pg, &doc.pages[2]);
                EXPECT_EQ(l->pen, 2);
            }
    EXPECT_EQ(lineas_finales, 1);
}

TEST_F(FormatEngineTest, OnePageFormatDropsTheLinesThatDoNotFit) {
    formato_paginas(*db, "N");
    documento(*db, 1, "0001", 25);
    const auto doc = imprima(1);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList its = items(doc.pages[0]);
    // "ORDEN" plus the ten lines that fit. The total below still covers all 25 lines, because it
    // is read from the document and not added up from what was printed.
    ASSERT_EQ(its.size(), 11);
    EXPECT_EQ(its.last(), "10");
    auto total = en(doc.pages[0], "325,000.00");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_NEAR(total[0]->at.y(), (600 + 10 * 40) * kEv, 1e-9);
}

TEST_F(FormatEngineTest, APageThatHoldsNoLineStillEnds) {
    // No value, zero and one: the accounting pass has one slot less than the page, so even 1
    // leaves it none. Each line must still come out once and the printing must end.
    for (std::optional<int> nro : {std::optional<int>(), std::optional<int>(0), std::optional<int>(1)}) {
        SCOPED_TRACE(nro.value_or(-1));
        // Each round stores the same format and document keys again, so the rows of the previous
        // one are removed first.
        db->exec("delete from formatos");
        db->exec("delete from impresion_prueba");
        db->exec("delete from comprobante_encabezado");
        formato_paginas(*db, "S", nro);
        dato(*db, "0001", 6, {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1200, .repite = "S"});
        documento(*db, 1, "0001", 3, 3);
        const auto doc = imprima(1);
        QStringList todos;
        for (const auto& pg : doc.pages)
            todos += items(pg);
        EXPECT_EQ(todos.count("1"), 1);
        EXPECT_EQ(todos.count("3"), 1);
        EXPECT_EQ(todos.count("11050501"), 2);
        EXPECT_EQ(todos.count("22050501"), 1);
        // At most one page for each of the three detail and three accounting lines.
        EXPECT_LE(doc.pageCount(), 6);
    }
    // A one-page format with no room prints no line.
    db->exec("delete from formatos");
    formato_paginas(*db, "N", 0);
    const auto doc = imprima(1);
    EXPECT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(items(doc.pages[0]), QStringList{"ORDEN"});
}

TEST_F(FormatEngineTest, VoucherLinesTakeOneSlotLessPerPage) {
    formato_paginas(*db, "S");
    dato(*db, "0001", 6, {.dato = "CUENTA CONTABLE", .posx = 100, .posy = 1200, .repite = "S"});
    dato(*db, "0001", 7, {.dato = "DEBITO CONTABLE", .posx = 1000, .posy = 1200, .repite = "S"});
    documento(*db, 1, "0001", 2, 12);
    const auto doc = imprima(1);
    ASSERT_EQ(doc.pageCount(), 2);
    auto cuentas = [&](int p) {
        int n = 0;
        for (auto* t : doc.pages[p].texts())
            n += t->text.startsWith("1105") || t->text.startsWith("2205");
        return n;
    };
    // Ten slots less one leaves nine, so twelve accounting lines split into 9 and 3. They start on
    // the page that already holds the two detail lines.
    EXPECT_EQ(cuentas(0), 9);
    EXPECT_EQ(cuentas(1), 3);
    auto primera = en(doc.pages[0], "11050501");
    ASSERT_FALSE(primera.empty());
    // The lost slot is the first: accounting lines begin one step down, at 1200 + 40.
    EXPECT_NEAR(primera.front()->at.y(), (1200 + 40) * kEv, 1e-9);
    auto debito = en(doc.pages[0], "100.00");   // plain style
    ASSERT_EQ(debito.size(), 1u);
    EXPECT_EQ(debito[0]->align, page::Align::Right);
    EXPECT_EQ(en(doc.pages[1], "2").size(), 1u);        // page number on the second page
    EXPECT_EQ(en(doc.pages[1], "ORDEN").size(), 1u);    // and its header
    auto total = en(doc.pages[1], "3,000.00");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_NEAR(total[0]->at.y(), 600 * kEv, 1e-9);     // final pass at offset 0
    EXPECT_TRUE(en(doc.pages[0], "3,000.00").empty());
}

TEST_F(FormatEngineTest, GridScalesToTheSheet) {
    EXPECT_DOUBLE_EQ(MotorFormato::escala(8.5, 1500), 0.0057);
    EXPECT_DOUBLE_EQ(MotorFormato::escala(11, 2000), 0.0055);
    // 5.5 / 2000 is 0.00275, which rounds up to 0.0028.
    EXPECT_DOUBLE_EQ(MotorFormato::escala(5.5, 2000), 0.0028);
    formato(*db, {});
    linea(*db, "0001", 1, {.tipo = "L", .posx = 0, .posy = 100, .x = 0, .y = 300});
    linea(*db, "0001", 2, {.tipo = "C", .posx = 750, .posy = 100, .x = 100, .y = 100});
    // An element type the engine does not know draws nothing, hence two operations for three
    // elements.
    linea(*db, "0001", 3, {.tipo = "Z", .posx = 750, .posy = 100, .x = 100, .y = 100});
    documento(*db, 1, "0001", 1);
    const auto doc = imprima(1);
    ASSERT_EQ(doc.pageCount(), 1);
    const auto& ops = doc.pages[0].ops;
    ASSERT_EQ(ops.size(), 2u);
    auto* l = std::get_if<page::LineOp>(&ops[0]);
    ASSERT_TRUE(l);
    EXPECT_NEAR(l->to.y() - l->from.y(), 1.65, 1e-9);
    EXPECT_EQ(l->from.x(), l->to.x());
    auto* r = std::get_if<page::RectOp>(&ops[1]);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->rect.left(), 4.275, 1e-9);
}

TEST_F(FormatEngineTest, TextAndNumberOutput) {
    // Start counts from 1. A missing or zero length gives nothing, as does a start beyond the end,
    // and a length that runs over is cut: from 25 for 10 only the six characters "YZ1234" are
    // left.
    struct Corte {
        QString valor;
        std::optional<int> ini, longitud;
        QString pieza;
    };
    const QString treinta = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
    const Corte cortes[] = {
        {treinta, 1, std::nullopt, ""}, {treinta, 1, 0, ""},        {treinta, 1, 10, "ABCDEFGHIJ"},
        {treinta, 41, 40, ""},          {treinta, 25, 10, "YZ1234"}, {treinta, 30, 5, "4"},
    };
    for (const auto& c : cortes)
        EXPECT_EQ(MotorFormato::corte(c.valor, c.ini, c.longitud), c.pieza) << c.ini.value_or(0);

    // The format is the number of decimals; text that is no number, or an empty one, falls back to
    // two. Halves round away from zero, so -1234567.125 ends in .13, and a value that is no number
    // prints as empty.
    struct Numero {
        QString valor, formato;
        bool moneda;
        QString texto;
    };
    const Numero numeros[] = {
        {"1234.5", "abc", false, "1,234.50"}, {"1234.5", "0", false, "1,235"}, {"1234.5", "", false, "1,234.50"},
        {"-1234567.125", "2", false, "-1,234,567.13"}, {"1234.5", "1", true, "$1,234.5"}, {"", "2", false, ""},
        {"x", "2", false, ""},
    };
    for (const auto& n : numeros)
        EXPECT_EQ(MotorFormato::numero(n.valor, n.formato, n.moneda), n.texto) << n.valor.toStdString();

    struct Fecha {
        fb::Value valor;
        QString corta, larga;
    };
    // Dates also arrive as text, with or without slashes. Text that is no date passes through
    // unchanged in the short form but gives an empty long form. The long form has Spanish names
    // although the default locale is English.
    const Fecha fechas[] = {
        {QDate(2026, 3, 5), "2026/03/05", "jueves, marzo 5, 2026"},
        {QString("20261231"), "2026/12/31", "jueves, diciembre 31, 2026"},
        {QString("2026/01/04"), "2026/01/04", "domingo, enero 4, 2026"},
        {QString("sin fecha"), "sin fecha", ""},
        {fb::Value(), "", ""},
    };
    for (const auto& f : fechas) {
        EXPECT_EQ(MotorFormato::texto_fecha(f.valor), f.corta);
        EXPECT_EQ(MotorFormato::texto_fecha_larga(f.valor), f.larga);
    }
}

TEST_F(FormatEngineTest, AnnulledDocumentCarriesTheStampOnEveryPage) {
    formato_paginas(*db, "S");
    documento(*db, 1, "0001", 15, 0, true);
    const auto doc = imprima(1, true);
    ASSERT_EQ(doc.pageCount(), 2);
    for (const auto& pg : doc.pages) {
        ASSERT_FALSE(pg.ops.empty());
        // The stamp must be the first operation of the page, so that the texts are drawn over it
        // and stay readable.
        auto* img = std::get_if<page::ImageOp>(&pg.ops.front());
        ASSERT_TRUE(img);
        EXPECT_EQ(img->rect.topLeft(), QPointF(1, 1));
        EXPECT_NEAR(img->rect.right(), 1500 * kEh, 1e-9);
        // The height follows the item's own y of 600, without line offsets, although the tenth
        // detail line reaches 860.
        EXPECT_NEAR(img->rect.bottom(), 600 * kEv, 1e-9);   // lowest printed item
    }
}

} // namespace
