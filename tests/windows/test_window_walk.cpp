// Every window of the registry, opened as the program opens it (child windows in the MDI
// area, modal ones created by name and shown without waiting) at its opening size in a
// 1600x1000 main window, on the test company with a two-line document wherever the window
// shows one. Each window must settle within 2 s and show all it holds: no widget painted
// over another, no editor or grid below its minimum, nothing outside the window, no text
// cut (window_check.h). A window that cannot be opened is a failure too.
//
// The registry is walked in slices, one test case each, so CTest runs them side by side;
// every case starts its own session and closes whatever it opened. VELMORA_VENTANAS (class
// names separated by commas) narrows a run to those windows, to look at one.

#include "../shell/sesion.h"
#include "documentos.h"
#include "support/settle.h"
#include "window_check.h"

#include "platform/kit/window.h"
#include "shell/fdm.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

using namespace shelltest;

constexpr int kPorCaso = 10;      // windows per test case
constexpr int kQuietudMs = 2000;  // a window must settle within this

// The customer map page runs without the browser's sandbox and GPU (set before the first
// page); as root the sandbox would end the process.
const bool kSinSandbox = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    return true;
}();

int casos() { return (int(ventanas::clases().size()) + kPorCaso - 1) / kPorCaso; }

// A window whose code never returns to the event loop cannot be stopped from inside:
// past the limit the watchdog names the window and ends the process, so CTest reports
// this case failed and the other cases run on.
class Vigia {
public:
    Vigia() : hilo_([this] { vigile(); }) {}
    ~Vigia() {
        {
            std::lock_guard<std::mutex> l(m_);
            fin_ = true;
        }
        cv_.notify_all();
        hilo_.join();
    }
    void empiece(const QString& ventana) {
        std::lock_guard<std::mutex> l(m_);
        ventana_ = ventana.toStdString();
        desde_ = std::chrono::steady_clock::now();
        activo_ = true;
    }
    void termine() {
        std::lock_guard<std::mutex> l(m_);
        activo_ = false;
    }

private:
    void vigile() {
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
    std::mutex m_;
    std::condition_variable cv_;
    std::string ventana_;
    std::chrono::steady_clock::time_point desde_;
    bool activo_ = false;
    bool fin_ = false;
    std::thread hilo_;
};

class Recorrido : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        guion.onUnscripted([this](const QString& texto) { sin_guion << texto; });
        s.principal->primera_activacion = false;
        s.principal->resize(1600, 1000);
        s.principal->show();
        QApplication::processEvents();
        recorrido::cree_documentos(s.dm->Velmora);
    }
    void TearDown() override { cierre_todo(); }

    // Opens one window as the program would, looks at it and closes it.
    void revise(const QString& clase);
    void cierre_todo();

    Sesion s;
    Guion guion;
    QStringList sin_guion;   // questions and modal windows nothing answered
    Vigia vigia;
};

void Recorrido::revise(const QString& clase) {
    const qsizetype mensajes = guion.shown().size();
    sin_guion.clear();
    recorrido::entregue(clase);
    vigia.empiece(clase);
    QPointer<QWidget> w = ventanas::cree(clase);
    QPointer<QWidget> raiz = w;
    if (w) {
        auto* kw = qobject_cast<kit::Window*>(w);
        if (ventanas::modo(clase) == ventanas::Modo::Hija && kw) {
            s.principal->workspace()->open(kw);
            raiz = kw->subWindow();
        } else if (kw) {
            kw->placeOver(s.principal);
            kw->show();
        } else {
            if (auto* d = qobject_cast<QDialog*>(w.data()); d && !d->parentWidget())
                d->setParent(s.principal, d->windowFlags() | Qt::Dialog);
            w->show();
        }
    }
    const bool quieta = testsupport::settles(raiz, kQuietudMs);
    vigia.termine();
    QStringList dicho;
    for (qsizetype i = mensajes; i < guion.shown().size(); ++i) dicho << guion.shown()[i].text;
    dicho << sin_guion;
    if (!w) {
        ADD_FAILURE() << clase.toStdString() << ": could not be opened; it said: " << dicho.join(u'|').toStdString();
    } else if (!quieta) {
        ADD_FAILURE() << clase.toStdString() << ": the event loop did not settle within 2 s";
    } else {
        for (const QString& p : windowcheck::frameProblems(w) + windowcheck::problems(w))
            ADD_FAILURE() << clase.toStdString() << ": " << p.toStdString();
    }
    cierre_todo();
}

void Recorrido::cierre_todo() {
    for (kit::Window* w : s.principal->workspace()->children()) w->done(kit::Cancelled);
    for (QWidget* t : QApplication::topLevelWidgets()) {
        if (t == s.principal || !t->isVisible()) continue;
        if (auto* kw = qobject_cast<kit::Window*>(t)) kw->done(kit::Cancelled);
        t->close();
        t->deleteLater();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    testsupport::settles(s.principal, kQuietudMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_P(Recorrido, EveryWindowShowsAllItHoldsAtItsOpeningSize) {
    const QStringList clases = ventanas::clases();
    const QStringList solo = qEnvironmentVariable("VELMORA_VENTANAS").split(u',', Qt::SkipEmptyParts);
    const int primera = GetParam() * kPorCaso;
    for (int i = primera; i < std::min<int>(primera + kPorCaso, int(clases.size())); ++i)
        if (solo.isEmpty() || solo.contains(clases[i])) revise(clases[i]);
}

INSTANTIATE_TEST_SUITE_P(Registro, Recorrido, ::testing::Range(0, casos()), [](const auto& info) {
    return "Ventanas" + std::to_string(info.param * kPorCaso) + "a" + std::to_string(info.param * kPorCaso + kPorCaso - 1);
});

} // namespace
