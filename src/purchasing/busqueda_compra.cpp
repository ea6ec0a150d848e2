/*
 * Runs the searches shared by the purchase document windows and the actions on the row found. Each
 * search goes through busque_en, which records the order wanted and calls busque; the
 * antes_de_buscar hook then has sentencia compose the statement from that order, the chosen column
 * and the typed text. Annulment takes one or two steps: anule acts at once, or stores the class
 * and shows the reason panel, and continue_razon finishes the work. A window must set its column
 * names and call panel_busqueda and lista before the first search.
 */
#include "purchasing/busqueda_compra.h"

#include "platform/core/dates.h"
#include "platform/core/literal.h"
#include "platform/kit/dialogs.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QKeyEvent>
#include <QFormLayout>
#include <QLabel>

TMarcoBuscaCompra::TMarcoBuscaCompra(QWidget* parent, const QString& nombre, const QString& titulo, int tipo_)
    : TMarcoBusqueda(parent, nombre, titulo), tipo(tipo_) {
    antes_de_buscar = [this] {
        resultado->setCommandText(sentencia());
        resultado->setParam(QStringLiteral("SUCURSAL"), fdm->sucursal);
    };
    bindKey(QKeyCombination(Qt::ShiftModifier, Qt::Key_F12), [this] {
        if (barra.texto) barra.texto->setFocus();
    });
    // The null test matters because PRazon exists only in windows that called panel_razon; without
    // a visible panel F5 does nothing here.
    bindKey(Qt::Key_F5, [this] {
        if (PRazon && !PRazon->isHidden()) continue_razon();
    });
    bindKey(Qt::Key_Escape, [this] {
        if (PRazon && !PRazon->isHidden()) cierre_razon();
        else closeWindow();
    });
    connect(this, &kit::Window::activated, this, [this] { reactive(); });
}

void TMarcoBuscaCompra::panel_busqueda(std::initializer_list<OpcionBusqueda> opciones, int marcada) {
    barra = barra_busqueda(opciones, marcada, L("Buscar por "), L("Buscar e&n cualquier posición"), false);
    if (auto* etiqueta = qobject_cast<QLabel*>(campos_criterio->layout()->labelForField(barra.texto)))
        etiqueta->setText(L("Texto a buscar:"));
    barra.buscar->setToolTip(L("Iniciar búsqueda"));
    // "&Buscar" searches in its own order (the frame's button would keep the last one).
    disconnect(barra.buscar, &QPushButton::clicked, this, nullptr);
    // Connected after the disconnect, which drops this button's click links to the window and
    // would take this one too if it came first.
    connect(barra.buscar, &QPushButton::clicked, this, [this] { busque_en(Orden::Buscar); });
    CBFiltros = new QCheckBox(L("Habilitar filtros"), this);
    CBFiltros->setObjectName(QStringLiteral("CBFiltros"));
    barra.marcas->addWidget(CBFiltros);
    connect(CBFiltros, &QCheckBox::toggled, this, [this](bool si) {
        if (DBGridEh1) DBGridEh1->setFilterRowVisible(si);
    });
}

kit::Grid* TMarcoBuscaCompra::lista(const QString& base, const QString& archivo) {
    base_ = base;
    // The statement is left empty because sentencia writes it anew for each search from base_.
    resultados({}, archivo, QStringLiteral("CBusccomp"));
    DBGridEh1->setIncrementalSearch(true);
    DBGridEh1->setOddRowColor(Qt::lightGray);
    DBGridEh1->setTitleClick(kit::TitleClick::Callback);
    // The direction offered by the grid is ignored; busque_en decides it from the column's type.
    DBGridEh1->onTitleClick = [this](const kit::GridColumn& c, bool) { busque_en(Orden::Titulo, c.fieldName()); };
    return DBGridEh1;
}

void TMarcoBuscaCompra::panel_razon() {
    auto* panel = new PanelRazon(this);
    PRazon = panel;
    MRazon = panel->MRazon;
    BContinuar = panel->BContinuar;
    connect(BContinuar, &QPushButton::clicked, this, [this] { continue_razon(); });
    // Over the list.
    const int donde = cuerpo()->indexOf(DBGridEh1);
    // indexOf gives -1 when the grid is not directly in this layout, and the panel then goes to
    // the end.
    cuerpo()->insertWidget(donde < 0 ? cuerpo()->count() : donde, PRazon);
}

bool TMarcoBuscaCompra::keyPreview(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && barra.texto && QApplication::focusWidget() == barra.texto &&
        !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        // commitTyping comes first so that the search sees the text just typed. The key counts as
        // handled even when the commit fails, so Enter does not go on to the base window.
        if (kit::commitTyping(this)) busque_en(Orden::Buscar);
        return true;
    }
    return TMarcoBusqueda::keyPreview(e);
}

