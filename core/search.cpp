// The search for the data behind a real receipt. Each row depends on few
// inputs, so the inputs are settled in groups: the deduction boxes, the
// spouse, transport and differentiated children straight from the paper's
// lines; the position (or hours) from the salary rows; the bracket, zone and
// incentive from their own rows; children and absences from the run they
// belong to. Every answer is a full pay run compared with the paper.

#include "search.h"

#include "catalogue.h"
#include "explain.h"
#include "fields.h"
#include "run_context.h"
#include "scale.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <tuple>

namespace pagarel
{

std::string InputChange::text() const
{
    std::string t = caption;
    t += ": ";
    t += before;
    t += " → ";
    t += after;
    return t;
}

namespace
{

constexpr std::string_view kNotFound = "No encontré datos que den este recibo";

// Differences are summed without overflow: a hostile paper may print amounts
// near the limits of Money.
constexpr std::int64_t kFarOff = std::numeric_limits<std::int64_t>::max() / 4;

std::int64_t absRaw(Money m)
{
    return m.raw() < 0 ? (m.raw() == std::numeric_limits<std::int64_t>::min() ? kFarOff : -m.raw()) : m.raw();
}

void addCapped(std::int64_t &total, std::int64_t add)
{
    total = add > kFarOff - total ? kFarOff : total + add;
}

// |a - b|, or kFarOff when it does not fit.
std::int64_t distance(Money a, Money b)
{
    const std::optional<Money> d = a.minus(b);
    return d ? std::min(absRaw(*d), kFarOff) : kFarOff;
}

// The one comparison of a run with the paper: the k-th row of a code against
// the k-th line of that code, then the paper's lines no row took, then the
// printed totals (when `only` is empty). visit(code, computed, printed) sees
// each pair; either side may be missing. Allocates nothing.
template <class Visit>
void pairLines(const Receipt &r, const RealReceipt &paper, std::initializer_list<std::string_view> only, Visit visit)
{
    const auto counts = [&](std::string_view code) {
        return only.size() == 0 || std::find(only.begin(), only.end(), code) != only.end();
    };
    std::array<bool, 64> used{}; // a receipt prints at most 26 lines; the rest count as unpaired
    const std::size_t n = std::min<std::size_t>(paper.lines.size(), used.size());
    for (int i = 0; i < r.rowIndex; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        if (!counts(row.code))
            continue;
        std::size_t k = 0;
        while (k < n && (used[k] || paper.lines[k].code != row.code))
            ++k;
        if (k == n) {
            visit(row.code, std::optional<Money>(row.amount), std::optional<Money>());
            continue;
        }
        used[k] = true;
        visit(row.code, std::optional<Money>(row.amount), std::optional<Money>(paper.lines[k].amount));
    }
    for (std::size_t k = 0; k < paper.lines.size(); ++k)
        if ((k >= n || !used[k]) && counts(paper.lines[k].code))
            visit(std::string_view(paper.lines[k].code), std::optional<Money>(),
                  std::optional<Money>(paper.lines[k].amount));
    if (only.size() != 0)
        return;
    // A total also agrees when it is what the run's rows add up to as printed,
    // each to the centavo (a half either way), as the comparison takes it.
    const auto earn = printedSum(r, Column::Earnings);
    const auto ded = printedSum(r, Column::Deductions);
    const auto total = [&](std::string_view key, const std::optional<Money> &printed, Money computed) {
        if (!printed)
            return;
        const auto [lo, hi] = key == "thaberes"      ? earn
                              : key == "tdescuentos" ? ded
                                                     : std::pair{earn.first - ded.second, earn.second - ded.first};
        const std::int64_t cents = printed->raw() / 100;
        const bool fromRows = printed->raw() % 100 == 0 && cents >= lo && cents <= hi;
        visit(key, std::optional<Money>(fromRows ? *printed : computed), printed);
    };
    total("thaberes", paper.thaberes, r.totalEarnings);
    total("tdescuentos", paper.tdescuentos, r.totalDeductions);
    total("liquido", paper.liquido, r.netPay);
}

bool isTotal(std::string_view key)
{
    return key == "thaberes" || key == "tdescuentos" || key == "liquido";
}

// How far one pair is off, in ten-thousandths; empty when it agrees.
std::optional<std::int64_t> offBy(const std::optional<Money> &computed, const std::optional<Money> &printed)
{
    if (computed && printed && agreesToTheCentavo(*computed, *printed))
        return std::nullopt;
    return distance(computed.value_or(Money()), printed.value_or(Money()));
}

// The paper's lines against one run, as the search ranks them. With a code
// filter only those codes count and the totals do not.
class Scorer
{
public:
    explicit Scorer(const RealReceipt &paper) : paper_(paper) {}

