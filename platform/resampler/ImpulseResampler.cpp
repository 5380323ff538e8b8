/*
 * Converts an impulse response from one sample rate to another through a streaming soxr converter
 * working in doubles. ResampleImpulse cuts the float source into fixed blocks, pads with zeros
 * once the source ends, and hands each block to Process, which returns however many samples the
 * converter yields at that point. These are scaled and appended until the destination is full or
 * the feeding limit is reached.
 */
#include "platform/resampler/ImpulseResampler.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel::Platform
{

ImpulseResampler::ImpulseResampler(double srcRate, double dstRate, int maxInLen)
{
    // Written as a negated comparison so that NaN is rejected too, since NaN > 0.0 is false.
    if (!(srcRate > 0.0) || !(dstRate > 0.0) || !std::isfinite(srcRate) || !std::isfinite(dstRate))
        return;
    mRatio = dstRate / srcRate;
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT64_I, SOXR_FLOAT64_I);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ | SOXR_LINEAR_PHASE, SOXR_DOUBLE_PRECISION);
    quality.precision = 20.0;
    quality.phase_response = 50.0;
    quality.passband_end = 0.98;
    quality.stopband_begin = 1.0;
    // One thread keeps the result independent of the machine's thread count.
    soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_error_t error = nullptr;
    mSoxr = soxr_create(srcRate, dstRate, 1, &error, &io, &quality, &runtime);
    if (error)
    {
        if (mSoxr)
            soxr_delete(mSoxr);
        mSoxr = nullptr;
        return;
    }
    // Room for one full block plus slack: 4096 samples from 44100 to 48000 give ceil(4458.2) + 64
    // = 4523. Process grows it when a call needs more.
    mOut.resize(static_cast<size_t>(std::ceil(std::max(1, maxInLen) * mRatio)) + 64);
}

ImpulseResampler::~ImpulseResampler()
{
    if (mSoxr)
        soxr_delete(mSoxr);
}

// The pointer in out refers to mOut, so it holds only until the next call, which may resize the
// buffer or overwrite it.
int ImpulseResampler::Process(const double* in, int len, double*& out)
{
    out = mOut.data();
    if (!mSoxr || len <= 0 || !in)
        return 0;
    const size_t wanted = static_cast<size_t>(std::ceil(len * mRatio)) + 64;
    if (mOut.size() < wanted)
        mOut.resize(wanted);
    size_t produced = 0;
    size_t consumed = 0;
    while (consumed < static_cast<size_t>(len))
    {
        if (produced == mOut.size())
            mOut.resize(mOut.size() * 2);
        size_t inDone = 0;
        size_t outDone = 0;
        // On an error the samples already produced are still returned.
        if (soxr_process(mSoxr, in + consumed, static_cast<size_t>(len) - consumed, &inDone,
                         mOut.data() + produced, mOut.size() - produced, &outDone))
            break;
        consumed += inDone;
        produced += outDone;
        // Without this exit a call that neither reads nor writes would repeat forever.
        if (inDone == 0 && outDone == 0)
            break;
    }
    out = mOut.data();
    return static_cast<int>(produced);
}

bool ResampleImpulse(const float* src, int srcLen, float* dst, int dstLen, double*, double srcRate,
                     double dstRate, int)
{
    if (dstLen <= 0)
        return true;
    if (srcLen == dstLen && srcRate == dstRate)
    {
        std::memcpy(dst, src, sizeof(float) * static_cast<size_t>(dstLen));
        return true;
    }
    // Zeroed first, so samples never reached stay silent when the result is false.
    std::memset(dst, 0, sizeof(float) * static_cast<size_t>(dstLen));
    // A fixed block keeps the result independent of the caller's block size.
    constexpr int kBlock = 4096;
    ImpulseResampler resampler(srcRate, dstRate, kBlock);
    if (!resampler.IsValid())
        return false;
    // Keeps the gain of the convolution: from 48000 to 96000 twice as many taps are summed, so
    // each is multiplied by 0.5.
    const double scale = srcRate / dstRate;
    std::vector<double> block(kBlock);
    int read = 0;
    int written = 0;
    // Enough zeros to flush the filter; more never come out.
    const long long limit =
        static_cast<long long>(srcLen) + static_cast<long long>(dstLen * (srcRate / dstRate)) + 16 * kBlock;
    long long fed = 0;
    while (written < dstLen && fed < limit)
    {
        const int take = std::max(0, std::min(kBlock, srcLen - read));
        for (int j = 0; j < take; ++j)
            block[static_cast<size_t>(j)] = src[read + j];
        std::fill(block.begin() + take, block.end(), 0.0);
        read += take;
        // Padding counts as fed, which bounds the loop even when no output comes.
        fed += kBlock;
        double* out = nullptr;
        const int got = resampler.Process(block.data(), kBlock, out);
        const int copy = std::min(got, dstLen - written);
        for (int j = 0; j < copy; ++j)
            dst[written + j] = static_cast<float>(out[j] * scale);
        written += copy;
    }
    return written == dstLen;
}

} // namespace Vantrel::Platform
