#pragma once

#include <signal.h>

#include <string>
#include <vector>

namespace Vantrel::TestSupport
{

// A tool stopped by a signal as a user stops it: each stop signal at its
// default, and the ones a caller starts it with ignored (nohup ignores
// SIGHUP, a script's background job SIGINT and SIGQUIT).
struct SStopSignalCase
{
    int mSignal;
    std::string mName;
    bool mIgnored;

    std::string Label() const { return mName + (mIgnored ? " inherited as ignored" : ""); }
};

inline const std::vector<SStopSignalCase>& StopSignalCases()
{
    static const std::vector<SStopSignalCase> cases = {
        {SIGHUP, "SIGHUP", false},   {SIGINT, "SIGINT", false}, {SIGQUIT, "SIGQUIT", false},
        {SIGTERM, "SIGTERM", false}, {SIGHUP, "SIGHUP", true},  {SIGINT, "SIGINT", true},
    };
    return cases;
}

// In a forked child before exec: what the tool inherits for the case, the
// case's signal ignored or every stop signal at its default, whatever the
// test itself was started with.
inline void InheritStopSignals(const SStopSignalCase& c)
{
    for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM})
        signal(s, s == c.mSignal && c.mIgnored ? SIG_IGN : SIG_DFL);
}

} // namespace Vantrel::TestSupport
