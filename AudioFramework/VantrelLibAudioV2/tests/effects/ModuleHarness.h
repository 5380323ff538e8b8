#pragma once

#include "TestSignals.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::dsp::test
{

// Uniform access to every module for the table-driven tests: parameters
// reach a module the way the effects chain delivers them (bound cells, or
// direct writes into the circuit models' value slots).
class ModuleHarness
{
public:
    virtual ~ModuleHarness() = default;

    static std::vector<std::string> Names();
    static std::unique_ptr<ModuleHarness> Make(const std::string& name);

    virtual int Inputs() const = 0;
    virtual int Outputs() const = 0;
    virtual int ParamCount() const = 0;
    virtual void SetParam(int k, float v) = 0;
    virtual float GetParam(int k) const = 0;
    virtual void SetSampleRate(float fs) = 0;
    virtual void Reset() = 0;
    // True where Reset clears all signal state.
    virtual bool ResetClearsSignal() const = 0;
    // One call of the module's process operation.
    virtual void ProcessBlock(float* const* in, float* const* out, int frames, float fs) = 0;

    // The main level or mix control: its index, its smoothed value, the
    // largest change per 32-sample update (0: a one-pole glide) and the time
    // the module takes for a full-scale change. Index -1: none.
    virtual int MainControl() const { return -1; }
    virtual double MainSmoothed() const { return 0.0; }
    virtual double MainStep() const { return 0.0; }
    virtual double MainTime() const { return 0.0; }
    // Mapping of the main control to its smoothed quantity at 1.
    virtual double MainTarget() const { return 1.0; }

    void SetDefaults();

    // Renders whole buffers in 32-sample blocks; mono modules use left only.
    void Render(const std::vector<float>& inL, const std::vector<float>& inR, std::vector<float>& outL,
                std::vector<float>& outR, float fs, int block = kBlock);

    float sampleRate = 44100.0f;
};

} // namespace Vantrel::dsp::test
