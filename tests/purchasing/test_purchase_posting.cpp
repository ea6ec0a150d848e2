// The database side of posting purchase documents and of their stock: the posting
// procedures against a purchase interface, the voucher made from a provisional posting,
// the ledger rows that invoice and return lines write, and the supplier costs that
// invoices leave. On a copy of the test company database; each case writes its own rows.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using testsupport::TestDb;
using namespace compras;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }
Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

const QDate kFecha(2024, 3, 15);

struct PostingSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();

    // The ledger rows, vouchers and figures read here are the test's alone.
    void SetUp() override {
        prepare(*db);
        testsupport::removeDemoCustomerDocuments(*db);
        testsupport::removeDemoPurchaseDocuments(*db);
    }

    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    fb::Value uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return compras::uno(*db, nullptr, sql, p); }
    int cuenta(const QString& sql, const std::vector<fb::Value>& p = {}) { return int(uno(sql, p).toInt()); }
    QString texto(const QString& sql, const std::vector<fb::Value>& p = {}) { return uno(sql, p).toString(); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }

    int documento(int t, const char* numero, QDate fecha = kFecha, int run = 0) {
        const int id = nuevo_id(*db, t);
        inserte(*db, Cabecera{t, id, L(numero), run, QStringLiteral("0000"), QStringLiteral("01"), L("800"), fecha});
        return id;
    }
    // An invoice (21) or return (24) line with its price, discount and VAT.
    int linea(int t, int id, const char* art, const char* cant, const char* unidad, const char* factor,
              const char* prunit, const char* dto = "0", const char* iva = "0", const QString& lote = {},
              const QDate& vence = {}) {
        const QString c = t == 21 ? "FCDE" : "DVCD";
        const QString tabla = t == 21 ? "FACTURAS_COMPRAS_DETALLE" : "DEVOLUCIONES_COMPRAS_DET";
        const QString idc = t == 21 ? "FACO_ID" : "DVCO_ID";
        QString sql = QString("insert into %1 (%2, %3_ITEM, ARTI_COD, BODE_COD, %3_CANT, %3_UNIDAD, %3_FACTOR, "
                              "%3_PRUNIT, %3_DTOPORC, %3_IVAPORC, %3_LOTE) values (?, 1, ?, '01', ?, ?, ?, ?, ?, ?, ?) "
                              "returning %3_ID").arg(tabla, idc, c);
        const int linea_id = int(uno(sql, {id, L(art), D(cant), L(unidad), D(factor), D(prunit), D(dto), D(iva),
                                           lote.isEmpty() ? fb::Value() : fb::Value(lote)}).toInt());
        if (vence.isValid()) exec("update facturas_compras_detalle set lote_vence = ? where fcde_id = ?", {vence, linea_id});
        return linea_id;
    }
    QString saldo(const char* art) {
        return texto("select cast(saldo as varchar(30)) from saldo_inventario(?, '01', ?)", {L(art), QDate(2100, 1, 1)});
    }
    void afectar_inventario(const char* valor) {
        exec("update configuracion set conf_valor = ? where conf_modulo = 'COMPRAS' and conf_categoria = 'FACTURAS' "
             "and conf_propiedad = 'AFECTAR INVENTARIO CON LA FACTURA'", {L(valor)});
    }
};

// ---------------------------------------------------------------- posting

