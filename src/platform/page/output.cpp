/*
 * Turns a report's pages into PDF, HTML, RTF, plain text or a saved NDR file, and reads an NDR
 * file back into a Document. The PDF route paints one page at a time straight into the file, while
 * the other formats are built whole in memory and then written. Both routes go through QSaveFile,
 * so a write that fails leaves a file already at that path as it was. The NDR writer and reader
 * share no description of the layout: the order of fields in one must be matched in the other.
 * Failures come back as false or an empty optional, with a text for the user when the caller
 * passes a place for it.
 */
#include "platform/page/output.h"

#include "platform/page/metrics.h"
#include "platform/page/render.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace page {

QString formatCaption(FileFormat f) {
    switch (f) {
    case FileFormat::Ndr: return QStringLiteral("Rave Snapshot File (NDR)");
    case FileFormat::Prn: return QStringLiteral("Native Printer Output (PRN)");
    case FileFormat::Pdf: return QStringLiteral("Adobe Acrobat (PDF)");
    case FileFormat::Html: return QStringLiteral("Web Page (HTML)");
    case FileFormat::Rtf: return QStringLiteral("Rich Text Format (RTF)");
    case FileFormat::Txt: return QStringLiteral("Plain Text (TXT)");
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new format lacks its case.
    return {};
}

// Patterns are separated by ";" and the first one matters: formatExtension takes the extension
// from it.
QString formatPatterns(FileFormat f) {
    switch (f) {
    case FileFormat::Ndr: return QStringLiteral("*.ndr");
    case FileFormat::Prn: return QStringLiteral("*.prn");
    case FileFormat::Pdf: return QStringLiteral("*.pdf");
    case FileFormat::Html: return QStringLiteral("*.html;*.htm");
    case FileFormat::Rtf: return QStringLiteral("*.rtf");
    case FileFormat::Txt: return QStringLiteral("*.txt");
    }
    return {};
}

// The dot is kept: "*.html;*.htm" gives "*.html" and then ".html". A format without patterns gives
// an empty text.
QString formatExtension(FileFormat f) {
    QString first = formatPatterns(f).section(QLatin1Char(';'), 0, 0);
    if (first.startsWith(QLatin1Char('*'))) first.remove(0, 1);
    return first;
}

// Path separators and the colon become hyphens: " Ventas 01/02 " gives "Ventas 01-02". No
// extension is added.
QString proposedFileName(const QString& title) {
    QString name = title.trimmed();
    for (QChar c : {QLatin1Char('/'), QLatin1Char('\\'), QLatin1Char(':')}) name.replace(c, QLatin1Char('-'));
    return name;
}

namespace {

QString cannotCreate(const QString& path) { return QStringLiteral("No se pudo crear el archivo ") + path; }

// Returns false in every case, so a caller can set the message and leave in one statement; a null
// `error` drops the text.
bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// Text runs of a page sorted in reading order.
std::vector<const TextOp*> readingRuns(const Page& p) {
    // Baselines within a millionth of an inch count as one line, so rounding in the coordinates
    // does not put a right-hand cell before a left-hand one. The stable sort keeps drawing order
    // for runs at the same place.
    auto runs = p.texts();
    std::stable_sort(runs.begin(), runs.end(), [](const TextOp* a, const TextOp* b) {
        if (qAbs(a->at.y() - b->at.y()) > 1e-6) return a->at.y() < b->at.y();
        return a->left() < b->left();
    });
    return runs;
}

QString htmlEscape(const QString& s) { return s.toHtmlEscaped(); }

// Fixed notation with a point whatever the locale, as CSS needs: 0.5 gives "0.5000in".
QString inches(double v) { return QString::number(v, 'f', 4) + QStringLiteral("in"); }

QString rtfEscape(const QString& s) {
    QString out;
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (u < 128) {
            out += c;
        } else {
            out += QStringLiteral("\\u%1?").arg(int(short(u)));
        }
    }
    return out;
}

// ---------------------------------------------------------------- NDR
constexpr quint32 kMagic = 0x564c4e44;   // "VLND"
// fromNdr accepts this number alone, so raising it after a change of layout makes files of the
// former layout be refused rather than misread.
constexpr quint16 kVersion = 1;
// These values are stored in files: renumbering them breaks the reading of saved reports. Zero is
// left out, and a read past the end yields zero, which fromNdr rejects.
enum Tag : quint8 { TText = 1, TLine, TRect, TFill, TImage, TBarcode };

// The three styles share one byte: bold and underlined is 1 + 4 = 5. get() must read the same
// fields in the same order.
void put(QDataStream& s, const Font& f) {
    quint8 flags = (f.bold ? 1 : 0) | (f.italic ? 2 : 0) | (f.underline ? 4 : 0);
    s << f.family << f.size << flags;
}
void get(QDataStream& s, Font& f) {
    quint8 flags = 0;
    s >> f.family >> f.size >> flags;
    f.bold = flags & 1;
    f.italic = flags & 2;
    f.underline = flags & 4;
}

// Visitor for toNdr, with one overload for each kind of operation. The tag goes first because
// fromNdr chooses by it what to read next; a field added here needs its read at the same place
// there.
struct Writer {
    QDataStream& s;
    void operator()(const TextOp& t) const {
        s << quint8(TText) << t.at << t.text;
        put(s, t.font);
        // Alignment is stored as one byte, 1 for right; 0 is read back as left.
        s << quint8(t.align == Align::Right) << t.width;
    }
    void operator()(const LineOp& l) const { s << quint8(TLine) << l.from << l.to << l.pen; }
    void operator()(const RectOp& r) const { s << quint8(TRect) << r.rect << r.pen; }
    void operator()(const FillOp& f) const { s << quint8(TFill) << f.rect << f.color; }
    void operator()(const ImageOp& i) const { s << quint8(TImage) << i.rect << i.image; }
    void operator()(const BarcodeOp& b) const {
        s << quint8(TBarcode) << quint8(b.symbology == Symbology::Code128) << b.data << b.rect;
    }
};

} // namespace

