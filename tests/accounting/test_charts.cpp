// The local chart of accounts: the list (deleting, searching, picking), the new-account
// window (parents' flags, checks, the official chart, several accounts in a row, a refused
// save) and the modify window (locks, the sub-account question, moving).

#include "support.h"
#include "support/testdb.h"

#include "accounting/cuenta.h"
#include "accounting/cuentas.h"
#include "accounting/puc.h"
#include "platform/kit/form.h"
#include "support/opening.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using namespace cnttest;

namespace {

// Fixture for the chart's windows. Tests prepare accounts straight in the database, act on a
// window by keys or typing, and then read both the window and the table, because a field can show
// a value that has not been stored.
struct ChartTest : AccountingTest {
    void SetUp() override {
        AccountingTest::SetUp();
        testsupport::removeDemoCustomerDocuments(db);   // the demo's customer documents: the test's own figures only
        // Gives the demo's 1105 a sub-account without movements, which the tests use as both a
        // leaf and a child.
        cuenta("110505", "Caja general");
    }
    // Four one-letter columns in one string: third party, centre, withholding and type. "SSNI" is
    // an account with the first two flags on, no withholding and type I. A null in one of them
    // would make the whole result null.
    QString banderas(const char* codigo) {
        return texto("select cuen_tercero || cuen_centro || cuen_retencion || cuen_tipo from cuentas where cuen_cod = ?",
                     {L(codigo)});
    }
    // Reads the choice from the checked button's object name, taking what follows the last
    // underscore: RGTipo_I gives "I". With no button checked the answer is empty.
    static QString tipo(QGroupBox* g) {
        for (auto* r : g->findChildren<QRadioButton*>())
            if (r->isChecked()) return r->objectName().section(u'_', -1);
        return {};
    }
};

TEST_F(ChartTest, ListDeletesOnlyAccountsNoLineUses) {
    cuenta("11050501", "Caja principal");
    // One line on 110505 is enough to block its deletion; the sub-account 11050501 has none yet.
    comprobante("000001", {"110505"});
    auto w = abra<Tfcuentas>(s);
    EXPECT_EQ(w->windowTitle(), "Mantenimiento de cuentas");
    ASSERT_TRUE(w->resultado->locate("CUEN_COD", "110505"));
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.texts(), QStringList{"La cuenta '110505' ya tiene movimientos y no puede ser eliminada."});
    EXPECT_EQ(texto("select count(*) from cuentas where cuen_cod = '110505'"), "1");

    // A line on a sub-account alone does not keep it.
    sql("update comprobante_detalle set cuen_cod = '11050501'");
    // The answer is prepared before the key, since the question is asked and answered inside the
    // key's handling.
    guion.yes();
    tecla(w->DBGridEh1, Qt::Key_F3);
    EXPECT_EQ(guion.last(), "Desea borrar definitivamente la cuenta 110505 ?");
    EXPECT_EQ(texto("select count(*) from cuentas where cuen_cod = '110505'"), "0");
    EXPECT_FALSE(w->resultado->locate("CUEN_COD", "110505"));

    // Every activation reads the chart again.
    cuenta("110510", "Cajas menores");
    // The account was inserted behind the window's back, so only a fresh read can find it.
    w->runActivation();
    EXPECT_TRUE(w->resultado->locate("CUEN_COD", "110510"));

    // F4 modifies the current account, F5 starts a new one.
    tecla(w->DBGridEh1, Qt::Key_F4);
    // Windows opened from the list become children of the main window's workspace, so the active
    // child is the one F4 has just opened.
    auto* mod = qobject_cast<Tfmodcuenta*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(mod);
    EXPECT_EQ(mod->ECodigo->text(), "110510");
    tecla(mod->ENombre, Qt::Key_F11);   // the article list
    EXPECT_STREQ(s.principal->workspace()->activeChild()->metaObject()->className(), "Tfarticulos");
    s.principal->workspace()->activeChild()->closeWindow();
    mod->closeWindow();
    // Deletions put off with deleteLater wait for the event loop, to which the test does not
    // return. Delivering them here removes the closed windows before F5 opens another.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    tecla(w->DBGridEh1, Qt::Key_F5);
    EXPECT_TRUE(qobject_cast<Tfnvacuenta*>(s.principal->workspace()->activeChild()));
}

