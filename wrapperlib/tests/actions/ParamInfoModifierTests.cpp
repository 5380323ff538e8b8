// The information modifier over the fake host: which entry a source value
// selects, what it writes to the destination, and its description checks.
#include "actions/ActionTest.h"

#include "wrapperlib/actions/ParamInfoModifier.h"

#include <gtest/gtest.h>

using namespace Vantrel::WrapperLib;
using Vantrel::WrapperLib::Testing::ActionElement;
using Vantrel::WrapperLib::Testing::FakeActionHost;

namespace
{

constexpr uint32_t kSource = 0x80000001;
constexpr uint32_t kDest = 7;
constexpr uint32_t kTwoItems = 0x80000002;
constexpr uint32_t kNoItems = 0x80000003;

// Offers sources with three, two and no items and one destination, so the tests can vary how a
// source value maps to an entry. A test sets the source and compares the text from Applied, which
// also empties the event list for the next change.
class InfoModifierTest : public Testing::ActionTest<ParamInfoModifier>
{
protected:
    void SetUp() override
    {
        mHost.Add(kSource, "Mode", {"One", "Two", "Three"});
        mHost.Add(kTwoItems, "Pair", {"x", "y"});
        mHost.Add(kNoItems, "Plain");
        mHost.Add(kDest, "Target", {}, 0.4f);
    }

    void DefineConstants(Vantrel::JuceVantrelLib::DeclarativeUI::SShared& shared) override
    {
        // Descriptions may use these keys in place of literal text: "TARGET_NAME" as the
        // destination finds "Target", and an entry named "LABEL" shows "Resolved".
        shared.mStringConstants["TARGET_NAME"] = "Target";
        shared.mStringConstants["LABEL"] = "Resolved";
    }

    // The destination's presentation events of the last change, as "n:<name> d:<default> u:<unit>
    // [w:<value>]".
    std::string Applied()
    {
        std::string text;
        for (const FakeActionHost::SEvent& event : mHost.mEvents)
        {
            // A change made by the test through Set leaves no event of its own, so whatever is
            // listed here comes from the action and must concern the destination.
            EXPECT_EQ(event.mId, kDest);
            text += text.empty() ? "" : " ";
            switch (event.mKind)
            {
            case 'n':
                text += "n:" + event.mText;
                break;
            case 'd':
                // std::to_string prints six decimals, and keeping four characters cuts rather than
                // rounds: 0.25 becomes "0.250000" and then "0.25".
                text += "d:" + std::to_string(event.mValue).substr(0, 4);
                break;
            case 'u':
                text += "u:" + event.mText;
                break;
            case 'w':
                text +=
                    "w:" + std::to_string(event.mValue).substr(0, 4) + "/" + std::to_string(event.mOrigin);
                break;
            default:
                // Any other kind adds its bare letter, which makes the comparison with the
                // expected text fail. The begin and end events of a gesture would show up this
                // way, so the expected texts also state that a reset here is written without a
                // gesture.
                text += event.mKind;
            }
        }
        mHost.mEvents.clear();
        return text;
    }
};

// The entries differ on purpose. The first has no reset attribute, so it changes name, default and
// unit but writes no value. The second leaves out default and unit, and the third has a default
// that is not a number.
const char* const kThreeEntries = R"(<param_info_modifier src="Mode" dest="TARGET_NAME">)"
                                  R"(<child name="First" defaultvalnorm="0.25" unit="ms"/>)"
                                  R"(<child name="LABEL" reset_on_change="0"/>)"
                                  R"(<child name="Third" defaultvalnorm="abc" unit="Hz" reset_on_change=""/>)"
                                  R"(</param_info_modifier>)";

} // namespace

