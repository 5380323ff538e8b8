/*
 * Builds on/off, wrap-around and modulation buttons from XML descriptions over a fake parameter
 * model, then presses them with made-up mouse events and reads back what they wrote. A click
 * travels from the button to the model, which logs values and gesture marks in one list; a write
 * made on the model itself stands in for the host and travels the other way, into the button's
 * state. Because both directions share that log, the tests clear it before the step they want to
 * measure. Fades are ticked by hand, so no test waits for real time.
 */
#include "widgets/ButtonControlled.h"
#include "widgets/CircularButton.h"
#include "widgets/ModulableButton.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using Vantrel::JuceVantrelLib::DeclarativeUI::STooltipEntry;
namespace Ui = Vantrel::TestSupport::Ui;

// Parameters are addressed by the ids given here, and the tests repeat those ids as bare numbers.
// Values are normalised: entry i of n sits at i / (n - 1), so index 2 of the five entries of Mode
// is 0.5 and index 1 of the four entries of Step is 1/3.
class BoundButton : public ::testing::Test
{
protected:
    // Level gets no value list, which makes it the continuous parameter for the cases that must be
    // refused. Single has one entry, the edge case for wrapping.
    BoundButton()
    {
        mModel.Add(1, "Switch", {"Off", "On"});
        mModel.Add(2, "Mode", {"A", "B", "C", "D", "E"});
        mModel.Add(3, "Level");
        mModel.Add(4, "Step", {"1", "2", "3", "4"});
        mModel.Add(5, "Single", {"only"});
        Ui::DeliverUpdatesToViews(mModel);
    }

