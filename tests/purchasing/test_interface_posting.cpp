// What a purchase interface's codes make of a posting: article, supplier, constant and
// unposted parts, the inventory that balances the rest, the further account lines, cost
// centres, the payable's document, the errors of parts without account, returns, and the
// NIIF lines by interface or by equivalences. On a copy of the test company database.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;
using namespace compras;

// Runs the database's own posting procedures on a copy of the company database and compares the
// lines they write, account by account. SetUp builds one invoice and interface 9; a test changes a
// code, an account or an amount, posts again and reads the lines or the error rows. Inventory
// takes whatever the other parts leave, so most expected figures follow from the balance of debits
// and credits. The NIIF step is called afterwards with the id of the local posting, and its lines
// are kept beside the local ones. PrintTo lets GoogleTest show a QString as text when a comparison
// fails.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

const QDate kFecha(2024, 3, 15);

// Articles A1 (inventory 143505) and A2 (143510), both with VAT on 240805; supplier 800
// withholding on 236540 and payable on 220505; interface 9 of invoices in series 0000
// coded A, A, A, P, P, P, -, P; one invoice of A1 and A2, 1,000.00 each plus 19 % VAT,
// 2.5 % withholding.
struct InterfacePostingTest : ::testing::Test {
    // Declared before db, so that the connection is opened after the copy exists and destroyed
    // before the copy goes.
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    int factura = 0;

    // These helpers bind the test's own connection to the shared functions of the same names;
    // without the compras:: qualifier they would call themselves.
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    fb::Value uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return compras::uno(*db, nullptr, sql, p); }
    QString texto(const QString& sql, const std::vector<fb::Value>& p = {}) { return uno(sql, p).toString(); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    // Matches on module, category and property, so a second call replaces the value and a test can
    // change a setting halfway.
    void configure(const char* modulo, const char* categoria, const char* propiedad, const char* valor) {
        exec("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
             "values (?, ?, ?, ?) matching (conf_modulo, conf_categoria, conf_propiedad)",
             {L(modulo), L(categoria), L(propiedad), L(valor)});
    }

    void SetUp() override {
        prepare(*db);
        testsupport::removeDemoCustomerDocuments(*db);   // the demo's customer documents: the test's own figures only
        for (const char* a : {"A1", "A2"})
            exec("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values (?, 'Artículo', 'UND', 0)", {L(a)});
        exec("update or insert into contabil_articulo (arti_cod, coar_ctainv, coar_ctaivac) values ('A1', '143505', '240805') "
             "matching (arti_cod)");
        exec("update or insert into contabil_articulo (arti_cod, coar_ctainv, coar_ctaivac) values ('A2', '143510', '240805') "
             "matching (arti_cod)");
        exec("update or insert into proveedores (terc_nit, grpr_cod, prov_ctartfte, prov_ctapagar) "
             "values ('800', (select min(grpr_cod) from grupos_proveedores), '236540', '220505') matching (terc_nit)");
        for (const char* c : {"143505", "143510", "240805", "236540", "220505", "530505", "230510", "240850"})
            exec("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba') matching (cuen_cod)",
                 {L(c)});
        // The warehouse's and the series' cost centres get different names, so that a posted line
        // tells which of the two it came from.
        exec("update bodega set bode_proy = 'PB', bode_centro = 'CB', bode_subc = 'SB' where bode_cod = '01'");
        exec("update prefijos set pref_proy = 'PP', pref_centro = 'CP', pref_subc = 'SP' "
             "where tido_cod = 21 and pref_pre = '0000'");
        // No part codes are given: the interface starts with those the table supplies, and the
        // tests override single ones.
        exec("insert into interfaz_compras (inco_id, tido_cod, pref_pre, inco_nombre, tico_cod, prco_pre) "
             "values (9, 21, '0000', 'Por artículo', 'CC', 'C1')");

        factura = nuevo_id(*db, 21);
        inserte(*db, Cabecera{21, factura, QStringLiteral("000001"), 0, QStringLiteral("0000"), QStringLiteral("01"),
                              QStringLiteral("800"), kFecha});
        // The header agrees with the two lines below: 2 x 1,190 is 2,380, of which 380 is VAT, and
        // 2.5 % of the net 2,000 is the withholding of 50. The payable is therefore 2,380 - 50 =
        // 2,330.
        exec("update facturas_compra set faco_total = 2380, faco_ivamonto = 380, faco_rtftemonto = 50, "
             "faco_rtfteporc = 2.5, faco_vence = ? where faco_id = ?", {QDate(2024, 4, 14), factura});
        int item = 0;
        for (const char* a : {"A1", "A2"})
            exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, fcde_unidad, "
                 "fcde_prunit, fcde_ivaporc, fcde_ivamonto, fcde_total) values (?, ?, ?, '01', 1, 'UND', 1000, 19, 190, 1190)",
                 {factura, ++item, L(a)});
    }

    // The local (or NIIF) lines of the posting as "account:debit:credit".
    QStringList lineas(int idc, bool niif = false) {
        // Both books are in one table under the same posting id: items from 100000 up are NIIF
        // lines, those below are local. The item order makes the lists comparable line by line.
        return columna(QString("select cnde_cuenta || ':' || cnde_debitos || ':' || cnde_creditos from contabilizacion_det "
                               "where cntb_id = ? and cnde_item %1 100000 order by cnde_item").arg(niif ? ">=" : "<"),
                       {idc});
    }
    // (error, idc) of the local posting of document `id` of type `tipo`.
    std::pair<int, int> postee(int id, int tipo = 21) {
        // Type 21 is posted as an invoice and any other as a return, so other kinds need a call of
        // their own.
        const char* proc = tipo == 21 ? "contabil_factcomp" : "contabil_devolcomp";
        const QStringList r = columna(QString("select error || ',' || idc from %1(?, 9)").arg(L(proc)), {id});
        // Anything but a single row gives a pair that no test expects, so it fails the comparison
        // instead of passing for a result.
        if (r.size() != 1) return {-1, -1};
        return {r[0].section(',', 0, 0).toInt(), r[0].section(',', 1, 1).toInt()};
    }
    QStringList errores() {
        return columna("select erro_tipodoc || ':' || erro_codigo || ':' || erro_cadena from errores order by erro_id");
    }
};

