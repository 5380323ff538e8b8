#pragma once

// Measurements of the engine's voicing on rendered notes: decay notches and
// beating, pitch, velocity range, steals, the strike's bell and what each
// voicing knob does. Shared by the sound
// tests (which assert them) and voicing-report (which prints them). Not
// real-time code.

#include "tone_engine.h"

#include <string>
#include <vector>

namespace Vantrel::ToneEngine::Voicing
{

// One started engine and instance with a model state loaded and prepared.
class Probe
{
public:
    Probe(ToneCallbackFn entry, int state, int rate = 48000);
    ~Probe();
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    void Set(int index, float value);
    float Get(int index);
    void NoteOn(int note, float velocity);
    void NoteOff(int note, float velocity = 0.5f);
    // Appends frames of the mono mix, rendered in 32-frame blocks.
    void Render(std::vector<float>& mono, size_t frames);
    double Rate() const { return mRate; }

private:
    int64_t Op(int32_t op, ToneBlock* block);
    ToneCallbackFn mEntry;
    void* mHandle = nullptr;
    double mRate;
};

double NoteHz(int note);

// A note struck at the state's defaults after a short settling block, held.
std::vector<float> HeldNote(ToneCallbackFn entry, int state, int note, float velocity, double seconds,
                            float tonebarResonance = -1.0f);

struct SDecay
{
    double mNotchDb = 0.0; // deepest notch of the RMS envelope after 50 ms
    // RMS residual of that envelope about the closest sum of two decaying
    // exponentials: beating shows, a smoothly bending decay does not.
    double mBeatDb = 0.0;
    double mT60 = 0.0; // of the fundamental, s
};
// Held 8 s at velocity 80; envelope frames of whole periods, at least 20 ms.
SDecay Decay(ToneCallbackFn entry, int state, int note, float tonebarResonance = -1.0f);

struct SPitch
{
    double mCents = 0.0; // over 0.1-1.0 s, against equal temperament
    double mDrift = 0.0; // pitch over 1-3 s minus that
};
SPitch Pitch(ToneCallbackFn entry, int state, int note);

struct SDynamics
{
    double mSpanDb = 0.0; // velocity 1 to 127, RMS of the first 200 ms
    double mMinStepDb = 0.0, mMaxStepDb = 0.0;
    bool mIncreasing = true;
};
SDynamics Dynamics(ToneCallbackFn entry, int state, int note);

enum class StealPath
{
    kLimit,    // voice limit reached by a new note
    kLowered,  // voice limit lowered under sounding notes
    kRestrike, // a stolen key struck again while its old voice fades
    kStorm,    // 256 notes stolen within one block
};
const char* StealPathName(StealPath path);

struct SSteal
{
    // The stolen voices' output (the render minus the survivors alone) at
    // and after the steal, against the same output in the 20 ms before it.
    double mStepRatio = 0.0;
    double mCurvatureRatio = 0.0;
    // The whole output in the 20 ms from the steal against the survivors'
    // (the new note's) own output there.
    double mOutputStepRatio = 0.0;
    double mOutputCurvatureRatio = 0.0;
    double mFadeMs = 0.0; // until the stolen output stays 60 dB below its level at the steal
};
SSteal Steal(ToneCallbackFn entry, int state, StealPath path, int note);

struct SBell
{
    double mLevelDb = -300.0; // strongest inharmonic partial against the strongest partial
    double mRatio = 0.0;      // its frequency over f0
    bool mAudible = false;    // below 0.45 fs
};
// Velocity 100; the first 30 ms, or for low notes enough periods to resolve
// the harmonics.
SBell Bell(ToneCallbackFn entry, int state, int note);

// The seven voicing knobs a player turns, at their normalised travel 0..1
// (linear over the parameter's range; hardness drives the three felt
// coefficients together, as the host does).
enum class Knob
{
    kPickupDistance,
    kPickupAlignment,
    kTonebarResonance,
    kDamperDistance,
    kDynamics,
    kHammerHardness,
    kHammerNoise,
};
constexpr int kKnobCount = 7;
const char* KnobName(Knob knob);
void SetKnob(Probe& probe, Knob knob, double travel);

// One note at one knob setting: struck, held 0.5 s, released.
struct SKnobNote
{
    double mPartialsDb = 0.0; // harmonics 2-6 together against the fundamental, first 300 ms
    double mLevelDb = 0.0;    // RMS of the first 300 ms
    double mDecay20 = 0.0;    // s until the held note's envelope stays 20 dB below its peak (at most 24)
    double mAttackDb = 0.0;   // energy above 4 kHz in the first 30 ms
    double mRelease = 0.0;    // s from the release until 40 dB below
    std::vector<double> mHarmonicsDb; // harmonics 1-12 of the first 300 ms against the strongest
};
SKnobNote KnobNote(ToneCallbackFn entry, int state, Knob knob, double travel, int note, float velocity);

// What a knob's whole travel (0 against 1) changes on one note: dB moved,
// and ratios as the larger over the smaller.
struct SKnobChange
{
    double mPartialsDb = 0.0, mLevelDb = 0.0, mDecayRatio = 1.0, mAttackDb = 0.0, mReleaseRatio = 1.0;
    // The largest move, against the strongest, of any of the first 12
    // harmonics that lies within 40 dB of the strongest at either end.
    double mLoudPartialDb = 0.0;
};
SKnobChange KnobChange(ToneCallbackFn entry, int state, Knob knob, int note, float velocity);

} // namespace Vantrel::ToneEngine::Voicing
