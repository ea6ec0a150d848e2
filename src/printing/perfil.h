#pragma once
// How one family of print windows runs the format engine: one switch for every point in
// which a window departs from the plainest print (the stock adjustment's), whose values
// the defaults are. A print window is its vocabulary, its print procedure and its profile:
//
//   PerfilImpresion p = PerfilImpresion::ventas();          // the sales invoice's engine
//   p.pasan = {"TOTAL FACTURA"};                              // a member marks one total only
//   p.segunda_impresora = {"FACTURACION", "PEDIDOS", "CODIGO DE LA SEGUNDA IMPRESORA"};
//
// Switches read by the window (when data is read, the dialog, printers, closing, F10)
// and by the engine (page filter, passes, carry-over marks, memos, text and numbers).

#include <QHash>
#include <QString>
#include <QStringList>

// A setting of the company database; an empty one is no setting.
struct AjusteImpresion {
    QString modulo, categoria, propiedad;
    bool vacio() const { return propiedad.isEmpty(); }
};

struct PerfilImpresion {
    // ---- when the window reads
    bool datos_al_imprimir = false;     // print data reopened at every print (else once, at creation)
    bool anulado_al_imprimir = false;   // annulled flag read at every print (else at creation)
    bool ajustes_al_crear = false;      // preview and zero settings read at creation (else at every print)

    // ---- the window
    bool alterno = false;               // F10 prints on the type's "0000" format
    bool alterno_persistente = false;   // ... and every later print of the window does too
    AjusteImpresion mantener_abierta;   // "SI" keeps the window open after a print; none: it closes
    bool siempre_dialogo = false;       // the options dialog whatever "PREVISUALIZAR IMPRESION ..." says

    // ---- printers
    enum class Impresora {
        Mapeada,   // FORM_IMPRE through "impresoras.cfg", only when no dialog was shown
        Directa    // FORM_IMPRE is an installed printer's name, chosen even over the dialog's
    };
    Impresora impresora = Impresora::Mapeada;
    // A second job of the document on the printer "impresoras.cfg" maps for this setting's
    // value, unless the value is "Predeterminada" (an empty one maps FORM_IMPRE).
    AjusteImpresion segunda_impresora;
    bool impresora_formato = true;      // the format's printer and paper apply (false: neither)

    // ---- the format
    bool por_liquida = false;           // data items ordered by DAFO_LIQUIDA
    // Header and final passes of format page b see only rows of DAFO_PAGINA/FOLI_PAGINA b
    // (the detail and accounting passes those of page 1), and pages 2 .. the format's
    // largest page follow the document with their rows only.
    bool paginas_formato = false;
    bool avanza_pagina = true;          // page number + 1 on extra pages and on breaks of passes after the detail
    // The logo pass: every printed "LOGO COMPANIA" row (whatever DAFO_REPITE / DAFO_LIQUIDA)
    // drawn once, on the first page before its header pass; no header pass draws it then.
    bool pase_logo = false;

    // The older annulled stamp: the picture at its natural size, its top-left corner 1 inch
    // from the page's top and left edges (else stretched down to the lowest printed item).
    bool sello_natural = false;
    // The document is one header pass on one page over every row whatever DAFO_LIQUIDA and
    // FOLI_LIQUIDA (data items DAFO_IMPRIME "S" and DAFO_REPITE "N"): no sections, no final
    // pass, no offsets.
    bool pase_unico = false;
    // The header pass takes every line row and every non-repeated data row whatever
    // FOLI_LIQUIDA / DAFO_LIQUIDA, never moved by a line count, and there is no final pass;
    // the sections still run (and a break repeats that whole header pass).
    bool encabezado_entero = false;

    // ---- passes
    bool detalle_con_liquida = false;   // detail and accounting passes take repeated items whatever DAFO_LIQUIDA
    int primera_linea = 0;              // line count of the first detail line of page 1
    QStringList pasan;                  // totals marked "PASAN" at ordinary page breaks of the detail
    // An observations block that breaks the page without a "TOTAL FACTURA" item marks
    // "PASAN" at its own position; false: no mark.
    bool pasan_bloque_en_item = true;
    bool cuenta_bloques = false;        // the lines of a line memo count as document lines
    bool bloque_encabezado_continua = false;   // a header memo past the page bottom goes on on a new page
    // Items underlined on the rows whose column (of the item's dataset) holds "S".
    QHash<QString, QString> subrayado;
    // A line element ("L") sets the pen to width 1 for the rest of its header or final
    // pass: the boxes and lines drawn after it take that pen (each pass starts at 2).
    bool pluma_linea = false;

    // ---- output
    bool texto_palabras = false;        // alignment (DAFO_JUSTIFICA); every window keeps words whole where DAFO_CORTARPALABRAS is "N"
    bool vacio_cero = false;            // an empty number prints 0 in the plain number style
    bool suprime_ceros = false;         // 0 prints nothing unless FACTURACION / DOCUMENTOS "IMPRIMIR CANTIDADES Y PRECIOS EN CERO" is "SI"
    bool usuario_registro_nombre = false;   // "USUARIO REGISTRO" prints the user's name, not the code
    // The extra pages and the annulled stamp's depth come from the format of the document's
    // own prefix (PREF of the print data) whatever format prints ("0000" on F10); false:
    // from the format in use.
    bool medidas_prefijo_propio = false;

    // The engine of the sales, receivables and payment prints as the sales invoice runs
    // it: data at each print, settings at creation, F10 kept, keep-open and second
    // printer settings of the invoice, page filter and extra pages
    // without page numbers, "PASAN" at "TOTAL FACTURA" and "TOTAL A PAGAR", counted memos,
    // word-aware text, zero suppression.
    static PerfilImpresion ventas() {
        PerfilImpresion p;
        p.datos_al_imprimir = true;
        p.ajustes_al_crear = true;
        p.alterno = true;
        p.alterno_persistente = true;
        p.mantener_abierta = {QStringLiteral("FACTURACION"), QStringLiteral("DOCUMENTOS"),
                              QStringLiteral("ESPERAR PARA IMPRIMIR VARIAS COPIAS DE LOS DOCUMENTOS")};
        p.segunda_impresora = {QStringLiteral("FACTURACION"), QStringLiteral("FACTURAS"),
                               QStringLiteral("CODIGO DE LA SEGUNDA IMPRESORA")};
        p.por_liquida = true;
        p.paginas_formato = true;
        p.avanza_pagina = false;
        p.detalle_con_liquida = true;
        p.pasan = {QStringLiteral("TOTAL FACTURA"), QStringLiteral("TOTAL A PAGAR")};
        p.pasan_bloque_en_item = false;
        p.cuenta_bloques = true;
        p.bloque_encabezado_continua = true;
        p.texto_palabras = true;
        p.suprime_ceros = true;
        p.usuario_registro_nombre = true;
        return p;
    }
};
