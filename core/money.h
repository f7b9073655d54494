#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pagarel
{

// A signed amount with exactly four decimal places, held as a count of
// ten-thousandths. Sums and differences are exact; anything that would not
// fit is reported as an empty optional instead of wrapping.
class Money
{
public:
    static constexpr std::int64_t kScale = 10000;

    constexpr Money() noexcept = default;
    static constexpr Money fromRaw(std::int64_t tenThousandths) noexcept { return Money(tenThousandths); }
    // A whole number of pesos, such as 110 (fractions such as 234.61 go through fromRaw).
    static constexpr Money whole(std::int32_t units) noexcept { return Money(std::int64_t{units} * kScale); }

    // Rounds a binary64 value to the nearest ten-thousandth, ties to even.
    // The tie is judged on the exact value of the double, not on a rounded
    // scaling of it. Empty when the result does not fit (or x is not finite).
    static std::optional<Money> fromDouble(double x) noexcept
    {
        // Below 2^52 the product's rounding error is at most a quarter of a
        // ten-thousandth, so its truncation and fraction are exact and only an
        // apparent tie needs the exact error term (roundedSlowly).
        const double p = x * static_cast<double>(kScale);
        if (p > -4503599627370496.0 && p < 4503599627370496.0) {
            const auto t = static_cast<std::int64_t>(p);    // toward zero
            const double frac = p - static_cast<double>(t); // exact, in (-1, 1)
            if (frac > -0.5 && frac < 0.5)
                return Money(t);
            if (frac > 0.5)
                return Money(t + 1);
            if (frac < -0.5)
                return Money(t - 1);
        }
        return roundedSlowly(x);
    }

    constexpr std::int64_t raw() const noexcept { return raw_; }
    // The nearest double to the amount.
    double toDouble() const noexcept { return static_cast<double>(raw_) / static_cast<double>(kScale); }

    // Amount × rate in binary64, rounded back to Money.
    std::optional<Money> times(double rate) const noexcept { return fromDouble(toDouble() * rate); }

    std::optional<Money> plus(Money other) const noexcept;
    std::optional<Money> minus(Money other) const noexcept;
    std::optional<Money> timesWhole(std::int64_t factor) const noexcept;

    // Default text form: no group separator, no trailing zeros, a leading
    // minus for negative amounts and the given decimal separator.
    std::string text(std::string_view decimalSeparator) const;
    void appendText(std::string &out, std::string_view decimalSeparator) const;
    // Writes the text form into buf (at least kMaxTextSize + separator size bytes); returns its length.
    static constexpr std::size_t kMaxTextSize = 21;
    std::size_t toChars(char *buf, std::string_view decimalSeparator) const noexcept;

    friend constexpr bool operator==(Money a, Money b) noexcept = default;
    friend constexpr auto operator<=>(Money a, Money b) noexcept = default;

private:
    constexpr explicit Money(std::int64_t raw) noexcept : raw_(raw) {}
    // Ties, huge values and non-finite ones.
    static std::optional<Money> roundedSlowly(double x) noexcept;
    std::int64_t raw_ = 0;
};

} // namespace pagarel
