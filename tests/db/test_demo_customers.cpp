// The demo company's customer side, on the company template as the demo ships it: every
// series of the customer documents can post and print, every list a customer-side window
// reads has demo rows, and the demo documents' postings balance in both books and agree
// with the customer ledger, the stock ledger, the cash box and the points ledger.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QStringList>
#include <gtest/gtest.h>

using testsupport::TestDb;

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

struct DemoCustomersTest : ::testing::Test {
    TestDb copia{QString::fromLatin1(testsupport::kCompanyTemplate)};
    std::unique_ptr<fb::Database> db = copia.attach();

    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return db->scalar(sql, p).toString(); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        QStringList out;
        fb::Statement st(*db, sql);
        for (int i = 0; i < int(p.size()); ++i) st.bind(i, p[i]);
        st.execute();
        while (st.next()) out << st.value(0).toString().trimmed();
        return out;
    }
    QString cifra(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return db->scalar(sql, p).toDecimal().toString(2);
    }
};

// The customer documents: type, table, id and series columns, and whether the type prints.
struct Documento {
    int tipo;
    const char* tabla;
    const char* id;
    const char* prefijo;
    bool imprime;
};
const Documento kDocumentos[] = {
    {31, "FACTURAS", "FACT_ID", "PREF_PRE", true},
    {37, "RUTERO", "RUTE_ID", "PREF_PRE", true},
    {41, "NOTAS_DEBITO_CLIENTES", "NDCL_ID", "PREF_PRE", true},
    {42, "NOTAS_CREDITO_CLIENTES", "NCCL_ID", "PREF_PRE", true},
    {43, "APLICACION_CLIENTE", "APCL_ID", "PREF_PRE", true},
    {45, "ANTICIPOS_CLIENTE", "ANCL_ID", "PREF_PRE", true},
    {48, "ENTREGA_MUESTRAS", "ENMU_ID", "PREF_PRE", true},
    {61, "RECIBOS_CAJA", "RECA_ID", "PREF_PRE", true},
    {77, "DEVOLUCION_CHEQUES", "DVCH_ID", "PRBA_PREF", true},
    {81, "PUNTOS_REDENCION", "PTRE_ID", "PREF_PRE", true},
};

// Every active series of every customer document type (those the demo's documents stand
// on among them) has an accounting interface of its type, with its NIIF accounts where the
// type posts in both books, and a print format; and every type has documents in the demo.
TEST_F(DemoCustomersTest, EveryCustomerSeriesPostsInBothBooksAndPrints) {
    for (const Documento& d : kDocumentos) {
        SCOPED_TRACE(d.tabla);
        EXPECT_NE(uno(QStringLiteral("select count(*) from %1 where %2 <> 0").arg(L(d.tabla), L(d.id))), L("0"));
        const QStringList series = columna(
            L("select pref_pre from prefijos where tido_cod = ? and pref_activo = 'S' union "
              "select distinct cast(%1 as varchar(4)) from %2 where %3 <> 0")
                .arg(L(d.prefijo), L(d.tabla), L(d.id)),
            {d.tipo});
        ASSERT_TRUE(series.contains(L("0001")));
        const QStringList posteo = columna(
            L("select trim(coti_interfaz) || '|' || trim(coti_interfaz_id) || '|' || coalesce(trim(coti_niif), '') "
              "from contabilizacion_tipos where tido_cod = ?"),
            {d.tipo});
        for (const QString& serie : series) {
            SCOPED_TRACE(serie.toStdString());
            if (d.imprime)
                EXPECT_EQ(uno(L("select count(*) from formatos where tido_cod = ? and pref_pre = ?"), {d.tipo, serie}),
                          L("1"));
            if (posteo.isEmpty()) continue;   // advances post with the receipt that brings them, sheets not at all
            const QStringList p = posteo.first().split(u'|');
            EXPECT_NE(uno(QStringLiteral("select count(*) from %1 where tido_cod = ? and pref_pre = ?").arg(p[0]),
                          {d.tipo, serie}),
                      L("0"));
            if (!p[2].isEmpty())
                EXPECT_EQ(uno(QStringLiteral("select count(*) from %1 i where i.tido_cod = ? and i.pref_pre = ? and not "
                                             "exists (select 1 from %1_NIIF n where n.%2 = i.%2)")
                                  .arg(p[0], p[1]),
                              {d.tipo, serie}),
                          L("0"));
        }
    }
    // The samples passed to customers (49) post on their own interface too.
    EXPECT_NE(uno(L("select count(*) from interfaz_ventas where tido_cod = 49 and pref_pre = '0001'")), L("0"));
}

