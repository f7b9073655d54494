// Payroll deductions (505, 508, 502, 504, 332, 512, 510) and the three totals.

#include "run_context.h"

namespace pagarel::detail
{

namespace
{

struct Deduction {
    bool PayInput::*box;
    Money Figures::*amount;
    RowKind row;
    std::string_view detail; // always written with a decimal comma
    bool unionBase;          // union dues also take the incentive into their base
    double rate = deductionRate(row.item);
};

constexpr Column kDed = Column::Deductions;
constexpr Deduction kDeductions[] = {
    {&PayInput::Iosper, &Figures::iosperAmount, {"505", "IOSPER", kDed, Item::Iosper}, "3 %", false},
    {&PayInput::Osplad, &Figures::ospladAmount, {"508", "OSPLAD", kDed, Item::Osplad}, "3 %", false},
    {&PayInput::APORTEJUB, &Figures::pensionAmount, {"502", "Aporte Jub.", kDed, Item::Pension}, "16 %", false},
    {&PayInput::Ley4035, &Figures::law4035Amount, {"504", "Ley 4035", kDed, Item::Law4035}, "0,6 %", false},
    {&PayInput::VELDOR, &Figures::unionDuesAmount, {"332", "VELDOR", kDed, Item::UnionDues}, "2 %", true},
    {&PayInput::cajacomp,
     &Figures::compensationFundAmount,
     {"512", "Caja Comp.", kDed, Item::CompensationFund},
     "4,5 %",
     false},
    {&PayInput::Seguro3011, &Figures::insuranceAmount, {"510", "Seguro 3011", kDed, Item::Insurance}, "2 %", false},
};

} // namespace

bool deductionsAndTotals(RunContext &ctx)
{
    Figures &a = ctx.a;
    Money &unionBase = a.unionBase;
    if (!ctx.sum(unionBase, a.contributionBase, a.incentiveAmount))
        return false;
    for (const Deduction &d : kDeductions) {
        if (!(ctx.in.*d.box))
            continue;
        const Money base = d.unionBase ? unionBase : a.contributionBase;
        const double exact = base.toDouble() * d.rate;
        if (!ctx.put(Money::fromDouble(exact), a.*d.amount))
            return false;
        ctx.append(d.row, d.detail, a.*d.amount, exact);
    }

    Receipt &r = ctx.receipt;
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