    struct Score {
        int lines = 0;
        int agree = 0;
        std::int64_t diff = 0; // ten-thousandths
        bool exact() const noexcept { return agree == lines && diff == 0; }
        // Better: more lines agree, then a smaller difference.
        bool betterThan(const Score &o) const noexcept
        {
            return agree - lines != o.agree - o.lines ? agree - lines > o.agree - o.lines : diff < o.diff;
        }
    };

    Score score(const Receipt &r, std::initializer_list<std::string_view> only = {}) const
    {
        Score s;
        pairLines(
            r, paper_, only,
            [&s](std::string_view code, const std::optional<Money> &computed, const std::optional<Money> &printed) {
                const std::optional<std::int64_t> off = offBy(computed, printed);
                // A line that differs counts, even a missing one of 0.
                addCapped(s.diff, off ? std::max<std::int64_t>(*off, 1) : 0);
                if (isTotal(code))
                    return;
                ++s.lines;
                s.agree += off ? 0 : 1;
            });
        return s;
    }

    // The printed amount of the first line with this code.
    std::optional<Money> amountOf(std::string_view code) const
    {
        for (const RealLine &l : paper_.lines)
            if (l.code == code)
                return l.amount;
        return std::nullopt;
    }
    bool has(std::string_view code) const { return amountOf(code).has_value(); }

private:
    const RealReceipt &paper_;
};

using Score = Scorer::Score;

const ReceiptRow *rowOf(const Receipt &r, std::string_view code)
{
    for (int i = 0; i < r.rowIndex; ++i)
        if (r.rows[static_cast<std::size_t>(i)].code == code)
            return &r.rows[static_cast<std::size_t>(i)];
    return nullptr;
}

// The bracket alone: the run derives its percent and text from the scale.
void setBracket(PayInput &in, int bracket)
{
    in.seniorityBracket = bracket;
}

// The seven deduction boxes.
struct Box {
    bool PayInput::*box;
    SearchInput input;
};
constexpr Box kBoxes[] = {
    {&PayInput::Iosper, SearchInput::Iosper},         {&PayInput::Osplad, SearchInput::Osplad},
    {&PayInput::APORTEJUB, SearchInput::APORTEJUB},   {&PayInput::Ley4035, SearchInput::Ley4035},
    {&PayInput::VELDOR, SearchInput::VELDOR},         {&PayInput::cajacomp, SearchInput::cajacomp},
    {&PayInput::Seguro3011, SearchInput::Seguro3011},
};

// Their captions are the form's, found from the box.
static_assert(std::all_of(std::begin(kBoxes), std::end(kBoxes),
                          [](const Box &b) { return !fieldOf(b.box).caption.empty(); }));

// The row each box writes, learnt from the run itself so the codes live only there.
const std::array<std::string_view, std::size(kBoxes)> &boxCodes()
{
    static const auto codes = [] {
        std::array<std::string_view, std::size(kBoxes)> out{};
        const PayCalculator calc;
        PayInput in;
        in.category = Category::HsMedio;
        for (std::size_t b = 0; b < std::size(kBoxes); ++b) {
            PayInput one = in;
            one.*kBoxes[b].box = true;
            const PayOutcome o = calc.run(one, SelectedCargo{});
            const Receipt &r = std::get<Receipt>(o);
            out[b] = r.rows[static_cast<std::size_t>(r.rowIndex - 1)].code;
        }
        return out;
    }();
    return codes;
}

// A number typed as a person would: v / 10^decimals with the separator.
std::string numberText(std::int64_t v, int decimals, std::string_view sep)
{
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (decimals > 0) {
        if (digits.size() <= static_cast<std::size_t>(decimals))
            digits.insert(0, static_cast<std::size_t>(decimals) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(decimals), sep);
    }
    return v < 0 ? "-" + digits : digits;
}

// What one row pays for a text of one input, every other input as it stands:
// empty when the row is not written or the run refuses the text.
using RowOfText = std::function<std::optional<Money>(std::string_view)>;

// The text of one number input that makes one row print the paper's amount
// (or leaves it out when the paper has no such line): the entered text when
// it already does; else texts around the paper's amount over the row's
// amount for 1, whole first, then with up to maxDecimals decimals; failing
// all, the closest tried.
std::string solveText(const RowOfText &f, std::optional<Money> target, const std::string &entered, int maxDecimals,
                      std::string_view sep)
{
    std::string best = entered;
    std::int64_t bestDiff = -1;
    const auto tryText = [&](const std::string &t) {
        const std::optional<Money> a = f(t);
        if (!target)
            return !a;
        if (!a)
            return false;
        if (agreesToTheCentavo(*a, *target))
            return true;
        const std::int64_t d = distance(*a, *target);
        if (bestDiff < 0 || d < bestDiff) {
            bestDiff = d;
            best = t;
        }
        return false;
    };
    if (tryText(entered))
        return entered;
    if (tryText("0"))
        return "0";
    if (!target)
        return best;
    const std::optional<Money> unit = f("1");
    if (!unit || unit->raw() == 0)
        return best;
    const double x = target->toDouble() / unit->toDouble();
    if (!std::isfinite(x) || std::fabs(x) > 1e9)
        return best;
    double scale = 1;
    for (int d = 0; d <= maxDecimals; ++d, scale *= 10) {
        const double s = x * scale;
        const double r = std::round(s);
        for (const double v : {r, std::floor(s), std::ceil(s), r - 1, r + 1}) {
            const auto iv = static_cast<std::int64_t>(v);
            if (d > 0 && iv % 10 == 0)
                continue; // already tried with fewer decimals
            const std::string t = numberText(iv, d, sep);
            if (tryText(t))
                return t;
        }
    }
    return best;
}

// The catalogue's positions grouped by their five points: a receipt cannot
// tell them apart.
struct PointGroup {
    std::vector<int> rows;
};
const std::vector<PointGroup> &pointGroups()
{
    static const std::vector<PointGroup> groups = [] {
        std::vector<PointGroup> out;
        std::map<std::array<std::string_view, 5>, std::size_t> seen;
        for (int i = 0; i < PositionCatalogue::rowCount(); ++i) {
            const CargoRecord &r = PositionCatalogue::rowAt(i);
            const std::array<std::string_view, 5> key{r.basicPoints, r.complementPoints, r.extendedDayPoints,
                                                      r.fullDayPoints, r.tardifPoints};
            const auto [it, fresh] = seen.emplace(key, out.size());
            if (fresh)
                out.emplace_back();
            out[it->second].rows.push_back(i);
        }
        return out;
    }();
    return groups;
}

bool samePoints(const SelectedCargo &a, const SelectedCargo &b)
{
    return a.basicText == b.basicText && a.complementText == b.complementText &&
           a.extendedDayText == b.extendedDayText && a.fullDayText == b.fullDayText && a.tardifText == b.tardifText;
}

// A category with its salary data: a position (from the catalogue or typed
// points) or a number of hours.
struct Option {
    Category category = Category::None;
    SelectedCargo cargo;
    std::vector<int> rows; // the catalogue rows that share these points, when from the catalogue
    bool typed = false;
    PayInput hours; // the hour fields, for an hours category
};

void applyOption(const Option &o, PayInput &in, SelectedCargo &cargo)
{
    in.category = o.category;
    if (o.category == Category::Cargo) {
        cargo = o.cargo;
    } else {
        in.numerohorasmed = o.hours.numerohorasmed;
        in.numerohorassup = o.hours.numerohorassup;
        in.numhorascod06 = o.hours.numhorascod06;
        in.numhorasincen = o.hours.numhorasincen;
        in.numhorascod113 = o.hours.numhorascod113;
    }
}

// One complete set of data tried.
struct Trial {
    std::size_t option;
    PayInput input;
    Score score;
    int changes;
    std::size_t order;
};

class Search
{
public:
    Search(const PayCalculator &calc, const PayInput &entered, const SelectedCargo &cargo, const RealReceipt &paper)
        : calc_(calc), entered_(entered), cargo_(cargo), paper_(paper), scorer_(paper)
    {
    }

