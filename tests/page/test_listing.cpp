// Tabular reports: titles on every page, group levels with sums, totals and page footers.

#include "pagetest.h"

#include "platform/ds/dataset.h"
#include "platform/page/job.h"
#include "platform/page/listing.h"

#include <QRegularExpression>

using page::Listing;

namespace {

// 300 rows: families "F1".."F3" (100 rows each) split into groups "G1".."G4"; IMPORTE of
// row i is (i * 37 mod 1000) + 0.01 * (i mod 100).
class ListingTest : public ::testing::Test {
protected:
    ds::ClientDataset d;
    std::map<QString, Decimal> famSum, grpSum;
    Decimal total;

    void SetUp() override {
        d.addField("FAMILIA", ds::FieldType::Text, 4);
        d.addField("GRUPO", ds::FieldType::Text, 4);
        d.addField("ARTICULO", ds::FieldType::Text, 10);
        d.addDecimalField("IMPORTE", 2);
        d.createDataSet();
        for (int i = 0; i < 300; ++i) {
            const QString fam = QStringLiteral("F%1").arg(i / 100 + 1);
            const QString grp = fam + QStringLiteral("G%1").arg((i % 100) / 25 + 1);
            const Decimal v = Decimal((i * 37) % 1000) + Decimal::fromRaw(int64_t(i % 100) * 100);
            d.append();
            d.field("FAMILIA").setValue(fb::Value(fam));
            d.field("GRUPO").setValue(fb::Value(grp));
            d.field("ARTICULO").setValue(fb::Value(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0'))));
            d.field("IMPORTE").setValue(fb::Value(v));
            d.post();
            famSum[fam] += v;
            grpSum[grp] += v;
            total += v;
        }
    }

    Listing listing() {
        Listing l(&d);
        l.setText("COMPANIA", "Distribuidora Velmora");
        l.setText("titulo", "Compras por familia");
        l.setText("Usuario", "ADMIN");
        l.now = QDateTime(QDate(2024, 5, 31), QTime(17, 45));
        l.addColumn("ARTICULO", "Artículo", 1.5);
        l.addColumn("IMPORTE", "Importe", 1.2, Qt::AlignRight, "#,##0.00").sum = true;
        l.addGroup("Fami", "FAMILIA", "Familia: {FAMILIA}", "Total familia {FAMILIA}");
        l.addGroup("Grupo", "GRUPO", "Grupo: {GRUPO}", "Total grupo {GRUPO}");
        return l;
    }

    static QString money(Decimal v) { return ds::formatNumber(v, "#,##0.00"); }

    // The text printed on the same baseline right of a label, or "".
    static QString besides(const page::Page& p, const QString& label) {
        for (const page::TextOp* t : p.texts())
            if (t->text == label)
                for (const page::TextOp* u : p.texts())
                    if (u != t && qAbs(u->at.y() - t->at.y()) < 1e-9 && u->left() > t->left()) return u->text;
        return {};
    }
};

} // namespace

TEST_F(ListingTest, GroupsSumsTotalsAndPageFooters) {
    const page::Document doc = listing().document();
    const int pages = doc.pageCount();
    ASSERT_GE(pages, 5);
    for (int p = 0; p < pages; ++p) {
        const page::Page& pg = doc.pages[size_t(p)];
        EXPECT_EQ(pg.size, QSizeF(8.5, 11));
        QStringList texts;
        for (const page::TextOp* t : pg.texts()) texts << t->text;
        for (const char* s : {"Distribuidora Velmora", "Compras por familia", "ADMIN", "Artículo", "Importe"})
            EXPECT_EQ(texts.count(QString::fromUtf8(s)), 1) << s << " page " << p + 1;
        EXPECT_TRUE(texts.contains(QStringLiteral("Pág: %1/%2").arg(p + 1).arg(pages)));
        EXPECT_TRUE(texts.contains("2024/05/31 17:45"));
        // Nothing below the footer line or outside the margins.
        for (const page::TextOp* t : pg.texts()) {
            EXPECT_GE(t->left(), 10 / 25.4 - 1e-9);
            EXPECT_LE(t->right(), 8.5 - 10 / 25.4 + 1e-9);
            EXPECT_LE(t->at.y(), 11 - 10 / 25.4);
        }
    }
    // Every row once, group sums and the total exact to the cent.
    int rows = 0;
    for (const page::TextOp* t : doc.texts()) rows += t->text.startsWith("A0") || t->text.startsWith("A1") ||
                                                      t->text.startsWith("A2");
    EXPECT_EQ(rows, 300);
    for (const auto& [fam, sum] : famSum) {
        ASSERT_EQ(doc.find("Familia: " + fam).size(), 1u) << fam.toStdString();
        bool found = false;
        for (const page::Page& p : doc.pages)
            if (!besides(p, "Total familia " + fam).isEmpty()) {
                EXPECT_EQ(besides(p, "Total familia " + fam), money(sum));
                found = true;
            }
        EXPECT_TRUE(found) << fam.toStdString();
    }
    EXPECT_EQ(grpSum.size(), 12u);
    for (const auto& [grp, sum] : grpSum) {
        EXPECT_EQ(doc.find("Grupo: " + grp).size(), 1u);
        int found = 0;
        for (const page::Page& p : doc.pages) {
            if (besides(p, "Total grupo " + grp).isEmpty()) continue;
            EXPECT_EQ(besides(p, "Total grupo " + grp), money(sum));
            ++found;
        }
        EXPECT_EQ(found, 1) << grp.toStdString();
    }
    EXPECT_EQ(besides(doc.pages.back(), "Total general"), money(total));
    EXPECT_EQ(money(total), "152,598.50");   // the data set's own sum, checked by hand
}

TEST_F(ListingTest, ALevelSwitchedOffPrintsNeitherHeaderNorFooter) {
    Listing l = listing();
    EXPECT_TRUE(l.setGroupEnabled("GRUPO", false));
    EXPECT_FALSE(l.setGroupEnabled("Marca", false));
    const page::Document doc = l.document();
    for (const page::TextOp* t : doc.texts()) EXPECT_FALSE(t->text.contains("rupo")) << t->text.toStdString();
    EXPECT_EQ(doc.find("Familia: F2").size(), 1u);
    EXPECT_EQ(l.text("compania"), "Distribuidora Velmora");

    // Both off and no totals: rows only.
    l.setGroupEnabled("fami", false);
    l.totals = false;
    const page::Document sin_niveles = l.document();   // the texts point into it
    for (const page::TextOp* t : sin_niveles.texts()) {
        EXPECT_FALSE(t->text.startsWith("Total")) << t->text.toStdString();
        EXPECT_FALSE(t->text.startsWith("Familia"));
    }
}

TEST_F(ListingTest, ALandscapeListingThroughAJobWritesItsPdf) {
    Listing l = listing();
    l.landscape = true;
    page::Job job;
    l.prepare(job);
    job.setupStep = false;
    job.settings.destination = page::Destination::File;
    job.settings.format = page::FileFormat::Pdf;
    QTemporaryDir dir;
    job.settings.outputFile = dir.filePath("listado.pdf");
    ASSERT_EQ(job.run(), page::Outcome::Written);
    EXPECT_EQ(job.document().pages[0].size, QSizeF(11, 8.5));
    const QString info = runTool("pdfinfo", {dir.filePath("listado.pdf")});
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+792 x 612 pts"))) << info.toStdString();
    const QString text = runTool("pdftotext", {"-layout", dir.filePath("listado.pdf"), "-"});
    EXPECT_TRUE(text.contains("Total general")) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("152,598.50"));
}

// Columns wider than the page: the text columns give up the room, the figures print whole.
TEST_F(ListingTest, TooWideColumnsCutTextsButNeverFigures) {
    Listing l = listing();
    l.columns()[0].width = 20;   // with the amount's 1.2 inches, far more than the page
    const page::Document doc = l.document();
    QStringList textos;
    for (const page::Page& p : doc.pages)
        for (const page::TextOp* t : p.texts()) textos << t->text;
    EXPECT_TRUE(textos.contains(money(total))) << money(total).toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("A0299")));
    // Figures too wide for the page on their own: every column narrowed together.
    l.columns()[0].width = 1;
    l.columns()[1].width = 30;
    const page::Document estrecho = l.document();
    EXPECT_FALSE(estrecho.pages.empty());
}

