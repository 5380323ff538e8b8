/*
 * Carries messages between the plug-in and a host that speaks a key-colour protocol through
 * vendor-specific calls. Outgoing key colours, key states and bytes go through the host callback,
 * after the host has been asked whether it knows the protocol. Incoming calls are split into a tag
 * in the upper 16 bits and a sub-code in the lower 16, then routed to reading, setting or size
 * handling. The free functions stand in front of the notifier and let the wrapper answer its own
 * requests and feature texts first.
 */
#include "wrapperlib/VST3/HostKeyColourNotifier.h"

#include <cstring>
#include <iostream>
#include <strings.h>

namespace Vantrel::WrapperLib
{

namespace
{

// The protocol's texts and tags, as the hosts that speak it expect them.
constexpr const char* kHostFeature = "NIMKPIVendorSpecificCallbacks";
constexpr const char* kPluginFeature = "NKSCallbacks";
// Splits an index into its two halves: 0x4b490014 is the notify tag 0x4b490000 plus sub-code 0x14,
// which is 20, the key colour.
constexpr uint32_t kTagMask = 0xFFFF0000u;
constexpr uint32_t kNotifyTag = 0x4b490000u; // K I: plug-in to host
constexpr uint32_t kReadTag = 0x4e490000u;   // N I: the host reads a value
constexpr uint32_t kSetTag = 0x6e690000u;    // n i: the host sets a value
constexpr uint32_t kSizeTag = 0x4e690000u;   // N i: the host asks a value's size

constexpr int32_t kConstantValue = 12;
constexpr int32_t kViewMode = 13;
constexpr int32_t kKeyState = 19;
constexpr int32_t kKeyColour = 20;
constexpr int32_t kHostByte = 22;
constexpr int32_t kConstantByte = 28;
constexpr int32_t kHostVersion = 32;

// The wrapper's own vendor requests: "stCA" (either letter case of the last
// letter), with "Whee" (the editor's wheel) or "FUID" (the class id).
constexpr uint32_t kWrapperRequest = 0x73744341u;
constexpr intptr_t kWheelRequest = 0x57686565;
constexpr intptr_t kClassIdRequest = 0x46554944;

constexpr const char* kWrapperFeatures[] = {
    "sendVstEvents",      "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
    "receiveVstTimeInfo", "offline",          "midiProgramNames", "bypass"};

} // namespace

bool HostKeyColourNotifier::NotifyKeyColour(uint8_t key, uint8_t colour)
{
    const uint8_t bytes[2] = {key, colour};
    return SendVendorSpecific(kKeyColour, bytes, sizeof(bytes));
}

bool HostKeyColourNotifier::NotifyKeyState(uint8_t key, uint8_t state)
{
    const uint8_t bytes[2] = {key, state};
    return SendVendorSpecific(kKeyState, bytes, sizeof(bytes));
}

bool HostKeyColourNotifier::NotifyHostByte(uint8_t value)
{
    const uint8_t bytes[1] = {value};
    return SendVendorSpecific(kHostByte, bytes, sizeof(bytes));
}

// The data lies in an array on the caller's stack, so it is valid only until the callback returns.
// Only an answer of exactly 1 counts as delivered.
bool HostKeyColourNotifier::SendVendorSpecific(int32_t subCode, const void* data, intptr_t size)
{
    if (mCallback == nullptr || !HostSupportsKeyColours())
    {
        return false;
    }
    const auto index = static_cast<int32_t>(kNotifyTag + static_cast<uint32_t>(subCode));
    return mCallback(mEffect, kOpcodeVendorSpecific, index, size, const_cast<void*>(data), 0.0f) == 1;
}

bool HostKeyColourNotifier::HostSupportsKeyColours() const
{
    if (mCallback == nullptr)
    {
        return false;
    }
    return mCallback(mEffect, kOpcodeCanDo, 0, 0, const_cast<char*>(kHostFeature), 0.0f) != 0;
}

bool HostKeyColourNotifier::CanDo(const char* text) const
{
    // An exact match, letter case included, unlike the wrapper's own features in AnswerCanDo.
    return text != nullptr && std::strcmp(text, kPluginFeature) == 0;
}

// No buffer size comes with the request: the caller must provide 4 bytes for the two int32 values,
// 1 for the byte and 8 for the version. memcpy is used because the pointer need not be aligned.
// The sizes must stay equal to those GetValueInfo reports.
bool HostKeyColourNotifier::GetValue(int32_t subCode, void* out) const
{
    if (out == nullptr)
    {
        return false;
    }
    switch (subCode)
    {
    case kConstantValue:
    {
        const int32_t value = 3;
        std::memcpy(out, &value, sizeof(value));
        return true;
    }
    case kViewMode:
    {
        const int32_t value = 0;
        std::memcpy(out, &value, sizeof(value));
        return true;
    }
    case kConstantByte:
    {
        const uint8_t value = 1;
        std::memcpy(out, &value, sizeof(value));
        return true;
    }
    case kHostVersion:
    {
        const int64_t value = 1;
        std::memcpy(out, &value, sizeof(value));
        return true;
    }
    default:
        return false;
    }
}

// For an unknown sub-code both outputs stay as they were, so only a true result makes them
// meaningful.
bool HostKeyColourNotifier::GetValueInfo(int32_t subCode, int64_t& size, bool& settable) const
{
    switch (subCode)
    {
    case kConstantValue:
        size = 4;
        settable = false;
        return true;
    case kViewMode:
        size = 4;
        settable = true;
        return true;
    case kHostByte:
    case kConstantByte:
        size = 1;
        settable = false;
        return true;
    case kHostVersion:
        size = 8;
        settable = true;
        return true;
    default:
        return false;
    }
}

intptr_t HostKeyColourNotifier::OnHostValue(int32_t subCode, const void* ptr, intptr_t size)
{
    if (ptr == nullptr)
    {
        return 0;
    }
    // The size must match exactly before anything is copied, so a host sending another width gets
    // 0 and its data is not read.
    if (subCode == kViewMode && size == 4)
    {
        int32_t mode = 0;
        std::memcpy(&mode, ptr, sizeof(mode));
        // Modes other than 1 and 2 are shown as "not embedded".
        const char* name = mode == 2 ? "compact" : mode == 1 ? "big" : "not embedded";
        std::cout << "Set the plugin to " << name << " view" << std::endl;
        // Raised on each accepted message, even when the mode is the same as before; the mode
        // itself is not kept here.
        mViewModeChanged.store(true);
        return 1;
    }
    if (subCode == kHostVersion && size == 8)
    {
        uint64_t version = 0;
        std::memcpy(&version, ptr, sizeof(version));
        std::cout << "Current host version is: " << version << std::endl;
        return 1;
    }
    return 0;
}

// Example: index 0x6e69000d gives the set tag and sub-code 13, so OnHostValue receives a view
// mode. For that tag the value argument carries the size of the data.
intptr_t HostKeyColourNotifier::HandleVendorSpecific(int32_t index, intptr_t value, void* ptr)
{
    const uint32_t tag = static_cast<uint32_t>(index) & kTagMask;
    const auto subCode = static_cast<int32_t>(static_cast<uint32_t>(index) & ~kTagMask);
    switch (tag)
    {
    case kReadTag:
        return GetValue(subCode, ptr) ? 1 : 0;
    case kSetTag:
        return OnHostValue(subCode, ptr, value);
    case kSizeTag:
    {
        int64_t size = 0;
        bool settable = false;
        if (!GetValueInfo(subCode, size, settable))
        {
            return 0;
        }
        // The reply takes 9 bytes: the size as 8 bytes, then one byte that is 1 when the value can
        // be set. With a null pointer the host only learns that the sub-code is known.
        if (ptr != nullptr)
        {
            auto* bytes = static_cast<uint8_t*>(ptr);
            std::memcpy(bytes, &size, sizeof(size));
            bytes[sizeof(size)] = settable ? 1 : 0;
        }
        return 1;
    }
    default:
        return 0;
    }
}

intptr_t ForwardVendorSpecific(int32_t index, intptr_t value, void* ptr, HostKeyColourNotifier* notifier,
                               const WrapperVendorAnswer& wrapperAnswer)
{
    // Clearing bit 0x20 turns a final 'a' (0x61) into 'A' (0x41), so both spellings compare equal.
    const bool wrapperRequest = (static_cast<uint32_t>(index) & ~0x20u) == kWrapperRequest &&
                                (value == kWheelRequest || value == kClassIdRequest);
    if (wrapperRequest && wrapperAnswer)
    {
        // An answer of 0 means not handled, and the request goes on to the notifier.
        if (const intptr_t answer = wrapperAnswer(index, value, ptr))
        {
            return answer;
        }
    }
    return notifier != nullptr ? notifier->HandleVendorSpecific(index, value, ptr) : 0;
}

intptr_t AnswerCanDo(const char* text, const HostKeyColourNotifier* notifier)
{
    if (text == nullptr)
    {
        return 0;
    }
    for (const char* feature : kWrapperFeatures)
    {
        if (strcasecmp(text, feature) == 0)
        {
            return 1;
        }
    }
    return notifier != nullptr && notifier->CanDo(text) ? 1 : 0;
}

bool DecideVst2Editor(bool hostShowsKeyColours, Steinberg::Vst::IEditController* controller)
{
    if (controller == nullptr)
    {
        return false;
    }
    if (!hostShowsKeyColours)
    {
        return true;
    }
    // A trial view shows whether the controller has an editor at all. It arrives with a reference
    // that belongs to this function, hence the release below.
    Steinberg::IPlugView* view = controller->createView("editor");
    if (view == nullptr)
    {
        return false;
    }
    view->release();
    return true;
}

} // namespace Vantrel::WrapperLib