    // The title is used twice, in the XML and as the name to look the widget up by, so both must
    // stay the same string. The result is null when the build fails; callers assert on it and
    // print LastError.
    ButtonControlled* Bound(const std::string& attributes, const std::string& title = "B")
    {
        return mWidgets.BuildAs<ButtonControlled>(R"(<buttoncontrolled title=")" + title +
                                                      R"(" x="0" y="0" w="40" h="20" bg-color="FF303030" )" +
                                                      attributes + "/>",
                                                  title);
    }

    // Press and release land on the same point, inside the 40x20 buttons built here. Tests that
    // check the state between the two send the events themselves.
    static void Click(Button& button, juce::ModifierKeys mods = Ui::LeftButton())
    {
        button.mouseDown(Ui::MouseEventAt(button, 5, 5, mods));
        button.mouseUp(Ui::MouseEventAt(button, 5, 5, mods));
    }

    // Keeps the values in the order written and drops the gesture marks, which sit in the same
    // log. Writes made through mModel.Write are in there too, so clear mWrites first when only the
    // button's own writes should count.
    std::vector<float> ValuesWritten(uint32_t id) const
    {
        std::vector<float> values;
        for (const Ui::SFakeWrite& write : mModel.WritesOf(id))
        {
            if (write.mGesture == Ui::EFakeGesture::kNone)
            {
                values.push_back(write.mValue);
            }
        }
        return values;
    }

    // Must be declared before mWidgets, which is constructed with a reference to it and is
    // therefore also destroyed first.
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(BoundButton, PressesWriteInsideOneGestureAndFollowTheParameter)
{
    ButtonControlled* button = Bound(R"(param="Switch")");
    ASSERT_NE(button, nullptr) << mWidgets.LastError();
    EXPECT_FALSE(button->GetToggleState());
    Click(*button);
    EXPECT_TRUE(button->GetToggleState());
    Click(*button);
    EXPECT_EQ(ValuesWritten(1), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(mModel.CheckGestures(), "");
    // A value already at the target writes nothing.
    mModel.mWrites.clear();
    // After two clicks the state is off and the parameter is 0, so there is no difference to send.
    button->SendStateToParameter();
    EXPECT_TRUE(mModel.mWrites.empty());

    // The host moves the parameter, out of range too: the state follows, nothing is written.
    mModel.Write(1, 1.7f);
    EXPECT_TRUE(button->GetToggleState());
    EXPECT_EQ(ValuesWritten(1).size(), 1u); // the host's own write only
    mModel.Write(1, -0.5f);
    EXPECT_FALSE(button->GetToggleState());
}

// Checks how attributes map a parameter value to lit or unlit, and which value a click then sends.
TEST_F(BoundButton, AttributesTable)
{
    struct Case
    {
        const char* attributes;
        float model; // parameter value before the build
        bool litAfterBuild;
        // Empty when the click must leave the parameters alone.
        std::vector<float> writesOfOneClick;
    };
    // On means equal to the on value, not at or above it: with index 2 of five (0.5) as the on
    // value, 0.5 is lit but 0.75 is not. In the fourth row 0 is neither the on value 0.25 nor the
    // off value 1.0; it counts as off, so the click writes 0.25.
    const Case cases[] = {
        {R"(param="Switch" invert="1")", 0.0f, true, {1.0f}}, // lit while 0; a click turns it off: writes 1
        {R"(param="Mode" state-on-discrete-value="2")", 0.5f, true, {0.0f}},
        {R"(param="Mode" state-on-discrete-value="2")", 0.75f, false, {0.5f}},
        {R"(param="Mode" state-on-value="0.25" state-off-discrete-value="4")", 0.0f, false, {0.25f}},
        {R"(param="Switch" midi-only="1")", 0.0f, false, {}},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // A model of its own for each row, because the starting value has to be in place before
        // the button is built, and no write may carry over from the row before.
        Ui::FakeParamModel model;
        model.Add(1, "Switch", {"Off", "On"}, c.model);
        model.Add(2, "Mode", {"A", "B", "C", "D", "E"}, c.model);
        Ui::DeliverUpdatesToViews(model);
        Ui::WidgetBuilder widgets(model);
        const std::string title = "C" + std::to_string(n++);
        auto* button = widgets.BuildAs<ButtonControlled>(
            R"(<buttoncontrolled title=")" + title + R"(" x="0" y="0" w="40" h="20" )" + c.attributes + "/>",
            title);
        ASSERT_NE(button, nullptr) << widgets.LastError();
        EXPECT_EQ(button->GetToggleState(), c.litAfterBuild) << c.attributes;
        model.mWrites.clear();
        std::vector<std::pair<int, float>> emitted;
        Ui::SignalOf<void(int, float)>(*button, "ParameterValueChangedWithParamId")
            ->connect([&](int id, float v) { emitted.emplace_back(id, v); });
        Click(*button);
        std::vector<float> values;
        // Same filter as ValuesWritten, which reads only the fixture's model. It takes the writes
        // of both ids, so one that went to the wrong parameter would show up as well.
        for (const Ui::SFakeWrite& write : model.mWrites)
        {
            if (write.mGesture == Ui::EFakeGesture::kNone)
            {
                values.push_back(write.mValue);
            }
        }
        EXPECT_EQ(values, c.writesOfOneClick) << c.attributes;
        EXPECT_EQ(model.CheckGestures(), "") << c.attributes;
        // The signal is emitted even for the midi-only row, where nothing is written.
        EXPECT_FALSE(emitted.empty()) << c.attributes;
    }
    // Discrete indices read back.
    ButtonControlled* indexed = Bound(R"(param="Mode" state-on-discrete-value="2")", "X");
    ASSERT_NE(indexed, nullptr) << mWidgets.LastError();
    // 2 / (5 - 1) = 0.5, and the index is worked back from that value; the off index 4 gives 4 / 4
    // = 1.
    EXPECT_FLOAT_EQ(indexed->mStateOnValue, 0.5f);
    EXPECT_EQ(indexed->GetStateOnDiscreteIndex(), 2);
    indexed->SetStateOffDiscreteIndex(4);
    EXPECT_FLOAT_EQ(indexed->mStateOffValue, 1.0f);
}

TEST_F(BoundButton, DescriptionErrors)
{
    struct Bad
    {
        const char* attributes;
        const char* message;
    };
    // The texts are matched character for character, including the punctuation before the
    // parameter name, so rewording a message means changing its row too. Index 5 is the first one
    // outside the range 0 to 4 of Mode.
    const Bad bad[] = {
        {R"(param="Mode" state-on-value="1" state-on-discrete-value="2")",
         "buttoncontrolled E: state-on-value and state-on-discrete-value are exclusive."},
        {R"(param="Level" state-on-discrete-value="1")",
         "buttoncontrolled E: can't use state-on-discrete-value with non-discrete parameter.Level"},
        {R"(param="Mode" state-on-discrete-value="5")",
         "buttoncontrolled E: using state-on-discrete-value=\"5\" but param has 5 discrete values."},
        {R"(param="Mode" state-off-value="1" state-off-discrete-value="2")",
         "buttoncontrolled E: state-off-value and state-off-discrete-value are exclusive."},
        {R"(param="Level" state-off-discrete-value="1")",
         "buttoncontrolled E: can't use state-off-discrete-value with non-discrete parameter Level"},
        {R"(param="Mode" state-off-discrete-value="7")",
         "buttoncontrolled E: using state-off-discrete-value=\"7\" but param has 5 discrete values."},
    };
    for (const Bad& b : bad)
    {
        // A new builder for each row, so that LastError can only come from this build.
        Ui::WidgetBuilder widgets(mModel);
        EXPECT_EQ(widgets.Build(std::string(R"(<buttoncontrolled title="E" x="0" y="0" w="10" h="10" )") +
                                    b.attributes + "/>",
                                "E"),
                  nullptr)
            << b.attributes;
        // Searched for rather than compared whole, so the error may carry other text around the
        // message.
        EXPECT_NE(widgets.LastError().find(b.message), std::string::npos) << widgets.LastError();
    }
    // A negative index is accepted.
    EXPECT_NE(Bound(R"(param="Mode" state-on-discrete-value="-1")", "N"), nullptr) << mWidgets.LastError();
}

TEST_F(BoundButton, LearnModeSwallowsThePressAndResetFadesWithoutWriting)
{
    ButtonControlled* button = Bound(R"(param="Switch" automatic-reset-ms="100")");
    ASSERT_NE(button, nullptr) << mWidgets.LastError();
    MidiAssignable& learn = button->GetMidiAssignable(1);
    learn.SetMidiAssignMode(true);
    mModel.mAssignmentAnswer = true;
    Click(*button, juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE(button->GetToggleState());
    EXPECT_TRUE(ValuesWritten(1).empty());
    // One selection for the whole click: press and release together must not ask twice.
    ASSERT_EQ(mModel.mAssignmentSelections.size(), 1u);
    EXPECT_TRUE(mModel.mAssignmentSelections[0].second); // the right-button flag
    // Learn mode has to end here, otherwise the next click would be swallowed too and the button
    // would never light up.
    learn.SetMidiAssignMode(false);

    Click(*button);
    ASSERT_TRUE(button->GetToggleState());
    mModel.mWrites.clear();
    // The engine turns the parameter off: the button fades and switches off.
    mModel.Write(1, 0.0f);
    // Drops the engine's own write, so that the final check sees only what the button writes
    // during the fade.
    mModel.mWrites.clear();
    EXPECT_TRUE(button->GetResetTimer().IsRunning());
    // While the fade runs the button stays lit although the parameter is already 0; the state
    // changes only when the timer stops.
    EXPECT_TRUE(button->GetToggleState());
    int ticks = 0;
    // The limit of 50 keeps a timer that never stops from hanging the test. The expected count is
    // 10, which makes a tick 10 ms of the 100 ms reset time.
    while (button->GetResetTimer().IsRunning() && ticks < 50)
    {
        button->GetResetTimer().Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 10);
    EXPECT_FALSE(button->GetToggleState());
    EXPECT_TRUE(mModel.mWrites.empty());
}

TEST_F(BoundButton, CircularButtonWrapsAround)
{
    // The start and written values are normalised, while the step counts entries and may be
    // negative.
    struct Case
    {
        const char* param;
        float start;
        int step;
        float written;
    };
    // The start value is first turned into an index: 0.4 * 3 = 1.2 gives index 1, and 1 + 2 = 3 is
    // written as 3 / 3 = 1. With a single entry the step wraps onto itself, and the unchanged
    // value 0 is still written once.
    const Case cases[] = {
        {"Step", 1.0f, 1, 0.0f},  // index 3 + 1 wraps to 0
        {"Step", 0.0f, -1, 1.0f}, // index 0 - 1 wraps to 3
        {"Single", 0.0f, 1, 0.0f},
        {"Step", 0.4f, 2, 1.0f},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        // Both parameters are set because a row may use either one. These writes are logged like
        // any other, hence the clear that follows.
        mModel.Write(4, c.start);
        mModel.Write(5, c.start);
        mModel.mWrites.clear();
        const std::string title = "R" + std::to_string(n++);
        auto* button = mWidgets.BuildAs<CircularButton>(
            R"(<circularbutton title=")" + title +
                R"(" x="0" y="0" w="20" h="20" bg-color="FF202020" param=")" + c.param + R"(" step=")" +
                std::to_string(c.step) + R"("/>)",
            title);
        ASSERT_NE(button, nullptr) << mWidgets.LastError();
        button->mouseDown(Ui::MouseEventAt(*button, 5, 5, Ui::LeftButton()));
        EXPECT_TRUE(button->GetToggleState()); // shows pressed while held
        EXPECT_TRUE(mModel.mWrites.empty());   // advances on release
        button->mouseUp(Ui::MouseEventAt(*button, 5, 5, Ui::LeftButton()));
        EXPECT_FALSE(button->GetToggleState());
        const uint32_t id = std::string(c.param) == "Step" ? 4u : 5u;
        EXPECT_EQ(ValuesWritten(id), (std::vector<float>{c.written})) << c.param << " " << c.step;
        EXPECT_EQ(mModel.CheckGestures(), "");
    }
    // Unlike state-on-discrete-value on a bound button, a continuous parameter does not fail the
    // build here; the refusal comes when the button is advanced, as a log message and no write.
    auto* continuous = mWidgets.BuildAs<CircularButton>(
        R"(<circularbutton title="K" x="0" y="0" w="20" h="20" param="Level"/>)", "K");
    ASSERT_NE(continuous, nullptr) << mWidgets.LastError();
    mModel.mWrites.clear();
    // Cleared so that the message found below must come from this call to Advance.
    Ui::Log().Clear();
    continuous->Advance();
    EXPECT_TRUE(mModel.mWrites.empty());
    EXPECT_TRUE(Ui::Log().Contains("Parameter is not discrete for circular button"));
}

