// The template file: JSON read by a small reader of its own that keeps every value's line,
// so a fault in the text or in what it describes is reported with its line.

#include "platform/report/report.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <cmath>
#include <map>

namespace report {

namespace {

// One JSON value. tipo tells which of the other fields counts; the rest keep their defaults.
struct Nodo {
    enum Tipo { Nulo, Logico, Numero, Cadena, Lista, Objeto } tipo = Nulo;
    // Line on which the value begins, counted from 1; the faults found later by Interprete quote
    // it.
    int linea = 0;
    bool logico = false;
    double numero = 0;
    QString cadena;
    std::vector<Nodo> lista;
    // A vector rather than a map, so members stay in file order and a repeated name is kept.
    std::vector<std::pair<QString, Nodo>> miembros;

    // Null when the member is absent. With a repeated name the first one wins. The pointer is into
    // this node and lives as long as it does.
    const Nodo* miembro(const char* nombre) const {
        for (const auto& [k, v] : miembros)
            if (k == QLatin1String(nombre)) return &v;
        return nullptr;
    }
};

// Thrown by both Lector and Interprete and caught in leer(), so the first fault ends the reading.
struct Falla {
    int linea;
    QString motivo;
};

// Recursive descent over the text: valor() calls itself for nested lists and objects, with i_ as
// the shared position and linea_ as the line it is on.
class Lector {
public:
    explicit Lector(const QString& t) : t_(t) {}

    // The whole text must be one value. Blanks may follow it, but "{} x" is a fault.
    Nodo documento() {
        Nodo n = valor(0);
        espacios();
        if (i_ < t_.size()) throw Falla{linea_, QStringLiteral("sobra texto después del final")};
        return n;
    }

private:
    // The one place where linea_ advances. That is enough because a line break inside a string is
    // a fault, so breaks are met between tokens.
    void espacios() {
        while (i_ < t_.size()) {
            const QChar c = t_[i_];
            if (c == u'\n') ++linea_;
            else if (c != u' ' && c != u'\t' && c != u'\r') break;
            ++i_;
        }
    }
    [[noreturn]] void falla(const QString& m) { throw Falla{linea_, m}; }
    // Skips blanks and gives the next character without consuming it. At the end of the text it
    // throws, so callers may use i_ as a valid index afterwards.
    QChar actual() {
        espacios();
        if (i_ >= t_.size()) falla(QStringLiteral("el texto termina antes de tiempo"));
        return t_[i_];
    }

    // Reads one value, leading blanks included, and leaves i_ just past it.
    Nodo valor(int hondura) {
        // Bounds the recursion, so a text of endless "[[[[" gives a fault and does not exhaust the
        // stack. The root is level 0 and level 64 is still accepted.
        if (hondura > 64) falla(QStringLiteral("demasiados niveles anidados"));
        const QChar c = actual();
        Nodo n;
        // Taken after actual() has skipped the blanks, so it is the line of the value itself and
        // not of the colon or comma before it.
        n.linea = linea_;
        if (c == u'{') {
            n.tipo = Nodo::Objeto;
            ++i_;
            // The empty object is settled here because the loop below insists on a name. For the
            // same reason {"a": 1,} is a fault: a name must follow the comma.
            if (actual() == u'}') {
                ++i_;
                return n;
            }
            for (;;) {
                if (actual() != u'"') falla(QStringLiteral("se esperaba el nombre de un dato entre comillas"));
                QString k = cadena();
                if (actual() != u':') falla(QStringLiteral("se esperaba \":\" después de \"%1\"").arg(k));
                ++i_;
                // The member's value is read one level deeper, which is what the limit at the top
                // counts.
                n.miembros.emplace_back(std::move(k), valor(hondura + 1));
                const QChar s = actual();
                ++i_;
                if (s == u'}') break;
                if (s != u',') falla(QStringLiteral("se esperaba \",\" o \"}\""));
            }
        } else if (c == u'[') {
            n.tipo = Nodo::Lista;
            ++i_;
            // As with objects, "[]" needs its own exit, since the loop begins by reading a value.
            // "[1,]" fails when valor() meets the bracket.
            if (actual() == u']') {
                ++i_;
                return n;
            }
            for (;;) {
                n.lista.push_back(valor(hondura + 1));
                const QChar s = actual();
                ++i_;
                if (s == u']') break;
                if (s != u',') falla(QStringLiteral("se esperaba \",\" o \"]\""));
            }
        } else if (c == u'"') {
            n.tipo = Nodo::Cadena;
            n.cadena = cadena();
        } else if (t_.mid(i_, 4) == QLatin1String("true")) {
            // Just the four letters are compared; in "truex" the "x" is left for the caller, which
            // finds no comma or closing bracket and faults.
            n.tipo = Nodo::Logico;
            n.logico = true;
            i_ += 4;
        } else if (t_.mid(i_, 5) == QLatin1String("false")) {
            n.tipo = Nodo::Logico;
            i_ += 5;
        } else if (t_.mid(i_, 4) == QLatin1String("null")) {
            // The node stays Nulo but does exist, so "titulo": null is a fault of type and not the
            // same as leaving the title out.
            i_ += 4;
        } else if (c == u'-' || c.isDigit()) {
            const qsizetype desde = i_;
            while (i_ < t_.size() && (t_[i_].isDigit() || QStringView(u"+-.eE").contains(t_[i_]))) ++i_;
            bool ok = false;
            n.tipo = Nodo::Numero;
            n.numero = t_.mid(desde, i_ - desde).toDouble(&ok);
            if (!ok || !std::isfinite(n.numero)) falla(QStringLiteral("número no válido"));
        } else {
            falla(QStringLiteral("valor no válido"));
        }
        return n;
    }

