/*
 * Supplies the shared behaviour of the application's windows in layers: a base that lays out a
 * body and a button bar and reports the errors of actions, a layer that saves a tree of datasets,
 * one that searches and hands back a picked row, and one that captures numbered documents. A
 * window builds its datasets and controls first and calls abra last, which opens the data or
 * closes the window if that fails. A save goes from typed text to posted rows, an id, the apply
 * and a follow-up step. Capture windows also read the stored number and the next free one inside
 * that save's transaction, and the document started afterwards uses them.
 */
#include "shell/marcos.h"

#include "shell/en_curso.h"
#include "platform/kit/button_keys.h"

#include "platform/kit/dialogs.h"
#include "platform/kit/form.h"
#include "platform/kit/form_hold.h"
#include "platform/kit/leave.h"
#include "platform/grid/grid.h"
#include "platform/grid/grid_navigator.h"
#include "platform/fb/fb_read.h"
#include "shell/fdm.h"
#include "shell/numeracion_transaccion.h"
#include "shell/registro_ventanas.h"
#include <QCloseEvent>

#include <QAbstractButton>
#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QLineEdit>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>
#include <optional>
#include <utility>

namespace {

// Every dataset of a tree, details before their master (the order rows are posted in).
void arbol(ds::ClientDataset* d, std::vector<ds::ClientDataset*>& out) {
    // The recursion puts a detail's own details ahead of it: a master M with details A and B, and
    // C under A, gives C, A, B, M.
    for (ds::ClientDataset* det : d->details()) arbol(det, out);
    out.push_back(d);
}

// While an apply reports every failing row: the error sink's answer (stop the apply) is
// taken as "count the row and go on"; the handlers are restored afterwards.
class CadaFilaFallida {
public:
    // Datasets without a handler are passed over, so the destructor restores just the ones
    // replaced here. The datasets are not owned and must outlive this object.
    explicit CadaFilaFallida(const std::vector<ds::ClientDataset*>& todos) {
        for (ds::ClientDataset* d : todos) {
            if (!d->onUpdateError) continue;
            previos_.emplace_back(d, d->onUpdateError);
            // The wrapper holds its own copy of the handler, which leaves the one kept in previos_
            // intact for the destructor.
            d->onUpdateError = [h = d->onUpdateError](ds::ClientDataset& ds, const ds::RowView& fila,
                                                      const ds::DatasetError& e, ds::UpdateKind tipo,
                                                      const QString& origen) {
                const ds::UpdateAction a = h(ds, fila, e, tipo, origen);
                // Abort alone is changed, so that the apply moves on to the next row; other
                // answers pass through as given.
                return a == ds::UpdateAction::Abort ? ds::UpdateAction::Fail : a;
            };
        }
    }
    ~CadaFilaFallida() {
        for (auto& [d, h] : previos_) d->onUpdateError = std::move(h);
    }
    CadaFilaFallida(const CadaFilaFallida&) = delete;
    CadaFilaFallida& operator=(const CadaFilaFallida&) = delete;

private:
    std::vector<std::pair<ds::ClientDataset*, decltype(ds::ClientDataset::onUpdateError)>> previos_;
};

// Hands the double clicks on a grid's cells to the window.
class DobleClic : public QObject {
public:
    // The grid is the parent and so deletes the filter; installing it is left to
    // TMarco::doble_clic.
    DobleClic(TMarco* ventana, kit::Grid* g, std::function<bool(int)> accion)
        : QObject(g), ventana_(ventana), g_(g), accion_(std::move(accion)) {}
    // Returning true keeps the double click from the grid. Only an action that answers true does
    // so; one that throws leaves tomado false, and the grid handles the click as usual.
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::MouseButtonDblClick) return false;
        auto* me = static_cast<QMouseEvent*>(ev);
        // The filter sits on the viewport, so the position is already in the coordinates indexAt
        // expects. A double click below the last row gives an invalid index and is left to the
        // grid.
        const QModelIndex i = g_->indexAt(me->position().toPoint());
        if (me->button() != Qt::LeftButton || !i.isValid()) return false;
        bool tomado = false;
        ventana_->acciones([&] { tomado = accion_(i.column()); });
        return tomado;
    }

private:
    TMarco* ventana_;
    kit::Grid* g_;
    std::function<bool(int)> accion_;
};

// Runs an action on the events of one type of a widget.
class AlEvento : public QObject {
public:
    // Installs itself on the widget, which also owns it, so the caller need not keep the pointer.
    AlEvento(QWidget* w, QEvent::Type tipo, std::function<void()> accion)
        : QObject(w), tipo_(tipo), accion_(std::move(accion)) {
        w->installEventFilter(this);
    }
    // The action runs before the widget handles the event, and the false lets the widget handle it
    // too.
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == tipo_) accion_();
        return false;
    }

private:
    QEvent::Type tipo_;
    std::function<void()> accion_;
};

} // namespace

// ---------------------------------------------------------------- TMarco

TMarco::TMarco(QWidget* parent, const QString& nombre, const QString& titulo) : kit::Window(parent) {
    setObjectName(nombre);
    setWindowTitle(titulo);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(6, 6, 6, 6);
    l->setSpacing(4);
    cuerpo_ = new QVBoxLayout;
    barra_ = new kit::BarLayout;
    // The body takes the spare height through its stretch of 1, while the bar keeps the height it
    // asks for.
    l->addLayout(cuerpo_, 1);
    l->addLayout(barra_);
}

TMarco::~TMarco() = default;

// Runs one step of the window and turns an exception into a report and a false. An early return
// inside the action still gives true, so a caller that must know whether the work was finished
// keeps its own flag, as grabar does.
bool TMarco::acciones(const std::function<void()>& accion) {
    try {
        accion();
        return true;
    } catch (const std::exception& e) {
        fdm->ENoManejada(this, e);   // silent for ds::Abort
    }
    return false;
}

// The window owns the dataset, which is left closed. Without a database in `bd` it uses
// fdm->Velmora, so fdm must be set by then.
ds::ClientDataset* TMarco::datos(const QString& nombre, const QString& sql, fb::Database* bd) {
    return new ds::ClientDataset(this, nombre, bd ? bd : &fdm->Velmora, sql);
}

// The print title is taken from the window's title at this point, so the title must be set first.
// With `dentro` false the caller has to place the grid in a layout.
kit::Grid* TMarco::rejilla(ds::ClientDataset* d, const QString& nombre, const QString& archivo, bool dentro) {
    auto* g = new kit::Grid(this, nombre);
    g->setDataset(d);
    g->setPopupEntries(kit::PopupCopy | kit::PopupSelectAll | kit::PopupPrint | kit::PopupSave);
    g->setExportFileName(archivo);
    g->printOptions().title = windowTitle();
    if (dentro) cuerpo_->addWidget(g, 1);
    return g;
}

