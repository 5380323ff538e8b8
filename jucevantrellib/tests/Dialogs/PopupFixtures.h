#pragma once

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/Button.h"
#include "style/AFont.h"

#include <string>

// Adds child to parent (toolkit and smart-component children) at those
// bounds; parent owns it.
template <typename T>
T* AddChildAt(Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent* parent, T* child,
              juce::Rectangle<int> bounds)
{
    child->setBounds(bounds);
    parent->addAndMakeVisible(child);
    parent->AddChild(child);
    return child;
}

// A message popup of 400 x 200 as the description lays out the shared one:
// title on top, message below, three buttons and the checkbox at the
// bottom; added to parent, its children bound.
inline Vantrel::JuceVantrelLib::MessagePopup*
AddMessagePopup(Vantrel::JuceVantrelLib::DeclarativeUI::SmartComponent& parent,
                const std::string& name = "MessagePopup", bool withCheckbox = true)
{
    using namespace Vantrel::JuceVantrelLib;
    using DeclarativeUI::SmartComponent;
    auto* popup = new MessagePopup(name, true);
    popup->setBounds(200, 200, 400, 200);
    parent.addChildComponent(popup);
    parent.AddChild(popup);
    auto add = [popup](SmartComponent* child, juce::Rectangle<int> bounds)
    {
        child->setBounds(bounds);
        popup->addAndMakeVisible(child);
        popup->AddChild(child);
        return child;
    };
    const std::string prefix = popup->GetPrefix();
    add(new Button(prefix + "MessagePopup Title"), {0, 0, 400, 30});
    SmartComponent* message = add(new SmartComponent(prefix + "MessagePopup Message"), {20, 40, 360, 100});
    message->SetFont(AFont::GetInstance()->GetFont("RobotoCondensed-Regular.ttf").withHeight(16.0f));
    message->SetTextJustification(juce::Justification::topLeft);
    for (int i = 0; i < 3; ++i)
    {
        add(new Button(prefix + "MessagePopup Buttons " + std::to_string(i + 1)),
            {100 + 100 * i, 160, 90, 28});
    }
    if (withCheckbox)
    {
        add(new Button(prefix + "MessagePopup Checkbox"), {20, 150, 16, 16});
        add(new SmartComponent(prefix + "MessagePopup Checkbox Text"), {40, 150, 60, 16});
    }
    popup->UpdateAfterChildrenLoading();
    return popup;
}
