// The shipped demo company agrees with itself and gives every window something to show.
// On a copy of the company template (the demo):
// - every interface has its NIIF row (where its type posts in both books) and names
//   accounts both charts hold; the accounts of assets, cash boxes and payment forms exist;
// - every series of a document type, active or holding documents, has its accounting
//   interface (where the kind posts or asks for one) and its print format;
// - every live document of a kind that posts has one voucher, balanced in each book its
//   type posts in; the inventory accounts hold the stock at its average cost, the payables
//   accounts each supplier's ledger balance, and the receivables, advances, cash and
//   points accounts what the customer side's ledgers say; every stock ledger row has its
//   document;
// - every table a window lists from has rows, but for a short list of windows that are
//   empty on purpose; every purchase type of "Sugerido proveedor" suggests something.

#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// A document kind as its tables keep it.
struct Documento {
    int tipo;
    const char* cabecera;
    const char* id;
    const char* prefijo;
    const char* anulado;
    const char* detalle;       // its lines (nullptr: none)
    const char* interfaz;      // the interface table its posting or its window reads (nullptr: none)
    const char* contabiliza;   // a condition on the header for it to be posted ("" every live one; nullptr never)
    bool imprime = true;       // it has a print format of its own
};

const Documento kDocumentos[] = {
    {11, "ENTRADAS", "ENTR_ID", "PREF_PRE", "ENTR_ANULADO", "ENTRADAS_DETALLE", "INTERFAZ_INVENTARIO", ""},
    {12, "SALIDAS", "SALI_ID", "PREF_PRE", "SALI_ANULADO", "SALIDAS_DETALLE", "INTERFAZ_INVENTARIO", ""},
    {13, "TRASFERENCIAS", "TRAN_ID", "PREF_PRE", "TRAN_ANULADO", "TRASFERENCIAS_DETALLE", "INTERFAZ_INVENTARIO", ""},
    {14, "AJUSTES", "AJUS_ID", "PREF_PRE", "AJUS_ANULADO", "AJUSTES_DETALLE", "INTERFAZ_INVENTARIO",
     "AJUS_NOAJUSTAR = 'N'"},
    {15, "ENSAMBLES", "ENSA_ID", "PREF_PRE", "ENSA_ANULADO", "ENSAMBLES_DETALLE", "INTERFAZ_INVENTARIO", ""},
    {16, "DESENSAMBLES", "DESE_ID", "PREF_PRE", "DESE_ANULADO", "DESENSAMBLES_DETALLE", "INTERFAZ_INVENTARIO", ""},
    {17, "RESERVAS", "RESE_ID", "PREF_PRE", "RESE_ANULADO", "RESERVAS_DETALLE", nullptr, nullptr},
    {18, "ORDENES_INVENTARIO", "ORIN_ID", "PREF_PRE", "ORIN_ANULADO", "ORDENINVENTARIO_DETALLE", nullptr, nullptr},
    {21, "FACTURAS_COMPRA", "FACO_ID", "PREF_PRE", "FACO_ANULADO", "FACTURAS_COMPRAS_DETALLE", "INTERFAZ_COMPRAS", ""},
    {22, "REMISION_PROVEEDOR", "REPR_ID", "PREF_PRE", "REPR_ANULADO", "REMISION_PROVEEDOR_DET", "INTERFAZ_COMPRAS", ""},
    {23, "ORDENES_COMPRA", "ORDC_ID", "PREF_PRE", "ORDC_ANULADO", "ORDENES_COMPRA_DETALLE", nullptr, nullptr},
    {24, "DEVOLUCIONES_COMPRAS", "DVCO_ID", "PREF_PRE", "DVCO_ANULADO", "DEVOLUCIONES_COMPRAS_DET", "INTERFAZ_COMPRAS",
     ""},
    {25, "COTIZACION_PROVEEDOR", "COPR_ID", "PREF_PRE", "COPR_ANULADO", "COTIZACIONES_PROVEEDOR_DET", nullptr, nullptr},
    // The plan's voucher button asks for an inventory interface; its posting writes nothing.
    {27, "PLAN_PRODUCCION", "PLPR_ID", "PLPR_PREF", "PLPR_ANULADO", "PLAN_PRODUCCION_DET", "INTERFAZ_INVENTARIO",
     nullptr},
    {51, "NOTAS_DEBITO_PROVEEDOR", "NDPR_ID", "PREF_PRE", "NDPR_ANULADO", nullptr, "INTERFAZ_CXPAGAR", ""},
    {52, "NOTAS_CREDITO_PROVEEDOR", "NCPR_ID", "PREF_PRE", "NCPR_ANULADO", nullptr, "INTERFAZ_CXPAGAR", ""},
    {53, "APLICACION_PROVEDOR", "APPR_ID", "PREF_PRE", "APPR_ANULADO", "APLICACION_PROVEEDOR_DETALLE",
     "INTERFAZ_CXPAGAR", ""},
    // An advance is posted by the payment voucher that paid it.
    {55, "ANTICIPOS_PROVEEDOR", "ANPR_ID", "PREF_PRE", "ANPR_ANULADO", nullptr, nullptr, nullptr},
    {62, "EGRESOS", "EGRE_ID", "PREF_PRE", "EGRE_ANULADO", "EGRESOS_CAJA", "INTERFAZ_CAJA", ""},
    // The customer side.
    {31, "FACTURAS", "FACT_ID", "PREF_PRE", "FACT_ANULADO", "FACTURAS_DETALLE", "INTERFAZ_VENTAS", ""},
    // Route sheets are not posted.
    {37, "RUTERO", "RUTE_ID", "PREF_PRE", "RUTE_ANULADO", nullptr, nullptr, nullptr},
    {41, "NOTAS_DEBITO_CLIENTES", "NDCL_ID", "PREF_PRE", "NDCL_ANULADO", nullptr, "INTERFAZ_CARTERA", ""},
    {42, "NOTAS_CREDITO_CLIENTES", "NCCL_ID", "PREF_PRE", "NCCL_ANULADO", nullptr, "INTERFAZ_CARTERA", ""},
    {43, "APLICACION_CLIENTE", "APCL_ID", "PREF_PRE", "APCL_ANULADO", nullptr, "INTERFAZ_CARTERA", ""},
    // A customer's advance is posted by the receipt that brought it.
    {45, "ANTICIPOS_CLIENTE", "ANCL_ID", "PREF_PRE", "ANCL_ANULADO", nullptr, nullptr, nullptr},
    {48, "ENTREGA_MUESTRAS", "ENMU_ID", "PREF_PRE", "ENMU_ANULADO", "ENTREGA_MUESTRAS_DETALLE", "INTERFAZ_VENTAS", ""},
    // The samples a vendor passed on to customers post on their own interface, and print
    // with the delivery.
    {49, "ENTREGA_MUESTRAS", "ENMU_ID", "PREF_PRE", "ENMU_ANULADO", nullptr, "INTERFAZ_VENTAS",
     "exists (select 1 from entrega_muestras_clientes c where c.enmu_id = entrega_muestras.enmu_id)", false},
    {61, "RECIBOS_CAJA", "RECA_ID", "PREF_PRE", "RECA_ANULADO", nullptr, "INTERFAZ_CAJA", ""},
    {77, "DEVOLUCION_CHEQUES", "DVCH_ID", "PRBA_PREF", "DVCH_ANULADO", nullptr, "INTERFAZ_BANCOS", ""},
    // Redemptions print on every format row of their type whatever its series: one format
    // serves them all (checked below).
    {81, "PUNTOS_REDENCION", "PTRE_ID", "PREF_PRE", "PTRE_ANULADO", nullptr, "INTERFAZ_VENTAS", "", false},
};

