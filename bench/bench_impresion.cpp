// Format-driven printing: the fixture's 300-line order (type 999 of the test template)
// printed on a 30-line format (10 pages, 40 data items, 20 layout elements and a logo)
// through the format model, the engine and the page layer to PDF, against the floor of
// the same text runs, lines, boxes and pictures drawn with one QPainter straight onto a
// QPdfWriter in the same run.
//
// Headline figures (see bench/run): the time of one print, and its ratio to the floor.

#include "printing/motor.h"
#include "platform/page/output.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

// Neither pointer owns its object: both objects live in main, which sets the pointers before the
// first print.
fb::Database* g_db = nullptr;
ds::ClientDataset* g_datos = nullptr;
QImage g_logo;
// The drawing operations of one engine print, recorded by main before the benchmarks start. The
// floor case replays them, so both cases draw the same content.
page::Document g_recorded;
std::map<std::string, double> g_best;

// Stores the format under type 999 and prefix 0001, the same pair that imprima reads back, and
// then fills the order to print.
void prepare(fb::Database& db) {
    db.exec("insert into formatos (tido_cod, pref_pre, form_nroitems, form_paginas, form_entrelinea, form_font, "
            "form_fsize) values (999, '0001', 30, 'S', 40, 'Arial', 8)");
    int item = 0;
    // Numbers the items from 1 in call order. The last column repeats liquida, so the items marked
    // S there are also the ones with a variable vertical position flag.
    auto dato = [&](const char* nombre, int x, int y, const char* repite, const char* liquida, int longitud) {
        db.exec("insert into formato_datos (tido_cod, pref_pre, dafo_item, dafo_dato, dafo_imprime, dafo_posx, dafo_posy, "
                "dafo_ini, dafo_long, dafo_repite, dafo_liquida, dafo_posyvar) values (999, '0001', ?, ?, 'S', ?, ?, 1, ?, ?, ?, ?)",
                {++item, QString::fromLatin1(nombre), x, y, longitud, QString::fromLatin1(repite),
                 QString::fromLatin1(liquida), QString::fromLatin1(*liquida == 'S' ? "S" : "N")});
    };
    // 20 header items, 9 detail items, 11 final items.
    const char* cabecera[] = {"PREFIJO", "NUMERO", "FECHA", "FECHA LETRAS", "CONCEPTO", "OBSERVACIONES", "NUMERO PAGINA"};
    // Two columns of ten items, with the seven names used in rotation: i = 13 takes NUMERO PAGINA
    // (13 % 7 = 6) at x 800, y 210. imprima registers each name used in this format, so a new one
    // needs an entry there too.
    for (int i = 0; i < 20; ++i)
        dato(cabecera[i % 7], 100 + (i / 10) * 700, 120 + (i % 10) * 30, "N", "N", 40);
    dato("LOGO COMPANIA", 1200, 60, "N", "N", 200);
    const char* detalle[] = {"ITEM", "ARTICULO", "DESCRIPCION", "CANTIDAD", "PRECIO", "TOTAL_LINEA", "ITEM", "ARTICULO"};
    const int xs[] = {60, 120, 300, 900, 1100, 1400, 1440, 1460};
    // These eight share one y and are the only items with repite set to S.
    for (int i = 0; i < 8; ++i)
        dato(detalle[i], xs[i], 500, "S", "N", 40);
    // Even items put CONCEPTO at x 1000 and odd ones TOTAL at x 1400, each 25 lower than the last,
    // from 1700 to 1950.
    for (int i = 0; i < 11; ++i)
        dato(i % 2 ? "TOTAL" : "CONCEPTO", 1000 + (i % 2) * 400, 1700 + i * 25, "N", "S", 40);
    int linea = 0;
    // Same scheme as dato, with its own numbering. The size goes into foli_x and foli_y, and the T
    // elements pass 0 for both. The calls below add 8 + 6 + 4 + 2 = 20 elements.
    auto elemento = [&](const char* tipo, int x, int y, int w, int h, const char* texto, const char* liquida) {
        db.exec("insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_posx, foli_posy, foli_x, "
                "foli_y, foli_cadena, foli_liquida) values (999, '0001', ?, ?, ?, ?, ?, ?, ?, ?)",
                {++linea, QString::fromLatin1(tipo), x, y, w, h, QString::fromLatin1(texto), QString::fromLatin1(liquida)});
    };
    for (int i = 0; i < 8; ++i)
        elemento("T", 60 + i * 170, 460, 0, 0, "COLUMNA", "N");
    for (int i = 0; i < 6; ++i)
        elemento("L", 50, 470 + i * 250, 1400, 0, "", "N");
    // Boxes 340 wide set 350 apart leave a gap of 10: the first ends at 390 and the second starts
    // at 400.
    for (int i = 0; i < 4; ++i)
        elemento("C", 50 + i * 350, 100, 340, 300, "", "N");
    elemento("L", 50, 1680, 1400, 0, "", "S");
    elemento("C", 950, 1690, 500, 300, "", "S");
    // Asks for 300 lines, which at the 30 items a page set above make ten pages. main selects from
    // impr_prueba only after this has run.
    db.exec("execute procedure llene_impresion_prueba(1, '0001', 300, 0, 'N')");
}

