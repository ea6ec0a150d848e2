#pragma once
// Ending every attachment of the process at once.

namespace fb {

// Detaches every attachment of the process that is still open and returns how many there
// were; their Database objects then stand detached. For the test runner, which ends what a
// test case left open before the next case starts.
int detachAll();

} // namespace fb
