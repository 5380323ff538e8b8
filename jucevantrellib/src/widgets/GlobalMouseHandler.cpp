#include "jucevantrellib/widgets/GlobalMouseHandler.h"

namespace Vantrel::JuceVantrelLib
{

GlobalMouseHandler::GlobalMouseHandler(IOutsideClickBox* box) : mBox(box)
{
    juce::Desktop::getInstance().addGlobalMouseListener(this);
}

GlobalMouseHandler::~GlobalMouseHandler()
{
    mBox = nullptr;
    juce::Desktop::getInstance().removeGlobalMouseListener(this);
}

void GlobalMouseHandler::mouseDown(const juce::MouseEvent& event)
{
    if (mBox == nullptr)
    {
        return;
    }
    // The component that took the press is the one under the mouse; one
    // inside the box counts as elsewhere, except the editor itself (a press
    // there places the caret).
    juce::Component* editor = mBox->GetEmbeddedEditor();
    juce::Component* pressed = event.originalComponent;
    if (editor == nullptr || pressed == &mBox->GetBoxComponent() || pressed == editor ||
        editor->isParentOf(pressed) || !editor->hasKeyboardFocus(true))
    {
        return;
    }
    mBox->SetOutsideClick(true);
    mBox->ShowEditor(false);
}

} // namespace Vantrel::JuceVantrelLib
