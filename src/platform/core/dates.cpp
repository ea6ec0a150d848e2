/*
 * Turns typed text into dates, times and moments, and dates back into text. Patterns check the
 * shape first and Qt's validity checks then refuse impossible values; a moment is split in two and
 * each half goes through the date or time reader. Refusals come back as an empty optional.
 */
#include "platform/core/dates.h"

#include <QRegularExpression>

namespace core {

std::optional<QDate> parseDate(const QString& text) {
    // The \2 repeats the separator captured first, so "2016/11-17" does not match.
    static const QRegularExpression yearFirst(QStringLiteral("^(\\d{4})([/.-])(\\d{1,2})\\2(\\d{1,2})$"));
    static const QRegularExpression yearLast(QStringLiteral("^(\\d{1,2})([/.-])(\\d{1,2})\\2(\\d{4})$"));
    const QString s = text.trimmed();
    QDate d;
    if (auto m = yearFirst.match(s); m.hasMatch())
        d = QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    else if (auto m2 = yearLast.match(s); m2.hasMatch())
        d = QDate(m2.captured(4).toInt(), m2.captured(3).toInt(), m2.captured(1).toInt());
    // Covers both failures: no pattern matched and d kept its invalid default, or the day does not
    // exist, as in 2016/02/30.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString dateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

QString dateRefusal(const QString& typed, const QString& caption) {
    return QStringLiteral("'%1' no es una fecha válida para el campo %2. Escríbala como AAAA/MM/DD.").arg(typed, caption);
}

std::optional<QTime> parseTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:\\.(\\d{1,4}))?)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QString frac = m.captured(4);
    // Padding makes the digits count as a fraction: "5" becomes "5000", cut to 500 ms. A fourth
    // digit is dropped, not rounded: "1239" gives 123 ms.
    const int ms = frac.isEmpty() ? 0 : (frac + QStringLiteral("000")).left(3).toInt();
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).isEmpty() ? 0 : m.captured(3).toInt(), ms);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDateTime> parseDateTime(const QString& text) {
    const QString s = text.trimmed();
    // Only the first blank splits; parseTime trims any further ones.
    int cut = int(s.indexOf(u' '));
    if (cut < 0)
        cut = int(s.indexOf(u'T'));
    if (cut < 0) {
        const auto d = parseDate(s);
        if (!d)
            return std::nullopt;
        return QDateTime(*d, QTime(0, 0));
    }
    const auto d = parseDate(s.left(cut));
    const auto t = parseTime(s.mid(cut + 1));
    if (!d || !t)
        return std::nullopt;
    return QDateTime(*d, *t);
}

} // namespace core
