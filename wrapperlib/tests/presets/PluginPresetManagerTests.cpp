/*
 * Runs the real preset manager on fake parameters and a recording host, and compares the exact
 * calls it makes. LoadContent comes first in each test: it loads a small content document, sets up
 * the slots' parameter ids and only then builds the manager. No engine runs, so the preload test
 * plays its part by lowering EngineLoading, where 0 means that the instruments are ready. The
 * steps of a test build on the state left by those before, so their order matters.
 */
#include "ContentFixture.h"
#include "FakeParameters.h"

#include "VantrelProcessor/ThisInstrument.h"
#include "jucevantrellib/Preset/PresetFiles.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "wrapperlib/VST3/PresetManager.h"

#include "testsupport/ScopedEnv.h"

#include <juce_events/juce_events.h>

#include <filesystem>

using namespace Vantrel::WrapperLib;
using Vantrel::JuceVantrelLib::PresetData;
using Vantrel::JuceVantrelLib::PresetDataId;

namespace fs = std::filesystem;

namespace
{

constexpr int32_t kHostInstrument = static_cast<int32_t>(Vantrel::JuceVantrelLib::kPresetHostInstrumentId);

// The attributes go into the tag as they are, so they must be well-formed XML text.
std::string Internal(const std::string& name, const std::string& attributes = std::string())
{
    return "<param name=\"" + name + "\" " + attributes +
           " processor_paramname=\"DONT_TRANSMIT_TO_ENGINE\"/>";
}

class ManagerTest : public ContentTest
{
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        juce::MessageManager::getInstance();
    }
    void TearDown() override
    {
        // The manager has to end while the message manager still exists; left to the fixture's
        // destructor, it would outlive it.
        mManager.reset();
        juce::MessageManager::deleteInstance();
        ContentTest::TearDown();
    }

    // Without withSoundsOff the content lacks VST3_CtrlAllSoundsOff, which makes the manager use
    // its fallback.
    void LoadContent(bool withSoundsOff = true)
    {
        // FXBus2_FX1_SELECTOR is declared but its FXBus1 counterpart is not; a test below relies
        // on the log line that this gives.
        std::string vst = "<param name=\"VST3_CtrlAllNotesOff\"/><param name=\"FXBus2_FX1_SELECTOR\"/>"
                          "<param name=\"Drive\" display_name=\"Drive Amount\"/>";
        if (withSoundsOff)
        {
            vst = "<param name=\"VST3_CtrlAllSoundsOff\"/>" + vst;
        }
        const std::string internal = Internal("EngineLoading") + Internal("PresetLoading") +
                                     Internal("BuildNumber") + Internal("PresetMode") +
                                     Internal("MapFilterMode");
        ASSERT_EQ(Load(Doc(vst, internal)), 0) << mLog.All();
        mParameters.InitAllSlots();
        mManager = std::make_unique<PresetManager>(mParameters, &mHost);
        // Saved and imported presets land in the temporary folder, not among the user's own.
        mManager->mPresetsFolder = mFolder.Path() + "/presets";
        CLog::GetInstance()->LoadConf(mFolder.WriteFile("log.conf", "audio_engine debug\npreset debug\n"));
    }

    // Looks in slot 0. An unknown name fails the test but does not stop it, and the id is then 0
    // unless the lookup wrote to it.
    uint32_t Id(const std::string& name)
    {
        uint32_t id = 0;
        EXPECT_TRUE(mParameters.GetInstrumentParamDescProxy().FindParamIdByName(0, name, id)) << name;
        return id;
    }

    // The children carry nothing but their instrument number, which is what a preload compares.
    // The pack is filled because a pending preset without one does not count as pending.
    static PresetData HostPreset(const std::string& name, std::vector<int32_t> children)
    {
        PresetData preset;
        preset.mId.mName = name;
        preset.mId.mPack = "Pack";
        preset.mId.mInstrumentId = kHostInstrument;
        preset.mId.mMode = 1;
        for (int32_t instrument : children)
        {
            PresetDataId child;
            child.mInstrumentId = instrument;
            preset.mChildren.push_back(child);
        }
        return preset;
    }

