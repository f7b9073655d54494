#pragma once

// Real input through the X server (xdotool), for the tests that run under
// their own desktop: the pointer moves and keys are pressed as a user's are.

#include "state_wait.h"

#include <QCursor>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace pagarel::test
{

inline bool xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// Moves the pointer to `local` in w, and waits until the server has it there.
inline bool pointAt(QWidget *w, QPoint local)
{
    const QPoint at = w->mapToGlobal(local);
    return xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())}) &&
           QTest::qWaitFor([&] { return QCursor::pos() == at; }, kStateWait);
}

} // namespace pagarel::test
