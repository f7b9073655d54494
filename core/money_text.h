#pragma once

// The text form of money, written straight into a buffer. Inline, so that the
// pay run formats each row's amount without a call per digit group.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pagarel::moneytext
{

static_assert(std::endian::native == std::endian::little, "the digit groups are read as little-endian words");

// "0000" to "9999", four characters each, and four spare bytes so that a
// four-byte copy starting inside the last group stays in the table.
struct DigitGroups {
    char c[4 * 10000 + 4];
};
inline constexpr DigitGroups kGroups = [] {
    DigitGroups t{};
    for (unsigned i = 0; i < 10000; ++i) {
        t.c[4 * i] = static_cast<char>('0' + i / 1000);
        t.c[4 * i + 1] = static_cast<char>('0' + i / 100 % 10);
        t.c[4 * i + 2] = static_cast<char>('0' + i / 10 % 10);
        t.c[4 * i + 3] = static_cast<char>('0' + i % 10);
    }
    return t;
}();

// The digits of v < 10000 without leading zeros. Writes four bytes at p
// whatever the length: callers leave that room.
inline char *writeUpTo4(char *p, unsigned v) noexcept
{
    const unsigned n = 1u + (v >= 10) + (v >= 100) + (v >= 1000);
    std::memcpy(p, kGroups.c + 4 * v + 4 - n, 4);
    return p + n;
}

// Exactly four digits of v < 10000.
inline void write4(char *p, unsigned v) noexcept
{
    std::memcpy(p, kGroups.c + 4 * v, 4);
}

// The digits of v, which has more than eight: rare in pay, so kept apart.
[[gnu::noinline]] inline char *writeLongDigits(char *p, std::uint64_t v) noexcept
{
    char digits[20];
    char *d = digits + sizeof digits;
    while (v >= 10000) {
        d -= 4;
        write4(d, static_cast<unsigned>(v % 10000));
        v /= 10000;
    }
    p = writeUpTo4(p, static_cast<unsigned>(v));
    const auto rest = static_cast<std::size_t>(digits + sizeof digits - d);
    std::memcpy(p, d, rest);
    return p + rest;
}

// Writes the decimal digits of v at p; returns the end. Pay amounts have up
// to eight digits, written in groups of four.
inline char *writeDigits(char *p, std::uint64_t v) noexcept
{
    if (v < 10000)
        return writeUpTo4(p, static_cast<unsigned>(v));
    if (v < 100000000) {
        const auto u = static_cast<unsigned>(v);
        const unsigned high = u / 10000;
        p = writeUpTo4(p, high);
        write4(p, u - high * 10000);
        return p + 4;
    }
    return writeLongDigits(p, v);
}

// The default text form of an amount of `raw` ten-thousandths, written at buf
// (room for 21 bytes plus the separator); returns its length.
inline std::size_t write(char *buf, std::int64_t raw, std::string_view decimalSeparator) noexcept
{
    // Work on the magnitude as unsigned so that the most negative value has one too.
    const bool negative = raw < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    const std::uint64_t units = magnitude / 10000;
    const auto frac = static_cast<unsigned>(magnitude % 10000);
    char *p = buf;
    if (negative)
        *p++ = '-';
    p = writeDigits(p, units);
    if (frac == 0)
        return static_cast<std::size_t>(p - buf);
    if (decimalSeparator.size() == 1) {
        *p++ = decimalSeparator.front();
    } else {
        for (char c : decimalSeparator)
            *p++ = c;
    }
    // Four digits, then as many as are not trailing zeros: the zero bytes at
    // the top of the digits less '0' (frac is not 0, so one digit stays).
    std::uint32_t digits;
    std::memcpy(&digits, kGroups.c + 4 * frac, 4);
    std::memcpy(p, &digits, 4);
    const int len = 4 - __builtin_clz(digits ^ 0x30303030u) / 8;
    return static_cast<std::size_t>(p + len - buf);
}

} // namespace pagarel::moneytext
