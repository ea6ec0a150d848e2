#pragma once
// Forgetting the dialog scripts still installed.

namespace kit::dialogs {

// Forgets every Script still installed (one a test case left behind), so dialogs go back
// to their plain behaviour; true when there was one. For the test runner between cases.
bool releaseScripts();

} // namespace kit::dialogs
