// The inventory documents' schema on copies of the test company database: the ledger rows
// of transfers, adjustments, assemblies and disassemblies as their documents change, the
// third party of ledger rows, the headers' audit rows and series, the availability of a
// product's components, and the postings of inventory documents into vouchers.

#include "../purchasing/purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;

namespace {

// Literals are read as UTF-8, so accented text such as "Artículo" or the expected error messages
// compares equal to what the database returns.
QString L(const char* s) { return QString::fromUtf8(s); }

// GoogleTest builds a new fixture for each test, so every test works on its own copy of the
// database and may change accounts, interfaces or configuration without undoing it.
struct InventorySchemaTest : ::testing::Test {
    // Declared before `db` because members are destroyed in reverse order: the connection closes
    // first and the copy it points at goes afterwards.
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    // A fixed day keeps the expected dates independent of the clock. `entrada` dates its documents
    // 30 days earlier, so their stock and cost are already in force on this day.
    const QDate dia = QDate(2025, 3, 10);

    void SetUp() override {
        compras::prepare(*db);   // P1 (UND, CAJA of 12), P2; suppliers 800, 801
        // These five articles start without stock. EP and EQ serve as products, EA and EB as their
        // components, and ER as the extra output of an assembly.
        for (const char* a : {"EP", "EA", "EB", "ER", "EQ"})
            exec(L("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values (?, ?, 'UND', 0)"),
                 {L(a), L("Artículo ") + L(a)});
        // The barcode lets a document name EP as '7701', which is how the assembly test checks
        // that a code read from a label is resolved to its article.
        exec(L("insert into barras_articulo (arti_cod, coba_cod, coba_des, coba_unidad) values ('EP', '7701', 'Barra P', 'UND')"));
        // EB needs a box of 12 for the composition of EQ, whose quantity is given in CAJA and must
        // come out in UND.
        exec(L("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('EB', 'CAJA', 12, 12)"));
    }
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toString();
    }
    // Two fixed decimals make the comparison independent of the scale the query returns: an
    // average of 10 reads "10.00" however many decimals its column has.
    QString monto(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toDecimal().toString(2);
    }
    // The document's ledger rows as "article/warehouse/lot:quantity", in a fixed order.
    QStringList filas(int tipo, int id) {
        // The coalesce is needed because concatenating a null lot would make the whole text null;
        // a row without a lot reads "P2/01/:-5.0". The cast fixes one decimal, and the quantity
        // closes the ordering so that two rows of one article in one warehouse keep a stable
        // place.
        return columna(L("select arti_cod || '/' || bode_cod || '/' || coalesce(mvar_lote, '') || ':' || "
                         "cast(mvar_cant as numeric(15,1)) from movimiento_articulo "
                         "where mvar_tipodoc = ? and mvar_idref = ? order by arti_cod, bode_cod, mvar_cant"),
                       {tipo, id});
    }
    // An entry of `cant` units of the article into warehouse 01 at `costo`, 30 days before `dia`.
    void entrada(int id, const char* articulo, int cant, int costo, const char* lote = nullptr) {
        // The header is of document type 11 with supplier 800. Postings later take that supplier
        // as the third party of their lines.
        exec(L("insert into entradas (entr_id, tido_cod, pref_pre, entr_numero, entr_fecha, terc_nit, bode_cod) "
               "values (?, 11, '0000', ?, ?, '800', '01')"),
             {id, QString::number(id), dia.addDays(-30)});
        // Without a lot an SQL null is bound, not an empty text, so the line really has no lot.
        exec(L("insert into entradas_detalle (entr_id, ende_item, arti_cod, bode_cod, ende_cant, ende_costo, ende_lote) "
               "values (?, 1, ?, '01', ?, ?, ?)"),
             {id, L(articulo), cant, costo, lote ? fb::Value(L(lote)) : fb::Value()});
    }
    // The procedure only hands out a number. Nothing belongs to it until a test writes it into a
    // header, either in the insert or by updating a header stored at id 0.
    int nuevo(const char* procedimiento) { return int(compras::uno(*db, nullptr, L("execute procedure ") + L(procedimiento)).toInt()); }
};

// ---------------------------------------------------------------- ledger

