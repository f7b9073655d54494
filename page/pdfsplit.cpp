/*
 * Cuts a PDF with a classic cross-reference table into one-page PDFs by copying object bytes and
 * rewriting only the references between them. `scan` tokenises one object's text up to its stream
 * data or `endobj`, and records each "n g R" reference with its byte span. `Document::read`
 * follows `startxref` to the table, takes in-use offsets, and ends each object where the next one
 * starts. It then resolves the catalog and the flat page tree. `page` must follow a successful
 * `read`: it gathers everything one page reaches, numbers it from 3, and writes a new catalog,
 * tree, table and trailer around the copied bytes.
 */
#include "pdfsplit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string_view>

namespace pagarel::page
{

namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    return std::strchr("()<>[]{}/%", c) != nullptr;
}

struct Token {
    enum Kind { Name, Number, Keyword, Open, Close, Other } kind;
    std::string_view text;
    std::size_t begin; // offsets in the whole document
    std::size_t end;
};

struct Reference {
    long object;
    std::size_t begin; // "12 0 R", from the 1 to the R
    std::size_t end;
};

// The tokens of one object up to its stream data or its end, and the
// references among them.
struct Scan {
    std::vector<Token> tokens;
    std::vector<Reference> references;
    // Cleared when a literal or hex string runs past the end, or a lone ')' or '>' shows up; the
    // scan then stops.
    bool ok = true;
};

