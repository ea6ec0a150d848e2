// Fields: conversion at assignment, rounding, text size, display formats; dataset errors.
#include "platform/ds/dataset_internal.h"
#include "platform/core/dates.h"

#include <cmath>

namespace ds {

// ---------------------------------------------------------------- errors
DatasetError::DatasetError(ErrorKind kind, const QString& message, QStringList fields)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message), fields_(std::move(fields)) {}

DatasetError DatasetError::fromDb(const fb::Error& e) {
    ErrorKind k = ErrorKind::Database;
    // Only these three database kinds have a counterpart here. The rest are reported as Database,
    // and dbKind_ still tells them apart.
    switch (e.kind()) {
    case fb::ErrorKind::DuplicateKey: k = ErrorKind::KeyViolation; break;
    case fb::ErrorKind::ForeignKey: k = ErrorKind::ForeignKey; break;
    case fb::ErrorKind::Conversion: k = ErrorKind::Conversion; break;
    default: break;
    }
    DatasetError d(k, e.text());
    d.dbKind_ = e.kind();
    d.gdscode_ = e.gdscode();
    d.dbText_ = e.text();
    d.dbDetail_ = e.detail();
    return d;
}

// ---------------------------------------------------------------- number formats
NumberFormat::Section NumberFormat::section(QStringView f) {
    // Reads a section by counting symbols, not by position. "#,##0.00#" gives grouping, at least 1
    // whole digit, and 2 to 3 decimals. A comma anywhere before the dot turns on grouping by
    // threes, '#' before the dot has no effect, and other literal characters are not kept.
    Section s;
    s.percent = f.contains(u'%');
    const qsizetype dot = f.indexOf(u'.');
    const QStringView intPart = dot < 0 ? f : f.first(dot);
    const QStringView decPart = dot < 0 ? QStringView() : f.sliced(dot + 1);
    s.group = intPart.contains(u',');
    s.minInt = int(intPart.count(u'0'));
    s.minDec = int(decPart.count(u'0'));
    s.maxDec = s.minDec + int(decPart.count(u'#'));
    return s;
}

NumberFormat::NumberFormat(QStringView format) {
    const qsizetype semi = format.indexOf(u';');
    positive_ = section(semi < 0 ? format : format.first(semi));
    if (semi >= 0) {
        QStringView negative = format.sliced(semi + 1);
        // Only the first two sections are used; whatever follows a second semicolon is dropped. An
        // empty second section counts as absent, so negatives then use the first one.
        const qsizetype end = negative.indexOf(u';');
        if (end >= 0) negative = negative.first(end);
        hasNegative_ = !negative.isEmpty();
        if (hasNegative_) negative_ = section(negative);
    }
}

// True when the number of decimals shown cannot vary with the value, in either section.
bool NumberFormat::fixedDecimals() const {
    return positive_.minDec == positive_.maxDec && (!hasNegative_ || negative_.minDec == negative_.maxDec);
}

