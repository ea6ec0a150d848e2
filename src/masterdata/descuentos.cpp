/*
 * One grid window for maintaining the customers' discount schemes, stored through the frame's
 * grabar. New rows get their defaults from onNewRecord, which is set before abra opens the
 * dataset.
 */
#include "masterdata/descuentos.h"

#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

VELMORA_REGISTRE_VENTANA(Tfdescuentos)

Tfdescuentos::Tfdescuentos(QWidget* parent) : TMarcoMaestro(parent, "Fdescuentos", "Descuentos clientes") {
    maestro = CDesctos = datos("CDesctos", "SELECT * FROM DESCUENTOS ORDER BY DCTO_ID");
    // No limit on errors: the rows that can be stored are stored even when others are refused.
    max_errores = -1;
    sin_codigo_se_descarta(CDesctos, "DCTO_ID");
    CDesctos->onNewRecord = [](ds::ClientDataset& d) {
        // The four flags start as "N" rather than null, so a scheme saved without touching their
        // check boxes still holds a definite value in each. A new flag column belongs both here
        // and in the check-box list below.
        for (const char* campo : {"DCTO_GRUPO", "DCTO_MARCA", "DCTO_ZONA", "DCTO_CANAL"}) d.field(campo) = "N";
    };
    DBGridEh1 = rejilla(CDesctos, "DBGridEh1", "Descuentos");
    DBGridEh1->addColumn("DCTO_ID", "Cód.", 40);
    DBGridEh1->addColumn("DCTO_NOMBRE", "Nombre", 180);
    DBGridEh1->addColumn("DCTO_PORCG", "Porc.%", 50);
    for (auto [campo, titulo] : {std::pair{"DCTO_GRUPO", "Grupo"}, std::pair{"DCTO_MARCA", "Marca"},
                                 std::pair{"DCTO_ZONA", "Zona"}, std::pair{"DCTO_CANAL", "Canal"}})
        DBGridEh1->addColumn(campo, titulo, 40).setCheckBox();
    DBGridEh1->addColumn("DCTO_ARTINI", "Art.Ini", 80);
    DBGridEh1->addColumn("DCTO_ARTFIN", "Art. fin", 80);
    DBGridEh1->printOptions().pageHeader = "%[Today]";
    DBNavigator1 = navegador(CDesctos, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    abra({612, 265}, {CDesctos});
}