TEST_F(InterfacePostingTest, ArticleAndSupplierAccountsWithTheirAmountsAndTheDocument) {
    const auto [error, idc] = postee(factura);
    ASSERT_EQ(error, 0) << errores().join("\n").toStdString();
    // Debits are 1,000 + 1,000 + 380 and credits 50 + 2,330, so both sides come to 2,380.
    EXPECT_EQ(lineas(idc), (QStringList{"143505:1000.00:0.00", "143510:1000.00:0.00", "240805:380.00:0.00",
                                        "236540:0.00:50.00", "220505:0.00:2330.00"}));
    // The withholding line also carries the base it was worked out on, the net of 2,000, and its
    // rate.
    EXPECT_EQ(columna("select cnde_base || '/' || cnde_porc from contabilizacion_det where cntb_id = ? "
                      "and cnde_cuenta = '236540'", {idc}),
              QStringList{"2000.00/2.5000"});
    // The payable names its invoice by type and number, with the due date and the supplier, so the
    // debt can be followed later.
    EXPECT_EQ(columna("select cnde_doctipon || '/' || cnde_docnumero || '/' || cnde_docvence || '/' || cnde_terc "
                      "from contabilizacion_det where cntb_id = ? and cnde_cuenta = '220505'", {idc}),
              QStringList{"21/000001/2024-04-14/800"});
}

