/*
 * Tests the search that starts from the data a person entered and a receipt printed by a pay
 * office, and looks for changed inputs whose run reproduces that paper to the centavo. Each paper
 * is built by running the office's data and turning the Receipt into a RealReceipt with paperOf,
 * which rounds every amount as a paper prints it. matchReceipt pairs the run's rows with the
 * paper's lines, and searchInputs returns ranked candidates naming their changes. Every candidate
 * is run again through receiptOf and matched afresh rather than trusted. The cases cover the
 * half-centavo rule, line pairing, a table under both decimal separators, hostile papers,
 * cancellation and a seeded generator of thousands of offices.
 */
#include "catalogue.h"
#include "paycalculator.h"
#include "run_inputs.h"
#include "search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace pagarel;
using namespace pagarel::test;

namespace
{

// A computed amount as the paper prints it: to the centavo, half away from zero.
Money printed(Money m)
{
    // Money's raw unit is the ten-thousandth. Adding 50 (or subtracting it below zero) before the
    // truncating division by 100 rounds half away from zero: 681750 becomes 681800, which is
    // 68,18, and -50 becomes -100.
    const std::int64_t r = m.raw();
    const std::int64_t q = (r < 0 ? r - 50 : r + 50) / 100;
    return Money::fromRaw(q * 100);
}

// None leaves the three totals as a default RealReceipt has them, so only the lines are compared.
enum class Totals { None, Rounded, SumOfLines };

// The real receipt a pay office printed from these data: its totals rounded
// from the exact ones, or added up from the printed lines (052 once).
RealReceipt paperOf(const Receipt &r, Totals totals = Totals::Rounded)
{
    // The sums are kept in raw units of already printed amounts, so SumOfLines totals can differ
    // from Rounded ones by a centavo or more.
    RealReceipt p;
    std::int64_t earnings = 0;
    std::int64_t deductions = 0;
    bool jornada = false;
    for (int i = 0; i < r.rowIndex; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        p.lines.push_back({std::string(row.code), printed(row.amount)});
        // std::exchange returns the old flag and sets it, so the first 052 row is summed and every
        // later 052 row is listed but left out of the totals.
        if (row.code == "052" && std::exchange(jornada, true))
            continue;
        (row.column == Column::Earnings ? earnings : deductions) += printed(row.amount).raw();
    }
    // Rounded prints each exact total on its own; SumOfLines adds the printed lines, with net pay
    // as their difference, as an office that totals by hand would.
    if (totals == Totals::Rounded) {
        p.thaberes = printed(r.totalEarnings);
        p.tdescuentos = printed(r.totalDeductions);
        p.liquido = printed(r.netPay);
    } else if (totals == Totals::SumOfLines) {
        p.thaberes = Money::fromRaw(earnings);
        p.tdescuentos = Money::fromRaw(deductions);
        p.liquido = Money::fromRaw(earnings - deductions);
    }
    return p;
}

SelectedCargo position(const char *code)
{
    return selectionAfterTyping(code);
}

// Applying the candidate reproduces the paper, checked afresh.
void expectReproduces(const SearchCandidate &c, const RealReceipt &paper, const std::string &sep)
{
    // Reruns with the same separator, so a candidate whose inputs only match under the other
    // separator's reading would fail here.
    const Receipt r = receiptOf(c.input, c.cargo, sep);
    const Matching m = matchReceipt(r, paper);
    EXPECT_TRUE(m.reproduces()) << "still differ: " << (m.differing.empty() ? "" : m.differing.front());
    // Every paired line must coincide, not only the summed difference fall within tolerance.
    EXPECT_EQ(m.coinciden, m.lines);
}

// The change texts in the candidate's order, for comparing with a table row as plain strings.
std::vector<std::string> changeTexts(const SearchCandidate &c)
{
    std::vector<std::string> out;
    for (const InputChange &ch : c.changes)
        out.push_back(ch.text());
    return out;
}

// --- agreement to the centavo ---

struct AgreeCase {
    // Both amounts are raw ten-thousandths; the printed one is expected to be a whole number of
    // centavos.
    std::int64_t computed; // ten-thousandths
    std::int64_t printed;
    bool agrees;
};

// ctest lists a case by its values, not by its bytes.
void PrintTo(const AgreeCase &c, std::ostream *os)
{
    *os << c.computed << " against " << c.printed << (c.agrees ? " agrees" : " differs");
}

class AgreeToCentavo : public ::testing::TestWithParam<AgreeCase>
{
};

// From the table: 1234567 rounds to 123,46 and agrees only with that; 1234550 is exactly half, so
// 123,45 and 123,46 both agree but 123,44 does not; 1234567 against itself fails because a paper
// never shows sub-centavo digits.
TEST_P(AgreeToCentavo, RoundsHalfAwayFromZeroAndTakesEitherSideOnTheHalf)
{
    const AgreeCase c = GetParam();
    EXPECT_EQ(agreesToTheCentavo(Money::fromRaw(c.computed), Money::fromRaw(c.printed)), c.agrees)
        << c.computed << " against " << c.printed;
}

INSTANTIATE_TEST_SUITE_P(Table, AgreeToCentavo,
                         ::testing::Values(AgreeCase{1234567, 1234600, true}, AgreeCase{1234567, 1234500, false},
                                           AgreeCase{1234549, 1234500, true}, AgreeCase{1234549, 1234600, false},
                                           AgreeCase{1234551, 1234600, true}, AgreeCase{1234551, 1234500, false},
                                           AgreeCase{1234550, 1234500, true}, AgreeCase{1234550, 1234600, true},
                                           AgreeCase{1234550, 1234400, false}, AgreeCase{-1234567, -1234600, true},
                                           AgreeCase{-1234567, -1234500, false}, AgreeCase{-1234550, -1234500, true},
                                           AgreeCase{-1234550, -1234600, true}, AgreeCase{-50, 0, true},
                                           AgreeCase{-50, -100, true}, AgreeCase{49, 0, true},
                                           AgreeCase{49, 100, false}, AgreeCase{1772888, 1772900, true},
                                           AgreeCase{1234567, 1234567, false} /* a paper prints centavos */,
                                           AgreeCase{0, 100, false}));

// --- line by line ---

TEST(MatchReceipt, PairsEachCodeInOrderAndCountsMissingLinesOnEitherSide)
{
    // 734 with the typical data: 001 002 016 010 078 006 014 084 113 188 505 502.
    const Receipt r = receiptOf(typicalInput(), position("734"));
    // A paper made from the same run with rounded totals pairs every row with one line, so lines
    // equals rowIndex.
    RealReceipt p = paperOf(r);
    EXPECT_TRUE(matchReceipt(r, p).reproduces());
    EXPECT_EQ(matchReceipt(r, p).lines, r.rowIndex);

    // Four differences: 010 one centavo up, 078 missing, an extra 999 worth 5, and thaberes one
    // peso up.
    RealReceipt off = p;
    off.lines[3].amount = *off.lines[3].amount.plus(Money::fromRaw(100)); // 010 one centavo up
    off.lines.erase(off.lines.begin() + 4);                               // no 078 on the paper
    off.lines.push_back({"999", Money::whole(5)});                        // a code only on the paper
    off.thaberes = *off.thaberes->plus(Money::whole(1));
    const Matching m = matchReceipt(r, off);
    EXPECT_FALSE(m.reproduces());
    // The paper-only 999 adds one line to the run's count while the missing 078 still counts from
    // the run's side; 010 and 078 fail, leaving rowIndex - 2 coinciding. Differing lists the run's
    // codes in order, then paper-only codes, then totals.
    EXPECT_EQ(m.lines, r.rowIndex + 1);
    EXPECT_EQ(m.coinciden, r.rowIndex - 2);
    EXPECT_EQ(m.differing, (std::vector<std::string>{"010", "078", "999", "thaberes"}));
    // One centavo (100) plus the missing 078 as printed plus 999's five pesos (50000) plus
    // thaberes' one peso (10000); the tolerance of 100 allows one centavo of rounding.
    const std::int64_t expected = 100 + printed(r.rows[4].amount).raw() + 50000 + 10000;
    EXPECT_NEAR(static_cast<double>(m.difference.raw()), static_cast<double>(expected), 100);
}

TEST(MatchReceipt, TwoLinesOf052PairWithTheRunsTwoRows)
{
    // Typed points with both working-day kinds give two 052 rows.
    PayInput in = cargoInput();
    // Typed points, with both working-day kinds nonzero, give two 052 rows.
    const SelectedCargo c = customPoints("1000", "0", "100", "100", "0");
    const Receipt r = receiptOf(in, c);
    const RealReceipt p = paperOf(r);
    ASSERT_EQ(std::count_if(p.lines.begin(), p.lines.end(), [](const RealLine &l) { return l.code == "052"; }), 2);
    EXPECT_TRUE(matchReceipt(r, p).reproduces());
    RealReceipt one = p;
    one.lines.erase(
        std::find_if(one.lines.begin(), one.lines.end(), [](const RealLine &l) { return l.code == "052"; }));
    // The printed totals still hold the missing line: only 052 differs.
    EXPECT_EQ(matchReceipt(r, one).differing, (std::vector<std::string>{"052"}));
    EXPECT_EQ(matchReceipt(r, one).coinciden, r.rowIndex - 1);
}

// --- the search, case by case ---

struct SearchCase {
    // The name also becomes the test's name through caseName.
    const char *name;
    std::function<PayInput()> entered;
    const char *enteredCode;                                  // the selection form's code; empty for hours
    std::function<void(PayInput &, SelectedCargo &)> onPaper; // how the office's data differ
    std::vector<std::string> changes;                         // what the best candidate says, in order
    std::vector<std::string> positions;                       // codes named when several share the points
};

// Each parameter pairs a case with a decimal separator, so every case runs under both.
class SearchTable : public ::testing::TestWithParam<std::tuple<SearchCase, const char *>>
{
};

// The case's name and the decimal separator, as ctest lists them.
void PrintTo(const SearchTable::ParamType &p, std::ostream *os)
{
    *os << std::get<0>(p).name << " with \"" << std::get<1>(p) << '"';
}

TEST_P(SearchTable, FindsTheDataAndNamesTheChanges)
{
    // onPaper edits a copy of the entered data into the office's data; the paper is that copy's
    // run, and the search starts from the unedited entered data.
    const auto &[c, sep] = GetParam();
    const PayInput entered = c.entered();
    // An empty code marks an hour category, where no position is selected.
    const SelectedCargo cargo = *c.enteredCode ? position(c.enteredCode) : SelectedCargo{};
    PayInput office = entered;
    SelectedCargo officeCargo = cargo;
    c.onPaper(office, officeCargo);
    const RealReceipt paper = paperOf(receiptOf(office, officeCargo, sep));

    const SearchResult res = searchInputs(PayCalculator(sep), entered, cargo, paper);
    ASSERT_TRUE(res.found) << c.name;
    ASSERT_FALSE(res.candidates.empty());
    EXPECT_TRUE(res.message.empty());
    EXPECT_EQ(changeTexts(res.candidates.front()), c.changes) << c.name;
    EXPECT_EQ(res.candidates.front().positions, c.positions) << c.name;
    // At most five candidates; each may carry at most two changes beyond the expected ones, or
    // three when none are expected.
    EXPECT_LE(res.candidates.size(), 5u);
    for (const SearchCandidate &cand : res.candidates) {
        expectReproduces(cand, paper, sep);
        EXPECT_LE(cand.changes.size(), std::max<std::size_t>(c.changes.size(), 1) + 2);
    }
    // Best first: never more changes than a later candidate.
    for (std::size_t i = 1; i < res.candidates.size(); ++i)
        EXPECT_LE(res.candidates[i - 1].changes.size(), res.candidates[i].changes.size());
}

// Twelve N. Medio hours with all three other hour fields at 12 too, so the search has each of them
// to change.
PayInput hoursMedio()
{
    PayInput in = hoursInput(Category::HsMedio, "12");
    in.numhorascod06 = "12";
    in.numhorasincen = "12";
    in.numhorascod113 = "12";
    setBracket(in, 3);
    in.Iosper = in.APORTEJUB = true;
    return in;
}

const SearchCase kCases[] = {
    {"nothing differs", typicalInput, "734", [](PayInput &, SelectedCargo &) {}, {}, {}},
    {"seniority bracket",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) { setBracket(in, 4); },
     {"Antigüedad: Entre 2 y 5 años → Entre 5 y 7 años"},
     {}},
    {"zone",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) { in.zona = 3; },
     {"Zona: Alejada radio urbano → Muy desfavorable"},
     {}},
    {"incentive box",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) { in.opincentivo = false; },
     {"Incentivo: sí → no"},
     {}},
    {"a deduction box",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) { in.VELDOR = true; },
     {"VELDOR: no → sí"},
     {}},
    {"spouse and pension",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) {
         in.conyuge = true;
         in.APORTEJUB = false;
     },
     {"Conyuge: no → sí", "Aporte jubilatorio: sí → no"},
     {}},
    {"children",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) {
         in.hijos = true;
         in.cantidadhijos = "3";
     },
     {"Hijos: no → sí, 3"},
     {}},
    {"children with a disability",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) {
         in.hijosdisc = true;
         in.cantidadhijosdisc = "2";
     },
     {"Hijos Diferenc: no → sí, 2"},
     {}},
    {"days of absence",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) { in.dinasist = "2"; },
     {"Días de inasistencias justificadas: 0 → 2"},
     {}},
    {"transport below its cap",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) {
         in.transporte = true;
         in.cantkm = "300";
     },
     {"Transporte: no → sí, 300 km"},
     {}},
    {"transport at its cap",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) {
         // The cap test weighs km × 0,13472 × 4 against 161,8: 300 km give 161,664, below it, and
         // every count from 301 up (162,20288) reaches it and pays the same, so the search names
         // 301 for the paper's 450.
         in.transporte = true;
         in.cantkm = "450";
     },
     {"Transporte: no → sí, 301 km"},
     {}},
    {"transport kilometres",
     [] {
         PayInput in = typicalInput();
         in.transporte = true;
         in.cantkm = "40";
         return in;
     },
     "734",
     [](PayInput &in, SelectedCargo &) { in.cantkm = "57"; },
     {"Transporte: sí, 40 km → sí, 57 km"},
     {}},
    {"a position that shares its points",
     typicalInput,
     "734",
     [](PayInput &, SelectedCargo &c) { c = position("788"); },
     {"Cargo: 734 Asistente Social → 788 " +
      std::string(PositionCatalogue::rowAt(*PositionCatalogue::findByCode("788")).name) + " (o 609)"},
     {"788", "609"}},
    {"a position and a bracket",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &c) {
         c = position("808");
         setBracket(in, 7);
     },
     {"Cargo: 734 Asistente Social → 808 " +
          std::string(PositionCatalogue::rowAt(*PositionCatalogue::findByCode("808")).name) + " (o 773)",
      "Antigüedad: Entre 2 y 5 años → Entre 12 y 15 años"},
     {"808", "773"}},
    {"typed points no position has",
     typicalInput,
     "734",
     [](PayInput &, SelectedCargo &c) { c = customPoints("1234", "56", "0", "0", "0"); },
     {"Cargo: 734 Asistente Social → puntos escritos (Puntos básicos 1234, Comp básico 56)"},
     {}},
    {"an hour field typed wrong that a position never reads",
     [] {
         PayInput in = typicalInput();
         // "inf" sits in the code-113 hours, which a position category never reads, so the entered
         // data already reproduce the paper and no change is expected.
         in.numhorascod113 = "inf";
         in.transporte = in.conyuge = true;
         return in;
     },
     "734",
     [](PayInput &, SelectedCargo &) {},
     {},
     {}},
    {"a count typed wrong",
     [] {
         // "dos" is not a number; the change text keeps it as typed for the before value.
         PayInput in = typicalInput();
         in.hijos = true;
         in.cantidadhijos = "dos";
         return in;
     },
     "734",
     [](PayInput &in, SelectedCargo &) { in.cantidadhijos = "2"; },
     {"Hijos: sí, dos → sí, 2"},
     {}},
    {"secondary hours",
     hoursMedio,
     "",
     [](PayInput &in, SelectedCargo &) { in.numerohorasmed = "15"; },
     {"Número de horas N. Medio: 12 → 15"},
     {}},
    {"hours of code 06 at the cap and incentive hours",
     hoursMedio,
     "",
     [](PayInput &in, SelectedCargo &) {
         // The expected text names 30 for the paper's 40, so every count from 30 up yields the
         // same amount, the cap this case is named for.
         in.numhorascod06 = "40";
         in.numhorasincen = "20";
     },
     {"Número de horas con código 06: 12 → 30", "Número de horas con incentivo: 12 → 20"},
     {}},
    {"hours instead of the position",
     typicalInput,
     "734",
     [](PayInput &in, SelectedCargo &) {
         // Switching from a position to hours takes three named changes: the category and two hour
         // fields.
         in.category = Category::HsSuperior;
         in.numerohorassup = "10";
         in.numhorascod113 = "10";
     },
     {"Categoría: Cargo → Hs. N. Superior", "Número de horas N. Superior: 0 → 10",
      "Número de horas con código 113: 0 → 10"},
     {}},
};

