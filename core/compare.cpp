/*
 * Compares a computed receipt with a paper receipt, then looks for a single input that would
 * explain the differences. matchLines pairs computed rows with paper lines by code, equal amounts
 * first, and orders the result by receipt item. When anything differs, compareWithReal runs
 * Search, which reruns the PayCalculator with one input changed at a time: boxes flipped,
 * brackets, zones and catalogue positions tried, numbers guessed from a straight line through two
 * runs. Changes that put a line right without breaking another are kept, and the search stops at
 * one matching the whole paper or after 4000 runs. Each disagreeing line then gets a cause, and
 * compareTotals checks the three totals.
 */
#include "compare.h"

#include "catalogue.h"
#include "fields.h"
#include "numtext.h"
#include "run_context.h"
#include "scale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace pagarel
{

namespace
{

using Mask = std::uint32_t;

// Each Knob's value must be below 32 to fit the 32-bit mask.
constexpr Mask bit(Knob k)
{
    return Mask{1} << static_cast<unsigned>(k);
}

// Groups of inputs that whole families of rows are made of.
constexpr Mask kSalary = bit(Knob::Position) | bit(Knob::BasicPoints) | bit(Knob::ComplementPoints) |
                         bit(Knob::FullDayPoints) | bit(Knob::ExtendedDayPoints) | bit(Knob::TardifPoints) |
                         bit(Knob::HoursMedio) | bit(Knob::HoursSuperior);
// The masks build on each other: kContribution is the salary inputs plus bracket, zone, the decree
// inputs and days.
constexpr Mask kSeniorityZone = kSalary | bit(Knob::Bracket) | bit(Knob::Zone);
constexpr Mask kDecree =
    bit(Knob::Bracket) | bit(Knob::Position) | bit(Knob::BasicPoints) | bit(Knob::FullDayPoints) | bit(Knob::Hours06);
constexpr Mask kNational = bit(Knob::Incentive) | bit(Knob::Position) | bit(Knob::FullDayPoints) |
                           bit(Knob::HoursIncentive) | bit(Knob::Hours113);
constexpr Mask kContribution = kSeniorityZone | kDecree | bit(Knob::Days);
constexpr Mask kFamilyBase = kSeniorityZone | kDecree | kNational;

// Which inputs feed which row, in the receipt's order. The one list of it:
// the search for a cause tries exactly these.
struct RowInputs {
    Item item;
    Mask knobs;
};

// Listed in the receipt's item order. knobsOf and itemOfCode scan it first to last, so itemOfCode
// returns the earliest item carrying a code.
constexpr RowInputs kRowInputs[] = {
    {Item::PositionBasic, bit(Knob::BasicPoints) | bit(Knob::Position)},
    {Item::HoursBasic, bit(Knob::HoursMedio) | bit(Knob::HoursSuperior)},
    {Item::Complement, bit(Knob::ComplementPoints) | bit(Knob::Position)},
    {Item::FullDay, bit(Knob::FullDayPoints) | bit(Knob::ExtendedDayPoints) | bit(Knob::Position)},
    {Item::ExtendedDay, bit(Knob::FullDayPoints) | bit(Knob::ExtendedDayPoints) | bit(Knob::Position)},
    {Item::Tardif, bit(Knob::TardifPoints) | bit(Knob::Position)},
    {Item::Seniority, kSalary | bit(Knob::Bracket)},
    {Item::Zone, kSalary | bit(Knob::Zone)},
    {Item::Decree, kDecree},
    {Item::DecreeProduct, kDecree},
    {Item::Incentive,
     bit(Knob::Incentive) | bit(Knob::HoursIncentive) | bit(Knob::FullDayPoints) | bit(Knob::Position)},
    {Item::Code113, bit(Knob::Hours113) | bit(Knob::FullDayPoints) | bit(Knob::Position)},
    {Item::Productivity, kSeniorityZone},
    {Item::Minimum, kContribution | kNational},
    {Item::Transport, bit(Knob::Transport)},
    {Item::Children, bit(Knob::Children) | kFamilyBase},
    {Item::DiffChildren, bit(Knob::DiffChildren)},
    {Item::LargeFamily, bit(Knob::Children) | bit(Knob::DiffChildren)},
    {Item::Spouse, bit(Knob::Spouse)},
    {Item::Absence, bit(Knob::Days) | kSeniorityZone},
    {Item::Iosper, bit(Knob::Iosper) | kContribution},
    {Item::Osplad, bit(Knob::Osplad) | kContribution},
    {Item::Pension, bit(Knob::Pension) | kContribution},
    {Item::Law4035, bit(Knob::Law4035) | kContribution},
    {Item::UnionDues, bit(Knob::UnionDues) | kContribution | bit(Knob::Incentive) | bit(Knob::HoursIncentive)},
    {Item::CompensationFund, bit(Knob::CompensationFund) | kContribution},
    {Item::Insurance, bit(Knob::Insurance) | kContribution},
};

// How each input is changed and named.
enum class Kind : std::uint8_t {
    Choice,   // bracket, zone, position: every value is tried
    Box,      // a check box alone
    BoxCount, // a check box and the count it shows
    Number,   // a text the run reads as a number
};

// field is set for Number and BoxCount inputs, box for Box and BoxCount. whole chooses integer
// guesses over hundredths, and hoursOnly and cargoOnly limit an input to its categories in
// applies().
struct KnobInfo {
    Knob knob;
    Kind kind;
    std::optional<Field> field;    // the number's text
    bool PayInput::*box = nullptr; // the check box
    bool whole = true;             // only whole numbers make sense
    bool hoursOnly = false, cargoOnly = false;
};

// Search::run walks this array in order, so this is the order inputs are tried, except Position,
// which is always tried last.
constexpr KnobInfo kKnobs[] = {
    {Knob::Bracket, Kind::Choice, {}, nullptr, true, false, false},
    {Knob::Zone, Kind::Choice, {}, nullptr, true, false, false},
    {Knob::Incentive, Kind::Box, {}, &PayInput::opincentivo, true, false, true},
    {Knob::Position, Kind::Choice, {}, nullptr, true, false, true},
    {Knob::BasicPoints, Kind::Number, Field::punbas, nullptr, true, false, true},
    {Knob::ComplementPoints, Kind::Number, Field::compbas, nullptr, true, false, true},
    {Knob::FullDayPoints, Kind::Number, Field::jorcom, nullptr, true, false, true},
    {Knob::ExtendedDayPoints, Kind::Number, Field::proljor, nullptr, true, false, true},
    {Knob::TardifPoints, Kind::Number, Field::tardif, nullptr, true, false, true},
    {Knob::HoursMedio, Kind::Number, Field::numerohorasmed, nullptr, false, true, false},
    {Knob::HoursSuperior, Kind::Number, Field::numerohorassup, nullptr, false, true, false},
    {Knob::Hours06, Kind::Number, Field::numhorascod06, nullptr, false, true, false},
    {Knob::HoursIncentive, Kind::Number, Field::numhorasincen, nullptr, false, true, false},
    {Knob::Hours113, Kind::Number, Field::numhorascod113, nullptr, false, true, false},
    {Knob::Transport, Kind::BoxCount, Field::cantkm, &PayInput::transporte, true, false, false},
    {Knob::Children, Kind::BoxCount, Field::cantidadhijos, &PayInput::hijos, true, false, false},
    {Knob::DiffChildren, Kind::BoxCount, Field::cantidadhijosdisc, &PayInput::hijosdisc, true, false, false},
    {Knob::Spouse, Kind::Box, {}, &PayInput::conyuge, true, false, false},
    {Knob::Days, Kind::Number, Field::dinasist, nullptr, true, false, false},
    {Knob::Iosper, Kind::Box, {}, &PayInput::Iosper, true, false, false},
    {Knob::Osplad, Kind::Box, {}, &PayInput::Osplad, true, false, false},
    {Knob::Pension, Kind::Box, {}, &PayInput::APORTEJUB, true, false, false},
    {Knob::Law4035, Kind::Box, {}, &PayInput::Ley4035, true, false, false},
    {Knob::UnionDues, Kind::Box, {}, &PayInput::VELDOR, true, false, false},
    {Knob::CompensationFund, Kind::Box, {}, &PayInput::cajacomp, true, false, false},
    {Knob::Insurance, Kind::Box, {}, &PayInput::Seguro3011, true, false, false},
};

// A box's caption is the form's, found from the box: one that no field describes does not compile.
static_assert(std::all_of(std::begin(kKnobs), std::end(kKnobs),
                          [](const KnobInfo &k) { return !k.box || !fieldOf(k.box).caption.empty(); }));

// A linear scan that returns nullptr for a knob not listed.
const KnobInfo *knobInfo(Knob k)
{
    for (const KnobInfo &i : kKnobs)
        if (i.knob == k)
            return &i;
    return nullptr;
}

// An item not listed gives an empty mask, so its line adds no inputs to the search.
Mask knobsOf(Item item)
{
    for (const RowInputs &r : kRowInputs)
        if (r.item == item)
            return r.knobs;
    return 0;
}

using detail::rowKind;

// Drops leading zeros but always keeps one character: "0029" becomes "29", "000" becomes "0".
std::string_view stripZeros(std::string_view code)
{
    while (code.size() > 1 && code.front() == '0')
        code.remove_prefix(1);
    return code;
}

// So "029" on one receipt matches "29" on the other.
bool sameCode(std::string_view a, std::string_view b)
{
    return stripZeros(a) == stripZeros(b);
}

// The first item whose row carries this code, in the receipt's order.
std::optional<Item> itemOfCode(std::string_view code, Category category)
{
    // PositionBasic is considered only for the Cargo category; a null rowKind means the item has
    // no row there and is skipped.
    for (const RowInputs &r : kRowInputs) {
        if (r.item == Item::PositionBasic && category != Category::Cargo)
            continue;
        const detail::RowKind *k = rowKind(r.item, category);
        if (k && sameCode(k->code, code))
            return r.item;
    }
    return std::nullopt;
}

// Matches Pagarel's rows with the paper's lines, code by code: equal amounts
// first, then in order. No causes yet.
std::vector<ComparedLine> matchLines(const Receipt &receipt, const RealReceipt &real)
{
    // Only the first rowIndex rows of the receipt are in use.
    const std::size_t rows = static_cast<std::size_t>(receipt.rowIndex);
    std::vector<int> pairOfRow(rows, -1);
    std::vector<bool> paperUsed(real.lines.size(), false);
    // Pass 0 pairs a row only with an unused paper line of the same code and the same amount to
    // the centavo; pass 1 pairs what remains with the first unused line of that code. Example:
    // rows 029 at 10,00 and 20,00 against paper 20,00 then 10,00 pair by amount, not by position.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < rows; ++i) {
            if (pairOfRow[i] >= 0)
                continue;
            const ReceiptRow &row = receipt.rows[i];
            for (std::size_t p = 0; p < real.lines.size(); ++p) {
                if (paperUsed[p] || !sameCode(row.code, real.lines[p].code))
                    continue;
                if (pass == 0 && !agreesToTheCentavo(row.amount, real.lines[p].amount))
                    continue;
                pairOfRow[i] = static_cast<int>(p);
                paperUsed[p] = true;
                // Each row takes at most one paper line and each paper line serves at most one
                // row.
                break;
            }
        }
    }

    // primary orders by receipt item; secondary keeps the original order within an item, rows by
    // their index and paper-only lines by 100 plus their paper index.
    struct Keyed {
        int primary, secondary;
        ComparedLine line;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(rows + real.lines.size());
    for (std::size_t i = 0; i < rows; ++i) {
        const ReceiptRow &row = receipt.rows[i];
        ComparedLine l;
        l.code = std::string(row.code);
        l.conceptText = row.conceptText;
        l.calculated = row.amount;
        l.column = row.column;
        l.row = static_cast<int>(i);
        if (pairOfRow[i] >= 0) {
            const RealLine &p = real.lines[static_cast<std::size_t>(pairOfRow[i])];
            l.paper = pairOfRow[i];
            l.real = p.amount;
            // Paper minus calculated; optional, since the subtraction can fail.
            l.difference = p.amount.minus(row.amount);
            // A pair made in pass 1 has a different amount, so it is Difiere.
            l.state = agreesToTheCentavo(row.amount, p.amount) ? LineState::Coincide : LineState::Difiere;
        } else {
            l.state = LineState::Falta;
        }
        keyed.push_back({static_cast<int>(row.item), static_cast<int>(i), std::move(l)});
    }
    for (std::size_t p = 0; p < real.lines.size(); ++p) {
        if (paperUsed[p])
            continue;
        ComparedLine l;
        l.code = real.lines[p].code;
        l.real = real.lines[p].amount;
        l.paper = static_cast<int>(p);
        l.state = LineState::NoCalculado;
        // A code no item carries gets 1000 plus its paper index, keeping such lines in paper order
        // among themselves.
        int primary = 1000 + static_cast<int>(p);
        if (const auto item = itemOfCode(l.code, receipt.category)) {
            // A known code is placed at its item, but never before a computed row with the same
            // code.
            primary = static_cast<int>(*item);
            // After the last of Pagarel's rows with the same code.
            for (std::size_t i = 0; i < rows; ++i)
                if (sameCode(receipt.rows[i].code, l.code))
                    primary = std::max(primary, static_cast<int>(receipt.rows[i].item));
            // rowKind is non-null here because itemOfCode only returns items whose kind exists;
            // the code is replaced by the row's own spelling, so paper "29" is shown as the row's
            // code.
            l.conceptText = rowKind(*item, receipt.category)->conceptText;
            l.column = rowKind(*item, receipt.category)->column;
            l.code = std::string(rowKind(*item, receipt.category)->code);
        }
        keyed.push_back({primary, 100 + static_cast<int>(p), std::move(l)});
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) {
        return a.primary != b.primary ? a.primary < b.primary : a.secondary < b.secondary;
    });
    std::vector<ComparedLine> out;
    out.reserve(keyed.size());
    for (Keyed &k : keyed)
        out.push_back(std::move(k.line));
    return out;
}

