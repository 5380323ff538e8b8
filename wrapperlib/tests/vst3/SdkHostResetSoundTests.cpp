// What the resets sound like through the SDK host: a host's reset ends the
// sound at once and keeps the guitar amplifier powered; all sounds off and
// all notes off fade the voices and leave the effects' tails; a preset load
// leaves nothing of the sound before it.
#include "SdkHostFixture.h"

#include "testsupport/AllocationCounter.h"
#include "wrapperlib/VantrelProcessor/ContentLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace BundleTest;
using namespace SdkHostTest;

namespace
{

using SSettings = std::vector<std::pair<const char*, float>>;

// The amplifier at the settings of a player's report, and at settings that
// move its tremolo and pass none of the note (tone controls at 0).
const SSettings kAmplifier = {
    {"Guitar Amp On", 1.0F},    {"Guitar Amp Volume", 0.8F}, {"Guitar Amp Master Volume", 0.8F},
    {"Guitar Amp Bass", 0.5F},  {"Guitar Amp Mid", 0.5F},    {"Guitar Amp Trebble", 0.5F},
    {"Guitar Amp Reverb", 0.7F}};
const SSettings kTremoloAmplifier = {
    {"Guitar Amp On", 1.0F},     {"Guitar Amp Volume", 0.5F}, {"Guitar Amp Master Volume", 0.5F},
    {"Guitar Amp Reverb", 1.0F}, {"Guitar Amp Speed", 0.5F},  {"Guitar Amp Intensity", 1.0F}};
const SSettings kDelay = {
    {"Delay On/Off", 1.0F}, {"Delay Time", 1.0F}, {"Delay Feedback", 0.8F}, {"Delay Mix", 1.0F}};

constexpr int kSecond = static_cast<int>(kRate);

// The internal parameter the edit controller raises for a preset load.
uint32_t InternalId(const std::string& name)
{
    static bool parsed = []
    {
        Vantrel::WrapperLib::ContentLoader loader(0, {});
        return loader.Init(CORVANA_CONTENT_XML, "") != 3;
    }();
    uint32_t id = 0xFFFFFFFFu;
    if (parsed)
        Vantrel::WrapperLib::InstrumentParamDescArray::GetInstance()->Get(0).FindParamIdByName(name, id);
    return id;
}

float Decibels(float magnitude)
{
    return 20.0f * std::log10(magnitude + 1e-30f);
}

float PeakOf(const std::vector<float>& x, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min(to, x.size()); ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

float LargestStep(const std::vector<float>& x, size_t from, size_t to)
{
    float step = 0.0f;
    for (size_t i = std::max<size_t>(from, 1); i < std::min(to, x.size()); ++i)
        step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}

double Rms(const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(x[i]) * double(x[i]);
    return std::sqrt(sum / double(std::max<size_t>(1, to - from)));
}

class SdkHostResetSound : public SdkHostFixture
{
protected:
    // What one block carries, by frame within it.
    using SBlockSetUp = std::function<void(int block, Block& data)>;

    // Frames of the left channel, each block set up by `setUp`; counts the
    // allocations on the audio thread.
    std::vector<float> Play(int frames, const SBlockSetUp& setUp = {})
    {
        std::vector<float> left;
        Block block(kBlock);
        for (int i = 0; i * kBlock < frames; ++i)
        {
            block.mEvents.Clear();
            block.mChanges.Clear();
            if (setUp)
                setUp(i, block);
            block.Mark(0.0f);
            {
                Vantrel::TestSupport::AllocationCounter counter;
                EXPECT_EQ(mProcessor->process(block.Data()), kResultOk);
                mAllocations += counter.Count();
            }
            left.insert(left.end(), block.Channel(0).begin(), block.Channel(0).end());
        }
        left.resize(static_cast<size_t>(frames));
        return left;
    }
    std::vector<float> Silence(double seconds) { return Play(static_cast<int>(seconds * kRate)); }
    // One note held for `held` seconds from the first frame, then silence.
    std::vector<float> Note(double seconds, double held = 0.1, int16 pitch = 69)
    {
        const int off = static_cast<int>(held * kRate);
        return Play(static_cast<int>(seconds * kRate),
                    [&](int block, Block& data)
                    {
                        if (block == 0)
                            data.mEvents.AddNoteOn(0, 0, pitch, 0.8f);
                        if (block == off / kBlock)
                            data.mEvents.AddNoteOff(off % kBlock, 0, pitch);
                    });
    }

    // The settings through a restored state, as a host's project gives them.
    void Apply(const SSettings& settings)
    {
        if (mDefaults.mParamValues.empty())
            mDefaults = RecordOf(ComponentState());
        Vantrel::JuceVantrelLib::PresetData record = mDefaults;
        for (const auto& [name, value] : settings)
        {
            ASSERT_EQ(record.mParamValues.count(name), 1u) << name;
            record.mParamValues[name] = value;
        }
        const std::string bytes = ArchiveOf(record);
        Stop();
        ASSERT_EQ(mComponent->setState(StateOf(bytes)), kResultOk);
        Start();
        ASSERT_EQ(mController->setComponentState(StateOf(bytes)), kResultOk);
    }

    void HostReset(int kind)
    {
        if (kind == 0)
        {
            Stop();
            Start();
        }
        else
        {
            ASSERT_EQ(mProcessor->setProcessing(false), kResultOk);
            ASSERT_EQ(mProcessor->setProcessing(true), kResultOk);
        }
    }

    // A preset load as the edit controller brackets it: all sounds off and
    // the host side's flag in one block, the internal flag by message; the
    // preset's values (all sounds off and all notes off at 0 among them) and
    // the host side's flag falling in a later block.
    void PresetLoad(const SBlockSetUp& inZeros = {}, const SBlockSetUp& after = {})
    {
        const uint32_t loading = InternalId("PresetLoading");
        ASSERT_NE(loading, 0xFFFFFFFFu);
        const float one = 1.0f;
        FUnknownPtr<IConnectionPoint> point(mComponent);
        ASSERT_EQ(point->notify(MakeParamMessage(mHost, loading, &one, 4)), kResultOk);
        Play(kBlock,
             [&](int, Block& data)
             {
                 data.mChanges.Add(Id("All Sounds Off"), 0, 1.0);
                 data.mChanges.Add(Id("VST_PresetLoading"), 0, 1.0);
             });
        Play(2 * kBlock);
        mAfterLoad = Play(kBlock,
                          [&](int block, Block& data)
                          {
                              data.mChanges.Add(Id("All Sounds Off"), 0, 0.0);
                              data.mChanges.Add(Id("All Notes Off"), 0, 0.0);
                              data.mChanges.Add(Id("VST_PresetLoading"), 0, 0.0);
                              if (inZeros)
                                  inZeros(block, data);
                          });
        if (after)
        {
            const std::vector<float> more = Play(kSecond / 2, after);
            mAfterLoad.insert(mAfterLoad.end(), more.begin(), more.end());
        }
    }

    int64_t mAllocations = 0;
    std::vector<float> mAfterLoad;
    Vantrel::JuceVantrelLib::PresetData mDefaults;
};

} // namespace

// A note through the amplifier, the host's reset 1.5 s later, in each way a
// host resets: nothing sounds after it (no supply rise, no reverb), and a
// note after it plays as the same note after the same reset of an amplifier
// settled by 10 s of silence. A preset load leaves the amplifier silent too.
TEST_F(SdkHostResetSound, AHostsResetLeavesTheAmplifierPoweredAndSilent)
{
    const struct
    {
        const char* mLabel;
        const SSettings& mSettings;
    } rows[] = {{"tone controls at half", kAmplifier}, {"tremolo", kTremoloAmplifier}};
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mLabel);
        ASSERT_NO_FATAL_FAILURE(Apply(row.mSettings));
        // The amplifier's own power-on rise, and 10 s of silence: a settled
        // amplifier.
        Silence(10.0);
        for (const int kind : {0, 1})
        {
            SCOPED_TRACE(kind == 0 ? "deactivated and activated" : "processing stopped and started");
            mAllocations = 0;
            const std::vector<float> before = Note(1.5);
            ASSERT_NO_FATAL_FAILURE(HostReset(kind));
            const std::vector<float> quiet = Silence(3.0);
            EXPECT_LT(PeakOf(quiet, 0, quiet.size()), kMinus90dB)
                << "peak " << Decibels(PeakOf(quiet, 0, quiet.size())) << " dBFS, the note before at "
                << Decibels(PeakOf(before, 0, before.size()));
            const std::vector<float> played = Note(1.0);
            // The same after 10 s of silence.
            Silence(10.0);
            ASSERT_NO_FATAL_FAILURE(HostReset(kind));
            Silence(3.0);
            const std::vector<float> settled = Note(1.0);
            float largest = 0.0f;
            for (size_t i = 0; i < played.size(); ++i)
                largest = std::max(largest, std::fabs(played[i] - settled[i]));
            EXPECT_LT(largest, kMinus90dB) << Decibels(largest) << " dBFS";
            if (&row.mSettings == &kAmplifier)
                EXPECT_GT(PeakOf(played, 0, played.size()), 1e-2f);
            if (Vantrel::TestSupport::AllocationCounter::IsSupported())
                EXPECT_EQ(mAllocations, 0);
        }
        // A preset load while the note's reverb rings.
        Note(1.0);
        PresetLoad();
        const std::vector<float> loaded = Silence(3.0);
        EXPECT_LT(PeakOf(loaded, 0, loaded.size()), kMinus90dB)
            << "after a preset load " << Decibels(PeakOf(loaded, 0, loaded.size())) << " dBFS";
    }
}

