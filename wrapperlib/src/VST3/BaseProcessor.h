#pragma once

#include "VST3/IBaseProcessor.h"

#include "Params/InternalParamValues.h"
#include "jucevantrellib/Midi/IMidiAssignmentManager.h"
#include "wrapperlib/Midi/MidiDeviceSearch.h"
#include "wrapperlib/Params/IParametersModifier.h"
#include "wrapperlib/VantrelProcessor/IProcessorOwner.h"

#include "platform/vst3/MessageThread.h"

#include <juce_events/juce_events.h>

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

class PlugInsManager;
class PlugInsMixer;
class ProcessDataManager;

// The bundle's message thread and one reference on JUCE's library, held for
// the component's whole life (the initialiser class is final, so it is a
// member of the first base).
struct SComponentLibraryScope
{
    Vst3::MessageThread::Reference mMessageThread;
    juce::ScopedJuceInitialiser_GUI mLibrary;
};

// The audio component: buses, processor slots through the processor bridge,
// the processor-side value of every parameter, the controller messages, and
// the state as a preset archive.
class BaseProcessor : private SComponentLibraryScope,
                      public IBaseProcessor,
                      public IParametersModifier,
                      public JuceVantrelLib::IMidiAssignmentManager
{
public:
    // Value origins.
    static constexpr int32_t kOriginController = ComponentOrigin::kController;
    static constexpr int32_t kOriginProcessor = ComponentOrigin::kProcessor;
    static constexpr int32_t kOriginComponent = ComponentOrigin::kComponent;
    static constexpr uint32_t kMidiAssignmentChangedId = 0x80000004u;

    BaseProcessor();
    ~BaseProcessor() override;

    static Steinberg::FUnknown* CreateInstance(void* context);

    // Plug-in base and component.
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;
    Steinberg::tresult PLUGIN_API notify(Steinberg::Vst::IMessage* message) override;
    // The peer is set on the host's thread and used by the message thread.
    Steinberg::tresult PLUGIN_API connect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API disconnect(Steinberg::Vst::IConnectionPoint* other) override;
    Steinberg::tresult PLUGIN_API setActive(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* stream) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* stream) override;

    // Audio processor.
    Steinberg::tresult PLUGIN_API setBusArrangements(Steinberg::Vst::SpeakerArrangement* inputs,
                                                     Steinberg::int32 numIns,
                                                     Steinberg::Vst::SpeakerArrangement* outputs,
                                                     Steinberg::int32 numOuts) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    // The longest tail of the slots' processors for their current settings,
    // as the last processed block left them; kNoTail only when none can tell.
    Steinberg::uint32 PLUGIN_API getTailSamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing(Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing(Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process(Steinberg::Vst::ProcessData& data) override;

    Steinberg::tresult setStateFromPresetData(const JuceVantrelLib::PresetData& preset,
                                              bool clearLoading) override;

    // Parameter values (IParametersModifier).
    float GetVstValue(uint32_t id) override { return GetVstParameterValue(id); }
    void SetVstValue(uint32_t id, int32_t origin, float value) override;
    void GetInternalValue(uint32_t id, uint32_t& size, const void*& data) override;
    bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) override;

    // Any thread: host values are atomics.
    float GetVstParameterValue(uint32_t id);
    // Any thread: an internal value of four bytes, as a float; false for any
    // other. GetInternalValue is the host's thread's.
    bool GetInternalFloat(uint32_t id, float& value);
    // Any thread: GetParamValue's answer.
    float ReadParamValue(uint32_t id);
    bool SendMessageToController(const void* data, uint32_t size, uint32_t paramId);
    // The host's threads: the ledger of the controller that connected last.
    void AdoptLedger(std::shared_ptr<MappedMoveLedger> ledger);
    void SendEngineValueToController(uint32_t slot, uint32_t paramId);
    bool IsConnected() const;

    // What the processor bridge sees of the component. A view of its own:
    // the bridge's value getter answers a flag where the parameter base's
    // does not.
    IProcessorOwner& GetProcessorOwner() { return mOwnerView; }

    // The MIDI-learn interface: the component keeps no MIDI-learn view.
    bool IsAftertouchController(int32_t) override { return true; }
    bool IsPitchBendController(int32_t) override { return true; }
    bool IsMIDIConfigLayoutSupported(int32_t, int32_t) override { return true; }
    bool IsMIDILearnActive() override { return true; }
    uint32_t GetMIDIAssignParamId() override { return 0; }
    uint32_t GetMIDIAssignmentChangedParamId() override { return kMidiAssignmentChangedId; }
    std::string GetParamName(uint32_t) override { return {}; }

    virtual void ProcessBlock(Steinberg::Vst::ProcessData& data);

    bool LoadSlotInstrument(uint32_t instrumentIndex, uint32_t slot);
    bool AllocateAndInitParameters(uint32_t slot);
    void SendEngineValuesToController(uint32_t slot);
    void FindDescriptionFiles(const std::string& fileName);

    // Stream helpers shared with the edit controller.
    static void ReadPresetDataFromStream(JuceVantrelLib::PresetData& preset, Steinberg::IBStream* stream);
    static bool WritePresetDataToStream(Steinberg::IBStream* stream,
                                        const JuceVantrelLib::PresetData& preset);

    // Read-only views for tests and the controller seam.
    const std::string& GetParamXmlPath() const { return mParamXML; }
    const std::string& GetControllersMidiFile() const { return mControllersMidiFile; }
    uint64_t GetControllerAddress() const { return mControllerAddress.load(); }
    bool IsStateReceived() const { return mStateReceived; }
    uint32_t GetEnginesToLoad() const { return mEnginesToLoad.load(); }
    bool IsPresetLoading() const { return mPresetLoading.load(); }
    PlugInsManager* GetPlugInsManager() const { return mPlugInsManager.get(); }

    OBJ_METHODS(BaseProcessor, IBaseProcessor)
    REFCOUNT_METHODS(IBaseProcessor)
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        return IBaseProcessor::queryInterface(iid, obj);
    }

