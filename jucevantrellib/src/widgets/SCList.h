/*
 * Keeps the items as raw child pointers with flags for display and ownership, and leaves selection
 * to mRules, which calls back through the privately inherited IOwner. Selection getters and
 * settings are forwarded to mRules, while adding and removing items changes mItems and the child
 * components together. Code outside learns of a new last active item or a clicked clean button
 * through two signals, which carry the list's name and an index.
 */
#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/logic/ListSelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// A vertical list whose items are ordinary child components, selected by
// clicks (Ctrl toggles, Shift extends) and the navigation keys; selected
// items take the active background. Items come from the description
// ("<name>_Item_<n>") or from code. Base of other subsystems' lists, which
// override the click, SetLastActive and ClearSelection. Message thread only.
class SCList : public DeclarativeUI::SmartComponent,
               public DeclarativeUI::ISmartComponentListener,
               private Widgets::SCListSelection::IOwner
{
public:
    // One entry per item. An item's index is its position in mItems, and the rules and signals
    // refer to it by that.
    struct SCListItem
    {
        // The wanted state; ReorganizeToFit makes room only for items that have this set and are
        // also visible.
        bool mShown = true;
        DeclarativeUI::SmartComponent* mComponent = nullptr;
        // True for components handed over through AddItem or AddItems, which ForgetItem deletes;
        // false for children found by name, which it only detaches.
        bool mOwned = false;
    };

    // Whether a key is held now; the toolkit's by default.
    using KeyStateProvider = std::function<bool(int keyCode)>;

    static SCList* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared);

    SCList(const std::string& name, bool wantsKeyboardFocus);
    ~SCList() override;

    void AddItem(DeclarativeUI::SmartComponent* component, bool shown);
    void AddItems(std::vector<std::unique_ptr<DeclarativeUI::SmartComponent>>& components);
    void RemoveAllItems();
    // resize sets the list's height to the bottom of the last remaining item, in fit mode or not.
    void RemoveLastItems(bool resize, int count);
    void SetItemShown(DeclarativeUI::SmartComponent* component, bool shown);
    // Throws std::out_of_range outside the items.
    DeclarativeUI::SmartComponent* GetItem(int index) const;
    int GetLastActive() const { return mRules.GetLastActive(); }
    DeclarativeUI::SmartComponent* GetLastActiveItem() const;
    const std::vector<int32_t>& GetSelection() const { return mRules.GetSelection(); }
    bool IsEmpty() const { return mItems.empty(); }
    int IndexOfItem(const DeclarativeUI::SmartComponent* component) const;
    int GetShownItemCount() const;
    int GetItemCount() const { return static_cast<int>(mItems.size()); }

    // Only stores the flag; items already present are not restacked until a later change or a call
    // of ReorganizeToFit.
    void SetFitOnChildResize(bool on) { mFitOnChildResize = on; }
    bool GetFitOnChildResize() const { return mFitOnChildResize; }
    void SetAllowEmptySelection(bool on) { mRules.mAllowEmpty = on; }
    bool GetAllowEmptySelection() const { return mRules.mAllowEmpty; }
    void SetAllowMultipleSelection(bool on) { mRules.mAllowMultiple = on; }
    bool GetAllowMultipleSelection() const { return mRules.mAllowMultiple; }
    // Create passes 0 when multi-select-order is true and 1 when it is false or missing.
    void SetSelectionOrderMode(int mode) { mRules.mOrderMode = mode; }
    int GetSelectionOrderMode() const { return mRules.mOrderMode; }
    void SetActiveColour(juce::Colour colour);
    juce::Colour GetActiveColour() const { return mActiveColour; }
    // A colour set before the first highlight is used in place of the first highlighted item's own
    // background, unless it is all zero.
    void SetNormalColour(juce::Colour colour) { mNormalColour = colour; }
    juce::Colour GetNormalColour() const { return mNormalColour; }

    void HighlightItem(int index) override;
    void UnhighlightItem(int index) override;
    void ToggleItem(int index) { mRules.ToggleItem(index); }
    void ReorganizeToFit(int first);
    // Finds the item's child by name, the item's own plus "_Clean": for "List_Item_2" that is
    // "List_Item_2_Clean". A null item gives nullptr.
    DeclarativeUI::SmartComponent* GetCleanButton(DeclarativeUI::SmartComponent* item) const;

    // An empty provider brings back the toolkit's own key query.
    void SetKeyStateProvider(KeyStateProvider provider) { mKeyState = std::move(provider); }

    // juce::Component
    bool keyStateChanged(bool isKeyDown) override;
    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    // ISmartComponentListener; derived lists override the click.
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void SetLastActive(int index, bool emit) override;
    void ClearSelection() override;

protected:
    // Entries changed through this reference bypass the listener registration and the deletion
    // that AddItem and ForgetItem take care of.
    std::vector<SCListItem>& Items() { return mItems; }
    Widgets::SCListSelection& Rules() { return mRules; }

private:
    // SCListSelection::IOwner
    int ItemCount() const override { return static_cast<int>(mItems.size()); }
    void EmitLastActive(int index) override;
    void Warn(const std::string& text) override;

    void ForgetItem(SCListItem& item);
    int BottomOfLastItem() const;

    Widgets::SCListSelection mRules{*this};
    bool mFitOnChildResize = false;
    // Set while the list itself moves or resizes items; onSmartComponentResized and
    // ReorganizeToFit then return early.
    bool mRestacking = false;
    juce::Colour mActiveColour{0u};
    // All zero means not known yet, and HighlightItem then fills it in.
    juce::Colour mNormalColour{0u};
    // Can be higher than the number of items after a removal, so read it through
    // GetShownItemCount.
    uint64_t mShownItemCount = 0;
    bool mHighlighting = false;
    std::vector<SCListItem> mItems;
    KeyStateProvider mKeyState;
    boost::signals2::signal<void(const std::string&, int)> mLastActiveSignal;
    boost::signals2::signal<void(const std::string&, int)> mCleanItemSignal;
};

} // namespace Vantrel::JuceVantrelLib
