// The new prices of a price revision in the related companies of its list's branch
// (embedded company databases beside the session's company), and its label list.

#include "support.h"

#include "masterdata/revision_precios.h"
#include "platform/core/decimal.h"

using namespace shelltest;
using namespace mdtest;

namespace {

// Calls the replication and the label list directly, with no window in between. Each test
// registers the companies it needs, sends two fixed prices for list 61 and reads the result back
// from each company's own database. The branch of the list and that of the company decide who
// receives them, and a company that cannot be reached leaves a pending row in the journal instead.
struct RevisionReplicationTest : WindowTest {
    Relacionadas r{s};
    fb::Database& db = s.dm->Velmora;
    QString servidor = s.layout.location();

    void sql(const char* texto, const std::vector<fb::Value>& p = {}) { db.exec(QString::fromUtf8(texto), p); }
    // A related company of `sucursal` holding list 61 with price 100 for 1001 and 1002.
    void compania(const char* codigo, int sucursal, bool con_base = true) {
        r.agregue(QString::fromLatin1(codigo), QStringLiteral("Compañía ") + QString::fromLatin1(codigo), con_base);
        sql("update replica_compania set sucu_id = ? where rpco_cod = ?", {sucursal, QString::fromLatin1(codigo)});
        if (!con_base) return;
        auto b = r.base(QString::fromLatin1(codigo));
        b->exec(QStringLiteral("insert into lista_precios (lipr_cod, lipr_nom) values (61, 'Mostrador')"));
        for (const char* a : {"1001", "1002"})
            b->exec(QStringLiteral("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (61, ?, 100)"),
                    {QString::fromLatin1(a)});
    }
    QString precios(const char* codigo) {
        return r.valor(QString::fromLatin1(codigo),
                      "select list(arti_cod || '=' || prar_fijo, ' ') from "
                      "(select * from precios_articulo where lipr_cod = 61 order by arti_cod)")
            .toString();
    }
    // The second argument is the article under which a company that fails is noted; the pairs are
    // the articles with their new prices.
    void envie() {
        revision_precios::replique(61, QStringLiteral("1002"),
                                   {{QStringLiteral("1001"), *Decimal::parse("150")},
                                    {QStringLiteral("1002"), *Decimal::parse("275.50")}});
    }
};

TEST_F(RevisionReplicationTest, ListOfABranchReachesBranchZeroAndItsOwnOnly) {
    // Must exist before envie(), because the list's branch, 3 here, selects the companies.
    sql("insert into lista_precios (lipr_cod, lipr_nom, sucu_id) values (61, 'Mostrador', 3)");
    compania("002", 0);
    compania("003", 3);
    compania("005", 5);
    compania("009", 3, false);   // unreachable
    envie();
    EXPECT_EQ(guion.texts(), QStringList{"No se pudo entablar la conexión con Compañía 009"});
    EXPECT_EQ(precios("002"), "1001=150.00 1002=275.50");
    EXPECT_EQ(precios("003"), "1001=150.00 1002=275.50");
    EXPECT_EQ(precios("005"), "1001=100.00 1002=100.00");
    // One row for the whole company, not one for each price sent.
    EXPECT_EQ(r.diario(), QStringList{"P|1002|009|" + servidor});

    // The narrowing was this replication's: a list without branch reaches branch 0 only.
    sql("delete from replica_articulo_estado");
    sql("update lista_precios set sucu_id = 0 where lipr_cod = 61");
    // A price of 1 is neither the original 100 nor one of those sent, so the second sending shows
    // clearly: 002 returns to 150 and 275.50 while 003 stays at 1.
    r.base("002")->exec(QStringLiteral("update precios_articulo set prar_fijo = 1 where lipr_cod = 61"));
    r.base("003")->exec(QStringLiteral("update precios_articulo set prar_fijo = 1 where lipr_cod = 61"));
    envie();
    EXPECT_EQ(precios("002"), "1001=150.00 1002=275.50");
    EXPECT_EQ(precios("003"), "1001=1.00 1002=1.00");
    // 009 belongs to branch 3, so it is no longer tried and leaves no new row.
    EXPECT_TRUE(r.diario().isEmpty());
}

TEST_F(RevisionReplicationTest, LabelListIsReplacedByTheRevisionsArticles) {
    auto lista = [&] {
        QStringList out;
        fb::Statement st(db, QStringLiteral("select arti_cod from articulos_reporte order by arre_orden"));
        st.execute();
        while (st.next()) out << st.value(0).toString();
        return out;
    };
    // Fills the list so that the second call has something to replace: 1001 and 1003 must
    // disappear. The quote in O'Neil checks that codes are stored exactly as given.
    revision_precios::rotulos({QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("1003")});
    revision_precios::rotulos({QStringLiteral("1002"), QStringLiteral("O'Neil")});
    EXPECT_EQ(lista(), (QStringList{"1002", "O'Neil"}));
}

} // namespace
