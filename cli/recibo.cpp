/*
 * Reads the paper receipt carried under "recibo" into a RealReceipt and writes the comparison
 * against it ("cotejo") as JSON or as text. readRecibo checks the object's keys, hands each line
 * to readLine and each total to readAmountKey, and every amount ends in readPrintedAmount, which
 * turns the printed form into Money. The first fault stops the read, leaves a Spanish reason in
 * error and returns false. The writers share writeCompared, amountText and the null conventions,
 * so the JSON and the text show the same amounts.
 */
#include "recibo.h"

#include "numtext.h"

#include <algorithm>

namespace pagarel::cli
{

namespace
{

using simdjson::dom::element;

// More lines than any receipt has (26) and room for a few the paper adds.
constexpr std::size_t kMaxLines = 100;

// Only ASCII '0' to '9' count; digits from other scripts are refused.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Spaces a paper or a spreadsheet puts in an amount: ASCII, no-break, narrow no-break.
std::string withoutSpaces(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == ' ')
            continue;
        // U+00A0 is two bytes in UTF-8, so one more byte is skipped; near the end substr gives a
        // shorter view that simply does not match. Other kinds of space are kept and later
        // refused.
        if (s.substr(i, 2) == "\xC2\xA0") {
            ++i;
            continue;
        }
        // U+202F is three bytes, so two more are skipped.
        if (s.substr(i, 3) == "\xE2\x80\xAF") {
            i += 2;
            continue;
        }
        out += s[i];
    }
    return out;
}

bool readAmountKey(element v, std::string_view where, std::string_view sep, std::string_view group, Money &out,
                   std::string &error)
{
    std::string_view text;
    // Any non-string, numbers and null included, is refused; the example uses the locale's decimal
    // separator.
    if (v.get_string().get(text)) {
        error = std::string("\"recibo\": ").append(where).append(" debe ser un texto, como \"1012") + std::string(sep) +
                "50\"";
        return false;
    }
    std::string why;
    const auto amount = readPrintedAmount(text, sep, group, why);
    if (!amount) {
        error = std::string("\"recibo\": ").append(where).append(": ") + why;
        return false;
    }
    out = *amount;
    return true;
}

bool readLine(element v, std::size_t index, std::string_view sep, std::string_view group, RealLine &out,
              std::string &error)
{
    // index counts from zero, the message from one: the first element is "la línea 1".
    const std::string where = "la línea " + std::to_string(index + 1);
    simdjson::dom::object o;
    if (v.get_object().get(o)) {
        error = "\"recibo\": " + where + " debe ser un objeto con \"codigo\" e \"importe\"";
        return false;
    }
    std::optional<element> code, amount;
    // A repeated key keeps its last value; an unknown key ends the read at once.
    for (auto field : o) {
        if (field.key == "codigo")
            code = field.value;
        else if (field.key == "importe")
            amount = field.value;
        else {
            error = "\"recibo\": clave desconocida en " + where + ": " + quoted(field.key);
            return false;
        }
    }
    if (!code || !amount) {
        error = "\"recibo\": a " + where + " le falta " + (code ? "\"importe\"" : "\"codigo\"");
        return false;
    }
    std::string_view codeText;
    // Code checks come first, so a bad code is reported before a bad amount. Example: "10" becomes
    // "010" and "7" becomes "007", while "0101" stays as written.
    if (code->get_string().get(codeText) || codeText.empty() || codeText.size() > 4 ||
        !std::all_of(codeText.begin(), codeText.end(), isDigit)) {
        error = "\"recibo\": en " + where + " \"codigo\" debe ser un texto de 1 a 4 cifras, como \"010\"";
        return false;
    }
    out.code.assign(codeText);
    // A code written without its leading zeros reads as the paper prints it.
    if (out.code.size() < 3)
        out.code.insert(0, 3 - out.code.size(), '0');
    return readAmountKey(*amount, "en " + where + " \"importe\"", sep, group, out.amount, error);
}

std::string amountText(Money m, std::string_view sep)
{
    std::string s("$ ");
    m.appendText(s, sep);
    return s;
}

// An absent amount is written as null, never as an empty text.
void writeAmountOrNull(OutBuffer &out, const std::optional<Money> &m, std::string_view sep)
{
    if (m)
        writeJsonString(out, amountText(*m, sep));
    else
        out.append("null");
}

// An empty cause means there is none, so "causa" is never "".
void writeCause(OutBuffer &out, const std::string &cause)
{
    if (cause.empty())
        out.append("null");
    else
        writeJsonString(out, cause);
}

