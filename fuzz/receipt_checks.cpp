/*
 * Checks a pay run's outcome against rules written out on their own: a number reader compared with
 * the engine's parser, the fixed kinds and order of receipt rows, the boxes that switch rows on,
 * details and limits, totals, and how each amount is derived from others. checkOutcome is the
 * entry point; on a receipt it calls checkReceipt, which files rows by kind and then hands them to
 * checkWiring. checkRepeatable reruns the calculator, once into an outcome already holding a long
 * receipt, and the JSON and explanation checks cover what the command line prints. Every broken
 * rule ends in fail.
 */
#include "receipt_checks.h"

#include "answer.h"
#include "catalogue.h"
#include "explain.h"
#include "fields.h"
#include "numtext.h"
#include "request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

namespace pagarel::fuzz
{

// Prints the broken rule and where it was checked, flushes so the message is not lost, then traps
// so the fuzzer records the input as a crash.
void fail(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "\n*** pay run rule broken: %s (%s:%d)\n", what, file, line);
    std::fflush(stderr);
    __builtin_trap();
}

// Walks the bytes by lead byte: one byte below 0x80, otherwise a two-, three- or four-byte
// sequence whose continuation bytes must be 10xxxxxx. Overlong forms, values above 0x10FFFF and
// surrogates are refused; for example C0 80 decodes to 0, below the two-byte minimum of 0x80, and
// returns false.
bool validUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t len = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1Fu;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0Fu;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07u;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid.
        if (i + len > s.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        // Each length has a smallest value it may carry; anything lower could have been written
        // shorter.
        const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

namespace
{

// ---------------------------------------------------------------------------
// A reading of the number syntax of our own, so that the engine's parser is
// checked against the rule rather than against itself: optional spaces, an
// optional sign, digits with at most one decimal separator, optional spaces.
enum class Lex { Number, NotNumber, Unsure };

struct PlainNumber {
    // Unsure marks texts whose reading the rule leaves open, so callers check them neither way.
    Lex lex = Lex::NotNumber;
    double value = 0; // only for Number
};

// Builds an ASCII copy for std::from_chars: the sign is kept only when it is a minus, digits stay
// as they are, and the one separator becomes '.'; any other character, a second separator, or no
// digit at all gives NotNumber. With sep ',', the text ' -,5 ' trims to '-,5', becomes '-.5', then
// '-0.5', and reads as -0.5.
PlainNumber readPlain(std::string_view text, std::string_view sep)
{
    PlainNumber out;
    // Tabs are blanks to the engine; whether they should be is not ours to judge.
    if (text.find('\t') != std::string_view::npos) {
        out.lex = Lex::Unsure;
        return out;
    }
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    std::string ascii;
    // A lone sign with no digits after it ends as NotNumber below, since digits stays false.
    if (b < e && (text[b] == '+' || text[b] == '-')) {
        if (text[b] == '-')
            ascii.push_back('-');
        ++b;
    }
    bool digits = false;
    bool seenSep = false;
    std::size_t i = b;
    while (i < e) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            ascii.push_back(c);
            digits = true;
            ++i;
        } else if (!seenSep && !sep.empty() && text.substr(i, sep.size()) == sep) {
            ascii.push_back('.');
            seenSep = true;
            i += sep.size();
        } else {
            return out;
        }
    }
    if (!digits)
        return out;
    out.lex = Lex::Number;
    // A trailing separator gets a zero after it, so '5,' reads as '5.0'.
    if (ascii == "-" || ascii.empty() || ascii[ascii.size() - 1] == '.')
        ascii.push_back('0');
    // A leading separator gets a zero before it, so ',25' and '-,25' read as 0.25 and -0.25.
    if (ascii[0] == '.' || (ascii[0] == '-' && ascii.size() > 1 && ascii[1] == '.'))
        ascii.insert(ascii[0] == '-' ? 1 : 0, "0");
    double v = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v, std::chars_format::fixed);
    // Out-of-range readings are sorted by the whole part: a 0 followed by 400 zeros and a 1 after
    // the separator has a whole part of only zeros and reads 0, while ten thousand nines read as
    // infinity, with the sign kept.
    if (res.ec == std::errc::result_out_of_range) {
        const std::size_t dot = ascii.find('.');
        const std::string_view whole = std::string_view(ascii).substr(0, dot).substr(ascii[0] == '-' ? 1 : 0);
        // Beyond a double's range, or so close to zero that it reads as zero.
        v = whole.find_first_not_of('0') == std::string_view::npos ? 0.0 : HUGE_VAL;
        if (ascii[0] == '-')
            v = -v;
    }
    out.value = v;
    return out;
}

// The texts the run converts, by the names a refusal gives them: read from
// the field table, since which texts exist is no rule of the run's.
const std::array<std::string_view, kFieldCount> kNumericFields = [] {
    std::array<std::string_view, kFieldCount> names{};
    for (int i = 0; i < kFieldCount; ++i)
        names[static_cast<std::size_t>(i)] = fieldName(static_cast<Field>(i));
    return names;
}();

// ---------------------------------------------------------------------------
// The receipt rows, in the one order a run appends them.
struct RowSpec {
    std::string_view code;
    std::string_view conceptText; // empty: row 001, whose concept depends on the category
    Column column;
};

