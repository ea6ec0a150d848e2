#pragma once
// Report templates: a page and its bands, each band holding texts, lines, frames and the
// company's logo at fixed places, kept in a plain JSON text file (".informe", described in
// docs/INFORMES.md) under the application directory, and the renderer that prints a
// template over a report's rows through the page layer.
//
//   report::Lectura l = report::leer(ruta);          // the model, or why not (file, line)
//   if (!l) { kit::dialogs::error(l.error); return; }
//   report::DatosDataset datos(dataset);             // the rows, fields and named memos
//   datos.memos["NomCia"] = compania;                // shown only where an object has that name
//   page::Job job;
//   report::prepare(*l.plantilla, datos, job);       // preview, PDF or paper as the job runs
//   job.run();
//
// Bands print in this order: the page header and the column header on every page, then
// for each row the headers of the groups that begin there (outermost first), the data
// band, and the footers of the groups that end there (innermost first); after the last
// row the summary; the page footer stands at the bottom of every page. A band that no
// longer fits above the page footer goes to the next page.
//
// A text object's text is fixed text in which "[...]" stands for an expression:
//   [FIELD]          the field's value in the current row, in the object's display format
//                    (else the field's own)
//   [SUM(FIELD)]     the field's sum over the group (in a group footer) or the report (in
//                    the summary and elsewhere)
//   [COUNT]          the rows of the group or the report
//   [PAGE] [PAGES]   page number and page count
//   [DATE] [TIME]    the date ("yyyy/MM/dd") and time ("HH:mm") of the print
//   [MEMO]           a named memo of the data ("[NomCia]")
//   [NAME|format]    any of them in a format of its own ("[HORASAL|HH:mm]")
// Formats: numbers as "#,##0.00", dates and times as "yyyy/MM/dd", "HH:mm".
// An expression that names nothing the data has shows nothing. "[[" stands for a "[" of
// its own. An object whose name is one of the data's memos shows
// the memo's value in place of its text: the print fills a memo only where the template
// has an object of that name.
//
// Coordinates are inches: an object's box from the left edge of the sheet and the top of
// its band. A text is drawn on one line, vertically placed in its box; a figure
// (page::isFigure) and the text of an object marked `entero` (a code, series, NIT or
// document number) are always drawn whole (smaller when they must), any other text is cut
// to its box. A stretching text object breaks its text into lines and its band grows to
// hold them.

#include "platform/core/decimal.h"
#include "platform/page/document.h"
#include "platform/page/pages.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ds {
class ClientDataset;
}

namespace page {
class Canvas;
class Job;
class Listing;
} // namespace page

namespace report {

// ------------------------------------------------------------------ the model

enum class Alineacion { Izquierda, Centro, Derecha };
enum class Vertical { Arriba, Centro, Abajo };

// Lines drawn along the edges of an object's box.
struct Marco {
    bool izquierda = false, arriba = false, derecha = false, abajo = false;
    double grosor = 0.5;   // points
    bool algun_lado() const { return izquierda || arriba || derecha || abajo; }
    bool operator==(const Marco&) const = default;
};

enum class TipoObjeto {
    Texto,        // fixed text with expressions
    Linea,        // from the box's top-left corner to its bottom-right one
    Rectangulo,   // the box, outlined (marco.grosor) and/or filled (relleno)
    Logo,         // the company's logo stretched into the box
    Imagen,       // the picture a field holds (`texto` names the field), stretched into the box
    CodigoBarras  // Code 128 bars of a field's text (`texto` names the field) filling the box
};

struct Objeto {
    TipoObjeto tipo = TipoObjeto::Texto;
    QString nombre;          // unique in the template; a memo's name fills it
    QRectF caja;             // inches: x from the sheet's left edge, y from the band's top
    QString texto;           // Texto: text with [expressions]
    QString formato;         // display format of the numbers and dates it shows ("#,##0.00")
    page::Font fuente;
    Alineacion alineacion = Alineacion::Izquierda;
    Vertical vertical = Vertical::Centro;
    double margen = 0.04;    // inches between a text and its box's left and right edges
    Marco marco;             // Texto and Rectangulo
    QColor relleno;          // Texto and Rectangulo: the box filled first; invalid = none
    double grosor = 0.5;     // Linea: pen in points
    bool estira = false;     // Texto: broken into lines, the band grows to hold them
    bool entero = false;     // Texto: a code, series or number, never cut (smaller when it must)
    bool operator==(const Objeto&) const = default;
};

enum class TipoBanda {
    EncabezadoPagina,
    EncabezadoColumnas,
    EncabezadoGrupo,
    Datos,
    PieGrupo,
    Resumen,
    PiePagina
};

struct Banda {
    TipoBanda tipo = TipoBanda::Datos;
    QString nombre;          // unique in the template ("EFami"); windows switch groups by it
    double alto = 0.2;       // inches; a stretching object may make it taller
    // Groups: the field (or several, separated by ";") whose change starts a new group.
    // A header and the footer of the same group have the same `condicion`.
    QString condicion;
    bool visible = true;     // a hidden band prints nothing and takes no room
    std::vector<Objeto> objetos;
    bool operator==(const Banda&) const = default;
};

struct Pagina {
    QSizeF papel = page::kLetter;   // inches, upright
    bool horizontal = false;
    double izquierda = 10 / 25.4, arriba = 10 / 25.4, derecha = 10 / 25.4, abajo = 10 / 25.4;   // margins, inches
    QSizeF tamano() const { return horizontal ? QSizeF(papel.height(), papel.width()) : papel; }
    bool operator==(const Pagina&) const = default;
};

struct Plantilla {
    QString titulo;          // the print job's title when the window gives none
    Pagina pagina;
    // In the order they print: page header, column header, group headers (outermost
    // first), data, group footers (innermost first), summary, page footer.
    std::vector<Banda> bandas;
    bool operator==(const Plantilla&) const = default;

