#pragma once

// One month's pay scale: every point value, rate, fixed sum, cap, band and
// name the pay run pays by, and that the explanations state. A later month's
// scale is another value of this type, not new code.

#include "money.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace pagarel
{

enum class Item : std::uint8_t;

struct Scale {
    // A seniority bracket (the options Option1 .. Option12) or a zone.
    struct Step {
        int percent;
        std::string_view name;
    };
    // An amount paid per hour up to a cap, and the hours from which the
    // receipt's detail shows the cap instead of the hours typed.
    struct HourRate {
        double medio;
        double superior;
        int cap;
        int detailHoursMedio;
        int detailHoursSuperior;
    };
    // Fixed amounts of a position by its full-day points.
    struct ByFullDay {
        int fullDayPoints; // from here on, the larger amount
        int below;
        int from;
    };
    // Decree 5863/05 for hours: at or above `hours`, `amount` is paid.
    struct HoursCap {
        int hours;
        int amount;
    };
    struct ChildBand {
        int upTo; // family base at most this
        int rate; // per child
    };

    // Pesos per point: positions, complement, differentiated task and hours
    // turned into points; and the full-day and extended-day points (052).
    double pointValue;
    double dayPointValue;
    // Points per teaching hour.
    double medioHourPoints;
    double superiorHourPoints;

    // Seniority (010) and zone (078): percentages of the salary.
    std::array<Step, 12> brackets;
    std::array<Step, 5> zones;

    // Decree 5863/05 (006) for a position: the table's basic-point bands
    // (the top of each but the last), the full-day columns, and the amounts by
    // bracket (none, then 1 .. 12) and column (the six bands, then full day
    // with a basic up to the first band's top and above it).
    std::array<int, 5> decreeBandTops;
    int decreeFullDayPoints;
    std::array<std::array<short, 8>, 13> decreeTable;
    // For hours: per hour with code 06, and the caps.
    double decreeHourValue;
    HoursCap decreeCapMedio;
    HoursCap decreeCapSuperior;
    double decreeProductRate; // 014, of the decree amount

    // National incentive (084) and item 113.
    ByFullDay incentiveByPosition;
    ByFullDay code113ByPosition;
    HourRate incentiveHour;
    HourRate code113Hour;

    // Productivity plus (188), and the share each justified absence day takes
    // of it up to a number of days; beyond them, the whole plus.
    double productivityRate;
    int absenceDaySharePercent;
    int absencePartialDays;

    // The guaranteed minimum (172): positions above a number of basic points,
    // the zone's weight, the deductions' estimate and the minimum itself.
    int minimumBasicPoints;
    double minimumZoneFactor;
    double deductionEstimate;
    int minimum;

    // Transport (029): km a week × weeks × the km value, until km × weeks ×
    // the cap factor reaches the cap test, then the top.
    double kmValue;
    double kmCapFactor;
    int weeksPerMonth;
    double kmCapTest;
    Money transportTop;

    // Family allowances (1001, 1002, 1003, 1010).
    std::array<ChildBand, 2> childBands;
    int childRateAbove;
    int diffChildAllowance;
    int largeFamilyChildren; // from this many children in total
    int largeFamilyAmount;
    int spouseAllowance;

    // Payroll deductions, as fractions of their base.
    double iosper;
    double osplad;
    double pension;
    double law4035;
    double unionDues;
    double compensationFund;
    double insurance;

    // The deduction's rate for a deduction row; 0 for any other.
    double deductionRate(Item item) const noexcept;
    // The seniority percent of a bracket: 0 for none (0) or one outside 1 .. 12.
    constexpr int seniorityPercent(int bracket) const noexcept
    {
        return bracket >= 1 && bracket <= 12 ? brackets[static_cast<std::size_t>(bracket - 1)].percent : 0;
    }

    // September 2008, the month the program pays.
    static const Scale &september2008() noexcept;
};

} // namespace pagarel
