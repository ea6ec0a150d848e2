/*
 * Links three datasets as master and detail so that the centres follow the current project and the
 * subcentres follow the current centre, each level with its own grid and navigator. The same
 * window ends in one of two ways: grabe checks the user's right and passes to the base's grabar,
 * or seleccione copies the codes of the current subcentre to fdmcnt and closes. Activation clears
 * part of that result beforehand, so leaving without a choice does not hand over an old project or
 * centre.
 */
#include "accounting/centros.h"

#include "accounting/fdmcnt.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <tuple>

VELMORA_REGISTRE_VENTANA(Tfcentros)

Tfcentros::Tfcentros(QWidget* parent) : TMarcoMaestro(parent, L("Fcentros"), L("Registro de centros de costo")) {
    fdm->seleccion_modal = false;   // taken: a modal showing answers kit::Chosen by itself
    maestro = CProyectos = datos(L("CProyectos"), L("SELECT * FROM PROYECTOS ORDER BY PROY_COD"));
    CCentros = datos(L("CCentros"), L("SELECT * FROM CENTROS WHERE PROY_COD = :PROY_COD"));
    CCentros->setMaster(CProyectos, L("PROY_COD"));
    CSubcentros = datos(L("CSubcentros"), L("SELECT * FROM SUBCENTROS WHERE PROY_COD = :PROY_COD AND CENT_COD = :CENT_COD"));
    // Both codes are needed because a centre is identified within its project: centre "10" of
    // project "01" and centre "10" of project "02" have separate subcentres. The link fields match
    // the parameter names of the detail's SQL.
    CSubcentros->setMaster(CCentros, L("PROY_COD;CENT_COD"));
    CSucursales = datos(L("CSucursales"), L("SELECT SUCU_ID, SUCU_NOMBRE FROM SUCURSALES ORDER BY SUCU_ID"));
    sin_codigo_se_descarta(CProyectos, L("PROY_COD"));
    sin_codigo_se_descarta(CCentros, L("CENT_COD"));
    sin_codigo_se_descarta(CSubcentros, L("SUBC_COD"));
    // A new subcentre starts with a value in both check box columns and in the branch, so a row
    // posted with just a code and a name leaves none of them null.
    CSubcentros->onNewRecord = [](ds::ClientDataset& d) {
        d.field(L("SUBC_DIST")) = L("N");
        d.field(L("SUCU_ID")) = 0;
        d.field(L("SUBC_ACTIVO")) = L("S");
    };

    DBGridEh1 = rejilla(CProyectos, L("DBGridEh1"), L("Proyectos"), false);
    DBGridEh1->addColumn(L("PROY_COD"), L("Código"), 50);
    DBGridEh1->addColumn(L("PROY_NOM"), L("Nombre"), 200);
    DBGridEh2 = rejilla(CCentros, L("DBGridEh2"), L("Centros"), false);
    DBGridEh2->addColumn(L("CENT_COD"), L("Código"), 50);
    DBGridEh2->addColumn(L("CENT_NOM"), L("Nombre"), 200);
    DBGridEh3 = rejilla(CSubcentros, L("DBGridEh3"), L("Subcentros"), false);
    DBGridEh3->addColumn(L("SUBC_COD"), L("Código"), 50);
    DBGridEh3->addColumn(L("SUBC_NOM"), L("Nombre subcentro"), 130);
    DBGridEh3->addColumn(L("SUBC_DIST"), L("Dist"), 30).setCheckBox();
    DBGridEh3->addColumn(L("SUCU_ID"), L("Suc."), 34).setLookupList(CSucursales, L("SUCU_ID"), L("SUCU_NOMBRE"));
    DBGridEh3->addColumn(L("SUBC_ACTIVO"), L("Usar"), 30).setCheckBox();
    // No button posts or saves one level alone; storing goes through F2 for the three together.
    const int botones = kit::NavMoves | kit::NavInsert | kit::NavDelete;
    DBNavigator1 = new kit::Navigator(this, L("DBNavigator1"));
    DBNavigator2 = new kit::Navigator(this, L("DBNavigator2"));
    DBNavigator3 = new kit::Navigator(this, L("DBNavigator3"));
    const std::tuple<const char*, kit::Grid*, kit::Navigator*> niveles[] = {
        {"Proyectos", DBGridEh1, DBNavigator1}, {"Centros de costo", DBGridEh2, DBNavigator2},
        {"Subcentros", DBGridEh3, DBNavigator3}};
    for (const auto& [titulo, rejilla_, navegador_] : niveles) {
        // The dataset is taken from the grid of the same entry, so a navigator cannot drive a
        // level other than the one drawn below it.
        navegador_->setDataset(rejilla_->dataset());
        navegador_->setButtons(botones);
        auto* fila = new QHBoxLayout;
        fila->addWidget(new QLabel(L(titulo), this));
        fila->addStretch(1);
        fila->addWidget(navegador_);
        cuerpo()->addLayout(fila);
        cuerpo()->addWidget(rejilla_, 1);
    }

    separe();
    BGrabar = boton(L("F2: &Grabar"), L("BGrabar"), [this] { grabe(); }, Qt::Key_F2);
    BSelecciona = boton(L("F7:Selecciona"), L("BSelecciona"), [this] { seleccione(); }, Qt::Key_F7);
    BCancelar = boton(L("Esc:Cancelar"), L("BCancelar"), [this] { closeWindow(); });
    bindKey(Qt::Key_F12, [this] { cambie_rejilla(); });
    doble_clic(DBGridEh3, [this](int) {
        seleccione();
        return true;
    });
    // subcentro_elegido is not cleared here: after a close without a choice, the empty project and
    // centre are what tells the caller.
    connect(this, &kit::Window::activated, this, [] {
        fdmcnt->proyecto_elegido.clear();
        fdmcnt->centro_elegido.clear();
    });

    // The centres and subcentres are not listed because they depend on CProyectos through
    // setMaster; the branches have no master and feed the "Suc." column.
    abra({302, 500}, {CProyectos, CSucursales});
}

