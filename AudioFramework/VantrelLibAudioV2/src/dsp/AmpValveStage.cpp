#include "AudioFramework/dsp/AmpValveStage.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::dsp
{

void AmpValveStage::SetSampleRate(float K, float ks)
{
    mE = 1.0f / (mRk * kCathodeCapacitor * K + 1.0f);
    mM = mRk * mE;
    mM2 = kGc * mM;
    mKs = ks;
}

AmpValveCoefficients AmpValveStage::Coefficients(float Z) const
{
    return CoefficientsInline(Z);
}

} // namespace Vantrel::dsp
