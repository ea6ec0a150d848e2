// The price-list window offscreen on the test company, with related companies (one of them
// without a database) for the replication of lists and prices.

#include "detail_fixture.h"

#include "masterdata/fdmart.h"
#include "masterdata/listprecios.h"
#include "masterdata/rango_precios.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/statusbar.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

using namespace shelltest;
using namespace mdtest;

namespace {

// Drives the price-list window by key, double click and navigator, then reads the tables here and
// in related company "002" to see what was stored or sent. A test prepares rows and companies by
// SQL first, opens the window with ventana(), and puts the cursor or combo on a list before
// pressing a key. Answers are queued in guion before the key that asks, and its messages add up
// over the whole test, so counts are cumulative. What could not be sent is read from the journal
// through r.diario().
struct PriceListsTest : DetalleTest {
    Relacionadas r{s};
    // Last part of an expected journal row, as in "L|5|003|" followed by this location.
    QString servidor = s.layout.location();

    // "003" has no database and comes first; "002" is reachable.
    void companias() {
        // With the unreachable company first, rows found later in "002" show that the sending went
        // on after the failure.
        r.agregue("003", "Compañía sin base", false);
        r.agregue("002", "Sucursal norte");
    }
    QString en(const char* sql) { return r.valor("002", sql).toString(); }
    // The QPointer turns null once the window is destroyed, which is how the tests see it close.
    // The EXPECT does not stop the caller, so a test that cannot go on without a window needs its
    // own ASSERT.
    QPointer<Tflistprecios> ventana() {
        auto w = abra<Tflistprecios>(s);
        EXPECT_FALSE(w.isNull());
        return w;
    }
    // Setting the index from code does not emit activated, so the signal is sent by hand to run
    // what a user's choice would run. A code that is not in the combo gives index -1, which clears
    // the selection.
    static void elija(QComboBox* c, const fb::Value& codigo) {
        c->setCurrentIndex(c->findData(codigo.toString()));
        emit c->activated(c->currentIndex());
    }
    // ASSERT leaves only this helper: after a failed locate the test is marked failed but keeps
    // running on whatever row is current.
    static void ubique(Tflistprecios* w, int lista) { ASSERT_TRUE(w->CListprec->locate("LIPR_COD", lista)); }
};

TEST_F(PriceListsTest, NewListDefaultsAndPostingRules) {
    EXPECT_TRUE(ventanas::registrada("Tflistprecios"));
    db.exec("update lista_precios set lipr_diasem = 4, sucu_id = 1 where lipr_cod = 1");
    auto w = ventana();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Listas de precios");
    QStringList titulos;
    for (int c = 0; c < w->DBGridEh1->columnCount(); ++c) titulos << w->DBGridEh1->column(c).title();
    // The order matters beyond the titles, because the checks below address columns by position: 8
    // is "Día", 14 "Iva Inc." and 15 "Agencia".
    EXPECT_EQ(titulos.join(","), "Cod,Nombre,%Comi,Monto comi.,Máx.días,Dscto.,F.Inicio,F.Final,Día,Hora ini.,"
                                 "Hora Fin,Auto,%Rentab,%Util,Iva Inc.,Agencia,Pred.");
    ubique(w, 1);
    const int fila = w->CListprec->recNo();
    EXPECT_EQ(w->DBGridEh1->cellText(fila, 8), "Miércoles");
    EXPECT_EQ(w->DBGridEh1->cellText(fila, 15), valor("select sucu_nombre from sucursales where sucu_id = 1"));

    // "Iva Inc." changes by a double click.
    doble_clic(w->DBGridEh1, fila, 14);
    EXPECT_EQ(w->CListprec->field("LIPR_MODIF").asString(), "S");
    doble_clic(w->DBGridEh1, fila, 14);
    EXPECT_EQ(w->CListprec->field("LIPR_MODIF").asString(), "N");
    // Drops the edit left by the two double clicks, so the insert below does not start on a row
    // with pending changes.
    w->CListprec->cancel();

    w->DBNavigator1->click(kit::NavInsert);
    const QDate hoy = QDate::currentDate();
    ds::ClientDataset& d = *w->CListprec;
    // The default period runs from the first day of the current month to the end of the year:
    // inserting on 15 May gives 1 May to 31 December.
    EXPECT_EQ(d.field("LIPR_FECINI").asDate(), QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(d.field("LIPR_FECFIN").asDate(), QDate(hoy.year(), 12, 31));
    EXPECT_EQ(d.field("LIPR_HORAINI").asTime(), QTime(0, 0, 0));
    EXPECT_EQ(d.field("LIPR_HORAFIN").asTime(), QTime(23, 59, 59));
    EXPECT_EQ(QStringList({d.field("LIPR_MODIF").asString(), d.field("LIPR_AUTO").asString(),
                           d.field("LIPR_DIASEM").asString(), d.field("SUCU_ID").asString(),
                           d.field("LIPR_COMI").asString(), d.field("LIPR_MARGEN").asString()})
                  .join(" "),
              "S N 0 0 0 0");
    EXPECT_EQ(w->DBGridEh1->cellText(d.recNo(), 8), "Todos");

    // Without a name the row stays in edit; without a code it vanishes.
    d.field("LIPR_COD") = 9;
    EXPECT_FALSE(d.tryPost());
    EXPECT_EQ(guion.last(), Tflistprecios::kSinNombre);
    EXPECT_EQ(d.state(), ds::State::Insert);
    d.field("LIPR_COD").clear();
    d.field("LIPR_NOM") = "Sin código";
    // Both refusals return false, but this one is silent. The number of messages is compared
    // because last() would still hold the text of the refusal above.
    const int antes = guion.shown().size();
    EXPECT_FALSE(d.tryPost());
    EXPECT_EQ(guion.shown().size(), antes);
    EXPECT_FALSE(d.locate("LIPR_NOM", "Sin código"));
}

TEST_F(PriceListsTest, SaveWritesTheListsIntoRelatedCompaniesWhateverTheMode) {
    companias();
    // The same mode under which the next test expects nothing to leave; saving the lists
    // themselves must replicate all the same.
    r.modo("SI", "PERIODICA");
    // Gives "002" a discount and weekday of its own, so that an update overwriting them would
    // show: 7 and 2 must survive the 1 typed here.
    r.base("002")->exec("update lista_precios set lipr_dscto = 7, lipr_diasem = 2 where lipr_cod = 1");
    auto w = ventana();
    ubique(w, 1);
    w->CListprec->edit();
    w->CListprec->field("LIPR_NOM") = "Mayoristas norte";
    w->CListprec->field("LIPR_DSCTO") = 1;   // stays here
    w->CListprec->field("LIPR_MARGEN") = 22;
    w->CListprec->post();
    // A new list whose code is taken: the save is refused, nothing leaves.
    w->DBNavigator1->click(kit::NavInsert);
    // Code 0 already belongs to a list. The row posts into the dataset without trouble and the
    // clash appears only when F2 writes to the database.
    w->CListprec->field("LIPR_COD") = 0;
    w->CListprec->field("LIPR_NOM") = "Eventos";
    w->CListprec->field("LIPR_DIASEM") = 3;
    w->CListprec->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1) << guion.texts().join(" / ").toStdString();
    EXPECT_TRUE(w->CListprec->hasChanges());
    // The edit of list 1 was valid, but it shared the save with the refused row, so it is not
    // stored either. Both changes stay pending in the window for another try.
    EXPECT_EQ(valor("select lipr_nom from lista_precios where lipr_cod = 1"), "Mayoristas");
    EXPECT_EQ(en("select lipr_nom from lista_precios where lipr_cod = 1"), "Mayoristas");
    EXPECT_TRUE(r.diario().isEmpty());

    ASSERT_TRUE(w->CListprec->locate("LIPR_NOM", "Eventos"));
    w->CListprec->edit();
    w->CListprec->field("LIPR_COD") = 5;
    w->CListprec->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // The first message is the refusal of the earlier save; mid(1) leaves only those of the
    // successful one.
    EXPECT_EQ(guion.texts().mid(1), QStringList{"No se pudo entablar la conexión con Compañía sin base"});
    // One row for the whole save, under code 5, although list 1 changed too. "002" was reached and
    // gets none.
    EXPECT_EQ(r.diario(), QStringList{"L|5|003|" + servidor});
    // An existing list is updated but keeps its own discount and weekday.
    EXPECT_EQ(en("select lipr_nom || '|' || lipr_margen || '|' || lipr_dscto || '|' || lipr_diasem "
                 "from lista_precios where lipr_cod = 1"),
              "Mayoristas norte|22.0000|7.0000|2");
    // A missing one is inserted with its dates as dates, without weekday and hours.
    const QDate hoy = QDate::currentDate();
    EXPECT_EQ(r.valor("002", "select lipr_fecini from lista_precios where lipr_cod = 5").toDate(),
              QDate(hoy.year(), hoy.month(), 1));
    EXPECT_EQ(r.valor("002", "select lipr_fecfin from lista_precios where lipr_cod = 5").toDate(), QDate(hoy.year(), 12, 31));
    // Weekday 3 was typed above, yet "002" receives 0. The coalesce is needed because a null hour
    // would turn the whole concatenation into null.
    EXPECT_EQ(en("select lipr_nom || '|' || lipr_modif || lipr_auto || lipr_predet || '|' || lipr_diasem || '|' || "
                 "coalesce(lipr_horaini, 'vacía') from lista_precios where lipr_cod = 5"),
              "Eventos|SNN|0|vacía");
}

// Runs recalculation, copy, change of all articles and deletion in one window. Each must work here
// while "002" keeps its old values and the journal stays empty, since in this mode these
// operations are not even recorded as left behind.
TEST_F(PriceListsTest, PeriodicModeReplicatesNoneOfTheOtherOperations) {
    r.agregue("002", "Sucursal norte");
    r.modo("SI", "PERIODICA");
    // Recalculation needs both flags, on the list and on the price row; with one of them missing
    // the row would keep its price.
    db.exec("update lista_precios set lipr_auto = 'S' where lipr_cod = 1");
    db.exec("update precios_articulo set prar_auto = 'S' where lipr_cod = 1 and arti_cod = '1001'");
    auto w = ventana();
    ubique(w, 1);
    tecla(w->DBGridEh1, Qt::Key_F9);
    EXPECT_EQ(valor("select prar_fijo from precios_articulo where lipr_cod = 1 and arti_cod = '1001'"), "562");

    tecla(w->DBGridEh1, Qt::Key_F5);
    elija(w->CBListabase, 1);
    w->ENuevalista->setText("7");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(valor("select count(*) from precios_articulo where lipr_cod = 7"), "4");

    tecla(w->DBGridEh1, Qt::Key_F7);
    elija(w->CBLista, 1);
    // The first F2 checks the figures and opens the article range, the second one runs the change.
    tecla(w->DBGridEh1, Qt::Key_F2);
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w->PModificar->isHidden());

