#pragma once

#include "receipt.h"

#include <string>
#include <string_view>

namespace pagarel
{

// The receipt as plain text with aligned columns: the heading, the name and
// the header, one line per row, the three totals and the moment of the run.
// Columns are padded by characters, so accented names line up. With
// explanations, each row and total is followed by how it was computed.
// explanations are wrapped at `width` columns with a hanging indent, and
// followed by the rows the run did not write and why.
inline constexpr std::size_t kExplanationWidth = 100;
std::string receiptText(const Receipt &receipt, bool explanations = false, std::size_t width = kExplanationWidth);

// A text broken between words into lines of at most `width` columns (a word
// longer than a line stands alone): the first line after `indent` spaces, the
// others after `indent + hanging`. Each line ends with a newline.
std::string wrapped(std::string_view text, std::size_t width, std::size_t indent, std::size_t hanging);

// The number of UTF-16 code units of a UTF-8 text: what a text widget counts
// as its length, and the width a monospaced terminal gives most texts.
std::size_t textWidth(std::string_view utf8) noexcept;

} // namespace pagarel