    SearchResult run(int maxCandidates, const std::atomic_bool *stop);

private:
    const Receipt *runOf(const PayInput &in, const SelectedCargo &cargo)
    {
        ++runs_;
        calc_.run(in, cargo, outcome_);
        return std::get_if<Receipt>(&outcome_);
    }
    // A run of in; when the run refuses a count or a number of days typed
    // wrong, that text becomes "0" (the paper cannot come from it) and the
    // run is made again.
    const Receipt *runMending(PayInput &in, const SelectedCargo &cargo)
    {
        for (int tries = 0; tries < 4; ++tries) {
            if (const Receipt *r = runOf(in, cargo))
                return r;
            const auto *refusal = std::get_if<Refusal>(&outcome_);
            std::string *text = nullptr;
            if (refusal && refusal->fieldId) {
                switch (*refusal->fieldId) {
                case Field::cantkm:
                    text = &in.cantkm;
                    break;
                case Field::cantidadhijos:
                    text = &in.cantidadhijos;
                    break;
                case Field::cantidadhijosdisc:
                    text = &in.cantidadhijosdisc;
                    break;
                case Field::dinasist:
                    text = &in.dinasist;
                    break;
                default:
                    break;
                }
            }
            if (!text || *text == "0")
                return nullptr;
            *text = "0";
        }
        return nullptr;
    }
    // The amount of the first row with this code, or empty.
    RowOfText rowAmount(std::string_view code, std::function<void(PayInput &, SelectedCargo &, std::string_view)> set,
                        const PayInput &in, const SelectedCargo &cargo)
    {
        return [this, code, set, in, cargo](std::string_view t) mutable -> std::optional<Money> {
            PayInput i = in;
            SelectedCargo c = cargo;
            set(i, c, t);
            const Receipt *r = runOf(i, c);
            const ReceiptRow *row = r ? rowOf(*r, code) : nullptr;
            if (!row)
                return std::nullopt;
            return row->amount;
        };
    }

