#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

// Musical rulers count steps of a resolution (steps per bar of four beats):
// 32, 24, 16, 12, 8, 6 or 4.
bool IsSupportedResolution(int32_t resolution);
// The resolution of a controlled ruler's index 0..6 (32 down to 4); false
// for another index.
bool ResolutionForIndex(int32_t index, int32_t& resolution);

// 0 bar, 1 beat, 2 half beat, 3 step, 4 half step.
int32_t StepLevel(int32_t step, int32_t resolution);
// "1", "1.2", "1.2.3": bar, beat and step where the resolution labels them.
std::string StepLabel(int32_t step, int32_t resolution);

struct SSyncedVisibility
{
    std::array<bool, 5> mLabel{};
    std::array<bool, 5> mTick{};
};

// Which levels get labels and ticks at a content width: labels need their
// text width (shortLabel for "XX.X", longLabel for "X.X.X") over 85 % of it
// for bars and 30 % for the finer levels, ticks 30 pixels over 70 %.
SSyncedVisibility SyncedVisibility(double width, double shortLabel, double longLabel, float maxTime,
                                   int32_t resolution);

// The alpha of a level's grid line below the band.
float GridAlpha(int32_t level);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
