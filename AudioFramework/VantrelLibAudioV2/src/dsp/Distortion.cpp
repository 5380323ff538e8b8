/*
 * Distorts a stereo signal with one of five shapers, or outputs silence for a sixth choice.
 * Process() cuts the block into steps of at most kStep frames; each step polls the parameters,
 * moves the smoothed gain and runs the chosen case. Functions 0 and 1 bend a low-passed copy of
 * the input, 2 shapes at twice the sample rate, 3 at the plain rate, and 4 evens out the level
 * with two envelopes. Filter and envelope states are members and carry over from step to step and
 * block to block.
 */
#include "AudioFramework/dsp/Distortion.h"

#include <cmath>

namespace Vantrel::dsp
{

namespace
{
constexpr float kTiny = 1e-25f;

inline float Flush(float v)
{
    // Rounds values far below 1e-25 to exactly 0 and leaves ordinary ones unchanged, which keeps
    // decaying filter states out of the slow subnormal range. It relies on the order of the two
    // operations: a build that lets the compiler reassociate floats may cancel them.
    return (v + kTiny) - kTiny;
}

// 10 tanh(x) on the positive side (sign bit clear), 10 x on the negative.
inline float Shape(float x)
{
    return std::signbit(x) ? 10.0f * x : 10.0f * std::tanh(x);
}
} // namespace

void DistortionBiquad::Set(float nb0, float nb1, float nb2, float na1, float na2)
{
    b0 = nb0;
    b1 = nb1;
    b2 = nb2;
    a1 = na1;
    a2 = na2;
}

void DistortionBiquad::Clear()
{
    state[0] = State{};
    state[1] = State{};
}

float DistortionBiquad::Run(int channel, float x)
{
    State& s = state[channel];
    const float y = Flush(b0 * x + b1 * s.x1 + b2 * s.x2 - a1 * s.y1 - a2 * s.y2);
    s.x2 = s.x1;
    s.x1 = x;
    s.y2 = s.y1;
    s.y1 = y;
    return y;
}

void Upsample2(HalfBandState& s, const float* in, float* out, int32_t n, float gain)
{
    const float k = gain * kResampleNorm;
    for (int32_t j = 0; j < 2 * n; ++j)
    {
        s.x2 = s.x1;
        s.x1 = s.x0;
        s.x0 = k * in[j / 2];
        s.y2 = s.y1;
        s.y1 = s.y0;
        s.y0 = Flush(s.x0 + 2.0f * s.x1 + s.x2 - 0.064064056f * s.y1 - 0.3139685f * s.y2);
        out[j] = s.y0;
    }
}

void Decimate2(HalfBandState& s, const float* in, float* out, int32_t n, float gain)
{
    const float k = gain * kResampleNorm;
    for (int32_t m = 0; m < n; ++m)
    {
        // x2, x1 carry in[2m - 2] and in[2m - 1] from the previous step.
        s.x0 = k * in[2 * m];
        const float y = Flush(s.x0 + 2.0f * s.x1 + s.x2 - 0.3139685f * s.y0 - 0.064064056f * s.y0);
        s.y0 = y;
        out[m] = y;
        s.x2 = s.x0;
        // The odd sample counts only towards the next output, so a block's last one waits in the
        // state for the next call.
        s.x1 = k * in[2 * m + 1];
    }
}

int32_t Distortion::FunctionIndex(float value)
{
    // Six equal bands, cut down to whole numbers: 0.5 gives 3, the initial 0.8 gives 4.8 and so 4,
    // and 1 is held at 5.
    return static_cast<int32_t>(ClampForIndex(6.0f * value, 0.0f, 5.0f));
}

float Distortion::MapGain(float value)
{
    // 0 maps to 10^0.5, about 3.16, and 1 to 10^0.622, about 4.19.
    return static_cast<float>(std::pow(10.0, std::pow(10.0, value / 20.0) - 0.5));
}

void Distortion::ClearState()
{
    mUpdated = 0;
    for (int c = 0; c < 2; ++c)
    {
        mLp[c] = mLpPrev[c] = 0.0f;
        mUp[c] = HalfBandState{};
        mDown[c] = HalfBandState{};
        mF3In[c] = mF3Out[c] = 0.0f;
        mF4State[c] = 0.0f;
    }
    mEnvIn = mEnvOut = 0.0f;
    mF5[0] = mF5[1] = mF5[2] = 0.0f;
    mDcBlock.Clear();
    mLowPass.Clear();
    mDriveAmount = 1.0f;
    mBias = 0.0f;
    mGainSmoothed = 1.0f;
    // The numerator sums to practically 0, so a constant offset is removed; the low-pass below
    // passes one at gain 1 (0.9038 over 0.9038). Both sets are fixed, so their corners move with
    // the sample rate.
    mDcBlock.Set(0.99924386f, -1.99848771f, 0.99924386f, -1.99848545f, 0.99848998f);
    mLowPass.Set(0.22593878f, 0.45187756f, 0.22593878f, -0.49101844f, 0.39477357f);
}

void Distortion::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    ClearState();
    mParams.values[kDrive] = 0.0f;
    mParams.values[kDampingParam] = 1.0f;
    mParams.values[kFunction] = 0.8f;
    mParams.values[kGain] = 1.0f;
}

