#pragma once

// Shared state of one pay run, passed from item to item in receipt order.

#include "numtext.h"
#include "paycalculator.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace pagarel::detail
{

// Detail texts decided together with their amounts, written with the rows later.
struct PendingDetails {
    std::string_view decree;
    std::string_view incentive;
    std::string_view code113;
};

class RunContext
{
public:
    RunContext(const PayInput &input, std::string_view separator, Receipt &target)
        : in(input), sep(separator), receipt(target), a(target.figures)
    {
    }

    const PayInput &in;
    std::string_view sep;
    Receipt &receipt;
    Figures &a;
    PendingDetails details;
    std::optional<Refusal> refusal;

    // exact: the double the amount was rounded from, when it was.
    void append(std::string_view code, std::string_view detail, std::string_view conceptText, Column column,
                Money amount, Item item, double exact = std::numeric_limits<double>::quiet_NaN());

    // Conversions that refuse the run, naming the field, when the text is unusable.
    bool readDouble(Field field, std::string_view text, double &out);
    bool readInt16(Field field, std::string_view text, std::int16_t &out);
    bool readUInt8(Field field, std::string_view text, std::uint8_t &out);
    bool readMoney(Field field, std::string_view text, Money &out);

    // Rounding or arithmetic results: empty means the amount overflowed.
    // A product is charged to the field it came from; a sum to the input
    // behind its largest contribution.
    bool put(std::optional<Money> value, Field field, Money &out);
    bool put(std::optional<Money> value, Money &out)
    {
        if (!value)
            return refuseOverflow(overflowField());
        out = *value;
        return true;
    }
    bool sum(std::initializer_list<Money> terms, Money &out);

    bool refuse(Field field, std::string message);
    bool refuseOverflow(std::optional<Field> field);

    // The field whose amount feeds an item: remembered so that later overflows
    // can be traced back to it.
    void noteSource(Field field, Money amount);

private:
    std::optional<Field> overflowField() const;
    struct Source {
        Field field;
        Money amount;
    };
    Source sources_[6];
    int sourceCount_ = 0;
};

// Items, in receipt order. Each returns false once the run has been refused.
bool positionItems(RunContext &ctx, const SelectedCargo &cargo);
bool hoursItems(RunContext &ctx);
bool positionDecreeAmount(RunContext &ctx);
bool hoursDecreeAmount(RunContext &ctx);
bool incentiveAmounts(RunContext &ctx);
bool seniorityAndZone(RunContext &ctx);
bool decreeRows(RunContext &ctx);
bool nationalItems(RunContext &ctx);
bool allowanceItems(RunContext &ctx);
bool deductionsAndTotals(RunContext &ctx);

} // namespace pagarel::detail
