// A computed receipt against a paper one: every state, the half centavo,
// repeated codes, rows not paid, and the single input behind a difference.

#include "compare.h"
#include "numtext.h"
#include "paper.h"
#include "run_inputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace pagarel;
using namespace pagarel::test;

namespace
{

// Parses a money text with a comma as the decimal separator. A failed parse is recorded as a
// non-fatal failure and the default Money is returned, so the table case still runs and reports
// its own mismatch too.
Money m(const char *text)
{
    Money out;
    EXPECT_EQ(parseMoney(text, ",", out), ParseStatus::Ok) << text;
    return out;
}

// Keeps the two inputs of a run together. A case can copy a whole run and then change only the
// input or only the position selection.
struct Inputs {
    PayInput input;
    SelectedCargo cargo;
};

Inputs typical()
{
    // The baseline run: the typical input with position 734 selected as if typed in. Most table
    // cases start from it.
    return {typicalInput(), selectionAfterTyping("734")};
}

// Computes Pagarel's receipt from the run and compares it with the given paper, using a
// comma-separator calculator. The paper may be the run's own print, an edited print, or a print
// from another run.
Comparison compare(const Inputs &run, const RealReceipt &paper)
{
    const Receipt r = receiptOf(run.input, run.cargo);
    return compareWithReal(PayCalculator(","), run.input, run.cargo, r, paper);
}

// Returns the nth line with this code, counting from zero among that code's lines only; nth-- == 0
// holds on exactly the nth match. Returns null when the code appears fewer times, so callers must
// check before using it.
const ComparedLine *lineOf(const Comparison &c, const std::string &code, int nth = 0)
{
    for (const ComparedLine &l : c.lines)
        if (l.code == code && nth-- == 0)
            return &l;
    return nullptr;
}

// Counts compared lines in any state but Coincide. Totals are not included here.
int mismatchedLines(const Comparison &c)
{
    return static_cast<int>(std::count_if(c.lines.begin(), c.lines.end(),
                                          [](const ComparedLine &l) { return l.state != LineState::Coincide; }));
}

// ---------------------------------------------------------------------------
// The states, one line at a time.

struct StateCase {
    const char *name;
    std::function<Inputs()> run;
    std::function<void(RealReceipt &)> edit; // applied to the run's own paper
    const char *code;
    // Which occurrence of the code to inspect, for codes that appear more than once, such as 052.
    int nth;
    // The state the chosen line must get after the edit.
    LineState state;
    const char *cause; // a part of the cause; empty: no cause
};

std::ostream &operator<<(std::ostream &os, const StateCase &c)
{
    // Lets gtest name a failing parameter by its case name instead of dumping its bytes.
    return os << c.name;
}

// Replaces the amount of the nth line with this code. If the code has too few lines, it adds a
// non-fatal failure instead of silently editing nothing.
void setAmount(RealReceipt &p, const char *code, const char *amount, int nth = 0)
{
    for (RealLine &l : p.lines)
        if (l.code == code && nth-- == 0) {
            l.amount = m(amount);
            return;
        }
    ADD_FAILURE() << "no line " << code;
}

// Removes only the first line with the code. The ASSERT is allowed because the function returns
// void, and it stops before erase(end()), which would be undefined behaviour.
void drop(RealReceipt &p, const char *code)
{
    const auto it = std::find_if(p.lines.begin(), p.lines.end(), [&](const RealLine &l) { return l.code == code; });
    ASSERT_NE(it, p.lines.end());
    p.lines.erase(it);
}

class LineStates : public testing::TestWithParam<StateCase>
{
};

// Starts from the run's own paper, where every line agrees, applies exactly one edit, and checks
// the state and cause of a single chosen line.
TEST_P(LineStates, EachLineGetsItsState)
{
    const StateCase &c = GetParam();
    const Inputs run = c.run();
    // The paper is printed from the very receipt that compare() recomputes, so any disagreement
    // comes from the edit alone.
    RealReceipt paper = paperOf(receiptOf(run.input, run.cargo));
    c.edit(paper);
    const Comparison cmp = compare(run, paper);
    const ComparedLine *l = lineOf(cmp, c.code, c.nth);
    // A missing line would otherwise be dereferenced below.
    ASSERT_NE(l, nullptr) << c.code;
    // States are compared through stateName so that a failure prints readable names.
    EXPECT_EQ(stateName(l->state), stateName(c.state));
    // An empty table cause means the line must have no cause at all. Otherwise the table text only
    // needs to appear somewhere inside the full cause.
    if (*c.cause == 0)
        EXPECT_EQ(l->cause, "");
    else
        EXPECT_NE(l->cause.find(c.cause), std::string::npos) << l->cause;
    // A line that agrees must carry no explanation.
    if (l->state == LineState::Coincide) {
        EXPECT_FALSE(l->explainedBy.has_value());
    }
    // The whole comparison agrees exactly when the checked line does, because the edit is the only
    // change to an otherwise matching paper.
    EXPECT_EQ(cmp.coincide, c.state == LineState::Coincide);
}

// An hours-based receipt at Medio level with 10 hours, plus the given code-113 hours. The cargo
// stays default-constructed.
Inputs hours113(const char *h)
{
    Inputs r{hoursInput(Category::HsMedio, "10"), {}};
    r.input.numhorascod113 = h;
    return r;
}

Inputs bothDays()
{
    // Custom points with equal extended-day and full-day values, which is the run whose receipt
    // holds two 052 lines.
    return {cargoInput(), customPoints("1000", "0", "100", "100", "0")};
}

// The typical run with a text count of justified absence days.
Inputs absent(const char *days)
{
    Inputs r = typical();
    r.input.dinasist = days;
    return r;
}

// Leaves the paper exactly as printed.
const auto keep = [](RealReceipt &) {};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, LineStates,
    testing::Values(
        StateCase{"own_paper", typical, keep, "010", 0, LineState::Coincide, ""},
        // 002 is 68,175: both neighbours agree, the next one does not.
        StateCase{"half_up", typical, [](RealReceipt &p) { setAmount(p, "002", "68,18"); }, "002", 0, LineState::Coincide, ""},
        StateCase{"half_down", typical, [](RealReceipt &p) { setAmount(p, "002", "68,17"); }, "002", 0, LineState::Coincide, ""},
        StateCase{"half_off", typical, [](RealReceipt &p) { setAmount(p, "002", "68,16"); }, "002", 0, LineState::Difiere, "002: difiere"},
        // 010 is 177,28875 before the ten-thousandth: printed 177,29.
        StateCase{"exact_half_seniority", typical, [](RealReceipt &p) { setAmount(p, "010", "177,29"); }, "010", 0, LineState::Coincide, ""},
        StateCase{"seniority_off_by_one", typical, [](RealReceipt &p) { setAmount(p, "010", "177,30"); }, "010", 0, LineState::Difiere, "ninguna entrada sola lo explica"},
        StateCase{"seniority_off_by_a_centavo", typical, [](RealReceipt &p) { setAmount(p, "010", "177,30"); }, "010", 0, LineState::Difiere, "010: difiere en $ 0,0113 y ninguna entrada sola lo explica (es un centavo: el recibo real redondea distinto); Pagarel calcula"},
        StateCase{"seniority_off_by_a_peso", typical, [](RealReceipt &p) { setAmount(p, "010", "178,29"); }, "010", 0, LineState::Difiere, "010: difiere en $ 1,0013 y ninguna entrada sola lo explica; Pagarel calcula 15 % (antigüedad: Entre 2 y 5 años) de 1181,925"},
        // A negative half: -0,25 hours of 113 pay -1,665.
        StateCase{"negative_half_down", [] { return hours113("-0,25"); }, [](RealReceipt &p) { setAmount(p, "113", "-1,67"); }, "113", 0, LineState::Coincide, ""},
        StateCase{"negative_half_up", [] { return hours113("-0,25"); }, [](RealReceipt &p) { setAmount(p, "113", "-1,66"); }, "113", 0, LineState::Coincide, ""},
        StateCase{"negative_half_off", [] { return hours113("-0,25"); }, [](RealReceipt &p) { setAmount(p, "113", "-1,68"); }, "113", 0, LineState::Difiere, "113"},
        // Both 052 rows: each paper line meets one.
        StateCase{"052_twice_first", bothDays, keep, "052", 0, LineState::Coincide, ""},
        StateCase{"052_twice_second", bothDays, keep, "052", 1, LineState::Coincide, ""},
        StateCase{"052_once_on_paper", bothDays, [](RealReceipt &p) { drop(p, "052"); }, "052", 1, LineState::Falta, "052: Pagarel lo calcula ($ 165) y el recibo real no lo trae"},
        StateCase{"052_third_on_paper", bothDays, [](RealReceipt &p) { p.lines.push_back({"052", m("165")}); }, "052", 2, LineState::NoCalculado, "052 aparece más veces en el recibo real"},
        StateCase{"unknown_code", typical, [](RealReceipt &p) { p.lines.push_back({"999", m("10")}); }, "999", 0, LineState::NoCalculado, "Pagarel no calcula el código 999"},
        StateCase{"code_without_zeros", typical, [](RealReceipt &p) { p.lines.front().code = "1"; }, "001", 0, LineState::Coincide, ""},
        StateCase{"not_paid_absence", [] { return absent("1,5"); }, [](RealReceipt &p) { p.lines.push_back({"440", m("10")}); }, "440", 0, LineState::NoCalculado, "440 no se paga: 1,5 días de inasistencia; se descuenta"},
        StateCase{"not_paid_zone", [] { Inputs r = typical(); r.input.zona = 0; return r; }, [](RealReceipt &p) { p.lines.push_back({"078", m("1")}); }, "078", 0, LineState::NoCalculado, "078 no se paga: la zona es Común (0 %)"},
        StateCase{"not_paid_box", typical, [](RealReceipt &p) { p.lines.push_back({"512", m("1")}); }, "512", 0, LineState::NoCalculado, "512 no se descuenta: la casilla Caja compensadora está desmarcada"},
        StateCase{"not_paid_minimum_hours", [] { return hours113("0"); }, [](RealReceipt &p) { p.lines.push_back({"172", m("1")}); }, "172", 0, LineState::NoCalculado, "172 no se paga en un recibo por horas"},
        StateCase{"missing_zero_line", [] { return hours113("0"); }, [](RealReceipt &p) { drop(p, "113"); }, "113", 0, LineState::Falta, "113: Pagarel lo calcula ($ 0) y el recibo real no lo trae (un recibo puede no imprimir una línea en cero)"},
        StateCase{"missing_on_paper", typical, [](RealReceipt &p) { drop(p, "113"); }, "113", 0, LineState::Falta, "113: Pagarel lo calcula ($ 100)"}
    ),
    [](const testing::TestParamInfo<StateCase> &i) { return std::string(i.param.name); });
