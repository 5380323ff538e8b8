/*
 * Checks the kernel's global state and the double-banked program data behind it, largely through
 * fields read or written at raw byte offsets, so the memory layout is pinned along with the
 * behaviour. The first group builds fresh KernelGlobals objects and looks at derived rates, packed
 * errors, voice tables and play modes. The second works on ProgramDataBanks alone: both banks and
 * the working block start with the same defaults, and the argument of Commit decides whether the
 * whole bank or one program chunk changes places.
 */
#include <gtest/gtest.h>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/KernelGlobals.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "Common/Connections/AnalogBufferPool.h"

using namespace Vantrel;

TEST(KernelGlobals, SampleRateAndDerivedValues)
{
    KernelGlobals g;
    g.SetSampleRate(48000.0f);
    EXPECT_FLOAT_EQ(g.mSamplePeriod, 1.0f / 48000.0f);
    EXPECT_NEAR(g.mMsPerSample, 0.0208333f, 1e-6f);
    // A block is 32 frames, so at 48000 Hz it lasts 32 / 48000 s and the block rate is 48000 / 32
    // = 1500 per second.
    EXPECT_FLOAT_EQ(g.mBlockDuration, 32.0f / 48000.0f);
    EXPECT_NEAR(g.mBlockRate, 1500.0f, 1e-2f);
    EXPECT_EQ(g.mTempo, 120.0f);
    EXPECT_EQ(g.mKernelMode, 1u);
    EXPECT_EQ(g.mHostClockFrequency, 1e9);
    ASSERT_NE(g.mProgramDataBanks, nullptr);
}

TEST(KernelGlobals, ReportErrorIsPerGlobals)
{
    KernelGlobals a, b;
    EXPECT_EQ(a.ReportError(8, 11), -1);
    // The area goes in the high half and the code in the low half: 8 * 65536 + 11 = 524299.
    EXPECT_EQ(a.mLastError, 524299u);
    EXPECT_TRUE(a.HasKernelError());
    EXPECT_FALSE(b.HasKernelError());
    EXPECT_EQ(b.mLastError, 0u);
    // The code is cut to 16 bits before it is combined. Without the cut the 5 in 0x56789 would
    // spill into the area and turn 0x1234 into 0x1235.
    a.ReportError(0x1234, 0x56789);
    EXPECT_EQ(a.mLastError, 0x12346789u);
    EXPECT_STREQ(GetKernelErrorAreaName(4), "PROCESS_CMD");
    EXPECT_STREQ(GetKernelErrorCodeName(3), "CMD_FIFO_OVERFLOW");
    EXPECT_STREQ(GetKernelErrorCodeName(50), "VOICE_INFO_OUT_OF_RANGE_PREV_INDEX");
    EXPECT_STREQ(GetKernelErrorAreaName(41), "");
}

TEST(KernelGlobals, VoiceTablesAndLatch)
{
    KernelGlobals g;
    g.mVoiceProgramTable[5] = 0;
    // The address only serves as a non-null value to be reset; the test never reads through it.
    g.mVoiceInfoList = reinterpret_cast<VoiceInfoList*>(&g);
    g.ResetVoiceTables();
    EXPECT_EQ(g.mVoiceInfoList, nullptr);
    for (int32_t slot : g.mVoiceProgramTable)
        EXPECT_EQ(slot, 31);
    g.mBlockCounter = 9;
    EXPECT_EQ(g.LatchBlockCounter(), 9u);
    EXPECT_EQ(g.mLatchedBlockCounter, 9u);
}

TEST(KernelGlobals, MonoPlayModes)
{
    KernelGlobals g;
    uint8_t* block = g.GetWorkingKernelBlock();
    for (uint32_t mode = 0; mode < 16; ++mode)
    {
        // The mode sits from bit 24 up. The other bits are filled with 0x00FF0001 to show that
        // they do not affect the answer.
        StoreAt<uint32_t>(block, 48 + 16, mode << 24 | 0x00FF0001u);
        EXPECT_EQ(g.IsMonoPlayMode(0), mode >= 2 && mode <= 6) << mode;
    }
    EXPECT_FALSE(g.IsMonoPlayMode(1));
    g.mProgramDataBanks->GetProgramChunk(0)[514] = 0x04;
    EXPECT_TRUE(g.GetProgramOption(0));
}

