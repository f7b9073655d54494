// Salary for teaching hours: the hours become points, and row 001.

#include "run_context.h"

namespace pagarel::detail
{

bool hoursItems(RunContext &ctx)
{
    // Any category other than HsMedio takes the superior-level field, text and points per hour.
    const bool medio = ctx.in.category == Category::HsMedio;
    const Field field = medio ? Field::numerohorasmed : Field::numerohorassup;
    const std::string &text = medio ? ctx.in.numerohorasmed : ctx.in.numerohorassup;
    const double pointsPerHour = medio ? ctx.s.medioHourPoints : ctx.s.superiorHourPoints;

    Figures &a = ctx.a;
    // A failed read returns false before any receipt field is written.
    if (!ctx.readDouble(field, text, a.hours))
        return false;
    const double points = a.hours * pointsPerHour;
    a.hourPoints = points;
    // The unrounded amount goes to append below, while put gets it rounded to ten-thousandths,
    // ties to even. For example, 12.5 hours at 10 points per hour give 125 points, which are then
    // multiplied by the point value.
    const double exact = points * ctx.s.pointValue;
    if (!ctx.put(Money::fromDouble(exact), field, ctx.a.basicAmount))
        return false;
    ctx.noteSource(field, ctx.a.basicAmount);

    Receipt &r = ctx.receipt;
    r.Label11 = "Cantidad de horas";
    r.numcargo = text;
    // Formats in place when the separator plus a 15-digit number fits the inline buffer; otherwise
    // it builds a separate string.
    if (ctx.sep.size() + k15DigitText <= decltype(r.punbasicos)::kInline) {
        r.punbasicos.commit(formatDouble(r.punbasicos.inlineBuffer(), points, ctx.sep));
    } else {
        r.punbasicos = formatDouble(points, ctx.sep);
    }
    r.carsel.assign(medio ? "Horas de nivel medio" : "Horas de nivel superior");
    r.panelShown = false;

    ctx.append(medio ? kHoursMedioRow : kHoursSuperiorRow, text, ctx.a.basicAmount, exact);
    return true;
}

} // namespace pagarel::detail
