// The article data module's cost and price services on a running session: rounding,
// the sale price by list and by quantity with the branch rules, the minimum price, the
// point-of-sale price, the profit of a line, the lists of an article, and the hand-off
// of "?" texts to the article search.

#include "../shell/sesion.h"

#include "masterdata/fdmart.h"
#include "platform/kit/statusbar.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"
#include "platform/kit/window.h"

#include <QTime>

using namespace shelltest;

namespace {

// Takes the parse result without checking it, so pass only text that is a valid number.
Decimal D(const char* texto) { return *Decimal::parse(QString::fromLatin1(texto)); }

// Gives each test its own session with article P1 priced so differently per source that a result
// tells where it came from. Members are built in declaration order and db reads s.dm, so s has to
// stay first. The services under test hang from art, read the tables through the session, and
// write cost, tax and profit back through field references into the open row of linea. Settings go
// through ponga, which also reloads them.
struct ArticlePricesTest : ::testing::Test {
    Sesion s;
    Guion guion;
    TfdmArt& art = *fdmArt;
    fb::Database& db = s.dm->Velmora;
    ds::ClientDataset linea{nullptr, QStringLiteral("CLinea")};

    // Base price 100 and list prices from 700 to 1000 keep the two sources apart. The family is
    // exempt ('S') from the start, which matters only to the minimum price by document series.
    void SetUp() override {
        sql("insert into familia_inventario (fain_cod, fain_nom, fain_dec1818) values ('F1', 'Exenta', 'S')");
        sql("insert into articulo (arti_cod, arti_des, arti_unidad, fain_cod, taiv_cod, arti_precio, arti_consumo) "
            "values ('P1', 'Pintura', 'UND', 'F1', 1, 100, 30)");
        // The quantity factor (12) and the price factor (10) differ on purpose: a CAJA result of
        // 12 times the unit value used the first, one of 10 times used the second.
        sql("insert into unidad_articulo (arti_cod, unar_unidad, unar_faccan, unar_facpre) values ('P1', 'CAJA', 12, 10)");
        // Lists 2 and 3 belong to the branches of the same number and list 7 to branch 0. Lists 0
        // and 1 are not inserted because the test company already has them.
        for (int l : {2, 3, 7})
            sql("insert into lista_precios (lipr_cod, lipr_nom, sucu_id) values (?, 'Lista', ?)", {l, l == 7 ? 0 : l});
        // The higher the list from 0 to 2, the lower the price and the larger the minimum
        // quantity. List 3 breaks the pattern: it is the cheapest with a minimum of only 5, so it
        // wins wherever its branch is open. List 7 gets no row here.
        precio(0, "1000", 0, "0");
        precio(1, "900", 10, "20");
        precio(2, "800", 20, "15");
        precio(3, "700", 5, "0");
        sql("insert into punto_venta (ptvt_id, ptvt_nom, sucu_id) values (9, 'Caja norte', 3)");
        linea.addDecimalField(QStringLiteral("CONSUMO"), 4);
        linea.addDecimalField(QStringLiteral("COSTO"), 4);
        linea.addDecimalField(QStringLiteral("UTILIDAD"), 4);
        linea.createDataSet();
        // The row stays open and unposted for the whole test, so that the services have a record
        // whose fields they can write.
        linea.append();
    }

