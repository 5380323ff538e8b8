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
        v[static_cast<size_t>(i)] = pick == 0   ? 0.0f
                                    : pick == 1 ? -0.0f
                                                : std::ldexp(mantissa(rng), exponent(rng));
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
    const Case cases[] = {{128, 32, 1}, {128, 128, 0}, {128, 1, 3}, {128, 7, 5}, {128, 8, 0},
                          {128, 41, 2}, {128, 71, 1},  {1, 32, 0},  {5, 100, 3}, {33, 64, 7}};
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
// partition at a time, adding to sums already held or starting from zero, over
// the engine's spectrum strides and lengths that leave a remainder.
TEST(EngineKernels, SpectralMultiplyAddsMatchThePlainFormBitForBit)
{
    for (const bool clear : {false, true})
        for (const int n : {1, 5, 8, 13, 132, 2064})
        {
            const uint32_t seed = 100u + static_cast<uint32_t>(n);
            std::vector<std::vector<float>> x(4), h(4);
            for (int k = 0; k < 4; ++k)
            {
                x[static_cast<size_t>(k)] = Values(n, seed + static_cast<uint32_t>(k));
                h[static_cast<size_t>(k)] = Values(n, seed + 10u + static_cast<uint32_t>(k));
            }
            const auto held = Values(n, seed + 20u);
            const auto startRe = clear ? std::vector<float>(static_cast<size_t>(n), 0.0f) : held;
            const auto startIm =
                clear ? std::vector<float>(static_cast<size_t>(n), 0.0f) : Values(n, seed + 21u);

            auto plainRe = startRe, plainIm = startIm;
            Kernels::MultiplyAddPlain(plainRe.data(), plainIm.data(), x[0].data(), x[1].data(), h[0].data(),
                                      h[1].data(), n);
            Kernels::MultiplyAddPlain(plainRe.data(), plainIm.data(), x[2].data(), x[3].data(), h[2].data(),
                                      h[3].data(), n);

            // With clear, whatever the accumulator held is not read.
            auto oneRe = clear ? held : startRe, oneIm = clear ? held : startIm;
            Kernels::MultiplyAdd(oneRe.data(), oneIm.data(), x[0].data(), x[1].data(), h[0].data(),
                                 h[1].data(), n, clear);
            Kernels::MultiplyAdd(oneRe.data(), oneIm.data(), x[2].data(), x[3].data(), h[2].data(),
                                 h[3].data(), n);

            auto twoRe = clear ? held : startRe, twoIm = clear ? held : startIm;
            const float* xr[2] = {x[0].data(), x[2].data()};
            const float* xi[2] = {x[1].data(), x[3].data()};
            const float* hr[2] = {h[0].data(), h[2].data()};
            const float* hi[2] = {h[1].data(), h[3].data()};
            Kernels::MultiplyAdd2(twoRe.data(), twoIm.data(), xr, xi, hr, hi, n, clear);

            EXPECT_TRUE(SameBits(oneRe, plainRe) && SameBits(oneIm, plainIm))
                << "one partition a pass, n " << n << " clear " << clear;
            EXPECT_TRUE(SameBits(twoRe, plainRe) && SameBits(twoIm, plainIm))
                << "two partitions a pass, n " << n << " clear " << clear;
        }
}

// Interleaved complex values to split arrays and back, over lengths with and
// without a remainder; nothing beyond n is written.
TEST(EngineKernels, InterleavingRoundTripsAndStaysInItsLength)
{
    for (const int n : {1, 7, 8, 9, 129, 2049})
    {
        const auto pairs = Values(2 * n, 300u + static_cast<uint32_t>(n));
        std::vector<float> re(static_cast<size_t>(n) + 1, 5.0f), im(static_cast<size_t>(n) + 1, 6.0f);
        Kernels::Deinterleave(pairs.data(), re.data(), im.data(), n);
        bool split = re[static_cast<size_t>(n)] == 5.0f && im[static_cast<size_t>(n)] == 6.0f;
        for (int k = 0; k < n; ++k)
            split = split &&
                    std::memcmp(&re[static_cast<size_t>(k)], &pairs[2 * static_cast<size_t>(k)], 4) == 0 &&
                    std::memcmp(&im[static_cast<size_t>(k)], &pairs[2 * static_cast<size_t>(k) + 1], 4) == 0;
        EXPECT_TRUE(split) << "n " << n;

        std::vector<float> back(2 * static_cast<size_t>(n) + 1, 7.0f);
        Kernels::Interleave(re.data(), im.data(), back.data(), n);
        EXPECT_EQ(back.back(), 7.0f) << "n " << n;
        back.pop_back();
        EXPECT_TRUE(SameBits(back, pairs)) << "n " << n;
    }
}
