#include "answer.h"

#include "explain.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace pagarel::cli
{

void OutBuffer::grow(std::size_t n)
{
    const std::size_t wanted = std::max({capacity_ * 2, size_ + n, std::size_t{1} << 16});
    auto bigger = std::make_unique_for_overwrite<char[]>(wanted);
    if (size_)
        std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = wanted;
}

namespace
{

using Out = OutBuffer;

// Bytes JSON cannot hold as they are (quote, backslash, control characters),
// and the first bytes of the characters that, though JSON may hold them,
// act on a terminal or reorder the text around them: DEL, C1 controls
// (0xC2 …), the bidirectional embeddings, overrides and isolates and the line
// and paragraph separators (0xE2 …). A consumer that prints a text gets them
// written as \uXXXX.
constexpr std::array<bool, 256> kNeedsEscape = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c)
        t[static_cast<std::size_t>(c)] = true;
    t['"'] = t['\\'] = true;
    t[0x7F] = t[0xC2] = t[0xE2] = true;
    return t;
}();

// The code point to write as \uXXXX for the character at s[i], or 0 when
// it is written as it is; len is its length in bytes.
unsigned escapedCodePoint(std::string_view s, std::size_t i, std::size_t &len) noexcept
{
    const auto at = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    const unsigned c = at(0);
    len = 1;
    if (c < 0x80)
        return c;
    if (c == 0xC2 && at(1) >= 0x80 && at(1) <= 0x9F) {
        len = 2;
        return at(1);
    }
    if (c == 0xE2 && (at(1) == 0x80 || at(1) == 0x81)) {
        const unsigned cp = 0x2000u | ((at(1) & 0x3Fu) << 6) | (at(2) & 0x3Fu);
        if ((cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069)) {
            len = 3;
            return cp;
        }
    }
    return 0;
}

// The longest a text can grow when escaped: every byte as \u00XX.
constexpr std::size_t escapedBound(std::size_t n)
{
    return 6 * n + 2;
}

// The escaped form of s from byte i on, after the plain bytes before it were copied.
[[gnu::noinline]] char *escapedRest(char *p, std::string_view s, std::size_t i) noexcept
{
    std::size_t run = i; // start of the pending stretch that needs no escaping
    while (i < s.size()) {
        const auto u = static_cast<unsigned char>(s[i]);
        std::size_t len = 1;
        if (!kNeedsEscape[u]) {
            ++i;
            continue;
        }
        const unsigned cp = escapedCodePoint(s, i, len);
        if (cp == 0 && u != 0) {
            ++i;
            continue;
        }
        p = Out::copy(p, s.substr(run, i - run));
        i += len;
        run = i;
        *p++ = '\\';
        switch (cp) {
        case '"':
        case '\\':
            *p++ = static_cast<char>(cp);
            break;
        case '\n':
            *p++ = 'n';
            break;
        case '\r':
            *p++ = 'r';
            break;
        case '\t':
            *p++ = 't';
            break;
        default: {
            static const char hex[] = "0123456789abcdef";
            const char esc[] = {'u', hex[cp >> 12], hex[(cp >> 8) & 15], hex[(cp >> 4) & 15], hex[cp & 15]};
            p = Out::copy(p, std::string_view(esc, sizeof esc));
        }
        }
    }
    p = Out::copy(p, s.substr(run));
    *p++ = '"';
    return p;
}

// Almost every text needs no escaping: copy while checking, byte by byte,
// and hand over to the slow path at the first byte that does.
inline char *escaped(char *p, std::string_view s) noexcept
{
    *p++ = '"';
    const char *src = s.data();
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = src[i];
        if (kNeedsEscape[static_cast<unsigned char>(c)]) [[unlikely]]
            return escapedRest(p, s, i);
        *p++ = c;
    }
    *p++ = '"';
    return p;
}

// A text known to need no escaping (the receipt's fixed codes and concepts).
char *plain(char *p, std::string_view s) noexcept
{
    *p++ = '"';
    p = Out::copy(p, s);
    *p++ = '"';
    return p;
}

// The fixed parts of a row's JSON, around its detail and its amount, made
// once per kind of row: {"code":"001","detail": and
// ,"concept":"…","column":"haberes","amount":
struct RowJson {
    const char *conceptText = nullptr; // which kind this is; both 001 kinds share an item
    std::string beforeDetail;
    std::string beforeAmount;
};

const RowJson &rowJson(const ReceiptRow &row)
{
    // Per thread: answers may be written from more than one.
    thread_local std::array<RowJson, 64> cache;
    std::size_t slot = 2 * static_cast<std::size_t>(row.item) % cache.size();
    if (cache[slot].conceptText && cache[slot].conceptText != row.conceptText.data())
        ++slot;
    RowJson &j = cache[slot];
    if (j.conceptText != row.conceptText.data()) {
        j.conceptText = row.conceptText.data();
        j.beforeDetail = "{\"code\":\"";
        j.beforeDetail += row.code;
        j.beforeDetail += "\",\"detail\":";
        j.beforeAmount = ",\"concept\":\"";
        j.beforeAmount += row.conceptText;
        j.beforeAmount += row.column == Column::Earnings ? "\",\"column\":\"haberes\",\"amount\":"
                                                         : "\",\"column\":\"descuentos\",\"amount\":";
    }
    return j;
}

bool needsNoEscape(std::string_view s)
{
    return std::none_of(s.begin(), s.end(), [](char c) { return kNeedsEscape[static_cast<unsigned char>(c)]; });
}

} // namespace

