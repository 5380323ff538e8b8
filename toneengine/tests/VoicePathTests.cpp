// The voice's AVX2/FMA path against its SSE2 baseline: the engine's sources
// are compiled into this test, so that both paths render in one process
// and the same passage can be compared sample by sample.

#include "Voice.h"
#include "audioanalysis/AudioAnalysis.h"
#include "tone_engine.h"
#include "tone_engine_data.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace Vantrel::ToneEngine
{
namespace
{
namespace A = TestSupport::Analysis;

ToneBlock Block()
{
    ToneBlock block;
    std::memset(&block, 0, sizeof block);
    return block;
}

class Instance
{
public:
    Instance(int rate, int maxFrames)
    {
        ToneBlock b = Block();
        b.a = const_cast<char*>("Vantrel");
        b.i0 = 4;
        b.i1 = 46;
        b.i2 = 60;
        EXPECT_EQ(tone_callback(TONE_OP_START, nullptr, &b), TONE_OK);
        b = Block();
        b.a = const_cast<unsigned char*>(reverb);
        b.i0 = reverb_nb_bytes;
        EXPECT_EQ(tone_callback(TONE_OP_LOAD_DATA, nullptr, &b), TONE_OK);
        b.a = const_cast<unsigned char*>(tone_keyscale_block);
        b.i0 = tone_keyscale_block_nb_bytes;
        EXPECT_EQ(tone_callback(TONE_OP_LOAD_DATA, nullptr, &b), TONE_OK);
        b = Block();
        EXPECT_EQ(tone_callback(TONE_OP_CREATE, nullptr, &b), TONE_OK);
        mHandle = b.a;
        b = Block();
        b.a = const_cast<unsigned char*>(tone_model_states[TONE_DEFAULT_STATE]);
        b.i0 = tone_model_state_sizes[TONE_DEFAULT_STATE];
        EXPECT_EQ(tone_callback(TONE_OP_LOAD_STATE, mHandle, &b), TONE_OK);
        b = Block();
        b.i0 = rate;
        b.i1 = 2;
        b.i3 = maxFrames;
        EXPECT_EQ(tone_callback(TONE_OP_PREPARE, mHandle, &b), TONE_OK);
    }
    ~Instance()
    {
        tone_callback(TONE_OP_DESTROY, mHandle, nullptr);
        tone_callback(TONE_OP_SHUTDOWN, nullptr, nullptr);
    }
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    void Set(int index, float value)
    {
        ToneBlock b = Block();
        b.i0 = index;
        b.f = value;
        EXPECT_EQ(tone_callback(TONE_OP_SET_PARAM, mHandle, &b), TONE_OK);
    }
    void Note(int op, int note, float velocity)
    {
        ToneBlock b = Block();
        b.i0 = note;
        b.f = velocity;
        EXPECT_EQ(tone_callback(op, mHandle, &b), TONE_OK);
    }
    // Appends about `seconds` of stereo, interleaved, in blocks of `block`.
    void Render(std::vector<float>& out, double seconds, int rate, int block)
    {
        std::vector<float> left(static_cast<size_t>(block)), right(static_cast<size_t>(block));
        float* buffers[2] = {left.data(), right.data()};
        for (long done = 0; done < long(seconds * rate); done += block)
        {
            ToneBlock b = Block();
            b.a = buffers;
            b.i0 = block;
            ASSERT_EQ(tone_callback(TONE_OP_RENDER, mHandle, &b), TONE_OK);
            for (int i = 0; i < block; ++i)
            {
                out.push_back(left[size_t(i)]);
                out.push_back(right[size_t(i)]);
            }
        }
    }

private:
    void* mHandle = nullptr;
};

// A passage that takes the voice through every stage: strikes across the
// keyboard at soft to hard velocities, a restrike, releases on and off the
// pedal, a half pedal, a pitch bend and a pickup move while notes ring.
std::vector<float> Passage(int rate, int block)
{
    Instance engine(rate, block);
    std::vector<float> out;
    const int notes[] = {28, 40, 47, 52, 60, 64, 67, 71, 76, 84, 91, 100};
    for (size_t k = 0; k < std::size(notes); ++k)
    {
        engine.Note(TONE_OP_NOTE_ON, notes[k], 0.15f + 0.07f * float(k));
        engine.Render(out, 0.011, rate, block);
    }
    engine.Render(out, 0.25, rate, block);
    engine.Note(TONE_OP_NOTE_ON, 60, 1.0f); // restrike while it rings
    engine.Note(TONE_OP_NOTE_OFF, 28, 0.5f);
    engine.Note(TONE_OP_NOTE_OFF, 84, 0.9f);
    engine.Render(out, 0.2, rate, block);
    engine.Set(TONE_PARAM_SUSTAIN, 0.5f);
    engine.Set(TONE_PARAM_PITCH_BEND, 60.0f);
    engine.Set(TONE_PARAM_PICKUP_ALIGNMENT, 0.8f);
    for (int note : {40, 47, 52, 64})
        engine.Note(TONE_OP_NOTE_OFF, note, 0.3f);
    engine.Render(out, 0.3, rate, block);
    engine.Set(TONE_PARAM_SUSTAIN, 0.0f);
    engine.Set(TONE_PARAM_PITCH_BEND, 0.0f);
    for (int note : {60, 67, 71, 76, 91, 100})
        engine.Note(TONE_OP_NOTE_OFF, note, 0.6f);
    engine.Render(out, 0.15, rate, block);
    return out;
}

struct SCase
{
    int mRate;
    int mBlock; // 48 renders full chunks and 16-frame ones in turn
};

class VoicePath : public ::testing::TestWithParam<SCase>
{
protected:
    void TearDown() override
    {
        Voice::ForceBaselinePath(false);
        Voice::ForceSingleRender(false);
    }
};

TEST_P(VoicePath, WideMatchesBaselineWithinRounding)
{
    if (!Voice::HasWidePath())
        GTEST_SKIP() << "no AVX2/FMA on this processor: the baseline is the only path";
    const SCase c = GetParam();
    Voice::ForceBaselinePath(true);
    const std::vector<float> baseline = Passage(c.mRate, c.mBlock);
    Voice::ForceBaselinePath(false);
    const std::vector<float> wide = Passage(c.mRate, c.mBlock);
    ASSERT_EQ(baseline.size(), wide.size());

    for (const std::vector<float>* x : {&baseline, &wide})
    {
        const auto clean = A::CheckClean(x->data(), x->size());
        EXPECT_TRUE(clean.mClean) << "sample " << clean.mIndex << " = " << clean.mValue;
        EXPECT_GT(A::Rms(x->data(), x->size()), 0.01) << "the passage is not silent";
    }
    std::vector<float> difference(wide.size());
    for (size_t i = 0; i < wide.size(); ++i)
        difference[i] = wide[i] - baseline[i];
    const double residualDb = 20.0 * std::log10(A::Rms(difference.data(), difference.size()) + 1e-30);
    EXPECT_LT(residualDb, -100.0) << "dBFS";
    // The paths differ only in how their sums round, never by a sample.
    EXPECT_LT(A::Peak(difference.data(), difference.size()), 1e-4);
}

// Two voices rendered together (the wide path's full chunks) mix in
// exactly what they give one at a time.
TEST_P(VoicePath, PairsMatchOneAtATimeToTheBit)
{
    if (!Voice::HasWidePath())
        GTEST_SKIP() << "no AVX2/FMA on this processor: voices render one at a time";
    const SCase c = GetParam();
    Voice::ForceSingleRender(true);
    const std::vector<float> single = Passage(c.mRate, c.mBlock);
    Voice::ForceSingleRender(false);
    const std::vector<float> paired = Passage(c.mRate, c.mBlock);
    ASSERT_EQ(single.size(), paired.size());
    EXPECT_GT(A::Rms(paired.data(), paired.size()), 0.01) << "the passage is not silent";
    size_t differing = 0;
    for (size_t i = 0; i < paired.size(); ++i)
        differing += std::memcmp(&single[i], &paired[i], sizeof(float)) != 0;
    EXPECT_EQ(differing, 0u) << "samples differ";
}

INSTANTIATE_TEST_SUITE_P(Rates, VoicePath,
                         ::testing::Values(SCase{48000, 32}, SCase{44100, 48}, SCase{96000, 64}),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                             return std::to_string(info.param.mRate) + "_block" +
                                    std::to_string(info.param.mBlock);
                         });

} // namespace
} // namespace Vantrel::ToneEngine