    ubique(w, 7);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_TRUE(w.isNull());
    // The only message of the whole sequence is the question before deleting; the other operations
    // finish without one.
    EXPECT_TRUE(guion.shown().size() == 1) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(valor("select count(*) from lista_precios where lipr_cod = 7"), "0");
    // The price in "002" from before the recalculation, against 562 here.
    EXPECT_EQ(en("select prar_fijo from precios_articulo where lipr_cod = 1 and arti_cod = '1001'"), "330");
    EXPECT_EQ(en("select count(*) from lista_precios where lipr_cod = 7"), "0");
    EXPECT_TRUE(r.diario().isEmpty());
}

TEST_F(PriceListsTest, DeleteTakesListAndPricesHereAndInRelatedCompanies) {
    companias();
    auto w = ventana();
    ubique(w, 1);
    guion.no();
    tecla(w->DBGridEh1, Qt::Key_F3);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.last(), "Esta seguro de eliminar la lista Mayoristas?. Esto eliminará los precios de todos los "
                            "artículos en esa lista.");
    // Answering no leaves the window open and all four prices in place.
    EXPECT_EQ(valor("select count(*) from precios_articulo where lipr_cod = 1"), "4");

    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(valor("select count(*) from lista_precios where lipr_cod = 1"), "0");
    EXPECT_EQ(valor("select count(*) from precios_articulo where lipr_cod = 1"), "0");
    EXPECT_EQ(en("select count(*) from lista_precios where lipr_cod = 1"), "0");
    EXPECT_EQ(en("select count(*) from precios_articulo where lipr_cod = 1"), "0");
    // The prices of the other list in "002" must stay: the deletion there is limited to the
    // deleted code.
    EXPECT_EQ(en("select count(*) from precios_articulo where lipr_cod = 0"), "6");
    // The company left behind is journalled under the deleted list, not its successor.
    EXPECT_EQ(r.diario(), QStringList{"L|1|003|" + servidor});
}

