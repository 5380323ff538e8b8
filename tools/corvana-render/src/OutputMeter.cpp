#include "OutputMeter.h"

#include "StopSignals.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <emmintrin.h>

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

// The peak, the count of samples at or above full scale and the sum of
// squares of frames [from, to) of both channels. Four frames at a time in
// SSE2 registers: the peak and the count are the same in any order (a NaN
// sample is passed over by both, as a comparison with it is false), and the
// sum is taken in four running sums (one per lane of frames), added at the
// end, instead of one serial chain of additions per sample; the sum of a
// frame's two squares is formed in double as before.
void Measure(const float* left, const float* right, int from, int to, float& peak, int64_t& clipped,
             double& sumSquares)
{
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 one = _mm_set1_ps(1.0f);
    __m128 peaks = _mm_setzero_ps();
    __m128i counts = _mm_setzero_si128();
    __m128d sums01 = _mm_setzero_pd(), sums23 = _mm_setzero_pd();
    int i = from;
    for (; i + 4 <= to; i += 4)
    {
        const __m128 l = _mm_and_ps(_mm_loadu_ps(left + i), magnitude);
        const __m128 r = _mm_and_ps(_mm_loadu_ps(right + i), magnitude);
        // The running peak is the second operand: MAXPS returns it when the
        // sample is NaN.
        peaks = _mm_max_ps(l, peaks);
        peaks = _mm_max_ps(r, peaks);
        counts = _mm_sub_epi32(counts, _mm_castps_si128(_mm_cmpge_ps(l, one)));
        counts = _mm_sub_epi32(counts, _mm_castps_si128(_mm_cmpge_ps(r, one)));
        const __m128d l01 = _mm_cvtps_pd(l), r01 = _mm_cvtps_pd(r);
        const __m128d l23 = _mm_cvtps_pd(_mm_movehl_ps(l, l)), r23 = _mm_cvtps_pd(_mm_movehl_ps(r, r));
        sums01 = _mm_add_pd(sums01, _mm_add_pd(_mm_mul_pd(l01, l01), _mm_mul_pd(r01, r01)));
        sums23 = _mm_add_pd(sums23, _mm_add_pd(_mm_mul_pd(l23, l23), _mm_mul_pd(r23, r23)));
    }
    alignas(16) float lanePeaks[4];
    alignas(16) int32_t laneCounts[4];
    alignas(16) double laneSums[4];
    _mm_store_ps(lanePeaks, peaks);
    _mm_store_si128(reinterpret_cast<__m128i*>(laneCounts), counts);
    _mm_store_pd(laneSums, sums01);
    _mm_store_pd(laneSums + 2, sums23);
    for (int lane = 0; lane < 4; ++lane)
    {
        peak = std::max(peak, lanePeaks[lane]);
        clipped += laneCounts[lane];
    }
    sumSquares += (laneSums[0] + laneSums[1]) + (laneSums[2] + laneSums[3]);
    for (; i < to; ++i)
    {
        const float l = std::fabs(left[i]), r = std::fabs(right[i]);
        peak = std::max(peak, std::max(l, r));
        clipped += (l >= 1.0f) + (r >= 1.0f);
        sumSquares += double(l) * l + double(r) * r;
    }
}

} // namespace

OutputMeter::OutputMeter(double rate, int64_t dropped, int64_t silenceFrom, int64_t last,
                         const AudioSink& sink, bool progress, std::size_t heldInMemory)
    : mRate(rate), mDropped(dropped), mWatchFrom(silenceFrom), mTailEnd(silenceFrom), mLast(last),
      mSilenceFrames(std::max<int64_t>(1, int64_t(std::llround(kSilenceSeconds * rate)))),
      mQuietSince(silenceFrom), mHeld(heldInMemory), mSink(sink), mProgress(progress),
      mWallStart(std::chrono::steady_clock::now()), mCpuStart(CpuNow())
{
}