TEST_F(InterfacePostingTest, WhatAnUnpostedPartLeavesAndFurtherLinesBecomeInventory) {
    // A non-deductible VAT is cost.
    exec("update interfaz_compras set inco_iva = 'N' where inco_id = 9");
    auto [error, idc] = postee(factura);
    ASSERT_EQ(error, 0);
    // With the VAT unposted its line is gone and the 380 moves to inventory, 190 on each article:
    // 1,000 + 190 = 1,190. The credits are the same as before.
    EXPECT_EQ(lineas(idc), (QStringList{"143505:1190.00:0.00", "143510:1190.00:0.00", "236540:0.00:50.00",
                                        "220505:0.00:2330.00"}));

    // A 1 % credit on the subtotal raises inventory by as much; under its minimum it is not posted.
    exec("update interfaz_compras set inco_iva = 'A' where inco_id = 9");
    // A credit of 1 % of the subtotal 2,000 is 20. The payable doesn't change, so inventory must
    // rise by 20 for the posting to balance, which gives 1,010 on each article.
    exec("insert into interfaz_compras_ctas (inco_id, incc_item, incc_cuenta, incc_base, incc_porc, incc_valor, incc_db) "
         "values (9, 1, '530505', 'SUBTOTAL', 1, 0, 'N')");
    std::tie(error, idc) = postee(factura);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(lineas(idc), (QStringList{"143505:1010.00:0.00", "143510:1010.00:0.00", "240805:380.00:0.00",
                                        "236540:0.00:50.00", "530505:0.00:20.00", "220505:0.00:2330.00"}));
    // The value serves as a minimum for the base: the subtotal of 2,000 is below 5,000, so the
    // line is left out and inventory returns to 1,000.
    exec("update interfaz_compras_ctas set incc_valor = 5000 where inco_id = 9");
    std::tie(error, idc) = postee(factura);
    EXPECT_EQ(lineas(idc).first(), "143505:1000.00:0.00");
    EXPECT_EQ(lineas(idc).size(), 5);

    // Shares by line net (3,000 and 1,000 here): the cent that rounding leaves over comes off the largest.
    exec("delete from interfaz_compras_ctas");
    exec("update interfaz_compras set inco_iva = 'N' where inco_id = 9");
    // Three units make a net of 3,000 with 570 of VAT, so the two articles now share inventory 3
    // to 1.
    exec("update facturas_compras_detalle set fcde_cant = 3, fcde_total = 3570, fcde_ivamonto = 570 "
         "where arti_cod = 'A1' and faco_id = ?", {factura});
    // Inventory is the whole 4,000.02, as the VAT isn't posted. The shares are 3,000.015 and
    // 1,000.005, rounded to 3,000.02 and 1,000.01, one cent too much; the larger one gives it up
    // and becomes 3,000.01.
    exec("update facturas_compra set faco_total = 4000.02, faco_ivamonto = 760 where faco_id = ?", {factura});
    std::tie(error, idc) = postee(factura);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(lineas(idc).mid(0, 2), (QStringList{"143505:3000.01:0.00", "143510:1000.01:0.00"}));
}

TEST_F(InterfacePostingTest, CostCentresComeFromTheWarehouseOrTheSeries) {
    // Only 143505 is marked as keeping cost centres, so 143510 must come out without them although
    // its line has the same warehouse and series.
    exec("update cuentas set cuen_centro = 'S' where cuen_cod = '143505'");
    // Code "B" takes the centres from the warehouse of the lines, "P" from the series of the
    // document.
    const struct { const char* modo; const char* centro; } casos[] = {{"B", "PB/CB/SB"}, {"P", "PP/CP/SP"}};
    for (const auto& c : casos) {
        exec("update interfaz_compras set inco_centro = ? where inco_id = 9", {L(c.modo)});
        const auto [error, idc] = postee(factura);
        ASSERT_EQ(error, 0);
        // A null in any of the three columns makes the joined text null in SQL, and coalesce turns
        // that into "-".
        EXPECT_EQ(columna("select cnde_cuenta || ':' || coalesce(cnde_proy || '/' || cnde_centro || '/' || cnde_subc, '-') "
                          "from contabilizacion_det where cntb_id = ? and cnde_cuenta in ('143505', '143510') "
                          "order by cnde_item", {idc}),
                  (QStringList{QString("143505:") + c.centro, "143510:-"}))
            << c.modo;
    }
}

