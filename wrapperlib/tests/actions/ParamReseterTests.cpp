// The reset action over the fake host: when resets apply, the values read
// from the description, and its description checks.
#include "actions/ActionTest.h"

#include "wrapperlib/actions/ParamReseter.h"

#include "wrapperlib/Params/IParametersModifier.h"

#include "basictools/math/mapping/Mapping.h"

#include <gtest/gtest.h>

using namespace Vantrel::WrapperLib;
using Vantrel::WrapperLib::Testing::ActionElement;
using Vantrel::WrapperLib::Testing::FakeActionHost;

namespace
{

constexpr uint32_t kSource = 0x80000001;
constexpr uint32_t kLoading = 0x80000002;
constexpr uint32_t kHelperLoading = 3;
constexpr uint32_t kT1 = 0x80000010;
constexpr uint32_t kT2 = 0x80000011;
constexpr uint32_t kT3 = 0x80000012;
constexpr uint32_t kOne = 0x80000020;
constexpr uint32_t kFive = 0x80000021;
constexpr uint32_t kRange = 0x80000022;

// Combines a three-item source, two separate loading signals and targets whose values, item counts
// and mapping give recognisable resets. Tests set the source or a loading parameter and compare
// the text from Writes, which clears the events so that each comparison covers one step.
class ReseterTest : public Testing::ActionTest<ParamReseter>
{
protected:
    void SetUp() override
    {
        mHost.Add(kSource, "Mode", {"Soft", "Hard", "Wild"});
        mHost.Add(kLoading, "PresetLoading");
        mHost.Add(kHelperLoading, "VST_PresetLoading");
        // Loads are announced in two ways, by this internal parameter and by the helper parameter
        // registered next. Either one is enough to hold resets back.
        mHost.mInternalIds[IParametersModifier::kPresetLoading] = kLoading;
        mHost.mHelperIds[IParametersModifier::kVST_PresetLoading] = kHelperLoading;
        mHost.Add(kT1, "T1", {}, 0.1f);
        mHost.Add(kT2, "T2", {}, 0.2f);
        mHost.Add(kT3, "T3", {}, 0.3f);
        mHost.Add(kOne, "One", {"only"});
        mHost.Add(kFive, "Five", {"a", "b", "c", "d", "e"});
        // Maps 20 to 120 onto 0 to 1, so a mapped default of 70 becomes (70 - 20) / 100 = 0.5, and
        // 500 ends at 1.
        mHost.Add(kRange, "Range").mMapping =
            Vantrel::MappingTools::Mapping(1, -1, 20.0f, 120.0f, 1.0f, 0.5f);
    }

    void DefineConstants(Vantrel::JuceVantrelLib::DeclarativeUI::SShared& shared) override
    {
        shared.mStringConstants["FIRST"] = "T1";
        // Present to show where constants do not apply: "FIRST" is resolved as a parameter name,
        // but a child named "SOFT" is refused because item names are taken literally.
        shared.mStringConstants["SOFT"] = "Soft";
        shared.mNumericConstants["HALF"] = 0.5;
    }

    // "id=value" of each write, with origin 2 checked.
    std::string Writes()
    {
        std::string text;
        for (const FakeActionHost::SEvent& write : mHost.Writes())
        {
            EXPECT_EQ(write.mOrigin, 2);
            // Only the low byte of the id is printed, in decimal. T1 to T3 appear as 16 to 18, the
            // source as 1, and "One", "Five" and "Range" as 32 to 34. The value is cut to two
            // decimals.
            text += (text.empty() ? "" : " ") + std::to_string(write.mId & 0xFF) + "=" +
                    std::to_string(write.mValue).substr(0, 4);
        }
        mHost.mEvents.clear();
        return text;
    }
};

// Three children match the three source items in number, although "Hard" occurs twice and "Wild"
// not at all. The T3 reset of the second "Hard" is therefore never used. "HALF * 0.5" gives 0.25,
// and the reset of "FIRST" has no value of its own, so T1 returns to the 0.1 it was added with.
const char* const kResets =
    R"(<param_reseter src="Mode">)"
    R"(<child name="Soft"><param name="T1" defaultvalnorm="HALF * 0.5"/><skip/></child>)"
    R"(<child name="Hard"><param name="FIRST"/></child>)"
    R"(<child name="Hard"><param name="T3"/></child>)"
    R"(<all><param name="T2" defaultvalnorm="1"/></all>)"
    R"(<all><param name="T3" defaultvalnorm="0"/></all>)"
    R"(</param_reseter>)";

} // namespace

