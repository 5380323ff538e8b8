/*
 * Builds a small preset catalogue on disk and in a database, then checks which edits of a preset's
 * name and pack are refused and with what title and message. SetUp fills the catalogue through Add
 * and records Alpha as the shown preset in mShown. Check turns a typed name and pack into edited
 * fields, derives their mask from mShown and hands both to CheckPresetInfoEdit. A test that needs
 * a selection changes mShown first, because Check reads it on each call.
 */
#include "CatalogueTestSupport.h"

#include "PresetBrowser/PresetInfoRules.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
namespace fs = std::filesystem;

namespace
{
class DesignModeManager : public IPresetManager
{
public:
    bool IsSoundDesignMode() override { return mSoundDesign; }
    bool mSoundDesign = false;
};

// A catalogue in the user's preset folder with Alpha and Beta in PackA and
// Delta in PackC; the current preset is Alpha.
class InfoRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string root = GetPresetsRootFolder();
        ASSERT_FALSE(root.empty());
        {
            // The inner braces destroy this model before the controller below is built on the same
            // db.db3, so the status is already set when the controller starts.
            PresetBrowserModel model(root + "/db.db3", {});
            model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
        }
        mOwn = GetThisInstrumentId();
        mFolder = root + "/" + GetInstrumentFullName(static_cast<uint32_t>(mOwn));
        mController =
            new PresetBrowserController(root + "/db.db3", &mManager, std::vector<std::string>{"Corvana"});
        // The manager owns the controller from here on. mController is a plain pointer to the same
        // object and is valid only as long as the manager keeps it.
        mManager.SetPresetBrowserController(std::unique_ptr<IPresetBrowserController>(mController));
        mKeyA = Add("PackA", "Alpha");
        mKeyB = Add("PackA", "Beta");
        Add("PackC", "Delta");
        mManager.mPresetState.mPreset.mId = mController->GetPresetIdByKey(std::stoll(mKeyA));
        mShown.mPresetKeys = {mKeyA};
        mShown.mInstrumentName = GetInstrumentDisplayName(static_cast<uint32_t>(mOwn));
    }

    // Writes the preset file first and then enters its path in the catalogue. The instrument id is
    // set before the path is asked for, because the path is made from the whole id. Returns the
    // catalogue key as decimal text, the form mPresetKeys holds.
    std::string Add(const std::string& pack, const std::string& name)
    {
        PresetData preset;
        preset.mId = PresetDataId(pack, name, "Keys", "Someone", 0);
        preset.mId.mInstrumentId = mOwn;
        const std::string path = GetPresetFilePath(preset.mId, mFolder);
        fs::create_directories(fs::path(path).parent_path());
        EXPECT_TRUE(WritePresetFile(path, preset));
        return std::to_string(mController->addOrUpdatePreset(preset.mId, path, 100, true));
    }

    // The mask is computed last, since it depends on which edited fields are empty.
    SPresetInfoRefusal Check(const std::string& name, const std::string& pack, bool multiple)
    {
        PresetInfoFields edited;
        edited.mPresetName = name;
        edited.mPackName = pack;
        edited.mDiffersMask = EditedDiffersMask(mShown, edited);
        return CheckPresetInfoEdit(*mController, mManager, mShown, edited, multiple);
    }

    // Declared before mManager, so it is destroyed after the manager and the controller that the
    // manager owns.
    CatalogueTest::Folders mFolders;
    DesignModeManager mManager;
    PresetBrowserController* mController = nullptr;
    std::string mFolder;
    int32_t mOwn = 0;
    std::string mKeyA, mKeyB;
    PresetInfoFields mShown;
};
} // namespace

// Only the fields the presets differed in and the user left empty keep each
// preset's own value.
TEST_F(InfoRules, KeptFieldsAreTheEmptyDifferingOnes)
{
    // The mask goes in as 1 + 4 + 512 + 128 = 645 and comes back as 1 + 4 = 5.
    mShown.mDiffersMask = (1u << 0) | (1u << 2) | (1u << 9) | (1u << 7);
    PresetInfoFields edited;
    edited.mComment = "Typed.";
    EXPECT_EQ(EditedDiffersMask(mShown, edited), (1u << 0) | (1u << 2)) << "a typed comment applies to all";
    mShown.mDiffersMask = 0;
    EXPECT_EQ(EditedDiffersMask(mShown, edited), 0u);
}

// Names that would leave their folder are refused before the catalogue is
// asked; the overwrite rules follow.
TEST_F(InfoRules, SinglePresetRefusals)
{
    struct SCase
    {
        std::string mName;
        std::string mPack;
        std::string mTitle;
        std::string mMessage;
    };
    const std::string existing = "You are trying to update to an existing preset.\nOperation not permitted.";
    // mDiffersMask is 0 here, so an empty name counts as typed and is refused. Alpha in PackA is
    // the shown preset itself and may stay where it is, while Beta and Delta belong to other
    // presets. An empty title and message mean no refusal.
    const std::vector<SCase> cases{
        {".", "PackA", "Invalid name", "Preset name is not allowed."},
        {"..", "PackA", "Invalid name", "Preset name is not allowed."},
        {"", "PackA", "Invalid name", "Preset name is not allowed."},
        {"Beta", "..", "Invalid name", "Bank name is not allowed."},
        {"Alpha", "", "Invalid name", "Bank name is not allowed."},
        {"Beta", "PackA", "Overwriting", existing},
        {"Delta", "PackC", "Overwriting", existing},
        {"Alpha", "PackA", "", ""},
        {"Alpha Two", "PackA", "", ""},
        {"Alpha", "PackD", "", ""},
    };
    for (const SCase& c : cases)
    {
        const SPresetInfoRefusal refusal = Check(c.mName, c.mPack, false);
        EXPECT_EQ(refusal.mTitle, c.mTitle) << c.mName << " / " << c.mPack;
        EXPECT_EQ(refusal.mMessage, c.mMessage) << c.mName << " / " << c.mPack;
    }
}

// A selection moves as a whole or not at all; a name left empty is not
// checked.
TEST_F(InfoRules, MovingASelection)
{
    // Bit 0 marks the names as differing, so with an empty name each preset keeps its own and is
    // looked up in the target pack under it.
    mShown.mPresetKeys = {mKeyA, mKeyB};
    mShown.mDiffersMask = 1u << 0;
    EXPECT_FALSE(Check("", "PackC", true).IsRefused()) << "PackC holds no Alpha or Beta yet";
    // One clash out of two is enough: PackE has a Beta but no Alpha, and the whole move is
    // refused.
    Add("PackE", "Beta");
    const SPresetInfoRefusal moved = Check("", "PackE", true);
    EXPECT_EQ(moved.mTitle, "Overwriting");
    EXPECT_EQ(moved.mMessage, "You are trying to move a multiple selection, but one of the preset is already "
                              "existing.\nOperation not permitted.");
    EXPECT_FALSE(Check("", "PackF", true).IsRefused());
    EXPECT_FALSE(Check("", kMultipleSelectionText, true).IsRefused());
    EXPECT_FALSE(Check("", "PackA", true).IsRefused()) << "the current pack moves nothing";
    // The pack name is still checked for a selection, even though the empty name is skipped.
    EXPECT_EQ(Check("", "..", true).mMessage, "Bank name is not allowed.");
}
