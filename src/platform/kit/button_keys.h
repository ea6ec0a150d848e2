#pragma once
// Keys shown on buttons. A button whose caption names a key at its start ("F2: Grabar",
// "F11:Contabilidad", "S+F8:Precios", "ESC: Salir") is clicked by that key wherever the
// focus is in its window: kit::Window takes the key after its own bindings (and its
// keyPreview) and before the defaults of Esc and Enter, so a key the window binds itself
// keeps its own meaning. The program names the buttons that act by click only.

#include <QKeyCombination>
#include <QString>
#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace kit {

class Window;

// The key a button's caption names at its start, as the program writes them: "F2: Grabar",
// "F5.Deterioro", "ESC:Salir", Shift as "S+F8:Precios" or "SF5:Equivale", "Shift+", "Ctrl+",
// "Alt+"; the mnemonic's ampersand is ignored. Qt::Key_unknown when it names none. Enter is
// never taken from a caption: what Enter does depends on the control with the focus.
QKeyCombination captionKey(const QString& caption);

// Whether a button whose caption names a key acts by click only in its window (the window
// holding it: a kit::Window or another top-level window); its key is then not the button's.
// The program sets its one table of such buttons; without it no button is click-only. A
// button its kit::Window binds its caption's key to (bindKey with the button) is never
// click-only.
using ClickOnlyRule = std::function<bool(const QWidget& window, const QAbstractButton& button)>;
void setClickOnly(ClickOnlyRule rule);
bool isClickOnly(const QWidget& window, const QAbstractButton& button);

// The button the key of `e` clicks in `window` by its caption: among the window's shown
// buttons (not those of a kit::Window inside it; no check boxes or radio buttons) whose
// caption names the key and that are not click-only, the one nearest the focus (the fewest
// steps between them through the window's widgets: a panel's button for the focus in that
// panel, the window's own otherwise); nullptr when none. A disabled one is found too: the
// key then does nothing. Modifiers fit as in Window::bindKey.
QAbstractButton* captionButton(const Window& window, const QKeyEvent* e);

} // namespace kit
