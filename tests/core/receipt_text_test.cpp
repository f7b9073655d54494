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
    const std::vector<std::string> explained = lines(receiptText(r, true));
    ASSERT_EQ(explained.size(), plain.size() + r.rowIndex + 3);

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
    EXPECT_NE(explained[at("Liquido a pagar") + 1].find("2123,8006 − 363,6221 = 1760,1785"), std::string::npos);
}