bool isInteger(std::string_view s)
{
    // At most nine digits, so `toLong` stays below 1,000,000,000 and cannot overflow a long; signs
    // and decimals make the token a keyword.
    return !s.empty() && s.size() < 10 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long toLong(std::string_view s)
{
    long n = 0;
    for (const char c : s)
        n = n * 10 + (c - '0');
    return n;
}

// Stopping at `stream` keeps stream data out of the tokens, so a page's stream bytes are copied
// unchanged.
Scan scan(std::string_view pdf, std::size_t at, std::size_t end)
{
    Scan s;
    while (at < end) {
        const char c = pdf[at];
        if (isSpace(c)) {
            ++at;
            continue;
        }
        const std::size_t begin = at;
        Token::Kind kind = Token::Other;
        // A comment runs to the end of its line and yields no token.
        if (c == '%') {
            while (at < end && pdf[at] != '\n' && pdf[at] != '\r')
                ++at;
            continue;
        }
        if (c == '(') {
            // Depth counts nested parentheses, and a backslash skips the character after it:
            // "(a(b)c)" goes 1, 2, 1, 0 and stops on the last ')'.
            int depth = 0;
            for (; at < end; ++at) {
                if (pdf[at] == '\\')
                    ++at;
                else if (pdf[at] == '(')
                    ++depth;
                else if (pdf[at] == ')' && --depth == 0)
                    break;
            }
            if (at >= end) {
                s.ok = false;
                return s;
            }
            ++at;
        } else if (c == '<' && at + 1 < end && pdf[at + 1] == '<') {
            at += 2;
            kind = Token::Open;
        } else if (c == '>' && at + 1 < end && pdf[at + 1] == '>') {
            at += 2;
            kind = Token::Close;
        } else if (c == '<') {
            // A hex string is everything up to the next '>'.
            const std::size_t close = pdf.find('>', at);
            if (close == std::string_view::npos || close >= end) {
                s.ok = false;
                return s;
            }
            at = close + 1;
        } else if (c == '[' || c == '{') {
            ++at;
            kind = Token::Open;
        } else if (c == ']' || c == '}') {
            ++at;
            kind = Token::Close;
        } else {
            // A name is '/' plus regular characters, so "/Type/Pages" gives two names because '/'
            // is a delimiter.
            if (c == '/')
                ++at;
            while (at < end && !isSpace(pdf[at]) && !isDelimiter(pdf[at]))
                ++at;
            if (at == begin) { // a lone '>' or ')'
                s.ok = false;
                return s;
            }
            const std::string_view text = pdf.substr(begin, at - begin);
            kind = c == '/' ? Token::Name : isInteger(text) ? Token::Number : Token::Keyword;
        }
        const std::string_view text = pdf.substr(begin, at - begin);
        if (kind == Token::Keyword && (text == "stream" || text == "endobj"))
            return s;
        // "12 0 R" becomes a reference to object 12, spanning from the first number's start to
        // just past R; the three tokens stay in the list as well.
        if (kind == Token::Keyword && text == "R" && s.tokens.size() >= 2 &&
            s.tokens[s.tokens.size() - 1].kind == Token::Number && s.tokens[s.tokens.size() - 2].kind == Token::Number)
            s.references.push_back(
                {toLong(s.tokens[s.tokens.size() - 2].text), s.tokens[s.tokens.size() - 2].begin, at});
        s.tokens.push_back({kind, text, begin, at});
    }
    return s;
}

// The object that the key names in a scanned dictionary ("/Pages 3 0 R").
std::optional<long> referenceAfter(const Scan &s, std::string_view key)
{
    // Matches the pattern key, number, number, R by checking only that the fourth token is "R".
    for (std::size_t i = 0; i + 3 < s.tokens.size(); ++i) {
        if (s.tokens[i].kind == Token::Name && s.tokens[i].text == key && s.tokens[i + 3].text == "R")
            return toLong(s.tokens[i + 1].text);
    }
    return std::nullopt;
}

class Document
{
public:
    explicit Document(std::string_view pdf) : pdf_(pdf) {}

    bool read()
    {
        // The number after the last "startxref" is the table's byte offset; the 9 skips the
        // keyword.
        const std::size_t mark = pdf_.rfind("startxref");
        if (mark == std::string_view::npos)
            return false;
        const Scan where = scan(pdf_, mark + 9, pdf_.size());
        if (where.tokens.empty() || where.tokens[0].kind != Token::Number)
            return false;
        xref_ = std::size_t(toLong(where.tokens[0].text));
        // The table must lie before that keyword and begin with "xref".
        if (xref_ >= mark || pdf_.substr(xref_, 4) != "xref")
            return false;
        const std::size_t trailer = pdf_.find("trailer", xref_);
        if (trailer == std::string_view::npos || trailer > mark)
            return false;
        // Sections of "first count", then count entries "offset generation n|f".
        const Scan table = scan(pdf_, xref_ + 4, trailer);
        if (!table.ok)
            return false;
        // A section "0 3" is followed by three entries of three tokens each; free ('f') entries
        // are skipped.
        for (std::size_t i = 0; i + 1 < table.tokens.size();) {
            if (table.tokens[i].kind != Token::Number || table.tokens[i + 1].kind != Token::Number)
                return false;
            const long first = toLong(table.tokens[i].text);
            const long count = toLong(table.tokens[i + 1].text);
            i += 2;
            for (long k = 0; k < count; ++k, i += 3) {
                if (i + 2 >= table.tokens.size())
                    return false;
                if (table.tokens[i + 2].text == "n") {
                    const auto offset = std::size_t(toLong(table.tokens[i].text));
                    // Rejecting offsets at or past the table also guarantees that `upper_bound`
                    // below always finds a larger start.
                    if (offset >= xref_)
                        return false;
                    offsets_[first + k] = offset;
                }
            }
        }
        // The trailer dictionary lies between "trailer" (7 characters) and `startxref`.
        const Scan trailerDictionary = scan(pdf_, trailer + 7, mark);
        const std::optional<long> root = referenceAfter(trailerDictionary, "/Root");
        info_ = referenceAfter(trailerDictionary, "/Info");
        if (!root)
            return false;
        // Where each object ends: where the next one in the file starts.
        std::vector<std::size_t> starts;
        for (const auto &[object, offset] : offsets_)
            starts.push_back(offset);
        starts.push_back(xref_);
        std::sort(starts.begin(), starts.end());
        for (const auto &[object, offset] : offsets_)
            ends_[object] = *std::upper_bound(starts.begin(), starts.end(), offset);

        const std::optional<Scan> catalog = object(*root);
        const std::optional<long> pages = catalog ? referenceAfter(*catalog, "/Pages") : std::nullopt;
        const std::optional<Scan> tree = pages ? object(*pages) : std::nullopt;
        if (!tree)
            return false;
        pageTree_ = *pages;
        // A flat tree, as Qt writes it: the kids are the pages.
        for (std::size_t i = 0, r = 0; i < tree->tokens.size(); ++i) {
            if (!(tree->tokens[i].kind == Token::Name && tree->tokens[i].text == "/Kids"))
                continue;
            for (; r < tree->references.size(); ++r)
                if (tree->references[r].begin > tree->tokens[i].begin)
                    break;
            std::size_t close = i + 1;
            while (close < tree->tokens.size() && tree->tokens[close].kind != Token::Close)
                ++close;
            if (close >= tree->tokens.size())
                return false;
            for (; r < tree->references.size() && tree->references[r].end <= tree->tokens[close].begin; ++r)
                pages_.push_back(tree->references[r].object);
            break;
        }
        // Each kid must name the tree itself as `/Parent`, so a nested tree makes reading fail.
        for (const long page : pages_) {
            const std::optional<Scan> p = object(page);
            if (!p || referenceAfter(*p, "/Parent") != pageTree_)
                return false;
        }
        return !pages_.empty();
    }

    std::size_t pageCount() const { return pages_.size(); }

    // The page as a document of its own.
    QByteArray page(std::size_t index) const
    {
        // Catalog 1, page tree 2, then the rest in the order they are reached.
        std::map<long, long> renumbered{{pageTree_, 2}};
        std::deque<long> queue;
        std::vector<long> order;
        // Objects already numbered, or absent from the table, are skipped; the others get the next
        // number from 3 in the order first reached.
        const auto reach = [&](long object) {
            if (renumbered.count(object) || !offsets_.count(object))
                return;
            renumbered[object] = long(order.size()) + 3;
            order.push_back(object);
            queue.push_back(object);
        };
        if (info_)
            reach(*info_);
        reach(pages_[index]);
        std::map<long, Scan> scans;
        while (!queue.empty()) {
            const long next = queue.front();
            queue.pop_front();
            std::optional<Scan> s = object(next);
            if (!s)
                return {};
            for (const Reference &r : s->references) {
                // A reference to an object the table lacks gives an empty result, which
                // `splitPages` treats as failure.
                if (!offsets_.count(r.object))
                    return {};
                reach(r.object);
            }
            scans.emplace(next, std::move(*s));
        }

        QByteArray out;
        out.reserve(qsizetype(pdf_.size()));
        // Copies everything before the first object: the header and any comment lines after it.
        out.append(pdf_.data(), qsizetype(firstObject()));
        // Indexed by the new object number; entry 0 is the free head of the table.
        std::vector<std::size_t> at(order.size() + 3, 0);
        at[1] = std::size_t(out.size());
        out.append("1 0 obj\n<<\n/Type /Catalog\n/Pages 2 0 R\n>>\nendobj\n");
        at[2] = std::size_t(out.size());
        out.append("2 0 obj\n<<\n/Type /Pages\n/Kids \n[\n" + QByteArray::number(renumbered[pages_[index]]) +
                   " 0 R\n]\n/Count 1\n>>\nendobj\n");
        for (std::size_t i = 0; i < order.size(); ++i) {
            const long object = order[i];
            const Scan &s = scans.at(object);
            at[i + 3] = std::size_t(out.size());
            // The old number and generation are dropped; each object is written with generation 0.
            out.append(QByteArray::number(qlonglong(i + 3)) + " 0 obj");
            std::size_t copied = bodyStart(object);
            for (const Reference &r : s.references) {
                // References come in file order, so the gaps between them are copied in turn, with
                // each reference replaced by its new number.
                out.append(pdf_.data() + copied, qsizetype(r.begin - copied));
                out.append(QByteArray::number(renumbered.at(r.object)) + " 0 R");
                copied = r.end;
            }
            // The tail runs to the next object's start, taking stream data and `endobj` with it.
            out.append(pdf_.data() + copied, qsizetype(ends_.at(object) - copied));
        }
        const std::size_t xref = std::size_t(out.size());
        out.append("xref\n0 " + QByteArray::number(qlonglong(at.size())) + "\n0000000000 65535 f \n");
        char entry[24];
        for (std::size_t i = 1; i < at.size(); ++i) {
            // Each entry is exactly 20 bytes (10 digits, space, 5 digits, space, 'n', space,
            // newline); the terminating NUL that `snprintf` adds is not appended.
            std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", at[i]);
            out.append(entry, 20);
        }
        out.append("trailer\n<<\n/Size " + QByteArray::number(qlonglong(at.size())) + "\n/Root 1 0 R\n");
        if (info_ && renumbered.count(*info_))
            out.append("/Info " + QByteArray::number(renumbered.at(*info_)) + " 0 R\n");
        out.append(">>\nstartxref\n" + QByteArray::number(qulonglong(xref)) + "\n%%EOF\n");
        return out;
    }

private:
    // Just past "12 0 obj"; npos when the object does not start so.
    std::size_t bodyStart(long object) const
    {
        const std::size_t begin = offsets_.at(object);
        // The object header is sought within its first 32 bytes, or up to its end if that comes
        // sooner.
        const Scan head = scan(pdf_, begin, std::min(ends_.at(object), begin + 32));
        if (head.tokens.size() < 3 || head.tokens[0].kind != Token::Number || toLong(head.tokens[0].text) != object ||
            head.tokens[2].text != "obj")
            return std::string_view::npos;
        return head.tokens[2].end;
    }

    std::optional<Scan> object(long object) const
    {
        if (!offsets_.count(object))
            return std::nullopt;
        const std::size_t body = bodyStart(object);
        if (body == std::string_view::npos)
            return std::nullopt;
        Scan s = scan(pdf_, body, ends_.at(object));
        if (!s.ok)
            return std::nullopt;
        return s;
    }

    std::size_t firstObject() const
    {
        // Starts from the table offset, which is past every object.
        std::size_t first = xref_;
        for (const auto &[object, offset] : offsets_)
            first = std::min(first, offset);
        return first;
    }

    // A view into the caller's bytes, which must outlive the Document.
    std::string_view pdf_;
    std::size_t xref_ = 0;
    // Only in-use entries, by object number.
    std::map<long, std::size_t> offsets_;
    std::map<long, std::size_t> ends_;
    std::optional<long> info_;
    long pageTree_ = -1;
    std::vector<long> pages_;
};

} // namespace

std::vector<QByteArray> splitPages(const QByteArray &pdf)
{
    Document document(std::string_view(pdf.constData(), std::size_t(pdf.size())));
    if (!document.read())
        return {};
    std::vector<QByteArray> pages;
    for (std::size_t i = 0; i < document.pageCount(); ++i) {
        pages.push_back(document.page(i));
        // One page that cannot be built empties the whole result.
        if (pages.back().isEmpty())
            return {};
    }
    return pages;
}

} // namespace pagarel::page