TEST_F(ChartTest, SearchTakesTheTextLiterally) {
    cuenta("510506", "Honorarios O'Rourke");
    cuenta("510507", "Descuento 100%");
    auto w = abra<Tfcuentas>(s);
    EXPECT_TRUE(w->RBNombre->isChecked());
    // One search: the column to look in, whether the text may stand anywhere or only at the start,
    // the text, and the codes expected in the order of the list.
    struct Caso {
        QRadioButton* columna;
        bool cualquiera;
        const char* texto;
        QStringList codigos;
    };
    // The quote would end a string pasted into the SQL and the percent sign is a wildcard of LIKE,
    // so both must be taken as plain characters: "100%" finds just the account with that text. "6"
    // from the start gives class 6 and what hangs from it, while "0505" anywhere also finds
    // 22050501.
    const Caso casos[] = {
        {w->RBNombre, true, "O'R", {"510506"}},
        {w->RBNombre, true, "100%", {"510507"}},
        {w->RBNombre, true, "Caja", {"1105", "110505"}},
        {w->RBCodigo, false, "6", {"6", "61", "6135", "61350501", "61350502"}},
        {w->RBCodigo, true, "0505", {"110505", "22050501"}},
    };
    for (const Caso& c : casos) {
        c.columna->setChecked(true);
        w->CBCualquiera->setChecked(c.cualquiera);
        w->EBuscar->setText(L(c.texto));
        w->busque();
        QStringList codigos;
        // Gathered row by row, so the comparison checks the order as well as the codes.
        for (int i = 0; i < w->resultado->rowCount(); ++i)
            codigos << w->resultado->value(i, w->resultado->field("CUEN_COD").index()).toString();
        EXPECT_EQ(codigos, c.codigos) << c.texto;
    }
    // A broken query would have shown its error through a message; none of the five searches may
    // cause one.
    EXPECT_TRUE(guion.shown().isEmpty()) << guion.texts().join(" | ").toStdString();
}

TEST_F(ChartTest, PickerStartsOnThePrefixAndAnswersTheCode) {
    QString posicion;
    bool ocultos = false;
    // Runs while elija_cuenta waits below. The captured variables carry what it saw out to the
    // checks after the picker has closed.
    guion.modal([&](kit::Window* v) {
        auto* c = qobject_cast<Tfcuentas*>(v);
        ASSERT_TRUE(c);
        // No account has the code "110", so the picker stands on the first one that begins with
        // it, 1105.
        posicion = actual(c->resultado);
        ocultos = c->SBBorrar->isHidden() && c->SBModificar->isHidden() && c->SBNueva->isHidden();
        tecla(c->DBGridEh1, Qt::Key_F3);   // hidden, and inert: no question
        // One step down goes from 1105 to 110505, the code the call must return; answering 1105
        // would mean the move was ignored.
        c->resultado->next();
        c->acepte();   // Enter
    });
    EXPECT_EQ(cnt.elija_cuenta(false, "110"), std::optional<QString>("110505"));
    EXPECT_EQ(posicion, "1105");
    EXPECT_TRUE(ocultos);
    // The modal call hands over its answer as the return value, so neither hand-off field may keep
    // anything for the next window to pick up.
    EXPECT_TRUE(cnt.cuenta_elegida.isEmpty());
    EXPECT_TRUE(cnt.cuenta_inicial.isEmpty());

    // As a child window: the choice waits in the hand-off field.
    auto w = abra<Tfcuentas>(s);
    ASSERT_TRUE(w->resultado->locate("CUEN_COD", "1105"));
    doble_clic(w->DBGridEh1, w->resultado->recNo(), 1);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(cnt.cuenta_elegida, "1105");
}

