#pragma once

// Shared state of one pay run, passed from item to item in receipt order.

#include "money_text.h"
#include "numtext.h"
#include "paycalculator.h"
#include "scale.h"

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

// The same for a separator too long to write in place.
[[gnu::noinline]] void writeLongAmountText(ShortText<32> &out, bool space, Money amount, std::string_view sep);

// "$" (or "$ " with the space) followed by the amount's text form, written in place.
inline void writeAmountText(ShortText<32> &out, bool space, Money amount, std::string_view sep)
{
    if (2 + Money::kMaxTextSize + sep.size() > ShortText<32>::kInline) [[unlikely]] {
        writeLongAmountText(out, space, amount, sep);
        return;
    }
    char *p = out.inlineBuffer();
    p[0] = '$';
    p[1] = ' ';
    const std::size_t prefix = space ? 2 : 1;
    out.commit(prefix + moneytext::write(p + prefix, amount.raw(), sep));
}

// What stays the same in every row of one kind.
struct RowKind {
    std::string_view code;
    std::string_view conceptText;
    Column column;
    Item item;
};

inline constexpr Column kEarn = Column::Earnings;
inline constexpr RowKind kPositionBasicRow{"001", "Asign. de la categoría", kEarn, Item::PositionBasic};
inline constexpr RowKind kHoursMedioRow{"001", "Hs. N. Medio", kEarn, Item::HoursBasic};
inline constexpr RowKind kHoursSuperiorRow{"001", "Hs. N. Superior", kEarn, Item::HoursBasic};
inline constexpr RowKind kComplementRow{"002", "Comp. de Básico", kEarn, Item::Complement};
inline constexpr RowKind kFullDayRow{"052", "Jornada completa", kEarn, Item::FullDay};
inline constexpr RowKind kExtendedDayRow{"052", "Prol. de Jornada", kEarn, Item::ExtendedDay};
inline constexpr RowKind kTardifRow{"016", "Tarea diferenciada", kEarn, Item::Tardif};
inline constexpr RowKind kSeniorityRow{"010", "Antigüedad", kEarn, Item::Seniority};
inline constexpr RowKind kZoneRow{"078", "As. por zona", kEarn, Item::Zone};
inline constexpr RowKind kDecreeRow{"006", "Adic. Art 2 y 3 Dcrto 5863/05", kEarn, Item::Decree};
inline constexpr RowKind kDecreeProductRow{"014", "Product Dcrto 5863/05", kEarn, Item::DecreeProduct};
inline constexpr RowKind kIncentiveRow{"084", "Incentivo de Nación", kEarn, Item::Incentive};
inline constexpr RowKind kCode113Row{"113", "Negro de Nación", kEarn, Item::Code113};
inline constexpr RowKind kProductivityRow{"188", "Plus Productividad", kEarn, Item::Productivity};
inline constexpr RowKind kMinimumRow{"172", "Adic para mínimo", kEarn, Item::Minimum};
inline constexpr RowKind kTransportRow{"029", "transporte por KM", kEarn, Item::Transport};
inline constexpr RowKind kChildrenRow{"1001", "Sal fam hijo", kEarn, Item::Children};
inline constexpr RowKind kDiffChildrenRow{"1002", "Sal fam hijo diferenciado", kEarn, Item::DiffChildren};
inline constexpr RowKind kLargeFamilyRow{"1003", "Familia numerosa", kEarn, Item::LargeFamily};
inline constexpr RowKind kSpouseRow{"1010", "Sal fam Cony", kEarn, Item::Spouse};
inline constexpr RowKind kAbsenceRow{"440", "Reajuste cod. 188", Column::Deductions, Item::Absence};
// A deduction's row and the box that switches it on; null for other items.
const RowKind *deductionRow(Item item, bool PayInput::*&box) noexcept;
// The kind of row an item writes in a run of the category.
const RowKind *rowKind(Item item, Category category) noexcept;

class RunContext
{
public:
    RunContext(const PayInput &input, const Scale &scale, const ScaleTexts &scaleTexts, std::string_view separator,
               Receipt &target)
        : in(input), s(scale), texts(scaleTexts), sep(separator), receipt(target), a(target.figures)
    {
    }

    const PayInput &in;
    const Scale &s;
    const ScaleTexts &texts;
    std::string_view sep;
    Receipt &receipt;
    Figures &a;
    PendingDetails details;
    std::optional<Refusal> refusal;

    // exact: the double the amount was rounded from, when it was.
    void append(const RowKind &kind, std::string_view detail, Money amount,
                double exact = std::numeric_limits<double>::quiet_NaN())
    {
        ReceiptRow &row = receipt.rows.forWriting(static_cast<std::size_t>(receipt.rowIndex++));
        row.code = kind.code;
        row.detail.assign(detail);
        row.conceptText = kind.conceptText;
        row.column = kind.column;
        row.amount = amount;
        row.item = kind.item;
        row.exact = exact;
        row.showsDetail = kind.item != Item::Spouse;
        // Only 001 is written with the sign straight against the amount.
        writeAmountText(row.amountText, kind.item != Item::PositionBasic && kind.item != Item::HoursBasic, amount, sep);
    }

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
    // An exact sum of amounts; any step that leaves 64 bits refuses the run,
    // even when later terms would bring the total back.
    template <typename... Terms> bool sum(Money &out, Terms... terms)
    {
        std::int64_t total = 0;
        bool overflow = false;
        ((overflow |= __builtin_add_overflow(total, terms.raw(), &total)), ...);
        if (overflow)
            return refuseOverflow(overflowField());
        out = Money::fromRaw(total);
        return true;
    }

    bool refuse(Field field, std::string message);
    template <typename T> using ParseFn = ParseStatus (*)(std::string_view, std::string_view, T &);
    template <typename T, ParseFn<T> parse> bool read(Field field, std::string_view text, T &out);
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
