#pragma once

// --diagnosticar: the data that would give the real receipt, written as
// changes to the request itself.

#include "answer.h"
#include "search.h"

namespace pagarel::cli
{

// `"candidatos":[…]` (without braces around it): for each candidate its
// "cambios" under the request's own keys and value forms (so that the request
// with them applied is itself a valid request whose answer reproduces the
// paper), "cargos" when the position is one of several with the same points,
// "coinciden", "lineas", "difieren" and "diferencia" (the total absolute
// difference, written with sep). When nothing reproduces the paper,
// `"diagnostico"` carries the search's message first.
void writeCandidatesJson(OutBuffer &out, const SearchResult &result, std::string_view sep);

} // namespace pagarel::cli
