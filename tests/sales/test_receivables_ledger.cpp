// The customer ledger on copies of the test company database: the rows receivables,
// applications, voucher crossings, cash payments and advances taken write and remove, the
// look-up codes, overdue documents, the reconciliation of balances over generated data of
// many customers, and the receivables and bank postings.

#include "../purchasing/purchase_fixture.h"
#include "support/testdb.h"

#include "platform/core/decimal.h"

#include <QDate>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

using testsupport::TestDb;

namespace {

// Decodes a literal as UTF-8 for Qt. A null pointer would become a null QString, so helpers with
// optional texts, such as linea, test the pointer first and bind an empty fb::Value instead of
// calling this.
QString L(const char* s) { return QString::fromUtf8(s); }

// GoogleTest builds a new fixture object for each test, so a test starts on its own database copy
// and can reuse ids such as 1, 3 or 50 that other tests also write. Rows are put in through plain
// SQL and the ledger is read back, so what is under test is the database's own triggers and
// procedures.
struct CarteraTest : ::testing::Test {
    // Must stay declared before db: db is initialised from copia.attach(), and members are
    // destroyed in reverse order, so the attachment is released before the copy it was opened on.
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    // The day the documents hang on. Many expectations spell out dates counted from it, such as
    // 2025-04-09 for dia plus 30 days and 2025-05-09 for plus 60, and some SQL carries literal
    // March dates, so moving it means rewriting those texts.
    const QDate dia = QDate(2025, 3, 10);

    // The customer documents are cleared before a test writes its own, because several tests read
    // the whole ledger, by row count or through libro(). Series A gets branch 3 while factura()
    // stores branch 2 in the invoice, so an expected row shows which of the two branches went into
    // which column. Derived fixtures call this first and then add to it.
    void SetUp() override {
        compras::prepare(*db);   // third parties 800 and 801
        testsupport::removeDemoCustomerDocuments(*db);   // the demo's customer documents: the test's own figures only
        // Series "A" of invoices belongs to branch 3.
        exec(L("insert into prefijos (tido_cod, pref_pre, pref_actual, sucu_id) values (31, 'A', '000001', 3)"));
    }
    // Passes a null transaction, as do the readers below, and the tests count on seeing a
    // statement's effect in the very next query. The bulk load of generated data goes through its
    // own transaction instead.
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    // Returns the value as text, so the scale is part of what is compared: a rate of 1.5 is
    // expected as "1.5000" and a count as "0".
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toString();
    }
    // Goes through Decimal and prints two decimals, so an amount compares the same whatever scale
    // the query's sum or column has.
    QString monto(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toDecimal().toString(2);
    }
    // Pads to six digits: 7 gives "000007" and 50000 gives "050000". The helpers for notes,
    // advances, applications and receipts take their document number from the id this way, so an
    // expected number can be worked out from the id.
    static QString num(int id) { return QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')); }

    // Branch 2, rate 1.5 and withholding 40 are the same for every invoice made here. The
    // withholding does not lower the debt: a total of 1190 is expected as a ledger value of
    // 1190.00 with 40.00 beside it. An invalid vence is stored as null, and anticipo is the amount
    // of advances the invoice asks to take. Amounts travel as text, so no floating point touches
    // them.
    void factura(int id, const char* pref, const QString& numero, const QDate& fecha, const char* total,
                 const char* nit = "800", const QDate& vence = QDate(), const char* anticipo = "0") {
        exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, fact_vence, terc_nit, bode_cod, "
               "fact_sucursal, fact_trm, fact_total, fact_rtftemonto, fact_anticipo) "
               "values (?, ?, ?, ?, ?, ?, '01', 2, 1.5, ?, 40, ?)"),
             {id, L(pref), numero, fecha, vence.isValid() ? fb::Value(vence) : fb::Value(), L(nit), L(total),
              L(anticipo)});
    }
    // Stores a positive amount, yet the balance reads negative, since a credit note is money in
    // the customer's favour: 1000 gives -1000.00 until something settles it. The parameter monto
    // hides the fixture's method of that name inside this body.
    void nota_credito(int id, const QDate& fecha, const char* monto, const char* nit = "800") {
        exec(L("insert into notas_credito_clientes (nccl_id, terc_nit, pref_pre, nccl_numero, nccl_fecha, nccl_monto) "
               "values (?, ?, '0000', ?, ?, ?)"),
             {id, L(nit), num(id), fecha, L(monto)});
    }
    // The base is stored positive and, as with a credit note, the balance is negative until used:
    // 500 reads as -500.00. The date matters beyond display, because invoices that take advances
    // are expected to use up the oldest first.
    void anticipo(int id, const QDate& fecha, const char* base, const char* nit = "800", int recibo = 0) {
        exec(L("insert into anticipos_cliente (ancl_id, terc_nit, pref_pre, ancl_numero, ancl_fecha, ancl_base, reca_id) "
               "values (?, ?, '0000', ?, ?, ?, ?)"),
             {id, L(nit), num(id), fecha, L(base), recibo});
    }
    // Writes the header alone, which settles nothing until linea() adds lines, so it has to come
    // first. Its customer decides which documents the lines may name, and its date is the one flag
    // 1 of saldo() looks at.
    void aplicacion(int id, const QDate& fecha, const char* nit = "800") {
        exec(L("insert into aplicacion_cliente (apcl_id, terc_nit, pref_pre, apcl_numero, apcl_fecha, apcl_concepto) "
               "values (?, ?, '0000', ?, ?, 'Cruce')"),
             {id, L(nit), num(id), fecha});
    }
    // Names the document by iddoc or, with iddoc 0, by prefix and number, which are stored as null
    // when left out. Both amounts settle: aplicado 1000 with rtfte 25 takes 1025 off an invoice.
    // The insert throws fb::Error when the document does not exist, belongs to another customer or
    // is annulled.
    void linea(int apl, int item, int tipo, int iddoc, const char* aplicado, const char* rtfte = "0",
               const char* pref = nullptr, const char* numero = nullptr) {
        exec(L("insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_prefijo, "
               "acde_numero, acde_aplicado, acde_rtfte) values (?, ?, ?, ?, ?, ?, ?, ?)"),
             {apl, item, tipo, iddoc, pref ? fb::Value(L(pref)) : fb::Value(),
              numero ? fb::Value(L(numero)) : fb::Value(), L(aplicado), L(rtfte)});
    }
    // Positive is owed by the customer, negative is in the customer's favour. The defaults, a date
    // years ahead and flag 0, give the balance with every live settlement; tests of a balance at a
    // date pass both arguments.
    QString saldo(int tipo, int id, const QDate& fecha = QDate(2030, 1, 1), int bandera = 0) {
        return monto(L("select saldo from saldo_doc_cartera(?, ?, ?, ?)"), {tipo, id, fecha, bandera});
    }
    // Adds up the ledger rows directly instead of asking saldo_doc_cartera, so it checks the
    // document balances from another side. The coalesce makes a customer with no rows read "0.00".
    QString cliente(const char* nit) {
        return monto(L("select coalesce(sum(mvcl_valor), 0) from movimiento_clientes where terc_nit = ?"), {L(nit)});
    }
    // Every ledger row, all its columns but the sequence number, sorted.
    QStringList libro() {
        // The columns that make two rows count as equal. A ledger column missing from this list
        // could differ between the triggers' ledger and the rebuilt one without a test noticing.
        static const char* const columnas[] = {
            "terc_nit", "mvcl_sucursal", "mvcl_fecha", "mvcl_tiporef", "mvcl_idref", "mvcl_tipodoc", "mvcl_iddoc",
            "mvcl_valor", "mvcl_rtfte", "mvcl_rtiva", "mvcl_rtica", "mvcl_rcree", "mvcl_dtof", "mvcl_vence",
            "mvcl_fechadto", "mvcl_prefdoc", "mvcl_numdoc", "mvcl_fecdoc", "mvcl_trmdoc", "mvcl_sucudoc",
            "mvcl_prefref", "mvcl_numref", "mvcl_concepto"};
        // Concatenating a null gives null in SQL, which would blank the whole row, so each column
        // is replaced by '-' when empty. Ordering by the joined text makes the result independent
        // of the order the rows were written in, while duplicates still show as extra entries.
        QStringList partes;
        for (const char* c : columnas)
            partes << L("coalesce(cast(%1 as varchar(60)), '-')").arg(L(c));
        return columna(L("select ") + partes.join(L(" || '|' || ")) + L(" from movimiento_clientes order by 1"));
    }
};

