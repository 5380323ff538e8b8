#include "platform/convolution/ConvolutionEngine.h"

#include "convolution/EngineKernels.h"
#include "platform/convolution/FftwPlanner.h"
#include "platform/convolution/ImpulseBuffer.h"

#include <fftw3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include <pthread.h>
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace Vantrel::Platform
{

namespace
{

constexpr int kHead = ConvolutionEngine::kHeadBlock;
constexpr int kHeadFft = 2 * kHead;
constexpr int kHeadBins = kHead + 1;
// Tail partitions per work item: small enough that a stalled worker costs the
// caller little, large enough that claiming is negligible.
constexpr int kPartitionsPerItem = 8;
constexpr int kNoItems = 1 << 30;
constexpr int kOutCapacity = 2 * ConvolutionEngine::kMaxBlock;
// Each level's block is this many times the block of the level before it: the
// far part of a long impulse goes through few large transforms instead of many
// small ones, which halves the multiply-adds and the memory they stream.
constexpr int kLevelGrowth = 8;
constexpr int kMaxLevels = 2;

std::atomic<int> gThreadStarts{0};

// Tail spectra are kept split (real, imaginary) at strides of whole cache
// lines; the padding bins stay zero, so the multiply-adds run over the stride.
int PaddedBins(int bins)
{
    return (bins + 15) / 16 * 16;
}

// The real transforms of each size, planned once per process and shared by
// every core: planning costs far more than a partition's transform, a plan
// made with the same size, flags and array alignment is the same plan, and
// FFTW executes one plan on other arrays from several threads at once. The
// callers hold FftwPlannerLock.
class SharedPlans
{
public:
    SharedPlans() = default;
    SharedPlans(const SharedPlans&) = delete;
    SharedPlans& operator=(const SharedPlans&) = delete;
    ~SharedPlans()
    {
        std::lock_guard<std::mutex> lock(FftwPlannerLock());
        for (const Entry& entry : mEntries)
            fftwf_destroy_plan(entry.plan);
    }

    // Null when FFTW could not plan or memory ran out.
    fftwf_plan Get(int n, bool forward)
    {
        for (const Entry& entry : mEntries)
            if (entry.n == n && entry.forward == forward)
                return entry.plan;
        // Planned out of place on SIMD-aligned arrays, as the cores run them.
        auto* real = static_cast<float*>(fftwf_malloc(sizeof(float) * static_cast<size_t>(n)));
        auto* spectrum =
            static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * static_cast<size_t>(n / 2 + 1)));
        fftwf_plan plan = nullptr;
        if (real && spectrum)
            plan = forward ? fftwf_plan_dft_r2c_1d(n, real, spectrum, FFTW_ESTIMATE)
                           : fftwf_plan_dft_c2r_1d(n, spectrum, real, FFTW_ESTIMATE);
        fftwf_free(real);
        fftwf_free(spectrum);
        if (plan)
        {
            try
            {
                mEntries.push_back({n, forward, plan});
            }
            catch (...)
            {
                fftwf_destroy_plan(plan);
                plan = nullptr;
            }
        }
        return plan;
    }

private:
    struct Entry
    {
        int n;
        bool forward;
        fftwf_plan plan;
    };
    std::vector<Entry> mEntries;
};

SharedPlans& Plans()
{
    static SharedPlans plans;
    return plans;
}

// FFTW's interleaved real transforms are markedly faster than its split ones;
// the spectra stay split for the multiply-adds and are converted around them.
void ForwardSplit(fftwf_plan plan, float* in, fftwf_complex* scratch, float* re, float* im, int bins)
{
    fftwf_execute_dft_r2c(plan, in, scratch);
    EngineKernels::Deinterleave(&scratch[0][0], re, im, bins);
}

void InverseSplit(fftwf_plan plan, const float* re, const float* im, fftwf_complex* scratch, float* out,
                  int bins)
{
    EngineKernels::Interleave(re, im, &scratch[0][0], bins);
    fftwf_execute_dft_c2r(plan, scratch, out);
}

// The tail items run on whichever thread claims them; a fixed floating-point
// mode (flush-to-zero, denormals-are-zero) for them keeps the result the same
// on every thread.
class ItemFloatMode
{
public:
    ItemFloatMode()
    {
#if defined(__SSE__) || defined(__x86_64__)
        mSaved = _mm_getcsr();
        _mm_setcsr(mSaved | 0x8040u);
#endif
    }
    ~ItemFloatMode()
    {
#if defined(__SSE__) || defined(__x86_64__)
        _mm_setcsr(mSaved);
#endif
    }
    ItemFloatMode(const ItemFloatMode&) = delete;
    ItemFloatMode& operator=(const ItemFloatMode&) = delete;

private:
    unsigned mSaved = 0;
};

