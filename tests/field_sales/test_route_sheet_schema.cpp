// The route sheet schema on a copy of the test company database: nested rows following a
// sheet's new id and going with it, the audit rows, the series numbering (also from two
// connections at once), the invoice weight and the invoice look-ups of the capture and its
// picker.

#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

using testsupport::TestDb;

namespace {

struct RouteSheetSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();

    void SetUp() override {
        testsupport::removeDemoCustomerDocuments(*db);   // the demo's sheets and their audit: the test's own only
        sql("insert into terceros (terc_nit, terc_nom, terc_clie, terc_contacto) values ('R100', 'Rosa Ruiz', 'S', "
            "'Tienda Rosa')");
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
            "values (37, 'RA', '000001', 'S', 'S', 0)");
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
            "values (37, 'RM', '000001', 'N', 'S', 0)");
    }
    void sql(const char* t, const std::vector<fb::Value>& p = {}) { db->exec(QString::fromUtf8(t), p); }
    QString texto(const char* q, const std::vector<fb::Value>& p = {}) {
        return db->scalar(QString::fromUtf8(q), p).toString();
    }
    QStringList filas(const char* q, const std::vector<fb::Value>& p = {}) {
        QStringList out;
        fb::Statement st(*db, QString::fromUtf8(q));
        for (int i = 0; i < int(p.size()); ++i) st.bind(i, p[i]);
        st.execute();
        while (st.next()) {
            QStringList f;
            for (int i = 0; i < int(st.columns().size()); ++i) f << st.value(i).toString();
            out << f.join(u'|');
        }
        return out;
    }
    void factura(int id, const char* pref, const char* numero, const QDate& dia, const char* anulada = "N") {
        sql("insert into facturas (fact_id, pref_pre, fact_numero, fact_fecha, terc_nit, bode_cod, fact_total, "
            "fact_anulado) values (?, ?, ?, ?, 'R100', '01', 100, ?)",
            {id, QString::fromLatin1(pref), QString::fromLatin1(numero), dia, QString::fromLatin1(anulada)});
    }
    void rutero(int id, const char* pref, const char* numero, const char* anulado = "N") {
        sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_fecha, rute_anulado) values (?, ?, ?, ?, ?)",
            {id, QString::fromLatin1(pref), QString::fromLatin1(numero), QDate(2024, 5, 10),
             QString::fromLatin1(anulado)});
    }
    void linea(int rutero, int item, int factura) {
        sql("insert into rutero_detalle (rute_id, rutd_item, rutd_factid) values (?, ?, ?)", {rutero, item, factura});
    }
    QStringList auditoria() {
        return filas("select audi_iddoc, audi_oper from auditoria where tido_cod = 37 order by audi_id");
    }
};

TEST_F(RouteSheetSchemaTest, NestedRowsFollowTheNewIdAndGoWithTheSheet) {
    factura(1, "0000", "00000001", QDate(2024, 5, 10));
    rutero(0, "RM", "000007");
    linea(0, 1, 1);
    sql("insert into rutero_devolucion (rute_id, rutd_item, rtdv_itedv) values (0, 1, 1)");
    sql("insert into rutero_recibo (rute_id, rutd_item, rtrc_iterc) values (0, 1, 1)");
    sql("insert into rutero_refactura (rute_id, rute_item, rutf_item) values (0, 1, 1)");
    sql("insert into rutero_otros_recibos (rute_id, rtor_iterc) values (0, 1)");
    // An id-0 sheet writes no audit row until it takes its id.
    EXPECT_TRUE(auditoria().isEmpty());
    const QString id = texto("execute procedure cambie_id_rutero");
    ASSERT_NE(id.toInt(), 0);
    sql("update rutero set rute_id = ? where rute_id = 0", {id.toInt()});
    const char* tablas[] = {"rutero_detalle", "rutero_devolucion", "rutero_recibo", "rutero_refactura",
                            "rutero_otros_recibos"};
    for (const char* t : tablas)
        EXPECT_EQ(texto((std::string("select list(rute_id) from ") + t).c_str()), id) << t;
    // Creation values of a line.
    EXPECT_EQ(filas("select rutd_anulado, rutd_transmit, rutd_entregado, rutd_devid, rutd_recid from rutero_detalle"),
              QStringList{"N|N|N|0|0"});

    sql("update rutero set rute_vehiculo = '' where rute_id = ?", {id.toInt()});
    sql("update rutero set rute_anulado = 'S' where rute_id = ?", {id.toInt()});
    sql("delete from rutero where rute_id = ?", {id.toInt()});
    for (const char* t : tablas) EXPECT_EQ(texto((std::string("select count(*) from ") + t).c_str()), "0") << t;
    EXPECT_EQ(auditoria(), (QStringList{id + "|I", id + "|U", id + "|A", id + "|D"}));
}

