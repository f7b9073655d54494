// Decree 5863/05 supplements: row 006 and its 7 % product, row 014.

#include "run_context.h"

#include <string>

namespace pagarel::detail
{

namespace
{

// The decree table's column: the basic-point band, or one of the two
// full-day columns (basic up to the first band's top, or above it).
int art23Column(const Scale &s, int basicPoints, int fullDayPoints)
{
    // When the full-day points reach the scale's threshold, the column is 6 or 7, chosen by
    // whether the basic points are within the first band top. Otherwise the column counts the band
    // tops the basic points exceed. For example, with tops {a, b, c} and basic points above a but
    // not above b, the result is 1; above every top, it is tops.size().
    const auto &tops = s.decreeBandTops;
    if (fullDayPoints >= s.decreeFullDayPoints)
        return basicPoints <= tops[0] ? 6 : 7;
    int column = 0;
    while (column < static_cast<int>(tops.size()) && basicPoints > tops[static_cast<std::size_t>(column)])
        ++column;
    return column;
}

} // namespace

bool positionDecreeAmount(RunContext &ctx)
{
    Figures &a = ctx.a;
    // A bracket outside 1 to 12 falls back to row 0 of the decree table.
    a.seniorityBracket = (ctx.in.seniorityBracket >= 1 && ctx.in.seniorityBracket <= 12) ? ctx.in.seniorityBracket : 0;
    a.decreeColumn = art23Column(ctx.s, a.basicPoints, a.fullDayPoints);
    // The amount is read from decreeTable[bracket][column] as a whole amount, so art23Column must
    // never return a column past the table's width.
    a.art23Amount = Money::whole(
        ctx.s.decreeTable[static_cast<std::size_t>(a.seniorityBracket)][static_cast<std::size_t>(a.decreeColumn)]);
    // A position-based decree row carries no detail text.
    ctx.details.decree = {};
    return true;
}

bool hoursDecreeAmount(RunContext &ctx)
{
    const bool medio = ctx.in.category == Category::HsMedio;
    Figures &a = ctx.a;
    if (!ctx.readDouble(Field::numhorascod06, ctx.in.numhorascod06, a.decreeHours))
        return false;
    const double h = a.decreeHours;
    const Scale::HoursCap &cap = medio ? ctx.s.decreeCapMedio : ctx.s.decreeCapSuperior;
    // At or above the cap's hours, the fixed cap amount and cap text replace the product;
    // decreeCapped then makes decreeRows show no exact value.
    if (h >= cap.hours) {
        a.decreeCapped = true;
        a.art23Amount = Money::whole(cap.amount);
        ctx.details.decree = medio ? ctx.texts.decreeCapMedio : ctx.texts.decreeCapSuperior;
        return true;
    }
    ctx.details.decree = ctx.in.numhorascod06;
    // For example, 10 hours at an hour value of 12.5 gives 125.0, which put rounds into
    // art23Amount.
    a.decreeProduct = h * ctx.s.decreeHourValue;
    if (!ctx.put(Money::fromDouble(a.decreeProduct), Field::numhorascod06, a.art23Amount))
        return false;
    ctx.noteSource(Field::numhorascod06, a.art23Amount);
    return true;
}

bool decreeRows(RunContext &ctx)
{
    Figures &a = ctx.a;
    // Only an uncapped hours run has an exact product to show beside row 006; a cargo or capped
    // run passes NaN.
    const bool fromHours = ctx.in.category != Category::Cargo && !a.decreeCapped;
    ctx.append(kDecreeRow, ctx.details.decree, a.art23Amount,
               fromHours ? a.decreeProduct : std::numeric_limits<double>::quiet_NaN());
    // The product is taken from the already rounded row 006 amount, so row 014 follows the printed
    // figure.
    const double productExact = a.art23Amount.toDouble() * ctx.s.decreeProductRate;
    if (!ctx.put(Money::fromDouble(productExact), a.productAmount))
        return false;
    // "0,7" or "0.7": the rate written with the locale's separator.
    std::string detail(1, '0');
    detail.append(ctx.sep).push_back('7');
    ctx.append(kDecreeProductRow, detail, a.productAmount, productExact);
    return true;
}

} // namespace pagarel::detail
