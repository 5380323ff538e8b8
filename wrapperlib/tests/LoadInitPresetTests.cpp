/*
 * Loads the init preset from a throwaway bundle and throwaway user folders, then checks what ends
 * up in mInitPreset. The fixture points the Resources singleton at the bundle, and ShipFactoryTree
 * has to fill it before a component loads, because the user's presets root is seeded from it. The
 * featured list then names the preset file to read. Failing loads are recognised by the reason
 * they log, caught with LogCapture. The last test instead writes a state record through
 * DumpStateToFile and reads it back.
 */
#include "LogCapture.h"

#include "Params/WrapperHelpers.h"
#include "wrapperlib/Params/IParametersModifier.h"

#include "jucevantrellib/Preset/PresetFiles.h"

#include "basictools/Resources.h"
#include "basictools/UserFolders.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

using namespace Vantrel::WrapperLib;
using Vantrel::JuceVantrelLib::PresetData;
using Vantrel::JuceVantrelLib::PresetDataId;
using Vantrel::TestSupport::ScopedUserFolders;
using Vantrel::TestSupport::TempFolder;

namespace
{

// The smallest concrete component: its stubs hold no parameter values, so the preset fields the
// tests look at are the work of the base class.
class BareComponent : public IParametersModifier
{
public:
    float GetVstValue(uint32_t) override { return 0.0f; }
    void SetVstValue(uint32_t, int32_t, float) override {}
    void GetInternalValue(uint32_t, uint32_t& size, const void*& data) override
    {
        size = 0;
        data = nullptr;
    }
    bool SetInternalValue(uint32_t, uint32_t, const void*, int32_t) override { return true; }
};

// This item path begins with a slash, while the list written later in
// SeededRootGivesTheFixedInitPreset has none; both forms resolve below the presets root.
const char* const kFeatured =
    "<rootnode version=\"1\"><item path=\"/Corvana/Factory/Factory/Init\"/></rootnode>";

// A bundle whose resources hold the factory tree "presets/", made the
// resources folder for the test's life; the user folders are fresh, so the
// presets root is created and seeded from it on first use.
class InitPresetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the singleton is changed, so TearDown can put it back and later tests do
        // not inherit a folder that goes away with mFolder.
        mPreviousResources = Vantrel::Resources::GetInstance()->GetResourcesFolder();
        mResources = mFolder.MakeFolder("Corvana.vst3/Contents/Resources");
        Vantrel::Resources::GetInstance()->SetResourcesFolder(mResources);
    }
    void TearDown() override { Vantrel::Resources::GetInstance()->SetResourcesFolder(mPreviousResources); }

    // With withInit false the featured list names a preset that is not there, which is the
    // starting point of two failure cases.
    void ShipFactoryTree(const std::string& featured, bool withInit)
    {
        mFolder.WriteFile("Corvana.vst3/Contents/Resources/presets/Corvana/presets.featured.xml", featured);
        if (withInit)
        {
            PresetData init;
            // A legacy type name, renamed by the compatibility fixes.
            init.mId = PresetDataId("Factory", "Init", "Guitar", "", 0);
            init.mId.mInstrumentId = 17;
            // A failed ASSERT only leaves this helper; the calling test carries on, already marked
            // as failed.
            ASSERT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(
                mResources + "/presets/Corvana/Factory/Factory/Init", init));
        }
    }

    std::string PresetsRoot() const { return mUsers.DataHome() + "/Vantrel/Presets"; }

    TempFolder mFolder;
    // Has to follow mFolder, whose path it uses. Members are destroyed in reverse order, so the
    // user folders are restored before the temporary folder goes.
    ScopedUserFolders mUsers{mFolder / "users"};
    std::string mResources;
    std::string mPreviousResources;
};

} // namespace

