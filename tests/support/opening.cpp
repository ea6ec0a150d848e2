/*
 * Judges the size of an opened child window against its defined size and the workspace's room. The
 * `kit::Window` overload only finds the sub-window and hands it on. An exact match passes at once,
 * a size outside the limits fails, and a grown one must show one of three reasons. Failures share
 * one text with all the sizes.
 */
#include "opening.h"

#include "platform/grid/grid.h"
#include "platform/grid/grid_sight.h"
#include "platform/kit/window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace testsupport {

namespace {
QString texto(QSize s) { return QStringLiteral("%1x%2").arg(s.width()).arg(s.height()); }
}  // namespace

bool grewForColumns(const QWidget* window) {
    for (const kit::Grid* g : window->findChildren<kit::Grid*>())
        if (g->isVisibleTo(window) && g->viewport()->width() <= kit::readableColumnsWidth(*g) + 2) return true;
    return false;
}

::testing::AssertionResult opensFrom(kit::Window* w, QSize defined) {
    if (!w) return ::testing::AssertionFailure() << "no window";
    return opensFrom(w->subWindow(), defined);
}

::testing::AssertionResult opensFrom(QMdiSubWindow* sub, QSize defined) {
    if (!sub) return ::testing::AssertionFailure() << "not a child window";
    auto* area = qobject_cast<kit::Workspace*>(sub->mdiArea());
    if (!area) return ::testing::AssertionFailure() << "not in a workspace";
    const QSize room = area->room();
    const QSize size = sub->size();
    // Bounded in each direction separately: 800x600 defined in a room of 700x650 gives 700x600.
    const QSize base = defined.boundedTo(room);
    if (size == base) return ::testing::AssertionSuccess();
    const auto fallo = [&] {
        return ::testing::AssertionFailure()
               << "opened at " << texto(size).toStdString() << ", defined " << texto(defined).toStdString()
               << ", room " << texto(room).toStdString() << ", contents' minimum "
               << texto(sub->minimumSize()).toStdString() << ": ";
    };
    if (size.width() > room.width() || size.height() > room.height()) return fallo() << "beyond the room";
    if (size.width() < base.width() || size.height() < base.height()) return fallo() << "smaller than defined";
    // Grown: only as its contents ask (the minimum the workspace gave the sub-window, or
    // only wider, its grid's columns), or up to the room when they ask for more than it
    // holds (the body scrolls then).
    const QSize need = sub->minimumSize();
    const bool pide = need.width() > defined.width() || need.height() > defined.height();
    // Filling one direction is enough.
    const bool lleno = size.width() == room.width() || size.height() == room.height();
    // Growth for columns is accepted only in width, so the height must still be the base height.
    const bool columnas = size.height() == base.height() && sub->widget() && grewForColumns(sub->widget());
    if (!pide && !lleno && !columnas) return fallo() << "grown though its contents fit the defined size";
    return ::testing::AssertionSuccess();
}

}  // namespace testsupport
