/*
 * Judges drawn text in two ways: from a cell's rectangle and font metrics, without looking at
 * pixels, and from the pixels of an image, without knowing the text.
 */
#include "support/drawn.h"

#include "platform/grid/grid.h"

#include <QImage>
#include <QStyle>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace testsupport {

::testing::AssertionResult drawnWhole(const kit::Grid* g, int row, int col) {
    const QRect r = g->visualRect(g->model()->index(row, col));
    const QString text = g->cellText(row, col);
    // Item views inset text by the focus margin plus one pixel on each side: a margin of 2 takes 6
    // px of the width.
    const int margins = 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1);
    const int needs = g->fontMetrics().horizontalAdvance(text) + margins;
    if (!g->viewport()->rect().contains(r))
        return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" drawn at " << r.x() << ".." << r.right()
                                             << " in a view of " << g->viewport()->width();
    if (r.width() < needs)
        return ::testing::AssertionFailure() << "\"" << text.toStdString() << "\" needs " << needs << " px, has " << r.width();
    return ::testing::AssertionSuccess();
}

int inkSpan(const QImage& img, const QRect& strip) {
    const QRect r = strip.intersected(img.rect());
    // Alpha is forced opaque so that pixels differing only in alpha count as one colour.
    std::map<QRgb, int> count;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ++count[img.pixel(x, y) | 0xff000000u];
    if (count.empty()) return 0;
    const QRgb ground = std::max_element(count.begin(), count.end(), [](const auto& a, const auto& b) { return a.second < b.second; })->first;
    // The bounds start crossed, so a strip without ink returns 0.
    int left = r.right() + 1, right = r.left() - 1;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb c = img.pixel(x, y);
            // The three channel differences are summed: on white, grey 200 gives 165 and is ink,
            // grey 210 gives 135 and is skipped.
            if (std::abs(qRed(c) - qRed(ground)) + std::abs(qGreen(c) - qGreen(ground)) + std::abs(qBlue(c) - qBlue(ground)) < 160) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    return right >= left ? right - left + 1 : 0;
}

} // namespace testsupport