TEST_F(InventorySchemaTest, ATransferMovesBetweenWarehousesAndLeavesCompanyStockAndAverage) {
    // The 120 units at 10 in lot L1 are the whole stock of P1, so any later change of the sum or
    // the average can only come from the transfer.
    entrada(900, "P1", 120, 10, "L1");
    // The sum takes in all warehouses and document types, so a transfer must cancel itself out in
    // it: 120 - 60 + 60 = 120.
    const QString stock = L("select sum(mvar_cant) from movimiento_articulo where arti_cod = 'P1'");
    const QString promedio = L("select costo from costo_promedio_unidad('P1', ?, 'UND')");
    // The average is checked before the transfer exists; without this starting point the same
    // check further down would prove nothing.
    ASSERT_EQ(monto(promedio, {dia}), L("10.00"));

    // A header still at id 0 moves nothing; its lines follow when it takes its id.
    exec(L("insert into trasferencias (tran_id, pref_pre, bode_cod, tran_boddes, tran_numero, tran_fecha, terc_nit) "
           "values (0, '0000', '01', '02', '000001', ?, '800')"),
         {dia});
    // The line gives the unit but a null factor, so the 12 units of a CAJA have to come from the
    // article's units: 5 boxes become 60 units. It also names one lot for leaving and another for
    // arriving.
    exec(L("insert into trasferencias_detalle (tran_id, tras_item, arti_cod, tras_cant, tras_unidad, tras_factor, "
           "tras_lote, tras_lotedes) values (0, 1, 'P1', 5, 'CAJA', NULL, 'L1', 'L2')"));
    EXPECT_TRUE(filas(13, 0).isEmpty());
    const int id = nuevo("cambie_id_traslado");
    exec(L("update trasferencias set tran_id = ? where tran_id = 0"), {id});
    // One line gives two rows: 60 units leave lot L1 in warehouse 01 and the same 60 enter lot L2
    // in warehouse 02.
    EXPECT_EQ(filas(13, id), (QStringList{L("P1/01/L1:-60.0"), L("P1/02/L2:60.0")}));
    // No earlier statement of the test creates L2, so its single record comes from the transfer
    // that first names it as destination.
    EXPECT_EQ(uno(L("select count(*) from lotes where arti_cod = 'P1' and lote_nro = 'L2'")), L("1"));
    EXPECT_EQ(monto(stock), L("120.00"));
    EXPECT_EQ(monto(promedio, {dia}), L("10.00"));
    // The document's third party on both rows; a new date moves them.
    EXPECT_EQ(columna(L("select distinct terc_nit from movimiento_articulo where mvar_tipodoc = 13 and mvar_idref = ?"), {id}),
              QStringList{L("800")});
    exec(L("update trasferencias set tran_fecha = ? where tran_id = ?"), {dia.addDays(1), id});
    // The count looks only at type and date, so it gives 2 when both rows have moved to the new
    // day together.
    EXPECT_EQ(uno(L("select count(*) from movimiento_articulo where mvar_tipodoc = 13 and mvar_fecha = ?"), {dia.addDays(1)}),
              L("2"));
    // Confirmed or not, the same rows; annulled, none; revoked, back again.
    exec(L("update trasferencias set tran_confirma = 'S' where tran_id = ?"), {id});
    EXPECT_EQ(filas(13, id).size(), 2);
    // Annulling leaves the transfer and its lines stored and takes away only the ledger rows,
    // which is why setting the flag back to 'N' can rebuild them.
    exec(L("update trasferencias set tran_anulado = 'S' where tran_id = ?"), {id});
    EXPECT_TRUE(filas(13, id).isEmpty());
    exec(L("update trasferencias set tran_anulado = 'N' where tran_id = ?"), {id});
    EXPECT_EQ(filas(13, id).size(), 2);
    // Deleting the header must take its ledger rows with it, otherwise stock would stay moved by a
    // document that no longer exists.
    exec(L("delete from trasferencias where tran_id = ?"), {id});
    EXPECT_TRUE(filas(13, id).isEmpty());
}

