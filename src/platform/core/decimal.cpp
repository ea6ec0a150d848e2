/*
 * Does fixed-point arithmetic on a 64-bit count of ten-thousandths. Products, quotients and
 * changes of scale are widened to 128 bits, rounded there and brought back through one range check
 * that throws when the result does not fit. Text is handled differently: the parsers answer
 * malformed or oversized input with an empty optional. Typed text is first checked for its
 * grouping and decimals, stripped of its commas and then read by the plain parser.
 */
#include "platform/core/decimal.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// The __extension__ mark keeps pedantic builds from warning about the non-standard 128-bit type.
__extension__ typedef __int128 Wide;

// Indexed by exponent. 10^18 is the largest power of ten an int64_t holds, so an exponent has to
// be checked against kMaxPow before it is used here.
constexpr int64_t kPow10[] = {
    1LL,
    10LL,
    100LL,
    1000LL,
    10000LL,
    100000LL,
    1000000LL,
    10000000LL,
    100000000LL,
    1000000000LL,
    10000000000LL,
    100000000000LL,
    1000000000000LL,
    10000000000000LL,
    100000000000000LL,
    1000000000000000LL,
    10000000000000000LL,
    100000000000000000LL,
    1000000000000000000LL,
};
constexpr int kMaxPow = 18;

// The way back from 128 bits: a plain cast would silently drop the high bits, so a value outside
// the int64_t range throws instead.
int64_t narrow(Wide v)
{
    if (v > Wide(std::numeric_limits<int64_t>::max()) || v < Wide(std::numeric_limits<int64_t>::min()))
        throw std::overflow_error("Decimal: valor fuera de rango");
    return int64_t(v);
}

// num / den rounded half away from zero (den != 0).
Wide divRoundAway(Wide num, Wide den)
{
    Wide q = num / den;
    Wide r = num % den;
    if (r < 0)
        r = -r;
    Wide d = den < 0 ? -den : den;
    // The direction comes from the operands' signs because a truncated quotient of 0 has none: -1
    // / 2 gives q = 0 and r = 1, and the result is -1.
    if (r * 2 >= d)
        q += ((num < 0) != (den < 0)) ? -1 : 1;
    return q;
}

// num / den rounded to a whole number by `mode` (den != 0), from the exact quotient.
Wide divRound(Wide num, Wide den, Decimal::Rounding mode)
{
    // With den positive, the sign of num alone tells which way to round.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    Wide q = num / den;
    Wide r = num % den;
    if (r < 0)
        r = -r;
    // 2r against den without forming 2r past the range: r < den.
    const bool above = r > den - r;
    const bool half = r == den - r;
    // Under HalfEven an exact half moves only an odd quotient: 5 / 2 stays at 2, while 7 / 2 goes
    // from 3 to 4.
    if (above || (half && (mode == Decimal::Rounding::HalfAwayFromZero || q % 2 != 0)))
        q += num < 0 ? -1 : 1;
    return q;
}

// Rounds raw to a multiple of unit (unit > 0).
int64_t roundToUnit(int64_t raw, Wide unit, Decimal::Rounding mode)
{
    if (unit <= 1)
        return raw;
    Wide q = Wide(raw) / unit;
    Wide r = Wide(raw) % unit;
    Wide ar = r < 0 ? -r : r;
    bool away = false;
    // Raw 12345 with unit 10 leaves q = 1234 and r = 5, an exact half: HalfEven keeps 12340 and
    // HalfAwayFromZero gives 12350.
    if (ar * 2 > unit)
        away = true;
    else if (ar * 2 == unit)
        away = mode == Decimal::Rounding::HalfAwayFromZero || (q % 2 != 0);
    if (away)
        q += raw < 0 ? -1 : 1;
    // Rounding away near the ends of the range can pass int64_t, so the product is formed wide and
    // checked.
    return narrow(q * unit);
}

} // namespace

void Decimal::outOfRange()
{
    throw std::overflow_error("Decimal: valor fuera de rango");
}

Decimal Decimal::fromScaled(int64_t value, int scale)
{
    if (scale == kScale)
        return fromRaw(value);
    if (scale < kScale) {
        int shift = kScale - scale;
        if (shift > kMaxPow)
            throw std::overflow_error("Decimal: escala fuera de rango");
        return fromRaw(narrow(Wide(value) * kPow10[shift]));
    }
    int shift = scale - kScale;
    if (shift > kMaxPow)
        return Decimal();
    // For example, 12345 at scale 6 is 0.012345: divided by 100 it gives raw 123, that is 0.0123.
    return fromRaw(narrow(divRoundAway(value, kPow10[shift])));
}

