// A template laid out as page::Listing lays out its pages: the same fonts, heights and
// places, so a listing turned into a template prints what the listing printed.

#include "platform/report/report.h"

#include "platform/page/listing.h"
#include "platform/page/metrics.h"

#include <QRegularExpression>

#include <algorithm>
#include <limits>

namespace report {

namespace {

constexpr double kPad = 0.04;   // as the listing's cells

// Listing text -> template text: "{X}" and the page macros become expressions, any other
// "[" stands for itself.
QString expresiones(const QString& t) {
    static const QRegularExpression macro(QStringLiteral("[&%]\\[(\\w+)\\]"));
    static const QRegularExpression llave(QStringLiteral("\\{([^{}]+)\\}"));
    // Names are first wrapped in the control characters 1 and 2, then the loop turns those marks
    // into brackets: "Hoja &[Page] de {X}" ends as "Hoja [PAGE] de [X]".
    QString s = t;
    // Markers outside any text: \x01NAME\x02.
    s.replace(macro, QStringLiteral("\x01\\1\x02"));
    s.replace(llave, QStringLiteral("\x01\\1\x02"));
    // Doubling has to wait until the macros are marked, since "&[Page]" carries a "[" of its own
    // that would otherwise become "[[" and be read by trozos as a literal. A "]" needs no
    // doubling: outside an expression trozos takes it as plain text.
    s.replace(QStringLiteral("["), QStringLiteral("[["));
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != QChar(1)) {
            out += s[i];
            continue;
        }
        const qsizetype fin = s.indexOf(QChar(2), i);
        QString n = s.mid(i + 1, fin - i - 1);
        const QString m = n.toLower();
        // es_macro knows the date as DATE, so "today" must be renamed, not just upper-cased. Names
        // in braces pass through here too, so "{page}" also becomes [PAGE]; other names keep their
        // spelling.
        if (m == QLatin1String("page")) n = QStringLiteral("PAGE");
        else if (m == QLatin1String("pages")) n = QStringLiteral("PAGES");
        else if (m == QLatin1String("today") || m == QLatin1String("date")) n = QStringLiteral("DATE");
        else if (m == QLatin1String("time")) n = QStringLiteral("TIME");
        out += u'[' + n + u']';
        i = fin;
    }
    return out;
}

// The one expression a text is made of ("" when it is more or less than that).
QString sola_expresion(const QString& t) {
    // Word characters alone may stand between the brackets, so "[NomCia]" gives "NomCia" while
    // "[SUM(X)]", "[X|HH:mm]" and "Sr. [X]" give an empty string.
    static const QRegularExpression re(QStringLiteral("^\\[(\\w+)\\]$"));
    const auto m = re.match(t);
    return m.hasMatch() ? m.captured(1) : QString();
}

Objeto texto(const QRectF& caja, const QString& t, const page::Font& f, Alineacion a, double margen = kPad,
             Vertical v = Vertical::Centro) {
    Objeto o;
    o.caja = caja;
    o.texto = t;
    o.fuente = f;
    o.alineacion = a;
    o.margen = margen;
    o.vertical = v;
    return o;
}

Objeto linea(double x1, double y1, double x2, double y2) {
    Objeto o;
    o.tipo = TipoObjeto::Linea;
    o.caja = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    o.grosor = 0.5;
    return o;
}

Alineacion alineacion(Qt::Alignment a) {
    if (a & Qt::AlignRight) return Alineacion::Derecha;
    if (a & Qt::AlignHCenter) return Alineacion::Centro;
    return Alineacion::Izquierda;
}

} // namespace