// Processing stopped and started (no deactivation) after an amplifier knob
// moved: the circuit settles over the next blocks rather than in the call
// (which a host may make on its audio thread); the amplifier is silent while
// it does, nothing of the note before sounds after it, and a note then plays.
TEST_F(SdkHostResetSound, ProcessingStartedAfterAKnobMovedSettlesOverTheNextBlocks)
{
    ASSERT_NO_FATAL_FAILURE(Apply(kAmplifier));
    Silence(10.0);
    const std::vector<float> before = Play(static_cast<int>(1.5 * kRate),
                                           [&](int block, Block& data)
                                           {
                                               if (block == 0)
                                                   data.mEvents.AddNoteOn(0, 0, 69, 0.8f);
                                               if (block == 10)
                                                   data.mChanges.Add(Id("Guitar Amp Reverb"), 0, 0.6);
                                           });
    ASSERT_GT(PeakOf(before, before.size() - kBlock, before.size()), 1e-3f);
    for (const bool noteAtOnce : {true, false})
    {
        SCOPED_TRACE(noteAtOnce ? "a note at once" : "silence");
        if (!noteAtOnce)
        {
            Note(1.5);
            Play(kBlock, [&](int, Block& data) { data.mChanges.Add(Id("Guitar Amp Reverb"), 0, 0.7); });
        }
        mAllocations = 0;
        ASSERT_NO_FATAL_FAILURE(HostReset(1));
        if (noteAtOnce)
        {
            // Silent while the circuit settles (its quarter of a second's
            // run goes at four times real time: 63 ms), then the note.
            const std::vector<float> played = Note(1.0);
            const size_t ms = static_cast<size_t>(kSecond / 1000);
            EXPECT_LT(PeakOf(played, 0, 50 * ms), kMinus90dB) << Decibels(PeakOf(played, 0, 50 * ms));
            EXPECT_GT(PeakOf(played, 80 * ms, played.size()), 1e-2f);
        }
        else
        {
            const std::vector<float> quiet = Silence(3.0);
            EXPECT_LT(PeakOf(quiet, 0, quiet.size()), kMinus90dB)
                << "peak " << Decibels(PeakOf(quiet, 0, quiet.size())) << " dBFS";
        }
        if (Vantrel::TestSupport::AllocationCounter::IsSupported())
            EXPECT_EQ(mAllocations, 0);
    }
}