TEST_F(RouteSheetSchemaTest, AnAutomaticSeriesMovesATakenNumberAndAManualOneRefusesIt) {
    rutero(1, "RA", "000001");
    rutero(2, "RA", "000001");   // proposed before the first one was saved
    EXPECT_EQ(filas("select rute_numero from rutero where pref_pre = 'RA' order by rute_id"),
              (QStringList{"000001", "000002"}));
    EXPECT_EQ(texto("select pref_actual from prefijos where tido_cod = 37 and pref_pre = 'RA'"), "000003");
    rutero(3, "RM", "000010");
    EXPECT_THROW(rutero(4, "RM", "000010"), fb::Error);
    // Route 0 and an empty vehicle are no references.
    sql("insert into rutero (rute_id, pref_pre, rute_numero, rute_ruta, rute_vehiculo) values (5, 'RM', '5', 0, '')");
    EXPECT_EQ(filas("select coalesce(rute_ruta, -1), coalesce(rute_vehiculo, '-') from rutero where rute_id = 5"),
              QStringList{"-1|-"});
}

TEST_F(RouteSheetSchemaTest, TwoConnectionsInOneAutomaticSeriesGetDifferentNumbers) {
    auto dbA = copia.attach();
    fb::Transaction trA(*dbA);
    dbA->exec(trA, QStringLiteral("insert into rutero (rute_id, pref_pre, rute_numero) values (11, 'RA', '000001')"));
    QString errorB;
    std::atomic<bool> listoB{false};
    std::thread hilo([&] {
        try {
            auto dbB = copia.attach();
            fb::Transaction trB(*dbB);
            dbB->exec(trB, QStringLiteral("insert into rutero (rute_id, pref_pre, rute_numero) values (12, 'RA', "
                                          "'000001')"));
            trB.commit();
        } catch (const fb::Error& e) {
            errorB = e.text();
        }
        listoB = true;
    });
    for (int i = 0; i < 200 && !listoB; ++i) {
        if (texto("select count(*) from mon$statements where mon$state = 1 and mon$sql_text containing "
                  "'values (12'") != "0")
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    EXPECT_FALSE(listoB);   // B waits on A's series lock
    trA.commit();
    hilo.join();
    EXPECT_TRUE(errorB.isEmpty()) << errorB.toStdString();
    EXPECT_EQ(filas("select rute_id, rute_numero from rutero order by rute_id"),
              (QStringList{"11|000001", "12|000002"}));
}

TEST_F(RouteSheetSchemaTest, InvoiceWeightCountsFactorsAndArticleWeights) {
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_peso) values ('RW1', 'Medio kilo', 'UND', 0, 0.5)");
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, arti_peso) values ('RW2', 'Dos kilos', 'UND', 0, 2)");
    factura(1, "0000", "00000001", QDate(2024, 5, 10));
    factura(2, "0000", "00000002", QDate(2024, 5, 10));
    sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_factor) values (1, 1, 'RW1', 3, 12)");
    sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_factor) values (1, 2, 'RW2', 1, 0)");
    EXPECT_EQ(texto("select cast(peso * 100 as integer) from peso_factura(1)"), "2000");
    EXPECT_EQ(texto("select cast(peso * 100 as integer) from peso_factura(2)"), "0");
}