// Adds the parameters a modulation button needs on top of those of the base fixture, whose
// constructor has already run. Amount has two entries, as the on/off check demands, and Feedback
// has the required four, at 0, 1/3, 2/3 and 1.
class ModButton : public BoundButton
{
protected:
    ModButton()
    {
        mModel.Add(6, "Amount", {"Off", "On"});
        mModel.Add(7, "Feedback", {"Off", "Assigned Off", "Assigned On", "On"});
    }

    // Parameters are passed as child elements, and their order decides their role: the button's
    // own on/off value, then the modulation amount, then the optional feedback.
    ModulableButton* Mod(const std::string& params, const std::string& attributes = "")
    {
        return mWidgets.BuildAs<ModulableButton>(
            R"(<modbutton title="M" x="0" y="0" w="40" h="20" bg-color="FF303030" )" + attributes + ">" +
                params + "</modbutton>",
            "M");
    }
    static std::string Params(std::initializer_list<const char*> names)
    {
        std::string xml;
        for (const char* name : names)
        {
            xml += std::string(R"(<multiple_params param=")") + name + R"("/>)";
        }
        return xml;
    }
};

TEST_F(ModButton, ParameterListChecks)
{
    // Level fails as the amount because it is continuous, Mode because it has five entries instead
    // of two. Mode in third place passes the amount check and fails the one for feedback.
    const struct
    {
        std::string mParams;
        const char* mError;
    } cases[] = {
        {Params({"Switch"}),
         "ModulableButton need a param for the on/off value and a param for the modulation."},
        {Params({"Switch", "Level"}), "ModulableButton: Mod Amount must be a On/Off parameter."},
        {Params({"Switch", "Mode"}), "ModulableButton: Mod Amount must be a On/Off parameter."},
        {Params({"Switch", "Amount", "Mode"}), "ModulableButton: Feedback param must have 4 discrete values: "
                                               "Off, Not Assigned Off, Note Assigned On, and "
                                               "On."},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Mod(c.mParams), nullptr) << c.mError;
        EXPECT_NE(mWidgets.LastError().find(c.mError), std::string::npos) << mWidgets.LastError();
    }
    // A fourth parameter is accepted. The amount index is the zero-based place in the list, and -1
    // stands for a role that no parameter fills.
    ModulableButton* button = Mod(Params({"Switch", "Amount", "Feedback", "Level"}));
    ASSERT_NE(button, nullptr) << mWidgets.LastError();
    EXPECT_TRUE(button->HasFeedback());
    EXPECT_EQ(button->GetModColour(), juce::Colour(ModulableButton::kDefaultModColour));
    EXPECT_EQ(button->GetAmountParamIndex(), 1);
    EXPECT_EQ(button->GetActivatedParamIndex(), -1);
    EXPECT_EQ(button->GetAssignedParamIndex(), -1);
    EXPECT_EQ(button->GetNeutralAmount(), 0.0f);
}

