// The recording: what the canvas records where, text measurement and line breaks, barcode
// fonts, pictures, and the PDF read back with poppler and zbar.

#include "pagetest.h"

#include "platform/page/barcode.h"
#include "platform/page/metrics.h"
#include "platform/page/output.h"
#include "platform/page/render.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using page::Align;
using page::Canvas;
using page::Document;
using page::TextOp;

// Draws through a Canvas and checks what lands in the Document, first as recorded operations, then
// as rendered pages and PDF files that outside tools read back. Canvas calls append operations to
// the current page in d.pages, and the tests take them apart with std::get, which throws if an
// operation has another type. Positions are in inches with y growing downwards, while font sizes
// are in points, hence the divisions by 72. The metrics functions give the widths that right
// alignment and line breaking are checked against. A PDF check needs the document finished and
// written by writePdf before a tool is run on it.
TEST(PageRecording, TextsLinesAndBoxesAreRecordedWhereDrawn) {
    Document d;
    Canvas c(d, {8.5, 11});
    c.setFont({QStringLiteral("Courier New"), 10});
    c.text(1, 1, QStringLiteral("Hola"));
    c.textRight(5, 1, QStringLiteral("1,234.00"));
    c.setPen(2);
    c.line(1, 1.2, 5, 1.2);
    c.rect(5, 6, 1, 4);
    c.text(2, 2, QString());   // nothing to print

    ASSERT_EQ(d.pageCount(), 1);
    const auto& ops = d.pages[0].ops;
    // Five drawing calls leave four operations, because the empty text adds none. They stand in
    // call order, which the indexes below rely on.
    ASSERT_EQ(ops.size(), 4u);
    const auto& hola = std::get<TextOp>(ops[0]);
    EXPECT_EQ(hola.at, QPointF(1, 1));
    EXPECT_EQ(hola.font.family, "Courier New");
    EXPECT_EQ(hola.font.size, 10);
    EXPECT_EQ(hola.align, Align::Left);
    const auto& num = std::get<TextOp>(ops[1]);
    EXPECT_EQ(num.align, Align::Right);
    // Right-aligned text keeps the x it was given as its right end; the left end follows from the
    // measured width.
    EXPECT_DOUBLE_EQ(num.right(), 5);
    // The face standing in for Courier New has its advances: 1229/2048 em a character.
    EXPECT_NEAR(num.width, 8 * 1229.0 / 2048 * 10 / 72, 1e-9);
    // Eight characters at 10 points: 8 * 0.6001 * 10 / 72 is about 0.667 inches, so the text
    // starts near 4.333.
    EXPECT_NEAR(num.left(), 5 - 8 * 1229.0 / 2048 * 10 / 72, 1e-9);
    EXPECT_EQ(std::get<page::LineOp>(ops[2]).pen, 2);
    // QRectF takes left, top, width and height, so the corners (5, 6) and (1, 4) become left 1,
    // top 4, width 4, height 2.
    EXPECT_EQ(std::get<page::RectOp>(ops[3]).rect, QRectF(1, 4, 4, 2));   // corners in any order

    c.newPage();
    // A new size holds from the next page on: page two has already begun and keeps 8.5 x 11, page
    // three gets 4 x 6.
    c.setPageSize({4, 6});
    c.newPage();
    EXPECT_EQ(d.pageCount(), 3);
    EXPECT_EQ(d.pages[1].size, QSizeF(8.5, 11));
    EXPECT_EQ(d.pages[2].size, QSizeF(4, 6));
    EXPECT_EQ(c.pageNumber(), 3);
}