// A line moves the difference between its new and old count times its factor: 115 - 120 gives -5
// for P2, and (1 - 0) x 12 gives 12 for P1. The test takes the adjustment through confirming,
// editing, unconfirming, annulling and deleting.
TEST_F(InventorySchemaTest, AnAdjustmentMovesOnlyWhileConfirmedAndIsAudited) {
    const int id = nuevo("cambie_id_ajusteinv");
    // The series is read before the header is stored, because the same value serves as the
    // document's number and as the mark the later reading must have passed.
    const QString antes = uno(L("select pref_actual from prefijos where tido_cod = 14 and pref_pre = '0000'"));
    exec(L("insert into ajustes (ajus_id, pref_pre, ajus_numero, ajus_fecha, bode_cod, terc_nit) "
           "values (?, '0000', ?, ?, '01', '800')"),
         {id, antes, dia});
    // This line names no third party, so its ledger row has to fall back on the header's 800; the
    // next line brings its own, 801.
    exec(L("insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, bode_cod, ajus_exant, ajus_exnue, ajus_unidad, "
           "ajus_factor, ajde_costo) values (?, 1, 'P2', '01', 120, 115, 'UND', 1, 0)"),
         {id});
    exec(L("insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, bode_cod, ajus_exant, ajus_exnue, ajus_unidad, "
           "ajus_factor, terc_nit) values (?, 2, 'P1', '01', 0, 1, 'CAJA', 12, '801')"),
         {id});
    // Storing the header advances the series by itself. Both sides are strings, so the comparison
    // goes character by character and not by numeric value.
    EXPECT_GT(uno(L("select pref_actual from prefijos where tido_cod = 14 and pref_pre = '0000'")), antes);
    EXPECT_TRUE(filas(14, id).isEmpty());   // not confirmed
    // The flag reads the other way round: 'N' means the adjustment is applied, 'S' that it is held
    // back. The header was stored without it and moved nothing, so a new adjustment begins held
    // back.
    exec(L("update ajustes set ajus_noajustar = 'N' where ajus_id = ?"), {id});
    EXPECT_EQ(filas(14, id), (QStringList{L("P1/01/:12.0"), L("P2/01/:-5.0")}));
    // The line's own third party, else the header's.
    EXPECT_EQ(columna(L("select arti_cod || ':' || terc_nit from movimiento_articulo where mvar_tipodoc = 14 "
                        "and mvar_idref = ? order by arti_cod"), {id}),
              (QStringList{L("P1:801"), L("P2:800")}));
    // Editing a line of a confirmed adjustment replaces its row, with no new confirmation needed:
    // 118 - 120 leaves -2, and the row of P1 stays as it was.
    exec(L("update ajustes_detalle set ajus_exnue = 118 where ajus_id = ? and ajus_item = 1"), {id});
    EXPECT_EQ(filas(14, id), (QStringList{L("P1/01/:12.0"), L("P2/01/:-2.0")}));
    exec(L("update ajustes set ajus_noajustar = 'S' where ajus_id = ?"), {id});
    EXPECT_TRUE(filas(14, id).isEmpty());
    // The adjustment is confirmed again first, so that the empty ledger after the next statement
    // is due to the annulment and not to the flag.
    exec(L("update ajustes set ajus_noajustar = 'N' where ajus_id = ?"), {id});
    exec(L("update ajustes set ajus_anulado = 'S' where ajus_id = ?"), {id});
    EXPECT_TRUE(filas(14, id).isEmpty());
    // One row for the insert, one for each of the three changes of `ajus_noajustar`, and 'A' for
    // the annulment in place of 'U'. The edit of the line leaves no audit row of its own.
    EXPECT_EQ(columna(L("select audi_oper from auditoria where tido_cod = 14 and audi_iddoc = ? order by audi_id"), {id}),
              (QStringList{L("I"), L("U"), L("U"), L("U"), L("A")}));
    exec(L("delete from ajustes where ajus_id = ?"), {id});
    // The filter leaves only 'D' rows, so `max` gives "D" when the deletion was recorded and null
    // when it was not. The audit rows outlive the document they speak of.
    EXPECT_EQ(uno(L("select max(audi_oper) from auditoria where tido_cod = 14 and audi_iddoc = ? and audi_oper = 'D'"), {id}),
              L("D"));
    EXPECT_EQ(uno(L("select count(*) from ajustes_detalle where ajus_id = ?"), {id}), L("0"));
}

