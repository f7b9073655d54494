/*
 * Builds the Spanish-language explanations shown beside a pay receipt's rows and totals, and the
 * reason each row kind that was not written is absent. An exact decimal class reworks each row's
 * product digit by digit from the factors as they are displayed. The result can then show the
 * paper figure and say whether it equals the stored amount, rounds to it, or differs because of
 * binary arithmetic. A small text builder gathers the phrases with the run's decimal separator,
 * and helpers write the terms of a base, the codes a base leaves out and the bands of the scale's
 * tables. explain dispatches on a row's item; explainRow, explainTotal, whyNotPaid and rowsNotPaid
 * are the entry points, and rowsNotPaid calls whyNotPaid for each item with no written row.
 */
#include "explain.h"

#include "catalogue.h"
#include "fields.h"
#include "numtext.h"
#include "run_context.h"
#include "scale.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace pagarel
{

namespace
{

// Written with spaces around it when it separates terms; the amount after it is then shown without
// its own sign.
constexpr std::string_view kMinus = " - "; // the receipt writes its negative amounts with "-" too

// An exact decimal number, digits × 10^-scale: a product as it is worked
// out on paper, digit by digit, with nothing lost to binary.
class Decimal
{
public:
    // A default Decimal is zero: digits "0", scale 0, not negative.
    Decimal() = default;

    // "-12.5" or "1.5e-05", with a full stop.
    static Decimal parse(std::string_view text)
    {
        // Takes the sign first, then splits off the exponent, then gathers the digits, counting
        // those after the point as the scale, and finally folds the exponent into the scale.
        // Example: "1.5e-05" gives digits "15" at scale 1, and the exponent -5 raises the scale to
        // 6, which is 0,000015. "1.5e3" gives scale 1, shift 1, scale 0 and two appended zeros,
        // which is 1500.
        Decimal d;
        d.digits_.clear();
        if (!text.empty() && text.front() == '-') {
            d.negative_ = true;
            text.remove_prefix(1);
        }
        int exponent = 0;
        if (const std::size_t e = text.find_first_of("eE"); e != std::string_view::npos) {
            std::string_view power = text.substr(e + 1);
            if (!power.empty() && power.front() == '+')
                power.remove_prefix(1);
            // When the exponent text does not parse, from_chars leaves exponent at 0 and the power
            // is ignored.
            std::from_chars(power.data(), power.data() + power.size(), exponent);
            text = text.substr(0, e);
        }
        bool point = false;
        for (char c : text) {
            if (c == '.') {
                point = true;
                continue;
            }
            // Any other character, such as a second sign or a comma, is skipped rather than
            // rejected.
            if (c < '0' || c > '9')
                continue;
            d.digits_ += c;
            d.scale_ += point ? 1 : 0;
        }
        if (d.digits_.empty())
            d.digits_ = "0";
        // Bounds the number of zeros appended or the scale added, so an absurd exponent cannot
        // build a huge digit string.
        exponent = std::clamp(exponent, -400, 400);
        // A positive exponent first uses up fractional places and then appends zeros for whatever
        // remains of it.
        if (exponent > 0) {
            const int shift = std::min(exponent, d.scale_);
            d.scale_ -= shift;
            d.digits_.append(static_cast<std::size_t>(exponent - shift), '0');
        } else {
            d.scale_ -= exponent;
        }
        d.normalize();
        return d;
    }
    // As its text form shows it: the number a reader sees.
    static Decimal shown(double v) { return parse(formatDouble(v, ".")); }
    // Money is written with a full stop so that parse reads it whatever separator the run uses.
    static Decimal of(Money m) { return parse(m.text(".")); }
    static Decimal whole(long long v) { return parse(std::to_string(v)); }
    // The double's own value, every digit of it; empty when too large to be an amount.
    static std::optional<Decimal> exactly(double v)
    {
        // Bounding the magnitude keeps the integer part to at most 18 digits, so it fits the
        // buffer alongside up to 1100 decimals.
        if (!std::isfinite(v) || std::fabs(v) >= 1e18)
            return std::nullopt;
        // A double has as many decimals as binary places after its point: at most 53 - its exponent.
        int exponent = 0;
        // frexp gives v = m × 2^exponent with m in [0.5, 1). Example: 0.1 is 0.8 × 2^-3, so 56
        // decimals print its binary value exactly.
        std::frexp(v, &exponent);
        // Large doubles have no binary fraction left, so the places go down to 0; the upper bound
        // keeps the text inside the 1200-char buffer.
        const int places = std::clamp(53 - exponent, 0, 1100);
        std::array<char, 1200> buf{};
        const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, places);
        // A conversion that does not fit the buffer gives no value instead of a truncated number.
        if (res.ec != std::errc())
            return std::nullopt;
        return parse(std::string_view(buf.data(), static_cast<std::size_t>(res.ptr - buf.data())));
    }

    // Schoolbook multiplication: digit i of this and digit j of the other add into column i+j+1, a
    // right-to-left pass turns each column into one digit plus a carry, the scales add, and the
    // signs combine by exclusive or. Example: 12 × 34 collects columns [0,3,10,8], carrying gives
    // "0408", and normalize leaves 408.
    Decimal times(const Decimal &o) const
    {
        std::vector<int> acc(digits_.size() + o.digits_.size(), 0);
        for (std::size_t i = digits_.size(); i-- > 0;)
            for (std::size_t j = o.digits_.size(); j-- > 0;)
                acc[i + j + 1] += (digits_[i] - '0') * (o.digits_[j] - '0');
        // Column 0 receives only carries and needs no pass of its own, since the product always
        // fits the sum of the two lengths.
        for (std::size_t k = acc.size(); k-- > 1;) {
            acc[k - 1] += acc[k] / 10;
            acc[k] %= 10;
        }
        Decimal d;
        d.digits_.clear();
        for (int v : acc)
            d.digits_ += static_cast<char>('0' + v);
        d.scale_ = scale_ + o.scale_;
        d.negative_ = negative_ != o.negative_;
        d.normalize();
        return d;
    }
    Decimal plus(const Decimal &o) const { return add(o, false); }
    Decimal minus(const Decimal &o) const { return add(o, true); }

    // Returns -1, 0 or 1. A different sign decides at once; zero is never negative after
    // normalize, so a zero result of minus compares equal to a parsed zero.
    int compare(const Decimal &o) const
    {
        if (negative_ != o.negative_)
            return negative_ ? -1 : 1;
        const int m = compareMagnitude(*this, o);
        return negative_ ? -m : m;
    }

    // Trailing fractional zeros have already been dropped by normalize, so 0,50 reports 1.
    int fractionDigits() const { return scale_; }
    // The digits after dropping leading zeros of the fraction: 0,000125 has 3.
    int significantDigits() const
    {
        // An all-zero value counts as one significant digit.
        std::size_t first = digits_.find_first_not_of('0');
        return first == std::string::npos ? 1 : static_cast<int>(digits_.size() - first);
    }
    // Exactly half a ten-thousandth away from two neighbours: five decimals, the last a 5.
    bool isTenThousandthHalf() const { return scale_ == 5 && digits_.back() == '5'; }

    // Rounded to `places` decimals, ties to even.
    Decimal rounded(int places) const
    {
        // Already within `places` decimals: nothing is cut and no trailing zeros are added.
        if (scale_ <= places)
            return *this;
        // A small number keeps fewer digits than its scale: 0,000016 is "16"
        // at scale 6. The zeros before them count when cutting.
        const std::size_t dropped = static_cast<std::size_t>(scale_ - places);
        std::string all = digits_;
        if (all.size() <= dropped)
            all.insert(0, dropped + 1 - all.size(), '0');
        const std::size_t cut = all.size() - dropped;
        Decimal d;
        d.negative_ = negative_;
        d.digits_ = all.substr(0, cut);
        d.scale_ = places;
        const std::string rest = all.substr(cut);
        // The first dropped digit decides; the digits after it only tell an exact half from a
        // value above it.
        const char first = rest.front();
        const bool more = rest.find_first_not_of('0', 1) != std::string::npos;
        // Ties go to the even neighbour: 1,00005 keeps 1,0000 because its last kept digit 0 is
        // even, while 1,00015 becomes 1,0002.
        const bool lastOdd = !d.digits_.empty() && (d.digits_.back() - '0') % 2 == 1;
        if (first > '5' || (first == '5' && (more || lastOdd)))
            d = d.add(unit(places, negative_), false);
        if (d.digits_.empty())
            d.digits_ = "0";
        d.normalize();
        return d;
    }
    // To `significant` significant digits, ties to even.
    Decimal toSignificant(int significant) const
    {
        // Extra digits are removed by rounding at that many fewer decimals. Example: 17
        // significant digits at scale 10 round to 8 decimals. An integer part longer than
        // `significant` is never rounded into tens, because the places never go below 0.
        const int extra = significantDigits() - significant;
        return extra > 0 ? rounded(std::max(0, scale_ - extra)) : *this;
    }

    std::string text(std::string_view sep) const
    {
        // Pads with leading zeros so at least one digit stands before the separator: "16" at scale
        // 6 reads 0,000016.
        std::string s = negative_ ? "-" : "";
        const auto scale = static_cast<std::size_t>(scale_);
        std::string digits = digits_;
        if (digits.size() <= scale)
            digits.insert(0, scale + 1 - digits.size(), '0');
        s.append(digits, 0, digits.size() - scale);
        // A whole number is written without a separator.
        if (scale) {
            s += sep;
            s.append(digits, digits.size() - scale, scale);
        }
        return s;
    }

private:
    // One unit in the last of `places` decimals, used to round a cut value up.
    static Decimal unit(int places, bool negative)
    {
        Decimal d;
        d.digits_ = "1";
        d.scale_ = places;
        d.negative_ = negative;
        return d;
    }
    // Digits aligned to a common scale.
    static std::string aligned(const Decimal &d, int scale, std::size_t width)
    {
        // Right-pads with zeros up to the common scale and left-pads to `width`, so a plain string
        // comparison of two aligned values matches their numeric order. Expects scale to be at
        // least d.scale_.
        std::string s = d.digits_ + std::string(static_cast<std::size_t>(scale - d.scale_), '0');
        return std::string(width > s.size() ? width - s.size() : 0, '0') + s;
    }
    static int compareMagnitude(const Decimal &a, const Decimal &b)
    {
        // Width is the longer of the two aligned lengths, so neither value is truncated.
        const int scale = std::max(a.scale_, b.scale_);
        const std::size_t width = std::max(a.digits_.size() + static_cast<std::size_t>(scale - a.scale_),
                                           b.digits_.size() + static_cast<std::size_t>(scale - b.scale_));
        const int c = aligned(a, scale, width).compare(aligned(b, scale, width));
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    Decimal add(const Decimal &o, bool subtract) const
    {
        // Subtraction is addition with the other sign flipped; equal signs then add magnitudes and
        // different signs subtract the smaller from the larger. Example: 1,5 plus -0,25 aligns
        // "0150" and "0025" at scale 2, subtracts to "0125" and keeps this value's sign, giving
        // 1,25.
        const bool otherNegative = o.negative_ != subtract;
        const int scale = std::max(scale_, o.scale_);
        const std::size_t width = std::max(digits_.size() + static_cast<std::size_t>(scale - scale_),
                                           o.digits_.size() + static_cast<std::size_t>(scale - o.scale_)) +
                                  1;
        std::string a = aligned(*this, scale, width);
        std::string b = aligned(o, scale, width);
        Decimal d;
        d.scale_ = scale;
        d.digits_.assign(width, '0');
        if (negative_ == otherNegative) {
            int carry = 0;
            for (std::size_t k = width; k-- > 0;) {
                const int v = (a[k] - '0') + (b[k] - '0') + carry;
                d.digits_[k] = static_cast<char>('0' + v % 10);
                carry = v / 10;
            }
            d.negative_ = negative_;
        } else {
            // Both strings have the same width, so comparing the strings compares the magnitudes.
            bool aBigger = a >= b;
            if (!aBigger)
                std::swap(a, b);
            int borrow = 0;
            for (std::size_t k = width; k-- > 0;) {
                int v = (a[k] - '0') - (b[k] - '0') - borrow;
                borrow = v < 0 ? 1 : 0;
                d.digits_[k] = static_cast<char>('0' + (v + 10) % 10);
            }
            // The result takes the sign of the larger magnitude; equal magnitudes give zero, which
            // normalize makes non-negative.
            d.negative_ = aBigger ? negative_ : otherNegative;
        }
        d.normalize();
        return d;
    }
    void normalize()
    {
        // Drops trailing fractional zeros so that equal values share one form; scale falls with
        // each zero dropped.
        while (scale_ > 0 && digits_.size() > 1 && digits_.back() == '0') {
            digits_.pop_back();
            --scale_;
        }
        if (scale_ > 0 && digits_.size() == 1 && digits_ == "0")
            scale_ = 0;
        // Strips leading zeros, but only from a string longer than scale + 1 digits, and never
        // below that length, so "0408" at scale 0 becomes "408".
        const std::size_t keep = static_cast<std::size_t>(scale_) + 1;
        const std::size_t first = digits_.find_first_not_of('0');
        const std::size_t lead = first == std::string::npos ? digits_.size() : first;
        if (digits_.size() > keep)
            digits_.erase(0, std::min(lead, digits_.size() - keep));
        if (digits_.empty())
            digits_ = "0";
        // Any all-zero result becomes the one canonical zero: "0", scale 0, not negative.
        if (digits_.find_first_not_of('0') == std::string::npos) {
            negative_ = false;
            digits_ = "0";
            scale_ = 0;
        }
    }

    // The value is ± digits_ × 10^-scale_.
    bool negative_ = false;
    std::string digits_ = "0";
    int scale_ = 0;
};

// The caption of a check box of the data-entry form, as the form labels it.
std::string_view boxCaption(bool PayInput::*box)
{
    // Looks up the form field bound to this member pointer and returns its caption.
    return fieldOf(box).caption;
}

// "a, b y c".
std::string spanishList(const std::vector<std::string_view> &items)
{
    // Items are joined with ", " and the last with " y ": {"084", "113", "188"} reads "084, 113 y
    // 188"; a single item stands alone and an empty list gives "".
    std::string s;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            s += i + 1 == items.size() ? " y " : ", ";
        s += items[i];
    }
    return s;
}

// Builds one explanation with the run's decimal separator.
class Text
{
public:
    // Only a view of the separator is kept, so the text it refers to must outlive the Text.
    explicit Text(std::string_view sep) : sep_(sep) {}

    Text &operator<<(std::string_view s)
    {
        out_ += s;
        return *this;
    }
    Text &money(Money m)
    {
        m.appendText(out_, sep_);
        return *this;
    }
    Text &number(double d)
    {
        out_ += formatDouble(d, sep_);
        return *this;
    }
    Text &decimal(const Decimal &d)
    {
        out_ += d.text(sep_);
        return *this;
    }
    Text &whole(long long v)
    {
        // 24 characters hold any long long with its sign, so to_chars cannot fail here.
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, v);
        out_.append(buf, res.ptr);
        return *this;
    }
    // A rate as a percentage: 0.196 reads "19,6 %".
    Text &percent(double rate)
    {
        // The rate is taken as it is displayed and multiplied exactly, so 0.196 reads 19,6 and
        // never shows binary noise.
        decimal(Decimal::shown(rate).times(Decimal::whole(100)));
        out_ += " %";
        return *this;
    }
    // "1 hora", "2 horas", "12,5 horas".
    Text &count(double n, std::string_view one, std::string_view many)
    {
        number(n);
        out_ += ' ';
        // The singular form is used only for exactly 1; 0 and 1,5 take the plural.
        out_ += n == 1 ? one : many;
        return *this;
    }
    // A sum or difference of amounts: "a + b - c".
    Text &term(Money m, bool first)
    {
        // The first term keeps its own sign. A later negative term is written after " - " as its
        // negation; when minus gives no value, the amount is written as it is.
        if (first) {
            money(m);
        } else if (m < Money()) {
            out_ += kMinus;
            money(Money::fromRaw(0).minus(m).value_or(m));
        } else {
            out_ += " + ";
            money(m);
        }
        return *this;
    }

    // A number that a product gives, as worked out on paper; one with more
    // digits than any amount or rate carries reads to 15 significant digits.
    Text &worked(const Decimal &d)
    {
        // A value with more than 15 significant digits is marked "≈" and rounded half to even.
        if (d.significantDigits() > 15) {
            out_ += "≈ ";
            return decimal(d.toSignificant(15));
        }
        return decimal(d);
    }

    // " = amount", preceded by the product worked out on paper when it is not
    // the amount itself. On a product exactly half a ten-thousandth from two
    // amounts, says which way the run's binary arithmetic took it.
    std::string result(Money amount, double binary, const std::optional<Decimal> &product)
    {
        // Compares the paper product with the amount. When they are equal, only " = amount" is
        // written; otherwise the product follows, with a note on how the stored amount came from
        // it.
        if (product) {
            const Decimal target = Decimal::of(amount);
            if (product->compare(target) != 0) {
                out_ += " = ";
                worked(*product);
                // A tie at the fifth decimal: when the double's exact value is the tie itself,
                // rounding went to the even neighbour. Otherwise the double lay just to one side,
                // and the amount being below the product shows it lay below.
                if (product->isTenThousandthHalf()) {
                    const auto exact = Decimal::exactly(binary);
                    if (exact && exact->compare(*product) == 0)
                        out_ += ", en la mitad justa, redondeado al par";
                    else
                        out_ += target.compare(*product) < 0
                                    ? ", en la mitad justa; en binario la cuenta queda apenas por debajo, redondeado"
                                    : ", en la mitad justa; en binario la cuenta queda apenas por encima, redondeado";
                } else if (product->fractionDigits() <= 4 || product->rounded(4).compare(target) != 0) {
                    out_ += ", que en binario da";
                } else {
                    out_ += ", redondeado";
                }
            }
        } else if (!std::isnan(binary)) {
            const std::string before = formatDouble(binary, sep_);
            if (before != amount.text(sep_))
                out_ += " = " + before + ", redondeado";
        }
        out_ += " = ";
        money(amount);
        // Moves the text out, leaving the builder empty, so a Text yields one explanation.
        return std::move(out_);
    }

    // Also moves the text out; used when no " = amount" ending is wanted.
    std::string take() { return std::move(out_); }

private:
    std::string_view sep_;
    std::string out_;
};

