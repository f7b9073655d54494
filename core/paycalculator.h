#pragma once

#include "payinput.h"
#include "receipt.h"
#include "scale.h"

#include <array>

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

namespace detail
{

// The scale's numbers as the receipt's detail cells write them, made once
// per calculator rather than on every run.
struct ScaleTexts {
    explicit ScaleTexts(const Scale &scale);

    std::array<std::string, 12> seniority; // "10 %", by bracket 1 .. 12
    std::array<std::string, 7> deductions; // "3 %", "0,6 %", from Item::Iosper on
    std::string decreeCapMedio, decreeCapSuperior;
    std::string incentiveCapMedio, incentiveCapSuperior;
    std::string code113CapMedio, code113CapSuperior;
};

} // namespace detail

// The pay run: PayInput + SelectedCargo in, Receipt out. Keeps no state
// between runs; the decimal separator is the user's locale's. The scale must
// outlive the calculator and the receipts it makes (their explanations read it).
class PayCalculator
{
public:
    explicit PayCalculator(std::string decimalSeparator = ",", const Scale &scale = Scale::september2008())
        : sep_(std::move(decimalSeparator)), scale_(&scale), texts_(scale)
    {
    }

    PayOutcome run(const PayInput &input, const SelectedCargo &cargo) const;
    // Same as run(), writing into an existing outcome to reuse its buffers.
    void run(const PayInput &input, const SelectedCargo &cargo, PayOutcome &out) const;

    const std::string &decimalSeparator() const noexcept { return sep_; }
    const Scale &scale() const noexcept { return *scale_; }

private:
    std::string sep_;
    const Scale *scale_;
    detail::ScaleTexts texts_;
};

} // namespace pagarel
