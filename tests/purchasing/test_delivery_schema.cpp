// The stock ledger rows and supplier costs that supplier delivery lines leave, on a copy of
// the test company database: base units at the net cost of one base unit, nothing while the
// delivery has id 0, rows following the id, the line, an annulment and the date.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;
using namespace compras;

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }
// Dereferences the parse result unchecked, so the text must be a valid number.
Decimal D(const QString& t) { return *Decimal::parse(t); }

// GoogleTest builds a new fixture for each test, so every test attaches to its own copy and can
// change shared rows, such as an article's stock flag, without undoing it.
struct DeliveryLedgerTest : ::testing::Test {
    TestDb copia;
    // Declared after copia because its initialiser uses it; destruction runs in reverse, so the
    // connection closes before the copy goes.
    std::unique_ptr<fb::Database> db = copia.attach();
    // Read once per test, so the dates written and the dates expected agree even if midnight
    // passes during the run.
    const QDate hoy = QDate::currentDate();

    void SetUp() override { prepare(*db); }

    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    // The ledger rows of a delivery as "article:warehouse:lot:quantity:cost", quantities
    // and costs normalised.
    QStringList libro(int id) {
        QStringList filas;
        // The coalesce matters because in SQL a null operand makes the whole concatenation null,
        // which would blank the row of a line without a lot. The movement date comes last, after
        // the cost.
        for (const QString& f : columna(L("select arti_cod || ':' || bode_cod || ':' || coalesce(mvar_lote, '') || ':' || "
                                          "mvar_cant || ':' || mvar_costo || ':' || mvar_fecha from movimiento_articulo "
                                          "where mvar_tipodoc = 22 and mvar_idref = ? order by mvar_item"),
                                        {id})) {
            // Positions 3 and 4 are quantity and cost, which holds only while article, warehouse
            // and lot contain no colon.
            QStringList p = f.split(':');
            p[3] = D(p[3]).toString(2);
            p[4] = D(p[4]).toString(2);
            filas << p.join(':');
        }
        return filas;
    }
    // A delivery of supplier 800 with VAT excluded and supplier costs on: 2 CAJA (12) of P1
    // at 120.00 with VAT 19 %.
    int entrega(int id, const char* numero, fb::Transaction* tr = nullptr) {
        // With id 0 the same sequence builds a delivery that is still unsaved. The VAT and
        // supplier cost switches are set before the line exists, and the price arrives in a later
        // update, so the ledger has to follow updates as well as inserts. The result is 2 x 12 =
        // 24 base units at 120 / 12 = 10.00.
        inserte(*db, Cabecera{22, id, L(numero), 0, L("0000"), L("01"), L("800"), hoy}, tr);
        compras::exec(*db, tr, L("update remision_proveedor set repr_actcosprov = 'S', repr_imptos = 'N' where repr_id = ?"), {id});
        const int linea = inserte(*db, Linea{22, id, 1, L("P1"), L("01"), Decimal(2), L("CAJA"), Decimal(12)}, tr);
        compras::exec(*db, tr, L("update remision_proveedor_det set rpvd_prunit = 120, rpvd_ivaporc = 19 where rpvd_id = ?"),
                      {linea});
        return linea;
    }
};

TEST_F(DeliveryLedgerTest, SavedLinesEnterBaseUnitsAtTheNetCostAndLeaveTheSupplierCost) {
    exec(L("insert into proveedores (terc_nit, grpr_cod) values ('800', (select min(grpr_cod) from grupos_proveedores))"));
    const int id = nuevo_id(*db, 22);
    const int linea = entrega(id, "000050");
    const QString dia = hoy.toString(Qt::ISODate);
    EXPECT_EQ(libro(id), QStringList{L("P1:01::24.00:10.00:") + dia});
    // The supplier cost is also per base unit, and the 19 % VAT stays out of it because
    // repr_imptos is 'N'.
    EXPECT_EQ(D(columna(L("select costo from costo_proveedor('800', 'P1', ?)"), {hoy}).value(0)).toString(2), L("10.00"));

    // A discount and a new quantity rewrite the row; other columns move nothing.
    exec(L("update remision_proveedor_det set rpvd_cant = 1, rpvd_dtoporc = 10 where rpvd_id = ?"), {linea});
    exec(L("update remision_proveedor_det set rpvd_facturado = 12 where rpvd_id = ?"), {linea});
    // Checked after both updates, so one expectation covers the rewrite and the column that must
    // leave the row alone.
    EXPECT_EQ(libro(id), QStringList{L("P1:01::12.00:9.00:") + dia});
    // A new date moves the rows; annulment deletes them.
    exec(L("update remision_proveedor set repr_fecha = ? where repr_id = ?"), {hoy.addDays(-1), id});
    EXPECT_EQ(libro(id), QStringList{L("P1:01::12.00:9.00:") + hoy.addDays(-1).toString(Qt::ISODate)});
    exec(L("update remision_proveedor set repr_anulado = 'S' where repr_id = ?"), {id});
    EXPECT_TRUE(libro(id).isEmpty());
}

