#include "purchasing/ordenes_sugeridas.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "purchasing/fdmcmp.h"
#include "purchasing/montos_compra.h"
#include "shell/fdm.h"

#include <QDate>

#include <map>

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

Serie lea_serie(const QString& prefijo) {
    Serie s;
    s.prefijo = prefijo;
    if (prefijo.isEmpty()) return s;
    for (const auto& f : filas(L("select pref_actual, pref_ivainc from prefijos where tido_cod = 23 and pref_pre = ?"),
                               {prefijo})) {
        s.actual = f[0].toString();
        s.ivainc = f[1].toString();
    }
    return s;
}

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
int una_orden(ds::ClientDataset& sug, const Ajustes& a, const Pedido& p, const Serie& serie, const QString& bodega,
              Articulos& articulos) {
    ds::ClientDataset& h = *fdmcmp->TOrdencomp;
    ds::ClientDataset& d = *fdmcmp->TOrcdetalle;
    if (!h.isActive()) abra_ordenes();
    const QDate hoy = QDate::currentDate();
    const Proveedor prov = lea_proveedor(p.nit);
    const bool simplificado = prov.simplificado == L("S");

    fdmcmp->SCambieidordenc->execProc();
    const int id = int(fdmcmp->SCambieidordenc->param(L("ID")).toInt());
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
    fdmter->valide_proveedor_ret(p.nit, {&H("ORDC_RTFTEPORC"), &H("ORDC_RTIVAPORC"), &H("ORDC_RTICAPORC"),
                                         &H("ORDC_RTCREE"), &H("ORDC_SIMPLIFICADO")});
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
    for (sug.first(); !sug.eof(); sug.next()) {
        const Decimal cant = sug.field(L("CANT")).asDecimal();
        if (cant.isZero()) continue;
        d.append();
        auto D = [&d](const char* c) -> ds::Field& { return d.field(L(c)); };
        D("OCDE_ID") = 0;   // numbered when written
        D("ORDC_ID") = id;
        D("OCDE_ITEM") = ++item;
        const QString codigo = sug.field(L("CODART")).asString();
        const QString unidad = sug.field(L("UNIDAD")).asString();
        D("OCDE_CODBAR") = codigo;
        auto [it, nuevo] = articulos.try_emplace(codigo);
        Articulo& art = it->second;
        if (nuevo) {
            fdmArt->valide_articulo(codigo, D("ARTI_COD"), D("OCDE_DESC"), D("OCDE_UNIDAD"));
            art.codigo = D("ARTI_COD").asString();
            art.hallado = !art.codigo.isEmpty();
            art.descripcion = D("OCDE_DESC").asString();
            fdmArt->imptos_articulo(art.codigo, D("OCDE_IVAPORC"), D("OCDE_CONSUMO"));
            art.iva = D("OCDE_IVAPORC").asDecimal();
            art.consumo = D("OCDE_CONSUMO").asDecimal();
        } else if (art.hallado) {
            D("ARTI_COD") = art.codigo;
            D("OCDE_DESC") = art.descripcion;
        }
        D("OCDE_IVAPORC") = art.iva;
        D("OCDE_CONSUMO") = art.consumo;
        auto [f, sin_factor] = art.factores.try_emplace(unidad);
        if (sin_factor) f->second = fdmArt->factor_unidad(art.codigo, unidad);
        D("OCDE_UNIDAD") = unidad;
        D("BODE_COD") = p.general ? sug.field(L("CODBOD")).asString() : bodega;
        D("OCDE_CANT") = cant;
        D("OCDE_FACTOR") = f->second;
        const Decimal consumo = montos_compra::consumo_linea(D("OCDE_CONSUMO").asDecimal(), cant,
                                                             D("OCDE_FACTOR").asDecimal());
        montos_compra::LineaSugerida l;
        l.cantidad = cant;
        l.costo = sug.field(L("COSTO")).asDecimal();
        l.iva_porc = D("OCDE_IVAPORC").asDecimal();
        l.consumo = consumo;
        l.imptos_incluidos = incluidos;
        l.simplificado = simplificado;
        l.sobre_base = pie.total - pie.iva > prov.base_rtfte;
        l.factor_simplificado = a.rtiva_simplificado / Decimal(100);
        const montos_compra::MontosSugerida m = montos_compra::calcule_item_sugerido(l);
        D("OCDE_PRUNIT") = m.prunit;
        D("OCDE_IVAMONTO") = m.iva;
        D("OCDE_CONSUMO") = consumo;
        D("OCDE_TOTAL") = m.total;
        D("OCDE_ANULADO") = L("N");
        D("OCDE_TRANSMIT") = L("N");
        D("OCDE_REMISIONADO") = 0;
        D("OCDE_FACTURADO") = 0;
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
int intente(ds::ClientDataset& sug, const Ajustes& a, const Pedido& p, const Serie& serie, const QString& bodega,
            Articulos& articulos) {
    try {
        return una_orden(sug, a, p, serie, bodega, articulos);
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
    QString sql = L("SELECT P.PREF_PRE FROM PREFIJOS P");
    std::vector<fb::Value> v;
    if (a.filtrar_prefijos) {
        sql += L(", PREFIJOS_USUARIO U WHERE P.TIDO_COD = U.TIDO_COD AND P.PREF_PRE = U.PREF_PRE AND U.USER_COD = ? AND ");
        v.emplace_back(fdm->usuario);
    } else {
        sql += L(" WHERE ");
    }
    sql += L("P.TIDO_COD = 23 AND P.PREF_ACTIVO = 'S'");
    if (y_todas) {
        sql += L(" AND ((P.SUCU_ID = ?) OR (P.SUCU_ID = 0))");
        v.emplace_back(sucursal);
    } else if (sucursal != 0) {
        sql += L(" AND P.SUCU_ID = ?");
        v.emplace_back(sucursal);
    }
    QStringList r;
    // A branch's own series come before those of every branch.
    for (const auto& f : filas(sql + L(" ORDER BY IIF(P.SUCU_ID = 0, 1, 0), P.PREF_PRE"), v)) r << f[0].toString();
    return r;
}

std::vector<int> genere(ds::ClientDataset& sugerido, const Ajustes& a, const Pedido& p) {
    std::vector<int> escritas;
    Articulos articulos;
    abra_ordenes();
    sugerido.setFilter(QString());
    sugerido.setFiltered(false);
    auto anote = [&escritas](int id) {
        if (id) escritas.push_back(id);
    };
    if (p.general) {
        QString prefijo = p.prefijo_general;
        if (prefijo.isEmpty()) prefijo = prefijos(a, fdm->sucursal, false).value(0);
        anote(intente(sugerido, a, p, lea_serie(prefijo), p.bodega_general, articulos));
        return escritas;
    }
    for (const QString& bodega : p.bodegas) {
        sugerido.setFilter(L("CODBOD = ") + ds::filterLiteral(bodega));
        sugerido.setFiltered(true);
        const fb::Value sucursal =
            fdm->Velmora.scalar(L("SELECT SUCU_ID FROM BODEGA WHERE BODE_COD = ?"), {bodega});
        const QString prefijo = prefijos(a, int(sucursal.toInt()), true).value(0);
        anote(intente(sugerido, a, p, lea_serie(prefijo), bodega, articulos));
    }
    return escritas;
}

} // namespace sugeridos
