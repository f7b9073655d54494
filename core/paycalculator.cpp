/*
 * Runs one pay calculation. run() resets or reuses a Receipt, wraps it with the input in a
 * RunContext and calls the step functions in a fixed order; each step reads figures left by
 * earlier ones. A step that fails records a Refusal through the context and returns false, which
 * ends the chain and replaces the outcome with that refusal. The context helpers here turn parser
 * statuses and overflowing amounts into Spanish messages that name the field, and ScaleTexts
 * builds the scale's detail strings once per calculator.
 */
#include "paycalculator.h"

#include "fields.h"
#include "run_context.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

namespace pagarel
{

namespace detail
{

namespace
{

// The example uses the run's separator, so a field with a fraction example reads like "1,5" under
// a comma locale; without one, only the whole part is shown.
std::string notANumberMessage(Field field, std::string_view sep)
{
    const FieldInfo &l = fieldInfo(field);
    std::string m(l.caption);
    m += ": escriba un número, por ejemplo ";
    m += l.exampleWhole;
    if (!l.exampleFraction.empty()) {
        m += sep;
        m += l.exampleFraction;
    }
    return m;
}

std::string rangeMessage(Field field, std::string_view range)
{
    std::string m(fieldInfo(field).caption);
    m += ": escriba un número ";
    m += range;
    return m;
}

} // namespace

} // namespace detail

namespace detail
{

namespace
{

std::string wholeText(int value)
{
    return std::to_string(value);
}

std::string percentText(double value, std::string_view sep)
{
    return formatDouble(value, sep) + " %";
}

} // namespace

ScaleTexts::ScaleTexts(const Scale &scale)
    : decreeCapMedio(wholeText(scale.decreeCapMedio.hours)),
      decreeCapSuperior(wholeText(scale.decreeCapSuperior.hours)),
      incentiveCapMedio(wholeText(scale.incentiveHour.detailHoursMedio)),
      incentiveCapSuperior(wholeText(scale.incentiveHour.detailHoursSuperior)),
      code113CapMedio(wholeText(scale.code113Hour.detailHoursMedio)),
      code113CapSuperior(wholeText(scale.code113Hour.detailHoursSuperior))
{
    for (std::size_t i = 0; i < seniority.size(); ++i)
        seniority[i] = wholeText(scale.brackets[i].percent) + " %";
    // The receipt writes these with a decimal comma whatever the locale.
    for (std::size_t i = 0; i < deductions.size(); ++i)
        deductions[i] =
            percentText(scale.deductionRate(static_cast<Item>(static_cast<int>(Item::Iosper) + i)) * 100, ",");
}

void writeLongAmountText(ShortText<32> &out, bool space, Money amount, std::string_view sep)
{
    std::string text(space ? "$ " : "$");
    amount.appendText(text, sep);
    out.assign(text);
}

// Always returns false, so a step can fail with return ctx.refuse(...). A later refusal overwrites
// an earlier one.
bool RunContext::refuse(Field field, std::string message)
{
    refusal = Refusal{field, fieldName(field), std::move(message)};
    return false;
}

bool RunContext::refuseOverflow(std::optional<Field> field)
{
    std::string m(field ? fieldInfo(*field).caption : std::string_view("Dato"));
    m += ": el número es demasiado grande para calcular el recibo; escriba un valor menor";
    // With no field to blame, the refusal carries neither an id nor a control name, and the
    // message starts with "Dato".
    if (!field) {
        refusal = Refusal{std::nullopt, {}, std::move(m)};
        return false;
    }
    return refuse(*field, std::move(m));
}

// Every conversion refuses the same way: a whole number out of its type
// names the type's range, an amount out of range is an overflow, anything
// else asks for a number.
template <typename T, RunContext::ParseFn<T> parse>
[[gnu::always_inline]] inline bool RunContext::read(Field field, std::string_view text, T &out)
{
    switch (parse(text, sep, out)) {
    case ParseStatus::Ok:
        return true;
    case ParseStatus::OutOfRange:
        // Whole types name their range; for std::uint8_t the limits print as integers, "entre 0 y
        // 255". Money out of range is reported as an overflow instead.
        if constexpr (std::is_integral_v<T>) {
            const std::string range = "entre " + std::to_string(std::numeric_limits<T>::min()) + " y " +
                                      std::to_string(std::numeric_limits<T>::max());
            return refuse(field, rangeMessage(field, range));
        } else {
            return refuseOverflow(field);
        }
    // Not-a-number, and any status not handled above, falls through to the request for a number.
    case ParseStatus::NotANumber:
        break;
    }
    return refuse(field, notANumberMessage(field, sep));
}

bool RunContext::readDouble(Field field, std::string_view text, double &out)
{
    return read<double, parseDouble>(field, text, out);
}

bool RunContext::readInt16(Field field, std::string_view text, std::int16_t &out)
{
    return read<std::int16_t, parseInt16>(field, text, out);
}

bool RunContext::readUInt8(Field field, std::string_view text, std::uint8_t &out)
{
    return read<std::uint8_t, parseUInt8>(field, text, out);
}

bool RunContext::readMoney(Field field, std::string_view text, Money &out)
{
    return read<Money, parseMoney>(field, text, out);
}

bool RunContext::put(std::optional<Money> value, Field field, Money &out)
{
    // An empty value means the arithmetic producing it overflowed.
    if (!value)
        return refuseOverflow(field);
    out = *value;
    return true;
}

void RunContext::noteSource(Field field, Money amount)
{
    // Sources beyond the array's capacity are dropped without notice.
    if (sourceCount_ < static_cast<int>(std::size(sources_)))
        sources_[sourceCount_++] = Source{field, amount};
}

std::optional<Field> RunContext::overflowField() const
{
    std::optional<Field> best;
    std::uint64_t bestMagnitude = 0;
    for (int i = 0; i < sourceCount_; ++i) {
        const std::int64_t raw = sources_[i].amount.raw();
        // The magnitude is taken unsigned so that the most negative raw value still negates. On
        // ties the source noted first is kept; with none noted the result is empty.
        const std::uint64_t m =
            raw < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
        if (!best || m > bestMagnitude) {
            best = sources_[i].field;
            bestMagnitude = m;
        }
    }
    return best;
}

// Code and concept of every row the run can write, for the texts that name
// rows the run wrote or did not write.
const RowKind *rowKind(Item item, Category category) noexcept
{
    switch (item) {
    case Item::PositionBasic:
        return &kPositionBasicRow;
    case Item::HoursBasic:
        // Only HsSuperior gets the superior hours row; every other category gets the medio one.
        return category == Category::HsSuperior ? &kHoursSuperiorRow : &kHoursMedioRow;
    case Item::Complement:
        return &kComplementRow;
    case Item::FullDay:
        return &kFullDayRow;
    case Item::ExtendedDay:
        return &kExtendedDayRow;
    case Item::Tardif:
        return &kTardifRow;
    case Item::Seniority:
        return &kSeniorityRow;
    case Item::Zone:
        return &kZoneRow;
    case Item::Decree:
        return &kDecreeRow;
    case Item::DecreeProduct:
        return &kDecreeProductRow;
    case Item::Incentive:
        return &kIncentiveRow;
    case Item::Code113:
        return &kCode113Row;
    case Item::Productivity:
        return &kProductivityRow;
    case Item::Minimum:
        return &kMinimumRow;
    case Item::Transport:
        return &kTransportRow;
    case Item::Children:
        return &kChildrenRow;
    case Item::DiffChildren:
        return &kDiffChildrenRow;
    case Item::LargeFamily:
        return &kLargeFamilyRow;
    case Item::Spouse:
        return &kSpouseRow;
    case Item::Absence:
        return &kAbsenceRow;
    default: {
        // Every other item is looked up as a deduction row; the box it reports is not needed here.
        bool PayInput::*box = nullptr;
        return deductionRow(item, box);
    }
    }
}

} // namespace detail

void PayCalculator::run(const PayInput &input, const SelectedCargo &cargo, PayOutcome &out) const
{
    // A run with no category returns before anything is built or read.
    if (input.category == Category::None) {
        out = NoCategory{};
        return;
    }
    // An outcome that already holds a Receipt is reused so its buffers keep their storage; this is
    // why every per-run field is reset below.
    if (!std::holds_alternative<Receipt>(out))
        out.emplace<Receipt>();
    Receipt &receipt = std::get<Receipt>(out);
    receipt.rowIndex = 0;
    receipt.category = input.category;
    receipt.figures = Figures{};
    receipt.setDecimalSeparator(sep_);
    receipt.setScale(*scale_);
    receipt.Text10.clear();

    // The context holds the input, scale, texts, separator and receipt for the whole run and must
    // not outlive them.
    detail::RunContext ctx(input, *scale_, texts_, sep_, receipt);
    bool ok = false;
    // Positions read the selection form; the hour categories ignore cargo.
    if (input.category == Category::Cargo)
        ok = detail::positionItems(ctx, cargo) && detail::positionDecreeAmount(ctx);
    else
        ok = detail::hoursItems(ctx) && detail::hoursDecreeAmount(ctx);
    // && stops at the first failing step, so no later step runs on incomplete figures and rows are
    // appended in receipt order.
    ok = ok && detail::incentiveAmounts(ctx) && detail::seniorityAndZone(ctx) && detail::decreeRows(ctx) &&
         detail::nationalItems(ctx) && detail::allowanceItems(ctx) && detail::deductionsAndTotals(ctx);
    if (!ok) {
        // The partial receipt is discarded in favour of the refusal the failing step recorded.
        out = std::move(*ctx.refusal);
        return;
    }
    // The teacher text is copied only on success.
    receipt.docente = input.Docente;
}

PayOutcome PayCalculator::run(const PayInput &input, const SelectedCargo &cargo) const
{
    PayOutcome out;
    run(input, cargo, out);
    return out;
}

} // namespace pagarel