inline void CpuPause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// out = direct + head (+ tail) (+ far), added in that order, per sample.
void CombineLevels(float* __restrict out, const float* __restrict direct, const float* __restrict head,
                   const float* __restrict tail, const float* __restrict far, int n)
{
    if (tail && far)
        for (int k = 0; k < n; ++k)
            out[k] = direct[k] + head[k] + tail[k] + far[k];
    else if (tail)
        for (int k = 0; k < n; ++k)
            out[k] = direct[k] + head[k] + tail[k];
    else
        for (int k = 0; k < n; ++k)
            out[k] = direct[k] + head[k];
}

} // namespace

// One level of uniformly partitioned long partitions: blocks of L samples,
// transforms of 2 L, impulse segment [2 L, end). The result of a block is due
// one block after its input is complete; that slack lets a worker compute it.
struct TailLevel
{
    int start = 0;      // first impulse sample, 2 L
    int partitions = 0; // Q
    int block = 0;      // L
    int fft = 0;        // 2 L
    int stride = 0;
    int items = 0;

    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
    fftwf_complex* complex = nullptr; // the round's items
    float* re[2] = {};                // Q partitions, stride each, per impulse channel
    float* im[2] = {};

    struct Channel
    {
        float* in = nullptr;     // [previous L | current L]
        float* stage = nullptr;  // the previous in, read by the round in flight
        float* ringRe = nullptr; // Q spectra
        float* ringIm = nullptr;
        float* itemRe = nullptr; // one partial sum per item
        float* itemIm = nullptr;
        float* sumRe = nullptr;
        float* sumIm = nullptr;
        // Second halves of 2 L inverse transforms: the level's output block
        // now playing, and the one the round in flight writes.
        float* out = nullptr;
        float* result = nullptr;
        int filled = 0;
        int roundValid = 0; // spectra the round in flight may use
    } ch[2];

    int pos = 0;
    int newest = 0; // ring slot of the round in flight
    int roundChannels = 0;
    bool roundPending = false;

    std::atomic<int> nextItem{kNoItems};
    std::atomic<int> completed{0};
    std::atomic<bool> done{true};

    void ClearState();
    void ClearChannel(int c);
    void BlockDone(int activeChannels, int impulseChannels, bool threaded, sem_t* wake);
    void RunItem(int item, int impulseChannels);
    void Finalize();
    void FinishRound(int impulseChannels);
    void CancelRound();
    // Claims and runs items until none is left.
    void RunItems(int impulseChannels);
};

struct ConvolutionCore
{
    ~ConvolutionCore();

    float* Alloc(size_t count)
    {
        auto* p = static_cast<float*>(fftwf_malloc(sizeof(float) * count));
        if (p)
        {
            std::memset(p, 0, sizeof(float) * count);
            blocks.push_back(p);
        }
        else
        {
            failed = true;
        }
        return p;
    }

    int length = 0;
    int impulseChannels = 1;
    int headLength = 0;     // the transform size of the first level
    int headPartitions = 0; // including the direct-form first one
    int levelCount = 0;
    bool failed = false;
    std::vector<float*> blocks;

    fftwf_plan headForward = nullptr;
    fftwf_plan headInverse = nullptr;

    // Impulse, per impulse channel.
    float* firstReversed[2] = {};         // kHead taps, reversed
    fftwf_complex* headComplex = nullptr; // audio thread
    float* headRe[2] = {};                // partitions 1..P-1, kHeadStride each
    float* headIm[2] = {};

    // Head signal state, per input channel.
    struct Channel
    {
        float* window = nullptr;     // [previous kHead | current kHead]
        float* headRingRe = nullptr; // P-1 spectra
        float* headRingIm = nullptr;
        float* headAccRe = nullptr;
        float* headAccIm = nullptr;
        float* headTime = nullptr; // 2 kHead
        float* headOut = nullptr;  // kHead, the second half of headTime when there is one
        int headFilled = 0;
        int headNewest = 0;
    } ch[2];

    int headPos = 0;

    // The long partitions after the head, nearest first: today's impulses
    // need at most two levels.
    TailLevel levels[kMaxLevels];

    // Head spectra are packed at a stride of whole SIMD vectors; the transforms
    // go through scratch arrays, so their alignment does not matter.
    static constexpr int kHeadStride = (kHeadBins + 3) / 4 * 4;

    void ClearState();
    void HeadBlockDone(int activeChannels, bool threaded, sem_t* wake);
    void CancelRounds();
};

void ConvolutionCoreDeleter::operator()(ConvolutionCore* core) const
{
    delete core;
}

ConvolutionCore::~ConvolutionCore()
{
    // The plans are the shared ones.
    for (float* p : blocks)
        fftwf_free(p);
}

void TailLevel::ClearChannel(int c)
{
    auto& s = ch[c];
    if (!s.in)
        return;
    std::memset(s.in, 0, sizeof(float) * static_cast<size_t>(fft));
    std::memset(s.out, 0, sizeof(float) * static_cast<size_t>(block));
    s.filled = 0;
}

