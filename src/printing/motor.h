#pragma once
// The engine that draws a document on its print format: the header pass (annulled stamp,
// lines, boxes, pictures, fixed texts, header items), the sections of repeated rows (the
// detail pass once per document row, the accounting pass once per voucher line, and the
// further lists a window adds), the final pass and the format's extra pages, in inches on
// a page::Canvas, with the grid scaled to the page (rounded to 4 decimals). The profile
// (perfil.h) says where a window departs from the plainest print.
//
//   FormatoImpresion f(bd);  f.lea(999, "0001");
//   Vocabulario v;  v.columna("NUMERO", datos, "NUMERO");
//   MotorFormato m(f, v, PerfilImpresion::ventas());  m.datos = datos;  m.CImpcontab = contab;
//   m.RvSystem1Print(canvas);
//
// What a data item prints comes from the window's vocabulary: an item name maps to a kind
// (text, number, date, long date, amount in words, picture, wrapped memo, a line's
// observations block) and a source (a column of the print data, an aggregate over all its
// rows, a calculated value, a lookup query with bound parameters). Names are compared
// exactly; an unknown name prints nothing.
//
// Also drawn here: one pass over a format's page rows (certificates, tickets), and labels,
// the format's rows shifted across and down the sheet once per label row.

#include "printing/formato.h"
#include "printing/perfil.h"
#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"
#include "platform/page/canvas.h"

#include <QHash>
#include <QImage>
#include <optional>
#include <cstddef>
#include <functional>

class MotorFormato;

// Bloque: a memo wrapped between the item's x and 10 x DAFO_LONG grid units further right.
// Observaciones: the value is an article code; prints the article's short description on
// the line and its observations as a block below it, breaking pages as the block needs.
enum class ClaseDato { Texto, Numero, Fecha, FechaLarga, Letras, Imagen, Bloque, Observaciones };

// The passes a vocabulary entry prints in, as bits. An entry naming none prints in every
// pass that reads its vocabulary; a name may have one entry per pass.
enum PaseImpresion : unsigned {
    kPaseEncabezado = 1,   // the header and final passes (and labels, single passes)
    kPaseDetalle = 2,      // the document lines
    kPaseContable = 4,     // the voucher lines
    kPasePropio = 8,       // the first pass a window adds (then 16, 32...)
};

struct ItemVocabulario {
    ClaseDato clase = ClaseDato::Texto;
    bool moneda = false;                                   // numbers: currency style
    std::function<fb::Value(const MotorFormato&)> valor;   // the value for the current row
    std::function<QImage(const MotorFormato&)> imagen;     // pictures
    fb::Database* bd = nullptr;                            // observations: where ARTICULO is
    bool o_texto = false;                                  // numbers: a value that is no number prints as text
    unsigned pases = 0;                                    // PaseImpresion bits; 0: every pass
    // In a section: printed on every row at the item's own DAFO_POSX / DAFO_POSY, without
    // the line offset (a header value a format puts among the lines).
    bool sin_desplazamiento = false;
    // In the header and final passes: always moved down by the line count, on top of the
    // move DAFO_POSYVAR "S" gives (totals a format keeps under the lines).
    bool desplazado = false;
};

// A vocabulary item that prints one column of the print data, for the documents whose
// bits are in `documentos` (a print window's own numbering of the documents it prints).
struct ItemColumna {
    const char* nombre;
    const char* columna;
    unsigned documentos;
    ClaseDato clase = ClaseDato::Texto;
    bool moneda = false;
    bool sin_desplazamiento = false;   // ItemVocabulario::sin_desplazamiento
};

class Vocabulario {
public:
    using Parametros = std::vector<std::pair<QString, fb::Value>>;

    // The passes (PaseImpresion bits) of the entries added from now on; 0, the default:
    // every pass. An entry replaces the one of its name for the same passes only.
    void pases(unsigned p) { pases_ = p; }
    unsigned pases() const { return pases_; }

