/*
 * Reads the monotonic clock as one 64-bit nanosecond count, which fixes the reported frequency at
 * 1e9.
 */
#include "HostTime.h"

#include <ctime>

namespace Vantrel
{

uint64_t GetCurrentHostTime()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

double GetHostClockFrequency()
{
    return 1e9;
}

} // namespace Vantrel
