// The shipped demo company agrees with itself and gives every window something to show.
// On a copy of the company template (the demo):
// - every interface has its NIIF row and names accounts both charts hold; the accounts of
//   assets, cash boxes and payment forms exist;
// - every document type and series that holds documents has its accounting interface in
//   both books (where the kind posts or asks for one) and its print format;
// - every live document of a kind that posts has one voucher, balanced in both books; the
//   inventory accounts hold the stock at its average cost and the payables accounts each
//   supplier's ledger balance, in both books; every stock ledger row has its document;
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
};

// The NIIF table and key of an interface table.
struct Interfaz {
    const char* tabla;
    const char* id;
    const char* niif;
    QStringList cuentas;   // its account columns, the same in both rows
};

const Interfaz& interfaz(const char* tabla);

const Interfaz kInterfaces[] = {
    {"INTERFAZ_COMPRAS", "INCO_ID", "INTERFAZ_COMPRAS_NIIF",
     {"INCO_CTAINVEN", "INCO_CTAIVA", "INCO_CTACONSUMO", "INCO_CTADTO", "INCO_CTAADIC", "INCO_CTAEXTRA", "INCO_CTARTFTE",
      "INCO_CTARTIVA", "INCO_CTARTICA", "INCO_CTARTCREE", "INCO_CTACXP"}},
    {"INTERFAZ_CXPAGAR", "INCP_ID", "INTERFAZ_CXPAGAR_NIIF",
     {"INCP_CTAIVA", "INCP_CTARTFTE", "INCP_CTARTIVA", "INCP_CTARTICA", "INCP_CTARTCREE", "INCP_CTACXP",
      "INCP_CTAANTICIPO", "INCP_CTADTO", "INCP_CTADIFCAMBIO"}},
    {"INTERFAZ_INVENTARIO", "ININ_ID", "INTERFAZ_INVENTARIO_NIIF", {"ININ_CTAINVEN", "ININ_CTACONTRA"}},
    {"INTERFAZ_CAJA", "INCJ_ID", "INTERFAZ_CAJA_NIIF",
     {"INCJ_CTACAJA", "INCJ_CTABANCO", "INCJ_CTACXC", "INCJ_CTAIVA", "INCJ_CTARTFTE", "INCJ_CTARTIVA", "INCJ_CTARTICA",
      "INCJ_CTARTCREE", "INCJ_CTACXP", "INCJ_CTAANTICIPO", "INCJ_CTADTO", "INCJ_CTADIFCAMBIO"}},
};

const Interfaz& interfaz(const char* tabla) {
    for (const Interfaz& i : kInterfaces)
        if (QLatin1String(i.tabla) == QLatin1String(tabla)) return i;
    throw std::logic_error(tabla);
}

// A window and the table it lists from (the rows a user sees when it opens).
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
};

// Windows whose list the demo leaves empty on purpose, and why.
const Lista kVaciasAdrede[] = {
    // Instant messages between users: a demo message would open the alert window at start.
    {"Tfmensaje", "MENSAJERIA"},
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
    int cuenta(const QString& sql) { return int(db->scalar(sql).toInt()); }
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
        EXPECT_EQ(columna(QStringLiteral("select i.%2 from %1 i where not exists (select 1 from %3 n where n.%2 = i.%2)")
                              .arg(L(i.tabla), L(i.id), L(i.niif))),
                  QStringList{})
            << "interfaces without their NIIF row";
        for (const QString& c : i.cuentas) {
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

// Each type and series that holds documents can be saved, posted and printed: its
// interface with its NIIF row (where the kind has one) and its print format.
TEST_F(DemoCompanyTest, EveryTypeAndSeriesWithDocumentsHasItsInterfacesAndPrintFormat) {
    int series = 0;
    for (const Documento& d : kDocumentos) {
        SCOPED_TRACE(d.cabecera);
        const QStringList prefijos =
            columna(QStringLiteral("select distinct %2 from %1 where %3").arg(L(d.cabecera), L(d.prefijo), vivos(d)));
        EXPECT_FALSE(prefijos.isEmpty()) << "the demo holds no document of this kind";
        for (const QString& p : prefijos) {
            SCOPED_TRACE(p.toStdString());
            ++series;
            EXPECT_EQ(cuenta(QStringLiteral("select count(*) from formatos where tido_cod = %1 and pref_pre = '%2'")
                                 .arg(d.tipo)
                                 .arg(p)),
                      1)
                << "no print format";
            if (!d.interfaz) continue;
            const Interfaz& i = interfaz(d.interfaz);
            EXPECT_GT(cuenta(QStringLiteral("select count(*) from %1 i join %2 n on n.%3 = i.%3 "
                                            "where i.tido_cod = %4 and i.pref_pre = '%5'")
                                 .arg(L(i.tabla), L(i.niif), L(i.id))
                                 .arg(d.tipo)
                                 .arg(p)),
                      0)
                << "no interface with its NIIF row in " << i.tabla;
        }
    }
    EXPECT_GT(series, 0);
}

// Every live document of a kind that posts has its one voucher, standing, with lines in
// both books (the demo's documents are all of NIIF years), each book balanced.
TEST_F(DemoCompanyTest, EveryPostedKindsDocumentHasOneBalancedVoucherInBothBooks) {
    int documentos = 0;
    for (const Documento& d : kDocumentos) {
        if (!d.contabiliza) continue;
        SCOPED_TRACE(d.cabecera);
        QString condicion = vivos(d);
        if (*d.contabiliza) condicion += QStringLiteral(" and ") + L(d.contabiliza);
        const QStringList ids =
            columna(QStringLiteral("select %2 from %1 where %3 order by 1").arg(L(d.cabecera), L(d.id), condicion));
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
                EXPECT_GT(cuenta(QStringLiteral("select count(*) from %1 where enco_consec = %2").arg(L(libro), vales[0])),
                          0);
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
// rounded to cents, so each stocked article may differ by a peso at most.
TEST_F(DemoCompanyTest, InventoryAccountsHoldTheStockAtItsAverageCost) {
    const Decimal existencias =
        cifra("select sum(arre_salexist * arre_salprom) from articulo_resumen where arre_salexist <> 0");
    const int articulos = cuenta("select count(*) from articulo_resumen where arre_salexist <> 0");
    ASSERT_GT(articulos, 0);
    for (const char* libro : {"comprobante_detalle d join cuentas c", "comprobante_detalle_niif d join cuentas_niif c"}) {
        SCOPED_TRACE(libro);
        const Decimal libros = cifra(QStringLiteral("select sum(d.code_debito - d.code_credito) from %1 "
                                                    "on c.cuen_cod = d.cuen_cod where c.cuen_tipo = 'I'")
                                         .arg(L(libro)));
        const Decimal diferencia = libros - existencias;
        EXPECT_LE(diferencia.abs(), Decimal(articulos)) << libros.toString(2).toStdString() << " against "
                                                        << existencias.toString(2).toStdString();
        // Every inventory line names its article (the voucher editor asks for it).
        EXPECT_EQ(cuenta(QStringLiteral("select count(*) from %1 on c.cuen_cod = d.cuen_cod where c.cuen_tipo = 'I' "
                                        "and d.arti_cod is null")
                             .arg(L(libro))),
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
