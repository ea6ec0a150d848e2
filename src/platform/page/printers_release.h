#pragma once
// Forgetting the printer scripts still installed.

namespace page {

// Forgets every PrinterScript still installed (one a test case left behind), so the
// system's printers are the installed ones again; true when there was one. For the test
// runner between cases.
bool releasePrinterScripts();

} // namespace page
