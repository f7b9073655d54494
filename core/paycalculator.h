#pragma once

#include "payinput.h"
#include "receipt.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace pagarel
{

// "Calcular" with no category chosen.
struct NoCategory {
};

// A run that cannot give a sound receipt: a text the run converts is not a
// number or out of range, a count too large, or an amount that overflows.
struct Refusal {
    std::optional<Field> fieldId; // the text at fault; empty only when no input can be blamed
    std::string_view field;       // its control name, e.g. "cantkm" (empty with no fieldId)
    std::string message;          // Spanish, names the field as the form labels it
};

using PayOutcome = std::variant<Receipt, NoCategory, Refusal>;

// The pay run: PayInput + SelectedCargo in, Receipt out. Keeps no state
// between runs; the decimal separator is the user's locale's.
class PayCalculator
{
public:
    explicit PayCalculator(std::string decimalSeparator = ",") : sep_(std::move(decimalSeparator)) {}

    PayOutcome run(const PayInput &input, const SelectedCargo &cargo) const;
    // Same as run(), writing into an existing outcome to reuse its buffers.
    void run(const PayInput &input, const SelectedCargo &cargo, PayOutcome &out) const;

    const std::string &decimalSeparator() const noexcept { return sep_; }

private:
    std::string sep_;
};

} // namespace pagarel
