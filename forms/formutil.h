#pragma once

// Small helpers every form needs.

#include <QString>

#include <string_view>

class QAbstractButton;
class QKeyEvent;
class QWidget;

namespace pagarel::forms
{

// Engine texts are UTF-8.
inline QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Before a form opens, where the window system lets the program choose: at
// its first opening it stands centred over the window in front, and at every
// opening it is moved only as far as it takes to lie wholly inside the
// available area of that screen, keeping its size. Nothing for a form
// already open.
void placeInside(QWidget *window);

// Shows a window (placed as placeInside() says), puts it above the others and gives it the keyboard, without
// blocking any other window.
void bringToFront(QWidget *window);

// A form's default button: Enter (either key) presses it, when it is enabled.
// True when the key was Enter, which the form then takes whether or not the
// button could be pressed.
bool pressOnEnter(const QKeyEvent *event, QAbstractButton *button);

} // namespace pagarel::forms
