/*
 * Maintains the delivery routes in a grid and doubles as the picker of a route for other windows.
 * Codes travel through fields of the shared data modules: FormActivate takes in a vehicle on
 * activation, and selecciona leaves a route behind before closing.
 */
#include "field_sales/rutas.h"

#include "masterdata/fdmter.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "sales/fdmfact.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfrutas)

Tfrutas::Tfrutas(QWidget* parent) : TMarcoMaestro(parent, "Frutas", "Definición de rutas") {
    maestro = CRutas = datos("CRutas", fdmfact->TRutas->commandText());
    sin_codigo_se_descarta(CRutas, "RUTA_ID");
    max_errores = -1;
    DBGridEh1 = rejilla(CRutas, "DBGridEh1", "Rutas");
    DBGridEh1->addColumn("RUTA_ID", "Cód.", 45);
    DBGridEh1->addColumn("RUTA_NOM", "Nombre", 160);
    DBGridEh1->addColumn("VEHI_COD", "Vehículo", 80);
    doble_clic(DBGridEh1, [](int) {
        ventanas::abra("Tfvehiculos");
        return true;
    });
    DBNavigator1 = navegador(CRutas, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    BSelecciona = boton("Selecciona", "BSelecciona", [this] { selecciona(); });
    connect(this, &kit::Window::activated, this, [this] {
        acciones([this] {
            if (construida()) FormActivate();
        });
    });
    abra({335, 350}, {CRutas});
}

void Tfrutas::selecciona() {
    // A first route still being typed counts as a choice, though nothing has been posted yet.
    if (CRutas->isEmpty() && !CRutas->isEditing()) return;
    fdmfact->ruta_elegida = CRutas->field("RUTA_ID").asString();
    closeWindow();
}

void Tfrutas::FormActivate() {
    if (fdmter->vehiculo_elegido.isEmpty()) return;
    const QString placa = kit::take(fdmter->vehiculo_elegido);
    // The third-party code must not outlive this pick: the next window to read it, such as the
    // route sheet, would take it for a choice of its own.
    fdmter->nit_elegido.clear();
    if (CRutas->isEmpty() && !CRutas->isEditing()) return;   // no route to put it on
    if (!CRutas->isEditing()) CRutas->edit();
    CRutas->field("VEHI_COD") = placa;
}
