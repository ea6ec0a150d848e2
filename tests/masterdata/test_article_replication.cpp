// What an article sends to the related companies (embedded company databases beside the
// session's company).

#include "support.h"

#include "masterdata/replicacion.h"

using namespace shelltest;
using namespace mdtest;

namespace {

// Surrounds the session's company with related ones created by r, each a database of its own. A
// test writes the article at home through sql, sends it with envie, then reads each company back
// with en and the pending entries with r.diario(). Related companies have to be added before
// sending.
struct ArticleReplicationTest : WindowTest {
    Relacionadas r{s};
    fb::Database& db = s.dm->Velmora;

    void sql(const char* texto, const std::vector<fb::Value>& p = {}) { db.exec(QString::fromUtf8(texto), p); }
    QString en(const char* compania, const char* texto) { return r.valor(compania, texto).toString(); }
    // The flag decides what is built for the article: true sends it as new, to be inserted; false
    // sends a change to an article the company should already have.
    void envie(const char* codigo, bool nuevo) {
        replicacion::replique(u'A', codigo, replicacion::articulo(codigo, nuevo));
    }
};

TEST_F(ArticleReplicationTest, NewArticleReachesEveryCompanyWithItsDetails) {
    r.agregue("002", "Sucursal norte");
    r.agregue("003", "Sucursal sur");
    // The doubled quote stores a single apostrophe, which has to arrive intact in the other
    // companies.
    sql("insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod, fain_cod, grin_cod, arti_descorta, "
        "arti_fecha, arti_precio) values ('N1', 'Martillo d''uña', 'UND', 0, '01', '001', 'Martillo', "
        "date '2026-12-01', 25000)");
    // unar_compra is left out here and given as 'N' for PAR, so the checks cover both the default
    // 'S' and an explicit value.
    sql("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('N1', 'CAJA', 12, 11)");
    sql("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre, unar_compra) "
        "values ('N1', 'PAR', 2, 2, 'N')");
    sql("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) values ('7700001', 'N1', 'Caja', 'CAJA')");
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_nombre) values (0, 'N1', 31000, 'General')");
    envie("N1", true);
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    // An empty journal means that no company was left with anything pending.
    EXPECT_TRUE(r.diario().isEmpty());
    for (const char* c : {"002", "003"}) {
        SCOPED_TRACE(c);
        // In SQL, joining a null to a text gives null, so this single comparison also fails if any
        // of these columns arrived without a value.
        EXPECT_EQ(en(c, "select arti_des || '|' || grin_cod || '|' || arti_descorta || '|' || arti_fecha || '|' || "
                        "arti_precio || '|' || arti_ensamble from articulo where arti_cod = 'N1'"),
                  "Martillo d'uña|001|Martillo|2026-12-01|25000.00|N");
        EXPECT_EQ(en(c, "select list(unar_unidad || ':' || unar_faccan || ':' || unar_compra, ' ') from "
                        "(select * from unidad_articulo where arti_cod = 'N1' order by unar_unidad)"),
                  "CAJA:12.0000:S PAR:2.0000:N");
        EXPECT_EQ(en(c, "select coba_cod || coba_unidad from barras_articulo where arti_cod = 'N1'"), "7700001CAJA");
        EXPECT_EQ(en(c, "select prar_fijo || prar_nombre from precios_articulo where arti_cod = 'N1' and lipr_cod = 0"),
                  "31000.00General");
        // No accounting row at home: empty accounts, 0 rate and base.
        EXPECT_EQ(en(c, "select '[' || coar_ctainv || coar_ctartfte || ']' || coar_rtfte || ' ' || coar_rtbase "
                        "from contabil_articulo where arti_cod = 'N1'"),
                  "[]0.0000 0.00");
    }
}

TEST_F(ArticleReplicationTest, ChangedArticleAlignsUnitsAndSkipsCompaniesLackingIt) {
    r.agregue("002", "Sucursal norte");   // lacks the article: first, so the next one must still be written
    r.agregue("003", "Sucursal sur");
    // The same insert runs at home and in company 003 but not in 002, which makes 002 the one
    // lacking the article.
    const char* articulo = "insert into articulo (arti_cod, arti_des, arti_unidad, taiv_cod) "
                           "values ('C1', 'Tuerca', 'UND', 0)";
    auto sur = r.base("003");
    sur->exec(articulo);
    // Company 003 starts with UND at 1 and an extra PAQ, while home has UND at 0.9 and CAJA, so
    // one sending has to update, delete and insert units.
    sur->exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('C1', 'UND', 1, 1)");
    sur->exec("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('C1', 'PAQ', 6, 6)");
    // Drops the test's own handle on the company before the sending starts.
    sur.reset();
    sql(articulo);
    sql("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('C1', 'UND', 1, 0.9)");
    sql("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('C1', 'CAJA', 24, 22)");
    sql("insert into barras_articulo (coba_cod, arti_cod, coba_des, coba_unidad) values ('7700002', 'C1', 'Caja', 'CAJA')");
    sql("update articulo set arti_des = 'Tuerca cambiada', arti_invima = 'INV-9' where arti_cod = 'C1'");
    envie("C1", false);

    // Only the company lacking the article leaves an entry: kind, article, company and the
    // location of the home database.
    EXPECT_EQ(r.diario(), QStringList{"A|C1|002|" + s.layout.location()});
    EXPECT_EQ(en("002", "select count(*) from articulo where arti_cod = 'C1'"), "0");
    // Skipping must cover the details too; otherwise units, barcodes, prices or accounts would
    // remain without their article.
    for (const char* t : {"unidad_articulo", "barras_articulo", "precios_articulo", "contabil_articulo"})
        EXPECT_EQ(r.valor("002", ("select count(*) from " + std::string(t) + " where arti_cod = 'C1'").c_str()).toInt(),
                  0)
            << t;
    EXPECT_EQ(en("003", "select arti_des || arti_invima from articulo where arti_cod = 'C1'"), "Tuerca cambiadaINV-9");
    // UND took the home factor, CAJA was added and PAQ is gone: the units end up equal to those at
    // home, not merged with them.
    EXPECT_EQ(en("003", "select list(unar_unidad || ':' || unar_facpre, ' ') from "
                        "(select * from unidad_articulo where arti_cod = 'C1' order by unar_unidad)"),
              "CAJA:22.0000 UND:0.9000");
    EXPECT_EQ(en("003", "select coba_cod from barras_articulo where arti_cod = 'C1'"), "7700002");
    EXPECT_EQ(en("003", "select coar_rtfte || ' ' || coar_rtbase from contabil_articulo where arti_cod = 'C1'"),
              "0.0000 0.00");
}

TEST_F(ArticleReplicationTest, RefusedInsertLeavesTheCompanyUnchangedAndItsRowPending) {
    r.agregue("002", "Sucursal norte");
    // The company already has the "new" article: the insert is refused and nothing is written.
    r.base("002")->exec("update articulo set arti_des = 'Suya' where arti_cod = '1001'");
    // The refusal is raised to the caller, unlike the skipped company of the previous test, which
    // only leaves its entry.
    EXPECT_ANY_THROW(envie("1001", true));
    EXPECT_EQ(r.diario(), QStringList{"A|1001|002|" + s.layout.location()});
    // The company's own description survives, so the failed insert did not turn into an update.
    EXPECT_EQ(en("002", "select arti_des from articulo where arti_cod = '1001'"), "Suya");
}

} // namespace
