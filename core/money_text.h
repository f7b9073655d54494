#pragma once

// The text form of money, written straight into a buffer. Inline, so that the
// pay run formats each row's amount without a call per digit group.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace pagarel::moneytext
{

inline constexpr char kPairs[201] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";

// Two digits with one load and one store.
inline void writePair(char *at, unsigned pair) noexcept
{
    std::memcpy(at, kPairs + 2 * pair, 2);
}

// The digits of v < 10000 without leading zeros.
inline char *writeUpTo4(char *p, unsigned v) noexcept
{
    if (v < 100) {
        if (v < 10) {
            *p = static_cast<char>('0' + v);
            return p + 1;
        }
        writePair(p, v);
        return p + 2;
    }
    const unsigned hi = v / 100;
    if (hi < 10) {
        *p = static_cast<char>('0' + hi);
        writePair(p + 1, v - hi * 100);
        return p + 3;
    }
    writePair(p, hi);
    writePair(p + 2, v - hi * 100);
    return p + 4;
}

// Exactly four digits of v < 10000.
inline void write4(char *p, unsigned v) noexcept
{
    const unsigned hi = v / 100;
    writePair(p, hi);
    writePair(p + 2, v - hi * 100);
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
    const unsigned hi = frac / 100;
    const unsigned lo = frac - hi * 100;
    writePair(p, hi);
    writePair(p + 2, lo);
    // No trailing zeros: frac is not 0, so at least one digit stays.
    const int len = lo % 10 ? 4 : lo ? 3 : hi % 10 ? 2 : 1;
    return static_cast<std::size_t>(p + len - buf);
}

} // namespace pagarel::moneytext
