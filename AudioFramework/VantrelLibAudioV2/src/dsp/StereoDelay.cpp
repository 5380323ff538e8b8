/*
 * Runs two delay lines with feedback, damping, saturation and an optional ping-pong path, and
 * mixes them with the dry input. Process cuts the call into chunks of at most kMaxBlock, and
 * ProcessBlock polls the parameters through Update, glides tempo and lengths toward their targets
 * and renders the chunk. Lengths change by reading the lines faster or slower, so a change bends
 * the pitch and does not jump. Reset has to run first, as it allocates the lines; until then
 * Process returns without writing any output.
 */
#include "AudioFramework/dsp/StereoDelay.h"

#include "dsp/PitchRatio.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::dsp
{

namespace
{
constexpr float kFreeCurve[9] = {200.0f,  400.0f,   800.0f,   1600.0f, 3200.0f,
                                 6400.0f, 12800.0f, 17000.0f, 22050.0f};

inline float ClampLength(float v, float lo, float hi)
{
    // Written as a negated test so that NaN yields the lower bound.
    if (!(v >= lo))
        return lo;
    return v > hi ? hi : v;
}

inline int32_t Wrap(int64_t i)
{
    int64_t r = i % StereoDelay::kLineLength;
    // The remainder keeps the sign of i in C++, so an index of -3 gives -3 here and becomes
    // kLineLength - 3.
    if (r < 0)
        r += StereoDelay::kLineLength;
    return static_cast<int32_t>(r);
}
} // namespace

float StereoDelay::Division(float x)
{
    if (x <= 0.0f)
        return 32.0f;
    static constexpr float kSteps[16] = {16.0f,      12.0f, 8.0f,        6.0f,       4.0f, 3.0f,
                                         2.6666667f, 2.0f,  1.5f,        1.3333334f, 1.0f, 0.75f,
                                         0.6666667f, 0.5f,  0.33333334f, 0.25f};
    // The result counts repeats per beat. For x = 0.5 the first bound above it is 9/16, so k = 8
    // and the result is 1.5; at tempo 120 that is 3 repeats per second, or 16000 samples at 48000.
    for (int k = 0; k < 15; ++k)
        if (x < static_cast<float>(k + 1) / 16.0f)
            return kSteps[k];
    return 0.25f;
}

void StereoDelay::Init(int32_t)
{
    mInitialised = 1;
    mParams.Clear();
    Reset();
}

void StereoDelay::Reset()
{
    // Makes the next Update run in full and set the lengths directly, without a glide from old
    // ones.
    mUpdated = false;
    for (int l = 0; l < 2; ++l)
    {
        mLine[l].assign(kLineLength, 0.0f);
        mGain[l] = 0.0f;
        mFrac[l] = 0.0f;
    }
    mTempo1 = mTempo2 = 120.0f;
    mOffset = 1e-25f;
    // Reads mParams, so Init has to clear the parameters before it calls Reset.
    mDryWet.setValue(mParams.values[kDryWet]);
}

void StereoDelay::SetFreeTime(int index, float x)
{
    // The value serves directly as a length in samples, so free times do not scale with the sample
    // rate, unlike synced ones.
    if (index == 0 || index == 1)
        mFreeTime[index] = 2.0f * CurveValue(kFreeCurve, 9, x);
}

void StereoDelay::Update()
{
    const bool changed = PollParameters(mParams);
    if (!changed && mUpdated)
        return;
    const float* v = mParams.values;
    const bool linked = v[kLink] > 0.0f;
    mDivision[0] = Division(v[kTime1]);
    SetFreeTime(0, v[kTime1]);
    const float x2 = linked ? v[kTime1] : v[kTime2];
    mDivision[1] = Division(x2);
    SetFreeTime(1, x2);
    mFeedbackValue[0] = v[kFeedback1];
    mFeedbackValue[1] = linked ? v[kFeedback1] : v[kFeedback2];
    if (!mUpdated)
        for (int l = 0; l < 2; ++l)
            mLength[l] = ClampLength(mFreeTime[l], 65.0f, static_cast<float>(kLineLength));
    mDryWet.setTarget(v[kDryWet]);
    mUpdated = true;
}

int32_t StereoDelay::Process(float* const* in, int32_t, float* const* out, int32_t,
                             const ModuleProcessInfo& info)
{
    int32_t remaining = info.frameCount > 0 ? info.frameCount : 0;
    if (mLine[0].size() != static_cast<std::size_t>(kLineLength))
        return 0;
    const float fs = ClampSampleRate(info.sampleRate);
    int32_t offset = 0;
    int32_t result = 0;
    while (remaining > 0)
    {
        const int32_t n = std::min(remaining, kMaxBlock);
        result =
            ProcessBlock(in[0] + offset, in[1] + offset, out[0] + offset, out[1] + offset, n, info.tempo, fs);
        if (result != 0)
            return result;
        offset += n;
        remaining -= n;
    }
    return result;
}

int32_t StereoDelay::ProcessBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t n,
                                  float tempo, float fs)
{
    Update();
    const float* v = mParams.values;
    mOffset = -mOffset;
    // A missing or broken tempo keeps the glide where it is.
    if (std::isfinite(tempo) && tempo > 0.0f)
    {
        // Two smoothing stages in series, each moving 0.1 percent of the way per chunk, so a tempo
        // change reaches the synced lengths gradually.
        mTempo1 = mTempo1 + (tempo - mTempo1) * 0.001f;
        mTempo2 = mTempo2 + (mTempo1 - mTempo2) * 0.001f;
    }
    const float t = mTempo2;
    const bool pp = v[kPingPong] > 0.0f;
    const bool lk = v[kLink] > 0.0f;

    float d1, d2p;
    if (v[kMidiSync] > 0.0f)
    {
        d1 = fs / std::min(mDivision[0] * t / 60.0f, 2000.0f);
        d2p = fs / std::min(mDivision[1] * t / 60.0f, 2000.0f);
    }
    else
    {
        d1 = mFreeTime[0];
        d2p = mFreeTime[1];
    }
    float d2 = pp ? d2p : (lk ? d1 : d2p);
    // Coefficient of a state-variable filter tuned to 300 Hz, about 0.039 at 48000.
    const float f = 2.0f * std::sin(600.0f * (3.1415927f / 2.0f) / fs);
    const float scale = pp ? 0.0375f : 0.25f;
    if (scale == 0.0f)
        return 4;
    // Leaves room for the n samples this chunk writes, so that the longest delay is not
    // overwritten while it is still being read.
    const float maxLen = static_cast<float>(kLineLength - n);
    d1 = ClampLength(d1, 65.0f, maxLen);
    d2 = ClampLength(d2, 65.0f, maxLen);

    const float target[2] = {1.6f * mFeedbackValue[0],
                             1.6f * (pp ? mFeedbackValue[1] : (lk ? mFeedbackValue[0] : mFeedbackValue[1]))};
    float gainStep[2];
    for (int l = 0; l < 2; ++l)
        gainStep[l] = (target[l] - mGain[l]) / 32.0f;
    // Positive when a line is still longer than wanted; the loop works this off and the rest goes
    // back into mLength.
    float e[2] = {mLength[0] - d1, mLength[1] - d2};
    const float fn = static_cast<float>(n);
    // For n = 32 these bounds are about 0.97 and -0.49, so the read position moves between roughly
    // half and double speed. For n = 1 both are 0 and the length holds.
    const float up = (fn - 1.0f) / fn;
    const float down = (1.0f - fn) / (2.0f * fn - 1.0f);
    const float damping = v[kDamping];
    const bool invert = v[kPhaseInv] >= 0.5f;
    const float o = mOffset;

    float* line1 = mLine[0].data();
    float* line2 = mLine[1].data();
    float g[2] = {mGain[0], mGain[1]};
    float prevP = mLastFeed[1];
    for (int32_t i = 0; i < n; ++i)
    {
        float r[2];
        for (int l = 0; l < 2; ++l)
        {
            const float fr = mFrac[l];
            const float whole = std::floor(fr);
            const int32_t a = Wrap(static_cast<int64_t>(mReadBase[l]) + static_cast<int64_t>(whole));
            const int32_t b = a + 1 < kLineLength ? a + 1 : 0;
            const float* buf = l == 0 ? line1 : line2;
            // Reads between two neighbouring samples. The tiny offset changes sign with each chunk
            // and keeps silent lines out of the subnormal range.
            r[l] = buf[a] + (buf[b] - buf[a]) * (fr - whole) + o;
        }
        const float L = inL[i];
        const float R = inR[i];
        if (i < 32)
            for (int l = 0; l < 2; ++l)
                g[l] += gainStep[l];
        const float N = 0.6f * (g[0] * r[0] + (pp ? L + R : L));
        const float P = 0.6f * (g[1] * r[1] + (pp ? 0.0f : R));
        // In ping-pong both inputs enter through N into the second line, whose output returns
        // through P to the first, so repeats start on the right and alternate. Otherwise each line
        // feeds itself: at full feedback and no damping a quiet signal is scaled by 1.6 * 0.6 *
        // 0.5 * 2 = 0.96 per pass.
        const float feed[2] = {pp ? 0.6f * prevP : 0.5f * N, pp ? 0.6f * N : 0.5f * P};
        prevP = P;
        for (int l = 0; l < 2; ++l)
        {
            const float x = feed[l];
            mLow[l] = mLow[l] + f * mBand[l];
            const float high = x - mBand[l] - mLow[l];
            mBand[l] = mBand[l] + f * high;
            float y = (0.9f * damping * (0.5f * x + mBand[l] + o) + (1.0f - damping) * x) * scale;
            // A rational approximation of tanh that reaches exactly 1 at y = 3; beyond that it
            // would keep growing, hence the clamp below.
            y = y * (y * y + 27.0f) / (9.0f * y * y + 27.0f);
            y = y < -1.0f ? -1.0f : (y > 1.0f ? 1.0f : y);
            float* buf = l == 0 ? line1 : line2;
            // Undoes the drive into the saturator and doubles the level, so the stored peak is 2 /
            // scale, or 8 outside ping-pong.
            buf[Wrap(static_cast<int64_t>(mWrite[l]) + i)] = y * 2.0f / scale;
        }
        mDryWet.next();
        const float w = mDryWet.current;
        outL[i] = L * (1.0f - w) + r[0] * w;
        outR[i] = R * (1.0f - w) + (invert ? -r[1] : r[1]) * w;
        for (int l = 0; l < 2; ++l)
        {
            float extra = 0.005f * e[l];
            extra = !(extra >= down) ? down : (extra > up ? up : extra);
            mFrac[l] += 1.0f + extra;
            e[l] -= extra;
        }
    }
    mLastFeed[1] = prevP;
    const float len[2] = {d1, d2};
    for (int l = 0; l < 2; ++l)
    {
        mGain[l] = target[l];
        mFrac[l] = mFrac[l] - std::floor(mFrac[l]);
        mLength[l] = ClampLength(len[l] + e[l], 65.0f, static_cast<float>(kLineLength));
        mWrite[l] = Wrap(static_cast<int64_t>(mWrite[l]) + n);
        // Uses the write position just advanced, so this must follow the mWrite update; the
        // fraction of the read position lives in mFrac.
        mReadBase[l] = Wrap(static_cast<int64_t>(mWrite[l]) - static_cast<int64_t>(mLength[l]) + kLineLength);
    }
    return 0;
}

} // namespace Vantrel::dsp
