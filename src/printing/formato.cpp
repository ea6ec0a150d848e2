/*
 * Reads a print format from the database into three datasets and then copies them into plain
 * fields and vectors. lea() and lea_tipo() both close and empty what was held, run their own three
 * queries and leave the copying to cargue(), which reports whether a format row was found. They
 * differ in scope: one takes a single prefix, the other gathers the rows of every prefix of a
 * type. Callers should check the result before using the header values, as those are filled only
 * when a row exists.
 */
#include "printing/formato.h"

#include "platform/fb/firebird.h"

namespace {

// Keeps null apart from a stored 0. Callers that have no use for the difference add value_or(0).
std::optional<int> entero(const ds::Field& f) {
    if (f.isNull())
        return std::nullopt;
    return int(f.asInt());
}

QString texto(const ds::ClientDataset& d, const char* campo) {
    return d.field(QString::fromLatin1(campo)).asString();
}

} // namespace

// The database is held by reference and its address goes to the three datasets, so the connection
// must outlive this object.
FormatoImpresion::FormatoImpresion(fb::Database& bd, QObject* parent)
    : QObject(parent),
      CFormato(new ds::ClientDataset(this, QStringLiteral("CFormato"), &bd)),
      CFormdatos(new ds::ClientDataset(this, QStringLiteral("CFormdatos"), &bd)),
      CFormlineas(new ds::ClientDataset(this, QStringLiteral("CFormlineas"), &bd)),
      bd_(bd) {}

bool FormatoImpresion::lea(int tipo, const QString& prefijo, bool por_liquida) {
    CFormato->close();
    CFormdatos->close();
    CFormlineas->close();
    // Emptied before anything can fail, so a read that finds no format does not leave the rows of
    // the previous one. cargue() also needs this, because it only appends.
    datos.clear();
    lineas.clear();
    tipo_ = tipo;
    prefijo_ = prefijo;
    if (prefijo.size() > 6)   // no format has such a prefix
        return false;
    const std::vector<std::pair<QString, fb::Value>> clave{{QStringLiteral("TIPO"), tipo},
                                                           {QStringLiteral("PREF"), prefijo}};
    CFormato->openSql(QStringLiteral("select * from formatos where tido_cod = :TIPO and pref_pre = :PREF"), clave);
    // Ordering by DAFO_LIQUIDA puts "N" before "S", with the item number deciding inside each
    // group: items 1 (S), 2 (N) and 3 (N) come out as 2, 3, 1.
    CFormdatos->openSql(QStringLiteral("select * from formato_datos where tido_cod = :TIPO and pref_pre = :PREF")
                            + (por_liquida ? QStringLiteral(" order by DAFO_LIQUIDA, DAFO_ITEM")
                                           : QStringLiteral(" order by DAFO_ITEM")),
                        clave);
    CFormlineas->openSql(
        QStringLiteral("select * from formato_lineas where tido_cod = :TIPO and pref_pre = :PREF order by FOLI_ITEM"),
        clave);
    return cargue();
}

bool FormatoImpresion::lea_tipo(int tipo) {
    CFormato->close();
    CFormdatos->close();
    CFormlineas->close();
    datos.clear();
    lineas.clear();
    tipo_ = tipo;
    // Blank until a row is found, since the prefix is a result here and not an input.
    prefijo_.clear();
    const std::vector<std::pair<QString, fb::Value>> clave{{QStringLiteral("TIPO"), tipo}};
    CFormato->openSql(QStringLiteral("select first 1 * from formatos where tido_cod = :TIPO order by pref_pre"), clave);
    // Item numbers may repeat between prefixes, so the prefix leads the order: items 1 and 2 of
    // prefix A come before item 1 of prefix B.
    CFormdatos->openSql(
        QStringLiteral("select * from formato_datos where tido_cod = :TIPO order by pref_pre, DAFO_ITEM"), clave);
    CFormlineas->openSql(
        QStringLiteral("select * from formato_lineas where tido_cod = :TIPO order by pref_pre, FOLI_ITEM"), clave);
    const bool r = cargue();
    if (r)
        prefijo_ = CFormato->field(QStringLiteral("PREF_PRE")).asString();
    return r;
}