    // A column of the current row of d.
    ItemVocabulario& columna(const QString& nombre, ds::ClientDataset* d, const QString& campo,
                             ClaseDato clase = ClaseDato::Texto, bool moneda = false);
    // A column of numbers that may hold a text: a number prints in the plain style, any
    // other value as text.
    void numero_o_texto(const QString& nombre, ds::ClientDataset* d, const QString& campo);
    // An aggregate expression ("SUM(TOTAL)") over all rows of d.
    ItemVocabulario& agregado(const QString& nombre, ds::ClientDataset* d, const QString& expresion,
                              ClaseDato clase = ClaseDato::Numero, bool moneda = false);
    // Every item of a table that names `documento`, as columns of d, or with `agregados`
    // as aggregate expressions over all rows of d.
    template <std::size_t N>
    void columnas(const ItemColumna (&items)[N], ds::ClientDataset* d, unsigned documento, bool agregados = false) {
        for (const auto& i : items)
            if (i.documentos & documento) {
                const QString nombre = QString::fromLatin1(i.nombre), campo = QString::fromLatin1(i.columna);
                ItemVocabulario& it = agregados ? agregado(nombre, d, campo, i.clase, i.moneda)
                                                : columna(nombre, d, campo, i.clase, i.moneda);
                it.sin_desplazamiento = i.sin_desplazamiento;
            }
    }
    // A value the window calculates.
    ItemVocabulario& calculado(const QString& nombre, std::function<fb::Value(const MotorFormato&)> valor,
                               ClaseDato clase = ClaseDato::Texto, bool moneda = false);
    // The first column of the first row of a query, run each time the item prints, its
    // parameters bound from the current state.
    void consulta(const QString& nombre, fb::Database* bd, const QString& sql,
                  std::function<Parametros(const MotorFormato&)> parametros, ClaseDato clase = ClaseDato::Texto);
    void imagen(const QString& nombre, std::function<QImage(const MotorFormato&)> imagen);
    // The observations block of a line: the article of column `campo` of d, read in bd.
    void observaciones(const QString& nombre, fb::Database* bd, ds::ClientDataset* d, const QString& campo);
    // The accounting items over the voucher lines d (IMPR_CONTABILIZACION's columns), but
    // the names in `sin`; numbers in the plain style.
    void contables(ds::ClientDataset* d, const QStringList& sin = {});

    // Takes a name out, for every pass (a common item a window does not print).
    void quite(const QString& nombre) { items_.remove(nombre); }

    // The entry of a name for pass `pase` (one PaseImpresion bit): the one naming that
    // pass, else the one naming none; pase 0: the one naming none, else the first.
    const ItemVocabulario* busque(const QString& nombre, unsigned pase = 0) const;
    bool contiene(const QString& nombre, unsigned pase = 0) const { return busque(nombre, pase) != nullptr; }

    // Amount in words, for ClaseDato::Letras.
    std::function<QString(Decimal)> letras;

private:
    ItemVocabulario& ponga(const QString& nombre, ItemVocabulario it);

    QHash<QString, std::vector<ItemVocabulario>> items_;
    unsigned pases_ = 0;
};

// A list a section walks: its rows and the names it prints.
struct ListaSeccion {
    ds::ClientDataset* datos = nullptr;
    const Vocabulario* vocabulario = nullptr;
    // The names of this list's items the section's filter leaves out (totals of the list
    // among the header rows): printed at their own DAFO_POSX / DAFO_POSY, without the line
    // offset, on every line the section prints while this list still has a row.
    const Vocabulario* fijos = nullptr;
};