TEST_F(CarteraTest, DocumentsSettlementsAndTheirRemoval) {
    factura(1, "A", L("7"), dia, "1190", "800", dia.addDays(30));
    // A new invoice writes its row as any later change of it does.
    const QString propia = L("select terc_nit || '|' || mvcl_sucursal || '|' || mvcl_fecha || '|' || mvcl_valor || '|' || "
                             "mvcl_rtfte || '|' || mvcl_vence || '|' || mvcl_prefdoc || mvcl_numdoc || '|' || mvcl_trmdoc "
                             "|| '|' || mvcl_sucudoc || '|' || mvcl_prefref || mvcl_numref from movimiento_clientes "
                             "where mvcl_tiporef = 31 and mvcl_idref = 1");
    const QString nueva = uno(propia);
    // Read in order: customer, the invoice's branch 2, date, value, withholding, due date 30 days
    // on, the document A7, the rate, the series' branch 3, and A7 again as reference, since an
    // invoice's own row refers to itself.
    EXPECT_EQ(nueva, L("800|2|2025-03-10|1190.00|40.00|2025-04-09|A7|1.5000|3|A7"));
    exec(L("update facturas set fact_transmit = 'S' where fact_id = 1"));
    // The update touched a column this row does not carry, so the text has to be the one the
    // insert produced, down to the last field.
    EXPECT_EQ(uno(propia), nueva);
    nota_credito(2, dia, "1000");
    aplicacion(3, dia.addDays(5));
    linea(3, 1, 31, 1, "1000", "25");
    linea(3, 2, 42, 2, "1000");
    // 1190 less 1000 applied and 25 withheld leaves 165. The 40 of withholding stored in the
    // invoice plays no part in it.
    EXPECT_EQ(saldo(31, 1), L("165.00"));
    EXPECT_EQ(saldo(42, 2), L("0.00"));
    // Over the whole customer: 1190 - 1000 for the two documents, then -1025 + 1000 for the two
    // application lines.
    EXPECT_EQ(cliente("800"), L("165.00"));
    // Flag 1 counts only what is dated up to the date.
    EXPECT_EQ(saldo(31, 1, dia.addDays(4), 1), L("1190.00"));
    // The date is inclusive: the application is dated dia plus 5, so it counts on that day and did
    // not on the day before.
    EXPECT_EQ(saldo(31, 1, dia.addDays(5), 1), L("165.00"));
    // The application's row on A-7 carries the invoice's copies and its own.
    EXPECT_EQ(uno(L("select mvcl_prefdoc || '|' || mvcl_numdoc || '|' || mvcl_fecdoc || '|' || mvcl_trmdoc || '|' || "
                    "mvcl_sucudoc || '|' || mvcl_sucursal || '|' || mvcl_prefref || '|' || mvcl_numref || '|' || "
                    "mvcl_concepto || '|' || mvcl_valor || '|' || mvcl_rtfte || '|' || mvcl_vence "
                    "from movimiento_clientes where mvcl_tiporef = 43 and mvcl_tipodoc = 31")),
              L("A|7|2025-03-10|1.5000|3|2|0000|000003|Cruce|-1025.00|-25.00|2025-04-09"));
    // A changed invoice refreshes the copies naming it.
    exec(L("update facturas set fact_vence = ? where fact_id = 1"), {dia.addDays(60)});
    // The application was not touched; the new due date reached its row because that row names the
    // invoice.
    EXPECT_EQ(uno(L("select cast(mvcl_vence as varchar(10)) from movimiento_clientes where mvcl_tiporef = 43 and mvcl_tipodoc = 31")),
              L("2025-05-09"));

    // Annulled, the application settles nothing; live again, it settles as before.
    exec(L("update aplicacion_cliente set apcl_anulado = 'S' where apcl_id = 3"));
    // The header alone is annulled and its lines stay stored, which is how setting it back to 'N'
    // can restore both balances without writing a line again.
    EXPECT_EQ(saldo(31, 1), L("1190.00"));
    EXPECT_EQ(saldo(42, 2), L("-1000.00"));
    exec(L("update aplicacion_cliente set apcl_anulado = 'N' where apcl_id = 3"));
    EXPECT_EQ(saldo(31, 1), L("165.00"));
    // An annulled line no longer settles.
    exec(L("update aplicacion_cliente_detalle set acde_anulado = 'S' where apcl_id = 3 and acde_item = 2"));
    // Only item 2 was annulled, so the note goes back to its full -1000.00 while item 1 goes on
    // settling the invoice.
    EXPECT_EQ(saldo(42, 2), L("-1000.00"));
    exec(L("update aplicacion_cliente_detalle set acde_anulado = 'N' where apcl_id = 3 and acde_item = 2"));

    // An annulled invoice loses its rows and the rows naming it; live again, they come back.
    exec(L("update facturas set fact_anulado = 'S' where fact_id = 1"));
    // Counts by the document named, not by the writer, so it covers the invoice's own row and the
    // application's row on it.
    EXPECT_EQ(uno(L("select count(*) from movimiento_clientes where mvcl_tipodoc = 31 and mvcl_iddoc = 1")), L("0"));
    // What is left is the note at -1000 and the application's line on it at +1000, hence zero
    // although the application is still live.
    EXPECT_EQ(cliente("800"), L("0.00"));
    exec(L("update facturas set fact_anulado = 'N' where fact_id = 1"));
    // Reaching 165.00 again takes both the invoice's 1190 and the application's -1025, so the
    // revival has to look up the writers that name the invoice as well as write its own row.
    EXPECT_EQ(saldo(31, 1), L("165.00"));
    // Deleted: the same.
    exec(L("delete from aplicacion_cliente where apcl_id = 3"));
    // Deleting the header is enough for its lines to stop settling; the test does not delete them
    // itself.
    EXPECT_EQ(saldo(42, 2), L("-1000.00"));
    exec(L("delete from notas_credito_clientes where nccl_id = 2"));
    EXPECT_EQ(cliente("800"), L("1190.00"));
}

TEST_F(CarteraTest, NewInvoicesWithoutARowOfTheirOwnGetItOnceLiveAndLoseItWhenRemoved) {
    // Saved annulled or without a customer, an invoice writes nothing; the change that
    // makes it a receivable writes the row a new one gets, and a delete removes it.
    factura(9, "A", L("9"), dia, "1190", "800", dia.addDays(30));
    const QString propia = L("select terc_nit || '|' || mvcl_sucursal || '|' || mvcl_fecha || '|' || mvcl_valor || '|' || "
                             "mvcl_vence || '|' || mvcl_prefdoc || mvcl_numdoc || '|' || mvcl_sucudoc "
                             "from movimiento_clientes where mvcl_tiporef = 31 and mvcl_idref = ?");
    // The row of live invoice 9 becomes the pattern for the others: "A9" turns into "A%1", and
    // arg(10) later gives "A10". That works because the later invoices share its dates, amounts
    // and branch and differ only in their number.
    const QString esperada = uno(propia, {9}).replace(L("A9"), L("A%1"));
    // Two ways of not being a receivable yet, each with the change that ends it. Column names and
    // values are spliced into the SQL as text, since a column name cannot be bound as a parameter.
    const struct {
        const char* caso;
        const char* columnas;
        const char* valores;
        const char* cambio;
    } casos[] = {
        {"annulled", "terc_nit, fact_anulado", "'800', 'S'", "fact_anulado = 'N'"},
        {"without customer", "terc_nit, fact_anulado", "null, 'N'", "terc_nit = '800'"},
    };
    // Also serves as the invoice number, so each case has an id and a number of its own within
    // series A.
    int id = 10;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The two texts go into a single arg call, which fills %1 and %2 in one pass, so what is
        // inserted is not searched again for placeholders.
        exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, fact_vence, bode_cod, fact_sucursal, "
               "fact_trm, fact_total, fact_rtftemonto, %1) values (?, 'A', ?, ?, ?, '01', 2, 1.5, 1190, 40, %2)")
                 .arg(L(c.columnas), L(c.valores)),
             {id, QString::number(id), dia, dia.addDays(30)});
        EXPECT_EQ(uno(L("select count(*) from movimiento_clientes where mvcl_idref = ? and mvcl_tiporef = 31"), {id}),
                  L("0"));
        exec(L("update facturas set %1 where fact_id = ?").arg(L(c.cambio)), {id});
        // By now the row comes from an update, yet it must equal what the insert wrote for invoice
        // 9, apart from the number.
        EXPECT_EQ(uno(propia, {id}), esperada.arg(id));
        exec(L("delete from facturas where fact_id = ?"), {id});
        EXPECT_EQ(uno(L("select count(*) from movimiento_clientes where mvcl_iddoc = ? and mvcl_tipodoc = 31"), {id}),
                  L("0"));
        ++id;
    }
    // Both case invoices were deleted, so invoice 9 alone makes up the customer's balance.
    EXPECT_EQ(cliente("800"), L("1190.00"));
}

// Works through one customer's figures step by step; later expectations build on the balances
// earlier steps left, so a step put in or taken out shifts the numbers after it.
TEST_F(CarteraTest, AdvancesTakenCashPaymentsChequesAndRefusedLines) {
    // 200.00 of advances taken: the older advance (150.00) first, then 50.00 of the next.
    anticipo(10, dia.addDays(-10), "150", "801");
    anticipo(11, dia.addDays(-5), "100", "801");
    // Dated before the other two on purpose: if the oldest advance were picked without looking at
    // the customer, this one would be used first.
    anticipo(12, dia.addDays(-20), "500", "800");   // another customer's
    factura(20, "0000", L("20"), dia, "1190", "801", QDate(), "200");
    // 1190 - 200 taken. Advance 10 gives its 150 and ends at zero, advance 11 gives 50 of its 100
    // and keeps -50.00.
    EXPECT_EQ(saldo(31, 20), L("990.00"));
    EXPECT_EQ(saldo(45, 10), L("0.00"));
    EXPECT_EQ(saldo(45, 11), L("-50.00"));
    EXPECT_EQ(saldo(45, 12), L("-500.00"));
    // Only what the advances cover settles the invoice.
    factura(21, "0000", L("21"), dia, "1000", "801", QDate(), "300");
    // Asks for 300 when the customer has 50 left, so the invoice falls by 50 only, from 1000 to
    // 950, and advance 11 ends at zero instead of going past it.
    EXPECT_EQ(saldo(31, 21), L("950.00"));
    EXPECT_EQ(saldo(45, 11), L("0.00"));
    // 990 + 950 from the two invoices, with both advances used up.
    EXPECT_EQ(cliente("801"), L("1940.00"));

    // A cash invoice fully paid.
    factura(22, "0000", L("22"), dia, "500");
    // 300 and 200 add up to the invoice's 500. These payments settle it with no application or
    // receipt.
    for (int item : {1, 2})
        exec(L("insert into facturas_contado_pago (fcnt_id, fcpa_item, fcpa_valor) values (22, ?, ?)"),
             {item, item == 1 ? L("300") : L("200")});
    EXPECT_EQ(saldo(31, 22), L("0.00"));

    // A line naming a missing document, or another customer's: the message, nothing kept.
    aplicacion(30, dia);
    // The three cases are a document that does not exist, then an invoice and an advance that do
    // exist but are customer 801's while application 30 is 800's. The same message serves both
    // situations, and it joins prefix and number: "0000" and "20" give "000020".
    struct Caso { int tipo; int iddoc; const char* pref; const char* numero; const char* texto; };
    for (const Caso& c : {Caso{31, 0, "A", "99", "El documento A99 no existe para el cliente."},
                          Caso{31, 20, "0000", "20", "El documento 000020 no existe para el cliente."},
                          Caso{45, 10, "0000", "000010", "El documento 0000000010 no existe para el cliente."}}) {
        try {
            linea(30, 1, c.tipo, c.iddoc, "10", "0", c.pref, c.numero);
            // Reached only if the insert went through. ADD_FAILURE records it and lets the loop go
            // on to the next case. Item 1 is used in all three cases, which works because a
            // refused line leaves nothing behind.
            ADD_FAILURE() << c.texto;
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.text().contains(L(c.texto))) << e.text().toStdString();
        }
    }
    EXPECT_EQ(uno(L("select count(*) from aplicacion_cliente_detalle where apcl_id = 30")), L("0"));
    EXPECT_EQ(uno(L("select count(*) from movimiento_clientes where mvcl_tiporef = 43")), L("0"));
    // A line found by its prefix and number among the customer's documents.
    exec(L("update aplicacion_cliente set terc_nit = '801' where apcl_id = 30"));
    // With iddoc 0 the line is found by prefix and number. The same invoice was refused above and
    // is accepted now, because the application has been moved to customer 801.
    linea(30, 1, 31, 0, "100", "0", "0000", "20");
    // 990 from before, less the 100 just applied.
    EXPECT_EQ(saldo(31, 20), L("890.00"));

    // Bounced cheques: "N" writes nothing, "S" is owed again.
    for (int id : {40, 41})
        exec(L("insert into devolucion_cheques (dvch_id, prba_pref, dvch_numdoc, dvch_fecha, dvch_monto, terc_nit, "
               "dvch_cartera) values (?, 'B1', ?, ?, 500, '800', ?)"),
             {id, QString::number(id), dia, id == 40 ? L("N") : L("S")});
    EXPECT_EQ(uno(L("select count(*) from movimiento_clientes where mvcl_tipodoc = 77 and mvcl_iddoc = 40")), L("0"));
    // A bounced cheque is a debt like an invoice, so its balance is positive.
    EXPECT_EQ(saldo(77, 41), L("500.00"));
    // A payment voucher crossing the cheque settles it.
    exec(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
           "values (50, 62, '0000', '000050', ?, '800')"),
         {dia});
    exec(L("insert into egresos_crucec (egre_id, egcr_item, egcr_tipodoc, egcr_iddoc, egcr_monto) values (50, 1, 77, 41, 450)"));
    // 500 - 450. Annulling the voucher further down gives the 450 back, just as annulling an
    // application does.
    EXPECT_EQ(saldo(77, 41), L("50.00"));
    exec(L("update egresos set egre_anulado = 'S' where egre_id = 50"));
    EXPECT_EQ(saldo(77, 41), L("500.00"));
}

