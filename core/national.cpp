// National incentive (084), item 113, productivity plus (188), the absence
// adjustment, the contribution base and the guaranteed minimum (172).

#include "run_context.h"

namespace pagarel::detail {

namespace {

// Hour-proportional amount with a cap: below the cap the product is rounded,
// at or above it the cap is paid exactly.
bool cappedHours(RunContext &ctx, std::string_view field, double hours, double factor, int cap, Money &out)
{
    const double p = hours * factor;
    if (p < cap)
        return ctx.put(Money::fromDouble(p), field, out);
    out = Money::whole(cap);
    return true;
}

} // namespace

bool incentiveAmounts(RunContext &ctx)
{
    Amounts &a = ctx.a;
    const PayInput &in = ctx.in;
    if (in.category == Category::Cargo) {
        const bool fullDay = a.fullDayPoints >= 600;
        a.incentiveAmount = in.opincentivo ? Money::whole(fullDay ? 220 : 110) : Money();
        a.code113Amount = Money::whole(fullDay ? 200 : 100);
        a.incentiveDetail = {};
        a.code113Detail = {};
        return true;
    }
    const bool medio = in.category == Category::HsMedio;
    const double detailCap = medio ? 30 : 24;
    double incentiveHours = 0;
    double code113Hours = 0;
    if (!ctx.readDouble("numhorasincen", in.numhorasincen, incentiveHours))
        return false;
    if (incentiveHours > 0 &&
        !cappedHours(ctx, "numhorasincen", incentiveHours, medio ? 7.33 : 9.166, 220, a.incentiveAmount))
        return false;
    a.incentiveDetail = incentiveHours >= detailCap ? (medio ? "30" : "24") : std::string_view(in.numhorasincen);

    if (!ctx.readDouble("numhorascod113", in.numhorascod113, code113Hours) ||
        !cappedHours(ctx, "numhorascod113", code113Hours, medio ? 6.66 : 8.333, 200, a.code113Amount))
        return false;
    ctx.noteSource("numhorascod113", a.code113Amount);
    a.code113Detail = code113Hours >= detailCap ? (medio ? "30" : "24") : std::string_view(in.numhorascod113);
    return true;
}

bool nationalItems(RunContext &ctx)
{
    Amounts &a = ctx.a;
    if (a.incentiveAmount > Money())
        ctx.append("084", a.incentiveDetail, "Incentivo de Nación", Column::Earnings, a.incentiveAmount);
    ctx.append("113", a.code113Detail, "Negro de Nación", Column::Earnings, a.code113Amount);

    Money s;
    if (!ctx.sum({a.jornadaSum, a.basicAmount, a.complementAmount, a.tardifAmount, a.seniorityAmount, a.zoneAmount},
                 s) ||
        !ctx.put(s.times(0.07), a.productivityAmount))
        return false;
    ctx.append("188", "7.0", "Plus Productividad", Column::Earnings, a.productivityAmount);

    double days = 0;
    if (!ctx.readDouble("dinasist", ctx.in.dinasist, days))
        return false;
    if (days == 1)
        a.absenceAdjustment = *a.productivityAmount.times(0.25);
    else if (days == 2)
        a.absenceAdjustment = *a.productivityAmount.times(0.5);
    else if (days == 3)
        a.absenceAdjustment = *a.productivityAmount.times(0.75);
    else if (days > 3)
        a.absenceAdjustment = a.productivityAmount;

    Money gross;
    if (!ctx.sum({a.jornadaSum, a.basicAmount, a.complementAmount, a.tardifAmount, a.zoneAmount, a.seniorityAmount,
                  a.art23Amount, a.productAmount, a.productivityAmount},
                 gross) ||
        !ctx.put(gross.minus(a.absenceAdjustment), a.contributionBase))
        return false;

    if (ctx.in.category != Category::Cargo || a.basicPoints <= 900)
        return true;
    // Guaranteed minimum: the pay after an estimate of the main deductions
    // (505 + 502 + 504 = 19.6 %) is topped up to 1290.
    Money z;
    Money estimateBase;
    Money minimumBase;
    if (!ctx.put(a.zoneAmount.times(1.07), z) ||
        !ctx.put(a.contributionBase.minus(a.art23Amount), estimateBase) ||
        !ctx.put(estimateBase.minus(a.productAmount), estimateBase) || !ctx.put(estimateBase.minus(z), estimateBase) ||
        !ctx.sum({a.jornadaSum, a.basicAmount, a.complementAmount, a.seniorityAmount, a.tardifAmount,
                  a.productivityAmount, a.incentiveAmount, a.code113Amount},
                 minimumBase))
        return false;
    const double deductionEstimate = estimateBase.toDouble() * 0.196;
    const double n = minimumBase.toDouble() - deductionEstimate;
    if (n < 1290) {
        if (!ctx.put(Money::fromDouble(1290 - n), a.minimumTopUp))
            return false;
        ctx.append("172", "", "Adic para mínimo", Column::Earnings, a.minimumTopUp);
    }
    return true;
}

} // namespace pagarel::detail