TEST(KernelGlobals, UnpackSlotSettings)
{
    // The entries are mostly distinct so that a swapped field shows up: 16 must arrive in bits 17
    // to 23 of the first word, and 12 in the top seven bits of the second.
    uint16_t e[16] = {0, 0, 1, 9, 3, 16, 16256, 0xFE, 2, 5, 4, 7, 3, 1, 1, 12};
    uint8_t record[32] = {};
    UnpackSlotSettings(record, e, 0);
    const uint32_t a = LoadAt<uint32_t>(record, 16);
    EXPECT_EQ(a & 0xF, 1u);
    EXPECT_EQ((a >> 4) & 0xF, 2u);
    EXPECT_EQ((a >> 8) & 0xFF, 3u);
    EXPECT_EQ((a >> 16) & 1, 1u);
    EXPECT_EQ((a >> 17) & 0x7F, 16u);
    EXPECT_EQ((a >> 24) & 0xF, 3u);
    EXPECT_EQ(a >> 28, 3u);
    const uint32_t b = LoadAt<uint32_t>(record, 20);
    EXPECT_EQ(b & 0xFF, 7u);
    // The byte 0xFE has to be read back as signed, which gives -2.
    EXPECT_EQ(static_cast<int8_t>((b >> 16) & 0xFF), -2);
    EXPECT_EQ(b >> 25, 12u);
    EXPECT_FLOAT_EQ(LoadAt<float>(record, 24), 1.0f);
}

TEST(ProgramDataBanks, LayoutAndConstruction)
{
    EXPECT_EQ(sizeof(ProgramDataBanks), 9584u);
    EXPECT_EQ(sizeof(AnalogBufferPool), 16672u);
    ProgramDataBanks banks;
    uint8_t* blocks[3] = {banks.GetCurrentBank()->mKernelBlock, banks.GetOtherBank()->mKernelBlock,
                          banks.WorkingKernelBlock()};
    for (uint8_t* block : blocks)
    {
        EXPECT_EQ(LoadAt<uint32_t>(block, 64), 0x01200100u);
        EXPECT_EQ(LoadAt<uint32_t>(block, 68), 0x05000000u);
        EXPECT_EQ(LoadAt<float>(block, 72), 1.0f);
        EXPECT_EQ(LoadAt<int32_t>(block, 96), 0);
        EXPECT_EQ(LoadAt<float>(block, 100), 1.0f);
        EXPECT_EQ(LoadAt<float>(block, 104), 1.0f);
        // Bytes 76 to 95 lie between the float at 72 and the integer at 96 and must start as zero.
        for (int i = 76; i < 96; ++i)
            EXPECT_EQ(block[i], 0) << i;
    }
    EXPECT_EQ(LoadAt<int64_t>(banks.GetProgramChunk(0), 600), -1);
    EXPECT_EQ(LoadAt<int64_t>(banks.GetOtherProgramChunk(0), 8), 208);
    EXPECT_EQ(*banks.GetWorkingKernelBlock(), banks.WorkingKernelBlock());
    EXPECT_EQ(banks.GetProgramChunk(1), nullptr);
    EXPECT_EQ(banks.GetCurrentProgramChunk(-1), nullptr);
}

TEST(ProgramDataBanks, CommitKernelLevelTwiceReturnsToFirstBank)
{
    ProgramDataBanks banks;
    // Four different marker bytes tell the banks apart, in the kernel block as well as in the
    // chunk, so a commit that moved only one of the two would be noticed.
    banks.GetCurrentBank()->mKernelBlock[0] = 0xA0;
    banks.GetCurrentProgramChunk(0)[2000] = 0xA1;
    banks.GetOtherBank()->mKernelBlock[0] = 0xB0;
    banks.GetOtherProgramChunk(0)[2000] = 0xB1;

    banks.Commit(0);
    EXPECT_EQ(banks.GetBankIndex(), 1);
    EXPECT_EQ(banks.WorkingKernelBlock()[0], 0xB0);
    EXPECT_EQ(banks.GetProgramChunk(0)[2000], 0xB1);
    banks.Commit(0);
    EXPECT_EQ(banks.GetBankIndex(), 0);
    EXPECT_EQ(banks.WorkingKernelBlock()[0], 0xA0);
    EXPECT_EQ(banks.GetProgramChunk(0)[2000], 0xA1);
}

TEST(ProgramDataBanks, CommitProgramSwapsOnlyTheChunk)
{
    ProgramDataBanks banks;
    uint8_t* firstChunk = banks.GetCurrentProgramChunk(0);
    uint8_t* otherChunk = banks.GetOtherProgramChunk(0);
    banks.GetOtherBank()->mKernelBlock[1] = 0x77;
    otherChunk[1000] = 0x42;
    // Argument 0 flips the bank, while 1 stands for program index 0 and exchanges just its two
    // chunk pointers. The bank index stays 0, and the 0x77 in the other bank's kernel block must
    // not reach the working block.
    banks.Commit(1);
    EXPECT_EQ(banks.GetBankIndex(), 0);
    EXPECT_EQ(banks.GetCurrentProgramChunk(0), otherChunk);
    EXPECT_EQ(banks.GetOtherProgramChunk(0), firstChunk);
    EXPECT_EQ(banks.GetProgramChunk(0)[1000], 0x42);
    EXPECT_EQ(banks.WorkingKernelBlock()[1], 0);
    banks.Commit(2); // no such program: nothing changes
    EXPECT_EQ(banks.GetCurrentProgramChunk(0), otherChunk);
}
