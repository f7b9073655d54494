/*
 * Checks the position catalogue through rowCount, rowAt and findByCode, which yields an optional
 * row index. The tests pin the first and last rows and reject near-miss codes. They show that
 * every code is unique and finds its own row. Names must be kept byte for byte, and the five point
 * texts of every row must be plain digit strings without leading zeros.
 */
#include "catalogue.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using pagarel::PositionCatalogue;

TEST(Catalogue, FirstLastAndLookups)
{
    // ASSERT rather than EXPECT: the later rowAt(310) relies on this count and is not reached when
    // the table size is wrong.
    ASSERT_EQ(PositionCatalogue::rowCount(), 311);
    EXPECT_EQ(PositionCatalogue::rowAt(0).name, "Analista Princ Tec Doc");
    // Row 0 has code 999 and row 310 has code 733, so row order is not code order.
    EXPECT_EQ(PositionCatalogue::findByCode("999"), 0);
    EXPECT_EQ(PositionCatalogue::findByCode("733"), 310);
    EXPECT_EQ(PositionCatalogue::rowAt(310).name, "Visitador");
    // The optional is checked before it is dereferenced on the next lines.
    const auto r600 = PositionCatalogue::findByCode("600");
    ASSERT_TRUE(r600);
    EXPECT_EQ(PositionCatalogue::rowAt(*r600).name, "Jefe De Preceptores De 2da Y 3ra Categoría");
    // Each text differs from a real code by length, a leading zero, surrounding whitespace, a
    // neighbouring value or a stray character, so only an exact match of the whole text may find a
    // row.
    for (const char *none : {"60", "6000", "0600", "", " 600", "600 ", "601", "599", "000", "6a0", "600,0"})
        EXPECT_FALSE(PositionCatalogue::findByCode(none)) << '\'' << none << '\'';
}

TEST(Catalogue, EveryCodeIsUniqueAndFindsItsOwnRow)
{
    std::set<std::string_view> codes;
    for (int i = 0; i < PositionCatalogue::rowCount(); ++i) {
        const auto &r = PositionCatalogue::rowAt(i);
        // insert reports false on a repeated code, which fails the check and prints that code.
        EXPECT_TRUE(codes.insert(r.code).second) << r.code;
        // A code finds its own index, so the lookup lands on the row that owns the code.
        EXPECT_EQ(PositionCatalogue::findByCode(r.code), i);
        EXPECT_GE(r.name.size(), 5u);
    }
}

TEST(Catalogue, NamesKeepTheirSpecialCharactersAndSpaces)
{
    // Dereferences the lookup unchecked, so every code passed here must exist in the catalogue.
    auto nameOf = [](const char *code) { return PositionCatalogue::rowAt(*PositionCatalogue::findByCode(code)).name; };
    // Repeated inner spaces, a trailing space, §, °, and quotes must all survive unchanged.
    EXPECT_EQ(nameOf("779"), "CAPACITADORES CENTROS LABORALES   Mecl");
    EXPECT_EQ(nameOf("795"), "Vicedirector Dpto. Aplicación De 2da Categoría ");
    EXPECT_EQ(nameOf("988"), "Director/Rector 1§ - 2 Turnos");
    EXPECT_EQ(nameOf("989"), "Director/Rector 1§ - 3 Turnos");
    EXPECT_EQ(nameOf("648"), "Director De 1° C.E.F.");
    EXPECT_EQ(nameOf("736"), "Director Parque Escolar \"E. Morvic\"");
    // Fixed indexes pin the order of these adjacent rows.
    EXPECT_EQ(PositionCatalogue::rowAt(71).name, "Director Escuela Cárcel");
    EXPECT_EQ(PositionCatalogue::rowAt(72).name, "Director Escuela Coral");
    // Indexes are compared, not codes: the row with code 943 sits before the row with code 764.
    EXPECT_LT(*PositionCatalogue::findByCode("943"), *PositionCatalogue::findByCode("764")); // Fonoaudiologo first
    EXPECT_EQ(PositionCatalogue::rowAt(*PositionCatalogue::findByCode("779")).complementPoints, "779");
}

TEST(Catalogue, DuplicateNamesAreDistinctRowsInCodeOrder)
{
    std::vector<std::string_view> bibliotecario;
    for (int i = 0; i < PositionCatalogue::rowCount(); ++i)
        if (PositionCatalogue::rowAt(i).name == "Bibliotecario")
            bibliotecario.push_back(PositionCatalogue::rowAt(i).code);
    // Four rows share this name, and they appear as separate rows in ascending code order.
    EXPECT_EQ(bibliotecario, (std::vector<std::string_view>{"633", "750", "925", "996"}));
    const auto &r996 = PositionCatalogue::rowAt(*PositionCatalogue::findByCode("996"));
    EXPECT_EQ(r996.basicPoints, "1480");
    EXPECT_EQ(r996.complementPoints, "104");
}

TEST(Catalogue, PointTextsAreCanonicalDecimals)
{
    for (int i = 0; i < PositionCatalogue::rowCount(); ++i) {
        const auto &r = PositionCatalogue::rowAt(i);
        for (auto t : {r.basicPoints, r.complementPoints, r.extendedDayPoints, r.fullDayPoints, r.tardifPoints}) {
            ASSERT_FALSE(t.empty());
            // "0" is the only text that may start with '0'. The ASSERT above guarantees that t[0]
            // exists.
            EXPECT_TRUE(t == "0" || t[0] != '0') << r.code;
            for (char c : t)
                EXPECT_TRUE(c >= '0' && c <= '9') << r.code;
        }
    }
}