TEST_F(InterfacePostingTest, APartWithoutAccountIsAnErrorNamingItsSource) {
    exec("update contabil_articulo set coar_ctainv = null where arti_cod = 'A2'");
    // One error and no posting id: a single missing account stops the posting as a whole, not just
    // its own line.
    EXPECT_EQ(postee(factura), std::make_pair(1, 0));
    const QStringList e = errores();
    ASSERT_EQ(e.size(), 1);
    EXPECT_TRUE(e[0].startsWith("21:INVENTARIO:")) << e[0].toStdString();
    EXPECT_TRUE(e[0].contains("A2")) << e[0].toStdString();
    // Nothing may be left behind by the refused posting, not even its header.
    EXPECT_EQ(uno("select count(*) from contabilizacion where cntb_tiporef = 21 and cntb_idref = ?", {factura}).toInt(), 0);
}

// Parts on one account (the supplier's, "P"; the interface's, "K"): the account's cost
// centre, and without an account one error row naming where it is missing.
TEST_F(InterfacePostingTest, OneAccountPartsTakeCostCentresAndNameTheMissingAccount) {
    // The payable's account now asks for cost centres and the withholding's doesn't, so one
    // posting shows both outcomes.
    exec("update cuentas set cuen_centro = 'S' where cuen_cod = '220505'");
    exec("update interfaz_compras set inco_centro = 'P' where inco_id = 9");
    auto [error, idc] = postee(factura);
    ASSERT_EQ(error, 0) << errores().join("\n").toStdString();
    EXPECT_EQ(columna("select cnde_cuenta || ':' || coalesce(cnde_proy || '/' || cnde_centro || '/' || cnde_subc, '-') "
                      "from contabilizacion_det where cntb_id = ? and cnde_cuenta in ('236540', '220505') "
                      "order by cnde_item", {idc}),
              (QStringList{"236540:-", "220505:PP/CP/SP"}));

    // Under code "P" the withholding account is the supplier's, so the message has to name
    // supplier 800.
    exec("update proveedores set prov_ctartfte = null where terc_nit = '800'");
    std::tie(error, idc) = postee(factura);
    EXPECT_EQ(std::make_pair(error, idc), std::make_pair(1, 0));
    EXPECT_EQ(errores(), QStringList{L("21:RETEFUENTE:No se definió la cuenta de RETEFUENTE del proveedor 800")});
    EXPECT_EQ(uno("select count(*) from contabilizacion where cntb_tiporef = 21 and cntb_idref = ?", {factura}).toInt(), 0);

    // Code "K" moves the source to the interface itself. Its account is null too, and the message
    // must now point to the interface instead of the supplier.
    exec("update interfaz_compras set inco_rtfte = 'K', inco_ctartfte = null where inco_id = 9");
    std::tie(error, idc) = postee(factura);
    EXPECT_EQ(std::make_pair(error, idc), std::make_pair(1, 0));
    // One row, although the posting before this one failed as well: a new attempt replaces the
    // document's earlier errors.
    EXPECT_EQ(errores(), QStringList{L("21:RETEFUENTE:No se definió la cuenta de RETEFUENTE en la interfaz contable")});
}

// The consumption part is the live lines' consumption, on the article's account, and comes
// off the inventory of its line; an annulled line's counts for nothing.
TEST_F(InterfacePostingTest, TheLiveLinesConsumptionIsPostedAndTakenFromInventory) {
    exec("update or insert into cuentas (cuen_cod, cuen_nom) values ('240810', 'Consumo') matching (cuen_cod)");
    exec("update contabil_articulo set coar_ctacons = '240810' where arti_cod = 'A1'");
    // The consumption goes on the live line of A1, and the header total stays at 2,380, so the 10
    // has to come out of that article's inventory.
    exec("update facturas_compras_detalle set fcde_consumo = 10 where faco_id = ? and arti_cod = 'A1'", {factura});
    // The annulled line carries a consumption of 99 and a net of 1,000 for the same article. If it
    // counted, both the consumption line and the shares of inventory would change.
    exec("insert into facturas_compras_detalle (faco_id, fcde_item, arti_cod, bode_cod, fcde_cant, fcde_unidad, fcde_prunit, "
         "fcde_ivaporc, fcde_ivamonto, fcde_consumo, fcde_total, fcde_anulado) "
         "values (?, 3, 'A1', '01', 1, 'UND', 1000, 19, 190, 99, 1289, 'S')", {factura});
    const auto [error, idc] = postee(factura);
    ASSERT_EQ(error, 0) << errores().join("\n").toStdString();
    // The larger share first.
    EXPECT_EQ(lineas(idc), (QStringList{"143510:1000.00:0.00", "143505:990.00:0.00", "240805:380.00:0.00",
                                        "240810:10.00:0.00", "236540:0.00:50.00", "220505:0.00:2330.00"}));
}

