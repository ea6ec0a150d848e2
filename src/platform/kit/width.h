#pragma once
// What a window's controls lack in width. A control that cannot keep in sight what must stay
// in sight (a grid whose figures, codes and row names do not fit at their least) tells how
// much it lacks; the window it is in opens wider by that much once laid out, as far as its
// room allows (the screen for a dialog, the MDI area for a child window), before anything
// scrolls. A window whose controls lack nothing keeps the size its rule gives.

#include <functional>

class QWidget;

namespace kit {

// How much a widget of some kind lacks: its library adds the rule once (0 for any widget
// not of its kind).
void addWidthShortRule(std::function<int(const QWidget*)> rule);
// The most any visible control inside `w` lacks (0 when none lacks anything).
int widthShort(const QWidget* w);

} // namespace kit
