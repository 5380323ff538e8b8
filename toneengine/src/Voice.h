#pragma once

// One electric-piano voice: a felt hammer striking a tine whose first mode is
// coupled to a tonebar, read by a magnetic pickup. The modes are complex
// one-pole rotators; while no force acts they are rendered from per-block
// tables of the rotator's powers, which vectorise across the block.

#include "ModelData.h"

#include <cstdint>

namespace Vantrel::ToneEngine
{

constexpr int kBlock = 32; // control period and largest render chunk
constexpr int kLanes = 16; // tine/tonebar pair + upper modes

// What a note-on reads from the instance.
struct SVoiceSetup
{
    const SModel* mModel;
    const SKeyScale* mKeys;
    const SExcitation* mExcitation;
    const float* mParams;
    double mSampleRate;
    uint64_t mSeed;
};

// Per-block values shared by every voice.
struct SVoiceControl
{
    double mSampleRate;
    double mPitch; // tuning * 2^(bend / 1200)
    float mSustain;
    float mDamperDistance;
    float mDampGlide; // per-chunk step of the damper glide
    float mAlignFrom, mAlignTo;
    float mDistanceFrom, mDistanceTo; // (0.8 / distance)^0.6
};

class Voice
{
public:
    enum class Phase : uint8_t
    {
        kFree,
        kNote,
        kFading
    };

    void Start(int note, float velocity, const SVoiceSetup& setup, uint64_t age);
    // A note struck again while it sounds: the resonators keep their state.
    void Restrike(float velocity, const SVoiceSetup& setup, uint64_t age);
    void Release(float velocity);
    void BeginFade(double seconds, double sampleRate);
    // Gives the voice up for another: it fades over at least 4 ms, or ends
    // at once (returning true) if it has not sounded yet.
    bool Steal(double sampleRate);
    void Kill() { mPhase = Phase::kFree; }

    // Once per chunk, before Render: damping, coefficients, voice end.
    void Control(const SVoiceControl& control);
    // Control for up to kControlGroup voices at once, one voice per vector
    // lane (eight with AVX2, four on the SSE2 baseline); each voice ends in
    // the same state, to the bit, as after its own Control.
    static constexpr int kControlGroup = 8;
    static void ControlGroup(Voice* const* voices, int count, const SVoiceControl& control);
    void Render(float* left, float* right, int frames, const SVoiceControl& control);
    // a.Render, then b.Render, with the same result.
    static void RenderPair(Voice& a, Voice& b, float* left, float* right, int frames,
                           const SVoiceControl& control);

    // For tests: every voice renders on the SSE2 baseline even where the
    // AVX2/FMA path is available (which HasWidePath tells).
    static void ForceBaselinePath(bool baseline);
    static bool HasWidePath();
    // For tests: RenderPair renders its voices one after the other.
    static void ForceSingleRender(bool single);

    // Asks the cache for the state Control reads first.
    void Prefetch() const
    {
        __builtin_prefetch(&mWr[0]);
        __builtin_prefetch(&mWi[0]);
        __builtin_prefetch(&mRatio[0]);
        __builtin_prefetch(&mPhase);
        __builtin_prefetch(&mDamp);
        __builtin_prefetch(&mGain);
    }

    Phase GetPhase() const { return mPhase; }
    int Note() const { return mNote; }
    bool KeyDown() const { return mKeyDown; }
    uint64_t Age() const { return mAge; }
    // Upper bound of the voice's output amplitude, for stealing and ending.
    float Level() const { return mLevelBound; }

private:
    void Excite(float velocity, const SVoiceSetup& setup);
    void UpdateCoefficients(double sampleRate, double factor);
    void PickupCoefficients(float align, float distance, float& offset, float& sensitivity);
    void ExpandPickup(float align, float distance)
    {
        if (align != mExpandedAlign || distance != mExpandedDistance)
            ExpandPickupAt(align, distance);
    }
    void ExpandPickupAt(float align, float distance);
    double CurrentFactor(const SVoiceControl& control) const;
    // Control's steps around the modal sums: the damper glide and pickup
    // before them (returning the pickup offset), and after them the modes
    // the sums dropped, the damping, the coefficients and the voice's end;
    // level is the level bound without the excitation.
    float ControlBegin(const SVoiceControl& control);
    void ControlEnd(const SVoiceControl& control, float modal, float level, uint32_t dropped, double factor);
    // The modes in use whose magnitude times frequency ratio is below pruneBelow.
    uint32_t DroppedModes(float pruneBelow) const;
    struct SPickupInput
    {
        float mLo, mHi; // the displacement's range
        float mScale;   // output per unit of flux change
    };
    template <bool kWide>
    __attribute__((always_inline)) inline bool RenderModes(float* x, int frames, const SVoiceControl& control,
                                                           SPickupInput& pickup);
    __attribute__((always_inline)) inline void RenderOutput(const float* __restrict y, float* __restrict left,
                                                            float* __restrict right, int frames,
                                                            const SVoiceControl& control);
    template <bool kWide>
    __attribute__((always_inline)) inline void RenderWith(float* left, float* right, int frames,
                                                          const SVoiceControl& control);
    void RenderBaseline(float* left, float* right, int frames, const SVoiceControl& control);

