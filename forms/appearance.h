#pragma once

namespace pagarel::forms
{

// The forms name Arial and MS Sans Serif, which Linux lacks; both map to the
// metric-compatible Liberation Sans so that captions fit their boxes.
void installFontSubstitutes();

// Everything the forms need from the application, in one call made once,
// after QApplication exists, by the program, the tests and the benchmarks:
// font substitutes, Qt's own texts in Spanish (installQtSpanish), the forms' style (Fusion, which
// honours the forms' colours on every desktop, with the forms' own shapes),
// the receipt's lines as separators for assistive technology, and the
// forms' images.
void installAppearance();

} // namespace pagarel::forms
