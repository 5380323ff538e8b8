#include "Params/ControllerProcessorMessages.h"

#include "LogCapture.h"

#include <public.sdk/source/vst/hosting/hostclasses.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace Vantrel::WrapperLib;
using Steinberg::Vst::HostAttributeList;
using Steinberg::Vst::HostMessage;

namespace
{

Steinberg::IPtr<HostMessage> NewMessage()
{
    return Steinberg::owned(new HostMessage());
}

} // namespace

TEST(MessageCodec, InternalParamRoundTrips)
{
    LogCapture log;
    HostAttributeList scratch;
    const struct
    {
        uint32_t id;
        std::string bytes;
    } rows[] = {{0x80000005u, "abc"}, {12, std::string()}, {0x80000000u + 60004, std::string(300, 'x')}};
    for (const auto& row : rows)
    {
        auto message = NewMessage();
        ASSERT_TRUE(
            SetInternalParamMessageData(row.id, row.bytes.data(), row.bytes.size(), message, &scratch));
        EXPECT_STREQ(message->getMessageID(), "vantrelwrapperlibmsg");
        uint32_t id = 0;
        const void* data = nullptr;
        uint64_t size = 99;
        ASSERT_TRUE(GetInternalParamMessageData(message, id, data, size));
        EXPECT_EQ(id, row.id);
        ASSERT_EQ(size, row.bytes.size());
        EXPECT_EQ(std::memcmp(data, row.bytes.data(), row.bytes.size()), 0);
    }
}

TEST(MessageCodec, RefusedMessages)
{
    LogCapture log;
    uint32_t id = 0;
    const void* data = nullptr;
    uint64_t size = 0;
    uint8_t eight[8] = {};

    // 12 bytes declaring 5.
    auto incoherent = NewMessage();
    incoherent->setMessageID("vantrelwrapperlibmsg");
    const uint32_t payload[3] = {0x80000002u, 5, 0};
    incoherent->getAttributes()->setBinary("setInternalParam", payload, sizeof(payload));
    EXPECT_FALSE(GetInternalParamMessageData(incoherent, id, data, size));
    EXPECT_TRUE(log.Contains(
        "incoherent data sizes \n[LOG] ## size = 4\n[LOG] ## uintdata[1] = 5\n[LOG] ## paramid = "
        "2147483650"));
    EXPECT_EQ(id, 0x80000002u) << "the id is written for the caller's log";

    auto other = NewMessage();
    other->setMessageID("TextMessage");
    log.Clear();
    EXPECT_FALSE(GetInternalParamMessageData(other, id, data, size));
    EXPECT_FALSE(GetControllerToProcessorMessageData(other, eight));
    EXPECT_TRUE(log.Contains("the msg id received is not correct"));

    auto noId = NewMessage();
    log.Clear();
    EXPECT_FALSE(GetInternalParamMessageData(noId, id, data, size));
    EXPECT_TRUE(log.Contains("this message has no id"));

    // Only "ContToProc": the parameter reader refuses, the other reads the 8 bytes.
    auto contToProc = NewMessage();
    const uint8_t bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(SetControllerToProcessorMessageData(bytes, contToProc));
    EXPECT_FALSE(GetInternalParamMessageData(contToProc, id, data, size));
    ASSERT_TRUE(GetControllerToProcessorMessageData(contToProc, eight));
    EXPECT_EQ(std::memcmp(eight, bytes, 8), 0);

    for (uint32_t length : {7u, 9u})
    {
        SCOPED_TRACE(length);
        auto odd = NewMessage();
        odd->setMessageID("vantrelwrapperlibmsg");
        const uint8_t longer[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
        odd->getAttributes()->setBinary("ContToProc", longer, length);
        uint8_t destination[8] = {};
        EXPECT_FALSE(GetControllerToProcessorMessageData(odd, destination));
        EXPECT_EQ(destination[0], 0) << "nothing copied";
    }

    auto notification = NewMessage();
    notification->setMessageID("vantrelwrapperlibmsg");
    notification->getAttributes()->setInt("Notification", 1);
    EXPECT_FALSE(GetInternalParamMessageData(notification, id, data, size));
    EXPECT_FALSE(GetControllerToProcessorMessageData(notification, eight));
}