TEST_F(PriceListsTest, AListTheDatabaseRefusesKeepsItsPricesAndNothingLeaves) {
    r.agregue("002", "Sucursal norte");
    // This row refers to list 1 and makes the database refuse its deletion.
    db.exec("insert into lista_precios_en_uso (lpeu_id, lipr_cod) values (1, 1)");
    auto w = ventana();
    ubique(w, 1);
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    ASSERT_FALSE(w.isNull());
    // The question and then the database's refusal.
    EXPECT_EQ(guion.shown().size(), 2) << guion.texts().join(" / ").toStdString();
    EXPECT_EQ(valor("select count(*) from lista_precios where lipr_cod = 1"), "1");
    // The prices must survive together with the list, here and in "002". A deletion that kept the
    // list but lost its prices would leave 0.
    EXPECT_EQ(valor("select count(*) from precios_articulo where lipr_cod = 1"), "4");
    EXPECT_EQ(en("select count(*) from precios_articulo where lipr_cod = 1"), "4");
    EXPECT_TRUE(r.diario().isEmpty());
    // The cursor is still on the refused list, so the window shows what the database holds.
    EXPECT_EQ(w->CListprec->field("LIPR_COD").asInt(), 1);
}

TEST_F(PriceListsTest, RecalculationSendsTheRowsItRecalculated) {
    r.agregue("002", "Sucursal norte");
    db.exec("update lista_precios set lipr_auto = 'S' where lipr_cod = 1");
    db.exec("update precios_articulo set prar_auto = 'S', prar_margen = 20 where lipr_cod = 1 and arti_cod = '1001'");
    // Not recalculated: a fixed row of the automatic list, an automatic row of a fixed list.
    db.exec("update precios_articulo set prar_fijo = 99 where lipr_cod = 1 and arti_cod = '1002'");
    // 98 here and 99 above act as markers: they exist only in this database, so finding either in
    // "002" would mean that a row was sent without being recalculated.
    db.exec("update precios_articulo set prar_auto = 'S', prar_fijo = 98 where lipr_cod = 0 and arti_cod = '1001'");
    auto w = ventana();
    // The cursor stands on list 0, yet the row of list 1 is recalculated: F9 does not depend on
    // the selected list.
    ubique(w, 0);
    tecla(w->DBGridEh1, Qt::Key_F9);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" / ").toStdString();
    // 450 over a margin of 20 %, rounded to units, halves to even.
    EXPECT_EQ(valor("select prar_fijo from precios_articulo where lipr_cod = 1 and arti_cod = '1001'"), "562");
    // Only 1/1001 changes in "002", and it arrives with its automatic flag. The inner order by
    // fixes the sequence of the joined text. Text joined in SQL keeps the column's decimals, hence
    // 562.00 here and "562" when the value is read alone.
    EXPECT_EQ(en("select list(lipr_cod || '/' || arti_cod || '=' || prar_fijo || '/' || prar_auto, ' ') from "
                 "(select * from precios_articulo where arti_cod in ('1001', '1002') order by lipr_cod, arti_cod)"),
              "0/1001=450.00/N 0/1002=120.00/N 1/1001=562.00/S 1/1002=85.00/N");
    EXPECT_TRUE(r.diario().isEmpty());
}

