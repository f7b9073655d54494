// Decree 5863/05 supplements: row 006 and its 7 % product, row 014.

#include "run_context.h"

#include <string>

namespace pagarel::detail
{

namespace
{

// art. 2 and 3 amounts by seniority bracket (none, 1..12) and column:
// basic-point bands ≤971, 972–1169, 1170–1400, 1401–1942, 1943–2220, ≥2221,
// then full day (≥620 full-day points) with basic ≤971 and ≥972.
constexpr short kArt23[13][8] = {
    {170, 80, 0, 0, 0, 0, 0, 0},
    {170, 80, 0, 0, 0, 0, 0, 0},
    {185, 90, 0, 0, 0, 0, 0, 0},
    {280, 180, 240, 193, 180, 0, 220, 220},
    {330, 195, 240, 193, 180, 0, 380, 350},
    {360, 210, 250, 200, 180, 140, 440, 400},
    {385, 230, 250, 200, 180, 140, 475, 435},
    {445, 260, 260, 203, 190, 160, 510, 450},
    {425, 285, 285, 230, 190, 160, 525, 465},
    {510, 345, 395, 340, 280, 180, 555, 475},
    {630, 435, 410, 330, 310, 180, 590, 490},
    {705, 495, 430, 330, 320, 190, 615, 505},
    {725, 510, 480, 335, 330, 190, 620, 510},
};

int art23Column(int basicPoints, int fullDayPoints)
{
    if (fullDayPoints >= 620)
        return basicPoints <= 971 ? 6 : 7;
    if (basicPoints <= 971)
        return 0;
    if (basicPoints <= 1169)
        return 1;
    if (basicPoints <= 1400)
        return 2;
    if (basicPoints <= 1942)
        return 3;
    if (basicPoints <= 2220)
        return 4;
    return 5;
}

} // namespace

bool positionDecreeAmount(RunContext &ctx)
{
    Figures &a = ctx.a;
    a.seniorityBracket = (ctx.in.seniorityBracket >= 1 && ctx.in.seniorityBracket <= 12) ? ctx.in.seniorityBracket : 0;
    a.decreeColumn = art23Column(a.basicPoints, a.fullDayPoints);
    a.art23Amount = Money::whole(kArt23[a.seniorityBracket][a.decreeColumn]);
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
    const double cap = medio ? 30 : 15;
    if (h >= cap) {
        a.decreeCapped = true;
        a.art23Amount = Money::whole(medio ? 282 : 141);
        ctx.details.decree = medio ? "30" : "15";
        return true;
    }
    ctx.details.decree = ctx.in.numhorascod06;
    a.decreeProduct = h * kDecreeHourValue;
    if (!ctx.put(Money::fromDouble(a.decreeProduct), Field::numhorascod06, a.art23Amount))
        return false;
    ctx.noteSource(Field::numhorascod06, a.art23Amount);
    return true;
}

bool decreeRows(RunContext &ctx)
{
    Figures &a = ctx.a;
    const bool fromHours = ctx.in.category != Category::Cargo && !a.decreeCapped;
    ctx.append(kDecreeRow, ctx.details.decree, a.art23Amount,
               fromHours ? a.decreeProduct : std::numeric_limits<double>::quiet_NaN());
    const double productExact = a.art23Amount.toDouble() * 0.07;
    if (!ctx.put(Money::fromDouble(productExact), a.productAmount))
        return false;
    // "0,7" or "0.7": the rate written with the locale's separator.
    std::string detail(1, '0');
    detail.append(ctx.sep).push_back('7');
    ctx.append(kDecreeProductRow, detail, a.productAmount, productExact);
    return true;
}

} // namespace pagarel::detail
