#pragma once
// Real boxes under a dialog script, for tests that must see what a user sees.

#include "platform/kit/dialogs.h"

namespace kit::dialogs {

// While `script` is the current one, every box and question is shown in its real box (and
// recorded), for the test to work it as a user would (a timer that finds the active modal
// widget); the answer of a question is the button its box ends with. File and printer
// dialogs and modal windows still take their entries from the script's queue. A real box
// runs an event loop of its own in the middle of whatever raised it, as a user's does.
void showRealBoxes(Script& script, bool on = true);

} // namespace kit::dialogs