TEST_F(ModButton, AssignedClicksSwitchTheAmountInsideAGesture)
{
    ModulableButton* button = Mod(Params({"Switch", "Amount"}), R"(mod-color="FF00C0FF")");
    ASSERT_NE(button, nullptr) << mWidgets.LastError();
    std::vector<int> emitted;
    // Connected before the focus changes, because SetSourceFocused reports the current amount at
    // once.
    Ui::SignalOf<void(int)>(*button, "HasModulation")->connect([&](int on) { emitted.push_back(on); });
    button->SetSourceFocused(true);
    EXPECT_EQ(emitted, std::vector<int>({0})) << "the current amount, off";
    mModel.mWrites.clear();
    button->mouseDown(Ui::MouseEventAt(*button, 5, 5, Ui::LeftButton()));
    EXPECT_TRUE(ValuesWritten(6).empty()) << "switched on release only";
    button->mouseUp(Ui::MouseEventAt(*button, 5, 5, Ui::LeftButton()));
    EXPECT_EQ(ValuesWritten(6), std::vector<float>({1.0f}));
    EXPECT_TRUE(ValuesWritten(1).empty()) << "the button's own parameter is not written";
    EXPECT_EQ(mModel.CheckGestures(), "");
    EXPECT_EQ(emitted.back(), 1);

    // With the amount on the button shows its modulation colour.
    const juce::Image on = Ui::Render(*button);
    EXPECT_TRUE(Ui::Near(Ui::Pixel(on, 20, 10), juce::Colour(0xFF00C0FFu))) << Ui::Hex(Ui::Pixel(on, 20, 10));
    Click(*button);
    // The log was not cleared after the first click, so both values are expected: on, then off.
    EXPECT_EQ(ValuesWritten(6), std::vector<float>({1.0f, 0.0f}));
    EXPECT_FALSE(Ui::Near(Ui::Pixel(Ui::Render(*button), 20, 10), juce::Colour(0xFF00C0FFu)));

    // Unassigned, a click switches the parameter again.
    button->SetSourceFocused(false);
    EXPECT_EQ(emitted.back(), 0);
    mModel.mWrites.clear();
    // The same click as above, now with no source focused, must reach Switch (id 1) and leave
    // Amount (id 6) alone.
    button->mouseDown(Ui::MouseEventAt(*button, 5, 5, Ui::LeftButton()));
    button->mouseUp(Ui::MouseEventAt(*button, 5, 5, Ui::LeftButton()));
    EXPECT_FALSE(ValuesWritten(1).empty());
    EXPECT_TRUE(ValuesWritten(6).empty());
}