QString NumberFormat::operator()(Decimal v) const {
    const Section* s = &positive_;
    if (v < Decimal(0) && hasNegative_) {
        s = &negative_;
        v = -v;
    }
    // Scaled before rounding, so the decimals apply to the percentage: 0.1256 under "0.0%" becomes
    // 12.56 and then 12.6%.
    if (s->percent) v = v * Decimal(100);
    const int places = std::min(s->maxDec, Decimal::kScale);
    const Decimal r = v.round(places, Decimal::Rounding::HalfAwayFromZero);
    // The sign is taken after rounding, so -0.004 under "0.00" shows as 0.00 and not as -0.00.
    const bool neg = r < Decimal(0);
    // Magnitude as unsigned so the least value is handled.
    const uint64_t mag = neg ? uint64_t(0) - uint64_t(r.raw()) : uint64_t(r.raw());
    // raw() is the value scaled by kOne. With four places, 12.5 is 125000, which splits into whole
    // 12 and frac 5000.
    const uint64_t whole = mag / uint64_t(Decimal::kOne);
    uint64_t frac = mag % uint64_t(Decimal::kOne);

    // The decimals: the kept four, zeros beyond them (the rounding left zeros past
    // `places`), trailing zeros dropped down to the least the format shows.
    char16_t fracDigits[Decimal::kScale];
    // Filled from the last digit back, which keeps leading zeros: a fraction of 500 becomes 0500,
    // that is .05.
    for (int i = Decimal::kScale; i-- > 0; frac /= 10) fracDigits[i] = char16_t(u'0' + frac % 10);
    // Under "0.0##", 1.5 starts at 3 decimals and loses two zeros before stopping at the minimum
    // of 1, giving 1.5.
    int decimals = s->maxDec;
    while (decimals > s->minDec && (decimals > Decimal::kScale || fracDigits[decimals - 1] == u'0')) --decimals;
    // The whole part's digits, least first; none for a zero the format does not ask for.
    char16_t wholeDigits[20];
    // The n == 0 test in the loop writes one digit for a zero that the format requires. Under
    // "#.00", 0.5 gets no whole digit and shows as .50.
    int n = 0;
    if (whole != 0 || s->minInt > 0)
        for (uint64_t w = whole; n == 0 || w != 0; w /= 10) wholeDigits[n++] = char16_t(u'0' + w % 10);
    const int digits = std::max(n, s->minInt);
    // Subtracting one avoids a leading comma: 6 digits need 5 / 3 = 1 comma, and 7 need 6 / 3 = 2.
    const int groups = s->group && digits > 3 ? (digits - 1) / 3 : 0;

    // An upper bound for everything written below: digits, commas, the dot with its decimals, and
    // 2 more for the sign and the percent mark. The text is cut to its real length at the end, so
    // any new output must be added to this sum first.
    QString out(digits + groups + (decimals > 0 ? decimals + 1 : 0) + 2, Qt::Uninitialized);
    QChar* c = out.data();
    QChar* const begin = c;
    if (neg && (digits > 0 || decimals > 0)) *c++ = u'-';
    for (int i = digits; i-- > 0;) {
        *c++ = i < n ? wholeDigits[i] : u'0';
        // i digits are still to come, so a comma goes in when that count is a multiple of three:
        // in 1234567, after the 1 and after the 4.
        if (groups && i > 0 && i % 3 == 0) *c++ = u',';
    }
    if (decimals > 0) {
        *c++ = u'.';
        // Formats may ask for more decimals than a Decimal holds; the extra places are zeros.
        for (int i = 0; i < decimals; ++i) *c++ = i < Decimal::kScale ? fracDigits[i] : u'0';
    }
    if (s->percent) *c++ = u'%';
    out.truncate(c - begin);
    return out;
}

QString formatNumber(Decimal v, const QString& format) {
    // Grids and listings format every cell they measure with a format or two.
    struct Read {
        QString format;
        NumberFormat parsed;
    };
    // Parsed formats are kept per thread, so no lock is needed. The list stays at four entries or
    // fewer, short enough to search in order.
    thread_local std::vector<Read> recent;
    thread_local size_t next = 0;
    for (const Read& r : recent)
        if (r.format == format) return r.parsed(v);
    const NumberFormat parsed(format);
    // Once four formats are held, new ones replace the slots in rotation, starting with the first,
    // regardless of how recently each was used.
    if (recent.size() < 4) recent.push_back(Read{format, parsed});
    else recent[next++ % recent.size()] = Read{format, parsed};
    return parsed(v);
}

// ---------------------------------------------------------------- field
Field::Field(ClientDataset* ds, const QString& name, FieldType type, FieldKind kind)
    : ds_(ds), name_(name), type_(type), kind_(kind) {}

Field& Field::setDecimals(int v) {
    // declaredDecimals_ keeps the number as given, while convert() and typed() work with the
    // capped decimals_.
    declaredDecimals_ = v;
    // Decimal keeps four places: a field declared with 8 decimals stores 4.
    decimals_ = std::min(v, Decimal::kScale);
    return *this;
}

// Only records the link; the names are not checked against either dataset here.
Field& Field::setLookup(ClientDataset* source, const QString& keyFields, const QString& lookupKeyFields,
                        const QString& resultField) {
    lookupDs_ = source;
    keyFields_ = keyFields;
    lookupKeys_ = lookupKeyFields;
    lookupResult_ = resultField;
    return *this;
}

namespace {

// A function-local static is built on first use, so the source can be set during start-up without
// depending on the initialization order of other files. It is shared by all fields in the process.
std::function<QString(const QString&)>& captionSource() {
    static std::function<QString(const QString&)> source;
    return source;
}

} // namespace

void setCaptionSource(std::function<QString(const QString& column)> source) {
    captionSource() = std::move(source);
}

// Takes the first non-empty name from the field's own label, the dataset, the shared source and
// finally the raw field name. Error messages use this too, so users see the caption they know.
QString Field::caption() const {
    if (!label_.isEmpty()) return label_;
    const QString shown = ds_->fieldCaption(name_);
    if (!shown.isEmpty()) return shown;
    if (const auto& source = captionSource()) {
        const QString kept = source(name_).trimmed();
        if (!kept.isEmpty()) return kept;
    }
    return name_;
}