struct RealPostingTest : PostingSchemaTest {
    int factura = 0;
    void SetUp() override {
        PostingSchemaTest::SetUp();
        // The vouchers and postings read here are the test's alone.
        exec("delete from comprobante_encabezado");
        exec("delete from contabilizacion");
        exec("insert into interfaz_compras (inco_id, tido_cod, pref_pre, inco_nombre, tico_cod, prco_pre, inco_confirmar, "
             "inco_ctainven, inco_ctaiva, inco_ctartfte, inco_ctartiva, inco_ctartica, inco_ctartcree, inco_ctacxp, "
             "inco_inven, inco_iva, inco_consumo, inco_rtfte, inco_rtiva, inco_rtica, inco_rtcree, inco_cxp) "
             "values (50, 21, '0000', 'Compras', 'CC', 'C1', 'S', '1435', '2408', '2365', '2367', '2368', '2369', '2205', "
             "'K', 'K', 'K', 'K', 'K', 'K', 'K', 'K')");
        exec("insert into interfaz_compras_niif (inco_id, inco_ctainven, inco_ctaiva, inco_ctartfte, inco_ctartiva, "
             "inco_ctartica, inco_ctartcree, inco_ctacxp, inco_inven, inco_iva, inco_consumo, inco_rtfte, inco_rtiva, inco_rtica, "
             "inco_rtcree, inco_cxp) values (50, 'N1435', 'N2408', 'N2365', 'N2367', 'N2368', 'N2369', 'N2205', "
             "'K', 'K', 'K', 'K', 'K', 'K', 'K', 'K')");
        // Voucher lines name accounts of their chart: these, whether the demo charts hold them or not.
        for (const char* c : {"2365", "2367", "2368", "2369", "2205"})
            exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba') matching (cuen_cod)", {L(c)});
        for (const char* c : {"N1435", "N2408", "N2365", "N2367", "N2368", "N2369", "N2205"})
            exec("insert into cuentas_niif (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba')", {L(c)});
        factura = documento(21, "000001");
        exec("update facturas_compra set faco_total = 1190, faco_ivamonto = 190, faco_rtftemonto = 25, "
             "faco_rtivamonto = 28, faco_rticamonto = 7, faco_rtcreem = 4, faco_conc = 'Compra' where faco_id = ?",
             {factura});
    }
    // (error, ver, idc) of a posting procedure; "" when it answered no row.
    QString responde(const QString& sql, const std::vector<fb::Value>& p) {
        const QString idc = sql.contains("_niif") ? "" : " || ',' || idc";
        const QStringList filas = columna("select error || ',' || ver" + idc + " from " + sql, p);
        return filas.join("|");
    }
    QString sumas(int idc, bool niif) {
        return texto(QString("select sum(cnde_debitos) || '/' || sum(cnde_creditos) from contabilizacion_det "
                             "where cntb_id = ? and cnde_item %1 100000").arg(niif ? ">=" : "<"), {idc});
    }
};

TEST_F(RealPostingTest, AnInvoiceBalancesLocallyAndInNiifAndBecomesOneVoucher) {
    const int idc = int(uno("select idc from contabil_factcomp(?, 50)", {factura}).toInt());
    ASSERT_GT(idc, 0);
    EXPECT_EQ(sumas(idc, false), "1190.00/1190.00");
    EXPECT_EQ(columna("select cnde_cuenta || ':' || cnde_debitos || ':' || cnde_creditos || ':' || cnde_terc "
                      "from contabilizacion_det where cntb_id = ? order by cnde_item", {idc}),
              (QStringList{"1435:1000.00:0.00:800", "2408:190.00:0.00:800", "2365:0.00:25.00:800",
                           "2367:0.00:28.00:800", "2368:0.00:7.00:800", "2369:0.00:4.00:800", "2205:0.00:1126.00:800"}));
    EXPECT_EQ(responde("contabil_factcomp_niif(?, 50, ?)", {factura, idc}), "0,S");
    EXPECT_EQ(sumas(idc, true), "1190.00/1190.00");
    EXPECT_EQ(texto("select min(cnde_item) || '-' || max(cnde_item) from contabilizacion_det where cntb_id = ? "
                    "and cnde_item >= 100000", {idc}), "100001-100007");

    exec("execute procedure contabiliza_pendiente(?)", {idc});
    EXPECT_EQ(columna("select enco_tiporef || ':' || enco_idref || ':' || tico_cod || ':' || prco_pref || ':' || enco_numero "
                      "|| ':' || enco_fecha from comprobante_encabezado"),
              QStringList{QString("21:%1:CC:C1:000001:20240315").arg(factura)});
    EXPECT_EQ(columna("select code_item || ':' || cuen_cod from comprobante_detalle order by code_item").size(), 7);
    EXPECT_EQ(texto("select min(code_item) || '-' || max(code_item) || ':' || sum(code_debito) from comprobante_detalle_niif"),
              "1-7:1190.00");
    EXPECT_EQ(texto("select cntb_procesado from contabilizacion where cntb_id = ?", {idc}), "S");

    // Posting again and making the voucher again leaves one voucher, with the same number;
    // a processed or unknown posting makes nothing.
    const int idc2 = int(uno("select idc from contabil_factcomp(?, 50)", {factura}).toInt());
    EXPECT_NE(idc2, idc);
    exec("execute procedure contabiliza_pendiente(?)", {idc2});
    exec("execute procedure contabiliza_pendiente(?)", {idc2});
    exec("execute procedure contabiliza_pendiente(?)", {idc});
    exec("execute procedure contabiliza_pendiente(999999)");
    EXPECT_EQ(columna("select enco_tiporef || ':' || enco_numero from comprobante_encabezado"), QStringList{"21:000001"});
    EXPECT_EQ(cuenta("select count(*) from comprobante_detalle"), 7);
    EXPECT_EQ(cuenta("select count(*) from errores"), 0);
}