// Test names may hold only letters, digits and underscores, so every other byte, including each
// byte of ü or ñ, becomes '_'; the cast keeps isalnum defined for those bytes.
std::string caseName(const ::testing::TestParamInfo<SearchTable::ParamType> &info)
{
    std::string n = std::get<0>(info.param).name;
    for (char &ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n + (std::string(std::get<1>(info.param)) == "," ? "_es_AR" : "_en_US");
}

// The decimal separators of es_AR and en_US: the run writes and reads numbers with them.
INSTANTIATE_TEST_SUITE_P(Table, SearchTable,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(",", ".")), caseName);

TEST(Search, HalfHoursAreWrittenWithTheLocalesSeparator)
{
    for (const char *sep : {",", "."}) {
        const PayInput entered = hoursMedio();
        PayInput office = entered;
        // The office typed 12,5 or 12.5; the change text must write its after value with the same
        // separator.
        office.numerohorasmed = std::string("12") + sep + "5";
        const RealReceipt paper = paperOf(receiptOf(office, {}, sep));
        const SearchResult res = searchInputs(PayCalculator(sep), entered, {}, paper);
        ASSERT_TRUE(res.found);
        EXPECT_EQ(changeTexts(res.candidates.front()),
                  (std::vector<std::string>{std::string("Número de horas N. Medio: 12 → 12") + sep + "5"}));
    }
}

