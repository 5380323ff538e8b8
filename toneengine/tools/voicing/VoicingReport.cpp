// Prints the voicing table of the tone engine: decay notches and beating,
// pitch, bell, velocity range and steals per note for the default profile,
// what each voicing knob's travel changes, and the worst value of each for
// every profile.
//
// usage: voicing-report [profile]
//        voicing-report knobs [profile]   (the knob table alone)

#include "VoicingMeasures.h"

#include "tone_engine_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace V = Vantrel::ToneEngine::Voicing;

namespace
{
// One note per octave, E to E. Keys 102 to 108 have their own loop in Profile, which looks at
// beating instead.
const int kDecayNotes[] = {28, 40, 52, 64, 76, 88, 100};
const int kDynamicsNotes[] = {40, 60, 84};
// Five notes at three velocities give 15 KnobChange calls per knob. KnobTable's heading spells
// these notes and velocities out as text, so a change here must be made there too.
const int kKnobNotes[] = {40, 52, 64, 76, 88};
// MIDI velocities, divided by 127 only at the call: 80 becomes about 0.63. The list has to keep
// 80, or the bracketed column prints its start value of 1e9.
const float kKnobVelocities[] = {40.0f, 80.0f, 120.0f};
const V::StealPath kPaths[] = {V::StealPath::kLimit, V::StealPath::kLowered, V::StealPath::kRestrike,
                               V::StealPath::kStorm};

// Start values are chosen so that the first measurement replaces them: 0 or -1e9 where the largest
// value is kept, 1e9 where the smallest is. The loudest bell starts at -1e9 because its level in
// dB can be negative.
struct SWorst
{
    double mNotch = 0, mNotchMax = 0, mCents = 0, mDrift = 0, mSpan = 1e9, mMinStep = 1e9, mMaxStep = 0;
    double mStep = 0, mCurvature = 0, mBellLoud = -1e9, mBellQuiet = 1e9, mBeat = 0;
};

// Each knob's 0 against its 1, all else at the profile's values: the mean
// over the notes and velocities, and the least at velocity 80.
void KnobTable(int state)
{
    std::printf(
        "knob travel 0 against 1, profile %d, notes 40-88, velocities 40/80/120 (mean; least at "
        "velocity 80 in brackets)\n"
        " knob              | partials 2-6 dB | level dB | decay to -20 dB | attack >4 kHz dB | release  | "
        "loudest partial dB\n",
        state);
    // The cast relies on Knob's enumerators running from 0 without gaps and on kKnobCount matching
    // them.
    for (int k = 0; k < V::kKnobCount; ++k)
    {
        const auto knob = V::Knob(k);
        double sum[6] = {}, least[6];
        std::fill(std::begin(least), std::end(least), 1e9);
        int count = 0;
        for (int note : kKnobNotes)
            for (float velocity : kKnobVelocities)
            {
                const auto c = V::KnobChange(tone_callback, state, knob, note, velocity / 127.0f);
                // This order is the column order of the heading and of the printf below; sum and
                // least use the same indices.
                const double v[6] = {c.mPartialsDb, c.mLevelDb,      c.mDecayRatio,
                                     c.mAttackDb,   c.mReleaseRatio, c.mLoudPartialDb};
                for (int i = 0; i < 6; ++i)
                {
                    sum[i] += v[i];
                    // The exact float comparison holds because velocity is still the undivided
                    // value from the table.
                    if (velocity == 80.0f)
                        least[i] = std::min(least[i], v[i]);
                }
                ++count;
            }
        // Plain arithmetic mean, for the ratios too: x1.0 and x3.0 average to x2.0.
        for (double& v : sum)
            v /= count;
        std::printf(" %-17s | %5.1f (%5.1f)   | %4.1f (%4.1f) | x%4.2f (x%4.2f) | %5.1f (%5.1f)    | x%4.2f "
                    "(x%4.2f) | "
                    "%4.1f (%4.1f)\n",
                    V::KnobName(knob), sum[0], least[0], sum[1], least[1], sum[2], least[2], sum[3], least[3],
                    sum[4], least[4], sum[5], least[5]);
    }
}

// Measures one profile and returns its worst values. The print flag changes only the output, so
// the returned numbers come from the same measurements either way.
SWorst Profile(int state, bool print)
{
    SWorst w;
    if (print)
        std::printf(
            "profile %d\n note | notch dB | notch dB (idx30 max) | T60 s | T60 s (idx30 max) | pitch c | "
            "drift c | bell dB | bell ratio\n",
            state);
    for (int note : kDecayNotes)
    {
        const auto decay = V::Decay(tone_callback, state, note);
        // The same note again with an explicit tonebar resonance in place of the argument's
        // default of -1. Its notch gets a worst value of its own, while its T60 is only printed.
        const auto decayMax = V::Decay(tone_callback, state, note, 1.245f);
        const auto pitch = V::Pitch(tone_callback, state, note);
        const auto bell = V::Bell(tone_callback, state, note);
        if (print)
            std::printf(" %4d | %8.2f | %20.2f | %5.1f | %17.1f | %7.2f | %7.2f | %7.1f | %10.2f\n", note,
                        decay.mNotchDb, decayMax.mNotchDb, decay.mT60, decayMax.mT60, pitch.mCents,
                        pitch.mDrift, bell.mLevelDb, bell.mRatio);
        w.mNotch = std::max(w.mNotch, decay.mNotchDb);
        w.mNotchMax = std::max(w.mNotchMax, decayMax.mNotchDb);
    }
    // The top keys decay fast and bend: beating is what is measured there.
    if (print)
        std::printf(" note | beat dB (two-slope residual) | notch dB\n");
    // Only the beating of these keys enters the worst values. Their notch is printed but left out
    // of mNotch, which covers kDecayNotes alone.
    for (int note = 102; note <= 108; ++note)
    {
        const auto decay = V::Decay(tone_callback, state, note);
        if (print)
            std::printf(" %4d | %28.2f | %8.2f\n", note, decay.mBeatDb, decay.mNotchDb);
        w.mBeat = std::max(w.mBeat, decay.mBeatDb);
    }
    // Goes through every key in the range, so a worst pitch, drift or bell can belong to a note
    // that the table above does not list.
    for (int note = 21; note <= 104; ++note)
    {
        const auto pitch = V::Pitch(tone_callback, state, note);
        // Magnitudes, so flat counts like sharp: -7 cents beats +5. Without fabs a flat note could
        // never exceed the starting 0.
        w.mCents = std::max(w.mCents, std::fabs(pitch.mCents));
        w.mDrift = std::max(w.mDrift, std::fabs(pitch.mDrift));
        const auto bell = V::Bell(tone_callback, state, note);
        // An SBell left at its defaults is not audible and has a level of -300 dB; counting one
        // would drag mBellQuiet down to that figure.
        if (bell.mAudible)
        {
            w.mBellLoud = std::max(w.mBellLoud, bell.mLevelDb);
            w.mBellQuiet = std::min(w.mBellQuiet, bell.mLevelDb);
        }
    }
    if (print)
        std::printf(" note | velocity span dB | smallest step dB | largest step dB | increasing\n");
    for (int note : kDynamicsNotes)
    {
        const auto d = V::Dynamics(tone_callback, state, note);
        if (print)
            std::printf(" %4d | %16.1f | %16.3f | %15.3f | %s\n", note, d.mSpanDb, d.mMinStepDb, d.mMaxStepDb,
                        d.mIncreasing ? "yes" : "no");
        // A narrow span is the bad case, so the smallest is kept. Steps are kept at both ends,
        // since one that is too small or too large matters; mIncreasing is only printed.
        w.mSpan = std::min(w.mSpan, d.mSpanDb);
        w.mMinStep = std::min(w.mMinStep, d.mMinStepDb);
        w.mMaxStep = std::max(w.mMaxStep, d.mMaxStepDb);
    }
    if (print)
        std::printf(
            " steal    | note | step ratio | curvature ratio | output step | output curvature | fade ms\n");
    // Four paths at three notes make twelve steals. The worst values take the stolen voices' own
    // step and curvature; the whole-output ratios and the fade time are only printed.
    for (V::StealPath path : kPaths)
        for (int note : {33, 60, 84})
        {
            const auto s = V::Steal(tone_callback, state, path, note);
            if (print)
                std::printf(" %-8s | %4d | %10.2f | %15.2f | %11.2f | %16.2f | %7.1f\n",
                            V::StealPathName(path), note, s.mStepRatio, s.mCurvatureRatio, s.mOutputStepRatio,
                            s.mOutputCurvatureRatio, s.mFadeMs);
            w.mStep = std::max(w.mStep, s.mStepRatio);
            w.mCurvature = std::max(w.mCurvature, s.mCurvatureRatio);
        }
    return w;
}
} // namespace