TEST_F(InventorySchemaTest, AnAssemblyTakesItsComponentsAndTheDisassemblyGivesThemBack) {
    const int id = nuevo("cambie_id_ensamble");
    // The product is named by barcode and the header leaves out the article code, so the EP found
    // further down was filled in by the database.
    exec(L("insert into ensambles (ensa_id, pref_pre, ensa_numero, ensa_fecha, bode_cod, ensa_codbar, ensa_cant, "
           "ensa_unidad, ensa_costo, ensa_codretal, ensa_cantretal) "
           "values (?, '0000', '000001', ?, '01', '7701', 2, 'UND', 40, 'ER', 1)"),
         {id, dia});
    exec(L("insert into ensambles_detalle (ensa_id, esde_item, arti_cod, bode_cod, esde_cant, esde_unidad, esde_factor, "
           "esde_costo, esde_total) values (?, 1, 'EA', '01', 6, 'UND', 1, 10, 60)"),
         {id});
    exec(L("insert into ensambles_detalle (ensa_id, esde_item, arti_cod, bode_cod, esde_cant, esde_unidad, esde_factor, "
           "esde_costo, esde_total) values (?, 2, 'EB', '02', 2, 'UND', 1, 10, 20)"),
         {id});
    EXPECT_EQ(uno(L("select arti_cod from ensambles where ensa_id = ?"), {id}), L("EP"));
    // Components leave the warehouse of their own line, EA from 01 and EB from 02, while the
    // product and the extra article ER enter the header's warehouse 01.
    EXPECT_EQ(filas(15, id), (QStringList{L("EA/01/:-6.0"), L("EB/02/:-2.0"), L("EP/01/:2.0"), L("ER/01/:1.0")}));
    // The header's unit cost of 40 goes to the product's row as it stands, not the 80 that both
    // units cost together.
    EXPECT_EQ(uno(L("select mvar_costo from movimiento_articulo where mvar_tipodoc = 15 and mvar_idref = ? "
                    "and arti_cod = 'EP'"), {id}),
              L("40"));
    exec(L("update ensambles set ensa_anulado = 'S' where ensa_id = ?"), {id});
    EXPECT_TRUE(filas(15, id).isEmpty());

    const int de = nuevo("cambie_id_desensamble");
    // Here the product field holds the article's own code, not a barcode, so both ways of naming a
    // product are covered.
    exec(L("insert into desensambles (dese_id, pref_pre, dese_numero, dese_fecha, bode_cod, dese_codbar, dese_cant, "
           "dese_unidad) values (?, '0000', '000001', ?, '01', 'EP', 2, 'UND')"),
         {de, dia});
    exec(L("insert into desensambles_detalle (dese_id, dede_item, arti_cod, bode_cod, dede_cant, dede_unidad, dede_costo) "
           "values (?, 1, 'EA', '01', 6, 'UND', 10)"),
         {de});
    exec(L("insert into desensambles_detalle (dese_id, dede_item, arti_cod, bode_cod, dede_cant, dede_unidad, dede_costo) "
           "values (?, 2, 'EB', '02', 2, 'UND', 10)"),
         {de});
    // The signs are those of the assembly turned round: the components come back as positive rows
    // and the 2 units of EP leave.
    EXPECT_EQ(filas(16, de), (QStringList{L("EA/01/:6.0"), L("EB/02/:2.0"), L("EP/01/:-2.0")}));

    // A product that is no article refuses the write and stores nothing.
    const int malo = nuevo("cambie_id_ensamble");
    for (const char* tabla : {"ensambles", "desensambles"}) {
        // The two header tables differ only in the prefix of their columns, so one statement is
        // put together for both. Column and table names cannot be bound as parameters, hence the
        // concatenation.
        const QString pre = QString::fromLatin1(tabla).startsWith(QLatin1String("ens")) ? L("ensa") : L("dese");
        try {
            exec(L("insert into ") + L(tabla) + L(" (") + pre + L("_id, pref_pre, ") + pre + L("_numero, ") + pre
                     + L("_fecha, bode_cod, ") + pre + L("_codbar, ") + pre + L("_cant) values (?, '0000', '000099', ?, '01', 'XX', 2)"),
                 {malo, dia});
            // Reached only when the insert did not throw. ADD_FAILURE records the failure without
            // ending the test, so the second table is still tried.
            ADD_FAILURE() << tabla << " stored a product that is no article";
        } catch (const fb::Error& e) {
            // The message is looked for inside the text and not compared whole, since the error
            // may carry more than the sentence raised by the database.
            EXPECT_TRUE(e.text().contains(L("El producto XX no es un artículo."))) << e.text().toStdString();
        }
    }
    // The refused insert must leave neither a header nor ledger rows under the id it was given.
    EXPECT_EQ(uno(L("select count(*) from ensambles where ensa_id = ?"), {malo}), L("0"));
    EXPECT_TRUE(filas(15, malo).isEmpty());
}

