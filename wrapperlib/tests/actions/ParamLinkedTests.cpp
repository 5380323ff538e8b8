// The linked group over the fake host: copies, complements, the link switch,
// preset loads, the gestures around each write and the description checks.
#include "actions/ActionTest.h"

#include "wrapperlib/actions/ParamLinked.h"

#include <gtest/gtest.h>

using namespace Vantrel::WrapperLib;
using Vantrel::WrapperLib::Testing::ActionElement;
using Vantrel::WrapperLib::Testing::FakeActionHost;

namespace
{

constexpr uint32_t kA = 0x80000001;
constexpr uint32_t kB = 0x80000002;
constexpr uint32_t kC = 0x80000003;
constexpr uint32_t kLink = 0x80000004;
// A host parameter of slot 1 and one of slot 0.
constexpr uint32_t kSlot1Host = 60000 + 5;
// The two host ids differ in outcome: the one in slot 1 is accepted as a member, while this one is
// refused because members must be internal parameters.
constexpr uint32_t kSlot0Host = 5;

// Supplies three plain members, a two-item link switch, a host parameter from each of two slots
// and one data parameter. Tests change one member and look at the others, using the event list to
// see how many writes followed, in what order and inside which gestures.
class LinkedTest : public Testing::ActionTest<ParamLinked>
{
protected:
    void SetUp() override
    {
        mHost.Add(kA, "A");
        mHost.Add(kB, "B");
        mHost.Add(kC, "C");
        mHost.Add(kLink, "Link", {"Off", "On"});
        mHost.Add(kSlot1Host, "Slot1 Host");
        mHost.Add(kSlot0Host, "Slot0 Host");
        // Not a float parameter, so naming it as the link is an error.
        mHost.AddData(0x80000009, "Data", 4);
    }
};

} // namespace

TEST_F(LinkedTest, MembersCopyOrComplementEachOther)
{
    struct SCase
    {
        const char* mXml;
        uint32_t mChanged;
        float mValue;
        float mOther;
    };
    // One reversed member makes the pair complementary in both directions: 0.3 in either gives 1 -
    // 0.3 = 0.7 in the other. Two reversed members cancel out, and 0.3 is copied as 0.3.
    const SCase cases[] = {
        {R"(<param_linked><param name="A"/><param name="B"/></param_linked>)", kA, 0.3f, 0.3f},
        {R"(<param_linked><param name="A"/><param name="B"/></param_linked>)", kB, 0.8f, 0.8f},
        {R"(<param_linked><param name="A" reverse="1"/><param name="B"/></param_linked>)", kA, 0.3f, 0.7f},
        {R"(<param_linked><param name="A" reverse="1"/><param name="B"/></param_linked>)", kB, 0.3f, 0.7f},
        {R"(<param_linked><param name="A" reverse="1"/><param name="B" reverse="1"/></param_linked>)", kA,
         0.3f, 0.3f},
        {R"(<param_linked><param name="Slot1 Host"/><param name="B"/></param_linked>)", kSlot1Host, 0.6f,
         0.6f},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mXml);
        // Adds the fixture's parameters again for every case. The action of the previous case is
        // already gone, since it lives only for one pass of the loop.
        SetUp();
        const auto action = Create(test.mXml);
        mHost.mEvents.clear();
        mHost.Set(test.mChanged, test.mValue);
        // When B is the changed member the result is read from A. In the other cases, the slot 1
        // host parameter included, it is read from B.
        const uint32_t other = test.mChanged == kB ? kA : kB;
        EXPECT_FLOAT_EQ(mHost.Value(other), test.mOther);
        ASSERT_EQ(mHost.Writes().size(), 1u) << "the nested notification is dropped";
        EXPECT_EQ(mHost.Writes()[0].mOrigin, 2);
    }
}

// A change of the second of three members writes the first and the third,
// in that order, each inside its own gesture.
TEST_F(LinkedTest, EachWriteHasItsOwnGesture)
{
    const auto action =
        Create(R"(<param_linked><param name="A"/><param name="B"/><param name="C"/></param_linked>)");
    mHost.mEvents.clear();
    mHost.Set(kB, 0.4f);
    // Collects one letter per event, b for the start of a gesture, w for a write and e for its
    // end. Comparing the whole string catches a gesture left open or one shared by two writes,
    // which a count of writes would miss.
    std::string kinds;
    std::vector<uint32_t> ids;
    for (const FakeActionHost::SEvent& event : mHost.mEvents)
    {
        kinds += event.mKind;
        ids.push_back(event.mId);
    }
    EXPECT_EQ(kinds, "bwebwe");
    // B is absent because the change came from it; the group writes only the other members.
    EXPECT_EQ(ids, (std::vector<uint32_t>{kA, kA, kA, kC, kC, kC}));
    EXPECT_FLOAT_EQ(mHost.Value(kC), 0.4f);
}

