// The NIIF chart of accounts: the list's rights, inactive accounts, consultation mode,
// exact positioning and deletion; the NIIF new and modify windows.

#include "support.h"
#include "support/testdb.h"

#include "accounting/cuenta.h"
#include "accounting/cuentas.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QGroupBox>

using namespace cnttest;

namespace {

// Opens the NIIF chart windows on a database whose vouchers the tests write themselves, then
// drives them by keys and clicks and checks the result three ways: the window's rows, the messages
// logged in guion, and the tables. Demo customer documents are removed after the base SetUp
// because a posted line decides whether an account can be deleted or its flags changed.
struct NiifChartTest : AccountingTest {
    void SetUp() override {
        AccountingTest::SetUp();
        testsupport::removeDemoCustomerDocuments(db);   // the chart's lines are the test's own
    }
    // Gives the zero-based row of a code in the window's current result, or -1 when the list
    // leaves it out. It reads by row index instead of moving the record, so the selected account
    // stays as it was.
    int fila(Tfcuentasniif* w, const char* codigo) {
        const int c = w->resultado->field("CUEN_COD").index();
        for (int i = 0; i < w->resultado->rowCount(); ++i)
            if (w->resultado->value(i, c).toString() == L(codigo)) return i;
        return -1;
    }
};

TEST_F(NiifChartTest, InactiveAccountsShowOnlyWhenAskedAndInRed) {
    sql("update cuentas_niif set cuen_activa = 'N' where cuen_cod = '1105'");
    auto w = abra<Tfcuentasniif>(s);
    EXPECT_EQ(w->windowTitle(), "Mantenimiento de cuentas NIIF");
    EXPECT_EQ(fila(w, "1105"), -1);
    w->CBInactivas->click();
    // The row is looked up again because the click changed the list. The assertion stops the test
    // before -1 could be used as a grid row.
    const int inactiva = fila(w, "1105");
    ASSERT_GE(inactiva, 0);
    w->resultado->first();
    EXPECT_EQ(w->DBGridEh1->cellStyle(inactiva, 1).text, QColor(Qt::red));
    EXPECT_NE(w->DBGridEh1->cellStyle(fila(w, "143505"), 1).text, QColor(Qt::red));
    // The first two levels stand out.
    const kit::CellStyle uno = w->DBGridEh1->cellStyle(fila(w, "4"), 1);
    const kit::CellStyle dos = w->DBGridEh1->cellStyle(fila(w, "11"), 1);
    const kit::CellStyle seis = w->DBGridEh1->cellStyle(fila(w, "413505"), 1);
    EXPECT_TRUE(uno.bold && uno.pointSize == 10);
    EXPECT_TRUE(dos.bold && dos.pointSize == 9);
    EXPECT_TRUE(!seis.bold && seis.pointSize == 8);

    // The search ignores case and keeps the inactive ones out unless asked: "Caja" (1105,
    // inactive) and "Caja general" (110505).
    w->EBuscar->setText("CAJA");
    w->busque();
    EXPECT_EQ(w->resultado->rowCount(), 2);
    // The box was still ticked from the first click, which is why the search found both accounts.
    // Unticking it refreshes the searched list without another busque() and leaves only 110505.
    w->CBInactivas->click();
    EXPECT_EQ(w->resultado->rowCount(), 1);
    EXPECT_EQ(fila(w, "1105"), -1);
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" | ").toStdString();
}

TEST_F(NiifChartTest, AccountsNiifLinesUseAreNotDeleted) {
    comprobante("000001", {"143505"}, true);
    comprobante("000002", {"1105"});   // a local line names no NIIF account
    auto w = abra<Tfcuentasniif>(s);
    // F3 acts on the current record, so each deletion first locates its account. A failed locate
    // must stop the test, or the key would fall on another row.
    ASSERT_TRUE(w->resultado->locate("CUEN_COD", "143505"));
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "La cuenta NIIF '143505' ya tiene movimientos y no puede ser eliminada.");
    EXPECT_EQ(texto("select count(*) from cuentas_niif where cuen_cod = '143505'"), "1");

    ASSERT_TRUE(w->resultado->locate("CUEN_COD", "1105"));
    // The answer is queued before the key is sent, since the question appears and is answered
    // while tecla runs.
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Desea borrar definitivamente la cuenta NIIF 1105 ?");
    EXPECT_EQ(texto("select count(*) from cuentas_niif where cuen_cod = '1105'"), "0");

    // Deleting needs right 2.
    solo_opciones({1});
    // The window was opened with more rights and is still the same one, so the refusal shows that
    // the right is looked up when F3 is pressed, not only on opening.
    ASSERT_TRUE(w->resultado->locate("CUEN_COD", "413505"));
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Acceso no permitido. comuníquese con el administrador del sistema.");
    EXPECT_EQ(texto("select count(*) from cuentas_niif where cuen_cod = '413505'"), "1");
}