TEST_F(InterfacePostingTest, LeviesOnTheirAccountsAndTheSlaughterTaxNeedsItsSetting) {
    // Both levies are kept back from the supplier: the total goes from 2,380 to 2,350, and after
    // the withholding of 50 the payable is 2,300.
    exec("update facturas_compra set faco_fomento = 20, faco_deguello = 10, faco_total = 2350 where faco_id = ?", {factura});
    // The two levies get their accounts from different places: this one from the interface, the
    // slaughter tax from a general setting.
    exec("update interfaz_compras set inco_ctafomento = '230510' where inco_id = 9");
    configure("COMPRAS", "FACTURAS", "CUENTA CONTABLE PARA IMPUESTO AL DEGUELLO DE GANADO", "240850");
    auto [error, idc] = postee(factura);
    ASSERT_EQ(error, 0) << errores().join("\n").toStdString();
    // The levies are credits, so inventory stays at 1,000 each: debits of 2,380 against 50 + 20 +
    // 10 + 2,300.
    EXPECT_EQ(lineas(idc), (QStringList{"143505:1000.00:0.00", "143510:1000.00:0.00", "240805:380.00:0.00",
                                        "236540:0.00:50.00", "230510:0.00:20.00", "240850:0.00:10.00",
                                        "220505:0.00:2300.00"}));

    // The document still has its slaughter tax of 10, so without an account in the setting the
    // whole posting is refused.
    configure("COMPRAS", "FACTURAS", "CUENTA CONTABLE PARA IMPUESTO AL DEGUELLO DE GANADO", "");
    std::tie(error, idc) = postee(factura);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(idc, 0);
    ASSERT_EQ(errores().size(), 1);
    EXPECT_TRUE(errores()[0].startsWith("21:DEGUELLO:"));
}

TEST_F(InterfacePostingTest, AReturnOfOneArticleReversesItsLines) {
    exec("insert into interfaz_compras_ctas (inco_id, incc_item, incc_cuenta, incc_base, incc_porc, incc_valor, incc_db) "
         "values (9, 1, '530505', 'SUBTOTAL', 1, 0, 'N')");
    // The same interface row is turned over to returns, since the interface belongs to one
    // document type.
    exec("update interfaz_compras set tido_cod = 24 where inco_id = 9");
    const int dev = nuevo_id(*db, 24);
    inserte(*db, Cabecera{24, dev, QStringLiteral("000001"), 0, QStringLiteral("0000"), QStringLiteral("01"),
                          QStringLiteral("800"), kFecha});
    // Half of the invoice goes back: 1,190 with 190 of VAT and 25 of withholding. dvco_factid ties
    // the return to the invoice whose number and due date the payable must show.
    exec("update devoluciones_compras set dvco_total = 1190, dvco_ivamonto = 190, dvco_rtftemonto = 25, "
         "dvco_rtfteporc = 2.5, dvco_factid = ? where dvco_id = ?", {factura, dev});
    exec("insert into devoluciones_compras_det (dvco_id, dvcd_item, arti_cod, bode_cod, dvcd_cant, dvcd_unidad, "
         "dvcd_prunit, dvcd_ivaporc, dvcd_ivamonto, dvcd_total) values (?, 1, 'A1', '01', 1, 'UND', 1000, 19, 190, 1190)",
         {dev});
    const auto [error, idc] = postee(dev, 24);
    ASSERT_EQ(error, 0) << errores().join("\n").toStdString();
    // The sides are swapped with respect to an invoice. The 1 % line is 10 on a net of 1,000, the
    // payable 1,190 - 25 = 1,165, and inventory closes the balance at 1,010: 1,200 on each side.
    EXPECT_EQ(lineas(idc), (QStringList{"143505:0.00:1010.00", "240805:0.00:190.00", "236540:25.00:0.00",
                                        "530505:10.00:0.00", "220505:1165.00:0.00"}));
    // The payable names the invoice the goods go back against.
    EXPECT_EQ(columna("select cnde_doctipon || '/' || cnde_docnumero || '/' || cnde_docvence from contabilizacion_det "
                      "where cntb_id = ? and cnde_cuenta = '220505'", {idc}),
              QStringList{"21/000001/2024-04-14"});
}

