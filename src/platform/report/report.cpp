/*
 * Finds a template's objects and bands by name, takes its texts apart into fixed pieces and
 * expressions, and reads the values of a client dataset's rows. Template names and memos are
 * matched without regard to case. trozos is the parser of the bracket syntax, and campos_usados
 * runs it over the text objects to collect the fields a template needs. DatosDataset answers for
 * the rows: its readers check dataset, field, row and null before converting, and give an empty
 * result rather than fail.
 */
#include "platform/report/report.h"

#include "platform/ds/dataset.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace report {

// ------------------------------------------------------------------ the model's helpers

namespace {

template <class T, class F>
auto buscar(T& bandas, F&& coincide) -> decltype(&bandas.front()) {
    for (auto& b : bandas)
        if (coincide(b)) return &b;
    return nullptr;
}

} // namespace

// The const overload does the search; the cast is sound because this object is itself not const.
// The pointer lasts until bandas or the band's objetos is resized.
Objeto* Plantilla::objeto(const QString& nombre) {
    return const_cast<Objeto*>(static_cast<const Plantilla*>(this)->objeto(nombre));
}

const Objeto* Plantilla::objeto(const QString& nombre) const {
    for (const Banda& b : bandas)
        for (const Objeto& o : b.objetos)
            if (!o.nombre.isEmpty() && o.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &o;
    return nullptr;
}

Banda* Plantilla::banda(const QString& nombre) {
    return const_cast<Banda*>(static_cast<const Plantilla*>(this)->banda(nombre));
}

const Banda* Plantilla::banda(const QString& nombre) const {
    return buscar(bandas, [&](const Banda& b) {
        return !b.nombre.isEmpty() && b.nombre.compare(nombre, Qt::CaseInsensitive) == 0;
    });
}

// Switching goes from header to footer, not back: a footer named directly changes alone. An empty
// condicion is left out, as it would pair the header with unrelated footers that have none either.
bool Plantilla::muestre_banda(const QString& nombre, bool visible) {
    Banda* b = banda(nombre);
    if (!b) return false;
    b->visible = visible;
    if (b->tipo == TipoBanda::EncabezadoGrupo && !b->condicion.isEmpty())
        for (Banda& pie : bandas)
            if (pie.tipo == TipoBanda::PieGrupo && pie.condicion.compare(b->condicion, Qt::CaseInsensitive) == 0)
                pie.visible = visible;
    return true;
}

// "Total [[x] [SUM(A)]" gives the fixed piece "Total [x] " and the expression "SUM(A)".
// Neighbouring expressions get no empty piece between them, but "[]" does yield an expression with
// empty text.
std::vector<Trozo> trozos(const QString& t) {
    std::vector<Trozo> out;
    QString fijo;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i] != u'[') {
            fijo += t[i];
            continue;
        }
        if (i + 1 < t.size() && t[i + 1] == u'[') {
            fijo += u'[';
            ++i;
            continue;
        }
        const qsizetype fin = t.indexOf(u']', i + 1);
        if (fin < 0) {
            fijo += t.mid(i);
            break;
        }
        if (!fijo.isEmpty()) out.push_back({false, fijo});
        fijo.clear();
        out.push_back({true, t.mid(i + 1, fin - i - 1).trimmed()});
        i = fin;
    }
    if (!fijo.isEmpty()) out.push_back({false, fijo});
    return out;
}

namespace {

// "SUM(FIELD)" -> "FIELD"; "" when the expression is no sum.
QString suma_de(const QString& e) {
    // The 5 is "SUM(" plus ")": "SUM(VALOR)" has 10 characters, so 5 are taken from position 4.
    if (!e.startsWith(QLatin1String("SUM("), Qt::CaseInsensitive) || !e.endsWith(u')')) return {};
    return e.mid(4, e.size() - 5).trimmed();
}

bool es_palabra(const QString& e, const char* w) { return e.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }

bool es_macro(const QString& e) {
    return es_palabra(e, "PAGE") || es_palabra(e, "PAGES") || es_palabra(e, "DATE") || es_palabra(e, "TIME") ||
           es_palabra(e, "COUNT");
}

} // namespace