// clang-format on

// ---------------------------------------------------------------------------
// One input changed: exactly the lines it touches differ, and each names it.

struct CauseCase {
    const char *name;
    std::function<Inputs()> run;
    std::function<void(Inputs &)> change; // the paper's run
    // The input that every differing line must name as its cause.
    Knob knob;
    const char *cause; // the cause of the first line that differs
};

std::ostream &operator<<(std::ostream &os, const CauseCase &c)
{
    return os << c.name;
}

class SingleCause : public testing::TestWithParam<CauseCase>
{
};

// The paper is printed from a copy of the run with one input changed. Each line must differ
// exactly when its amounts fail to agree to the centavo. Each differing line must name the case's
// knob as a whole-paper cause, and rerunning with the named input must reproduce the paper.
TEST_P(SingleCause, NamesTheInputAndItsRealValue)
{
    const CauseCase &c = GetParam();
    const Inputs run = c.run();
    Inputs changed = run;
    c.change(changed);
    // Pagarel's side uses the unchanged run; only the paper comes from the changed one.
    const Receipt ours = receiptOf(run.input, run.cargo);
    const RealReceipt paper = paperOf(receiptOf(changed.input, changed.cargo));
    const Comparison cmp = compareWithReal(PayCalculator(","), run.input, run.cargo, ours, paper);

    const RealReceipt own = paperOf(ours);
    EXPECT_FALSE(cmp.coincide);
    bool first = true;
    for (const ComparedLine &l : cmp.lines) {
        // Which lines should differ: those whose printed amount or presence changed.
        const bool same = l.calculated && l.real && agreesToTheCentavo(*l.calculated, *l.real);
        EXPECT_EQ(l.state == LineState::Coincide, same) << l.code;
        if (l.state == LineState::Coincide)
            continue;
        ASSERT_TRUE(l.explainedBy.has_value()) << l.code << ": " << l.cause;
        EXPECT_EQ(static_cast<int>(l.explainedBy->knob), static_cast<int>(c.knob)) << l.code << ": " << l.cause;
        EXPECT_TRUE(l.explainedBy->wholePaper);
        // Only the first differing line is checked against the table's full cause text. The later
        // lines are checked by knob and by the rerun below.
        if (first) {
            EXPECT_EQ(l.cause, c.cause);
        }
        first = false;
        // The named change gives the paper.
        const Receipt fixed = receiptOf(l.explainedBy->input, l.explainedBy->cargo);
        const Comparison again =
            compareWithReal(PayCalculator(","), l.explainedBy->input, l.explainedBy->cargo, fixed, paper);
        EXPECT_TRUE(std::all_of(again.lines.begin(), again.lines.end(),
                                [](const ComparedLine &x) { return x.state == LineState::Coincide; }));
    }
    // Stays true only if no line differed, which would mean the change moved nothing and the case
    // tested nothing.
    EXPECT_FALSE(first) << "no line differs";
}

