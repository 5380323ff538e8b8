#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <vector>

// The narrow interfaces through which the builder reaches the display and
// widgets that later parts of the user interface provide.
namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

class Signals;
class Slots;
class SmartComponent;

struct SDisplay
{
    float mScale = 1.0f;
    juce::Rectangle<int> mUserArea;
};

// The display that holds a point (the nearest one when none does), or none
// when there is no display at all.
class IDisplayInfo
{
public:
    virtual ~IDisplayInfo() = default;
    virtual std::optional<SDisplay> DisplayAt(juce::Point<int> point) const = 0;
    // Every display; the one at the origin when only that is known.
    virtual std::vector<SDisplay> AllDisplays() const;
};

// JUCE's display list.
class JuceDisplayInfo : public IDisplayInfo
{
public:
    std::optional<SDisplay> DisplayAt(juce::Point<int> point) const override;
    std::vector<SDisplay> AllDisplays() const override;
};

// The preset browser's search bar: editing state and keyboard focus.
class ISearchBarFocus
{
public:
    virtual ~ISearchBarFocus() = default;
    virtual void EnterEditingState() = 0;
    virtual void TakeKeyboardFocus() = 0;
};

// The sound store's own opening and closing operations, and its binding to
// the store controller for an editor window that shows the interface again.
class ISoundStoreOpener
{
public:
    virtual ~ISoundStoreOpener() = default;
    virtual void OpenSoundStore() = 0;
    virtual void CloseSoundStore() = 0;
    virtual void BindSoundStore(SmartComponent* root) = 0;
};

// Marks the about panel among the registered components.
class IAboutPanel
{
public:
    virtual ~IAboutPanel() = default;
};

// A converter action of discrete values: its input slot "Convert" and its
// output signal, connected by the builder.
class IDiscreteConverter : public ISmartComponentListener
{
public:
    using ISmartComponentListener::ISmartComponentListener;
    // False when the connection cannot be made.
    virtual bool ConnectInput(Signals& source, const std::string& signalName) = 0;
    virtual bool ConnectOutput(Slots& destination, const std::string& slotName) = 0;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
