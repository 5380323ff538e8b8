/*
 * Serves one planner mutex to its callers, built on first use.
 */
#include "platform/convolution/FftwPlanner.h"

namespace Vantrel::Platform
{

std::mutex& FftwPlannerLock()
{
    static std::mutex lock;
    return lock;
}

} // namespace Vantrel::Platform