    // Each lane's powers 0..31 of its rotator, real parts then imaginary
    // parts in four whole cache lines, so that a chunk's sum streams
    // through one lane after the other; power 32 (the step over a full
    // chunk) beside them.
    struct alignas(64) SPowers
    {
        float mR[kBlock];
        float mI[kBlock];
    };
    SPowers mT[kLanes];
    alignas(16) float mEr[kLanes];
    alignas(16) float mEi[kLanes];
    static_assert(sizeof(SPowers) == 2 * kBlock * sizeof(float), "the lanes' powers follow without a gap");
    // Lane l's rotator to the power i, 0 <= i <= kBlock.
    float PowerR(int l, int i) const { return i < kBlock ? mT[l].mR[i] : mEr[l]; }
    float PowerI(int l, int i) const { return i < kBlock ? mT[l].mI[i] : mEi[l]; }
    alignas(16) float mWr[kLanes];
    alignas(16) float mWi[kLanes];
    float mMr[kLanes], mMi[kLanes]; // rotator per sample
    float mGr[kLanes], mGi[kLanes]; // force input gain
    double mSigma[kLanes];          // natural decay rate, 1/s
    double mDecay[kLanes];          // exp(-sigma / rate), at the rate mRate
    double mOmega[kLanes];          // angular frequency at the note-on tuning, rad/s
    float mRatio[kLanes];           // frequency relative to the first mode
    uint32_t mLanes = 0;            // lanes in use
    uint32_t mActive = 0;           // lanes with energy
    uint32_t mUsable = 0;           // lanes below 0.45 fs

    Phase mPhase = Phase::kFree;
    int mNote = 0;
    bool mKeyDown = false;
    uint64_t mAge = 0;

    double mTuningAtStart = 440.0;
    double mFactor = 1.0;
    double mRate = 0.0;
    float mDamp = 0.0f;                         // damping at the end of the chunk, 0..1
    float mDampFrom = 0.0f;                     // and at its start
    double mDamperMin = 0.05, mDamperMax = 1.0; // damper T60 at distance 0 and 1, s
    float mDampedFrom = 0.0f;                   // modal level when damping began
    bool mDamping = false;

    // Hammer contact.
    int mContactPos = 0;
    int mContactLength = 0;
    double mContactAmp = 0.0;
    double mContactCos = 1.0, mContactSin = 0.0, mContactStepCos = 1.0, mContactStepSin = 0.0;

    // Contact and damper noise.
    const float* mNoiseA = nullptr;
    const float* mNoiseB = nullptr;
    float mNoiseMix = 0.0f;
    uint32_t mNoiseTableLength = 0;
    double mNoisePos = 0.0;
    double mNoiseLength = 0.0;
    double mNoiseTime = 0.0;
    double mNoiseCos = 1.0, mNoiseSin = 0.0, mNoiseStepCos = 1.0, mNoiseStepSin = 0.0;
    float mNoiseAmp = 0.0f;
    const float* mThud = nullptr;
    uint32_t mThudTableLength = 0;
    double mThudPos = -1.0;
    float mThudAmp = 0.0f;
    float mThudLevel = 0.0f;
    double mThudCos = 1.0, mThudSin = 0.0;

    // Pickup flux coefficients, and the same polynomial re-expanded around
    // the rest position for the current alignment and distance.
    float mC[Format::kPickupOrder] = {};
    float mD[Format::kPickupOrder] = {};
    float mExpandedAlign = -1.0f, mExpandedDistance = -1.0f;
    float mPickupLo = -2.2f, mPickupHi = 2.2f; // the displacement's range, set with the expansion
    float mOffsetMin = 0.1f, mOffsetMax = 0.6f, mSensitivity = 0.6f;
    float mPrevX = 0.0f;
    float mSensitivityKey = -1.0f, mSensitivityValue = 0.0f;
    float mDamperKey = -1.0f;
    double mSigmaDamper = 0.0;

    float mGain = 0.0f; // level at the pickup
    float mGainTarget = 0.0f;
    float mOutScale = 0.0f; // gain / normalised first-mode frequency
    float mPanL = 1.0f, mPanR = 1.0f;
    float mFade = 1.0f; // linear fade position, 1 .. 0
    float mFadeStep = 0.0f;
    bool mFresh = true; // nothing rendered since the note-on
    float mLevelBound = 0.0f;
};

} // namespace Vantrel::ToneEngine
