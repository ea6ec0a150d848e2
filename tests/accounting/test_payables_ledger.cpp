// The payables ledger on copies of the test company database: a document's balance and
// withholdings as a payment finds it (the lookup's codes), the balance flag, an advance's
// sign, and the reconciliation of a supplier's balance, open documents and movements over
// generated data of many suppliers, in pesos and in a foreign currency.

#include "cxpagar_datos.h"
#include "../purchasing/purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using testsupport::TestDb;

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

struct LedgerTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    const QDate dia = QDate(2025, 3, 10);

    void SetUp() override { compras::prepare(*db); }
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toString();
    }
    QString monto(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toDecimal().toString(2);
    }
    // An invoice of supplier 800 for 1,190.00 with 64.00 of withholdings.
    void factura(int id, const char* numero, const QDate& fecha) {
        exec(L("insert into facturas_compra (faco_id, terc_nit, pref_pre, bode_cod, faco_numero, faco_fecha, faco_vence, "
               "faco_total, faco_rtftemonto, faco_rtivamonto, faco_rticamonto, faco_rtcreem) "
               "values (?, '800', '0000', '01', ?, ?, ?, 1190, 25, 28, 7, 4)"),
             {id, L(numero), fecha, fecha.addDays(30)});
    }
    void egreso(int id, const QDate& fecha, int tipodoc, int iddoc, const char* abono) {
        exec(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
               "values (?, 62, '0000', ?, ?, '800')"),
             {id, QString::number(id), fecha});
        exec(L("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_abono) values (?, 1, ?, ?, ?)"),
             {id, tipodoc, iddoc, L(abono)});
    }
    // id:error:saldo:rtfte of the lookup.
    QString busque(int tipo, const char* numero, const char* nit, const QDate& fecha, int bandera = 0) {
        return uno(L("select id || ':' || error || ':' || saldo || ':' || rtfte "
                     "from busca_id_doc_cxpagar(?, '0000', ?, ?, ?, ?)"),
                   {tipo, L(numero), L(nit), fecha, bandera});
    }
};

TEST_F(LedgerTest, LookupCodesAndBalances) {
    factura(70, "000070", dia);
    EXPECT_EQ(busque(21, "000070", "800", dia), L("70:0:1126.00:25.00"));
    egreso(1, dia.addDays(5), 21, 70, "1000");
    EXPECT_EQ(busque(21, "000070", "800", dia.addDays(5)), L("70:0:126.00:25.00"));
    // Flag 1 counts only the settlements dated up to the date; flag 0 all of them.
    EXPECT_EQ(busque(21, "000070", "800", dia.addDays(2), 1), L("70:0:1126.00:25.00"));
    EXPECT_EQ(busque(21, "000070", "800", dia.addDays(2), 0), L("70:0:126.00:25.00"));
    EXPECT_EQ(monto(L("select saldo from saldo_doc_cxpagar(21, 70, ?, 1)"), {dia.addDays(4)}), L("1126.00"));
    EXPECT_EQ(monto(L("select saldo from saldo_doc_cxpagar(21, 70, ?, 1)"), {dia.addDays(5)}), L("126.00"));
    EXPECT_EQ(monto(L("select saldo from saldo_doc_cxpagar(21, 999, ?, 0)"), {dia}), L("0.00"));

    // Another supplier's (the id still named), a payment dated before the document, a
    // paid one, an unknown one: the codes, amounts zeroed.
    EXPECT_EQ(busque(21, "000070", "801", dia.addDays(5)), L("70:2:0.00:0.00"));
    EXPECT_EQ(busque(21, "000070", "800", dia.addDays(-1)), L("70:3:0.00:0.00"));
    egreso(2, dia.addDays(6), 21, 70, "126");
    EXPECT_EQ(busque(21, "000070", "800", dia.addDays(6)), L("70:4:0.00:0.00"));
    EXPECT_EQ(busque(21, "000099", "800", dia), L("0:1:0.00:0.00"));
    // An annulled voucher settles nothing; an annulled document is not found.
    exec(L("update egresos set egre_anulado = 'S' where egre_id = 2"));
    EXPECT_EQ(busque(21, "000070", "800", dia.addDays(6)), L("70:0:126.00:25.00"));
    exec(L("update facturas_compra set faco_anulado = 'S' where faco_id = 70"));
    EXPECT_EQ(busque(21, "000070", "800", dia.addDays(6)), L("0:1:0.00:0.00"));
}