kit::Form* TMarco::formulario(ds::ClientDataset* d) {
    return new kit::Form(this, d);
}

// With `en_barra` false the navigator is in no layout, and the caller places it.
kit::Navigator* TMarco::navegador(ds::ClientDataset* d, const QString& nombre, int botones, bool en_barra) {
    auto* n = new kit::Navigator(this, nombre);
    n->setDataset(d);
    n->setButtons(botones);
    if (en_barra) barra_->addWidget(n);
    return n;
}

// The filter goes on the viewport because that is the widget of an item view that receives the
// mouse events over the cells.
void TMarco::doble_clic(kit::Grid* g, std::function<bool(int columna)> accion) {
    g->viewport()->installEventFilter(new DobleClic(this, g, std::move(accion)));
}

// Unlike the grid's version, the action cannot claim the double click: the control still receives
// it afterwards.
void TMarco::doble_clic(QWidget* control, std::function<void()> accion) {
    al_evento(control, QEvent::MouseButtonDblClick, [this, accion = std::move(accion)] { acciones(accion); });
}

// The action is called as given, without the error report of acciones, so one that can throw has
// to be wrapped by the caller, as the double click on a control is.
void TMarco::al_evento(QWidget* w, QEvent::Type tipo, std::function<void()> accion) {
    // Losing the focus counts when the user leaves the control, not when a box or another
    // window takes it meanwhile.
    if (tipo == QEvent::FocusOut) kit::onLeave(w, w, std::move(accion));
    else new AlEvento(w, tipo, std::move(accion));
}

// Adds the button to the current bar. A click first hands over the text still being typed, and the
// action does not run if that is refused; otherwise it would work with the old value of the field.
QPushButton* TMarco::boton(const QString& texto, const QString& nombre, const std::function<void()>& accion,
                           QKeyCombination tecla) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    // An auto-default button in a dialog could be pressed by an Enter meant for an editor.
    b->setAutoDefault(false);
    barra_->addWidget(b);
    // A button that gives up (its caption names Esc) hands no typing over first, nor does
    // a click on it take the focus from the editor (which would hand it over on leaving).
    const bool cancela = kit::captionKey(texto).key() == Qt::Key_Escape;
    if (cancela) b->setFocusPolicy(Qt::NoFocus);
    connect(b, &QPushButton::clicked, this, [this, accion, cancela] {
        if (cancela || kit::commitTyping(this)) acciones(accion);
    });
    // A default-built QKeyCombination holds Key_unknown; that value and key 0 both mean a button
    // without a shortcut.
    if (tecla.key() != Qt::Key_unknown && tecla.key() != Qt::Key(0)) bindKey(tecla, b);
    return b;
}

// The box keeps the pointer and writes through it at each change, so `fecha` must outlive the box;
// a member of the window does.
kit::DateBox* TMarco::caja_fecha(const QString& nombre, QDate* fecha, const std::function<void()>& cambio) {
    auto* e = new kit::DateBox(this, *fecha);
    e->setObjectName(nombre);
    connect(e, &kit::DateBox::dateChanged, this, [this, fecha, cambio](const QDate& d) {
        // A signal that repeats the stored date is no change, and `cambio` is not run for it.
        if (d == *fecha) return;
        *fecha = d;
        // Runs after *fecha is updated, so the action already reads the new date.
        if (cambio) acciones(cambio);
    });
    return e;
}

// The stretch takes the free width, so whatever is added next goes to the far side of the bar.
void TMarco::separe() {
    barra_->addStretch(1);
}

QWidget* TMarco::en_fila(std::initializer_list<QWidget*> partes) {
    auto* w = new QWidget(this);
    auto* l = new QHBoxLayout(w);
    // Without margins the row lines up with single editors when it stands in place of one.
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(3);
    // No stretch factors: a layout shares out by them down to each part's least, while
    // without them every part gets the width it asks for first and the editors the rest.
    for (QWidget* p : partes) l->addWidget(p);
    return w;
}

// Makes a small button that belongs beside an editor. It is in no layout, so the caller places it,
// for instance with en_fila, and unlike boton it does not hand over the text being typed before it
// acts.
QPushButton* TMarco::tres_puntos(const QString& nombre, const std::function<void()>& accion) {
    auto* b = new QPushButton(QStringLiteral("..."), this);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);   // clicked: Tab and Enter go from box to box
    b->setFixedWidth(26);
    connect(b, &QPushButton::clicked, this, [this, accion] { acciones(accion); });
    return b;
}

// Buttons, navigators and stretches added from here on go to the new row, because they go to
// whatever barra_ points at. The cast relies on the window keeping the QVBoxLayout its constructor
// made.
void TMarco::otra_barra() {
    auto* fila = new kit::BarLayout;
    static_cast<QVBoxLayout*>(layout())->addLayout(fila);
    barra_ = fila;
}

