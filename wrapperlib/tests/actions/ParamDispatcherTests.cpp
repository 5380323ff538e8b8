// The dispatcher over the fake host: where front changes go, when front
// parameters are refreshed, and the checks of its description.
#include "actions/ActionTest.h"

#include "wrapperlib/actions/ParamDispatcher.h"

#include "wrapperlib/Params/IParametersModifier.h"

#include <gtest/gtest.h>

using namespace Vantrel::WrapperLib;
using Vantrel::WrapperLib::Testing::ActionElement;
using Vantrel::WrapperLib::Testing::FakeActionHost;

namespace
{

constexpr uint32_t kLoading = 0x80000010;
constexpr uint32_t kSource = 0x80000011;
constexpr uint32_t kFront = 0x80000012;
constexpr uint32_t kPreset = 0x80000013;
constexpr uint32_t kPref = 0x80000014;
constexpr uint32_t kFront2 = 0x80000015;
constexpr uint32_t kPreset2 = 0x80000016;
constexpr uint32_t kPref2 = 0x80000017;
// The first backing parameter of a child needs both of these flags and no preference flag. One
// that is saved only in the preference file is refused in that position, as an error case below
// shows.
constexpr uint64_t kStatePreset = kParamFlagSavedInState | kParamFlagSavedInPreset;

// Gives every test a host with one two-item source and two fronts, each front having a preset back
// and a preference back. A test builds the action from an XML string, changes host parameters with
// Set, then reads the outcome through Value and Writes. Writes holds what the action wrote and not
// the Set that caused it.
class DispatcherTest : public Testing::ActionTest<ParamDispatcher>
{
protected:
    void SetUp() override
    {
        // The value 1 means that a test begins inside a preset load. It has to bring this
        // parameter to 0 before fronts and backs exchange values.
        mHost.Add(kLoading, "PresetLoading", {}, 1.0f, 0);
        mHost.mInternalIds[IParametersModifier::kPresetLoading] = kLoading;
        mHost.Add(kSource, "Source", {"Off", "On"}, 0.0f, 0);
        mHost.Add(kFront, "Front", {}, 0.0f, 0);
        // The four backs start at different values, 0.25, 0.75, 0.1 and 0.9, so the number that
        // turns up in a front tells which back it came from.
        mHost.Add(kPreset, "Preset Back", {}, 0.25f, kStatePreset);
        mHost.Add(kPref, "Pref Back", {}, 0.75f, kParamFlagSavedInPrefFile);
        mHost.Add(kFront2, "Front 2", {}, 0.0f, 0);
        mHost.Add(kPreset2, "Preset Back 2", {}, 0.1f, kStatePreset);
        mHost.Add(kPref2, "Pref Back 2", {}, 0.9f, kParamFlagSavedInPrefFile);
    }

    // Names are pasted into the markup without escaping, so they must not contain quotes,
    // ampersands or angle brackets.
    static std::string Child(const std::string& front, const std::string& params)
    {
        return "<child name=\"" + front + "\">" + params + "</child>";
    }
    // The order matters: the first name is the back used while the source is off, the second the
    // one used while it is on.
    static std::string Params(const std::string& first, const std::string& second)
    {
        return "<param name=\"" + first + "\"/><param name=\"" + second + "\"/>";
    }
    std::string Standard() const
    {
        return "<param_dispatcher param=\"Source\">" + Child("Front", Params("Preset Back", "Pref Back")) +
               Child("Front 2", Params("Preset Back 2", "Pref Back 2")) + "</param_dispatcher>";
    }
};

} // namespace

