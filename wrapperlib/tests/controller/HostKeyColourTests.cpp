// The key-colour protocol of VST 2 hosts against a fake host callback that
// records every call and answers the feature query as told, and the three
// wrapper steps around it.
#include "wrapperlib/VST3/HostKeyColourNotifier.h"

#include <public.sdk/source/common/pluginview.h>
#include <public.sdk/source/vst/vsteditcontroller.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Vantrel::WrapperLib::HostKeyColourNotifier;

namespace
{

// One call as the fake host received it. mText is filled for the feature query only, mBytes for
// the other opcodes.
struct SCall
{
    int32_t mOpcode;
    int32_t mIndex;
    intptr_t mValue;
    std::vector<uint8_t> mBytes;
    std::string mText;
};

struct SFakeHost
{
    std::vector<SCall> mCalls;
    // Both answers default to 1, a host that has the feature and accepts what it is sent; a test
    // changes one to provoke a refusal.
    intptr_t mFeatureAnswer = 1;
    intptr_t mVendorAnswer = 1;
    void* mEffect = nullptr;
};

// Global because the callback is a plain function and cannot capture a test's state.
SFakeHost gHost;
// Only its address matters: the callback checks that the notifier passes on the effect pointer it
// was given.
int gEffect = 0;

intptr_t FakeCallback(void* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    EXPECT_EQ(effect, &gEffect);
    EXPECT_EQ(opt, 0.0f);
    SCall call{opcode, index, value, {}, {}};
    // The opcode decides how ptr is read: as a terminated string for the feature query, otherwise
    // as raw bytes. Both are copied, so a record does not depend on the caller's buffer after the
    // call.
    if (opcode == HostKeyColourNotifier::kOpcodeCanDo)
    {
        call.mText = static_cast<const char*>(ptr);
        gHost.mCalls.push_back(call);
        return gHost.mFeatureAnswer;
    }
    const auto* bytes = static_cast<const uint8_t*>(ptr);
    // The value argument is the byte count here, so a value of 2 copies two bytes.
    call.mBytes.assign(bytes, bytes + value);
    gHost.mCalls.push_back(call);
    return gHost.mVendorAnswer;
}

class KeyColourTest : public ::testing::Test
{
protected:
    // The fake host outlives a test, so calls and changed answers would otherwise leak into the
    // next one.
    void SetUp() override { gHost = SFakeHost(); }
    // Leaves out the feature queries, so a test can look at the newest vendor call without
    // counting how often the feature was asked for.
    std::vector<SCall> VendorCalls() const
    {
        std::vector<SCall> calls;
        for (const SCall& call : gHost.mCalls)
        {
            if (call.mOpcode == HostKeyColourNotifier::kOpcodeVendorSpecific)
            {
                calls.push_back(call);
            }
        }
        return calls;
    }
    HostKeyColourNotifier mNotifier{&gEffect, &FakeCallback};
};

// Added as unsigned and then converted: tag 0x4e490000 with sub-code 12 gives 0x4e49000c. The tags
// used here end in sixteen zero bits, which leaves the sub-code readable in the low part.
int32_t Index(uint32_t tag, int32_t subCode)
{
    return static_cast<int32_t>(tag + static_cast<uint32_t>(subCode));
}

} // namespace

// A key colour reaches the host as one vendor call after the feature query;
// it counts as delivered only when the host answers exactly 1, and a host
// without the feature gets no vendor call at all.
TEST_F(KeyColourTest, NotificationsGoThroughTheFeatureGate)
{
    EXPECT_TRUE(mNotifier.NotifyKeyColour(60, 17));
    ASSERT_EQ(gHost.mCalls.size(), 2u);
    // Written as a number, not as the notifier's constant that the callback uses, so a changed
    // constant fails here.
    EXPECT_EQ(gHost.mCalls[0].mOpcode, 37);
    EXPECT_EQ(gHost.mCalls[0].mText, "NIMKPIVendorSpecificCallbacks");
    const SCall& call = gHost.mCalls[1];
    EXPECT_EQ(call.mOpcode, 35);
    // Tag 0x4b490000 plus 20. The two notifications below use 19 and 22 in the same way.
    EXPECT_EQ(call.mIndex, 0x4b490014);
    EXPECT_EQ(call.mValue, 2);
    EXPECT_EQ(call.mBytes, (std::vector<uint8_t>{60, 17}));

    EXPECT_TRUE(mNotifier.NotifyKeyState(61, 1));
    EXPECT_EQ(VendorCalls().back().mIndex, 0x4b490013);
    EXPECT_TRUE(mNotifier.NotifyHostByte(7));
    EXPECT_EQ(VendorCalls().back().mIndex, 0x4b490016);
    EXPECT_EQ(VendorCalls().back().mBytes, (std::vector<uint8_t>{7}));

    // A plain test for non-zero would take 2 as delivered.
    gHost.mVendorAnswer = 2;
    EXPECT_FALSE(mNotifier.NotifyKeyColour(60, 17));

    // Clears the earlier calls, so the empty check below covers only the refused ones. The
    // notifier stays the same one that got a yes before, so it must not rely on that old answer.
    gHost = SFakeHost();
    gHost.mFeatureAnswer = 0;
    EXPECT_FALSE(mNotifier.HostSupportsKeyColours());
    EXPECT_FALSE(mNotifier.NotifyKeyColour(60, 17));
    EXPECT_FALSE(mNotifier.NotifyKeyState(60, 1));
    EXPECT_FALSE(mNotifier.NotifyHostByte(1));
    EXPECT_TRUE(VendorCalls().empty());

    // Without a callback there is nobody to ask, and both calls must return false instead of
    // calling through null.
    HostKeyColourNotifier silent(&gEffect, nullptr);
    EXPECT_FALSE(silent.NotifyKeyColour(1, 1));
    EXPECT_FALSE(silent.HostSupportsKeyColours());
}