TEST(Search, NothingCloseSaysSoAndGivesTheClosest)
{
    const PayInput entered = typicalInput();
    const SelectedCargo cargo = position("734");
    RealReceipt paper = paperOf(receiptOf(entered, cargo));
    // No input writes 777, so no candidate can pair it and the search reports failure.
    paper.lines.push_back({"777", Money::whole(123)}); // no input writes this code
    const SearchResult res = searchInputs(PayCalculator(","), entered, cargo, paper);
    EXPECT_FALSE(res.found);
    EXPECT_EQ(res.message, "No encontré datos que den este recibo");
    ASSERT_FALSE(res.candidates.empty());
    EXPECT_LE(res.candidates.size(), 5u);
    // The closest is the entered data: every other line coincides.
    EXPECT_TRUE(res.candidates.front().changes.empty());
    // The closest candidate changes nothing and misses only 777; later candidates never have more
    // coinciding lines than earlier ones.
    EXPECT_EQ(res.candidates.front().matching.differing, (std::vector<std::string>{"777"}));
    EXPECT_EQ(res.candidates.front().matching.coinciden, res.candidates.front().matching.lines - 1);
    for (std::size_t i = 1; i < res.candidates.size(); ++i)
        EXPECT_GE(res.candidates[i - 1].matching.coinciden, res.candidates[i].matching.coinciden);
}

