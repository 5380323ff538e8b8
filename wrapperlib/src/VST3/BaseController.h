/*
 * Joins the VST3 host's view of the plug-in's parameters with the view used inside it: one object
 * answers the host as edit controller and MIDI mapping, and serves the rest of the plug-in as
 * parameter manager, modifier and MIDI-learn model. A change travels as a kind, an origin, a
 * parameter id and a value; it can be packed into a message, posted, and handled on the message
 * thread. The origin tells receivers who made the change, so that a listener can recognise its
 * own. Slots own the internal parameters, while mappings, preferences and preset state are shared
 * by the whole controller. The JUCE library scope is the first base class, so it is set up before
 * everything else in the object and released last.
 */
#pragma once

#include "Midi/IMidiAssignmentManager.h"
#include "Params/BaseParameter.h"
#include "Params/IHardwareTextSink.h"
#include "Params/IParamListener.h"
#include "Params/IParamManager.h"
#include "Params/IParametersModifier.h"
#include "Params/ParamMappingMgr.h"
#include "Params/ParamValue.h"
#include "Params/Preferences.h"
#include "Preset/PresetData.h"

#include "vst3/MessageThread.h"

#include <juce_events/juce_events.h>

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <public.sdk/source/vst/hosting/hostclasses.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::WrapperLib
{

// Declared ahead because the listener below points back at the controller, which in turn owns the
// listener.
class BaseController;

// Brings parameter changes onto the message thread.
class BaseControllerMessageListener : public juce::MessageListener
{
public:
    // Carries one parameter change across threads. The value is held as a member and not by
    // reference, so the message stays valid after the caller that posted it has returned.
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

    // The pointer does not own the controller. The controller holds this listener in a unique_ptr
    // member, so the listener is destroyed as part of the controller's own destruction.
    explicit BaseControllerMessageListener(BaseController* controller) : mController(controller) {}
    void handleMessage(const juce::Message& message) override;

private:
    BaseController* mController;
};

// The bundle's message thread and one reference on JUCE's library for the
// controller's whole life (the initialiser class is final: a member).
struct SControllerLibraryScope
{
    // Declared before mLibrary on purpose: members are built in order and destroyed in reverse, so
    // the message thread is referenced before JUCE is initialised and let go only after JUCE has
    // been released.
    Vst3::MessageThread::Reference mMessageThread;
    juce::ScopedJuceInitialiser_GUI mLibrary;
};

// The host-facing edit controller: slot 0's parameters for the host, the
// host MIDI mapping with MIDI learn, the messages with the audio component
// and the controller's half of the state.
class BaseController : private SControllerLibraryScope,
                       public Steinberg::Vst::EditControllerEx1,
                       public Steinberg::Vst::IMidiMapping,
                       public IParamManager,
                       public JuceVantrelLib::IMidiAssignmentManager,
                       public IParamListener,
                       public IParametersModifier,
                       public IHardwareTextSink
{
public:
    // Change origins.
    static constexpr int32_t kOriginHost = 0;
    static constexpr int32_t kOriginState = 1;
    static constexpr int32_t kOriginController = 2;
    static constexpr int32_t kOriginEngineLoadingReset = 3;
    static constexpr int32_t kOriginPreset = 4;
    // Marks changes that came from a hardware control through the host's MIDI. The display rules
    // let several browsing actions run for this origin alone, so host automation of the same
    // parameter does not trigger them.
    static constexpr int32_t kOriginHostMidi = 5;
    // Changes with this origin are left out of the display updates altogether.
    static constexpr int32_t kOriginTakeoverDisplay = 6;
    // The values 7 and 8 have no name here. A new fixed origin has to stay below
    // kFirstRegistrationToken, as tokens and origins travel in the same field.
    static constexpr int32_t kOriginMapping = 9;
    static constexpr int32_t kFirstRegistrationToken = 10;

    static constexpr uint32_t kMidiChannelCount = 16;
    // Controllers 0 to 127 are the ordinary MIDI CCs, 128 is aftertouch and 129 is pitch bend,
    // which makes 130. With 16 channels that gives 16 * 130 = 2080 channel and controller pairs.
    static constexpr uint32_t kMidiControllerCount = 130;
    // The four ids from here on have their top bit set. Read as int32_t they are negative, so they
    // cannot collide with ordinary ids that are passed around as non-negative int32_t values.
    static constexpr uint32_t kMidiAssignParamId = 0x80000001u;
    // Holds the id of the parameter picked for MIDI learn, or -1 when nothing is picked.
    static constexpr uint32_t kSelectedForAssignmentParamId = 0x80000002u;
    static constexpr uint32_t kMidiChannelParamId = 0x80000003u;
    static constexpr uint32_t kMidiAssignmentChangedParamId = 0x80000004u;
    static constexpr const char* kStateModifiedKey = "__STATE__RESERVED__MODIFIED";
    // Compared as a whole with the host's name, like the AAX name below, so a change of a single
    // character here turns off the handling for that wrapper.
    static constexpr const char* kAudioUnitWrapperHostName = "VST3-AU Wrapper";
    static constexpr const char* kAaxWrapperHostName = "Vantrel AAX Wrapper";

    BaseController();
    ~BaseController() override;

    static Steinberg::FUnknown* CreateInstance(void* context);

    // Test-only: the product name that the constructor takes instead of the
    // module file's (test executables are not the bundle). Empty: the module's.
    static void SetProductNameOverride(const std::string& name);

    // Edit controller.
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
    // Reports success without reading the stream: the host may hand over the component's state,
    // but no parameter of this controller is set from it here.
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream*) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* stream) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* stream) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    // A null view tells the host that this class has no editor to open.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString) override { return nullptr; }
    Steinberg::tresult PLUGIN_API openAboutBox(Steinberg::TBool) override { return Steinberg::kResultOk; }
    // Each bus is reported as part of unit 0, which is the root unit in VST3, whatever media type,
    // direction or index the host asks about.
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
    // Takes a raw block of bytes with its length. SelectMidiController, for one, first cuts or
    // pads its text to the data size in the parameter's descriptor.
    bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) override;
    float GetVstParameterValue(uint32_t id);

    // IParamManager.
    WrapperLib::IMidiAssignmentManager* GetMidiAssignmentManager() override { return nullptr; }
    void SetLastSelectedParameterId(uint32_t id) override;
    void MIDICCAssignmentParamChanged(uint32_t) override {}
    // Opens an edit gesture that EndParamEdit closes. A change made for the user belongs between
    // the two, as PlayComputerKeyboardNote does it, so that the host can treat it as one gesture.
    void BeginParamEdit(uint32_t id) override;
    void EndParamEdit(uint32_t id) override;
    bool SetParamFromX(int32_t origin, uint32_t id, const ParamValue& value) override;
    void SetParamName(uint32_t id, const std::string& name) override;
    void SetParamDefaultValue(uint32_t id, float value) override;
    void SetParamUnit(uint32_t id, const std::string& unit) override;
    void RegisterController(uint32_t id, IParamListener* listener) override;
    void UnregisterController(uint32_t id, IParamListener* listener) override;
    void ChangeRegisteredController(IParamListener* listener, uint32_t oldId, uint32_t newId) override;
    BaseParameter* GetParamInterface(uint32_t id) override;
    BaseParameter* GetInternalParamInterface(uint32_t entry) override;
    BaseParameter* GetHardwareParamInterface(uint32_t entry, uint32_t slot) override;
    BaseParameter* GetHelperParamInterface(uint32_t entry, uint32_t slot) override;
    // The token that RegisterController handed out last, for listeners that
    // must recognise their own changes.
    uint32_t TakeRegistrationToken();
    // The token after the given one: 10, 12, 14, ... and after 2^32 - 2 again
    // 10, so no token is one of the fixed origins 0-9.
    static uint32_t NextRegistrationToken(uint32_t token);

    // MIDI-learn model.
    bool IsAftertouchController(int32_t cc) override { return cc == 128; }
    // Like 128 for aftertouch, 129 is the number that VST3 itself gives to pitch bend after the
    // 128 ordinary controllers.
    bool IsPitchBendController(int32_t cc) override { return cc == 129; }
    // Refuses just one combination, channel 16 together with controller 130, each one past the
    // last zero-based index. A pair with only one of the two, such as channel 3 with controller
    // 130, is still accepted.
    bool IsMIDIConfigLayoutSupported(int32_t channel, int32_t cc) override
    {
        return !(channel == 16 && cc == 130);
    }
    bool IsMIDILearnActive() override;
    uint32_t GetMIDIAssignParamId() override { return kMidiAssignParamId; }
    uint32_t GetMIDIAssignmentChangedParamId() override { return kMidiAssignmentChangedParamId; }
    std::string GetParamName(uint32_t id) override { return GetDescriptor(id).mName; }
    bool SetMIDICCAssigned(int32_t paramId, int32_t cc, int32_t channel, bool controller) override;
    void SetMIDICCRelative(bool relative, int32_t cc, int32_t channel, bool controller) override;
    void SetMIDICCRange(int32_t cc, int32_t channel, bool controller, float min, float max) override;
    int32_t GetAssignedParamId(int32_t cc, int32_t channel, bool controller);
    // Gives -1 when nothing is picked, so the result must be tested before it is used as a
    // parameter id.
    int32_t GetSelectedForAssignment();
    void LearnIncomingController(int32_t cc, int32_t channel);

    // Listened parameters (display updates come with the editor).
    void OnParamChanged(uint32_t, const ParamValue&, int32_t) override {}
    // Hardware display text sink (the hardware MIDI output comes later).
    void ShowText(const std::string& text) override { mHardwareDisplayText = text; }

    // Parameter lookup, delivery to the message thread.
    BaseParameter* GetParameter(uint32_t id);
    void PostParamMessage(int32_t kind, int32_t origin, uint32_t id, const ParamValue& value);
    // Takes the same four values that a PostParamMessage carries, so a posted change can be
    // handled without any other context.
    void HandleParamMessage(int32_t kind, int32_t origin, uint32_t id, const ParamValue& value);

    // Host parameter list.
    void CreateAndAddAllParameters(uint32_t slot, int32_t instrumentIndex);
    void AddProgramList();

    // Messages with the audio component.
    bool ApplyParameterFromProcessor(const void* data, uint64_t size, uint32_t id);
    bool SendInternalParamToProcessor(const void* data, uint64_t size, uint32_t id);

    // State.
    Steinberg::tresult setStateFromPresetData(const JuceVantrelLib::PresetData& preset, bool finish,
                                              bool checkModified);

    // Preferences.
    bool ApplyPreferencesToParameters();
    void SaveParamsToPrefFile(int32_t id);
    void SavePreferencesIfDirty();

    // Read-only views for tests and the bench tool.
    const std::string& GetParamXmlPath() const { return mParamXML; }
    const std::string& GetHostNameText() const { return mHostName; }
    // The step is atomic, so it can be read while another thread moves the synchronisation on.
    int32_t GetStateSyncStep() const { return mStateSyncStep.load(); }
    bool IsApplyingPresetData() const { return mApplyingPresetData.load(); }
    bool IsPresetModified() const { return mPresetModified; }
    void SetPresetModified(bool modified) { mPresetModified = modified; }
    const std::string& GetHardwareDisplayText() const { return mHardwareDisplayText; }
    uint32_t GetPreferencesWriteCount() const { return mPreferenceWrites; }
    uint32_t GetFirstMidiHelperId() const;
    static uint32_t GetGuiUserCount();

    // The macros from here merge the several SDK bases into one object: queryInterface also
    // answers for IMidiMapping and IUnitInfo and leaves the rest to EditControllerEx1, and addRef
    // and release go to that base's single count. A further SDK interface needs its own
    // DEF_INTERFACE line, or hosts cannot find it.
    OBJ_METHODS(BaseController, EditControllerEx1)
    DEFINE_INTERFACES
    DEF_INTERFACE(Steinberg::Vst::IMidiMapping)
    DEF_INTERFACE(Steinberg::Vst::IUnitInfo)
    END_DEFINE_INTERFACES(EditControllerEx1)
    REFCOUNT_METHODS(EditControllerEx1)

