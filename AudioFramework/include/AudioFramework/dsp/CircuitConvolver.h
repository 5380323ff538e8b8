#pragma once

#include "AudioFramework/dsp/AmpOutputStage.h"
#include "AudioFramework/dsp/AmpReverbMixer.h"
#include "AudioFramework/dsp/AmpToneStack.h"
#include "AudioFramework/dsp/CabinetConvolver.h"
#include "AudioFramework/dsp/ModuleContract.h"

#include <cstdint>
#include <memory>

namespace Vantrel::dsp
{

// Audio taper of the guitar amplifier's potentiometers; AT(1) = 1.
inline float AmpAudioTaper(float x)
{
    return ((((0.06325924f * x + 0.031043354f) * x + 0.20529938f) * x + 0.319114f) * x + 0.38128403f) * x;
}

// A peaking section in the form the amplifier uses (bandwidth B Hz, gain G,
// centre F Hz).
struct AmpPeakingSection
{
    float b0 = 1.0f, a1 = 0.0f, b2 = 0.0f, a2 = 0.0f;
    float z1 = 0.0f, z2 = 0.0f;

    void Set(float B, float G, float F, float fs);
    void Clear() { z1 = z2 = 0.0f; }
    float Process(float x)
    {
        const float y = b0 * x + z1;
        z1 = z2 + a1 * (x - y);
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Four peaking sections in series over count (1-32) samples of y, in place:
// the same bits as each sample through sections[0] .. sections[3] in turn.
void RunPeakingCascade(AmpPeakingSection* sections, float* y, int32_t count);

// The guitar amplifier of the effects chain: a mono circuit model of a valve
// amplifier with a spring-reverb channel (a convolution through the
// CabinetConvolver), an optical tremolo, a master volume with pull switch, an
// output transformer and a loudspeaker, followed by a model of the cone's
// radiation to a microphone on or off its axis.
class CircuitConvolver
{
public:
    enum Parameter
    {
        kBass,
        kMid,
        kTreble,
        kVolume,
        kBright,
        kReverbLevel,
        kSpeed,
        kIntensity,
        kMvPulled,
        kMasterVolume,
        kOnAxis,
        kNumParameters
    };
    static const char* const kParameterNames[kNumParameters];
    static constexpr int kInputs = 1;
    static constexpr int kOutputs = 1;
    static constexpr int kMaxTaps = 128;
    static constexpr int kPathLineSize = 64;

    // Binds the parameters to their own slots and sets the constants of
    // 44,100 Hz. No impulse is prepared until a rate is asked for
    // (PrepareForRate, SetSampleRate, or a block at a rate without impulses).
    CircuitConvolver();
    ~CircuitConvolver();
    CircuitConvolver(const CircuitConvolver&) = delete;
    CircuitConvolver& operator=(const CircuitConvolver&) = delete;

    ModuleParamSlots<kNumParameters> mParams;

    int32_t BindParameter(const char* name, int32_t index, float* source);
    // The chain's direct write of a parameter value (index 0-10).
    void SetParameter(int index, float value);

    // Rate constants, a reset and a forced control update, and nothing for
    // the impulses. Allocates nothing and never waits.
    void SetRateConstants(float fs);
    // Rate constants, a reset and a forced control update; posts the impulse
    // preparation for the rate (unless the impulses are already those of the
    // rate) and returns at once. Allocates nothing and never waits, so the
    // audio thread may call it; the impulses are adopted at a later block.
    void SetSampleRate(float fs);
    // SetSampleRate, then waits until the impulses for the rate are ready, so
    // that the first block at the rate already has its reverb. It blocks: set-up
    // threads only.
    void PrepareForRate(float fs);
    // Has the impulses of the hosts' usual rates prepared ahead, off the
    // calling thread, so that the host's set-up at one of them finds them
    // ready: this amplifier's own for 48 kHz (adopted by PrepareForRate at that
    // rate without a new request), the process's for 44.1 kHz
    // (CabinetConvolver::AnticipateRates). Changes nothing of the sound before
    // the set-up. Returns at once.
    void AnticipateUsualRates();
    void Reset();
    // Reset, and the controls' glides back to where a new amplifier starts
    // them (from the values of its construction). Settings stay.
    void Restart();
    // Ends the amplifier's sound at once and keeps it powered, as a host's
    // reset wants it: the supplies and the circuit's states stay (a discharged
    // circuit would rise again), the reverb's history, the radiation lines and
    // the output filters are cleared and the tremolo starts again. The circuit
    // lets go of what it held by running on silence, its output discarded;
    // that silent state is kept, and a later hush at the same settings and
    // supplies takes it back instead of running again. The run costs about a
    // quarter of a second of the amplifier's work: a set-up thread's call.
    // Allocates nothing.
    void Hush();
    // Hush for the audio thread: the quiet state taken back when it holds,
    // else the run on silence goes on over the next blocks of Process in
    // place of their input, their output silent; each block runs its own
    // frames and kHushExtraPeriods control periods more.
    void BeginHush();
    bool Hushing() const { return mHushLeft > 0; }
    static constexpr int32_t kHushExtraPeriods = 3;
    int32_t Process(const float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo* info);
    void UpdateControls(bool force);

    CabinetConvolver& Cabinet() { return *mCabinet; }
    // Test access: the block buffer shared with the convolver, the three
    // supplies, the tremolo and radiation state.
    float Supply(int k) const;
    float TremoloFrequency() const { return mTremoloFrequency; }
    float LdrResistance() const { return mLdr; }
    float Microphone() const { return mMic; }
    float SampleRate() const { return mFs; }
    float Smoothed(int k) const { return mSmooth[k]; }
    // The reverb send written and the return read at each position of the
    // last 32-sample block.
    const float* LastSends() const { return mSendTrace; }
    const float* LastReturns() const { return mReturnTrace; }
    const AmpPeakingSection& OutputPeak(int k) const { return mOutPeaks[k]; }
    const AmpPeakingSection& PointPeak(int point, int k) const { return mPointPeaks[point][k]; }
    // The output filter set's three branches on one input sample, from cleared
    // state, for checks of its formulas.
    void OutputBranchCoefficients(float* lowpass, float* q1, float* q2) const;
    // The radiation kernel of a microphone point (0-2) at the current rate,
    // its taps in h; and that kernel's line run over n inputs from a cleared
    // history in stretches of at most `stretch` (1-32) inputs, as the block
    // loop runs it. For checks against a direct convolution; set-up threads.
    int RadiationKernel(int point, const float*& h) const;
    void RunRadiationKernel(int point, const float* x, float* y, int n, int stretch) const;
    // Test hook: the circuit and the radiation's sections always run sample
    // by sample and section by section, never side by side in vector lanes;
    // the output is the same.
    void UsePlainCircuitLoop(bool plain) { mPlainLoop = plain; }
    // Replaces the reverb with a fixed impulse (test hook), on a set-up thread.
    void SetReverbImpulseForTest(const Platform::ImpulseBuffer& impulse);

private:
    struct KernelLine
    {
        int taps = 1;
        alignas(16) float h[kMaxTaps] = {};
        // The last taps - 1 inputs, oldest first, then room for a control
        // period's inputs and for the reads of the taps beyond the kernel.
        float history[2 * kMaxTaps + 40] = {};
        void Clear();
        // Filters count <= 32 inputs.
        void Run(const float* x, float* y, int count);
    };

    struct Biquad
    {
        float b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
        float Process(float x)
        {
            const float y = b0 * x + z1;
            z1 = b1 * x - a1 * y + z2;
            z2 = b2 * x - a2 * y;
            return y;
        }
    };

    void ApplyMicrophone();
    void UpdatePathRead();
    // The tremolo's resistance over a stretch; the circuit up to the
    // loudspeaker cone, and the cone's radiation to the microphone with the
    // output filters, one sample each.
    void Tremolo(float* ldr, int32_t count);
    template <bool kSupplyRising> float CircuitSample(float x, int32_t i);
    template <bool kSteadyLoad, bool kSupplyRising>
    void CircuitLanes(const float* x, float* cone, int32_t count);
    void Radiation(const float* cone, float* y, int32_t count);
    // The per-sample loops, compiled once per instruction set; false when an
    // output sample is not finite.
    bool RunBlock(const float* x, float* y, int32_t n);

    // What a hush keeps: the circuit settled on silence at these settings and
    // supplies.
    struct QuietState
    {
        bool valid = false;
        float fs = 0.0f;
        float values[kNumParameters] = {};
        float smooth[kNumParameters] = {};
        float target[kNumParameters] = {};
        float supplies[3] = {};
        AmpToneStack tone;
        AmpReverbMixer mixer;
        AmpOutputStage output;
        float inZ = 0, phase = 0, bulbZ = 0, ldr = 0, ldrTargetPrev = 0, vPrev = 0;
    };
    int HushLength() const;
    bool QuietStateHolds() const;
    void KeepQuietState();
    void TakeQuietState();
    void RestartTremolo();
    // The reverb's history, the radiation lines and the output filters.
    void ClearSoundMemory();
    void EndHush();

    std::unique_ptr<CabinetConvolver> mCabinet;
    float mBlock[32] = {};
    float mSendTrace[32] = {};
    float mReturnTrace[32] = {};
    int mPos = 0;

    float mFs = 44100.0f;
    float mK = 88200.0f;
    float mInterval = 32.0f;
    int mMask = 31;
    float mW = 0.0f;
    float mSlew = 0.0f;
    float mKs = 0.0f;

    float mLastSeen[kNumParameters];
    float mTarget[kNumParameters] = {};
    float mSmooth[kNumParameters] = {};

    AmpToneStack mTone;
    AmpReverbMixer mMixer;
    AmpOutputStage mOutput;

    float mInB = 0, mInA = 0, mInZ = 0;

    float mTremoloFrequency = 0, mTremoloAmplitude = 0, mPhase = 0, mPhaseInc = 0;
    float mBulbB0 = 0, mBulbB1 = 0, mBulbA1 = 0, mBulbZ = 0;
    float mLdrFastG = 0, mLdrFastA = 0, mLdrSlowG = 0, mLdrSlowA = 0;
    float mLdr = 0, mLdrTargetPrev = 0;

    KernelLine mLines[3];
    float mPath[kPathLineSize] = {};
    int mPathLength = 1;
    int mPathWrite = 0, mPathRead = 0, mPathRead2 = 0;
    float mPathFraction = 0;
    float mD2 = 0, mD13 = 0;
    float mMic = 0;
    float mGainDirect = 0, mGainReflected = 0;
    float mG[4] = {};
    float mVPrev = 0;
    bool mPointHasPeaks[3] = {};
    AmpPeakingSection mPointPeaks[3][2];
    AmpPeakingSection mOutPeaks[4];
    float mLpB = 0, mLpA = 0, mLpZ = 0;
    Biquad mQ1, mQ2;

    bool mPlainLoop = false;
    // Samples of the run on silence still to go, and the reverb's return held
    // silent meanwhile.
    int32_t mHushLeft = 0;
    bool mReturnSilent = false;
    QuietState mQuiet;
    float mSeenRate = 0.0f;
    bool mRatePending = false;
    float mRequestedRate = 0.0f;
    uint32_t mRequestSerial = 0;
    // The request posted by AnticipateUsualRates, not yet taken up by a set-up.
    bool mSpeculative = false;
};

} // namespace Vantrel::dsp