// The NIIF table and key of an interface table; its account columns (*_CTA*) are those of
// the NIIF table, the same in both.
struct Interfaz {
    const char* tabla;
    const char* id;
    const char* niif;
};

const Interfaz kInterfaces[] = {
    {"INTERFAZ_COMPRAS", "INCO_ID", "INTERFAZ_COMPRAS_NIIF"},
    {"INTERFAZ_CXPAGAR", "INCP_ID", "INTERFAZ_CXPAGAR_NIIF"},
    {"INTERFAZ_INVENTARIO", "ININ_ID", "INTERFAZ_INVENTARIO_NIIF"},
    {"INTERFAZ_CAJA", "INCJ_ID", "INTERFAZ_CAJA_NIIF"},
    {"INTERFAZ_VENTAS", "INVE_ID", "INTERFAZ_VENTAS_NIIF"},
    {"INTERFAZ_CARTERA", "INCA_ID", "INTERFAZ_CARTERA_NIIF"},
    {"INTERFAZ_BANCOS", "INBA_ID", "INTERFAZ_BANCOS_NIIF"},
};

const Interfaz& interfaz(const char* tabla) {
    for (const Interfaz& i : kInterfaces)
        if (QLatin1String(i.tabla) == QLatin1String(tabla)) return i;
    throw std::logic_error(tabla);
}

// A window and what it lists from (the rows a user sees when it opens): a table, or a
// table with its condition, or a selectable procedure.
struct Lista {
    const char* ventana;
    const char* tabla;
};