void writeReceiptJson(OutBuffer &out, const Receipt &r, bool explanations)
{
    // Amount texts are "$", digits, a sign and the separator: plain unless
    // the separator itself would need escaping.
    const bool plainAmounts = needsNoEscape(r.decimalSeparator());
    const auto amount = [&](char *p, std::string_view s) { return plainAmounts ? plain(p, s) : escaped(p, s); };

    struct Formulas {
        std::array<std::string, Receipt::kMaxRows> rows;
        std::array<std::string, 3> totals;
        std::vector<NotPaid> notPaid;
    };
    std::optional<Formulas> f; // only when asked for: a plain answer builds no text
    if (explanations)
        f.emplace();
    std::size_t bound = 400 + escapedBound(r.numcargo.size()) + escapedBound(r.punbasicos.size()) +
                        escapedBound(r.carsel.size()) + escapedBound(r.docente.size()) + escapedBound(r.Text10.size()) +
                        3 * escapedBound(32);
    const int n = std::clamp(r.rowIndex, 0, Receipt::kMaxRows);
    for (int i = 0; i < n; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        bound += 120 + row.code.size() + row.conceptText.size() + escapedBound(row.detail.size()) +
                 escapedBound(row.amountText.size());
        if (f) {
            f->rows[static_cast<std::size_t>(i)] = explainRow(r, i);
            bound += 16 + escapedBound(f->rows[static_cast<std::size_t>(i)].size());
        }
    }
    if (f) {
        f->totals = {explainTotal(r, Total::Earnings), explainTotal(r, Total::Deductions), explainTotal(r, Total::Net)};
        for (const std::string &t : f->totals)
            bound += 32 + escapedBound(t.size());
        f->notPaid = rowsNotPaid(r);
        bound += 16;
        for (const NotPaid &np : f->notPaid)
            bound += 48 + escapedBound(np.code.size()) + escapedBound(np.conceptText.size()) +
                     escapedBound(np.reason.size());
    }

    char *p = out.room(bound);
    p = Out::copy(p, "{\"header\":{\"Label11\":");
    p = escaped(p, r.Label11);
    p = Out::copy(p, ",\"numcargo\":");
    p = escaped(p, r.numcargo);
    p = Out::copy(p, ",\"punbasicos\":");
    p = escaped(p, r.punbasicos);
    p = Out::copy(p, ",\"carsel\":");
    p = escaped(p, r.carsel);
    p = Out::copy(p, r.panelShown ? ",\"panel\":true},\"rows\":[" : ",\"panel\":false},\"rows\":[");
    for (int i = 0; i < n; ++i) {
        const ReceiptRow &row = r.rows[static_cast<std::size_t>(i)];
        const RowJson &fixed = rowJson(row);
        if (i)
            *p++ = ',';
        p = Out::copy(p, fixed.beforeDetail);
        p = escaped(p, row.detail);
        p = Out::copy(p, fixed.beforeAmount);
        p = amount(p, row.amountText);
        if (explanations) {
            p = Out::copy(p, ",\"formula\":");
            p = escaped(p, f->rows[static_cast<std::size_t>(i)]);
        }
        *p++ = '}';
    }
    p = Out::copy(p, "],\"thaberes\":");
    p = amount(p, r.thaberes);
    p = Out::copy(p, ",\"tdescuentos\":");
    p = amount(p, r.tdescuentos);
    p = Out::copy(p, ",\"liquido\":");
    p = amount(p, r.liquido);
    if (explanations) {
        p = Out::copy(p, ",\"formulas\":{\"thaberes\":");
        p = escaped(p, f->totals[0]);
        p = Out::copy(p, ",\"tdescuentos\":");
        p = escaped(p, f->totals[1]);
        p = Out::copy(p, ",\"liquido\":");
        p = escaped(p, f->totals[2]);
        // The rows the run did not write, and why: {"codigo", "concepto", "motivo"}.
        p = Out::copy(p, "},\"noPagados\":[");
        for (std::size_t i = 0; i < f->notPaid.size(); ++i) {
            const NotPaid &np = f->notPaid[i];
            p = Out::copy(p, i ? ",{\"codigo\":" : "{\"codigo\":");
            p = escaped(p, np.code);
            p = Out::copy(p, ",\"concepto\":");
            p = escaped(p, np.conceptText);
            p = Out::copy(p, ",\"motivo\":");
            p = escaped(p, np.reason);
            *p++ = '}';
        }
        *p++ = ']';
    }
    p = Out::copy(p, ",\"docente\":");
    p = escaped(p, r.docente);
    p = Out::copy(p, ",\"fecha\":");
    p = escaped(p, r.Text10);
    *p++ = '}';
    out.commit(p);
}

void writeErrorJson(OutBuffer &out, std::string_view field, std::string_view message)
{
    char *p = out.room(64 + escapedBound(field.size()) + escapedBound(message.size()));
    p = Out::copy(p, "{\"error\":{\"field\":");
    p = field.empty() ? Out::copy(p, "null") : escaped(p, field);
    p = Out::copy(p, ",\"message\":");
    p = escaped(p, message);
    p = Out::copy(p, "}}");
    out.commit(p);
}

void appendReceiptJson(std::string &out, const Receipt &receipt, bool explanations)
{
    OutBuffer b;
    writeReceiptJson(b, receipt, explanations);
    out += b.view();
}

void appendErrorJson(std::string &out, std::string_view field, std::string_view message)
{
    OutBuffer b;
    writeErrorJson(b, field, message);
    out += b.view();
}

void writeJsonString(OutBuffer &out, std::string_view s)
{
    out.commit(escaped(out.room(escapedBound(s.size())), s));
}

std::string quoted(std::string_view s)
{
    std::string q;
    q.reserve(s.size() + 2);
    q += '"';
    q += s;
    q += '"';
    return q;
}

} // namespace pagarel::cli
