// Every window of the registry opened as the program opens it in the main window of the
// three screens the program runs on (1024x768, 1366x768, 1280x1024): the controls Tab
// reaches, in their order, are the same on each. A screen's size changes where the controls
// stand and what scrolls, never the order the keys take them in. The registry is walked in
// slices, one test case each (VELMORA_VENTANAS narrows a run, as in the window walk).

#include "../shell/sesion.h"
#include "apertura.h"
#include "support/settle.h"

#include "platform/kit/reading_order.h"
#include "platform/kit/window.h"
#include "shell/principal.h"

#include <QApplication>
#include <QPointer>

#include <string>

namespace {

using namespace shelltest;

constexpr int kPorCaso = 10;

// A stop by its name, or by its class and place among its parent's children for one the
// window left unnamed.
QString nombre(QWidget* w) {
    if (!w->objectName().isEmpty()) return w->objectName();
    QWidget* p = w->parentWidget();
    const qsizetype at = p ? p->children().indexOf(w) : -1;
    return QStringLiteral("%1#%2").arg(QString::fromLatin1(w->metaObject()->className())).arg(at);
}

class OrdenPantallas : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        guion.onUnscripted([](const QString&) {});
        guion.driveEveryModal([](kit::Window* d) { d->done(kit::Cancelled); });
        recorrido::prepare(s, QSize(1024, 768));
    }
    void TearDown() override { recorrido::cierre_todo(s); }

    // The window's Tab stops at that screen's size; empty when it could not be opened.
    QStringList paradas(const QString& clase, QSize pantalla) {
        s.principal->resize(pantalla);
        QApplication::processEvents();
        vigia.empiece(clase);
        QPointer<QWidget> raiz;
        QPointer<QWidget> w = recorrido::abra(s, clase, &raiz);
        testsupport::settles(raiz, recorrido::kQuietudMs);
        vigia.termine();
        QStringList out;
        if (w)
            for (QWidget* c : kit::tabStops(w)) out << nombre(c);
        recorrido::cierre_todo(s);
        return out;
    }

    Sesion s;
    Guion guion;
    recorrido::Vigia vigia;
};

TEST_P(OrdenPantallas, TheTabOrderIsTheSameOnEveryScreen) {
    const QStringList clases = recorrido::tramo(GetParam(), kPorCaso);
    int comparadas = 0;
    for (const QString& clase : clases) {
        const QStringList chica = paradas(clase, QSize(1024, 768));
        if (chica.isEmpty()) continue;   // the window walk reports what cannot be opened
        ++comparadas;
        for (const QSize pantalla : {QSize(1366, 768), QSize(1280, 1024)})
            EXPECT_EQ(paradas(clase, pantalla).join(u' ').toStdString(), chica.join(u' ').toStdString())
                << clase.toStdString() << ": the Tab stops at " << pantalla.width() << "x" << pantalla.height()
                << " differ from those at 1024x768";
    }
    if (!clases.isEmpty()) EXPECT_GT(comparadas, 0) << "no window of the slice could be compared";
}

INSTANTIATE_TEST_SUITE_P(TabulacionPantallas, OrdenPantallas, ::testing::Range(0, recorrido::tramos(kPorCaso)),
                         [](const auto& info) { return recorrido::nombre_tramo(info.param, kPorCaso); });

} // namespace
