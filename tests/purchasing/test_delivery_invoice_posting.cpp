// An invoice made from supplier deliveries takes back what they posted: a delivery and the
// invoice that takes it leave every account, in both books, where the same invoice alone
// would; an invoice taking part of a delivery takes back only that share. Through the demo
// company's interfaces, on a copy of the test company database.

#include "purchase_fixture.h"
#include "support/exact_arith.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <map>
#include <memory>

using testsupport::TestDb;
using namespace compras;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

const QDate kFecha(2026, 2, 10);

Decimal D(const char* s) { return Decimal::parse(QString::fromLatin1(s)).value(); }

// A document's footer as its window leaves it: discount % and amount, additional value,
// and the footer's VAT (null: the lines' VAT).
struct Pie {
    const char* porc = "0";
    const char* dto = "0";
    const char* adicional = "0";
    const char* iva = nullptr;
};

// Account -> balance (debits less credits) as text, one map per book.
using Saldos = std::map<QString, QString>;

struct DeliveryInvoicePostingTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    int numero = 0;

    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    fb::Value uno(const QString& sql, const std::vector<fb::Value>& p = {}) { return compras::uno(*db, nullptr, sql, p); }

    void SetUp() override { prepare(*db); }

    int interfaz(int tipo) {
        return int(uno("select min(inco_id) from interfaz_compras where tido_cod = ? and pref_pre = '0000'", {tipo}).toInt());
    }

    // A document of type 21 or 22 with lines (article, quantity, unit price), 19 % VAT,
    // its header totals from them and its footer (`pie`: discount, additional value and the
    // footer's VAT as given, none by default); an invoice may take the run `run` and carry
    // a 2.5 % withholding on its goods. A line taken from the run names, as a capture's
    // does, the source line of the run's first row of its article and unit price.
    int documento(int tipo, const std::vector<std::tuple<const char*, int, int>>& lineas, int run = 0,
                  bool retencion = false, const Pie& pie = {}) {
        const int id = nuevo_id(*db, tipo);
        inserte(*db, Cabecera{tipo, id, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0')), run,
                              QStringLiteral("0000"), QStringLiteral("01"), QStringLiteral("800"), kFecha});
        const Tipo& t = compras::tipo(tipo);
        const QString c = QString::fromLatin1(t.col);
        long neto = 0, iva = 0;
        int item = 0;
        for (const auto& [art, cant, precio] : lineas) {
            Linea l{tipo, id, ++item, QString::fromLatin1(art), QStringLiteral("01"), Decimal(cant)};
            if (run != 0) {
                const QStringList fuente = columna(
                    *db, nullptr,
                    "select first 1 cofa_tipoori || ':' || cofa_idori || ':' || cofa_idlin from consolidado_faltantes "
                    "where cofa_id = ? and arti_cod = ? and cofa_prunit = ? order by cofa_cons",
                    {run, QString::fromLatin1(art), Decimal(precio)});
                if (!fuente.isEmpty()) {
                    const QStringList f = fuente[0].split(u':');
                    l.tipoori = f[0].toInt();
                    l.idori = f[1].toInt();
                    l.linori = f[2].toInt();
                }
            }
            const int lin = inserte(*db, l);
            const long n = long(cant) * precio, v = n * 19 / 100;
            exec(QStringLiteral("update %1 set %2_PRUNIT = ?, %2_IVAPORC = 19, %2_IVAMONTO = ?, %2_TOTAL = ? where %3 = ?")
                     .arg(QString::fromLatin1(t.detalle), c, QString::fromLatin1(t.linea)),
                 {Decimal(precio), Decimal(v), Decimal(n + v), lin});
            neto += n;
            iva += v;
        }
        const Decimal dto = D(pie.dto), adicional = D(pie.adicional), iva_pie = pie.iva ? D(pie.iva) : Decimal(iva);
        const Decimal total = Decimal(neto) - dto + adicional + iva_pie;
        if (tipo == 22) {
            exec("update remision_proveedor set repr_total = ?, repr_ivamonto = ?, repr_dtoporc = ?, repr_dtomonto = ?, "
                 "repr_adicional = ? where repr_id = ?",
                 {total, iva_pie, D(pie.porc), dto, adicional, id});
        } else {
            const long rete = retencion ? neto * 25 / 1000 : 0;
            exec("update facturas_compra set faco_total = ?, faco_ivamonto = ?, faco_rtftemonto = ?, faco_rtfteporc = ?, "
                 "faco_dtoporc = ?, faco_dtomonto = ?, faco_adicional = ? where faco_id = ?",
                 {total, iva_pie, Decimal(rete), Decimal::fromScaled(retencion ? 25 : 0, 1), D(pie.porc), dto, adicional,
                  id});
        }
        return id;
    }

    // Posts the document in both books through the demo interface of its type; the posting id.
    int contabilice(int tipo, int id) {
        const char* local = tipo == 21 ? "contabil_factcomp" : tipo == 22 ? "contabil_remiprov" : "contabil_devolcomp";
        const int inco = interfaz(tipo);
        fb::Statement st(*db, QStringLiteral("select error, idc from %1(?, ?)").arg(QString::fromLatin1(local)));
        st.bind(0, id);
        st.bind(1, inco);
        st.execute();
        EXPECT_TRUE(st.next());
        const int error = int(st.value(0).toInt()), idc = int(st.value(1).toInt());
        EXPECT_EQ(error, 0) << errores(tipo, id).toStdString();
        EXPECT_EQ(QString::number(int(uno(QStringLiteral("select error from %1_niif(?, ?, ?)").arg(QString::fromLatin1(local)),
                                          {id, inco, idc})
                                          .toInt())),
                  QStringLiteral("0"))
            << errores(1000 + tipo, id).toStdString();
        return idc;
    }

    // A return against supplier delivery `remision` with lines (article, quantity, unit
    // price, delivery line given back), 19 % VAT, no footer, as the return window stores it.
    int devolucion(int remision, const std::vector<std::tuple<const char*, int, int, int>>& lineas) {
        const int id = nuevo_id(*db, 24);
        inserte(*db, Cabecera{24, id, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0')), 0,
                              QStringLiteral("0000"), QStringLiteral("01"), QStringLiteral("800"), kFecha});
        long neto = 0, iva = 0;
        for (const auto& [art, cant, precio, linori] : lineas) {
            neto += long(cant) * precio;
            iva += long(cant) * precio * 19 / 100;
        }
        exec("update devoluciones_compras set dvco_remid = ?, dvco_total = ?, dvco_ivamonto = ? where dvco_id = ?",
             {remision, Decimal(neto + iva), Decimal(iva), id});
        int item = 0;
        for (const auto& [art, cant, precio, linori] : lineas) {
            Linea l{24, id, ++item, QString::fromLatin1(art), QStringLiteral("01"), Decimal(cant)};
            l.precio = Decimal(precio);
            l.linori = linori;
            const int lin = inserte(*db, l);
            const long n = long(cant) * precio, v = n * 19 / 100;
            exec("update devoluciones_compras_det set dvcd_ivaporc = 19, dvcd_ivamonto = ?, dvcd_total = ? where dvcd_id = ?",
                 {Decimal(v), Decimal(n + v), lin});
        }
        return id;
    }

    // The delivery's line keys in item order.
    std::vector<int> lineas_remision(int remision) {
        std::vector<int> r;
        for (const QString& l : columna(*db, nullptr, "select rpvd_id from remision_proveedor_det where repr_id = ? order by rpvd_item",
                                        {remision}))
            r.push_back(l.toInt());
        return r;
    }

    QString errores(int tipo, int id) {
        return columna(*db, nullptr, "select erro_cadena from errores where erro_tipodoc = ? and erro_iddoc = ?", {tipo, id})
            .join(QStringLiteral("; "));
    }

    // The balances the postings leave in one book (NIIF lines from item 100000); every
    // book's postings must balance.
    Saldos saldos(const std::vector<int>& idcs, bool niif) {
        Saldos s;
        for (int idc : idcs) {
            const QStringList filas = columna(
                *db, nullptr,
                QStringLiteral("select cnde_cuenta || '=' || sum(cnde_debitos - cnde_creditos) from contabilizacion_det "
                               "where cntb_id = ? and cnde_item %1 100000 group by cnde_cuenta")
                    .arg(niif ? ">=" : "<"),
                {idc});
            EXPECT_EQ(uno(QStringLiteral("select iif(sum(cnde_debitos - cnde_creditos) = 0, 'si', 'no') "
                                         "from contabilizacion_det where cntb_id = ? and cnde_item %1 100000")
                              .arg(niif ? ">=" : "<"),
                          {idc})
                          .toString(),
                      QStringLiteral("si"))
                << "posting " << idc << (niif ? " NIIF" : "");
            for (const QString& f : filas) {
                const QString cuenta = f.section('=', 0, 0);
                const double v = f.section('=', 1).toDouble() + (s.count(cuenta) ? s[cuenta].toDouble() : 0.0);
                s[cuenta] = QString::number(v, 'f', 2);
            }
        }
        for (auto it = s.begin(); it != s.end();)
            it = it->second == QStringLiteral("0.00") ? s.erase(it) : std::next(it);
        return s;
    }
};

