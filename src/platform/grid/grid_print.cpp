/*
 * Turns a grid into a page listing and sends the resulting document to a PDF file or to the
 * preview window. Both routes go through gridListing, which carries over the header, footer, font
 * family and visible columns, and both fall back to the grid's export file name when the document
 * has no title. The preview also calls fetchAll on an active dataset before the listing is built.
 */
#include "platform/grid/grid_print.h"

#include "platform/kit/dialogs.h"
#include "platform/page/job.h"
#include "platform/page/output.h"

namespace kit {

QString expandPrintMacros(const QString& text, int page, int pages, const PrintOptions& o, const QDateTime& now) {
    return page::expandMacros(text, page, pages, o.dateFormat, now);
}

page::Listing gridListing(const Grid& g, const PrintOptions& o) {
    page::Listing l(g.dataset());
    l.setText(QStringLiteral("Titulo"), o.title);
    l.pageHeader = o.pageHeader;
    l.footerLeft.clear();
    l.footerRight = o.pageFooter;
    l.dateFormat = o.dateFormat;
    l.landscape = o.landscape;
    l.totalLabel.clear();
    l.totals = g.hasFooters();
    l.font.family = g.font().family();
    for (int c : g.visibleColumns()) {
        const GridColumn& col = g.column(c);
        const bool check = col.kind() == ColumnKind::Check;
        // A width under 20 pixels counts as 20; 192 pixels come out as 2.0.
        page::ListingColumn& lc = l.addColumn(col.fieldName(), col.title(), qMax(20, g.columnWidth(c)) / 96.0,
                                              check ? Qt::AlignHCenter : col.alignment());
        // The grid is held by reference, so it must outlive any use of this text function; a check
        // cell prints X only when its text equals the checked value.
        lc.text = [&g, c, check](int row) {
            const QString t = g.cellText(row, c);
            if (!check) return t;
            return t == g.column(c).checkedValue() ? QStringLiteral("X") : QString();
        };
        if (col.footerKind() != FooterKind::None) {
            lc.footer = g.footerText(c);
            lc.footerAlign = col.footerKind() == FooterKind::Text ? col.alignment() : Qt::AlignRight;
        }
    }
    return l;
}

bool printGridToPdf(const Grid& g, const QString& path, const PrintOptions& o, QString* error) {
    page::Document doc = gridListing(g, o).document();
    if (doc.title.isEmpty()) doc.title = g.exportFileName();
    return page::writePdf(doc, path, error);
}

void previewGrid(Grid& g, const PrintOptions& o) {
    if (g.dataset() && g.dataset()->isActive()) {
        try {
            // If the fetch throws, the message is shown and no preview opens.
            g.dataset()->fetchAll();
        } catch (const std::exception& e) {
            dialogs::error(QString::fromUtf8(e.what()), &g);
            return;
        }
    }
    page::Document doc = gridListing(g, o).document();
    if (doc.title.isEmpty()) doc.title = g.exportFileName();
    page::preview(doc, QStringLiteral("Vista preliminar"), true, &g);
}

} // namespace kit
