/*
 * Checks live connection edits on a running program, the fade, controller and connection-count
 * calls of a program, the state steps of one voice, and voice allocation. The connection tests and
 * the program test share Loaded, which installs its connections, runs the start-up and processes
 * one block, so the manager is called directly on a program that already runs. The last two tests
 * go lower: one drives a bare Voice, the other fills the voice list by hand before calling
 * Allocate.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AudioFramework/Common/Kernel/FrameworkHelpers.h"
#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "Common/Connections/AnalogBufferPool.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"
#include "TestKernels.h"

using namespace Vantrel;
using namespace Vantrel::TestSupport;

namespace
{
// The connections go in after PostConstruct and before RunStartUp, because the start-up load is
// what turns them into modules and buffers, and the single Process call then starts the slot. comm
// is declared before kernel, so it is destroyed after the kernel that was given its address.
struct Loaded
{
    explicit Loaded(std::vector<SConnectionRecord> conns)
    {
        kernel = std::make_unique<TestKernel>(&comm);
        kernel->PostConstruct();
        kernel->GetTestProgram()->SetConnections(conns.data(), static_cast<int>(conns.size()));
        RunStartUp(*kernel);
        kernel->Process(&frame.mFrame);
    }
    ModuleManager& Manager() { return kernel->GetProgram()->GetManager(); }
    AnalogBuffer* Output(int module, int output)
    {
        return GetModuleOutput(kernel->GetProgram()->GetProgramModule(module), output);
    }
    TestCommunicator comm;
    std::unique_ptr<TestKernel> kernel;
    TestFrame frame;
};
} // namespace

TEST(ModuleManagerLive, TwoReadersShareOneBuffer)
{
    Loaded l({MakeConnection(1, 3, 0, 10, 0, 1), MakeConnection(1, 3, 0, 10, 1, 1)});
    ASSERT_TRUE(l.kernel->IsSlotRunning());
    EXPECT_EQ(l.Output(3, 0)->GetReaderCount(), 2u);
    // One large buffer serves both readers and the two output buses hold the other two, so 77 of
    // 80 stay free; a buffer per reader would leave 76.
    EXPECT_EQ(l.kernel->GetGlobals()->mAnalogBufferPool->GetLargeFreeCount(), 80 - 1 - 2);
}

TEST(ModuleManagerLive, LastReaderOfAControlOutputGivesItsBufferBack)
{
    Loaded l({MakeConnection(0, 8, 0, 10, 0, 1), MakeConnection(0, 8, 1, 10, 0, 1)});
    AnalogBufferPool* pool = l.kernel->GetGlobals()->mAnalogBufferPool;
    const int32_t freeBefore = pool->GetMediumFreeCount();
    ModuleManager& m = l.Manager();
    const int index = m.FindConnection(8, 1, 0, 10, 0);
    ASSERT_EQ(m.RemoveConnectionLive(index), 0);
    EXPECT_EQ(pool->GetMediumFreeCount(), freeBefore + 1);
    EXPECT_EQ(l.Output(8, 1), KernelGlobals::GetSilentMediumBuffer());
    EXPECT_EQ(m.mConnectionCount, 1);
    // The program-level source's last connection cannot go while it runs.
    EXPECT_EQ(m.RemoveConnectionLive(0), -1);
    EXPECT_EQ(l.kernel->GetGlobals()->mLastError, (57u << 16) | 57u);
    EXPECT_EQ(m.mConnectionCount, 1);
}

TEST(ModuleManagerLive, NewProgramLevelSourceIsRefused)
{
    Loaded l({MakeConnection(0, 8, 0, 10, 0, 1)});
    // Module 3 feeds nothing in this program yet, so the add would bring in a new source module
    // while the slot runs.
    EXPECT_EQ(l.Manager().AddConnectionLive(255, MakeConnection(1, 3, 0, 10, 1, 1)), -1);
    EXPECT_EQ(l.kernel->GetGlobals()->mLastError, (57u << 16) | 57u);
    EXPECT_EQ(l.Manager().mConnectionCount, 1);
}

TEST(ModuleManagerLive, OutputsTheSourceKindLacksAreRefused)
{
    // The voice-level module of this engine (kind 63) has no outputs.
    Loaded l({MakeConnection(1, 3, 0, 10, 0, 1)});
    const int32_t large = l.kernel->GetGlobals()->mAnalogBufferPool->GetLargeFreeCount();
    EXPECT_EQ(l.Manager().AddConnectionLive(255, MakeConnection(0, 0, 0, 10, 1, 1)), -1);
    EXPECT_EQ(l.kernel->GetGlobals()->mLastError, (77u << 16) | 12u);
    EXPECT_EQ(l.Manager().AddConnectionLive(255, MakeConnection(1, 3, 5, 10, 1, 1)), -1);
    EXPECT_EQ(l.Manager().mConnectionCount, 1);
    // The refusals must leave no buffer taken, or the free count would drop with each failed add.
    EXPECT_EQ(l.kernel->GetGlobals()->mAnalogBufferPool->GetLargeFreeCount(), large);
}

TEST(ProgramsAndVoices, FadeControllerPairsAndCounts)
{
    Loaded l({MakeConnection(0, 8, 0, 10, 0, 1)});
    TestKernel& k = *l.kernel;
    Program* p = k.GetProgram();
    float* left = k.GetOutputSamples(0);
    float* right = k.GetOutputSamples(1);
    for (int n = 0; n < 32; ++n)
        left[n] = right[n] = 1.0f;
    p->StartFadeOut();
    p->ApplyFadeOut();
    // Sample n is scaled by 1 - (n + 1) / 128: the first gives 127/128 = 0.9921875 and the 32nd
    // gives 96/128 = 0.75. Both channels follow the same ramp.
    EXPECT_FLOAT_EQ(left[0], 0.9921875f);
    EXPECT_FLOAT_EQ(right[31], 0.75f);
    p->StopFade();
    EXPECT_EQ(p->GetFadeGain(), 1.0f);

    auto* inputs = static_cast<SProgInputsModule*>(p->GetProgramModule(8));
    ASSERT_NE(inputs, nullptr);
    p->SetControllerAHigh(64);
    p->SetControllerALow(0);
    // 64 and 0 as 7-bit halves give 64 * 128 = 8192, the MIDI wheel centre, which maps to zero.
    EXPECT_FLOAT_EQ(inputs->mWheelInput, 0.0f);

    // A connection into module 19 stops the count with (7, 24).
    SConnectionRecord* storage = p->GetConnectionStorage();
    storage[0].mDestModule = 19;
    EXPECT_EQ(p->CountConnections(), -1);
    EXPECT_EQ(k.GetGlobals()->mLastError, (7u << 16) | 24u);
    // Puts the record back, since storage is the program's own table and not a copy.
    storage[0].mDestModule = 10;
}

TEST(ProgramsAndVoices, VoiceStates)
{
    KernelGlobals g;
    SSynthModule* modules[20] = {};
    AnalogBuffer* sources[80] = {};
    Voice v;
    v.Init(3, modules, sources, &g, nullptr);
    EXPECT_EQ(v.GetState(), static_cast<uint32_t>(Voice::kAssigned));
    EXPECT_EQ(g.mVoiceProgramTable[3], 31);
    v.Process(nullptr, nullptr);
    EXPECT_EQ(v.GetBlockCount(), 0) << "an assigned voice processes nothing";
    v.SetState(Voice::kNoteOff);
    v.Process(nullptr, nullptr);
    EXPECT_EQ(v.GetState(), static_cast<uint32_t>(Voice::kReleasing));
    EXPECT_EQ(v.GetBlockCount(), 0);
    v.QueueRestart(62, 70);
    v.Process(nullptr, nullptr);
    // A restart takes two blocks: the first only enters kRestarting, and after the second the
    // voice is in kNoteOn with the queued note 62.
    EXPECT_EQ(v.GetState(), static_cast<uint32_t>(Voice::kRestarting));
    v.Process(nullptr, nullptr);
    EXPECT_EQ(v.GetState(), static_cast<uint32_t>(Voice::kNoteOn));
    EXPECT_EQ(v.GetNote(), 62);
    v.SetNoteState(3);
    EXPECT_EQ(v.GetState(), static_cast<uint32_t>(Voice::kNoteOn));
    v.Free(1);
    EXPECT_EQ(v.GetState(), static_cast<uint32_t>(Voice::kFree));
    EXPECT_TRUE(v.IsFreedBitSet());
}

TEST(VoiceAllocation, UsesFreeAndEndedRecordsThenFails)
{
    TestCommunicator comm;
    TestKernel k(&comm);
    k.PostConstruct();
    VoiceInfoList* list = k.GetGlobals()->mVoiceInfoList;
    // Only voice 0 is free; voice 1 is releasing, every other record is protected.
    for (uint32_t v = 1; v < 32; ++v)
        list->Add(v, 0, v == 1 ? 4 : 5, true, 60, v == 1 ? 0 : 1, 0);
    uint32_t assigned = 0, stolen = 0;
    SResourceVector none;
    EXPECT_EQ(k.Allocate(0, 2, 0, none, assigned, stolen, 64, 1), 0); // kind 1 protects them
    // One bit per voice number: bits 0 and 1 give 0x3, for the free voice and the releasing one.
    EXPECT_EQ(assigned, 0x3u);
    EXPECT_EQ(list->GetRecord(0)->GetState(), 11u);
    EXPECT_EQ(list->GetRecord(1)->GetState(), 11u);
    // Nothing eligible left: -1 and no record changes.
    const uint64_t before = list->GetRecord(5)->mWord;
    EXPECT_EQ(k.Allocate(0, 1, 0, none, assigned, stolen, 65, 0), -1);
    EXPECT_EQ(list->GetRecord(5)->mWord, before);
}
