// What leaves the grid: exported files read back (the spreadsheet unzipped), the print
// to PDF read back with pdftotext, and a large set.

#include "gridtest.h"

#include "platform/grid/grid_export.h"
#include "platform/fb/firebird.h"
#include "platform/grid/grid_print.h"

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>

using kit::ExportFormat;

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// RFC 4180 reader: quoted fields with doubled quotes, CRLF lines.
std::vector<QStringList> parseCsv(QString s) {
    if (s.startsWith(QChar(0xFEFF))) s.remove(0, 1);
    std::vector<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') { cell += '"'; ++i; }
            else if (c == '"') quoted = false;
            else cell += c;
        } else if (c == '"') quoted = true;
        else if (c == ',') { row << cell; cell.clear(); }
        else if (c == '\r') {}
        else if (c == '\n') { row << cell; cell.clear(); rows.push_back(row); row.clear(); }
        else cell += c;
    }
    return rows;
}

class GridOutput : public GridFixture {
protected:
    QTemporaryDir dir;
    void SetUp() override {
        GridFixture::SetUp();
        fillArticles();
        g->column(2).setDisplayFormat(QStringLiteral("#,##0.00"));
        g->column(0).setFooter(kit::FooterKind::Count);
        g->column(2).setFooter(kit::FooterKind::Sum, QStringLiteral("#,##0.00"));
        g->setMultiSelect(true);
        g->setExportFileName(QStringLiteral("Monedas"));
        // A three-row selection, marked out of order; rows go out in grid order.
        g->markRow(3);
        g->markRow(0);
        g->markRow(1);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

TEST_F(GridOutput, SelectionToEachFormatReadBack) {
    const QStringList titles{"Código", "Descripción", "Cantidad", "Activo"};
    // Text: tab-separated.
    script.file(path("sel.txt"));
    ASSERT_TRUE(g->saveSelection());
    EXPECT_EQ(script.shown().last().kind, kit::dialogs::Kind::FileSave);
    EXPECT_EQ(script.shown().last().text, "Guardar selección");
    QStringList lines = readAll(path("sel.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].split('\t'), titles);
    EXPECT_EQ(lines[1].split('\t'), QStringList({"A01", "Café molido", "10.50", "S"}));
    EXPECT_EQ(lines[2].split('\t'), QStringList({"B02", "Azúcar, refinada \"extra\"", "3.00", "S"}));
    EXPECT_EQ(lines[3].split('\t'), QStringList({"D04", "Canela", "1,234.25", "S"}));

    // CSV: quoted where needed.
    script.file(path("sel.csv"));
    ASSERT_TRUE(g->saveSelection());
    auto rows = parseCsv(readAll(path("sel.csv")));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], titles);
    EXPECT_EQ(rows[2], QStringList({"B02", "Azúcar, refinada \"extra\"", "3.00", "S"}));
    EXPECT_EQ(rows[3], QStringList({"D04", "Canela", "1,234.25", "S"}));

    // HTML: escaped cells.
    script.file(path("sel.html"));
    ASSERT_TRUE(g->saveSelection());
    const QString html = readAll(path("sel.html"));
    EXPECT_TRUE(html.contains("<th>Descripción</th>"));
    EXPECT_TRUE(html.contains("<td>Azúcar, refinada &quot;extra&quot;</td>"));
    EXPECT_TRUE(html.contains("<td align=\"right\">1,234.25</td>"));
    EXPECT_FALSE(html.contains("Cacao"));

    // RTF: one table row per line, non-ASCII as \u escapes.
    script.file(path("sel.rtf"));
    ASSERT_TRUE(g->saveSelection());
    const QString rtf = readAll(path("sel.rtf"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains("Caf\\u233? molido\\cell"));
    EXPECT_TRUE(rtf.contains("1,234.25\\cell"));
    EXPECT_EQ(rtf.count("\\row"), 4);
    EXPECT_FALSE(rtf.contains("Cacao"));

    // Spreadsheet: strings shared, quantities as numbers.
    script.file(path("sel.xlsx"));
    ASSERT_TRUE(g->saveSelection());
    const QString strings = run("unzip", {"-p", path("sel.xlsx"), "xl/sharedStrings.xml"});
    const QString sheet = run("unzip", {"-p", path("sel.xlsx"), "xl/worksheets/sheet1.xml"});
    for (const char* s : {"Código", "Descripción", "Café molido", "Canela", "D04"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(s))) << s;
    EXPECT_TRUE(strings.contains("Azúcar, refinada &quot;extra&quot;") || strings.contains("Azúcar, refinada \"extra\""));
    EXPECT_FALSE(strings.contains("Cacao"));
    EXPECT_TRUE(sheet.contains("<c r=\"C4\" s=\"2\"><v>1234.25</v></c>") || sheet.contains("<v>1234.25</v>"));
    EXPECT_TRUE(sheet.contains("<v>10.5</v>"));
    EXPECT_FALSE(sheet.contains("r=\"A5\""));   // titles + three rows
    EXPECT_EQ(script.unused(), 0);
}

// Text that a spreadsheet would run as a formula goes out as text; numbers stay numbers.
TEST_F(GridFixture, TextAndCsvExportsNeverWriteAFormula) {
    // A spreadsheet may strip a leading tab or carriage return and then run the rest.
    fill({{"A01", "=1+1", "-5", "S"},
          {"+B02", "@SUMA(A1)", "3", "N"},
          {"C03", "-2+3", "", "S"},
          {"D04", "sin = al inicio", "1", "N"},
          {"E05", "\t=HYPERLINK(\"http://x\")", "2", "S"},
          {"\r=1+2", "a\tb", "4", "N"}});
    g->column(2).setDisplayFormat(QStringLiteral("0"));
    g->selectAllRows();
    QTemporaryDir dir;
    const std::vector<QStringList> expected = {{"A01", "'=1+1", "-5", "S"},
                                               {"'+B02", "'@SUMA(A1)", "3", "N"},
                                               {"C03", "'-2+3", "", "S"},
                                               {"D04", "sin = al inicio", "1", "N"},
                                               {"E05", "'\t=HYPERLINK(\"http://x\")", "2", "S"},
                                               {"'\r=1+2", "a\tb", "4", "N"}};
    ASSERT_TRUE(kit::exportRows(*g, g->selectedRows(), dir.filePath("x.csv"), ExportFormat::Csv));
    const auto rows = parseCsv(readAll(dir.filePath("x.csv")));
    ASSERT_EQ(rows.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(rows[i + 1], expected[i]) << i;

    // Text files turn tabs and line ends inside a cell into blanks, after the guard.
    ASSERT_TRUE(kit::exportRows(*g, g->selectedRows(), dir.filePath("x.txt"), ExportFormat::Text));
    const QStringList lines = readAll(dir.filePath("x.txt")).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), int(expected.size()) + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        QStringList cells = expected[i];
        for (QString& c : cells) c.replace('\t', ' ').replace('\r', ' ');
        EXPECT_EQ(lines[int(i) + 1].split('\t'), cells) << i;
    }
}

TEST_F(GridOutput, ExtensionRuleAndDialogOutcomes) {
    struct Case {
        const char* name;
        ExportFormat f;
        const char* expected;
    } cases[] = {
        {"x", ExportFormat::Csv, "x.csv"},
        {"x.CSV", ExportFormat::Csv, "x.CSV"},
        {"x.csv", ExportFormat::Text, "x.csv.txt"},
        {"Informe.XLSX", ExportFormat::Xlsx, "Informe.XLSX"},
        {"Informe.xls", ExportFormat::Xlsx, "Informe.xls.xlsx"},
        {"pag", ExportFormat::Html, "pag.html"},
        {"doc.Rtf", ExportFormat::Rtf, "doc.Rtf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kit::withExtension(QString::fromUtf8(c.name), c.f), QString::fromUtf8(c.expected)) << c.name;
    EXPECT_EQ(kit::exportFilters().last(), "Libro de Microsoft Excel (*.xlsx)");
    EXPECT_EQ(kit::formatOfFilter("Valores separados por comas (*.csv)"), ExportFormat::Csv);

    // A name without a known extension is written as text with its extension added.
    script.file(path("x"));
    ASSERT_TRUE(g->saveSelection());
    EXPECT_TRUE(QFile::exists(path("x.txt")));
    EXPECT_FALSE(QFile::exists(path("x")));
    // Upper-case extension: kept, format recognised.
    script.file(path("y.CSV"));
    ASSERT_TRUE(g->saveSelection());
    EXPECT_EQ(parseCsv(readAll(path("y.CSV"))).size(), 4u);
    // The file type chosen in the dialog decides the format and the extension added.
    const QString csv = kit::exportFilter(ExportFormat::Csv), xlsx = kit::exportFilter(ExportFormat::Xlsx);
    script.file(path("x"), csv);
    ASSERT_TRUE(g->saveSelection());
    const auto chosenCsv = parseCsv(readAll(path("x.csv")));
    ASSERT_EQ(chosenCsv.size(), 4u);
    EXPECT_EQ(chosenCsv[2], QStringList({"B02", "Azúcar, refinada \"extra\"", "3.00", "S"}));
    script.file(path("x.CSV"), csv);
    ASSERT_TRUE(g->saveSelection());
    EXPECT_EQ(parseCsv(readAll(path("x.CSV"))).size(), 4u);
    EXPECT_FALSE(QFile::exists(path("x.CSV.csv")));
    script.file(path("libro"), xlsx);
    ASSERT_TRUE(g->saveSelection());
    EXPECT_FALSE(QFile::exists(path("libro")));
    EXPECT_TRUE(run("unzip", {"-p", path("libro.xlsx"), "xl/sharedStrings.xml"}).contains("Canela"));
    // A typed extension of another type does not override the chosen one.
    script.file(path("datos.csv"), xlsx);
    ASSERT_TRUE(g->saveSelection());
    EXPECT_TRUE(run("unzip", {"-p", path("datos.csv.xlsx"), "xl/worksheets/sheet1.xml"}).contains("<v>1234.25</v>"));
    EXPECT_FALSE(QFile::exists(path("datos.csv")));
    // Cancelled dialog: nothing written, no message.
    script.file(QString());
    EXPECT_FALSE(g->saveSelection());
    // A folder that does not exist: an error, not a silent success.
    script.file(path("no/such/dir/z.csv"));
    EXPECT_FALSE(g->saveSelection());
    EXPECT_EQ(script.shown().last().kind, kit::dialogs::Kind::Error);
    EXPECT_TRUE(script.last().contains("z.csv"));
}

TEST_F(GridOutput, SelectAllThenSaveWritesEveryRow) {
    g->selectAllRows();
    script.file(path("todo.csv"));
    ASSERT_TRUE(g->saveSelection());
    auto rows = parseCsv(readAll(path("todo.csv")));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[3][0], "C03");
    EXPECT_EQ(rows[3][2], "");   // NULL quantity
    // Hidden columns stay out; two-level titles are written on one line.
    g->column(3).setVisible(false);
    g->column(2).setTitle(QStringLiteral("Valores|Cantidad"));
    script.file(path("todo2.csv"));
    ASSERT_TRUE(g->saveSelection());
    rows = parseCsv(readAll(path("todo2.csv")));
    EXPECT_EQ(rows[0], QStringList({"Código", "Descripción", "Valores Cantidad"}));
}

TEST_F(GridOutput, PrintToPdfReadBack) {
    kit::PrintOptions o;
    o.title = QStringLiteral("Monedas");
    o.pageHeader = QStringLiteral("Impreso el %[Today]");
    o.pageFooter = QStringLiteral("Page. &[Page] de &[Pages]");
    const QString pdf = path("grid.pdf");
    QString error;
    ASSERT_TRUE(kit::printGridToPdf(*g, pdf, o, &error)) << error.toStdString();
    const QString text = run("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.contains("Impreso el " + QDate::currentDate().toString("dd/MM/yyyy"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Page. 1 de 1"));
    for (const char* s : {"Monedas", "Código", "Descripción", "Café molido", "Cacao", "Arroz", "1,234.25", "1,248.00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(text.contains("%[Today]"));
}

TEST(GridPrint, MacrosAndPagination) {
    kit::PrintOptions o;
    const QDateTime at(QDate(2024, 3, 9), QTime(14, 5));
    EXPECT_EQ(kit::expandPrintMacros("Page. &[Page] / &[Pages] %[Today] &[Time] &[Otro]", 2, 7, o, at),
              "Page. 2 / 7 09/03/2024 14:05 &[Otro]");

    GridScript script;
    ds::ClientDataset d;
    d.addField("N", ds::FieldType::Integer);
    d.createDataSet();
    for (int i = 1; i <= 300; ++i) {
        d.append();
        d.field("N").setValue(fb::Value(i));
        d.post();
    }
    kit::Grid g;
    g.setDataset(&d);
    g.addColumn("N", "Número", 80).setFooter(kit::FooterKind::Sum, "#,##0");
    QTemporaryDir dir;
    o.pageFooter = "&[Page]/&[Pages]";
    ASSERT_TRUE(kit::printGridToPdf(g, dir.filePath("n.pdf"), o));
    const QString text = run("pdftotext", {"-layout", dir.filePath("n.pdf"), "-"});
    const int pages = int(text.count(QChar('\f')));
    ASSERT_GE(pages, 4);
    EXPECT_TRUE(text.contains(QStringLiteral("%1/%1").arg(pages)));
    EXPECT_TRUE(text.contains("45,150"));   // the sum on the last page
    // Every number printed once: titles repeat, rows do not.
    EXPECT_EQ(text.count("Número"), pages);
    for (int i : {1, 150, 299, 300})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("(^|\\s)%1(\\s|$)").arg(i)).match(text).hasMatch()) << i;
}

namespace {

// ART(CODIGO, VALOR) with n rows; VALOR of row i is MOD(i, 1000) / 100.00.
void buildArticles(fb::Database& db, const QString& path, int n) {
    db.create(fb::ConnectParams{path, "SYSDBA", "masterkey", {}});
    db.exec("CREATE TABLE ART (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, VALOR NUMERIC(15,2))");
    auto fill = fb::Statement::raw(db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < %1) DO BEGIN "
                                                      "INSERT INTO ART VALUES ('A' || LPAD(:I, 6, '0'), MOD(:I, 1000) / 100.00); "
                                                      "I = I + 1; END END")
                                           .arg(n));
    fb::Transaction tr(db);
    fill->execute(tr);
    tr.commit();
}

} // namespace