// A row's code, from the row kinds the run writes.
constexpr std::string_view kCode001 = detail::kPositionBasicRow.code;

// One amount of a base, named by the row that shows it.
struct Term {
    // The receipt code shown before the amount.
    std::string_view code;
    Money amount;
    // Prints the term after a minus sign; the amount itself is written as given.
    bool subtract = false;
};

// "001 1012,5 + 002 68,175 - 440 27,9": the amounts that are not 0.
void terms(Text &t, std::initializer_list<Term> list, bool hours)
{
    // Zero amounts are skipped. The first term shown gets a bare "-" when subtracted, later ones "
    // + " or " - ", and when every amount is zero the base reads "0".
    bool first = true;
    for (const Term &term : list) {
        if (term.amount == Money())
            continue;
        if (!first)
            t << (term.subtract ? kMinus : " + ");
        else if (term.subtract)
            t << "-";
        first = false;
        t << term.code << " ";
        // In a run by hours, 001 is labelled as the hourly allowance.
        if (hours && term.code == kCode001)
            t << "asignación por horas ";
        t.money(term.amount);
    }
    if (first)
        t << "0";
}

// The earnings rows of the receipt a base leaves out: "no entran 084 y 113".
void leftOut(Text &t, const Receipt &r, std::initializer_list<Item> items)
{
    std::vector<std::string_view> codes;
    // Walks only the written rows, bounded by both rowIndex and kMaxRows, and keeps each matching
    // code once, in receipt order, for nonzero rows only.
    for (int i = 0; i < r.rowIndex && i < Receipt::kMaxRows; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        if (row.amount != Money() && std::find(items.begin(), items.end(), row.item) != items.end() &&
            std::find(codes.begin(), codes.end(), row.code) == codes.end())
            codes.push_back(row.code);
    }
    if (!codes.empty())
        t << (codes.size() == 1 ? "; no entra " : "; no entran ") << spanishList(codes);
}

