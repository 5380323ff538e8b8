// The engine as the processor library drives it: op by op, field by field.

#include "../src/ParameterTable.h"
#include "../src/ToneFormats.h"
#include "TestSupport.h"
#include "testsupport/AllocationCounter.h"
#include "tone_engine_data.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <xmmintrin.h>

namespace Vantrel::ToneEngine::Test
{
namespace
{
namespace A = TestSupport::Analysis;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

int gAsserts = 0;
// Counts assert reports alone and ignores other codes. The counter is global to the process, so a
// test that relies on it sets it to 0 first or expects earlier tests to have left it there.
void CountingCallback(int32_t code, uint64_t, uint64_t)
{
    if (code == TONE_CALLBACK_ASSERT)
        ++gAsserts;
}

// Fills each field with a non-zero pattern. An op that reads a field the test did not set then
// works on nonsense, and a null found in block.a afterwards must have been written by the op.
ToneBlock Garbage()
{
    ToneBlock block;
    std::memset(&block, 0xCD, sizeof block);
    return block;
}

// A fixed little performance: chords, a bend, a release, a re-strike.
void Perform(EngineSession& s, SStereo& out)
{
    s.NoteOn(48, 0.8f);
    s.NoteOn(64, 0.5f);
    s.Render(out, 4800);
    // The bend stays at 50 when the function returns, so a second performance on the same session
    // has to set it back to 0 first.
    s.Set(TONE_PARAM_PITCH_BEND, 50.0f);
    s.NoteOn(71, 1.0f);
    s.Render(out, 4800);
    s.NoteOff(48);
    // Key 64 is still held here, so this strikes a key that is already down.
    s.NoteOn(64, 0.9f);
    s.Render(out, 9600);
}

TEST(ToneEngineContract, ConstructionSequenceWorksBeforeTheFirstPrepare)
{
    ToneBlock block = Garbage();
    block.a = const_cast<char*>("Vantrel");
    block.b = const_cast<char*>("Corvana");
    block.c = const_cast<char*>("1.0.0");
    block.i0 = 4;
    block.i1 = 46;
    block.i2 = 60;
    block.callback = &CountingCallback;
    ASSERT_EQ(Call(TONE_OP_START, nullptr, &block), TONE_OK);
    // Refilled between ops so that no field set for the last op can help the next one by accident.
    block = Garbage();
    block.a = const_cast<unsigned char*>(reverb);
    block.i0 = reverb_nb_bytes;
    ASSERT_EQ(Call(TONE_OP_LOAD_DATA, nullptr, &block), TONE_OK);
    block.a = const_cast<unsigned char*>(tone_keyscale_block);
    block.i0 = tone_keyscale_block_nb_bytes;
    ASSERT_EQ(Call(TONE_OP_LOAD_DATA, nullptr, &block), TONE_OK);
    block = Garbage();
    ASSERT_EQ(Call(TONE_OP_CREATE, nullptr, &block), TONE_OK);
    void* handle = block.a;
    ASSERT_NE(handle, nullptr);

    block = Garbage();
    block.a = const_cast<unsigned char*>(tone_model_states[4]);
    block.i0 = tone_model_state_sizes[4];
    block.i1 = 0;
    ASSERT_EQ(Call(TONE_OP_LOAD_STATE, handle, &block), TONE_OK);
    // Reads happen after the state load but before any prepare, so each value must already be
    // finite and within its range at this point.
    for (int i = 0; i < TONE_PARAM_COUNT; ++i)
    {
        block = Garbage();
        block.i0 = i;
        block.i1 = 0;
        ASSERT_EQ(Call(TONE_OP_GET_PARAM, handle, &block), TONE_OK) << i;
        EXPECT_TRUE(std::isfinite(block.f)) << i;
        EXPECT_GE(block.f, kParamInfo[i].mMin) << i;
        EXPECT_LE(block.f, kParamInfo[i].mMax) << i;
    }

    // First rate: 50(43) then 47; the prepare's rate wins either way.
    block = Garbage();
    block.i0 = TONE_PARAM_SAMPLE_RATE;
    block.i1 = block.i2 = 0;
    block.f = 44100.0f;
    EXPECT_EQ(Call(TONE_OP_SET_PARAM, handle, &block), TONE_OK);
    block = Garbage();
    block.i0 = 44100;
    block.i1 = 2;
    block.i3 = 32;
    EXPECT_EQ(Call(TONE_OP_PREPARE, handle, &block), TONE_OK);

    float left[32], right[32];
    float* buffers[2] = {left, right};
    auto render = [&]
    {
        std::memset(left, 0, sizeof left);
        std::memset(right, 0, sizeof right);
        ToneBlock r = Garbage();
        r.a = buffers;
        r.i0 = 32;
        r.i1 = 1;
        EXPECT_EQ(Call(TONE_OP_RENDER, handle, &r), TONE_OK);
        // Checked inside the helper, so each of the renders below, including those around the rate
        // change and the shutdown, has to give clean output.
        EXPECT_TRUE(A::CheckClean(left, 32).mClean && A::CheckClean(right, 32).mClean);
    };
    block = Garbage();
    block.i0 = 60;
    block.i1 = 0;
    block.f = 0.7f;
    EXPECT_EQ(Call(TONE_OP_NOTE_ON, handle, &block), TONE_OK);
    // Summed over 100 blocks, 3200 frames or about 73 ms at 44.1 kHz, so the note may start slowly
    // and still count as sounding.
    double energy = 0.0;
    for (int i = 0; i < 100; ++i)
    {
        render();
        energy += A::Rms(left, 32);
    }
    EXPECT_GT(energy, 0.0);

    // A rate change through index 43 alone, then a re-prepare.
    block = Garbage();
    block.i0 = TONE_PARAM_SAMPLE_RATE;
    block.i1 = block.i2 = 0;
    block.f = 96000.0f;
    EXPECT_EQ(Call(TONE_OP_SET_PARAM, handle, &block), TONE_OK);
    // Rendering must go on working between the new rate and the prepare that follows it, with the
    // block size unchanged.
    render();
    EXPECT_EQ(Call(TONE_OP_UNPREPARE, handle, nullptr), TONE_OK);
    block = Garbage();
    block.i0 = 96000;
    block.i1 = 2;
    block.i3 = 32;
    EXPECT_EQ(Call(TONE_OP_PREPARE, handle, &block), TONE_OK);
    render();

    // The destruction order of the processor: shut down, then destroy.
    ToneBlock junk = Garbage();
    EXPECT_EQ(Call(TONE_OP_SHUTDOWN, nullptr, &junk), TONE_OK);
    // The instance must still render after the shutdown, since the processor destroys it only
    // afterwards.
    render();
    EXPECT_EQ(Call(TONE_OP_DESTROY, handle, &junk), TONE_OK);
    EXPECT_EQ(gAsserts, 0);
}

TEST(ToneEngineContract, BothDestructionOrders)
{
    // The second pass starts the engine again after the first has released everything, so the loop
    // also covers a restart within one process.
    for (bool shutdownFirst : {true, false})
    {
        ASSERT_EQ(StartEngine(), TONE_OK);
        void* handle = CreateInstance();
        ASSERT_NE(handle, nullptr);
        if (shutdownFirst)
        {
            EXPECT_EQ(Call(TONE_OP_SHUTDOWN, nullptr, nullptr), TONE_OK);
            EXPECT_EQ(Call(TONE_OP_DESTROY, handle, nullptr), TONE_OK);
        }
        else
        {
            EXPECT_EQ(Call(TONE_OP_DESTROY, handle, nullptr), TONE_OK);
            EXPECT_EQ(Call(TONE_OP_SHUTDOWN, nullptr, nullptr), TONE_OK);
        }
        // Everything released: creating needs a new start and new data.
        ToneBlock block = Garbage();
        EXPECT_LT(Call(TONE_OP_CREATE, nullptr, &block), 0);
        EXPECT_EQ(block.a, nullptr);
    }
}

TEST(ToneEngineContract, OneProcessorShuttingDownLeavesTheOtherIntact)
{
    // The reference comes from a session in a scope of its own, which is gone before the two
    // overlapping users are set up.
    SStereo alone;
    {
        EngineSession s;
        Perform(s, alone);
    }
    ASSERT_EQ(StartEngine(), TONE_OK);
    EngineSession first;
    void* second = CreateInstance();
    ASSERT_NE(second, nullptr);
    // Balances the StartEngine above. It must take away one user only, since the first session has
    // yet to play.
    EXPECT_EQ(Call(TONE_OP_SHUTDOWN, nullptr, nullptr), TONE_OK);
    EXPECT_EQ(Call(TONE_OP_DESTROY, second, nullptr), TONE_OK);
    SStereo shared;
    Perform(first, shared);
    // Compared sample for sample with no tolerance: losing or rebuilding shared data during the
    // shutdown would show in even one changed value.
    EXPECT_EQ(alone.mLeft, shared.mLeft);
    EXPECT_EQ(alone.mRight, shared.mRight);
}

TEST(ToneEngineContract, InstanceOutlivesTheLastShutdown)
{
    SStereo alone;
    {
        EngineSession s;
        Perform(s, alone);
    }
    ASSERT_EQ(StartEngine(), TONE_OK);
    void* handle = CreateInstance();
    ASSERT_EQ(Call(TONE_OP_SHUTDOWN, nullptr, nullptr), TONE_OK); // globals freed here
    // From here the instance is set up by hand. State, rate, channels and block size must match
    // what EngineSession uses by default, or the comparison at the end fails for reasons that have
    // nothing to do with the shutdown.
    ToneBlock block{};
    block.a = const_cast<unsigned char*>(tone_model_states[4]);
    block.i0 = tone_model_state_sizes[4];
    ASSERT_EQ(Call(TONE_OP_LOAD_STATE, handle, &block), TONE_OK);
    block = ToneBlock{};
    block.i0 = 48000;
    block.i1 = 2;
    block.i3 = 32;
    ASSERT_EQ(Call(TONE_OP_PREPARE, handle, &block), TONE_OK);
    float left[32], right[32];
    float* buffers[2] = {left, right};
    SStereo late;
    // Renders whole blocks of 32, so the frame count must be a multiple of 32 to give the exact
    // length: 4800 is 150 blocks.
    auto render = [&](int frames)
    {
        for (int done = 0; done < frames; done += 32)
        {
            ToneBlock r{};
            r.a = buffers;
            r.i0 = 32;
            Call(TONE_OP_RENDER, handle, &r);
            late.mLeft.insert(late.mLeft.end(), left, left + 32);
            late.mRight.insert(late.mRight.end(), right, right + 32);
        }
    };
    auto note = [&](int op, int n, float v)
    {
        ToneBlock b{};
        b.i0 = n;
        b.f = v;
        Call(op, handle, &b);
    };
    auto set = [&](int i, float v)
    {
        ToneBlock b{};
        b.i0 = i;
        b.f = v;
        Call(TONE_OP_SET_PARAM, handle, &b);
    };
    // Repeats Perform event by event, with the same lengths between them. A change to one has to
    // be made in the other as well.
    note(TONE_OP_NOTE_ON, 48, 0.8f);
    note(TONE_OP_NOTE_ON, 64, 0.5f);
    render(4800);
    set(TONE_PARAM_PITCH_BEND, 50.0f);
    note(TONE_OP_NOTE_ON, 71, 1.0f);
    render(4800);
    note(TONE_OP_NOTE_OFF, 48, 0.5f);
    note(TONE_OP_NOTE_ON, 64, 0.9f);
    render(9600);
    EXPECT_EQ(late.mLeft, alone.mLeft);
    EXPECT_EQ(Call(TONE_OP_DESTROY, handle, nullptr), TONE_OK);
}

TEST(ToneEngineContract, ParameterRoundTripClampsAndRefusesTheVoiceCount)
{
    EngineSession s;
    for (int i = 0; i < TONE_PARAM_COUNT; ++i)
    {
        const SParamInfo& info = kParamInfo[i];
        // A read-only index must refuse even a plain finite value and keep what it reported
        // before.
        if (info.mKind == ParamKind::kReadOnly)
        {
            const float before = s.Get(i);
            EXPECT_LT(s.Set(i, 3.0f), 0) << i;
            EXPECT_EQ(s.Get(i), before) << i;
            continue;
        }
        const float mid = 0.5f * (info.mMin + info.mMax);
        // The middle of 1 to 256 is 128.5, which is no whole number of voices and could not be
        // expected back unchanged, so this index gets 24 instead.
        const float value = i == TONE_PARAM_POLYPHONY ? 24.0f : mid;
        EXPECT_EQ(s.Set(i, value), TONE_OK) << i;
        EXPECT_EQ(s.Get(i), value) << i;
        // Out-of-range but finite values count as success and land on the nearest limit, while NaN
        // and infinity below are refused. The value is at the minimum by then, so the reads after
        // the refusals show that it did not move.
        EXPECT_EQ(s.Set(i, info.mMax + 1000.0f), TONE_OK) << i;
        EXPECT_EQ(s.Get(i), info.mMax) << i;
        EXPECT_EQ(s.Set(i, info.mMin - 1000.0f), TONE_OK) << i;
        EXPECT_EQ(s.Get(i), info.mMin) << i;
        EXPECT_LT(s.Set(i, kNaN), 0) << i;
        EXPECT_EQ(s.Get(i), info.mMin) << i;
        EXPECT_LT(s.Set(i, std::numeric_limits<float>::infinity()), 0) << i;
        EXPECT_EQ(s.Get(i), info.mMin) << i;
    }
    // The loop takes its limits from the table and would follow a wrong entry. These lines pin the
    // actual numbers: 300 becomes 256 and 0 becomes 1.
    EXPECT_EQ(s.Set(TONE_PARAM_POLYPHONY, 300.0f), TONE_OK);
    EXPECT_EQ(s.Get(TONE_PARAM_POLYPHONY), 256.0f);
    EXPECT_EQ(s.Set(TONE_PARAM_POLYPHONY, 0.0f), TONE_OK);
    EXPECT_EQ(s.Get(TONE_PARAM_POLYPHONY), 1.0f);
}

// Host rates pass through index 43 unclamped and possibly NaN.
TEST(ToneEngineContract, HostRateIsClampedAndNonFiniteIgnored)
{
    EngineSession s;
    struct SCase
    {
        float mSent;
        float mExpected;
    } cases[] = {{kNaN, 48000.0f},    {std::numeric_limits<float>::infinity(), 48000.0f},
                 {5000.0f, 11025.0f}, {1e9f, 192000.0f},
                 {-1.0f, 11025.0f},   {88200.0f, 88200.0f}};
    // One note is struck before the loop and never released, so the rate changes happen while a
    // voice is in use.
    s.NoteOn(60, 0.8f);
    for (const SCase& c : cases)
    {
        // Each case begins at 48000, which gives the ignored values a known rate to fall back on
        // and keeps one case from leaking into the next.
        s.Set(TONE_PARAM_SAMPLE_RATE, 48000.0f);
        s.Set(TONE_PARAM_SAMPLE_RATE, c.mSent);
        EXPECT_EQ(s.Get(TONE_PARAM_SAMPLE_RATE), c.mExpected) << c.mSent;
        SStereo out;
        // The output grows by appending. Without the reserve, its own allocation would be counted
        // against the engine in the check below.
        out.mLeft.reserve(512);
        out.mRight.reserve(512);
        if (TestSupport::AllocationCounter::IsSupported())
        {
            CORVANA_EXPECT_NO_ALLOCATION(s.Render(out, 512));
        }
        else
            s.Render(out, 512);
        ExpectClean(out, "rate");
    }
}

TEST(ToneEngineContract, VelocityEdgeCases)
{
    // Each call builds a fresh session, so two results differ only through the arguments. It
    // returns the note-on result together with the left channel of all 14400 frames, 4800 before
    // the optional release and 9600 after it.
    auto renderWith = [](float velocity, bool release, float releaseVelocity)
    {
        EngineSession s;
        s.Set(TONE_PARAM_DAMPER_DISTANCE, 0.0f);
        const int64_t result = s.NoteOn(60, velocity);
        SStereo out;
        s.Render(out, 4800);
        if (release)
            s.NoteOff(60, releaseVelocity);
        s.Render(out, 9600);
        return std::make_pair(result, out.mLeft);
    };
    // These must be refused and also start no voice, hence the exact zero peak over the whole
    // output.
    for (float bad : {kNaN, 0.0f, -0.5f, -std::numeric_limits<float>::infinity()})
    {
        const auto [result, out] = renderWith(bad, false, 0.0f);
        EXPECT_LT(result, 0) << bad;
        EXPECT_EQ(A::Peak(out.data(), out.size()), 0.0) << bad;
    }
    // A finite velocity above 1 is limited to 1 and plays, whereas positive infinity on the next
    // line is an error.
    EXPECT_EQ(renderWith(2.0f, false, 0.0f).second, renderWith(1.0f, false, 0.0f).second);
    EXPECT_EQ(renderWith(std::numeric_limits<float>::infinity(), false, 0.0f).first, TONE_ERR_BAD_VALUE);
    // A non-finite release velocity is a release at velocity 0.
    const auto nanRelease = renderWith(0.7f, true, kNaN).second;
    EXPECT_EQ(nanRelease, renderWith(0.7f, true, 0.0f).second);
    // Guards the comparison above: if a release made no audible difference here, the two released
    // outputs would be equal whatever the engine did with NaN.
    EXPECT_NE(nanRelease, renderWith(0.7f, false, 0.0f).second);
}

// Reset and state loads leave the performance controls alone: sustain,
// bend, voice limit and rate are not among the values the host re-sends.
TEST(ToneEngineContract, LiveIndicesSurviveStateLoadsAndReset)
{
    EngineSession s;
    // Set before the loop and never again, so each state load and each reset has to leave them as
    // they are.
    s.Set(TONE_PARAM_POLYPHONY, 4.0f);
    s.Set(TONE_PARAM_SUSTAIN, 1.0f);
    s.Set(TONE_PARAM_PITCH_BEND, 100.0f);
    s.Set(TONE_PARAM_SAMPLE_RATE, 96000.0f);
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
    {
        ASSERT_EQ(s.LoadState(state), TONE_OK);
        ASSERT_EQ(s.Reset(), TONE_OK);
        EXPECT_EQ(s.Get(TONE_PARAM_POLYPHONY), 4.0f) << state;
        EXPECT_EQ(s.Get(TONE_PARAM_SUSTAIN), 1.0f) << state;
        EXPECT_EQ(s.Get(TONE_PARAM_PITCH_BEND), 100.0f) << state;
        EXPECT_EQ(s.Get(TONE_PARAM_SAMPLE_RATE), 96000.0f) << state;
    }
    // These frames are rendered and dropped, so the measurement below holds only audio from the
    // strike onwards.
    SStereo silence;
    s.Render(silence, 512);
    s.NoteOn(69, 0.8f);
    SStereo out;
    // One second at the 96 kHz set above. The analysis uses that rate too, so a rate that was
    // reported but not applied would shift the pitch.
    s.Render(out, 96000);
    const auto mono = out.Mono();
    // The bend counts in cents: 100 above 440 Hz is about 466.2 Hz.
    const double expected = 440.0 * std::exp2(100.0 / 1200.0);
    // The search runs from about 419.5 to 512.8 Hz. An unbent 440 Hz lies inside it, so a lost
    // bend would be found and then miss the one-cent tolerance by about 100 cents.
    const double f = A::Fundamental(mono.data(), mono.size(), 96000.0, expected * 0.9, expected * 1.1);
    EXPECT_NEAR(A::Cents(f, expected), 0.0, 1.0);
}

TEST(ToneEngineContract, NullAndDestroyedHandlesAreRefused)
{
    // A failed create writes null; that null must not reach the library ops.
    ToneBlock block = Garbage();
    EXPECT_LT(Call(TONE_OP_CREATE, nullptr, &block), 0); // not started
    EXPECT_EQ(block.a, nullptr);
    float left[32] = {1.0f}, right[32] = {1.0f};
    float* buffers[2] = {left, right};
    for (int op : {47, 48, 49, 50, 54, 56, 57, 58, 59})
    {
        ToneBlock b{};
        b.a = buffers;
        // Op 59 takes a frame count here, for which 32 is valid. For op 50 the same field is a
        // parameter index and 60 is out of range, so the expected error also shows that the handle
        // is checked first.
        b.i0 = op == 59 ? 32 : 60;
        b.i1 = 2;
        b.i3 = 32;
        b.f = 0.5f;
        EXPECT_EQ(Call(op, nullptr, &b), TONE_ERR_BAD_HANDLE) << op;
    }
    // The 1 put there at the start must survive: a refused render may not write to the caller's
    // buffers.
    EXPECT_EQ(left[0], 1.0f);

    ASSERT_EQ(StartEngine(), TONE_OK);
    void* handle = CreateInstance();
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(Call(TONE_OP_DESTROY, handle, nullptr), TONE_OK);
    int foreign = 0;
    // One address was a handle until just now, the other never was. No instance is created after
    // the destroy, so the old address cannot have become a valid handle again.
    for (void* bad : {handle, static_cast<void*>(&foreign)})
        for (int op : {46, 47, 48, 49, 50, 54, 56, 57, 58, 59})
        {
            ToneBlock b{};
            b.a = buffers;
            b.i0 = op == 59 ? 32 : 60;
            b.i1 = 2;
            b.i3 = 32;
            EXPECT_EQ(Call(op, bad, &b), TONE_ERR_BAD_HANDLE) << op;
        }
    EXPECT_EQ(left[0], 1.0f);
    EXPECT_EQ(Call(TONE_OP_SHUTDOWN, nullptr, nullptr), TONE_OK);
}

// Gives the tests a copy they may alter, since the embedded arrays are constant.
std::vector<uint8_t> Bytes(const unsigned char* data, int32_t size)
{
    return {data, data + size};
}

// The last four bytes hold the checksum of everything before them. Called after a deliberate edit,
// this makes the checksum match again, so that a refusal has to come from the edited field itself.
void FixStateCrc(std::vector<uint8_t>& chunk)
{
    Format::WriteU32(chunk.data() + chunk.size() - 4, Format::Crc32(chunk.data(), chunk.size() - 4));
}

TEST(ToneEngineContract, BadInputIsRefusedAndChangesNothing)
{
    // Earlier tests use the same counter, and the check after this first part needs to know that
    // its own failures were reported.
    gAsserts = 0;
    // Op 43 without a start does nothing.
    EXPECT_LT(Call(TONE_OP_SHUTDOWN, nullptr, nullptr), 0);
    // Op 45 before both blocks are valid.
    {
        ToneBlock b{};
        b.callback = &CountingCallback;
        ASSERT_EQ(Call(TONE_OP_START, nullptr, &b), TONE_OK); // null texts are fine
        b = ToneBlock{};
        b.a = const_cast<unsigned char*>(reverb);
        b.i0 = reverb_nb_bytes;
        ASSERT_EQ(Call(TONE_OP_LOAD_DATA, nullptr, &b), TONE_OK);
        // Only one of the two blocks is loaded. The garbage in b.a makes the null check
        // meaningful.
        b = Garbage();
        EXPECT_LT(Call(TONE_OP_CREATE, nullptr, &b), 0);
        EXPECT_EQ(b.a, nullptr);

        // Corrupt data blocks, each refused.
        const auto keys = Bytes(tone_keyscale_block, tone_keyscale_block_nb_bytes);
        // Five copies with one fault each. The checksum covers the bytes from 16 on, so the edits
        // at 0, 4 and 8 leave it valid and have to be caught by the checks on those fields.
        std::vector<std::vector<uint8_t>> bad(5, keys);
        bad[0][0] ^= 1;      // magic
        bad[1][4] = 9;       // version
        bad[2][100] ^= 0x10; // payload: CRC
        bad[3][8] ^= 1;      // recorded size
        bad[4].resize(100);  // short
        for (size_t i = 0; i < bad.size(); ++i)
        {
            b = ToneBlock{};
            b.a = bad[i].data();
            b.i0 = int32_t(bad[i].size());
            EXPECT_EQ(Call(TONE_OP_LOAD_DATA, nullptr, &b), TONE_ERR_BAD_DATA) << i;
        }
        b = ToneBlock{};
        b.a = const_cast<uint8_t*>(keys.data());
        b.i0 = int32_t(keys.size()) - 1; // size differs from I0
        EXPECT_EQ(Call(TONE_OP_LOAD_DATA, nullptr, &b), TONE_ERR_BAD_DATA);
        EXPECT_EQ(Call(TONE_OP_LOAD_DATA, nullptr, nullptr), TONE_ERR_NULL_BLOCK);
        // Still refused, so none of the faulty blocks above was taken as the second one.
        b = Garbage();
        EXPECT_LT(Call(TONE_OP_CREATE, nullptr, &b), 0);
        EXPECT_EQ(b.a, nullptr);
        EXPECT_EQ(Call(TONE_OP_SHUTDOWN, nullptr, nullptr), TONE_OK);
    }
    EXPECT_GT(gAsserts, 0);

    EngineSession s;
    // The session holds state 2 while the faulty chunks below are made from state 3. A chunk that
    // was applied in part before its refusal can therefore show up as a difference from the
    // snapshot.
    ASSERT_EQ(s.LoadState(2), TONE_OK);
    float before[TONE_PARAM_COUNT];
    for (int i = 0; i < TONE_PARAM_COUNT; ++i)
        before[i] = s.Get(i);
    float left[64], right[64];
    float* buffers[2] = {left, right};
    float* halfNull[2] = {left, nullptr};

    const auto state = Bytes(tone_model_states[3], tone_model_state_sizes[3]);
    std::vector<std::vector<uint8_t>> chunks(7, state);
    chunks[0][0] = 'X'; // no "CcnK"
    chunks[1][4] = 7;   // unknown version
    FixStateCrc(chunks[1]);
    chunks[2][300] ^= 0x40;                      // bad CRC
    chunks[3].resize(20);                        // short
    Format::WriteU16(chunks[4].data() + 12, 13); // more regions than the engine holds
    FixStateCrc(chunks[4]);
    Format::WriteU16(chunks[5].data() + 14, 13); // more modes than the engine holds
    FixStateCrc(chunks[5]);
    Format::WriteF32(chunks[6].data() + Format::kStateTablesOffset + 4, kNaN); // non-finite table value
    FixStateCrc(chunks[6]);

    // The block is stored by value and cannot be null itself, so a flag tells the loop to pass a
    // null pointer instead.
    struct SCase
    {
        const char* mWhat;
        int32_t mOp;
        void* mHandle;
        bool mNullBlock;
        ToneBlock mBlock;
    };
    std::vector<SCase> cases;
    // Copies b as it stands, which lets the code below go on changing it. Pointers inside it are
    // copied as pointers, so the buffers and chunks must stay alive and unmoved until the loop has
    // run.
    auto add = [&](const char* what, int32_t op, ToneBlock b, bool nullBlock = false) {
        cases.push_back({what, op, s.Handle(), nullBlock, b});
    };
    ToneBlock b{};
    for (int op : {0, 41, 51, 52, 53, 55, 60, -1})
        add("unknown op", op, b);
    for (int op : {47, 49, 50, 54, 57, 58, 59})
        add("null block", op, b, true);
    b = ToneBlock{};
    b.i0 = 46;
    add("index above", TONE_OP_GET_PARAM, b);
    add("index above", TONE_OP_SET_PARAM, b);
    b.i0 = -1;
    add("index below", TONE_OP_GET_PARAM, b);
    b = ToneBlock{};
    b.i0 = TONE_PARAM_TUNING;
    b.f = kNaN;
    add("non-finite value", TONE_OP_SET_PARAM, b);
    for (int note : {-1, 128, 1000})
    {
        // The velocity is valid, so only the note number can be the reason for a refusal.
        b = ToneBlock{};
        b.i0 = note;
        b.f = 0.5f;
        add("note range", TONE_OP_NOTE_ON, b);
        add("note range", TONE_OP_NOTE_OFF, b);
    }
    // The buffers hold 64 floats, so 33 and 64 would fit in memory. It is the block limit of the
    // engine that has to stop them.
    for (int frames : {0, -5, 33, 64})
    {
        b = ToneBlock{};
        b.a = buffers;
        b.i0 = frames;
        add("frames", TONE_OP_RENDER, b);
    }
    b = ToneBlock{};
    b.i0 = 32;
    add("null buffers", TONE_OP_RENDER, b);
    // The array pointer is valid now and only the right channel in it is null, so the op has to
    // look at both entries.
    b.a = halfNull;
    add("null buffer", TONE_OP_RENDER, b);
    b = ToneBlock{};
    b.i0 = 48000;
    b.i1 = 1;
    b.i3 = 32;
    add("one channel", TONE_OP_PREPARE, b);
    b.i0 = 0;
    // Back to two channels, which leaves the rate as the only fault in the next two cases.
    b.i1 = 2;
    add("zero rate", TONE_OP_PREPARE, b);
    b.i0 = -44100;
    add("negative rate", TONE_OP_PREPARE, b);
    b = ToneBlock{};
    add("null chunk", TONE_OP_LOAD_STATE, b);
    // Taken by reference because the case keeps the data pointer; a copy would be gone before the
    // case runs.
    for (auto& chunk : chunks)
    {
        b = ToneBlock{};
        b.a = chunk.data();
        b.i0 = int32_t(chunk.size());
        add("bad chunk", TONE_OP_LOAD_STATE, b);
    }
    // The bytes are a valid chunk and only the stated length is wrong, by four bytes past the real
    // end.
    b = ToneBlock{};
    b.a = const_cast<uint8_t*>(state.data());
    b.i0 = int32_t(state.size()) + 4;
    add("size mismatch", TONE_OP_LOAD_STATE, b);

    gAsserts = 0;
    for (SCase& c : cases)
    {
        // Marks the buffer before each case, so that a refused render which still wrote something
        // is noticed.
        std::fill(std::begin(left), std::end(left), 7.0f);
        // A refused read must leave the output field alone, so it gets a value to recognise. Other
        // ops keep the value their case was made with.
        c.mBlock.f = c.mOp == TONE_OP_GET_PARAM ? 123.0f : c.mBlock.f;
        const int64_t result = Call(c.mOp, c.mHandle, c.mNullBlock ? nullptr : &c.mBlock);
        EXPECT_LT(result, 0) << c.mWhat << " op " << c.mOp;
        if (c.mOp == TONE_OP_GET_PARAM && !c.mNullBlock)
        {
            EXPECT_EQ(c.mBlock.f, 123.0f) << c.mWhat;
        }
        if (c.mOp == TONE_OP_RENDER)
        {
            EXPECT_EQ(left[0], 7.0f) << c.mWhat;
        }
    }
    // Compared once after all cases, so a difference tells which index moved but not which case
    // moved it.
    for (int i = 0; i < TONE_PARAM_COUNT; ++i)
        EXPECT_EQ(s.Get(i), before[i]) << "index " << i;
    // None of the refused note-ons may have started a voice.
    EXPECT_EQ(s.Get(TONE_PARAM_SOUNDING_VOICES), 0.0f);
    EXPECT_EQ(gAsserts, 0); // the session's start gave no callback
}

// A repeated block is accepted; a different valid one serves later
// instances only, since every instance keeps its own copy.
TEST(ToneEngineContract, NewDataReachesLaterInstancesOnly)
{
    // Plays into the session it is given and does not reset it, so each session can serve for one
    // comparison only.
    auto render = [](EngineSession& s)
    {
        s.NoteOn(60, 0.8f);
        return s.RenderMono(0.1);
    };
    std::vector<float> before;
    {
        EngineSession reference;
        before = render(reference);
    }
    EngineSession early;
    ToneBlock b{};
    b.a = const_cast<unsigned char*>(tone_keyscale_block);
    b.i0 = tone_keyscale_block_nb_bytes;
    EXPECT_EQ(Call(TONE_OP_LOAD_DATA, nullptr, &b), TONE_OK);
    auto louder = Bytes(tone_keyscale_block, tone_keyscale_block_nb_bytes);
    // Skips the block header, 8 more bytes and 60 key entries of kKeyFieldCount four-byte floats.
    // That is the first float of the entry for key 60, the key played in this test.
    const size_t trim = Format::kBlockHeaderSize + 8 + 60 * Format::kKeyFieldCount * 4;
    Format::WriteF32(louder.data() + trim, Format::ReadF32(louder.data() + trim) + 6.0f);
    // The payload has changed, so its checksum at byte 12 has to be renewed or the load would be
    // refused as corrupt.
    Format::WriteU32(louder.data() + 12, Format::Crc32(louder.data() + 16, louder.size() - 16));
    b.a = louder.data();
    b.i0 = int32_t(louder.size());
    ASSERT_EQ(Call(TONE_OP_LOAD_DATA, nullptr, &b), TONE_OK);
    void* late = CreateInstance();
    ASSERT_NE(late, nullptr);
    // This session plays for the first time after the new block was loaded, so its output matches
    // the reference only if it kept its own data from creation.
    EXPECT_EQ(render(early), before);
    {
        ToneBlock p{};
        p.a = const_cast<unsigned char*>(tone_model_states[4]);
        p.i0 = tone_model_state_sizes[4];
        Call(TONE_OP_LOAD_STATE, late, &p);
        p = ToneBlock{};
        p.i0 = 48000;
        p.i1 = 2;
        p.i3 = 32;
        Call(TONE_OP_PREPARE, late, &p);
        p = ToneBlock{};
        p.i0 = 60;
        p.f = 0.8f;
        Call(TONE_OP_NOTE_ON, late, &p);
        std::vector<float> left(32), right(32), mono;
        float* buffers[2] = {left.data(), right.data()};
        // 150 blocks of 32 are 4800 frames, 0.1 s at 48 kHz, the same length as the reference.
        for (int i = 0; i < 150; ++i)
        {
            p = ToneBlock{};
            p.a = buffers;
            p.i0 = 32;
            Call(TONE_OP_RENDER, late, &p);
            for (int k = 0; k < 32; ++k)
                mono.push_back(0.5f * (left[k] + right[k]));
        }
        // The 6 added to the trim acts in decibels: 10^(6/20) is about 1.995, so the level should
        // double.
        EXPECT_NEAR(A::Rms(mono.data(), mono.size()) / A::Rms(before.data(), before.size()), 2.0, 0.1);
    }
    Call(TONE_OP_DESTROY, late, nullptr);
    // Put the shipped block back for the tests that follow in this process.
    b.a = const_cast<unsigned char*>(tone_keyscale_block);
    b.i0 = tone_keyscale_block_nb_bytes;
    EXPECT_EQ(Call(TONE_OP_LOAD_DATA, nullptr, &b), TONE_OK);
}

TEST(ToneEngineContract, RenderBeforePrepareWritesZeros)
{
    // The second argument leaves out the prepare that the session would otherwise do.
    EngineSession s(48000, false);
    s.NoteOn(60, 1.0f);
    float left[32], right[32];
    // Non-zero contents show whether the zeros are really written. Unlike the refused renders on a
    // prepared session, which leave the buffer alone, this error comes with silence.
    std::fill(std::begin(left), std::end(left), 3.0f);
    std::fill(std::begin(right), std::end(right), 3.0f);
    float* buffers[2] = {left, right};
    ToneBlock b{};
    b.a = buffers;
    b.i0 = 32;
    EXPECT_EQ(s.Op(TONE_OP_RENDER, &b), TONE_ERR_NOT_PREPARED);
    EXPECT_EQ(A::Peak(left, 32) + A::Peak(right, 32), 0.0);
}

TEST(ToneEngineContract, RenderAcceptsShortBlocksAndRestoresTheFloatingPointMode)
{
    EngineSession s;
    // These are the flush-to-zero and denormals-are-zero bits. If either were set beforehand, a
    // render that turned it on and left it on would go unnoticed.
    ASSERT_EQ(_mm_getcsr() & 0x8040u, 0u) << "FTZ must be off on the test thread";
    constexpr unsigned kControlBits = ~0x3Fu; // the exception flags are sticky and may change
    const unsigned before = _mm_getcsr() & kControlBits;
    s.NoteOn(40, 0.9f);
    SStereo odd;
    // Blocks of 7 frames, well below the usual 32 and no divisor of 9600.
    s.Render(odd, 9600, 7);
    EXPECT_EQ(_mm_getcsr() & kControlBits, before);
    ExpectClean(odd, "7-frame blocks");
    EXPECT_GT(A::Rms(odd.mLeft.data(), odd.mLeft.size()), 1e-3);
}

TEST(ToneEngineContract, NothingAllocatesOnTheAudioThread)
{
    if (!TestSupport::AllocationCounter::IsSupported())
        GTEST_SKIP() << "allocation counting is off in the sanitizer build";
    EngineSession s;
    SStereo out;
    // Room for about a million samples per channel, far more than is rendered here, so that
    // collecting the output never allocates while the counter runs.
    out.mLeft.reserve(1 << 20);
    out.mRight.reserve(1 << 20);
    // Created after the session and the reserves, whose allocations are expected and must not
    // count.
    TestSupport::AllocationCounter counter;
    s.Set(TONE_PARAM_POLYPHONY, 256.0f);
    s.Set(TONE_PARAM_WAH_ON, 1.0f);
    s.Set(TONE_PARAM_WAH_DEPTH, 0.5f);
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
    {
        s.NoteOn(36 + state * 5, 0.8f);
        // The note is sounding when the next line loads a state, so the load has to do without
        // allocation in the middle of a voice.
        s.Render(out, 256);
        s.LoadState(state);
        s.Set(TONE_PARAM_PITCH_BEND, float(state * 20));
        s.Render(out, 256);
    }
    // Steal storms: 300 notes at 256 (one voice per key), then at 16 (every
    // note steals), then the limit drops.
    for (int i = 0; i < 600; ++i)
    {
        if (i == 300)
            s.Set(TONE_PARAM_POLYPHONY, 16.0f);
        // 37 shares no factor with 128, so 128 strikes in a row hit 128 different keys. The
        // velocity passes 1 after i = 350, which brings in the limiting as well.
        s.NoteOn((i * 37) % 128, 0.3f + 0.002f * i);
        if (i % 7 == 0)
            s.NoteOff((i * 11) % 128, 0.4f);
        // Ten strikes fall between renders of just 32 frames, so voices pile up faster than they
        // can fade.
        if (i % 10 == 0)
            s.Render(out, 32);
    }
    s.Set(TONE_PARAM_POLYPHONY, 8.0f);
    s.Render(out, 1024);
    s.Reset();
    s.Render(out, 512);
    EXPECT_EQ(counter.Count(), 0);
    ExpectClean(out, "storm");
}

TEST(ToneEngineContract, Determinism)
{
    SStereo first, second;
    {
        EngineSession a;
        Perform(a, first);
    }
    {
        EngineSession b;
        Perform(b, second);
    }
    EXPECT_EQ(first.mLeft, second.mLeft);
    EXPECT_EQ(first.mRight, second.mRight);

    // Two instances driven in turns match each run alone.
    auto mine = [](EngineSession& s, SStereo& out, int step)
    {
        if (step == 0)
        {
            s.NoteOn(48, 0.8f);
            s.NoteOn(64, 0.5f);
        }
        if (step == 1)
        {
            s.Set(TONE_PARAM_PITCH_BEND, 50.0f);
            s.NoteOn(71, 1.0f);
        }
        if (step == 3)
        {
            s.NoteOff(48);
            s.NoteOn(64, 0.9f);
        }
        s.Render(out, 3200);
    };
    // A different part with its own strikes but the same 3200 frames per step, so that the two
    // instances can take turns step by step.
    auto other = [](EngineSession& s, SStereo& out, int step)
    {
        if (step == 0)
            s.NoteOn(30, 1.0f);
        if (step == 2)
            s.NoteOn(90, 0.4f);
        s.Render(out, 3200);
    };
    SStereo aloneMine, aloneOther;
    {
        EngineSession s;
        for (int step = 0; step < 6; ++step)
            mine(s, aloneMine, step);
    }
    {
        EngineSession s;
        for (int step = 0; step < 6; ++step)
            other(s, aloneOther, step);
    }
    {
        EngineSession a;
        EngineSession b;
        SStereo outA, outB;
        for (int step = 0; step < 6; ++step)
        {
            // Each instance runs between two steps of the other. Anything they shared by mistake,
            // such as a random generator or a scratch buffer that keeps its contents, could make
            // the output differ from the runs alone.
            other(b, outB, step);
            mine(a, outA, step);
        }
        EXPECT_EQ(outA.mLeft, aloneMine.mLeft);
        EXPECT_EQ(outB.mLeft, aloneOther.mLeft);
        EXPECT_EQ(outB.mRight, aloneOther.mRight);
    }

    // A reset ends every voice at once: the same performance right after it
    // gives the bits of a new instance, whether or not silence came between.
    for (const bool silenceBetween : {false, true})
    {
        EngineSession s;
        SStereo once, again;
        Perform(s, once);
        s.Set(TONE_PARAM_PITCH_BEND, 0.0f); // parameters survive the reset
        s.Reset();
        if (silenceBetween)
        {
            SStereo tail;
            s.Render(tail, 256);
            // Exactly zero, not merely quiet: the reset may leave no release tail.
            EXPECT_EQ(A::Peak(tail.mLeft.data(), tail.mLeft.size()), 0.0);
        }
        // The same session plays again and must give the same samples, so old voices, phases or
        // filter memory may not reach past the reset.
        Perform(s, again);
        EXPECT_EQ(once.mLeft, again.mLeft) << silenceBetween;
        EXPECT_EQ(once.mRight, again.mRight) << silenceBetween;
    }
}

} // namespace
} // namespace Vantrel::ToneEngine::Test
