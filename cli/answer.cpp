#include "answer.h"

#include "explain.h"

namespace pagarel::cli {

void appendJsonString(std::string &out, std::string_view s)
{
    out.push_back('"');
    std::size_t run = 0; // start of the pending stretch that needs no escaping
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto u = static_cast<unsigned char>(s[i]);
        if (u >= 0x20 && u != '"' && u != '\\')
            continue;
        out.append(s.data() + run, i - run);
        run = i + 1;
        switch (u) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char esc[] = {'\\', 'u', '0', '0', hex[u >> 4], hex[u & 15]};
            out.append(esc, sizeof esc);
        }
        }
    }
    out.append(s.data() + run, s.size() - run);
    out.push_back('"');
}

void appendReceiptJson(std::string &out, const Receipt &r, bool explanations)
{
    out += "{\"header\":{\"Label11\":";
    appendJsonString(out, r.Label11);
    out += ",\"numcargo\":";
    appendJsonString(out, r.numcargo);
    out += ",\"punbasicos\":";
    appendJsonString(out, r.punbasicos);
    out += ",\"carsel\":";
    appendJsonString(out, r.carsel);
    out += r.panelShown ? ",\"panel\":true},\"rows\":[" : ",\"panel\":false},\"rows\":[";
    for (int i = 0; i < r.rowIndex; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        if (i)
            out.push_back(',');
        out += "{\"code\":";
        appendJsonString(out, row.code);
        out += ",\"detail\":";
        appendJsonString(out, row.detail);
        out += ",\"concept\":";
        appendJsonString(out, row.conceptText);
        out += row.column == Column::Earnings ? ",\"column\":\"haberes\",\"amount\":"
                                              : ",\"column\":\"descuentos\",\"amount\":";
        appendJsonString(out, row.amountText);
        if (explanations) {
            out += ",\"formula\":";
            appendJsonString(out, explainRow(r, i));
        }
        out.push_back('}');
    }
    out += "],\"thaberes\":";
    appendJsonString(out, r.thaberes);
    out += ",\"tdescuentos\":";
    appendJsonString(out, r.tdescuentos);
    out += ",\"liquido\":";
    appendJsonString(out, r.liquido);
    if (explanations) {
        out += ",\"formulas\":{\"thaberes\":";
        appendJsonString(out, explainTotal(r, Total::Earnings));
        out += ",\"tdescuentos\":";
        appendJsonString(out, explainTotal(r, Total::Deductions));
        out += ",\"liquido\":";
        appendJsonString(out, explainTotal(r, Total::Net));
        out.push_back('}');
    }
    out += ",\"docente\":";
    appendJsonString(out, r.docente);
    out += ",\"fecha\":";
    appendJsonString(out, r.Text10);
    out.push_back('}');
}

void appendErrorJson(std::string &out, std::string_view field, std::string_view message)
{
    out += "{\"error\":{\"field\":";
    if (field.empty())
        out += "null";
    else
        appendJsonString(out, field);
    out += ",\"message\":";
    appendJsonString(out, message);
    out += "}}";
}

} // namespace pagarel::cli
