#pragma once

#include <mutex>

namespace Vantrel::Platform
{

// FFTW's planner keeps global state and is not thread-safe, while executing a
// plan is. Every creation and destruction of an fftwf plan in this library goes
// through this one lock, because several processors may prepare at once.
std::mutex& FftwPlannerLock();

} // namespace Vantrel::Platform