TEST(Search, AHalfCentavoOnThePaperAgreesEitherWay)
{
    // 734's 002 is 101 × 0,675 = 68,175: printed 68,17 or 68,18, both agree; 68,16 does not.
    const PayInput entered = typicalInput();
    const SelectedCargo cargo = position("734");
    const Receipt r = receiptOf(entered, cargo);
    // rows[1] is 002, 101 × 0,675 = 68,175, raw 681750, exactly half a centavo.
    ASSERT_EQ(r.rows[1].amount, Money::fromRaw(681750));
    for (const std::int64_t centavos : {6817, 6818, 6816}) {
        // Without totals only the lines decide, so changing one line is not outweighed by a total.
        RealReceipt paper = paperOf(r, Totals::None);
        paper.lines[1].amount = Money::fromRaw(centavos * 100);
        ASSERT_EQ(paper.lines[1].code, "002");
        if (centavos == 6816) {
            EXPECT_FALSE(matchReceipt(r, paper).reproduces());
            continue;
        }
        const SearchResult res = searchInputs(PayCalculator(","), entered, cargo, paper);
        ASSERT_TRUE(res.found) << centavos;
        EXPECT_TRUE(res.candidates.front().changes.empty());
    }
}

// A paper is typed by hand: amounts at Money's limits, negative ones, empty
// and long codes, far more lines than a receipt has.
TEST(Search, AHostilePaperGivesTheClosestAndNothingElse)
{
    const PayInput entered = typicalInput();
    const SelectedCargo cargo = position("734");
    const std::int64_t big = std::numeric_limits<std::int64_t>::max();
    // Amounts at both int64 limits, four-digit, empty and 300-character codes, three 052 lines,
    // 200 copies of 001, and an empty paper; each gets totals at both limits too.
    const std::vector<std::vector<RealLine>> papers = {
        {{"001", Money::fromRaw(big)},
         {"1001", Money::fromRaw(big)},
         {"029", Money::fromRaw(big)},
         {"440", Money::fromRaw(-big - 1)},
         {"1002", Money::fromRaw(-big - 1)}},
        {{"", Money::whole(1)},
         {std::string(300, '9'), Money::whole(-5)},
         {"052", Money::fromRaw(big)},
         {"052", Money::fromRaw(-big)},
         {"052", Money::whole(0)}},
        std::vector<RealLine>(200, RealLine{"001", Money::whole(1012)}),
        {},
    };
    for (const auto &lines : papers) {
        RealReceipt paper;
        paper.lines = lines;
        paper.thaberes = Money::fromRaw(big);
        paper.liquido = Money::fromRaw(-big - 1);
        const SearchResult res = searchInputs(PayCalculator(","), entered, cargo, paper);
        EXPECT_FALSE(res.found);
        EXPECT_EQ(res.message, "No encontré datos que den este recibo");
        ASSERT_FALSE(res.candidates.empty());
        EXPECT_LE(res.candidates.size(), 5u);
        for (const SearchCandidate &c : res.candidates) {
            // Every candidate, even for the empty paper, must report some difference and no
            // reproduction.
            EXPECT_GT(c.matching.difference.raw(), 0);
            EXPECT_FALSE(c.matching.reproduces());
        }
    }
}

