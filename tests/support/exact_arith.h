#pragma once
// Exact arithmetic on whole numbers of any size, kept as decimal digits: the tests' own
// reckoning of a × b ÷ c, worked apart from the program's 128-bit one, to hold it (and the
// database's) against.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace exact {

// Digits, least significant first; no leading zeros (zero is empty).
using Digits = std::vector<int>;

inline Digits digits(uint64_t v)
{
    Digits d;
    for (; v; v /= 10)
        d.push_back(int(v % 10));
    return d;
}

inline void trim(Digits& d)
{
    while (!d.empty() && d.back() == 0)
        d.pop_back();
}

inline int compare(const Digits& a, const Digits& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

inline Digits multiply(const Digits& a, const Digits& b)
{
    Digits r(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            r[i + j] += a[i] * b[j];
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        r[i + 1] += r[i] / 10;
        r[i] %= 10;
    }
    trim(r);
    return r;
}

// a - b, a >= b.
inline Digits subtract(Digits a, const Digits& b)
{
    for (size_t i = 0; i < a.size(); ++i) {
        a[i] -= i < b.size() ? b[i] : 0;
        if (a[i] < 0) {
            a[i] += 10;
            --a[i + 1];
        }
    }
    trim(a);
    return a;
}

inline Digits add(const Digits& a, const Digits& b)
{
    Digits r(std::max(a.size(), b.size()) + 1, 0);
    for (size_t i = 0; i + 1 < r.size(); ++i) {
        r[i] += (i < a.size() ? a[i] : 0) + (i < b.size() ? b[i] : 0);
        r[i + 1] += r[i] / 10;
        r[i] %= 10;
    }
    trim(r);
    return r;
}

// Long division, one digit at a time by repeated subtraction: n = q d + r, 0 <= r < d.
inline void divide(const Digits& n, const Digits& d, Digits& q, Digits& r)
{
    q.assign(n.size(), 0);
    r.clear();
    for (size_t i = n.size(); i-- > 0;) {
        r.insert(r.begin(), n[i]);
        trim(r);
        while (compare(r, d) >= 0) {
            r = subtract(r, d);
            ++q[i];
        }
    }
    trim(q);
}

inline uint64_t magnitude(int64_t v) { return v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v); }

// Values scaled by 10^4 (a Decimal's raw value): a × b ÷ c rounded to `places` decimals,
// halves away from zero or to the even neighbour, as a raw value; none when it does not fit
// 64 bits. c != 0.
inline std::optional<int64_t> mulDiv(int64_t a, int64_t b, int64_t c, int places, bool halfEven)
{
    const bool negative = (a < 0) != (b < 0) != (c < 0) && a != 0 && b != 0;
    Digits unit{1};
    for (int k = places; k < 4; ++k)
        unit.insert(unit.begin(), 0);
    Digits q, r;
    const Digits den = multiply(digits(magnitude(c)), unit);
    divide(multiply(digits(magnitude(a)), digits(magnitude(b))), den, q, r);
    const int half = compare(add(r, r), den);
    const bool odd = !q.empty() && q[0] % 2 != 0;
    if (half > 0 || (half == 0 && (!halfEven || odd)))
        q = add(q, Digits{1});
    const Digits raw = multiply(q, unit);
    const Digits limit = digits(negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1);
    if (compare(raw, limit) > 0)
        return std::nullopt;
    uint64_t m = 0;
    for (size_t i = raw.size(); i-- > 0;)
        m = m * 10 + uint64_t(raw[i]);
    return negative ? int64_t(uint64_t(0) - m) : int64_t(m);
}

// (a × b) × c of values scaled by 10^4: a × b rounded half away from zero to four
// decimals, then its product by c rounded alike, as two products of the operators.
inline std::optional<int64_t> product(int64_t a, int64_t b, int64_t c)
{
    const bool negative = ((a < 0) != (b < 0) != (c < 0)) && a && b && c;
    const Digits den = digits(10000);
    auto rounded = [&den](const Digits& n) {
        Digits q, r;
        divide(n, den, q, r);
        if (compare(add(r, r), den) >= 0)
            q = add(q, Digits{1});
        return q;
    };
    const Digits q = rounded(multiply(rounded(multiply(digits(magnitude(a)), digits(magnitude(b)))), digits(magnitude(c))));
    const Digits limit = digits(negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1);
    if (compare(q, limit) > 0)
        return std::nullopt;
    uint64_t m = 0;
    for (size_t i = q.size(); i-- > 0;)
        m = m * 10 + uint64_t(q[i]);
    return negative ? int64_t(uint64_t(0) - m) : int64_t(m);
}

