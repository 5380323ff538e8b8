// The instrument kernel in process, on the recording mock engine: what each
// kernel channel sends to the engine or the effects chain, the velocity
// curve, the note path and the block.
#include "KernelHarness.h"

#include "AudioFramework/Common/Kernel/ProgramDataBanks.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleTables_merrowin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace Vantrel::TestSupport
{
namespace
{

// Channel values travel as 32-bit words, so a float is sent as its bit pattern and not converted
// to an integer.
uint32_t Bits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

class MerrowinKernel : public ::testing::Test
{
protected:
    // The framework builds a new fixture for each test, so each one starts with its own kernel and
    // engine instance, the initial velocity curve and an empty trace.
    KernelHarness h;
};

TEST_F(MerrowinKernel, EngineChannelsSetTheirEngineParameter)
{
    struct SRow
    {
        int32_t mChannel;
        int mIndex;
    };
    // Each pair is a kernel channel and the engine parameter it must reach. Channels 18 and 20 are
    // left out because they do more than pass a value on: 18 resets the engine and 20 turns its
    // value into a switch.
    const SRow rows[] = {{0, 8},  {1, 14}, {2, 15},  {3, 29},  {4, 28},  {5, 10},  {6, 30},  {7, 33},
                         {8, 9},  {9, 11}, {10, 23}, {11, 24}, {12, 25}, {13, 27}, {14, 34}, {15, 35},
                         {16, 0}, {17, 7}, {19, 41}, {21, 18}, {22, 19}, {23, 20}, {24, 21}};
    for (const SRow& row : rows)
    {
        tone_mock_trace_clear();
        // Each channel gets its own value, 3.125 for channel 3, so a value that lands on the wrong
        // parameter is noticed.
        const float value = 0.125f + static_cast<float>(row.mChannel);
        EXPECT_EQ(h.Kernel().SetInternalParameter(row.mChannel, Bits(value)), 0);
        const auto ops = MockTrace();
        ASSERT_EQ(ops.size(), 1u) << "channel " << row.mChannel;
        EXPECT_EQ(ops[0].op, TONE_OP_SET_PARAM);
        EXPECT_EQ(ops[0].i0, row.mIndex) << "channel " << row.mChannel;
        EXPECT_FLOAT_EQ(ops[0].f, value);
        EXPECT_FLOAT_EQ(h.Kernel().GetEngineMirror(row.mIndex), value);
    }
}

TEST_F(MerrowinKernel, ResetAndModelStatesResendTheUserParameters)
{
    // The engine parameters in the exact order in which they must be sent again. A reset or a
    // loaded state replaces the engine's values, and this resend puts the user's settings back.
    const std::vector<int> order = {29, 28, 10, 30, 33, 9, 23, 24, 25, 27, 18, 20, 21, 19, 17};
    // The argument `first` is the number of records before the resend: 1 after a reset or a loaded
    // state, 0 when no state was loaded.
    auto expectResend = [&](const std::vector<ToneMockRecord>& ops, size_t first)
    {
        ASSERT_EQ(ops.size(), first + order.size());
        for (size_t i = 0; i < order.size(); ++i)
        {
            EXPECT_EQ(ops[first + i].op, TONE_OP_SET_PARAM);
            EXPECT_EQ(ops[first + i].i0, order[i]);
            EXPECT_FLOAT_EQ(ops[first + i].f, h.Kernel().GetEngineMirror(order[i]));
        }
    };
    // Channel 3 sets parameter 29, which leads the list, so the first record after the reset must
    // carry 0.75 and not a default.
    h.Kernel().SetInternalParameter(3, Bits(0.75f));
    tone_mock_trace_clear();
    h.Kernel().SetInternalParameter(18, 0);
    auto ops = MockTrace();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].op, TONE_OP_RESET);
    expectResend(ops, 1);
    EXPECT_FLOAT_EQ(ops[1].f, 0.75f);

    tone_mock_trace_clear();
    h.Kernel().SetInternalParameter(65, 4);
    ops = MockTrace();
    ASSERT_FALSE(ops.empty());
    EXPECT_EQ(ops[0].op, TONE_OP_LOAD_STATE);
    EXPECT_EQ(std::memcmp(ops[0].data, "CcnK", 4), 0);
    EXPECT_EQ(ops[0].i0, tone_model_state_sizes[4]);
    EXPECT_EQ(ops[0].i1, 0);
    expectResend(ops, 1);

    tone_mock_trace_clear();
    // There is no model state 9: nothing is loaded and the bad request is counted, yet the
    // parameters are still sent again.
    h.Kernel().SetInternalParameter(65, 9);
    expectResend(MockTrace(), 0);
    EXPECT_EQ(h.Kernel().GetCounters().mBadModelStates, 1u);
}

