// Files written from a recording: plain text grid, HTML, RTF, our own snapshot format, and
// what happens to a path that cannot be written.

#include "pagetest.h"

#include "platform/page/output.h"

#include <QDir>
#include <QFileInfo>

using page::Canvas;
using page::Document;
using page::FileFormat;

namespace {

// Texts drawn out of reading order: the second line first, and on the first line the
// right-hand text before the left-hand one.
Document shuffled() {
    Document d;
    d.title = QStringLiteral("Orden <de> lectura");
    Canvas c(d, {8.5, 11});
    c.setFont({QStringLiteral("Arial"), 10});
    c.text(1, 2, QStringLiteral("Tercero"));
    c.textRight(6, 1, QStringLiteral("Segundo"));
    c.setFont({QStringLiteral("Courier New"), 10, true});
    c.text(1, 1, QStringLiteral("Primero {€}"));
    c.newPage();
    c.text(1, 1, QStringLiteral("Cuarto"));
    return d;
}

} // namespace

TEST(PageFiles, PlainTextIsAGridOfTenCharactersAndSixLinesToTheInch) {
    Document d;
    Canvas c(d);
    c.setFont({QStringLiteral("Arial"), 10});
    c.text(1, 1, QStringLiteral("Hola"));
    c.textRight(3, 1, QStringLiteral("12.50"));    // ends at column 30
    c.text(0, 0.5, QStringLiteral("Arriba"));
    // Figures apart on the page that meet on the grid: each whole, one blank apart.
    c.textRight(4, 2, QStringLiteral("2,345,684.90"));
    c.textRight(3, 2, QStringLiteral("12,345,710.00"));
    c.text(0.5, 2, QStringLiteral("Tornillo hexagonal acero"));
    // A long figure whose grid column comes before that of a short one left of it on the page.
    c.textRight(4.4, 2.5, QStringLiteral("29,382,789.80"));
    c.textRight(3.6, 2.5, QStringLiteral("0.00"));
    // Runs that touch on the grid, one beginning where the one before it ends: one blank apart.
    c.text(1, 3, QStringLiteral("000002"));                 // columns 10 to 15
    c.text(1.6, 3, QStringLiteral("2026/12/06"));           // from column 16
    c.textRight(5, 3, QStringLiteral("32,489,000.00"));     // ends at column 50
    c.text(5, 3, QStringLiteral("1,000.00"));               // from column 50
    c.setFont({QStringLiteral("Arial"), 10, true});
    c.text(1, 3.5, QStringLiteral("Documento"));            // columns 10 to 18
    c.text(1.9, 3.5, QStringLiteral("Pref."));              // from column 19
    c.newPage();
    c.text(0.5, 1.0 / 6, QStringLiteral("Otra"));
    const QStringList pages = QString::fromUtf8(page::toText(d)).split(QLatin1Char('\f'));
    ASSERT_EQ(pages.size(), 2);
    const QStringList lines = pages[0].split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 7);
    EXPECT_EQ(lines[3], "Arriba");
    EXPECT_EQ(lines[6], QString(10, QLatin1Char(' ')) + "Hola" + QString(11, QLatin1Char(' ')) + "12.50");
    EXPECT_TRUE(lines[5].isEmpty());
    EXPECT_EQ(lines.value(12), QString(5, QLatin1Char(' ')) + "Tornillo hexagonal acero 12,345,710.00 2,345,684.90");
    EXPECT_EQ(lines.value(15), QString(32, QLatin1Char(' ')) + "0.00 29,382,789.80");
    EXPECT_EQ(lines.value(18), QString(10, QLatin1Char(' ')) + "000002 2026/12/06" + QString(10, QLatin1Char(' ')) +
                                   "32,489,000.00 1,000.00");
    EXPECT_EQ(lines.value(21), QString(10, QLatin1Char(' ')) + "Documento Pref.");
    const QStringList second = pages[1].split(QStringLiteral("\r\n"));
    EXPECT_EQ(second.value(0), "");
    EXPECT_EQ(second.value(1), "     Otra");
}

TEST(PageFiles, HtmlAndRtfHoldTheTextsInReadingOrder) {
    const Document d = shuffled();
    const QString html = QString::fromUtf8(page::toHtml(d));
    const QStringList order = {"Primero {€}", "Segundo", "Tercero", "Cuarto"};
    qsizetype at = -1;
    for (const QString& t : order) {
        const qsizetype i = html.indexOf(t.toHtmlEscaped());
        EXPECT_GT(i, at) << t.toStdString();
        at = i;
    }
    EXPECT_TRUE(html.contains("Orden &lt;de&gt; lectura"));
    EXPECT_TRUE(html.contains("left:1.0000in"));
    EXPECT_TRUE(html.contains("font-weight:bold"));
    EXPECT_EQ(html.count("class=\"page\""), 2);

    const QString rtf = QString::fromLatin1(page::toRtf(d));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Primero \\{\\u8364?\\}"));   // escaped braces, euro as \u
    qsizetype p1 = rtf.indexOf("Primero"), p2 = rtf.indexOf("Segundo"), p3 = rtf.indexOf("Tercero"),
              p4 = rtf.indexOf("Cuarto");
    EXPECT_LT(p1, p2);
    EXPECT_LT(p2, p3);
    EXPECT_LT(p3, p4);
    // One line for the first two texts, a paragraph before the third, a page before the fourth.
    EXPECT_TRUE(rtf.mid(p1, p2 - p1).contains("\\tab"));
    EXPECT_FALSE(rtf.mid(p1, p2 - p1).contains("\\par"));
    EXPECT_TRUE(rtf.mid(p2, p3 - p2).contains("\\par"));
    EXPECT_TRUE(rtf.mid(p3, p4 - p3).contains("\\page"));
}

