/*
 * Creates registered windows by class name inside a test session, shows them, waits for them to
 * settle and closes them again. Escena ties the steps together: its constructor prepares the main
 * window and the documents, and each opening arms the watchdog, calls the free abra, waits for
 * quiet and disarms it. The free abra fills the hand-off fields before it creates the window. The
 * watchdog's thread shares its name, start time and flags with the calling thread under one mutex.
 * The slice functions only do arithmetic on class lists.
 */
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

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace recorrido {

namespace {
// The customer map's browser prepared as the program prepares it, without its GPU (both
// before the application object exists).
const bool kNavegador = [] {
    ubicacion::prepare_navegador();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();
} // namespace

// The thread starts in the initializer list and reads the other members at once, which works
// because hilo_ is declared last in the class and so is built last.
Vigia::Vigia(int segundos) : segundos_(segundos), hilo_([this] { vigile(); }) {}

// The end flag is set under the mutex so the thread reads it consistently, and the join must come
// before the members it uses are destroyed.
Vigia::~Vigia() {
    {
        std::lock_guard<std::mutex> l(m_);
        fin_ = true;
    }
    cv_.notify_all();
    hilo_.join();
}

void Vigia::empiece(const QString& que) {
    std::lock_guard<std::mutex> l(m_);
    que_ = que.toStdString();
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
        cv_.wait_for(l, std::chrono::milliseconds(250));
        // The wait wakes at least about every 250 ms, so an overrun is noticed a little after the
        // limit; an early wake-up only repeats this test.
        if (activo_ && std::chrono::steady_clock::now() - desde_ > std::chrono::seconds(segundos_)) {
            std::fprintf(stderr, "%s: did not return to the event loop within %d s\n", que_.c_str(), segundos_);
            std::fflush(stderr);
            // Ends the process without destructors or exit handlers, which could block on the
            // stuck thread; the message is flushed beforehand because nothing else would do it.
            std::_Exit(3);
        }
    }
}

void prepare(shelltest::Sesion& s, QSize tamano) {
    s.principal->primera_activacion = false;
    s.principal->resize(tamano);
    s.principal->show();
    s.principal->activateWindow();
    QApplication::processEvents();
    cree_documentos(s.dm->Velmora);
}

QPointer<QWidget> abra(shelltest::Sesion& s, const QString& clase, QPointer<QWidget>* raiz) {
    entregue(clase);
    QPointer<QWidget> w = ventanas::cree(clase);
    if (raiz) *raiz = w;
    if (!w) return w;
    auto* kw = qobject_cast<kit::Window*>(w);
    if (ventanas::modo(clase) == ventanas::Modo::Hija && kw) {
        // Once the workspace holds the window, its MDI frame is what appears on screen, so raiz is
        // moved from the window to that frame.
        s.principal->workspace()->open(kw);
        if (raiz) *raiz = kw->subWindow();
    } else if (kw) {
        kw->placeOver(s.principal);
        kw->show();
    } else {
        if (auto* d = qobject_cast<QDialog*>(w.data()); d && !d->parentWidget())
            d->setParent(s.principal, d->windowFlags() | Qt::Dialog);
        w->show();
    }
    return w;
}

void cierre_todo(shelltest::Sesion& s, QWidget* deja) {
    for (kit::Window* w : s.principal->workspace()->children())
        if (!deja || (w != deja && w->subWindow() != deja)) w->done(kit::Cancelled);
    for (QWidget* t : QApplication::topLevelWidgets()) {
        if (t == s.principal || (deja && t == deja) || !t->isVisible()) continue;
        if (auto* kw = qobject_cast<kit::Window*>(t)) kw->done(kit::Cancelled);
        t->close();
        t->deleteLater();
    }
    // deleteLater only posts an event, so the deletions are delivered here by hand; the second
    // delivery below takes those posted while the main window settled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window system gives the activation back to the main window.
    s.principal->activateWindow();
    testsupport::settles(s.principal, kQuietudMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int tramos(int por_tramo) { return tramos(ventanas::clases(), por_tramo); }

// Rounds up so a partial slice counts: 45 classes by 10 give (45 + 9) / 10 = 5, and an empty list
// gives 0. The slice size must be above zero.
int tramos(const QStringList& clases, int por_tramo) { return (int(clases.size()) + por_tramo - 1) / por_tramo; }

QStringList tramo(int tramo_, int por_tramo) { return tramo(ventanas::clases(), tramo_, por_tramo); }

QStringList tramo(const QStringList& clases, int tramo, int por_tramo) {
    const QStringList solo = qEnvironmentVariable("VELMORA_VENTANAS").split(u',', Qt::SkipEmptyParts);
    QStringList out;
    // The upper bound is cut to the list's size: slice 4 by 10 of 45 classes takes indexes 40 to
    // 44.
    for (int i = tramo * por_tramo; i < std::min<int>((tramo + 1) * por_tramo, int(clases.size())); ++i)
        if (solo.isEmpty() || solo.contains(clases[i])) out << clases[i];
    return out;
}

// Slice 2 by 10 is named with the prefix and "20a29"; the last slice carries its full range even
// when it holds fewer windows.
std::string nombre_tramo(int tramo, int por_tramo, const char* prefijo) {
    return prefijo + std::to_string(tramo * por_tramo) + "a" + std::to_string(tramo * por_tramo + por_tramo - 1);
}

Escena::Escena() {
    guion.onUnscripted([this](const QString& texto) { sin_guion << texto; });
    prepare(s);
}

Escena::~Escena() { cierre(); }

QPointer<QWidget> Escena::abra(const QString& clase, bool& quieta) {
    // The position in the dialog log and the unanswered list are reset before opening, so what the
    // window says while it is being built already counts as its own.
    desde = guion.shown().size();
    sin_guion.clear();
    vigia.empiece(clase);
    QPointer<QWidget> raiz;
    QPointer<QWidget> w = recorrido::abra(s, clase, &raiz);
    quieta = testsupport::settles(raiz, kQuietudMs);
    vigia.termine();
    return w;
}

void Escena::cierre() { cierre_todo(s); }

} // namespace recorrido
