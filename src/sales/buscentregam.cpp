/*
 * Finds sample deliveries, voids them and shows what remains of one by article and lot. The
 * function stored in antes_de_buscar composes the statement from the branch, the search condition
 * and orden_, which the search options and the title clicks both set. Voiding runs from anule to
 * opere, passing through the PRazon panel and continue_razon when a reason is required. Balances
 * are loaded by saldos into the PSaldos panel, from which entregue_cliente passes delivery,
 * article and lot to another window through shared data modules.
 */
#include "sales/buscentregam.h"

#include "masterdata/fdmart.h"
#include "platform/core/literal.h"
#include "platform/grid/grid.h"
#include "platform/kit/dialogs.h"
#include "purchasing/anulacion.h"
#include "purchasing/panel_razon.h"
#include "sales/fdmfact.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

VELMORA_REGISTRE_VENTANA(Tfbuscentregam)

namespace {

QString C(const char* s) { return QString::fromLatin1(s); }

// What each option searches (the vendor by its code) and orders by.
struct Opcion {
    // Dates and vendor codes are cast to text for searching, while ordena names the plain column,
    // so dates sort as dates and not as strings.
    const char* busca;
    const char* ordena;
};
// The positions must match the options given to barra_busqueda: busque_por_columna uses the
// checked button's index to read this table.
const Opcion kOpciones[] = {{"enmu_numero", "enmu_numero"},
                            {"cast(enmu_fecha as varchar(10))", "enmu_fecha"},
                            {"cast(e.vend_cod as varchar(10))", "e.vend_cod"}};
// The orderings a title click may ask for, by the column's field.
const std::pair<const char*, const char*> kTitulos[] = {{"PREF_PRE", "e.pref_pre"},
                                                        {"ENMU_NUMERO", "enmu_numero"},
                                                        {"ENMU_FECHA", "enmu_fecha"},
                                                        {"VEND_NOMBRE", "vend_nombre"},
                                                        {"ENMU_ANULADO", "enmu_anulado"}};

} // namespace