// ---------------------------------------------------------------- PDF

namespace {

// The pages of a PDF, handed one by one to `paint`.
using PageRun = std::function<void(const std::function<void(const Page&)>& paint)>;

// `first` is the size of the first page, needed before painting begins because the device takes
// its page layout before the painter starts. `run` decides where the pages come from, a finished
// Document or pages drawn on demand.
bool pdfFile(const QString& title, QSizeF first, const PageRun& run, const QString& path, QString* error) {
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) return fail(error, cannotCreate(path));
    {
        // Painter and writer live in an inner scope so that both are gone, and their output is in
        // `file`, before the commit below.
        QPdfWriter pdf(&file);
        pdf.setResolution(300);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Velmora"));
        setDevicePage(pdf, first);
        QPainter p;
        if (!p.begin(&pdf)) {
            // Gives up the temporary file, so nothing replaces the file at `path`.
            file.cancelWriting();
            return fail(error, cannotCreate(path));
        }
        // Once begun, the device already stands on its first page; the flag is true for that page
        // alone.
        bool isFirst = true;
        run([&](const Page& page) {
            paintNextPage(p, pdf, page, isFirst);
            isFirst = false;
        });
        // Ending the painter finishes the PDF, so a failure here means an incomplete file and it
        // is dropped.
        if (!p.end()) {
            file.cancelWriting();
            return fail(error, cannotCreate(path));
        }
    }
    // Only now does the new file take the place of the old one. An earlier write error also makes
    // the commit fail.
    if (!file.commit()) return fail(error, cannotCreate(path));
    return true;
}

} // namespace

// With no pages there is no front() to ask for a size, so letter paper is used.
bool writePdf(const Document& doc, const QString& path, QString* error) {
    return pdfFile(doc.title, doc.pages.empty() ? kLetter : doc.pages.front().size,
                   [&](const auto& paint) {
                       for (const Page& p : doc.pages) paint(p);
                   },
                   path, error);
}

// Pages are numbered from 1 here. Each is handed to the painter through the callback, without
// building a Document first.
bool writePdf(Pages& pages, const QString& path, QString* error) {
    return pdfFile(pages.title(), pages.pageSize(1), [&](const auto& paint) { pages.forEach(1, 0, paint); }, path,
                   error);
}

// ---------------------------------------------------------------- text formats

