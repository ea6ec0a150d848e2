// The price revision schema on a copy of the test company database: numbering in a type-39
// series (also from two connections at once), the audit rows, the new prices a confirmed
// revision writes into its list, the proposal of prices whose cost changed, and the
// per-connection label list.

#include "platform/core/decimal.h"
#include "platform/fb/firebird.h"
#include "support/testdb.h"

#include <QDate>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

using testsupport::TestDb;

namespace {

struct PriceRevisionSchemaTest : ::testing::Test {
    TestDb copia;
    std::unique_ptr<fb::Database> db = copia.attach();
    const QDate hoy = QDate::currentDate();

    void SetUp() override {
        sql("insert into prefijos (tido_cod, pref_pre, pref_actual, pref_auto, sucu_id) values (39, 'RV', '000005', 'S', 0)");
        sql("insert into lista_precios (lipr_cod, lipr_nom, lipr_modif, sucu_id) values (61, 'Mostrador', 'N', 0)");
        for (const char* a : {"PX", "PY", "PZ"})
            sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) values (?, ?, 'UND', 1)",
                {QString::fromLatin1(a), QStringLiteral("Artículo ") + QString::fromLatin1(a)});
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
    void cabecera(int id, const char* numero, const char* confirma = "N", int lista = 61) {
        sql("insert into revision_precios (rvpr_id, rvpr_pref, rvpr_numero, rvpr_fecha, rvpr_lista, rvpr_confirma) "
            "values (?, 'RV', ?, current_date, ?, ?)",
            {id, QString::fromLatin1(numero), lista, QString::fromLatin1(confirma)});
    }
    void linea(int id, int item, const char* art, const char* nuevo) {
        sql("insert into revprecios_detalle (rvpr_id, rvpd_item, arti_cod, rvpr_prnuevo) values (?, ?, ?, ?)",
            {id, item, QString::fromLatin1(art), *Decimal::parse(QString::fromLatin1(nuevo))});
    }
    QString precio(const char* art) {
        return texto("select prar_fijo from precios_articulo where lipr_cod = 61 and arti_cod = ?", {QString::fromLatin1(art)});
    }
    void costo(const char* art, int dias, const char* valor) {
        sql("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
            "mvar_item, mvar_cant, mvar_costo) values (0, ?, '01', ?, 11, 1, 1, 5, ?)",
            {QString::fromLatin1(art), hoy.addDays(dias), *Decimal::parse(QString::fromLatin1(valor))});
    }
};

TEST_F(PriceRevisionSchemaTest, NumbersTakenAtInsertAndAuditedByOperation) {
    cabecera(1, "000005");
    cabecera(2, "000005");   // proposed by a window opened before the first save
    EXPECT_EQ(filas("select rvpr_id, rvpr_numero, rvpr_anulado, rvpr_numok from revision_precios order by rvpr_id"),
              QStringList({"1|000005|N|N", "2|000006|N|N"}));
    EXPECT_EQ(texto("select pref_actual from prefijos where tido_cod = 39 and pref_pre = 'RV'"), "000007");

    // A manual series keeps the typed number; the unique key refuses it twice.
    sql("update prefijos set pref_auto = 'N' where tido_cod = 39 and pref_pre = 'RV'");
    EXPECT_THROW(cabecera(3, "000006"), fb::Error);

    linea(1, 1, "PX", "100");
    sql("update revision_precios set rvpr_fecfin = current_date where rvpr_id = 1");
    sql("update revision_precios set rvpr_anulado = 'S', rvpr_usuario = 'ANA' where rvpr_id = 1");
    sql("delete from revision_precios where rvpr_id = 1");
    EXPECT_EQ(texto("select count(*) from revprecios_detalle where rvpr_id = 1"), "0");
    // An unsaved revision leaves no row until it takes its id.
    cabecera(0, "000010");
    sql("update revision_precios set rvpr_fecfin = current_date where rvpr_id = 0");
    sql("update revision_precios set rvpr_id = 9 where rvpr_id = 0");
    EXPECT_EQ(filas("select audi_iddoc, audi_oper, audi_cod from auditoria where tido_cod = 39 order by audi_id"),
              QStringList({"1|I|RV000005", "2|I|RV000006", "1|U|RV000005", "1|A|RV000005", "1|D|RV000005",
                           "9|I|RV000010"}));
}

TEST_F(PriceRevisionSchemaTest, TwoConnectionsSavingInOneSeriesNeverShareANumber) {
    auto dbA = copia.attach();
    fb::Transaction trA(*dbA);
    dbA->exec(trA, QStringLiteral("insert into revision_precios (rvpr_id, rvpr_pref, rvpr_numero, rvpr_lista) "
                                  "values (21, 'RV', '000005', 61)"));
    QString errorB;
    std::thread hilo([&] {
        try {
            auto dbB = copia.attach();
            fb::Transaction trB(*dbB);
            // waits for A's lock on the series, then finds "000005" taken
            dbB->exec(trB, QStringLiteral("insert into revision_precios (rvpr_id, rvpr_pref, rvpr_numero, rvpr_lista) "
                                          "values (22, 'RV', '000005', 61)"));
            trB.commit();
        } catch (const fb::Error& e) {
            errorB = e.text();
        }
    });
    trA.commit();
    hilo.join();
    EXPECT_TRUE(errorB.isEmpty()) << errorB.toStdString();
    EXPECT_EQ(filas("select rvpr_id, rvpr_numero from revision_precios order by rvpr_id"),
              QStringList({"21|000005", "22|000006"}));
}

