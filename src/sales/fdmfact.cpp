/*
 * Sets up the data access of the sales side, from price lists and invoices to sample deliveries
 * and delivery routes, and offers the services its windows share. The constructor creates headers
 * before the details linked to them and finally hooks route settlement into the main window; the
 * destructor releases that hook. Postings pass a constant describing the document type to the
 * shell's `contabilizacion` routine and all share `CContafactura`, so nothing should rely on that
 * dataset's contents across two postings. Copy names, date checks and interfaces use datasets of
 * their own, and the customer discount is computed here with direct queries.
 */
#include "sales/fdmfact.h"

#include "masterdata/cierre_sucursal.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/contabilizacion.h"
#include "shell/principal.h"

#include <tuple>

Tfdmfact* fdmfact = nullptr;

namespace {

using contabilizacion::Procedimientos;

// Besides the two procedures, the invoice carries a query for AUTO_CONTADO, reached from the
// invoice id through the series prefix it shares with its authorization.
const Procedimientos kFactura{31, "CONTABIL_FACTURA", "CONTABIL_FACTURA_NIIF",
                              "select a.auto_contado from autorizaciones a, facturas f "
                              "where f.pref_pre = a.pref_pre and f.fact_id = :ID"};
const Procedimientos kRemiclie{32, "CONTABIL_REMICLIE", "CONTABIL_REMICLIE_NIIF"};
const Procedimientos kDevolucion{33, "CONTABIL_DEVOLCLI", "CONTABIL_DEVOLCLI_NIIF"};
// From here on the types have a null in the NIIF place: they are posted through a single
// procedure.
const Procedimientos kEntregam{48, "CONTABIL_ENTREGAM", nullptr};
const Procedimientos kEntregamc{49, "CONTABIL_ENTREGAMC", nullptr};
const Procedimientos kInioper{301, "CONTABIL_INIOPER", nullptr};
const Procedimientos kCieroper{303, "CONTABIL_CIEROPER", nullptr};
const Procedimientos kReabastece{304, "CONTABIL_REABASTECE", nullptr};
const Procedimientos kRedencion{81, "CONTABIL_REDENCION", nullptr};
const contabilizacion::Interfaces kInterfaces{"INTERFAZ_VENTAS", "INVE_ID", "INVE_NOMBRE", nullptr};

} // namespace