// A voucher or application to another supplier settles nothing of 800's invoice: not its
// balance, not his open documents, not his movements; his own voucher does, everywhere.
TEST_F(LedgerTest, OnlyTheDocumentsSupplierSettlesIt) {
    factura(70, "000070", dia);
    exec(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
           "values (3, 62, '0000', '3', ?, '801')"),
         {dia});
    exec(L("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_abono) values (3, 1, 21, 70, 500)"));
    exec(L("insert into aplicacion_provedor (appr_id, pref_pre, appr_numero, appr_fecha, terc_nit) "
           "values (4, '0000', '000004', ?, '801')"),
         {dia});
    exec(L("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
           "values (4, 1, 21, 70, 100)"));
    egreso(1, dia, 21, 70, "1000");
    const QDate fin = dia.addDays(1);
    EXPECT_EQ(monto(L("select saldo from saldo_doc_cxpagar(21, 70, ?, 1)"), {fin}), L("126.00"));
    EXPECT_EQ(busque(21, "000070", "800", fin), L("70:0:126.00:25.00"));
    EXPECT_EQ(columna(L("select tipo || ':' || id || ':' || saldo from cxpagar_proveedor('800', ?, 0)"), {fin}),
              QStringList{L("21:70:126.00")});
    EXPECT_EQ(monto(L("select saldo from saldo_proveedor('800', ?, 0)"), {fin}), L("126.00"));
    EXPECT_EQ(columna(L("select trim(tipodoc) || ':' || debito || ':' || credito || ':' || saldo "
                        "from movimiento_cxpagar_desde_hasta('800', ?, ?, 0)"),
                      {dia, fin}),
              (QStringList{L("FACTCOMP:1126.00:0.00:1126.00"), L("EGRESOS:0.00:1000.00:126.00")}));
    EXPECT_TRUE(columna(L("select iddoc from movimiento_cxpagar_desde_hasta('801', ?, ?, 0)"), {dia, fin}).isEmpty());
}

// A cash receipt's crossing settles the payable of its third party by its amount, withholding
// and discount: in the document's balance and withholdings, its payments, the supplier's
// balance, open documents and movements. Every change of the receipt or its crossing moves
// all of them together, and annulling or deleting takes the settlement back.
TEST_F(LedgerTest, CashReceiptCrossingsSettleTheThirdPartysPayables) {
    factura(70, "000070", dia);
    exec(L("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id) "
           "values (80, '0000', '00000080', ?, '800', 1)"),
         {dia.addDays(3)});
    exec(L("insert into recibos_caja_crucec (reca_id, rccr_item, rccr_tipodoc, rccr_iddoc, rccr_prefijo, rccr_numero, "
           "rccr_abono, rccr_rtfte, rccr_dtof) values (80, 1, 21, 70, '0000', '000070', 280, 10, 10)"));
    const QDate fin = dia.addDays(40);
    // balance of the document | its withholding left | supplier balance | open rows | receipt's movements
    auto estado = [&] {
        return monto(L("select saldo from saldo_doc_cxpagar(21, 70, ?, 0)"), {fin}) + L(" | ")
               + monto(L("select rtfte from cxpagar_doc(21, 70, ?, 0, 0)"), {fin}) + L(" | ")
               + monto(L("select saldo from saldo_proveedor('800', ?, 0)"), {fin}) + L(" | ")
               + columna(L("select tipo || ':' || id || ':' || saldo from cxpagar_proveedor('800', ?, 0)"), {fin})
                     .join(L(",")) + L(" | ")
               + columna(L("select trim(tipodoc) || ':' || iddoc || ':' || prefijo || numero || ':' || fecha || ':' "
                           "|| credito || ':' || saldo from movimiento_cxpagar_desde_hasta('800', ?, ?, 0) "
                           "where tipodoc = 'RECICAJA'"),
                         {dia, fin})
                     .join(L(","));
    };
    const QString cruzado = L("826.00 | 15.00 | 826.00 | 21:70:826.00 | RECICAJA:80:000000000080:2025-03-13:300.00:826.00");
    const QString sin_cruce = L("1126.00 | 25.00 | 1126.00 | 21:70:1126.00 | ");
    EXPECT_EQ(estado(), cruzado);
    // The payments of the invoice show the receipt (type 61), its withholding apart.
    EXPECT_EQ(columna(L("select tipoab || ':' || idab || ':' || prefijo || numero || ':' || abono || ':' || retes "
                        "from abonos_documento_cxpagar(21, 70)")),
              QStringList{L("61:80:000000000080:300.00:10.00")});
    // Before the receipt's date the invoice is whole; the lookup of a payment after it sees the rest.
    EXPECT_EQ(monto(L("select saldo from saldo_proveedor('800', ?, 0)"), {dia.addDays(2)}), L("1126.00"));
    EXPECT_EQ(busque(21, "000070", "800", dia.addDays(3), 1), L("70:0:826.00:15.00"));

    const QString movido = L("826.00 | 15.00 | 826.00 | 21:70:826.00 | RECICAJA:80:000000000080:2025-03-20:300.00:826.00");
    const QString doble = L("546.00 | 15.00 | 546.00 | 21:70:546.00 | RECICAJA:80:000000000080:2025-03-20:580.00:546.00");
    const struct { const char* sql; QString esperado; } pasos[] = {
        {"update recibos_caja set reca_anulado = 'S' where reca_id = 80", sin_cruce},
        {"update recibos_caja set reca_anulado = 'N' where reca_id = 80", cruzado},
        {"update recibos_caja set reca_fecha = reca_fecha + 7 where reca_id = 80", movido},
        {"update recibos_caja_crucec set rccr_abono = 560 where reca_id = 80", doble},
        // Another third party's receipt settles nothing of 800's invoice; back to him, it does.
        {"update recibos_caja set terc_nit = '801' where reca_id = 80", sin_cruce},
        {"update recibos_caja set terc_nit = '800' where reca_id = 80", doble},
        {"update recibos_caja set reca_id = 81 where reca_id = 80",
         L("546.00 | 15.00 | 546.00 | 21:70:546.00 | RECICAJA:81:000000000080:2025-03-20:580.00:546.00")},
        {"update recibos_caja_crucec set rccr_iddoc = 71 where reca_id = 81", sin_cruce},
        {"update recibos_caja_crucec set rccr_iddoc = 70 where reca_id = 81",
         L("546.00 | 15.00 | 546.00 | 21:70:546.00 | RECICAJA:81:000000000080:2025-03-20:580.00:546.00")},
        {"delete from recibos_caja_crucec where reca_id = 81", sin_cruce},
    };
    for (const auto& p : pasos) {
        exec(L(p.sql));
        EXPECT_EQ(estado(), p.esperado) << p.sql;
    }
    exec(L("insert into recibos_caja_crucec (reca_id, rccr_item, rccr_tipodoc, rccr_iddoc, rccr_abono) "
           "values (81, 1, 21, 70, 300)"));
    EXPECT_EQ(monto(L("select saldo from saldo_doc_cxpagar(21, 70, ?, 0)"), {fin}), L("826.00"));
    exec(L("delete from recibos_caja where reca_id = 81"));
    EXPECT_EQ(estado(), sin_cruce);
    EXPECT_EQ(uno(L("select count(*) from abonos_mov_cxpagar where clase = 3")), L("0"));
}

