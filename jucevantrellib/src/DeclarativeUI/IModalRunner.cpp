/*
 * Runs and ends dialog loops through JUCE unless another runner is installed; the result given to
 * EndModalLoop is what the blocked RunModalLoop call returns.
 */
#include "DeclarativeUI/IModalRunner.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

class JuceModalRunner : public IModalRunner
{
public:
    int RunModalLoop(juce::Component& window) override { return window.runModalLoop(); }
    void EndModalLoop(juce::Component& window, int result) override { window.exitModalState(result); }
};

IModalRunner* gInstalled = nullptr;

} // namespace

IModalRunner& IModalRunner::Get()
{
    static JuceModalRunner loop;
    return gInstalled != nullptr ? *gInstalled : loop;
}

void IModalRunner::Install(IModalRunner* runner)
{
    gInstalled = runner;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
