// The registry's windows worked as a hurried clerk works them: each window opened in turn
// (as in the window walk) gets a run of random keys (digits, letters, ",", ".", "-", "+",
// Enter, Tab, Esc, F1 to F12, arrows) at whatever has the focus and left clicks on its own
// widgets; every message box and question is a real box, answered with a random button.
// What the window opens besides is dismissed (pickers, files and print dialogs answer
// Cancel, other windows are closed, paper goes to a recorded printer), so the run keeps to
// the window under test; a window that closes is opened again.
//
// The program must never end (a crash or an abort ends the process, and with it the case)
// and never freeze: a watchdog ends the process when one step does not come back within
// 60 s. Either way the last lines on the error output name the seed, the window and the
// step. A window's keys and clicks depend only on the seed and its name, but what the
// windows before it in its case left behind (rows, settings, the time the program's own
// timers fire) may matter: the case, with the seed, replays it best:
//   VELMORA_AZAR_SEMILLA=<seed> windows_walk_tests --gtest_filter='*Azar*/Ventanas200a219'
// (VELMORA_VENTANAS=<window> narrows it to the window). VELMORA_AZAR_PASOS sets the steps
// per window (50 unless set); scripts/azar runs seed after seed for as long as asked.

#include "../shell/sesion.h"
#include "apertura.h"
#include "support/boxes.h"

#include "platform/kit/dialogs_real.h"
#include "support/settle.h"

#include "platform/kit/window.h"
#include "platform/page/printers.h"
#include "shell/principal.h"
#include "shell/registro_ventanas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using namespace shelltest;

constexpr int kVentanasAzar = 20;          // windows per test case
constexpr unsigned kSemillaFija = 20250611;
constexpr int kPasosFijos = 50;
constexpr int kReaperturas = 10;            // a window closed more often than this ends its run

unsigned semilla() {
    bool ok = false;
    const unsigned s = qEnvironmentVariable("VELMORA_AZAR_SEMILLA").toUInt(&ok);
    return ok ? s : kSemillaFija;
}

int pasos() {
    bool ok = false;
    const int n = qEnvironmentVariableIntValue("VELMORA_AZAR_PASOS", &ok);
    return ok && n > 0 ? n : kPasosFijos;
}

// The step under way, for the last words of a process that ends in it.
char g_paso[512];

void al_terminar(int senal) {
    const char pre[] = "\nazar: the process ended on signal ";
    char n[8];
    int i = int(sizeof n);
    int v = senal;
    do n[--i] = char('0' + v % 10); while ((v /= 10) && i > 0);
    [[maybe_unused]] ssize_t r = ::write(2, pre, sizeof pre - 1);
    r = ::write(2, n + i, size_t(int(sizeof n) - i));
    r = ::write(2, " in ", 4);
    r = ::write(2, g_paso, std::strlen(g_paso));
    r = ::write(2, "\n", 1);
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

uint32_t huella(const QString& texto) {   // FNV-1a: the same on every run
    uint32_t h = 2166136261u;
    for (const QChar c : texto) h = (h ^ c.unicode()) * 16777619u;
    return h;
}

struct Tecla {
    Qt::Key tecla;
    char texto;   // 0: a key without text
};

const std::vector<Tecla>& teclas() {
    static const std::vector<Tecla> t = [] {
        std::vector<Tecla> v;
        for (char c = '0'; c <= '9'; ++c) v.push_back({Qt::Key(c), c});
        for (char c : std::string("abcdefghijklmnopqrstuvwxyz")) v.push_back({Qt::Key(c - 'a' + 'A'), c});
        for (char c : std::string(",.-+")) v.push_back({Qt::Key(c), c});
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Escape, Qt::Key_Up,
                          Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
            v.push_back({k, 0});
        for (int f = 0; f < 12; ++f) v.push_back({Qt::Key(Qt::Key_F1 + f), 0});
        return v;
    }();
    return t;
}

QString nombre(const QWidget* w) {
    return QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName();
}

class Azar : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        guion.onUnscripted([](const QString&) {});   // pickers, files and print dialogs: dismissed
        kit::dialogs::showRealBoxes(guion);
        impresoras.install(QStringLiteral("Impresora de prueba"), {}, true);
        recorrido::prepare(s);
        for (int senal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(senal, al_terminar);
    }
    void TearDown() override {
        for (int senal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) std::signal(senal, SIG_DFL);
        recorrido::cierre_todo(s);
    }

    void trabaje(const QString& clase);
    // One step: a key or a click, chosen by `azar`, announced (anuncie) before it is done.
    void paso(QWidget* ventana, std::mt19937& azar);
    void anuncie(const QString& hecho);
    std::string donde_;   // seed, window and step
    // What the step left open besides the window is closed.
    void ordene(const QPointer<QWidget>& ventana);

    Sesion s;
    Guion guion;
    page::PrinterScript impresoras;
    recorrido::Vigia vigia;
};

