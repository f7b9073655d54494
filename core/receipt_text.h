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
std::string receiptText(const Receipt &receipt, bool explanations = false);

// The number of UTF-16 code units of a UTF-8 text: what a text widget counts
// as its length, and the width a monospaced terminal gives most texts.
std::size_t textWidth(std::string_view utf8) noexcept;

} // namespace pagarel
