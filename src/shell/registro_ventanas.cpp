/*
 * Keeps a process-wide table from class name to factory and mode, and turns a name into a window
 * on screen. Opening by name runs the factory first and then shows the result, either as a child
 * of the MDI area, as a top-level window or modally. Both the table and the remembered area are
 * function-local statics reached through accessors, so every function here works on the same
 * state.
 */
#include "shell/registro_ventanas.h"
#include "platform/kit/activation.h"

#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/registros.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace ventanas {
namespace {

struct Entrada {
    Fabrica fabrica;
    Modo modo = Modo::Hija;
};

// Function-local so registrars of other translation units find it built.
QHash<QString, Entrada>& tabla() {
    static QHash<QString, Entrada> t;
    return t;
}

// The QPointer turns null when the workspace is destroyed, so `area` then gives nullptr and
// `muestre` falls back to a top-level window instead of using a dangling pointer.
QPointer<kit::Workspace>& area_actual() {
    static QPointer<kit::Workspace> a;
    return a;
}

void avise_no_disponible(const QString& clase) {
    // Without the data module there is nowhere to show the warning, so it is dropped; callers
    // still get nullptr or -1.
    if (fdm)
        fdm->mostrar_advertencia(mensaje_no_disponible(clase));
}

} // namespace

void registre(const QString& clase, Fabrica fabrica, Modo modo_) {
    tabla().insert(clase, Entrada{std::move(fabrica), modo_});
}

void retire(const QString& clase) { tabla().remove(clase); }

std::function<void()> recuerde() {
    // The table is copied when `recuerde` is called, not when the step runs. Running it replaces
    // the whole table: names added since disappear, and retired or replaced ones return.
    return [copia = tabla()] { tabla() = copia; };
}

bool registrada(const QString& clase) { return tabla().contains(clase); }

Modo modo(const QString& clase) {
    auto it = tabla().constFind(clase);
    return it == tabla().constEnd() ? Modo::Hija : it->modo;
}

QStringList clases() {
    QStringList l = tabla().keys();
    l.sort();
    return l;
}

QWidget* cree(const QString& clase) {
    auto it = tabla().constFind(clase);
    // An entry with an empty factory counts as missing, because calling an empty std::function
    // throws.
    if (it == tabla().constEnd() || !it->fabrica)
        return nullptr;
    return it->fabrica();
}

QString mensaje_no_disponible(const QString& clase) {
    return QStringLiteral("La ventana %1 no está disponible.").arg(clase);
}

void fije_area(kit::Workspace* a) { area_actual() = a; }
kit::Workspace* area() { return area_actual().data(); }

static int muestre_modal(QWidget* w, QWidget* dueno) {
    if (auto* kw = qobject_cast<kit::Window*>(w))
        return kw->showModal(dueno);
    if (auto* d = qobject_cast<QDialog*>(w)) {
        // Reparenting a widget without passing flags clears its window flags and would embed the
        // dialog inside its owner, so they are passed again with Qt::Dialog. A dialog that already
        // has a parent keeps it.
        if (dueno && !d->parentWidget())
            d->setParent(dueno, d->windowFlags() | Qt::Dialog);
        const int r = kit::ActivationKept::exec(*d);
        d->deleteLater();
        return r == QDialog::Accepted ? kit::Chosen : kit::Cancelled;
    }
    w->setWindowModality(Qt::ApplicationModal);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return kit::Cancelled;
}

int abra_modal(const QString& clase, QWidget* dueno) {
    QWidget* w = cree(clase);
    if (!w) {
        avise_no_disponible(clase);
        return -1;
    }
    // The fallback owner is the top-level window holding the MDI area; with no area set, the owner
    // stays null.
    if (!dueno && area())
        dueno = area()->window();
    return muestre_modal(w, dueno);
}

QWidget* abra(const QString& clase, kit::Workspace* a) {
    if (modo(clase) == Modo::Modal && registrada(clase)) {
        abra_modal(clase, a ? a->window() : nullptr);
        return nullptr;
    }
    QWidget* w = cree(clase);
    if (!w) {
        avise_no_disponible(clase);
        return nullptr;
    }
    return muestre(w, a);
}

QWidget* muestre(QWidget* w, kit::Workspace* a) {
    if (!a)
        a = area();
    auto* kw = qobject_cast<kit::Window*>(w);
    if (kw && a) {
        a->open(kw);
        return kw;
    }
    // Not a child window, or no MDI area: a top-level window of its own.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

} // namespace ventanas