TEST_F(DeliveryInvoicePostingTest, DeliveryAndTheInvoiceThatTakesItPostTheInvoiceAlone) {
    const std::vector<std::tuple<const char*, int, int>> lineas{{"P1", 300, 2500}, {"P2", 25, 8300}};
    const int remision = documento(22, lineas);
    const int idr = contabilice(22, remision);
    // The delivery credits goods received and not invoiced, not the supplier's payable.
    EXPECT_EQ(saldos({idr}, false).count(QStringLiteral("23359501")), 1u);
    EXPECT_EQ(saldos({idr}, false).count(QStringLiteral("22050501")), 0u);

    const int factura = documento(21, lineas, corrida(*db, 21, {{22, remision}}), true);
    const int idf = contabilice(21, factura);
    const int sola = documento(21, lineas, 0, true);
    const int ids = contabilice(21, sola);

    for (bool niif : {false, true}) {
        SCOPED_TRACE(niif ? "NIIF" : "local");
        const Saldos juntas = saldos({idr, idf}, niif);
        EXPECT_EQ(juntas, saldos({ids}, niif));
        EXPECT_FALSE(juntas.empty());
    }
    // Netted per account: the invoice's posting has one line on each account it touches.
    EXPECT_EQ(uno("select count(*) - count(distinct cnde_cuenta || '|' || coalesce(cnde_articulo, '')) "
                  "from contabilizacion_det where cntb_id = ? and cnde_item < 100000",
                  {idf})
                  .toInt(),
              0);
    // The voucher made from it balances too.
    exec("execute procedure contabiliza_pendiente(?)", {idf});
    EXPECT_EQ(uno("select iif(count(*) > 0 and sum(d.code_debito - d.code_credito) = 0, 'si', 'no') "
                  "from comprobante_detalle d join comprobante_encabezado e "
                  "on e.enco_consec = d.enco_consec where e.enco_tiporef = 21 and e.enco_idref = ?",
                  {factura})
                  .toString(),
              QStringLiteral("si"));
}

