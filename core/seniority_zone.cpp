// Rows 010 (seniority) and 078 (zone), both a percentage of the same base.

#include "run_context.h"

#include <charconv>

namespace pagarel::detail
{

namespace
{

// base × percent is exact; the division by 100 is made in binary64.
bool percentOf(RunContext &ctx, Money base, int percent, Money &out, double &quotient)
{
    // When timesWhole gives no product, put receives nullopt and its result is returned.
    auto product = base.timesWhole(percent);
    if (!product)
        return ctx.put(std::nullopt, out);
    // The unrounded quotient is kept beside the amount: a base of 1000.00 at 15 gives 15000.00,
    // then 150.0.
    quotient = product->toDouble() / 100.0;
    return ctx.put(Money::fromDouble(quotient), out);
}

} // namespace

bool seniorityAndZone(RunContext &ctx)
{
    Figures &a = ctx.a;
    Money &base = a.seniorityZoneBase;
    // Both percentages below apply to this one base: basic, complement, tardif and jornada amounts
    // summed.
    if (!ctx.sum(base, a.basicAmount, a.complementAmount, a.tardifAmount, a.jornadaSum))
        return false;

    const int bracket = ctx.in.seniorityBracket;
    // A bracket outside 1..brackets.size() is recorded as 0, though seniorityPercent still
    // receives the raw bracket.
    a.seniorityBracket = bracket >= 1 && bracket <= static_cast<int>(ctx.s.brackets.size()) ? bracket : 0;
    const int seniorityPercent = ctx.s.seniorityPercent(bracket);
    a.seniorityPercent = seniorityPercent;
    if (!percentOf(ctx, base, seniorityPercent, a.seniorityAmount, a.seniorityQuotient))
        return false;
    // The row is added only for a nonzero percent, and its detail text is taken at bracket - 1:
    // bracket 3 reads seniority[2].
    if (seniorityPercent != 0)
        ctx.append(kSeniorityRow, ctx.texts.seniority[static_cast<std::size_t>(bracket - 1)], a.seniorityAmount,
                   a.seniorityQuotient);

    // A zone below 0 or past the list counts as none: percent 0, zona recorded as -1, and no
    // amounts or row.
    const bool zoneChosen = ctx.in.zona >= 0 && ctx.in.zona < static_cast<int>(ctx.s.zones.size());
    const int zonePercent = zoneChosen ? ctx.s.zones[static_cast<std::size_t>(ctx.in.zona)].percent : 0;
    a.zona = zoneChosen ? ctx.in.zona : -1;
    a.zonePercent = zonePercent;
    if (zonePercent != 0) {
        if (!percentOf(ctx, base, zonePercent, a.zoneAmount, a.zoneQuotient))
            return false;
        char detailText[8];
        // At most 4 digits are written, so " %" fits in the 8-byte buffer: 25 gives "25 %".
        auto res = std::to_chars(detailText, detailText + 4, zonePercent);
        *res.ptr++ = ' ';
        *res.ptr++ = '%';
        ctx.append(kZoneRow, std::string_view(detailText, static_cast<std::size_t>(res.ptr - detailText)), a.zoneAmount,
                   a.zoneQuotient);
    }
    return true;
}

} // namespace pagarel::detail
