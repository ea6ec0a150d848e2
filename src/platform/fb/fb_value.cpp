// fb::Value conversions.

#include "platform/fb/firebird.h"
#include "platform/core/dates.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace fb {

namespace {

// Tries a plain 64-bit integer first, then a Decimal that truncation to zero places leaves
// unchanged: "12.0" gives 12, while "12.5" and text that is no number give nullopt.
std::optional<int64_t> parseInt(const QString& text)
{
    const QString s = text.trimmed();
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok);
    if (ok)
        return int64_t(v);
    // "12.0" is an integer too.
    if (auto d = Decimal::parse(s); d && d->truncate(0) == *d)
        return d->toInt64();
    return std::nullopt;
}

} // namespace

// The lenient reading: a value with no integer meaning comes back as 0. A caller that must tell a
// real 0 from a failed conversion uses tryInt() instead.
int64_t Value::toInt() const
{
    switch (type_) {
    case Type::Numeric:
        return std::get<Decimal>(v_).toInt64();
    case Type::Double: {
        const double d = std::get<double>(v_);
        // Casting a double outside the int64_t range is undefined in C++. The limit sits just
        // below 2^63 (about 9.223e18), so what passes can be cast; infinities, NaN and larger
        // magnitudes give 0.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return 0;
        return int64_t(d);
    }
    case Type::Text:
    case Type::TextBlob: {
        const QString s = std::get<QString>(v_).trimmed();
        if (auto i = parseInt(s))
            return *i;
        // Text that parseInt refused but that still reads as a decimal, such as "12.5", is
        // converted through Decimal instead of being lost.
        if (auto d = Decimal::parse(s))
            return d->toInt64();
        return 0;
    }
    // Integer and Boolean get their number from tryInt(); Null, Blob and the date and time types
    // have no case there and end up as 0.
    default:
        return tryInt().value_or(0);
    }
}

// The strict reading: a value with a fraction is refused rather than cut, so a Double of 3.0 gives
// 3 and one of 3.5 gives nullopt. Booleans count as 1 and 0.
std::optional<int64_t> Value::tryInt() const
{
    switch (type_) {
    case Type::Integer:
        return std::get<int64_t>(v_);
    case Type::Numeric: {
        const Decimal d = std::get<Decimal>(v_);
        if (d.truncate(0) != d)
            return std::nullopt;
        return d.toInt64();
    }
    case Type::Text:
    case Type::TextBlob:
        return parseInt(std::get<QString>(v_));
    case Type::Boolean:
        return std::get<bool>(v_) ? 1 : 0;
    case Type::Double: {
        const double d = std::get<double>(v_);
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18 || std::trunc(d) != d)
            return std::nullopt;
        return int64_t(d);
    }
    default:
        return std::nullopt;
    }
}

Decimal Value::toDecimal() const
{
    return tryDecimal().value_or(Decimal());
}

// An overflow while building the Decimal is treated like a value that is no number: the exception
// stops here, and toDecimal() then returns a default Decimal.
std::optional<Decimal> Value::tryDecimal() const
{
    try {
        switch (type_) {
        case Type::Integer:
            return Decimal::fromScaled(std::get<int64_t>(v_), 0);
        case Type::Numeric:
            return std::get<Decimal>(v_);
        case Type::Text:
        case Type::TextBlob:
            return Decimal::parse(std::get<QString>(v_));
        case Type::Boolean:
            return Decimal(std::get<bool>(v_) ? 1 : 0);
        case Type::Double:
            return Decimal::fromDouble(std::get<double>(v_));
        default:
            return std::nullopt;
        }
    } catch (const std::overflow_error&) {
        return std::nullopt;
    }
}

