#pragma once

#include "jucevantrellib/PresetBrowser/PresetMenuModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib
{

// The preset menu behind the compact preset selector and the toolbar's
// preset-type button, shown as a JUCE popup menu through the menu runner.
class PresetPopupMenu : public PresetMenuModel
{
public:
    using PresetMenuModel::PresetMenuModel;

    // The component the menu opens under (not owned); null opens it at the
    // mouse.
    void SetAttachComponent(juce::Component* component) { mAttachComponent = component; }
    juce::Component* GetAttachComponent() const { return mAttachComponent; }

protected:
    int RunMenu(const SPresetMenu& menu) override;

private:
    juce::Component::SafePointer<juce::Component> mAttachComponent;
};

} // namespace Vantrel::JuceVantrelLib
