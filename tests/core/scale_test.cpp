// The run and its explanations read one scale: a changed copy of it changes
// an amount and the words that explain it together, and leaves the built-in
// scale as it was.

#include "explain.h"
#include "paycalculator.h"
#include "run_inputs.h"
#include "scale.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace pagarel;
using namespace pagarel::test;

namespace
{

struct Case {
    const char *name;
    std::function<void(Scale &)> change;
    std::function<PayInput()> input;
    std::function<SelectedCargo()> selection;
    Item item;
    const char *detail;      // the row's detail cell under the changed scale
    const char *explanation; // its whole explanation under the changed scale
    const char *before;      // the same row's explanation under September 2008's scale
};

std::ostream &operator<<(std::ostream &os, const Case &c)
{
    return os << c.name;
}

const ReceiptRow *rowOf(const Receipt &r, Item item, int &index)
{
    for (int i = 0; i < r.rowIndex; ++i) {
        if (r.rows[static_cast<std::size_t>(i)].item == item) {
            index = i;
            return &r.rows[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

class ChangedScale : public testing::TestWithParam<Case>
{
};

TEST_P(ChangedScale, ChangesTheAmountAndItsExplanation)
{
    const Case &c = GetParam();
    Scale changed = Scale::september2008();
    c.change(changed);

    const PayOutcome out = PayCalculator(",", changed).run(c.input(), c.selection());
    ASSERT_TRUE(std::holds_alternative<Receipt>(out));
    const Receipt &r = std::get<Receipt>(out);
    int at = -1;
    const ReceiptRow *row = rowOf(r, c.item, at);
    ASSERT_NE(row, nullptr) << "no such row under the changed scale";
    EXPECT_EQ(row->detail, c.detail);
    EXPECT_EQ(explainRow(r, at), c.explanation);

    // The built-in scale is untouched: a run with it explains the old rule.
    const Receipt plain = receiptOf(c.input(), c.selection());
    int plainAt = -1;
    const ReceiptRow *plainRow = rowOf(plain, c.item, plainAt);
    ASSERT_NE(plainRow, nullptr);
    EXPECT_EQ(explainRow(plain, plainAt), c.before);
    EXPECT_NE(plainRow->amount, row->amount);
}

const auto sel734 = [] { return selectionAfterTyping("734"); }; // 1500 basic points
const auto none = [] { return SelectedCargo{}; };

PayInput twelveMedioHours()
{
    return hoursInput(Category::HsMedio, "12");
}

PayInput withTransport()
{
    PayInput in = typicalInput();
    in.transporte = true;
    in.cantkm = "10";
    return in;
}

PayInput withChildren()
{
    PayInput in = twelveMedioHours();
    in.hijos = true;
    in.cantidadhijos = "2";
    return in;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryKindOfNumber, ChangedScale,
    testing::Values(
        Case{"pointValue", [](Scale &s) { s.pointValue = 0.7; }, typicalInput, sel734, Item::PositionBasic,
             "1", "1500 puntos básicos del cargo 734 × valor del punto 0,7 = 1050", "1500 puntos básicos del cargo 734 × valor del punto 0,675 = 1012,5"},
        Case{"hourPoints", [](Scale &s) { s.medioHourPoints = 70; }, twelveMedioHours, none, Item::HoursBasic,
             "12", "Número de horas N. Medio: 12 horas × 70 puntos por hora × valor del punto 0,675 = 567", "Número de horas N. Medio: 12 horas × 64,7 puntos por hora × valor del punto 0,675 = 524,07"},
        Case{"zonePercentAndName", [](Scale &s) { s.zones[1] = {25, "Zona de prueba"}; }, typicalInput, sel734,
             Item::Zone, "25 %",
             "25 % (zona: Zona de prueba) de 1181,925 (001 1012,5 + 002 68,175 + 016 101,25) = 295,48125, en la mitad justa; en binario la cuenta queda apenas por debajo, redondeado = 295,4812",
             "20 % (zona: Alejada radio urbano) de 1181,925 (001 1012,5 + 002 68,175 + 016 101,25) = 236,385"},
        Case{"seniorityPercent", [](Scale &s) { s.brackets[2].percent = 17; }, typicalInput, sel734, Item::Seniority,
             "17 %",
             "17 % (antigüedad: Entre 2 y 5 años) de 1181,925 (001 1012,5 + 002 68,175 + 016 101,25) = 200,92725, en la mitad justa; en binario la cuenta queda apenas por debajo, redondeado = 200,9272",
             "15 % (antigüedad: Entre 2 y 5 años) de 1181,925 (001 1012,5 + 002 68,175 + 016 101,25) = 177,28875, en la mitad justa; en binario la cuenta queda apenas por debajo, redondeado = 177,2887"},
        Case{"decreeTableBandAndBracketName",
             [](Scale &s) {
                 s.decreeTable[3][3] = 999;
                 s.decreeBandTops[3] = 1950;
                 s.brackets[2].name = "Tramo de prueba";
             },
             typicalInput, sel734, Item::Decree, "",
             "decreto 5863/05: antigüedad Tramo de prueba, 1500 puntos básicos (de 1401 a 1950) = 999",
             "decreto 5863/05: antigüedad Entre 2 y 5 años, 1500 puntos básicos (de 1401 a 1942) = 193"},
        Case{"decreeHours", [](Scale &s) { s.decreeHourValue = 10; },
             [] { PayInput in = twelveMedioHours(); in.numhorascod06 = "12"; return in; }, none, Item::Decree,
             "12", "Número de horas con código 06: 12 horas × 10 = 120", "Número de horas con código 06: 12 horas × 9,4 = 112,8"},
        Case{"transport", [](Scale &s) { s.kmValue = 0.2; s.weeksPerMonth = 5; }, withTransport, sel734,
             Item::Transport, "", "tope: 10 km semanales × 0,13472 × 5 semanas = 6,736, menos de 161,8; 10 km semanales × 0,2 por km × 5 semanas = 10", "tope: 10 km semanales × 0,13472 × 4 semanas = 5,3888, menos de 161,8; 10 km semanales × 0,195344 por km × 4 semanas = 7,81376, redondeado = 7,8138"},
        Case{"childBand", [](Scale &s) { s.childBands[0] = {500, 110}; s.childBands[1] = {3000, 90}; },
             withChildren, none, Item::Children, "2",
             "2 hijos × 90 (base familiar 560,7549: 001 asignación por horas 524,07 + 188 36,6849; más de 500 y hasta 3000) = 180",
             "2 hijos × 102 (base familiar 560,7549: 001 asignación por horas 524,07 + 188 36,6849; hasta 2300) = 204"},
        Case{"deductionRate", [](Scale &s) { s.iosper = 0.05; }, typicalInput, sel734, Item::Iosper, "5 %",
             "5 % de 1913,8006 (base de aportes: 001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385 + 006 193 + 014 13,51 + 188 111,6919; no entran 084 y 113) = 95,69003, redondeado = 95,69",
             "3 % de 1913,8006 (base de aportes: 001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385 + 006 193 + 014 13,51 + 188 111,6919; no entran 084 y 113) = 57,414018, redondeado = 57,414"},
        Case{"productivityRate", [](Scale &s) { s.productivityRate = 0.08; }, typicalInput, sel734,
             Item::Productivity, "7.0",
             "8 % de 1595,5987 (001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385) = 127,647896, redondeado = 127,6479",
             "7 % de 1595,5987 (001 1012,5 + 002 68,175 + 016 101,25 + 010 177,2887 + 078 236,385) = 111,691909, redondeado = 111,6919"}),
    [](const testing::TestParamInfo<Case> &p) { return std::string(p.param.name); });
// clang-format on

TEST(Scale, SeptemberTwoThousandEightIsTheDefault)
{
    const Receipt r = receiptOf(typicalInput(), sel734());
    EXPECT_EQ(&r.scale(), &Scale::september2008());
    EXPECT_EQ(&PayCalculator().scale(), &Scale::september2008());
}

} // namespace
