#include "OutputMeter.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace Vantrel::Render
{

namespace
{

constexpr double kSilenceSeconds = 0.5;
// -90 dBFS.
const float kSilenceLevel = float(std::pow(10.0, -90.0 / 20.0));

double ToDb(double linear)
{
    return linear > 0.0 ? 20.0 * std::log10(linear) : -300.0;
}

// Process CPU time in seconds; a system call, read at the loop's ends only.
double CpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

} // namespace

OutputMeter::OutputMeter(double rate, int64_t dropped, int64_t silenceFrom, int64_t last,
                         const AudioSink& sink, bool progress)
    : mRate(rate), mDropped(dropped), mSilenceFrom(silenceFrom), mLast(last),
      mSilenceFrames(std::max<int64_t>(1, int64_t(std::llround(kSilenceSeconds * rate)))),
      mQuietSince(silenceFrom), mSink(sink), mProgress(progress),
      mWallStart(std::chrono::steady_clock::now()), mCpuStart(CpuNow())
{
}

bool OutputMeter::Take(int64_t start, const float* left, const float* right, int frames,
                       SRenderResult& result)
{
    // Where the silent half second completes, if it does in this block.
    for (int i = int(std::clamp<int64_t>(mSilenceFrom - start, 0, frames)); i < frames; ++i)
    {
        if (std::fabs(left[i]) >= kSilenceLevel || std::fabs(right[i]) >= kSilenceLevel ||
            !std::isfinite(left[i]) || !std::isfinite(right[i]))
        {
            mQuietSince = start + i + 1;
        }
        else if (start + i + 1 - mQuietSince >= mSilenceFrames)
        {
            frames = i + 1;
            mDone = true;
            break;
        }
    }

    const int skip = int(std::clamp<int64_t>(mDropped - start, 0, frames));
    float peak = 0.0f;
    double sumSquares = 0.0;
    int64_t clipped = 0;
    for (int i = skip; i < frames; ++i)
    {
        const float l = std::fabs(left[i]), r = std::fabs(right[i]);
        peak = std::max(peak, std::max(l, r));
        clipped += (l >= 1.0f) + (r >= 1.0f);
        sumSquares += double(l) * l + double(r) * r;
    }
    // Squares of finite floats cannot overflow a double: a non-finite sum
    // means a non-finite sample.
    result.mNonFinite = result.mNonFinite || !std::isfinite(sumSquares);
    result.mClipped += clipped;
    mSumSquares += sumSquares;
    mPeak = std::max(mPeak, peak);
    if (frames > skip)
    {
        mOutFrames += frames - skip;
        if (mSink && !mSink(left + skip, right + skip, frames - skip))
        {
            return false;
        }
    }
    mProgress.Update(double(std::max<int64_t>(start + frames - mDropped, 0)) / mRate,
                     double(mLast - mDropped) / mRate);
    return true;
}

void OutputMeter::Finish(SRenderResult& result) const
{
    result.mCpuSeconds = CpuNow() - mCpuStart;
    result.mWallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - mWallStart).count();
    result.mAudioSeconds = double(mOutFrames) / mRate;
    result.mPeakDb = ToDb(mPeak);
    result.mRmsDb = mOutFrames ? ToDb(std::sqrt(mSumSquares / (2.0 * double(mOutFrames)))) : -300.0;
}

} // namespace Vantrel::Render
