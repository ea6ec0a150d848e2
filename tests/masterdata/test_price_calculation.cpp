// The price calculation window offscreen on the test company: the bounds it passes, the
// replication flags of kind 126 around its own run, and its replication to related
// companies (one of them without a database).

#include "detail_fixture.h"

#include "masterdata/calcprecios.h"
#include "masterdata/rango_precios.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

using namespace shelltest;
using namespace mdtest;

namespace {

// Every price written into list 977 records how many kind-126 flags were not "N" at that
// moment (db/test): BANDERAS_126_PRUEBA.
struct PriceCalculationTest : DetalleTest {
    // The base fixture is built before its derived members, so s already exists when r takes it.
    // The tests add related companies through r and then read their databases and the journal
    // through it.
    Relacionadas r{s};
    QString servidor = s.layout.location();

    // The kind-126 rows mix S and N, so a run that set every flag back to one value would show up
    // as a difference, and the kind-127 row checks that other kinds are left alone. The price of
    // 1000 for article 1001 keeps the expected sums simple.
    void SetUp() override {
        DetalleTest::SetUp();
        db.exec("insert into lista_precios (lipr_cod, lipr_nom) values (977, 'Calculada')");
        db.exec("update precios_articulo set prar_fijo = 1000 where lipr_cod = 1 and arti_cod = '1001'");
        for (const char* f : {"(126, '002', 'S')", "(126, '003', 'N')", "(126, '004', 'S')", "(127, '002', 'S')"})
            db.exec(QString("insert into replicacion_configura (repc_tipo, repc_compania, repc_replica) values ") + f);
    }
    // Gives the whole table as one text, such as "126002S 126003N 126004S 127002S". The derived
    // table sorts the rows before list() joins them, because list() guarantees no order of its
    // own.
    QString banderas() {
        return valor("select list(repc_tipo || repc_compania || repc_replica, ' ') from "
                     "(select * from replicacion_configura order by repc_tipo, repc_compania)");
    }
    QString precios(int lista) {
        return valor("select list(arti_cod || '=' || prar_fijo, ' ') from "
                     "(select * from precios_articulo where lipr_cod = ? order by arti_cod)",
                     {lista});
    }
    // "F2: Grabar" clicked; a window it closed is released.
    static void grabe(Tfcalcprecios* w) {
        // The click runs its handler before it returns, but a window that is to be deleted later
        // still waits for an event loop. Delivering the DeferredDelete events by hand makes the
        // caller's QPointer null, which is how the tests tell a closed window from one that stayed
        // open.
        w->BGrabar->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A code the box doesn't hold makes findData return -1, and setCurrentIndex(-1) clears the
    // choice. BadInputRunsNothing relies on this, passing -1 for a list left unchosen.
    static void elija(QComboBox* c, const fb::Value& codigo) { c->setCurrentIndex(c->findData(codigo.toString())); }
    // The window with the lists, the operation "*", the value and VAT chosen.
    QPointer<Tfcalcprecios> ventana(int destino = 977, int origen = 1, double valor = 1.1, const char* iva = "SI") {
        auto w = abra<Tfcalcprecios>(s);
        // EXPECT with an explicit return, since the ASSERT macros need a function returning void.
        // Inside this method the parameter valor hides the query method of the same name.
        EXPECT_FALSE(w.isNull());
        if (w.isNull()) return w;
        elija(w->Destino, destino);
        elija(w->Origen, origen);
        w->Valor->setValue(valor);
        w->Iva->setCurrentText(iva);
        return w;
    }
};

TEST_F(PriceCalculationTest, ControlsAndTheBoundsTheBoxesGive) {
    EXPECT_TRUE(ventanas::registrada("Tfcalcprecios"));
    auto w = abra<Tfcalcprecios>(s);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Cálculo de precios");
    EXPECT_EQ(w->Oper->currentText(), "*");
    EXPECT_EQ(w->Iva->currentText(), "");
    EXPECT_EQ(w->Dec->minimum(), -3);
    EXPECT_EQ(w->Dec->maximum(), 2);
    EXPECT_EQ(w->Dec->value(), 0);
    EXPECT_EQ(w->Destino->currentIndex(), -1);

    // The groups offered are those of the family chosen last, the sub-brands those of the brand.
    RangoPrecios& g = *w->Rango;
    // Joins the data of the entries; the leading comma in the expected texts comes from a first
    // entry whose data is empty.
    auto ofrecidos = [](QComboBox* c) {
        QStringList l;
        for (int i = 0; i < c->count(); ++i) l << c->itemData(i).toString();
        return l.join(",");
    };
    // setCurrentIndex doesn't emit activated, which Qt keeps for choices made by the user, so the
    // test emits it itself to have the dependent boxes refilled.
    g.FamIni->setCurrentIndex(g.FamIni->findData("02"));
    emit g.FamIni->activated(g.FamIni->currentIndex());
    EXPECT_EQ(ofrecidos(g.GrpFin), ",001");
    g.FamFin->setCurrentIndex(g.FamFin->findData("01"));
    emit g.FamFin->activated(g.FamFin->currentIndex());
    // FamIni still holds 02 here, yet GrpIni now offers the groups of 01: the latest choice
    // decides, and it fills the box at the other end of the range too.
    EXPECT_EQ(ofrecidos(g.GrpIni), ",001,002");
    g.GrpIni->setCurrentIndex(g.GrpIni->findData("001"));
    emit g.GrpIni->activated(g.GrpIni->currentIndex());
    EXPECT_EQ(ofrecidos(g.SubFin), ",001,002");
    g.MarIni->setCurrentIndex(g.MarIni->findData("LBR"));
    emit g.MarIni->activated(g.MarIni->currentIndex());
    EXPECT_EQ(g.SbmIni->itemText(1), "Hogar");

    struct Caso {
        const char *artini, *artfin, *famini, *famfin;
        const char* formula;   // the bounds the calculation passes
        const char* cambio;    // those of the change in all articles
    };
    // With nothing chosen the range runs from empty to zz. A lower article alone is repeated as
    // its upper bound in both forms, but a lower family alone differs: 01 leaves the upper bound
    // empty for the formula and gives 01 for the change in all articles. An upper bound alone
    // leaves the lower one empty.
    for (const Caso& c : {Caso{"", "", "", "", "|zz||zz", "|zz||zz"},
                          Caso{"1001", "", "01", "", "1001|1001|01|", "1001|1001|01|01"},
                          Caso{"", "2001", "", "02", "|2001||02", "|2001||02"},
                          Caso{"1001", "3001", "01", "02", "1001|3001|01|02", "1001|3001|01|02"}}) {
        g.ArtIni->setText(c.artini);
        g.ArtFin->setText(c.artfin);
        // findData gives -1 for data it doesn't find; max turns that into entry 0, so no family
        // survives from the previous case.
        g.FamIni->setCurrentIndex(std::max(0, g.FamIni->findData(c.famini)));
        g.FamFin->setCurrentIndex(std::max(0, g.FamFin->findData(c.famfin)));
        for (bool cambio : {false, true}) {
            const listas_precios::Rango v = g.valores(cambio);
            EXPECT_EQ(QStringList({v.codini, v.codfin, v.famini, v.famfin}).join("|"), cambio ? c.cambio : c.formula)
                << c.artini << "/" << c.artfin << "/" << c.famini << "/" << c.famfin;
        }
    }
}

TEST_F(PriceCalculationTest, RunsWithTheFlagsOffAndPutsThemBack) {
    // In this mode the related company takes no part: after the run the journal is empty and 002
    // is still without list 977.
    r.modo("NO", "INMEDIATA");
    r.agregue("002", "Sucursal norte");
    auto w = ventana();
    w->Rango->ArtIni->setText("1001");
    grabe(w);
    EXPECT_TRUE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    // 1000 * 1.1 plus 19 % VAT, to units.
    EXPECT_EQ(precios(977), "1001=1309.00");
    // One article in range means one price written and one recorded count. The 0 says that no
    // kind-126 flag was active at that moment, though two of them are S before and after the run.
    EXPECT_EQ(valor("select list(bapr_activas) from banderas_126_prueba"), "0");
    EXPECT_EQ(banderas(), "126002S 126003N 126004S 127002S");
    EXPECT_TRUE(r.diario().isEmpty());
    EXPECT_EQ(r.valor("002", "select count(*) from lista_precios where lipr_cod = 977").toInt(), 0);

    // To hundreds; "Desde" of the family alone is that family only.
    w = ventana();
    // Rounding comes after VAT: 6600 * 1.1 = 7260, with 5 % 7623, and -2 decimals give 7600.
    // Article 1001 keeps its 1309.00 from the first run, because rows outside the range are left
    // alone.
    w->Dec->setValue(-2);
    w->Rango->FamIni->setCurrentIndex(w->Rango->FamIni->findData("02"));
    grabe(w);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(precios(977), "1001=1309.00 3001=7600.00");   // 6600 * 1.1 plus 5 % VAT = 7623

    // Without kind-126 rows the run takes place and nothing is put back.
    db.exec("delete from replicacion_configura where repc_tipo = 126");
    w = ventana(977, 1, 2, "NO");
    w->Rango->ArtIni->setText("1002");
    grabe(w);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(precios(977), "1001=1309.00 1002=170.00 3001=7600.00");
    EXPECT_EQ(banderas(), "127002S");
}

TEST_F(PriceCalculationTest, AFailingRunLeavesTheFlagsAndPricesAsTheyWere) {
    auto w = ventana();
    // The deletion has to follow ventana(), which can choose list 977 only while it is on offer;
    // the window then holds a choice whose list no longer exists.
    db.exec("delete from lista_precios where lipr_cod = 977");   // gone meanwhile
    grabe(w);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(banderas(), "126002S 126003N 126004S 127002S");
    EXPECT_EQ(valor("select count(*) from precios_articulo where lipr_cod = 977"), "0");
    EXPECT_TRUE(r.diario().isEmpty());
}

TEST_F(PriceCalculationTest, BadInputRunsNothing) {
    struct Caso {
        int destino, origen;
        const char* oper;
        double valor;
        const char* iva;
        QString mensaje;
    };
    // Each case spoils one input and keeps the others valid, so the message can be tied to that
    // input.
    for (const Caso& c : {Caso{977, -1, "*", 1.1, "SI", Tfcalcprecios::kSinListas},
                          Caso{-1, 1, "*", 1.1, "SI", Tfcalcprecios::kSinListas},
                          Caso{977, 1, "*", 1.1, "", Tfcalcprecios::kSinIva},
                          Caso{977, 1, "/", 0, "NO", Tfcalcprecios::kDivisionCero}}) {
        auto w = ventana(c.destino, c.origen, c.valor, c.iva);
        w->Oper->setCurrentText(c.oper);
        grabe(w);
        ASSERT_FALSE(w.isNull());
        EXPECT_EQ(guion.last(), c.mensaje);
        // A refused run leaves its window open, so it is closed here before the next case opens
        // another.
        w->closeWindow();
    }
    EXPECT_EQ(guion.shown().size(), 4);
    EXPECT_EQ(valor("select count(*) from precios_articulo where lipr_cod = 977"), "0");
    EXPECT_EQ(valor("select count(*) from banderas_126_prueba"), "0");
    EXPECT_EQ(banderas(), "126002S 126003N 126004S 127002S");
}

TEST_F(PriceCalculationTest, RelatedCompaniesRunTheSameCalculation) {
    // This name has 20 characters and the journal row expected below keeps the first 15,
    // "Mayoristas del " with its trailing space.
    db.exec("update lista_precios set lipr_nom = 'Mayoristas del norte' where lipr_cod = 1");
    r.agregue("003", "Compañía sin base", false);
    r.agregue("002", "Sucursal norte");
    // The calculation runs inside each company's database, so 002 needs its own list 977. Its base
    // price of 2000 gives 2000 * 1.1 * 1.19 = 2618, where a copy of the main result would be 1309.
    r.base("002")->exec("insert into lista_precios (lipr_cod, lipr_nom) values (977, 'Calculada')");
    r.base("002")->exec("update precios_articulo set prar_fijo = 2000 where lipr_cod = 1 and arti_cod = '1001'");
    auto w = ventana();
    w->Rango->ArtIni->setText("1001");
    grabe(w);
    EXPECT_TRUE(w.isNull());
    // A company that can't be reached gives a message and a journal row but doesn't stop the run:
    // 002 is still calculated and the window closes.
    EXPECT_EQ(guion.texts(), QStringList{"No se pudo entablar la conexión con Compañía sin base"});
    // The company's own base price, the same formula.
    EXPECT_EQ(r.valor("002", "select prar_fijo from precios_articulo where lipr_cod = 977").toString(), "2618");
    EXPECT_EQ(r.diario(), QStringList{"L|Mayoristas del |003|" + servidor});
}

TEST_F(PriceCalculationTest, ACompanyThatRefusesStopsTheRest) {
    // 002 fails for lack of the list, so 004, which has it, is neither calculated nor entered in
    // the journal. The main company's own prices are already written and stay, the window remains
    // open and the flags are back as they were.
    r.agregue("002", "Sucursal norte");   // has no list 977
    r.agregue("004", "Sucursal sur");
    r.base("004")->exec("insert into lista_precios (lipr_cod, lipr_nom) values (977, 'Calculada')");
    auto w = ventana();
    w->Rango->ArtIni->setText("1001");
    grabe(w);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(precios(977), "1001=1309.00");
    EXPECT_EQ(r.diario(), QStringList{"L|Mayoristas|002|" + servidor});
    EXPECT_EQ(r.valor("004", "select count(*) from precios_articulo where lipr_cod = 977").toInt(), 0);
    EXPECT_EQ(banderas(), "126002S 126003N 126004S 127002S");
}

TEST_F(PriceCalculationTest, ArticleBoxesTakeTheCodePickedInTheSearch) {
    Buscador buscador;
    auto w = abra<Tfcalcprecios>(s);
    QTest::mouseDClick(w->Rango->ArtFin, Qt::LeftButton);
    EXPECT_EQ(buscador.abiertas, 1);
    // Qualified because the fixture's own elija, for combo boxes, hides the namespace function
    // inside the test body.
    mdtest::elija(w, "3001");
    EXPECT_EQ(w->Rango->ArtFin->text(), "3001");
    EXPECT_TRUE(w->Rango->ArtIni->text().isEmpty());
    // articulo_elegido belongs to the shared s.dm, so a code left in it would outlive this window.
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
}

} // namespace
