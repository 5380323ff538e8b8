// The computer-keyboard player's key table against scripted key sequences,
// with the key-down, modal and modifier state injected.
#include "wrapperlib/VST3/ComputerKeyboardNotes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using Vantrel::WrapperLib::ComputerKeyboardNotes;
using Vantrel::WrapperLib::HardwareKeyCodeOfCharacter;
using Vantrel::WrapperLib::IKeyboardNoteSink;

namespace
{

using Note = std::pair<int32_t, bool>;

// Keeps note-ons and note-offs in one list in the order they arrive, so a test compares the order
// as well as the notes.
struct RecordingSink : IKeyboardNoteSink
{
    void PlayComputerKeyboardNote(int32_t note, bool on) override { mNotes.emplace_back(note, on); }
    std::vector<Note> mNotes;
};

// The state the toolkit would report.
struct FakeKeyboard
{
    std::set<int32_t> mDown;
    int32_t mModal = 0;
    bool mModifier = false;

    // The functions capture this object's address and read its fields at each call, so a script
    // step takes effect at once. The keyboard must stay in place and outlive the player that holds
    // them.
    ComputerKeyboardNotes::SSeams Seams()
    {
        return {[this](int32_t code) { return mDown.count(code) > 0; }, [this] { return mModal; },
                [this] { return mModifier; }};
    }
};

// A script: "+a" presses a (and holds it), "-a" lets it go and reports the
// key-up, "^a" lets it go without a key-up (a modal loop has the events),
// "M"/"m" holds or releases a modifier, "D"/"d" opens or closes a modal
// dialog, "t" is a timer tick, "f" is the focus leaving (or a menu opening).
std::vector<Note> Play(const std::string& script, bool enabled = true, std::vector<bool>* taken = nullptr)
{
    RecordingSink sink;
    FakeKeyboard keys;
    // Declared last and so destroyed first, while the sink and the keyboard it refers to still
    // exist.
    ComputerKeyboardNotes player(&sink, enabled, keys.Seams());
    for (size_t i = 0; i < script.size(); ++i)
    {
        const char op = script[i];
        if (op == '+' || op == '-' || op == '^')
        {
            // Steps over the operand, so a letter after +, - or ^ is a key and not an operation:
            // in "+a+df" the d is the D key, not a closing dialog.
            const int32_t key = script[++i];
            if (op == '+')
            {
                // The key counts as down before the player hears of it, as it would be on a real
                // keyboard.
                keys.mDown.insert(key);
                const bool used = player.KeyPressed(HardwareKeyCodeOfCharacter(key), key);
                if (taken != nullptr)
                {
                    taken->push_back(used);
                }
            }
            else
            {
                // For "^" this is all that happens: the key is up, but the player has not been
                // told.
                keys.mDown.erase(key);
                if (op == '-')
                {
                    player.ReleaseReleasedKeys();
                }
            }
        }
        else if (op == 'M' || op == 'm')
        {
            keys.mModifier = op == 'M';
        }
        else if (op == 'D' || op == 'd')
        {
            keys.mModal = op == 'D' ? 1 : 0;
        }
        else if (op == 't')
        {
            player.Tick();
        }
        else if (op == 'f')
        {
            player.AllNotesOff();
        }
    }
    // The list is copied before the player is destroyed, so anything it might send while ending is
    // not in the result.
    return sink.mNotes;
}

} // namespace

TEST(ComputerKeyboard, HardwareCodesGoByLetterInEitherCase)
{
    const std::string letters = "AWSEDFTGYHUJKOLZX";
    // In the order of the letters above. A has code 0, which is why a character without a code
    // must give -1 and not 0.
    const int32_t codes[] = {0, 13, 1, 14, 2, 3, 17, 5, 16, 4, 32, 38, 40, 31, 37, 6, 7};
    for (size_t i = 0; i < letters.size(); ++i)
    {
        EXPECT_EQ(HardwareKeyCodeOfCharacter(letters[i]), codes[i]) << letters[i];
        EXPECT_EQ(HardwareKeyCodeOfCharacter(letters[i] - 'A' + 'a'), codes[i]) << letters[i];
    }
    // 0x10000 would look like character 0 if it were cut to 16 bits; both must give -1.
    for (const int32_t other : std::vector<int32_t>{'B', 'q', '1', ' ', '+', 0, -1, 0x10000})
    {
        EXPECT_EQ(HardwareKeyCodeOfCharacter(other), -1) << other;
    }
}

TEST(ComputerKeyboard, KeySequencesGiveTheirNotes)
{
    struct SCase
    {
        const char* mName;
        const char* mScript;
        std::vector<Note> mNotes;
    };
    // Without octave keys A is 48, K is 60 and L is 62. Three octaves down is the limit, so the
    // fourth Z changes nothing and K gives 60 - 36 = 24; two up is the other limit, so L gives 62
    // + 24 = 86. A list that ends with a note on means the note is still sounding when the script
    // ends.
    const std::vector<SCase> cases = {
        {"A, its repeat, its release", "+a+a-a", {{48, true}, {48, false}}},
        {"the top of the keyboard", "+l-l", {{62, true}, {62, false}}},
        {"X while A is held", "+a+x-a+a", {{48, true}, {48, false}, {60, true}}},
        {"K three octaves down", "+z+z+z+z+k", {{24, true}}},
        {"L two octaves up, a third X is refused", "+x+x+x+l", {{86, true}}},
        {"two keys, one released", "+a+s-a", {{48, true}, {50, true}, {48, false}}},
        {"a modifier blocks the player", "M+a-a", {}},
        {"a modifier blocks the notes off too", "+aM-amf", {{48, true}, {48, false}}},
        {"focus lost", "+a+df", {{48, true}, {52, true}, {48, false}, {52, false}}},
        {"a key let go in a modal loop is freed at the next tick", "+aD^at", {{48, true}, {48, false}}},
        {"no modal loop: the tick frees nothing", "+a^at", {{48, true}}},
        {"keys outside the table", "+b+1+q", {}},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(Play(c.mScript), c.mNotes) << c.mName;
    }
}

TEST(ComputerKeyboard, OctaveKeysAtTheEndsAreNotTaken)
{
    std::vector<bool> taken;
    Play("+x+x+x", true, &taken);
    EXPECT_EQ(taken, (std::vector<bool>{true, true, false}));
    // Play appends to the list, so the first script's answers have to go first.
    taken.clear();
    Play("+z+z+z+z+b+a", true, &taken);
    // The fourth Z is refused at the lower limit and B is not in the table; A is still taken after
    // both.
    EXPECT_EQ(taken, (std::vector<bool>{true, true, true, false, false, true}));
}

TEST(ComputerKeyboard, AnotherHostNeverPlays)
{
    std::vector<bool> taken;
    EXPECT_TRUE(Play("+a+x+a-af", false, &taken).empty());
    // One entry for each of the three presses; the release and the focus loss add none. The octave
    // key is passed on as well, not just the notes.
    EXPECT_EQ(taken, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(ComputerKeyboardNotes::IsEnabledFor(nullptr));
}