// Each name is tied to the address of its field, so the fields must be constructed before
// `registros_` and live as long as it does.
Tfdmfact::Tfdmfact(QObject* parent) : QObject(parent),
      registros_(QStringLiteral("Tfdmfact"), {
          {"id_factura", &id_factura},
          {"id_remision", &id_remision},
          {"id_orden", &id_orden},
          {"id_devolucion", &id_devolucion},
          {"id_cotizacion", &id_cotizacion},
          {"id_entrega_muestras", &id_entrega_muestras},
          {"id_inicio_operdia", &id_inicio_operdia},
          {"id_cierre_operdia", &id_cierre_operdia},
          {"id_reabastecimiento", &id_reabastecimiento},
          {"negocio_elegido", &negocio_elegido},
          {"id_rutero", &id_rutero},
          {"ruta_elegida", &ruta_elegida},
          {"id_revision_precios", &id_revision_precios},
          {"id_revision_impr", &id_revision_impr},
          {"id_factura_impr", &id_factura_impr},
          {"id_remision_impr", &id_remision_impr},
          {"id_devolucion_venta", &id_devolucion_venta},
          {"id_pedido_impr", &id_pedido_impr},
          {"id_bono_pago", &id_bono_pago},
          {"id_rutero_impr", &id_rutero_impr}
      }) {
    setObjectName(QStringLiteral("fdmfact"));
    fb::Database* bd = fdm ? &fdm->Velmora : nullptr;   // the main data module comes first
    // The pointer is taken by reference because the helper fills the member itself.
    auto procedimiento = [&](ds::StoredProc*& sp, const char* nombre, const char* proc) {
        sp = new ds::StoredProc(this, L(nombre));
        sp->setDatabase(bd);
        sp->setProcedureName(L(proc));
    };
    // The table holds addresses of the member pointers, not their values, which are still unset at
    // this point; `*sp` lets the helper assign each member. A new procedure needs just one more
    // row.
    for (auto [sp, nombre, proc] :
         {std::tuple{&SFormulaprec, "SFormulaprec", "FORMULA_PRECIOS"},
          std::tuple{&SCambiaprec, "SCambiaprec", "CAMBIO_PRECIOS"},
          std::tuple{&SCopialista, "SCopialista", "COPIA_LISTA_PRECIOS"},
          std::tuple{&SRevprecio, "SRevprecio", "CAMBIE_ID_REVPRECIO"},
          std::tuple{&SCambieidfact, "SCambieidfact", "CAMBIE_ID_FACTURA"},
          std::tuple{&SCambieidremi, "SCambieidremi", "CAMBIE_ID_REMICLIE"},
          std::tuple{&SCambieidpedido, "SCambieidpedido", "CAMBIE_ID_PEDIDO"},
          std::tuple{&SCambieidcotiz, "SCambieidcotiz", "CAMBIE_ID_COTIZACI"},
          std::tuple{&SCambieiddevol, "SCambieiddevol", "CAMBIE_ID_DEVOLCLIE"},
          std::tuple{&SIdinterfazvta, "SIdinterfazvta", "CAMBIE_ID_INTERVTA"}})
        procedimiento(*sp, nombre, proc);

    auto datos = [&](const char* nombre, const char* sql) {
        return new ds::ClientDataset(this, L(nombre), bd, L(sql));
    };
    // A header by :ID, and a detail nested by the header's key `clave` (named `clave_detalle`
    // in the detail's table).
    auto documento = [&](ds::ClientDataset*& c, const char* nombre, const char* tabla, const char* clave) {
        // For `TFacturas` the text becomes SELECT * FROM FACTURAS WHERE FACT_ID = :ID. Each header
        // built this way takes the same parameter name, whatever its key column is called.
        c = datos(nombre, "");
        c->setCommandText(L("SELECT * FROM ") + L(tabla) + L(" WHERE ") + L(clave) + L(" = :ID"));
    };
    auto detalle = [&](ds::ClientDataset*& d, ds::ClientDataset* c, const char* nombre, const char* tabla,
                       const char* clave, const char* clave_detalle) {
        // The column filtered is the detail's, but the parameter carries the header's key name.
        // `TFactpago` shows the difference: its text ends in WHERE FCNT_ID = :FACT_ID, and the
        // link pairs FACT_ID of the invoice with FCNT_ID of the payment.
        d = datos(nombre, "");
        d->setCommandText(L("SELECT * FROM ") + L(tabla) + L(" WHERE ") + L(clave_detalle) + L(" = :") + L(clave));
        d->setMaster(c, L(clave), L(clave_detalle));
    };
    // Order matters in the calls below: `detalle` receives the header pointer by value, so a
    // header created after its detail would be linked as it was before, not as the new object.
    documento(TFacturas, "TFacturas", "FACTURAS", "FACT_ID");
    detalle(TFacturadetalle, TFacturas, "TFacturadetalle", "FACTURAS_DETALLE", "FACT_ID", "FACT_ID");
    detalle(TFactpago, TFacturas, "TFactpago", "FACTURAS_CONTADO_PAGO", "FACT_ID", "FCNT_ID");
    documento(TRemision, "TRemision", "REMISIONES_VENTA", "REVT_ID");
    detalle(TRemidetalle, TRemision, "TRemidetalle", "REMISIONES_VENTA_DETALLE", "REVT_ID", "REVT_ID");
    documento(TPedido, "TPedido", "PEDIDOS", "PEDI_ID");
    detalle(TPeddetalle, TPedido, "TPeddetalle", "PEDIDOS_DETALLE", "PEDI_ID", "PEDI_ID");
    documento(TCotizaci, "TCotizaci", "COTIZACIONES", "COTI_ID");
    detalle(TCotidetalle, TCotizaci, "TCotidetalle", "COTIZACIONES_DETALLE", "COTI_ID", "COTI_ID");
    documento(TDevolucion, "TDevolucion", "DEVOLUCIONES_VENTAS", "DEVT_ID");
    detalle(Tdevdetalle, TDevolucion, "Tdevdetalle", "DEVOLUCIONES_VENTAS_DETALLE", "DEVT_ID", "DEVT_ID");
    detalle(TDevdocrela, TDevolucion, "TDevdocrela", "DEVOLUCIONES_VENTAS_DOCRELA", "DEVT_ID", "DEVT_ID");
    // Unlike the documents, this header loads the whole table in id order, and its account lines
    // and NIIF rows follow the current interface.
    TInterfazvn = datos("TInterfazvn", "SELECT * FROM INTERFAZ_VENTAS ORDER BY INVE_ID");
    detalle(TInterctasvn, TInterfazvn, "TInterctasvn", "INTERFAZ_VENTAS_CTAS", "INVE_ID", "INVE_ID");
    detalle(TInterniif, TInterfazvn, "TInterniif", "INTERFAZ_VENTAS_NIIF", "INVE_ID", "INVE_ID");

    TAutorizacion = datos("TAutorizacion", "SELECT * FROM AUTORIZACIONES ORDER BY PREF_PRE, AUTO_NUMERO");
    TMotivdev = datos("TMotivdev", "SELECT * FROM MOTIVO_DEVOLUCION ORDER BY MODV_ID");
    TPresventas = datos("TPresventas", "SELECT * FROM PRESUPUESTO_VENTAS");
    THistoventas = datos("THistoventas", "SELECT * FROM HISTORICO_VENTAS");
    TRutas = datos("TRutas", "SELECT * FROM RUTAS_ENTREGA ORDER BY RUTA_ID");
    TGrupvtas = datos("TGrupvtas", "SELECT * FROM GRUPOS_VENTAS");
    // No master is linked here, so GRVT_ID has to be supplied as a parameter before opening; the
    // same goes for NUMERO in the next dataset.
    TLinvtas = datos("TLinvtas", "SELECT * FROM LINEAS_VENTAS WHERE GRVT_ID = :GRVT_ID");
    TNegocios = datos("TNegocios", "SELECT * FROM PROYECTOS_VENTAS WHERE PRVT_NUMERO = :NUMERO");

    // Created without a statement, because the service that uses each one supplies the SQL at the
    // time of the call.
    CContafactura = datos("CContafactura", "");
    CInterfaces = datos("CInterfaces", "");
    CValfecha = datos("CValfecha", "");
    QNrocopia = datos("QNrocopia", "");

    documento(TEntrega, "TEntrega", "ENTREGA_MUESTRAS", "ENMU_ID");
    detalle(TEntregadet, TEntrega, "TEntregadet", "ENTREGA_MUESTRAS_DETALLE", "ENMU_ID", "ENMU_ID");
    detalle(TEntregaCli, TEntrega, "TEntregaCli", "ENTREGA_MUESTRAS_CLIENTES", "ENMU_ID", "ENMU_ID");
    procedimiento(SIdEntrega, "SIdEntrega", "CAMBIE_ID_ENTREGA");

    documento(TRutero, "TRutero", "RUTERO", "RUTE_ID");
    detalle(TRuterodet, TRutero, "TRuterodet", "RUTERO_DETALLE", "RUTE_ID", "RUTE_ID");
    TRuetrodev = datos("TRuetrodev", "SELECT * FROM RUTERO_DEVOLUCION WHERE RUTE_ID = :RUTE_ID AND RUTD_ITEM = :RUTD_ITEM");
    TRuetrodev->setMaster(TRuterodet, L("RUTE_ID;RUTD_ITEM"));
    TRuterordc = datos("TRuterordc", "SELECT * FROM RUTERO_RECIBO WHERE RUTE_ID = :RUTE_ID AND RUTD_ITEM = :RUTD_ITEM");
    TRuterordc->setMaster(TRuterodet, L("RUTE_ID;RUTD_ITEM"));
    // These two hang from the route header rather than from a line, so RUTE_ID alone links them.
    detalle(TRuterorefact, TRutero, "TRuterorefact", "RUTERO_REFACTURA", "RUTE_ID", "RUTE_ID");
    detalle(TRuteroOtrordc, TRutero, "TRuteroOtrordc", "RUTERO_OTROS_RECIBOS", "RUTE_ID", "RUTE_ID");
    procedimiento(SCambieidrut, "SCambieidrut", "CAMBIE_ID_RUTERO");

    // The parameter is VEND, not the column name VEND_COD, here and in the salary dataset; code
    // that sets it must use the short name.
    TZonavend = datos("TZonavend", "SELECT * FROM VENDEDORES_ZONAS WHERE VEND_COD = :VEND ORDER BY ZONA_ID, SUBZ_COD");
    TSalariovend = datos("TSalariovend", "SELECT * FROM VENDEDOR_COMISION_SALARIO WHERE VEND_COD = :VEND ORDER BY VCSA_ITEM");
    // Only the instance published as `fdmfact` installs the hook, so an additional module object
    // does not take it over.
    if (fdmfact == this) Tfprincipal::legalizar_rutero = &legalizar_rutero;
}

