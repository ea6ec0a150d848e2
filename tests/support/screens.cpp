/*
 * Finds a test screen by its exact size in pixels and lays a top-level window over it.
 */
#include "screens.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>

namespace testsupport {

QScreen* screenOf(QSize size) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry().size() == size) return s;
    return nullptr;
}

bool fillScreen(QWidget* top, QSize size) {
    QScreen* screen = screenOf(size);
    if (!screen || !top) return false;
    top->setScreen(screen);
    const QRect area = screen->availableGeometry();
    // What the window system's frame adds around the client area.
    const QMargins frame(top->geometry().left() - top->frameGeometry().left(), top->geometry().top() - top->frameGeometry().top(),
                         top->frameGeometry().right() - top->geometry().right(),
                         top->frameGeometry().bottom() - top->geometry().bottom());
    // setGeometry() places the client area, so the frame's margins come off the work area first;
    // without that the title bar and borders would reach past its edges.
    top->setGeometry(area.marginsRemoved(frame));
    QApplication::processEvents();
    return top->screen() == screen;
}

} // namespace testsupport
