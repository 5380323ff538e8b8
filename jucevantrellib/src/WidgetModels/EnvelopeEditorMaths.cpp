#include "WidgetModels/EnvelopeEditorMaths.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{
constexpr float kTimeMin = -0.05f;
constexpr float kTimeSpan = 4.29f;
constexpr float kLevelMax = 1.03f;
constexpr float kLevelSpan = 1.06f;
} // namespace

std::array<float, kEnvelopeHandles> EnvelopeHandleTimes(const SFiveHandleEnvelope& e)
{
    const float x2 = e.mTimes[0];
    const float x3 = x2 + e.mTimes[1];
    const float x4 = x3 + e.mTimes[2];
    return {0.0f, x2, x3, x4, x4 + kPlateauWidth + e.mTimes[3]};
}

int EnvelopeTimeToPixel(float time, int width)
{
    return static_cast<int>(static_cast<float>(width - 1) * (time - kTimeMin) / kTimeSpan + 0.5f);
}

int EnvelopeLevelToPixel(float level, int height)
{
    return static_cast<int>(static_cast<float>(height - 1) * (kLevelMax - level) / kLevelSpan + 0.5f);
}

float EnvelopePixelToTime(int x, int width)
{
    return width > 0 ? kTimeMin + static_cast<float>(x) * kTimeSpan / static_cast<float>(width) : 0.0f;
}

float EnvelopePixelToLevel(int y, int height)
{
    return height > 0 ? kLevelMax - static_cast<float>(y) * kLevelSpan / static_cast<float>(height) : 0.0f;
}

int EnvelopeHitHandle(const SFiveHandleEnvelope& envelope, float time, float level)
{
    const std::array<float, kEnvelopeHandles> times = EnvelopeHandleTimes(envelope);
    int best = -1;
    float bestDistance = 0.0f;
    for (int h = 0; h < kEnvelopeHandles; ++h)
    {
        const float dt = times[static_cast<size_t>(h)] - time;
        const float dl = envelope.mLevels[static_cast<size_t>(h)] - level;
        const float distance = dt * dt + dl * dl;
        if (best < 0 || distance < bestDistance)
        {
            best = h + 1;
            bestDistance = distance;
        }
    }
    return bestDistance <= 0.01f ? best : -1;
}

float EnvelopeDragValue(float start, float now, float down, int precision)
{
    if (precision == 0)
    {
        return std::clamp(start, 0.0f, 1.0f);
    }
    return std::clamp(start - (now - down) / static_cast<float>(precision), 0.0f, 1.0f);
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