TEST_F(MerrowinKernel, WahSwitchAndLevelAndUnknownChannels)
{
    tone_mock_trace_clear();
    // Any nonzero value means on: the 5 reaches parameter 17 as 1.0.
    h.Kernel().SetInternalParameter(20, 5);
    h.Kernel().SetInternalParameter(20, 0);
    const auto ops = MockTrace();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].i0, 17);
    EXPECT_FLOAT_EQ(ops[0].f, 1.0f);
    EXPECT_FLOAT_EQ(ops[1].f, 0.0f);

    // The level channel is in decibels: 0 gives a gain of 1, and -6 gives 10^(-0.3) = 0.501187.
    h.Kernel().SetInternalParameter(64, Bits(0.0f));
    EXPECT_FLOAT_EQ(h.Kernel().GetFx().GetLevel(), 1.0f);
    h.Kernel().SetInternalParameter(64, Bits(-6.0f));
    EXPECT_NEAR(h.Kernel().GetFx().GetLevel(), 0.501187f, 1e-5);

    EXPECT_EQ(h.Kernel().SetInternalParameter(63, 1), -1);
    // Channel 105 lies just past the last curve channel, 104.
    EXPECT_EQ(h.Kernel().SetInternalParameter(105, 1), -1);
    EXPECT_EQ(h.Kernel().SetInternalParameter(-3, 1), -1);
}

TEST_F(MerrowinKernel, ChainChannelsReachTheEffectsChain)
{
    FxProcessor& fx = h.Kernel().GetFx();
    h.Kernel().SetInternalParameter(33, Bits(0.3f));
    EXPECT_FLOAT_EQ(fx.GetCell(33), 0.3f);
    // The effect switch takes a plain integer 1, unlike channel 33 above, which takes the bits of
    // a float.
    h.Kernel().SetInternalParameter(38, 1);
    EXPECT_FALSE(fx.IsTypeOff(FxProcessor::kFlanger));
    h.Kernel().SetInternalParameter(89, 3);
    EXPECT_EQ(fx.GetSlotType(1), 3);
    h.Kernel().SetInternalParameter(92, 1);
    EXPECT_EQ(fx.GetAmpChoice(), 1);
    // The word is read as signed, so all ones become slot type -1, which names no effect.
    h.Kernel().SetInternalParameter(91, 0xFFFFFFFFu);
    EXPECT_EQ(fx.GetSlotType(3), -1);
}