// The index into this table is the RowKind below, so the two must stay in step; the static_assert
// guards only the count. Both 052 rows share a code and are told apart by concept.
constexpr RowSpec kRows[] = {
    {"001", "", Column::Earnings},
    {"002", "Comp. de Básico", Column::Earnings},
    {"052", "Jornada completa", Column::Earnings},
    {"052", "Prol. de Jornada", Column::Earnings},
    {"016", "Tarea diferenciada", Column::Earnings},
    {"010", "Antigüedad", Column::Earnings},
    {"078", "As. por zona", Column::Earnings},
    {"006", "Adic. Art 2 y 3 Dcrto 5863/05", Column::Earnings},
    {"014", "Product Dcrto 5863/05", Column::Earnings},
    {"084", "Incentivo de Nación", Column::Earnings},
    {"113", "Negro de Nación", Column::Earnings},
    {"188", "Plus Productividad", Column::Earnings},
    {"172", "Adic para mínimo", Column::Earnings},
    {"029", "transporte por KM", Column::Earnings},
    {"1001", "Sal fam hijo", Column::Earnings},
    {"1002", "Sal fam hijo diferenciado", Column::Earnings},
    {"1003", "Familia numerosa", Column::Earnings},
    {"1010", "Sal fam Cony", Column::Earnings},
    {"440", "Reajuste cod. 188", Column::Deductions},
    {"505", "IOSPER", Column::Deductions},
    {"508", "OSPLAD", Column::Deductions},
    {"502", "Aporte Jub.", Column::Deductions},
    {"504", "Ley 4035", Column::Deductions},
    {"332", "VELDOR", Column::Deductions},
    {"512", "Caja Comp.", Column::Deductions},
    {"510", "Seguro 3011", Column::Deductions},
};
constexpr int kRowKinds = static_cast<int>(std::size(kRows));
static_assert(kRowKinds == 26);

// Names the indices of kRows in the same order; checkReceipt relies on that order when it requires
// each row's kind to rise.
enum RowKind {
    R001,
    R002,
    R052Full,
    R052Ext,
    R016,
    R010,
    R078,
    R006,
    R014,
    R084,
    R113,
    R188,
    R172,
    R029,
    R1001,
    R1002,
    R1003,
    R1010,
    R440,
    R505,
    R508,
    R502,
    R504,
    R332,
    R512,
    R510
};

// A deduction row, the PayInput box that switches it on, and the detail text it must carry.
struct Deduction {
    RowKind kind;
    bool PayInput::*box;
    std::string_view detail;
};

constexpr Deduction kDeductions[] = {
    {R505, &PayInput::Iosper, "3 %"},     {R508, &PayInput::Osplad, "3 %"}, {R502, &PayInput::APORTEJUB, "16 %"},
    {R504, &PayInput::Ley4035, "0,6 %"},  {R332, &PayInput::VELDOR, "2 %"}, {R512, &PayInput::cajacomp, "4,5 %"},
    {R510, &PayInput::Seguro3011, "2 %"},
};

// The concept row 001 must carry for each category; None gets an empty concept, and checkOutcome
// already requires that None produces no receipt.
std::string_view firstConcept(Category c)
{
    switch (c) {
    case Category::Cargo:
        return "Asign. de la categoría";
    case Category::HsMedio:
        return "Hs. N. Medio";
    case Category::HsSuperior:
        return "Hs. N. Superior";
    case Category::None:
        break;
    }
    return "";
}

// Finds a row's kind by code and concept together, so the two 052 rows map to different kinds; -1
// means the row matches no entry.
int kindOf(const ReceiptRow &row, Category c)
{
    for (int k = 0; k < kRowKinds; ++k) {
        const RowSpec &s = kRows[k];
        if (row.code != s.code)
            continue;
        const std::string_view expected = k == R001 ? firstConcept(c) : s.conceptText;
        if (row.conceptText == expected)
            return k;
    }
    return -1;
}

// The amount's text written the long way round, to hold Money::text to it.
std::string moneyText(std::int64_t raw, std::string_view sep)
{
    // Amounts are held in ten-thousandths: raw 12345000 gives '1234' and a fraction of '5000',
    // trimmed to '5', so '1234,5' with sep ','; raw 10000 gives '1' with no separator; raw -5
    // gives '-0,0005'.
    const bool negative = raw < 0;
    // The magnitude is taken in unsigned arithmetic, so the lowest int64 value negates without
    // signed overflow.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    std::string s = negative ? "-" : "";
    s += std::to_string(magnitude / 10000);
    std::string frac = std::to_string(magnitude % 10000);
    // Left-pads the fraction to four digits, so raw 50 reads as 0050 before the trailing zeros go.
    frac.insert(0, 4 - frac.size(), '0');
    while (!frac.empty() && frac.back() == '0')
        frac.pop_back();
    if (!frac.empty()) {
        s += sep;
        s += frac;
    }
    return s;
}

// The run takes the percent from the bracket; an unknown bracket pays none.
int seniorityPercentOf(int bracket)
{
    return Scale::september2008().seniorityPercent(bracket);
}

// Zones 0 to 4 map to 0, 20, 40, 80 and 120 percent; any other zone, such as the fuzzer's -2 or 6,
// pays nothing.
int zonePercentOf(int zona)
{
    static constexpr int kZone[5] = {0, 20, 40, 80, 120};
    return zona >= 0 && zona < 5 ? kZone[zona] : 0;
}

// Reads a detail as a whole number only when the entire text is one; an empty or partly numeric
// detail gives nullopt.
std::optional<int> wholeDetail(std::string_view detail)
{
    int v = 0;
    const auto res = std::from_chars(detail.data(), detail.data() + detail.size(), v);
    if (res.ec != std::errc() || res.ptr != detail.data() + detail.size() || detail.empty())
        return std::nullopt;
    return v;
}

