#pragma once

#include "wrapperlib/VST3/ComputerKeyboardNotes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Vantrel::WrapperLib
{

class BaseController;
class ComputerKeyboard;

// The hardware key code of a key press: by its letter (either case), since
// the toolkit gives no key position on this platform; -1 for other keys.
int32_t HardwareKeyCodeOf(const juce::KeyPress& key);

// Turns the notes off when keyboard focus leaves the editor's window.
class GlobalMouseHandler : public juce::FocusChangeListener
{
public:
    explicit GlobalMouseHandler(ComputerKeyboard& player) : mPlayer(player) {}
    void globalFocusChanged(juce::Component* focused) override;

private:
    ComputerKeyboard& mPlayer;
};

// The editor view's computer-keyboard player: the note logic of
// ComputerKeyboardNotes on JUCE's key state, its modal components and its
// focus; a 50 ms timer frees keys let go during a modal loop. An opening menu
// and a focus move out of the editor window turn the notes off.
class ComputerKeyboard : public juce::Timer
{
public:
    static constexpr int kTimerMs = 50;

    // Seams left empty take JUCE's key state, modal count and modifiers.
    // The editor is the component whose window counts as inside (may be null).
    ComputerKeyboard(BaseController* controller, juce::Component* editor,
                     ComputerKeyboardNotes::SSeams seams = {});
    ComputerKeyboard(IKeyboardNoteSink* sink, bool enabled, juce::Component* editor,
                     ComputerKeyboardNotes::SSeams seams = {});
    ~ComputerKeyboard() override;
    ComputerKeyboard(const ComputerKeyboard&) = delete;
    ComputerKeyboard& operator=(const ComputerKeyboard&) = delete;

    // True when the player used the key.
    bool keyPressed(const juce::KeyPress& key);
    void ReleaseReleasedKeys();
    void AllNotesOff();
    void timerCallback() override;
    // The focus handler's rule.
    void FocusChanged(juce::Component* focused);

    ComputerKeyboardNotes& GetNotes() { return mNotes; }

private:
    static ComputerKeyboardNotes::SSeams WithDefaults(ComputerKeyboardNotes::SSeams seams);
    template <typename Function> void Guarded(const char* what, const Function& function);

    ComputerKeyboardNotes mNotes;
    juce::Component::SafePointer<juce::Component> mEditor;
    GlobalMouseHandler mFocusHandler{*this};
    int mMenuToken = 0;
};

} // namespace Vantrel::WrapperLib
