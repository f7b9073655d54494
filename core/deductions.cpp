// Payroll deductions (505, 508, 502, 504, 332, 512, 510) and the three totals.

#include "run_context.h"

namespace pagarel::detail
{

namespace
{

// The rate and its detail text ("3 %", "0,6 %") come from the scale.
struct Deduction {
    // Member pointers let one loop read each deduction's box, write its Figures amount and fetch
    // its Scale rate.
    bool PayInput::*box;
    Money Figures::*amount;
    double Scale::*rate;
    RowKind row;
    bool unionBase; // union dues also take the incentive into their base
};

constexpr Column kDed = Column::Deductions;
constexpr Deduction kDeductions[] = {
    {&PayInput::Iosper, &Figures::iosperAmount, &Scale::iosper, {"505", "IOSPER", kDed, Item::Iosper}, false},
    {&PayInput::Osplad, &Figures::ospladAmount, &Scale::osplad, {"508", "OSPLAD", kDed, Item::Osplad}, false},
    {&PayInput::APORTEJUB,
     &Figures::pensionAmount,
     &Scale::pension,
     {"502", "Aporte Jub.", kDed, Item::Pension},
     false},
    {&PayInput::Ley4035, &Figures::law4035Amount, &Scale::law4035, {"504", "Ley 4035", kDed, Item::Law4035}, false},
    {&PayInput::VELDOR, &Figures::unionDuesAmount, &Scale::unionDues, {"332", "VELDOR", kDed, Item::UnionDues}, true},
    {&PayInput::cajacomp,
     &Figures::compensationFundAmount,
     &Scale::compensationFund,
     {"512", "Caja Comp.", kDed, Item::CompensationFund},
     false},
    {&PayInput::Seguro3011,
     &Figures::insuranceAmount,
     &Scale::insurance,
     {"510", "Seguro 3011", kDed, Item::Insurance},
     false},
};

} // namespace

bool deductionsAndTotals(RunContext &ctx)
{
    Figures &a = ctx.a;
    Money &unionBase = a.unionBase;
    // The union base is summed even when the union box is off; a failed sum stops the whole run.
    if (!ctx.sum(unionBase, a.contributionBase, a.incentiveAmount))
        return false;
    for (const Deduction &d : kDeductions) {
        // With the box unchecked, the amount is not written and no row is appended.
        if (!(ctx.in.*d.box))
            continue;
        const Money base = d.unionBase ? unionBase : a.contributionBase;
        // For example, a base of 100000.00 at a rate of 0.03 gives 3000.0; put stores the rounded
        // Money, while append receives the unrounded figure.
        const double exact = base.toDouble() * (ctx.s.*d.rate);
        if (!ctx.put(Money::fromDouble(exact), a.*d.amount))
            return false;
        const auto textAt = static_cast<std::size_t>(d.row.item) - static_cast<std::size_t>(Item::Iosper);
        ctx.append(d.row, ctx.texts.deductions[textAt], a.*d.amount, exact);
    }

    Receipt &r = ctx.receipt;
    // Both totals add every Figures amount, whether or not its box was checked. The absence
    // adjustment counts as a deduction, and net pay is earnings minus deductions.
    if (!ctx.sum(r.totalEarnings, a.jornadaSum, a.basicAmount, a.complementAmount, a.art23Amount, a.productAmount,
                 a.tardifAmount, a.seniorityAmount, a.productivityAmount, a.minimumTopUp, a.childAllowance,
                 a.diffChildAllowance, a.largeFamilyAmount, a.spouseAllowance, a.zoneAmount, a.incentiveAmount,
                 a.code113Amount, a.transportAmount) ||
        !ctx.sum(r.totalDeductions, a.iosperAmount, a.ospladAmount, a.pensionAmount, a.law4035Amount, a.unionDuesAmount,
                 a.compensationFundAmount, a.insuranceAmount, a.absenceAdjustment) ||
        !ctx.put(r.totalEarnings.minus(r.totalDeductions), r.netPay))
        return false;
    writeAmountText(r.thaberes, true, r.totalEarnings, ctx.sep);
    writeAmountText(r.tdescuentos, true, r.totalDeductions, ctx.sep);
    writeAmountText(r.liquido, true, r.netPay, ctx.sep);
    return true;
}

// A linear search that returns a pointer into the static table and sets box on a match; on a miss
// it returns nullptr and leaves box unchanged.
const RowKind *deductionRow(Item item, bool PayInput::*&box) noexcept
{
    for (const Deduction &d : kDeductions)
        if (d.row.item == item) {
            box = d.box;
            return &d.row;
        }
    return nullptr;
}

} // namespace pagarel::detail
