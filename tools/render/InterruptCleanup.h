#pragma once

#include <csignal>

namespace t9render
{
// One file to remove if the process is told to stop (SIGINT, SIGTERM, SIGHUP): the handler
// removes it and ends the process by the same signal, so the exit status is not zero.
// Arm with a path (copied), disarm before the file is renamed or deleted by other means.
void armInterruptCleanup (const char* path) noexcept;
void disarmInterruptCleanup() noexcept;

// Holds the stop signals back for its lifetime, so that a file created and armed inside it
// is never left behind by a signal that arrives in between; a held signal is delivered at
// the end, when the file is armed.
class StopSignalsHeld
{
public:
    StopSignalsHeld() noexcept;
    ~StopSignalsHeld();
    StopSignalsHeld (const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator= (const StopSignalsHeld&) = delete;

private:
    sigset_t previous;
};
} // namespace t9render
