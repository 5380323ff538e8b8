#pragma once

#include <cstdint>

namespace Vantrel
{

// The module kinds (kModuleIdKind) that the kernel treats apart; each is the
// index of its name in the kind name tables (GetModuleKindLongName).
namespace ModuleKind
{
enum : uint32_t
{
    kZonesConfig = 10,
    kMulti = 46,
    kProgInputs = 47,
    kFxMixer = 48,
    kEffect = 49,
    kGlobalKernelSettings = 65,
};
} // namespace ModuleKind

} // namespace Vantrel