TEST_F(LedgerTest, SignsOfTheFiveKindsAndTheNotesCree) {
    exec(L("insert into devoluciones_compras (dvco_id, terc_nit, pref_pre, bode_cod, dvco_numero, dvco_fecha, dvco_total, "
           "dvco_rtftemonto) values (5, '800', '0000', '01', '000005', ?, 500, 10)"),
         {dia});
    for (const char* t : {"notas_debito_proveedor:ndpr", "notas_credito_proveedor:ncpr"}) {
        const QStringList n = L(t).split(':');
        exec(L("insert into %1 (%2_id, terc_nit, pref_pre, %2_numero, %2_fecha, %2_monto, %2_ivamonto, %2_rtftemonto, "
               "%2_rtcreem) values (6, '800', '0000', '000006', ?, 1000, 190, 25, 4)").arg(n[0], n[1]),
             {dia});
    }
    exec(L("insert into anticipos_proveedor (anpr_id, terc_nit, pref_pre, anpr_numero, anpr_fecha, anpr_base, "
           "anpr_ivamonto, anpr_rtftemonto) values (7, '800', '0000', '000007', ?, 300, 57, 5)"),
         {dia});
    const QString saldo = L("select saldo from saldo_doc_cxpagar(?, ?, ?, 0)");
    EXPECT_EQ(monto(saldo, {24, 5, dia}), L("-490.00"));
    EXPECT_EQ(monto(saldo, {51, 6, dia}), L("1161.00"));   // CREE deducted: no date set
    EXPECT_EQ(monto(saldo, {52, 6, dia}), L("-1161.00"));
    EXPECT_EQ(monto(saldo, {55, 7, dia}), L("-352.00"));
    // From the setting's date on, a note keeps its CREE withholding.
    exec(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
           "('CARTERA', 'SALDOS', 'FECHA AUTORETENEDOR DE RETENCION CREE', ?) "
           "matching (conf_modulo, conf_categoria, conf_propiedad)"),
         {dia.toString(L("yyyy/MM/dd"))});
    EXPECT_EQ(monto(saldo, {51, 6, dia}), L("1165.00"));
    EXPECT_EQ(monto(saldo, {52, 6, dia}), L("-1165.00"));
    // An application: its positive line settles the debit note, its negative one the advance.
    exec(L("insert into aplicacion_provedor (appr_id, pref_pre, appr_numero, appr_fecha, terc_nit) "
           "values (9, '0000', '000009', ?, '800')"),
         {dia});
    exec(L("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
           "values (9, 1, 51, 6, 300)"));
    exec(L("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
           "values (9, 2, 55, 7, -300)"));
    EXPECT_EQ(monto(saldo, {51, 6, dia}), L("865.00"));
    EXPECT_EQ(monto(saldo, {55, 7, dia}), L("-52.00"));
    EXPECT_EQ(monto(L("select saldo from saldo_proveedor('800', ?, 0)"), {dia}), L("-842.00"));   // 865 - 490 - 1165 - 52
}

// ---------------------------------------------------------------- postings

