/*
 * Pure arithmetic behind a bar histogram: it maps pointer positions to bars and values, values to
 * rectangles, and fills in lock patterns and spectra. Bar i stands for harmonic i + 1 throughout
 * the spectra and locks. Pixel y grows downwards while values grow upwards, hence the 1 - v terms.
 * The discrete display and write functions form a pair and must keep the same rotation.
 */
#include "WidgetModels/HistogramMaths.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

std::vector<bool> HistogramLocks(int32_t bars, int32_t restriction)
{
    std::vector<bool> locks(static_cast<size_t>(std::max(0, bars)), false);
    // h & (h - 1) clears the lowest set bit, which leaves 0 when there was just one.
    const auto isPowerOfTwo = [](int32_t h) { return h > 0 && (h & (h - 1)) == 0; };
    for (int32_t i = 0; i < bars; ++i)
    {
        const int32_t h = i + 1;
        bool unlocked = true;
        switch (restriction)
        {
        case 1:
            unlocked = h % 2 == 1;
            break;
        case 2:
            unlocked = h % 2 == 0;
            break;
        case 3:
            unlocked = isPowerOfTwo(h);
            break;
        case 4:
            // Leaves harmonics 3, 6, 12, 24 and so on editable.
            unlocked = h % 3 == 0 && isPowerOfTwo(h / 3);
            break;
        default:
            break;
        }
        locks[static_cast<size_t>(i)] = !unlocked;
    }
    return locks;
}

std::vector<float> HarmonicShape(EHarmonicShape shape, int32_t bars)
{
    std::vector<float> values(static_cast<size_t>(std::max(0, bars)), 0.0f);
    for (int32_t i = 0; i < bars; ++i)
    {
        // A double keeps h * h from overflowing an integer for many bars.
        const double h = i + 1;
        float& v = values[static_cast<size_t>(i)];
        switch (shape)
        {
        case EHarmonicShape::kSine:
            v = i == 0 ? 1.0f : 0.0f;
            break;
        case EHarmonicShape::kSawtooth:
            v = static_cast<float>(1.0 / h);
            break;
        case EHarmonicShape::kTriangle:
            v = i % 2 == 0 ? static_cast<float>(1.0 / (h * h)) : 0.0f;
            break;
        case EHarmonicShape::kSquare:
            v = i % 2 == 0 ? static_cast<float>(1.0 / h) : 0.0f;
            break;
        case EHarmonicShape::kTrianglePhases:
            // Picks every second odd harmonic: 3, 7, 11 and so on get 0.5.
            v = i % 2 == 0 && (i / 2) % 2 == 1 ? 0.5f : 0.0f;
            break;
        }
    }
    return values;
}

int32_t HistogramBarAt(float x, int32_t width, int32_t bars)
{
    if (width <= 0 || bars <= 0)
    {
        return -1;
    }
    // The 64-bit product can't overflow, and the minimum puts x == width into the last bar. Width
    // 100 with 8 bars: x = 30 gives 240 / 100, bar 2.
    const auto clamped = static_cast<int64_t>(std::clamp(x, 0.0f, static_cast<float>(width)));
    return static_cast<int32_t>(std::min<int64_t>(clamped * bars / width, bars - 1));
}

float HistogramValueAt(float y, int32_t height)
{
    if (height <= 0)
    {
        return 0.0f;
    }
    const auto h = static_cast<float>(height);
    return std::min(1.0f, (h - std::clamp(y, 0.0f, h)) / h);
}

float HistogramEase(int32_t step)
{
    // The halves meet at 0.5 for step 5; step 0 gives 0 and step 10 gives 1.
    const float t = static_cast<float>(step) / 10.0f;
    if (t < 0.5f)
    {
        return 8.0f * t * t * t * t;
    }
    const float u = t - 1.0f;
    return 1.0f - 8.0f * u * u * u * u;
}

float HistogramDiscreteDisplay(float value, int32_t n)
{
    if (n <= 1)
    {
        return 0.0f;
    }
    // Index / (n - 1) times n is the index plus a fraction below 1, so truncation finds it again;
    // the last index gives n and needs the clamp. For n = 4, value 0 is index 0 and shows at 2 /
    // 3.
    const int32_t k = std::clamp(static_cast<int32_t>(value * static_cast<float>(n)), 0, n - 1);
    return static_cast<float>((k + n / 2) % n) / static_cast<float>(n - 1);
}

float HistogramDiscreteWrite(float position, int32_t n)
{
    if (n <= 1)
    {
        return 0.0f;
    }
    const int32_t k = std::clamp(static_cast<int32_t>(static_cast<float>(n) * position), 0, n - 1);
    // The index whose rotation by n / 2 gives k, as a value read back as it.
    const int32_t index = ((k - n / 2) % n + n) % n;
    return static_cast<float>(index) / static_cast<float>(n - 1);
}

float HistogramShifted(float w, float shift, bool wasAboveDefault)
{
    const float d = std::fmod(w + shift, 1.0f);
    // 0.75 + 0.25 wraps to 0, which would make a full bar vanish without this case.
    return d == 0.0f && wasAboveDefault ? 1.0f : d;
}

SBarRect HistogramBar(int32_t index, int32_t bars, float v, bool isSigned, int32_t width, int32_t height)
{
    SBarRect bar;
    if (bars <= 0)
    {
        return bar;
    }
    const float step = static_cast<float>(width) / static_cast<float>(bars);
    // Two pixels less than the step, with the left edge one pixel in, leave a gap on both sides:
    // 10 bars over 100 pixels put bar 3 at 31, 8 wide.
    bar.mWidth = static_cast<int32_t>(step - 2.0f);
    bar.mLeft = static_cast<int32_t>(std::round(static_cast<float>(index) * step)) + 1;
    const auto h = static_cast<float>(height);
    if (!isSigned)
    {
        bar.mTop = std::max(0, static_cast<int32_t>(h * (1.0f - v)));
        bar.mHeight = height - bar.mTop;
    }
    else if (v >= 0.5f)
    {
        // Signed bars grow from the middle: height 100 and v = 0.75 give top 26 and height 25,
        // while v = 0.25 gives top 50 and height 25, pointing down.
        const auto f = static_cast<int32_t>(h * (1.0f - v));
        bar.mTop = f + 1;
        bar.mHeight = height / 2 - f;
    }
    else
    {
        bar.mTop = height / 2;
        bar.mHeight = static_cast<int32_t>(h * (0.5f - v));
        bar.mUpwards = false;
    }
    return bar;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