    void settleFromPaper(PayInput &in);
    void addOptions();
    void tryOption(std::size_t index);
    int countChanges(const PayInput &in, const Option &o) const;
    std::vector<InputChange> changesOf(const PayInput &in, const Option &o) const;
    std::string positionText(const SelectedCargo &c, const Option *o) const;
    std::string bracketName(int bracket) const;
    std::string zoneText(int zona) const;

    const PayCalculator &calc_;
    const PayInput &entered_;
    const SelectedCargo &cargo_;
    const RealReceipt &paper_;
    Scorer scorer_;
    PayOutcome outcome_;
    std::int64_t runs_ = 0;
    PayInput base_; // the entered data with what the paper's lines settle alone
    std::vector<Option> options_;
    std::vector<Trial> trials_;
};

// The inputs whose rows depend on nothing else, or whose presence the paper shows.
void Search::settleFromPaper(PayInput &in)
{
    const auto &codes = boxCodes();
    for (std::size_t b = 0; b < std::size(kBoxes); ++b)
        in.*kBoxes[b].box = scorer_.has(codes[b]);

    const std::string_view sep = calc_.decimalSeparator();
    PayInput probe = entered_;
    probe.category = Category::HsMedio; // a run that never refuses for want of a position
    // ... nor for an hour field typed wrong, which these rows never read.
    probe.numerohorasmed = probe.numhorascod06 = probe.numhorasincen = probe.numhorascod113 = "0";

    // Spouse, transport and differentiated children: presence from the paper,
    // the count or kilometres from the amount. Their rows' codes come from
    // runs with each box on.
    PayInput all = probe;
    all.conyuge = all.transporte = all.hijosdisc = true;
    all.cantkm = all.cantidadhijosdisc = "1";
    const Receipt *r = runOf(all, cargo_);
    std::string_view spouseCode, transportCode, diffCode;
    if (r) {
        for (int i = 0; i < r->rowIndex; ++i) {
            const ReceiptRow &row = r->rows[static_cast<std::size_t>(i)];
            if (row.item == Item::Spouse)
                spouseCode = row.code;
            else if (row.item == Item::Transport)
                transportCode = row.code;
            else if (row.item == Item::DiffChildren)
                diffCode = row.code;
        }
    }
    in.conyuge = scorer_.has(spouseCode);
    in.transporte = scorer_.has(transportCode);
    if (in.transporte) {
        probe.transporte = true;
        in.cantkm =
            solveText(rowAmount(
                          transportCode, [](PayInput &i, SelectedCargo &, std::string_view t) { i.cantkm.assign(t); },
                          probe, cargo_),
                      scorer_.amountOf(transportCode), entered_.cantkm, 0, sep);
    }
    in.hijosdisc = scorer_.has(diffCode);
    if (in.hijosdisc) {
        probe.hijosdisc = true;
        in.cantidadhijosdisc = solveText(
            rowAmount(
                diffCode, [](PayInput &i, SelectedCargo &, std::string_view t) { i.cantidadhijosdisc.assign(t); },
                probe, cargo_),
            scorer_.amountOf(diffCode), entered_.cantidadhijosdisc, 0, sep);
    }
}

// The salary: catalogue positions whose salary rows agree with the paper (or
// the closest few), the entered position, points typed from the paper's
// amounts, and each hours category with its hours solved from its rows.
void Search::addOptions()
{
    const std::string_view sep = calc_.decimalSeparator();
    PayInput in = base_;
    in.category = Category::Cargo;
    const std::initializer_list<std::string_view> salary = {"001", "002", "052", "016"};

    Option entered;
    entered.category = Category::Cargo;
    entered.cargo = cargo_;
    bool enteredExact = false;
    if (const Receipt *r = runOf(in, cargo_))
        enteredExact = scorer_.score(*r, salary).exact();

    struct Ranked {
        std::size_t group;
        Score score;
    };
    std::vector<Ranked> ranked;
    const auto &groups = pointGroups();
    SelectedCargo c;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        selectionAfterTyping(PositionCatalogue::rowAt(groups[g].rows.front()).code, c);
        if (samePoints(c, cargo_))
            continue; // the entered position already stands for these points
        if (const Receipt *r = runOf(in, c))
            ranked.push_back({g, scorer_.score(*r, salary)});
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked &a, const Ranked &b) { return a.score.betterThan(b.score); });
    const bool anyExact = enteredExact || (!ranked.empty() && ranked.front().score.exact());

