#pragma once

#include <cstdint>
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define VANTREL_HAS_MXCSR 1
#endif

namespace Vantrel
{

// Sets flush-to-zero and denormals-are-zero (MXCSR 0x8040) for the lifetime
// of the guard and restores the previous mode on exit. Placed around each
// audio-thread process call.
class ScopedDenormalFlush
{
public:
    static constexpr uint32_t kFlushBits = 0x8040u;

    ScopedDenormalFlush()
    {
#ifdef VANTREL_HAS_MXCSR
        // A caller that already flushes keeps its register untouched:
        // writing MXCSR stalls the pipeline.
        mSaved = _mm_getcsr();
        if ((mSaved & kFlushBits) != kFlushBits)
            _mm_setcsr(mSaved | kFlushBits);
#endif
    }
    ~ScopedDenormalFlush()
    {
#ifdef VANTREL_HAS_MXCSR
        if ((mSaved & kFlushBits) != kFlushBits)
            _mm_setcsr(mSaved);
#endif
    }
    ScopedDenormalFlush(const ScopedDenormalFlush&) = delete;
    ScopedDenormalFlush& operator=(const ScopedDenormalFlush&) = delete;

private:
    uint32_t mSaved = 0;
};

// The opposite guard: clears both bits, so that a test can see whether code
// produces subnormal numbers by itself.
class ScopedDenormalsAllowed
{
public:
    ScopedDenormalsAllowed()
    {
#ifdef VANTREL_HAS_MXCSR
        mSaved = _mm_getcsr();
        _mm_setcsr(mSaved & ~ScopedDenormalFlush::kFlushBits);
#endif
    }
    ~ScopedDenormalsAllowed()
    {
#ifdef VANTREL_HAS_MXCSR
        _mm_setcsr(mSaved);
#endif
    }
    ScopedDenormalsAllowed(const ScopedDenormalsAllowed&) = delete;
    ScopedDenormalsAllowed& operator=(const ScopedDenormalsAllowed&) = delete;

private:
    uint32_t mSaved = 0;
};

} // namespace Vantrel