const Lista kListas[] = {
    // Shell.
    {"TFConsecut", "PREFIJOS"},
    {"Tfmonedas", "TIPOS_MONEDA"},
    {"Tftasacambiodia", "TASA_CAMBIO_MONEDA"},
    {"Tfprocusr", "PROCEDIMIENTOS_USUARIO"},
    {"Tfnotasdoc", "NOTAS_DOCUMENTO"},
    // Master data.
    {"TFBuscarti", "ARTICULO"},
    {"Tfterceros", "TERCEROS"},
    {"Tfbuscprove", "PROVEEDORES"},
    {"Tfgruprov", "GRUPOS_PROVEEDORES"},
    {"TFartxprov", "PROVEEDOR_ARTICULO"},
    {"Tfciudades", "CIUDADES"},
    {"Tfpaises", "PAISES"},
    {"Tftarifiva", "TARIFA_IVA"},
    {"TFMarcas", "MARCAS"},
    {"TFGrupinve", "FAMILIA_INVENTARIO"},
    {"Tfunidadarticulo", "UNIDAD_ARTICULO"},
    {"Tfcodigosbarrart", "BARRAS_ARTICULO"},
    {"Tfequivaleart", "ARTICULO_EQUIVALENCIA"},
    {"Tfalertas", "ARTICULO_ALERTAS"},
    {"Tfcontabilart", "CONTABIL_ARTICULO"},
    // Purchasing.
    {"Tfbusccotizaci", "COTIZACION_PROVEEDOR"},
    {"Tfbuscpedido", "ORDENES_COMPRA"},
    {"Tfbuscremision", "REMISION_PROVEEDOR"},
    {"Tfbuscfactura", "FACTURAS_COMPRA"},
    {"Tfbuscdevolucionc", "DEVOLUCIONES_COMPRAS"},
    {"Tftermentrega", "TERMINOS_ENTREGA"},
    // Print formats.
    {"Tfformatos", "FORMATOS"},
    // Inventory: the documents the movement lists open, lots, warehouses, the article's
    // reservations and inventory orders.
    {"Tfmovarti", "MOVIMIENTO_ARTICULO"},
    {"Tfedtentrada", "ENTRADAS"},
    {"Tfedtsalidas", "SALIDAS"},
    {"Tfedttraslado", "TRASFERENCIAS"},
    {"Tfedtajuste", "AJUSTES"},
    {"Tfedtensambles", "ENSAMBLES"},
    {"Tfedtdesensamble", "DESENSAMBLES"},
    {"Tfedtreservas", "RESERVAS"},
    {"Tfedtordenmcia", "ORDENES_INVENTARIO"},
    {"Tfedtplanproduc", "PLAN_PRODUCCION"},
    {"Tflistalotes", "LOTES"},
    {"TFBodega", "BODEGA"},
    {"Tfreservart", "RESERVAS_DETALLE"},
    {"Tfordeninvart", "ORDENINVENTARIO_DETALLE"},
    // Accounting, payables and treasury.
    {"Tfcuentas", "CUENTAS"},
    {"Tfcuentasniif", "CUENTAS_NIIF"},
    {"Tfpuc", "PUC"},
    {"Tfconceptos", "CONCEPTO_CONTABLE"},
    {"Tfbuscplantilla", "PLANTILLA_ENCABEZADO"},
    {"Tfinterfaces", "INTERFAZ_COMPRAS"},
    {"Tfedtmovimien", "COMPROBANTE_ENCABEZADO"},
    {"Tfnotasdebito2", "NOTAS_DEBITO_PROVEEDOR"},
    {"Tfnotascredito2", "NOTAS_CREDITO_PROVEEDOR"},
    {"Tfconsanticipocxp", "ANTICIPOS_PROVEEDOR"},
    {"Tfconsaplicacxp", "APLICACION_PROVEDOR"},
    {"Tfconsegresos", "EGRESOS"},
    {"Tfmovimientos", "SALDOS_CXPAGAR"},
    {"Tfabonosprv", "ABONOS_MOV_CXPAGAR"},
    {"Tfconscxpagar", "SALDOS_CXPAGAR"},
    {"Tfactivos", "ACTIVOS_FIJOS"},
    {"Tfgruposact", "ACTIVOS_GRUPOS"},
    // Sales and receivables.
    {"Tfconsfactventa", "FACTURAS_DETALLE"},
    {"Tfvtasxarticli", "FACTURAS_DETALLE"},
    {"Tfvtasanualesc", "FACTURAS_DETALLE"},
    {"Tfcartcliente", "MOVIMIENTO_CLIENTES"},
    {"Tfmovcliente", "MOVIMIENTO_CLIENTES"},
    {"Tfhistcartera", "MOVIMIENTO_CLIENTES"},
    {"Tfabonoscli", "RECIBOS_CAJA_DETALLE"},
    {"Tfconsrecicaja", "RECIBOS_CAJA where reca_id <> 0"},
    {"Tfconsnotadebicar", "NOTAS_DEBITO_CLIENTES where ndcl_id <> 0"},
    {"Tfconsnotacredcar", "NOTAS_CREDITO_CLIENTES where nccl_id <> 0"},
    {"Tfconsanticipocar", "ANTICIPOS_CLIENTE where ancl_id <> 0"},
    {"TfconsaplicaCar", "APLICACION_CLIENTE_DETALLE"},
    {"Tfconsdevolucioncheque", "DEVOLUCION_CHEQUES where dvch_id <> 0"},
    {"Tfbuscclie", "CLIENTES"},
    {"Tfzonas", "ZONAS"},
    {"Tfvendedores", "VENDEDORES"},
    {"Tfcobrador", "COBRADORES"},
    // Samples, route sheets and points.
    {"Tfbuscentregam", "ENTREGA_MUESTRAS_DETALLE"},
    {"Tfconsentregam", "ENTREGA_MUESTRAS_DETALLE"},
    {"Tfentregamcli", "ENTREGA_MUESTRAS_CLIENTES"},
    {"Tfbuscrutero", "RUTERO_DETALLE"},
    {"Tfruteros", "RUTERO_DETALLE"},
    {"Tflegruteros", "RUTERO where rute_confimado = 'S'"},
    {"Tffactrutero", "FACTURAS_RUTERO(current_date - 40, current_date + 40, 0, 0)"},
    {"Tfrutas", "RUTAS_ENTREGA"},
    {"Tfvehiculos", "VEHICULOS"},
    {"Tfbusconductor", "TERCEROS where terc_conductor = 'S'"},
    {"Tfptoscliente", "PUNTOS_CLIENTE"},
    {"Tfbuscredencion", "PUNTOS_REDENCION where ptre_id <> 0"},
    {"Tfconsrediptos", "PUNTOS_REDENCION where ptre_id <> 0"},
    {"Tfredimirptos", "PUNTOS_PREMIOS where ptpr_activo = 'S'"},   // the prizes it offers
    {"Tfpremios", "PUNTOS_PREMIOS"},
    {"Tfptosarti", "PUNTOS_ARTICULOS"},
};

