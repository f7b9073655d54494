/*
 * Tests the pay engine from the outside. PayCalculator::run turns a PayInput and a SelectedCargo
 * into a PayOutcome that holds a Receipt, a Refusal or NoCategory. The input and selection helpers
 * from run_inputs.h build each scenario, and most tests then read the Receipt back row by row. The
 * checks cover row codes in receipt order, amount and detail texts, totals recomputed from the
 * shown rows, refusals that name the offending field, reuse of one outcome across runs, and the
 * decimal separator. The last suite drives detail::RunContext::sum directly to pin down its
 * overflow rule.
 */
#include "catalogue.h"
#include "paycalculator.h"
#include "run_context.h"
#include "run_inputs.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace pagarel;
using namespace pagarel::test;

namespace
{

// Only the first rowIndex entries of rows are shown on the receipt. Order is kept, so comparing
// two results checks the exact layout and not just membership.
std::vector<std::string> codesOf(const Receipt &r)
{
    std::vector<std::string> codes;
    for (int i = 0; i < r.rowIndex; ++i)
        codes.emplace_back(r.rows[static_cast<std::size_t>(i)].code);
    return codes;
}

// The row with this code (and concept, for the two 052 rows), or null.
const ReceiptRow *findRow(const Receipt &r, std::string_view code, std::string_view conceptText = {})
{
    // Returns the first match in receipt order. An empty conceptText accepts any concept, so a
    // lookup of a repeated code without a concept yields its earlier row.
    for (int i = 0; i < r.rowIndex; ++i) {
        const auto &row = r.rows[static_cast<std::size_t>(i)];
        if (row.code == code && (conceptText.empty() || row.conceptText == conceptText))
            return &row;
    }
    return nullptr;
}

// Totals must be the sums of what the receipt shows; 052 shows jornadaSum twice but it counts once.
void expectConsistentTotals(const Receipt &r)
{
    // Sums are kept in raw int64 units, so the comparisons below are exact and no formatting is
    // involved.
    std::int64_t earnings = 0;
    std::int64_t deductions = 0;
    int jornadaRows = 0;
    for (int i = 0; i < r.rowIndex; ++i) {
        const auto &row = r.rows[static_cast<std::size_t>(i)];
        (row.column == Column::Earnings ? earnings : deductions) += row.amount.raw();
        // The short-circuit means only 052 rows advance the counter, and only the second one is
        // taken back out. A receipt with a single 052 row, such as the 808 and 650 cases, keeps it
        // in earnings.
        if (row.code == "052" && ++jornadaRows == 2)
            earnings -= row.amount.raw();
    }
    EXPECT_EQ(r.totalEarnings.raw(), earnings);
    EXPECT_EQ(r.totalDeductions.raw(), deductions);
    // Net pay is not clamped at zero; NegativeNetPayIsShownWithItsSign depends on that.
    EXPECT_EQ(r.netPay.raw(), earnings - deductions);
}

// One expectation on a receipt row, matched through findRow. A null amountText turns it into an
// absence check, and then detail is never consulted.
struct RowCheck {
    const char *code;
    const char *conceptText; // null: any
    const char *detail;      // null: not checked
    const char *amountText;  // null: the row must be absent
};

// A named scenario. input builds the PayInput; cargo builds the selection, and when null an empty
// SelectedCargo is passed. rows lists the RowChecks applied to the single receipt it produces.
struct WorkedCase {
    const char *name;
    std::function<PayInput()> input;
    std::function<SelectedCargo()> cargo;
    std::vector<RowCheck> rows;
};

} // namespace

TEST(PayRun, NoCategoryComputesNothing)
{
    // A default PayInput yields NoCategory instead of a Receipt, even with position 734 selected.
    EXPECT_TRUE(std::holds_alternative<NoCategory>(PayCalculator().run(PayInput{}, selectionAfterTyping("734"))));
}

