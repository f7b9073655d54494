#pragma once

// The paper receipt a request may carry ("recibo"), and the comparison its
// answer then gains ("cotejo").

#include "answer.h"
#include "compare.h"

#include <simdjson.h>

#include <string>
#include <string_view>

namespace pagarel::cli
{

// An amount as a paper prints it, in the request's locale: optional spaces
// and "$", a sign, digits with the locale's group separators in threes and at
// most two decimals. Empty when the text is no such amount; why says what is wrong.
std::optional<Money> readPrintedAmount(std::string_view text, std::string_view decimalSeparator,
                                       std::string_view groupSeparator, std::string &why);

// The value of "recibo"; false with the reason, in Spanish, naming "recibo".
bool readRecibo(simdjson::dom::element value, std::string_view decimalSeparator, std::string_view groupSeparator,
                RealReceipt &out, std::string &error);

// "cotejo": {"coincide", "lineas", "totales"}, amounts as the receipt's own ("$ " and the text form).
void writeCotejoJson(OutBuffer &out, const Comparison &comparison, std::string_view decimalSeparator);

// The comparison as lines of text, for the plain receipt.
std::string cotejoText(const Comparison &comparison, std::string_view decimalSeparator);

} // namespace pagarel::cli