// Windows whose list the demo leaves empty on purpose, and why.
const Lista kVaciasAdrede[] = {
    // Instant messages between users: a demo message would open the alert window at start.
    {"Tfmensaje", "MENSAJERIA"},
    // The points plan's special days: none is planned.
    {"Tfptosdiasesp", "PUNTOS_DIASESPECIAL"},
};

struct DemoCompanyTest : ::testing::Test {
    TestDb copia{QString::fromLatin1(testsupport::kCompanyTemplate)};
    std::unique_ptr<fb::Database> db = copia.attach();

    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        fb::Statement st(*db, sql);
        for (size_t i = 0; i < p.size(); ++i) st.bind(int(i), p[i]);
        st.execute();
        QStringList l;
        while (st.next()) l << st.value(0).toString().trimmed();
        return l;
    }
    int cuenta(const QString& sql, const std::vector<fb::Value>& p = {}) { return int(db->scalar(sql, p).toInt()); }
    Decimal cifra(const QString& sql, const std::vector<fb::Value>& p = {}) { return db->scalar(sql, p).toDecimal(); }
    // The live documents of a kind: not annulled, not being prepared (id 0).
    static QString vivos(const Documento& d) {
        return QStringLiteral("%1 <> 0 and coalesce(%2, 'N') <> 'S'").arg(L(d.id), L(d.anulado));
    }
};

TEST_F(DemoCompanyTest, InterfacesHaveTheirNiifRowAndAccountsBothChartsHold) {
    int filas = 0;
    for (const Interfaz& i : kInterfaces) {
        SCOPED_TRACE(i.tabla);
        filas += cuenta(QStringLiteral("select count(*) from %1").arg(L(i.tabla)));
        // Types that post in the local book alone (samples, points) need no NIIF row.
        EXPECT_EQ(columna(QStringLiteral("select i.%2 from %1 i where not exists (select 1 from %3 n where n.%2 = i.%2) "
                                         "and not exists (select 1 from contabilizacion_tipos t "
                                         "where t.tido_cod = i.tido_cod and t.coti_niif is null)")
                              .arg(L(i.tabla), L(i.id), L(i.niif))),
                  QStringList{})
            << "interfaces without their NIIF row";
        const QStringList cuentas = columna("select trim(rdb$field_name) from rdb$relation_fields "
                                            "where rdb$relation_name = ? and rdb$field_name containing '_CTA'",
                                            {L(i.niif)});
        EXPECT_GE(cuentas.size(), 2);
        for (const QString& c : cuentas) {
            EXPECT_EQ(columna(QStringLiteral("select i.%2 || ' ' || i.%3 from %1 i where nullif(trim(i.%3), '') is not null "
                                             "and not exists (select 1 from cuentas c where c.cuen_cod = i.%3)")
                                  .arg(L(i.tabla), L(i.id), c)),
                      QStringList{})
                << "local accounts missing from the chart";
            EXPECT_EQ(columna(QStringLiteral("select n.%2 || ' ' || n.%3 from %1 n where nullif(trim(n.%3), '') is not null "
                                             "and not exists (select 1 from cuentas_niif c where c.cuen_cod = n.%3)")
                                  .arg(L(i.niif), L(i.id), c)),
                      QStringList{})
                << "NIIF accounts missing from the NIIF chart";
        }
    }
    EXPECT_GT(filas, 0);
    // Purchases post consumption and the CREE withholding; the cash interface its voucher.
    EXPECT_EQ(columna("select inco_id from interfaz_compras where nullif(trim(inco_ctaconsumo), '') is null "
                      "or nullif(trim(inco_ctartcree), '') is null"),
              QStringList{});
    EXPECT_EQ(columna("select incj_id from interfaz_caja where tido_cod = 62 and (nullif(trim(tico_cod), '') is null "
                      "or prco_pre is null or nullif(trim(incj_ctacxp), '') is null)"),
              QStringList{});
}