TEST(PayRun, TypicalRun)
{
    PayInput in = cargoInput();
    setBracket(in, 3);
    in.zona = 1;
    in.Iosper = in.APORTEJUB = true;
    in.Docente = "Pérez, Ana";
    // Bracket 3, zone 1, and the Iosper and APORTEJUB deductions on top of the position input give
    // ten earnings rows and two deductions.
    const Receipt r = receiptOf(in, selectionAfterTyping("734"));
    // The expected codes fix the order, so the amounts and details arrays below can be indexed by
    // row position.
    EXPECT_EQ(codesOf(r), (std::vector<std::string>{"001", "002", "016", "010", "078", "006", "014", "084", "113",
                                                    "188", "505", "502"}));
    EXPECT_EQ(r.Label11, "Código del cargo");
    EXPECT_EQ(r.numcargo, "734");
    EXPECT_EQ(r.punbasicos, "1500");
    EXPECT_EQ(r.carsel, "Asistente Social");
    EXPECT_TRUE(r.panelShown);
    EXPECT_EQ(r.docente, "Pérez, Ana");
    // Row 001 is written with no space after the dollar sign, while every other row has one; the
    // texts are compared verbatim.
    const char *amounts[] = {"$1012,5", "$ 68,175", "$ 101,25", "$ 177,2887", "$ 236,385", "$ 193",
                             "$ 13,51", "$ 110",    "$ 100",    "$ 111,6919", "$ 57,414",  "$ 306,2081"};
    // Details mix forms: a count for 001, percentages, an empty text, and "7.0" for 188 with a
    // dot. NumbersFollowTheGivenSeparator shows that 188 keeps this dot even under another
    // separator.
    const char *details[] = {"1", "", "", "15 %", "20 %", "", "0,7", "", "", "7.0", "3 %", "16 %"};
    for (int i = 0; i < r.rowIndex; ++i) {
        EXPECT_EQ(r.rows[static_cast<std::size_t>(i)].amountText, amounts[i]) << i;
        EXPECT_EQ(r.rows[static_cast<std::size_t>(i)].detail, details[i]) << i;
    }
    // Index 10 is 505, the first of the two deductions that close the receipt.
    EXPECT_EQ(r.rows[10].column, Column::Deductions);
    // Earnings are the ten earnings amounts above: 1012,5 + 68,175 + … + 111,6919 = 2123,8006.
    EXPECT_EQ(r.thaberes, "$ 2123,8006");
    // Deductions are 505 plus 502: 57,414 + 306,2081 = 363,6221.
    EXPECT_EQ(r.tdescuentos, "$ 363,6221");
    // Net pay: 2123,8006 − 363,6221 = 1760,1785.
    EXPECT_EQ(r.liquido, "$ 1760,1785");
    expectConsistentTotals(r);
}

