// The payables data module's look-up of a payable document on the shell's test session:
// the id and the five pending amounts it leaves behind, zeros when the document is not
// found or is another supplier's, and the application id procedure.

#include "support.h"

#include "accounting/fdmcxp.h"

#include <QDate>

using namespace cnttest;

namespace {

TEST_F(AccountingTest, PayableDocumentLookupLeavesItsPendingAmounts) {
    ASSERT_NE(fdmcxp, nullptr);
    const QDate hoy = QDate::currentDate();
    sql(L("update or insert into terceros (terc_nit, terc_nom, terc_prov) values ('900', 'Proveedor prueba', 'S') "
          "matching (terc_nit)"));
    sql(L("update or insert into terceros (terc_nit, terc_nom, terc_prov) values ('901', 'Otro proveedor', 'S') "
          "matching (terc_nit)"));
    const int id = int(db.scalar(L("execute procedure cambie_id_compras")).toInt());
    sql(L("insert into facturas_compra (faco_id, terc_nit, pref_pre, bode_cod, faco_numero, faco_fecha, faco_vence, "
          "faco_total, faco_rtftemonto, faco_rtivamonto, faco_rticamonto, faco_rtcreem) "
          "values (?, '900', '0000', '01', '000321', ?, ?, 1190, 25, 28, 7, 4)"),
        {id, hoy, hoy});

    // Stale amounts of an earlier call are replaced.
    fdmcxp->saldo_doc = Decimal(5);
    EXPECT_EQ(fdmcxp->id_doc(21, L("0000"), hoy, L("900"), L("000321")), id);
    EXPECT_EQ(fdmcxp->saldo_doc.toString(2), L("1126.00"));
    EXPECT_EQ(fdmcxp->rtfte_doc.toString(2), L("25.00"));
    EXPECT_EQ(fdmcxp->rtiva_doc.toString(2), L("28.00"));
    EXPECT_EQ(fdmcxp->rtica_doc.toString(2), L("7.00"));
    EXPECT_EQ(fdmcxp->rcree_doc.toString(2), L("4.00"));

    // Another supplier's, or none: 0 and zeros.
    EXPECT_EQ(fdmcxp->id_doc(21, L("0000"), hoy, L("901"), L("000321")), 0);
    EXPECT_TRUE(fdmcxp->saldo_doc.isZero());
    EXPECT_TRUE(fdmcxp->rtfte_doc.isZero());
    EXPECT_EQ(fdmcxp->id_doc(21, L("0000"), hoy, L("900"), L("000999")), 0);
    EXPECT_TRUE(fdmcxp->saldo_doc.isZero());

    fdmcxp->spcambieidaplicacion->execProc();
    const int a = int(fdmcxp->spcambieidaplicacion->param(L("ID")).toInt());
    fdmcxp->spcambieidaplicacion->execProc();
    EXPECT_GT(a, 0);
    EXPECT_EQ(fdmcxp->spcambieidaplicacion->param(L("ID")).toInt(), a + 1);
}

} // namespace
