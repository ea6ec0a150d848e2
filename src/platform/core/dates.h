#pragma once
// The one reading of dates and times written as text, shared by parameters, dataset
// fields, filter expressions, the grid's filter row and the date editors.
//
// Dates: the year comes first or last and always has four digits; day and month have one
// or two; the three parts are separated by one of "/", "-" or "." used twice:
//   "2016/11/17", "2016-1-5", "2016.11.17", "17/11/2016", "17-11-2016", "17.11.2016".
// Times: "H:mm", "H:mm:ss" or "H:mm:ss.f" with one to four decimals of a second (the
// engine keeps tenths of a millisecond; milliseconds are kept here).
// A moment is a date, then a blank or "T", then a time; a date alone is its midnight.
// Surrounding blanks are allowed; anything else, or a day that does not exist, is refused.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>

namespace core {

std::optional<QDate> parseDate(const QString& text);
std::optional<QTime> parseTime(const QString& text);
std::optional<QDateTime> parseDateTime(const QString& text);

// A date as the program shows it: "yyyy/MM/dd" ("" for an invalid date).
QString dateText(const QDate& date);
// The refusal of a typed text that is no date, naming the field (or box) by its caption.
QString dateRefusal(const QString& typed, const QString& caption);

} // namespace core
