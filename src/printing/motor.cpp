/*
 * Prints a document by placing the values of a vocabulary on a page format, whose items give a
 * name, a position and a cut. RvSystem1Print leads through the header pass, the sections with
 * their page jumps and the final pass, and imprima_item draws each item by its class. The scales,
 * the format-page filter and the row counters are members shared by these passes, so the scales
 * must be computed before anything is placed. Sections move their datasets' cursors as they print,
 * and items that read a column take it from wherever its cursor stands.
 */
#include "printing/motor.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

// ---- vocabulary

namespace {
// The value of column `campo` in the current row of d; NULL without a row.
std::function<fb::Value(const MotorFormato&)> de_columna(ds::ClientDataset* d, const QString& campo) {
    // The field is looked up at each call, not when the entry is made, so the value follows the
    // cursor. The lambda keeps the bare pointer: the dataset must outlive the vocabulary.
    return [d, campo](const MotorFormato&) {
        const ds::Field* f = d ? d->findField(campo) : nullptr;
        return f && !d->isEmpty() ? f->value() : fb::Value();
    };
}
} // namespace

ItemVocabulario& Vocabulario::columna(const QString& nombre, ds::ClientDataset* d, const QString& campo,
                                      ClaseDato clase, bool moneda) {
    ItemVocabulario it{clase, moneda, {}, {}};
    it.valor = de_columna(d, campo);
    return ponga(nombre, std::move(it));
}

// Stores the item under its name for the passes now set in pases_. Only an entry with exactly the
// same passes is replaced, so one name can give different values by pass. The reference returned
// points into the name's list; use it before adding another entry, which may move it.
ItemVocabulario& Vocabulario::ponga(const QString& nombre, ItemVocabulario it) {
    it.pases = pases_;
    auto& entradas = items_[nombre];
    for (auto& e : entradas)
        if (e.pases == pases_)
            return e = std::move(it);
    entradas.push_back(std::move(it));
    return entradas.back();
}

// The o_texto mark makes imprima_item print a value that is no number, such as "N/A", as text; a
// plain number item would print nothing for it.
void Vocabulario::numero_o_texto(const QString& nombre, ds::ClientDataset* d, const QString& campo) {
    ItemVocabulario it{ClaseDato::Numero, false, {}, {}};
    it.valor = de_columna(d, campo);
    it.o_texto = true;
    ponga(nombre, std::move(it));
}

ItemVocabulario& Vocabulario::agregado(const QString& nombre, ds::ClientDataset* d, const QString& expresion,
                                       ClaseDato clase, bool moneda) {
    ItemVocabulario it{clase, moneda, {}, {}};
    it.valor = [d, expresion](const MotorFormato&) { return d ? d->evaluateAggregate(expresion) : fb::Value(); };
    return ponga(nombre, std::move(it));
}

ItemVocabulario& Vocabulario::calculado(const QString& nombre, std::function<fb::Value(const MotorFormato&)> valor,
                                        ClaseDato clase, bool moneda) {
    return ponga(nombre, ItemVocabulario{clase, moneda, std::move(valor), {}});
}

void Vocabulario::consulta(const QString& nombre, fb::Database* bd, const QString& sql,
                           std::function<Parametros(const MotorFormato&)> parametros, ClaseDato clase) {
    ItemVocabulario it{clase, false, {}, {}};
    // The query runs anew each time the item prints, so once per row in a detail, with parameters
    // worked out from the engine's state at that moment. The result is the first column, or NULL
    // without rows.
    it.valor = [bd, sql, parametros](const MotorFormato& m) {
        ds::ClientDataset q(nullptr, QStringLiteral("QItem"), bd);
        q.openSql(sql, parametros ? parametros(m) : Parametros{});
        return q.isEmpty() ? fb::Value() : q.field(0).value();
    };
    ponga(nombre, std::move(it));
}

void Vocabulario::imagen(const QString& nombre, std::function<QImage(const MotorFormato&)> imagen) {
    ponga(nombre, ItemVocabulario{ClaseDato::Imagen, false, {}, std::move(imagen)});
}

// The column holds an article code, not the text itself: imprima_observaciones uses it to read the
// article's texts through bd.
void Vocabulario::observaciones(const QString& nombre, fb::Database* bd, ds::ClientDataset* d, const QString& campo) {
    ItemVocabulario it{ClaseDato::Observaciones, false, {}, {}};
    it.valor = de_columna(d, campo);
    it.bd = bd;
    ponga(nombre, std::move(it));
}

// Finds the entry of a name for a pass. One that shares a bit with pase wins over the general one
// (pases 0), even when the general one was added first.
const ItemVocabulario* Vocabulario::busque(const QString& nombre, unsigned pase) const {
    auto it = items_.constFind(nombre);
    if (it == items_.constEnd() || it->empty())
        return nullptr;
    const ItemVocabulario* todas = nullptr;
    for (const auto& e : *it) {
        if (pase && (e.pases & pase))
            return &e;
        if (e.pases == 0)
            todas = &e;
    }
    // With a pass given and neither a match nor a general entry the result is null, and the item
    // is skipped. Only a search without a pass (0) falls back to the first entry, whatever its
    // passes.
    return todas || pase ? todas : &it->front();
}

// ---- engine

