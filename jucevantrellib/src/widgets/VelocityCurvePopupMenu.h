#pragma once

#include "widgets/quillane1/BrowsableVelocityEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The velocity-curve preset menu: one row per preset, then "Save As". A
// delete request from a user row deletes that preset's file in the user
// folder and shows the menu again at once. Message thread only.
class VelocityCurvePopupMenu : public juce::PopupMenu
{
public:
    explicit VelocityCurvePopupMenu(const std::string& presetsFolder);

    // Items are set in increasing order of k (from 1); later items go.
    void SetItem(int k, const std::string& name, bool userPreset, bool current);
    // The chosen id, 0 when dismissed; counter goes down by one for every
    // preset actually deleted while the menu was open.
    int ShowMenu(juce::Component& attachTo, int& counter);
    // true when item k was a user preset whose file is gone now.
    bool DeletePreset(int k);
    void RebuildMenu();

    void RequestDelete() { mDeleteRequested = true; }
    const std::string& GetUserFolder() const { return mUserFolder; }
    size_t GetItemCount() const { return mItems.size(); }
    VelocityCurvePopupItem* GetItem(int k) const;

    // The look applied to every item.
    juce::Font mItemFont;
    juce::Colour mHighlightColour{0x00000000u};
    juce::Colour mTextColour{0xFFFFFFFFu};
    juce::Colour mSelectedTextColour{0xFFFFFFFFu};
    int mItemHeight = 24;

    // The current profile's row background: the highlight made brighter.
    static juce::Colour CurrentRowColour(juce::Colour highlight);

private:
    void StyleItem(VelocityCurvePopupItem& item) const;
    void AddItemToMenu(int id, VelocityCurvePopupItem& item);

    std::string mUserFolder;
    std::vector<std::unique_ptr<VelocityCurvePopupItem>> mItems;
    bool mDeleteRequested = false;
};

} // namespace Vantrel::JuceVantrelLib
