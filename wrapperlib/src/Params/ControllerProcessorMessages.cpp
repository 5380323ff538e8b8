/*
 * Packs and unpacks the binary data carried by VST3 messages between the edit controller and the
 * processor. There are two kinds, each with its own attribute: an internal parameter block of
 * variable length behind an 8-byte header, and a fixed block of 8 bytes. The setters stamp the
 * message with kWrapperMessageId, and the getters go through GetWrapperMessageAttributes, which
 * refuses other ids. Failures are logged and returned as false or null.
 */
#include "Params/ControllerProcessorMessages.h"

#include "basictools/logger/CLog.h"

#include <cstring>
#include <vector>

namespace Vantrel::WrapperLib
{

const char* const kWrapperMessageId = "vantrelwrapperlibmsg";
// SetInternalParam and ContToProc pick their names by position, so the order matters. Writer and
// reader must use the same strings to find the data.
const char* const kWrapperMessageAttributeNames[3] = {"setInternalParam", "Notification", "ContToProc"};

namespace
{

constexpr size_t kControllerToProcessorSize = 8;
// Four bytes of parameter id followed by four bytes of data size.
constexpr size_t kHeaderSize = 8;

const char* SetInternalParam()
{
    return kWrapperMessageAttributeNames[0];
}

const char* ContToProc()
{
    return kWrapperMessageAttributeNames[2];
}

} // namespace

Steinberg::Vst::IAttributeList* GetWrapperMessageAttributes(Steinberg::Vst::IMessage* message)
{
    CLog* log = CLog::GetInstance();
    if (message == nullptr)
    {
        log->Log("message", 4, "this message has no id");
        return nullptr;
    }
    const char* id = message->getMessageID();
    if (id == nullptr)
    {
        log->Log("message", 4, "this message has no id");
        return nullptr;
    }
    if (std::strcmp(id, kWrapperMessageId) != 0)
    {
        log->Log("message", 4, "the msg id received is not correct");
        return nullptr;
    }
    Steinberg::Vst::IAttributeList* attributes = message->getAttributes();
    if (attributes == nullptr)
    {
        log->Log("message", 4, "could not retrive attributes");
        return nullptr;
    }
    return attributes;
}

// Writes the header and data into one block and stores it in the message. When scratch is given,
// the block is first stored there and read back, and the message is filled from that stored copy;
// if reading back fails, the local block is used.
bool SetInternalParamMessageData(uint32_t paramId, const void* data, size_t size,
                                 Steinberg::Vst::IMessage* message, Steinberg::Vst::IAttributeList* scratch)
{
    CLog* log = CLog::GetInstance();
    if (message == nullptr)
    {
        log->Log("message", 4, "could not retrive attributes");
        return false;
    }
    message->setMessageID(kWrapperMessageId);
    Steinberg::Vst::IAttributeList* attributes = message->getAttributes();
    if (attributes == nullptr)
    {
        log->Log("message", 4, "could not retrive attributes");
        return false;
    }
    const uint32_t declared = static_cast<uint32_t>(size);
    // With size 5 the block has 13 bytes and declares 5. The vector starts zeroed, so null data
    // with a non-zero size sends zeros.
    std::vector<uint8_t> payload(kHeaderSize + size);
    std::memcpy(payload.data(), &paramId, sizeof(paramId));
    std::memcpy(payload.data() + 4, &declared, sizeof(declared));
    if (size > 0 && data != nullptr)
    {
        std::memcpy(payload.data() + kHeaderSize, data, size);
    }
    const void* bytes = payload.data();
    Steinberg::uint32 length = static_cast<Steinberg::uint32>(payload.size());
    if (scratch != nullptr)
    {
        scratch->setBinary(SetInternalParam(), payload.data(), length);
        const void* stored = nullptr;
        Steinberg::uint32 storedLength = 0;
        if (scratch->getBinary(SetInternalParam(), stored, storedLength) != Steinberg::kResultFalse &&
            stored != nullptr)
        {
            bytes = stored;
            length = storedLength;
        }
    }
    if (attributes->setBinary(SetInternalParam(), bytes, length) == Steinberg::kResultFalse)
    {
        log->Log("internal", 4, "set binary of vst3 message to processor failed: ");
        return false;
    }
    return true;
}

// On success data points into the message's own storage and is not a copy, so it must be used or
// copied while the message is alive. The outputs may be written even when the result is false, so
// use them only after true.
bool GetInternalParamMessageData(Steinberg::Vst::IMessage* message, uint32_t& paramId, const void*& data,
                                 uint64_t& size)
{
    Steinberg::Vst::IAttributeList* attributes = GetWrapperMessageAttributes(message);
    if (attributes == nullptr)
    {
        return false;
    }
    const void* bytes = nullptr;
    Steinberg::uint32 length = 0;
    if (attributes->getBinary(SetInternalParam(), bytes, length) == Steinberg::kResultFalse ||
        bytes == nullptr)
    {
        CLog::GetInstance()->Log(
            "internal", 1,
            "get binary of vst3 message to processor failed, maybe no attribute of this type ");
        return false;
    }
    uint32_t declared = 0;
    if (length >= kHeaderSize)
    {
        const uint8_t* raw = static_cast<const uint8_t*>(bytes);
        size = length - kHeaderSize;
        data = raw + kHeaderSize;
        // memcpy reads the header without requiring aligned bytes, in the same native byte order
        // the setter wrote.
        std::memcpy(&paramId, raw, sizeof(paramId));
        std::memcpy(&declared, raw + 4, sizeof(declared));
        // The declared size must match what arrived: 13 bytes declaring 5 pass, 13 declaring 6 are
        // refused.
        if (length - kHeaderSize == declared)
        {
            return true;
        }
    }
    // The subtraction is signed so that a block shorter than the header logs a negative size, such
    // as -5 for 3 bytes, instead of a wrapped one.
    CLog::GetInstance()->Log("message", 4, "incoherent data sizes ", "\n", "[LOG] ## ", "size", " = ",
                             static_cast<int64_t>(length) - static_cast<int64_t>(kHeaderSize), "\n",
                             "[LOG] ## ", "uintdata[1]", " = ", declared, "\n", "[LOG] ## ", "paramid", " = ",
                             length >= kHeaderSize ? paramId : 0u);
    return false;
}

// No length is passed in, so data must point to at least 8 readable bytes.
bool SetControllerToProcessorMessageData(const void* data, Steinberg::Vst::IMessage* message)
{
    if (message == nullptr || data == nullptr)
    {
        CLog::GetInstance()->Log("message", 4, "could not retrive attributes");
        return false;
    }
    message->setMessageID(kWrapperMessageId);
    Steinberg::Vst::IAttributeList* attributes = message->getAttributes();
    if (attributes == nullptr)
    {
        CLog::GetInstance()->Log("message", 4, "could not retrive attributes");
        return false;
    }
    if (attributes->setBinary(ContToProc(), data, kControllerToProcessorSize) == Steinberg::kResultFalse)
    {
        CLog::GetInstance()->Log("internal", 4, "set binary of ControllerToProcessor message failed");
        return false;
    }
    return true;
}

// Copies the 8 bytes out, so the result doesn't depend on the message staying alive. The
// destination is left untouched on failure.
bool GetControllerToProcessorMessageData(Steinberg::Vst::IMessage* message, void* destination)
{
    Steinberg::Vst::IAttributeList* attributes = GetWrapperMessageAttributes(message);
    if (attributes == nullptr)
    {
        return false;
    }
    const void* bytes = nullptr;
    Steinberg::uint32 length = 0;
    // The destination holds 8 bytes: any other length is refused.
    if (attributes->getBinary(ContToProc(), bytes, length) == Steinberg::kResultFalse || bytes == nullptr ||
        length != kControllerToProcessorSize || destination == nullptr)
    {
        CLog::GetInstance()->Log(
            "internal", 1,
            "get binary of ControllerToProcessor message failed, maybe no attribute of this type ");
        return false;
    }
    std::memcpy(destination, bytes, kControllerToProcessorSize);
    return true;
}

} // namespace Vantrel::WrapperLib