TEST(PayRun, WorkedFigures)
{
    // clang-format off
    const std::vector<WorkedCase> cases = {
        {"651 under a decimal comma", cargoInput, [] { return selectionAfterTyping("651"); },
         {{"001", nullptr, "1", "$655,425"}, {"002", nullptr, "", "$ 114,75"}}},
        {"808 full day, 5 to 7 years", [] { auto in = cargoInput(); setBracket(in, 4); return in; },
         [] { return selectionAfterTyping("808"); },
         {{"001", nullptr, "1", "$1310,85"}, {"002", nullptr, "", "$ 29,025"},
          {"052", "Jornada completa", "", "$ 551,925"}, {"052", "Prol. de Jornada", nullptr, nullptr},
          {"016", nullptr, nullptr, nullptr}, {"010", nullptr, "30 %", "$ 567,54"},
          {"006", nullptr, "", "$ 350"}, {"014", nullptr, "0,7", "$ 24,5"},
          {"084", nullptr, "", "$ 220"}, {"113", nullptr, "", "$ 200"}}},
        {"650 extended day", cargoInput, [] { return selectionAfterTyping("650"); },
         {{"001", nullptr, "1", "$1174,5"}, {"002", nullptr, "", "$ 47,25"},
          {"052", "Prol. de Jornada", "", "$ 618,75"}, {"052", "Jornada completa", nullptr, nullptr}}},
        {"no complement: row 052 moves up", cargoInput, [] { return selectionAfterTyping("685"); },
         {{"002", nullptr, "", "$ 68,175"}}},
        {"hours, secondary, 12", [] { auto in = hoursInput(Category::HsMedio, "12"); setBracket(in, 3); in.zona = 2; return in; },
         [] { return selectionAfterTyping("734"); },
         {{"001", "Hs. N. Medio", "12", "$524,07"}, {"010", nullptr, "15 %", "$ 78,6105"},
          {"078", nullptr, "40 %", "$ 209,628"}, {"002", nullptr, nullptr, nullptr}, {"016", nullptr, nullptr, nullptr}}},
        {"hours, secondary, 20", [] { return hoursInput(Category::HsMedio, "20"); }, nullptr,
         {{"001", nullptr, "20", "$873,45"}}},
        {"hours, higher, 10", [] { return hoursInput(Category::HsSuperior, "10"); }, nullptr,
         {{"001", "Hs. N. Superior", "10", "$586,575"}}},
        {"hours typed with a decimal part", [] { return hoursInput(Category::HsMedio, "12,5"); }, nullptr,
         {{"001", nullptr, "12,5", "$545,9062"}}},
        {"decree hours below and at the cap",
         [] { auto in = hoursInput(Category::HsMedio, "20"); in.numhorascod06 = "20"; return in; }, nullptr,
         {{"006", nullptr, "20", "$ 188"}, {"014", nullptr, "0,7", "$ 13,16"}}},
        {"decree hours above the cap",
         [] { auto in = hoursInput(Category::HsMedio, "20"); in.numhorascod06 = "35"; return in; }, nullptr,
         {{"006", nullptr, "30", "$ 282"}, {"014", nullptr, "0,7", "$ 19,74"}}},
        {"decree hours, higher level",
         [] { auto in = hoursInput(Category::HsSuperior, "20"); in.numhorascod06 = "15"; return in; }, nullptr,
         {{"006", nullptr, "15", "$ 141"}}},
        {"decree hours, higher level, 10",
         [] { auto in = hoursInput(Category::HsSuperior, "20"); in.numhorascod06 = "10"; return in; }, nullptr,
         {{"006", nullptr, "10", "$ 94"}}},
        {"no decree hours", [] { return hoursInput(Category::HsSuperior, "20"); }, nullptr,
         {{"006", nullptr, "0", "$ 0"}, {"014", nullptr, "0,7", "$ 0"}, {"113", nullptr, "0", "$ 0"},
          {"084", nullptr, nullptr, nullptr}}},
        {"incentive hours 30 and 113 hours 30",
         [] { auto in = hoursInput(Category::HsMedio, "30"); in.numhorasincen = "30"; in.numhorascod113 = "30"; return in; },
         nullptr, {{"084", nullptr, "30", "$ 219,9"}, {"113", nullptr, "30", "$ 199,8"}}},
        {"incentive hours 31",
         [] { auto in = hoursInput(Category::HsMedio, "30"); in.numhorasincen = "31"; return in; }, nullptr,
         {{"084", nullptr, "30", "$ 220"}}},
        {"incentive hours twelve and a half",
         [] { auto in = hoursInput(Category::HsMedio, "30"); in.numhorasincen = "12,5"; return in; }, nullptr,
         {{"084", nullptr, "12,5", "$ 91,625"}}},
        {"higher level incentive 24 and 113 hours 24",
         [] { auto in = hoursInput(Category::HsSuperior, "24"); in.numhorasincen = "24"; in.numhorascod113 = "24"; return in; },
         nullptr, {{"084", nullptr, "24", "$ 219,984"}, {"113", nullptr, "24", "$ 199,992"}}},
        {"higher level incentive 25",
         [] { auto in = hoursInput(Category::HsSuperior, "24"); in.numhorasincen = "25"; return in; }, nullptr,
         {{"084", nullptr, "24", "$ 220"}}},
        {"negative hours: no incentive, negative 113",
         [] { auto in = hoursInput(Category::HsMedio, "10"); in.numhorasincen = "-5"; in.numhorascod113 = "-10"; return in; },
         nullptr, {{"084", nullptr, nullptr, nullptr}, {"113", nullptr, "-10", "$ -66,6"}}},
        {"position without incentive", [] { auto in = cargoInput(); in.opincentivo = false; return in; },
         [] { return selectionAfterTyping("734"); }, {{"084", nullptr, nullptr, nullptr}, {"113", nullptr, "", "$ 100"}}},
        {"599 full-day points", cargoInput, [] { return customPoints("1000", "0", "0", "599", "0"); },
         {{"084", nullptr, "", "$ 110"}, {"113", nullptr, "", "$ 100"}}},
        {"600 full-day points", cargoInput, [] { return customPoints("1000", "0", "0", "600", "0"); },
         {{"084", nullptr, "", "$ 220"}, {"113", nullptr, "", "$ 200"}}},
        {"transport 0 km", [] { auto in = cargoInput(); in.transporte = true; return in; },
         [] { return selectionAfterTyping("734"); }, {{"029", nullptr, "", "$ 0"}}},
        {"transport 300 km", [] { auto in = cargoInput(); in.transporte = true; in.cantkm = "300"; return in; },
         [] { return selectionAfterTyping("734"); }, {{"029", nullptr, "", "$ 234,4128"}}},
        {"transport 301 km", [] { auto in = cargoInput(); in.transporte = true; in.cantkm = "301"; return in; },
         [] { return selectionAfterTyping("734"); }, {{"029", nullptr, "", "$ 234,61"}}},
        {"transport 1000 km", [] { auto in = cargoInput(); in.transporte = true; in.cantkm = "1000"; return in; },
         [] { return selectionAfterTyping("734"); }, {{"029", nullptr, "", "$ 234,61"}}},
        {"transport off keeps its text out", [] { auto in = cargoInput(); in.cantkm = "junk"; return in; },
         [] { return selectionAfterTyping("734"); }, {{"029", nullptr, nullptr, nullptr}}},
        {"children: two plus one differentiated",
         [] { auto in = hoursInput(Category::HsMedio, "10"); in.hijos = in.hijosdisc = true;
              // The 1003 row's detail of 3 counts both kinds of child together, 2 ordinary plus 1
              // differentiated.
              in.cantidadhijos = "2"; in.cantidadhijosdisc = "1"; return in; }, nullptr,
         {{"1001", nullptr, "2", "$ 204"}, {"1002", nullptr, "1", "$ 400"}, {"1003", nullptr, "3", "$ 3"}}},
        {"two children alone",
         [] { auto in = hoursInput(Category::HsMedio, "10"); in.hijos = true; in.cantidadhijos = "2"; return in; },
         nullptr, {{"1001", nullptr, "2", "$ 204"}, {"1003", nullptr, nullptr, nullptr}}},
        {"children boxes on with no children",
         [] { auto in = hoursInput(Category::HsMedio, "10"); in.hijos = in.hijosdisc = true; return in; }, nullptr,
         {{"1001", nullptr, "0", "$ 0"}, {"1002", nullptr, "0", "$ 0"}, {"1003", nullptr, nullptr, nullptr}}},
        {"children rate above 2300", [] { auto in = cargoInput(); in.hijos = true; in.cantidadhijos = "1"; return in; },
         [] { return selectionAfterTyping("808"); }, {{"1001", nullptr, "1", "$ 81"}}},
        {"children rate above 3300",
         [] { auto in = cargoInput(); setBracket(in, 12); in.hijos = true; in.cantidadhijos = "1"; return in; },
         [] { return selectionAfterTyping("808"); }, {{"1001", nullptr, "1", "$ 61"}}},
        {"spouse", [] { auto in = hoursInput(Category::HsMedio, "10"); in.conyuge = true; return in; }, nullptr,
         {{"1010", nullptr, "", "$ 15"}}},
        {"two days of absence", [] { auto in = cargoInput(); in.dinasist = "2"; return in; },
         [] { return selectionAfterTyping("734"); }, {{"188", nullptr, "7.0", "$ 82,7348"}, {"440", nullptr, "2", "$ 41,3674"}}},
        {"two and a half days", [] { auto in = cargoInput(); in.dinasist = "2,5"; return in; },
         [] { return selectionAfterTyping("734"); }, {{"440", nullptr, nullptr, nullptr}}},
        {"three and a half days", [] { auto in = cargoInput(); in.dinasist = "3,5"; return in; },
         [] { return selectionAfterTyping("734"); }, {{"440", nullptr, "3,5", "$ 82,7348"}}},
        {"minimum top-up at 901 basic points", cargoInput, [] { return customPoints("901", "0", "0", "0", "0"); },
         {{"172", nullptr, "", "$ 556,7992"}}},
        {"never a top-up at 900 basic points", cargoInput, [] { return customPoints("900", "0", "0", "0", "0"); },
         {{"172", nullptr, nullptr, nullptr}}},
        {"every deduction",
         [] { auto in = cargoInput(); setBracket(in, 3); in.zona = 1;
              // All seven deduction flags are on. 505 and 508 share 3 % and the same amount, while
              // 332 at 2 % shows 40,476, which is not two thirds of 57,414; so not every deduction
              // is taken from the same base.
              in.Iosper = in.Osplad = in.APORTEJUB = in.Ley4035 = in.VELDOR = in.cajacomp = in.Seguro3011 = true; return in; },
         [] { return selectionAfterTyping("734"); },
         {{"505", nullptr, "3 %", "$ 57,414"}, {"508", nullptr, "3 %", "$ 57,414"}, {"502", nullptr, "16 %", "$ 306,2081"},
          {"504", nullptr, "0,6 %", "$ 11,4828"}, {"332", nullptr, "2 %", "$ 40,476"},
          {"512", nullptr, "4,5 %", "$ 86,121"}, {"510", nullptr, "2 %", "$ 38,276"}}},
    };
    // clang-format on
    for (const auto &c : cases) {
        // The case name goes into every failure message, so a failure inside the shared loop still
        // points at its row of the table.
        SCOPED_TRACE(c.name);
        // Hours cases leave cargo null and run with an empty selection. The refusal test shows
        // that a position input with that same empty selection is refused on punbas.
        const Receipt r = receiptOf(c.input(), c.cargo ? c.cargo() : SelectedCargo{});
        for (const auto &check : c.rows) {
            // A second trace names the row, and the concept when one is given, because codes such
            // as 052 repeat.
            SCOPED_TRACE(std::string(check.code) + (check.conceptText ? std::string(" ") + check.conceptText : ""));
            // A null concept becomes an empty view, which findRow treats as any concept.
            const ReceiptRow *row = findRow(r, check.code, check.conceptText ? check.conceptText : "");
            // Absence checks end here; a present row fails them even if its amount is zero.
            if (!check.amountText) {
                EXPECT_EQ(row, nullptr);
                continue;
            }
            // ASSERT returns from the whole test, so a missing row also skips every later case;
            // the dereferences below need the row to exist.
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->amountText, check.amountText);
            if (check.detail) {
                EXPECT_EQ(row->detail, check.detail);
            }
        }
        // Every scenario must also pass the totals check, including the 052 adjustment.
        expectConsistentTotals(r);
    }
}

