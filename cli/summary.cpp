/*
 * Collects one row per answered request and renders the rows as a CSV table or as a one-line
 * count. addReceipt, addRefused and addMalformed append rows in call order; csv() writes a header
 * and then one line per row, passing each cell through field() so that separators, quotes and
 * formula-leading characters stay inert in a spreadsheet; countLine() tallies rows by state. Both
 * csv() and countLine() index arrays by the numeric value of Summary::State, so kStateNames and
 * the counts follow the enum's order.
 */
#include "summary.h"

#include <array>

namespace pagarel::cli
{

namespace
{

// Indexed by static_cast of Summary::State, so its order must stay Coincide, Difiere, SinRecibo,
// Rechazada, MalFormada, the enum's own.
constexpr std::array<std::string_view, 5> kStateNames = {"coincide", "difiere", "sin recibo real", "rechazada",
                                                         "mal formada"};

// A CSV field: quoted when it holds a separator, a quote or a line end; a
// text a spreadsheet would take for a formula starts with an apostrophe.
std::string field(std::string_view s, bool text)
{
    std::string v;
    // Only text cells get the apostrophe; the net difference is passed with text false, so an
    // amount such as "-12,50" keeps its leading minus.
    if (text && !s.empty() &&
        (s.front() == '=' || s.front() == '+' || s.front() == '-' || s.front() == '@' || s.front() == '\t' ||
         s.front() == '\r'))
        v += '\'';
    v += s;
    // Quoting is decided after the apostrophe is added, so a prefixed value is quoted whole,
    // apostrophe included.
    if (v.find_first_of(",\"\r\n") == std::string::npos)
        return v;
    std::string q("\"");
    // Each quote is doubled inside the quoted field: a"b becomes "a""b".
    for (char c : v) {
        if (c == '"')
            q += '"';
        q += c;
    }
    q += '"';
    return q;
}

} // namespace

void Summary::addReceipt(std::size_t line, std::string_view docente, const Comparison *c, std::string_view sep)
{
    // A row starts as SinRecibo with no codes and no net; only a comparison moves it to Coincide
    // or Difiere.
    Row row{line, std::string(docente), State::SinRecibo, {}, {}};
    if (c) {
        row.state = c->coincide ? State::Coincide : State::Difiere;
        Money net;
        for (const ComparedLine &l : c->lines) {
            if (l.state == LineState::Coincide)
                continue;
            if (!row.differing.empty())
                row.differing += ' ';
            // Codes are listed in the comparison's order, separated by spaces; a code that differs
            // twice appears twice.
            row.differing += l.code;
            // What the line moves the net pay by: a deduction lowers it.
            const Money diff = l.difference ? *l.difference
                               : l.real     ? *l.real
                                            : Money().minus(l.calculated.value_or(Money())).value_or(Money());
            // A paired line moves the net by its difference, a paper-only line by its real amount,
            // and a row the paper lacks by minus its calculated amount. Deductions subtract and
            // other known columns add; a line with no column adds nothing, and a failed plus or
            // minus keeps the previous net. Example: a deduction printed 100 but calculated 90
            // gives diff 10 and net −10.
            if (l.column == Column::Deductions)
                net = net.minus(diff).value_or(net);
            else if (l.column)
                net = net.plus(diff).value_or(net);
        }
        // totals[2] is the net pay total. When the printed net differs, its own difference
        // replaces the sum built from the lines; when it agrees the net is zero; when the paper
        // prints no net, the line sum stands.
        const ComparedTotal &liquido = c->totals[2];
        if (liquido.difference && liquido.state != LineState::Coincide)
            net = *liquido.difference;
        else if (liquido.state == LineState::Coincide)
            net = Money();
        // Written with the request's decimal separator, so the cell matches the receipt's own
        // format.
        row.net = net.text(sep);
    }
    rows_.push_back(std::move(row));
}

void Summary::addRefused(std::size_t line, std::string_view docente)
{
    rows_.push_back(Row{line, std::string(docente), State::Rechazada, {}, {}});
}

void Summary::addMalformed(std::size_t line)
{
    rows_.push_back(Row{line, {}, State::MalFormada, {}, {}});
}

std::string Summary::csv() const
{
    // The header's column order must match the order the cells are appended below.
    std::string out = "línea,docente,estado,líneas que difieren,diferencia neta\n";
    for (const Row &r : rows_) {
        // The line number goes out raw: digits never need quoting or a prefix.
        out += std::to_string(r.line);
        out += ',';
        out += field(r.docente, true);
        out += ',';
        out += field(kStateNames[static_cast<std::size_t>(r.state)], true);
        out += ',';
        out += field(r.differing, true);
        out += ',';
        // Passed as non-text so a negative difference is not turned into text by an apostrophe.
        out += field(r.net, false);
        out += '\n';
    }
    return out;
}

std::string Summary::countLine() const
{
    // One counter per State, indexed the same way as kStateNames.
    std::array<std::size_t, 5> n{};
    for (const Row &r : rows_)
        ++n[static_cast<std::size_t>(r.state)];
    const auto count = [](std::size_t k, std::string_view one, std::string_view many) {
        return std::to_string(k) + " " + std::string(k == 1 ? one : many);
    };
    // The "sin recibo real" count is written without the singular/plural choice the other counts
    // get.
    return count(rows_.size(), "solicitud", "solicitudes") + ": " + count(n[0], "coincide", "coinciden") + ", " +
           count(n[1], "difiere", "difieren") + ", " + std::to_string(n[2]) + " sin recibo real, " +
           count(n[3], "rechazada", "rechazadas") + ", " + count(n[4], "mal formada", "mal formadas");
}

} // namespace pagarel::cli
