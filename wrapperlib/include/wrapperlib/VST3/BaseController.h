#pragma once

#include "instrument/ProcessorInterface/ParamValue.h"
#include "jucevantrellib/Midi/IMidiAssignmentManager.h"
#include "jucevantrellib/Preset/PresetData.h"
#include "wrapperlib/Midi/IHardwareDisplayOwner.h"
#include "wrapperlib/Midi/MidiDeviceSearch.h"
#include "wrapperlib/Midi/MidiOutPort.h"
#include "wrapperlib/Midi/OutputHWDisplay.h"
#include "wrapperlib/Midi/OutputMidiManager.h"
#include "wrapperlib/Params/BaseParameter.h"
#include "wrapperlib/Params/IParamListener.h"
#include "wrapperlib/Params/IParamManager.h"
#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/Params/ParamMappingMgr.h"
#include "wrapperlib/Params/Preferences.h"
#include "wrapperlib/Params/VstParam.h"
#include "wrapperlib/VST3/ComputerKeyboardNotes.h"
#include "wrapperlib/VST3/ControllerChannel.h"
#include "wrapperlib/VST3/ControllerStepQueue.h"
#include "wrapperlib/VST3/EditorSeam.h"
#include "wrapperlib/VST3/HostChangeQueue.h"
#include "wrapperlib/VST3/HostKeyColourNotifier.h"
#include "wrapperlib/VST3/IPresetManagerHost.h"
#include "wrapperlib/VST3/ParamActionFactory.h"
#include "wrapperlib/VST3/PresetManager.h"
#include "wrapperlib/VST3/ProjectManager.h"
#include "wrapperlib/VST3/SlotSeams.h"
#include "wrapperlib/VST3/StandaloneHost.h"
#include "wrapperlib/VantrelProcessor/MappedMoveLedger.h"

#include "platform/vst3/MessageThread.h"