TEST(Search, AStopAlreadyAskedEndsAtOnceWithWhatItHas)
{
    const PayInput entered = typicalInput();
    const SelectedCargo cargo = position("734");
    PayInput office = entered;
    setBracket(office, 4);
    const RealReceipt paper = paperOf(receiptOf(office, cargo));
    // A stop already set ends the search before any candidate: no message, since nothing was
    // judged, and no candidates.
    std::atomic_bool stop{true};
    const SearchResult res = searchInputs(PayCalculator(","), entered, cargo, paper, 5, &stop);
    EXPECT_TRUE(res.cancelled);
    EXPECT_FALSE(res.found);
    EXPECT_TRUE(res.message.empty()); // not "nothing found": the search did not finish
    EXPECT_TRUE(res.candidates.empty());
    // The same flag cleared lets a fresh search run to the end and find the bracket change.
    stop = false;
    const SearchResult whole = searchInputs(PayCalculator(","), entered, cargo, paper, 5, &stop);
    EXPECT_FALSE(whole.cancelled);
    EXPECT_TRUE(whole.found);
}

// --- generated cases ---

struct Generated {
    // An input with its selection, which is empty for hour categories.
    PayInput input;
    SelectedCargo cargo;
};

// Draws random requests and changes them from one seeded mt19937, so a seed always yields the same
// cases.
class Generator
{
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    // Both bounds are inclusive, as uniform_int_distribution draws them.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    // True with the given chance in percent: coin(80) is true for draws 1 to 80.
    bool coin(int percent = 50) { return pick(1, 100) <= percent; }

