/*
 * Builds the statements that carry one customer's two rows to other databases and hands them to
 * the replication protocol. Two fixed column lists drive everything: the same list makes the
 * SELECT on the own database, the order of the bound values and the columns written on the other
 * side. sentencia reads a row and puts each empty value into the form its column asks for;
 * sentencias gathers the rows that exist, and replique runs them for each company inside the
 * transaction it is given.
 */
#include "sales/replica_cliente.h"

#include "platform/core/literal.h"
#include "shell/fdm.h"

#include <QStringList>

namespace replica_cliente {

namespace {

// What an empty value becomes.
enum class Vacio { Texto, Cero, Nulo };

// A column's name and what to send when its value is empty. The position in the list ties name,
// value and placeholder together, so they must not be reordered separately.
struct Columna {
    const char* nombre;
    Vacio vacio;
};

const std::vector<Columna>& tercero() {
    static const std::vector<Columna> k = [] {
        std::vector<Columna> v;
        // A name added here is sent as '' when empty, unless the test below singles it out as it
        // does TERC_ANIV. A date or number column needs such an exception, because Firebird cannot
        // convert '' to either.
        for (const char* c : {"TERC_NIT",       "TERC_NOM",        "TERC_TIPOID",    "TERC_CLIE",      "TERC_PROV",
                              "TERC_EMPL",      "TERC_ESTADO",     "TERC_ADMINI",    "TERC_CONDUCTOR", "TERC_TRANS",
                              "TERC_NITCONTA",  "PAIS_ID",         "TERC_DIR",       "TERC_CIU",       "TERC_TEL",
                              "TERC_CONTACTO",  "TERC_EMAIL",      "TERC_FAX",       "TERC_CEL",       "TERC_CTARTFTE",
                              "TERC_CTARTIVA",  "TERC_CTARTICA",   "TERC_CTAVENTA",  "TERC_CTACLIENTE", "TERC_CTAPROV",
                              "TERC_CTAEMPL",   "TERC_DV",         "CIUD_COD",       "TERC_USUARIO",   "TERC_APELLIDO1",
                              "TERC_APELLIDO2", "TERC_NOMBRE1",    "TERC_NOMBRE2",   "TERC_EXENTO",    "TERC_ANIV",
                              "TERC_BARRIO",    "TERC_DVDIAN",     "TERC_SIMPLIFICA"})
            v.push_back({c, QLatin1String(c) == QLatin1String("TERC_ANIV") ? Vacio::Nulo : Vacio::Texto});
        return v;
    }();
    return k;
}

const std::vector<Columna>& cliente() {
    using V = Vacio;
    // Each column states its own rule. A CLIENTES column left out of this list keeps its value in
    // an existing row of the other company, since UPDATE OR INSERT changes only the columns it
    // names.
    static const std::vector<Columna> k{
        {"TERC_NIT", V::Texto},          {"CLIE_COD", V::Texto},          {"CLIE_ESTADO", V::Texto},
        {"CLIE_RTEFTE", V::Cero},        {"CLIE_RTEIVA", V::Cero},        {"CLIE_RTEICA", V::Cero},
        {"CLIE_RTFTEBASE", V::Cero},     {"CLIE_DTOMAX", V::Cero},        {"CLIE_CUPO", V::Cero},
        {"COBR_COD", V::Nulo},           {"VEND_COD", V::Nulo},           {"LIPR_COD", V::Nulo},
        {"CLIE_DIAS", V::Cero},          {"CLIE_FECHA", V::Nulo},         {"CLIE_ANIV", V::Nulo},
        {"CLIE_USUARIO", V::Nulo},       {"GRCA_COD", V::Nulo},           {"CLIE_DIASBLOQ", V::Cero},
        {"CLIE_DETALLE", V::Nulo},       {"CLIE_FACC", V::Cero},          {"CLIE_INSTRUCCIONES", V::Nulo},
        {"SUCU_ID", V::Cero},            {"SUBZ_COD", V::Nulo},           {"CLIE_CANAL", V::Nulo},
        {"CLIE_SUBCANAL", V::Nulo},      {"CLIE_DSCTO", V::Nulo},         {"CLIE_CALIFICA", V::Nulo},
        {"CLIE_CAMPO1", V::Nulo},        {"CLIE_CAMPO2", V::Nulo},        {"CLIE_CAMPO3", V::Nulo},
        {"CLIE_MONTO1", V::Nulo},        {"CLIE_MONTO2", V::Nulo},        {"CLIE_CHECK1", V::Nulo},
        {"CLIE_CHECK2", V::Nulo},        {"CLIE_CHECK3", V::Nulo},        {"CLIE_CHECK5", V::Nulo},
        {"CLIE_CHECK6", V::Nulo},        {"CLIE_FPAGO", V::Nulo},         {"CLIE_SECUENCIAV", V::Nulo},
        {"CLIE_SECUENCIAE", V::Nulo},    {"CLIE_SECUENCIALL", V::Nulo},   {"CLIE_LLAMADA", V::Nulo},
        {"CLIE_VISITA", V::Nulo},        {"CLIE_ENTREGA", V::Nulo},       {"ZONA_ID", V::Nulo},
        {"CLIE_DIRE", V::Nulo},          {"CLIE_BARRIOE", V::Nulo},       {"CLIE_VALORMES", V::Nulo},
        {"CLIE_CODOBL", V::Nulo},        {"CLIE_EXENTO", V::Nulo},        {"CLIE_PEDIDOS", V::Nulo},
        {"CLIE_INSTCARTERA", V::Nulo},   {"CLIE_RESALTAR", V::Nulo},      {"CLIE_MAILCART", V::Nulo},
        {"CLIE_BARRIO", V::Nulo},        {"CLIE_RTICABASE", V::Nulo},     {"CLIE_CHECK4", V::Nulo}};
    return k;
}

QStringList nombres(const std::vector<Columna>& cols) {
    QStringList out;
    for (const Columna& c : cols)
        out << QString::fromLatin1(c.nombre);
    return out;
}

// Null and zero-length text count as empty; a stored 0 does not and travels as it is.
bool vacio(const fb::Value& v) {
    return v.isNull() || (v.type() == fb::Type::Text && v.toString().isEmpty());
}

// The row of `tabla` for the tax id, every value by its column's empty rule; empty when
// there is no row.
replicacion::Sentencia sentencia(const QString& tabla, const std::vector<Columna>& cols, const QString& nit) {
    const QStringList lista = nombres(cols);
    // Names cannot be bound as parameters, so table and columns are joined into the text from
    // literals of this code; the tax id is bound.
    fb::Statement st(fdm->Velmora, L("SELECT ") + lista.join(L(", ")) + L(" FROM ") + tabla + L(" WHERE TERC_NIT = ?"));
    st.bind(0, nit);
    st.execute();
    // No row gives a Sentencia with empty sql, the sign by which sentencias leaves it out.
    if (!st.next())
        return {};
    std::vector<fb::Value> valores;
    QStringList marcas;
    for (size_t i = 0; i < cols.size(); ++i) {
        fb::Value v = st.value(int(i));
        // With all three empty, CLIE_COD goes as '', CLIE_CUPO as 0 and VEND_COD as NULL. A value
        // that is not empty passes unchanged.
        if (vacio(v)) {
            switch (cols[i].vacio) {
            case Vacio::Texto: v = fb::Value(QString()); break;
            case Vacio::Cero: v = fb::Value(0); break;
            case Vacio::Nulo: v = fb::Value(); break;
            }
        }
        valores.push_back(v);
        marcas << L("?");
    }
    // One mark per column, so three columns would give VALUES (?,?,?). There is no MATCHING
    // clause, so Firebird finds the row to update by the table's primary key.
    return {L("UPDATE OR INSERT INTO ") + tabla + L(" (") + lista.join(L(", ")) + L(") VALUES (") + marcas.join(u',') +
                L(")"),
            std::move(valores)};
}

} // namespace

bool activa() {
    // Only the exact text "SI" turns replication on; any other value leaves it off.
    return fdm->configuracion(L("CARTERA"), L("CLIENTES"), L("REPLICAR CAMBIOS DE CLIENTES")) == QLatin1String("SI");
}

const QStringList& columnas_tercero() {
    // Made from the list the statements use, so the published columns cannot drift from those
    // sent.
    static const QStringList k = nombres(tercero());
    return k;
}

const QStringList& columnas_cliente() {
    static const QStringList k = nombres(cliente());
    return k;
}

std::vector<replicacion::Sentencia> sentencias(const QString& nit) {
    std::vector<replicacion::Sentencia> out;
    // The third party stands before the customer and runs in that order. Elements of a braced list
    // are const, so s is a copy, which can then be moved into out. A tax id found in neither table
    // gives an empty list.
    for (auto s : {sentencia(L("TERCEROS"), tercero(), nit), sentencia(L("CLIENTES"), cliente(), nit)})
        if (!s.sql.isEmpty())
            out.push_back(std::move(s));
    return out;
}

void replique(const QString& nit, QLabel* panel) {
    replicacion::Opciones opciones;
    opciones.panel = panel;
    // Read when each company is written: the own row as it is then.
    replicacion::replique(u'T', nit,
                          [nit](fb::Database& destino, fb::Transaction& tr) {
                              // nit is captured by value, so this function does not depend on the
                              // caller's string. Both statements use the transaction handed in.
                              for (const replicacion::Sentencia& s : sentencias(nit))
                                  destino.exec(tr, s.sql, s.valores);
                          },
                          opciones);
}

} // namespace replica_cliente
