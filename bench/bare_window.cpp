// The floor for start-up: an empty Qt Widgets window of the data-entry
// form's size, linked against nothing but Qt Widgets. With --label it shows
// one line of text, which is what loading the fonts costs on its own.

#include "first_paint.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(792, 566);
    window.setWindowTitle(QStringLiteral("bare"));
    if (argc > 1 && QLatin1String(argv[1]) == QLatin1String("--label"))
        (new QLabel(QStringLiteral("Ingreso de datos"), &window))->move(10, 10);
    pagarel::bench::FirstPaintReporter reporter(&window);
    window.show();
    return QApplication::exec();
}
