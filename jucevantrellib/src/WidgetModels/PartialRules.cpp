/*
 * Maps positions in a flat parameter list to partials, picks one look per partial by priority, and
 * counts down blinks. The layout and look rules depend on their arguments and the partial count
 * alone; the blink counters change over time, set by Start and lowered by Tick.
 */
#include "WidgetModels/PartialRules.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

SPartialLayout::ERole SPartialLayout::RoleOf(size_t index, size_t& partial) const
{
    const size_t n = mPartialCount;
    if (index == kCurrent)
    {
        return ERole::kCurrent;
    }
    // The zero test also guards the division and modulo below. partial is written for the
    // per-partial roles only.
    if (n == 0 || index > 3 * n)
    {
        return ERole::kNone;
    }
    // With 4 partials, index 6 gives partial 5 % 4 = 1 and group 5 / 4 = 1, its disable parameter.
    partial = (index - 1) % n;
    switch ((index - 1) / n)
    {
    case 0:
        return ERole::kSelection;
    case 1:
        return ERole::kDisable;
    default:
        return ERole::kExclusive;
    }
}

EPartialLook DecidePartialLook(int index, const SPartialInputs& inputs)
{
    if (index + 1 == inputs.mCurrent)
    {
        return EPartialLook::kActive;
    }
    if (inputs.mSelection != 0.0f)
    {
        return EPartialLook::kSelected;
    }
    // An exclusive partial is not dimmed, even when its own disable is set.
    if (inputs.mExclusive == 0.0f && (inputs.mDisable != 0.0f || inputs.mAnyExclusive))
    {
        return EPartialLook::kDisabled;
    }
    return inputs.mHovered ? EPartialLook::kHovered : EPartialLook::kNormal;
}

int PartialStatus(EPartialLook look)
{
    switch (look)
    {
    case EPartialLook::kActive:
        return 3;
    case EPartialLook::kSelected:
        return 1;
    case EPartialLook::kHovered:
        return 2;
    default:
        return 0;
    }
}

bool AnyExclusive(const std::vector<float>& exclusives)
{
    return std::any_of(exclusives.begin(), exclusives.end(), [](float value) { return value == 1.0f; });
}

bool PartialBlinks::Start(int index, int32_t ms)
{
    if (index < 0 || static_cast<size_t>(index) >= kItems)
    {
        return false;
    }
    mCounters[static_cast<size_t>(index)] = ms;
    return true;
}

PartialBlinks::EFrame PartialBlinks::Tick(size_t index, int32_t period)
{
    if (index >= kItems || mCounters[index] <= 0 || period <= 0)
    {
        return EFrame::kOwnLook;
    }
    int32_t& counter = mCounters[index];
    // Starting at 400 with a period of 100, the ticks show disabled, active, disabled, active,
    // then the item's own look.
    const EFrame frame = counter % (2 * period) != 0 ? EFrame::kActive : EFrame::kDisabled;
    counter -= period;
    return frame;
}

bool PartialBlinks::AnyRunning() const
{
    return std::any_of(mCounters.begin(), mCounters.end(), [](int32_t counter) { return counter > 0; });
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
