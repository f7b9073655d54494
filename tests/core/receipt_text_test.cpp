// The aligned text receipt, with and without explanations.

#include "explain.h"
#include "paycalculator.h"
#include "receipt_text.h"
#include "run_inputs.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace pagarel;
using namespace pagarel::test;

namespace
{

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

Receipt typicalReceipt()
{
    PayInput in = typicalInput();
    in.Docente = "Pérez, Ana María";
    Receipt r = receiptOf(in, selectionAfterTyping("734"));
    r.Text10 = "12/12/26 13:24";
    return r;
}

} // namespace

TEST(TextWidth, CountsWhatAWidgetCounts)
{
    struct Case {
        const char *text;
        std::size_t width;
    } cases[] = {{"", 0}, {"abc", 3}, {"Código", 6}, {"ñandú", 5}, {"€", 1}, {"😀", 2}, {"a😀b", 4}};
    for (const Case &c : cases)
        EXPECT_EQ(textWidth(c.text), c.width) << c.text;
}

TEST(ReceiptText, ColumnsLineUpByCharacters)
{
    const Receipt r = typicalReceipt();
    const std::vector<std::string> l = lines(receiptText(r));
    ASSERT_GE(l.size(), 20u);
    EXPECT_EQ(l[0], "Haberes Septiembre 08");
    EXPECT_EQ(l[1], "Recibo de sueldos de: Pérez, Ana María");
    EXPECT_EQ(l[2], "Código del cargo: 734    Puntaje: 1500    Asistente Social");
    // Heading, twelve rows: every line as wide as the heading, counted in characters.
    const std::size_t width = textWidth(l[4]);
    for (std::size_t i = 4; i < 4 + 1 + 12; ++i)
        EXPECT_EQ(textWidth(l[i]), width) << l[i];
    EXPECT_EQ(l[5].rfind("001", 0), 0u);
    EXPECT_NE(l[5].find("Asign. de la categoría"), std::string::npos);
    EXPECT_EQ(l[16].rfind("502", 0), 0u);
    EXPECT_EQ(l[16].substr(l[16].size() - 10), "$ 306,2081");
    EXPECT_EQ(l.back(), "12/12/26 13:24");
    EXPECT_EQ(l[l.size() - 3].substr(l[l.size() - 3].size() - 11), "$ 1760,1785");
}

TEST(ReceiptText, ExplanationsStandUnderTheirRowsAndTotals)
{
    const Receipt r = typicalReceipt();
    const std::vector<std::string> plain = lines(receiptText(r));
    // Wide enough that no explanation wraps: one line each.
    std::vector<std::string> explained = lines(receiptText(r, true, 10000));
    // Before the moment of the run: a blank line, the heading and one line per row not paid.
    const std::size_t notPaid = rowsNotPaid(r).size();
    ASSERT_EQ(explained.size(), plain.size() + r.rowIndex + 3 + 2 + notPaid);
    ASSERT_EQ(explained[explained.size() - notPaid - 3], "No se pagan:");
    explained.erase(explained.end() - static_cast<std::ptrdiff_t>(notPaid) - 4,
                    explained.end() - static_cast<std::ptrdiff_t>(notPaid) - 2);
    explained.erase(explained.end() - static_cast<std::ptrdiff_t>(notPaid) - 2, explained.end() - 2);

    // Every explanation follows its line, and taking them out gives the plain receipt back.
    std::vector<std::string> rest;
    int row = 0;
    for (std::size_t i = 0; i < explained.size(); ++i) {
        rest.push_back(explained[i]);
        const bool rowLine = i >= 5 && row < r.rowIndex &&
                             explained[i].rfind(std::string(r.rows[static_cast<std::size_t>(row)].code), 0) == 0;
        if (rowLine) {
            ASSERT_LT(i + 1, explained.size());
            const std::string &next = explained[i + 1];
            const std::string expected = explainRow(r, row);
            EXPECT_EQ(next.substr(next.size() - expected.size()), expected);
            EXPECT_EQ(next.find_first_not_of(' '), next.size() - expected.size()); // indented, nothing else
            ++i;
            ++row;
        } else if (explained[i].find("Total Haberes") != std::string::npos ||
                   explained[i].find("Total descuentos") != std::string::npos ||
                   explained[i].find("Liquido a pagar") != std::string::npos) {
            ++i; // the total's explanation, checked below
        }
    }
    EXPECT_EQ(row, r.rowIndex);
    EXPECT_EQ(rest, plain);
    const auto at = [&](const char *caption) {
        for (std::size_t i = 0; i < explained.size(); ++i)
            if (explained[i].find(caption) != std::string::npos)
                return i;
        return explained.size();
    };
    ASSERT_LT(at("Total Haberes") + 1, explained.size());
    EXPECT_NE(explained[at("Total Haberes") + 1].find(explainTotal(r, Total::Earnings)), std::string::npos);
    EXPECT_NE(explained[at("Total descuentos") + 1].find(explainTotal(r, Total::Deductions)), std::string::npos);
    EXPECT_NE(explained[at("Liquido a pagar") + 1].find("2123,8006 - 363,6221 = 1760,1785"), std::string::npos);
}

// Each explanation wraps at the width with a hanging indent; joined again it
// is the explanation itself. No line is wider than the width unless one word is.
TEST(ReceiptText, ExplanationsWrapWithAHangingIndent)
{
    const Receipt r = typicalReceipt();
    for (const std::size_t width : {std::size_t{100}, std::size_t{60}, std::size_t{40}}) {
        SCOPED_TRACE(width);
        const std::vector<std::string> l = lines(receiptText(r, true, width));
        const std::vector<std::string> plain = lines(receiptText(r));
        const std::size_t indent = l[6].find_first_not_of(' '); // the first row's explanation
        ASSERT_GT(indent, 0u);
        for (int row = 0, i = 6; row < r.rowIndex; ++row) {
            std::string joined = l[static_cast<std::size_t>(i)].substr(indent);
            EXPECT_LE(textWidth(l[static_cast<std::size_t>(i)]), width) << l[static_cast<std::size_t>(i)];
            ++i;
            // Continuation lines: four more spaces, then text.
            while (l[static_cast<std::size_t>(i)].rfind(std::string(indent + 4, ' '), 0) == 0) {
                const std::string &line = l[static_cast<std::size_t>(i)];
                EXPECT_NE(line[indent + 4], ' ');
                const bool oneWord = line.find(' ', indent + 4) == std::string::npos;
                EXPECT_TRUE(textWidth(line) <= width || oneWord) << line;
                joined += " " + line.substr(indent + 4);
                ++i;
            }
            EXPECT_EQ(joined, explainRow(r, row));
            if (row + 1 < r.rowIndex)
                ++i; // the next row's own line
        }
    }
    // Without explanations nothing wraps: the plain receipt is as it was.
    EXPECT_EQ(receiptText(r, false, 40), receiptText(r));
}

TEST(ReceiptText, RowsNotPaidSayWhy)
{
    PayInput in = typicalInput();
    in.dinasist = "1,5";
    Receipt r = receiptOf(in, selectionAfterTyping("734"));
    r.Text10 = "12/12/26 13:24";
    const std::string text = receiptText(r, true);
    EXPECT_NE(text.find("\nNo se pagan:\n"), std::string::npos);
    EXPECT_NE(text.find("\n  440 Reajuste cod. 188: no se paga: 1,5 días de inasistencia; se descuenta con 1, 2 o 3 "
                        "días justos\n      o desde más de 3\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("\n  084 "), std::string::npos); // paid, so not listed
    EXPECT_EQ(receiptText(r).find("No se pagan"), std::string::npos);
}
