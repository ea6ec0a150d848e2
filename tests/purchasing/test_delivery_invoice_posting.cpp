// An invoice made from supplier deliveries takes back what they posted: a delivery and the
// invoice that takes it leave every account, in both books, where the same invoice alone
// would; an invoice taking part of a delivery takes back only that share. Through the demo
// company's interfaces, on a copy of the test company database.

#include "purchase_fixture.h"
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
    // its header totals from them; an invoice may take the run `run` and carry a 2.5 %
    // withholding.
    int documento(int tipo, const std::vector<std::tuple<const char*, int, int>>& lineas, int run = 0,
                  bool retencion = false) {
        const int id = nuevo_id(*db, tipo);
        inserte(*db, Cabecera{tipo, id, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0')), run,
                              QStringLiteral("0000"), QStringLiteral("01"), QStringLiteral("800"), kFecha});
        const Tipo& t = compras::tipo(tipo);
        const QString c = QString::fromLatin1(t.col);
        long neto = 0, iva = 0;
        int item = 0;
        for (const auto& [art, cant, precio] : lineas) {
            const int lin = inserte(*db, Linea{tipo, id, ++item, QString::fromLatin1(art), QStringLiteral("01"), Decimal(cant)});
            const long n = long(cant) * precio, v = n * 19 / 100;
            exec(QStringLiteral("update %1 set %2_PRUNIT = ?, %2_IVAPORC = 19, %2_IVAMONTO = ?, %2_TOTAL = ? where %3 = ?")
                     .arg(QString::fromLatin1(t.detalle), c, QString::fromLatin1(t.linea)),
                 {Decimal(precio), Decimal(v), Decimal(n + v), lin});
            neto += n;
            iva += v;
        }
        if (tipo == 22) {
            exec("update remision_proveedor set repr_total = ?, repr_ivamonto = ? where repr_id = ?",
                 {Decimal(neto + iva), Decimal(iva), id});
        } else {
            const long rete = retencion ? neto * 25 / 1000 : 0;
            exec("update facturas_compra set faco_total = ?, faco_ivamonto = ?, faco_rtftemonto = ?, faco_rtfteporc = ? "
                 "where faco_id = ?",
                 {Decimal(neto + iva), Decimal(iva), Decimal(rete), Decimal::fromScaled(retencion ? 25 : 0, 1), id});
        }
        return id;
    }

    // Posts the document in both books through the demo interface of its type; the posting id.
    int contabilice(int tipo, int id) {
        const char* local = tipo == 21 ? "contabil_factcomp" : "contabil_remiprov";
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

} // namespace
