#pragma once

// Every input of a pay run, described once: the request key, where it lives in
// PayInput or SelectedCargo, the form's control, the caption the form shows,
// its kind and its range. The command line's reader, the form's reading and
// the run's refusal messages are all driven from here.

#include "catalogue.h"
#include "payinput.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pagarel
{

enum class FieldKind : std::uint8_t {
    Category, // three option buttons; the request writes "cargo", "horasmedio", "horassup" or null
    Number,   // a text the run reads as a number
    Whole,    // a whole number within [lo, hi], chosen on the form
    Flag,     // a check box or a push button that stays pressed
    Name,     // one line of text, kept as typed
    Text,     // a text kept as typed (the selection form's code and name)
    Row,      // a catalogue row, or none
};

struct FieldInfo {
    std::string_view key;     // in a request (in "cargo" for the selection form's)
    std::string_view control; // the form's control, by object name; empty for a group of them
    std::string_view caption; // as the form labels it
    FieldKind kind;
    std::optional<Field> run = std::nullopt; // the text's name in a refusal, for the texts the run converts
    std::string PayInput::*text = nullptr;
    bool PayInput::*flag = nullptr;
    int PayInput::*whole = nullptr;
    std::string SelectedCargo::*cargoText = nullptr;
    std::optional<int> SelectedCargo::*cargoRow = nullptr;
    int lo = 0; // range of a Whole
    int hi = 0;
    // What to type, for a refusal: "12", and the fraction after the separator ("5") when one reads better.
    std::string_view exampleWhole = {};
    std::string_view exampleFraction = {};
};

namespace detail
{
inline constexpr FieldInfo numberField(std::string_view key, std::string_view caption, Field run,
                                       std::string PayInput::*text, std::string_view exampleWhole,
                                       std::string_view exampleFraction = {})
{
    return {key, key, caption,      FieldKind::Number, run, text, nullptr, nullptr, nullptr, nullptr,
            0,   0,   exampleWhole, exampleFraction};
}
inline constexpr FieldInfo flagField(std::string_view key, std::string_view caption, bool PayInput::*flag)
{
    return {key, key, caption, FieldKind::Flag, std::nullopt, nullptr, flag};
}
inline constexpr FieldInfo pointsField(std::string_view key, std::string_view caption, Field run,
                                       std::string SelectedCargo::*text, std::string_view example)
{
    return {key, key, caption, FieldKind::Number, run, nullptr, nullptr, nullptr, text, nullptr, 0, 0, example, {}};
}
} // namespace detail

// The data-entry form's inputs, in the form's order (PayInput's).
inline constexpr FieldInfo kInputFields[] = {
    {"category", {}, "Categoría", FieldKind::Category},
    detail::numberField("numerohorasmed", "Número de horas N. Medio", Field::numerohorasmed, &PayInput::numerohorasmed,
                        "12", "5"),
    detail::numberField("numerohorassup", "Número de horas N. Superior", Field::numerohorassup,
                        &PayInput::numerohorassup, "12", "5"),
    detail::numberField("numhorascod06", "Número de horas con código 06", Field::numhorascod06,
                        &PayInput::numhorascod06, "12", "5"),
    detail::numberField("numhorasincen", "Número de horas con incentivo", Field::numhorasincen,
                        &PayInput::numhorasincen, "12", "5"),
    detail::numberField("numhorascod113", "Número de horas con código 113", Field::numhorascod113,
                        &PayInput::numhorascod113, "12", "5"),
    {"antiguedad",
     {},
     "Antigüedad",
     FieldKind::Whole,
     std::nullopt,
     nullptr,
     nullptr,
     &PayInput::seniorityBracket,
     nullptr,
     nullptr,
     0,
     12},
    {"zona", "zona", "Zona", FieldKind::Whole, std::nullopt, nullptr, nullptr, &PayInput::zona, nullptr, nullptr, -1,
     4},
    detail::flagField("opincentivo", "Incentivo", &PayInput::opincentivo),
    detail::flagField("transporte", "Transporte", &PayInput::transporte),
    detail::numberField("cantkm", "Cantidad de km semanales", Field::cantkm, &PayInput::cantkm, "40"),
    detail::flagField("hijos", "Hijos", &PayInput::hijos),
    detail::numberField("cantidadhijos", "Cantidad de hijos", Field::cantidadhijos, &PayInput::cantidadhijos, "2"),
    detail::flagField("hijosdisc", "Hijos Diferenc", &PayInput::hijosdisc),
    detail::numberField("cantidadhijosdisc", "Cantidad de hijos diferenciados", Field::cantidadhijosdisc,
                        &PayInput::cantidadhijosdisc, "1"),
    detail::flagField("conyuge", "Conyuge", &PayInput::conyuge),
    detail::numberField("dinasist", "Días de inasistencias justificadas", Field::dinasist, &PayInput::dinasist, "2"),
    detail::flagField("Iosper", "IOSPER", &PayInput::Iosper),
    detail::flagField("Osplad", "OSPLAD", &PayInput::Osplad),
    detail::flagField("APORTEJUB", "Aporte jubilatorio", &PayInput::APORTEJUB),
    detail::flagField("Ley4035", "Ley 4035", &PayInput::Ley4035),
    detail::flagField("VELDOR", "VELDOR", &PayInput::VELDOR),
    detail::flagField("cajacomp", "Caja compensadora", &PayInput::cajacomp),
    detail::flagField("Seguro3011", "Seguro (3011)", &PayInput::Seguro3011),
    {"Docente", "Docente", "Apellido y nombre", FieldKind::Name, std::nullopt, &PayInput::Docente},
};

// The selection form's state, as a request's "cargo" writes it.
inline constexpr FieldInfo kCargoFields[] = {
    {"row",
     {},
     {},
     FieldKind::Row,
     std::nullopt,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     &SelectedCargo::row,
     0,
     PositionCatalogue::rowCount() - 1},
    {"codeRow",
     {},
     {},
     FieldKind::Row,
     std::nullopt,
     nullptr,
     nullptr,
     nullptr,
     nullptr,
     &SelectedCargo::codeRow,
     0,
     PositionCatalogue::rowCount() - 1},
    {"codcargo", "codcargo", "Código", FieldKind::Text, std::nullopt, nullptr, nullptr, nullptr,
     &SelectedCargo::codeText},
    {"cargox", "cargox", "Cargo", FieldKind::Text, std::nullopt, nullptr, nullptr, nullptr, &SelectedCargo::nameText},
    detail::pointsField("punbas", "Puntos básicos", Field::punbas, &SelectedCargo::basicText, "1500"),
    detail::pointsField("compbas", "Comp básico", Field::compbas, &SelectedCargo::complementText, "101"),
    detail::pointsField("proljor", "Prol. de jornada", Field::proljor, &SelectedCargo::extendedDayText, "750"),
    detail::pointsField("jorcom", "Jorn. completa", Field::jorcom, &SelectedCargo::fullDayText, "669"),
    detail::pointsField("tardif", "Tarea diferenc.", Field::tardif, &SelectedCargo::tardifText, "150"),
};

// A request's own keys, beside the fields': the selection form's state, the
// locale its numbers are written in, the paper receipt to compare with.
inline constexpr std::string_view kCargoKey = "cargo";
inline constexpr std::string_view kLocaleKey = "locale";
inline constexpr std::string_view kReciboKey = "recibo";

// A category as a request writes it ("category": null is none).
struct CategoryKey {
    Category category;
    std::string_view key;
};
inline constexpr CategoryKey kCategoryKeys[] = {
    {Category::Cargo, "cargo"},
    {Category::HsMedio, "horasmedio"},
    {Category::HsSuperior, "horassup"},
};

inline constexpr std::string_view categoryKey(Category c)
{
    for (const CategoryKey &k : kCategoryKeys)
        if (k.category == c)
            return k.key;
    return {};
}

namespace detail
{
[[noreturn]] inline void notDescribed()
{
    throw "no field of the table lives there";
}
} // namespace detail

// A field's description, found by where its value lives (or, for the
// category, by its kind). Used through keyOf / captionOf below, a member no
// field describes does not compile.
constexpr const FieldInfo &fieldOf(bool PayInput::*flag)
{
    for (const FieldInfo &f : kInputFields)
        if (f.flag == flag)
            return f;
    detail::notDescribed();
}
constexpr const FieldInfo &fieldOf(int PayInput::*whole)
{
    for (const FieldInfo &f : kInputFields)
        if (f.whole == whole)
            return f;
    detail::notDescribed();
}
constexpr const FieldInfo &fieldOf(std::string PayInput::*text)
{
    for (const FieldInfo &f : kInputFields)
        if (f.text == text)
            return f;
    detail::notDescribed();
}
constexpr const FieldInfo &fieldOf(std::string SelectedCargo::*text)
{
    for (const FieldInfo &f : kCargoFields)
        if (f.cargoText == text)
            return f;
    detail::notDescribed();
}
constexpr const FieldInfo &fieldOf(std::optional<int> SelectedCargo::*row)
{
    for (const FieldInfo &f : kCargoFields)
        if (f.cargoRow == row)
            return f;
    detail::notDescribed();
}
constexpr const FieldInfo &fieldOf(FieldKind kind)
{
    for (const FieldInfo &f : kInputFields)
        if (f.kind == kind)
            return f;
    detail::notDescribed();
}

// A field's request key and caption, when compiling: keyOf<&PayInput::cantkm> is "cantkm".
template <auto where> inline constexpr std::string_view keyOf = fieldOf(where).key;
template <auto where> inline constexpr std::string_view captionOf = fieldOf(where).caption;

// The description of a text the run converts.
const FieldInfo &fieldInfo(Field field) noexcept;

} // namespace pagarel