    options_.push_back(entered);
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (ranked[i].score.exact() ? false : (anyExact || i >= 3))
            break;
        Option o;
        o.category = Category::Cargo;
        o.rows = groups[ranked[i].group].rows;
        selectionAfterTyping(PositionCatalogue::rowAt(o.rows.front()).code, o.cargo);
        // Keep the entered position's code when it is one of the group.
        if (cargo_.row && std::find(o.rows.begin(), o.rows.end(), *cargo_.row) != o.rows.end())
            o.cargo = cargo_;
        options_.push_back(std::move(o));
    }

    // Typed points, when no catalogue position gives the salary rows: each
    // point field solved from its own row; the one 052 line may be either kind.
    if (!anyExact && scorer_.has("001")) {
        SelectedCargo typed;
        typed.codeText = "";
        typed.basicText = typed.complementText = typed.extendedDayText = typed.fullDayText = typed.tardifText = "0";
        struct PointField {
            std::string SelectedCargo::*text;
            std::string_view code;
        };
        const PointField fields[] = {{&SelectedCargo::basicText, "001"},
                                     {&SelectedCargo::complementText, "002"},
                                     {&SelectedCargo::tardifText, "016"}};
        for (const PointField &p : fields) {
            typed.*p.text =
                solveText(rowAmount(
                              p.code, [p](PayInput &, SelectedCargo &s, std::string_view t) { (s.*p.text).assign(t); },
                              in, typed),
                          scorer_.amountOf(p.code), "0", 0, sep);
        }
        for (std::string SelectedCargo::*day : {&SelectedCargo::fullDayText, &SelectedCargo::extendedDayText}) {
            if (!scorer_.has("052") && day == &SelectedCargo::extendedDayText)
                break;
            Option o;
            o.category = Category::Cargo;
            o.typed = true;
            o.cargo = typed;
            o.cargo.*day = solveText(
                rowAmount(
                    "052", [day](PayInput &, SelectedCargo &s, std::string_view t) { (s.*day).assign(t); }, in, typed),
                scorer_.amountOf("052"), "0", 0, sep);
            options_.push_back(std::move(o));
        }
    }

    // Hours: each hour field from the one row it feeds.
    for (const Category cat : {Category::HsMedio, Category::HsSuperior}) {
        Option o;
        o.category = cat;
        PayInput h = base_;
        h.category = cat;
        struct HourField {
            std::string PayInput::*text;
            std::string_view code;
        };
        const HourField fields[] = {
            {cat == Category::HsMedio ? &PayInput::numerohorasmed : &PayInput::numerohorassup, "001"},
            {&PayInput::numhorascod06, "006"},
            {&PayInput::numhorasincen, "084"},
            {&PayInput::numhorascod113, "113"},
        };
        for (const HourField &f : fields) {
            h.*f.text =
                solveText(rowAmount(
                              f.code, [f](PayInput &i, SelectedCargo &, std::string_view t) { (i.*f.text).assign(t); },
                              h, cargo_),
                          scorer_.amountOf(f.code), entered_.*f.text, 3, sep);
        }
        o.hours = h;
        options_.push_back(std::move(o));
    }
}