TEST_F(DeliveryInvoicePostingTest, InvoicingPartOfADeliveryTakesBackOnlyThatShare) {
    // 10 x 1,000 delivered (+ 1,900 VAT); 4 invoiced: 4,760 of the 11,900 leave goods
    // received, 7,140 stay there until invoiced.
    const int remision = documento(22, {{"P1", 10, 1000}});
    const int idr = contabilice(22, remision);
    const int factura = documento(21, {{"P1", 4, 1000}}, corrida(*db, 21, {{22, remision}}));
    const int idf = contabilice(21, factura);

    const Saldos local = saldos({idr, idf}, false);
    EXPECT_EQ(local.at(QStringLiteral("23359501")), QStringLiteral("-7140.00"));
    EXPECT_EQ(local.at(QStringLiteral("22050501")), QStringLiteral("-4760.00"));
    EXPECT_EQ(local.at(QStringLiteral("14350501")), QStringLiteral("10000.00"));
    EXPECT_EQ(local.at(QStringLiteral("24080501")), QStringLiteral("1900.00"));
    const Saldos niif = saldos({idr, idf}, true);
    EXPECT_EQ(niif.at(QStringLiteral("233595")), QStringLiteral("-7140.00"));
    EXPECT_EQ(niif.at(QStringLiteral("220505")), QStringLiteral("-4760.00"));
    // The invoice itself only moves the share from goods received to the payable.
    EXPECT_EQ(saldos({idf}, false), (Saldos{{QStringLiteral("22050501"), QStringLiteral("-4760.00")},
                                            {QStringLiteral("23359501"), QStringLiteral("4760.00")}}));
}

// Deliveries of the users with a footer: 2 % off the goods, an additional value, VAT on the
// goods less the discount plus the additional value; the balances each book keeps once the
// delivery is invoiced whole with the same footer.
struct ConPie {
    const char* nombre;
    std::vector<std::tuple<const char*, int, int>> lineas;
    Pie pie;
    // Balances left, local accounts (their NIIF twins alike): inventory, VAT, discount,
    // additional value, payables.
    const char *inventario, *iva, *descuento, *adicional, *cxp;
};
const ConPie kConPie[] = {
    // 100 at 1,000.00: 2,000.00 off, 10,000.00 added, VAT 19 % of 108,000.00.
    {"issue's delivery", {{"P1", 100, 1000}}, {"2", "2000", "10000", "20520"},
     "100000.00", "20520.00", "-2000.00", "10000.00", "-128520.00"},
    // 4,575,000,000.00 of goods: 91,500,000.00 off, 10,000,000.00 added, VAT 19 % of
    // 4,493,500,000.00.
    {"thousands of millions", {{"P1", 1000, 2500000}, {"P2", 250, 8300000}}, {"2", "91500000", "10000000", "853765000"},
     "4575000000.00", "853765000.00", "-91500000.00", "10000000.00", "-5347265000.00"},
};

Saldos esperados(const ConPie& c, bool niif) {
    auto n = [niif](const char* local, const char* equivalente) { return QString::fromLatin1(niif ? equivalente : local); };
    return Saldos{{n("14350501", "143505"), QString::fromLatin1(c.inventario)},
                  {n("24080501", "240805"), QString::fromLatin1(c.iva)},
                  {n("42104001", "421040"), QString::fromLatin1(c.descuento)},
                  {n("51355001", "513550"), QString::fromLatin1(c.adicional)},
                  {n("22050501", "220505"), QString::fromLatin1(c.cxp)}};
}

// Invoiced whole, a delivery's discount, additional value and VAT are posted once: goods
// received is left at nothing, the supplier owed the delivery's total, in both books.
TEST_F(DeliveryInvoicePostingTest, ADeliverysFooterIsPostedOnceWhenItIsInvoicedWhole) {
    for (const ConPie& c : kConPie) {
        SCOPED_TRACE(c.nombre);
        const int remision = documento(22, c.lineas, 0, false, c.pie);
        const int idr = contabilice(22, remision);
        const int idf = contabilice(21, documento(21, c.lineas, corrida(*db, 21, {{22, remision}}), false, c.pie));
        const int ids = contabilice(21, documento(21, c.lineas, 0, false, c.pie));
        for (bool niif : {false, true}) {
            SCOPED_TRACE(niif ? "NIIF" : "local");
            EXPECT_EQ(saldos({idr, idf}, niif), esperados(c, niif));
            EXPECT_EQ(saldos({ids}, niif), esperados(c, niif));
        }
    }
}

