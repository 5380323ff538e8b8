// The generated factory content seeds a fresh preset root, and its init
// preset reads back with the content description's defaults.
#include "jucevantrellib/Preset/InitPreset.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "wrapperlib/Params/InitPreset.h"

#include "basictools/Resources.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

// Checks the generator's output after it has been through seeding: first where the root lies and
// the exact text of the featured list, then the identity, values and texts of the init preset.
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
    // The shared finder is restored before the first assertion, as a failing ASSERT returns at
    // once and would leave the test's folder set for later tests.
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
    // The generator stores the instrument's own id in the preset, not the 0 under which it loads
    // the content description.
    EXPECT_EQ(init.mId.mInstrumentId, 17);
    EXPECT_EQ(init.mId.mVariation, 0);
    // Without this check an empty preset would pass the range loop below without a single
    // comparison.
    EXPECT_FALSE(init.mParamValues.empty());
    for (const auto& value : init.mParamValues)
    {
        EXPECT_GE(value.second, 0.0f) << value.first;
        EXPECT_LE(value.second, 1.0f) << value.first;
    }

    // Every preset tip, as none; the tips' switches are not the preset's.
    const float none[2] = {-1.0f, -1.0f};
    // The length is given explicitly because the bytes of -1.0f include zeros, at which a plain C
    // string would end. Two floats make 8 bytes.
    const std::string noTip(reinterpret_cast<const char*>(none), sizeof none);
    int tips = 0;
    for (const auto& [name, bytes] : init.mStringParams)
    {
        // The length test comes first: it keeps size() - 4 from wrapping around for shorter names
        // and asks for some text before the ending. "Chorus Amount Tip" has 17 characters, so the
        // comparison starts at 13.
        if (name.size() > 4 && name.compare(name.size() - 4, 4, " Tip") == 0)
        {
            ++tips;
            EXPECT_EQ(bytes, noTip) << name;
        }
    }
    // Fixing the number also makes sure the loop found tips to compare at all.
    EXPECT_EQ(tips, 15);
    EXPECT_EQ(init.mStringParams.count("Keyboard Model Tip"), 1u);
    EXPECT_EQ(init.mStringParams.count("Chorus Amount Tip"), 1u);
    // Each name is looked up in both maps, since the generator files a parameter under values or
    // texts according to its type.
    for (const char* name : {"highlight-on", "highlight-edit", "highlight-hover"})
    {
        EXPECT_EQ(init.mParamValues.count(name), 0u) << name;
        EXPECT_EQ(init.mStringParams.count(name), 0u) << name;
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

    // The path comes back relative to the preset root and with a leading slash, just as the
    // featured list spells it, so the read below is given the root as well.
    const std::string path = Vantrel::WrapperLib::GetInitPresetPath("Corvana", root, "presets.featured.xml");
    EXPECT_EQ(path, "/Corvana/Factory/Factory/Init");
    // This is the user's copy directly under the root; the shipped list lies one level down, in
    // the product's folder.
    EXPECT_TRUE(fs::exists(root + "/presets.featured.xml"));
    PresetData init;
    ASSERT_TRUE(ReadInitPresetFile(path, root, init));
    EXPECT_EQ(init.mId.mName, "Init");
    EXPECT_EQ(init.mId.mType, "Standard");
}
