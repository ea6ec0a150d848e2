#pragma once
// Opening the windows of the registry as the program opens them, in the tests that walk it:
// child windows in the main window's MDI area, modal ones created by name and shown without
// waiting, each on the records its hand-off fields name; closing whatever was opened; and a
// watchdog for a window whose code never returns to the event loop. The customer map's
// browser is prepared as the program's main prepares it (without its GPU).

#include <QPointer>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class QWidget;
class Tfprincipal;

namespace apertura {

inline constexpr int kQuietudMs = 2000;   // a window must settle within this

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

} // namespace apertura
