#include "purchasing/ordenes_sugeridas.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/montos_compra.h"
#include "shell/fdm.h"

#include <QDate>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace sugeridos {

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// The rows of a statement with its values bound in order.
std::vector<std::vector<fb::Value>> filas(const QString& sql, const std::vector<fb::Value>& v) {
    fb::Statement st(fdm->Velmora, sql);
    for (size_t i = 0; i < v.size(); ++i) st.bind(int(i), v[i]);
    st.execute();
    std::vector<std::vector<fb::Value>> r;
    while (st.next()) r.push_back(st.row());
    return r;
}

QString ajuste(const char* modulo, const char* categoria, const char* propiedad) {
    return fdm->configuracion(L(modulo), L(categoria), L(propiedad));
}

// A setting that must be a number.
Decimal numero(const char* modulo, const char* categoria, const char* propiedad) {
    const QString v = ajuste(modulo, categoria, propiedad).trimmed();
    const std::optional<Decimal> d = Decimal::parse(v);
    if (!d) throw ErrorConversion(L("'") + v + L("' no es un valor numérico válido para ") + L(propiedad));
    return *d;
}

struct Proveedor {
    int diaspago = 0, diasllega = 0;
    QString simplificado = L("N");
    Decimal dto;
    Decimal base_rtfte, base_rtica;
};

Proveedor lea_proveedor(const QString& nit) {
    Proveedor p;
    for (const auto& f : filas(L("select prov_diaspago, prov_simplificado, prov_dto, prov_diase from proveedores "
                                 "where terc_nit = ?"),
                               {nit})) {
        p.diaspago = int(f[0].toInt());
        if (!f[1].isNull()) p.simplificado = f[1].toString();
        p.dto = f[2].isNull() ? Decimal() : f[2].toDecimal();
        p.diasllega = int(f[3].toInt());
    }
    p.base_rtfte = fdmter->base_rtfte(nit);
    p.base_rtica = fdmter->base_rtica(nit);
    return p;
}

struct Serie {
    QString prefijo, actual, ivainc;
};

// The active type-23 series the user may take (all of them unless the setting filters them
// by user): the FROM and WHERE every offer of series starts with, its values added to `v`.
QString series_ofrecidas(const Ajustes& a, std::vector<fb::Value>& v) {
    QString sql = L(" FROM PREFIJOS P");
    if (a.filtrar_prefijos) {
        sql += L(", PREFIJOS_USUARIO U WHERE P.TIDO_COD = U.TIDO_COD AND P.PREF_PRE = U.PREF_PRE AND U.USER_COD = ? AND ");
        v.emplace_back(fdm->usuario);
    } else {
        sql += L(" WHERE ");
    }
    return sql + L("P.TIDO_COD = 23 AND P.PREF_ACTIVO = 'S'");
}

// A branch's own series come before those of every branch.
const char* const kOrdenSeries = " ORDER BY IIF(P.SUCU_ID = 0, 1, 0), P.PREF_PRE";

// "Por bodega": the first series offered for a warehouse's branch and every branch (the
// head of prefijos(a, branch, true)) with its current number, in one read prepared once
// per generation and run for each order in the transaction that takes its id.
class SeriesPorBodega {
public:
    explicit SeriesPorBodega(const Ajustes& a) {
        std::vector<fb::Value> v;
        const QString desde = series_ofrecidas(a, v);
        st_ = std::make_unique<fb::Statement>(
            fdm->Velmora, L("SELECT FIRST 1 P.PREF_PRE, P.PREF_ACTUAL, P.PREF_IVAINC") + desde +
                              L(" AND (P.SUCU_ID = COALESCE((SELECT B.SUCU_ID FROM BODEGA B WHERE B.BODE_COD = ?), 0) "
                                "OR P.SUCU_ID = 0)") +
                              L(kOrdenSeries));
        fijos_ = std::move(v);
    }
    Serie de(fb::Transaction& tr, const QString& bodega) {
        for (size_t i = 0; i < fijos_.size(); ++i) st_->bind(int(i), fijos_[i]);
        st_->bind(int(fijos_.size()), bodega);
        Serie s;
        st_->execute(tr);
        if (st_->next()) {
            s.prefijo = st_->value(0).toString();
            s.actual = st_->value(1).toString();
            s.ivainc = st_->value(2).toString();
            st_->close();
        }
        return s;
    }
private:
    std::unique_ptr<fb::Statement> st_;
    std::vector<fb::Value> fijos_;
};

