/*
 * Records drawing calls as operations on the document's last page and breaks text into lines that
 * fit a width. Text in a barcode font becomes a barcode operation if its data can be encoded,
 * otherwise a text one. TextBlock wraps its text once, when built, and remembers the next line to
 * print, so a caller can print a part, start a page and continue.
 */
#include "platform/page/canvas.h"

#include "platform/page/barcode.h"
#include "platform/page/metrics.h"

#include <cmath>

namespace page {

Canvas::Canvas(Document& doc, QSizeF pageSize) : doc_(doc), size_(pageSize) { newPage(); }

void Canvas::newPage() {
    Page p;
    p.size = size_;
    doc_.pages.push_back(std::move(p));
}

double Canvas::textWidth(const QString& text) const { return metrics::width(font_, text); }
double Canvas::ascent() const { return metrics::ascent(font_); }
double Canvas::descent() const { return metrics::descent(font_); }
double Canvas::lineHeight() const { return metrics::lineHeight(font_); }

// The first line needs only its descent below y; each further one needs a full line height. With a
// height of 11, margin 1, y 9, descent 0.05 and line height 0.2, room is 0.95, which gives 4 more
// lines and 5 in all. The 1e-9 keeps an exact fit from being lost to rounding.
int Canvas::linesLeft(double y, double bottomMargin) const {
    const double h = lineHeight();
    const double room = size_.height() - bottomMargin - (y + descent());
    if (h <= 0 || room < 0) return 0;
    return int(std::floor(room / h + 1e-9)) + 1;
}

void Canvas::text(double x, double y, const QString& t) { text(x, y, t, Align::Left); }
void Canvas::textRight(double x, double y, const QString& t) { text(x, y, t, Align::Right); }

void Canvas::text(double x, double y, const QString& t, Align a) {
    if (t.isEmpty()) return;
    if (const auto sym = barcode::forFamily(font_.family)) {
        const QString data = barcode::stripDelimiters(t);
        const barcode::Bars bars = barcode::encode(*sym, data);
        if (bars.ok()) {
            const double w = bars.modules * barcode::moduleWidth(font_.size);
            const double h = font_.size / 72.0;
            // With any alignment but Left, x is the right end of the bars.
            const double left = a == Align::Left ? x : x - w;
            page().ops.emplace_back(BarcodeOp{*sym, data, QRectF(left, y - h, w, h)});
            return;
        }
    }
    page().ops.emplace_back(TextOp{QPointF(x, y), t, font_, a, metrics::width(font_, t)});
}

void Canvas::textWithin(double x, double y, const QString& t, Align a, double room) {
    const double w = textWidth(t);
    // A room of zero or less means no limit.
    if (room <= 0 || w <= room + 1e-9) {
        text(x, y, t, a);
        return;
    }
    const Font kept = font_;
    // Text 2.5 inches wide at 10 points with a room of 2 is drawn at 8 points. The last factor
    // keeps rounding from leaving it slightly too wide.
    font_.size = kept.size * room / w * (1 - 1e-9);   // widths grow with the size
    text(x, y, t, a);
    font_ = kept;
}

// "1,234.00" is a figure; "12 kg", "--" and an empty text are not.
bool isFigure(QStringView t) {
    bool digit = false;
    for (const QChar ch : t) {
        if (ch.isLetter()) return false;
        digit = digit || ch.isDigit();
    }
    return digit;
}

void Canvas::line(double x1, double y1, double x2, double y2) {
    page().ops.emplace_back(LineOp{QPointF(x1, y1), QPointF(x2, y2), pen_});
}

void Canvas::rect(double x1, double y1, double x2, double y2) {
    // The corners may come in any order.
    page().ops.emplace_back(RectOp{QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), pen_});
}

void Canvas::fillRect(double x1, double y1, double x2, double y2, const QColor& c) {
    page().ops.emplace_back(FillOp{QRectF(QPointF(x1, y1), QPointF(x2, y2)).normalized(), c});
}

void Canvas::image(const QRectF& r, const QImage& img) {
    if (img.isNull()) return;
    page().ops.emplace_back(ImageOp{r.normalized(), img.format() == QImage::Format_ARGB32
                                                        ? img
                                                        : img.convertToFormat(QImage::Format_ARGB32)});
}

bool Canvas::image(const QRectF& r, const QByteArray& data) {
    const QImage img = QImage::fromData(data);
    if (img.isNull()) return false;
    image(r, img);
    return true;
}

bool Canvas::barcode(Symbology s, const QString& data, const QRectF& r) {
    // Encoded here only to learn whether the data is accepted; the operation stores the data, not
    // the bars.
    if (!barcode::encode(s, data).ok()) return false;
    page().ops.emplace_back(BarcodeOp{s, data, r.normalized()});
    return true;
}

// ---------------------------------------------------------------- text blocks

QStringList wrapText(const QString& text, const Font& font, double width) {
    QStringList out;
    QString norm = text;
    norm.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const double blank = metrics::width(font, QStringLiteral(" "));
    for (const QString& para : norm.split(QLatin1Char('\n'))) {
        // Runs of blanks collapse to one, and a paragraph without words still yields an empty
        // line.
        const QStringList words = para.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            out << QString();
            continue;
        }
        QString line;
        double lineW = 0;
        for (QString word : words) {
            double w = metrics::width(font, word);
            if (!line.isEmpty() && lineW + blank + w <= width + 1e-9) {
                line += QLatin1Char(' ') + word;
                lineW += blank + w;
                continue;
            }
            if (!line.isEmpty()) out << line;
            // A word wider than the column is cut where it no longer fits.
            while (w > width + 1e-9 && word.size() > 1) {
                // At least one character is taken per line, so the loop ends even in a column
                // narrower than a letter. The remainder starts the next line, where following
                // words may join it.
                int n = 1;
                while (n < word.size() && metrics::width(font, word.left(n + 1)) <= width + 1e-9) ++n;
                out << word.left(n);
                word = word.mid(n);
                w = metrics::width(font, word);
            }
            line = word;
            lineW = w;
        }
        out << line;
    }
    return out;
}

// An empty text gives no lines at all, whereas wrapText would return one empty line.
TextBlock::TextBlock(const QString& text, const Font& font, double x1, double x2)
    : lines_(text.isEmpty() ? QStringList() : wrapText(text, font, x2 - x1)), font_(font), x1_(x1) {}

double TextBlock::lineHeight() const { return metrics::lineHeight(font_); }

// next_ advances with each line, so the next call resumes there. The canvas gets its own font
// back.
double TextBlock::print(Canvas& c, double y, int n) {
    const Font keep = c.font();
    c.setFont(font_);
    for (; n > 0 && next_ < lineCount(); --n, ++next_) {
        c.text(x1_, y, lines_[next_]);
        y += lineHeight();
    }
    c.setFont(keep);
    return y;
}

double TextBlock::printToBottom(Canvas& c, double y, double bottomMargin) {
    const Font keep = c.font();
    // linesLeft measures with the canvas's current font, so the block's font must be set before
    // asking.
    c.setFont(font_);
    const int n = c.linesLeft(y, bottomMargin);
    c.setFont(keep);
    return print(c, y, n);
}

} // namespace page
