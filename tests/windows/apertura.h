#pragma once
// Opening the windows of the registry as the program opens them, in the tests that walk it:
// child windows in the main window's MDI area, modal ones created by name and shown without
// waiting, each on the records its hand-off fields name; closing whatever was opened; and a
// watchdog for a window whose code never returns to the event loop. The customer map's
// browser is prepared as the program's main prepares it (without its GPU).

#include "../shell/sesion.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class QWidget;
class Tfprincipal;

namespace apertura {

inline constexpr int kQuietudMs = 2000;   // a window must settle within this

// How many test cases walk the registry with `por_caso` windows each.
int casos(int por_caso);

// Creates the window `clase` with its hand-off fields written and shows it as the program
// would over `principal`; `raiz` receives what holds it on screen (its MDI frame for a
// child window). The window is null when it could not be created.
QPointer<QWidget> abra(const QString& clase, Tfprincipal* principal, QPointer<QWidget>& raiz);

// Closes every child window and top-level window but the main window, without questions,
// and releases them; the main window is active again.
void cierre_todo(Tfprincipal* principal);

// Past 60 s in one window the watchdog names the window and ends the process, so CTest
// reports that case failed and the other cases run on.
class Vigia {
public:
    Vigia();
    ~Vigia();
    void empiece(const QString& ventana);
    void termine();

private:
    void vigile();
    std::mutex m_;
    std::condition_variable cv_;
    std::string ventana_;
    std::chrono::steady_clock::time_point desde_;
    bool activo_ = false;
    bool fin_ = false;
    std::thread hilo_;
};

// What the tests that walk the registry stand on: a session whose main window shows at
// 1600x1000 (its start-up not run) with the documents of documentos.h written, and a dialog
// script that keeps what nothing answered; everything opened is closed at the end.
struct Escena {
    Escena();
    ~Escena();
    // Opens `clase` afresh as the program would, under the watchdog; `quieta` tells whether
    // it settled within kQuietudMs. What it says from then on starts at guion.shown()[desde].
    QPointer<QWidget> abra(const QString& clase, bool& quieta);
    void cierre();

    shelltest::Sesion s;
    shelltest::Guion guion;
    QStringList sin_guion;   // questions and modal windows nothing answered, since the last opening
    qsizetype desde = 0;
    Vigia vigia;
};

} // namespace apertura
