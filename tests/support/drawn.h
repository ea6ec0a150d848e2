#pragma once
// What a grid draws of its cells, as a user reads it.

#include <gtest/gtest.h>

class QImage;
class QRect;

namespace kit {
class Grid;
}

namespace testsupport {

// Cell (row, col) of `g` (a dataset row, a grid column) drawn whole: its rectangle inside the
// view, as wide as its text and the cell's margins. The failure names the text and where it
// was drawn.
::testing::AssertionResult drawnWhole(const kit::Grid* g, int row, int col);

// How far apart the leftmost and rightmost ink of a text lie in `strip` of `img`: pixels far
// from the colour most of the strip has. 0 when there is none.
int inkSpan(const QImage& img, const QRect& strip);

} // namespace testsupport