// The share of row 188 taken back as 440 grows by a quarter per whole day, from 1 to 4 days. A
// fractional day count such as 1,5, a negative count or zero adds no 440 row. The worked cases
// show 2 days giving half of 82,7348, which is 41,3674, and 3,5 days giving all of it.
TEST(PayRun, AbsenceTakesAShareOfTheProductivityPlus)
{
    struct Case {
        const char *days;
        double share;
    } cases[] = {{"0", 0}, {"1", 0.25}, {"1,5", 0}, {"2", 0.5}, {"3", 0.75}, {"4", 1}, {"-2", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        PayInput in = hoursInput(Category::HsMedio, "20");
        in.dinasist = c.days;
        const Receipt r = receiptOf(in);
        // The dereference relies on 188 being present for a 20-hour secondary-level input.
        const Money plus = findRow(r, "188")->amount;
        const ReceiptRow *row440 = findRow(r, "440");
        if (c.share == 0) {
            EXPECT_EQ(row440, nullptr);
            // This expects 440 to be the only deduction for this input, so with no 440 row the
            // deductions total is zero.
            EXPECT_EQ(r.totalDeductions, Money());
        } else {
            ASSERT_NE(row440, nullptr);
            EXPECT_EQ(row440->column, Column::Deductions);
            // times yields something that must be dereferenced. The full share is compared against
            // the plus itself, so a 4-day case does not depend on multiplying by 1.
            EXPECT_EQ(row440->amount, c.share == 1 ? plus : *plus.times(c.share));
            EXPECT_EQ(r.totalDeductions, row440->amount);
        }
    }
}

TEST(PayRun, TheDecreeTableFollowsBracketAndPoints)
{
    // clang-format off
    struct Case {
        // Basic points for the custom position, passed as the first customPoints argument
        // (punbas).
        const char *basic;
        // Full-day points, the fourth customPoints argument (jorcom).
        const char *fullDay;
        int bracket;
        // Expected 006 amount text. Adjacent rows straddle a boundary: 971 and 972 at bracket 12,
        // 1169 and 1170, 1942 and 1943, 2220 and 2221, and full-day points of 619 against 620.
        const char *amount;
    } cases[] = {
        {"971", "0", 12, "$ 725"}, {"972", "0", 12, "$ 510"}, {"1169", "0", 0, "$ 80"}, {"1170", "0", 3, "$ 240"},
        {"1400", "0", 6, "$ 250"}, {"1401", "0", 9, "$ 340"}, {"1942", "0", 7, "$ 203"}, {"1943", "0", 10, "$ 310"},
        {"2220", "0", 11, "$ 320"}, {"2221", "0", 3, "$ 0"}, {"2221", "0", 4, "$ 0"}, {"2221", "0", 5, "$ 140"},
        {"900", "620", 4, "$ 380"}, {"1942", "669", 4, "$ 350"}, {"900", "620", 1, "$ 0"},
        {"900", "620", 2, "$ 0"}, {"900", "620", 0, "$ 0"}, {"900", "619", 8, "$ 425"},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.basic) + "/" + c.fullDay + " bracket " + std::to_string(c.bracket));
        PayInput in = cargoInput();
        setBracket(in, c.bracket);
        // Complement, extended day and differentiated task are held at 0, so only the table lookup
        // for 006 varies between cases.
        const Receipt r = receiptOf(in, customPoints(c.basic, "0", "0", c.fullDay, "0"));
        EXPECT_EQ(findRow(r, "006")->amountText, c.amount);
    }
}