// Falta and NoCalculado lines count as mismatches, as Difiere does.
int mismatches(const std::vector<ComparedLine> &lines)
{
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [](const ComparedLine &l) { return l.state != LineState::Coincide; }));
}

// Whether a line that did not agree agrees in another run's lines.
bool fixedIn(const ComparedLine &line, const std::vector<ComparedLine> &other)
{
    // A line with a paper index is judged by the first line in other with that index; one with
    // none is a row the paper lacked, now right when other has no Falta line with its code.
    if (line.paper >= 0) {
        for (const ComparedLine &o : other)
            if (o.paper == line.paper)
                return o.state == LineState::Coincide;
        return false;
    }
    return std::none_of(other.begin(), other.end(),
                        [&](const ComparedLine &o) { return o.state == LineState::Falta && o.code == line.code; });
}

std::string moneyText(Money m, std::string_view sep)
{
    std::string s("$ ");
    m.appendText(s, sep);
    return s;
}

// A pay run's receipt, or nothing when the run gives none.
std::optional<Receipt> runOf(const PayCalculator &calc, const PayInput &in, const SelectedCargo &cargo)
{
    // Any outcome other than a Receipt, a refusal for instance, gives nullopt.
    PayOutcome out = calc.run(in, cargo);
    if (Receipt *r = std::get_if<Receipt>(&out))
        return std::move(*r);
    return std::nullopt;
}

