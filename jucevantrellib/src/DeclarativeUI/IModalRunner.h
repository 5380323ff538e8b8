#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

// Runs and ends the modal loop of a dialog window. One instance serves the
// process: the default one is JUCE's nested loop; tests install a scripted
// one that performs the user's closing click instead of waiting for it.
// Message thread only.
class IModalRunner
{
public:
    virtual ~IModalRunner() = default;
    // Returns when the window's loop has ended, with the value it ended with.
    virtual int RunModalLoop(juce::Component& window) = 0;
    // Ends the window's loop with that value.
    virtual void EndModalLoop(juce::Component& window, int result) = 0;

    // The installed runner, else JUCE's loop.
    static IModalRunner& Get();
    // Not owned; null puts JUCE's loop back.
    static void Install(IModalRunner* runner);
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
