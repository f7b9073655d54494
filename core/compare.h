#pragma once

// Checks a computed receipt against the one the province paid: line by line,
// to the centavo, with the single input that explains each difference when
// there is one.

#include "explain.h"
#include "paycalculator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pagarel
{

// One line of the paper receipt: its code and its amount as printed.
struct RealLine {
    std::string code;
    Money amount;
};

struct RealReceipt {
    std::vector<RealLine> lines; // in the paper's order; a code may appear twice
    std::optional<Money> thaberes;
    std::optional<Money> tdescuentos;
    std::optional<Money> liquido;
};

enum class LineState {
    Coincide,    // equal to the centavo
    Difiere,     // on both receipts, different amounts
    Falta,       // computed, not on the paper
    NoCalculado, // on the paper, not computed
};

// "coincide", "difiere", "falta", "no_calculado".
std::string_view stateName(LineState state) noexcept;

// The inputs a difference can be put down to, one at a time.
enum class Knob : std::uint8_t {
    None,
    Bracket,
    Zone,
    Incentive, // the "Incentivo" box
    Position,  // another position of the catalogue
    BasicPoints,
    ComplementPoints,
    FullDayPoints,
    ExtendedDayPoints,
    TardifPoints,
    HoursMedio,
    HoursSuperior,
    Hours06,
    HoursIncentive,
    Hours113,
    Transport, // the box and its kilometres
    Children,  // the box and its count
    DiffChildren,
    Spouse,
    Days,
    Iosper,
    Osplad,
    Pension,
    Law4035,
    UnionDues,
    CompensationFund,
    Insurance,
};

// A single change of input after which the run gives the paper's amounts.
struct Cause {
    Knob knob = Knob::None;
    PayInput input;          // the input with the change made
    SelectedCargo cargo;     // the selection with the change made
    std::string value;       // how the changed value reads ("Entre 5 y 7 años (30 %)")
    std::string was;         // how the run's own value reads
    bool wholePaper = false; // every line of the paper agrees after the change
};

struct ComparedLine {
    std::string code;
    std::string_view conceptText; // Pagarel's; empty for a code Pagarel does not know
    std::optional<Column> column; // empty for a code Pagarel does not know
    std::optional<Money> calculated;
    std::optional<Money> real;
    std::optional<Money> difference; // real − calculated, when both are there
    LineState state = LineState::Coincide;
    std::string cause; // Spanish; empty when the line coincides
    std::optional<Cause> explainedBy;
    int row = -1;   // Pagarel's row, or -1
    int paper = -1; // the paper's line, or -1
};

struct ComparedTotal {
    Total total = Total::Earnings;
    Money calculated;
    std::optional<Money> real;
    std::optional<Money> difference;
    LineState state = LineState::Falta; // Falta when the paper gives no total
    std::string cause;
};

struct Comparison {
    bool coincide = true; // every line and every total the paper gives
    std::vector<ComparedLine> lines;
    ComparedTotal totals[3];
};

// The centavos a computed amount may be printed as, [low, high]: equal but
// on an exact half centavo.
std::pair<std::int64_t, std::int64_t> printableCentavos(Money m) noexcept;

// The range of centavos a column's rows add up to when each is printed to
// the centavo; the two 052 rows show one amount, counted once.
std::pair<std::int64_t, std::int64_t> printedSum(const Receipt &r, Column column) noexcept;

// Whether an amount printed to the centavo agrees with a computed one:
// the computed amount rounded half away from zero, or either neighbour on an
// exact half centavo.
bool agreesToTheCentavo(Money computed, Money printed) noexcept;

// receipt is what calculator gave for input and cargo; alternatives are tried
// with the same calculator.
Comparison compareWithReal(const PayCalculator &calculator, const PayInput &input, const SelectedCargo &cargo,
                           const Receipt &receipt, const RealReceipt &real);

} // namespace pagarel