// One sequence of changes with the values every parameter holds after each
// step; every write the action makes carries origin 2.
TEST_F(DispatcherTest, FrontChangesFollowTheSourceAndTheEndOfPresetLoads)
{
    const auto action = Create(Standard());
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(mHost.Writes().empty()) << "nothing is written at creation";
    struct SStep
    {
        const char* mWhat;
        uint32_t mId;
        float mValue;
        // Values expected in the host after the step. Only the parameter mId is set by the test,
        // to mValue.
        float mFront, mPreset, mPref, mFront2;
    };
    // The rows build on each other, so one cannot be moved or removed without recomputing those
    // after it. Front to 0.7 with the source off stores 0.7 in the preset back. Switching the
    // source on loads 0.75 from the preference back and leaves that 0.7 alone, which is why
    // switching off again brings 0.7 back. In the last rows the source goes to 1 during a load, so
    // the end of the load reads the preference backs: 0.3 for the first front and 0.9 for the
    // second.
    const SStep steps[] = {
        {"loading from creation: a front change goes nowhere", kFront, 0.6f, 0.6f, 0.25f, 0.75f, 0.0f},
        {"end of the first load refreshes from the preset backs", kLoading, 0.0f, 0.25f, 0.25f, 0.75f, 0.1f},
        {"source off: front to 0.7 goes to the preset back", kFront, 0.7f, 0.7f, 0.7f, 0.75f, 0.1f},
        {"source on: fronts take the preference backs", kSource, 1.0f, 0.75f, 0.7f, 0.75f, 0.9f},
        {"source on: front to 0.3 goes to the preference back", kFront, 0.3f, 0.3f, 0.7f, 0.3f, 0.9f},
        {"source off again: the preset backs", kSource, 0.0f, 0.7f, 0.7f, 0.3f, 0.1f},
        {"a load starts at 0.3: nothing refreshed", kLoading, 0.3f, 0.7f, 0.7f, 0.3f, 0.1f},
        {"during the load a front change goes nowhere", kFront, 0.5f, 0.5f, 0.7f, 0.3f, 0.1f},
        {"during the load a source change refreshes nothing", kSource, 1.0f, 0.5f, 0.7f, 0.3f, 0.1f},
        {"0.1 is still loading and refreshes nothing", kLoading, 0.1f, 0.5f, 0.7f, 0.3f, 0.1f},
        {"exactly 0 refreshes from the current backs", kLoading, 0.0f, 0.3f, 0.7f, 0.3f, 0.9f},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.mWhat);
        // Without this, Writes would still hold the writes of earlier steps.
        mHost.mEvents.clear();
        mHost.Set(step.mId, step.mValue);
        EXPECT_FLOAT_EQ(mHost.Value(kFront), step.mFront);
        EXPECT_FLOAT_EQ(mHost.Value(kPreset), step.mPreset);
        EXPECT_FLOAT_EQ(mHost.Value(kPref), step.mPref);
        EXPECT_FLOAT_EQ(mHost.Value(kFront2), step.mFront2);
        // A step that causes no write passes this loop without a check; the four value comparisons
        // above cover it.
        for (const FakeActionHost::SEvent& write : mHost.Writes())
        {
            EXPECT_EQ(write.mOrigin, 2);
        }
    }
}

// A product without "PresetLoading" keeps the action inert.
TEST_F(DispatcherTest, WithoutPresetLoadingNothingIsDispatched)
{
    // Only the id table is emptied, and before Create, so the action is built without that entry.
    // The parameter itself stays in the host.
    mHost.mInternalIds.clear();
    const auto action = Create(Standard());
    mHost.Set(kSource, 1.0f);
    mHost.Set(kFront, 0.4f);
    EXPECT_TRUE(mHost.Writes().empty());
}

