// Grid over 100,000 rows of an embedded database read in packets of 1,000: time to the
// first painted page (footer hidden: one packet read), a full scroll page by page, a
// footer recomputation over the rows read, incremental search steps, and the first paint
// of the grid opened again with its sum footer shown (which reads every packet first).
// Prints "SUMMARY <name> <value> <unit> <target>" lines.

#include "platform/ds/dataset.h"
#include "bench_util.h"
#include "platform/kit/dialogs.h"
#include "platform/fb/firebird.h"
#include "platform/grid/grid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using bench::median;
using bench::ms;
using bench::summary;

namespace {

constexpr int kRows = 100000;

void buildDatabase(fb::Database& db, const QString& path) {
    db.create(fb::ConnectParams{path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"), {}});
    db.exec(QStringLiteral("CREATE TABLE ARTICULOS (CODIGO VARCHAR(10) NOT NULL PRIMARY KEY, "
                           "DES VARCHAR(40), VALOR NUMERIC(15,2), ACTIVO CHAR(1))"));
    auto fill = fb::Statement::raw(
        db, QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                           "WHILE (I < %1) DO BEGIN "
                           "INSERT INTO ARTICULOS VALUES ('A' || LPAD(:I, 6, '0'), 'Articulo numero ' || :I, "
                           "MOD(:I, 1000) / 100.00, IIF(MOD(:I, 7) = 0, 'N', 'S')); I = I + 1; END END")
                .arg(kRows));
    fb::Transaction tr(db);
    fill->execute(tr);
    tr.commit();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    kit::dialogs::Script script;   // nothing may block

    QTemporaryDir dir;
    fb::Database db;
    QElapsedTimer t;
    t.start();
    buildDatabase(db, dir.filePath(QStringLiteral("bench_grid.fdb")));
    std::printf("database with %d rows built in %.0f ms\n", kRows, ms(t));
    std::fflush(stdout);

    ds::ClientDataset d(nullptr, QStringLiteral("cdsArticulos"));
    d.setDatabase(&db);
    d.setPacketSize(1000);
    d.setCommandText(QStringLiteral("SELECT * FROM ARTICULOS ORDER BY CODIGO"));

    kit::Grid g(nullptr, QStringLiteral("DBGridEh1"));
    g.resize(900, 640);
    g.addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 90);
    g.addColumn(QStringLiteral("DES"), QStringLiteral("Descripción"), 300);
    g.addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), 110).setFooter(kit::FooterKind::Sum, QStringLiteral("#,##0.00"));
    g.addColumn(QStringLiteral("ACTIVO"), QStringLiteral("Activo"), 50).setCheckBox();
    g.setOddRowColor(QColor(192, 192, 192));
    g.setReadOnly(true);
    g.setFooterVisible(false);

    // First paint: open (first packet) and paint the first page.
    t.restart();
    d.open();
    g.setDataset(&d);
    g.show();
    g.viewport()->repaint();
    const double firstPaint = ms(t);
    std::printf("first paint with %d of %d rows read: %.2f ms\n", d.rowCount(), kRows, firstPaint);
    summary("grid_first_paint", firstPaint, "ms", "100");

    // Full scroll: page by page to the end, each page painted; packets are read as the
    // view reaches the last row read.
    QScrollBar* vs = g.verticalScrollBar();
    int pages = 0;
    t.restart();
    for (;;) {
        const int before = vs->value();
        vs->setValue(before + vs->pageStep());
        QApplication::processEvents();   // the delayed layout after a packet arrived
        g.viewport()->repaint();
        ++pages;
        if (vs->value() == before && !d.canFetchMore()) break;
    }
    const double scroll = ms(t);
    std::printf("full scroll: %d pages, %d rows, %.0f ms (%.3f ms per page)\n", pages, d.rowCount(), scroll,
                scroll / pages);
    summary("grid_full_scroll", scroll, "ms", "-");
    summary("grid_scroll_page", scroll / pages, "ms", "16");
    if (d.rowCount() != kRows) {
        std::fprintf(stderr, "expected %d rows after the scroll, have %d\n", kRows, d.rowCount());
        return 1;
    }

    // Footer over every row, all of them read already.
    std::vector<double> sums;
    for (int i = 0; i < 5; ++i) {
        t.restart();
        g.recomputeFooters();
        sums.push_back(ms(t));
    }
    std::printf("footer sum %s\n", qPrintable(g.footerText(2)));
    if (g.footerText(2) != QLatin1String("499,500.00")) return 1;   // 100 x (0.00 + ... + 9.99)
    summary("grid_footer_recompute", median(sums), "ms", "-");

    // Incremental search: each typed character of a code near the end.
    g.setFocus();
    g.setCurrentColumn(0);
    std::vector<double> steps;
    for (int round = 0; round < 5; ++round) {
        QMetaObject::invokeMethod(g.searchTimer(), "timeout");
        for (QChar c : QStringLiteral("a09987")) {
            t.restart();
            QKeyEvent press(QEvent::KeyPress, int(c.toUpper().unicode()), Qt::NoModifier, QString(c));
            QApplication::sendEvent(&g, &press);
            steps.push_back(ms(t));
        }
    }
    std::printf("search landed on %s\n", qPrintable(d.field(QStringLiteral("CODIGO")).asString()));
    if (d.field(QStringLiteral("CODIGO")).asString() != QLatin1String("A099870")) return 1;
    summary("grid_search_step", median(steps), "ms", "20");
    summary("grid_search_step_max", *std::max_element(steps.begin(), steps.end()), "ms", "20");

    // First paint with the sum footer shown: open, read the 99 packets left, add up
    // 100,000 values and paint.
    d.close();
    g.setFooterVisible(true);
    t.restart();
    d.open();
    g.repaint();
    const double footerPaint = ms(t);
    std::printf("first paint with the footer: %d rows read, sum %s, %.0f ms\n", d.rowCount(),
                qPrintable(g.footerText(2)), footerPaint);
    if (d.rowCount() != kRows || g.footerText(2) != QLatin1String("499,500.00")) return 1;
    summary("grid_first_paint_with_footer", footerPaint, "ms", "-");
    d.close();
    db.drop();
    return 0;
}
