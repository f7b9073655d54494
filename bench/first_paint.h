#pragma once

// Start-up timing shared by the two windows that are compared: each reports
// the moment its window has been painted for the first time, on the
// system-wide monotonic clock, so that the parent that started the process
// can subtract the moment it forked.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace pagarel::bench
{

inline std::int64_t monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

// Environment variable naming the file descriptor the report goes to.
inline constexpr const char *kReportFdVariable = "PAGAREL_BENCH_REPORT_FD";

// Watches a top-level window; once its first paint pass is over (the zero
// timer runs after the whole repaint, flush included) writes
// "<ns> <width>x<height>\n" to the report descriptor and ends the process.
class FirstPaintReporter : public QObject
{
public:
    explicit FirstPaintReporter(QWidget *window) : window_(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            QTimer::singleShot(0, this, [this] { report(); });
        }
        return false;
    }

private:
    void report()
    {
        const std::int64_t now = monotonicNs();
        char line[64];
        const int n = std::snprintf(line, sizeof line, "%lld %dx%d\n", static_cast<long long>(now), window_->width(),
                                    window_->height());
        const char *fdText = std::getenv(kReportFdVariable);
        const int fd = fdText ? std::atoi(fdText) : STDOUT_FILENO;
        if (n > 0 && ::write(fd, line, static_cast<std::size_t>(n)) != n)
            std::_Exit(3);
        // Only start-up is measured: what follows would be teardown.
        std::_Exit(0);
    }

    QWidget *window_;
    bool seen_ = false;
};

} // namespace pagarel::bench
