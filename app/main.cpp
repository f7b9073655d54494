// pagarel: the desktop pay-receipt calculator.

#include "appearance.h"
#include "formset.h"
#include "ingreso.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagarel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pagarel"));
    pagarel::forms::installAppearance(); // Qt's own texts in Spanish too

    // Numbers, dates and times follow the system locale (QLocale::system()).
    pagarel::forms::FormSet forms;
    // Shown and activated, so that typing goes to "Apellido y nombre" at once.
    forms.ingresoForm().showInFront();
    return QApplication::exec();
}
