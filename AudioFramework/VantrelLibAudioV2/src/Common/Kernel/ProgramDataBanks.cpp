/*
 * Keeps two banks, each a kernel block and a program chunk, plus a working copy, all in storage
 * held by the object. The banks and the working copy are pointer pairs into that storage; Commit
 * changes which data is current and then copies it into the working pair. Program 0 is the only
 * one accepted.
 */
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"

#include <cstring>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

namespace Vantrel
{

namespace
{
constexpr const char* kSource = "AudioFramework/VantrelLibAudioV2/src/Common/Kernel/ProgramDataBanks";
}

static_assert(kProgramChunkBytes == kProgramChunkSize, "chunk size agrees with the module tables");
static_assert(kKernelLevelBlockSize == kKernelBlockSize, "block size agrees with the module tables");

ProgramDataBanks::ProgramDataBanks()
{
    std::memset(mKernelBlocks, 0, sizeof(mKernelBlocks));
    std::memset(mProgramChunks, 0, sizeof(mProgramChunks));
    // Rows 0 and 1 back the banks and row 2 the working copy. Nothing below repoints mWorking, so
    // a commit changes its contents but not its address.
    mBanks[0] = {mKernelBlocks[0], mProgramChunks[0]};
    mBanks[1] = {mKernelBlocks[1], mProgramChunks[1]};
    mWorking = {mKernelBlocks[2], mProgramChunks[2]};
    for (auto& block : mKernelBlocks)
    {
        StoreAt<uint32_t>(block, 64, 0x01200100u);
        StoreAt<uint32_t>(block, 68, 0x05000000u);
        StoreAt<float>(block, 72, 1.0f);
        StoreAt<int32_t>(block, 96, 0);
        StoreAt<float>(block, 100, 1.0f);
        StoreAt<float>(block, 104, 1.0f);
    }
    for (auto& chunk : mProgramChunks)
        FormatProgramChunk(chunk);
}

bool ProgramDataBanks::IsValidProgram(int program)
{
    VANTREL_AF_ASSERT(program == 0, kSource);
    return program == 0;
}

uint8_t* ProgramDataBanks::GetCurrentProgramChunk(int program)
{
    return IsValidProgram(program) ? GetCurrentBank()->mProgramChunk : nullptr;
}

uint8_t* ProgramDataBanks::GetOtherProgramChunk(int program)
{
    return IsValidProgram(program) ? GetOtherBank()->mProgramChunk : nullptr;
}

uint8_t* ProgramDataBanks::GetProgramChunk(int program)
{
    return IsValidProgram(program) ? mWorking.mProgramChunk : nullptr;
}

void ProgramDataBanks::SwapProgramChunk(int program)
{
    if (!IsValidProgram(program))
        return;
    // The chunk pointers trade places, so no bytes move and each kernel block stays with its bank.
    uint8_t* chunk = mBanks[0].mProgramChunk;
    mBanks[0].mProgramChunk = mBanks[1].mProgramChunk;
    mBanks[1].mProgramChunk = chunk;
}

void ProgramDataBanks::Commit(int target)
{
    if (target == 0)
    {
        // The flip comes first because the copies below read through GetCurrentBank.
        mBankIndex = (mBankIndex == 0) ? 1 : 0;
        std::memcpy(mWorking.mKernelBlock, GetCurrentBank()->mKernelBlock, kKernelLevelBlockSize);
        std::memcpy(mWorking.mProgramChunk, GetCurrentBank()->mProgramChunk, kProgramChunkBytes);
        return;
    }
    // Targets above 0 are a program number plus one: target 1 commits the chunk of program 0 and
    // leaves the kernel block alone. A negative target returns without reaching the assertion in
    // IsValidProgram.
    const int program = target - 1;
    if (target < 0 || !IsValidProgram(program))
        return;
    SwapProgramChunk(program);
    std::memcpy(mWorking.mProgramChunk, GetCurrentBank()->mProgramChunk, kProgramChunkBytes);
}

} // namespace Vantrel