void TailLevel::ClearState()
{
    for (int c = 0; c < 2; ++c)
    {
        ClearChannel(c);
        if (ch[c].result)
            std::memset(ch[c].result, 0, sizeof(float) * static_cast<size_t>(block));
        // Ring contents beyond the filled counts are never read, so the long
        // spectra need no clearing here.
        ch[c].roundValid = 0;
    }
    pos = 0;
    newest = 0;
    roundChannels = 0;
    roundPending = false;
    nextItem.store(kNoItems, std::memory_order_relaxed);
    completed.store(0, std::memory_order_relaxed);
    done.store(true, std::memory_order_release);
}

void ConvolutionCore::ClearState()
{
    for (auto& c : ch)
    {
        if (!c.window)
            continue;
        std::memset(c.window, 0, sizeof(float) * kHeadFft);
        std::memset(c.headOut, 0, sizeof(float) * kHead);
        c.headFilled = 0;
        c.headNewest = 0;
    }
    headPos = 0;
    for (int l = 0; l < levelCount; ++l)
        levels[l].ClearState();
}

void TailLevel::RunItem(int item, int impulseChannels)
{
    ItemFloatMode floatMode;
    constexpr int kPartitionsPerItemHere = kPartitionsPerItem;
    const int first = item * kPartitionsPerItemHere;
    const int last = std::min(partitions, first + kPartitionsPerItemHere);
    for (int c = 0; c < roundChannels; ++c)
    {
        auto& s = ch[c];
        const int ic = std::min(c, impulseChannels - 1);
        if (item == 0)
            ForwardSplit(forward, s.stage, complex, s.ringRe + static_cast<size_t>(newest) * stride,
                         s.ringIm + static_cast<size_t>(newest) * stride, block + 1);
        float* accRe = s.itemRe + static_cast<size_t>(item) * stride;
        float* accIm = s.itemIm + static_cast<size_t>(item) * stride;
        const int end = std::min(last, s.roundValid);
        if (end <= first)
        {
            std::memset(accRe, 0, sizeof(float) * static_cast<size_t>(stride));
            std::memset(accIm, 0, sizeof(float) * static_cast<size_t>(stride));
        }
        // Partitions in order, two at a time, the first pass adding to zero.
        for (int q = first; q < end; q += 2)
        {
            const int pair = std::min(2, end - q);
            const float* xr[2];
            const float* xi[2];
            const float* hr[2];
            const float* hi[2];
            for (int j = 0; j < pair; ++j)
            {
                int slot = newest - (q + j);
                if (slot < 0)
                    slot += partitions;
                xr[j] = s.ringRe + static_cast<size_t>(slot) * stride;
                xi[j] = s.ringIm + static_cast<size_t>(slot) * stride;
                hr[j] = re[ic] + static_cast<size_t>(q + j) * stride;
                hi[j] = im[ic] + static_cast<size_t>(q + j) * stride;
            }
            if (pair == 2)
                EngineKernels::MultiplyAdd2(accRe, accIm, xr, xi, hr, hi, stride, q == first);
            else
                EngineKernels::MultiplyAdd(accRe, accIm, xr[0], xi[0], hr[0], hi[0], stride, q == first);
        }
    }
    if (completed.fetch_add(1, std::memory_order_acq_rel) + 1 == items)
    {
        Finalize();
        done.store(true, std::memory_order_release);
    }
}

void TailLevel::Finalize()
{
    for (int c = 0; c < roundChannels; ++c)
    {
        auto& s = ch[c];
        // The item sums added in item order; a single item is the sum.
        const float* sumRe = s.itemRe;
        const float* sumIm = s.itemIm;
        if (items > 1)
        {
            {
                const float* __restrict ar = s.itemRe;
                const float* __restrict ai = s.itemIm;
                const float* __restrict br = s.itemRe + static_cast<size_t>(stride);
                const float* __restrict bi = s.itemIm + static_cast<size_t>(stride);
                float* __restrict sr = s.sumRe;
                float* __restrict si = s.sumIm;
                for (int k = 0; k < stride; ++k)
                {
                    sr[k] = ar[k] + br[k];
                    si[k] = ai[k] + bi[k];
                }
            }
            for (int item = 2; item < items; ++item)
            {
                const float* __restrict ar = s.itemRe + static_cast<size_t>(item) * stride;
                const float* __restrict ai = s.itemIm + static_cast<size_t>(item) * stride;
                float* __restrict sr = s.sumRe;
                float* __restrict si = s.sumIm;
                for (int k = 0; k < stride; ++k)
                {
                    sr[k] += ar[k];
                    si[k] += ai[k];
                }
            }
            sumRe = s.sumRe;
            sumIm = s.sumIm;
        }
        // The inverse lands whole in the result's transform buffer; its second
        // half is the result.
        InverseSplit(inverse, sumRe, sumIm, complex, s.result - block, block + 1);
    }
}

void TailLevel::RunItems(int impulseChannels)
{
    for (;;)
    {
        const int item = nextItem.fetch_add(1, std::memory_order_acq_rel);
        if (item >= items)
            break;
        RunItem(item, impulseChannels);
    }
}

void TailLevel::FinishRound(int impulseChannels)
{
    if (!roundPending)
        return;
    RunItems(impulseChannels);
    while (!done.load(std::memory_order_acquire))
        CpuPause();
    roundPending = false;
}

