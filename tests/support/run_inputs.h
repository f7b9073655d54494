#pragma once

// Pay-run inputs and receipts as the engine tests build them; one copy so the
// tests of the run and of its explanations start from the same inputs.

#include "paycalculator.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

namespace pagarel::test
{

inline PayInput cargoInput()
{
    PayInput in;
    in.category = Category::Cargo;
    return in;
}

inline PayInput hoursInput(Category c, const char *hours)
{
    PayInput in;
    in.category = c;
    (c == Category::HsMedio ? in.numerohorasmed : in.numerohorassup) = hours;
    return in;
}

// A seniority bracket as the form sets it: the bracket, its percent and the text shown.
inline void setBracket(PayInput &in, int bracket)
{
    in.seniorityBracket = bracket;
    in.seniorityPercent = Scale::september2008().seniorityPercent(bracket);
    in.porcantig = std::to_string(in.seniorityPercent) + " %";
}

inline PayInput withBracket(PayInput in, int bracket)
{
    setBracket(in, bracket);
    return in;
}

// The typical run: 734, "Entre 2 y 5 años", "Alejada radio urbano", IOSPER, pension.
inline PayInput typicalInput()
{
    PayInput in = withBracket(cargoInput(), 3);
    in.zona = 1;
    in.Iosper = in.APORTEJUB = true;
    return in;
}

// A position the catalogue does not hold, with these points.
inline SelectedCargo customPoints(std::string basic, std::string complement, std::string extended, std::string fullDay,
                                  std::string tardif)
{
    SelectedCargo s;
    s.nameText = "Cargo de prueba";
    s.basicText = basic;
    s.complementText = complement;
    s.extendedDayText = extended;
    s.fullDayText = fullDay;
    s.tardifText = tardif;
    return s;
}

// The run's receipt; a run that gives none fails the test.
inline Receipt receiptOf(const PayInput &in, const SelectedCargo &cargo = {}, const std::string &sep = ",")
{
    PayOutcome out = PayCalculator(sep).run(in, cargo);
    if (const auto *refusal = std::get_if<Refusal>(&out))
        ADD_FAILURE() << "refused: " << refusal->field << ": " << refusal->message;
    EXPECT_TRUE(std::holds_alternative<Receipt>(out));
    return std::holds_alternative<Receipt>(out) ? std::get<Receipt>(out) : Receipt{};
}

} // namespace pagarel::test
