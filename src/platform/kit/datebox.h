#pragma once
// A box for a date a window keeps itself (a period's ends, a cut-off day), not a field of a
// dataset (kit::Form::date is that one):
//
//   auto* desde = new kit::DateBox(this, primero_del_mes);
//   connect(desde, &kit::DateBox::dateChanged, this, [this] { lea(); });
//
// It shows the program's short date form, yyyy/mm/dd, and takes what the one reading of
// dates takes (core::parseDate) when the user leaves it, presses Enter in it, or a key of
// its window acts (kit::commitTyping). Anything else (a day that does not exist, text) is
// refused with an error box naming the box by its caption: the typed text stays and the
// box keeps the focus, for correction; the date stays what it was. Its calendar (the button
// at its right end, Alt+Down; kit/calendar.h) writes the day chosen as if typed, and the
// box takes it by the same rule.

#include "platform/kit/form.h"

#include <QDate>

namespace kit {

class DateBox : public Box {
    Q_OBJECT
public:
    explicit DateBox(QWidget* parent = nullptr, const QDate& date = {});

    QDate date() const { return date_; }
    // Shows `d` (an invalid date: empty); dateChanged when it differs from the date held.
    void setDate(const QDate& d);
    // An empty box stands for no date (invalid); by default it is refused.
    void setEmptyAllowed(bool on) { emptyAllowed_ = on; }

    // Takes the text typed as the date; false when it was refused (told, text kept).
    bool take();
    // Whether the text shown is not the date held (typed, or refused and kept).
    bool pending() const;

signals:
    void dateChanged(const QDate& date);

private:
    QDate date_;
    bool emptyAllowed_ = false;
};

} // namespace kit