void TailLevel::CancelRound()
{
    if (!roundPending)
        return;
    const int old = nextItem.exchange(kNoItems, std::memory_order_acq_rel);
    const int claimed = std::min(old, items);
    while (completed.load(std::memory_order_acquire) < claimed)
        CpuPause();
    if (claimed == items)
        while (!done.load(std::memory_order_acquire))
            CpuPause();
    roundPending = false;
}

void ConvolutionCore::CancelRounds()
{
    for (int l = 0; l < levelCount; ++l)
        levels[l].CancelRound();
}

void ConvolutionCore::HeadBlockDone(int activeChannels, bool threaded, sem_t* wake)
{
    for (int c = 0; c < activeChannels; ++c)
    {
        auto& s = ch[c];
        const int ic = std::min(c, impulseChannels - 1);
        const int ring = headPartitions - 1;
        if (ring > 0)
        {
            s.headNewest = s.headFilled == 0 ? 0 : (s.headNewest + 1) % ring;
            s.headFilled = std::min(s.headFilled + 1, ring);
            float* xr = s.headRingRe + static_cast<size_t>(s.headNewest) * kHeadStride;
            float* xi = s.headRingIm + static_cast<size_t>(s.headNewest) * kHeadStride;
            ForwardSplit(headForward, s.window, headComplex, xr, xi, kHeadBins);
            float* accRe = s.headAccRe;
            float* accIm = s.headAccIm;
            // Spectrum of block k-p+1 meets partition p (p = 1 .. P-1), in
            // order, two at a time, the first pass adding to zero. Padding
            // bins are zero: the whole stride vectorises.
            for (int p = 1; p <= s.headFilled; p += 2)
            {
                const int pair = std::min(2, s.headFilled + 1 - p);
                const float* br[2];
                const float* bi[2];
                const float* hr[2];
                const float* hi[2];
                for (int j = 0; j < pair; ++j)
                {
                    int slot = s.headNewest - (p + j - 1);
                    if (slot < 0)
                        slot += ring;
                    br[j] = s.headRingRe + static_cast<size_t>(slot) * kHeadStride;
                    bi[j] = s.headRingIm + static_cast<size_t>(slot) * kHeadStride;
                    hr[j] = headRe[ic] + static_cast<size_t>(p + j - 1) * kHeadStride;
                    hi[j] = headIm[ic] + static_cast<size_t>(p + j - 1) * kHeadStride;
                }
                if (pair == 2)
                    EngineKernels::MultiplyAdd2(accRe, accIm, br, bi, hr, hi, kHeadStride, p == 1);
                else
                    EngineKernels::MultiplyAdd(accRe, accIm, br[0], bi[0], hr[0], hi[0], kHeadStride, p == 1);
            }
            // Its second half is headOut.
            InverseSplit(headInverse, accRe, accIm, headComplex, s.headTime, kHeadBins);
        }
        for (int l = 0; l < levelCount; ++l)
            std::memcpy(levels[l].ch[c].in + levels[l].block + levels[l].pos, s.window + kHead,
                        sizeof(float) * kHead);
        std::memcpy(s.window, s.window + kHead, sizeof(float) * kHead);
    }
    headPos = 0;
    for (int l = 0; l < levelCount; ++l)
    {
        TailLevel& level = levels[l];
        level.pos += kHead;
        if (!threaded && level.roundPending)
        {
            // Spread the inline work over the head blocks of the slack.
            const int blocksPerLevel = level.block / kHead;
            const int budget = (level.items + blocksPerLevel - 2) / std::max(1, blocksPerLevel - 1);
            for (int b = 0; b < budget; ++b)
            {
                const int item = level.nextItem.fetch_add(1, std::memory_order_acq_rel);
                if (item >= level.items)
                    break;
                level.RunItem(item, impulseChannels);
            }
        }
        if (level.pos == level.block)
            level.BlockDone(activeChannels, impulseChannels, threaded, wake);
    }
}

void TailLevel::BlockDone(int activeChannels, int impulseChannels, bool threaded, sem_t* wake)
{
    pos = 0;
    if (roundPending)
    {
        FinishRound(impulseChannels);
        for (int c = 0; c < 2; ++c)
        {
            if (!ch[c].out)
                continue;
            std::swap(ch[c].out, ch[c].result);
            if (c >= roundChannels)
                std::memset(ch[c].out, 0, sizeof(float) * static_cast<size_t>(block));
        }
    }
    // Launch the round for the block just completed: its result is due when the
    // block after next begins.
    newest = (newest + 1) % partitions;
    roundChannels = activeChannels;
    for (int c = 0; c < activeChannels; ++c)
    {
        auto& s = ch[c];
        // The completed input goes to the round as it is; the next input
        // starts with its second half.
        std::swap(s.stage, s.in);
        std::memcpy(s.in, s.stage + block, sizeof(float) * static_cast<size_t>(block));
        s.filled = std::min(s.filled + 1, partitions);
        s.roundValid = s.filled;
    }
    roundPending = true;
    completed.store(0, std::memory_order_relaxed);
    done.store(false, std::memory_order_relaxed);
    nextItem.store(0, std::memory_order_release);
    if (threaded)
        sem_post(wake);
}

