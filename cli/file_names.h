#pragma once

// Names of the PDF files a batch writes: the request's line number and the
// teacher's name, in characters any file system, archive or mail program takes.

#include <string>
#include <string_view>

namespace pagarel::cli
{

// The name made safe: letters without accents (Pérez -> Perez, Ñ -> N),
// digits and hyphens kept, apostrophes dropped, every other run of spaces,
// punctuation, slashes or other scripts one underscore, no separator at either
// end, at most maxBytes long (cut at a word where it can). May be empty.
std::string safeName(std::string_view utf8Name, std::size_t maxBytes = 80);

// "00017-Perez_Ana_Maria.pdf" for line 17 and "Pérez, Ana María"; "00017.pdf"
// when nothing of the name is left. Five digits at least; more past 99999.
std::string pageFileName(long line, std::string_view utf8Name);

} // namespace pagarel::cli