// Several deliveries in one invoice, which carries their discounts and additional values
// together: the same balances as that invoice alone.
TEST_F(DeliveryInvoicePostingTest, SeveralDeliveriesInOneInvoiceArePostedOnce) {
    // 2,500,000,000.00 less 50,000,000.00 plus 10,000,000.00 and VAT 467,400,000.00;
    // 2,075,000,000.00 less 41,500,000.00 plus 10,000,000.00 and VAT 388,265,000.00.
    const std::vector<std::tuple<const char*, int, int>> a{{"P1", 1000, 2500000}}, b{{"P2", 250, 8300000}},
        juntas{{"P1", 1000, 2500000}, {"P2", 250, 8300000}};
    const int ra = documento(22, a, 0, false, {"2", "50000000", "10000000", "467400000"});
    const int rb = documento(22, b, 0, false, {"2", "41500000", "10000000", "388265000"});
    const int ida = contabilice(22, ra), idb = contabilice(22, rb);
    const Pie suma{"2", "91500000", "20000000", "855665000"};
    const int idf = contabilice(21, documento(21, juntas, corrida(*db, 21, {{22, ra}, {22, rb}}), true, suma));
    const int ids = contabilice(21, documento(21, juntas, 0, true, suma));
    for (bool niif : {false, true}) {
        SCOPED_TRACE(niif ? "NIIF" : "local");
        const Saldos todas = saldos({ida, idb, idf}, niif);
        EXPECT_EQ(todas, saldos({ids}, niif));
        EXPECT_EQ(todas.count(QString::fromLatin1(niif ? "233595" : "23359501")), 0u);
        EXPECT_EQ(todas.at(QString::fromLatin1(niif ? "421040" : "42104001")), QStringLiteral("-91500000.00"));
        EXPECT_EQ(todas.at(QString::fromLatin1(niif ? "513550" : "51355001")), QStringLiteral("20000000.00"));
        EXPECT_EQ(todas.at(QString::fromLatin1(niif ? "240805" : "24080501")), QStringLiteral("855665000.00"));
    }
}

// A delivery invoiced in two parts: the first invoice takes back its share of every part
// of the delivery's footer, the second the rest, to the cent.
TEST_F(DeliveryInvoicePostingTest, ADeliveryInvoicedInPartsTakesItsFooterBackByShares) {
    const ConPie& c = kConPie[1];
    const int remision = documento(22, c.lineas, 0, false, c.pie);
    const int idr = contabilice(22, remision);
    // 400 of the 1,000 P1: 1,000,000,000.00 of the 4,575,000,000.00 of goods, and
    // 190,000,000.00 of the lines' 869,250,000.00 of VAT.
    const std::vector<std::tuple<const char*, int, int>> parte{{"P1", 400, 2500000}}, resto{{"P1", 600, 2500000},
                                                                                           {"P2", 250, 8300000}};
    const int idf1 = contabilice(21, documento(21, parte, corrida(*db, 21, {{22, remision}})));
    // Taken back: inventory 1,000,000,000.00; discount 91,500,000.00 x 1/4.575 =
    // 20,000,000.00; additional 10,000,000.00 / 4.575 = 2,185,792.3497 -> .35; VAT
    // 853,765,000.00 x 190 / 869.25 = 186,615,300.5466 -> .55; goods received the sum
    // less the discount, 1,168,801,092.90, of its 5,347,265,000.00.
    for (bool niif : {false, true}) {
        SCOPED_TRACE(niif ? "NIIF" : "local");
        auto n = [niif](const char* local, const char* equivalente) { return QString::fromLatin1(niif ? equivalente : local); };
        EXPECT_EQ(saldos({idr, idf1}, niif), (Saldos{{n("14350501", "143505"), QStringLiteral("4575000000.00")},
                                                    {n("24080501", "240805"), QStringLiteral("857149699.45")},
                                                    {n("42104001", "421040"), QStringLiteral("-71500000.00")},
                                                    {n("51355001", "513550"), QStringLiteral("7814207.65")},
                                                    {n("23359501", "233595"), QStringLiteral("-4178463907.10")},
                                                    {n("22050501", "220505"), QStringLiteral("-1190000000.00")}}));
    }
    const int idf2 = contabilice(21, documento(21, resto, corrida(*db, 21, {{22, remision}})));
    const int ids1 = contabilice(21, documento(21, parte)), ids2 = contabilice(21, documento(21, resto));
    for (bool niif : {false, true}) {
        SCOPED_TRACE(niif ? "NIIF" : "local");
        const Saldos todas = saldos({idr, idf1, idf2}, niif);
        EXPECT_EQ(todas, saldos({ids1, ids2}, niif));
        EXPECT_EQ(todas.count(QString::fromLatin1(niif ? "233595" : "23359501")), 0u);
    }
}

// A delivery of P1 at 100.00 (item 1) and at 120.00 (item 2), 10 each; the invoice keeps
// only the 120.00 line: it takes back from goods received that line, 1,200.00 and its
// 228.00 of VAT, and the 100.00 line stays there, still to invoice.
TEST_F(DeliveryInvoicePostingTest, AnInvoiceTakesBackTheDeliveryLineItKept) {
    const int remision = documento(22, {{"P1", 10, 100}, {"P1", 10, 120}});
    const int idr = contabilice(22, remision);
    const int idf = contabilice(21, documento(21, {{"P1", 10, 120}}, corrida(*db, 21, {{22, remision}})));
    for (bool niif : {false, true}) {
        SCOPED_TRACE(niif ? "NIIF" : "local");
        const QString recibido = QString::fromLatin1(niif ? "233595" : "23359501");
        EXPECT_EQ(saldos({idf}, niif).at(recibido), QStringLiteral("1428.00"));
        EXPECT_EQ(saldos({idr, idf}, niif).at(recibido), QStringLiteral("-1190.00"));
    }
}