    // The order of these three matters: the host is built on the parameters, and the manager,
    // declared last, uses both.
    FakeParameters mParameters;
    RecordingHost mHost{mParameters};
    std::unique_ptr<PresetManager> mManager;
};

} // namespace

// Opening the bracket silences the voices and then raises both loading flags; closing it lowers
// them in the same order and sends no second silence.
TEST_F(ManagerTest, LoadBracketWritesInOrderAndSilencesOnce)
{
    LoadContent(true);
    mManager->LoadPresetOnEngine(true, 0);
    EXPECT_TRUE(mManager->IsLoadingPreset());
    mManager->LoadPresetOnEngine(false, 0);
    EXPECT_EQ(mHost.mCalls,
              (std::vector<std::string>{"post 1 2 VST3_CtrlAllSoundsOff 1", "post 1 2 VST_PresetLoading 1",
                                        "post 1 2 PresetLoading 1", "post 1 2 VST_PresetLoading 0",
                                        "post 1 2 PresetLoading 0"}))
        << "all sounds off only, though all notes off exists too";
    EXPECT_FALSE(mManager->IsLoadingPreset());
}

// The fallback takes the same first place, ahead of the loading flags.
TEST_F(ManagerTest, LoadBracketFallsBackToAllNotesOff)
{
    LoadContent(false);
    mManager->LoadPresetOnEngine(true, 0);
    ASSERT_FALSE(mHost.mCalls.empty());
    EXPECT_EQ(mHost.mCalls.front(), "post 1 2 VST3_CtrlAllNotesOff 1");
}

// Preload is called again and again until it answers true. The first call posts the number of
// instruments asked for to EngineLoading, here 2, and later calls read that value back.
TEST_F(ManagerTest, PreloadWaitsForTheEngine)
{
    LoadContent();
    PresetData own;
    own.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
    // True means that there is nothing to wait for, so the load may go on at once.
    EXPECT_TRUE(mManager->Preload(own, 0)) << "only preset-host presets preload";
    EXPECT_TRUE(mHost.mCalls.empty());

    const PresetData three = HostPreset("A", {5, 6, 7});
    // Children go to slots 1 and 2, so instruments 5 and 6 are loaded and 7 is left out.
    EXPECT_FALSE(mManager->Preload(three, 0));
    EXPECT_TRUE(mManager->IsPreloading());
    EXPECT_EQ(mHost.mCalls,
              (std::vector<std::string>{"post 1 2 EngineLoading 2", "instrument 1 5", "instrument 2 6"}))
        << "three child slots load only the first two";
    // Any value above 0 still counts as loading, even one below a whole instrument.
    mParameters.SetFloat(Id("EngineLoading"), 0.5f);
    EXPECT_FALSE(mManager->Preload(three, 0));
    mParameters.SetFloat(Id("EngineLoading"), 0.0f);
    EXPECT_TRUE(mManager->Preload(three, 0)) << "done on the very call that reads 0";
    EXPECT_TRUE(mLog.Contains("[Controller] Preload done."));
    EXPECT_FALSE(mManager->IsPreloading());
    EXPECT_TRUE(mManager->IsLoadingPreset());
    // The call that finished the preload also opened the load bracket, so it is closed by hand
    // here before the next case.
    mManager->LoadPresetOnEngine(false, 0);

    // A preload for another set of instruments restarts when the first ends.
    mHost.mCalls.clear();
    EXPECT_FALSE(mManager->Preload(HostPreset("B", {5}), 1));
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string>{"post 1 2 EngineLoading 1", "instrument 1 5"}));
    mHost.mCalls.clear();
    mParameters.SetFloat(Id("EngineLoading"), 0.0f);
    // The engine reads 0, but what it finished is B's instrument 5 while C needs 9. The answer is
    // therefore false again, and a new preload starts in the same call.
    EXPECT_FALSE(mManager->Preload(HostPreset("C", {9}), 1));
    EXPECT_TRUE(mLog.Contains("[Controller] Another preload has been asked."));
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string>{"post 1 2 EngineLoading 1", "instrument 1 9"}));
    EXPECT_EQ(mManager->GetPreloadedPreset()->mId.mName, "C");

    // The reset writes 0 through the direct path with origin 3, where the preload posted its count
    // as a message.
    mManager->ResetEngineLoading();
    EXPECT_FALSE(mManager->IsPreloading());
    EXPECT_EQ(mHost.mCalls.back(), "direct 3 EngineLoading 0");
    // Cleared so that the waiting message can only come from the next call. The reset ended the
    // preload but not the preset load, so Preload still has to answer false.
    mLog.Clear();
    EXPECT_FALSE(mManager->Preload(HostPreset("D", {9}), 1)) << "a load without preload still runs";
    EXPECT_TRUE(mLog.Contains("[Controller] Preset loading in progress, waiting..."));
}

