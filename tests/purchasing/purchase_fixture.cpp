/*
 * Builds and runs the SQL that stores five types of purchase document through one set of
 * functions, driven by a table of names per type. A caller takes an id from nuevo_id, makes a run
 * with corrida where the type has one, then inserts the header and afterwards its lines with the
 * two inserte overloads. The transaction pointer is handed down unchanged to exec and uno, so
 * passing one keeps a whole document in it, while null lets each statement stand alone. Table and
 * column names are spliced in from constants; the document's values are bound.
 */
#include "purchase_fixture.h"

#include <chrono>
#include <stdexcept>
#include <thread>

namespace compras {

namespace {

// Rows are filled by position, so their order must follow the fields of Tipo. The empty string in
// row 25 is tested by the header insert, which then leaves the run column out.
constexpr Tipo kTablas[] = {
    {21, "FACTURAS_COMPRA", "FACO_ID", "FACO_NUMERO", "FACO_FECHA", "FACO_CONSOLIDA", "FACO_ANULADO",
     "FACTURAS_COMPRAS_DETALLE", "FCDE_ID", "FCDE"},
    {22, "REMISION_PROVEEDOR", "REPR_ID", "REPR_NUMERO", "REPR_FECHA", "REPR_CONSOLIDA", "REPR_ANULADO",
     "REMISION_PROVEEDOR_DET", "RPVD_ID", "RPVD"},
    {23, "ORDENES_COMPRA", "ORDC_ID", "ORDC_NUMERO", "ORDC_FECHA", "ORDC_CONSOLIDA", "ORDC_ANULADO",
     "ORDENES_COMPRA_DETALLE", "OCDE_ID", "OCDE"},
    {24, "DEVOLUCIONES_COMPRAS", "DVCO_ID", "DVCO_NUMERO", "DVCO_FECHA", "DVCO_CONSOLIDA", "DVCO_ANULADO",
     "DEVOLUCIONES_COMPRAS_DET", "DVCD_ID", "DVCD"},
    {25, "COTIZACION_PROVEEDOR", "COPR_ID", "COPR_NUMERO", "COPR_FECHA", "", "COPR_ANULADO",
     "COTIZACIONES_PROVEEDOR_DET", "CPRD_ID", "CPRD"},
};

QString L(const char* s) { return QString::fromLatin1(s); }

void bindAll(fb::Statement& st, const std::vector<fb::Value>& p) {
    for (size_t i = 0; i < p.size(); ++i)
        st.bind(int(i), p[i]);
}

} // namespace

// The reference points into the static table, so it stays valid for callers to keep. An unknown
// code throws instead of yielding wrong table names.
const Tipo& tipo(int codigo) {
    for (const Tipo& t : kTablas)
        if (t.tipo == codigo)
            return t;
    throw std::invalid_argument("no such purchase document type");
}

void exec(fb::Database& db, fb::Transaction* tr, const QString& sql, const std::vector<fb::Value>& p) {
    if (tr)
        db.exec(*tr, sql, p);
    else
        db.exec(sql, p);
}

void attach_when_free(fb::Database& db, const QString& ruta) {
    for (int intento = 0;; ++intento) {
        try {
            db.attach(ruta, QStringLiteral("SYSDBA"), QStringLiteral("masterkey"));
            return;
        } catch (const fb::Error& e) {
            // Any other error is rethrown at once. Attempts 0 to 499 each sleep 100 ms, 50 s in
            // all, and the next failure is thrown.
            if (e.kind() != fb::ErrorKind::InUse || intento >= 500) throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

fb::Value uno(fb::Database& db, fb::Transaction* tr, const QString& sql, const std::vector<fb::Value>& p) {
    return tr ? db.scalar(*tr, sql, p) : db.scalar(sql, p);
}

// Reads the first column only, in the order the query returns its rows; no rows give an empty
// list.
QStringList columna(fb::Database& db, fb::Transaction* tr, const QString& sql, const std::vector<fb::Value>& p) {
    fb::Statement st(db, sql);
    bindAll(st, p);
    if (tr)
        st.execute(*tr);
    else
        st.execute();
    QStringList l;
    while (st.next())
        l << st.value(0).toString();
    return l;
}

void prepare(fb::Database& db) {
    db.exec(QStringLiteral("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('P1', 'Tornillo de prueba', 'UND', 0)"));
    db.exec(QStringLiteral("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values ('P2', 'Tuerca de prueba', 'UND', 0)"));
    db.exec(QStringLiteral("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('P1', 'CAJA', 12, 12)"));
    db.exec(QStringLiteral("insert into terceros (terc_nit, terc_nom, terc_prov) values ('800', 'Proveedor uno', 'S')"));
    db.exec(QStringLiteral("insert into terceros (terc_nit, terc_nom, terc_prov) values ('801', 'Proveedor dos', 'S')"));
}

void inserte(fb::Database& db, const Cabecera& c, fb::Transaction* tr) {
    const Tipo& t = tipo(c.tipo);
    QString cols = QStringLiteral("%1, terc_nit, pref_pre, bode_cod, %2, %3").arg(L(t.id), L(t.numero), L(t.fecha));
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?");
    // cols, marks and p grow together from here on: each optional column needs its name, its mark
    // and its value added in the same order, or values land in the wrong columns.
    std::vector<fb::Value> p{c.id, c.nit, c.prefijo, c.bodega, c.numero, c.fecha};
    if (*t.run) {
        cols += QStringLiteral(", ") + L(t.run);
        marks += QStringLiteral(", ?");
        p.emplace_back(c.run);
    }
    if (c.tipo == 21) {
        cols += QStringLiteral(", faco_vence");
        marks += QStringLiteral(", ?");
        p.emplace_back(c.fecha);
    }
    exec(db, tr, QStringLiteral("insert into %1 (%2) values (%3)").arg(L(t.cabecera), cols, marks), p);
}

int inserte(fb::Database& db, const Linea& l, fb::Transaction* tr) {
    const Tipo& t = tipo(l.tipo);
    const QString c = L(t.col);
    // For type 21 this gives "FACO_ID, FCDE_ITEM, ARTI_COD, BODE_COD, FCDE_CANT" and so on: the
    // header's id column keeps its own name, the rest take the line prefix.
    QString cols = QStringLiteral("%1, %2_ITEM, ARTI_COD, BODE_COD, %2_CANT, %2_UNIDAD, %2_FACTOR, %2_PRUNIT").arg(L(t.id), c);
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?");
    std::vector<fb::Value> p{l.id, l.item, l.articulo, l.bodega, l.cant, l.unidad, l.factor, l.precio};
    auto fuente = [&](const char* columna, int valor) {
        // A zero source is left out of the statement altogether, so the column gets the database's
        // default and not a stored 0.
        if (valor == 0) return;
        cols += QStringLiteral(", %1_%2").arg(c, L(columna));
        marks += QStringLiteral(", ?");
        p.emplace_back(valor);
    };
    // A type 24 line ignores tipoori and idori even when the caller sets them.
    if (l.tipo != 24) {
        fuente("TIPOORI", l.tipoori);
        fuente("IDORI", l.idori);
    }
    fuente("LINORI", l.linori);
    const QString sql =
        QStringLiteral("insert into %1 (%2) values (%3) returning %4").arg(L(t.detalle), cols, marks, L(t.linea));
    return int(uno(db, tr, sql, p).toInt());
}

int corrida(fb::Database& db, int tipodes, const std::vector<std::pair<int, int>>& fuentes, fb::Transaction* tr) {
    const int run = int(uno(db, tr, QStringLiteral("execute procedure cambie_id_cons")).toInt());
    int item = 0;
    // Items count from 0 in the order of fuentes. The rows must be in place before the procedure
    // below is run on them.
    for (const auto& [tipoori, idori] : fuentes)
        exec(db, tr, QStringLiteral("insert into consolide_faltantes (cefa_id, cefa_item, cefa_tipodes, cefa_tipoori, cefa_idori) "
                                    "values (?, ?, ?, ?, ?)"),
             {run, item++, tipodes, tipoori, idori});
    exec(db, tr, QStringLiteral("execute procedure consolide_pendientes (?)"), {run});
    return run;
}

int nuevo_id(fb::Database& db, int tipo, fb::Transaction* tr) {
    // The last branch takes 25 and every other code without complaint, unlike tipo, so callers
    // must pass a code from kTipos.
    const char* proc = tipo == 21   ? "cambie_id_compras"
                       : tipo == 22 ? "cambie_id_remiprov"
                       : tipo == 23 ? "cambie_id_ordencomp"
                       : tipo == 24 ? "cambie_id_devolprov"
                                    : "cambie_id_coticomp";
    return int(uno(db, tr, QStringLiteral("execute procedure ") + L(proc)).toInt());
}

} // namespace compras