std::optional<Decimal> Decimal::parse(const QString& text)
{
    const QString s = text.trimmed();
    int i = 0;
    const int n = int(s.size());
    bool negative = false;
    if (i < n && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    Wide intPart = 0;
    int intDigits = 0;
    while (i < n && s[i] >= u'0' && s[i] <= u'9') {
        intPart = intPart * 10 + (s[i].unicode() - u'0');
        // Tested at each digit so that a long run of digits cannot overflow the 128-bit
        // accumulator. The exact range check, with decimals and sign, comes at the end.
        if (intPart > Wide(std::numeric_limits<int64_t>::max()))
            return std::nullopt;
        ++intDigits;
        ++i;
    }
    Wide frac = 0;     // first four decimals
    int fracDigits = 0;
    bool roundUp = false;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9') {
            int d = s[i].unicode() - u'0';
            if (fracDigits < kScale)
                frac = frac * 10 + d;
            else if (fracDigits == kScale)
                roundUp = d >= 5;
            ++fracDigits;
            ++i;
        }
    }
    // Refuses leftover characters and texts with no digit, such as "-" or "."; ".5" and "5." are
    // accepted.
    if (i != n || intDigits + fracDigits == 0)
        return std::nullopt;
    // Scales short fractions: "1.5" reads frac = 5, which becomes 5000.
    for (int k = fracDigits; k < kScale; ++k)
        frac *= 10;
    // The sign is applied after rounding, so halves move away from zero on both sides. A carry
    // passes into the whole part by itself: "0.99995" gives 9999 + 1, raw 10000, which is 1.
    Wide raw = intPart * kOne + frac + (roundUp ? 1 : 0);
    if (negative)
        raw = -raw;
    if (raw > Wide(std::numeric_limits<int64_t>::max()) || raw < Wide(std::numeric_limits<int64_t>::min()))
        return std::nullopt;
    return fromRaw(int64_t(raw));
}

std::optional<Decimal> Decimal::parseTyped(const QString& text, int decimals)
{
    const QString s = text.trimmed();
    const int n = int(s.size());
    int i = 0;
    if (i < n && (s[i] == u'-' || s[i] == u'+'))
        ++i;
    auto isDigit = [&](int k) { return k < n && s[k] >= u'0' && s[k] <= u'9'; };
    QString plain = s.left(i);
    // Integer digits: plain, or a lead of one to three digits followed by ",ddd" groups.
    int lead = 0;
    while (isDigit(i + lead))
        ++lead;
    plain += s.mid(i, lead);
    i += lead;
    if (i < n && s[i] == u',') {
        // A group needs one to three digits before it, which refuses ",123" and "1234,567".
        if (lead < 1 || lead > 3)
            return std::nullopt;
        while (i < n && s[i] == u',') {
            // Exactly three digits must follow each comma; the test of the fourth refuses
            // "1,2345".
            if (!isDigit(i + 1) || !isDigit(i + 2) || !isDigit(i + 3) || isDigit(i + 4))
                return std::nullopt;
            plain += s.mid(i + 1, 3);
            i += 4;
        }
    }
    int places = 0;
    if (i < n && s[i] == u'.') {
        plain += u'.';
        ++i;
        int last = 0;   // significant decimals: trailing zeros do not count
        while (isDigit(i)) {
            ++places;
            // In "1.2300" four places are read but last stays at 2, so the text passes a limit of
            // two decimals.
            if (s[i] != u'0')
                last = places;
            plain += s[i++];
        }
        places = last;
    }
    if (i != n)
        return std::nullopt;
    if (decimals >= 0 && places > decimals)
        return std::nullopt;
    // The range, the rounding past four decimals and texts without digits are left to parse.
    return parse(plain);
}

Decimal Decimal::fromDouble(double v)
{
    // NaN and infinities become zero instead of throwing.
    if (!std::isfinite(v))
        return Decimal();
    const double scaled = std::round(v * double(kOne));
    // Checked before the cast, because converting a double outside the integer's range is
    // undefined. The bound lies slightly inside the int64_t limits.
    if (scaled >= 9.2e18 || scaled <= -9.2e18)
        throw std::overflow_error("Decimal: valor fuera de rango");
    return fromRaw(int64_t(scaled));
}

// The reverse of fromScaled: 1.2345 gives 123 at scale 2 and 1234500 at scale 6.
int64_t Decimal::toScaled(int scale) const
{
    if (scale == kScale)
        return raw_;
    if (scale > kScale) {
        int shift = scale - kScale;
        if (shift > kMaxPow)
            throw std::overflow_error("Decimal: escala fuera de rango");
        return narrow(Wide(raw_) * kPow10[shift]);
    }
    int shift = kScale - scale;
    if (shift > kMaxPow)
        return 0;
    return narrow(divRoundAway(raw_, kPow10[shift]));
}