struct PayablesPostingTest : LedgerTest {
    void SetUp() override {
        LedgerTest::SetUp();
        // Local accounts with NIIF equivalents ("N" + the code), the payables interface 4
        // (the demo's of series "0000" give way to it) and the cash interface 6.
        exec(L("delete from interfaz_cxpagar where pref_pre = '0000'"));
        for (const char* c : {"T-GASTO", "T-IVA", "T-RTFTE", "T-RTIVA", "T-RTICA", "T-RCREE", "T-CXP", "T-ANT", "T-DTO",
                              "T-CAJA", "T-BANCO", "T-CXC", "T-DIF", "T-OTRA"})
            exec(L("update or insert into cuentas (cuen_cod, cuen_nom, cuen_eqniif) values (?, ?, ?) matching (cuen_cod)"),
                 {L(c), L(c), L("N") + L(c)});
        exec(L("insert into interfaz_cxpagar (incp_id, tido_cod, pref_pre, incp_nombre, tico_cod, prco_pre, incp_confirmar, "
               "incp_ctaiva, incp_ctartfte, incp_ctartiva, incp_ctartica, incp_ctartcree, incp_ctacxp, incp_ctaanticipo, "
               "incp_ctadifcambio) values (4, 51, '0000', 'Notas', 'CC', '0001', 'S', 'T-IVA', 'T-RTFTE', 'T-RTIVA', "
               "'T-RTICA', 'T-RCREE', 'T-CXP', 'T-ANT', 'T-DIF')"));
        exec(L("update or insert into interfaz_caja (incj_id, incj_nombre, tido_cod, pref_pre, tico_cod, prco_pre, "
               "incj_ctacxp, incj_ctartfte, incj_ctadto, incj_ctaanticipo, incj_ctacxc) "
               "values (6, 'Egresos', 62, '0000', 'CC', '0001', 'T-CXP', 'T-RTFTE', 'T-DTO', 'T-ANT', 'T-CXC') "
               "matching (incj_id)"));
        exec(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
               "('CONTABILIDAD', 'GENERAL', 'GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS', 'EQUIVALENCIAS') "
               "matching (conf_modulo, conf_categoria, conf_propiedad)"));
    }
    void nota_debito(int id, const char* causa) {
        exec(L("insert into notas_debito_proveedor (ndpr_id, terc_nit, pref_pre, ndpr_numero, ndpr_fecha, ndpr_monto, "
               "ndpr_ivamonto, ndpr_rtftemonto, ndpr_ctacausa, ndpr_proy, ndpr_centro) "
               "values (?, '800', '0000', ?, ?, 1000, 190, 25, ?, 'P1', 'C1')"),
             {id, QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')), dia, causa ? fb::Value(L(causa)) : fb::Value()});
    }
    // ERROR:VER:IDC of a local posting procedure.
    QString local(const char* proc, int id, int interfaz) {
        return uno(L("select error || ':' || ver || ':' || idc from ") + L(proc) + L("(?, ?)"), {id, interfaz});
    }
    QString niif(const char* proc, int id, int interfaz, int idc) {
        return uno(L("select error || ':' || ver from ") + L(proc) + L("(?, ?, ?)"), {id, interfaz, idc});
    }
    int idc(const QString& respuesta) { return respuesta.section(L(":"), 2).toInt(); }
    // "item account debit credit [project centre]" per line of a posting.
    QStringList lineas(int idc) {
        return columna(L("select cnde_item || ' ' || cnde_cuenta || ' ' || cnde_debitos || ' ' || cnde_creditos "
                         "|| coalesce(' ' || cnde_proy || ' ' || cnde_centro, '') "
                         "from contabilizacion_det where cntb_id = ? order by cnde_item"),
                       {idc});
    }
};

TEST_F(PayablesPostingTest, DebitNoteBalancedLocalAndNiifAndRepostedOnce) {
    nota_debito(31, "T-GASTO");
    const QString r = local("contabil_notadbpr", 31, 4);
    ASSERT_TRUE(r.startsWith(L("0:S:"))) << r.toStdString();
    EXPECT_EQ(niif("contabil_notadbpr_niif", 31, 4, idc(r)), L("0:S"));
    EXPECT_EQ(lineas(idc(r)), (QStringList{L("1 T-GASTO 1000.00 0.00 P1 C1"), L("2 T-IVA 190.00 0.00"),
                                           L("3 T-RTFTE 0.00 25.00"), L("4 T-CXP 0.00 1165.00"),
                                           L("100001 NT-GASTO 1000.00 0.00 P1 C1"), L("100002 NT-IVA 190.00 0.00"),
                                           L("100003 NT-RTFTE 0.00 25.00"), L("100004 NT-CXP 0.00 1165.00")}));
    // Posting again replaces the unprocessed posting: one posting, no errors.
    const QString otra = local("contabil_notadbpr", 31, 4);
    EXPECT_EQ(uno(L("select count(*) from contabilizacion where cntb_tiporef = 51 and cntb_idref = 31")), L("1"));
    EXPECT_EQ(lineas(idc(otra)).size(), 4);
    // The note's own payable account; a credit note the other way round.
    exec(L("update notas_debito_proveedor set ndpr_ctapagar = 'T-OTRA' where ndpr_id = 31"));
    EXPECT_EQ(lineas(idc(local("contabil_notadbpr", 31, 4))).last(), L("4 T-OTRA 0.00 1165.00"));
    exec(L("insert into notas_credito_proveedor (ncpr_id, terc_nit, pref_pre, ncpr_numero, ncpr_fecha, ncpr_monto, "
           "ncpr_ivamonto, ncpr_ctacausa) values (32, '800', '0000', '000032', ?, 200, 38, 'T-GASTO')"),
         {dia});
    EXPECT_EQ(lineas(idc(local("contabil_notacrpr", 32, 4))),
              (QStringList{L("1 T-GASTO 0.00 200.00"), L("2 T-IVA 0.00 38.00"), L("3 T-CXP 238.00 0.00")}));
}

TEST_F(PayablesPostingTest, MissingAccountsAreErrorRowsAndNoPosting) {
    nota_debito(33, nullptr);
    const QString errores = L("select erro_tipodoc || ':' || erro_codigo from errores where erro_iddoc = 33 "
                              "and erro_tipodoc in (51, 1051)");
    for (int vez = 0; vez < 2; ++vez) {
        EXPECT_EQ(local("contabil_notadbpr", 33, 4), L("1:S:0"));
        EXPECT_EQ(columna(errores), QStringList{L("51:GASTO")});
    }
    EXPECT_EQ(uno(L("select count(*) from contabilizacion where cntb_tiporef = 51 and cntb_idref = 33")), L("0"));
    // An unknown interface; an annulled note answers nothing.
    EXPECT_EQ(local("contabil_notadbpr", 33, 99), L("1:N:0"));
    EXPECT_EQ(columna(errores), QStringList{L("51:INTERFAZ")});
    exec(L("update notas_debito_proveedor set ndpr_anulado = 'S' where ndpr_id = 33"));
    EXPECT_TRUE(columna(L("select idc from contabil_notadbpr(33, 4)")).isEmpty());
    // A NIIF account without equivalent is a NIIF error row; the local posting stands.
    nota_debito(34, "T-GASTO");
    exec(L("update cuentas set cuen_eqniif = null where cuen_cod = 'T-IVA'"));
    const QString r = local("contabil_notadbpr", 34, 4);
    EXPECT_EQ(niif("contabil_notadbpr_niif", 34, 4, idc(r)), L("1:S"));
    EXPECT_EQ(columna(L("select erro_tipodoc || ':' || erro_codigo from errores where erro_iddoc = 34")),
              QStringList{L("1051:IVA")});
    EXPECT_EQ(lineas(idc(r)).size(), 4);
}

TEST_F(PayablesPostingTest, ApplicationAndVouchers) {
    exec(L("insert into aplicacion_provedor (appr_id, pref_pre, appr_numero, appr_fecha, terc_nit) "
           "values (41, '0000', '000041', ?, '800')"),
         {dia});
    exec(L("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
           "values (41, 1, 21, 70, 500)"));
    exec(L("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado) "
           "values (41, 2, 55, 71, -500)"));
    EXPECT_EQ(lineas(idc(local("contabil_aplicapr", 41, 4))),
              (QStringList{L("1 T-CXP 500.00 0.00"), L("2 T-ANT 0.00 500.00")}));

    // A voucher without lines of its own: payables against withholdings, discount and cash.
    exec(L("update or insert into formas_pago (fopa_id, fopa_nom, fopa_ctaconta) values (1, 'Efectivo', 'T-CAJA') "
           "matching (fopa_id)"));
    exec(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
           "values (51, 62, '0000', '000051', ?, '800')"),
         {dia});
    exec(L("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_abono, egde_rtfte, egde_dtof) "
           "values (51, 1, 21, 70, 900, 20, 10)"));
    exec(L("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_monto) values (51, 1, 1, 1, 900)"));
    EXPECT_EQ(lineas(idc(local("contabil_egreso", 51, 6))),
              (QStringList{L("1 T-CXP 930.00 0.00"), L("2 T-RTFTE 0.00 20.00"), L("3 T-DTO 0.00 10.00"),
                           L("4 T-CAJA 0.00 900.00")}));
    // With its own accounting lines, those are posted (NIIF by equivalence).
    exec(L("insert into egresos_contabilidad (egre_id, egco_item, cuen_cod, egco_debito, egco_credito) "
           "values (51, 1, 'T-OTRA', 300, 0)"));
    exec(L("insert into egresos_contabilidad (egre_id, egco_item, cuen_cod, egco_debito, egco_credito) "
           "values (51, 2, 'T-CAJA', 0, 300)"));
    const QString r = local("contabil_egreso", 51, 6);
    EXPECT_EQ(niif("contabil_egreso_niif", 51, 6, idc(r)), L("0:N"));
    EXPECT_EQ(lineas(idc(r)), (QStringList{L("1 T-OTRA 300.00 0.00"), L("2 T-CAJA 0.00 300.00"),
                                           L("100001 NT-OTRA 300.00 0.00"), L("100002 NT-CAJA 0.00 300.00")}));
    // The cash documents not kept here answer nothing.
    for (const char* p : {"contabil_recicaja", "contabil_reciprov", "contabil_traslacaja", "contabil_consignatar"})
        EXPECT_TRUE(columna(L("select idc from ") + L(p) + L("(1, 1)")).isEmpty()) << p;
}