// The first row with the code; zero when no row carries it, so an unpaid row probes as zero.
Money amountOfCode(const Receipt &r, std::string_view code)
{
    for (int i = 0; i < r.rowIndex; ++i)
        if (sameCode(r.rows[static_cast<std::size_t>(i)].code, code))
            return r.rows[static_cast<std::size_t>(i)].amount;
    return Money();
}

// The bracket as the form sets it.
void setBracket(PayInput &in, int bracket)
{
    in.seniorityBracket = bracket;
}

// Returns a reference into in or cargo so callers can read or overwrite the field's text; tardif,
// and any field not listed, maps to tardifText.
std::string &textOf(Field field, PayInput &in, SelectedCargo &cargo)
{
    switch (field) {
    case Field::numerohorasmed:
        return in.numerohorasmed;
    case Field::numerohorassup:
        return in.numerohorassup;
    case Field::numhorascod06:
        return in.numhorascod06;
    case Field::numhorasincen:
        return in.numhorasincen;
    case Field::numhorascod113:
        return in.numhorascod113;
    case Field::cantkm:
        return in.cantkm;
    case Field::cantidadhijos:
        return in.cantidadhijos;
    case Field::cantidadhijosdisc:
        return in.cantidadhijosdisc;
    case Field::dinasist:
        return in.dinasist;
    case Field::punbas:
        return cargo.basicText;
    case Field::compbas:
        return cargo.complementText;
    case Field::proljor:
        return cargo.extendedDayText;
    case Field::jorcom:
        return cargo.fullDayText;
    case Field::tardif:
        break;
    }
    return cargo.tardifText;
}

