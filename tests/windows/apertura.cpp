#include "apertura.h"

#include "documentos.h"
#include "support/settle.h"

#include "platform/kit/window.h"
#include "sales/ubicacli.h"
#include "shell/fdm.h"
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

int casos(int por_caso) { return (int(ventanas::clases().size()) + por_caso - 1) / por_caso; }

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

Escena::Escena() {
    guion.onUnscripted([this](const QString& texto) { sin_guion << texto; });
    s.principal->primera_activacion = false;
    s.principal->resize(1600, 1000);
    s.principal->show();
    s.principal->activateWindow();
    QApplication::processEvents();
    recorrido::cree_documentos(s.dm->Velmora);
}

Escena::~Escena() { cierre(); }

QPointer<QWidget> Escena::abra(const QString& clase, bool& quieta) {
    desde = guion.shown().size();
    sin_guion.clear();
    vigia.empiece(clase);
    QPointer<QWidget> raiz;
    QPointer<QWidget> w = apertura::abra(clase, s.principal, raiz);
    quieta = testsupport::settles(raiz, kQuietudMs);
    vigia.termine();
    return w;
}

void Escena::cierre() { cierre_todo(s.principal); }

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