TEST_F(DispatcherTest, DescriptionErrorsStopTheCreation)
{
    // These three break one rule each: a source without items, a source with three items instead
    // of two, and a front that is itself stored in state and preset.
    mHost.Add(0x80000020, "Continuous", {}, 0.0f, 0);
    mHost.Add(0x80000021, "Three", {"a", "b", "c"}, 0.0f, 0);
    mHost.Add(0x80000022, "Stored Front", {}, 0.0f, kStatePreset);
    // A valid pair of backs, so that a case using it fails for its other defect and not for the
    // backs.
    const std::string back = Params("Preset Back", "Pref Back");
    // Each pair is a description and text expected in the error. Several texts are fragments,
    // while others include the location at the end of the message and so fail if that location
    // changes. An unknown name in second place already fails the preference check, whereas in
    // first place it gets as far as the lookup of id 4294967295, the largest 32-bit value.
    ExpectCreationErrors({
        {"<param_dispatcher>" + Child("Front", back) + "</param_dispatcher>",
         "Attribute (param) required not defined(wrapperlib/src/actions/ParamDispatcher::Line"},
        {"<param_dispatcher param=\"Continuous\"/>",
         "[ParamDispatcher] SrcParam must be discrete with 2 values: Continuous(Create::Line 115)"},
        {"<param_dispatcher param=\"Three\"/>", "SrcParam must be discrete with 2 values: Three"},
        {"<param_dispatcher param=\"Source\"><bogus/></param_dispatcher>",
         "[ParamDispatcher] Unknown node bogus(operator()::Line 162)"},
        {"<param_dispatcher param=\"Source\"><child/></param_dispatcher>",
         "Attribute (name) required not defined"},
        {"<param_dispatcher param=\"Source\">" + Child("Stored Front", back) + "</param_dispatcher>",
         "[ParamDispatcher] The dispatcher param Stored Front cannot be saved in state / preset / pref."},
        {"<param_dispatcher param=\"Source\">" + Child("Front", "<param name=\"Preset Back\"/>") +
             "</param_dispatcher>",
         "[ParamDispatcher] Each child should have 2 child parameter defined : 1(operator()::Line 149)"},
        {"<param_dispatcher param=\"Source\">" + Child("Front", back + "<param name=\"Pref Back 2\"/>") +
             "</param_dispatcher>",
         "Each child should have 2 child parameter defined : 3"},
        {"<param_dispatcher param=\"Source\">" + Child("Front", "<param/>") + "</param_dispatcher>",
         "Attribute (name) required not defined"},
        {"<param_dispatcher param=\"Source\">" + Child("Front", Params("Pref Back", "Pref Back 2")) +
             "</param_dispatcher>",
         "The dispatcher param Pref Back MUST be saved in state and preset and NOT in pref.(operator()::Line "
         "153)"},
        {"<param_dispatcher param=\"Source\">" + Child("Front", Params("Preset Back", "Preset Back 2")) +
             "</param_dispatcher>",
         "The dispatcher param Preset Back 2 MUST be saved in PREF and NOT in state and "
         "preset.(operator()::Line "
         "157)"},
        {"<param_dispatcher param=\"Source\">" + Child("Front", Params("Preset Back", "Unknown")) +
             "</param_dispatcher>",
         "MUST be saved in PREF and NOT in state and preset."},
        // The fallback descriptor of an unknown name passes the first storage check.
        {"<param_dispatcher param=\"Source\">" + Child("Front", Params("Unknown", "Pref Back")) +
             "</param_dispatcher>",
         "ParamInterface 4294967295 not found"},
    });
    // Nothing half-built stays registered.
    mHost.mEvents.clear();
    // A dispatcher still registered from a failed creation would refresh its front at the end of
    // this load, then pass the 0.5 below on to a back.
    mHost.Set(kLoading, 0.0f);
    mHost.Set(kFront, 0.5f);
    EXPECT_TRUE(mHost.Writes().empty());
}

// A "for" inside "child" makes the two "param" elements; other elements
// there are skipped.
TEST_F(DispatcherTest, MacrosInsideAChildMakeTheBackingParameters)
{
    // The loop includes both ends, so 0 to 1 turns "Back idx" into "Back 0" and "Back 1", exactly
    // the two backs a child needs. Their flags follow the required order, preset first and
    // preference second.
    mHost.Add(0x80000030, "Back 0", {}, 0.2f, kStatePreset);
    mHost.Add(0x80000031, "Back 1", {}, 0.8f, kParamFlagSavedInPrefFile);
    const auto action = Create("<param_dispatcher param=\"Source\"><child name=\"Front\"><note/>"
                               "<for src=\"idx\" from=\"0\" to=\"1\"><param name=\"Back idx\"/></for>"
                               "</child></param_dispatcher>");
    // Ending the load with the source off reads "Back 0", 0.2. Switching the source on then reads
    // "Back 1", 0.8.
    mHost.Set(kLoading, 0.0f);
    EXPECT_FLOAT_EQ(mHost.Value(kFront), 0.2f);
    mHost.Set(kSource, 1.0f);
    EXPECT_FLOAT_EQ(mHost.Value(kFront), 0.8f);
}
