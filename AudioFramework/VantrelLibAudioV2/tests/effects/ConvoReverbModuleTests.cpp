/*
 * Checks a convolution reverb from the outside: what its setters accept, how long its prepared
 * impulse is and which samples it renders. Tests that need a ready module get one from MakeModule
 * and push buffers through Render, which overwrites them with the output. Where a level matters,
 * the dry and wet sources point at local floats; both gains start at 0 and move by one small step
 * per block, so thousands of blocks must pass before samples can be compared. Shape and impulse
 * setters store a request, and the engine takes it up when ApplyImpulse runs.
 */
#include "AudioFramework/dsp/ConvoReverbModule.h"

#include "basictools/logger/CLog.h"
#include "springimpulse/SpringImpulse.h"
#include "testsupport/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using Vantrel::dsp::ConvoReverbModule;
using Vantrel::dsp::ModuleProcessInfo;

namespace
{

// The generator is seeded by the caller, so a failing render can be repeated with the same
// samples. Values lie in [-0.5, 0.5), and two buffers need different seeds to differ.
std::vector<float> Noise(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    std::vector<float> v(static_cast<size_t>(n));
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// Init comes before SetSampleRate, and after both the engine already holds impulse 0 at the given
// rate, without a call to ApplyImpulse. The tests of impulse length and of rendering rely on that.
std::unique_ptr<ConvoReverbModule> MakeModule(float rate)
{
    auto module = std::make_unique<ConvoReverbModule>();
    module->Init(0);
    module->SetSampleRate(rate);
    return module;
}

// Processes in blocks of `block` frames, one or two channels, in place.
void Render(ConvoReverbModule& module, std::vector<float>& left, std::vector<float>* right, int block,
            int offline = 1)
{
    ModuleProcessInfo info{120.0f, 48000.0f, block, offline};
    // A remainder shorter than a block is left as it was, so callers pass lengths that are
    // multiples of the block: 8192 samples at 128 make 64 calls.
    for (size_t pos = 0; pos + static_cast<size_t>(block) <= left.size(); pos += static_cast<size_t>(block))
    {
        // Input and output share the same pointers, so the module has to cope with reading and
        // writing one buffer. Without a right channel the second entry is null and the channel
        // count of 1 keeps it out of use.
        float* ch[2] = {left.data() + pos, right ? right->data() + pos : nullptr};
        const float* in[2] = {ch[0], ch[1]};
        module.Process(in, right ? 2 : 1, ch, right ? 2 : 1, &info);
    }
}

// Keeps logged lines in memory so that a test can count them and search their text.
class CapturingOutput : public CLog::Output
{
public:
    void Write(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

} // namespace

TEST(ConvoReverbModule, SetterEdgeCases)
{
    ConvoReverbModule module;
    module.Init(0);
    // The rows share one module, so their order matters: requested is the index after the call,
    // whether or not it was accepted. The value is rounded to an index: 0.5 gives 1, 1.6 gives 2
    // and is refused, -0.4 gives 0. The following 0.4 also gives 0 but returns false, because
    // nothing changes.
    struct ImpulseCase
    {
        float x;
        bool accepted;
        int requested;
    };
    // Starting from impulse 0.
    for (const ImpulseCase& c :
         {ImpulseCase{0.5f, true, 1}, ImpulseCase{1.6f, false, 1}, ImpulseCase{-0.4f, true, 0},
          ImpulseCase{0.4f, false, 0}, ImpulseCase{std::nanf(""), false, 0}, ImpulseCase{INFINITY, false, 0},
          ImpulseCase{-INFINITY, false, 0}, ImpulseCase{1e30f, false, 0}, ImpulseCase{-1.5f, false, 0}})
    {
        EXPECT_EQ(module.SetImpulse(c.x), c.accepted) << c.x;
        EXPECT_EQ(module.RequestedImpulse(), c.requested) << c.x;
    }
    // Index 2 is out of range. The rows above ended at index 0, so the first request for 1 is a
    // change and the second is not.
    EXPECT_FALSE(module.SetImpulseIndex(2));
    EXPECT_TRUE(module.SetImpulseIndex(1));
    EXPECT_FALSE(module.SetImpulseIndex(1));

    // The member pointer lets one table drive three setters. A row expects false both for a value
    // out of range or not finite and for a value the module already has, as the repeated 0.5 for
    // the duration shows.
    struct RangeCase
    {
        bool (ConvoReverbModule::*setter)(float);
        float value;
        bool accepted;
    };
    for (const RangeCase& c : {RangeCase{&ConvoReverbModule::SetRoomSize, 0.4f, false},
                               RangeCase{&ConvoReverbModule::SetRoomSize, 2.5f, false},
                               RangeCase{&ConvoReverbModule::SetRoomSize, 1.0f, false},
                               RangeCase{&ConvoReverbModule::SetRoomSize, 2.0f, true},
                               RangeCase{&ConvoReverbModule::SetRoomSize, std::nanf(""), false},
                               RangeCase{&ConvoReverbModule::SetDuration, 1.1f, false},
                               RangeCase{&ConvoReverbModule::SetDuration, 0.5f, true},
                               RangeCase{&ConvoReverbModule::SetDuration, 0.5f, false},
                               RangeCase{&ConvoReverbModule::SetDecay, -0.1f, false},
                               RangeCase{&ConvoReverbModule::SetDecay, 0.0f, true},
                               RangeCase{&ConvoReverbModule::SetDecay, INFINITY, false}})
        EXPECT_EQ((module.*c.setter)(c.value), c.accepted) << c.value;
    // The refused calls, NaN and infinity among them, must not have disturbed the values accepted
    // before or after them.
    EXPECT_EQ(module.Convolver().roomSizeFactor, 2.0f);
    EXPECT_EQ(module.Convolver().durationFactor, 0.5f);
    EXPECT_EQ(module.Convolver().decay, 0.0f);
}

TEST(ConvoReverbModule, ImpulseLengthPerRate)
{
    auto at44 = MakeModule(44100.0f);
    const auto& slot = at44->Convolver().Slot(0);
    ASSERT_EQ(slot.GetLength(), Vantrel::dsp::kSpringImpulseLength);
    // At 44100 the stored impulse is used sample for sample, which makes exact comparison
    // possible; at other rates the length scales. For 48000 that is 143995 x 48000 / 44100 =
    // 156729.25, cut to 156729.
    EXPECT_TRUE(std::equal(Vantrel::dsp::kSpringImpulse,
                           Vantrel::dsp::kSpringImpulse + Vantrel::dsp::kSpringImpulseLength,
                           slot.Channel(0)));
    EXPECT_EQ(at44->Convolver().activeIndex, 0);
    EXPECT_EQ(at44->Convolver().EngineLength(), Vantrel::dsp::kSpringImpulseLength);
    auto at48 = MakeModule(48000.0f);
    EXPECT_EQ(at48->Convolver().EngineLength(), 156729);

    // Shaping takes effect at the next rebuild: a room of 2 doubles the
    // length, a duration of 0.5 halves it, impulse 1 is empty.
    ASSERT_TRUE(at48->SetRoomSize(2.0f));
    ASSERT_TRUE(at48->SetDuration(0.5f));
    EXPECT_EQ(at48->Convolver().EngineLength(), 156729);
    // Until this call the engine keeps its old length. Afterwards the 156729.25 samples are halved
    // and doubled again, and adding 0.5 before the cast to int gives 156729.
    at48->ApplyImpulse();
    EXPECT_EQ(at48->Convolver().EngineLength(),
              static_cast<int>(2.0 * (0.5 * (143995.0 * 48000.0 / 44100.0)) + 0.5));
    ASSERT_TRUE(at48->SetImpulse(1.0f));
    at48->ApplyImpulse();
    EXPECT_EQ(at48->Convolver().activeIndex, 1);
    EXPECT_EQ(at48->Convolver().EngineLength(), 0);
}

TEST(ConvoReverbModule, DryOnePassesTheInputAndGainsFadeIn)
{
    auto module = MakeModule(48000.0f);
    EXPECT_EQ(module->DryNow(), 0.0f);
    EXPECT_EQ(module->WetNow(), 0.0f);
    // The step is 1 / 19200 per block, so a gain needs 19,200 blocks to travel from 0 to 1.
    EXPECT_FLOAT_EQ(module->SlewStep(), 1.0f / (48000.0f * 2.0f * 0.2f));
    float dry = 1.0f, wet = 0.0f;
    // The module reads its gains through these pointers while it processes, so dry and wet must
    // outlive the last Render.
    module->mParams.sources[ConvoReverbModule::kDry] = &dry;
    module->mParams.sources[ConvoReverbModule::kWet] = &wet;
    const auto x = Noise(48000, 3);
    auto left = x;
    auto right = x;
    Render(*module, left, &right, 32);
    // The first block is silent: both gains start at 0.
    for (int i = 0; i < 32; ++i)
        EXPECT_EQ(left[static_cast<size_t>(i)], 0.0f);
    // Once the slew has arrived (19,200 blocks at this step), dry 1 passes.
    std::vector<float> more = Noise(32 * 20000, 4);
    auto moreRight = more;
    Render(*module, more, &moreRight, 32);
    // The comparison is exact: the slew has to land on its target, not merely come close.
    // Otherwise the tail below would be scaled by slightly less than 1 and could not equal its
    // input bit for bit. The two renders so far make 1500 + 20000 blocks, more than the 19,200
    // needed.
    EXPECT_EQ(module->DryNow(), 1.0f);
    auto tail = Noise(4096, 5);
    auto tailRight = tail;
    const auto expected = tail;
    Render(*module, tail, &tailRight, 32);
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(tailRight, expected);
}

TEST(ConvoReverbModule, MonoAndStereoConvolveEveryChannel)
{
    for (int channels : {1, 2})
    {
        auto module = MakeModule(44100.0f);
        float dry = 0.0f, wet = 1.0f;
        module->mParams.sources[ConvoReverbModule::kDry] = &dry;
        module->mParams.sources[ConvoReverbModule::kWet] = &wet;
        // Let the wet gain arrive at 1 on silence.
        std::vector<float> silence(32 * 17700, 0.0f);
        auto silenceRight = silence;
        // At 44100 the step is 1 / 17640, so 17,700 blocks are just enough for the wet gain to
        // arrive.
        Render(*module, silence, channels == 2 ? &silenceRight : nullptr, 32);
        ASSERT_EQ(module->WetNow(), 1.0f);
        // Reset has to keep the wet gain at 1 while it clears the signal history. A gain sent back
        // to 0 would make the response below almost silent.
        module->Reset();
        // An impulse comes back as the spring response.
        std::vector<float> left(8192, 0.0f), right(8192, 0.0f);
        left[0] = 1.0f;
        right[0] = 0.5f;
        Render(*module, left, channels == 2 ? &right : nullptr, 128);
        for (int i = 0; i < 8192; ++i)
        {
            // The response starts at sample 0, so the module may add no latency, although the
            // blocks are now 128 frames long. In the mono pass the right buffer was never handed
            // over and must still hold its single 0.5.
            ASSERT_NEAR(left[static_cast<size_t>(i)], Vantrel::dsp::kSpringImpulse[i], 1e-5f) << i;
            if (channels == 2)
                ASSERT_NEAR(right[static_cast<size_t>(i)], 0.5f * Vantrel::dsp::kSpringImpulse[i], 1e-5f)
                    << i;
            else
                ASSERT_EQ(right[static_cast<size_t>(i)], i == 0 ? 0.5f : 0.0f);
        }
    }
}

TEST(ConvoReverbModule, LongBlocksAndDisabledModule)
{
    auto module = MakeModule(48000.0f);
    std::vector<float> left = Noise(10000, 8), right = Noise(10000, 9);
    Render(*module, left, &right, 10000); // above 4096: processed in pieces
    EXPECT_TRUE(std::all_of(left.begin(), left.end(), [](float v) { return std::isfinite(v); }));

    ConvoReverbModule idle; // never initialised: Process leaves the outputs alone
    std::vector<float> a(32, 0.25f), b(32, 0.0f);
    const float* in[1] = {a.data()};
    float* out[1] = {b.data()};
    ModuleProcessInfo info{120.0f, 48000.0f, 32, 1};
    EXPECT_EQ(idle.Process(in, 1, out, 1, &info), 0);
    EXPECT_EQ(b, std::vector<float>(32, 0.0f));
}

TEST(ConvoReverbModule, ProcessAndResetDoNotAllocate)
{
    if (!Vantrel::TestSupport::AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is not available in this build";
    auto module = MakeModule(48000.0f);
    std::vector<float> left = Noise(32, 1), right = Noise(32, 2);
    float* ch[2] = {left.data(), right.data()};
    const float* in[2] = {ch[0], ch[1]};
    // The offline flag goes from 0 to 1 and back, so switching in either direction also happens
    // while allocations are counted. The buffers and pointer arrays exist before the counting
    // starts.
    for (int offline : {0, 1, 0})
    {
        ModuleProcessInfo info{120.0f, 48000.0f, 32, offline};
        for (int b = 0; b < 500; ++b)
            CORVANA_EXPECT_NO_ALLOCATION(module->Process(in, 2, ch, 2, &info));
    }
    CORVANA_EXPECT_NO_ALLOCATION(module->Reset());
}

TEST(ConvoReverbModule, InvalidRateIsLoggedAndThrown)
{
    auto module = MakeModule(48000.0f);
    const float slew = module->SlewStep();
    CapturingOutput sink;
    // The logger is one shared instance, so the capture stays in force until SetOutput is called
    // again; it is undone at the end, before sink is destroyed.
    CLog::GetInstance()->SetOutput(&sink);
    for (float rate : {-1.0f, std::nanf("")})
    {
        sink.lines.clear();
        try
        {
            module->SetSampleRate(rate);
            ADD_FAILURE() << "no exception for " << rate;
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_STREQ(e.what(), "invalid sample rate");
        }
        ASSERT_EQ(sink.lines.size(), 1u);
        EXPECT_NE(sink.lines[0].find("audio_engine"), std::string::npos);
        // The match covers the source name, its number, the tag and the message, so changing any
        // of these in the module's log call means changing this text as well.
        EXPECT_NE(sink.lines[0].find("ConvoReverbModule:32 [ changeSampleRate ] invalid sample rate"),
                  std::string::npos)
            << sink.lines[0];
        // A refused rate must leave the module as it was, so the slew step is compared with the
        // one saved before the first attempt.
        EXPECT_EQ(module->SlewStep(), slew);
    }
    CLog::GetInstance()->SetOutput(nullptr);
}
