// A line's quantity is taken once across document types, on a copy of the test company
// database: goods a delivery received of an order are not received again by an invoice
// through that order, an order invoiced is not delivered again, an invoice made from a
// delivery is not delivered again, returned units are neither invoiced nor returned again,
// and a return against a delivery is checked like one against an invoice. Documents are
// written as the captures write them: the destination's lines are the rows its run read.

#include "purchase_fixture.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

using testsupport::TestDb;
using namespace compras;

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }
Decimal D(const char* s) { return *Decimal::parse(L(s)); }

struct CrossTypeTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    int numero = 0;

    void SetUp() override { prepare(*db); }

    void exec(const QString& sql, const std::vector<fb::Value>& p = {}) { compras::exec(*db, nullptr, sql, p); }
    QString texto(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::uno(*db, nullptr, sql, p).toString();
    }
    QStringList columna(const QString& sql, const std::vector<fb::Value>& p = {}) {
        return compras::columna(*db, nullptr, sql, p);
    }

    // A saved document of type t with lines (article, quantity in units), from run `run`.
    int documento(int t, const std::vector<std::pair<const char*, const char*>>& lineas, int run = 0) {
        const int id = nuevo_id(*db, t);
        inserte(*db, Cabecera{t, id, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0')), run});
        int item = 0;
        for (const auto& [art, cant] : lineas) inserte(*db, Linea{t, id, ++item, L(art), L("01"), D(cant)});
        return id;
    }
    // What a destination of type `des` reads from source (ori, id): the run's rows as
    // "article:quantity", and the document made of them as the capture makes it.
    QStringList pendiente(int des, int ori, int id) {
        return columna(L("select arti_cod || ':' || cast(cofa_cant as integer) from consolidado_faltantes "
                         "where cofa_id = ? order by cofa_item"),
                       {corrida(*db, des, {{ori, id}})});
    }
    int tome(int des, int ori, int id) {
        const int run = corrida(*db, des, {{ori, id}});
        const int destino = nuevo_id(*db, des);
        inserte(*db, Cabecera{des, destino, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0')), run});
        const QStringList filas = columna(L("select arti_cod || ':' || cofa_cant from consolidado_faltantes "
                                            "where cofa_id = ? order by cofa_item"),
                                          {run});
        int item = 0;
        for (const QString& f : filas)
            inserte(*db, Linea{des, destino, ++item, f.section(u':', 0, 0), L("01"), D(qPrintable(f.section(u':', 1)))});
        return destino;
    }
    // Stock of an article: every ledger row of the purchase documents.
    QString existencia(const char* art) {
        return texto(L("select cast(coalesce(sum(mvar_cant), 0) as integer) from movimiento_articulo where arti_cod = ?"),
                     {L(art)});
    }
    // A return of `cant` units of P1 against an invoice (21) or a delivery (22), saved and
    // then checked as the capture checks it at its save; the refusal's text, or "".
    QString devuelva(int tipo, int fuente, const char* cant) {
        std::optional<fb::Transaction> tr;
        tr.emplace(*db);
        const int id = nuevo_id(*db, 24, &*tr);
        inserte(*db, Cabecera{24, id, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0'))}, &*tr);
        compras::exec(*db, &*tr,
                      QStringLiteral("update devoluciones_compras set %1 = ? where dvco_id = ?")
                          .arg(L(tipo == 21 ? "dvco_factid" : "dvco_remid")),
                      {fuente, id});
        inserte(*db, Linea{24, id, 1, L("P1"), L("01"), D(cant)}, &*tr);
        try {
            compras::exec(*db, &*tr, L("execute procedure revise_devolucion(?)"), {id});
        } catch (const fb::Error& e) {
            tr->rollback();
            return e.userMessage();
        }
        tr->commit();
        return {};
    }
};

// Order of P1 x 5 and P2 x 3 received whole by one delivery: an invoice through the order
// finds nothing, its picker does not list it, and stock stays what the delivery brought.
// Received in part, the invoice is offered only the rest.
TEST_F(CrossTypeTest, WhatADeliveryReceivedOfAnOrderIsNotReceivedAgainThroughIt) {
    const int orden = documento(23, {{"P1", "5"}, {"P2", "3"}});
    exec(L("update ordenes_compra set ordc_aprobado = 'S', ordc_validez = 30 where ordc_id = ?"), {orden});
    tome(22, 23, orden);
    ASSERT_EQ(existencia("P1"), "5");
    ASSERT_EQ(existencia("P2"), "3");

    EXPECT_EQ(pendiente(21, 23, orden), QStringList{});
    EXPECT_EQ(columna(L("select id from doccompra_x_proveedor('800', 23, 21, ?)"), {QDate::currentDate()}), QStringList{});
    tome(21, 23, orden);
    EXPECT_EQ(existencia("P1"), "5");
    EXPECT_EQ(existencia("P2"), "3");

    const int otra = documento(23, {{"P1", "5"}, {"P2", "3"}});
    const int parcial = documento(22, {{"P1", "2"}}, corrida(*db, 22, {{23, otra}}));
    EXPECT_EQ(pendiente(21, 23, otra), (QStringList{"P1:3", "P2:3"}));
    // Annulling the delivery gives its units back to the order, for any document type.
    exec(L("update remision_proveedor set repr_anulado = 'S' where repr_id = ?"), {parcial});
    EXPECT_EQ(pendiente(21, 23, otra), (QStringList{"P1:5", "P2:3"}));
}

// Each pair the other way round: what one destination type took is not pending for another.
TEST_F(CrossTypeTest, WhatOneDocumentTypeTookIsNotPendingForAnother) {
    // An order invoiced whole is not delivered again; in part, the rest is.
    const int orden = documento(23, {{"P1", "10"}});
    tome(21, 23, orden);
    EXPECT_EQ(existencia("P1"), "10");
    EXPECT_EQ(pendiente(22, 23, orden), QStringList{});
    const int orden2 = documento(23, {{"P1", "10"}});
    documento(21, {{"P1", "4"}}, corrida(*db, 21, {{23, orden2}}));
    EXPECT_EQ(pendiente(22, 23, orden2), QStringList{"P1:6"});

    // An invoice made from a delivery is not delivered again; one made from an order is.
    const int remision = documento(22, {{"P2", "7"}});
    const int factura = tome(21, 22, remision);
    EXPECT_EQ(existencia("P2"), "7");
    EXPECT_EQ(pendiente(22, 21, factura), QStringList{});
    EXPECT_EQ(pendiente(22, 21, documento(21, {{"P2", "2"}}, corrida(*db, 21, {{23, documento(23, {{"P2", "2"}})}}))),
              QStringList{"P2:2"});

    // A quotation ordered whole is pending for nothing; ordered in part, the rest is
    // pending for every type.
    const int cotizacion = documento(25, {{"P1", "8"}});
    tome(23, 25, cotizacion);
    for (int des : {21, 22, 23}) EXPECT_EQ(pendiente(des, 25, cotizacion), QStringList{}) << des;
    const int cotizacion2 = documento(25, {{"P1", "8"}});
    documento(23, {{"P1", "3"}}, corrida(*db, 23, {{25, cotizacion2}}));
    documento(22, {{"P1", "1"}}, corrida(*db, 22, {{25, cotizacion2}}));
    for (int des : {21, 22, 23}) EXPECT_EQ(pendiente(des, 25, cotizacion2), QStringList{"P1:4"}) << des;
}

// A run read before a delivery took the order, saved after, takes nothing twice: the
// invoice's save is refused.
TEST_F(CrossTypeTest, AnInvoiceReadBeforeADeliveryTookTheOrderIsRefused) {
    const int orden = documento(23, {{"P1", "10"}});
    const int run = corrida(*db, 21, {{23, orden}});
    tome(22, 23, orden);
    const int factura = nuevo_id(*db, 21);
    inserte(*db, Cabecera{21, factura, L("000099"), run});
    std::optional<fb::Error> error;
    try {
        inserte(*db, Linea{21, factura, 1, L("P1"), L("01"), D("10")});
    } catch (const fb::Error& e) {
        error = e;
    }
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->userMessage(), L("La orden 0000000001 ya fue facturada por otro usuario."));
    EXPECT_EQ(existencia("P1"), "10");
}

// A delivery of 10 with 4 returned offers 6 to an invoice, and that invoice takes back no
// more than its 6. Returns against a delivery are checked like those against an invoice:
// 4 and then 15 of 10, the second refused, and nothing beyond what was invoiced of it. A
// return past what the source holds at all is refused as such; one that fits the source
// but not beside the returns already saved names the source as returned by another user.
TEST_F(CrossTypeTest, ReturnedUnitsAreNeitherInvoicedNorReturnedAgain) {
    const int remision = documento(22, {{"P1", "10"}});
    EXPECT_EQ(devuelva(22, remision, "4"), QString());
    EXPECT_EQ(existencia("P1"), "6");
    EXPECT_EQ(pendiente(21, 22, remision), QStringList{"P1:6"});
    const int factura = tome(21, 22, remision);
    EXPECT_EQ(texto(L("select cast(sum(fcde_cant) as integer) from facturas_compras_detalle where faco_id = ?"), {factura}),
              "6");
    EXPECT_EQ(existencia("P1"), "6");
    const auto rechazo = [&](const char* doc, const char* tabla, const char* clave, int id) {
        return QString::fromUtf8(doc) +
               texto(QStringLiteral("select pref_pre || %1_numero from %2 where %1_id = ?").arg(L(clave), L(tabla)), {id}) +
               L(" ya fue devuelta por otro usuario.");
    };
    EXPECT_EQ(devuelva(21, factura, "10"), L("La cantidad devuelta no puede ser superior a la facturada."));
    EXPECT_EQ(pendiente(24, 22, remision), QStringList{});
    EXPECT_EQ(devuelva(22, remision, "1"), rechazo("La remisión ", "remision_proveedor", "repr", remision));
    EXPECT_EQ(devuelva(21, factura, "6"), QString());
    EXPECT_EQ(existencia("P1"), "0");

    const int otra = documento(22, {{"P1", "10"}});
    EXPECT_EQ(devuelva(22, otra, "4"), QString());
    EXPECT_EQ(devuelva(22, otra, "15"), L("La cantidad devuelta no puede ser superior a la facturada."));
    EXPECT_EQ(devuelva(22, otra, "7"), rechazo("La remisión ", "remision_proveedor", "repr", otra));
    EXPECT_EQ(devuelva(22, otra, "6"), QString());
    EXPECT_EQ(texto(L("select cast(rpvd_devuelto as integer) from remision_proveedor_det where repr_id = ?"), {otra}), "10");
}

} // namespace