// Does one whole print: reads the format from the database, builds the vocabulary, runs the engine
// onto a page document and writes it as PDF. Only the data set and the logo are reused between
// calls, so a timed call pays for all the rest. A non-null grabado receives the finished document.
void imprima(const QString& ruta, page::Document* grabado) {
    FormatoImpresion f(*g_db);
    f.lea(999, QStringLiteral("0001"));
    Vocabulario v;
    for (const char* c : {"PREF", "NUMERO", "CONCEPTO", "OBSERVACIONES", "ITEM", "ARTICULO", "DESCRIPCION"})
        v.columna(QString::fromLatin1(c), g_datos, QString::fromLatin1(c));
    // The format's PREFIJO is the data set's PREF. The two date names below share the column FECHA
    // and differ only in their class.
    v.columna(QStringLiteral("PREFIJO"), g_datos, QStringLiteral("PREF"));
    v.columna(QStringLiteral("FECHA"), g_datos, QStringLiteral("FECHA"), ClaseDato::Fecha);
    v.columna(QStringLiteral("FECHA LETRAS"), g_datos, QStringLiteral("FECHA"), ClaseDato::FechaLarga);
    for (const char* c : {"CANTIDAD", "PRECIO", "TOTAL_LINEA", "TOTAL"})
        v.columna(QString::fromLatin1(c), g_datos, QString::fromLatin1(c), ClaseDato::Numero);
    // Takes the page number from the engine at the moment of the call, so the value follows the
    // page being printed.
    v.calculado(QStringLiteral("NUMERO PAGINA"), [](const MotorFormato& m) { return fb::Value(m.pagina); });
    v.imagen(QStringLiteral("LOGO COMPANIA"), [](const MotorFormato&) { return g_logo; });
    MotorFormato m(f, v);
    m.datos = g_datos;
    page::Document doc;
    page::Canvas c(doc, page::kLetter);
    m.RvSystem1Print(c);
    QString error;
    if (!page::writePdf(doc, ruta, &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    // The move empties doc, so it has to come after writePdf has used it.
    if (grabado)
        *grabado = std::move(doc);
}

void BM_FormatPrintPdf(benchmark::State& state) {
    QTemporaryDir dir;
    double best = 1e300;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        imprima(dir.filePath(QStringLiteral("orden.pdf")), nullptr);
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    g_best["engine"] = best;
}

// Replays g_recorded with a single painter and none of the format, engine or page layers. Its time
// is the floor that the engine's time is divided by.
void BM_RawPainterPdf(benchmark::State& state) {
    QTemporaryDir dir;
    double best = 1e300;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        QPdfWriter pdf(dir.filePath(QStringLiteral("raw.pdf")));
        pdf.setResolution(300);
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(8.5, 11), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&pdf);
        // At 300 dots per inch, this factor turns the recorded inches into device units: 8.5
        // inches become 2550.
        const double k = 300;
        // The writer starts with a page already open, so newPage is called only from the second
        // one on.
        for (size_t pg = 0; pg < g_recorded.pages.size(); ++pg) {
            if (pg > 0)
                pdf.newPage();
            for (const auto& op : g_recorded.pages[pg].ops) {
                if (auto* t = std::get_if<page::TextOp>(&op)) {
                    QFont q(t->font.family);
                    q.setPointSizeF(t->font.size);
                    p.setFont(q);
                    double x = t->at.x() * k;
                    // Right-aligned text is recorded by its right edge, so its width is taken off.
                    // Measuring against the PDF device gives that width in the same units as x.
                    if (t->align == page::Align::Right)
                        x -= QFontMetricsF(q, &pdf).horizontalAdvance(t->text);
                    p.drawText(QPointF(x, t->at.y() * k), t->text);
                } else if (auto* l = std::get_if<page::LineOp>(&op)) {
                    // Pen widths are in points, 72 to the inch: a width of 1 becomes 300 / 72,
                    // about 4.17 device units.
                    p.setPen(QPen(Qt::black, l->pen * k / 72));
                    p.drawLine(QLineF(l->from * k, l->to * k));
                } else if (auto* r = std::get_if<page::RectOp>(&op)) {
                    p.setPen(QPen(Qt::black, r->pen * k / 72));
                    p.drawRect(QRectF(r->rect.topLeft() * k, r->rect.size() * k));
                } else if (auto* i = std::get_if<page::ImageOp>(&op)) {
                    p.drawImage(QRectF(i->rect.topLeft() * k, i->rect.size() * k), i->image);
                }
            }
        }
        // Ending the painter finishes the PDF, so it belongs inside the timed span, as writePdf
        // does in the engine case.
        p.end();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count());
    }
    g_best["raw"] = best;
}