// The host's read, size and set requests: answers, what is written, null
// pointers, wrong sizes and tags that are not requests.
TEST_F(KeyColourTest, HostRequests)
{
    struct SCase
    {
        uint32_t mTag;
        int32_t mSubCode;
        intptr_t mValue;
        // Chooses between the buffer and a null pointer for the request.
        bool mPointer;
        intptr_t mAnswer;
        // The bytes expected at the start of the buffer; their count also sets where the untouched
        // part begins.
        std::vector<uint8_t> mWritten;
    };
    const std::vector<uint8_t> none;
    // Multi-byte values are listed lowest byte first, so 3 in four bytes is 3, 0, 0, 0. The size
    // answers agree with the reads: sub-code 12 reports 4 and fills four bytes, 32 reports 8 and
    // fills eight. A null pointer fails a read but not a size request.
    const SCase cases[] = {
        {0x4e490000, 12, 0, true, 1, {3, 0, 0, 0}},
        {0x4e490000, 13, 0, true, 1, {0, 0, 0, 0}},
        {0x4e490000, 28, 0, true, 1, {1}},
        {0x4e490000, 32, 0, true, 1, {1, 0, 0, 0, 0, 0, 0, 0}},
        {0x4e490000, 12, 0, false, 0, none},
        {0x4e490000, 22, 0, true, 0, none},
        {0x4e690000, 32, 0, true, 1, {8, 0, 0, 0, 0, 0, 0, 0, 1}},
        {0x4e690000, 12, 0, true, 1, {4, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x4e690000, 22, 0, true, 1, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0x4e690000, 32, 0, false, 1, none},
        {0x4e690000, 19, 0, true, 0, none},
        {0x6e690000, 13, 8, true, 0, none},
        {0x6e690000, 13, 4, false, 0, none},
        {0x6e690000, 12, 4, true, 0, none},
        {0x4b490000, 20, 2, true, 0, none},
        {0x12340000, 12, 4, true, 0, none},
    };
    for (const SCase& test : cases)
    {
        // The tag is printed in decimal: 0x4e490000 shows as 1313406976.
        SCOPED_TRACE(std::to_string(test.mTag) + " " + std::to_string(test.mSubCode));
        uint8_t buffer[16];
        // No row expects 0xEE, so an untouched byte differs from a written zero. The longest
        // answer is nine bytes, which keeps buffer[count] inside the sixteen.
        std::memset(buffer, 0xEE, sizeof(buffer));
        EXPECT_EQ(mNotifier.HandleVendorSpecific(Index(test.mTag, test.mSubCode), test.mValue,
                                                 test.mPointer ? buffer : nullptr),
                  test.mAnswer);
        const size_t count = test.mWritten.size();
        EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + count), test.mWritten);
        EXPECT_EQ(buffer[count], 0xEE) << "nothing written beyond the value";
    }
    EXPECT_FALSE(mNotifier.ConsumeViewModeChanged()) << "refused set requests leave the mark";
    // Answering a request must not make the notifier call the host in turn.
    EXPECT_TRUE(VendorCalls().empty());
}

// Two accepted view-mode sets count as one change; the lines go to standard
// output; the version is taken but not kept.
TEST_F(KeyColourTest, ViewModeAndHostVersion)
{
    int32_t compact = 2;
    int32_t other = 5;
    uint64_t version = 1234;
    testing::internal::CaptureStdout();
    // The value is the size of the data: 4 for the mode, 8 for the version below.
    EXPECT_EQ(mNotifier.HandleVendorSpecific(Index(0x6e690000, 13), 4, &compact), 1);
    EXPECT_EQ(mNotifier.HandleVendorSpecific(Index(0x6e690000, 13), 4, &other), 1);
    EXPECT_EQ(mNotifier.HandleVendorSpecific(Index(0x6e690000, 32), 8, &version), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Set the plugin to compact view\nSet the plugin to not embedded view\n"
              "Current host version is: 1234\n");
    EXPECT_TRUE(mNotifier.ConsumeViewModeChanged());
    EXPECT_FALSE(mNotifier.ConsumeViewModeChanged());
    // Starts at -1 so that a written 0 shows. The accepted sets of 2 and 5 do not change what this
    // read gives.
    int32_t mode = -1;
    EXPECT_EQ(mNotifier.HandleVendorSpecific(Index(0x4e490000, 13), 0, &mode), 1);
    EXPECT_EQ(mode, 0);
}

