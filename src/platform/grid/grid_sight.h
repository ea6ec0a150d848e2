#pragma once
// What of a kit::Grid stays in sight at its window's opening size. Its columns give up room
// as grid.h tells: the name its rows are told apart by reads whole up to kit::kBoxChars
// characters before the other text columns give way to their titles, and then gives way to
// its own; only then does a code column give its title no more than its widest code takes
// (a wider title then shows cut, whole in its tooltip). The window opens wider by what the
// columns lack at their readable widths, every title whole (kit::widthShort, width.h), as far
// as its room allows, before any of this. Where even their least widths do not fit, the
// figures still stay in sight as far as the columns before them can make room: those give
// way below their titles (whole in their tooltips), the codes first down to what their values
// take, then the texts down to a few characters, the name last; only what that cannot bring
// into sight scrolls.

namespace kit {

class Grid;

// The column of the name the rows are told apart by: the first visible text column, in
// display order, that holds no code (a name, a description); -1 when there is none.
int nameColumn(const Grid& g);
// What column `col` takes for the rows to read apart: the name column its values whole up to
// kit::kBoxChars characters (its least at least), a code column its title whole
// (titledWidth), any other column its least.
int readableWidth(const Grid& g, int col);
// What the widest code column `col` can hold takes (its field's size in digits and the cell's
// margins); 0 for a column that holds no code.
int codeWidth(const Grid& g, int col);
// What column `col` takes with its title whole: its least, or its title's width where that
// is more (a code column whose title is wider than its widest code).
int titledWidth(const Grid& g, int col);
// What column `col` gives way down to so that a figure after it stays in sight: a code column
// what its values shown take, a text column a few characters (their titles then cut), any
// other column its least.
int leastForFigures(const Grid& g, int col);
// A column of figures: numbers, dates or times shown as such (not a code, a check box, an
// icon or a name shown for a number).
bool figureColumn(const Grid& g, int col);
// The visible columns at their readable widths, added up (the footers measured first).
int readableColumnsWidth(const Grid& g);
// What the view lacks of that now; 0 when the columns fit.
int widthShort(const Grid& g);

} // namespace kit
