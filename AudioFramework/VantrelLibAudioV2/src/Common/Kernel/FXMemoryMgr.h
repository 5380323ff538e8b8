#pragma once

#include <cstdint>

namespace Vantrel
{

class KernelGlobals;

// Memory of the effect modules' long delay lines: one pool of 9,011,200 bytes
// allocated at initialisation. Lines and their per-block transfers come with
// the delay kinds; with no line open a transfer does nothing.
class FXMemoryMgr
{
public:
    static constexpr int64_t kPoolBytes = 9011200;

    FXMemoryMgr() = default;
    ~FXMemoryMgr();
    FXMemoryMgr(const FXMemoryMgr&) = delete;
    FXMemoryMgr& operator=(const FXMemoryMgr&) = delete;

    // Throws std::bad_alloc when the pool cannot be allocated. A test can make
    // the next initialisation fail to check the kernel's construction path.
    void Initialise(KernelGlobals* globals);
    void Clear();
    void Transfer();
    static void FailNextInitialiseForTesting();

    uint8_t* GetPool() const { return mPool; }
    int32_t GetOpenLineCount() const { return mOpenLines; }

private:
    KernelGlobals* mGlobals = nullptr;
    uint8_t* mPool = nullptr;
    int32_t mOpenLines = 0;
};

} // namespace Vantrel