// Creates the two boxes and hands them back through the references, so the window can fill them
// later. They only show data: read-only, and without focus so that Tab passes them by.
void TMarco::cabecera(const QString& etiqueta, QLineEdit*& codigo, const QString& nombre_codigo, QLineEdit*& nombre,
                      const QString& nombre_nombre, const QString& texto) {
    codigo = new QLineEdit(texto, this);
    codigo->setObjectName(nombre_codigo);
    codigo->setMaximumWidth(120);
    nombre = new QLineEdit(this);
    nombre->setObjectName(nombre_nombre);
    for (QLineEdit* e : {codigo, nombre}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    auto* l = new QHBoxLayout;
    l->addWidget(new QLabel(etiqueta, this));
    l->addWidget(codigo);
    l->addWidget(nombre, 1);
    cuerpo_->addLayout(l);
}

// The last call of a window's construction. Datasets open in the order given, so one that needs
// another's data goes after it, and `inicio` finds all of them open. The result stays in
// construida_, which activacion checks before it does its work.
bool TMarco::abra(QSize tamano, std::initializer_list<ds::ClientDataset*> abrir, const std::function<void()>& inicio) {
    // A default QSize is invalid and leaves the placement alone.
    if (tamano.isValid()) setFixedPlacement(tamano);
    fdm->ConfigurarProviders(this);
    construida_ = acciones([&] {
        // A dataset without a database lives in memory and has nothing to select, so it is created
        // from its fields instead of opened.
        for (ds::ClientDataset* d : abrir)
            if (d->database()) d->open();
            else d->createDataSet();
        if (inicio) inicio();
    });
    // The close waits for the event loop, so the code that is still building or showing the window
    // finishes with it in place.
    if (!construida_) QTimer::singleShot(0, this, &kit::Window::closeWindow);
    return construida_;
}

// ---------------------------------------------------------------- TMarcoMaestro

TMarcoMaestro::TMarcoMaestro(QWidget* parent, const QString& nombre, const QString& titulo)
    : TMarco(parent, nombre, titulo), pregunta_borrar(QStringLiteral("¿Borrar el registro?")) {
    // Closing (Esc, a button or the frame) discards whatever was not saved.
    connect(this, &kit::Window::closed, this, &TMarcoMaestro::descarte);
}

// Cancels the open edits first, details before their master, and then drops the pending changes
// through the master. A window without a master has nothing to discard.
void TMarcoMaestro::descarte() {
    if (!maestro) return;
    std::vector<ds::ClientDataset*> todos;
    arbol(maestro, todos);
    try {
        for (ds::ClientDataset* d : todos)
            if (d->isEditing()) d->cancel();
        maestro->cancelUpdates();
    } catch (const std::exception&) {
        // Closing goes on whatever the datasets say.
    }
}

namespace {

// What a save is doing, as the error sink names it when another user's transaction makes
// it fail: "grabar " + the document type's long name + the prefix and number shown (a
// capture), else nothing.
QString operacion_grabar(const TMarcoMaestro* m) {
    // Only a capture with a current row is named. With the long name "Factura", prefix "FV" and
    // number "120" the text is "grabar Factura FV120".
    const auto* c = dynamic_cast<const TMarcoCaptura*>(m);
    if (!c || !c->maestro || c->maestro->isEmpty()) return {};
    QString nombre;
    try {
        nombre = fdm->Velmora.scalar(QStringLiteral("select tido_nomlargo from tipo_documento where tido_cod = ?"), {c->tipo})
                     .toString()
                     .trimmed();
    } catch (const fb::Error&) {
        // the sentence then names the number alone
    }
    QString numero;
    if (!c->campo_numero.isEmpty())
        numero = (c->campo_prefijo.isEmpty() ? QString() : c->maestro->field(c->campo_prefijo).asString()) +
                 c->maestro->field(c->campo_numero).asString();
    // Trimming removes the space left at the end when the window shows no number.
    return (QStringLiteral("grabar ") + (nombre.isEmpty() ? QStringLiteral("el documento") : nombre) + u' ' + numero)
        .trimmed();
}

} // namespace

// Saves the whole tree: validation, posts, id, apply, follow-up. It answers true only when the
// apply ended with no failed row; the early returns inside the action leave `grabado` false. An
// error in the follow-up does not change the answer, since the data is stored by then.
bool TMarcoMaestro::grabar() {
    if (!maestro || !kit::commitTyping(this)) return false;
    bool grabado = false;
    // The posts, the id and the apply write the rows several times (post, edit, id, the
    // applied state); the editors show them once, when this step ends (or, for a window
    // that holds them through despues_de_grabar, once that step has ended too).
    struct Suelta {
        std::vector<std::unique_ptr<kit::FormsHeld>>& editores;
        ~Suelta() { editores.clear(); }
    } suelta{editores_sostenidos_};
    const en_curso::Operacion operacion([this] { return operacion_grabar(this); });
    acciones([&] {
        // A refusal here stops the save before anything is posted.
        if (valide && !valide()) return;
        std::vector<ds::ClientDataset*> todos;
        arbol(maestro, todos);
        for (ds::ClientDataset* d : todos) editores_sostenidos_.push_back(std::make_unique<kit::FormsHeld>(*d));
        // The answer of tryPost is not used, because a row that cancelled itself is no failure.
        // What counts is whether a dataset is still editing, which the next loop checks.
        for (ds::ClientDataset* d : todos)
            if (d->isEditing()) d->tryPost();   // a row left without its key drops itself
        for (ds::ClientDataset* d : todos)
            if (d->isEditing()) return;          // a row the sink refused stays for correction
        // Comes after the posts, so a refused row uses up no id, and before the apply, which
        // writes the id with the row.
        asigne_id();
        std::optional<CadaFilaFallida> cada_fila;
        // A negative limit means that any number of rows may fail, so the sinks' Abort must not
        // end the apply at the first one. The handlers come back when this action ends, also by an
        // exception.
        if (max_errores < 0) cada_fila.emplace(todos);
        // The frame's own step chained after the window's, for the length of this apply.
        struct Enlace {
            ds::ClientDataset* d;
            std::function<void(fb::Transaction&)> previo;
            // Without this restoration the next save would wrap this wrapper, and
            // antes_de_confirmar would run once more with each save.
            ~Enlace() { d->beforeCommit = previo; }
        } enlace{maestro, maestro->beforeCommit};
        // The window's own step goes first, so antes_de_confirmar reads the number after whatever
        // that step changed in the same transaction.
        maestro->beforeCommit = [this, previo = enlace.previo](fb::Transaction& tr) {
            if (previo) previo(tr);
            antes_de_confirmar(tr);
        };
        // The result counts the failed rows. With editar_tras_fallo the master goes back into edit
        // so the user can correct it straight away.
        if (maestro->applyUpdates(max_errores) > 0) {
            // Told by the error sink; the failed rows stay pending.
            if (editar_tras_fallo && !maestro->isEmpty()) maestro->edit();
            return;
        }
        grabado = true;
    });
    // A failed save shows the editors here because no follow-up will run. After a good one they
    // stay held if editores_tras_despues asks for it, until the follow-up shows them or this
    // method ends.
    if (!grabado || !editores_tras_despues) muestre_editores();
    if (!grabado) return false;
    // The follow-up replaces the default, which is to close the window.
    if (despues_de_grabar) acciones(despues_de_grabar);
    else closeWindow();
    return true;
}

// Destroying the holds is what releases the editors. A follow-up step can call this early; the
// later clearing then finds an empty list.
void TMarcoMaestro::muestre_editores() {
    editores_sostenidos_.clear();
}

// Gives the master row its id just before the apply, from the ID output of the window's procedure.
// Without a procedure, an id field or a row there is nothing to do. An id of 0 means none was
// given yet, which is how nuevo_documento leaves it.
void TMarcoMaestro::asigne_id() {
    if (procedimiento_id.isEmpty() || campo_id.isEmpty() || maestro->isEmpty()) return;
    ds::Field& id = maestro->field(campo_id);
    if (id.asInt() != 0) return;   // a failed save kept the id it was given
    ds::StoredProc sp(nullptr, QStringLiteral("SId"));
    sp.setDatabase(maestro->database());
    sp.setProcedureName(procedimiento_id);
    // An id procedure only takes a generator's value: the connection's shared read
    // transaction runs it without a transaction to start and commit (a commit is a
    // synchronous write when writes are forced). One that writes runs in its own.
    bool hecho = false;
    try {
        const auto lectura = fb::readTransaction(*maestro->database());
        sp.execProc(*lectura);
        hecho = true;
    } catch (const ds::DatasetError& e) {
        // Only the refusal to write in a read transaction leads to the second run. Other errors go
        // up to acciones in grabar and stop the save.
        if (!fb::refusedWrite(e.gdscode())) throw;
    }
    if (!hecho) sp.execProc();
    // The posts made before this left the row out of edit, so it is opened again for the id.
    if (!maestro->isEditing()) maestro->edit();
    id = sp.param(QStringLiteral("ID"));
    // Posted at once, since grabar has already made its check for open rows and goes straight on
    // to the apply.
    maestro->post();
}

// Walks up from the focused widget, because the focus may be in an editor inside the grid. The
// nearest grid with a dataset wins; with the focus elsewhere the answer is the master, which may
// be null.
ds::ClientDataset* TMarcoMaestro::enfocado() const {
    for (QWidget* w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        if (auto* g = qobject_cast<kit::Grid*>(w); g && g->dataset()) return g->dataset();
    return maestro;
}

// Adds a row where the user is: to the focused grid's dataset, else to the master. A row still
// being edited has to post first; if it is refused, it stays for correction and no row is added.
void TMarcoMaestro::nuevo() {
    ds::ClientDataset* d = enfocado();
    if (!d || !kit::commitTyping(this)) return;
    acciones([&] {
        if (d->isEditing() && !d->tryPost()) return;
        d->append();
    });
}

// With the focus in a detail grid this removes that detail row, not the master's. An empty dataset
// returns before the question is asked.
void TMarcoMaestro::borrar() {
    ds::ClientDataset* d = enfocado();
    if (!d || d->isEmpty()) return;
    acciones([&] {
        if (kit::dialogs::askDestructive(pregunta_borrar, this)) d->remove();
    });
}

// A row whose field is empty or only spaces cancels itself instead of being posted; on a row that
// already existed this drops the changes made to it. The handler takes the place of a beforePost
// set earlier on the dataset.
void TMarcoMaestro::sin_codigo_se_descarta(ds::ClientDataset* d, const QString& campo) {
    d->beforePost = [campo](ds::ClientDataset& x) {
        if (x.field(campo).asString().trimmed().isEmpty()) x.cancel();
    };
}

void TMarcoMaestro::teclas_nuevo_borrar() {
    bindKey(Qt::Key_F5, [this] { nuevo(); });
    bindKey(Qt::Key_F3, [this] { borrar(); });
}

// ---------------------------------------------------------------- TMarcoBusqueda

TMarcoBusqueda::TMarcoBusqueda(QWidget* parent, const QString& nombre, const QString& titulo)
    : TMarco(parent, nombre, titulo) {
    // Has no fields yet: criterio adds them while the window is built, and the dataset is created
    // later, by busque at the latest.
    criterios = new ds::ClientDataset(this, QStringLiteral("CCriterios"));
    campos_criterio = formulario(criterios);
    cuerpo()->addLayout(campos_criterio->layout());
}

// The list stays closed until busque opens it. Enter and a double click both end in acepte, so
// choosing and consulting work the same from either.
kit::Grid* TMarcoBusqueda::resultados(const QString& sql, const QString& archivo, const QString& nombre) {
    resultado = datos(nombre, sql);
    DBGridEh1 = rejilla(resultado, QStringLiteral("DBGridEh1"), archivo);
    DBGridEh1->setReadOnly(true);
    DBGridEh1->setRowSelect(true);
    DBGridEh1->onEnter = [this] { acepte(); };   // the grid leaves Enter alone while filtering
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!DBGridEh1->filterRowVisible()) acepte();
    });
    return DBGridEh1;
}

