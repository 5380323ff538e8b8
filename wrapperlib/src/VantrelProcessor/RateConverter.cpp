/*
 * Turns audio rendered at an inner rate into host-rate audio, where the two rates differ by a
 * whole factor. SInnerRate::For picks the factor, Prepare designs the matching FIR filter and
 * sizes the inner buffers, and Convert filters inner samples into host frames. mHostPosition ties
 * the calls together: the frame and offset mappings read it and Convert advances it, so they must
 * be asked about a block before that block is converted. The mInner buffers begin with mHistory
 * old samples, and new ones go after them.
 */
#include "wrapperlib/VantrelProcessor/RateConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::WrapperLib
{

namespace
{

constexpr double kPi = 3.14159265358979323846;
// Pass band to three quarters of the lower rate's Nyquist frequency, stop
// band from it; the window's shape gives about 80 dB against images and
// aliases.
constexpr double kCutoff = 0.4375;
constexpr double kKaiserBeta = 8.0;

double BesselI0(double x)
{
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 64; ++k)
    {
        const double half = x / (2.0 * k);
        term *= half * half;
        sum += term;
        if (term < 1e-17 * sum)
        {
            break;
        }
    }
    return sum;
}

// Tap i of a windowed-sinc low-pass of `length` taps centred on `centre`,
// cut off at `cutoff` cycles per sample.
double LowPassTap(int64_t i, int64_t length, double centre, double cutoff)
{
    const double x = static_cast<double>(i) - centre;
    // At the centre the quotient would be 0/0; its limit there is 2 * cutoff.
    const double sinc = x == 0.0 ? 2.0 * cutoff : std::sin(2.0 * kPi * cutoff * x) / (kPi * x);
    const double r = 2.0 * static_cast<double>(i) / static_cast<double>(length - 1) - 1.0;
    const double window =
        BesselI0(kKaiserBeta * std::sqrt(std::max(0.0, 1.0 - r * r))) / BesselI0(kKaiserBeta);
    return sinc * window;
}

// Eight sums side by side: the adds do not wait on one another, and the
// compiler keeps them in one vector register.
float Dot(const float* a, const float* b, int32_t n)
{
    constexpr int32_t kLanes = 8;
    float sums[kLanes] = {};
    int32_t i = 0;
    for (; i + kLanes <= n; i += kLanes)
    {
        for (int32_t j = 0; j < kLanes; ++j)
        {
            sums[j] += a[i + j] * b[i + j];
        }
    }
    float tail = 0.0f;
    for (; i < n; ++i)
    {
        tail += a[i] * b[i];
    }
    return ((sums[0] + sums[4]) + (sums[1] + sums[5])) + ((sums[2] + sums[6]) + (sums[3] + sums[7])) + tail;
}

} // namespace

SInnerRate SInnerRate::For(double hostRate)
{
    SInnerRate rate;
    rate.mHostRate = hostRate;
    rate.mInnerRate = hostRate;
    // NaN fails the comparison too and ends here with factor 0.
    if (!(hostRate > 0.0) || !std::isfinite(hostRate))
    {
        rate.mFactor = 0;
        return rate;
    }
    // Past the largest factor the count is only kept above it.
    const double limit = static_cast<double>(kMaxFactor) + 1.0;
    if (hostRate > kMaxRate)
    {
        // At 2.5 times kMaxRate the factor is 3 and the inner rate a third of the host's. The cap
        // also keeps the cast to int32_t in range for extreme rates.
        const double factor = std::min(std::ceil(hostRate / kMaxRate), limit);
        rate.mFactor = static_cast<int32_t>(factor);
        rate.mAbove = true;
        rate.mInnerRate = hostRate / factor;
    }
    else if (hostRate < kMinRate)
    {
        const double factor = std::min(std::ceil(kMinRate / hostRate), limit);
        rate.mFactor = static_cast<int32_t>(factor);
        rate.mInnerRate = hostRate * factor;
    }
    return rate;
}

