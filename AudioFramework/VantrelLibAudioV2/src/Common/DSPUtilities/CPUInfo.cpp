/*
 * Identifies the CPU through CPUID and converts time-stamp counter ticks to microseconds. The
 * constructor fills the vendor text and flags through Reset, then Calibrate measures how far the
 * counter moves during a sleep timed by the monotonic clock. TicksToMicroseconds divides by the
 * rate kept in the shared instance, so its first use may also create that instance and wait for
 * the calibration sleep.
 */
#include "CPUInfo.h"

#include <cpuid.h>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <x86intrin.h>

namespace Vantrel
{

namespace
{
int64_t MonotonicMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}
} // namespace

CPUInfo& CPUInfo::GetInstance()
{
    static std::once_flag once;
    static CPUInfo* instance = nullptr;
    std::call_once(once, [] { instance = new CPUInfo(); });
    return *instance;
}

CPUInfo::CPUInfo()
{
    Reset();
    Calibrate(10);
}

void CPUInfo::Reset()
{
    std::memset(mQuery, 0, sizeof(mQuery));
    std::memset(mVendor, 0, sizeof(mVendor));
    mSSE = mSSE2 = mSSE3 = 0;
    // The rate is dropped too, so after a separate Reset the instance needs a new calibration
    // before ticks convert to anything but 0.
    mTicksPerMicrosecond = 0.0;
    unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0)
        return;
    // CPUID leaf 0 delivers the vendor text in the order EBX, EDX, ECX. The 12 bytes carry no
    // terminator, so PrintFeatures copies them into a zeroed 13-byte buffer.
    std::memcpy(mVendor, &ebx, 4);
    std::memcpy(mVendor + 4, &edx, 4);
    std::memcpy(mVendor + 8, &ecx, 4);
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0)
        return;
    mSSE = (edx & bit_SSE) != 0 ? 1 : 0;
    mSSE2 = (edx & bit_SSE2) != 0 ? 1 : 0;
    mSSE3 = (ecx & bit_SSE3) != 0 ? 1 : 0;
}

void CPUInfo::CalibrateFrom(uint64_t ticksBefore, uint64_t ticksAfter, int64_t elapsedMicroseconds)
{
    // A zero or negative interval keeps the previous rate. For example, 24,000,000 ticks over
    // 10,000 microseconds give 2400 ticks per microsecond.
    if (elapsedMicroseconds > 0)
        mTicksPerMicrosecond = static_cast<double>(TickDifference(ticksAfter, ticksBefore)) /
                               static_cast<double>(elapsedMicroseconds);
}

void CPUInfo::Calibrate(int ms)
{
    const uint64_t t0 = ReadTicks();
    const int64_t c0 = MonotonicMicroseconds();
    SleepMs(ms);
    const uint64_t t1 = ReadTicks();
    const int64_t c1 = MonotonicMicroseconds();
    CalibrateFrom(t0, t1, c1 - c0);
}

void CPUInfo::PrintFeatures() const
{
    char vendor[13] = {};
    std::memcpy(vendor, mVendor, sizeof(mVendor));
    std::printf("Cpuid vendor : %s\n", vendor);
    if (mSSE)
        std::printf("SSE instruction set is available\n");
    if (mSSE2)
        std::printf("SSE2 instruction set is available\n");
    if (mSSE3)
        std::printf("SSE3 instruction set is available\n");
    std::fflush(stdout);
}

double CPUInfo::TicksToMicroseconds(uint64_t ticks)
{
    const double rate = GetInstance().mTicksPerMicrosecond;
    return rate > 0.0 ? static_cast<double>(ticks) / rate : 0.0;
}

uint64_t CPUInfo::ReadTicks()
{
    return __rdtsc();
}

void CPUInfo::SleepMs(int ms)
{
    if (ms <= 0)
        return;
    timespec request{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
    // When a signal interrupts nanosleep, it writes the remaining time back into request, so the
    // loop sleeps only for the rest.
    while (nanosleep(&request, &request) != 0)
    {
    }
}

} // namespace Vantrel
