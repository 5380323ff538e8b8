#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib
{

// Where widgets read the live state of the modifier keys (not the state an
// event carried). The system's by default; tests install their own.
class IModifierSource
{
public:
    virtual ~IModifierSource() = default;
    virtual juce::ModifierKeys Get() const = 0;

    static const IModifierSource& Current();
    // Null restores the system's source. The caller keeps the source alive
    // while it is installed.
    static void Install(const IModifierSource* source);
};

} // namespace Vantrel::JuceVantrelLib
