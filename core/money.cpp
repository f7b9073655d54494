#include "money.h"

#include "money_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace pagarel
{

namespace
{

// Round f + e to an integer, ties to even, where f is a whole double and e is
// the exact error term of a product; both are exact, so no tie is invented.
std::int64_t roundWholePlusError(double f, double e, bool &ok) noexcept
{
    const double fe = std::floor(e);
    const double fre = e - fe; // exact: e is small next to its own ulp
    double adj = fe;
    if (fre > 0.5) {
        adj = fe + 1.0;
    } else if (fre == 0.5) {
        // A true tie: pick the neighbour that makes the sum even.
        const double low = f + fe;
        adj = (std::fmod(low, 2.0) == 0.0) ? fe : fe + 1.0;
    }
    std::int64_t whole = static_cast<std::int64_t>(f);
    std::int64_t out = 0;
    ok = !__builtin_add_overflow(whole, static_cast<std::int64_t>(adj), &out);
    return out;
}

} // namespace

std::optional<Money> Money::roundedSlowly(double x) noexcept
{
    if (!std::isfinite(x))
        return std::nullopt;
    const double scale = static_cast<double>(kScale);
    const double p = x * scale;
    constexpr double k2p52 = 4503599627370496.0;
    // 2^63 is exactly representable; anything at or beyond it cannot fit.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(std::fabs(p) < kLimit - 4096.0))
        return std::nullopt;
    const double f = std::floor(p);
    const double frac = p - f; // exact
    if (frac != 0.5 && (frac != 0.0 || std::fabs(p) < k2p52))
        return Money(static_cast<std::int64_t>(f) + (frac > 0.5 ? 1 : 0));
    const double e = std::fma(x, scale, -p); // x * 10000 == p + e exactly
    bool ok = true;
    std::int64_t result = 0;
    if (frac == 0.0) {
        result = roundWholePlusError(f, e, ok);
    } else if (e > 0.0) {
        result = static_cast<std::int64_t>(f) + 1;
    } else if (e < 0.0) {
        result = static_cast<std::int64_t>(f);
    } else {
        const auto low = static_cast<std::int64_t>(f);
        result = (low % 2 == 0) ? low : low + 1;
    }
    if (!ok)
        return std::nullopt;
    return Money(result);
}

std::optional<Money> Money::plus(Money other) const noexcept
{
    std::int64_t out = 0;
    if (__builtin_add_overflow(raw_, other.raw_, &out))
        return std::nullopt;
    return Money(out);
}

std::optional<Money> Money::minus(Money other) const noexcept
{
    std::int64_t out = 0;
    if (__builtin_sub_overflow(raw_, other.raw_, &out))
        return std::nullopt;
    return Money(out);
}

std::optional<Money> Money::timesWhole(std::int64_t factor) const noexcept
{
    std::int64_t out = 0;
    if (__builtin_mul_overflow(raw_, factor, &out))
        return std::nullopt;
    return Money(out);
}

std::size_t Money::toChars(char *buf, std::string_view decimalSeparator) const noexcept
{
    return moneytext::write(buf, raw_, decimalSeparator);
}

void Money::appendText(std::string &out, std::string_view decimalSeparator) const
{
    const std::size_t old = out.size();
    out.resize(old + kMaxTextSize + decimalSeparator.size());
    out.resize(old + toChars(out.data() + old, decimalSeparator));
}

std::string Money::text(std::string_view decimalSeparator) const
{
    std::string s;
    appendText(s, decimalSeparator);
    return s;
}

} // namespace pagarel