TEST(PageRecording, WidthsDoNotDependOnSizeOrDestination) {
    // Unhinted design advances: a run's width grows exactly with the font size, and bold
    // and italic faces are measured on their own.
    const page::Font arial{QStringLiteral("Arial"), 10};
    page::Font big = arial;
    big.size = 37;
    const QString t = QStringLiteral("Compañía de prueba, 1,234.56");
    // From 10 to 37 points is a factor of 3.7. Advances rounded to whole pixels at either size
    // would miss the tolerance of 1e-9.
    EXPECT_NEAR(page::metrics::width(big, t), page::metrics::width(arial, t) * 3.7, 1e-9);
    page::Font bold = arial;
    bold.bold = true;
    EXPECT_GT(page::metrics::width(bold, t), page::metrics::width(arial, t));
    EXPECT_GT(page::metrics::lineHeight(arial), page::metrics::ascent(arial));
}

TEST(PageRecording, TextBreaksAtBlanksBetweenItsEdges) {
    QStringList words;
    // Words 0, 7, 14 and so on become "palabralarga" and the others stay "palabra", so the lines
    // do not all break after the same number of words.
    for (int i = 0; i < 40; ++i) words << QStringLiteral("palabra%1").arg(i % 7 == 0 ? QStringLiteral("larga") : QString());
    const QString text = words.join(QLatin1Char(' '));
    const page::Font f{QStringLiteral("Arial"), 10};
    // The edges 1 and 3 leave a column 2 inches wide, which is the limit checked for each line
    // below.
    page::TextBlock block(text, f, 1, 3);
    ASSERT_GT(block.lineCount(), 4);
    for (const QString& l : block.lines()) {
        EXPECT_LE(page::metrics::width(f, l), 2.0 + 1e-9) << l.toStdString();
        EXPECT_FALSE(l.startsWith(QLatin1Char(' ')) || l.endsWith(QLatin1Char(' ')));
    }
    // Joining with single blanks gives the text back, so each break used up exactly one blank and
    // no word was lost.
    EXPECT_EQ(block.lines().join(QLatin1Char(' ')), text);   // broken only at blanks

    // Printing: the next n lines, one line height apart; the lines left to the page bottom.
    Document d;
    Canvas c(d, {8.5, 11});
    const double h = block.lineHeight();
    // print returns the y for the line after the last one printed. The block remembers how far it
    // got, so printToBottom further down goes on with the third line.
    double y = block.print(c, 1, 2);
    EXPECT_NEAR(y, 1 + 2 * h, 1e-9);
    EXPECT_EQ(block.remaining(), block.lineCount() - 2);
    auto runs = d.pages[0].texts();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1]->at, QPointF(1, 1 + h));
    EXPECT_EQ(runs[1]->text, block.lines()[1]);

    // linesLeft takes no font, so the canvas must carry the block's font for both to count in the
    // same line height.
    c.setFont(f);
    const double nearBottom = 11 - 1.5 * h;
    // With 1.5 h to the edge, baselines at 1.5 h and 0.5 h above it fit, and the next would fall
    // 0.5 h below the page.
    EXPECT_EQ(c.linesLeft(nearBottom), 2);   // the baseline's own line and one more
    EXPECT_EQ(c.linesLeft(11 - 0.5 * h), 1);
    // The second argument keeps space free at the bottom. Here it moves the limit up to the
    // baseline itself, and a baseline on the limit does not count.
    EXPECT_EQ(c.linesLeft(11 - 1.5 * h, 1.5 * h), 0);
    c.newPage();
    block.printToBottom(c, nearBottom);
    EXPECT_EQ(d.pages[1].texts().size(), 2u);
    // Two lines printed on each page make four. The check for more than four lines above ensures
    // that something remains here.
    EXPECT_EQ(block.remaining(), block.lineCount() - 4);

    // Line breaks in the text stand; a word wider than the column is cut.
    const QStringList forced = page::wrapText(QStringLiteral("uno\r\ndos\n\ntres"), f, 2);
    // A CR LF pair is one break, and two LF in a row leave an empty line between them.
    EXPECT_EQ(forced, QStringList({"uno", "dos", "", "tres"}));
    const QStringList cut = page::wrapText(QString(60, QLatin1Char('W')), f, 1);
    ASSERT_GT(cut.size(), 1);
    for (const QString& l : cut) EXPECT_LE(page::metrics::width(f, l), 1.0 + 1e-9);
    // Cutting neither drops a character nor adds a hyphen.
    EXPECT_EQ(cut.join(QString()), QString(60, QLatin1Char('W')));
}