// The search for a single input that explains the paper.
class Search
{
public:
    // Holds references to every argument, so a Search must not outlive them; sep_ is the separator
    // the run reads and writes numbers with.
    Search(const PayCalculator &calc, const PayInput &in, const SelectedCargo &cargo, const Receipt &receipt,
           const RealReceipt &real)
        : calc_(calc), in_(in), cargo_(cargo), receipt_(receipt), real_(real), sep_(calc.decimalSeparator())
    {
    }

    struct Tried {
        Cause cause;
        std::vector<bool> fixes; // by the base comparison's lines: whether the change puts it right
        int mismatches = 0;
    };

    // Tries the inputs of the lines that do not agree, cheapest first; stops
    // at the first change that makes the whole paper agree.
    void run(const std::vector<ComparedLine> &base)
    {
        // Gathers the inputs of every disagreeing line, then tries each applicable one in kKnobs
        // order and returns at the first change matching the whole paper. Position comes last, and
        // only when nothing earlier matched everything, since it may cost one run per catalogue
        // row.
        base_ = &base;
        Mask mask = 0;
        for (const ComparedLine &l : base) {
            if (l.state == LineState::Coincide)
                continue;
            if (const auto item = itemOfLine(l))
                mask |= knobsOf(*item);
        }
        for (const KnobInfo &k : kKnobs) {
            if (k.knob == Knob::Position || !(mask & bit(k.knob)) || !applies(k))
                continue;
            if (tryKnob(k, base))
                return;
        }
        if ((mask & bit(Knob::Position)) && applies(*knobInfo(Knob::Position)))
            tryKnob(*knobInfo(Knob::Position), base);
    }

    const std::vector<Tried> &tried() const { return tried_; }

    // A calculated row knows its item; a paper-only line is placed by its code.
    std::optional<Item> itemOfLine(const ComparedLine &l) const
    {
        if (l.row >= 0)
            return receipt_.rows[static_cast<std::size_t>(l.row)].item;
        return itemOfCode(l.code, receipt_.category);
    }

private:
    // HoursMedio applies only to HsMedio and HoursSuperior only to HsSuperior; the other hours
    // inputs apply to any category that is not Cargo.
    bool applies(const KnobInfo &k) const
    {
        const bool cargo = in_.category == Category::Cargo;
        if ((k.cargoOnly && !cargo) || (k.hoursOnly && cargo))
            return false;
        if (k.knob == Knob::HoursMedio)
            return in_.category == Category::HsMedio;
        if (k.knob == Knob::HoursSuperior)
            return in_.category == Category::HsSuperior;
        return true;
    }

    // Returns true once a change explains every line.
    bool tryKnob(const KnobInfo &k, const std::vector<ComparedLine> &base)
    {
        // Brackets 1 to 12 are tried except the current one, with a current 0 treated as 1; zones
        // 0 to 4 likewise, with a negative zone treated as 0.
        switch (k.kind) {
        case Kind::Choice:
            if (k.knob == Knob::Bracket) {
                for (int b = 1; b <= 12; ++b)
                    if (b != in_.seniorityBracket && !(in_.seniorityBracket == 0 && b == 1) && tryBracket(b))
                        return true;
            } else if (k.knob == Knob::Zone) {
                for (int z = 0; z < 5; ++z)
                    if (z != in_.zona && !(in_.zona < 0 && z == 0) && tryZone(z))
                        return true;
            } else {
                // Every catalogue row is tried; tryPosition skips the current code.
                for (int i = 0; i < PositionCatalogue::rowCount(); ++i)
                    if (tryPosition(i))
                        return true;
            }
            return false;
        case Kind::Box: {
            // A box costs one run, with the box flipped from its current state.
            PayInput in = in_;
            in.*k.box = !(in_.*k.box);
            return tryChange(k.knob, in, cargo_, boxText(k, in.*k.box), boxText(k, in_.*k.box));
        }
        case Kind::BoxCount:
            // A checked box is first tried unchecked; then numbers are tried with the box on.
            if (in_.*k.box) {
                PayInput off = in_;
                off.*k.box = false;
                if (tryChange(k.knob, off, cargo_, boxText(k, false), boxText(k, true)))
                    return true;
            }
            return tryNumbers(k, base);
        case Kind::Number:
            return tryNumbers(k, base);
        }
        return false;
    }

    static std::string boxText(const KnobInfo &k, bool on)
    {
        std::string s("la casilla ");
        s += fieldOf(k.box).caption;
        s += on ? " marcada" : " desmarcada";
        return s;
    }

