#pragma once

#include <cstdint>
#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace Vantrel::WrapperLib
{

// The environment a processor block runs in: the C library's default
// (round to nearest, every exception masked) with flush-to-zero and
// denormals-are-zero set. The caller's modes come back on every exit,
// exceptions included. It runs once per 32-frame processor block, so on x86
// it touches only the SSE control register and the x87 control word: saving
// and loading the whole floating-point environment costs as much as a
// processor block's bookkeeping.
class ScopedProcessorFloatEnv
{
public:
    static constexpr uint32_t kFlushBits = 0x8040u;

#if defined(__x86_64__) || defined(__i386__)
    // Every exception masked, round to nearest, status flags clear.
    static constexpr uint32_t kProcessorCsr = 0x1F80u | kFlushBits;
    // The x87 default: every exception masked, 64-bit precision, round to nearest.
    static constexpr uint16_t kDefaultX87 = 0x037Fu;

    ScopedProcessorFloatEnv() : mSavedCsr(_mm_getcsr())
    {
        _mm_setcsr(kProcessorCsr);
        __asm__ __volatile__("fnstcw %0" : "=m"(mSavedX87));
        if ((mSavedX87 & kX87ModeBits) != (kDefaultX87 & kX87ModeBits))
        {
            const uint16_t value = kDefaultX87;
            __asm__ __volatile__("fldcw %0" : : "m"(value));
            mX87Changed = true;
        }
    }
    ~ScopedProcessorFloatEnv()
    {
        _mm_setcsr(mSavedCsr);
        if (mX87Changed)
        {
            __asm__ __volatile__("fldcw %0" : : "m"(mSavedX87));
        }
    }
#else
    ScopedProcessorFloatEnv()
    {
        std::fegetenv(&mSaved);
        std::fesetenv(FE_DFL_ENV);
    }
    ~ScopedProcessorFloatEnv()
    {
        std::fesetenv(&mSaved);
    }
#endif
    ScopedProcessorFloatEnv(const ScopedProcessorFloatEnv&) = delete;
    ScopedProcessorFloatEnv& operator=(const ScopedProcessorFloatEnv&) = delete;

private:
#if defined(__x86_64__) || defined(__i386__)
    // Exception masks, precision and rounding of the x87 control word.
    static constexpr uint16_t kX87ModeBits = 0x0F3Fu;
    uint32_t mSavedCsr;
    uint16_t mSavedX87 = 0;
    bool mX87Changed = false;
#else
    std::fenv_t mSaved;
#endif
};

} // namespace Vantrel::WrapperLib
