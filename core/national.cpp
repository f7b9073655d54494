// National incentive (084), item 113, productivity plus (188), the absence
// adjustment, the contribution base and the guaranteed minimum (172).

#include "run_context.h"

namespace pagarel::detail
{

namespace
{

// Hour-proportional amount with a cap: below the cap the product is rounded,
// at or above it the cap is paid exactly.
bool cappedHours(RunContext &ctx, Field field, double hours, double factor, int cap, Money &out, double &product,
                 bool &capped)
{
    const double p = hours * factor;
    product = p;
    capped = !(p < cap);
    if (!capped)
        return ctx.put(Money::fromDouble(p), field, out);
    out = Money::whole(cap);
    return true;
}

} // namespace

bool incentiveAmounts(RunContext &ctx)
{
    Figures &a = ctx.a;
    const PayInput &in = ctx.in;
    if (in.category == Category::Cargo) {
        const bool fullDay = a.fullDayPoints >= 600;
        a.incentiveAmount = in.opincentivo ? Money::whole(fullDay ? 220 : 110) : Money();
        a.code113Amount = Money::whole(fullDay ? 200 : 100);
        ctx.details.incentive = {};
        ctx.details.code113 = {};
        return true;
    }
    const bool medio = in.category == Category::HsMedio;
    const double detailCap = medio ? 30 : 24;
    if (!ctx.readDouble(Field::numhorasincen, in.numhorasincen, a.incentiveHours))
        return false;
    const double incentiveHours = a.incentiveHours;
    if (incentiveHours > 0 &&
        !cappedHours(ctx, Field::numhorasincen, incentiveHours, medio ? kIncentiveHourMedio : kIncentiveHourSuperior,
                     220, a.incentiveAmount, a.incentiveProduct, a.incentiveCapped))
        return false;
    ctx.details.incentive = incentiveHours >= detailCap ? (medio ? "30" : "24") : std::string_view(in.numhorasincen);

    if (!ctx.readDouble(Field::numhorascod113, in.numhorascod113, a.code113Hours) ||
        !cappedHours(ctx, Field::numhorascod113, a.code113Hours, medio ? kCode113HourMedio : kCode113HourSuperior, 200,
                     a.code113Amount, a.code113Product, a.code113Capped))
        return false;
    ctx.noteSource(Field::numhorascod113, a.code113Amount);
    ctx.details.code113 = a.code113Hours >= detailCap ? (medio ? "30" : "24") : std::string_view(in.numhorascod113);
    return true;
}

bool nationalItems(RunContext &ctx)
{
    Figures &a = ctx.a;
    const bool hours = ctx.in.category != Category::Cargo;
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (a.incentiveAmount > Money())
        ctx.append(kIncentiveRow, ctx.details.incentive, a.incentiveAmount,
                   hours && !a.incentiveCapped ? a.incentiveProduct : kNone);
    ctx.append(kCode113Row, ctx.details.code113, a.code113Amount, hours && !a.code113Capped ? a.code113Product : kNone);

    Money &s = a.productivityBase;
    if (!ctx.sum(s, a.jornadaSum, a.basicAmount, a.complementAmount, a.tardifAmount, a.seniorityAmount, a.zoneAmount))
        return false;
    const double productivityExact = s.toDouble() * 0.07;
    if (!ctx.put(Money::fromDouble(productivityExact), a.productivityAmount))
        return false;
    ctx.append(kProductivityRow, "7.0", a.productivityAmount, productivityExact);

    if (!ctx.readDouble(Field::dinasist, ctx.in.dinasist, a.absenceDays))
        return false;
    const double days = a.absenceDays;
    // 1, 2 and 3 days take a quarter each; more take the whole plus.
    if (days == 1 || days == 2 || days == 3) {
        a.absencePercent = static_cast<int>(days) * 25;
        a.absenceProduct = a.productivityAmount.toDouble() * (days * 0.25);
        a.absenceAdjustment = *Money::fromDouble(a.absenceProduct);
    } else if (days > 3) {
        a.absencePercent = 100;
        a.absenceAdjustment = a.productivityAmount;
    }

    Money gross;
    if (!ctx.sum(gross, a.jornadaSum, a.basicAmount, a.complementAmount, a.tardifAmount, a.zoneAmount,
                 a.seniorityAmount, a.art23Amount, a.productAmount, a.productivityAmount) ||
        !ctx.put(gross.minus(a.absenceAdjustment), a.contributionBase))
        return false;

    if (ctx.in.category != Category::Cargo || a.basicPoints <= 900)
        return true;
    // Guaranteed minimum: the pay after an estimate of the main deductions
    // (505 + 502 + 504 = 19.6 %) is topped up to 1290.
    Money &z = a.minimumZone;
    Money &estimateBase = a.estimateBase;
    Money &minimumBase = a.minimumBase;
    if (!ctx.put(a.zoneAmount.times(1.07), z) || !ctx.put(a.contributionBase.minus(a.art23Amount), estimateBase) ||
        !ctx.put(estimateBase.minus(a.productAmount), estimateBase) || !ctx.put(estimateBase.minus(z), estimateBase) ||
        !ctx.sum(minimumBase, a.jornadaSum, a.basicAmount, a.complementAmount, a.seniorityAmount, a.tardifAmount,
                 a.productivityAmount, a.incentiveAmount, a.code113Amount))
        return false;
    a.deductionEstimate = estimateBase.toDouble() * kDeductionEstimate;
    const double n = minimumBase.toDouble() - a.deductionEstimate;
    a.minimumN = n;
    if (n < 1290) {
        if (!ctx.put(Money::fromDouble(1290 - n), a.minimumTopUp))
            return false;
        ctx.append(kMinimumRow, "", a.minimumTopUp, 1290 - n);
    }
    return true;
}

} // namespace pagarel::detail