Tfdmfact::~Tfdmfact() {
    // Cleared only while it still points to this function, so a different handler installed
    // meanwhile survives. Without this the main window would keep the hook after the module is
    // gone.
    if (Tfprincipal::legalizar_rutero == &legalizar_rutero) Tfprincipal::legalizar_rutero = nullptr;
}

int Tfdmfact::contabilice_factura(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContafactura, kFactura, id, interfaz, fecha);
}
int Tfdmfact::contabilice_factura(const QString& id, int interfaz, const QDate& fecha) {
    bool ok = false;
    // Accepts an id as text, with surrounding blanks: " 125 " gives 125. Empty text or "12a" fails
    // to convert and goes on as id 0, so the shared routine is still called.
    const int n = id.trimmed().toInt(&ok);
    return contabilice_factura(ok ? n : 0, interfaz, fecha);
}
int Tfdmfact::contabilice_remiclie(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContafactura, kRemiclie, id, interfaz, fecha);
}
int Tfdmfact::contabilice_devolucion(int id, int interfaz, const QDate& fecha) {
    return contabilizacion::contabilice(*CContafactura, kDevolucion, id, interfaz, fecha);
}
int Tfdmfact::contabilice_entregam(int id, int interfaz) {
    // This type has no date argument, so a null QDate is passed; the same holds for the postings
    // that follow.
    return contabilizacion::contabilice(*CContafactura, kEntregam, id, interfaz, QDate());
}
int Tfdmfact::contabilice_entregamc(int id, int interfaz) {
    return contabilizacion::contabilice(*CContafactura, kEntregamc, id, interfaz, QDate());
}
int Tfdmfact::contabilice_inioper(int id, int interfaz) {
    return contabilizacion::contabilice(*CContafactura, kInioper, id, interfaz, QDate());
}
int Tfdmfact::contabilice_cieroper(int id, int interfaz) {
    return contabilizacion::contabilice(*CContafactura, kCieroper, id, interfaz, QDate());
}
int Tfdmfact::contabilice_reabastece(int id, int interfaz) {
    return contabilizacion::contabilice(*CContafactura, kReabastece, id, interfaz, QDate());
}
int Tfdmfact::contabilice_redencion(int id, int interfaz) {
    return contabilizacion::contabilice(*CContafactura, kRedencion, id, interfaz, QDate());
}