// Item resets first, then every "all"; a repeated item name serves the
// first record and leaves the last item with the all-items resets only;
// loads record the value without resetting.
TEST_F(ReseterTest, ResetsFollowNewSourceValuesOutsidePresetLoads)
{
    const auto action = Create(kResets);
    EXPECT_EQ(Writes(), "") << "nothing is reset at creation";
    struct SStep
    {
        const char* mWhat;
        uint32_t mId;
        float mValue;
        const char* mWrites;
    };
    // A reset depends on the value being new, not on the item: 3.0 after 1.0 resets again although
    // both select "Wild". A value received during a load is recorded, so repeating it after the
    // load does nothing and the end of the load makes up for nothing. The helper parameter counts
    // as loading at 0.6 but no longer at 0.5.
    const SStep steps[] = {
        {"the first notification applies", kSource, 0.0f, "16=0.25 17=1.00 18=0.00"},
        {"the same value does nothing", kSource, 0.0f, ""},
        {"Hard: its first record", kSource, 0.5f, "16=0.10 17=1.00 18=0.00"},
        {"Wild: the all-items resets only", kSource, 1.0f, "17=1.00 18=0.00"},
        {"a load starts", kLoading, 1.0f, ""},
        {"during the load the value is only recorded", kSource, 0.0f, ""},
        {"the load ends", kLoading, 0.0f, ""},
        {"the recorded value does not trigger", kSource, 0.0f, ""},
        {"the host's loading flag counts too", kHelperLoading, 0.6f, ""},
        {"so nothing is reset", kSource, 0.5f, ""},
        {"after it a new value resets", kHelperLoading, 0.5f, ""},
        {"Wild", kSource, 1.0f, "17=1.00 18=0.00"},
        {"a value beyond 1 stays on the last item", kSource, 3.0f, "17=1.00 18=0.00"},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.mWhat);
        mHost.Set(step.mId, step.mValue);
        EXPECT_EQ(Writes(), step.mWrites);
    }
}

// Reset values from the description: items, mapped values, runs and the
// clamped normalised value.
TEST_F(ReseterTest, ResetValuesAreComputedAtCreation)
{
    struct SCase
    {
        const char* mParam;
        const char* mWrites;
    };
    // An item becomes its index divided by the item count less one: item 2 of five is 2 / 4 = 0.5,
    // and "HALF * 8" is item 4, hence 1. A single item gives 0, with no division by zero. A run
    // starts at the named parameter and covers nb consecutive ones, each returning to its own
    // default; with nb 0 it is empty.
    const SCase cases[] = {
        {R"(<param name="One" default_item="0"/>)", "32=0.00"},
        {R"(<param name="Five" default_item="2"/>)", "33=0.50"},
        {R"(<param name="Five" default_item="HALF * 8"/>)", "33=1.00"},
        {R"(<param name="Range" defaultvalmapped="70"/>)", "34=0.50"},
        {R"(<param name="Range" defaultvalmapped="500"/>)", "34=1.00"},
        {R"(<param name="T1" defaultvalnorm="1.5"/>)", "16=1.00"},
        {R"(<param name="T1" defaultvalnorm="-2"/>)", "16=0.00"},
        {R"(<param first="T1" nb="3"/>)", "16=0.10 17=0.20 18=0.30"},
        {R"(<param first="FIRST" nb="0"/>)", ""},
        {R"(<param name="T2"/>)", "17=0.20"},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mParam);
        // The three empty children are there only to satisfy the count check; the parameter under
        // test sits in "all" and so applies to whichever item is selected.
        const auto action =
            Create(std::string(R"(<param_reseter src="Mode"><child name="Soft"/><child name="Hard"/>)"
                               R"(<child name="Wild"/><all>)") +
                   test.mParam + "</all></param_reseter>");
        mHost.Set(kSource, 0.0f);
        EXPECT_EQ(Writes(), test.mWrites);
        // Moves the source away from 0 and drops the resets this causes, so the next case starts
        // with a real change and an empty event list.
        mHost.Set(kSource, 1.0f);
        mHost.mEvents.clear();
    }
}

