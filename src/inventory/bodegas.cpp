/*
 * Builds the warehouse window over datasets that belong to the global modules fdmArt and fdm, not
 * to the window. The constructor lays out the grid and two panels, hangs handlers on those
 * datasets and then opens the lookup lists before the warehouses. Moving to a row or changing its
 * project rebuilds the centre pick list through centros. A panel is shown by muestre and confirmed
 * by acepte, whose flags make mayClose ask before unsaved changes are dropped. suelte must take
 * the handlers off before the window goes, since some of them hold its pointer.
 */
#include "inventory/bodegas.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QGroupBox>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(TFBodega)

TFBodega::TFBodega(QWidget* parent) : TMarcoMaestro(parent, QStringLiteral("FBodega"), L("Bodegas")) {
    maestro = fdmArt->TBodega;
    ds::ClientDataset* bodegas = fdmArt->TBodega;
    // The article module's warehouses report their errors as the window's own datasets do.
    for (ds::ClientDataset* d : {bodegas, fdmArt->TBodegasusuario, fdmArt->TBodegasfamilia}) fdm->ConfigurarProviders(d);
    DBGridEh1 = rejilla(bodegas, QStringLiteral("DBGridEh1"), QStringLiteral("CompProducto"));
    DBGridEh1->addColumn(L("BODE_COD"), L("Código"), 40);
    DBGridEh1->addColumn(L("BODE_ID"), L("ID"), 40);
    // The index of the column just added: two columns so far, so 1. It is kept because the column
    // is shown or hidden once the setting is read, and a column inserted before it moves the index
    // along.
    col_id = DBGridEh1->columnCount() - 1;
    DBGridEh1->addColumn(L("BODE_NOM"), L("Nombre"), 150);
    DBGridEh1->addColumn(L("BODE_PROY"), L("Proy."), 45);
    DBGridEh1->addColumn(L("BODE_CENTRO"), L("Centro"), 45);
    col_centro = DBGridEh1->columnCount() - 1;
    DBGridEh1->addColumn(L("BODE_SUBC"), L("Subcen"), 45);
    DBGridEh1->addColumn(L("SUCU_ID"), L("Agencia"), 90)
        .setLookupList(fdm->CAgencia, L("SUCU_ID"), L("SUCU_NOMBRE"))
        .setLookupShowsName();
    DBGridEh1->addColumn(L("BODE_ACTIVA"), L("Activa"), 40).setCheckBox();
    DBGridEh1->addColumn(L("BODE_LOTES"), L("Lotes"), 40).setCheckBox();
    DBGridEh1->addColumn(L("BODE_FACTURA"), L("Factura"), 40).setCheckBox();
    DBGridEh1->addColumn(L("BODE_USUARIO"), L("Avisar a"), 110)
        .setLookupList(fdm->QUsuarios, L("USUA_COD"), L("USUA_NOMBRE"))
        .setLookupShowsName();
    DBGridEh1->addColumn(L("BODE_AUTO"), L("Auto"), 40).setCheckBox();
    DBGridEh1->addColumn(L("BODE_TERCERO"), L("Terc."), 40).setCheckBox();
    DBGridEh1->addColumn(L("BODE_REPLICA"), L("Serv.replica"), 120);
    DBGridEh1->addColumn(L("BODE_PREFENTREP"), L("Pref.Ent"), 45);
    DBGridEh1->addColumn(L("BODE_PREFSALREP"), L("Pref.Sal"), 45);
    // A sort mark orders the warehouses by the column's own field (never typed text).
    DBGridEh1->setTitleClick(kit::TitleClick::Callback);
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& c, bool descendente) {
        acciones([&] { ordene(c, descendente); });
    };

    // panel fills DBGridUsuarios through its reference parameter, so columns can be added to the
    // grid only after this call.
    PUsuarios = panel(L("Usuarios válidos"), QStringLiteral("PUsuarios"), fdmArt->TBodegasusuario, DBGridUsuarios,
                      usuarios_aceptados);
    DBGridUsuarios->addColumn(L("USER_COD"), L("Usuario"), 200)
        .setLookupList(fdm->QUsuarios, L("USUA_COD"), L("USUA_NOMBRE"))
        .setLookupShowsName();
    PGrupos = panel(L("Grupos válidos"), QStringLiteral("PGrupos"), fdmArt->TBodegasfamilia, DBGridGrupos,
                    grupos_aceptados);
    DBGridGrupos->addColumn(L("FAIN_COD"), L("Familia"), 150)
        .setLookupList(fdmArt->TFamilia, L("FAIN_COD"), L("FAIN_NOM"))
        .setLookupShowsName();
    // The groups of the row's family (TGrupos follows the family list's current row).
    DBGridGrupos->addColumn(L("GRIN_COD"), L("Grupo"), 150)
        .setLookupList(fdmArt->TGrupos, L("GRIN_COD"), L("GRIN_NOM"))
        .setLookupShowsName();

    navegador(bodegas, QStringLiteral("DBNavigator1"),
              kit::NavPrior | kit::NavNext | kit::NavInsert | kit::NavDelete | kit::NavPost | kit::NavCancel);
    boton(L("F8:Usuarios"), QStringLiteral("BUsuarios"), [this] { muestre(PUsuarios, DBGridUsuarios); }, Qt::Key_F8);
    // With both panels open the users panel is accepted first, and a second F2 takes the groups.
    // Only with neither showing does the key save.
    boton(L("F2:Grabar"), QStringLiteral("BGrabar"), [this] {
        if (PUsuarios->isVisible()) acepte(PUsuarios, usuarios_aceptados);
        else if (PGrupos->isVisible()) acepte(PGrupos, grupos_aceptados);
        else grabar();
    }, Qt::Key_F2);
    boton(L("Esc:Cancelar"), QStringLiteral("BCancelar"), [this] { closeWindow(); });
    // Unlike the button, which closes the window at once, the key hides one panel per press.
    bindKey(Qt::Key_Escape, [this] {
        if (PUsuarios->isVisible()) PUsuarios->hide();
        else if (PGrupos->isVisible()) PGrupos->hide();
        else closeWindow();
        // With both panels open the first press leaves the groups panel showing and the focus
        // alone; the second hides it and returns to the warehouses. The test also covers a close
        // that the user declined.
        if (!PUsuarios->isVisible() && !PGrupos->isVisible()) DBGridEh1->setFocus();
    });
    boton(L("F7:Grupos"), QStringLiteral("BGrupos"), [this] { muestre(PGrupos, DBGridGrupos); }, Qt::Key_F7);

    // A save closes the window: nothing is left to lose.
    despues_de_grabar = [this] {
        // Cleared before closeWindow, or mayClose would ask about changes that were just saved.
        usuarios_aceptados = grupos_aceptados = false;
        closeWindow();
    };
    // Only accepted panels raise the question; it looks at the two flags, not at edits in the
    // warehouse grid.
    mayClose = [this] {
        if (!usuarios_aceptados && !grupos_aceptados) return true;
        return kit::dialogs::askDestructive(
            L("No ha grabadolas modificaciones de grupos o usuarios. Esta seguro de perder los cambios?"), this);
    };
    // New warehouses (and rows put into edit without one) carry BODE_ID 0; a row without
    // code is dropped when posted.
    bodegas->onNewRecord = [](ds::ClientDataset& d) { d.field(L("BODE_ID")) = 0; };
    // Runs on every post of a warehouse, including the one muestre makes before opening a panel. A
    // code of blanks alone counts as empty: the row is cancelled first, then Abort stops the post.
    // An ID already typed is kept, and only a null becomes 0.
    bodegas->beforePost = [](ds::ClientDataset& d) {
        if (d.field(L("BODE_COD")).asString().trimmed().isEmpty()) {
            d.cancel();
            throw ds::Abort();
        }
        if (d.field(L("BODE_ID")).isNull()) d.field(L("BODE_ID")) = 0;
    };
    bodegas->afterScroll = [this](ds::ClientDataset&) { centros(); };
    // Moving to another group row brings the family list to that row's family, so the group lookup
    // offers the right groups. A new row without a family leaves the list where it was.
    fdmArt->TBodegasfamilia->afterScroll = [](ds::ClientDataset& d) {
        const fb::Value familia = d.field(L("FAIN_COD")).value();
        if (!familia.isNull()) fdmArt->TFamilia->locate(L("FAIN_COD"), familia);
    };
    // The handlers come off before the datasets close, so nothing that closing sets off can call
    // back into this window.
    connect(this, &kit::Window::closed, this, [this] {
        suelte();
        for (ds::ClientDataset* d : {fdmArt->TBodega, fdmArt->TFamilia, fdm->TProyectos, fdm->QUsuarios}) d->close();
    });

    // The lists are closed and reopened to read them afresh, and they come before the warehouses
    // because the grid's lookups and centros read from them.
    abra({690, 356}, {}, [this, bodegas] {
        fdm->CAgencia->close();
        fdm->CAgencia->open();
        fdm->TProyectos->close();
        fdm->TProyectos->open();
        fdmArt->TFamilia->close();
        fdmArt->TFamilia->open();
        fdm->QUsuarios->close();
        // The company is set while the query is closed, so the open below already runs with it.
        fdm->QUsuarios->setParam(L("COMP"), fprincipal ? fprincipal->compania : QString());
        fdm->QUsuarios->open();
        QStringList proyectos;
        // The field is fetched once for its column index; the loop then reads by row number and
        // leaves the current project where it is.
        const ds::Field& cod = fdm->TProyectos->field(L("PROY_COD"));
        for (int i = 0; i < fdm->TProyectos->rowCount(); ++i)
            proyectos << fdm->TProyectos->value(i, cod.index()).toString();
        DBGridEh1->columnByField(L("BODE_PROY"))->setPickList(proyectos);
        bodegas->close();
        bodegas->open();
        // A project changed within the row does not scroll the dataset, so afterScroll alone would
        // leave the previous project's centres on offer.
        bodegas->field(L("BODE_PROY")).onChange = [this](ds::Field&) { centros(); };
        // Same need as the afterScroll above, for a family picked while the row is still being
        // edited: its groups must be on offer before the post.
        fdmArt->TBodegasfamilia->field(L("FAIN_COD")).onChange = [](ds::Field& f) {
            if (!f.isNull()) fdmArt->TFamilia->locate(L("FAIN_COD"), f.value());
        };
        // Only the exact text SI, after trimming, shows the column; any other value or a blank
        // hides it.
        DBGridEh1->column(col_id).setVisible(
            fdm->configuracion(L("INVENTARIO"), L("EXISTENCIAS"), L("PREGUNTAR ID DE LA BODEGA EN LUGAR DEL CODIGO"))
                .trimmed() == QLatin1String("SI"));
        centros();
    });
}