    // Whole hours from 0 to 44 eight times in ten, a half one time in ten, a quarter or three
    // quarters the other time, written with the given separator.
    std::string hours(const char *sep)
    {
        const int h = pick(0, 44);
        switch (pick(0, 9)) {
        case 0:
            return std::to_string(h) + sep + "5";
        case 1:
            return std::to_string(h) + sep + (coin() ? "25" : "75");
        default:
            return std::to_string(h);
        }
    }

    // Picks N. Medio or N. Superior and fills only that category's hours field; incentive hours
    // stay zero one time in five.
    void hoursCategory(PayInput &in, const char *sep)
    {
        in.category = coin() ? Category::HsMedio : Category::HsSuperior;
        (in.category == Category::HsMedio ? in.numerohorasmed : in.numerohorassup) = hours(sep);
        in.numhorascod06 = hours(sep);
        in.numhorasincen = coin(80) ? hours(sep) : "0";
        in.numhorascod113 = hours(sep);
    }

    // Any catalogue row, chosen by index, then selected as if its code were typed.
    SelectedCargo anyPosition()
    {
        return selectionAfterTyping(
            std::string(PositionCatalogue::rowAt(pick(0, PositionCatalogue::rowCount() - 1)).code));
    }

    // Six in ten requests choose a position, four in ten an hour category.
    Generated request(const char *sep)
    {
        Generated g;
        PayInput &in = g.input;
        const int kind = pick(1, 10);
        if (kind <= 6) {
            in.category = Category::Cargo;
            g.cargo = anyPosition();
        } else {
            hoursCategory(in, sep);
        }
        setBracket(in, pick(0, 12));
        in.zona = pick(-1, 4);
        in.opincentivo = coin(70);
        transport(in);
        in.hijos = coin(30);
        in.cantidadhijos = in.hijos ? std::to_string(pick(0, 5)) : "0";
        in.hijosdisc = coin(10);
        in.cantidadhijosdisc = in.hijosdisc ? std::to_string(pick(0, 2)) : "0";
        in.conyuge = coin(30);
        in.dinasist = coin(70) ? "0" : std::to_string(pick(1, 5));
        // Pointers to members let one loop set each of the seven boxes.
        for (bool PayInput::*box : {&PayInput::Iosper, &PayInput::Osplad, &PayInput::APORTEJUB, &PayInput::Ley4035,
                                    &PayInput::VELDOR, &PayInput::cajacomp, &PayInput::Seguro3011})
            in.*box = coin(50);
        return g;
    }