TEST_F(InventorySchemaTest, ArticlesWithoutStockMoveNothingAndInvoicesNameTheirSupplier) {
    exec(L("update articulo set arti_exist = 'N' where arti_cod = 'P2'"));
    const int id = nuevo("cambie_id_traslado");
    // The header is stored with its final id straight away, unlike the first test, so the empty
    // ledger cannot be blamed on id 0. What stops the rows is `arti_exist` = 'N' on the article.
    exec(L("insert into trasferencias (tran_id, pref_pre, bode_cod, tran_boddes, tran_numero, tran_fecha) "
           "values (?, '0000', '01', '02', '000007', ?)"),
         {id, dia});
    exec(L("insert into trasferencias_detalle (tran_id, tras_item, arti_cod, tras_cant, tras_unidad) values (?, 1, 'P2', 3, 'UND')"),
         {id});
    EXPECT_TRUE(filas(13, id).isEmpty());

    const int factura = compras::nuevo_id(*db, 21);
    compras::Cabecera c;
    c.id = factura;
    c.numero = L("F-9");
    c.nit = L("801");
    c.fecha = dia;
    compras::inserte(*db, c);
    // Only the id is set; the other values of the line are the defaults of the purchase fixture,
    // enough to give one ledger row.
    compras::Linea l;
    l.id = factura;
    compras::inserte(*db, l);
    // The single row takes the supplier from the invoice header, 801 here.
    EXPECT_EQ(columna(L("select terc_nit from movimiento_articulo where mvar_tipodoc = 21 and mvar_idref = ?"), {factura}),
              QStringList{L("801")});
}

// ---------------------------------------------------------------- resources

TEST_F(InventorySchemaTest, ResourceAvailabilityExplodesTheCompositionInBaseUnits) {
    // P = 2 EA with 10 % waste; Q = 1 CAJA (12) of EB. EA's stock 10, EB's 30.
    exec(L("update articulo set arti_prodcant = 'S' where arti_cod = 'EP'"));
    // Waste is added on top of the quantity: 2 x 1.10 = 2.2 EA for each EP, so 4 units need 8.8
    // and 5 units need 11.0.
    exec(L("insert into articulos_producto (arti_cod, arpr_item, arpr_comp, arpr_cant, arpr_unidad, arpr_merma) "
           "values ('EP', 1, 'EA', 2, 'UND', 10)"));
    // One box per EQ is 12 units of EB, so 3 products need 36 against a stock of 30.
    exec(L("insert into articulos_producto (arti_cod, arpr_item, arpr_comp, arpr_cant, arpr_unidad, arpr_merma) "
           "values ('EQ', 1, 'EB', 1, 'CAJA', 0)"));
    entrada(901, "EA", 10, 5);
    entrada(902, "EB", 30, 5);
    // Each component comes back as "article:needed:stock:S or N", both quantities in the base
    // unit. The last argument is the number under which the procedure also stores its result.
    auto disponibilidad = [&](const char* articulo, int cantidad, int id) {
        return columna(L("select articulo || ':' || cast(necesario as numeric(15,1)) || ':' || "
                         "cast(existencia as numeric(15,1)) || ':' || disponible "
                         "from disponibilidad_recursos(?, ?, '', ?, 'N', ?)"),
                       {L(articulo), dia, cantidad, id});
    };
    // The two EP cases stand on either side of EA's stock of 10, and the last two give no rows: an
    // article without composition and an empty code.
    struct Caso {
        const char* articulo;
        int cantidad;
        QStringList filas;
    } casos[] = {
        {"EP", 4, {L("EA:8.8:10.0:S")}},
        {"EP", 5, {L("EA:11.0:10.0:N")}},
        {"EQ", 3, {L("EB:36.0:30.0:N")}},
        {"EA", 3, {}},   // no composition
        {"", 3, {}},
    };
    // The counter goes up before each call, so the cases use 71 to 75. Reordering them would break
    // the last check, which reads number 73, the third case.
    int id = 70;
    for (const Caso& c : casos) {
        EXPECT_EQ(disponibilidad(c.articulo, c.cantidad, ++id), c.filas) << c.articulo << " " << c.cantidad;
        // The procedure stores one row per component under its number, and none when there is
        // nothing to explode.
        EXPECT_EQ(uno(L("select count(*) from prod_planprod_consolidado where prcop_uso_consec = ?"), {id}),
                  QString::number(c.filas.size()));
    }
    // The stored row of the third case keeps both figures with four decimals, 36 needed against 30
    // in stock.
    EXPECT_EQ(uno(L("select prcop_cant || ':' || prcop_existencia from prod_planprod_consolidado where prcop_uso_consec = 73")),
              L("36.0000:30.0000"));
}

// ---------------------------------------------------------------- postings

