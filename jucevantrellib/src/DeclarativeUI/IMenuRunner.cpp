#include "DeclarativeUI/IMenuRunner.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

class JuceMenuRunner : public IMenuRunner
{
public:
    int Show(const juce::PopupMenu& menu, juce::Component* target) override
    {
        juce::PopupMenu::Options options;
        if (target != nullptr)
        {
            options = options.withTargetComponent(target);
        }
        // A nested loop: the menu's item id comes back when it closes.
        return juce::PopupMenu(menu).showMenu(options);
    }
};

IMenuRunner* gInstalled = nullptr;

} // namespace

IMenuRunner& IMenuRunner::Get()
{
    static JuceMenuRunner juceRunner;
    return gInstalled != nullptr ? *gInstalled : juceRunner;
}

void IMenuRunner::Install(IMenuRunner* runner)
{
    gInstalled = runner;
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
