/*
 * Connects parameter-bound buttons to MIDI learn: a press is reported to the parameter's
 * controller, and the learn object then decides whether the press stops there and what is painted
 * over the button.
 */
#include "widgets/BoundButtonLearn.h"

#include "jucevantrellib/widgets/Button.h"

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::IViewControlled;

bool IsLearnHighlighted(IViewControlled& view)
{
    // The count is tested first, so a view without parameters is not asked for its learn object.
    return view.GetNbParams() > 0 && view.GetMidiAssignable(IViewControlled::kInvalidId).IsHighlighted();
}

bool ReportPressForLearning(IViewControlled& view, const juce::MouseEvent& event)
{
    view.GetParameterController().SelectForAssignment(event.mods.isRightButtonDown(), false);
    // Read after the report, so the answer reflects the state the press leaves behind.
    return IsLearnHighlighted(view);
}

void DrawLearnOverlay(Button& button, IViewControlled& view, juce::Graphics& g, juce::Image* image,
                      bool ccDisplay)
{
    if (view.GetNbParams() == 0)
    {
        return;
    }
    MidiAssignable& learn = view.GetMidiAssignable(IViewControlled::kInvalidId);
    if (ccDisplay)
    {
        if (learn.IsSelectedInAssignMode())
        {
            learn.PaintCcDisplayFrame(g);
        }
    }
    else if (learn.PaintOverlay(g))
    {
        button.FillOver(g, image, learn.GetOverlayColour());
    }
}

} // namespace Vantrel::JuceVantrelLib