TEST_F(ListingTest, PagesAreCountedFirstAndDrawnOnlyWhenAskedFor) {
    const Listing l = listing();
    const page::Document all = l.document();
    const page::PagesPtr pages = l.pages();
    ASSERT_EQ(pages->pageCount(), all.pageCount());
    EXPECT_EQ(pages->recordedCount(), 0);
    EXPECT_EQ(pages->pageSize(2), QSizeF(8.5, 11));
    // A page drawn alone is the page drawn in the run of all of them.
    EXPECT_EQ(pages->page(3), all.pages[2]);
    EXPECT_TRUE(pages->recorded(3));
    EXPECT_EQ(pages->recordedCount(), 1);
    // Streaming every page in order keeps none of those not recorded yet.
    int seen = 0;
    pages->forEach(1, 0, [&](const page::Page& p) {
        EXPECT_EQ(p, all.pages[size_t(seen)]);
        ++seen;
    });
    EXPECT_EQ(seen, all.pageCount());
    EXPECT_EQ(pages->recordedCount(), 1);
    EXPECT_EQ(pages->document(), all);
}

TEST(ListingGroups, AKeyOfSeveralFieldsStartsAGroupWhenAnyOfThemChanges) {
    ds::ClientDataset d;
    d.addField("TIPO", ds::FieldType::Text, 10);
    d.addField("NUMERO", ds::FieldType::Text, 6);
    d.addDecimalField("VALOR", 2);
    d.createDataSet();
    // An invoice and an order with the same number, one after the other.
    for (const auto& [tipo, numero, valor] : {std::tuple{"Factura", "000001", 10}, {"Factura", "000001", 5},
                                              {"Orden", "000001", 7}, {"Orden", "000002", 1}}) {
        d.append();
        d.field("TIPO") = QString::fromLatin1(tipo);
        d.field("NUMERO") = QString::fromLatin1(numero);
        d.field("VALOR") = Decimal(valor);
        d.post();
    }
    for (const auto& [clave, grupos] : {std::pair{"TIPO;NUMERO", 3}, {"NUMERO", 2}}) {
        Listing l(&d);
        l.addColumn("VALOR", "Valor", 1, Qt::AlignRight, "#,##0.00").sum = true;
        l.addGroup("Documento", QString::fromLatin1(clave), "Doc {TIPO} {NUMERO}", "Suma {TIPO} {NUMERO}");
        const page::Document doc = l.document();
        int encabezados = 0;
        for (const page::TextOp* t : doc.texts()) encabezados += t->text.startsWith("Doc ");
        EXPECT_EQ(encabezados, grupos) << clave;
        if (grupos == 3) {
            EXPECT_EQ(doc.find("Doc Orden 000001").size(), 1u);
            EXPECT_EQ(doc.find("15.00").size(), 1u);   // the invoice's sum alone
        }
    }
}

