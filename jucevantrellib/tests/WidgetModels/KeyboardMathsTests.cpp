/*
 * Checks the keyboard widget arithmetic in four areas: key colour and velocity, image file names
 * and the folder scan, spacing between white keys, and the layout and hit test of a drawn
 * keyboard. The folder test writes small placeholder files into a temporary folder, so only their
 * names matter. Its steps run in order on that one folder, each removing what it added or relying
 * on what is left. The geometry tests work on plain numbers, and the hit test reuses the layout
 * checked just before it.
 */
#include "jucevantrellib/WidgetModels/KeyboardMaths.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

// The temporary stream closes at the end of the statement, so the file is on disk on return. The
// folder must already exist, because ofstream creates files but not directories.
void Touch(const std::string& path)
{
    std::ofstream(path) << "x";
}

// key_up and key_down files for the notes, x = 10 per note from 100.
void WriteKeys(const std::string& folder, int first, int last)
{
    std::filesystem::create_directories(folder);
    Touch(folder + "/info.txt");
    for (int note = first; note <= last; ++note)
    {
        // With first = 48, note 50 gets "120_0.png", the 120 that the folder test expects back as
        // mUpX.
        const std::string bounds = std::to_string(100 + 10 * (note - first)) + "_0.png";
        Touch(folder + "/key_up_" + std::to_string(note) + "_bounds_" + bounds);
        Touch(folder + "/key_down_" + std::to_string(note) + "_bounds_" + bounds);
    }
}

} // namespace

TEST(KeyboardMaths, WhiteKeysVelocitiesAndDistances)
{
    const std::vector<int> white = {0, 2, 4, 5, 7, 9, 11};
    for (int note = -12; note < 140; ++note)
    {
        // The % operator keeps the sign of a negative operand, so 12 is added before a second
        // modulo: -1 gives -1, then 11, which is a B and white.
        const int pitchClass = ((note % 12) + 12) % 12;
        const bool expected = std::find(white.begin(), white.end(), pitchClass) != white.end();
        EXPECT_EQ(IsWhiteKey(note), expected) << note;
        // A distance of 0 marks a black key, so the function doubles as a colour test. For white
        // keys it is the semitones down to the white key below: D (62) is 2 above C, while C and F
        // have no black key beneath them and give 1.
        EXPECT_EQ(PreviousWhiteKeyDistance(note) != 0, expected) << note;
    }
    EXPECT_EQ(PreviousWhiteKeyDistance(60), 1); // C
    EXPECT_EQ(PreviousWhiteKeyDistance(62), 2); // D
    EXPECT_EQ(PreviousWhiteKeyDistance(65), 1); // F

    struct SCase
    {
        bool mBlack;
        int mY, mHeight, mVelocity;
    };
    // A black key is shorter, so it reaches 127 at half the height: 25 of 100 counts as 25/50 and
    // gives 63.5, cut to 63. Positions past the end stay at 127. Negative positions and a height
    // of 0 give 1, since velocity 0 is never returned here.
    const std::vector<SCase> cases = {
        {false, 0, 100, 1},  {false, 50, 100, 63},   {true, 50, 100, 127},
        {true, 25, 100, 63}, {false, 100, 100, 127}, {false, 300, 100, 127},
        {false, -5, 100, 1}, {false, 1, 127, 1},     {false, 10, 0, 1},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(VelocityFromPosition(c.mBlack, c.mY, c.mHeight), c.mVelocity) << c.mY << "/" << c.mHeight;
    }
    // 0.0078 x 127 is 0.99, which would be cut to 0 and is raised to 1. NaN ends at the same lower
    // limit.
    EXPECT_EQ(VelocityFromRatio(0.0078f), 1);
    EXPECT_EQ(VelocityFromRatio(1.0f / 127.0f), 1);
    EXPECT_EQ(VelocityFromRatio(std::numeric_limits<float>::quiet_NaN()), 1);
}