// An application and a voucher settling two receivables, one of them annulled afterwards:
// they stay live on the other one. A receivable coming back to life and the ledger written
// again from the documents pass over the lines on the annulled one, as the triggers left
// them, and the rebuilt ledger is the one the triggers wrote.
TEST_F(CarteraTest, WritersNamingAnAnnulledReceivableSurviveRevivalAndRebuild) {
    // Applications 3 and 6 and voucher 50 all name A-7 and also another document. Annulling A-7
    // therefore leaves three live writers holding one or more lines that can no longer be written.
    factura(1, "A", L("7"), dia, "1190");
    factura(2, "A", L("8"), dia, "500");
    factura(4, "A", L("9"), dia, "700");
    nota_credito(5, dia, "300");
    aplicacion(3, dia.addDays(2));
    linea(3, 1, 31, 1, "100", "10");
    linea(3, 2, 31, 2, "50");
    linea(3, 3, 42, 5, "150");
    // Named by prefix and number only.
    aplicacion(6, dia.addDays(3));
    linea(6, 1, 31, 0, "20", "0", "A", "7");
    linea(6, 2, 31, 0, "30", "0", "A", "9");
    exec(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
           "values (50, 62, '0000', '000050', ?, '800')"),
         {dia.addDays(4)});
    exec(L("insert into egresos_crucec (egre_id, egcr_item, egcr_tipodoc, egcr_iddoc, egcr_monto) values (50, 1, 31, 1, 40)"));
    exec(L("insert into egresos_crucec (egre_id, egcr_item, egcr_tipodoc, egcr_iddoc, egcr_monto) values (50, 2, 31, 4, 60)"));
    exec(L("insert into egresos_crucec (egre_id, egcr_item, egcr_tipodoc, egcr_iddoc, egcr_prefijo, egcr_numero, "
           "egcr_monto) values (50, 3, 31, 0, 'A', '7', 5)"));
    // Five lines settle A-7: 100 + 10 withheld, and 20, from the applications, then 40 and 5 from
    // the voucher. That is 175 in all, and 1190 - 175 = 1015.
    EXPECT_EQ(saldo(31, 1), L("1015.00"));

    exec(L("update facturas set fact_anulado = 'S' where fact_id = 1"));
    EXPECT_EQ(uno(L("select count(*) from movimiento_clientes where mvcl_tipodoc = 31 and mvcl_iddoc = 1")), L("0"));
    // The other documents keep their settlements: 500 - 50, then 700 - 30 - 60, and the note at
    // -300 + 150.
    EXPECT_EQ(saldo(31, 2), L("450.00"));
    EXPECT_EQ(saldo(31, 4), L("610.00"));
    EXPECT_EQ(saldo(42, 5), L("-150.00"));
    const QStringList antes = libro();
    // Three own rows (A-8, A-9 and the note), three application lines and one voucher line. An
    // ASSERT, because this list is the yardstick for the comparisons below and they would mean
    // little if it were wrong.
    ASSERT_EQ(antes.size(), 7);

    // The other invoices annulled and brought back while A-7 stays annulled.
    for (int id : {2, 4}) {
        // Annulling drops the rows naming this invoice; reviving goes back to its applications and
        // vouchers to write them again. Those same writers have lines on annulled A-7, which must
        // be passed over: raising an error there would keep a perfectly good invoice from coming
        // back.
        exec(L("update facturas set fact_anulado = 'S' where fact_id = ?"), {id});
        exec(L("update facturas set fact_anulado = 'N' where fact_id = ?"), {id});
    }
    exec(L("update notas_credito_clientes set nccl_anulado = 'S' where nccl_id = 5"));
    exec(L("update notas_credito_clientes set nccl_anulado = 'N' where nccl_id = 5"));
    EXPECT_EQ(libro(), antes);

    // Writes the whole ledger from the documents, so it meets the lines on A-7 too and has to skip
    // the same ones the triggers did.
    exec(L("execute procedure reconstruya_cartera"));
    EXPECT_EQ(libro(), antes);

    // A-7 live again: every line settles it once more, through the revival and the rebuild.
    exec(L("update facturas set fact_anulado = 'N' where fact_id = 1"));
    // All five lines are back, including the two that name A-7 by prefix and number alone.
    EXPECT_EQ(saldo(31, 1), L("1015.00"));
    const QStringList vivo = libro();
    exec(L("execute procedure reconstruya_cartera"));
    EXPECT_EQ(libro(), vivo);

    // Saving still refuses a line on an annulled receivable.
    exec(L("update facturas set fact_anulado = 'S' where fact_id = 2"));
    // The counterpart of the tolerance above: a stored line on an annulled document is skipped,
    // but a new one is refused, for applications and vouchers alike.
    EXPECT_THROW(linea(3, 4, 31, 2, "10"), fb::Error);
    EXPECT_THROW(exec(L("insert into egresos_crucec (egre_id, egcr_item, egcr_tipodoc, egcr_iddoc, egcr_monto) "
                        "values (50, 4, 31, 2, 10)")),
                 fb::Error);
}

