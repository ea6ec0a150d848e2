#pragma once
// How a child window opens: at the size its definition gives it, grown only when its
// contents need more, and never beyond the workspace's room.

#include <gtest/gtest.h>

#include <QRect>
#include <QSize>

class QMdiSubWindow;
class QWidget;
namespace kit { class Window; }

namespace testsupport {

// Whether `window` was made wider than its rule's size for a grid's columns (kit::widthShort):
// a visible grid in it whose view is no wider than its columns at their readable widths.
bool grewForColumns(const QWidget* window);

// Success when `w`'s sub-window is `defined` (bounded by the workspace's room), or larger
// than that because the window's contents need more than `defined` (its grid's columns
// wider only: grewForColumns), and within the room.
::testing::AssertionResult opensFrom(kit::Window* w, QSize defined);
::testing::AssertionResult opensFrom(QMdiSubWindow* sub, QSize defined);

}  // namespace testsupport