TEST_F(RouteSheetSchemaTest, InvoiceLookUpsTakeLiveInvoicesNoLiveSheetHolds) {
    sql("insert into zonas (zona_id, zona_nom, sucu_id) values ('Z1', 'Centro', 0)");
    sql("insert into subzona (zona_id, subz_cod, subz_nom) values ('Z1', 'S1', 'Plaza')");
    sql("insert into rutas_entrega (ruta_id, ruta_nom) values (5, 'Norte')");
    sql("insert into canal (cana_cod, cana_nom) values (91, 'Tiendas')");
    sql("insert into clientes (terc_nit, clie_cod, clie_ruta, clie_canal) values ('R100', 'R100', 5, 91)");
    sql("insert into cliente_sucursales (terc_nit, clcu_cod, clsu_nombre, zona_id, subz_cod) "
        "values ('R100', '1', 'Sede Rosa', 'Z1', 'S1')");
    sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, pref_activo, sucu_id) "
        "values (31, 'FA', '000001', 'N', 'S', 2)");
    const QDate dia(2024, 5, 10);
    factura(1, "0000", "00000123", dia);
    factura(2, "FA", "123", dia);            // stored short, series of branch 2
    factura(3, "0000", "00000124", dia, "S");
    factura(4, "0000", "00000125", dia);
    sql("update facturas set fact_sucursal = 1, vend_cod = 7 where fact_id = 1");
    sql("insert into facturas_detalle (fact_id, fade_item, arti_cod, fade_cant, fade_cajas) values (1, 1, '1001', 1, 2.5)");
    rutero(10, "RM", "000001");
    linea(10, 1, 4);
    const char* busca = "select id, cliente, contacto, zona, subzona, vendedor, cast(cajas * 10 as integer) "
                        "from rutero_factura(?, ?)";
    EXPECT_EQ(filas(busca, {QString("0000"), QString("123")}), QStringList{"1|R100|Tienda Rosa|Z1|S1|7|25"});
    EXPECT_EQ(filas(busca, {QString("0000"), QString("000123")}).size(), 1);
    EXPECT_EQ(filas(busca, {QString("FA"), QString("00000123")}).value(0).section('|', 0, 0), "2");
    EXPECT_TRUE(filas(busca, {QString("0000"), QString("124")}).isEmpty());   // annulled
    EXPECT_TRUE(filas(busca, {QString("0000"), QString("125")}).isEmpty());   // on a live sheet
    sql("update rutero set rute_anulado = 'S' where rute_id = 10");
    EXPECT_EQ(filas(busca, {QString("0000"), QString("125")}).size(), 1);
    sql("update rutero set rute_anulado = 'N' where rute_id = 10");

    auto lista = [&](int ruta, int agencia, const QDate& hasta) {
        return filas("select id from facturas_rutero(?, ?, ?, ?) order by id", {dia, hasta, ruta, agencia});
    };
    EXPECT_EQ(lista(0, 0, dia), (QStringList{"1", "2"}));
    EXPECT_EQ(lista(5, 0, dia), (QStringList{"1", "2"}));
    EXPECT_TRUE(lista(6, 0, dia).isEmpty());
    EXPECT_EQ(lista(0, 1, dia), QStringList{"1"});         // "0000" is of branch 0, FA of branch 2
    EXPECT_EQ(lista(0, 2, dia), (QStringList{"1", "2"}));
    EXPECT_TRUE(lista(0, 0, dia.addDays(-1)).isEmpty());
    EXPECT_EQ(filas("select numero, sucursal, nomzona from facturas_rutero(?, ?, 0, 0) where id = 1", {dia, dia}),
              QStringList{"00000123|1|Centro"});
    // Each row carries its own branch's names: the second invoice has no branch.
    EXPECT_EQ(filas("select id, sucursal, zona, nomzona, nomsubzona, vend, cast(cajas * 10 as integer) "
                    "from facturas_rutero(?, ?, 0, 0) order by id", {dia, dia}),
              (QStringList{"1|1|Z1|Centro|Plaza|7|25", "2||||||0"}));

    EXPECT_EQ(filas("select id from facturas_distrito('Z1', 91, ?)", {dia}), QStringList{"1"});
    EXPECT_TRUE(filas("select id from facturas_distrito('Z1', 92, ?)", {dia}).isEmpty());
}

} // namespace