TEST_F(CarteraTest, LookupCodesAndOverdueDocuments) {
    factura(1, "A", L("7"), dia, "1190", "800", dia.addDays(30));
    anticipo(5, dia, "100");
    // "id:error:saldo:rtfte:dtof" of the look-up.
    auto busque = [&](int tipo, const char* pref, const char* numero, const char* nit, const QDate& fecha, int bandera) {
        // Joins the answer into one string so that a case can give its whole expected result as a
        // literal. The discount comes last, which the endsWith checks below depend on.
        return uno(L("select id || ':' || error || ':' || saldo || ':' || rtfte || ':' || dtof "
                     "from busca_id_doc_cartera(?, ?, ?, ?, ?, ?)"),
                   {tipo, L(pref), L(numero), L(nit), fecha, bandera});
    };
    // Dated five days after the invoice, so the cases can ask for a date before or after it. It
    // takes 100 + 15 off the invoice and uses up the whole advance of 100.
    aplicacion(3, dia.addDays(5));
    linea(3, 1, 31, 1, "100", "15");
    linea(3, 2, 45, 5, "100");
    // dias is counted from dia, the invoice's date, so -1 asks for a day before the document
    // existed.
    struct Caso { int tipo; const char* pref; const char* numero; const char* nit; int dias; int bandera; const char* r; };
    // With everything counted, 1190 - 115 leaves 1075 and the withholding goes from 40 to 25; at
    // day 2 with flag 1 the application is still to come and both are whole. Then the error codes:
    // 1 not found, 2 another customer's, 3 a date before the document, 4 nothing left to settle.
    // Codes 2 to 4 still return the document's id, but with amounts of zero.
    for (const Caso& c : {Caso{31, "A", "7", "800", 5, 0, "1:0:1075.00:25.00:0.00"},
                          Caso{31, "A", "7", "800", 2, 1, "1:0:1190.00:40.00:0.00"},
                          Caso{31, "A", "99", "800", 5, 0, "0:1:0.00:0.00:0.00"},
                          Caso{31, "A", "7", "801", 5, 0, "1:2:0.00:0.00:0.00"},
                          Caso{31, "A", "7", "800", -1, 0, "1:3:0.00:0.00:0.00"},
                          Caso{45, "0000", "000005", "800", 5, 0, "5:4:0.00:0.00:0.00"}})
        EXPECT_EQ(busque(c.tipo, c.pref, c.numero, c.nit, dia.addDays(c.dias), c.bandera), L(c.r))
            << c.numero << " " << c.nit << " " << c.dias;
    // The prompt-payment discount stands until its date.
    exec(L("update facturas set fact_dtofmonto = 30, fact_dtoffecha = ? where fact_id = 1"), {dia.addDays(8)});
    // The last day counts: the discount is still given on its own limit date and is gone the day
    // after.
    EXPECT_TRUE(busque(31, "A", "7", "800", dia.addDays(8), 0).endsWith(L(":30.00")));
    // The colon in the expected ending matters: "30.00" also ends in "0.00", so without it a
    // discount still standing would pass.
    EXPECT_TRUE(busque(31, "A", "7", "800", dia.addDays(9), 0).endsWith(L(":0.00")));

    // Overdue at a date: due before it, a positive balance there; a branch or all (0).
    const QDate hoy = dia.addDays(40);
    // Due the day before hoy, and the next invoice the day after it, so that the two stand on
    // either side of the limit.
    factura(2, "0000", L("2"), dia, "1190", "801", hoy.addDays(-1));
    factura(4, "0000", L("4"), dia, "700", "801", hoy.addDays(1));
    aplicacion(6, dia.addDays(1), "801");
    linea(6, 1, 31, 2, "190");
    // The customer is fixed at 801, which keeps invoice 1 of customer 800 out of the results. "S"
    // asks for what is past due, and "N" for all open documents whatever their due date.
    auto vencido = [&](const QDate& fecha, int sucursal, const char* vencidos) {
        return columna(L("select tipo || ':' || id || ':' || saldo from vencido_cliente('801', ?, ?, ?) order by id"),
                       {fecha, sucursal, L(vencidos)});
    };
    EXPECT_EQ(vencido(hoy, 0, "S"), QStringList{L("31:2:1000.00")});
    EXPECT_EQ(vencido(hoy, 2, "S"), QStringList{L("31:2:1000.00")});
    // The invoices carry branch 2 from factura(), so branch 9 finds nothing and the answer is an
    // empty list, not an error.
    EXPECT_EQ(vencido(hoy, 9, "S"), QStringList{});
    EXPECT_EQ(vencido(hoy, 0, "N"), (QStringList{L("31:2:1000.00"), L("31:4:700.00")}));
    // Asked at the invoice's own date, the application of the following day does not count yet, so
    // the balance is 1190 where hoy gives 1000.
    EXPECT_EQ(vencido(dia, 0, "N"), (QStringList{L("31:2:1190.00"), L("31:4:700.00")}));
}

// ---------------------------------------------------------------- reconciliation

// Generated data: 50 customers, 5,000 documents of the six kinds over three months,
// applications and voucher crossings settling some of them, some of everything annulled.
// At each month end, per customer: the sum of the balances (flag 1) of its live documents
// equals the sum of its ledger rows to then; and each document's balance is its total less
// its live settlements, computed here from what was written.
TEST_F(CarteraTest, BalancesReconcileOverGeneratedData) {
    // A fixed seed, and the remainder operator instead of a library distribution: the standard
    // fixes what mt19937 produces but not what the distributions do, so the same data comes out on
    // every run and platform. Adding or reordering a draw changes everything generated after it.
    std::mt19937 azar(67);
    const int clientes = 50;
    // Everything is loaded in one transaction. The fixture's own readers do not use it, so nothing
    // may be checked through them until the commit below.
    fb::Transaction tr(*db);
    auto x = [&](const QString& sql, const std::vector<fb::Value>& p) { compras::exec(*db, &tr, sql, p); };
    for (int c = 0; c < clientes; ++c)
        x(L("insert into terceros (terc_nit, terc_nom, terc_clie) values (?, 'Cliente', 'S')"), {QString::number(9000 + c)});
    // Amounts are kept in whole cents, so the expected balances are integer sums with no rounding.
    // fecha is kept to date settlements no earlier than the document.
    struct Doc { int tipo; int id; int cliente; QDate fecha; qint64 centavos; bool vivo; };
    std::vector<Doc> docs;
    // Keyed by type and id. An annulled document gets no entry at all, not a zero, because it is
    // expected to have no ledger rows.
    std::map<std::pair<int, int>, qint64> esperado;   // live documents: signed total less settlements
    const QDate inicio(2025, 1, 1);
    const int tipos[] = {31, 33, 41, 42, 45, 77};
    // The six types take turns, so each gets 833 or 834 documents. Ids run from 1000 to 5999
    // across all types, well below the 50000 where the settlements start.
    for (int i = 0; i < 5000; ++i) {
        // A braced list is evaluated left to right, so the draws come in a defined order. Dates
        // fall from 1 January to 29 March, amounts from 1.00 to 5,000.99, and one in twenty
        // documents is annulled on average.
        Doc d{tipos[i % 6], 1000 + i, int(azar() % clientes), inicio.addDays(int(azar() % 88)),
              qint64(100 + azar() % 500000), azar() % 20 != 0};
        const QString nit = QString::number(9000 + d.cliente);
        // Cents to text: 12345 with scale 2 becomes "123.45".
        const QString monto = Decimal::fromScaled(d.centavos, 2).toString(2);
        const QString anulado = d.vivo ? L("N") : L("S");
        // Each kind has its own table, but all of them store a positive amount; the sign belongs
        // to the ledger and is put into esperado after the switch.
        switch (d.tipo) {
        case 31: x(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total, "
                     "fact_anulado) values (?, 'G', ?, ?, ?, '01', ?, ?)"), {d.id, num(d.id), d.fecha, nit, monto, anulado});
            break;
        case 33: x(L("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod, "
                     "devt_total, devt_anulado) values (?, 'G', ?, ?, ?, '01', ?, ?)"), {d.id, num(d.id), d.fecha, nit, monto, anulado});
            break;
        case 41: x(L("insert into notas_debito_clientes (ndcl_id, terc_nit, pref_pre, ndcl_numero, ndcl_fecha, ndcl_monto, "
                     "ndcl_anulado) values (?, ?, 'G', ?, ?, ?, ?)"), {d.id, nit, num(d.id), d.fecha, monto, anulado});
            break;
        case 42: x(L("insert into notas_credito_clientes (nccl_id, terc_nit, pref_pre, nccl_numero, nccl_fecha, nccl_monto, "
                     "nccl_anulado) values (?, ?, 'G', ?, ?, ?, ?)"), {d.id, nit, num(d.id), d.fecha, monto, anulado});
            break;
        case 45: x(L("insert into anticipos_cliente (ancl_id, terc_nit, pref_pre, ancl_numero, ancl_fecha, ancl_base, "
                     "ancl_anulado) values (?, ?, 'G', ?, ?, ?, ?)"), {d.id, nit, num(d.id), d.fecha, monto, anulado});
            break;
        // The one type left is 77. dvch_cartera has to be 'S' here, since a cheque marked 'N'
        // writes no ledger row and would not match its entry in esperado.
        default: x(L("insert into devolucion_cheques (dvch_id, prba_pref, dvch_numdoc, dvch_fecha, dvch_monto, terc_nit, "
                      "dvch_cartera, dvch_anulado) values (?, 'G', ?, ?, ?, ?, 'S', ?)"), {d.id, num(d.id), d.fecha, monto, nit, anulado});
        }
        docs.push_back(d);
        if (d.vivo)
            esperado[{d.tipo, d.id}] = (d.tipo == 33 || d.tipo == 42 || d.tipo == 45) ? -d.centavos : d.centavos;
    }
    // Settlements: 600 applications, 300 vouchers and 300 cash receipts, each over one or two
    // live documents of one customer, a tenth of them annulled; a part of each document's total.
    std::map<int, std::vector<const Doc*>> vivos;
    // Stores pointers into docs, so docs must not grow from here on: a reallocation would leave
    // them dangling.
    for (const Doc& d : docs)
        if (d.vivo)
            vivos[d.cliente].push_back(&d);
    for (int k = 0; k < 1200; ++k) {
        // The range of k decides the kind: 0 to 599 applications, 600 to 899 vouchers, 900 to 1199
        // receipts.
        const bool es_aplicacion = k < 600, es_recibo = k >= 900;
        const int c = int(azar() % clientes);
        const auto& lista = vivos[c];
        // Indexing the map makes an empty list for a customer without live documents, and the
        // remainder by its size below would then divide by zero.
        if (lista.empty())
            continue;
        const int id = 50000 + k;
        const bool vivo = azar() % 10 != 0;
        const int lineas = 1 + int(azar() % 2);
        std::vector<const Doc*> cuales;
        QDate fecha = inicio;
        for (int n = 0; n < lineas; ++n) {
            // Draws with replacement, so one document can appear in both lines and in many
            // writers. Nothing holds the settlements to the document's total; a balance may pass
            // zero and change sign, and the expected figure follows it.
            cuales.push_back(lista[azar() % lista.size()]);
            fecha = std::max(fecha, cuales.back()->fecha);
        }
        // The month-end check needs this. It takes documents dated up to the month end on one side
        // and ledger rows up to it on the other, so a settlement dated before its document could
        // fall into the second sum and not the first.
        fecha = fecha.addDays(int(azar() % 20));   // never before the documents it settles
        if (es_aplicacion)
            x(L("insert into aplicacion_cliente (apcl_id, terc_nit, pref_pre, apcl_numero, apcl_fecha, apcl_anulado) "
                "values (?, ?, 'G', ?, ?, ?)"), {id, QString::number(9000 + c), num(id), fecha, vivo ? L("N") : L("S")});
        else if (es_recibo)
            x(L("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id, reca_anulado) "
                "values (?, 'G', ?, ?, ?, 1, ?)"), {id, num(id), fecha, QString::number(9000 + c), vivo ? L("N") : L("S")});
        else
            x(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit, egre_anulado) "
                "values (?, 62, 'G', ?, ?, ?, ?)"), {id, num(id), fecha, QString::number(9000 + c), vivo ? L("N") : L("S")});
        for (int item = 1; item <= lineas; ++item) {
            const Doc* d = cuales[size_t(item - 1)];
            // Integer division drops the fraction: 12345 cents give 3086 and 246. The same
            // truncated figures go to the database and to esperado, so the two cannot drift apart
            // by a cent. A line settles about 27% of the document.
            const qint64 pago = d->centavos / 4, rete = d->centavos / 50;
            const QString p = Decimal::fromScaled(pago, 2).toString(2), r = Decimal::fromScaled(rete, 2).toString(2);
            // The smaller amount goes into a different column for each kind: withholding in
            // applications, discount in receipts, and egcr_rtica in vouchers. All of them must
            // settle along with the main amount.
            if (es_aplicacion)
                x(L("insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_aplicado, "
                    "acde_rtfte) values (?, ?, ?, ?, ?, ?)"), {id, item, d->tipo, d->id, p, r});
            else if (es_recibo)
                x(L("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, rcde_abono, "
                    "rcde_dtof) values (?, ?, ?, ?, ?, ?)"), {id, item, d->tipo, d->id, p, r});
            else
                x(L("insert into egresos_crucec (egre_id, egcr_item, egcr_tipodoc, egcr_iddoc, egcr_monto, egcr_rtica) "
                    "values (?, ?, ?, ?, ?, ?)"), {id, item, d->tipo, d->id, p, r});
            // Toward 0: a credit document's balance goes up, a debit one's down.
            if (vivo)
                esperado[{d->tipo, d->id}] += (d->tipo == 33 || d->tipo == 42 || d->tipo == 45) ? pago + rete : -(pago + rete);
        }
    }
    // Some documents annulled afterwards, with settlements on them.
    for (int i = 0; i < 5000; i += 97) {
        // 97 leaves 1 when divided by 6, so the steps walk through the types in turn and reach
        // type 41 at every sixth one: 194, 776 and so on, nine documents at most. The others are
        // skipped.
        const Doc& d = docs[size_t(i)];
        if (!d.vivo || d.tipo != 41)
            continue;
        x(L("update notas_debito_clientes set ndcl_anulado = 'S' where ndcl_id = ?"), {d.id});
        // Annulling takes away the settlements' rows on the note along with its own, so the whole
        // entry goes, whatever had been added to it.
        esperado.erase({d.tipo, d.id});
    }
    // Must come before the checks, which read outside this transaction.
    tr.commit();

    // Every document's balance: its total less its live settlements.
    const auto lea = [this] {
        // Reads the ledger into the same shape as esperado, one sum per document. The sum is
        // multiplied by 100 and cast in SQL, so it arrives as whole cents and no decimal text has
        // to be parsed.
        std::map<std::pair<int, int>, qint64> leido;
        for (const QString& fila : columna(L("select mvcl_tipodoc || ':' || mvcl_iddoc || ':' || "
                                             "cast(sum(mvcl_valor) * 100 as bigint) from movimiento_clientes "
                                             "group by mvcl_tipodoc, mvcl_iddoc")))
            leido[{fila.section(L(":"), 0, 0).toInt(), fila.section(L(":"), 1, 1).toInt()}] =
                fila.section(L(":"), 2).toLongLong();
        return leido;
    };
    // Comparing whole maps catches more than wrong amounts: rows for an annulled document, or a
    // live document with no rows, also make them differ.
    EXPECT_EQ(lea(), esperado);
    EXPECT_EQ(uno(L("select count(*) from movimiento_clientes where mvcl_iddoc in "
                    "(select ndcl_id from notas_debito_clientes where ndcl_anulado = 'S') and mvcl_tipodoc = 41")),
              L("0"));

    // Per customer and month end: the documents' balances at the date and the ledger to then.
    const QString documentos =
        L("select 31 tipo, fact_id id, terc_nit nit, fact_fecha fecha from facturas where fact_anulado <> 'S' "
          "union all select 33, devt_id, terc_nit, devt_fecha from devoluciones_ventas where devt_anulado <> 'S' "
          "union all select 41, ndcl_id, terc_nit, ndcl_fecha from notas_debito_clientes where ndcl_anulado <> 'S' "
          "union all select 42, nccl_id, terc_nit, nccl_fecha from notas_credito_clientes where nccl_anulado <> 'S' "
          "union all select 45, ancl_id, terc_nit, ancl_fecha from anticipos_cliente where ancl_anulado <> 'S' "
          "union all select 77, dvch_id, terc_nit, dvch_fecha from devolucion_cheques where dvch_anulado <> 'S'");
    // Counts the customer and month pairs compared. Two empty lists are equal, so without this
    // count a query that returned nothing would pass unnoticed.
    int comparados = 0;
    for (const QDate& fin : {QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 31)}) {
        // The left side asks for each live document's balance at the month end and adds them up
        // per customer. Both queries sort by customer number, so the lists line up entry by entry.
        const QStringList saldos = columna(
            L("select d.nit || ':' || sum((select saldo from saldo_doc_cartera(d.tipo, d.id, ?, 1))) from (") + documentos +
                L(") d where d.fecha <= ? group by d.nit order by d.nit"),
            {fin, fin});
        // Hides the fixture's method libro() inside this loop; the call after the loop is the
        // method again.
        const QStringList libro = columna(
            L("select terc_nit || ':' || sum(mvcl_valor) from movimiento_clientes where mvcl_fecha <= ? "
              "group by terc_nit order by terc_nit"),
            {fin});
        EXPECT_EQ(saldos, libro) << fin.toString(Qt::ISODate).toStdString();
        comparados += int(saldos.size());
    }
    // The full figure would be 50 customers times 3 months, 150. The margin allows for customers
    // with no live document yet at an early month end.
    EXPECT_GT(comparados, 140);

    // Written again from the documents, the ledger is row for row the one the triggers wrote.
    const QStringList filas = libro();
    exec(L("execute procedure reconstruya_cartera"));
    EXPECT_EQ(libro(), filas);
}