// The name serves three times: as the field, as the key of its editor, and as the parameter of the
// search statement that busque fills from it. Call it before the criteria dataset is created, as
// it adds a field.
QWidget* TMarcoBusqueda::criterio(const QString& parametro, ds::FieldType tipo, int tamano, const QString& etiqueta) {
    criterios->addField(parametro, tipo, tamano);
    switch (tipo) {
    case ds::FieldType::Integer: case ds::FieldType::Decimal: case ds::FieldType::Float:
        return campos_criterio->number(parametro, etiqueta);
    case ds::FieldType::Date: case ds::FieldType::Timestamp:
        return campos_criterio->date(parametro, etiqueta);
    default:
        return campos_criterio->text(parametro, etiqueta);
    }
}

TMarcoBusqueda::BarraBusqueda TMarcoBusqueda::barra_busqueda(std::initializer_list<OpcionBusqueda> opciones,
                                                             int marcada) {
    return barra_busqueda(opciones, marcada, QStringLiteral("Buscar en:"), QStringLiteral("Buscar e&n cualquier posición"),
                          true);
}

// Adds the text criterion, the columns to search in, the mark for a match at any position and the
// search button. The returned copy holds the same widget and layout pointers, so the window can
// add its own marks to the `marcas` layout.
TMarcoBusqueda::BarraBusqueda TMarcoBusqueda::barra_busqueda(std::initializer_list<OpcionBusqueda> opciones,
                                                             int marcada, const QString& buscar_en,
                                                             const QString& cualquiera, bool cualquiera_marcada) {
    barra_.texto = qobject_cast<QLineEdit*>(criterio(QStringLiteral("TEXTO"), ds::FieldType::Text, 60,
                                                     QStringLiteral("Buscar:")));
    barra_.fila = new QHBoxLayout;
    auto* grupo = new QGroupBox(buscar_en, this);
    auto* radios = new QHBoxLayout(grupo);
    for (const OpcionBusqueda& o : opciones) {
        auto* r = new QRadioButton(QString::fromUtf8(o.texto), grupo);
        r->setObjectName(QString::fromLatin1(o.nombre));
        radios->addWidget(r);
        // The buttons and columnas_ grow in step: position i in one belongs to position i in the
        // other, and columna_busqueda relies on that.
        barra_.opciones.push_back(r);
        columnas_.push_back(QString::fromLatin1(o.columna));
    }
    // An index outside the options, such as -1, marks none, and columna_busqueda then falls back
    // to the first column.
    if (marcada >= 0 && size_t(marcada) < barra_.opciones.size()) barra_.opciones[size_t(marcada)]->setChecked(true);
    barra_.cualquiera = new QCheckBox(cualquiera, this);
    barra_.cualquiera->setObjectName(QStringLiteral("CBCualquiera"));
    barra_.cualquiera->setChecked(cualquiera_marcada);
    barra_.buscar = new QPushButton(QStringLiteral("&Buscar"), this);
    barra_.buscar->setObjectName(QStringLiteral("BBuscar"));
    barra_.buscar->setAutoDefault(false);
    connect(barra_.buscar, &QPushButton::clicked, this, [this] { busque(); });
    barra_.marcas = new QVBoxLayout;
    barra_.marcas->addWidget(barra_.cualquiera);
    barra_.fila->addWidget(grupo);
    barra_.fila->addLayout(barra_.marcas);
    barra_.fila->addStretch(1);
    auto* fila = new QHBoxLayout;
    fila->addLayout(barra_.fila, 1);
    fila->addWidget(barra_.buscar);
    cuerpo()->addLayout(fila);
    return barra_;
}

