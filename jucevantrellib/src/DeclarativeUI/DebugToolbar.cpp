/*
 * Lays out a strip with two buttons and a component mover, and passes the buttons' events to one
 * replaceable listener. The children exist before the constructor body runs, which the sizing at
 * its end depends on.
 */
#include "jucevantrellib/DeclarativeUI/DebugToolbar.h"

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

namespace
{

SmartComponent* MakeButton(const char* name, const char* text)
{
    auto* button = new SmartComponent(name);
    button->SetText(text);
    button->SetBgColour(juce::Colour(0xFF3A3D42u));
    button->SetTextColor(juce::Colour(0xFFE6E6E6u));
    return button;
}

} // namespace

DebugToolbar::DebugToolbar()
    : SmartComponent("DebugToolbar"), mRebuild(MakeButton("Rebuild_Button", "Rebuild")),
      mSave(MakeButton("Save_Button", "Save")), mPanel(new SmartComponentMover("Component Mover"))
{
    SetBgColour(juce::Colour(0xFF1E1F22u));
    for (SmartComponent* child : {mRebuild, mSave, static_cast<SmartComponent*>(mPanel)})
    {
        addAndMakeVisible(child);
        AddChild(child);
    }
    // Comes last because setSize calls resized(), which dereferences all three children.
    setSize(600, kHeight);
}

DebugToolbar::~DebugToolbar()
{
    SetListener(nullptr);
}

void DebugToolbar::SetListener(ISmartComponentListener* listener)
{
    for (SmartComponent* button : {mRebuild, mSave})
    {
        // The old listener is removed before the new one is added, so setting the same one twice
        // doesn't register it twice. mListener changes only after the loop, as both buttons need
        // the old pointer.
        if (mListener != nullptr)
        {
            button->RemoveListener(mListener);
        }
        if (listener != nullptr)
        {
            button->AddListener(listener);
        }
    }
    mListener = listener;
}

void DebugToolbar::resized()
{
    mRebuild->setBounds(4, 3, 72, getHeight() - 6);
    mSave->setBounds(80, 3, 56, getHeight() - 6);
    // The panel takes what is left after the buttons, and the max keeps its width from going
    // negative in a strip narrower than 140.
    mPanel->setBounds(140, 0, std::max(0, getWidth() - 140), getHeight());
}

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