TEST(PayRun, AnHoursRunOwesNothingToAnEarlierPositionRun)
{
    PayInput hours = hoursInput(Category::HsSuperior, "15");
    setBracket(hours, 5);
    hours.zona = 4;
    // The calculator is const and is still used for both runs, so run depends on its arguments,
    // not on leftovers in the calculator.
    const PayCalculator calc(",");
    const Receipt fresh = receiptOf(hours);
    // The first outcome comes from a position run and fills the receipt with position texts and
    // rows.
    PayOutcome reused = calc.run(cargoInput(), selectionAfterTyping("734"));
    // The three-argument run writes into the existing outcome. Everything checked below must match
    // a fresh hours run, with nothing kept from the earlier position run.
    calc.run(hours, selectionAfterTyping("734"), reused);
    const Receipt &after = std::get<Receipt>(reused);
    EXPECT_EQ(codesOf(after), codesOf(fresh));
    EXPECT_EQ(after.thaberes, fresh.thaberes);
    // The panel shown for a position run is hidden again, and the labels switch to their hours
    // wording.
    EXPECT_FALSE(after.panelShown);
    EXPECT_EQ(after.Label11, "Cantidad de horas");
    EXPECT_EQ(after.carsel, "Horas de nivel superior");
    // For an hours run, punbasicos carries the figure derived from the hours: 15 higher-level
    // hours show 1303,5, and 10 show a 001 of 586,575.
    EXPECT_EQ(after.punbasicos, "1303,5");
}

