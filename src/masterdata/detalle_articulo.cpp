/*
 * Shared behaviour of the windows that edit one article's details. Construction takes the article
 * code from fdm and hooks the permission check and the closing step into the frame's saving. The
 * protected helpers cover what the grid windows have in common: row editing, item numbering, Esc,
 * and the article search, whose answer comes back through fdm when the window is activated again.
 * A separate lookup classifies a typed code through the database.
 */
#include "masterdata/detalle_articulo.h"

#include "masterdata/fdmart.h"
#include "platform/kit/dialogs.h"
#include "platform/grid/grid.h"
#include "shell/fdm.h"
#include "shell/registro_ventanas.h"

#include <QKeyEvent>

namespace {

// Esc on a grid closes its window.
class EscCierra : public QObject {
public:
    EscCierra(kit::Window* ventana, QObject* duenio) : QObject(duenio), ventana_(ventana) {}
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(ev);
        // Esc with Shift, Ctrl or Alt is left to the grid; other modifiers, such as the keypad's,
        // do not matter.
        if (k->key() != Qt::Key_Escape || (k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            return false;
        ventana_->closeWindow();
        return true;
    }

private:
    kit::Window* ventana_;
};

} // namespace

// Taking the code also clears it in fdm, so the next detail window needs it set again before it is
// created.
TMarcoDetalle::TMarcoDetalle(QWidget* parent, const QString& nombre, const QString& titulo)
    : TMarcoMaestro(parent, nombre, titulo), articulo(kit::take(fdm->codigo_detalle)) {
    valide = [this] { return permite_grabar(); };
    despues_de_grabar = [this] { grabado(); };
    connect(this, &kit::Window::closed, this, [this] {
        // Written back only if guarde_desde_nuevo was called; otherwise a window that never took
        // the flag would overwrite it with false.
        if (guarda_nuevo_) fdm->desde_nuevo_articulo = desde_nuevo_;
    });
}

bool TMarcoDetalle::permite_grabar() {
    if (fdm->valide_acceso(fdm->modulo, 0)) return true;
    kit::dialogs::error(kSinAcceso, this);
    return false;
}

void TMarcoDetalle::grabado() {
    fdmArt->articulo_modificado = true;
    closeWindow();
}

void TMarcoDetalle::guarde_desde_nuevo() {
    guarda_nuevo_ = true;
    desde_nuevo_ = std::exchange(fdm->desde_nuevo_articulo, false);
}

void TMarcoDetalle::edite_al_llegar(ds::ClientDataset* d, const QString& campo) {
    d->afterScroll = [campo](ds::ClientDataset& x) {
        // A row already in editing is left alone, and so is one with a blank key.
        if (!x.isEditing() && !x.isEmpty() && !x.field(campo).asString().isEmpty()) x.edit();
    };
}

void TMarcoDetalle::empiece(ds::ClientDataset* d, bool ultimo) {
    if (d->isEmpty()) {
        d->append();
        return;
    }
    if (ultimo) d->last();
    else d->first();
    if (!d->isEditing()) d->edit();
}

void TMarcoDetalle::esc_cierra(kit::Grid* g) {
    // The grid owns the filter, so both are destroyed together.
    g->installEventFilter(new EscCierra(this, g));
}

int TMarcoDetalle::maximo(const char* tabla, const char* campo) const {
    // Table and column names cannot be bound as parameters, so they are put into the text and must
    // be constants; without rows max gives null, which becomes 0.
    const QString sql = QStringLiteral("select max(%1) from %2 where arti_cod = ?")
                            .arg(QString::fromLatin1(campo), QString::fromLatin1(tabla));
    return int(fdm->Velmora.scalar(sql, {articulo}).toInt());
}

void TMarcoDetalle::busque_articulo(const QString& texto) {
    // With an empty text the previous search text stays in place.
    if (!texto.isEmpty()) fdmArt->busqueda_articulo = texto;
    fdmArt->abra_busqueda_articulo();
}

void TMarcoDetalle::al_elegir(std::function<void(const QString&)> accion) {
    connect(this, &kit::Window::activated, this, [this, accion = std::move(accion)] {
        // An activation during construction leaves the chosen code in fdm, so a later one can
        // still deliver it.
        if (!construida() || fdm->articulo_elegido.isEmpty()) return;
        // Cleared before accion runs, so an activation caused by accion itself does not deliver
        // the same article twice.
        const QString codigo = kit::take(fdm->articulo_elegido);
        acciones([&] { accion(codigo); });
    });
}

namespace articulos {

Codigo valide_codigo(const QString& codigo) {
    Codigo c{QStringLiteral("0"), {}, {}};
    // An empty code or one over 15 characters is answered "0" without asking the database; 15
    // characters are still looked up.
    if (codigo.isEmpty() || codigo.size() > 15) return c;
    fb::Statement st(fdm->Velmora, QStringLiteral("select tipo, id, descripcion from valide_articulo(?)"));
    st.bind(0, fb::Value(codigo));
    st.execute();
    if (st.next()) {
        c.tipo = st.value(0).toString();
        c.id = st.value(1).toString();
        c.descripcion = st.value(2).toString();
    }
    return c;
}

} // namespace articulos