// A result opened in packets: the footers count and add up every row at once, reading
// each remaining packet once; a failed read leaves them blank, never short.
TEST(GridLarge, FootersCoverEveryPacketOfTheResult) {
    GridScript script;
    QTemporaryDir dir;
    fb::Database db;
    buildArticles(db, dir.filePath("packets.fdb"), 2500);
    ds::ClientDataset d;
    d.setDatabase(&db);
    d.setPacketSize(1000);
    d.setCommandText("SELECT * FROM ART ORDER BY CODIGO");
    int packets = 0;
    d.afterFetch = [&](ds::ClientDataset&) { ++packets; };
    d.open();
    kit::Grid g;
    g.resize(600, 400);
    g.setDataset(&d);
    g.addColumn("CODIGO", "Código", 100).setFooter(kit::FooterKind::Count);
    g.addColumn("VALOR", "Valor", 100).setFooter(kit::FooterKind::Sum, "#,##0.00");
    ASSERT_EQ(d.rowCount(), 1000);
    ASSERT_EQ(packets, 1);

    // 2 x (0.00 + ... + 9.99) + (0.00 + ... + 4.99)
    EXPECT_EQ(g.footerText(1), "11,237.50");
    EXPECT_EQ(g.footerValue(0).toDecimal().toString(), "2500");
    EXPECT_EQ(packets, 3);
    EXPECT_EQ(g.model()->rowCount(), 2500);   // the view has the rows read for the footer
    g.recomputeFooters();
    g.show();
    QApplication::processEvents();
    EXPECT_EQ(g.footerText(1), "11,237.50");
    EXPECT_EQ(packets, 3);                    // nothing read again

    // The first paint of a freshly opened grid shows the full total.
    d.close();
    d.open();
    ASSERT_EQ(d.rowCount(), 1000);
    g.viewport()->repaint();
    QApplication::processEvents();
    EXPECT_EQ(d.rowCount(), 2500);
    EXPECT_EQ(g.footerText(1), "11,237.50");

    // The second packet cannot be read: no total rather than the total of the first.
    d.close();
    int calls = 0;
    d.beforeFetch = [&](ds::ClientDataset&) {
        if (++calls == 2) throw std::runtime_error("Se perdió la conexión con el servidor");
    };
    d.open();
    EXPECT_EQ(g.footerText(1), "");
    EXPECT_TRUE(g.footerValue(0).isNull());
    g.footerText(1);                          // not tried again: one error, not one per paint
    QApplication::processEvents();
    EXPECT_EQ(script.texts(), QStringList{"Se perdió la conexión con el servidor"});
    EXPECT_EQ(calls, 2);
    d.close();
    d.open();                                 // opened again the footers are whole again
    EXPECT_EQ(g.footerText(1), "11,237.50");
    EXPECT_EQ(g.footerText(0), "2500");
    d.close();
    db.drop();
}