// ---------------------------------------------------------------- postings

struct CarteraPostingTest : CarteraTest {
    // The base set-up comes first, as the rows here go into the database it prepares. Each account
    // gets "N" plus its own code as its NIIF equivalent, so T-CXC pairs with NT-CXC and the tests
    // can tell at sight which book a line belongs to.
    void SetUp() override {
        CarteraTest::SetUp();
        for (const char* c : {"T-CXC", "T-CONC", "T-IVA", "T-RTFTE", "T-RTIVA", "T-RTICA", "T-RCREE", "T-DTO", "T-ANT",
                              "T-BANCO", "T-CONTRA"})
            exec(L("update or insert into cuentas (cuen_cod, cuen_nom, cuen_eqniif) values (?, ?, ?) matching (cuen_cod)"),
                 {L(c), L(c), L("N") + L(c)});
        // Interface ids are 100 plus the document type, hence the 141, 142 and 143 the tests pass.
        // One set of accounts serves all three, so an expected line depends on the document and
        // not on which interface was used.
        for (int tipo : {41, 42, 43})
            exec(L("insert into interfaz_cartera (inca_id, tido_cod, pref_pre, inca_nombre, tico_cod, prco_pre, "
                   "inca_confirmar, inca_ctacxc, inca_ctaconcepto, inca_ctaiva, inca_ctartfte, inca_ctartiva, "
                   "inca_ctartica, inca_ctartcree, inca_ctadto, inca_ctaanticipo) values (?, ?, '0000', 'Cartera', "
                   "'CC', '0001', 'S', 'T-CXC', 'T-CONC', 'T-IVA', 'T-RTFTE', 'T-RTIVA', 'T-RTICA', 'T-RCREE', "
                   "'T-DTO', 'T-ANT')"),
                 {100 + tipo, tipo});
        // The cheque's interface names the receivables and counterpart accounts only; the bank
        // side, T-BANCO, is stored in the bank account C1 just below.
        exec(L("insert into interfaz_bancos (inba_id, tido_cod, cuba_cod, pref_pre, inba_nombre, tico_cod, prco_pre, "
               "inba_ctacxc, inba_ctacontra) values (77, 77, 'C1', 'B1', 'Cheques', 'CC', '0001', 'T-CXC', 'T-CONTRA')"));
        exec(L("insert into cuentas_banco (cuba_cod, cuba_codctA, cuba_numero, cuba_ctaconta) values ('C1', '01', '123', 'T-BANCO')"));
        exec(L("update or insert into configuracion (conf_modulo, conf_categoria, conf_propiedad, conf_valor) values "
               "('CONTABILIDAD', 'GENERAL', 'GENERAR COMPROBANTES DE NIIF POR INTERFAZ O EQUIVALENCIAS', 'EQUIVALENCIAS') "
               "matching (conf_modulo, conf_categoria, conf_propiedad)"));
    }
    // Answers "error:ver:idc", for example "0:S:57" for a posting made and "1:N:0" for an unknown
    // interface. The procedure's name is joined into the SQL because a name cannot be bound as a
    // parameter.
    QString local(const char* proc, int id, int interfaz) {
        return uno(L("select error || ':' || ver || ':' || idc from ") + L(proc) + L("(?, ?)"), {id, interfaz});
    }
    // Needs the idc of a posting that local() has already made, as the NIIF lines are added under
    // that same id. So local() has to be called first.
    QString niif(const char* proc, int id, int interfaz, int idc) {
        return uno(L("select error || ':' || ver from ") + L(proc) + L("(?, ?, ?)"), {id, interfaz, idc});
    }
    // Takes the third field of what local() returned. An answer without a number there gives 0,
    // the same as a refused posting.
    int idc(const QString& respuesta) { return respuesta.section(L(":"), 2).toInt(); }
    // Sorted by item, which puts the local lines first and the NIIF ones, numbered from 100001,
    // after them.
    QStringList lineas(int idc) {
        return columna(L("select cnde_item || ' ' || cnde_cuenta || ' ' || cnde_debitos || ' ' || cnde_creditos "
                         "from contabilizacion_det where cntb_id = ? order by cnde_item"),
                       {idc});
    }
};

