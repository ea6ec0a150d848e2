#pragma once
// Fixed-point decimal: a 64-bit integer scaled by 10^4. The program computes with
// four decimals; database NUMERIC/DECIMAL values map onto it exactly.

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class Decimal {
public:
    static constexpr int kScale = 4;
    static constexpr int64_t kOne = 10000;

    enum class Rounding { HalfAwayFromZero, HalfEven };

    constexpr Decimal() = default;
    constexpr Decimal(int v) : raw_(int64_t(v) * kOne) {}
    constexpr Decimal(int64_t v) : raw_(v * kOne) {}

    static constexpr Decimal fromRaw(int64_t raw) { Decimal d; d.raw_ = raw; return d; }
    // value * 10^-scale, rounded half away from zero when scale > 4.
    static Decimal fromScaled(int64_t value, int scale);
    // Exact parse of "-1234.5678", "1,234.56" is not accepted; surrounding blanks allowed.
    // More than four decimals are rounded half away from zero. Empty or malformed -> nullopt.
    static std::optional<Decimal> parse(const QString& text);
    // The one rule for numbers typed by a user, in editors and grid cells alike, with the
    // separators numbers are shown with: "." marks the decimals and "," may group the
    // integer digits in threes ("1,234.5", "1234.5", "-0.25"). Refused (nullopt): a grouping
    // mark out of place, two decimal marks, any other character, an empty text, or more
    // decimals than `decimals` allows (trailing zeros do not count; < 0 = no limit).
    static std::optional<Decimal> parseTyped(const QString& text, int decimals = -1);
    // Nearest value of a double (for values coming from the user interface only).
    static Decimal fromDouble(double v);

    constexpr int64_t raw() const { return raw_; }
    // Value scaled to `scale` decimals (rounded half away from zero when scale < 4).
    int64_t toScaled(int scale) const;
    double toDouble() const { return double(raw_) / kOne; }
    // Integer part (truncated toward zero).
    int64_t toInt64() const { return raw_ / kOne; }

    // Plain text: "-1234.5" with trailing zeros removed; decimals >= 0 forces that many places.
    QString toString(int decimals = -1) const;

    Decimal round(int places, Rounding mode = Rounding::HalfEven) const;
    // Round to a multiple of 10^n (n may be negative: -2 = cents, 0 = units, 2 = hundreds).
    Decimal roundToPowerOfTen(int n, Rounding mode = Rounding::HalfEven) const;
    Decimal truncate(int places) const;
    Decimal abs() const { return raw_ < 0 ? -*this : *this; }
    bool isZero() const { return raw_ == 0; }

    // Sums, differences and negations hold the range as products do: a result that does
    // not fit throws std::overflow_error (and leaves an accumulator as it was).
    Decimal operator-() const { return Decimal() - *this; }
    Decimal operator+(Decimal o) const {
        int64_t r;
        if (__builtin_add_overflow(raw_, o.raw_, &r)) outOfRange();
        return fromRaw(r);
    }
    Decimal operator-(Decimal o) const {
        int64_t r;
        if (__builtin_sub_overflow(raw_, o.raw_, &r)) outOfRange();
        return fromRaw(r);
    }
    // Products and quotients are rounded half away from zero to four decimals,
    // computed in 128 bits so intermediate values do not overflow.
    Decimal operator*(Decimal o) const;
    Decimal operator/(Decimal o) const;  // throws std::domain_error on division by zero
    // a × b ÷ c with the product held whole (128 bits) and one rounding, to `places`
    // decimals (0 to 4): a product of two amounts divided by a third figure never overflows
    // on its way to a quotient that fits. Throws std::domain_error when c is 0 and
    // std::overflow_error only when the result itself does not fit.
    static Decimal mulDiv(Decimal a, Decimal b, Decimal c, int places = kScale,
                          Rounding mode = Rounding::HalfAwayFromZero);
    // (a × b) × c as the operators work it out, a × b rounded to four decimals and then the
    // product by c, both halves away from zero, but with a × b held whole (a quantity, its
    // factor and a cost): the same figure as the two products wherever they fit, and one
    // wherever the result fits, whatever a × b alone comes to.
    static Decimal product(Decimal a, Decimal b, Decimal c);
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    Decimal& operator*=(Decimal o) { return *this = *this * o; }
    Decimal& operator/=(Decimal o) { return *this = *this / o; }

    constexpr auto operator<=>(const Decimal&) const = default;
    constexpr bool operator==(const Decimal&) const = default;

private:
    [[noreturn, gnu::cold]] static void outOfRange();
    int64_t raw_ = 0;
};
