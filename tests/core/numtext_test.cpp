#include "numtext.h"

#include <gtest/gtest.h>

#include <string>

using namespace pagarel;

TEST(NumberText, AcceptsOnlyTheOneSyntax)
{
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
    EXPECT_EQ(parseDouble(std::string(400, '9'), ",", v), ParseStatus::OutOfRange);
    EXPECT_EQ(parseDouble("0," + std::string(400, '0') + "1", ",", v), ParseStatus::Ok);
    EXPECT_EQ(v, 0.0);
    const std::string long10k = std::string(9'990, '0') + "12,5";
    EXPECT_EQ(parseDouble(long10k, ",", v), ParseStatus::Ok);
    EXPECT_EQ(v, 12.5);
}

TEST(NumberText, WholeNumbersRoundHalvesToEvenAndCheckTheirRange)
{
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
    struct Case {
        const char *text;
        ParseStatus status;
        std::int64_t raw;
    } cases[] = {
        {"150", ParseStatus::Ok, 1500000},
        {"0,00005", ParseStatus::Ok, 0},        // half, to even
        {"0,00015", ParseStatus::Ok, 2},        // half, to even
        {"0,000050001", ParseStatus::Ok, 1},    // just above half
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