// Fields come in order of first appearance, spelled as first met. Names are not checked against
// any data, so a memo such as [NomCia] is listed as well.
QStringList Plantilla::campos_usados() const {
    QStringList out;
    for (const Banda& b : bandas) {
        for (const QString& c : b.condicion.split(u';', Qt::SkipEmptyParts))
            if (!out.contains(c.trimmed(), Qt::CaseInsensitive)) out << c.trimmed();
        for (const Objeto& o : b.objetos) {
            if ((o.tipo == TipoObjeto::Imagen || o.tipo == TipoObjeto::CodigoBarras) && !o.texto.trimmed().isEmpty() &&
                !out.contains(o.texto.trimmed(), Qt::CaseInsensitive))
                out << o.texto.trimmed();
            if (o.tipo != TipoObjeto::Texto) continue;
            for (const Trozo& t : trozos(o.texto)) {
                // The format is cut first since suma_de needs the ")" at the end: "SUM(A)|#,##0"
                // becomes "SUM(A)", then "A".
                const QString e = t.texto.section(u'|', 0, 0).trimmed();
                if (!t.expresion || es_macro(e)) continue;
                const QString s = suma_de(e);
                const QString campo = s.isEmpty() ? e : s;
                if (!campo.isEmpty() && !out.contains(campo, Qt::CaseInsensitive)) out << campo;
            }
        }
    }
    return out;
}

// ------------------------------------------------------------------ the data

bool Datos::tiene_campo(const QString& campo) const {
    for (const Campo& c : campos())
        if (c.nombre.compare(campo, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QByteArray Datos::bytes(int, const QString&) const { return {}; }

std::optional<QString> Datos::memo(const QString& nombre) const {
    // QHash looks keys up by exact case, hence the scan. A memo that exists with an empty value is
    // returned as such, unlike a missing one.
    for (auto it = memos.cbegin(); it != memos.cend(); ++it)
        if (it.key().compare(nombre, Qt::CaseInsensitive) == 0) return it.value();
    return std::nullopt;
}

QList<Datos::Campo> DatosDataset::campos() const {
    QList<Campo> out;
    if (!d_) return out;
    for (int i = 0; i < d_->fieldCount(); ++i) {
        const ds::Field& f = d_->field(i);
        out.push_back({f.name(), f.caption(), f.displayFormat()});
    }
    return out;
}

// A closed dataset counts 0 rows, which makes the row checks in texto, numero and bytes refuse
// every index.
int DatosDataset::filas() const { return d_ && d_->isActive() ? d_->rowCount() : 0; }

QString DatosDataset::texto(int fila, const QString& campo, const QString& formato) const {
    const ds::Field* f = d_ ? d_->findField(campo) : nullptr;
    // f is null when there is no dataset, so past this line d_ is known to be set.
    if (!f || fila < 0 || fila >= filas()) return {};
    const fb::Value v = d_->value(fila, f->index());
    if (v.isNull()) return {};
    if (!formato.isEmpty()) {
        switch (v.type()) {
        case fb::Type::Date: return v.toDate().toString(formato);
        case fb::Type::Time: return v.toTime().toString(formato);
        case fb::Type::Timestamp: return v.toDateTime().toString(formato);
        // Text ignores the format and goes on to displayText, as does a value that tryDecimal
        // cannot turn into a number.
        case fb::Type::Text:
        case fb::Type::TextBlob:
        case fb::Type::Blob: break;
        default:
            if (const auto n = v.tryDecimal()) return ds::formatNumber(*n, formato);
        }
    }
    // Datos::clave passes an empty format and arrives here for non-null values, so rows are
    // grouped by the text displayed.
    return d_->displayText(fila, f->index());
}

std::optional<Decimal> DatosDataset::numero(int fila, const QString& campo) const {
    const ds::Field* f = d_ ? d_->findField(campo) : nullptr;
    if (!f || fila < 0 || fila >= filas()) return std::nullopt;
    const fb::Value v = d_->value(fila, f->index());
    if (v.isNull()) return std::nullopt;
    return v.tryDecimal();
}

QByteArray DatosDataset::bytes(int fila, const QString& campo) const {
    const ds::Field* f = d_ ? d_->findField(campo) : nullptr;
    if (!f || fila < 0 || fila >= filas()) return {};
    const fb::Value v = d_->value(fila, f->index());
    return v.isNull() ? QByteArray() : v.toBytes();
}

} // namespace report
