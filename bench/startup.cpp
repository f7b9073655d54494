// The program's start-up, step for step as app/main.cpp does it, reporting
// its first paint (see first_paint.h). Linked as the program is, against the
// forms and nothing of the benchmarks' own, so that its time and memory are
// the program's; pagarel-bench-gui startup runs it.

#include "accessibility.h"
#include "first_paint.h"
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
    pagarel::forms::FormSet forms;
    pagarel::forms::ingreso &window = forms.ingresoForm();
    pagarel::bench::FirstPaintReporter reporter(&window);
    window.showInFront();
    return QApplication::exec();
}
