#pragma once

namespace pagarel::forms
{

// Qt's own texts (the file dialog, a text box's menu, standard buttons) in
// Spanish like the rest of the program. Call once, after QApplication exists;
// without the translations installed they stay as Qt writes them.
void installQtSpanish();

} // namespace pagarel::forms
