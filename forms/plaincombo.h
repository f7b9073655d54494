#pragma once

class QComboBox;

namespace pagarel::forms {

// An editable combo box whose items are chosen only from its list (mouse,
// arrow keys): no completion, and no item picked behind the user's back
// when the typed text happens to equal one (Qt does that on Enter and on
// leaving the field).
void makeTypingChooseNothing(QComboBox *box);

// The text part of an editable combo box is what has the keyboard, and what a
// screen reader announces; it carries the box's name.
void nameTextPartAfterBox(QComboBox *box);

} // namespace pagarel::forms
