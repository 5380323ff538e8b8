// The product's window telling of a preset change that could not be saved:
// a save in place and a confirmed delete of a preset whose pack folder takes
// no writes (the delete confirmed in the information panel), each message
// painted in both skins at 100 % and 75 %; the
// pictures go to the build tree for inspection.
#include "BuilderFixture.h"

#include "dialogs/MessagePopup.h"
#include "jucevantrellib/Preset/IPresetParamWrapper.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/widgets/Button.h"
#include "testsupport/ScopedTmpfs.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/ProductWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "testsupport/ui/WindowChecks.h"
#include "widgets/BrowserToolbarPreset.h"
#include "widgets/PresetInfoViewer.h"

#include <filesystem>
#include <string>
#include <utility>

namespace BuilderTest
{

namespace
{

// Stands between the manager and a single slot holding one value. Reading the slot gives Volume
// 0.75 while the file on disk is written with 0.5, so the preset to be saved differs from the
// stored one.
class OneValueWrapper : public IPresetParamWrapper
{
public:
    explicit OneValueWrapper(IPresetManager* manager) : IPresetParamWrapper(manager) {}
    void ApplyPresetToSlot(const PresetData&, uint32_t) override {}
    void ReadSlotIntoPreset(PresetData& preset, uint32_t) override { preset.mParamValues["Volume"] = 0.75F; }
    std::string GetSlotName(uint32_t) override { return "slot"; }
    int32_t GetSlotPart(uint32_t slot) override { return static_cast<int32_t>(slot); }
    std::vector<uint32_t> GetSlotsToUpdate(int32_t) override { return {0}; }
};

// Runs the message loop for 150 ms first, so that a message posted by the preceding action has
// time to reach the popup. A hidden popup gives an empty text, which fails the prefix checks made
// on the result.
std::string Shown(MessagePopup& popup)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(150);
    return popup.isVisible() ? popup.GetTitle()->GetText() + " | " + popup.GetMessage()->GetText()
                             : std::string();
}

} // namespace

TEST_F(BuilderFixture, AFailedSaveAndAFailedDeleteAreToldInBothSkinsAndSizes)
{
    for (const char* skin : {"Dark", "Light"})
    {
        for (const auto& [resolution, scale] : {std::pair<const char*, int>{"100%", 100}, {"75%", 75}})
        {
            SCOPED_TRACE(std::string(resolution) + " " + skin);
            ProductWindow window(WindowChecks::Options(CORVANA_CONTENT_FILE, resolution, skin));
            ASSERT_TRUE(window.Build()) << window.Error();
            auto* controller =
                dynamic_cast<PresetBrowserController*>(&window.Presets().GetPresetBrowserController());
            auto* toolbar =
                dynamic_cast<BrowserToolbarPreset*>(window.Builder().GetComponent("Preset Toolbar"));
            auto* popup = dynamic_cast<MessagePopup*>(window.Builder().GetComponent("MessagePopup"));
            ASSERT_TRUE(controller != nullptr && toolbar != nullptr && popup != nullptr);

            // The preset's pack folder is a disk of its own that takes no writes.
            const std::string root = controller->GetModel().GetDatabasePath();
            PresetDataId id("Mine", "Alpha", "Standard", "Ann", 0);
            id.mInstrumentId = GetThisInstrumentId();
            const std::string user = root + "/" + GetInstrumentFullName(GetThisInstrumentId());
            const std::string path = GetPresetFilePath(id, user);
            // The mount goes over the pack folder before the preset is written, because a mount
            // hides whatever the folder held until then. The order has to be mount, write, add to
            // the catalogue, then read-only.
            Vantrel::TestSupport::ScopedTmpfs disk(std::filesystem::path(path).parent_path().string(), "1m");
            if (!disk.mMounted)
            {
                // Mounting needs rights that not every machine grants. The skip leaves the whole
                // test, not just this size and skin.
                GTEST_SKIP() << "no tmpfs can be mounted here";
            }
            PresetData preset;
            preset.mId = id;
            preset.mParamValues["Volume"] = 0.5F;
            ASSERT_TRUE(WritePresetFile(path, preset));
            ASSERT_GT(controller->addOrUpdatePreset(id, path, 10, true), 0);
            // A read-only mount stops writes by root too, which cleared permission bits would not
            // do, and it yields the system error text looked for below.
            ASSERT_TRUE(disk.SetReadOnly(true));
            controller->filterResultList(true, false);

            IPresetManager& presets = window.Presets();
            presets.mPresetsFolder = root;
            presets.mPresetParamWrapper = std::make_unique<OneValueWrapper>(&presets);
            // The manager's state and the browser's model are both told that this preset is the
            // current one, and it is marked as modified so that there is an unsaved change to
            // keep.
            presets.mPresetState.mPreset.mId = id;
            presets.mPresetState.mModified = true;
            controller->GetModel().SetCurrentPreset(id, path, 0);

            toolbar->SavePreset(false, 0);
            const std::string saved = Shown(*popup);
            // rfind with position 0 can match at the very start alone, so this is a prefix test.
            // The path and the system's reason are looked for separately, wherever they stand.
            EXPECT_EQ(saved.rfind("Preset not saved | The preset Alpha of the pack Mine was not saved", 0),
                      0u)
                << saved;
            EXPECT_NE(saved.find(path + ": "), std::string::npos) << saved;
            EXPECT_NE(saved.find("Read-only file system"), std::string::npos) << saved;
            // The edit still counts as unsaved after the failure.
            EXPECT_TRUE(presets.mPresetState.mModified);
            const std::string tag = std::string(skin) + "_" + std::to_string(scale) + ".png";
            EXPECT_TRUE(SavePng(window.PaintSoftware(),
                                std::string(CORVANA_UI_OUTPUT) + "/preset_save_failed_" + tag));
            // The same popup serves the delete below. Left open, it would let the check for a
            // confirmation pass on the old message.
            popup->CloseComponent({});

            auto* viewer = dynamic_cast<PresetInfoViewer*>(window.Builder().GetComponent("preset-viewer"));
            ASSERT_NE(viewer, nullptr);
            // The viewer has to take up the current preset first, since its delete concerns the
            // preset it shows.
            viewer->UpdateInfo();
            SlotOf<void(int)>(*viewer, "delete-preset")(1);
            ASSERT_TRUE(popup->isVisible()) << "no confirmation";
            Button* ok = popup->GetButton(0);
            // Answering the confirmation runs the delete, and the same popup then carries the
            // failure, so Shown must find the new text and not the question.
            popup->onSmartComponentClicked(ok, MouseEventAt(*ok, 4, 4, LeftButton()));
            const std::string deleted = Shown(*popup);
            EXPECT_EQ(
                deleted.rfind("Preset not deleted | The preset Alpha of the pack Mine was not deleted", 0),
                0u)
                << deleted;
            EXPECT_NE(deleted.find("Read-only file system"), std::string::npos) << deleted;
            EXPECT_TRUE(std::filesystem::exists(path));
            // File and catalogue row must stay together: a row dropped after a failed delete would
            // hide a preset that is still on disk.
            EXPECT_EQ(controller->GetFilePathOfPreset(id), path) << "its row stays";
            EXPECT_TRUE(SavePng(window.PaintSoftware(),
                                std::string(CORVANA_UI_OUTPUT) + "/preset_delete_failed_" + tag));
            popup->CloseComponent({});
            disk.SetReadOnly(false);
        }
    }
}

} // namespace BuilderTest