TEST(PayRun, TheLongestReceiptHasTwentySixRowsInTheFixedOrder)
{
    PayInput in = cargoInput();
    setBracket(in, 2); // 10 %: row 010 with a pay still low enough for 172
    in.zona = 4;
    in.transporte = in.hijos = in.hijosdisc = in.conyuge = true;
    in.cantkm = "10";
    in.cantidadhijos = "2";
    in.cantidadhijosdisc = "1";
    // One absence day adds 440 at a quarter of 188.
    in.dinasist = "1";
    in.Iosper = in.Osplad = in.APORTEJUB = in.Ley4035 = in.VELDOR = in.cajacomp = in.Seguro3011 = true;
    // All five point fields are nonzero, so both 052 rows (full day and extended day) appear.
    // Basic points of 901 also bring in the 172 top-up, which the worked cases show is absent at
    // 900.
    SelectedCargo cargo = customPoints("901", "50", "10", "10", "5");
    const Receipt r = receiptOf(in, cargo);
    // Earnings come first, then 440 and the seven deductions, matching the partial orders seen in
    // the other tests.
    EXPECT_EQ(codesOf(r), (std::vector<std::string>{"001", "002", "052", "052", "016", "010",  "078",  "006",  "014",
                                                    "084", "113", "188", "172", "029", "1001", "1002", "1003", "1010",
                                                    "440", "505", "508", "502", "504", "332",  "512",  "510"}));
    expectConsistentTotals(r);
}

TEST(PayRun, NumbersFollowTheGivenSeparator)
{
    PayInput in = hoursInput(Category::HsMedio, "12.5");
    in.Ley4035 = true;
    // The third receiptOf argument is the decimal separator handed to PayCalculator. Typed numbers
    // and shown amounts then use a dot.
    const Receipt r = receiptOf(in, {}, ".");
    EXPECT_EQ(r.punbasicos, "808.75");
    EXPECT_EQ(findRow(r, "001")->amountText, "$545.9062");
    EXPECT_EQ(findRow(r, "014")->detail, "0.7");
    // Details 188 and 504 are fixed texts: "7.0" and "0,6 %" stay as they are whichever separator
    // is chosen.
    EXPECT_EQ(findRow(r, "188")->detail, "7.0");
    EXPECT_EQ(findRow(r, "504")->detail, "0,6 %");
    // A comma is not a decimal separator under this locale.
    auto refused = PayCalculator(".").run(hoursInput(Category::HsMedio, "12,5"), {});
    ASSERT_TRUE(std::holds_alternative<Refusal>(refused));
    EXPECT_EQ(std::get<Refusal>(refused).field, "numerohorasmed");
    EXPECT_EQ(std::get<Refusal>(refused).message, "Número de horas N. Medio: escriba un número, por ejemplo 12.5");
}

TEST(PayRun, NegativeNetPayIsShownWithItsSign)
{
    // Zero hours with −100 hours of 113 gives a negative 113 amount; the worked case shows −10
    // hours at −66,6. Net pay therefore falls below zero.
    PayInput in = hoursInput(Category::HsMedio, "0");
    in.numhorascod113 = "-100";
    const Receipt r = receiptOf(in);
    EXPECT_LT(r.netPay, Money());
    // rfind with position 0 is a starts-with test: the sign sits after "$ ", not before the dollar
    // sign.
    EXPECT_EQ(r.liquido.view().rfind("$ -", 0), 0u) << r.liquido;
}

