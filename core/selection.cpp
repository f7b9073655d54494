/*
 * Fills the selection form from a typed position code: the code is looked up in the catalogue and
 * the found row's name and point texts are copied in, all blank when no row matches.
 */
#include "catalogue.h"
#include "payinput.h"

namespace pagarel
{

void selectionAfterTyping(std::string_view code, SelectedCargo &out)
{
    // Row and codeRow both take the same lookup result.
    out.row = out.codeRow = PositionCatalogue::findByCode(code);
    out.codeText.assign(code);
    const CargoRecord *r = out.row ? &PositionCatalogue::rowAt(*out.row) : nullptr;
    // Reads one row field through a member pointer, so every text below shares one null check.
    const auto text = [r](std::string_view CargoRecord::*field) { return r ? r->*field : std::string_view(); };
    out.nameText.assign(text(&CargoRecord::name));
    out.basicText.assign(text(&CargoRecord::basicPoints));
    out.complementText.assign(text(&CargoRecord::complementPoints));
    out.extendedDayText.assign(text(&CargoRecord::extendedDayPoints));
    out.fullDayText.assign(text(&CargoRecord::fullDayPoints));
    out.tardifText.assign(text(&CargoRecord::tardifPoints));
}

SelectedCargo selectionAfterTyping(std::string code)
{
    SelectedCargo s;
    selectionAfterTyping(code, s);
    return s;
}

} // namespace pagarel