TEST_F(ChartTest, NewAccountsTakeTheirParentsFlagsAndFollowOneAnother) {
    // The parent's flags are raised before the window opens; raised ones tell an inherited flag
    // from the plain default, which is off.
    sql("update cuentas set cuen_tercero = 'S', cuen_centro = 'S', cuen_retencion = 'S' where cuen_cod = '1105'");
    auto w = abra<Tfnvacuenta>(s);
    EXPECT_EQ(w->windowTitle(), "Nueva cuenta");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(384, 403)));
    EXPECT_EQ(tipo(w->RGTipo), "N");
    EXPECT_FALSE(w->CBAjustable->isChecked());
    EXPECT_FALSE(w->ECtaAjuste->isEnabled());
    EXPECT_FALSE(w->EBase->isEnabled());

    // An existing code is refused; a new one takes its parent's three flags.
    EXPECT_TRUE(escriba(w, w->ECodigo, "1105"));
    // The check is made when the code is entered, long before saving, and empties the field so
    // that another can be typed.
    EXPECT_EQ(guion.last(), "La cuenta 1105 ya existe.");
    EXPECT_EQ(w->ECodigo->text(), "");
    EXPECT_TRUE(escriba(w, w->ECodigo, "110510"));
    EXPECT_TRUE(w->CBTercero->isChecked() && w->CBCentro->isChecked() && w->CBRetencion->isChecked());
    EXPECT_TRUE(w->EBase->isEnabled());
    EXPECT_FALSE(escriba(w, w->EBase, "12a"));   // the field's own message, the window open
    EXPECT_TRUE(guion.last().contains("no es un número válido")) << guion.last().toStdString();
    // The thousands comma is accepted on entry and dropped when stored: the row further down reads
    // 1000.50.
    EXPECT_TRUE(escriba(w, w->EBase, "1,000.50"));
    EXPECT_TRUE(escriba(w, w->ENombre, "Cajas menores"));
    // One digit more than the limit: of 21 ones the field keeps 20. This overwrites the good code,
    // which is why it is typed again below.
    w->ECodigo->setText(QString(21, u'1'));   // no more than the field holds
    EXPECT_EQ(w->ECodigo->text().size(), 20);
    EXPECT_TRUE(escriba(w, w->ECodigo, "110510"));

    // One adjustment account alone: told, nothing stored.
    w->CBAjustable->setChecked(true);
    // The adjustment accounts can be filled in only while the account is marked as adjustable.
    EXPECT_TRUE(w->ECtaAjuste->isEnabled());
    EXPECT_TRUE(escriba(w, w->ECtaAjuste, "110505"));
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Debe ingresar tanto la cuenta de ajuste como la de corrección.");
    EXPECT_EQ(texto("select count(*) from cuentas where cuen_cod = '110510'"), "0");
    // Inserted while the window is open, so the correction field has to find it in the database
    // and not in a list read earlier.
    cuenta("1115", "Remesas en tránsito");
    EXPECT_TRUE(escriba(w, w->ECtaCorreccion, "1115"));   // an account without sub-accounts
    tecla(w->ENombre, Qt::Key_F2);
    // The three S come from the parent 1105; the final N is the type the window starts with.
    EXPECT_EQ(banderas("110510"), "SSSN");
    EXPECT_EQ(texto("select cuen_basemin || ' ' || cuen_ctajuste || ' ' || cuen_ctacorrecion || ' ' || cuen_ajusdb "
                    "from cuentas where cuen_cod = '110510'"),
              "1000.50 110505 1115 S");

    // The next account starts empty: a second one in a row, unticking the withholding.
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->ECodigo->text(), "");
    // The save leaves the window on a fresh insertion, ready for the next code without reopening.
    EXPECT_EQ(w->CCuenta->state(), ds::State::Insert);
    // The parent is looked up again for this second account. Its withholding flag is then
    // unticked, which also disables the minimum base.
    EXPECT_TRUE(escriba(w, w->ECodigo, "110515"));
    w->CBRetencion->setChecked(false);
    EXPECT_FALSE(w->EBase->isEnabled());
    EXPECT_TRUE(escriba(w, w->ENombre, "Caja de ahorro"));
    w->findChild<QRadioButton*>("RGTipo_I")->setChecked(true);
    w->findChild<QRadioButton*>("RGEstado_N")->setChecked(true);
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_EQ(banderas("110515"), "SSNI");
    // With no withholding the base is stored as null. The -1 stands in for it, as null would wipe
    // out the joined text, and N is the inactive state.
    EXPECT_EQ(texto("select coalesce(cuen_basemin, -1) || cuen_activa from cuentas where cuen_cod = '110515'"), "-1.00N");

    // Code and name are asked for.
    tecla(w->ENombre, Qt::Key_F2);
    // The code is checked before the name: with both empty only the code is asked for, and the
    // name once the code is there.
    EXPECT_EQ(guion.last(), "Falta ingresar el código de la cuenta.");
    EXPECT_TRUE(escriba(w, w->ECodigo, "110520"));
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Falta ingresar el nombre de la cuenta.");
}

