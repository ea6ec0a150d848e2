// Fixed-point Decimal: parsing, formatting, rounding and arithmetic.

#include "platform/core/decimal.h"
#include "support/exact_arith.h"

#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <stdexcept>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

using R = Decimal::Rounding;

Decimal D(const char* s)
{
    const auto d = Decimal::parse(QString::fromLatin1(s));
    if (!d)
        throw std::invalid_argument(s);
    return *d;
}

TEST(Decimal, ParsesAndFormatsExactly)
{
    const struct {
        const char* in;
        int64_t raw;
        const char* out;
    } cases[] = {
        {"0", 0, "0"},
        {"-0", 0, "0"},
        {"1", 10000, "1"},
        {"  -1234.5678 ", -12345678, "-1234.5678"},
        {"+2.50", 25000, "2.5"},
        {".5", 5000, "0.5"},
        {"5.", 50000, "5"},
        {"-0.0001", -1, "-0.0001"},
        {"0.00005", 1, "0.0001"},      // fifth decimal rounds half away from zero
        {"-0.00005", -1, "-0.0001"},
        {"0.000049999", 0, "0"},
        {"1.99995", 20000, "2"},
        {"922337203685477.5807", std::numeric_limits<int64_t>::max(), "922337203685477.5807"},
        {"-922337203685477.5808", std::numeric_limits<int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        const auto d = Decimal::parse(QString::fromLatin1(c.in));
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->raw(), c.raw) << c.in;
        EXPECT_EQ(d->toString(), c.out) << c.in;
    }
    for (const char* bad : {"", " ", "-", ".", "1,5", "1,234.56", "1.2.3", "abc", "1e5", "12a", "- 1",
                            "922337203685477.5808", "99999999999999999999"})
        EXPECT_FALSE(Decimal::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

// What a user types: "." for decimals, "," grouping the integer digits in threes, and no
// more decimals than the field stores.
TEST(Decimal, TypedNumbersFollowOneRule)
{
    const struct {
        const char* in;
        int decimals;
        const char* out;   // nullptr: refused
    } cases[] = {
        {"3150.25", 2, "3150.25"},
        {"3,150.25", 2, "3150.25"},
        {"1,234", 2, "1234"},
        {"1,234", 0, "1234"},
        {"-1,234,567.5", 2, "-1234567.5"},
        {" 12 ", 0, "12"},
        {"0.10", 1, "0.1"},          // a trailing zero is no decimal of its own
        {"0.1234", 4, "0.1234"},
        {"0.12345", -1, "0.1235"},   // no limit: rounded to the four kept
        {"3150,25", 2, nullptr},
        {"3.150,25", 2, nullptr},
        {"12,3,4", 2, nullptr},
        {"3,150.25.1", 2, nullptr},
        {"1234,567", 2, nullptr},    // a group needs one to three digits before it
        {",123", 2, nullptr},
        {"1,23", 2, nullptr},
        {"1,2345", 2, nullptr},
        {"1,234,", 2, nullptr},
        {"0.12345", 2, nullptr},
        {"0.125", 2, nullptr},
        {"1.5", 0, nullptr},
        {"", 2, nullptr},
        {"abc", 2, nullptr},
        {"1 234", 2, nullptr},
    };
    for (const auto& c : cases) {
        const auto d = Decimal::parseTyped(QString::fromLatin1(c.in), c.decimals);
        if (!c.out) {
            EXPECT_FALSE(d.has_value()) << c.in << " took " << d->toString().toStdString();
            continue;
        }
        ASSERT_TRUE(d.has_value()) << c.in;
        EXPECT_EQ(d->toString(), c.out) << c.in;
    }
}

TEST(Decimal, FormatsWithFixedPlaces)
{
    EXPECT_EQ(D("2.5").toString(2), "2.50");
    EXPECT_EQ(D("2.345").toString(2), "2.35");
    EXPECT_EQ(D("-2.345").toString(2), "-2.35");
    EXPECT_EQ(D("-0.004").toString(2), "0.00");
    EXPECT_EQ(D("7").toString(0), "7");
    EXPECT_EQ(D("7.5").toString(0), "8");
    EXPECT_EQ(D("1.2345").toString(6), "1.234500");
}

TEST(Decimal, RoundsHalfEvenAndHalfAwayFromZero)
{
    const struct {
        const char* in;
        int places;
        const char* even;
        const char* away;
    } cases[] = {
        {"0.995", 2, "1", "1"},
        {"0.985", 2, "0.98", "0.99"},
        {"-0.985", 2, "-0.98", "-0.99"},
        {"2.5", 0, "2", "3"},
        {"3.5", 0, "4", "4"},
        {"-2.5", 0, "-2", "-3"},
        {"-3.5", 0, "-4", "-4"},
        {"1.2349", 2, "1.23", "1.23"},
        {"1.2351", 2, "1.24", "1.24"},
        {"1.0050", 2, "1", "1.01"},
        {"1.0150", 2, "1.02", "1.02"},
        {"0.00005", 4, "0.0001", "0.0001"},
        {"12.3456", 4, "12.3456", "12.3456"},
        {"12.3456", 6, "12.3456", "12.3456"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(D(c.in).round(c.places, R::HalfEven).toString(), c.even) << c.in << " to " << c.places;
        EXPECT_EQ(D(c.in).round(c.places, R::HalfAwayFromZero).toString(), c.away) << c.in << " to " << c.places;
    }
    EXPECT_EQ(D("1.239").truncate(2).toString(), "1.23");
    EXPECT_EQ(D("-1.239").truncate(2).toString(), "-1.23");
}

TEST(Decimal, RoundsToPowersOfTen)
{
    const struct {
        const char* in;
        int n;
        const char* even;
        const char* away;
    } cases[] = {
        {"1234.565", -2, "1234.56", "1234.57"},
        {"1234.5", 0, "1234", "1235"},
        {"1235.5", 0, "1236", "1236"},
        {"1250", 2, "1200", "1300"},
        {"1350", 2, "1400", "1400"},
        {"-1250", 2, "-1200", "-1300"},
        {"1249.99", 2, "1200", "1200"},
        {"49.99", 2, "0", "0"},
        {"50", 2, "0", "100"},
        {"123.4567", -4, "123.4567", "123.4567"},
        {"922337203685477.5807", 15, "1000000000000000", "1000000000000000"},
    };
    for (const auto& c : cases) {
        if (std::string(c.in).size() > 18) {
            // Rounding up past the largest value overflows.
            EXPECT_THROW(D(c.in).roundToPowerOfTen(c.n, R::HalfEven), std::overflow_error);
            continue;
        }
        EXPECT_EQ(D(c.in).roundToPowerOfTen(c.n, R::HalfEven).toString(), c.even) << c.in << " n=" << c.n;
        EXPECT_EQ(D(c.in).roundToPowerOfTen(c.n, R::HalfAwayFromZero).toString(), c.away) << c.in << " n=" << c.n;
    }
}

TEST(Decimal, MultipliesAndDividesWithRounding)
{
    EXPECT_EQ((D("1.5") * D("1.5")).toString(), "2.25");
    EXPECT_EQ((D("0.0001") * D("0.5")).toString(), "0.0001");     // 0.00005 rounds away from zero
    EXPECT_EQ((D("-0.0001") * D("0.5")).toString(), "-0.0001");
    EXPECT_EQ((D("0.0001") * D("0.4999")).toString(), "0");
    EXPECT_EQ((D("123456.7891") * D("21")).toString(), "2592592.5711");
    // Products whose intermediate exceeds 64 bits but whose result fits.
    EXPECT_EQ((D("900000000000") * D("0.001")).toString(), "900000000");
    EXPECT_EQ((D("10") / D("3")).toString(), "3.3333");
    EXPECT_EQ((D("20") / D("3")).toString(), "6.6667");
    EXPECT_EQ((D("-20") / D("3")).toString(), "-6.6667");
    EXPECT_EQ((D("1") / D("-8")).toString(), "-0.125");
    EXPECT_EQ((D("0.0001") / D("2")).toString(), "0.0001");
    EXPECT_EQ((D("900000000000") / D("0.5")).toString(), "1800000000000");
    EXPECT_THROW(D("1") / Decimal(), std::domain_error);
    EXPECT_THROW(D("900000000000000") * D("100"), std::overflow_error);

    Decimal total;
    for (int i = 0; i < 10; ++i)
        total += D("0.1");
    EXPECT_EQ(total, Decimal(1));
    EXPECT_LT(D("-0.0001"), Decimal());
    EXPECT_EQ(D("-3.7").toInt64(), -3);
    EXPECT_EQ(D("-3.7").abs().toString(), "3.7");
}

// A × B ÷ C and A × B × C against exact arithmetic worked apart, over operands spread from
// a ten-thousandth to the 64-bit limit of a four-decimal column (amounts of thousands of
// millions, quantities of thousands of units, factors, rates), at every rounding the
// program asks for, and over halves of the last kept place.
TEST(Decimal, MultiplyDivideAndTripleProductAreExact)
{
    std::mt19937_64 rng(20261216);
    auto operand = [&rng] { return exact::operand(rng); };
    auto check = [](int64_t a, int64_t b, int64_t c, int places, bool even) {
        const auto want = exact::mulDiv(a, b, c, places, even);
        const auto mode = even ? R::HalfEven : R::HalfAwayFromZero;
        SCOPED_TRACE(testing::Message() << a << " x " << b << " / " << c << " places " << places << (even ? " even" : " away"));
        if (!want) {
            EXPECT_THROW(Decimal::mulDiv(Decimal::fromRaw(a), Decimal::fromRaw(b), Decimal::fromRaw(c), places, mode),
                         std::overflow_error);
            return;
        }
        EXPECT_EQ(Decimal::mulDiv(Decimal::fromRaw(a), Decimal::fromRaw(b), Decimal::fromRaw(c), places, mode).raw(), *want);
    };
    int fits = 0;
    for (int i = 0; i < 4000; ++i) {
        const int64_t a = operand(), b = operand(), c = operand();
        const int places = int(rng() % 5);
        check(a, b, c, places, i % 2 == 0);
        fits += exact::mulDiv(a, b, c, places, false).has_value();
    }
    EXPECT_GT(fits, 1000);   // most draws have a result that fits, not only overflows

    // The users' sizes: 1,428,000,000.00 of goods, VAT spread over the merchandise,
    // a discount, a quantity of 12,000 boxes of 24 at 85,000.00.
    check(14280000000000, 2280000000000, 12000000000000, 4, false);
    check(14280000000000 - 1000000, 2280000000000, 12000000000000, 2, true);
    check(9223372036854775807, 9223372036854775807, 9223372036854775807, 4, false);
    check(-9223372036854775807 - 1, 10000, 10000, 4, false);
    check(-9223372036854775807 - 1, 10000, -10000, 4, false);   // 2^63: does not fit

    // Halves of the last kept place: A × B ÷ C landing exactly on .xx5 (places 2), on
    // .5 (places 0) and on half a ten-thousandth (places 4), both ways.
    exact::halves(rng, 1000, check);
    EXPECT_THROW(Decimal::mulDiv(Decimal(1), Decimal(1), Decimal()), std::domain_error);

    // A quantity, its factor and a cost: the figure of the two products of the operators
    // wherever they fit (so no stored cent moves), and one wherever the result fits, whatever
    // the first product comes to.
    int firstOverflows = 0;
    for (int i = 0; i < 3000; ++i) {
        const Decimal a = Decimal::fromRaw(operand()), b = Decimal::fromRaw(operand()), c = Decimal::fromRaw(operand());
        const auto want = exact::product(a.raw(), b.raw(), c.raw());
        SCOPED_TRACE(testing::Message() << a.raw() << " x " << b.raw() << " x " << c.raw());
        if (!want) {
            EXPECT_THROW(Decimal::product(a, b, c), std::overflow_error);
            continue;
        }
        EXPECT_EQ(Decimal::product(a, b, c).raw(), *want);
        try {
            EXPECT_EQ((a * b * c).raw(), *want);
        } catch (const std::overflow_error&) {
            ++firstOverflows;
        }
    }
    EXPECT_GT(firstOverflows, 10);   // draws where only the whole intermediate holds
    // 999,999,999 units at 999,999,999.99 less 99.99 %: the gross alone is past the range.
    EXPECT_THROW(D("999999999") * D("999999999.99"), std::overflow_error);
    EXPECT_EQ(Decimal::product(D("999999999"), D("999999999.99"), D("0.0001")).toString(), "99999999899000");
    EXPECT_EQ(Decimal::product(D("12000"), D("24"), D("85000")).toString(), "24480000000");
    EXPECT_EQ(Decimal::product(D("0.0001"), D("0.5"), D("1")).toString(), "0.0001");
}

// Sums and differences hold their range as products do: a figure past it is refused, never
// wrapped to the other sign.
TEST(Decimal, SumsAndDifferencesRefuseWhatDoesNotFit)
{
    const Decimal max = Decimal::fromRaw(std::numeric_limits<int64_t>::max());
    const Decimal min = Decimal::fromRaw(std::numeric_limits<int64_t>::min());
    const Decimal tick = Decimal::fromRaw(1);
    const struct {
        Decimal a, b;
        bool sumFits, differenceFits;
    } cases[] = {
        {max, Decimal(), true, true},
        {max, tick, false, true},
        {max, -tick, true, false},
        {min, tick, true, false},
        {min, -tick, false, true},
        {min, min, false, true},
        {max, max, false, true},
        {max, min, true, false},
        {min, max, true, false},
        {Decimal(), min, true, false},    // 0 - min is 2^63: past the top
        {D("461168601842738.7903"), D("461168601842738.7904"), true, true},
        {D("461168601842738.7904"), D("461168601842738.7904"), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a.raw() << " and " << c.b.raw());
        const __int128 sum = __int128(c.a.raw()) + c.b.raw();
        const __int128 difference = __int128(c.a.raw()) - c.b.raw();
        if (c.sumFits) {
            EXPECT_EQ((c.a + c.b).raw(), int64_t(sum));
            Decimal acc = c.a;
            EXPECT_EQ((acc += c.b).raw(), int64_t(sum));
        } else {
            EXPECT_THROW(c.a + c.b, std::overflow_error);
            Decimal acc = c.a;
            EXPECT_THROW(acc += c.b, std::overflow_error);
            EXPECT_EQ(acc, c.a);   // a refused sum leaves the accumulator as it was
        }
        if (c.differenceFits) {
            EXPECT_EQ((c.a - c.b).raw(), int64_t(difference));
            Decimal acc = c.a;
            EXPECT_EQ((acc -= c.b).raw(), int64_t(difference));
        } else {
            EXPECT_THROW(c.a - c.b, std::overflow_error);
            Decimal acc = c.a;
            EXPECT_THROW(acc -= c.b, std::overflow_error);
            EXPECT_EQ(acc, c.a);
        }
    }
    EXPECT_THROW(-min, std::overflow_error);
    EXPECT_THROW(min.abs(), std::overflow_error);
    EXPECT_EQ((-max).raw(), -std::numeric_limits<int64_t>::max());

    // Nine lines of 119,000,000,000,000.00 summed one by one: the eighth is past the range.
    Decimal total;
    int summed = 0;
    try {
        for (; summed < 9; ++summed)
            total += D("119000000000000");
    } catch (const std::overflow_error&) {
    }
    EXPECT_EQ(summed, 7);
    EXPECT_EQ(total, D("833000000000000"));
}

TEST(Decimal, ScalesForDatabaseColumns)
{
    EXPECT_EQ(Decimal::fromScaled(12345, 2).toString(), "123.45");
    EXPECT_EQ(Decimal::fromScaled(123456789, 8).toString(), "1.2346");
    EXPECT_EQ(Decimal::fromScaled(-123455000, 8).toString(), "-1.2346");
    EXPECT_EQ(Decimal::fromScaled(7, 0).toString(), "7");
    EXPECT_EQ(D("2.345").toScaled(2), 235);
    EXPECT_EQ(D("-2.345").toScaled(2), -235);
    EXPECT_EQ(D("1.2345").toScaled(8), 123450000);
    EXPECT_EQ(D("0.5").toScaled(0), 1);
    EXPECT_THROW(Decimal::fromScaled(std::numeric_limits<int64_t>::max(), 0), std::overflow_error);
    EXPECT_EQ(Decimal::fromDouble(0.1).toString(), "0.1");
    EXPECT_EQ(Decimal::fromDouble(-2.00005).toString(), "-2.0001");
}

} // namespace
