#pragma once

class QComboBox;

namespace pagarel::forms
{

// An editable combo box whose items are chosen only from its list (mouse,
// arrow keys): no completion, and no item picked behind the user's back
// when the typed text happens to equal one (Qt does that on Enter and on
// leaving the field).
void makeTypingChooseNothing(QComboBox *box);

// While the list is dropped down, each move through it with the keys chooses
// the entry it lands on, as a click would (activated() is emitted), so the
// form follows at once. The mouse passing over the entries chooses nothing.
void makeListKeysChoose(QComboBox *box);

// The mouse wheel over a closed box changes its choice only while the box has
// the keyboard focus, and turning the wheel does not give it the focus: a
// user scrolling past the box does not change their data by accident.
void makeWheelNeedFocus(QComboBox *box);

// The text part of an editable combo box is what has the keyboard, and what a
// screen reader announces; it carries the box's name.
void nameTextPartAfterBox(QComboBox *box);

} // namespace pagarel::forms