// A pass of repeated rows. Its lists are walked side by side, one line per step, each
// list that still has a row printing the format's items it knows at the section's line
// count; a list that runs out stops while the others go on. A full page (the count at
// FORM_NROITEMS) starts a new one with the header pass when the format allows pages, and
// ends the section otherwise; a page always takes at least one line, so no format loses
// a row or starts pages forever. A break sets the header's line count to 0 and the
// section's own to `inicio_pagina`; the rows that did not fit print on the new page, and
// its header pass reads the rows each list is about to print.
//
// A window's sections, one row each (the cash receipt's):
//   SeccionImpresion docs{{{CImprime, &documentos}}, true};            // final pass moves by it
//   SeccionImpresion pagos{{{CImppago, &pagos}}};                      // counted from 0
//   SeccionImpresion cruces{{{CImpCruces, &cruces}}};  cruces.no_repetidos = true;
//   cruces.inicio = cruces.inicio_pagina = 1;
// and four lists on one line (the payment voucher's), page 1 from 1, later pages from 0:
//   SeccionImpresion s{{{CImprime, &docs}, {CImppago, &pagos, &totales}, {CImpcontab, &cont}}, true};
//   s.inicio = 1;
struct SeccionImpresion {
    std::vector<ListaSeccion> listas;
    // The document lines: their count is the line counter the final pass moves by, their
    // page breaks add 1 to the page number and carry the profile's "PASAN" marks.
    bool detalle = false;
    // Not the document lines, but counted on the same counter: the final pass (and the
    // header's DAFO_POSYVAR items) move by this section's lines on the last page.
    bool cuenta_final = false;
    // Whether a break adds 1 to the page number; none: always for the document lines, by
    // the profile's avanza_pagina for the others.
    std::optional<bool> avanza_pagina;
    // Items of the section: DAFO_REPITE "S" (with DAFO_LIQUIDA not "S", unless the profile
    // or `con_liquida` takes them all), or DAFO_REPITE anything but "S", any DAFO_LIQUIDA.
    bool no_repetidos = false;
    std::optional<bool> con_liquida;
    // The pass its lists' entries are looked up for (PaseImpresion); 0: kPaseDetalle for
    // the document lines, kPaseContable for any other section.
    unsigned pase = 0;
    int inicio = 0;          // count of the first row
    int inicio_pagina = 0;   // count after a page break
};

class MotorFormato {
public:
    MotorFormato(const FormatoImpresion& formato, const Vocabulario& vocabulario,
                 const PerfilImpresion& perfil = PerfilImpresion());

    ds::ClientDataset* datos = nullptr;        // print data, one row per document line
    ds::ClientDataset* CImpcontab = nullptr;   // voucher lines (none: no accounting pass)
    // The sections after the first header pass, in order; none: the detail over `datos`
    // with the vocabulary, then the accounting pass over CImpcontab with every
    // accounting item.
    std::vector<SeccionImpresion> secciones;
    bool anulado = false;
    QImage sello;                              // the annulled stamp
    // Set by the window when another format than the one in use gives them: the lowest
    // printed item's DAFO_POSY (the stamp's depth) and the last format page (extra pages).
    std::optional<int> sello_y, ultima_pagina;
    bool ceros = true;                         // a number reading 0 prints (zero suppression off)

    // State of a run.
    double escala_h = 0, escala_v = 0;
    int pagina = 1;
    int lineas = 0;            // document lines printed on the current page
    int lineas_seccion = 1;    // line counter of a section after the detail (accounting lines...)

    const FormatoImpresion& formato() const { return f_; }
    const PerfilImpresion& perfil() const { return p_; }

    // Scales and passes on c (its first page already started).
    void RvSystem1Print(page::Canvas& c);
    // The header pass (final false) or the final pass of format page `pagina_formato`
    // (the page filter stays set for the passes that follow).
    void imprime_encabezado(page::Canvas& c, bool final, int pagina_formato = 1);
    void imprime_detalle(page::Canvas& c);
    void imprime_contabilizacion(page::Canvas& c);
    void imprime_seccion(page::Canvas& c, const SeccionImpresion& s);
    // Scales, then one pass over the rows a header pass takes, with no page filter, no
    // stamp and no offset (certificates, tickets, bonds).
    void imprime_pase_unico(page::Canvas& c);
    // Scales, the logo, then one label per row of `rotulos`: FORM_NROITEMS to a row of the
    // sheet, FORM_ENTRELINEA grid units apart across and FORM_FSIZE down, the first
    // `filas_libres` rows of the first sheet left free. An element that falls below the
    // sheet starts a new one at its top row, in the same column; one below the sheet even
    // at its top row asks for none.
    void imprime_rotulos(page::Canvas& c, ds::ClientDataset* rotulos, double filas_libres = 0);
    // Every printed "LOGO COMPANIA" item at its own position (once per run).
    void imprima_logos(page::Canvas& c);
    // A text item's piece (DAFO_INI, DAFO_LONG, the word-keeping cut of DAFO_CORTARPALABRAS
    // "N" in every window), aligned by DAFO_JUSTIFICA in the windows whose profile reads it.
    void imprima_cadena(page::Canvas& c, const DatoFormato& d, const QString& texto, double x, double y);
    // The rows d goes on from: printed rows of the same item, pass and page, with the
    // word-keeping cut, each ending where the next starts (DAFO_INI + DAFO_LONG), first first.
    std::vector<std::pair<int, int>> anteriores(const DatoFormato& d) const;
    // Whether a row of the same item, pass and page with the word-keeping cut goes on where d
    // ends.
    bool sigue(const DatoFormato& d) const;
    void imprima_numero(page::Canvas& c, const DatoFormato& d, const QString& texto, bool moneda, double x, double y);

