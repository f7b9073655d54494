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
    // The product is kept even when capped, so the caller can show it. For example, 10 hours at
    // factor 5 with cap 40 gives p = 50 and pays exactly 40; 6 hours gives 30, which is below the
    // cap and is converted through put.
    const double p = hours * factor;
    product = p;
    // Written as !(p < cap), so a NaN product also counts as capped and pays the cap.
    capped = !(p < cap);
    // Below the cap, put refuses with an overflow on this field when the product cannot become a
    // Money.
    if (!capped)
        return ctx.put(Money::fromDouble(p), field, out);
    out = Money::whole(cap);
    return true;
}

} // namespace

// Fills the incentive and item 113 amounts, their hour products and capped flags, and the detail
// texts that nationalItems later writes as rows.
bool incentiveAmounts(RunContext &ctx)
{
    Figures &a = ctx.a;
    const PayInput &in = ctx.in;
    const Scale &s = ctx.s;
    if (in.category == Category::Cargo) {
        const auto byFullDay = [&](const Scale::ByFullDay &b) {
            // At or above the scale's full-day threshold pays b.from, below it pays b.below,
            // always as a whole amount.
            return Money::whole(a.fullDayPoints >= b.fullDayPoints ? b.from : b.below);
        };
        // With opincentivo off the amount is zero, and nationalItems then writes no incentive row
        // because it appends it only when the amount is positive.
        a.incentiveAmount = in.opincentivo ? byFullDay(s.incentiveByPosition) : Money();
        a.code113Amount = byFullDay(s.code113ByPosition);
        ctx.details.incentive = {};
        ctx.details.code113 = {};
        return true;
    }
    // Only the hour categories get here: HsMedio takes the medio rates and any other category the
    // superior ones.
    const bool medio = in.category == Category::HsMedio;
    const Scale::HourRate &incentive = s.incentiveHour;
    if (!ctx.readDouble(Field::numhorasincen, in.numhorasincen, a.incentiveHours))
        return false;
    const double incentiveHours = a.incentiveHours;
    // Zero or negative hours skip the calculation and leave the incentive amount, product and
    // capped flag as they were.
    if (incentiveHours > 0 &&
        !cappedHours(ctx, Field::numhorasincen, incentiveHours, medio ? incentive.medio : incentive.superior,
                     incentive.cap, a.incentiveAmount, a.incentiveProduct, a.incentiveCapped))
        return false;
    // The detail threshold is checked on its own, apart from the cap. From that many hours on, the
    // cell shows the scale's hour count instead of the typed text.
    if (incentiveHours >= (medio ? incentive.detailHoursMedio : incentive.detailHoursSuperior))
        ctx.details.incentive = medio ? ctx.texts.incentiveCapMedio : ctx.texts.incentiveCapSuperior;
    else
        ctx.details.incentive = in.numhorasincen;

    const Scale::HourRate &code113 = s.code113Hour;
    // Item 113 is always computed, even at zero hours, where it gives a zero amount and a row is
    // still written.
    if (!ctx.readDouble(Field::numhorascod113, in.numhorascod113, a.code113Hours) ||
        !cappedHours(ctx, Field::numhorascod113, a.code113Hours, medio ? code113.medio : code113.superior, code113.cap,
                     a.code113Amount, a.code113Product, a.code113Capped))
        return false;
    // Recorded so that a later overflow can be blamed on the input with the largest amount.
    ctx.noteSource(Field::numhorascod113, a.code113Amount);
    if (a.code113Hours >= (medio ? code113.detailHoursMedio : code113.detailHoursSuperior))
        ctx.details.code113 = medio ? ctx.texts.code113CapMedio : ctx.texts.code113CapSuperior;
    else
        ctx.details.code113 = in.numhorascod113;
    return true;
}

