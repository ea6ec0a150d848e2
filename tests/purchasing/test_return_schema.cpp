// What a purchase return writes besides itself, on a copy of the test company database:
// the goods exit that copies it into a stock company (stock taken out in base units, given
// back by its annulment) and the payables look-ups it reads: an invoice's pending balance
// and withholdings after vouchers and applications, and the list of those.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;
using namespace compras;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

// GoogleTest builds a new fixture object for each test, so every test works on its own database
// copy and rows written by one never reach another.
struct ReturnSchemaTest : ::testing::Test {
    TestDb copia;
    // Declared after copia because it is initialised from it; members are destroyed in reverse
    // order, so the connection closes before the copy goes away.
    std::unique_ptr<fb::Database> db = copia.attach();
    const QDate hoy = QDate::currentDate();

    void SetUp() override { prepare(*db); }
    // The compras:: qualifier is needed here and in columna: the member's name hides the namespace
    // function, so an unqualified call would find only the member.
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    // Runs a stored procedure that takes no arguments and returns its single value as a number.
    // The name is pasted into the SQL, so it has to be a literal.
    int id(const char* procedimiento) {
        return int(uno(*db, nullptr, L("execute procedure %1").arg(L(procedimiento))).toInt());
    }
};

TEST_F(ReturnSchemaTest, ExitTakesBaseUnitsOutAndItsAnnulmentGivesThemBack) {
    const int sali = id("cambie_id_salida");
    // An assertion that stops the test, since the rows below hang on this id and 0 is kept for an
    // exit still being prepared.
    ASSERT_GT(sali, 0);
    EXPECT_GT(id("cambie_id_salida"), sali);
    exec(L("insert into salidas (sali_id, tido_cod, pref_pre, bode_cod, sali_numero, sali_fecha, terc_nit, "
           "sali_tiporef, sali_idref) values (?, 12, '0000', '01', '000007', ?, '800', 24, 5)"),
         {sali, hoy});
    // Two boxes of 12 units at 120 a box: the quantity, factor and cost from which the movement's
    // base units are worked out.
    exec(L("insert into salidas_detalle (sali_id, sade_item, arti_cod, bode_cod, sade_cant, sade_unidad, sade_factor, "
           "sade_costo, sade_total) values (?, 1, 'P1', '01', 2, 'CAJA', 12, 120, 240)"),
         {sali});
    // Quantity and unit cost are cast to two decimals and joined as text, so one string comparison
    // checks both exactly.
    const QString movimiento = L("select cast(mvar_cant as numeric(15,2)) || ':' || cast(mvar_costo as numeric(15,2)) "
                                 "from movimiento_articulo where mvar_tipodoc = 12 and mvar_idref = ? and arti_cod = 'P1'");
    // 2 x 12 = 24 units, negative because they leave stock, at 120 / 12 = 10 each, which still
    // makes the line total of 240.
    EXPECT_EQ(columna(movimiento, {sali}), QStringList{L("-24.00:10.00")});

    exec(L("update salidas set sali_anulado = 'S' where sali_id = ?"), {sali});
    // Annulling leaves no movement row for the exit, rather than adding a second one with the
    // opposite sign.
    EXPECT_TRUE(columna(movimiento, {sali}).isEmpty());
    exec(L("update salidas set sali_anulado = 'N' where sali_id = ?"), {sali});
    EXPECT_EQ(columna(movimiento, {sali}), QStringList{L("-24.00:10.00")});

    // An exit being prepared (id 0) moves nothing.
    exec(L("insert into salidas (sali_id, tido_cod, pref_pre, sali_numero, sali_fecha) values (0, 12, '0000', '000008', ?)"),
         {hoy});
    exec(L("insert into salidas_detalle (sali_id, arti_cod, bode_cod, sade_cant) values (0, 'P1', '01', 3)"));
    EXPECT_TRUE(columna(movimiento, {0}).isEmpty());
}

