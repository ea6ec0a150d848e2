/*
 * Turns a dataset into a paged table with nested groups, sums, a total and closing lines. bands()
 * flattens the rows into a sequence of one-line bands; paginate() measures their texts, settles
 * the column widths and gives each band its place and page; drawPage() then draws one page from
 * that Layout. The Layout holds indexes, positions and sums, not the cell texts, so dataset,
 * columns and groups must stay as they were between paginating and drawing. draw() puts the pages
 * on a canvas in order, while pages() hands out a drawer for single pages, which prepare() gives
 * to a Job.
 */
#include "platform/page/listing.h"

#include "platform/ds/dataset.h"
#include "platform/page/job.h"
#include "platform/page/metrics.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace page {

namespace {
constexpr double kPad = 0.04;         // inches between a cell's text and its edges
constexpr double kLeastText = 0.3;    // a column of text gives way down to this width
} // namespace

// Replaces &[name] and %[name], in any letter case, and copies the text between matches through
// last. On page 2 of 7, "Pag. &[Page] de %[Pages]" gives "Pag. 2 de 7". An unknown name stays as
// written, brackets included.
QString expandMacros(const QString& text, int page, int pages, const QString& dateFormat, const QDateTime& now) {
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
        else if (name == QLatin1String("today") || name == QLatin1String("date")) out += now.date().toString(dateFormat);
        else if (name == QLatin1String("time")) out += now.time().toString(QStringLiteral("HH:mm"));
        else out += m.captured(0);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

// One printed line. row and level change meaning with kind; level is an index into groups_, not a
// depth among the enabled groups. The brace initializers in bands() rely on this member order.
struct Listing::Band {
    enum Kind { Header, Row, Footer, Total, Closing } kind;
    int row = -1;                 // data row (Row), the group's first row (Header, Footer), the line (Closing)
    int level = 0;
    std::vector<Decimal> sums;    // per column (Footer, Total)
};

// The reference points into the columns_ vector, so adding another column can invalidate it;
// finish setting up one column before adding the next.
ListingColumn& Listing::addColumn(const QString& field, const QString& title, double width, Qt::Alignment align,
                                  const QString& format) {
    ListingColumn c;
    c.field = field;
    c.title = title;
    c.width = width;
    c.align = align;
    c.format = format;
    columns_.push_back(std::move(c));
    return columns_.back();
}

void Listing::setText(const QString& name, const QString& value) { texts_[name.toLower()] = value; }

QString Listing::text(const QString& name) const {
    auto it = texts_.find(name.toLower());
    return it == texts_.end() ? QString() : it->second;
}

// Groups nest in the order they are added, the outermost first.
ListingGroup& Listing::addGroup(const QString& name, const QString& keyField, const QString& header,
                                const QString& footer) {
    groups_.push_back(ListingGroup{name, keyField, header, footer, true, true});
    return groups_.back();
}

bool Listing::setGroupEnabled(const QString& name, bool on) {
    for (ListingGroup& g : groups_)
        if (g.name.compare(name, Qt::CaseInsensitive) == 0) {
            g.enabled = on;
            return true;
        }
    return false;
}

QSizeF Listing::pageSize() const { return landscape ? QSizeF(paper.height(), paper.width()) : paper; }

// The column's text function wins over the data. Otherwise a missing field or a null value gives
// an empty cell, and the column's format applies to values that convert to a decimal; others fall
// through to the field's own display text.
QString Listing::cell(const ListingColumn& col, int fieldIndex, int row) const {
    if (col.text) return col.text(row);
    if (!data_ || fieldIndex < 0) return {};
    const fb::Value v = data_->value(row, fieldIndex);
    if (v.isNull()) return {};
    if (!col.format.isEmpty()) {
        if (const auto d = v.tryDecimal()) return ds::formatNumber(*d, col.format);
    }
    return data_->field(fieldIndex).format(v);   // the display text, the value read once
}

QString Listing::cellText(size_t column, int row) const {
    if (column >= columns_.size()) return {};
    const ListingColumn& col = columns_[column];
    const ds::Field* f = data_ ? data_->findField(col.field) : nullptr;
    return cell(col, f ? f->index() : -1, row);
}

namespace {
// The format of a column's sums: its own, else its field's, else money's.
QString sumFormat(const ds::ClientDataset* data, const ListingColumn& col, int fieldIndex) {
    QString fmt = col.format;
    if (fmt.isEmpty() && data && fieldIndex >= 0) fmt = data->field(fieldIndex).displayFormat();
    if (fmt.isEmpty()) fmt = QStringLiteral("#,##0.00");
    return fmt;
}
} // namespace

// Shares sumFormat() with paginate(), so a sum is drawn in the same format it was measured in.
QString Listing::sumText(const ListingColumn& col, int fieldIndex, Decimal sum) const {
    return ds::formatNumber(sum, sumFormat(data_, col, fieldIndex));
}

// Puts a row's values in place of {Field}. The fieldText hook is asked first, and an empty answer
// from it falls back to the display text. A name that is no field keeps its braces, and without
// data or a row the pattern returns unchanged.
QString Listing::fill(const QString& pattern, int row) const {
    static const QRegularExpression re(QStringLiteral("\\{(\\w+)\\}"));
    if (!data_ || row < 0) return pattern;
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(pattern);
    while (it.hasNext()) {
        const auto m = it.next();
        out += pattern.mid(last, m.capturedStart() - last);
        const ds::Field* f = data_->findField(m.captured(1));
        QString t;
        if (f && fieldText) t = fieldText(f->name(), row);
        out += !t.isEmpty() ? t : f ? data_->displayText(row, f->index()) : m.captured(0);
        last = m.capturedEnd();
    }
    return out + pattern.mid(last);
}

// Walks the rows once in dataset order, comparing each with the one before, so rows must arrive
// sorted by the group keys: a key that comes back later opens a second group. With one summing
// group, keys A, A, B and totals on, the bands are Header, Row, Row, Footer, Header, Row, Footer,
// Total.
std::vector<Listing::Band> Listing::bands() const {
    std::vector<Band> out;
    const int rows = data_ && data_->isActive() ? data_->rowCount() : 0;
    const size_t ncol = columns_.size();
    std::vector<int> sumField(ncol, -1);
    for (size_t c = 0; c < ncol; ++c)
        if (columns_[c].sum && data_)
            if (const ds::Field* f = data_->findField(columns_[c].field)) sumField[c] = f->index();
    struct Level {
        std::vector<int> fields;
        int first = -1;
        std::vector<Decimal> sums;
        size_t index;
    };
    std::vector<Level> levels;
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (!groups_[i].enabled || !data_) continue;
        std::vector<int> fields;
        // A key such as "a;b" groups by both fields together. Names not found are skipped, and a
        // group left with no field is dropped.
        for (const QString& name : groups_[i].keyField.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (const ds::Field* f = data_->findField(name.trimmed())) fields.push_back(f->index());
        // Keeps i because skipped groups make the position in levels differ from that in groups_.
        if (!fields.empty()) levels.push_back(Level{std::move(fields), -1, std::vector<Decimal>(ncol), i});
    }
    out.reserve(size_t(rows) + 2);
    std::vector<Decimal> total(ncol);
    auto close = [&](size_t from) {   // footers of levels from..innermost, innermost first
        for (size_t k = levels.size(); k-- > from;) {
            if (levels[k].first < 0) continue;
            if (groups_[levels[k].index].sums)
                out.push_back(Band{Band::Footer, levels[k].first, int(levels[k].index), levels[k].sums});
            // The reset happens even when the group prints no footer, or its sums would run on
            // into the next group.
            levels[k].first = -1;
            levels[k].sums.assign(ncol, Decimal());
        }
    };
    // Reads row r - 1, so it may be called only from the second row on; the test of first before
    // it in the loop sees to that.
    auto sameKey = [&](const Level& l, int r) {
        for (int f : l.fields)
            if (!(data_->value(r, f) == data_->value(r - 1, f))) return false;
        return true;
    };
    for (int r = 0; r < rows; ++r) {
        // changed ends as the outermost level whose key differs, and every level inside it
        // restarts too. With levels region and client, client 5 in a new region gets a new header
        // although its own key is the same.
        size_t changed = levels.size();
        for (size_t k = 0; k < levels.size(); ++k) {
            if (levels[k].first < 0 || !sameKey(levels[k], r)) {
                changed = k;
                break;
            }
        }
        // Closing comes before this row's values are added, so the footers hold the sums of the
        // rows above.
        close(changed);
        for (size_t k = changed; k < levels.size(); ++k) {
            levels[k].first = r;
            out.push_back(Band{Band::Header, r, int(levels[k].index), {}});
        }
        out.push_back(Band{Band::Row, r, 0, {}});
        for (size_t c = 0; c < ncol; ++c) {
            if (sumField[c] < 0) continue;
            const Decimal v = data_->value(r, sumField[c]).toDecimal();
            total[c] += v;
            for (Level& l : levels) l.sums[c] += v;
        }
    }
    close(0);
    if (totals) out.push_back(Band{Band::Total, -1, 0, total});
    for (int i = 0; i < closing.size(); ++i) out.push_back(Band{Band::Closing, i, 0, {}});
    return out;
}

// The first pass's result: where every band stands and where the pages break, with the
// page's geometry.
struct Listing::Layout {
    QSizeF size;
    QDateTime at;
    std::vector<Band> bands;
    std::vector<double> top;       // per band
    std::vector<size_t> pageStart; // first band of each page (one more entry: the end)
    std::vector<double> x, w;      // columns
    std::vector<int> fields;
    double left = 0, right = 0, end = 0;   // margins and the columns' right end
    Font bold, company, title;
    double rowH = 0, base = 0, titlesTop = 0, bodyTop = 0, footH = 0;
    // pageStart ends with the band count, so {0, 40, 75} is two pages. With no bands it is {0, 0},
    // still one page.
    int pages() const { return int(pageStart.size()) - 1; }
};

// Gives each column its asked width, at least 0.1, when they fit. Otherwise figures and codes keep
// theirs and the texts share a cap. Texts of 1, 3 and 4 with figures of 2 in a room of 8 leave 6
// for texts: the 1 fits, the other two share 5, so the cap is 2.5.
std::vector<double> columnWidths(const std::vector<ListingColumn>& columns, double room) {
    auto isText = [](const ListingColumn& col) {
        return !col.code && !(col.align & (Qt::AlignRight | Qt::AlignHCenter));
    };
    double asked = 0, figures = 0;
    std::vector<double> texts;
    for (const ListingColumn& col : columns) {
        asked += qMax(col.width, 0.1);
        if (isText(col)) texts.push_back(qMax(col.width, 0.1));
        else figures += qMax(col.width, 0.1);
    }
    double cap = std::numeric_limits<double>::max(), k = 1.0;
    if (asked > room) {
        const double left_for_texts = room - figures;
        // Needs at least 0.1 for each text column; below that, or without texts, every column
        // shrinks by the same factor k.
        if (!texts.empty() && left_for_texts >= 0.1 * double(texts.size())) {
            std::sort(texts.begin(), texts.end());
            double before = 0;
            for (size_t i = 0; i < texts.size(); ++i) {
                const double rest = left_for_texts - before;
                // In ascending order, a column narrower than an equal share of what is left keeps
                // its width and leaves more to the wider ones. The first that is not sets the cap
                // for itself and those after it.
                if (texts[i] * double(texts.size() - i) >= rest) {
                    cap = rest / double(texts.size() - i);
                    break;
                }
                before += texts[i];
            }
        } else {
            k = room / asked;
        }
    }
    std::vector<double> w(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        w[c] = qMax(columns[c].width, 0.1) * k;
        if (isText(columns[c])) w[c] = qMin(w[c], cap);
    }
    return w;
}

// Takes the size as an argument because draw() lays out for the canvas's page, which need not be
// pageSize().
std::shared_ptr<const Listing::Layout> Listing::paginate(QSizeF size) const {
    auto l = std::make_shared<Layout>();
    l->size = size;
    // Read once, so the date and time macros agree on all pages.
    l->at = now.isValid() ? now : QDateTime::currentDateTime();
    l->left = margin;
    l->right = size.width() - margin;
    l->rowH = metrics::lineHeight(font) * 1.25;
    l->base = metrics::ascent(font) + (l->rowH - metrics::lineHeight(font)) / 2;   // baseline in a row
    l->bold = font;
    l->bold.bold = true;
    l->company = l->bold;
    l->company.size = font.size + 2;
    l->title = l->bold;
    l->title.size = font.size + 4;
    l->bands = bands();

    // Columns as wide as columnWidths gives them; then each column as wide as the widest
    // figure or code it prints, and the room left to the texts that would be cut (below).
    const size_t ncol = columns_.size();
    const double room = l->right - l->left;
    for (const ListingColumn& col : columns_) {
        const ds::Field* f = data_ ? data_->findField(col.field) : nullptr;
        l->fields.push_back(f ? f->index() : -1);
    }
    // w is the width given so far. need is what figures and codes take whole, want what everything
    // in the column takes; both stay 0 until the texts are measured.
    std::vector<double> w = columnWidths(columns_, room), need(ncol, 0), want(ncol, 0);
    const int rows = data_ && data_->isActive() ? data_->rowCount() : 0;
    // Numbers in a format of fixed decimals, in a font whose digits are all one width, widen
    // with their magnitude: of such a column only the least and the greatest value are
    // measured (of its rows, and apart of its sums), every other text of every row. The
    // rows are read one after another, each row's columns together.
    auto evenDigits = [](const Font& f) {
        const double zero = metrics::width(f, QStringLiteral("0"));
        for (char16_t d = u'1'; d <= u'9'; ++d)
            if (metrics::width(f, QString(QChar(d))) != zero) return false;
        return true;
    };
    const bool evenRows = evenDigits(font), evenSums = evenDigits(l->bold);
    struct Extremes {
        std::optional<Decimal> lo, hi;
        void add(Decimal d) {
            lo = lo ? qMin(*lo, d) : d;
            hi = hi ? qMax(*hi, d) : d;
        }
    };
    struct Measured {
        // widest counts figures and code values and becomes need; longest counts every text
        // measured and becomes want.
        double widest = 0, longest = 0;
        std::optional<ds::NumberFormat> format;   // of the rows, when measured by their extremes
        Extremes values;
        std::optional<ds::NumberFormat> sumsFormat;
        bool sumsByExtremes = false;
        Extremes sums;
    };
    std::vector<Measured> m(ncol);
    auto measure = [&](size_t c, const Font& f, const QString& t, bool value) {
        const double tw = metrics::width(f, t);
        m[c].longest = qMax(m[c].longest, tw);
        if (value && (columns_[c].code || isFigure(t))) m[c].widest = qMax(m[c].widest, tw);
    };
    auto measureExtremes = [&](size_t c, const Font& f, const Extremes& e, const ds::NumberFormat& format) {
        if (!e.lo) return;
        measure(c, f, format(*e.lo), true);
        measure(c, f, format(*e.hi), true);
    };
    for (size_t c = 0; c < ncol; ++c) {
        const ListingColumn& col = columns_[c];
        QString title = col.title;
        // replace() changes title itself, so the isFigure test below sees the blanks instead of
        // the bars. An ordinary title is passed as no value: it can raise want but not need.
        measure(c, l->bold, title.replace(QLatin1Char('|'), QLatin1Char(' ')), false);
        if (isFigure(title)) m[c].widest = qMax(m[c].widest, metrics::width(l->bold, title));
        if (!col.text && !col.format.isEmpty() && evenRows) {
            ds::NumberFormat f(col.format);
            if (f.fixedDecimals()) m[c].format = f;
        }
        if (col.sum && l->fields[c] >= 0) {
            m[c].sumsFormat = ds::NumberFormat(sumFormat(data_, col, l->fields[c]));
            m[c].sumsByExtremes = evenSums && m[c].sumsFormat->fixedDecimals();
        }
    }
    for (int r = 0; r < rows; ++r)
        for (size_t c = 0; c < ncol; ++c) {
            if (m[c].format) {
                const fb::Value v = data_->value(r, l->fields[c]);
                if (v.isNull()) continue;
                if (const auto d = v.tryDecimal()) {
                    m[c].values.add(*d);
                    continue;
                }
            }
            measure(c, font, cell(columns_[c], l->fields[c], r), true);
        }
    for (const Band& b : l->bands) {
        if (b.kind != Band::Footer && b.kind != Band::Total) continue;
        for (size_t c = 0; c < ncol; ++c) {
            // The column's footer text replaces its sum on the total line, as in sumsLine(); what
            // is measured here must match what is drawn there.
            if (b.kind == Band::Total && !columns_[c].footer.isEmpty()) measure(c, l->bold, columns_[c].footer, true);
            else if (m[c].sumsByExtremes) m[c].sums.add(b.sums[c]);
            else if (m[c].sumsFormat) measure(c, l->bold, (*m[c].sumsFormat)(b.sums[c]), true);
        }
    }
    for (size_t c = 0; c < ncol; ++c) {
        if (m[c].format) measureExtremes(c, font, m[c].values, *m[c].format);
        if (m[c].sumsByExtremes) measureExtremes(c, l->bold, m[c].sums, *m[c].sumsFormat);
        // A column without figures or codes keeps need at 0 and may later give way down to
        // kLeastText.
        if (m[c].widest > 0) need[c] = m[c].widest + 2 * kPad;
        want[c] = qMax(need[c], m[c].longest + 2 * kPad);
    }
    auto total = [](const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); };
    double missing = 0;
    for (size_t c = 0; c < ncol; ++c) missing += qMax(0.0, need[c] - w[c]);
    if (missing > 1e-9) {
        // First the page's free width, then what the other columns can give.
        double got = qMin(missing, qMax(0.0, room - total(w)));
        if (got < missing) {
            std::vector<double> spare(ncol);
            // A column keeps what its figures need and at least kLeastText, or its present width
            // if that is less. A short column has need above w, so its spare is 0.
            for (size_t c = 0; c < ncol; ++c) spare[c] = qMax(0.0, w[c] - qMax(need[c], qMin(w[c], kLeastText)));
            const double all = total(spare);
            const double part = all > 0 ? qMin(1.0, (missing - got) / all) : 0.0;
            for (size_t c = 0; c < ncol; ++c) w[c] -= spare[c] * part;
            got += all * part;
        }
        for (size_t c = 0; c < ncol; ++c)
            if (need[c] > w[c]) w[c] += (need[c] - w[c]) * got / missing;
    }
    // Texts that would be cut (titles included) share the room of their columns, the page's
    // free width and what the columns wider than all they print can spare: each column as
    // wide as all it prints up to one width, the widest giving way first, none narrower
    // than its figures and codes need.
    const double free = qMax(0.0, room - total(w));
    std::vector<double> least(ncol), spare(ncol);
    std::vector<size_t> cut;
    double pool = free, before = 0;
    for (size_t c = 0; c < ncol; ++c) {
        // Capped at the present width, so the least widths together fit in the pool and the search
        // below can start from level 0.
        least[c] = qMin(w[c], qMax(need[c], kLeastText));
        if (want[c] > w[c] + 1e-9) {
            cut.push_back(c);
            before += w[c];
        } else {
            spare[c] = qMax(0.0, w[c] - qMax(want[c], least[c]));
        }
    }
    const double spared = total(spare);
    pool += before + spared;
    if (!cut.empty()) {
        auto width = [&](size_t c, double level) { return qMax(least[c], qMin(want[c], level)); };
        auto sum = [&](double level) {
            double s = 0;
            for (size_t c : cut) s += width(c, level);
            return s;
        };
        double lo = 0, hi = 0;
        for (size_t c : cut) hi = qMax(hi, want[c]);
        double level = hi;
        if (sum(hi) > pool) {
            // Halves the interval 60 times, keeping lo where the sum fits the pool. Wants of 1.5,
            // 3 and 4 with a pool of 5 and small least widths end near level 1.75: 1.5 + 1.75 +
            // 1.75.
            for (int i = 0; i < 60; ++i) {
                const double mid = (lo + hi) / 2;
                (sum(mid) > pool ? hi : lo) = mid;
            }
            level = lo;
        }
        const double taken = sum(level) - before;   // beyond the cut columns' own room
        for (size_t c : cut) w[c] = width(c, level);
        // Free width is used first and the rest comes from the spare in proportion: with 1.1
        // taken, 0.5 free and 1.2 spared, each column gives half of its spare.
        if (taken > free && spared > 0)
            for (size_t c = 0; c < ncol; ++c) w[c] -= spare[c] * qMin(1.0, (taken - free) / spared);
    }
    double at_x = l->left;
    for (size_t c = 0; c < ncol; ++c) {
        l->x.push_back(at_x);
        l->w.push_back(w[c]);
        at_x += w[c];
    }
    l->end = at_x;

    // Header: company, title, the page header, column titles; footer: one line.
    const Font &company = l->company, &title = l->title;
    // These heights and conditions repeat the steps of hy in drawPage(); change both together, or
    // the header runs into the column titles.
    double headH = 0;
    if (!text(QStringLiteral("Compania")).isEmpty() || !text(QStringLiteral("Version")).isEmpty())
        headH += metrics::lineHeight(company) * 1.2;
    if (!text(QStringLiteral("Titulo")).isEmpty()) headH += metrics::lineHeight(title) * 1.3;
    if (!pageHeader.isEmpty() || !text(QStringLiteral("Usuario")).isEmpty()) headH += l->rowH;
    l->titlesTop = margin + headH;
    l->bodyTop = l->titlesTop + l->rowH + 0.03;
    l->footH = l->rowH * 1.5;
    const double bodyBottom = size.height() - margin - l->footH;

    // Pagination: fixed heights.
    l->top.reserve(l->bands.size());
    l->pageStart.push_back(0);
    double y = l->bodyTop;
    for (size_t i = 0; i < l->bands.size(); ++i) {
        const double h = l->bands[i].kind == Band::Row ? l->rowH : l->rowH * 1.15;
        // The second test keeps a band that opens a page on it even when it is too tall, so a
        // break does not leave a page without bands. With rowH 0.2 and a body from 1.5 to 10, 42
        // rows fit and the 43rd starts the next page.
        if (y + h > bodyBottom + 1e-9 && l->pageStart.back() != i) {
            l->pageStart.push_back(i);
            y = l->bodyTop;
        }
        l->top.push_back(y);
        y += h;
    }
    l->pageStart.push_back(l->bands.size());
    return l;
}

