/*
 * Connects JUCE's key, focus, menu and timer events to the note logic held in mNotes. Each event
 * enters through a small method that runs its work inside Guarded, so an exception ends in the log
 * rather than in the message loop. The constructor hooks up the focus listener, the menu listener
 * and the timer, and the destructor undoes all three before mNotes is destroyed.
 */
#include "GUI/ComputerKeyboard.h"

#include "jucevantrellib/DeclarativeUI/IMenuRunner.h"
#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "wrapperlib/VST3/BaseController.h"

#include <exception>

namespace Vantrel::WrapperLib
{

using JuceVantrelLib::DeclarativeUI::IMenuRunner;
using JuceVantrelLib::DeclarativeUI::UILog;

int32_t HardwareKeyCodeOf(const juce::KeyPress& key)
{
    const int32_t code = HardwareKeyCodeOfCharacter(key.getKeyCode());
    // The typed character is tried only when the key code maps to nothing (-1); if it maps to
    // nothing either, the caller gets -1.
    return code != -1 ? code : HardwareKeyCodeOfCharacter(static_cast<int32_t>(key.getTextCharacter()));
}

void GlobalMouseHandler::globalFocusChanged(juce::Component* focused)
{
    mPlayer.FocusChanged(focused);
}

ComputerKeyboardNotes::SSeams ComputerKeyboard::WithDefaults(ComputerKeyboardNotes::SSeams seams)
{
    // Each seam is checked on its own, so a caller may replace one, such as the key state, and
    // keep JUCE's answer for the others.
    if (!seams.mIsKeyDown)
    {
        seams.mIsKeyDown = [](int32_t keyCode) { return juce::KeyPress::isKeyCurrentlyDown(keyCode); };
    }
    if (!seams.mModalCount)
    {
        seams.mModalCount = []
        { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
    }
    if (!seams.mModifierHeld)
    {
        seams.mModifierHeld = []
        {
            // Asks for the modifiers as they are now; the state from the last event could be stale
            // when this runs from the timer.
            const juce::ModifierKeys modifiers = juce::ModifierKeys::getCurrentModifiersRealtime();
            return modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown() ||
                   modifiers.isCommandDown();
        };
    }
    return seams;
}

ComputerKeyboard::ComputerKeyboard(BaseController* controller, juce::Component* editor,
                                   ComputerKeyboardNotes::SSeams seams)
    : ComputerKeyboard(controller, ComputerKeyboardNotes::IsEnabledFor(controller), editor, std::move(seams))
{
}

ComputerKeyboard::ComputerKeyboard(IKeyboardNoteSink* sink, bool enabled, juce::Component* editor,
                                   ComputerKeyboardNotes::SSeams seams)
    : mNotes(sink, enabled, WithDefaults(std::move(seams))), mEditor(editor)
{
    juce::Desktop::getInstance().addFocusChangeListener(&mFocusHandler);
    mMenuToken =
        IMenuRunner::AddOpeningListener([this] { Guarded("menu", [this] { mNotes.AllNotesOff(); }); });
    startTimer(kTimerMs);
}

ComputerKeyboard::~ComputerKeyboard()
{
    // The callbacks capture this, so they are cut off here, while the members they use still
    // exist.
    stopTimer();
    IMenuRunner::RemoveOpeningListener(mMenuToken);
    juce::Desktop::getInstance().removeFocusChangeListener(&mFocusHandler);
}

// Nothing thrown by a key handler or the timer may reach JUCE's loop.
template <typename Function> void ComputerKeyboard::Guarded(const char* what, const Function& function)
{
    try
    {
        function();
    }
    catch (const std::exception& error)
    {
        UILog("gui", 4, "computer keyboard ", what, " failed: ", error.what());
    }
    catch (...)
    {
        UILog("gui", 4, "computer keyboard ", what, " failed: unknown exception");
    }
}

bool ComputerKeyboard::keyPressed(const juce::KeyPress& key)
{
    // Stays false when the handler throws, so a failed key is reported as not used.
    bool used = false;
    Guarded("key", [&] { used = mNotes.KeyPressed(HardwareKeyCodeOf(key), key.getKeyCode()); });
    return used;
}

void ComputerKeyboard::ReleaseReleasedKeys()
{
    Guarded("key release", [this] { mNotes.ReleaseReleasedKeys(); });
}

void ComputerKeyboard::AllNotesOff()
{
    Guarded("notes off", [this] { mNotes.AllNotesOff(); });
}

void ComputerKeyboard::timerCallback()
{
    Guarded("timer", [this] { mNotes.Tick(); });
}

void ComputerKeyboard::FocusChanged(juce::Component* focused)
{
    Guarded("focus",
            [&]
            {
                // The safe pointer turns null once the editor component is deleted; focus then
                // counts as outside and the notes go off, as they do when nothing has focus.
                juce::Component* editor = mEditor.getComponent();
                const bool inside = focused != nullptr && editor != nullptr &&
                                    focused->getTopLevelComponent() == editor->getTopLevelComponent();
                // A pop-up menu that takes focus, or any window outside ours.
                if (!inside || dynamic_cast<juce::PopupMenu*>(focused) != nullptr)
                {
                    mNotes.AllNotesOff();
                }
            });
}

} // namespace Vantrel::WrapperLib
