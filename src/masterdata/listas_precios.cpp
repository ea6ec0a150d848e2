/*
 * Changes whole price lists in the own database and repeats the change in the related companies.
 * An operation runs its statement or stored procedure here first, then hands replicacion::replique
 * a payload, a function that gets a company's database and an open transaction and does the
 * writing there. Payloads come in two kinds: some carry rows read here, so that the companies
 * receive the same values, others repeat the statement or procedure on the company's own data. The
 * stored procedure objects are shared through fdm and fdmfact, so their parameters are set anew
 * before each run.
 */
#include "masterdata/listas_precios.h"
#include "platform/core/literal.h"

#include "platform/ds/dataset.h"
#include "platform/kit/dialogs.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"

#include <QStringList>

namespace listas_precios {

namespace {

// Journal kind of every operation on whole lists.
constexpr char16_t kTipo = u'L';
// Replication kind (and access option) of the price calculation.
constexpr int kTipoCalculo = 126;

// The related companies are reached with the user's own name and password.
replicacion::Opciones opciones(QLabel* panel) {
    // Without a main window the user and password keep the defaults of Opciones.
    replicacion::Opciones o;
    if (fprincipal) {
        o.usuario = fprincipal->usuario;
        o.clave = fprincipal->clave;
    }
    o.panel = panel;
    return o;
}

// Serves both runs of the calculation, the own one and the one in the companies, so the two
// procedures must take the same 18 parameter names.
void argumentos(ds::StoredProc& sp, const Formula& f) {
    sp.clearParams();
    const Rango& r = f.rango;
    const std::pair<const char*, fb::Value> valores[] = {
        {"ORIGEN", f.origen},  {"DESTINO", f.destino}, {"OPER", f.oper},     {"VALOR", f.valor},
        {"DECIMALES", f.decimales}, {"IVA", f.iva},    {"CODINI", r.codini}, {"CODFIN", r.codfin},
        {"FAMINI", r.famini},  {"FAMFIN", r.famfin},   {"GRPINI", r.grpini}, {"GRPFIN", r.grpfin},
        {"SUBINI", r.subini},  {"SUBFIN", r.subfin},   {"MARINI", r.marini}, {"MARFIN", r.marfin},
        {"SBMINI", r.sbmini},  {"SBMFIN", r.sbmfin}};
    for (const auto& [nombre, valor] : valores)
        sp.setParam(QString::fromLatin1(nombre), valor);
}

void copia(ds::StoredProc& sp, int origen, int destino) {
    sp.clearParams();
    sp.setParam(L("ORIGEN"), origen);
    sp.setParam(L("DESTINO"), destino);
}

// A range that was given: its lower bound not empty or its upper bound not "zz".
bool dado(const QString& desde, const QString& hasta) {
    // An empty upper bound counts as given, because only "zz" stands for no limit: ("", "zz") is
    // not given, while ("", "20") and ("10", "zz") are.
    return !desde.isEmpty() || hasta != QLatin1String("zz");
}

} // namespace

// Tells the user about the refusal itself, so a caller only has to stop when it gets false.
bool con_derecho(QWidget* ventana) {
    if (fdm->valide_acceso(L("FACTURACION"), kTipoCalculo))
        return true;
    kit::dialogs::information(L("Acceso no permitido. comuníquese con el administrador del sistema."), ventana);
    return false;
}

// RDB$DATABASE holds exactly one row, so each SELECT adds one line to the result. The longest
// name, "Miércoles", has nine characters and fits the VARCHAR(10).
QString dias_semana() {
    return L("SELECT 0 AS DIA, CAST('Todos' AS VARCHAR(10)) AS NOMBRE FROM RDB$DATABASE "
             "UNION ALL SELECT 1, 'Domingo' FROM RDB$DATABASE UNION ALL SELECT 2, 'Lunes' FROM RDB$DATABASE "
             "UNION ALL SELECT 3, 'Martes' FROM RDB$DATABASE UNION ALL SELECT 4, 'Miércoles' FROM RDB$DATABASE "
             "UNION ALL SELECT 5, 'Jueves' FROM RDB$DATABASE UNION ALL SELECT 6, 'Viernes' FROM RDB$DATABASE "
             "UNION ALL SELECT 7, 'Sábado' FROM RDB$DATABASE");
}

// ---------------------------------------------------------------- saving the lists

void replique_listas(const ds::ClientDataset& listas, const QString& clave, QLabel* panel) {
    // LIPR_COD must stay first: the code below takes the first value as the key and the rest as
    // the assignments.
    static const QStringList kColumnas{"LIPR_COD",    "LIPR_NOM",    "LIPR_COMI",  "LIPR_DIASMAX",
                                       "LIPR_FECINI", "LIPR_FECFIN", "LIPR_MARGEN", "LIPR_UTIL",
                                       "LIPR_COMIMONTO", "LIPR_MODIF", "SUCU_ID",   "LIPR_AUTO"};
    // The rows are copied out of the dataset up front, so the payload works on plain values and
    // not on the window's data.
    std::vector<std::vector<fb::Value>> filas;
    for (int r = 0; r < listas.rowCount(); ++r) {
        std::vector<fb::Value> fila;
        for (const QString& c : kColumnas)
            fila.push_back(listas.value(r, listas.field(c).index()));
        filas.push_back(std::move(fila));
    }
    QStringList asignaciones;
    // Starts at 1 to leave the key out of the SET part: 12 columns give 11 assignments, and the
    // key is the twelfth value, in the WHERE.
    for (int i = 1; i < kColumnas.size(); ++i)
        asignaciones << kColumnas[i] + L(" = ?");
    const QString actualice = L("UPDATE LISTA_PRECIOS SET ") + asignaciones.join(L(", ")) + L(" WHERE LIPR_COD = ?");
    const QString inserte = L("INSERT INTO LISTA_PRECIOS (") + kColumnas.join(L(", ")) + L(") VALUES (")
                          + QStringList(kColumnas.size(), L("?")).join(u',') + u')';

    replicacion::replique(kTipo, clave, [=](fb::Database& destino, fb::Transaction& tr) {
        for (const auto& fila : filas) {
            // The update wants the key last, so the values are turned round: (5, "Mayor", ...) is
            // bound as ("Mayor", ..., 5). The insert takes the row in its own order.
            std::vector<fb::Value> valores(fila.begin() + 1, fila.end());
            valores.push_back(fila.front());
            // A company without the list gets it inserted.
            if (destino.exec(tr, actualice, valores) == 0)
                destino.exec(tr, inserte, fila);
        }
    }, opciones(panel));
}

// ---------------------------------------------------------------- recalculation

replicacion::Carga precios_automaticos(fb::Database& propia) {
    // Reads the rows at once and returns a payload that owns them, so it can be run for one
    // company after another without reading `propia` again.
    std::vector<std::vector<fb::Value>> filas;
    {
        // The column order is the binding order of the UPDATE below: eight values to set, then
        // list and article as the key. A change in one statement must be made in the other.
        fb::Statement st(propia, L("SELECT P.PRAR_FIJO, P.PRAR_MARGEN, P.PRAR_UTIL, P.PRAR_AUTO, P.PRAR_CONSUMO, "
                                   "P.PRAR_COMI, P.PRAR_COMIMONTO, P.PRAR_CANTMIN, P.LIPR_COD, P.ARTI_COD "
                                   "FROM PRECIOS_ARTICULO P JOIN LISTA_PRECIOS L ON L.LIPR_COD = P.LIPR_COD "
                                   "WHERE P.PRAR_AUTO = 'S' AND L.LIPR_AUTO = 'S'"));
        st.execute();
        while (st.next())
            filas.push_back(st.row());
    }
    return [filas = std::move(filas)](fb::Database& destino, fb::Transaction& tr) {
        fb::Statement st(destino, L("UPDATE PRECIOS_ARTICULO SET PRAR_FIJO = ?, PRAR_MARGEN = ?, PRAR_UTIL = ?, "
                                    "PRAR_AUTO = ?, PRAR_CONSUMO = ?, PRAR_COMI = ?, PRAR_COMIMONTO = ?, "
                                    "PRAR_CANTMIN = ? WHERE LIPR_COD = ? AND ARTI_COD = ?"));
        // A price row the company does not have matches nothing and is not inserted.
        for (const auto& fila : filas) {
            for (size_t i = 0; i < fila.size(); ++i)
                st.bind(int(i), fila[i]);
            st.execute(tr);
        }
    };
}

// The payload is built after the procedure has run, because it must read the recalculated prices.
// `clave` only labels the journal entry; the procedure itself works by date.
void recalcule(const QDate& fecha, const QString& clave, QLabel* panel) {
    ds::StoredProc& sp = *fdmfact->SCambiaprec;
    sp.clearParams();
    sp.setParam(L("FECHA"), fecha);
    sp.execProc();
    if (replicacion::inmediata())
        replicacion::replique(kTipo, clave, precios_automaticos(fdm->Velmora), opciones(panel));
}

// ---------------------------------------------------------------- copy

void copie(int origen, int destino, const QString& clave, QLabel* panel) {
    // An error raised here leaves the function before any company is reached.
    copia(*fdmfact->SCopialista, origen, destino);
    fdmfact->SCopialista->execProc();
    if (!replicacion::inmediata())
        return;
    // Only the two codes travel, so each company copies its own prices of the base list. The
    // procedure runs in the transaction it is given, together with whatever else replique does in
    // it.
    replicacion::replique(kTipo, clave, [origen, destino](fb::Database&, fb::Transaction& tr) {
        copia(*fdm->SCopyListReplic, origen, destino);
        fdm->SCopyListReplic->execProc(tr);
    }, opciones(panel));
}

// ---------------------------------------------------------------- deletion

void borre(int lista, QLabel* panel) {
    // The same two statements serve the own database and the companies. Prices are deleted before
    // the list they belong to, so no price is left pointing to a missing list.
    const std::vector<replicacion::Sentencia> borrado{
        {L("DELETE FROM PRECIOS_ARTICULO WHERE LIPR_COD = ?"), {lista}},
        {L("DELETE FROM LISTA_PRECIOS WHERE LIPR_COD = ?"), {lista}}};
    {
        // The inner block ends the own transaction before replication starts.
        fb::Transaction tr(fdm->Velmora);
        for (const replicacion::Sentencia& s : borrado)
            fdm->Velmora.exec(tr, s.sql, s.valores);
        tr.commit();
    }
    if (replicacion::inmediata())
        replicacion::replique(kTipo, QString::number(lista), replicacion::sentencias(borrado), opciones(panel));
}

// ---------------------------------------------------------------- change in all articles

replicacion::Sentencia cambio_en_todos(const Cambio& c, const Rango& r) {
    // Builds the statement without running it, so that the own database and the companies get the
    // same text and values.
    replicacion::Sentencia s;
    // Placeholders and values must stay in step: six new values, the list and four bounds make 11,
    // and each optional range that was given adds two more.
    s.sql = L("UPDATE PRECIOS_ARTICULO P SET PRAR_AUTO = ?, PRAR_MARGEN = ?, PRAR_UTIL = ?, PRAR_COMI = ?, "
              "PRAR_COMIMONTO = ?, PRAR_CANTMIN = ? WHERE LIPR_COD = ? AND ARTI_COD IN (SELECT A.ARTI_COD "
              "FROM ARTICULO A WHERE A.ARTI_COD >= ? AND A.ARTI_COD <= ? "
              // an article without a family counts as the empty family, as in FORMULA_PRECIOS
              "AND COALESCE(A.FAIN_COD, '') >= ? AND COALESCE(A.FAIN_COD, '') <= ?");
    s.valores = {c.automatico, c.margen, c.utilidad, c.comision, c.comision_monto, c.cantidad_minima, c.lista,
                 r.codini, r.codfin, r.famini, r.famfin};
    // These columns are compared without COALESCE, and in SQL a comparison with NULL is never
    // true. An article without a group would therefore drop out even under the widest range, which
    // is why the condition is added only when the range was given.
    const struct {
        const char* columna;
        const QString& desde;
        const QString& hasta;
    } opcionales[] = {{"A.GRIN_COD", r.grpini, r.grpfin},
                      {"A.SGIN_COD", r.subini, r.subfin},
                      {"A.MARC_COD", r.marini, r.marfin},
                      {"A.ARTI_SUBM", r.sbmini, r.sbmfin}};
    for (const auto& o : opcionales) {
        if (!dado(o.desde, o.hasta))
            continue;
        const QString columna = QString::fromLatin1(o.columna);
        s.sql += L(" AND ") + columna + L(" >= ? AND ") + columna + L(" <= ?");
        s.valores.push_back(o.desde);
        s.valores.push_back(o.hasta);
    }
    // Closes the subquery opened after ARTI_COD IN, so further conditions on the article have to
    // be added before this.
    s.sql += u')';
    return s;
}

void cambie_en_todos(const Cambio& c, const Rango& r, const QString& clave, QLabel* panel) {
    const replicacion::Sentencia s = cambio_en_todos(c, r);
    // The ranges are resolved by each database against its own articles, so the companies may
    // change other rows than this one.
    fdm->Velmora.exec(s.sql, s.valores);
    if (replicacion::inmediata())
        replicacion::replique(kTipo, clave, replicacion::sentencias({s}), opciones(panel));
}

// ---------------------------------------------------------------- price calculation

void calcule(const Formula& f, const QString& clave, QLabel* panel) {
    fb::Database& db = fdm->Velmora;
    {
        // One transaction covers reading the flags, switching them off, the calculation and
        // putting them back. The switched-off state is therefore never committed by itself.
        fb::Transaction tr(db);
        std::vector<std::pair<fb::Value, fb::Value>> guardados;   // company, flag
        {
            fb::Statement st(db, L("SELECT REPC_COMPANIA, REPC_REPLICA FROM REPLICACION_CONFIGURA "
                                   "WHERE REPC_TIPO = ?"));
            st.bind(0, kTipoCalculo);
            st.execute(tr);
            while (st.next())
                guardados.emplace_back(st.value(0), st.value(1));
        }
        // Takes in every company at once, which is why the flags were read one by one before: "S"
        // and "N" both read "N" during the run and return to "S" and "N" after it.
        db.exec(tr, L("UPDATE REPLICACION_CONFIGURA SET REPC_REPLICA = 'N' WHERE REPC_TIPO = ?"), {kTipoCalculo});
        argumentos(*fdmfact->SFormulaprec, f);
        fdmfact->SFormulaprec->execProc(tr);
        for (const auto& [compania, valor] : guardados)
            db.exec(tr, L("UPDATE REPLICACION_CONFIGURA SET REPC_REPLICA = ? WHERE REPC_TIPO = ? AND REPC_COMPANIA = ?"),
                    {valor, kTipoCalculo, compania});
        tr.commit();
    }
    if (!replicacion::inmediata())
        return;
    // The formula is captured by value, so the payload does not depend on the caller's object. The
    // journal key is cut to its first 15 characters.
    replicacion::replique(kTipo, clave.left(15), [f](fb::Database&, fb::Transaction& tr) {
        argumentos(*fdm->SFormprecRep, f);
        fdm->SFormprecRep->execProc(tr);
    }, opciones(panel));
}

} // namespace listas_precios