// With three items the results match the value times 2, cut to an integer: 0.49 gives 0.98 and
// entry 0, 0.5 gives entry 1, 0.99 gives 1.98 and still entry 1, and only 1.0 reaches entry 2.
TEST_F(InfoModifierTest, TheSourceValueSelectsTheEntryByTruncation)
{
    const auto action = Create(kThreeEntries);
    EXPECT_TRUE(mHost.mEvents.empty()) << "nothing is applied at creation";
    EXPECT_EQ(mHost.Param(kDest).GetName(), "Target");
    struct SCase
    {
        float mValue;
        const char* mApplied;
    };
    // Presence of "reset_on_change" resets, whatever its value; a missing
    // default is 0.5 and a default that is not a number 0.
    const SCase cases[] = {
        {0.0f, "n:First d:0.25 u:ms"},
        {0.49f, "n:First d:0.25 u:ms"},
        {0.5f, "n:Resolved d:0.50 u: w:0.50/2"},
        {0.99f, "n:Resolved d:0.50 u: w:0.50/2"},
        {1.0f, "n:Third d:0.00 u:Hz w:0.00/2"},
        // The same value again applies the entry again, reset included.
        {1.0f, "n:Third d:0.00 u:Hz w:0.00/2"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mValue);
        mHost.Set(kSource, test.mValue);
        EXPECT_EQ(Applied(), test.mApplied);
    }
    EXPECT_EQ(mHost.Param(kDest).GetName(), "Third");
    // "Pair" is not the source of this action, so even a full change of it must leave the
    // destination untouched.
    mHost.Set(kTwoItems, 1.0f);
    EXPECT_EQ(Applied(), "") << "another parameter changes nothing";
}

// Indexes stay inside the entries: two entries on a three-item source, a
// source without items, and no entries at all.
TEST_F(InfoModifierTest, IndexesAreClampedIntoTheEntries)
{
    {
        const auto action = Create(
            R"(<param_info_modifier src="Mode" dest="Target"><child name="E0"/><child name="E1"/></param_info_modifier>)");
        // The value 1 on three items asks for index 2, which is brought down to 1, the last of the
        // two entries.
        mHost.Set(kSource, 1.0f);
        EXPECT_EQ(Applied(), "n:E1 d:0.50 u:");
    }
    {
        const auto action = Create(
            R"(<param_info_modifier src="Plain" dest="Target"><child name="Only"/><child name="Second"/></param_info_modifier>)");
        // Without items there is no scale to apply to 0.7, and the first entry is used.
        mHost.Set(kNoItems, 0.7f);
        EXPECT_EQ(Applied(), "n:Only d:0.50 u:");
    }
    {
        // A description without entries is accepted, and a change of its source then applies
        // nothing.
        const auto action = Create(R"(<param_info_modifier src="Pair" dest="Target"/>)");
        mHost.Set(kTwoItems, 1.0f);
        EXPECT_EQ(Applied(), "");
    }
}

TEST_F(InfoModifierTest, DescriptionErrors)
{
    // An unknown destination is reported by its name, an unknown source only by the id 4294967295.
    // A "for" directly under this element is an unknown node, so entries cannot be generated with
    // it here.
    ExpectCreationErrors({
        {R"(<param_info_modifier dest="Target"/>)",
         "Attribute (src) required not defined(wrapperlib/src/actions/ParamInfoModifier::Line"},
        {R"(<param_info_modifier src="Mode"/>)", "Attribute (dest) required not defined"},
        {R"(<param_info_modifier src="Mode" dest="Missing"/>)",
         "[ParamInfoModifier] unknown parameter Missing"},
        {R"(<param_info_modifier src="Missing" dest="Target"/>)", "ParamInterface 4294967295 not found"},
        {R"(<param_info_modifier src="Mode" dest="Target"><for src="i" from="0" to="1"/></param_info_modifier>)",
         "[DISCRETE PARAM CONVERTER] Unknown node for(Create::Line 143)"},
        {R"(<param_info_modifier src="Mode" dest="Target"><child unit="x"/></param_info_modifier>)",
         "Attribute (name) required not defined(wrapperlib/src/actions/ParamInfoModifier::Line 110)"},
    });
}

// A destination that is the source itself: the reset is not heard again.
TEST_F(InfoModifierTest, AResetOfTheSourceItselfDoesNotRecurse)
{
    // The single entry serves all three source items, as the index 2 asked for by the value 1 is
    // clamped to 0. It has no default, so the reset writes 0.5 to the source.
    const auto action = Create(
        R"(<param_info_modifier src="Mode" dest="Mode"><child name="Mode" reset_on_change=""/></param_info_modifier>)");
    mHost.Set(kSource, 1.0f);
    // If the action reacted to its own write, it would apply the entry again and a second write
    // would appear.
    ASSERT_EQ(mHost.Writes().size(), 1u);
    EXPECT_FLOAT_EQ(mHost.Value(kSource), 0.5f);
}
