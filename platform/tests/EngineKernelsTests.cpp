#include "convolution/EngineKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace Kernels = Vantrel::Platform::EngineKernels;

namespace
{

// Values over several decades with exact and negative zeros among them, so
// that a changed order of additions or a fused multiply-add shows in the bits.
std::vector<float> Values(int n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::vector<float> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        const int pick = static_cast<int>(rng() % 16);
        v[static_cast<size_t>(i)] = pick == 0 ? 0.0f : pick == 1 ? -0.0f : std::ldexp(mantissa(rng), exponent(rng));
    }
    return v;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(float) * a.size()) == 0;
}

} // namespace

// The vector direct form against the one-output-at-a-time sum in tap order:
// full runs of 32 outputs, runs of 8 and single outputs, at odd offsets.
TEST(EngineKernels, DirectFormMatchesThePlainSumBitForBit)
{
    struct Case
    {
        int taps;
        int count;
        int offset;
    };
    const Case cases[] = {{128, 32, 1}, {128, 128, 0}, {128, 1, 3}, {128, 7, 5},  {128, 8, 0},
                          {128, 41, 2}, {128, 71, 1}, {1, 32, 0},   {5, 100, 3}, {33, 64, 7}};
    for (const Case& c : cases)
    {
        const auto h = Values(c.taps, 7u + static_cast<uint32_t>(c.taps));
        const auto x = Values(c.offset + c.count + c.taps, 11u + static_cast<uint32_t>(c.count));
        std::vector<float> fast(static_cast<size_t>(c.count), 1.0f);
        std::vector<float> plain(static_cast<size_t>(c.count), 2.0f);
        Kernels::DirectForm(h.data(), c.taps, x.data() + c.offset, fast.data(), c.count);
        Kernels::DirectFormPlain(h.data(), c.taps, x.data() + c.offset, plain.data(), c.count);
        EXPECT_TRUE(SameBits(fast, plain)) << "taps " << c.taps << " count " << c.count;
    }
}

// One and two partitions per pass against the plain multiply-add applied a
// partition at a time, on accumulators that already hold sums, over the
// engine's spectrum strides and lengths that leave a remainder.
TEST(EngineKernels, SpectralMultiplyAddsMatchThePlainFormBitForBit)
{
    for (const int n : {1, 5, 8, 13, 132, 2064})
    {
        const uint32_t seed = 100u + static_cast<uint32_t>(n);
        std::vector<std::vector<float>> x(4), h(4);
        for (int k = 0; k < 4; ++k)
        {
            x[static_cast<size_t>(k)] = Values(n, seed + static_cast<uint32_t>(k));
            h[static_cast<size_t>(k)] = Values(n, seed + 10u + static_cast<uint32_t>(k));
        }
        const auto startRe = Values(n, seed + 20u);
        const auto startIm = Values(n, seed + 21u);

        auto plainRe = startRe, plainIm = startIm;
        Kernels::MultiplyAddPlain(plainRe.data(), plainIm.data(), x[0].data(), x[1].data(), h[0].data(),
                                  h[1].data(), n);
        Kernels::MultiplyAddPlain(plainRe.data(), plainIm.data(), x[2].data(), x[3].data(), h[2].data(),
                                  h[3].data(), n);

        auto oneRe = startRe, oneIm = startIm;
        Kernels::MultiplyAdd(oneRe.data(), oneIm.data(), x[0].data(), x[1].data(), h[0].data(), h[1].data(), n);
        Kernels::MultiplyAdd(oneRe.data(), oneIm.data(), x[2].data(), x[3].data(), h[2].data(), h[3].data(), n);

        auto twoRe = startRe, twoIm = startIm;
        const float* xr[2] = {x[0].data(), x[2].data()};
        const float* xi[2] = {x[1].data(), x[3].data()};
        const float* hr[2] = {h[0].data(), h[2].data()};
        const float* hi[2] = {h[1].data(), h[3].data()};
        Kernels::MultiplyAdd2(twoRe.data(), twoIm.data(), xr, xi, hr, hi, n);

        EXPECT_TRUE(SameBits(oneRe, plainRe) && SameBits(oneIm, plainIm)) << "one partition a pass, n " << n;
        EXPECT_TRUE(SameBits(twoRe, plainRe) && SameBits(twoIm, plainIm)) << "two partitions a pass, n " << n;
    }
}
