#pragma once

// Interim: the wrapped grid of item buttons of the preset browser views,
// reduced to what the relative positioner reads (the items shown and their
// bounds). The preset browser views' own class replaces it.

#include "DeclarativeUI/SmartComponent.h"

#include <vector>

namespace Vantrel::JuceVantrelLib
{

class SmartFilledComponent : public DeclarativeUI::SmartComponent
{
public:
    using SmartComponent::SmartComponent;

    // The number of items shown (items beyond it are hidden).
    virtual int GetNbItemsShown() const { return static_cast<int>(mItemBounds.size()); }
    // The item's bounds; (0, 0, 0, 0) for an index without an item.
    virtual juce::Rectangle<int> GetItemBounds(int index) const
    {
        if (index < 0 || index >= GetNbItemsShown() || static_cast<size_t>(index) >= mItemBounds.size())
        {
            return {};
        }
        return mItemBounds[static_cast<size_t>(index)];
    }
    void SetItemBounds(std::vector<juce::Rectangle<int>> bounds) { mItemBounds = std::move(bounds); }

private:
    std::vector<juce::Rectangle<int>> mItemBounds;
};

} // namespace Vantrel::JuceVantrelLib