namespace
{
// Takes every buffer of the core's layout (its head, the levels' spectra,
// rings and outputs) from its allocations; a failure is marked in
// core.failed. Returns the widest stride among the spectra.
size_t AllocateBuffers(ConvolutionCore& core)
{
    const int ring = core.headPartitions - 1;
    const size_t hs = ConvolutionCore::kHeadStride;
    const int levelCount = core.levelCount;
    size_t largestStride = hs;
    for (int ic = 0; ic < core.impulseChannels; ++ic)
    {
        core.firstReversed[ic] = core.Alloc(kHead);
        if (ring > 0)
        {
            core.headRe[ic] = core.Alloc(hs * ring);
            core.headIm[ic] = core.Alloc(hs * ring);
        }
    }
    for (auto& s : core.ch)
    {
        s.window = core.Alloc(kHeadFft);
        if (ring > 0)
        {
            s.headRingRe = core.Alloc(hs * ring);
            s.headRingIm = core.Alloc(hs * ring);
            s.headAccRe = core.Alloc(hs);
            s.headAccIm = core.Alloc(hs);
            s.headTime = core.Alloc(kHeadFft);
            // The inverse transform's second half is the output itself.
            s.headOut = s.headTime ? s.headTime + kHead : nullptr;
        }
        else
        {
            s.headOut = core.Alloc(kHead);
        }
    }
    for (int l = 0; l < levelCount; ++l)
    {
        TailLevel& level = core.levels[l];
        const size_t ts = static_cast<size_t>(level.stride);
        const size_t Q = static_cast<size_t>(level.partitions);
        const size_t n = static_cast<size_t>(level.fft);
        const size_t L = static_cast<size_t>(level.block);
        largestStride = std::max(largestStride, ts);
        for (int ic = 0; ic < core.impulseChannels; ++ic)
        {
            level.re[ic] = core.Alloc(ts * Q);
            level.im[ic] = core.Alloc(ts * Q);
        }
        for (auto& s : level.ch)
        {
            s.in = core.Alloc(n);
            s.stage = core.Alloc(n);
            s.ringRe = core.Alloc(ts * Q);
            s.ringIm = core.Alloc(ts * Q);
            s.itemRe = core.Alloc(ts * static_cast<size_t>(level.items));
            s.itemIm = core.Alloc(ts * static_cast<size_t>(level.items));
            s.sumRe = core.Alloc(ts);
            s.sumIm = core.Alloc(ts);
            // Output blocks are the second halves of whole inverse
            // transforms, which are written in place.
            float* outTime = core.Alloc(n);
            float* resultTime = core.Alloc(n);
            s.out = outTime ? outTime + L : nullptr;
            s.result = resultTime ? resultTime + L : nullptr;
        }
        level.complex = reinterpret_cast<fftwf_complex*>(core.Alloc(2 * (L + 1)));
    }
    return largestStride;
}

// Copies the spectra of a core with the same layout as they are.
void CopySpectra(ConvolutionCore& core, const ConvolutionCore& source)
{
    const int ring = core.headPartitions - 1;
    const size_t hs = ConvolutionCore::kHeadStride;
    const int levelCount = core.levelCount;
    auto copy = [](float* to, const float* from, size_t count)
    { std::memcpy(to, from, sizeof(float) * count); };
    for (int ic = 0; ic < core.impulseChannels; ++ic)
    {
        copy(core.firstReversed[ic], source.firstReversed[ic], kHead);
        if (ring > 0)
        {
            copy(core.headRe[ic], source.headRe[ic], hs * ring);
            copy(core.headIm[ic], source.headIm[ic], hs * ring);
        }
        for (int l = 0; l < levelCount; ++l)
        {
            const TailLevel& level = core.levels[l];
            const size_t count = static_cast<size_t>(level.stride) * static_cast<size_t>(level.partitions);
            copy(level.re[ic], source.levels[l].re[ic], count);
            copy(level.im[ic], source.levels[l].im[ic], count);
        }
    }
}

// Transforms one channel's impulse samples h (from the offset on) into the
// head's and the levels' spectra. The inverse transforms are unnormalised:
// 1/N is folded into the spectra.
void TransformImpulse(ConvolutionCore& core, const float* h, int ic, float* scratch, float* scratchRe,
                      float* scratchIm, fftwf_complex* prepComplex)
{
    const int length = core.length;
    const int headLength = core.headLength;
    const int ring = core.headPartitions - 1;
    const size_t hs = ConvolutionCore::kHeadStride;
    const int levelCount = core.levelCount;
    for (int j = 0; j < kHead && j < length; ++j)
        core.firstReversed[ic][kHead - 1 - j] = h[j];
    for (int p = 1; p <= ring; ++p)
    {
        std::memset(scratch, 0, sizeof(float) * kHeadFft);
        const int begin = p * kHead;
        const int count = std::min(kHead, std::min(length, headLength) - begin);
        std::memcpy(scratch, h + begin, sizeof(float) * static_cast<size_t>(count));
        float* re = core.headRe[ic] + (p - 1) * hs;
        float* im = core.headIm[ic] + (p - 1) * hs;
        ForwardSplit(core.headForward, scratch, prepComplex, scratchRe, scratchIm, kHeadBins);
        for (int k = 0; k < kHeadBins; ++k)
        {
            re[k] = scratchRe[k] * (1.0f / kHeadFft);
            im[k] = scratchIm[k] * (1.0f / kHeadFft);
        }
    }
    for (int l = 0; l < levelCount; ++l)
    {
        TailLevel& level = core.levels[l];
        const int end = l + 1 < levelCount ? core.levels[l + 1].start : length;
        const size_t ts = static_cast<size_t>(level.stride);
        for (int q = 0; q < level.partitions; ++q)
        {
            std::memset(scratch, 0, sizeof(float) * static_cast<size_t>(level.fft));
            const int begin = level.start + q * level.block;
            const int count = std::min(level.block, end - begin);
            std::memcpy(scratch, h + begin, sizeof(float) * static_cast<size_t>(count));
            float* re = level.re[ic] + q * ts;
            float* im = level.im[ic] + q * ts;
            ForwardSplit(level.forward, scratch, prepComplex, re, im, level.block + 1);
            const float scale = 1.0f / static_cast<float>(level.fft);
            for (int k = 0; k <= level.block; ++k)
            {
                re[k] *= scale;
                im[k] *= scale;
            }
        }
    }
}
} // namespace

