/*
 * Draws a grid page by page with a QPainter, for a PDF file or the print preview. Both go through
 * paintGridPages: measure works out the geometry in points, paginate splits the rows into pages,
 * and the loop then draws each page from the top down. Column titles repeat on each page, the
 * title stands on the first only and the footers on the last. The painter must already be begun on
 * the same device, because new pages are asked of the device while the drawing goes through the
 * painter.
 */
#include "platform/grid_print.h"
#include "platform/dialogs.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>

namespace kit {

// Copies the text between matches and replaces each macro by its value, without regard to case; an
// unknown name stays as written. On page 2 of 5, "&[Page]/&[Pages]" gives "2/5".
QString expandPrintMacros(const QString& text, int page, int pages, const PrintOptions& o, const QDateTime& now) {
    static const QRegularExpression re(QStringLiteral("[&%]\\[(\\w+)\\]"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1).toLower();
        if (name == QLatin1String("page")) out += QString::number(page);
        else if (name == QLatin1String("pages")) out += QString::number(pages);
        else if (name == QLatin1String("today") || name == QLatin1String("date")) out += now.date().toString(o.dateFormat);
        else if (name == QLatin1String("time")) out += now.time().toString(QStringLiteral("HH:mm"));
        else out += m.captured(0);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

namespace {

// Page geometry in points (the painter is scaled to points).
struct Layout {
    QRectF page;
    double rowH = 0, titleH = 0, headH = 0, footH = 0;
    // cols and widths run in parallel: widths[i] is the width in points of grid column cols[i].
    std::vector<int> cols;
    std::vector<double> widths;
    QFont font, bold;
};

Layout measure(const Grid& g, QPagedPaintDevice& device, const PrintOptions& o) {
    Layout l;
    l.page = device.pageLayout().paintRect(QPageLayout::Point);
    // The painter's origin is already at the corner of the printable area, so the margin offset is
    // dropped and only the size of this rectangle counts.
    l.page.moveTo(0, 0);
    // The painter works in points, so pixel sizes here are point sizes on paper.
    l.font = QFont(g.font().family());
    l.font.setPixelSize(8);
    l.bold = l.font;
    l.bold.setBold(true);
    const QFontMetricsF fm(l.font);
    l.rowH = fm.height() + 4;
    l.headH = o.pageHeader.isEmpty() ? 0 : l.rowH * 1.5;
    l.footH = o.pageFooter.isEmpty() ? 0 : l.rowH * 1.5;
    l.titleH = o.title.isEmpty() ? 0 : l.rowH * 2;
    l.cols = g.visibleColumns();
    double total = 0;
    for (int c : l.cols) total += qMax(20, g.columnWidth(c)) * 0.75;   // screen pixels to points
    // Columns shrink to fit but are not stretched: widths of 400 and 800 pixels make 300 and 600
    // points, so on a page 540 points wide k is 0.6 and they print at 180 and 360.
    const double k = total > l.page.width() ? l.page.width() / total : 1.0;
    for (int c : l.cols) l.widths.push_back(qMax(20, g.columnWidth(c)) * 0.75 * k);
    return l;
}

// Rows on each page: the column titles repeat on every page; the footers close the last.
std::vector<std::pair<int, int>> paginate(const Layout& l, int rows, bool footers) {
    std::vector<std::pair<int, int>> pages;
    int next = 0;
    // Runs at least once, so a grid without rows still gets a page with its column titles.
    do {
        // One row height goes to the column titles. With 700 points left and rows of 14, a page
        // takes 50 rows, and the first takes 48 if a title of 28 stands above them.
        double avail = l.page.height() - l.headH - l.footH - l.rowH;
        if (pages.empty()) avail -= l.titleH;
        // At least one row per page, or on a very low page next would not advance and the loop
        // would not end.
        const int fit = qMax(1, int(avail / l.rowH));
        const int take = qMin(fit, rows - next);
        pages.push_back({next, take});
        next += take;
        // The footers need a row's height of their own, which an exactly full last page lacks.
        // With room for 48 and then 50 rows, 98 rows give a third page for the footers, while 97
        // leave space on the second.
        if (next >= rows && footers && take == fit) pages.push_back({next, 0});   // footers alone
    } while (next < rows);
    return pages;
}

void cell(QPainter& p, const QRectF& r, const QString& text, Qt::Alignment a) {
    p.drawRect(r);
    p.drawText(r.adjusted(2, 0, -2, 0), int((a & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter), text);
}

} // namespace

int paintGridPages(const Grid& g, QPainter& p, QPagedPaintDevice& device, const PrintOptions& o) {
    ds::ClientDataset* d = g.dataset();
    const int rows = d && d->isActive() ? d->rowCount() : 0;
    const Layout l = measure(g, device, o);
    const bool footers = g.hasFooters();
    const auto pages = paginate(l, rows, footers);
    // From points to device dots: at 300 dpi the factor is 300 / 72, about 4.17.
    const double scale = device.logicalDpiX() / 72.0;
    // Taken once so that the date and time macros read the same on each page.
    const QDateTime now = QDateTime::currentDateTime();
    p.save();
    p.scale(scale, device.logicalDpiY() / 72.0);
    p.setPen(QPen(Qt::black, 0.5));
    for (size_t pi = 0; pi < pages.size(); ++pi) {
        if (pi > 0) device.newPage();
        const int pageNo = int(pi) + 1;
        double y = 0;
        p.setFont(l.font);
        if (l.headH > 0) {
            p.drawText(QRectF(0, 0, l.page.width(), l.headH), Qt::AlignLeft | Qt::AlignTop,
                       expandPrintMacros(o.pageHeader, pageNo, int(pages.size()), o, now));
            y += l.headH;
        }
        if (pi == 0 && l.titleH > 0) {
            QFont big = l.bold;
            big.setPixelSize(12);
            p.setFont(big);
            p.drawText(QRectF(0, y, l.page.width(), l.titleH), Qt::AlignHCenter | Qt::AlignVCenter, o.title);
            y += l.titleH;
        }
        // Column titles.
        p.setFont(l.bold);
        double x = 0;
        for (size_t i = 0; i < l.cols.size(); ++i) {
            QRectF r(x, y, l.widths[i], l.rowH);
            p.fillRect(r, QColor(225, 225, 225));
            cell(p, r, g.column(l.cols[i]).title().replace(QLatin1Char('|'), QLatin1Char(' ')), Qt::AlignHCenter);
            x += l.widths[i];
        }
        y += l.rowH;
        p.setFont(l.font);
        const auto [first, count] = pages[pi];
        for (int r = first; r < first + count; ++r) {
            x = 0;
            for (size_t i = 0; i < l.cols.size(); ++i) {
                const GridColumn& c = g.column(l.cols[i]);
                QString text = g.cellText(r, l.cols[i]);
                if (c.kind() == ColumnKind::Check) text = text == c.checkedValue() ? QStringLiteral("X") : QString();
                cell(p, QRectF(x, y, l.widths[i], l.rowH), text,
                     c.kind() == ColumnKind::Check ? Qt::AlignHCenter : c.alignment());
                x += l.widths[i];
            }
            y += l.rowH;
        }
        if (footers && pi + 1 == pages.size()) {
            p.setFont(l.bold);
            x = 0;
            for (size_t i = 0; i < l.cols.size(); ++i) {
                const GridColumn& c = g.column(l.cols[i]);
                QRectF r(x, y, l.widths[i], l.rowH);
                if (c.footerKind() != FooterKind::None) {
                    p.fillRect(r, c.footerColor().isValid() ? c.footerColor() : QColor(240, 240, 240));
                    cell(p, r, g.footerText(l.cols[i]), c.footerKind() == FooterKind::Text ? c.alignment() : Qt::AlignRight);
                }
                x += l.widths[i];
            }
            p.setFont(l.font);
        }
        if (l.footH > 0)
            p.drawText(QRectF(0, l.page.height() - l.footH, l.page.width(), l.footH), Qt::AlignRight | Qt::AlignBottom,
                       expandPrintMacros(o.pageFooter, pageNo, int(pages.size()), o, now));
    }
    p.restore();
    return int(pages.size());
}

bool printGridToPdf(const Grid& g, const QString& path, const PrintOptions& o, QString* error) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::Letter));
    pdf.setPageOrientation(o.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    pdf.setResolution(300);
    pdf.setTitle(o.title.isEmpty() ? g.exportFileName() : o.title);
    QPainter p;
    if (!p.begin(&pdf)) {
        if (error) *error = QStringLiteral("No se pudo crear el archivo %1").arg(path);
        return false;
    }
    paintGridPages(g, p, pdf, o);
    if (!p.end()) {
        if (error) *error = QStringLiteral("No se pudo grabar el archivo %1").arg(path);
        return false;
    }
    return true;
}

void previewGrid(Grid& g, const PrintOptions& o) {
    if (g.dataset() && g.dataset()->isActive()) {
        try {
            g.dataset()->fetchAll();
        } catch (const std::exception& e) {
            dialogs::error(QString::fromUtf8(e.what()), &g);
            return;
        }
    }
    std::function<void(Window*)> drive;
    // A false result from driveModal ends the preview before a window is made; under a script,
    // drive is called with a null window if it is set, and no print dialog is created.
    if (!dialogs::detail::driveModal(QStringLiteral("Vista preliminar"), drive)) return;
    if (dialogs::Script::current()) {
        if (drive) drive(nullptr);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(o.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    QPrintPreviewDialog dlg(&printer, &g);
    dlg.setWindowTitle(QStringLiteral("Vista preliminar"));
    // The dialog asks for a repaint when its printer settings change, so the pages are laid out
    // anew for the printer passed in. Capturing by reference holds because exec() blocks until the
    // dialog closes.
    QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&](QPrinter* pr) {
        QPainter p(pr);
        paintGridPages(g, p, *pr, o);
    });
    dlg.resize(900, 700);
    dlg.exec();
}

} // namespace kit