    // A picture's size in inches at its own resolution (96 dots per inch when it keeps none).
    static QSizeF tamano_natural(const QImage& img);
    // A page extent in inches over a number of grid units, rounded to 4 decimals.
    static double escala(double pulgadas, int unidades);
    // Characters ini .. ini + longitud - 1 of the value; empty without a length.
    static QString corte(const QString& valor, std::optional<int> ini, std::optional<int> longitud);
    // The word-keeping cut (DAFO_CORTARPALABRAS "N"). A piece holds at most L characters
    // and ends where a blank follows it, else before its last blank (the word goes whole to
    // the next piece, which starts with that blank): any blank of it when another row goes
    // on with the text (`sigue`), one of its last fifth when none does; else at L. A piece
    // that goes on from other rows of the same item (`anteriores`: their DAFO_INI and
    // DAFO_LONG, the first first, each starting where the one before ends) starts where the
    // last of them ended, so no text prints twice nor is skipped; a piece on its own that
    // does not start the text starts at the last blank of the fifth of L before ini.
    static QString corte_palabras(const QString& valor, std::optional<int> ini, std::optional<int> longitud,
                                  const std::vector<std::pair<int, int>>& anteriores = {}, bool sigue = false);
    // DAFO_JUSTIFICA "A": a piece longer than 0.8 x L and shorter than L widened to L with
    // blanks beside its blanks, one each in turn from the left; a piece without blanks
    // stays as it is.
    static QString rellene(const QString& pieza, int longitud);
    // A number's text with the decimals of formato (2 when it is not a whole number) in the
    // locale's number or currency style; empty for an empty or unreadable value.
    static QString numero(const QString& valor, const QString& formato, bool moneda);
    // The text of a value in a kind: dates "yyyy/MM/dd", long dates with Spanish names.
    static QString texto_fecha(const fb::Value& v);
    static QString texto_fecha_larga(const fb::Value& v);

private:
    void escalas(const page::Canvas& c);
    void fuente(page::Canvas& c, const QString& font, std::optional<int> fsize, bool subrayado = false) const;
    void fuente(page::Canvas& c, const DatoFormato& d, ds::ClientDataset* fila = nullptr) const;
    double y_de(int posy, int desplazamiento) const;
    bool visible(std::optional<int> pagina) const;
    bool de_seccion(const DatoFormato& d, const SeccionImpresion& s) const;
    // Draws d's value; `cuenta` is the line count of the section printing it (none in the
    // header and final passes).
    void imprima_item(page::Canvas& c, const DatoFormato& d, double x, double y, const Vocabulario& v,
                      unsigned pase, int* cuenta = nullptr);
    static unsigned pase_de(const SeccionImpresion& s);
    void imprima_bloque(page::Canvas& c, const DatoFormato& d, const QString& texto, double x, double y, int* cuenta);
    void imprima_observaciones(page::Canvas& c, const DatoFormato& d, const ItemVocabulario& it, const QString& articulo,
                               double x, double y, int* cuenta);
    // The lines of b from y on, breaking the page (with the block's "PASAN") when they
    // need more than the line slots left; the count ends on the block's last line.
    void bloque_contado(page::Canvas& c, const DatoFormato& d, page::TextBlock& b, double y, int& cuenta);
    void dibuje(page::Canvas& c, const LineaFormato& l, double x, double y) const;
    void encabezado(page::Canvas& c, bool final, bool con_sello);
    void marque_pasan(page::Canvas& c, const QString& total, const DatoFormato* respaldo = nullptr);
    void salto_seccion(page::Canvas& c, const SeccionImpresion& s, int& cuenta);
    void imprime_paginas_extra(page::Canvas& c);
    int maxima_y() const;

    const FormatoImpresion& f_;
    const Vocabulario& v_;
    PerfilImpresion p_;
    Vocabulario contables_;   // the default accounting pass's names
    int filtro_ = 0;          // format page the passes see; 0: every row
};

// The stamp an annulled document carries when the application directory has no
// "anulado.bmp" of its own.
QImage sello_anulado();
