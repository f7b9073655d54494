// Salary of a catalogue position: rows 001, 002, 052, 052 and 016.

#include "catalogue.h"
#include "run_context.h"

namespace pagarel::detail {

namespace {
constexpr double kPointValue = 0.675;
constexpr double kDayPointValue = 0.825;
} // namespace

bool positionItems(RunContext &ctx, const SelectedCargo &cargo)
{
    Amounts &a = ctx.a;
    if (cargo.basicText.empty())
        return ctx.refuse("punbas", "Cargo: no hay un cargo seleccionado; elija el cargo por su nombre o "
                                    "escriba su código de tres cifras");

    double complementPoints = 0;
    std::int16_t extendedDayPoints = 0;
    Money tardifPoints;
    if (!ctx.readInt16("punbas", cargo.basicText, a.basicPoints) ||
        !ctx.readDouble("compbas", cargo.complementText, complementPoints) ||
        !ctx.readInt16("jorcom", cargo.fullDayText, a.fullDayPoints) ||
        !ctx.readInt16("proljor", cargo.extendedDayText, extendedDayPoints) ||
        !ctx.readMoney("tardif", cargo.tardifText, tardifPoints))
        return false;

    if (!ctx.put(Money::fromDouble(a.basicPoints * kPointValue), "punbas", a.basicAmount))
        return false;
    ctx.noteSource("punbas", a.basicAmount);
    if (complementPoints > 0) {
        if (!ctx.put(Money::fromDouble(complementPoints * kPointValue), "compbas", a.complementAmount))
            return false;
        ctx.noteSource("compbas", a.complementAmount);
    }
    // 16-bit points times 0.825 always fit.
    a.fullDayAmount = *Money::fromDouble(a.fullDayPoints * kDayPointValue);
    a.extendedDayAmount = *Money::fromDouble(extendedDayPoints * kDayPointValue);
    a.jornadaSum = *a.fullDayAmount.plus(a.extendedDayAmount);
    if (tardifPoints > Money()) {
        if (!ctx.put(tardifPoints.times(kPointValue), "tardif", a.tardifAmount))
            return false;
        ctx.noteSource("tardif", a.tardifAmount);
    }

    Receipt &r = ctx.receipt;
    r.Label11 = "Código del cargo";
    r.numcargo.assign(cargo.codeRow ? PositionCatalogue::rowAt(*cargo.codeRow).code : std::string_view());
    r.punbasicos.assign(cargo.row ? PositionCatalogue::rowAt(*cargo.row).basicPoints : std::string_view());
    r.carsel = cargo.nameText;
    r.panelShown = true;

    ctx.append("001", "1", "Asign. de la categoría", Column::Earnings, a.basicAmount);
    if (complementPoints > 0)
        ctx.append("002", "", "Comp. de Básico", Column::Earnings, a.complementAmount);
    if (a.fullDayPoints >= 1)
        ctx.append("052", "", "Jornada completa", Column::Earnings, a.jornadaSum);
    if (extendedDayPoints >= 1)
        ctx.append("052", "", "Prol. de Jornada", Column::Earnings, a.jornadaSum);
    if (tardifPoints > Money())
        ctx.append("016", "", "Tarea diferenciada", Column::Earnings, a.tardifAmount);
    return true;
}

} // namespace pagarel::detail