ConvolutionCorePtr ConvolutionEngine::Prepare(const ImpulseBuffer* impulse, int maxFft, int maxImp,
                                              int offset)
{
    const int available = impulse ? std::max(0, impulse->GetLength() - std::max(0, offset)) : 0;
    const int length = maxImp > 0 ? std::min(available, maxImp) : available;
    // A power of two from four head partitions up: the first level's block
    // must be a whole number of head blocks.
    constexpr int kMinFft = 4 * kHead;
    int fft = kMinFft;
    while (fft * 2 <= std::min(std::max(maxFft, kMinFft), 16384))
        fft *= 2;
    return MakeCore(length, impulse ? impulse->GetNumChannels() : 1, fft, impulse, std::max(0, offset),
                    nullptr);
}

ConvolutionCorePtr ConvolutionEngine::Copy(const ConvolutionCore& source)
{
    return MakeCore(source.length, source.impulseChannels, source.headLength, nullptr, 0, &source);
}

ConvolutionCorePtr ConvolutionEngine::MakeCore(int length, int impulseChannels, int fft,
                                               const ImpulseBuffer* impulse, int offset,
                                               const ConvolutionCore* source)
{
    ConvolutionCorePtr core(new (std::nothrow) ConvolutionCore());
    if (!core)
        return nullptr;
    try
    {
        const int headLength = fft;
        core->length = length;
        core->impulseChannels = impulseChannels;
        core->headLength = headLength;
        if (length == 0)
            return core;

        // The first level starts where the head ends. A far level takes over
        // where at least two of its own blocks of impulse remain beyond its
        // start: below that its larger transforms would cost more than the
        // multiply-adds they save.
        core->headPartitions = (std::min(length, headLength) + kHead - 1) / kHead;
        int levelCount = length > headLength ? 1 : 0;
        {
            const int far = kLevelGrowth * fft / 2;
            if (length - 2 * far >= 2 * far)
                levelCount = 2;
        }
        core->levelCount = levelCount;
        for (int l = 0; l < levelCount; ++l)
        {
            TailLevel& level = core->levels[l];
            level.block = l == 0 ? fft / 2 : kLevelGrowth * core->levels[l - 1].block;
            level.fft = 2 * level.block;
            level.start = 2 * level.block;
            const int end = l + 1 < levelCount ? 2 * kLevelGrowth * level.block : length;
            level.partitions = (end - level.start + level.block - 1) / level.block;
            level.stride = PaddedBins(level.block + 1);
            level.items = (level.partitions + kPartitionsPerItem - 1) / kPartitionsPerItem;
        }
        const int ring = core->headPartitions - 1;
        const int largestFft = levelCount > 0 ? core->levels[levelCount - 1].fft : kHeadFft;

        const size_t largestStride = AllocateBuffers(*core);
        float* scratch = core->Alloc(static_cast<size_t>(std::max(largestFft, kHeadFft)));
        float* scratchRe = core->Alloc(largestStride);
        float* scratchIm = core->Alloc(largestStride);
        core->headComplex = reinterpret_cast<fftwf_complex*>(core->Alloc(2 * static_cast<size_t>(kHeadBins)));
        fftwf_complex* prepComplex = reinterpret_cast<fftwf_complex*>(
            core->Alloc(2 * static_cast<size_t>(std::max(largestFft / 2 + 1, kHeadBins))));
        if (core->failed)
            return nullptr;

        {
            std::lock_guard<std::mutex> lock(FftwPlannerLock());
            if (ring > 0)
            {
                core->headForward = Plans().Get(kHeadFft, true);
                core->headInverse = Plans().Get(kHeadFft, false);
            }
            for (int l = 0; l < levelCount; ++l)
            {
                TailLevel& level = core->levels[l];
                level.forward = Plans().Get(level.fft, true);
                level.inverse = Plans().Get(level.fft, false);
            }
        }
        if (ring > 0 && (!core->headForward || !core->headInverse))
            return nullptr;
        for (int l = 0; l < levelCount; ++l)
            if (!core->levels[l].forward || !core->levels[l].inverse)
                return nullptr;

        if (source)
        {
            CopySpectra(*core, *source);
            core->ClearState();
            return core;
        }
        for (int ic = 0; ic < core->impulseChannels; ++ic)
            TransformImpulse(*core, impulse->Channel(ic) + offset, ic, scratch, scratchRe, scratchIm,
                             prepComplex);
        core->ClearState();
        return core;
    }
    catch (...)
    {
        return nullptr;
    }
}