TEST_F(ManagerTest, DefaultPresetPaths)
{
    LoadContent();
    // Has to come before the root folder is read, so that both sides of the comparisons use the
    // same user folders.
    Vantrel::TestSupport::ScopedUserFolders folders(mFolder.Path() + "/user");
    const std::string root = Vantrel::JuceVantrelLib::GetPresetsRootFolder();
    const auto full = [](int32_t index) { return Vantrel::JuceVantrelLib::GetInstrumentFullName(index); };
    // The index alone picks one of four shapes: a new preset's path, no path at all, a factory
    // folder ending in a slash without a preset name, or the factory preset "Default".
    EXPECT_EQ(mManager->GetDefaultPresetPath(1), root + "/" + full(1) + "/New Preset/New Preset");
    EXPECT_EQ(mManager->GetDefaultPresetPath(10), "");
    EXPECT_EQ(mManager->GetDefaultPresetPath(22), root + "/" + full(22) + "/Factory/Factory/");
    EXPECT_EQ(mManager->GetDefaultPresetPath(2), root + "/" + full(2) + "/Factory/Factory/Default");
}

// A pending preset with a pack blocks both conversions, and each logs its own reason. Once the
// pack is empty the conversion runs, clears the pending preset and leaves the current one in mode
// 1.
TEST_F(ManagerTest, ConversionsWaitForAPendingLoad)
{
    LoadContent();
    PresetData pending = HostPreset("Pending", {});
    // The getter returns a reference, so this assignment changes the loader's own state.
    mManager->GetPresetLoader().GetPendingPreset() = pending;
    EXPECT_FALSE(mManager->ConvertSingleToMulti());
    EXPECT_FALSE(mManager->ConvertMultiToSingle(2));
    EXPECT_TRUE(mLog.Contains("Cannot convert to multi during a preset load"));
    EXPECT_TRUE(mLog.Contains("Cannot come back to single during a preset load"));
    pending.mId.mPack.clear();
    mManager->GetPresetLoader().GetPendingPreset() = pending;
    EXPECT_TRUE(mManager->ConvertSingleToMulti()) << "a pending preset without a pack does not block";
    EXPECT_TRUE(mManager->GetPresetLoader().GetPendingPreset().mId.mName.empty())
        << "the pending preset is cleared";
    EXPECT_EQ(mManager->mPresetState.mPreset.mId.mMode, 1);
}