// One salary: the brackets, zones and incentive values whose own rows agree
// (all of them when none does), then children and absences from each run.
void Search::tryOption(std::size_t index)
{
    const Option &o = options_[index];
    PayInput in = base_;
    SelectedCargo cargo = cargo_;
    applyOption(o, in, cargo);
    runMending(in, cargo); // a count typed wrong would refuse every run below

    // Values in the order they are preferred: the entered one first. A value
    // giving the same rows as one kept before adds nothing.
    const auto keep = [&](std::vector<int> values, std::initializer_list<std::string_view> codes,
                          const std::function<void(PayInput &, int)> &set) {
        std::vector<int> kept;
        std::vector<std::vector<std::int64_t>> seen;
        std::vector<int> all;
        for (const int v : values) {
            PayInput i = in;
            set(i, v);
            const Receipt *r = runOf(i, cargo);
            if (!r)
                continue;
            std::vector<std::int64_t> sig;
            for (int k = 0; k < r->rowIndex; ++k) {
                const ReceiptRow &row = r->rows[static_cast<std::size_t>(k)];
                if (std::find(codes.begin(), codes.end(), row.code) == codes.end())
                    continue;
                sig.push_back(row.amount.raw());
                sig.push_back(k);
            }
            if (std::find(seen.begin(), seen.end(), sig) != seen.end())
                continue;
            seen.push_back(sig);
            all.push_back(v);
            if (scorer_.score(*r, codes).exact())
                kept.push_back(v);
        }
        return kept.empty() ? all : kept;
    };
    const auto preferring = [](int first, int from, int to) {
        std::vector<int> v{first};
        for (int x = from; x <= to; ++x)
            if (x != first)
                v.push_back(x);
        return v;
    };
    const std::vector<int> brackets = keep(preferring(entered_.seniorityBracket, 0, 12), {"010", "006"},
                                           [](PayInput &i, int b) { setBracket(i, b); });
    const std::vector<int> zones =
        keep(preferring(entered_.zona, -1, 4), {"078"}, [](PayInput &i, int z) { i.zona = z; });
    const std::vector<int> incentives = o.category == Category::Cargo
                                            ? keep(preferring(entered_.opincentivo ? 1 : 0, 0, 1), {"084"},
                                                   [](PayInput &i, int v) { i.opincentivo = v != 0; })
                                            : std::vector<int>{entered_.opincentivo ? 1 : 0};

    const std::optional<Money> absenceLine = [&]() -> std::optional<Money> {
        for (const RealLine &l : paper_.lines)
            if (l.code == "440")
                return l.amount;
        return std::nullopt;
    }();

    for (const int b : brackets) {
        for (const int z : zones) {
            for (const int inc : incentives) {
                PayInput t = in;
                setBracket(t, b);
                t.zona = z;
                t.opincentivo = inc != 0;
                t.hijos = scorer_.has("1001");
                if (t.hijos && !entered_.hijos)
                    t.cantidadhijos = "1";
                const Receipt *r = runMending(t, cargo);
                if (!r)
                    continue;
                // Children: the paper's amount over this run's rate per child.
                if (t.hijos) {
                    const Money paid = *scorer_.amountOf("1001");
                    const int rate = r->figures.childRate;
                    if (rate > 0) {
                        const std::int64_t per = std::int64_t{rate} * Money::kScale;
                        const std::int64_t n = paid.raw() <= 0           ? 0
                                               : paid.raw() >= 256 * per ? 255
                                                                         : (paid.raw() + per / 2) / per;
                        if (n != r->figures.childCount)
                            t.cantidadhijos = std::to_string(n);
                    }
                }
                // Absences: the share of 188 the paper's 440 takes.
                const ReceiptRow *absent = rowOf(*r, "440");
                if (absenceLine ? !(absent && agreesToTheCentavo(absent->amount, *absenceLine)) : absent != nullptr) {
                    std::string best = absenceLine ? entered_.dinasist : std::string("0");
                    if (absenceLine) {
                        for (const char *d : {"1", "2", "3", "4"}) {
                            PayInput tryDays = t;
                            tryDays.dinasist = d;
                            const Receipt *rd = runOf(tryDays, cargo);
                            const ReceiptRow *a = rd ? rowOf(*rd, "440") : nullptr;
                            if (a && agreesToTheCentavo(a->amount, *absenceLine)) {
                                best = d;
                                break;
                            }
                        }
                    }
                    t.dinasist = best;
                }
                r = runOf(t, cargo);
                if (!r)
                    continue;
                const Score s = scorer_.score(*r);
                trials_.push_back({index, t, s, countChanges(t, o), trials_.size()});
            }
        }
    }
}

bool sameTextInput(bool onA, const std::string &a, bool onB, const std::string &b)
{
    return onA == onB && (!onA || a == b);
}

// The scale's names of a bracket and a zone, as the form shows them.
std::string Search::bracketName(int bracket) const
{
    const Scale &scale = calc_.scale();
    return std::string(bracket >= 1 && bracket <= 12 ? scale.brackets[static_cast<std::size_t>(bracket - 1)].name
                                                     : seniorityBracketName(0));
}

std::string Search::zoneText(int zona) const
{
    const Scale &scale = calc_.scale();
    return zona >= 0 && zona < 5 ? std::string(scale.zones[static_cast<std::size_t>(zona)].name)
                                 : std::string("sin zona elegida");
}

