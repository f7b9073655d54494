#include "formutil.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>

namespace pagarel::forms
{

void bringToFront(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

bool pressOnEnter(const QKeyEvent *event, QAbstractButton *button)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    button->click(); // does nothing while the button is disabled
    return true;
}

} // namespace pagarel::forms