TEST_F(NiifChartTest, RightsPickerAndConsultation) {
    // Right 1 opens the list.
    solo_opciones({0, 2});
    auto sin = abra<Tfcuentasniif>(s);
    EXPECT_TRUE(sin.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
    // Full rights return for the rest of the test. The refusal stays in the message log, which is
    // why the final list of texts begins with it.
    s.principal->administrador = true;

    // A picker positions on the very code only and keeps its buttons.
    QString posicion;
    bool botones = false;
    // Runs while the picker is open and copies what it needs into the captured locals, because
    // after elija() the picker is done. Both picker calls below reuse it.
    auto elija_actual = [&](kit::Window* v) {
        auto* c = qobject_cast<Tfcuentasniif*>(v);
        ASSERT_TRUE(c);
        posicion = actual(c->resultado);
        botones = c->SBBorrar->isVisibleTo(c) && c->SBModificar->isVisibleTo(c) && c->SBNueva->isVisibleTo(c);
        c->elija();
    };
    // The handler has to be registered before elija_cuenta, which returns only once an account is
    // chosen. It is registered again for the second call.
    guion.modal(elija_actual);
    EXPECT_EQ(cnt.elija_cuenta(true, "143505"), std::optional<QString>("143505"));
    EXPECT_TRUE(botones);
    guion.modal(elija_actual);
    // 1435 is only the beginning of 143505 and not matched as a code, so the picker stays on its
    // first row and elija() returns that row's code, 1.
    EXPECT_EQ(cnt.elija_cuenta(true, "1435"), std::optional<QString>("1"));
    EXPECT_EQ(posicion, "1");

    // Opened for consultation, Enter modifies; every activation clears the hand-off.
    vuelva(s);
    // The flag is a one-time hand-off: the window reads it while opening and resets it, so the
    // next window does not inherit the mode.
    s.dm->modo_consulta = true;
    auto w = abra<Tfcuentasniif>(s);
    EXPECT_FALSE(s.dm->modo_consulta);
    EXPECT_EQ(w->BSaldos->text(), "F7:&Saldos");
    tecla(w->DBGridEh1, Qt::Key_F7);   // nothing behind it
    tecla(w->DBGridEh1, Qt::Key_F8);
    EXPECT_EQ(s.principal->workspace()->children().size(), 1);
    // A leftover code is planted to show that activation empties the field. The Enter below must
    // then hand over the selected 413505 afresh.
    cnt.cuenta_elegida = "viejo";
    w->runActivation();
    EXPECT_TRUE(cnt.cuenta_elegida.isEmpty());
    ASSERT_TRUE(w->resultado->locate("CUEN_COD", "413505"));
    w->DBGridEh1->setFocus();
    tecla(w->DBGridEh1, Qt::Key_Return);
    auto* mod = qobject_cast<Tfmodcuentaniif*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(mod);
    EXPECT_EQ(mod->ECodigo->text(), "413505");
    EXPECT_EQ(guion.texts(), (QStringList{"Acceso no permitido. comuníquese con el administrador del sistema.",
                                          "Fcuentasniif", "Fcuentasniif"}));
}

TEST_F(NiifChartTest, ModifyLooksAtNiifLinesAndItsCancelButtonDoesNothing) {
    comprobante("000001", {"1105"});   // local lines only
    comprobante("000002", {"143505"}, true);
    // Account 14 has no line of its own, but 143505 beneath it has a NIIF one. That is enough to
    // lock the flags of 14 as well.
    cnt.cuenta_elegida = "14";
    auto w = abra<Tfmodcuentaniif>(s);
    EXPECT_EQ(w->windowTitle(), "Modificar cuenta NIIF");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(384, 301)));
    EXPECT_FALSE(w->CBTercero->isEnabled());
    EXPECT_FALSE(w->RGTipo->isEnabled());
    EXPECT_TRUE(w->findChild<QWidget*>("RGTipo_A")->property("text").toString() == "&A. Fijo");
    EXPECT_EQ(w->CBAjustable, nullptr);
    // F5 moves to the next code and F4 to the previous one. The ten F4 presses below match the ten
    // accounts listed there, so a demo account added between 1105 and 143505 changes the count.
    tecla(w->ENombre, Qt::Key_F5);   // next: 143505, used itself
    EXPECT_EQ(w->ECodigo->text(), "143505");
    EXPECT_FALSE(w->CBCentro->isEnabled());
    // 14, the demo's advances to suppliers 133005 and 1330, its receivables 130505, 1305 and
    // 13, then 111005, 1110, 110505, 1105
    for (int i = 0; i < 10; ++i) tecla(w->ENombre, Qt::Key_F4);
    // 1105: only a local line names it
    EXPECT_EQ(w->ECodigo->text(), "1105");
    EXPECT_TRUE(w->CBCentro->isEnabled());

    // The flags go to NIIF sub-accounts on Yes.
    cuenta("110505", "Caja general", true);
    w->CBTercero->setChecked(true);
    guion.yes();
    tecla(w->ENombre, Qt::Key_F2);
    // The filter on 11 also brings 11, 1110 and 111005, which must keep N. Only 1105 and its
    // sub-account 110505 take the S.
    EXPECT_EQ(filas("select cuen_cod || cuen_tercero from cuentas_niif where cuen_cod starting with '11' order by cuen_cod"),
              (QStringList{"11N", "1105S", "110505S", "1110N", "111005N"}));
    EXPECT_EQ(texto("select cuen_tercero from cuentas where cuen_cod = '1105'"), "N");

    // "Esc: Cancelar" is a button without an action; "Salir" discards and closes.
    EXPECT_TRUE(escriba(w, w->ENombre, "No se guarda"));
    w->BCancelar->click();
    ASSERT_FALSE(w.isNull());
    w->BSalir->click();
    // Qt destroys a window closed with deleteLater only when the deferred delete event is handled.
    // Without this call the pointer could still be set although the window had closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(texto("select cuen_nom from cuentas_niif where cuen_cod = '1105'"), "Caja");
}

