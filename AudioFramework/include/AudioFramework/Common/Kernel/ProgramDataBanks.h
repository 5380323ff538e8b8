#pragma once

#include <cstddef>
#include <cstdint>

namespace Vantrel
{

constexpr int kKernelLevelBlockSize = 176;
constexpr int kProgramChunkBytes = 3000;

// Two banks of the kernel-level block and the program chunk, and the working
// copies that the kernel and its modules read. The producers write into a
// bank; `Commit` makes a bank's contents the working copy.
class ProgramDataBanks
{
public:
    struct SBankSlots
    {
        uint8_t* mKernelBlock;
        uint8_t* mProgramChunk; // program 0; this engine has no other program
    };

    ProgramDataBanks();
    ProgramDataBanks(const ProgramDataBanks&) = delete;
    ProgramDataBanks& operator=(const ProgramDataBanks&) = delete;

    SBankSlots* GetCurrentBank() { return &mBanks[mBankIndex & 1]; }
    SBankSlots* GetOtherBank() { return &mBanks[(mBankIndex & 1) ^ 1]; }
    uint8_t* GetCurrentProgramChunk(int program);
    uint8_t* GetOtherProgramChunk(int program);
    uint8_t** GetWorkingKernelBlock() { return &mWorking.mKernelBlock; }
    uint8_t* GetProgramChunk(int program);
    void SwapProgramChunk(int program);
    void Commit(int target);

    int32_t GetBankIndex() const { return mBankIndex; }
    uint8_t* WorkingKernelBlock() { return mWorking.mKernelBlock; }

private:
    static bool IsValidProgram(int program);

    int32_t mBankIndex = 0;
    SBankSlots mBanks[2];
    SBankSlots mWorking;
    uint8_t mKernelBlocks[3][kKernelLevelBlockSize];
    uint8_t mProgramChunks[3][kProgramChunkBytes];
};

} // namespace Vantrel
