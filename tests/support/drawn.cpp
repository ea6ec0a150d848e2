#include "support/drawn.h"

#include "platform/grid/grid.h"

#include <QStyle>

namespace testsupport {

::testing::AssertionResult drawnWhole(const kit::Grid* g, int row, int col) {
    const QRect r = g->visualRect(g->model()->index(row, col));
    const QString text = g->cellText(row, col);
    const int margins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    const int needs = g->fontMetrics().horizontalAdvance(text) + margins;
    if (!g->viewport()->rect().contains(r))
        return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" drawn at " << r.x() << ".." << r.right()
                                             << " in a view of " << g->viewport()->width();
    if (r.width() < needs)
        return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" needs " << needs << " px, has " << r.width();
    return ::testing::AssertionSuccess();
}

} // namespace testsupport