    void sql(const char* texto, const std::vector<fb::Value>& p = {}) { db.exec(QString::fromUtf8(texto), p); }
    // Calling it again for the same list replaces the row, including its rounding code, so a test
    // can reprice a list halfway through.
    void precio(int lista, const char* fijo, int minimo, const char* consumo, int redondeo = 0) {
        sql("update or insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_cantmin, prar_consumo, "
            "prar_redon) values (?, 'P1', ?, ?, ?, ?) matching (lipr_cod, arti_cod)",
            {lista, D(fijo), minimo, D(consumo), redondeo});
    }
    // Only updates: a misspelt category or property matches no row and leaves the setting as it
    // was. The reload afterwards is what makes the session see the new value.
    void ponga(const char* categoria, const char* propiedad, const char* valor) {
        sql("update configuracion set conf_valor = ? where conf_modulo = 'FACTURACION' and conf_categoria = ? "
            "and conf_propiedad = ?",
            {QString::fromUtf8(valor), QString::fromUtf8(categoria), QString::fromUtf8(propiedad)});
        s.dm->cargue_configuracion();
    }
    void por_cantidad(bool si) { ponga("DOCUMENTOS", "TRAER PRECIO MINIMO SEGUN CANTIDAD", si ? "SI" : "NO"); }
    ds::Field& consumo() { return linea.field(QStringLiteral("CONSUMO")); }
    // Sets the tax field to -1 before the call, a value no row holds, so a test can tell a tax
    // that was written from a field left alone.
    Decimal precio_articulo(int lista, const char* cantidad, const char* unidad = "UND", int punto = 0,
                            const char* tasa = "1") {
        consumo() = Decimal(-1);
        return art.precio_articulo(QStringLiteral("P1"), QString::fromLatin1(unidad), lista, consumo(), D(cantidad),
                                   punto, D(tasa));
    }
};

TEST_F(ArticlePricesTest, RoundingToFiftyAndByCode) {
    // Ties go to the even multiple of fifty: 1025 / 50 = 20.5 gives 20, so 1000, while 1075 / 50 =
    // 21.5 gives 22, so 1100. Negative prices round by distance too: -1026 / 50 = -20.52 gives
    // -21, so -1050.
    for (auto [precio, esperado] : {std::pair{"1024", "1000"}, {"1026", "1050"}, {"1025", "1000"}, {"1075", "1100"},
                                    {"1049.99", "1050"}, {"-1026", "-1050"}}) {
        // A factor of zero counts as no factor; multiplying by it would turn every result into 0.
        EXPECT_EQ(TfdmArt::redondeo_a_cincuenta(D(precio), Decimal()), D(esperado)) << precio;
    }
    EXPECT_EQ(TfdmArt::redondeo_a_cincuenta(D("102.5"), Decimal(10)), D("1000"));   // times the factor first
    // A positive code drops that many digits before the point (2 rounds to hundreds, 3 to
    // thousands), a negative one keeps that many decimals, and 0 rounds to the unit. Code 5 is the
    // exception: it means the multiple of fifty, 12345.67 / 50 = 246.9 giving 247 x 50 = 12350.
    for (auto [codigo, esperado] : {std::pair{2, "12300"}, {0, "12346"}, {-2, "12345.67"}, {5, "12350"},
                                    {3, "12000"}, {-1, "12345.7"}}) {
        EXPECT_EQ(TfdmArt::redondeo_precio(D("12345.67"), codigo), D(esperado)) << codigo;
    }
    EXPECT_EQ(TfdmArt::redondeo_precio(D("12350"), 2), D("12400"));   // halves to the even hundred
    EXPECT_EQ(TfdmArt::redondeo_precio(D("12250"), 2), D("12200"));
}

TEST_F(ArticlePricesTest, ListPriceWithFactorRateAndConsumptionTax) {
    EXPECT_EQ(precio_articulo(0, "1"), Decimal(1000));
    EXPECT_EQ(consumo().asDecimal(), Decimal(30));   // the row has none: the article's
    EXPECT_EQ(precio_articulo(2, "1"), Decimal(800));
    EXPECT_EQ(consumo().asDecimal(), Decimal(15));
    EXPECT_EQ(precio_articulo(0, "1", "CAJA"), Decimal(10000));   // the unit's price factor
    EXPECT_EQ(precio_articulo(5, "1"), Decimal());                 // no price in the list
    EXPECT_EQ(consumo().asDecimal(), Decimal(-1));                 // nothing written
    EXPECT_EQ(precio_articulo(0, "1", "GALON"), Decimal(1000));    // no such unit: unconverted

    // Code -2 keeps two decimals. With code 0 the converted price of the next check, 1000 / 4000 =
    // 0.25, would round to 0.
    precio(0, "1000", 0, "0", -2);
    EXPECT_EQ(precio_articulo(0, "1", "UND", 0, "4000"), D("0.25"));
    EXPECT_EQ(precio_articulo(0, "1", "UND", 0, "0"), Decimal(1000));   // 0: no rate
    precio(0, "1025", 0, "0", 5);
    EXPECT_EQ(precio_articulo(0, "1"), Decimal(1000));
    // Shows that the factor is applied before rounding: 10250 is already a multiple of fifty,
    // whereas rounding 1025 first would give 1000 and then 10000.
    EXPECT_EQ(precio_articulo(0, "1", "CAJA"), Decimal(10250));   // 1025 x 10 to fifty
    precio(0, "12345.67", 0, "0", 2);
    EXPECT_EQ(precio_articulo(0, "1"), Decimal(12300));
}

// With quantity pricing on, the list asked for is only the fallback: the price comes from the rows
// whose minimum quantity is reached, among the lists of the user's branch and of branch 0.
TEST_F(ArticlePricesTest, QuantityPricingTakesTheLowestFittingRowOfTheListsOpenToTheBranch) {
    por_cantidad(true);
    s.dm->sucursal = 2;   // lists of branch 2 and 0
    // List 3 would be cheaper at 700 and its minimum of 5 is reached, but it belongs to branch 3
    // and must stay out.
    EXPECT_EQ(precio_articulo(0, "25"), Decimal(800));   // lists 1 and 2 fit
    EXPECT_EQ(consumo().asDecimal(), Decimal(15));        // the lowest tax of the rows that fit
    // 15 does not reach the minimum of 20 in list 2, so list 1 supplies both the price and the
    // tax.
    EXPECT_EQ(precio_articulo(0, "15"), Decimal(900));
    EXPECT_EQ(consumo().asDecimal(), Decimal(20));
    // The minimum is compared in base units, 2 x 12 = 24, which reaches the 20 of list 2; the
    // price then takes the other factor, 800 x 10 = 8000.
    EXPECT_EQ(precio_articulo(0, "2", "CAJA"), Decimal(8000));   // 24 base units
    EXPECT_EQ(precio_articulo(0, "2"), Decimal(1000));   // no row fits: the list's own
    EXPECT_EQ(consumo().asDecimal(), Decimal(30));

    s.dm->sucursal = 0;   // no branch: the point of sale's (3) and 0
    // Point of sale 9 belongs to branch 3, which opens list 3 and closes list 2, so 700 beats the
    // 900 of list 1.
    EXPECT_EQ(precio_articulo(0, "25", "UND", 9), Decimal(700));
    EXPECT_EQ(precio_articulo(0, "25", "UND", 0), Decimal(900));   // no point of sale: branch 0 only

    // The list of fixed prices takes no quantity into account.
    ponga("DOCUMENTOS", "LISTA DE PRECIOS FIJOS SIN TENER EN CUENTA LA CANTIDAD", "7");
    precio(7, "950", 0, "0");
    // By quantity this would have been 900 from list 1; the list named in the setting keeps its
    // own price.
    EXPECT_EQ(precio_articulo(7, "25"), Decimal(950));
    // The setting affects only the list it names: asking for list 0 still goes by quantity.
    EXPECT_EQ(precio_articulo(0, "25"), Decimal(900));
    por_cantidad(false);
    EXPECT_EQ(precio_articulo(0, "25"), Decimal(1000));
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
}

TEST_F(ArticlePricesTest, EmptyArgumentsAnswerZeroWithoutStatements) {
    int abiertos = 0;
    // Counts the openings of the cost, price and factor queries, so that a zero answered up front
    // can be told from a zero read from the database.
    for (ds::ClientDataset* d : {art.CPrecioart, art.CUltcosto, art.CCostoprom, art.CFactor, art.CFactorpre})
        d->afterOpen = [&](ds::ClientDataset&) { ++abiertos; };
    por_cantidad(true);
    consumo() = Decimal(7);
    EXPECT_EQ(art.precio_articulo(QStringLiteral("P1"), QString(), 0, consumo(), Decimal(1), 0, Decimal(1)), Decimal());
    EXPECT_EQ(art.precio_articulo(QString(), QStringLiteral("UND"), 0, consumo(), Decimal(1), 0, Decimal(1)), Decimal());
    EXPECT_EQ(art.ultimo_costo(QStringLiteral("P1"), QString(), QDate::currentDate()), Decimal());
    EXPECT_EQ(art.costo_promedio(QString(), QStringLiteral("UND"), QDate::currentDate()), Decimal());
    EXPECT_EQ(abiertos, 0);
    EXPECT_EQ(consumo().asDecimal(), Decimal(7));
    // The control case: with complete arguments the same counter has to move, otherwise the zero
    // count above would prove nothing.
    EXPECT_GT(art.precio_articulo(QStringLiteral("P1"), QStringLiteral("UND"), 0, consumo(), Decimal(1), 0, Decimal(1)),
              Decimal());
    EXPECT_GT(abiertos, 0);
}

// The minimum price starts from the article's base price of 100, not from a list. It is converted
// by the quantity factor and the rate, then takes VAT when the last argument is 'S', then
// consumption tax if the setting asks for it, and is rounded last.
TEST_F(ArticlePricesTest, MinimumPriceFromTheBasePrice) {
    EXPECT_EQ(art.precio_minimo(QStringLiteral("P1"), QStringLiteral("CAJA"), Decimal(1), QStringLiteral("S")),
              Decimal(1428));   // 100 x 12 (quantity factor) x 1.19
    EXPECT_EQ(art.precio_minimo(QStringLiteral("P1"), QStringLiteral("CAJA"), Decimal(1), QStringLiteral("N")),
              Decimal(1200));
    EXPECT_EQ(art.precio_minimo(QStringLiteral("P1"), QStringLiteral("UND"), Decimal(2), QStringLiteral("S")),
              Decimal(60));     // 50 x 1.19 = 59.5, to the even unit
    // Consumption tax is added after VAT and is not taxed itself: 1428 + 360 = 1788.
    ponga("ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA", "SI");
    EXPECT_EQ(art.precio_minimo(QStringLiteral("P1"), QStringLiteral("CAJA"), Decimal(1), QStringLiteral("S")),
              Decimal(1788));   // plus 30 x 12
    ponga("ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS", "5");
    // Without taxes the consumption tax stays out even though the setting is on; 1200 + 360 would
    // have come out as 1550 after rounding to fifty.
    EXPECT_EQ(art.precio_minimo(QStringLiteral("P1"), QStringLiteral("CAJA"), Decimal(1), QStringLiteral("N")),
              Decimal(1200));
    EXPECT_EQ(art.precio_minimo(QStringLiteral("P1"), QStringLiteral("UND"), Decimal(1), QStringLiteral("S")),
              Decimal(150));    // 119 + 30 = 149 to fifty

    // No VAT when both the family and the document's series carry the exemption.
    ponga("ARTICULOS", "IMPOCONSUMO INCLUIDO EN EL PRECIO BASE DE VENTA ANTES DE IVA", "NO");
    ponga("ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS", "0");
    sql("insert into prefijos (tido_cod, pref_pre, pref_dec1818) values (31, 'EXE', 'S')");
    // Varies only the series; article, unit, rate and the 'S' for taxes stay fixed, so 1428
    // against 1200 shows VAT charged or dropped.
    auto minimov = [&](const char* prefijo) {
        return art.precio_minimov(QStringLiteral("P1"), QStringLiteral("CAJA"), QString::fromLatin1(prefijo), 31,
                                  Decimal(1), QStringLiteral("S"));
    };
    EXPECT_EQ(minimov("EXE"), Decimal(1200));
    EXPECT_EQ(minimov("0000"), Decimal(1428));
    // Removes the family's half of the exemption while the series keeps its own, the opposite of
    // the previous case.
    sql("update familia_inventario set fain_dec1818 = 'N' where fain_cod = 'F1'");
    EXPECT_EQ(minimov("EXE"), Decimal(1428));

    // A rounding setting that is no number reaches the caller.
    ponga("ARTICULOS", "REDONDEO AL MULTIPLO DE DIEZ EN PRECIOS", "");
    EXPECT_THROW(art.precio_minimo(QStringLiteral("P1"), QStringLiteral("UND"), Decimal(1), QStringLiteral("S")),
                 ErrorConversion);
}

TEST_F(ArticlePricesTest, PointOfSalePriceTakesTheListOfTheHourAndItsDiscounts) {
    // Qt counts Monday as 1 and Sunday as 7, while the list's weekday runs from Sunday as 1 to
    // Saturday as 7: Monday gives 1 % 7 + 1 = 2, Sunday 7 % 7 + 1 = 1.
    const int dia = QDate::currentDate().dayOfWeek() % 7 + 1;
    // The window spans the whole day, so the result does not depend on the hour at which the test
    // runs.
    sql("insert into lista_precios (lipr_cod, lipr_nom, lipr_diasem, lipr_horaini, lipr_horafin, sucu_id) "
        "values (8, 'Hora feliz', ?, ?, ?, 0)",
        {dia, QTime(0, 0), QTime(23, 59, 59)});
    // A decoy for tomorrow's weekday; its price of 1 would show at once if the day were ignored.
    sql("insert into lista_precios (lipr_cod, lipr_nom, lipr_diasem, lipr_horaini, lipr_horafin, sucu_id) "
        "values (9, 'Otro día', ?, ?, ?, 0)",
        {dia % 7 + 1, QTime(0, 0), QTime(23, 59, 59)});
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo, prar_dto1, prar_dto2) values (8, 'P1', 1000, 10, 5)");
    sql("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (9, 'P1', 1)");
    consumo() = Decimal(-1);
    // List 0 is asked for, yet the list of the hour answers. The discounts apply one after the
    // other, 1000 x 0.90 x 0.95 = 855; added up to 15 % they would give 850.
    EXPECT_EQ(art.precio_articulo_pos(QStringLiteral("P1"), QStringLiteral("UND"), 0, Decimal(1), consumo(), 0),
              Decimal(855));   // 1000 less 10 %, less 5 %
    EXPECT_EQ(consumo().asDecimal(), Decimal(30));
    EXPECT_EQ(art.precio_articulo_pos(QStringLiteral("P1"), QStringLiteral("CAJA"), 0, Decimal(1), consumo(), 0),
              Decimal(8550));
    // Another branch's list of the hour is not the user's.
    sql("update lista_precios set sucu_id = 3 where lipr_cod = 8");
    s.dm->sucursal = 2;
    // With list 8 closed to branch 2, the price falls back to the requested list 0, without
    // discounts.
    EXPECT_EQ(art.precio_articulo_pos(QStringLiteral("P1"), QStringLiteral("UND"), 0, Decimal(1), consumo(), 0),
              Decimal(1000));
}