    // Expects i_ on the opening quote and returns the text with its escapes resolved, i_ just past
    // the closing quote.
    QString cadena() {
        ++i_;   // the opening quote
        QString s;
        while (i_ < t_.size()) {
            const QChar c = t_[i_++];
            if (c == u'"') return s;
            // Reported at once, so a forgotten quote is blamed on its own line and not on some
            // later one where the next quote happens to be.
            if (c == u'\n') falla(QStringLiteral("falta cerrar las comillas"));
            if (c != u'\\') {
                s += c;
                continue;
            }
            // A backslash as the very last character leaves the loop and ends in the fault below
            // it.
            if (i_ >= t_.size()) break;
            const QChar e = t_[i_++];
            switch (e.unicode()) {
            case '"': s += u'"'; break;
            case '\\': s += u'\\'; break;
            case '/': s += u'/'; break;
            case 'b': s += u'\b'; break;
            case 'f': s += u'\f'; break;
            case 'n': s += u'\n'; break;
            case 'r': s += u'\r'; break;
            case 't': s += u'\t'; break;
            case 'u': {
                bool ok = false;
                const ushort u = t_.mid(i_, 4).toUShort(&ok, 16);
                // mid() returns fewer characters near the end of the text, and a shortened
                // sequence could still convert, so the length is tested too.
                if (!ok || i_ + 4 > t_.size()) falla(QStringLiteral("secuencia \\u no válida"));
                // A character beyond 16 bits comes as two sequences in a row; appending both
                // halves forms the surrogate pair QString uses.
                s += QChar(u);
                i_ += 4;
                break;
            }
            default: falla(QStringLiteral("secuencia de escape no válida"));
            }
        }
        falla(QStringLiteral("falta cerrar las comillas"));
    }

