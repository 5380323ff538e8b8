#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// The effect-slot rules of the pedalboard and the stomp row without a GUI:
// which chain positions take part and which cables join them, the slots an
// effect choice empties or swaps, and which effects fill the empty slots at
// the end of a preset load. Every tree tests it.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// The cables a pedalboard shows for one state. Position 0 is the pedal,
// position i + 1 effect slot i.
struct SPedalCables
{
    std::vector<int> mActive;
    // No position active: the no-stomp cable (or its direct form) alone.
    bool mNoStomp = false;
    int mIn = -1;
    // Each link as (from position, span - 1): the link cable list's indexes.
    std::vector<std::pair<int, int>> mLinks;
    int mOut = -1;
    // True: the out cable (or no-stomp cable); false: the direct forms.
    bool mThroughOut = false;
};

// Index 0 of the pedal or of a slot keeps that position out of the chain.
SPedalCables ComputePedalCables(int pedalIndex, const std::vector<int>& slotIndexes, int routingIndex);

// The slots other than changed whose index equals the changed one's: the
// ones that must be emptied so that an effect stands in one slot only.
std::vector<std::size_t> OtherSlotsHolding(const std::vector<int>& slotIndexes, std::size_t changed);

// The stomp row's last known slot values, by parameter id (ascending).
using StompValues = std::map<uint32_t, float>;

// One write of the stomp rules: the value a slot parameter receives.
struct SStompWrite
{
    uint32_t mId = 0;
    float mValue = 0.0f;
};

// A slot chose effect newIndex (indexOf gives each parameter's current
// index): every other slot that showed it receives the value the changed
// slot had before, in ascending id order. Nothing for the empty index.
// Updates last values, the changed slot's entry to newValue.
template <typename IndexOf>
std::vector<SStompWrite> SwapStomp(StompValues& last, uint32_t changed, int newIndex, float newValue,
                                   int emptyIndex, IndexOf indexOf)
{
    std::vector<SStompWrite> writes;
    const auto found = last.find(changed);
    const float previous = found != last.end() ? found->second : 0.0f;
    if (newIndex != emptyIndex)
    {
        for (auto& [id, value] : last)
        {
            if (id != changed && indexOf(id) == newIndex)
            {
                value = previous;
                writes.push_back({id, previous});
            }
        }
    }
    last[changed] = newValue;
    return writes;
}

// Per slot whether its effect already stands in an earlier slot (the empty
// index never does): such a slot passes its input on, as the chain plays it.
std::vector<bool> RepeatedSlots(const std::vector<int>& slotIndexes, int emptyIndex);

// The first effect j in 0 .. count - 1 that is neither the empty index nor
// among used; -1 when none.
int FirstUnusedEffect(int count, int emptyIndex, const std::vector<int>& used);

// The value of item j of a discrete parameter of count items.
float ItemValue(int j, int count);

// The effects in 0 .. count - 1, the empty index left out, that no index of
// used names.
std::vector<int> UnusedEffects(int count, int emptyIndex, const std::vector<int>& used);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
