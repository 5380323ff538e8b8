/*
 * Supplies 16-byte aligned storage for modules and frees it again.
 */
#include "AudioFramework/dsp/ModuleContract.h"

#include <cstdlib>

namespace Vantrel::dsp
{

void* ModuleCreate(std::size_t bytes) noexcept
{
    const std::size_t rounded = ((bytes == 0 ? 1 : bytes) + 15u) & ~static_cast<std::size_t>(15u);
    // Adding 15 wraps for sizes near the top of size_t, leaving rounded at 0.
    if (rounded < bytes)
        return nullptr;
    return std::aligned_alloc(16, rounded);
}

void ModuleDestroy(void* block) noexcept
{
    std::free(block);
}

} // namespace Vantrel::dsp