TEST(KeyboardMaths, KeyImageNames)
{
    struct SCase
    {
        std::string mBase;
        float mScale;
        EKeyImageName mKind;
        bool mDown;
        int mNote, mX;
    };
    // Empty pieces between doubled underscores are dropped, and the last bound may be absent.
    // Scaling cuts the fraction: 215 x 0.5 = 107.5 gives 107. The eleven-digit bound does not fit
    // in an int, so it counts as malformed rather than wrapping.
    const std::vector<SCase> cases = {
        {"key_down_60_bounds_212_241", 1.0f, EKeyImageName::kKey, true, 60, 212},
        {"key__up___61_bounds_15_0", 1.0f, EKeyImageName::kKey, false, 61, 15},
        {"key_up_60_bounds_215_241", 0.5f, EKeyImageName::kKey, false, 60, 107},
        {"key_up_60_bounds_7", 1.0f, EKeyImageName::kKey, false, 60, 7},
        {"info", 1.0f, EKeyImageName::kSkipped, false, 0, 0},
        {"info_x", 1.0f, EKeyImageName::kSkipped, false, 0, 0},
        {"readme", 1.0f, EKeyImageName::kMalformed, false, 0, 0},
        {"", 1.0f, EKeyImageName::kMalformed, false, 0, 0},
        {"key_left_60_bounds_1_2", 1.0f, EKeyImageName::kMalformed, false, 0, 0},
        {"key_up_60_box_1_2", 1.0f, EKeyImageName::kMalformed, false, 0, 0},
        {"key_up_sixty_bounds_1_2", 1.0f, EKeyImageName::kMalformed, false, 0, 0},
        {"key_up_60_bounds_1x_2", 1.0f, EKeyImageName::kMalformed, false, 0, 0},
        {"key_up_60_bounds_99999999999_2", 1.0f, EKeyImageName::kMalformed, false, 0, 0},
    };
    for (const SCase& c : cases)
    {
        SKeyImageName name;
        ASSERT_EQ(ParseKeyImageName(c.mBase, c.mScale, name), c.mKind) << c.mBase;
        // The parsed fields are compared for real keys only; the zeros in the other cases are
        // fillers.
        if (c.mKind == EKeyImageName::kKey)
        {
            EXPECT_EQ(name.mDown, c.mDown) << c.mBase;
            EXPECT_EQ(name.mNote, c.mNote) << c.mBase;
            EXPECT_EQ(name.mX, c.mX) << c.mBase;
        }
    }
    // Only a dot after the last slash starts an extension, so "/a.b/noext" keeps its name.
    // ".hidden" is all extension and leaves an empty name, which the parser calls malformed.
    EXPECT_EQ(BaseNameOf("/a.b/key_up_1_bounds_2_3.png"), "key_up_1_bounds_2_3");
    EXPECT_EQ(BaseNameOf("/a.b/noext"), "noext");
    EXPECT_EQ(BaseNameOf("/a/.hidden"), "");
    EXPECT_EQ(SplitOnUnderscore("__a__b_"), (std::vector<std::string>{"a", "b"}));
}

TEST(KeyboardMaths, ReadsTheImageFolder)
{
    Vantrel::TestSupport::TempFolder temp;
    const std::string folder = temp / "kb";
    WriteKeys(folder, 48, 84);
    Touch(folder + "/info_x.png");
    std::filesystem::create_directories(folder + "/sub");
    KeyImageMap keys;
    // An empty string means success. 37 keys from 48 cover notes 48 to 84, exactly those written;
    // the info files and the subfolder do not disturb the count.
    ASSERT_EQ(ReadKeyImageFolder(folder, 37, 48, 1.0f, keys), "");
    ASSERT_EQ(keys.size(), 37u);
    EXPECT_EQ(keys.begin()->first, 48u);
    EXPECT_EQ(keys.at(50).mUpX, 120);
    EXPECT_EQ(keys.at(50).mDownPath, folder + "/key_down_50_bounds_120_0.png");

    // Notes outside the range are ignored: the count error names both numbers.
    EXPECT_EQ(ReadKeyImageFolder(folder, 40, 48, 1.0f, keys),
              "Nb keys in xml (40) is different of nb resources files (37)");
    // A failed read leaves the map empty, although the call before had filled it.
    EXPECT_TRUE(keys.empty());
    EXPECT_EQ(ReadKeyImageFolder(folder, 30, 55, 1.0f, keys), "");
    // Notes 47 to 83 are asked for, and 47 has no files, so 36 are found.
    EXPECT_EQ(ReadKeyImageFolder(folder, 37, 47, 1.0f, keys),
              "Nb keys in xml (37) is different of nb resources files (36)");
    EXPECT_EQ(ReadKeyImageFolder(temp / "none", 3, 46, 1.0f, keys),
              "Keyboard image folder not found: " + (temp / "none"));

    // A stray file or a non-numeric token: the not-well-formed error with the file's path.
    for (const std::string& stray : {"readme.txt", "key_up_6x_bounds_1_2.png", ".hidden"})
    {
        Touch(folder + "/" + stray);
        EXPECT_EQ(ReadKeyImageFolder(folder, 37, 48, 1.0f, keys),
                  "Keyboard bitmap name not well formed : key_up_MIDI_bounds_POSXSTART_POSXEND " + folder +
                      "/" + stray)
            << stray;
        EXPECT_TRUE(keys.empty());
        // The stray file has to go before the next pass, or the error could name the wrong path
        // and the reads after the loop would fail.
        std::filesystem::remove(folder + "/" + stray);
    }

    // A key with only its released image still counts; its pressed path stays empty.
    std::filesystem::remove(folder + "/key_down_60_bounds_220_0.png");
    // The count is of notes, not of files, so 37 still matches with one pressed image gone.
    ASSERT_EQ(ReadKeyImageFolder(folder, 37, 48, 1.0f, keys), "");
    EXPECT_TRUE(keys.at(60).mDownPath.empty());
    EXPECT_EQ(keys.at(60).mDownX, -1);
}

