#pragma once

// pagarel-cli run as a script runs it: arguments and a standard input in,
// its status and what it wrote out. The test target names the program
// (PAGAREL_CLI_PATH).

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pagarel::test
{

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// locale, when given, is the run's LC_ALL and LANG ("es_AR.UTF-8"); else the test's own.
// columns is the COLUMNS the program sees; none when empty, so that the answers
// do not depend on the terminal the tests were started from.
inline Run runCli(const QStringList &args, const QByteArray &input, const QString &locale = {},
                  const QString &columns = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!locale.isEmpty()) {
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
    }
    env.remove(QStringLiteral("COLUMNS"));
    if (!columns.isEmpty())
        env.insert(QStringLiteral("COLUMNS"), columns);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PAGAREL_CLI_PATH), args);
    p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace pagarel::test
