// Presets through the real edit controller and the catalogue's browser: a
// save writes the file and its catalogue row, and a load through the preset
// loader restores the values inside the preset-loading bracket.
#include "ControllerHarness.h"

#include "Preset/IPresetBrowserController.h"
#include "Preset/PresetFiles.h"
#include "Preset/PresetUtils.h"
#include "PresetBrowser/PresetBrowserController.h"
#include "VantrelProcessor/ThisInstrument.h"

#include <filesystem>

using namespace Vantrel::WrapperLib;
using namespace ControllerTest;

namespace
{

class PresetTest : public ControllerFixture
{
protected:
    void TearDown() override
    {
        ControllerFixture::TearDown();
        Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(nullptr);
    }
};

} // namespace

TEST_F(PresetTest, SavedPresetReloadsThroughTheBrowserInsideTheBracket)
{
    Vantrel::JuceVantrelLib::RegisterPresetBrowserControllerCreator(
        &Vantrel::JuceVantrelLib::CreatePresetBrowserControllerOrNull);
    mFolder.WriteFile("Resources/Corvana_gui.xml", "<rootnode/>");
    BaseController* controller = Create();
    PresetManager* manager = controller->GetPresetManager();
    ASSERT_TRUE(manager->HasPresetBrowserController()) << mLog->All();
    ASSERT_NE(controller->GetProjectManager(), nullptr);
    EXPECT_EQ(controller->GetProjectManager()->GetModules().size(), 1u) << "the playlist module joins";

    const uint32_t tuning = IdOf("Tuning");
    ASSERT_EQ(controller->setParamNormalized(tuning, 0.3), Steinberg::kResultOk);
    SyncMessageThread();
    Vantrel::JuceVantrelLib::PresetData preset;
    preset.mId.mName = "Stage Tines";
    preset.mId.mPack = "Gig";
    preset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
    bool saved = false;
    OnMessageThread([&] { saved = manager->SavePreset(preset, 0); });
    ASSERT_TRUE(saved) << mLog->All();
    const std::string file = Vantrel::JuceVantrelLib::GetPresetFilePath(
        preset.mId, manager->mPresetsFolder + "/" +
                        Vantrel::JuceVantrelLib::GetInstrumentFullName(GetThisInstrumentId()));
    EXPECT_TRUE(std::filesystem::is_regular_file(file)) << file;
    std::string stored;
    OnMessageThread([&]
                    { stored = manager->GetPresetBrowserController().GetStoredPresetFilePath(preset.mId); });
    EXPECT_EQ(stored, file) << "the catalogue has the row";

    ASSERT_EQ(controller->setParamNormalized(tuning, 0.8), Steinberg::kResultOk);
    SyncMessageThread();
    int32_t helper = -1;
    ASSERT_TRUE(controller->GetHelperParamId(IParametersModifier::kVST_PresetLoading, helper, 0));
    mHandler.Clear();
    int started = -1;
    OnMessageThread(
        [&]
        {
            Vantrel::JuceVantrelLib::PresetLoader& loader = manager->GetPresetLoader();
            started =
                loader.InitPresetToLoad(0, file, 0, static_cast<int32_t>(GetThisInstrumentId()), true, false);
            loader.LoadPendingPresetNow();
        });
    ASSERT_EQ(started, Vantrel::JuceVantrelLib::PresetLoader::kPending);
    SyncMessageThread();
    EXPECT_FLOAT_EQ(Value(tuning), 0.3f);
    EXPECT_EQ(manager->mPresetState.mPreset.mId.mName, "Stage Tines");
    const std::vector<SEdit> loading = mHandler.Performs(static_cast<uint32_t>(helper));
    ASSERT_EQ(loading.size(), 2u);
    EXPECT_DOUBLE_EQ(loading[0].mValue, 1.0);
    EXPECT_DOUBLE_EQ(loading[1].mValue, 0.0);
    EXPECT_FALSE(manager->IsLoadingPreset());
}
