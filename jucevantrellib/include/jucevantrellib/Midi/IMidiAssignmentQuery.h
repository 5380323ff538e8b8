#pragma once

#include <cstdint>

namespace Vantrel::WrapperLib
{

// The first (controller, channel) assigned to a parameter, -1/-1 for none.
// The MIDI configuration manager of the processor bridge provides it.
class IMidiAssignmentQuery
{
public:
    virtual ~IMidiAssignmentQuery() = default;
    virtual void FindCCForParam(uint32_t paramId, int32_t& controller, int32_t& channel,
                                bool currentList) = 0;
};

} // namespace Vantrel::WrapperLib
