// Control for a group of voices in vector lanes against Control voice by
// voice: twin sets of voices live through the same passage, one set by
// each form, and after every control step and every render each pair must
// agree to the last bit of its whole state.

#include "ModelData.h"
#include "ParameterTable.h"
#include "Voice.h"
#include "audioanalysis/AudioAnalysis.h"
#include "tone_engine.h"
#include "tone_engine_data.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace Vantrel::ToneEngine
{
namespace
{
namespace A = TestSupport::Analysis;

// The decoded data package and the default state's parameters, as an
// instance holds them.
struct SRig
{
    SModel mModel, mScratch;
    SExcitation mExcitation;
    SKeyScale mKeys;
    float mParams[TONE_PARAM_COUNT];

    explicit SRig(double rate)
    {
        EXPECT_TRUE(DecodeExcitation(reverb, size_t(reverb_nb_bytes), mExcitation));
        EXPECT_TRUE(DecodeKeyScale(tone_keyscale_block, size_t(tone_keyscale_block_nb_bytes), mKeys));
        EXPECT_TRUE(DecodeModel(tone_model_states[TONE_DEFAULT_STATE],
                                size_t(tone_model_state_sizes[TONE_DEFAULT_STATE]), mScratch, mModel));
        for (int i = 0; i < TONE_PARAM_COUNT; ++i)
        {
            mParams[i] = kParamInfo[i].mDefault;
            const ParamKind kind = kParamInfo[i].mKind;
            if ((kind == ParamKind::kState || kind == ParamKind::kUser) && (mModel.mMask >> i) & 1u)
                mParams[i] = mModel.mValues[i];
        }
        mParams[TONE_PARAM_SAMPLE_RATE] = float(rate);
    }
    SVoiceSetup Setup(uint64_t seed) const
    {
        return SVoiceSetup{&mModel, &mKeys, &mExcitation, mParams, double(mParams[TONE_PARAM_SAMPLE_RATE]),
                           seed};
    }
};

struct SStrike
{
    int mNote;
    float mVelocity;
};

enum class Event
{
    kNone,
    kRelease,  // every key let go
    kSteal,    // every voice given up for another
    kRestrike, // every key struck again, harder
};

struct SCase
{
    const char* mName;
    int mRate;
    std::vector<SStrike> mStrikes; // a velocity of 0 leaves the slot free
    Event mEvent;
    int mEventChunk;
    float mSustain;
    bool mGlide; // pitch, pickup and damper distance move every chunk
    int mChunks;
};

void PrintTo(const SCase& c, std::ostream* os)
{
    *os << c.mName;
}

SVoiceControl ControlAt(const SCase& c, const SRig& rig, int chunk)
{
    SVoiceControl control{};
    control.mSampleRate = c.mRate;
    const double bend = c.mGlide ? 80.0 * std::sin(0.01 * chunk) : 0.0;
    control.mPitch = rig.mParams[TONE_PARAM_TUNING] * std::exp2(bend / 1200.0);
    control.mSustain = c.mSustain;
    control.mDamperDistance = c.mGlide ? 0.5f + 0.4f * float(std::sin(0.03 * chunk)) : 0.5f;
    control.mDampGlide = float(kBlock / (0.005 * c.mRate));
    const float align = c.mGlide ? 0.5f + 0.3f * float(std::cos(0.02 * chunk)) : 0.5f;
    const float distance = c.mGlide ? std::pow(0.8f / (0.6f + 0.2f * float(std::sin(0.05 * chunk))), 0.6f)
                                    : std::pow(0.8f / 0.6f, 0.6f);
    control.mAlignFrom = control.mAlignTo = align;
    control.mDistanceFrom = control.mDistanceTo = distance;
    return control;
}

class ControlLanes : public ::testing::TestWithParam<SCase>
{
protected:
    void TearDown() override { Voice::ForceBaselinePath(false); }
};

// Runs the case with the lane form on the baseline (SSE2) or the wide path
// and returns the mix the lane-form voices rendered.
std::vector<float> Compare(const SCase& c, bool baseline)
{
    Voice::ForceBaselinePath(baseline);
    const auto rig = std::make_unique<SRig>(c.mRate);
    const size_t count = c.mStrikes.size();
    std::vector<Voice> plain(count), lanes(count);
    for (size_t i = 0; i < count; ++i)
        if (c.mStrikes[i].mVelocity > 0.0f)
            plain[i].Start(c.mStrikes[i].mNote, c.mStrikes[i].mVelocity, rig->Setup(i + 1), i);
    // The twins start as the same bytes, padding included.
    std::memcpy(static_cast<void*>(lanes.data()), plain.data(), sizeof(Voice) * count);
    std::vector<Voice*> group(count);
    for (size_t i = 0; i < count; ++i)
        group[i] = &lanes[i];

    std::vector<float> mix;
    float left[kBlock], right[kBlock], otherLeft[kBlock], otherRight[kBlock];
    for (int chunk = 0; chunk < c.mChunks; ++chunk)
    {
        if (chunk == c.mEventChunk)
            for (std::vector<Voice>* set : {&plain, &lanes})
                for (size_t i = 0; i < count; ++i)
                {
                    Voice& v = (*set)[i];
                    if (v.GetPhase() == Voice::Phase::kFree)
                        continue;
                    if (c.mEvent == Event::kRelease)
                        v.Release(0.7f);
                    else if (c.mEvent == Event::kSteal)
                        v.Steal(c.mRate);
                    else if (c.mEvent == Event::kRestrike)
                        v.Restrike(1.0f, rig->Setup(100 + i), 100 + i);
                }
        const SVoiceControl control = ControlAt(c, *rig, chunk);
        for (Voice& v : plain)
            v.Control(control);
        Voice::ControlGroup(group.data(), int(count), control);
        for (size_t i = 0; i < count; ++i)
            if (std::memcmp(static_cast<const void*>(&plain[i]), &lanes[i], sizeof(Voice)) != 0)
            {
                ADD_FAILURE() << "voice " << i << " differs after the control step of chunk " << chunk;
                return mix;
            }

        std::fill(std::begin(left), std::end(left), 0.0f);
        std::fill(std::begin(right), std::end(right), 0.0f);
        std::fill(std::begin(otherLeft), std::end(otherLeft), 0.0f);
        std::fill(std::begin(otherRight), std::end(otherRight), 0.0f);
        for (size_t i = 0; i < count; ++i)
        {
            plain[i].Render(otherLeft, otherRight, kBlock, control);
            lanes[i].Render(left, right, kBlock, control);
        }
        if (std::memcmp(left, otherLeft, sizeof left) != 0 ||
            std::memcmp(right, otherRight, sizeof right) != 0)
        {
            ADD_FAILURE() << "the mix differs in chunk " << chunk;
            return mix;
        }
        for (int i = 0; i < kBlock; ++i)
        {
            mix.push_back(left[i]);
            mix.push_back(right[i]);
        }
    }
    return mix;
}

TEST_P(ControlLanes, EveryVoiceMatchesItsOwnControlBitForBit)
{
    const SCase c = GetParam();
    for (bool baseline : {true, false})
    {
        if (!baseline && !Voice::HasWidePath())
            continue;
        SCOPED_TRACE(baseline ? "SSE2 lanes" : "AVX2 lanes");
        const std::vector<float> mix = Compare(c, baseline);
        ASSERT_EQ(mix.size(), size_t(c.mChunks) * kBlock * 2);
        const auto clean = A::CheckClean(mix.data(), mix.size());
        EXPECT_TRUE(clean.mClean) << "sample " << clean.mIndex << " = " << clean.mValue;
        EXPECT_GT(A::Rms(mix.data(), mix.size()), 1e-3) << "the voices sounded";
    }
}

// Chunks at 48 kHz: 1500 are one second.
INSTANTIATE_TEST_SUITE_P(
    Groups, ControlLanes,
    ::testing::Values(
        // Held keys across the keyboard while their upper modes die away and drop.
        SCase{"EightHeld",
              48000,
              {{21, 0.2f},
               {33, 0.35f},
               {45, 0.5f},
               {57, 0.65f},
               {69, 0.8f},
               {81, 0.9f},
               {93, 1.0f},
               {105, 0.6f}},
              Event::kNone,
              -1,
              0.0f,
              false,
              3000},
        // Free slots among the voices; four or fewer sounding take one pass of four lanes.
        SCase{"FreeSlots",
              44100,
              {{40, 0.7f}, {0, 0.0f}, {64, 0.4f}, {0, 0.0f}, {88, 0.9f}},
              Event::kNone,
              -1,
              0.0f,
              false,
              800},
        // Released on no pedal: dampers, thuds, fades and ends.
        SCase{"Released",
              48000,
              {{36, 0.9f}, {48, 0.3f}, {60, 0.6f}, {72, 1.0f}, {84, 0.5f}, {96, 0.8f}, {52, 0.2f}},
              Event::kRelease,
              200,
              0.0f,
              false,
              1500},
        // Released on half pedal while pitch, pickup and damper distance move.
        SCase{"HalfPedalGlide",
              96000,
              {{30, 0.8f}, {55, 0.6f}, {67, 0.9f}, {79, 0.4f}, {91, 0.7f}, {101, 1.0f}},
              Event::kRelease,
              300,
              0.5f,
              true,
              1500},
        // Stolen voices fade and end.
        SCase{"Stolen",
              48000,
              {{41, 0.5f}, {53, 0.7f}, {65, 0.9f}, {77, 0.6f}, {89, 0.8f}, {0, 0.0f}, {60, 1.0f}},
              Event::kSteal,
              100,
              0.0f,
              false,
              400},
        // Struck again harder while ringing: the felt touches again for some voices.
        SCase{"Restruck",
              44100,
              {{45, 0.3f}, {57, 0.2f}, {69, 0.4f}, {81, 0.3f}, {93, 0.25f}, {62, 0.35f}},
              Event::kRestrike,
              150,
              0.0f,
              true,
              600},
        // Two voices: most lanes stand empty.
        SCase{"Pair", 48000, {{50, 0.6f}, {74, 0.9f}}, Event::kRelease, 100, 0.0f, false, 600}),
    [](const ::testing::TestParamInfo<SCase>& info) { return std::string(info.param.mName); });

} // namespace
} // namespace Vantrel::ToneEngine