// "(001 1012,5 + 002 68,175 + 016 101,25)": the salary that seniority and zone are percentages of.
void seniorityZoneBase(Text &t, const Receipt &r)
{
    const Figures &f = r.figures;
    using namespace detail;
    // In any run by hours, the base is only the hourly 001.
    if (r.category != Category::Cargo) {
        t << " (" << kCode001 << ", asignación por horas)";
        return;
    }
    // When 001 is the only nonzero part, the base is named as the category's allowance rather than
    // listed as a single term.
    const int nonZero = (f.basicAmount != Money()) + (f.complementAmount != Money()) + (f.tardifAmount != Money()) +
                        (f.jornadaSum != Money());
    if (nonZero == 1 && f.basicAmount != Money()) {
        t << " (" << kCode001 << ", asignación de la categoría)";
        return;
    }
    t << " (";
    terms(t,
          {{kCode001, f.basicAmount},
           {kComplementRow.code, f.complementAmount},
           {kFullDayRow.code, f.jornadaSum},
           {kTardifRow.code, f.tardifAmount}},
          false);
    t << ")";
}

// "base de aportes: 001 … + 188 111,6919 - 440 27,9; no entran 084 y 113".
void contributionBase(Text &t, const Receipt &r, bool withIncentive)
{
    const Figures &f = r.figures;
    using namespace detail;
    // The absence adjustment is subtracted, and 001 is labelled hourly in any run by hours.
    t << "base de aportes: ";
    terms(t,
          {{kCode001, f.basicAmount},
           {kComplementRow.code, f.complementAmount},
           {kFullDayRow.code, f.jornadaSum},
           {kTardifRow.code, f.tardifAmount},
           {kSeniorityRow.code, f.seniorityAmount},
           {kZoneRow.code, f.zoneAmount},
           {kDecreeRow.code, f.art23Amount},
           {kDecreeProductRow.code, f.productAmount},
           {kProductivityRow.code, f.productivityAmount},
           {kAbsenceRow.code, f.absenceAdjustment, true}},
          r.category != Category::Cargo);
    // When the incentive is added to the base by the caller, as for union dues, it is not listed
    // among the rows left out.
    if (withIncentive)
        leftOut(t, r,
                {Item::Code113, Item::Minimum, Item::Transport, Item::Children, Item::DiffChildren, Item::LargeFamily,
                 Item::Spouse});
    else
        leftOut(t, r,
                {Item::Incentive, Item::Code113, Item::Minimum, Item::Transport, Item::Children, Item::DiffChildren,
                 Item::LargeFamily, Item::Spouse});
}