// The lists the customer-side windows read and ask to choose from hold demo rows.
TEST_F(DemoCustomersTest, EveryCustomerWindowHasDemoRowsToShow) {
    const struct {
        const char* ventanas;
        const char* consulta;
    } listas[] = {
        {"Tfconsfactventa, Tfvtasxarticli, Tfvtasanualesc",
         "select count(*) from facturas f join facturas_detalle d on d.fact_id = f.fact_id where f.fact_id <> 0"},
        {"Tfcartcliente, Tfmovcliente, Tfhistcartera", "select count(*) from movimiento_clientes"},
        {"Tfabonoscli", "select count(*) from recibos_caja_detalle"},
        {"Tfconsrecicaja", "select count(*) from recibos_caja where reca_id <> 0"},
        {"Tfconsnotadebicar", "select count(*) from notas_debito_clientes where ndcl_id <> 0"},
        {"Tfconsnotacredcar", "select count(*) from notas_credito_clientes where nccl_id <> 0"},
        {"Tfconsanticipocar", "select count(*) from anticipos_cliente where ancl_id <> 0"},
        {"TfconsaplicaCar", "select count(*) from aplicacion_cliente_detalle"},
        {"Tfconsdevolucioncheque", "select count(*) from devolucion_cheques where dvch_id <> 0"},
        {"Tfbuscentregam, Tfconsentregam", "select count(*) from entrega_muestras_detalle"},
        {"Tfentregamcli", "select count(*) from entrega_muestras_clientes"},
        {"Tfbuscrutero, Tfruteros", "select count(*) from rutero_detalle"},
        {"Tflegruteros", "select count(*) from rutero where rute_confimado = 'S'"},
        {"Tffactrutero", "select count(*) from facturas_rutero(current_date - 40, current_date + 40, 0, 0)"},
        {"Tfptoscliente", "select count(*) from puntos_cliente"},
        {"Tfbuscredencion, Tfconsrediptos", "select count(*) from puntos_redencion where ptre_id <> 0"},
        {"Tfredimirptos (prizes offered)", "select count(*) from puntos_premios where ptpr_activo = 'S'"},
        {"Tfpremios", "select count(*) from puntos_premios"},
        {"Tfptosarti", "select count(*) from puntos_articulos"},
        {"Tfrutas", "select count(*) from rutas_entrega"},
        {"Tfvehiculos", "select count(*) from vehiculos"},
        {"Tfbusconductor", "select count(*) from terceros where terc_conductor = 'S'"},
        {"Tfzonas", "select count(*) from zonas"},
        {"Tfvendedores", "select count(*) from vendedores"},
        {"Tfcobrador", "select count(*) from cobradores"},
        {"Tfbuscclie", "select count(*) from clientes"},
    };
    for (const auto& l : listas) EXPECT_NE(uno(L(l.consulta)), L("0")) << l.ventanas;
    // Windows empty on purpose in a new demo: the special points days (none is planned).
    EXPECT_EQ(uno(L("select count(*) from puntos_diasespecial")), L("0"));
}

