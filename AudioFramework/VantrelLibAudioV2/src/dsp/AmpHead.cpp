#include "AudioFramework/dsp/AmpHead.h"

#include "AudioFramework/dsp/ModuleContract.h"

#include <cmath>
#include <initializer_list>

namespace Vantrel::dsp
{

void AmpHeadToneStack::Compute(double rate)
{
    const double t = ClampForIndex(static_cast<float>(treble), 0.0f, 1.0f);
    const double l = ClampForIndex(static_cast<float>(bass), 0.0f, 1.0f);
    const double x = ClampForIndex(static_cast<float>(middle), 0.0f, 1.0f);
    const double m = std::pow(10.0, (x - 1.0) * 3.5);
    const double R1 = kR1, R2 = kR2, R3 = kR3, R4 = kR4, C1 = kC1, C2 = kC2, C3 = kC3;

    b[1] = t * C1 * R1 + m * C3 * R3 + l * (C1 * R2 + C2 * R2) + (C1 * R3 + C2 * R3);
    b[2] = t * (C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4) - m * m * (C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3) +
           m * (C1 * C3 * R1 * R3 + C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3) +
           l * (C1 * C2 * R1 * R2 + C1 * C2 * R2 * R4 + C1 * C3 * R2 * R4) +
           l * m * (C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3) +
           (C1 * C2 * R1 * R3 + C1 * C2 * R3 * R4 + C1 * C3 * R3 * R4);
    b[3] = l * m * (C1 * C2 * C3 * R1 * R2 * R3 + C1 * C2 * C3 * R2 * R3 * R4) -
           m * m * (C1 * C2 * C3 * R1 * R3 * R3 + C1 * C2 * C3 * R3 * R3 * R4) +
           m * (C1 * C2 * C3 * R1 * R3 * R3 + C1 * C2 * C3 * R3 * R3 * R4) + t * C1 * C2 * C3 * R1 * R3 * R4 -
           t * m * C1 * C2 * C3 * R1 * R3 * R4 + t * l * C1 * C2 * C3 * R1 * R2 * R4;
    a[1] = (C1 * R1 + C1 * R3 + C2 * R3 + C2 * R4 + C3 * R4) + m * C3 * R3 + l * (C1 * R2 + C2 * R2);
    a[2] = m * (C1 * C3 * R1 * R3 - C2 * C3 * R3 * R4 + C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3) +
           l * m * (C1 * C3 * R2 * R3 + C2 * C3 * R2 * R3) - m * m * (C1 * C3 * R3 * R3 + C2 * C3 * R3 * R3) +
           l * (C1 * C2 * R2 * R4 + C1 * C2 * R1 * R2 + C1 * C3 * R2 * R4 + C2 * C3 * R2 * R4) +
           (C1 * C2 * R1 * R4 + C1 * C3 * R1 * R4 + C1 * C2 * R3 * R4 + C1 * C2 * R1 * R3 +
            C1 * C3 * R3 * R4 + C2 * C3 * R3 * R4);
    a[3] = l * m * (C1 * C2 * C3 * R1 * R2 * R3 + C1 * C2 * C3 * R2 * R3 * R4) -
           m * m * (C1 * C2 * C3 * R1 * R3 * R3 + C1 * C2 * C3 * R3 * R3 * R4) +
           m * (C1 * C2 * C3 * R3 * R3 * R4 + C1 * C2 * C3 * R1 * R3 * R3 - C1 * C2 * C3 * R1 * R3 * R4) +
           l * C1 * C2 * C3 * R1 * R2 * R4 + C1 * C2 * C3 * R1 * R3 * R4;

    const double c = 2.0 * rate;
    const double c2 = c * c, c3 = c2 * c;
    const double A0 = -1.0 - a[1] * c - a[2] * c2 - a[3] * c3;
    const double A1 = -3.0 - a[1] * c + a[2] * c2 + 3.0 * a[3] * c3;
    const double A2 = -3.0 + a[1] * c + a[2] * c2 - 3.0 * a[3] * c3;
    const double A3 = -1.0 + a[1] * c - a[2] * c2 + a[3] * c3;
    const double B0 = -b[1] * c - b[2] * c2 - b[3] * c3;
    const double B1 = -b[1] * c + b[2] * c2 + 3.0 * b[3] * c3;
    const double B2 = b[1] * c + b[2] * c2 - 3.0 * b[3] * c3;
    const double B3 = b[1] * c - b[2] * c2 + b[3] * c3;
    B[0] = B0 / A0;
    B[1] = B1 / A0;
    B[2] = B2 / A0;
    B[3] = B3 / A0;
    A[0] = 1.0;
    A[1] = A1 / A0;
    A[2] = A2 / A0;
    A[3] = A3 / A0;
}

float AmpHeadToneStack::Run(float xf)
{
    const double x = xf;
    const double y = B[0] * x + s1;
    s1 = B[1] * x - A[1] * y + s2;
    s2 = B[2] * x - A[2] * y + s3;
    s3 = B[3] * x - A[3] * y;
    return static_cast<float>(y);
}

AmpHead::AmpHead(float rate) : mCabinetL(rate), mCabinetR(rate), mReverb(rate)
{
    mSampleRate = rate > 0.0f ? ClampSampleRate(rate) : 44100.0f;
    for (AmpHeadToneStack* t : {&mToneL, &mToneR})
    {
        t->treble = t->middle = t->bass = 0.5;
        t->Compute(mSampleRate);
    }
    mReverb.SetParameter(CSVerb::kRoom, 0.8f);
    mReverb.SetParameter(CSVerb::kDamping, 0.7f);
    mReverb.SetParameter(CSVerb::kEqPosition, 1.0f);
    mReverb.SetParameter(CSVerb::kLowGain, 0.5f);
    mReverb.SetParameter(CSVerb::kHighGain, 0.5f);
    mReverb.SetParameter(CSVerb::kEqOn, 0.0f);
    const float k = 10.0f * mSampleRate / 44100.0f;
    for (ParamSmoother& s : mSmoothers)
    {
        s.x = 0.0f;
        s.k = k;
        s.norm = 1.0f / (k + 1.0f);
    }
    for (CImpulseDSP* c : {&mCabinetL, &mCabinetR})
    {
        c->SetWetGain(0.8f);
        c->SetDryGain(0.0f);
        c->SelectCabinet(0);
    }
    // Usable without a separate rate call: the limiter's coefficients too.
    const double fs = mSampleRate;
    mAttack = std::pow(0.01, 1.0 / (0.1 * fs * 0.001));
    mRelease = std::pow(0.01, 1.0 / (fs * 400.0 * 0.001));
}

void AmpHead::SetSampleRate(float rate)
{
    const float fs = rate > 0.0f ? ClampSampleRate(rate) : 44100.0f;
    mSampleRate = fs;
    mCabinetL.SetSampleRate(fs);
    mCabinetR.SetSampleRate(fs);
    mReverb.SetSampleRate(fs);
    for (AmpHeadToneStack* t : {&mToneL, &mToneR})
    {
        t->Compute(fs);
        t->Clear();
    }
    mAttack = std::pow(0.01, 1.0 / (0.1 * fs * 0.001));
    mRelease = std::pow(0.01, 1.0 / (static_cast<double>(fs) * 400.0 * 0.001));
}

void AmpHead::Reset()
{
    mCabinetL.Reset();
    mCabinetR.Reset();
    mToneL.Clear();
    mToneR.Clear();
    mDrive.Reset();
}

void AmpHead::SetParameter(int index, float value)
{
    if (index < 0 || index >= kParamCount)
        return;
    mParams[index] = value;
    if (index == kCabinet)
    {
        const int32_t k = static_cast<int32_t>(ClampForIndex(value * 15.0f, 0.0f, 15.0f));
        mCabinetL.SelectCabinet(k);
        mCabinetR.SelectCabinet(k);
    }
}

float AmpHead::GetParameter(int index) const
{
    if (index < 0 || index >= kParamCount)
        return 0.0f;
    const float v = mParams[index];
    switch (index)
    {
    case kAmpOn:
    case kCabinetOn:
    case kStereoCabinets:
        return v;
    case kCabinet:
        return std::trunc(ClampForIndex(v * 15.0f, 0.0f, 15.0f));
    case kOutputLevel:
        return v * 24.0f - 12.0f;
    default:
        return v * 10.0f;
    }
}

void AmpHead::Process(float* inL, float* inR, float* outL, float* outR, int32_t count)
{
    if (count <= 0)
        return;
    if (mParams[kAmpOn] < 0.5f)
    {
        mCabinetL.ProcessBypass(inL, outL, count);
        mCabinetR.ProcessBypass(inR, outR, count);
        return;
    }
    const float out = Smoothed(kOutputLevel);
    const float g1 = Smoothed(kDrive);
    const float g2 = Smoothed(kDrive);
    const float g3 = Smoothed(kDrive);
    mDrive.SetParameter(0, 0.8f * g2);
    mDrive.SetParameter(1, 0.6f - 0.3f * g3);

    mToneL.treble = Smoothed(kTreble);
    mToneL.Compute(mSampleRate);
    mToneR.treble = Smoothed(kTreble);
    mToneR.Compute(mSampleRate);
    mToneL.middle = 0.6f + 0.4f * Smoothed(kMiddle);
    mToneL.Compute(mSampleRate);
    mToneR.middle = 0.6f + 0.4f * Smoothed(kMiddle);
    mToneR.Compute(mSampleRate);
    mToneL.bass = Smoothed(kBass);
    mToneL.Compute(mSampleRate);
    mToneR.bass = Smoothed(kBass);
    mToneR.Compute(mSampleRate);

    mReverb.SetParameter(CSVerb::kMix, 0.35f * Smoothed(kReverb));

    for (int32_t i = 0; i < count; ++i)
    {
        inL[i] *= g1;
        inR[i] *= g1;
    }
    mDrive.Process(inL, inR, outL, outR, count);
    for (int32_t i = 0; i < count; ++i)
    {
        outL[i] = mToneL.Run(outL[i]) * 6.0f;
        outR[i] = mToneR.Run(outR[i]) * 6.0f;
    }

    if (mParams[kCabinetOn] > 0.5f)
    {
        if (mParams[kStereoCabinets] > 0.5f)
        {
            mCabinetL.Process(outL, outL, count);
            mCabinetR.Process(outR, outR, count);
        }
        else
        {
            for (int32_t i = 0; i < count; ++i)
                outL[i] = 0.5f * (outL[i] + outR[i]);
            mCabinetL.Process(outL, outL, count);
            for (int32_t i = 0; i < count; ++i)
                outR[i] = outL[i];
        }
    }

    const float level = 2.0f * out;
    for (int32_t i = 0; i < count; ++i)
    {
        float l = outL[i];
        float r = outR[i];
        const double p = std::fabs(l > r ? l : r);
        mEnvelope = p + (mEnvelope - p) * (mEnvelope < p ? mAttack : mRelease);
        if (mEnvelope >= 0.9999)
        {
            l = static_cast<float>(l / mEnvelope);
            r = static_cast<float>(r / mEnvelope);
        }
        float wl, wr;
        mReverb.Process(0, &wl, l);
        mReverb.Process(1, &wr, r);
        outL[i] = wl * level;
        outR[i] = wr * level;
    }
}

} // namespace Vantrel::dsp