// The grid of ten characters to the inch is wider than most fonts: runs that lie apart on
// the page may meet on a text line. Each run of a line is written whole, in the order of
// their left edges on the page, one that would fall on the one before it or begin where it
// ends starting one blank after it.
QByteArray toText(const Document& doc) {
    // Places text at ten columns and six lines to the inch; lines, boxes, images and barcodes
    // leave no trace. Runs are first gathered by row and then laid out from left to right, since
    // the place of one depends on where the former ended.
    QStringList pages;
    for (const Page& p : doc.pages) {
        struct Run {
            double left;   // the run's left edge on the page
            int col;
            QString text;
        };
        QMap<int, std::vector<Run>> runs;   // by row
        for (const TextOp* t : p.texts()) {
            // A baseline at 1.5 inches falls on row 9; one above the page's top edge goes to row
            // 0.
            const int row = qMax(0, qRound(t->at.y() * 6));
            // Other than for left alignment, `x` is the right edge: at 7.5 inches an
            // eight-character figure starts at column 75 - 8 = 67.
            int col = t->align == Align::Left ? qRound(t->at.x() * 10) : qRound(t->at.x() * 10) - int(t->text.size());
            QString text = t->text;
            // A run that starts before column 0 loses the characters that fall outside, so the
            // rest keep their columns: at -3 the first three go.
            if (col < 0) {
                text = text.mid(-col);
                col = 0;
            }
            runs[row].push_back({t->left(), col, text});
        }
        QMap<int, QString> rows;
        for (auto it = runs.begin(); it != runs.end(); ++it) {
            auto& line_runs = it.value();
            std::stable_sort(line_runs.begin(), line_runs.end(),
                             [](const Run& a, const Run& b) { return a.left < b.left; });
            QString& line = rows[it.key()];
            for (const Run& r : line_runs) {
                const QString& text = r.text;
                // With "AB" on the line, "CD" at column 2 would touch the "B", so it moves to
                // column 3 and gives "AB CD". Asked for at column 3 it stays, as the blank is
                // already there.
                int col = r.col;
                // On text already there, or right after it: one blank after the line's end.
                if (col <= line.size() && !line.mid(qMax(0, col - 1)).trimmed().isEmpty()) col = int(line.size()) + 1;
                // The line is padded first because replace() overwrites only what exists; then
                // exactly the run's length is overwritten and later columns do not shift.
                if (line.size() < col + text.size()) line = line.leftJustified(col + int(text.size()), QLatin1Char(' '));
                line.replace(col, text.size(), text);
            }
        }
        QStringList lines;
        // A page without text gives -1 and so no lines.
        const int last = rows.isEmpty() ? -1 : rows.lastKey();
        for (int r = 0; r <= last; ++r) {
            // Rows without text come back empty and still take a line, which keeps the vertical
            // spacing of the page.
            QString l = rows.value(r);
            while (l.endsWith(QLatin1Char(' '))) l.chop(1);
            lines << l;
        }
        pages << lines.join(QStringLiteral("\r\n"));
    }
    // The form feed comes after the line break, so it stands at the start of the next page's first
    // line.
    return (pages.join(QStringLiteral("\r\n\f")) + QStringLiteral("\r\n")).toUtf8();
}