int ConvolutionEngine::CoreLength(const ConvolutionCore* core)
{
    return core ? core->length : 0;
}

ConvolutionEngine::ConvolutionEngine()
{
    for (int c = 0; c < kMaxChannels; ++c)
    {
        mOut[c].assign(kOutCapacity, 0.0f);
        mOutPtrs[c] = mOut[c].data();
    }
    sem_init(&mWake, 0, 0);
    mWorker = std::thread([this] { WorkerLoop(); });
    gThreadStarts.fetch_add(1, std::memory_order_relaxed);
}

ConvolutionEngine::~ConvolutionEngine()
{
    Quiesce(mCore.load());
    mQuit.store(true, std::memory_order_seq_cst);
    sem_post(&mWake);
    if (mWorker.joinable())
        mWorker.join();
    sem_destroy(&mWake);
    ConvolutionCoreDeleter()(mCore.exchange(nullptr));
}

void ConvolutionEngine::WorkerLoop()
{
    pthread_setname_np(pthread_self(), "convolution");
    for (;;)
    {
        while (sem_wait(&mWake) != 0 && errno == EINTR)
        {
        }
        if (mQuit.load(std::memory_order_seq_cst))
            return;
        mWorkerActive.store(true, std::memory_order_seq_cst);
        ConvolutionCore* core = mCore.load(std::memory_order_seq_cst);
        if (core && mThreaded.load(std::memory_order_relaxed) && !mStalled.load(std::memory_order_acquire))
            for (int l = 0; l < core->levelCount; ++l)
                core->levels[l].RunItems(core->impulseChannels);
        mWorkerActive.store(false, std::memory_order_seq_cst);
    }
}

void ConvolutionEngine::Quiesce(ConvolutionCore* core)
{
    if (core)
        core->CancelRounds();
}

int ConvolutionEngine::SetImpulse(const ImpulseBuffer* impulse, int maxFft, int, int maxImp, int offset, int)
{
    ConvolutionCorePtr core = Prepare(impulse, maxFft, maxImp, offset);
    const int length = core ? core->length : 0;
    ConvolutionCorePtr old = Exchange(std::move(core));
    return length;
}

ConvolutionCorePtr ConvolutionEngine::Exchange(ConvolutionCorePtr core)
{
    ConvolutionCore* previous = mCore.load(std::memory_order_relaxed);
    Quiesce(previous);
    if (core)
        core->ClearState();
    mCore.store(core.release(), std::memory_order_seq_cst);
    // The worker may still hold the previous core; it finds no item to claim
    // there and lets go at once.
    while (mWorkerActive.load(std::memory_order_seq_cst))
        CpuPause();
    mOutStart = mOutEnd = 0;
    mActiveChannels = 1;
    return ConvolutionCorePtr(previous);
}

void ConvolutionEngine::Reset()
{
    ConvolutionCore* core = mCore.load(std::memory_order_relaxed);
    if (core)
    {
        core->CancelRounds();
        core->ClearState();
    }
    mOutStart = mOutEnd = 0;
    mActiveChannels = 1;
}

int ConvolutionEngine::GetLength() const
{
    const ConvolutionCore* core = mCore.load(std::memory_order_relaxed);
    return core ? core->length : 0;
}

ConvolutionEngine::Layout ConvolutionEngine::GetLayout() const
{
    Layout layout;
    const ConvolutionCore* core = mCore.load(std::memory_order_relaxed);
    if (!core)
        return layout;
    layout.length = core->length;
    layout.headPartitions = core->headPartitions;
    if (core->levelCount > 0)
    {
        layout.tailBlock = core->levels[0].block;
        layout.tailPartitions = core->levels[0].partitions;
        layout.tailItems = core->levels[0].items;
    }
    if (core->levelCount > 1)
    {
        layout.farBlock = core->levels[1].block;
        layout.farPartitions = core->levels[1].partitions;
        layout.farItems = core->levels[1].items;
    }
    return layout;
}