// Notes first, then an application and a cheque. Each posting is expected to balance, and the
// interface id passed is what picks the accounts.
TEST_F(CarteraPostingTest, NotesApplicationsAndCheques) {
    exec(L("insert into notas_debito_clientes (ndcl_id, terc_nit, pref_pre, ndcl_numero, ndcl_fecha, ndcl_monto, "
           "ndcl_ivamonto, ndcl_rtftemonto) values (31, '800', '0000', '000031', ?, 1000, 190, 25)"),
         {dia});
    const QString r = local("contabil_notadbcl", 31, 141);
    // Stops the test here when the posting fails, since its id is used by the checks that follow,
    // and prints the answer received.
    ASSERT_TRUE(r.startsWith(L("0:S:"))) << r.toStdString();
    EXPECT_EQ(niif("contabil_notadbcl_niif", 31, 141, idc(r)), L("0:S"));
    // Debit 1190 = credit 1000 + 190. The withholding of 25 stored in the note is expected to
    // bring no line. The NIIF lines repeat the local ones with the equivalent accounts.
    EXPECT_EQ(lineas(idc(r)), (QStringList{L("1 T-CXC 1190.00 0.00"), L("2 T-CONC 0.00 1000.00"), L("3 T-IVA 0.00 190.00"),
                                           L("100001 NT-CXC 1190.00 0.00"), L("100002 NT-CONC 0.00 1000.00"),
                                           L("100003 NT-IVA 0.00 190.00")}));
    // Posted twice, then made voucher: one posting, one voucher.
    const QString otra = local("contabil_notadbcl", 31, 141);
    // The same note is posted, made into a voucher, then posted and made into a voucher once more.
    // The later round has to replace what the earlier one left, not add a second voucher.
    exec(L("execute procedure contabiliza_pendiente(?)"), {idc(otra)});
    exec(L("execute procedure contabiliza_pendiente(?)"), {idc(local("contabil_notadbcl", 31, 141))});
    EXPECT_EQ(uno(L("select count(*) from comprobante_encabezado where enco_tiporef = 41 and enco_idref = 31")), L("1"));
    EXPECT_EQ(uno(L("select count(*) from contabilizacion where cntb_tiporef = 41 and cntb_idref = 31 "
                    "and cntb_procesado = 'N'")), L("0"));
    // A credit note the other way round; an unknown interface is an error row.
    nota_credito(32, dia, "200");
    // The same accounts as the debit note with the sides changed over, and no tax line because the
    // note carries no tax.
    EXPECT_EQ(lineas(idc(local("contabil_notacrcl", 32, 142))),
              (QStringList{L("1 T-CXC 0.00 200.00"), L("2 T-CONC 200.00 0.00")}));
    EXPECT_EQ(local("contabil_notacrcl", 32, 999), L("1:N:0"));

    // The application: receivables credited 1,025.00 = debited 1,000.00 + withholding 25.00.
    factura(1, "A", L("7"), dia, "1190");
    nota_credito(2, dia, "1000");
    aplicacion(3, dia.addDays(5));
    linea(3, 1, 31, 1, "1000", "25");
    linea(3, 2, 42, 2, "1000");
    // The invoice and the credit note both go to T-CXC and stay as separate lines, 1025 on the
    // credit side and 1000 on the debit side, instead of being netted to 25.
    EXPECT_EQ(lineas(idc(local("contabil_aplicacl", 3, 143))),
              (QStringList{L("1 T-CXC 0.00 1025.00"), L("2 T-RTFTE 25.00 0.00"), L("3 T-CXC 1000.00 0.00")}));
    // Lopsided: one type-43 error row, no posting.
    exec(L("update aplicacion_cliente_detalle set acde_aplicado = 900 where apcl_id = 3 and acde_item = 2"));
    // With 900 the debits come to 925 against credits of 1025. The posting is refused and the id
    // comes back as 0.
    EXPECT_EQ(local("contabil_aplicacl", 3, 143), L("1:S:0"));
    // Looks under 1043 as well as 43, so a second error row filed there would make the list longer
    // and fail the check.
    EXPECT_EQ(columna(L("select erro_tipodoc || ':' || erro_codigo from errores where erro_iddoc = 3 and erro_tipodoc in (43, 1043)")),
              QStringList{L("43:DESCUADRE")});
    // An advance line goes to the advances account.
    anticipo(5, dia, "500");
    aplicacion(4, dia.addDays(6));
    linea(4, 1, 31, 1, "100");
    linea(4, 2, 45, 5, "100");
    // The debit goes to T-ANT here where the credit note's went to T-CXC: the type of the document
    // settled picks the account.
    EXPECT_EQ(lineas(idc(local("contabil_aplicacl", 4, 143))),
              (QStringList{L("1 T-CXC 0.00 100.00"), L("2 T-ANT 100.00 0.00")}));

    // A bounced cheque: receivables (or the counterpart with "N") against the bank account.
    exec(L("insert into devolucion_cheques (dvch_id, prba_pref, dvch_numdoc, dvch_fecha, cuba_cod, dvch_monto, terc_nit, "
           "dvch_cartera) values (60, 'B1', '1', ?, 'C1', 500, '800', 'S')"),
         {dia});
    // The same steps as for the notes, with the lines checked once both books have been written.
    const QString c = local("contabil_devolcheq", 60, 77);
    EXPECT_EQ(niif("contabil_devolcheq_niif", 60, 77, idc(c)), L("0:N"));
    EXPECT_EQ(lineas(idc(c)), (QStringList{L("1 T-CXC 500.00 0.00"), L("2 T-BANCO 0.00 500.00"),
                                           L("100001 NT-CXC 500.00 0.00"), L("100002 NT-BANCO 0.00 500.00")}));
    // With 'N' the customer does not owe the cheque again, so receivables must stay out of the
    // posting and T-CONTRA takes the debit.
    exec(L("update devolucion_cheques set dvch_cartera = 'N' where dvch_id = 60"));
    EXPECT_EQ(lineas(idc(local("contabil_devolcheq", 60, 77))),
              (QStringList{L("1 T-CONTRA 500.00 0.00"), L("2 T-BANCO 0.00 500.00")}));
}

// Cash receipts: the receivables their lines settle, the payment documents they bring into
// their box, the provisional receipt they take up, and their posting.
template <class Base>
struct ConRecibos : Base {
    // The base class is a template parameter, so inherited names must be written with this-> or
    // Base::, or the compiler would not look for them there. That lets the same helpers serve both
    // the ledger tests and the posting tests. The receipt goes to box 1, and provid 0 takes up no
    // provisional receipt.
    void recibo(int id, const char* nit = "800", int provid = 0) {
        this->exec(L("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id, reca_conc, "
                     "reca_provid) values (?, '0000', ?, ?, ?, 1, 'Abono', ?)"),
                   {id, Base::num(id), this->dia, L(nit), provid});
    }
    // Names the document as linea() does: by id or, with iddoc 0, by prefix and number. What
    // settles is abono + rtfte + dtof; difcambio is stored but takes nothing off the balance.
    void detalle(int id, int item, int tipo, int iddoc, const char* abono, const char* rtfte = "0",
                 const char* dtof = "0", const char* pref = nullptr, const char* numero = nullptr,
                 const char* difcambio = "0") {
        this->exec(L("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, rcde_prefijo, "
                     "rcde_numero, rcde_abono, rcde_rtfte, rcde_dtof, rcde_difcambio) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, item, tipo, iddoc, pref ? fb::Value(L(pref)) : fb::Value(),
                    numero ? fb::Value(L(numero)) : fb::Value(), L(abono), L(rtfte), L(dtof), L(difcambio)});
    }
    // Leaving out numero also leaves bank and account null, which is how the tests write cash. The
    // payment is dated a day before the receipt, so a check can tell whose date was used: the cash
    // entry is expected with the receipt's 10 March and the cheque with its own 9 March.
    void pago(int id, int item, int forma, const char* monto, const char* numero = nullptr) {
        this->exec(L("insert into recibos_caja_pago (reca_id, rcpa_item, fopa_id, rcpa_banco, rcpa_cuenta, rcpa_numero, "
                     "rcpa_fecha, rcpa_monto) values (?, ?, ?, ?, ?, ?, ?, ?)"),
                   {id, item, forma, numero ? fb::Value(L("07")) : fb::Value(),
                    numero ? fb::Value(L("123")) : fb::Value(), numero ? fb::Value(L(numero)) : fb::Value(),
                    this->dia.addDays(-1), L(monto)});
    }
    // Asks for the cash of box 1, the one recibo() uses, on the day after the receipts. Selecting
    // from rdb$database gives exactly one row, and the coalesce turns a box without movement into
    // 0.
    QString efectivo() {
        return this->monto(L("select coalesce((select saldo from saldo_en_efectivo(1, ?)), 0) from rdb$database"),
                           {this->dia.addDays(1)});
    }
};
// The receipt helpers on the plain ledger fixture, with no accounts set up; ReciboPostingTest
// below puts them on the posting fixture instead.
struct ReciboTest : ConRecibos<CarteraTest> {};

