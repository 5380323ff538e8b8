#include "VST3/DisplayRules.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::WrapperLib::DisplayRules
{

namespace
{

void Fill(KeyColours& colours, int32_t first, int32_t last, uint8_t colour)
{
    for (int32_t key = std::max(first, 0); key <= std::min(last, 127); ++key)
    {
        colours.emplace_back(static_cast<uint8_t>(key), colour);
    }
}

int32_t RoundHalfAway(float value)
{
    return static_cast<int32_t>(std::lround(value));
}

} // namespace

uint32_t ItemIndex(std::size_t count, float value)
{
    if (count == 0 || !(value > 0.0f))
    {
        return 0;
    }
    const double index = std::floor(static_cast<double>(value) * static_cast<double>(count));
    return static_cast<uint32_t>(std::min(index, static_cast<double>(count - 1)));
}

std::array<float, 4> SplitValues(uint32_t key)
{
    const float high = key == 0 ? 0.0f : static_cast<float>(key - 1) / 127.0f;
    return {0.0f, high, static_cast<float>(key) / 127.0f, 1.0f};
}

KeyColours SplitColours(bool active, float splitPoint)
{
    KeyColours colours;
    if (!active)
    {
        Fill(colours, 0, 127, 16);
        return colours;
    }
    const auto split = static_cast<int32_t>(std::floor(std::clamp(splitPoint, 0.0f, 1.0f) * 128.0f));
    Fill(colours, 0, std::min(split, 127), 1);
    Fill(colours, split, 127, 6);
    return colours;
}

KeyColours BassColours(bool bassOn, bool greyKeys)
{
    KeyColours colours;
    Fill(colours, 0, 20, 17);
    if (bassOn)
    {
        const int32_t limit = greyKeys ? 60 : 48;
        Fill(colours, 21, limit - 1, 1);
        Fill(colours, limit, 108, 6);
    }
    else
    {
        Fill(colours, 21, 108, 16);
    }
    Fill(colours, 109, 127, 17);
    return colours;
}

int32_t MidiMode(float value)
{
    return RoundHalfAway(std::clamp(value, -1.0f, 2.0f) * 4.0f);
}

KeyColours MidiModeColours(int32_t mode, float lowerSplit, float upperSplit)
{
    KeyColours colours;
    Fill(colours, 0, 127, 17);
    switch (mode)
    {
    case 1:
    {
        const int32_t low = std::max(RoundHalfAway(std::clamp(lowerSplit, 0.0f, 1.0f) * 129.0f) - 1, 36);
        const int32_t high =
            std::clamp(RoundHalfAway(std::clamp(upperSplit, 0.0f, 1.0f) * 129.0f) - 1, 36, 85);
        Fill(colours, 36, std::min(low, 49) - 1, 10);
        Fill(colours, low, high - 1, 1);
        Fill(colours, high, 84, 6);
        break;
    }
    case 2:
        Fill(colours, 36, 48, 10);
        break;
    case 3:
        Fill(colours, 36, 84, 1);
        break;
    case 0:
    case 4:
        Fill(colours, 36, 84, 6);
        break;
    default:
        Fill(colours, 0, 127, 16);
        break;
    }
    return colours;
}

uint8_t NoteColour(int32_t instrument, uint32_t key, float value)
{
    if (instrument == 9 || instrument == 17 || instrument == 23)
    {
        return key < 21 ? 17 : key <= 108 ? 16 : 17;
    }
    if (!std::isfinite(value))
    {
        return 0;
    }
    const auto whole = static_cast<int64_t>(std::trunc(std::clamp(value, -1.0e9f, 1.0e9f)));
    return static_cast<uint8_t>(static_cast<uint64_t>(whole) & 0xFFu);
}

} // namespace Vantrel::WrapperLib::DisplayRules
