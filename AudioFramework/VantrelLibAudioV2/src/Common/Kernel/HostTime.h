#pragma once

#include <cstdint>

namespace Vantrel
{

// The host clock: CLOCK_MONOTONIC in nanoseconds. It serves only the kernel's
// start time and profiling.
uint64_t GetCurrentHostTime();
double GetHostClockFrequency();

} // namespace Vantrel