TEST_F(MerrowinKernel, ChannelFilterMuteAndPackedNotes)
{
    h.SetLinearCurve();
    // The filter counts channels from 1, so 2 lets status 0x91 through and drops 0x90. Setting 0
    // ends the filtering.
    h.Kernel().SetInternalParameter(93, 2);
    tone_mock_trace_clear();
    h.Note(0x90, 60, 100);
    h.Note(0x91, 62, 100);
    h.Block();
    auto notes = MockTrace(TONE_OP_NOTE_ON);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].i0, 62);
    EXPECT_NEAR(notes[0].f, 100 / 127.0f, 1e-6);
    ASSERT_EQ(h.Messages().size(), 1u);
    EXPECT_EQ(h.Messages()[0][0], 0x000C0000u);
    EXPECT_EQ(h.Messages()[0][1], 1u);
    // The status sits in bits 8 to 15, the note in 16 to 23 and the velocity in 24 to 31, which
    // gives 0x643E9000 here. The channel is removed from the status: 0x91 is reported as 0x90.
    EXPECT_EQ(h.Messages()[0][2], 0x90u << 8 | 62u << 16 | 100u << 24);
    h.Kernel().SetInternalParameter(93, 0);

    // Mute: the engine does not render and the outputs keep the caller's zeros.
    h.Kernel().SetInternalParameter(94, 1);
    tone_mock_trace_clear();
    h.Note(0x90, 64, 127);
    h.Block();
    EXPECT_TRUE(MockTrace(TONE_OP_RENDER).empty());
    for (float s : h.mLeft)
        EXPECT_EQ(s, 0.0f);
    h.Kernel().SetInternalParameter(94, 0);

    // Packed notes bypass the filter: 0x90 plays, anything else ends the note.
    h.Kernel().SetInternalParameter(93, 5);
    tone_mock_trace_clear();
    h.Kernel().SetInternalParameter(95, 0x90u << 8 | 60u << 16 | 127u << 24);
    // As a MIDI status 0x91 would start a note on channel 2, but this path compares the whole
    // status byte with 0x90, so it ends the note.
    h.Kernel().SetInternalParameter(95, 0x91u << 8 | 60u << 16 | 127u << 24);
    const auto ops = MockTrace();
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].op, TONE_OP_NOTE_ON);
    EXPECT_EQ(ops[0].i0, 60);
    EXPECT_NEAR(ops[0].f, 1.0f, 1e-6);
    EXPECT_EQ(ops[1].op, TONE_OP_NOTE_OFF);
}

TEST_F(MerrowinKernel, VelocityCurveRows)
{
    // Sends one packed note and returns the first engine call it caused, or an all-zero record if
    // there was none. Clearing the trace first keeps earlier notes out of the result.
    auto noteOf = [&](int velocity)
    {
        tone_mock_trace_clear();
        h.Kernel().SetInternalParameter(95, 0x90u << 8 | 60u << 16 | static_cast<uint32_t>(velocity) << 24);
        const auto ops = MockTrace();
        return ops.empty() ? ToneMockRecord{} : ops[0];
    };
    // The initial curve (every Y 0) turns a note-on into a note-off.
    auto r = noteOf(64);
    EXPECT_EQ(r.op, TONE_OP_NOTE_OFF);
    EXPECT_EQ(r.f, 0.0f);
    // A velocity-0 note on the initial curve meets a zero-width segment.
    r = noteOf(0);
    EXPECT_EQ(r.op, TONE_OP_NOTE_OFF);
    EXPECT_TRUE(std::isfinite(r.f));

    h.SetLinearCurve();
    r = noteOf(64);
    EXPECT_EQ(r.op, TONE_OP_NOTE_ON);
    EXPECT_NEAR(r.f, 64 / 127.0f, 1e-6);

    // A count of 1 or less leaves the velocity as it is.
    h.Kernel().SetInternalParameter(97, Bits(0.0f));
    h.Kernel().SetInternalParameter(98, Bits(0.0f));
    h.Kernel().SetInternalParameter(96, 1);
    EXPECT_NEAR(noteOf(64).f, 64 / 127.0f, 1e-6);
    h.Kernel().SetInternalParameter(96, 0);
    EXPECT_NEAR(noteOf(32).f, 32 / 127.0f, 1e-6);

    // A count above 5 is limited to the five points.
    h.SetLinearCurve();
    h.Kernel().SetInternalParameter(96, 9);
    EXPECT_EQ(h.Kernel().GetCurveCount(), 5);
    EXPECT_NEAR(noteOf(100).f, 100 / 127.0f, 1e-6);

    // Zero-width segments and NaN points never hand a non-finite velocity on.
    h.Kernel().SetInternalParameter(102, Bits(0.0f));
    h.Kernel().SetInternalParameter(98, Bits(0.4f));
    r = noteOf(0);
    EXPECT_TRUE(std::isfinite(r.f));
    EXPECT_FLOAT_EQ(r.f, 0.4f);
    // Channel 99 holds the third point's Y. Velocity 40 is 0.315, between X 0 and X 0.5, so the
    // result would depend on the NaN.
    h.Kernel().SetInternalParameter(99, Bits(std::numeric_limits<float>::quiet_NaN()));
    r = noteOf(40);
    EXPECT_TRUE(std::isfinite(r.f));
}