TEST_F(ReciboTest, LinesSettleReceivablesAndPaymentsEnterTheBox) {
    factura(1, "A", L("7"), dia, "1190");
    // Measured before the receipt, because the box may already hold cash. The later checks compare
    // against this figure, not against zero.
    const QString caja = efectivo();
    recibo(70);
    // Settles 1000 + 25 + 10 = 1035 of the invoice, leaving 155. The 7 at the end is the exchange
    // difference; were it counted, the balance would read 148.
    detalle(70, 1, 31, 1, "1000", "25", "10", nullptr, nullptr, "7");
    pago(70, 1, 1, "300");
    pago(70, 2, 2, "735", "9");
    // Payment, withholding and discount settle the invoice; the exchange difference does not.
    EXPECT_EQ(saldo(31, 1), L("155.00"));
    // The value holds the three parts together, -1035, while withholding and discount are also
    // given in columns of their own. They must not be subtracted a second time.
    EXPECT_EQ(uno(L("select mvcl_prefref || mvcl_numref || '|' || mvcl_valor || '|' || mvcl_rtfte || '|' || mvcl_dtof "
                    "from movimiento_clientes where mvcl_tiporef = 61 and mvcl_idref = 70")),
              L("0000000070|-1035.00|-25.00|-10.00"));
    // Of the two payments only the 300 in cash raises the balance in cash; the cheque of 735
    // enters the box as a document.
    EXPECT_EQ(efectivo(), (*Decimal::parse(caja) + Decimal(300)).toString(2));
    EXPECT_EQ(columna(L("select fopa_id || '|' || caja_id || '|' || dpca_monto || '|' || coalesce(dpca_numero, '') || '|' "
                        "|| dpca_fecha from documentos_pago_caja where dpca_tipoent = 61 and dpca_ident = 70 "
                        "order by fopa_id")),
              (QStringList{L("1|1|300.00||2025-03-10"), L("2|1|735.00|9|2025-03-09")}));

    // Annulled: nothing settled, nothing in the box; live again: as before.
    exec(L("update recibos_caja set reca_anulado = 'S' where reca_id = 70"));
    EXPECT_EQ(saldo(31, 1), L("1190.00"));
    // The cash is back to the starting figure, and the payment documents are gone, not just
    // marked.
    EXPECT_EQ(efectivo(), caja);
    EXPECT_EQ(uno(L("select count(*) from documentos_pago_caja where dpca_tipoent = 61 and dpca_ident = 70")), L("0"));
    exec(L("update recibos_caja set reca_anulado = 'N' where reca_id = 70"));
    EXPECT_EQ(saldo(31, 1), L("155.00"));
    // An annulled line settles nothing.
    exec(L("update recibos_caja_detalle set rcde_anulado = 'S' where reca_id = 70"));
    // The receipt itself is still live, so this shows that annulling a line is enough on its own.
    EXPECT_EQ(saldo(31, 1), L("1190.00"));
    exec(L("update recibos_caja_detalle set rcde_anulado = 'N' where reca_id = 70"));

    // The invoice annulled loses the receipt's row; live again, it is settled as before, and
    // the ledger written again keeps the receipt.
    exec(L("update facturas set fact_anulado = 'S' where fact_id = 1"));
    // The receipt is live throughout; its row goes because the invoice it names was annulled.
    EXPECT_EQ(uno(L("select count(*) from movimiento_clientes where mvcl_tiporef = 61")), L("0"));
    exec(L("update facturas set fact_anulado = 'N' where fact_id = 1"));
    EXPECT_EQ(saldo(31, 1), L("155.00"));
    exec(L("execute procedure reconstruya_cartera"));
    EXPECT_EQ(saldo(31, 1), L("155.00"));

    // The cheque leaves the box in a payment voucher: changing the receipt keeps its exit,
    // and the crossings name the voucher.
    exec(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
           "values (50, 62, '0000', '000050', ?, '801')"),
         {dia.addDays(2)});
    // Sets the exit by hand, marking the cheque as gone out with voucher 50.
    exec(L("update documentos_pago_caja set dpca_tiposal = 62, dpca_idsal = 50 where dpca_tipoent = 61 "
           "and dpca_ident = 70 and fopa_id = 2"));
    // Changes the cash amount, not the cheque. The cheque's exit must outlive the change, or a
    // cheque already handed over would show as still in the box.
    exec(L("update recibos_caja_pago set rcpa_monto = 350 where reca_id = 70 and rcpa_item = 1"));
    // The cash line carries the new 350 and no exit. The cheque names the voucher by prefix and
    // number joined, 0000 and 000050, with the voucher's date.
    EXPECT_EQ(columna(L("select forma || '|' || banco || '|' || cuenta || '|' || numero || '|' || monto || '|' || "
                        "coalesce(tiposal, '-') || '|' || coalesce(numsalida, '-') || '|' || coalesce(fecsal, '-') "
                        "from cruces_documentos_caja(?)"),
                      {70}),
              (QStringList{L("Efectivo||||350.00|-|-|-"), L("Cheque|07|123|9|735.00|EGRESO|0000000050|2025-03-12")}));

    // Deleted: the ledger and the box as before it.
    exec(L("delete from recibos_caja where reca_id = 70"));
    EXPECT_EQ(saldo(31, 1), L("1190.00"));
    // Back to the starting figure even though the cheque had an exit and the cash amount had been
    // changed.
    EXPECT_EQ(efectivo(), caja);
    EXPECT_EQ(cliente("800"), L("1190.00"));
}

// The receipt follows the same rule as an application: its lines may name only live documents of
// its own customer.
TEST_F(ReciboTest, LinesOfAnotherCustomerOrOfNoDocumentAreRefused) {
    factura(1, "A", L("7"), dia, "1190", "801");
    recibo(71);
    // The second case names nothing at all, neither id nor number, so only the end of the message
    // is checked; the others check it whole.
    struct Caso { int iddoc; const char* pref; const char* numero; const char* texto; };
    for (const Caso& c : {Caso{1, "A", "7", "El documento A7 no existe para el cliente."},
                          Caso{0, nullptr, nullptr, "no existe para el cliente."},
                          Caso{0, "A", "99", "El documento A99 no existe para el cliente."}}) {
        try {
            detalle(71, 1, 31, c.iddoc, "100", "0", "0", c.pref, c.numero);
            ADD_FAILURE() << c.texto;
        } catch (const fb::Error& e) {
            EXPECT_TRUE(e.text().contains(L(c.texto))) << e.text().toStdString();
        }
    }
    // A refused line must leave nothing in the detail table, nothing in the ledger and the
    // invoice's balance as it was.
    EXPECT_EQ(uno(L("select count(*) from recibos_caja_detalle where reca_id = 71")), L("0"));
    EXPECT_EQ(uno(L("select count(*) from movimiento_clientes where mvcl_tiporef = 61")), L("0"));
    EXPECT_EQ(saldo(31, 1), L("1190.00"));
}

// A receipt settling two invoices, one named by prefix and number, annulled afterwards: the
// receipt stays live on the other one. The other invoice coming back to life and the ledger
// written again pass over the line on the annulled one; A-7 coming back to life gets its
// settlement back; saving a line on an annulled invoice is still refused.
TEST_F(ReciboTest, LinesOnAnAnnulledReceivableSurviveRevivalAndRebuild) {
    factura(1, "A", L("7"), dia, "1190");
    factura(2, "A", L("8"), dia, "500");
    recibo(70);
    // Names A-7 by prefix and number, so its revival has to find the line that way; the line on
    // A-8 uses the id. It settles 100 + 10.
    detalle(70, 1, 31, 0, "100", "10", "0", "A", "7");
    detalle(70, 2, 31, 2, "50");
    EXPECT_EQ(saldo(31, 1), L("1080.00"));

    exec(L("update facturas set fact_anulado = 'S' where fact_id = 1"));
    EXPECT_EQ(saldo(31, 2), L("450.00"));
    const QStringList antes = libro();
    // The row of invoice A-8 and the receipt's line on it.
    ASSERT_EQ(antes.size(), 2);

    // Reviving A-8 writes the receipt's rows on it again, and the receipt's other line, on
    // annulled A-7, must not stop that.
    exec(L("update facturas set fact_anulado = 'S' where fact_id = 2"));
    exec(L("update facturas set fact_anulado = 'N' where fact_id = 2"));
    EXPECT_EQ(libro(), antes);
    exec(L("execute procedure reconstruya_cartera"));
    EXPECT_EQ(libro(), antes);

    exec(L("update facturas set fact_anulado = 'N' where fact_id = 1"));
    EXPECT_EQ(saldo(31, 1), L("1080.00"));
    const QStringList vivo = libro();
    // Two invoices and two lines. The count shows that A-7's line came back exactly once.
    ASSERT_EQ(vivo.size(), 4);
    exec(L("execute procedure reconstruya_cartera"));
    EXPECT_EQ(libro(), vivo);

    exec(L("update facturas set fact_anulado = 'S' where fact_id = 2"));
    // Refused both by id and by prefix and number, so neither way of naming a document gets round
    // the rule.
    EXPECT_THROW(detalle(70, 3, 31, 2, "10"), fb::Error);
    EXPECT_THROW(detalle(70, 3, 31, 0, "10", "0", "0", "A", "8"), fb::Error);
    EXPECT_EQ(uno(L("select count(*) from recibos_caja_detalle where reca_id = 70")), L("2"));
}