// What the article services answered for a code, kept for one generation (the same
// article comes once per warehouse): its code, description, VAT and consumption tax, and
// the factor of each unit asked.
struct Articulo {
    bool hallado = false;
    QString codigo, descripcion;
    Decimal iva, consumo;
    std::map<QString, Decimal> factores;
};
using Articulos = std::map<QString, Articulo>;

// The series an order is written on with its current number, read in the transaction
// that takes the order's id.
using SerieDeOrden = std::function<Serie(fb::Transaction&)>;

// What one generation reads once for all its orders: the supplier (the orders change
// nothing of it), what the withholding service wrote into a new header for it, the id
// procedure and the series read prepared once, and the articles met.
struct Generacion {
    std::optional<Proveedor> prov;
    // ORDC_RTFTEPORC, ORDC_RTIVAPORC, ORDC_RTICAPORC, ORDC_RTCREE, ORDC_SIMPLIFICADO as the
    // service left them; kept only when it found the supplier (otherwise asked per order).
    std::optional<std::array<fb::Value, 5>> retenciones;
    std::unique_ptr<fb::Statement> id, serie;
    Articulos articulos;

    // A series' current number and VAT flag (nothing for an empty prefix).
    Serie lea_serie(fb::Transaction& tr, const QString& prefijo) {
        Serie s;
        s.prefijo = prefijo;
        if (prefijo.isEmpty()) return s;
        if (!serie)
            serie = std::make_unique<fb::Statement>(
                fdm->Velmora, L("SELECT PREF_ACTUAL, PREF_IVAINC FROM PREFIJOS WHERE TIDO_COD = 23 AND PREF_PRE = ?"));
        serie->bind(0, prefijo);
        serie->execute(tr);
        if (serie->next()) {
            s.actual = serie->value(0).toString();
            s.ivainc = serie->value(1).toString();
            serie->close();
        }
        return s;
    }

    // A new order id and its series, in one transaction of their own.
    std::pair<int, Serie> nuevo_id(const SerieDeOrden& de_la_orden) {
        try {
            if (!id) id = std::make_unique<fb::Statement>(fdm->Velmora, L("EXECUTE PROCEDURE CAMBIE_ID_ORDENCOMP"));
            fb::Transaction tr(fdm->Velmora);
            id->execute(tr);
            const int r = int(id->value(0).toInt());
            Serie s = de_la_orden(tr);
            tr.commit();
            return {r, std::move(s)};
        } catch (const fb::Error& e) {
            throw ds::DatasetError::fromDb(e);
        }
    }
};

// The orders' dataset, read once per generation on id 0: each order is appended to it and
// applied; the orders written before it in the same generation stay in it unchanged.
void abra_ordenes() {
    ds::ClientDataset& h = *fdmcmp->TOrdencomp;
    h.close();
    h.setParam(L("ID"), 0);
    h.open();
}

