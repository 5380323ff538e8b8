#include "widgets/Button.h"

#include "DeclarativeUI/ISmartComponentListener.h"

#include <vector>

namespace Vantrel::JuceVantrelLib
{

Button::Button(const std::string& name) : SmartComponent(name) {}

Button::~Button() = default;

void Button::SetToggleState(bool on)
{
    if (on == mToggleState)
    {
        return;
    }
    mToggleState = on;
    // A copy: a listener may remove itself while it is told.
    const std::vector<DeclarativeUI::ISmartComponentListener*> listeners(GetListeners().begin(),
                                                                         GetListeners().end());
    for (DeclarativeUI::ISmartComponentListener* listener : listeners)
    {
        listener->onSmartComponentToggled(this);
    }
}

} // namespace Vantrel::JuceVantrelLib
