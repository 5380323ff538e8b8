/*
 * Derives cable routes and free or duplicated effects from lists of slot indexes. Each function
 * scans its lists afresh and keeps no state. Results come out in ascending order, which the link
 * spans and the choice of the first unused effect depend on.
 */
#include "WidgetModels/EffectSlots.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

SPedalCables ComputePedalCables(int pedalIndex, const std::vector<int>& slotIndexes, int routingIndex)
{
    SPedalCables cables;
    // Set before the early return, because the no-stomp cable depends on it too.
    cables.mThroughOut = routingIndex != 0;
    if (pedalIndex != 0)
    {
        cables.mActive.push_back(0);
    }
    for (size_t i = 0; i < slotIndexes.size(); ++i)
    {
        if (slotIndexes[i] != 0)
        {
            cables.mActive.push_back(static_cast<int>(i) + 1);
        }
    }
    if (cables.mActive.empty())
    {
        cables.mNoStomp = true;
        return cables;
    }
    cables.mIn = cables.mActive.front();
    for (size_t k = 1; k < cables.mActive.size(); ++k)
    {
        const int a = cables.mActive[k - 1];
        // Stores how many positions the link skips. A pedal at 1 with slots {3, 0, 5} makes 0, 1
        // and 3 active, giving links (0, 0) and (1, 1).
        cables.mLinks.emplace_back(a, cables.mActive[k] - a - 1);
    }
    cables.mOut = cables.mActive.back();
    return cables;
}

std::vector<size_t> OtherSlotsHolding(const std::vector<int>& slotIndexes, size_t changed)
{
    std::vector<size_t> others;
    if (changed >= slotIndexes.size())
    {
        return others;
    }
    for (size_t i = 0; i < slotIndexes.size(); ++i)
    {
        // No index is exempt here, so if the changed slot holds the empty index, the other empty
        // slots are listed as well.
        if (i != changed && slotIndexes[i] == slotIndexes[changed])
        {
            others.push_back(i);
        }
    }
    return others;
}

std::vector<bool> RepeatedSlots(const std::vector<int>& slotIndexes, int emptyIndex)
{
    std::vector<bool> repeated(slotIndexes.size(), false);
    for (size_t i = 0; i < slotIndexes.size(); ++i)
    {
        const int k = slotIndexes[i];
        // Searches only the slots before i, so the first holder stays unmarked: {4, 0, 4, 4} with
        // empty index 0 marks the last two.
        repeated[i] = k != emptyIndex &&
                      std::find(slotIndexes.begin(), slotIndexes.begin() + static_cast<std::ptrdiff_t>(i),
                                k) != slotIndexes.begin() + static_cast<std::ptrdiff_t>(i);
    }
    return repeated;
}

int FirstUnusedEffect(int count, int emptyIndex, const std::vector<int>& used)
{
    const std::vector<int> unused = UnusedEffects(count, emptyIndex, used);
    return unused.empty() ? -1 : unused.front();
}

float ItemValue(int j, int count)
{
    // Spreads items evenly over 0 to 1, so item 2 of 5 is 0.5. A single item gets 0, avoiding a
    // division by zero.
    return count > 1 ? static_cast<float>(j) / static_cast<float>(count - 1) : 0.0f;
}

std::vector<int> UnusedEffects(int count, int emptyIndex, const std::vector<int>& used)
{
    std::vector<int> unused;
    for (int j = 0; j < count; ++j)
    {
        // With count 5, empty index 0 and used {1, 3}, this leaves 2 and 4. Used indexes outside
        // the range have no effect.
        if (j != emptyIndex && std::find(used.begin(), used.end(), j) == used.end())
        {
            unused.push_back(j);
        }
    }
    return unused;
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
