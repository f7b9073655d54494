// September 2008's pay scale: the one place its numbers are written.

#include "scale.h"

#include "receipt.h"

namespace pagarel
{

namespace
{

// Built at compile time with static storage, so a reference or pointer to it stays valid for the
// whole program, as Receipt's default scale pointer needs. The seniority list has twelve brackets
// and the zone list five, each a percentage with its label. The deduction estimate is the sum of
// three rates below: 0.03 + 0.16 + 0.006 = 0.196, so changing one of those rates leaves the
// estimate as it is unless it is edited too. The transport top's raw 2346100 stands for 234.61,
// raw units being ten-thousandths.
constexpr Scale kSeptember2008{
    .pointValue = 0.675,
    .dayPointValue = 0.825,
    .medioHourPoints = 64.7,
    .superiorHourPoints = 86.9,

    .brackets = {{
        {0, "Menos de 1 año"},
        {10, "Entre 1 y 2 años"},
        {15, "Entre 2 y 5 años"},
        {30, "Entre 5 y 7 años"},
        {40, "Entre 7 y 10 años"},
        {50, "Entre 10 y 12 años"},
        {60, "Entre 12 y 15 años"},
        {70, "Entre 15 y 17 años"},
        {80, "Entre 17 y 20 años"},
        {100, "Entre 20 y 22 años"},
        {110, "Entre 22 y 24 años"},
        {120, "Más de 24 años"},
    }},
    .zones = {{
        {0, "Común"},
        {20, "Alejada radio urbano"},
        {40, "Desfavorable"},
        {80, "Muy desfavorable"},
        {120, "Zona Inhóspita"},
    }},

    .decreeBandTops = {971, 1169, 1400, 1942, 2220},
    .decreeFullDayPoints = 620,
    .decreeTable = {{
        {170, 80, 0, 0, 0, 0, 0, 0},
        {170, 80, 0, 0, 0, 0, 0, 0},
        {185, 90, 0, 0, 0, 0, 0, 0},
        {280, 180, 240, 193, 180, 0, 220, 220},
        {330, 195, 240, 193, 180, 0, 380, 350},
        {360, 210, 250, 200, 180, 140, 440, 400},
        {385, 230, 250, 200, 180, 140, 475, 435},
        {445, 260, 260, 203, 190, 160, 510, 450},
        {425, 285, 285, 230, 190, 160, 525, 465},
        {510, 345, 395, 340, 280, 180, 555, 475},
        {630, 435, 410, 330, 310, 180, 590, 490},
        {705, 495, 430, 330, 320, 190, 615, 505},
        {725, 510, 480, 335, 330, 190, 620, 510},
    }},
    .decreeHourValue = 9.4,
    .decreeCapMedio = {30, 282},
    .decreeCapSuperior = {15, 141},
    .decreeProductRate = 0.07,

    .incentiveByPosition = {600, 110, 220},
    .code113ByPosition = {600, 100, 200},
    .incentiveHour = {7.33, 9.166, 220, 30, 24},
    .code113Hour = {6.66, 8.333, 200, 30, 24},

    .productivityRate = 0.07,
    .absenceDaySharePercent = 25,
    .absencePartialDays = 3,

    .minimumBasicPoints = 900,
    .minimumZoneFactor = 1.07,
    .deductionEstimate = 0.196, // 505 + 502 + 504
    .minimum = 1290,

    .kmValue = 0.195344,
    .kmCapFactor = 0.13472,
    .weeksPerMonth = 4,
    .kmCapTest = 161.8,
    .transportTop = Money::fromRaw(2346100), // 234.61

    .childBands = {{{2300, 102}, {3300, 81}}},
    .childRateAbove = 61,
    .diffChildAllowance = 400,
    .largeFamilyChildren = 3,
    .largeFamilyAmount = 3,
    .spouseAllowance = 15,

    .iosper = 0.03,
    .osplad = 0.03,
    .pension = 0.16,
    .law4035 = 0.006,
    .unionDues = 0.02,
    .compensationFund = 0.045,
    .insurance = 0.02,
};

} // namespace

// Maps each deduction item to its rate field in this scale; for September 2008 these are the same
// values as the constexpr deductionRate in rates.h.
double Scale::deductionRate(Item item) const noexcept
{
    switch (item) {
    case Item::Iosper:
        return iosper;
    case Item::Osplad:
        return osplad;
    case Item::Pension:
        return pension;
    case Item::Law4035:
        return law4035;
    case Item::UnionDues:
        return unionDues;
    case Item::CompensationFund:
        return compensationFund;
    case Item::Insurance:
        return insurance;
    // Earnings items get 0, the same marker rates.h uses for rows that are not deductions.
    default:
        return 0;
    }
}

// Each call returns the same static object; nothing is copied or built at run time.
const Scale &Scale::september2008() noexcept
{
    return kSeptember2008;
}

} // namespace pagarel