std::string_view bracketName(const Scale &s, int bracket)
{
    // Brackets are numbered from 1; 0, or any number past the scale's list, reads as no seniority
    // chosen.
    return bracket >= 1 && bracket <= static_cast<int>(s.brackets.size())
               ? s.brackets[static_cast<std::size_t>(bracket - 1)].name
               : std::string_view("sin antigüedad elegida");
}

// The decree table's basic-point band of a column: "hasta 971", "de 972 a 1169", "desde 2221".
void decreeBand(Text &t, const Scale &s, int column)
{
    // Expects a column from 0 to tops.size(). Column 0 reads up to tops[0]; column c in between
    // reads from tops[c-1]+1 to tops[c]; the last column reads from the final top + 1 on.
    const auto &tops = s.decreeBandTops;
    const auto at = static_cast<std::size_t>(column);
    if (column == 0)
        t << "hasta ";
    else
        t << (at < tops.size() ? "de " : "desde ");
    if (column > 0)
        t.whole(tops[at - 1] + 1);
    if (column > 0 && at < tops.size())
        t << " a ";
    if (at < tops.size())
        t.whole(tops[at]);
}

// The family base's band: "; hasta 2300)", "; más de 2300 y hasta 3300)", "; más de 3300)".
void childBand(Text &t, const Scale &s, Money base)
{
    const auto &bands = s.childBands;
    // Moves to the first band whose upper limit the base does not exceed. Example with limits 2300
    // and 3300: a base of 2500 stops at the second band and reads "más de 2300 y hasta 3300"; a
    // base above 3300 goes past both and reads "más de 3300".
    std::size_t i = 0;
    while (i < bands.size() && base > Money::whole(bands[i].upTo))
        ++i;
    if (i == 0) {
        t << "; hasta ";
    } else {
        t << "; más de ";
        t.whole(bands[i - 1].upTo);
        if (i < bands.size())
            t << " y hasta ";
    }
    if (i < bands.size())
        t.whole(bands[i].upTo);
    t << ")";
}