TEST(GridLarge, HundredThousandRowsReadInPacketsAndNeverAgain) {
    GridScript script;
    QTemporaryDir dir;
    fb::Database db;
    buildArticles(db, dir.filePath("large.fdb"), 100000);
    ds::ClientDataset d;
    d.setDatabase(&db);
    d.setPacketSize(1000);
    d.setCommandText("SELECT * FROM ART ORDER BY CODIGO");
    int packets = 0;
    d.afterFetch = [&](ds::ClientDataset&) { ++packets; };
    d.open();
    kit::Grid g;
    g.resize(600, 400);
    g.setDataset(&d);
    g.addColumn("CODIGO", "Código", 100);
    g.addColumn("VALOR", "Valor", 100).setFooter(kit::FooterKind::Sum, "#,##0.00");
    g.setFooterVisible(false);   // a shown footer reads every packet at once (below)
    g.setReadOnly(true);
    g.show();
    QApplication::processEvents();
    EXPECT_EQ(d.rowCount(), 1000);   // one packet for the first page
    const int afterOpen = packets;

    // Scrolling to the end reads the rest packet by packet.
    QScrollBar* vs = g.verticalScrollBar();
    for (int guard = 0; guard < 1000 && (d.canFetchMore() || vs->value() < vs->maximum()); ++guard) {
        vs->setValue(vs->maximum());
        QApplication::processEvents();
    }
    ASSERT_EQ(d.rowCount(), 100000);
    EXPECT_EQ(packets - afterOpen, 99);

    // Footers and searches work on the rows read: no packet is read again.
    const int before = packets;
    g.recomputeFooters();
    EXPECT_EQ(g.footerText(1), "499,500.00");   // 100 x (0.00 + 0.01 + ... + 9.99)
    EXPECT_EQ(g.findPrefix(0, "a09999"), 99990);
    g.setCurrentColumn(0);
    g.setFocus();
    QTest::keyClicks(&g, "A0999");
    EXPECT_EQ(d.recNo(), 99900);
    EXPECT_EQ(packets, before);

    // Opened again with the footer shown: its first paint reads the 99 packets left once
    // and shows the full sum, the last row showing above the footer.
    g.setFooterVisible(true);
    d.close();
    packets = 0;
    d.open();
    g.repaint();
    QApplication::processEvents();
    EXPECT_EQ(d.rowCount(), 100000);
    EXPECT_EQ(packets, 100);
    EXPECT_EQ(g.footerText(1), "499,500.00");
    for (int guard = 0; guard < 10 && vs->value() < vs->maximum(); ++guard) {
        vs->setValue(vs->maximum());
        QApplication::processEvents();
    }
    EXPECT_EQ(g.rowAt(g.viewport()->height() - 2) < 0 ? g.rowAt(g.viewport()->height() - 2 - g.rowHeight(0))
                                                      : g.rowAt(g.viewport()->height() - 2),
              99999);
    EXPECT_EQ(packets, 100);
    d.close();
    db.drop();
}