#include <juce_events/juce_events.h>

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::WrapperLib
{

class BaseController;

// Brings parameter changes onto the message thread.
class BaseControllerMessageListener : public juce::MessageListener
{
public:
    class PostParamMessage : public juce::Message
    {
    public:
        PostParamMessage(int32_t kind, int32_t origin, uint32_t id, const ParamValue& value)
            : mKind(kind), mOrigin(origin), mId(id), mValue(value)
        {
        }
        int32_t mKind;
        int32_t mOrigin;
        uint32_t mId;
        ParamValue mValue;
    };

    // A parameter change whose display updates run on the message thread.
    class DisplayUpdateMessage : public juce::Message
    {
    public:
        DisplayUpdateMessage(uint32_t id, const ParamValue& value, int32_t origin)
            : mId(id), mValue(value), mOrigin(origin)
        {
        }
        void Run(BaseController& controller) const;
        uint32_t mId;
        ParamValue mValue;
        int32_t mOrigin;
    };

    // Asks the message thread to apply the host changes waiting for it. One
    // message is made per controller and posted again for every drain.
    class ApplyHostChangesMessage : public juce::Message
    {
    };

    explicit BaseControllerMessageListener(BaseController* controller) : mController(controller) {}
    void handleMessage(const juce::Message& message) override;

private:
    BaseController* mController;
};

// The bundle's message thread and one reference on JUCE's library for the
// controller's whole life (the initialiser class is final: a member).
struct SControllerLibraryScope
{
    Vst3::MessageThread::Reference mMessageThread;
    juce::ScopedJuceInitialiser_GUI mLibrary;
};

// The user-interface library's start and end: install runs when the first
// controller acquires the library, release when the last one lets it go,
// both on the bundle's message thread. The library links them in; with
// nothing registered (a build without it) neither runs.
using GuiLibraryHook = void (*)();
void RegisterGuiLibraryHooks(GuiLibraryHook install, GuiLibraryHook release);

// The host-facing edit controller: slot 0's parameters for the host, the
// host MIDI mapping with MIDI learn, the messages with the audio component,
// the controller's half of the state, the preferences, the MIDI-learn files
// and the hardware controllers' MIDI output and display.
//
// Seams: the editor (EditorSeam.h: without the editor library createView
// answers null; the look and feel comes through RegisterGuiLibraryHooks), the creators of
// the parameter actions (ParamActionFactory.h), the display updates of
// listened parameters (OnParamChanged), the slot instruments' user interfaces, the preset browser's
// selections (no browser is created).
class BaseController : private SControllerLibraryScope,
                       public Steinberg::Vst::EditControllerEx1,
                       public Steinberg::Vst::IMidiMapping,
                       public IParamManager,
                       public JuceVantrelLib::IMidiAssignmentManager,
                       public IParamListener,
                       public IParametersModifier,
                       public IHardwareDisplayOwner,
                       public IProcessorFeedbackSink,
                       public IPresetManagerHost,
                       public JuceVantrelLib::StandaloneHostNotifier,
                       public JuceVantrelLib::IStandaloneHostListener,
                       public IKeyboardNoteSink,
                       public IActionHost
{
public:
    // Change origins (ChangeOrigin).
    static constexpr int32_t kOriginHost = ChangeOrigin::kHost;
    static constexpr int32_t kOriginState = ChangeOrigin::kState;
    static constexpr int32_t kOriginController = ChangeOrigin::kController;
    static constexpr int32_t kOriginEngineLoadingReset = ChangeOrigin::kEngineLoadingReset;
    static constexpr int32_t kOriginPreset = ChangeOrigin::kPreset;
    static constexpr int32_t kOriginHostMidi = ChangeOrigin::kHardwareMidi;
    static constexpr int32_t kOriginTakeoverDisplay = ChangeOrigin::kDisplayOnly;
    static constexpr int32_t kOriginMapping = ChangeOrigin::kMappingAmount;
    static constexpr int32_t kFirstRegistrationToken = ChangeOrigin::kFirstRegistrationToken;
    // Two tokens handed out one after the other are this far apart.
    static constexpr int32_t kRegistrationTokenStep = 2;

    static constexpr uint32_t kMidiChannelCount = 16;
    static constexpr uint32_t kMidiControllerCount = 130;
    static constexpr uint32_t kMidiAssignParamId = 0x80000001u;
    static constexpr uint32_t kSelectedForAssignmentParamId = 0x80000002u;
    static constexpr uint32_t kMidiChannelParamId = 0x80000003u;
    static constexpr uint32_t kMidiAssignmentChangedParamId = 0x80000004u;
    static constexpr const char* kStateModifiedKey = "__STATE__RESERVED__MODIFIED";
    static constexpr const char* kAudioUnitWrapperHostName = "VST3-AU Wrapper";
    static constexpr const char* kAaxWrapperHostName = "Vantrel AAX Wrapper";
    static constexpr const char* kStandaloneHostName = "Standalone Vantrel";
    // The folder name of the per-user files (preferences, the user's MIDI-learn copy).

    BaseController();
    ~BaseController() override;

    static Steinberg::FUnknown* CreateInstance(void* context);

    // Test-only: the product name that the constructor takes instead of the
    // module file's (test executables are not the bundle). Empty: the module's.
    static void SetProductNameOverride(const std::string& name);
    // Test-only: the MIDI output devices that controllers created from now on
    // use instead of the system's. Null: the system's.
    static void SetMidiOutDevicesOverride(std::shared_ptr<IMidiOutDevices> devices);

    // Edit controller.
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* stream) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* stream) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* stream) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    // Every name gets the editor; null without the editor library.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool onlyCheck) override;
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType, Steinberg::Vst::BusDirection,
                                               Steinberg::int32, Steinberg::int32,
                                               Steinberg::Vst::UnitID& unitId) override
    {
        unitId = 0;
        return Steinberg::kResultOk;
    }

    // Host MIDI mapping.
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex,
                                                              Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

    // Parameters (IParametersModifier).
    float GetVstValue(uint32_t id) override { return GetVstParameterValue(id); }
    void SetVstValue(uint32_t id, int32_t origin, float value) override;
    void GetInternalValue(uint32_t id, uint32_t& size, const void*& data) override;
    bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) override;
    float GetVstParameterValue(uint32_t id);

    // IParamManager.
    JuceVantrelLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return this; }
    void SetLastSelectedParameterId(uint32_t id, bool unassign, bool toggle, SmartComponent* anchor) override;
    int32_t MIDICCAssignmentParamChanged() override { return GetSelectedForAssignment(); }
    void BeginParamEdit(uint32_t id) override;
    void EndParamEdit(uint32_t id) override;
    bool SetParamFromX(int32_t origin, uint32_t id, const ParamValue& value) override;
    void SetParamName(uint32_t id, const std::string& name) override;
    void SetParamDefaultValue(uint32_t id, float value) override;
    void SetParamUnit(uint32_t id, const std::string& unit) override;
    uint32_t RegisterController(uint32_t id, IParamListener* listener) override;
    void UnregisterController(uint32_t id, IParamListener* listener) override;
    void ChangeRegisteredController(IParamListener* listener, uint32_t oldId, uint32_t newId) override;
    BaseParameter* GetParamInterface(uint32_t id) override;
    BaseParameter* GetInternalParamInterface(uint32_t entry) override;
    BaseParameter* GetHardwareParamInterface(uint32_t entry, uint32_t slot) override;
    BaseParameter* GetHelperParamInterface(uint32_t entry, uint32_t slot) override;
    // The token that RegisterController handed out last, for listeners that
    // must recognise their own changes.
    uint32_t TakeRegistrationToken() override;
    // The token after the given one: 10, 12, 14, ... and after 2^32 - 2 again
    // 10, so no token is one of the fixed origins below kFirstRegistrationToken.
    static uint32_t NextRegistrationToken(uint32_t token);

    // MIDI-learn model.
    bool IsAftertouchController(int32_t cc) override { return cc == 128; }
    bool IsPitchBendController(int32_t cc) override { return cc == 129; }
    // The helper parameters cover 16 channels of 130 controllers each.
    bool IsMIDIConfigLayoutSupported(int32_t channel, int32_t cc) override
    {
        return channel == 16 && cc == 130;
    }
    bool IsMIDILearnActive() override;
    uint32_t GetMIDIAssignParamId() override { return kMidiAssignParamId; }
    uint32_t GetMIDIAssignmentChangedParamId() override { return kMidiAssignmentChangedParamId; }
    std::string GetParamName(uint32_t id) override { return GetDescriptor(id).mName; }
    bool AcceptsLearnController(int32_t, int32_t) { return true; }
    bool SetMIDICCAssigned(int32_t paramId, int32_t cc, int32_t channel, bool controller) override;
    void SetMIDICCRelative(bool relative, int32_t cc, int32_t channel, bool controller) override;
    void SetMIDICCRange(int32_t cc, int32_t channel, bool controller, float min, float max) override;
    void CommitMIDIConfigEdits() override;
    int32_t GetAssignedParamId(int32_t cc, int32_t channel, bool controller);
    int32_t GetSelectedForAssignment();
    // Opens the MIDI assignment dialog of the parameter beside the anchor
    // (a disabled anchor only refreshes it); nothing without an editor.
    virtual void ShowMidiAssignDialog(uint32_t id, SmartComponent* anchor);
    virtual void HideMidiAssignDialog();
    // After an assignment of the parameter changed.
    void RefreshMidiAssignDialog(int32_t id);
    // True when the pair was assigned to the selected parameter by this call.
    bool LearnIncomingController(int32_t cc, int32_t channel);

    // Display updates of the listened parameters: key states and colours
    // for the host, the split point, the hardware display and buttons, the
    // editor settings. Off the message thread the rules are posted there;
    // key messages keep the calling thread.
    void OnParamChanged(uint32_t id, const ParamValue& value, int32_t origin) override;
    void UpdateDisplays(uint32_t id, const ParamValue& value, int32_t origin);
    void ApplyDisplayRules(uint32_t id, const ParamValue& value, int32_t origin);
    // Whether id is slot 0's helper (internal) parameter of the entry.
    bool IsSlotHelper(uint32_t entry, uint32_t id) const;
    bool IsSlotInternal(uint32_t entry, uint32_t id) const;
    // The rules' groups; false when id is none of the group's.
    bool ApplyEditorSetting(uint32_t id, float v);
    bool ApplyBrowsingHelper(uint32_t id, float v, bool fromHardware,
                             JuceVantrelLib::IPresetBrowserController* browser);
    void ApplyHardwareControl(uint32_t id, float v, bool fromHardware,
                              JuceVantrelLib::IPresetBrowserController* browser);
    void PlayComputerKeyboardNote(int32_t keyOffset, bool on) override;
    void ShiftPartOctave(int32_t part, int32_t step);
    void SetHardwareFilterDisplay(int32_t skip, float index) override;
    bool IsDorvikController() const;
    // True while the preset manager's browser is a store controller whose
    // store page is open; never in this product, whose browser has no store.
    bool IsSoundStoreOpen();
    void ResetSplitAssignState() override;
    void EndLearningOnLoad() override;
    // The browse helpers of hardware encoders: preset and filter browsing
    // swap with the browser's filter mode; an encoder value becomes -1, 0, +1.
    void RedirectBrowseHelper(uint32_t& id);
    int32_t GetBrowseEncoderStep(uint32_t id, float value);
    // The standalone application's exchange about the hardware port.
    void SetListener(JuceVantrelLib::IStandaloneHostListener* listener) override;
    void OnStandaloneHostMessage(int32_t code, const char* text, size_t size) override;

    // The editor's root view and the slots' UI builders (see SlotSeams.h).
    void SetRootView(std::unique_ptr<ISlotRootView> root) { mRootView = std::move(root); }
    ISlotRootView* GetRootView() const { return mRootView.get(); }
    void SetSlotUIBuilder(uint32_t slot, std::unique_ptr<ISlotUIBuilder> builder)
    {
        mSlots[slot].mUIBuilder = std::move(builder);
    }
    ISlotUIBuilder* GetSlotUIBuilder(uint32_t slot) const { return mSlots[slot].mUIBuilder.get(); }
    void SetSlotUIBuilderFactory(SlotUIBuilderFactory factory) { mSlotUIBuilderFactory = std::move(factory); }

    // The instruments of slots 1 and 2 and their interfaces; every other
    // slot is ignored.
    void LoadInstrumentInSlot(uint32_t slot, int32_t instrument) override;
    void ShowSlotGUI(int32_t slot) override;
    virtual void UnloadSlotGUI(uint32_t slot);
    virtual bool BuildSlotGUI(uint32_t slot, const std::string& name, bool imageCache);
    // The last build error of the slot's builder; throws std::runtime_error
    // without a builder.
    virtual std::string GetSlotUIBuilderContext(uint32_t slot);
    // Editor creation in a host that shows key colours: a new refresh timer
    // replaces the old one; its one tick, 500 ms later, sends every key
    // colour and key state again.
    void StartKeyColourRefresh();
    bool IsKeyColourRefreshRunning() const
    {
        return mKeyColourUpdaterTimer && mKeyColourUpdaterTimer->isTimerRunning();
    }
    // The mono flags of the slot's parameters (the processor reported mono).
    void ApplyMonoMode(uint32_t slot);
    void ApplyResolutionToSlotGUIs(const std::string& resolution);
    const std::string& GetSlotInstrumentName(uint32_t slot) const { return mSlots[slot].mInstrumentName; }
    const std::string& GetSlotGuiName(uint32_t slot) const { return mSlots[slot].mGuiName; }

    // Hardware display (its owner's view of the parameters).
    int32_t GetHardwareDisplayParamId() override;
    bool GetDisplayParamInfo(int32_t paramId, SDisplayParamInfo& info) override;
    std::string GetMappingName(int32_t paramId) override;
    int32_t GetMappedParamId(int32_t paramId) override;
    // The display name (the descriptor's name when it has none).
    std::string GetParamName(int32_t paramId) override;
    void ShowHardwareDisplayText(const std::string& text) override { mOutputHWDisplay.ShowText(text); }

    // Parameter lookup, delivery to the message thread.
    BaseParameter* GetParameter(uint32_t id);
    void PostParamMessage(int32_t kind, int32_t origin, uint32_t id, const ParamValue& value) override;
    void PostParamMessage(int32_t kind, int32_t origin, int32_t id, const ParamValue& value) override
    {
        PostParamMessage(kind, origin, static_cast<uint32_t>(id), value);
    }
    void HandleParamMessage(int32_t kind, int32_t origin, uint32_t id, const ParamValue& value);

    // Host parameter list.
    void CreateAndAddAllParameters(uint32_t slot, int32_t instrumentIndex);
    void AddProgramList();

    // Messages with the audio component.
    bool ApplyParameterFromProcessor(const void* data, uint64_t size, uint32_t id);
    // The audio component's own threads, through the in-process channel.
    bool ReceiveFromProcessor(const void* data, uint64_t size, uint32_t id) override
    {
        return ApplyParameterFromProcessor(data, size, id);
    }
    // Makes, on the calling (host) thread, the host calls that the message
    // thread asked for since the last host call: the message thread never
    // calls the host itself.
    void FlushHostCalls();
    bool SendInternalParamToProcessor(const void* data, uint64_t size, uint32_t id);

    // State.
    Steinberg::tresult setStateFromPresetData(const JuceVantrelLib::PresetData& preset, bool finish,
                                              bool checkModified);

    // Steps of initialize.
    void CheckInstrumentNames();
    bool InitDatabase(std::vector<int32_t>& ids);
    void CreateAndAddAllParamActions(uint32_t slot, const std::string& instrumentName);
    // Creates the actions of the elements below node (an actions file's
    // "rootnode") for the slot; included files are walked in place.
    void BuildActionsNode(uint32_t slot, const XmlNode* node, JuceVantrelLib::DeclarativeUI::SShared& shared);
    // The samples manager's description of an instrument: a slot's manager,
    // or only the "samplesmanager" element of the instrument's actions file.
    bool GetSamplesManagerDescription(int32_t instrument, SSamplesDescription& out);
    void GetPresetFilesToExport(JuceVantrelLib::PresetData& preset,
                                std::vector<JuceVantrelLib::FileToExport>& files) override;
    void ResolvePresetFilesToImport(JuceVantrelLib::PresetData& preset,
                                    std::vector<JuceVantrelLib::FileToImport>& files) override;
    const std::vector<std::unique_ptr<IParamAction>>& GetParamActions(uint32_t slot) const
    {
        return mSlots[slot].mParamActions;
    }
    ISamplesManagerAction* GetSamplesManager(uint32_t slot) const
    {
        return mSlots[slot].mSamplesManager.get();
    }
    void CreatePresetBrowser(const std::string& databasePath, const std::vector<std::string>& instruments,
                             bool soundStore);
    void ResetHardwareFilterDisplay();
    // A slot's parameter name to its id (0xFFFFFFFF when none, also for a
    // slot out of range or without an instrument).
    std::function<uint32_t(const std::string&)> GetFunParamNameToId(uint32_t slot = 0) override;

    // What the parameter actions use besides the above (IActionHost).
    const SParamDescriptor& GetDescriptor(uint32_t id) const override
    {
        return IParametersModifier::GetDescriptor(id);
    }
    const InstrumentParamDescProxy& GetParamDescProxy() const override { return mParamDescProxy; }
    float GetParamValue(uint32_t id) override { return IParametersModifier::GetParamValue(id); }
    void SetParamValue(uint32_t id, int32_t origin, float value) override
    {
        IParametersModifier::SetParamValue(id, origin, value);
    }
    bool GetInternalParamId(uint32_t entry, int32_t& id, uint32_t slot) const override
    {
        return IParametersModifier::GetInternalParamId(entry, id, slot);
    }
    bool GetHelperParamId(uint32_t entry, int32_t& id, uint32_t slot) const override
    {
        return IParametersModifier::GetHelperParamId(entry, id, slot);
    }
    // True while the preset manager loads or preloads a preset.
    bool IsPresetLoading() override;
    bool HasPresetManager() override { return mPresetManager != nullptr; }
    void AddPresetListener(PresetManagerListener* listener) override;
    void RemovePresetListener(PresetManagerListener* listener) override;

    // Preferences.
    bool ApplyPreferencesToParameters();
    void SaveParamsToPrefFile(int32_t id);
    void SavePreferencesIfDirty();
    bool ReloadPreferences() { return mPreferences.Load(); }
    bool GetGuiPreference(const std::string& name, float& value) const override
    {
        return mPreferences.GetGuiPref(name, value);
    }
    void SetGuiPreference(const std::string& name, float value) override
    {
        mPreferences.SetGuiPref(name, value);
    }

    // Projects (forwarded to the project manager when it exists).
    void SaveCurrentProject();
    void SaveProject(const std::string& name);
    void DeleteProject(const std::string& name);
    void LoadProject(const std::string& name);
    void ImportProject(const std::string& path);
    void ExportProject(const std::string& name, const std::string& destination);
    void ReloadCurrentProject();
    void NewProject();
    void LoadDemoProject();
    // The project name for the editor's project label.
    void ShowProjectMessage(const std::string& name) override;

    // The editor (see EditorSeam.h): the main interface, built once and
    // kept until terminate, and the host's editor view around it.
    virtual bool BuildGUI(int32_t option);
    // The user-interface library's look and feel, installed once per process
    // by the first editor's build (BuildGUI calls it).
    void InstallLookAndFeel();
    virtual bool DumpParameterNames(uint32_t slot);
    virtual Steinberg::Vst::EditorView* createView();
    virtual void SetGUIVisible(bool visible);
    virtual void CreateViewComp();
    virtual void CreateUIBuilder(uint32_t slot, const std::string& name, ISlotComponent* root);
    void editorDestroyed(Steinberg::Vst::EditorView* editor) override;
    void editorAttached(Steinberg::Vst::EditorView* editor) override;
    void editorRemoved(Steinberg::Vst::EditorView* editor) override;
    Steinberg::Vst::EditorView* GetPlugView() const { return mPlugView; }
    IControllerEditor* GetEditor() const { return mEditor.get(); }

    // What the preset manager asks of the controller besides the above.
    void ClearMappingBaseValues(uint32_t slot) override { mParamMappingMgr.ClearBaseValues(slot); }
    void RestartComponent(int32_t flags) override;

    bool IsAudioUnitHost() const { return mHostName == kAudioUnitWrapperHostName; }
    bool IsStandaloneHostName() const { return mHostName == kStandaloneHostName; }

    // Read-only views for tests and the bench tool.
    const std::string& GetParamXmlPath() const { return mParamXML; }
    const std::string& GetHostNameText() const { return mHostName; }
    int32_t GetStateSyncStep() const { return mStateSyncStep.load(); }
    bool IsApplyingPresetData() const { return mApplyingPresetData.load(); }
    bool IsPresetModified() const { return mPresetManager && mPresetManager->mPresetState.mModified; }
    void SetPresetModified(bool modified)
    {
        if (mPresetManager)
        {
            mPresetManager->mPresetState.mModified = modified;
        }
    }
    PresetManager* GetPresetManager() { return mPresetManager.get(); }
    ProjectManager* GetProjectManager() { return mProjectManager.get(); }
    // Not owned; set only by a host integration that shows key colours.
    void SetHostKeyColourNotifier(HostKeyColourNotifier* notifier) { mHostKeyColourNotifier = notifier; }
    HostKeyColourNotifier* GetHostKeyColourNotifier() const { return mHostKeyColourNotifier; }
    OutputMidiManager& GetOutputMidiManager() { return mOutputMidiManager; }
    // Joins the connected-controller search started by initialize; its
    // answer then waits on the message thread.
    void WaitForControllerSearch() { mControllerSearch.Wait(); }
    ParamMappingMgr& GetParamMappingMgr() { return mParamMappingMgr; }
    const std::string& GetGuiXmlPath() const { return mGUIXML; }
    const std::string& GetControllersMidiFile() const { return mControllersMidiFile; }
    // The per-user copy of the MIDI-learn configurations; empty without a user folder.
    static std::string GetUserMidiLearnFilePath();
    uint32_t GetPreferencesWriteCount() const { return mPreferenceWrites; }
    uint32_t GetFirstMidiHelperId() const;
    static uint32_t GetGuiUserCount();
    // How many host MIDI controller changes made off the message thread can
    // wait for it; a change beyond them is dropped and reported.
    static constexpr uint32_t kWaitingControllerCapacity = 4096;

    OBJ_METHODS(BaseController, EditControllerEx1)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IMidiMapping)
    DEF_INTERFACE(Steinberg::Vst::IUnitInfo)
    END_DEFINE_INTERFACES(EditControllerEx1)
    REFCOUNT_METHODS(EditControllerEx1)