// The hours-run detail rule: the typed text, or the cap once the number reaches it.
bool hoursDetailOk(std::string_view detail, std::string_view typed, std::string_view capText)
{
    return detail == typed || detail == capText;
}

// Whether a refusal is thinkable at all for this input: some text the run
// reads is not a plain number, or lies where a type or a sum could overflow.
bool refusalPossible(const PayInput &in, const SelectedCargo &cargo, std::string_view sep)
{
    // A position with no basic points text can be refused outright.
    if (in.category == Category::Cargo && cargo.basicText.empty())
        return true;
    struct Bound {
        std::string_view field;
        double lo, hi;
    };
    // Bounds per field inside which the run is taken to have no reason to refuse; a field the run
    // does not read is skipped.
    static constexpr Bound kBounds[] = {
        {"punbas", -30000, 30000},     {"jorcom", -30000, 30000},    {"proljor", -30000, 30000},
        {"compbas", -1e6, 1e6},        {"tardif", -1e6, 1e6},        {"numerohorasmed", -1e6, 1e6},
        {"numerohorassup", -1e6, 1e6}, {"numhorascod06", -1e6, 1e6}, {"numhorasincen", -1e6, 1e6},
        {"numhorascod113", -1e6, 1e6}, {"dinasist", -1e6, 1e6},      {"cantkm", -30000, 30000},
        {"cantidadhijos", 0, 255},     {"cantidadhijosdisc", 0, 81},
    };
    double children = 0;
    for (const Bound &b : kBounds) {
        if (!runReads(in, b.field))
            continue;
        const PlainNumber n = readPlain(fieldText(in, cargo, b.field), sep);
        // A field that is not a plain number, or that lies outside its bound, makes a refusal
        // thinkable; an infinite reading falls outside every bound.
        if (n.lex != Lex::Number || !(n.value >= b.lo && n.value <= b.hi))
            return true;
        if (b.field == "cantidadhijos" || b.field == "cantidadhijosdisc")
            children += n.value;
    }
    // The two child counts are also summed: each can sit inside its own bound while together they
    // pass 254, as 200 and 60 do.
    return children > 254;
}

// Narrows a 128-bit sum to Money, or gives nullopt when the sum leaves the int64 range, so the
// wiring checks skip amounts the engine could not have held.
std::optional<Money> fits(__int128 raw)
{
    if (raw > std::numeric_limits<std::int64_t>::max() || raw < std::numeric_limits<std::int64_t>::min())
        return std::nullopt;
    return Money::fromRaw(static_cast<std::int64_t>(raw));
}