TEST_F(ReseterTest, DescriptionErrors)
{
    // A complete set of children, so the cases that use it get past the count check and fail on
    // what their "all" element contains.
    const std::string items = R"(<child name="Soft"/><child name="Hard"/><child name="Wild"/>)";
    // A parameter is given either by "name" or by "first" together with "nb", and takes at most
    // one of the three default attributes. Items count from 0, so "default_item" 5 is already out
    // of range for five values. Default values are expressions, which is why a stray character is
    // reported as an expression error.
    ExpectCreationErrors({
        {"<param_reseter/>", "[ParamReseter] unknown parameter"},
        {R"(<param_reseter src="T1"/>)", "[ParamReseter] SrcParam must be discrete: T1(Create::Line 128)"},
        {R"(<param_reseter src="Missing"/>)", "[ParamReseter] SrcParam must be discrete: "},
        {R"(<param_reseter src="Mode"><child/></param_reseter>)",
         "Attribute (name) required not defined(wrapperlib/src/actions/ParamReseter::Line 168)"},
        {R"(<param_reseter src="Mode"><child name="SOFT"/></param_reseter>)",
         "[ParamReseter] Child name:  SOFT not in params names.(operator()::Line 173)"},
        {R"(<param_reseter src="Mode"><other/></param_reseter>)",
         "[ParamReseter] Unknown node other(operator()::Line 184)"},
        {R"(<param_reseter src="Mode"><child name="Soft"/></param_reseter>)",
         "[ParamReseter] Number of child:  1 != Numbers of param values: 3(Create::Line 189)"},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="T1" first="T2" nb="1"/></all></param_reseter>)",
         "[ParamReseter] param must either have a \"name\" attribute, or have the \"first\" and \"nb\" "
         "attributes.(wrapperlib/src/actions/ParamReseter::Line 137)"},
        {R"(<param_reseter src="Mode">)" + items + R"(<all><param first="T2"/></all></param_reseter>)",
         "attributes.(wrapperlib/src/actions/ParamReseter::Line 156)"},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param first="Nobody" nb="2"/></all></param_reseter>)",
         "[ParamReseter] unknown parameter Nobody"},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param first="T1" nb="99999999"/></all></param_reseter>)",
         "nb 99999999 too large"},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="T1" defaultvalnorm="1" default_item="0"/></all></param_reseter>)",
         "[ParamReseter] param T1: \"defaultvalnorm\", \"defaultvalmapped\", and \"default_item\" are "
         "exclusive.(wrapperlib/src/actions/ParamReseter::Line 202)"},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="T1" defaultvalmapped="1" default_item="0"/></all></param_reseter>)",
         "are exclusive.(wrapperlib/src/actions/ParamReseter::Line 205)"},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="Five" default_item="5"/></all></param_reseter>)",
         "[ParamReseter] Five: default_item 5 invalid. Parameter has 5 discrete values."},
        {R"(<param_reseter src="Mode">)" + items +
             R"(<all><param name="T1" defaultvalnorm="2 $"/></all></param_reseter>)",
         "Unknown character in expression"},
    });
}

// Resets that reach the source itself are not heard again: two resets of
// the source to different values end after one pass.
TEST_F(ReseterTest, ResetsOfTheSourceItselfDoNotRecurse)
{
    // The two resets write different values to the source, so each would look like a new value. If
    // the action heard them, 0 and 1 would keep triggering each other without end.
    const auto action =
        Create(R"(<param_reseter src="Mode"><child name="Soft"/><child name="Hard"/><child name="Wild"/>)"
               R"(<all><param name="Mode" defaultvalnorm="0"/><param name="Mode" defaultvalnorm="1"/></all>)"
               R"(</param_reseter>)");
    mHost.Set(kSource, 0.5f);
    // Both writes appear once and in the order of the description, so the source is left at 1.
    EXPECT_EQ(Writes(), "1=0.00 1=1.00");
}
