/*
 * Keeps the runs that carry pending quantities from source purchase documents into a destination
 * document. nueva_corrida() records the sources and has the database compute their pending lines,
 * the pendientes functions read those lines back, and borre_corrida() removes both sets of rows.
 * Everything is keyed by the run id; a run picked in another window waits in fdm->id_consolidacion
 * until corrida_elegida() takes it. The source type codes 21, 22, 23 and 25 select the table,
 * columns and message for a document.
 */
#include "purchasing/consolidacion.h"

#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"

#include <utility>

namespace consolidacion {

namespace {

// Values bind by position from 0, so their order must follow the question marks in the SQL. The
// rows are copied out before returning, so a caller can run further queries while looping over
// them; no rows gives an empty vector.
std::vector<std::vector<fb::Value>> filas(const QString& sql, const std::vector<fb::Value>& valores) {
    fb::Statement st(fdm->Velmora, sql);
    for (size_t i = 0; i < valores.size(); ++i) st.bind(int(i), valores[i]);
    st.execute();
    std::vector<std::vector<fb::Value>> out;
    while (st.next()) out.push_back(st.row());
    return out;
}

// Table, id and number columns of a source type.
struct Tabla {
    const char *tabla, *id, *numero;
};
// Identifiers cannot be bound as parameters, so documento() splices these names into its SQL text;
// they come from this fixed list. An unlisted type throws, whereas lea_fuente() answers it with
// nullopt.
Tabla tabla(int tipo) {
    switch (tipo) {
    case 21: return {"facturas_compra", "faco_id", "faco_numero"};
    case 22: return {"remision_proveedor", "repr_id", "repr_numero"};
    case 23: return {"ordenes_compra", "ordc_id", "ordc_numero"};
    case 25: return {"cotizacion_proveedor", "copr_id", "copr_numero"};
    default: throw std::invalid_argument("tipo de documento fuente");
    }
}

} // namespace

int nueva_corrida(int tipodes, const std::vector<std::pair<int, int>>& fuentes) {
    fdm->IdConsolide->execProc();
    const int id = int(fdm->IdConsolide->param(QStringLiteral("ID")).toInt());
    fb::Transaction tr(fdm->Velmora);
    int item = 0;
    for (const auto& [tipo, origen] : fuentes)
        fdm->Velmora.exec(tr, L("insert into consolide_faltantes (cefa_id, cefa_item, cefa_tipodes, cefa_tipoori, "
                                "cefa_idori) values (?, ?, ?, ?, ?)"),
                          {id, item++, tipodes, tipo, origen});
    // Works from the source rows just inserted, so it must follow them in the same transaction;
    // the commit then publishes sources and pending lines together.
    fdm->Velmora.exec(tr, L("execute procedure consolide_pendientes (?)"), {id});
    tr.commit();
    return id;
}

void borre_corrida(int corrida) {
    // One transaction covers both deletes, so the commit is reached only when both tables have
    // been cleared of the run.
    fb::Transaction tr(fdm->Velmora);
    fdm->Velmora.exec(tr, L("delete from consolide_faltantes where cefa_id = ?"), {corrida});
    fdm->Velmora.exec(tr, L("delete from consolidado_faltantes where cofa_id = ?"), {corrida});
    tr.commit();
}

std::optional<int> corrida_elegida(bool con_lineas, QWidget* ventana) {
    // Read and zeroed before the question is asked, so the same run cannot be taken twice,
    // whatever the answer.
    const int corrida = std::exchange(fdm->id_consolidacion, 0);
    if (con_lineas && !kit::dialogs::askDestructive(L("Perderá los items previamente digitados, Continuar?"), ventana)) {
        if (corrida != 0) borre_corrida(corrida);
        return std::nullopt;
    }
    // May be 0, meaning that no run was waiting; nullopt is kept for a refusal, so callers must
    // tell the two apart.
    return corrida;
}

int tipo_corrida(int corrida, int tipodes) {
    // With sources of types 22 and 23 in the run this gives 23; with no matching row max() is
    // NULL, which becomes 0.
    return int(fdm->Velmora
                   .scalar(L("select max(cefa_tipoori) from consolide_faltantes where cefa_id = ? and cefa_tipodes = ?"),
                           {corrida, tipodes})
                   .toInt());
}

std::vector<std::pair<int, int>> fuentes(int corrida) {
    std::vector<std::pair<int, int>> out;
    for (const auto& f : filas(L("select cefa_tipoori, cefa_idori from consolide_faltantes where cefa_id = ? "
                                 "order by cefa_item"),
                               {corrida}))
        out.emplace_back(int(f[0].toInt()), int(f[1].toInt()));
    return out;
}

bool usada(int tipo, int id, int veces) {
    // Counts rows over all runs and destinations, so a caller whose own run already lists the
    // document needs veces = 2 to detect another use.
    return fdm->Velmora
               .scalar(L("select count(*) from consolide_faltantes where cefa_tipoori = ? and cefa_idori = ?"), {tipo, id})
               .toInt() >= veces;
}

QString mensaje_usada(int tipo) {
    switch (tipo) {
    case 21: return L("la factura de compra ya fue usada en otro documento.");
    case 22: return L("la remisión ya fue usada en otro documento.");
    case 23: return L("la Orden de compra ya fue usada en otro documento.");
    default: return L("la Cotización ya fue usada en otro documento.");
    }
}

QString documento(int tipo, int id) {
    const Tabla t = tabla(tipo);
    const auto f = filas(L("select pref_pre, %1 from %2 where %3 = ?").arg(L(t.numero), L(t.tabla), L(t.id)), {id});
    // Prefix and number are joined without a separator: "OC" and 1001 give "OC1001".
    return f.empty() ? QString() : f[0][0].toString() + f[0][1].toString();
}

QString referencias(int corrida) {
    QString lista;
    for (const auto& [tipo, id] : fuentes(corrida)) {
        const QString d = documento(tipo, id);
        if (!d.isEmpty()) lista += d + u',';
    }
    // The cut is by characters, not by documents: five references from "OC1001," to "OC1005," take
    // 7 each, so four fill 28 and the fifth is left as "OC". A shorter list keeps its final comma.
    return lista.left(30);
}

fb::Value Fuente::valor(const QString& columna) const {
    // The match is exact and case-sensitive. A column that lea_fuente() does not read for the
    // type, such as a discount for type 21, gives a default value instead of an error.
    for (const auto& [c, v] : valores)
        if (c == columna) return v;
    return {};
}

std::optional<Fuente> lea_fuente(int tipo, const QString& prefijo, const QString& numero) {
    QString sql;
    QStringList columnas;
    switch (tipo) {
    case 21:
        // The id column must stay first in each of these lists, because the result's first value
        // is taken as the id.
        columnas = {"FACO_ID", "FACO_OBS"};
        sql = L("from facturas_compra where pref_pre = ? and faco_anulado = 'N' and faco_numero = ?");
        break;
    case 22:
        columnas = {"REPR_ID", "REPR_OBS", "REPR_CONSOLIDA", "REPR_DTOPORC", "REPR_ADICIONAL", "REPR_EXTRA"};
        sql = L("from remision_proveedor where pref_pre = ? and repr_anulado = 'N' and repr_aprobado = 'S' "
                "and repr_numero = ?");
        break;
    case 23:
        columnas = {"ORDC_ID", "ORDC_DIASPAGO", "ORDC_OBS", "ORDC_DTOPORC", "ORDC_ADICIONAL", "ORDC_EXTRA",
                    "TEEN_COD", "ORDC_CONDENTREGA", "ORDC_TERMPAGO"};
        sql = L("from ordenes_compra where pref_pre = ? and ordc_anulado = 'N' and ordc_aprobado = 'S' "
                "and ordc_numero = ?");
        break;
    case 25:
        columnas = {"COPR_ID", "COPR_OBS", "COPR_DTOPORC", "COPR_ADICIONAL", "COPR_EXTRA", "TEEN_COD",
                    "COPR_CONDENTREGA", "COPR_TERMPAGO"};
        sql = L("from cotizacion_proveedor where pref_pre = ? and copr_anulado = 'N' and copr_numero = ?");
        break;
    default: return std::nullopt;
    }
    // The same list builds the select and later names the values, so the two cannot drift apart.
    // Each query places the prefix's question mark before the number's, to match the binding order
    // here.
    const auto f = filas(L("select ") + columnas.join(L(", ")) + u' ' + sql, {prefijo, numero});
    if (f.empty()) return std::nullopt;
    Fuente fuente;
    fuente.id = int(f[0][0].toInt());
    for (int i = 0; i < columnas.size(); ++i) fuente.valores.emplace_back(columnas[i], f[0][size_t(i)]);
    return fuente;
}

namespace {
// The run's pending lines, of one article and of one warehouse when given.
std::vector<Pendiente> lea_pendientes(int corrida, const QString* articulo, const QString* bodega) {
    QString sql = L("select arti_cod, cofa_codbar, cofa_bodega, cofa_unidad, cofa_descite, cofa_lote, code_ref, "
                    "cofa_cant, cofa_prunit, cofa_dtoite, lote_vence, cofa_pediid, code_obsit, cofa_item, "
                    "cofa_tipoori, cofa_idori, cofa_idlin, cofa_factor from consolidado_faltantes where cofa_id = ?");
    std::vector<fb::Value> valores{corrida};
    // A null pointer means no filter. Each condition is added together with its value, article
    // before warehouse, which keeps placeholders and values in step.
    if (articulo) {
        sql += L(" and arti_cod = ?");
        valores.push_back(*articulo);
    }
    if (bodega) {
        sql += L(" and cofa_bodega = ?");
        valores.push_back(*bodega);
    }
    sql += L(" order by cofa_item, cofa_cons");
    std::vector<Pendiente> out;
    // Columns map by position onto the members of Pendiente, in declaration order. Many neighbours
    // are strings, so swapping two in the select would still compile and fill the wrong fields;
    // change both sides together.
    for (const auto& f : filas(sql, valores))
        out.push_back({f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString(), f[4].toString(),
                       f[5].toString(), f[6].toString(), f[7].toDecimal(), f[8].toDecimal(), f[9].toDecimal(),
                       f[10].toDate(), f[11], f[12], int(f[13].toInt()), int(f[14].toInt()), int(f[15].toInt()),
                       int(f[16].toInt()), f[17].toDecimal()});
    return out;
}
} // namespace

std::vector<Pendiente> pendientes(int corrida, const QString& bodega) {
    return lea_pendientes(corrida, nullptr, bodega.isEmpty() ? nullptr : &bodega);
}

// Both filters apply here even when empty: an empty warehouse is compared as a value, while
// pendientes() drops the condition.
std::vector<Pendiente> pendientes_articulo(int corrida, const QString& articulo, const QString& bodega) {
    return lea_pendientes(corrida, &articulo, &bodega);
}

int ultimo_item(int corrida) {
    return int(fdm->Velmora.scalar(L("select max(cofa_item) from consolidado_faltantes where cofa_id = ?"), {corrida}).toInt());
}

std::vector<Pendiente> pendientes_sumados(int corrida) {
    // The value uses the line's own quantity and price, while the quantity is brought to base
    // units. For 10 units of factor 12 at 60 with 20 discount, the net is 600 * 80 / 100 = 480
    // over 120 base units, so the cost is 4. A NULL discount counts as 0, or the line's value
    // would drop out of the sum. Column 10 is the lowest item, so articles keep the order of their
    // first line.
    const auto f = filas(L("select c.arti_cod, max(cofa_codbar), max(a.arti_unidad), max(cofa_descite), max(code_ref), "
                           "sum(cofa_cant * cofa_factor), "
                           "sum(multiplique_divida(multiplique_divida(cofa_cant, cofa_prunit, 1, 4), "
                           "100 - coalesce(cofa_dtoite, 0), 100, 4)), "
                           "max(cofa_pediid), max(code_obsit), min(cofa_item) "
                           "from consolidado_faltantes c join articulo a on a.arti_cod = c.arti_cod "
                           "where cofa_id = ? group by c.arti_cod order by 10"),
                         {corrida});
    std::vector<Pendiente> out;
    for (const auto& r : f) {
        Pendiente p;
        p.articulo = r[0].toString();
        p.codigo = r[1].toString();
        p.unidad = r[2].toString();
        p.descripcion = r[3].toString();
        p.referencia = r[4].toString();
        p.cantidad = r[5].toDecimal();
        // Already net of discount, so p.dto is left at its default; filling it in as well would
        // discount the cost twice.
        const Decimal neto = r[6].toDecimal();
        // A summed quantity of 0 has no unit cost to divide out.
        p.costo = p.cantidad.isZero() ? Decimal() : neto / p.cantidad;
        p.lote = QStringLiteral("0");
        p.vence = QDate::currentDate();
        p.pedido = r[7];
        p.observaciones = r[8];
        out.push_back(p);
    }
    return out;
}

} // namespace consolidacion
