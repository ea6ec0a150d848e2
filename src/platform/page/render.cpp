/*
 * Plays a page's recorded ops onto a QPainter, scaling inches to pixels. Player draws a single op,
 * paintPage visits a page's ops in order, and paintNextPage adds the page change of a paged
 * device; paintPages and renderPage build a run and a picture on these. A device page's size must
 * be set before the device starts that page.
 */
#include "platform/page/render.h"

#include "platform/page/barcode.h"
#include "platform/page/metrics.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

namespace page {

namespace {

struct Player {
    QPainter& p;
    double k;   // pixels per inch

    QPointF pt(const QPointF& in) const { return in * k; }
    QRectF rc(const QRectF& in) const { return QRectF(in.topLeft() * k, in.size() * k); }
    QPen pen(double points) const {
        // A 1-point line at 600 pixels per inch is 600 / 72 = 8.33 pixels wide; width 0 is Qt's
        // cosmetic pen, one pixel at any scale.
        QPen pen(Qt::black, qMax(points * k / 72.0, 0.0));
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    }

    void operator()(const TextOp& t) const {
        const QGlyphRun run = metrics::glyphRun(t.font, t.text, k);
        if (run.glyphIndexes().isEmpty()) return;
        p.setPen(Qt::black);
        p.drawGlyphRun(QPointF(t.left() * k, t.at.y() * k), run);
    }
    void operator()(const LineOp& l) const {
        p.setPen(pen(l.pen));
        p.drawLine(pt(l.from), pt(l.to));
    }
    void operator()(const RectOp& r) const {
        p.setPen(pen(r.pen));
        // The ops share one painter, so a brush left set would fill the rectangle.
        p.setBrush(Qt::NoBrush);
        p.drawRect(rc(r.rect));
    }
    void operator()(const FillOp& f) const { p.fillRect(rc(f.rect), f.color); }
    void operator()(const ImageOp& i) const {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(rc(i.rect), i.image);
    }
    void operator()(const BarcodeOp& b) const {
        const barcode::Bars bars = barcode::encode(b.symbology, b.data);
        if (!bars.ok()) return;
        const QRectF r = rc(b.rect);
        // The bars stretch to fill the rectangle: 95 modules across 190 pixels make each module 2
        // pixels wide.
        const double m = r.width() / bars.modules;
        for (const auto& [start, width] : bars.bars)
            p.fillRect(QRectF(r.left() + start * m, r.top(), width * m, r.height()), Qt::black);
    }
};

} // namespace

void setDevicePage(QPagedPaintDevice& device, QSizeF inches) {
    // ExactMatch keeps the given size instead of snapping to a near standard one.
    device.setPageLayout(QPageLayout(QPageSize(inches, QPageSize::Inch, QString(), QPageSize::ExactMatch),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
}

void paintPage(QPainter& p, const Page& page, double pixelsPerInch) {
    p.save();
    const Player play{p, pixelsPerInch};
    for (const Op& op : page.ops) std::visit(play, op);
    p.restore();
}

void paintNextPage(QPainter& p, QPagedPaintDevice& device, const Page& page, bool first) {
    if (!first) {
        // Sizes are compared in whole points (8.5 x 11 inches is 612 x 792), so tiny rounding
        // differences do not reset the layout. A new size must be set before newPage to apply to
        // that page.
        if (device.pageLayout().fullRectPoints().size() != QPageSize(page.size, QPageSize::Inch).sizePoints())
            setDevicePage(device, page.size);
        device.newPage();
    }
    paintPage(p, page, device.logicalDpiX());
}

void paintPages(QPainter& p, QPagedPaintDevice& device, const Document& doc, int from, int to) {
    if (to < 1 || to > doc.pageCount()) to = doc.pageCount();
    from = qMax(from, 1);
    for (int i = from; i <= to; ++i) paintNextPage(p, device, doc.pages[size_t(i - 1)], i == from);
}

QImage renderPage(const Page& page, double dpi) {
    // A page of 8.5 x 11 inches at 96 dpi gives 816 x 1056 pixels; the minimum of 1 avoids a null
    // image.
    QImage img(qMax(1, qRound(page.size.width() * dpi)), qMax(1, qRound(page.size.height() * dpi)),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    paintPage(p, page, dpi);
    return img;
}

} // namespace page
