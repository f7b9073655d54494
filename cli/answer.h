#pragma once

#include "receipt.h"

#include <string>
#include <string_view>

namespace pagarel::cli {

// Answers, one JSON object on one line, without a trailing newline. With
// explanations, each row carries its "formula" and the answer the totals'
// "formulas".
void appendReceiptJson(std::string &out, const Receipt &receipt, bool explanations = false);
void appendErrorJson(std::string &out, std::string_view field, std::string_view message); // empty field -> null

// A JSON string: quoted, with quotes, backslashes and control characters escaped.
void appendJsonString(std::string &out, std::string_view s);

} // namespace pagarel::cli