private:
    class OwnerView final : public IProcessorOwner
    {
    public:
        explicit OwnerView(BaseProcessor& owner) : mOwner(owner) {}
        InstrumentParamDescProxy* GetInstrumentParamDescProxy() override { return &mOwner.mParamDescProxy; }
        float GetVstParameterValue(uint32_t id) override { return mOwner.GetVstParameterValue(id); }
        void SetVstValue(uint32_t id, int32_t origin, float value) override
        {
            mOwner.SetVstValue(id, origin, value);
        }
        bool GetInternalValue(uint32_t id, uint32_t& size, const void*& data) override
        {
            mOwner.GetInternalValue(id, size, data);
            return data != nullptr;
        }
        bool GetInternalFloat(uint32_t id, float& value) override
        {
            return mOwner.GetInternalFloat(id, value);
        }
        bool SetInternalValue(uint32_t id, uint32_t size, const void* data, int32_t origin) override
        {
            return mOwner.SetInternalValue(id, size, data, origin);
        }
        float GetParamValue(uint32_t id) override { return mOwner.ReadParamValue(id); }
        bool GetWellKnownParamId(eBridgeParam param, int32_t& id, uint32_t slot) override;
        bool SlotTransfer(uint32_t id, std::vector<uint32_t>& out) override
        {
            mOwner.IParametersModifier::SlotTransfer(id, out);
            return !out.empty();
        }
        JuceVantrelLib::MidiConfigManager* GetMidiConfigManager() override { return &mOwner; }
        IBridgeMapping* GetParamMapping() override { return nullptr; }
        int32_t GetStateSynchronisationStep() override { return mOwner.mStateSyncStep.load(); }
        bool IsLoadingState() override { return mOwner.mStateLoading.load(); }
        bool IsConnected() override { return mOwner.IsConnected(); }
        bool HasProcessedFirstBlock() override { return mOwner.mProcessStarted.load(); }
        bool IsInitialized() override { return mOwner.mInitialized; }
        bool SendMessageToController(const void* data, uint32_t size, uint32_t paramId) override
        {
            return mOwner.SendMessageToController(data, size, paramId);
        }
        void SendEngineValueToController(uint32_t slot, uint32_t paramId) override
        {
            mOwner.SendEngineValueToController(slot, paramId);
        }
        MappedMoveLedger* GetMappedMoveLedger() override { return mOwner.mLedger.load(); }

    private:
        BaseProcessor& mOwner;
    };

    void AddSideBuses();
    // The controllers file: its MIDI-learn configurations, and the connected
    // controller's configuration selected.
    void LoadControllersFile();
    // The connected controller's configuration, when the search found one.
    void SelectConnectedController();
    void SilenceBlock(Steinberg::Vst::ProcessData& data);
    bool IsWellKnown(uint32_t id, uint32_t entry) const;
    void OnStateSynchronisation(float value);
    // The controller has applied its half: the slots' engine values go to it.
    void FinishStateSynchronisation();
    // "StateSynchronisation" = 0.4 to the controller, on the host's thread.
    void ReportProcessorStateLoaded();
    // settleNow: a set-up thread's call (setActive), which may take a few
    // milliseconds; else (setProcessing, which a host may call on its audio
    // thread) no wait and no more than a block's share of work.
    void ResetEngineState(bool settleNow);
    void SelectControllerConfigByItem(const SParamDescriptor& descriptor, float value);
    void ApplyMidiAssignmentRecord(const void* data, uint32_t size);
    std::string ParamName(uint32_t id) const;

    // Read and written by the host's threads and the audio thread alike: the
    // tables are sized only while no block runs; host values are atomics, and
    // so are internal values of four bytes (InternalParamValues), the only
    // ones the audio thread touches.
    std::vector<std::vector<std::atomic<float>>> mVstValues;
    std::vector<InternalParamValues> mInternalValues;

    // Written on the host's main thread and the message thread, read on the
    // audio thread: atomics with the meanings of plain flags.
    std::atomic<bool> mIsProcessing{false};
    std::atomic<bool> mStateLoading{false};
    std::atomic<bool> mPresetLoading{false};
    std::atomic<bool> mVstPresetLoading{false};
    std::atomic<bool> mProcessStarted{false};
    std::atomic<uint32_t> mEnginesToLoad{0};
    std::atomic<int32_t> mStateSyncStep{0};
    // The last setupProcessing asked for a rate that is not a positive number.
    std::atomic<bool> mRateRefused{false};

    std::unique_ptr<PlugInsMixer> mPlugInsMixer;
    std::unique_ptr<PlugInsManager> mPlugInsManager;
    std::unique_ptr<ProcessDataManager> mProcessDataManager;

    // The controller's channel token ("ContToProc"): written by the host's
    // thread, read by the message thread; resolved by the channel, never
    // dereferenced.
    std::atomic<uint64_t> mControllerAddress{0};
    // The controller's ledger of learned moves: the audio thread reads the
    // pointer; the host's threads keep every ledger it ever named alive, so
    // that a block still reading one never outlives it.
    std::atomic<MappedMoveLedger*> mLedger{nullptr};
    std::mutex mLedgerMutex;
    std::vector<std::shared_ptr<MappedMoveLedger>> mLedgers;
    std::string mParamXML;
    std::string mControllersMidiFile;
    std::vector<std::string> mControllerNames;
    Steinberg::IPtr<Steinberg::Vst::HostAttributeList> mMessageAttributes;
    // Guards the peer pointer and the scratch attribute list; never held
    // while the peer handles a message.
    mutable std::mutex mPeerMutex;

    bool mStateReceived = false;
    // The host's last setProcessing.
    bool mHostProcessing = false;
    JuceVantrelLib::PresetData mReceivedState;
    MidiDeviceSearch mControllerSearch;
    std::mutex mConnectedMutex;
    std::string mConnectedController;
    std::atomic<bool> mConnectedFound{false};
    OwnerView mOwnerView{*this};
};

} // namespace Vantrel::WrapperLib
