#pragma once

// The main() of a test program that needs a real desktop: Xvfb and openbox
// started here (the desktop tests' XSession), wide enough for the data-entry
// form to stand beside the receipt, and stopped on the way out. Where no
// desktop or no xdotool is at hand, every test skips, saying why.

#include "xsession.h"

#include <QApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <string>

namespace pagarel::test
{

template <class Test> int execUnderX(int argc, char **argv, const char *openboxRc, QString &skipReason)
{
    QLocale::setDefault(QLocale(QStringLiteral("es_AR")));
    QTemporaryDir scratch;
    qputenv("XDG_RUNTIME_DIR", scratch.path().toLocal8Bit());
    // The desktop first: QApplication connects to the display it names.
    XSession desktop;
    std::string why;
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        skipReason = QStringLiteral("xdotool is not installed (./dev installs it)");
    else if (!desktop.start(openboxRc, &why, 1920, 1200))
        skipReason =
            QStringLiteral("no X server with a window manager could start here: ") + QString::fromStdString(why);
    if (!skipReason.isEmpty()) {
        qputenv("QT_QPA_PLATFORM", "offscreen"); // only to say why the tests skip
        qunsetenv("DISPLAY");
    }
    int status = 0;
    {
        QApplication app(argc, argv);
        Test test;
        status = QTest::qExec(&test, argc, argv);
    }
    return status;
}

} // namespace pagarel::test
