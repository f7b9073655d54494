#pragma once

// What every pay run must satisfy, whatever it was given. Both fuzz targets
// call these; a violated rule prints what broke and traps, so that libFuzzer
// keeps the input as a crash.

#include "paycalculator.h"

#include <string>
#include <string_view>

namespace pagarel::fuzz
{

[[noreturn]] void fail(const char *what, const char *file, int line);

#define PAGAREL_CHECK(cond)                                                                                            \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            ::pagarel::fuzz::fail(#cond, __FILE__, __LINE__);                                                          \
    } while (0)

// Whether the run converts this field, given the category and the boxes.
bool runReads(const PayInput &in, std::string_view field);

// The text of a field by its control name (empty view for an unknown name).
std::string_view fieldText(const PayInput &in, const SelectedCargo &cargo, std::string_view field);

// Every rule a receipt, a refusal or "no category" must keep for this input.
void checkOutcome(const PayInput &in, const SelectedCargo &cargo, std::string_view sep, const PayOutcome &outcome);

// The same input must give the same result, also when the run writes over the
// outcome of an earlier, longer receipt.
void checkRepeatable(const PayCalculator &calc, const PayInput &in, const SelectedCargo &cargo,
                     const PayOutcome &first);

// The JSON answer of the command-line front end must parse back and repeat
// the receipt's texts. Only meaningful when every text is valid UTF-8.
void checkReceiptJson(const Receipt &receipt);
void checkErrorJson(std::string_view field, std::string_view message);

// Every row and total says how it was computed and ends with its own amount.
void checkExplanations(const Receipt &receipt);

bool validUtf8(std::string_view s);

} // namespace pagarel::fuzz