// Medio hours with 10 hours each under code 06, incentive and code 113, and Iosper ticked. This
// gives the 006, 084 and 113 lines for the hour cases to move.
Inputs medio(const char *hours)
{
    Inputs r{hoursInput(Category::HsMedio, hours), {}};
    r.input.numhorascod06 = "10";
    r.input.numhorasincen = "10";
    r.input.numhorascod113 = "10";
    r.input.Iosper = true;
    return r;
}

// The typical input with custom points, including 150 tardif points, so the basic-points and
// tardif-points cases have values to change.
Inputs custom()
{
    Inputs r = typical();
    r.cargo = customPoints("1500", "101", "0", "0", "150");
    return r;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, SingleCause,
    testing::Values(
        CauseCase{"bracket", typical, [](Inputs &r) { setBracket(r.input, 4); }, Knob::Bracket,
                  "010: el recibo real corresponde a Entre 5 y 7 años (30 %), no a Entre 2 y 5 años (15 %)"},
        CauseCase{"zone", typical, [](Inputs &r) { r.input.zona = 2; }, Knob::Zone,
                  "078: el recibo real corresponde a la zona Desfavorable (40 %), no a la zona Alejada radio urbano (20 %)"},
        CauseCase{"incentive_box", typical, [](Inputs &r) { r.input.opincentivo = false; }, Knob::Incentive,
                  "084: Pagarel lo calcula ($ 110) y el recibo real no lo trae; el recibo real corresponde a la casilla Incentivo desmarcada, no a la casilla Incentivo marcada"},
        CauseCase{"position", typical, [](Inputs &r) { r.cargo = selectionAfterTyping("808"); }, Knob::Position,
                  "001: el recibo real corresponde a el cargo 808 (Director 1era Categoría Jornada Completa), no a el cargo 734 (Asistente Social)"},
        CauseCase{"basic_points", custom, [](Inputs &r) { r.cargo.basicText = "1600"; }, Knob::BasicPoints,
                  "001: el recibo real corresponde a Puntos básicos 1600, no a 1500"},
        CauseCase{"tardif_points", custom, [](Inputs &r) { r.cargo.tardifText = "120"; }, Knob::TardifPoints,
                  "016: el recibo real corresponde a Tarea diferenc. 120, no a 150"},
        CauseCase{"hours", [] { return medio("12"); }, [](Inputs &r) { r.input.numerohorasmed = "12,5"; }, Knob::HoursMedio,
                  "001: el recibo real corresponde a Número de horas N. Medio 12,5, no a 12"},
        CauseCase{"hours_06", [] { return medio("12"); }, [](Inputs &r) { r.input.numhorascod06 = "20"; }, Knob::Hours06,
                  "006: el recibo real corresponde a Número de horas con código 06 20, no a 10"},
        CauseCase{"hours_06_capped", [] { return medio("12"); }, [](Inputs &r) { r.input.numhorascod06 = "40"; }, Knob::Hours06,
                  "006: el recibo real corresponde a Número de horas con código 06 30 o más (tope), no a 10"},
        // From a capped amount: the runs around the typed hours all pay the cap.
        CauseCase{"hours_06_from_cap", [] { Inputs r = medio("12"); r.input.category = Category::HsSuperior; r.input.numerohorassup = "12"; r.input.numhorascod06 = "23"; return r; },
                  [](Inputs &r) { r.input.numhorascod06 = "8,25"; }, Knob::Hours06,
                  "006: el recibo real corresponde a Número de horas con código 06 8,25, no a 23"},
        CauseCase{"days_more_than_counted", [] { return absent("1"); }, [](Inputs &r) { r.input.dinasist = "9"; }, Knob::Days,
                  "440: el recibo real corresponde a Días de inasistencias justificadas 4 o más, no a 1"},
        CauseCase{"hours_incentive", [] { return medio("12"); }, [](Inputs &r) { r.input.numhorasincen = "15"; }, Knob::HoursIncentive,
                  "084: el recibo real corresponde a Número de horas con incentivo 15, no a 10"},
        CauseCase{"hours_113", [] { return medio("12"); }, [](Inputs &r) { r.input.numhorascod113 = "7"; }, Knob::Hours113,
                  "113: el recibo real corresponde a Número de horas con código 113 7, no a 10"},
        CauseCase{"km", [] { Inputs r = typical(); r.input.transporte = true; r.input.cantkm = "100"; return r; },
                  [](Inputs &r) { r.input.cantkm = "120"; }, Knob::Transport,
                  "029: el recibo real corresponde a Cantidad de km semanales 120, no a 100"},
        CauseCase{"km_box", typical, [](Inputs &r) { r.input.transporte = true; r.input.cantkm = "80"; }, Knob::Transport,
                  "029 no se paga: la casilla Transporte está desmarcada; el recibo real corresponde a la casilla Transporte marcada, con Cantidad de km semanales 80, no a la casilla Transporte desmarcada"},
        CauseCase{"children", [] { Inputs r = typical(); r.input.hijos = true; r.input.cantidadhijos = "1"; return r; },
                  [](Inputs &r) { r.input.cantidadhijos = "2"; }, Knob::Children,
                  "1001: el recibo real corresponde a Cantidad de hijos 2, no a 1"},
        CauseCase{"diff_children", [] { Inputs r = typical(); r.input.hijosdisc = true; r.input.cantidadhijosdisc = "1"; return r; },
                  [](Inputs &r) { r.input.cantidadhijosdisc = "2"; }, Knob::DiffChildren,
                  "1002: el recibo real corresponde a Cantidad de hijos diferenciados 2, no a 1"},
        CauseCase{"spouse", typical, [](Inputs &r) { r.input.conyuge = true; }, Knob::Spouse,
                  "1010 no se paga: la casilla Conyuge está desmarcada; el recibo real corresponde a la casilla Conyuge marcada, no a la casilla Conyuge desmarcada"},
        CauseCase{"days", [] { return absent("1"); }, [](Inputs &r) { r.input.dinasist = "2"; }, Knob::Days,
                  "440: el recibo real corresponde a Días de inasistencias justificadas 2, no a 1"},
        CauseCase{"deduction_box", typical, [](Inputs &r) { r.input.Osplad = true; }, Knob::Osplad,
                  "508 no se descuenta: la casilla OSPLAD está desmarcada; el recibo real corresponde a la casilla OSPLAD marcada, no a la casilla OSPLAD desmarcada"}
    ),
    [](const testing::TestParamInfo<CauseCase> &i) { return std::string(i.param.name); });