// Where a position's points came from: " del cargo 734", " escritos a mano"
// or " escritos a mano (el cargo 734 trae 1500)".
void pointsOrigin(Text &t, const Receipt &r, double used, std::string_view CargoRecord::*column)
{
    // With no position code, or no catalogue match for it, the points count as typed by hand.
    const std::optional<int> at = r.numcargo.empty() ? std::nullopt : PositionCatalogue::findByCode(r.numcargo);
    const std::string_view typed = used == 1 ? " escrito a mano" : " escritos a mano";
    if (!at) {
        t << typed;
        return;
    }
    const CargoRecord &rec = PositionCatalogue::rowAt(*at);
    double held = 0;
    // The catalogue keeps the column as text with a full stop; the points come from the catalogue
    // only when that text parses and equals the value used.
    const bool same = parseDouble(rec.*column, ".", held) == ParseStatus::Ok && held == used;
    if (same) {
        t << " del cargo " << rec.code;
        return;
    }
    // The catalogue's own value is shown cut to 12 characters.
    t << typed << " (el cargo " << rec.code << " trae " << (rec.*column).substr(0, 12) << ")";
}

std::string explain(const Receipt &r, const ReceiptRow &row)
{
    using namespace detail;
    const Figures &f = r.figures;
    const Scale &s = r.scale();
    // Every number in the explanation uses this separator, while Decimal parsing always uses a
    // full stop.
    const std::string_view sep = r.decimalSeparator();
    Text t(sep);
    // Stays empty for rows that are not a product, such as amounts from a table, capped values and
    // family allowances; result then falls back to the row's binary value.
    std::optional<Decimal> product;
    const bool medio = r.category == Category::HsMedio;
    // Every category other than Cargo is paid by hours.
    const bool hours = r.category != Category::Cargo;
    // "× valor del punto 0,675".
    const auto pointValue = [&] {
        t << " × valor del punto ";
        t.number(s.pointValue);
    };
    switch (row.item) {
    case Item::PositionBasic:
        t.count(f.basicPoints, "punto básico", "puntos básicos");
        pointsOrigin(t, r, f.basicPoints, &CargoRecord::basicPoints);
        pointValue();
        // Whole points times the point value as displayed, so the product matches the factors the
        // reader sees.
        product = Decimal::whole(f.basicPoints).times(Decimal::shown(s.pointValue));
        break;
    case Item::HoursBasic: {
        const double perHour = medio ? s.medioHourPoints : s.superiorHourPoints;
        t << fieldLabel(medio ? Field::numerohorasmed : Field::numerohorassup) << ": ";
        t.count(f.hours, "hora", "horas") << " × ";
        t.number(perHour) << " puntos por hora";
        pointValue();
        // Hours × points per hour × point value, each factor as displayed.
        product = Decimal::shown(f.hours).times(Decimal::shown(perHour)).times(Decimal::shown(s.pointValue));
        break;
    }
    case Item::Complement:
        t.count(f.complementPoints, "punto", "puntos") << " de comp. de básico";
        pointsOrigin(t, r, f.complementPoints, &CargoRecord::complementPoints);
        pointValue();
        product = Decimal::shown(f.complementPoints).times(Decimal::shown(s.pointValue));
        break;
    case Item::FullDay:
    case Item::ExtendedDay: {
        // Both 052 rows show the sum of the two kinds, each rounded on its own.
        const bool fullDay = row.item == Item::FullDay;
        const std::int16_t own = fullDay ? f.fullDayPoints : f.extendedDayPoints;
        const std::int16_t other = fullDay ? f.extendedDayPoints : f.fullDayPoints;
        const auto kind = [&](std::int16_t points, bool isFullDay) {
            t.count(points, "punto", "puntos") << (isFullDay ? " de jornada completa" : " de prol. de jornada");
            pointsOrigin(t, r, points, isFullDay ? &CargoRecord::fullDayPoints : &CargoRecord::extendedDayPoints);
            t << " × valor del punto de jornada ";
            t.number(s.dayPointValue);
        };
        kind(own, fullDay);
        // The product adds both kinds. Example: 10 own points and 5 of the other at 2 make 20 + 10
        // = 30.
        product = Decimal::whole(own).times(Decimal::shown(s.dayPointValue));
        if (other != 0) {
            t << " + ";
            kind(other, !fullDay);
            product = product->plus(Decimal::whole(other).times(Decimal::shown(s.dayPointValue)));
        }
        break;
    }
    case Item::Tardif:
        t.money(f.tardifPoints) << (f.tardifPoints == Money::whole(1) ? " punto" : " puntos")
                                << " de tarea diferenciada";
        // The points are converted to a double to compare them with the catalogue's column.
        pointsOrigin(t, r, f.tardifPoints.toDouble(), &CargoRecord::tardifPoints);
        pointValue();
        product = Decimal::of(f.tardifPoints).times(Decimal::shown(s.pointValue));
        break;
    case Item::Seniority:
    case Item::Zone: {
        const bool zone = row.item == Item::Zone;
        const int percent = zone ? f.zonePercent : f.seniorityPercent;
        // A zone index outside the scale's list writes an empty name.
        t.whole(percent) << " % (";
        if (zone)
            t << "zona: "
              << (f.zona >= 0 && f.zona < static_cast<int>(s.zones.size())
                      ? s.zones[static_cast<std::size_t>(f.zona)].name
                      : std::string_view());
        else
            t << (f.seniorityBracket ? "antigüedad: " : "") << bracketName(s, f.seniorityBracket);
        t << ") de ";
        t.money(f.seniorityZoneBase);
        seniorityZoneBase(t, r);
        // Base × percent × 0,01, worked exactly so a percentage never picks up binary noise.
        product = Decimal::of(f.seniorityZoneBase).times(Decimal::whole(percent)).times(Decimal::parse("0.01"));
        break;
    }
    case Item::Decree:
        // For a position, the decree amount comes from the scale's table by column, so no product
        // is built, and the explanation names the column's seniority and band.
        if (r.category == Category::Cargo) {
            t << "decreto 5863/05: " << (f.seniorityBracket ? "antigüedad " : "") << bracketName(s, f.seniorityBracket)
              << ", ";
            // Columns 6 and above are the full-day ones: column 6 covers basic points up to the
            // first band top, and later columns those above it.
            if (f.decreeColumn >= 6) {
                t << "jornada completa (";
                t.count(f.fullDayPoints, "punto", "puntos") << ", desde ";
                t.whole(s.decreeFullDayPoints) << ") y ";
                t.count(f.basicPoints, "punto básico", "puntos básicos")
                    << (f.decreeColumn == 6 ? " (hasta " : " (desde ");
                t.whole(s.decreeBandTops[0] + (f.decreeColumn == 6 ? 0 : 1)) << ")";
            } else {
                t.count(f.basicPoints, "punto básico", "puntos básicos") << " (";
                decreeBand(t, s, f.decreeColumn);
                t << ")";
            }
        } else {
            t << fieldLabel(Field::numhorascod06) << ": ";
            t.count(f.decreeHours, "hora", "horas");
            // A capped amount is the cap itself, so no product is worked out.
            if (f.decreeCapped) {
                t << ", tope de ";
                t.whole(medio ? s.decreeCapMedio.hours : s.decreeCapSuperior.hours) << " horas";
            } else {
                t << " × ";
                t.number(s.decreeHourValue);
                product = Decimal::shown(f.decreeHours).times(Decimal::shown(s.decreeHourValue));
            }
        }
        break;
    case Item::DecreeProduct:
        t.percent(s.decreeProductRate) << " de ";
        t.money(f.art23Amount) << " (código " << kDecreeRow.code << ")";
        product = Decimal::of(f.art23Amount).times(Decimal::shown(s.decreeProductRate));
        break;
    case Item::Incentive:
    case Item::Code113: {
        const bool incentive = row.item == Item::Incentive;
        // For a position, the amount is fixed per position and hinges only on whether the full-day
        // points reach the scale's threshold.
        if (r.category == Category::Cargo) {
            if (incentive)
                t << "casilla " << boxCaption(&PayInput::opincentivo) << " marcada: incentivo por cargo, ";
            else
                t << "monto por cargo, ";
            const int from = (incentive ? s.incentiveByPosition : s.code113ByPosition).fullDayPoints;
            t.count(f.fullDayPoints, "punto", "puntos")
                << " de jornada completa" << (f.fullDayPoints >= from ? " (" : " (menos de ");
            t.whole(from) << (f.fullDayPoints >= from ? " o más)" : ")");
            break;
        }
        const double h = incentive ? f.incentiveHours : f.code113Hours;
        const Scale::HourRate &rate = incentive ? s.incentiveHour : s.code113Hour;
        const double factor = medio ? rate.medio : rate.superior;
        t << fieldLabel(incentive ? Field::numhorasincen : Field::numhorascod113) << ": ";
        t.count(h, "hora", "horas") << " × ";
        t.number(factor);
        const Decimal p = Decimal::shown(h).times(Decimal::shown(factor));
        // When capped, the uncapped product is shown with "tope" and not passed on, so result does
        // not compare it with the capped amount.
        if (incentive ? f.incentiveCapped : f.code113Capped) {
            t << " = ";
            t.worked(p) << ", tope";
        } else {
            product = p;
        }
        break;
    }
    case Item::Productivity:
        t.percent(s.productivityRate) << " de ";
        t.money(f.productivityBase) << " (";
        terms(t,
              {{kCode001, f.basicAmount},
               {kComplementRow.code, f.complementAmount},
               {kFullDayRow.code, f.jornadaSum},
               {kTardifRow.code, f.tardifAmount},
               {kSeniorityRow.code, f.seniorityAmount},
               {kZoneRow.code, f.zoneAmount}},
              hours);
        t << ")";
        product = Decimal::of(f.productivityBase).times(Decimal::shown(s.productivityRate));
        break;
    case Item::Minimum: {
        // 1290 - (haberes - descuentos estimados), the estimate a product never rounded.
        const Decimal estimate = Decimal::of(f.estimateBase).times(Decimal::shown(s.deductionEstimate));
        t << "haberes ";
        t.money(f.minimumBase) << " (";
        terms(t,
              {{kCode001, f.basicAmount},
               {kComplementRow.code, f.complementAmount},
               {kFullDayRow.code, f.jornadaSum},
               {kTardifRow.code, f.tardifAmount},
               {kSeniorityRow.code, f.seniorityAmount},
               {kProductivityRow.code, f.productivityAmount},
               {kIncentiveRow.code, f.incentiveAmount},
               {kCode113Row.code, f.code113Amount}},
              false);
        t << "); descuentos estimados ";
        t.percent(s.deductionEstimate) << " (" << boxCaption(&PayInput::Iosper) << " ";
        t.percent(s.iosper) << " + " << boxCaption(&PayInput::APORTEJUB) << " ";
        t.percent(s.pension) << " + " << boxCaption(&PayInput::Ley4035) << " ";
        t.percent(s.law4035) << ", marcadas o no) de ";
        t.money(f.estimateBase) << " (base de aportes ";
        t.money(f.contributionBase);
        // Each nonzero part is subtracted from the contribution base to give the estimate base;
        // for the zone, only its scaled part is subtracted.
        if (f.art23Amount != Money()) {
            t << kMinus << kDecreeRow.code << " ";
            t.money(f.art23Amount);
        }
        if (f.productAmount != Money()) {
            t << kMinus << kDecreeProductRow.code << " ";
            t.money(f.productAmount);
        }
        if (f.minimumZone != Money()) {
            t << kMinus << kZoneRow.code << " ";
            t.money(f.zoneAmount) << " × ";
            t.number(s.minimumZoneFactor) << " = ";
            t.money(f.minimumZone);
        }
        t << ") = ";
        t.worked(estimate) << "; mínimo ";
        t.whole(s.minimum) << kMinus << "(";
        t.money(f.minimumBase) << kMinus;
        t.worked(estimate) << ")";
        // Minimum - base + estimate equals minimum - (base - estimate). Example: 1290 - 1000 + 150
        // = 440.
        product = Decimal::whole(s.minimum).minus(Decimal::of(f.minimumBase)).plus(estimate);
        break;
    }
    case Item::Transport: {
        const Decimal weekly = Decimal::whole(f.km);
        t << "tope: ";
        t.count(f.km, "km semanal", "km semanales") << " × ";
        t.number(s.kmCapFactor) << " × ";
        t.whole(s.weeksPerMonth) << " semanas = ";
        // The cap is always shown, so a reader can see how it compares with the test value.
        t.worked(weekly.times(Decimal::shown(s.kmCapFactor)).times(Decimal::whole(s.weeksPerMonth)));
        // When capped, the cap is paid and no product is compared.
        if (f.transportCapped) {
            t << ", desde ";
            t.number(s.kmCapTest) << " se paga el tope";
            break;
        }
        t << ", menos de ";
        t.number(s.kmCapTest) << "; ";
        t.count(f.km, "km semanal", "km semanales") << " × ";
        t.number(s.kmValue) << " por km × ";
        t.whole(s.weeksPerMonth) << " semanas";
        product = weekly.times(Decimal::shown(s.kmValue)).times(Decimal::whole(s.weeksPerMonth));
        break;
    }
    case Item::Children:
        t.count(f.childCount, "hijo", "hijos") << " × ";
        t.whole(f.childRate) << " (base familiar ";
        t.money(f.familyAllowanceBase) << ": ";
        terms(t,
              {{kCode001, f.basicAmount},
               {kComplementRow.code, f.complementAmount},
               {kFullDayRow.code, f.jornadaSum},
               {kTardifRow.code, f.tardifAmount},
               {kSeniorityRow.code, f.seniorityAmount},
               {kZoneRow.code, f.zoneAmount},
               {kDecreeRow.code, f.art23Amount},
               {kDecreeProductRow.code, f.productAmount},
               {kIncentiveRow.code, f.incentiveAmount},
               {kCode113Row.code, f.code113Amount},
               {kProductivityRow.code, f.productivityAmount},
               {kMinimumRow.code, f.minimumTopUp}},
              hours);
        // The family base takes productivity whole, before the absence adjustment.
        if (f.absenceAdjustment != Money())
            t << " (" << kProductivityRow.code << " entero, sin restar " << kAbsenceRow.code << ")";
        childBand(t, s, f.familyAllowanceBase);
        break;
    case Item::DiffChildren:
        t.count(f.diffChildCount, "hijo diferenciado", "hijos diferenciados") << " × ";
        t.whole(s.diffChildAllowance);
        break;
    case Item::LargeFamily:
        t.count(f.children, "hijo", "hijos") << " en total (";
        t.whole(s.largeFamilyChildren) << " o más)";
        break;
    case Item::Spouse:
        t << "asignación por cónyuge (casilla " << boxCaption(&PayInput::conyuge) << ")";
        break;
    case Item::Absence: {
        t.count(f.absenceDays, "día", "días") << " de inasistencia";
        // The note is added only past the partial-days threshold.
        if (f.absenceDays > s.absencePartialDays) {
            t << " (más de ";
            t.whole(s.absencePartialDays) << ")";
        }
        t << ": ";
        t.whole(f.absencePercent) << " % de ";
        t.money(f.productivityAmount) << " (código " << kProductivityRow.code << ")";
        product =
            Decimal::of(f.productivityAmount).times(Decimal::whole(f.absencePercent)).times(Decimal::parse("0.01"));
        break;
    }
    case Item::UnionDues:
        t.percent(s.deductionRate(Item::UnionDues)) << " de ";
        t.money(f.unionBase) << " (";
        // The union base adds the incentive on top of the contribution base, which is why
        // contributionBase is called with withIncentive.
        if (f.incentiveAmount != Money()) {
            t << "base de aportes ";
            t.money(f.contributionBase) << " + " << kIncentiveRow.code << " ";
            t.money(f.incentiveAmount) << "; ";
        }
        contributionBase(t, r, true);
        t << ")";
        product = Decimal::of(f.unionBase).times(Decimal::shown(s.deductionRate(Item::UnionDues)));
        break;
    case Item::Iosper:
    case Item::Osplad:
    case Item::Pension:
    case Item::Law4035:
    case Item::CompensationFund:
    case Item::Insurance:
        t.percent(s.deductionRate(row.item)) << " de ";
        t.money(f.contributionBase) << " (";
        contributionBase(t, r, false);
        t << ")";
        product = Decimal::of(f.contributionBase).times(Decimal::shown(s.deductionRate(row.item)));
        break;
    }
    // The row's binary value goes along so result can say how the arithmetic reached the amount.
    return t.result(row.amount, row.exact, product);
}

} // namespace