// Dates are written year first with slashes, and milliseconds appear just when they are not zero:
// 09:30:00 stays as it is, 09:30:00.250 keeps its three digits. Null gives a null string.
QString Value::toString() const
{
    switch (type_) {
    case Type::Null:
        return {};
    case Type::Integer:
        return QString::number(std::get<int64_t>(v_));
    case Type::Numeric:
        return std::get<Decimal>(v_).toString();
    case Type::Text:
    case Type::TextBlob:
        return std::get<QString>(v_);
    case Type::Date:
        return std::get<QDate>(v_).toString(QStringLiteral("yyyy/MM/dd"));
    case Type::Time: {
        const QTime t = std::get<QTime>(v_);
        return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    }
    case Type::Timestamp: {
        const QDateTime t = std::get<QDateTime>(v_);
        return t.toString(t.time().msec() ? QStringLiteral("yyyy/MM/dd HH:mm:ss.zzz")
                                          : QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    }
    case Type::Blob:
        return QString::fromLatin1(std::get<QByteArray>(v_));
    case Type::Boolean:
        return std::get<bool>(v_) ? QStringLiteral("1") : QStringLiteral("0");
    case Type::Double:
        // Shortest form that still reads back as the same double, so 0.1 prints as 0.1.
        return QString::number(std::get<double>(v_), 'g', QLocale::FloatingPointShortest);
    }
    return {};
}

// Failure is an invalid QDate, not an exception; encodeParam() in firebird.cpp tests isValid() to
// refuse the value.
QDate Value::toDate() const
{
    switch (type_) {
    case Type::Date:
        return std::get<QDate>(v_);
    case Type::Timestamp:
        return std::get<QDateTime>(v_).date();
    case Type::Text:
        return core::parseDate(std::get<QString>(v_)).value_or(QDate());
    default:
        return {};
    }
}

QTime Value::toTime() const
{
    switch (type_) {
    case Type::Time:
        return std::get<QTime>(v_);
    case Type::Timestamp:
        return std::get<QDateTime>(v_).time();
    case Type::Text:
        return core::parseTime(std::get<QString>(v_)).value_or(QTime());
    default:
        return {};
    }
}

// A Date becomes midnight of that day. Unreadable text and types without a case give an invalid
// QDateTime.
QDateTime Value::toDateTime() const
{
    switch (type_) {
    case Type::Timestamp:
        return std::get<QDateTime>(v_);
    case Type::Date:
        return QDateTime(std::get<QDate>(v_), QTime(0, 0));
    case Type::Text:
        return core::parseDateTime(std::get<QString>(v_)).value_or(QDateTime());
    default:
        return {};
    }
}

QByteArray Value::toBytes() const
{
    switch (type_) {
    case Type::Blob:
        return std::get<QByteArray>(v_);
    case Type::Null:
        return {};
    default:
        return toString().toLatin1();
    }
}

// Text is true just for the listed words, after trimming and upper-casing; other text, "2"
// included, is false. Types without a case go through toInt(), so a Double of 0.5 becomes 0 and is
// false.
bool Value::toBool() const
{
    switch (type_) {
    case Type::Boolean:
        return std::get<bool>(v_);
    case Type::Text:
    case Type::TextBlob: {
        const QString s = std::get<QString>(v_).trimmed().toUpper();
        return s == u"1" || s == u"S" || s == u"SI" || s == u"SÍ" || s == u"T" || s == u"TRUE" || s == u"Y";
    }
    default:
        return toInt() != 0;
    }
}

double Value::toDouble() const
{
    switch (type_) {
    case Type::Double:
        return std::get<double>(v_);
    case Type::Integer:
        return double(std::get<int64_t>(v_));
    case Type::Numeric:
        return std::get<Decimal>(v_).toDouble();
    case Type::Text:
    case Type::TextBlob:
        return std::get<QString>(v_).trimmed().toDouble();
    case Type::Boolean:
        return std::get<bool>(v_) ? 1.0 : 0.0;
    default:
        return 0.0;
    }
}

// Integer and Numeric are compared as Decimals, and Text and TextBlob by their characters,
// although their types differ. Other mixed pairs are unequal, Integer against Double included.
bool Value::operator==(const Value& o) const
{
    const auto numeric = [](Type t) { return t == Type::Integer || t == Type::Numeric; };
    if (type_ != o.type_) {
        if (numeric(type_) && numeric(o.type_)) {
            const auto a = tryDecimal();
            const auto b = o.tryDecimal();
            return a && b && *a == *b;
        }
        const auto textual = [](Type t) { return t == Type::Text || t == Type::TextBlob; };
        if (textual(type_) && textual(o.type_))
            return std::get<QString>(v_) == std::get<QString>(o.v_);
        return false;
    }
    return v_ == o.v_;
}

} // namespace fb