TEST_F(RealPostingTest, AMissingAccountIsAnErrorRowAndNoPosting) {
    exec("update interfaz_compras set inco_ctaiva = '' where inco_id = 50");
    for (int vez = 0; vez < 2; ++vez) {   // posting again repeats no error row
        EXPECT_EQ(responde("contabil_factcomp(?, 50)", {factura}), "1,S,0");
        EXPECT_EQ(columna("select erro_tipodoc || ':' || erro_iddoc || ':' || erro_codigo from errores"),
                  QStringList{QString("21:%1:IVA").arg(factura)});
        EXPECT_EQ(cuenta("select count(*) from contabilizacion"), 0);
    }
    // Mended, the errors go and a posting is made; an earlier unprocessed posting goes too.
    exec("update interfaz_compras set inco_ctaiva = '2408' where inco_id = 50");
    EXPECT_EQ(responde("contabil_factcomp(?, 50)", {factura}).left(4), "0,S,");
    EXPECT_EQ(responde("contabil_factcomp(?, 50)", {factura}).left(4), "0,S,");
    EXPECT_EQ(cuenta("select count(*) from errores"), 0);
    EXPECT_EQ(cuenta("select count(*) from contabilizacion"), 1);

    // NIIF errors are of type 1021; unknown documents and interfaces.
    const int idc = int(uno("select max(cntb_id) from contabilizacion").toInt());
    exec("update interfaz_compras_niif set inco_ctacxp = null where inco_id = 50");
    EXPECT_EQ(responde("contabil_factcomp_niif(?, 50, ?)", {factura, idc}), "1,S");
    EXPECT_EQ(columna("select erro_tipodoc || ':' || erro_codigo from errores"), QStringList{"1021:CXP"});
    EXPECT_EQ(cuenta("select count(*) from contabilizacion_det where cnde_item >= 100000"), 0);
    EXPECT_EQ(responde("contabil_factcomp(999999, 50)", {}), "");
    EXPECT_EQ(responde("contabil_factcomp(?, 77)", {factura}), "1,N,0");
    EXPECT_EQ(columna("select erro_tipodoc || ':' || erro_codigo from errores order by erro_id"),
              (QStringList{"1021:CXP", "21:INTERFAZ"}));
    EXPECT_EQ(responde("contabil_factcomp_int(?, 50)", {factura}), "");
    EXPECT_EQ(responde("contabil_cierre_comp_int(?, 50)", {factura}), "");
}

TEST_F(RealPostingTest, AReturnPostsTheOtherWayRound) {
    exec("update interfaz_compras set tido_cod = 24");
    const int dev = documento(24, "000001");
    exec("update devoluciones_compras set dvco_total = 1190, dvco_ivamonto = 190, dvco_rtftemonto = 25, "
         "dvco_rtivamonto = 28, dvco_rticamonto = 7, dvco_rtcreem = 4 where dvco_id = ?", {dev});
    const int idc = int(uno("select idc from contabil_devolcomp(?, 50)", {dev}).toInt());
    EXPECT_EQ(columna("select cnde_cuenta || ':' || cnde_debitos || ':' || cnde_creditos from contabilizacion_det "
                      "where cntb_id = ? and cnde_cuenta in ('1435', '2205') order by cnde_item", {idc}),
              (QStringList{"1435:0.00:1000.00", "2205:1126.00:0.00"}));
    EXPECT_EQ(sumas(idc, false), "1190.00/1190.00");
}

// ---------------------------------------------------------------- stock ledger

