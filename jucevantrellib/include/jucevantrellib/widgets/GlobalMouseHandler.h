#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::JuceVantrelLib
{

// What the global mouse handler needs of the text box that owns it: the box
// itself, its embedded editor, its outside-click flag and the editor switch.
class IOutsideClickBox
{
public:
    virtual juce::Component& GetBoxComponent() = 0;
    // Null while the box has no editor.
    virtual juce::Component* GetEmbeddedEditor() = 0;
    virtual void SetOutsideClick(bool on) = 0;
    virtual void ShowEditor(bool show) = 0;

protected:
    ~IOutsideClickBox() = default;
};

// Closes a text box's open editor when the user presses the mouse anywhere
// else: a global mouse listener of the desktop for as long as the box lives.
// Message thread only.
class GlobalMouseHandler : public juce::MouseListener
{
public:
    explicit GlobalMouseHandler(IOutsideClickBox* box);
    ~GlobalMouseHandler() override;
    GlobalMouseHandler(const GlobalMouseHandler&) = delete;
    GlobalMouseHandler& operator=(const GlobalMouseHandler&) = delete;

    // A press whose component under the mouse is not the box itself, while
    // the editor (or a component inside it) has the keyboard focus.
    void mouseDown(const juce::MouseEvent& event) override;

private:
    IOutsideClickBox* mBox = nullptr;
};

} // namespace Vantrel::JuceVantrelLib
