// Rendered-audio criteria of the electric-piano voice.

#include "TestSupport.h"
#include "VoicingMeasures.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace Vantrel::ToneEngine::Test
{
namespace
{
namespace A = TestSupport::Analysis;
namespace V = Voicing;

using SessionSetup = std::function<void(EngineSession&)>;

// One note struck at t = 0 and held; the mono mix.
std::vector<float> Note(int note, float velocity, double seconds, const SessionSetup& setup = {},
                        int rate = 48000)
{
    EngineSession s(rate);
    if (setup)
        setup(s);
    SStereo settle;
    s.Render(settle, 1024); // lets glides settle before the strike
    s.NoteOn(note, velocity);
    const auto x = s.RenderMono(seconds);
    ExpectClean(x, "note");
    return x;
}

double Db(double ratio)
{
    return 20.0 * std::log10(ratio);
}

void SetHardness(EngineSession& s, double v)
{
    const double h = 2.0 * v;
    s.Set(TONE_PARAM_FELT_C1, float(h * 0.13 / 1.22));
    s.Set(TONE_PARAM_FELT_C2, float(h * 0.59 / 1.22));
    s.Set(TONE_PARAM_FELT_C3, float(h));
}

double MeasuredCents(const std::vector<float>& x, double fs, double expected)
{
    const double f = A::Fundamental(x.data(), x.size(), fs, expected * 0.97, expected * 1.03);
    return A::Cents(f, expected);
}

double PitchSeconds(double hz)
{
    return hz < 140.0 ? 4.0 : 1.5;
}

// In tune from just after the strike, and steady: no slow beat pulls the
// pitch while the tone decays.
TEST(ToneEngineSound, EveryKeyIsInTuneAndStaysThere)
{
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
    {
        // Every key of the default profile, every fifth of the others.
        const int step = state == TONE_DEFAULT_STATE ? 1 : 5;
        for (int note = 21 + (state == TONE_DEFAULT_STATE ? 0 : state); note <= 108; note += step)
        {
            const auto pitch = V::Pitch(Entry(), state, note);
            EXPECT_NEAR(pitch.mCents, 0.0, 1.0) << "state " << state << " note " << note;
            EXPECT_NEAR(pitch.mDrift, 0.0, 2.0) << "state " << state << " note " << note;
        }
    }
}

TEST(ToneEngineSound, TuningBendAndRateMoveThePitchExactly)
{
    struct SCase
    {
        int mRate;
        float mTuning;
        float mBend;
        int mHostRate; // 0: prepared rate only; else index 43 changed without re-prepare
    };
    std::vector<SCase> cases;
    for (float tuning : {400.0f, 480.0f})
        cases.push_back({48000, tuning, 0.0f, 0});
    for (float bend : {-200.0f, 200.0f})
        cases.push_back({48000, 440.0f, bend, 0});
    cases.push_back({44100, 440.0f, 0.0f, 0});
    cases.push_back({96000, 440.0f, 0.0f, 0});
    cases.push_back({48000, 440.0f, 0.0f, 96000});
    cases.push_back({48000, 452.0f, 70.0f, 44100});
    for (const SCase& c : cases)
        for (int note : {33, 60, 96})
        {
            const double hz = NoteHz(note, c.mTuning) * std::exp2(c.mBend / 1200.0);
            const auto x = Note(
                note, 0.8f, PitchSeconds(hz),
                [&](EngineSession& s)
                {
                    s.Set(TONE_PARAM_TUNING, c.mTuning);
                    s.Set(TONE_PARAM_PITCH_BEND, c.mBend);
                    if (c.mHostRate)
                        s.Set(TONE_PARAM_SAMPLE_RATE, float(c.mHostRate));
                },
                c.mRate);
            const double fs = c.mHostRate ? c.mHostRate : c.mRate;
            EXPECT_NEAR(MeasuredCents(x, fs, hz), 0.0, 1.0)
                << "note " << note << " rate " << fs << " tuning " << c.mTuning << " bend " << c.mBend;
        }
}

// Held notes decay without notches: at most a smooth two-stage decay, at the
// default tonebar resonance and at its maximum; the decay time stays long in
// the bass and short in the treble.
TEST(ToneEngineSound, HeldNotesDecayWithoutNotches)
{
    struct SRow
    {
        int mState;
        int mNote;
    };
    std::vector<SRow> rows;
    for (int note : {28, 40, 52, 64, 76, 88, 100})
        rows.push_back({TONE_DEFAULT_STATE, note});
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
        if (state != TONE_DEFAULT_STATE)
            for (int note : {28, 64, 100})
                rows.push_back({state, note});
    double previousT60 = 1e9;
    for (const SRow& row : rows)
    {
        const auto decay = V::Decay(Entry(), row.mState, row.mNote);
        EXPECT_LE(decay.mNotchDb, 3.0) << "state " << row.mState << " note " << row.mNote;
        EXPECT_LE(V::Decay(Entry(), row.mState, row.mNote, 1.245f).mNotchDb, 6.0)
            << "state " << row.mState << " note " << row.mNote << " at the largest tonebar resonance";
        EXPECT_GT(decay.mT60, 1.0) << "state " << row.mState << " note " << row.mNote;
        EXPECT_LT(decay.mT60, 40.0) << "state " << row.mState << " note " << row.mNote;
        if (row.mState == TONE_DEFAULT_STATE)
        {
            EXPECT_LT(decay.mT60, previousT60) << "note " << row.mNote;
            previousT60 = decay.mT60;
        }
    }
}

// Below key 102 a held note decays without notches on every key; above, the
// decay is fast and bends, and what must not show is beating: the envelope
// stays within 1 dB of a smooth two-slope decay, every profile.
TEST(ToneEngineSound, EveryKeyDecaysWithoutNotchesOrBeating)
{
    for (int note = 21; note <= 101; ++note)
        EXPECT_LE(V::Decay(Entry(), TONE_DEFAULT_STATE, note).mNotchDb, 3.0) << "note " << note;
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
        for (int note = 102; note <= 108; ++note)
            EXPECT_LE(V::Decay(Entry(), state, note).mBeatDb, 1.0) << "state " << state << " note " << note;
}

// Each voicing knob's travel, 0 against 1, at velocity 80 across the middle
// of the keyboard: the hammer's hardness moves the sustained partials, the
// tonebar's resonance the decay (or a loud partial), and the other five do
// what they are named for.
TEST(ToneEngineSound, EveryVoicingKnobIsHeardOverItsTravel)
{
    using Measure = double (*)(const V::SKnobChange&);
    struct SGoal
    {
        V::Knob mKnob;
        const char* mWhat;
        Measure mMeasure;
        double mAtLeast;
        int mLastNote; // the goal holds on notes 40 .. this
    };
    const Measure partials = [](const V::SKnobChange& c) { return c.mPartialsDb; };
    const Measure level = [](const V::SKnobChange& c) { return c.mLevelDb; };
    const Measure decay = [](const V::SKnobChange& c) { return c.mDecayRatio; };
    const Measure attack = [](const V::SKnobChange& c) { return c.mAttackDb; };
    const Measure release = [](const V::SKnobChange& c) { return c.mReleaseRatio; };
    // Either the decay to -20 dB 1.5 times longer, or a loud partial 4 dB
    // louder or softer: in units of the goal.
    const Measure tonebar = [](const V::SKnobChange& c)
    { return std::max(c.mDecayRatio / 1.5, c.mLoudPartialDb / 4.0); };
    const SGoal goals[] = {
        {V::Knob::kHammerHardness, "partials 2-6 dB", partials, 6.0, 88},
        {V::Knob::kTonebarResonance, "decay or loud partial", tonebar, 1.0, 88},
        {V::Knob::kPickupDistance, "partials 2-6 dB", partials, 8.0, 88},
        {V::Knob::kPickupDistance, "level dB", level, 5.0, 88},
        {V::Knob::kPickupAlignment, "partials 2-6 dB", partials, 12.0, 88},
        {V::Knob::kPickupAlignment, "decay to -20 dB", decay, 1.5, 88},
        {V::Knob::kDamperDistance, "release", release, 5.0, 88},
        {V::Knob::kDynamics, "level dB", level, 12.0, 88},
        // Above, the tone's own upper partials cover the contact noise.
        {V::Knob::kHammerNoise, "attack above 4 kHz dB", attack, 10.0, 56},
    };
    for (const SGoal& goal : goals)
        for (int note = 40; note <= goal.mLastNote; note += 8)
        {
            const auto change = V::KnobChange(Entry(), TONE_DEFAULT_STATE, goal.mKnob, note, 80.0f / 127.0f);
            EXPECT_GE(goal.mMeasure(change), goal.mAtLeast)
                << V::KnobName(goal.mKnob) << ", " << goal.mWhat << ", note " << note;
        }
}

// Velocity 1 to 127 spans a player's range in even steps, every profile.
TEST(ToneEngineSound, VelocitySpansTheFullDynamicRange)
{
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
        for (int note : {40, 60, 84})
        {
            if (state != TONE_DEFAULT_STATE && note != 60)
                continue;
            const auto d = V::Dynamics(Entry(), state, note);
            EXPECT_GE(d.mSpanDb, 35.0) << "state " << state << " note " << note;
            EXPECT_TRUE(d.mIncreasing) << "state " << state << " note " << note;
            EXPECT_GE(d.mMinStepDb, 0.05) << "state " << state << " note " << note;
            EXPECT_LE(d.mMaxStepDb, 1.0) << "state " << state << " note " << note;
        }
}

// The strike rings a bell partial on every key: present but below the
// tone, and moving smoothly across the keyboard. The pickup's products of
// the bell with the fundamental (bell + f0, bell + 2 f0) are often stronger
// than the bell line itself and all share its distance from the harmonic
// series, so that distance is what has to move smoothly.
TEST(ToneEngineSound, BellPartialAcrossTheKeyboard)
{
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
    {
        std::vector<double> offsets;
        for (int note = 21; note <= 104; ++note) // above, the bell lies beyond 0.45 fs
        {
            const auto bell = V::Bell(Entry(), state, note);
            EXPECT_LE(bell.mLevelDb, -12.0) << "state " << state << " note " << note;
            EXPECT_GE(bell.mLevelDb, -30.0) << "state " << state << " note " << note;
            offsets.push_back(bell.mRatio - std::floor(bell.mRatio));
        }
        for (size_t i = 1; i < offsets.size(); ++i)
            EXPECT_LT(std::fabs(offsets[i] - offsets[i - 1]), 0.05)
                << "state " << state << " note " << 21 + i;
        const auto upper = std::minmax_element(offsets.begin() + (64 - 21), offsets.end());
        EXPECT_GT(*upper.second - *upper.first, 0.1) << "state " << state << ": one bell for the upper half";
    }
}

TEST(ToneEngineSound, LouderWithVelocityAndWiderWithDynamics)
{
    for (int note : {36, 60, 84})
    {
        double previous = 0.0;
        for (int step = 1; step <= 10; ++step)
        {
            const auto x = Note(note, 0.1f * step, 0.2);
            const double rms = A::Rms(x.data(), x.size());
            EXPECT_GT(rms, previous) << "note " << note << " velocity " << 0.1 * step;
            previous = rms;
        }
    }
    auto range = [](float dynamics)
    {
        const SessionSetup setup = [dynamics](EngineSession& s) { s.Set(TONE_PARAM_DYNAMICS, dynamics); };
        const auto soft = Note(60, 0.2f, 0.2, setup);
        const auto loud = Note(60, 1.0f, 0.2, setup);
        return Db(A::Rms(loud.data(), loud.size()) / A::Rms(soft.data(), soft.size()));
    };
    const double narrow = range(10.0f), middle = range(40.0f), wide = range(80.0f);
    EXPECT_LT(narrow + 5.0, middle);
    EXPECT_LT(middle + 5.0, wide);
}

TEST(ToneEngineSound, EvenAcrossTheKeyboard)
{
    const auto mid = Note(60, 1.0f, 0.2);
    const double reference = A::Rms(mid.data(), mid.size());
    for (int note = 21; note <= 108; ++note)
    {
        const auto x = Note(note, 1.0f, 0.3);
        const double loudness = A::Rms(x.data(), size_t(0.2 * 48000));
        EXPECT_NEAR(Db(loudness / reference), 0.0, 6.0) << "note " << note;
        const double peak = A::Peak(x.data(), x.size());
        EXPECT_GE(peak, 0.05) << "note " << note;
        EXPECT_LE(peak, 0.25) << "note " << note;
    }
}

TEST(ToneEngineSound, NoteOffDoesNotClick)
{
    for (int note : {36, 60, 84, 100})
    {
        EngineSession s;
        s.Set(TONE_PARAM_DAMPER_DISTANCE, 0.0f);
        s.NoteOn(note, 1.0f);
        SStereo out;
        s.Render(out, 14400);
        const size_t release = out.mLeft.size();
        s.NoteOff(note, 1.0f);
        s.Render(out, 2400);
        const size_t window = size_t(0.030 * 48000);
        for (const auto* channel : {&out.mLeft, &out.mRight})
        {
            const double before = A::MaxStep(channel->data(), release - window, release);
            const double after = A::MaxStep(channel->data(), release - 1, release + window);
            EXPECT_LE(after, 1.1 * before) << "note " << note << (channel == &out.mLeft ? " left" : " right");
        }
    }
}

// A stolen voice fades over at least 4 ms whatever the path: its own
// output bends no sharper than before the steal, and the whole output steps
// no more than the new note's own.
TEST(ToneEngineSound, StealingDoesNotClick)
{
    const V::StealPath paths[] = {V::StealPath::kLimit, V::StealPath::kLowered, V::StealPath::kRestrike,
                                  V::StealPath::kStorm};
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
        for (V::StealPath path : paths)
            for (int note : {33, 60, 84})
            {
                if (state != TONE_DEFAULT_STATE && note != 33)
                    continue;
                const auto steal = V::Steal(Entry(), state, path, note);
                const std::string row = std::string(V::StealPathName(path)) + " state " +
                                        std::to_string(state) + " note " + std::to_string(note);
                EXPECT_LE(steal.mStepRatio, 1.0) << row;
                EXPECT_LE(steal.mCurvatureRatio, 2.0) << row;
                EXPECT_GE(steal.mFadeMs, 3.5) << row; // to -60 dB along the fade's shape
                if (path == V::StealPath::kLimit || path == V::StealPath::kStorm)
                {
                    // The stolen note still fades under the new one's first
                    // steps, hence the small allowance.
                    EXPECT_LE(steal.mOutputStepRatio, 1.1) << row;
                    EXPECT_LE(steal.mOutputCurvatureRatio, 2.0) << row;
                }
            }

    // A ringing key struck again softly keeps its level: the softer strike
    // adds to the tine instead of turning the voice down.
    for (int note : {33, 60, 84})
    {
        EngineSession s;
        s.NoteOn(note, 1.0f);
        SStereo out;
        s.Render(out, 24000);
        const size_t at = out.mLeft.size();
        s.NoteOn(note, 0.1f);
        s.Render(out, 4800);
        const size_t window = size_t(0.040 * 48000);
        const double before = A::Rms(out.mLeft.data() + at - window, window);
        const double after = A::Rms(out.mLeft.data() + at + 480, window);
        EXPECT_NEAR(Db(after / before), 0.0, 1.5) << "note " << note;
    }
}

// With every fade slot taken by loud, long fades, one more note still cuts
// none of them. Voices add linearly (no noise, no wah), so the render minus
// the same render without that note shows whatever the note did to the
// others: at the note-on nothing but a fade may begin.
TEST(ToneEngineSound, NoFadeIsCutWhenEverySlotIsTaken)
{
    auto storm = [](bool extra)
    {
        EngineSession s;
        s.Set(TONE_PARAM_HAMMER_NOISE, 0.0f);
        s.Set(TONE_PARAM_POLYPHONY, 64.0f);
        SStereo out;
        // Rounds of 64 new keys, each stealing the 64 of the round before; the
        // low keys fade over a period, so the fades pile up.
        for (int round = 0; round < 20; ++round)
        {
            for (int k = 0; k < 64; ++k)
                s.NoteOn(round % 2 ? 64 + k : k, 1.0f);
            s.Render(out, 32);
        }
        if (extra)
            s.NoteOn(40, 1.0f); // fading from the round before: a new voice, which steals one
        s.Render(out, 2400);
        ExpectClean(out, "storm");
        return out.mLeft;
    };
    const auto with = storm(true), without = storm(false);
    const size_t at = 20 * 32;
    std::vector<float> difference(with.size());
    for (size_t i = 0; i < with.size(); ++i)
        difference[i] = with[i] - without[i];
    EXPECT_EQ(A::Peak(difference.data(), at), 0.0);
    // A fade's first samples barely move; a cut voice would jump by its level.
    const double stormLevel = A::Peak(without.data() + at, 32);
    EXPECT_LT(A::Peak(difference.data() + at, 8), 1e-3 * stormLevel);
    EXPECT_LE(A::MaxCurvature(difference.data(), at - 1, difference.size()),
              2.0 * A::MaxCurvature(without.data(), at - 1, difference.size()));
}

// The documented damper law (index 15 is 1 in every shipped profile).
double DamperT60(double distance, int note)
{
    const double lo = 0.045 * std::exp2((60 - note) / 30.0);
    const double hi = 0.9 * std::exp2((60 - note) / 24.0);
    return lo * std::pow(hi / lo, distance);
}

TEST(ToneEngineSound, SilenceAfterTheDampersAndAfterReset)
{
    for (int note : {36, 60, 90})
        for (double distance : {0.0, 0.5, 1.0})
        {
            EngineSession s;
            s.Set(TONE_PARAM_DAMPER_DISTANCE, float(distance));
            s.NoteOn(note, 1.0f);
            SStereo out;
            s.Render(out, 9600);
            s.NoteOff(note, 0.5f);
            const size_t release = out.mLeft.size();
            const double wait = DamperT60(distance, note) + 0.050;
            s.Render(out, size_t(wait * 48000) + 4800);
            const size_t quiet = release + size_t(wait * 48000);
            EXPECT_LT(A::Peak(out.mLeft.data() + quiet, out.mLeft.size() - quiet), 1e-6)
                << "note " << note << " distance " << distance;
            EXPECT_EQ(s.Get(TONE_PARAM_SOUNDING_VOICES), 0.0f);
            EXPECT_EQ(A::Peak(out.mLeft.data() + out.mLeft.size() - 32, 32), 0.0);
            ExpectClean(out, "release");
        }

    // The last voice ending gives exact zeros.
    {
        EngineSession s;
        s.Set(TONE_PARAM_SUSTAIN, 0.0f);
        s.NoteOn(100, 0.5f);
        SStereo out;
        s.Render(out, 4800);
        s.NoteOff(100);
        for (int block = 0; block < 2000 && s.Get(TONE_PARAM_SOUNDING_VOICES) > 0.0f; ++block)
            s.Render(out, 32);
        ASSERT_EQ(s.Get(TONE_PARAM_SOUNDING_VOICES), 0.0f);
        SStereo ending; // the final 10 ms fade of the damped tine
        s.Render(ending, 480 + 32);
        SStereo after;
        s.Render(after, 4800);
        EXPECT_EQ(A::Peak(after.mLeft.data(), after.mLeft.size()) +
                      A::Peak(after.mRight.data(), after.mRight.size()),
                  0.0);
    }

    // Reset at once: exact zeros from its first frame on, at any rate. A
    // reset with the voices fading: no cut, exact zeros within 2 ms plus one
    // block.
    for (const bool atOnce : {true, false})
        for (int rate : {11025, 48000, 192000})
        {
            EngineSession s(rate);
            s.Set(TONE_PARAM_WAH_ON, 1.0f);
            for (int n : {30, 55, 80, 105})
                s.NoteOn(n, 1.0f);
            SStereo out;
            s.Render(out, size_t(rate / 5));
            s.Reset(atOnce);
            const size_t limit = atOnce ? 0 : size_t(0.002 * rate) + 32;
            SStereo after;
            s.Render(after, limit + 256);
            EXPECT_EQ(A::Peak(after.mLeft.data() + limit, 256) + A::Peak(after.mRight.data() + limit, 256),
                      0.0)
                << rate << " " << atOnce;
            if (!atOnce)
            {
                float step = std::fabs(after.mLeft[0] - out.mLeft.back());
                for (size_t i = 1; i < limit; ++i)
                    step = std::max(step, std::fabs(after.mLeft[i] - after.mLeft[i - 1]));
                // A cut would step by the waveform's level.
                EXPECT_LT(step, 0.25f * static_cast<float>(A::Peak(out.mLeft.data(), out.mLeft.size())))
                    << rate;
            }
        }
}

double AttackCentroid(const SessionSetup& setup, float velocity = 1.0f)
{
    const auto x = Note(60, velocity, 0.05, setup);
    return A::Centroid(x.data(), x.size(), 48000);
}

TEST(ToneEngineSound, HarderHammersAndMoreNoiseBrightenTheAttack)
{
    double previous = 0.0;
    for (double v : {0.0, 0.5, 1.0})
    {
        const double centroid = AttackCentroid([v](EngineSession& s) { SetHardness(s, v); });
        EXPECT_GT(centroid, previous * 1.02) << "hardness " << v;
        previous = centroid;
    }
    previous = 0.0;
    for (float noise : {0.2f, 0.8f, 1.88f})
    {
        const auto x =
            Note(60, 1.0f, 0.015, [noise](EngineSession& s) { s.Set(TONE_PARAM_HAMMER_NOISE, noise); });
        const double high = A::BandEnergy(x.data(), x.size(), 48000, 5000, 24000);
        EXPECT_GT(high, previous * 1.2) << "noise " << noise;
        previous = high;
    }
}

double HarmonicRatioDb(const std::vector<float>& x, double f0, int from, int to)
{
    const auto levels = A::HarmonicLevels(x.data(), x.size(), 48000, f0, to);
    double power = 0.0;
    for (int h = from; h <= to; ++h)
        power += std::pow(10.0, levels[h - 1] / 10.0);
    return 10.0 * std::log10(power) - levels[0];
}

TEST(ToneEngineSound, PickupDistanceAndAlignmentShapeTheHarmonics)
{
    const int note = 57;
    const double f0 = NoteHz(note);
    auto upper = [&](float distance, float velocity)
    {
        const auto x = Note(note, velocity, 0.3,
                            [distance](EngineSession& s) { s.Set(TONE_PARAM_PICKUP_DISTANCE, distance); });
        return HarmonicRatioDb(x, f0, 2, 8);
    };
    double previous = -1e9;
    for (float distance : {2.0f, 1.2f, 0.7f, 0.4f, 0.2f})
    {
        const double ratio = upper(distance, 1.0f);
        EXPECT_GT(ratio, previous) << "distance " << distance;
        previous = ratio;
    }
    // Even centred and closest, the fundamental stays within 30 dB of the
    // strongest partial.
    for (float align : {0.0f, 1.0f})
    {
        const auto x = Note(note, 1.0f, 0.3,
                            [align](EngineSession& s)
                            {
                                s.Set(TONE_PARAM_PICKUP_DISTANCE, 0.2f);
                                s.Set(TONE_PARAM_PICKUP_ALIGNMENT, align);
                            });
        const auto levels = A::HarmonicLevels(x.data(), x.size(), 48000, f0, 12);
        EXPECT_GE(levels[0], *std::max_element(levels.begin(), levels.end()) - 30.0) << "alignment " << align;
    }
    const double gainLoud = upper(0.2f, 1.0f) - upper(2.0f, 1.0f);
    const double gainSoft = upper(0.2f, 0.3f) - upper(2.0f, 0.3f);
    EXPECT_GT(gainLoud, gainSoft);

    std::vector<double> evenOdd;
    for (float align : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        const auto x =
            Note(note, 0.8f, 0.3, [align](EngineSession& s) { s.Set(TONE_PARAM_PICKUP_ALIGNMENT, align); });
        const auto levels = A::HarmonicLevels(x.data(), x.size(), 48000, f0, 6);
        double even = 0.0, odd = 0.0;
        for (int h = 1; h <= 6; ++h)
            (h % 2 ? odd : even) += std::pow(10.0, levels[h - 1] / 10.0);
        evenOdd.push_back(10.0 * std::log10(even / odd));
    }
    for (size_t i = 1; i < evenOdd.size(); ++i)
        EXPECT_LT(evenOdd[i], evenOdd[i - 1]) << "alignment step " << i;
}

TEST(ToneEngineSound, TonebarAndDampersShapeTheDecay)
{
    const int note = 48;
    const double f0 = NoteHz(note);
    double previous = 0.0;
    for (float resonance : {0.3f, 0.8f, 1.245f})
    {
        const auto x =
            Note(note, 0.8f, 6.0,
                 [resonance](EngineSession& s) { s.Set(TONE_PARAM_TONEBAR_RESONANCE, resonance); });
        const double t60 = A::T60(x.data(), x.size(), 48000, f0);
        EXPECT_GT(t60, previous * 1.05) << "resonance " << resonance;
        previous = t60;
    }

    auto releaseT60 = [&](float distance, float sustain)
    {
        EngineSession s;
        s.Set(TONE_PARAM_DAMPER_DISTANCE, distance);
        s.Set(TONE_PARAM_SUSTAIN, sustain);
        s.NoteOn(note, 0.8f);
        SStereo out;
        s.Render(out, 4800);
        s.NoteOff(note);
        SStereo tail;
        s.Render(tail, 4 * 48000);
        const auto mono = tail.Mono();
        return A::T60(mono.data(), mono.size(), 48000);
    };
    previous = 0.0;
    for (float distance : {0.3f, 0.6f, 0.8f, 1.0f})
    {
        const double t60 = releaseT60(distance, 0.0f);
        EXPECT_GT(t60, previous * 1.1) << "damper distance " << distance;
        previous = t60;
    }
    const double damped = releaseT60(0.3f, 0.0f), half = releaseT60(0.3f, 0.5f),
                 held = releaseT60(0.3f, 1.0f);
    EXPECT_LT(damped * 1.2, half);
    EXPECT_LT(half * 1.2, held);
    const auto natural = Note(note, 0.8f, 4.1);
    const std::vector<float> naturalTail(natural.begin() + 4800 + 1024 - 1024, natural.end());
    EXPECT_NEAR(held, A::T60(naturalTail.data(), naturalTail.size(), 48000), 0.15 * held);
}

TEST(ToneEngineSound, TopNoteDoesNotAlias)
{
    const int note = 108;
    const double f0 = NoteHz(note);
    const auto x = Note(
        note, 1.0f, 0.7, [](EngineSession& s) { s.Set(TONE_PARAM_PICKUP_DISTANCE, 0.2f); }, 44100);
    const size_t from = size_t(0.1 * 44100);
    const size_t n = 16384;
    const auto spectrum = A::MagnitudeSpectrum(x.data() + from, n, A::Window::kBlackmanHarris);
    const double binHz = 44100.0 / n;
    double fundamental = 0.0, below = 0.0;
    for (size_t k = 0; k < spectrum.size(); ++k)
    {
        const double f = k * binHz;
        if (std::fabs(f - f0) < 30.0)
            fundamental = std::max(fundamental, spectrum[k]);
        if (f > 20.0 && f < f0 * std::exp2(-1.0 / 12.0))
            below = std::max(below, spectrum[k]);
    }
    EXPECT_LT(Db(below / fundamental), -60.0);
}

std::vector<double> CentroidTrack(const std::vector<float>& x, double fs, size_t frame)
{
    std::vector<double> track;
    for (size_t start = 0; start + frame <= x.size(); start += frame)
        track.push_back(A::Centroid(x.data() + start, frame, fs));
    return track;
}

double Deviation(const std::vector<double>& v)
{
    const double mean = std::accumulate(v.begin(), v.end(), 0.0) / v.size();
    double sum = 0.0;
    for (double x : v)
        sum += (x - mean) * (x - mean);
    return std::sqrt(sum / v.size());
}

SStereo Chord(const SessionSetup& setup, double seconds, const SessionSetup& midway = {})
{
    EngineSession s;
    if (setup)
        setup(s);
    for (int n : {48, 60, 67, 76})
        s.NoteOn(n, 0.9f);
    SStereo out;
    s.Render(out, size_t(seconds * 24000));
    if (midway)
        midway(s);
    s.Render(out, size_t(seconds * 24000));
    ExpectClean(out, "chord");
    return out;
}

TEST(ToneEngineSound, Wah)
{
    // Off is bit-exact bypass, whatever its other controls say.
    const auto dry = Chord({}, 0.5);
    const auto offTweaked = Chord(
        [](EngineSession& s)
        {
            s.Set(TONE_PARAM_WAH_POSITION, 0.9f);
            s.Set(TONE_PARAM_WAH_DEPTH, 1.0f);
            s.Set(TONE_PARAM_WAH_RATE, 5.0f);
        },
        0.5);
    EXPECT_EQ(dry.mLeft, offTweaked.mLeft);
    EXPECT_EQ(dry.mRight, offTweaked.mRight);

    double previous = 0.0;
    for (float position : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f})
    {
        const auto wet = Chord(
            [position](EngineSession& s)
            {
                s.Set(TONE_PARAM_WAH_ON, 1.0f);
                s.Set(TONE_PARAM_WAH_POSITION, position);
            },
            0.5);
        const auto mono = wet.Mono();
        const double centroid = A::Centroid(mono.data(), mono.size(), 48000);
        EXPECT_GT(centroid, previous) << "position " << position;
        previous = centroid;
    }

    auto sweep = [](float depth)
    {
        const auto wet = Chord(
            [depth](EngineSession& s)
            {
                s.Set(TONE_PARAM_WAH_ON, 1.0f);
                s.Set(TONE_PARAM_WAH_POSITION, 0.3f);
                s.Set(TONE_PARAM_WAH_DEPTH, depth);
                s.Set(TONE_PARAM_WAH_RATE, 4.0f);
            },
            1.0);
        auto mono = wet.Mono();
        mono.erase(mono.begin(), mono.begin() + 9600); // past the attack
        return Deviation(CentroidTrack(mono, 48000, 2400));
    };
    EXPECT_GT(sweep(0.8f), 3.0 * sweep(0.0f));

    // Switching on and off cross-fades without a click; once off, the
    // output is the dry output again, bit for bit.
    for (bool on : {true, false})
    {
        const auto switched = Chord(
            [on](EngineSession& s)
            {
                s.Set(TONE_PARAM_WAH_ON, on ? 0.0f : 1.0f);
                s.Set(TONE_PARAM_WAH_POSITION, 0.4f);
            },
            1.0, [on](EngineSession& s) { s.Set(TONE_PARAM_WAH_ON, on ? 1.0f : 0.0f); });
        // The cross-fade may not step beyond either steady state.
        const size_t at = 24000;
        const size_t window = size_t(0.030 * 48000);
        const double steady = std::max(A::MaxStep(switched.mLeft.data(), at - window, at),
                                       A::MaxStep(switched.mLeft.data(), at + 960, at + 960 + window));
        EXPECT_LE(A::MaxStep(switched.mLeft.data(), at - 1, at + 960), 1.1 * steady) << (on ? "on" : "off");
        if (!on)
        {
            const auto reference = Chord({}, 1.0);
            const size_t settled = at + 4800;
            EXPECT_TRUE(std::equal(switched.mLeft.begin() + settled, switched.mLeft.end(),
                                   reference.mLeft.begin() + settled));
        }
    }
}

// Every key, inside and outside the piano's range, at the extreme rates and
// the extreme voicings: finite, no subnormals, bounded.
TEST(ToneEngineSound, EveryKeyAtEveryRateIsClean)
{
    for (int rate : {11025, 192000})
        for (int note = 0; note < 128; note += 3)
        {
            const auto x = Note(
                note, 1.0f, 0.2,
                [](EngineSession& s)
                {
                    s.Set(TONE_PARAM_PICKUP_DISTANCE, 0.2f);
                    s.Set(TONE_PARAM_PITCH_BEND, 200.0f);
                    s.Set(TONE_PARAM_TONEBAR_RESONANCE, 1.245f);
                    SetHardness(s, 1.0);
                },
                rate);
            EXPECT_LT(A::Peak(x.data(), x.size()), 1.0) << "note " << note << " rate " << rate;
        }
}

// Hammering one key with the pedal down piles energy into its tine; the
// pickup stays within its range and the output bounded.
TEST(ToneEngineSound, RepeatedStrikesStayBounded)
{
    EngineSession s;
    s.Set(TONE_PARAM_PICKUP_DISTANCE, 0.2f);
    s.Set(TONE_PARAM_SUSTAIN, 1.0f);
    SStereo out;
    for (int i = 0; i < 40; ++i)
    {
        s.NoteOn(45, 1.0f);
        s.Render(out, 1091); // about one period of the note, so strikes pile up in phase
    }
    ExpectClean(out, "re-strikes");
    EXPECT_LT(A::Peak(out.mLeft.data(), out.mLeft.size()), 1.0);
}

TEST(ToneEngineSound, VoiceCountNeverExceedsTheLimit)
{
    for (float limit : {1.0f, 4.0f, 16.0f, 256.0f})
    {
        EngineSession s;
        s.Set(TONE_PARAM_POLYPHONY, limit);
        s.Set(TONE_PARAM_SUSTAIN, 1.0f);
        SStereo out;
        for (int i = 0; i < 300; ++i)
        {
            s.NoteOn((i * 29 + 5) % 128, 0.2f + 0.7f * float(i % 5) / 4.0f);
            EXPECT_LE(s.Get(TONE_PARAM_SOUNDING_VOICES), limit);
            if (i % 3 == 0)
                s.Render(out, 32);
            EXPECT_LE(s.Get(TONE_PARAM_SOUNDING_VOICES), limit);
        }
        if (limit == 256.0f)
        {
            EXPECT_EQ(s.Get(TONE_PARAM_SOUNDING_VOICES), 128.0f); // one voice per key
        }
        ExpectClean(out, "storm");
    }
}

} // namespace
} // namespace Vantrel::ToneEngine::Test