std::vector<InputChange> Search::changesOf(const PayInput &in, const Option &o) const
{
    std::vector<InputChange> out;
    const auto add = [&](SearchInput what, std::string_view caption, std::string before, std::string after) {
        out.push_back({what, std::string(caption), std::move(before), std::move(after)});
    };
    const auto yesNo = [](bool on) { return std::string(on ? "sí" : "no"); };
    const auto counted = [](bool on, const std::string &n, std::string_view unit) {
        if (!on)
            return std::string("no");
        std::string t = "sí, " + n;
        if (!unit.empty())
            t += " ", t += unit;
        return t;
    };
    const auto categoryName = [](Category c) -> std::string {
        switch (c) {
        case Category::Cargo:
            return "Cargo";
        case Category::HsMedio:
            return std::string(detail::kHoursMedioRow.conceptText);
        case Category::HsSuperior:
            return std::string(detail::kHoursSuperiorRow.conceptText);
        case Category::None:
            break;
        }
        return "ninguna";
    };

    if (in.category != entered_.category)
        add(SearchInput::Category, captionOf<FieldKind::Category>, categoryName(entered_.category),
            categoryName(in.category));
    if (in.category == Category::Cargo &&
        (entered_.category != Category::Cargo || o.typed || !samePoints(o.cargo, cargo_)))
        add(SearchInput::Position, captionOf<&SelectedCargo::nameText>,
            entered_.category == Category::Cargo ? positionText(cargo_, nullptr) : "ninguno",
            positionText(o.cargo, &o));
    if (in.category == Category::HsMedio || in.category == Category::HsSuperior) {
        struct HourField {
            std::string PayInput::*text;
            Field field;
            SearchInput input;
        };
        const HourField fields[] = {
            {&PayInput::numerohorasmed, Field::numerohorasmed, SearchInput::HoursMedio},
            {&PayInput::numerohorassup, Field::numerohorassup, SearchInput::HoursSuperior},
            {&PayInput::numhorascod06, Field::numhorascod06, SearchInput::Hours06},
            {&PayInput::numhorasincen, Field::numhorasincen, SearchInput::HoursIncentive},
            {&PayInput::numhorascod113, Field::numhorascod113, SearchInput::Hours113},
        };
        for (const HourField &f : fields)
            if (in.*f.text != entered_.*f.text)
                add(f.input, fieldLabel(f.field), entered_.*f.text, in.*f.text);
    }
    if (in.seniorityBracket != entered_.seniorityBracket)
        add(SearchInput::Bracket, captionOf<&PayInput::seniorityBracket>, bracketName(entered_.seniorityBracket),
            bracketName(in.seniorityBracket));
    if (in.zona != entered_.zona)
        add(SearchInput::Zone, captionOf<&PayInput::zona>, zoneText(entered_.zona), zoneText(in.zona));
    if (in.opincentivo != entered_.opincentivo && in.category == Category::Cargo)
        add(SearchInput::Incentive, captionOf<&PayInput::opincentivo>, yesNo(entered_.opincentivo),
            yesNo(in.opincentivo));
    if (!sameTextInput(in.transporte, in.cantkm, entered_.transporte, entered_.cantkm))
        add(SearchInput::Transport, captionOf<&PayInput::transporte>,
            counted(entered_.transporte, entered_.cantkm, "km"), counted(in.transporte, in.cantkm, "km"));
    if (!sameTextInput(in.hijos, in.cantidadhijos, entered_.hijos, entered_.cantidadhijos))
        add(SearchInput::Children, captionOf<&PayInput::hijos>, counted(entered_.hijos, entered_.cantidadhijos, ""),
            counted(in.hijos, in.cantidadhijos, ""));
    if (!sameTextInput(in.hijosdisc, in.cantidadhijosdisc, entered_.hijosdisc, entered_.cantidadhijosdisc))
        add(SearchInput::DiffChildren, captionOf<&PayInput::hijosdisc>,
            counted(entered_.hijosdisc, entered_.cantidadhijosdisc, ""),
            counted(in.hijosdisc, in.cantidadhijosdisc, ""));
    if (in.conyuge != entered_.conyuge)
        add(SearchInput::Spouse, captionOf<&PayInput::conyuge>, yesNo(entered_.conyuge), yesNo(in.conyuge));
    if (in.dinasist != entered_.dinasist)
        add(SearchInput::Absence, fieldLabel(Field::dinasist), entered_.dinasist, in.dinasist);
    for (const Box &b : kBoxes)
        if (in.*b.box != entered_.*b.box)
            add(b.input, fieldOf(b.box).caption, yesNo(entered_.*b.box), yesNo(in.*b.box));
    return out;
}

int Search::countChanges(const PayInput &in, const Option &o) const
{
    return static_cast<int>(changesOf(in, o).size());
}

// "734 Asistente Social", or the typed points as the selection form labels them.
std::string Search::positionText(const SelectedCargo &c, const Option *o) const
{
    if (o && o->typed) {
        std::string t = "puntos escritos (";
        const std::pair<Field, const std::string *> points[] = {{Field::punbas, &c.basicText},
                                                                {Field::compbas, &c.complementText},
                                                                {Field::proljor, &c.extendedDayText},
                                                                {Field::jorcom, &c.fullDayText},
                                                                {Field::tardif, &c.tardifText}};
        bool first = true;
        for (const auto &[field, text] : points) {
            if (*text == "0" || text->empty())
                continue;
            if (!first)
                t += ", ";
            first = false;
            t += fieldLabel(field);
            t += " ";
            t += *text;
        }
        return t + ")";
    }
    if (c.codeText.empty() || c.codeText == "0")
        return "ninguno";
    std::string t = c.codeText;
    if (!c.nameText.empty())
        t += " " + c.nameText;
    if (o && o->rows.size() > 1) {
        t += " (o ";
        bool first = true;
        for (const int row : o->rows) {
            const std::string_view code = PositionCatalogue::rowAt(row).code;
            if (code == c.codeText)
                continue;
            if (!first)
                t += ", ";
            first = false;
            t += code;
        }
        t += ")";
    }
    return t;
}