int main(int argc, char** argv)
{
    // The optional word shifts the profile argument by one: "knobs 3" reads argv[2], a plain "3"
    // reads argv[1]. With no profile given, TONE_DEFAULT_STATE is used.
    const bool knobsOnly = argc > 1 && std::string(argv[1]) == "knobs";
    const int first = knobsOnly ? 2 : 1;
    const int shown = argc > first ? std::atoi(argv[first]) : TONE_DEFAULT_STATE;
    // Rejected before anything is rendered, because the number goes on as the state of every
    // measurement.
    if (shown < 0 || shown >= TONE_STATE_COUNT)
    {
        std::fprintf(stderr, "usage: %s [knobs] [profile 0-%d]\n", argv[0], TONE_STATE_COUNT - 1);
        return 2;
    }
    if (knobsOnly)
    {
        KnobTable(shown);
        return 0;
    }
    Profile(shown, true);
    std::printf("\n");
    KnobTable(shown);
    std::printf(
        "\nworst per profile (keys 21-104 for pitch and bell: the bell of the top keys lies above 0.45 fs)\n"
        " profile | notch dB | notch idx30 max | beat dB 102-108 | pitch c | drift c | span dB | steps dB    "
        "| "
        "steal step | steal curv | bell dB\n");
    // Runs the full set of measurements again for each profile, including the one just shown, and
    // prints one line for each.
    for (int state = 0; state < TONE_STATE_COUNT; ++state)
    {
        const SWorst w = Profile(state, false);
        std::printf(
            " %7d | %8.2f | %15.2f | %15.2f | %7.2f | %7.2f | %7.1f | %5.3f-%5.3f | %10.2f | %10.2f | "
            "%5.1f..%5.1f\n",
            state, w.mNotch, w.mNotchMax, w.mBeat, w.mCents, w.mDrift, w.mSpan, w.mMinStep, w.mMaxStep,
            w.mStep, w.mCurvature, w.mBellQuiet, w.mBellLoud);
    }
    return 0;
}
