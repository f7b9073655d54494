#pragma once

// What pagarel-cli says on standard error, and the words it says it with.
// Anything that came from outside (a path, a key, a request's text) may hold
// bytes that move a terminal's cursor, change its title or turn its text
// around: it is shown escaped, never as it is.

#include <string>
#include <string_view>

namespace pagarel::cli
{

// Whether s holds a character that acts on a terminal or reorders text: C0
// controls other than the line feed, DEL, C1 controls, the bidirectional
// embeddings, overrides and isolates, the line and paragraph separators, or
// a byte that is not UTF-8. A text without any is shown as it is.
bool hasControlCharacters(std::string_view s, bool lineFeedToo = false);

// s with every such character written as an escape: \xHH for a control byte
// and for a byte that is not UTF-8, \u{HHHH} for the others. A backslash stays
// a backslash. Texts without them come back unchanged.
std::string shown(std::string_view s);
// The same for a text of several lines: line feeds stay.
std::string shownLines(std::string_view s);

// "pagarel-cli: " and the message, escaped, on a line of standard error.
void tell(std::string_view message);

// The system's reason for a failed call, in Spanish, to follow a colon:
// "no existe", "es una carpeta", "no queda lugar en el disco".
std::string reasonOf(int error);

} // namespace pagarel::cli
