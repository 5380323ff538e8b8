/*
 * Tests reading the init preset, where its favourite flag comes from, and the debug dump of a
 * state. Presets are written to a temporary folder with the library's own writers and read back by
 * a path relative to that folder. Failures are checked through the captured log text as well as
 * the return value.
 */
#include "jucevantrellib/Preset/InitPreset.h"
#include "jucevantrellib/Preset/PresetFiles.h"

#include "TestLog.h"

#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Vantrel::JuceVantrelLib;
using ::testing::HasSubstr;
using Vantrel::TestSupport::TempFolder;

TEST(InitPreset, ReadsAndFixesTheInitPreset)
{
    TempFolder temp;
    LogCapture log;
    PresetData init;
    // Saved with the type "Guitar" and expected back as "Keys": the reader corrects the record
    // rather than returning it as stored.
    init.mId = PresetDataId("Factory", "Init", "Guitar", "", 0);
    init.mId.mInstrumentId = 17;
    ASSERT_TRUE(WritePresetFile(temp / "Corvana/Factory/Factory/Init", init));

    PresetData read;
    ASSERT_TRUE(ReadInitPresetFile("Corvana/Factory/Factory/Init", temp.Path(), read));
    EXPECT_EQ(read.mId.mName, "Init");
    EXPECT_EQ(read.mId.mType, "Keys");

    // An empty path is reported as a file not found, with nothing after the equals sign in the
    // log.
    EXPECT_FALSE(ReadInitPresetFile("", temp.Path(), read));
    EXPECT_THAT(log.Text(), HasSubstr("Load preset failed [File not found] \n[LOG] ## initPresetPath = \n"));
    EXPECT_FALSE(ReadInitPresetFile("Corvana/Missing", temp.Path(), read));
    EXPECT_THAT(log.Text(), HasSubstr("[LOG] ## path = " + temp / "Corvana/Missing"));
    // A text archive header whose last number, 12, is taken as the record's version. It is above
    // what the reader supports, so the file is refused before any field is needed.
    temp.WriteFile("Broken", "22 serialization::archive 10 0 12");
    EXPECT_FALSE(ReadInitPresetFile("Broken", temp.Path(), read));
    EXPECT_THAT(log.Text(),
                HasSubstr("Read preset failed : PresetData version 12 is too high. Can't read preset. \n"));
}

// The favourite of the init preset is what its files hold: a factory
// preset's side file when it reads, the preset's own flag otherwise (a user
// preset has no side file, one beside it is not its).
TEST(InitPreset, TheFavouriteIsTheOneItsFilesHold)
{
    struct SCase
    {
        const char* mLabel;
        bool mFactory;
        bool mFlagInPreset;
        const char* mSideFile; // null: none; "on"/"off": a favourite record; else these bytes
        bool mExpected;
    };
    // In the first two factory rows the side file contradicts the preset's own flag, which shows
    // that it wins. A damaged one is ignored and the preset's own flag, here off, applies.
    const SCase cases[] = {
        {"factory, side file on", true, false, "on", true},
        {"factory, side file off", true, true, "off", false},
        {"factory, no side file", true, false, nullptr, false},
        {"factory, damaged side file", true, false, "not a record", false},
        {"user, own flag on", false, true, nullptr, true},
        {"user, a side file beside it is not its", false, false, "on", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.mLabel);
        TempFolder temp;
        LogCapture log;
        PresetData init;
        init.mId = PresetDataId(c.mFactory ? "Factory" : "Mine", "Init", "Keys", "", 0);
        init.mId.mInstrumentId = 17;
        init.mId.mFactory = c.mFactory;
        init.mId.mFavorite = c.mFlagInPreset;
        const std::string relative =
            std::string("Corvana/") + (c.mFactory ? "Factory/Factory/Init" : "User/Mine/Init");
        const std::string path = temp / relative;
        ASSERT_TRUE(WritePresetFile(path, init));
        if (c.mSideFile != nullptr && (std::string(c.mSideFile) == "on" || std::string(c.mSideFile) == "off"))
        {
            // Works on a copy, so the side file can hold another flag than the preset already
            // written.
            PresetDataId id = init.mId;
            id.mFavorite = std::string(c.mSideFile) == "on";
            ASSERT_TRUE(WritePresetFactoryModifiedFile(path, id));
        }
        else if (c.mSideFile != nullptr)
        {
            // An ofstream does not create missing folders.
            std::filesystem::create_directories(
                std::filesystem::path(GetPresetFactoryModifiedFilePath(path)).parent_path());
            // The temporary stream closes at the end of the statement, so the bytes are in the
            // file before the preset is read.
            std::ofstream(GetPresetFactoryModifiedFilePath(path)) << c.mSideFile;
        }

        PresetData read;
        ASSERT_TRUE(ReadInitPresetFile(relative, temp.Path(), read));
        EXPECT_EQ(read.mId.mFavorite, c.mExpected);
    }
}

TEST(InitPreset, StateDumpsOnlyAtDebugLevel)
{
    TempFolder temp;
    // Points the user folders into the temporary folder, where the dump is looked for below.
    Vantrel::TestSupport::ScopedUserFolders user(temp.Path());
    const std::string conf = temp.WriteFile("log.conf", "preset warning\n");
    CLog::GetInstance()->LoadConf(conf);
    PresetData record;
    record.mId.mName = "State";
    // The configuration names only "preset", so "state" stays at threshold 3 and the dump is
    // refused without creating a file.
    EXPECT_FALSE(DumpStateToFile(record, "debug_getStateProcessor.bin"));
    EXPECT_EQ(CLog::GetInstance()->GetThreshold("state"), 3);
    EXPECT_FALSE(std::filesystem::exists(user.DataHome() + "/Vantrel/logs/debug_getStateProcessor.bin"));

    CLog::GetInstance()->LoadConf(temp.WriteFile("debug.conf", "state debug\n"));
    ASSERT_TRUE(DumpStateToFile(record, "debug_getStateProcessor.bin"));
    std::ifstream file(user.DataHome() + "/Vantrel/logs/debug_getStateProcessor.bin", std::ios::binary);
    PresetData read;
    // Reading the dump as a preset archive shows that it holds the whole record and not a text
    // listing.
    ReadPresetArchive(read, file);
    EXPECT_EQ(read.mId.mName, "State");
    // The log object is shared by the process, so an empty configuration is loaded last to keep
    // the debug level out of later tests.
    CLog::GetInstance()->LoadConf(temp.WriteFile("reset.conf", ""));
}