TEST(PageFiles, SnapshotReopensAsAnEqualRecording) {
    Document d = shuffled();
    Canvas c(d, {4, 6});   // starts a third page
    c.setPen(2);
    c.line(0.1, 0.2, 3.3, 4.4);
    c.rect(1, 1, 2, 2);
    c.fillRect(1.5, 1.5, 1.75, 1.75, QColor(200, 10, 10));
    QImage img(7, 5, QImage::Format_ARGB32);
    img.fill(QColor(10, 200, 30));
    c.image(QRectF(0.3, 0.3, 0.7, 0.5), img);
    c.setFont({QStringLiteral("Free 3 of 9"), 20});
    c.text(1, 5, QStringLiteral("*X9*"));
    c.setFont({QStringLiteral("Arial"), 9.5, false, true, true});
    c.textRight(3.9, 5.5, QStringLiteral("Subrayado"));

    QTemporaryDir dir;
    const QString path = dir.filePath("r.ndr");
    ASSERT_TRUE(page::writeFile(d, FileFormat::Ndr, path));
    QString error;
    const auto back = page::readNdr(path, &error);
    ASSERT_TRUE(back.has_value()) << error.toStdString();
    EXPECT_TRUE(*back == d);
    EXPECT_EQ(back->pages[2].ops.size(), 6u);

    // Not ours, damaged, missing: a message and nothing read.
    const QByteArray good = readBytes(path);
    ASSERT_TRUE(writeBytes(dir.filePath("otro.ndr"), "%PDF-1.4 no es un reporte"));
    ASSERT_TRUE(writeBytes(dir.filePath("corto.ndr"), good.left(good.size() - 9)));
    QByteArray bad = good;
    bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 0x10);
    ASSERT_TRUE(writeBytes(dir.filePath("danado.ndr"), bad));
    for (const char* name : {"otro.ndr", "corto.ndr", "danado.ndr"}) {
        error.clear();
        EXPECT_FALSE(page::readNdr(dir.filePath(name), &error).has_value()) << name;
        EXPECT_EQ(error, "El archivo " + dir.filePath(name) + " no es un reporte guardado o está dañado.");
    }
    EXPECT_FALSE(page::readNdr(dir.filePath("no.ndr"), &error).has_value());
    EXPECT_EQ(error, "No se pudo abrir el archivo " + dir.filePath("no.ndr"));
}

TEST(PageFiles, AnUnwritablePathFailsAndLeavesNothingHalfWritten) {
    QTemporaryDir dir;
    const Document d = pagesDocument(2);
    const QString missing = dir.filePath("no/existe/r.pdf");
    for (FileFormat f : {FileFormat::Pdf, FileFormat::Prn, FileFormat::Ndr, FileFormat::Txt, FileFormat::Html,
                         FileFormat::Rtf}) {
        QString error;
        EXPECT_FALSE(page::writeFile(d, f, missing, &error));
        EXPECT_EQ(error, "No se pudo crear el archivo " + missing);
    }
    // A folder that cannot be written: no temporary file left behind, the old file kept.
    const QString locked = dir.filePath("cerrado");
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString old = locked + "/r.pdf";
    ASSERT_TRUE(writeBytes(old, "anterior"));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (!QFileInfo(locked).isWritable()) {   // (an administrator writes anywhere)
        QString error;
        EXPECT_FALSE(page::writePdf(d, old, &error));
        EXPECT_EQ(error, "No se pudo crear el archivo " + old);
        EXPECT_EQ(readBytes(old), "anterior");
        EXPECT_EQ(QDir(locked).entryList(QDir::Files), QStringList({"r.pdf"}));
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(PageFiles, FormatsNameTheirCaptionsAndExtensions) {
    struct Row {
        FileFormat f;
        const char* caption;
        const char* ext;
    };
    for (const Row& r : {Row{FileFormat::Ndr, "Rave Snapshot File (NDR)", ".ndr"},
                         Row{FileFormat::Prn, "Native Printer Output (PRN)", ".prn"},
                         Row{FileFormat::Pdf, "Adobe Acrobat (PDF)", ".pdf"},
                         Row{FileFormat::Html, "Web Page (HTML)", ".html"},
                         Row{FileFormat::Rtf, "Rich Text Format (RTF)", ".rtf"},
                         Row{FileFormat::Txt, "Plain Text (TXT)", ".txt"}}) {
        EXPECT_EQ(page::formatCaption(r.f), r.caption);
        EXPECT_EQ(page::formatExtension(r.f), r.ext);
    }
    // PRN is printer-ready PDF.
    QTemporaryDir dir;
    ASSERT_TRUE(page::writeFile(pagesDocument(1), FileFormat::Prn, dir.filePath("x.prn")));
    EXPECT_TRUE(readBytes(dir.filePath("x.prn")).startsWith("%PDF"));

    // A name proposed from a title names a file in the folder it is put in.
    for (const auto& [title, name] : {std::pair{" Compras por artículo 2026/01/31 10:20 ", "Compras por artículo 2026-01-31 10-20"},
                                      std::pair{"C:\\Informes\\Ventas", "C--Informes-Ventas"},
                                      std::pair{"Orden de compra No. 0001-15", "Orden de compra No. 0001-15"}}) {
        const QString proposed = page::proposedFileName(QString::fromUtf8(title));
        EXPECT_EQ(proposed, QString::fromUtf8(name));
        ASSERT_TRUE(page::writeFile(pagesDocument(1), FileFormat::Pdf, dir.filePath(proposed + ".pdf")));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).contains(proposed + ".pdf")) << name;
    }
}