TEST_F(ListingTest, ClosingLinesFollowTheTotalAndBreakPagesLikeRows) {
    Listing l = listing();
    l.closing << "Analista: ____" << QString() << "Conductor: ____";
    const page::Document doc = l.document();
    const page::Page& last = doc.pages.back();
    auto find = [&last](const QString& s) {
        std::vector<const page::TextOp*> r;
        for (const page::TextOp* t : last.texts())
            if (t->text == s) r.push_back(t);
        return r;
    };
    const auto total = find("Total general"), firma = find("Analista: ____"), conductor = find("Conductor: ____");
    ASSERT_EQ(total.size(), 1u);
    ASSERT_EQ(firma.size(), 1u);
    ASSERT_EQ(conductor.size(), 1u);
    EXPECT_GT(firma[0]->at.y(), total[0]->at.y());
    EXPECT_GT(conductor[0]->at.y(), firma[0]->at.y());
    // Enough lines to fill pages: every one printed once, none below the footer line.
    Listing m = listing();
    for (int i = 0; i < 120; ++i) m.closing << QStringLiteral("Firma %1").arg(i);
    const page::Document big = m.document();
    EXPECT_GT(big.pageCount(), doc.pageCount());
    for (int i = 0; i < 120; ++i) EXPECT_EQ(big.find(QStringLiteral("Firma %1").arg(i)).size(), 1u) << i;
    for (const page::Page& p : big.pages)
        for (const page::TextOp* t : p.texts()) EXPECT_LE(t->at.y(), 11 - 10 / 25.4);
}