    std::string bracketText(int bracket, int percent) const
    {
        std::string s(seniorityBracketName(bracket));
        s += " (" + std::to_string(percent) + " %)";
        return s;
    }
    std::string zoneText(int zona, int percent) const
    {
        std::string s(zona >= 0 ? std::string("la zona ").append(zoneName(zona)) : std::string("ninguna zona"));
        s += " (" + std::to_string(percent) + " %)";
        return s;
    }

    bool tryBracket(int bracket)
    {
        PayInput in = in_;
        setBracket(in, bracket);
        // nullopt when the budget is spent or the run gives no receipt; either way the bracket is
        // passed over.
        auto r = trial(in, cargo_);
        if (!r)
            return false;
        // The was text uses the base receipt's percent and the new value the trial's.
        return record(Knob::Bracket, in, cargo_, *r, bracketText(bracket, r->figures.seniorityPercent),
                      bracketText(in_.seniorityBracket, receipt_.figures.seniorityPercent));
    }

    bool tryZone(int zona)
    {
        PayInput in = in_;
        in.zona = zona;
        auto r = trial(in, cargo_);
        if (!r)
            return false;
        return record(Knob::Zone, in, cargo_, *r, zoneText(zona, r->figures.zonePercent),
                      zoneText(receipt_.figures.zona, receipt_.figures.zonePercent));
    }

    static std::string positionText(std::string_view code, std::string_view name)
    {
        std::string s("el cargo ");
        s += code;
        if (!name.empty())
            s.append(" (").append(name).append(")");
        return s;
    }

    bool tryPosition(int index)
    {
        const CargoRecord &rec = PositionCatalogue::rowAt(index);
        if (rec.code == cargo_.codeText)
            return false;
        // The position is selected as if its code had been typed into the form, so its point
        // values come from the catalogue.
        const SelectedCargo cargo = selectionAfterTyping(std::string(rec.code));
        auto r = trial(in_, cargo);
        if (!r)
            return false;
        return record(Knob::Position, in_, cargo, *r, positionText(rec.code, rec.name),
                      positionText(cargo_.codeText, cargo_.nameText));
    }

    bool tryChange(Knob knob, const PayInput &in, const SelectedCargo &cargo, std::string value, std::string was)
    {
        auto r = trial(in, cargo);
        if (!r)
            return false;
        return record(knob, in, cargo, *r, std::move(value), std::move(was));
    }

    // The number a text field holds, as the run reads it.
    std::optional<double> numberIn(Field field, const PayInput &in, const SelectedCargo &cargo) const
    {
        // Copies are made because textOf hands out non-const references.
        PayInput i = in;
        SelectedCargo c = cargo;
        double v = 0;
        // A text that does not parse gives nullopt, which callers read as 0.
        if (parseDouble(textOf(field, i, c), sep_, v) != ParseStatus::Ok)
            return std::nullopt;
        return v;
    }

    // The box is turned on so that a number written into its field takes effect.
    PayInput withBox(const KnobInfo &k) const
    {
        PayInput in = in_;
        if (k.box)
            in.*k.box = true;
        return in;
    }

    // An amount of the row of `code` after writing `value` into the field.
    std::optional<Money> probe(const KnobInfo &k, double value, std::string_view code)
    {
        // Each probe is a run and counts against the budget.
        PayInput in = withBox(k);
        SelectedCargo cargo = cargo_;
        textOf(*k.field, in, cargo) = formatDouble(value, sep_);
        auto r = trial(in, cargo);
        if (!r)
            return std::nullopt;
        return amountOfCode(*r, code);
    }

    // Numbers near the one that would give each disagreeing line its paper
    // amount, the row taken as a straight line through two runs.
    bool tryNumbers(const KnobInfo &k, const std::vector<ComparedLine> &base)
    {
        PayInput start = withBox(k);
        SelectedCargo cargo = cargo_;
        // current is the field's number with the box on, or 0 when the text does not parse.
        const double current = numberIn(*k.field, start, cargo).value_or(0);
        std::vector<double> tried;
        // Tries the values not tried yet; true once one explains the whole paper.
        const auto tryValues = [&](std::vector<double> values) {
            // Values already run for an earlier line are skipped, so overlapping guesses cost one
            // run each.
            for (double v : values) {
                if (std::find(tried.begin(), tried.end(), v) != tried.end())
                    continue;
                tried.push_back(v);
                if (tryNumber(k, start, current, v))
                    return true;
            }
            return false;
        };
        // Absence days try only 0 to 4, not guesses.
        if (k.knob == Knob::Days)
            return tryValues({0, 1, 2, 3, 4});
        // One disagreeing line at a time: the first lines usually settle it.
        for (const ComparedLine &l : base) {
            // Only lines whose item depends on this input produce guesses.
            if (l.state == LineState::Coincide)
                continue;
            const auto item = itemOfLine(l);
            if (!item || !(knobsOf(*item) & bit(k.knob)))
                continue;
            std::vector<double> values;
            // The target is the paper amount, zero for a line the paper lacks.
            guesses(k, current, l.code, l.real.value_or(Money()), values);
            if (tryValues(std::move(values)))
                return true;
        }
        return false;
    }