// The stamp and the clearing are checked on the manager's current preset, and the stamp again in
// the file read back from disk, which shows that it was set before the file was written.
TEST_F(ManagerTest, SaveStampsTheBuildNumberAndClearsProductNumbers)
{
    LoadContent();
    PresetData preset;
    preset.mId.mName = "Saved";
    preset.mId.mPack = "Mine";
    preset.mId.mInstrumentId = static_cast<int32_t>(GetThisInstrumentId());
    preset.mId.mProductIds = {3, 4};
    preset.mId.mProductInfo = "info";
    // A child has product numbers of its own, so clearing those of the preset alone would not be
    // enough.
    PresetDataId child;
    child.mProductIds = {5};
    child.mProductInfo = "child";
    preset.mChildren.push_back(child);
    ASSERT_TRUE(mManager->SavePreset(preset, 0)) << mLog.All();
    EXPECT_EQ(mHost.mCalls.front(), "post 1 2 BuildNumber 0.015");
    EXPECT_FLOAT_EQ(mManager->mPresetState.mPreset.mParamValues["BuildNumber"], 0.015f);
    EXPECT_TRUE(mManager->mPresetState.mPreset.mId.mProductIds.empty());
    EXPECT_TRUE(mManager->mPresetState.mPreset.mId.mProductInfo.empty());
    EXPECT_TRUE(mManager->mPresetState.mPreset.mChildren.at(0).mProductIds.empty());
    EXPECT_TRUE(mManager->mPresetState.mPreset.mChildren.at(0).mProductInfo.empty());
    // The file lies below the presets folder in a folder with the instrument's full name; the
    // preset's id gives the rest of the path.
    const std::string file = Vantrel::JuceVantrelLib::GetPresetFilePath(
        preset.mId, mManager->mPresetsFolder + "/" +
                        Vantrel::JuceVantrelLib::GetInstrumentFullName(GetThisInstrumentId()));
    PresetData read;
    ASSERT_TRUE(Vantrel::JuceVantrelLib::ReadPresetFile(file, read, false, false)) << file;
    EXPECT_FLOAT_EQ(read.mParamValues["BuildNumber"], 0.015f);
}

TEST_F(ManagerTest, SecondSlotOrEffectsAndForwardedQueries)
{
    LoadContent();
    // The selector that the content lacks is logged and passed over, and the answer then rests on
    // the second bus and the number of children.
    EXPECT_FALSE(mManager->UsesSecondSlotOrEffects());
    EXPECT_TRUE(mLog.Contains("Unknown parameter FXBus1_FX1_SELECTOR"));
    // Any selector value other than 0 counts as an effect in use.
    mParameters.SetFloat(Id("FXBus2_FX1_SELECTOR"), 0.5f);
    EXPECT_TRUE(mManager->UsesSecondSlotOrEffects());
    mParameters.SetFloat(Id("FXBus2_FX1_SELECTOR"), 0.0f);
    // With the selector back at 0, the two children alone make the answer true.
    mManager->mPresetState.mPreset = HostPreset("Two", {5, 6});
    EXPECT_TRUE(mManager->UsesSecondSlotOrEffects());

    // The lookup goes from the display name to the parameter's own name, and an unknown one gives
    // an empty string.
    EXPECT_EQ(mManager->GetParameterDisplayName("Drive Amount"), "Drive");
    EXPECT_EQ(mManager->GetParameterDisplayName("Nothing"), "");
    float value = 0.0f;
    EXPECT_FALSE(mManager->GetPreferenceValue("Zoom", value));
    EXPECT_EQ(mManager->SetPreferenceValue("Zoom", 1.5f), 1.5f);
    EXPECT_TRUE(mManager->GetPreferenceValue("Zoom", value));
    EXPECT_EQ(value, 1.5f);
    // The manager's controller flag is the host's MIDI learn state.
    mHost.mLearn = true;
    EXPECT_TRUE(mManager->GetControllerFlag());
    EXPECT_TRUE(mManager->IsSpecialParameter(172));
    EXPECT_FALSE(mManager->IsSpecialParameter(171));
    mHost.mCalls.clear();
    mManager->SetLiveValue(0.75f);
    mManager->SetEditedSlot(2);
    mManager->SelectLiveEntry(true, 3);
    // Each of the three setters reaches the host as one call: a direct write with origin 2, the
    // slot's page, and the filter display with true passed as 1.
    EXPECT_EQ(mHost.mCalls, (std::vector<std::string>{"direct 2 MapFilterMode 0.75", "gui 2", "filter 1 3"}));

    // Without an edit controller every forwarded query answers neutrally.
    PresetManager alone(mParameters);
    // True at once, since without a host nothing can be loaded and a caller would otherwise wait
    // for ever.
    EXPECT_TRUE(alone.Preload(HostPreset("X", {5}), 0));
    EXPECT_FALSE(alone.GetPreferenceValue("Zoom", value));
    EXPECT_FALSE(alone.GetControllerFlag());
    EXPECT_EQ(alone.GetParameterDisplayName("Drive Amount"), "");
    // The loading state is the manager's own, so it changes even with no one to post the flags to.
    alone.LoadPresetOnEngine(true, 0);
    EXPECT_TRUE(alone.IsLoadingPreset());
}

