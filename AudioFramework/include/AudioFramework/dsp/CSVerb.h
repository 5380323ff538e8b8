#pragma once

#include <cstdint>

namespace Vantrel::dsp
{

// Comb reverb of the amplifier head: four damped combs per channel with a
// low and a high shelf before or after them.
class CSVerb
{
public:
    static constexpr int kCombLength = 8192;
    static constexpr float kLowShelfHz = 270.0f;
    static constexpr float kHighShelfHz = 4700.0f;
    enum Param
    {
        kMix,
        kRoom,
        kDamping,
        kEqPosition,
        kLowGain,
        kHighGain,
        kEqOn
    };

    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        double Run(double x);
    };

    explicit CSVerb(float rate);
    virtual ~CSVerb();
    CSVerb(const CSVerb&) = delete;
    CSVerb& operator=(const CSVerb&) = delete;

    virtual void SetSampleRate(float rate);
    // Values are clamped to 0..1.
    virtual void SetParameter(int index, float value);
    virtual float GetParameter(int index) const;
    // One sample of channel 0 or 1.
    virtual void Process(int channel, float* out, float in);

    Biquad lowShelf[2];
    Biquad highShelf[2];
    bool HasStorage() const { return mCombs[0] != nullptr; }

private:
    void ComputeShelves();

    float* mCombs[8] = {};
    int32_t mLength[8] = {};
    int32_t mPosition[8] = {};
    float mStore[8] = {};
    float mSampleRate = 44100.0f;
    float mMix = 0.0f, mRoom = 0.0f, mDamping = 0.4f, mEqPosition = 0.0f, mLowGainDb = 0.0f,
          mHighGainDb = 0.0f, mEqOn = 0.0f;
    float mDry = 1.0f, mWet = 0.0f;
};

} // namespace Vantrel::dsp
