#pragma once

#include <cstdint>

namespace Vantrel
{

class FXMemoryMgr;
class KernelGlobals;

// What a module keeps of an open FX-memory line.
struct SFXLineHandle
{
    FXMemoryMgr* mManager = nullptr;
    int32_t mIndex = -1;
    float* mInput = nullptr;           // 32 words written into the line each block
    float* mOutput = nullptr;          // 64 words read back each block
    int32_t* mDelay = nullptr;         // kept by the module
    int32_t* mWritePosition = nullptr; // kept by the module, a multiple of 32
};

// Memory of the effect modules' long delay lines. Modules exchange audio with
// a line only through its two small blocks; once per block `Transfer` moves
// the data between those blocks and the pool as chained block transfers.
class FXMemoryMgr
{
public:
    static constexpr int64_t kPoolBytes = 9011200;
    static constexpr int64_t kSlotBytes = 4505600;
    static constexpr int kLineCount = 17;
    static constexpr int kInputWords = 32;
    static constexpr int kOutputWords = 64;
    static constexpr uint32_t kFreeHeader = 0x000000FFu;

    struct SLine
    {
        int32_t mSize;
        uint32_t mHeader; // byte 3 index, byte 2 not-filled flag, byte 1 slot, byte 0 type
        int32_t mWritePosition;
        int32_t mSavedPosition;
        int32_t mDelay;
        int32_t mFillLimit;
        float* mAddress;
    };

    struct SDescriptor
    {
        float* mAddress;
        uint32_t mCount; // words << 16 | 1
        uint32_t mZero;
        uint32_t mLink;
    };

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

    // Opens a line of a block type (1-4) in a slot (0 or 1); the line index,
    // or -1 after reporting the kernel error. The handle keeps no index then.
    int Open(SFXLineHandle& handle, int type, int slot, int32_t fillLimit);
    void Close(SFXLineHandle& handle);
    int Allocate(int type, int slot, int32_t fillLimit);
    void Free(int index);

    float* GetInputBlock(int index);
    float* GetOutputBlock(int index);
    int32_t* GetDelayField(int index);
    int32_t* GetWritePositionField(int index);
    const SLine* GetLine(int index) const;

    uint8_t* GetPool() const { return mPool; }
    int32_t GetOpenLineCount() const;
    int32_t GetBlockCount(int type, int slot) const;
    void SetBusy(bool busy) { mBusy = busy ? 1 : 0; }

    // Block table of one slot's region.
    static int64_t BlockBytes(int type);
    static int64_t RegionStart(int type);
    static int32_t BlocksInRegion(int type);
    static int32_t LineWords(int type);

private:
    static int CounterIndex(int type);
    void AddPair(float* from, float* to, int32_t words, bool toPool);
    void RunDescriptors();

    int32_t mInitialised = 0;
    int32_t mCounters[4][2] = {}; // type 2, 3, 1, 4 by slot
    SLine mLines[kLineCount] = {};
    uint8_t* mPool = nullptr;
    const float* mSilent = nullptr;
    KernelGlobals* mGlobals = nullptr;
    alignas(16) float mInputBlocks[kLineCount][kInputWords] = {};
    alignas(16) float mOutputBlocks[kLineCount][kOutputWords] = {};
    // A line reads at most 64 words of silence a block.
    alignas(16) float mSilentBlock[kOutputWords] = {};
    static constexpr int kMaxDescriptors = kLineCount * 3;
    SDescriptor mSource[kMaxDescriptors] = {};
    SDescriptor mDestination[kMaxDescriptors] = {};
    uint8_t mBusy = 0;
    int32_t mDescriptorCount = 0;
    int32_t mPairCount = 0;
};

} // namespace Vantrel
