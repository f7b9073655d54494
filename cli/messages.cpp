#include "messages.h"

#include "writeall.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pagarel::cli
{

namespace
{

// The length of the UTF-8 character at s[i] when it is well formed, else 0.
std::size_t utf8Length(std::string_view s, std::size_t i, unsigned &codePoint)
{
    // b(0) is always inside s because the caller keeps i below s.size(); the other bytes are read
    // only after the length check further down.
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned c = b(0);
    std::size_t n = 0;
    unsigned min = 0;
    // 0xC0 and 0xC1 are left out because they could only begin an overlong two-byte form. For
    // example, C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, with n = 2.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        codePoint = c & 0x1Fu;
        min = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        codePoint = c & 0x0Fu;
        min = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        codePoint = c & 0x07u;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as bytes that are not UTF-8.
    if (s.size() - i < n)
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((b(k) & 0xC0u) != 0x80u)
            return 0;
        codePoint = (codePoint << 6) | (b(k) & 0x3Fu);
    }
    // min rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. F4 90 80 80 decodes
    // to 0x110000 and is rejected too, as are the surrogate halves.
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return n;
}

// The C1 controls written in UTF-8, the bidirectional embeddings, overrides and isolates, and the
// line and paragraph separators.
bool actsOnTerminal(unsigned cp)
{
    // Not the bidirectional marks (U+200E, U+200F, U+061C): they only steer
    // the text next to them, and dates in Arabic carry them.
    return (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
           cp == 0x2028 || cp == 0x2029;
}

// Walks s; for each stretch that needs no escaping calls plain(from, to),
// for each character that does, escape(byte or code point, is a raw byte).
template <typename Plain, typename Escape> void walk(std::string_view s, bool keepLineFeeds, Plain plain, Escape escape)
{
    // run is where the stretch not yet handed to plain begins.
    std::size_t run = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            ++i;
            continue;
        }
        // C0 controls and DEL (0x7F) are escaped as raw bytes.
        if (c < 0x80) {
            if (c == '\n' && keepLineFeeds) {
                ++i;
                continue;
            }
            plain(run, i);
            escape(c, true);
            run = ++i;
            continue;
        }
        unsigned cp = 0;
        const std::size_t n = utf8Length(s, i, cp);
        // Only this one byte is escaped and the scan resumes at the next, so a stray lead byte
        // never hides the valid characters after it.
        if (n == 0) {
            plain(run, i);
            escape(c, true);
            run = ++i;
            continue;
        }
        if (actsOnTerminal(cp)) {
            plain(run, i);
            escape(cp, false);
            // The whole n-byte sequence is left out of the next stretch.
            run = i + n;
        }
        i += n;
    }
    // The last stretch may be empty (from == to), which appends nothing.
    plain(run, s.size());
}

std::string escapedText(std::string_view s, bool keepLineFeeds)
{
    std::string out;
    out.reserve(s.size() + 8);
    static const char hex[] = "0123456789ABCDEF";
    walk(
        s, keepLineFeeds, [&](std::size_t from, std::size_t to) { out.append(s.substr(from, to - from)); },
        [&](unsigned v, bool rawByte) {
            if (rawByte) {
                out += "\\x";
                // A byte such as 0x1B becomes \x1B.
                out += hex[v >> 4];
                out += hex[v & 15];
                return;
            }
            out += "\\u{";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(v >> shift) & 15];
            out += '}';
        });
    return out;
}

} // namespace

bool hasControlCharacters(std::string_view s, bool lineFeedToo)
{
    bool found = false;
    // lineFeedToo is turned around into walk's keepLineFeeds: when it is true, a line feed counts
    // as a control too.
    walk(
        s, !lineFeedToo, [](std::size_t, std::size_t) {}, [&](unsigned, bool) { found = true; });
    return found;
}

std::string shown(std::string_view s)
{
    return escapedText(s, false);
}

std::string shownLines(std::string_view s)
{
    return escapedText(s, true);
}

// shown escapes line feeds as well, so a message of several lines still takes a single line of
// standard error.
void tell(std::string_view message)
{
    // When standard error fails there is nowhere left to say anything.
    files::writeAll(STDERR_FILENO, "pagarel-cli: " + shown(message) + "\n");
}

std::string reasonOf(int error)
{
    switch (error) {
    case EISDIR:
        return "es una carpeta";
    case EBADF:
        return "el descriptor de archivo no está abierto";
    case EACCES:
    case EPERM:
        return "no hay permiso";
    case ENOENT:
        return "no existe";
    case ENOTDIR:
        return "una parte de la ruta no es una carpeta";
    case EEXIST:
        return "ya existe";
    case EIO:
        return "el dispositivo dio un error de lectura o escritura";
    case ENOMEM:
        return "no hay memoria suficiente";
    case ENOSPC:
        return "no queda lugar en el disco";
    case EDQUOT:
        return "se agotó la cuota de disco";
    case EPIPE:
        return "quien leía la salida la cerró";
    case EFBIG:
        return "el archivo supera el tamaño permitido";
    case EROFS:
        return "el sistema de archivos es de solo lectura";
    case ENAMETOOLONG:
        return "el nombre es demasiado largo";
    case ELOOP:
        return "hay demasiados enlaces simbólicos en la ruta";
    case ENXIO:
    case ENODEV:
        return "el dispositivo no existe o no está disponible";
    case EINVAL:
        return "no admite esta forma de leer o escribir";
    case EMFILE:
    case ENFILE:
        return "hay demasiados archivos abiertos";
    case EOVERFLOW:
        return "es demasiado grande";
    case ECONNRESET:
        return "se cortó la conexión";
    case ETIMEDOUT:
        return "se agotó el tiempo de espera";
    case ESTALE:
        return "el archivo ya no está disponible en el servidor";
    case EAGAIN:
        return "no está disponible por ahora";
    default: {
        // Numbers without a Spanish text get their number, plus the C library's English
        // description when it has one.
        const char *english = ::strerrordesc_np(error);
        return "error del sistema número " + std::to_string(error) +
               (english ? std::string(" (") + english + ")" : std::string());
    }
    }
}

} // namespace pagarel::cli
