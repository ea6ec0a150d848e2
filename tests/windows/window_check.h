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
//    grid cell in sight or grid footer whose text is wider (or taller) than its room.
QStringList problems(QWidget* window);

// A child window that sticks out of its MDI area or needs to scroll to show its contents.
QStringList frameProblems(QWidget* window);

} // namespace windowcheck