    bool tryNumber(const KnobInfo &k, const PayInput &start, double current, double v)
    {
        // With the box off, even the current number is worth a run, since turning the box on
        // changes the receipt.
        const bool boxWasOff = k.box && !(in_.*k.box);
        if (!boxWasOff && v == current)
            return false;
        PayInput in = start;
        SelectedCargo c = cargo_;
        const std::string text = formatDouble(v, sep_);
        textOf(*k.field, in, c) = text;
        auto r = trial(in, c);
        if (!r)
            return false;
        std::string value(fieldLabel(*k.field));
        value += ' ';
        value += text;
        value += cappedSuffix(k.knob, r->figures);
        std::string was;
        if (boxWasOff) {
            value = boxText(k, true) + ", con " + value;
            was = boxText(k, false);
        } else {
            // The was text is the base number, rewritten in the run's format.
            was = formatDouble(numberIn(*k.field, in_, cargo_).value_or(0), sep_);
        }
        return record(k.knob, in, c, *r, std::move(value), std::move(was));
    }

    static std::string_view cappedSuffix(Knob knob, const Figures &f)
    {
        // A capped trial reads as "or more", since any larger value gives the same receipt.
        const bool capped =
            (knob == Knob::Hours06 && f.decreeCapped) || (knob == Knob::HoursIncentive && f.incentiveCapped) ||
            (knob == Knob::Hours113 && f.code113Capped) || (knob == Knob::Transport && f.transportCapped);
        // More days than the rule counts one by one take the whole plus: any such number reads the same.
        const bool wholePlus =
            knob == Knob::Days && f.absencePercent != 0 && f.absenceProduct == 0 && f.productivityAmount != Money();
        return capped ? " o más (tope)" : wholePlus ? " o más" : "";
    }

    void guesses(const KnobInfo &k, double current, std::string_view code, Money target, std::vector<double> &out)
    {
        // Several pairs of runs: a row may be flat where the run stands (a cap, a row not paid).
        const double pairs[4][2] = {{current, current + 1}, {0, 1}, {1, 2}, {10, 11}};
        for (const auto &pair : pairs) {
            const auto a0 = probe(k, pair[0], code);
            const auto a1 = probe(k, pair[1], code);
            if (!a0 || !a1 || *a0 == *a1)
                continue;
            const double slope = (a1->toDouble() - a0->toDouble()) / (pair[1] - pair[0]);
            guessFrom(k, pair[0] + (target.toDouble() - a0->toDouble()) / slope, out);
        }
    }

    static void guessFrom(const KnobInfo &k, double guess, std::vector<double> &out)
    {
        // Infinite, undefined and very large guesses are dropped.
        if (!std::isfinite(guess) || std::fabs(guess) > 1e7)
            return;
        // Whole numbers try the rounded guess and then those one and two away: 12.5 gives 13, 12,
        // 14, 11, 15. Other inputs try hundredths around the guess, then tenths, halves and the
        // whole number: 12.5, 12.49, 12.51, then 13, the repeats dropped by tryValues.
        if (k.whole) {
            const double g = std::round(guess);
            for (double d : {0.0, -1.0, 1.0, -2.0, 2.0})
                out.push_back(g + d);
        } else {
            const double g2 = std::round(guess * 100) / 100;
            for (double v :
                 {g2, g2 - 0.01, g2 + 0.01, std::round(guess * 10) / 10, std::round(guess * 2) / 2, std::round(guess)})
                out.push_back(v);
        }
    }

    // Compares the trial with the paper and records, per base line, whether it is now right. A
    // change is kept only when it puts some line right and puts none wrong; a whole-paper match
    // always qualifies, since the base had mismatches and the trial has none.
    bool record(Knob knob, const PayInput &in, const SelectedCargo &cargo, const Receipt &r, std::string value,
                std::string was)
    {
        Tried t;
        t.cause.knob = knob;
        t.cause.input = in;
        t.cause.cargo = cargo;
        t.cause.value = std::move(value);
        t.cause.was = std::move(was);
        const std::vector<ComparedLine> lines = matchLines(r, real_);
        t.mismatches = mismatches(lines);
        t.cause.wholePaper = t.mismatches == 0;
        bool useful = !breaksAgreement(lines);
        bool fixesAny = false;
        for (const ComparedLine &l : *base_) {
            const bool fixes = l.state != LineState::Coincide && fixedIn(l, lines);
            t.fixes.push_back(fixes);
            fixesAny = fixesAny || fixes;
        }
        useful = useful && fixesAny;
        const bool done = t.cause.wholePaper;
        if (useful) // a change that puts no line right explains nothing
            tried_.push_back(std::move(t));
        return done;
    }

    // Whether a change puts wrong a line that agreed: such a change explains nothing.
    bool breaksAgreement(const std::vector<ComparedLine> &lines) const
    {
        // A line still wrong after the change must have been wrong in the base, matched by paper
        // index or, for a missing row, by code; any other is newly broken.
        for (const ComparedLine &l : lines) {
            if (l.state == LineState::Coincide)
                continue;
            const bool wrongBefore = std::any_of(base_->begin(), base_->end(), [&](const ComparedLine &b) {
                return b.state != LineState::Coincide &&
                       (l.paper >= 0 ? b.paper == l.paper : b.state == LineState::Falta && b.code == l.code);
            });
            if (!wrongBefore)
                return true;
        }
        return false;
    }

    // A pay run with one input changed, within the search's budget.
    std::optional<Receipt> trial(const PayInput &in, const SelectedCargo &cargo)
    {
        // The budget covers the whole search: once 4000 runs are used, every trial gives nullopt
        // and nothing more is recorded.
        if (runs_ >= kMaxRuns)
            return std::nullopt;
        ++runs_;
        return runOf(calc_, in, cargo);
    }