namespace {

// `hint` ends the message with the form expected ("Escríbala como AAAA/MM/DD.").
DatasetError conversion(const Field& f, const QString& what, const fb::Value& v, const QString& hint = {}) {
    // The three-argument arg() substitutes in a single pass, so a "%2" typed by the user inside
    // the value is left alone.
    QString text = QStringLiteral("'%1' no es %2 para el campo %3.").arg(v.toString(), what, f.caption());
    if (!hint.isEmpty()) text += u' ' + hint;
    return DatasetError(ErrorKind::Conversion, text, {f.name()});
}

using core::parseDate;
using core::parseDateTime;
using core::parseTime;

// A number typed as text, under the one rule for typed numbers; the refusal names the
// field and shows the form expected.
Decimal typedNumber(const Field& f, const fb::Value& v, int decimals) {
    if (auto d = Decimal::parseTyped(v.toString(), decimals))
        return *d;
    // A negative limit means any number of decimals, so the message then mentions none.
    const QString limite = decimals < 0   ? QString()
                           : decimals == 0 ? QStringLiteral(", sin decimales")
                                           : QStringLiteral(", hasta %1 decimales").arg(decimals);
    throw DatasetError(ErrorKind::Conversion,
                       QStringLiteral("'%1' no es un número válido para el campo %2. Escríbalo como 1,234.56: "
                                      "punto para los decimales y coma cada tres cifras para los miles%3.")
                           .arg(v.toString().trimmed(), f.caption(), limite),
                       {f.name()});
}

bool isTextType(fb::Type t) { return t == fb::Type::Text || t == fb::Type::TextBlob; }

} // namespace

