/*
 * Edits the numbering series of each purchasing document type and the users allowed on each
 * series. The datasets form master-detail chains: type, series, users on one side and project,
 * centre, subcentre on the other. Choosing a type in the combo moves CTipodoc, and the series and
 * users shown follow it; the catalogue chain is moved only to fill the pick lists of the series
 * grid. Pending rows are posted before the window moves to another type or swaps the series grid
 * for the users panel. Values chosen in the cost-centre window arrive through hand-off fields when
 * this window is activated.
 */
#include "shell/consecut.h"

#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(TFConsecut)

namespace {

// Column values of every row of a dataset's current view.
QStringList valores(const ds::ClientDataset& d, const QString& campo) {
    // An unknown column or a closed dataset gives an empty list, so a pick list built from it is
    // simply empty.
    QStringList r;
    ds::Field* f = d.findField(campo);
    if (!f || !d.isActive())
        return r;
    for (int i = 0; i < d.rowCount(); ++i)
        r << d.value(i, f->index()).toString();
    return r;
}

// A row left without its key is dropped without a word.
void descarte_si_vacio(ds::ClientDataset& d, std::initializer_list<const char*> campos) {
    // Runs from beforePost. Blanks count as empty, and the first empty column is enough: a series
    // with a prefix but no current number is discarded too. The row is cancelled before Abort
    // stops the post, so nothing half typed stays in edit.
    for (const char* c : campos) {
        if (d.field(c).asString().trimmed().isEmpty()) {
            d.cancel();
            throw ds::Abort();
        }
    }
}

} // namespace

