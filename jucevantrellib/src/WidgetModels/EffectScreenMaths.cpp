/*
 * Computes the shapes drawn for the distortion and reverb screens. A normalised value becomes a
 * drive, which bends a tanh curve into one y per pixel column; separately, a size value becomes
 * two offset rectangles.
 */
#include "WidgetModels/EffectScreenMaths.h"

#include <array>
#include <cmath>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{
constexpr std::array<float, 11> kDrives = {1.0f, 1.2f, 1.5f, 1.8f, 2.1f, 2.6f, 3.0f, 3.7f, 4.5f, 5.45f, 6.0f};
}

float DistortionDrive(float value)
{
    if (value >= 1.0f)
    {
        return kDrives.back();
    }
    // Negative values and NaN both end up at the lowest drive.
    if (!(value >= 0.0f))
    {
        return kDrives.front();
    }
    const float scaled = 10.0f * value;
    const int i = static_cast<int>(scaled);
    const float f = scaled - static_cast<float>(i);
    // Blends the two neighbouring entries: 0.25 scales to 2.5, halfway between 1.5 and 1.8, giving
    // 1.65.
    return (1.0f - f) * kDrives[static_cast<size_t>(i)] + f * kDrives[static_cast<size_t>(i) + 1];
}

std::vector<float> DistortionCurve(int width, int height, float thickness, float drive)
{
    std::vector<float> ys;
    for (int x = 0; x < width; ++x)
    {
        // Runs from +drive at the left down towards -drive, so y falls from near height to near
        // thickness. For width 100, height 80 and thickness 2, column 50 gives 41.
        const double slope = (1.0 - 2.0 * static_cast<double>(x) / static_cast<double>(width)) * drive;
        const double y =
            static_cast<double>(thickness) +
            (std::tanh(slope) + 1.0) * static_cast<double>(height - static_cast<int>(thickness)) * 0.5;
        ys.push_back(static_cast<float>(y));
    }
    return ys;
}

SReverbBox ReverbBox(int width, int height, float size)
{
    SReverbBox box;
    // Size 0 gives a box half as large as the screen, size 1 fills it.
    const float k = 0.5f * size + 0.5f;
    box.mW = static_cast<int>(static_cast<float>(width) * k);
    box.mH = static_cast<int>(static_cast<float>(height) * k);
    box.mDx = static_cast<int>(0.1 * box.mW);
    box.mDy = static_cast<int>(0.1 * box.mH);
    box.mX0 = (width - box.mW) / 2;
    box.mY0 = (height - box.mH) / 2;
    box.mFront = {box.mX0, box.mY0 + box.mDy, box.mW - box.mDx, box.mH - box.mDy};
    const float backShift = 1.0f - 0.9f;
    // The back face is 0.9 of the front's size and shifted so that it ends at the box's right
    // edge. At 200 by 100 and size 1, the front is {0, 10, 180, 90} and the back {38, 0, 162, 81}.
    box.mBack = {static_cast<int>(static_cast<float>(box.mX0 + box.mDx) +
                                  backShift * static_cast<float>(box.mW - box.mDx)),
                 box.mY0, static_cast<int>(0.9 * (box.mW - box.mDx)),
                 static_cast<int>(0.9 * (box.mH - box.mDy))};
    return box;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