// Brings a value to the field's type or throws a Conversion error naming the field. NULL is
// accepted for every type. Blank text becomes NULL for numbers, dates, times and booleans, but
// Text and Memo fields keep it as text.
fb::Value Field::convert(const fb::Value& v) const {
    if (v.isNull()) return {};
    const fb::Type t = v.type();
    switch (type_) {
    case FieldType::Integer:
        switch (t) {
        case fb::Type::Integer: return v;
        case fb::Type::Boolean: return fb::Value(int64_t(v.toBool() ? 1 : 0));
        // Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3. The Double and text cases
        // round the same way.
        case fb::Type::Numeric: return fb::Value(v.toDecimal().round(0, Decimal::Rounding::HalfAwayFromZero).toInt64());
        case fb::Type::Double: {
            double d = v.toDouble();
            // llround() has no defined result outside the 64-bit range, so NaN, infinities and
            // magnitudes near the limit (about 9.22e18) are refused first.
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw conversion(*this, QStringLiteral("un valor entero válido"), v);
            return fb::Value(int64_t(std::llround(d)));
        }
        case fb::Type::Text: case fb::Type::TextBlob: {
            if (v.toString().trimmed().isEmpty()) return {};
            // The -1 lets decimals through to be rounded, so '12.5' is stored as 13. typed()
            // passes a limit of 0 for the same field.
            return fb::Value(typedNumber(*this, v, -1).round(0, Decimal::Rounding::HalfAwayFromZero).toInt64());
        }
        default: throw conversion(*this, QStringLiteral("un valor entero válido"), v);
        }
    case FieldType::Decimal: {
        Decimal d;
        switch (t) {
        case fb::Type::Integer: case fb::Type::Numeric: case fb::Type::Boolean: d = v.toDecimal(); break;
        case fb::Type::Double: {
            double x = v.toDouble();
            // Lower than the integer bound by a factor of 10,000, because a Decimal spends four
            // digits of its 64 bits on decimals.
            if (!std::isfinite(x) || std::fabs(x) > 9.2e14) throw conversion(*this, QStringLiteral("un número válido"), v);
            d = Decimal::fromDouble(x);
            break;
        }
        case fb::Type::Text: case fb::Type::TextBlob: {
            if (v.toString().trimmed().isEmpty()) return {};
            d = typedNumber(*this, v, -1);
            break;
        }
        default: throw conversion(*this, QStringLiteral("un número válido"), v);
        }
        // Stored as the database stores a NUMERIC: rounded half away from zero to the
        // field's decimals (display rounding elsewhere takes halves to even).
        return fb::Value(d.round(decimals_, Decimal::Rounding::HalfAwayFromZero));
    }
    case FieldType::Float:
        switch (t) {
        case fb::Type::Integer: case fb::Type::Numeric: case fb::Type::Double: case fb::Type::Boolean:
            return fb::Value(v.toDouble());
        case fb::Type::Text: case fb::Type::TextBlob: {
            if (v.toString().trimmed().isEmpty()) return {};
            return fb::Value(typedNumber(*this, v, -1).toDouble());
        }
        default: throw conversion(*this, QStringLiteral("un número válido"), v);
        }
    case FieldType::Text: case FieldType::Memo: {
        if (t == fb::Type::Blob) throw conversion(*this, QStringLiteral("un texto válido"), v);
        // Booleans are written as S or N, the letters that the Boolean case below reads back and
        // that format() displays.
        QString s = t == fb::Type::Boolean ? QString(v.toBool() ? u'S' : u'N') : v.toString();
        // A column of the database: refused here, where the field can be named, and not
        // when the value reaches a statement as a numbered parameter.
        if (kind_ == FieldKind::Data && ds_ && ds_->d->root()->d->db)
            if (const QString no = fb::latin1Refusal(s, QStringLiteral("el campo ") + caption()); !no.isEmpty())
                throw DatasetError(ErrorKind::Conversion, no, {name_});
        // Returns before the length check, so size_ does not limit memos.
        if (type_ == FieldType::Memo) return fb::Value::textBlob(s);
        // Longer text is cut without an error: with size 3, ABCDE is stored as ABC. A size of 0
        // means no limit. Length is counted in UTF-16 units.
        if (size_ > 0 && s.size() > size_) s.truncate(size_);
        return fb::Value(s);
    }
    case FieldType::Date:
        if (t == fb::Type::Date) return v;
        if (t == fb::Type::Timestamp) return fb::Value(v.toDateTime().date());
        // Text that does not parse leaves this block and reaches the same refusal as an unsuitable
        // type. The Time and Timestamp cases follow the same pattern.
        if (isTextType(t)) {
            QString s = v.toString().trimmed();
            if (s.isEmpty()) return {};
            if (auto d = parseDate(s)) return fb::Value(*d);
        }
        throw DatasetError(ErrorKind::Conversion, core::dateRefusal(v.toString(), caption()), {name_});
    case FieldType::Time:
        if (t == fb::Type::Time) return v;
        if (t == fb::Type::Timestamp) return fb::Value(v.toDateTime().time());
        if (isTextType(t)) {
            QString s = v.toString().trimmed();
            if (s.isEmpty()) return {};
            if (auto d = parseTime(s)) return fb::Value(*d);
        }
        throw conversion(*this, QStringLiteral("una hora válida"), v, QStringLiteral("Escríbala como HH:MM."));
    case FieldType::Timestamp:
        if (t == fb::Type::Timestamp) return v;
        // A bare date becomes midnight, the same reading that compareValues() gives it.
        if (t == fb::Type::Date) return fb::Value(QDateTime(v.toDate(), QTime(0, 0)));
        if (isTextType(t)) {
            QString s = v.toString().trimmed();
            if (s.isEmpty()) return {};
            if (auto d = parseDateTime(s)) return fb::Value(*d);
        }
        throw conversion(*this, QStringLiteral("una fecha y hora válida"), v,
                         QStringLiteral("Escríbala como AAAA/MM/DD HH:MM."));
    case FieldType::Blob:
        if (t == fb::Type::Blob) return v;
        if (isTextType(t)) return fb::Value(v.toBytes());
        throw conversion(*this, QStringLiteral("un dato binario válido"), v);
    case FieldType::Boolean:
        switch (t) {
        case fb::Type::Boolean: return v;
        // Any non-zero number is true. A Double is not accepted and ends in the refusal below.
        case fb::Type::Integer: case fb::Type::Numeric: return fb::Value(!v.toDecimal().isZero());
        case fb::Type::Text: case fb::Type::TextBlob: {
            // Upper-cased first, so "si" and "Si" count as SI. Words outside the two lists are
            // refused instead of being taken as false.
            QString s = v.toString().trimmed().toUpper();
            if (s.isEmpty()) return {};
            if (s == QStringLiteral("S") || s == QStringLiteral("SI") || s == QStringLiteral("TRUE") || s == QStringLiteral("1")) return fb::Value(true);
            if (s == QStringLiteral("N") || s == QStringLiteral("NO") || s == QStringLiteral("FALSE") || s == QStringLiteral("0")) return fb::Value(false);
            throw conversion(*this, QStringLiteral("un valor lógico válido"), v);
        }
        default: throw conversion(*this, QStringLiteral("un valor lógico válido"), v);
        }
    }
    return v;
}