// What a line and a total of "cotejo" both have: the two amounts, their
// difference, the state and its cause.
template <class Compared> void writeCompared(OutBuffer &out, const Compared &c, std::string_view sep)
{
    // Fields only, in a fixed order; the caller writes the braces and the comma before.
    out.append("\"calculado\":");
    writeAmountOrNull(out, c.calculated, sep);
    out.append(",\"real\":");
    writeAmountOrNull(out, c.real, sep);
    out.append(",\"diferencia\":");
    writeAmountOrNull(out, c.difference, sep);
    out.append(",\"estado\":\"");
    out.append(stateName(c.state));
    out.append("\",\"causa\":");
    writeCause(out, c.cause);
}

} // namespace

std::optional<Money> readPrintedAmount(std::string_view text, std::string_view sep, std::string_view group,
                                       std::string &why)
{
    const std::string example =
        "escriba el importe como en el recibo, por ejemplo \"$ 1012" + std::string(sep) + "50\"";
    // Example with sep "," and group ".": "$ -1.012,50" becomes "$-1.012,50", then "-1.012,50",
    // then whole "1012" and decimals "50".
    std::string s = withoutSpaces(text);
    bool negative = false;
    // A sign before or after the "$".
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.erase(0, 1);
    }
    if (!s.empty() && s.front() == '$')
        s.erase(0, 1);
    // "-$12" and "$-12" are both negative; "-$-12" keeps its second '-', which then fails the
    // digit check.
    if (!negative && !s.empty() && s.front() == '-') {
        negative = true;
        s.erase(0, 1);
    }
    // Group separators, where they stand in threes before the decimals.
    const std::size_t decimal = s.find(sep);
    std::string whole = s.substr(0, decimal);
    const std::string decimals = decimal == std::string::npos ? std::string() : s.substr(decimal + sep.size());
    // Example: "1.012.345" splits into "1", "012", "345" and becomes "1012345". "10.12" is refused
    // because a later group is not three digits, and ".012" because the first part is empty.
    if (!group.empty() && whole.find(group) != std::string::npos) {
        std::string digits;
        std::size_t start = 0;
        bool first = true;
        for (;;) {
            const std::size_t g = whole.find(group, start);
            const std::string part = whole.substr(start, g == std::string::npos ? std::string::npos : g - start);
            if ((first && (part.empty() || part.size() > 3)) || (!first && part.size() != 3)) {
                why = "los separadores de miles no están cada tres cifras; " + example;
                return std::nullopt;
            }
            digits += part;
            first = false;
            if (g == std::string::npos)
                break;
            start = g + group.size();
        }
        whole = digits;
    }
    // ",50" (no whole part) and "12," (separator with nothing after) are both refused here.
    if (whole.empty() || !std::all_of(whole.begin(), whole.end(), isDigit) ||
        (decimal != std::string::npos &&
         (decimals.empty() || !std::all_of(decimals.begin(), decimals.end(), isDigit)))) {
        why = quoted(text) + " no es un importe; " + example;
        return std::nullopt;
    }
    // One decimal, as in "12,5", is accepted; "12,505" is not.
    if (decimals.size() > 2) {
        why = quoted(text) + " tiene más de dos decimales; un recibo imprime centavos";
        return std::nullopt;
    }
    if (whole.size() > 15) {
        why = quoted(text) + " es demasiado grande";
        return std::nullopt;
    }
    // The amount is rebuilt bare, for example "-1012,50", and parseMoney has the last word; its
    // refusal gives the generic message.
    std::string plain = (negative ? "-" : "") + whole;
    if (!decimals.empty())
        plain += std::string(sep) + decimals;
    Money m;
    if (parseMoney(plain, sep, m) != ParseStatus::Ok) {
        why = quoted(text) + " no es un importe; " + example;
        return std::nullopt;
    }
    return m;
}

