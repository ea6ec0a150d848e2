#pragma once
// The screens the tests run on (test_main.cpp): 1280 x 1024, the primary one, and beside
// it 1366 x 768 and 1024 x 768.

#include <QSize>

class QScreen;
class QWidget;

namespace testsupport {

// The test screen of that size, nullptr when there is none.
QScreen* screenOf(QSize size);

// `top` (the main window) put on the screen of `size` and filling its work area, frame
// included, as a maximised window does; false when there is no such screen.
bool fillScreen(QWidget* top, QSize size);

} // namespace testsupport