// clang-format on

// ---------------------------------------------------------------------------
// Totals.

struct TotalCase {
    const char *name;
    std::function<void(Inputs &)> change; // the paper's run
    std::function<void(RealReceipt &)> edit;
    // The total to check. Its enum value is used directly as the index into cmp.totals.
    Total total;
    LineState state;
    // Part of the expected cause; empty means the total must have no cause.
    const char *cause;
};

std::ostream &operator<<(std::ostream &os, const TotalCase &c)
{
    return os << c.name;
}

class Totals : public testing::TestWithParam<TotalCase>
{
};

// The paper is printed from a run changed as the case says, then edited, and only the chosen total
// is checked. Its state and cause must follow the same rules as for lines.
TEST_P(Totals, ComparedLikeLines)
{
    const TotalCase &c = GetParam();
    const Inputs run = typical();
    Inputs changed = run;
    c.change(changed);
    RealReceipt paper = paperOf(receiptOf(changed.input, changed.cargo));
    c.edit(paper);
    const Comparison cmp = compare(run, paper);
    // Relies on Total's enumerators matching the order of the totals array.
    const ComparedTotal &t = cmp.totals[static_cast<int>(c.total)];
    EXPECT_EQ(stateName(t.state), stateName(c.state));
    if (*c.cause == 0)
        EXPECT_EQ(t.cause, "");
    else
        EXPECT_NE(t.cause.find(c.cause), std::string::npos) << t.cause;
    // Only a differing total or a mismatched line breaks agreement. A total missing from the
    // paper, as in the absent case, leaves the comparison agreeing.
    EXPECT_EQ(cmp.coincide, c.state != LineState::Difiere && mismatchedLines(cmp) == 0);
}