// Each page is a box of its paper size with every text run placed absolutely inside it. Only texts
// are written, not lines, fills, images or barcodes.
QByteArray toHtml(const Document& doc) {
    QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
                  htmlEscape(doc.title) +
                  QStringLiteral("</title>\n<style>\n.page{position:relative;margin:0.2in auto;background:#fff;"
                                 "border:1px solid #999;overflow:hidden}\n"
                                 ".page div{position:absolute;white-space:pre;line-height:1}\n</style>\n"
                                 "</head>\n<body>\n");
    for (const Page& p : doc.pages) {
        out += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                   .arg(inches(p.size.width()), inches(p.size.height()));
        for (const TextOp* t : readingRuns(p)) {
            // The page gives the baseline but CSS wants the top edge, so the font's ascent is
            // subtracted: baseline 1 inch and ascent 0.1 give 0.9000in.
            QString style = QStringLiteral("left:%1;top:%2;font-family:'%3';font-size:%4pt")
                                .arg(inches(t->left()), inches(t->at.y() - metrics::ascent(t->font)),
                                     htmlEscape(t->font.family), QString::number(t->font.size));
            if (t->font.bold) style += QStringLiteral(";font-weight:bold");
            if (t->font.italic) style += QStringLiteral(";font-style:italic");
            if (t->font.underline) style += QStringLiteral(";text-decoration:underline");
            // Both values go in a single arg() call, so a "%2" within the style or the text is not
            // taken for a placeholder.
            out += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, htmlEscape(t->text));
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out.toUtf8();
}

// The body is built before the font table, though it follows it in the file, because the fonts
// used are known only after all the runs are seen.
QByteArray toRtf(const Document& doc) {
    QStringList fonts;
    auto fontIndex = [&](const QString& family) {
        // The position in the list is the number written after \f, so the list may grow but must
        // not be reordered.
        qsizetype i = fonts.indexOf(family);
        if (i < 0) {
            fonts << family;
            i = fonts.size() - 1;
        }
        return int(i);
    };
    QString body;
    for (size_t pi = 0; pi < doc.pages.size(); ++pi) {
        if (pi > 0) body += QStringLiteral("\\page\n");
        const auto runs = readingRuns(doc.pages[pi]);
        // Runs whose baselines lie within a fifth of their height of each other share a line.
        double lineY = 0;
        // `lineY` keeps the baseline of the line's first run. At 10 points the limit is 10 / 72 /
        // 5, about 0.028 inch: a run 0.02 lower joins the line after a tab, one 0.05 lower starts
        // a new paragraph.
        bool open = false;
        for (const TextOp* t : runs) {
            if (open && t->at.y() - lineY > t->font.size / 72.0 / 5) {
                body += QStringLiteral("\\par\n");
                open = false;
            }
            if (open) body += QStringLiteral("\\tab ");
            else lineY = t->at.y();
            open = true;
            // RTF sizes are in half points, so 8 points is \fs16. The blank before the text ends
            // the last control word and is not printed. The text is filled in last, so a "%"
            // sequence in it cannot catch a later argument.
            body += QStringLiteral("{\\f%1\\fs%2%3%4%5 %6}")
                        .arg(fontIndex(t->font.family))
                        .arg(qRound(t->font.size * 2))
                        .arg(t->font.bold ? QStringLiteral("\\b") : QString())
                        .arg(t->font.italic ? QStringLiteral("\\i") : QString())
                        .arg(t->font.underline ? QStringLiteral("\\ul") : QString())
                        .arg(rtfEscape(t->text));
        }
        // Ends the page's last line, so that the next page's text does not continue its paragraph.
        if (open) body += QStringLiteral("\\par\n");
    }
    QString table;
    for (int i = 0; i < fonts.size(); ++i) table += QStringLiteral("{\\f%1 %2;}").arg(i).arg(rtfEscape(fonts[i]));
    // \deff0 names font 0 as the default, so the table must have one even when there is no text.
    if (fonts.isEmpty()) table = QStringLiteral("{\\f0 Arial;}");
    return (QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl") + table + QStringLiteral("}\n") + body +
            QStringLiteral("}\n"))
        .toLatin1();
}