// A voucher line that takes the prompt-payment discount pays less than it settles: its
// posting debits payables with the amount paid and the discount, and the ledger settles
// the same of the invoice (its balance, the supplier's balance, his movements, the
// invoice's payments), so the payables account and the ledger agree. Annulled, the
// voucher settles nothing again.
TEST_F(PayablesPostingTest, ADiscountTakenSettlesInTheLedgerWhatThePostingDebitsToPayables) {
    factura(70, "000070", dia);   // net 1,126.00
    exec(L("update or insert into formas_pago (fopa_id, fopa_nom, fopa_ctaconta) values (1, 'Efectivo', 'T-CAJA') "
           "matching (fopa_id)"));
    const QDate pago = dia.addDays(2);
    struct Caso {
        int id;
        const char* abono;
        const char* dto;
        const char* saldo;   // left of the invoice
    };
    const Caso casos[] = {
        {61, "1126", "0", "0.00"},
        {62, "1100", "26", "0.00"},    // the whole invoice, 26 of it as discount
        {63, "900", "10", "216.00"},   // part of it
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.id);
        exec(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
               "values (?, 62, '0000', ?, ?, '800')"),
             {c.id, QString::number(c.id), pago});
        exec(L("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_abono, egde_dtof) "
               "values (?, 1, 21, 70, ?, ?)"),
             {c.id, L(c.abono), L(c.dto)});
        exec(L("insert into egresos_caja (egre_id, egca_item, caja_id, fopa_id, egca_monto) values (?, 1, 1, 1, ?)"),
             {c.id, L(c.abono)});
        const int posting = idc(local("contabil_egreso", c.id, 6));
        const QString pagar = monto(L("select coalesce(sum(cnde_debitos), 0) from contabilizacion_det where cntb_id = ? "
                                      "and cnde_cuenta = 'T-CXP'"),
                                    {posting});
        const QString settled = (*Decimal::parse(L(c.abono)) + *Decimal::parse(L(c.dto))).toString(2);
        EXPECT_EQ(pagar, settled);
        EXPECT_EQ(monto(L("select coalesce(sum(cnde_creditos), 0) from contabilizacion_det where cntb_id = ? "
                          "and cnde_cuenta = 'T-DTO'"),
                        {posting}),
                  Decimal::parse(L(c.dto))->toString(2));
        EXPECT_EQ(monto(L("select saldo from saldo_doc_cxpagar(21, 70, ?, 1)"), {pago}), L(c.saldo));
        EXPECT_EQ(monto(L("select saldo from saldo_proveedor('800', ?, 0)"), {pago}), L(c.saldo));
        EXPECT_EQ(monto(L("select sum(credito) from movimiento_cxpagar_desde_hasta('800', ?, ?, 0) "
                          "where tipodoc = 'EGRESOS'"),
                        {dia, pago}),
                  settled);
        EXPECT_EQ(monto(L("select sum(abono) from abonos_documento_cxpagar(21, 70)")), settled);
        exec(L("update egresos set egre_anulado = 'S' where egre_id = ?"), {c.id});
        EXPECT_EQ(monto(L("select saldo from saldo_proveedor('800', ?, 0)"), {pago}), L("1126.00"));
    }
}