// A writer's rows carry its customer and date. Moved to another date, customer or id, or
// deleted, a writer leaves none of its old rows behind: after every step its rows are where
// it is (or gone with it), and the ledger is the one written again from the documents.
TEST_F(ReciboTest, WritersMovedOrDeletedLeaveNoRowsBehind) {
    factura(1, "A", L("7"), dia, "1190");
    factura(2, "A", L("8"), dia, "500", "801");
    anticipo(10, dia.addDays(-10), "150", "800");
    anticipo(11, dia.addDays(-10), "150", "801");
    // Expected to leave three ledger rows of its own: the invoice, the settlement on it and the
    // use of the advance. That is the 3 in the steps below.
    factura(20, "0000", L("20"), dia, "1000", "800", QDate(), "100");   // takes 100.00 of advance 10
    aplicacion(30, dia);
    linea(30, 1, 31, 1, "100");
    exec(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit) "
           "values (50, 62, '0000', '000050', ?, '800')"),
         {dia});
    exec(L("insert into egresos_crucec (egre_id, egcr_item, egcr_tipodoc, egcr_iddoc, egcr_monto) values (50, 1, 31, 1, 40)"));
    recibo(70);
    detalle(70, 1, 31, 1, "200");
    // Five rows from the documents themselves, two more for the advance taken by invoice 20, and
    // one line each from the application, the voucher and the receipt.
    ASSERT_EQ(libro().size(), 10);
    EXPECT_EQ(saldo(45, 10), L("-50.00"));

    // The steps run in order on the same data and build on each other: invoice 20 keeps its new
    // date when it changes customer, and the application deleted near the end is 31 because an
    // earlier step renumbered it.
    const struct {
        const char* paso;
        const char* sql;
        int tipo;
        int id;
        const char* filas;   // the writer's rows afterwards, with their customer and date
    } pasos[] = {
        {"invoice dated later", "update facturas set fact_fecha = '2025-03-11' where fact_id = 20", 31, 20,
         "800|2025-03-11|3"},
        {"invoice moved to another customer", "update facturas set terc_nit = '801' where fact_id = 20", 31, 20,
         "801|2025-03-11|3"},
        {"application dated later", "update aplicacion_cliente set apcl_fecha = '2025-03-12' where apcl_id = 30", 43,
         30, "800|2025-03-12|1"},
        {"application renumbered", "update aplicacion_cliente set apcl_id = 31 where apcl_id = 30", 43, 31,
         "800|2025-03-12|1"},
        {"voucher dated later", "update egresos set egre_fecha = '2025-03-13' where egre_id = 50", 62, 50,
         "800|2025-03-13|1"},
        {"receipt dated later", "update recibos_caja set reca_fecha = '2025-03-14' where reca_id = 70", 61, 70,
         "800|2025-03-14|1"},
        {"invoice deleted", "delete from facturas where fact_id = 20", 31, 20, ""},
        {"application deleted", "delete from aplicacion_cliente where apcl_id = 31", 43, 31, ""},
        {"voucher deleted", "delete from egresos where egre_id = 50", 62, 50, ""},
    };
    // Grouped by customer and date, so a row left behind at the old date or customer shows up as a
    // second group after a comma. A writer that is gone gives an empty text. A change of id is
    // covered less directly, by the comparison with the rebuilt ledger.
    const QString filas = L("select terc_nit || '|' || mvcl_fecha || '|' || count(*) from movimiento_clientes "
                            "where mvcl_tiporef = ? and mvcl_idref = ? group by terc_nit, mvcl_fecha");
    for (const auto& p : pasos) {
        SCOPED_TRACE(p.paso);
        exec(L(p.sql));
        EXPECT_EQ(columna(filas, {p.tipo, p.id}).join(L(",")).toStdString(), p.filas);
        // Taken before the rebuild: if the triggers had left a stray row or lost one, the ledger
        // written from the documents would differ from it. The next step then starts from the
        // rebuilt ledger.
        const QStringList escrito = libro();
        exec(L("execute procedure reconstruya_cartera"));
        EXPECT_EQ(libro(), escrito);
    }
    // What is left: invoices A-7 (settled by the receipt) and A-8, both advances untouched.
    EXPECT_EQ(saldo(31, 1), L("990.00"));
    // Advance 10 gave 100 to invoice 20 at the start. The full 150 shows that it was given back,
    // and advance 11 ends whole as well.
    EXPECT_EQ(saldo(45, 10), L("-150.00"));
    EXPECT_EQ(saldo(45, 11), L("-150.00"));
    // Two invoices, two advances and the receipt's line of 200, which is what brings A-7 from 1190
    // to 990.
    EXPECT_EQ(libro().size(), 5);
}

TEST_F(ReciboTest, NumberingAuditAndTheProvisionalReceiptTakenUp) {
    exec(L("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, terc_nit) "
           "values (5, '0000', '000005', ?, '800')"),
         {dia});
    // The third argument takes up provisional receipt 5, which is then expected to carry this
    // receipt's id.
    recibo(72, "800", 5);
    EXPECT_EQ(uno(L("select reca_id from recibo_provisional where rcpr_id = 5")), L("72"));
    exec(L("update recibos_caja set reca_anulado = 'S' where reca_id = 72"));
    // Annulling the receipt lets go of the provisional one, marked by 0 in its reca_id.
    EXPECT_EQ(uno(L("select reca_id from recibo_provisional where rcpr_id = 5")), L("0"));
    exec(L("delete from recibos_caja where reca_id = 72"));
    exec(L("update recibo_provisional set rcpr_anulado = 'S' where rcpr_id = 5"));
    // I, U, A, D of the receipt; I and A of the provisional receipt (taking it up is no change of its own).
    EXPECT_EQ(columna(L("select tido_cod || audi_oper from auditoria where tido_cod in (61, 65) order by audi_id")),
              (QStringList{L("65I"), L("61I"), L("61A"), L("61D"), L("65A")}));
    // Ids of their own, numbers unique per series.
    EXPECT_GT(uno(L("execute procedure cambie_id_recicaja")).toInt(), 0);
    EXPECT_GT(uno(L("execute procedure cambie_id_reciprov")).toInt(), 0);
    // Takes number 000073 from its id. The insert after it uses a new id with the same series and
    // number, so what is refused is the repeated number, not the key.
    recibo(73);
    EXPECT_THROW(exec(L("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id) "
                        "values (74, '0000', '000073', ?, '800', 1)"),
                      {dia}),
                 fb::Error);
}

struct ReciboPostingTest : ConRecibos<CarteraPostingTest> {
    // ConRecibos has no SetUp of its own, so this call reaches the one of CarteraPostingTest,
    // which runs the ledger set-up before adding its accounts. The accounts added here follow the
    // same rule of "N" plus the code as equivalent.
    void SetUp() override {
        ConRecibos<CarteraPostingTest>::SetUp();
        for (const char* c : {"T-CAJA", "T-CHEQUE", "T-CXP", "T-DIF"})
            exec(L("update or insert into cuentas (cuen_cod, cuen_nom, cuen_eqniif) values (?, ?, ?) matching (cuen_cod)"),
                 {L(c), L(c), L("N") + L(c)});
        // Cash is posted to the box's account and cheques to the account of payment form 2. Two
        // different accounts, so the lines show where each payment took its own from.
        exec(L("update cajas set caja_cuenta = 'T-CAJA' where caja_id = 1"));
        exec(L("update formas_pago set fopa_ctaconta = 'T-CHEQUE' where fopa_id = 2"));
        // Numbered 161, again 100 plus the type. It has an advances account besides the
        // receivables one, which takes the surplus in the test below.
        exec(L("insert into interfaz_caja (incj_id, incj_nombre, tido_cod, pref_pre, tico_cod, prco_pre, incj_confirmar, "
               "incj_ctacxc, incj_ctartfte, incj_ctartiva, incj_ctartica, incj_ctartcree, incj_ctacxp, incj_ctaanticipo, "
               "incj_ctadto, incj_ctadifcambio) values (161, 'Recibos', 61, '0000', 'CC', '0001', 'S', 'T-CXC', "
               "'T-RTFTE', 'T-RTIVA', 'T-RTICA', 'T-RCREE', 'T-CXP', 'T-ANT', 'T-DTO', 'T-DIF')"));
    }
};

TEST_F(ReciboPostingTest, FormsWithholdingsAndDiscountAgainstReceivables) {
    factura(1, "A", L("7"), dia, "1190");
    recibo(90);
    // Credits receivables with 1000 + 25 + 10 = 1035. On the debit side the two payments make up
    // the 1000, and withholding and discount the rest.
    detalle(90, 1, 31, 1, "1000", "25", "10");
    pago(90, 1, 1, "600");
    pago(90, 2, 2, "400", "9");
    const QString r = local("contabil_recicaja", 90, 161);
    ASSERT_TRUE(r.startsWith(L("0:S:"))) << r.toStdString();
    EXPECT_EQ(niif("contabil_recicaja_niif", 90, 161, idc(r)), L("0:S"));
    EXPECT_EQ(lineas(idc(r)),
              (QStringList{L("1 T-CAJA 600.00 0.00"), L("2 T-CHEQUE 400.00 0.00"), L("3 T-RTFTE 25.00 0.00"),
                           L("4 T-DTO 10.00 0.00"), L("5 T-CXC 0.00 1035.00"), L("100001 NT-CAJA 600.00 0.00"),
                           L("100002 NT-CHEQUE 400.00 0.00"), L("100003 NT-RTFTE 25.00 0.00"),
                           L("100004 NT-DTO 10.00 0.00"), L("100005 NT-CXC 0.00 1035.00")}));
    // The customer's document is named on the receivables line.
    EXPECT_EQ(uno(L("select cnde_terc from contabilizacion_det where cntb_id = ? and cnde_cuenta = 'T-CXC'"), {idc(r)}),
              L("800"));
    // Posted twice, then made voucher: one voucher.
    exec(L("execute procedure contabiliza_pendiente(?)"), {idc(local("contabil_recicaja", 90, 161))});
    // The second round on the same receipt; it must leave the one voucher the first round made.
    exec(L("execute procedure contabiliza_pendiente(?)"), {idc(local("contabil_recicaja", 90, 161))});
    EXPECT_EQ(uno(L("select count(*) from comprobante_encabezado where enco_tiporef = 61 and enco_idref = 90")), L("1"));

    // 50.00 more cash: the surplus goes to advances.
    exec(L("update recibos_caja_pago set rcpa_monto = 650 where reca_id = 90 and rcpa_item = 1"));
    // The payments now come to 1050, so debits are 1085 with withholding and discount. Receivables
    // still take 1035, and the 50 stated here makes up the difference.
    exec(L("update recibos_caja set reca_exedente = 50 where reca_id = 90"));
    EXPECT_EQ(lineas(idc(local("contabil_recicaja", 90, 161))),
              (QStringList{L("1 T-CAJA 650.00 0.00"), L("2 T-CHEQUE 400.00 0.00"), L("3 T-RTFTE 25.00 0.00"),
                           L("4 T-DTO 10.00 0.00"), L("5 T-CXC 0.00 1035.00"), L("6 T-ANT 0.00 50.00")}));
    // Lopsided: one type-61 error row, no posting.
    exec(L("update recibos_caja set reca_exedente = 0 where reca_id = 90"));
    // The extra 50 of cash is still there but no longer declared as surplus, so debits of 1085
    // face credits of 1035 and the posting is refused.
    EXPECT_EQ(local("contabil_recicaja", 90, 161), L("1:S:0"));
    EXPECT_EQ(columna(L("select erro_tipodoc || ':' || erro_codigo from errores where erro_iddoc = 90 "
                        "and erro_tipodoc in (61, 1061)")),
              QStringList{L("61:DESCUADRE")});
    // No interface: an error row, nothing posted.
    EXPECT_EQ(local("contabil_recicaja", 90, 999), L("1:N:0"));
}

} // namespace