// The share of a delivery line an invoice takes back is the line's net and VAT times the
// units taken over the line's units, to the cent, halves away from zero: half cents at
// 500,000.00 and 5,000,000,000.00, thirds and tenths of thousand-million lines. Read on
// goods received, which the invoice debits by the two.
TEST_F(DeliveryInvoicePostingTest, ThePartOfALineTakenBackIsExactToTheCent) {
    struct Caso {
        const char *neto, *iva;
        int cant, tomado;
    } casos[] = {
        {"5000000000.11", "950000000.11", 2, 1},   {"4487809156.65", "852683739.79", 2, 1},
        {"4999999999.99", "949999999.99", 2, 1},   {"500000.01", "95000.01", 10, 5},
        {"499999999.99", "94999999.99", 10, 5},    {"4487809156.63", "852683739.76", 3, 1},
        {"9999999999.99", "1899999999.99", 10, 5}, {"4999999999.95", "0.05", 10, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.neto);
        const int remision = documento(22, {{"P1", c.cant, 1}});
        exec("update remision_proveedor_det set rpvd_total = ?, rpvd_ivamonto = ? where repr_id = ?",
             {D(c.neto) + D(c.iva), D(c.iva), remision});
        exec("update remision_proveedor set repr_total = ?, repr_ivamonto = ? where repr_id = ?",
             {D(c.neto) + D(c.iva), D(c.iva), remision});
        contabilice(22, remision);
        const int idf = contabilice(21, documento(21, {{"P1", c.tomado, 1}}, corrida(*db, 21, {{22, remision}})));
        auto parte = [&c](const char* v) {
            return *exact::mulDiv(D(v).raw(), Decimal(c.tomado).raw(), Decimal(c.cant).raw(), 2, false);
        };
        EXPECT_EQ(uno("select sum(cnde_debitos - cnde_creditos) from contabilizacion_det where cntb_id = ? "
                      "and cnde_item < 100000 and cnde_cuenta = '23359501'",
                      {idf})
                      .toDecimal()
                      .toString(2),
                  Decimal::fromRaw(parte(c.neto) + parte(c.iva)).toString(2));
    }
}

// What a delivery has still to invoice of its discount, additional and extra values is each
// value less what its live documents billed, written when each was saved and whether or
// not it was posted (no posting runs here); an invoice being written is offered its share
// of what its lines take (PIE_REMISION_PARTE with the units it lists), all that is left
// when they take all the delivery has. Lines without an amount share the footer by their
// base units, in the window's figures and in the posting's alike.
TEST_F(DeliveryInvoicePostingTest, WhatADeliveryHasStillToInvoiceIsWhatItsLiveDocumentsDidNotBill) {
    const ConPie& c = kConPie[1];
    const int r1 = documento(22, c.lineas, 0, false, c.pie);
    // 10 at 1,000.00 less 3 %, VAT 19 % of 9,700.00.
    const int r2 = documento(22, {{"P2", 10, 1000}}, 0, false, {"3", "300", "0", "1843"});
    auto pie = [&](int remision, const QString& desde = QStringLiteral("(?)"), const std::vector<fb::Value>& mas = {}) {
        std::vector<fb::Value> p{remision};
        p.insert(p.end(), mas.begin(), mas.end());
        return uno(QStringLiteral("select dtoporc || '|' || dtomonto || '|' || adicional || '|' || extra "
                                  "from pie_remision_parte%1")
                       .arg(desde),
                   p)
            .toString();
    };
    // What an invoice being written would bill taking `toma` ("line:quantity:factor").
    auto oferta = [&](int remision, const QString& toma) {
        return pie(remision, QStringLiteral("(?, 21, 0, ?)"), {toma});
    };
    const std::vector<int> l1 = lineas_remision(r1);
    EXPECT_EQ(pie(r1), QStringLiteral("2.00|91500000.00|10000000.00|0.00"));
    EXPECT_EQ(pie(r2), QStringLiteral("3.00|300.00|0.00|0.00"));
    // 400 of the 1,000 P1 invoiced: 20,000,000.00 of the discount and 2,185,792.35 of the
    // additional value billed, as an invoice being written with those units is offered.
    EXPECT_EQ(oferta(r1, QStringLiteral("%1:400:1").arg(l1[0])), QStringLiteral("2.00|20000000.00|2185792.35|0.00"));
    const int f1 = documento(21, {{"P1", 400, 2500000}}, corrida(*db, 21, {{22, r1}}));
    EXPECT_EQ(uno("select pire_dtomonto || '|' || pire_adicional from pies_remision where repr_id = ? and pire_tipo = 21 "
                  "and pire_doc = ?",
                  {r1, f1})
                  .toString(),
              QStringLiteral("20000000.00|2185792.35"));
    EXPECT_EQ(pie(r1), QStringLiteral("2.00|71500000.00|7814207.65|0.00"));
    EXPECT_EQ(pie(r2), QStringLiteral("3.00|300.00|0.00|0.00"));
    // The rest, in two items of one line and one in boxes of 10, or beyond what is left,
    // is all that is still to invoice; one P1 more, its share.
    for (const QString& toma : {QStringLiteral("%1:100:1;%1:500:1;%2:25:10").arg(l1[0]).arg(l1[1]),
                                QStringLiteral("%1:900:1;%2:250:1").arg(l1[0]).arg(l1[1])})
        EXPECT_EQ(oferta(r1, toma), QStringLiteral("2.00|71500000.00|7814207.65|0.00")) << toma.toStdString();
    EXPECT_EQ(oferta(r1, QStringLiteral("%1:1:1").arg(l1[0])), QStringLiteral("2.00|50000.00|5464.48|0.00"));
    EXPECT_EQ(oferta(r1, QString()), QStringLiteral("2.00|0.00|0.00|0.00"));   // it takes nothing
    // Annulled, the invoice bills nothing.
    exec("update facturas_compra set faco_anulado = 'S' where faco_id = ?", {f1});
    EXPECT_EQ(uno("select count(*) from pies_remision where pire_tipo = 21 and pire_doc = ?", {f1}).toInt(), 0);
    EXPECT_EQ(pie(r1), QStringLiteral("2.00|91500000.00|10000000.00|0.00"));

    // Lines of no amount (10 and 30 units given, 100.00 of freight): a quarter of the
    // freight for the first line, in the invoice's figures and in its posting.
    const int r3 = documento(22, {{"P1", 10, 0}, {"P2", 30, 0}}, 0, false, {"0", "0", "100", "0"});
    const int idr = contabilice(22, r3);
    EXPECT_EQ(oferta(r3, QStringLiteral("%1:10:1").arg(lineas_remision(r3)[0])), QStringLiteral("0.00|0.00|25.00|0.00"));
    const int f3 = documento(21, {{"P1", 10, 0}}, corrida(*db, 21, {{22, r3}}), false, {"0", "0", "25", "0"});
    const int idf = contabilice(21, f3);
    EXPECT_EQ(pie(r3), QStringLiteral("0.00|0.00|75.00|0.00"));
    for (bool niif : {false, true}) {
        SCOPED_TRACE(niif ? "NIIF" : "local");
        const Saldos s = saldos({idr, idf}, niif);
        EXPECT_EQ(s.at(QString::fromLatin1(niif ? "513550" : "51355001")), QStringLiteral("100.00"));
        EXPECT_EQ(s.at(QString::fromLatin1(niif ? "233595" : "23359501")), QStringLiteral("-75.00"));
    }
}