TEST_F(PostingSchemaTest, InvoiceLinesEnterTheLedgerWhileTheSettingIsOn) {
    const int f = documento(21, "000001");
    linea(21, f, "P1", "2", "CAJA", "12", "120");
    EXPECT_EQ(saldo("P1"), "24.0000");
    EXPECT_EQ(columna("select mvar_costo || ':' || mvar_tipodoc || ':' || mvar_fecha from movimiento_articulo "
                      "where mvar_tipodoc in (21, 24)"),
              QStringList{"10.0000:21:2024-03-15"});
    // A changed line rewrites its row; annulment takes the rows away.
    exec("update facturas_compras_detalle set fcde_cant = 3 where faco_id = ?", {f});
    EXPECT_EQ(saldo("P1"), "36.0000");
    EXPECT_EQ(cuenta("select count(*) from movimiento_articulo where mvar_tipodoc in (21, 24)"), 1);
    exec("update facturas_compra set faco_anulado = 'S' where faco_id = ?", {f});
    EXPECT_EQ(saldo("P1"), "0.0000");

    // A return's lines leave.
    const int d = documento(24, "000001");
    linea(24, d, "P1", "3", "UND", "1", "10");
    EXPECT_EQ(saldo("P1"), "-3.0000");
    exec("delete from devoluciones_compras where dvco_id = ?", {d});
    EXPECT_EQ(saldo("P1"), "0.0000");
}

TEST_F(PostingSchemaTest, ExpensiveLinesCostWithoutOverflow) {
    // The unit cost of a line: price less discount, less taxes when included, over the factor.
    struct Caso {
        const char *precio, *dto, *iva, *consumo, *factor, *incluidos, *costo;
    };
    for (const Caso& c : {Caso{"900", "0", "19", "0", "1", "N", "900"}, Caso{"1000", "0", "19", "0", "1", "N", "1000"},
                          Caso{"1200000", "10", "19", "0", "12", "N", "90000"},
                          Caso{"1190000", "0", "19", "0", "12", "S", "83333.3333"},
                          Caso{"99999999.99", "0", "0", "0", "0.5", "N", "199999999.98"}})
        EXPECT_EQ(texto("select costo from costo_linea_compra(?, ?, ?, ?, ?, ?)",
                        {L(c.precio), L(c.dto), L(c.iva), L(c.consumo), L(c.factor), L(c.incluidos)}),
                  L(c.costo))
            << c.precio;
    // An invoice line of 1,200,000 a box of 12 is saved and enters the ledger.
    linea(21, documento(21, "000001"), "P1", "1", "CAJA", "12", "1200000");
    EXPECT_EQ(columna("select mvar_costo from movimiento_articulo where mvar_tipodoc = 21"), QStringList{"100000"});
    // Lines of thousands of units, whole or in halves, enter the ledger (a quantity and a
    // factor of eight decimals each).
    linea(21, documento(21, "000002"), "P1", "53677", "UND", "1", "230");
    linea(21, documento(21, "000003"), "P1", "1000001", "UND", "0.5", "10");
    EXPECT_EQ(saldo("P1"), "553689.5000");
}

// Quantity and factor of invoice and order lines keep eight decimals each: what reads
// them (the net a posting takes, the period's purchases per article, the orders pending
// for an article) counts 2,500 boxes of 12 worth 3,000 million whole.
TEST_F(PostingSchemaTest, LargeLinesReachPostingsReportsAndPendingOrdersWhole) {
    const int f = documento(21, "000001");
    linea(21, f, "P1", "2500", "CAJA", "12", "1200000");
    EXPECT_EQ(columna("select articulo || ':' || neto from lineas_doc_compra(21, ?)", {f}),
              QStringList{"P1:3000000000.00"});
    EXPECT_EQ(columna("select articulo || ':' || cantc from lineas_compra_periodo(?, ?, 0) where articulo = 'P1'",
                      {kFecha, kFecha}),
              QStringList{"P1:30000.0000"});

    const int o = nuevo_id(*db, 23);
    inserte(*db, Cabecera{23, o, L("000001"), 0, QStringLiteral("0000"), QStringLiteral("01"), L("800"), kFecha});
    inserte(*db, Linea{23, o, 1, QStringLiteral("P1"), QStringLiteral("01"), D("2000"), L("CAJA"), D("12")});
    exec("update ordenes_compra set ordc_aprobado = 'S' where ordc_id = ?", {o});
    EXPECT_EQ(columna("select cantidad || ':' || base from ordenes_articulo_fecha('P1', ?) where tipo = 23", {kFecha}),
              QStringList{"2000.0000:24000.0000"});
}