// Writes the incentive, 113 and productivity rows, then derives the absence adjustment, the
// contribution base and, for positions only, the minimum top-up.
bool nationalItems(RunContext &ctx)
{
    Figures &a = ctx.a;
    const bool hours = ctx.in.category != Category::Cargo;
    // Passed as the product when there is no hour product to show: for position runs and for
    // capped amounts.
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    if (a.incentiveAmount > Money())
        ctx.append(kIncentiveRow, ctx.details.incentive, a.incentiveAmount,
                   hours && !a.incentiveCapped ? a.incentiveProduct : kNone);
    ctx.append(kCode113Row, ctx.details.code113, a.code113Amount, hours && !a.code113Capped ? a.code113Product : kNone);

    Money &s = a.productivityBase;
    if (!ctx.sum(s, a.jornadaSum, a.basicAmount, a.complementAmount, a.tardifAmount, a.seniorityAmount, a.zoneAmount))
        return false;
    // The exact product is kept unrounded for the row's product column, while the amount is
    // rounded by fromDouble.
    const double productivityExact = s.toDouble() * ctx.s.productivityRate;
    if (!ctx.put(Money::fromDouble(productivityExact), a.productivityAmount))
        return false;
    ctx.append(kProductivityRow, "7.0", a.productivityAmount, productivityExact);

    if (!ctx.readDouble(Field::dinasist, ctx.in.dinasist, a.absenceDays))
        return false;
    const double days = a.absenceDays;
    // Each whole day up to the partial days takes its share; more take the whole plus.
    const int partialDays = ctx.s.absencePartialDays;
    // Only a whole day count from 1 to partialDays takes a share. For example, with a share of 25
    // %, 2 days give 50 % of productivity. Fractions such as 1.5, zero and negatives leave the
    // adjustment untouched.
    if (days >= 1 && days <= partialDays && days == static_cast<int>(days)) {
        a.absencePercent = static_cast<int>(days) * ctx.s.absenceDaySharePercent;
        a.absenceProduct = a.productivityAmount.toDouble() * (days * (ctx.s.absenceDaySharePercent / 100.0));
        a.absenceAdjustment = *Money::fromDouble(a.absenceProduct);
    } else if (days > partialDays) {
        a.absencePercent = 100;
        a.absenceAdjustment = a.productivityAmount;
    }

    Money gross;
    // Unlike the productivity base, the gross also adds art23, product and productivity amounts;
    // the contribution base is the gross less the absence adjustment.
    if (!ctx.sum(gross, a.jornadaSum, a.basicAmount, a.complementAmount, a.tardifAmount, a.zoneAmount,
                 a.seniorityAmount, a.art23Amount, a.productAmount, a.productivityAmount) ||
        !ctx.put(gross.minus(a.absenceAdjustment), a.contributionBase))
        return false;

    // Hour categories and positions at or below the minimum basic points stop here.
    if (ctx.in.category != Category::Cargo || a.basicPoints <= ctx.s.minimumBasicPoints)
        return true;
    // Guaranteed minimum: the pay after an estimate of the main deductions
    // is topped up to the minimum.
    Money &z = a.minimumZone;
    Money &estimateBase = a.estimateBase;
    Money &minimumBase = a.minimumBase;
    // The estimate base is the contribution base less art23, product and the zone share; the
    // minimum base sums eight amounts, including incentive and 113 but not zone or art23.
    if (!ctx.put(a.zoneAmount.times(ctx.s.minimumZoneFactor), z) ||
        !ctx.put(a.contributionBase.minus(a.art23Amount), estimateBase) ||
        !ctx.put(estimateBase.minus(a.productAmount), estimateBase) || !ctx.put(estimateBase.minus(z), estimateBase) ||
        !ctx.sum(minimumBase, a.jornadaSum, a.basicAmount, a.complementAmount, a.seniorityAmount, a.tardifAmount,
                 a.productivityAmount, a.incentiveAmount, a.code113Amount))
        return false;
    a.deductionEstimate = estimateBase.toDouble() * ctx.s.deductionEstimate;
    const double n = minimumBase.toDouble() - a.deductionEstimate;
    a.minimumN = n;
    const int minimum = ctx.s.minimum;
    // For example, a minimum of 1000 with n = 940 tops up 60, written with the exact difference as
    // its product.
    if (n < minimum) {
        if (!ctx.put(Money::fromDouble(minimum - n), a.minimumTopUp))
            return false;
        ctx.append(kMinimumRow, "", a.minimumTopUp, minimum - n);
    }
    return true;
}

} // namespace pagarel::detail