private:
    // Gives the preferences a regular chance to be written, so that a burst of changes need not
    // cause a write each. JUCE runs timer callbacks on the message thread, and destroying the
    // timer stops it.
    class PreferencesTimer : public juce::Timer
    {
    public:
        explicit PreferencesTimer(BaseController& owner) : mOwner(owner) {}
        void timerCallback() override { mOwner.SavePreferencesIfDirty(); }

    private:
        BaseController& mOwner;
    };

    // The state of one slot. The slot owns its internal parameters, so a plain pointer to one of
    // them is good only while the slot keeps it.
    struct SSlot
    {
        int32_t mInstrumentIndex = 0;
        std::string mInstrumentName;
        std::vector<std::unique_ptr<InternalParam>> mInternalParameters;
    };

    void LoadDescriptionFiles(const std::string& name);
    void AcquireGuiLibrary();
    void ReleaseGuiLibrary();
    Steinberg::tresult HelperParamChanged(uint32_t id, float value);
    void PostAssignmentRecord(int32_t paramId, int32_t cc, int32_t channel, bool controller);
    bool IsAaxWrapperHost() const { return mHostName == kAaxWrapperHostName; }
    bool IsAudioUnitHost() const { return mHostName == kAudioUnitWrapperHostName; }
    int32_t ChannelItemIndex(uint32_t id);
    void ApplyPreloadedPreset();
    bool SendStateSynchronisation(int32_t step);

    std::string mParamXML;
    std::string mActionsXML;
    std::string mControllersMidiFile;
    std::string mGUIXML;
    std::atomic<bool> mApplyingPresetData{false};
    // Stays at -1 until the id of an edited parameter is stored.
    std::atomic<int32_t> mLastEditedParamId{-1};
    std::atomic<int32_t> mStateSyncStep{0};
    uint32_t mNextRegistrationToken = kFirstRegistrationToken;
    // A fixed array, so a slot number from outside has to be checked against kSlotCount before it
    // is used as an index.
    SSlot mSlots[kSlotCount];
    // A plain pointer to a reference-counted SDK object: unlike the unique_ptr members, it
    // releases nothing by itself when the controller goes.
    Steinberg::Vst::HostAttributeList* mAttributes = nullptr;
    std::unique_ptr<BaseControllerMessageListener> mMessageListener;
    ParamMappingMgr mParamMappingMgr;
    Preferences mPreferences;
    bool mPreferencesDirty = false;
    uint32_t mPreferenceWrites = 0;
    // Declared after mPreferences and mPreferencesDirty, so it is destroyed before them and no
    // tick can reach preferences that are already gone.
    std::unique_ptr<PreferencesTimer> mPreferencesTimer;
    std::string mHardwareDisplayText;
    std::string mHostName;
    // Interim preset state until the plug-in preset manager lands: the edited
    // preset, its modified flag and the preloaded copy of a host state.
    JuceVantrelLib::PresetData mCurrentPreset;
    JuceVantrelLib::PresetData mPreloadedPreset;
    bool mPresetModified = false;
    bool mStateReceived = false;
    // The SDK parameter takes a host value before the change reaches the
    // message thread: the value it replaced, for the modified mark.
    std::mutex mHostPreviousMutex;
    // Keyed by parameter id, so there is at most one remembered value for each parameter. Hold
    // mHostPreviousMutex for each access, as the host's call and the message thread may meet here.
    std::unordered_map<uint32_t, float> mHostPrevious;
};

} // namespace Vantrel::WrapperLib
