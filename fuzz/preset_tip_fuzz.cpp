// The 8-byte preset tips that presets and the host hand the tip containers,
// of any size and with any float bits: the decision never reads past the
// block, and a block that is not two finite floats is never a tip.
#include "jucevantrellib/widgets/logic/TipLogic.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Vantrel::JuceVantrelLib::Widgets;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that a read past the block shows under the sanitizers.
    const std::vector<uint8_t> block(data, data + size);
    const bool set = TipLogic::RegionSet(block.empty() ? nullptr : block.data(), block.size());
    if (set)
    {
        float values[2];
        if (block.size() != sizeof(values))
        {
            std::abort();
        }
        std::memcpy(values, block.data(), sizeof(values));
        if (!std::isfinite(values[0]) || !std::isfinite(values[1]) ||
            (values[0] == -1.0f && values[1] == -1.0f))
        {
            std::abort();
        }
    }
    TipLogic::SRoles roles;
    if (size >= 12)
    {
        std::memcpy(&roles, data, sizeof(roles));
    }
    const bool active = TipLogic::IsActive(roles, size % 2 == 0, set);
    if (active && !set)
    {
        std::abort();
    }
    return 0;
}
