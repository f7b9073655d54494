// pagarel: the desktop pay-receipt calculator.

#include "accessibility.h"
#include "formset.h"
#include "ingreso.h"
#include "look.h"
#include "qtspanish.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pagarel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pagarel"));
    pagarel::forms::installLook();
    pagarel::installQtSpanish();
    pagarel::forms::installAccessibility();

    // Numbers, dates and times follow the system locale (QLocale::system()).
    pagarel::forms::FormSet forms;
    // Shown and activated, so that typing goes to "Apellido y nombre" at once.
    forms.ingresoForm().showInFront();
    return QApplication::exec();
}