TEST_F(PostingSchemaTest, ALineCostsOneUnitsShareOfItsConsumptionTax) {
    // The consumption of a line is the whole line's (per base unit x quantity x factor): a
    // unit carries the line's consumption over its quantity before the VAT comes off.
    struct Caso {
        const char *precio, *consumo, *factor, *incluidos, *cantidad, *costo;
    };
    for (const Caso& c : {Caso{"119", "50", "1", "S", "10", "95.7983"}, Caso{"1428", "60", "12", "S", "1", "95.7983"},
                          Caso{"119", "50", "1", "N", "10", "119"}, Caso{"119", "0", "1", "S", "0", "100"}})
        EXPECT_EQ(texto("select costo from costo_linea_compra(?, 0, 19, ?, ?, ?, ?)",
                        {L(c.precio), L(c.consumo), L(c.factor), L(c.incluidos), L(c.cantidad)}),
                  L(c.costo))
            << c.precio << " " << c.cantidad;

    // One box of 12 at 1,428.00 with 60.00 of consumption, taxes included, in every kind
    // that prices its lines: the ledger's cost and the supplier's.
    exec("insert into proveedores (terc_nit, grpr_cod) values ('800', (select min(grpr_cod) from grupos_proveedores))");
    for (int t : {21, 22, 23, 24, 25}) {
        const Tipo& k = tipo(t);
        const int id = documento(t, "000001");
        const QString pre = QString::fromLatin1(k.id).left(4);   // FACO_ID: FACO
        exec(QString("update %1 set %2_imptos = 'S' where %3 = ?").arg(k.cabecera, pre, k.id), {id});
        if (t != 24) exec(QString("update %1 set %2_actcosprov = 'S' where %3 = ?").arg(k.cabecera, pre, k.id), {id});
        const int fila = inserte(*db, Linea{t, id, 1, "P1", "01", D("1"), "CAJA", D("12")});
        exec(QString("update %1 set %2_prunit = 1428, %2_ivaporc = 19, %2_consumo = 60 where %3 = ?")
                 .arg(k.detalle, k.col, k.linea),
             {fila});
        if (t != 23 && t != 25) {
            EXPECT_EQ(texto("select mvar_costo from movimiento_articulo where mvar_tipodoc = ? and mvar_idref = ?", {t, id}),
                      "95.7983")
                << t;
        }
        if (t != 24) {
            EXPECT_EQ(texto("select cast(costo as varchar(20)) from costo_proveedor('800', 'P1', ?)", {kFecha}), "95.80") << t;
            exec("delete from proveedor_articulo");
        }
    }
}

TEST_F(PostingSchemaTest, WhatMovesNothing) {
    // The setting off.
    afectar_inventario("NO");
    linea(21, documento(21, "000001"), "P1", "1", "UND", "1", "5");
    EXPECT_EQ(saldo("P1"), "0.0000");
    afectar_inventario("SI");

    // An article without stock.
    exec("update articulo set arti_exist = 'N' where arti_cod = 'P2'");
    linea(21, documento(21, "000002"), "P2", "1", "UND", "1", "5");
    EXPECT_EQ(saldo("P2"), "0.0000");

    // Lines taken from a supplier delivery.
    const int r = documento(22, "000001");
    inserte(*db, Linea{22, r, 1, "P1", "01", D("4"), "UND", D("1")});
    const int corr = corrida(*db, 21, {{22, r}});
    linea(21, documento(21, "000003", kFecha, corr), "P1", "4", "UND", "1", "5");
    EXPECT_EQ(cuenta("select count(*) from movimiento_articulo where mvar_tipodoc = 21"), 0);

    // A header still with id 0 until it takes its id; a new lot is kept with its expiry.
    inserte(*db, Cabecera{21, 0, L("000004"), 0, "0000", "01", "800", kFecha});
    linea(21, 0, "P1", "1", "UND", "1", "5", "0", "0", "L-7", QDate(2025, 1, 31));
    EXPECT_EQ(cuenta("select count(*) from movimiento_articulo where mvar_tipodoc in (21, 24)"), 0);
    const int id = nuevo_id(*db, 21);
    exec("update facturas_compra set faco_id = ? where faco_id = 0", {id});
    EXPECT_EQ(columna("select mvar_idref || ':' || mvar_cant || ':' || mvar_lote from movimiento_articulo "
                      "where mvar_tipodoc in (21, 24)"),
              QStringList{QString("%1:1.0000:L-7").arg(id)});
    EXPECT_EQ(texto("select lote_vence from lotes where arti_cod = 'P1' and lote_nro = 'L-7'"), "2025/01/31");
}

