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

#include "apertura.h"
#include "window_check.h"

#include <QPointer>

#include <string>

namespace {

constexpr int kPorCaso = 10;   // windows per test case

class Recorrido : public ::testing::TestWithParam<int> {
protected:
    // Opens one window as the program would, looks at it and closes it.
    void revise(const QString& clase);

    recorrido::Escena e;
};

void Recorrido::revise(const QString& clase) {
    bool quieta = false;
    QPointer<QWidget> w = e.abra(clase, quieta);
    QStringList dicho;
    for (qsizetype i = e.desde; i < e.guion.shown().size(); ++i) dicho << e.guion.shown()[i].text;
    dicho << e.sin_guion;
    if (!w) {
        ADD_FAILURE() << clase.toStdString() << ": could not be opened; it said: " << dicho.join(u'|').toStdString();
    } else if (!quieta) {
        ADD_FAILURE() << clase.toStdString() << ": the event loop did not settle within 2 s";
    } else {
        for (const QString& p : windowcheck::frameProblems(w) + windowcheck::problems(w))
            ADD_FAILURE() << clase.toStdString() << ": " << p.toStdString();
    }
    e.cierre();
}

TEST_P(Recorrido, EveryWindowShowsAllItHoldsAtItsOpeningSize) {
    for (const QString& clase : recorrido::tramo(GetParam(), kPorCaso)) revise(clase);
}

INSTANTIATE_TEST_SUITE_P(Registro, Recorrido, ::testing::Range(0, recorrido::tramos(kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso); });

} // namespace
