#pragma once
// Tabular reports: the rows of a dataset in columns under a page header, with named
// group levels (header line, footer with sums), report totals and a page footer.
//
//   page::Listing l(&datos);
//   l.setText("Compania", compania);  l.setText("Titulo", titulo);  l.setText("Usuario", usuario);
//   l.addColumn("ARTICULO", "Código", 1.0);
//   l.addColumn("TOTAL", "Total", 1.0, Qt::AlignRight, "#,##0.00").sum = true;
//   l.addGroup("Fami", "CODFAMI", "Familia: {CODFAMI} {NOMFAMI}", "Total familia {CODFAMI}");
//   l.setGroupEnabled("fami", false);                // names without regard to case
//   page::Job job;  l.prepare(job);  job.run();      // or page::Document d = l.document();
//
// Pages are broken in a first pass: rows, group headings and footers have fixed heights
// and the sums are added up there, so the page count ("Pág: n/m") is known before any
// page is drawn. A page is drawn only when a destination asks for it (pages()): the
// preview draws the pages it shows, files and printers all of them.
//
// Columns asked wider than the page: the text (left-aligned) columns give up the room,
// the widest first. A figure (page::isFigure) is never cut, nor any value of a column
// marked `code` (a code, series, NIT or document number names nothing once cut): the first
// pass measures every figure a column prints (its rows and its sums) and every value of a
// code column (numbers of a format with fixed decimals, whose text widens with their
// magnitude when the font's digits are all one width, by their least and greatest values
// alone), and widens the column to the widest one, taking the room from the page's
// free width and then from the other columns down to what their own figures and codes
// need (a column of text to 0.3 inch at least); a value that still does not fit is drawn
// smaller within its cell. Then the columns whose texts (titles included) would be cut
// take the room left: the page's free width, then what columns wider than all they print
// can spare, the smallest wants met first. Texts are cut to their column; a sums line's label
// takes the first gap between its line's figures that holds it (the widest gap when none
// does) and is cut to it; a group heading or closing line that holds a figure is
// drawn smaller to fit the page, any other is cut at the margin.

#include "platform/core/decimal.h"
#include "platform/page/pages.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>

namespace ds {
class ClientDataset;
}

namespace page {

class Job;

// Page macros, with either prefix: &[Page], &[Pages], %[Today] / &[Date], %[Time] / &[Time].
QString expandMacros(const QString& text, int page, int pages, const QString& dateFormat,
                     const QDateTime& now = QDateTime::currentDateTime());

struct ListingColumn {
    QString field;
    QString title;
    double width = 1;                        // inches
    Qt::Alignment align = Qt::AlignLeft;     // AlignLeft, AlignRight or AlignHCenter
    QString format;                          // number format ("#,##0.00"); "" = the field's own
    bool sum = false;                        // summed in group footers and the report total
    bool code = false;                       // codes, series, NITs or document numbers: whole as figures
    std::function<QString(int row)> text;    // cell text of a row; default: the field's value
    QString footer;                          // fixed text of the totals line
    Qt::Alignment footerAlign = Qt::AlignRight;
};

// The columns' widths within `room` (inches): as wide as asked; when they do not fit, the
// text columns (left-aligned, not `code`) give up the room, the widest first (each cut down to one
// width, the narrow ones kept); only when the figure columns alone leave no room are all
// the columns narrowed together.
std::vector<double> columnWidths(const std::vector<ListingColumn>& columns, double room);

struct ListingGroup {
    QString name;
    QString keyField; // a field, or several separated by ";" (a new group when any changes)
    QString header;   // "{FIELD}" stands for the field's text in the group's first row
    QString footer;   // label of the sums line, with "{FIELD}" as above
    bool enabled = true;
    bool sums = true;   // a sums line closes the group (off: the heading only)
};

class Listing {
public:
    explicit Listing(ds::ClientDataset* data = nullptr) : data_(data) {}
    void setDataset(ds::ClientDataset* data) { data_ = data; }
    ds::ClientDataset* dataset() const { return data_; }

    ListingColumn& addColumn(const QString& field, const QString& title, double width,
                             Qt::Alignment align = Qt::AlignLeft, const QString& format = {});
    std::vector<ListingColumn>& columns() { return columns_; }
    const std::vector<ListingColumn>& columns() const { return columns_; }

    // Named texts ("Compania", "Titulo", "Usuario", "Version"...), names without regard to case.
    void setText(const QString& name, const QString& value);
    QString text(const QString& name) const;

    // Group levels, outermost first.
    ListingGroup& addGroup(const QString& name, const QString& keyField, const QString& header = {},
                           const QString& footer = {});
    const std::vector<ListingGroup>& groups() const { return groups_; }
    // Switches a level on or off by name (without regard to case); false when there is none.
    bool setGroupEnabled(const QString& name, bool on);

    bool totals = true;
    QString totalLabel = QStringLiteral("Total general");
    QStringList closing;                                          // lines after the report total, one a row
    QString pageHeader;                                           // under the title, macros
    QString footerLeft = QStringLiteral("%[Today] %[Time]");     // macros
    QString footerRight = QStringLiteral("Pág: &[Page]/&[Pages]");
    QString dateFormat = QStringLiteral("yyyy/MM/dd");
    QSizeF paper = kLetter;
    bool landscape = false;
    double margin = 10 / 25.4;   // inches on every side
    Font font{QStringLiteral("Arial"), 8};
    QDateTime now;               // date and time printed; invalid = when drawn
    // The text "{FIELD}" stands for in group headings and footers; empty, or an empty
    // answer: the field's display text.
    std::function<QString(const QString& field, int row)> fieldText;

    // The text row `row` shows in column `column`, as laid out before any cut.
    QString cellText(size_t column, int row) const;

    QSizeF pageSize() const;
    // Breaks the pages (first pass) and gives them to draw on demand (the listing and its
    // dataset must outlive them).
    PagesPtr pages() const;
    // Draws every page from the canvas's current page on (which it fills first).
    void draw(Canvas& c) const;
    Document document() const;
    // Makes the job print this listing: title, paper and its pages drawn on demand (the
    // listing must outlive the job).
    void prepare(Job& job) const;

private:
    struct Band;
    struct Layout;
    std::shared_ptr<const Layout> paginate(QSizeF size) const;
    void drawPage(Canvas& c, const Layout& l, int page) const;
    std::vector<Band> bands() const;
    QString cell(const ListingColumn& col, int fieldIndex, int row) const;
    QString sumText(const ListingColumn& col, int fieldIndex, Decimal sum) const;
    QString fill(const QString& pattern, int row) const;

    ds::ClientDataset* data_;
    std::vector<ListingColumn> columns_;
    std::vector<ListingGroup> groups_;
    std::map<QString, QString> texts_;   // by lower-case name
};

} // namespace page