// Draws page p, counted from 1 to l.pages(). Positions come from the layout, so pages may be drawn
// in any order; cell texts are read from the dataset again.
void Listing::drawPage(Canvas& c, const Layout& l, int p) const {
    const int count = l.pages();
    const Font &bold = l.bold, &company = l.company, &title = l.title;
    const QString companyText = text(QStringLiteral("Compania")), titleText = text(QStringLiteral("Titulo"));
    const QString userText = text(QStringLiteral("Usuario")), versionText = text(QStringLiteral("Version"));
    const double left = l.left, right = l.right, rowH = l.rowH, base = l.base;

    // A cell's text: a figure or a code column's value whole (smaller when it must), any
    // other text cut to the room.
    auto put = [&](double cx, double cw, double baseline, const QString& t, Qt::Alignment a, bool code = false) {
        if (t.isEmpty()) return;
        QString s = t;
        const double room = cw - 2 * kPad;
        if (!code && !isFigure(s))
            while (!s.isEmpty() && c.textWidth(s) > room + 1e-9) s.chop(1);
        if (a & Qt::AlignRight) c.textWithin(cx + cw - kPad, baseline, s, Align::Right, room);
        else if (a & Qt::AlignHCenter)
            c.textWithin(cx + (cw - qMin(c.textWidth(s), room)) / 2, baseline, s, Align::Left, room);
        else c.textWithin(cx + kPad, baseline, s, Align::Left, room);
    };
    // A line across the page: one holding a figure drawn smaller to fit, any other cut.
    auto across = [&](double baseline, const QString& t) {
        const double room = right - left - kPad;
        bool figure = false;
        for (const QString& word : t.split(QLatin1Char(' '), Qt::SkipEmptyParts)) figure = figure || isFigure(word);
        if (figure || c.textWidth(t) <= room) {
            c.textWithin(left + kPad, baseline, t, Align::Left, room);
            return;
        }
        QString s = t;
        while (!s.isEmpty() && c.textWidth(s) > room) s.chop(1);
        c.text(left + kPad, baseline, s);
    };
    // A sums line; its label takes the first gap between the line's figures that holds it
    // (the widest gap when none does), so it never covers a sum.
    auto sumsLine = [&](const Band& b, double top, const QString& label) {
        std::vector<std::pair<double, double>> taken;   // the printed texts' extents, left to right
        for (size_t i = 0; i < columns_.size(); ++i) {
            const ListingColumn& col = columns_[i];
            QString t;
            Qt::Alignment a = Qt::AlignRight;
            if (b.kind == Band::Total && !col.footer.isEmpty()) {
                t = col.footer;
                a = col.footerAlign;
            } else if (col.sum && l.fields[i] >= 0) {
                t = sumText(col, l.fields[i], b.sums[i]);
            }
            if (t.isEmpty()) continue;
            const double w = qMin(c.textWidth(t), l.w[i] - 2 * kPad);
            const double at = a & Qt::AlignRight ? l.x[i] + l.w[i] - kPad - w
                              : a & Qt::AlignHCenter ? l.x[i] + (l.w[i] - w) / 2 : l.x[i] + kPad;
            taken.emplace_back(at, at + w);
            put(l.x[i], l.w[i], top + base, t, a);
        }
        const double need = c.textWidth(label) + 2 * kPad;
        double from = left, bestStart = left, bestWidth = -1;
        // A closing entry at the right margin, or at the columns' end if farther, makes the space
        // after the last sum a gap too.
        taken.emplace_back(qMax(l.end, right), qMax(l.end, right));
        for (const auto& [start, end] : taken) {
            const double gap = start - from;
            // With left at 0.5, right at 8 and sums at 3 to 4 and 6 to 7, the gaps are 2.5, 2 and
            // 1. A label needing 1.8 goes in the first; one needing 3 fits none and goes in the
            // first as the widest, where put() fits it to the room.
            if (gap >= need) {
                bestStart = from;
                bestWidth = gap;
                break;
            }
            if (gap > bestWidth) {
                bestStart = from;
                bestWidth = gap;
            }
            from = qMax(from, end);
        }
        put(bestStart, qMax(bestWidth, 0.0), top + base, label, Qt::AlignLeft);
    };

    c.setPen(0.5);
    double hy = margin;
    if (!companyText.isEmpty() || !versionText.isEmpty()) {
        c.setFont(company);
        c.text(left, hy + metrics::ascent(company), companyText);
        c.setFont(font);
        if (!versionText.isEmpty()) c.textRight(right, hy + metrics::ascent(company), versionText);
        hy += metrics::lineHeight(company) * 1.2;
    }
    if (!titleText.isEmpty()) {
        c.setFont(title);
        c.text(left + qMax(0.0, (right - left - c.textWidth(titleText)) / 2), hy + metrics::ascent(title), titleText);
        hy += metrics::lineHeight(title) * 1.3;
    }
    c.setFont(font);
    if (!pageHeader.isEmpty() || !userText.isEmpty()) {
        c.text(left, hy + base, expandMacros(pageHeader, p, count, dateFormat, l.at));
        c.textRight(right, hy + base, userText);
    }
    // Column titles.
    c.fillRect(left, l.titlesTop, l.end, l.titlesTop + rowH, QColor(225, 225, 225));
    c.setFont(bold);
    for (size_t i = 0; i < columns_.size(); ++i) {
        QString t = columns_[i].title;
        put(l.x[i], l.w[i], l.titlesTop + base, t.replace(QLatin1Char('|'), QLatin1Char(' ')),
            columns_[i].align & Qt::AlignHorizontal_Mask);
    }
    c.line(left, l.titlesTop + rowH, l.end, l.titlesTop + rowH);
    // Bands.
    for (size_t i = l.pageStart[size_t(p - 1)]; i < l.pageStart[size_t(p)]; ++i) {
        const Band& b = l.bands[i];
        const double top = l.top[i];
        switch (b.kind) {
        case Band::Row:
            c.setFont(font);
            for (size_t k = 0; k < columns_.size(); ++k)
                put(l.x[k], l.w[k], top + base, cell(columns_[k], l.fields[k], b.row), columns_[k].align,
                    columns_[k].code);
            break;
        case Band::Header: {
            c.setFont(bold);
            const ListingGroup& g = groups_[size_t(b.level)];
            across(top + base + rowH * 0.15,
                   fill(g.header.isEmpty() ? QStringLiteral("{") + g.keyField + QStringLiteral("}") : g.header, b.row));
            break;
        }
        case Band::Footer: {
            c.setFont(bold);
            const ListingGroup& g = groups_[size_t(b.level)];
            c.line(left, top + 0.01, l.end, top + 0.01);
            // The fields named in the footer are read from the group's first row, so they suit
            // values that are the same in the whole group.
            sumsLine(b, top + rowH * 0.1, fill(g.footer, b.row));
            break;
        }
        case Band::Total:
            c.setFont(bold);
            c.line(left, top + 0.01, l.end, top + 0.01);
            sumsLine(b, top + rowH * 0.1, totalLabel);
            break;
        case Band::Closing:
            c.setFont(font);
            across(top + base + rowH * 0.1, closing.at(b.row));
            break;
        }
    }
    // Page footer.
    c.setFont(font);
    // The rule stands half a row into the footer, and the text row under it ends at the margin.
    // With rowH 0.2, margin 0.5 and a height of 11, fy is 11 - 0.5 - 0.3 + 0.1 = 10.3 and the row
    // ends at 10.5.
    const double fy = l.size.height() - margin - l.footH + rowH * 0.5;
    c.line(left, fy, right, fy);
    c.text(left, fy + base, expandMacros(footerLeft, p, count, dateFormat, l.at));
    c.textRight(right, fy + base, expandMacros(footerRight, p, count, dateFormat, l.at));
}

