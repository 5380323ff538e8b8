// Model states and the generated data package.

#include "../src/ParameterTable.h"
#include "../src/ToneFormats.h"
#include "TestSupport.h"
#include "testsupport/TempFolder.h"
#include "tone_engine_data.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace Vantrel::ToneEngine::Test
{
namespace
{
namespace A = TestSupport::Analysis;

float StateValue(int state, int index)
{
    // Values are packed as 4-byte floats, so index 3 is read 12 bytes past the values offset.
    // Nothing checks the range here; callers keep both arguments below their counts.
    return Format::ReadF32(tone_model_states[state] + Format::kStateValuesOffset + 4 * index);
}

uint64_t StateMask(int state)
{
    return Format::ReadU64(tone_model_states[state] + 16);
}

TEST(ToneEngineStates, ParametersFollowTheStateExceptLiveOnes)
{
    EngineSession s;
    // Set once, before the first load, so the check after every load shows that no state has
    // overwritten them.
    const float live[][2] = {{TONE_PARAM_SUSTAIN, 0.7f},
                             {TONE_PARAM_PITCH_BEND, -35.0f},
                             {TONE_PARAM_POLYPHONY, 32.0f},
                             {TONE_PARAM_SAMPLE_RATE, 44100.0f}};
    for (const auto& [index, value] : live)
        s.Set(int(index), value);
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
    {
        ASSERT_EQ(s.LoadState(state), TONE_OK);
        for (int i = 0; i < TONE_PARAM_COUNT; ++i)
        {
            const ParamKind kind = kParamInfo[i].mKind;
            if (kind == ParamKind::kState || kind == ParamKind::kUser)
            {
                // Bit i of the mask stands for parameter i. The assertion ends the test on a clear
                // bit, before the stored value is compared.
                ASSERT_TRUE((StateMask(state) >> i) & 1u) << i;
                EXPECT_EQ(s.Get(i), StateValue(state, i)) << "state " << state << " index " << i;
            }
        }
        for (const auto& [index, value] : live)
            EXPECT_EQ(s.Get(int(index)), value) << "state " << state;
    }
}

TEST(ToneEngineStates, ProfilesAreDistinctVoicings)
{
    const int note = 60;
    std::vector<std::vector<double>> levels;
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
    {
        // A fresh session per state keeps voices and parameters of one profile out of the next
        // measurement.
        EngineSession s;
        s.LoadState(state);
        // The host writes the same 15 user values back after every load.
        float user[TONE_PARAM_COUNT];
        for (int i = 0; i < TONE_PARAM_COUNT; ++i)
            user[i] = kParamInfo[i].mDefault;
        ResendUserValues(s, user);
        s.NoteOn(note, 0.8f);
        const auto x = s.RenderMono(0.5);
        levels.push_back(A::HarmonicLevels(x.data(), x.size(), 48000, NoteHz(note), 8));
    }
    // Starting b at a + 1 visits each pair once and never compares a profile with itself, which
    // would give distance 0 and fail.
    for (int a = 0; a < TONE_STATE_COUNT; ++a)
        for (int b = a + 1; b < TONE_STATE_COUNT; ++b)
        {
            double sum = 0.0;
            for (int h = 0; h < 8; ++h)
                sum += (levels[a][h] - levels[b][h]) * (levels[a][h] - levels[b][h]);
            // Root mean square over eight harmonics: one harmonic 8 apart gives sqrt(64 / 8),
            // about 2.83, and fails, while all eight 3 apart give exactly 3 and pass.
            EXPECT_GE(std::sqrt(sum / 8.0), 3.0) << "profiles " << a << " and " << b;
        }
}

// A state load on the audio thread changes new notes only.
TEST(ToneEngineStates, SoundingVoicesKeepTheirVoicing)
{
    // Both runs play the same note for the same frames and differ only in the load. The user
    // values are read before it, so resending them restores what the session had.
    auto render = [](bool load)
    {
        EngineSession s;
        float user[TONE_PARAM_COUNT];
        for (int i = 0; i < TONE_PARAM_COUNT; ++i)
            user[i] = s.Get(i);
        s.NoteOn(52, 0.9f);
        SStereo out;
        s.Render(out, 4800);
        if (load)
        {
            s.LoadState(6);
            ResendUserValues(s, user);
        }
        s.Render(out, 9600);
        return out.mLeft;
    };
    // Exact equality, with no tolerance: one changed sample in the left channel fails.
    EXPECT_EQ(render(true), render(false));
}

TEST(ToneEngineStates, GeneratorIsReproducible)
{
    TestSupport::TempFolder folder;
    const std::string first = folder / "first.cpp", second = folder / "second.cpp";
    ASSERT_EQ(std::system((std::string(TONE_DATA_GENERATOR) + " " + first).c_str()), 0);
    ASSERT_EQ(std::system((std::string(TONE_DATA_GENERATOR) + " " + second).c_str()), 0);
    const std::string a = TestSupport::TempFolder::ReadFile(first);
    // Without a minimum size, two empty outputs would compare equal and pass.
    EXPECT_GT(a.size(), 100000u);
    EXPECT_EQ(a, TestSupport::TempFolder::ReadFile(second));
    // The data source must match fresh output byte for byte, so a generator change that alters the
    // output needs that file regenerated too.
    EXPECT_EQ(a, TestSupport::TempFolder::ReadFile(TONE_DATA_SOURCE));
}

TEST(ToneEngineStates, DataBlocksCarryTheirHeaders)
{
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reverb), 4), "TnEx");
    EXPECT_EQ(Format::ReadU32(reverb + 8), uint32_t(reverb_nb_bytes));
    // The checksum starts at byte 16, past its own field at byte 12, whereas the size at byte 8
    // counts the whole block.
    EXPECT_EQ(Format::Crc32(reverb + 16, reverb_nb_bytes - 16), Format::ReadU32(reverb + 12));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tone_keyscale_block), 4), "TnKs");
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
    {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(tone_model_states[state]), 4), "CcnK");
        // Each block stores its own index, so reordering the table without renumbering the blocks
        // fails here.
        EXPECT_EQ(Format::ReadU16(tone_model_states[state] + 6), state);
        EXPECT_EQ(Format::ReadU32(tone_model_states[state] + 8), uint32_t(tone_model_state_sizes[state]));
    }
}

} // namespace
} // namespace Vantrel::ToneEngine::Test
