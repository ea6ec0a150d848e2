#pragma once
// What a grid draws of its cells, as a user reads it.

#include <gtest/gtest.h>

namespace kit {
class Grid;
}

namespace testsupport {

// Cell (row, col) of `g` (a dataset row, a grid column) drawn whole: its rectangle inside the
// view, as wide as its text and the cell's margins. The failure names the text and where it
// was drawn.
::testing::AssertionResult drawnWhole(const kit::Grid* g, int row, int col);

} // namespace testsupport