// Bands are pushed in the order Plantilla requires, ending with the page footer. In each band y
// starts again at 0, while x is measured from the sheet's edge and so includes the margin.
Plantilla desde_listado(const page::Listing& l) {
    namespace m = page::metrics;
    Plantilla p;
    p.titulo = l.text(QStringLiteral("Titulo"));
    p.pagina.papel = l.paper;
    p.pagina.horizontal = l.landscape;
    p.pagina.izquierda = p.pagina.arriba = p.pagina.derecha = p.pagina.abajo = l.margin;
    const QSizeF size = l.pageSize();
    const page::Font font = l.font;
    page::Font bold = font, company = font, title = font;
    bold.bold = company.bold = title.bold = true;
    company.size = font.size + 2;
    title.size = font.size + 4;
    const double rowH = m::lineHeight(font) * 1.25;
    const double left = l.margin, right = size.width() - l.margin;

    // Columns as wide as asked; text columns give way when they do not fit (as the listing).
    const auto& cols = l.columns();
    const size_t ncol = cols.size();
    const double room = right - left;
    const std::vector<double> w = page::columnWidths(cols, room);
    std::vector<double> x(ncol);
    double at = left;
    for (size_t c = 0; c < ncol; ++c) {
        x[c] = at;
        at += w[c];
    }
    // The right edge of the last column, which need not coincide with the right margin: the title
    // background and the sum rules stop here, the footer rule at right.
    const double end = at;

    // Page header.
    Banda cabeza;
    cabeza.tipo = TipoBanda::EncabezadoPagina;
    cabeza.nombre = QStringLiteral("Encabezado");
    double hy = 0;
    const QString compania = l.text(QStringLiteral("Compania")), version = l.text(QStringLiteral("Version"));
    const QString titulo = l.text(QStringLiteral("Titulo")), usuario = l.text(QStringLiteral("Usuario"));
    QStringList nombres;
    // Names an object after its sole expression, once per name: object names must be unique in a
    // template, so a second "[NomCia]" keeps its text but stays nameless. The list of used names
    // is shared by the page header and the page footer, and the header has first claim.
    auto nombrado = [&nombres](Objeto o) {
        const QString n = sola_expresion(o.texto);
        if (!n.isEmpty() && !nombres.contains(n, Qt::CaseInsensitive)) {
            o.nombre = n;
            nombres << n;
        }
        return o;
    };
    if (!compania.isEmpty() || !version.isEmpty()) {
        const double alto = m::lineHeight(company) * 1.2;
        if (!compania.isEmpty())
            cabeza.objetos.push_back(nombrado(texto(QRectF(left, hy, room, alto), expresiones(compania), company,
                                                    Alineacion::Izquierda, 0, Vertical::Arriba)));
        // Both boxes align to their tops, so the smaller version text is lowered by the difference
        // of the ascents to share the company's baseline: with ascents of 0.15 and 0.12 it starts
        // 0.03 lower.
        if (!version.isEmpty())
            cabeza.objetos.push_back(nombrado(texto(QRectF(left, hy + m::ascent(company) - m::ascent(font), room,
                                                           m::lineHeight(font)),
                                                    expresiones(version), font, Alineacion::Derecha, 0, Vertical::Arriba)));
        hy += alto;
    }
    if (!titulo.isEmpty()) {
        const double alto = m::lineHeight(title) * 1.3;
        cabeza.objetos.push_back(nombrado(
            texto(QRectF(left, hy, room, alto), expresiones(titulo), title, Alineacion::Centro, 0, Vertical::Arriba)));
        hy += alto;
    }
    if (!l.pageHeader.isEmpty() || !usuario.isEmpty()) {
        if (!l.pageHeader.isEmpty())
            cabeza.objetos.push_back(
                nombrado(texto(QRectF(left, hy, room, rowH), expresiones(l.pageHeader), font, Alineacion::Izquierda, 0)));
        if (!usuario.isEmpty())
            cabeza.objetos.push_back(
                nombrado(texto(QRectF(left, hy, room, rowH), expresiones(usuario), font, Alineacion::Derecha, 0)));
        hy += rowH;
    }
    cabeza.alto = hy;
    p.bandas.push_back(cabeza);

    // Column titles.
    Banda titulos;
    titulos.tipo = TipoBanda::EncabezadoColumnas;
    titulos.nombre = QStringLiteral("Columnas");
    titulos.alto = rowH + 0.03;
    Objeto fondo;
    fondo.tipo = TipoObjeto::Rectangulo;
    fondo.caja = QRectF(left, 0, end - left, rowH);
    fondo.relleno = QColor(225, 225, 225);
    titulos.objetos.push_back(fondo);
    for (size_t c = 0; c < ncol; ++c) {
        QString t = cols[c].title;
        t.replace(u'|', u' ');
        titulos.objetos.push_back(texto(QRectF(x[c], 0, w[c], rowH), expresiones(t), bold, alineacion(cols[c].align)));
    }
    titulos.objetos.push_back(linea(left, rowH, end, rowH));
    p.bandas.push_back(titulos);

    // Groups: headers outermost first.
    const auto& groups = l.groups();
    // The "E" must be a capital followed by something: "EFami" gives "TFami", while "Fami" gives
    // "TotFami" and a lone "E" gives "TotE".
    auto nombre_pie = [](const QString& n) {
        return n.startsWith(u'E') && n.size() > 1 ? u'T' + n.mid(1) : QStringLiteral("Tot") + n;
    };
    for (const auto& g : groups) {
        Banda b;
        b.tipo = TipoBanda::EncabezadoGrupo;
        b.nombre = g.name;
        // The footer built later takes the same keyField, and that equality is how muestre_banda
        // finds it when the group is switched.
        b.condicion = g.keyField;
        b.visible = g.enabled;
        b.alto = rowH * 1.15;
        // Without a header text the group shows its key value: a key FAMI gives "{FAMI}", which
        // expresiones turns into "[FAMI]".
        const QString t = g.header.isEmpty() ? u'{' + g.keyField + u'}' : g.header;
        b.objetos.push_back(texto(QRectF(left, rowH * 0.15, room, rowH), expresiones(t), bold, Alineacion::Izquierda));
        p.bandas.push_back(b);
    }

    // Rows.
    Banda datos;
    datos.tipo = TipoBanda::Datos;
    datos.nombre = QStringLiteral("Datos");
    datos.alto = rowH;
    for (size_t c = 0; c < ncol; ++c) {
        // The brackets are added directly; passing them through expresiones would double the "["
        // and print the field's name instead of its value.
        Objeto o = texto(QRectF(x[c], 0, w[c], rowH), u'[' + cols[c].field + u']', font, alineacion(cols[c].align));
        o.formato = cols[c].format;
        o.entero = cols[c].code;
        datos.objetos.push_back(o);
    }
    p.bandas.push_back(datos);

    // A sums line: a line above, the sums (or the fixed footers) in their columns, the label
    // in the first run of columns without a sum that holds it (else the widest).
    auto sumas = [&](Banda& b, const QString& etiqueta, bool total) {
        b.objetos.push_back(linea(left, 0.01, end, 0.01));
        std::vector<bool> ocupada(ncol, false);
        for (size_t c = 0; c < ncol; ++c) {
            const auto& col = cols[c];
            // A fixed footer takes precedence over the column's sum, but just on the report total;
            // in a group footer the same column shows its sum, or stays free for the label if it
            // has none.
            if (total && !col.footer.isEmpty()) {
                b.objetos.push_back(texto(QRectF(x[c], rowH * 0.1, w[c], rowH), expresiones(col.footer), bold,
                                          alineacion(col.footerAlign)));
                ocupada[c] = true;
            } else if (col.sum) {
                Objeto o = texto(QRectF(x[c], rowH * 0.1, w[c], rowH), QStringLiteral("[SUM(") + col.field + QStringLiteral(")]"),
                                 bold, Alineacion::Derecha);
                o.formato = col.format;
                b.objetos.push_back(o);
                ocupada[c] = true;
            }
        }
        if (etiqueta.isEmpty()) return;
        const double necesita = m::width(bold, etiqueta) + 2 * kPad;
        double mejor_x = left, mejor_w = -1;
        double desde = left;
        bool hallado = false;
        // Goes one step past the last column to close the final run at the right margin. With left
        // 0.5, widths 1, 2 and 1 and a sum in the third column, the first run ends at 3.5 and is
        // 3.0 wide, so a label needing 1.2 goes there. With the sum in the first column the run
        // before it has width 0 and the search goes on from 1.46.
        for (size_t c = 0; c <= ncol && !hallado; ++c) {
            if (c < ncol && !ocupada[c]) continue;
            const double hasta = c < ncol ? x[c] : qMax(end, right);
            if (hasta - desde >= necesita) {
                mejor_x = desde;
                mejor_w = hasta - desde;
                hallado = true;
            } else if (hasta - desde > mejor_w) {
                mejor_x = desde;
                mejor_w = hasta - desde;
            }
            // Stepping back by kPad cancels the label's own margin, so its text begins right at
            // the next column: 1.46 + 0.04 = 1.5.
            if (c < ncol) desde = x[c] + w[c] - kPad;   // past the sum (at the column's right edge)
        }
        b.objetos.push_back(texto(QRectF(mejor_x, rowH * 0.1, qMax(mejor_w, 0.0), rowH), expresiones(etiqueta), bold,
                                  Alineacion::Izquierda));
    };
    // Counts down without wrapping the unsigned index: i is tested, then decremented, so the last
    // value used is 0 and an empty list runs no turn. The innermost footer thus comes first, as
    // the template requires.
    for (size_t i = groups.size(); i-- > 0;) {
        const auto& g = groups[i];
        if (!g.sums) continue;
        Banda b;
        b.tipo = TipoBanda::PieGrupo;
        b.nombre = nombre_pie(g.name);
        b.condicion = g.keyField;
        b.visible = g.enabled;
        b.alto = rowH * 1.15;
        sumas(b, g.footer, false);
        p.bandas.push_back(b);
    }
    if (l.totals || !l.closing.isEmpty()) {
        Banda b;
        b.tipo = TipoBanda::Resumen;
        b.nombre = QStringLiteral("Resumen");
        // The height grows as lines are added: with totals and two closing lines, the total takes
        // 1.15 rowH, the second closing text sits at 2.40 and the band ends at 3.45.
        b.alto = 0;
        if (l.totals) {
            sumas(b, l.totalLabel, true);
            b.alto = rowH * 1.15;
        }
        for (const QString& t : l.closing) {
            if (!t.isEmpty())
                b.objetos.push_back(texto(QRectF(left, b.alto + rowH * 0.1, room, rowH), expresiones(t), font,
                                          Alineacion::Izquierda));
            // An empty closing line adds no object but still takes its height, so it works as a
            // blank line.
            b.alto += rowH * 1.15;
        }
        p.bandas.push_back(b);
    }

    // Page footer.
    Banda pie;
    pie.tipo = TipoBanda::PiePagina;
    pie.nombre = QStringLiteral("Pie");
    pie.alto = rowH * 1.5;
    pie.objetos.push_back(linea(left, rowH * 0.5, right, rowH * 0.5));
    for (const auto& [t, a] : {std::pair{l.footerLeft, Alineacion::Izquierda}, {l.footerRight, Alineacion::Derecha}}) {
        Objeto o = nombrado(texto(QRectF(left, rowH * 0.5, room, rowH), expresiones(t), font, a, 0));
        // The format is stored just when it differs from what [DATE] uses by default, leaving the
        // object plain otherwise.
        if (l.dateFormat != QLatin1String("yyyy/MM/dd")) o.formato = l.dateFormat;
        pie.objetos.push_back(o);
    }
    p.bandas.push_back(pie);
    return p;
}

} // namespace report
