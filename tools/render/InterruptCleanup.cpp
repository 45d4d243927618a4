/*
 * Keeps one path that a handler for SIGINT, SIGTERM and SIGHUP unlinks before it ends the process
 * by that same signal. Arming installs the handlers once and copies the path into a static buffer
 * that the armed flag guards. StopSignalsHeld blocks the three signals in the calling thread for
 * the life of a scope.
 */
#include "InterruptCleanup.h"

#include <climits>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace t9render
{
namespace
{
char pathToRemove[PATH_MAX + 1] = {};
volatile std::sig_atomic_t armed = 0;
constexpr int stopSignals[] = { SIGINT, SIGTERM, SIGHUP };

extern "C" void removeAndStop (int signal)
{
    if (armed != 0)
        ::unlink (pathToRemove);
    // Default action for this signal, then the signal again: the caller sees how we ended.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    ::sigaction (signal, &action, nullptr);
    ::raise (signal);
}

void installHandlers() noexcept
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = removeAndStop;
    sigemptyset (&action.sa_mask);
    for (const int s : stopSignals)
        sigaddset (&action.sa_mask, s); // one handler at a time
    for (const int s : stopSignals)
        ::sigaction (s, &action, nullptr);
}
} // namespace

void armInterruptCleanup (const char* path) noexcept
{
    installHandlers();
    // Cleared before the copy, so a handler never unlinks a half-written path; a path of PATH_MAX
    // + 1 bytes or more leaves the flag cleared.
    armed = 0;
    const auto length = std::strlen (path);
    if (length >= sizeof (pathToRemove))
        return;
    std::memcpy (pathToRemove, path, length + 1);
    armed = 1;
}

void disarmInterruptCleanup() noexcept { armed = 0; }

StopSignalsHeld::StopSignalsHeld() noexcept
{
    sigset_t stops;
    sigemptyset (&stops);
    for (const int s : stopSignals)
        sigaddset (&stops, s);
    ::pthread_sigmask (SIG_BLOCK, &stops, &previous);
}

StopSignalsHeld::~StopSignalsHeld() { ::pthread_sigmask (SIG_SETMASK, &previous, nullptr); }
} // namespace t9render