QString TMarcoBusqueda::columna_busqueda() const {
    for (size_t i = 0; i < barra_.opciones.size(); ++i)
        if (barra_.opciones[i]->isChecked()) return columnas_[i];
    return columnas_.empty() ? QString() : columnas_.front();
}

// Builds the condition a window can add to its statement from antes_de_buscar; an empty answer
// means no restriction. The text itself stays the parameter :TEXTO, which busque binds from the
// criterion of that name.
QString TMarcoBusqueda::condicion_busqueda(bool mayusculas) const {
    // A first row still being typed may not be counted yet, so an empty dataset that is in edit
    // does have a text to read.
    if (!barra_.texto || !criterios->isActive() || (criterios->isEmpty() && !criterios->isEditing())) return {};
    const QString texto = criterios->field(QStringLiteral("TEXTO")).asString();
    if (texto.isEmpty()) return {};
    for (const QChar ch : texto)
        if (ch.unicode() > 0xFF) return kNinguna;   // no stored text holds it
    // The column becomes part of the SQL text and cannot be bound, so the options must carry
    // constants of the window.
    const QString columna = columna_busqueda();
    const QString c = mayusculas ? QStringLiteral("upper(") + columna + u')' : columna;
    const QString t = mayusculas ? QStringLiteral("upper(:TEXTO)") : QStringLiteral(":TEXTO");
    // For a column NOMBRE with `mayusculas`, any position gives "position(upper(:TEXTO) in
    // upper(NOMBRE)) > 0". Otherwise it is "upper(NOMBRE) >= upper(:TEXTO)", which starts the list
    // at the text and does not limit it to matches: "M" also takes the names that sort after M.
    return barra_.cualquiera->isChecked() ? QStringLiteral("position(") + t + QStringLiteral(" in ") + c + QStringLiteral(") > 0")
                                          : c + QStringLiteral(" >= ") + t;
}

// Hands each criterion to the parameter of the same name and opens the list. What a working search
// used is remembered, so that a failing one can put the earlier list back.
void TMarcoBusqueda::busque() {
    if (!resultado || !kit::commitTyping(this)) return;
    acciones([&] {
        if (!criterios->isActive()) criterios->createDataSet();
        // Closed before antes_de_buscar, which may set another statement.
        resultado->close();
        if (antes_de_buscar) antes_de_buscar();
        // Without a row to read, the criteria count as null, and the text ones then become empty
        // strings.
        const bool fila = !criterios->isEmpty() || criterios->isEditing();
        std::vector<std::pair<QString, fb::Value>> valores;
        for (int i = 0; i < criterios->fieldCount(); ++i) {
            const ds::Field& f = criterios->field(i);
            fb::Value v = fila ? f.value() : fb::Value();
            // An empty text criterion restricts nothing ("STARTING WITH ''" takes every row).
            if (v.isNull() && (f.type() == ds::FieldType::Text || f.type() == ds::FieldType::Memo)) v = fb::Value(QString());
            valores.emplace_back(f.name(), v);
            resultado->setParam(f.name(), v);
        }
        try {
            resultado->open();
        } catch (...) {
            // The list shows what the last search that worked found (its statement too, when
            // antes_de_buscar composed another); the error is reported.
            if (!ultimos_.empty()) {
                resultado->close();
                resultado->setCommandText(ultima_sentencia_);
                for (const auto& [nombre, v] : ultimos_) resultado->setParam(nombre, v);
                // An error while the earlier list is reopened is dropped, so the user is told of
                // the one that made the new search fail.
                try {
                    resultado->open();
                } catch (...) {
                }
            }
            throw;
        }
        // Stored only once the open has worked, so the fallback is a search that did run.
        ultimos_ = std::move(valores);
        ultima_sentencia_ = resultado->commandText();
    });
}

// `destino` is written later, by elija, so it must live at least as long as the window. `campo` is
// the column of the results whose value is handed back.
void TMarcoBusqueda::modo_eleccion(QString* destino, const QString& campo) {
    destino_ = destino;
    campo_ = campo;
}

// `destino` may be null: consulte then opens the window of that class without leaving a value.
void TMarcoBusqueda::modo_consulta(const QString& clase, QString* destino, const QString& campo) {
    clase_consulta_ = clase;
    destino_consulta_ = destino;
    campo_consulta_ = campo;
}

// An empty or closed list ends the choice only when eleccion_vacia allows it, and then hands back
// an empty string. The value is written before the window closes, so the opener finds it there.
void TMarcoBusqueda::elija() {
    if (!destino_ || !resultado) return;
    const bool vacio = !resultado->isActive() || resultado->isEmpty();
    if (vacio && !eleccion_vacia) return;
    *destino_ = vacio ? QString() : resultado->field(campo_).asString();
    // A modal window ends with its own result code, by which the opener can tell a choice from a
    // plain close.
    if (isShownModally()) done(kit::Chosen);
    else closeWindow();
}

// The key is written before the other window opens, so it is in place when that window starts.
void TMarcoBusqueda::consulte() {
    if (clase_consulta_.isEmpty() || !resultado || !resultado->isActive() || resultado->isEmpty()) return;
    if (destino_consulta_) *destino_consulta_ = resultado->field(campo_consulta_).asString();
    ventanas::abra(clase_consulta_);
}

void TMarcoBusqueda::acepte() {
    acciones([this] {
        if (en_eleccion()) elija();
        else consulte();
    });
}

// Reads the results again and goes back to the row the user was on. `campo` may join several
// columns with semicolons: "TIDO_COD;PREF_PRE" collects two values, and locate gets the same names
// in the same order.
void TMarcoBusqueda::relea(const QString& campo) {
    if (!resultado || !resultado->isActive()) return;
    std::vector<fb::Value> actual;
    if (!resultado->isEmpty())
        for (const QString& c : campo.split(u';')) actual.push_back(resultado->field(c).value());
    resultado->close();
    resultado->open();
    // A list that was empty, or a row whose first key is null, gives nothing to look for.
    if (!actual.empty() && !actual.front().isNull()) resultado->locate(campo, actual);
}