TEST_F(DeliveryLedgerTest, IdZeroMovesNothingUntilItsIdThenLotsAndArticlesWithoutStock) {
    entrega(0, "000051");
    EXPECT_TRUE(libro(0).isEmpty());
    const int id = nuevo_id(*db, 22);
    // Only the header is updated here; the line must take the new id with it and gain its ledger
    // row without being saved again.
    exec(L("update remision_proveedor set repr_id = ? where repr_id = 0"), {id});
    EXPECT_EQ(libro(id).size(), 1);
    EXPECT_TRUE(columna(L("select 1 from remision_proveedor_det where repr_id = 0")).isEmpty());

    // A new lot gets its row with the line's expiry; an article without stock moves nothing.
    const int otra = nuevo_id(*db, 22);
    // Built without entrega, so no price is ever set and the expected cost below is 0.00.
    inserte(*db, Cabecera{22, otra, L("000052"), 0, L("0000"), L("01"), L("800"), hoy});
    const int conlote = inserte(*db, Linea{22, otra, 1, L("P2"), L("01"), Decimal(3), L("UND"), Decimal(1)});
    // The lot is assigned after the line was inserted; the single row expected below shows that no
    // row without a lot remains beside it.
    exec(L("update remision_proveedor_det set rpvd_lote = 'L-9', lote_vence = ? where rpvd_id = ?"),
         {QDate(2030, 1, 31), conlote});
    EXPECT_EQ(columna(L("select cast(lote_vence as varchar(10)) from lotes where arti_cod = 'P2' and lote_nro = 'L-9'")),
              QStringList{L("2030-01-31")});
    EXPECT_EQ(libro(otra), QStringList{L("P2:01:L-9:3.00:0.00:") + hoy.toString(Qt::ISODate)});
    exec(L("update articulo set arti_exist = 'N' where arti_cod = 'P2'"));
    // The ledger is checked only after the line is touched again, so the test does not claim that
    // changing the article flag alone removes rows.
    exec(L("update remision_proveedor_det set rpvd_cant = 4 where rpvd_id = ?"), {conlote});
    EXPECT_TRUE(libro(otra).isEmpty());
}


// ---------------------------------------------------------------- posting

struct DeliveryPostingTest : DeliveryLedgerTest {
    int id = 0;
    void SetUp() override {
        // The base set-up has to run first, since it prepares the database the inserts below rely
        // on.
        DeliveryLedgerTest::SetUp();
        // Interface 7 is tied to document type 22 and prefix '0000', the same values entrega
        // writes in the header.
        exec(L("insert into interfaz_compras (inco_id, tido_cod, pref_pre, inco_nombre, tico_cod, prco_pre, "
               "inco_confirmar, inco_ctainven, inco_ctaiva, inco_ctacxp, inco_inven, inco_iva, inco_cxp) "
               "values (7, 22, '0000', 'Remisiones', 'CC', 'R1', 'S', '1435', '2408', '2205', 'K', 'K', 'K')"));
        // Works whether or not the copied database already holds these accounts.
        for (const char* c : {"1435", "2408", "2205"})
            exec(L("update or insert into cuentas (cuen_cod, cuen_nom) values (?, 'Cuenta de prueba') matching (cuen_cod)"),
                 {L(c)});
        id = nuevo_id(*db, 22);
        entrega(id, "000001");
        // The header totals are written by hand to match the line: 2 x 120 = 240.00, 19 % of it is
        // 45.60, together 285.60.
        exec(L("update remision_proveedor set repr_total = 285.60, repr_ivamonto = 45.60 where repr_id = ?"), {id});
    }
    // Amounts are compared as the database prints them, without the normalising libro does, so
    // expectations need two decimals.
    QStringList asiento(int idc) {
        return columna(L("select cnde_cuenta || ':' || cnde_debitos || ':' || cnde_creditos || ':' || cnde_terc "
                         "from contabilizacion_det where cntb_id = ? order by cnde_item"),
                       {idc});
    }
    // Always asks about the fixture's delivery; the answer is "error,ver,idc", which the tests
    // split at the commas.
    QStringList responde(int interfaz) {
        return columna(L("select error || ',' || ver || ',' || idc from contabil_remiprov(?, ?)"), {id, interfaz});
    }
};