// Layout: magic, version, title and page count; for each page its size, its operation count and
// the operations; then the SHA-1 digest of all that.
QByteArray toNdr(const Document& doc) {
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // Pins the encoding of Qt types such as QString and QImage, so a newer Qt writes the same
    // bytes. fromNdr must set the same version.
    s.setVersion(QDataStream::Qt_6_0);
    s << kMagic << kVersion << doc.title << quint32(doc.pages.size());
    const Writer w{s};
    for (const Page& p : doc.pages) {
        s << p.size << quint32(p.ops.size());
        for (const Op& op : p.ops) std::visit(w, op);
    }
    // A digest of everything before it: a damaged file is told from a good one.
    return bytes + QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

// Undoes toNdr. Any mismatch gives an empty optional, never a part of a document.
std::optional<Document> fromNdr(const QByteArray& file) {
    const int digest = QCryptographicHash::hashLength(QCryptographicHash::Sha1);
    // The least to make sense of is the 20-byte digest plus 4 bytes of magic and 2 of version.
    if (file.size() < digest + 6) return std::nullopt;
    const QByteArray bytes = file.left(file.size() - digest);
    // Checked before anything is parsed, so a cut or altered file normally stops here.
    if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha1) != file.right(digest)) return std::nullopt;
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, pages = 0;
    quint16 version = 0;
    Document doc;
    s >> magic >> version;
    if (s.status() != QDataStream::Ok || magic != kMagic || version != kVersion) return std::nullopt;
    // The count is tested before the loop. The 20 bytes of a page are two 8-byte doubles for its
    // size and 4 for its operation count.
    s >> doc.title >> pages;
    // Every page takes at least 20 bytes: a count beyond that is damage, not a document.
    if (s.status() != QDataStream::Ok || pages > quint32(bytes.size() / 20)) return std::nullopt;
    for (quint32 i = 0; i < pages; ++i) {
        Page p;
        quint32 ops = 0;
        s >> p.size >> ops;
        // An operation takes at least its tag byte, so a count above the file's size is
        // impossible; testing it first keeps reserve() from asking for a huge block.
        if (s.status() != QDataStream::Ok || ops > quint32(bytes.size())) return std::nullopt;
        p.ops.reserve(ops);
        for (quint32 j = 0; j < ops; ++j) {
            quint8 tag = 0;
            s >> tag;
            switch (tag) {
            case TText: {
                TextOp t;
                quint8 right = 0;
                s >> t.at >> t.text;
                get(s, t.font);
                // Alignment comes before width, the order in which Writer puts them.
                s >> right >> t.width;
                t.align = right ? Align::Right : Align::Left;
                p.ops.emplace_back(std::move(t));
                break;
            }
            case TLine: {
                LineOp l;
                s >> l.from >> l.to >> l.pen;
                p.ops.emplace_back(l);
                break;
            }
            case TRect: {
                RectOp r;
                s >> r.rect >> r.pen;
                p.ops.emplace_back(r);
                break;
            }
            case TFill: {
                FillOp f;
                s >> f.rect >> f.color;
                p.ops.emplace_back(f);
                break;
            }
            case TImage: {
                ImageOp im;
                s >> im.rect >> im.image;
                // Qt streams images as PNG, so the pixel format read may differ from the one
                // saved; images are brought to ARGB32. A null image is left alone.
                if (!im.image.isNull() && im.image.format() != QImage::Format_ARGB32)
                    im.image = im.image.convertToFormat(QImage::Format_ARGB32);
                p.ops.emplace_back(std::move(im));
                break;
            }
            case TBarcode: {
                BarcodeOp b;
                quint8 sym = 0;
                s >> sym >> b.data >> b.rect;
                b.symbology = sym ? Symbology::Code128 : Symbology::Code39;
                p.ops.emplace_back(std::move(b));
                break;
            }
            default: return std::nullopt;
            }
            // One test after each operation covers all its reads, because the stream keeps its
            // first error until it is reset.
            if (s.status() != QDataStream::Ok) return std::nullopt;
        }
        doc.pages.push_back(std::move(p));
    }
    // Bytes left over mean that the counts do not match the content, so the file is refused.
    if (s.status() != QDataStream::Ok || !s.atEnd()) return std::nullopt;
    return doc;
}

// Tells the two failures apart for the user: the file cannot be opened, or its content is not a
// valid report. `error` is left untouched on success.
std::optional<Document> readNdr(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("No se pudo abrir el archivo ") + path;
        return std::nullopt;
    }
    auto doc = fromNdr(f.readAll());
    if (!doc && error)
        *error = QStringLiteral("El archivo ") + path + QStringLiteral(" no es un reporte guardado o está dañado.");
    return doc;
}

// ---------------------------------------------------------------- files

bool writeFile(const Document& doc, FileFormat f, const QString& path, QString* error) {
    // Both formats get PDF content and are written by pdfFile, so the switch below handles only
    // the formats built in memory.
    if (f == FileFormat::Pdf || f == FileFormat::Prn) return writePdf(doc, path, error);
    QByteArray bytes;
    switch (f) {
    case FileFormat::Ndr: bytes = toNdr(doc); break;
    case FileFormat::Html: bytes = toHtml(doc); break;
    case FileFormat::Rtf: bytes = toRtf(doc); break;
    case FileFormat::Txt: bytes = toText(doc); break;
    default: break;
    }
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) return fail(error, cannotCreate(path));
    // A short write counts as failure just like a failed commit, so a truncated file does not
    // replace the old one.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        return fail(error, cannotCreate(path));
    }
    return true;
}

// PDF and PRN take the pages one by one; the other formats need the whole document in memory
// first.
bool writeFile(Pages& pages, FileFormat f, const QString& path, QString* error) {
    if (f == FileFormat::Pdf || f == FileFormat::Prn) return writePdf(pages, path, error);
    return writeFile(pages.document(), f, path, error);
}

} // namespace page