void Tfcentros::grabe() {
    // The right is asked for when saving and not when opening, so a user without it can still use
    // the window to pick a subcentre.
    if (!fdm->valide_acceso(L("CONTABILIDAD"), 20)) {
        kit::dialogs::information(L("Acceso no permitido. NO se grabarán los cambios."), this);
        closeWindow();   // what was changed goes
        return;
    }
    grabar();
}

void Tfcentros::seleccione() {
    // A first subcentre still being typed counts as a row although the dataset is empty. Without a
    // row or a code the window stays open and fdmcnt is left as it was.
    if (!CSubcentros->isActive() || (CSubcentros->isEmpty() && !CSubcentros->isEditing())) return;
    const QString subcentro = CSubcentros->field(L("SUBC_COD")).asString();
    if (subcentro.isEmpty()) return;
    fdmcnt->proyecto_elegido = CSubcentros->field(L("PROY_COD")).asString();
    fdmcnt->centro_elegido = CSubcentros->field(L("CENT_COD")).asString();
    fdmcnt->subcentro_elegido = subcentro;
    // A modal caller waits for a result code, which closeWindow() would not give as kit::Chosen.
    if (isShownModally()) done(kit::Chosen);
    else closeWindow();
}

void Tfcentros::cambie_rejilla() {
    // While a cell is being edited the focus is in a child of the grid, hence the second test.
    // From the subcentres grid neither branch applies and F12 does nothing.
    if (DBGridEh1->hasFocus() || DBGridEh1->isAncestorOf(QApplication::focusWidget())) DBGridEh2->setFocus();
    else if (DBGridEh2->hasFocus() || DBGridEh2->isAncestorOf(QApplication::focusWidget())) DBGridEh1->setFocus();
}
