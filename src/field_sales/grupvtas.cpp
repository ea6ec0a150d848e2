/*
 * Edits two linked levels of records and copies a saved result to other companies. The constructor
 * ties the lines to the current group and hands the double-click and after-save steps to the base
 * window as callbacks. The save button calls grabar(), and tras_grabar() then replicates and
 * closes. Double clicks on the lines grid take their values from the pickers of fdmcnt, and both
 * kinds of pick write into the current line.
 */
#include "field_sales/grupvtas.h"

#include "accounting/fdmcnt.h"
#include "field_sales/negocios.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "sales/fdmfact.h"
#include "shell/registro_ventanas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfgrupvtas)

namespace {

// These names decide what a double click does: a centre column fills all three fields together,
// whichever of them was hit, while an account column concerns its own field alone.
const QStringList kCentros{"LNVT_PROY", "LNVT_CENTRO", "LNVT_SUBC"};
const QStringList kCuentas{"LNVT_CTAINV", "LNVT_CTAVNT", "LNVT_CTACOS", "LNVT_CTAIMP", "LNVT_CTACAR"};

} // namespace

Tfgrupvtas::Tfgrupvtas(QWidget* parent) : TMarcoMaestro(parent, "Fgrupvtas", "Grupos y lilneas comerciales") {
    maestro = CGrupvtas = datos("CGrupvtas", fdmfact->TGrupvtas->commandText());
    CLinvtas = datos("CLinvtas", fdmfact->TLinvtas->commandText());
    // The link has to stand before abra(), which is given only CGrupvtas to open.
    CLinvtas->setMaster(CGrupvtas, "GRVT_ID");
    max_errores = -1;
    sin_codigo_se_descarta(CGrupvtas, "GRVT_ID");
    sin_codigo_se_descarta(CLinvtas, "LNVT_ID");

    DBGridEh1 = rejilla(CGrupvtas, "DBGridEh1", "Lineas ventas", false);
    DBGridEh1->addColumn("GRVT_ID", "Código", 70);
    DBGridEh1->addColumn("GRVT_NOM", "Nombre", 330);
    DBNavigator1 = new kit::Navigator(this, "DBNavigator1");
    DBNavigator1->setDataset(CGrupvtas);
    DBNavigator1->setButtons(kit::NavMoves | kit::NavInsert | kit::NavDelete);

    DBGridEh2 = rejilla(CLinvtas, "DBGridEh2", "Lineas ventas", false);
    DBGridEh2->addColumn("LNVT_ID", "Cód.", 50);
    DBGridEh2->addColumn("LNVT_NOM", "Nombre", 180);
    DBGridEh2->addColumn("LNVT_PROY", "Proy.", 40);
    DBGridEh2->addColumn("LNVT_CENTRO", "Centro", 45);
    DBGridEh2->addColumn("LNVT_SUBC", "Subcen.", 50);
    DBGridEh2->addColumn("LNVT_CTAINV", "Cta. Inventario", 90);
    DBGridEh2->addColumn("LNVT_CTAVNT", "Cta. Ventas", 90);
    DBGridEh2->addColumn("LNVT_CTACOS", "Cta. Costos", 90);
    DBGridEh2->addColumn("LNVT_CTAIMP", "Cta. Importación", 90);
    DBGridEh2->addColumn("LNVT_CTACAR", "Cta. Cartera", 90);
    DBGridEh2->addColumn("LNVT_PREF", "Prefijo", 50);
    DBNavigator2 = new kit::Navigator(this, "DBNavigator2");
    DBNavigator2->setDataset(CLinvtas);
    DBNavigator2->setButtons(kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavCancel);

    Panel1 = replicacion::panel_progreso(this);

    cuerpo()->addWidget(DBGridEh1, 1);
    auto* fila1 = new QHBoxLayout;
    fila1->addWidget(DBNavigator1);
    fila1->addStretch(1);
    cuerpo()->addLayout(fila1);
    auto* lineas = new QLabel(QStringLiteral("Lineas"), this);
    lineas->setObjectName(QStringLiteral("Label1"));
    cuerpo()->addWidget(lineas);
    cuerpo()->addWidget(DBGridEh2, 1);
    auto* fila2 = new QHBoxLayout;
    fila2->addWidget(DBNavigator2);
    fila2->addStretch(1);
    cuerpo()->addLayout(fila2);
    cuerpo()->addWidget(Panel1);
    separe();
    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });

    doble_clic(DBGridEh2, [this](int columna) { return DBGridEh2DblClick(columna); });
    despues_de_grabar = [this] { tras_grabar(); };
    // The sort orders are set only when abra() reports success.
    if (abra({550, 530}, {CGrupvtas})) {
        CGrupvtas->setIndexFieldNames("GRVT_ID");   // kept in code order
        CLinvtas->setIndexFieldNames("LNVT_ID");
    }
}

bool Tfgrupvtas::DBGridEh2DblClick(int columna) {
    const QString campo = DBGridEh2->column(columna).fieldName();
    if (kCentros.contains(campo)) {
        const std::optional<Tfdmcnt::Centro> c = fdmcnt->elija_centro(this);
        // Picking nothing still counts as a handled double click, so the answer is true and the
        // line keeps its values.
        if (!c) return true;
        // The set must be in edit before its fields are written, but a row already being typed is
        // left in its present state.
        if (!CLinvtas->isEditing()) CLinvtas->edit();
        CLinvtas->field("LNVT_PROY") = c->proyecto;
        CLinvtas->field("LNVT_CENTRO") = c->centro;
        CLinvtas->field("LNVT_SUBC") = c->subcentro;
        return true;
    }
    if (kCuentas.contains(campo)) {
        fdmcnt->elija_cuenta(CLinvtas->field(campo), false, this);
        return true;
    }
    return false;
}

void Tfgrupvtas::tras_grabar() {
    CGrupvtas->refresh();
    // A company that refuses a statement stops here: the error reaches the sink and the
    // window stays open.
    negocios::replique_hoy(u'G', CGrupvtas->field("GRVT_ID").asString(), Panel1);
    closeWindow();
}
