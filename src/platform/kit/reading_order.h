#pragma once
// The order a window's controls are read in, as its layouts place them on the screen, not
// as they happened to be created: Tab, Shift+Tab and Enter as Tab move along it
// (kit::Window), and a window just opened starts at its first control.
//
//   for (QWidget* c : kit::readingOrder(window)) ...        // every control, in order
//   QWidget* n = kit::nextInReadingOrder(window, focus, true);  // where Tab goes from focus
//
// How each layout reads:
// - a form layout: its rows top to bottom (a kit::FormLayout laid out in several columns:
//   one column after the other, as it places its rows);
// - a box layout: its items in the order it places them;
// - a grid layout: a column of labelled fields after the other, each read row by row. A
//   new column starts at a grid column where labels stand and that no item of those rows
//   crosses ("Orden:" ... on the left, "Fecha:" ... on the right); rows that some item
//   crosses that line with (a group or a box across the whole width) are read on their own,
//   above and below the columns; a block of check boxes (or radio buttons) alone: down
//   each column, then the next ("Contado", "Exento de IVA", then "Rég. simplificado" beside);
// - a group, panel, page or scrolled body: by what its layout holds, where it stands; a tab
//   page after its tab bar; widgets in no layout after those laid out, as they were made.
// A control with parts of its own (a list, a spin box, a grid, a text editor, a tab bar) is one entry;
// a scroll area is none (what it holds is read).

#include <QList>

class QWidget;

namespace kit {

// Every widget below `root` that may take the focus (whatever its state now), in reading
// order; `root` itself is not in it.
QList<QWidget*> readingOrder(QWidget* root);

// The controls Tab reaches in `root` now, in reading order: shown, enabled, taking the focus
// by Tab (through their focus proxy, for one that has one).
QList<QWidget*> tabStops(QWidget* root);

// Where Tab (`next`) or Shift+Tab goes in `root` from `from` (the control holding the focus,
// or a part of one): the next (previous) of tabStops, round from the last to the first; the
// first (last) when `from` is none of them. nullptr when `root` has no tab stop.
QWidget* nextInReadingOrder(QWidget* root, QWidget* from, bool next);

} // namespace kit