TEST_F(ArticlePricesTest, ProfitOfALineAndCosts) {
    // A single receipt of 10 units at 100, dated yesterday, makes the average cost and the last
    // cost equal.
    sql("insert into movimiento_articulo (mvar_cons, arti_cod, bode_cod, mvar_fecha, mvar_tipodoc, mvar_idref, "
        "mvar_item, mvar_cant, mvar_costo) values (0, 'P1', '01', ?, 11, 1, 1, 10, 100)",
        {QDate::currentDate().addDays(-1)});
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(art.costo_promedio(QStringLiteral("P1"), QStringLiteral("UND"), hoy), Decimal(100));
    // Costs convert by the quantity factor, 100 x 12, not by the price factor.
    EXPECT_EQ(art.ultimo_costo(QStringLiteral("P1"), QStringLiteral("CAJA"), hoy), Decimal(1200));
    ds::Field& utilidad = linea.field(QStringLiteral("UTILIDAD"));
    ds::Field& costo = linea.field(QStringLiteral("COSTO"));
    // With 'S' the cost written to the line includes VAT, 100 x 1.19 = 119, and the profit covers
    // the whole quantity: (150 - 119) x 2 = 62. With 'N' it is (150 - 100) x 2 = 100.
    art.utilidad_doc(QStringLiteral("P1"), QStringLiteral("UND"), QStringLiteral("S"), utilidad, costo, Decimal(150),
                     Decimal(2), hoy);
    EXPECT_EQ(costo.asDecimal(), Decimal(119));
    EXPECT_EQ(utilidad.asDecimal(), Decimal(62));
    art.utilidad_doc(QStringLiteral("P1"), QStringLiteral("UND"), QStringLiteral("N"), utilidad, costo, Decimal(150),
                     Decimal(2), hoy);
    EXPECT_EQ(costo.asDecimal(), Decimal(100));
    EXPECT_EQ(utilidad.asDecimal(), Decimal(100));
}

