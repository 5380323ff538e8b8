#pragma once

#include "jucevantrellib/DeclarativeUI/IViewControlled.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib
{

class Button;

// The MIDI-learn side of the parameter-bound buttons.
//
// Reports the press (with its right-button flag) to the current parameter's
// controller; true when the parameter's MIDI-learn object is in a learn
// mode, so that the press goes no further.
bool ReportPressForLearning(DeclarativeUI::IViewControlled& view, const juce::MouseEvent& event);
bool IsLearnHighlighted(DeclarativeUI::IViewControlled& view);
// Over the drawn button: the learn overlay, or with the controller-number
// display the selection frame.
void DrawLearnOverlay(Button& button, DeclarativeUI::IViewControlled& view, juce::Graphics& g,
                      juce::Image* image, bool ccDisplay);

} // namespace Vantrel::JuceVantrelLib