private:
    // Guards the peer pointer and the scratch attribute list of outgoing messages.
    std::mutex mPeerMutex;

    class PreferencesTimer : public juce::Timer
    {
    public:
        explicit PreferencesTimer(BaseController& owner) : mOwner(owner) {}
        void timerCallback() override { mOwner.SavePreferencesIfDirty(); }

    private:
        BaseController& mOwner;
    };

    class KeyColourUpdaterTimer : public juce::Timer
    {
    public:
        explicit KeyColourUpdaterTimer(BaseController& owner) : mOwner(owner) {}
        void timerCallback() override
        {
            stopTimer();
            mOwner.NotifySlotParameters(0, kOriginController);
        }

    private:
        BaseController& mOwner;
    };

    // What the mapping manager reads of the preset manager, for the whole
    // life of the controller: the preset manager's answers while it exists,
    // neutral ones before initialize and after terminate.
    class MappingSource : public IMappingPresetSource
    {
    public:
        explicit MappingSource(BaseController& owner) : mOwner(owner) {}
        void AddListener(PresetManagerListener* listener) override;
        void RemoveListener(PresetManagerListener* listener) override;
        bool IsPresetLoading() const override;
        int32_t GetPresetMode() const override;
        bool AreMacrosLinked() const override;
        int32_t GetLastPartSlot() const override;
        SReloadState GetReloadState() const override;
        int32_t GetSlot0InstrumentIndex() const override;
        bool SelectPartFromHardware(int32_t controllerSlot, int32_t part, std::string& text) override;
        int32_t GetSelectedPart() const override;

    private:
        IMappingPresetSource* Source() const;

        BaseController& mOwner;
    };

    struct SSlot
    {
        int32_t mInstrumentIndex = 0;
        std::string mInstrumentName;
        std::string mGuiName;
        std::vector<std::unique_ptr<InternalParam>> mInternalParameters;
        // Slots 1 and 2 only: slot 0's are the SDK container's.
        std::vector<Steinberg::IPtr<VstParam>> mVstParameters;
        std::vector<std::unique_ptr<IParamAction>> mParamActions;
        std::unique_ptr<ISamplesManagerAction> mSamplesManager;
        std::unique_ptr<ISlotUIBuilder> mUIBuilder;
    };

    void LoadDescriptionFiles(const std::string& name);
    void AcquireGuiLibrary();
    void ReleaseGuiLibrary();
    bool IsGuiUser() const;
    // The user-interface library's image singletons, through the registered
    // hooks, released by the last controller.
    void ReleaseSkinSingletons();
    // Both wait for the messages posted so far.
    void StartPreferencesTimer();
    void StopPreferencesTimer();
    // Runs the function on the message thread (at once when called there)
    // and waits; its exception is rethrown on the calling thread.
    static void RunOnMessageThreadAndWait(const std::function<void()>& function);
    // helperHeld: the helper took the value already, when the host set it.
    Steinberg::tresult HelperParamChanged(uint32_t id, float value, bool helperHeld = false);
    bool IsReportedMove(uint32_t target);
    // A host value that the parameter already holds, applied on the message
    // thread as the host's change; previous is what it held before the host
    // wrote it (for the modified mark).
    void ApplyHostValue(VstParam& parameter, uint32_t id, double value, float previous);
    // Whether the host's value is the component's newest learned move of id.
    bool IsLearnedMove(uint32_t id, double value) const;
    // Inside the host's call: the newest learned move, once, as a gesture.
    void TellLearnedMove(uint32_t id, double value);
    // The parameter MIDI learn teaches now, for the component.
    void UpdateLearnTarget();
    // Message thread: a switch of MIDI learn, on or off, clears the pick.
    void DropPickOnLearnSwitch();
    // Off the message thread: the host's value waits for the message thread,
    // which is asked once to apply everything waiting. False when it cannot
    // wait (no room for the id, no message thread).
    bool QueueHostValue(uint32_t id, double value, float previous);
    // Whether changes made off the message thread can wait for it.
    bool CanQueueHostChanges() const;
    // Message thread: a host value for the parameter resets the position of
    // the MIDI helper assigned to it, if any.
    void ForgetHelperPosition(uint32_t id);
    // Off the message thread: a MIDI helper's value waits, in order, for the
    // message thread. False when there is no message thread to wait for.
    bool QueueControllerChange(uint32_t id, float value);
    // Asks the message thread, once, to apply everything waiting.
    void RequestHostChangesDrain();
    // Message thread: the MIDI helpers' values waiting, in order.
    void ApplyWaitingControllerChanges();

