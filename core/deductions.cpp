// Payroll deductions (505, 508, 502, 504, 332, 512, 510) and the three totals.

#include "run_context.h"

namespace pagarel::detail
{

namespace
{

struct Deduction {
    bool PayInput::*box;
    Money Figures::*amount;
    Item item;
    double rate;
    std::string_view code;
    std::string_view detail; // always written with a decimal comma
    std::string_view conceptText;
    bool unionBase; // union dues also take the incentive into their base
};

constexpr Deduction kDeductions[] = {
    {&PayInput::Iosper, &Figures::iosperAmount, Item::Iosper, 0.03, "505", "3 %", "IOSPER", false},
    {&PayInput::Osplad, &Figures::ospladAmount, Item::Osplad, 0.03, "508", "3 %", "OSPLAD", false},
    {&PayInput::APORTEJUB, &Figures::pensionAmount, Item::Pension, 0.16, "502", "16 %", "Aporte Jub.", false},
    {&PayInput::Ley4035, &Figures::law4035Amount, Item::Law4035, 0.006, "504", "0,6 %", "Ley 4035", false},
    {&PayInput::VELDOR, &Figures::unionDuesAmount, Item::UnionDues, 0.02, "332", "2 %", "VELDOR", true},
    {&PayInput::cajacomp, &Figures::compensationFundAmount, Item::CompensationFund, 0.045, "512", "4,5 %", "Caja Comp.",
     false},
    {&PayInput::Seguro3011, &Figures::insuranceAmount, Item::Insurance, 0.02, "510", "2 %", "Seguro 3011", false},
};

void totalText(std::string &out, Money amount, std::string_view sep)
{
    out.assign("$ ");
    amount.appendText(out, sep);
}

} // namespace

bool deductionsAndTotals(RunContext &ctx)
{
    Figures &a = ctx.a;
    Money &unionBase = a.unionBase;
    if (!ctx.sum({a.contributionBase, a.incentiveAmount}, unionBase))
        return false;
    for (const Deduction &d : kDeductions) {
        if (!(ctx.in.*d.box))
            continue;
        const Money base = d.unionBase ? unionBase : a.contributionBase;
        const double exact = base.toDouble() * d.rate;
        if (!ctx.put(Money::fromDouble(exact), a.*d.amount))
            return false;
        ctx.append(d.code, d.detail, d.conceptText, Column::Deductions, a.*d.amount, d.item, exact);
    }

    Receipt &r = ctx.receipt;
    if (!ctx.sum({a.jornadaSum, a.basicAmount, a.complementAmount, a.art23Amount, a.productAmount, a.tardifAmount,
                  a.seniorityAmount, a.productivityAmount, a.minimumTopUp, a.childAllowance, a.diffChildAllowance,
                  a.largeFamilyAmount, a.spouseAllowance, a.zoneAmount, a.incentiveAmount, a.code113Amount,
                  a.transportAmount},
                 r.totalEarnings) ||
        !ctx.sum({a.iosperAmount, a.ospladAmount, a.pensionAmount, a.law4035Amount, a.unionDuesAmount,
                  a.compensationFundAmount, a.insuranceAmount, a.absenceAdjustment},
                 r.totalDeductions) ||
        !ctx.put(r.totalEarnings.minus(r.totalDeductions), r.netPay))
        return false;
    totalText(r.thaberes, r.totalEarnings, ctx.sep);
    totalText(r.tdescuentos, r.totalDeductions, ctx.sep);
    totalText(r.liquido, r.netPay, ctx.sep);
    return true;
}

} // namespace pagarel::detail
