/*
 * Edits brands and their sub-brands in two linked grids and saves both with F2. The constructor
 * builds datasets, grids and buttons, then hangs its own steps on the frame's double click,
 * activation and after-save hooks. Picking a supplier is split over two events: the double click
 * notes the brand row and opens the search, and a later activation writes the tax id into that
 * row. After a save the brands are read again, replicated when that is immediate, and the window
 * closes.
 */
#include "masterdata/marcas.h"

#include "masterdata/fdmart.h"
#include "masterdata/fdmter.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(TFMarcas)

TFMarcas::TFMarcas(QWidget* parent) : TMarcoMaestro(parent, "FMarcas", "Definición de Fabricantes/marcas") {
    maestro = CMarcas = datos("CMarcas", fdmArt->TMarcas->commandText());
    CSubmarca = datos("CSubmarca", fdmArt->TSubmarca->commandText());
    // Ties the sub-brands to the brand under the cursor, so moving in the upper grid changes what
    // the lower one shows.
    CSubmarca->setMaster(CMarcas, "MARC_COD");
    max_errores = -1;
    sin_codigo_se_descarta(CMarcas, "MARC_COD");
    sin_codigo_se_descarta(CSubmarca, "SUBM_COD");

    DBGridEh1 = rejilla(CMarcas, "DBGridEh1", "Marcas", false);
    DBGridEh1->addColumn("MARC_COD", "Código", 50);
    DBGridEh1->addColumn("MARC_NOM", "Nombre", 180);
    DBGridEh1->addColumn("MARC_DSCTO", "Dscto", 55);
    DBGridEh1->addColumn("MARC_COMIPOR", "%Com", 55);
    DBGridEh1->addColumn("MARC_PROVEEDOR", "Proveedor", 100);
    DBGridEh1->addColumn("MARC_TIENDA", "Cod.Tienda", 65);
    DBNavigator1 = new kit::Navigator(this, "DBNavigator1");
    DBNavigator1->setDataset(CMarcas);
    DBNavigator1->setButtons(kit::NavMoves | kit::NavInsert | kit::NavDelete);

    DBGridEh2 = rejilla(CSubmarca, "DBGridEh2", "Marcas", false);
    DBGridEh2->addColumn("SUBM_COD", "Código", 50);
    DBGridEh2->addColumn("SUBM_NOM", "Nombre", 250);
    DBGridEh2->addColumn("SUBM_DSCTO", "Dscto", 55);
    DBNavigator2 = new kit::Navigator(this, "DBNavigator2");
    DBNavigator2->setDataset(CSubmarca);
    DBNavigator2->setButtons(kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavCancel);

    Panel1 = replicacion::panel_progreso(this);

    for (auto [grid, nav] : {std::pair{DBGridEh1, DBNavigator1}, std::pair{DBGridEh2, DBNavigator2}}) {
        cuerpo()->addWidget(grid, 1);
        auto* fila = new QHBoxLayout;
        fila->addWidget(nav);
        fila->addStretch(1);
        cuerpo()->addLayout(fila);
    }
    cuerpo()->addWidget(Panel1);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });

    doble_clic(DBGridEh1, [this](int columna) { return DBGridEh1DblClick(columna); });
    connect(this, &kit::Window::activated, this, [this] { acciones([this] { FormActivate(); }); });
    despues_de_grabar = [this] { tras_grabar(); };
    // The index is set on data already read, so it is skipped when the opening fails.
    if (abra({550, 530}, {CMarcas}))
        CMarcas->setIndexFieldNames("MARC_COD");   // read by name, kept by code
}

bool TFMarcas::DBGridEh1DblClick(int columna) {
    if (DBGridEh1->column(columna).fieldName() != QLatin1String("MARC_PROVEEDOR")) return false;
    // Zero stands for "no row asked", as in an empty grid; FormActivate then stays on the current
    // row.
    marca_proveedor_ = CMarcas->isEmpty() ? 0 : CMarcas->bookmark();
    fdm->modo_consulta = false;
    ventanas::abra("Tfbuscprove");
    return true;
}

void TFMarcas::FormActivate() {
    // The window is activated for other reasons too; without a chosen tax id no row may be touched
    // or put in edit.
    if (fdmter->nit_elegido.isEmpty()) return;
    const QString nit = kit::take(fdmter->nit_elegido);
    // The mark is reset as it is read, so a later activation cannot jump back to this row.
    const ds::ClientDataset::Bookmark marca = std::exchange(marca_proveedor_, 0);
    // A row being edited keeps the value; otherwise the row that asked takes it.
    if (marca && !CMarcas->isEditing() && marca != CMarcas->bookmark() && CMarcas->bookmarkValid(marca))
        CMarcas->gotoBookmark(marca);
    // With no brand at all and none being typed there is no row to receive the supplier, and the
    // choice is dropped.
    if (CMarcas->isEmpty() && !CMarcas->isEditing()) return;
    if (!CMarcas->isEditing()) CMarcas->edit();
    CMarcas->field("MARC_PROVEEDOR") = nit;
}

void TFMarcas::tras_grabar() {
    CMarcas->refresh();
    if (replicacion::inmediata()) {
        replicacion::Opciones opciones;
        opciones.panel = Panel1;
        replicacion::replique(u'M', CMarcas->field("MARC_COD").asString(),
                              replicacion::sentencias(replicacion::marcas(QDate::currentDate())), opciones);
    }
    closeWindow();
}