public:
    // Message thread: applies the host changes waiting, oldest first, then
    // the MIDI controllers' changes waiting, in the order they came.
    void ApplyWaitingHostChanges();

private:
    void PostAssignmentRecord(int32_t paramId, int32_t cc, int32_t channel, bool controller);
    bool IsAaxWrapperHost() const { return mHostName == kAaxWrapperHostName; }
    int32_t ChannelItemIndex(uint32_t id);
    // Whether the host's MIDI mapping takes this channel now.
    bool IsMappedChannel(int32_t channel);
    // The host reads the MIDI mapping again when "MIDI Channel" changed it.
    void OnMidiChannelChanged();
    void ApplyPreloadedPreset(bool install);
    void FinishPresetDataApply();
    bool SendStateSynchronisation(int32_t step);
    // The state of either host call, applied before it returns.
    Steinberg::tresult RestoreFromHost(Steinberg::IBStream* stream, bool componentState);
    void FinishStateSynchronisation(bool tellProcessor);
    enum class eHostCall
    {
        kPerformEdit,
        kBeginEdit,
        kEndEdit,
        kRestart,
        kNotify
    };
    // A call into the host: made at once on a host thread, queued for the
    // next host call on the message thread.
    Steinberg::tresult CallHost(eHostCall kind, uint32_t id, double value = 0.0,
                                Steinberg::IPtr<Steinberg::Vst::IMessage> message = nullptr);
    Steinberg::tresult MakeHostCall(eHostCall kind, uint32_t id, double value,
                                    Steinberg::Vst::IMessage* message);
    void SendChannelToken();
    // A new message encoded under the peer's lock, and the peer.
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint>
    EncodeForPeer(const std::function<bool(Steinberg::Vst::IMessage*)>& encode, bool& encoded);
    // A host's restore replaces every value an edit still waiting would send.
    void DropWaitingEdits();
    bool DeliverParamMessage(int32_t kind, int32_t origin, uint32_t id, const ParamValue& value);
    void ForEachWatchedParameter(const std::function<void(uint32_t)>& function);
    // The user's MIDI-learn copy is read after the factory file; a copy that
    // is there and cannot be read is kept aside, logged, and the editor's
    // MIDI configuration widget tells the user once.
    void LoadMidiLearnFiles();
    // A preferences file that is there and cannot be read is kept aside and
    // logged; the defaults stay.
    void LoadPreferencesFile();
    // The temporary files that saves of the preferences and the MIDI-learn
    // copy killed half way left in the user's configuration folder.
    void RemoveKilledSaveTemporaries(const std::string& userFolder);
    void LoadControllersFile();
    // "MIDI Controller" set to the item of this controller name, if any.
    void ShowControllerItem(const std::string& name);
    // Writes this instance's MIDI configuration changes into the user's
    // file; the reason when the write failed, empty otherwise.
    std::string SaveUserMidiLearnFile();
    // A learn, a saved, deleted or chosen configuration is on disk when it
    // is made; a failed write is told where the MIDI configurations are.
    void OnMIDIConfigsChanged() override;
    bool HasPresetBrowser() const { return mPresetManager && mPresetManager->HasPresetBrowserController(); }
    bool SelectPresetFromProgramChange(int32_t program);
    bool ProgramChangeSelects(int32_t origin, float value);
    bool SelectBank(int32_t bank);
    void OnPresetLoaded(int32_t slot);
    void HandleActionElement(uint32_t slot, const XmlNode& element, const std::string& name,
                             JuceVantrelLib::DeclarativeUI::SShared& shared);
    void DeleteSlotActions(uint32_t slot);
    bool IsKeyParameter(uint32_t id, uint32_t& key) const;
    void ShowDisplayRecord(const JuceVantrelLib::SHardwareDisplayRecord& record);
    void SelectMidiController(uint32_t id, float value, int32_t origin);
    void SelectHardwareCategory(JuceVantrelLib::IPresetBrowserController& browser, float value);
    void AssignSplitFromKey(uint32_t key, float value);
    void SendKeyColours(uint32_t id, float value);
    void PostSlotChoice(uint32_t slot, int32_t instrument, const std::string& name);
    void ReleaseSlotSamplesManager(uint32_t slot);
    void PostGuiVisible(uint32_t slot, float value);
    void MoveSlotToolbars(uint32_t slot, ISlotUIBuilder& builder);
    void NotifySlotParameters(uint32_t slot, int32_t origin);
    // Set while every parameter is re-announced to the displays: a value
    // held by a preset command then is no new press and loads nothing.
    bool mRefreshingDisplays = false;
    template <typename Files, typename Function>
    void WalkPresetSampleFiles(JuceVantrelLib::PresetData& preset, Files& files, const Function& function);

    std::string mParamXML;
    std::string mActionsXML;
    std::string mControllersMidiFile;
    std::string mGUIXML;
    std::atomic<bool> mApplyingPresetData{false};
    std::atomic<int32_t> mLastEditedParamId{-1};
    // The program of the controller's last edit of the program-change
    // helper sent to the host (-1: none waiting). A host that passes its
    // parameter's edits back (JUCE's does) hands it back as a host value:
    // the entry was selected when the edit was made, and is not again.
    std::atomic<int32_t> mProgramEditToHost{-1};
    std::atomic<int32_t> mStateSyncStep{0};
    uint32_t mNextRegistrationToken = kFirstRegistrationToken;
    SSlot mSlots[kSlotCount];
    std::unique_ptr<PresetManager> mPresetManager;
    MappingSource mMappingSource{*this};
    Steinberg::Vst::HostAttributeList* mAttributes = nullptr;
    std::unique_ptr<BaseControllerMessageListener> mMessageListener;
    ParamMappingMgr mParamMappingMgr;
    Preferences mPreferences;
    OutputMidiManager mOutputMidiManager;
    MidiDeviceSearch mControllerSearch;
    // A host restore has chosen the hardware controller: set on the host's
    // thread, read by the search's answer on the message thread.
    std::atomic<bool> mHostRestored{false};
    OutputHWDisplay mOutputHWDisplay;
    // Split assignment: flag, key (255: none), last key value; the display
    // updates of the editor reset and use it.
    uint8_t mSplitAssign = 0;
    uint8_t mSplitKey = 255;
    float mSplitLastKeyValue = 0.0f;
    std::unique_ptr<ProjectManager> mProjectManager;
    std::unique_ptr<ISlotRootView> mRootView;
    // Made at the first build of the interface when the editor library is in.
    std::unique_ptr<IControllerEditor> mEditor;
    Steinberg::Vst::EditorView* mPlugView = nullptr;
    SlotUIBuilderFactory mSlotUIBuilderFactory;
    HostKeyColourNotifier* mHostKeyColourNotifier = nullptr;
    // The key-colour refresh timer: made with the editor, none without it.
    std::unique_ptr<KeyColourUpdaterTimer> mKeyColourUpdaterTimer;
    std::string mHostName;
    bool mPreferencesDirty = false;
    uint32_t mPreferenceWrites = 0;
    // Set while a range or a relative flag is edited (a drag makes many):
    // those changes are written with the next learn or save, or at the end.
    bool mDeferMidiSave = false;
    std::unique_ptr<PreferencesTimer> mPreferencesTimer;
    // Subscriptions made by initialize, undone by terminate.
    bool mWatching = false;
    // The "MIDI Channel" item the host's mapping was last told of.
    int32_t mMappedChannelItem = 0;
    bool mHardwareListening = false;
    // What setStateFromPresetData leaves for the end of the record's
    // application on the message thread: finish the load, follow the
    // record's modified mark.
    std::atomic<bool> mPendingFinish{false};
    std::atomic<bool> mPendingCheckModified{false};
    // The SDK parameter takes a host value before the change reaches the
    // message thread: while the message thread applies it, the value it
    // replaced, for the modified mark (message thread only).
    struct SHostPrevious
    {
        uint32_t mId = 0;
        float mValue = 0.0f;
        bool mSet = false;
    };
    SHostPrevious mHostPrevious;
    // Host changes of slot 0's parameters made off the message thread (the
    // index is the id), the message that asks for their drain, and the
    // message thread's list of those taken.
    HostChangeQueue mHostChanges;
    juce::Message::Ptr mApplyHostChangesMessage{new BaseControllerMessageListener::ApplyHostChangesMessage()};
    std::vector<HostChangeQueue::STaken> mTakenHostChanges;
    // The MIDI helpers' values set off the message thread (every one, in
    // order), applied by the same drain.
    ControllerStepQueue mControllerChanges;
    struct SHostCall
    {
        eHostCall mKind;
        uint32_t mId;
        double mValue;
        Steinberg::IPtr<Steinberg::Vst::IMessage> mMessage;
    };
    std::mutex mHostCallMutex;
    std::vector<SHostCall> mHostCalls;
    std::atomic<bool> mHostCallsPending{false};
    // Raised while a host's setState or setComponentState applies its
    // values: the host knows them, so they are not edits.
    std::atomic<bool> mHostRestore{false};
    // The processor reported its state loaded while this controller loaded.
    std::atomic<bool> mProcessorStateLoaded{false};
    // This controller in the in-process channel; 0 while not connected.
    uint64_t mChannelToken = 0;
    // The component's learned moves of slot 0's host parameters.
    std::shared_ptr<MappedMoveLedger> mMappedMoves;
    // Whether MIDI learn was on at the last change of "MIDI Assign": a switch
    // either way drops the pick.
    bool mLearnWasOn = false;
};

} // namespace Vantrel::WrapperLib
