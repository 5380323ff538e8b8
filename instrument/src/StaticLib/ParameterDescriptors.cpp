/*
 * Finds a descriptor by id in two arrays, host parameters first and internal ones after
 * kHostCount, and throws for an id beyond both.
 */
#include "instrument/StaticLib/ParameterDescriptors.h"

#include <stdexcept>

namespace Vantrel::Processor
{

ParameterDescriptor& BaseParameterDescriptors::GetDescriptor(const int32_t& id)
{
    // A negative id wraps to a huge unsigned number and so reaches the throw.
    const auto index = static_cast<uint32_t>(id);
    if (index < static_cast<uint32_t>(kHostCount))
    {
        return mHostDescriptors[index];
    }
    if (index < static_cast<uint32_t>(kCount))
    {
        return mInternalDescriptors[index - kHostCount];
    }
    throw std::out_of_range("l'id n'existe pas");
}

const ParameterDescriptor& BaseParameterDescriptors::GetDescriptor(const int32_t& id) const
{
    return const_cast<BaseParameterDescriptors*>(this)->GetDescriptor(id);
}

} // namespace Vantrel::Processor