// How the amounts feed one another: each item's base is made of amounts the
// receipt shows (and the two that can hide), so a base taken from the wrong
// items, or a wrong rate, shows up here whatever the input.
void checkWiring(const PayInput &in, const SelectedCargo &cargo, std::string_view sep,
                 const ReceiptRow *const (&byKind)[kRowKinds], Money jornada, Money adjustment)
{
    auto has = [&](RowKind k) { return byKind[k] != nullptr; };
    // Rows absent from the receipt count as zero in the sums.
    auto amt = [&](RowKind k) -> __int128 { return has(k) ? byKind[k]->amount.raw() : 0; };
    // A row is compared only when its expected value could be formed; a base that overflowed
    // leaves the row unchecked.
    auto same = [&](RowKind k, std::optional<Money> expected) {
        if (expected)
            PAGAREL_CHECK(byKind[k]->amount == *expected);
    };
    auto product = [](std::optional<Money> base, double rate) -> std::optional<Money> {
        if (!base)
            return std::nullopt;
        return Money::fromDouble(base->toDouble() * rate);
    };

    // The salary base is the 052 amount (or the hidden one), plus rows 001, 002 and 016, summed in
    // 128 bits.
    const __int128 salary = jornada.raw() + amt(R001) + amt(R002) + amt(R016);
    auto percentOf = [&](int percent) -> std::optional<Money> {
        // Multiplies before dividing and rounds once through fromDouble: a salary of 1000 in zone
        // 1 gives 20000, then 200.
        const auto base = fits(salary * percent);
        if (!base)
            return std::nullopt;
        return Money::fromDouble(base->toDouble() / 100.0);
    };
    if (has(R010))
        same(R010, percentOf(seniorityPercentOf(in.seniorityBracket)));
    if (has(R078))
        same(R078, percentOf(zonePercentOf(in.zona)));
    // Row 014 is 0.07 of row 006; checkReceipt has already required both rows before calling here.
    same(R014, product(byKind[R006]->amount, 0.07));

    // Row 188 is 0.07 of the salary plus the seniority and zone rows.
    const __int128 plusBase = salary + amt(R010) + amt(R078);
    same(R188, product(fits(plusBase), 0.07));

    // The contribution base adds rows 006, 014 and 188 and takes away the absence adjustment,
    // including one that no row shows; each ticked deduction is its rate of this base, and only
    // 332 also adds row 084.
    const __int128 contribution = plusBase + amt(R006) + amt(R014) + amt(R188) - adjustment.raw();
    const std::optional<Money> base = fits(contribution);
    for (const auto &[kind, rate] : {std::pair{R505, 0.03}, std::pair{R508, 0.03}, std::pair{R502, 0.16},
                                     std::pair{R504, 0.006}, std::pair{R512, 0.045}, std::pair{R510, 0.02}})
        if (has(kind))
            same(kind, product(base, rate));
    if (has(R332))
        same(R332, product(fits(contribution + amt(R084)), 0.02));

    // The guaranteed minimum, for positions above 900 basic points.
    std::int16_t basicPoints = 0;
    // parseInt16 must succeed and the value must exceed 900, so a basic points text of 900, or one
    // that fails to parse, rules row 172 out.
    const bool minimumApplies = in.category == Category::Cargo &&
                                parseInt16(cargo.basicText, sep, basicPoints) == ParseStatus::Ok && basicPoints > 900;
    if (!minimumApplies) {
        PAGAREL_CHECK(!has(R172));
    } else {
        // Row 078 times 1.07, or zero when no zone row shows, is taken out of the contribution
        // base together with rows 006 and 014.
        const auto z = product(byKind[R078] ? std::optional<Money>(byKind[R078]->amount) : Money(), 1.07);
        const auto estimateBase = z ? fits(contribution - amt(R006) - amt(R014) - z->raw()) : std::nullopt;
        const auto minimumBase =
            fits(jornada.raw() + amt(R001) + amt(R002) + amt(R010) + amt(R016) + amt(R188) + amt(R084) + amt(R113));
        if (estimateBase && minimumBase) {
            // Row 172 appears exactly when n is below 1290, and pays the gap: a minimum base of
            // 1200 and an estimate base of 1000 give n = 1200 - 196 = 1004, so row 172 is 286.
            const double n = minimumBase->toDouble() - estimateBase->toDouble() * 0.196;
            PAGAREL_CHECK(has(R172) == (n < 1290));
            if (has(R172))
                same(R172, Money::fromDouble(1290 - n));
        }
    }

    // The child allowance's rate follows the income.
    if (has(R1001)) {
        const auto familyBase = fits(jornada.raw() + amt(R001) + amt(R002) + amt(R006) + amt(R014) + amt(R016) +
                                     amt(R010) + amt(R188) + amt(R172) + amt(R078) + amt(R084) + amt(R113));
        // The child count comes from the row's own detail, which checkReceipt has already required
        // to be a whole number.
        const auto children = wholeDetail(byKind[R1001]->detail);
        if (familyBase && children) {
            // Per child it is 102 up to a base of 2300, 81 up to 3300, and 61 above that: three
            // children at a base of 2500 make 243.
            const int rate = *familyBase <= Money::whole(2300) ? 102 : *familyBase <= Money::whole(3300) ? 81 : 61;
            same(R1001, Money::whole(*children * rate));
        }
    }

    // Transport: kilometres × 0.195344 × 4, up to 234.61 from 301 km on.
    if (has(R029)) {
        std::int16_t km = 0;
        // Transport shows only with kilometres the run read, so parseInt16 must succeed here.
        PAGAREL_CHECK(parseInt16(in.cantkm, sep, km) == ParseStatus::Ok);
        // The cap test uses its own factor: 301 km gives 162.2 and hits the cap of raw 2346100,
        // that is 234.61, while 300 km gives 161.66 and pays 300 × 0.195344 × 4 = 234.41.
        same(R029, km * 0.13472 * 4 >= 161.8 ? Money::fromRaw(2346100) : Money::fromDouble(km * 0.195344 * 4));
    }
}