    // A reference, so the text must outlive the reader; in leer() it is a local that does.
    const QString& t_;
    qsizetype i_ = 0;
    int linea_ = 1;
};

// ---- names in the file

const std::pair<TipoBanda, const char*> kBandas[] = {
    {TipoBanda::EncabezadoPagina, "encabezado_pagina"}, {TipoBanda::EncabezadoColumnas, "encabezado_columnas"},
    {TipoBanda::EncabezadoGrupo, "encabezado_grupo"},   {TipoBanda::Datos, "datos"},
    {TipoBanda::PieGrupo, "pie_grupo"},                 {TipoBanda::Resumen, "resumen"},
    {TipoBanda::PiePagina, "pie_pagina"}};
// These tables serve both directions, elija() when reading and nombre_de() when writing. Changing
// a name makes files already written unreadable. The row order is the order in which a fault lists
// the valid names.
const std::pair<TipoObjeto, const char*> kObjetos[] = {{TipoObjeto::Texto, "texto"},
                                                       {TipoObjeto::Linea, "linea"},
                                                       {TipoObjeto::Rectangulo, "rectangulo"},
                                                       {TipoObjeto::Logo, "logo"},
                                                       {TipoObjeto::Imagen, "imagen"},
                                                       {TipoObjeto::CodigoBarras, "codigo_barras"}};
const std::pair<Alineacion, const char*> kAlineaciones[] = {
    {Alineacion::Izquierda, "izquierda"}, {Alineacion::Centro, "centro"}, {Alineacion::Derecha, "derecha"}};
const std::pair<Vertical, const char*> kVerticales[] = {
    {Vertical::Arriba, "arriba"}, {Vertical::Centro, "centro"}, {Vertical::Abajo, "abajo"}};

// Gives a null string for a value without a row, which would be written as "" and refused on
// reading. A new enum value therefore needs its row.
template <class E, size_t N>
QString nombre_de(const std::pair<E, const char*> (&tabla)[N], E v) {
    for (const auto& [e, n] : tabla)
        if (e == v) return QString::fromLatin1(n);
    return {};
}

// ---- reading the tree into the model

class Interprete {
public:
    // Builds the model from the tree and throws at the first thing that does not fit. The names
    // seen are never reset, so one Interprete serves one template.
    Plantilla plantilla(const Nodo& raiz) {
        objeto(raiz, "la plantilla");
        Plantilla p;
        if (const Nodo* f = raiz.miembro("formato"); !f || f->tipo != Nodo::Cadena || f->cadena != QLatin1String("informe"))
            throw Falla{f ? f->linea : raiz.linea, QStringLiteral("no es una plantilla de informe (falta \"formato\": \"informe\")")};
        // Tested before the rest, so a file of a newer format gets this message and not a puzzling
        // fault about some detail. A missing version is accepted.
        if (const Nodo* v = raiz.miembro("version"); v && numero(*v, "version") > 1)
            throw Falla{v->linea, QStringLiteral("la versión %1 del formato es más nueva que este programa").arg(v->numero)};
        p.titulo = texto(raiz, "titulo");
        // Without "pagina", or without one of its measures, the defaults of the model remain.
        if (const Nodo* pg = raiz.miembro("pagina")) {
            objeto(*pg, "pagina");
            // Both sides must be above zero, while the margins below may be zero.
            if (const Nodo* papel = pg->miembro("papel")) p.pagina.papel = par(*papel, "papel", true);
            p.pagina.horizontal = logico(*pg, "horizontal", false);
            if (const Nodo* m = pg->miembro("margenes")) {
                if (m->tipo != Nodo::Lista || m->lista.size() != 4)
                    throw Falla{m->linea, QStringLiteral("\"margenes\" debe tener cuatro números (izquierda, arriba, derecha, abajo)")};
                double v[4];
                for (int i = 0; i < 4; ++i) v[i] = positivo(m->lista[size_t(i)], "margenes", false);
                p.pagina.izquierda = v[0];
                p.pagina.arriba = v[1];
                p.pagina.derecha = v[2];
                p.pagina.abajo = v[3];
            }
        }
        const Nodo* bandas = raiz.miembro("bandas");
        // The list has to be present, but it may be empty.
        if (!bandas || bandas->tipo != Nodo::Lista) throw Falla{bandas ? bandas->linea : raiz.linea, QStringLiteral("falta la lista \"bandas\"")};
        for (const Nodo& b : bandas->lista) p.bandas.push_back(banda(b));
        return p;
    }

private:
    static void objeto(const Nodo& n, const char* que) {
        if (n.tipo != Nodo::Objeto)
            throw Falla{n.linea, QStringLiteral("%1 debe ser un objeto entre llaves").arg(QString::fromUtf8(que))};
    }
    static double numero(const Nodo& n, const char* que) {
        if (n.tipo != Nodo::Numero) throw Falla{n.linea, QStringLiteral("\"%1\" debe ser un número").arg(QString::fromLatin1(que))};
        return n.numero;
    }
    // Accepts 0 to 1000, both included; estricto shuts out 0 as well. Margins, positions and sizes
    // all pass through here, so none can be negative.
    static double positivo(const Nodo& n, const char* que, bool estricto) {
        const double v = numero(n, que);
        if (v < 0 || (estricto && v <= 0) || v > 1000)
            throw Falla{n.linea, QStringLiteral("\"%1\" fuera de rango: %2").arg(QString::fromLatin1(que)).arg(v)};
        return v;
    }
    static QSizeF par(const Nodo& n, const char* que, bool estricto) {
        if (n.tipo != Nodo::Lista || n.lista.size() != 2)
            throw Falla{n.linea, QStringLiteral("\"%1\" debe tener dos números").arg(QString::fromLatin1(que))};
        return {positivo(n.lista[0], que, estricto), positivo(n.lista[1], que, estricto)};
    }
    // omision stands for an absent member only; one of the wrong type is a fault, so a typing
    // error is not silently replaced by the default.
    static QString texto(const Nodo& padre, const char* que, const QString& omision = {}) {
        const Nodo* n = padre.miembro(que);
        if (!n) return omision;
        if (n->tipo != Nodo::Cadena)
            throw Falla{n->linea, QStringLiteral("\"%1\" debe ser un texto entre comillas").arg(QString::fromLatin1(que))};
        return n->cadena;
    }
    static bool logico(const Nodo& padre, const char* que, bool omision) {
        const Nodo* n = padre.miembro(que);
        if (!n) return omision;
        if (n->tipo != Nodo::Logico)
            throw Falla{n->linea, QStringLiteral("\"%1\" debe ser true o false").arg(QString::fromLatin1(que))};
        return n->logico;
    }
    // The default is returned as it is, without the range test.
    static double real(const Nodo& padre, const char* que, double omision, bool estricto = false) {
        const Nodo* n = padre.miembro(que);
        return n ? positivo(*n, que, estricto) : omision;
    }
    // Compares exactly, so "Texto" does not match "texto". A value that is not a string ends in
    // the same message, which lists the accepted names.
    template <class E, size_t N>
    static E elija(const Nodo& padre, const char* que, const std::pair<E, const char*> (&tabla)[N], E omision) {
        const Nodo* n = padre.miembro(que);
        if (!n) return omision;
        if (n->tipo == Nodo::Cadena)
            for (const auto& [e, nombre] : tabla)
                if (n->cadena == QLatin1String(nombre)) return e;
        QStringList validos;
        for (const auto& par : tabla) validos << QString::fromLatin1(par.second);
        throw Falla{n->linea, QStringLiteral("\"%1\" debe ser uno de: %2").arg(QString::fromLatin1(que), validos.join(QStringLiteral(", ")))};
    }
    static QColor color(const Nodo& padre, const char* que) {
        const QString t = texto(padre, que);
        // Absent and empty both give an invalid QColor, which objeto_escrito() takes as no fill.
        if (t.isEmpty()) return {};
        const QColor c = QColor::fromString(t);
        // QColor also understands names such as "red"; the test for "#" keeps them out. miembro()
        // cannot be null in the throw, as the text was not empty.
        if (!c.isValid() || !t.startsWith(u'#'))
            throw Falla{padre.miembro(que)->linea, QStringLiteral("color no válido: %1 (se escribe #rrggbb)").arg(t)};
        return c;
    }