// Each bad value must produce a Refusal whose field text, fieldId and message prefix agree. The
// cases cover text that is not a number, empty text, and values too large for money or for 16-bit
// counts.
TEST(PayRun, RefusesWhatItCannotComputeAndNamesTheField)
{
    // clang-format off
    struct Case {
        const char *name;
        std::function<PayInput()> input;
        SelectedCargo cargo;
        const char *field;
    } cases[] = {
        {"hours not a number", [] { return hoursInput(Category::HsMedio, "doce"); }, {}, "numerohorasmed"},
        {"hours empty", [] { return hoursInput(Category::HsSuperior, ""); }, {}, "numerohorassup"},
        {"hours too large for money", [] { return hoursInput(Category::HsMedio, "99999999999999"); }, {}, "numerohorasmed"},
        {"decree hours", [] { auto in = hoursInput(Category::HsMedio, "1"); in.numhorascod06 = "x"; return in; }, {}, "numhorascod06"},
        {"decree hours hugely negative",
         [] { auto in = hoursInput(Category::HsMedio, "1"); in.numhorascod06 = "-1" + std::string(20, '0'); return in; }, {},
         "numhorascod06"},
        {"incentive hours", [] { auto in = hoursInput(Category::HsMedio, "1"); in.numhorasincen = "1.5"; return in; }, {}, "numhorasincen"},
        {"113 hours", [] { auto in = hoursInput(Category::HsMedio, "1"); in.numhorascod113 = "1e3"; return in; }, {}, "numhorascod113"},
        {"absence days", [] { auto in = hoursInput(Category::HsMedio, "1"); in.dinasist = ""; return in; }, {}, "dinasist"},
        {"kilometres", [] { auto in = hoursInput(Category::HsMedio, "1"); in.transporte = true; in.cantkm = "40 km"; return in; }, {}, "cantkm"},
        {"kilometres out of 16 bits", [] { auto in = hoursInput(Category::HsMedio, "1"); in.transporte = true; in.cantkm = "40000"; return in; }, {}, "cantkm"},
        {"children", [] { auto in = hoursInput(Category::HsMedio, "1"); in.hijos = true; in.cantidadhijos = "256"; return in; }, {}, "cantidadhijos"},
        {"differentiated children 82",
         [] { auto in = hoursInput(Category::HsMedio, "1"); in.hijosdisc = true; in.cantidadhijosdisc = "82"; return in; }, {},
         "cantidadhijosdisc"},
        {"more than 255 children in all",
         [] { auto in = hoursInput(Category::HsMedio, "1"); in.hijos = in.hijosdisc = true; in.cantidadhijos = "200";
              // Each count passes on its own (81 differentiated children is accepted, 82 is not),
              // but 200 + 81 exceeds 255 in all, and the blame goes to the ordinary children's
              // field.
              in.cantidadhijosdisc = "81"; return in; }, {}, "cantidadhijos"},
        {"cargo with no position", cargoInput, SelectedCargo{}, "punbas"},
        {"basic points out of 16 bits", cargoInput, customPoints("40000", "0", "0", "0", "0"), "punbas"},
        {"complement not a number", cargoInput, customPoints("1000", "abc", "0", "0", "0"), "compbas"},
        {"complement too large", cargoInput, customPoints("1000", "1" + std::string(300, '0'), "0", "0", "0"), "compbas"},
        {"full day", cargoInput, customPoints("1000", "0", "0", "", "0"), "jorcom"},
        {"extended day", cargoInput, customPoints("1000", "0", "x", "0", "0"), "proljor"},
        {"differentiated task", cargoInput, customPoints("1000", "0", "0", "0", "-"), "tardif"},
        {"sum of huge complement and tardif", cargoInput,
         customPoints("1000", "900000000000000", "0", "0", "900000000000000"), "compbas"},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PayOutcome out = PayCalculator(",").run(c.input(), c.cargo);
        // ASSERT stops the whole test, so one wrongly accepted case hides the remaining ones.
        ASSERT_TRUE(std::holds_alternative<Refusal>(out));
        const Refusal &refusal = std::get<Refusal>(out);
        EXPECT_EQ(refusal.field, c.field);
        ASSERT_TRUE(refusal.fieldId.has_value());
        EXPECT_EQ(fieldName(*refusal.fieldId), c.field);
        // The message names the field as the form labels it (with no position at all, the category).
        const std::string_view named = refusal.message.rfind("Cargo:", 0) == 0 ? "Cargo" : fieldLabel(*refusal.fieldId);
        EXPECT_EQ(refusal.message.rfind(named, 0), 0u) << refusal.message;
    }
}

