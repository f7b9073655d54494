/*
 * Tests Money, an amount held as a signed 64-bit count of ten-thousandths, so raw 10125000 is
 * 1012.5. fromDouble rounds the double's exact binary value to the nearest raw unit, with ties to
 * even. It returns an empty optional for infinities, NaN and amounts that do not fit, and plus,
 * minus and timesWhole are empty on overflow. text prints the amount with the caller's separator,
 * and is checked against a plain reference over boundary and random values.
 */
#include "money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

using pagarel::Money;

namespace
{

// Builds a Money straight from its raw count, with no rounding.
Money raw(std::int64_t r)
{
    return Money::fromRaw(r);
}

} // namespace

TEST(Money, RoundsTheBinaryValueToTheNearestTenThousandth)
{
    // The double's stored value decides. 17728.875/100 lies just below 177.28875 and rounds down
    // to 1772887. 545.90625 times 10000 is exactly 5459062.5 and goes to the even 5459062.
    // -0.00004 is -0.4 units and becomes 0.
    struct Case {
        double x;
        std::int64_t expected;
    } cases[] = {
        {1500 * 0.675, 10125000},   // 1012.5
        {971 * 0.675, 6554250},     // 655.425
        {17728.875 / 100, 1772887}, // the double lies just below the decimal half
        {113.975 * 0.07, 79783},    // just above it
        {545.90625, 5459062},       // an exact tie in binary goes to the even neighbour
        {0.09375, 938},             // and so does this one, upwards
        {-0.09375, -938},
        {-545.90625, -5459062},
        {0.006 * 234.5678, 14074}, // 1.4074068
        {-0.00004, 0},
        {1e-300, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        auto m = Money::fromDouble(c.x);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->raw(), c.expected);
    }
}

TEST(Money, RefusesWhatDoesNotFit)
{
    // 1e15 needs 1e19 raw units, past the int64 maximum of about 9.22e18, while 9e14 needs 9e18
    // and fits. min times -1 fails because its magnitude has no int64 value.
    EXPECT_FALSE(Money::fromDouble(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(Money::fromDouble(std::nan("")));
    EXPECT_FALSE(Money::fromDouble(1e15));
    EXPECT_FALSE(Money::fromDouble(-1e15));
    EXPECT_TRUE(Money::fromDouble(9e14));
    const Money max = raw(std::numeric_limits<std::int64_t>::max());
    const Money min = raw(std::numeric_limits<std::int64_t>::min());
    EXPECT_FALSE(max.plus(raw(1)));
    EXPECT_FALSE(min.minus(raw(1)));
    EXPECT_FALSE(min.timesWhole(-1));
    EXPECT_FALSE(max.timesWhole(2));
    EXPECT_EQ(max.minus(max)->raw(), 0);
    EXPECT_EQ(raw(5).timesWhole(120)->raw(), 600);
}

TEST(Money, DefaultTextForm)
{
    // Trailing zeros are dropped from the fraction, and when it is zero the separator goes with
    // it. An amount between 0 and -1 keeps its minus, as -5000 gives "-0,5". The separator may be
    // several bytes long.
    struct Case {
        std::int64_t raw;
        const char *sep;
        const char *expected;
    } cases[] = {
        {10125000, ",", "1012,5"},
        {0, ",", "0"},
        {2346100, ".", "234.61"},
        {1, ",", "0,0001"},
        {-5000, ",", "-0,5"},
        {-10000, ",", "-1"},
        {12345678, "٫", "1234٫5678"},
        {std::numeric_limits<std::int64_t>::min(), ",", "-922337203685477,5808"},
        {std::numeric_limits<std::int64_t>::max(), ".", "922337203685477.5807"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(raw(c.raw).text(c.sep), c.expected);
}

// The text form against a plain reference, at every digit-count boundary and
// for many random amounts, with both separators.
TEST(Money, TextFormMatchesAPlainReference)
{
    const auto reference = [](std::int64_t r, const std::string &sep) {
        const bool negative = r < 0;
        // Subtracting from zero in unsigned arithmetic gives the magnitude even for the int64
        // minimum. For example, -5000 gives m 5000 and whole part "-0", and the fraction "5000" is
        // trimmed to "5", giving "-0,5".
        const std::uint64_t m =
            negative ? std::uint64_t{0} - static_cast<std::uint64_t>(r) : static_cast<std::uint64_t>(r);
        std::string s = (negative ? "-" : "") + std::to_string(m / 10000);
        std::string frac = std::to_string(m % 10000);
        frac.insert(0, 4 - frac.size(), '0');
        while (!frac.empty() && frac.back() == '0')
            frac.pop_back();
        return frac.empty() ? s : s + sep + frac;
    };
    std::vector<std::int64_t> values = {0,
                                        1,
                                        -1,
                                        9999,
                                        10000,
                                        10001,
                                        std::numeric_limits<std::int64_t>::max(),
                                        std::numeric_limits<std::int64_t>::min()};
    // Powers of ten as raw amounts and as whole units, and their neighbours.
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    // p runs from 10 to 1e17. The whole-unit forms p*10000 stop at 1e14, where the bound keeps
    // p*10000+5 within int64.
    for (std::int64_t p = 10; p <= kMax / 10; p *= 10) {
        std::vector<std::int64_t> around = {p - 1, p, p + 1};
        if (p <= (kMax - 5) / 10000)
            around.insert(around.end(), {p * 10000 - 1, p * 10000, p * 10000 + 5});
        for (std::int64_t v : around) {
            values.push_back(v);
            values.push_back(-v);
        }
    }
    // A fixed seed keeps the values repeatable. Shifting by 0 to 63 bits spreads them over every
    // digit count, and odd i are negated.
    std::mt19937_64 rng(7);
    for (int i = 0; i < 100000; ++i) {
        const int shift = static_cast<int>(rng() % 64);
        values.push_back(static_cast<std::int64_t>(rng() >> shift) * (i % 2 ? -1 : 1));
    }
    for (const std::string sep : {",", ".", "٫"})
        for (std::int64_t v : values)
            ASSERT_EQ(raw(v).text(sep), reference(v, sep)) << v;
}