// Every demo purchase interface takes a footer discount, an additional and an extra value
// in both books: the demo's first invoice with all three posts them, the voucher balances.
TEST_F(DemoCompanyTest, ADemoInvoicesFooterDiscountAndValuesPostInBothBooks) {
    EXPECT_EQ(columna("select i.inco_id from interfaz_compras i left join interfaz_compras_niif n on n.inco_id = i.inco_id "
                      "where nullif(trim(i.inco_ctadto), '') is null or nullif(trim(i.inco_ctaadic), '') is null "
                      "or nullif(trim(i.inco_ctaextra), '') is null or nullif(trim(n.inco_ctadto), '') is null "
                      "or nullif(trim(n.inco_ctaadic), '') is null or nullif(trim(n.inco_ctaextra), '') is null"),
              QStringList{});
    const QStringList factura = columna("select first 1 faco_id || ' ' || inco_id from facturas_compra f "
                                        "join interfaz_compras i on i.tido_cod = 21 and i.pref_pre = f.pref_pre "
                                        "where faco_id <> 0 and coalesce(faco_anulado, 'N') <> 'S' order by faco_id");
    ASSERT_EQ(factura.size(), 1);
    const int id = factura[0].section(' ', 0, 0).toInt(), interfaz = factura[0].section(' ', 1, 1).toInt();
    db->exec("update facturas_compra set faco_dtomonto = 1000, faco_adicional = 500, faco_extra = 200, "
             "faco_total = faco_total - 300 where faco_id = ?",
             {id});
    const QStringList local = columna("select error || ' ' || idc from contabil_factcomp(?, ?)", {id, interfaz});
    ASSERT_EQ(local.size(), 1);
    ASSERT_EQ(local[0].section(' ', 0, 0), "0") << columna("select erro_cadena from errores").join("|").toStdString();
    const int idc = local[0].section(' ', 1, 1).toInt();
    EXPECT_EQ(columna("select error from contabil_factcomp_niif(?, ?, ?)", {id, interfaz, idc}), QStringList{"0"})
        << columna("select erro_cadena from errores").join("|").toStdString();
    const QString lineas = QStringLiteral("select cnde_cuenta || ':' || sum(cnde_debitos) || ':' || sum(cnde_creditos) "
                                          "from contabilizacion_det where cntb_id = ? and cnde_item %1 100000 "
                                          "and cnde_cuenta in ('42104001', '51355001', '421040', '513550') "
                                          "group by cnde_cuenta order by cnde_cuenta");
    EXPECT_EQ(columna(lineas.arg("<"), {idc}), (QStringList{"42104001:0.00:1000.00", "51355001:700.00:0.00"}));
    EXPECT_EQ(columna(lineas.arg(">="), {idc}), (QStringList{"421040:0.00:1000.00", "513550:700.00:0.00"}));
    for (const char* libro : {"<", ">="})
        EXPECT_EQ(cifra(QStringLiteral("select sum(cnde_debitos - cnde_creditos) from contabilizacion_det "
                                       "where cntb_id = ? and cnde_item %1 100000").arg(L(libro)),
                        {idc})
                      .toString(2),
                  "0.00")
            << libro;
}

TEST_F(DemoCompanyTest, AccountsOfAssetsCashBoxesAndPaymentFormsExist) {
    struct Caso {
        const char* consulta;   // the code and the account named
        const char* plan;
    };
    const Caso casos[] = {
        {"select acfj_cod, acfj_ctaconta from activos_fijos", "cuentas"},
        {"select acfj_cod, acfj_ctaiva from activos_fijos", "cuentas"},
        {"select acfj_cod, acfj_ctadepd from activos_fijos", "cuentas"},
        {"select acfj_cod, acfj_ctadepc from activos_fijos", "cuentas"},
        {"select acfj_cod, acfj_ctaniif from activos_fijos", "cuentas_niif"},
        {"select acfj_cod, acfj_ctaniifd from activos_fijos", "cuentas_niif"},
        {"select acfj_cod, acfj_ctaniifc from activos_fijos", "cuentas_niif"},
        {"select acfj_cod, acfj_ctadeterd from activos_fijos", "cuentas_niif"},
        {"select acfj_cod, acfj_ctadeterc from activos_fijos", "cuentas_niif"},
        {"select caja_id, caja_cuenta from cajas", "cuentas"},
        {"select caja_id, caja_cuenta from cajas", "cuentas_niif"},
        {"select fopa_id, fopa_ctaconta from formas_pago", "cuentas"},
        {"select fopa_id, fopa_ctaconta from formas_pago", "cuentas_niif"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 in %2").arg(L(c.consulta), L(c.plan)).toStdString());
        EXPECT_GT(cuenta(QStringLiteral("select count(*) from (%1) x (codigo, cuenta) where cuenta is not null")
                             .arg(L(c.consulta))),
                  0);
        EXPECT_EQ(columna(QStringLiteral("select codigo || ' ' || cuenta from (%1) x (codigo, cuenta) "
                                         "where nullif(trim(cuenta), '') is not null and not exists "
                                         "(select 1 from %2 c where c.cuen_cod = x.cuenta)")
                              .arg(L(c.consulta), L(c.plan))),
                  QStringList{});
    }
}

// Each series of a type, active (a user's new documents) or holding documents (the demo's),
// can be saved, posted and printed: its interface, with its NIIF row where the type posts
// in both books, and its print format.
TEST_F(DemoCompanyTest, EveryTypeAndSeriesHasItsInterfacesAndPrintFormat) {
    int series = 0;
    for (const Documento& d : kDocumentos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(d.tipo).arg(L(d.cabecera)).toStdString());
        EXPECT_GT(cuenta(QStringLiteral("select count(*) from %1 where %2").arg(L(d.cabecera), vivos(d))), 0)
            << "the demo holds no document of this kind";
        const QStringList prefijos =
            columna(QStringLiteral("select pref_pre from prefijos where tido_cod = ? and pref_activo = 'S' union "
                                   "select distinct cast(%2 as varchar(4)) from %1 where %3")
                        .arg(L(d.cabecera), L(d.prefijo), vivos(d)),
                    {d.tipo});
        for (const QString& p : prefijos) {
            SCOPED_TRACE(p.toStdString());
            ++series;
            if (d.imprime) {
                EXPECT_EQ(cuenta("select count(*) from formatos where tido_cod = ? and pref_pre = ?", {d.tipo, p}), 1)
                    << "no print format";
            }
            if (!d.interfaz) continue;
            const Interfaz& i = interfaz(d.interfaz);
            EXPECT_GT(cuenta(QStringLiteral("select count(*) from %1 i where i.tido_cod = ? and i.pref_pre = ? and "
                                            "(exists (select 1 from %2 n where n.%3 = i.%3) or exists (select 1 from "
                                            "contabilizacion_tipos t where t.tido_cod = i.tido_cod and t.coti_niif is null))")
                                 .arg(L(i.tabla), L(i.niif), L(i.id)),
                             {d.tipo, p}),
                      0)
                << "no interface (with its NIIF row) in " << i.tabla;
        }
    }
    EXPECT_GT(series, 0);
    // The redemptions' one format: the rows of a single series.
    EXPECT_EQ(cuenta("select count(distinct pref_pre) from formato_datos where tido_cod = 81"), 1);
}