std::string explainRow(const Receipt &receipt, int index)
{
    // An index outside the written rows gives an empty string.
    if (index < 0 || index >= receipt.rowIndex || index >= Receipt::kMaxRows)
        return {};
    return explain(receipt, receipt.rows[static_cast<std::size_t>(index)]);
}

std::string explainTotal(const Receipt &r, Total total)
{
    const Figures &f = r.figures;
    Text t(r.decimalSeparator());
    // Net is earnings minus deductions; negative deductions are bracketed so their sign stays
    // readable. NaN and no product make result write only " = net".
    if (total == Total::Net) {
        t.money(r.totalEarnings) << kMinus;
        if (r.totalDeductions < Money())
            t << "(";
        t.money(r.totalDeductions);
        if (r.totalDeductions < Money())
            t << ")";
        return t.result(r.netPay, std::nan(""), std::nullopt);
    }

    // The amounts the rows show, each once (both 052 rows show one sum), then
    // any part of the total that no row shows.
    const Column column = total == Total::Earnings ? Column::Earnings : Column::Deductions;
    bool first = true;
    bool workingDayShown = false;
    bool absenceShown = false;
    for (int i = 0; i < r.rowIndex && i < Receipt::kMaxRows; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        if (row.column != column)
            continue;
        // Both 052 rows show one sum, so only the first of them counts toward the total.
        const bool workingDay = row.item == Item::FullDay || row.item == Item::ExtendedDay;
        if (workingDay && workingDayShown)
            continue;
        workingDayShown = workingDayShown || workingDay;
        absenceShown = absenceShown || row.item == Item::Absence;
        t.term(row.amount, first);
        first = false;
    }
    // A jornada sum that no row shows is still part of earnings.
    if (total == Total::Earnings && !workingDayShown && f.jornadaSum != Money()) {
        t.term(f.jornadaSum, first) << " (jornada)";
        first = false;
    }
    // An absence adjustment with no absence row is still part of deductions.
    if (total == Total::Deductions && !absenceShown && f.absenceAdjustment != Money()) {
        t.term(f.absenceAdjustment, first) << " (reajuste cod. 188)";
        first = false;
    }
    // No term was written at all.
    if (first)
        t << (total == Total::Earnings ? "sin haberes" : "sin descuentos");
    return t.result(total == Total::Earnings ? r.totalEarnings : r.totalDeductions, std::nan(""), std::nullopt);
}

