// The generated factory content seeds a fresh preset root, and its init
// preset reads back with the content description's defaults.
#include "Params/InitPreset.h"
#include "Preset/InitPreset.h"
#include "Preset/PresetData.h"
#include "Preset/PresetFiles.h"

#include "basictools/Resources.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

TEST(FactoryContent, FreshDataFolderIsSeededWithTheInitPresetAndFeaturedList)
{
    Vantrel::TestSupport::TempFolder temp;
    Vantrel::TestSupport::ScopedUserFolders user(temp.Path());
    const std::string resources = temp.MakeFolder("bundle/Contents/Resources");
    fs::copy(FACTORY_PRESETS_DIR, resources + "/presets", fs::copy_options::recursive);
    auto* finder = Vantrel::Resources::GetInstance();
    const std::string previous = finder->GetResourcesFolder();
    finder->SetResourcesFolder(resources);

    const std::string root = GetPresetsRootFolder();
    finder->SetResourcesFolder(previous);
    ASSERT_EQ(root, user.DataHome() + "/Vantrel/Presets");
    EXPECT_EQ(Vantrel::TestSupport::TempFolder::ReadFile(root + "/Corvana/presets.featured.xml"),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rootnode version=\"1\">\n"
              "\t<item path=\"/Corvana/Factory/Factory/Init\"/>\n</rootnode>\n");

    PresetData init;
    ASSERT_TRUE(ReadPresetFile(root + "/Corvana/Factory/Factory/Init", init, true, true));
    EXPECT_EQ(init.mId.mName, "Init");
    EXPECT_EQ(init.mId.mPack, "Factory");
    EXPECT_TRUE(init.mId.mFactory);
    EXPECT_EQ(init.mId.mInstrumentId, 17);
    EXPECT_EQ(init.mId.mVariation, 0);
    EXPECT_FALSE(init.mParamValues.empty());
    for (const auto& value : init.mParamValues)
    {
        EXPECT_GE(value.second, 0.0f) << value.first;
        EXPECT_LE(value.second, 1.0f) << value.first;
    }
}

// The init preset as the host-facing components load it: the shipped
// featured list is copied for the user, names the init preset, and the
// preset is read and fixed.
TEST(FactoryContent, InitPresetLoadsFromTheSeededRoot)
{
    Vantrel::TestSupport::TempFolder temp;
    Vantrel::TestSupport::ScopedUserFolders user(temp.Path());
    const std::string resources = temp.MakeFolder("bundle/Contents/Resources");
    fs::copy(FACTORY_PRESETS_DIR, resources + "/presets", fs::copy_options::recursive);
    auto* finder = Vantrel::Resources::GetInstance();
    const std::string previous = finder->GetResourcesFolder();
    finder->SetResourcesFolder(resources);
    const std::string root = GetPresetsRootFolder();
    finder->SetResourcesFolder(previous);

    const std::string path = Vantrel::WrapperLib::GetInitPresetPath("Corvana", root, "presets.featured.xml");
    EXPECT_EQ(path, "/Corvana/Factory/Factory/Init");
    EXPECT_TRUE(fs::exists(root + "/presets.featured.xml"));
    PresetData init;
    ASSERT_TRUE(ReadInitPresetFile(path, root, init));
    EXPECT_EQ(init.mId.mName, "Init");
    EXPECT_EQ(init.mId.mType, "Standard");
}