TFConsecut::TFConsecut(QWidget* parent) : TMarcoMaestro(parent, "FConsecut", "Registro de consecutivos") {
    // ---- datasets: types, their series and each series' users in one tree
    maestro = CTipodoc = datos("CTipodoc", "SELECT * FROM TIPO_DOCUMENTO WHERE TIDO_MODULO = :MODULO ORDER BY TIDO_NOMLARGO");
    // The module limits the types to those of purchasing; the rest of the tree hangs from this
    // dataset, so it shows no other module's series.
    CTipodoc->setParam("MODULO", "COMPRAS");
    CPrefijos = datos("CPrefijos", "SELECT * FROM PREFIJOS WHERE TIDO_COD = :TIDO_COD ORDER BY PREF_PRE");
    CPrefijos->setMaster(CTipodoc, "TIDO_COD");
    // These two columns are declared by hand because handlers are attached to them below, before
    // the query has been opened. Their type and width must stay in step with the table.
    CPrefijos->addField("PREF_PROY", ds::FieldType::Text, 4);
    CPrefijos->addField("PREF_CENTRO", ds::FieldType::Text, 4);
    CPrefusuario = datos("CPrefusuario", "SELECT * FROM PREFIJOS_USUARIO WHERE TIDO_COD = :TIDO_COD AND PREF_PRE = :PREF_PRE");
    CPrefusuario->setMaster(CPrefijos, "TIDO_COD;PREF_PRE");
    CUsuarios = datos("CUsuarios",
                      "SELECT C.USUA_COD, U.USUA_NOMBRE FROM USUARIO U, COMPANIA_USUARIO C "
                      "WHERE U.USUA_COD = C.USUA_COD AND C.COMP_COD = :COMP_COD ORDER BY U.USUA_NOMBRE",
                      &fdm->ConGeneral);
    CUsuarios->setParam("COMP_COD", fprincipal ? fprincipal->compania : QString());
    CProyectos = datos("CProyectos", "SELECT * FROM PROYECTOS ORDER BY PROY_COD");
    CCentros = datos("CCentros", "SELECT * FROM CENTROS WHERE PROY_COD = :PROY_COD ORDER BY CENT_COD");
    CCentros->setMaster(CProyectos, "PROY_COD");
    CSubcentros = datos("CSubcentros", "SELECT * FROM SUBCENTROS WHERE PROY_COD = :PROY_COD AND CENT_COD = :CENT_COD "
                                       "ORDER BY SUBC_COD");
    CSubcentros->setMaster(CCentros, "PROY_COD;CENT_COD");
    CTipocomp = datos("CTipocomp", "SELECT * FROM TIPO_COMPROBANTE ORDER BY TICO_COD");
    CSucursales = datos("CSucursales", "SELECT * FROM SUCURSALES ORDER BY SUCU_ID");

    CTipodoc->beforePost = [](ds::ClientDataset& d) { descarte_si_vacio(d, {"TIDO_COD"}); };
    CPrefijos->onNewRecord = [](ds::ClientDataset& d) {
        d["PREF_AUTO"] = "S";
        d["PREF_IVAINC"] = "N";
        d["PREF_ACTIVO"] = "S";
        d["SUCU_ID"] = 0;   // no branch: the column is required
    };
    CPrefijos->beforePost = [](ds::ClientDataset& d) { descarte_si_vacio(d, {"PREF_PRE", "PREF_ACTUAL"}); };
    // The pick lists belong to the grid's columns, not to a row, so they are rebuilt on reaching
    // another series and again when its project or centre changes.
    CPrefijos->afterScroll = [this](ds::ClientDataset&) { llene_listas(); };
    CPrefijos->field("PREF_PROY").onChange = [this](ds::Field&) { llene_centros(); };
    CPrefijos->field("PREF_CENTRO").onChange = [this](ds::Field&) { llene_subcentros(); };
    CPrefusuario->beforePost = [](ds::ClientDataset& d) { descarte_si_vacio(d, {"USER_COD"}); };

    // ---- controls
    CBTipodoc = new QComboBox(this);
    CBTipodoc->setObjectName("CBTipodoc");
    auto* arriba = new QHBoxLayout;
    auto* etiqueta = new QLabel("Documento:", this);
    etiqueta->setBuddy(CBTipodoc);
    arriba->addWidget(etiqueta);
    arriba->addWidget(CBTipodoc, 1);
    cuerpo()->addLayout(arriba);

    DBGridEh1 = rejilla(CPrefijos, "DBGridEh1");
    DBGridEh1->addColumn("PREF_PRE", "Prefijo", 46);
    DBGridEh1->addColumn("PREF_ACTUAL", "Nro actual", 66);
    DBGridEh1->addColumn("PREF_AUTO", "Auto", 34).setCheckBox();
    DBGridEh1->addColumn("PREF_IVAINC", "IvaInc", 40).setCheckBox();
    // Project, centre and subcentre start with empty lists: the projects are filled once the
    // catalogue is open, the other two from the values of the current row. These columns are later
    // addressed by position (4, 5 and 6, counted from 0), so a column inserted before them shifts
    // those numbers.
    DBGridEh1->addColumn("PREF_PROY", "Proy.", 44).setPickList({});
    DBGridEh1->addColumn("PREF_CENTRO", "Centro", 46).setPickList({});
    DBGridEh1->addColumn("PREF_SUBC", "Subc", 40).setPickList({});
    DBGridEh1->addColumn("TICO_COD", "Comp.", 44).setLookupList(CTipocomp, "TICO_COD", "TICO_NOM");
    DBGridEh1->addColumn("SUCU_ID", "Sucursal", 56).setLookupList(CSucursales, "SUCU_ID", "SUCU_NOMBRE");
    DBGridEh1->addColumn("PREF_ACTIVO", "Activo", 40).setCheckBox();
    DBGridEh1->setPopupEntries(0);

    PUsuarios = new QWidget(this);
    PUsuarios->setObjectName("PUsuarios");
    auto* titulo = new QLabel("Usuarios permitidos", PUsuarios);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    DBGridEh2 = rejilla(CPrefusuario, "DBGridEh2", {}, false);
    // The grid becomes a child of the panel, so hiding or showing the panel takes the grid with
    // it.
    DBGridEh2->setParent(PUsuarios);
    DBGridEh2->setPopupEntries(0);
    DBGridEh2->addColumn("USER_COD", "Usuario", 280)
        .setLookupList(CUsuarios, "USUA_COD", "USUA_NOMBRE")
        .setLookupShowsName();
    BContinuar = new QPushButton("F2:Continuar", PUsuarios);
    BContinuar->setObjectName("BContinuar");
    BContinuar->setAutoDefault(false);
    auto* lu = new QVBoxLayout(PUsuarios);
    lu->setContentsMargins(0, 0, 0, 0);
    lu->addWidget(titulo);
    lu->addWidget(DBGridEh2, 1);
    auto* bu = new QHBoxLayout;
    bu->addStretch(1);
    bu->addWidget(BContinuar);
    lu->addLayout(bu);
    PUsuarios->hide();
    cuerpo()->addWidget(PUsuarios, 1);

    BGrabar = boton("F2:Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    // "F8:Usuarios" and "F2:Continuar" act by click alone.
    BUsuarios = boton("F8:Usuarios", "BUsuarios", [this] { mostrar_usuarios(); });
    separe();
    BCancela = boton("Esc:Cancela", "BCancela", [this] { closeWindow(); });
    connect(BContinuar, &QPushButton::clicked, this, &TFConsecut::ocultar_usuarios);
    bindKey(Qt::Key_F3, [this] { borrar_prefijo(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { CBTipodoc->setFocus(); });
    connect(this, &kit::Window::activated, this, &TFConsecut::FormActivate);
    // Closing also closes the tree, so the next window reads it anew.
    connect(this, &kit::Window::closed, this, [this] { CTipodoc->close(); });

    // The callback reads rows of CProyectos and CTipodoc, so both must be among the datasets
    // opened here. The series, users, centres and subcentres are not listed: each hangs from a
    // master through setMaster.
    abra({370, 287}, {CUsuarios, CProyectos, CSucursales, CTipocomp, CTipodoc}, [this] {
        DBGridEh1->column(4).setPickList(valores(*CProyectos, "PROY_COD"));
        CBTipodoc->addItems(valores(*CTipodoc, "TIDO_NOMLARGO"));
        // Connected after the items are added, because the first item put in an empty combo box
        // becomes current and would call elija_tipo during the filling. Index 0 is then already
        // current and setCurrentIndex(0) emits nothing, hence the direct call below.
        connect(CBTipodoc, &QComboBox::currentTextChanged, this, &TFConsecut::elija_tipo);
        if (CBTipodoc->count() > 0) {
            CBTipodoc->setCurrentIndex(0);
            elija_tipo(CBTipodoc->currentText());
        }
    });
}

QStringList TFConsecut::centros(const QString& proyecto) {
    // Finding the project moves CProyectos, and CCentros, its detail, then holds that project's
    // centres; the list is read from there. An empty or unknown project gives no centres.
    if (proyecto.isEmpty() || !CProyectos->locate(QString::fromLatin1("PROY_COD"), fb::Value(proyecto)))
        return {};
    return valores(*CCentros, QString::fromLatin1("CENT_COD"));
}

QStringList TFConsecut::subcentros(const QString& proyecto, const QString& centro) {
    // centros() is called for its side effect as well: it places CProyectos on the project,
    // without which the centre would be looked for among those of another project. The order of
    // these tests therefore matters.
    if (centro.isEmpty() || centros(proyecto).isEmpty() || !CCentros->locate(QString::fromLatin1("CENT_COD"), fb::Value(centro)))
        return {};
    return valores(*CSubcentros, QString::fromLatin1("SUBC_COD"));
}

void TFConsecut::llene_centros() {
    DBGridEh1->column(5).setPickList(centros(CPrefijos->field(QString::fromLatin1("PREF_PROY")).asString()));
}

void TFConsecut::llene_subcentros() {
    DBGridEh1->column(6).setPickList(subcentros(CPrefijos->field(QString::fromLatin1("PREF_PROY")).asString(),
                                                CPrefijos->field(QString::fromLatin1("PREF_CENTRO")).asString()));
}

void TFConsecut::llene_listas() {
    if (CPrefijos->isEmpty())
        return;
    if (!CPrefijos->field(QString::fromLatin1("PREF_PROY")).isNull())
        llene_centros();
    if (!CPrefijos->field(QString::fromLatin1("PREF_CENTRO")).isNull())
        llene_subcentros();
}

void TFConsecut::elija_tipo(const QString& nombre) {
    acciones([&] {
        // Details first: a pending user row is posted, then the series it hangs from, and only
        // then does the type move. Moving first would change the master under rows still in edit.
        for (ds::ClientDataset* d : {CPrefusuario, CPrefijos})
            d->tryPost();
        // The type is found by its long name, the same text the combo box was filled with.
        CTipodoc->locate("TIDO_NOMLARGO", nombre);
        llene_listas();
    });
}

void TFConsecut::borrar_prefijo() {
    // F3 has nothing to delete while the tree is closed or the type has no series.
    if (!CPrefijos->isActive() || CPrefijos->isEmpty())
        return;
    // A row still being typed is asked about too: the answer "no" keeps what was typed.
    const QString prefijo = CPrefijos->field(QString::fromLatin1("PREF_PRE")).asString();
    if (kit::dialogs::askDestructive(QStringLiteral("Esta seguro de borrar el prefijo ") + prefijo + QStringLiteral("?"), this))
        acciones([this] { CPrefijos->remove(); });   // a refusal is told, the series stays
}

void TFConsecut::mostrar_usuarios() {
    if (CPrefijos->isEditing())
        CPrefijos->tryPost();   // the users hang from a stored series row
    // The series grid and the users panel take turns in the window's body; ocultar_usuarios()
    // makes the opposite swap.
    DBGridEh1->hide();
    PUsuarios->show();
    DBGridEh2->setFocus();
}

void TFConsecut::ocultar_usuarios() {
    // A user row still being typed is posted before its grid disappears from view.
    if (CPrefusuario->isEditing())
        CPrefusuario->tryPost();
    PUsuarios->hide();
    DBGridEh1->show();
    DBGridEh1->setFocus();
}

void TFConsecut::FormActivate() {
    // The fields are looked up by name and may be absent. Without a chosen project the activation
    // is an ordinary one and the series stays untouched.
    QString* proyecto = campos_id::campo(QString::fromLatin1("Tfdmcnt.proyecto_elegido"));
    if (!proyecto || proyecto->isEmpty() || !CPrefijos->isActive())
        return;
    QString* centro = campos_id::campo(QString::fromLatin1("Tfdmcnt.centro_elegido"));
    QString* subcentro = campos_id::campo(QString::fromLatin1("Tfdmcnt.subcentro_elegido"));
    acciones([&] {
        // A row already in edit receives the values as it is. Otherwise the current series is
        // edited, or a new one appended when there is none or the current one has no prefix.
        if (!CPrefijos->isEditing()) {
            if (CPrefijos->isEmpty() || CPrefijos->field(QString::fromLatin1("PREF_PRE")).asString().isEmpty())
                CPrefijos->append();
            else
                CPrefijos->edit();
        }
        // The project goes before the centre: each assignment can fire the onChange that rebuilds
        // the next list, and the subcentres are looked up with both values.
        CPrefijos->field(QString::fromLatin1("PREF_PROY")) = *proyecto;
        CPrefijos->field(QString::fromLatin1("PREF_CENTRO")) = centro ? *centro : QString();
        CPrefijos->field(QString::fromLatin1("PREF_SUBC")) = subcentro ? *subcentro : QString();
    });
    // The choice is used once: with the project emptied, the next activation returns at the first
    // test instead of overwriting the series again.
    for (QString* c : {proyecto, centro, subcentro})
        if (c)
            c->clear();
}
