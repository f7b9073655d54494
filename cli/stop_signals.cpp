#include "stop_signals.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace pagarel::cli
{

namespace
{

volatile std::sig_atomic_t caught = 0;
// Written to by the handler, whichever thread it runs in, so that the wait
// for input ends at once even when it began just after the flag was read.
int wakeRead = -1;
int wakeWrite = -1;

extern "C" void noteStop(int signal)
{
    if (caught == 0)
        caught = signal;
    const int saved = errno;
    if (wakeWrite >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(wakeWrite, "", 1);
    }
    errno = saved;
}

sigset_t stopSet()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void catchStopSignals()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) == 0) {
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    struct sigaction action = {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    // Restarted: a page being written is finished, not cut short.
    action.sa_flags = SA_RESTART;
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction old = {};
        // A shell that starts a job in the background ignores SIGINT for it; so do we.
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &action, nullptr);
    }
    std::signal(SIGPIPE, SIG_IGN);
}

int stopSignal() noexcept
{
    return caught;
}

void blockStopSignalsInThisThread() noexcept
{
    const sigset_t set = stopSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

bool waitForInput(int fd)
{
    pollfd p[2] = {{fd, POLLIN, 0}, {wakeRead, POLLIN, 0}};
    while (caught == 0) {
        if (::poll(p, 2, -1) >= 0 && (p[0].revents != 0 || caught != 0))
            break;
        // EINTR, or a wake-up byte without the flag: neither happens without a signal caught.
    }
    return caught == 0;
}

void dieOf(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    std::_Exit(128 + signal); // not reached unless the signal is blocked elsewhere
}

} // namespace pagarel::cli