TEST_F(NiifChartTest, NewNiifAccountNeedsCodeAndNameOnly) {
    // The parent gets the flag before the window opens, so that 110520, typed below, has something
    // to inherit.
    sql("update cuentas_niif set cuen_centro = 'S' where cuen_cod = '1105'");
    auto w = abra<Tfnvacuentaniif>(s);
    EXPECT_EQ(w->windowTitle(), "Nueva cuenta NIIF");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(384, 301)));
    EXPECT_EQ(w->BPuc, nullptr);
    EXPECT_TRUE(escriba(w, w->ECodigo, "143505"));
    EXPECT_EQ(guion.last(), "La cuenta 143505 ya existe.");
    EXPECT_TRUE(escriba(w, w->ECodigo, "110520"));   // parent 1105 of the local chart
    EXPECT_TRUE(w->CBCentro->isChecked());
    tecla(w->ENombre, Qt::Key_F5);   // no official chart here
    EXPECT_EQ(s.principal->workspace()->children().size(), 1);
    EXPECT_TRUE(escriba(w, w->ENombre, "Caja moneda extranjera"));
    tecla(w->ENombre, Qt::Key_F2);
    // The five flags are read as one string in query order: third party N, centre S taken from
    // 1105, withholding N, type N, active S.
    EXPECT_EQ(texto("select cuen_tercero || cuen_centro || cuen_retencion || cuen_tipo || cuen_activa from cuentas_niif "
                    "where cuen_cod = '110520'"),
              "NSNNS");
    EXPECT_EQ(texto("select count(*) from cuentas where cuen_cod = '110520'"), "0");
}

} // namespace