BENCHMARK(BM_RawPainterPdf)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FormatPrintPdf)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Qt picks its platform when QApplication is constructed, so this must come first. It lets the
    // program run without a display, and a platform already set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("velmora_test.fdb"));
    if (!dir.isValid()
        || !QFile::copy(QDir(QStringLiteral(VELMORA_TEMPLATE_DIR)).filePath(QStringLiteral("velmora_test.fdb")), ruta)) {
        std::fprintf(stderr, "cannot copy the test template from %s\n", VELMORA_TEMPLATE_DIR);
        return 1;
    }
    // QFile::copy carries over the source's permissions, so the copy of a read-only template would
    // refuse the inserts in prepare.
    QFile::setPermissions(ruta, QFile::ReadOwner | QFile::WriteOwner);
    fb::Database db;
    db.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
    g_db = &db;
    prepare(db);
    g_logo = QImage(240, 120, QImage::Format_ARGB32);
    g_logo.fill(QColor(30, 80, 160));
    ds::ClientDataset datos(nullptr, QStringLiteral("CImprime"), &db);
    datos.openSql(QStringLiteral("select * from impr_prueba(1)"));
    // Reading all rows now keeps their fetching out of the timed prints.
    datos.fetchAll();
    g_datos = &datos;
    // An untimed print that fills g_recorded. It needs g_db, g_datos, g_logo and the stored
    // format, so it comes after all of them.
    imprima(dir.filePath(QStringLiteral("muestra.pdf")), &g_recorded);
    size_t textos = 0;
    for (const auto& p : g_recorded.pages)
        textos += p.texts().size();
    std::fprintf(stderr, "document: %d pages, %zu text runs\n", g_recorded.pageCount(), textos);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter on the command line can leave a case out, so each line is printed only if its times
    // exist. The times are in seconds: 0.123 prints as 123.00 ms.
    if (g_best.count("engine"))
        std::printf("SUMMARY print_order_300_lines_pdf_ms %.2f ms <=500\n", g_best["engine"] * 1000);
    if (g_best.count("engine") && g_best.count("raw"))
        std::printf("SUMMARY print_order_pdf_vs_raw_ratio %.2f ratio <=2\n", g_best["engine"] / g_best["raw"]);
    return 0;
}
