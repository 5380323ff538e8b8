#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/logic/ComboboxOrder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IMidiAssignmentManager;

// Shows the current item of one discrete parameter and lets the user pick
// another from a drop-down built afresh at every opening. The description
// may reorder, hide, grey out and group the items into sub-menus; other
// widgets drive it through its named slots. Message thread only.
class Combobox : public DeclarativeUI::SmartComponent, public DeclarativeUI::IViewControlled
{
public:
    // Throws CException when the parameter has no item list.
    Combobox(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
             uint32_t paramId);
    ~Combobox() override;

    // The builder of "combobox".
    static Combobox* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                            IMidiAssignmentManager& midiAssignmentManager, DeclarativeUI::SShared& shared);
    // The attribute reader shared with the custom drop-down's builder.
    static void SetComboboxAttributes(Combobox& combobox, const DeclarativeUI::XmlNode* node,
                                      const std::string& name, IMidiAssignmentManager& midiAssignmentManager,
                                      DeclarativeUI::SShared& shared, const SParameterAttribute& parameters);

    void mouseDown(const juce::MouseEvent& event) override;
    bool RegisterSignalImpl(const std::string& name) override;
    bool RegisterSlotImpl(const std::string& name) override;
    void UpdateAfterChildrenLoading() override;
    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    virtual void UpdateTextValue();

    void SetNextItem();
    void SetPreviousItem();
    // Writes item i (an index outside the items is logged and ignored).
    void SelectParamIndex(int index);
    void SetItemDisabled(int index, bool disabled);
    void SetItemText(const std::string& text, int index);
    void OpenDropDown();

    // The parameter item shown, -1 when the current item has no position.
    int GetParamIdxDisplayed();
    bool IsItemDisabled(int index) const;
    bool IsItemExcluded(int index) const;
    const std::vector<bool>& GetDisabledItems() const { return mDisabledItems; }
    void SetItemHeight(int height) { mItemHeight = height; }
    void SetDisplayDropDown(bool show, juce::Colour colour);
    // With a chooser the player's choice of an item goes to it instead of
    // being written (a widget that writes several parameters as one edit).
    void SetItemChooser(std::function<void(int32_t item)> chooser) { mChooser = std::move(chooser); }
    // Shown instead of the item's text while not empty.
    void SetShownText(const std::string& text);

    // The description's ordering (build time; errors throw CException).
    void SetDisplayOrder(const std::string& text);
    void SetDisplayOrder(const std::vector<int32_t>& items);
    void SetExcludeElements(const std::vector<std::string>& names);
    void SetDisableElements(const std::vector<std::string>& names);
    void AddSubMenu(const std::string& title, const std::string& text);

    int32_t GetDisplayValue() const { return mDisplayValue; }
    const Widgets::ComboboxOrder& GetOrder() const { return mOrder; }
    // The text an item shows: its custom text, else the parameter's.
    std::string ItemText(int32_t item);
    bool GetShowPopup() const { return mShowPopup; }
    bool GetDisplayDropDownArrow() const { return mDisplayDropDown; }
    // The drop-down arrow's ink in the component; empty without the arrow.
    juce::Rectangle<float> GetDropDownArrowBounds() const;

protected:
    // The arrow glyph as drawn: the icon font at the component's height,
    // centred in the square at the right end.
    juce::GlyphArrangement ArrowGlyph() const;
    // Writes the item of mDisplayValue inside one edit gesture.
    void ApplyDisplayedItem();
    // Writes item i to every bound parameter with notification, inside one
    // edit gesture, then tells the value to the description.
    void WriteItem(int32_t item);
    int32_t ItemCount();
    bool CanOpen();

    int32_t mDisplayValue = 0;
    int32_t mMaxTextLength = -1;
    bool mHeader = true;
    bool mUsesIcon = false;
    juce::Colour mActiveItemColour{0x00FFFFFFu};
    int32_t mItemHeight = -1;
    std::string mDefaultText;
    Widgets::ComboboxOrder mOrder;
    bool mDisplayDropDown = false;
    juce::Colour mDropDownColour{0x00FFFFFFu};
    juce::Font mDropDownFont;
    std::vector<bool> mDisabledItems;
    std::unordered_map<int32_t, std::string> mCustomItemTexts;
    std::string mHeaderName;
    bool mShowPopup = true;
    float mItemHeightScale = 1.0f;
    std::unique_ptr<IntSignal> mSwitchIdx;
    std::unique_ptr<IntSignal> mClickOnItem;
    std::function<void(int32_t)> mChooser;
};

// One item of an icon drop-down.
class ComboboxIconItem : public DeclarativeUI::SmartComponent
{
public:
    explicit ComboboxIconItem(const std::string& name);
    void DrawContent(juce::Graphics& g) override;

    bool mCurrent = false;
};

} // namespace Vantrel::JuceVantrelLib
