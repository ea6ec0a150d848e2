#pragma once
// Every line editor of the application shows the start of a text set while it is not typed
// in (the program filling it: a name looked up, a value shown), as long as the user has not
// selected it; a line editor alone would show the text's end. That is for showing only: once
// the user starts typing in an editor that is not read-only (the focus comes by the keyboard
// or the program, or a key reaches it) the cursor goes back to where the editor had it, the
// text's end, and a mouse press puts it where pressed. A read-only editor is never typed in:
// it shows the start of a text set while it has the focus too, and of its whole text
// selected when the keyboard brings the focus. The line editors of spin boxes and of
// views' cells are their controls'. Installed once (a window, the work area and a kit::Box
// install it).

class QLineEdit;

namespace kit {

void showStartOfFilledText();

// The width a line editor keeps for the text the program set in it, frame included (0:
// none): the text up to kFilledChars characters as the editor's window opened with it, or a
// figure whenever it comes; a name or other text set once the editor shows never widens it
// beyond what it kept before (the window keeps its width; the text shows from its start and
// whole in the editor's tooltip).
int filledWidth(const QLineEdit* e);

} // namespace kit
