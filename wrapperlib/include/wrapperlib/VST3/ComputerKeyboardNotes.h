#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// The computer-keyboard player without a toolkit: two rows of letter keys are
// a piano keyboard of 15 notes, Z and X shift it by octaves. The editor's key
// handler hands it the keys its own shortcuts did not take; the notes go to
// a sink (the edit controller sets its keyboard-note parameters).
namespace Vantrel::WrapperLib
{

class BaseController;

class IKeyboardNoteSink
{
public:
    virtual ~IKeyboardNoteSink() = default;
    // A MIDI note number; on: velocity 100/127, off: 0.
    virtual void PlayComputerKeyboardNote(int32_t note, bool on) = 0;
};

// The hardware key code of a letter, whatever its case: the codes of the US
// key positions that the player's table uses (A 0, W 13, S 1, ... Z 6, X 7);
// -1 for any other character. It goes by letter, so it follows the layout.
int32_t HardwareKeyCodeOfCharacter(int32_t character);

struct SComputerKeyboardKey
{
    int32_t mHardwareCode = -1;
    int32_t mBaseNote = 0;
    bool mHeld = false;
    // The toolkit's key code of the press that started the held note.
    int32_t mKeyCode = -1;
};

class ComputerKeyboardNotes
{
public:
    static constexpr int32_t kOctaveDownCode = 6;
    static constexpr int32_t kOctaveUpCode = 7;
    static constexpr int32_t kLowestOctave = -3;
    static constexpr int32_t kHighestOctave = 2;

    // What the player reads of the toolkit; tests inject their own.
    struct SSeams
    {
        // Whether a key code is down now.
        std::function<bool(int32_t keyCode)> mIsKeyDown;
        // The number of modal components showing.
        std::function<int32_t()> mModalCount;
        // Whether shift, control, alt or command is held now.
        std::function<bool()> mModifierHeld;
    };

    ComputerKeyboardNotes(IKeyboardNoteSink* sink, bool enabled, SSeams seams);

    // The enable rule: the standalone application hosts us and the
    // product's instrument entry has a category.
    static bool IsEnabledFor(const BaseController* controller);

    bool IsEnabled() const { return mEnabled; }
    bool IsActive() const;
    // True when the player used the key.
    bool KeyPressed(int32_t hardwareCode, int32_t keyCode);
    bool ChangeOctave(int32_t hardwareCode);
    void AllNotesOff();
    void ReleaseReleasedKeys();
    // The 50 ms timer: frees released keys only while a modal loop runs (it
    // hides the key-up events from the editor).
    void Tick();

    bool IsNoteKey(int32_t hardwareCode) const;
    // The note-on part of KeyPressed; false when the code is no note key.
    bool PressKey(int32_t hardwareCode, int32_t keyCode);
    int32_t NoteOf(const SComputerKeyboardKey& key) const { return key.mBaseNote + 12 * mOctave; }
    int32_t GetOctave() const { return mOctave; }
    const std::vector<SComputerKeyboardKey>& GetKeys() const { return mKeys; }

private:
    void Send(int32_t note, bool on);

    IKeyboardNoteSink* mSink;
    int32_t mOctave = 0;
    std::vector<SComputerKeyboardKey> mKeys;
    bool mEnabled;
    SSeams mSeams;
};

} // namespace Vantrel::WrapperLib
