// A line taken from another document counts against the line it came from: a partial line
// leaves its own remainder at its own cost, two sources of one run keep their own, and a
// return lands on the line it gives back, even when the article repeats on several lines
// at different costs. On a copy of the test company database, the documents written as
// the captures write them (header, then lines copied from the run's rows).

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>

using testsupport::TestDb;
using namespace compras;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

struct SourceLineTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    int numero = 0;

    void SetUp() override {
        prepare(*db);
        exec(L("update or insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) "
               "values ('1001', 'Tornillo hexagonal', 'UND', 0) matching (arti_cod)"));
    }
    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }

    // A document of article 1001 with lines (quantity, unit cost), items 1, 2 ...; its id.
    int documento(int tipo, const std::vector<std::pair<int, int>>& lineas, int run = 0) {
        const int id = nuevo_id(*db, tipo);
        inserte(*db, Cabecera{tipo, id, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0')), run});
        int item = 0;
        for (const auto& [cant, costo] : lineas) {
            Linea l{tipo, id, ++item, L("1001")};
            l.cant = Decimal(cant);
            l.precio = Decimal(costo);
            inserte(*db, l);
        }
        return id;
    }

    // A destination of type `tipodes` written from run `run`: for each (row, quantity), a
    // line copied from the run's row at that position (COFA_CONS order) with that
    // quantity, naming its source line.
    int desde_corrida(int tipodes, int run, const std::vector<std::pair<int, int>>& tomas) {
        const QStringList filas = columna(L("select cofa_tipoori || ':' || cofa_idori || ':' || cofa_idlin || ':' || cofa_prunit "
                                            "from consolidado_faltantes where cofa_id = ? order by cofa_cons"),
                                          {run});
        const int id = nuevo_id(*db, tipodes);
        inserte(*db, Cabecera{tipodes, id, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0')), run});
        int item = 0;
        for (const auto& [fila, cant] : tomas) {
            const QStringList f = filas.at(fila).split(u':');
            Linea l{tipodes, id, ++item, L("1001")};
            l.cant = Decimal(cant);
            l.precio = *Decimal::parse(f[3]);
            l.tipoori = f[0].toInt();
            l.idori = f[1].toInt();
            l.linori = f[2].toInt();
            inserte(*db, l);
        }
        return id;
    }

    // A source's taken column per line, in item order.
    QStringList tomado(const char* tabla, const char* columna_tomada, const char* id, int doc, const char* item) {
        return columna(L("select '' || cast(%1 as numeric(15,2)) from %2 where %3 = ? order by %4").arg(L(columna_tomada), L(tabla),
                                                                                                   L(id), L(item)),
                       {doc});
    }
};

// An order of 1001 on three lines at 100, 120 and 90; a delivery takes 4 of the first and
// the other two whole: 6 are left of the first line, at 100.00, wherever the rest is read.
TEST_F(SourceLineTest, APartialLineLeavesItsOwnRemainderAtItsOwnCost) {
    const int orden = documento(23, {{10, 100}, {10, 120}, {10, 90}});
    const int run = corrida(*db, 22, {{23, orden}});
    desde_corrida(22, run, {{0, 4}, {1, 10}, {2, 10}});

    EXPECT_EQ(tomado("ordenes_compra_detalle", "ocde_remisionado", "ordc_id", orden, "ocde_item"),
              (QStringList{L("4.00"), L("10.00"), L("10.00")}));
    // The documents-per-supplier picker's "F8:Ver pendientes".
    EXPECT_EQ(columna(L("select arti || ':' || cant || ':' || prunit || ':' || total from faltante_documento(23, 22, ?)"),
                      {orden}),
              QStringList{L("1001:6.0000:100.00:600.00")});
    // The next delivery's run.
    const int siguiente = corrida(*db, 22, {{23, orden}});
    EXPECT_EQ(columna(L("select cofa_cant || ':' || cofa_prunit from consolidado_faltantes where cofa_id = ?"), {siguiente}),
              QStringList{L("6.0000:100.00")});
}

// Orders of 1001 x 10 at 100 and at 130 in one run; the delivery keeps only the second
// order's line: only that order is delivered.
TEST_F(SourceLineTest, OfTwoSourcesInOneRunOnlyTheOneALineCameFromIsTaken) {
    const int primera = documento(23, {{10, 100}});
    const int segunda = documento(23, {{10, 130}});
    const int run = corrida(*db, 22, {{23, primera}, {23, segunda}});
    desde_corrida(22, run, {{1, 10}});

    EXPECT_EQ(tomado("ordenes_compra_detalle", "ocde_remisionado", "ordc_id", primera, "ocde_item"), QStringList{L("0.00")});
    EXPECT_EQ(tomado("ordenes_compra_detalle", "ocde_remisionado", "ordc_id", segunda, "ocde_item"), QStringList{L("10.00")});
    // The delivery's crossing names the second order alone.
    EXPECT_EQ(columna(L("select cofa_idori || ':' || cast(cofa_cantcr as numeric(15,2)) from consolidado_faltantes "
                        "where cofa_id = ? and cofa_ok = 'S'"),
                      {run}),
              QStringList{QString::number(segunda) + L(":10.00")});
}

// A delivery of 1001 at 100 (item 1) and at 120 (item 2); an invoice keeps only the 120
// line: item 2 is invoiced, item 1 stays pending at 100.00. Crossed again (a line of the
// saved invoice changed) the invoice still takes item 2.
TEST_F(SourceLineTest, AnInvoiceTakesTheDeliveryLineItKept) {
    const int remision = documento(22, {{10, 100}, {10, 120}});
    const int run = corrida(*db, 21, {{22, remision}});
    const int factura = desde_corrida(21, run, {{1, 10}});

    const auto facturado = [&] { return tomado("remision_proveedor_det", "rpvd_facturado", "repr_id", remision, "rpvd_item"); };
    EXPECT_EQ(facturado(), (QStringList{L("0.00"), L("10.00")}));
    EXPECT_EQ(columna(L("select cant || ':' || prunit from pendientes_documento(22, 21, ?)"), {remision}),
              QStringList{L("10.0000:100.00")});

    exec(L("update facturas_compras_detalle set fcde_cant = 8 where faco_id = ?"), {factura});
    EXPECT_EQ(facturado(), (QStringList{L("0.00"), L("8.00")}));
}

// An invoice of 1001 at 100 (item 1) and at 120 (item 2); a return gives back the 120
// line: it lands on item 2, and the next return is offered the 100 line whole.
TEST_F(SourceLineTest, AReturnLandsOnTheLineItGivesBack) {
    for (int tipo : {21, 22}) {
        SCOPED_TRACE(tipo);
        const Tipo& t = compras::tipo(tipo);
        const int fuente = documento(tipo, {{10, 100}, {10, 120}});
        const QStringList lineas =
            columna(QStringLiteral("select %1 from %2 where %3 = ? order by %4_item").arg(L(t.linea), L(t.detalle), L(t.id), L(t.col)),
                    {fuente});
        const int devolucion = nuevo_id(*db, 24);
        inserte(*db, Cabecera{24, devolucion, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0'))});
        exec(QStringLiteral("update devoluciones_compras set %1 = ? where dvco_id = ?").arg(L(tipo == 21 ? "dvco_factid" : "dvco_remid")),
             {fuente, devolucion});
        Linea l{24, devolucion, 1, L("1001")};
        l.cant = Decimal(10);
        l.precio = Decimal(120);
        l.linori = lineas.at(1).toInt();
        inserte(*db, l);

        const QString devuelto = L(tipo == 21 ? "fcde_devuelto" : "rpvd_devuelto");
        EXPECT_EQ(columna(QStringLiteral("select '' || cast(%1 as numeric(15,2)) from %2 where %3 = ? order by %4_item")
                              .arg(devuelto, L(t.detalle), L(t.id), L(t.col)),
                          {fuente}),
                  (QStringList{L("0.00"), L("10.00")}));
        EXPECT_EQ(columna(L("select cant || ':' || prunit from pendientes_documento(?, 24, ?)"), {tipo, fuente}),
                  QStringList{L("10.0000:100.00")});
    }
}

} // namespace
