// Every setting the program reads through Tfdm::configuracion is a row of the template
// company's CONFIGURACION, so no window of a fresh company opens on "No se encontró la
// configuración ...". The reads are collected from the sources under src/: each call of
// configuracion / configuracion_entero whose three arguments are texts, named constants,
// the parameters of the function or lambda it stands in (followed to that function's
// calls, a few levels up), the keys of a table walked by a range-for, or the brace triples
// given to the print profile's setting members. A call this collector cannot follow makes
// the test fail with its place, unless it is one of the few listed below with the
// settings it reads.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <tuple>

namespace {

using Ajuste = std::tuple<QString, QString, QString>;   // module, category, property

// Calls whose arguments come from run-time values, with the settings they stand for.
struct SeguidoAMano {
    const char* archivo;     // path under src/
    const char* contiene;    // text of the call's arguments
    std::vector<Ajuste> ajustes;
};
const std::vector<SeguidoAMano>& seguidos_a_mano() {
    static const std::vector<SeguidoAMano> s = {
        // The preview setting of the module the print window answers to: the program's
        // own module and the payables windows' "CXPAGAR".
        {"printing/ventanaimpresion.cpp", "modulo_ajustes()",
         {{"COMPRAS", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS"},
          {"CXPAGAR", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS"}}},
        // A print profile's setting (AjusteImpresion): collected from the profiles' triples.
        {"printing/ventanaimpresion.cpp", "a.modulo", {}},
        // configuracion_entero reading configuracion: its own calls are collected.
        {"shell/fdm.cpp", "modulo_,categoria,propiedad", {}},
    };
    return s;
}

struct Fuente {
    QString ruta;    // relative to src/
    QString texto;   // comments blanked out, offsets kept
};

// Blanks out // and /* */ comments (strings and characters left alone), keeping every
// offset so that line numbers stay right.
QString sin_comentarios(const QString& t) {
    QString r = t;
    enum { Codigo, Cadena, Caracter, Linea, Bloque } e = Codigo;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar c = r[i];
        const QChar n = i + 1 < r.size() ? r[i + 1] : QChar();
        switch (e) {
        case Codigo:
            if (c == u'"') e = Cadena;
            else if (c == u'\'') e = Caracter;
            else if (c == u'/' && n == u'/') { e = Linea; r[i] = u' '; }
            else if (c == u'/' && n == u'*') { e = Bloque; r[i] = u' '; }
            break;
        case Cadena:
            if (c == u'\\') ++i;
            else if (c == u'"') e = Codigo;
            break;
        case Caracter:
            if (c == u'\\') ++i;
            else if (c == u'\'') e = Codigo;
            break;
        case Linea:
            if (c == u'\n') e = Codigo;
            else r[i] = u' ';
            break;
        case Bloque:
            if (c == u'*' && n == u'/') { r[i] = r[i + 1] = u' '; ++i; e = Codigo; }
            else if (c != u'\n') r[i] = u' ';
            break;
        }
    }
    return r;
}

// The arguments of the call whose "(" is at `abre`, split at top-level commas; `fin` gets
// the offset of the closing ")".
QStringList argumentos(const QString& t, qsizetype abre, qsizetype* fin = nullptr) {
    QStringList out;
    QString actual;
    int nivel = 0;
    QChar cadena;   // the quote of the literal being read, null outside one
    for (qsizetype j = abre; j < t.size(); ++j) {
        const QChar c = t[j];
        if (!cadena.isNull()) {
            actual += c;
            if (c == u'\\' && j + 1 < t.size()) actual += t[++j];
            else if (c == cadena) cadena = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            cadena = c;
            actual += c;
        } else if (c == u'(' || c == u'{' || c == u'[') {
            if (nivel++ > 0) actual += c;
        } else if (c == u')' || c == u'}' || c == u']') {
            if (--nivel == 0) {
                out << actual.trimmed();
                if (fin) *fin = j;
                return out;
            }
            actual += c;
        } else if (c == u',' && nivel == 1) {
            out << actual.trimmed();
            actual.clear();
        } else {
            actual += c;
        }
    }
    return {};
}

const QString kEnvoltura =
    QStringLiteral("(?:L|C|QStringLiteral|QLatin1String|QLatin1StringView|QString::fromUtf8|QString::fromLatin1|QString)");

// Adjacent literals joined: "A" "B" -> AB; nullopt when the text is not only literals.
std::optional<QString> literales(const QString& e) {
    static const QRegularExpression solo(QStringLiteral("^(?:\\s*\"(?:[^\"\\\\]|\\\\.)*\")+\\s*$"));
    static const QRegularExpression uno(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    if (!solo.match(e).hasMatch()) return std::nullopt;
    QString r;
    for (auto it = uno.globalMatch(e); it.hasNext();) r += it.next().captured(1);
    return r;
}

QString sin_envoltura(QString e) {
    static const QRegularExpression env(QStringLiteral("^") + kEnvoltura + QStringLiteral("\\s*\\((.*)\\)$"),
                                        QRegularExpression::DotMatchesEverythingOption);
    for (;;) {
        e = e.trimmed();
        const auto m = env.match(e);
        if (!m.hasMatch()) return e;
        e = m.captured(1);
    }
}

class Colector {
public:
    explicit Colector(const QString& raiz) {
        QDirIterator it(raiz, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString ruta = it.next();
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly)) continue;
            fuentes_.push_back({ruta.mid(raiz.size() + 1), sin_comentarios(QString::fromUtf8(f.readAll()))});
        }
        // Named texts: NAME = "..." / NAME = L("...") / NAME("...") / NAME{"..."}.
        static const QRegularExpression constante(
            QStringLiteral("\\b(\\w+)\\s*(?:=|\\{|\\()\\s*(?:") + kEnvoltura +
            QStringLiteral("\\s*\\(\\s*)?((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)\\)?\\s*[;,)}]"));
        for (const Fuente& f : fuentes_) {
            auto& propias = constantes_[f.ruta];
            for (auto it = constante.globalMatch(f.texto); it.hasNext();) {
                const auto m = it.next();
                const QString valor = *literales(m.captured(2));
                propias[m.captured(1)].insert(valor);
                globales_[m.captured(1)].insert(valor);
            }
        }
    }

    const std::vector<Fuente>& fuentes() const { return fuentes_; }

    // Walks every call; `sin_seguir` gets the places it could not follow.
    std::set<Ajuste> recoja(QStringList& sin_seguir) {
        static const QRegularExpression llamada(QStringLiteral("\\bconfiguracion(?:_entero)?\\s*\\("));
        static const QRegularExpression definicion(QStringLiteral("(?:Tfdm::|\\b(?:QString|int|void|bool)\\s+)$"));
        for (size_t i = 0; i < fuentes_.size(); ++i) {
            const QString& t = fuentes_[i].texto;
            for (auto it = llamada.globalMatch(t); it.hasNext();) {
                const auto m = it.next();
                if (definicion.match(t.left(m.capturedStart()).right(30)).hasMatch()) continue;
                const QStringList args = argumentos(t, m.capturedEnd() - 1);
                if (args.size() != 3) continue;
                std::vector<Arg> a;
                for (const QString& x : args) a.push_back({x, {}});
                if (mano(fuentes_[i].ruta, args.join(u','))) continue;
                if (!siga(i, m.capturedStart(), a, 0))
                    sin_seguir << fuentes_[i].ruta + u':' + QString::number(t.left(m.capturedStart()).count(u'\n') + 1)
                                      + u' ' + args.join(QStringLiteral(", "));
            }
        }
        perfiles();
        return ajustes_;
    }

private:
    // An argument: its expression where it stands, or the texts it was found to be.
    struct Arg {
        QString expr;
        QStringList valores;   // not empty: resolved
    };
    struct Invocable {
        QString nombre, clase;
        QStringList parametros;
        qsizetype inicio = -1;
    };

    bool mano(const QString& ruta, const QString& args) {
        for (const SeguidoAMano& s : seguidos_a_mano())
            if (ruta == QLatin1String(s.archivo) && args.contains(QLatin1String(s.contiene))) {
                for (const Ajuste& a : s.ajustes) ajustes_.insert(a);
                return true;
            }
        return false;
    }

    // The texts an expression of file `i` at offset `pos` stands for; empty when unknown.
    QStringList valores(size_t i, qsizetype pos, const QString& expr) {
        const QString e = sin_envoltura(expr);
        if (const auto l = literales(e)) return {*l};
        static const QRegularExpression ident(QStringLiteral("^\\w+$"));
        if (!ident.match(e).hasMatch()) return {};
        if (const Invocable inv = invocable(i, pos); inv.parametros.contains(e)) return {};
        if (QStringList t = de_tabla(i, pos, e); !t.isEmpty()) return t;
        for (const auto* mapa : {&constantes_[fuentes_[i].ruta], &globales_}) {
            const auto v = mapa->find(e);
            if (v != mapa->end() && v->size() == 1) return {*v->begin()};
        }
        return {};
    }

    // A name bound by the nearest enclosing range-for over a table of brace groups or a
    // brace list of texts: the name's position's text of each group.
    QStringList de_tabla(size_t i, qsizetype pos, const QString& nombre) {
        const QString& t = fuentes_[i].texto;
        static const QRegularExpression para(
            QStringLiteral("for\\s*\\(\\s*(?:const\\s+)?(?:auto|[\\w:<>*\\s]+?)\\s*&?\\s*(\\[[^\\]]*\\]|\\w+)\\s*:\\s*"));
        const qsizetype desde = std::max<qsizetype>(0, pos - 600);
        QRegularExpressionMatch ultimo;
        for (auto it = para.globalMatch(t.mid(desde, pos - desde)); it.hasNext();) ultimo = it.next();
        if (!ultimo.hasMatch()) return {};
        QString nombres = ultimo.captured(1);
        nombres.remove(u'[').remove(u']');
        const QStringList ns = nombres.split(u',', Qt::SkipEmptyParts);
        qsizetype k = -1;
        for (qsizetype j = 0; j < ns.size(); ++j)
            if (ns[j].trimmed() == nombre) k = j;
        if (k < 0) return {};
        const qsizetype resto = desde + ultimo.capturedEnd();
        QString fuente;
        if (t[resto] == u'{') {
            fuente = t.mid(resto, argumentos_fin(t, resto) - resto + 1);
        } else {
            static const QRegularExpression tabla(QStringLiteral("^(\\w+)\\s*\\)"));
            const auto m = tabla.match(t.mid(resto, 80));
            if (!m.hasMatch()) return {};
            const QRegularExpression def(QStringLiteral("\\b") + m.captured(1) + QStringLiteral("\\s*\\[\\s*\\]\\s*=\\s*\\{"));
            const auto d = def.match(t);
            if (!d.hasMatch()) return {};
            const qsizetype abre = d.capturedEnd() - 1;
            fuente = t.mid(abre, argumentos_fin(t, abre) - abre + 1);
        }
        QStringList out;
        for (const QString& grupo : argumentos(fuente, 0)) {
            if (grupo.isEmpty()) continue;   // after a trailing comma
            const QStringList partes = grupo.startsWith(u'{') ? argumentos(grupo, 0) : QStringList{grupo};
            if (k >= partes.size()) return {};
            const auto l = literales(sin_envoltura(partes[k]));
            if (!l) return {};
            out << *l;
        }
        return out;
    }
    static qsizetype argumentos_fin(const QString& t, qsizetype abre) {
        qsizetype fin = abre;
        argumentos(t, abre, &fin);
        return fin;
    }

    // The function or lambda whose body holds offset `pos`: the innermost header before it
    // whose braces enclose it.
    Invocable invocable(size_t i, qsizetype pos) {
        const QString& t = fuentes_[i].texto;
        static const QRegularExpression cabecera(QStringLiteral(
            "(\\w+)\\s*=\\s*\\[[^\\]]*\\]\\s*\\(([^)]*)\\)[^{;]*\\{"
            "|(?:(\\w+)::)?(\\w+)\\s*\\(([^()]*)\\)\\s*(?:const)?\\s*(?:override)?\\s*\\{"));
        static const QSet<QString> control = {QStringLiteral("if"), QStringLiteral("for"), QStringLiteral("while"),
                                              QStringLiteral("switch"), QStringLiteral("catch")};
        const qsizetype desde = std::max<qsizetype>(0, pos - 20000);
        std::vector<Invocable> candidatos;
        for (auto it = cabecera.globalMatch(t.mid(desde, pos - desde)); it.hasNext();) {
            const auto m = it.next();
            const bool lambda = !m.captured(1).isEmpty();
            Invocable r;
            r.nombre = lambda ? m.captured(1) : m.captured(4);
            if (control.contains(r.nombre)) continue;
            r.clase = lambda ? QString() : m.captured(3);
            r.inicio = desde + m.capturedStart();
            if (argumentos_fin(t, desde + m.capturedEnd() - 1) < pos) continue;   // its body ended before
            for (const QString& p : (lambda ? m.captured(2) : m.captured(5)).split(u',', Qt::SkipEmptyParts)) {
                static const QRegularExpression nombre(QStringLiteral("(\\w+)\\s*(?:=.*)?$"));
                const auto n = nombre.match(p.trimmed());
                if (n.hasMatch()) r.parametros << n.captured(1);
            }
            candidatos.push_back(r);
        }
        return candidatos.empty() ? Invocable{} : candidatos.back();
    }

    // Resolves the call's arguments where they stand; what depends on the enclosing
    // function's parameters is followed to that function's calls. False when some path
    // could not be followed.
    bool siga(size_t i, qsizetype pos, std::vector<Arg> a, int nivel) {
        bool todos = true;
        for (Arg& x : a) {
            if (!x.valores.isEmpty()) continue;
            x.valores = valores(i, pos, x.expr);
            if (x.valores.isEmpty()) todos = false;
        }
        if (todos) {
            for (const QString& m : a[0].valores)
                for (const QString& c : a[1].valores)
                    for (const QString& p : a[2].valores) ajustes_.insert({m, c, p});
            return true;
        }
        if (nivel >= 4) return false;
        const Invocable inv = invocable(i, pos);
        if (inv.nombre.isEmpty()) return false;
        for (const Arg& x : a)
            if (x.valores.isEmpty() && !inv.parametros.contains(sin_envoltura(x.expr))) return false;
        // The calls of that function: in its own file, and for a member in the files that
        // name its class.
        const QRegularExpression uso(QStringLiteral("(?:(?<![\\w:.>])|->|\\.)") + inv.nombre + QStringLiteral("\\s*\\("));
        static const QRegularExpression declaracion(QStringLiteral("(?:\\b(?!return\\b)\\w+[\\s*&]+|::)$"));
        bool hallada = false, seguidas = true;
        for (size_t j = 0; j < fuentes_.size(); ++j) {
            const QString& t = fuentes_[j].texto;
            if (j != i && (inv.clase.isEmpty() || !t.contains(inv.clase))) continue;
            for (auto it = uso.globalMatch(t); it.hasNext();) {
                const auto m = it.next();
                if (j == i && m.capturedStart() >= inv.inicio && m.capturedStart() <= inv.inicio + inv.nombre.size() + 2)
                    continue;
                if (declaracion.match(t.left(m.capturedStart()).right(40)).hasMatch()) continue;
                qsizetype fin = 0;
                const QStringList dados = argumentos(t, m.capturedEnd() - 1, &fin);
                if (dados.size() != inv.parametros.size()) continue;
                static const QRegularExpression cuerpo(QStringLiteral("^\\s*(?:const)?\\s*(?:override)?\\s*[{:]"));
                if (cuerpo.match(t.mid(fin + 1, 30)).hasMatch()) continue;
                hallada = true;
                std::vector<Arg> b = a;
                for (Arg& x : b) {
                    if (!x.valores.isEmpty()) continue;
                    x.expr = dados[inv.parametros.indexOf(sin_envoltura(x.expr))];
                }
                if (!siga(j, m.capturedStart(), b, nivel + 1)) seguidas = false;
            }
        }
        return hallada && seguidas;
    }

    // The print profiles' settings: brace triples given to members of type AjusteImpresion.
    void perfiles() {
        QSet<QString> miembros;
        static const QRegularExpression tipo(QStringLiteral("\\bAjusteImpresion\\s+(\\w+)\\s*;"));
        for (const Fuente& f : fuentes_)
            for (auto it = tipo.globalMatch(f.texto); it.hasNext();) miembros << it.next().captured(1);
        for (const QString& m : miembros) {
            const QRegularExpression asignado(QStringLiteral("\\b") + m + QStringLiteral("\\s*=\\s*\\{"));
            for (const Fuente& f : fuentes_)
                for (auto it = asignado.globalMatch(f.texto); it.hasNext();) {
                    const QStringList a = argumentos(f.texto, it.next().capturedEnd() - 1);
                    if (a.size() != 3) continue;
                    const auto mo = literales(sin_envoltura(a[0])), ca = literales(sin_envoltura(a[1])),
                               pr = literales(sin_envoltura(a[2]));
                    if (mo && ca && pr) ajustes_.insert({*mo, *ca, *pr});
                }
        }
    }

    std::vector<Fuente> fuentes_;
    QMap<QString, QMap<QString, QSet<QString>>> constantes_;
    QMap<QString, QSet<QString>> globales_;
    std::set<Ajuste> ajustes_;
};

} // namespace

// The collector itself on a small source tree: constants, wrappers two levels deep, a
// lambda, a range-for over a table, a profile triple, and a call it cannot follow.
TEST(SettingsRead, TheCollectorFollowsWrappersTablesAndConstants) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile f(dir.path() + QStringLiteral("/a.cpp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(
const QString kModulo = QStringLiteral("COMPRAS");
QString ajuste(const char* categoria, const char* propiedad) {
    return fdm->configuracion(kModulo, L(categoria), L(propiedad));   // a wrapper
}
bool si(const char* propiedad) { return ajuste("FACTURAS", propiedad) == "SI"; }
const std::pair<const char*, const char*> kTabla[] = {{"CUENTA UNO", "X"}, {"CUENTA DOS", "Y"}};
void f() {
    si("UNO");
    auto valor = [](const char* p) { return fdm->configuracion(L("GENERAL"), L("GENERAL"), L(p)); };
    valor("DOS " "PARTES");
    for (const auto& [propiedad, campo] : kTabla) fdm->configuracion(L("INVENTARIO"), L("CONTABILIDAD"), L(propiedad));
    p.mantener_abierta = {L("CAJA"), L("DOCUMENTOS"), L("ESPERAR")};
    fdm->configuracion(otro.modulo, L("X"), L("Y"));
    // fdm->configuracion(L("NO"), L("ES"), L("LLAMADA"));
}
struct P { AjusteImpresion mantener_abierta; };
)");
    f.close();
    Colector c(dir.path());
    QStringList sin_seguir;
    const std::set<Ajuste> a = c.recoja(sin_seguir);
    const std::set<Ajuste> esperados = {{"COMPRAS", "FACTURAS", "UNO"},
                                        {"GENERAL", "GENERAL", "DOS PARTES"},
                                        {"INVENTARIO", "CONTABILIDAD", "CUENTA UNO"},
                                        {"INVENTARIO", "CONTABILIDAD", "CUENTA DOS"},
                                        {"CAJA", "DOCUMENTOS", "ESPERAR"}};
    EXPECT_EQ(a, esperados);
    ASSERT_EQ(sin_seguir.size(), 1);
    EXPECT_TRUE(sin_seguir[0].startsWith(QStringLiteral("a.cpp:14 otro.modulo"))) << sin_seguir[0].toStdString();
}

TEST(SettingsRead, TheTemplateCompanyHasEverySettingTheProgramReads) {
    Colector c(QStringLiteral(VELMORA_SOURCE_DIR "/src"));
    QStringList sin_seguir;
    const std::set<Ajuste> leidos = c.recoja(sin_seguir);
    EXPECT_TRUE(sin_seguir.isEmpty()) << "reads this test cannot follow (give them texts, or list them here):\n"
                                      << sin_seguir.join(u'\n').toStdString();
    // A sanity floor: the collector found the program's reads, not a handful.
    EXPECT_GT(leidos.size(), 150u);

    testsupport::TestDb copia(QString::fromLatin1(testsupport::kCompanyTemplate));
    const auto db = copia.attach();
    std::set<Ajuste> hay;
    fb::Statement st(*db, QStringLiteral("select conf_modulo, conf_categoria, conf_propiedad from configuracion"));
    st.execute();
    while (st.next()) hay.insert({st.value(0).toString(), st.value(1).toString(), st.value(2).toString()});
    QStringList faltan;
    for (const Ajuste& a : leidos)
        if (!hay.count(a))
            faltan << std::get<0>(a) + u'/' + std::get<1>(a) + QStringLiteral(" \"") + std::get<2>(a) + u'"';
    EXPECT_TRUE(faltan.isEmpty()) << faltan.size() << " settings read but not in the template:\n"
                                  << faltan.join(u'\n').toStdString();
}
