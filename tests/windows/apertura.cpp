#include "apertura.h"

#include "documentos.h"
#include "support/settle.h"

#include "platform/kit/window.h"
#include "sales/ubicacli.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>

#include <cstdio>
#include <cstdlib>

namespace apertura {

namespace {
// The customer map's browser prepared as the program prepares it, without its GPU (both
// before the application object exists).
const bool kNavegador = [] {
    ubicacion::prepare_navegador();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();
} // namespace

QPointer<QWidget> abra(const QString& clase, Tfprincipal* principal, QPointer<QWidget>& raiz) {
    recorrido::entregue(clase);
    QPointer<QWidget> w = ventanas::cree(clase);
    raiz = w;
    if (!w) return w;
    auto* kw = qobject_cast<kit::Window*>(w);
    if (ventanas::modo(clase) == ventanas::Modo::Hija && kw) {
        principal->workspace()->open(kw);
        raiz = kw->subWindow();
    } else if (kw) {
        kw->placeOver(principal);
        kw->show();
    } else {
        if (auto* d = qobject_cast<QDialog*>(w.data()); d && !d->parentWidget())
            d->setParent(principal, d->windowFlags() | Qt::Dialog);
        w->show();
    }
    return w;
}

void cierre_todo(Tfprincipal* principal) {
    for (kit::Window* w : principal->workspace()->children()) w->done(kit::Cancelled);
    for (QWidget* t : QApplication::topLevelWidgets()) {
        if (t == principal || !t->isVisible()) continue;
        if (auto* kw = qobject_cast<kit::Window*>(t)) kw->done(kit::Cancelled);
        t->close();
        t->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window system gives the activation back to the main window.
    principal->activateWindow();
    testsupport::settles(principal, kQuietudMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Vigia::Vigia() : hilo_([this] { vigile(); }) {}

Vigia::~Vigia() {
    {
        std::lock_guard<std::mutex> l(m_);
        fin_ = true;
    }
    cv_.notify_all();
    hilo_.join();
}

void Vigia::empiece(const QString& ventana) {
    std::lock_guard<std::mutex> l(m_);
    ventana_ = ventana.toStdString();
    desde_ = std::chrono::steady_clock::now();
    activo_ = true;
}

void Vigia::termine() {
    std::lock_guard<std::mutex> l(m_);
    activo_ = false;
}

void Vigia::vigile() {
    std::unique_lock<std::mutex> l(m_);
    while (!fin_) {
        cv_.wait_for(l, std::chrono::seconds(1));
        if (activo_ && std::chrono::steady_clock::now() - desde_ > std::chrono::seconds(60)) {
            std::fprintf(stderr, "%s: the window did not return to the event loop within 60 s\n", ventana_.c_str());
            std::fflush(stderr);
            std::_Exit(3);
        }
    }
}

} // namespace apertura
