/*
 * Mirrors parameter values on a MIDI hardware controller. Selecting a controller opens one of its
 * output ports and runs its init actions; after that, OnParamChanged runs the current controller's
 * actions for the changed parameter, filtered by the origin of the change and the time since the
 * last hardware move. ExecuteAction picks a sender by action type and protocol version, and the
 * sender builds SysEx messages that leave through Emit. The current controller is kept by name and
 * looked up at each use, and a null mOutput means that nothing is sent.
 */
#include "wrapperlib/Midi/OutputMidiManager.h"

#include "Midi/ControllerSysEx.h"
#include "wrapperlib/Params/IParamManager.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>

namespace Vantrel::WrapperLib
{

// Indexed by action type, so the order must match the rows of kActionSenders and the type
// constants.
const char* const OutputMidiManager::kActionTypeNames[kNbActionTypes] = {
    "set_value", "set_led", "set_led_color", "lcd", "send_current_values"};

// The row is the action type and the column the protocol version minus 1. A null entry means that
// the version has no such action, except in the last row: ExecuteAction handles that type before
// it reads the table.
const OutputMidiManager::Sender OutputMidiManager::kActionSenders[kNbActionTypes][2] = {
    {&OutputMidiManager::SetValueV1, &OutputMidiManager::SetValueV2},
    {&OutputMidiManager::SetLedV1, &OutputMidiManager::SetLedV2},
    {nullptr, &OutputMidiManager::SetLedColor},
    {nullptr, &OutputMidiManager::DisplayString},
    {nullptr, nullptr},
};

namespace
{

constexpr int kOriginHost = ChangeOrigin::kHost;
constexpr int kOriginHardwareApplied = ChangeOrigin::kHardwareMidi;
constexpr int kOriginHardwarePosition = ChangeOrigin::kDisplayOnly;
constexpr size_t kDisplayLineLength = 16;

// Maps 0..1 to a list position: with 4 items, 0.5 gives 2, and 1.0 gives 4, clamped to 3. An empty
// list would still give 0, so callers must rule it out before indexing.
int32_t SelectedPosition(float f, size_t count)
{
    const int32_t n = static_cast<int32_t>(count);
    int32_t s = static_cast<int32_t>(std::trunc(f * static_cast<float>(n)));
    s = std::min(s, n - 1);
    return std::max(s, 0);
}

// A negative mOnValue counts as unset and becomes 127, the largest 7-bit value; 0 is kept as a
// real setting.
int32_t OnValueOf(const OutputMidiManager::SAction& action)
{
    return action.mOnValue >= 0 ? action.mOnValue : 127;
}

} // namespace

std::string MidiMessageToHex(const juce::MidiMessage& message)
{
    static const char* const kDigits = "0123456789abcdef";
    const uint8_t* bytes = message.getRawData();
    std::string text;
    for (int k = 0; k < message.getRawDataSize(); ++k)
    {
        text += kDigits[bytes[k] >> 4];
        text += kDigits[bytes[k] & 0x0F];
        text += ' ';
    }
    return text;
}

std::string JoinItemIds(const std::vector<int32_t>& items, const std::string& separator)
{
    std::string text;
    for (size_t k = 0; k < items.size(); ++k)
    {
        if (k > 0)
        {
            text += separator;
        }
        text += std::to_string(items[k]);
    }
    return text;
}

// The parameter manager may be null: the methods that use it then return without doing anything. A
// null device source is replaced by the JUCE one.
OutputMidiManager::OutputMidiManager(IParamManager* paramManager, std::shared_ptr<IMidiOutDevices> devices)
    : mParamManager(paramManager),
      mDevices(devices != nullptr ? std::move(devices) : MakeJuceMidiOutDevices())
{
}

OutputMidiManager::~OutputMidiManager()
{
    CloseOutput();
}

// Nanoseconds, to match kOutputRateLimitNs. The steady clock does not jump when the system time is
// set, and mClock replaces it when present.
int64_t OutputMidiManager::Now() const
{
    if (mClock)
    {
        return mClock();
    }
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void OutputMidiManager::CloseOutput()
{
    if (mOutput != nullptr)
    {
        // Called while mOutput still holds the port, so the pointer passed on is valid.
        mSender.Drop(mOutput.get());
        mOutput.reset();
    }
}

void OutputMidiManager::SelectController(const std::string& name)
{
    // An unknown name selects mNoController, and the port that was open is closed all the same.
    // The -1 accepts any of the controller's ports.
    SelectController(FindController(name), -1);
}

// A negative preferredPort takes the first of the controller's output names that is present;
// otherwise only that one position is tried. With names A and B and only B plugged in, -1 opens B,
// while 0 opens nothing.
void OutputMidiManager::SelectController(SController& controller, int32_t preferredPort)
{
    // Set before anything can fail, so the controller stays the current one even when no port
    // opens.
    mCurrentControllerName = controller.mName;
    CloseOutput();
    if (!controller.mOpenOutput || controller.mOutputPortNames.empty())
    {
        return;
    }
    const std::vector<std::string> devices = mDevices->GetDeviceNames();
    auto deviceIndexOf = [&devices](const std::string& name)
    {
        auto found = std::find(devices.begin(), devices.end(), name);
        return found == devices.end() ? -1 : static_cast<int>(found - devices.begin());
    };
    int32_t pair = -1;
    int device = -1;
    if (preferredPort < 0)
    {
        for (size_t k = 0; k < controller.mOutputPortNames.size() && pair < 0; ++k)
        {
            device = deviceIndexOf(controller.mOutputPortNames[k]);
            if (device >= 0)
            {
                pair = static_cast<int32_t>(k);
            }
        }
    }
    else if (static_cast<size_t>(preferredPort) < controller.mOutputPortNames.size())
    {
        device = deviceIndexOf(controller.mOutputPortNames[static_cast<size_t>(preferredPort)]);
        if (device >= 0)
        {
            pair = preferredPort;
        }
    }
    if (pair < 0)
    {
        return;
    }
    controller.mPortIndex = pair;
    // The index counts in the device list read above, since OpenDevice takes a position and not a
    // name. If opening fails, mOutput stays null and the init actions below send nothing.
    std::unique_ptr<IMidiOutPort> port = mDevices->OpenDevice(device);
    mOutput = std::shared_ptr<IMidiOutPort>(std::move(port));
    SendInitActions(controller);
}

void OutputMidiManager::SendInitActions(SController& controller)
{
    ParamValue value;
    // Init actions have no parameter behind them, so they run at full value: an LED gets its on
    // value, a plain item without one gets 127, and a list selects its last item.
    value.SetFloat(1.0f);
    for (SAction& action : controller.mInitActions)
    {
        ExecuteAction(action, value);
    }
}

// Returns true only when it has switched, even if no output port could then be opened. The first
// controller that lists the input port wins.
bool OutputMidiManager::SelectControllerByInputPort(const std::string& inputPortName)
{
    for (SController& controller : mControllers)
    {
        auto found =
            std::find(controller.mInputPortNames.begin(), controller.mInputPortNames.end(), inputPortName);
        if (found == controller.mInputPortNames.end())
        {
            continue;
        }
        const int32_t pair = static_cast<int32_t>(found - controller.mInputPortNames.begin());
        // Already on this controller and port pair; selecting it again would close and reopen the
        // port and repeat the init actions.
        if (controller.mName == mCurrentControllerName && pair == controller.mPortIndex)
        {
            return false;
        }
        SelectController(controller, pair);
        return true;
    }
    return false;
}

OutputMidiManager::SController& OutputMidiManager::FindController(const std::string& name)
{
    for (SController& controller : mControllers)
    {
        if (controller.mName == name)
        {
            return controller;
        }
    }
    return mNoController;
}

bool OutputMidiManager::HasController(const std::string& name)
{
    return &FindController(name) != &mNoController;
}

std::string OutputMidiManager::FindConnectedController()
{
    return FindConnectedController(mDevices->GetDeviceNames());
}

// The order of mControllers decides when several are connected, not the order of the devices. The
// result is empty when none matches.
std::string OutputMidiManager::FindConnectedController(const std::vector<std::string>& devices) const
{
    for (const std::string& device : devices)
    {
        CLog::GetInstance()->Log("midi", 2, "Device found : ", device);
    }
    for (const SController& controller : mControllers)
    {
        for (const std::string& port : controller.mOutputPortNames)
        {
            if (std::find(devices.begin(), devices.end(), port) != devices.end())
            {
                return controller.mName;
            }
        }
    }
    return std::string();
}

void OutputMidiManager::GetControllerNames(std::vector<std::string>& names) const
{
    names.clear();
    for (const SController& controller : mControllers)
    {
        names.push_back(controller.mName);
    }
}

std::string OutputMidiManager::GetConnectedPortName()
{
    const SController& controller = FindController(mCurrentControllerName);
    // mPortIndex is a position among the output names, used here on the input names: the two lists
    // pair up by position. Without a matching entry the first input name stands in.
    if (controller.mPortIndex >= 0 &&
        static_cast<size_t>(controller.mPortIndex) < controller.mInputPortNames.size())
    {
        return controller.mInputPortNames[static_cast<size_t>(controller.mPortIndex)];
    }
    return controller.mInputPortNames.empty() ? std::string() : controller.mInputPortNames.front();
}

bool OutputMidiManager::CurrentControllerDisplaysValues()
{
    return (FindController(mCurrentControllerName).mFlags & kFlagDisplayValues) != 0;
}

void OutputMidiManager::RegisterParamListeners()
{
    if (mParamManager == nullptr)
    {
        return;
    }
    // The set gives each parameter one registration even if several actions use it; a second one
    // could bring the same change in twice. It covers every controller, so a switch needs no new
    // registration.
    std::set<uint32_t> ids;
    for (const SController& controller : mControllers)
    {
        for (const SAction& action : controller.mParamActions)
        {
            ids.insert(static_cast<uint32_t>(action.mParamId));
        }
    }
    for (uint32_t id : ids)
    {
        mParamManager->GetParamInterface(id)->AddListener(this);
    }
}

void OutputMidiManager::UnregisterParamListeners()
{
    if (mParamManager == nullptr)
    {
        return;
    }
    // Built afresh from mControllers, so the actions must still be those that were registered, or
    // some listeners would stay behind.
    std::set<uint32_t> ids;
    for (const SController& controller : mControllers)
    {
        for (const SAction& action : controller.mParamActions)
        {
            ids.insert(static_cast<uint32_t>(action.mParamId));
        }
    }
    for (uint32_t id : ids)
    {
        mParamManager->GetParamInterface(id)->RemoveListener(this);
    }
}

// Host and display-only changes are never sent. For the rest, each matching action of the current
// controller decides by its own filter and its own time stamp.
void OutputMidiManager::OnParamChanged(uint32_t paramId, const ParamValue& value, int32_t origin)
{
    if (origin == kOriginHost || origin == kOriginHardwarePosition || mOutput == nullptr)
    {
        return;
    }
    SController& controller = FindController(mCurrentControllerName);
    for (SAction& action : controller.mParamActions)
    {
        if (static_cast<uint32_t>(action.mParamId) != paramId)
        {
            continue;
        }
        const int64_t now = Now();
        if (origin == kOriginHardwareApplied)
        {
            // The change came from the hardware, so an unfiltered action does not echo it. It
            // notes the time instead, which holds back changes of other origins until
            // kOutputRateLimitNs has passed.
            if (action.mCcFilter == kCcFilterNone)
            {
                action.mLastCcTime = now;
            }
            else if (now - action.mLastCcTime > kOutputRateLimitNs)
            {
                ExecuteAction(action, value);
            }
        }
        else if (action.mCcFilter != kCcFilterOnlyFromCc && now - action.mLastCcTime > kOutputRateLimitNs)
        {
            // Reached for changes that did not come from the hardware; actions marked
            // kCcFilterOnlyFromCc are left out here and answer only to hardware moves.
            ExecuteAction(action, value);
        }
    }
}

// The version and type checks come before the table lookup because both values are used as indices
// into it.
void OutputMidiManager::ExecuteAction(SAction& action, const ParamValue& value)
{
    if (mOutput == nullptr)
    {
        return;
    }
    if (action.mVersion != 1 && action.mVersion != 2)
    {
        CLog::GetInstance()->Log("midi", 4, "OutputMidiManager: Unknown protocol version '", action.mVersion,
                                 "'");
        return;
    }
    if (action.mType < 0 || action.mType > kSendCurrentValues)
    {
        CLog::GetInstance()->Log("midi", 4, "OutputMidiManager: Unknown action");
        return;
    }
    if (action.mType == kSendCurrentValues)
    {
        SendCurrentValues();
        return;
    }
    const Sender sender = kActionSenders[action.mType][action.mVersion - 1];
    if (sender == nullptr)
    {
        CLog::GetInstance()->Log("midi", 4, "OutputMidiManager: No action ", kActionTypeNames[action.mType],
                                 " for protocol version ", action.mVersion);
        return;
    }
    (this->*sender)(action, value);
}

// Goes straight to ExecuteAction, so the origin and time filters of OnParamChanged do not apply.
void OutputMidiManager::SendCurrentValues()
{
    // Without parameter access there are no current values to send.
    if (mParamManager == nullptr)
    {
        return;
    }
    SController& controller = FindController(mCurrentControllerName);
    for (SAction& action : controller.mParamActions)
    {
        // Only these two types are sent again. This also rules out endless recursion, since a
        // kSendCurrentValues action in the list would lead back here.
        if (action.mType != kSetValue && action.mType != kSetLed)
        {
            continue;
        }
        const ParamValue current =
            mParamManager->GetParamInterface(static_cast<uint32_t>(action.mParamId))->GetValue();
        ExecuteAction(action, current);
    }
}

void OutputMidiManager::Emit(const juce::MidiMessage& message)
{
    CLog::GetInstance()->Log("midi", 0, MidiMessageToHex(message));
    // Passes the shared pointer and not a reference to the port, so the sender can share its
    // ownership.
    mSender.Send(mOutput, message);
}

// A nonzero mItemId addresses one item; otherwise the value selects one entry of mItems.
void OutputMidiManager::SetValue(const SAction& action, const ParamValue& value, int version)
{
    auto build =
        version == 1 ? &ControllerSysEx::V1::BuildSetValueSysEx : &ControllerSysEx::V2::BuildSetValueSysEx;
    const float f = value.GetFloat();
    if (action.mItemId != 0)
    {
        int32_t v = action.mOnValue;
        if (v < 0)
        {
            // Scales 0..1 to 7 bits: 0.5 gives 64, and 1.0 gives 128, clamped to 127. An mOnValue
            // of 0 or more is sent instead, whatever the parameter's value.
            v = static_cast<int32_t>(std::trunc(f * 128.0f));
            v = std::max(std::min(v, 127), 0);
        }
        CLog::GetInstance()->Log("midi", 0, "SetValue: itemid ", action.mItemId, ", value ", v,
                                 " (float val: ", f, ")");
        Emit(build(action.mItemId, v));
        return;
    }
    if (action.mItems.empty())
    {
        return;
    }
    const int32_t s = SelectedPosition(f, action.mItems.size());
    CLog::GetInstance()->Log("midi", 0, "SetValue: set itemids [", JoinItemIds(action.mItems, ","),
                             "] values to 0.");
    // All items are cleared before the selected one is set; the other order would clear the
    // selection again. An id of 0 keeps its place in the list but sends nothing: with items 10, 0,
    // 12 and a value of 0.5, position 1 is chosen and both real items stay at 0.
    for (int32_t item : action.mItems)
    {
        if (item != 0)
        {
            Emit(build(item, 0));
        }
    }
    const int32_t on = OnValueOf(action);
    const int32_t selected = action.mItems[static_cast<size_t>(s)];
    if (selected != 0)
    {
        CLog::GetInstance()->Log("midi", 0, "SetValue: set itemid ", selected, " value to ", on);
        Emit(build(selected, on));
    }
}

void OutputMidiManager::SetLed(const SAction& action, const ParamValue& value, int version)
{
    auto build =
        version == 1 ? &ControllerSysEx::V1::BuildSetLedSysEx : &ControllerSysEx::V2::BuildSetLedSysEx;
    const float f = value.GetFloat();
    const int32_t on = OnValueOf(action);
    if (action.mItemId != 0)
    {
        // Exactly 0.5 counts as off.
        const int32_t v = f > 0.5f ? on : 0;
        CLog::GetInstance()->Log("midi", 0, "SetLed: itemid ", action.mItemId, ", LED value ", v,
                                 " (float val: ", f, ")");
        Emit(build(action.mItemId, v));
        return;
    }
    if (action.mItems.empty())
    {
        return;
    }
    CLog::GetInstance()->Log("midi", 0, "SetLed: set itemids [", JoinItemIds(action.mItems, ","),
                             "] LEDs to 0.");
    const int32_t s = SelectedPosition(f, action.mItems.size());
    for (int32_t item : action.mItems)
    {
        if (item != 0)
        {
            Emit(build(item, 0));
        }
    }
    const int32_t selected = action.mItems[static_cast<size_t>(s)];
    if (selected != 0)
    {
        CLog::GetInstance()->Log("midi", 0, "SetLed: set itemid ", selected, " LED to ", on);
        Emit(build(selected, on));
    }
}

void OutputMidiManager::SetLedColor(const SAction& action, const ParamValue& value)
{
    const float f = value.GetFloat();
    const int32_t on = OnValueOf(action);
    if (action.mItemId != 0)
    {
        const int32_t c = f > 0.5f ? on : 0;
        CLog::GetInstance()->Log("midi", 0, "SetLedColor: itemid ", action.mItemId, ", LED color", c,
                                 " (float val: ", f, ")");
        Emit(ControllerSysEx::BuildSetLedColorSysEx(action.mItemId, c));
        return;
    }
    if (action.mItems.empty())
    {
        return;
    }
    CLog::GetInstance()->Log("midi", 0, "SetLed: set itemids [", JoinItemIds(action.mItems, ","),
                             "] LEDs color to ", on);
    // Unlike SetValue and SetLed, this gives every item in the list the same colour; the
    // parameter's value plays no part.
    for (int32_t item : action.mItems)
    {
        if (item != 0)
        {
            Emit(ControllerSysEx::BuildSetLedColorSysEx(item, on));
        }
    }
}

// Splits the text into two display lines at a newline or after 16 bytes. "Cutoff:\n1.20 kHz"
// becomes "Cutoff:" and "1.20 kHz", the second filled up with spaces. Anything after a second
// newline or beyond 16 more bytes is dropped.
void OutputMidiManager::DisplayString(const SAction&, const ParamValue& value)
{
    const char* bytes = static_cast<const char*>(value.GetDataPtr());
    const size_t size = static_cast<size_t>(value.GetDataSize());
    const bool isFloat = value.GetType() == ::Vantrel::Processor::ParamInfo::kType_Float;
    CLog::GetInstance()->Log("midi", 0, "DisplayString: value ",
                             isFloat || bytes == nullptr ? std::string() : std::string(bytes, size));
    if (isFloat || size == 0 || bytes == nullptr)
    {
        return;
    }
    // Zero-filled, so a short first line ends at its first zero. A full one has no terminator,
    // which AppendLine allows for by stopping at 16 bytes.
    char line1[kDisplayLineLength] = {};
    char line2[kDisplayLineLength];
    size_t i = 0;
    while (i < std::min(size, kDisplayLineLength) && bytes[i] != '\n')
    {
        line1[i] = bytes[i];
        ++i;
    }
    size_t start = i;
    if (i < size && bytes[i] == '\n')
    {
        ++start;
    }
    size_t k = 0;
    while (k < kDisplayLineLength && start + k < size && bytes[start + k] != '\n')
    {
        line2[k] = bytes[start + k];
        ++k;
    }
    for (; k < kDisplayLineLength; ++k)
    {
        line2[k] = ' ';
    }
    if (line1[0] == 0 && line2[0] == 0)
    {
        return;
    }
    Emit(ControllerSysEx::BuildDisplaySysEx(line1, line2));
}

} // namespace Vantrel::WrapperLib