TEST_F(ModButton, FeedbackDisablesAndExplainsTheButton)
{
    ModulableButton* button = Mod(Params({"Switch", "Amount", "Feedback"}));
    ASSERT_NE(button, nullptr) << mWidgets.LastError();
    std::vector<STooltipEntry> lines;
    // The feedback state is the index of the entry, value * 3. The two assigned states disable the
    // button and explain why in the tooltip; plain off and on leave it enabled. A null text means
    // the tooltip value is not compared, though one line is still expected.
    const struct
    {
        float mFeedback; // 0, 1/3, 2/3, 1: off, assigned off, assigned on, on
        int mState;
        bool mEnabled;
        const char* mValue;
    } cases[] = {
        {1.0f / 3.0f, 1, false, "Off (Controlled by an ASSIGN source)"},
        {2.0f / 3.0f, 2, false, "On (Controlled by an ASSIGN source)"},
        {1.0f, 3, true, nullptr},
        {0.0f, 0, true, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mState);
        mModel.Write(7, c.mFeedback);
        EXPECT_EQ(button->GetFeedbackState(), c.mState);
        EXPECT_EQ(button->isEnabled(), c.mEnabled);
        // The same vector is passed on each round and must hold one line each time, so the call
        // has to replace the old entries instead of appending.
        button->GetTooltipEntries(lines);
        ASSERT_EQ(lines.size(), 1u);
        if (c.mValue != nullptr)
        {
            EXPECT_EQ(lines[0].mValue, c.mValue);
        }
    }
    // Assigned, it is enabled whatever the feedback, and lists the amount.
    mModel.Write(7, 1.0f / 3.0f);
    button->SetSourceFocused(true);
    EXPECT_TRUE(button->isEnabled());
    button->GetTooltipEntries(lines);
    ASSERT_EQ(lines.size(), 2u);
    // The plain value without the note about the ASSIGN source, although the feedback is the one
    // that produced that note above.
    EXPECT_EQ(lines[0].mValue, "Off");
    EXPECT_EQ(lines[1].mValue, "Off");
    EXPECT_EQ(lines[1].mParamId, 6);
    button->SetSourceFocused(false);
    // The feedback still says assigned off, so losing the focus disables the button again without
    // a new parameter write.
    EXPECT_FALSE(button->isEnabled());
}

} // namespace