SearchResult Search::run(int maxCandidates, const std::atomic_bool *stop)
{
    const auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    base_ = entered_;
    settleFromPaper(base_);
    if (!stopped())
        addOptions();
    for (std::size_t i = 0; i < options_.size() && !stopped(); ++i)
        tryOption(i);

    std::vector<const Trial *> order;
    for (const Trial &t : trials_)
        order.push_back(&t);
    const bool any = std::any_of(order.begin(), order.end(), [](const Trial *t) { return t->score.exact(); });
    std::stable_sort(order.begin(), order.end(), [any](const Trial *a, const Trial *b) {
        if (any && a->score.exact() != b->score.exact())
            return a->score.exact();
        if (any && a->score.exact())
            return std::tie(a->changes, a->order) < std::tie(b->changes, b->order);
        if (a->score.betterThan(b->score) || b->score.betterThan(a->score))
            return a->score.betterThan(b->score);
        return std::tie(a->changes, a->order) < std::tie(b->changes, b->order);
    });

    SearchResult result;
    result.found = any;
    result.cancelled = stopped();
    if (!any && !result.cancelled)
        result.message = std::string(kNotFound);
    std::vector<std::vector<std::string>> shown;
    for (const Trial *t : order) {
        if (static_cast<int>(result.candidates.size()) >= maxCandidates || (any && !t->score.exact()))
            break;
        const Option &o = options_[t->option];
        SearchCandidate c;
        c.input = t->input;
        c.cargo = cargo_;
        applyOption(o, c.input, c.cargo);
        c.changes = changesOf(c.input, o);
        std::vector<std::string> key;
        for (const InputChange &ch : c.changes)
            key.push_back(ch.text());
        if (std::find(shown.begin(), shown.end(), key) != shown.end())
            continue;
        shown.push_back(key);
        if (o.rows.size() > 1)
            for (const int row : o.rows)
                c.positions.emplace_back(PositionCatalogue::rowAt(row).code);
        const PayOutcome out = calc_.run(c.input, c.cargo);
        if (const auto *r = std::get_if<Receipt>(&out))
            c.matching = matchReceipt(*r, paper_);
        result.candidates.push_back(std::move(c));
    }
    return result;
}

} // namespace

Matching matchReceipt(const Receipt &computed, const RealReceipt &paper)
{
    Matching m;
    std::int64_t diff = 0;
    pairLines(computed, paper, {},
              [&](std::string_view code, const std::optional<Money> &value, const std::optional<Money> &printed) {
                  const std::optional<std::int64_t> off = offBy(value, printed);
                  if (!isTotal(code)) {
                      ++m.lines;
                      m.coinciden += off ? 0 : 1;
                  }
                  if (!off)
                      return;
                  addCapped(diff, *off);
                  if (std::find(m.differing.begin(), m.differing.end(), code) == m.differing.end())
                      m.differing.emplace_back(code);
              });
    m.difference = Money::fromRaw(diff);
    return m;
}

SearchResult searchInputs(const PayCalculator &calculator, const PayInput &entered, const SelectedCargo &cargo,
                          const RealReceipt &paper, int maxCandidates, const std::atomic_bool *stop)
{
    Search s(calculator, entered, cargo, paper);
    return s.run(maxCandidates, stop);
}

NaiveOutcome naiveSearch(const PayCalculator &calculator, const PayInput &entered, const SelectedCargo &cargo,
                         const RealReceipt &paper)
{
    (void)cargo;
    NaiveOutcome out;
    const Scorer scorer(paper);
    PayOutcome outcome;
    PayInput in = entered;
    in.category = Category::Cargo;
    const auto &codes = boxCodes();
    for (std::size_t b = 0; b < std::size(kBoxes); ++b)
        in.*kBoxes[b].box = scorer.has(codes[b]);
    SelectedCargo c;
    for (int row = 0; row < PositionCatalogue::rowCount(); ++row) {
        selectionAfterTyping(PositionCatalogue::rowAt(row).code, c);
        for (int b = 0; b <= 12; ++b) {
            setBracket(in, b);
            for (int z = -1; z <= 4; ++z) {
                in.zona = z;
                for (const bool inc : {false, true}) {
                    in.opincentivo = inc;
                    for (const char *d : {"0", "1", "2", "3", "4"}) {
                        in.dinasist = d;
                        calculator.run(in, c, outcome);
                        ++out.runs;
                        if (const auto *r = std::get_if<Receipt>(&outcome))
                            out.found = out.found || scorer.score(*r).exact();
                    }
                }
            }
        }
    }
    return out;
}

} // namespace pagarel