PagesPtr Listing::pages() const {
    const QSizeF size = pageSize();
    std::shared_ptr<const Layout> layout = paginate(size);
    const int count = layout->pages();
    // The drawer shares the layout but holds this as a bare pointer, so the listing must outlive
    // the pages.
    return std::make_shared<Pages>(text(QStringLiteral("Titulo")), count, size,
                                   [this, layout](Canvas& c, int p) { drawPage(c, *layout, p); });
}

void Listing::draw(Canvas& c) const {
    const std::shared_ptr<const Layout> layout = paginate(c.pageSize());
    for (int p = 1; p <= layout->pages(); ++p) {
        if (p > 1) c.newPage();
        drawPage(c, *layout, p);
    }
}

Document Listing::document() const {
    Document d;
    d.title = text(QStringLiteral("Titulo"));
    Canvas c(d, pageSize());
    draw(c);
    return d;
}

void Listing::prepare(Job& job) const {
    if (job.title.isEmpty()) job.title = text(QStringLiteral("Titulo"));
    job.paper = pageSize();
    // A body would win over pages in Job::run().
    job.body = nullptr;
    // Laid out when the run asks for the pages, so the listing must live until then and as long as
    // those pages are drawn; its own pageSize() sets their size, whatever the hooks do to
    // job.paper.
    job.pages = [this] { return pages(); };
}

} // namespace page
