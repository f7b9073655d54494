/*
 * Lays a computed receipt out as monospaced plain text. textWidth counts characters as UTF-16
 * units, pad fills a text to a column width by that count, and wrapped breaks explanation text
 * between words. receiptText first measures every row to size its five columns, then writes the
 * heading, one line per row, the three totals and the run's moment, so all lines share the same
 * widths. With explanations, each row and total is followed by its wrapped explanation, and the
 * rows the run did not pay are listed at the end.
 */
#include "receipt_text.h"

#include "explain.h"

#include <algorithm>

namespace pagarel
{

// Continuation bytes (10xxxxxx) are skipped, so each character counts once at its lead byte.
// "Código" is 7 bytes but width 6.
std::size_t textWidth(std::string_view s) noexcept
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto u = static_cast<unsigned char>(s[i]);
        if ((u & 0xC0) == 0x80)
            continue;               // a continuation byte belongs to the character before it
        width += u >= 0xF0 ? 2 : 1; // beyond the BMP: a surrogate pair
    }
    return width;
}

namespace
{

// A text already wider than the width gets no fill and is not cut. With right set, the fill goes
// first, so the text is right-aligned.
std::string pad(std::string_view s, std::size_t width, bool right)
{
    const std::size_t w = textWidth(s);
    const std::string fill(width > w ? width - w : 0, ' ');
    std::string out;
    out.reserve(fill.size() + s.size());
    if (right)
        out += fill;
    out += s;
    if (!right)
        out += fill;
    return out;
}

} // namespace

std::string wrapped(std::string_view text, std::size_t width, std::size_t indent, std::size_t hanging)
{
    std::string out(indent, ' ');
    std::size_t column = indent;
    bool lineEmpty = true;
    std::size_t at = 0;
    while (at < text.size()) {
        // find returns npos past the last space; the min turns it into the text's end, and at then
        // steps past the end to stop the loop.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        at = end + 1;
        // Consecutive spaces yield empty words, which are dropped, so runs of spaces collapse to
        // one.
        if (word.empty())
            continue;
        const std::size_t w = textWidth(word);
        // A break happens only after a word is already on the line, so an overlong word stands
        // alone. At column 18 with width 20, a 3-wide word needs 18 + 1 + 3 = 22 and moves to the
        // next line.
        if (!lineEmpty && column + 1 + w > width) {
            out += '\n';
            out.append(indent + hanging, ' ');
            column = indent + hanging;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out += word;
        column += w;
        lineEmpty = false;
    }
    // An empty text still gives the indent and one newline.
    out += '\n';
    return out;
}

std::string receiptText(const Receipt &r, bool explanations, std::size_t width)
{
    // The starting widths are those of the heading labels, so no column is narrower than its
    // title.
    std::size_t wCode = 6, wDetail = 7, wConcept = 8, wEarn = 7, wDed = 10;
    for (int i = 0; i < r.rowIndex; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        wCode = std::max(wCode, textWidth(row.code));
        wDetail = std::max(wDetail, textWidth(row.detail));
        wConcept = std::max(wConcept, textWidth(row.conceptText));
        // A row's amount widens only the column it is written in.
        std::size_t &wAmount = row.column == Column::Earnings ? wEarn : wDed;
        wAmount = std::max(wAmount, textWidth(row.amountText));
    }
    wConcept = std::max(wConcept, textWidth("Liquido a pagar"));
    wEarn = std::max(wEarn, textWidth(r.thaberes));
    // The deductions column also carries the total deductions and the net pay.
    wDed = std::max({wDed, textWidth(r.tdescuentos), textWidth(r.liquido)});

    std::string out;
    out += "Haberes Septiembre 08\n";
    out += "Recibo de sueldos de: " + r.docente + "\n";
    out += std::string(r.Label11) + ": " + r.numcargo + "    Puntaje: " + r.punbasicos + "    " + r.carsel + "\n\n";
    const std::string sepCol = "  ";
    out += pad("Código", wCode, false) + sepCol + pad("Detalle", wDetail, true) + sepCol +
           pad("Concepto", wConcept, false) + sepCol + pad("Haberes", wEarn, true) + sepCol +
           pad("Descuentos", wDed, true) + "\n";
    // Explanations stand under the concept column; their further lines a little to the right.
    constexpr std::size_t kHanging = 4;
    // The indent spans the code and detail columns and both separators, so explanations start
    // under the concept column. Widths 6 and 7 give 6 + 7 + 4 = 17 spaces.
    const std::string indent(wCode + wDetail + 2 * sepCol.size(), ' ');
    for (int i = 0; i < r.rowIndex; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        const bool earn = row.column == Column::Earnings;
        // An earnings row fills the Haberes cell and leaves Descuentos blank; a deduction row does
        // the opposite.
        out += pad(row.code, wCode, false) + sepCol + pad(row.detail, wDetail, true) + sepCol +
               pad(row.conceptText, wConcept, false) + sepCol + pad(earn ? row.amountText.view() : "", wEarn, true) +
               sepCol + pad(earn ? "" : row.amountText.view(), wDed, true) + "\n";
        if (explanations)
            out += wrapped(explainRow(r, i), width, indent.size(), kHanging);
    }
    const auto explained = [&](Total total) {
        return explanations ? wrapped(explainTotal(r, total), width, indent.size(), kHanging) : std::string();
    };
    // Total lines begin with the indent so their labels sit in the concept column; this one ends
    // after the earnings column.
    out += "\n" + indent + pad("Total Haberes", wConcept, false) + sepCol + pad(r.thaberes, wEarn, true) + "\n";
    out += explained(Total::Earnings);
    out += indent + pad("Total descuentos", wConcept, false) + sepCol + pad("", wEarn, true) + sepCol +
           pad(r.tdescuentos, wDed, true) + "\n";
    out += explained(Total::Deductions);
    out += indent + pad("Liquido a pagar", wConcept, false) + sepCol + pad("", wEarn, true) + sepCol +
           pad(r.liquido, wDed, true) + "\n";
    out += explained(Total::Net);
    if (explanations) {
        // Listed only with explanations, each entry indented two spaces.
        const std::vector<NotPaid> notPaid = rowsNotPaid(r);
        if (!notPaid.empty())
            out += "\nNo se pagan:\n";
        for (const NotPaid &n : notPaid)
            out +=
                wrapped(std::string(n.code) + " " + std::string(n.conceptText) + ": " + n.reason, width, 2, kHanging);
    }
    // The moment comes from the front end; if it is empty, the last line is blank.
    out += "\n" + r.Text10 + "\n";
    return out;
}

} // namespace pagarel
