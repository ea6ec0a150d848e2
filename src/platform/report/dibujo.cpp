// The renderer: a first pass lays the bands out (their heights, the page breaks, the row
// ranges of the groups), then each page is drawn on demand from that layout.

#include "platform/report/report.h"

#include "platform/ds/dataset.h"
#include "platform/page/job.h"
#include "platform/page/metrics.h"

namespace report {

namespace {

// A band as printed: which band, for which row, over which rows (groups and summary).
struct Instancia {
    // Index into Plantilla::bandas, not a pointer, so an instance stays a small value that the
    // layout can copy and move.
    size_t banda;
    int fila = -1;            // the row its fields read (-1: none)
    // The defaults 0 and -1 make an empty range: COUNT gives 0 and a SUM loop does not run.
    int desde = 0, hasta = -1; // rows its sums and counts cover (inclusive)
    double alto = 0;
    double y = 0;             // top on its page
};

// The result of the first pass. maquete fills it and hands it out as const, so pages can be drawn
// later, in any order, without measuring again.
struct Maqueta {
    QSizeF tamano;
    // Read once per layout, so DATE and TIME print the same on every page however late a page is
    // drawn.
    QDateTime ahora;
    std::vector<Instancia> instancias;
    // Page n, counted from 1, holds the instances from [n-1] up to but not including [n]. With {0,
    // 12, 20} there are two pages and page 2 draws instances 12 to 19.
    std::vector<size_t> inicio_pagina;   // first instance of each page, plus the end
    std::vector<size_t> cabeza, pie;     // page header and column header bands; page footer bands
    int paginas() const { return int(inicio_pagina.size()) - 1; }
};

// Holds references only, so it must not outlive the call that builds it. During the layout pass
// `m` is still being filled and `pagina` stays at 1.
struct Contexto {
    const Plantilla& p;
    const Datos& d;
    const Maqueta& m;
    int pagina = 1;
};

QString fecha(const QDateTime& t, const QString& formato) {
    return t.date().toString(formato.isEmpty() ? QStringLiteral("yyyy/MM/dd") : formato);
}

// Resolves one expression. The built-in names are tried first, then SUM, then the data's fields,
// then its memos, so a field named DATE or COUNT is not reached from here. Built-in names match in
// any case.
QString evalue(const Contexto& cx, const QString& expresion, const Objeto& objeto, const Instancia& in) {
    // "NAME|format": the format for this expression alone.
    const qsizetype barra = expresion.indexOf(u'|');
    const QString e = barra < 0 ? expresion : expresion.left(barra).trimmed();
    Objeto o;
    // A bar with nothing after it gives an empty format; it does not fall back to the object's.
    // "SUM(TOTAL)|#,##0" splits into the expression SUM(TOTAL) and the format #,##0.
    o.formato = barra < 0 ? objeto.formato : expresion.mid(barra + 1).trimmed();
    const QString suma = [&] {
        if (!e.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) || !e.endsWith(u')')) return QString();
        // Drops the four characters of "SUM(" and the closing parenthesis: "SUM(TOTAL)" has 10
        // characters, so mid(4, 5) is "TOTAL". "SUM()" leaves an empty name and is then looked up
        // as a plain field or memo.
        return e.mid(4, e.size() - 5).trimmed();
    }();
    auto es = [&e](const char* w) { return e.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
    if (es("PAGE")) return QString::number(cx.pagina);
    if (es("PAGES")) return QString::number(cx.m.paginas());
    if (es("DATE")) return fecha(cx.m.ahora, o.formato);
    if (es("TIME")) return cx.m.ahora.time().toString(QStringLiteral("HH:mm"));
    if (es("COUNT")) return QString::number(qMax(0, in.hasta - in.desde + 1));
    if (!suma.isEmpty()) {
        Decimal total;
        for (int f = in.desde; f <= in.hasta; ++f)
            if (const auto v = cx.d.numero(f, suma)) total += *v;
        // The format comes from the expression or object, else from the summed field's entry in
        // the field list, else two decimals. Rows without a number in that field were skipped
        // above.
        QString formato = o.formato;
        if (formato.isEmpty())
            for (const Datos::Campo& c : cx.d.campos())
                if (c.nombre.compare(suma, Qt::CaseInsensitive) == 0) formato = c.formato;
        return ds::formatNumber(total, formato.isEmpty() ? QStringLiteral("#,##0.00") : formato);
    }
    if (cx.d.tiene_campo(e)) return cx.d.texto(in.fila, e, o.formato);
    if (const auto m = cx.d.memo(e)) return *m;
    return {};   // a memo the window did not fill, or a name the data lacks
}

// A memo with the object's own name replaces the whole text and is printed as it stands, its
// expressions not evaluated. Otherwise the literal and expression pieces are joined in order.
QString texto_de(const Contexto& cx, const Objeto& o, const Instancia& in) {
    if (!o.nombre.isEmpty())
        if (const auto m = cx.d.memo(o.nombre)) return *m;
    QString out;
    for (const Trozo& t : trozos(o.texto)) out += t.expresion ? evalue(cx, t.texto, o, in) : t.texto;
    return out;
}

double ancho_util(const Objeto& o) { return qMax(0.0, o.caja.width() - 2 * o.margen); }

// The band's height for this instance: a stretching text grows it by what its lines need
// beyond its box.
double alto_de(const Contexto& cx, const Banda& b, const Instancia& in) {
    // Starting from 0 means a short text never shrinks the band. The largest need counts, not the
    // sum: a box of 0.2 with three lines of 0.15 needs 0.45, so a band of 0.3 prints at 0.55.
    double extra = 0;
    for (const Objeto& o : b.objetos) {
        if (o.tipo != TipoObjeto::Texto || !o.estira) continue;
        // dibuje_texto wraps with this same font and width. The two calls must stay alike, or the
        // lines drawn would no longer match the height reserved here.
        const QStringList lineas = page::wrapText(texto_de(cx, o, in), o.fuente, ancho_util(o));
        const double necesita = double(lineas.size()) * page::metrics::lineHeight(o.fuente);
        extra = qMax(extra, necesita - o.caja.height());
    }
    return b.alto + extra;
}

// Stretching text is wrapped and runs down from the top of the box, ignoring `vertical` and
// `entero`. Other text is a single line, placed by both alignments and cut to the room.
void dibuje_texto(page::Canvas& c, const Objeto& o, const QRectF& r, const QString& t) {
    c.setFont(o.fuente);
    const double room = ancho_util(o);
    if (o.estira) {
        const QStringList lineas = page::wrapText(t, o.fuente, room);
        double base = r.top() + page::metrics::ascent(o.fuente);
        for (const QString& l : lineas) {
            // Right alignment passes the right edge and lets the canvas align to it; centring
            // works out the left edge itself, which is why it is drawn with Align::Left.
            const double x = o.alineacion == Alineacion::Derecha ? r.right() - o.margen
                             : o.alineacion == Alineacion::Centro ? r.left() + (r.width() - c.textWidth(l)) / 2
                                                                   : r.left() + o.margen;
            c.text(x, base, l, o.alineacion == Alineacion::Derecha ? page::Align::Right : page::Align::Left);
            base += page::metrics::lineHeight(o.fuente);
        }
        return;
    }
    if (t.isEmpty()) return;
    QString s = t;
    // Characters are dropped from the end until the line fits. Figures are left whole, since a
    // number missing its last digits would read as a different number. The 1e-9 absorbs rounding
    // when the text exactly fills the room.
    if (!o.entero && !page::isFigure(s))
        while (!s.isEmpty() && c.textWidth(s) > room + 1e-9) s.chop(1);
    if (s.isEmpty()) return;
    const double alto_linea = page::metrics::lineHeight(o.fuente);
    // The canvas takes a baseline, not a top. Centred in a box 0.3 high, with a line of 0.2 and an
    // ascent of 0.15, it falls 0.05 + 0.15 = 0.2 below the box's top.
    const double base = o.vertical == Vertical::Arriba ? r.top() + page::metrics::ascent(o.fuente)
                        : o.vertical == Vertical::Abajo ? r.bottom() - page::metrics::descent(o.fuente)
                                                         : r.top() + (r.height() - alto_linea) / 2 +
                                                               page::metrics::ascent(o.fuente);
    switch (o.alineacion) {
    case Alineacion::Derecha: c.textWithin(r.right() - o.margen, base, s, page::Align::Right, room); break;
    case Alineacion::Centro:
        // Capping the width at `room` keeps text that is too wide from starting left of the
        // margin: in a box of 2 with margin 0.1, a text of 2.5 counts as 1.8 and starts at 0.1.
        c.textWithin(r.left() + (r.width() - qMin(c.textWidth(s), room)) / 2, base, s, page::Align::Left, room);
        break;
    case Alineacion::Izquierda: c.textWithin(r.left() + o.margen, base, s, page::Align::Left, room); break;
    }
}

void dibuje_marco(page::Canvas& c, const Marco& m, const QRectF& r) {
    if (!m.algun_lado()) return;
    c.setPen(m.grosor);
    if (m.izquierda && m.arriba && m.derecha && m.abajo) {
        c.rect(r.left(), r.top(), r.right(), r.bottom());
        return;
    }
    if (m.arriba) c.line(r.left(), r.top(), r.right(), r.top());
    if (m.abajo) c.line(r.left(), r.bottom(), r.right(), r.bottom());
    if (m.izquierda) c.line(r.left(), r.top(), r.left(), r.bottom());
    if (m.derecha) c.line(r.right(), r.top(), r.right(), r.bottom());
}

// Objects are painted in the band's own order, so a later one covers an earlier one where they
// overlap.
void dibuje_banda(page::Canvas& c, const Contexto& cx, const Instancia& in) {
    const Banda& b = cx.p.bandas[in.banda];
    // Every stretching text takes the band's whole growth, even if its own lines need less, so
    // frames side by side grow by the same amount. Other objects keep their designed height.
    const double crece = in.alto - b.alto;
    for (const Objeto& o : b.objetos) {
        QRectF r = o.caja.translated(0, in.y);
        if (o.tipo == TipoObjeto::Texto && o.estira) r.setHeight(r.height() + crece);
        switch (o.tipo) {
        case TipoObjeto::Texto:
            // Fill, text, frame, in this order: a fill painted later would hide the other two.
            if (o.relleno.isValid()) c.fillRect(r.left(), r.top(), r.right(), r.bottom(), o.relleno);
            dibuje_texto(c, o, r, texto_de(cx, o, in));
            dibuje_marco(c, o.marco, r);
            break;
        case TipoObjeto::Linea:
            c.setPen(o.grosor);
            c.line(r.left(), r.top(), r.right(), r.bottom());
            break;
        case TipoObjeto::Rectangulo:
            if (o.relleno.isValid()) c.fillRect(r.left(), r.top(), r.right(), r.bottom(), o.relleno);
            dibuje_marco(c, o.marco, r);
            break;
        case TipoObjeto::Logo:
            if (!cx.d.logo.isNull()) c.image(r, cx.d.logo);
            break;
        case TipoObjeto::Imagen:
            // For an image or a bar code, `texto` is the plain name of a field, not text with
            // expressions. A row with no value there prints nothing.
            if (const QByteArray b = cx.d.bytes(in.fila, o.texto.trimmed()); !b.isEmpty()) c.image(r, b);
            break;
        case TipoObjeto::CodigoBarras:
            if (const QString t = cx.d.texto(in.fila, o.texto.trimmed(), {}); !t.isEmpty())
                c.barcode(page::Symbology::Code128, t, r);
            break;
        }
    }
}

// The group levels: each visible header or footer's `condicion`, in the order the headers
// stand (outermost first), with its header and footer bands.
struct Nivel {
    QStringList campos;
    std::optional<size_t> encabezado, pie;
};

// Collects the levels in two steps, headers and then footers, because the order of the result is
// the nesting order that maquete relies on.
std::vector<Nivel> niveles(const Plantilla& p) {
    std::vector<Nivel> out;
    // Finds the level for a condition or adds it. The reference points into `out`, so it must be
    // used before anything else is added there. Field order counts: "A;B" and "B;A" are two
    // levels.
    auto nivel = [&out](const QString& condicion) -> Nivel& {
        for (Nivel& n : out)
            if (n.campos.join(u';').compare(condicion, Qt::CaseInsensitive) == 0) return n;
        Nivel n;
        for (const QString& c : condicion.split(u';', Qt::SkipEmptyParts)) n.campos << c.trimmed();
        out.push_back(n);
        return out.back();
    };
    for (size_t i = 0; i < p.bandas.size(); ++i) {
        const Banda& b = p.bandas[i];
        if (!b.visible || b.tipo != TipoBanda::EncabezadoGrupo) continue;
        // Spaces and empty parts are removed first, so "CLIENTE; ANO;" and "CLIENTE;ANO" name the
        // same level.
        nivel(b.condicion.split(u';', Qt::SkipEmptyParts).replaceInStrings(QStringLiteral(" "), QString()).join(u';'))
            .encabezado = i;
    }
    // Footers stand innermost first: a footer without a header of its own is an inner level.
    std::vector<size_t> pies;
    for (size_t i = 0; i < p.bandas.size(); ++i)
        if (p.bandas[i].visible && p.bandas[i].tipo == TipoBanda::PieGrupo) pies.push_back(i);
    for (auto it = pies.begin(); it != pies.end(); ++it) {
        const QString c =
            p.bandas[*it].condicion.split(u';', Qt::SkipEmptyParts).replaceInStrings(QStringLiteral(" "), QString()).join(u';');
        bool hay = false;
        for (const Nivel& n : out) hay = hay || n.campos.join(u';').compare(c, Qt::CaseInsensitive) == 0;
        if (!hay) {
            Nivel n;
            n.campos = c.split(u';', Qt::SkipEmptyParts);
            n.pie = *it;
            out.push_back(n);
        } else {
            nivel(c).pie = *it;
        }
    }
    return out;
}

// Builds the layout in three steps: sort the visible bands by role, walk the rows to list the band
// instances in print order, then measure each one and break the list into pages.
std::shared_ptr<const Maqueta> maquete(const Plantilla& p, const Datos& d) {
    auto m = std::make_shared<Maqueta>();
    m->tamano = p.pagina.tamano();
    m->ahora = d.ahora.isValid() ? d.ahora : QDateTime::currentDateTime();
    const int filas = d.filas();
    Contexto cx{p, d, *m};

    // Only the first visible data band and the first visible summary are printed. Group bands fall
    // to the default case below because niveles collects them.
    std::optional<size_t> datos, resumen;
    for (size_t i = 0; i < p.bandas.size(); ++i) {
        const Banda& b = p.bandas[i];
        if (!b.visible) continue;
        switch (b.tipo) {
        case TipoBanda::EncabezadoPagina:
        case TipoBanda::EncabezadoColumnas: m->cabeza.push_back(i); break;
        case TipoBanda::PiePagina: m->pie.push_back(i); break;
        case TipoBanda::Datos:
            if (!datos) datos = i;
            break;
        case TipoBanda::Resumen:
            if (!resumen) resumen = i;
            break;
        default: break;
        }
    }
    // The page header bands read the first row; their sums cover the report.
    std::vector<Nivel> nv = niveles(p);
    struct Abierto {
        int primera = -1;
    };
    std::vector<Abierto> abiertos(nv.size());
    // Compares row f with the one before. It is only asked about an open level, and none is open
    // at row 0, so f - 1 is never negative. A level without fields never changes and spans the
    // whole report.
    auto igual = [&](const Nivel& n, int f) {
        for (const QString& c : n.campos)
            if (d.clave(f, c) != d.clave(f - 1, c)) return false;
        return true;
    };
    std::vector<Instancia> lista;
    // Closes the open levels from the innermost out to `desde`, so inner footers print before
    // outer ones. A footer reads its group's first row and covers the rows up to `ultima`.
    auto cierre = [&](size_t desde, int ultima) {
        for (size_t k = nv.size(); k-- > desde;) {
            if (abiertos[k].primera < 0) continue;
            if (nv[k].pie) lista.push_back({*nv[k].pie, abiertos[k].primera, abiertos[k].primera, ultima});
            abiertos[k].primera = -1;
        }
    };
    for (int f = 0; f < filas; ++f) {
        // The outermost level that changes; every level inside it restarts too. With levels
        // CLIENTE and ANO, a new client in the same year gives 0 and closes both, while a new year
        // alone gives 1 and closes only ANO.
        size_t cambia = nv.size();
        for (size_t k = 0; k < nv.size(); ++k)
            if (abiertos[k].primera < 0 || !igual(nv[k], f)) {
                cambia = k;
                break;
            }
        // The old groups' footers must be listed before the new headers, and they end on the
        // previous row.
        cierre(cambia, f - 1);
        for (size_t k = cambia; k < nv.size(); ++k) {
            abiertos[k].primera = f;
            if (nv[k].encabezado) lista.push_back({*nv[k].encabezado, f, f, f});
        }
        if (datos) lista.push_back({*datos, f, f, f});
    }
    cierre(0, filas - 1);
    // Group ranges: a header covers its group's rows (known once the group closes).
    for (size_t i = 0; i < lista.size(); ++i) {
        if (p.bandas[lista[i].banda].tipo != TipoBanda::EncabezadoGrupo) continue;
        for (size_t k = i + 1; k < lista.size(); ++k)
            if (p.bandas[lista[k].banda].tipo == TipoBanda::PieGrupo &&
                p.bandas[lista[k].banda].condicion.compare(p.bandas[lista[i].banda].condicion, Qt::CaseInsensitive) == 0 &&
                lista[k].desde == lista[i].desde) {
                lista[i].hasta = lista[k].hasta;
                break;
            }
    }
    // The summary reads the last row and covers them all. It is listed even without rows, with row
    // -1 and an empty range.
    if (resumen) lista.push_back({*resumen, filas - 1, 0, filas - 1});

    double cabeza = 0, pie = 0;
    for (size_t i : m->cabeza) cabeza += p.bandas[i].alto;
    for (size_t i : m->pie) pie += p.bandas[i].alto;
    const double arriba = p.pagina.arriba + cabeza;
    // The flowing bands get what the margins and page bands leave: on a page 11 high with margins
    // of 0.5, headers of 1 and footers of 0.5, they run from 1.5 to 10.
    const double abajo = m->tamano.height() - p.pagina.abajo - pie;
    double y = arriba;
    m->inicio_pagina.push_back(0);
    for (size_t i = 0; i < lista.size(); ++i) {
        Instancia& in = lista[i];
        in.alto = alto_de(cx, p.bandas[in.banda], in);
        // The second test stops a band taller than the page from leaving an empty page before it:
        // at the top of a page it is placed anyway. With `abajo` at 10, a band of 0.25 at 9.8
        // would end at 10.05 and moves on.
        if (y + in.alto > abajo + 1e-9 && m->inicio_pagina.back() != i) {
            m->inicio_pagina.push_back(i);
            y = arriba;
        }
        in.y = y;
        y += in.alto;
    }
    // The end mark that closes the last page, taken before the list is moved away. An empty list
    // gives {0, 0}: one page with just its headers and footers.
    m->inicio_pagina.push_back(lista.size());
    m->instancias = std::move(lista);
    return m;
}

void dibuje_pagina(page::Canvas& c, const Plantilla& p, const Datos& d, const Maqueta& m, int pagina) {
    Contexto cx{p, d, m, pagina};
    const int filas = d.filas();
    const size_t desde = m.inicio_pagina[size_t(pagina - 1)], hasta = m.inicio_pagina[size_t(pagina)];
    // The page's bands read the page's first row; their sums cover the report.
    const int primera = desde < hasta ? qMax(0, m.instancias[desde].fila) : (filas > 0 ? 0 : -1);
    double y = p.pagina.arriba;
    for (size_t i : m.cabeza) {
        const Instancia in{i, filas > 0 ? primera : -1, 0, filas - 1, p.bandas[i].alto, y};
        dibuje_banda(c, cx, in);
        y += p.bandas[i].alto;
    }
    for (size_t i = desde; i < hasta; ++i) dibuje_banda(c, cx, m.instancias[i]);
    double pie = 0;
    for (size_t i : m.pie) pie += p.bandas[i].alto;
    // The footers are stacked so that the last one ends on the bottom margin, however little the
    // page holds.
    y = m.tamano.height() - p.pagina.abajo - pie;
    for (size_t i : m.pie) {
        const Instancia in{i, filas > 0 ? primera : -1, 0, filas - 1, p.bandas[i].alto, y};
        dibuje_banda(c, cx, in);
        y += p.bandas[i].alto;
    }
}

} // namespace

page::PagesPtr paginas(const Plantilla& p, const Datos& d) {
    std::shared_ptr<const Maqueta> m = maquete(p, d);
    // The callback shares ownership of the layout but refers to `p` and `d`, so both must outlive
    // the pages and stay unchanged: the layout's band indices and row numbers point into them.
    return std::make_shared<page::Pages>(p.titulo, m->paginas(), m->tamano,
                                         [&p, &d, m](page::Canvas& c, int n) { dibuje_pagina(c, p, d, *m, n); });
}

void dibuje(const Plantilla& p, const Datos& d, page::Canvas& c) {
    std::shared_ptr<const Maqueta> m = maquete(p, d);
    c.setPageSize(m->tamano);
    for (int n = 1; n <= m->paginas(); ++n) {
        // A page is started only between pages, so that no blank one follows the last.
        if (n > 1) c.newPage();
        dibuje_pagina(c, p, d, *m, n);
    }
}

page::Document documento(const Plantilla& p, const Datos& d) {
    page::Document doc;
    doc.title = p.titulo;
    page::Canvas c(doc, p.pagina.tamano());
    dibuje(p, d, c);
    return doc;
}

void prepare(const Plantilla& p, const Datos& d, page::Job& job) {
    if (job.title.isEmpty()) job.title = p.titulo;
    job.paper = p.pagina.tamano();
    job.body = nullptr;
    // The layout runs when the job asks for its pages, not here, so it sees the template and data
    // as they are then. Both must live until the job is done with them.
    job.pages = [&p, &d] { return paginas(p, d); };
}

} // namespace report