    // Half the time the kilometres fall from 290 to 320, around the cap.
    void transport(PayInput &in)
    {
        in.transporte = coin(40);
        // Often near the cap, where 300 and 301 km part.
        in.cantkm = in.transporte ? std::to_string(coin(50) ? pick(290, 320) : pick(0, 600)) : "0";
    }

    // One input changed; returns how many of the form's inputs that may take
    // to name (a new category brings its position or its hour fields).
    int change(Generated &g, const char *sep)
    {
        // One time in twenty the category switches: to hours it brings the category, its hours
        // field, 06, incentive and 113 hours (5), back to a position it brings the category and
        // the position (2).
        PayInput &in = g.input;
        if (coin(5)) {
            if (in.category == Category::Cargo) {
                hoursCategory(in, sep);
                return 5;
            }
            in.category = Category::Cargo;
            g.cargo = anyPosition();
            return 2;
        }
        // Twelve choices; 3, 10 and the default change a different input for a position than for
        // hours.
        switch (pick(0, 11)) {
        case 0:
            if (in.category == Category::Cargo) {
                g.cargo = anyPosition();
            } else {
                (in.category == Category::HsMedio ? in.numerohorasmed : in.numerohorassup) = hours(sep);
            }
            break;
        case 1:
            setBracket(in, pick(0, 12));
            break;
        case 2:
            in.zona = pick(-1, 4);
            break;
        case 3:
            if (in.category == Category::Cargo)
                in.opincentivo = !in.opincentivo;
            else
                in.numhorasincen = hours(sep);
            break;
        case 4:
            transport(in);
            break;
        case 5:
            in.hijos = !in.hijos;
            in.cantidadhijos = in.hijos ? std::to_string(pick(0, 5)) : "0";
            break;
        case 6:
            in.hijosdisc = !in.hijosdisc;
            in.cantidadhijosdisc = in.hijosdisc ? std::to_string(pick(0, 2)) : "0";
            break;
        case 7:
            in.conyuge = !in.conyuge;
            break;
        case 8:
            in.dinasist = std::to_string(pick(0, 5));
            break;
        case 9: {
            // The same seven boxes that request sets.
            bool PayInput::*boxes[] = {&PayInput::Iosper, &PayInput::Osplad,   &PayInput::APORTEJUB, &PayInput::Ley4035,
                                       &PayInput::VELDOR, &PayInput::cajacomp, &PayInput::Seguro3011};
            bool PayInput::*b = boxes[pick(0, 6)];
            in.*b = !(in.*b);
            break;
        }
        case 10:
            if (in.category != Category::Cargo)
                in.numhorascod06 = hours(sep);
            else
                setBracket(in, pick(0, 12));
            break;
        default:
            if (in.category != Category::Cargo)
                in.numhorascod113 = hours(sep);
            else
                in.zona = pick(-1, 4);
            break;
        }
        // A draw can repeat the old value, so the count is an upper bound on changes the paper can
        // show.
        return 1;
    }

private:
    std::mt19937 rng_;
};

