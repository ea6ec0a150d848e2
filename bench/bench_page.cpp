// Page output: a ten-page order-like document (300 lines of nine texts each, about 2,700
// text runs, rules, boxes and a logo on every page) drawn through the page canvas into a
// recording and written as PDF, against the floor of the same runs drawn with one
// QPainter straight onto a QPdfWriter.
//
// Headline figure (see bench/run): the ratio of the page layer's time to the floor's.

#include "platform/page/canvas.h"
#include "platform/page/output.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

// One piece of text at a position in inches from the page's top left corner. `y` is the baseline,
// and `x` is the left edge of the text or, when `right` is set, its right edge. `font` is an index
// into `kFonts`.
struct Run {
    double x, y;
    QString text;
    int font;
    bool right;
};

struct Sheet {
    std::vector<Run> runs;
    std::vector<QLineF> rules;
    std::vector<QRectF> boxes;
};

// Runs refer to these fonts by position, so changing the order changes the document: 0 is body
// text, 1 bold labels, 2 the title and 3 the article codes.
const std::vector<page::Font> kFonts = {
    {QStringLiteral("Arial"), 8}, {QStringLiteral("Arial"), 8, true}, {QStringLiteral("Arial"), 14, true},
    {QStringLiteral("Courier New"), 9}};

// Filled once by `buildOrder` before the benchmarks run and only read by them, so both draw the
// same content.
std::vector<Sheet> g_sheets;
QImage g_logo;
// Best time in seconds under "layer" and "raw". Each benchmark assigns its entry when its loop
// ends, so a repeated benchmark leaves the result of its last repetition.
std::map<std::string, double> g_best;

void buildOrder() {
    g_logo = QImage(240, 120, QImage::Format_ARGB32);
    g_logo.fill(QColor(30, 80, 160));
    QPainter lp(&g_logo);
    lp.fillRect(20, 20, 200, 80, Qt::white);
    lp.end();
    int line = 0;
    for (int p = 0; p < 10; ++p) {
        Sheet s;
        s.runs.push_back({2.0, 0.8, QStringLiteral("ORDEN DE COMPRA No. 0001-000123"), 2, false});
        s.runs.push_back({2.0, 1.05, QStringLiteral("Distribuidora Velmora S.A.  NIT 900.123.456-7"), 1, false});
        s.runs.push_back({8.0, 0.8, QStringLiteral("Página %1 de 10").arg(p + 1), 0, true});
        s.runs.push_back({8.0, 1.05, QStringLiteral("2024/05/31"), 0, true});
        s.boxes.push_back(QRectF(0.5, 1.3, 7.5, 0.6));
        s.runs.push_back({0.6, 1.5, QStringLiteral("Proveedor: Comercializadora del Norte Ltda."), 0, false});
        s.runs.push_back({0.6, 1.75, QStringLiteral("Dirección: Calle 45 No. 12-34, Bogotá"), 0, false});
        const char* heads[] = {"It", "Código", "Descripción", "Cant.", "Und", "Precio", "Dto", "IVA", "Total"};
        const double xs[] = {0.6, 0.9, 1.8, 4.6, 4.7, 5.9, 6.4, 6.9, 8.0};
        // Cant. and the columns from Precio on are right-aligned, so their entry in `xs` is a
        // right edge: Cant. ends at 4.6 and Und starts at 4.7.
        for (int i = 0; i < 9; ++i) s.runs.push_back({xs[i], 2.2, QString::fromUtf8(heads[i]), 1, i == 3 || i >= 5});
        s.rules.push_back(QLineF(0.5, 2.28, 8.0, 2.28));
        for (int r = 0; r < 30; ++r, ++line) {
            // The last row's baseline is 2.5 + 29 * 0.24 = 9.46, which keeps the rows above the
            // closing rule at 9.8.
            const double y = 2.5 + r * 0.24;
            s.runs.push_back({xs[0], y, QString::number(line + 1), 0, false});
            s.runs.push_back({xs[1], y, QStringLiteral("A%1").arg(100000 + line * 7), 3, false});
            s.runs.push_back({xs[2], y, QStringLiteral("Artículo de prueba número %1 caja x 12").arg(line), 0, false});
            s.runs.push_back({xs[3], y, QStringLiteral("%1.00").arg(line % 50 + 1), 0, true});
            s.runs.push_back({xs[4], y, QStringLiteral("UND"), 0, false});
            s.runs.push_back({xs[5], y, QStringLiteral("%L1.00").arg(1000 + line * 37), 0, true});
            s.runs.push_back({xs[6], y, QStringLiteral("5.00"), 0, true});
            s.runs.push_back({xs[7], y, QStringLiteral("19.00"), 0, true});
            s.runs.push_back({xs[8], y, QStringLiteral("%L1.00").arg((1000 + line * 37) * (line % 50 + 1)), 0, true});
        }
        s.rules.push_back(QLineF(0.5, 9.8, 8.0, 9.8));
        s.boxes.push_back(QRectF(5.5, 9.9, 2.5, 0.5));
        s.runs.push_back({5.6, 10.2, QStringLiteral("TOTAL PÁGINA"), 1, false});
        g_sheets.push_back(std::move(s));
    }
}