TEST_F(PriceListsTest, CopyCarriesThePricesAndAnExistingCodeCopiesNothing) {
    r.agregue("002", "Sucursal norte");
    auto w = ventana();
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_FALSE(w->PCopia->isHidden());
    EXPECT_EQ(w->BCopiar->text(), "F2:Copia lista");
    struct Caso {
        int base;
        const char* codigo;
    };
    // A base of -1 stands for no list chosen. The others have a base but a code that is empty, not
    // a number, zero or not whole, and all of them get the same message.
    for (const Caso& c : {Caso{-1, "7"}, Caso{1, ""}, Caso{1, "siete"}, Caso{1, "0"}, Caso{1, "7.5"}}) {
        if (c.base < 0) w->CBListabase->setCurrentIndex(-1);
        else elija(w->CBListabase, c.base);
        w->ENuevalista->setText(c.codigo);
        tecla(w->DBGridEh1, Qt::Key_F2);
        EXPECT_EQ(guion.last(), Tflistprecios::kSinCopia) << c.codigo;
    }
    EXPECT_EQ(valor("select count(*) from lista_precios"), "2");

    elija(w->CBListabase, 1);
    w->ENuevalista->setText("1");
    const int antes = guion.shown().size();
    tecla(w->DBGridEh1, Qt::Key_F2);   // refused by the database
    // One more message than before and the panel still open, so the user can correct the code and
    // try again.
    EXPECT_EQ(guion.shown().size(), antes + 1);
    EXPECT_EQ(valor("select count(*) from precios_articulo where lipr_cod = 1"), "4");
    EXPECT_FALSE(w->PCopia->isHidden());
    EXPECT_TRUE(r.diario().isEmpty());

    w->ENuevalista->setText("7");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w->PCopia->isHidden());
    EXPECT_TRUE(w->CListprec->locate("LIPR_COD", 7));   // read again
    // The same query runs for the source list, the copy and the copy in "002". Its inner order
    // makes the three texts comparable as they are.
    const char* precios = "select list(arti_cod || '=' || prar_fijo || '/' || prar_cantmin, ' ') from "
                          "(select * from precios_articulo where lipr_cod = ? order by arti_cod)";
    const QString del_uno = valor(precios, {1});
    EXPECT_EQ(valor(precios, {7}), del_uno);
    EXPECT_EQ(r.valor("002", precios, {7}).toString(), del_uno);
    // Name and default flag joined: the copy keeps the name of its base and is not a default list.
    EXPECT_EQ(en("select lipr_nom || lipr_predet from lista_precios where lipr_cod = 7"), "MayoristasN");
    EXPECT_TRUE(r.diario().isEmpty());
}