TEST_F(DeliveryPostingTest, DebitsInventoryAndVatAgainstPayablesAndPostingAgainReplaces) {
    const QStringList r = responde(7);
    ASSERT_EQ(r.size(), 1);
    const int idc = r[0].section(',', 2).toInt();
    EXPECT_EQ(r[0].section(',', 0, 1), L("0,S"));   // VER is the interface's confirmation
    // A posting id of 0 means nothing was posted, as the missing account test shows.
    ASSERT_GT(idc, 0);
    // Debits of 240.00 and 45.60 balance the 285.60 credit.
    EXPECT_EQ(asiento(idc), (QStringList{L("1435:240.00:0.00:800"), L("2408:45.60:0.00:800"), L("2205:0.00:285.60:800")}));
    EXPECT_EQ(columna(L("select cntb_tiporef || ':' || cntb_idref from contabilizacion where cntb_id = ?"), {idc}),
              QStringList{QString::number(22) + ':' + QString::number(id)});

    // Posting again leaves one pending posting; turned into a voucher it is one voucher.
    const int otra = responde(7)[0].section(',', 2).toInt();
    // Finding only the second run's id proves that no earlier posting stays beside it.
    EXPECT_EQ(columna(L("select cntb_id from contabilizacion where cntb_tiporef = 22 and cntb_idref = ?"), {id}),
              QStringList{QString::number(otra)});
    // The NIIF step without NIIF accounts: an error row of 1022, the local posting kept.
    EXPECT_EQ(columna(L("select error from contabil_remiprov_niif(?, 7, ?)"), {id, otra}), QStringList{L("1")});
    EXPECT_EQ(columna(L("select erro_codigo from errores where erro_tipodoc = 1022 and erro_iddoc = ?"), {id}),
              QStringList{L("NIIF")});
    exec(L("execute procedure contabiliza_pendiente(?)"), {otra});
    // The voucher amount is the total of one side, 285.60, not debits and credits added together.
    EXPECT_EQ(columna(L("select enco_tiporef || ':' || enco_monto from comprobante_encabezado where enco_tiporef = 22 "
                        "and enco_idref = ?"),
                      {id}),
              QStringList{L("22:285.60")});
}

TEST_F(DeliveryPostingTest, AMissingAccountIsAnErrorRowAndNoPostingAndAnUnknownDeliveryNoRow) {
    exec(L("update interfaz_compras set inco_ctainven = null where inco_id = 7"));
    // The confirmation flag still comes back as 'S' on failure, so callers must look at the error
    // and the id.
    EXPECT_EQ(responde(7), QStringList{L("1,S,0")});
    EXPECT_EQ(columna(L("select erro_tipodoc || ':' || erro_codigo from errores where erro_iddoc = ?"), {id}),
              QStringList{L("22:INVENTARIO")});
    EXPECT_TRUE(columna(L("select cntb_id from contabilizacion where cntb_tiporef = 22 and cntb_idref = ?"), {id}).isEmpty());
    // Mended, the next run clears the earlier error rows.
    exec(L("update interfaz_compras set inco_ctainven = '1435' where inco_id = 7"));
    // Only the error field is compared, because the new posting id is not known beforehand.
    EXPECT_EQ(responde(7)[0].section(',', 0, 0), L("0"));
    EXPECT_TRUE(columna(L("select erro_codigo from errores where erro_iddoc = ?"), {id}).isEmpty());

    // Calls the procedure directly because responde binds the fixture's own id. An unknown
    // delivery is told apart from a failed one by the absence of a row.
    EXPECT_TRUE(columna(L("select error from contabil_remiprov(?, 7)"), {id + 1000}).isEmpty());
}

} // namespace