// Covers a window destroyed without having been closed. The module may already be gone at
// shutdown, hence the test.
TFBodega::~TFBodega() {
    if (fdmArt) suelte();
}

// May run twice, at the close and again in the destructor, as setting an empty handler again
// changes nothing. A handler added to these datasets in the constructor needs its line here.
// findField is used because a field may be absent, which is then skipped.
void TFBodega::suelte() {
    if (!fdmArt) return;
    ds::ClientDataset* bodegas = fdmArt->TBodega;
    bodegas->onNewRecord = nullptr;
    bodegas->beforePost = nullptr;
    bodegas->afterScroll = nullptr;
    if (ds::Field* p = bodegas->findField(L("BODE_PROY"))) p->onChange = nullptr;
    fdmArt->TBodegasfamilia->afterScroll = nullptr;
    if (ds::Field* f = fdmArt->TBodegasfamilia->findField(L("FAIN_COD"))) f->onChange = nullptr;
}

// Both reference parameters must be members of the window: g receives the new grid, and aceptado
// is still used by the button long after this method returns. Object names come from nombre
// without its first letter, so PUsuarios gives DBGridUsuarios, DBNavUsuarios and BAceptarUsuarios.
QGroupBox* TFBodega::panel(const QString& titulo, const QString& nombre, ds::ClientDataset* d, kit::Grid*& g,
                           bool& aceptado) {
    auto* p = new QGroupBox(titulo, this);
    p->setObjectName(nombre);
    auto* l = new QVBoxLayout(p);
    g = rejilla(d, QStringLiteral("DBGrid") + nombre.mid(1), {}, false);
    l->addWidget(g);
    auto* fila = new QHBoxLayout;
    fila->addWidget(navegador(d, QStringLiteral("DBNav") + nombre.mid(1),
                              kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavCancel, false));
    auto* aceptar = new QPushButton(L("F2:Aceptar"), p);
    aceptar->setObjectName(QStringLiteral("BAceptar") + nombre.mid(1));
    connect(aceptar, &QPushButton::clicked, this, [this, p, &aceptado] { acepte(p, aceptado); });
    fila->addWidget(aceptar);
    l->addLayout(fila);
    cuerpo()->addWidget(p);
    p->hide();
    return p;
}

