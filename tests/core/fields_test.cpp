// The one description of the input fields: the facts that are easy to lose
// when a field is added or renamed.

#include "catalogue.h"
#include "fields.h"
#include "paycalculator.h"
#include "scale.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace pagarel;

namespace
{

// Each key of kInputFields goes into a set whose insert reports false on a repeat, so a duplicate
// fails and prints the key. Controls are checked the same way, but empty controls are skipped, so
// any number of fields may have none. Cargo keys get their own set, so a cargo key may match an
// input key.
TEST(Fields, KeysAndControlsAreEachWrittenOnce)
{
    std::set<std::string_view> keys;
    std::set<std::string_view> controls;
    for (const FieldInfo &f : kInputFields) {
        EXPECT_TRUE(keys.insert(f.key).second) << f.key;
        if (!f.control.empty()) {
            EXPECT_TRUE(controls.insert(f.control).second) << f.control;
        }
    }
    EXPECT_EQ(keys.size(), std::size(kInputFields));
    std::set<std::string_view> cargoKeys;
    for (const FieldInfo &f : kCargoFields)
        EXPECT_TRUE(cargoKeys.insert(f.key).second) << f.key;
    // The set orders keys by bytes, so capitals sort before small letters; a new key that sorts
    // before "APORTEJUB" or after "zona" changes these two ends.
    EXPECT_EQ(*keys.begin(), "APORTEJUB");
    EXPECT_EQ(*keys.rbegin(), "zona");
}

// Each kind has the member it is read into, and only that one.
TEST(Fields, EachKindHasItsMember)
{
    // For an input field the kind decides which single member pointer is set: text for Number,
    // Name and Text, flag for Flag, whole for Whole, and never a cargo member. Only Number carries
    // a run value.
    for (const FieldInfo &f : kInputFields) {
        SCOPED_TRACE(std::string(f.key));
        const bool text = f.kind == FieldKind::Number || f.kind == FieldKind::Name || f.kind == FieldKind::Text;
        EXPECT_EQ(f.text != nullptr, text);
        EXPECT_EQ(f.flag != nullptr, f.kind == FieldKind::Flag);
        EXPECT_EQ(f.whole != nullptr, f.kind == FieldKind::Whole);
        EXPECT_EQ(f.cargoText, nullptr);
        EXPECT_EQ(f.cargoRow, nullptr);
        EXPECT_EQ(f.run.has_value(), f.kind == FieldKind::Number);
        // For these three kinds the control must equal the key; Text and Whole fields are not held
        // to this.
        if (f.kind == FieldKind::Flag || f.kind == FieldKind::Number || f.kind == FieldKind::Name) {
            EXPECT_EQ(f.control, f.key) << "the request writes the control's name";
        }
    }
    // Cargo fields use cargoRow for Row and cargoText otherwise, and a Row field's range runs from
    // 0 to the last catalogue row, so every accepted value indexes a row.
    for (const FieldInfo &f : kCargoFields) {
        SCOPED_TRACE(std::string(f.key));
        EXPECT_EQ(f.cargoRow != nullptr, f.kind == FieldKind::Row);
        EXPECT_EQ(f.cargoText != nullptr, f.kind != FieldKind::Row);
        EXPECT_EQ(f.run.has_value(), f.kind == FieldKind::Number);
        if (f.kind == FieldKind::Row) {
            EXPECT_EQ(f.lo, 0);
            EXPECT_EQ(f.hi, PositionCatalogue::rowCount() - 1);
        }
    }
}

// The ranges are the scale's: one bracket per option, one zone per name.
TEST(Fields, RangesFollowTheScale)
{
    // The upper bound for antiguedad is the bracket count itself, one past the last index, while
    // zona runs from -1 to the last zone index; with four brackets and three zones that is 0..4
    // and -1..2.
    const Scale &s = Scale::september2008();
    for (const FieldInfo &f : kInputFields) {
        if (f.key == "antiguedad") {
            EXPECT_EQ(f.whole, &PayInput::seniorityBracket);
            EXPECT_EQ(f.lo, 0);
            EXPECT_EQ(f.hi, static_cast<int>(s.brackets.size()));
        } else if (f.key == "zona") {
            EXPECT_EQ(f.whole, &PayInput::zona);
            EXPECT_EQ(f.lo, -1);
            EXPECT_EQ(f.hi, static_cast<int>(s.zones.size()) - 1);
        }
    }
}

// Found by where its value lives, each field is its own row: what the
// comparison, the search and the command line's writers name a field by.
TEST(Fields, EachFieldIsFoundByItsMember)
{
    int found = 0;
    for (const FieldInfo &f : kInputFields) {
        SCOPED_TRACE(std::string(f.key));
        // The fieldOf overload is chosen by the first member pointer set, in the order flag,
        // whole, text; a field with none is found by its kind. The address must be this very row,
        // so two rows sharing a member or a kind would fail here.
        const FieldInfo *byMember = f.flag    ? &fieldOf(f.flag)
                                    : f.whole ? &fieldOf(f.whole)
                                    : f.text  ? &fieldOf(f.text)
                                              : &fieldOf(f.kind);
        EXPECT_EQ(byMember, &f);
        ++found;
    }
    for (const FieldInfo &f : kCargoFields) {
        SCOPED_TRACE(std::string(f.key));
        EXPECT_EQ(f.cargoRow ? &fieldOf(f.cargoRow) : &fieldOf(f.cargoText), &f);
        ++found;
    }
    EXPECT_EQ(found, static_cast<int>(std::size(kInputFields) + std::size(kCargoFields)));
    // These lookups run at compile time, pinning one key or caption each for a PayInput member, a
    // kind and a SelectedCargo member.
    static_assert(keyOf<&PayInput::Seguro3011> == "Seguro3011");
    static_assert(captionOf<&PayInput::hijosdisc> == "Hijos Diferenc");
    static_assert(captionOf<FieldKind::Category> == "Categoría");
    static_assert(keyOf<&SelectedCargo::codeText> == "codcargo");
}

// Each category has one name in a request, and none has two.
TEST(Fields, CategoriesHaveOneKeyEach)
{
    // Category::None has the empty key, and the set over kCategoryKeys fails on any key written
    // twice.
    EXPECT_EQ(categoryKey(Category::Cargo), "cargo");
    EXPECT_EQ(categoryKey(Category::HsMedio), "horasmedio");
    EXPECT_EQ(categoryKey(Category::HsSuperior), "horassup");
    EXPECT_EQ(categoryKey(Category::None), "");
    std::set<std::string_view> keys;
    for (const CategoryKey &k : kCategoryKeys)
        EXPECT_TRUE(keys.insert(k.key).second) << k.key;
}

// One parameter row: the field, its control name, its caption and the exact refusal the run gives
// when that field holds "x".
struct NamedField {
    Field field;
    const char *control;
    const char *caption;
    const char *notANumber; // the refusal of "x" for this text, with a decimal comma
};

// gtest calls this to print a parameter, so a failure shows the control name rather than the
// struct's bytes.
void PrintTo(const NamedField &c, std::ostream *os)
{
    *os << c.control;
}

class RunField : public testing::TestWithParam<NamedField>
{
};

// A refusal names the field as the form shows it, from the one description.
TEST_P(RunField, IsNamedAsTheFormShowsIt)
{
    // A field is on the selection form exactly when its description has a cargoText member, and
    // that decides below whether "x" goes into the cargo or into the pay input.
    const NamedField &c = GetParam();
    EXPECT_EQ(fieldName(c.field), c.control);
    EXPECT_EQ(fieldLabel(c.field), c.caption);
    EXPECT_EQ(fieldInfo(c.field).control, c.control);
    EXPECT_EQ(onSelectionForm(c.field), fieldInfo(c.field).cargoText != nullptr);

    PayInput in;
    SelectedCargo cargo = selectionAfterTyping("734");
    if (onSelectionForm(c.field)) {
        in.category = Category::Cargo;
        cargo.*fieldInfo(c.field).cargoText = "x";
    } else {
        // Other fields get category HsMedio, one hour and the three flags switched on, and then
        // the field's text is set to "x"; for numerohorasmed itself, that assignment replaces the
        // "1".
        in.category = Category::HsMedio;
        in.numerohorasmed = "1";
        in.transporte = in.hijos = in.hijosdisc = true;
        in.*fieldInfo(c.field).text = "x";
    }
    // The run uses a decimal comma. get_if yields null unless the outcome holds a Refusal, and
    // ASSERT ends the test before that null is used. The refusal must name the field by id and by
    // control, with the caption followed by an example.
    const PayOutcome out = PayCalculator(",").run(in, cargo);
    const auto *refusal = std::get_if<Refusal>(&out);
    ASSERT_NE(refusal, nullptr);
    EXPECT_EQ(refusal->fieldId, c.field);
    EXPECT_EQ(refusal->field, c.control);
    EXPECT_EQ(refusal->message, c.notANumber);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    EveryTextTheRunReads, RunField,
    testing::Values(
        NamedField{Field::numerohorasmed, "numerohorasmed", "Número de horas N. Medio",
                   "Número de horas N. Medio: escriba un número, por ejemplo 12,5"},
        NamedField{Field::numhorascod06, "numhorascod06", "Número de horas con código 06",
                   "Número de horas con código 06: escriba un número, por ejemplo 12,5"},
        NamedField{Field::numhorasincen, "numhorasincen", "Número de horas con incentivo",
                   "Número de horas con incentivo: escriba un número, por ejemplo 12,5"},
        NamedField{Field::numhorascod113, "numhorascod113", "Número de horas con código 113",
                   "Número de horas con código 113: escriba un número, por ejemplo 12,5"},
        NamedField{Field::cantkm, "cantkm", "Cantidad de km semanales",
                   "Cantidad de km semanales: escriba un número, por ejemplo 40"},
        NamedField{Field::cantidadhijos, "cantidadhijos", "Cantidad de hijos",
                   "Cantidad de hijos: escriba un número, por ejemplo 2"},
        NamedField{Field::cantidadhijosdisc, "cantidadhijosdisc", "Cantidad de hijos diferenciados",
                   "Cantidad de hijos diferenciados: escriba un número, por ejemplo 1"},
        NamedField{Field::dinasist, "dinasist", "Días de inasistencias justificadas",
                   "Días de inasistencias justificadas: escriba un número, por ejemplo 2"},
        NamedField{Field::punbas, "punbas", "Puntos básicos", "Puntos básicos: escriba un número, por ejemplo 1500"},
        NamedField{Field::compbas, "compbas", "Comp básico", "Comp básico: escriba un número, por ejemplo 101"},
        NamedField{Field::proljor, "proljor", "Prol. de jornada",
                   "Prol. de jornada: escriba un número, por ejemplo 750"},
        NamedField{Field::jorcom, "jorcom", "Jorn. completa", "Jorn. completa: escriba un número, por ejemplo 669"},
        NamedField{Field::tardif, "tardif", "Tarea diferenc.", "Tarea diferenc.: escriba un número, por ejemplo 150"}),
    [](const testing::TestParamInfo<NamedField> &p) { return std::string(p.param.control); });
// clang-format on

} // namespace
