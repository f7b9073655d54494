#pragma once

#include <optional>
#include <string_view>

namespace pagarel
{

// One position of the pay scale. Every value is kept as the decimal text the
// selection form copies into its fields.
struct CargoRecord {
    std::string_view code;
    std::string_view name;
    std::string_view basicPoints;
    std::string_view complementPoints;
    std::string_view extendedDayPoints;
    std::string_view fullDayPoints;
    std::string_view tardifPoints;
};

// The built-in catalogue, in the order the name list shows it.
class PositionCatalogue
{
public:
    static constexpr int rowCount() noexcept { return 311; }
    // index must lie in 0 .. rowCount() - 1.
    static const CargoRecord &rowAt(int index) noexcept;
    // Exact comparison of the whole text: no trimming, no numeric reading.
    static std::optional<int> findByCode(std::string_view code) noexcept;
};

} // namespace pagarel