void Azar::anuncie(const QString& hecho) {
    std::snprintf(g_paso, sizeof g_paso, "%s: %s", donde_.c_str(), hecho.toUtf8().constData());
    vigia.empiece(QString::fromUtf8(g_paso));
}

void Azar::paso(QWidget* ventana, std::mt19937& azar) {
    auto uno = [&](int n) { return int(azar() % unsigned(n)); };
    if (QWidget* menu = QApplication::activePopupWidget()) {
        // A list or a menu dropped down: a key for it.
        static const Qt::Key deMenu[] = {Qt::Key_Down, Qt::Key_Up, Qt::Key_Return, Qt::Key_Escape};
        const Qt::Key k = deMenu[uno(4)];
        anuncie(QStringLiteral("key %1 in the popup %2").arg(QKeySequence(k).toString(), nombre(menu)));
        QTest::keyClick(menu, k);
        return;
    }
    if (uno(4) > 0) {
        QWidget* foco = QApplication::focusWidget();
        if (!foco || (foco != ventana && !ventana->isAncestorOf(foco))) foco = ventana;
        const Tecla& t = teclas()[size_t(uno(int(teclas().size())))];
        anuncie(QStringLiteral("key %1 on %2").arg(t.texto ? QString(QChar(t.texto)) : QKeySequence(t.tecla).toString(),
                                                   nombre(foco)));
        if (t.texto) QTest::keyClick(foco, t.texto);
        else QTest::keyClick(foco, t.tecla);
        return;
    }
    QList<QWidget*> blancos;
    for (QWidget* w : ventana->findChildren<QWidget*>())
        if (w->isVisible() && w->isEnabled() && !w->isWindow() && w->width() > 2 && w->height() > 2) blancos << w;
    if (blancos.isEmpty()) return;
    QWidget* w = blancos[uno(int(blancos.size()))];
    const QPoint en(1 + uno(w->width() - 2), 1 + uno(w->height() - 2));
    anuncie(QStringLiteral("click on %1 at %2,%3").arg(nombre(w)).arg(en.x()).arg(en.y()));
    QTest::mouseClick(w, Qt::LeftButton, {}, en);
}

void Azar::ordene(const QPointer<QWidget>& ventana) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (kit::Window* c : s.principal->workspace()->children())
        if (c != ventana) c->done(kit::Cancelled);
    for (QWidget* t : QApplication::topLevelWidgets()) {
        if (t == s.principal || !t->isVisible() || (ventana && (t == ventana || t->isAncestorOf(ventana)))) continue;
        if (auto* kw = qobject_cast<kit::Window*>(t)) kw->done(kit::Cancelled);
        t->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ventana) QApplication::setActiveWindow(ventana->window());
}

void Azar::trabaje(const QString& clase) {
    const unsigned mia = semilla() ^ huella(clase);
    std::mt19937 azar(mia);
    const std::string donde = "seed " + std::to_string(semilla()) + ", window " + clase.toStdString();
    testsupport::BoxAnswerer cajas([&](QMessageBox* caja) -> QAbstractButton* {
        const QList<QAbstractButton*> botones = caja->buttons();
        const int i = int(azar() % unsigned(botones.size() + 1));
        return i < botones.size() ? botones[i] : nullptr;   // nullptr: Enter
    });
    QPointer<QWidget> ventana;
    cajas.otherModal = [&ventana](QWidget* m) {
        if (m == ventana || (ventana && m->isAncestorOf(ventana))) return;
        if (auto* kw = qobject_cast<kit::Window*>(m)) kw->done(kit::Cancelled);
        else if (auto* d = qobject_cast<QDialog*>(m)) d->reject();
        else m->close();
    };
    int aperturas = 0;
    const int n = pasos();
    for (int i = 0; i < n; ++i) {
        if (!ventana) {
            if (aperturas++ > kReaperturas) break;
            donde_ = donde;
            anuncie(QStringLiteral("opening it"));
            QPointer<QWidget> raiz;
            ventana = recorrido::abra(s, clase, &raiz);
            testsupport::settles(raiz, 500);
            ordene(ventana);
            vigia.termine();
            if (!ventana) break;   // a window the test company cannot open: the walk reports it
        }
        donde_ = donde + ", step " + std::to_string(i + 1);
        anuncie(QStringLiteral("tidying up"));
        paso(ventana, azar);
        QApplication::processEvents();
        ordene(ventana);
        vigia.termine();
        ASSERT_TRUE(s.principal->isVisible() && !QCoreApplication::closingDown())
            << g_paso << ": the main window is gone";
    }
    recorrido::cierre_todo(s);
}

TEST_P(Azar, AHurriedClerkNeverEndsNorFreezesTheProgram) {
    for (const QString& clase : recorrido::tramo(GetParam(), kVentanasAzar)) trabaje(clase);
}

INSTANTIATE_TEST_SUITE_P(Registro, Azar, ::testing::Range(0, recorrido::tramos(kVentanasAzar)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kVentanasAzar); });

} // namespace
