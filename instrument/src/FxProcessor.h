#pragma once

#include "AudioFramework/dsp/ModuleContract.h"

#include <cstdint>
#include <memory>

namespace Vantrel
{
class KernelGlobals;
}

namespace Vantrel::dsp
{
class AnalogDelay;
class AnalogDualPhaser;
class CircuitConvolver;
class Compressor;
class FlangerStereo;
class ModularChorus;
class TS808;
class velmoraPowerAmp;
class velmoraPreamp;
class velmoraTone;
} // namespace Vantrel::dsp

namespace Vantrel
{

// The internal-parameter channels of the effects chain: each effect's
// controls, then the channel that switches it on and off.
namespace FxChannel
{
enum : int32_t
{
    kChorusType = 25,
    kChorusRate = 26,
    kChorusAmount = 27,
    kChorusStereoRate = 28,
    kChorusStereoWidth = 29,
    kChorusDelay = 30,
    kChorusDryWet = 31,
    kChorusOn = 32,
    kFlangerRate = 33,
    kFlangerDepth = 34,
    kFlangerFeedback = 35,
    kFlangerDelay = 36,
    kFlangerWet = 37,
    kFlangerOn = 38,
    kPhaserRate = 39,
    kPhaserDepth = 40,
    kPhaserFeedback = 41,
    kPhaserStereo = 42,
    kPhaserDryWet = 43,
    kPhaserOn = 44,
    kCompressorThreshold = 45,
    kCompressorAttack = 46,
    kCompressorRelease = 47,
    kCompressorRatio = 48,
    kCompressorInputGain = 49,
    kCompressorOutputGain = 50,
    kCompressorOn = 51,
    kOverdriveDrive = 52,
    kOverdriveTone = 53,
    kOverdriveLevel = 54,
    kOverdriveOn = 55,
    kDelayTime = 56,
    kDelayFeedback = 57,
    kDelayFeedbackTone = 58,
    kDelayDepth = 59,
    kDelayRate = 60,
    kDelayWet = 61,
    kDelayOn = 62,
    kFirstCell = kChorusType,
    kLastCell = kDelayWet
};
} // namespace FxChannel

// The instrument's effects chain: input level and tone circuit, four effect
// slots with cross-faded switching per effect type, and the amplifier section
// (guitar amplifier, or the piano's preamplifier and power amplifier).
// Everything is allocated at construction; Process allocates nothing.
class FxProcessor
{
public:
    static constexpr int kBlockSize = 32;
    static constexpr int kSlotCount = 4;
    static constexpr int kFxTypeCount = 6;
    static constexpr int kFirstCellChannel = FxChannel::kFirstCell;
    static constexpr int kCellCount = FxChannel::kLastCell - FxChannel::kFirstCell + 1;

    enum FxType
    {
        kFlanger = 0,
        kPhaser = 1,
        kChorus = 2,
        kDelay = 3,
        kCompressor = 4,
        kOverdrive = 5
    };

    FxProcessor();
    ~FxProcessor();
    FxProcessor(const FxProcessor&) = delete;
    FxProcessor& operator=(const FxProcessor&) = delete;

    void Init(uint8_t* programChunk, KernelGlobals* globals);
    void Shutdown() {}
    // Set-up thread: sections that size themselves for a rate do it here.
    void SetSampleRate(float rate);
    void BindModuleParams();
    // 0 when bound, kBindUnknownName for an unknown parameter; throws
    // std::runtime_error for an unknown module.
    int32_t BindModuleParam(const char* module, const char* parameter, int32_t channel);
    void Process(const float* inLeft, const float* inRight, float* outLeft, float* outRight, bool realtime);
    // Audio thread: every section's sound state (lines, feedback paths,
    // modulation phases, filters, fades, the level's glide) back to where a
    // new chain starts; the settings stay. Clears preallocated memory only.
    void Reset();
    // A host's reset, a preset load: what Reset clears, while the guitar
    // amplifier stays powered and is hushed (CircuitConvolver::Hush): at once
    // when settleNow (set-up threads), else over the next blocks, their
    // amplifier output silent (the audio thread).
    void ClearSound(bool settleNow);