// Every live document of a kind that posts has its one voucher, standing, with lines in
// each book its type posts in (the demo's documents are all of NIIF years) and none in the
// other, each book balanced.
TEST_F(DemoCompanyTest, EveryPostedKindsDocumentHasOneBalancedVoucherInItsBooks) {
    int documentos = 0;
    for (const Documento& d : kDocumentos) {
        if (!d.contabiliza) continue;
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(d.tipo).arg(L(d.cabecera)).toStdString());
        const bool niif = cuenta("select count(*) from contabilizacion_tipos where tido_cod = ? and coti_niif is not null",
                                 {d.tipo}) > 0;
        QString condicion = vivos(d);
        if (*d.contabiliza) condicion += QStringLiteral(" and ") + L(d.contabiliza);
        const QStringList ids =
            columna(QStringLiteral("select %2 from %1 where %3 order by 1").arg(L(d.cabecera), L(d.id), condicion));
        EXPECT_FALSE(ids.isEmpty());
        documentos += int(ids.size());
        for (const QString& id : ids) {
            SCOPED_TRACE(id.toStdString());
            const QStringList vales =
                columna("select enco_consec from comprobante_encabezado where enco_tiporef = ? and enco_idref = ? "
                        "and coalesce(enco_anulado, 'N') <> 'S'",
                        {d.tipo, id.toInt()});
            ASSERT_EQ(vales.size(), 1) << "vouchers of the document";
            for (const char* libro : {"comprobante_detalle", "comprobante_detalle_niif"}) {
                SCOPED_TRACE(libro);
                const int lineas =
                    cuenta(QStringLiteral("select count(*) from %1 where enco_consec = ?").arg(L(libro)), {vales[0].toInt()});
                if (!niif && QLatin1String(libro).endsWith(QLatin1String("niif"))) {
                    EXPECT_EQ(lineas, 0);
                    continue;
                }
                EXPECT_GT(lineas, 0);
                EXPECT_EQ(cifra(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from %1 "
                                               "where enco_consec = ?")
                                    .arg(L(libro)),
                                {vales[0].toInt()})
                              .toString(2),
                          "0.00");
            }
        }
    }
    EXPECT_GT(documentos, 10);
    // Nothing the demo posted left an error behind.
    EXPECT_EQ(columna("select erro_tipodoc || ':' || erro_iddoc || ' ' || erro_cadena from errores"), QStringList{});
}

// The inventory accounts (type "I") of each book hold what the stock is worth at its
// average cost, line by line with its article: documents value their lines at the average
// rounded to cents, so each stocked article may differ by a peso at most. The kinds that
// post in the local book alone (samples) move stock the NIIF book does not see.
TEST_F(DemoCompanyTest, InventoryAccountsHoldTheStockAtItsAverageCost) {
    const Decimal existencias =
        cifra("select sum(arre_salexist * arre_salprom) from articulo_resumen where arre_salexist <> 0");
    const int articulos = cuenta("select count(*) from articulo_resumen where arre_salexist <> 0");
    ASSERT_GT(articulos, 0);
    const Decimal soloLocal = cifra("select coalesce(sum(round(m.mvar_cant * m.mvar_costo, 2)), 0) from movimiento_articulo m "
                                    "join contabilizacion_tipos t on t.tido_cod = m.mvar_tipodoc where t.coti_niif is null");
    struct Libro {
        const char* tablas;
        Decimal fuera;   // what the stock moved that the book does not post
    };
    for (const Libro& l : {Libro{"comprobante_detalle d join cuentas c", Decimal()},
                           Libro{"comprobante_detalle_niif d join cuentas_niif c", soloLocal}}) {
        SCOPED_TRACE(l.tablas);
        const Decimal libros = cifra(QStringLiteral("select sum(d.code_debito - d.code_credito) from %1 "
                                                    "on c.cuen_cod = d.cuen_cod where c.cuen_tipo = 'I'")
                                         .arg(L(l.tablas)));
        const Decimal diferencia = libros + l.fuera - existencias;
        EXPECT_LE(diferencia.abs(), Decimal(articulos)) << libros.toString(2).toStdString() << " against "
                                                        << existencias.toString(2).toStdString();
        // Every inventory line names its article (the voucher editor asks for it).
        EXPECT_EQ(cuenta(QStringLiteral("select count(*) from %1 on c.cuen_cod = d.cuen_cod where c.cuen_tipo = 'I' "
                                        "and d.arti_cod is null")
                             .arg(L(l.tablas))),
                  0);
    }
}