// A signed fraction of whole numbers of any size, to reckon a formula step by step as it
// reads, each operation exact.
struct Fraction {
    bool negative = false;
    Digits num;        // zero is empty
    Digits den{1};
};

// raw / 10^scale.
inline Fraction fraction(int64_t raw, int scale)
{
    Fraction f;
    f.negative = raw < 0;
    f.num = digits(magnitude(raw));
    for (int i = 0; i < scale; ++i)
        f.den.insert(f.den.begin(), 0);
    return f;
}

inline Fraction operator*(const Fraction& a, const Fraction& b)
{
    Fraction f;
    f.num = multiply(a.num, b.num);
    f.den = multiply(a.den, b.den);
    f.negative = !f.num.empty() && a.negative != b.negative;
    return f;
}

// b != 0.
inline Fraction operator/(const Fraction& a, const Fraction& b)
{
    Fraction f;
    f.num = multiply(a.num, b.den);
    f.den = multiply(a.den, b.num);
    f.negative = !f.num.empty() && a.negative != b.negative;
    return f;
}

inline Fraction operator-(const Fraction& a, const Fraction& b)
{
    const Digits x = multiply(a.num, b.den), y = multiply(b.num, a.den);
    Fraction f;
    f.den = multiply(a.den, b.den);
    if (a.negative != b.negative) {
        f.num = add(x, y);
        f.negative = a.negative && !f.num.empty();
    } else if (compare(x, y) >= 0) {
        f.num = subtract(x, y);
        f.negative = a.negative && !f.num.empty();
    } else {
        f.num = subtract(y, x);
        f.negative = !a.negative;
    }
    return f;
}

// Rounded to `places` decimals, halves away from zero, as a value scaled by 10^places;
// none when that does not fit 64 bits.
inline std::optional<int64_t> rounded(const Fraction& f, int places)
{
    Digits n = f.num;
    for (int i = 0; i < places; ++i)
        n.insert(n.begin(), 0);
    trim(n);
    Digits q, r;
    divide(n, f.den, q, r);
    if (compare(add(r, r), f.den) >= 0)
        q = add(q, Digits{1});
    if (compare(q, digits(uint64_t(std::numeric_limits<int64_t>::max()))) > 0)
        return std::nullopt;
    uint64_t m = 0;
    for (size_t i = q.size(); i-- > 0;)
        m = m * 10 + uint64_t(q[i]);
    return f.negative ? -int64_t(m) : int64_t(m);
}

// Draws for a property test: a raw value (scaled by 10^4) of 1 to 19 digits, up to the
// 64-bit limit of a four-decimal column, negative a third of the time when it may be.
template <class Rng>
int64_t operand(Rng& rng, bool mayBeNegative = true)
{
    const int digits = int(rng() % 19) + 1;
    uint64_t mag = 1;
    for (int i = 1; i < digits; ++i)
        mag *= 10;
    int64_t v = digits == 19 ? int64_t(rng() % uint64_t(std::numeric_limits<int64_t>::max()))
                             : int64_t(rng() % (mag * 9) + mag);
    if (v == 0)
        v = 1;
    return mayBeNegative && rng() % 3 == 0 ? -v : v;
}

// n rounds of a × b ÷ c landing exactly on half of the last kept place: .xx5 at two
// decimals, .5 at none and half a ten-thousandth at four, of either sign, with products far
// beyond 64 bits, both roundings; each handed to check(a, b, c, places, halfEven).
template <class Rng, class Check>
void halves(Rng& rng, int n, Check&& check)
{
    for (int i = 0; i < n; ++i) {
        const int64_t c = operand(rng, false) % 100000000000000 + 1;
        const int64_t half = (int64_t(rng() % 10000000000000) * 100 + 50) * (rng() % 2 ? 1 : -1);   // .xx50
        check(half, c, c, 2, i % 2 == 0);
        check(half * 2, c, c * 2, 2, i % 2 == 1);
        check((half / 100) * 10000 + 5000 * (half < 0 ? -1 : 1), c, c, 0, i % 2 == 0);
        check(2 * half + 1, c, 2 * c, 4, i % 2 == 0);   // exactly half a ten-thousandth
    }
}

} // namespace exact