// Adds one purchase invoice with known amounts, and helpers that pay it, so that each expected
// balance can be worked out by hand.
struct PayablesLookupTest : ReturnSchemaTest {
    int factura = 0;
    void SetUp() override {
        // The base SetUp has to run first, as it prepares the database that the invoice is
        // inserted into.
        ReturnSchemaTest::SetUp();
        factura = nuevo_id(*db, 21);
        inserte(*db, Cabecera{21, factura, L("000001")});
        exec(L("update facturas_compra set faco_total = 1190, faco_rtftemonto = 25, faco_rtivamonto = 28, "
               "faco_rticamonto = 7, faco_rtcreem = 4, faco_dtofmonto = 10, faco_numprov = 'F-77' where faco_id = ?"),
             {factura});
    }
    // Joins the look-up's answer into one string: id, error, balance, the four withholdings,
    // discount and supplier's number. In SQL a null operand makes the whole concatenation null,
    // hence the coalesce on the last field.
    QString busque(const char* nit, const char* numero = "000001") {
        const QStringList f = columna(
            L("select id || ':' || error || ':' || saldo || ':' || rtfte || ':' || rtiva || ':' || rtica || ':' || rcree "
              "|| ':' || dtof || ':' || coalesce(numprov, '') from busca_id_doc_cxpagar(21, '0000', ?, ?, ?, 0)"),
            {L(numero), L(nit), hoy});
        // With no row at all, value(0) gives an empty string, so the comparison fails instead of
        // reading past the end of the list.
        return f.value(0);
    }
    QString esperado(const char* resto) { return QString::number(factura) + L(resto); }
    // Writes a voucher with a single line against the invoice. The discount is fixed at 2, so a
    // live voucher settles abono + 2.
    void egreso(int egre, const char* anulado, const char* abono, const char* rtfte) {
        exec(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit, egre_anulado) "
               "values (?, 62, '0000', ?, ?, '800', ?)"),
             {egre, QString::number(egre), hoy, L(anulado)});
        exec(L("insert into egresos_detalle (egre_id, egde_item, egde_tipodoc, egde_iddoc, egde_prefijo, egde_numero, "
               "egde_abono, egde_rtfte, egde_dtof) values (?, 1, 21, ?, '0000', '000001', ?, ?, 2)"),
             {egre, factura, L(abono), L(rtfte)});
    }
    // Writes an application of two lines with opposite amounts that cancel out: the negative one
    // on document 99 of type 24, the positive one on the invoice. Only the second bears on the
    // invoice's balance.
    void aplicacion(int appr, const char* aplicado, const char* rtiva) {
        exec(L("insert into aplicacion_provedor (appr_id, pref_pre, appr_numero, appr_fecha, terc_nit) "
               "values (?, '0000', ?, ?, '800')"),
             {appr, QString::number(appr), hoy});
        exec(L("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado, "
               "appd_rtiva) values (?, 1, 24, 99, -?, -?)"),
             {appr, L(aplicado), L(rtiva)});
        exec(L("insert into aplicacion_proveedor_detalle (appr_id, appd_item, appd_tipodoc, appd_iddoc, appd_aplicado, "
               "appd_rtiva) values (?, 2, 21, ?, ?, ?)"),
             {appr, factura, L(aplicado), L(rtiva)});
    }
};

// The steps build on each other: each expected string counts whatever the earlier steps left in
// the database, so reordering them changes the figures.
TEST_F(PayablesLookupTest, BalanceAndWithholdingsLessLiveVouchersAndApplications) {
    // Total less its four withholdings.
    EXPECT_EQ(busque("800"), esperado(":0:1126.00:25.00:28.00:7.00:4.00:10.00:F-77"));
    // The live voucher pays 100 taking 2 of the discount: it settles 102.
    egreso(501, "N", "100", "5");
    egreso(502, "S", "300", "9");   // annulled: applies nothing
    aplicacion(601, "50", "8");
    // 1126 - 102 - 50 = 974. The voucher lowers rtfte from 25 to 20 and the discount from 10 to 8;
    // the application lowers rtiva from 28 to 20.
    EXPECT_EQ(busque("800"), esperado(":0:974.00:20.00:20.00:7.00:4.00:8.00:F-77"));
    // An annulled application line no longer counts.
    exec(L("update aplicacion_proveedor_detalle set appd_anulado = 'S' where appr_id = 601"));
    // The 50 returns to the balance (974 + 50 = 1024) and the 8 to rtiva, while the live voucher's
    // share stays deducted.
    EXPECT_EQ(busque("800"), esperado(":0:1024.00:20.00:28.00:7.00:4.00:8.00:F-77"));

    // Another supplier's invoice is named as such; an unknown one is not found.
    EXPECT_EQ(busque("801").section(L(":"), 0, 1), esperado(":2"));
    // An unknown number still yields a row, with id 0, error 1 and zero amounts, unlike error 2
    // above, which keeps the invoice's id.
    EXPECT_EQ(busque("800", "000009"), L("0:1:0.00:0.00:0.00:0.00:0.00:0.00:"));
}

// Voucher 502 is annulled, so comparing the whole list also proves its absence. The comparison
// depends on order: the voucher comes before the application.
TEST_F(PayablesLookupTest, PaymentsListNamesEachLiveVoucherAndApplication) {
    egreso(501, "N", "100", "5");
    egreso(502, "S", "300", "9");
    aplicacion(601, "50", "8");
    const QString lista = L("select tipoab || ':' || idab || ':' || tipodoc || ':' || prefijo || ':' || numero || ':' || "
                            "abono || ':' || retes from abonos_documento_cxpagar(21, ?)");
    // A voucher's payment with the discount it took, as the balance counts it.
    EXPECT_EQ(columna(lista, {factura}), (QStringList{L("62:501:EGRESO:0000:501:102.00:5.00"),
                                                      L("53:601:APLIPROV:0000:601:50.00:8.00")}));
    // An id that no voucher or application refers to gives an empty list, not a row of zeros.
    EXPECT_TRUE(columna(lista, {factura + 1000}).isEmpty());
}

} // namespace
