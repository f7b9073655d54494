#pragma once

#include "money.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace pagarel
{

// Why a text did not give a value of the wanted type.
enum class ParseStatus {
    Ok,
    NotANumber, // empty, letters, the wrong separator, group separators, exponents...
    OutOfRange, // a number, but outside the target type
};

// The one syntax every numeric field accepts: optional spaces, an optional
// sign, digits with at most one decimal separator (the locale's), optional
// spaces (U+0020 only; a tab or a no-break space is not a number). At least one digit must be present.
ParseStatus parseDouble(std::string_view text, std::string_view decimalSeparator, double &out);
// Whole numbers: the value is rounded to the nearest whole number, ties to even,
// and must then fit the type.
ParseStatus parseInt16(std::string_view text, std::string_view decimalSeparator, std::int16_t &out);
ParseStatus parseUInt8(std::string_view text, std::string_view decimalSeparator, std::uint8_t &out);
// Exact decimal reading, rounded to four decimals (ties to even).
ParseStatus parseMoney(std::string_view text, std::string_view decimalSeparator, Money &out);

// Default text form of a double: at most 15 significant digits, no trailing
// zeros, no group separator, the given decimal separator. Negative zero reads "0".
// More digits (up to 30, which kMaxDoubleText holds) show a binary value
// as it really is.
std::string formatDouble(double value, std::string_view decimalSeparator, int significantDigits = 15);
// The same written at out, which has room for kMaxDoubleText bytes plus the
// separator (k15DigitText with the default 15 digits); returns the length.
inline constexpr std::size_t kMaxDoubleText = 40;
inline constexpr std::size_t k15DigitText = 24;
std::size_t formatDouble(char *out, double value, std::string_view decimalSeparator, int significantDigits = 15);

} // namespace pagarel
