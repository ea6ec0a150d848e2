#pragma once
// Every line editor of the application shows the start of a text set while it is not typed
// in (the program filling it: a name looked up, a value shown), as long as the user has not
// selected it; a line editor alone would show the text's end. That is for showing only: once
// the user starts typing in an editor that is not read-only (the focus comes by the keyboard
// or the program, or a key reaches it) the cursor goes back to where the editor had it, the
// text's end, and a mouse press puts it where pressed. The line editors of spin boxes and of
// views' cells are their controls'. Installed once (a window, the work area and a kit::Box
// install it).

namespace kit {

void showStartOfFilledText();

} // namespace kit
