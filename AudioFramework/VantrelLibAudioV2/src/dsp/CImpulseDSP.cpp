/*
 * Convolves a mono signal with one of several cabinet impulses by FFT overlap-add, then shapes the
 * top end with a presence stage. LoadImpulse stores a spectrum and a pair of plans per slot, and
 * SelectCabinet picks the slot and its gain. Process gathers input in mBlock and calls
 * ConvolveBlock whenever kBlock samples are in, which fills mOutBlock for the next kBlock outputs.
 * If the spectra are not ready, a plain delay takes over. Loading and processing share mBlock, so
 * they must not run at the same time.
 */
#include "AudioFramework/dsp/CImpulseDSP.h"

#include "AudioFramework/dsp/ModuleContract.h"
#include "cabinets/CabinetImpulses.h"
#include "platform/convolution/FftwPlanner.h"

#include <fftw3.h>

#include <cmath>
#include <cstring>
#include <mutex>

namespace Vantrel::dsp
{

namespace
{
// fftw_malloc gives the alignment that ConvolveBlock needs to run a plan on a different array.
double* AllocDoubles(int n)
{
    auto* p = static_cast<double*>(fftw_malloc(sizeof(double) * static_cast<size_t>(n)));
    if (p != nullptr)
        std::memset(p, 0, sizeof(double) * static_cast<size_t>(n));
    return p;
}

float RateOf(float rate)
{
    // Zero, negative and NaN rates fall back to 44100.
    return rate > 0.0f ? ClampSampleRate(rate) : 44100.0f;
}
} // namespace

CImpulseDSP::CImpulseDSP(float rate) : mSampleRate(RateOf(rate))
{
    mBlock = AllocDoubles(kMaxFft);
    mSpectrum = AllocDoubles(kMaxFft);
    mTime = AllocDoubles(kMaxFft);
    bool ok = mBlock != nullptr && mSpectrum != nullptr && mTime != nullptr;
    for (double*& s : mSpectra)
    {
        s = AllocDoubles(kMaxFft);
        ok = ok && s != nullptr;
    }
    mTail = static_cast<float*>(fftw_malloc(sizeof(float) * kMaxImpulse));
    mBypass = static_cast<float*>(fftw_malloc(sizeof(float) * kBypassRing));
    ok = ok && mTail != nullptr && mBypass != nullptr;
    // The same setting as SetPresence(0.85): 4 * 0.7225 - 1 = 1.89, with the higher corner.
    mPresenceAmount = 1.89f;
    mPresenceCoef = static_cast<float>(1.0 - std::exp(-10000.0 / mSampleRate));
    mInverseRate = 1.0f / mSampleRate;
    if (ok)
    {
        std::memset(mTail, 0, sizeof(float) * kMaxImpulse);
        std::memset(mBypass, 0, sizeof(float) * kBypassRing);
        BuildSpectra();
    }
    SelectCabinet(0);
}

CImpulseDSP::~CImpulseDSP()
{
    DestroyPlans();
    fftw_free(mBlock);
    fftw_free(mSpectrum);
    fftw_free(mTime);
    for (double* s : mSpectra)
        fftw_free(s);
    fftw_free(mTail);
    fftw_free(mBypass);
}

void CImpulseDSP::DestroyPlans()
{
    // FFTW's planner and plan destruction share global state, so both happen under the
    // process-wide lock; executing a plan does not need it.
    std::lock_guard<std::mutex> lock(Platform::FftwPlannerLock());
    for (int k = 0; k < kCabinets; ++k)
    {
        if (mForward[k] != nullptr)
            fftw_destroy_plan(mForward[k]);
        if (mBackward[k] != nullptr)
            fftw_destroy_plan(mBackward[k]);
        mForward[k] = mBackward[k] = nullptr;
        mFftSize[k] = 0;
    }
}

bool CImpulseDSP::LoadImpulse(int32_t slot, const float* samples, int32_t count)
{
    if (slot < 0 || slot >= kCabinets || samples == nullptr || count <= 0 || count > kMaxImpulse ||
        mBlock == nullptr || mSpectra[slot] == nullptr)
        return false;
    // A linear convolution of count and kBlock samples has count + kBlock - 1 results, so this
    // size keeps the end from wrapping onto the start. With a kBlock of 32, 500 samples need 532
    // and get 1024.
    int32_t n = 32;
    while (n < count + kBlock)
        n *= 2;
    fftw_plan forward, backward;
    {
        std::lock_guard<std::mutex> lock(Platform::FftwPlannerLock());
        forward = fftw_plan_r2r_1d(n, mBlock, mSpectra[slot], FFTW_R2HC, FFTW_ESTIMATE);
        backward = fftw_plan_r2r_1d(n, mSpectrum, mTime, FFTW_HC2R, FFTW_ESTIMATE);
        // The slot's old plans are still untouched here, so a failed load leaves the previous
        // impulse in use.
        if (forward == nullptr || backward == nullptr)
        {
            if (forward != nullptr)
                fftw_destroy_plan(forward);
            if (backward != nullptr)
                fftw_destroy_plan(backward);
            return false;
        }
        if (mForward[slot] != nullptr)
            fftw_destroy_plan(mForward[slot]);
        if (mBackward[slot] != nullptr)
            fftw_destroy_plan(mBackward[slot]);
    }
    mForward[slot] = forward;
    mBackward[slot] = backward;
    mFftSize[slot] = n;
    for (int32_t i = 0; i < n; ++i)
        mBlock[i] = i < count ? static_cast<double>(samples[i]) : 0.0;
    fftw_execute(forward);
    // ConvolveBlock relies on zeros past the first kBlock entries, which the impulse has just
    // overwritten.
    std::memset(mBlock, 0, sizeof(double) * kMaxFft);
    // The gain depends on the transform size, which may have changed for this slot.
    if (slot == mActive)
        SelectCabinet(mActive);
    return true;
}

void CImpulseDSP::BuildSpectra()
{
    const bool high = mSampleRate >= kHighRate;
    bool ok = true;
    // The non-short-circuit &= tries all slots even after a failure, yet a single failure sends
    // Process to the bypass.
    for (int k = 0; k < kCabinets; ++k)
        ok &= high ? LoadImpulse(k, kCabinetImpulseHigh[k], kCabinetLengthHigh)
                   : LoadImpulse(k, kCabinetImpulseBase[k], kCabinetLengthBase);
    mReady = ok;
}

void CImpulseDSP::SetSampleRate(float rate)
{
    const float fs = RateOf(rate);
    if (fs != mSampleRate)
    {
        mSampleRate = fs;
        if (mBlock != nullptr)
            BuildSpectra();
    }
    // Needed even without a new impulse size, as the gain also depends on the rate.
    SelectCabinet(mActive);
    mInverseRate = 1.0f / mSampleRate;
}

void CImpulseDSP::SelectCabinet(int32_t index)
{
    const int32_t k = index < 0 ? 0 : (index > kCabinets - 1 ? kCabinets - 1 : index);
    mActive = k;
    mActiveSpectrum = mSpectra[k];
    float rule = 0.1f;
    if (k == 0 || k == 5 || k == 9)
        rule = 0.08f;
    else if (k >= 13)
        rule = 0.12f;
    // FFTW does not normalise, so a forward and backward pass scales by n and the gain divides it
    // out. Slot 0 at 1024 points gets 0.08 / 1024 before any halving; an unloaded slot uses 1 to
    // avoid dividing by zero.
    const int32_t n = mFftSize[k] > 0 ? mFftSize[k] : 1;
    float gain = rule / static_cast<float>(n);
    if (mSampleRate >= kHighRate)
        gain *= 0.5f;
    mCabinetGain = gain;
}

void CImpulseDSP::SetPresence(float x)
{
    // 0 gives -1, which leaves only the low-passed signal, 0.5 gives 0 and no change, and 1 gives
    // 3. The corner switches where the amount crosses zero.
    mPresenceAmount = 4.0f * x * x - 1.0f;
    const double c = x > 0.5f ? 10000.0 : 5000.0;
    mPresenceCoef = static_cast<float>(1.0 - std::exp(-c / mSampleRate));
}

void CImpulseDSP::Reset()
{
    if (mBlock == nullptr || mTail == nullptr || mBypass == nullptr)
        return;
    std::memset(mBlock, 0, sizeof(double) * kMaxFft);
    std::memset(mSpectrum, 0, sizeof(double) * kMaxFft);
    std::memset(mTime, 0, sizeof(double) * kMaxFft);
    std::memset(mTail, 0, sizeof(float) * kMaxImpulse);
    std::memset(mOutBlock, 0, sizeof mOutBlock);
    std::memset(mBypass, 0, sizeof(float) * kBypassRing);
}

void CImpulseDSP::ConvolveBlock()
{
    const int32_t k = mActive;
    const int32_t n = mFftSize[k];
    // Zero padding past the block: only the first 32 entries are ever written.
    fftw_execute_r2r(mForward[k], mBlock, mSpectrum);
    const double* c = mActiveSpectrum;
    double* x = mSpectrum;
    // In the half-complex layout bins 0 and n / 2 are purely real; other bins keep the real part
    // at j and the imaginary part at n - j.
    x[0] *= c[0];
    x[n / 2] *= c[n / 2];
    for (int32_t j = 1; j < n / 2; ++j)
    {
        const double xr = x[j], xi = x[n - j];
        const double cr = c[j], ci = c[n - j];
        x[j] = xr * cr - xi * ci;
        x[n - j] = xr * ci + cr * xi;
    }
    // This may overwrite mSpectrum, which the next block refills anyway.
    fftw_execute(mBackward[k]);
    const int32_t tail = n - kBlock;
    // The old tail must be added before the next loop replaces it with this block's results, moved
    // on by kBlock.
    for (int32_t j = 0; j < tail; ++j)
        mTime[j] += mTail[j];
    for (int32_t j = 0; j < tail; ++j)
        mTail[j] = static_cast<float>(mTime[j + kBlock] + 1e-18);
    for (int32_t j = 0; j < kBlock; ++j)
        mOutBlock[j] = static_cast<float>(mTime[j] + 1e-18);
}

void CImpulseDSP::Process(float* in, float* out, int32_t count)
{
    if (!mReady || mForward[mActive] == nullptr)
    {
        ProcessBypass(in, out, count);
        return;
    }
    const float wet = mCabinetGain * mWetGain;
    for (int32_t i = 0; i < count; ++i)
    {
        const float x = in[i] * 0.5f;
        // The caller's input buffer is halved in place as well.
        in[i] = x;
        mBlock[mFill] = x;
        // Reading mOutBlock before the block is convolved delays the wet part by kBlock samples,
        // while the dry part has no delay.
        out[i] = x * mDryGain + mOutBlock[mFill] * wet + 1e-18f;
        if (++mFill == kBlock)
        {
            mFill = 0;
            ConvolveBlock();
        }
    }
    const float coef = mPresenceCoef;
    const float amount = mPresenceAmount;
    float lp = mPresenceState;
    for (int32_t i = 0; i < count; ++i)
    {
        const float y = out[i];
        lp = lp + (y - lp) * coef;
        out[i] = (y + (y - lp) * amount) * 1.45f;
    }
    // Clearing a tiny state keeps the decay out of slow denormal arithmetic.
    mPresenceState = std::fabs(lp) < 1e-20f ? 0.0f : lp;
}

void CImpulseDSP::ProcessBypass(const float* in, float* out, int32_t count)
{
    if (mBypass == nullptr)
    {
        for (int32_t i = 0; i < count; ++i)
            out[i] = 0.0f;
        return;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        mBypass[mBypassWrite] = in[i] + 1e-29f;
        // Reads kBlock samples back, matching the wet path's delay. Adding the ring size keeps the
        // index positive before the mask, which needs a power-of-two ring.
        out[i] = mBypass[(mBypassWrite - kBlock + kBypassRing) & (kBypassRing - 1)];
        mBypassWrite = (mBypassWrite + 1) & (kBypassRing - 1);
    }
}

} // namespace Vantrel::dsp
