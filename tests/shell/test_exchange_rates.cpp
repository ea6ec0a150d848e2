// Daily exchange rate and currency list on the test company database (default currency 2).

#include "sesion.h"

#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/monedas.h"
#include "shell/principal.h"
#include "shell/tasacambio.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QTest>

using namespace shelltest;

namespace {

// The helpers go straight to the table, past the window and its dataset, so a test can compare
// what is stored with what the editor shows. `hoy` is read once per fixture, so the rows a test
// inserts and the rows it checks share one date.
struct ExchangeRateTest : WindowTest {
    QDate hoy = QDate::currentDate();

    // Values bind in the order of the question marks (date, currency, value), which is not the
    // order of the parameters. The rate travels as text, so a test fixes its exact digits.
    void tasa(int moneda, const QDate& fecha, const char* valor) {
        s.dm->Velmora.exec("insert into tasa_cambio_moneda (taca_id, taca_fecha, timo_cod, taca_valor) values (0, ?, ?, ?)",
                           {fecha, moneda, QString::fromLatin1(valor)});
    }
    // Gives the number as plain text without the display format: the rate the editor shows as
    // 3,112.40 reads back here as "3112.4".
    QString guardada(int moneda, const QDate& fecha) {
        return s.dm->Velmora
            .scalar("select taca_valor from tasa_cambio_moneda where timo_cod = ? and taca_fecha = ?", {moneda, fecha})
            .toString();
    }
    // The QPointer turns null once the window is destroyed, which is how the tests tell that a
    // save closed it. The namespace must be spelled out because this member hides the free
    // function of the same name.
    QPointer<Tftasacambiodia> abra() { return shelltest::abra<Tftasacambiodia>(s); }
    // Selects by the currency code kept as item data, not by position, so the order of the list
    // does not matter. A code missing from the list gives index -1, which clears the selection.
    void moneda(Tftasacambiodia* w, int cod) { w->CBMoneda->setCurrentIndex(w->CBMoneda->findData(cod)); }
};

TEST_F(ExchangeRateTest, StartUpAsksOnlyWhenTodaysRateIsMissingAndTheSettingSaysSo) {
    // The reload is part of the change: settings are read from a cache, so the update alone would
    // not be noticed.
    auto ponga = [&](const char* valor) {
        s.dm->Velmora.exec("update configuracion set conf_valor = ? where conf_propiedad = "
                           "'PREGUNTAR TASA DE CAMBIO EN DOCUMENTOS DE CUENTAS POR PAGAR'",
                           {QString::fromLatin1(valor)});
        s.dm->cargue_configuracion();
    };
    // No rate is stored for today at this point, so the next answer depends on the setting alone.
    EXPECT_FALSE(Tftasacambiodia::tasa_registrada());
    EXPECT_FALSE(Tftasacambiodia::pedir_tasa_al_iniciar());   // setting "NO"
    ponga("SI");
    EXPECT_TRUE(Tftasacambiodia::pedir_tasa_al_iniciar());
    tasa(3, hoy, "4000");   // another currency does not count
    EXPECT_TRUE(Tftasacambiodia::pedir_tasa_al_iniciar());
    tasa(2, hoy, "4100.50");
    EXPECT_TRUE(Tftasacambiodia::tasa_registrada());
    EXPECT_FALSE(Tftasacambiodia::pedir_tasa_al_iniciar());
    // Without an argument the check means today; with one it tests that day. The starting data has
    // a rate for 17 November 2016 and none for the 18th.
    EXPECT_TRUE(Tftasacambiodia::tasa_registrada(QDate(2016, 11, 17)));
    EXPECT_FALSE(Tftasacambiodia::tasa_registrada(QDate(2016, 11, 18)));
}

TEST_F(ExchangeRateTest, TodaysStoredRateIsEditedAndSaved) {
    // The row must exist before the window opens, because the lookup made on opening decides
    // between editing a stored rate and starting a new one.
    tasa(2, hoy, "4100.5");
    auto w = abra();
    EXPECT_EQ(w->windowTitle(), "Tasa de cambio diaria");
    EXPECT_EQ(w->DTPFecha->date(), hoy);
    EXPECT_EQ(w->CBMoneda->currentData().toInt(), 2);
    EXPECT_EQ(w->CTasa->state(), ds::State::Edit);
    // Shown with a thousands comma and two decimals, so 4100.5 becomes 4,100.50.
    EXPECT_EQ(w->ETasa->text(), "4,100.50");
    w->ETasa->setText("4,123.46");
    tecla(w->ETasa, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guardada(2, hoy), "4123.46");
    // Three rates to start with plus the one inserted above make four. A fifth would mean the save
    // had added a row instead of updating today's.
    EXPECT_EQ(s.dm->Velmora.scalar("select count(*) from tasa_cambio_moneda").toInt(), 4);
}

TEST_F(ExchangeRateTest, DatesAndCurrenciesMoveBetweenRows) {
    auto w = abra();
    EXPECT_EQ(w->CTasa->state(), ds::State::Insert);   // no rate today
    EXPECT_EQ(w->ETasa->text(), "");
    // A day with a stored rate shows it; typing then moving away loses the typed value.
    w->DTPFecha->setDate(QDate(2016, 11, 17));
    EXPECT_EQ(w->ETasa->text(), "3,112.40");
    EXPECT_EQ(w->CTasa->state(), ds::State::Edit);
    // This text stays in the editor only. Changing the currency loads another row over it, and
    // coming back to currency 2 shows the stored 3,112.40 again.
    w->ETasa->setText("9999");
    moneda(w, 3);
    EXPECT_EQ(w->ETasa->text(), "3,321.85");
    moneda(w, 2);
    EXPECT_EQ(w->ETasa->text(), "3,112.40");
    // A day without one starts a new row for that day and currency.
    w->DTPFecha->setDate(QDate(2016, 11, 20));
    EXPECT_EQ(w->CTasa->state(), ds::State::Insert);
    // Both key fields are filled from the two selectors as soon as the row is started, before a
    // rate is typed.
    EXPECT_EQ(w->CTasa->field("TIMO_COD").asInt(), 2);
    EXPECT_EQ(w->CTasa->field("TACA_FECHA").asDate(), QDate(2016, 11, 20));
    w->ETasa->setText("3150");
    w->BGrabar->click();
    // The window is deleted through a posted event, and no event loop runs here to deliver it.
    // Without this call `w` would still be non-null on the next line.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guardada(2, QDate(2016, 11, 20)), "3150");
    EXPECT_GT(s.dm->Velmora.scalar("select taca_id from tasa_cambio_moneda where taca_fecha = '2016-11-20'").toInt(), 3);
    EXPECT_EQ(guardada(2, QDate(2016, 11, 17)), "3112.4");   // the abandoned value never reached it
}

TEST_F(ExchangeRateTest, BadRatesAreRefusedAndFailedSavesStayInEdit) {
    auto w = abra();
    // Empty, zero and negative input get the same message, and the window stays open, so one
    // window serves all three passes. The ASSERT on `w` stops the test before a closed window is
    // used.
    for (const char* malo : {"", "0", "-5"}) {
        w->ETasa->setText(QString::fromLatin1(malo));
        tecla(w->ETasa, Qt::Key_F2);
        ASSERT_FALSE(w.isNull()) << malo;
        EXPECT_EQ(guion.last(), "Digite una tasa de cambio mayor que cero.");
    }
    // Another user stores today's rate meanwhile: the insert collides.
    tasa(2, hoy, "4000");
    // The three refusals above have already been recorded, so the collision is measured as exactly
    // one dialog more than this count.
    const int antes = guion.shown().size();
    w->ETasa->setText("4050.25");
    tecla(w->ETasa, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(guion.shown().size(), antes + 1);
    EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error) << guion.last().toStdString();
    // The two values go together: the row is already held by the dataset, so it is being edited,
    // yet its status still marks it as one the database does not have.
    EXPECT_EQ(w->CTasa->state(), ds::State::Edit);   // the new row, still pending
    EXPECT_EQ(w->CTasa->rowStatus(), ds::RowStatus::Inserted);
    // The typed text survives as it was entered, without a thousands comma, and the field holds
    // the same digits, so the user can try again without retyping.
    EXPECT_EQ(w->ETasa->text(), "4050.25");
    EXPECT_EQ(w->CTasa->field("TACA_VALOR").asString(), "4050.25");
    // The rate stored by the other user is left as it was.
    EXPECT_EQ(guardada(2, hoy), "4000");
}

// A rate typed in another form than the one numbers are shown in is refused with the
// field's message and stays in the editor; nothing is stored from it.
TEST_F(ExchangeRateTest, TypedRatesFollowTheNumberRule) {
    tasa(2, hoy, "4100.5");
    auto w = abra();
    // The cases are a comma as decimal mark, point and comma swapped, digit groups that are not
    // three long, a second decimal point, five decimals, and letters.
    for (const char* malo : {"3150,25", "3.150,25", "12,3,4", "3,150.25.1", "0.12345", "abc"}) {
        w->ETasa->setText(QString::fromLatin1(malo));
        tecla(w->ETasa, Qt::Key_F2);
        ASSERT_FALSE(w.isNull()) << malo;
        EXPECT_EQ(guion.shown().last().kind, kit::dialogs::Kind::Error) << malo;
        EXPECT_TRUE(guion.last().startsWith(QString::fromUtf8("'%1' no es un número válido para el campo Tasa de cambio. "
                                                                "Escríbalo como 1,234.56").arg(malo)))
            << guion.last().toStdString();
        // The rejected text is neither cleared nor reformatted, so the user can correct it in
        // place.
        EXPECT_EQ(w->ETasa->text(), QString::fromLatin1(malo));
        EXPECT_EQ(guardada(2, hoy), "4100.5");
    }
    // Commas count only as thousands marks, so "1,234" is stored as 1234 and not as 1.234. Only
    // the first element names std::pair; the type of the list is deduced from it, and the plain
    // braces after it convert to that type.
    for (const auto& [texto, guardado] : {std::pair{"3150.25", "3150.25"}, {"3,150.25", "3150.25"}, {"1,234", "1234"}}) {
        auto v = abra();
        v->ETasa->setText(QString::fromLatin1(texto));
        tecla(v->ETasa, Qt::Key_F2);
        EXPECT_TRUE(v.isNull()) << texto;
        EXPECT_EQ(guardada(2, hoy), guardado) << texto;
    }
}

TEST_F(ExchangeRateTest, DefaultCurrencyThatIsNoNumberEndsTheWindow) {
    s.dm->Velmora.exec("update configuracion set conf_valor = 'dólar' where conf_propiedad = "
                       "'MONEDA PREDETERMINADA EN OPERACIONES CON EL EXTERIOR'");
    s.dm->cargue_configuracion();
    // With an unusable default currency this check answers false instead of letting the conversion
    // error out.
    EXPECT_FALSE(Tftasacambiodia::tasa_registrada());
    auto w = abra();
    // Two steps are needed: processEvents runs the work queued while the window opened, but it
    // does not deliver deferred deletions posted at this level, so those are sent separately.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    ASSERT_FALSE(guion.shown().isEmpty());
    EXPECT_EQ(guion.shown().first().kind, kit::dialogs::Kind::Error);
}

// ---------------------------------------------------------------- currency list

TEST_F(ExchangeRateTest, CurrencyListSavesEveryEditInOneApply) {
    auto rate = abra();
    rate->BMonedas->click();
    // The list opens as a second child of the workspace and becomes the active one, while the rate
    // window stays open behind it and is used again at the end.
    QPointer<Tfmonedas> w = qobject_cast<Tfmonedas*>(s.principal->workspace()->activeChild());
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->windowTitle(), "Monedas");
    ASSERT_EQ(w->CMonedas->rowCount(), 3);
    w->DBNavigator1->click(kit::NavInsert);
    w->CMonedas->field("TIMO_COD") = 4;
    w->CMonedas->field("TIMO_NOMBRE") = QString("Libra esterlina");
    w->DBNavigator1->click(kit::NavPost);
    ASSERT_TRUE(w->CMonedas->locate("TIMO_COD", 3));
    w->CMonedas->edit();
    w->CMonedas->field("TIMO_NOMBRE") = QString("Euro (UE)");
    w->CMonedas->post();
    ASSERT_TRUE(w->CMonedas->locate("TIMO_COD", 1));
    w->CMonedas->remove();
    EXPECT_EQ(s.dm->Velmora.scalar("select count(*) from tipos_moneda").toInt(), 3);   // nothing yet
    // One key press applies the added, renamed and deleted rows together and closes the window.
    tecla(w->DBGridEh1, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    // The inner query sorts by code before the names are joined, which gives the text a fixed
    // order. Code 1 is gone, 3 has its new name and 4 is added.
    EXPECT_EQ(s.dm->Velmora.scalar("select list(timo_cod || '=' || timo_nombre, ';') from "
                                   "(select * from tipos_moneda order by timo_cod)")
                  .toString(),
              QString::fromUtf8("2=Dólar estadounidense;3=Euro (UE);4=Libra esterlina"));
    // The rate window shows the new list when it is active again.
    rate->runActivation();
    // The combo box is refilled on activation, so it gains the added currency and loses the
    // removed one; findText gives -1 for a text it does not hold.
    EXPECT_GE(rate->CBMoneda->findText("Libra esterlina"), 0);
    EXPECT_EQ(rate->CBMoneda->findText("Peso colombiano"), -1);
}

// F2 pressed while a cell is still being typed saves what the cell shows.
TEST_F(ExchangeRateTest, CurrencyListF2TakesTheValueStillInTheCellEditor) {
    QPointer<Tfmonedas> w = new Tfmonedas;
    s.principal->workspace()->open(w);
    QApplication::processEvents();
    ASSERT_TRUE(w->CMonedas->locate("TIMO_COD", 3));
    w->DBGridEh1->setFocus();
    // Opening the cell editor moves the focus into it, and that is how the next line finds the
    // editor widget.
    w->DBGridEh1->edit(w->DBGridEh1->model()->index(w->CMonedas->recNo(), 1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != w->DBGridEh1);
    // Selecting the old name first makes the typed text replace it rather than extend it.
    QTest::keySequence(editor, QKeySequence::SelectAll);
    QTest::keyClicks(editor, "Euro europeo");
    // The key goes to the cell editor and not to the grid, so the save has to move the unfinished
    // text into the dataset before it applies the changes.
    tecla(editor, Qt::Key_F2);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(s.dm->Velmora.scalar("select timo_nombre from tipos_moneda where timo_cod = 3").toString(), "Euro europeo");
}

TEST_F(ExchangeRateTest, CurrencyListKeepsItsChangesWhenTheSaveFails) {
    QPointer<Tfmonedas> w = new Tfmonedas;
    s.principal->workspace()->open(w);
    w->CMonedas->append();
    w->CMonedas->field("TIMO_COD") = 2;   // exists
    w->CMonedas->field("TIMO_NOMBRE") = QString("Otra");
    // Posting a repeated code succeeds because it only changes the dataset in memory. The clash
    // appears when F2 applies the row to the database.
    w->CMonedas->post();
    tecla(w->DBGridEh1, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(guion.shown().size(), 1);
    EXPECT_TRUE(w->CMonedas->hasChanges());
    // The three stored currencies plus the rejected one, which is still pending.
    EXPECT_EQ(w->CMonedas->rowCount(), 4);
    // Esc drops them.
    tecla(w->DBGridEh1, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(s.dm->Velmora.scalar("select count(*) from tipos_moneda").toInt(), 3);
}

TEST_F(ExchangeRateTest, CurrencyListPopupSavesTheSelectionAsMonedas) {
    QPointer<Tfmonedas> w = new Tfmonedas;
    s.principal->workspace()->open(w);
    EXPECT_EQ(w->DBGridEh1->exportFileName(), "Monedas");
    QStringList entradas;
    // Separators are skipped and the ampersands that mark shortcut letters are removed, leaving
    // only the visible words to compare.
    for (QAction* a : w->DBGridEh1->popupMenu()->actions())
        if (!a->isSeparator())
            entradas << a->text().remove('&');
    EXPECT_EQ(entradas, QStringList({"Copiar", "Selecccionar todo", "Imprimir", "Guardar selección"}));
    const QString archivo = s.directorio.path() + "/Monedas.csv";
    // The path is given beforehand, so the save below gets its file name from the script instead
    // of waiting for a user.
    guion.file(archivo);
    w->DBGridEh1->selectAllRows();
    ASSERT_TRUE(w->DBGridEh1->saveSelection());
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(texto.contains("Peso colombiano") && texto.contains("Euro")) << texto.toStdString();
}

} // namespace

namespace {

// Documentos / Tasa de cambio opens the window only while today's rate is missing.
TEST_F(ExchangeRateTest, MenuOpensTheRateWindowOnlyWhenTodaysRateIsMissing) {
    // The setting still has its starting value "NO" here, so this menu entry opens the window
    // whatever the setting says.
    s.principal->TasaCambio();
    auto* w = qobject_cast<Tftasacambiodia*>(s.principal->workspace()->activeChild());
    ASSERT_NE(w, nullptr);
    w->ETasa->setText("4200");
    w->BGrabar->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The raw pointer `w` must not be used after the deletion is delivered, so closing is checked
    // through the workspace's list of children.
    EXPECT_TRUE(s.principal->workspace()->children().isEmpty());
    EXPECT_TRUE(Tftasacambiodia::tasa_registrada());
    s.principal->TasaCambio();
    EXPECT_TRUE(s.principal->workspace()->children().isEmpty());
}

} // namespace
