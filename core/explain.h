#pragma once

// How each line of a receipt was computed, for checking it against a real one.

#include "receipt.h"

#include <string>
#include <string_view>
#include <vector>

namespace pagarel
{

// A short Spanish text stating the rule of row `index` with the very numbers
// the run used, written with the run's decimal separator and ending in "= "
// followed by the amount's text form (no currency sign). Built from the
// figures the run kept; nothing is computed again. A product reads as a
// person works it out on paper; where the binary arithmetic of the run went
// the other way on a half, the text says so. Subtraction and negative
// numbers are written with the ASCII hyphen-minus, as the receipt writes them.
std::string explainRow(const Receipt &receipt, int index);

enum class Total { Earnings, Deductions, Net };

// The sum behind "Total Haberes", "Total descuentos" or "Liquido a pagar".
std::string explainTotal(const Receipt &receipt, Total total);

// A row of the fixed order that the run did not write, and why.
struct NotPaid {
    Item item;
    std::string_view code;
    std::string_view conceptText;
    std::string reason; // "no se paga: …" or "no se descuenta: …", without the code
};

// Why the run did not write the row of `item` ("no se paga: la casilla Incentivo está desmarcada").
std::string whyNotPaid(const Receipt &receipt, Item item);

// Every row of the fixed order that the receipt does not carry, in that order.
std::vector<NotPaid> rowsNotPaid(const Receipt &receipt);

// The bracket option's caption ("Entre 2 y 5 años"; 0 reads "sin antigüedad elegida").
std::string_view seniorityBracketName(int bracket) noexcept;
// The zone's name ("Desfavorable"); empty outside 0 .. 4.
std::string_view zoneName(int zona) noexcept;

} // namespace pagarel
