/*
 * Tests conversion between text and numbers with a decimal separator given by the caller.
 * parseDouble, parseInt16, parseUInt8 and parseMoney return Ok, NotANumber or OutOfRange and write
 * the value through their last argument. The tables pin the one accepted syntax, the rounding of
 * halves to even, and the range limits. formatDouble writes a double back as text and must match
 * printf's %.15g with the separator swapped in.
 */
#include "numtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <string>

using namespace pagarel;

TEST(NumberText, AcceptsOnlyTheOneSyntax)
{
    // Accepted: ASCII spaces around the number, one leading sign, and digits on at least one side
    // of a single separator, so ",5" and "5," pass. Refused: tab, no-break space, the other
    // separator, grouping, exponents, inf, nan, hex, inner spaces, trailing letters and full-width
    // digits.
    struct Case {
        const char *text;
        const char *sep;
        ParseStatus status;
        double value;
    } cases[] = {
        {"12", ",", ParseStatus::Ok, 12},
        {"12,5", ",", ParseStatus::Ok, 12.5},
        {"  -3,25  ", ",", ParseStatus::Ok, -3.25},
        {"+7", ",", ParseStatus::Ok, 7},
        {",5", ",", ParseStatus::Ok, 0.5},
        {"5,", ",", ParseStatus::Ok, 5},
        {"\t8", ",", ParseStatus::NotANumber, 0},
        {"8\u00a0", ",", ParseStatus::NotANumber, 0},
        {"12.5", ".", ParseStatus::Ok, 12.5},
        {"0012", ".", ParseStatus::Ok, 12},
        {"", ",", ParseStatus::NotANumber, 0},
        {"   ", ",", ParseStatus::NotANumber, 0},
        {",", ",", ParseStatus::NotANumber, 0},
        {"-", ",", ParseStatus::NotANumber, 0},
        {"12.5", ",", ParseStatus::NotANumber, 0}, // the other separator
        {"12,5", ".", ParseStatus::NotANumber, 0},
        {"1.000,5", ",", ParseStatus::NotANumber, 0}, // group separator
        {"1,000.5", ".", ParseStatus::NotANumber, 0},
        {"1 000", ",", ParseStatus::NotANumber, 0},
        {"1,2,3", ",", ParseStatus::NotANumber, 0},
        {"1e5", ".", ParseStatus::NotANumber, 0},
        {"inf", ".", ParseStatus::NotANumber, 0},
        {"nan", ".", ParseStatus::NotANumber, 0},
        {"0x10", ".", ParseStatus::NotANumber, 0},
        {"- 5", ".", ParseStatus::NotANumber, 0},
        {"+-5", ".", ParseStatus::NotANumber, 0},
        {"12abc", ".", ParseStatus::NotANumber, 0},
        {"１２", ".", ParseStatus::NotANumber, 0}, // full-width digits
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("'") + c.text + "' sep '" + c.sep + "'");
        // The value is compared only on Ok, so what a failed call leaves in v is not pinned.
        double v = -1;
        EXPECT_EQ(parseDouble(c.text, c.sep, v), c.status);
        if (c.status == ParseStatus::Ok) {
            EXPECT_EQ(v, c.value);
        }
    }
}