// The wrapper's steps: its own requests first, the rest to the notifier; its
// feature texts in any case, then the notifier's exact one.
TEST_F(KeyColourTest, WrapperVendorAndFeatureAnswers)
{
    std::vector<intptr_t> asked;
    // Stands for the wrapper's own handler. The length of asked tells whether a request came this
    // way, whatever the final answer was.
    const auto wrapper = [&asked](int32_t, intptr_t value, void* ptr) -> intptr_t
    {
        asked.push_back(value);
        return ptr != nullptr ? 1 : 0;
    };
    char id[16] = {};
    EXPECT_EQ(Vantrel::WrapperLib::ForwardVendorSpecific(0x73744341, 0x46554944, id, &mNotifier, wrapper), 1);
    // The wrapper is asked but answers 0 for the null pointer, and the notifier does not know this
    // index either.
    EXPECT_EQ(
        Vantrel::WrapperLib::ForwardVendorSpecific(0x73744361, 0x46554944, nullptr, &mNotifier, wrapper), 0)
        << "the class id without a pointer ends at the notifier";
    EXPECT_EQ(asked.size(), 2u);
    int32_t value = 0;
    EXPECT_EQ(
        Vantrel::WrapperLib::ForwardVendorSpecific(Index(0x4e490000, 12), 0, &value, &mNotifier, wrapper), 1);
    EXPECT_EQ(value, 3);
    EXPECT_EQ(asked.size(), 2u) << "a protocol request is not the wrapper's";
    // With no notifier, a protocol request has nobody to answer it and yields 0.
    EXPECT_EQ(Vantrel::WrapperLib::ForwardVendorSpecific(Index(0x4e490000, 12), 0, &value, nullptr, wrapper),
              0);

    EXPECT_TRUE(mNotifier.CanDo("NKSCallbacks"));
    EXPECT_FALSE(mNotifier.CanDo("nkscallbacks"));
    EXPECT_FALSE(mNotifier.CanDo(nullptr));
    EXPECT_EQ(Vantrel::WrapperLib::AnswerCanDo("NKSCallbacks", &mNotifier), 1);
    EXPECT_EQ(Vantrel::WrapperLib::AnswerCanDo("nkscallbacks", &mNotifier), 0);
    // The capitals differ from the usual spelling, which the wrapper's own texts allow and the
    // notifier's text does not.
    EXPECT_EQ(Vantrel::WrapperLib::AnswerCanDo("ReceiveVSTMidiEvent", &mNotifier), 1);
    EXPECT_EQ(Vantrel::WrapperLib::AnswerCanDo("NKSCallbacks", nullptr), 0);
    EXPECT_EQ(Vantrel::WrapperLib::AnswerCanDo(nullptr, &mNotifier), 0);
}

namespace
{
// A controller that logs each view name it is asked for and can be told to create none.
class ProbedController : public Steinberg::Vst::EditController
{
public:
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override
    {
        // Logged before the decision, so a probe that gets no view counts too.
        mProbes.push_back(name);
        // By the VST 3 convention the new view carries a reference that the caller has to release.
        return mGivesView ? new Steinberg::CPluginView(nullptr) : nullptr;
    }
    std::vector<std::string> mProbes;
    bool mGivesView = true;
};
} // namespace

// In a host that shows key colours the editor exists only when the
// controller creates one; elsewhere it exists without a probe.
TEST_F(KeyColourTest, EditorRule)
{
    ProbedController controller;
    EXPECT_TRUE(Vantrel::WrapperLib::DecideVst2Editor(false, &controller));
    EXPECT_TRUE(controller.mProbes.empty());
    EXPECT_TRUE(Vantrel::WrapperLib::DecideVst2Editor(true, &controller));
    controller.mGivesView = false;
    EXPECT_FALSE(Vantrel::WrapperLib::DecideVst2Editor(true, &controller));
    // Two probes for the two calls with true; the call with false added none.
    EXPECT_EQ(controller.mProbes, (std::vector<std::string>{"editor", "editor"}));
    // A missing controller means no editor even where no probe is needed.
    EXPECT_FALSE(Vantrel::WrapperLib::DecideVst2Editor(false, nullptr));
}