// Checks a receipt in passes: every text the run read is a number by the rule; rows are known and
// in order; rows follow their boxes; details and limits; family allowances; both totals rebuilt
// from the rows plus the amounts no row shows; the wiring; and the header.
void checkReceipt(const PayInput &in, const SelectedCargo &cargo, std::string_view sep, const Receipt &r)
{
    const Category cat = in.category;
    const bool isCargo = cat == Category::Cargo;
    const bool medio = cat == Category::HsMedio;

    // rowIndex is the count of rows filled in, within the receipt's fixed capacity.
    PAGAREL_CHECK(r.rowIndex >= 1 && r.rowIndex <= Receipt::kMaxRows);

    // Every text the run read must be a number by the rule.
    for (std::string_view f : kNumericFields)
        if (runReads(in, f))
            PAGAREL_CHECK(readPlain(fieldText(in, cargo, f), sep).lex != Lex::NotNumber);

    // Each row is filed by kind for the later checks, and its amount is added to its column's
    // running total in 128 bits.
    const ReceiptRow *byKind[kRowKinds] = {};
    int previous = -1;
    __int128 earnings = 0, deductions = 0;
    for (int i = 0; i < r.rowIndex; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        const int k = kindOf(row, cat);
        PAGAREL_CHECK(k >= 0);       // a known row, with its category's concept
        PAGAREL_CHECK(k > previous); // in the fixed order, each at most once
        PAGAREL_CHECK(row.column == kRows[k].column);
        // The amount text is held both to moneyText and to Money::text; only row 001 has no space
        // after '$'.
        const std::string expectedText = (k == R001 ? "$" : "$ ") + moneyText(row.amount.raw(), sep);
        PAGAREL_CHECK(row.amountText == expectedText);
        PAGAREL_CHECK(row.amountText == (k == R001 ? "$" : "$ ") + row.amount.text(sep));
        previous = k;
        byKind[k] = &row;
        (row.column == Column::Earnings ? earnings : deductions) += row.amount.raw();
    }
    auto has = [&](RowKind k) { return byKind[k] != nullptr; };
    auto amountOf = [&](RowKind k) { return byKind[k]->amount; };
    auto detailOf = [&](RowKind k) -> std::string_view { return byKind[k]->detail; };

    // Rows every receipt has.
    for (RowKind k : {R001, R006, R014, R113, R188})
        PAGAREL_CHECK(has(k));
    // Position rows only for a position.
    for (RowKind k : {R002, R052Full, R052Ext, R016, R172})
        PAGAREL_CHECK(isCargo || !has(k));

    // Rows switched by the form's boxes and options.
    PAGAREL_CHECK(has(R010) == (seniorityPercentOf(in.seniorityBracket) != 0));
    PAGAREL_CHECK(has(R078) == (zonePercentOf(in.zona) != 0));
    PAGAREL_CHECK(has(R029) == in.transporte);
    PAGAREL_CHECK(has(R1001) == in.hijos);
    PAGAREL_CHECK(has(R1002) == in.hijosdisc);
    PAGAREL_CHECK(has(R1010) == in.conyuge);
    for (const Deduction &d : kDeductions) {
        // Each deduction row shows exactly when its box is ticked, with its fixed rate text as the
        // detail.
        PAGAREL_CHECK(has(d.kind) == in.*d.box);
        if (has(d.kind))
            PAGAREL_CHECK(detailOf(d.kind) == d.detail);
    }
    // Only for a position does row 084 follow its box; for hours its presence is not tied to the
    // box here.
    if (isCargo)
        PAGAREL_CHECK(has(R084) == in.opincentivo);
    if (has(R084))
        PAGAREL_CHECK(amountOf(R084) > Money());

    // Details.
    const std::string_view hoursText = medio ? in.numerohorasmed : in.numerohorassup;
    // Row 001's detail is '1' for a position and the typed hours text otherwise.
    PAGAREL_CHECK(detailOf(R001) == (isCargo ? std::string_view("1") : hoursText));
    for (RowKind k : {R002, R052Full, R052Ext, R016, R029, R172, R1010})
        if (has(k))
            PAGAREL_CHECK(detailOf(k).empty());
    if (has(R010))
        PAGAREL_CHECK(detailOf(R010) == std::to_string(seniorityPercentOf(in.seniorityBracket)) + " %");
    if (has(R078))
        PAGAREL_CHECK(detailOf(R078) == std::to_string(zonePercentOf(in.zona)) + " %");
    // The 014 detail follows the separator, while the 188 detail is '7.0' whatever the separator.
    PAGAREL_CHECK(detailOf(R014) == "0" + std::string(sep) + "7");
    PAGAREL_CHECK(detailOf(R188) == "7.0");
    if (isCargo) {
        PAGAREL_CHECK(detailOf(R006).empty());
        PAGAREL_CHECK(detailOf(R113).empty());
        if (has(R084))
            PAGAREL_CHECK(detailOf(R084).empty());
        // For a position, row 113 is a flat 100 or 200 and row 006 lies between 0 and 725.
        PAGAREL_CHECK(amountOf(R113) == Money::whole(100) || amountOf(R113) == Money::whole(200));
        PAGAREL_CHECK(amountOf(R006) >= Money() && amountOf(R006) <= Money::whole(725));
    } else {
        // For hours, each detail shows the typed text or the cap (30 for medio; 15 or 24 for
        // superior), and the amounts have their own ceilings.
        PAGAREL_CHECK(hoursDetailOk(detailOf(R006), in.numhorascod06, medio ? "30" : "15"));
        PAGAREL_CHECK(hoursDetailOk(detailOf(R113), in.numhorascod113, medio ? "30" : "24"));
        if (has(R084))
            PAGAREL_CHECK(hoursDetailOk(detailOf(R084), in.numhorasincen, medio ? "30" : "24"));
        PAGAREL_CHECK(amountOf(R006) <= Money::whole(medio ? 282 : 141));
        PAGAREL_CHECK(amountOf(R113) <= Money::whole(200));
        if (has(R084))
            PAGAREL_CHECK(amountOf(R084) <= Money::whole(220));
    }

    // Family allowances: counts in the details, flat amounts.
    int children = 0;
    if (has(R1001)) {
        const auto n = wholeDetail(detailOf(R1001));
        PAGAREL_CHECK(n && *n >= 0 && *n <= 255);
        const std::int64_t a = amountOf(R1001).raw();
        // The child amount is the count at one of the three rates, in raw ten-thousandths: 2
        // children at 81 is raw 1620000.
        PAGAREL_CHECK(a == *n * 102LL * 10000 || a == *n * 81LL * 10000 || a == *n * 61LL * 10000);
        children += *n;
    }
    if (has(R1002)) {
        const auto n = wholeDetail(detailOf(R1002));
        PAGAREL_CHECK(n && *n >= 0 && *n <= 81);
        PAGAREL_CHECK(amountOf(R1002) == Money::whole(*n * 400));
        children += *n;
    }
    // Row 1003 appears once both child counts together reach three, with the total as its detail
    // and a flat 3 as its amount.
    PAGAREL_CHECK(has(R1003) == (children >= 3));
    if (has(R1003)) {
        PAGAREL_CHECK(detailOf(R1003) == std::to_string(children));
        PAGAREL_CHECK(amountOf(R1003) == Money::whole(3));
    }
    if (has(R1010))
        PAGAREL_CHECK(amountOf(R1010) == Money::whole(15));
    if (has(R029))
        PAGAREL_CHECK(amountOf(R029) <= Money::fromRaw(2346100)); // negative kilometres pay below 0

    // Earnings total: every earnings row once, except that the two 052 rows
    // show one and the same jornadaSum, which the total counts once. When no
    // 052 row shows, a jornadaSum of zero or below (points under 1) is still
    // in the total though no row shows it.
    Money jornada;
    // When both 052 rows show they must be equal, and the total counts them once, so one is taken
    // back out.
    if (has(R052Full) && has(R052Ext)) {
        PAGAREL_CHECK(amountOf(R052Full) == amountOf(R052Ext));
        earnings -= amountOf(R052Full).raw();
    }
    if (has(R052Full) || has(R052Ext))
        jornada = amountOf(has(R052Full) ? R052Full : R052Ext);
    // For a position with neither 052 row, both point texts must be below 1 and their 0.825
    // products must sum to zero or less: -2 full and 0 extended points add -1.65 to earnings
    // though no row shows it.
    if (isCargo && !has(R052Full) && !has(R052Ext)) {
        std::int16_t full = 0, extended = 0;
        PAGAREL_CHECK(parseInt16(cargo.fullDayText, sep, full) == ParseStatus::Ok);
        PAGAREL_CHECK(parseInt16(cargo.extendedDayText, sep, extended) == ParseStatus::Ok);
        PAGAREL_CHECK(full < 1 && extended < 1);
        const auto hidden = Money::fromDouble(full * 0.825)->plus(*Money::fromDouble(extended * 0.825));
        PAGAREL_CHECK(hidden && *hidden <= Money());
        earnings += hidden->raw();
        jornada = *hidden;
    }
    PAGAREL_CHECK(earnings == r.totalEarnings.raw());

    // Deductions total: every deduction row, plus the absence adjustment,
    // which row 440 shows only when it is above 0 (a negative productivity
    // plus gives a negative adjustment that no row shows).
    double days = 0;
    // The absence days must parse; 1, 2 or 3 days take a quarter, a half or three quarters of row
    // 188, more than 3 take all of it, and anything else, 1.5 included, takes none.
    PAGAREL_CHECK(parseDouble(in.dinasist, sep, days) == ParseStatus::Ok);
    const Money productivity = amountOf(R188);
    Money adjustment;
    if (days == 1)
        adjustment = *productivity.times(0.25);
    else if (days == 2)
        adjustment = *productivity.times(0.5);
    else if (days == 3)
        adjustment = *productivity.times(0.75);
    else if (days > 3)
        adjustment = productivity;
    // Row 440 shows only a positive adjustment; a negative one still counts in the deductions
    // total.
    PAGAREL_CHECK(has(R440) == (adjustment > Money()));
    if (has(R440)) {
        PAGAREL_CHECK(amountOf(R440) == adjustment);
        PAGAREL_CHECK(detailOf(R440) == in.dinasist);
    } else {
        deductions += adjustment.raw();
    }
    PAGAREL_CHECK(deductions == r.totalDeductions.raw());
    // The two 3 % rows are taken from the same base, so they must be equal.
    if (has(R505) && has(R508))
        PAGAREL_CHECK(amountOf(R505) == amountOf(R508));

    checkWiring(in, cargo, sep, byKind, jornada, adjustment);

    // Net pay is compared in 128 bits, so the difference of the totals cannot wrap before the
    // comparison.
    PAGAREL_CHECK(static_cast<__int128>(r.netPay.raw()) ==
                  static_cast<__int128>(r.totalEarnings.raw()) - r.totalDeductions.raw());
    PAGAREL_CHECK(r.thaberes == "$ " + moneyText(r.totalEarnings.raw(), sep));
    PAGAREL_CHECK(r.tdescuentos == "$ " + moneyText(r.totalDeductions.raw(), sep));
    PAGAREL_CHECK(r.liquido == "$ " + moneyText(r.netPay.raw(), sep));

    // Header.
    if (isCargo) {
        PAGAREL_CHECK(r.Label11 == "Código del cargo");
        PAGAREL_CHECK(r.panelShown);
        PAGAREL_CHECK(r.carsel == cargo.nameText);
        // A row outside the catalogue counts as none.
        const auto valid = [](std::optional<int> row) {
            return row && *row >= 0 && *row < PositionCatalogue::rowCount();
        };
        PAGAREL_CHECK(r.numcargo == (valid(cargo.codeRow) ? PositionCatalogue::rowAt(*cargo.codeRow).code : ""));
        PAGAREL_CHECK(r.punbasicos == (valid(cargo.row) ? PositionCatalogue::rowAt(*cargo.row).basicPoints : ""));
    } else {
        PAGAREL_CHECK(r.Label11 == "Cantidad de horas");
        PAGAREL_CHECK(!r.panelShown);
        PAGAREL_CHECK(r.carsel == (medio ? "Horas de nivel medio" : "Horas de nivel superior"));
        PAGAREL_CHECK(r.numcargo == hoursText);
        PAGAREL_CHECK(!r.punbasicos.empty());
        // An hours receipt's points text uses the separator, so '.' may appear in it only when '.'
        // is the separator.
        PAGAREL_CHECK(r.punbasicos.view().find('.') == std::string::npos || sep == ".");
    }
    PAGAREL_CHECK(r.docente == in.Docente);
    // Text10 must be empty on every computed receipt.
    PAGAREL_CHECK(r.Text10.empty());
}