void RateConverter::Prepare(const SInnerRate& rate, int32_t maxInnerFrames)
{
    mRate = rate;
    mMaxInner = std::max<int32_t>(1, maxInnerFrames);
    mTaps.clear();
    if (!rate.IsResampled() || !rate.IsSupported())
    {
        mHistory = 0;
        mDelay = 0;
    }
    else if (rate.mAbove)
    {
        DesignAbove();
    }
    else
    {
        DesignBelow();
    }
    for (std::vector<float>& channel : mInner)
    {
        // Needs the mHistory set by the design step above, so the buffers are sized after it.
        channel.assign(static_cast<size_t>(mHistory + mMaxInner), 0.0f);
    }
    Reset();
}

// Splits one long low-pass into factor phases of kTapsPerPhase taps, so that an output frame costs
// one short Dot. The delay is the filter's centre plus factor, because a new inner frame is first
// used one inner period later: with K = kTapsPerPhase, factor 2 gives K - 1 + 2 host frames.
void RateConverter::DesignAbove()
{
    const int32_t factor = mRate.mFactor;
    const int64_t length = static_cast<int64_t>(kTapsPerPhase) * factor - 1;
    const double centre = static_cast<double>(length - 1) / 2.0;
    mHistory = kTapsPerPhase;
    mDelay = factor + static_cast<int32_t>(centre);
    mTaps.assign(static_cast<size_t>(kTapsPerPhase) * static_cast<size_t>(factor), 0.0f);
    std::vector<double> phase(static_cast<size_t>(kTapsPerPhase));
    for (int32_t p = 0; p < factor; ++p)
    {
        double sum = 0.0;
        for (int32_t j = 0; j < kTapsPerPhase; ++j)
        {
            const int64_t i = p + static_cast<int64_t>(j) * factor;
            // The filter is one tap short of filling the table, so the last slot of the last phase
            // gets 0.
            phase[static_cast<size_t>(j)] =
                i < length ? LowPassTap(i, length, centre, kCutoff / factor) : 0.0;
            sum += phase[static_cast<size_t>(j)];
        }
        // Each phase passes a constant whole: no ripple at the inner rate.
        for (int32_t j = 0; j < kTapsPerPhase; ++j)
        {
            // Stored in reverse, so Dot can run forward from the oldest sample.
            const size_t at =
                static_cast<size_t>(p) * kTapsPerPhase + static_cast<size_t>(kTapsPerPhase - 1 - j);
            mTaps[at] = static_cast<float>(phase[static_cast<size_t>(j)] / sum);
        }
    }
}

// Builds one symmetric filter of 2 * kDownDelay * factor + 1 taps. Symmetry makes reversal
// unnecessary, and the centre lies kDownDelay host frames behind the newest sample, which is the
// delay.
void RateConverter::DesignBelow()
{
    const int32_t factor = mRate.mFactor;
    const int64_t half = static_cast<int64_t>(kDownDelay) * factor;
    const int64_t length = 2 * half + 1;
    mHistory = static_cast<int32_t>(length - 1);
    mDelay = kDownDelay;
    std::vector<double> taps(static_cast<size_t>(length));
    double sum = 0.0;
    for (int64_t i = 0; i < length; ++i)
    {
        taps[static_cast<size_t>(i)] = LowPassTap(i, length, static_cast<double>(half), kCutoff / factor);
        sum += taps[static_cast<size_t>(i)];
    }
    mTaps.resize(static_cast<size_t>(length));
    for (int64_t i = 0; i < length; ++i)
    {
        mTaps[static_cast<size_t>(i)] = static_cast<float>(taps[static_cast<size_t>(i)] / sum);
    }
}

void RateConverter::Reset()
{
    for (std::vector<float>& channel : mInner)
    {
        std::fill(channel.begin(), channel.end(), 0.0f);
    }
    mHostPosition = 0;
}