struct InventoryPostingTest : InventorySchemaTest {
    // The interface holds the accounts a document type posts to. The lowest id is taken so that
    // the choice stays the same if a type has more than one for the prefix.
    int interfaz(int tipo) {
        return int(compras::uno(*db, nullptr, L("select min(inin_id) from interfaz_inventario where tido_cod = ? "
                                                 "and pref_pre = '0000'"), {tipo}).toInt());
    }
    // ERROR:VER:IDC of the local posting.
    QString poste(const char* procedimiento, int id, int interfaz) {
        // The procedure is selected from like a table, and its name has to be concatenated because
        // only values can be bound. A good posting reads "0:N:" followed by its id.
        return uno(L("select error || ':' || ver || ':' || idc from ") + L(procedimiento) + L("(?, ?)"), {id, interfaz});
    }
    // The posting's lines as "account:third party:debit:credit".
    QStringList lineas(int idc, bool niif = false) {
        // Items from 100000 up hold the NIIF lines and lower ones the local lines, so the flag
        // picks one set of the same posting. Ordering by item makes the order of the lines part of
        // what is tested.
        return columna(L("select cnde_cuenta || ':' || coalesce(cnde_terc, '') || ':' || cnde_debitos || ':' || cnde_creditos "
                         "from contabilizacion_det where cntb_id = ? and iif(cnde_item >= 100000, 1, 0) = ? "
                         "order by cnde_item"),
                       {idc, niif ? 1 : 0});
    }
    // The third field of the answer is the posting's id; an answer of "1:N:0" gives 0.
    int idc(const QString& respuesta) { return respuesta.section(L(":"), 2).toInt(); }
};

TEST_F(InventoryPostingTest, AnEntryDebitsInventoryAndCreditsTheCounterpartOnItsThirdParty) {
    // Three units at 100 give the 300.00 seen on both sides of the posting.
    entrada(910, "P2", 3, 100);
    const QString r = poste("contabil_entrada", 910, interfaz(11));
    // Asserted, not just expected: after an error the id would be 0 and the check of the lines
    // would only repeat the failure.
    ASSERT_EQ(r.section(L(":"), 0, 1), L("0:N"));
    EXPECT_EQ(lineas(idc(r)), (QStringList{L("14350501:800:300.00:0.00"), L("61350501:800:0.00:300.00")}));

    // The article's own inventory account wins over the interface's.
    exec(L("insert into contabil_articulo (arti_cod, coar_ctainv) values ('P2', '14350502')"));
    // The same entry is posted again after the article got its own account. Only the inventory
    // side changes; the counterpart still comes from the interface.
    EXPECT_EQ(lineas(idc(poste("contabil_entrada", 910, interfaz(11)))),
              (QStringList{L("14350502:800:300.00:0.00"), L("61350501:800:0.00:300.00")}));

    // Posted twice, then turned into its voucher: one voucher, named after the entry.
    const int ultimo = idc(poste("contabil_entrada", 910, interfaz(11)));
    // Three calls have left one posting, so posting again replaces the pending one instead of
    // adding to it.
    EXPECT_EQ(uno(L("select count(*) from contabilizacion where cntb_tiporef = 11 and cntb_idref = 910")), L("1"));
    exec(L("execute procedure contabiliza_pendiente(?)"), {ultimo});
    EXPECT_EQ(columna(L("select enco_tiporef || ':' || enco_monto from comprobante_encabezado where enco_idref = 910 "
                        "and enco_tiporef = 11")),
              QStringList{L("11:300.00")});

    // No counterpart account: one error row, no posting.
    exec(L("update interfaz_inventario set inin_ctacontra = null where tido_cod = 11"));
    // One error and id 0: a missing counterpart account stops the whole posting, and no half of it
    // is stored.
    EXPECT_EQ(poste("contabil_entrada", 910, interfaz(11)), L("1:N:0"));
    EXPECT_EQ(columna(L("select erro_tipodoc || ':' || erro_codigo from errores where erro_iddoc = 910")),
              QStringList{L("11:CONTRAPARTIDA")});
    // Only unprocessed postings are counted, so the one already turned into a voucher does not
    // enter into it.
    EXPECT_EQ(uno(L("select count(*) from contabilizacion where cntb_tiporef = 11 and cntb_idref = 910 "
                    "and cntb_procesado = 'N'")),
              L("0"));
}

