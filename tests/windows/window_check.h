#pragma once
// What a user sees wrong in a window at the size it has: widgets painted over others,
// editors squeezed below their minimum, widgets outside the window, texts cut.

#include <QString>
#include <QStringList>

class QWidget;

namespace windowcheck {

// One line per fault found in `window` (a child window's kit::Window or a top-level
// window) as it stands now, each naming the widget by class and object name.
//  - overlap: two visible widgets share pixels and neither holds the other;
//  - squeezed: an editor, list or grid smaller than its minimum size hint;
//  - outside: a widget not wholly inside the window (or the part of a scroll area it shows);
//  - cut: a label, button, check box, group box title, tab, figure in a box, grid title,
//    grid cell in sight or grid footer whose text is wider (or taller) than its room; a
//    figure in a box; a text box narrower than its text where the box could hold it,
//    whatever the window's room (a box keeps up to kit::kFilledChars characters of a text
//    the window opened with: a longer text scrolls in one that wide; a text set once the
//    box showed may show its start, kit::filledWidth); a text cell of a
//    grid column that gave up room to keep the grid's columns in sight may show cut, and a
//    grid title only where the room is short of it (gridSightProblems);
//  - cut code: a code (a series, an account, a NIT, a document number: kit::holdsCode) in
//    a box or a grid cell in sight not shown whole, whatever the window's room;
//  - out of view: a grid column not wholly in sight at the window's size, where the
//    columns at their least (a text column its title or four characters, a figure its title and the values
//    in sight, a code its values and its title up to its widest code) would all fit; a figure,
//    code or the name the rows are told apart by (kit::Grid::nameColumn) not wholly in
//    sight while the window could still be wider (its MDI area or the screen holds more);
//    a figure not wholly in sight where the texts before it could make it the room
//    (gridSightProblems);
//  - cut name: a cell in sight of that name column narrower than its text (up to
//    kit::kBoxChars characters) while the window could still be wider;
//  - shows its end: a line editor not typed in (no focus: the program filled it) whose text,
//    wider than the editor, is drawn from a later character than its first;
//  - contrast: a text (label, button, check box, box, grid cell in sight) whose colour
//    keeps less than 4.5:1 against the background painted under it (disabled controls
//    aside).
QStringList problems(QWidget* window);

// What the grids shown in `window` keep in sight at the size it has (part of problems()):
//  - cut: a title of a column in sight drawn cut, unless the room is short of it (a code's
//    title wider than its widest code once the text columns, the name too, are down to their
//    least; a text's where the columns at their least do not fit);
//  - out of view: a figure column (kit::figureColumn) not wholly in sight, unscrolled, where
//    the columns up to it would fit at what they give way to for it (kit::leastForFigures).
QStringList gridSightProblems(QWidget* window);

// A window shown as a dialog (a top-level window) without a title.
QStringList dialogProblems(QWidget* dialog);

// A child window that sticks out of its MDI area (a dialog out of the work area of its
// owner's screen), needs to scroll to show its contents,
// or (its rule measuring the area) is narrower than its contents ask where the area holds
// more, or (its size fixed) is wider than that size where its contents would fit it (and
// than `widthBefore`, its width before a panel was shown: a window does not shrink back),
// unless it grew for a grid's columns at their readable widths (kit::Grid::widthShort).
QStringList frameProblems(QWidget* window, int widthBefore = 0);

// On a screen too short for some windows' contents (a laptop's, 768 px high), a window's
// body may scroll up and down, its button bars at its foot in view: then frameProblems does
// not count that as a fault, nor problems the widgets of a body that scrolls only up and
// down above or below what it shows. Sideways scrolling stays a fault. Off by default.
// Returns whether it was allowed before.
bool allowScrollingUpAndDown(bool allow);

// Tab pressed round `window` as a user walks it, on the control that has the focus (a grid's
// cell editor included), a grid walked cell by cell until Tab leaves it; `window` is made
// active and gets its focus back after (unless the keys hid the control that had it: a panel
// its window closes once the focus leaves it).
//  - tab: a control a user edits (a box or spin box not read-only, a multi-line box, a list,
//    a check box, a grid, the radio button of its group Tab goes to) that Tab never reaches;
//  - tab: taken round from where reading begins (the start that gives the fewest faults),
//    one reached after a control it stands above (the two overlapping across), or to the
//    left of in the same row: Tab goes down a column, its rows left to right, then to the
//    next column;
//  - tab: a control Tab does not leave while others take the focus, a multi-line box that
//    Tab or Shift+Tab writes into or does not leave (Shift+Tab then Tab must come back to
//    it), the focus leaving the window, a grid that Tab (past its last cell) or Shift+Tab
//    (before its first) does not leave.
QStringList tabProblems(QWidget* window);

// Keys pressed round `window` as a user presses them (a grid left by Tab at once); `window`
// is made active and gets its focus back after, as tabProblems does.
//  - keys: the window opens on a control that does not show (hidden, a scroll area, or
//    wholly outside what its window shows), or Tab or Shift+Tab reaches one;
//  - keys: Shift+Tab from a control does not go to the one Tab comes to it from;
//  - keys: Enter on a check box ticks it, or goes elsewhere than Tab (in a window that binds
//    no action to Enter: no binding of its own, no button shown whose caption names Enter).
QStringList keyProblems(QWidget* window);

} // namespace windowcheck
