#pragma once
// A recording of printed pages: every page is an ordered list of drawing operations in
// inches from the sheet's top-left corner. Engines draw through page::Canvas into a
// Document; the destinations (PDF, printer, preview, text files) play it back, and tests
// read it to see what was drawn where.

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <variant>
#include <vector>

namespace page {

// Letter paper, the size a job gets when neither it nor its printer names one.
inline constexpr QSizeF kLetter{8.5, 11.0};

struct Font {
    QString family = QStringLiteral("Arial");
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const Font&) const = default;
};

enum class Align { Left, Right };

// A text run. at.y() is the baseline; at.x() is the left end (Left) or the right end
// (Right). width is the run's measured width, so its left end is at.x() - width when
// right-aligned.
struct TextOp {
    QPointF at;
    QString text;
    Font font;
    Align align = Align::Left;
    double width = 0;
    double left() const { return align == Align::Left ? at.x() : at.x() - width; }
    double right() const { return left() + width; }
    bool operator==(const TextOp&) const = default;
};

struct LineOp {
    QPointF from, to;
    double pen = 1;   // points
    bool operator==(const LineOp&) const = default;
};

struct RectOp {   // outline
    QRectF rect;
    double pen = 1;
    bool operator==(const RectOp&) const = default;
};

struct FillOp {
    QRectF rect;
    QColor color = Qt::black;
    bool operator==(const FillOp&) const = default;
};

struct ImageOp {   // stretched into rect
    QRectF rect;
    QImage image;   // ARGB32
    bool operator==(const ImageOp& o) const { return rect == o.rect && image == o.image; }
};

enum class Symbology { Code39, Code128 };

struct BarcodeOp {   // bars fill rect from left to right, full height
    Symbology symbology = Symbology::Code39;
    QString data;
    QRectF rect;
    bool operator==(const BarcodeOp&) const = default;
};

using Op = std::variant<TextOp, LineOp, RectOp, FillOp, ImageOp, BarcodeOp>;

struct Page {
    QSizeF size = kLetter;   // inches
    std::vector<Op> ops;
    bool operator==(const Page&) const = default;

    // The text runs in drawing order (tests and text destinations).
    std::vector<const TextOp*> texts() const;
    // Every run's text in reading order: by baseline, then from left to right.
    QStringList readingOrder() const;
};

class Document {
public:
    QString title;
    std::vector<Page> pages;

    int pageCount() const { return int(pages.size()); }
    bool operator==(const Document&) const = default;

    // All text runs of all pages in drawing order, and the runs whose text equals t.
    std::vector<const TextOp*> texts() const;
    std::vector<const TextOp*> find(const QString& t) const;
};

} // namespace page