namespace {

// Ties a format item's name to its column in the accounting dataset; numero decides whether
// contables() adds it as a number or as text.
struct Contable {
    const char* nombre;
    const char* columna;
    bool numero;
};

constexpr Contable kContables[] = {
    {"CUENTA CONTABLE", "CUENTA", false},          {"NOMBRE CUENTA CONTABLE", "NOMCUENTA", false},
    {"TERCERO CONTABLE", "NIT", false},            {"NOMBRE TERCERO CONTABLE", "NOMTERC", false},
    {"CONCEPTO CONTABLE", "CONCEPTO", false},      {"BASE CONTABLE", "BASE", true},
    {"PORCENTAJE CONTABLE", "PORC", true},         {"CENTRO CONTABLE", "PROY", false},
    {"SUBCENTRO CONTABLE", "CENTRO", false},       {"AUXILIAR CENTRO CONTABLE", "SUBC", false},
    {"DEBITO CONTABLE", "DEBITO", true},           {"CREDITO CONTABLE", "CREDITO", true},
    {"REFERENCIA CONTABLE", "REF", false},
};

const QString kLogo = QStringLiteral("LOGO COMPANIA");
const QString kTotalFactura = QStringLiteral("TOTAL FACTURA");

// Digits of a plain decimal text ("-1234.50") with the locale's grouping and decimal marks.
QString con_separadores(const QString& plano, const QLocale& loc) {
    QString signo, entero = plano, decimales;
    // The sign comes off before grouping: left in, "-123" would count four characters and get a
    // mark right after the sign.
    if (entero.startsWith(QLatin1Char('-'))) {
        signo = loc.negativeSign();
        entero.remove(0, 1);
    }
    const qsizetype punto = entero.indexOf(QLatin1Char('.'));
    if (punto >= 0) {
        decimales = entero.mid(punto + 1);
        entero.truncate(punto);
    }
    QString agrupado;
    const QString grupo = loc.groupSeparator();
    // A mark goes before a digit when the digits from it to the end are a multiple of three: in
    // "1234567" at i = 1 and i = 4, which gives 1,234,567 where the mark is a comma. The i > 0
    // test keeps "123" from starting with one.
    for (qsizetype i = 0; i < entero.size(); ++i) {
        if (i > 0 && (entero.size() - i) % 3 == 0)
            agrupado += grupo;
        agrupado += entero[i];
    }
    return signo + agrupado + (decimales.isEmpty() ? QString() : loc.decimalPoint() + decimales);
}

// floor(a / b) for b > 0.
int piso(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The order of the tests matters: the pointer comes first, and a closed dataset is not asked for
// its rows.
bool vivo(const ds::ClientDataset* d) { return d && d->isActive() && !d->isEmpty(); }

} // namespace

// Names listed in sin are left out, so an item can be kept off the paper or supplied by another
// entry.
void Vocabulario::contables(ds::ClientDataset* d, const QStringList& sin) {
    for (const auto& k : kContables) {
        const QString nombre = QString::fromLatin1(k.nombre);
        if (!sin.contains(nombre))
            columna(nombre, d, QString::fromLatin1(k.columna), k.numero ? ClaseDato::Numero : ClaseDato::Texto);
    }
}

MotorFormato::MotorFormato(const FormatoImpresion& formato, const Vocabulario& vocabulario,
                           const PerfilImpresion& perfil)
    : f_(formato), v_(vocabulario), p_(perfil) {}

// Gives the inches per format unit, kept to four decimals. A page 8.5 inches wide over 1500 units
// gives 0.0057, so the full 1500 units measure 8.55 inches; positions must use this rounded figure
// throughout to stay aligned with one another.
double MotorFormato::escala(double pulgadas, int unidades) {
    return std::round(pulgadas / unidades * 10000.0) / 10000.0;
}

// Cuts by character count, with ini counted from 1 and a missing or smaller one taken as 1:
// "ABCDEF" with ini 3 and length 2 gives "CD". No length, a length of zero or less, or a start
// past the end gives an empty text, which is then not printed.
QString MotorFormato::corte(const QString& valor, std::optional<int> ini, std::optional<int> longitud) {
    if (!longitud || *longitud <= 0)
        return {};
    const int desde = std::max(ini.value_or(1), 1);
    if (desde > valor.size())
        return {};
    return valor.mid(desde - 1, *longitud);
}

namespace {

// The last blank of v at positions desde .. hasta (1-based), 0 when none.
int ultimo_blanco(const QString& v, int desde, int hasta) {
    for (int p = std::min(hasta, int(v.size())); p >= std::max(desde, 1); --p)
        if (v[p - 1] == QLatin1Char(' '))
            return p;
    return 0;
}

// Where the piece of v from `inicio` with room for L characters ends: the position of the
// character after it (the next piece's first). The rest of v when it fits; the room's end
// when a blank follows it; else the last blank of the room (the word it would cut goes whole
// to the next piece, which starts with that blank): anywhere in it when another row goes on
// with the text (`sigue`), in its last fifth when none does; else the room's end.
int fin_pieza(const QString& v, int inicio, int L, bool sigue) {
    const int p = inicio + L;
    if (p > v.size())
        return int(v.size()) + 1;
    if (v[p - 1] == QLatin1Char(' '))
        return p;
    // Take "HOLA MUNDO" with inicio 1 and L 7, so p is 8, inside the second word. With sigue the
    // search covers 2 to 7 and finds the blank at 5: the piece is "HOLA". Without it w is 6, only
    // position 7 is searched, and the piece is "HOLA MU".
    const int w = sigue ? inicio : piso(5 * p - L, 5);   // floor(p - 0.2 L)
    // The search begins after inicio because a piece often starts with the blank that ended the
    // one before. Taking that blank again would give an empty piece and no progress.
    if (w > 0)
        if (const int b = ultimo_blanco(v, std::max(w + 1, inicio + 1), p - 1))
            return b;
    return p;
}

} // namespace

// Cuts one row's piece without splitting words where it can. A word moved to the next row shifts
// the pieces after it, so the start is found by replaying the earlier rows. "HOLA MUNDO" on rows
// (1,7) and (8,7) ends the first piece at 5, and the second prints " MUNDO" where corte would
// print "NDO".
QString MotorFormato::corte_palabras(const QString& valor, std::optional<int> ini, std::optional<int> longitud,
                                     const std::vector<std::pair<int, int>>& anteriores, bool sigue) {
    if (!longitud || *longitud <= 0)
        return {};
    const int n = int(valor.size());
    // The first piece starts at its DAFO_INI, or at the last blank of the fifth of its
    // length before it (a word the text's start would cut prints whole).
    const auto comienzo = [&](int I, int L) {
        I = std::max(I, 1);
        if (I > 1) {
            // With I 10 and L 10, w is 8, so only positions 9 and 10 are searched. With I 2 and L
            // 20, w is -2 and the start stays where it is.
            const int w = piso(5 * I - L, 5);   // floor(I - 0.2 L)
            if (w > 0)
                if (const int b = ultimo_blanco(valor, w + 1, I))
                    return b;
        }
        return I;
    };
    int inicio = 0;
    if (anteriores.empty()) {
        inicio = comienzo(ini.value_or(1), *longitud);
    } else {
        // A piece that goes on from the pieces before it starts where the last one ended.
        inicio = comienzo(anteriores.front().first, anteriores.front().second);
        // The last argument is true because each of these rows has another after it, at least the
        // one being printed. Once the text has run out, inicio stays past its end and this row
        // prints nothing.
        for (const auto& [i, L] : anteriores)
            if (inicio <= n && L > 0)
                inicio = fin_pieza(valor, inicio, L, true);
    }
    if (inicio > n)
        return {};
    return valor.mid(inicio - 1, fin_pieza(valor, inicio, *longitud, sigue) - inicio);
}

// Widens the blanks of a piece until it fills longitud characters. Pieces of up to four fifths of
// the length stay as they are, so the short last line of a paragraph is not pulled apart; so do
// full ones and those without a blank.
QString MotorFormato::rellene(const QString& pieza, int longitud) {
    const int n = int(pieza.size());
    if (5 * n <= 4 * longitud || n >= longitud)
        return pieza;
    const int blancos = int(pieza.count(QLatin1Char(' ')));
    if (blancos == 0)
        return pieza;
    const int faltan = longitud - n;
    QString r;
    r.reserve(longitud);
    int k = 0;
    for (const QChar ch : pieza) {
        r += ch;
        if (ch == QLatin1Char(' ')) {
            // The remainder goes to the first blanks: 5 missing characters over 3 blanks add 2, 2
            // and 1.
            r += QString(faltan / blancos + (k < faltan % blancos ? 1 : 0), QLatin1Char(' '));
            ++k;
        }
    }
    return r;
}

// Text that is empty or not a decimal number gives an empty result, so the caller draws nothing
// instead of a false zero.
QString MotorFormato::numero(const QString& valor, const QString& formato, bool moneda) {
    if (valor.trimmed().isEmpty())
        return {};
    const auto d = Decimal::parse(valor);
    if (!d)
        return {};
    bool entero = false;
    // The format is just a count of decimals: "0" turns 2.5 into 3 and -2.5 into -3. Anything that
    // is not an integer means 2, and the count is held between 0 and 4.
    int decimales = formato.trimmed().toInt(&entero);
    if (!entero)
        decimales = 2;
    decimales = std::clamp(decimales, 0, 4);
    const Decimal r = d->round(decimales, Decimal::Rounding::HalfAwayFromZero);
    const QLocale loc;
    // The value is rounded as a Decimal before it becomes a double, so the double does not decide
    // the rounding. Plain figures below never pass through a double.
    if (moneda)
        return loc.toCurrencyString(r.toDouble(), loc.currencySymbol(), decimales);
    return con_separadores(r.toString(decimales), loc);
}

namespace {
// A date column, or a date kept as text ("yyyy/MM/dd" or "yyyyMMdd").
QDate fecha_de(const fb::Value& v) {
    if (v.type() == fb::Type::Date || v.type() == fb::Type::Timestamp)
        return v.toDate();
    const QString t = v.toString().trimmed();
    const QDate f = QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
    return f.isValid() ? f : QDate::fromString(t, QStringLiteral("yyyyMMdd"));
}
} // namespace

// Text that is no date in either known form prints as it stands; texto_fecha_larga gives nothing
// for it.
QString MotorFormato::texto_fecha(const fb::Value& v) {
    if (v.isNull())
        return {};
    const QDate f = fecha_de(v);
    return f.isValid() ? f.toString(QStringLiteral("yyyy/MM/dd")) : v.toString();
}

QString MotorFormato::texto_fecha_larga(const fb::Value& v) {
    const QDate f = v.isNull() ? QDate() : fecha_de(v);
    if (!f.isValid())
        return {};
    // The day and month names are in Spanish whatever the default locale, unlike the figures of
    // numero, which follow it.
    return QLocale(QLocale::Spanish).toString(f, QStringLiteral("dddd, MMMM d, yyyy"));
}

// Selecting a font sets name and size only: bold, italic and underline go.
void MotorFormato::fuente(page::Canvas& c, const QString& font, std::optional<int> fsize, bool subrayado) const {
    // Each setting falls back from the item to the format and then to the font now on the canvas,
    // so with neither given the result depends on what was printed before.
    page::Font fo;
    fo.family = font.isEmpty() ? (f_.font.isEmpty() ? c.font().family : f_.font) : font;
    fo.size = fsize ? *fsize : (f_.fsize > 0 ? f_.fsize : c.font().size);
    fo.underline = subrayado;
    c.setFont(fo);
}

// Underlines the item when the profile ties its name to a column and that column holds "S" in the
// current row of fila. Without a dataset, a row or that column it is not underlined.
void MotorFormato::fuente(page::Canvas& c, const DatoFormato& d, ds::ClientDataset* fila) const {
    bool subrayado = false;
    if (fila && vivo(fila) && !fila->eof()) {
        const auto it = p_.subrayado.constFind(d.dato);
        if (it != p_.subrayado.constEnd()) {
            const ds::Field* campo = fila->findField(it.value());
            subrayado = campo && campo->asString() == QLatin1String("S");
        }
    }
    fuente(c, d.font, d.fsize, subrayado);
}

// Adds desplazamiento rows of the format's line spacing to the item's place. With posy 600,
// entrelinea 40 and 3 rows that is 720 units, or 3.96 inches at a scale of 0.0055.
double MotorFormato::y_de(int posy, int desplazamiento) const {
    return posy * escala_v + double(f_.entrelinea) * desplazamiento * escala_v;
}

// Filter 0 lets everything through; under any other, an element without a page number is hidden.
bool MotorFormato::visible(std::optional<int> pagina) const {
    return filtro_ == 0 || (pagina && *pagina == filtro_);
}

// Decides which items a section's rows print. A no_repetidos section takes those not marked "S" in
// repite; the others take the marked ones, and those with liquida "S" only when the section, or
// else the profile, allows it.
bool MotorFormato::de_seccion(const DatoFormato& d, const SeccionImpresion& s) const {
    if (!d.impreso() || !visible(d.pagina))
        return false;
    if (s.no_repetidos)
        return d.repite != QLatin1String("S");
    const bool con_liquida = s.con_liquida.value_or(p_.detalle_con_liquida);
    return d.repite == QLatin1String("S") && (con_liquida || d.liquida != QLatin1String("S"));
}

// Gives the lower edge of the stretched seal, in format units: sello_y when set, else the lowest
// printed item.
int MotorFormato::maxima_y() const {
    if (sello_y)
        return *sello_y;
    int y = 0;
    for (const auto& d : f_.datos)
        if (d.impreso())
            y = std::max(y, d.posy);
    return y;
}

void MotorFormato::escalas(const page::Canvas& c) {
    // The format's grid is 2000 units high and 1500 wide on any paper, so a document stretches
    // with its page.
    escala_v = escala(c.pageHeight(), 2000);
    escala_h = escala(c.pageWidth(), 1500);
}

void MotorFormato::RvSystem1Print(page::Canvas& c) {
    // Every position below needs the scales, so they come first, and the counters start afresh so
    // that a second run does not go on from the first.
    escalas(c);
    pagina = 1;
    lineas = 0;
    lineas_seccion = 1;
    filtro_ = 0;
    // Header items read the current print row: the first on page 1, the one opening each
    // later page, in the final pass the row where the detail ended.
    if (datos && datos->isActive())
        datos->first();
    if (p_.pase_unico) {
        encabezado(c, false, true);
        return;
    }
    if (p_.pase_logo)
        imprima_logos(c);
    imprime_encabezado(c, false, 1);
    // Without sections of its own, the document prints its detail and then its accounting entries.
    if (secciones.empty()) {
        imprime_detalle(c);
        imprime_contabilizacion(c);
    } else {
        for (const auto& s : secciones)
            imprime_seccion(c, s);
    }
    // This has to follow the sections: items that move take their shift from lineas, the rows
    // counted by then. A profile with encabezado_entero has already printed the final items with
    // the header and would print them twice.
    if (!p_.encabezado_entero)
        imprime_encabezado(c, true, 1);
    if (p_.paginas_formato)
        imprime_paginas_extra(c);
}

void MotorFormato::imprime_paginas_extra(page::Canvas& c) {
    int ultima = 0;
    for (const auto& d : f_.datos)
        ultima = std::max(ultima, d.pagina.value_or(0));
    // The lines' page numbers count only when the items reach no further than page 1.
    // ultima_pagina overrides both.
    if (ultima < 2)
        for (const auto& l : f_.lineas)
            ultima = std::max(ultima, l.pagina.value_or(0));
    if (ultima_pagina)
        ultima = *ultima_pagina;
    // Each format page from 2 on gets a sheet with its header and final items, no detail. With
    // items on pages 1 and 3 only, page 2 still comes out.
    for (int b = 2; b <= ultima; ++b) {
        c.newPage();
        if (p_.avanza_pagina)
            ++pagina;
        lineas = 0;
        lineas_seccion = 1;
        imprime_encabezado(c, false, b);
        imprime_encabezado(c, true, b);
    }
}

void MotorFormato::imprime_encabezado(page::Canvas& c, bool final, int pagina_formato) {
    if (p_.paginas_formato)
        filtro_ = pagina_formato;
    encabezado(c, final, true);
}

// Draws the whole document at the dataset's current row: unlike RvSystem1Print it neither rewinds
// datos nor resets pagina, and it leaves the seal out.
void MotorFormato::imprime_pase_unico(page::Canvas& c) {
    escalas(c);
    lineas = 0;
    filtro_ = 0;
    encabezado(c, false, false);
}

// A line, box or picture from (x, y) in inches; texts and other kinds draw nothing here.
void MotorFormato::dibuje(page::Canvas& c, const LineaFormato& l, double x, double y) const {
    // Here l.x and l.y are a width and a height measured from the start point, not an end point.
    const double w = l.x * escala_h, h = l.y * escala_v;
    if (l.tipo == QLatin1String("L")) {
        if (p_.pluma_linea)
            c.setPen(1);
        c.line(x, y, x + w, y + h);
    }
    else if (l.tipo == QLatin1String("C"))
        c.rect(x, y, x + w, y + h);
    else if (l.tipo == QLatin1String("G"))
        c.image(QRectF(QPointF(x, y), QPointF(x + w, y + h)), l.imagen);
}

QSizeF MotorFormato::tamano_natural(const QImage& img) {
    // Pictures that keep no resolution count at the screen's 96 dots per inch.
    const double dpx = img.dotsPerMeterX() > 0 ? img.dotsPerMeterX() * 0.0254 : 96.0;
    const double dpy = img.dotsPerMeterY() > 0 ? img.dotsPerMeterY() * 0.0254 : 96.0;
    // Pixels over dots per inch give inches: 3937 dots per metre are about 100 per inch, so 600
    // pixels print 6 inches wide.
    return {img.width() / dpx, img.height() / dpy};
}

void MotorFormato::encabezado(page::Canvas& c, bool final, bool con_sello) {
    // The seal goes down before this pass's lines and items, so they print over it. The final pass
    // leaves it out, since there it would cover the finished page.
    if (!final && con_sello && anulado && !sello.isNull()) {
        if (p_.sello_natural)
            c.image(QRectF(QPointF(1, 1), tamano_natural(sello)), sello);
        else
            c.image(QRectF(QPointF(1, 1), QPointF(1500 * escala_h, maxima_y() * escala_v)), sello);
    }
    // One pass takes the final rows too.
    const bool entero = p_.pase_unico || p_.encabezado_entero;
    // Rows printed so far push the movable elements down. A whole header prints at the top of the
    // page with the rows still to come, so nothing moves.
    const int mueve = p_.encabezado_entero ? 0 : lineas;
    auto suyo = [&](bool de_final) { return entero || de_final == final; };
    c.setPen(2);
    for (const auto& l : f_.lineas)
        if (suyo(l.de_final()) && visible(l.pagina))
            dibuje(c, l, l.posx * escala_h, y_de(l.posy, mueve));
    for (const auto& l : f_.lineas) {
        if (!suyo(l.de_final()) || l.tipo != QLatin1String("T") || !visible(l.pagina))
            continue;
        fuente(c, l.font, l.fsize);
        if (!l.cadena.isEmpty())
            c.text(l.posx * escala_h, y_de(l.posy, mueve), l.cadena);
    }
    for (const auto& d : f_.datos) {
        const bool toma = entero ? d.impreso() && d.repite == QLatin1String("N")
                                 : (final ? d.de_final() : d.de_encabezado());
        if (!toma || !visible(d.pagina))
            continue;
        // imprima_logos draws this item when the profile has a logo pass; here it would print
        // twice.
        if (p_.pase_logo && d.dato == kLogo)
            continue;
        const double x = d.posx * escala_h;
        // The two shifts add up: with mueve 3, an item that is y_variable and whose entry is
        // desplazado moves 6 rows.
        int desplazamiento = d.y_variable() ? mueve : 0;
        if (const ItemVocabulario* it = v_.busque(d.dato, kPaseEncabezado); it && it->desplazado)
            desplazamiento += mueve;
        const double y = y_de(d.posy, desplazamiento);
        fuente(c, d, datos);
        imprima_item(c, d, x, y, v_, kPaseEncabezado);
    }
}

void MotorFormato::imprima_logos(page::Canvas& c) {
    // Zero means that no pass has set the scales yet, as when this is called on its own.
    if (escala_h == 0)
        escalas(c);
    for (const auto& d : f_.datos) {
        if (!d.impreso() || d.dato != kLogo)
            continue;
        fuente(c, d);
        imprima_item(c, d, d.posx * escala_h, d.posy * escala_v, v_, kPaseEncabezado);
    }
}

void MotorFormato::imprime_detalle(page::Canvas& c) {
    SeccionImpresion s;
    // The detail is a section over the main dataset and vocabulary. Its detalle mark makes it
    // count rows in lineas, which later moves the final items.
    s.listas = {{datos, &v_}};
    s.detalle = true;
    s.inicio = p_.primera_linea;
    imprime_seccion(c, s);
}

void MotorFormato::imprime_contabilizacion(page::Canvas& c) {
    lineas_seccion = 1;
    if (!vivo(CImpcontab))
        return;
    // The section keeps only the address of this vocabulary, so it lives in a member, rebuilt on
    // each run.
    contables_ = Vocabulario();
    contables_.contables(CImpcontab);
    SeccionImpresion s;
    s.listas = {{CImpcontab, &contables_}};
    s.inicio = s.inicio_pagina = 1;
    imprime_seccion(c, s);
}

// Prints the section's lists side by side, one row of each per turn, until the longest runs out; a
// list at its end prints nothing more. Lists that are closed, empty or without a vocabulary are
// dropped at the start, and the rest are rewound.
void MotorFormato::imprime_seccion(page::Canvas& c, const SeccionImpresion& s) {
    // A reference, not a copy: page jumps and counted blocks change the member itself through it.
    int& cuenta = s.detalle || s.cuenta_final ? lineas : lineas_seccion;
    const unsigned pase = pase_de(s);
    cuenta = s.inicio;
    std::vector<const ListaSeccion*> listas;
    for (const auto& l : s.listas)
        if (vivo(l.datos) && l.vocabulario) {
            l.datos->first();
            listas.push_back(&l);
        }
    auto quedan = [&] {
        return std::any_of(listas.begin(), listas.end(), [](const ListaSeccion* l) { return !l->datos->eof(); });
    };
    const int por_pagina = f_.nro_items.value_or(0);
    int en_pagina = 0;   // rows of the section printed on this page
    while (quedan()) {
        // With nro_items 20 and a start at 0, rows go at 0 to 19 and the page jumps at 20. Asking
        // for a row already on the page stops endless jumps when a page's first row is past the
        // limit: a format with several pages then prints one row on each.
        if (cuenta >= por_pagina && (en_pagina > 0 || !f_.varias_paginas())) {
            if (!f_.varias_paginas())
                break;
            salto_seccion(c, s, cuenta);
            en_pagina = 0;
            continue;
        }
        for (const auto& d : f_.datos) {
            if (!de_seccion(d, s)) {
                // A list's fixed items: those the filter leaves out, at their own place.
                if (!d.impreso() || !visible(d.pagina))
                    continue;
                for (const ListaSeccion* l : listas) {
                    if (!l->fijos || l->datos->eof() || !l->fijos->busque(d.dato, pase))
                        continue;
                    fuente(c, d.font, d.fsize);
                    imprima_item(c, d, d.posx * escala_h, y_de(d.posy, 0), *l->fijos, pase);
                }
                continue;
            }
            fuente(c, d.font, d.fsize);
            for (const ListaSeccion* l : listas) {
                const ItemVocabulario* it = l->datos->eof() ? nullptr : l->vocabulario->busque(d.dato, pase);
                if (!it)
                    continue;
                if (p_.subrayado.contains(d.dato))
                    fuente(c, d, l->datos);
                // The count is passed on so that a block can raise it. Items that come later in
                // the format then print level with the block's last line.
                imprima_item(c, d, d.posx * escala_h, y_de(d.posy, it->sin_desplazamiento ? 0 : cuenta),
                             *l->vocabulario, pase, &cuenta);
            }
        }
        // A counted block leaves cuenta on its last line, so this single step moves past it.
        ++cuenta;
        ++en_pagina;
        for (const ListaSeccion* l : listas)
            if (!l->datos->eof())
                l->datos->next();
    }
    // The passes that follow read the row where the section ended: the last when every row
    // printed, else the first one left out (a full page of a format without pages).
    for (const ListaSeccion* l : listas)
        if (l->datos->eof())
            l->datos->last();
}

void MotorFormato::salto_seccion(page::Canvas& c, const SeccionImpresion& s, int& cuenta) {
    // The carry marks belong to the page being left, so they go before newPage.
    if (s.detalle)
        for (const QString& total : p_.pasan)
            marque_pasan(c, total);
    c.newPage();
    if (s.avanza_pagina.value_or(s.detalle || p_.avanza_pagina))
        ++pagina;
    // cuenta may be lineas itself, so lineas is cleared first; the other way round would wipe out
    // inicio_pagina. The page number has risen by now, so header items that read it show the new
    // page.
    lineas = 0;
    cuenta = s.inicio_pagina;
    imprime_encabezado(c, false, 1);
}

// Marks the first visible item with this name, or respaldo when there is none; with neither,
// nothing prints.
void MotorFormato::marque_pasan(page::Canvas& c, const QString& total, const DatoFormato* respaldo) {
    const DatoFormato* t = respaldo;
    for (const auto& d : f_.datos)
        if (d.dato == total && visible(d.pagina)) {
            t = &d;
            break;
        }
    // The word goes 100 units left of the item and through that item's own cut, so an item without
    // a length shows no mark.
    if (t)
        imprima_cadena(c, *t, QStringLiteral("PASAN"), (t->posx - 100) * escala_h, t->posy * escala_v);
}

// An explicit pass wins; without one, a section that is not the detail looks its items up as
// accounting.
unsigned MotorFormato::pase_de(const SeccionImpresion& s) {
    if (s.pase)
        return s.pase;
    return s.detalle ? kPaseDetalle : kPaseContable;
}

// Draws one item by the class of its entry; a name the vocabulary lacks for this pass draws
// nothing. Only Bloque and Observaciones use cuenta, which is null outside the sections.
void MotorFormato::imprima_item(page::Canvas& c, const DatoFormato& d, double x, double y, const Vocabulario& v,
                                unsigned pase, int* cuenta) {
    const ItemVocabulario* it = v.busque(d.dato, pase);
    if (!it)
        return;
    switch (it->clase) {
    case ClaseDato::Imagen: {
        const QImage img = it->imagen ? it->imagen(*this) : QImage();
        // The length is the side in units, scaled apart in each direction: 200 units at 0.0057 and
        // 0.0055 make 1.14 by 1.10 inches.
        const int lado = d.longitud.value_or(0);
        if (!img.isNull() && lado > 0)
            c.image(QRectF(QPointF(x, y), QPointF(x + lado * escala_h, y + lado * escala_v)), img);
        return;
    }
    case ClaseDato::Numero: {
        const fb::Value v = it->valor ? it->valor(*this) : fb::Value();
        const QString t = v.isNull() ? QString() : v.toString();
        if (it->o_texto && !t.trimmed().isEmpty() && !Decimal::parse(t.trimmed()))
            imprima_cadena(c, d, t, x, y);
        else
            imprima_numero(c, d, t, it->moneda, x, y);
        return;
    }
    case ClaseDato::Fecha:
        imprima_cadena(c, d, texto_fecha(it->valor ? it->valor(*this) : fb::Value()), x, y);
        return;
    case ClaseDato::FechaLarga:
        imprima_cadena(c, d, texto_fecha_larga(it->valor ? it->valor(*this) : fb::Value()), x, y);
        return;
    case ClaseDato::Letras: {
        const fb::Value v = it->valor ? it->valor(*this) : fb::Value();
        const auto monto = v.isNull() ? std::nullopt : Decimal::parse(v.toString());
        // The words come from the main vocabulary's converter even when the item belongs to
        // another, such as the accounting one.
        if (monto && v_.letras)
            imprima_cadena(c, d, v_.letras(*monto), x, y);
        return;
    }
    case ClaseDato::Texto:
        imprima_cadena(c, d, it->valor ? it->valor(*this).toString() : QString(), x, y);
        return;
    case ClaseDato::Bloque:
        imprima_bloque(c, d, it->valor ? it->valor(*this).toString() : QString(), x, y, cuenta);
        return;
    case ClaseDato::Observaciones:
        imprima_observaciones(c, d, *it, it->valor ? it->valor(*this).toString() : QString(), x, y, cuenta);
        return;
    }
}

void MotorFormato::imprima_bloque(page::Canvas& c, const DatoFormato& d, const QString& texto, double x, double y,
                                  int* cuenta) {
    const int ancho = d.longitud.value_or(0);
    if (texto.isEmpty() || ancho <= 0)
        return;
    // The block is 10 units wide for each character of length: 40 gives 400 units, or 2.28 inches
    // at a scale of 0.0057.
    page::TextBlock b(texto, c.font(), x, x + 10 * ancho * escala_h);
    if (cuenta && p_.cuenta_bloques) {
        bloque_contado(c, d, b, y, *cuenta);
        return;
    }
    // Here the whole text prints from y, whatever room the page has left.
    if (cuenta || !p_.bloque_encabezado_continua) {
        b.print(c, y, b.lineCount());
        return;
    }
    // A header memo: the lines that fit above the page's bottom, the rest from the top of
    // new pages; a page takes at least one line.
    const page::Font fo = c.font();
    for (bool nueva = false;;) {
        // The first page may take no line at all, and the text then starts on the next one. A new
        // page that took none would open pages without end.
        int n = c.linesLeft(y);
        if (nueva)
            n = std::max(n, 1);
        b.print(c, y, n);
        if (b.done())
            return;
        c.newPage();
        // The block was broken into lines with this font, so the rest must print in it.
        c.setFont(fo);
        y = c.ascent();
        nueva = true;
    }
}

void MotorFormato::imprima_observaciones(page::Canvas& c, const DatoFormato& d, const ItemVocabulario& it,
                                         const QString& articulo, double x, double y, int* cuenta) {
    if (articulo.isEmpty() || !it.bd)
        return;
    fb::Statement st(*it.bd, QStringLiteral("select arti_descorta, arti_obs from articulo where arti_cod = ?"));
    st.bind(0, fb::Value(articulo));
    st.execute();
    if (!st.next())
        return;
    const QString corta = st.value(0).toString();
    const QString obs = st.value(1).toString();
    if (!corta.isEmpty())
        imprima_cadena(c, d, corta, x, y);
    const int ancho = d.longitud.value_or(0);
    if (obs.isEmpty() || ancho <= 0)
        return;
    page::TextBlock b(obs, c.font(), x, x + 10 * ancho * escala_h);
    // The notes start one row below the item, whether or not there was a short description.
    const double abajo = y + double(f_.entrelinea) * escala_v;
    if (!cuenta) {
        b.print(c, abajo, b.lineCount());
        return;
    }
    // Counts the row of the short description. From cuenta 5, three lines of notes move it to 6
    // and then 8, and the section's own step leads to 9.
    ++*cuenta;
    bloque_contado(c, d, b, abajo, *cuenta);
}

// Prints a block that uses up the page's rows. With nro_items 20, cuenta 18 and 5 lines, 2 print
// here and 3 on the next page, where cuenta ends at 2, the block's last row.
void MotorFormato::bloque_contado(page::Canvas& c, const DatoFormato& d, page::TextBlock& b, double y, int& cuenta) {
    const int por_pagina = f_.nro_items.value_or(0);
    for (bool nueva = false;;) {
        const int quedan = b.remaining();
        int caben = por_pagina - cuenta;
        if (nueva)
            caben = std::max(caben, 1);   // a page takes at least one line
        if (quedan <= caben) {
            b.print(c, y, quedan);
            // One less than the lines printed, because the section adds the last row itself; an
            // empty block leaves the count alone.
            if (quedan > 0)
                cuenta += quedan - 1;
            return;
        }
        b.print(c, y, std::max(caben, 0));
        marque_pasan(c, kTotalFactura, p_.pasan_bloque_en_item ? &d : nullptr);
        c.newPage();
        ++pagina;
        // Both are cleared because cuenta may be the other counter, lineas_seccion.
        lineas = 0;
        cuenta = 0;
        imprime_encabezado(c, false, 1);
        // The header pass chose fonts of its own, so the item's is set again before the block goes
        // on, at the item's own height.
        fuente(c, d);
        y = y_de(d.posy, 0);
        nueva = true;
    }
}

namespace {

// Whether r is a row of d's item, pass and page with the word-keeping cut.
bool de_la_cadena(const DatoFormato& r, const DatoFormato& d) {
    return r.dato == d.dato && r.impreso() && r.repite == d.repite && r.liquida == d.liquida && r.pagina == d.pagina
           && r.cortarpalabras == QLatin1String("N") && r.ini && r.longitud && *r.longitud > 0;
}

} // namespace

// Tells whether another row takes up the text exactly where this one's cut ends: (1,40) is
// continued by (41,40), not by (42,40).
bool MotorFormato::sigue(const DatoFormato& d) const {
    if (!d.ini || !d.longitud)
        return false;
    return std::any_of(f_.datos.begin(), f_.datos.end(), [&](const DatoFormato& r) {
        return &r != &d && de_la_cadena(r, d) && *r.ini == *d.ini + *d.longitud;
    });
}

// Walks back from d through the rows whose cut ends where the next begins. Each goes in at the
// front, since corte_palabras replays them in reading order: for a row at 81 the result can be
// (1,40), (41,40). Lengths are positive, so every step reaches a smaller ini.
std::vector<std::pair<int, int>> MotorFormato::anteriores(const DatoFormato& d) const {
    std::vector<std::pair<int, int>> cadena;
    const DatoFormato* actual = &d;
    while (actual->ini && cadena.size() < f_.datos.size()) {
        const auto previo = std::find_if(f_.datos.begin(), f_.datos.end(), [&](const DatoFormato& r) {
            return &r != actual && de_la_cadena(r, d) && *r.ini + *r.longitud == *actual->ini;
        });
        if (previo == f_.datos.end())
            break;
        cadena.insert(cadena.begin(), {*previo->ini, *previo->longitud});
        actual = &*previo;
    }
    return cadena;
}

void MotorFormato::imprima_cadena(page::Canvas& c, const DatoFormato& d, const QString& texto, double x, double y) {
    QString pieza = d.cortarpalabras == QLatin1String("N")
                        ? corte_palabras(texto, d.ini, d.longitud, anteriores(d), sigue(d))
                        : corte(texto, d.ini, d.longitud);
    if (pieza.isEmpty())
        return;
    if (!p_.texto_palabras) {
        c.text(x, y, pieza);
        return;
    }
    // The length is set here: both cuts give an empty piece without one, and that has already
    // returned.
    if (d.justifica == QLatin1String("A"))
        pieza = rellene(pieza, *d.longitud);
    if (d.justifica == QLatin1String("D"))
        c.textRight(x, y, pieza);
    else
        c.text(x, y, pieza);
}

void MotorFormato::imprima_numero(page::Canvas& c, const DatoFormato& d, const QString& texto, bool moneda, double x,
                                  double y) {
    // Zero is tested before rounding: "0.00" is left out, while 0.001 still prints, as zero with
    // two decimals.
    if (!ceros) {
        const auto v = Decimal::parse(texto.trimmed());
        if (v && *v == Decimal(0))
            return;
    }
    // The item's cell: DAFO_LONG digits of its font, ending at x. A figure longer than its
    // cell prints whole in a smaller size (a number item without a length has no cell).
    const int largo = d.longitud.value_or(0);
    const double celda = largo > 0 ? c.textWidth(QString(largo, QLatin1Char('0'))) : 0;
    // An empty value prints as a zero with the item's decimals, and without a currency sign even
    // when the item is money.
    if (p_.vacio_cero && texto.trimmed().isEmpty()) {
        c.textWithin(x, y, numero(QStringLiteral("0"), d.formato, false), page::Align::Right, celda);
        return;
    }
    const QString t = numero(texto, d.formato, moneda);
    if (!t.isEmpty())
        c.textWithin(x, y, t, page::Align::Right, celda);
}

// Prints one label per row of rotulos, left to right and then down. The values come through v_, so
// its entries must read this same dataset to change from label to label.
void MotorFormato::imprime_rotulos(page::Canvas& c, ds::ClientDataset* rotulos, double filas_libres) {
    escalas(c);
    filtro_ = 0;
    imprima_logos(c);
    if (!vivo(rotulos))
        return;
    // A label format gives these fields another use: nro_items is the labels per row, entrelinea
    // the step between columns and fsize the step between rows. With 3 per row, the fifth label
    // goes to column 1 of row 1, counted from 0.
    const int por_fila = std::max(f_.nro_items.value_or(0), 1);
    const double paso_x = f_.entrelinea, paso_y = f_.fsize;
    // Skips the rows already used on the first sheet; later sheets start at the top.
    double inicio = paso_y * filas_libres;
    c.setPen(2);
    int columna = 0, fila = 0;
    for (rotulos->first(); !rotulos->eof(); rotulos->next()) {
        if (columna >= por_fila) {
            columna = 0;
            ++fila;
        }
        const double dx = paso_x * columna;
        double dy = inicio + paso_y * fila;
        // An element below the sheet starts a new one at its top row; one that lies below
        // the sheet even there asks for no sheet (a new one would not bring it up).
        auto baje = [&](int posy) {
            // With a row step of 500, an element at posy 600 in row 3 falls at 2100 and opens a
            // sheet. columna stays, so the label keeps its place across.
            if (posy + dy > 2000 && posy <= 2000) {
                c.newPage();
                inicio = 0;
                fila = 0;
                dy = 0;
            }
        };
        for (const auto& l : f_.lineas) {
            baje(l.posy);
            if (l.de_pagina())
                dibuje(c, l, (l.posx + dx) * escala_h, (l.posy + dy) * escala_v);
        }
        for (const auto& l : f_.lineas) {
            baje(l.posy);
            if (!l.de_pagina() || l.tipo != QLatin1String("T"))
                continue;
            fuente(c, l.font, l.fsize);
            if (!l.cadena.isEmpty())
                c.text((l.posx + dx) * escala_h, (l.posy + dy) * escala_v, l.cadena);
        }
        for (const auto& d : f_.datos) {
            // The logo was printed once for the sheet and is not repeated on each label.
            if (!d.de_encabezado() || d.dato == kLogo)
                continue;
            baje(d.posy);
            fuente(c, d, rotulos);
            imprima_item(c, d, (d.posx + dx) * escala_h, (d.posy + dy) * escala_v, v_, kPaseEncabezado);
        }
        ++columna;
    }
}

// Draws the seal on a transparent ground, so only the frame and the word cover what lies beneath.
// Text on a QImage needs a running QGuiApplication.
QImage sello_anulado() {
    QImage img(600, 200, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(200, 0, 0));
    pen.setWidth(10);
    p.setPen(pen);
    // The 10-pixel pen is centred on the frame, so it reaches 5 pixels outwards; the inset of 8
    // keeps it whole within the image.
    p.drawRect(img.rect().adjusted(8, 8, -8, -8));
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(110);
    f.setBold(true);
    p.setFont(f);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("ANULADO"));
    return img;
}