// Each invoice's posting takes back of a delivery's discount and additional value what that
// invoice billed, whatever became of the others' postings. Two halves of a delivery with
// 1,000.01 off and 100.01 added: invoice A bills the halves rounded up (500.01, 50.01) and
// its posting is owed; invoice B bills the rest (500.00, 50.00) and is posted: its voucher
// leaves the discount and additional accounts as it found them, in both books. Once A is
// posted, the three leave goods received at nothing and those accounts at the delivery's.
TEST_F(DeliveryInvoicePostingTest, AnInvoicesPostingTakesBackWhatItBilledWhateverTheOthersPostings) {
    const int remision = documento(22, {{"P1", 1, 1000}, {"P2", 1, 1000}}, 0, false, {"0", "1000.01", "100.01", "209.00"});
    const int idr = contabilice(22, remision);
    const int a = documento(21, {{"P1", 1, 1000}}, corrida(*db, 21, {{22, remision}}), false, {"0", "500.01", "50.01", "104.50"});
    EXPECT_EQ(uno("select dtomonto || '|' || adicional from pie_remision_parte(?)", {remision}).toString(),
              QStringLiteral("500.00|50.00"));
    const int idb = contabilice(21, documento(21, {{"P2", 1, 1000}}, corrida(*db, 21, {{22, remision}}), false,
                                              {"0", "500.00", "50.00", "104.50"}));
    for (bool niif : {false, true}) {
        SCOPED_TRACE(niif ? "NIIF" : "local");
        const Saldos b = saldos({idb}, niif);
        for (const char* cuenta : {"42104001", "51355001", "421040", "513550"})
            EXPECT_EQ(b.count(QString::fromLatin1(cuenta)) ? b.at(QString::fromLatin1(cuenta)) : QString(), QString())
                << cuenta;
    }
    const int ida = contabilice(21, a);
    for (bool niif : {false, true}) {
        SCOPED_TRACE(niif ? "NIIF" : "local");
        const Saldos s = saldos({idr, ida, idb}, niif);
        EXPECT_EQ(s.count(QString::fromLatin1(niif ? "233595" : "23359501")), 0u);
        EXPECT_EQ(s.at(QString::fromLatin1(niif ? "421040" : "42104001")), QStringLiteral("-1000.01"));
        EXPECT_EQ(s.at(QString::fromLatin1(niif ? "513550" : "51355001")), QStringLiteral("100.01"));
    }
}

// x * a / b to the cent, halves away from zero.
Decimal parte(const Decimal& x, const Decimal& a, const Decimal& b) {
    return Decimal::fromRaw(*exact::mulDiv(x.raw(), a.raw(), b.raw(), 2, false));
}