TEST_F(ChartTest, ARefusedSaveKeepsTheAccountTyped) {
    auto w = abra<Tfnvacuenta>(s);
    EXPECT_TRUE(escriba(w, w->ECodigo, "110520"));
    EXPECT_TRUE(escriba(w, w->ENombre, "Caja dólares"));
    // Inserted after the code was typed, so the check on entry has already passed and the refusal
    // can come only from the table at the moment of saving.
    cuenta("110520", "Otra caja");   // stored meanwhile by someone else
    tecla(w->ENombre, Qt::Key_F2);
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(guion.last().startsWith("Ya existe el registro en la tabla")) << guion.last().toStdString();
    EXPECT_EQ(w->ECodigo->text(), "110520");
    EXPECT_EQ(w->ENombre->text(), "Caja dólares");
    // Still being edited after the refusal, with both texts in place, so the same key can simply
    // try again.
    EXPECT_TRUE(w->CCuenta->isEditing());

    // Mended, it is saved.
    sql("delete from cuentas where cuen_cod = '110520'");
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_EQ(texto("select cuen_nom from cuentas where cuen_cod = '110520'"), "Caja dólares");
}

TEST_F(ChartTest, NewAccountWindowNeedsItsRight) {
    // These rights do not include the one for new accounts; the window says so and is gone before
    // the test can use it.
    solo_opciones({1, 2, 20});
    auto w = abra<Tfnvacuenta>(s);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(guion.texts(), QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
}

TEST_F(ChartTest, TheOfficialChartStartsTheAccountOver) {
    auto w = abra<Tfnvacuenta>(s);
    // Typed but not saved. Choosing from the official chart replaces this account, and the last
    // count proves that it was not stored on the way.
    EXPECT_TRUE(escriba(w, w->ECodigo, "110525"));
    EXPECT_TRUE(escriba(w, w->ENombre, "Se descarta"));
    guion.modal([](kit::Window* v) {
        auto* p = qobject_cast<Tfpuc*>(v);
        ASSERT_TRUE(p);
        EXPECT_TRUE(p->BSeleccionar->isVisible());
        // This entry brings more than code and name: it is adjustable, names 143599 as its
        // adjustment account and sets the nature.
        ASSERT_TRUE(p->resultado->locate("PUC_COD", "143505"));
        p->acepte();   // Enter
    });
    tecla(w->ENombre, Qt::Key_F5);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->ECodigo->text(), "143505");
    EXPECT_EQ(w->ENombre->text(), "Mercancías no fabricadas por la empresa");
    EXPECT_TRUE(w->CBAjustable->isChecked());
    EXPECT_EQ(w->ECtaAjuste->text(), "143599");
    EXPECT_EQ(tipo(w->RGNaturaleza), "S");
    tecla(w->ENombre, Qt::Key_F2);
    // Saved under the chosen code with no flag raised and the default type.
    EXPECT_EQ(banderas("143505"), "NNNN");
    EXPECT_EQ(texto("select count(*) from cuentas where cuen_cod = '110525'"), "0");

    // An entry whose code the chart holds: told, the code emptied.
    guion.modal([](kit::Window* v) {
        auto* p = qobject_cast<Tfpuc*>(v);
        // 1105 is in the official chart and already in the company's. The name is still taken from
        // the entry; only the code is emptied.
        ASSERT_TRUE(p->resultado->locate("PUC_COD", "1105"));
        p->elija();
    });
    tecla(w->ENombre, Qt::Key_F5);
    EXPECT_EQ(guion.last(), "La cuenta 1105 ya existe.");
    EXPECT_EQ(w->ECodigo->text(), "");
    EXPECT_EQ(w->ENombre->text(), "Caja");
}