// ---------------------------------------------------------------- supplier costs

TEST_F(PostingSchemaTest, InvoicesWithTheFlagLeaveTheSupplierCost) {
    exec("insert into proveedores (terc_nit, grpr_cod) values ('800', (select min(grpr_cod) from grupos_proveedores))");
    auto costo = [&](const QDate& fecha) {
        return columna("select cast(costo as varchar(20)) from costo_proveedor('800', 'P1', ?)", {fecha}).join("|");
    };
    // Flag off: nothing.
    linea(21, documento(21, "000001"), "P1", "1", "CAJA", "12", "100", "10");
    EXPECT_EQ(costo(QDate(2100, 1, 1)), "");

    // 100.00 less 10 % per box of 12.
    const int f = documento(21, "000002");
    exec("update facturas_compra set faco_actcosprov = 'S' where faco_id = ?", {f});
    linea(21, f, "P1", "1", "CAJA", "12", "100", "10");
    EXPECT_EQ(costo(kFecha), "7.50");
    EXPECT_EQ(costo(kFecha.addDays(-1)), "");

    // An older invoice leaves a later cost alone; taxes included are taken out.
    const int vieja = documento(21, "000003", kFecha.addDays(-10));
    exec("update facturas_compra set faco_actcosprov = 'S' where faco_id = ?", {vieja});
    linea(21, vieja, "P1", "1", "UND", "1", "3");
    EXPECT_EQ(costo(kFecha), "7.50");
    const int incl = documento(21, "000004", kFecha.addDays(1));
    exec("update facturas_compra set faco_actcosprov = 'S', faco_imptos = 'S' where faco_id = ?", {incl});
    linea(21, incl, "P1", "1", "UND", "1", "119", "0", "19");
    EXPECT_EQ(costo(kFecha.addDays(1)), "100.00");
}