// Leaves the run unchanged, so only the edit alters the paper.
const auto same = [](Inputs &) {};

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Totals,
    testing::Values(
        TotalCase{"own", same, keep, Total::Net, LineState::Coincide, ""},
        TotalCase{"absent", same, [](RealReceipt &p) { p.thaberes.reset(); }, Total::Earnings, LineState::Falta, ""},
        // The paper adds its printed lines: a few centavos from Pagarel's own total.
        TotalCase{"sum_of_printed_lines", same, [](RealReceipt &p) {
            // Sums every printed line except 505 and 502 and stores the sum as the paper's
            // earnings total, so those two codes are kept out of earnings.
            Money s;
            for (const RealLine &l : p.lines)
                if (l.code != "505" && l.code != "502")
                    s = *s.plus(l.amount);
            p.thaberes = s;
        }, Total::Earnings, LineState::Coincide, ""},
        TotalCase{"lines_explain", [](Inputs &r) { setBracket(r.input, 4); }, keep, Total::Earnings, LineState::Difiere,
                  "Total Haberes: difiere en $ 189,6994; es solo la suma de las diferencias de las líneas (010, 188)"},
        TotalCase{"lines_do_not_explain", same, [](RealReceipt &p) { p.tdescuentos = *p.tdescuentos->plus(m("10")); }, Total::Deductions, LineState::Difiere,
                  "Total descuentos: difiere en $ 9,9979; las líneas del recibo real suman $ 363,62, así que la diferencia no viene de las líneas"}
    ),
    [](const testing::TestParamInfo<TotalCase> &i) { return std::string(i.param.name); });