// A delivery of P1 at two costs with 2 % off and an additional value; its dearer line is
// invoiced, part of the other returned against the delivery, the rest invoiced. The return
// takes the returned goods out of goods received at the delivery's terms (its share of
// the discount, additional value and VAT), not out of the supplier's payable; the second
// invoice is offered the footer less what the first invoice and the return took. Every unit
// invoiced or returned, the books are those of the two invoices alone: goods received at
// nothing, discount and additional value as the invoices gave them, in both books.
TEST_F(DeliveryInvoicePostingTest, AReturnAgainstADeliveryTakesItsShareOutOfGoodsReceived) {
    struct Caso {
        const char* nombre;
        int cant, barato, caro, devuelto;
        const char *adicional, *recibido_devuelto, *dto_segunda, *adicional_segunda;
    } casos[] = {
        // 2,200.00 of goods, 44.00 off, 100.00 added, VAT 428.64: 2,684.64. Returned 4 of the
        // 100.00 line: 400.00 of goods, 8.00 off, 18.18 added and 77.94 of VAT (the lines'
        // VAT 304.00 of 418.00 taken, 311.74, less the first invoice's 233.80).
        {"issue's delivery", 10, 100, 120, 4, "100", "488.12", "12.00", "27.27"},
        // 4,300,000,000.00 of goods, 86,000,000.00 off, 10,000,000.00 added.
        {"thousands of millions", 1000, 2500000, 1800000, 400, "10000000", nullptr, "30000000.00", "3488372.09"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Decimal bruto = Decimal(long(c.cant) * (c.barato + c.caro));
        const Decimal dto = parte(bruto, Decimal(2), Decimal(100)), adicional = D(c.adicional);
        const Decimal iva = parte(bruto - dto + adicional, Decimal(19), Decimal(100));
        const std::string s_dto = dto.toString(2).toStdString(), s_iva = iva.toString(2).toStdString();
        const int remision = documento(22, {{"P1", c.cant, c.barato}, {"P1", c.cant, c.caro}}, 0, false,
                                       {"2", s_dto.c_str(), c.adicional, s_iva.c_str()});
        const int idr = contabilice(22, remision);

        // The first invoice keeps the dearer line and bills its share of the footer.
        const Decimal neto1 = Decimal(long(c.cant) * c.caro);
        const Decimal dto1 = parte(dto, neto1, bruto), adicional1 = parte(adicional, neto1, bruto);
        const Decimal iva1 = parte(neto1 - dto1 + adicional1, Decimal(19), Decimal(100));
        const std::string s_dto1 = dto1.toString(2).toStdString(), s_adicional1 = adicional1.toString(2).toStdString(),
                          s_iva1 = iva1.toString(2).toStdString();
        const Pie pie1{"2", s_dto1.c_str(), s_adicional1.c_str(), s_iva1.c_str()};
        const std::vector<std::tuple<const char*, int, int>> primera{{"P1", c.cant, c.caro}};
        const int idf1 = contabilice(21, documento(21, primera, corrida(*db, 21, {{22, remision}}), false, pie1));

        const int devol = devolucion(remision, {{"P1", c.devuelto, c.barato, lineas_remision(remision)[0]}});
        const int idd = contabilice(24, devol);
        for (bool niif : {false, true}) {
            SCOPED_TRACE(niif ? "NIIF" : "local");
            const Saldos sola = saldos({idd}, niif);
            EXPECT_EQ(sola.count(QString::fromLatin1(niif ? "220505" : "22050501")), 0u);
            const QString recibido = QString::fromLatin1(niif ? "233595" : "23359501");
            if (c.recibido_devuelto) {
                EXPECT_EQ(sola.count(recibido) ? sola.at(recibido) : QString(), QString::fromLatin1(c.recibido_devuelto));
            }
        }

        // The rest of the cheaper line, with the footer the deliveries still have to invoice.
        const int run = corrida(*db, 21, {{22, remision}});
        const QStringList pie = uno("select dtomonto || '|' || adicional from pie_remision_parte(?)", {remision})
                                    .toString()
                                    .split(u'|');
        ASSERT_EQ(pie.size(), 2);
        EXPECT_EQ(pie[0], QString::fromLatin1(c.dto_segunda));
        EXPECT_EQ(pie[1], QString::fromLatin1(c.adicional_segunda));
        const Decimal neto2 = Decimal(long(c.cant - c.devuelto) * c.barato);
        const Decimal iva2 = parte(neto2 - D(c.dto_segunda) + D(c.adicional_segunda), Decimal(19), Decimal(100));
        const std::string s_iva2 = iva2.toString(2).toStdString();
        const Pie pie2{"2", c.dto_segunda, c.adicional_segunda, s_iva2.c_str()};
        const std::vector<std::tuple<const char*, int, int>> segunda{{"P1", c.cant - c.devuelto, c.barato}};
        const int idf2 = contabilice(21, documento(21, segunda, run, false, pie2));

        const int ids1 = contabilice(21, documento(21, primera, 0, false, pie1));
        const int ids2 = contabilice(21, documento(21, segunda, 0, false, pie2));
        for (bool niif : {false, true}) {
            SCOPED_TRACE(niif ? "NIIF" : "local");
            const Saldos todas = saldos({idr, idf1, idd, idf2}, niif);
            EXPECT_EQ(todas.count(QString::fromLatin1(niif ? "233595" : "23359501")), 0u);
            EXPECT_EQ(todas, saldos({ids1, ids2}, niif));
        }
    }
}

// Two deliveries of 2 % and 10,000,000.00 each, 400 units of the first returned against it,
// then both consolidated into one invoice with the footer they still have to invoice: the
// books are those of that invoice alone, goods received at nothing, in both books.
TEST_F(DeliveryInvoicePostingTest, ADeliveryPartlyReturnedThenConsolidatedLeavesNoGoodsReceived) {
    const std::vector<std::tuple<const char*, int, int>> a{{"P1", 1000, 2500000}}, b{{"P2", 250, 8300000}};
    const int ra = documento(22, a, 0, false, {"2", "50000000", "10000000", "467400000"});
    const int rb = documento(22, b, 0, false, {"2", "41500000", "10000000", "388265000"});
    const int ida = contabilice(22, ra), idb = contabilice(22, rb);
    const int idd = contabilice(24, devolucion(ra, {{"P1", 400, 2500000, lineas_remision(ra)[0]}}));
    const int run = corrida(*db, 21, {{22, ra}, {22, rb}});
    // What is left: 600 x 2,500,000.00 less 30,000,000.00 plus 6,000,000.00 of the first's
    // 10,000,000.00; the second whole. VAT 19 % of the sum, 668,705,000.00.
    EXPECT_EQ(uno("select sum(dtomonto) || '|' || sum(adicional) from (select * from pie_remision_parte(?) union all "
                  "select * from pie_remision_parte(?))",
                  {ra, rb})
                  .toString(),
              QStringLiteral("71500000.00|16000000.00"));
    const std::vector<std::tuple<const char*, int, int>> juntas{{"P1", 600, 2500000}, {"P2", 250, 8300000}};
    const Pie pie{"2", "71500000", "16000000", "668705000"};
    const int idf = contabilice(21, documento(21, juntas, run, false, pie));
    const int ids = contabilice(21, documento(21, juntas, 0, false, pie));
    for (bool niif : {false, true}) {
        SCOPED_TRACE(niif ? "NIIF" : "local");
        const Saldos todas = saldos({ida, idb, idd, idf}, niif);
        EXPECT_EQ(todas.count(QString::fromLatin1(niif ? "233595" : "23359501")), 0u);
        EXPECT_EQ(todas, saldos({ids}, niif));
    }
}

// A delivery returned whole before any invoice leaves nothing in any account of either
// book: no goods received, and no debit on the supplier without an invoice behind it.
TEST_F(DeliveryInvoicePostingTest, ADeliveryReturnedWholeLeavesNothingInTheBooks) {
    for (const ConPie& c : kConPie) {
        SCOPED_TRACE(c.nombre);
        const int remision = documento(22, c.lineas, 0, false, c.pie);
        const int idr = contabilice(22, remision);
        std::vector<std::tuple<const char*, int, int, int>> devueltas;
        const std::vector<int> lineas = lineas_remision(remision);
        for (size_t i = 0; i < c.lineas.size(); ++i)
            devueltas.emplace_back(std::get<0>(c.lineas[i]), std::get<1>(c.lineas[i]), std::get<2>(c.lineas[i]), lineas[i]);
        const int idd = contabilice(24, devolucion(remision, devueltas));
        for (bool niif : {false, true}) {
            SCOPED_TRACE(niif ? "NIIF" : "local");
            EXPECT_EQ(saldos({idr, idd}, niif), Saldos{});
        }
    }
}

// A delivery line of three units taken one at a time, an earlier document annulled between:
// invoices A and B, A annulled, then C and D; or invoice A, a return R of one unit against
// the delivery, R annulled, then B and C. The live documents take back the line and the
// footer to the cent, so goods received, discount and additional value are left at nothing.
TEST_F(DeliveryInvoicePostingTest, AnAnnulmentAmongPartialInvoicesLeavesNoCentInGoodsReceived) {
    struct Caso {
        const char *neto, *iva, *dto, *adicional, *iva_pie;
    } casos[] = {
        {"100.00", "19.00", "0", "0", "19.00"},
        // 3 x 3,333,333.00 at 19 %, 1,000.01 off and 999.99 added.
        {"9999999.00", "1899999.81", "1000.01", "999.99", "1899999.81"},
    };
    // Steps: "F" an invoice of one unit, "A" one annulled at "x", "R" a return of one unit
    // against the delivery annulled at "x".
    for (const char* pasos : {"AFxFF", "FRxFF"})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(pasos) + " " + c.neto);
            const int remision = documento(22, {{"P1", 3, 1}});
            const Decimal total = D(c.neto) - D(c.dto) + D(c.adicional) + D(c.iva_pie);
            exec("update remision_proveedor_det set rpvd_total = ?, rpvd_ivamonto = ? where repr_id = ?",
                 {D(c.neto) + D(c.iva), D(c.iva), remision});
            exec("update remision_proveedor set repr_total = ?, repr_ivamonto = ?, repr_dtomonto = ?, repr_adicional = ? "
                 "where repr_id = ?",
                 {total, D(c.iva_pie), D(c.dto), D(c.adicional), remision});
            std::vector<int> vivas{contabilice(22, remision)};
            int anulable = 0;
            for (const char* p = pasos; *p; ++p) {
                if (*p == 'x') {
                    exec(std::string(pasos).find('R') != std::string::npos
                             ? "update devoluciones_compras set dvco_anulado = 'S' where dvco_id = ?"
                             : "update facturas_compra set faco_anulado = 'S' where faco_id = ?",
                         {anulable});
                    continue;
                }
                const bool devuelta = *p == 'R';
                const int doc = devuelta ? devolucion(remision, {{"P1", 1, 1, lineas_remision(remision)[0]}})
                                         : documento(21, {{"P1", 1, 1}}, corrida(*db, 21, {{22, remision}}));
                const int idc = contabilice(devuelta ? 24 : 21, doc);
                if (*p == 'F')
                    vivas.push_back(idc);
                else
                    anulable = doc;
            }
            for (bool niif : {false, true}) {
                SCOPED_TRACE(niif ? "NIIF" : "local");
                const Saldos s = saldos(vivas, niif);
                for (const char* cuenta : {"23359501", "42104001", "51355001", "233595", "421040", "513550"}) {
                    const QString k = QString::fromLatin1(cuenta);
                    EXPECT_EQ(s.count(k) ? s.at(k) : QString(), QString()) << cuenta;
                }
            }
        }
}

} // namespace
