/*
 * A ten-band stereo equaliser that passes the signal through its bands in series, with a shelf at
 * each end and peaking bands between. RateUpdate sets the band types and the Q values that Process
 * uses, so it must run again whenever the sample rate changes.
 */
#include "AudioFramework/Common/SynthModules/ParamEq10.h"

namespace Vantrel::ParamEq10
{

using namespace KindCommon;

float BandQ(float octaves, float f)
{
    // Here f is the frequency divided by the sample rate and must lie between 0 and 0.5, where the
    // sine is positive.
    const double w = 6.283185307179586 * f;
    return static_cast<float>(1.0 / (2.0 * std::sinh(0.3465736 * w * octaves / std::sin(w))));
}

void RateUpdate(SParamEq10Module* m)
{
    const float rate = SampleRateOf(m->mGlobals);
    for (int b = 0; b < 10; ++b)
    {
        m->mBands[b].Init(1.0f / rate);
        m->mBands[b].SetType(b == 0 ? EQBand::kLowShelf : (b == 9 ? EQBand::kHighShelf : EQBand::kPeaking));
        const double f = static_cast<double>(kCentres[b]) * (1.0 / rate);
        // The BandQ formula for one octave; at low frequencies it gives a Q near 1.414.
        m->mQ[b] = static_cast<float>(1.0 / (2.0 * std::sinh(2.177586 * f / std::sin(6.2831855 * f))));
    }
}

void Create(SParamEq10Module* m, uint8_t* parameters, uint32_t instance, uint32_t kind,
            KernelGlobals* globals)
{
    InitModuleHeader(m, parameters, instance, kind, globals);
    if (m->mFlags & kModuleFlagRetrigger)
        return;
    // The bands' Q values are derived here too, so a module created after the
    // last rate change does not run with none.
    RateUpdate(m);
}

void Process(SParamEq10Module* m, const SStereoIO& io)
{
    for (int n = 0; n < kBlock; ++n)
    {
        // The bands work in place, so the input is copied to the outputs first.
        io.mOutL[n] = Finite(io.mInL[n]);
        io.mOutR[n] = Finite(io.mInR[n]);
    }
    for (int b = 0; b < 10; ++b)
    {
        EQBand& band = m->mBands[b];
        band.SetFrequency(kCentres[b]);
        band.SetBandwidth(m->mQ[b]);
        band.SetGain(Clamp(ParamF(m, b), 0.001f, 1000.0f, 1.0f));
        band.ProcessStereo(io.mOutL, io.mOutR, kBlock);
    }
}

} // namespace Vantrel::ParamEq10
