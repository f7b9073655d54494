/*
 * Turns each command-line argument's bytes into a QString and back. decoded() reads well-formed
 * UTF-8 as characters and maps every byte outside a valid sequence to kEscapedByte plus that byte
 * (U+DC80..U+DCFF). argumentsOf applies it to every argv entry. argumentBytes reverses it: an
 * escaped code point that is not the second half of a surrogate pair becomes its one byte again,
 * and each stretch between such code points is written back as UTF-8.
 */
#include "arguments.h"

#include <cstring>

namespace pagarel::cli
{

namespace
{

constexpr char16_t kEscapedByte = 0xDC00;

QString decoded(const char *arg)
{
    QString out;
    const auto *s = reinterpret_cast<const unsigned char *>(arg);
    const std::size_t size = std::strlen(arg);
    out.reserve(static_cast<qsizetype>(size));
    std::size_t i = 0;
    while (i < size) {
        const unsigned c = s[i];
        std::size_t n = c < 0x80                 ? 1
                        : c >= 0xC2 && c <= 0xDF ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
        // The lead byte's payload bits start cp, and each continuation byte adds six more: 0xC3
        // 0xA9 gives n = 2, cp = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1Fu) : n == 3 ? (c & 0x0Fu) : (c & 0x07u);
        for (std::size_t k = 1; k < n; ++k) {
            if (i + k >= size || (s[i + k] & 0xC0u) != 0x80u) {
                n = 0;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3Fu);
        }
        const char32_t least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
        // Overlong forms (0xE0 0x80 0x80 decodes to 0, below 0x800), values past U+10FFFF and
        // UTF-16 surrogates are refused. Only the lead byte is escaped and decoding restarts at
        // the next byte, so each stray continuation byte is escaped on its own pass.
        if (n == 0 || (n > 1 && cp < least) || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.append(QChar(char16_t(kEscapedByte + c)));
            ++i;
            continue;
        }
        // A code point past U+FFFF becomes a surrogate pair here, which escapedByte() in
        // argumentBytes tells apart from an escaped byte.
        out.append(QString::fromUcs4(&cp, 1));
        i += n;
    }
    return out;
}

} // namespace

QStringList argumentsOf(int argc, char **argv)
{
    QStringList list;
    list.reserve(argc);
    for (int i = 0; i < argc; ++i)
        list.append(decoded(argv[i]));
    return list;
}

std::string argumentBytes(const QString &value)
{
    std::string out;
    out.reserve(static_cast<std::size_t>(value.size()));
    const auto escapedByte = [&](qsizetype i) {
        const char16_t u = value.at(i).unicode();
        // A lone low surrogate; as the second half of a pair it is part of a character.
        return u >= kEscapedByte + 0x80 && u <= kEscapedByte + 0xFF && (i == 0 || !value.at(i - 1).isHighSurrogate());
    };
    qsizetype i = 0;
    while (i < value.size()) {
        if (escapedByte(i)) {
            out.push_back(static_cast<char>(value.at(i).unicode() - kEscapedByte));
            ++i;
            continue;
        }
        // The stretch up to the next escaped byte, as UTF-8.
        qsizetype j = i + 1;
        while (j < value.size() && !escapedByte(j))
            ++j;
        // toStdString writes the stretch as UTF-8.
        out += value.mid(i, j - i).toStdString();
        i = j;
    }
    return out;
}

} // namespace pagarel::cli
