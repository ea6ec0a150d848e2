/*
 * One grid window for maintaining all article discounts, with the frame's grabar storing the
 * changes. Besides the discounts it opens two small datasets, price lists and weekdays, that serve
 * only to turn stored codes into names in the grid. The constructor wires the new-row defaults
 * before abra opens the three datasets together.
 */
#include "masterdata/desctosart.h"

#include "masterdata/listas_precios.h"

#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

#include <QTime>

VELMORA_REGISTRE_VENTANA(Tfdesctosart)

Tfdesctosart::Tfdesctosart(QWidget* parent) : TMarcoMaestro(parent, "Fdesctosart", "Descuentos artículos") {
    maestro = CDesctos = datos("CDesctos", "SELECT * FROM DESCUENTOS_PRECIOS ORDER BY DCTP_ID");
    CListas = datos("CListas", "SELECT LIAR_ID, LIAR_NOMBRE FROM LISTA_ARTICULOS ORDER BY LIAR_NOMBRE");
    CDias = datos("CDias", listas_precios::dias_semana());
    // Sets no limit on errors, so a refused row does not stop the rest from being stored.
    max_errores = -1;
    sin_codigo_se_descarta(CDesctos, "DCTP_ID");
    // Day 0 stands for every weekday. The hours run from 00:00:00 to 23:59:59 because a QTime
    // cannot hold 24:00, so a new row covers the whole day until it is narrowed.
    CDesctos->onNewRecord = [](ds::ClientDataset& d) {
        d.field("DCTP_DIASEM") = 0;
        d.field("DCTP_HORAINI") = QTime(0, 0, 0);
        d.field("DCTP_HORAFIN") = QTime(23, 59, 59);
    };
    DBGridEh1 = rejilla(CDesctos, "DBGridEh1", "Descuentos");
    DBGridEh1->addColumn("DCTP_ID", "Cód", 35);
    DBGridEh1->addColumn("DCTP_NOMBRE", "Nombre", 130);
    DBGridEh1->addColumn("DCTP_PORC", "Porc.", 40);
    DBGridEh1->addColumn("DCTP_BASEMIN", "Base min.", 60);
    DBGridEh1->addColumn("DCTP_FAMI", "Fam.", 30);
    DBGridEh1->addColumn("DCTP_GRUPO", "Grp.", 30);
    DBGridEh1->addColumn("DCTP_MARCA", "Fabr.", 30);
    // The row keeps LIAR_ID while the cell shows LIAR_NOMBRE, so CListas must be open for the name
    // to appear; the weekday column works the same way with CDias.
    DBGridEh1->addColumn("DCTP_LISTAA", "Lista", 90)
        .setLookupList(CListas, "LIAR_ID", "LIAR_NOMBRE")
        .setLookupShowsName();
    DBGridEh1->addColumn("DCTP_BASEGRP", "Base Grp", 35).setCheckBox();
    DBGridEh1->addColumn("DCTP_FAMIBASE", "Fam.base", 35);
    DBGridEh1->addColumn("DCTP_GRUPOBASE", "Grp.base", 35);
    DBGridEh1->addColumn("DCTP_MARCABASE", "Fabr.base", 35);
    DBGridEh1->addColumn("DCTP_DIASEM", "Dia", 60).setLookupList(CDias, "DIA", "NOMBRE").setLookupShowsName();
    DBGridEh1->addColumn("DCTP_HORAINI", "Hora ini.", 50);
    DBGridEh1->addColumn("DCTP_HORAFIN", "Hora fin", 50);
    DBGridEh1->addColumn("DCTP_BONOPAGO", "Bono", 30).setCheckBox();
    DBGridEh1->printOptions().pageHeader = "%[Today]";
    DBNavigator1 = navegador(CDesctos, "DBNavigator1", kit::NavMoves | kit::NavInsert | kit::NavDelete);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });
    abra({720, 265}, {CDesctos, CListas, CDias});
}
