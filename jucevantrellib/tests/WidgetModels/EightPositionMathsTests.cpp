/*
 * Checks how a keyboard drawn from per-position key images finds its files and decides which image
 * and key to use. The folder test builds a small image tree in a temporary folder, reads it once
 * in good order, then spoils it in one way at a time and compares the exact error text. The name
 * parser is tested by itself first, and the rules for positions, neighbours, black key height and
 * glissando are plain calls that touch no files.
 */
#include "jucevantrellib/WidgetModels/EightPositionMaths.h"

#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

// Creates the parent folders first, since an ofstream doesn't create them and would fail without a
// sign. The content is a single letter, so these images can be found by name but not decoded.
void Touch(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "x";
}

// Key folders for the notes: eight upper and lower images for white keys,
// two upper images for black ones, each key 10 pixels further right.
void WriteKeys(const std::filesystem::path& folder, int first, int last)
{
    Touch(folder / "info.txt");
    for (int note = first; note <= last; ++note)
    {
        // Each folder ends in C whatever its note, so 61 becomes key_61_C; the note has to come
        // from the number.
        const std::filesystem::path key = folder / ("key_" + std::to_string(note) + "_" + "C");
        const std::string x = std::to_string(10 * (note - first));
        for (int n = 1; n <= (IsWhiteKey(note) ? 8 : 2); ++n)
        {
            Touch(key / ("pos_" + std::to_string(n) + "_x_" + x + ".png"));
            if (IsWhiteKey(note))
            {
                Touch(key / ("lower_pos_" + std::to_string(n) + "_x_" + x + ".png"));
            }
        }
    }
}

} // namespace

TEST(EightPositionMaths, ImageNames)
{
    struct SCase
    {
        const char* mName;
        bool mOk;
        bool mLower;
        int mPosition, mX;
    };
    // Names count positions from 1 and the result from 0, so pos_3 gives 2 and pos_8 gives 7, the
    // last one. A missing prefix means an upper image. The x must be digits to the end of the
    // name: 1e3 is refused, not read as 1.
    for (const SCase& c :
         {SCase{"lower_pos_3_x_12", true, true, 2, 12}, SCase{"pos_3_x_12", true, false, 2, 12},
          SCase{"upper_pos_3_x_12", true, false, 2, 12}, SCase{"pos_8_x_0", true, false, 7, 0},
          SCase{"key_up_3", false, false, 0, 0}, SCase{"pos_9_x_0", false, false, 0, 0},
          SCase{"lower_pos_0_x_0", false, false, 0, 0}, SCase{"pos_a_x_0", false, false, 0, 0},
          SCase{"pos_1_x_", false, false, 0, 0}, SCase{"pos_1_y_4", false, false, 0, 0},
          SCase{"lower_pos_2_x_1e3", false, false, 0, 0}})
    {
        SPositionImageName name;
        EXPECT_EQ(ParsePositionImageName(c.mName, name), c.mOk) << c.mName;
        // For a refused name only the return value is pinned, not what the fields then hold.
        if (c.mOk)
        {
            EXPECT_EQ(name.mLower, c.mLower) << c.mName;
            EXPECT_EQ(name.mPosition, c.mPosition) << c.mName;
            EXPECT_EQ(name.mX, c.mX) << c.mName;
        }
    }
}

TEST(EightPositionMaths, ReadsTheKeyFolders)
{
    Vantrel::TestSupport::TempFolder temp;
    const std::filesystem::path folder = std::filesystem::path(temp.Path()) / "eight";
    WriteKeys(folder, 60, 64);
    // Out of range: its malformed names are not read.
    Touch(folder / "key_70" / "key_up_3.png");
    KeyPositionMap keys;
    // Five keys from note 60 make the range 60 to 64, so key_70 is neither parsed nor counted.
    SKeyFolderScan scan = ReadKeyPositionFolder(folder.string(), 5, 60, keys);
    ASSERT_EQ(scan.mError, "");
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[61].mUpperPaths[1], (folder / "key_61_C" / "pos_2_x_10.png").string());
    // Note 61 is black: it has two upper images and no lower ones, and the paths without a file
    // stay empty.
    EXPECT_TRUE(keys[61].mUpperPaths[2].empty());
    EXPECT_TRUE(keys[61].mLowerPaths[0].empty());
    EXPECT_EQ(keys[62].mLowerPaths[7], (folder / "key_62_C" / "lower_pos_8_x_20.png").string());
    EXPECT_EQ(keys[64].mX[3], 40);

    struct SCase
    {
        const char* mName;
        const char* mFile;
        std::string mError;
    };
    const std::string prefix = "EightPositionsKeyboard bitmap name not well formed : "
                               "key_up_MIDI_bounds_POSXSTART_POSXEND ";
    const SCase cases[] = {
        {"a key_up name in range", "key_62_C/key_up_3.png",
         prefix + (folder / "key_62_C" / "key_up_3.png").string()},
        {"position 9", "key_62_C/pos_9_x_0.png", prefix + (folder / "key_62_C" / "pos_9_x_0.png").string()},
        {"position 0", "key_62_C/lower_pos_0_x_0.png",
         prefix + (folder / "key_62_C" / "lower_pos_0_x_0.png").string()},
        {"a key folder without a note", "key_x/pos_1_x_0.png", prefix + (folder / "key_x").string()},
    };
    // The map still holds five keys from the good scan, so the first case also shows that a failed
    // read empties it. Each bad file is removed again so that the next case meets only its own
    // error.
    for (const SCase& c : cases)
    {
        Touch(folder / c.mFile);
        scan = ReadKeyPositionFolder(folder.string(), 5, 60, keys);
        EXPECT_EQ(scan.mError, c.mError) << c.mName;
        EXPECT_TRUE(keys.empty()) << c.mName;
        std::filesystem::remove(folder / c.mFile);
    }
    // The loop has already deleted the file inside, and remove() only takes an empty folder. Left
    // in place, key_x would sort before "notes" and fail the next scan.
    std::filesystem::remove(folder / "key_x");

    // A folder that is not a key stops the scan (sorted: "key_6x" < "notes" comes after every key here).
    std::filesystem::create_directories(folder / "notes");
    scan = ReadKeyPositionFolder(folder.string(), 5, 60, keys);
    EXPECT_EQ(scan.mError, "");
    EXPECT_EQ(scan.mNotAKey, "notes");
    // "extras" sorts before every key folder, so the scan ends with 0 keys read and the count
    // error appears as well; "notes" came after all five and gave none.
    std::filesystem::create_directories(folder / "extras");
    scan = ReadKeyPositionFolder(folder.string(), 5, 60, keys);
    EXPECT_EQ(scan.mNotAKey, "extras");
    EXPECT_EQ(scan.mError, "Nb keys in xml (5) is different of nb resources files (0)");

    EXPECT_EQ(ReadKeyPositionFolder((folder / "none").string(), 5, 60, keys).mError,
              "EightPositionsKeyboard image folder not found: " + (folder / "none").string());
}