// Compares only the rows in use, field by field, then the header and totals; rows past rowIndex
// may differ freely.
bool sameReceipt(const Receipt &a, const Receipt &b)
{
    if (a.rowIndex != b.rowIndex)
        return false;
    for (int i = 0; i < a.rowIndex; ++i) {
        const ReceiptRow &x = a.rows[static_cast<std::size_t>(i)];
        const ReceiptRow &y = b.rows[static_cast<std::size_t>(i)];
        if (x.code != y.code || x.detail != y.detail || x.conceptText != y.conceptText || x.column != y.column ||
            x.amount != y.amount || x.amountText != y.amountText)
            return false;
    }
    return a.Label11 == b.Label11 && a.numcargo == b.numcargo && a.punbasicos == b.punbasicos && a.carsel == b.carsel &&
           a.panelShown == b.panelShown && a.docente == b.docente && a.Text10 == b.Text10 &&
           a.totalEarnings == b.totalEarnings && a.totalDeductions == b.totalDeductions && a.netPay == b.netPay &&
           a.thaberes == b.thaberes && a.tdescuentos == b.tdescuentos && a.liquido == b.liquido;
}

// Outcomes match when they hold the same alternative and, for a receipt or a refusal, the same
// contents; any other alternative has no contents to compare.
bool sameOutcome(const PayOutcome &a, const PayOutcome &b)
{
    if (a.index() != b.index())
        return false;
    if (const auto *ra = std::get_if<Receipt>(&a))
        return sameReceipt(*ra, std::get<Receipt>(b));
    if (const auto *fa = std::get_if<Refusal>(&a)) {
        const auto &fb = std::get<Refusal>(b);
        return fa->field == fb.field && fa->message == fb.message;
    }
    return true;
}

