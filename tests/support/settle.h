#pragma once
// Running the event loop until a window is quiet.

class QWidget;

namespace testsupport {

// Processes events, turn after turn, until a turn delivers nothing to `root` or to a widget
// inside it (timer ticks aside), or `ms` milliseconds have passed. True when it went quiet
// (or was closed and released meanwhile); false when every turn still had work for it (a
// layout that keeps posting itself, for instance).
bool settles(QWidget* root, int ms = 2000);

} // namespace testsupport