// A figure is never cut: a column narrower than the figures it prints takes their width
// from the page's free width and then from the text columns, which are cut instead; what
// still does not fit is drawn smaller within its cell, never with fewer characters.
TEST(ListingFigures, AColumnTakesTheWidthOfItsWidestFigureAndTextGivesWay) {
    ds::ClientDataset d;
    d.addField("DESCRIPCION", ds::FieldType::Text, 60);
    d.addField("FECHA", ds::FieldType::Text, 10);
    d.addDecimalField("BASE", 2);
    d.addDecimalField("IVA", 2);
    d.createDataSet();
    const Decimal mucho = *Decimal::parse("999999999.99");
    for (int i = 0; i < 3; ++i) {
        d.append();
        d.field("DESCRIPCION") = QStringLiteral("Tornillo hexagonal de acero inoxidable con arandela y tuerca");
        d.field("FECHA") = QStringLiteral("2024/05/31");
        d.field("BASE") = mucho;
        d.field("IVA") = *Decimal::parse("12345.6");
        d.post();
    }
    struct Caso {
        double descripcion, fecha, base;   // widths asked, inches
        bool smaller;                      // the sums do not fit even with the text at its least
    };
    for (const Caso c : {Caso{1.5, 0.4, 0.5, false}, Caso{6.0, 0.4, 0.5, false}, Caso{6.0, 0.4, 0.3, false},
                         Caso{0.3, 0.1, 0.1, false}}) {
        Listing l(&d);
        l.addColumn("DESCRIPCION", "Descripción", c.descripcion);
        l.addColumn("FECHA", "Fecha", c.fecha);
        l.addColumn("BASE", "Base", c.base, Qt::AlignRight, "#,##0.00").sum = true;
        l.addColumn("IVA", "IVA", c.base, Qt::AlignRight, "#,##0.00").sum = true;
        l.addGroup("Todo", "FECHA", "Fecha {FECHA}", "Total del día {FECHA} con un rótulo largo que no cabe");
        const page::Document doc = l.document();
        SCOPED_TRACE(c.descripcion);
        for (const char* figura : {"999,999,999.99", "2,999,999,999.97", "12,345.60", "37,036.80", "2024/05/31"})
            EXPECT_FALSE(doc.find(QString::fromLatin1(figura)).empty()) << figura;
        for (const page::TextOp* t : doc.texts()) {
            EXPECT_LE(t->right(), 8.5 - 10 / 25.4 + 1e-9) << t->text.toStdString();
            if (page::isFigure(t->text)) continue;
            // Texts are cut, never the figures: every piece of a text is its beginning.
            if (t->text.startsWith("Tornillo")) EXPECT_TRUE(QString("Tornillo hexagonal de acero inoxidable con arandela y tuerca").startsWith(t->text));
        }
        // The figures of a line never overlap each other nor the line's texts.
        for (const page::Page& p : doc.pages) {
            const auto runs = p.texts();
            for (size_t a = 0; a < runs.size(); ++a)
                for (size_t b = a + 1; b < runs.size(); ++b)
                    if (qAbs(runs[a]->at.y() - runs[b]->at.y()) < 1e-9)
                        EXPECT_TRUE(runs[a]->right() <= runs[b]->left() + 1e-9 || runs[b]->right() <= runs[a]->left() + 1e-9)
                            << runs[a]->text.toStdString() << " / " << runs[b]->text.toStdString();
        }
        // Drawn smaller only when the page cannot hold the figures at the listing's size.
        bool menor = false;
        for (const page::TextOp* t : doc.texts()) menor = menor || t->font.size < l.font.size - 1e-9;
        EXPECT_EQ(menor, c.smaller);
    }
    // Four sums of 20 digits on a page of 1.5 inches: drawn smaller, whole.
    Listing l(&d);
    l.paper = QSizeF(1.5, 11);
    l.margin = 0.1;
    l.addColumn("BASE", "Base", 0.6, Qt::AlignRight, "#,##0.00").sum = true;
    l.addColumn("IVA", "IVA", 0.6, Qt::AlignRight, "#,##0.00").sum = true;
    const page::Document doc = l.document();
    const auto total = doc.find("2,999,999,999.97");
    ASSERT_EQ(total.size(), 1u);
    EXPECT_LT(total[0]->font.size, l.font.size);
    EXPECT_LE(total[0]->right(), 1.4 + 1e-9);
    EXPECT_GE(total[0]->left(), 0.1 - 1e-9);
}

