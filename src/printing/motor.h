#pragma once
// The engine that draws a document on its print format: the header pass (annulled stamp,
// lines, boxes, pictures, fixed texts, header items), the detail pass once per document
// row, the accounting pass once per voucher line and the final pass, in inches on a
// page::Canvas, with the grid scaled to the page (rounded to 4 decimals).
//
//   FormatoImpresion f(bd);  f.lea(999, "0001");
//   Vocabulario v;  v.columna("NUMERO", datos, "NUMERO");
//   MotorFormato m(f, v);  m.datos = datos;  m.CImpcontab = contab;
//   m.RvSystem1Print(canvas);
//
// What a data item prints comes from the window's vocabulary: an item name maps to a kind
// (text, number, date, long date, amount in words, picture) and a source (a column of the
// print data, an aggregate over all its rows, a calculated value, a lookup query with
// bound parameters). Names are compared exactly; an unknown name prints nothing.

#include "printing/formato.h"
#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"
#include "platform/page/canvas.h"

#include <QHash>
#include <QImage>
#include <functional>

class MotorFormato;

enum class ClaseDato { Texto, Numero, Fecha, FechaLarga, Letras, Imagen };

struct ItemVocabulario {
    ClaseDato clase = ClaseDato::Texto;
    bool moneda = false;                                   // numbers: currency style
    std::function<fb::Value(const MotorFormato&)> valor;   // the value for the current row
    std::function<QImage(const MotorFormato&)> imagen;     // pictures
};

class Vocabulario {
public:
    using Parametros = std::vector<std::pair<QString, fb::Value>>;

    // A column of the current row of d.
    void columna(const QString& nombre, ds::ClientDataset* d, const QString& campo,
                 ClaseDato clase = ClaseDato::Texto, bool moneda = false);
    // An aggregate expression ("SUM(TOTAL)") over all rows of d.
    void agregado(const QString& nombre, ds::ClientDataset* d, const QString& expresion,
                  ClaseDato clase = ClaseDato::Numero, bool moneda = false);
    // A value the window calculates.
    void calculado(const QString& nombre, std::function<fb::Value(const MotorFormato&)> valor,
                   ClaseDato clase = ClaseDato::Texto, bool moneda = false);
    // The first column of the first row of a query, run each time the item prints, its
    // parameters bound from the current state.
    void consulta(const QString& nombre, fb::Database* bd, const QString& sql,
                  std::function<Parametros(const MotorFormato&)> parametros, ClaseDato clase = ClaseDato::Texto);
    void imagen(const QString& nombre, std::function<QImage(const MotorFormato&)> imagen);

    const ItemVocabulario* busque(const QString& nombre) const;
    bool contiene(const QString& nombre) const { return items_.contains(nombre); }

    // Amount in words, for ClaseDato::Letras.
    std::function<QString(Decimal)> letras;

private:
    QHash<QString, ItemVocabulario> items_;
};

class MotorFormato {
public:
    MotorFormato(const FormatoImpresion& formato, const Vocabulario& vocabulario);

    ds::ClientDataset* datos = nullptr;        // print data, one row per document line
    ds::ClientDataset* CImpcontab = nullptr;   // voucher lines (none: no accounting pass)
    bool anulado = false;
    QImage sello;                              // the annulled stamp

    // State of a run.
    double escala_h = 0, escala_v = 0;
    int pagina = 1;
    int lineas = 0;             // document lines printed on the current page
    int lineas_contables = 1;   // accounting line counter

    const FormatoImpresion& formato() const { return f_; }

    // Scales and passes on c (its first page already started).
    void RvSystem1Print(page::Canvas& c);
    void imprime_encabezado(page::Canvas& c, bool final);
    void imprime_detalle(page::Canvas& c);
    void imprime_contabilizacion(page::Canvas& c);
    void imprima_cadena(page::Canvas& c, const DatoFormato& d, const QString& texto, double x, double y);
    void imprima_numero(page::Canvas& c, const DatoFormato& d, const QString& texto, bool moneda, double x, double y);

    // A page extent in inches over a number of grid units, rounded to 4 decimals.
    static double escala(double pulgadas, int unidades);
    // Characters ini .. ini + longitud - 1 of the value; empty without a length.
    static QString corte(const QString& valor, std::optional<int> ini, std::optional<int> longitud);
    // A number's text with the decimals of formato (2 when it is not a whole number) in the
    // locale's number or currency style; empty for an empty or unreadable value.
    static QString numero(const QString& valor, const QString& formato, bool moneda);
    // The text of a value in a kind: dates "yyyy/MM/dd", long dates with Spanish names.
    static QString texto_fecha(const fb::Value& v);
    static QString texto_fecha_larga(const fb::Value& v);
    // The accounting item names and their voucher-line columns.
    static bool es_contable(const QString& nombre);

private:
    void fuente(page::Canvas& c, const QString& font, std::optional<int> fsize) const;
    double y_de(int posy, int desplazamiento) const;
    void imprima_item(page::Canvas& c, const DatoFormato& d, double x, double y);
    void imprima_contable(page::Canvas& c, const DatoFormato& d, double x, double y);
    void nueva_pagina(page::Canvas& c);
    int maxima_y() const;

    const FormatoImpresion& f_;
    const Vocabulario& v_;
};

// The stamp an annulled document carries when the application directory has no
// "anulado.bmp" of its own.
QImage sello_anulado();
