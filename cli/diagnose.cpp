#include "diagnose.h"

#include "catalogue.h"

#include <string>

namespace pagarel::cli
{

namespace
{

void key(OutBuffer &out, std::string_view k, bool &first)
{
    if (!first)
        out.push(',');
    first = false;
    writeJsonString(out, k);
    out.push(':');
}

void boolValue(OutBuffer &out, bool v)
{
    out.append(v ? "true" : "false");
}

void intValue(OutBuffer &out, long long v)
{
    out.append(std::to_string(v));
}

std::string_view categoryKey(Category c)
{
    switch (c) {
    case Category::Cargo:
        return "cargo";
    case Category::HsMedio:
        return "horasmedio";
    case Category::HsSuperior:
        return "horassup";
    case Category::None:
        break;
    }
    return {};
}

// A catalogue position as its code alone; anything else as the whole
// selection form, as a request states typed points.
void cargoValue(OutBuffer &out, const SelectedCargo &c)
{
    const std::optional<int> row = PositionCatalogue::findByCode(c.codeText);
    if (row && c.row == row && c.codeRow == row) {
        out.append("{\"codcargo\":");
        writeJsonString(out, c.codeText);
        out.push('}');
        return;
    }
    const auto rowValue = [&](const std::optional<int> &r) {
        if (r)
            intValue(out, *r);
        else
            out.append("null");
    };
    bool first = true;
    out.push('{');
    key(out, "cargox", first);
    writeJsonString(out, c.nameText);
    key(out, "codcargo", first);
    writeJsonString(out, c.codeText);
    key(out, "codeRow", first);
    rowValue(c.codeRow);
    key(out, "compbas", first);
    writeJsonString(out, c.complementText);
    key(out, "jorcom", first);
    writeJsonString(out, c.fullDayText);
    key(out, "proljor", first);
    writeJsonString(out, c.extendedDayText);
    key(out, "punbas", first);
    writeJsonString(out, c.basicText);
    key(out, "row", first);
    rowValue(c.row);
    key(out, "tardif", first);
    writeJsonString(out, c.tardifText);
    out.push('}');
}

// One change under the request's keys: a box with its count is two keys.
void change(OutBuffer &out, const SearchCandidate &c, SearchInput what, bool &first)
{
    const PayInput &in = c.input;
    const auto flag = [&](std::string_view k, bool v) {
        key(out, k, first);
        boolValue(out, v);
    };
    const auto text = [&](std::string_view k, const std::string &v) {
        key(out, k, first);
        writeJsonString(out, v);
    };
    switch (what) {
    case SearchInput::Category:
        key(out, "category", first);
        if (in.category == Category::None)
            out.append("null");
        else
            writeJsonString(out, categoryKey(in.category));
        break;
    case SearchInput::Position:
        key(out, "cargo", first);
        cargoValue(out, c.cargo);
        break;
    case SearchInput::HoursMedio:
        text("numerohorasmed", in.numerohorasmed);
        break;
    case SearchInput::HoursSuperior:
        text("numerohorassup", in.numerohorassup);
        break;
    case SearchInput::Hours06:
        text("numhorascod06", in.numhorascod06);
        break;
    case SearchInput::HoursIncentive:
        text("numhorasincen", in.numhorasincen);
        break;
    case SearchInput::Hours113:
        text("numhorascod113", in.numhorascod113);
        break;
    case SearchInput::Bracket:
        key(out, "antiguedad", first);
        intValue(out, in.seniorityBracket);
        break;
    case SearchInput::Zone:
        key(out, "zona", first);
        intValue(out, in.zona);
        break;
    case SearchInput::Incentive:
        flag("opincentivo", in.opincentivo);
        break;
    case SearchInput::Transport:
        flag("transporte", in.transporte);
        if (in.transporte)
            text("cantkm", in.cantkm);
        break;
    case SearchInput::Children:
        flag("hijos", in.hijos);
        if (in.hijos)
            text("cantidadhijos", in.cantidadhijos);
        break;
    case SearchInput::DiffChildren:
        flag("hijosdisc", in.hijosdisc);
        if (in.hijosdisc)
            text("cantidadhijosdisc", in.cantidadhijosdisc);
        break;
    case SearchInput::Spouse:
        flag("conyuge", in.conyuge);
        break;
    case SearchInput::Absence:
        text("dinasist", in.dinasist);
        break;
    case SearchInput::Iosper:
        flag("Iosper", in.Iosper);
        break;
    case SearchInput::Osplad:
        flag("Osplad", in.Osplad);
        break;
    case SearchInput::APORTEJUB:
        flag("APORTEJUB", in.APORTEJUB);
        break;
    case SearchInput::Ley4035:
        flag("Ley4035", in.Ley4035);
        break;
    case SearchInput::VELDOR:
        flag("VELDOR", in.VELDOR);
        break;
    case SearchInput::cajacomp:
        flag("cajacomp", in.cajacomp);
        break;
    case SearchInput::Seguro3011:
        flag("Seguro3011", in.Seguro3011);
        break;
    }
}

} // namespace

void writeCandidatesJson(OutBuffer &out, const SearchResult &result, std::string_view sep)
{
    if (!result.message.empty()) {
        out.append("\"diagnostico\":");
        writeJsonString(out, result.message);
        out.push(',');
    }
    out.append("\"candidatos\":[");
    bool firstCandidate = true;
    for (const SearchCandidate &c : result.candidates) {
        if (!firstCandidate)
            out.push(',');
        firstCandidate = false;
        out.append("{\"cambios\":{");
        bool first = true;
        for (const InputChange &ch : c.changes)
            change(out, c, ch.input, first);
        out.push('}');
        if (!c.positions.empty()) {
            out.append(",\"cargos\":[");
            for (std::size_t i = 0; i < c.positions.size(); ++i) {
                if (i)
                    out.push(',');
                writeJsonString(out, c.positions[i]);
            }
            out.push(']');
        }
        out.append(",\"coinciden\":");
        intValue(out, c.matching.coinciden);
        out.append(",\"lineas\":");
        intValue(out, c.matching.lines);
        out.append(",\"difieren\":[");
        for (std::size_t i = 0; i < c.matching.differing.size(); ++i) {
            if (i)
                out.push(',');
            writeJsonString(out, c.matching.differing[i]);
        }
        out.append("],\"diferencia\":");
        writeJsonString(out, c.matching.difference.text(sep));
        out.push('}');
    }
    out.push(']');
}

} // namespace pagarel::cli