TEST_F(InitPresetTest, SeededRootGivesTheFixedInitPreset)
{
    ShipFactoryTree(kFeatured, true);
    BareComponent component;
    EXPECT_FALSE(component.mHasHostState);
    EXPECT_EQ(component.mHostState.mId.mType, "Unknown");
    EXPECT_EQ(component.mInitPreset.mId.mType, "Unknown");

    ASSERT_TRUE(component.LoadInitPreset());
    EXPECT_EQ(component.mInitPreset.mId.mName, "Init");
    EXPECT_EQ(component.mInitPreset.mId.mPack, "Factory");
    EXPECT_EQ(component.mInitPreset.mId.mType, "Keys") << "compatibility fixes applied";
    EXPECT_TRUE(std::filesystem::is_regular_file(PresetsRoot() + "/Corvana/Factory/Factory/Init"))
        << "the root is seeded from the bundle";
    EXPECT_EQ(TempFolder::ReadFile(PresetsRoot() + "/presets.featured.xml"), kFeatured)
        << "the user's copy of the featured list";
    EXPECT_FALSE(component.mHasHostState) << "reading the init preset keeps no host state";
    EXPECT_EQ(component.mHostState.mId.mType, "Unknown");

    // The user's own copy of the featured list decides once it exists.
    PresetData mine;
    mine.mId = PresetDataId("Mine", "Warm", "Keys", "", 0);
    ASSERT_TRUE(Vantrel::JuceVantrelLib::WritePresetFile(PresetsRoot() + "/Corvana/User/Mine/Warm", mine));
    // The temporary stream closes at the end of this statement, so the list is complete on disk
    // before the second component reads it.
    std::ofstream(PresetsRoot() + "/presets.featured.xml")
        << "<rootnode version=\"1\"><item path=\"Corvana/User/Mine/Warm\"/></rootnode>";
    BareComponent second;
    ASSERT_TRUE(second.LoadInitPreset());
    EXPECT_EQ(second.mInitPreset.mId.mName, "Warm");
}

TEST_F(InitPresetTest, MissingOrBrokenInitPresetIsReported)
{
    struct Case
    {
        const char* name;
        std::function<void()> prepare;
        // Only the fixed start of the message; it is searched for as a substring.
        const char* logged;
    };
    const Case cases[] = {
        {"no factory tree", [] {}, "Load preset failed [File not found] "},
        {"featured item without a file", [this] { ShipFactoryTree(kFeatured, false); },
         "Load preset failed [File not found] "},
        {"unreadable preset",
         [this]
         {
             ShipFactoryTree(kFeatured, false);
             // The file exists but breaks off early, so the load gets past the lookup and fails
             // while reading, with a different message.
             mFolder.WriteFile("Corvana.vst3/Contents/Resources/presets/Corvana/Factory/Factory/Init",
                               "22 serialization::archive 10 0 12");
         },
         "Read preset failed : "},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        // Drops the presets root seeded by the previous row, which would otherwise be used in
        // place of the tree this row prepares.
        std::filesystem::remove_all(mFolder / "users");
        std::filesystem::remove_all(mResources + "/presets");
        ScopedUserFolders users(mFolder / "users");
        row.prepare();
        // Starts after the row is prepared, so it holds just what the component logs.
        LogCapture log;
        BareComponent component;
        EXPECT_FALSE(component.LoadInitPreset());
        EXPECT_TRUE(log.Contains(row.logged)) << log.All();
        EXPECT_EQ(component.mInitPreset.mId.mType, "Unknown");
    }
}

TEST_F(InitPresetTest, NoUserDataFolderWritesNothingAtTheFileSystemRoot)
{
    // The bundle is complete here, so the missing user folder is the only cause left for the
    // failure.
    ShipFactoryTree(kFeatured, true);
    // The machine may already have such a file, so the test compares before and after instead of
    // demanding its absence. An empty data folder joined with "/presets.featured.xml" would name
    // exactly this path.
    const bool existedBefore = std::filesystem::exists("/presets.featured.xml");
    ScopedUserFolders none(std::nullopt, std::nullopt, std::nullopt);
    ASSERT_EQ(Vantrel::UserFolders::GetProgramDataFolder(), "");
    LogCapture log;
    BareComponent component;
    EXPECT_FALSE(component.LoadInitPreset());
    EXPECT_TRUE(log.Contains("Load preset failed [File not found] ")) << log.All();
    EXPECT_EQ(std::filesystem::exists("/presets.featured.xml"), existedBefore);
}

TEST_F(InitPresetTest, StateRecordDumpAtDebugLevel)
{
    // The dump is tied to the debug level of the "state" category. The logger is shared by the
    // process, so the level is set back to warning at the end.
    CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "state debug\n"));
    PresetData state;
    state.mId.mName = "Host State";
    DumpStateToFile(state, "debug_setStateController0.bin");
    // The folder string already ends with a separator, as the file name is appended directly.
    std::ifstream file(Vantrel::UserFolders::GetLogFolder() + "debug_setStateController0.bin",
                       std::ios::binary);
    ASSERT_TRUE(file.good());
    PresetData read;
    Vantrel::JuceVantrelLib::ReadPresetArchive(read, file);
    EXPECT_EQ(read.mId.mName, "Host State");
    CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "state warning\n"));
}
