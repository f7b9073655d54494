/*
 * Holds the built-in position table and answers lookups by code through a 400-slot index built at
 * compile time. The index maps each code from 600 to 999 to its row number, with -1 for codes the
 * table does not hold, so findByCode costs a check of three digits and one array read.
 */
#include "catalogue.h"

#include <array>

namespace pagarel
{

namespace
{

constexpr std::array<CargoRecord, PositionCatalogue::rowCount()> kRows{{
#include "catalogue_data.inc"
}};

// Codes run from 600 to 999, so a direct table answers a lookup at once.
constexpr std::array<short, 400> buildCodeIndex()
{
    std::array<short, 400> index{};
    for (auto &i : index)
        i = -1;
    for (int r = 0; r < static_cast<int>(kRows.size()); ++r) {
        const auto c = kRows[static_cast<std::size_t>(r)].code;
        // Each row's code must be three digits from 600 up; with a duplicate code, the later row
        // takes the slot.
        const int value = (c[0] - '0') * 100 + (c[1] - '0') * 10 + (c[2] - '0');
        index[static_cast<std::size_t>(value - 600)] = static_cast<short>(r);
    }
    return index;
}

constexpr auto kCodeIndex = buildCodeIndex();

} // namespace

const CargoRecord &PositionCatalogue::rowAt(int index) noexcept
{
    return kRows[static_cast<std::size_t>(index)];
}

std::optional<int> PositionCatalogue::findByCode(std::string_view code) noexcept
{
    if (code.size() != 3)
        return std::nullopt;
    for (char c : code)
        if (c < '0' || c > '9')
            return std::nullopt;
    const int value = (code[0] - '0') * 100 + (code[1] - '0') * 10 + (code[2] - '0');
    // Codes below 600 have no slot, and 999 lands in slot 399, the last; "0600" is rejected
    // earlier by its length.
    if (value < 600)
        return std::nullopt;
    const short row = kCodeIndex[static_cast<std::size_t>(value - 600)];
    if (row < 0)
        return std::nullopt;
    return row;
}

} // namespace pagarel