    Banda banda(const Nodo& n) {
        objeto(n, "cada banda");
        Banda b;
        // Asked for separately because elija() would quietly turn a missing type into a data band.
        if (!n.miembro("tipo")) throw Falla{n.linea, QStringLiteral("la banda no dice su \"tipo\"")};
        b.tipo = elija(n, "tipo", kBandas, TipoBanda::Datos);
        b.nombre = texto(n, "nombre");
        // b.alto still holds the model's default at this point, so it serves as its own fallback.
        b.alto = real(n, "alto", b.alto);
        b.condicion = texto(n, "condicion");
        b.visible = logico(n, "visible", true);
        // A condition made of blanks counts as missing. The other kinds of band may go without
        // one.
        if ((b.tipo == TipoBanda::EncabezadoGrupo || b.tipo == TipoBanda::PieGrupo) && b.condicion.trimmed().isEmpty())
            throw Falla{n.linea, QStringLiteral("la banda de grupo no dice su \"condicion\" (el campo que agrupa)")};
        nombre_unico(b.nombre, n.linea);
        if (const Nodo* objs = n.miembro("objetos")) {
            if (objs->tipo != Nodo::Lista) throw Falla{objs->linea, QStringLiteral("\"objetos\" debe ser una lista")};
            for (const Nodo& o : objs->lista) b.objetos.push_back(objeto_de(o));
        }
        return b;
    }

