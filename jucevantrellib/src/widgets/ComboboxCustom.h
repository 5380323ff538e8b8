#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "widgets/Combobox.h"

#include <juce_events/juce_events.h>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;

// A combo box whose drop-down is a panel of the description holding one
// button per item ("<panel>_Item1" ...) and optionally "<panel>_Close". A
// press opens the panel where the description places it; an item's button
// selects the item and the panel closes after a short delay.
class ComboboxCustom : public Combobox, public DeclarativeUI::ISmartComponentListener, public juce::Timer
{
public:
    static constexpr int kDefaultCloseDelayMs = 300;

    // The panel at a position (pixels; -1 = not given), or at one relative
    // to the combo box. Throws CException without a panel.
    ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   uint32_t paramId, DeclarativeUI::SmartComponent* panel, int x, int y, bool relative,
                   bool reposition);
    // The panel placed by a placement code ("BO", "LOTO", ...) with a padding.
    ComboboxCustom(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                   uint32_t paramId, DeclarativeUI::SmartComponent* panel, int32_t placement, bool reposition,
                   int padding);
    ~ComboboxCustom() override;

    // The builder of "combobox-custom".
    static ComboboxCustom* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  IMidiAssignmentManager& midiAssignmentManager,
                                  DeclarativeUI::SShared& shared);

    void mouseDown(const juce::MouseEvent& event) override;
    void UpdateAfterChildrenLoading() override;
    void LayoutChildren() override;

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentDoubleClicked(DeclarativeUI::SmartComponent* component,
                                       const juce::MouseEvent& event) override;
    bool onSmartComponentVisibilityChanging(DeclarativeUI::SmartComponent* component, bool visible) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void timerCallback() override;

    void OpenCustomComp();
    void RefreshItems();
    void CollectItems();

    bool IsOpen() const { return mOpen; }
    DeclarativeUI::SmartComponent* GetPanel() const { return mPanel; }
    const std::vector<Button*>& GetItemButtons() const { return mItemButtons; }
    int GetCloseDelay() const { return mCloseDelay; }
    // The panel's corner as fractions of its parent's size (after the build).
    float GetPanelX() const { return mX; }
    float GetPanelY() const { return mY; }

private:
    void Init();
    void StopListening();
    // Writes item i inside one edit gesture, then closes the panel after its
    // delay (or refreshes its buttons) and tells ClickOnItem.
    void PickItem(int index, bool close);
    int IndexOf(DeclarativeUI::SmartComponent* component) const;
    void PlacePanel();

    DeclarativeUI::SmartComponent* mPanel = nullptr;
    std::string mPanelText;
    float mX = -1.0f;
    float mY = -1.0f;
    bool mRelative = false;
    bool mReposition = true;
    int32_t mPlacement = 128;
    int32_t mPadding = 0;
    bool mOpen = false;
    bool mCloseOnClick = true;
    bool mCloseOnDoubleClick = false;
    bool mSetItemText = false;
    std::vector<Button*> mItemButtons;
    Button* mCloseButton = nullptr;
    int mCloseDelay = kDefaultCloseDelayMs;
};

} // namespace Vantrel::JuceVantrelLib
