// The search for the data behind a real receipt, timed on a 20-line receipt,
// against the naive enumeration it prunes.

#include "catalogue.h"
#include "paycalculator.h"
#include "search.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <variant>

using namespace pagarel;

namespace
{

void setBracket(PayInput &in, int bracket)
{
    in.seniorityBracket = bracket;
}

Money printed(Money m)
{
    const std::int64_t r = m.raw();
    return Money::fromRaw((r < 0 ? r - 50 : r + 50) / 100 * 100);
}

// 734 with every allowance, absences and four deductions: 20 lines. The
// office's file differs from the entered data in the bracket, the zone and
// the union dues box.
struct Case20 {
    PayInput entered;
    SelectedCargo cargo = selectionAfterTyping("734");
    RealReceipt paper;

    explicit Case20(bool reachable = true)
    {
        entered.category = Category::Cargo;
        setBracket(entered, 3);
        entered.zona = 1;
        entered.transporte = true;
        entered.cantkm = "120";
        entered.hijos = true;
        entered.cantidadhijos = "2";
        entered.hijosdisc = true;
        entered.cantidadhijosdisc = "1";
        entered.conyuge = true;
        entered.dinasist = "2";
        entered.Iosper = entered.APORTEJUB = entered.Ley4035 = true;

        PayInput office = entered;
        setBracket(office, 5);
        office.zona = 2;
        office.VELDOR = true;
        const PayOutcome out = PayCalculator(",").run(office, cargo);
        const Receipt &r = std::get<Receipt>(out);
        for (int i = 0; i < r.rowIndex; ++i)
            paper.lines.push_back({std::string(r.rows[static_cast<std::size_t>(i)].code),
                                   printed(r.rows[static_cast<std::size_t>(i)].amount)});
        paper.thaberes = printed(r.totalEarnings);
        paper.tdescuentos = printed(r.totalDeductions);
        paper.liquido = printed(r.netPay);
        if (!reachable)
            paper.lines[0].amount = *paper.lines[0].amount.plus(Money::fromRaw(3300)); // no points give this 001
        if (paper.lines.size() != 20) {
            std::fprintf(stderr, "search_bench: the receipt has %zu lines, not 20\n", paper.lines.size());
            std::exit(1);
        }
    }
};

void BM_Search20(benchmark::State &state)
{
    const Case20 c;
    const PayCalculator calc(",");
    if (!searchInputs(calc, c.entered, c.cargo, c.paper).found) {
        std::fprintf(stderr, "search_bench: the search no longer finds the office's data\n");
        std::exit(1);
    }
    for (auto _ : state) {
        SearchResult r = searchInputs(calc, c.entered, c.cargo, c.paper);
        benchmark::DoNotOptimize(r);
    }
}

// A paper no data reproduces: the search ends with the closest.
void BM_Search20NotFound(benchmark::State &state)
{
    const Case20 c(false);
    const PayCalculator calc(",");
    for (auto _ : state) {
        SearchResult r = searchInputs(calc, c.entered, c.cargo, c.paper);
        benchmark::DoNotOptimize(r);
    }
}

// Every catalogue position × bracket × zone × incentive × days, the boxes as
// the paper shows them; children and kilometres are not even tried.
void BM_Naive20(benchmark::State &state)
{
    const Case20 c;
    const PayCalculator calc(",");
    std::int64_t runs = 0;
    for (auto _ : state) {
        NaiveOutcome r = naiveSearch(calc, c.entered, c.cargo, c.paper);
        runs = r.runs;
        benchmark::DoNotOptimize(r);
    }
    state.counters["runs"] = static_cast<double>(runs);
}

BENCHMARK(BM_Search20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Search20NotFound)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Naive20)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