    // Reads the same members whatever the type, so a wrong value is a fault even in a member that
    // the type does not use.
    Objeto objeto_de(const Nodo& n) {
        objeto(n, "cada objeto");
        Objeto o;
        if (!n.miembro("tipo")) throw Falla{n.linea, QStringLiteral("el objeto no dice su \"tipo\"")};
        o.tipo = elija(n, "tipo", kObjetos, TipoObjeto::Texto);
        o.nombre = texto(n, "nombre");
        nombre_unico(o.nombre, n.linea);
        const double x = real(n, "x", 0), y = real(n, "y", 0), w = real(n, "ancho", 0), h = real(n, "alto", 0);
        o.caja = QRectF(x, y, w, h);
        o.texto = texto(n, "texto");
        o.formato = texto(n, "formato");
        if (const Nodo* f = n.miembro("fuente")) {
            // Each part of the font is optional and falls back by itself; a size of 0 is refused.
            objeto(*f, "fuente");
            o.fuente.family = texto(*f, "familia", o.fuente.family);
            o.fuente.size = real(*f, "tamano", o.fuente.size, true);
            o.fuente.bold = logico(*f, "negrita", false);
            o.fuente.italic = logico(*f, "cursiva", false);
            o.fuente.underline = logico(*f, "subrayado", false);
        }
        // The fallbacks here and in the lines below must agree with what objeto_escrito() leaves
        // out; changing one side alone would alter a template when it is saved and read again.
        o.alineacion = elija(n, "alineacion", kAlineaciones, Alineacion::Izquierda);
        o.vertical = elija(n, "vertical", kVerticales, Vertical::Centro);
        o.margen = real(n, "margen", o.margen);
        if (const Nodo* m = n.miembro("marco")) {
            objeto(*m, "marco");
            const QString lados = texto(*m, "lados");
            // "izquierda abajo" switches on two sides. Extra spaces are skipped, and an empty text
            // leaves the frame without sides.
            for (const QString& l : lados.split(u' ', Qt::SkipEmptyParts)) {
                if (l == QLatin1String("izquierda")) o.marco.izquierda = true;
                else if (l == QLatin1String("arriba")) o.marco.arriba = true;
                else if (l == QLatin1String("derecha")) o.marco.derecha = true;
                else if (l == QLatin1String("abajo")) o.marco.abajo = true;
                else if (l == QLatin1String("todos")) o.marco = Marco{true, true, true, true, o.marco.grosor};
                else throw Falla{m->miembro("lados")->linea, QStringLiteral("lado de marco no válido: %1").arg(l)};
            }
            o.marco.grosor = real(*m, "grosor", o.marco.grosor);
        }
        o.relleno = color(n, "relleno");
        o.grosor = real(n, "grosor", o.grosor);
        o.estira = logico(n, "estira", false);
        o.entero = logico(n, "entero", false);
        return o;
    }

    void nombre_unico(const QString& nombre, int linea) {
        if (nombre.isEmpty()) return;
        const QString k = nombre.toLower();
        if (nombres_.count(k))
            throw Falla{linea, QStringLiteral("el nombre \"%1\" ya está en la línea %2").arg(nombre).arg(nombres_[k])};
        nombres_[k] = linea;
    }

    // Name in lower case to the line where it first appeared.
    std::map<QString, int> nombres_;
};

// ---- writing

QString numero_escrito(double v) {
    // Four decimals are kept: 12.34567 is written 12.3457. A tiny negative such as -0.00001 rounds
    // to minus zero, which the next line writes as plain 0.
    const double r = std::round(v * 10000) / 10000;
    return QString::number(r == 0 ? 0 : r, 'g', 10);
}

// The counterpart of Lector::cadena(). Line breaks have to be escaped, because the reader refuses
// them raw.
QString cadena_escrita(const QString& s) {
    QString out = QStringLiteral("\"");
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\r': out += QLatin1String("\\r"); break;
        case '\t': out += QLatin1String("\\t"); break;
        default:
            if (c.unicode() < 0x20) out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else out += c;
        }
    }
    return out + u'"';
}

