/*
 * Writes the --diagnosticar candidate list into an OutBuffer as JSON text without enclosing
 * braces. writeCandidatesJson walks each SearchCandidate. For each of its InputChange entries,
 * change() writes the matching PayInput field under its request key, and the position goes through
 * cargoValue. key() and the caller's first flag place commas between the keys of one object. All
 * output goes through append, push and writeJsonString, which ask the buffer for room first.
 */
#include "diagnose.h"

#include "catalogue.h"
#include "fields.h"
#include "request.h"

#include <string>

namespace pagarel::cli
{

namespace
{

// first belongs to the object being written: true before its first key, so a comma only ever goes
// between keys.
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

// A catalogue position as its code alone; anything else as the whole
// selection form, as a request states typed points.
void cargoValue(OutBuffer &out, const SelectedCargo &c)
{
    const std::optional<int> row = PositionCatalogue::findByCode(c.codeText);
    // The code-only form is used only when the catalogue finds the code and both the selected row
    // and the code's row equal that row. Any other selection is written whole by writeCargo.
    if (row && c.row == row && c.codeRow == row) {
        bool first = true;
        out.push('{');
        key(out, keyOf<&SelectedCargo::codeText>, first);
        writeJsonString(out, c.codeText);
        out.push('}');
        return;
    }
    writeCargo(out, c);
}

// One change under the request's keys: a box with its count is two keys.
void change(OutBuffer &out, const SearchCandidate &c, SearchInput what, bool &first)
{
    const PayInput &in = c.input;
    // Each helper takes a pointer to a PayInput member, so a case names only the field; fieldOf
    // gives that field's request key.
    const auto flag = [&](bool PayInput::*box) {
        key(out, fieldOf(box).key, first);
        boolValue(out, in.*box);
    };
    const auto text = [&](std::string PayInput::*field) {
        key(out, fieldOf(field).key, first);
        writeJsonString(out, in.*field);
    };
    const auto whole = [&](int PayInput::*field) {
        key(out, fieldOf(field).key, first);
        intValue(out, in.*field);
    };
    // The count follows its box only when the box is set: transporte false writes just that key,
    // while true also writes cantkm.
    const auto boxCount = [&](bool PayInput::*box, std::string PayInput::*count) {
        flag(box);
        if (in.*box)
            text(count);
    };
    switch (what) {
    case SearchInput::Category:
        // Category::None is written as JSON null, not as a key string.
        key(out, keyOf<FieldKind::Category>, first);
        if (in.category == Category::None)
            out.append("null");
        else
            writeJsonString(out, categoryKey(in.category));
        break;
    case SearchInput::Position:
        key(out, kCargoKey, first);
        cargoValue(out, c.cargo);
        break;
    case SearchInput::HoursMedio:
        text(&PayInput::numerohorasmed);
        break;
    case SearchInput::HoursSuperior:
        text(&PayInput::numerohorassup);
        break;
    case SearchInput::Hours06:
        text(&PayInput::numhorascod06);
        break;
    case SearchInput::HoursIncentive:
        text(&PayInput::numhorasincen);
        break;
    case SearchInput::Hours113:
        text(&PayInput::numhorascod113);
        break;
    case SearchInput::Bracket:
        whole(&PayInput::seniorityBracket);
        break;
    case SearchInput::Zone:
        whole(&PayInput::zona);
        break;
    case SearchInput::Incentive:
        flag(&PayInput::opincentivo);
        break;
    case SearchInput::Transport:
        boxCount(&PayInput::transporte, &PayInput::cantkm);
        break;
    case SearchInput::Children:
        boxCount(&PayInput::hijos, &PayInput::cantidadhijos);
        break;
    case SearchInput::DiffChildren:
        boxCount(&PayInput::hijosdisc, &PayInput::cantidadhijosdisc);
        break;
    case SearchInput::Spouse:
        flag(&PayInput::conyuge);
        break;
    case SearchInput::Absence:
        text(&PayInput::dinasist);
        break;
    case SearchInput::Iosper:
        flag(&PayInput::Iosper);
        break;
    case SearchInput::Osplad:
        flag(&PayInput::Osplad);
        break;
    case SearchInput::APORTEJUB:
        flag(&PayInput::APORTEJUB);
        break;
    case SearchInput::Ley4035:
        flag(&PayInput::Ley4035);
        break;
    case SearchInput::VELDOR:
        flag(&PayInput::VELDOR);
        break;
    case SearchInput::cajacomp:
        flag(&PayInput::cajacomp);
        break;
    case SearchInput::Seguro3011:
        flag(&PayInput::Seguro3011);
        break;
    }
}

} // namespace

void writeCandidatesJson(OutBuffer &out, const SearchResult &result, std::string_view sep)
{
    // The message and its trailing comma go first only when the search left one; "candidatos"
    // always follows, so the comma is never dangling.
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
        // Reset for each candidate, so its "cambios" object starts without a comma.
        bool first = true;
        for (const InputChange &ch : c.changes)
            change(out, c, ch.input, first);
        out.push('}');
        // "cargos" is left out entirely when the candidate has no position list.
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
        // "difieren" is always written, as [] when no line differs.
        out.append(",\"difieren\":[");
        for (std::size_t i = 0; i < c.matching.differing.size(); ++i) {
            if (i)
                out.push(',');
            writeJsonString(out, c.matching.differing[i]);
        }
        out.append("],\"diferencia\":");
        // The total difference is formatted with the caller's decimal separator, as the request's
        // amounts are.
        writeJsonString(out, c.matching.difference.text(sep));
        out.push('}');
    }
    out.push(']');
}

} // namespace pagarel::cli