QString Decimal::toString(int decimals) const
{
    int64_t raw = raw_;
    int places = kScale;
    if (decimals >= 0 && decimals < kScale) {
        // Rounding the raw value before splitting it lets a carry reach the whole part: 1.995 at
        // two places goes from raw 19950 to 20000 and prints "2.00".
        raw = roundToUnit(raw_, kPow10[kScale - decimals], Rounding::HalfAwayFromZero);
        places = decimals;
    }
    const bool negative = raw < 0;
    // Magnitude as unsigned so INT64_MIN is handled.
    uint64_t mag = negative ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    uint64_t intPart = mag / uint64_t(kOne);
    uint64_t frac = mag % uint64_t(kOne);
    // Leading zeros of the fraction must be restored: 1.005 has frac = 50, and without the padding
    // it would print as 1.5.
    QString fracText = QString::number(frac).rightJustified(kScale, u'0');
    fracText.truncate(places);  // dropped digits are zero after rounding
    if (decimals < 0) {
        while (!fracText.isEmpty() && fracText.endsWith(u'0'))
            fracText.chop(1);
    } else if (decimals > kScale) {
        fracText += QString(decimals - kScale, u'0');
    }
    QString out;
    if (negative && (intPart != 0 || !fracText.isEmpty()))
        out += u'-';
    out += QString::number(intPart);
    if (!fracText.isEmpty()) {
        out += u'.';
        out += fracText;
    }
    return out;
}

Decimal Decimal::round(int places, Rounding mode) const
{
    return roundToPowerOfTen(-places, mode);
}

Decimal Decimal::roundToPowerOfTen(int n, Rounding mode) const
{
    // Raw values already carry 10^4: rounding to hundreds (n = 2) uses a unit of 10^6, and to
    // cents (n = -2) a unit of 100.
    const int exp = n + kScale;  // power of ten of the unit in raw terms
    if (exp <= 0)
        return *this;
    if (exp > kMaxPow + 1) {
        // Every representable value is below half of 10^20.
        return Decimal();
    }
    // 10^19 does not fit int64_t and so is missing from the table; it is built in 128 bits.
    const Wide unit = exp == kMaxPow + 1 ? Wide(kPow10[kMaxPow]) * 10 : Wide(kPow10[exp]);
    return fromRaw(roundToUnit(raw_, unit, mode));
}

Decimal Decimal::truncate(int places) const
{
    const int exp = kScale - places;
    if (exp <= 0)
        return *this;
    if (exp > kMaxPow)
        return Decimal();
    // Integer division drops toward zero for either sign: -1.2379 at two places goes from -12379
    // to -12300, that is -1.23.
    return fromRaw(raw_ / kPow10[exp] * kPow10[exp]);
}

Decimal Decimal::operator*(Decimal o) const
{
    // The product of two raw values carries 10^8, and dividing by kOne brings it back to 10^4: 1.5
    // × 2.5 is 15000 × 25000 / 10000 = 37500, or 3.75.
    return fromRaw(narrow(divRoundAway(Wide(raw_) * Wide(o.raw_), kOne)));
}

Decimal Decimal::operator/(Decimal o) const
{
    if (o.raw_ == 0)
        throw std::domain_error("Decimal: división por cero");
    // The dividend is scaled up first to keep four decimals: 1 / 3 is 10^8 / 30000 = 3333, or
    // 0.3333.
    return fromRaw(narrow(divRoundAway(Wide(raw_) * kOne, o.raw_)));
}

Decimal Decimal::mulDiv(Decimal a, Decimal b, Decimal c, int places, Rounding mode)
{
    if (c.raw_ == 0)
        throw std::domain_error("Decimal: división por cero");
    if (places > kScale)
        places = kScale;
    if (places < 0)
        places = 0;
    // (ra / 10^4) (rb / 10^4) / (rc / 10^4) in units of 10^-4 is ra rb / rc: |ra rb| < 2^126.
    const Wide unit = kPow10[kScale - places];
    // Putting unit in the divisor rounds once, straight to the wanted places: 10 × 1 / 3 at two
    // places is 10^9 / (30000 × 100) = 333, and times 100 gives raw 33300, or 3.33.
    const Wide q = divRound(Wide(a.raw_) * Wide(b.raw_), Wide(c.raw_) * unit, mode);
    // Compared before multiplying, because a large q times unit could overflow even 128 bits.
    if (q > Wide(std::numeric_limits<int64_t>::max()) / unit || q < Wide(std::numeric_limits<int64_t>::min()) / unit)
        throw std::overflow_error("Decimal: valor fuera de rango");
    return fromRaw(narrow(q * unit));
}

Decimal Decimal::product(Decimal a, Decimal b, Decimal c)
{
    // a × b in units of 10^-4 needs no more than 2^123; by c, when the result fits,
    // |ab rc| < 2^63 10^4 < 2^77, so a 128-bit overflow means the result cannot fit either.
    const Wide ab = divRoundAway(Wide(a.raw_) * Wide(b.raw_), kOne);
    Wide abc;
    if (__builtin_mul_overflow(ab, Wide(c.raw_), &abc))
        throw std::overflow_error("Decimal: valor fuera de rango");
    return fromRaw(narrow(divRoundAway(abc, kOne)));
}
