// The factory packs as a new user receives them: seeded into a fresh preset
// root, passing the bank test, carrying their table's values, and written
// the same byte for byte by every run of the generator.
#include "FactoryBank.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/PresetBrowser/BankTools.h"
#include "jucevantrellib/PresetBrowser/Database.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserModel.h"

#include "basictools/Resources.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

using namespace Vantrel::JuceVantrelLib;
using Vantrel::FactoryContent::FactoryBank;
using Vantrel::FactoryContent::FactoryPacks;
using Vantrel::TestSupport::TempFolder;
namespace fs = std::filesystem;

namespace
{
// Keeps the messages instead of showing them, so that the test can check how many came and what
// they said.
struct Messages : IBankToolMessages
{
    void ShowMessage(const std::string& title, const std::string& message) override
    {
        mShown.emplace_back(title, message);
    }
    std::vector<std::pair<std::string, std::string>> mShown;
};

// The bank test only reads files; no manager call is made.
struct NoManager : IPresetManager
{
};

// Maps each file's path relative to the folder to its bytes, so that two trees in different places
// can be compared by key. Folders are not entered themselves, so an empty one goes unnoticed.
std::map<std::string, std::string> FilesUnder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
    {
        if (entry.is_regular_file())
        {
            files[fs::relative(entry.path(), folder).string()] = TempFolder::ReadFile(entry.path().string());
        }
    }
    return files;
}

// Gives each test its own user folders and a preset root seeded from a copy of the generated
// presets, laid out as in a bundle. The tests find the seeded root in mRoot.
class FactoryBankTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates JUCE's message manager on the test's thread; TearDown deletes it again, so each
        // test starts with a new one.
        juce::MessageManager::getInstance();
        // The bank test's result file is looked for on this desktop when a pack fails, so the
        // folder is made beforehand.
        fs::create_directories(mUser.Home() + "/Desktop");
        const std::string resources = mTemp.MakeFolder("bundle/Contents/Resources");
        fs::copy(FACTORY_PRESETS_DIR, resources + "/presets", fs::copy_options::recursive);
        auto* finder = Vantrel::Resources::GetInstance();
        const std::string previous = finder->GetResourcesFolder();
        finder->SetResourcesFolder(resources);
        // Finding the root also seeds it from the resources folder, so the call has to stand
        // between the two changes of that folder. The finder is shared by the whole process, hence
        // the old value is put back.
        mRoot = GetPresetsRootFolder();
        finder->SetResourcesFolder(previous);
    }
    void TearDown() override
    {
        // Objects registered for deletion at shutdown go first, while the message manager they may
        // rely on still exists.
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // Has to be declared before mUser, which is initialised from its path; members are destroyed
    // in reverse order, so the folder also outlives mUser.
    TempFolder mTemp;
    Vantrel::TestSupport::ScopedUserFolders mUser{mTemp.Path()};
    std::string mRoot;
};
} // namespace

TEST_F(FactoryBankTest, EveryPackIsSeededAndPassesTheBankTest)
{
    ASSERT_FALSE(mRoot.empty());
    const std::string catalogue = mTemp.MakeFolder("catalogue") + "/db.db3";
    {
        // Another instance holds the population lock: the test adds the rows.
        PresetBrowserModel model(catalogue, {});
        // The model lives in a scope of its own, so it is gone before the controller opens the
        // same catalogue.
        model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
    }
    PresetBrowserController controller(catalogue, nullptr, std::vector<std::string>{"Corvana"});
    const std::string product = mRoot + "/Corvana";
    std::map<std::string, int> perPack;
    for (const auto& entry : FactoryBank())
    {
        SCOPED_TRACE(entry.mName);
        const std::string path = product + "/Factory/" + entry.mPack + "/" + entry.mName;
        PresetData preset;
        ASSERT_TRUE(ReadPresetFile(path, preset, true, true)) << path;
        EXPECT_EQ(preset.mId.mPack, entry.mPack);
        EXPECT_EQ(preset.mId.mName, entry.mName);
        EXPECT_EQ(preset.mId.mType, entry.mType);
        EXPECT_EQ(preset.mId.mCharacteristics, entry.mCharacteristics);
        EXPECT_TRUE(preset.mId.mFactory);
        for (const auto& [name, value] : entry.mValues)
        {
            // The count is asserted first because at() throws for a missing name, which would hide
            // which value was absent.
            ASSERT_EQ(preset.mParamValues.count(name), 1u) << name;
            EXPECT_FLOAT_EQ(preset.mParamValues.at(name), value) << name;
        }
        // Adds the row for this preset; the bank test further down is handed this same controller.
        controller.addOrUpdatePreset(preset.mId, path, 1, true);
        ++perPack[entry.mPack];
    }
    ASSERT_EQ(FactoryPacks().size(), 3u);
    NoManager manager;
    for (const std::string& pack : FactoryPacks())
    {
        // A pack without any entry reads as 0 here, since the lookup creates missing counts, and
        // so fails the lower bound.
        EXPECT_GE(perPack[pack], 4) << pack;
        EXPECT_LE(perPack[pack], 6) << pack;
        Messages messages;
        ValidateBank(controller, manager, pack, messages);
        // Exactly one message is expected per pack, and the assertion also guards the access to
        // the first element. If the text differs, the result file from the desktop is printed with
        // the failure.
        ASSERT_EQ(messages.mShown.size(), 1u) << pack;
        EXPECT_EQ(messages.mShown[0],
                  (std::pair<std::string, std::string>{"Pack " + pack + " OK", "WELL DONE !"}))
            << TempFolder::ReadFile(mUser.Home() + "/Desktop/" + pack + "_TEST_RESULT_INVALID.txt");
    }
}