// Converts what a user typed. It is stricter than convert() for numeric fields, since the limit on
// decimals, the ban on negatives and the maximum are checked here and not in convert().
fb::Value Field::typed(const QString& text) const {
    if (text.trimmed().isEmpty()) return {};
    int decimals = 0;
    switch (type_) {
    case FieldType::Integer: break;
    case FieldType::Decimal: decimals = decimals_; break;
    case FieldType::Float: decimals = -1; break;
    // Types other than numbers have no extra rules for typed text.
    default: return convert(fb::Value(text));
    }
    const Decimal n = typedNumber(*this, fb::Value(text), decimals);
    // Checked on the exact typed number, before convert() can round it or turn it into a Double.
    if (n < Decimal() && refusesNegative_)
        throw DatasetError(ErrorKind::Conversion,
                           QStringLiteral("'%1' no es un valor válido para el campo %2: no puede ser negativo.")
                               .arg(text.trimmed(), caption()),
                           {name_});
    // The maximum itself is allowed; only larger values are refused.
    if (typedMaximum_ && n > *typedMaximum_)
        throw DatasetError(ErrorKind::Conversion,
                           QStringLiteral("'%1' no es un valor válido para el campo %2: no puede ser mayor que %3.")
                               .arg(text.trimmed(), caption(), typedMaximum_->toString()),
                           {name_});
    return convert(fb::Value(n));
}

QString Field::format(const fb::Value& v) const {
    if (v.isNull()) return {};
    switch (type_) {
    case FieldType::Integer: case FieldType::Decimal: case FieldType::Float:
        if (!displayFormat_.isEmpty()) {
            // A Float passes through Decimal to be formatted, so with a display format it shows at
            // most four significant places after the dot. Without one, its own text form is used.
            Decimal d = type_ == FieldType::Float ? Decimal::fromDouble(v.toDouble()) : v.toDecimal();
            return formatNumber(d, displayFormat_);
        }
        return v.toString();
    case FieldType::Date:
        if (!displayFormat_.isEmpty()) {
            QString f = displayFormat_;
            // In Qt formats "mm" means minutes, which a date does not have, so dd/mm/yyyy is
            // turned into dd/MM/yyyy to show the month.
            f.replace(QStringLiteral("mm"), QStringLiteral("MM"));
            return v.toDate().toString(f);
        }
        return v.toString();
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("S") : QStringLiteral("N");
    default:
        return v.toString();
    }
}

// Values are read from the dataset's internals. The accessors below call value() afresh each time,
// so keep the result when using it repeatedly.
fb::Value Field::value() const { return ds_->d->fieldValue(*this); }
fb::Value Field::oldValue() const { return ds_->d->fieldOldValue(*this); }
bool Field::isNull() const { return value().isNull(); }
int64_t Field::asInt() const { return value().toInt(); }
Decimal Field::asDecimal() const { return value().toDecimal(); }
double Field::asFloat() const { return value().toDouble(); }
QString Field::asString() const { return value().toString(); }
QString Field::displayText() const { return format(value()); }
QDate Field::asDate() const { return value().toDate(); }
QTime Field::asTime() const { return value().toTime(); }
QDateTime Field::asDateTime() const { return value().toDateTime(); }
bool Field::asBool() const {
    fb::Value v = value();
    // Flags held in text columns are true only for exactly S; any other text reads as false.
    if (v.type() == fb::Type::Text) return v.toString() == QStringLiteral("S");
    return v.toBool();
}
QByteArray Field::asBytes() const { return value().toBytes(); }
// Writing also goes through the dataset, not straight into the row.
void Field::setValue(const fb::Value& v) { ds_->d->assignField(*this, v); }

// ---------------------------------------------------------------- row view
fb::Value RowView::value(const QString& field) const {
    Field* f = ds_->findField(field);
    // An unknown field name or a view without a row gives NULL, not an error, so a misspelled name
    // looks like an empty value.
    if (!f || !row_) return {};
    // The row's values are laid out by field index, so index() must match that order.
    return row_->v[size_t(f->index())];
}
fb::Value RowView::oldValue(const QString& field) const {
    Field* f = ds_->findField(field);
    if (!f || !row_) return {};
    // A row without a saved original has no separate old values, so its current ones are returned.
    return row_->orig ? (*row_->orig)[size_t(f->index())] : row_->v[size_t(f->index())];
}
RowStatus RowView::status() const { return row_ ? row_->status : RowStatus::Unchanged; }

} // namespace ds
