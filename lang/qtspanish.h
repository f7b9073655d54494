#pragma once

namespace pagarel
{

// Qt's own texts (the file dialog, a text box's menu, standard buttons, the
// command line's help and its errors) in Spanish like the rest of the
// program, whatever the system's language. The catalogue is read the first
// time Qt needs one of its texts.
// The program calls it at start-up; a second call does nothing. Call after
// QApplication exists; without the translations installed the texts stay
// as Qt writes them.
void installQtSpanish();

} // namespace pagarel
