#pragma once

namespace pagarel::forms
{

// What assistive technology is told where Qt's own guess does not fit the
// forms: the receipt's ruling lines are separators, which screen readers pass
// over; a text inside a captioned frame is named by its own text, even an
// empty one, not by the frame's caption; and a push button pressed or
// switched by assistive technology is clicked, so that the forms' handlers
// run. Call once, after QApplication exists.
void installAccessibility();

} // namespace pagarel::forms