// With the host rate above the inner one, the count varies by block so that no fraction is lost:
// factor 3, position 4 and 5 host frames give 9/3 - 4/3 = 2.
int32_t RateConverter::InnerFrames(int32_t hostFrames) const
{
    const int64_t factor = mRate.mFactor;
    if (factor <= 1)
    {
        return hostFrames;
    }
    if (mRate.mAbove)
    {
        return static_cast<int32_t>((mHostPosition + hostFrames) / factor - mHostPosition / factor);
    }
    return static_cast<int32_t>(static_cast<int64_t>(hostFrames) * factor);
}

// Rounds like InnerFrames. The result can equal the block's inner frame count: factor 3 from
// position 0 with 4 host frames gives 1 inner frame, and offset 3 also maps to 1.
int32_t RateConverter::InnerOffset(int32_t offset) const
{
    const int64_t factor = mRate.mFactor;
    if (factor <= 1)
    {
        return offset;
    }
    if (mRate.mAbove)
    {
        return static_cast<int32_t>((mHostPosition + offset) / factor - mHostPosition / factor);
    }
    return static_cast<int32_t>(static_cast<int64_t>(offset) * factor);
}

int32_t RateConverter::HostOffset(int32_t innerOffset, int32_t hostFrames) const
{
    const int64_t factor = mRate.mFactor;
    int64_t host = innerOffset;
    if (factor > 1 && mRate.mAbove)
    {
        // With factor 3 and position 4, inner offset 1 gives (1 + 1) * 3 - 4 = 2, while offset 0
        // gives -1 and is clamped to 0.
        host = (mHostPosition / factor + innerOffset) * factor - mHostPosition;
    }
    else if (factor > 1)
    {
        host = innerOffset / factor;
    }
    return static_cast<int32_t>(std::clamp<int64_t>(host, 0, std::max(0, hostFrames - 1)));
}

// Rounds up when the inner rate is the higher one: 7 inner frames at factor 3 need 3 host frames.
// The max avoids a division by 0.
int64_t RateConverter::InnerToHostFrames(int64_t innerFrames) const
{
    const int64_t factor = std::max(1, mRate.mFactor);
    return mRate.mAbove ? innerFrames * factor : (innerFrames + factor - 1) / factor;
}

// Prepare must have built taps for a resampled, supported rate, and the new inner samples must
// already lie behind the history.
void RateConverter::Convert(int32_t innerFrames, float* const* outputs, int32_t outputCount,
                            int32_t hostFrames)
{
    const int64_t factor = mRate.mFactor;
    innerFrames = std::clamp(innerFrames, 0, mMaxInner);
    for (int32_t c = 0; c < kChannels; ++c)
    {
        float* inner = mInner[static_cast<size_t>(c)].data();
        float* out = c < outputCount ? outputs[c] : nullptr;
        if (out != nullptr && mRate.mAbove)
        {
            const int64_t first = mHostPosition / factor;
            for (int32_t i = 0; i < hostFrames; ++i)
            {
                const int64_t h = mHostPosition + i;
                const int64_t start = h / factor - first;
                const float* taps = mTaps.data() + (h % factor) * kTapsPerPhase;
                out[i] = Dot(taps, inner + start, kTapsPerPhase);
            }
        }
        else if (out != nullptr)
        {
            const int32_t length = mHistory + 1;
            for (int32_t i = 0; i < hostFrames; ++i)
            {
                out[i] = Dot(mTaps.data(), inner + static_cast<int64_t>(i) * factor, length);
            }
        }
        // Runs for unused outputs too, so the history of every channel stays in step. The regions
        // can overlap, hence memmove.
        std::memmove(inner, inner + innerFrames, static_cast<size_t>(mHistory) * sizeof(float));
    }
    // Advanced after the loop, as all channels use the same position.
    mHostPosition += hostFrames;
}

} // namespace Vantrel::WrapperLib