// The widest figure of a column decides its width wherever it stands: a negative below
// the greatest value, a value with more decimals than the greatest shows, a group's sum
// wider than the report total. Columns asked narrower than any of them.
TEST(ListingFigures, TheWidestFigureDecidesWhereverItStands) {
    ds::ClientDataset d;
    d.addField("GRUPO", ds::FieldType::Text, 4);
    d.addDecimalField("SALDO", 2);
    d.addDecimalField("CANTIDAD", 4);
    d.addDecimalField("NETO", 2);
    d.createDataSet();
    struct Fila {
        const char *grupo, *saldo, *cantidad, *neto;
    };
    for (const Fila f : {Fila{"G1", "5000", "100", "-600"}, Fila{"G1", "-987654.32", "1.2345", "-493"},
                         Fila{"G2", "12", "0.5", "400"}, Fila{"G2", "0", "", "600"}}) {
        d.append();
        d.field("GRUPO") = QString::fromLatin1(f.grupo);
        d.field("SALDO") = *Decimal::parse(QString::fromLatin1(f.saldo));
        if (*f.cantidad) d.field("CANTIDAD") = *Decimal::parse(QString::fromLatin1(f.cantidad));
        d.field("NETO") = *Decimal::parse(QString::fromLatin1(f.neto));
        d.post();
    }
    Listing l(&d);
    l.addColumn("SALDO", "S", 0.2, Qt::AlignRight, "#,##0.00");
    l.addColumn("CANTIDAD", "C", 0.2, Qt::AlignRight, "#,##0.####");
    l.addColumn("NETO", "N", 0.2, Qt::AlignRight, "#,##0.00").sum = true;
    l.addGroup("Grupo", "GRUPO", "{GRUPO}", "T");
    l.totalLabel = "T";
    const page::Document doc = l.document();
    // The widest of each column, then the texts beside them in their columns.
    for (const char* figura : {"-987,654.32", "1.2345", "-1,093.00", "5,000.00", "100", "0.5", "1,000.00", "-93.00"}) {
        const auto runs = doc.find(QString::fromLatin1(figura));
        ASSERT_FALSE(runs.empty()) << figura;
        for (const page::TextOp* t : runs) EXPECT_EQ(t->font.size, l.font.size) << figura << " drawn smaller";
    }
}