// clang-format on

TEST(Compare, OrderFollowsTheReceiptWithPaperOnlyCodesInPlace)
{
    // Zone 0 means 078 is not computed. The appended 078 and the unknown 999 therefore exist only
    // on the paper, and both are pushed after all printed lines.
    Inputs run = typical();
    run.input.zona = 0;
    RealReceipt paper = paperOf(receiptOf(run.input, run.cargo));
    paper.lines.push_back({"999", m("1")});
    paper.lines.push_back({"078", m("2")});
    const Comparison cmp = compare(run, paper);
    std::vector<std::string> codes;
    for (const ComparedLine &l : cmp.lines)
        codes.push_back(l.code);
    // The paper-only 078 takes its receipt place between 010 and 006, while 999, which Pagarel
    // does not compute, ends up last even though it was pushed before 078.
    const std::vector<std::string> expected = {"001", "002", "016", "010", "078", "006", "014",
                                               "084", "113", "188", "505", "502", "999"};
    EXPECT_EQ(codes, expected);
}

// Two inputs changed: no single change explains the paper, but each line
// gets the one that puts it right without putting another wrong.
TEST(Compare, TwoChangesEachLineItsOwnCause)
{
    // Both runs pay transport for 100 km. The paper's run then changes two inputs: the seniority
    // bracket and the km count.
    Inputs ours = typical();
    ours.input.transporte = true;
    ours.input.cantkm = "100";
    Inputs theirs = ours;
    setBracket(theirs.input, 4);
    theirs.input.cantkm = "120";
    // The paper comes from the run with both changes, so no single input reproduces all of it.
    const Comparison cmp = compare(ours, paperOf(receiptOf(theirs.input, theirs.cargo)));
    std::map<std::string, std::string> causes;
    for (const ComparedLine &l : cmp.lines)
        if (l.state != LineState::Coincide)
            causes[l.code] = l.cause;
    // The four bracket-driven lines each name the bracket, and 029 names the km count. The map
    // also shows that no other line differs.
    const std::map<std::string, std::string> expected = {
        {"010", "010: el recibo real corresponde a Entre 5 y 7 años (30 %), no a Entre 2 y 5 años (15 %)"},
        {"188", "188: el recibo real corresponde a Entre 5 y 7 años (30 %), no a Entre 2 y 5 años (15 %)"},
        {"505", "505: el recibo real corresponde a Entre 5 y 7 años (30 %), no a Entre 2 y 5 años (15 %)"},
        {"502", "502: el recibo real corresponde a Entre 5 y 7 años (30 %), no a Entre 2 y 5 años (15 %)"},
        {"029", "029: el recibo real corresponde a Cantidad de km semanales 120, no a 100"},
    };
    EXPECT_EQ(causes, expected);
}