TEST_F(InventoryPostingTest, ExitsTransfersAndAdjustmentsPostAtTheAverageCost) {
    // This is the only entry of P2, so its average cost is 1000 and the amounts below are
    // quantities times 1000.
    entrada(911, "P2", 10, 1000);
    exec(L("insert into salidas (sali_id, tido_cod, pref_pre, sali_numero, sali_fecha, terc_nit, bode_cod) "
           "values (911, 12, '0000', '000911', ?, '801', '01')"),
         {dia});
    // The line gives no cost, so the 2000.00 of the posting, 2 x 1000, can only come from the
    // average.
    exec(L("insert into salidas_detalle (sali_id, sade_item, arti_cod, bode_cod, sade_cant, sade_unidad) "
           "values (911, 1, 'P2', '01', 2, 'UND')"));
    EXPECT_EQ(lineas(idc(poste("contabil_salida", 911, interfaz(12)))),
              (QStringList{L("14350501:801:0.00:2000.00"), L("61350501:801:2000.00:0.00")}));

    const int tr = nuevo("cambie_id_traslado");
    exec(L("insert into trasferencias (tran_id, pref_pre, bode_cod, tran_boddes, tran_numero, tran_fecha, terc_nit) "
           "values (?, '0000', '01', '02', '000031', ?, '800')"),
         {tr, dia});
    exec(L("insert into trasferencias_detalle (tran_id, tras_item, arti_cod, tras_cant, tras_unidad) values (?, 1, 'P2', 3, 'UND')"),
         {tr});
    // A transfer enters its destination and leaves its origin: nothing on the counterpart.
    EXPECT_EQ(lineas(idc(poste("contabil_traslamercancia", tr, interfaz(13)))),
              (QStringList{L("14350501:800:3000.00:0.00"), L("14350501:800:0.00:3000.00")}));

    // Adjustments: only confirmed; a line's own cost, else the average.
    const int aj = nuevo("cambie_id_ajusteinv");
    exec(L("insert into ajustes (ajus_id, pref_pre, ajus_numero, ajus_fecha, bode_cod, terc_nit) "
           "values (?, '0000', '000041', ?, '01', '800')"),
         {aj, dia});
    // One unit of P2 is lost and no cost is given, so it is credited at the average of 1000.
    exec(L("insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, bode_cod, ajus_exant, ajus_exnue, ajus_unidad) "
           "values (?, 1, 'P2', '01', 8, 7, 'UND')"),
         {aj});
    // Four units of P1 are found at the line's own cost of 25, a debit of 100.
    exec(L("insert into ajustes_detalle (ajus_id, ajus_item, arti_cod, bode_cod, ajus_exant, ajus_exnue, ajus_unidad, "
           "ajde_costo) values (?, 2, 'P1', '01', 0, 4, 'UND', 25)"),
         {aj});
    // An adjustment not yet confirmed is refused with one error and no posting, and the reason
    // goes to `errores`.
    EXPECT_EQ(poste("contabil_ajuste", aj, interfaz(14)), L("1:N:0"));
    EXPECT_EQ(uno(L("select erro_cadena from errores where erro_tipodoc = 14 and erro_iddoc = ?"), {aj}),
              L("El ajuste no está confirmado."));
    exec(L("update ajustes set ajus_noajustar = 'N' where ajus_id = ?"), {aj});
    // The counterpart gets the net of both lines in one amount: 1000 lost less 100 found leaves a
    // debit of 900.
    EXPECT_EQ(lineas(idc(poste("contabil_ajuste", aj, interfaz(14)))),
              (QStringList{L("14350501:800:0.00:1000.00"), L("14350501:800:100.00:0.00"),
                           L("61350501:800:900.00:0.00")}));
    // The successful posting has also removed the error of the earlier attempt.
    EXPECT_EQ(uno(L("select count(*) from errores where erro_tipodoc = 14 and erro_iddoc = ?"), {aj}), L("0"));
}