TEST_F(MerrowinKernel, ModuleHeadersOfTheKernelAndTheProgram)
{
    KernelGlobals* globals = h.Kernel().GetGlobals();
    // Checks a module's 16-byte header: the address of the globals, a word with the instance from
    // bit 12 and the kind from bit 16, and a word with 1 in its lowest byte, then the level, the
    // id and the target. The target is 0 for the kernel's own modules and 1 for those in a
    // program.
    auto expectHeader = [&](const uint8_t* area, int id, int target)
    {
        uint64_t pointer;
        uint32_t a, b;
        std::memcpy(&pointer, area, 8);
        std::memcpy(&a, area + 8, 4);
        std::memcpy(&b, area + 12, 4);
        EXPECT_EQ(pointer, reinterpret_cast<uintptr_t>(globals)) << "module " << id;
        EXPECT_EQ(a, static_cast<uint32_t>(kModuleIdInstance[id]) << 12 |
                         static_cast<uint32_t>(kModuleIdKind[id]) << 16)
            << "module " << id;
        EXPECT_EQ(b, 1u | static_cast<uint32_t>(kModuleIdLevel[id]) << 8 | static_cast<uint32_t>(id) << 16 |
                         static_cast<uint32_t>(target) << 24)
            << "module " << id;
    };
    for (int id : {20, 22, 21, 23, 19})
        expectHeader(h.Kernel().GetKernelModuleMemory(id), id, 0);
    ProgramDataBanks* banks = globals->mProgramDataBanks;
    // The stored program and the current one each need their own headers, so both chunks are
    // checked.
    for (uint8_t* chunk : {banks->GetProgramChunk(0), banks->GetCurrentProgramChunk(0)})
        for (int id : {7, 8, 9, 12, 13, 6, 17, 11, 4, 14, 15, 18, 2, 16})
            expectHeader(chunk + kModuleIdAreaOffset[id], id, 1);
}

TEST_F(MerrowinKernel, ShortRecordsGetAtMostTheirFrames)
{
    h.SetLinearCurve();
    h.Kernel().SetInternalParameter(64, Bits(0.0f));
    h.Kernel().SetInternalParameter(92, 2);
    h.Note(0x90, 69, 127);
    float left[32 + 8], right[32 + 8];
    // A marker value that is not silence shows which samples were written; the eight extra floats
    // would catch a write beyond a full block.
    for (int i = 0; i < 40; ++i)
        left[i] = right[i] = 12345.0f;
    for (int block = 0; block < 20; ++block)
    {
        h.mFrame.mFrame.mOutputs[0] = left;
        h.mFrame.mFrame.mOutputs[1] = right;
        tone_mock_trace_clear();
        // Calls the kernel directly, since Block would clear the harness's buffers and point the
        // outputs back at them. The engine still renders its full 32 frames, but only the 16 asked
        // for may reach the caller.
        h.Kernel().ProcessFrames(&h.mFrame.mFrame, 16);
        const auto renders = MockTrace(TONE_OP_RENDER);
        ASSERT_EQ(renders.size(), 1u);
        EXPECT_EQ(renders[0].i0, 32);
    }
    bool sound = false;
    for (int i = 0; i < 16; ++i)
        sound = sound || left[i] != 0.0f;
    EXPECT_TRUE(sound);
    for (int i = 16; i < 40; ++i)
    {
        EXPECT_EQ(left[i], 12345.0f);
        EXPECT_EQ(right[i], 12345.0f);
    }
}

TEST_F(MerrowinKernel, HeldCommandsAreDroppedSoTheRingMovesOn)
{
    // The connection command can only be held back while the slot is not running, so this has to
    // be true first.
    ASSERT_FALSE(h.Kernel().IsSlotRunning());
    // An opcode-15 connection command, then a channel command behind it.
    ASSERT_TRUE(WriteCommand(h.Kernel(), {0x0000000Fu, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u}));
    // A channel command is three words: the command word, the channel and the value. Channel 3
    // leads to engine parameter 29, which shows that this command got past the one in front of it.
    ASSERT_TRUE(WriteCommand(h.Kernel(), {0x000C01D3u, 3u, Bits(0.625f)}));
    tone_mock_trace_clear();
    h.Block();
    const auto sets = MockTrace(TONE_OP_SET_PARAM);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].i0, 29);
    EXPECT_FLOAT_EQ(sets[0].f, 0.625f);
    EXPECT_EQ(h.Kernel().GetCounters().mDroppedHeldCommands, 1u);
}

