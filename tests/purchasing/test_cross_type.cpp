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

    // A line typed: article, quantity in units and unit cost.
    struct Ln {
        const char* art;
        const char* cant;
        const char* precio = "0";
    };
    // A saved document of type t with lines, from run `run`; an invoice or a delivery with
    // 19 % VAT on its lines and its header totals from them.
    int documento(int t, const std::vector<Ln>& lineas, int run = 0) {
        const int id = nuevo_id(*db, t);
        inserte(*db, Cabecera{t, id, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0')), run});
        int item = 0;
        for (const Ln& l : lineas) {
            Linea linea{t, id, ++item, L(l.art), L("01"), D(l.cant)};
            linea.precio = D(l.precio);
            inserte(*db, linea);
        }
        valore(t, id);
        return id;
    }
    void valore(int t, int id) {
        if (t != 21 && t != 22 && t != 24) return;
        const Tipo& k = compras::tipo(t);
        const QString c = L(k.col), h = L(k.id).section(u'_', 0, 0);
        exec(QStringLiteral("update %1 set %2_IVAPORC = 19, %2_IVAMONTO = cast(%2_CANT * %2_PRUNIT * 0.19 as numeric(15,2)), "
                            "%2_TOTAL = cast(%2_CANT * %2_PRUNIT * 1.19 as numeric(15,2)) where %3 = ?")
                 .arg(L(k.detalle), c, L(k.id)),
             {id});
        exec(QStringLiteral("update %1 set %2_TOTAL = (select coalesce(sum(%3_TOTAL), 0) from %4 where %5 = :id), "
                            "%2_IVAMONTO = (select coalesce(sum(%3_IVAMONTO), 0) from %4 where %5 = :id) where %5 = :id")
                 .arg(L(k.cabecera), h, c, L(k.detalle), L(k.id)),
             {id, id, id});
    }
    // What a destination of type `des` reads from source (ori, id): the run's rows as
    // "article:quantity", and the document made of them as the capture makes it.
    QStringList pendiente(int des, int ori, int id) {
        return columna(L("select arti_cod || ':' || cast(cofa_cant as integer) from consolidado_faltantes "
                         "where cofa_id = ? order by cofa_item"),
                       {corrida(*db, des, {{ori, id}})});
    }
    // Each row becomes a line at the source line's cost, naming that line.
    int tome(int des, int ori, int id) {
        const int run = corrida(*db, des, {{ori, id}});
        const int destino = nuevo_id(*db, des);
        inserte(*db, Cabecera{des, destino, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0')), run});
        fb::Statement st(*db, L("select arti_cod, cofa_cant, cofa_prunit, cofa_tipoori, cofa_idori, cofa_idlin "
                                "from consolidado_faltantes where cofa_id = ? order by cofa_item"));
        st.bind(0, run);
        st.execute();
        std::vector<Linea> lineas;
        int item = 0;
        while (st.next()) {
            Linea l{des, destino, ++item, st.value(0).toString(), L("01"), st.value(1).toDecimal()};
            l.precio = st.value(2).toDecimal();
            l.tipoori = int(st.value(3).toInt());
            l.idori = int(st.value(4).toInt());
            l.linori = int(st.value(5).toInt());
            lineas.push_back(l);
        }
        for (const Linea& l : lineas) inserte(*db, l);
        valore(des, destino);
        return destino;
    }
    // Posts an invoice or a delivery in both books through the test company's interface of
    // its type; its posting joins `posteos`.
    std::vector<int> posteos;
    void contabilice(int t, int id) {
        const char* local = t == 21 ? "contabil_factcomp" : t == 22 ? "contabil_remiprov" : "contabil_devolcomp";
        const int inco = int(compras::uno(*db, nullptr,
                                          L("select min(inco_id) from interfaz_compras where tido_cod = ? and pref_pre = '0000'"),
                                          {t})
                                 .toInt());
        fb::Statement st(*db, QStringLiteral("select error, idc from %1(?, ?)").arg(L(local)));
        st.bind(0, id);
        st.bind(1, inco);
        st.execute();
        ASSERT_TRUE(st.next());
        ASSERT_EQ(st.value(0).toInt(), 0);
        const int idc = int(st.value(1).toInt());
        ASSERT_EQ(compras::uno(*db, nullptr, QStringLiteral("select error from %1_niif(?, ?, ?)").arg(L(local)), {id, inco, idc})
                      .toInt(),
                  0);
        posteos.push_back(idc);
    }
    // The balances (debits less credits) the postings in `posteos` leave on each account
    // of one book, "account=balance" in account order, none at nil. `equivalentes`: each
    // local account named by its NIIF equivalence, to compare the two books.
    QStringList libro(bool niif, bool equivalentes = false) {
        QStringList ids;
        for (int idc : posteos) ids << QString::number(idc);
        if (ids.isEmpty()) return {};
        return columna(QStringLiteral("select cuenta || '=' || saldo from (select %1 cuenta, "
                                      "sum(d.cnde_debitos - d.cnde_creditos) saldo from contabilizacion_det d "
                                      "left join cuentas c on c.cuen_cod = d.cnde_cuenta "
                                      "where d.cntb_id in (%2) and d.cnde_item %3 100000 group by 1) "
                                      "where saldo <> 0 order by cuenta")
                           .arg(L(equivalentes ? "c.cuen_eqniif" : "d.cnde_cuenta"), ids.join(u','), L(niif ? ">=" : "<")));
    }
    // The local book, and the NIIF book on the equivalences of the same accounts.
    QStringList libros() {
        const QStringList local = libro(false);
        EXPECT_EQ(libro(true), libro(false, true));
        return local;
    }
    // Stock of an article: every ledger row of the purchase documents.
    QString existencia(const char* art) {
        return texto(L("select cast(coalesce(sum(mvar_cant), 0) as integer) from movimiento_articulo where arti_cod = ?"),
                     {L(art)});
    }
    // A return of `cant` units of `art` at `precio` (19 % VAT) against an invoice (21) or a
    // delivery (22), saved and then checked as the capture checks it at its save; the
    // refusal's text, or "" (`id`: the return saved).
    QString devuelva(int tipo, int fuente, const char* cant, const char* art = "P1", const char* precio = "0",
                     int* guardada = nullptr) {
        std::optional<fb::Transaction> tr;
        tr.emplace(*db);
        try {
            const int id = nuevo_id(*db, 24, &*tr);
            inserte(*db, Cabecera{24, id, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0'))}, &*tr);
            compras::exec(*db, &*tr,
                          QStringLiteral("update devoluciones_compras set %1 = ? where dvco_id = ?")
                              .arg(L(tipo == 21 ? "dvco_factid" : "dvco_remid")),
                          {fuente, id});
            Linea linea{24, id, 1, L(art), L("01"), D(cant)};
            linea.precio = D(precio);
            inserte(*db, linea, &*tr);
            compras::exec(*db, &*tr, L("execute procedure revise_devolucion(?)"), {id});
            tr->commit();
            valore(24, id);
            if (guardada) *guardada = id;
        } catch (const fb::Error& e) {
            tr->rollback();
            return e.userMessage();
        }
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

// Each pair the other way round: what one destination type took is not pending for
// another, and the goods come in once, in stock and in both books.
TEST_F(CrossTypeTest, WhatOneDocumentTypeTookIsNotPendingForAnother) {
    // An order of one article on two lines at different costs, invoiced whole: the invoice
    // moved the stock, so neither the order nor the invoice is pending for a delivery.
    const int orden = documento(23, {{"P1", "10", "100"}, {"P1", "10", "120"}});
    const int factura = tome(21, 23, orden);
    contabilice(21, factura);
    EXPECT_EQ(existencia("P1"), "20");
    EXPECT_EQ(pendiente(22, 23, orden), QStringList{});
    EXPECT_EQ(pendiente(22, 21, factura), QStringList{});
    EXPECT_EQ(columna(L("select id from doccompra_x_proveedor('800', 21, 22, ?)"), {QDate::currentDate()}), QStringList{});
    // A delivery fetching the invoice gets no line; were it given any, it would be saved
    // and posted as the window does.
    const int de_factura = tome(22, 21, factura);
    EXPECT_EQ(texto(L("select count(*) from remision_proveedor_det where repr_id = ?"), {de_factura}), "0");
    if (texto(L("select count(*) from remision_proveedor_det where repr_id = ?"), {de_factura}) != "0")
        contabilice(22, de_factura);
    EXPECT_EQ(existencia("P1"), "20");
    EXPECT_EQ(libros(), (QStringList{"14350501=2200.00", "22050501=-2618.00", "24080501=418.00"}));

    // Invoiced in part, the rest is delivered: the delivery owes goods received for its
    // part alone.
    posteos.clear();
    const int orden2 = documento(23, {{"P1", "10", "100"}, {"P1", "10", "120"}});
    const int parcial = documento(21, {{"P1", "4", "100"}}, corrida(*db, 21, {{23, orden2}}));
    contabilice(21, parcial);
    EXPECT_EQ(pendiente(22, 23, orden2), (QStringList{"P1:6", "P1:10"}));
    contabilice(22, tome(22, 23, orden2));
    EXPECT_EQ(existencia("P1"), "40");
    EXPECT_EQ(pendiente(21, 23, orden2), QStringList{});
    EXPECT_EQ(libros(), (QStringList{"14350501=2200.00", "22050501=-476.00", "23359501=-2142.00", "24080501=418.00"}));

    // A delivery invoiced: the invoice takes back the goods received, stock comes in once
    // and the invoice made from it is not delivered again.
    posteos.clear();
    const int remision = documento(22, {{"P2", "7", "100"}});
    contabilice(22, remision);
    const int factura2 = tome(21, 22, remision);
    contabilice(21, factura2);
    EXPECT_EQ(existencia("P2"), "7");
    EXPECT_EQ(pendiente(22, 21, factura2), QStringList{});
    EXPECT_EQ(libros(), (QStringList{"14350501=700.00", "22050501=-833.00", "24080501=133.00"}));

    // An invoice that moves no stock ("AFECTAR INVENTARIO CON LA FACTURA" "NO") is
    // pending for a delivery, which brings its goods in once; the invoice posted them, so
    // the delivery posts nothing, and it is not invoiced again.
    posteos.clear();
    exec(L("update configuracion set conf_valor = 'NO' where conf_modulo = 'COMPRAS' and conf_categoria = 'FACTURAS' "
           "and conf_propiedad = 'AFECTAR INVENTARIO CON LA FACTURA'"));
    const int sin_existencias = documento(21, {{"P2", "2", "100"}}, corrida(*db, 21, {{23, documento(23, {{"P2", "2", "100"}})}}));
    contabilice(21, sin_existencias);
    EXPECT_EQ(existencia("P2"), "7");
    EXPECT_EQ(pendiente(22, 21, sin_existencias), QStringList{"P2:2"});
    const int recibida = tome(22, 21, sin_existencias);
    EXPECT_EQ(texto(L("select count(*) from contabil_remiprov(?, (select min(inco_id) from interfaz_compras "
                      "where tido_cod = 22 and pref_pre = '0000'))"),
                    {recibida}),
              "0");
    EXPECT_EQ(existencia("P2"), "9");
    EXPECT_EQ(pendiente(22, 21, sin_existencias), QStringList{});
    EXPECT_EQ(pendiente(21, 22, recibida), QStringList{});
    EXPECT_EQ(libros(), (QStringList{"14350501=200.00", "22050501=-238.00", "24080501=38.00"}));

    // Returns each way between invoices and deliveries, under both settings: a return naming
    // either document gives back only what no return took back yet (a delivery's invoiced
    // units through their invoice), leaves stock only with units that came in (an invoice
    // that moved none has what its deliveries brought), and credits the supplier for what
    // was invoiced; a return of a delivery made from an invoice is the invoice's.
    for (const char* ajuste : {"SI", "NO"}) {
        for (const bool remision_primero : {true, false}) {
            SCOPED_TRACE(testing::Message() << ajuste << (remision_primero ? ", delivery first" : ", invoice first"));
            exec(L("update configuracion set conf_valor = ? where conf_modulo = 'COMPRAS' and conf_categoria = 'FACTURAS' "
                   "and conf_propiedad = 'AFECTAR INVENTARIO CON LA FACTURA'"),
                 {L(ajuste)});
            posteos.clear();
            const int antes = existencia("P2").toInt();
            const auto stock = [&] { return existencia("P2").toInt() - antes; };
            int ultima = 0;
            const auto devolucion = [&](int tipo, int fuente, const char* cant) {
                const QString error = devuelva(tipo, fuente, cant, "P2", "100", &ultima);
                if (error.isEmpty()) contabilice(24, ultima);
                return error;
            };
            int factura = 0, remision = 0;
            if (remision_primero) {
                remision = documento(22, {{"P2", "10", "100"}});
                contabilice(22, remision);
                factura = tome(21, 22, remision);
                contabilice(21, factura);
                EXPECT_EQ(pendiente(24, 22, remision), QStringList{});   // through their invoice
            } else {
                factura = tome(21, 23, documento(23, {{"P2", "10", "100"}}));
                contabilice(21, factura);
            }
            if (!remision_primero && QLatin1String(ajuste) == QLatin1String("NO")) {
                EXPECT_EQ(stock(), 0);
                remision = documento(22, {{"P2", "6", "100"}}, corrida(*db, 22, {{21, factura}}));
                EXPECT_EQ(stock(), 6);
                EXPECT_EQ(pendiente(24, 21, factura), QStringList{"P2:10"});
                EXPECT_EQ(pendiente(24, 22, remision), QStringList{"P2:6"});
                EXPECT_EQ(devolucion(22, remision, "2"), QString());
                const int de_remision = ultima;
                EXPECT_EQ(stock(), 4);
                EXPECT_EQ(pendiente(24, 21, factura), QStringList{"P2:8"});
                EXPECT_EQ(pendiente(24, 22, remision), QStringList{"P2:4"});
                // 7 more through the invoice: the 4 never received go back as a credit alone,
                // 3 of those received leave stock.
                EXPECT_EQ(devolucion(21, factura, "7"), QString());
                const int de_factura = ultima;
                EXPECT_EQ(stock(), 1);
                EXPECT_EQ(pendiente(24, 21, factura), QStringList{"P2:1"});
                EXPECT_EQ(pendiente(24, 22, remision), QStringList{"P2:1"});
                EXPECT_EQ(pendiente(22, 21, factura), QStringList{});
                EXPECT_EQ(devolucion(22, remision, "2"),
                          L("La factura ") + texto(L("select pref_pre || faco_numero from facturas_compra where faco_id = ?"),
                                                   {factura}) +
                              L(" ya fue devuelta por otro usuario."));
                EXPECT_EQ(libros(), (QStringList{"14350501=100.00", "22050501=-119.00", "24080501=19.00"}));
                // The return naming the delivery annulled: its 2 come back to stock and to both
                // documents; the invoice's still takes out the 3 past what never came in.
                exec(L("update devoluciones_compras set dvco_anulado = 'S' where dvco_id = ?"), {de_remision});
                EXPECT_EQ(stock(), 3);
                EXPECT_EQ(pendiente(24, 21, factura), QStringList{"P2:3"});
                EXPECT_EQ(pendiente(24, 22, remision), QStringList{"P2:3"});
                // Annulled too, and given back again in two returns of the invoice, 5 and 2:
                // the 4 never received first, so 1 and then 2 leave stock; the first annulled,
                // the second's 2 were never received and come back.
                exec(L("update devoluciones_compras set dvco_anulado = 'S' where dvco_id = ?"), {de_factura});
                EXPECT_EQ(stock(), 6);
                EXPECT_EQ(devolucion(21, factura, "5"), QString());
                const int cinco = ultima;
                EXPECT_EQ(stock(), 5);
                EXPECT_EQ(devolucion(21, factura, "2"), QString());
                EXPECT_EQ(stock(), 3);
                exec(L("update devoluciones_compras set dvco_anulado = 'S' where dvco_id = ?"), {cinco});
                EXPECT_EQ(stock(), 6);
                EXPECT_EQ(pendiente(22, 21, factura), QStringList{"P2:2"});
                continue;
            }
            EXPECT_EQ(stock(), 10);
            EXPECT_EQ(pendiente(24, 21, factura), QStringList{"P2:10"});
            EXPECT_EQ(devolucion(21, factura, "4"), QString());
            EXPECT_EQ(stock(), 6);
            EXPECT_EQ(pendiente(24, 21, factura), QStringList{"P2:6"});
            EXPECT_EQ(libros(), (QStringList{"14350501=600.00", "22050501=-714.00", "24080501=114.00"}));
        }
    }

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
// invoice's save is refused, naming what took the order.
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
    EXPECT_EQ(error->userMessage(), L("La orden 0000000001 ya fue remisionada por otro usuario."));
    EXPECT_EQ(existencia("P1"), "10");

    // Taken by another invoice, the refusal says so.
    const int otra = documento(23, {{"P1", "10"}});
    const int run2 = corrida(*db, 21, {{23, otra}});
    tome(21, 23, otra);
    const int factura2 = nuevo_id(*db, 21);
    inserte(*db, Cabecera{21, factura2, L("000098"), run2});
    try {
        inserte(*db, Linea{21, factura2, 1, L("P1"), L("01"), D("10")});
        ADD_FAILURE() << "saved";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.userMessage(), L("La orden 0000") + texto(L("select ordc_numero from ordenes_compra where ordc_id = ?"), {otra}) +
                                       L(" ya fue facturada por otro usuario."));
    }
}

// A window reads its source, the source is annulled, then the window saves: the save is
// refused naming the source and stores nothing, for every destination type.
TEST_F(CrossTypeTest, ASaveAgainstASourceAnnulledMeanwhileIsRefused) {
    exec(L("update configuracion set conf_valor = 'NO' where conf_modulo = 'COMPRAS' and conf_categoria = 'FACTURAS' "
           "and conf_propiedad = 'AFECTAR INVENTARIO CON LA FACTURA'"));
    struct Caso {
        int des, ori;
        const char* nombre;
    };
    const Caso casos[] = {{21, 23, "La orden "}, {22, 23, "La orden "}, {21, 22, "La remisión "},
                          {22, 21, "La factura "}, {23, 25, "La cotización "}, {21, 25, "La cotización "},
                          {22, 25, "La cotización "}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.ori << " -> " << c.des);
        const Tipo& o = compras::tipo(c.ori);
        const int fuente = documento(c.ori, {{"P2", "5", "100"}});
        const int run = corrida(*db, c.des, {{c.ori, fuente}});
        exec(QStringLiteral("update %1 set %2 = 'S' where %3 = ?").arg(L(o.cabecera), L(o.anulado), L(o.id)), {fuente});
        const QString stock = existencia("P2");
        const QString esperado = QString::fromUtf8(c.nombre) +
                                 texto(QStringLiteral("select pref_pre || %1 from %2 where %3 = ?").arg(L(o.numero), L(o.cabecera), L(o.id)),
                                       {fuente}) +
                                 L(" ya fue anulada por otro usuario.");
        const int fila = int(compras::uno(*db, nullptr, L("select first 1 cofa_idlin from consolidado_faltantes where cofa_id = ?"), {run}).toInt());
        std::optional<fb::Transaction> tr;
        tr.emplace(*db);
        const int id = nuevo_id(*db, c.des, &*tr);
        QString error;
        try {
            inserte(*db, Cabecera{c.des, id, QStringLiteral("%1").arg(++numero, 6, 10, QLatin1Char('0')), run}, &*tr);
            Linea l{c.des, id, 1, L("P2"), L("01"), D("5")};
            l.tipoori = c.ori;
            l.idori = fuente;
            l.linori = fila;
            inserte(*db, l, &*tr);
            tr->commit();
        } catch (const fb::Error& e) {
            error = e.userMessage();
            tr->rollback();
        }
        EXPECT_EQ(error, esperado);
        EXPECT_EQ(existencia("P2"), stock);
        const Tipo& d = compras::tipo(c.des);
        EXPECT_EQ(texto(QStringLiteral("select count(*) from %1 where %2 = ?").arg(L(d.cabecera), L(d.id)), {id}), "0");
    }
    // A return against an invoice or a delivery annulled since the return read it.
    for (int t : {21, 22}) {
        const int fuente = documento(t, {{"P1", "10", "100"}});
        exec(t == 21 ? L("update facturas_compra set faco_anulado = 'S' where faco_id = ?")
                     : L("update remision_proveedor set repr_anulado = 'S' where repr_id = ?"),
             {fuente});
        EXPECT_EQ(devuelva(t, fuente, "1"),
                  QString::fromUtf8(t == 21 ? "La factura " : "La remisión ") +
                      texto(t == 21 ? L("select pref_pre || faco_numero from facturas_compra where faco_id = ?")
                                    : L("select pref_pre || repr_numero from remision_proveedor where repr_id = ?"),
                            {fuente}) +
                      L(" ya fue anulada por otro usuario."))
            << t;
        EXPECT_EQ(existencia("P1"), "0") << t;
    }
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
