/*
 * Wraps effect modules of different interfaces behind one set of virtual calls, so that a table of
 * names can drive the same tests for all of them. Make picks the subclass by name; its constructor
 * creates the module, and the defaults are written once the object is complete. From then on
 * parameters travel either through cells that the module has bound by name or straight into the
 * module's own value slots. Render cuts whole buffers into blocks and hands them to ProcessBlock,
 * which carries the module's state from one call to the next. The subclasses also report which
 * control is the main one and how it glides.
 */
#include "ModuleHarness.h"

#include "AudioFramework/dsp/AnalogDelay.h"
#include "AudioFramework/dsp/AnalogDualPhaser.h"
#include "AudioFramework/dsp/Compressor.h"
#include "AudioFramework/dsp/FlangerStereo.h"
#include "AudioFramework/dsp/ModularChorus.h"
#include "AudioFramework/dsp/TS808.h"
#include "AudioFramework/dsp/velmoraPowerAmp.h"
#include "AudioFramework/dsp/velmoraPreamp.h"
#include "AudioFramework/dsp/velmoraTone.h"

#include <algorithm>

namespace Vantrel::dsp::test
{
namespace
{

// Registry-style modules: parameters bound by name to cells owned here.
template <class M> class BoundHarness : public ModuleHarness
{
public:
    // The cells get their final size before Bind runs, because Bind hands out pointers into the
    // vector. Resizing mCells later would leave the module with dangling pointers.
    BoundHarness()
    {
        mModule = std::make_unique<M>();
        mCells.assign(M::kParamCount, 0.0f);
        Bind();
    }
    int Inputs() const override { return M::kInputs; }
    int Outputs() const override { return M::kOutputs; }
    int ParamCount() const override { return M::kParamCount; }
    // Writes the cell and nothing else; the module sees the new value when it next reads through
    // its bound pointer. k is not range-checked and must lie in 0 to ParamCount() - 1.
    void SetParam(int k, float v) override { mCells[static_cast<std::size_t>(k)] = v; }
    float GetParam(int k) const override { return mCells[static_cast<std::size_t>(k)]; }
    void SetSampleRate(float fs) override { mModule->SetSampleRate(fs); }
    void Reset() override { mModule->Reset(); }
    void ProcessBlock(float* const* in, float* const* out, int frames, float fs) override
    {
        mModule->Process(in, M::kInputs, out, M::kOutputs, Info(fs, frames));
    }
    M& Module() { return *mModule; }
    const M& Module() const { return *mModule; }

protected:
    // May run more than once: it passes the same names, addresses and numbers each time. The last
    // argument counts up from 25, so parameter 0 gets 25 and parameter 3 gets 28.
    void Bind()
    {
        for (int k = 0; k < M::kParamCount; ++k)
            mModule->BindParameter(M::kParamNames[k], &mCells[static_cast<std::size_t>(k)], 25 + k);
    }
    std::unique_ptr<M> mModule;
    std::vector<float> mCells;
};

class FlangerHarness : public BoundHarness<FlangerStereo>
{
public:
    // The base constructor has already bound the cells; they are bound once more after the sample
    // rate is set.
    FlangerHarness()
    {
        mModule->SetSampleRate(44100.0f);
        Bind();
    }
    bool ResetClearsSignal() const override { return true; }
    int MainControl() const override { return FlangerStereo::kWet; }
    double MainSmoothed() const override { return Module().WetNow(); }
    double MainStep() const override { return Module().SlewStep(); }
    double MainTime() const override { return 0.1; }
};

class PhaserHarness : public BoundHarness<AnalogDualPhaser>
{
public:
    // Here the second binding sits between Init and SetSampleRate, unlike in the flanger.
    PhaserHarness()
    {
        mModule->Init(0);
        Bind();
        mModule->SetSampleRate(44100.0f);
    }
    bool ResetClearsSignal() const override { return false; }
    int MainControl() const override { return AnalogDualPhaser::kDryWet; }
    double MainSmoothed() const override { return Module().DryWet().current; }
    // MainStep is not overridden, so it reports 0 and marks the control as a one-pole glide
    // instead of a limited step.
    double MainTime() const override { return 0.04; }
};

class ChorusHarness : public BoundHarness<ModularChorus>
{
public:
    ChorusHarness()
    {
        // The flag is raised before Init runs, and the cells are bound again after it.
        mModule->SetInitialised(true);
        mModule->Init(0);
        Bind();
    }
    bool ResetClearsSignal() const override { return false; }
    int MainControl() const override { return ModularChorus::kDryWet; }
    double MainSmoothed() const override { return Module().SmoothedDryWet(); }
    // One-pole glide with a 20 ms time constant.
    double MainTime() const override { return 0.02; }
};

class DelayHarness : public BoundHarness<AnalogDelay>
{
public:
    bool ResetClearsSignal() const override { return true; }
    int MainControl() const override { return AnalogDelay::kWet; }
    double MainSmoothed() const override { return Module().WetNow(); }
    double MainStep() const override { return Module().SlewStep(); }
    double MainTime() const override { return 0.1; }
};

// Has no main control, so the inherited index of -1 tells the tests to leave its smoothing alone.
class CompressorHarness : public BoundHarness<Compressor>
{
public:
    CompressorHarness()
    {
        mModule->Init(0);
        Bind();
    }
    bool ResetClearsSignal() const override { return false; }
};

class OverdriveHarness : public BoundHarness<TS808>
{
public:
    bool ResetClearsSignal() const override { return true; }
    int MainControl() const override { return 2; }
    double MainSmoothed() const override { return Module().LevelSmoothed(); }
    double MainStep() const override { return Module().SlewStep(); }
    double MainTime() const override { return 0.1; }
};

// Circuit models: the chain writes their value slots directly.
template <class M> class DirectHarness : public ModuleHarness
{
public:
    int Inputs() const override { return M::kInputs; }
    int Outputs() const override { return M::kOutputs; }
    int ParamCount() const override { return M::kParamCount; }
    void SetParam(int k, float v) override { mModule->mParams.values[k] = v; }
    float GetParam(int k) const override { return mModule->mParams.values[k]; }
    void SetSampleRate(float fs) override { mModule->SetSampleRate(fs); }
    void Reset() override { mModule->Reset(); }
    bool ResetClearsSignal() const override { return true; }
    void ProcessBlock(float* const* in, float* const* out, int frames, float fs) override
    {
        mModule->Process(in, out, Info(fs, frames));
    }

protected:
    // Left null by this template: each subclass constructor has to create the module, as the other
    // methods dereference the pointer without a check.
    std::unique_ptr<M> mModule;
};

class ToneHarness : public DirectHarness<velmoraTone>
{
public:
    explicit ToneHarness(velmoraTone::Variant v) { mModule = std::make_unique<velmoraTone>(v); }
    int MainControl() const override { return 0; }
    double MainSmoothed() const override { return mModule->Gain(); }
    double MainStep() const override { return mModule->SlewStep(); }
    double MainTime() const override { return 0.1; }
    double MainTarget() const override { return LogTaperValue(); }
    // The terms add up to about 1.0000001, not exactly 1, so the expected target carries the same
    // tiny excess. Static, so that the preamp harness can use the same value.
    static double LogTaperValue() { return 1.92725 - 2.4292266 + 1.5810138 - 0.1339677 + 0.054930616; }
};

class PreampHarness : public DirectHarness<velmoraPreamp>
{
public:
    PreampHarness() { mModule = std::make_unique<velmoraPreamp>(); }
    int MainControl() const override { return velmoraPreamp::kVolume; }
    double MainSmoothed() const override { return mModule->SmoothedVolume(); }
    double MainStep() const override { return mModule->SlewStep(); }
    double MainTime() const override { return 0.2; }
    double MainTarget() const override { return ToneHarness::LogTaperValue(); }
};

class PowerAmpHarness : public DirectHarness<velmoraPowerAmp>
{
public:
    PowerAmpHarness() { mModule = std::make_unique<velmoraPowerAmp>(); }
};

} // namespace

// Each string must match a branch in Make exactly; a name added here alone would make Make return
// null.
std::vector<std::string> ModuleHarness::Names()
{
    return {
        "FlangerStereo", "analog-dual-phaser", "brellig-modular-chorus", "AnalogDelay",   "compressor",
        "TS808",         "velmoraToneBass",    "velmoraToneTone",        "velmoraPreamp", "velmoraPowerAmp"};
}

std::unique_ptr<ModuleHarness> ModuleHarness::Make(const std::string& name)
{
    std::unique_ptr<ModuleHarness> h;
    if (name == "FlangerStereo")
        h = std::make_unique<FlangerHarness>();
    else if (name == "analog-dual-phaser")
        h = std::make_unique<PhaserHarness>();
    else if (name == "brellig-modular-chorus")
        h = std::make_unique<ChorusHarness>();
    else if (name == "AnalogDelay")
        h = std::make_unique<DelayHarness>();
    else if (name == "compressor")
        h = std::make_unique<CompressorHarness>();
    else if (name == "TS808")
        h = std::make_unique<OverdriveHarness>();
    else if (name == "velmoraToneBass")
        h = std::make_unique<ToneHarness>(velmoraTone::Variant::Bass);
    else if (name == "velmoraToneTone")
        h = std::make_unique<ToneHarness>(velmoraTone::Variant::Tone);
    else if (name == "velmoraPreamp")
        h = std::make_unique<PreampHarness>();
    else if (name == "velmoraPowerAmp")
        h = std::make_unique<PowerAmpHarness>();
    // An unknown name leaves h null and is returned that way. The defaults can't move into the
    // base constructor, since SetDefaults calls virtual methods that need the finished subclass
    // and its module.
    if (h)
        h->SetDefaults();
    return h;
}

void ModuleHarness::SetDefaults()
{
    // Mid settings that let a signal through every section.
    for (int k = 0; k < ParamCount(); ++k)
        SetParam(k, 0.5f);
}

// Expects inR to be at least as long as inL, and block to lie in 1 to 4 * kBlock, the size of the
// stack buffers. A block of 0 would never advance pos.
void ModuleHarness::Render(const std::vector<float>& inL, const std::vector<float>& inR,
                           std::vector<float>& outL, std::vector<float>& outR, float fs, int block)
{
    const std::size_t n = inL.size();
    outL.assign(n, 0.0f);
    outR.assign(n, 0.0f);
    float bufInL[kBlock * 4], bufInR[kBlock * 4], bufOutL[kBlock * 4], bufOutR[kBlock * 4];
    for (std::size_t pos = 0; pos < n; pos += static_cast<std::size_t>(block))
    {
        // The last block takes what is left: 100 samples in blocks of 32 run as 32, 32, 32 and 4.
        const int frames = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), n - pos));
        std::copy_n(inL.begin() + static_cast<std::ptrdiff_t>(pos), frames, bufInL);
        std::copy_n(inR.begin() + static_cast<std::ptrdiff_t>(pos), frames, bufInR);
        float* in[2] = {bufInL, bufInR};
        float* out[2] = {bufOutL, bufOutR};
        ProcessBlock(in, out, frames, fs);
        std::copy_n(bufOutL, frames, outL.begin() + static_cast<std::ptrdiff_t>(pos));
        // With a mono module outR keeps the zeros assigned above, and the unwritten right buffer
        // is never read.
        if (Outputs() == 2)
            std::copy_n(bufOutR, frames, outR.begin() + static_cast<std::ptrdiff_t>(pos));
    }
}

} // namespace Vantrel::dsp::test
