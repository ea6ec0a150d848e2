#pragma once
// What of a kit::Grid stays in sight at its window's opening size. Its columns give up room
// as grid.h tells; beyond that, a code column gives its title no more than its widest code
// takes (a wider title then shows cut, whole in its tooltip), and the name its rows are told
// apart by reads whole up to kit::kBoxChars characters before the other text columns give
// way, and gives way last. The window opens wider by what the columns lack at their readable
// widths (kit::widthShort, width.h), as far as its room allows, before any of this.

namespace kit {

class Grid;

// The column of the name the rows are told apart by: the first visible text column, in
// display order, that holds no code (a name, a description); -1 when there is none.
int nameColumn(const Grid& g);
// What column `col` takes for the rows to read apart: the name column its values whole up to
// kit::kBoxChars characters (its least at least), any other column its least.
int readableWidth(const Grid& g, int col);
// What the widest code column `col` can hold takes (its field's size in digits and the cell's
// margins); 0 for a column that holds no code.
int codeWidth(const Grid& g, int col);
// The visible columns at their readable widths, added up (the footers measured first).
int readableColumnsWidth(const Grid& g);
// What the view lacks of that now; 0 when the columns fit.
int widthShort(const Grid& g);

} // namespace kit