TEST_F(ArticlePricesTest, ListsOfAnArticle) {
    // The leftover name checks that the call replaces the contents of the list instead of adding
    // to them.
    QStringList nombres{QStringLiteral("vieja")};
    s.dm->sucursal = 2;
    // With 'S' list 7 appears although P1 has no price in it; list 3 has one but belongs to
    // another branch. The result is the code of the first list.
    EXPECT_EQ(art.lista_listas(QStringLiteral("P1"), QStringLiteral("S"), nombres, QDate::currentDate()), 0);
    EXPECT_EQ(nombres, (QStringList{"Precio general", "Mayoristas", "Lista", "Lista"}));   // 0, 1, 2, 7
    sql("delete from precios_articulo where arti_cod = 'P1' and lipr_cod in (0, 1)");
    // With 'N' only lists holding a price for the article remain, so 7 drops out and list 2
    // becomes the first.
    EXPECT_EQ(art.lista_listas(QStringLiteral("P1"), QStringLiteral("N"), nombres, QDate::currentDate()), 2);
    EXPECT_EQ(nombres, QStringList{"Lista"});
    sql("delete from precios_articulo where arti_cod = 'P1'");
    // 0 is also the code of the general list, so only the empty names tell that no list was found.
    EXPECT_EQ(art.lista_listas(QStringLiteral("P1"), QStringLiteral("N"), nombres, QDate::currentDate()), 0);
    EXPECT_TRUE(nombres.isEmpty());
}