QString TMarcoBuscaCompra::sentencia() const {
    QString sql = L("select * from (") + base_ + L(") b");
    const QString columna = columna_busqueda();
    // Compared without regard to case, since the options may name the column in lower case
    // (repr_fecha) and campo_fecha in capitals (REPR_FECHA).
    const bool fecha = !campo_fecha.isEmpty() && columna.compare(campo_fecha, Qt::CaseInsensitive) == 0;
    QString condicion = condicion_busqueda(true);
    // With repr_fecha chosen, text that parses as a date gives "repr_fecha >= :FECHA"; text that
    // does not gives "cast(repr_fecha as varchar(10)) >= upper(:TEXTO)". The anywhere box takes
    // the text form in both cases. The kNinguna condition is left as it came.
    if (!condicion.isEmpty() && condicion != kNinguna && fecha) {
        // A typed date is compared as a date; any other text with the date as text.
        const std::optional<QDate> dia = core::parseDate(criterios->field(QStringLiteral("TEXTO")).asString());
        resultado->setParam(QStringLiteral("FECHA"), dia ? fb::Value(*dia) : fb::Value());
        const QString texto = L("cast(") + columna + L(" as varchar(10))");
        if (barra.cualquiera->isChecked()) condicion = L("position(upper(:TEXTO) in ") + texto + L(") > 0");
        else condicion = dia ? columna + L(" >= :FECHA") : texto + L(" >= upper(:TEXTO)");
    }
    if (!condicion.isEmpty()) sql += L(" where ") + condicion;
    // Names from the window's own columns only.
    switch (orden_) {
    case Orden::Activacion:
        return sql + L(" order by ") + campo_fecha + L(" desc");
    case Orden::Buscar:
        return sql + L(" order by ") + columna + L(" desc, ") + campo_fecha + L(" desc");
    case Orden::Titulo:
        return sql + L(" order by ") + titulo_ + (titulo_baja_ ? L(" desc") : L(" asc"));
    }
    return sql;
}

void TMarcoBuscaCompra::busque_en(Orden orden, const QString& titulo) {
    orden_ = orden;
    if (orden == Orden::Titulo) {
        // Only a column of the result.
        const ds::Field* f = resultado->isActive() ? resultado->findField(titulo) : nullptr;
        if (!f) orden_ = Orden::Activacion;
        else {
            // The name comes from the field found, not from the caller's text, so the order by
            // clause receives a column the result really has.
            titulo_ = f->name();
            titulo_baja_ = f->type() == ds::FieldType::Date || f->type() == ds::FieldType::Timestamp ||
                           titulo_.compare(campo_numero, Qt::CaseInsensitive) == 0;
        }
    }
    busque();
}

void TMarcoBuscaCompra::reactive() {
    // Activation can arrive while the window is still being built, before there is a result to
    // search.
    if (!construida() || !resultado) return;
    // Read before the search, which replaces the rows; an empty list gives null and no attempt to
    // return.
    const fb::Value id = resultado->isActive() && !resultado->isEmpty() ? resultado->field(campo_id).value() : fb::Value();
    busque_en(Orden::Activacion);
    if (!id.isNull() && resultado->isActive()) resultado->locate(campo_id, id);
}

int TMarcoBuscaCompra::id_actual() const {
    return actual(campo_id).toInt();
}

anulacion::Documento TMarcoBuscaCompra::documento() const {
    return {id_actual(), actual(QStringLiteral("PREF_PRE")), actual(campo_numero), actual(campo_anulado)};
}

bool TMarcoBuscaCompra::permitido(const QString& modulo, int opcion) {
    if (fdm->valide_acceso(modulo, opcion)) return true;
    kit::dialogs::information(Tfprincipal::kRechazo1, this);
    closeWindow();
    return false;
}

bool TMarcoBuscaCompra::hecho(acciones_busqueda::Resultado r) {
    if (r == acciones_busqueda::Resultado::SinAcceso) {
        kit::dialogs::information(Tfprincipal::kRechazo1, this);
        closeWindow();
    }
    return r == acciones_busqueda::Resultado::Hecho;
}

// With the reason setting on, this only stores the class and shows the panel; the annulment itself
// waits for continue_razon.
void TMarcoBuscaCompra::anule(const anulacion::Clase& clase) {
    if (PanelRazon::requerida()) {
        clase_ = clase;
        static_cast<PanelRazon*>(PRazon)->muestre();
        return;
    }
    acciones([&] {
        anulacion::anule(clase, documento(), {}, this);
        reactive();
    });
}

void TMarcoBuscaCompra::continue_razon() {
    const QString razon = MRazon->toPlainText();
    if (razon.isEmpty()) {
        kit::dialogs::information(kRazon, this);
    } else {
        acciones([&] {
            // documento() is read now, so the annulment falls on the row current when F5 is
            // pressed. The list is searched again only if something was done.
            if (anulacion::anule(clase_, documento(), razon, this) != anulacion::Hecho::Nada) reactive();
            MRazon->clear();
        });
    }
    cierre_razon();
}

void TMarcoBuscaCompra::cierre_razon() {
    PRazon->hide();
    if (DBGridEh1) DBGridEh1->setFocus();
}

void TMarcoBuscaCompra::abra_documento(const QString& clase) {
    const QString id = actual(campo_id);
    // An empty id means no current row; leaving here keeps the shared type and id in fdm as they
    // were.
    if (id.isEmpty()) return;
    fdm->tipo_documento = QString::number(tipo);
    fdm->id_documento = id;
    ventanas::abra(clase);
}
