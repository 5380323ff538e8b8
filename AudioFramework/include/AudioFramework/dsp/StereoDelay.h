#pragma once

#include "AudioFramework/dsp/ModuleContract.h"
#include "AudioFramework/dsp/Smoother.h"

#include <vector>

namespace Vantrel::dsp
{

// Two-line stereo delay with tempo sync, linked times, ping-pong cross-feed,
// a tone filter and soft clipping in the feedback, and read heads that glide
// to a new time instead of jumping.
class StereoDelay
{
public:
    static constexpr const char* kName = "delay";
    static constexpr int kParamCount = 12;
    static constexpr int kInputs = 2;
    static constexpr int kOutputs = 2;
    static constexpr const char* kParamNames[kParamCount] = {
        "time1",   "time1sync", "feedback1", "time2", "time2sync", "feedback2",
        "damping", "midi sync", "ping pong", "link",  "phase inv", "dry/wet"};
    enum Param
    {
        kTime1,
        kTime1Sync,
        kFeedback1,
        kTime2,
        kTime2Sync,
        kFeedback2,
        kDamping,
        kMidiSync,
        kPingPong,
        kLink,
        kPhaseInv,
        kDryWet
    };
    static constexpr int32_t kLineLength = 96000;
    // Longer calls are cut into blocks of this many frames.
    static constexpr int32_t kMaxBlock = 4096;

    StereoDelay() : mDryWet(0.05f) {}

    void Init(int32_t argument);
    void Reset();
    ModuleParamSlots<kParamCount>* GetParameters() { return &mParams; }
    void SetSampleRate(float fs) { mDryWet.setSampleRate(ClampSampleRate(fs)); }

    void SetFreeTime(int index, float x);
    // 4 without processing when the feed scale is 0.
    int32_t Process(float* const* in, int32_t inCount, float* const* out, int32_t outCount,
                    const ModuleProcessInfo& info);

    static float Division(float x);
    float PresentLength(int line) const { return mLength[line]; }
    float FreeTime(int line) const { return mFreeTime[line]; }
    float FeedbackValue(int line) const { return mFeedbackValue[line]; }

    ModuleParamSlots<kParamCount> mParams{};

private:
    void Update();
    int32_t ProcessBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t n, float tempo,
                         float fs);

    std::vector<float> mLine[2];
    int32_t mReadBase[2] = {};
    int32_t mWrite[2] = {};
    float mFrac[2] = {};
    float mLength[2] = {};
    float mGain[2] = {};
    float mLastFeed[2] = {};
    float mBand[2] = {};
    float mLow[2] = {};
    float mTempo1 = 120.0f, mTempo2 = 120.0f;
    float mOffset = 1e-25f;
    float mDivision[2] = {1.0f, 1.0f};
    float mFreeTime[2] = {400.0f, 400.0f};
    float mFeedbackValue[2] = {};
    bool mUpdated = false;
    Smoother mDryWet;
    uint8_t mInitialised = 0;
};

} // namespace Vantrel::dsp