TEST_F(ChartTest, ModifyLocksUsedAccountsAndOffersTheFlagsToSubAccounts) {
    cuenta("110510", "Cajas menores");
    // The line is on 110505 while 1105 is the account opened: movements on a sub-account lock its
    // parent too.
    comprobante("000001", {"110505"});
    // The window learns which account to modify from this field and empties it on opening, so it
    // must be set again before each opening.
    cnt.cuenta_elegida = "1105";
    auto w = abra<Tfmodcuenta>(s);
    EXPECT_EQ(w->windowTitle(), "Modificar cuenta");
    EXPECT_TRUE(testsupport::opensFrom(w, QSize(384, 416)));
    EXPECT_TRUE(cnt.cuenta_elegida.isEmpty());
    EXPECT_EQ(w->ECodigo->text(), "1105");
    EXPECT_TRUE(w->ECodigo->isReadOnly());
    // The three flags and the type are locked together, as changing them would not fit the lines
    // already written.
    for (QWidget* c : {static_cast<QWidget*>(w->CBTercero), static_cast<QWidget*>(w->CBCentro),
                       static_cast<QWidget*>(w->CBRetencion), static_cast<QWidget*>(w->RGTipo)})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();

    // Without lines under it the flags are free; Yes takes a change to every sub-account.
    sql("delete from comprobante_encabezado");
    w->closeWindow();
    // The old window is really destroyed before a second one for the same account is opened.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cnt.cuenta_elegida = "1105";
    w = abra<Tfmodcuenta>(s);
    ASSERT_TRUE(w->CBCentro->isEnabled());
    w->CBCentro->setChecked(true);
    guion.yes();
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_EQ(guion.last(), "Desea aplicar el cambio a las subcuentas?");
    // The change reaches 1105 and the codes that begin with it. Its parent 11 and its sibling
    // 1110, with 111005 below, keep their N.
    EXPECT_EQ(filas("select cuen_cod || cuen_centro from cuentas where cuen_cod starting with '11' order by cuen_cod"),
              (QStringList{"11N", "1105S", "110505S", "110510S", "1110N", "111005N"}));
    ASSERT_FALSE(w.isNull());
    // Unlike the new-account window, this one stays on the account just saved, again in edit.
    EXPECT_EQ(w->CCuenta->state(), ds::State::Edit);
    EXPECT_EQ(w->ECodigo->text(), "1105");

    // No: the account alone; a save without a flag changed asks nothing.
    w->CBTercero->setChecked(true);
    guion.no();
    tecla(w->ENombre, Qt::Key_F2);
    // The first S is the change now refused for the sub-accounts: 1105 has it and 110505 does not.
    // The second S remains on both from the earlier Yes.
    EXPECT_EQ(banderas("1105"), "SSNN");
    EXPECT_EQ(banderas("110505"), "NSNN");
    // Taken before the save, so that a question asked without need shows up as one message more.
    const qsizetype preguntas = guion.shown().size();
    EXPECT_TRUE(escriba(w, w->ENombre, "Caja y efectivo"));
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_EQ(guion.shown().size(), preguntas);
    EXPECT_EQ(texto("select cuen_nom from cuentas where cuen_cod = '1105'"), "Caja y efectivo");
}