// A code, series, NIT or document number is kept whole as a figure is: a column marked
// `code` widens to its widest value (the page's free width, then the text columns giving
// way) and is drawn smaller within its cell when the page cannot hold it; names are cut.
// Texts that would be cut take what room the page leaves, the smallest wants first.
TEST(ListingCodes, ACodeColumnTakesTheWidthOfItsWidestValueAndTextsTakeTheRoomLeft) {
    const QString nombre = QStringLiteral("Distribuidora de Herramientas y Ferreteria Industrial Andina");
    ds::ClientDataset d;
    d.addField("PREFIJO", ds::FieldType::Text, 4);
    d.addField("NUMPROV", ds::FieldType::Text, 20);
    d.addField("NIT", ds::FieldType::Text, 15);
    d.addField("NOMBRE", ds::FieldType::Text, 60);
    d.addField("UNIDAD", ds::FieldType::Text, 6);
    d.addDecimalField("TOTAL", 2);
    d.createDataSet();
    for (int i = 0; i < 3; ++i) {
        d.append();
        d.field("PREFIJO") = QStringLiteral("DEMO");
        d.field("NUMPROV") = QStringLiteral("FV-1187");
        d.field("NIT") = QStringLiteral("900123456-7");
        d.field("NOMBRE") = nombre;
        d.field("UNIDAD") = QStringLiteral("UNIDAD");
        d.field("TOTAL") = *Decimal::parse("3248900000.00");
        d.post();
    }
    const QStringList codigos = {"DEMO", "FV-1187", "900123456-7"};
    struct Caso {
        double paper;        // page width, inches
        double nombre;       // the name's width asked
        bool unidad, entero; // "UNIDAD" and the name print whole
        bool smaller;        // codes drawn smaller than the listing's font
    };
    for (const Caso c : {Caso{11, 1.0, true, true, false},   // room for every text
                         Caso{5, 4.0, true, false, false},   // the name gives way to codes and unit
                         Caso{3.5, 1.0, false, false, false},
                         Caso{1.6, 1.0, false, false, true}}) {
        Listing l(&d);
        l.paper = QSizeF(c.paper, 11);
        l.margin = 0.2;
        l.footerLeft.clear();   // the narrowest page holds the page number alone
        l.addColumn("PREFIJO", "Pref.", 0.2).code = true;
        l.addColumn("NUMPROV", "Nro. prov.", 0.3).code = true;
        l.addColumn("NIT", "NIT", 0.3).code = true;
        l.addColumn("NOMBRE", "Nombre", c.nombre);
        l.addColumn("UNIDAD", "Unidad", 0.2);
        l.addColumn("TOTAL", "Total", 0.3, Qt::AlignRight, "#,##0.00").sum = true;
        const page::Document doc = l.document();
        SCOPED_TRACE(c.paper);
        for (const QString& codigo : codigos) EXPECT_EQ(doc.find(codigo).size(), 3u) << codigo.toStdString();
        EXPECT_EQ(doc.find("9,746,700,000.00").size(), 1u);
        EXPECT_EQ(doc.find("UNIDAD").size(), c.unidad ? 3u : 0u);
        EXPECT_EQ(doc.find(nombre).size(), c.entero ? 3u : 0u);
        bool menor = false;
        for (const page::Page& p : doc.pages) {
            const auto runs = p.texts();
            for (const page::TextOp* t : runs) {
                EXPECT_LE(t->right(), c.paper - 0.2 + 1e-9) << t->text.toStdString();
                EXPECT_GE(t->left(), 0.2 - 1e-9) << t->text.toStdString();
                // Every piece of a code is the whole code; a name is cut to its beginning.
                for (const QString& codigo : codigos)
                    EXPECT_FALSE(t->text != codigo && codigo.startsWith(t->text)) << t->text.toStdString();
                if (t->text.startsWith("Distri")) EXPECT_TRUE(nombre.startsWith(t->text));
                if (codigos.contains(t->text)) menor = menor || t->font.size < l.font.size - 1e-9;
            }
            for (size_t a = 0; a < runs.size(); ++a)
                for (size_t b = a + 1; b < runs.size(); ++b)
                    if (qAbs(runs[a]->at.y() - runs[b]->at.y()) < 1e-9)
                        EXPECT_TRUE(runs[a]->right() <= runs[b]->left() + 1e-9 ||
                                    runs[b]->right() <= runs[a]->left() + 1e-9)
                            << runs[a]->text.toStdString() << " / " << runs[b]->text.toStdString();
        }
        EXPECT_EQ(menor, c.smaller);
    }
}