void OutputMeter::SetTail(int64_t tailEnd, int64_t last)
{
    mTailEnd = std::max(mTailEnd, tailEnd);
    mLast = std::max(mLast, last);
}

bool OutputMeter::Emit(const float* left, const float* right, int64_t from, int64_t to, int64_t at,
                       SRenderResult& result)
{
    from = std::max(from, mDropped);
    if (to <= from)
        return true;
    const int begin = int(from - at), end = int(to - at);
    float peak = 0.0f;
    double sumSquares = 0.0;
    int64_t clipped = 0;
    Measure(left, right, begin, end, peak, clipped, sumSquares);
    // Squares of finite floats cannot overflow a double: a non-finite sum
    // means a non-finite sample.
    result.mNonFinite = result.mNonFinite || !std::isfinite(sumSquares);
    result.mClipped += clipped;
    mSumSquares += sumSquares;
    mPeak = std::max(mPeak, peak);
    mOutFrames += end - begin;
    return !mSink || mSink(left + begin, right + begin, end - begin);
}

bool OutputMeter::EmitHeld(SRenderResult& result)
{
    return mHeld.Release(
        [&](const float* left, const float* right, int frames)
        {
            const int64_t from = mEmitted;
            mEmitted += frames;
            return Emit(left, right, from, from + frames, from, result);
        });
}

bool OutputMeter::Take(int64_t start, const float* left, const float* right, int frames,
                       SRenderResult& result)
{
    // Where the file ends, if that is found in this block: half a second
    // after the last loud sample, once the output has stayed quiet until
    // the tail has passed.
    for (int i = int(std::clamp<int64_t>(mWatchFrom - start, 0, frames)); i < frames; ++i)
    {
        if (std::fabs(left[i]) >= kSilenceLevel || std::fabs(right[i]) >= kSilenceLevel ||
            !std::isfinite(left[i]) || !std::isfinite(right[i]))
        {
            mQuietSince = start + i + 1;
        }
        else if (start + i + 1 - mQuietSince >= mSilenceFrames && start + i + 1 >= mTailEnd)
        {
            frames = i + 1;
            mDone = true;
            break;
        }
    }
    const int64_t end = start + frames;
    mTaken = end;
    // Frames before the last loud sample's half second are the file's; the
    // ones after it wait for the file's end.
    const int64_t sure =
        mDone ? std::max(mQuietSince + mSilenceFrames, mEmitted) : mQuietSince + mSilenceFrames;
    bool ok = sure <= mEmitted || EmitHeld(result);
    if (ok && mEmitted < std::min(sure, end))
    {
        ok = Emit(left, right, std::max(mEmitted, start), std::min(sure, end), start, result);
        mEmitted = std::min(sure, end);
    }
    if (ok && !mDone && mEmitted < end)
    {
        const int64_t from = std::max(mEmitted, start);
        // A hold calls no sink, which is where a stop signal is seen
        // otherwise: it ends the render at the next block all the same.
        ok = mHeld.Append(left + (from - start), right + (from - start), end - from) && !StopSignal();
    }
    if (mDone)
        mHeld.Drop();
    mProgress.Update(double(std::max<int64_t>(end - mDropped, 0)) / mRate,
                     double(std::min(mLast, mTailEnd + mSilenceFrames) - mDropped) / mRate);
    return ok;
}

bool OutputMeter::EndsSounding() const
{
    return !mDone && mTaken >= mLast && mQuietSince > mWatchFrom && mQuietSince > mLast - mSilenceFrames;
}

bool OutputMeter::Finish(SRenderResult& result)
{
    const bool ok = mDone || EmitHeld(result);
    result.mCpuSeconds = CpuNow() - mCpuStart;
    result.mWallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - mWallStart).count();
    result.mAudioSeconds = double(mOutFrames) / mRate;
    result.mPeakDb = ToDb(mPeak);
    result.mRmsDb = mOutFrames ? ToDb(std::sqrt(mSumSquares / (2.0 * double(mOutFrames)))) : -300.0;
    return ok;
}

} // namespace Vantrel::Render
