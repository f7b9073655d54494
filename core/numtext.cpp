#include "numtext.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace pagarel
{

namespace
{

bool isBlank(char c)
{
    return c == ' ';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The pieces of an accepted numeric text.
struct Lexed {
    bool negative = false;
    std::string_view intDigits;
    std::string_view fracDigits;
};

bool lex(std::string_view text, std::string_view sep, Lexed &out)
{
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    if (b < e && (text[b] == '+' || text[b] == '-')) {
        out.negative = text[b] == '-';
        ++b;
    }
    std::size_t i = b;
    while (i < e && isDigit(text[i]))
        ++i;
    out.intDigits = text.substr(b, i - b);
    if (i < e) {
        if (sep.empty() || text.substr(i, sep.size()) != sep)
            return false;
        i += sep.size();
        const std::size_t f = i;
        while (i < e && isDigit(text[i]))
            ++i;
        out.fracDigits = text.substr(f, i - f);
    }
    return i == e && (!out.intDigits.empty() || !out.fracDigits.empty());
}

bool allZero(std::string_view digits)
{
    for (char c : digits)
        if (c != '0')
            return false;
    return true;
}

double roundHalfEven(double x)
{
    return std::nearbyint(x);
}

// Nearly every field holds a few plain digits ("1500", "0", "12"): read them
// in one pass; anything else takes the general path.
bool plainDigits(std::string_view text, std::uint64_t &value)
{
    if (text.empty() || text.size() > 15)
        return false;
    std::uint64_t v = 0;
    for (char c : text) {
        const auto d = static_cast<unsigned>(c - '0');
        if (d > 9)
            return false;
        v = v * 10 + d;
    }
    value = v;
    return true;
}

} // namespace

ParseStatus parseDouble(std::string_view text, std::string_view sep, double &out)
{
    if (std::uint64_t plain = 0; plainDigits(text, plain)) {
        out = static_cast<double>(plain); // exact below 2^53
        return ParseStatus::Ok;
    }
    Lexed lx;
    if (!lex(text, sep, lx))
        return ParseStatus::NotANumber;
    // Up to 15 significant digits and 22 decimals, one exact division gives
    // the correctly rounded value; longer texts go through from_chars.
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (lx.intDigits.size() + lx.fracDigits.size() <= 15) {
        std::uint64_t digits = 0;
        for (char c : lx.intDigits)
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        for (char c : lx.fracDigits)
            digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        const double v = static_cast<double>(digits) / kPow10[lx.fracDigits.size()];
        out = lx.negative ? -v : v;
        return ParseStatus::Ok;
    }
    std::string ascii;
    ascii.reserve(lx.intDigits.size() + lx.fracDigits.size() + 3);
    if (lx.negative)
        ascii.push_back('-');
    ascii.append(lx.intDigits.empty() ? std::string_view("0") : lx.intDigits);
    if (!lx.fracDigits.empty()) {
        ascii.push_back('.');
        ascii.append(lx.fracDigits);
    }
    double v = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::fixed);
    if (res.ec == std::errc::result_out_of_range) {
        if (!allZero(lx.intDigits))
            return ParseStatus::OutOfRange;
        // Too small for a double: as close to zero as a double gets.
        v = lx.negative ? -0.0 : 0.0;
    } else if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size()) {
        return ParseStatus::NotANumber;
    }
    out = v;
    return ParseStatus::Ok;
}

// A whole number of type T: plain digits at once, anything else through
// parseDouble and rounded to the nearest whole number, ties to even.
template <typename T>
[[gnu::always_inline]] inline ParseStatus parseWhole(std::string_view text, std::string_view sep, T &out)
{
    constexpr auto lo = std::numeric_limits<T>::min();
    constexpr auto hi = std::numeric_limits<T>::max();
    if (std::uint64_t plain = 0; plainDigits(text, plain)) {
        if (plain > static_cast<std::uint64_t>(hi))
            return ParseStatus::OutOfRange;
        out = static_cast<T>(plain);
        return ParseStatus::Ok;
    }
    double v = 0;
    if (auto st = parseDouble(text, sep, v); st != ParseStatus::Ok)
        return st;
    const double r = roundHalfEven(v);
    if (r < static_cast<double>(lo) || r > static_cast<double>(hi))
        return ParseStatus::OutOfRange;
    out = static_cast<T>(r);
    return ParseStatus::Ok;
}

ParseStatus parseInt16(std::string_view text, std::string_view sep, std::int16_t &out)
{
    return parseWhole(text, sep, out);
}

ParseStatus parseUInt8(std::string_view text, std::string_view sep, std::uint8_t &out)
{
    return parseWhole(text, sep, out);
}

