#pragma once

// How each line of a receipt was computed, for checking it against a real one.

#include "receipt.h"

#include <string>

namespace pagarel
{

// A short Spanish text stating the rule of row `index` with the very numbers
// the run used, written with the run's decimal separator and ending in "= "
// followed by the amount's text form (no currency sign). Built from the
// figures the run kept; nothing is computed again.
std::string explainRow(const Receipt &receipt, int index);

enum class Total { Earnings, Deductions, Net };

// The sum behind "Total Haberes", "Total descuentos" or "Liquido a pagar".
std::string explainTotal(const Receipt &receipt, Total total);

// The bracket option's caption ("Entre 2 y 5 años"; 0 reads "sin antigüedad elegida").
std::string_view seniorityBracketName(int bracket) noexcept;
// The zone's name ("Desfavorable"); empty outside 0 .. 4.
std::string_view zoneName(int zona) noexcept;

} // namespace pagarel
