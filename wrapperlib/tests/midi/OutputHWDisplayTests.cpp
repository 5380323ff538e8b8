/*
 * Checks how parameter changes become short texts for a hardware display and when those texts are
 * posted. The tests drive OutputHWDisplay against a fake owner that answers its queries from maps
 * and records what it posts. A parameter change only fills the pending text and starts a timer;
 * the tests call the timer callback by hand to get the post. The static formatting functions are
 * checked directly.
 */
#include "wrapperlib/Midi/OutputHWDisplay.h"

#include <gtest/gtest.h>

#include <map>

namespace Vantrel::WrapperLib
{
namespace
{

constexpr int32_t kDisplayId = 900;

// JUCE's message manager and timer thread for the display's timer, shut down
// in order once the tests are done.
class JuceEventsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { juce::MessageManager::getInstance(); }
    void TearDown() override
    {
        // Objects registered for deletion at shutdown go first, while the message manager they may
        // use still exists.
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// environment, so nothing here deletes it.
const auto* const kJuceEvents = ::testing::AddGlobalTestEnvironment(new JuceEventsEnvironment);

struct SPosted
{
    int32_t mFlags;
    int32_t mType;
    int32_t mId;
    std::string mText;
};

class FakeDisplayOwner : public IHardwareDisplayOwner
{
public:
    int32_t GetHardwareDisplayParamId() override { return mDisplayId; }
    bool GetDisplayParamInfo(int32_t paramId, SDisplayParamInfo& info) override
    {
        auto found = mInfos.find(paramId);
        if (found == mInfos.end())
        {
            return false;
        }
        info = found->second;
        return true;
    }
    std::string GetMappingName(int32_t paramId) override { return "Macro " + std::to_string(paramId); }
    int32_t GetMappedParamId(int32_t paramId) override
    {
        auto found = mTargets.find(paramId);
        // -1 reports that the mapping drives no parameter.
        return found == mTargets.end() ? -1 : found->second;
    }
    // An id without a name gets an empty entry inserted and returned, so the lookup cannot fail.
    std::string GetParamName(int32_t paramId) override { return mNames[paramId]; }
    void PostParamMessage(int32_t flags, int32_t type, int32_t paramId, const ParamValue& value) override
    {
        // Built from pointer and size, so the recorded text does not depend on a terminating zero.
        mPosted.push_back(SPosted{flags, type, paramId,
                                  std::string(static_cast<const char*>(value.GetDataPtr()),
                                              static_cast<size_t>(value.GetDataSize()))});
    }

    int32_t mDisplayId = kDisplayId;
    std::map<int32_t, SDisplayParamInfo> mInfos;
    std::map<int32_t, int32_t> mTargets;
    std::map<int32_t, std::string> mNames;
    std::vector<SPosted> mPosted;
};

SDisplayParamInfo Continuous(double minimum, double maximum, const std::string& unit, int32_t decimals = -1)
{
    SDisplayParamInfo info;
    // With flags at 0 the display ignores the parameter, as MappingsAndLimits checks.
    info.mFlags = 1;
    info.mMinimum = minimum;
    info.mMaximum = maximum;
    info.mUnit = unit;
    // At -1 the range and value decide the decimals; ValueTexts lists the expected results.
    info.mDecimals = decimals;
    return info;
}

class HardwareDisplay : public ::testing::Test
{
protected:
    HardwareDisplay()
    {
        SDisplayParamInfo display;
        // Upper limit for a posted text: MappingsAndLimits shows 60 characters and expects 40 to
        // be posted.
        display.mDefaultValueSize = 40;
        mOwner.mInfos[kDisplayId] = display;
        mOwner.mInfos[1] = Continuous(0.0, 10.0, "Hz");
        mOwner.mNames[1] = "Rate";
    }

    FakeDisplayOwner mOwner;
};

TEST_F(HardwareDisplay, ParameterTextIsShownByTheTimer)
{
    OutputHWDisplay display(&mOwner);
    // 0.5 is a normalized value: halfway through 0 to 10 gives 5.00. Nothing is posted yet, only
    // the timer is started.
    display.FormatParamForDisplay(1, 0.5f);
    EXPECT_EQ(display.GetPendingText(), "Rate:\n5.00 Hz");
    EXPECT_EQ(display.GetLastParamText(), "Rate 5.00 Hz");
    EXPECT_TRUE(display.isTimerRunning(OutputHWDisplay::kDisplayTimerId));
    EXPECT_TRUE(mOwner.mPosted.empty());

    // A second change within the burst replaces the pending text; one update.
    display.FormatParamForDisplay(1, 0.25f);
    // Called directly, so the test needs neither a running message loop nor a real delay. The
    // callback also stops the timer, so one burst ends in one post.
    display.timerCallback(OutputHWDisplay::kDisplayTimerId);
    EXPECT_FALSE(display.isTimerRunning(OutputHWDisplay::kDisplayTimerId));
    ASSERT_EQ(mOwner.mPosted.size(), 1u);
    EXPECT_EQ(mOwner.mPosted[0].mFlags, 0);
    EXPECT_EQ(mOwner.mPosted[0].mType, 2);
    EXPECT_EQ(mOwner.mPosted[0].mId, kDisplayId);
    EXPECT_EQ(mOwner.mPosted[0].mText, "Rate:\n2.50 Hz");

    // Without unit the value ends in a space.
    mOwner.mInfos[1].mUnit.clear();
    display.FormatParamForDisplay(1, 0.5f);
    EXPECT_EQ(display.GetPendingText(), "Rate:\n5.00 ");
}

TEST_F(HardwareDisplay, ValueTexts)
{
    struct SCase
    {
        SDisplayParamInfo mInfo;
        float mValue;
        const char* mText;
    };
    SDisplayParamInfo list;
    list.mFlags = 1;
    list.mItemNames = {"One", "Two", "Three"};
    // With automatic decimals, half of each range gives 0.500, 5.00, 50.0 and 500, so larger
    // values get fewer decimals. Half of -0.0008 to 0 is -0.0004, which must print as 0.000
    // without a minus sign. An input of -2.0 is clamped to the minimum. For lists, 1.0 must pick
    // the last name and not run past the end.
    const std::vector<SCase> cases = {
        {Continuous(0.0, 1.0, ""), 0.5f, "0.500 "},
        {Continuous(0.0, 10.0, ""), 0.5f, "5.00 "},
        {Continuous(0.0, 100.0, ""), 0.5f, "50.0 "},
        {Continuous(0.0, 1000.0, ""), 0.5f, "500 "},
        {Continuous(0.0, 1.0, ""), 0.0f, "0.00 "},
        {Continuous(-0.0008, 0.0, "", 3), 0.5f, "0.000 "},
        {Continuous(0.0, 10.0, "", 1), -2.0f, "0.0 "},
        {list, 1.0f, "Three"},
        {list, 0.34f, "Two"},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(OutputHWDisplay::FormatValue(c.mInfo, c.mValue), c.mText);
    }
}

TEST_F(HardwareDisplay, MappingsAndLimits)
{
    OutputHWDisplay display(&mOwner);
    SDisplayParamInfo macro;
    macro.mMappable = true;
    macro.mNbMapping = 1;
    mOwner.mInfos[50] = macro;
    mOwner.mInfos[51] = macro;
    mOwner.mTargets[50] = 1;
    // The title comes from the mapping's own name, but range and unit come from its target,
    // parameter 1.
    display.FormatParamForDisplay(50, 0.5f);
    EXPECT_EQ(display.GetPendingText(), "Macro 50:\n5.00 Hz");

    // A mapping that drives nothing, and a cycle of two mappings.
    mOwner.mTargets.clear();
    display.FormatParamForDisplay(50, 0.5f);
    EXPECT_EQ(display.GetPendingText(), "Unassigned");
    // 50 leads to 51 and back to 50, so following the targets must stop by itself.
    mOwner.mTargets[50] = 51;
    mOwner.mTargets[51] = 50;
    display.FormatParamForDisplay(50, 0.5f);
    EXPECT_EQ(display.GetPendingText(), "Unassigned");
    // Still the text of the first call: an unassigned mapping changes the pending text but not the
    // last parameter text.
    EXPECT_EQ(display.GetLastParamText(), "Macro 50 5.00 Hz");

    // Not automatable: nothing changes.
    mOwner.mInfos[2] = Continuous(0.0, 1.0, "");
    mOwner.mInfos[2].mFlags = 0;
    display.FormatParamForDisplay(2, 0.5f);
    EXPECT_EQ(display.GetPendingText(), "Unassigned");

    // Long titles lose the line break, then the colon.
    mOwner.mNames[1] = "ABCDEFGHIJKLMNOPQRST";
    // The 20-letter name is cut to 16 letters, A to P, and the value follows directly.
    display.FormatParamForDisplay(1, 0.5f);
    EXPECT_EQ(display.GetPendingText(), "ABCDEFGHIJKLMNOP5.00 Hz");

    // Texts are cut to the display parameter's size; no display parameter: nothing.
    display.ShowText(std::string(60, 'x'));
    ASSERT_EQ(mOwner.mPosted.size(), 1u);
    EXPECT_EQ(mOwner.mPosted[0].mText.size(), 40u);
    // With no display id, neither the direct call nor the timer tick may post, so the count stays
    // at 1.
    mOwner.mDisplayId = -1;
    display.ShowText("Hi");
    display.timerCallback(OutputHWDisplay::kDisplayTimerId);
    EXPECT_EQ(mOwner.mPosted.size(), 1u);
}

TEST(HardwareDisplayText, TitleAndValue)
{
    // An 11-letter title keeps its colon, a 15-letter one loses it. The value gets a leading space
    // and is cut to 15 letters, so the second line has at most 16 characters.
    EXPECT_EQ(OutputHWDisplay::FormatTitleAndValue("Preset Name", "ab"), "Preset Name:\n ab");
    EXPECT_EQ(OutputHWDisplay::FormatTitleAndValue("ABCDEFGHIJKLMNO", "ab"), "ABCDEFGHIJKLMNO\n ab");
    EXPECT_EQ(OutputHWDisplay::FormatTitleAndValue("T", "ABCDEFGHIJKLMNOPQRST"), "T:\n ABCDEFGHIJKLMNO");
}

} // namespace
} // namespace Vantrel::WrapperLib
