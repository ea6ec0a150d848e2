/*
 * Writes chosen grid rows to a file in one of five formats, and maps those formats to and from
 * save dialog filters and file extensions. exportRows() gathers titles and cell texts into a Table
 * and hands it to the builder for the format. The text, CSV, HTML and RTF builders return one
 * string that writeText() stores as UTF-8, while toXlsx() goes through libxlsxwriter and reads
 * numbers from the dataset again. Positions in a Table are display positions, so builders go
 * through cols to reach the grid's column.
 */
#include "platform/grid/grid_export.h"
#include "platform/grid/grid.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <xlsxwriter.h>

namespace kit {

namespace {

struct Entry {
    ExportFormat format;
    const char* filter;
    const char* extension;
};

// The filter texts are UTF-8 with accented letters and are read with fromUtf8(); the first entry
// also serves entry() as its fallback.
const Entry kEntries[] = {
    {ExportFormat::Text, "Archivo texto (*.txt)", ".txt"},
    {ExportFormat::Csv, "Valores separados por comas (*.csv)", ".csv"},
    {ExportFormat::Html, "Página web HTML (*.html *.htm)", ".html"},
    {ExportFormat::Rtf, "Documento de texto enriquecido (*.rtf)", ".rtf"},
    {ExportFormat::Xlsx, "Libro de Microsoft Excel (*.xlsx)", ".xlsx"},
};

const Entry& entry(ExportFormat f) {
    for (const Entry& e : kEntries)
        if (e.format == f) return e;
    return kEntries[0];
}

// What every format writes: titles and shown texts of the visible columns.
struct Table {
    // Grid column numbers in display order; titles and each line of cells run parallel to it.
    std::vector<int> cols;
    QStringList titles;
    std::vector<QStringList> cells;
};

Table collect(const Grid& g, const std::vector<int>& rows) {
    Table t;
    t.cols = g.visibleColumns();
    // A bar parts group and sub-title in the grid's two-line header, so in a file it becomes a
    // space: "Ventas|Total" is written "Ventas Total".
    for (int c : t.cols) t.titles << g.column(c).title().replace(QLatin1Char('|'), QLatin1Char(' '));
    t.cells.reserve(rows.size());
    for (int r : rows) {
        QStringList line;
        for (int c : t.cols) {
            const GridColumn& col = g.column(c);
            // These kinds show a box or a picture, so the stored value is written in place of a
            // shown text.
            if (col.kind() == ColumnKind::Check || col.kind() == ColumnKind::Icon)
                line << (col.field() ? g.dataset()->value(r, col.field()->index()).toString() : QString());
            else
                line << g.cellText(r, c);
        }
        t.cells.push_back(line);
    }
    return t;
}

// Quotes a cell only if it holds a comma, a quote or a line break, doubling the quotes inside: 5"
// tubo becomes "5"" tubo".
QString csvCell(const QString& s) {
    if (!s.contains(QLatin1Char(',')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\n')) &&
        !s.contains(QLatin1Char('\r')))
        return s;
    QString q = s;
    q.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// The tab-separated format has no quoting, so tabs and line breaks inside a cell become spaces;
// otherwise they would start a new column or row.
QString textCell(QString s) {
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString rtfText(const QString& s) {
    QString out;
    for (QChar ch : s) {
        const ushort u = ch.unicode();
        // Backslash and braces are RTF syntax and need a backslash before them to be read as text.
        if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}')) {
            out += QLatin1Char('\\');
            out += ch;
        } else if (ch == QLatin1Char('\n')) {
            out += QLatin1String("\\line ");
        } else if (u >= 0x80) {
            out += QStringLiteral("\\u%1?").arg(short(u));
        } else if (u >= 0x20) {
            // Control characters other than the line break above are dropped.
            out += ch;
        }
    }
    return out;
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failed export leaves a
// file already at path as it was.
bool writeText(const QString& path, const QString& content, bool bom, QString* error) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("No se pudo crear el archivo %1: %2").arg(path, f.errorString());
        return false;
    }
    QByteArray bytes;
    // The UTF-8 byte order mark lets spreadsheets recognise the encoding, so accented letters read
    // correctly.
    if (bom) bytes = "\xEF\xBB\xBF";
    bytes += content.toUtf8();
    f.write(bytes);
    // commit() also fails when the write before it failed, so one test covers both.
    if (!f.commit()) {
        if (error) *error = QStringLiteral("No se pudo grabar el archivo %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// A spreadsheet opening a text or CSV file runs a cell that starts with one of these as a
// formula, and may strip a leading tab or carriage return before it looks; a leading
// apostrophe makes it text.
QString notFormula(const QString& s) {
    if (!s.isEmpty() && QStringLiteral("=+-@\t\r").contains(s.front())) return QLatin1Char('\'') + s;
    return s;
}

QString toText(const Grid& g, const Table& t, QChar sep) {
    QString out;
    auto line = [&](const QStringList& cells, bool data) {
        QStringList conv;
        for (int i = 0; i < cells.size(); ++i) {
            // Numbers stay numbers; text cells are typed or stored values and never formulas.
            const QString c = data && !g.column(t.cols[size_t(i)]).numeric() ? notFormula(cells[i]) : cells[i];
            // The apostrophe was added before this step, so in a quoted CSV cell it stands inside
            // the quotes.
            conv << (sep == QLatin1Char(',') ? csvCell(c) : textCell(c));
        }
        out += conv.join(sep) + QLatin1String("\r\n");
    };
    line(t.titles, false);
    for (const QStringList& l : t.cells) line(l, true);
    return out;
}

// File name, titles and cells are escaped before they go in, so "<" or "&" in the data shows as
// typed and does not break the markup.
QString toHtml(const Grid& g, const Table& t) {
    QString out = QStringLiteral(
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
        "<style>table{border-collapse:collapse;font-family:sans-serif;font-size:10pt}"
        "th,td{border:1px solid #999;padding:2px 6px}th{background:#ddd}</style>\n</head>\n<body>\n<table>\n<tr>")
                      .arg(g.exportFileName().toHtmlEscaped());
    for (const QString& s : t.titles) out += QStringLiteral("<th>%1</th>").arg(s.toHtmlEscaped());
    out += QLatin1String("</tr>\n");
    for (const QStringList& l : t.cells) {
        out += QLatin1String("<tr>");
        for (int i = 0; i < l.size(); ++i) {
            const bool right = g.column(t.cols[size_t(i)]).numeric();
            out += right ? QLatin1String("<td align=\"right\">") : QLatin1String("<td>");
            out += l[i].toHtmlEscaped() + QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</body>\n</html>\n");
    return out;
}

QString toRtf(const Grid& g, const Table& t) {
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs18\n");
    QString rowDef = QStringLiteral("\\trowd\\trgaph60");
    int x = 0;
    for (int c : t.cols) {
        // RTF gives each cell's right edge as a distance from the row's start, so widths add up:
        // columns of 100 and 20 pixels end at 1500 and, with the minimum of 600, at 2100.
        x += qMax(600, g.columnWidth(c) * 15);   // pixels to twips
        rowDef += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1").arg(x);
    }
    auto row = [&](const QStringList& cells, bool bold) {
        // RTF keeps cell edges per row, so the definition is repeated before each one.
        out += rowDef + QLatin1Char('\n');
        for (int i = 0; i < cells.size(); ++i) {
            const bool right = !bold && g.column(t.cols[size_t(i)]).numeric();
            // The four texts go into a single arg() call; chained calls would take a "%1" inside a
            // cell's text for a placeholder.
            out += QStringLiteral("\\pard\\intbl%1 %2%3%4\\cell\n")
                       .arg(right ? QStringLiteral("\\qr") : QString(), bold ? QStringLiteral("{\\b ") : QString(),
                            rtfText(cells[i]), bold ? QStringLiteral("}") : QString());
        }
        out += QLatin1String("\\row\n");
    };
    row(t.titles, true);
    for (const QStringList& l : t.cells) row(l, false);
    out += QLatin1String("\\pard\n}\n");
    return out;
}

// rows must be the list the Table was collected from, since rows[r] and t.cells[r] are read side
// by side.
bool toXlsx(const Grid& g, const std::vector<int>& rows, const Table& t, const QString& path, QString* error) {
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* wb = workbook_new(file.constData());
    if (!wb) {
        if (error) *error = QStringLiteral("No se pudo crear el archivo %1").arg(path);
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* bold = workbook_add_format(wb);
    format_set_bold(bold);
    lxw_format* dec = workbook_add_format(wb);
    format_set_num_format(dec, "#,##0.00");
    lxw_format* integer = workbook_add_format(wb);
    format_set_num_format(integer, "0");
    for (int i = 0; i < t.titles.size(); ++i) {
        worksheet_write_string(ws, 0, lxw_col_t(i), t.titles[i].toUtf8().constData(), bold);
        // Widths are in characters, counted as 7 pixels each and at least 8: 140 pixels give 20,
        // 35 pixels give 8.
        worksheet_set_column(ws, lxw_col_t(i), lxw_col_t(i), qMax(8.0, g.columnWidth(t.cols[size_t(i)]) / 7.0), nullptr);
    }
    for (size_t r = 0; r < rows.size(); ++r) {
        const QStringList& line = t.cells[r];
        for (int i = 0; i < line.size(); ++i) {
            const GridColumn& c = g.column(t.cols[size_t(i)]);
            // Sheet row 0 holds the titles, so data row r goes to r + 1.
            const lxw_row_t xr = lxw_row_t(r + 1);
            // Numbers are taken from the dataset and not from the shown text, so the spreadsheet
            // can calculate with them. Numeric columns of other kinds, such as a lookup showing a
            // name, are written as text.
            if (c.numeric() && c.kind() == ColumnKind::Text) {
                const fb::Value v = g.dataset()->value(rows[r], c.field()->index());
                // A null leaves the cell empty, where a 0 would enter into averages and counts.
                if (v.isNull()) continue;
                const bool isInt = c.field()->type() == ds::FieldType::Integer;
                worksheet_write_number(ws, xr, lxw_col_t(i), v.toDouble(), isInt ? integer : dec);
            } else if (!line[i].isEmpty()) {
                worksheet_write_string(ws, xr, lxw_col_t(i), line[i].toUtf8().constData(), nullptr);
            }
        }
    }
    // The file is written on closing, which also frees the workbook with its sheet and formats;
    // write errors therefore come out here, and wb must not be used afterwards.
    const lxw_error rc = workbook_close(wb);
    if (rc != LXW_NO_ERROR) {
        if (error) *error = QStringLiteral("No se pudo grabar el archivo %1: %2").arg(path, QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    return true;
}

} // namespace

QStringList exportFilters() {
    QStringList out;
    for (const Entry& e : kEntries) out << QString::fromUtf8(e.filter);
    return out;
}

QString exportFilter(ExportFormat f) { return QString::fromUtf8(entry(f).filter); }

QString extensionOf(ExportFormat f) { return QString::fromLatin1(entry(f).extension); }

std::optional<ExportFormat> formatOfFilter(const QString& filter) {
    for (const Entry& e : kEntries)
        if (filter.trimmed() == QString::fromUtf8(e.filter)) return e.format;
    return std::nullopt;
}

std::optional<ExportFormat> formatOfName(const QString& name) {
    for (const Entry& e : kEntries)
        if (name.endsWith(QLatin1String(e.extension), Qt::CaseInsensitive)) return e.format;
    // The table has one extension per format, so the short form of HTML is recognised apart.
    if (name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) return ExportFormat::Html;
    return std::nullopt;
}

// Another format's extension is kept and added to: "datos.txt" saved as CSV becomes
// "datos.txt.csv".
QString withExtension(const QString& name, ExportFormat f) {
    const QString ext = extensionOf(f);
    if (f == ExportFormat::Html && name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)) return name;
    return name.endsWith(ext, Qt::CaseInsensitive) ? name : name + ext;
}

// An empty list of rows is no error and gives a file with the titles alone.
bool exportRows(const Grid& g, const std::vector<int>& rows, const QString& path, ExportFormat f, QString* error) {
    if (!g.dataset() || !g.dataset()->isActive()) {
        if (error) *error = QStringLiteral("No hay datos para grabar");
        return false;
    }
    const Table t = collect(g, rows);
    switch (f) {
    case ExportFormat::Text: return writeText(path, toText(g, t, QLatin1Char('\t')), false, error);
    case ExportFormat::Csv: return writeText(path, toText(g, t, QLatin1Char(',')), true, error);
    case ExportFormat::Html: return writeText(path, toHtml(g, t), false, error);
    case ExportFormat::Rtf: return writeText(path, toRtf(g, t), false, error);
    case ExportFormat::Xlsx: return toXlsx(g, rows, t, path, error);
    }
    return false;
}

} // namespace kit