// The warehouse row is posted first, so that detail rows are not entered under a master still in
// edit.
void TFBodega::muestre(QGroupBox* p, kit::Grid* g) {
    if (maestro->isEditing()) maestro->tryPost();
    p->show();
    g->setFocus();
}

void TFBodega::acepte(QGroupBox* p, bool& aceptado) {
    acciones([&] {
        // Both details are posted whichever panel was accepted, since the other one may also hold
        // a row in edit.
        for (ds::ClientDataset* d : {fdmArt->TBodegasusuario, fdmArt->TBodegasfamilia})
            if (d->isEditing()) d->post();
    });
    p->hide();
    aceptado = true;
    DBGridEh1->setFocus();
}

// Locating the project moves the current row of TProyectos, and TCentros then holds that project's
// centres. The order matters: reading the centres before the locate would list those of the
// previous project.
void TFBodega::centros() {
    QStringList lista;
    ds::ClientDataset* bodegas = fdmArt->TBodega;
    ds::ClientDataset* proyectos = fdm->TProyectos;
    if (bodegas->isActive() && !bodegas->isEmpty() && proyectos->isActive()) {
        const QString proyecto = bodegas->field(L("BODE_PROY")).asString();
        if (!proyecto.isEmpty() && proyectos->locate(L("PROY_COD"), fb::Value(proyecto))) {
            ds::ClientDataset* c = fdm->TCentros;
            const ds::Field& cod = c->field(L("CENT_COD"));
            for (int i = 0; i < c->rowCount(); ++i) lista << c->value(i, cod.index()).toString();
        }
    }
    // Also reached with an empty list, when there is no row, no project or an unknown one, so the
    // centres of the row left behind do not linger.
    DBGridEh1->column(col_centro).setPickList(lista);
}

// Sorting is done by the query: a descending click on the agency column gives SELECT * FROM BODEGA
// ORDER BY SUCU_ID DESC. The text is joined and not bound because a column name cannot be a
// parameter.
void TFBodega::ordene(const kit::GridColumn& c, bool descendente) {
    // The field is the grid column's, a BODEGA column ("Agencia" is SUCU_ID).
    fdmArt->TBodega->setCommandText(L("SELECT * FROM BODEGA ORDER BY ") + c.fieldName() +
                                    (descendente ? L(" DESC") : QString()));
    // An open dataset must be reopened for the new order to show; a closed one picks it up at its
    // next open.
    if (fdmArt->TBodega->isActive()) {
        fdmArt->TBodega->close();
        fdmArt->TBodega->open();
    }
}