// Each supplier's payables and advances accounts hold what his ledger says he is owed, in
// both books.
TEST_F(DemoCompanyTest, SupplierAccountsHoldEachSuppliersLedgerBalance) {
    // The accounts the interfaces of invoices, returns, supplier notes, applications and
    // payment vouchers post payables and advances to (a delivery's is goods received).
    const QStringList locales = columna(
        "select inco_ctacxp from interfaz_compras where tido_cod in (21, 24) union select incp_ctacxp "
        "from interfaz_cxpagar union select incp_ctaanticipo from interfaz_cxpagar union select incj_ctacxp "
        "from interfaz_caja where tido_cod = 62 union select incj_ctaanticipo from interfaz_caja where tido_cod = 62");
    const QStringList niif = columna(
        "select n.inco_ctacxp from interfaz_compras_niif n join interfaz_compras i on i.inco_id = n.inco_id "
        "where i.tido_cod in (21, 24) union select incp_ctacxp from interfaz_cxpagar_niif union "
        "select incp_ctaanticipo from interfaz_cxpagar_niif union select n.incj_ctacxp from interfaz_caja_niif n "
        "join interfaz_caja i on i.incj_id = n.incj_id where i.tido_cod = 62 union select n.incj_ctaanticipo "
        "from interfaz_caja_niif n join interfaz_caja i on i.incj_id = n.incj_id where i.tido_cod = 62");
    const QStringList proveedores = columna("select distinct nit from saldos_cxpagar order by 1");
    ASSERT_GE(proveedores.size(), 2);
    for (const QString& nit : proveedores) {
        SCOPED_TRACE(nit.toStdString());
        const Decimal debe = cifra("select saldo from saldo_proveedor(?, current_date, 0)", {nit});
        struct Libro {
            const char* tabla;
            const QStringList& cuentas;
        };
        for (const Libro& l : {Libro{"comprobante_detalle", locales}, Libro{"comprobante_detalle_niif", niif}}) {
            SCOPED_TRACE(l.tabla);
            QStringList marcas;
            for (const QString& c : l.cuentas)
                if (!c.isEmpty()) marcas << QLatin1Char('\'') + c + QLatin1Char('\'');
            const Decimal cuentas = cifra(QStringLiteral("select coalesce(sum(code_credito - code_debito), 0) from %1 "
                                                         "where terc_nit = ? and cuen_cod in (%2)")
                                              .arg(L(l.tabla), marcas.join(u',')),
                                          {nit});
            EXPECT_EQ(cuentas.toString(2), debe.toString(2));
        }
    }
}

TEST_F(DemoCompanyTest, EveryLedgerRowHasItsDocumentWithLines) {
    EXPECT_GT(cuenta("select count(*) from movimiento_articulo"), 0);
    QStringList conocidos;
    for (const Documento& d : kDocumentos) {
        if (!d.detalle) continue;
        conocidos << QString::number(d.tipo);
        SCOPED_TRACE(d.cabecera);
        EXPECT_EQ(columna(QStringLiteral("select distinct m.mvar_idref from movimiento_articulo m where m.mvar_tipodoc = %1 "
                                         "and not exists (select 1 from %2 d where d.%3 = m.mvar_idref)")
                              .arg(d.tipo)
                              .arg(L(d.cabecera), L(d.id))),
                  QStringList{})
            << "ledger rows without their document";
        EXPECT_EQ(columna(QStringLiteral("select distinct m.mvar_idref from movimiento_articulo m where m.mvar_tipodoc = %1 "
                                         "and not exists (select 1 from %2 l where l.%3 = m.mvar_idref)")
                              .arg(d.tipo)
                              .arg(L(d.detalle), L(d.id))),
                  QStringList{})
            << "documents without lines moving stock";
    }
    EXPECT_EQ(columna(QStringLiteral("select distinct mvar_tipodoc from movimiento_articulo where mvar_tipodoc not in (%1)")
                          .arg(conocidos.join(QLatin1Char(',')))),
              QStringList{})
        << "ledger rows of a type this check does not know";
}

