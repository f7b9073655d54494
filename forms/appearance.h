#pragma once

namespace pagarel::forms {

// The forms name Arial and MS Sans Serif, which Linux lacks; both map to the
// metric-compatible Liberation Sans so that captions fit their boxes.
void installFontSubstitutes();

// Font substitutes, the Fusion style (it honours the forms' colours on every
// desktop) and the forms' images. Call once, after QApplication exists.
void installAppearance();

} // namespace pagarel::forms
