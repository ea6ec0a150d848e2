/*
 * Ties one dataset to a grid and a navigator, with F2 to save and Esc to close.
 */
#include "shell/monedas.h"

#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfmonedas)

Tfmonedas::Tfmonedas(QWidget* parent) : TMarcoMaestro(parent, "Fmonedas", "Monedas") {
    // The base class's maestro and CMonedas are the same dataset, so both must be set together.
    maestro = CMonedas = datos("CMonedas", "SELECT * FROM TIPOS_MONEDA ORDER BY TIMO_COD");
    DBGridEh1 = rejilla(CMonedas, "DBGridEh1", "Monedas");
    DBGridEh1->addColumn("TIMO_COD", "Código", 60);
    DBGridEh1->addColumn("TIMO_NOMBRE", "Nombre", 341);
    DBGridEh1->printOptions().pageHeader = "Page. &[Page]    %[Today]";
    DBNavigator1 = navegador(CMonedas, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavPost | kit::NavCancel);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    // Comes last, once the grid and navigator are attached to CMonedas.
    abra({458, 282}, {CMonedas});
}
