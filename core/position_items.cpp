// Salary of a catalogue position: rows 001, 002, 052, 052 and 016.

#include "catalogue.h"
#include "run_context.h"

namespace pagarel::detail
{

// Reads the five texts of the selected position into the run's figures, turns points into amounts
// at the scale's values, fills the receipt header and appends up to five rows in receipt order.
// The first refusal returns false at once, leaving figures set by earlier steps as they are.
bool positionItems(RunContext &ctx, const SelectedCargo &cargo)
{
    Figures &a = ctx.a;
    // An empty basic-points text means no position was chosen, so the run is refused before
    // anything is converted.
    if (cargo.basicText.empty())
        return ctx.refuse(Field::punbas, "Cargo: no hay un cargo seleccionado; elija el cargo por su nombre o "
                                         "escriba su código de tres cifras");

    // The reads short-circuit: the first unusable text refuses the run, and the fields after it
    // are not read.
    if (!ctx.readInt16(Field::punbas, cargo.basicText, a.basicPoints) ||
        !ctx.readDouble(Field::compbas, cargo.complementText, a.complementPoints) ||
        !ctx.readInt16(Field::jorcom, cargo.fullDayText, a.fullDayPoints) ||
        !ctx.readInt16(Field::proljor, cargo.extendedDayText, a.extendedDayPoints) ||
        !ctx.readMoney(Field::tardif, cargo.tardifText, a.tardifPoints))
        return false;

    // The unrounded product is kept for the row's exact value. With a point value of 0.675, 900
    // points give 607.5.
    const double basicExact = a.basicPoints * ctx.s.pointValue;
    double complementExact = 0;
    double tardifExact = 0;
    if (!ctx.put(Money::fromDouble(basicExact), Field::punbas, a.basicAmount))
        return false;
    // Recorded so that a later sum that overflows can be charged to the basic-points field.
    ctx.noteSource(Field::punbas, a.basicAmount);
    // Zero or negative complement points leave the amount at 0 and write no 002 row.
    if (a.complementPoints > 0) {
        complementExact = a.complementPoints * ctx.s.pointValue;
        if (!ctx.put(Money::fromDouble(complementExact), Field::compbas, a.complementAmount))
            return false;
        ctx.noteSource(Field::compbas, a.complementAmount);
    }
    // 16-bit points times 0.825 always fit.
    a.fullDayAmount = *Money::fromDouble(a.fullDayPoints * ctx.s.dayPointValue);
    a.extendedDayAmount = *Money::fromDouble(a.extendedDayPoints * ctx.s.dayPointValue);
    // Both 052 rows below show this sum, not their own amount.
    a.jornadaSum = *a.fullDayAmount.plus(a.extendedDayAmount);
    if (a.tardifPoints > Money()) {
        tardifExact = a.tardifPoints.toDouble() * ctx.s.pointValue;
        if (!ctx.put(Money::fromDouble(tardifExact), Field::tardif, a.tardifAmount))
            return false;
        ctx.noteSource(Field::tardif, a.tardifAmount);
    }

    // Rows from the caller are checked: a row outside the catalogue is no row.
    const auto inCatalogue = [](std::optional<int> row) {
        // A row must be present and within the catalogue's range; otherwise its header box is
        // written empty.
        return row && *row >= 0 && *row < PositionCatalogue::rowCount();
    };
    Receipt &r = ctx.receipt;
    r.Label11 = "Código del cargo";
    r.numcargo.assign(inCatalogue(cargo.codeRow) ? PositionCatalogue::rowAt(*cargo.codeRow).code : std::string_view());
    r.punbasicos.assign(inCatalogue(cargo.row) ? PositionCatalogue::rowAt(*cargo.row).basicPoints : std::string_view());
    r.carsel = cargo.nameText;
    r.panelShown = true;

    // The 001 row is always appended, with detail "1"; the rows after it depend on their points.
    ctx.append(kPositionBasicRow, "1", a.basicAmount, basicExact);
    if (a.complementPoints > 0)
        ctx.append(kComplementRow, "", a.complementAmount, complementExact);
    if (a.fullDayPoints >= 1)
        ctx.append(kFullDayRow, "", a.jornadaSum);
    if (a.extendedDayPoints >= 1)
        ctx.append(kExtendedDayRow, "", a.jornadaSum);
    if (a.tardifPoints > Money())
        ctx.append(kTardifRow, "", a.tardifAmount, tardifExact);
    return true;
}

} // namespace pagarel::detail