// Turns UTF-8 into a QString, so texts parsed back by Qt can be compared with the receipt's byte
// strings.
QString q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

// Mirrors which texts the run reads: none without a category, absence days always, kilometres and
// child counts only with their boxes, the five point texts for a position, and for hours the three
// code texts plus the hours text of the chosen level.
bool runReads(const PayInput &in, std::string_view f)
{
    if (in.category == Category::None)
        return false;
    if (f == "dinasist")
        return true;
    if (f == "cantkm")
        return in.transporte;
    if (f == "cantidadhijos")
        return in.hijos;
    if (f == "cantidadhijosdisc")
        return in.hijosdisc;
    if (in.category == Category::Cargo)
        return f == "punbas" || f == "compbas" || f == "jorcom" || f == "proljor" || f == "tardif";
    if (f == "numhorascod06" || f == "numhorasincen" || f == "numhorascod113")
        return true;
    return f == (in.category == Category::HsMedio ? "numerohorasmed" : "numerohorassup");
}

// Looks the name up in the field table and returns the text through its member pointer, from the
// input or the selection; an unknown name gives an empty view.
std::string_view fieldText(const PayInput &in, const SelectedCargo &cargo, std::string_view f)
{
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldInfo &info = fieldInfo(static_cast<Field>(i));
        if (info.control != f)
            continue;
        if (info.text)
            return in.*info.text;
        if (info.cargoText)
            return cargo.*info.cargoText;
    }
    return {};
}

// Every numeric text is read both ways, even those the run skips: NotNumber must be refused as
// NotANumber, an infinite reading must be OutOfRange, and a finite one must parse to the very same
// double; Unsure texts are not compared.
void checkOutcome(const PayInput &in, const SelectedCargo &cargo, std::string_view sep, const PayOutcome &outcome)
{
    // The engine reads every plain number as the nearest double, and nothing else.
    for (std::string_view f : kNumericFields) {
        const std::string_view text = fieldText(in, cargo, f);
        const PlainNumber n = readPlain(text, sep);
        double v = 0;
        const ParseStatus st = parseDouble(text, sep, v);
        if (n.lex == Lex::NotNumber)
            PAGAREL_CHECK(st == ParseStatus::NotANumber);
        if (n.lex != Lex::Number)
            continue;
        if (std::isinf(n.value)) {
            PAGAREL_CHECK(st == ParseStatus::OutOfRange);
        } else {
            PAGAREL_CHECK(st == ParseStatus::Ok);
            PAGAREL_CHECK(v == n.value);
        }
    }
    // NoCategory comes back exactly when no category is chosen.
    PAGAREL_CHECK(std::holds_alternative<NoCategory>(outcome) == (in.category == Category::None));
    if (const auto *r = std::get_if<Receipt>(&outcome)) {
        checkReceipt(in, cargo, sep, *r);
        return;
    }
    if (const auto *refusal = std::get_if<Refusal>(&outcome)) {
        // A refusal must name a field the run reads and carry a non-empty UTF-8 message.
        PAGAREL_CHECK(!refusal->field.empty());
        PAGAREL_CHECK(runReads(in, refusal->field));
        PAGAREL_CHECK(!refusal->message.empty());
        PAGAREL_CHECK(validUtf8(refusal->message));
        // "Type a number" is only said of a text that is not one.
        if (refusal->message.find("escriba un número, por ejemplo") != std::string::npos)
            PAGAREL_CHECK(readPlain(fieldText(in, cargo, refusal->field), sep).lex != Lex::Number);
        // Plain, moderate numbers everywhere: nothing to refuse.
        PAGAREL_CHECK(refusalPossible(in, cargo, sep));
    }
}