// The generated data changed after it was written, the way the program and its users
// change it: discounts and withholdings settled, vouchers and applications annulled and
// revived, back- and forward-dated,
// their lines' amounts and documents changed or removed, a voucher moved to another
// supplier, documents changed, annulled, given a rate or deleted, the CREE date set; cash
// receipts annulled and revived, re-dated, moved to another third party, their crossings'
// amounts and documents changed, crossings and receipts deleted.
void cambie_datos(fb::Database& db) {
    const char* const cambios[] = {
        "update facturas_compra set faco_dtofmonto = 50, faco_dtoffecha = faco_fecha + 20 where mod(faco_id, 7) = 0",
        "update egresos_detalle set egde_dtof = 5, egde_rtfte = 3, egde_rtiva = 2 where mod(egre_id, 3) = 0",
        "update aplicacion_proveedor_detalle set appd_rtfte = iif(appd_aplicado < 0, -4, 4), appd_rtica = 1 "
        "where mod(appr_id, 4) = 0",
        "update egresos set egre_anulado = 'S' where mod(egre_id, 17) = 0",
        "update egresos set egre_anulado = 'N' where egre_anulado = 'S' and mod(egre_id, 2) = 0",
        "update egresos_detalle set egde_abono = egde_abono + 10 where mod(egre_id, 13) = 0",
        // Back-dated, never before a document it settles (the lookup refuses that date).
        "update egresos e set egre_fecha = egre_fecha - 40 where mod(egre_id, 11) = 0 and not exists ("
        "select 1 from egresos_detalle l join documentos_cxpagar d on d.tipo = l.egde_tipodoc and d.id = l.egde_iddoc "
        "where l.egre_id = e.egre_id and d.fecha > e.egre_fecha - 40)",
        "update egresos set egre_fecha = egre_fecha + 30 where mod(egre_id, 19) = 0",
        "update egresos_detalle set egde_iddoc = egde_iddoc + 10 where mod(egre_id, 31) = 0",
        "update egresos set terc_nit = 'G00001' where mod(egre_id, 41) = 0 and terc_nit <> 'G00001'",
        "delete from egresos where mod(egre_id, 29) = 0",
        "delete from egresos_detalle where mod(egre_id, 37) = 0 and egde_item = 1",
        "update aplicacion_provedor set appr_anulado = 'S' where mod(appr_id, 7) = 0",
        "update aplicacion_provedor p set appr_fecha = appr_fecha - 25 where mod(appr_id, 5) = 0 and not exists ("
        "select 1 from aplicacion_proveedor_detalle l join documentos_cxpagar d on d.tipo = l.appd_tipodoc "
        "and d.id = l.appd_iddoc where l.appr_id = p.appr_id and d.fecha > p.appr_fecha - 25)",
        "update aplicacion_proveedor_detalle set appd_aplicado = appd_aplicado * 2 where mod(appr_id, 9) = 0",
        "delete from aplicacion_proveedor_detalle where mod(appr_id, 47) = 0 and appd_item = 2",
        "update notas_debito_proveedor set ndpr_monto = ndpr_monto + 100 where mod(ndpr_id, 3) = 0",
        "update facturas_compra set faco_anulado = 'S' where mod(faco_id, 53) = 0",
        "update facturas_compra set faco_trm = 4000 where faco_trm is null and mod(faco_id, 43) = 0",
        "update anticipos_proveedor set anpr_fecha = anpr_fecha - 15 where mod(anpr_id, 4) = 0",
        "delete from facturas_compra where mod(faco_id, 23) = 0",
        "delete from notas_credito_proveedor where mod(ncpr_id, 6) = 0",
        "update recibos_caja set reca_anulado = 'S' where mod(reca_id, 13) = 0",
        "update recibos_caja set reca_anulado = 'N' where reca_anulado = 'S' and mod(reca_id, 3) = 0",
        "update recibos_caja set reca_fecha = reca_fecha + 35 where mod(reca_id, 7) = 0",
        "update recibos_caja set terc_nit = 'G00002' where mod(reca_id, 23) = 0 and terc_nit <> 'G00002'",
        "update recibos_caja_crucec set rccr_abono = rccr_abono * 2, rccr_rtiva = 1 where mod(reca_id, 5) = 0",
        "update recibos_caja_crucec set rccr_iddoc = rccr_iddoc + 10 where mod(reca_id, 17) = 0",
        "delete from recibos_caja_crucec where mod(reca_id, 19) = 0",
        "delete from recibos_caja where mod(reca_id, 29) = 0",
        "update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
        "values ('CARTERA', 'SALDOS', 'FECHA AUTORETENEDOR DE RETENCION CREE', '2025/07/01') "
        "matching (conf_modulo, conf_categoria, conf_propiedad)",
    };
    for (const char* sql : cambios) compras::exec(db, nullptr, QString::fromLatin1(sql), {});
}

