#pragma once

// The timing loop the figure-printing benchmarks share.
#include <chrono>
#include <functional>

namespace Vantrel::Bench
{

// Mean microseconds of one call of work, after one warm-up call.
inline double MicrosecondsPerCall(int calls, const std::function<void()>& work)
{
    work();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
    {
        work();
    }
    const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / calls;
}

} // namespace Vantrel::Bench