// One order from the suggestion rows in view (from the first); the id is taken even when
// the order is then dropped.
int una_orden(ds::ClientDataset& sug, const Ajustes& a, const Pedido& p, const SerieDeOrden& serie_de,
              const QString& bodega, Generacion& g) {
    ds::ClientDataset& h = *fdmcmp->TOrdencomp;
    ds::ClientDataset& d = *fdmcmp->TOrcdetalle;
    if (!h.isActive()) abra_ordenes();
    const QDate hoy = QDate::currentDate();
    if (!g.prov) g.prov = lea_proveedor(p.nit);
    const Proveedor& prov = *g.prov;
    const bool simplificado = prov.simplificado == L("S");
    Articulos& articulos = g.articulos;

    const auto [id, serie] = g.nuevo_id(serie_de);
    h.append();
    auto H = [&h](const char* c) -> ds::Field& { return h.field(L(c)); };
    H("ORDC_ID") = id;
    H("TIDO_COD") = 23;
    if (serie.prefijo.isEmpty()) H("PREF_PRE").clear();   // refused as a required field
    else H("PREF_PRE") = serie.prefijo;
    H("ORDC_NUMERO") = Tfdm::complete_numero(serie.actual);
    H("BODE_COD") = bodega;
    H("TERC_NIT") = p.nit;
    H("ORDC_FECHA") = hoy;
    H("ORDC_VALIDEZ") = a.validez;
    H("ORDC_APROBADO") = a.aprobacion ? L("N") : L("S");
    for (const char* c : {"ORDC_ANULADO", "ORDC_TRANSMIT", "NUMOK"}) H(c) = L("N");
    for (const char* c : {"ORDC_DTOMONTO", "ORDC_ADICIONAL", "ORDC_EXTRA", "ORDC_DTOFPORC", "ORDC_IVAMONTO",
                          "ORDC_TOTAL", "ORDC_RTFTEPORC", "ORDC_RTIVAPORC", "ORDC_RTICAPORC", "ORDC_RTCREE",
                          "ORDC_RTFTEMONTO", "ORDC_RTIVAMONTO", "ORDC_RTICAMONTO", "ORDC_RTCREEM"})
        H(c) = 0;
    H("ORDC_IMPTOS") = serie.ivainc == L("S") && !simplificado ? L("S") : L("N");
    const std::array<ds::Field*, 5> ret{&H("ORDC_RTFTEPORC"), &H("ORDC_RTIVAPORC"), &H("ORDC_RTICAPORC"),
                                        &H("ORDC_RTCREE"), &H("ORDC_SIMPLIFICADO")};
    if (g.retenciones) {
        for (size_t i = 0; i < ret.size(); ++i) *ret[i] = (*g.retenciones)[i];
    } else if (!fdmter->valide_proveedor_ret(p.nit, {ret[0], ret[1], ret[2], ret[3], ret[4]}).isEmpty()) {
        std::array<fb::Value, 5> leidas;
        for (size_t i = 0; i < ret.size(); ++i) leidas[i] = ret[i]->value();
        g.retenciones = leidas;
    }
    H("ORDC_SIMPLIFICADO") = prov.simplificado;
    H("ORDC_DTOPORC") = prov.dto;
    H("ORDC_DIASPAGO") = prov.diaspago;
    H("ORDC_FECPAGO") = hoy.addDays(prov.diaspago);
    H("ORDC_DIASLLEGA") = prov.diasllega;
    H("ORDC_FECLLEGA") = hoy.addDays(prov.diasllega);
    H("ORDC_OBS") = p.observacion;
    H("ORDC_ACTCOSPROV") = a.actcosprov ? L("S") : L("N");
    H("ORDC_USUARIO") = fdm->usuario;
    h.post();
    const bool incluidos = H("ORDC_IMPTOS").asString() == L("S");

    montos_compra::Pie pie;
    pie.rtfte_porc = H("ORDC_RTFTEPORC").asDecimal();
    pie.rtiva_porc = H("ORDC_RTIVAPORC").asDecimal();
    pie.rtica_porc = H("ORDC_RTICAPORC").asDecimal();
    pie.rtcree_porc = H("ORDC_RTCREE").asDecimal();
    montos_compra::ReglasPie reglas;
    reglas.k = a.redondeo;
    reglas.simplificado = simplificado;
    reglas.base_rtfte = prov.base_rtfte;
    reglas.base_rtica = prov.base_rtica;
    reglas.cree_en_unidades = true;
    Decimal suma_total, suma_iva;
    int item = 0;
    // The columns a line writes and the suggestion columns it reads, found once per order.
    auto D = [&d](const char* c) { return &d.field(L(c)); };
    ds::Field *const ocde_id = D("OCDE_ID"), *const ordc_id = D("ORDC_ID"), *const item_f = D("OCDE_ITEM"),
                     *const codbar = D("OCDE_CODBAR"), *const arti_cod = D("ARTI_COD"), *const desc = D("OCDE_DESC"),
                     *const unidad_f = D("OCDE_UNIDAD"), *const ivaporc = D("OCDE_IVAPORC"),
                     *const consumo_f = D("OCDE_CONSUMO"), *const bode_cod = D("BODE_COD"), *const cant_f = D("OCDE_CANT"),
                     *const factor_f = D("OCDE_FACTOR"), *const prunit = D("OCDE_PRUNIT"),
                     *const ivamonto = D("OCDE_IVAMONTO"), *const total = D("OCDE_TOTAL"),
                     *const anulado = D("OCDE_ANULADO"), *const transmit = D("OCDE_TRANSMIT"),
                     *const remisionado = D("OCDE_REMISIONADO"), *const facturado = D("OCDE_FACTURADO");
    auto S = [&sug](const char* c) { return &sug.field(L(c)); };
    ds::Field *const s_cant = S("CANT"), *const s_codart = S("CODART"), *const s_unidad = S("UNIDAD"),
                     *const s_codbod = S("CODBOD"), *const s_costo = S("COSTO");
    const QString no = L("N");
    const Decimal factor_simplificado = a.rtiva_simplificado / Decimal(100);
    for (sug.first(); !sug.eof(); sug.next()) {
        const Decimal cant = s_cant->asDecimal();
        if (cant.isZero()) continue;
        d.append();
        *ocde_id = 0;   // numbered when written
        *ordc_id = id;
        *item_f = ++item;
        const QString codigo = s_codart->asString();
        const QString unidad = s_unidad->asString();
        *codbar = codigo;
        auto [it, nuevo] = articulos.try_emplace(codigo);
        Articulo& art = it->second;
        if (nuevo) {
            fdmArt->valide_articulo(codigo, *arti_cod, *desc, *unidad_f);
            art.codigo = arti_cod->asString();
            art.hallado = !art.codigo.isEmpty();
            art.descripcion = desc->asString();
            fdmArt->imptos_articulo(art.codigo, *ivaporc, *consumo_f);
            art.iva = ivaporc->asDecimal();
            art.consumo = consumo_f->asDecimal();
        } else if (art.hallado) {
            *arti_cod = art.codigo;
            *desc = art.descripcion;
        }
        *ivaporc = art.iva;
        *consumo_f = art.consumo;
        auto [f, sin_factor] = art.factores.try_emplace(unidad);
        if (sin_factor) f->second = fdmArt->factor_unidad(art.codigo, unidad);
        *unidad_f = unidad;
        *bode_cod = p.general ? s_codbod->asString() : bodega;
        *cant_f = cant;
        *factor_f = f->second;
        const Decimal consumo = montos_compra::consumo_linea(consumo_f->asDecimal(), cant, factor_f->asDecimal());
        montos_compra::LineaSugerida l;
        l.cantidad = cant;
        l.costo = s_costo->asDecimal();
        l.iva_porc = ivaporc->asDecimal();
        l.consumo = consumo;
        l.imptos_incluidos = incluidos;
        l.simplificado = simplificado;
        l.sobre_base = pie.total - pie.iva > prov.base_rtfte;
        l.factor_simplificado = factor_simplificado;
        const montos_compra::MontosSugerida m = montos_compra::calcule_item_sugerido(l);
        *prunit = m.prunit;
        *ivamonto = m.iva;
        *consumo_f = consumo;
        *total = m.total;
        *anulado = no;
        *transmit = no;
        *remisionado = 0;
        *facturado = 0;
        d.post();
        suma_total += m.total;
        suma_iva += m.iva;
        const Decimal mostrado = pie.total - pie.iva;
        montos_compra::calcule_totales(pie, {suma_total, suma_iva, std::nullopt, std::nullopt, std::nullopt}, reglas,
                                       mostrado);
    }
    h.edit();
    H("ORDC_IVAMONTO") = pie.iva;
    H("ORDC_TOTAL") = pie.total;
    H("ORDC_RTFTEMONTO") = pie.rtfte;
    H("ORDC_RTIVAMONTO") = pie.rtiva;
    H("ORDC_RTICAMONTO") = pie.rtica;
    H("ORDC_RTCREEM") = pie.rtcree;
    h.post();
    if (pie.total.isZero()) {
        h.cancelUpdates();
        return 0;
    }
    if (h.applyUpdates(0)) {
        h.cancelUpdates();
        return 0;
    }
    return id;
}

