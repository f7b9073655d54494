#include "error.h"

#include <QKeyEvent>

namespace pagarel::forms {

error::error(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    ui.setupUi(this);
    setFixedSize(size());
    // Closing from the frame only hides the window, which is all "Aceptar" does.
    connect(ui.Aceptar, &QPushButton::clicked, this, &error::Aceptar_Click);
    ui.Aceptar->setFocus();
}

void error::showInFront()
{
    show();
    raise();
    activateWindow();
}

void error::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        ui.Aceptar->click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void error::Aceptar_Click()
{
    hide();
}

} // namespace pagarel::forms
