#include "error.h"

#include "formutil.h"
#include "look.h"

#include <QKeyEvent>

namespace pagarel::forms
{

namespace
{

using namespace look;

// Colours (background / text), fonts and shapes.
// The form itself: its background and the font of every control without one of its own.
constexpr Look kForm{rgb(0xFF8000), kInherited, sansSerif(8.25)};

constexpr ControlLook kLook[] = {
    {"Label1", {desktop(QPalette::Base), rgb(0x008000), arial(14.25, kBold)}},
    {"Aceptar", {rgb(0x00FF00), kInherited, arial(14.25, kBold), Shape::Raised}},
};

} // namespace

error::error(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    look::setUp(this, ui, kForm, kLook, look::Size::Fixed);
    // Closing from the frame only hides the window, which is all "Aceptar" does.
    connect(ui.Aceptar, &QPushButton::clicked, this, &error::Aceptar_Click);
    ui.Aceptar->setFocus();
}

void error::showInFront()
{
    bringToFront(this);
}

void error::keyPressEvent(QKeyEvent *event)
{
    // A one-button notice: Enter and Esc both mean "Aceptar".
    if (pressOnEnter(event, ui.Aceptar))
        return;
    if (event->key() == Qt::Key_Escape) {
        ui.Aceptar->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void error::Aceptar_Click()
{
    hide();
}

} // namespace pagarel::forms
