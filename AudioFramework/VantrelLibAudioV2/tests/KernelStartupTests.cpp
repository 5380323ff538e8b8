#include <gtest/gtest.h>

#include <memory>

#include "Common/Kernel/FrameworkHelpers.h"
#include "Common/Kernel/ProgramDataBanks.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"
#include "TestKernels.h"

using namespace Vantrel;
using namespace Vantrel::TestSupport;

TEST(InstrumentStartUp, EndsLoadedButNotRunning)
{
    TestCommunicator comm;
    auto kernel = std::make_unique<InstrumentShapedTestKernel>(&comm);
    kernel->PostConstruct();
    KernelGlobals* g = kernel->GetGlobals();
    // The preset generator writes the other bank before the first load.
    StoreAt<uint32_t>(g->mProgramDataBanks->GetOtherBank()->mKernelBlock, 76, 0xC0FFEEu);
    const int bankBefore = g->mProgramDataBanks->GetBankIndex();
    RunStartUp(*kernel);

    const uint32_t word = kernel->GetSlotStateWord();
    EXPECT_EQ(word & 0xFu, 9u);
    EXPECT_TRUE(word & SlotState::kLoaded);
    EXPECT_TRUE(word & SlotState::kLoadFinished);
    EXPECT_FALSE(word & SlotState::kEnabled);
    EXPECT_FALSE(kernel->IsSlotRunning());
    EXPECT_TRUE(kernel->IsKernelBusy());
    EXPECT_FALSE(kernel->IsFirstLoadPending());
    EXPECT_NE(g->mProgramDataBanks->GetBankIndex(), bankBefore);
    EXPECT_EQ(LoadAt<uint32_t>(g->GetWorkingKernelBlock(), 76), 0xC0FFEEu);
    // Kernel-level headers: module 20 at byte 32.
    uint8_t* multi = g->GetWorkingKernelBlock() + 32;
    EXPECT_EQ(LoadAt<uint64_t>(multi, 0), reinterpret_cast<uintptr_t>(g));
    EXPECT_EQ(LoadAt<uint32_t>(multi, 8), 46u << 16);
    EXPECT_EQ(LoadAt<uint32_t>(multi, 12), 1u | (2u << 8) | (20u << 16));
    EXPECT_EQ(kernel->GetPools()->GetFreeCount(0), 18);
    EXPECT_EQ(kernel->GetPools()->GetFreeCount(1), 12);
    EXPECT_EQ(kernel->GetPools()->GetFreeCount(2), 12);
    for (int v = 0; v < 32; ++v)
        EXPECT_EQ(kernel->GetVoice(v)->GetProgramSlot(), 31);
    EXPECT_TRUE(kernel->GetCommandFifo().IsEmpty());
    EXPECT_EQ(g->mLastError, 0u);
}
