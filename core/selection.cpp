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

} // namespace pagarel