// Two fixed seeds, one per separator, 1500 requests each, with one to three changes per office.
TEST(SearchProperty, ThousandsOfOfficesWithOneToThreeInputsChanged)
{
    int cases = 0;
    int withChanges = 0;
    for (const char *sep : {",", "."}) {
        Generator gen(sep[0] == ',' ? 20261213u : 424242u);
        const PayCalculator calc(sep);
        for (int i = 0; i < 1500; ++i) {
            const Generated entered = gen.request(sep);
            Generated office = entered;
            // k bounds how many named changes the best candidate may need.
            const int changes = gen.pick(1, 3);
            int k = 0;
            for (int j = 0; j < changes; ++j)
                k += gen.change(office, sep);
            const PayOutcome out = calc.run(office.input, office.cargo);
            const auto *r = std::get_if<Receipt>(&out);
            // run returns a variant; a refused office input has no Receipt and is not counted.
            if (!r)
                continue; // a generated change the run refuses: no paper to search for
            // The cast relies on Totals' order: 0 None, 1 Rounded, 2 SumOfLines.
            const RealReceipt paper = paperOf(*r, static_cast<Totals>(gen.pick(0, 2)));
            const SearchResult res = searchInputs(calc, entered.input, entered.cargo, paper);
            ++cases;
            ASSERT_TRUE(res.found) << "case " << i << " (" << sep << ")";
            const SearchCandidate &best = res.candidates.front();
            // No more changes than the office made, each one named with both values.
            EXPECT_LE(best.changes.size(), static_cast<std::size_t>(k)) << "case " << i;
            for (const InputChange &ch : best.changes) {
                EXPECT_FALSE(ch.caption.empty());
                EXPECT_NE(ch.before, ch.after) << ch.text();
            }
            withChanges += best.changes.empty() ? 0 : 1;
            const Receipt applied = receiptOf(best.input, best.cargo, sep);
            ASSERT_TRUE(matchReceipt(applied, paper).reproduces()) << "case " << i;
        }
    }
    // Of 3000 offices at least 2800 must give a paper, and at least half of those must show a
    // change on the best candidate, since a change can leave the paper as it was.
    EXPECT_GE(cases, 2800);
    EXPECT_GE(withChanges, cases / 2); // the changes are mostly seen on the paper
}

} // namespace
