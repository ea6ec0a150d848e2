/*
 * Holds a date next to the text being typed: pending() tells when the two differ, take() reads the
 * text, and setDate() stores the result and emits the change.
 */
#include "platform/kit/datebox.h"

#include "platform/core/dates.h"
#include "platform/ds/dataset.h"
#include "platform/kit/calendar.h"
#include "platform/kit/dialogs.h"
#include "platform/kit/leave.h"

namespace kit {

DateBox::DateBox(QWidget* parent, const QDate& date) : Box(parent), date_(date) {
    addCalendar(this);
    fitText(this, QStringLiteral("0000/00/00"));
    setText(core::dateText(date_));
    // Not while the window goes away (the focus leaves a box being hidden).
    onLeave(this, this, [this] {
        if (isVisible() && pending()) take();
    });
}

void DateBox::setDate(const QDate& d) {
    // Reduces any invalid date to the null one, so that two of them compare equal and no change is
    // emitted.
    const QDate now = d.isValid() ? d : QDate();
    // Done even when the date stays the same, so a date typed in another form is rewritten in the
    // standard one.
    if (text() != core::dateText(now)) setText(core::dateText(now));
    if (now == date_) return;
    date_ = now;
    emit dateChanged(date_);
}

bool DateBox::pending() const { return text().trimmed() != core::dateText(date_); }

bool DateBox::take() {
    const QString typed = text().trimmed();
    if (typed.isEmpty() && emptyAllowed_) {
        setDate({});
        return true;
    }
    if (const std::optional<QDate> d = core::parseDate(typed)) {
        setDate(*d);
        return true;
    }
    dialogs::error(core::dateRefusal(typed, ds::plainCaption(captionOf(this))), this);
    holdRefused(this);
    return false;
}

} // namespace kit