// Figures at the size the columns hold post whole in both books, for every kind that
// shares a part over the lines' accounts: a line of 31,000,000.00 (the inventory's share
// of it, an amount times an amount, once passed the engine's 64-bit products), a line at
// the largest amount a line's columns hold (whose 1 % further line is such a product too),
// and two lines of 25,000,000.00 sharing the inventory and the VAT. The documents are
// saved as the windows save them (header, then lines, through their triggers); the
// voucher is made from the posting.
TEST_F(InterfacePostingTest, LargeLinesPostWholeInBothBooksAndBecomeTheirVoucher) {
    for (const char* c : {"N143505", "N143510", "N240805", "N236540", "N220505", "N530505"})
        exec("insert into cuentas_niif (cuen_cod, cuen_nom) values (?, 'Cuenta NIIF')", {L(c)});
    // Equivalences are given just to the accounts that don't depend on an article; those of
    // inventory and VAT come from the articles' NIIF row below.
    exec("update cuentas set cuen_eqniif = 'N' || cuen_cod where cuen_cod in ('220505', '236540', '530505')");
    for (const char* a : {"A1", "A2"})
        exec("update or insert into contabil_articulo_niif (arti_cod, coar_ctainv, coar_ctaivac) "
             "values (?, 'N' || (select coar_ctainv from contabil_articulo where arti_cod = ?), 'N240805') "
             "matching (arti_cod)", {L(a), L(a)});
    exec("insert into interfaz_compras_niif (inco_id, inco_inven, inco_iva, inco_rtfte, inco_cxp) values (9, 'A', 'A', 'P', 'P')");
    // The 1 % credit brings a second product of large amounts into each case, and inventory has to
    // grow by it.
    exec("insert into interfaz_compras_ctas (inco_id, incc_item, incc_cuenta, incc_base, incc_porc, incc_valor, incc_db) "
         "values (9, 1, '530505', 'SUBTOTAL', 1, 0, 'N')");

    // Figures are kept as text and parsed to Decimal, so the largest amount doesn't pass through a
    // floating-point value.
    struct Linea {
        const char *articulo, *cant, *prunit, *iva;
    };
    struct Caso {
        const char* nombre;
        std::vector<Linea> lineas;
        QStringList asientos;   // an invoice's local lines; a return's go the other way round
    };
    const Caso casos[] = {
        {"one line of 31,000,000.00",
         {{"A1", "100", "310000", "19"}},
         {"143505:31310000.00:0.00", "240805:5890000.00:0.00", "530505:0.00:310000.00", "220505:0.00:36890000.00"}},
        {"one line at the largest amount",
         {{"A1", "1", "9999999999999.99", "0"}},
         {"143505:10099999999999.99:0.00", "530505:0.00:100000000000.00", "220505:0.00:9999999999999.99"}},
        {"two lines of 25,000,000.00",
         {{"A1", "1000", "25000", "19"}, {"A2", "1000", "25000", "19"}},
         {"143505:25250000.00:0.00", "143510:25250000.00:0.00", "240805:9500000.00:0.00", "530505:0.00:500000.00",
          "220505:0.00:59500000.00"}},
    };
    for (int t : {21, 22, 24}) {
        // Supplies the table and column names of the document kind, from which the statements
        // below are put together.
        const Tipo& k = tipo(t);
        const QString pre = QString::fromLatin1(k.id).left(4);   // FACO_ID: FACO
        const char* proc = t == 21 ? "contabil_factcomp" : t == 22 ? "contabil_remiprov" : "contabil_devolcomp";
        exec("update interfaz_compras set tido_cod = ? where inco_id = 9", {t});
        // Numbers start again for each kind, from 101 on, clear of the 000001 that SetUp gave its
        // invoice.
        int numero = 100;
        for (const Caso& c : casos) {
            const std::string donde = std::to_string(t) + ", " + c.nombre;
            // A case the engine refuses (an overflow) fails alone; the others still run.
            const auto caso = [&] {
                // The voucher sums at the end of the case have no filter by document, so vouchers
                // of earlier cases must be gone first.
                exec("delete from comprobante_encabezado");
                const int id = nuevo_id(*db, t);
                inserte(*db, Cabecera{t, id, QString::number(++numero).rightJustified(6, '0'), 0, QStringLiteral("0000"),
                                      QStringLiteral("01"), QStringLiteral("800"), kFecha});
                Decimal total, iva;
                int item = 0;
                for (const Linea& l : c.lineas) {
                    const Decimal neto = *Decimal::parse(L(l.cant)) * *Decimal::parse(L(l.prunit));
                    // The VAT is rounded on the line, and the header adds up the rounded values,
                    // so header and lines agree to the cent.
                    const Decimal v = (neto * *Decimal::parse(L(l.iva)) / Decimal(100)).round(2);
                    total += neto + v;
                    iva += v;
                    exec(QString("insert into %1 (%2, %3_ITEM, ARTI_COD, BODE_COD, %3_CANT, %3_UNIDAD, %3_FACTOR, %3_PRUNIT, "
                                 "%3_IVAPORC, %3_IVAMONTO, %3_TOTAL) values (?, ?, ?, '01', ?, 'UND', 1, ?, ?, ?, ?)")
                             .arg(L(k.detalle), L(k.id), L(k.col)),
                         {id, ++item, L(l.articulo), L(l.cant), L(l.prunit), L(l.iva), v, neto + v});
                }
                // Written once the lines are in, with the totals added up from them; the posting
                // balances its lines against these header figures.
                exec(QString("update %1 set %2_TOTAL = ?, %2_IVAMONTO = ? where %3 = ?").arg(L(k.cabecera), pre, L(k.id)),
                     {total, iva, id});

                // Called directly because postee knows two of the three procedures used here.
                const QStringList r = columna(QString("select error || ',' || idc from %1(?, 9)").arg(L(proc)), {id});
                ASSERT_EQ(r.size(), 1) << donde;
                ASSERT_EQ(r[0].section(',', 0, 0), "0") << donde << "\n" << errores().join("\n").toStdString();
                const int idc = r[0].section(',', 1, 1).toInt();
                QStringList esperados = c.asientos;
                if (t == 24)
                    for (QString& a : esperados) {   // account:debit:credit -> account:credit:debit
                        // A return has the same amounts on the other side:
                        // "240805:5890000.00:0.00" becomes "240805:0.00:5890000.00".
                        const QStringList p = a.split(':');
                        a = p[0] + ':' + p[2] + ':' + p[1];
                    }
                EXPECT_EQ(lineas(idc), esperados) << donde;
                EXPECT_EQ(columna(QString("select error from %1_niif(?, 9, ?)").arg(L(proc)), {id, idc}), QStringList{"0"})
                    << donde << "\n" << errores().join("\n").toStdString();
                // The NIIF accounts were named as the local ones with an N in front, so the same
                // list serves for the second book.
                for (QString& a : esperados) a.prepend('N');
                EXPECT_EQ(lineas(idc, true), esperados) << donde;

                // The voucher: the posting's lines in both books, as large as they are.
                Decimal debitos;
                // The debits are enough for both sums, as a voucher balances: in the first case
                // 31,310,000 + 5,890,000 equals 310,000 + 36,890,000. For returns the list has
                // already been swapped, so its second field is still the debit.
                for (const QString& a : esperados) debitos += *Decimal::parse(a.section(':', 1, 1));
                exec("execute procedure contabiliza_pendiente(?)", {idc});
                const QString sumas = QString("%1/%1/%2").arg(debitos.toString(2)).arg(c.asientos.size());
                // The sums and the line count are the same in both books, because the NIIF lines
                // mirror the local ones.
                for (const char* tabla : {"comprobante_detalle", "comprobante_detalle_niif"})
                    EXPECT_EQ(texto(QString("select sum(code_debito) || '/' || sum(code_credito) || '/' || count(*) from %1")
                                        .arg(L(tabla))),
                              sumas)
                        << donde << " " << tabla;
            };
            // Catches a database exception so that the loop goes on; a failed ASSERT inside the
            // lambda likewise ends just that case.
            EXPECT_NO_THROW(caso()) << donde;
        }
    }
}