// An empty string stands for a closed or empty list as well as for an empty field.
QString TMarcoBusqueda::actual(const QString& campo) const {
    return resultado && resultado->isActive() && !resultado->isEmpty() ? resultado->field(campo).asString() : QString();
}

// Decides what Enter does by where the focus is, and answers true when it was used up. In a
// criterion's editor it searches; elsewhere in the window it accepts the current row, except on
// buttons and multi-line editors, which need Enter themselves.
bool TMarcoBusqueda::keyPreview(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // The keypad's own modifier is not in this mask, so its Enter key works like Return.
    if (!enter || (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) return false;
    QWidget* foco = QApplication::focusWidget();
    if (!foco || !isAncestorOf(foco)) return false;
    for (int i = 0; i < criterios->fieldCount(); ++i)
        if (campos_criterio->editor(criterios->field(i).name()) == foco) {
            busque();
            return true;
        }
    if (!DBGridEh1 || !DBGridEh1->onEnter) return false;
    if (qobject_cast<QAbstractButton*>(foco) || qobject_cast<QPlainTextEdit*>(foco) || qobject_cast<QTextEdit*>(foco))
        return false;
    // The grid's own cell editors keep their Enter; while its filter row shows, Enter
    // accepts nothing.
    if (DBGridEh1->isAncestorOf(foco) || DBGridEh1->filterRowVisible()) return false;
    DBGridEh1->onEnter();
    return true;
}

// ---------------------------------------------------------------- TMarcoCaptura

TMarcoCaptura::TMarcoCaptura(QWidget* parent, const QString& nombre, const QString& titulo)
    : TMarcoMaestro(parent, nombre, titulo) {
    // Only the starting value; closeEvent sets it again at each close.
    setAskBeforeCancel(true);
    // Replaces the default of closing the window, since a capture goes on to the next document.
    despues_de_grabar = [this] { tras_grabar(); };
    // After a save the editors go from the document as typed to the next one, once.
    editores_tras_despues = true;
    // Both lists start without a statement; abra_prefijos and abra_bodegas compose it from the
    // user and the branch.
    CPrefijo = datos(QStringLiteral("CPrefijo"), {});
    CBodega = datos(QStringLiteral("CBodega"), {});
    // The lists read again at each activation, each with the column by which its current row is
    // found afterwards.
    listas_activacion = {{CBodega, QStringLiteral("BODE_COD")}, {CPrefijo, QStringLiteral("PREF_PRE")}};
    connect(this, &kit::Window::activated, this, &TMarcoCaptura::activacion);
    // This signal covers the whole application, so foco_cambiado has to sort out the moves that
    // concern this window.
    connect(qApp, &QApplication::focusChanged, this, &TMarcoCaptura::foco_cambiado);
}

// Whether to ask is settled at each close from the lines present at that moment, and it has to be
// set before the base class handles the event.
void TMarcoCaptura::closeEvent(QCloseEvent* e) {
    // Nothing typed on lines: nothing to lose, nothing to ask.
    setAskBeforeCancel(pregunta_captura && lineas && lineas->isActive() && lineas->rowCount() > 0);
    TMarcoMaestro::closeEvent(e);
}

// ---- the header's lists

void TMarcoCaptura::abra_prefijos(bool por_usuario) {
    // Loads the active prefixes of the document type, and with `por_usuario` only those assigned
    // to the user. Each condition added to the text brings its value in `valores` along with it,
    // so no parameter is left unbound.
    QString sql = QStringLiteral("SELECT P.TIDO_COD, P.PREF_PRE, PREF_ACTUAL, PREF_AUTO, PREF_IVAINC, PREF_PROY, "
                                 "PREF_CENTRO, PREF_ACTIVO, PREF_USUARIO, TICO_COD, SUCU_ID, PREF_SUBC FROM PREFIJOS P");
    std::vector<std::pair<QString, fb::Value>> valores{{QStringLiteral("TIPO"), tipo}};
    if (por_usuario) {
        sql += QStringLiteral(", PREFIJOS_USUARIO U WHERE P.TIDO_COD = U.TIDO_COD AND P.PREF_PRE = U.PREF_PRE "
                              "AND U.USER_COD = :USUARIO AND ");
        valores.emplace_back(QStringLiteral("USUARIO"), fdm->usuario);
    } else {
        sql += QStringLiteral(" WHERE ");
    }
    sql += QStringLiteral("P.TIDO_COD = :TIPO AND PREF_ACTIVO = 'S'");
    // Branch 0 adds no filter; branch 3 gets the prefixes of SUCU_ID 3 and those of 0.
    if (fdm->sucursal != 0) {
        sql += QStringLiteral(" AND (SUCU_ID = :SUCURSAL OR SUCU_ID = 0)");
        valores.emplace_back(QStringLiteral("SUCURSAL"), fdm->sucursal);
    }
    sql += QStringLiteral(" ORDER BY P.PREF_PRE");
    CPrefijo->close();
    CPrefijo->setCommandText(sql);
    for (const auto& [nombre, v] : valores) CPrefijo->setParam(nombre, v);
    CPrefijo->open();
    // An empty list has the type's prefix registered and is read just once more, with the same
    // statement and values.
    if (CPrefijo->isEmpty()) {
        fdm->registre_prefijo(tipo);
        CPrefijo->close();
        CPrefijo->open();
    }
}

// Follows the same branch rule as the prefixes, but an empty list is left empty.
void TMarcoCaptura::abra_bodegas(bool por_usuario) {
    QString sql = QStringLiteral("SELECT BODE_COD, BODE_NOM, BODE_PROY, BODE_CENTRO, SUCU_ID FROM BODEGA "
                                 "WHERE BODE_ACTIVA = 'S'");
    std::vector<std::pair<QString, fb::Value>> valores;
    if (fdm->sucursal != 0) {
        sql += QStringLiteral(" AND (SUCU_ID = :SUCURSAL OR SUCU_ID = 0)");
        valores.emplace_back(QStringLiteral("SUCURSAL"), fdm->sucursal);
    }
    // EXISTS tests without joining, so a row of BODEGA appears once however many assignments
    // match. The outer table is named in the comparison because a bare BODE_COD there means the
    // inner table's column.
    if (por_usuario) {
        sql += QStringLiteral(" AND EXISTS(SELECT BODE_COD FROM BODEGAS_USUARIO WHERE BODE_COD = BODEGA.BODE_COD "
                              "AND USER_COD = :USUARIO)");
        valores.emplace_back(QStringLiteral("USUARIO"), fdm->usuario);
    }
    sql += QStringLiteral(" ORDER BY BODE_COD");
    CBodega->close();
    CBodega->setCommandText(sql);
    for (const auto& [nombre, v] : valores) CBodega->setParam(nombre, v);
    CBodega->open();
}

// Looks in the list as loaded, not in the database, and asks for the searched column itself, so a
// null answer means the code is not there. A closed list offers nothing.
bool TMarcoCaptura::bodega_ofrecida(const QString& codigo) const {
    return CBodega && CBodega->isActive() &&
           !CBodega->lookup(QStringLiteral("BODE_COD"), {fb::Value(codigo)}, QStringLiteral("BODE_COD")).isNull();
}

// Closing and opening runs the statement again with the values it already has, so changes made in
// other windows show up, and the current row is found again by its key. Lists not opened yet are
// left closed.
void TMarcoCaptura::relea_listas() {
    for (const auto& [d, campo] : listas_activacion) {
        if (!d || !d->isActive()) continue;
        const fb::Value actual = d->isEmpty() ? fb::Value() : d->field(campo).value();
        d->close();
        d->open();
        if (!actual.isNull()) d->locate(campo, actual);
    }
}

// ---- a document left with id 0

bool TMarcoCaptura::recupere_documento(const QString& pregunta, const QString& tabla, const QString& tabla_lineas) {
    // True means the user goes on with the document found, now in edit. False means a new document
    // was started or, for an answer other than abort or retry, that nothing was changed.
    if (!maestro->isActive()) maestro->open();
    if (maestro->isEmpty()) {
        nuevo_documento();
        return false;
    }
    switch (kit::dialogs::abortRetry(pregunta, this)) {
    case kit::dialogs::Answer::Abort: {
        // A window whose document spans more than the two tables does the whole deletion itself.
        if (al_abortar) {
            al_abortar();
        } else {
            // Table and column names are the window's own constants; the id is bound.
            fdm->Velmora.exec(QStringLiteral("delete from %1 where %2 = ?").arg(tabla_lineas, campo_id), {0});
            // The header goes after its lines, so lines that refer to it do not stand in the way.
            fdm->Velmora.exec(QStringLiteral("delete from %1 where %2 = ?").arg(tabla, campo_id), {0});
        }
        // Read again so that the dataset no longer holds the deleted row when the new document
        // starts.
        maestro->close();
        maestro->open();
        nuevo_documento();
        return false;
    }
    case kit::dialogs::Answer::Retry:
        maestro->edit();
        return true;
    default:
        return false;
    }
}

// ---- activation hand-offs

void TMarcoCaptura::activacion() {
    // Picks up what other windows left in shared variables and puts it into the document. The
    // lists are read again first, so a code just created can be found. Each hand-off has its own
    // acciones: an error in one is reported and the others still run.
    if (!construida() || !maestro || !maestro->isActive()) return;
    acciones([this] { relea_listas(); });
    if (!campo_negocio.isEmpty())
        if (QString* negocio = campos_id::campo(QStringLiteral("Tfdmfact.negocio_elegido")); negocio && !negocio->isEmpty())
            acciones([&] {
                // The value is taken out of the shared variable before it is written, so one the
                // field refuses is not offered again at the next activation.
                const QString n = kit::take(*negocio);
                if (!maestro->isEditing()) maestro->edit();
                maestro->field(campo_negocio) = n;
            });
    // Applies only if the user was last in the lines grid; otherwise the code stays where it is.
    if (!campo_codigo_linea.isEmpty() && lineas && rejilla_foco_ && !fdm->articulo_elegido.isEmpty())
        acciones([this] {
            const QString codigo = kit::take(fdm->articulo_elegido);
            // A line already in edit receives the code. Otherwise the current line is changed in
            // place if its campo_articulo_reemplaza has a value, and in the remaining cases a new
            // line is added.
            if (!lineas->isEditing()) {
                if (!campo_articulo_reemplaza.isEmpty() && !lineas->isEmpty() &&
                    !lineas->field(campo_articulo_reemplaza).asString().isEmpty())
                    lineas->edit();
                else
                    lineas->append();   // posts a header still being inserted first
            }
            lineas->field(campo_codigo_linea) = codigo;
        });
    if (!campo_nit.isEmpty())
        if (QString* nit = campos_id::campo(QStringLiteral("Tfdmter.nit_elegido")); nit && !nit->isEmpty())
            acciones([&] {
                const QString n = kit::take(*nit);
                if (!maestro->isEditing()) maestro->edit();
                maestro->field(campo_nit) = n;
                if (foco_tras_nit) foco_tras_nit->setFocus();
            });
    // Runs last, with the lists read again and the handed-over codes in place.
    if (al_activar) acciones(al_activar);
}

// Keeps in rejilla_foco_ whether the last focus inside this window was in the lines grid, which
// activacion needs after the user comes back from another window.
void TMarcoCaptura::foco_cambiado(QWidget* antes, QWidget* ahora) {
    // Only moves inside this window count: another window taking the focus leaves the
    // mark where the user was.
    if (!ahora || !rejilla_lineas || !isAncestorOf(ahora)) return;
    // The grid and the editors inside it count as one place, so moving between cells is not
    // leaving the grid.
    auto en_rejilla = [this](QWidget* w) { return w && (w == rejilla_lineas || rejilla_lineas->isAncestorOf(w)); };
    const bool estaba = en_rejilla(antes) && isAncestorOf(antes);
    rejilla_foco_ = en_rejilla(ahora);
    if (estaba && !rejilla_foco_ && al_salir_rejilla) acciones(al_salir_rejilla);
}

// Tells the proposal under way that CPrefijo has just been read, so proponga_numero can take the
// number from it. Outside nuevo_documento en_curso is false and the call does nothing.
void TMarcoCaptura::prefijos_al_dia() {
    if (propuesta_.en_curso) propuesta_.prefijos_al_dia = true;
}

QString TMarcoCaptura::prefijo_mostrado() const {
    return maestro && !campo_prefijo.isEmpty() && maestro->isActive() ? maestro->field(campo_prefijo).asString() : QString();
}

// Notes a number found free together with the prefix shown at that moment, because being free
// under one prefix says nothing about another.
void TMarcoCaptura::numero_libre(const QString& numero) {
    if (!propuesta_.en_curso) return;
    propuesta_.libre = numero;
    propuesta_.prefijo = prefijo_mostrado();
}

// A number 120 noted under "FV" counts as tested only while the window still shows "FV". An empty
// number does not count, nor does one asked about outside a proposal.
bool TMarcoCaptura::numero_probado(const QString& numero) const {
    return propuesta_.en_curso && !numero.isEmpty() && propuesta_.libre == numero &&
           propuesta_.prefijo == prefijo_mostrado();
}

// Reads the stored number and the next free one in the save's own transaction, where the rows just
// written are visible and no later read is needed. Failures are kept in here: these values are a
// convenience, and an error let out would reach the save itself.
void TMarcoCaptura::antes_de_confirmar(fb::Transaction& tr) {
    // Emptied first, so the result of an earlier save cannot pass for this one's.
    guardado_ = {};
    // The number reads are meant for fdm->Velmora, so a master from another database goes without
    // them.
    if (campo_id.isEmpty() || maestro->isEmpty() || maestro->database() != &fdm->Velmora) return;
    const int id = int(maestro->field(campo_id).asInt());
    libre_tras_grabar_ = {};
    const bool con_serie = !campo_prefijo.isEmpty() && !campo_numero.isEmpty();
    const QString prefijo = con_serie ? maestro->field(campo_prefijo).asString() : QString();
    if (con_serie) {
        // Both answers in one read where the type allows it.
        try {
            // An empty answer means the type has no joint read, and the two separate reads below
            // are used.
            if (const auto r = numeracion::tras_grabar(tr, tipo, id, prefijo)) {
                guardado_ = {id, r->numero, true};
                libre_tras_grabar_ = {prefijo, r->libre};
                return;
            }
        } catch (const fb::Error&) {
            // tras_grabar reads the number again after the commit, where a failure is
            // reported; the new document tests its number as usual
            return;
        }
    }
    try {
        guardado_ = {id, numeracion::num_documento(tr, tipo, id), true};
    } catch (const fb::Error&) {
        // tras_grabar reads it again after the commit, where a failure is reported
    }
    if (!con_serie) return;
    try {
        libre_tras_grabar_ = {prefijo, numeracion::actual_libre(tr, tipo, prefijo)};
    } catch (const fb::Error&) {
        // the new document tests its number as usual
    }
}

// Puts the prefix's current number into the header, moves it on if it is taken, and keeps the
// outcome in propuesto_.
void TMarcoCaptura::proponga_numero() {
    if (!maestro || campo_numero.isEmpty()) return;
    // The mark is used up here, so a later proposal asks the database again unless the list has
    // been read once more.
    const bool al_dia = propuesta_.en_curso && std::exchange(propuesta_.prefijos_al_dia, false);
    ds::Field& numero = maestro->field(campo_numero);
    const QString prefijo = maestro->field(campo_prefijo).asString();
    fb::Value leido;
    // A prefix that is not in the list, or has no number there, leaves this null and the database
    // is asked.
    if (al_dia && CPrefijo && CPrefijo->isActive())
        leido = CPrefijo->lookup(QStringLiteral("PREF_PRE"), {fb::Value(prefijo)}, QStringLiteral("PREF_ACTUAL"));
    const QString actual =
        !leido.isNull() ? leido.toString()
                        : fdm->Velmora
                              .scalar(QStringLiteral("select pref_actual from prefijos where tido_cod = ? and pref_pre = ?"),
                                      {tipo, prefijo})
                              .toString();
    // Writing the field can run rules that report a free number through numero_libre, which is why
    // the test below reads the field and not `actual`.
    if (!maestro->isEditing()) maestro->edit();
    numero = actual;
    // A number already taken moves on to the next free one (the number rule may just
    // have found the number now in the field free).
    if (!numero_probado(numero.asString())) fdm->valide_numero(tipo, prefijo, actual, numero);
    // Taken from the field, since the rules or valide_numero may have moved it on from the number
    // first proposed.
    propuesto_ = numero.asString();
}

// Starts a blank document: drops the edit in progress, appends a header with id 0 and proposes its
// number. The state in propuesta_ holds only for the length of this call.
void TMarcoCaptura::nuevo_documento() {
    acciones([this] {
        // Puts the earlier proposal back on every way out, exceptions included, so en_curso does
        // not stay set and a nested call leaves the outer one as it was.
        struct Fin {
            Propuesta& propuesta;
            Propuesta previa;
            ~Fin() { propuesta = previa; }
        } fin{propuesta_, propuesta_};
        // After a save, the number its own transaction found free counts as tested.
        const Libre libre = std::exchange(tras_guardar_, false) ? libre_tras_grabar_ : Libre{};
        libre_tras_grabar_ = {};
        // Must be set before the append, whose handlers may call prefijos_al_dia or numero_libre,
        // and those ignore calls outside a proposal.
        propuesta_ = Propuesta{.en_curso = true, .prefijos_al_dia = false, .libre = libre.numero, .prefijo = libre.prefijo};
        if (maestro->isEditing()) maestro->cancel();
        // The defaults are shown once, as they end, not editor by editor; the lines
        // (emptied by the new header row) too.
        kit::FormsHeld una_vez(*maestro);
        std::optional<kit::FormsHeld> lineas_una_vez;
        if (lineas) lineas_una_vez.emplace(*lineas);
        maestro->append();
        // Zero says that no id was given yet; asigne_id replaces it at the save.
        if (!campo_id.isEmpty()) maestro->field(campo_id) = 0;
        proponga_numero();
    });
}

// The capture's follow-up to a save: tells the user if the stored number differs, opens the print
// window and starts the next document. That last step must stay at the end, because it moves off
// the row whose id and number are read here.
void TMarcoCaptura::tras_grabar() {
    const int id = int(maestro->field(campo_id).asInt());
    // The number as stored; the database may have given another than the one shown.
    const QString prefijo = maestro->field(campo_prefijo).asString();
    // The number read before the commit serves only if it belongs to this id; otherwise it is
    // asked for now.
    QString guardado = guardado_.leido && guardado_.id == id ? guardado_.numero : fdm->num_documento(tipo, id);
    guardado_ = {};
    // The stored number can come with its prefix while the field holds it without: "FV120" with
    // prefix "FV" becomes "120". An empty prefix removes nothing.
    if (guardado.startsWith(prefijo)) guardado = guardado.mid(prefijo.size());
    if (!guardado.isEmpty() && guardado != maestro->field(campo_numero).asString()) {
        fdm->mostrar_advertencia(QStringLiteral("El documento se grabó con el número ") + guardado);
        // The number comes from the database, so the rules that react to a typed one are held off
        // while it is written.
        ds::RulesSuspended sin_reglas(*maestro);
        maestro->edit();
        maestro->field(campo_numero) = guardado;
        maestro->post();
        maestro->cancelUpdates();
    }
    if (!clase_impresion.isEmpty()) {
        // The id is left before the print window opens, so it is there when that window starts.
        if (id_impresion) *id_impresion = QString::number(id);
        ventanas::abra(clase_impresion);
    }
    // Set right before the call that uses it up, so only this new document takes the number found
    // free by the save.
    tras_guardar_ = true;
    nuevo_documento();
}
