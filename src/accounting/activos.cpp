/*
 * Lets the user find, create, change and delete fixed assets, and split one asset over cost
 * centres. The list window picks a row and passes its code through the shared
 * fdmcnt->activo_elegido, so the code has to be stored there before the next window is built. The
 * new and modify windows share one base that lays out the form, keeps the subgroup list in step
 * with the group and collects an account chosen in a chart window. That choice comes back through
 * fdmcnt->cuenta_elegida and is written on the next activation. Cost-centre lines live in a
 * dataset of their own, saved or dropped apart from the asset's record.
 */
#include "accounting/activos.h"

#include "accounting/docsact.h"
#include "accounting/fdmcnt.h"
#include "accounting/gruposact.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfactivos)
VELMORA_REGISTRE_VENTANA(Tfnvoactivo)
VELMORA_REGISTRE_VENTANA(Tfedtactivo)

namespace {

// Kept without where or order by: the constructor and componga append those, so both read the same
// columns, and these have to cover the fields the grid shows.
const char* const kLista = "select acfj_cod, acfj_desc, acfj_fecing, acfj_fecgar, acfj_modelo, acfj_marca, "
                           "acfj_activo, acfj_dep from activos_fijos";

// The account boxes of a tab: label, field, objectName.
struct Cuenta {
    const char* etiqueta;
    const char* campo;
    const char* nombre;
};
// Rows appear in the tab in this order. The field name is also the key by which a box is found
// again when an account comes back.
const Cuenta kLocales[] = {
    {"Cuenta asociada al activo:", "ACFJ_CTACONTA", "ECtaconta"},
    {"Cta IVA:", "ACFJ_CTAIVA", "ECtaiva"},
    {"Cuentas Depreciación débito:", "ACFJ_CTADEPD", "ECtadepd"},
    {"Crédito:", "ACFJ_CTADEPC", "ECtadepc"},
};
// Besides filling its tab, this list decides which chart opens: es_niif looks the field up here,
// so an account added here gets both its box and the NIIF chart.
const Cuenta kNiif[] = {
    {"Cuenta asociada al activo:", "ACFJ_CTANIIF", "ECtaniif"},
    {"Cta IVA:", "ACFJ_CTAIVANIIF", "ECtaivaniif"},
    {"Cuentas Depreciación débito:", "ACFJ_CTANIIFD", "ECtaniifd"},
    {"Crédito:", "ACFJ_CTANIIFC", "ECtaniifc"},
    {"Cuenta Deterioro débito:", "ACFJ_CTADETERD", "ECtadeterd"},
    {"Crédito:", "ACFJ_CTADETERC", "ECtadeterc"},
};

// Whole names are compared, so ACFJ_CTAIVA is local although ACFJ_CTAIVANIIF begins with it.
bool es_niif(const QString& campo) {
    for (const Cuenta& c : kNiif)
        if (campo == L(c.campo)) return true;
    return false;
}

// A display box bound to no field: its owner writes the text by hand. Without focus it stays out
// of the tab order.
QLineEdit* valor_actual(QWidget* duenio, const char* nombre) {
    auto* e = new QLineEdit(duenio);
    e->setObjectName(L(nombre));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

// ==================================================================== the list

Tfactivos::Tfactivos(QWidget* parent) : TMarcoBusqueda(parent, "Factivos", "Activos fijos") {
    // The order of the options matters: opciones[0] and opciones[1] below are taken as code and
    // description in the order given here.
    const BarraBusqueda barra =
        barra_busqueda({{"RBCodigo", "Códig&o", "acfj_cod"}, {"RBDescripcion", "Descri&pción", "acfj_desc"}}, 0,
                       "Buscar por: ", "Buscar e&n cualquier orden", false);
    EBuscar = barra.texto;
    RBCodigo = barra.opciones[0];
    RBDescripcion = barra.opciones[1];
    CBCualquier = barra.cualquiera;
    BBuscar = barra.buscar;
    CBFiltros = new QCheckBox("Habilitar filtros", this);
    CBFiltros->setObjectName("CBFiltros");
    barra.marcas->addWidget(CBFiltros);

    resultados(L(kLista) + " order by acfj_cod", "Activos");
    DBGridEh1->setTitleClick(kit::TitleClick::LocalSort);
    DBGridEh1->addColumn("ACFJ_COD", "Código", 90);
    DBGridEh1->addColumn("ACFJ_DESC", "Descripción", 220);
    DBGridEh1->addColumn("ACFJ_FECING", "Ingreso", 70);
    DBGridEh1->addColumn("ACFJ_FECGAR", "Garantía", 70);
    DBGridEh1->addColumn("ACFJ_MODELO", "Modelo", 90);
    DBGridEh1->addColumn("ACFJ_MARCA", "Marca", 90);
    DBGridEh1->addColumn("ACFJ_ACTIVO", "Activo", 40).setCheckBox();
    DBGridEh1->addColumn("ACFJ_DEP", "Depreciar", 50).setCheckBox();
    DBNavigator1 = navegador(resultado, "DBNavigator1", kit::NavMoves | kit::NavRefresh);

    // Only the first three buttons are given a key here. F5 belongs to BNuevo, although the
    // caption of BDeterioro names it too.
    BNuevo = boton("F5:&Nuevo", "BNuevo", [this] { nuevo(); }, Qt::Key_F5);
    BModificar = boton("F4:&Modificar", "BModificar", [this] { modifique(); }, Qt::Key_F4);
    BEliminar = boton("F3:&Eliminar", "BEliminar", [this] { elimine(); }, Qt::Key_F3);
    BSelecciona = boton("Enter:Selecciona", "BSelecciona", [this] { elija(); });
    BMovimiento = boton("F8: Movimiento", "BMovimiento", [this] { movimiento(); });
    BReporte = boton("F9:Reporte", "BReporte", [] { ventanas::abra("Tfcataactivos"); });
    BDeterioro = boton("F5.Deterioro", "BDeterioro", [this] { deterioro(); });
    BBaja = boton("F6:Dar Baja", "BBaja", [] { ventanas::abra("Tfbajaactivo"); });
    BDepreciar = boton("F7:Depreciar", "BDepreciar", [] { ventanas::abra("Tfbuscdep"); });
    BSalir = boton("Esc:Salir", "BSalir", [this] { closeWindow(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { EBuscar->setFocus(); });

    // Enter and the double click pick, whether or not a caller waits for the asset.
    modo_eleccion(&fdmcnt->activo_elegido, "ACFJ_COD");
    // The query text is rebuilt from the boxes before each search, so it follows the column and
    // text chosen at that moment.
    antes_de_buscar = [this] { componga(); };
    connect(CBFiltros, &QCheckBox::toggled, DBGridEh1, &kit::Grid::setFilterRowVisible);
    // The window can be activated before it is fully built; the re-read waits until construida()
    // says it is.
    connect(this, &kit::Window::activated, this, [this] {
        if (construida()) acciones([this] { relea("ACFJ_COD"); });
    });
    abra({766, 304}, {criterios, resultado});
}

// With no condition the where is left out and every asset is listed. With the code option chosen,
// the text ends in "order by acfj_cod", so the rows are sorted by the column searched.
void Tfactivos::componga() {
    const QString condicion = condicion_busqueda();
    resultado->setCommandText(L(kLista) + (condicion.isEmpty() ? QString() : " where " + condicion) + " order by " +
                              columna_busqueda());
}

// An empty result stands for "no current row", whether the query is closed or found nothing;
// callers test it and do nothing.
QString Tfactivos::codigo() const {
    return resultado->isActive() && !resultado->isEmpty() ? resultado->field("ACFJ_COD").asString() : QString();
}

// The code is stored before the window opens, as the receiver may read it while being built.
// Without a row, the asset chosen earlier is left untouched.
void Tfactivos::entregue(const QString& clase) {
    const QString c = codigo();
    if (c.isEmpty()) return;
    fdmcnt->activo_elegido = c;
    ventanas::abra(clase);
}

void Tfactivos::nuevo() {
    ventanas::muestre(new Tfnvoactivo);
}

// Tfedtactivo copies activo_elegido in its constructor, so the assignment must come before the
// new.
void Tfactivos::modifique() {
    const QString c = codigo();
    if (c.isEmpty()) return;
    fdmcnt->activo_elegido = c;
    ventanas::muestre(new Tfedtactivo);
}

void Tfactivos::elimine() {
    const QString c = codigo();
    if (c.isEmpty()) return;
    // Nothing is sent to the database unless the user agrees. The code is part of the question's
    // text but goes to the delete as a parameter, so quotes in it do no harm there.
    if (!kit::dialogs::askDestructive("Desea borrar definitivamente el activo " + c + " ?", this)) return;
    // An asset with movements is refused by the database; its centres and documents go with it.
    acciones([&] { fdm->CBorrar->execSql("delete from activos_fijos where acfj_cod = :COD", {{"COD", c}}); });
    relea("ACFJ_COD");
}

void Tfactivos::movimiento() {
    entregue("Tfmovactivo");
}

void Tfactivos::deterioro() {
    entregue("Tfvalactivo");
}

// ==================================================================== the asset's record

TMarcoActivo::TMarcoActivo(QWidget* parent, const QString& nombre, const QString& titulo, bool modificar)
    : TMarcoMaestro(parent, nombre, titulo) {
    // Both names point to one dataset: the base class works on it as its master, this class as the
    // asset.
    maestro = CActivo = datos("CActivo", "SELECT * FROM ACTIVOS_FIJOS WHERE ACFJ_COD = :COD");
    CGrupos = datos("CGrupos", "SELECT ACGR_ID, ACGR_NOM FROM ACTIVOS_GRUPOS ORDER BY ACGR_NOM");
    // Depends on :GRUPO, so it is opened through lea_subgrupos, which sets the parameter first,
    // and not with the other datasets.
    CSubgrupos = datos("CSubgrupos",
                       "SELECT ACGR_ID, ACSG_ID, ACSG_NOMBRE FROM ACTIVOS_SUBGRUPO WHERE ACGR_ID = :GRUPO ORDER BY ACSG_NOMBRE");
    editar_tras_fallo = true;

    kit::Form* f = forma = formulario(CActivo);
    ECodigo = f->text("ACFJ_COD", "Código:", "ECodigo");
    ECodigo->setMaximumWidth(130);
    EDescripcion = f->text("ACFJ_DESC", "Descripción:", "EDescripcion");
    CBGrupo = f->lookup("ACGR_ID", CGrupos, "ACGR_ID", "ACGR_NOM", "Grupo activos:", "CBGrupo");
    // Given no label because its row is added by hand below, where the box shares the line with
    // the "..." button.
    CBSubgrupo = f->lookup("ACSG_ID", CSubgrupos, "ACSG_ID", "ACSG_NOMBRE", {}, "CBSubgrupo");
    BGrupos = new QPushButton("...", this);
    BGrupos->setObjectName("BGrupos");
    BGrupos->setAutoDefault(false);
    BGrupos->setFocusPolicy(Qt::NoFocus);
    BGrupos->setFixedWidth(28);
    auto* subgrupo = new QHBoxLayout;
    subgrupo->addWidget(CBSubgrupo, 1);
    subgrupo->addWidget(BGrupos);
    f->layout()->addRow("Subgrupo:", subgrupo);
    EFecing = f->date("ACFJ_FECING", "Fecha ingreso:", "EFecing");
    EFecgar = f->date("ACFJ_FECGAR", "Fecha garantía:", "EFecgar");
    EMarca = f->text("ACFJ_MARCA", "Marca:", "EMarca");
    EModelo = f->text("ACFJ_MODELO", "Modelo:", "EModelo");
    MObs = f->memo("ACFJ_OBS", "Observaciones:", "MObs");
    kit::setLines(MObs, 2);
    cuerpo()->addLayout(f->layout());

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName("PageControl1");
    auto pagina = [&](const char* titulo_pagina) {
        auto* p = new QWidget(PageControl1);
        auto* l = new QFormLayout(p);
        PageControl1->addTab(p, L(titulo_pagina));
        return l;
    };
    // Builds one box per account and records it in cuentas_ under its field name. The double-click
    // handler keeps its own copy of that name, since it runs long after the loop has ended.
    auto cuentas = [&](QFormLayout* l, const auto& lista) {
        for (const Cuenta& c : lista) {
            QLineEdit* e = f->text(L(c.campo), {}, L(c.nombre));
            l->addRow(L(c.etiqueta), e);
            cuentas_.emplace_back(L(c.campo), e);
            doble_clic(e, [this, campo = L(c.campo)] { pida_cuenta(campo); });
        }
    };
    QFormLayout* local = pagina("Dec. 2649");
    EMesdep = f->number("ACFJ_MESDEP", {}, "EMesdep");
    local->addRow("Meses depreciación:", EMesdep);
    CBDepreciable = f->check("ACFJ_DEP", "Depreciable", "S", "N", "CBDepreciable", kit::Form::Detached);
    // The new window hides the box but keeps it on the form; there the value comes from
    // onNewRecord, which starts each asset with "S".
    if (modificar) local->addRow(QString(), CBDepreciable);
    else CBDepreciable->hide();
    cuentas(local, kLocales);
    QFormLayout* niif = pagina("NIIF");
    EDepniif = f->number("ACFJ_DEPNIIF", {}, "EDepniif");
    niif->addRow("Vida útil:", EDepniif);
    ERescate = f->number("ACFJ_RESCATE", {}, "ERescate");
    niif->addRow("Valor Rescate:", ERescate);
    cuentas(niif, kNiif);
    cuerpo()->addWidget(PageControl1, 1);

    BGrabar = boton("F2: Grabar", "BGrabar", [this] { grabar(); }, Qt::Key_F2);
    BCancelar = boton("Esc: Cancelar", "BCancelar", [this] { closeWindow(); });

    connect(BGrupos, &QPushButton::clicked, this, [this] {
        acciones([] { ventanas::muestre(new Tfgruposact); });
    });
    // Back from the groups window or a chart: the lists as stored now (the choice stays),
    // and the account chosen.
    connect(this, &kit::Window::activated, this, [this] {
        if (!construida()) return;
        acciones([this] {
            // Closing and opening runs the query again, so groups added or renamed in the groups
            // window show up. The subgroups follow, as they may have changed there too.
            CGrupos->close();
            CGrupos->open();
            lea_subgrupos();
            tome_cuenta();
        });
    });
}

// Called once CActivo is open and before the row is put in edit or insert, so the handler is in
// place for the user's first change of group.
void TMarcoActivo::reglas() {
    // Another group: its subgroups are offered, and a subgroup of the former one goes.
    CActivo->field("ACGR_ID").onChange = [this](ds::Field&) {
        // The new list must be read before the check, which searches it. With subgroup 4 chosen, a
        // change to a group that has no subgroup 4 clears the field; if the new group has a 4 of
        // its own, the value stays.
        lea_subgrupos();
        ds::Field& sub = CActivo->field("ACSG_ID");
        if (!sub.isNull() && !CSubgrupos->locate("ACSG_ID", sub.value())) sub.clear();
    };
}

// A field that has no account box gives nullptr, so callers must test the result.
QLineEdit* TMarcoActivo::caja_cuenta(const QString& campo) const {
    for (const auto& [c, e] : cuentas_)
        if (c == campo) return e;
    return nullptr;
}

// The field is noted before the chart opens, as the answer arrives later without saying who asked.
// A double click on another box replaces the request.
void TMarcoActivo::pida_cuenta(const QString& campo) {
    pedida_ = campo;
    ventanas::abra(es_niif(campo) ? QStringLiteral("Tfcuentasniif") : QStringLiteral("Tfcuentas"));
}

void TMarcoActivo::tome_cuenta() {
    // Runs at every activation, so it acts only when a box has asked, an account was chosen and
    // there is a row to write to. A new row still being typed counts through isEditing().
    if (pedida_.isEmpty() || fdmcnt->cuenta_elegida.isEmpty() || (CActivo->isEmpty() && !CActivo->isEditing())) return;
    if (!CActivo->isEditing()) CActivo->edit();
    // The exchange empties pedida_ while giving its value, so one choice is written once and later
    // activations leave the field alone.
    CActivo->field(std::exchange(pedida_, QString())) = kit::take(fdmcnt->cuenta_elegida);
}

void TMarcoActivo::lea_subgrupos() {
    // Without a row there is no group to read, so an empty value is used. A null group matches
    // nothing in SQL, which leaves the subgroup list empty.
    const fb::Value grupo =
        CActivo->isActive() && (!CActivo->isEmpty() || CActivo->isEditing()) ? CActivo->field("ACGR_ID").value() : fb::Value();
    // The query has to be closed and opened around the new parameter, or the rows of the former
    // group would remain.
    CSubgrupos->close();
    CSubgrupos->setParam("GRUPO", grupo);
    CSubgrupos->open();
}

// ==================================================================== new asset

Tfnvoactivo::Tfnvoactivo(QWidget* parent) : TMarcoActivo(parent, "Fnvoactivo", "Nuevo Activo", false) {
    CActivo->setParam("COD", QString());
    // Set before the append in the opening step below, which is what triggers it: a new asset
    // starts active and depreciable.
    CActivo->onNewRecord = [](ds::ClientDataset& d) {
        d.field("ACFJ_ACTIVO") = "S";
        d.field("ACFJ_DEP") = "S";
    };
    // CSubgrupos is absent from the list because lea_subgrupos opens it, after the append, when
    // the new row can be asked for its group.
    abra({431, 431}, {CGrupos, CActivo}, [this] {
        reglas();
        CActivo->append();
        lea_subgrupos();
    });
}

// ==================================================================== modify an asset

Tfedtactivo::Tfedtactivo(QWidget* parent)
    : TMarcoActivo(parent, "Fedtactivo", "Consultar Activo", true), codigo(fdmcnt->activo_elegido) {
    // Uses the member copied at construction, so another window changing activo_elegido later does
    // not move this one to a different asset.
    CActivo->setParam("COD", codigo);
    EValor = valor_actual(this, "EValor");
    EValorniif = valor_actual(this, "EValorniif");
    auto* valores = new QHBoxLayout;
    valores->addWidget(new QLabel("Vr. actual:", this));
    valores->addWidget(EValor, 1);
    valores->addWidget(new QLabel("Vr. actual:", this));
    valores->addWidget(EValorniif, 1);
    cuerpo()->addLayout(valores);

    // ---- the split over cost centres
    PCentros = new QFrame(this);
    PCentros->setObjectName("PCentros");
    PCentros->setFrameShape(QFrame::Panel);
    auto* panel = new QVBoxLayout(PCentros);
    CCentros = datos("CCentros", "SELECT * FROM ACTIVOS_CENTROS WHERE ACFJ_COD = :COD ORDER BY ACCE_ITEM");
    CCentros->setParam("COD", codigo);
    // Each line takes the next item number. With 3 as the highest stored, new lines get 4 and 5;
    // cancelling 5 does not give it back, so the next is 6. Gaps are therefore normal, and numbers
    // do not repeat within the window.
    CCentros->onNewRecord = [this](ds::ClientDataset& d) {
        d.field("ACFJ_COD") = codigo;
        d.field("ACCE_ITEM") = ++ultimo_centro;
    };
    DBGridEh1 = rejilla(CCentros, "DBGridEh1", "Centros", false);
    DBGridEh1->setParent(PCentros);
    DBGridEh1->addColumn("ACCE_ITEM", "#", 30).setReadOnly();
    DBGridEh1->addColumn("ACCE_PROY", "Proyecto", 60);
    DBGridEh1->addColumn("ACCE_CENTRO", "Centro", 60);
    DBGridEh1->addColumn("ACCE_SUBCEN", "Subcentro", 60);
    DBGridEh1->addColumn("ACCE_PORC", "%", 70).setDisplayFormat("#,##0.0000").setFooter(kit::FooterKind::Sum, "#,##0.0000");
    DBGridEh1->setFooterVisible(true);
    panel->addWidget(DBGridEh1, 1);
    DBNavigator1 = new kit::Navigator(PCentros, "DBNavigator1");
    DBNavigator1->setDataset(CCentros);
    DBNavigator1->setButtons(kit::NavMoves | kit::NavInsert | kit::NavDelete | kit::NavPost | kit::NavCancel);
    BGrabarCentros = new QPushButton("F2:Grabar", PCentros);
    BGrabarCentros->setObjectName("BGrabarCentros");
    BCancelaCentros = new QPushButton("Esc:Cancela", PCentros);
    BCancelaCentros->setObjectName("BCancelaCentros");
    auto* pie = new QHBoxLayout;
    pie->addWidget(DBNavigator1);
    pie->addStretch(1);
    for (QPushButton* b : {BGrabarCentros, BCancelaCentros}) {
        b->setAutoDefault(false);
        pie->addWidget(b);
    }
    panel->addLayout(pie);
    PCentros->hide();
    // Inserted just before the tabs so that it takes their place in the layout; the code below
    // shows one of the two and hides the other.
    cuerpo()->insertWidget(cuerpo()->indexOf(PageControl1), PCentros, 1);
    connect(BGrabarCentros, &QPushButton::clicked, this, [this] {
        // What is still being typed in a cell is committed first; if that fails, nothing is saved.
        if (kit::commitTyping(this)) grabe_centros();
    });
    connect(BCancelaCentros, &QPushButton::clicked, this, [this] { acciones([this] { cancele_centros(); }); });

    BCentros = boton("Centros", "BCentros", [this] { centros(); });
    BDocumento = boton("Documento", "BDocumento", [this] { documentos(); });

    // Only the groups are opened in advance. The asset is opened inside the step, where a missing
    // row can be handled, and the cost centres wait until centros() is called.
    abra({406, 410}, {CGrupos}, [this] {
        CActivo->open();
        reglas();
        if (CActivo->isEmpty()) {
            // Nothing to modify: the form stays empty and takes no typing.
            kit::dialogs::information("No se encontró el activo " + codigo, this);
            forma->setReadOnly(true);
            // BCancelar is not in this list, so the window can still be closed.
            for (QWidget* w : std::initializer_list<QWidget*>{BGrupos, BCentros, BDocumento, BGrabar}) w->setEnabled(false);
            return;
        }
        lea_subgrupos();
        CActivo->edit();
        const QString fecha = fdmcnt->compone_fecha(31);
        auto valor = [&](const char* procedimiento) {
            // A procedure's name cannot be a query parameter, so it is put into the text from the
            // two literals below; the asset and the date are bound as parameters.
            const Decimal v = fdm->Velmora
                                  .scalar(QStringLiteral("select valor from %1(?, ?, 'S')").arg(L(procedimiento)),
                                          {codigo, fecha})
                                  .toDecimal();
            return ds::formatNumber(v, "#,##0.00");
        };
        EValor->setText(valor("activo_valor"));
        EValorniif->setText(valor("activo_valor_niif"));
        // Read once at opening; from then on onNewRecord counts up from it, even when the panel is
        // closed and shown again.
        ultimo_centro = int(fdm->Velmora.scalar("select max(acce_item) from activos_centros where acfj_cod = ?", {codigo})
                                .toInt());
    });
}

// The lines are read again each time the panel is shown, so it starts from what is stored.
void Tfedtactivo::centros() {
    if (CActivo->isEmpty()) return;
    CCentros->close();
    CCentros->open();
    PageControl1->hide();
    PCentros->show();
    DBGridEh1->setFocus();
}

// Two steps: the line being edited is posted to the dataset, then all pending lines are written to
// the database. The flag is set only after both succeed, so any early way out keeps the panel open
// and returns false.
bool Tfedtactivo::grabe_centros() {
    bool grabado = false;
    acciones([&] {
        if (CCentros->isEditing() && !CCentros->tryPost()) return;
        if (CCentros->applyUpdates(0) > 0) return;   // told by the error sink; the lines stay
        grabado = true;
    });
    if (grabado) {
        PCentros->hide();
        PageControl1->show();
    }
    return grabado;
}

void Tfedtactivo::cancele_centros() {
    // The open line is dropped first, then the changes already posted but not yet written. The
    // record being edited in CActivo is not touched.
    if (CCentros->isEditing()) CCentros->cancel();
    CCentros->cancelUpdates();
    PCentros->hide();
    PageControl1->show();
}

void Tfedtactivo::documentos() {
    if (CActivo->isEmpty()) return;
    // Stored again because another window may have put a different asset there since this one
    // opened.
    fdmcnt->activo_elegido = codigo;
    ventanas::muestre(new Tfdocsact);
}