namespace
{

// A bank of made-up patches whose values depend on the patch number: Drive is 0 for patch 0 and
// 0.2 for patch 2. The name lookup has no range check, so the number must lie below the patch
// count.
class FakeSysEx : public ISysExBankParser
{
public:
    explicit FakeSysEx(std::vector<std::string> names) : mNames(std::move(names)) {}
    bool Open(const std::string&) override { return true; }
    int32_t GetPatchCount() override { return static_cast<int32_t>(mNames.size()); }
    std::string GetPatchName(int32_t patch) override { return mNames[static_cast<std::size_t>(patch)]; }
    std::map<std::string, float> GetFloatValues(int32_t patch) override { return {{"Drive", 0.1f * patch}}; }
    std::map<std::string, std::string> GetDataValues(int32_t) override { return {{"Blob", "ab"}}; }

private:
    std::vector<std::string> mNames;
};

} // namespace

// Covers a bank with no parser, one with a single patch and one with several, since the number of
// patches decides how the presets are named.
TEST_F(ManagerTest, SysExBankImportNamesItsPatches)
{
    LoadContent();
    std::vector<PresetData> presets;
    EXPECT_FALSE(mManager->CanImportBankFile("/x/Bank.syx", presets)) << "the controller has no parser";
    mManager->ImportBankFile("/x/Bank.syx", presets);
    EXPECT_TRUE(presets.empty());

    struct SCase
    {
        std::vector<std::string> mPatches;
        std::vector<std::string> mNames;
    };
    // A lone patch keeps its name without the slash. Several get a two-digit number from 01 in
    // front, and "?*", which has no usable character, takes the bank file's name: "02 Bank".
    const std::vector<SCase> cases = {
        {{"Lead/Pad"}, {"LeadPad"}},
        {{"A", "?*", "C"}, {"01 A", "02 Bank", "03 C"}},
    };
    for (const SCase& test : cases)
    {
        // The factory makes a new parser on each request, so the check and the import do not share
        // one. It holds the row by reference and is replaced in the next round.
        mHost.mParserFactory = [&test] { return std::make_unique<FakeSysEx>(test.mPatches); };
        EXPECT_TRUE(mManager->CanImportBankFile("/x/Bank.syx", presets));
        // Emptied so that the count below is that of the import alone.
        presets.clear();
        mManager->ImportBankFile("/x/Bank.syx", presets);
        ASSERT_EQ(presets.size(), test.mNames.size());
        for (std::size_t i = 0; i < presets.size(); ++i)
        {
            EXPECT_EQ(presets[i].mId.mName, test.mNames[i]);
            EXPECT_EQ(presets[i].mId.mType, "Keys");
            EXPECT_EQ(presets[i].mId.mSoundDesigner, "SysEx");
            EXPECT_EQ(presets[i].mStringParams["Blob"], "ab");
            // The import also writes each preset to disk; filling the list would not be enough.
            EXPECT_TRUE(fs::exists(Vantrel::JuceVantrelLib::GetPresetFilePath(
                presets[i].mId, mManager->mPresetsFolder + "/" +
                                    Vantrel::JuceVantrelLib::GetInstrumentFullName(GetThisInstrumentId()))));
        }
        // Searching back from position 0 makes this a test of the beginning only, so whatever
        // follows "Bank_Sysex" in the pack's name is left open.
        EXPECT_EQ(presets.front().mId.mPack.rfind("Bank_Sysex", 0), 0u);
    }
}
