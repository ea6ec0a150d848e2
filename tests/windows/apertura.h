#pragma once
// Opening the registry's windows one after another in a test session as the program opens
// them, and a watchdog for code that never gives the event loop back. The customer map's
// browser is prepared as the program's main prepares it (without its GPU).

#include "../shell/sesion.h"

#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class QWidget;

namespace recorrido {

inline constexpr int kQuietudMs = 2000;   // a window must settle within this

// Past `segundos` from empiece() without termine(), names what was running on the error
// output and ends the process: CTest reports that case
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

// The main window shown at `tamano` (1600x1000 unless told) with the documents and records
// the windows open on (documentos.h); no start-up from the launcher.
void prepare(shelltest::Sesion& s, QSize tamano = QSize(1600, 1000));

// `clase` created and shown as the program would (a child window in the MDI area, a modal
// one placed over the main window and shown without waiting), after its hand-off fields.
// nullptr when it could not be created; `raiz` is the widget that shows it (its MDI frame).
QPointer<QWidget> abra(shelltest::Sesion& s, const QString& clase, QPointer<QWidget>* raiz = nullptr);

// Every window but the main one (and `deja`, with its MDI frame, when given) closed without
// a question and released; the main window is active again.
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

// A prepared session whose dialog script keeps what nothing answered; everything opened
// is closed at the end.
struct Escena {
    Escena();
    ~Escena();
    // Opens `clase` afresh under the watchdog; `quieta` tells whether it settled within
    // kQuietudMs. What it says from then on starts at guion.shown()[desde].
    QPointer<QWidget> abra(const QString& clase, bool& quieta);
    void cierre();

    shelltest::Sesion s;
    shelltest::Guion guion;
    QStringList sin_guion;   // questions and modal windows nothing answered, since the last opening
    qsizetype desde = 0;
    Vigia vigia;
};

} // namespace recorrido