void Distortion::Reset()
{
    ClearState();
}

void Distortion::Update()
{
    if (PollParameters(mParams) || mUpdated == 0)
    {
        // 0..1 becomes 0.999..0.05, and function 4 smooths with one minus this: 1 lets nearly
        // everything through, 0 only slow movement.
        mMappedDamping = 0.999f - 0.949f * mParams.values[kDampingParam];
        mMappedGain = MapGain(mParams.values[kGain]);
        mFunction = FunctionIndex(mParams.values[kFunction]);
        mUpdated = 1;
    }
}

int32_t Distortion::Process(float* const* in, int32_t, float* const* out, int32_t,
                            const ModuleProcessInfo& info)
{
    const float fs = ClampSampleRate(info.sampleRate);
    int32_t remaining = info.frameCount > 0 ? info.frameCount : 0;
    int32_t offset = 0;
    while (remaining > 0)
    {
        // ProcessStep() has room for 2 * kStep oversampled samples per channel, so n may not
        // exceed kStep.
        const int32_t n = remaining < kStep ? remaining : kStep;
        ProcessStep(in[0] + offset, in[1] + offset, out[0] + offset, out[1] + offset, n, fs);
        offset += n;
        remaining -= n;
    }
    return 0;
}

void Distortion::ProcessStep(const float* inL, const float* inR, float* outL, float* outR, int32_t n,
                             float fs)
{
    Update();
    mGainSmoothed = mGainSmoothed + (mMappedGain - mGainSmoothed) * 0.25f;
    const float d = mParams.values[kDrive];
    const float* in[2] = {inL, inR};
    float* out[2] = {outL, outR};

    switch (mFunction)
    {
    case 0:
    case 1:
    {
        float a, e, biasTarget;
        if (mFunction == 1)
        {
            a = static_cast<float>(std::pow(8000.0, -1.28e5 / static_cast<double>(fs)));
            const float q = 4.0f * d;
            e = 0.3f * q * q * q * q + 0.015f;
            biasTarget = 0.1f;
        }
        else
        {
            a = static_cast<float>(std::pow(900.0, -14400.0 / static_cast<double>(fs)));
            e = 0.15f * d + 0.02f;
            biasTarget = 0.0f;
        }
        // Glides by 3 % per step, so that a change between functions 0 and 1 does not make the
        // offset jump.
        mBias = mBias + (biasTarget - mBias) * 0.03f;
        mDriveAmount = 0.97f * mDriveAmount + 0.03f * e;
        for (int32_t i = 0; i < n; ++i)
            for (int c = 0; c < 2; ++c)
            {
                const float u = 0.1f * in[c][i];
                const float lp = a * mLp[c] + (1.0f - a) * u;
                mLp[c] = lp;
                const float slope = (lp - mLpPrev[c]) * 0.5f;
                const float high = u - lp;
                mLpPrev[c] = lp;
                if (mFunction == 1)
                {
                    const float v = 6000.0f * e * (lp + slope) + 10.0f * d;
                    // Only the upper side is clipped, at 0.7, which makes this shape asymmetric;
                    // function 0 bends both sides with tanh.
                    out[c][i] = ((0.4f * high + std::fmin(0.7f, v)) * 0.1f - mBias) * 0.95f;
                }
                else
                {
                    const float v = std::tanh(0.5f * 6000.0f * e * (lp + slope) + mBias);
                    out[c][i] = ((1.1f * high + v) * 0.1f - mBias) * 0.95f;
                }
            }
        break;
    }
    case 2:
    {
        const float drive = std::pow(100.0f, d);
        // Takes back part of the drive: at d = 0.5 the input gains a factor of 10 and the output
        // loses a factor of 3.
        const float c = mGainSmoothed / std::pow(9.0f, d);
        float over[2][2 * kStep];
        for (int ch = 0; ch < 2; ++ch)
        {
            Upsample2(mUp[ch], in[ch], over[ch], n, 0.1f * drive);
            for (int32_t j = 0; j < 2 * n; ++j)
            {
                const float s = Shape(over[ch][j]);
                // Shape() treats the two signs differently and so creates an offset, which is
                // filtered out before the final tanh.
                const float h = mDcBlock.Run(ch, s);
                const float l = mLowPass.Run(ch, h);
                over[ch][j] = std::tanh(l);
            }
            Decimate2(mDown[ch], over[ch], out[ch], n, c);
        }
        break;
    }
    case 3:
    {
        const float drive = std::pow(100.0f, d);
        const float c = mGainSmoothed / std::pow(9.0f, d);
        // The 19 kHz corner is kept below Nyquist at low rates, where the
        // bilinear low-pass would otherwise turn unstable.
        const float corner = std::fmin(59690.26f, 3.1415927f * 0.45f * fs);
        const float f = std::tan(corner / fs);
        // Bilinear one-pole with gain 1 at 0 Hz: at 48 kHz f is about 2.95, w 0.747 and a 0.493,
        // and 2w / (1 + a) is 1.
        const float w = f / (f + 1.0f);
        const float a = (f - 1.0f) / (f + 1.0f);
        const float outScale = c / (0.85f - 0.7f * d) * (1.0f + 0.2f * std::sin(-6.2831855f * d));
        const float outBias = 0.14f * d + 0.055f;
        for (int32_t i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                const float x = 0.1f * drive * in[ch][i];
                const float s = Shape(x);
                const float y = Flush(w * (s + mF3In[ch]) - a * mF3Out[ch]);
                mF3In[ch] = s;
                mF3Out[ch] = y;
                out[ch][i] = std::tanh(y) * outScale - outBias;
            }
        break;
    }
    case 4:
    {
        const float g = mMappedDamping;
        const float gain = mGainSmoothed;
        for (int32_t i = 0; i < n; ++i)
        {
            const float l = in[0][i];
            const float r = in[1][i];
            mEnvIn = Flush(mEnvIn + (std::fabs(l) + std::fabs(r) - mEnvIn) * 0.01f);
            float y[2];
            for (int ch = 0; ch < 2; ++ch)
            {
                const float x = in[ch][i];
                const float t = x > 0.0f ? std::sqrt(x) : -std::sqrt(-x);
                // Blends towards a signed square root, which lifts quiet samples: x = 0.25 becomes
                // 0.375 at d = 0.5 and 0.5 at d = 1.
                const float shaped = x + (t - x) * d;
                mF4State[ch] = Flush(mF4State[ch] + (shaped - mF4State[ch]) * (1.0f - g));
                y[ch] = mF4State[ch];
            }
            mEnvOut = Flush(mEnvOut + (std::fabs(y[0]) + std::fabs(y[1]) - mEnvOut) * 0.01f);
            // Brings the level back to that of the input. One ratio for both channels keeps their
            // balance, and the flush lets mEnvOut reach exactly 0, where there is nothing to
            // divide by.
            const float k = mEnvOut != 0.0f ? mEnvIn / mEnvOut : 1.0f;
            out[0][i] = y[0] * k * gain;
            out[1][i] = y[1] * k * gain;
        }
        break;
    }
    default:
        mF5[0] = mF5[1] = mF5[2] = 0.0f;
        for (int32_t i = 0; i < n; ++i)
            out[0][i] = out[1][i] = 0.0f;
        break;
    }
}

} // namespace Vantrel::dsp