TEST_F(PriceListsTest, ChangeInAllArticlesOfOneFamily) {
    r.agregue("002", "Sucursal norte");
    // This price exists only in this database and its article has no family, so it can be told
    // apart both in the range and in "002".
    db.exec("insert into precios_articulo (lipr_cod, arti_cod, prar_fijo) values (1, '9001', 18000)");
    auto w = ventana();
    tecla(w->DBGridEh1, Qt::Key_F7);
    EXPECT_FALSE(w->PModificar->isHidden());
    // Figures proposed before a list is chosen; the margin starts empty.
    EXPECT_EQ(QStringList({w->CBAuto->currentText(), w->EComi->text(), w->ECantmin->text(), w->EMargen->text()}).join("|"),
              "S|0|0.1|");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), Tflistprecios::kSinLista);
    // A chosen list fills its figures.
    elija(w->CBLista, 1);
    EXPECT_EQ(QStringList({w->CBAuto->currentText(), w->EMargen->text(), w->EUtil->text(), w->EComi->text(),
                           w->EComimonto->text()})
                  .join("|"),
              "N|20|25|1|0");
    struct Caso {
        QLineEdit* caja;
        const char* texto;
        const char* titulo;
    };
    // Each bad text goes into its own box and the old one is put back at the end of the round, so
    // the message names the box under test. "1,5" fails because the comma is not a decimal sign,
    // and "1.005" is refused as an amount with three decimals.
    for (const Caso& c : {Caso{w->EMargen, "", "Margen"}, Caso{w->EUtil, "x", "Utilidad"},
                          Caso{w->EComi, "1,5", "Comisión%"}, Caso{w->EComimonto, "1.005", "Comisión monto"},
                          Caso{w->ECantmin, " ", "Cant.Min"}}) {
        const QString antes = c.caja->text();
        c.caja->setText(c.texto);
        tecla(w->DBGridEh1, Qt::Key_F2);
        EXPECT_EQ(guion.last(), QString("Debe indicar un valor numérico en ") + c.titulo + ".");
        EXPECT_TRUE(w->Rango->isHidden());
        c.caja->setText(antes);
    }
    w->CBAuto->setCurrentText("S");
    w->EMargen->setText("30");
    w->EUtil->setText("42.8571");
    w->EComi->setText("2.5");
    // A comma before three digits is accepted as a thousands separator: this is stored as 1000.00.
    w->EComimonto->setText("1,000");
    w->ECantmin->setText("6");
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w->Rango->isHidden());
    w->Rango->FamIni->setCurrentIndex(w->Rango->FamIni->findData("01"));
    // Refused at the last step too, nothing runs.
    w->EMargen->clear();
    // The figures are checked again when the range is confirmed, because the boxes can change
    // after the range opens. The margin in the table is still 20.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Debe indicar un valor numérico en Margen.");
    EXPECT_EQ(valor("select prar_margen from precios_articulo where lipr_cod = 1 and arti_cod = '1001'"), "20");
    w->EMargen->setText("30");
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w->Rango->isHidden());
    EXPECT_TRUE(w->PModificar->isHidden());
    const char* filas = "select list(arti_cod || '=' || prar_fijo || '/' || prar_auto || '/' || prar_margen || '/' || "
                        "prar_util || '/' || prar_comi || '/' || prar_comimonto || '/' || prar_cantmin, ' ') from "
                        "(select * from precios_articulo where lipr_cod = 1 order by arti_cod)";
    // "Desde" alone is that family only: 3001 (family 02) and 9001 (none) keep theirs.
    const QString esperado = "1001=330.00/S/30.0000/42.8571/2.5000/1000.00/6.0000 "
                             "1002=85.00/S/30.0000/42.8571/2.5000/1000.00/6.0000 "
                             "2001=32000.00/S/30.0000/42.8571/2.5000/1000.00/6.0000 "
                             "3001=6600.00/N/20.0000/25.0000/1.0000/0.00/12.0000";
    // Only flags and figures change: 1001 keeps its price of 330.00 although its margin goes from
    // 20 to 30, since this operation does not recalculate.
    EXPECT_EQ(valor(filas), esperado + " 9001=18000.00/N/0.0000/0.0000/0.0000/0.00/0.0000");
    EXPECT_EQ(en(filas), esperado);
    // The same article in another list keeps its margin, so the change is limited to the chosen
    // list.
    EXPECT_EQ(en("select prar_margen from precios_articulo where lipr_cod = 0 and arti_cod = '1001'"), "35");
    EXPECT_TRUE(r.diario().isEmpty());
}

