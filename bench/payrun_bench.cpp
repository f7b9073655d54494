// One pay run, timed: the fullest receipt the engine can give (26 rows) and
// a short hours receipt.

#include "catalogue.h"
#include "explain.h"
#include "paycalculator.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace pagarel;

namespace
{

// Every row a receipt can hold: a position with complement, both 052 rows and
// a differentiated task, a low enough basic above 900 points that the minimum
// top-up (172) is paid, a bracket, a zone, transport, three children one of
// them differentiated, the spouse, two days of absence (440) and all seven
// deductions.
struct FullCase {
    PayInput input;
    SelectedCargo cargo;

    FullCase()
    {
        const int row = *PositionCatalogue::findByCode("651"); // 971 basic, 170 complement points
        const CargoRecord &r = PositionCatalogue::rowAt(row);
        cargo.row = row;
        cargo.codeRow = row;
        cargo.codeText = std::string(r.code);
        cargo.nameText = std::string(r.name);
        cargo.basicText = std::string(r.basicPoints);
        cargo.complementText = std::string(r.complementPoints);
        cargo.fullDayText = "1";
        cargo.extendedDayText = "1";
        cargo.tardifText = "150";

        input.category = Category::Cargo;
        input.seniorityBracket = 2;
        input.seniorityPercent = Scale::september2008().brackets[1].percent;
        input.porcantig = "10 %";
        input.zona = 1;
        input.transporte = true;
        input.cantkm = "40";
        input.hijos = true;
        input.cantidadhijos = "2";
        input.hijosdisc = true;
        input.cantidadhijosdisc = "1";
        input.conyuge = true;
        input.dinasist = "2";
        input.Iosper = input.Osplad = input.APORTEJUB = input.Ley4035 = input.VELDOR = input.cajacomp =
            input.Seguro3011 = true;
        input.Docente = "Pérez, Ana María";
    }
};

// Twelve secondary-level hours and nothing else: 001, 006, 014, 113, 188.
struct ShortCase {
    PayInput input;
    SelectedCargo cargo;

    ShortCase()
    {
        input.category = Category::HsMedio;
        input.numerohorasmed = "12";
        input.numhorascod113 = "12";
    }
};

// A benchmark of the wrong receipt measures nothing: check the rows first.
template <std::size_t N>
void requireRows(const PayInput &input, const SelectedCargo &cargo, const std::array<std::string_view, N> &codes)
{
    const PayOutcome out = PayCalculator(",").run(input, cargo);
    const auto *receipt = std::get_if<Receipt>(&out);
    bool same = receipt && receipt->rowIndex == static_cast<int>(N);
    for (std::size_t i = 0; same && i < N; ++i)
        same = receipt->rows[i].code == codes[i];
    if (!same) {
        std::fprintf(stderr, "payrun_bench: the benchmark input no longer gives the %zu expected rows\n", N);
        std::exit(1);
    }
}

constexpr std::array<std::string_view, 26> kFullCodes = {
    "001", "002",  "052",  "052",  "016",  "010", "078", "006", "014", "084", "113", "188", "172",
    "029", "1001", "1002", "1003", "1010", "440", "505", "508", "502", "504", "332", "512", "510"};
constexpr std::array<std::string_view, 5> kShortCodes = {"001", "006", "014", "113", "188"};

// A fresh outcome each time, as a caller that keeps nothing between runs gets it.
template <class Case> void BM_Run(benchmark::State &state)
{
    const Case c;
    const PayCalculator calc(",");
    for (auto _ : state) {
        PayOutcome out = calc.run(c.input, c.cargo);
        benchmark::DoNotOptimize(out);
    }
}

// Reusing one outcome, as a form that keeps its last receipt can.
template <class Case> void BM_RunReuse(benchmark::State &state)
{
    const Case c;
    const PayCalculator calc(",");
    PayOutcome out;
    for (auto _ : state) {
        calc.run(c.input, c.cargo, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

// The run and every line's explanation, as "--explicar" and the receipt's
// tool tips ask for them.
void BM_Run26Explained(benchmark::State &state)
{
    const FullCase c;
    const PayCalculator calc(",");
    PayOutcome out;
    for (auto _ : state) {
        calc.run(c.input, c.cargo, out);
        const Receipt &r = std::get<Receipt>(out);
        std::size_t length = 0;
        for (int i = 0; i < r.rowIndex; ++i)
            length += explainRow(r, i).size();
        for (Total t : {Total::Earnings, Total::Deductions, Total::Net})
            length += explainTotal(r, t).size();
        benchmark::DoNotOptimize(length);
    }
}

void BM_Run26(benchmark::State &state)
{
    BM_Run<FullCase>(state);
}
void BM_Run26Reuse(benchmark::State &state)
{
    BM_RunReuse<FullCase>(state);
}
void BM_RunShort(benchmark::State &state)
{
    BM_Run<ShortCase>(state);
}
void BM_RunShortReuse(benchmark::State &state)
{
    BM_RunReuse<ShortCase>(state);
}

BENCHMARK(BM_Run26);
BENCHMARK(BM_Run26Reuse);
BENCHMARK(BM_Run26Explained);
BENCHMARK(BM_RunShort);
BENCHMARK(BM_RunShortReuse);

} // namespace

int main(int argc, char **argv)
{
    {
        const FullCase full;
        requireRows(full.input, full.cargo, kFullCodes);
        const ShortCase shortCase;
        requireRows(shortCase.input, shortCase.cargo, kShortCodes);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