TEST(PageRecording, BarcodeFontsDrawBarsAndRefusedDataAsText) {
    EXPECT_EQ(page::barcode::forFamily("Free 3 of 9"), page::Symbology::Code39);
    EXPECT_EQ(page::barcode::forFamily("BC C39 3 to 1 Medium"), page::Symbology::Code39);
    EXPECT_EQ(page::barcode::forFamily("code 128"), page::Symbology::Code128);
    EXPECT_EQ(page::barcode::forFamily("Arial"), std::nullopt);

    Document d;
    Canvas c(d, {8, 4.5});
    c.setFont({QStringLiteral("Free 3 of 9"), 24});
    c.text(1, 2, QStringLiteral("*A1*"));
    // The underscore is not in the Code 39 character set, so this one stays text, asterisks
    // included.
    c.text(1, 4, QStringLiteral("*A_1*"));
    c.setFont({QStringLiteral("Code 128"), 24});
    c.textRight(7, 3, QStringLiteral("#A1-x#"));
    ASSERT_EQ(d.pages[0].ops.size(), 3u);
    const auto& c39 = std::get<page::BarcodeOp>(d.pages[0].ops[0]);
    EXPECT_EQ(c39.symbology, page::Symbology::Code39);
    // The asterisks are the start and stop marks of Code 39 and are taken off the data. The #
    // signs around the Code 128 text go the same way.
    EXPECT_EQ(c39.data, "A1");
    EXPECT_DOUBLE_EQ(c39.rect.left(), 1);
    EXPECT_DOUBLE_EQ(c39.rect.bottom(), 2);             // the bars stand on the baseline
    EXPECT_DOUBLE_EQ(c39.rect.height(), 24.0 / 72);     // as tall as the font size
    const auto& refused = std::get<TextOp>(d.pages[0].ops[1]);
    EXPECT_EQ(refused.text, "*A_1*");
    const auto& c128 = std::get<page::BarcodeOp>(d.pages[0].ops[2]);
    EXPECT_EQ(c128.symbology, page::Symbology::Code128);
    EXPECT_EQ(c128.data, "A1-x");
    EXPECT_DOUBLE_EQ(c128.rect.right(), 7);

    // Drawn at 300 dpi through the PDF, the bars decode.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("bars.pdf");
    ASSERT_TRUE(page::writePdf(d, pdf));
    // With -singlefile pdftoppm adds no page number to the name, so the picture is bars.png, as
    // zbarimg expects below.
    runTool("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("bars")});
    QProcess z;
    z.start("zbarimg", {"--quiet", dir.filePath("bars.png")});
    ASSERT_TRUE(z.waitForFinished(60000));
    // zbarimg prints one line per symbol, its type and data separated by a colon. The checks do
    // not depend on the order of the lines.
    const QStringList found = QString::fromUtf8(z.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(found.contains("CODE-39:A1")) << found.join(" | ").toStdString();
    EXPECT_TRUE(found.contains("CODE-128:A1-x")) << found.join(" | ").toStdString();
    EXPECT_EQ(found.size(), 2);   // the refused text is no barcode
}

TEST(PageRecording, PicturesThatDoNotDecodeDrawNothing) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    // QBuffer writes straight into png, so the bytes are there once save returns.
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");

    Document d;
    Canvas c(d);
    EXPECT_FALSE(c.image(QRectF(1, 1, 2, 1), QByteArray("no es una imagen")));
    EXPECT_TRUE(c.image(QRectF(1, 3, 2, 1), png));
    c.text(1, 5, QStringLiteral("sigue"));
    // The refused picture leaves no operation behind, and the text after it is still recorded: one
    // picture and one text.
    ASSERT_EQ(d.pages[0].ops.size(), 2u);
    const auto& img = std::get<page::ImageOp>(d.pages[0].ops[0]);
    EXPECT_EQ(img.rect, QRectF(1, 3, 2, 1));
    EXPECT_EQ(img.image.pixelColor(5, 5), QColor(Qt::red));
    // Stretched into its rectangle on the page.
    const QImage shot = page::renderPage(d.pages[0], 50);
    // At 50 dpi the picture covers x 50 to 150 and y 150 to 200, so this point is its centre. The
    // next one lies above it on blank paper.
    EXPECT_EQ(shot.pixelColor(100, 175), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(100, 100), QColor(Qt::white));
}

TEST(PageRecording, PdfHoldsTheTextsWhereDrawnWithEmbeddedFonts) {
    Document d;
    d.title = QStringLiteral("Prueba PDF");
    Canvas c(d, {4, 6});
    c.setFont({QStringLiteral("Arial"), 10});
    c.text(0.5, 1, QStringLiteral("Izquierda"));
    c.textRight(3.5, 1.5, QStringLiteral("9,876.54"));
    c.setFont({QStringLiteral("Courier New"), 10, true});
    c.text(0.5, 2, QStringLiteral("Compañía"));
    c.setFont({QStringLiteral("Times New Roman"), 12, false, true});
    c.text(0.5, 2.5, QStringLiteral("Cursiva"));
    c.newPage();
    c.text(1, 1, QStringLiteral("Segunda"));

    QTemporaryDir dir;
    const QString pdf = dir.filePath("p.pdf");
    ASSERT_TRUE(page::writePdf(d, pdf));
    const QString text = runTool("pdftotext", {pdf, "-"});
    for (const char* s : {"Izquierda", "9,876.54", "Compañía", "Cursiva", "Segunda"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;

    const QString bbox = runTool("pdftotext", {"-bbox", pdf, "-"});
    auto word = [&](const QString& w) {
        // The -bbox output gives each word its box in points from the top left. The word is
        // escaped because the dot in "9,876.54" would otherwise match any character. Without a
        // match the captures are empty and convert to 0, so the position checks fail as well.
        const QRegularExpression re(QStringLiteral("xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">%1<")
                                        .arg(QRegularExpression::escape(w)));
        const auto m = re.match(bbox);
        EXPECT_TRUE(m.hasMatch()) << w.toStdString();
        return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                      QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    };
    // Half an inch is 36 points; one point of slack is allowed.
    EXPECT_NEAR(word("Izquierda").left(), 36, 1);
    EXPECT_NEAR(word("9,876.54").right(), 3.5 * 72, 1);   // right end at x
    EXPECT_NEAR(word("Compañía").left(), 36, 1);

    // Every font embedded.
    const QStringList fonts = runTool("pdffonts", {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    // The first two lines of pdffonts are headings and were dropped above. Arial, bold Courier New
    // and italic Times New Roman must each show up as a font of their own.
    ASSERT_GE(fonts.size(), 3);
    for (const QString& f : fonts) {
        const QStringList cols = f.split(' ', Qt::SkipEmptyParts);
        ASSERT_GE(cols.size(), 5);
        // Columns are counted from the right because font type names may contain blanks. The last
        // five are emb, sub, uni and the two numbers of the object ID.
        EXPECT_EQ(cols[cols.size() - 5], "yes") << f.toStdString();   // emb
    }
    // Subsets: four faces of some 400 KB each make a file of a few dozen KB.
    EXPECT_LT(QFileInfo(pdf).size(), 150000);
    const QString info = runTool("pdfinfo", {pdf});
    // 4 x 6 inches at 72 points an inch.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+288 x 432 pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2")));
    EXPECT_TRUE(info.contains("Prueba PDF"));
}
