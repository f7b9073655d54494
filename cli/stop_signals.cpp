#include "stop_signals.h"

#include <cerrno>
#include <cstdlib>
#include <initializer_list>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace pagarel::cli
{

namespace
{

volatile std::sig_atomic_t caught = 0;

extern "C" void noteStop(int signal)
{
    if (caught == 0)
        caught = signal;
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
    struct sigaction action = {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    // Restarted: a page being written is finished, not cut short; the read
    // of the input is waited for in waitForInput(), which a signal does end.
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
    const sigset_t set = stopSet();
    sigset_t open;
    ::pthread_sigmask(SIG_BLOCK, &set, &open);
    bool ready = false;
    if (caught == 0) {
        // The signals are let in only while waiting, so none slips in between the check and the wait.
        pollfd p = {fd, POLLIN, 0};
        for (;;) {
            const int n = ::ppoll(&p, 1, nullptr, &open);
            if (n >= 0 || errno != EINTR) {
                ready = true;
                break;
            }
            if (caught != 0)
                break;
        }
    }
    ::pthread_sigmask(SIG_SETMASK, &open, nullptr);
    return ready && caught == 0;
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