// Expects the three datasets open and both vectors empty. The vectors keep the row order of the
// queries.
bool FormatoImpresion::cargue() {
    CFormdatos->fetchAll();
    CFormlineas->fetchAll();
    encontrado_ = !CFormato->isEmpty();
    if (!encontrado_)
        return false;

    CFormato->first();
    impresora = texto(*CFormato, "FORM_IMPRE");
    // Stays optional, so a null count can be told from 0; the line spacing and font size below
    // turn null into 0.
    nro_items = entero(CFormato->field(QStringLiteral("FORM_NROITEMS")));
    paginas = texto(*CFormato, "FORM_PAGINAS");
    entrelinea = entero(CFormato->field(QStringLiteral("FORM_ENTRELINEA"))).value_or(0);
    font = texto(*CFormato, "FORM_FONT");
    fsize = entero(CFormato->field(QStringLiteral("FORM_FSIZE"))).value_or(0);
    const auto& an = CFormato->field(QStringLiteral("FORM_PAPELAN"));
    const auto& al = CFormato->field(QStringLiteral("FORM_PAPELAL"));
    // Paper sizes can have decimals, so they go through asDecimal() and not through entero(),
    // which would lose the half of 8.5. Null stays as no value.
    papel_ancho = an.isNull() ? std::nullopt : std::optional<double>(an.asDecimal().toDouble());
    papel_alto = al.isNull() ? std::nullopt : std::optional<double>(al.asDecimal().toDouble());

    auto& d = *CFormdatos;
    for (d.first(); !d.eof(); d.next()) {
        DatoFormato r;
        r.item = int(d.field(QStringLiteral("DAFO_ITEM")).asInt());
        r.dato = texto(d, "DAFO_DATO");
        r.imprime = texto(d, "DAFO_IMPRIME");
        r.repite = texto(d, "DAFO_REPITE");
        r.liquida = texto(d, "DAFO_LIQUIDA");
        r.posyvar = texto(d, "DAFO_POSYVAR");
        r.cortarpalabras = texto(d, "DAFO_CORTARPALABRAS");
        r.justifica = texto(d, "DAFO_JUSTIFICA");
        r.formato = texto(d, "DAFO_FORMATO");
        r.font = texto(d, "DAFO_FONT");
        r.posx = entero(d.field(QStringLiteral("DAFO_POSX"))).value_or(0);
        r.posy = entero(d.field(QStringLiteral("DAFO_POSY"))).value_or(0);
        // Start, length, size and page keep null as "not given", unlike the positions above, where
        // null becomes 0.
        r.ini = entero(d.field(QStringLiteral("DAFO_INI")));
        r.longitud = entero(d.field(QStringLiteral("DAFO_LONG")));
        r.fsize = entero(d.field(QStringLiteral("DAFO_FSIZE")));
        r.pagina = entero(d.field(QStringLiteral("DAFO_PAGINA")));
        datos.push_back(std::move(r));
    }
    // The loop leaves the cursor past the last row; going back to the first lets a window that
    // shows this dataset start at the top.
    d.first();
    auto& l = *CFormlineas;
    for (l.first(); !l.eof(); l.next()) {
        LineaFormato r;
        r.item = int(l.field(QStringLiteral("FOLI_ITEM")).asInt());
        r.tipo = texto(l, "FOLI_TIPO");
        r.cadena = texto(l, "FOLI_CADENA");
        r.font = texto(l, "FOLI_FONT");
        r.liquida = texto(l, "FOLI_LIQUIDA");
        r.posx = entero(l.field(QStringLiteral("FOLI_POSX"))).value_or(0);
        r.posy = entero(l.field(QStringLiteral("FOLI_POSY"))).value_or(0);
        r.x = entero(l.field(QStringLiteral("FOLI_X"))).value_or(0);
        r.y = entero(l.field(QStringLiteral("FOLI_Y"))).value_or(0);
        r.fsize = entero(l.field(QStringLiteral("FOLI_FSIZE")));
        r.pagina = entero(l.field(QStringLiteral("FOLI_PAGINA")));
        // Read for every element whatever its type, so the drawing code decides by tipo whether
        // the bytes matter.
        r.imagen = l.field(QStringLiteral("FOLI_IMAGEN")).asBytes();
        lineas.push_back(std::move(r));
    }
    l.first();
    return true;
}