// una_orden, with a failure reported and that order's rows forgotten: 0.
int intente(ds::ClientDataset& sug, const Ajustes& a, const Pedido& p, const SerieDeOrden& serie_de,
            const QString& bodega, Generacion& g) {
    try {
        return una_orden(sug, a, p, serie_de, bodega, g);
    } catch (const std::exception& e) {
        fdm->ENoManejada(fdmcmp->TOrdencomp, e);   // silent for ds::Abort
    }
    for (ds::ClientDataset* d : {fdmcmp->TOrcdetalle, fdmcmp->TOrdencomp})
        if (d->isActive() && d->isEditing()) d->cancel();
    if (fdmcmp->TOrdencomp->isActive()) fdmcmp->TOrdencomp->cancelUpdates();
    return 0;
}

} // namespace

Ajustes lea_ajustes() {
    Ajustes a;
    a.aprobacion = ajuste("COMPRAS", "ORDENES", "REQUERIR APROBACION PARA CONFIRMAR LAS ORDENES DE COMPRA") == L("SI");
    a.redondeo = int(numero("COMPRAS", "DOCUMENTOS", "REDONDEO AL MULTIPLO DE DIEZ EN TOTALES").toInt64());
    a.rtiva_simplificado = numero("COMPRAS", "FACTURAS", "PORCENTAJE DE RETENCION DE IVA PARA REGIMEN SIMPLIFICADO");
    a.validez = int(numero("COMPRAS", "ORDENES", "DIAS DE VALIDEZ PARA LAS ORDENES DE COMPRA").toInt64());
    a.actcosprov = ajuste("COMPRAS", "DOCUMENTOS",
                          "ACTUALIZAR COSTOS POR PROVEEDOR AUTOMATICAMENTE AL GRABAR DOCUMENTOS") != L("NO");
    a.filtrar_prefijos = ajuste("COMPRAS", "DOCUMENTOS", "FILTRAR PREFIJOS POR USUARIO") == L("SI");
    return a;
}