    // Enough for every input of a whole receipt that disagrees everywhere;
    // a paper made up to keep the search busy stops here.
    static constexpr int kMaxRuns = 4000;
    int runs_ = 0;
    const std::vector<ComparedLine> *base_ = nullptr;

    const PayCalculator &calc_;
    const PayInput &in_;
    const SelectedCargo &cargo_;
    const Receipt &receipt_;
    const RealReceipt &real_;
    std::string sep_;
    std::vector<Tried> tried_;
};

// The amount of paper lines of one column, and whether every line could be placed.
struct PaperSum {
    Money sum;
    // Lines whose code no item carries land here, whatever column they belong to.
    Money unknown; // lines whose column Pagarel does not know
};

// Known lines count only toward their own column; unknown codes go to unknown once per call.
PaperSum paperSum(const RealReceipt &real, Column column, Category category)
{
    PaperSum s;
    for (const RealLine &l : real.lines) {
        const auto item = itemOfCode(l.code, category);
        if (!item)
            s.unknown = s.unknown.plus(l.amount).value_or(s.unknown);
        else if (rowKind(*item, category)->column == column)
            s.sum = s.sum.plus(l.amount).value_or(s.sum);
    }
    return s;
}

void compareTotals(Comparison &c, const Receipt &r, const RealReceipt &real, std::string_view sep)
{
    const Total which[3] = {Total::Earnings, Total::Deductions, Total::Net};
    const Money computed[3] = {r.totalEarnings, r.totalDeductions, r.netPay};
    const std::optional<Money> printed[3] = {real.thaberes, real.tdescuentos, real.liquido};
    const std::string_view names[3] = {"Total Haberes", "Total descuentos", "Liquido a pagar"};
    const auto earn = printedSum(r, Column::Earnings);
    const auto ded = printedSum(r, Column::Deductions);
    // The centavo range each total could print as a sum of printed rows; the net runs from the
    // lowest earnings less the highest deductions to the reverse. Example: earnings 10 to 11 and
    // deductions 3 to 3 give a net of 7 to 8.
    const std::pair<std::int64_t, std::int64_t> ranges[3] = {
        earn, ded, {earn.first - ded.second, earn.second - ded.first}};
    const PaperSum pe = paperSum(real, Column::Earnings, r.category);
    const PaperSum pd = paperSum(real, Column::Deductions, r.category);

    for (int t = 0; t < 3; ++t) {
        ComparedTotal &out = c.totals[t];
        out.total = which[t];
        out.calculated = computed[t];
        out.real = printed[t];
        // A total the paper does not print is Falta and leaves coincide untouched.
        if (!printed[t]) {
            out.state = LineState::Falta;
            continue;
        }
        out.difference = printed[t]->minus(computed[t]);
        const std::int64_t cents = printed[t]->raw() / 100;
        // A total agrees when it is its own amount printed to the centavo, or whole centavos
        // inside the range the rows could add up to.
        const bool agrees = agreesToTheCentavo(computed[t], *printed[t]) ||
                            (printed[t]->raw() % 100 == 0 && cents >= ranges[t].first && cents <= ranges[t].second);
        out.state = agrees ? LineState::Coincide : LineState::Difiere;
        if (agrees)
            continue;
        // One disagreeing total makes the comparison disagree even when every line agrees.
        c.coincide = false;

        // What the paper's own lines add up to.
        Money lines = t == 0 ? pe.sum : t == 1 ? pd.sum : pe.sum.minus(pd.sum).value_or(Money());
        // Each printed line may be half a centavo from its exact amount.
        const std::int64_t slack = 50 * static_cast<std::int64_t>(real.lines.size());
        // The slack allows half a centavo per paper line, in raw units of a hundredth of a
        // centavo: eight lines allow 400, four centavos.
        const auto near = [&](std::optional<Money> sum) {
            if (!sum)
                return false;
            const std::int64_t d = printed[t]->raw() - sum->raw();
            return d >= -slack && d <= slack;
        };
        // Unknown-code lines may belong to either column, so for the net they are tried both as
        // earnings added and as deductions subtracted.
        const bool fromLines = near(lines) || (t == 0 && near(lines.plus(pe.unknown))) ||
                               (t == 1 && near(lines.plus(pd.unknown))) ||
                               (t == 2 && (near(lines.plus(pe.unknown)) || near(lines.minus(pd.unknown))));
        std::string s(names[t]);
        s += ": difiere en ";
        s += moneyText(out.difference.value_or(Money()), sep);
        if (fromLines) {
            s += "; es solo la suma de las diferencias de las líneas";
            std::string list;
            // Lists the disagreeing lines of this total's column, unknown codes counted as
            // earnings; the net lists every one.
            for (const ComparedLine &l : c.lines) {
                if (l.state == LineState::Coincide)
                    continue;
                const auto item = itemOfCode(l.code, r.category);
                const bool earnings = !item || rowKind(*item, r.category)->column == Column::Earnings;
                if (t == 0 && !earnings)
                    continue;
                if (t == 1 && earnings)
                    continue;
                list += list.empty() ? " (" : ", ";
                list += l.code;
            }
            if (!list.empty())
                s += list + ")";
        } else {
            s += "; las líneas del recibo real suman " + moneyText(lines, sep) +
                 ", así que la diferencia no viene de las líneas";
        }
        out.cause = std::move(s);
    }
}

} // namespace

