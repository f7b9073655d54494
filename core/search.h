#pragma once

// Which entered data give a real receipt: a search over the inputs a pay
// office's file can differ in, each answer checked with a full pay run.

#include "compare.h"
#include "money.h"
#include "paycalculator.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pagarel
{

// How a computed receipt stands against the paper, line by line (the k-th
// line of a code against the k-th row of that code) and total by total.
struct Matching {
    int lines = 0;                      // lines on either receipt
    int coinciden = 0;                  // lines that agree
    std::vector<std::string> differing; // codes of lines that do not (each once), then totals' keys
    Money difference;                   // sum of the absolute differences, totals included
    bool reproduces() const noexcept { return differing.empty(); }
};
Matching matchReceipt(const Receipt &computed, const RealReceipt &paper);

// The inputs the search may change, each as the form shows it.
enum class SearchInput : std::uint8_t {
    Category,
    Position,
    HoursMedio,
    HoursSuperior,
    Hours06,
    HoursIncentive,
    Hours113,
    Bracket,
    Zone,
    Incentive,
    Transport,
    Children,
    DiffChildren,
    Spouse,
    Absence,
    Iosper,
    Osplad,
    APORTEJUB,
    Ley4035,
    VELDOR,
    cajacomp,
    Seguro3011,
};

struct InputChange {
    SearchInput input;
    std::string caption; // the form's words for the input: "Antigüedad"
    std::string before;  // "Entre 2 y 5 años"
    std::string after;   // "Entre 5 y 7 años"
    // "Antigüedad: Entre 2 y 5 años → Entre 5 y 7 años"
    std::string text() const;
};

struct SearchCandidate {
    PayInput input;      // the entered data with the changes applied
    SelectedCargo cargo; // the selection form with them
    std::vector<InputChange> changes;
    // Catalogue codes that give the same points, when the position changes
    // to one of several.
    std::vector<std::string> positions;
    Matching matching;
};

struct SearchResult {
    // Up to the requested number, best first: those that reproduce every line
    // by fewest changes; when none does, the closest.
    std::vector<SearchCandidate> candidates;
    bool found = false;     // the first candidate reproduces the paper
    bool cancelled = false; // stopped before the end: the candidates are those found so far
    std::string message;    // "No encontré datos que den este recibo" when not found
};

// The search. The calculator's decimal separator writes every number it
// types into the candidates' texts. A caller on another thread may set stop
// to end it early.
SearchResult searchInputs(const PayCalculator &calculator, const PayInput &entered, const SelectedCargo &cargo,
                          const RealReceipt &paper, int maxCandidates = 5, const std::atomic_bool *stop = nullptr);

// Every input searched by trying each value in turn and running the pay run,
// without pruning: the yardstick the search is measured against. Returns how
// many runs it made and whether any reproduced the paper.
struct NaiveOutcome {
    std::int64_t runs = 0;
    bool found = false;
};
NaiveOutcome naiveSearch(const PayCalculator &calculator, const PayInput &entered, const SelectedCargo &cargo,
                         const RealReceipt &paper);

} // namespace pagarel
