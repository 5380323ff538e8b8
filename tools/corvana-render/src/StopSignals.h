#pragma once

namespace Vantrel::Render
{

// SIGHUP (the terminal or the session gone), SIGINT (Ctrl-C), SIGQUIT
// (Ctrl-\) and SIGTERM only set a flag: the loops that render or record ask
// StopSignal() and end cleanly (temporary file removed, an existing output
// kept). Blocking calls such as a FIFO's open end with EINTR. A signal the
// program was started with ignored stays ignored: a render under nohup
// outlives the hang-up, a script's background job ignores SIGINT and
// SIGQUIT. SIGPIPE is ignored, so a reader gone away is a write error like
// any other.
void CatchStopSignals();

// 0 until one of those signals arrives, then that signal's number.
int StopSignal();

// What the program exits with after the signal: 128 + its number.
inline int StopExitCode(int signal)
{
    return 128 + signal;
}

// "SIGHUP", "SIGINT", "SIGQUIT", "SIGTERM".
const char* StopSignalName(int signal);

} // namespace Vantrel::Render
