// The customer statements read from the customer ledger, on copies of the test company
// database: the open documents at a date, the movements of a period, the balance per day,
// the settlements of one document (all reconciling with the ledger over generated data of
// many customers, branches, series and currencies), and the customer's sales per article
// and per month.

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

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// The connection is declared after the copy because its initializer calls copia.attach(), and
// because members are destroyed in reverse order, so the connection goes before the copy it is
// attached to.
struct EstadoTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override { compras::prepare(*db); }
    // The null argument stands where genere() passes its own transaction: statements run through
    // these helpers belong to no transaction of the test.
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }
    // The value is compared as text, so a count is checked against "0" and an amount would have to
    // match digit for digit, decimals included.
    QString uno(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toString();
    }
    // Pads to six digits, so 70 becomes 000070; the settlement test expects that form after the
    // series, as R000070.
    static QString num(int id) { return QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0')); }
};

// ---------------------------------------------------------------- generated data

struct ConciliacionTest : EstadoTest {
    // por_cliente() writes the tax id range 9000 to 9059 out in its SQL, so a change here has to
    // be made there too, or customers are left out of the comparison.
    static constexpr int kClientes = 60;
    // Documents fall 0 to 87 days after this date, so the last possible one is 29 March;
    // settlements come up to 19 days later, 17 April at the latest. The 30 April cut-off therefore
    // sees everything generated.
    const QDate inicio = QDate(2025, 1, 1);
    std::map<std::pair<int, int>, qint64> totales;   // live documents: signed total in cents

    // Gives four digits for every customer, 9000 for the first and 9059 for the last;
    // por_cliente() relies on that length.
    static QString nit(int c) { return QString::number(9000 + c); }

