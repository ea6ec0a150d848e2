#pragma once
// The calendar drop-down of a box that takes a date typed as text: every kit::DateBox, the
// date editors of a kit::Form and the date cells of a kit::Grid have one.
//
//   kit::addCalendar(box);                           // the day handed over as leaving the box does
//   kit::addCalendar(cell, [cell] { return handOver(cell); });   // or by the box's own rule
//
// A button at the box's right end (clicked, it is not a Tab stop) and Alt+Down in the box
// open it on the date the box shows, else the date the box holds (a DateBox's), else
// today. Arrows move by day and week, PageUp/PageDown by month, Home/End to the month's
// ends; Enter or a click chooses: the day is written in the box as yyyy/mm/dd, as if
// typed, and handed over by `take` (by default kit::leaveNow), so the window's rules run as
// for a typed date and a refused day is refused the same way. Esc, or a click elsewhere,
// closes it and leaves the box as it was, typing in progress included. The focus comes
// back to the box. It opens under the box, or above it when the screen has no room below.
// A read-only or disabled box shows no button and opens nothing.

#include <functional>

class QCalendarWidget;
class QLineEdit;

namespace kit {

// `take` hands the box's text over; false when it was refused (told, text kept).
void addCalendar(QLineEdit* box, std::function<bool()> take = {});
bool hasCalendar(const QLineEdit* box);
// Opens the box's calendar as Alt+Down does: the calendar shown (the popup's), nullptr when
// the box has none, is read-only or disabled, or the focus could not come to it (an editor
// left on the way refused its typing).
QCalendarWidget* openCalendar(QLineEdit* box);

} // namespace kit
