#pragma once

#include <optional>
#include <string>

namespace pagarel {

enum class Category { None, Cargo, HsMedio, HsSuperior };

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

// The bracket options' percentages, Option1 .. Option12.
inline constexpr int kSeniorityPercents[12] = {0, 10, 15, 30, 40, 50, 60, 70, 80, 100, 110, 120};

} // namespace pagarel
