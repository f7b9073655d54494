#pragma once

// The receipt form's controls as the page painter needs them: each one's
// place, look and own painting, recorded from the form as it stands dressed
// for paper, without the receipt's texts.

#include "receiptpage.h"

class QWidget;

namespace pagarel::forms
{

page::PageDecorations recordPage(QWidget *form);

} // namespace pagarel::forms
