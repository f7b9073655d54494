#pragma once

namespace pagarel::forms
{

// The forms name Arial and MS Sans Serif, which Linux lacks; both map to the
// metric-compatible Liberation Sans so that captions fit their boxes.
void installFontSubstitutes();

// Qt's own texts (context menus of text boxes, standard buttons, the file
// dialog) in Spanish, whatever the system's language: the program speaks
// only Spanish. True when Qt's Spanish catalogue was found.
bool installSpanishTexts();

// Everything the forms need from the application, in one call made once,
// after QApplication exists, by the program, the tests and the benchmarks:
// font substitutes, Qt's Spanish texts, the forms' style (Fusion, which
// honours the forms' colours on every desktop, with the forms' own shapes),
// the receipt's lines as separators for assistive technology, and the
// forms' images.
void installAppearance();

} // namespace pagarel::forms