TEST_F(PriceListsTest, OtherWindowsOpenFromTheList) {
    QString lista_en_revision = "-";
    // The factory reads the list code at the moment the window is created, which shows that the
    // code must be set before the window opens. The initial "-" tells a factory that was not
    // called from an empty code.
    ventanas::registre("Tfbuscrevision", [&] {
        lista_en_revision = fdmArt->lista_precios;
        auto* v = new kit::Window;
        v->setObjectName("Tfbuscrevision");
        return v;
    });
    auto w = ventana();
    ubique(w, 1);
    auto abiertas = [this] {
        QStringList l;
        for (kit::Window* v : s.principal->workspace()->children()) l << v->objectName();
        return l;
    };
    // F6 and F4 act by click only.
    tecla(w->DBGridEh1, Qt::Key_F6);
    tecla(w->DBGridEh1, Qt::Key_F4);
    EXPECT_EQ(abiertas(), QStringList{"Flistprecios"});
    tecla(w->DBGridEh1, Qt::Key_F8);
    w->BRevisar->click();
    w->BDescuentos->click();
    EXPECT_EQ(abiertas(), (QStringList{"Flistprecios", "Fcalcprecios", "Tfbuscrevision", "Fdesctosart"}));
    EXPECT_EQ(lista_en_revision, "1");
    // The factory holds references to local variables of this test, so it must leave the registry
    // before they go out of scope.
    ventanas::retire("Tfbuscrevision");
}

struct PriceListsNoRightTest : DetalleTest {
    PriceListsNoRightTest() : DetalleTest("USUARIO1") {}
};

TEST_F(PriceListsNoRightTest, NeitherPriceWindowOpensWithoutTheRight) {
    auto lista = abra<Tflistprecios>(s);
    // Deferred deletions are not carried out by processEvents alone outside a running event loop.
    // They are sent by hand so that the QPointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    EXPECT_TRUE(lista.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
    // The right is granted while the session is open and the next opening already honours it,
    // without a new login. The message count stays at 1.
    db.exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) values ('USUARIO1', 'FACTURACION', 126, 'S')");
    auto otra = abra<Tflistprecios>(s);
    EXPECT_FALSE(otra.isNull());
    EXPECT_EQ(guion.shown().size(), 1);
}

} // namespace
