#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::TestSupport::Ui
{

// What a synthesised mouse event carries; positions are relative to the
// target. A negative down position stands for "the position itself".
struct SMouseEventSpec
{
    juce::Point<float> mPosition{0.0f, 0.0f};
    juce::ModifierKeys mModifiers;
    int mClicks = 1;
    juce::Point<float> mDownPosition{-1.0f, -1.0f};
    bool mDragged = false;
};

// An event from JUCE's main mouse source with the target as event and
// originating component, so that JUCE's conversions work on components
// that are not on screen. Hand it to the target's handlers directly
// (target.mouseDown (MouseEventFor (target, {...}))).
juce::MouseEvent MouseEventFor(juce::Component& target, const SMouseEventSpec& spec = {});
juce::MouseEvent MouseEventAt(juce::Component& target, float x, float y,
                              juce::ModifierKeys modifiers = juce::ModifierKeys());

// Left button, and Alt with the left button.
juce::ModifierKeys LeftButton();
juce::ModifierKeys AltLeftButton();

} // namespace Vantrel::TestSupport::Ui
