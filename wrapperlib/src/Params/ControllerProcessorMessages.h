#pragma once

#include <pluginterfaces/vst/ivstattributes.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <cstddef>
#include <cstdint>

// The messages that the edit controller and the audio component exchange
// besides what the host carries: internal parameter values and an opaque
// 8-byte controller-to-processor value.
namespace Vantrel::WrapperLib
{

extern const char* const kWrapperMessageId; // "vantrelwrapperlibmsg"
extern const char* const kWrapperMessageAttributeNames[3];

// The message's attribute list when it carries the wrapper's id, else null.
Steinberg::Vst::IAttributeList* GetWrapperMessageAttributes(Steinberg::Vst::IMessage* message);
// "setInternalParam" = (id, size, bytes), passed through the sender's scratch list.
bool SetInternalParamMessageData(uint32_t paramId, const void* data, size_t size,
                                 Steinberg::Vst::IMessage* message, Steinberg::Vst::IAttributeList* scratch);
// On success data points into the message's attribute (valid while it lives).
bool GetInternalParamMessageData(Steinberg::Vst::IMessage* message, uint32_t& paramId, const void*& data,
                                 uint64_t& size);
bool SetControllerToProcessorMessageData(const void* data, Steinberg::Vst::IMessage* message);
// Accepts exactly 8 bytes.
bool GetControllerToProcessorMessageData(Steinberg::Vst::IMessage* message, void* destination);

} // namespace Vantrel::WrapperLib