// Each demo document has one voucher, balanced in the local book and, where its type posts
// in NIIF, in the NIIF book; nothing was left in the posting errors. The receivables, the
// advances, the cash and the goods the documents moved are what their ledgers say.
TEST_F(DemoCustomersTest, DemoPostingsBalanceAndAgreeWithTheLedgers) {
    const struct {
        int tipo;
        const char* ids;
        bool niif;
    } documentos[] = {
        {31, "select fact_id from facturas where pref_pre = '0001'", true},
        {41, "select ndcl_id from notas_debito_clientes where pref_pre = '0001'", true},
        {42, "select nccl_id from notas_credito_clientes where pref_pre = '0001'", true},
        {43, "select apcl_id from aplicacion_cliente where pref_pre = '0001'", true},
        {48, "select enmu_id from entrega_muestras where pref_pre = '0001'", false},
        {49, "select enmu_id from entrega_muestras where pref_pre = '0001'", false},
        {61, "select reca_id from recibos_caja where pref_pre = '0001'", true},
        {77, "select dvch_id from devolucion_cheques where prba_pref = '0001'", true},
        {81, "select ptre_id from puntos_redencion where pref_pre = '0001'", false},
    };
    for (const auto& d : documentos) {
        const QStringList ids = columna(L(d.ids));
        EXPECT_FALSE(ids.isEmpty()) << d.tipo;
        for (const QString& id : ids) {
            SCOPED_TRACE(QStringLiteral("%1-%2").arg(d.tipo).arg(id).toStdString());
            const QStringList consec = columna(
                L("select enco_consec from comprobante_encabezado where enco_tiporef = ? and enco_idref = ?"),
                {d.tipo, id.toInt()});
            ASSERT_EQ(consec.size(), 1);
            for (const char* libro : {"comprobante_detalle", "comprobante_detalle_niif"}) {
                const bool niif = QString::fromLatin1(libro).endsWith(QLatin1String("niif"));
                const QString lineas = uno(QStringLiteral("select count(*) from %1 where enco_consec = ?").arg(L(libro)),
                                           {consec[0].toInt()});
                if (niif && !d.niif) {
                    EXPECT_EQ(lineas, L("0"));
                    continue;
                }
                EXPECT_NE(lineas, L("0")) << libro;
                EXPECT_EQ(cifra(QStringLiteral("select sum(code_debito - code_credito) from %1 where enco_consec = ?")
                                    .arg(L(libro)),
                                {consec[0].toInt()}),
                          L("0.00"))
                    << libro;
            }
        }
    }
    EXPECT_EQ(uno(L("select count(*) from errores")), L("0"));

    // The books against the ledgers, over the vouchers of the customer documents.
    const QString vales = L("(select enco_consec from comprobante_encabezado where enco_tiporef in (31, 41, 42, 43, 48, 49, "
                            "61, 77, 81))");
    auto saldo = [&](const char* libro, const char* cuenta) {
        return cifra(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from %1 where cuen_cod = ? "
                                    "and enco_consec in %2")
                         .arg(L(libro), vales),
                     {L(cuenta)});
    };
    const QString cartera = cifra(L("select sum(mvcl_valor) from movimiento_clientes where mvcl_tipodoc <> 45"));
    const QString anticipos = cifra(L("select sum(mvcl_valor) from movimiento_clientes where mvcl_tipodoc = 45"));
    EXPECT_NE(cartera, L("0.00"));
    EXPECT_EQ(saldo("comprobante_detalle", "13050101"), cartera);
    EXPECT_EQ(saldo("comprobante_detalle_niif", "130505"), cartera);
    EXPECT_EQ(saldo("comprobante_detalle", "28050101"), anticipos);
    EXPECT_EQ(saldo("comprobante_detalle_niif", "280505"), anticipos);
    const QString efectivo = cifra(L("select sum(p.rcpa_monto) from recibos_caja_pago p join recibos_caja r on r.reca_id = "
                                     "p.reca_id where r.pref_pre = '0001' and p.fopa_id = 1"));
    EXPECT_EQ(saldo("comprobante_detalle", "110505"), efectivo);
    EXPECT_EQ(saldo("comprobante_detalle_niif", "110505"), efectivo);
    // The goods that left (invoices and samples, at the ledger's cost), inventory credited.
    const QString mercancia = cifra(L("select sum(round(mvar_cant * mvar_costo, 2)) from movimiento_articulo "
                                      "where mvar_tipodoc in (31, 48) and mvar_idref > 100"));
    EXPECT_EQ(cifra(QStringLiteral("select coalesce(sum(code_debito - code_credito), 0) from comprobante_detalle "
                                   "where cuen_cod in ('14350501', '14350502') and enco_consec in %1")
                        .arg(vales)),
              mercancia);
    EXPECT_EQ(saldo("comprobante_detalle_niif", "143505"),
              cifra(L("select sum(round(mvar_cant * mvar_costo, 2)) from movimiento_articulo where mvar_tipodoc = 31 "
                      "and mvar_idref > 100")));
    // Points: what the invoices earned less the redemption, valued at the point's value.
    EXPECT_EQ(uno(L("select cast(ptacum as integer) from consulta_puntos_cliente(0, '860001234', current_date)")), L("500"));
    EXPECT_EQ(saldo("comprobante_detalle", "41750201"), L("5000.00"));
}

} // namespace