// The processor's parameter changes reach the ring before the block whose
// notes they precede; the notes of that block already meet them. The first
// block after set-up carries the velocity curve this way: on the initial
// curve its notes would end as soon as they start.
TEST_F(MerrowinKernel, CommandsQueuedBeforeABlockActBeforeItsNotes)
{
    const float y[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    // Sends what SetLinearCurve sends, but through the ring, so nothing takes effect until Block
    // runs.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(WriteCommand(h.Kernel(), {0x000C01D3u, 97u + uint32_t(i), Bits(y[i])}));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteCommand(h.Kernel(), {0x000C01D3u, 102u + uint32_t(i), Bits(0.25f * float(i + 1))}));
    ASSERT_TRUE(WriteCommand(h.Kernel(), {0x000C01D3u, 96u, 5u}));
    // A channel filter queued in the same block applies to its notes too.
    ASSERT_TRUE(WriteCommand(h.Kernel(), {0x000C01D3u, 93u, 2u}));
    h.Note(0x90, 60, 100);
    h.Note(0x91, 64, 100);
    tone_mock_trace_clear();
    h.Block();
    const auto ons = MockTrace(TONE_OP_NOTE_ON);
    // Note 60 is dropped by the filter and note 64 keeps its velocity, so both the filter and the
    // curve were in force before the notes were handled.
    ASSERT_EQ(ons.size(), 1u);
    EXPECT_EQ(ons[0].i0, 64);
    EXPECT_NEAR(ons[0].f, 100 / 127.0f, 1e-6);
    EXPECT_TRUE(MockTrace(TONE_OP_NOTE_OFF).empty());
}

TEST_F(MerrowinKernel, SampleRateStepTellsTheEngineOnce)
{
    tone_mock_trace_clear();
    h.Kernel().SetSampleRate(96000.0f);
    // The second call repeats the same rate and must send nothing. The first sends it once as
    // engine parameter 43 and also sets it in the effects chain.
    h.Kernel().SetSampleRate(96000.0f);
    const auto sets = MockTrace(TONE_OP_SET_PARAM);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].i0, 43);
    EXPECT_FLOAT_EQ(sets[0].f, 96000.0f);
    EXPECT_FLOAT_EQ(h.Kernel().GetFx().GetSampleRate(), 96000.0f);
    EXPECT_FLOAT_EQ(h.Kernel().GetSampleRate(), 96000.0f);
}

TEST_F(MerrowinKernel, BlockRendersTheEngineThroughTheChainTimesFour)
{
    h.SetLinearCurve();
    h.Kernel().SetInternalParameter(64, Bits(0.0f));
    h.Kernel().SetInternalParameter(92, 2);
    h.Note(0x90, 69, 127);
    // Gives the chain's level glide time to reach 1 before the last block is measured.
    for (int i = 0; i < 200; ++i)
        h.Block();
    // The chain passes the engine through at level 1 (choice 2, all FX off),
    // so the result is at most the mock's 0.1-amplitude sine times four.
    float peak = 0.0f;
    for (int i = 0; i < 32; ++i)
        peak = std::fmax(peak, std::fabs(h.mLeft[i]));
    EXPECT_GT(peak, 0.01f);
    // The sine peaks at 0.1 and the kernel multiplies by four, so 0.4 is the ceiling, with 0.01 to
    // spare.
    EXPECT_LT(peak, 0.41f);
    const auto renders = MockTrace(TONE_OP_RENDER);
    ASSERT_FALSE(renders.empty());
    EXPECT_EQ(renders.back().i1, 1);
}

} // namespace
} // namespace Vantrel::TestSupport