TEST(EightPositionMaths, PositionsNeighboursRatiosAndSwitching)
{
    // The flags add up as binary digits, 1 for the first and 2 for the second; all three together
    // give 7, the last of the eight positions.
    EXPECT_EQ(KeyPositionIndex(false, false, false), 0);
    EXPECT_EQ(KeyPositionIndex(true, false, false), 1);
    EXPECT_EQ(KeyPositionIndex(false, true, false), 2);
    EXPECT_EQ(KeyPositionIndex(true, true, true), 7);

    // One octave from 60: E moves F (white below); C sharp moves D (black below); B moves the C above.
    const auto octave = [](int note) { return note >= 60 && note <= 72; };
    struct SNeighbourCase
    {
        int mNote, mTarget;
        bool mWhiteBelow;
    };
    // A white key looks for the next white one, passing over a black key: 60 gives 62. For 72 that
    // would be 74, outside the octave, hence -1. A black key takes the note just above it.
    for (const SNeighbourCase& c :
         {SNeighbourCase{64, 65, true}, SNeighbourCase{61, 62, false}, SNeighbourCase{71, 72, true},
          SNeighbourCase{60, 62, true}, SNeighbourCase{72, -1, true}, SNeighbourCase{70, 71, false}})
    {
        const SNeighbour n = KeyPositionNeighbour(c.mNote, octave);
        EXPECT_EQ(n.mNote, c.mTarget) << c.mNote;
        EXPECT_EQ(n.mWhiteBelow, c.mWhiteBelow) << c.mNote;
    }

    // Ink in rows 0..59 of 100: the black key covers 0.6; none below row 10, or short images: 1.
    std::vector<bool> rows(100, false);
    std::fill(rows.begin(), rows.begin() + 60, true);
    EXPECT_FLOAT_EQ(BlackKeyHeightRatio(rows), 0.6f);
    EXPECT_FLOAT_EQ(BlackKeyHeightRatio(std::vector<bool>(100, true)), 1.0f);
    EXPECT_FLOAT_EQ(BlackKeyHeightRatio(std::vector<bool>(10, true)), 1.0f);
    EXPECT_FLOAT_EQ(BlackKeyHeightRatio(std::vector<bool>(50, false)), 1.0f);

    struct SSwitch
    {
        int mD, mE, mX, mLastX, mRelY, mLastY;
        bool mSwitches;
    };
    // The first note is the one being entered, the second the one being left. Between white keys
    // the x direction must match the notes: 60 to 62 needs a move to the right. Between 62 and 61
    // a vertical move is enough, up onto the black key or down onto the white one, even while x
    // runs the other way. The same note never switches.
    for (const SSwitch& c : {SSwitch{62, 60, 50, 40, 0, 0, true}, SSwitch{62, 60, 30, 40, 0, 0, false},
                             SSwitch{60, 62, 30, 40, 0, 0, true}, SSwitch{61, 62, 50, 40, 10, 20, true},
                             SSwitch{61, 62, 50, 40, 30, 20, false}, SSwitch{62, 61, 30, 40, 30, 20, true},
                             SSwitch{60, 60, 99, 0, 99, 0, false}})
    {
        EXPECT_EQ(GlissandoSwitches(c.mD, c.mE, c.mX, c.mLastX, c.mRelY, c.mLastY), c.mSwitches)
            << c.mD << " from " << c.mE;
    }
}
