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
QString formatNumber(Decimal v, const QString& format) {
    // Views of the format's pieces: grids format every cell they measure with this.
    const QStringView all(format);
    const qsizetype semi = all.indexOf(u';');
    QStringView f = semi < 0 ? all : all.first(semi);
    if (v < Decimal(0) && semi >= 0) {
        QStringView negative = all.sliced(semi + 1);
        const qsizetype end = negative.indexOf(u';');
        if (end >= 0) negative = negative.first(end);
        if (!negative.isEmpty()) {
            f = negative;
            v = -v;
        }
    }
    const bool percent = f.contains(u'%');
    if (percent) v = v * Decimal(100);
    const qsizetype dot = f.indexOf(u'.');
    const QStringView intPart = dot < 0 ? f : f.first(dot);
    const QStringView decPart = dot < 0 ? QStringView() : f.sliced(dot + 1);
    const bool group = intPart.contains(u',');
    const int minInt = int(intPart.count(u'0'));
    const int minDec = int(decPart.count(u'0'));
    const int maxDec = minDec + int(decPart.count(u'#'));
    const int places = std::min(maxDec, Decimal::kScale);
    Decimal r = v.round(places, Decimal::Rounding::HalfAwayFromZero);
    const bool neg = r < Decimal(0);
    const QString digits = r.abs().toString(places);
    const qsizetype point = digits.indexOf(u'.');
    QString ip = point < 0 ? digits : digits.first(point);
    QString dp = places > 0 && point >= 0 ? digits.sliced(point + 1) : QString();
    while (dp.size() < maxDec) dp += u'0';             // beyond the four kept decimals
    while (dp.size() > minDec && dp.endsWith(u'0')) dp.chop(1);
    if (ip == QStringLiteral("0") && minInt == 0) ip.clear();
    while (ip.size() < minInt) ip.prepend(u'0');
    if (group && ip.size() > 3) {
        QString g;
        int n = int(ip.size());
        for (int i = 0; i < n; ++i) {
            if (i > 0 && (n - i) % 3 == 0) g += u',';
            g += ip[i];
        }
        ip = g;
    }
    QString out = ip;
    if (!dp.isEmpty()) out += u'.' + dp;
    if (neg && !out.isEmpty()) out.prepend(u'-');
    if (percent) out += u'%';
    return out;
}

// ---------------------------------------------------------------- field
Field::Field(ClientDataset* ds, const QString& name, FieldType type, FieldKind kind)
    : ds_(ds), name_(name), type_(type), kind_(kind) {}

Field& Field::setDecimals(int v) {
    declaredDecimals_ = v;
    // Decimal keeps four places: a field declared with 8 decimals stores 4.
    decimals_ = std::min(v, Decimal::kScale);
    return *this;
}

Field& Field::setLookup(ClientDataset* source, const QString& keyFields, const QString& lookupKeyFields,
                        const QString& resultField) {
    lookupDs_ = source;
    keyFields_ = keyFields;
    lookupKeys_ = lookupKeyFields;
    lookupResult_ = resultField;
    return *this;
}

namespace {

std::function<QString(const QString&)>& captionSource() {
    static std::function<QString(const QString&)> source;
    return source;
}

} // namespace

void setCaptionSource(std::function<QString(const QString& column)> source) {
    captionSource() = std::move(source);
}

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

fb::Value Field::convert(const fb::Value& v) const {
    if (v.isNull()) return {};
    const fb::Type t = v.type();
    switch (type_) {
    case FieldType::Integer:
        switch (t) {
        case fb::Type::Integer: return v;
        case fb::Type::Boolean: return fb::Value(int64_t(v.toBool() ? 1 : 0));
        case fb::Type::Numeric: return fb::Value(v.toDecimal().round(0, Decimal::Rounding::HalfAwayFromZero).toInt64());
        case fb::Type::Double: {
            double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw conversion(*this, QStringLiteral("un valor entero válido"), v);
            return fb::Value(int64_t(std::llround(d)));
        }
        case fb::Type::Text: case fb::Type::TextBlob: {
            if (v.toString().trimmed().isEmpty()) return {};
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
        QString s = t == fb::Type::Boolean ? QString(v.toBool() ? u'S' : u'N') : v.toString();
        // A column of the database: refused here, where the field can be named, and not
        // when the value reaches a statement as a numbered parameter.
        if (kind_ == FieldKind::Data && ds_ && ds_->d->root()->d->db)
            if (const QString no = fb::latin1Refusal(s, QStringLiteral("el campo ") + caption()); !no.isEmpty())
                throw DatasetError(ErrorKind::Conversion, no, {name_});
        if (type_ == FieldType::Memo) return fb::Value::textBlob(s);
        if (size_ > 0 && s.size() > size_) s.truncate(size_);
        return fb::Value(s);
    }
    case FieldType::Date:
        if (t == fb::Type::Date) return v;
        if (t == fb::Type::Timestamp) return fb::Value(v.toDateTime().date());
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
        case fb::Type::Integer: case fb::Type::Numeric: return fb::Value(!v.toDecimal().isZero());
        case fb::Type::Text: case fb::Type::TextBlob: {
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

fb::Value Field::typed(const QString& text) const {
    if (text.trimmed().isEmpty()) return {};
    int decimals = 0;
    switch (type_) {
    case FieldType::Integer: break;
    case FieldType::Decimal: decimals = decimals_; break;
    case FieldType::Float: decimals = -1; break;
    default: return convert(fb::Value(text));
    }
    const Decimal n = typedNumber(*this, fb::Value(text), decimals);
    if (n < Decimal() && refusesNegative_)
        throw DatasetError(ErrorKind::Conversion,
                           QStringLiteral("'%1' no es un valor válido para el campo %2: no puede ser negativo.")
                               .arg(text.trimmed(), caption()),
                           {name_});
    return convert(fb::Value(n));
}

QString Field::format(const fb::Value& v) const {
    if (v.isNull()) return {};
    switch (type_) {
    case FieldType::Integer: case FieldType::Decimal: case FieldType::Float:
        if (!displayFormat_.isEmpty()) {
            Decimal d = type_ == FieldType::Float ? Decimal::fromDouble(v.toDouble()) : v.toDecimal();
            return formatNumber(d, displayFormat_);
        }
        return v.toString();
    case FieldType::Date:
        if (!displayFormat_.isEmpty()) {
            QString f = displayFormat_;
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
    if (v.type() == fb::Type::Text) return v.toString() == QStringLiteral("S");
    return v.toBool();
}
QByteArray Field::asBytes() const { return value().toBytes(); }
void Field::setValue(const fb::Value& v) { ds_->d->assignField(*this, v); }

// ---------------------------------------------------------------- row view
fb::Value RowView::value(const QString& field) const {
    Field* f = ds_->findField(field);
    if (!f || !row_) return {};
    return row_->v[size_t(f->index())];
}
fb::Value RowView::oldValue(const QString& field) const {
    Field* f = ds_->findField(field);
    if (!f || !row_) return {};
    return row_->orig ? (*row_->orig)[size_t(f->index())] : row_->v[size_t(f->index())];
}
RowStatus RowView::status() const { return row_ ? row_->status : RowStatus::Unchanged; }

} // namespace ds
