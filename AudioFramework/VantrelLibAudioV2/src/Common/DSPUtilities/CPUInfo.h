#pragma once

#include <cstdint>

namespace Vantrel
{

// Process-wide CPU information for profiling builds: the vendor text, three
// instruction-set flags and a calibration of the time-stamp counter.
class CPUInfo
{
public:
    // Created on first use (reset, then a 10 ms calibration); never destroyed.
    static CPUInfo& GetInstance();

    CPUInfo();
    // Clears the record, then fills the vendor text and flags from CPUID.
    void Reset();
    void Calibrate(int ms);
    // Calibration from two counter and clock readings (microseconds elapsed).
    void CalibrateFrom(uint64_t ticksBefore, uint64_t ticksAfter, int64_t elapsedMicroseconds);
    void PrintFeatures() const;

    static double TicksToMicroseconds(uint64_t ticks);
    static uint64_t ReadTicks();
    static int64_t TickDifference(uint64_t a, uint64_t b) { return static_cast<int64_t>(a - b); }
    static void SleepMs(int ms);

    uint32_t mQuery[5] = {};
    char mVendor[12] = {};
    uint8_t mSSE = 0;
    uint8_t mSSE2 = 0;
    uint8_t mSSE3 = 0;
    double mTicksPerMicrosecond = 0.0;
};

} // namespace Vantrel