// A change that puts one line right and another wrong is no cause.
TEST(Compare, NoCauseThatBreaksAnAgreeingLine)
{
    // The paper is the run's own print except line index 3. That is 010 in this receipt's order
    // 001, 002, 016, 010, taken here from a run with 1600 basic points.
    Inputs run = typical();
    RealReceipt paper = paperOf(receiptOf(run.input, run.cargo));
    Inputs other = run;
    other.cargo = customPoints("1600", "101", "0", "0", "150");
    const RealReceipt moved = paperOf(receiptOf(other.input, other.cargo));
    paper.lines[3] = moved.lines[3]; // 010 as 1600 points would pay it, 001 as 1500 do
    const Comparison cmp = compare(run, paper);
    const ComparedLine *l = lineOf(cmp, "010");
    ASSERT_NE(l, nullptr);
    // Only 010 disagrees with the paper, yet it must be left unexplained.
    EXPECT_EQ(stateName(l->state), "difiere");
    EXPECT_FALSE(l->explainedBy.has_value()) << l->cause;
    EXPECT_NE(l->cause.find("ninguna entrada sola lo explica"), std::string::npos) << l->cause;
}

// With no paper lines, each of the 12 computed lines must be missing from the paper, and no
// paper-only lines can appear.
TEST(Compare, AnEmptyPaperMissesEveryLine)
{
    const Comparison cmp = compare(typical(), RealReceipt{});
    EXPECT_FALSE(cmp.coincide);
    EXPECT_EQ(cmp.lines.size(), 12u);
    for (const ComparedLine &l : cmp.lines)
        EXPECT_EQ(stateName(l.state), "falta") << l.code;
}

} // namespace
