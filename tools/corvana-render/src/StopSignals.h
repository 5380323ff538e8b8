#pragma once

namespace Vantrel::Render
{

// SIGINT and SIGTERM only set a flag: the loops that render or record ask
// StopSignal() and end cleanly (temporary file removed, an existing output
// kept). Blocking calls such as a FIFO's open end with EINTR. SIGPIPE is
// ignored, so a reader gone away is a write error like any other.
void CatchStopSignals();

// 0 until SIGINT or SIGTERM arrives, then that signal's number.
int StopSignal();

// What the program exits with after the signal: 128 + its number.
inline int StopExitCode(int signal)
{
    return 128 + signal;
}

// "SIGINT", "SIGTERM".
const char* StopSignalName(int signal);

} // namespace Vantrel::Render