void ConvolutionEngine::SetThreaded(bool threaded)
{
    const bool was = mThreaded.exchange(threaded, std::memory_order_relaxed);
    ConvolutionCore* core = mCore.load(std::memory_order_relaxed);
    if (threaded && !was && core)
        for (int l = 0; l < core->levelCount; ++l)
            if (core->levels[l].roundPending)
            {
                sem_post(&mWake);
                break;
            }
}

void ConvolutionEngine::StallWorkerForTest(bool stalled)
{
    mStalled.store(stalled, std::memory_order_release);
}

int ConvolutionEngine::ThreadStartsForTest()
{
    return gThreadStarts.load(std::memory_order_relaxed);
}

void ConvolutionEngine::MakeRoom(int n)
{
    if (mOutEnd + n <= kOutCapacity)
        return;
    int pending = mOutEnd - mOutStart;
    // A caller that never advances loses its oldest output first.
    if (pending + n > kOutCapacity)
    {
        mOutStart += pending + n - kOutCapacity;
        pending = kOutCapacity - n;
    }
    for (int c = 0; c < kMaxChannels; ++c)
        std::memmove(mOut[c].data(), mOut[c].data() + mOutStart,
                     sizeof(float) * static_cast<size_t>(pending));
    mOutStart = 0;
    mOutEnd = pending;
}

void ConvolutionEngine::Add(const float* const* in, int n, int nch)
{
    if (n <= 0 || !in)
        return;
    nch = std::clamp(nch, 1, kMaxChannels);
    for (int done = 0; done < n;)
    {
        const int piece = std::min(kMaxBlock, n - done);
        MakeRoom(piece);
        ConvolutionCore* core = mCore.load(std::memory_order_relaxed);
        if (!core || core->length == 0)
        {
            for (int c = 0; c < kMaxChannels; ++c)
                std::memset(mOut[c].data() + mOutEnd, 0, sizeof(float) * static_cast<size_t>(piece));
        }
        else
        {
            ProcessPiece(*core, in, done, piece, nch);
        }
        mOutEnd += piece;
        done += piece;
    }
}

void ConvolutionEngine::ProcessPiece(ConvolutionCore& core, const float* const* in, int offset, int n,
                                     int nch)
{
    if (nch > mActiveChannels)
    {
        // A channel that joins starts from silence.
        for (int c = mActiveChannels; c < nch; ++c)
        {
            auto& s = core.ch[c];
            std::memset(s.window, 0, sizeof(float) * kHeadFft);
            std::memset(s.headOut, 0, sizeof(float) * kHead);
            s.headFilled = 0;
            s.headNewest = 0;
            for (int l = 0; l < core.levelCount; ++l)
                core.levels[l].ClearChannel(c);
        }
        mActiveChannels = nch;
    }
    const bool threaded = mThreaded.load(std::memory_order_relaxed);
    for (int c = nch; c < kMaxChannels; ++c)
        if (c >= mActiveChannels)
            std::memset(mOut[c].data() + mOutEnd, 0, sizeof(float) * static_cast<size_t>(n));
    int i = 0;
    while (i < n)
    {
        const int pos = core.headPos;
        const int seg = std::min(n - i, kHead - pos);
        for (int c = 0; c < mActiveChannels; ++c)
        {
            auto& s = core.ch[c];
            const int ic = std::min(c, core.impulseChannels - 1);
            float* window = s.window + kHead + pos;
            if (c < nch && in[c])
                std::memcpy(window, in[c] + offset + i, sizeof(float) * static_cast<size_t>(seg));
            else
                std::memset(window, 0, sizeof(float) * static_cast<size_t>(seg));
            const float* __restrict h = core.firstReversed[ic];
            float* out = mOut[c].data() + mOutEnd + i;
            const float* tail =
                core.levelCount > 0 ? core.levels[0].ch[c].out + core.levels[0].pos + pos : nullptr;
            const float* far =
                core.levelCount > 1 ? core.levels[1].ch[c].out + core.levels[1].pos + pos : nullptr;
            // The first partition in direct form, accumulated per output in tap
            // order so that the result does not depend on how input is cut.
            float direct[kHead];
            EngineKernels::DirectForm(h, kHead, s.window + 1 + pos, direct, seg);
            CombineLevels(out, direct, s.headOut + pos, tail, far, seg);
        }
        core.headPos += seg;
        i += seg;
        if (core.headPos == kHead)
            core.HeadBlockDone(mActiveChannels, threaded, &mWake);
    }
}

int ConvolutionEngine::Avail(int wanted) const
{
    return std::max(0, std::min(wanted, mOutEnd - mOutStart));
}

float* const* ConvolutionEngine::Get()
{
    for (int c = 0; c < kMaxChannels; ++c)
        mOutPtrs[c] = mOut[c].data() + mOutStart;
    return mOutPtrs;
}

void ConvolutionEngine::Advance(int n)
{
    mOutStart = std::min(mOutEnd, mOutStart + std::max(0, n));
    if (mOutStart == mOutEnd)
        mOutStart = mOutEnd = 0;
}

} // namespace Vantrel::Platform