// Every row of the kept balances (documents, then vouchers and applications), as text.
QStringList saldos_guardados(fb::Database& db) {
    return compras::columna(db, nullptr,
                            L("select tipo || '/' || id || ' ' || nit || ' ' || fecha || ' ' || coalesce(trm, 0) || ' ' "
                              "|| neto || ' ' || saldo || ' ' || rtfte || ' ' || rtiva || ' ' || rtica || ' ' || rdtof "
                              "|| ' ' || coalesce(msaldo, 0) || ' ' || coalesce(mrtfte, 0) || ' ' "
                              "|| coalesce(mrdtof, 0) || ' ' || coalesce(ultimo, '-') || ' ' || dtof "
                              "from saldos_cxpagar order by tipo, id"),
                            {})
           + compras::columna(db, nullptr,
                              L("select clase || '/' || idab || ' ' || nit || ' ' || fecha || ' ' || n || ' ' || debito "
                                "|| ' ' || credito || ' ' || mn || ' ' || mdebito || ' ' || mcredito "
                                "from abonos_mov_cxpagar order by clase, idab"),
                              {});
}

// For each supplier and month end, in pesos and in a foreign currency, on the generated
// data and then again after changing it: the balance is the sum of the open documents; the
// open documents are exactly those whose balance counted from their settlement lines
// (CXPAGAR_DOC, flag 1) is not 0, with that balance, withholdings and discount; the opening balance plus the month's
// debits less credits is the closing balance and the last running balance; each open
// row's balance is SALDO_DOC_CXPAGAR's (pesos). After the changes the kept balances are
// also what counting every document again gives.
void reconcilie(fb::Database& db, const cxpdatos::Parametros& p, int* filas_abiertas, int* movimientos) {
    for (int moneda : {0, 1}) {
        for (int s = 0; s < p.proveedores; ++s) {
            const QString nit = cxpdatos::nit_de(s);
            for (int mes = 1; mes <= 12; ++mes) {
                const QDate inicio(2025, mes, 1);
                const QDate fin = inicio.addMonths(1).addDays(-1);
                const Decimal saldo = compras::uno(db, nullptr, L("select saldo from saldo_proveedor(?, ?, ?)"),
                                                   {nit, fin, moneda}).toDecimal();
                fb::Statement abiertos(db, L("select tipo, id, saldo, rtfte || ' ' || rtiva || ' ' || rtica || ' ' || dtof "
                                             "from cxpagar_proveedor(?, ?, ?)"));
                abiertos.bind(0, nit);
                abiertos.bind(1, fin);
                abiertos.bind(2, moneda);
                abiertos.execute();
                Decimal suma;
                std::vector<std::tuple<int, int, Decimal>> filas;
                std::vector<QString> retenciones;
                while (abiertos.next()) {
                    filas.emplace_back(int(abiertos.value(0).toInt()), int(abiertos.value(1).toInt()),
                                       abiertos.value(2).toDecimal());
                    retenciones.push_back(abiertos.value(3).toString());
                    suma += abiertos.value(2).toDecimal();
                }
                ASSERT_EQ(saldo, suma) << nit.toStdString() << " " << mes << " moneda " << moneda;
                {
                    fb::Statement cuenta(db, L("select d.tipo, d.id, c.saldo, c.rtfte || ' ' || c.rtiva || ' ' || c.rtica "
                                                "|| ' ' || c.dtof from documentos_cxpagar d left join cxpagar_doc(d.tipo, "
                                                "d.id, cast(? as date), 1, cast(? as integer)) c on 1 = 1 "
                                                "where d.nit = ? and d.fecha <= ? order by d.fecha, d.tipo, d.id"));
                    cuenta.bind(0, fin);
                    cuenta.bind(1, moneda);
                    cuenta.bind(2, nit);
                    cuenta.bind(3, fin);
                    cuenta.execute();
                    std::vector<std::tuple<int, int, Decimal>> esperadas;
                    std::vector<QString> retenciones_esperadas;
                    while (cuenta.next())
                        if (!cuenta.value(2).isNull() && cuenta.value(2).toDecimal() != Decimal()) {
                            esperadas.emplace_back(int(cuenta.value(0).toInt()), int(cuenta.value(1).toInt()),
                                                   cuenta.value(2).toDecimal());
                            retenciones_esperadas.push_back(cuenta.value(3).toString());
                        }
                    ASSERT_EQ(filas, esperadas) << nit.toStdString() << " " << mes << " moneda " << moneda;
                    ASSERT_EQ(retenciones, retenciones_esperadas) << nit.toStdString() << " " << mes << " moneda " << moneda;
                }
                *filas_abiertas += int(filas.size());
                if (moneda == 0 && mes % 3 == 0) {
                    for (const auto& [tipo, id, s_fila] : filas)
                        ASSERT_EQ(compras::uno(db, nullptr, L("select saldo from saldo_doc_cxpagar(?, ?, ?, 1)"),
                                               {tipo, id, fin}).toDecimal(), s_fila)
                            << tipo << "/" << id;
                }

                fb::Statement mov(db, L("select debito, credito, saldo, inicial from movimiento_cxpagar_desde_hasta(?, ?, ?, ?)"));
                mov.bind(0, nit);
                mov.bind(1, inicio);
                mov.bind(2, fin);
                mov.bind(3, moneda);
                mov.execute();
                const Decimal antes = compras::uno(db, nullptr, L("select saldo from saldo_proveedor(?, ?, ?)"),
                                                   {nit, inicio.addDays(-1), moneda}).toDecimal();
                Decimal corrido = antes, ultimo = antes;
                while (mov.next()) {
                    ASSERT_EQ(mov.value(3).toDecimal(), antes);
                    corrido += mov.value(0).toDecimal() - mov.value(1).toDecimal();
                    ultimo = mov.value(2).toDecimal();
                    ASSERT_EQ(ultimo, corrido);
                    ++*movimientos;
                }
                ASSERT_EQ(corrido, saldo) << nit.toStdString() << " " << mes << " moneda " << moneda;
                ASSERT_EQ(ultimo, saldo);
            }
        }
    }
}