ParseStatus parseMoney(std::string_view text, std::string_view sep, Money &out)
{
    // Up to 14 plain digits fit ten-thousandths in 64 bits with room to spare.
    if (std::uint64_t plain = 0; text.size() <= 14 && plainDigits(text, plain)) {
        out = Money::fromRaw(static_cast<std::int64_t>(plain) * Money::kScale);
        return ParseStatus::Ok;
    }
    Lexed lx;
    if (!lex(text, sep, lx))
        return ParseStatus::NotANumber;
    // Accumulate the magnitude in ten-thousandths as unsigned so that the
    // most negative amount is reachable and overflow is caught.
    constexpr std::uint64_t kMaxMagnitude = std::uint64_t{1} << 63;
    std::uint64_t units = 0;
    for (char c : lx.intDigits) {
        if (__builtin_mul_overflow(units, std::uint64_t{10}, &units) ||
            __builtin_add_overflow(units, static_cast<std::uint64_t>(c - '0'), &units) ||
            units > kMaxMagnitude / Money::kScale)
            return ParseStatus::OutOfRange;
    }
    std::uint64_t magnitude = units * Money::kScale;
    std::uint64_t frac = 0;
    for (std::size_t i = 0; i < 4; ++i)
        frac = frac * 10 + (i < lx.fracDigits.size() ? static_cast<std::uint64_t>(lx.fracDigits[i] - '0') : 0);
    magnitude += frac;
    if (lx.fracDigits.size() > 4) {
        const char next = lx.fracDigits[4];
        const bool restNonZero = !allZero(lx.fracDigits.substr(5));
        const bool up = next > '5' || (next == '5' && (restNonZero || (magnitude % 2 == 1)));
        if (up)
            ++magnitude;
    }
    const std::uint64_t limit = lx.negative ? kMaxMagnitude : kMaxMagnitude - 1;
    if (magnitude > limit)
        return ParseStatus::OutOfRange;
    const std::int64_t raw =
        lx.negative ? static_cast<std::int64_t>(std::uint64_t{0} - magnitude) : static_cast<std::int64_t>(magnitude);
    out = Money::fromRaw(raw);
    return ParseStatus::Ok;
}

namespace
{

// %.15g of value in fixed notation without the library's general printf, for
// the values pay texts hold: the 15-digit mantissa comes from one exact power
// of ten and one rounding, and is trusted unless the product lies near a half
// or %g would write an exponent. Returns 0 when the slow road must be taken.
std::size_t fast15g(char *buf, double value)
{
    static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                        1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const bool negative = value < 0;
    const double v = negative ? -value : value;
    if (!(v >= 1e-4 && v < 1e15))
        return 0;
    // e: the decimal exponent of v, from comparisons with exact powers where it can.
    int e = 14;
    while (e > 0 && v < kPow10[e])
        --e;
    if (e == 0 && v < 1.0)
        for (e = -1; e > -4 && v < 1.0 / kPow10[-e]; --e) {
        }
    const double m = v * kPow10[14 - e]; // exact power, one rounding: within 1/16 of the true product
    if (!(m >= 1e14 && m < 1e15))
        return 0; // the exponent guess was off
    const auto whole = static_cast<std::uint64_t>(m);
    const double frac = m - static_cast<double>(whole);
    if (frac > 0.375 && frac < 0.625)
        return 0; // too near a half to trust
    std::uint64_t mantissa = whole + (frac >= 0.625 ? 1 : 0);
    if (mantissa >= 1000000000000000ULL) { // rounded up to the next power of ten
        mantissa /= 10;
        ++e;
    }
    if (mantissa < 100000000000000ULL || e < -4 || e >= 15)
        return 0;
    char digits[15];
    for (int i = 14; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + mantissa % 10);
        mantissa /= 10;
    }
    int last = 14; // the last significant digit
    while (last > 0 && digits[last] == '0')
        --last;
    char *p = buf;
    if (negative)
        *p++ = '-';
    if (e >= 0) {
        for (int i = 0; i <= e; ++i)
            *p++ = digits[i];
        if (last > e) {
            *p++ = '.';
            for (int i = e + 1; i <= last; ++i)
                *p++ = digits[i];
        }
    } else {
        *p++ = '0';
        *p++ = '.';
        for (int i = -1; i > e; --i)
            *p++ = '0';
        for (int i = 0; i <= last; ++i)
            *p++ = digits[i];
    }
    return static_cast<std::size_t>(p - buf);
}

} // namespace

std::size_t formatDouble(char *out, double value, std::string_view sep, int significantDigits)
{
    if (value == 0.0)
        value = 0.0; // drops the sign of negative zero
    char buf[64];
    std::size_t n = significantDigits == 15 ? fast15g(buf, value) : 0;
    if (n == 0) {
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, significantDigits);
        n = static_cast<std::size_t>(res.ptr - buf);
    }
    char *p = out;
    for (std::size_t i = 0; i < n; ++i) {
        if (buf[i] != '.') {
            *p++ = buf[i];
            continue;
        }
        for (char c : sep)
            *p++ = c;
    }
    return static_cast<std::size_t>(p - out);
}

std::string formatDouble(double value, std::string_view sep, int significantDigits)
{
    std::string out(kMaxDoubleText + sep.size(), '\0');
    out.resize(formatDouble(out.data(), value, sep, significantDigits));
    return out;
}

} // namespace pagarel