    // 60 customers with branches 1..3, 6,000 documents of every kind in series of branches
    // 0, 1 and 2, some with a foreign rate, a twentieth annulled; applications, vouchers
    // and cash receipts over them, a tenth annulled; some notes annulled afterwards.
    void genere() {
        // The seed is fixed and the raw engine output is reduced with %, which the standard
        // defines exactly, so each run generates the same data. Adding, removing or reordering a
        // draw changes everything generated after it.
        std::mt19937 azar(77);
        // All the rows go in under one transaction; other transactions see none of them until the
        // commit at the end.
        fb::Transaction tr(*db);
        auto x = [&](const QString& sql, const std::vector<fb::Value>& p) { compras::exec(*db, &tr, sql, p); };
        // S1 belongs to branch 1 and S2 to branch 2 for the five kinds that can draw those series.
        // Kind 77 needs no entry, because its insert below always uses series G.
        for (int t : {31, 33, 41, 42, 45})
            for (int s : {1, 2})
                x(L("insert into prefijos (tido_cod, pref_pre, pref_actual, sucu_id) values (?, ?, '000001', ?)"),
                  {t, QStringLiteral("S%1").arg(s), s});
        for (int c = 0; c < kClientes; ++c)
            x(L("insert into terceros (terc_nit, terc_nom, terc_clie) values (?, 'Cliente', 'S')"), {nit(c)});
        // Amounts are kept in whole cents, so the quarter and the fiftieth taken for the
        // settlements are integer divisions without floating point error.
        struct Doc { int tipo, id, cliente; QDate fecha; qint64 centavos; bool vivo; };
        std::vector<Doc> docs;
        // Document i takes kind i % 6, which gives exactly 1,000 of each. Kinds 33, 42 and 45
        // lower what the customer owes; 31, 41 and 77 raise it.
        const int tipos[] = {31, 33, 41, 42, 45, 77};
        const QString series[] = {L("G"), L("S1"), L("S2")};
        for (int i = 0; i < 6000; ++i) {
            // The braces evaluate the draws from left to right, which keeps them repeatable. Ids
            // run from 1000 to 6999 across all kinds and stay clear of the settlements, which
            // start at 50000. Amounts go from 1.00 to 5000.99, and one document in twenty is
            // annulled on average.
            Doc d{tipos[i % 6], 1000 + i, int(azar() % kClientes), inicio.addDays(int(azar() % 88)),
                  qint64(100 + azar() % 500000), azar() % 20 != 0};
            const QString n = nit(d.cliente), monto = Decimal::fromScaled(d.centavos, 2).toString(2);
            const QString anulado = d.vivo ? L("N") : L("S"), serie = series[azar() % 3];
            // This is the customer's branch, independent of the branch that owns the series; the
            // test filters by each of them separately.
            const int suc = 1 + int(azar() % 3);
            // About a third of the documents get a rate. The series, branch and rate are drawn for
            // bounced cheques too, although their insert ignores them, so the number of draws does
            // not depend on the kind.
            const fb::Value trm = azar() % 3 == 0 ? fb::Value(L("3900.5")) : fb::Value();
            switch (d.tipo) {
            case 31: x(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total, "
                         "fact_anulado, fact_sucursal, fact_trm) values (?, ?, ?, ?, ?, '01', ?, ?, ?, ?)"),
                       {d.id, serie, num(d.id), d.fecha, n, monto, anulado, suc, trm});
                break;
            case 33: x(L("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod, "
                         "devt_total, devt_anulado, devt_sucursal, devt_trm) values (?, ?, ?, ?, ?, '01', ?, ?, ?, ?)"),
                       {d.id, serie, num(d.id), d.fecha, n, monto, anulado, suc, trm});
                break;
            case 41: x(L("insert into notas_debito_clientes (ndcl_id, terc_nit, pref_pre, ndcl_numero, ndcl_fecha, ndcl_monto, "
                         "ndcl_anulado, ndcl_sucursal, ndcl_trm) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {d.id, n, serie, num(d.id), d.fecha, monto, anulado, suc, trm});
                break;
            case 42: x(L("insert into notas_credito_clientes (nccl_id, terc_nit, pref_pre, nccl_numero, nccl_fecha, nccl_monto, "
                         "nccl_anulado, nccl_sucursal, nccl_trm) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {d.id, n, serie, num(d.id), d.fecha, monto, anulado, suc, trm});
                break;
            // An advance keeps its amount in ancl_base, where the notes have a monto column and
            // the invoices a total.
            case 45: x(L("insert into anticipos_cliente (ancl_id, terc_nit, pref_pre, ancl_numero, ancl_fecha, ancl_base, "
                         "ancl_anulado, ancl_sucursal, ancl_trm) values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                       {d.id, n, serie, num(d.id), d.fecha, monto, anulado, suc, trm});
                break;
            // Kind 77, the bounced cheque, is stored without customer branch or rate. That is what
            // later makes the sum over the branches differ from the whole ledger.
            default: x(L("insert into devolucion_cheques (dvch_id, prba_pref, dvch_numdoc, dvch_fecha, dvch_monto, terc_nit, "
                          "dvch_cartera, dvch_anulado) values (?, 'G', ?, ?, ?, ?, 'S', ?)"),
                        {d.id, num(d.id), d.fecha, monto, n, anulado});
            }
            docs.push_back(d);
            if (d.vivo) totales[{d.tipo, d.id}] = (d.tipo == 33 || d.tipo == 42 || d.tipo == 45) ? -d.centavos : d.centavos;
        }
        // The lists hold pointers into docs, so nothing may be added to docs from here on: a
        // reallocation would leave them dangling.
        std::map<int, std::vector<const Doc*>> vivos;
        for (const Doc& d : docs)
            if (d.vivo) vivos[d.cliente].push_back(&d);
        // The remainder of k shares the 1,500 rounds evenly among the three kinds of settlement,
        // 500 each, with ids from 50000 to 51499.
        for (int k = 0; k < 1500; ++k) {
            const int clase = k % 3;   // application, voucher, cash receipt
            const int c = int(azar() % kClientes);
            const auto& lista = vivos[c];
            // Without this check a customer with no live document would lead to a remainder by
            // zero when a document is picked below.
            if (lista.empty()) continue;
            const int id = 50000 + k;
            const bool vivo = azar() % 10 != 0;
            const int lineas = 1 + int(azar() % 2);
            std::vector<const Doc*> cuales;
            QDate fecha = inicio;
            // With two lines both picks may hit the same document, so one settlement can carry two
            // lines for it.
            for (int n = 0; n < lineas; ++n) {
                cuales.push_back(lista[azar() % lista.size()]);
                // The settlement starts from the newest of its documents, so it is never dated
                // before something it settles.
                fecha = std::max(fecha, cuales.back()->fecha);
            }
            fecha = fecha.addDays(int(azar() % 20));
            const QString anulado = vivo ? L("N") : L("S");
            if (clase == 0)
                x(L("insert into aplicacion_cliente (apcl_id, terc_nit, pref_pre, apcl_numero, apcl_fecha, apcl_anulado) "
                    "values (?, ?, 'G', ?, ?, ?)"), {id, nit(c), num(id), fecha, anulado});
            else if (clase == 1)
                x(L("insert into egresos (egre_id, tido_cod, pref_pre, egre_numero, egre_fecha, terc_nit, egre_anulado) "
                    "values (?, 62, 'G', ?, ?, ?, ?)"), {id, num(id), fecha, nit(c), anulado});
            else
                x(L("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id, reca_anulado) "
                    "values (?, 'G', ?, ?, ?, 1, ?)"), {id, num(id), fecha, nit(c), anulado});
            for (int item = 1; item <= lineas; ++item) {
                const Doc* d = cuales[size_t(item - 1)];
                // A quarter is paid and a fiftieth withheld, both cut to whole cents: 10003 cents
                // give 25.00 and 2.00. A cash receipt line carries the fiftieth twice, as
                // withholding and as discount.
                const QString p = Decimal::fromScaled(d->centavos / 4, 2).toString(2);
                const QString r = Decimal::fromScaled(d->centavos / 50, 2).toString(2);
                if (clase == 0)
                    x(L("insert into aplicacion_cliente_detalle (apcl_id, acde_item, tido_cod, acde_iddoc, acde_aplicado, "
                        "acde_rtfte) values (?, ?, ?, ?, ?, ?)"), {id, item, d->tipo, d->id, p, r});
                else if (clase == 1)
                    x(L("insert into egresos_crucec (egre_id, egcr_item, egcr_tipodoc, egcr_iddoc, egcr_monto, egcr_rtica) "
                        "values (?, ?, ?, ?, ?, ?)"), {id, item, d->tipo, d->id, p, r});
                else
                    x(L("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, rcde_abono, "
                        "rcde_rtfte, rcde_dtof) values (?, ?, ?, ?, ?, ?, ?)"), {id, item, d->tipo, d->id, p, r, r});
            }
        }
        // Debit notes sit where i % 6 is 2, and 89 leaves 5 when divided by 6, so one step in six
        // meets one: 356, 890 and so on up to 5696. These eleven candidates, if live, are annulled
        // after settlements may already have been applied to them, an order the inserts above
        // cannot produce.
        for (int i = 0; i < 6000; i += 89) {
            const Doc& d = docs[size_t(i)];
            if (!d.vivo || d.tipo != 41) continue;
            x(L("update notas_debito_clientes set ndcl_anulado = 'S' where ndcl_id = ?"), {d.id});
            totales.erase({d.tipo, d.id});
        }
        // The queries of the test run outside this transaction and would find none of the rows
        // without the commit.
        tr.commit();
    }

    // Per customer: "nit:value" of `expr` (a statement over :NIT bound as the customer).
    QStringList por_cliente(const QString& expr, const std::vector<fb::Value>& p) {
        // The expression becomes a scalar subquery that names the customer as t.terc_nit; p fills
        // only its question marks. Tax ids compare as text, so 90001 would also lie between 9000
        // and 9059, and the length condition keeps such ids out. The fixed order lets two result
        // lists be compared position by position.
        return columna(L("select t.terc_nit || ':' || coalesce((") + expr +
                           L("), 0) from terceros t where t.terc_nit between '9000' and '9059' and char_length(t.terc_nit) = 4 order by t.terc_nit"),
                       p);
    }
};

// The sum of the ledger up to each cut-off is the reference, and every procedure has to arrive at
// the same figure by its own route: whole, per customer branch, per user branch and in foreign
// currency.
TEST_F(ConciliacionTest, StatementMovementsHistoryAndLedgerAgreePerCustomerAndMonth) {
    genere();
    // Counts the customers compared, because two empty lists would also be equal and the checks
    // would pass without testing anything.
    int comparados = 0;
    // January to March bring new documents and settlements; April can bring only settlements,
    // since the last document is from March.
    for (const QDate& fin : {QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)}) {
        const QDate desde(fin.year(), fin.month(), 1);
        const QString f = fin.toString(Qt::ISODate);
        // The cut-off day itself is included. Customers without rows come out as 0 through the
        // coalesce in por_cliente().
        const QStringList libro =
            por_cliente(L("select sum(mvcl_valor) from movimiento_clientes where terc_nit = t.terc_nit and mvcl_fecha <= ?"), {fin});
        // As used in this test, the third argument is the customer branch with '0' for all, the
        // fourth turns foreign currency on, and the last is the user branch with 0 for all.
        const QStringList estado =
            por_cliente(L("select sum(saldo) from cartera_cliente(t.terc_nit, ?, '0', 0, 'N', 0)"), {fin});
        EXPECT_EQ(estado, libro) << f.toStdString();
        // The month's movements: opening + debits - credits, and the last running balance.
        const QStringList movimiento = por_cliente(
            L("select max(inicial) + coalesce(sum(debito), 0) - coalesce(sum(credito), 0) "
              "from movimiento_cartera_desde_hasta(t.terc_nit, ?, ?, 0, 0)"),
            {desde, fin});
        // The opening balance is repeated on each row, so max takes it once where a sum would
        // multiply it by the number of rows.
        EXPECT_EQ(movimiento, libro) << f.toStdString();
        // The procedure's rows are numbered as they are delivered and the highest number is taken,
        // which gives the final running balance without relying on a date or id that several rows
        // could share.
        EXPECT_EQ(por_cliente(L("select first 1 saldo from (select row_number() over () n, saldo from "
                                "movimiento_cartera_desde_hasta(t.terc_nit, ?, ?, 0, 0)) order by n desc"),
                              {desde, fin}),
                  libro);
        // The history's last point is the balance of its last day with movement.
        EXPECT_EQ(por_cliente(L("select first 1 saldo from (select row_number() over () n, saldo from "
                                "historico_cartera_cliente(t.terc_nit, ?, ?, '0', 0)) order by n desc"),
                              {fin.addDays(-365), fin}),
                  libro);
        // Every statement row is its document's balance at the date.
        EXPECT_EQ(uno(L("select count(*) from terceros t, cartera_cliente(t.terc_nit, ?, '0', 0, 'N', 0) c "
                        "where t.terc_nit between '9000' and '9059' and char_length(t.terc_nit) = 4 "
                        "and c.saldo <> (select saldo from saldo_doc_cartera(c.tipo, c.id, ?, 1))"),
                      {fin, fin}),
                  L("0"));
        // The customer branches add up to the whole (bounced cheques name no branch).
        const QStringList con_sucursal = por_cliente(
            L("select sum(mvcl_valor) from movimiento_clientes where terc_nit = t.terc_nit and mvcl_fecha <= ? "
              "and mvcl_sucursal <> 0"),
            {fin});
        // Makes sure the data does contain movements without a customer branch; otherwise the next
        // check could not tell a filter by branch from no filter.
        EXPECT_NE(con_sucursal, libro);
        // Calls the statement once for each of the branches 1, 2 and 3 and adds the results. The
        // cast gives the union a text column wide enough for the branch parameter, and
        // rdb$database serves as a table of one row.
        EXPECT_EQ(por_cliente(L("select sum(s) from (select (select coalesce(sum(saldo), 0) from "
                                "cartera_cliente(t.terc_nit, ?, b.c, 0, 'N', 0)) s from "
                                "(select cast('1' as varchar(10)) c from rdb$database union all select '2' from rdb$database "
                                "union all select '3' from rdb$database) b)"),
                              {fin}),
                  con_sucursal);
        // A user branch: its series' documents and branch 0's.
        for (int u : {1, 2}) {
            // mvcl_sucudoc is the branch of the document's series, not the customer's branch in
            // mvcl_sucursal used above. Branch 0 is included for both users.
            const QStringList esperado = por_cliente(
                L("select sum(mvcl_valor) from movimiento_clientes where terc_nit = t.terc_nit and mvcl_fecha <= ? "
                  "and mvcl_sucudoc in (?, 0)"),
                {fin, u});
            EXPECT_EQ(por_cliente(L("select sum(saldo) from cartera_cliente(t.terc_nit, ?, '0', 0, 'N', ?)"), {fin, u}), esperado);
            // The fourth argument here is the user branch and the fifth the currency switch, an
            // order different from that of cartera_cliente.
            EXPECT_EQ(por_cliente(L("select max(inicial) + coalesce(sum(debito), 0) - coalesce(sum(credito), 0) "
                                    "from movimiento_cartera_desde_hasta(t.terc_nit, ?, ?, ?, 0)"),
                                  {desde, fin, u}),
                      esperado);
        }
        // A foreign currency: the documents with a rate, each row divided to cents.
        const QStringList divisa = por_cliente(
            L("select sum(cast(mvcl_valor / mvcl_trmdoc as numeric(15,2))) from movimiento_clientes "
              "where terc_nit = t.terc_nit and mvcl_fecha <= ? and coalesce(mvcl_trmdoc, 0) <> 0"),
            {fin});
        // Rounding each row before adding matters: two rows of 1000.00 at 3900.5 give 0.26 each,
        // 0.52 together, while 2000.00 divided once gives 0.51. The condition on the rate also
        // keeps the division away from zero.
        EXPECT_EQ(por_cliente(L("select sum(saldo) from cartera_cliente(t.terc_nit, ?, '0', 1, 'N', 0)"), {fin}), divisa);
        EXPECT_EQ(por_cliente(L("select max(inicial) + coalesce(sum(debito), 0) - coalesce(sum(credito), 0) "
                                "from movimiento_cartera_desde_hasta(t.terc_nit, ?, ?, 0, 1)"),
                              {desde, fin}),
                  divisa);
        comparados += int(libro.size());
    }
    // Four cut-offs by 60 customers make 240; a smaller figure means that the customer filter lost
    // rows.
    EXPECT_EQ(comparados, 4 * kClientes);

    // Every live document: its total less what each settlement paid and withheld (toward
    // 0: added to a credit document) is its balance.
    const QStringList descuadres = columna(
        L("select d.tipo || ':' || d.id from (select distinct mvcl_tipodoc tipo, mvcl_iddoc id from movimiento_clientes) d "
          "where (select sum(mvcl_valor) from movimiento_clientes where mvcl_tipodoc = d.tipo and mvcl_iddoc = d.id) <> "
          "(select mvcl_valor from movimiento_clientes where mvcl_tipodoc = d.tipo and mvcl_iddoc = d.id "
          "and mvcl_tiporef = d.tipo and mvcl_idref = d.id) + iif(d.tipo in (33, 42, 45), 1, -1) * "
          "coalesce((select sum(abono + retes) from abonos_documento_cartera(d.tipo, d.id)), 0)"));
    // The row where a document refers to itself holds its signed total. A credit note of 100.00
    // with 25.00 applied and 2.00 withheld stands at -100.00 + 27.00 = -73.00, whereas an invoice
    // would subtract the 27.00. Each mismatch is listed as kind:id, cut to 300 characters.
    EXPECT_TRUE(descuadres.isEmpty()) << descuadres.join(L(" ")).left(300).toStdString();
    // Requires over a thousand rows written by a document of another kind, so that the check above
    // really covers settlements and not just untouched documents.
    EXPECT_GT(uno(L("select count(*) from movimiento_clientes where mvcl_tiporef <> mvcl_tipodoc")).toInt(), 1000);
}

// ---------------------------------------------------------------- one customer by hand

struct UnClienteTest : EstadoTest {
    const QDate dia = QDate(2025, 3, 10);
    void SetUp() override {
        EstadoTest::SetUp();
        exec(L("insert into terceros (terc_nit, terc_nom, terc_clie) values ('900', 'Cliente', 'S')"));
        // Collector 7 belongs to the customer and collector 9 only to branch 2. Branch 1 has no
        // row of its own, so its invoices are expected to show 7.
        exec(L("insert into clientes (terc_nit, cobr_cod) values ('900', 7)"));
        exec(L("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre, cobr_cod) values ('900', '2', 'Norte', 9)"));
    }
    // The due date lies 30 days after the issue date, which lets the tests tell the two apart: the
    // days in the statement are counted from the issue date. The withholding is only noted on the
    // invoice and does not lower its total.
    void factura(int id, const QDate& fecha, const char* total, int suc = 1, const char* rtfte = "0") {
        exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, fact_vence, terc_nit, bode_cod, "
               "fact_sucursal, fact_total, fact_rtftemonto) values (?, 'F', ?, ?, ?, '900', '01', ?, ?, ?)"),
             {id, num(id), fecha, fecha.addDays(30), suc, L(total), L(rtfte)});
    }
    // One receipt with a single line on an invoice, kind 31. Payment and withholding both reduce
    // the balance, so 300 and 10 settle 310.
    void recibo(int id, const QDate& fecha, int iddoc, const char* abono, const char* rtfte = "0") {
        exec(L("insert into recibos_caja (reca_id, pref_pre, reca_numero, reca_fecha, terc_nit, caja_id) "
               "values (?, 'R', ?, ?, '900', 1)"), {id, num(id), fecha});
        exec(L("insert into recibos_caja_detalle (reca_id, rcde_item, rcde_tipodoc, rcde_iddoc, rcde_abono, rcde_rtfte) "
               "values (?, 1, 31, ?, ?, ?)"), {id, iddoc, L(abono), L(rtfte)});
    }
};

TEST_F(UnClienteTest, StatementRowsCarryCollectorNoteProvisionalReceiptAndWithholdings) {
    factura(1, dia, "1000", 1, "40");
    factura(2, dia.addDays(1), "500", 2);
    // Dated two days after invoice 1, so the statement of the day after the invoice still leaves
    // it out.
    recibo(70, dia.addDays(2), 1, "300", "10");
    // A note on each; the newest of the document and branch is shown.
    exec(L("insert into notas_clientes (nocl_id, terc_nit, nocl_texto, nocl_tipodoc, nocl_iddoc, clsu_cod) "
           "values (1, '900', 'Vieja', 31, 1, '1')"));
    exec(L("insert into notas_clientes (nocl_id, terc_nit, nocl_texto, nocl_tipodoc, nocl_iddoc, clsu_cod) "
           "values (2, '900', 'Llamar', 31, 1, '1')"));
    // This note has the highest id but belongs to branch 2, while invoice 1 is of branch 1, so it
    // must not replace the text Llamar.
    exec(L("insert into notas_clientes (nocl_id, terc_nit, nocl_texto, nocl_tipodoc, nocl_iddoc, clsu_cod) "
           "values (3, '900', 'Otra sucursal', 31, 1, '2')"));
    // A live provisional receipt not taken up names invoice 2; an annulled one and one
    // taken up name invoice 1.
    exec(L("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, terc_nit, caja_id) "
           "values (5, 'P', '5', ?, '900', 1)"), {dia});
    exec(L("insert into recibo_provisional_detalle (rcpr_id, rpde_item, rpde_tipodoc, rpde_iddoc) values (5, 1, 31, 2)"));
    exec(L("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, terc_nit, caja_id, rcpr_anulado) "
           "values (6, 'P', '6', ?, '900', 1, 'S')"), {dia});
    exec(L("insert into recibo_provisional_detalle (rcpr_id, rpde_item, rpde_tipodoc, rpde_iddoc) values (6, 1, 31, 1)"));
    // The last column ties this provisional receipt to cash receipt 70, which marks it as taken
    // up; invoice 1 is therefore expected to show N and 0.
    exec(L("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, terc_nit, caja_id, reca_id) "
           "values (7, 'P', '7', ?, '900', 1, 70)"), {dia});
    exec(L("insert into recibo_provisional_detalle (rcpr_id, rpde_item, rpde_tipodoc, rpde_iddoc) values (7, 1, 31, 1)"));

    // The note may be null, and in SQL one null operand makes the whole concatenation null, hence
    // the coalesce. The two question marks are the date and the customer branch.
    const QString filas = L("select id || '|' || codsuc || '|' || cobr || '|' || dias || '|' || rtfte || '|' || saldo || "
                            "'|' || coalesce(nota, '') || '|' || reciprov || '|' || recprov_id "
                            "from cartera_cliente('900', ?, ?, 0, 'N', 0)");
    // Before the receipt: the whole withholding is left.
    EXPECT_EQ(columna(filas, {dia.addDays(1), L("0")}),
              (QStringList{L("1|1|7|1|40.00|1000.00|Llamar|N|0"), L("2|2|9|0|0.00|500.00||S|5")}));
    // After it: 310 settled and the withholding taken counted; branch 2 alone; an empty or
    // non-numeric branch.
    EXPECT_EQ(columna(filas, {dia.addDays(5), L("0")}),
              (QStringList{L("1|1|7|5|30.00|690.00|Llamar|N|0"), L("2|2|9|4|0.00|500.00||S|5")}));
    EXPECT_EQ(columna(filas, {dia.addDays(5), L("2")}), (QStringList{L("2|2|9|4|0.00|500.00||S|5")}));
    // An empty branch acts like 0 and returns both invoices, while in the next check a text that
    // matches no branch returns none.
    EXPECT_EQ(columna(filas, {dia.addDays(5), L("")}).size(), 2);
    EXPECT_TRUE(columna(filas, {dia.addDays(5), L("x'")}).isEmpty());

    // The receipt settled invoice 1: its payment and withholding, then the balance.
    EXPECT_EQ(columna(L("select tipoab || '|' || idab || '|' || prefijo || numero || '|' || fecha || '|' || abono || '|' "
                        "|| retes from abonos_documento_cartera(31, 1)")),
              (QStringList{L("61|70|R000070|2025-03-12|300.00|10.00")}));
    // An invoice nobody has paid has no settlements, and neither has the pair 0, 0, which names no
    // document.
    EXPECT_TRUE(columna(L("select idab from abonos_documento_cartera(31, 2)")).isEmpty());
    EXPECT_TRUE(columna(L("select idab from abonos_documento_cartera(0, 0)")).isEmpty());
}

TEST_F(UnClienteTest, MovementsOfAPeriodWithOpeningBalanceDaysToPaymentAndNoMovement) {
    factura(1, dia, "1000");
    factura(2, dia.addDays(1), "500");
    recibo(70, dia.addDays(4), 1, "990", "10");   // clears invoice 1 after four days
    // The row for a period without movement has nulls in its document columns; without the
    // coalesce around them the whole text would be null.
    const QString filas = L("select inicial || '|' || coalesce(tipodoc, '') || '|' || coalesce(iddoc, '') || '|' || "
                            "coalesce(debito, '') || '|' || coalesce(credito, '') || '|' || coalesce(saldodoc, '') || "
                            "'|' || coalesce(diaspago, '') || '|' || saldo "
                            "from movimiento_cartera_desde_hasta('900', ?, ?, 0, 0)");
    // The running balance goes 1000, 1500, 500. The document balance is taken at the end of the
    // period, so the row of invoice 1 already shows 0.00 and four days to payment although the
    // receipt comes two rows later.
    EXPECT_EQ(columna(filas, {dia, dia.addDays(10)}),
              (QStringList{L("0.00|FACTVENT|1|1000.00|0.00|0.00|4|1000.00"),
                           L("0.00|FACTVENT|2|500.00|0.00|500.00||1500.00"),
                           L("0.00|RECICAJA|70|0.00|1000.00|0.00||500.00")}));
    // Up to the day before the receipt the invoice is open.
    EXPECT_EQ(columna(filas, {dia, dia.addDays(3)}).first(), L("0.00|FACTVENT|1|1000.00|0.00|1000.00||1000.00"));
    // A period without movement: one row with the balance before it.
    EXPECT_EQ(columna(filas, {dia.addDays(20), dia.addDays(30)}), (QStringList{L("500.00|||||||500.00")}));
    // The history: the closing balance of each day with movement.
    EXPECT_EQ(columna(L("select fecdoc || '|' || saldo from historico_cartera_cliente('900', ?, ?, '0', 0)"),
                      {dia.addDays(-365), dia.addDays(10)}),
              (QStringList{L("2025-03-10|1000.00"), L("2025-03-11|1500.00"), L("2025-03-14|500.00")}));
}

TEST_F(UnClienteTest, MovementsPutADaysReceivablesFirstAndEmptyTheirColumnsAfterThem) {
    // Receipt 1 clears invoice 1 on the day invoice 2 is issued; the receipt's lower id does
    // not put it before the invoice. A live provisional receipt names invoice 2.
    factura(1, dia, "1000");
    factura(2, dia.addDays(1), "500");
    factura(4, dia.addDays(3), "200");
    // The receipt shares id 1 with the invoice it pays and the date with invoice 2, so neither the
    // id nor the date alone can give the expected order.
    recibo(1, dia.addDays(1), 1, "1000");
    exec(L("insert into recibo_provisional (rcpr_id, pref_pre, rcpr_numero, rcpr_fecha, terc_nit, caja_id) "
           "values (5, 'P', '5', ?, '900', 1)"), {dia});
    exec(L("insert into recibo_provisional_detalle (rcpr_id, rpde_item, rpde_tipodoc, rpde_iddoc) values (5, 1, 31, 2)"));
    // Only the days to payment can be null here, since each period asked contains movements and
    // every row names a document.
    const QString filas = L("select tipodoc || '|' || iddoc || '|' || debito || '|' || credito || '|' || saldodoc || '|' || "
                            "coalesce(diaspago, '') || '|' || reciprov || '|' || recprov_id || '|' || saldo "
                            "from movimiento_cartera_desde_hasta('900', ?, ?, 0, 0)");
    // The days to payment, the balance and the provisional receipt stay on their own row.
    EXPECT_EQ(columna(filas, {dia, dia.addDays(10)}),
              (QStringList{L("FACTVENT|1|1000.00|0.00|0.00|1|N|0|1000.00"),
                           L("FACTVENT|2|500.00|0.00|500.00||S|5|1500.00"),
                           L("RECICAJA|1|0.00|1000.00|0.00||N|0|500.00"),
                           L("FACTVENT|4|200.00|0.00|200.00||N|0|700.00")}));
    // A period starting on the receipt's day: the opening balance, then the same order.
    EXPECT_EQ(columna(L("select inicial || '|' || tipodoc || '|' || iddoc from "
                        "movimiento_cartera_desde_hasta('900', ?, ?, 0, 0)"),
                      {dia.addDays(1), dia.addDays(2)}),
              (QStringList{L("1000.00|FACTVENT|2"), L("1000.00|RECICAJA|1")}));
}

TEST_F(UnClienteTest, SalesPerArticleAndPerMonth) {
    // Invoice 3 units of P1 and 2 of P2; return 1 of P1; an annulled invoice and another
    // customer's count nothing.
    exec(L("insert into terceros (terc_nit, terc_nom, terc_clie) values ('901', 'Otro', 'S')"));
    // Hides the fixture's helper of the same name. The header total is 0 on purpose, so the
    // expected sales can come only from the lines: 357 less 57 of VAT is 300 for P1, and P2 adds
    // 100.
    const auto factura = [&](int id, const char* nit, const char* anulado, const QDate& fecha) {
        exec(L("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total, "
               "fact_anulado) values (?, 'F', ?, ?, ?, '01', 0, ?)"), {id, num(id), fecha, L(nit), L(anulado)});
        exec(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_total, fade_ivamonto) "
               "values (?, 1, 'P1', 3, 357, 57)"), {id});
        exec(L("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_total, fade_ivamonto) "
               "values (?, 2, 'P2', 2, 100, 0)"), {id});
    };
    factura(1, "900", "N", dia);
    factura(2, "900", "S", dia);
    factura(3, "901", "N", dia);
    // Dated 10 January: outside the March query per article, but inside the twelve months of the
    // yearly one.
    factura(4, "900", "N", dia.addMonths(-2));
    exec(L("insert into devoluciones_ventas (devt_id, pref_pre, devt_numero, devt_fecha, terc_nit, bode_cod, devt_total) "
           "values (1, 'D', '1', ?, '900', '01', 0)"), {dia});
    exec(L("insert into devoluciones_ventas_detalle (devt_id, dvde_item, arti_cod, dvde_cant, dvde_total, dvde_ivamonto) "
           "values (1, 1, 'P1', 1, 119, 19)"));
    // The return of P1, 119 less 19 of VAT, appears in its own columns and is not subtracted from
    // the quantity or the base sold. The casts fix two decimals for the comparison as text.
    EXPECT_EQ(columna(L("select articulo || '|' || descripcion || '|' || unidad || '|' || cast(cantvtas as numeric(15,2)) "
                        "|| '|' || basevtas || '|' || cast(cantdev as numeric(15,2)) || '|' || basedev "
                        "from ventas_articulo_cliente('900', ?, ?, 'N', 0)"),
                      {QDate(2025, 3, 1), QDate(2025, 3, 31)}),
              (QStringList{L("P1|Tornillo de prueba|UND|3.00|300.00|1.00|100.00"),
                           L("P2|Tuerca de prueba|UND|2.00|100.00|0.00|0.00")}));
    EXPECT_TRUE(columna(L("select articulo from ventas_articulo_cliente('900', ?, ?, 'N', 0)"),
                        {QDate(2025, 4, 1), QDate(2025, 4, 30)}).isEmpty());
    // Twelve months up to the month asked; none for a customer without sales.
    const QStringList anual = columna(L("select periodo || '|' || total from ventas_anuales_cliente('900', ?)"), {dia});
    // Stops here on a wrong count, because the checks below index into the list.
    ASSERT_EQ(anual.size(), 12);
    EXPECT_EQ(anual.first(), L("2024/04|0.00"));
    // Position 9 counted from April 2024 is January 2025, where invoice 4 sold 300 + 100.
    EXPECT_EQ(anual[9], L("2025/01|400.00"));
    // In the monthly figures the return is subtracted: March sold 400 and took back 100.
    EXPECT_EQ(anual.last(), L("2025/03|300.00"));
    EXPECT_TRUE(columna(L("select periodo from ventas_anuales_cliente('800', ?)"), {dia}).isEmpty());
}

} // namespace