TEST(KeyboardMaths, EvensWhiteKeyGaps)
{
    // C D E F at gaps 3, 2, 5 (width 20 each), with the black keys between.
    const auto layout = []
    {
        std::map<int, SKeySpan> keys;
        keys[60] = {0, 20, 20, true};
        keys[61] = {14, 12, 12, true};
        keys[62] = {23, 20, 20, true};
        keys[63] = {37, 12, 12, true};
        keys[64] = {45, 20, 20, true};
        keys[65] = {70, 20, 20, true};
        return keys;
    };
    struct SCase
    {
        int mMinimal, mGap;
    };
    for (const SCase c : {SCase{0, 2}, SCase{4, 4}})
    {
        // Each case needs a fresh layout, because the spans are changed in place.
        std::map<int, SKeySpan> keys = layout();
        const std::vector<int> changed = EvenWhiteKeyGaps(keys, c.mMinimal);
        for (const auto& [upper, lower] : std::vector<std::pair<int, int>>{{62, 60}, {64, 62}, {65, 64}})
        {
            EXPECT_EQ(keys[upper].mX - keys[lower].mX - keys[lower].mPressedWidth, c.mGap) << upper;
            EXPECT_EQ(keys[lower].mPressedWidth, keys[lower].mReleasedWidth);
        }
        EXPECT_EQ(keys[61].mPressedWidth, 12);
        // The lower key of each pair whose gap moved is reported. With no minimum, the smallest
        // gap, 2, is the target: 62 already has it and is left out. With a minimum of 4, all three
        // gaps move.
        EXPECT_EQ(changed, c.mMinimal == 0 ? std::vector<int>({60, 64}) : std::vector<int>({60, 62, 64}));
    }
}

TEST(KeyboardMaths, DrawnKeyboardLayoutAndHitTest)
{
    // 25 keys from C 48: 15 white keys; black image 0.6 of the white one's width.
    const SDrawnKeyboardLayout layout =
        LayoutDrawnKeyboard(48, 25, 300, 100, 2, 1.0f / 300.0f, 20, 100, 12, 60);
    ASSERT_EQ(layout.mKeys.size(), 25u);
    EXPECT_EQ(layout.mBlackKeyHeight, 60);
    struct SCase
    {
        int mIndex, mLeft, mRight;
    };
    // Fifteen white keys share 300 px, so each slot is 20 wide and loses a margin of 2 on the
    // right. Black keys are 0.6 x 20 = 12 wide and are not centred on the join: index 1 spans 13
    // to 25 around 20, index 3 spans 36 to 48 around 40.
    for (const SCase& c :
         {SCase{0, 0, 18}, SCase{2, 20, 38}, SCase{1, 13, 25}, SCase{4, 40, 58}, SCase{3, 36, 48},
          SCase{5, 60, 78}, SCase{6, 73, 85}, SCase{8, 94, 106}, SCase{24, 280, 298}})
    {
        EXPECT_EQ(layout.mKeys[c.mIndex].mLeft, c.mLeft) << c.mIndex;
        EXPECT_EQ(layout.mKeys[c.mIndex].mRight, c.mRight) << c.mIndex;
    }
    // The margin keeps its proportion to the width at build time.
    const SDrawnKeyboardLayout wide =
        LayoutDrawnKeyboard(48, 25, 600, 100, 2, 1.0f / 300.0f, 20, 100, 12, 60);
    EXPECT_EQ(wide.mKeys[0].mRight, 40 - 4);

    struct SHit
    {
        int mX, mY, mKey;
    };
    // At x = 15 the black key wins down to its height of 60, and below that the white key answers.
    // x = 19 falls in the margin between two white keys and hits nothing.
    for (const SHit& h : {SHit{5, 10, 0}, SHit{15, 10, 1}, SHit{15, 61, 0}, SHit{19, 80, -1}, SHit{20, 80, 2},
                          SHit{-1, 10, -1}, SHit{301, 10, -1}, SHit{150, 101, -1}, SHit{300, 50, -1}})
    {
        EXPECT_EQ(GetKeyAt(layout, 48, 300, 100, h.mX, h.mY), h.mKey) << h.mX << "," << h.mY;
    }
    EXPECT_TRUE(LayoutDrawnKeyboard(48, 0, 300, 100, 2, 1.0f, 20, 100, 12, 60).mKeys.empty());
}
