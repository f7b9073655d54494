#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pagarel
{

enum class Category { None, Cargo, HsMedio, HsSuperior };

// The texts the run converts to numbers, so that a refusal can name the one at
// fault without the caller matching control names.
enum class Field : std::uint8_t {
    numerohorasmed,
    numerohorassup,
    numhorascod06,
    numhorasincen,
    numhorascod113,
    cantkm,
    cantidadhijos,
    cantidadhijosdisc,
    dinasist,
    punbas, // the selection form's point fields
    compbas,
    proljor,
    jorcom,
    tardif,
};
inline constexpr int kFieldCount = 14;

// The control's name ("cantkm"), as the command line reports it.
std::string_view fieldName(Field field) noexcept;
// What the form calls it ("Cantidad de km semanales").
std::string_view fieldLabel(Field field) noexcept;
// Whether the field lives on the selection form rather than on data entry.
constexpr bool onSelectionForm(Field field) noexcept
{
    return field >= Field::punbas;
}

// What the data-entry form holds when "Calcular" is pressed. Texts are kept
// exactly as typed; the run converts only those it needs.
struct PayInput {
    Category category = Category::None;
    std::string numerohorasmed = "0";
    std::string numerohorassup = "0";
    std::string numhorascod06 = "0";
    std::string numhorasincen = "0";
    std::string numhorascod113 = "0";
    int seniorityBracket = 0; // 0 = none on, 1..12 = Option1..Option12
    int seniorityPercent = 0; // 0..120, set by the bracket options
    std::string porcantig = "0 %";
    int zona = -1; // -1 = nothing chosen, 0..4
    bool opincentivo = true;
    bool transporte = false;
    std::string cantkm = "0";
    bool hijos = false;
    std::string cantidadhijos = "0";
    bool hijosdisc = false;
    std::string cantidadhijosdisc = "0";
    bool conyuge = false;
    std::string dinasist = "0";
    bool Iosper = false;
    bool Osplad = false;
    bool APORTEJUB = false;
    bool Ley4035 = false;
    bool VELDOR = false;
    bool cajacomp = false;
    bool Seguro3011 = false;
    std::string Docente;
};

// The selection form as the run finds it, confirmed with "Listo" or not.
struct SelectedCargo {
    std::optional<int> row;     // catalogue row of the point columns
    std::optional<int> codeRow; // catalogue row of the code column
    std::string codeText = "0";
    std::string nameText;
    std::string basicText;
    std::string complementText;
    std::string extendedDayText;
    std::string fullDayText;
    std::string tardifText;
};

// The selection form right after this text was typed into its code field:
// the looked-up position's values, or empty fields when no code matches.
SelectedCargo selectionAfterTyping(std::string code);
// The same, written into an existing selection so that its texts keep their storage.
void selectionAfterTyping(std::string_view code, SelectedCargo &out);

} // namespace pagarel
