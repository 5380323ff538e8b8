#pragma once

#include <cfenv>
#include <cstdint>
#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace Vantrel::WrapperLib
{

// The environment a processor block runs in: the C library's default
// (round to nearest, every exception masked) with flush-to-zero and
// denormals-are-zero set. The caller's environment comes back on every exit,
// exceptions included.
class ScopedProcessorFloatEnv
{
public:
    static constexpr uint32_t kFlushBits = 0x8040u;

    ScopedProcessorFloatEnv()
    {
        std::fegetenv(&mSaved);
        std::fesetenv(FE_DFL_ENV);
#if defined(__SSE__) || defined(__x86_64__)
        _mm_setcsr(_mm_getcsr() | kFlushBits);
#endif
    }
    ~ScopedProcessorFloatEnv()
    {
        std::fesetenv(&mSaved);
    }
    ScopedProcessorFloatEnv(const ScopedProcessorFloatEnv&) = delete;
    ScopedProcessorFloatEnv& operator=(const ScopedProcessorFloatEnv&) = delete;

private:
    std::fenv_t mSaved;
};

} // namespace Vantrel::WrapperLib