// The engine is a library: catalogue rows handed in by a caller are checked,
// and a row outside the catalogue counts as none.
TEST(PayRun, RowsOutsideTheCatalogueCountAsNone)
{
    // The values include rowCount() itself, one past the last row, and both ends of int.
    for (int bad :
         {-1, PositionCatalogue::rowCount(), 5000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(bad);
        SelectedCargo cargo = selectionAfterTyping("734");
        cargo.row = bad;
        // Both indexes are set to the same bad value, so neither can fill in the position texts.
        cargo.codeRow = bad;
        const Receipt r = receiptOf(cargoInput(), cargo);
        EXPECT_EQ(r.numcargo, "");
        EXPECT_EQ(r.punbasicos, "");
        // The points typed into the form still pay.
        EXPECT_EQ(r.rows[0].amountText, "$1012,5");
    }
    // Position 733 is accepted as the last row, so rowCount() is an exclusive bound.
    SelectedCargo lastRow = selectionAfterTyping("733");
    EXPECT_EQ(receiptOf(cargoInput(), lastRow).numcargo, "733");
}

TEST(PayRun, FieldsTheRunDoesNotReadAreNeverChecked)
{
    PayInput in = cargoInput();
    // The position input leaves these boxes off, so the unparsable texts are never checked; the
    // worked case with transport off and junk kilometres shows the same.
    in.numerohorasmed = in.numerohorassup = in.numhorascod06 = in.numhorasincen = in.numhorascod113 = "basura";
    in.cantkm = in.cantidadhijos = in.cantidadhijosdisc = "basura";
    EXPECT_TRUE(std::holds_alternative<Receipt>(PayCalculator().run(in, selectionAfterTyping("734"))));
    PayInput hours = hoursInput(Category::HsMedio, "10");
    hours.numerohorassup = "basura";
    // A secondary-level hours run reads only numerohorasmed, so junk in the higher-level hours
    // field does not refuse it.
    EXPECT_TRUE(std::holds_alternative<Receipt>(PayCalculator().run(hours, SelectedCargo{})));
}

// The run's sums refuse as soon as one step leaves 64 bits, even when later
// terms would bring the total back: the answers of the engine before sums
// were taken in one pass.
struct SumCase {
    // Used as the test's display name through PrintTo and the name generator below.
    const char *name;
    // Up to four raw amounts, padded with zeros before summing.
    std::vector<std::int64_t> terms;
    std::optional<std::int64_t> total; // empty: refused
};

// gtest uses this to print a parameter in failure messages; only the name is printed, not the
// terms.
void PrintTo(const SumCase &c, std::ostream *os)
{
    *os << c.name;
}

class RunSum : public ::testing::TestWithParam<SumCase>
{
};

// Builds a RunContext by hand against the september2008 scale and calls its four-term sum
// directly, with no PayCalculator involved.
TEST_P(RunSum, AnyStepOutside64BitsRefuses)
{
    const SumCase &c = GetParam();
    PayInput in;
    Receipt receipt;
    const detail::ScaleTexts texts(Scale::september2008());
    detail::RunContext ctx(in, Scale::september2008(), texts, ",", receipt);
    std::vector<Money> m;
    for (std::int64_t t : c.terms)
        m.push_back(Money::fromRaw(t));
    // Shorter term lists are padded with zero amounts, which do not change the sum.
    m.resize(4, Money());
    // The −7 sentinel shows whether a refused sum wrote to its target.
    Money out = Money::fromRaw(-7);
    const bool ok = ctx.sum(out, m[0], m[1], m[2], m[3]);
    EXPECT_EQ(ok, c.total.has_value());
    // A failed sum also records a refusal on the context, so the run that called it stops with a
    // Refusal.
    EXPECT_EQ(ctx.refusal.has_value(), !c.total.has_value());
    if (c.total)
        EXPECT_EQ(out.raw(), *c.total);
    else
        EXPECT_EQ(out.raw(), -7) << "a refused sum leaves its target alone";
}

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// "overTheTopAndBack" fails at its second step, kMax + 1, even though the final −1 would return
// the total to kMax. "downThenUpStaysInside" passes because kMax − 1 + 1 never leaves the range.
// "bothEndsCancel" gives kMax + kMin = −1, then 0.
INSTANTIATE_TEST_SUITE_P(Cases, RunSum,
                         ::testing::Values(SumCase{"plain", {1, 2, 3, 4}, 10},
                                           SumCase{"upToTheTop", {kMax - 1, 1}, kMax},
                                           SumCase{"downToTheBottom", {kMin + 1, -1}, kMin},
                                           SumCase{"overTheTopAndBack", {kMax, 1, -1}, std::nullopt},
                                           SumCase{"underTheBottomAndBack", {kMin, -1, 1}, std::nullopt},
                                           SumCase{"downThenUpStaysInside", {kMax, -1, 1}, kMax},
                                           SumCase{"bothEndsCancel", {kMax, kMin, 1}, 0}),
                         [](const auto &p) { return std::string(p.param.name); });
