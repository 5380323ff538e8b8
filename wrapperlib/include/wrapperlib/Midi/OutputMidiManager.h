#pragma once

#include "instrument/ProcessorInterface/ParamValue.h"
#include "wrapperlib/Midi/MidiOutPort.h"
#include "wrapperlib/Midi/PacedMidiSender.h"
#include "wrapperlib/Params/IParamListener.h"

#include <rapidxml/rapidxml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::WrapperLib
{

class IParamManager;

// A parameter name to its global id, 0xFFFFFFFF when no parameter has it.
using ParamNameToIdFunction = std::function<uint32_t(const std::string&)>;

// Mirrors the plug-in's parameters on a hardware controller described by the
// controllers file: selects the controller, opens its MIDI output and turns
// parameter changes into controller System Exclusive messages.
//
// The message thread never sleeps: every message goes through a paced sender
// that keeps the messages in order and at least 1 ms apart.
class OutputMidiManager : public IParamListener
{
public:
    enum EActionType : int64_t
    {
        kSetValue = 0,
        kSetLed = 1,
        kSetLedColor = 2,
        kLcd = 3,
        kSendCurrentValues = 4,
    };
    static constexpr int kNbActionTypes = 5;
    static const char* const kActionTypeNames[kNbActionTypes];

    enum ECcFilter : int32_t
    {
        kCcFilterNone = 0,
        kCcFilterTransmitFromCc = 1,
        kCcFilterOnlyFromCc = 2,
    };

    static constexpr uint64_t kFlagDisplayValues = 1;
    static constexpr int64_t kOutputRateLimitNs = 50000000;
    static constexpr int64_t kOutputPauseNs = 1000000;

    struct SAction
    {
        EActionType mType = kSetValue;
        uint64_t mVersion = 0;
        int32_t mParamId = -1;
        int32_t mItemId = 0;
        std::vector<int32_t> mItems;
        int32_t mOnValue = -1;
        ECcFilter mCcFilter = kCcFilterNone;
        int64_t mLastCcTime = 0;
    };

    struct SController
    {
        std::string mName;
        std::vector<std::string> mOutputPortNames;
        std::vector<std::string> mInputPortNames;
        std::vector<SAction> mParamActions;
        std::vector<SAction> mInitActions;
        bool mOpenOutput = false;
        int32_t mPortIndex = -1;
        uint64_t mFlags = 0;
    };

    // paramManager may be null (no parameter access: no item-count check, no
    // listeners, no current values). devices null uses JUCE's MIDI outputs.
    explicit OutputMidiManager(IParamManager* paramManager,
                               std::shared_ptr<IMidiOutDevices> devices = nullptr);
    ~OutputMidiManager() override;
    OutputMidiManager(const OutputMidiManager&) = delete;
    OutputMidiManager& operator=(const OutputMidiManager&) = delete;

    static std::string ControllerNameDorvikTwo() { return "Dorvik Two"; }
    static std::string ControllerNameDorvikCompact() { return "Dorvik Compact"; }
    static std::string ControllerNameGeneric() { return "Generic MIDI Controller"; }

    // The only entry the plug-in's components use to load the controllers
    // file: ParseControllerNames into names, then loadMidiConfigs (may be
    // empty; the components pass the MIDI-learn model's
    // LoadControllerMIDIConfigs of the same file), then LoadConfigFile. Any
    // exception is logged ("Error when parsing xml file: " + its text), the
    // model and names are left empty and false is answered, so a broken file
    // never stops the plug-in from loading.
    bool TryLoadControllersFile(const std::string& path, const ParamNameToIdFunction& resolver,
                                std::vector<std::string>& names,
                                const std::function<bool(const std::string&)>& loadMidiConfigs = nullptr);

    // Loading (raises Vantrel::CException on a format error, see the source).
    bool LoadConfigFile(const std::string& path, const ParamNameToIdFunction& resolver);
    bool LoadConfigString(const std::string& text, const ParamNameToIdFunction& resolver);
    bool LoadMIDIControllers(rapidxml::xml_node<char>* root, const std::string& sourceName,
                             const ParamNameToIdFunction& resolver);
    static std::vector<std::string> ParseControllerNames(const std::string& path);

    // Selection and queries.
    void SelectController(const std::string& name);
    void SelectController(SController& controller, int32_t preferredPort);
    bool SelectControllerByInputPort(const std::string& inputPortName);
    SController& FindController(const std::string& name);
    bool HasController(const std::string& name);
    std::string FindConnectedController();
    // The first controller with an output port among these device names.
    std::string FindConnectedController(const std::vector<std::string>& devices) const;
    const std::shared_ptr<IMidiOutDevices>& GetDevices() const { return mDevices; }
    void GetControllerNames(std::vector<std::string>& names) const;
    std::string GetCurrentControllerName() const { return mCurrentControllerName; }
    std::string GetConnectedPortName();
    bool CurrentControllerDisplaysValues();
    const std::vector<SController>& GetControllers() const { return mControllers; }

    void RegisterParamListeners();
    void UnregisterParamListeners();
    void OnParamChanged(uint32_t paramId, const ParamValue& value, int32_t origin) override;
    void ExecuteAction(SAction& action, const ParamValue& value);
    void SendInitActions(SController& controller);
    void SendCurrentValues();

    // Steady-clock nanoseconds of the rate limit; tests inject their own.
    void SetClock(std::function<int64_t()> clock) { mClock = std::move(clock); }
    // Returns once every queued message has reached the port.
    void WaitUntilSent() { mSender.WaitUntilIdle(); }
    bool HasOpenOutput() const { return mOutput != nullptr; }

private:
    using Sender = void (OutputMidiManager::*)(const SAction&, const ParamValue&);
    static const Sender kActionSenders[kNbActionTypes][2];

    void SetValueV1(const SAction& action, const ParamValue& value) { SetValue(action, value, 1); }
    void SetValueV2(const SAction& action, const ParamValue& value) { SetValue(action, value, 2); }
    void SetLedV1(const SAction& action, const ParamValue& value) { SetLed(action, value, 1); }
    void SetLedV2(const SAction& action, const ParamValue& value) { SetLed(action, value, 2); }
    void SetValue(const SAction& action, const ParamValue& value, int version);
    void SetLed(const SAction& action, const ParamValue& value, int version);
    void SetLedColor(const SAction& action, const ParamValue& value);
    void DisplayString(const SAction& action, const ParamValue& value);
    void Emit(const juce::MidiMessage& message);
    void CloseOutput();
    void ClearModel();
    int64_t Now() const;

    void ParseActions(rapidxml::xml_node<char>* element, SController& controller,
                      const ParamNameToIdFunction& resolver);
    EActionType ParseActionType(rapidxml::xml_node<char>* element, const SController& controller);
    uint64_t ParseActionVersion(rapidxml::xml_node<char>* element, EActionType type,
                                const SController& controller);
    int32_t ParseActionParamId(rapidxml::xml_node<char>* element, const SController& controller,
                               const ParamNameToIdFunction& resolver);
    void ParseActionAttributes(rapidxml::xml_node<char>* element, SAction& action, EActionType type,
                               uint64_t version, const SController& controller);

    std::string mCurrentControllerName;
    std::vector<SController> mControllers;
    SController mNoController;
    std::shared_ptr<IMidiOutPort> mOutput;
    IParamManager* mParamManager;
    std::shared_ptr<IMidiOutDevices> mDevices;
    std::function<int64_t()> mClock;
    PacedMidiSender mSender;
};

std::string MidiMessageToHex(const juce::MidiMessage& message);
std::string JoinItemIds(const std::vector<int32_t>& items, const std::string& separator);

} // namespace Vantrel::WrapperLib
