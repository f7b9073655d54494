// For many generated requests: the paper printed from the same request agrees
// line by line; printed from the request with one input changed, exactly the
// lines that input moves differ, and each names that input with a value that
// gives the paper.

#include "paper.h"
#include "request_maker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace pagarel;
using namespace pagarel::test;

namespace
{

std::optional<Receipt> receiptFor(const PayCalculator &calc, const GeneratedRequest &s)
{
    PayOutcome out = calc.run(s.input(), s.cargo());
    if (auto *r = std::get_if<Receipt>(&out))
        return std::move(*r);
    return std::nullopt;
}

bool allAgree(const Comparison &c)
{
    return std::all_of(c.lines.begin(), c.lines.end(),
                       [](const ComparedLine &l) { return l.state == LineState::Coincide; }) &&
           std::all_of(std::begin(c.totals), std::end(c.totals),
                       [](const ComparedTotal &t) { return t.state == LineState::Coincide; });
}

// The codes whose printed lines a change moved, found without the comparison:
// a code whose count changed, or one of whose amounts no longer agrees.
std::set<std::string> movedCodes(const Receipt &ours, const RealReceipt &paper)
{
    std::map<std::string, std::vector<Money>> computed, printed;
    for (int i = 0; i < ours.rowIndex; ++i)
        computed[std::string(ours.rows[static_cast<std::size_t>(i)].code)].push_back(
            ours.rows[static_cast<std::size_t>(i)].amount);
    for (const RealLine &l : paper.lines)
        printed[l.code].push_back(l.amount);
    std::set<std::string> moved;
    for (const auto &[code, amounts] : computed) {
        const auto &p = printed[code];
        if (p.size() != amounts.size()) {
            moved.insert(code);
            continue;
        }
        for (std::size_t i = 0; i < p.size(); ++i)
            if (!agreesToTheCentavo(amounts[i], p[i]))
                moved.insert(code);
    }
    for (const auto &[code, amounts] : printed)
        if (!computed.count(code) && !amounts.empty())
            moved.insert(code);
    return moved;
}

// Inputs that a paper cannot tell apart: the two kinds of working-day points
// print under one code at one rate.
bool sameKind(Knob found, Knob changed)
{
    const auto day = [](Knob k) { return k == Knob::FullDayPoints || k == Knob::ExtendedDayPoints; };
    return found == changed || (day(found) && day(changed));
}

TEST(CompareProperty, TheSameRequestPrintedToTheCentavoAgreesEverywhere)
{
    const PayCalculator calc(",");
    RequestMaker maker(20081);
    int compared = 0;
    for (int i = 0; i < 3000; ++i) {
        const GeneratedRequest s = maker.make();
        const auto r = receiptFor(calc, s);
        if (!r)
            continue;
        ++compared;
        const Comparison c = compareWithReal(calc, s.input(), s.cargo(), *r, paperOf(*r));
        ASSERT_TRUE(allAgree(c)) << s.json();
        ASSERT_TRUE(c.coincide) << s.json();
    }
    EXPECT_GT(compared, 2900);
}

TEST(CompareProperty, OneInputChangedIsNamedOnEveryLineItMoves)
{
    const PayCalculator calc(",");
    RequestMaker maker(20082);
    int differing = 0;
    for (int i = 0; i < 2000; ++i) {
        const GeneratedRequest s = maker.make();
        GeneratedRequest changed = s;
        const Knob knob = maker.changeOne(changed);
        const auto ours = receiptFor(calc, s);
        const auto theirs = receiptFor(calc, changed);
        if (!ours || !theirs)
            continue;
        const RealReceipt paper = paperOf(*theirs);
        const Comparison c = compareWithReal(calc, s.input(), s.cargo(), *ours, paper);

        std::set<std::string> differ;
        for (const ComparedLine &l : c.lines)
            if (l.state != LineState::Coincide)
                differ.insert(l.code);
        ASSERT_EQ(differ, movedCodes(*ours, paper)) << s.json() << "\n" << changed.json();
        ASSERT_EQ(c.coincide, differ.empty() && allAgree(c)) << s.json();
        if (differ.empty())
            continue;
        ++differing;
        for (const ComparedLine &l : c.lines) {
            if (l.state == LineState::Coincide)
                continue;
            ASSERT_TRUE(l.explainedBy.has_value()) << l.cause << "\n" << s.json() << "\n" << changed.json();
            ASSERT_TRUE(sameKind(l.explainedBy->knob, knob))
                << static_cast<int>(l.explainedBy->knob) << " " << static_cast<int>(knob) << ": " << l.cause;
            ASSERT_TRUE(l.explainedBy->wholePaper) << l.cause;
            ASSERT_NE(l.cause.find(l.explainedBy->value), std::string::npos) << l.cause;
        }
        // The named value gives the paper (one line's cause is every line's here).
        const ComparedLine &first = *std::find_if(c.lines.begin(), c.lines.end(),
                                                  [](const ComparedLine &l) { return l.state != LineState::Coincide; });
        const Cause &cause = *first.explainedBy;
        const auto fixed = calc.run(cause.input, cause.cargo);
        ASSERT_TRUE(std::holds_alternative<Receipt>(fixed));
        const Comparison again = compareWithReal(calc, cause.input, cause.cargo, std::get<Receipt>(fixed), paper);
        ASSERT_TRUE(std::all_of(again.lines.begin(), again.lines.end(), [](const ComparedLine &l) {
            return l.state == LineState::Coincide;
        })) << first.cause;
    }
    EXPECT_GT(differing, 1200);
}

} // namespace