// The amplifier's power-on rise is its own: a new amplifier and one at a new
// rate still rise from a discharged circuit.
TEST_F(SdkHostResetSound, ANewAmplifierAndANewRateStillRise)
{
    for (const bool rateChange : {false, true})
    {
        SCOPED_TRACE(rateChange ? "a rate change" : "switched on for the first time");
        if (!rateChange)
        {
            ASSERT_NO_FATAL_FAILURE(Apply(kAmplifier));
        }
        else
        {
            Silence(3.0);
            for (const double rate : {44100.0, kRate})
            {
                Stop();
                ProcessSetup setup{kRealtime, kSample32, 4096, rate};
                ASSERT_EQ(mProcessor->setupProcessing(setup), kResultOk);
                Start();
            }
        }
        const std::vector<float> rise = Silence(1.5);
        const float peak = PeakOf(rise, 0, rise.size());
        const size_t at = static_cast<size_t>(std::max_element(rise.begin(), rise.end(),
                                                               [](float a, float b)
                                                               { return std::fabs(a) < std::fabs(b); }) -
                                              rise.begin());
        EXPECT_NEAR(Decibels(peak), -19.75f, 1.0f);
        EXPECT_NEAR(double(at) / kRate, 0.19, 0.05);
    }
}

// A chord, then all sounds off or all notes off at a frame inside a block,
// with the value 1 and with the value 0 (a controller's 0 as hosts send it):
// the voices fade without a step, and the effects' tails ring on.
TEST_F(SdkHostResetSound, AllSoundsOffAndAllNotesOffFadeTheVoicesAndLeaveTheTails)
{
    const SSettings none;
    const struct
    {
        const char* mLabel;
        const SSettings& mSettings;
    } rows[] = {{"every effect off", none}, {"delay", kDelay}, {"amplifier", kAmplifier}};
    constexpr int kOffset = 200;
    const size_t at = static_cast<size_t>(kSecond);
    const size_t ms = static_cast<size_t>(kSecond / 1000);
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.mLabel);
        ASSERT_NO_FATAL_FAILURE(Apply(row.mSettings));
        Silence(3.0);
        for (const char* control : {"All Sounds Off", "All Notes Off"})
            for (const double value : {1.0, 0.0})
            {
                SCOPED_TRACE(testing::Message() << control << " = " << value);
                const ParamID id = Id(control);
                mAllocations = 0;
                const auto chord = [&](bool reset)
                {
                    HostReset(1);
                    return Play(4 * kSecond,
                                [&](int block, Block& data)
                                {
                                    if (block == 0)
                                        for (int16 pitch : {48, 55, 60, 64, 67})
                                            data.mEvents.AddNoteOn(0, 0, pitch, 110.0f / 127.0f);
                                    if (reset && block == kSecond / kBlock)
                                        data.mChanges.Add(id, kSecond % kBlock + kOffset, value);
                                });
                };
                std::vector<float> played, held;
                played = chord(true);
                held = chord(false);
                const size_t reset = at + kOffset;
                EXPECT_LE(LargestStep(played, reset - 5 * ms, reset + 5 * ms),
                          LargestStep(played, reset - kSecond / 2, reset - 5 * ms));
                if (&row.mSettings == &none)
                    EXPECT_LT(PeakOf(played, reset + 10 * ms, played.size()), 1e-3f)
                        << Decibels(PeakOf(played, reset + 10 * ms, played.size())) << " dBFS";
                if (&row.mSettings == &kDelay)
                {
                    // The first echo of the chord comes a delay time after
                    // its start (the dry chord only while the delay's mix
                    // fades in); for as long again the echoes are those of
                    // the chord before the reset.
                    size_t echo = static_cast<size_t>(kSecond / 5);
                    while (echo < held.size() && std::fabs(held[echo]) < 1e-3f)
                        ++echo;
                    ASSERT_LT(echo + at, held.size());
                    const double tail = Rms(played, echo + 20 * ms, echo + at - 20 * ms);
                    const double reference = Rms(held, echo + 20 * ms, echo + at - 20 * ms);
                    EXPECT_GT(reference, 1e-3);
                    EXPECT_NEAR(20.0 * std::log10(tail / reference), 0.0, 1.0);
                }
                if (&row.mSettings == &kAmplifier)
                {
                    // The reverb rings on; nothing rises above the chord.
                    const float chordPeak = PeakOf(played, reset - kSecond / 2, reset);
                    EXPECT_LT(PeakOf(played, reset + 50 * ms, played.size()), 0.5f * chordPeak);
                    EXPECT_GT(Rms(played, reset + 100 * ms, reset + 600 * ms), 1e-4);
                }
                if (Vantrel::TestSupport::AllocationCounter::IsSupported())
                    EXPECT_EQ(mAllocations, 0);
            }
    }
}

