// Every row kind and every total says how it was computed, with the numbers
// the run used, and ends with its amount.

#include "catalogue.h"
#include "explain.h"
#include "numtext.h"
#include "paycalculator.h"
#include "run_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace pagarel;
using namespace pagarel::test;

namespace
{

// One parameter set for ExplainRow. The input and selection are factories, so every run gets a
// fresh PayInput and SelectedCargo that its lambda may adjust. sep is the decimal separator handed
// to receiptOf; the cases show it in every number of the expected text, for example "0,675"
// against "0.675". item chooses which row is explained.
struct Case {
    const char *name;
    // A function rather than a value, so cases can start from a shared base such as typicalInput
    // or cargoInput and change a field or two in their own lambda.
    std::function<PayInput()> input;
    std::function<SelectedCargo()> selection;
    const char *sep;
    // Several rows of a receipt may be asked for by the same item only if the test's search takes
    // the first; see the loop in the test body.
    Item item; // the row explained
    const char *expected;
};

// Lets gtest print a failing parameter by its readable name rather than as raw bytes.
std::ostream &operator<<(std::ostream &os, const Case &c)
{
    return os << c.name;
}

class ExplainRow : public testing::TestWithParam<Case>
{
};

// Builds a receipt from the case's factories and separator, then takes the first row among the
// first rowIndex rows whose item matches. It compares the explanation of that row with the
// expected text character for character, so a change in wording, rounding or separator fails the
// case.
TEST_P(ExplainRow, StatesTheRuleWithTheRunsNumbers)
{
    const Case &c = GetParam();
    const Receipt r = receiptOf(c.input(), c.selection(), c.sep);
    // found stays -1 when no row carries the item; the found < 0 guard keeps the earliest match if
    // the item appears more than once.
    int found = -1;
    for (int i = 0; i < r.rowIndex; ++i)
        if (r.rows[static_cast<std::size_t>(i)].item == c.item && found < 0)
            found = i;
    // Stops here with a clear message, so a missing row is not reported as a text mismatch against
    // an empty explanation.
    ASSERT_GE(found, 0) << "no such row";
    EXPECT_EQ(explainRow(r, found), c.expected);
}

// Shared selection factories. sel734 picks the position typed as 734; none is an empty selection,
// used with the hours inputs, which explain by hours and not by a position.
const auto sel734 = [] { return selectionAfterTyping("734"); };
const auto none = [] { return SelectedCargo{}; };

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryRowKind, ExplainRow,
    testing::Values(
        Case{"001 position", typicalInput, sel734, ",", Item::PositionBasic, "1500 puntos básicos del cargo 734 × valor del punto 0,675 = 1012,5"},
        Case{"001 position, decimal point", typicalInput, sel734, ".", Item::PositionBasic,
             "1500 puntos básicos del cargo 734 × valor del punto 0.675 = 1012.5"},
        Case{"001 one point", cargoInput, [] { return customPoints("1", "0", "0", "0", "0"); }, ",",
             Item::PositionBasic, "1 punto básico escrito a mano × valor del punto 0,675 = 0,675"},
        Case{"001 hours", [] { return hoursInput(Category::HsMedio, "12"); }, none, ",", Item::HoursBasic,
             "Número de horas N. Medio: 12 horas × 64,7 puntos por hora × valor del punto 0,675 = 524,07"},
        // 12.5 × 64.7 × 0.675 is the double 545.90625 exactly: a true half, rounded to even.
        Case{"001 hours rounded", [] { return hoursInput(Category::HsMedio, "12,5"); }, none, ",", Item::HoursBasic,
             "Número de horas N. Medio: 12,5 horas × 64,7 puntos por hora × valor del punto 0,675 = 545,90625, en la mitad justa, redondeado al par = 545,9062"},
        Case{"001 higher-level hours", [] { return hoursInput(Category::HsSuperior, "10"); }, none, ".",
             Item::HoursBasic, "Número de horas N. Superior: 10 horas × 86.9 puntos por hora × valor del punto 0.675 = 586.575"},
        // Points typed over the position's: the position's own are named too.
        Case{"001 typed over a position", cargoInput,
             [] { auto c = selectionAfterTyping("734"); c.basicText = "1600"; return c; }, ",", Item::PositionBasic,
             "1600 puntos básicos escritos a mano (el cargo 734 trae 1500) × valor del punto 0,675 = 1080"},
        // A hostile number of hours: the worked-out product keeps to 15 significant digits.
        Case{"001 hours with many digits", [] { return hoursInput(Category::HsMedio, "12,3456789012345"); }, none, ",",
             Item::HoursBasic,
             "Número de horas N. Medio: 12,3456789012345 horas × 64,7 puntos por hora × valor del punto 0,675 = "
             "≈ 539,166661814164, redondeado = 539,1667"},
        // So few hours that the product's digits start far after the point: rounding it must not cut before them.
        Case{"001 hours vanishingly few", [] { return hoursInput(Category::HsMedio, "0,0000000000000000000000000000000000015995"); },
             none, ",", Item::HoursBasic,
             "Número de horas N. Medio: 1,5995e-36 horas × 64,7 puntos por hora × valor del punto 0,675 = "
             "0,00000000000000000000000000000000006985416375, redondeado = 0"},
        Case{"002", typicalInput, sel734, ",", Item::Complement, "101 puntos de comp. de básico del cargo 734 × valor del punto 0,675 = 68,175"},
        Case{"052 full day", cargoInput, [] { return selectionAfterTyping("808"); }, ",", Item::FullDay,
             "669 puntos de jornada completa del cargo 808 × valor del punto de jornada 0,825 = 551,925"},
        Case{"052 extended day", cargoInput, [] { return selectionAfterTyping("650"); }, ".", Item::ExtendedDay,
             "750 puntos de prol. de jornada del cargo 650 × valor del punto de jornada 0.825 = 618.75"},
        // Both 052 rows show the sum of both kinds.
        Case{"052 both kinds", cargoInput, [] { return customPoints("1000", "0", "2", "1", "0"); }, ",",
             Item::ExtendedDay,
             "2 puntos de prol. de jornada escritos a mano × valor del punto de jornada 0,825 + 1 punto de jornada completa escrito a mano × valor del punto de jornada 0,825 = 2,475"},
        Case{"016", typicalInput, sel734, ",", Item::Tardif, "150 puntos de tarea diferenciada del cargo 734 × valor del punto 0,675 = 101,25"},
        Case{"010, a half that lies below in binary", typicalInput, sel734, ",", Item::Seniority,
             "15 % (antigüedad: Entre 2 y 5 años) de 1181,925 (001 1012,5 + 002 68,175 + 016 101,25) = 177,28875, en la mitad justa; en binario la cuenta queda apenas por debajo, redondeado = 177,2887"},
        Case{"010 hours", [] { return withBracket(hoursInput(Category::HsMedio, "12"), 3); }, none, ".",
             Item::Seniority, "15 % (antigüedad: Entre 2 y 5 años) de 524.07 (001, asignación por horas) = 78.6105"},
        Case{"078", typicalInput, sel734, ",", Item::Zone,
             "20 % (zona: Alejada radio urbano) de 1181,925 (001 1012,5 + 002 68,175 + 016 101,25) = 236,385"},
        Case{"006 band", typicalInput, sel734, ",", Item::Decree,
             "decreto 5863/05: antigüedad Entre 2 y 5 años, 1500 puntos básicos (de 1401 a 1942) = 193"},
        Case{"006 no bracket", cargoInput, [] { return selectionAfterTyping("651"); }, ",", Item::Decree,
             "decreto 5863/05: sin antigüedad elegida, 971 puntos básicos (hasta 971) = 170"},
        Case{"006 full day", [] { return withBracket(cargoInput(), 4); },
             [] { return selectionAfterTyping("808"); }, ",",
             Item::Decree,
             "decreto 5863/05: antigüedad Entre 5 y 7 años, jornada completa (669 puntos, desde 620) y 1942 puntos básicos (desde 972) = 350"},
        Case{"006 hours",
             [] { auto in = hoursInput(Category::HsMedio, "20"); in.numhorascod06 = "20"; return in; }, none, ",",
             Item::Decree, "Número de horas con código 06: 20 horas × 9,4 = 188"},
        Case{"006 hours at the cap",
             [] { auto in = hoursInput(Category::HsMedio, "20"); in.numhorascod06 = "35"; return in; }, none, ",",
             Item::Decree, "Número de horas con código 06: 35 horas, tope de 30 horas = 282"},
        Case{"006 higher-level cap",
             [] { auto in = hoursInput(Category::HsSuperior, "20"); in.numhorascod06 = "15"; return in; }, none, ".",
             Item::Decree, "Número de horas con código 06: 15 horas, tope de 15 horas = 141"},
        Case{"014", typicalInput, sel734, ",", Item::DecreeProduct, "7 % de 193 (código 006) = 13,51"},
        Case{"084 position", typicalInput, sel734, ",", Item::Incentive,
             "casilla Incentivo marcada: incentivo por cargo, 0 puntos de jornada completa (menos de 600) = 110"},
        Case{"084 full-day position", cargoInput, [] { return selectionAfterTyping("808"); }, ",", Item::Incentive,
             "casilla Incentivo marcada: incentivo por cargo, 669 puntos de jornada completa (600 o más) = 220"},
        Case{"084 hours",
             [] { auto in = hoursInput(Category::HsMedio, "20"); in.numhorasincen = "30"; return in; }, none, ",",
             Item::Incentive, "Número de horas con incentivo: 30 horas × 7,33 = 219,9"},
        Case{"084 hours over the cap",
             [] { auto in = hoursInput(Category::HsMedio, "20"); in.numhorasincen = "31"; return in; }, none, ",",
             Item::Incentive, "Número de horas con incentivo: 31 horas × 7,33 = 227,23, tope = 220"},
        Case{"113 position", typicalInput, sel734, ".", Item::Code113,
             "monto por cargo, 0 puntos de jornada completa (menos de 600) = 100"},
        // A number the text form writes with an exponent is still worked out digit by digit.
        Case{"113 a tiny number of hours",
             [] { auto in = hoursInput(Category::HsMedio, "20"); in.numhorascod113 = "0,00001"; return in; }, none, ",",
             Item::Code113, "Número de horas con código 113: 1e-05 horas × 6,66 = 0,0000666, redondeado = 0,0001"},
        Case{"113 higher-level hours",
             [] { auto in = hoursInput(Category::HsSuperior, "20"); in.numhorascod113 = "24"; return in; }, none, ",",
             Item::Code113, "Número de horas con código 113: 24 horas × 8,333 = 199,992"},
        Case{"113 hours over the cap",
             [] { auto in = hoursInput(Category::HsMedio, "20"); in.numhorascod113 = "31"; return in; }, none, ",",
             Item::Code113, "Número de horas con código 113: 31 horas × 6,66 = 206,46, tope = 200"},
        // 770,175 × 7 % is 53,91225 on paper; in binary a little more, so it goes up, not to the even 53,9122.
        Case{"188, a half that lies above in binary", cargoInput, [] { return selectionAfterTyping("651"); }, ",",
             Item::Productivity,
             "7 % de 770,175 (001 655,425 + 002 114,75) = 53,91225, en la mitad justa; en binario la cuenta queda "
             "apenas por encima, redondeado = 53,9123"},
        Case{"188 hours: the hours' assignment, not a position", [] { return withBracket(hoursInput(Category::HsMedio, "12"), 3); },
             none, ",", Item::Productivity,
             "7 % de 602,6805 (001 asignación por horas 524,07 + 010 78,6105) = 42,187635, redondeado = 42,1876"},
        Case{"188", typicalInput, sel734, ",", Item::Productivity,
             "7 % de 1595,5987 (001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385) = 111,691909, redondeado = 111,6919"},
        // 651: B = 655.425 + 114.75 + 53.9123 + 110 + 100 = 1034.0873; the contribution base
        // 1005.9873 less 170 and 11.9 is 824.0873, and 19.6 % of it 161.5211108.
        Case{"172", cargoInput, [] { return selectionAfterTyping("651"); }, ",", Item::Minimum,
             "haberes 1034,0873 (001 655,425 + 002 114,75 + 188 53,9123 + 084 110 + 113 100); descuentos estimados 19,6 % (IOSPER 3 % + Aporte jubilatorio 16 % + Ley 4035 0,6 %, marcadas o no) de 824,0873 (base de aportes 1005,9873 - 006 170 - 014 11,9) = 161,5211108; mínimo 1290 - (1034,0873 - 161,5211108) = 417,4338108, redondeado = 417,4338"},
        Case{"029", [] { auto in = cargoInput(); in.transporte = true; in.cantkm = "300"; return in; }, sel734, ",",
             Item::Transport, "tope: 300 km semanales × 0,13472 × 4 semanas = 161,664, menos de 161,8; 300 km semanales × 0,195344 por km × 4 semanas = 234,4128"},
        Case{"029 at the cap", [] { auto in = cargoInput(); in.transporte = true; in.cantkm = "301"; return in; },
             sel734, ",", Item::Transport, "tope: 301 km semanales × 0,13472 × 4 semanas = 162,20288, desde 161,8 se paga el tope = 234,61"},
        Case{"1001 lowest bracket", [] { auto in = hoursInput(Category::HsMedio, "1"); in.hijos = true;
                                        // 46,7296 is 43,6725 + 3,0571 and lies at or below 2300,
                                        // so the lowest per-child amount of 102 applies: 2 × 102 =
                                        // 204.
                                        in.cantidadhijos = "2"; return in; },
             none, ",", Item::Children, "2 hijos × 102 (base familiar 46,7296: 001 asignación por horas 43,6725 + 188 3,0571; hasta 2300) = 204"},
        // 808 with no bracket: 1310.85 + 29.025 + 551.925 + 220 + 200 + 132.426.
        Case{"1001 middle bracket", [] { auto in = cargoInput(); in.hijos = true; in.cantidadhijos = "1"; return in; },
             [] { return selectionAfterTyping("808"); }, ",", Item::Children,
             "1 hijo × 81 (base familiar 2444,226: 001 1310,85 + 002 29,025 + 052 551,925 + 084 220 + 113 200 + 188 132,426; más de 2300 y hasta 3300) = 81"},
        Case{"1001 top bracket", [] { auto in = withBracket(cargoInput(), 12); in.hijos = true; in.cantidadhijos = "3";
                                     // Bracket 12 with position 999 gives a family base of
                                     // 5412.1367, above 3300, so each child gets 61: 3 × 61 = 183.
                                     return in; },
             [] { return selectionAfterTyping("999"); }, ".", Item::Children,
             "3 hijos × 61 (base familiar 5412.1367: 001 2123.55 + 010 2548.26 + 006 190 + 014 13.3 + 084 110 + 113 100 + 188 327.0267; más de 3300) = 183"},
        Case{"1002", [] { auto in = cargoInput(); in.hijosdisc = true; in.cantidadhijosdisc = "1"; return in; }, sel734,
             ",", Item::DiffChildren, "1 hijo diferenciado × 400 = 400"},
        Case{"1003", [] { auto in = cargoInput(); in.hijos = in.hijosdisc = true; in.cantidadhijos = "2";
                          // Two ordinary children and one differentiated child make 3 in total,
                          // the least count the text accepts as large.
                          in.cantidadhijosdisc = "1"; return in; },
             sel734, ",", Item::LargeFamily, "3 hijos en total (3 o más) = 3"},
        Case{"1010", [] { auto in = cargoInput(); in.conyuge = true; return in; }, sel734, ",", Item::Spouse,
             "asignación por cónyuge (casilla Conyuge) = 15"},
        // Half of 111.6919 is a double a little above 55.84595.
        Case{"440 two days", [] { auto in = typicalInput(); in.dinasist = "2"; return in; }, sel734, ",", Item::Absence,
             "2 días de inasistencia: 50 % de 111,6919 (código 188) = 55,84595, en la mitad justa; en binario la cuenta queda apenas por encima, redondeado = 55,846"},
        Case{"440 more than three", [] { auto in = typicalInput(); in.dinasist = "3,5"; return in; }, sel734, ",",
             Item::Absence, "3,5 días de inasistencia (más de 3): 100 % de 111,6919 (código 188) = 111,6919"},
        Case{"505", typicalInput, sel734, ",", Item::Iosper,
             "3 % de 1913,8006 (base de aportes: 001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385 + 006 193 + 014 13,51 + 188 111,6919; no entran 084 y 113) = 57,414018, redondeado = 57,414"},
        Case{"508", [] { auto in = typicalInput(); in.Osplad = true; return in; }, sel734, ".", Item::Osplad,
             "3 % de 1913.8006 (base de aportes: 001 1012.5 + 002 68.175 + 016 101.25 + 010 177.2887 + 078 236.385 + 006 193 + 014 13.51 + 188 111.6919; no entran 084 y 113) = 57.414018, redondeado = 57.414"},
        Case{"502", typicalInput, sel734, ",", Item::Pension,
             "16 % de 1913,8006 (base de aportes: 001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385 + 006 193 + 014 13,51 + 188 111,6919; no entran 084 y 113) = 306,208096, redondeado = 306,2081"},
        Case{"504, its rate in the locale's form", [] { auto in = typicalInput(); in.Ley4035 = true; return in; },
             sel734, ".", Item::Law4035, "0.6 % de 1913.8006 (base de aportes: 001 1012.5 + 002 68.175 + 016 101.25 + 010 177.2887 + 078 236.385 + 006 193 + 014 13.51 + 188 111.6919; no entran 084 y 113) = 11.4828036, redondeado = 11.4828"},
        Case{"332", [] { auto in = typicalInput(); in.VELDOR = true; return in; }, sel734, ",", Item::UnionDues,
             "2 % de 2023,8006 (base de aportes 1913,8006 + 084 110; base de aportes: 001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385 + 006 193 + 014 13,51 + 188 111,6919; no entra 113) = 40,476012, redondeado = 40,476"},
        // With the incentive off the union dues' base is the contribution base alone: no "+ incentivo 0".
        Case{"332 without incentive", [] { auto in = typicalInput(); in.VELDOR = true; in.opincentivo = false; return in; },
             sel734, ",", Item::UnionDues,
             "2 % de 1913,8006 (base de aportes: 001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385 + "
             "006 193 + 014 13,51 + 188 111,6919; no entran 113 y 172) = 38,276012, redondeado = 38,276"},
        Case{"512", [] { auto in = typicalInput(); in.cajacomp = true; return in; }, sel734, ",",
             Item::CompensationFund, "4,5 % de 1913,8006 (base de aportes: 001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385 + 006 193 + 014 13,51 + 188 111,6919; no entran 084 y 113) = 86,121027, redondeado = 86,121"},
        Case{"510", [] { auto in = typicalInput(); in.Seguro3011 = true; return in; }, sel734, ",", Item::Insurance,
             "2 % de 1913,8006 (base de aportes: 001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385 + 006 193 + 014 13,51 + 188 111,6919; no entran 084 y 113) = 38,276012, redondeado = 38,276"}),
    [](const testing::TestParamInfo<Case> &param) {
        // gtest accepts only letters, digits and underscores in parameter names, so every other
        // character becomes '_'. For example "010 hours" becomes "010_hours".
        std::string name;
        for (const char *p = param.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        // Appending the index keeps names unique even if two case names reduce to the same string,
        // which gtest would reject. For example the first case becomes "001_position_0".
        return name + "_" + std::to_string(param.index);
    });
// clang-format on

TEST(ExplainTotals, SumsOfWhatTheReceiptShows)
{
    // The typical 734 receipt's ten earnings add up step by step. 1012,5 + 68,175 = 1080,675, then
    // + 101,25 = 1181,925, + 177,2887 = 1359,2137, + 236,385 = 1595,5987, + 193 + 13,51 + 110 +
    // 100 = 2012,1087, and + 111,6919 = 2123,8006.
    const Receipt r = receiptOf(typicalInput(), selectionAfterTyping("734"), ",");
    EXPECT_EQ(explainTotal(r, Total::Earnings),
              "1012,5 + 68,175 + 101,25 + 177,2887 + 236,385 + 193 + 13,51 + 110 + 100 + 111,6919 = 2123,8006");
    // Only two deduction rows show for this input. Net is then 2123,8006 − 363,6221 = 1760,1785,
    // the same figures the earnings and deductions texts end with.
    EXPECT_EQ(explainTotal(r, Total::Deductions), "57,414 + 306,2081 = 363,6221");
    EXPECT_EQ(explainTotal(r, Total::Net), "2123,8006 - 363,6221 = 1760,1785");

    // One day's absence adds a 27.923 deduction. The contribution base falls from 1913.8006 to
    // 1885.8776, so 3 % gives 56.576328, rounded 56.5763, and 16 % gives 301.740416, rounded
    // 301.7404. Summed, 27.923 + 56.5763 + 301.7404 = 386.2397.
    PayInput absent = typicalInput();
    absent.dinasist = "1";
    const Receipt withAbsence = receiptOf(absent, selectionAfterTyping("734"), ".");
    // The absence lowers the contribution base, and so the other deductions.
    EXPECT_EQ(explainTotal(withAbsence, Total::Deductions), "27.923 + 56.5763 + 301.7404 = 386.2397");

    // The bare cargoInput with 808 shows no deduction row. The deductions text then states that
    // fact and ends in 0, and net is earnings less 0.
    const Receipt nothing = receiptOf(cargoInput(), selectionAfterTyping("808"), ",");
    EXPECT_EQ(explainTotal(nothing, Total::Deductions), "sin descuentos = 0");
    EXPECT_EQ(explainTotal(nothing, Total::Net), "2444,226 - 0 = 2444,226");
}

// Checks earnings texts where the sum of the rows on the receipt would not match the total.
TEST(ExplainTotals, PartsOfATotalNoRowShowsAreNamed)
{
    // Negative full-day points: the working-day amount counts but no 052 row shows it.
    const Receipt r = receiptOf(cargoInput(), customPoints("1000", "0", "0", "-2", "0"), ",");
    // −2 full-day points at 0,825 per point give −1,65. That amount reaches the earnings total,
    // but no 052 row is shown for it, so the text names it after the row amounts with the label
    // "(jornada)".
    EXPECT_EQ(explainTotal(r, Total::Earnings),
              "675 + 80 + 5,6 + 110 + 100 + 47,1345 + 500,7305 - 1,65 (jornada) = 1516,815");
    // Both 052 rows show one sum, which counts once.
    const Receipt both = receiptOf(cargoInput(), customPoints("1000", "0", "2", "1", "0"), ",");
    // rfind with position 0 can only match at the start, so comparing with 0 is a starts-with
    // test. 675 is 1000 points × 0,675, and the shared 052 sum 2,475 follows it once.
    EXPECT_EQ(explainTotal(both, Total::Earnings).rfind("675 + 2,475 + 80", 0), 0u);
}

// Any receipt: each explanation ends with its amount and carries the inputs
// its rule read.
TEST(ExplainRow, EveryRowOfManyReceiptsEndsWithItsAmountAndNamesItsInputs)
{
    // A fixed seed makes the 4000 receipts identical on every run, so a failure here repeats. The
    // pick bounds are inclusive at both ends.
    std::mt19937 rng(20261212);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int rowsChecked = 0;
    // Even and odd passes alternate the separator, so both text forms are checked on roughly half
    // the receipts each.
    for (int n = 0; n < 4000; ++n) {
        const std::string sep = n % 2 ? "." : ",";
        // The ranges reach past the fixed cases' values, including negative hours and kilometres,
        // so the explanations are checked on inputs the form might not expect.
        PayInput in = withBracket(PayInput{}, pick(0, 12));
        // Each of the three categories is equally likely.
        in.category = std::array{Category::Cargo, Category::HsMedio, Category::HsSuperior}[pick(0, 2)];
        // A whole number in range, and one time in four a fraction written with the current
        // separator. For example, picks of 12 and 5 give "12,5" when sep is ",".
        const auto num = [&](int lo, int hi) {
            std::string s = std::to_string(pick(lo, hi));
            if (pick(0, 3) == 0)
                s += sep + std::to_string(pick(0, 99));
            return s;
        };
        // Both hour fields get the same text, so whichever one the drawn category reads has a
        // value.
        in.numerohorasmed = in.numerohorassup = num(0, 40);
        in.numhorascod06 = num(0, 40);
        in.numhorasincen = num(-2, 40);
        in.numhorascod113 = num(-2, 40);
        in.zona = pick(-1, 4);
        // pick returns 0 or 1, which assigns false or true to each checkbox field.
        in.opincentivo = pick(0, 1);
        in.transporte = pick(0, 1);
        // Kilometres are always whole numbers here, from −50 to 600, which covers both sides of
        // the transport cap seen in the 029 cases.
        in.cantkm = std::to_string(pick(-50, 600));
        in.hijos = pick(0, 1);
        in.cantidadhijos = std::to_string(pick(0, 6));
        in.hijosdisc = pick(0, 1);
        in.cantidadhijosdisc = std::to_string(pick(0, 3));
        in.conyuge = pick(0, 1);
        in.dinasist = num(0, 6);
        in.Iosper = pick(0, 1);
        in.Osplad = pick(0, 1);
        in.APORTEJUB = pick(0, 1);
        in.Ley4035 = pick(0, 1);
        in.VELDOR = pick(0, 1);
        in.cajacomp = pick(0, 1);
        in.Seguro3011 = pick(0, 1);
        // Any row of the catalogue, selected as if its code had been typed.
        const SelectedCargo sel = selectionAfterTyping(
            std::string(PositionCatalogue::rowAt(pick(0, PositionCatalogue::rowCount() - 1)).code));
        // Runs the calculator directly and requires every drawn input to yield the Receipt
        // alternative of the outcome. The streamed n names the pass that failed.
        PayOutcome out = PayCalculator(sep).run(in, sel);
        const auto *r = std::get_if<Receipt>(&out);
        ASSERT_NE(r, nullptr) << n;
        // The run's own figures. Each explanation must quote them in the same text form the
        // receipt uses.
        const Figures &f = r->figures;
        for (int i = 0; i < r->rowIndex; ++i) {
            const ReceiptRow &row = r->rows[static_cast<std::size_t>(i)];
            const std::string text = explainRow(*r, i);
            SCOPED_TRACE(text);
            // Never the 17 or 18 digits of a binary value; one minus sign, the receipt's.
            int run = 0, longest = 0;
            for (char ch : text) {
                run = std::isdigit(static_cast<unsigned char>(ch)) ? run + 1 : (ch == sep[0] ? run : 0);
                longest = std::max(longest, run);
            }
            EXPECT_LE(longest, 15);
            // The Unicode minus sign never appears, so a negative value is written only with the
            // sign the receipt's own text uses.
            EXPECT_EQ(text.find("−"), std::string::npos);
            // Matches the 332 case without incentive: a switched-off incentive is left out of the
            // base rather than added as a zero.
            EXPECT_EQ(text.find("incentivo 0"), std::string::npos);
            // Every explanation ends with " = " and the row's amount in the run's separator.
            const std::string tail = " = " + row.amount.text(sep);
            // Checked first because a shorter text would make the substr start wrap around as an
            // unsigned value, and substr would then throw std::out_of_range.
            ASSERT_GE(text.size(), tail.size());
            EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
            // EXPECT rather than ASSERT, so every missing part of one text is reported together,
            // each with the string it looked for.
            const auto mentions = [&](const std::string &s) { EXPECT_NE(text.find(s), std::string::npos) << s; };
            // Each kind must name the figures its rule read, in the same form the fixed cases
            // show. Integers go through std::to_string, hours and days through formatDouble with
            // the separator, and money through its own text(sep).
            switch (row.item) {
            case Item::PositionBasic:
                mentions(std::to_string(f.basicPoints) + " punto");
                break;
            case Item::HoursBasic:
                mentions(formatDouble(f.hours, sep) + " hora");
                break;
            // Seniority and zone share one base: 1181,925 in both the 010 and 078 cases for 734.
            case Item::Seniority:
            case Item::Zone:
                mentions(std::to_string(row.item == Item::Zone ? f.zonePercent : f.seniorityPercent) + " % ");
                mentions("de " + f.seniorityZoneBase.text(sep));
                break;
            // A position receipt names its basic points. An hours receipt names its decree hours
            // instead, as in "20 horas × 9,4".
            case Item::Decree:
                mentions(in.category == Category::Cargo ? std::to_string(f.basicPoints) + " puntos básicos"
                                                        : formatDouble(f.decreeHours, sep) + " hora");
                break;
            case Item::DecreeProduct:
                mentions("de " + f.art23Amount.text(sep));
                break;
            case Item::Productivity:
                mentions("de " + f.productivityBase.text(sep));
                break;
            case Item::Transport:
                mentions(std::to_string(f.km) + " km");
                break;
            case Item::Children:
                mentions(std::to_string(f.childCount) + " hijo");
                mentions("base familiar " + f.familyAllowanceBase.text(sep));
                break;
            case Item::Absence:
                mentions(formatDouble(f.absenceDays, sep) + " día");
                mentions("de " + f.productivityAmount.text(sep));
                break;
            case Item::Iosper:
            case Item::Osplad:
            case Item::Pension:
            case Item::Law4035:
            case Item::CompensationFund:
            case Item::Insurance:
                // The six contribution-rate deductions all name the same contribution base
                // followed by its breakdown, as the 505 to 510 cases show.
                mentions("de " + f.contributionBase.text(sep) + " (base de aportes: ");
                break;
            // The union base differs from the contribution base when the incentive is on:
            // 2023,8006 = 1913,8006 + 110.
            case Item::UnionDues:
                mentions("de " + f.unionBase.text(sep));
                break;
            // The remaining kinds are checked only for their final amount and the digit and sign
            // rules above.
            default:
                break;
            }
            ++rowsChecked;
        }
        // The size test comes first, so compare is never given a start past the end of the string.
        const auto endsWith = [](const std::string &s, const std::string &tail) {
            return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
        };
        // The three totals must also end with the receipt's own totals.
        EXPECT_TRUE(endsWith(explainTotal(*r, Total::Earnings), " = " + r->totalEarnings.text(sep)));
        EXPECT_TRUE(endsWith(explainTotal(*r, Total::Deductions), " = " + r->totalDeductions.text(sep)));
        EXPECT_TRUE(endsWith(explainTotal(*r, Total::Net), " = " + r->netPay.text(sep)));
    }
    // More than ten rows per receipt on average. This keeps the loop from passing while most of
    // the drawn receipts are nearly empty.
    EXPECT_GT(rowsChecked, 40000);
}

// Valid indices run from 0 to rowIndex − 1. Both -1 and rowIndex, one past the last row, give an
// empty text.
TEST(ExplainRow, NoRowNoText)
{
    const Receipt r = receiptOf(typicalInput(), selectionAfterTyping("734"), ",");
    EXPECT_EQ(explainRow(r, -1), "");
    EXPECT_EQ(explainRow(r, r.rowIndex), "");
}

} // namespace