std::string whyNotPaid(const Receipt &r, Item item)
{
    const Figures &f = r.figures;
    const Scale &s = r.scale();
    const std::string_view sep = r.decimalSeparator();
    // Every category other than Cargo is a run by hours.
    const bool cargo = r.category == Category::Cargo;
    const auto box = [](bool PayInput::*flag) {
        return "la casilla " + std::string(boxCaption(flag)) + " está desmarcada";
    };
    switch (item) {
    // Each run pays only one kind of 001, so the other kind is never a row here.
    case Item::PositionBasic:
        return "no se paga en un recibo por horas: el 001 es el de las horas";
    case Item::HoursBasic:
        return "no se paga a un cargo: el 001 es el de la categoría";
    case Item::Complement:
    case Item::FullDay:
    case Item::ExtendedDay:
    case Item::Tardif:
    case Item::Minimum:
        // These items are paid only to a position.
        if (!cargo)
            return "no se paga en un recibo por horas: solo a un cargo";
        if (item == Item::Complement)
            return "no se paga: " + std::string(fieldLabel(Field::compbas)) + " es " +
                   formatDouble(f.complementPoints, sep);
        if (item == Item::Tardif)
            return "no se paga: " + std::string(fieldLabel(Field::tardif)) + " es " + f.tardifPoints.text(sep);
        if (item == Item::Minimum) {
            // Up to the scale's threshold of basic points, a position carries no minimum top-up.
            if (f.basicPoints <= s.minimumBasicPoints)
                return "no se paga: con " + std::to_string(f.basicPoints) +
                       " puntos básicos el cargo no lleva adicional para mínimo (solo más de " +
                       std::to_string(s.minimumBasicPoints) + ")";
            // B less the estimate, worked out as the row's explanation works it out.
            const Decimal n = Decimal::of(f.minimumBase)
                                  .minus(Decimal::of(f.estimateBase).times(Decimal::shown(s.deductionEstimate)));
            Text t(sep);
            t << "no se paga: el haber estimado (";
            t.worked(n) << ") ya alcanza el mínimo de ";
            t.whole(s.minimum);
            return t.take();
        }
        // Only the full-day and extended-day items reach this point.
        return "no se paga: " + std::string(fieldLabel(Field::jorcom)) + " es " + std::to_string(f.fullDayPoints) +
               " y " + std::string(fieldLabel(Field::proljor)) + " es " + std::to_string(f.extendedDayPoints);
    case Item::Seniority:
        // Bracket 0 means none was chosen.
        if (f.seniorityBracket == 0)
            return "no se paga: no se eligió antigüedad";
        return "no se paga: la antigüedad es " + std::string(bracketName(s, f.seniorityBracket)) + " (" +
               std::to_string(f.seniorityPercent) + " %)";
    case Item::Zone:
        // A negative zone means none was chosen.
        if (f.zona < 0)
            return "no se paga: no se eligió zona";
        return "no se paga: la zona es " + std::string(zoneName(f.zona)) + " (" + std::to_string(f.zonePercent) + " %)";
    case Item::Incentive:
        if (cargo)
            return "no se paga: " + box(&PayInput::opincentivo);
        return "no se paga: " + std::string(fieldLabel(Field::numhorasincen)) + " es " +
               formatDouble(f.incentiveHours, sep);
    case Item::Transport:
        return "no se paga: " + box(&PayInput::transporte);
    case Item::Children:
        return "no se paga: " + box(&PayInput::hijos);
    case Item::DiffChildren:
        return "no se paga: " + box(&PayInput::hijosdisc);
    case Item::Spouse:
        return "no se paga: " + box(&PayInput::conyuge);
    case Item::LargeFamily:
        return "no se paga: " + std::to_string(f.children) + " hijos en total no hacen familia numerosa (desde " +
               std::to_string(s.largeFamilyChildren) + ")";
    case Item::Absence:
        // Checked before the day count, so zero productivity with absences is what the reader is
        // told about.
        if (f.productivityAmount == Money() && f.absenceDays != 0)
            return "no se paga: el plus de productividad (188) es 0";
        if (f.absenceDays <= 0)
            return "no se paga: sin días de inasistencia";
        // Here the days are outside the counts the rule deducts for.
        return "no se paga: " + formatDouble(f.absenceDays, sep) +
               " días de inasistencia; se descuenta con 1, 2 o 3 días justos o desde más de " +
               std::to_string(s.absencePartialDays);
    default:
        break;
    }
    // When deductionRow reports the item and sets a box member, the deduction is missing because
    // that box is unchecked.
    bool PayInput::*flag = nullptr;
    if (detail::deductionRow(item, flag) && flag)
        return "no se descuenta: " + box(flag);
    // Any other item gets the generic reason.
    return "no se paga en este recibo";
}

