#pragma once

namespace t9render
{
// One file to remove if the process is told to stop (SIGINT, SIGTERM, SIGHUP): the handler
// removes it and ends the process by the same signal, so the exit status is not zero.
// Arm with a path (copied), disarm before the file is renamed or deleted by other means.
void armInterruptCleanup (const char* path) noexcept;
void disarmInterruptCleanup() noexcept;
} // namespace t9render
