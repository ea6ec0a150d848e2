/*
 * Edits one table in a grid and also serves to pick a code from it. The mode is read once at
 * creation, and the choice travels through fdmcnt->concepto_elegido, written before the window
 * closes.
 */
#include "accounting/conceptos.h"

#include "accounting/fdmcnt.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfconceptos)

Tfconceptos::Tfconceptos(QWidget* parent) : TMarcoMaestro(parent, "Fconceptos", "Conceptos") {
    // Reading and resetting go in one step, so the next window that looks at the flag does not
    // inherit this one's mode.
    consulta_ = std::exchange(fdm->modo_consulta, false);
    maestro = CConceptos = datos("CConceptos", "SELECT * FROM CONCEPTO_CONTABLE ORDER BY CONC_COD");
    sin_codigo_se_descarta(CConceptos, "CONC_COD");
    DBGridEh1 = rejilla(CConceptos, "DBGridEh1", "Conceptos");
    DBGridEh1->addColumn("CONC_COD", "Código", 50);
    DBGridEh1->addColumn("CONC_NOMBRE", "Nombre", 170);
    DBNavigator1 = navegador(CConceptos, "DBNavigator1", kit::NavAll & ~kit::NavRefresh);
    BGrabar = boton("F2: &Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc:Cancelar", "BCancelar", [this] { closeWindow(); });
    BSelecciona = boton("Enter:Selecciona", "BSelecciona", [this] { seleccione(); });
    // Enter selects, also while a cell is being edited.
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) bindKey(k, [this] { acciones([this] { seleccione(); }); });
    // The mode affects the double click alone; Enter selects in both.
    doble_clic(DBGridEh1, [this](int) {
        if (consulta_) return false;
        seleccione();
        return true;
    });
    abra({270, 201}, {CConceptos});
}

void Tfconceptos::seleccione() {
    // A row not yet posted can be chosen too. With no row the code is emptied, which replaces any
    // earlier choice.
    const bool fila = !CConceptos->isEmpty() || CConceptos->isEditing();
    fdmcnt->concepto_elegido = fila ? CConceptos->field("CONC_COD").asString() : QString();
    closeWindow();   // what was not saved is discarded
}