std::vector<NotPaid> rowsNotPaid(const Receipt &r)
{
    std::vector<NotPaid> out;
    // Visits every item value from 0 up to Insurance.
    for (int i = 0; i <= static_cast<int>(Item::Insurance); ++i) {
        const auto item = static_cast<Item>(i);
        // The salary row of the other kind of run is no row of this one.
        if (item == (r.category == Category::Cargo ? Item::HoursBasic : Item::PositionBasic))
            continue;
        bool written = false;
        // A row counts as written when any of the first rowIndex rows, up to kMaxRows, carries the
        // item.
        for (int k = 0; k < r.rowIndex && k < Receipt::kMaxRows && !written; ++k)
            written = r.rows[static_cast<std::size_t>(k)].item == item;
        if (written)
            continue;
        // Code and concept text come from the row kind for this item and category.
        const detail::RowKind *kind = detail::rowKind(item, r.category);
        out.push_back({item, kind->code, kind->conceptText, whyNotPaid(r, item)});
    }
    return out;
}

std::string_view seniorityBracketName(int bracket) noexcept
{
    // Uses the built-in scale rather than a receipt's. Bracket 0 returns the no-seniority text,
    // and a number past the list returns an empty view.
    return bracket >= 0 && bracket <= static_cast<int>(Scale::september2008().brackets.size())
               ? bracketName(Scale::september2008(), bracket)
               : std::string_view();
}

std::string_view zoneName(int zona) noexcept
{
    // Any index outside the built-in scale's zones returns an empty view.
    const auto &zones = Scale::september2008().zones;
    return zona >= 0 && zona < static_cast<int>(zones.size()) ? zones[static_cast<std::size_t>(zona)].name
                                                              : std::string_view();
}

} // namespace pagarel