const QRectF kLogo(0.5, 0.5, 1.2, 0.6);

// Each iteration records the sheets into a new document and then writes it, so the time covers
// both the recording and the PDF output.
void BM_PageLayerPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("layer.pdf"));
    double best = 1e300;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        page::Document doc;
        doc.title = QStringLiteral("Orden de compra");
        page::Canvas c(doc, page::kLetter);
        for (size_t p = 0; p < g_sheets.size(); ++p) {
            // Called only between sheets: ten sheets take nine calls.
            if (p > 0) c.newPage();
            const Sheet& s = g_sheets[p];
            c.image(kLogo, g_logo);
            c.setPen(1);
            // The canvas takes opposite corners, not a size: the supplier box, 7.5 wide from 0.5,
            // ends at 8.0.
            for (const QRectF& b : s.boxes) c.rect(b.left(), b.top(), b.right(), b.bottom());
            for (const QLineF& l : s.rules) c.line(l.x1(), l.y1(), l.x2(), l.y2());
            for (const Run& r : s.runs) {
                c.setFont(kFonts[size_t(r.font)]);
                if (r.right) c.textRight(r.x, r.y, r.text);
                else c.text(r.x, r.y, r.text);
            }
        }
        QString error;
        if (!page::writePdf(doc, path, &error)) state.SkipWithError(qPrintable(error));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    g_best["layer"] = best;
}

// The floor: the same sheets in the same drawing order, with fonts and right alignment worked out
// here by hand. The fonts are rebuilt in each iteration, so their cost is part of the time.
void BM_RawPainterPdf(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("raw.pdf"));
    double best = 1e300;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        pdf.setTitle(QStringLiteral("Orden de compra"));
        // Zero margins put the painter's origin at the page corner, so the sheets' inches need
        // only scaling.
        pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(8.5, 11), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&pdf);
        // Device units per inch; must equal the resolution set above. An x of 8.0 becomes 2400.
        const double k = 300;
        std::vector<QFont> fonts;
        for (const page::Font& f : kFonts) {
            QFont q(f.family);
            q.setPointSizeF(f.size);
            q.setBold(f.bold);
            fonts.push_back(q);
        }
        for (size_t pg = 0; pg < g_sheets.size(); ++pg) {
            if (pg > 0) pdf.newPage();
            const Sheet& s = g_sheets[pg];
            p.drawImage(QRectF(kLogo.topLeft() * k, kLogo.size() * k), g_logo);
            // k / 72 is one point in device units, about 4.17.
            p.setPen(QPen(Qt::black, k / 72));
            for (const QRectF& b : s.boxes) p.drawRect(QRectF(b.topLeft() * k, b.size() * k));
            for (const QLineF& l : s.rules) p.drawLine(QLineF(l.p1() * k, l.p2() * k));
            for (const Run& r : s.runs) {
                p.setFont(fonts[size_t(r.font)]);
                double x = r.x * k;
                // Measured against the PDF device so that the width is in the same units as `x`;
                // metrics for the screen's resolution would misplace the text. A run 150 units
                // wide with its right edge at 2400 starts at 2250.
                if (r.right) x -= QFontMetricsF(p.font(), &pdf).horizontalAdvance(r.text);
                p.drawText(QPointF(x, r.y * k), r.text);
            }
        }
        // Ending the painter finishes the PDF, so this must come before the clock is read for the
        // floor to include the complete output.
        p.end();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    g_best["raw"] = best;
}

// The fixed count makes each best the minimum of five iterations.
BENCHMARK(BM_RawPainterPdf)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageLayerPdf)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    // Must precede the QApplication constructor, which loads the platform plugin. A platform
    // already chosen, or an available display, is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    buildOrder();
    size_t runs = 0;
    for (const Sheet& s : g_sheets) runs += s.runs.size();
    std::fprintf(stderr, "document: %zu pages, %zu text runs\n", g_sheets.size(), runs);
    // Removes the benchmark flags it knows from `argv`; whatever is left besides the program name
    // is reported and ends the run with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter may leave one of the two out; without both times there is no ratio to
    // print.
    if (g_best.count("layer") && g_best.count("raw"))
        std::printf("SUMMARY page_pdf_vs_raw_ratio %.2f ratio <=1.5\n", g_best["layer"] / g_best["raw"]);
    return 0;
}