TEST(NumberText, HugeAndTinyNumbers)
{
    double v = 0;
    // Four hundred nines overflow a double and give OutOfRange. A value below the smallest double
    // becomes 0 and is still Ok. Nearly ten thousand leading zeros are read, so length alone is
    // not refused.
    EXPECT_EQ(parseDouble(std::string(400, '9'), ",", v), ParseStatus::OutOfRange);
    EXPECT_EQ(parseDouble("0," + std::string(400, '0') + "1", ",", v), ParseStatus::Ok);
    EXPECT_EQ(v, 0.0);
    const std::string long10k = std::string(9'990, '0') + "12,5";
    EXPECT_EQ(parseDouble(long10k, ",", v), ParseStatus::Ok);
    EXPECT_EQ(v, 12.5);
}

TEST(NumberText, WholeNumbersRoundHalvesToEvenAndCheckTheirRange)
{
    // Each text goes to both parsers, and rounding comes before the range check. 255,5 becomes
    // 256, which fits int16 but not uint8. -32768,5 rounds to the even -32768 and fits, while
    // 32767,5 becomes 32768 and does not. -0,4 becomes 0, so uint8 accepts it.
    struct Case {
        const char *text;
        ParseStatus status16;
        int value16;
        ParseStatus status8;
        int value8;
    } cases[] = {
        {"10,5", ParseStatus::Ok, 10, ParseStatus::Ok, 10},
        {"11,5", ParseStatus::Ok, 12, ParseStatus::Ok, 12},
        {"-0,4", ParseStatus::Ok, 0, ParseStatus::Ok, 0},
        {"255", ParseStatus::Ok, 255, ParseStatus::Ok, 255},
        {"255,5", ParseStatus::Ok, 256, ParseStatus::OutOfRange, 0},
        {"-1", ParseStatus::Ok, -1, ParseStatus::OutOfRange, 0},
        {"32767", ParseStatus::Ok, 32767, ParseStatus::OutOfRange, 0},
        {"32767,5", ParseStatus::OutOfRange, 0, ParseStatus::OutOfRange, 0},
        {"-32768,5", ParseStatus::Ok, -32768, ParseStatus::OutOfRange, 0},
        {"-32769", ParseStatus::OutOfRange, 0, ParseStatus::OutOfRange, 0},
        {"abc", ParseStatus::NotANumber, 0, ParseStatus::NotANumber, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::int16_t v16 = 0;
        std::uint8_t v8 = 0;
        EXPECT_EQ(parseInt16(c.text, ",", v16), c.status16);
        if (c.status16 == ParseStatus::Ok) {
            EXPECT_EQ(v16, c.value16);
        }
        EXPECT_EQ(parseUInt8(c.text, ",", v8), c.status8);
        if (c.status8 == ParseStatus::Ok) {
            EXPECT_EQ(v8, c.value8);
        }
    }
}

TEST(NumberText, MoneyIsReadExactly)
{
    // Money is read from its digits, not through a double, so halves are exact. 0,00005 is half a
    // raw unit and goes to the even 0, 0,00015 is 1.5 units and goes to 2, and -1,23456 is
    // -12345.6 units and becomes -12346. The whole int64 range is accepted, and one past it is
    // refused.
    struct Case {
        const char *text;
        ParseStatus status;
        std::int64_t raw;
    } cases[] = {
        {"150", ParseStatus::Ok, 1500000},
        {"0,00005", ParseStatus::Ok, 0},     // half, to even
        {"0,00015", ParseStatus::Ok, 2},     // half, to even
        {"0,000050001", ParseStatus::Ok, 1}, // just above half
        {"-1,23456", ParseStatus::Ok, -12346},
        {"922337203685477,5807", ParseStatus::Ok, 9223372036854775807},
        {"-922337203685477,5808", ParseStatus::Ok, -9223372036854775807 - 1},
        {"922337203685477,5808", ParseStatus::OutOfRange, 0},
        {"99999999999999999999999", ParseStatus::OutOfRange, 0},
        {"1e3", ParseStatus::NotANumber, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        Money m;
        EXPECT_EQ(parseMoney(c.text, ",", m), c.status);
        if (c.status == ParseStatus::Ok) {
            EXPECT_EQ(m.raw(), c.raw);
        }
    }
}

TEST(NumberText, DefaultTextOfADouble)
{
    // 12 times 64.7 is not exactly 776.4 in binary, yet it prints as 776,4, and negative zero
    // prints without its sign.
    EXPECT_EQ(formatDouble(12 * 64.7, ","), "776,4");
    EXPECT_EQ(formatDouble(20 * 64.7, ","), "1294");
    EXPECT_EQ(formatDouble(10 * 86.9, "."), "869");
    EXPECT_EQ(formatDouble(24 * 86.9, "."), "2085.6");
    EXPECT_EQ(formatDouble(0.7, ","), "0,7");
    EXPECT_EQ(formatDouble(0.1 + 0.2, "."), "0.3"); // 15 significant digits hide the binary tail
    EXPECT_EQ(formatDouble(-0.0, ","), "0");
    EXPECT_EQ(formatDouble(-12.5, ","), "-12,5");
    EXPECT_EQ(formatDouble(123456789012345.0, "."), "123456789012345");
}

// The default text form of a double is printf's %.15g, whichever road the
// formatting takes; checked across magnitudes, at the edges of the exponent
// form, and for the products the hours give.
TEST(FormatDouble, IsPercentPoint15g)
{
    // %.15g switches to exponents below 1e-4 and at 1e15 and above, so 1e-4 and 9.99e-5, and
    // 999999999999999 and 1e15, sit on either side of the switch. 5e-324 and
    // 1.7976931348623157e308 are the smallest positive and the largest double. 4503599627370497
    // needs sixteen digits.
    std::vector<double> values = {0.1,
                                  0.5,
                                  1,
                                  10,
                                  776.4,
                                  1294,
                                  869,
                                  24 * 86.9,
                                  12.5 * 64.7,
                                  1e-4,
                                  1.5e-4,
                                  9.99e-5,
                                  1e-5,
                                  1e14,
                                  1e15,
                                  999999999999999,
                                  1e16,
                                  123456789012345.6,
                                  0.1 + 0.2,
                                  1.0 / 3,
                                  2.0 / 3,
                                  5e-324,
                                  1.7976931348623157e308,
                                  4503599627370497.0,
                                  0.000123456789012345};
    // The seed is fixed, and i modulo 4 picks the kind of value. The kinds are hours times 64.7 or
    // 86.9, any finite bit pattern, a whole number scaled by a power of two from 2^-70 to 2^49, or
    // a four-decimal amount below 1000. Every fifth value is negated.
    std::mt19937_64 rng(15);
    for (int i = 0; i < 200000; ++i) {
        const int kind = i % 4;
        double v = 0;
        if (kind == 0) // hours as people type them, times the points per hour
            v = (static_cast<double>(rng() % 100000) / (i % 3 ? 100 : 10)) * (i % 2 ? 64.7 : 86.9);
        else if (kind == 1) // any bit pattern that is a finite number
            do {
                const std::uint64_t bits = rng();
                std::memcpy(&v, &bits, sizeof v);
            } while (!std::isfinite(v));
        else if (kind == 2) // around the switch to exponents
            v = std::ldexp(static_cast<double>(rng() % 1000000 + 1), static_cast<int>(rng() % 120) - 70);
        else
            v = static_cast<double>(rng() % 10000000) / 10000;
        values.push_back(i % 5 == 0 ? -v : v);
    }
    char buf[64];
    // The expected text is snprintf's own output; ASSERT stops at the first mismatch and prints
    // the value.
    for (double v : values) {
        std::snprintf(buf, sizeof buf, "%.15g", v);
        ASSERT_EQ(pagarel::formatDouble(v, "."), buf) << v;
    }
    EXPECT_EQ(pagarel::formatDouble(776.4, ","), "776,4");
    // Negative zero is checked outside the loop because %.15g would print "-0" where formatDouble
    // prints "0".
    EXPECT_EQ(pagarel::formatDouble(-0.0, ","), "0");
}