Tfbuscentregam::Tfbuscentregam(QWidget* parent)
    : TMarcoBusqueda(parent, C("Fbuscentregam"), L("Búsqueda de entrega muestras")) {
    barra = barra_busqueda({{"RBNumero", "&Número", kOpciones[0].busca},
                            {"RBFecha", "&Fecha", kOpciones[1].busca},
                            {"RBVendedor", "Vended&or", kOpciones[2].busca}},
                           2, L("Buscar por"), L("Buscar e&n cualquier posición"), true);
    // The label may be missing or of another type; the cast then gives null and the caption is
    // left alone.
    if (auto* etiqueta = qobject_cast<QLabel*>(campos_criterio->layout()->labelForField(barra.texto)))
        etiqueta->setText(L("Texto a buscar:"));
    CBFiltros = new QCheckBox(L("Habilitar filtros"), this);
    CBFiltros->setObjectName(C("CBFiltros"));
    barra.marcas->addWidget(CBFiltros);
    // Drops the connections from the button's click to this window, so that a click runs just
    // busque_por_columna, which sets the order before searching.
    disconnect(barra.buscar, &QPushButton::clicked, this, nullptr);
    connect(barra.buscar, &QPushButton::clicked, this, [this] { busque_por_columna(); });

    PRazon = new PanelRazon(this);
    PRazon->con_motivos();
    cuerpo()->addWidget(PRazon);
    connect(PRazon->BContinuar, &QPushButton::clicked, this, [this] { continue_razon(); });

    // No statement yet: antes_de_buscar supplies it for the first search, run when the window
    // opens.
    resultados({}, C("Entregas"), C("CBusccomp"));
    DBGridEh1->addColumn(C("PREF_PRE"), L("Pref."), 45);
    DBGridEh1->addColumn(C("ENMU_NUMERO"), L("Número"), 70);
    DBGridEh1->addColumn(C("ENMU_FECHA"), L("Fecha"), 75);
    DBGridEh1->addColumn(C("VEND_NOMBRE"), L("Vendedor"), 220);
    DBGridEh1->addColumn(C("ENMU_ANULADO"), L("Anul."), 40).setCheckBox();
    DBGridEh1->setTitleClick(kit::TitleClick::Callback);
    // The order comes from kTitulos and not from the column name itself, because some columns need
    // the table prefix. A title that is not listed changes nothing. orden_ is set before the
    // reread, which returns to the same delivery.
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& c, bool) {
        for (const auto& [campo, orden] : kTitulos)
            if (c.fieldName().compare(QLatin1String(campo), Qt::CaseInsensitive) == 0) {
                orden_ = C(orden);
                relea(C("ENMU_ID"));
            }
    };
    connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) { DBGridEh1->setFilterRowVisible(si); });
    modo_consulta(C("Tfconsentregam"), &fdmfact->id_entrega_muestras, C("ENMU_ID"));

    // ---- balances of the selected delivery
    PSaldos = new QFrame(this);
    PSaldos->setObjectName(C("PSaldos"));
    PSaldos->setFrameShape(QFrame::StyledPanel);
    auto* caja = new QVBoxLayout(PSaldos);
    LSaldos = new QLabel(PSaldos);
    LSaldos->setObjectName(C("LSaldos"));
    caja->addWidget(LSaldos);
    // The parameter has no value yet; saldos sets it before opening.
    CSaldomues = datos(C("CSaldomues"), C("select * from muestras_entregadas(:ID)"));
    GrSaldos = rejilla(CSaldomues, C("GrSaldos"), C("Entregas"), false);
    GrSaldos->addColumn(C("ARTIC"), L("Artículo"), 90);
    GrSaldos->addColumn(C("DESCR"), L("Descripción"), 180);
    GrSaldos->addColumn(C("CANT"), L("Cant."), 60);
    GrSaldos->addColumn(C("UNIDAD"), L("Unidad"), 55);
    GrSaldos->addColumn(C("LOTE"), L("Lote"), 70);
    GrSaldos->addColumn(C("ENTREGA"), L("Entregado"), 65);
    GrSaldos->addColumn(C("SALDO"), L("Saldo"), 60);
    GrSaldos->setReadOnly(true);
    caja->addWidget(GrSaldos, 1);
    auto* botones = new QHBoxLayout;
    BEntcliente = new QPushButton(L("Ent.Cliente"), PSaldos);
    BEntcliente->setObjectName(C("BEntcliente"));
    BSalirSaldos = new QPushButton(L("Salir"), PSaldos);
    BSalirSaldos->setObjectName(C("BSalirSaldos"));
    botones->addStretch(1);
    botones->addWidget(BEntcliente);
    botones->addWidget(BSalirSaldos);
    caja->addLayout(botones);
    cuerpo()->addWidget(PSaldos);
    PSaldos->hide();
    connect(BEntcliente, &QPushButton::clicked, this, [this] { acciones([this] { entregue_cliente(); }); });
    // Closing the dataset along with the panel matters: entregue_cliente takes an open dataset as
    // the sign that balances are loaded.
    connect(BSalirSaldos, &QPushButton::clicked, this, [this] {
        PSaldos->hide();
        CSaldomues->close();
    });
    doble_clic(GrSaldos, [this](int) {
        consulte();
        return true;
    });

    separe();
    BConsultar = boton(L("F4: Consultar"), C("BConsultar"), [this] { consulte(); }, Qt::Key_F4);
    BAnular = boton(L("F3: Anular"), C("BAnular"), [this] { acciones([this] { anule(); }); }, Qt::Key_F3);
    BSalir = boton(L("Esc: Salir"), C("BSalir"), [this] { closeWindow(); });
    // Its caption names F7, but only a click shows the balances.
    BSaldos = boton(L("F7:Saldos"), C("BSaldos"), [this] { acciones([this] { saldos(); }); });
    // F5 confirms the reason and has no effect while that panel is hidden.
    bindKey(Qt::Key_F5, [this] {
        if (!PRazon->isHidden()) continue_razon();
    });
    // The key goes through escape, which first closes an open panel; the BSalir button closes the
    // window directly.
    bindKey(Qt::Key_Escape, [this] { escape(); });
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] { barra.texto->setFocus(); });

    // Branch 0 lists deliveries of every prefix. Another branch joins prefijos to keep its own
    // prefixes, and there pref_pre needs the "e." because both tables have that column.
    antes_de_buscar = [this] {
        QString sql = fdm->sucursal == 0
                          ? C("select enmu_id, pref_pre, enmu_numero, enmu_fecha, vend_nombre, enmu_anulado "
                              "from entrega_muestras e, vendedores v where e.vend_cod = v.vend_cod")
                          : C("select enmu_id, e.pref_pre, enmu_numero, enmu_fecha, vend_nombre, enmu_anulado "
                              "from entrega_muestras e, vendedores v, prefijos p where e.pref_pre = p.pref_pre "
                              "and p.tido_cod = 48 and p.sucu_id = :SUCURSAL and e.vend_cod = v.vend_cod");
        // Both statements already have a where clause, so the condition can be joined with "and".
        const QString condicion = condicion_busqueda(true);
        if (!condicion.isEmpty()) sql += C(" and ") + condicion;
        // With the date option this ends in "order by enmu_fecha desc, enmu_id desc"; the id
        // settles the order of deliveries on the same date.
        resultado->setCommandText(sql + C(" order by ") + orden_ + C(" desc, enmu_id desc"));
        // The :SUCURSAL marker exists only in the second statement, so it is bound under the same
        // test.
        if (fdm->sucursal != 0) resultado->setParam(C("SUCURSAL"), fdm->sucursal);
    };
    abra({}, {criterios}, [this] { busque(); });
}

