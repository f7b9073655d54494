#include "catalogue.h"
#include "payinput.h"

namespace pagarel
{

SelectedCargo selectionAfterTyping(std::string code)
{
    SelectedCargo s;
    s.row = s.codeRow = PositionCatalogue::findByCode(code);
    s.codeText = std::move(code);
    if (s.row) {
        const CargoRecord &r = PositionCatalogue::rowAt(*s.row);
        s.nameText = r.name;
        s.basicText = r.basicPoints;
        s.complementText = r.complementPoints;
        s.extendedDayText = r.extendedDayPoints;
        s.fullDayText = r.fullDayPoints;
        s.tardifText = r.tardifPoints;
    }
    return s;
}

void selectionAfterTyping(std::string_view code, SelectedCargo &out)
{
    out.row = out.codeRow = PositionCatalogue::findByCode(code);
    out.codeText.assign(code);
    const CargoRecord *r = out.row ? &PositionCatalogue::rowAt(*out.row) : nullptr;
    const auto text = [r](std::string_view CargoRecord::*field) { return r ? r->*field : std::string_view(); };
    out.nameText.assign(text(&CargoRecord::name));
    out.basicText.assign(text(&CargoRecord::basicPoints));
    out.complementText.assign(text(&CargoRecord::complementPoints));
    out.extendedDayText.assign(text(&CargoRecord::extendedDayPoints));
    out.fullDayText.assign(text(&CargoRecord::fullDayPoints));
    out.tardifText.assign(text(&CargoRecord::tardifPoints));
}

} // namespace pagarel
