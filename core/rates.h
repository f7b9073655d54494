#pragma once

// The scale's rates, in one place: the run computes with them and the
// explanations state them, so a new scale changes both together.

#include "receipt.h"

namespace pagarel::detail
{

inline constexpr double kPointValue = 0.675;    // pesos per point of a position or of hours
inline constexpr double kDayPointValue = 0.825; // pesos per point of the 052 rows
inline constexpr double kMedioHourPoints = 64.7;
inline constexpr double kSuperiorHourPoints = 86.9;
inline constexpr double kDecreeHourValue = 9.4; // row 006 for hours, per hour with code 06
inline constexpr double kIncentiveHourMedio = 7.33;
inline constexpr double kIncentiveHourSuperior = 9.166;
inline constexpr double kCode113HourMedio = 6.66;
inline constexpr double kCode113HourSuperior = 8.333;
// Transport: km a week × 4 weeks; paid as km × kKmValue × 4 until km ×
// kKmCapFactor × 4 reaches kKmCap, then the fixed top.
inline constexpr double kKmValue = 0.195344;
inline constexpr double kKmCapFactor = 0.13472;
inline constexpr double kKmCap = 161.8;
inline constexpr double kDeductionEstimate = 0.196; // row 172's estimate of the deductions

// Each deduction as a fraction of its base; 0 for rows that are not deductions.
constexpr double deductionRate(Item item)
{
    switch (item) {
    case Item::Iosper:
    case Item::Osplad:
        return 0.03;
    case Item::Pension:
        return 0.16;
    case Item::Law4035:
        return 0.006;
    case Item::UnionDues:
    case Item::Insurance:
        return 0.02;
    case Item::CompensationFund:
        return 0.045;
    default:
        return 0;
    }
}

} // namespace pagarel::detail
