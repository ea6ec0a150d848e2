// Windows that hold a grid, opened as the program opens them and worked by keys alone: a
// window that opens in its grid reaches its other controls by Tab and Shift+Tab, and a
// window's grid is reached by Tab from its first control.

#include "apertura.h"

#include "platform/grid/grid.h"
#include "platform/kit/reading_order.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <string>

namespace {

// The control holding the focus: a grid for its cell editor.
QWidget* enfocado() {
    QWidget* f = QApplication::focusWidget();
    for (QWidget* p = f; p; p = p->parentWidget())
        if (qobject_cast<kit::Grid*>(p)) return p;
    return f;
}

// Presses `tecla` until the control named `meta` has the focus: the presses it took, -1 when
// it was not reached in `tope` presses.
int pulse_hasta(QWidget* w, int tecla, const char* meta, int tope) {
    for (int i = 1; i <= tope; ++i) {
        QWidget* f = QApplication::focusWidget();
        if (!f || !w->isAncestorOf(f)) return -1;
        QTest::keyClick(f, Qt::Key(tecla), tecla == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        if (enfocado() && enfocado()->objectName() == QLatin1String(meta)) return i;
    }
    return -1;
}

TEST(TabulacionRejilla, TheGridAndTheControlsBesideItAreReachedByKeys) {
    struct Caso {
        const char* clase;
        const char* desde;   // nullptr: where the window puts the focus as it opens
        const char* meta;
        int tope;            // the presses it may take; 0: once round the window
    };
    const Caso casos[] = {
        // Windows that open in their grid, their date box beside it.
        {"Tfartbajomin", nullptr, "Fecini", 0},
        {"Tfhistcostos", nullptr, "DTPDesde", 0},
        // The route sheet's invoices below its header.
        {"Tfruteros", nullptr, "DBGridEh1", 0},
        // A consultation's footer a few Tabs past its lines, however many they are.
        {"Tfconsfactcomp", "DBGridEh1", "ESubtotal", 3},
    };
    recorrido::Escena e;
    for (const Caso& c : casos) {
        bool quieta = false;
        QPointer<QWidget> w = e.abra(QString::fromLatin1(c.clase), quieta);
        ASSERT_TRUE(w && quieta) << c.clase;
        QApplication::setActiveWindow(w->window());
        if (c.desde) w->findChild<QWidget*>(QString::fromLatin1(c.desde))->setFocus(Qt::OtherFocusReason);
        QWidget* inicio = enfocado();
        ASSERT_TRUE(inicio && w->isAncestorOf(inicio)) << c.clase;
        // Round the window's controls once at most, each grid one stop (no rows typed).
        const int tope = c.tope ? c.tope : int(kit::tabStops(w).size()) + 1;
        EXPECT_GT(pulse_hasta(w, Qt::Key_Tab, c.meta, tope), 0) << c.clase << ": " << c.meta << " not reached by Tab from "
                                                                 << inicio->objectName().toStdString();
        inicio->setFocus(Qt::OtherFocusReason);
        EXPECT_GT(pulse_hasta(w, Qt::Key_Backtab, c.meta, int(kit::tabStops(w).size()) + 1), 0) << c.clase << ": " << c.meta << " not reached by Shift+Tab";
        e.cierre();
    }
}

} // namespace