TEST_F(LinkedTest, TheLinkSwitchesTheCouplingAndPresetLoadsOnlyRememberIt)
{
    // An explicit reverse of "0" is allowed next to a link. A reverse of "1" is refused, as the
    // creation cases show.
    const auto action =
        Create(R"(<param_linked link="Link"><param name="A"/><param name="B" reverse="0"/></param_linked>)");
    struct SStep
    {
        const char* mWhat;
        bool mLoading;
        uint32_t mId;
        float mValue;
        float mA, mB;
        size_t mWrites;
    };
    // State carries over from row to row. Switching the link on with A at 0.3 and B at 0 makes two
    // writes, since A is written with its own value as well as B. Setting the link to 1 again is
    // no change and writes nothing. During the load the link goes to 0 without copying, so A
    // moving to 0.2 afterwards leaves B at 0.9.
    const SStep steps[] = {
        {"link off: A leaves B alone", false, kA, 0.3f, 0.3f, 0.0f, 0},
        {"link on: both take A's value", false, kLink, 1.0f, 0.3f, 0.3f, 2},
        {"on again: nothing", false, kLink, 1.0f, 0.3f, 0.3f, 0},
        {"linked: B copies to A", false, kB, 0.9f, 0.9f, 0.9f, 1},
        {"during a load nothing is copied", true, kA, 0.1f, 0.1f, 0.9f, 0},
        {"a link change during the load is remembered", true, kLink, 0.0f, 0.1f, 0.9f, 0},
        {"after the load the link is off", false, kA, 0.2f, 0.2f, 0.9f, 0},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.mWhat);
        // The loading state is a flag of the host here, not a parameter, and has to be in place
        // before Set so that the action sees it while handling the change.
        mHost.mPresetLoading = step.mLoading;
        mHost.mEvents.clear();
        mHost.Set(step.mId, step.mValue);
        EXPECT_FLOAT_EQ(mHost.Value(kA), step.mA);
        EXPECT_FLOAT_EQ(mHost.Value(kB), step.mB);
        EXPECT_EQ(mHost.Writes().size(), step.mWrites);
    }
}

// "sonvista" "1" restricts the element to the preset-host product, which this
// product is not; "0" or no attribute builds it.
TEST_F(LinkedTest, CreationResultsAndErrors)
{
    // Creation can end in three ways: an action, a null result without an error, or an exception.
    // A null mError means that no exception may be thrown, and mCreated then tells the first two
    // apart.
    struct SCase
    {
        const char* mXml;
        bool mCreated;
        const char* mError;
    };
    const SCase cases[] = {
        {R"(<param_linked sonvista="1"><param name="A"/></param_linked>)", false, nullptr},
        {R"(<param_linked sonvista="0"><param name="A"/></param_linked>)", true, nullptr},
        {R"(<param_linked sonvista="yes"><param name="A"/></param_linked>)", false,
         "Invalid argument for attribute sonvista in node param_linked: required 0 or 1 instead of : yes"},
        {R"(<param_linked link="Data"><param name="A"/></param_linked>)", false,
         "[ParamLinked] Link param must be a float param(Create::Line 145)"},
        {R"(<param_linked><other/></param_linked>)", false,
         "[ParamLinked] Unknown node other(Create::Line 180)"},
        {R"(<param_linked><param/></param_linked>)", false,
         "Attribute (name) required not defined(wrapperlib/src/actions/ParamLinked::Line 158)"},
        {R"(<param_linked><param name="Slot0 Host"/></param_linked>)", false,
         "ParamLinked must be used with internal parameters only(wrapperlib/src/actions/ParamLinked::Line "
         "167)"},
        {R"(<param_linked link="Link"><param name="A" reverse="1"/></param_linked>)", false,
         "[ParamLinked] reverse and link_param does not work well together"},
        {R"(<param_linked><param name="A" reverse="2"/></param_linked>)", false,
         "required 0 or 1 instead of : 2"},
        {R"(<param_linked link="Link"/>)", false,
         "[ParamLinked] Found no parameters to link (Create::Line 185)"},
        {R"(<param_linked><param name="A"/><param name="Nobody"/></param_linked>)", false,
         "ParamInterface 4294967295 not found"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mXml);
        try
        {
            const auto action = Create(test.mXml);
            EXPECT_EQ(action != nullptr, test.mCreated);
            // Reached only if Create returned, so a case that expects an error fails here.
            EXPECT_EQ(test.mError, nullptr);
        }
        catch (const std::exception& error)
        {
            // Stops the test on an unexpected exception, and keeps the search below from being
            // given a null pointer.
            ASSERT_NE(test.mError, nullptr) << error.what();
            EXPECT_NE(std::string(error.what()).find(test.mError), std::string::npos) << error.what();
        }
    }
    // The member registered before the unknown one was taken back.
    mHost.mEvents.clear();
    mHost.Set(kA, 0.5f);
    EXPECT_TRUE(mHost.Writes().empty());
}
