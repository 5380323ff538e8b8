#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Slider;

// Lets the user "paint" over a group of watched buttons and sliders of one
// parent: press one button and drag across the others to give them the
// state the first one took; press one slider and drag across a row of
// sliders to set them one after another. A description action.
class ClickAndDragSelector : public DeclarativeUI::ISmartComponentListener
{
public:
    ClickAndDragSelector(const std::string& name, DeclarativeUI::SmartComponent* parent);
    ~ClickAndDragSelector() override;
    ClickAndDragSelector(const ClickAndDragSelector&) = delete;
    ClickAndDragSelector& operator=(const ClickAndDragSelector&) = delete;

    // The action "click_and_drag_selector" with its "children" elements.
    static ClickAndDragSelector* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                        DeclarativeUI::SShared& shared);
    // Throws CException for a component that does not report its press on
    // mouse-down.
    void AddChild(DeclarativeUI::SmartComponent* component);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseUp(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseDrag(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

    float GetTargetValue() const { return mTargetValue; }
    bool IsSliderDragActive() const { return mSliderDragActive; }
    const std::vector<DeclarativeUI::SmartComponent*>& GetWatched() const { return mWatched; }

private:
    bool IsWatched(const juce::Component* component) const;
    // The smart component at a point of the parent, null when none.
    DeclarativeUI::SmartComponent* ComponentAt(juce::Point<int> point) const;

    DeclarativeUI::SmartComponent* mParent = nullptr;
    std::vector<DeclarativeUI::SmartComponent*> mWatched;
    bool mSliderDragActive = false;
    float mTargetValue = -1.0f;
    Slider* mLastSlider = nullptr;
    // The sliders that took the drag over; their gestures close at the release.
    std::vector<juce::Component::SafePointer<juce::Component>> mTakenOver;
};

} // namespace Vantrel::JuceVantrelLib
