/*
 * Builds a window that edits asset groups above the subgroups of the current group, each in a grid
 * with its own navigator. The constructor works in dependency order: the datasets, the grids that
 * read them, the buttons, and last the call that opens the data. The depreciation methods come
 * from no table; the callback given to abra fills their list, and the groups grid uses it to show
 * a name for the stored code.
 */
#include "accounting/gruposact.h"

#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfgruposact)

namespace {

// The position gives the stored code, index plus one: "Linea Recta" is 1 and "Decreciente
// Porcentaje fijo" is 5. Reordering the names would relabel the groups already stored, and the
// filling loop's limit of 5 must follow the length of this list.
const char* const kMetodos[] = {"Linea Recta", "Unidades/Horas producción", "Decreciente Suma dígitos",
                                "Decreciente Doble Porc.", "Decreciente Porcentaje fijo"};

// A titled grid with its navigator.
QWidget* seccion(QWidget* duenio, const char* titulo, kit::Grid* g, kit::Navigator*& n, const char* nombre) {
    auto* w = new QWidget(duenio);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QString::fromUtf8(titulo), w));
    g->setParent(w);
    l->addWidget(g, 1);
    n = new kit::Navigator(w, QString::fromLatin1(nombre));
    n->setDataset(g->dataset());
    // No save button here: both grids are stored through BGrabar.
    n->setButtons(kit::NavMoves | kit::NavInsert | kit::NavDelete);
    l->addWidget(n);
    return w;
}

} // namespace

Tfgruposact::Tfgruposact(QWidget* parent) : TMarcoMaestro(parent, "Fgruposact", "Grupos de activos") {
    maestro = CGrupos = datos("CGrupos", "SELECT * FROM ACTIVOS_GRUPOS ORDER BY ACGR_ID");
    CSubgrupos = datos("CSubgrupos", "SELECT * FROM ACTIVOS_SUBGRUPO WHERE ACGR_ID = :ACGR_ID ORDER BY ACSG_ID");
    // Ties the :ACGR_ID parameter of the subgroups query to the current group.
    CSubgrupos->setMaster(CGrupos, "ACGR_ID");
    CMetodos = new ds::ClientDataset(this, "CMetodos");
    CMetodos->addField("CODIGO", ds::FieldType::Integer);
    CMetodos->addField("NOMBRE", ds::FieldType::Text, 30);

    DBGridEh1 = rejilla(CGrupos, "DBGridEh1", "GruposActivos", false);
    DBGridEh1->addColumn("ACGR_ID", "Cód.", 35);
    DBGridEh1->addColumn("ACGR_NOM", "Nombre", 150);
    DBGridEh1->addColumn("ACGR_MESDEP", "Vida", 40);
    DBGridEh1->addColumn("ACGR_DEP", "Dep.", 35).setCheckBox();
    DBGridEh1->addColumn("ACGR_MESDEPN", "Vida NIIF", 50);
    DBGridEh1->addColumn("ACGR_TIPODEP", "Tipo Dep.", 120).setLookupList(CMetodos, "CODIGO", "NOMBRE").setLookupShowsName();
    DBGridEh2 = rejilla(CSubgrupos, "DBGridEh2", "GruposActivos", false);
    DBGridEh2->addColumn("ACSG_ID", "Cód.", 35);
    DBGridEh2->addColumn("ACSG_NOMBRE", "Nombre", 250);
    auto* division = new QSplitter(Qt::Vertical, this);
    division->setObjectName("Splitter1");
    division->addWidget(seccion(division, "Grupos", DBGridEh1, DBNavigator1, "DBNavigator1"));
    division->addWidget(seccion(division, "Subgrupos", DBGridEh2, DBNavigator2, "DBNavigator2"));
    cuerpo()->addWidget(division, 1);

    BGrabar = boton("F2:Modificar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BSelecciona = boton("Selecciona", "BSelecciona", [] {});
    separe();
    BSalir = boton("Esc:Salir", "BSalir", [this] { closeWindow(); });
    bindKey(Qt::Key_F12, [this] { cambie_rejilla(); });

    abra({415, 415}, {CMetodos, CGrupos}, [this] {
        for (int i = 0; i < 5; ++i) {
            CMetodos->append();
            CMetodos->field("CODIGO") = i + 1;
            CMetodos->field("NOMBRE") = QString::fromUtf8(kMetodos[i]);
            CMetodos->post();
        }
    });
}

void Tfgruposact::cambie_rejilla() {
    QWidget* foco = QApplication::focusWidget();
    // While a cell is being edited the focus may sit in a child of the grid, hence the ancestor
    // test. Focus in the subgroups, on a button or nowhere goes to the groups.
    const bool en_grupos = foco && (foco == DBGridEh1 || DBGridEh1->isAncestorOf(foco));
    (en_grupos ? DBGridEh2 : DBGridEh1)->setFocus();
}