// One object per line: "clave": valor pairs in the order given.
class Linea {
public:
    // The value must already be JSON, for it is inserted untouched, as the key is. Returning the
    // object lets calls be chained.
    Linea& par(const char* k, const QString& valor_escrito) {
        if (!t_.isEmpty()) t_ += QLatin1String(", ");
        t_ += u'"' + QLatin1String(k) + QLatin1String("\": ") + valor_escrito;
        return *this;
    }
    Linea& texto(const char* k, const QString& v) { return par(k, cadena_escrita(v)); }
    Linea& numero(const char* k, double v) { return par(k, numero_escrito(v)); }
    Linea& logico(const char* k, bool v) { return par(k, v ? QStringLiteral("true") : QStringLiteral("false")); }
    QString objeto() const { return u'{' + t_ + u'}'; }

private:
    QString t_;
};

// Writes what the type uses and mostly leaves out what equals the reader's fallback, so a file
// stays short. Members foreign to the type are not saved.
QString objeto_escrito(const Objeto& o) {
    Linea l;
    l.texto("tipo", nombre_de(kObjetos, o.tipo));
    if (!o.nombre.isEmpty()) l.texto("nombre", o.nombre);
    l.numero("x", o.caja.x()).numero("y", o.caja.y()).numero("ancho", o.caja.width()).numero("alto", o.caja.height());
    if (o.tipo == TipoObjeto::Imagen || o.tipo == TipoObjeto::CodigoBarras) l.texto("texto", o.texto);
    if (o.tipo == TipoObjeto::Texto) {
        l.texto("texto", o.texto);
        if (!o.formato.isEmpty()) l.texto("formato", o.formato);
        Linea f;
        f.texto("familia", o.fuente.family).numero("tamano", o.fuente.size);
        if (o.fuente.bold) f.logico("negrita", true);
        if (o.fuente.italic) f.logico("cursiva", true);
        if (o.fuente.underline) f.logico("subrayado", true);
        l.par("fuente", f.objeto());
        if (o.alineacion != Alineacion::Izquierda) l.texto("alineacion", nombre_de(kAlineaciones, o.alineacion));
        if (o.vertical != Vertical::Centro) l.texto("vertical", nombre_de(kVerticales, o.vertical));
        // Compared with a fresh Objeto, the same default that objeto_de() starts from, so the two
        // cannot drift apart.
        if (o.margen != Objeto().margen) l.numero("margen", o.margen);
        if (o.estira) l.logico("estira", true);
        if (o.entero) l.logico("entero", true);
    }
    if ((o.tipo == TipoObjeto::Texto || o.tipo == TipoObjeto::Rectangulo) && o.marco.algun_lado()) {
        QStringList lados;
        if (o.marco.izquierda) lados << QStringLiteral("izquierda");
        if (o.marco.arriba) lados << QStringLiteral("arriba");
        if (o.marco.derecha) lados << QStringLiteral("derecha");
        if (o.marco.abajo) lados << QStringLiteral("abajo");
        Linea m;
        m.texto("lados", lados.join(u' ')).numero("grosor", o.marco.grosor);
        l.par("marco", m.objeto());
    }
    // HexRgb gives the "#rrggbb" form that color() insists on.
    if (o.relleno.isValid()) l.texto("relleno", o.relleno.name(QColor::HexRgb));
    if (o.tipo == TipoObjeto::Linea) l.numero("grosor", o.grosor);
    return l.objeto();
}

// A line of 0 means the fault belongs to the file as a whole, and the message then names no line.
QString motivo(const QString& archivo, int linea, const QString& por_que) {
    const QString nombre = QDir::toNativeSeparators(archivo);
    if (linea > 0) return QStringLiteral("La plantilla %1 no se pudo leer, línea %2: %3.").arg(nombre).arg(linea).arg(por_que);
    return QStringLiteral("La plantilla %1 no se pudo leer: %2.").arg(nombre, por_que);
}

} // namespace