TEST_F(PriceRevisionSchemaTest, ConfirmedRevisionsWriteTheirNewPricesIntoTheList) {
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (61, 'PX', 1000)");
    const QString cambios0 = texto("select count(*) from cambia_precios");

    // Unconfirmed: the lines change nothing until the revision is confirmed.
    cabecera(1, "000005");
    linea(1, 1, "PX", "1100");
    linea(1, 2, "PY", "2500");
    EXPECT_EQ(precio("PX"), "1000");
    EXPECT_EQ(precio("PY"), "");
    sql("update revision_precios set rvpr_confirma = 'S' where rvpr_id = 1");
    EXPECT_EQ(Decimal::parse(precio("PX")), Decimal::parse("1100"));
    EXPECT_EQ(Decimal::parse(precio("PY")), Decimal::parse("2500"));   // inserted
    EXPECT_EQ(texto("select count(*) from cambia_precios").toInt(), cambios0.toInt() + 2);

    // A line added to, or changed in, a confirmed revision follows at once.
    linea(1, 3, "PZ", "300");
    sql("update revprecios_detalle set rvpr_prnuevo = 1150 where rvpr_id = 1 and rvpd_item = 1");
    EXPECT_EQ(Decimal::parse(precio("PZ")), Decimal::parse("300"));
    EXPECT_EQ(Decimal::parse(precio("PX")), Decimal::parse("1150"));

    // Annulled: nothing is reversed and later changes write nothing.
    sql("update revision_precios set rvpr_anulado = 'S' where rvpr_id = 1");
    sql("update revprecios_detalle set rvpr_prnuevo = 9999 where rvpr_id = 1 and rvpd_item = 1");
    EXPECT_EQ(Decimal::parse(precio("PX")), Decimal::parse("1150"));

    // A revision stored confirmed before its lines (the save's order).
    cabecera(2, "", "S");
    linea(2, 1, "PY", "2600");
    EXPECT_EQ(Decimal::parse(precio("PY")), Decimal::parse("2600"));

    // An unsaved confirmed revision writes nothing until it takes its id.
    cabecera(0, "", "S");
    linea(0, 1, "PZ", "350");
    EXPECT_EQ(Decimal::parse(precio("PZ")), Decimal::parse("300"));
    sql("update revision_precios set rvpr_id = 3 where rvpr_id = 0");
    EXPECT_EQ(Decimal::parse(precio("PZ")), Decimal::parse("350"));
}

TEST_F(PriceRevisionSchemaTest, ProposalHoldsTheArticlesWhoseCostChangedInThePeriod) {
    costo("PX", -10, "800");
    costo("PX", -1, "900");   // changed inside the period
    costo("PY", -10, "500");  // unchanged
    costo("PZ", -1, "600");   // first cost inside the period
    sql("update articulo set fain_cod = null, arti_subm = null where arti_cod = 'PX'");
    sql("update articulo set fain_cod = '01', grin_cod = '001' where arti_cod = 'PZ'");
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_margen, prar_redon) values (61, 'PX', 1000, 20, 0)");
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_margen, prar_redon) values (61, 'PY', 700, 20, 0)");
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_margen, prar_redon) values (61, 'PZ', 0, 20, 0)");
    const char* q = "select articulo, descr, unidad, fijo, costo, porc, sugerido, difer, difporc, nuevo, ok "
                    "from revisa_precios(61, ?, ?)";
    const QStringList r = filas(q, {hoy.addDays(-2), hoy});
    ASSERT_EQ(r.size(), 2) << r.join(u';').toStdString();
    // 900 / 0.8 = 1125 against 1000: 125, 12.5 %; without a price the difference % is 0
    EXPECT_EQ(r[0], "PX|Artículo PX|UND|1000|900|20|1125|125|12.5|1125|S");
    EXPECT_EQ(r[1], "PZ|Artículo PZ|UND|0|600|20|750|750|0|750|S");
    EXPECT_EQ(filas("select familia, grupo from revisa_precios(61, ?, ?) where articulo = 'PZ'", {hoy.addDays(-2), hoy}),
              QStringList{"01|001"});
    // a period of its own sees PY's first cost; one that ends before it begins is empty
    EXPECT_EQ(filas("select articulo from revisa_precios(61, ?, ?)", {hoy.addDays(-12), hoy.addDays(-5)}),
              QStringList({"PX", "PY"}));
    EXPECT_TRUE(filas(q, {hoy, hoy.addDays(-2)}).isEmpty());
}

TEST_F(PriceRevisionSchemaTest, LabelListIsPerConnection) {
    auto otra = copia.attach();
    sql("insert into articulos_reporte (arti_cod) values ('PX')");
    otra->exec(QStringLiteral("insert into articulos_reporte (arti_cod) values ('PY')"));
    otra->exec(QStringLiteral("insert into articulos_reporte (arti_cod) values ('PZ')"));
    EXPECT_EQ(filas("select arti_cod from articulos_reporte"), QStringList({"PX"}));
    EXPECT_EQ(otra->scalar(QStringLiteral("select count(*) from articulos_reporte")).toInt(), 2);
}

}  // namespace
