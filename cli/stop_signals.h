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
// thread, or around its creation, so that the signal reaches the thread that
// reads the input and its wait for input ends at once.
void blockStopSignalsInThisThread() noexcept;

// Waits until fd has something to read (or its end, or an error), returning
// false at once when a stop signal arrives first. Without this wait a signal
// that came just before a read would leave the read waiting for input.
bool waitForInput(int fd);

// Dies of the signal, with its default action (after the caller has
// flushed what it had to say).
[[noreturn]] void dieOf(int signal);

} // namespace pagarel::cli
