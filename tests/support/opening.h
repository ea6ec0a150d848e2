#pragma once
// How a child window opens: at the size its definition gives it, grown only when its
// contents need more, and never beyond the workspace's room.

#include <gtest/gtest.h>

#include <QRect>
#include <QSize>

class QMdiSubWindow;
namespace kit { class Window; }

namespace testsupport {

// Success when `w`'s sub-window is `defined` (bounded by the workspace's room), or larger
// than that because the window's contents need more than `defined`, and within the room.
::testing::AssertionResult opensFrom(kit::Window* w, QSize defined);
::testing::AssertionResult opensFrom(QMdiSubWindow* sub, QSize defined);

}  // namespace testsupport
