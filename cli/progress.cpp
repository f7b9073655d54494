#include "progress.h"

#include "writeall.h"

#include <QLocale>
#include <QString>

#include <cerrno>
#include <cmath>
#include <unistd.h>

namespace pagarel::cli
{

namespace
{

QString count(long n)
{
    return QLocale::system().toString(qlonglong(n));
}

QString duration(double seconds)
{
    const long s = std::lround(seconds);
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60);
    return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(s % 3600 / 60);
}

QString rate(long pages, double seconds)
{
    return QLocale::system().toString(seconds > 0 ? double(pages) / seconds : 0.0, 'f', 1);
}

} // namespace

Progress::Progress(long totalLines, int fd)
    : total_(totalLines), fd_(fd), terminal_(::isatty(fd) == 1), start_(Clock::now())
{
}

std::string Progress::line(long lines, long totalLines, long pages, double seconds)
{
    QString text = totalLines > 0 ? QStringLiteral("%1 de %2 líneas").arg(count(lines), count(totalLines))
                                  : QStringLiteral("%1 líneas").arg(count(lines));
    text += QStringLiteral(" · %1 PDF · %2 PDF/s").arg(count(pages), rate(pages, seconds));
    if (totalLines > 0 && lines > 0 && lines < totalLines && seconds > 0)
        text += QStringLiteral(" · faltan %1").arg(duration(seconds / double(lines) * double(totalLines - lines)));
    return text.toStdString();
}

std::string Progress::summary(long lines, long pages, double seconds)
{
    return QStringLiteral("%1 líneas, %2 PDF en %3 (%4 PDF/s)")
        .arg(count(lines), count(pages), duration(seconds), rate(pages, seconds))
        .toStdString();
}

void Progress::update(long lines, long pages)
{
    if (!terminal_)
        return;
    const Clock::time_point now = Clock::now();
    // The first answer is shown at once, whatever the pace: pages come in
    // batches, and a short run may otherwise never show the time left.
    const bool firstEstimate = !estimated_ && lines > 0 && lines < total_;
    if (anything_ && !firstEstimate && now - drawn_ < std::chrono::milliseconds(200))
        return;
    estimated_ = estimated_ || firstEstimate;
    drawn_ = now;
    draw(line(lines, total_, pages, std::chrono::duration<double>(now - start_).count()), false);
}

void Progress::finish(long lines, long pages)
{
    if (!terminal_)
        return;
    draw(summary(lines, pages, std::chrono::duration<double>(Clock::now() - start_).count()), true);
}

void Progress::draw(const std::string &text, bool last)
{
    // Back to the start of the line and clear it, so a shorter text leaves nothing behind.
    std::string out = "\r\033[K" + text;
    if (last)
        out.push_back('\n');
    anything_ = true;
    files::writeAll(fd_, out); // progress is a courtesy; a terminal that went away is no error
}

} // namespace pagarel::cli