void checkRepeatable(const PayCalculator &calc, const PayInput &in, const SelectedCargo &cargo, const PayOutcome &first)
{
    // The same input must give the same outcome on a second run.
    PAGAREL_CHECK(sameOutcome(first, calc.run(in, cargo)));

    // A long receipt first (position 808, every box), then this input into the same outcome.
    static const auto [longInput, longCargo] = [] {
        PayInput i;
        i.category = Category::Cargo;
        i.seniorityBracket = 12;
        i.zona = 4;
        i.transporte = true;
        i.cantkm = "301";
        i.hijos = i.hijosdisc = i.conyuge = true;
        i.cantidadhijos = "7";
        i.cantidadhijosdisc = "5";
        i.dinasist = "2";
        i.Iosper = i.Osplad = i.APORTEJUB = i.Ley4035 = i.VELDOR = i.cajacomp = i.Seguro3011 = true;
        i.Docente = "Otra Persona";
        SelectedCargo c = selectionAfterTyping("808");
        c.extendedDayText = "10";
        c.tardifText = "150";
        return std::pair{i, c};
    }();
    PayOutcome reused = calc.run(longInput, longCargo);
    PAGAREL_CHECK(std::holds_alternative<Receipt>(reused));
    // Running the fuzzed input into that outcome must give what a fresh run gave, so rows or texts
    // left over from the longer receipt would show.
    calc.run(in, cargo, reused);
    PAGAREL_CHECK(sameOutcome(first, reused));
}

// Writes the receipt as the command line does and parses it back with Qt: one line, an object of
// exactly seven keys, a header whose four texts and panel flag match, and one five-key object per
// row.
void checkReceiptJson(const Receipt &r)
{
    std::string out;
    cli::appendReceiptJson(out, r);
    PAGAREL_CHECK(out.find('\n') == std::string::npos); // one answer, one line
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &pe);
    PAGAREL_CHECK(pe.error == QJsonParseError::NoError && doc.isObject());
    const QJsonObject o = doc.object();
    const QJsonObject h = o.value(QLatin1String("header")).toObject();
    PAGAREL_CHECK(h.value(QLatin1String("Label11")).toString() == q(r.Label11));
    PAGAREL_CHECK(h.value(QLatin1String("numcargo")).toString() == q(r.numcargo));
    PAGAREL_CHECK(h.value(QLatin1String("punbasicos")).toString() == q(r.punbasicos));
    PAGAREL_CHECK(h.value(QLatin1String("carsel")).toString() == q(r.carsel));
    // The default is the opposite of the expected flag, so a missing or non-boolean panel fails.
    PAGAREL_CHECK(h.value(QLatin1String("panel")).toBool(!r.panelShown) == r.panelShown);
    const QJsonArray rows = o.value(QLatin1String("rows")).toArray();
    PAGAREL_CHECK(rows.size() == r.rowIndex);
    for (int i = 0; i < r.rowIndex; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        const QJsonObject j = rows.at(i).toObject();
        PAGAREL_CHECK(j.size() == 5);
        PAGAREL_CHECK(j.value(QLatin1String("code")).toString() == q(row.code));
        PAGAREL_CHECK(j.value(QLatin1String("detail")).toString() == q(row.detail));
        PAGAREL_CHECK(j.value(QLatin1String("concept")).toString() == q(row.conceptText));
        PAGAREL_CHECK(j.value(QLatin1String("column")).toString() ==
                      (row.column == Column::Earnings ? QLatin1String("haberes") : QLatin1String("descuentos")));
        PAGAREL_CHECK(j.value(QLatin1String("amount")).toString() == q(row.amountText));
    }
    PAGAREL_CHECK(o.value(QLatin1String("thaberes")).toString() == q(r.thaberes));
    PAGAREL_CHECK(o.value(QLatin1String("tdescuentos")).toString() == q(r.tdescuentos));
    PAGAREL_CHECK(o.value(QLatin1String("liquido")).toString() == q(r.liquido));
    PAGAREL_CHECK(o.value(QLatin1String("docente")).toString() == q(r.docente));
    // The date is only required to be a string; its value is not compared.
    PAGAREL_CHECK(o.value(QLatin1String("fecha")).isString());
    PAGAREL_CHECK(o.size() == 7);
}

// Each row's explanation and each total's must end in ' = ' and the amount written with the
// receipt's own separator, with some text before it.
void checkExplanations(const Receipt &r)
{
    const std::string_view sep = r.decimalSeparator();
    const auto endsWithAmount = [&](const std::string &text, Money amount) {
        const std::string tail = " = " + amount.text(sep);
        return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
    };
    for (int i = 0; i < r.rowIndex; ++i)
        PAGAREL_CHECK(endsWithAmount(explainRow(r, i), r.rows[static_cast<std::size_t>(i)].amount));
    PAGAREL_CHECK(endsWithAmount(explainTotal(r, Total::Earnings), r.totalEarnings));
    PAGAREL_CHECK(endsWithAmount(explainTotal(r, Total::Deductions), r.totalDeductions));
    PAGAREL_CHECK(endsWithAmount(explainTotal(r, Total::Net), r.netPay));
}

// An empty field must come out as JSON null and any other as that text; the message must come back
// unchanged.
void checkErrorJson(std::string_view field, std::string_view message)
{
    std::string out;
    cli::appendErrorJson(out, field, message);
    PAGAREL_CHECK(out.find('\n') == std::string::npos);
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &pe);
    PAGAREL_CHECK(pe.error == QJsonParseError::NoError && doc.isObject());
    const QJsonObject e = doc.object().value(QLatin1String("error")).toObject();
    if (field.empty())
        PAGAREL_CHECK(e.value(QLatin1String("field")).isNull());
    else
        PAGAREL_CHECK(e.value(QLatin1String("field")).toString() == q(field));
    PAGAREL_CHECK(e.value(QLatin1String("message")).toString() == q(message));
}

} // namespace pagarel::fuzz
