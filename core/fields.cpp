#include "fields.h"

namespace pagarel
{

namespace
{

// Each text the run converts, found by its name in a refusal.
constexpr std::array<const FieldInfo *, kFieldCount> byRunName()
{
    std::array<const FieldInfo *, kFieldCount> found{};
    for (const FieldInfo &f : kInputFields)
        if (f.run)
            found[static_cast<std::size_t>(*f.run)] = &f;
    for (const FieldInfo &f : kCargoFields)
        if (f.run)
            found[static_cast<std::size_t>(*f.run)] = &f;
    return found;
}

constexpr std::array<const FieldInfo *, kFieldCount> kByRunName = byRunName();

// Counted apart from kByRunName: a sanitizer build cannot compare those
// pointers with null at compile time.
constexpr bool everyRunNameDescribed()
{
    std::array<bool, kFieldCount> described{};
    for (const FieldInfo &f : kInputFields)
        if (f.run)
            described[static_cast<std::size_t>(*f.run)] = true;
    for (const FieldInfo &f : kCargoFields)
        if (f.run)
            described[static_cast<std::size_t>(*f.run)] = true;
    for (bool d : described)
        if (!d)
            return false;
    return true;
}
static_assert(everyRunNameDescribed(), "each text the run converts has its description");

} // namespace

const FieldInfo &fieldInfo(Field field) noexcept
{
    return *kByRunName[static_cast<std::size_t>(field)];
}

std::string_view fieldName(Field field) noexcept
{
    return fieldInfo(field).control;
}

std::string_view fieldLabel(Field field) noexcept
{
    return fieldInfo(field).caption;
}

} // namespace pagarel
