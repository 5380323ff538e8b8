/*
 * Tests the kernel's performance inputs, output stage, reverb, chorus, ten-band EQ and vocal
 * filter through their real init and process functions. A test writes parameters into the rig's
 * data area, creates the module on zeroed storage or from the pool, runs 32-frame blocks, then
 * checks the audio, the record's fields or the program chunk. Many values glide from block to
 * block, so the number of blocks run before a check is part of the test. Where memory lines are
 * counted, CleanUpModule has to run before the count is compared.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AudioFramework/Common/Kernel/AudioThreadIOCommunicator.h"
#include "AudioFramework/Common/SynthModules/BrelligModularChorus.h"
#include "AudioFramework/Common/SynthModules/ParamEq10.h"
#include "AudioFramework/Common/SynthModules/Reverb2.h"
#include "AudioFramework/Common/SynthModules/SynthOutput.h"
#include "AudioFramework/Common/SynthModules/VocalFilter.h"
#include "AudioFramework/Generated/merrowin/MODULES/ModuleDispatch_merrowin.h"
#include "Common/SynthModules/ProgInputs.h"
#include "DspRig.h"
#include "Generated/merrowin/MODULES/KernelPools_merrowin.h"

namespace Vantrel::DspTest
{

namespace
{
constexpr double kPi = 3.141592653589793;

// Initialises the record against its kind's area, so parameters needed at init must be written
// before this call. The returned pointer belongs to storage, which must stay alive along with the
// rig.
SSynthModule* Create(KernelRig& rig, ModuleStorage& storage, uint32_t kind)
{
    InitModuleByKind(storage.Get(), kind, rig.Area(ModuleIdOf(kind)), 0, &rig.mGlobals);
    return storage.Get();
}

// A program-input module from the real pool, its outputs on real buffers.
struct ProgInputsRig
{
    KernelRig rig;
    KernelPools pools;
    AnalogBuffer outputs[5];
    SProgInputsModule* m = nullptr;

    explicit ProgInputsRig(uint32_t modeWord)
    {
        uint8_t* area = rig.Area(8);
        area[15] = 1;
        // The mode word has to be in the area before InitModuleByKind runs below.
        StoreAt<uint32_t>(area, 16, modeWord);
        // Bit 24 is set here so that bend reaches the program chunk; UpdateWritesTheProgramChunk
        // later stores 0x04000000 to clear just that bit.
        StoreAt<uint32_t>(rig.mGlobals.GetWorkingKernelBlock(), 68, 0x05000000u);
        // Taken from the pool and not from ModuleStorage, so that a test can hand it back and
        // watch the free count.
        m = static_cast<SProgInputsModule*>(pools.AllocateModule(47));
        // The buffers are attached before the init, because a fresh module is expected to show
        // -0.5 on all five outputs.
        for (int o = 0; o < 5; ++o)
            m->mOutputs[o] = &outputs[o];
        InitModuleByKind(m, 47, area, 0, &rig.mGlobals);
    }
    float Chunk(size_t offset) { return LoadAt<float>(rig.Chunk(), offset); }
};

// Packs the mode word without masking, so a value too wide for its field spills into the next one.
// Mode(2, 1, 0, 12) is 2 + 0x80000 + 0x0C000000 = 0x0C080002. Bits 3 and 11 upwards stay free for
// the velocity and base note that the ribbon test adds.
constexpr uint32_t Mode(uint32_t touchMode, uint32_t latch, uint32_t release, uint32_t range = 0)
{
    return touchMode | (latch << 19) | (release << 21) | (range << 24);
}

} // namespace

TEST(ProgInputs, CreateAndPoolRelease)
{
    ProgInputsRig r(Mode(0, 0, 0));
    EXPECT_EQ(ProgInputs::GetTouchState(r.m), ProgInputs::kIdle);
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(ProgInputs::GetOutput(r.m, k), -0.5f);
    EXPECT_EQ(r.rig.mPressure[31], -0.5f);
    // Counted while the module is still out, so a correct release raises it by exactly one.
    const int32_t before = r.pools.GetFreeCount(1);
    // The release dispatcher resets the header and gives back the outputs by their codes.
    CleanUpModule(r.m);
    // What remains of the header is the kind in the upper half, with the lower half zero.
    EXPECT_EQ(r.m->mHeader, 47u << 16);
    for (AnalogBuffer* out : r.m->mOutputs)
        EXPECT_EQ(out, KernelGlobals::GetSilentMediumBuffer());
    r.pools.ReleaseModuleToPool(r.m);
    EXPECT_EQ(r.pools.GetFreeCount(1), before + 1);
    // Releasing the same module twice must change nothing. A second entry for one slot would
    // corrupt the free list, which the check below would report.
    r.pools.ReleaseModuleToPool(r.m);
    EXPECT_EQ(r.pools.GetFreeCount(1), before + 1);
    EXPECT_EQ(r.pools.GetPool(1)->CheckFreeList(), 0);
}

TEST(ProgInputs, FreeListCheckFindsALoopAndAMissingEnd)
{
    KernelPools pools;
    ModulePool* pool = pools.GetPool(1);
    ASSERT_EQ(pool->CheckFreeList(), 0);
    const int32_t last = pool->GetCount() - 1;
    // A reference into the pool itself, so each write below is what the next check walks over.
    // Only the link bits are replaced.
    uint32_t& word = pool->SlotWord(last);
    const uint32_t saved = word;
    word = (word & ~kSlotNextMask) | 0u; // back to the head
    EXPECT_EQ(pool->CheckFreeList(), -1);
    word = (word & ~kSlotNextMask) | 0x7FEu; // no end within the slot count
    EXPECT_EQ(pool->CheckFreeList(), -2);
    // Putting the saved word back must bring the list to a clean result again, which shows that
    // the check itself alters nothing.
    word = saved;
    EXPECT_EQ(pool->CheckFreeList(), 0);
}

TEST(ProgInputs, RibbonNoteOfTouchModeTwo)
{
    // Base note 60, range 12: a held value of 0.25 is step floor(0.25 x 24 + 0.5) = 6.
    ProgInputsRig r(Mode(2, 1, 0, 12) | (60u << 11) | (100u << 3));
    // With latch on, the switch moves the module to state 2, where it waits for a first touch
    // value to hold.
    ProgInputs::SetTouchSwitch(r.m, 100);
    // The setter scales by 1.04, so dividing first gives a held value of 0.25. The next value,
    // 0.3, then leaves an offset of 0.05.
    ProgInputs::SetTouchValue(r.m, 0.25f / 1.04f);
    ProgInputs::SetTouchValue(r.m, 0.3f / 1.04f);
    for (int b = 0; b < 100; ++b)
        ProcessModule(r.m, nullptr, nullptr, nullptr);
    int note = 0, velocity = 0, event = 0;
    ProgInputs::QueryStatus(r.m, note, velocity, event);
    // Base note 60 plus step 6. The velocity is the 100 packed at bit 3.
    EXPECT_EQ(note, 66);
    EXPECT_EQ(velocity, 100);
    EXPECT_EQ(event, 1);
    // Reading the status consumes the event, so a second query reports 0.
    ProgInputs::QueryStatus(r.m, note, velocity, event);
    EXPECT_EQ(event, 0);
    // Range 12 spans 24 semitones from end to end, so the 0.05 offset gives 1.2.
    EXPECT_NEAR(r.Chunk(532), 24.0f * 0.05f, 1e-4f);
    uint32_t words[10];
    ProgInputs::SnapshotOutputs(r.m, words);
    // Spoils the first output after the snapshot, so the check passes only if the restore really
    // writes the old value back.
    r.outputs[0].Samples()[0] = 9.0f;
    ProgInputs::RestoreOutputs(r.m, words);
    EXPECT_NEAR(ProgInputs::GetOutput(r.m, 1), 0.0f, 1e-6f);
}

TEST(ProgInputs, TouchStateMachine)
{
    enum Event
    {
        kValue,
        kSwitch,
        kControl
    };
    // Each row gives a starting state, one event with its value, the latch and release settings,
    // then the expected state and flag byte. In these rows a switch value of 10 counts as off and
    // 100 as on. State 0 with the switch at 10 goes to 1 for release 1 or 2, and to 3 for release
    // 0 or 3.
    struct
    {
        uint32_t state;
        Event event;
        float value;
        uint32_t latch;
        uint32_t release;
        uint32_t next;
        uint32_t flag;
    } cases[] = {
        {0, kValue, 0.3f, 0, 0, 0, 0}, {0, kSwitch, 10, 0, 1, 1, 2},  {0, kSwitch, 10, 0, 2, 1, 2},
        {0, kSwitch, 10, 0, 3, 3, 2},  {0, kSwitch, 10, 0, 0, 3, 2},  {0, kSwitch, 100, 0, 1, 0, 0},
        {0, kControl, 0, 0, 1, 0, 0},  {1, kSwitch, 100, 1, 1, 2, 2}, {1, kSwitch, 100, 0, 1, 0, 2},
        {1, kSwitch, 10, 0, 1, 1, 2},  {1, kValue, 0.2f, 0, 1, 1, 2}, {2, kValue, 0.2f, 1, 1, 0, 0},
        {2, kValue, 0.2f, 0, 1, 3, 0}, {2, kSwitch, 100, 1, 1, 3, 0}, {2, kControl, 0, 1, 1, 2, 0},
        {3, kSwitch, 100, 1, 0, 2, 0}, {3, kSwitch, 100, 0, 0, 0, 0}, {3, kSwitch, 10, 0, 0, 3, 0},
        {3, kValue, 0.4f, 0, 0, 3, 0}, {3, kControl, 0, 0, 0, 3, 0},
    };
    for (const auto& c : cases)
    {
        // A new rig per row keeps state and flags from leaking into the next. It starts in state
        // 3, so rows for that state need no driving.
        ProgInputsRig r(Mode(0, c.latch, c.release));
        SProgInputsModule* m = r.m;
        // Drive the machine into the case's state.
        if (c.state == 0 || c.state == 1)
        {
            // Latch is forced off for the drive, because with latch on the switch would lead to
            // state 2 instead of 0. The row's own word is restored before its event.
            StoreAt<uint32_t>(r.rig.Area(8), 16, Mode(0, 0, c.release));
            ProgInputs::SetTouchSwitch(m, 100); // 3 -> 0
            ProgInputs::SetTouchValue(m, 0.25f);
            if (c.state == 1)
                ProgInputs::SetTouchSwitch(m, 10);
            StoreAt<uint32_t>(r.rig.Area(8), 16, Mode(0, c.latch, c.release));
        }
        else if (c.state == 2)
        {
            StoreAt<uint32_t>(r.rig.Area(8), 16, Mode(0, 1, c.release));
            ProgInputs::SetTouchSwitch(m, 100); // 3 -> 2
            StoreAt<uint32_t>(r.rig.Area(8), 16, Mode(0, c.latch, c.release));
        }
        // Stops here if the drive failed, since the checks below would then judge the wrong
        // transition.
        ASSERT_EQ(ProgInputs::GetTouchState(m), c.state);
        if (c.event == kValue)
            ProgInputs::SetTouchValue(m, c.value);
        else if (c.event == kSwitch)
            ProgInputs::SetTouchSwitch(m, static_cast<int>(c.value));
        else
            ProgInputs::ControlStep(m);
        EXPECT_EQ(ProgInputs::GetTouchState(m), c.next) << c.state << " " << c.event << " " << c.value;
        // The rows starting in state 1 expect 2 even where the event sets nothing, because the
        // switch-off that drove them there already set the flag.
        EXPECT_EQ((m->mStatusWord >> 8) & 0xFF, c.flag) << c.state << " " << c.event << " " << c.value;
    }
}

TEST(ProgInputs, LatchedTouchAndReturnRamp)
{
    ProgInputsRig r(Mode(0, 1, 1));
    SProgInputsModule* m = r.m;
    ProgInputs::SetTouchSwitch(m, 100);
    // The first value after a latched switch becomes the reference: 0.1 x 1.04 = 0.104 is held and
    // the offset stays 0.
    ProgInputs::SetTouchValue(m, 0.1f);
    EXPECT_FLOAT_EQ(m->mHeldValue, 0.104f);
    EXPECT_EQ(m->mTouchOffset, 0.0f);
    ProgInputs::SetTouchValue(m, 0.3f);
    EXPECT_FLOAT_EQ(m->mTouchOffset, 0.312f - 0.104f);
    // 2.0 x 1.04 = 2.08 is cut to 0.5, leaving an offset of 0.5 - 0.104 = 0.396.
    ProgInputs::SetTouchValue(m, 2.0f); // clamped
    EXPECT_FLOAT_EQ(m->mTouchOffset, 0.5f - 0.104f);
    ProgInputs::SetTouchSwitch(m, 0);
    ASSERT_EQ(ProgInputs::GetTouchState(m), ProgInputs::kReturning);
    // The ramp's length is 60 ms of blocks (90 at 1500 blocks a second);
    // with curvature 3 it arrives after about three lengths.
    int blocks = 0;
    // The limit of 1000 ends the loop if the ramp never arrives; the block-count check below then
    // fails.
    while (ProgInputs::GetTouchState(m) == ProgInputs::kReturning && blocks < 1000)
    {
        ControlStepModule(m);
        ++blocks;
    }
    // The offset must end at exactly zero, not merely close to it.
    EXPECT_EQ(m->mTouchOffset, 0.0f);
    EXPECT_GT(blocks, 90);
    EXPECT_LT(blocks, 400);
}

TEST(ProgInputs, UpdateWritesTheProgramChunk)
{
    // The expected pitch is four times the bend, so 0.5 gives 2.0. Touch mode 1 is the row whose
    // ribbon output rests at 0 instead of -2.
    struct
    {
        uint32_t mode;
        float bend;
        float pitch;
        float second;
        float ribbon;
    } cases[] = {
        {Mode(0, 0, 0, 12), 0.5f, 2.0f, 0.0f, -2.0f},
        {Mode(1, 0, 0, 12), 0.25f, 1.0f, 0.0f, 0.0f},
        {Mode(2, 0, 0, 12), 0.5f, 2.0f, 0.0f, -2.0f},
        {Mode(3, 0, 0, 12), -0.5f, -2.0f, 0.0f, -2.0f},
    };
    for (const auto& c : cases)
    {
        ProgInputsRig r(c.mode);
        ProgInputs::SetBend(r.m, c.bend);
        // The bend is smoothed, so 200 blocks let it settle before the chunk is compared.
        for (int b = 0; b < 200; ++b)
            ProcessModule(r.m, nullptr, nullptr, nullptr);
        EXPECT_FLOAT_EQ(r.Chunk(528), c.pitch) << c.mode;
        EXPECT_FLOAT_EQ(r.Chunk(532), c.second) << c.mode;
        EXPECT_NEAR(ProgInputs::GetOutput(r.m, 5), c.ribbon, 1e-6f) << c.mode;
        EXPECT_NEAR(ProgInputs::GetOutput(r.m, 1), c.bend, 1e-5f);
    }
    // Bit 24 of the multi word clear: no bend pitch. Touch modes 4-7 leave the chunk alone.
    ProgInputsRig off(Mode(0, 0, 0));
    // Must follow the constructor, which sets this word with bit 24 on.
    StoreAt<uint32_t>(off.rig.mGlobals.GetWorkingKernelBlock(), 68, 0x04000000u);
    ProgInputs::SetBend(off.m, 0.5f);
    ProcessModule(off.m, nullptr, nullptr, nullptr);
    EXPECT_EQ(off.Chunk(528), 0.0f);
    ProgInputsRig skip(Mode(5, 0, 0));
    // A value the update would not produce here, so finding it afterwards shows that the chunk was
    // left alone.
    StoreAt<float>(skip.rig.Chunk(), 528, 7.0f);
    ProcessModule(skip.m, nullptr, nullptr, nullptr);
    EXPECT_EQ(skip.Chunk(528), 7.0f);
}

TEST(ProgInputs, ParameterSourcesAndVoicePressure)
{
    // With the top bit set, wheel and foot are read from the area's parameter words, and the value
    // given to SetWheel has no effect.
    ProgInputsRig r(0x80000000u);
    StoreAt<float>(r.rig.Area(8), 20, 0.25f);         // wheel
    StoreAt<float>(r.rig.Area(8), 32, std::nanf("")); // foot: broken value
    ProgInputs::SetWheel(r.m, -0.4f);                 // ignored
    // The control value starts at -0.5 and its target is now 0.5, so one block takes it to 0.5 -
    // 0.1 = 0.4.
    r.rig.mPressure[3] = 0.5f;
    ProcessModule(r.m, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_EQ(r.m->mWheelInput, 0.25f);
    EXPECT_EQ(r.m->mFootInput, -0.5f);
    // Each per-voice value moves 90 % of the way to its target per block.
    EXPECT_FLOAT_EQ(r.rig.mControl[3], 0.5f + 0.1f * (-0.5f - 0.5f));
    // A NaN that got into a smoothed value would stay there for good, so the bad foot input must
    // not reach the outputs.
    EXPECT_TRUE(std::isfinite(ProgInputs::GetOutput(r.m, 4)));
}

TEST(SynthOutput, BlocksDcAndLimits)
{
    // A sine of 0.25 is 20 log10(0.25) = -12.04 dB and must pass unchanged with the limiter on or
    // off. At full scale the limiter brings it to about -6 dB, with a wider tolerance.
    struct
    {
        float amplitude;
        bool limiter;
        float expectedDb;
        float tolerance;
    } cases[] = {{1.0f, true, -6.0f, 1.5f}, {0.25f, true, -12.04f, 0.2f}, {0.25f, false, -12.04f, 0.2f}};
    for (const auto& c : cases)
    {
        KernelRig rig(48000.0f);
        rig.SetParam(5, 0, 1.0f);
        rig.SetParamI(5, 1, c.limiter ? 1 : 0);
        ModuleStorage storage(37);
        SSynthModule* m = Create(rig, storage, 37);
        SBlock in, out;
        float peak = 0.0f;
        for (int b = 0; b < 3000; ++b)
        {
            // The phase comes from the absolute frame number, so the sine runs on across blocks.
            // One cycle is 48 frames, which puts a sample right on the crest at frame 12.
            for (int k = 0; k < 32; ++k)
                in.mL[k] = in.mR[k] =
                    c.amplitude * static_cast<float>(std::sin(2 * kPi * 1000.0 * (b * 32 + k) / 48000.0));
            ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
            // Skips the volume glide and other start-up effects; the last 499 blocks supply the
            // peak.
            if (b > 2500)
                for (float v : out.mL)
                    peak = std::max(peak, std::fabs(v));
        }
        EXPECT_NEAR(20.0f * std::log10(peak), c.expectedDb, c.tolerance) << c.amplitude << c.limiter;
    }
    KernelRig rig;
    rig.SetParam(5, 0, 1.0f);
    ModuleStorage storage(37);
    SSynthModule* m = Create(rig, storage, 37);
    SBlock in, out;
    // The volume glides 0.1 % a frame from 0, without any step being run.
    ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    // After 32 frames the level is 1 - 0.999^32, about 0.0315.
    EXPECT_NEAR(static_cast<SSynthOutputModule*>(m)->mSmoothedLevel, 1.0f - std::pow(0.999f, 32.0f), 1e-5f);
    // A constant input is pure DC. After 3000 blocks, two seconds at 48 kHz, next to nothing of it
    // may remain.
    std::fill(in.mL, in.mL + 32, 0.5f);
    std::fill(in.mR, in.mR + 32, 0.5f);
    for (int b = 0; b < 3000; ++b)
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    EXPECT_LT(std::fabs(out.mL[31]), 1e-4f);
}

TEST(Reverb2, LinesAndImpulseResponse)
{
    KernelRig rig(44100.0f);
    const int32_t freeBefore = rig.mPool.GetFreeBlocks();
    rig.SetParam(2, 0, 1.0f); // gain
    rig.SetParam(2, 1, 0.3f); // damping
    rig.SetParam(2, 2, 0.9f); // bandwidth
    rig.SetParam(2, 3, 0.5f); // decay
    rig.SetParam(2, 7, 1.0f); // pre-delay time
    ModuleStorage storage(28);
    auto* m = static_cast<SReverb2Module*>(Create(rig, storage, 28));
    EXPECT_EQ(m->mCombs[3].mLength, 16284u);
    EXPECT_EQ(m->mPreDelay.mLength, 32768u);
    EXPECT_EQ(Reverb2::PreDelayLength(0.5f), 16384);
    EXPECT_EQ(Reverb2::PreDelayLength(std::nanf("")), 0);
    EXPECT_EQ(m->mAllpass[5].mLength, 6596u); // 6598 rounded down to a multiple of 4

    SBlock in, out;
    for (int b = 0; b < 20; ++b)
    {
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
        for (int k = 0; k < 32; ++k)
            ASSERT_EQ(out.mL[k], 0.0f); // silence in gives exact zeros
    }
    // Removes the pre-delay so that the impulse response starts without the long wait set up
    // above.
    rig.SetParam(2, 7, 0.0f);
    in.mL[0] = in.mR[0] = 1.0f;
    std::vector<float> ir;
    // 4000 blocks give 128000 frames, enough for the latest window, which ends at 88200.
    for (int b = 0; b < 4000; ++b)
    {
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
        in = SBlock{};
        ir.insert(ir.end(), out.mL, out.mL + 32);
    }
    auto energy = [&](size_t from, size_t to)
    {
        double e = 0.0;
        for (size_t i = from; i < to; ++i)
            e += ir[i] * ir[i];
        return e;
    };
    EXPECT_GT(energy(0, 22050), 0.0);
    // The half second starting at 1.5 s must hold under 1 % of the energy of the first half
    // second, a drop of at least 20 dB.
    EXPECT_LT(energy(66150, 88200), 0.01 * energy(0, 22050));
    // The lines go back to the pool here; destroying the storage would free just the record.
    CleanUpModule(m);
    EXPECT_EQ(rig.mPool.GetFreeBlocks(), freeBefore);
}

TEST(Reverb2, RetriggerOnlySilencesItsOutputs)
{
    KernelRig rig;
    ModuleStorage storage(28);
    auto* m = storage.As<SReverb2Module>();
    LargeAnalogBuffer outs[2];
    outs[0].Fill(1.0f);
    outs[1].Fill(1.0f);
    m->mOutputs[0] = &outs[0];
    m->mOutputs[1] = &outs[1];
    // The flag makes the init take the retrigger path: no pool blocks are claimed, and the outputs
    // attached by hand are cleared and kept. The buffers start at 1.0 so that the clearing shows.
    m->mFlags |= kModuleFlagRetrigger;
    const int32_t before = rig.mPool.GetFreeBlocks();
    InitModuleByKind(m, 28, rig.Area(2), 0, &rig.mGlobals);
    EXPECT_EQ(rig.mPool.GetFreeBlocks(), before);
    EXPECT_EQ(outs[0].Samples()[31], 0.0f);
    EXPECT_EQ(outs[1].Samples()[0], 0.0f);
    EXPECT_EQ(GetModuleOutputs(m), m->mOutputs);
}

TEST(BrelligModularChorus, VoicesPerSelectorAndSilenceAtLevelZero)
{
    // The output is a sum of equal voices, so the voice count can be read from its level: three
    // voices at input 0.2 give -0.6. Selector 7 lies beyond the listed settings and behaves like
    // 2.
    struct
    {
        int32_t selector;
        float voices;
    } cases[] = {{0, 1.0f}, {1, 2.0f}, {2, 3.0f}, {7, 3.0f}};
    for (const auto& c : cases)
    {
        KernelRig rig;
        rig.SetParamI(12, 0, c.selector);
        rig.SetParam(12, 1, 1.0f);
        rig.SetParam(12, 2, 0.0f); // amount 0: every voice reads the same delay
        rig.SetParam(12, 5, 0.01f);
        rig.SetParam(12, 6, 1.0f);
        ModuleStorage storage(90);
        SSynthModule* m = Create(rig, storage, 90);
        SBlock in, out;
        std::fill(in.mL, in.mL + 32, 0.2f);
        std::fill(in.mR, in.mR + 32, 0.2f);
        // Runs 6400 frames so that the delay line fills with the constant and the glides settle.
        for (int b = 0; b < 200; ++b)
            ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
        EXPECT_NEAR(out.mL[31], -0.2f * c.voices, 2e-3f) << c.selector; // the read is inverted
        CleanUpModule(m);
    }
    KernelRig rig;
    rig.SetParam(12, 6, 0.0f);
    ModuleStorage storage(90);
    SSynthModule* m = Create(rig, storage, 90);
    SBlock in, out;
    std::fill(in.mL, in.mL + 32, 0.7f);
    ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    for (float v : out.mL)
        EXPECT_EQ(v, 0.0f);
    CleanUpModule(m);
    // Nothing else in this rig holds blocks, so after the clean-up the whole table must be free
    // again.
    EXPECT_EQ(rig.mPool.GetFreeBlocks(), MemoryLinePool::kTableEntries);
}

TEST(BrelligModularChorus, TableLookupStaysInside)
{
    // The results follow 2^(2x), and inputs above 1 are held at 1. NaN gives 1, the value for x =
    // 0.
    EXPECT_FLOAT_EQ(BrelligModularChorus::TableLookup(-1.0f), 0.25f);
    EXPECT_FLOAT_EQ(BrelligModularChorus::TableLookup(1.0f), 4.0f);
    EXPECT_FLOAT_EQ(BrelligModularChorus::TableLookup(10.0f), 4.0f);
    EXPECT_NEAR(BrelligModularChorus::TableLookup(std::nanf("")), 1.0f, 1e-3f);
    EXPECT_NEAR(BrelligModularChorus::TableLookup(0.5f), 2.0f, 1e-3f);
}

TEST(ParamEq10, OneOctaveQAndGainsAtTheCentres)
{
    KernelRig rig(44100.0f);
    for (int b = 0; b < 10; ++b)
        rig.SetParam(17, b, b % 2 == 0 ? 2.0f : 0.5f);
    ModuleStorage storage(95);
    auto* m = static_cast<SParamEq10Module*>(Create(rig, storage, 95));
    SetModuleSampleRate(m);
    for (int b = 0; b < 10; ++b)
    {
        const double f = ParamEq10::kCentres[b] / 44100.0;
        const double w = 2 * kPi * f;
        // For low centres w / sin(w) is close to 1 and Q is near 1.414. Towards half the sample
        // rate the ratio grows and Q falls, hence the comparison of bands 9 and 5 below.
        EXPECT_NEAR(m->mQ[b], 1.0 / (2.0 * std::sinh(std::log(2.0) / 2.0 * w / std::sin(w))), 1e-4);
    }
    EXPECT_LT(m->mQ[9], m->mQ[5]);
    SBlock in, out;
    // Silence runs until the gains have glided to their targets. The impulse response is
    // meaningful only while the coefficients stand still.
    for (int b = 0; b < 300; ++b)
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    // The response of the whole chain at each centre against the product of
    // the ten bands' cookbook responses.
    std::vector<float> ir(32 * 1024, 0.0f);
    ir[0] = 1.0f;
    for (size_t b = 0; b < ir.size(); b += 32)
    {
        // ir serves as input and output: each block is copied out before the processed one
        // overwrites it.
        std::copy(ir.begin() + b, ir.begin() + b + 32, in.mL);
        std::copy(ir.begin() + b, ir.begin() + b + 32, in.mR);
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
        std::copy(out.mL, out.mL + 32, ir.begin() + b);
    }
    for (int c = 0; c < 10; ++c)
    {
        const double f = ParamEq10::kCentres[c];
        double expected = 1.0;
        // The bands run in series, so their magnitudes multiply. The live band fields are used,
        // which tests the filtering itself, not the parameter mapping.
        for (const EQBand& band : m->mBands)
            expected *=
                CookbookMagnitude(band.mType, band.mGain, band.mFrequency, band.mBandwidth, f, 44100.0);
        EXPECT_NEAR(Magnitude(ir, f, 44100.0) / expected, 1.0, 0.02) << f;
    }
    // The cookbook's amplitude A gives A squared at a peaking band's centre.
    EXPECT_NEAR(CookbookMagnitude(4, 2.0, 1000.0, 1.4, 1000.0, 44100.0), 4.0, 1e-9);
}

TEST(ParamEq10, GainGlidesTenPercentPerBlock)
{
    KernelRig rig(44100.0f);
    for (int b = 0; b < 10; ++b)
        rig.SetParam(17, b, 1.0f);
    ModuleStorage storage(95);
    auto* m = static_cast<SParamEq10Module*>(Create(rig, storage, 95));
    SBlock in, out;
    for (int b = 0; b < 200; ++b)
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    // The gap is 2.0, so the first block adds 0.2. The remaining 1.8 then gives 0.18, reaching
    // 1.38.
    rig.SetParam(17, 5, 3.0f);
    ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    EXPECT_NEAR(m->mBands[5].mGain, 1.0f + 0.2f, 1e-3f);
    ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    EXPECT_NEAR(m->mBands[5].mGain, 1.2f + 0.18f, 1e-3f);
}

namespace
{
// Stands in for the real channel: copies the first four words of each message for later inspection
// and reports success.
class RecordingCommunicator : public AudioThreadIOCommunicator
{
public:
    bool ForwardIOMessage() override
    {
        uint32_t words[4];
        std::memcpy(words, mBuffer, 16);
        mMessages.emplace_back(words, words + 4);
        return true;
    }
    std::vector<std::vector<uint32_t>> mMessages;
};
} // namespace

TEST(VocalFilter, WeightsMixAndReport)
{
    KernelRig rig(44100.0f);
    RecordingCommunicator channel;
    rig.mGlobals.mMessageChannel = &channel;
    uint8_t* area = rig.Area(18);
    StoreAt<uint32_t>(area, 12, 0x01120000u);
    const float positions[5][2] = {{0.5f, 0.1f}, {0.7f, 0.3f}, {0.6f, 0.7f}, {0.4f, 0.7f}, {0.3f, 0.3f}};
    for (int k = 0; k < 5; ++k)
    {
        // Point k keeps x at 9 + 3k and y at 10 + 3k, so the last pair sits at 21 and 22.
        rig.SetParam(18, 9 + 3 * k, positions[k][0]);
        rig.SetParam(18, 10 + 3 * k, positions[k][1]);
    }
    rig.SetParam(18, 0, 0.0f); // mix 0: the input passes
    ModuleStorage storage(100);
    auto* m = static_cast<SVocalFilterModule*>(Create(rig, storage, 100));
    SetModuleSampleRate(m);
    SBlock in, out;
    for (int k = 0; k < 32; ++k)
        in.mL[k] = in.mR[k] = static_cast<float>(std::sin(0.2 * k));
    for (int b = 0; b < 400; ++b)
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    float sum = 0.0f;
    for (float w : m->mWeights)
    {
        EXPECT_GT(w, 0.0f);
        sum += w;
    }
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
    for (int k = 0; k < 32; ++k)
        EXPECT_NEAR(out.mL[k], in.mL[k], 1e-6f);
    // 400 blocks with an unmoved pad point yield a single report, not one per block.
    ASSERT_EQ(channel.mMessages.size(), 1u);
    EXPECT_EQ(channel.mMessages[0][0], 0x00100001u);
    EXPECT_EQ(channel.mMessages[0][1], 0x00120001u);
    float x, y;
    // The coordinates travel as raw float bits inside integer words, so they are copied bitwise,
    // not converted.
    std::memcpy(&x, &channel.mMessages[0][2], 4);
    std::memcpy(&y, &channel.mMessages[0][3], 4);
    EXPECT_EQ(x, 0.5f);
    EXPECT_EQ(y, 0.5f);

    // A jump moves the pad point in the next block; the weights follow one block later.
    rig.SetParam(18, 6, 0.7f);
    rig.SetParam(18, 7, 0.3f);
    rig.SetParamI(18, 23, 1);
    ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    EXPECT_FLOAT_EQ(m->mPad.mX, 0.7f);
    const float before = m->mWeights[1];
    ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
    EXPECT_GT(m->mWeights[1], before);
    EXPECT_GT(m->mWeights[1], 0.9f);
}

TEST(VocalFilter, PadEntries)
{
    SPadEntry e;
    VocalFilter::InitEntry(e);
    float x, y;
    EXPECT_TRUE(VocalFilter::ReadEntry(e, x, y));
    EXPECT_EQ(x, 0.5f);
    // A read clears the changed mark, so the same position is not reported twice.
    EXPECT_FALSE(VocalFilter::ReadEntry(e, x, y));
    VocalFilter::SetEntry(e, 2.0f, -1.0f); // stored clamped
    EXPECT_TRUE(VocalFilter::ReadEntry(e, x, y));
    EXPECT_EQ(x, 1.0f);
    EXPECT_EQ(y, 0.0f);
    // Equal to what the clamped 2.0 and -1.0 left stored, so this does not count as a change.
    VocalFilter::SetEntry(e, 1.0f, 0.0f);
    EXPECT_FALSE(VocalFilter::ReadEntry(e, x, y));
    EXPECT_FLOAT_EQ(VocalFilter::SquaredDistance(e, 0.5f, 0.5f), 0.5f);
    VocalFilter::SetVowelFormants(e, 4, 1);
    EXPECT_EQ(e.mFormants[0], 150.0f);
    VocalFilter::SetVowelFormants(e, 9, 0); // unknown vowel: unchanged
    EXPECT_EQ(e.mFormants[0], 150.0f);
}

TEST(VocalFilter, RotationKeepsTheRadius)
{
    KernelRig rig(44100.0f);
    rig.SetParamI(18, 2, 1);   // rotation on
    rig.SetParam(18, 3, 2.0f); // Hz
    ModuleStorage storage(100);
    auto* m = static_cast<SVocalFilterModule*>(Create(rig, storage, 100));
    SetModuleSampleRate(m);
    VocalFilter::SetPoint(m, 5, 0.7f, 0.5f);
    // The radius is the distance from the pad's centre: 0.7 - 0.5 = 0.2.
    EXPECT_NEAR(m->mRadius, 0.2f, 1e-6f);
    SBlock in, out;
    float minX = 1.0f;
    // 600 blocks last about 0.435 s, or 0.87 of a turn at 2 Hz. That passes the half turn where x
    // reaches its minimum of 0.3.
    for (int b = 0; b < 600; ++b)
    {
        ProcessKind(m, {in.mL, in.mR, out.mL, out.mR});
        const float dx = m->mPad.mX - 0.5f, dy = m->mPad.mY - 0.5f;
        // Checked in every block, so a radius that slowly drifts is caught along with one that
        // jumps.
        ASSERT_NEAR(std::sqrt(dx * dx + dy * dy), 0.2f, 1e-4f) << b;
        minX = std::min(minX, m->mPad.mX);
    }
    EXPECT_LT(minX, 0.31f); // it went round
}

} // namespace Vantrel::DspTest