// Faults come back in error, not as exceptions. plantilla is assigned after everything has been
// read, so a failed reading leaves it at its default and never half filled.
Lectura leer(const QByteArray& json, const QString& archivo) {
    Lectura l;
    l.archivo = archivo;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(json);
    if (utf8.hasError()) {
        l.error = motivo(archivo, 0, QStringLiteral("no está escrita en UTF-8"));
        return l;
    }
    // A byte order mark still in the text would reach valor() as an invalid value.
    if (texto.startsWith(QChar(0xFEFF))) texto.remove(0, 1);
    try {
        // The whole tree is read before any of it is interpreted, so a syntax fault near the end
        // is reported ahead of a wrong value near the start.
        const Nodo raiz = Lector(texto).documento();
        l.plantilla = Interprete().plantilla(raiz);
    } catch (const Falla& f) {
        l.linea = f.linea;
        l.error = motivo(archivo, f.linea, f.motivo);
    }
    return l;
}

Lectura leer(const QString& ruta) {
    QFile f(ruta);
    // A missing file has its own wording, apart from one that exists but cannot be opened.
    if (!f.exists()) {
        Lectura l;
        l.archivo = ruta;
        l.error = QStringLiteral("No se encontró la plantilla %1.").arg(QDir::toNativeSeparators(ruta));
        return l;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        Lectura l;
        l.archivo = ruta;
        l.error = motivo(ruta, 0, QStringLiteral("no se pudo abrir el archivo"));
        return l;
    }
    return leer(f.readAll(), ruta);
}

// Writes the members in a fixed order with one object per line, so equal templates give equal
// bytes. The layout is for people; leer() ignores it.
QByteArray escriba(const Plantilla& p) {
    QString t = QStringLiteral("{\n  \"formato\": \"informe\",\n  \"version\": 1,\n");
    t += QStringLiteral("  \"titulo\": ") + cadena_escrita(p.titulo) + QStringLiteral(",\n");
    const Pagina& pg = p.pagina;
    // The margins go left, top, right, bottom, the order in which plantilla() reads them.
    t += QStringLiteral("  \"pagina\": {\"papel\": [%1, %2], \"horizontal\": %3, \"margenes\": [%4, %5, %6, %7]},\n")
             .arg(numero_escrito(pg.papel.width()), numero_escrito(pg.papel.height()),
                  pg.horizontal ? QStringLiteral("true") : QStringLiteral("false"), numero_escrito(pg.izquierda),
                  numero_escrito(pg.arriba), numero_escrito(pg.derecha), numero_escrito(pg.abajo));
    t += QStringLiteral("  \"bandas\": [");
    for (size_t i = 0; i < p.bandas.size(); ++i) {
        const Banda& b = p.bandas[i];
        Linea cab;
        cab.texto("tipo", nombre_de(kBandas, b.tipo));
        if (!b.nombre.isEmpty()) cab.texto("nombre", b.nombre);
        cab.numero("alto", b.alto);
        if (!b.condicion.isEmpty()) cab.texto("condicion", b.condicion);
        if (!b.visible) cab.logico("visible", false);
        QString c = cab.objeto();
        // Takes the closing brace off again so that "objetos" can join the same object. The comma
        // that follows is right because type and height are there in each band.
        c.chop(1);
        // The comma goes in front of each band except the first; a trailing one would be refused
        // on reading.
        t += (i ? QStringLiteral(",\n    ") : QStringLiteral("\n    ")) + c + QStringLiteral(", \"objetos\": [");
        for (size_t k = 0; k < b.objetos.size(); ++k)
            t += (k ? QStringLiteral(",\n      ") : QStringLiteral("\n      ")) + objeto_escrito(b.objetos[k]);
        t += b.objetos.empty() ? QStringLiteral("]}") : QStringLiteral("\n    ]}");
    }
    t += QStringLiteral("\n  ]\n}\n");
    return t.toUtf8();
}

// error may be null; when given, it is set on failure and left alone on success.
bool guardar(const Plantilla& p, const QString& ruta, QString* error) {
    const QString nombre = QDir::toNativeSeparators(ruta);
    // mkpath() also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(ruta).absolutePath())) {
        if (error) *error = QStringLiteral("No se pudo crear la carpeta de la plantilla %1.").arg(nombre);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failure
    // midway leaves the previous template intact.
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("No se pudo escribir la plantilla %1.").arg(nombre);
        return false;
    }
    f.write(escriba(p));
    // commit() also fails if the write before it did, so that result needs no test of its own.
    if (!f.commit()) {
        if (error) *error = QStringLiteral("No se pudo escribir la plantilla %1.").arg(nombre);
        return false;
    }
    return true;
}

} // namespace report
