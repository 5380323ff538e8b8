#include "wrapperlib/VST3/ComputerKeyboardNotes.h"

#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/VST3/BaseController.h"

#include <algorithm>

namespace Vantrel::WrapperLib
{

namespace
{

struct SLetterCode
{
    char mLetter;
    int32_t mCode;
};

// The letters of the table and the octave keys, by their US key positions.
constexpr SLetterCode kLetterCodes[] = {{'A', 0},  {'W', 13}, {'S', 1},  {'E', 14}, {'D', 2},  {'F', 3},
                                        {'T', 17}, {'G', 5},  {'Y', 16}, {'H', 4},  {'U', 32}, {'J', 38},
                                        {'K', 40}, {'O', 31}, {'L', 37}, {'Z', 6},  {'X', 7}};

// The note keys, lowest first, from C3 (48).
constexpr int32_t kNoteCodes[] = {0, 13, 1, 14, 2, 3, 17, 5, 16, 4, 32, 38, 40, 31, 37};
constexpr int32_t kFirstNote = 48;

} // namespace

int32_t HardwareKeyCodeOfCharacter(int32_t character)
{
    if (character >= 'a' && character <= 'z')
    {
        character -= 'a' - 'A';
    }
    for (const SLetterCode& entry : kLetterCodes)
    {
        if (entry.mLetter == character)
        {
            return entry.mCode;
        }
    }
    return -1;
}

ComputerKeyboardNotes::ComputerKeyboardNotes(IKeyboardNoteSink* sink, bool enabled, SSeams seams)
    : mSink(sink), mEnabled(enabled), mSeams(std::move(seams))
{
    int32_t note = kFirstNote;
    for (const int32_t code : kNoteCodes)
    {
        SComputerKeyboardKey key;
        key.mHardwareCode = code;
        key.mBaseNote = note++;
        mKeys.push_back(key);
    }
}

bool ComputerKeyboardNotes::IsEnabledFor(const BaseController* controller)
{
    if (controller == nullptr || !controller->IsStandaloneHostName())
    {
        return false;
    }
    const int32_t instrument = JuceVantrelLib::GetThisInstrumentId();
    return instrument >= 0 && JuceVantrelLib::GetInstrumentCategory(static_cast<uint32_t>(instrument)) != 0;
}

bool ComputerKeyboardNotes::IsActive() const
{
    return mEnabled && !(mSeams.mModifierHeld && mSeams.mModifierHeld());
}

bool ComputerKeyboardNotes::KeyPressed(int32_t hardwareCode, int32_t keyCode)
{
    if (!IsActive() || hardwareCode == -1)
    {
        return false;
    }
    if (ChangeOctave(hardwareCode))
    {
        return true;
    }
    return PressKey(hardwareCode, keyCode);
}

bool ComputerKeyboardNotes::PressKey(int32_t hardwareCode, int32_t keyCode)
{
    auto key = std::find_if(mKeys.begin(), mKeys.end(),
                            [hardwareCode](const SComputerKeyboardKey& k)
                            { return k.mHardwareCode == hardwareCode; });
    if (key == mKeys.end())
    {
        return false;
    }
    // A key already held is the key repeat: nothing more.
    if (!key->mHeld && IsActive())
    {
        key->mHeld = true;
        key->mKeyCode = keyCode;
        Send(NoteOf(*key), true);
    }
    return true;
}

bool ComputerKeyboardNotes::ChangeOctave(int32_t hardwareCode)
{
    if (hardwareCode == kOctaveUpCode)
    {
        if (mOctave == kHighestOctave)
        {
            return false;
        }
        // The notes off name the notes that were played.
        AllNotesOff();
        ++mOctave;
        return true;
    }
    if (hardwareCode == kOctaveDownCode)
    {
        if (mOctave == kLowestOctave)
        {
            return false;
        }
        AllNotesOff();
        --mOctave;
        return true;
    }
    return false;
}

void ComputerKeyboardNotes::AllNotesOff()
{
    if (!IsActive())
    {
        return;
    }
    for (SComputerKeyboardKey& key : mKeys)
    {
        if (key.mHeld)
        {
            key.mHeld = false;
            Send(NoteOf(key), false);
        }
    }
}

void ComputerKeyboardNotes::ReleaseReleasedKeys()
{
    if (!IsActive())
    {
        return;
    }
    for (SComputerKeyboardKey& key : mKeys)
    {
        if (key.mHeld && !(mSeams.mIsKeyDown && mSeams.mIsKeyDown(key.mKeyCode)))
        {
            key.mHeld = false;
            Send(NoteOf(key), false);
        }
    }
}

void ComputerKeyboardNotes::Tick()
{
    if (mSeams.mModalCount && mSeams.mModalCount() > 0)
    {
        ReleaseReleasedKeys();
    }
}

bool ComputerKeyboardNotes::IsNoteKey(int32_t hardwareCode) const
{
    return std::any_of(mKeys.begin(), mKeys.end(),
                       [hardwareCode](const SComputerKeyboardKey& k)
                       { return k.mHardwareCode == hardwareCode; });
}

void ComputerKeyboardNotes::Send(int32_t note, bool on)
{
    if (mSink != nullptr)
    {
        mSink->PlayComputerKeyboardNote(note, on);
    }
}

} // namespace Vantrel::WrapperLib
