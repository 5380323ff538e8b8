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
    init.mId = PresetDataId("Factory", "Init", "Guitar", "", 0);
    init.mId.mInstrumentId = 17;
    ASSERT_TRUE(WritePresetFile(temp / "Corvana/Factory/Factory/Init", init));

    PresetData read;
    ASSERT_TRUE(ReadInitPresetFile("Corvana/Factory/Factory/Init", temp.Path(), read));
    EXPECT_EQ(read.mId.mName, "Init");
    EXPECT_EQ(read.mId.mType, "Keys");

    EXPECT_FALSE(ReadInitPresetFile("", temp.Path(), read));
    EXPECT_THAT(log.Text(), HasSubstr("Load preset failed [File not found] \n[LOG] ## initPresetPath = \n"));
    EXPECT_FALSE(ReadInitPresetFile("Corvana/Missing", temp.Path(), read));
    EXPECT_THAT(log.Text(), HasSubstr("[LOG] ## path = " + temp / "Corvana/Missing"));
    temp.WriteFile("Broken", "22 serialization::archive 10 0 12");
    EXPECT_FALSE(ReadInitPresetFile("Broken", temp.Path(), read));
    EXPECT_THAT(log.Text(),
                HasSubstr("Read preset failed : PresetData version 12 is too high. Can't read preset. \n"));
}

TEST(InitPreset, StateDumpsOnlyAtDebugLevel)
{
    TempFolder temp;
    Vantrel::TestSupport::ScopedUserFolders user(temp.Path());
    const std::string conf = temp.WriteFile("log.conf", "preset warning\n");
    CLog::GetInstance()->LoadConf(conf);
    PresetData record;
    record.mId.mName = "State";
    EXPECT_FALSE(DumpStateToFile(record, "debug_getStateProcessor.bin"));
    EXPECT_EQ(CLog::GetInstance()->GetThreshold("state"), 3);
    EXPECT_FALSE(std::filesystem::exists(user.DataHome() + "/Vantrel/logs/debug_getStateProcessor.bin"));

    CLog::GetInstance()->LoadConf(temp.WriteFile("debug.conf", "state debug\n"));
    ASSERT_TRUE(DumpStateToFile(record, "debug_getStateProcessor.bin"));
    std::ifstream file(user.DataHome() + "/Vantrel/logs/debug_getStateProcessor.bin", std::ios::binary);
    PresetData read;
    ReadPresetArchive(read, file);
    EXPECT_EQ(read.mId.mName, "State");
    CLog::GetInstance()->LoadConf(temp.WriteFile("reset.conf", ""));
}