// Brings orden_ back to the checked option, replacing an order chosen by a title click. With the
// vendor option it becomes e.vend_cod.
void Tfbuscentregam::busque_por_columna() {
    for (size_t i = 0; i < barra.opciones.size(); ++i)
        if (barra.opciones[i]->isChecked()) orden_ = C(kOpciones[i].ordena);
    busque();
}

// Enter searches only while the focus is in the search box and the reason panel is hidden;
// otherwise the base class decides. Qt reports the main and keypad keys separately, so both are
// tested.
bool Tfbuscentregam::keyPreview(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && PRazon->isHidden() && QApplication::focusWidget() == barra.texto) {
        busque_por_columna();
        return true;
    }
    return TMarcoBusqueda::keyPreview(e);
}

// Closes one level per press: the reason panel, then the balances, then the window. isHidden tells
// whether the panel itself was hidden, whatever the state of its parent.
void Tfbuscentregam::escape() {
    if (!PRazon->isHidden()) PRazon->hide();
    else if (!PSaldos->isHidden()) {
        PSaldos->hide();
        CSaldomues->close();
    } else
        closeWindow();
}

void Tfbuscentregam::anule() {
    if (!fdm->valide_acceso(C("FACTURACION"), 52)) {
        kit::dialogs::information(Tfprincipal::kRechazo1, this);
        closeWindow();
        return;
    }
    // With no current row the value converts to 0, so this also covers an empty list.
    if (actual(C("ENMU_ID")).toInt() <= 0) return;
    // When a reason is required nothing is voided yet: the panel is shown, and continue_razon
    // carries on from there.
    if (PanelRazon::requerida()) {
        PRazon->muestre();
        return;
    }
    opere(false);
}

void Tfbuscentregam::continue_razon() {
    // Without a motive the panel stays open with what was typed, so the user can complete it.
    if (PRazon->motivo().isNull()) {
        kit::dialogs::information(PanelRazon::kRazon, this);
        return;
    }
    opere(true);
    // Cleared only after opere, which reads the reason and the motive from the panel.
    PRazon->MRazon->clear();
    PRazon->hide();
}

// Without a reason, an empty text and a null motive are passed. The reread afterwards returns to
// the same delivery, so its voided mark is shown as the database now has it.
void Tfbuscentregam::opere(bool con_razon) {
    acciones([&] {
        const anulacion::Documento d{actual(C("ENMU_ID")).toInt(), actual(C("PREF_PRE")), actual(C("ENMU_NUMERO")),
                                     actual(C("ENMU_ANULADO"))};
        anulacion::anule(anulacion::entrega_muestras(), d, con_razon ? PRazon->razon() : QString(), this,
                         con_razon ? PRazon->motivo() : fb::Value());
    });
    relea(C("ENMU_ID"));
}

void Tfbuscentregam::saldos() {
    const int id = actual(C("ENMU_ID")).toInt();
    if (id <= 0) return;
    // Closed first so that the new id takes effect: opening again runs the procedure for the
    // delivery now selected.
    CSaldomues->close();
    CSaldomues->setParam(C("ID"), id);
    CSaldomues->open();
    LSaldos->setText(L("Saldo muestras vendedor ") + actual(C("VEND_NOMBRE")) + u' ' + actual(C("ENMU_FECHA")));
    PSaldos->show();
}

// Needs a balance row, since article and lot come from it, while the delivery id comes from the
// main list. The three values are stored before the window is opened.
void Tfbuscentregam::entregue_cliente() {
    if (!CSaldomues->isActive() || CSaldomues->isEmpty()) return;
    fdmfact->id_entrega_muestras = actual(C("ENMU_ID"));
    fdm->articulo_elegido = CSaldomues->field(C("ARTIC")).asString();
    fdmArt->lote_consulta = CSaldomues->field(C("LOTE")).asString();
    ventanas::abra(C("Tfentregamcli"));
}
