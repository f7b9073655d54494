#pragma once

// SIGINT, SIGTERM and SIGHUP stop a run between two lines rather than in the
// middle of one: the line being answered is finished (its page in place, its
// answer written), nothing after it is started, and the program then dies of
// the same signal, so that the shell sees the usual status. SIGPIPE is
// ignored: a reader that goes away is a failed write, told as one.

#include <csignal>

namespace pagarel::cli
{

// Installs the handlers; call before anything else starts.
void catchStopSignals();

// The stop signal caught so far, or 0.
int stopSignal() noexcept;

// For threads that work for the run (pages made in parallel): call in the
// thread, so that the signals are handled by the thread that reads the
// input and the workers' own calls are never interrupted. (A signal handled
// elsewhere still stops the run: the reading thread is woken either way.)
void blockStopSignalsInThisThread() noexcept;

// Waits until fd has something to read (or its end, or an error), returning
// false as soon as a stop signal has come, also one that came just before
// the wait began. A plain read would keep waiting for input instead.
bool waitForInput(int fd);

// Dies of the signal, with its default action (after the caller has
// flushed what it had to say).
[[noreturn]] void dieOf(int signal);

} // namespace pagarel::cli