namespace
{

// One not-paid case. It has no separator field because every case runs with ","; the numbers in
// the reasons, such as 1395,8513144, are written that way.
struct NotPaidCase {
    const char *name;
    std::function<PayInput()> input;
    std::function<SelectedCargo()> selection;
    Item item;
    const char *reason;
};

std::ostream &operator<<(std::ostream &os, const NotPaidCase &c)
{
    return os << c.name;
}

class RowsNotPaid : public testing::TestWithParam<NotPaidCase>
{
};

// Every kind of row that may be left out says why, in the form's words.
TEST_P(RowsNotPaid, SayWhy)
{
    const NotPaidCase &c = GetParam();
    const Receipt r = receiptOf(c.input(), c.selection(), ",");
    // The reason is looked up twice: in the full list from rowsNotPaid, and through whyNotPaid for
    // the one item. Both must give the same text.
    const std::vector<NotPaid> notPaid = rowsNotPaid(r);
    const auto it = std::find_if(notPaid.begin(), notPaid.end(), [&](const NotPaid &n) { return n.item == c.item; });
    ASSERT_NE(it, notPaid.end()) << "the row is paid";
    EXPECT_EQ(it->reason, c.reason);
    EXPECT_EQ(whyNotPaid(r, c.item), c.reason);
    // None of the rows listed is on the receipt, and every row of the order is one or the other.
    for (const NotPaid &n : notPaid)
        for (int i = 0; i < r.rowIndex; ++i)
            EXPECT_NE(r.rows[static_cast<std::size_t>(i)].item, n.item);
    // Together with the loop above, which forbids overlap, the sum shows that each of the 26 row
    // kinds is either on the receipt or listed as not paid.
    EXPECT_EQ(notPaid.size() + static_cast<std::size_t>(r.rowIndex), 26u);
}

// Both unnamed namespace blocks in one file form a single namespace, so these factories need names
// other than sel734 and none.
const auto sel734NotPaid = [] { return selectionAfterTyping("734"); };
const auto noSelection = [] { return SelectedCargo{}; };

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryReason, RowsNotPaid,
    testing::Values(
        NotPaidCase{"complement", cargoInput, [] { return customPoints("1000", "0", "0", "0", "0"); }, Item::Complement,
                    "no se paga: Comp básico es 0"},
        NotPaidCase{"position_row_in_hours", [] { return hoursInput(Category::HsMedio, "12"); }, noSelection,
                    Item::FullDay, "no se paga en un recibo por horas: solo a un cargo"},
        NotPaidCase{"working_day", typicalInput, sel734NotPaid, Item::ExtendedDay,
                    "no se paga: Jorn. completa es 0 y Prol. de jornada es 0"},
        NotPaidCase{"tardif", cargoInput, [] { return selectionAfterTyping("808"); }, Item::Tardif,
                    "no se paga: Tarea diferenc. es 0"},
        NotPaidCase{"no_bracket", cargoInput, sel734NotPaid, Item::Seniority, "no se paga: no se eligió antigüedad"},
        NotPaidCase{"bracket_at_0", [] { return withBracket(cargoInput(), 1); }, sel734NotPaid, Item::Seniority,
                    "no se paga: la antigüedad es Menos de 1 año (0 %)"},
        NotPaidCase{"no_zone", cargoInput, sel734NotPaid, Item::Zone, "no se paga: no se eligió zona"},
        NotPaidCase{"common_zone", [] { auto in = cargoInput(); in.zona = 0; return in; }, sel734NotPaid, Item::Zone,
                    "no se paga: la zona es Común (0 %)"},
        NotPaidCase{"incentive_box", [] { auto in = typicalInput(); in.opincentivo = false; return in; }, sel734NotPaid,
                    Item::Incentive, "no se paga: la casilla Incentivo está desmarcada"},
        NotPaidCase{"incentive_hours", [] { return hoursInput(Category::HsSuperior, "10"); }, noSelection,
                    Item::Incentive, "no se paga: Número de horas con incentivo es 0"},
        NotPaidCase{"minimum_reached", typicalInput, sel734NotPaid, Item::Minimum,
                    "no se paga: el haber estimado (1395,8513144) ya alcanza el mínimo de 1290"},
        NotPaidCase{"minimum_points", cargoInput, [] { return customPoints("900", "0", "0", "0", "0"); }, Item::Minimum,
                    "no se paga: con 900 puntos básicos el cargo no lleva adicional para mínimo (solo más de 900)"},
        NotPaidCase{"transport", typicalInput, sel734NotPaid, Item::Transport,
                    "no se paga: la casilla Transporte está desmarcada"},
        NotPaidCase{"children", typicalInput, sel734NotPaid, Item::Children, "no se paga: la casilla Hijos está desmarcada"},
        NotPaidCase{"large_family", [] { auto in = typicalInput(); in.hijos = true; in.cantidadhijos = "2"; return in; },
                    sel734NotPaid, Item::LargeFamily,
                    "no se paga: 2 hijos en total no hacen familia numerosa (desde 3)"},
        NotPaidCase{"spouse", typicalInput, sel734NotPaid, Item::Spouse, "no se paga: la casilla Conyuge está desmarcada"},
        NotPaidCase{"absence_fraction", [] { auto in = typicalInput(); in.dinasist = "1,5"; return in; }, sel734NotPaid,
                    Item::Absence,
                    "no se paga: 1,5 días de inasistencia; se descuenta con 1, 2 o 3 días justos o desde más de 3"},
        NotPaidCase{"no_absence", typicalInput, sel734NotPaid, Item::Absence, "no se paga: sin días de inasistencia"},
        NotPaidCase{"deduction_box", typicalInput, sel734NotPaid, Item::Law4035,
                    "no se descuenta: la casilla Ley 4035 está desmarcada"},
        NotPaidCase{"insurance_box", typicalInput, sel734NotPaid, Item::Insurance,
                    "no se descuenta: la casilla Seguro (3011) está desmarcada"}),
    [](const testing::TestParamInfo<NotPaidCase> &param) { return std::string(param.param.name); });
// clang-format on

} // namespace
