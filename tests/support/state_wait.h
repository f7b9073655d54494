#pragma once

// How long a test that drives the real program (through X, AT-SPI or the
// print service) waits for a state before it gives up. Tests wait for states,
// never for a time: this deadline only ends a hang, so it is long enough for
// a loaded machine, and CTest's own timeout stays above it.

namespace pagarel::test
{

inline constexpr int kStateWait = 120000;

} // namespace pagarel::test