TEST_F(ChartTest, ModifyMovesThroughTheChartStoringWithoutAsking) {
    cnt.cuenta_elegida = "1";
    auto w = abra<Tfmodcuenta>(s);
    EXPECT_EQ(w->ECodigo->text(), "1");
    // F4 goes back and F5 goes forward. On the first account there is nowhere to go, so it beeps
    // and stays.
    tecla(w->ENombre, Qt::Key_F4);   // the first account
    EXPECT_EQ(guion.beeps(), 1);
    EXPECT_EQ(w->ECodigo->text(), "1");

    w->CBCentro->setChecked(true);
    EXPECT_TRUE(escriba(w, w->ENombre, "Activos"));
    // Moving on saves first: the flag and the name of account 1 are stored, and the window then
    // edits 11, the next code.
    tecla(w->ENombre, Qt::Key_F5);
    EXPECT_TRUE(guion.shown().isEmpty());
    EXPECT_EQ(banderas("1"), "NSNN");
    EXPECT_EQ(banderas("11"), "NNNN");   // no question, no sub-accounts changed
    EXPECT_EQ(texto("select cuen_nom from cuentas where cuen_cod = '1'"), "Activos");
    EXPECT_EQ(w->ECodigo->text(), "11");
    EXPECT_EQ(w->CCuenta->state(), ds::State::Edit);

    // Refused (no name): it stays.
    EXPECT_TRUE(escriba(w, w->ENombre, ""));
    // Moving runs the same checks as saving. With the name empty neither the save nor the move
    // happens.
    tecla(w->ENombre, Qt::Key_F5);
    EXPECT_EQ(guion.last(), "Falta ingresar el nombre de la cuenta.");
    EXPECT_EQ(w->ECodigo->text(), "11");

    // Esc discards what is pending.
    EXPECT_TRUE(escriba(w, w->ENombre, "No se guarda"));
    tecla(w->ENombre, Qt::Key_Escape);
    EXPECT_TRUE(w.isNull());
    // The stored name is the demo's own, so closing with Esc did not save as moving does.
    EXPECT_EQ(texto("select cuen_nom from cuentas where cuen_cod = '11'"), "Disponible");
}

TEST_F(ChartTest, TheNiifEquivalentComesFromTheNiifChart) {
    cnt.cuenta_elegida = "1105";
    auto w = abra<Tfmodcuenta>(s);
    // The name tells which chart was read: the official chart has another text for 143505.
    EXPECT_TRUE(escriba(w, w->EEqNiif, "143505"));
    EXPECT_EQ(w->LNomNiif->text(), "Mercancías para la venta");

    // A double click opens the NIIF chart; its choice arrives at the next activation.
    QTest::mouseDClick(w->EEqNiif, Qt::LeftButton);
    auto* lista = qobject_cast<Tfcuentasniif*>(s.principal->workspace()->activeChild());
    ASSERT_TRUE(lista);
    ASSERT_TRUE(lista->resultado->locate("CUEN_COD", "1105"));
    // Choosing only leaves the code in the hand-off field. The window takes it when it is
    // activated, which the test does by hand.
    lista->elija();
    vuelva(s);
    w->runActivation();
    EXPECT_EQ(w->EEqNiif->text(), "1105");
    EXPECT_EQ(w->LNomNiif->text(), "Caja");
    // Emptied once taken, or a later activation would put the same code in again.
    EXPECT_TRUE(cnt.cuenta_elegida.isEmpty());
    tecla(w->ENombre, Qt::Key_F2);
    EXPECT_EQ(texto("select cuen_eqniif from cuentas where cuen_cod = '1105'"), "1105");
}

} // namespace