TEST_F(FactoryBankTest, AnotherRunOfTheGeneratorWritesTheSameFiles)
{
    const std::string again = mTemp.MakeFolder("again");
    // The paths are quoted so that blanks in them survive the shell. Both output streams are
    // discarded; only the exit status, 0 on success, is looked at.
    const std::string command = std::string("\"") + FACTORY_CONTENT_PROGRAM + "\" \"" + CORVANA_CONTENT_XML +
                                "\" \"" + again + "\" > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto built = FilesUnder(FACTORY_PRESETS_DIR);
    const auto rerun = FilesUnder(again);
    // The two files beyond the table are the init preset and the featured list, so a bank of 15
    // entries makes 17 files.
    EXPECT_EQ(built.size(), FactoryBank().size() + 2);
    ASSERT_EQ(built.size(), rerun.size());
    for (const auto& [name, bytes] : built)
    {
        // Equal file counts, together with every built name being found in the rerun, mean that
        // both trees hold the same names.
        ASSERT_EQ(rerun.count(name), 1u) << name;
        // Comparing inside EXPECT_TRUE keeps the contents of both files out of the failure
        // message; the file's name is enough.
        EXPECT_TRUE(rerun.at(name) == bytes) << name << " differs between runs";
    }
}

// Every shipped preset, the init preset among them, holds four different
// effects in the chain's slots, and switches on only the effects its table
// row names: the slots it adds sound as before.
TEST_F(FactoryBankTest, EveryPresetHoldsFourDifferentEffectsInTheChain)
{
    const std::string factory = mRoot + "/Corvana/Factory/";
    std::vector<std::pair<std::string, std::string>> presets{{"Factory/Init", factory + "Factory/Init"}};
    for (const auto& entry : FactoryBank())
    {
        presets.emplace_back(entry.mName, factory + entry.mPack + "/" + entry.mName);
    }
    const char* const switches[] = {"Flanger On/Off",    "Phaser On/Off",    "Chorus On/Off",
                                    "Compressor On/Off", "Overdrive On/Off", "Delay On/Off"};
    for (const auto& [name, path] : presets)
    {
        SCOPED_TRACE(name);
        PresetData preset;
        ASSERT_TRUE(ReadPresetFile(path, preset, true, true)) << path;
        std::set<int> effects;
        for (int slot = 2; slot <= 5; ++slot)
        {
            const std::string parameter = "FX in slot " + std::to_string(slot);
            ASSERT_EQ(preset.mParamValues.count(parameter), 1u) << parameter;
            // The normalised value stands for one of six choices, 0 to 5: 0.4 * 5 gives 2 and 0.6
            // * 5 gives 3. It is rounded, not truncated, because a float product may land just
            // below the whole number.
            effects.insert(static_cast<int>(std::lround(preset.mParamValues.at(parameter) * 5.0f)));
        }
        // The set drops repeats, so an effect sitting in two slots would leave three entries
        // instead of four.
        EXPECT_EQ(effects.size(), 4u);
        int on = 0;
        for (const char* effectSwitch : switches)
        {
            // Adds 1 for a switch that is present and above one half, otherwise 0. The count is
            // tested first, so at() is not reached for a missing switch.
            on += preset.mParamValues.count(effectSwitch) == 1 && preset.mParamValues.at(effectSwitch) > 0.5f;
        }
        // None switched on is allowed as well, as is one; two or more fail.
        EXPECT_LE(on, 1);
        // The held keys of the on-screen keyboard are playing, not a setting.
        EXPECT_EQ(preset.mParamValues.count("KeyboardNote37"), 0u);
    }
}
