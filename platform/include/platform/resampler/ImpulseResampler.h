#pragma once

#include <vector>

struct soxr;

namespace Vantrel::Platform
{

// Linear-phase, band-limited rate conversion of impulse responses in double
// precision: passband to 0.98 of the lower Nyquist frequency, stopband from
// 1.0, at least 110 dB of attenuation. The filter's group delay is removed, so
// output sample k lies at input time k * srcRate / dstRate; feeding zeros
// flushes the filter. Deterministic. It allocates: never use it on the audio
// thread.
class ImpulseResampler
{
public:
    ImpulseResampler(double srcRate, double dstRate, int maxInLen);
    ~ImpulseResampler();
    ImpulseResampler(const ImpulseResampler&) = delete;
    ImpulseResampler& operator=(const ImpulseResampler&) = delete;

    // False when the rates are not usable or the filter could not be built;
    // Process then gives no output.
    bool IsValid() const { return mSoxr != nullptr; }

    // Consumes len input samples (any len; maxInLen only sizes the first
    // buffer) and returns how many output samples out now points to. The
    // buffer stays valid until the next call.
    int Process(const double* in, int len, double*& out);

private:
    soxr* mSoxr = nullptr;
    double mRatio = 1.0;
    std::vector<double> mOut;
};

// Writes dstLen samples of src (srcLen samples at srcRate) resampled to
// dstRate. The source is zero-padded after its end and every output sample is
// multiplied by srcRate / dstRate, so the energy per second does not depend on
// the rate. Equal lengths and rates copy. scratch and blockLen are not needed
// by this resampler and may be null and 0. Works in double, stores float.
// Returns false (leaving dst zeroed) when the resampler could not be built.
bool ResampleImpulse(const float* src, int srcLen, float* dst, int dstLen, double* scratch, double srcRate,
                     double dstRate, int blockLen);

} // namespace Vantrel::Platform
