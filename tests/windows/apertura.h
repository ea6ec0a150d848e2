#pragma once
// Opening the registry's windows one after another in a test session as the program opens
// them, and a watchdog for code that never gives the event loop back.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class QWidget;

namespace shelltest {
class Sesion;
}

namespace recorrido {

// Past `segundos` from empiece() without termine(), names what was running (and the
// `detalle` given) on the error output and ends the process: CTest reports that case
// failed and the other cases run on; a script running the process sees it end.
class Vigia {
public:
    explicit Vigia(int segundos = 60);
    ~Vigia();
    void empiece(const QString& que);
    void termine();

private:
    void vigile();
    const int segundos_;
    std::mutex m_;
    std::condition_variable cv_;
    std::string que_;
    std::chrono::steady_clock::time_point desde_;
    bool activo_ = false;
    bool fin_ = false;
    std::thread hilo_;
};

// The main window shown at 1600x1000 with the documents and records the windows open on
// (documentos.h); no start-up from the launcher.
void prepare(shelltest::Sesion& s);

// `clase` created and shown as the program would (a child window in the MDI area, a modal
// one placed over the main window and shown without waiting), after its hand-off fields.
// nullptr when it could not be created; `raiz` is the widget that shows it (its MDI frame).
QPointer<QWidget> abra(shelltest::Sesion& s, const QString& clase, QPointer<QWidget>* raiz = nullptr);

// Every window but the main one (and `deja`, with its MDI frame, when given) closed without
// a question and released.
void cierre_todo(shelltest::Sesion& s, QWidget* deja = nullptr);

// The registry (or the windows `clases` names) walked in slices of `por_tramo` windows, one
// test case each, so CTest runs them side by side: how many there are, the classes of slice
// `tramo` (narrowed to those VELMORA_VENTANAS names, separated by commas, when it is set),
// and the case's name.
int tramos(int por_tramo);
int tramos(const QStringList& clases, int por_tramo);
QStringList tramo(int tramo, int por_tramo);
QStringList tramo(const QStringList& clases, int tramo, int por_tramo);
std::string nombre_tramo(int tramo, int por_tramo, const char* prefijo = "Ventanas");

} // namespace recorrido
