#pragma once

#include <cstdint>

namespace Vantrel
{

// A parameter message to the mappers manager, built on the sender's stack.
struct LibANormParam
{
    enum Kind : uint32_t
    {
        kModuleParam = 0,
        kKernelChannel = 1,
        kConnectionAmount = 2,
        kConnectionChange = 3,
        kRawCommand = 4,
    };

    // Address, read by kind: mUid and mModuleParamId (kinds 0 and 1), the
    // 64-bit connection id (kind 2), the connection record (kind 3).
    uint32_t mUid = 0;
    int32_t mModuleParamId = 0;
    uint64_t mConnectionId = 0;
    const void* mConnection = nullptr;
    // Kind 3: low byte the action (0 add, 1 remove), high byte the program.
    uint16_t mConnectionAction = 0;
    // The receiver reads the low 32 bits.
    union
    {
        uint64_t u64;
        uint32_t ui32;
        int32_t i32;
        float f;
    } mValue{0};
    uint32_t mKind = kModuleParam;

    // Fields of mUid for a module parameter.
    uint32_t ModuleKind() const { return mUid & 0xFFFFu; }
    uint32_t Level() const { return (mUid >> 16) & 0x3u; }
    uint32_t Instance() const { return (mUid >> 18) & 0x3Fu; }
    uint32_t Target() const { return mUid >> 24; }

    static constexpr uint32_t MakeModuleUid(uint32_t kind, uint32_t level, uint32_t instance, uint32_t target)
    {
        return (kind & 0xFFFFu) | ((level & 0x3u) << 16) | ((instance & 0x3Fu) << 18) |
               ((target & 0xFFu) << 24);
    }
};

} // namespace Vantrel
