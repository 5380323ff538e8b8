#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Shows a popup menu and waits for the user's choice. One instance serves the
// process: the default one shows the menu synchronously next to the target;
// tests install a scripted one. Message thread only.
class IMenuRunner
{
public:
    virtual ~IMenuRunner() = default;
    // The chosen item's id, 0 when the menu was dismissed.
    virtual int Show(const juce::PopupMenu& menu, juce::Component* target) = 0;

    // The installed runner, else the one that shows JUCE's menu.
    static IMenuRunner& Get();
    // Not owned; null puts JUCE's runner back.
    static void Install(IMenuRunner* runner);
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