bool readRecibo(element v, std::string_view sep, std::string_view group, RealReceipt &out, std::string &error)
{
    // Cleared first so nothing from an earlier call mixes in; after a failure out may still hold
    // the lines read before the fault.
    out = RealReceipt{};
    simdjson::dom::object o;
    if (v.get_object().get(o)) {
        error = "\"recibo\" debe ser un objeto con \"lineas\" y, si se quiere, \"thaberes\", \"tdescuentos\" y "
                "\"liquido\"";
        return false;
    }
    // totals, kTotals and targets share one index order; a repeated total keeps its last value.
    std::optional<element> lines, totals[3];
    constexpr std::string_view kTotals[3] = {"thaberes", "tdescuentos", "liquido"};
    for (auto field : o) {
        if (field.key == "lineas") {
            lines = field.value;
            continue;
        }
        // An unknown key is reported as soon as it is met, before "lineas" is even checked.
        const auto t = std::find(std::begin(kTotals), std::end(kTotals), field.key);
        if (t == std::end(kTotals)) {
            error = "clave desconocida en \"recibo\": " + quoted(field.key);
            return false;
        }
        totals[t - std::begin(kTotals)] = field.value;
    }
    simdjson::dom::array array;
    if (!lines || lines->get_array().get(array)) {
        error = "\"recibo\" debe tener \"lineas\": una lista de {\"codigo\", \"importe\"}";
        return false;
    }
    // The size is checked before any line is read, so an oversized list costs no parsing.
    if (array.size() > kMaxLines) {
        error = "\"recibo\" tiene más de " + std::to_string(kMaxLines) + " líneas";
        return false;
    }
    std::size_t index = 0;
    for (element line : array) {
        RealLine l;
        // readLine has already set error; the first bad line ends the read.
        if (!readLine(line, index++, sep, group, l, error))
            return false;
        out.lines.push_back(std::move(l));
    }
    std::optional<Money> *const targets[3] = {&out.thaberes, &out.tdescuentos, &out.liquido};
    for (int t = 0; t < 3; ++t) {
        // A missing or null total leaves its optional empty. Totals are read in the fixed order
        // thaberes, tdescuentos, liquido, whatever the object's order.
        if (!totals[t] || totals[t]->is_null())
            continue;
        Money m;
        if (!readAmountKey(*totals[t], quoted(kTotals[t]), sep, group, m, error))
            return false;
        *targets[t] = m;
    }
    return true;
}

void writeCotejoJson(OutBuffer &out, const Comparison &c, std::string_view sep)
{
    out.append(c.coincide ? "{\"coincide\":true,\"lineas\":[" : "{\"coincide\":false,\"lineas\":[");
    bool first = true;
    for (const ComparedLine &l : c.lines) {
        // first decides whether a comma goes before each line's object.
        out.append(first ? "{\"codigo\":" : ",{\"codigo\":");
        first = false;
        writeJsonString(out, l.code);
        out.push(',');
        writeCompared(out, l, sep);
        out.push('}');
    }
    out.append("],\"totales\":{");
    // All three totals are always written, with a comma before each name except the first.
    constexpr std::string_view kNames[3] = {"\"thaberes\":", ",\"tdescuentos\":", ",\"liquido\":"};
    for (int t = 0; t < 3; ++t) {
        const ComparedTotal &total = c.totals[t];
        out.append(kNames[t]);
        out.push('{');
        writeCompared(out, total, sep);
        out.push('}');
    }
    out.append("}}");
}

std::string cotejoText(const Comparison &c, std::string_view sep)
{
    int agree = 0;
    for (const ComparedLine &l : c.lines)
        agree += l.state == LineState::Coincide ? 1 : 0;
    // The plural follows the number of lines, not the matches. Example: 2 of 3 matching with
    // differences gives "2 de 3 líneas coinciden; hay diferencias".
    std::string s = "\nCotejo con el recibo real: " + std::to_string(agree) + " de " + std::to_string(c.lines.size()) +
                    (c.lines.size() == 1 ? " línea coincide" : " líneas coinciden") +
                    (c.coincide ? "" : "; hay diferencias") + "\n";
    // A missing amount shows as "-".
    const auto cell = [&](const std::optional<Money> &m) { return m ? amountText(*m, sep) : std::string("-"); };
    for (const ComparedLine &l : c.lines) {
        s += "  " + l.code + "  calculado " + cell(l.calculated) + "  real " + cell(l.real) + "  " +
             std::string(stateName(l.state)) + "\n";
        // A cause goes indented on a line of its own, and only when there is one.
        if (!l.cause.empty())
            s += "      " + l.cause + "\n";
    }
    constexpr std::string_view kNames[3] = {"Total Haberes", "Total descuentos", "Liquido a pagar"};
    for (int t = 0; t < 3; ++t) {
        const ComparedTotal &total = c.totals[t];
        s += "  " + std::string(kNames[t]) + "  calculado " + cell(total.calculated) + "  real " + cell(total.real) +
             "  " + std::string(stateName(total.state)) + "\n";
        if (!total.cause.empty())
            s += "      " + total.cause + "\n";
    }
    return s;
}

} // namespace pagarel::cli
