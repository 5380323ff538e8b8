/*
 * Turns stop signals into a flag for the program's loops to poll. CatchStopSignals() installs a
 * handler that only stores the signal's number, and StopSignal() reads it back; a later signal
 * overwrites an earlier one.
 */
#include "StopSignals.h"

#include <csignal>

namespace Vantrel::Render
{

namespace
{

// The type a handler may portably write while the main code reads it.
volatile std::sig_atomic_t gStopSignal = 0;

extern "C" void OnStopSignal(int signal)
{
    gStopSignal = signal;
}

constexpr int kStopSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};

} // namespace

void CatchStopSignals()
{
    struct sigaction action = {};
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no SA_RESTART: a blocked open or write returns
    for (const int signal : kStopSignals)
    {
        // Asks for the inherited action first. sa_handler is meaningful only without SA_SIGINFO,
        // hence that test before the comparison.
        struct sigaction inherited = {};
        if (sigaction(signal, nullptr, &inherited) == 0 && (inherited.sa_flags & SA_SIGINFO) == 0 &&
            inherited.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

int StopSignal()
{
    return gStopSignal;
}

const char* StopSignalName(int signal)
{
    switch (signal)
    {
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    case SIGQUIT:
        return "SIGQUIT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}

} // namespace Vantrel::Render