TEST_F(InterfacePostingTest, NiifLinesByEquivalencesOrByTheInterfacesNiifRow) {
    for (const char* c : {"N143505", "N143510", "N240805", "N236540", "N220505"})
        exec("insert into cuentas_niif (cuen_cod, cuen_nom) values (?, 'Cuenta NIIF')", {L(c)});
    exec("update cuentas set cuen_eqniif = 'N' || cuen_cod where cuen_cod in ('143505', '143510', '240805', '236540', '220505')");
    // In this mode the NIIF lines are the local ones with each account replaced by its equivalent,
    // and the interface needs no NIIF row.
    configure("CONTABILIDAD", "GENERAL", "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS", "EQUIVALENCIAS");
    auto [error, idc] = postee(factura);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(columna("select error from contabil_factcomp_niif(?, 9, ?)", {factura, idc}), QStringList{"0"});
    EXPECT_EQ(lineas(idc, true), (QStringList{"N143505:1000.00:0.00", "N143510:1000.00:0.00", "N240805:380.00:0.00",
                                              "N236540:0.00:50.00", "N220505:0.00:2330.00"}));

    // A local account without equivalence: an error row of the NIIF type, no NIIF line.
    exec("update cuentas set cuen_eqniif = null where cuen_cod = '236540'");
    // The step is repeated on the same local posting. One account without equivalence yields an
    // error, and the lines of the earlier run must be gone too, not only the missing one.
    EXPECT_EQ(columna("select error from contabil_factcomp_niif(?, 9, ?)", {factura, idc}), QStringList{"1"});
    // NIIF errors are filed under 1000 plus the document type, which keeps them apart from the
    // local posting's errors of type 21.
    EXPECT_EQ(columna("select erro_tipodoc || ':' || erro_codigo from errores"), QStringList{"1021:EQUIVALENCIA"});
    EXPECT_TRUE(lineas(idc, true).isEmpty());

    // By the interface: a NIIF row that posts nothing makes no line and no error.
    configure("CONTABILIDAD", "GENERAL", "GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS", "INTERFAZ");
    exec("insert into interfaz_compras_niif (inco_id) values (9)");
    // Account 236540 still has no equivalence, yet there is no error: a part the interface doesn't
    // post never looks for its account. The error row of the run before has been cleared.
    EXPECT_EQ(columna("select error from contabil_factcomp_niif(?, 9, ?)", {factura, idc}), QStringList{"0"});
    EXPECT_TRUE(lineas(idc, true).isEmpty());
    EXPECT_TRUE(errores().isEmpty());

    // Its codes: the article's NIIF accounts, the supplier's through the equivalence.
    exec("update or insert into contabil_articulo_niif (arti_cod, coar_ctainv, coar_ctaivac) "
         "values ('A1', 'N143505', 'N240805') matching (arti_cod)");
    exec("update or insert into contabil_articulo_niif (arti_cod, coar_ctainv, coar_ctaivac) "
         "values ('A2', 'N143510', 'N240805') matching (arti_cod)");
    // Put back because the supplier's withholding account reaches its NIIF account through the
    // equivalence, even when the interface decides the parts.
    exec("update cuentas set cuen_eqniif = 'N236540' where cuen_cod = '236540'");
    exec("update interfaz_compras_niif set inco_inven = 'A', inco_iva = 'A', inco_rtfte = 'P', inco_cxp = 'P' "
         "where inco_id = 9");
    EXPECT_EQ(columna("select error from contabil_factcomp_niif(?, 9, ?)", {factura, idc}), QStringList{"0"});
    // The same lines as by equivalences, though inventory and VAT now come from the articles' NIIF
    // accounts.
    EXPECT_EQ(lineas(idc, true), (QStringList{"N143505:1000.00:0.00", "N143510:1000.00:0.00", "N240805:380.00:0.00",
                                              "N236540:0.00:50.00", "N220505:0.00:2330.00"}));
}

} // namespace