TEST_F(ArticlePricesTest, QuestionMarkTextsAskForTheArticleSearch) {
    art.busqueda_articulo = QStringLiteral("previa");
    s.dm->modo_consulta = true;
    EXPECT_FALSE(art.pida_articulo(QStringLiteral("P1")));
    EXPECT_FALSE(art.pida_articulo(QString()));
    EXPECT_EQ(art.busqueda_articulo, "previa");
    EXPECT_TRUE(s.dm->modo_consulta);

    EXPECT_TRUE(art.pida_articulo(QStringLiteral("?")));   // the last text stays
    EXPECT_EQ(art.busqueda_articulo, "previa");
    EXPECT_FALSE(s.dm->modo_consulta);                     // opened to pick
    EXPECT_TRUE(art.pida_articulo(QStringLiteral("?torn")));
    EXPECT_EQ(art.busqueda_articulo, "torn");

    // The search opens to pick, positioned on the line's article.
    struct Apertura {
        bool consulta;
        QString articulo;
    };
    std::vector<Apertura> aperturas;
    ventanas::registre("TFBuscarti", [&] {
        aperturas.push_back({s.dm->modo_consulta, s.dm->articulo_elegido});
        return new kit::Window;
    });
    // Set to true beforehand, so the false recorded by the factory shows that the opener switches
    // it off before creating the window.
    s.dm->modo_consulta = true;
    art.abra_busqueda_articulo(QStringLiteral("P1"));
    ASSERT_EQ(aperturas.size(), 1u);
    EXPECT_FALSE(aperturas[0].consulta);
    EXPECT_EQ(aperturas[0].articulo, "P1");
    // The factory refers to locals of this test, and the case below needs the class name to be
    // unregistered.
    ventanas::retire("TFBuscarti");
    // Without the search nothing is left behind for the opener to take.
    s.dm->articulo_elegido.clear();
    art.abra_busqueda_articulo(QStringLiteral("P1"));
    EXPECT_TRUE(s.dm->articulo_elegido.isEmpty());
    EXPECT_EQ(s.principal->StatusBar1->text(), "Advertencia: La ventana TFBuscarti no está disponible.");
}

} // namespace