// A preset load while a chord sounds: nothing of it after the load; a note in
// the block that carries the preset's values and one in the block after
// both sound.
TEST_F(SdkHostResetSound, APresetLoadEndsTheChordAndNotesAroundItsEndSound)
{
    ASSERT_NO_FATAL_FAILURE(Apply(kDelay));
    Silence(1.0);
    for (const bool inZeros : {true, false})
    {
        SCOPED_TRACE(inZeros ? "a note in the block of the preset's values" : "a note in the block after");
        ASSERT_NO_FATAL_FAILURE(HostReset(1));
        Play(kSecond,
             [&](int block, Block& data)
             {
                 if (block == 0)
                     for (int16 pitch : {48, 55, 60, 64, 67})
                         data.mEvents.AddNoteOn(0, 0, pitch, 110.0f / 127.0f);
             });
        mAllocations = 0;
        const auto note = [](int block, Block& data)
        {
            if (block == 0)
                data.mEvents.AddNoteOn(0, 0, 69, 0.8f);
        };
        ASSERT_NO_FATAL_FAILURE(PresetLoad(inZeros ? SBlockSetUp(note) : SBlockSetUp(),
                                           inZeros ? SBlockSetUp() : SBlockSetUp(note)));
        EXPECT_GT(PeakOf(mAfterLoad, 0, mAfterLoad.size()), 1e-2f);
        if (Vantrel::TestSupport::AllocationCounter::IsSupported())
            EXPECT_EQ(mAllocations, 0);
    }
    // Without a note, nothing of the chord follows the load.
    Play(kSecond,
         [&](int block, Block& data)
         {
             if (block == 0)
                 for (int16 pitch : {48, 55, 60, 64, 67})
                     data.mEvents.AddNoteOn(0, 0, pitch, 110.0f / 127.0f);
         });
    PresetLoad();
    const std::vector<float> after = Silence(3.0);
    EXPECT_LT(PeakOf(after, 0, after.size()), kMinus90dB) << Decibels(PeakOf(after, 0, after.size()));
}