// The customer side's books against its ledgers, over the vouchers of the customer
// documents: the receivables and the advances, in both books, what the customer ledger
// says; the cash the receipts took, the goods invoices and samples took out (inventory
// credited at the ledger's cost) and the points the redemption spent (at the point's value).
TEST_F(DemoCompanyTest, CustomerAccountsHoldWhatTheCustomerLedgersSay) {
    const QString vales = L("(select enco_consec from comprobante_encabezado where enco_tiporef in (31, 41, 42, 43, 48, 49, "
                            "61, 77, 81))");
    auto saldo = [&](const char* libro, const QString& cuentas) {
        return cifra(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from %1 where cuen_cod in (%2) "
                                    "and enco_consec in %3")
                         .arg(L(libro), cuentas, vales))
            .toString(2);
    };
    auto total = [&](const char* sql) { return cifra(L(sql)).toString(2); };
    const QString cartera = total("select sum(mvcl_valor) from movimiento_clientes where mvcl_tipodoc <> 45");
    const QString anticipos = total("select sum(mvcl_valor) from movimiento_clientes where mvcl_tipodoc = 45");
    EXPECT_NE(cartera, "0.00");
    EXPECT_NE(anticipos, "0.00");
    EXPECT_EQ(saldo("comprobante_detalle", "'13050101'"), cartera);
    EXPECT_EQ(saldo("comprobante_detalle_niif", "'130505'"), cartera);
    EXPECT_EQ(saldo("comprobante_detalle", "'28050101'"), anticipos);
    EXPECT_EQ(saldo("comprobante_detalle_niif", "'280505'"), anticipos);
    const QString efectivo = total("select sum(p.rcpa_monto) from recibos_caja_pago p join recibos_caja r on r.reca_id = "
                                   "p.reca_id where r.pref_pre = '0001' and p.fopa_id = 1");
    EXPECT_NE(efectivo, "0.00");
    EXPECT_EQ(saldo("comprobante_detalle", "'110505'"), efectivo);
    EXPECT_EQ(saldo("comprobante_detalle_niif", "'110505'"), efectivo);
    // Samples post in the local book alone.
    EXPECT_EQ(saldo("comprobante_detalle", "'14350501', '14350502'"),
              total("select sum(round(mvar_cant * mvar_costo, 2)) from movimiento_articulo where mvar_tipodoc in (31, 48)"));
    EXPECT_EQ(saldo("comprobante_detalle_niif", "'143505'"),
              total("select sum(round(mvar_cant * mvar_costo, 2)) from movimiento_articulo where mvar_tipodoc = 31"));
    // What the invoices earned 860001234 less the 500 points redeemed, at 10 pesos a point.
    EXPECT_EQ(int(db->scalar("select cast(ptacum as integer) from consulta_puntos_cliente(0, '860001234', current_date)")
                      .toInt()),
              500);
    EXPECT_EQ(saldo("comprobante_detalle", "'41750201'"), "5000.00");
}

// A window that lists from a table has something to list, unless it is one of the few the
// demo leaves empty on purpose; the windows named are the program's registered windows.
TEST_F(DemoCompanyTest, EveryTableAWindowListsFromHasDemoRows) {
    QSet<QString> registradas;
    static const QRegularExpression registro(QStringLiteral("VELMORA_REGISTRE_VENTANA(?:_MODAL)?\\((\\w+)\\)"));
    QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/src"), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly)) continue;
        const QString texto = QString::fromUtf8(f.readAll());
        for (auto m = registro.globalMatch(texto); m.hasNext();) registradas.insert(m.next().captured(1));
    }
    ASSERT_GT(registradas.size(), 250);
    for (const Lista& l : kListas) {
        SCOPED_TRACE(l.ventana);
        EXPECT_TRUE(registradas.contains(L(l.ventana))) << "not a registered window";
        EXPECT_GT(cuenta(QStringLiteral("select count(*) from %1").arg(L(l.tabla))), 0) << l.tabla << " is empty";
    }
    for (const Lista& l : kVaciasAdrede) {
        SCOPED_TRACE(l.ventana);
        EXPECT_TRUE(registradas.contains(L(l.ventana))) << "not a registered window";
        EXPECT_EQ(cuenta(QStringLiteral("select count(*) from %1").arg(L(l.tabla))), 0)
            << l.tabla << " has rows: take the window off the list of empty ones";
    }
}

// "Sugerido proveedor" offers no empty purchase type: each one has a demo supplier whose
// articles it suggests, in each warehouse that moved them.
TEST_F(DemoCompanyTest, EveryPurchaseTypeOfTheSuggestedOrderSuggestsArticles) {
    const QStringList proveedores = columna("select terc_nit from proveedores order by 1");
    int pedidas = 0;
    for (const char* tipo : {"C", "R", "E"}) {
        SCOPED_TRACE(tipo);
        int filas = 0;
        for (const QString& nit : proveedores) {
            filas += int(db->scalar("select count(*) from sugerido_proveedor(current_date, ?, 50, ?)", {nit, L(tipo)})
                             .toInt());
            pedidas += int(db->scalar("select count(*) from sugerido_proveedor(current_date, ?, 50, ?) where cant > 0",
                                      {nit, L(tipo)})
                               .toInt());
        }
        EXPECT_GT(filas, 0);
    }
    // At the window's default level some article is low enough to be asked for.
    EXPECT_GT(pedidas, 0);
}

} // namespace
