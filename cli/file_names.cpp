/*
 * Builds ASCII-only file names from a UTF-8 person's name. safeName turns apostrophes into a word
 * joiner and applies compatibility decomposition. It then drops combining marks and joiners, keeps
 * ASCII letters and digits, spells out a few Latin letters through spelledOut, and folds every
 * other run of characters into one pending separator before trimming to maxBytes. pageFileName
 * puts the zero-padded line number in front of the result.
 */
#include "file_names.h"

#include <QString>

#include <cstdio>

namespace pagarel::cli
{

namespace
{

bool asciiAlnum(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool apostrophe(char16_t c)
{
    return c == u'\'' || c == u'`' || c == u'\u00B4' || c == u'\u2018' || c == u'\u2019' || c == u'\u02BC';
}

// Latin letters that no decomposition takes apart.
const char *spelledOut(char16_t c)
{
    switch (c) {
    case u'ß':
        return "ss";
    case u'æ':
        return "ae";
    case u'Æ':
        return "AE";
    case u'œ':
        return "oe";
    case u'Œ':
        return "OE";
    case u'ø':
        return "o";
    case u'Ø':
        return "O";
    case u'ł':
        return "l";
    case u'Ł':
        return "L";
    case u'đ':
        return "d";
    case u'Đ':
        return "D";
    case u'ð':
        return "d";
    case u'Ð':
        return "D";
    case u'þ':
        return "th";
    case u'Þ':
        return "Th";
    case u'ı':
        return "i";
    default:
        return nullptr;
    }
}

bool separator(char c)
{
    return c == '_' || c == '-';
}

} // namespace

std::string safeName(std::string_view utf8Name, std::size_t maxBytes)
{
    // Compatibility decomposition splits "á" into "a" and its accent, and
    // turns ligatures, full-width and superscript forms into plain ones.
    QString name = QString::fromUtf8(utf8Name.data(), qsizetype(utf8Name.size()));
    for (QChar &c : name) {
        if (apostrophe(c.unicode()))
            c = QChar(0x2060); // a word joiner: dropped below, and no accent of its own
    }
    name = name.normalized(QString::NormalizationForm_KD);

    std::string out;
    bool pendingSeparator = false;
    bool pendingHyphen = false;
    // A pending separator is written only before the next kept text and only when out is not
    // empty, so the name never starts or ends with one. A hyphen anywhere in the run wins: "a - b"
    // gives "a-b".
    const auto put = [&](std::string_view s) {
        if (pendingSeparator && !out.empty())
            out.push_back(pendingHyphen ? '-' : '_');
        pendingSeparator = pendingHyphen = false;
        out += s;
    };
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u == 0x2060 || c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_SpacingCombining ||
            c.category() == QChar::Mark_Enclosing)
            continue;
        if (asciiAlnum(u)) {
            const char ch = char(u);
            put(std::string_view(&ch, 1));
        } else if (const char *latin = spelledOut(u)) {
            put(latin);
        } else {
            pendingSeparator = true;
            pendingHyphen = pendingHyphen || u == u'-';
        }
    }

    if (out.size() > maxBytes) {
        // Cut after a whole word when one ends in the second half of the room.
        std::size_t cut = maxBytes;
        // out is longer than maxBytes, so out[maxBytes] exists. With maxBytes 80, indices 80 down
        // to 41 are searched and the cut drops the separator found. When none is found, the name
        // is cut at 80 inside a word.
        for (std::size_t i = maxBytes; i > maxBytes / 2; --i) {
            if (separator(out[i])) {
                cut = i;
                break;
            }
        }
        out.resize(cut);
        // out holds only ASCII, so cutting at any byte never splits a character.
        while (!out.empty() && separator(out.back()))
            out.pop_back();
    }
    return out;
}

std::string pageFileName(long line, std::string_view utf8Name)
{
    char number[24];
    std::snprintf(number, sizeof number, "%05ld", line);
    const std::string name = safeName(utf8Name);
    return name.empty() ? std::string(number) + ".pdf" : std::string(number) + "-" + name + ".pdf";
}

} // namespace pagarel::cli