int Tfdmfact::abre_interfaz(int tido, const QString& prefijo, bool preguntar) {
    return contabilizacion::abre_interfaz(*CInterfaces, kInterfaces, tido, prefijo, preguntar);
}

QString Tfdmfact::nombre_copia(int /*tido*/, int n) {
    // Closed first because the dataset may still be open from an earlier call. The document type
    // is ignored: the query always asks with 31, the invoice type, and only the copy number
    // varies.
    QNrocopia->close();
    QNrocopia->openSql(L("SELECT * FROM NRO_COPIA(31, :N)"), {{L("N"), n}});
    // The name is copied out before the dataset is closed; no row gives an empty name.
    const QString nombre = QNrocopia->isEmpty() ? QString() : QNrocopia->field(0).asString();
    QNrocopia->close();
    return nombre;
}

bool Tfdmfact::valide_fecha_fac(ds::Field& fecha, int tipo, const QString& prefijo) {
    // The check works in `CValfecha`, apart from the posting and interface datasets.
    return cierre_sucursal::valide(*CValfecha, cierre_sucursal::kAdministrativo, fecha, tipo, prefijo);
}

Decimal Tfdmfact::descuento_cliente(const QString& nit, const QString& sucursal, const QString& articulo) {
    // Reads the discount plan assigned to the customer; the columns are used below by position, so
    // their order in this select must not change. Needs the main data module, as the query runs on
    // its connection.
    fb::Statement st(fdm->Velmora,
                     L("select d.dcto_porcg, d.dcto_grupo, d.dcto_marca, d.dcto_zona, d.dcto_canal, d.dcto_artini, "
                       "d.dcto_artfin from clientes c join descuentos d on c.clie_dscto = d.dcto_id where c.terc_nit = ?"));
    st.bind(0, nit);
    st.execute();
    // The inner join gives no row when the customer is unknown or has no matching plan, and both
    // mean no discount.
    if (!st.next()) return Decimal();
    const QString desde = st.value(5).toString(), hasta = st.value(6).toString();
    // The article range includes both ends and is compared as text, not as numbers: with a range
    // from "100" to "200", article "1500" is inside. An article outside loses the whole discount,
    // the base percentage included.
    if (articulo < desde || articulo > hasta) return Decimal();
    // The plan's own percentage is the starting point and a null counts as zero.
    Decimal total = st.value(0).isNull() ? Decimal() : st.value(0).toDecimal();
    // Adds one optional component when its flag column in the plan row is exactly "S". It reads
    // that flag from `st`, which therefore has to stay on its row until the last call.
    auto sume = [&](int bandera, const char* sql, const std::vector<fb::Value>& valores) {
        if (st.value(bandera).toString() != QLatin1String("S")) return;
        const fb::Value v = fdm->Velmora.scalar(QString::fromLatin1(sql), valores);
        // A null result, such as a group with no discount recorded, leaves the total alone.
        if (!v.isNull()) total = total + v.toDecimal();
    };
    // Groups, sub-brands, zones and sub-channels are keyed within their family, brand,
    // district and channel: each is joined on its whole key.
    sume(1, "select g.grin_dscto from grupo_inventario g join articulo a on a.fain_cod = g.fain_cod "
            "and a.grin_cod = g.grin_cod where a.arti_cod = ?",
         {articulo});
    // Flag 2 is the brand: the discount comes from the article's sub-brand.
    sume(2, "select m.subm_dscto from submarca m join articulo a on m.marc_cod = a.marc_cod "
            "and m.subm_cod = a.arti_subm where a.arti_cod = ?",
         {articulo});
    // The only component that depends on the branch: the zone is that of the customer's branch, so
    // the same customer can get different totals at two addresses.
    sume(3, "select s.subz_dto from subzona s join cliente_sucursales c on s.zona_id = c.zona_id "
            "and s.subz_cod = c.subz_cod where c.terc_nit = ? and c.clcu_cod = ?",
         {nit, sucursal});
    // The sub-channel belongs to the customer as a whole, so neither branch nor article matters
    // here.
    sume(4, "select s.subc_dscto from subcanal s join clientes c on s.cana_cod = c.clie_canal "
            "and s.subc_cod = c.clie_subcanal where c.terc_nit = ?",
         {nit});
    // The parts are added, not applied one on another: a base of 5 with a group discount of 2 and
    // a zone discount of 1.5, brand and channel not flagged, returns 8.5.
    return total;
}
