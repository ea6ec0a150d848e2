#pragma once
// The surface every print draws on: operations in inches from the sheet's top-left
// corner, recorded into a page::Document.
//
//   page::Document doc;
//   page::Canvas c(doc, {8.5, 11});
//   c.setFont({"Courier New", 10});
//   c.text(1, 1, "Hola");                 // left end at x 1, baseline at y 1
//   c.textRight(5, 1, "1,234.00");        // right end at x 5
//   c.line(1, 1.1, 5, 1.1);
//   c.newPage();
//
// A text drawn in a barcode font (page::barcode::forFamily) is recorded as a barcode as
// tall as the font size, its bars standing on the baseline; data its symbology refuses
// is recorded as plain text.

#include "platform/page/document.h"

#include <QByteArray>
#include <QStringList>

namespace page {

class Canvas {
public:
    // Draws into doc with pages of pageSize inches; starts the first page.
    Canvas(Document& doc, QSizeF pageSize = kLetter);

    Document& document() { return doc_; }
    QSizeF pageSize() const { return size_; }
    double pageWidth() const { return size_.width(); }
    double pageHeight() const { return size_.height(); }
    // The size of the pages started from now on.
    void setPageSize(QSizeF s) { size_ = s; }
    int pageNumber() const { return doc_.pageCount(); }   // 1-based
    void newPage();

    void setFont(const Font& f) { font_ = f; }
    const Font& font() const { return font_; }
    void setPen(double points) { pen_ = points; }
    double pen() const { return pen_; }

    double textWidth(const QString& text) const;
    double ascent() const;
    double descent() const;
    double lineHeight() const;
    // Whole lines of the current font from baseline y down to the page's bottom less
    // bottomMargin (y's own line included when it fits).
    int linesLeft(double y, double bottomMargin = 0) const;

    void text(double x, double y, const QString& text);
    void textRight(double x, double y, const QString& text);
    void text(double x, double y, const QString& text, Align a);
    // Draws text whole: when it is wider than `room` (inches, > 0) it is drawn in a smaller
    // size of the current font that fits, never with fewer characters. The current font
    // stays as it was.
    void textWithin(double x, double y, const QString& text, Align a, double room);
    void line(double x1, double y1, double x2, double y2);
    void rect(double x1, double y1, double x2, double y2);
    void fillRect(double x1, double y1, double x2, double y2, const QColor& c = Qt::black);
    void image(const QRectF& r, const QImage& img);
    // Encoded picture (BMP, PNG, JPEG...); one that does not decode draws nothing (false).
    bool image(const QRectF& r, const QByteArray& data);
    // Bars of data in r (false and nothing drawn when the symbology refuses the data).
    bool barcode(Symbology s, const QString& data, const QRectF& r);

private:
    Page& page() { return doc_.pages.back(); }
    Document& doc_;
    QSizeF size_;
    Font font_;
    double pen_ = 1;
};

// A figure: a text that holds a digit and no letter (amounts, quantities, percentages,
// dates, phone and tax numbers). Prints may cut a text to its room, never a figure.
bool isFigure(QStringView text);

// A text broken into lines at blanks to fit between x1 and x2 in a font; line breaks in
// the text stand. A word wider than the column is cut where it no longer fits.
class TextBlock {
public:
    TextBlock(const QString& text, const Font& font, double x1, double x2);

    int lineCount() const { return int(lines_.size()); }
    int remaining() const { return lineCount() - next_; }
    bool done() const { return next_ >= lineCount(); }
    const QStringList& lines() const { return lines_; }
    double lineHeight() const;
    // Prints the next n lines (fewer when fewer remain), the first on baseline y, each
    // following one line height lower; returns the baseline after the last line printed.
    double print(Canvas& c, double y, int n);
    // Prints the lines that fit from baseline y to the page's bottom less bottomMargin.
    double printToBottom(Canvas& c, double y, double bottomMargin = 0);

private:
    QStringList lines_;
    Font font_;
    double x1_;
    int next_ = 0;
};

// Breaks text as TextBlock does.
QStringList wrapText(const QString& text, const Font& font, double width);

} // namespace page
