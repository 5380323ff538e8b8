/*
 * Runs fixed blocks of 32 samples through an input section, four effect slots and an amplifier
 * section; the input section and each slot write their own pair of buffers in mLinks for the next
 * stage to read. Settings made between blocks are picked up by the next Process call. Controls
 * reach the effect modules through mCells, whose addresses BindModuleParams hands out, while mOff,
 * mTarget and mMix drive the fade of each effect type. Init has to come before Process, since it
 * sets the frame count and the initialised flags that ModuleChecksPass tests.
 */
#include "FxProcessor.h"

#include "AudioFramework/dsp/AnalogDelay.h"
#include "AudioFramework/dsp/AnalogDualPhaser.h"
#include "AudioFramework/dsp/CircuitConvolver.h"
#include "AudioFramework/dsp/Compressor.h"
#include "AudioFramework/dsp/CpuClones.h"
#include "AudioFramework/dsp/FlangerStereo.h"
#include "AudioFramework/dsp/ModularChorus.h"
#include "AudioFramework/dsp/TS808.h"
#include "AudioFramework/dsp/velmoraPowerAmp.h"
#include "AudioFramework/dsp/velmoraPreamp.h"
#include "AudioFramework/dsp/velmoraTone.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>

namespace Vantrel
{

using namespace Vantrel::dsp;

namespace
{

// Mix at or below which a switched-off type is skipped. From 1.0 the fade gets there after about
// 13.8 time constants of 10 ms, so an effect runs on for roughly 138 ms after it is switched off.
constexpr float kMixFloor = 1e-6f;
// Share of the remaining distance that the input level covers per sample: from 0 towards 1 it
// reads 0.01, then 0.0199, and about 0.275 after 32 samples. It is not scaled by the sample rate,
// so the glide takes longer at lower rates.
constexpr float kLevelStep = 0.01f;
constexpr float kDenormalOffset = 1e-25f;

// Compares the stored bits, so unlike == it tells 0.0 from -0.0 and lets a NaN match the same NaN.
bool SameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

float LevelStep(float g, float level)
{
    g = g + (level - g) * kLevelStep;
    // Adding the offset and taking it away again rounds values far below 1e-25 to zero, so a glide
    // towards silence does not linger in denormals, which are slow on many processors. An ordinary
    // level is far too large to be changed by it. The two lines must stay separate operations: a
    // build that reorders floating-point sums could cancel them.
    g += kDenormalOffset;
    g -= kDenormalOffset;
    return g;
}

// One step of an effect's fade. Near the end the steps become too small to change a float, so a
// fade towards 1 stalls just short of it, at about 0.99999 for 44100 Hz. Process therefore asks
// whether another step still moves the value, not whether it equals the target.
float MixStep(float a, float target, float coefficient)
{
    return a + (target - a) * coefficient;
}

// A smoothed value that one more step leaves bit for bit where it is stays
// there for the whole block, which then runs with it as a constant: the same
// output without a serial chain per sample.
bool LevelSettled(float g, float level)
{
    return SameBits(LevelStep(g, level), g);
}

// The FX type a switch channel turns on and off, or -1.
int SwitchedType(int32_t channel)
{
    switch (channel)
    {
    case FxChannel::kFlangerOn:
        return FxProcessor::kFlanger;
    case FxChannel::kPhaserOn:
        return FxProcessor::kPhaser;
    case FxChannel::kChorusOn:
        return FxProcessor::kChorus;
    case FxChannel::kDelayOn:
        return FxProcessor::kDelay;
    case FxChannel::kCompressorOn:
        return FxProcessor::kCompressor;
    case FxChannel::kOverdriveOn:
        return FxProcessor::kOverdrive;
    default:
        return -1;
    }
}

// Copies exactly kBlockSize samples. The buffers may not overlap, as memcpy requires.
void CopyBlock(const float* in, float* out)
{
    std::memcpy(out, in, sizeof(float) * FxProcessor::kBlockSize);
}

// RunSlot puts this gate before the phaser, the chorus and the compressor. The comparisons are
// false for NaN as well, so a NaN rate or tempo is refused like a zero one.
bool ModuleChecksPass(bool initialised, const ModuleProcessInfo& info, const float* const* in,
                      float* const* out)
{
    return initialised && info.frameCount >= 1 && info.sampleRate > 0.0f && info.tempo > 0.0f &&
           CheckChannelLayout(in, 2, out, 2, 2, 2);
}

} // namespace

FxProcessor::FxProcessor()
    : mAmp(std::make_unique<CircuitConvolver>()),
      mToneBass(std::make_unique<velmoraTone>(velmoraTone::Variant::Bass)),
      mToneTone(std::make_unique<velmoraTone>(velmoraTone::Variant::Tone)),
      mPreamp(std::make_unique<velmoraPreamp>()), mPowerAmp(std::make_unique<velmoraPowerAmp>()),
      mPhaser(std::make_unique<AnalogDualPhaser>()), mChorus(std::make_unique<ModularChorus>()),
      mOverdriveLeft(std::make_unique<TS808>()), mOverdriveRight(std::make_unique<TS808>()),
      mDelayLeft(std::make_unique<AnalogDelay>()), mDelayRight(std::make_unique<AnalogDelay>()),
      mFlanger(std::make_unique<FlangerStereo>()), mCompressor(std::make_unique<Compressor>())
{
    mDelayLeft->Reset();
    mDelayRight->Reset();
    // The class gives these three arrays no initialisers, so this loop sets their first values:
    // every type starts switched off and fully dry.
    for (int t = 0; t < kFxTypeCount; ++t)
    {
        mOff[t] = true;
        mMix[t] = 0.0f;
        mTarget[t] = 0.0f;
    }
    // The other cells stay 0 until SetModuleChannel writes them; these three wet controls start at
    // 1. The index is the channel minus 25, so the chorus control on channel 31 is cell 6.
    mCells[FxChannel::kChorusDryWet - kFirstCellChannel] = 1.0f;
    mCells[FxChannel::kFlangerWet - kFirstCellChannel] = 1.0f;
    mCells[FxChannel::kPhaserDryWet - kFirstCellChannel] = 1.0f;
}

// Defined here, where the module classes are complete: the header only forward-declares them, and
// std::unique_ptr cannot delete an incomplete type.
FxProcessor::~FxProcessor() = default;

void FxProcessor::Init(uint8_t*, KernelGlobals* globals)
{
    mGlobals = globals;
    // The amplifier sections were built in their constructed state with the
    // chain, so Init allocates nothing more.
    mContext.tempo = 120.0f;
    mContext.frameCount = kBlockSize;
    // The amplifier's impulses wait for the rate the host asks for; those of
    // the usual rates are built meanwhile off this thread.
    SetEffectRates(44100.0f);
    mAmp->SetRateConstants(44100.0f);
    mAmp->AnticipateUsualRates();
    // Leaves the initial -1, which bypasses both amplifier sections, for the guitar path with its
    // mono input.
    mAmpChoice = 0;
    mSmoothedLevel = 0.0f;
    mLevel = 0.0f;
    mPhaser->SetInitialised(true);
    mPhaser->Init(0);
    mChorus->SetInitialised(true);
    mChorus->Init(0);
    mCompressor->SetInitialised(true);
    mCompressor->Init(0);
    BindModuleParams();
}

void FxProcessor::SetSampleRate(float rate)
{
    SetEffectRates(rate);
    mChorus->AwaitMemory();
    // Set-up thread: the amplifier's impulses for the rate are ready before
    // the next block.
    mAmp->PrepareForRate(rate);
}

// Shared by Init and SetSampleRate, which then treat the amplifier differently: the first sets its
// rate constants, the second prepares it fully. The chorus has no call here and receives the rate
// in mContext whenever it runs.
void FxProcessor::SetEffectRates(float rate)
{
    mSampleRate = rate;
    mContext.sampleRate = rate;
    mToneBass->SetSampleRate(rate);
    mToneTone->SetSampleRate(rate);
    mPreamp->SetSampleRate(rate);
    mPowerAmp->SetSampleRate(rate);
    mPhaser->SetSampleRate(rate);
    mOverdriveLeft->SetSampleRate(rate);
    mOverdriveRight->SetSampleRate(rate);
    mDelayLeft->SetSampleRate(rate);
    mDelayRight->SetSampleRate(rate);
    mFlanger->SetSampleRate(rate);
    mCompressor->SetSampleRate(rate);
    // Per-sample coefficient for a time constant of 0.05 / 5 = 10 ms, so a fade is about 99.3
    // percent done after 50 ms. At 44100 Hz that is 441 samples and a coefficient near 0.002265. A
    // higher rate gives a smaller coefficient, which keeps the duration the same. The rate must be
    // above zero.
    mFadeCoefficient = static_cast<float>(1.0 - std::exp(-1.0 / (static_cast<double>(rate) * 0.05 / 5.0)));
}

void FxProcessor::BindModuleParams()
{
    struct SBinding
    {
        const char* mModule;
        const char* mParameter;
        int32_t mChannel;
    };
    // One row per module parameter, not per channel: the phaser's rate1 and rate2, for example,
    // share a channel, so one control moves both. The on/off channels are absent, since
    // SetModuleChannel handles those through SwitchedType.
    static const SBinding kBindings[] = {
        {ModularChorus::kName, "type", FxChannel::kChorusType},
        {ModularChorus::kName, "rate", FxChannel::kChorusRate},
        {ModularChorus::kName, "amount", FxChannel::kChorusAmount},
        {ModularChorus::kName, "stereo rate", FxChannel::kChorusStereoRate},
        {ModularChorus::kName, "stereo width", FxChannel::kChorusStereoWidth},
        {ModularChorus::kName, "delay", FxChannel::kChorusDelay},
        {ModularChorus::kName, "dry/wet", FxChannel::kChorusDryWet},
        {FlangerStereo::kName, "rate", FxChannel::kFlangerRate},
        {FlangerStereo::kName, "depth", FxChannel::kFlangerDepth},
        {FlangerStereo::kName, "feedback", FxChannel::kFlangerFeedback},
        {FlangerStereo::kName, "delay", FxChannel::kFlangerDelay},
        {FlangerStereo::kName, "wet", FxChannel::kFlangerWet},
        {AnalogDelay::kName, "delay", FxChannel::kDelayTime},
        {AnalogDelay::kName, "feedback", FxChannel::kDelayFeedback},
        {AnalogDelay::kName, "fb_tone", FxChannel::kDelayFeedbackTone},
        {AnalogDelay::kName, "depth", FxChannel::kDelayDepth},
        {AnalogDelay::kName, "rate", FxChannel::kDelayRate},
        {AnalogDelay::kName, "wet", FxChannel::kDelayWet},
        {TS808::kName, "drive", FxChannel::kOverdriveDrive},
        {TS808::kName, "tone", FxChannel::kOverdriveTone},
        {TS808::kName, "level", FxChannel::kOverdriveLevel},
        {AnalogDualPhaser::kName, "rate1", FxChannel::kPhaserRate},
        {AnalogDualPhaser::kName, "rate2", FxChannel::kPhaserRate},
        {AnalogDualPhaser::kName, "depth1", FxChannel::kPhaserDepth},
        {AnalogDualPhaser::kName, "depth2", FxChannel::kPhaserDepth},
        {AnalogDualPhaser::kName, "feedback1", FxChannel::kPhaserFeedback},
        {AnalogDualPhaser::kName, "feedback2", FxChannel::kPhaserFeedback},
        {AnalogDualPhaser::kName, "stereo", FxChannel::kPhaserStereo},
        {AnalogDualPhaser::kName, "dry/wet", FxChannel::kPhaserDryWet},
        {Compressor::kName, "threshold", FxChannel::kCompressorThreshold},
        {Compressor::kName, "attack", FxChannel::kCompressorAttack},
        {Compressor::kName, "release", FxChannel::kCompressorRelease},
        {Compressor::kName, "ratio", FxChannel::kCompressorRatio},
        {Compressor::kName, "input_gain", FxChannel::kCompressorInputGain},
        {Compressor::kName, "output_gain", FxChannel::kCompressorOutputGain},
    };
    for (const SBinding& b : kBindings)
        BindModuleParam(b.mModule, b.mParameter, b.mChannel);
}

int32_t FxProcessor::BindModuleParam(const char* module, const char* parameter, int32_t channel)
{
    // A null name is replaced first, because std::string may not be built from a null pointer.
    const std::string name = module != nullptr ? module : "";
    // The module is given the address of the cell, not its value. Channel 25 maps to cell 0 and
    // channel 61 to cell 36. A channel outside that range is refused before the module name is
    // looked at, so the exception for an unknown module needs a valid channel.
    float* cell = channel >= kFirstCellChannel && channel < kFirstCellChannel + kCellCount
                      ? &mCells[channel - kFirstCellChannel]
                      : nullptr;
    if (cell == nullptr)
        return kBindUnknownName;
    if (name == FlangerStereo::kName)
        return mFlanger->BindParameter(parameter, cell, channel);
    if (name == AnalogDualPhaser::kName)
        return mPhaser->BindParameter(parameter, cell, channel);
    if (name == ModularChorus::kName)
        return mChorus->BindParameter(parameter, cell, channel);
    if (name == AnalogDelay::kName)
    {
        // Both halves of a stereo pair bind to the same cell, so left and right follow one
        // control. The right half is bound even when the left fails, and a left failure is the one
        // reported.
        const int32_t left = mDelayLeft->BindParameter(parameter, cell, channel);
        const int32_t right = mDelayRight->BindParameter(parameter, cell, channel);
        return left != kBindOk ? left : right;
    }
    if (name == TS808::kName)
    {
        const int32_t left = mOverdriveLeft->BindParameter(parameter, cell, channel);
        const int32_t right = mOverdriveRight->BindParameter(parameter, cell, channel);
        return left != kBindOk ? left : right;
    }
    if (name == Compressor::kName)
        return mCompressor->BindParameter(parameter, cell, channel);
    throw std::runtime_error("Unknown module in FxProcessor");
}

// Clears one type so that it does not start with sound left from its last use. Types built from a
// left and a right instance must have both cleared together, or the sides would start from
// different states.
void FxProcessor::ResetType(int type)
{
    switch (type)
    {
    case kFlanger:
        mFlanger->Reset();
        break;
    case kPhaser:
        mPhaser->Reset();
        break;
    case kChorus:
        mChorus->Reset();
        break;
    case kDelay:
        mDelayLeft->Reset();
        mDelayRight->Reset();
        break;
    case kCompressor:
        mCompressor->Reset();
        break;
    case kOverdrive:
        mOverdriveLeft->Clear();
        mOverdriveRight->Clear();
        break;
    default:
        break;
    }
}

// Zeroes the mixes but leaves mOff and mTarget alone, so a type that is on fades in again from dry
// once a slot runs it. The level likewise glides up from 0 to the unchanged mLevel. Reset and
// ClearSound share this and differ in what they do to the guitar amplifier.
void FxProcessor::ClearSections()
{
    // Switching a type on resets it (ResetType); the restarts also put back
    // what that leaves running (phases, feedback fades, envelopes, glides).
    for (int type = 0; type < kFxTypeCount; ++type)
        mMix[type] = 0.0f;
    ResetType(kFlanger);
    ResetType(kDelay);
    ResetType(kOverdrive);
    mChorus->Restart();
    mPhaser->Restart();
    mCompressor->Restart();
    mToneBass->Reset();
    mToneTone->Reset();
    mPreamp->Reset();
    mPowerAmp->Reset();
    mSmoothedLevel = 0.0f;
}

void FxProcessor::Reset()
{
    ClearSections();
    mAmp->Restart();
}

void FxProcessor::ClearSound(bool settleNow)
{
    // The amplifier stays powered: its sound ends by a hush, never by a
    // discharge (a rise from a cold circuit is a thump).
    ClearSections();
    if (settleNow)
        mAmp->Hush();
    else
        mAmp->BeginHush();
}

// Stores a control in its cell and, for a switch channel, also starts a fade. The switch channels
// up to 55 lie inside the cell range and are stored too; kDelayOn, 62, is past kLastCell and acts
// only as a switch. A channel that is neither still returns true.
bool FxProcessor::SetModuleChannel(int32_t channel, float value)
{
    if (channel >= kFirstCellChannel && channel <= FxChannel::kLastCell)
        mCells[channel - kFirstCellChannel] = value;
    const int type = SwitchedType(channel);
    if (type < 0)
        return true;
    // NaN counts as on, -0.0 as off.
    const bool off = value == 0.0f;
    // Only a change of state acts: sending 1 to a type that is already on neither clears its sound
    // nor restarts its fade. mMix is not touched, so a type switched on again halfway through a
    // fade-out, at 0.4 say, climbs from 0.4.
    if (mOff[type] && !off)
    {
        ResetType(type);
        mTarget[type] = 1.0f;
    }
    else if (!mOff[type] && off)
    {
        // There is no reset here, as the effect must keep sounding while Process fades it out; it
        // is cleared when it is next switched on.
        mTarget[type] = 0.0f;
    }
    mOff[type] = off;
    return true;
}

void FxProcessor::SetAmpParameter(int32_t index, float value)
{
    if (index >= 0 && index < CircuitConvolver::kNumParameters)
        mAmp->SetParameter(index, value);
}

// Both variants receive every value, so SetToneCircuitChoice can swap them without losing the
// settings.
void FxProcessor::SetToneCircuitParameter(int32_t index, float value)
{
    if (index < 0 || index >= velmoraTone::kParamCount)
        return;
    mToneBass->mParams.values[index] = value;
    mToneTone->mParams.values[index] = value;
}

void FxProcessor::SetPreampParameter(int32_t index, float value)
{
    if (index >= 0 && index < velmoraPreamp::kParamCount)
        mPreamp->mParams.values[index] = value;
}

// Only the slot index is checked, since a bad one would write outside the array. The type is
// stored as given and judged in Process.
void FxProcessor::SetSlotType(int32_t slot, int32_t type)
{
    if (slot >= 0 && slot < kSlotCount)
        mSlotTypes[slot] = type;
}

void FxProcessor::RunSlot(int type, const float* const* in, float* const* out)
{
    // The cast only satisfies the modules' signatures. Process mixes the same input back in as the
    // dry signal after this call, so a module must leave it unchanged.
    float* const* mutableIn = const_cast<float* const*>(in);
    switch (type)
    {
    case kFlanger:
        mFlanger->Process(mutableIn, 2, out, 2, mContext);
        break;
    case kPhaser:
        if (ModuleChecksPass(mPhaser->IsInitialised(), mContext, in, out))
            mPhaser->Process(mutableIn, 2, out, 2, mContext);
        break;
    case kChorus:
        if (ModuleChecksPass(mChorus->IsInitialised(), mContext, in, out))
            mChorus->Process(mutableIn, 2, out, 2, mContext);
        break;
    case kCompressor:
        if (ModuleChecksPass(mCompressor->IsInitialised(), mContext, in, out))
            mCompressor->Process(mutableIn, 2, out, 2, mContext);
        break;
    case kDelay:
        AnalogDelay::ProcessPair(*mDelayLeft, *mDelayRight, mutableIn, out, mContext);
        break;
    case kOverdrive:
        TS808::ProcessPair(*mOverdriveLeft, *mOverdriveRight, mutableIn, out, mContext);
        break;
    default:
        break;
    }
}

// The chain's own loops over the block (mixes, fades, copies) run eight
// lanes wide on AVX2 machines; the file is built without floating-point
// contraction, so both versions give the same bits.
CORVANA_AVX2_CLONES void FxProcessor::Process(const float* inLeft, const float* inRight, float* outLeft,
                                              float* outRight, bool realtime)
{
    mContext.offline = realtime ? 0 : 1;
    const float level = mLevel;
    float g = mSmoothedLevel;

    // Input section.
    float* link0[2] = {mLinks[0][0], mLinks[0][1]};
    // Choice 0 folds the input to mono, half of each side, so 0.8 and 0.2 give 0.5, and sends it
    // through the selected tone circuit; both channels of link 0 then carry the same signal. Any
    // other choice keeps the input stereo and applies the level alone.
    if (mAmpChoice == 0)
    {
        alignas(16) float mono[kBlockSize];
        alignas(16) float toned[kBlockSize];
        for (int i = 0; i < kBlockSize; ++i)
            mono[i] = 0.5f * inLeft[i] + 0.5f * inRight[i];
        float* toneIn[1] = {mono};
        float* toneOut[1] = {toned};
        (mToneIsBass ? mToneBass : mToneTone)->Process(toneIn, toneOut, mContext);
        if (LevelSettled(g, level))
            for (int i = 0; i < kBlockSize; ++i)
                link0[0][i] = link0[1][i] = toned[i] * g;
        else
            for (int i = 0; i < kBlockSize; ++i)
            {
                g = LevelStep(g, level);
                link0[0][i] = link0[1][i] = toned[i] * g;
            }
    }
    else
    {
        if (LevelSettled(g, level))
            for (int i = 0; i < kBlockSize; ++i)
            {
                link0[0][i] = inLeft[i] * g;
                link0[1][i] = inRight[i] * g;
            }
        else
            for (int i = 0; i < kBlockSize; ++i)
            {
                g = LevelStep(g, level);
                link0[0][i] = inLeft[i] * g;
                link0[1][i] = inRight[i] * g;
            }
    }
    // Carried into the next block so the glide goes on without a jump. Both branches share it, so
    // a new amplifier choice does not restart the glide.
    mSmoothedLevel = g;

    // Effect slots. Each type has one instance (or one pair): run a second
    // time in a later slot, its own delay lines would feed its output back
    // into itself and grow without bound, so a later slot of the same type
    // passes its input on.
    bool used[kFxTypeCount] = {};
    // Slot k reads link k - 1 and writes link k. The two are always different buffers, which
    // CopyBlock needs and which preserves the dry signal for the mix below. With the initial slot
    // types, all 0, the flanger belongs to the first slot and the other three pass their input on.
    for (int k = 1; k <= kSlotCount; ++k)
    {
        const int32_t type = mSlotTypes[k - 1];
        const float* in[2] = {mLinks[k - 1][0], mLinks[k - 1][1]};
        float* out[2] = {mLinks[k][0], mLinks[k][1]};
        // A type outside 0..5 names no effect: the slot passes its input on.
        const bool valid = type >= 0 && type < kFxTypeCount;
        const bool repeated = valid && used[type];
        if (valid)
            used[type] = true;
        // A type that is off still runs until its mix has reached the floor, so its fade-out is
        // not cut short. The mix moves only in the code below: a type switched on while no slot
        // holds it waits, and fades in once a slot runs it.
        if (!valid || repeated || (mOff[type] && mMix[type] <= kMixFloor))
        {
            CopyBlock(in[0], out[0]);
            CopyBlock(in[1], out[1]);
            continue;
        }
        RunSlot(type, in, out);
        float a = mMix[type];
        const float m = mTarget[type];
        const float cf = mFadeCoefficient;
        if (SameBits(MixStep(a, m, cf), a))
        {
            const float dry = 1.0f - a;
            for (int j = 0; j < kBlockSize; ++j)
            {
                // The two weights add up to 1: with a at 0.25 the output is a quarter effect and
                // three quarters input.
                out[0][j] = out[0][j] * a + in[0][j] * dry;
                out[1][j] = out[1][j] * a + in[1][j] * dry;
            }
        }
        else
            for (int j = 0; j < kBlockSize; ++j)
            {
                a = MixStep(a, m, cf);
                out[0][j] = out[0][j] * a + in[0][j] * (1.0f - a);
                out[1][j] = out[1][j] * a + in[1][j] * (1.0f - a);
            }
        // The mix belongs to the type, not to the slot, so a type moved to another slot carries on
        // its fade there.
        mMix[type] = a;
    }

    // Amplifier section.
    const float* last[2] = {mLinks[4][0], mLinks[4][1]};
    // The link read here is the last slot's output; its index 4 equals kSlotCount and must change
    // with it, as must the first dimension of mLinks. With choice 0 and the amplifier off, that
    // link goes straight to the output. The output buffers are first written in this section, long
    // after the inputs were last read, so a caller may pass the same buffers for both.
    if (mAmpChoice == 0 && mAmpOn)
    {
        alignas(16) float mono[kBlockSize];
        alignas(16) float amp[kBlockSize];
        for (int i = 0; i < kBlockSize; ++i)
            mono[i] = 0.5f * last[0][i] + 0.5f * last[1][i];
        const float* ampIn[1] = {mono};
        float* ampOut[1] = {amp};
        mAmp->Process(ampIn, 1, ampOut, 1, &mContext);
        CopyBlock(amp, outLeft);
        CopyBlock(amp, outRight);
    }
    else if (mAmpChoice == 1)
    {
        alignas(16) float mono[kBlockSize];
        alignas(16) float pre[2][kBlockSize];
        alignas(16) float power[2][kBlockSize];
        for (int i = 0; i < kBlockSize; ++i)
            mono[i] = 0.5f * last[0][i] + 0.5f * last[1][i];
        float* preIn[1] = {mono};
        float* preOut[2] = {pre[0], pre[1]};
        mPreamp->Process(preIn, preOut, mContext);
        // The preamplifier makes two channels out of one. With the power amplifier off, that pair
        // becomes the output directly.
        if (mPowerAmpOn)
        {
            float* powerOut[2] = {power[0], power[1]};
            mPowerAmp->Process(preOut, powerOut, mContext);
            CopyBlock(power[0], outLeft);
            CopyBlock(power[1], outRight);
        }
        else
        {
            CopyBlock(pre[0], outLeft);
            CopyBlock(pre[1], outRight);
        }
    }
    else
    {
        CopyBlock(last[0], outLeft);
        CopyBlock(last[1], outRight);
    }
}

} // namespace Vantrel