    bool SetModuleChannel(int32_t channel, float value);
    void SetLevel(float linear) { mLevel = linear; }
    void SetAmpParameter(int32_t index, float value);
    void SetAmpEnabled(float value) { mAmpOn = value != 0.0f; }
    void SetToneCircuitParameter(int32_t index, float value);
    void SetToneCircuitChoice(float value) { mToneIsBass = value != 0.0f; }
    void SetPreampParameter(int32_t index, float value);
    void SetPowerAmpEnabled(int32_t value) { mPowerAmpOn = value != 0; }
    void SetSlotType(int32_t slot, int32_t type);
    void SetAmpChoice(int32_t choice) { mAmpChoice = choice; }

    // Read by tests and diagnostics.
    float GetFadeCoefficient() const { return mFadeCoefficient; }
    float GetMix(int type) const { return mMix[type]; }
    float GetMixTarget(int type) const { return mTarget[type]; }
    bool IsTypeOff(int type) const { return mOff[type]; }
    float GetLevel() const { return mLevel; }
    float GetSmoothedLevel() const { return mSmoothedLevel; }
    int32_t GetSlotType(int slot) const { return mSlotTypes[slot]; }
    int32_t GetAmpChoice() const { return mAmpChoice; }
    float GetCell(int32_t channel) const { return mCells[channel - kFirstCellChannel]; }
    const float* GetLink(int link, int channel) const { return mLinks[link][channel]; }
    float GetSampleRate() const { return mSampleRate; }
    const dsp::ModuleProcessInfo& GetContext() const { return mContext; }
    KernelGlobals* GetGlobals() const { return mGlobals; }

private:
    // Every section's rate but the amplifier's.
    void SetEffectRates(float rate);
    void ResetType(int type);
    // Every section but the guitar amplifier back to where a new chain starts it.
    void ClearSections();
    void RunSlot(int type, const float* const* in, float* const* out);

    std::unique_ptr<dsp::CircuitConvolver> mAmp;
    std::unique_ptr<dsp::velmoraTone> mToneBass;
    std::unique_ptr<dsp::velmoraTone> mToneTone;
    std::unique_ptr<dsp::velmoraPreamp> mPreamp;
    std::unique_ptr<dsp::velmoraPowerAmp> mPowerAmp;
    bool mPowerAmpOn = false;
    bool mAmpOn = false;
    bool mToneIsBass = false;
    alignas(16) float mLinks[5][2][kBlockSize] = {};
    std::unique_ptr<dsp::AnalogDualPhaser> mPhaser;
    std::unique_ptr<dsp::ModularChorus> mChorus;
    std::unique_ptr<dsp::TS808> mOverdriveLeft;
    std::unique_ptr<dsp::TS808> mOverdriveRight;
    std::unique_ptr<dsp::AnalogDelay> mDelayLeft;
    std::unique_ptr<dsp::AnalogDelay> mDelayRight;
    std::unique_ptr<dsp::FlangerStereo> mFlanger;
    std::unique_ptr<dsp::Compressor> mCompressor;
    bool mOff[kFxTypeCount];
    float mMix[kFxTypeCount];
    float mTarget[kFxTypeCount];
    float mFadeCoefficient = 0.0f;
    int32_t mSlotTypes[kSlotCount] = {};
    float mCells[kCellCount] = {};
    float mSampleRate = 44100.0f;
    dsp::ModuleProcessInfo mContext{120.0f, 44100.0f, 0, 0};
    int32_t mAmpChoice = -1;
    float mLevel = 0.0f;
    float mSmoothedLevel = 0.0f;
    KernelGlobals* mGlobals = nullptr;
};

} // namespace Vantrel