QStringList prefijos(const Ajustes& a, int sucursal, bool y_todas) {
    std::vector<fb::Value> v;
    QString sql = L("SELECT P.PREF_PRE") + series_ofrecidas(a, v);
    if (y_todas) {
        sql += L(" AND ((P.SUCU_ID = ?) OR (P.SUCU_ID = 0))");
        v.emplace_back(sucursal);
    } else if (sucursal != 0) {
        sql += L(" AND P.SUCU_ID = ?");
        v.emplace_back(sucursal);
    }
    QStringList r;
    for (const auto& f : filas(sql + L(kOrdenSeries), v)) r << f[0].toString();
    return r;
}

std::vector<int> genere(ds::ClientDataset& sugerido, const Ajustes& a, const Pedido& p) {
    std::vector<int> escritas;
    Generacion g;
    abra_ordenes();
    sugerido.setFilter(QString());
    sugerido.setFiltered(false);
    auto anote = [&escritas](int id) {
        if (id) escritas.push_back(id);
    };
    if (p.general) {
        QString prefijo = p.prefijo_general;
        if (prefijo.isEmpty()) prefijo = prefijos(a, fdm->sucursal, false).value(0);
        anote(intente(sugerido, a, p, [&g, &prefijo](fb::Transaction& tr) { return g.lea_serie(tr, prefijo); },
                      p.bodega_general, g));
        return escritas;
    }
    SeriesPorBodega series(a);
    for (const QString& bodega : p.bodegas) {
        sugerido.setFilter(L("CODBOD = ") + ds::filterLiteral(bodega));
        sugerido.setFiltered(true);
        anote(intente(sugerido, a, p, [&series, &bodega](fb::Transaction& tr) { return series.de(tr, bodega); },
                      bodega, g));
    }
    return escritas;
}

} // namespace sugeridos
