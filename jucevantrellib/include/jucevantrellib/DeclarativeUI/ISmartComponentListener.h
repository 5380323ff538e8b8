/*
 * Delivers a component's events to its followers as virtual calls, each passing the component
 * concerned, so one listener can follow several. A derived class must implement the click and
 * overrides just the other events it needs. The name given at construction stays with the listener
 * and is read through the getter.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class SmartComponent;

// What actions and containers hear of a smart component they follow. Every
// operation but the click has an empty default; a visibility change goes
// ahead unless a listener answers false.
class ISmartComponentListener
{
public:
    explicit ISmartComponentListener(std::string name) : mListenerName(std::move(name)) {}
    // Virtual because action creators return new listeners through this base type, and the owner
    // deletes them through it.
    virtual ~ISmartComponentListener() = default;

    virtual void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) = 0;
    // Mark overrides with the keyword: a mismatched signature would otherwise declare a new
    // function, and this empty default would silently keep running.
    virtual void onSmartComponentDoubleClicked(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDown(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseUp(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseDrag(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentMouseMove(SmartComponent*, const juce::MouseEvent&) {}
    virtual void onSmartComponentToggled(SmartComponent*) {}
    virtual void onSmartComponentTextUpdated(SmartComponent*) {}
    virtual void onSmartComponentEditEnded(SmartComponent*, bool) {}
    virtual void onSmartComponentReturnKeyPressed(SmartComponent*) {}
    virtual void onSmartComponentResized(SmartComponent*) {}
    virtual void onSmartComponentBoundsChanged(SmartComponent*) {}
    virtual void onSmartComponentMoved(SmartComponent*) {}
    virtual bool onSmartComponentVisibilityChanging(SmartComponent*, bool) { return true; }
    virtual void onSmartComponentShowingChanged(SmartComponent*, bool) {}
    virtual void onSmartComponentDeleted(SmartComponent*) {}
    virtual void InitAfterAllGUILoaded() {}

    // The reference is valid only while the listener lives, and shows later changes that a derived
    // class makes to the name.
    const std::string& GetListenerName() const { return mListenerName; }

protected:
    std::string mListenerName;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