TEST_F(InventoryPostingTest, AssembliesAndDisassembliesPostWhatTheyProduce) {
    const int id = nuevo("cambie_id_ensamble");
    // With a cost of 0 the product takes the total of its components, 60 + 15.50 = 75.50, and no
    // counterpart line is needed. The headers here name no third party, hence the empty second
    // field.
    exec(L("insert into ensambles (ensa_id, pref_pre, ensa_numero, ensa_fecha, bode_cod, ensa_codbar, ensa_cant, ensa_costo) "
           "values (?, '0000', '000051', ?, '01', 'EP', 2, 0)"),
         {id, dia});
    exec(L("insert into ensambles_detalle (ensa_id, esde_item, arti_cod, bode_cod, esde_cant, esde_total) "
           "values (?, 1, 'EA', '01', 6, 60)"),
         {id});
    exec(L("insert into ensambles_detalle (ensa_id, esde_item, arti_cod, bode_cod, esde_cant, esde_total) "
           "values (?, 2, 'EB', '01', 2, 15.5)"),
         {id});
    EXPECT_EQ(lineas(idc(poste("contabil_ensamble", id, interfaz(15)))),
              (QStringList{L("14350501::75.50:0.00"), L("14350501::0.00:60.00"), L("14350501::0.00:15.50")}));
    // The product made at a cost of its own: the difference with its components on the
    // counterpart.
    exec(L("update ensambles set ensa_costo = 40 where ensa_id = ?"), {id});
    // Two units at 40 make 80.00 against 75.50 of components; the 4.50 left over is credited to
    // the counterpart so that the posting balances.
    EXPECT_EQ(lineas(idc(poste("contabil_ensamble", id, interfaz(15)))),
              (QStringList{L("14350501::80.00:0.00"), L("14350501::0.00:60.00"), L("14350501::0.00:15.50"),
                           L("61350501::0.00:4.50")}));

    const int de = nuevo("cambie_id_desensamble");
    exec(L("insert into desensambles (dese_id, pref_pre, dese_numero, dese_fecha, bode_cod, dese_codbar, dese_cant) "
           "values (?, '0000', '000052', ?, '01', 'EP', 1)"),
         {de, dia});
    exec(L("insert into desensambles_detalle (dese_id, dede_item, arti_cod, bode_cod, dede_cant, dede_total) "
           "values (?, 1, 'EA', '01', 3, 30)"),
         {de});
    exec(L("insert into desensambles_detalle (dese_id, dede_item, arti_cod, bode_cod, dede_cant, dede_total) "
           "values (?, 2, 'EB', '01', 1, 12.25)"),
         {de});
    // Its components enter, the product leaves at its average cost (40.00, as it was made).
    EXPECT_EQ(lineas(idc(poste("contabil_desensamble", de, interfaz(16)))),
              (QStringList{L("14350501::30.00:0.00"), L("14350501::12.25:0.00"), L("14350501::0.00:40.00"),
                           L("61350501::0.00:2.25")}));

    // Unknown, id 0 and the types without documents here: no row.
    for (const char* p : {"contabil_ensamble", "contabil_cambcosto", "contabil_produccion", "contabil_produccion_ent",
                          "contabil_plan_produccion", "contabil_produccion_sal", "contabil_produccion_dev"})
        EXPECT_EQ(uno(L("select count(*) from ") + L(p) + L("(0, 1)")), L("0")) << p;
    // An id that no entry has gives no row at all, which differs from the error row given by a
    // document that exists but cannot be posted.
    EXPECT_EQ(uno(L("select count(*) from contabil_entrada(987654, 1)")), L("0"));
}

TEST_F(InventoryPostingTest, NiifLinesFollowTheInterfaceOrTheEquivalences) {
    // Each account shows where a line came from: the ones ending in 599 are reached by
    // equivalence, the one ending in 588 only through the interface.
    exec(L("insert into cuentas_niif (cuen_cod, cuen_nom) values ('14350599', 'Inventario NIIF')"));
    exec(L("insert into cuentas_niif (cuen_cod, cuen_nom) values ('61350599', 'Costo NIIF')"));
    exec(L("insert into cuentas_niif (cuen_cod, cuen_nom) values ('14350588', 'Inventario por interfaz')"));
    exec(L("update cuentas set cuen_eqniif = '14350599' where cuen_cod = '14350501'"));
    exec(L("update cuentas set cuen_eqniif = '61350599' where cuen_cod = '61350501'"));
    entrada(912, "P2", 2, 50);
    // Sets the mode, posts the entry locally, then adds the NIIF lines to that same posting. The
    // local posting has to come first because the second procedure needs its id.
    auto niif = [&](const char* modo) {
        // Matching on the three key columns makes the second call change the same setting instead
        // of adding another.
        exec(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) "
               "values ('CONTABILIDAD', 'GENERAL', 'GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS', ?) "
               "matching (conf_modulo, conf_categoria, conf_propiedad)"),
             {L(modo)});
        const int c = idc(poste("contabil_entrada", 912, interfaz(11)));
        EXPECT_EQ(uno(L("select error from contabil_entrada_niif(?, ?, ?)"), {912, interfaz(11), c}), L("0"));
        return lineas(c, true);
    };
    EXPECT_EQ(niif("EQUIVALENCIAS"), (QStringList{L("14350599:800:100.00:0.00"), L("61350599:800:0.00:100.00")}));
    // The interface gives only the inventory account and leaves the counterpart null on purpose,
    // to try the fallback.
    exec(L("update or insert into interfaz_inventario_niif (inin_id, inin_ctainven, inin_ctacontra) "
           "values (?, '14350588', null) matching (inin_id)"),
         {interfaz(11)});
    // The inventory account now comes from the interface, while the null counterpart still falls
    // back on the equivalence of 61350501.
    EXPECT_EQ(niif("INTERFAZ"), (QStringList{L("14350588:800:100.00:0.00"), L("61350599:800:0.00:100.00")}));
}

} // namespace