std::string_view stateName(LineState state) noexcept
{
    switch (state) {
    case LineState::Coincide:
        return "coincide";
    case LineState::Difiere:
        return "difiere";
    case LineState::Falta:
        return "falta";
    case LineState::NoCalculado:
        break;
    }
    return "no_calculado";
}

// Raw amounts are in hundredths of a centavo, and an exact half centavo may print either way.
// Example: 12350 gives 123 or 124, 12351 gives 124, and -12350 gives -124 or -123.
std::pair<std::int64_t, std::int64_t> printableCentavos(Money m) noexcept
{
    const std::int64_t raw = m.raw();
    const std::int64_t q = raw / 100;
    const std::int64_t r = raw % 100;
    if (r == 50)
        return {q, q + 1};
    if (r == -50)
        return {q - 1, q};
    if (r > 50)
        return {q + 1, q + 1};
    if (r < -50)
        return {q - 1, q - 1};
    return {q, q};
}

// FullDay and ExtendedDay count once between them, at the first one met.
std::pair<std::int64_t, std::int64_t> printedSum(const Receipt &r, Column column) noexcept
{
    std::int64_t lo = 0;
    std::int64_t hi = 0;
    bool jornada = false;
    for (int i = 0; i < r.rowIndex; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        if (row.column != column)
            continue;
        const bool day = row.item == Item::FullDay || row.item == Item::ExtendedDay;
        if (day && jornada)
            continue; // both 052 rows show one amount, counted once
        jornada = jornada || day;
        const auto [l, h] = printableCentavos(row.amount);
        lo += l;
        hi += h;
    }
    return {lo, hi};
}

bool agreesToTheCentavo(Money computed, Money printed) noexcept
{
    // A printed amount with a fraction of a centavo never agrees.
    if (printed.raw() % 100 != 0)
        return false;
    const auto [lo, hi] = printableCentavos(computed);
    const std::int64_t cents = printed.raw() / 100;
    return cents == lo || cents == hi;
}

Comparison compareWithReal(const PayCalculator &calculator, const PayInput &input, const SelectedCargo &cargo,
                           const Receipt &receipt, const RealReceipt &real)
{
    // The separator every money text in the causes is written with.
    const std::string_view sep = receipt.decimalSeparator();
    Comparison c;
    c.lines = matchLines(receipt, real);
    c.coincide = mismatches(c.lines) == 0;

    if (!c.coincide) {
        Search search(calculator, input, cargo, receipt, real);
        search.run(c.lines);
        const auto &tried = search.tried();
        // The first change that matches the whole paper, when there is one, explains every line.
        const Search::Tried *whole = nullptr;
        for (const auto &t : tried)
            if (t.cause.wholePaper && !whole)
                whole = &t;

        for (std::size_t index = 0; index < c.lines.size(); ++index) {
            ComparedLine &l = c.lines[index];
            if (l.state == LineState::Coincide)
                continue;
            // The change that puts this line right and leaves fewest others wrong.
            const Search::Tried *best = whole;
            // Otherwise, for each line, the change that puts it right with the fewest mismatches
            // left; the earliest tried wins ties.
            if (!best)
                for (const auto &t : tried)
                    if (t.fixes[index] && (!best || t.mismatches < best->mismatches))
                        best = &t;

            std::string s;
            const auto item = search.itemOfLine(l);
            // paid means the code is among the computed rows, so the paper carries it more times
            // than the receipt does.
            if (l.state == LineState::NoCalculado) {
                bool paid = false;
                for (int i = 0; i < receipt.rowIndex; ++i)
                    paid = paid || sameCode(receipt.rows[static_cast<std::size_t>(i)].code, l.code);
                s = paid   ? l.code + " aparece más veces en el recibo real que en el de Pagarel"
                    : item ? l.code + " " + whyNotPaid(receipt, *item)
                           : "Pagarel no calcula el código " + l.code;
                if (best)
                    s += "; ";
            } else if (l.state == LineState::Falta) {
                // calculated is set for every Falta line, since such a line comes from a computed
                // row.
                s = l.code + ": Pagarel lo calcula (" + moneyText(*l.calculated, sep) + ") y el recibo real no lo trae";
                if (*l.calculated == Money())
                    s += " (un recibo puede no imprimir una línea en cero)";
                if (best)
                    s += "; ";
            } else if (!best) {
                // Within a centavo and a half: what a paper that rounds a base first would print.
                const std::int64_t off = l.difference->raw();
                // raw 150 is a centavo and a half either way.
                const bool centavo = off >= -150 && off <= 150;
                s = l.code + ": difiere en " + moneyText(*l.difference, sep) + " y ninguna entrada sola lo explica" +
                    (centavo ? " (es un centavo: el recibo real redondea distinto)" : "") + "; Pagarel calcula " +
                    explainRow(receipt, l.row);
            }
            if (best) {
                // For Difiere the change's text replaces the cause whole; for the other states it
                // follows their own text.
                if (l.state == LineState::Difiere || l.state == LineState::NoCalculado || l.state == LineState::Falta) {
                    if (l.state == LineState::Difiere)
                        s = l.code + ": ";
                    s += "el recibo real corresponde a " + best->cause.value + ", no a " + best->cause.was;
                }
                l.explainedBy = best->cause;
            }
            l.cause = std::move(s);
        }
    }
    // Totals are compared even when every line agrees.
    compareTotals(c, receipt, real, sep);
    return c;
}

} // namespace pagarel