TEST(LedgerReconciliation, BalancesOpenDocumentsAndMovementsAgree) {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    testsupport::removeDemoCustomerDocuments(*db);   // the generated documents alone
    const cxpdatos::Parametros p;
    ASSERT_GT(cxpdatos::genere(*db, p), 1000);
    // Receipts' crossings are among the settlements reconciled.
    ASSERT_GT(compras::uno(*db, nullptr, L("select count(*) from abonos_mov_cxpagar where clase = 3"), {}).toInt(), 100);
    int filas_abiertas = 0, movimientos = 0;
    ASSERT_NO_FATAL_FAILURE(reconcilie(*db, p, &filas_abiertas, &movimientos));
    // The data left documents open and moved every month.
    EXPECT_GT(filas_abiertas, 1000);
    EXPECT_GT(movimientos, 3000);

    const QStringList antes = saldos_guardados(*db);
    cambie_datos(*db);
    const QStringList despues = saldos_guardados(*db);
    EXPECT_NE(antes, despues);
    filas_abiertas = movimientos = 0;
    ASSERT_NO_FATAL_FAILURE(reconcilie(*db, p, &filas_abiertas, &movimientos));
    EXPECT_GT(filas_abiertas, 1000);
    // Counted again from nothing, every document gives the row the triggers kept.
    compras::exec(*db, nullptr, L("delete from saldos_cxpagar"), {});
    compras::exec(*db, nullptr, L("delete from abonos_mov_cxpagar"), {});
    compras::exec(*db, nullptr,
                  L("execute block as declare t integer; declare i integer; begin "
                    "for select tipo, id from documentos_cxpagar into :t, :i do "
                    "execute procedure recalcule_saldo_cxpagar (:t, :i); "
                    "for select egre_id from egresos into :i do execute procedure recalcule_abono_cxpagar (1, :i); "
                    "for select appr_id from aplicacion_provedor into :i do "
                    "execute procedure recalcule_abono_cxpagar (2, :i); "
                    "for select reca_id from recibos_caja into :i do execute procedure recalcule_abono_cxpagar (3, :i); "
                    "end"),
                  {});
    EXPECT_EQ(saldos_guardados(*db), despues);
}

} // namespace
