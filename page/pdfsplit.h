#pragma once

// One PDF document of many pages cut into one-page documents. Qt embeds each
// font once per document, looking up every code point of the font on the
// way; a run that draws its pages into one document and cuts it pays that
// once, and each page file still carries the fonts it uses.

#include <QByteArray>

#include <vector>

namespace pagarel::page
{

// Each page of `pdf` as a document of its own: the page and every object it
// reaches (contents, resources, fonts), plus the document information.
// Reads documents with a classic cross-reference table and no object
// streams, as Qt writes them; empty for anything else or anything damaged.
std::vector<QByteArray> splitPages(const QByteArray &pdf);

} // namespace pagarel::page
