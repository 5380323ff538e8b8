/*
 * Drives a row of eight lamps through parameter writes and checks which are lit, by index and by
 * colour. With one bound parameter its value selects the lamp; with one parameter per lamp each
 * switches its own. Writes reach the widget through the fake model, and lamps go out on a timer
 * that the cases tick by hand, so nothing depends on real time. The fixture has to put the root on
 * the desktop before any write counts.
 */
#include "widgets/VoiceModulator.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// These two must equal the active-color and the lamps' fg-color written in Build, or the colour
// checks compare against the wrong thing.
const juce::Colour kLit(0xFFE0A040u);
const juce::Colour kDark(0xFF303438u);

// Eight lamps on a root shown on the (virtual) desktop: the widget ignores
// updates while it is not showing.
class VoiceModulatorTest : public ::testing::Test
{
protected:
    VoiceModulatorTest()
    {
        // Without this a write would change the model but never reach the widget.
        DeliverUpdatesToViews(model);
        for (uint32_t v = 0; v < 8; ++v)
        {
            model.Add(100 + v, "Voice " + std::to_string(v + 1), {}, 0.0f);
        }
        model.Add(200, "Selected Voice", {}, 0.0f);
    }
    // This body runs before the members are destroyed, so the root leaves the desktop while it
    // still exists.
    ~VoiceModulatorTest() override { widgets.Root().removeFromDesktop(); }

    // The caller's text has to finish the opening tag itself: either an attribute followed by ">",
    // or ">" followed by child elements. The lamps are appended straight after it.
    VoiceModulator* Build(const std::string& params)
    {
        std::string lamps;
        for (int i = 0; i < 8; ++i)
        {
            lamps += "<smartcomponent title=\"Lamp " + std::to_string(i) + "\" x=\"" +
                     std::to_string(i * 12) +
                     "\" y=\"0\" w=\"10\" h=\"10\" bg-color=\"FF303438\" fg-color=\"FF303438\"/>";
        }
        auto* modulator = widgets.BuildAs<VoiceModulator>(
            "<voicemodulator title=\"Voices\" x=\"0\" y=\"0\" w=\"96\" h=\"10\" active-color=\"FFE0A040\" " +
                params + lamps + "</voicemodulator>",
            "Voices");
        widgets.Root().addToDesktop(0);
        widgets.Root().setVisible(true);
        return modulator;
    }

    static std::vector<int> LitIndexes(const VoiceModulator& modulator)
    {
        std::vector<int> lit;
        for (size_t i = 0; i < modulator.GetLit().size(); ++i)
        {
            if (modulator.GetLit()[i])
            {
                lit.push_back(static_cast<int>(i));
            }
        }
        return lit;
    }

    FakeParamModel model;
    WidgetBuilder widgets{model};
};

TEST_F(VoiceModulatorTest, SingleModeLightsTheChildTheValueSelects)
{
    VoiceModulator* voices = Build("param=\"Selected Voice\">");
    ASSERT_NE(voices, nullptr) << widgets.LastError();
    EXPECT_FALSE(voices->IsMultiMode());
    EXPECT_EQ(voices->GetLit().size(), 8u);
    EXPECT_TRUE(voices->isShowing());
    // The ends of the range select the first and the last lamp, 0 and 7, and 0.5 selects 4. Each
    // write also puts out the lamp lit before it.
    for (const auto& [value, child] : std::vector<std::pair<float, int>>{{0.0f, 0}, {0.5f, 4}, {1.0f, 7}})
    {
        model.Write(200, value);
        EXPECT_EQ(LitIndexes(*voices), (std::vector<int>{child})) << value;
    }
    EXPECT_TRUE(Near(voices->GetChild(7)->GetFgColour(), kLit));
    EXPECT_TRUE(Near(voices->GetChild(4)->GetFgColour(), kDark));
    // One tick is enough to put the lamp out and give it back its own colour, with no further
    // write.
    DriveTimer(*voices, 1);
    EXPECT_TRUE(LitIndexes(*voices).empty());
    EXPECT_TRUE(Near(voices->GetChild(7)->GetFgColour(), kDark));
}

TEST_F(VoiceModulatorTest, MultiModeKeepsTheLastLitChildOnAndDropsEarlierOnes)
{
    std::string params = ">";
    for (int v = 1; v <= 8; ++v)
    {
        params += "<multiple_params param=\"Voice " + std::to_string(v) + "\"/>";
    }
    VoiceModulator* voices = Build(params);
    ASSERT_NE(voices, nullptr) << widgets.LastError();
    ASSERT_TRUE(voices->IsMultiMode());
    // Ids start at 100 for Voice 1, so 102 is Voice 3, the lamp with index 2.
    model.Write(102, 1.0f);
    EXPECT_EQ(LitIndexes(*voices), (std::vector<int>{2}));
    EXPECT_TRUE(voices->isTimerRunning());
    // Back to 0 while it is the last lit: it stays lit, the timer restarted.
    model.Write(102, 0.0f);
    EXPECT_EQ(LitIndexes(*voices), (std::vector<int>{2}));
    EXPECT_TRUE(voices->isTimerRunning());
    // Another voice lit after it: child 2 goes out at once on its next 0.
    model.Write(105, 1.0f);
    // Lamp 5 is now the last one lit, so lamp 2 no longer has the hold that kept it on above.
    model.Write(102, 0.0f);
    EXPECT_EQ(LitIndexes(*voices), (std::vector<int>{5}));
    // The tick ends the hold of lamp 5, and with nothing left lit the timer stops.
    DriveTimer(*voices, 1);
    EXPECT_TRUE(LitIndexes(*voices).empty());
    EXPECT_FALSE(voices->isTimerRunning());

    // Hidden: updates change nothing.
    voices->setVisible(false);
    model.Write(103, 1.0f);
    EXPECT_TRUE(LitIndexes(*voices).empty());
    voices->setVisible(true);
    // Going through 0 gives the widget, now showing again, a fresh rise to 1. The earlier rise
    // came while it was hidden and was not made up for later.
    model.Write(103, 0.0f);
    model.Write(103, 1.0f);
    EXPECT_EQ(LitIndexes(*voices), (std::vector<int>{3}));
    // Clears at once, without waiting for a timer tick.
    voices->ClearVoices();
    EXPECT_TRUE(LitIndexes(*voices).empty());
}

} // namespace