// Annulling (or deleting) a document that left a supplier cost gives back what its save
// found, unless a later document or a hand changed the cost since: then what a later
// document found becomes what this one found, and a hand's change stays. Supplier 800's
// P1 starts at 5.00 thirty days before kFecha (or without a row); each document is one
// line of one unit, saved with the flag on, at kFecha plus its days.
TEST_F(PostingSchemaTest, AnnulmentGivesBackTheSupplierCostItsSaveLeft) {
    exec("insert into proveedores (terc_nit, grpr_cod) values ('800', (select min(grpr_cod) from grupos_proveedores))");
    struct Paso {
        char que;              // D document, A annul, B delete, M cost by hand, C a code given by hand
        const char* nombre;    // the document
        int tipo = 21;
        int dias = 0;
        const char* precio = nullptr;
        const char* despues = nullptr;   // "cost:date" of the row after the step ("" no row), when checked
    };
    struct Caso {
        const char* titulo;
        bool fila;   // the row at 5.00 is there before
        std::vector<Paso> pasos;
    };
    const char* kInicial = "5.00:2024-02-14";
    const Caso casos[] = {
        {"invoice", true, {{'D', "a", 21, 0, "7", "7.00:2024-03-15"}, {'A', "a", 21, 0, nullptr, kInicial}}},
        {"delivery", true, {{'D', "a", 22, 0, "7", "7.00:2024-03-15"}, {'A', "a", 22, 0, nullptr, kInicial}}},
        {"order", true, {{'D', "a", 23, 0, "7", "7.00:2024-03-15"}, {'A', "a", 23, 0, nullptr, kInicial}}},
        {"quotation", true, {{'D', "a", 25, 0, "7", "7.00:2024-03-15"}, {'A', "a", 25, 0, nullptr, kInicial}}},
        {"deleted", true, {{'D', "a", 21, 0, "7"}, {'B', "a", 21, 0, nullptr, kInicial}}},
        {"row added", false, {{'D', "a", 21, 0, "7", "7.00:2024-03-15"}, {'A', "a", 21, 0, nullptr, ""}}},
        {"row added, then given a code", false,
         {{'D', "a", 21, 0, "7"}, {'C', ""}, {'A', "a", 21, 0, nullptr, "0.00:-"}}},
        {"first of two annulled first", true,
         {{'D', "a", 21, 0, "7"}, {'D', "b", 22, 1, "9", "9.00:2024-03-16"}, {'A', "a", 21, 0, nullptr, "9.00:2024-03-16"},
          {'A', "b", 22, 0, nullptr, kInicial}}},
        {"last of two annulled first", true,
         {{'D', "a", 21, 0, "7"}, {'D', "b", 23, 1, "9"}, {'A', "b", 23, 0, nullptr, "7.00:2024-03-15"},
          {'A', "a", 21, 0, nullptr, kInicial}}},
        {"two of one day at one price", true,
         {{'D', "a", 21, 0, "7"}, {'D', "b", 21, 0, "7"}, {'A', "a", 21, 0, nullptr, "7.00:2024-03-15"},
          {'A', "b", 21, 0, nullptr, kInicial}}},
        {"an older document changes nothing, nor does its annulment", true,
         {{'D', "a", 21, 0, "7"}, {'D', "c", 21, -10, "3", "7.00:2024-03-15"}, {'A', "c", 21, 0, nullptr, "7.00:2024-03-15"}}},
        {"changed by hand since", true,
         {{'D', "a", 21, 0, "7"}, {'M', "", 21, 0, "8"}, {'A', "a", 21, 0, nullptr, "8.00:2024-03-15"}}},
    };
    int numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titulo);
        exec("delete from proveedor_articulo where terc_nit = '800'");
        if (c.fila)
            exec("insert into proveedor_articulo (terc_nit, arti_cod, pvar_costo, pvar_fecha) values ('800', 'P1', 5, ?)",
                 {kFecha.addDays(-30)});
        std::map<std::string, int> ids;
        for (const Paso& p : c.pasos) {
            const Tipo& k = tipo(p.tipo);
            const QString pre = QString::fromLatin1(k.id).left(4);
            if (p.que == 'D') {
                const int id = documento(p.tipo, QString::number(++numero).rightJustified(6, '0').toLatin1().constData(),
                                         kFecha.addDays(p.dias));
                ids[p.nombre] = id;
                exec(QString("update %1 set %2_actcosprov = 'S' where %3 = ?").arg(k.cabecera, pre, k.id), {id});
                const int fila = inserte(*db, Linea{p.tipo, id, 1, "P1", "01", D("1"), "UND", D("1")});
                exec(QString("update %1 set %2_prunit = ? where %3 = ?").arg(k.detalle, k.col, k.linea), {D(p.precio), fila});
            } else if (p.que == 'A') {
                exec(QString("update %1 set %2 = 'S' where %3 = ?").arg(k.cabecera, k.anulado, k.id), {ids.at(p.nombre)});
            } else if (p.que == 'B') {
                exec(QString("delete from %1 where %2 = ?").arg(k.cabecera, k.id), {ids.at(p.nombre)});
            } else if (p.que == 'M') {
                exec("update proveedor_articulo set pvar_costo = ? where terc_nit = '800' and arti_cod = 'P1'", {D(p.precio)});
            } else if (p.que == 'C') {
                exec("update proveedor_articulo set pvar_cod = 'T-1' where terc_nit = '800' and arti_cod = 'P1'");
            }
            if (p.despues)
                EXPECT_EQ(columna("select cast(pvar_costo as numeric(15,2)) || ':' || coalesce(cast(pvar_fecha as varchar(10)), '-') "
                                  "from proveedor_articulo where terc_nit = '800' and arti_cod = 'P1'")
                              .join("|"),
                          L(p.despues))
                    << p.que << " " << p.nombre;
        }
    }
    // Nothing is left noted of documents annulled or deleted.
    EXPECT_EQ(cuenta("select count(*) from costo_proveedor_documento d where not exists (select 1 from facturas_compra f "
                     "where f.faco_id = d.cpdo_iddoc and f.faco_anulado = 'N') and d.tido_cod = 21"),
              0);
}

} // namespace