    // By name, without regard to case; nullptr when there is none.
    Objeto* objeto(const QString& nombre);
    const Objeto* objeto(const QString& nombre) const;
    Banda* banda(const QString& nombre);
    const Banda* banda(const QString& nombre) const;
    // Shows or hides the band of that name and, for a group header, its group's footer
    // (same `condicion`); false when there is none.
    bool muestre_banda(const QString& nombre, bool visible);
    // The fields the template's expressions name (for checks and the designer).
    QStringList campos_usados() const;
};

// The outcome of reading a template: the model, or why not, with the file and the line.
struct Lectura {
    std::optional<Plantilla> plantilla;
    QString archivo;
    int linea = 0;           // 1-based line of the fault, 0 when it is not a matter of lines
    QString error;           // in Spanish, naming the file and the line
    explicit operator bool() const { return plantilla.has_value(); }
};

// Reads the file. A missing file, one that is not valid JSON, or JSON that does not
// describe a template gives an error: "La plantilla <file> no se pudo leer: <why> (línea n)."
Lectura leer(const QString& ruta);
// The same from the file's bytes; `archivo` only names it in the message.
Lectura leer(const QByteArray& json, const QString& archivo);
// The template as the file holds it (indented JSON, UTF-8).
QByteArray escriba(const Plantilla& p);
// Writes the file whole (a temporary beside it renamed over it): a failed write leaves
// the former file as it was. False with a Spanish message on failure.
bool guardar(const Plantilla& p, const QString& ruta, QString* error = nullptr);

// A template that lays out what the listing would: its page header (the texts
// "Compania", "Titulo", "Version", the page header line and "Usuario"), column titles,
// group headers and footers (named after the groups, the footer "T" + the header's name
// without its first letter when that is "E", else "Tot" + the name; disabled groups
// hidden), rows, report total with the closing lines, and the page footer, at the places
// the listing gives them with the columns as wide as asked. In every text "{NAME}" becomes
// the expression "[NAME]" and the page macros (&[Page], &[Pages], %[Today], %[Time])
// theirs; a text that is one expression and nothing else names its object after it.
Plantilla desde_listado(const page::Listing& l);

// A text's pieces in order: fixed text, and each expression "[...]" with its inside
// trimmed ("[[" writes a "["; a "[" without its "]" stays text).
struct Trozo {
    bool expresion;
    QString texto;
};
std::vector<Trozo> trozos(const QString& t);

// ------------------------------------------------------------------ the report's data

// The rows a template prints, their fields and the named memos the window fills.
class Datos {
public:
    struct Campo {
        QString nombre;
        QString titulo;      // caption, for the designer's list
        QString formato;     // display format; "" = none
    };
    virtual ~Datos() = default;
    virtual QList<Campo> campos() const = 0;
    virtual int filas() const = 0;
    // The field's text in a row through `formato` (numbers and dates), else the field's
    // own display; empty for a null value or an unknown field.
    virtual QString texto(int fila, const QString& campo, const QString& formato) const = 0;
    // The field's value as a number (nullopt: null, not a number or no such field).
    virtual std::optional<Decimal> numero(int fila, const QString& campo) const = 0;
    // The field's bytes (pictures); empty by default.
    virtual QByteArray bytes(int fila, const QString& campo) const;
    // Key of a row for grouping: equal keys, same group.
    virtual QString clave(int fila, const QString& campo) const { return texto(fila, campo, {}); }
    bool tiene_campo(const QString& campo) const;

    // Memos by name, without regard to case ("NomCia", "Tit", "Usuario", "Version").
    QHash<QString, QString> memos;
    std::optional<QString> memo(const QString& nombre) const;
    // The company's logo (empty: the logo objects draw nothing).
    QImage logo;
    // Date and time printed; invalid = when drawn.
    QDateTime ahora;
};

// A client dataset's rows (all of them, in order), its fields and their display formats.
class DatosDataset : public Datos {
public:
    explicit DatosDataset(const ds::ClientDataset* d) : d_(d) {}
    QList<Campo> campos() const override;
    int filas() const override;
    QString texto(int fila, const QString& campo, const QString& formato) const override;
    std::optional<Decimal> numero(int fila, const QString& campo) const override;
    QByteArray bytes(int fila, const QString& campo) const override;

private:
    const ds::ClientDataset* d_;
};

// ------------------------------------------------------------------ printing

// Lays out the pages (first pass: band heights and page breaks, so the page count is
// known) and gives them to draw on demand. The template and the data must outlive them.
page::PagesPtr paginas(const Plantilla& p, const Datos& d);
// Draws every page from the canvas's current page on.
void dibuje(const Plantilla& p, const Datos& d, page::Canvas& c);
page::Document documento(const Plantilla& p, const Datos& d);
// Makes the job print the template: title (when the job has none), paper and the pages
// drawn on demand (template and data must outlive the job).
void prepare(const Plantilla& p, const Datos& d, page::Job& job);

} // namespace report
