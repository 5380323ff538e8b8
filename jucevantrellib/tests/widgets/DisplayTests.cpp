/*
 * Builds rulers, a tracer, a waveform view and a clock from XML descriptions over one fake
 * parameter model, then checks their state, their error messages and single pixels of their
 * rendered images. Values reach a widget in two steps: a test writes into the model, then tells
 * the view which id changed. Several tests carry state from one check to the next, so the order of
 * their updates matters. The PNG files are for a look by eye; no check depends on them.
 */
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/FeedbackTracer.h"
#include "widgets/LiveClock.h"
#include "widgets/SyncedTimeRuler.h"
#include "widgets/WaveformDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

constexpr uint32_t kValue = 1;
constexpr uint32_t kMode = 2;
constexpr uint32_t kOther = 3;
constexpr uint32_t kData = 4;

class DisplayTest : public ::testing::Test
{
protected:
    // The names given here are what the param attributes in the XML refer to. The order of the
    // Mode choices matters too, because the ruler test addresses them by index. The 40 zero bytes
    // amount to ten floats.
    void SetUp() override
    {
        mModel.Add(kValue, "Value");
        mModel.Add(kMode, "Mode", {"32", "24", "16", "12", "8", "6", "4"});
        mModel.Add(kOther, "Other");
        mModel.AddData(kData, "Feedback", std::vector<uint8_t>(40, 0));
    }

    // Writes the normalised value straight into the model, which tells nobody, so the view has to
    // be notified by hand with the same id.
    template <typename View> void Set(View& view, uint32_t id, float value)
    {
        mModel.Find(id)->mValue = value;
        view.UpdateViewFromModel(id);
    }
    template <typename View> void SetData(View& view, const std::vector<float>& samples)
    {
        // A reference into the model: the stored buffer itself is resized and overwritten, so the
        // view finds the new samples when it is notified on the last line.
        auto& bytes = mModel.Find(kData)->mBytes;
        bytes.resize(samples.size() * sizeof(float));
        std::memcpy(bytes.data(), samples.data(), bytes.size());
        view.UpdateViewFromModel(kData);
    }

    FakeParamModel mModel;
    // Must stay below mModel: members are built in declaration order, and the builder is handed
    // the model.
    WidgetBuilder mWidgets{mModel};
};

TEST_F(DisplayTest, SyncedRulersCountStepsAndRefuseUnknownResolutions)
{
    auto* plain = mWidgets.BuildAs<SyncedTimeRuler>(
        R"(<syncedtimeruler title="R" x="0" y="0" w="640" h="60" ruler_height="30" length="64" resolution="16"
                            bg-color="FF202428" fg-color="FFE8E0D0"/>)",
        "R");
    ASSERT_NE(plain, nullptr) << mWidgets.LastError();
    EXPECT_FLOAT_EQ(plain->GetModel().GetMaxTime(), 64.0f);
    EXPECT_EQ(plain->GetModel().GetMaxZoom(), 64);
    // Steps count from zero and labels from one: at sixteenths, step 5 is bar 1, one beat of four
    // steps, and one step more, hence 1.2.2.
    EXPECT_EQ(plain->GetStepLabel(5), "1.2.2");
    EXPECT_TRUE(plain->GetVisibility().mLabel[0]);
    const juce::Image image = Render(*plain);
    SavePng(image, "/tmp/corvana-syncedruler.png");
    // Bar 2 starts at step 16: a tick at x 160 and its grid line below the band.
    EXPECT_GT(Pixel(image, 160, 2).getBrightness(), 0.5f);
    EXPECT_GT(Pixel(image, 160, 45).getBrightness(), 0.2f);

    // A controlled ruler: length in thirty-second steps, resolution by index.
    auto* controlled = mWidgets.BuildAs<SyncedTimeRulerControlled>(
        R"(<syncedtimeruler title="C" x="0" y="0" w="640" h="60" ruler_height="30" length="64" param="Mode"/>)",
        "C");
    ASSERT_NE(controlled, nullptr) << mWidgets.LastError();
    struct SCase
    {
        float mValue;
        int32_t mResolution;
        float mSteps;
    };
    // Seven choices share the range 0 to 1, and the values aim at the middle of a slot. 2.5/7
    // falls in slot 2, "16", where 64 thirty-seconds make 32 steps; 6.5/7 falls in slot 6, "4",
    // where they make 8.
    for (const SCase& c :
         {SCase{0.0f, 32, 64.0f}, SCase{2.5f / 7.0f, 16, 32.0f}, SCase{6.5f / 7.0f, 4, 8.0f}})
    {
        Set(*controlled, kMode, c.mValue);
        EXPECT_EQ(controlled->GetResolution(), c.mResolution);
        EXPECT_FLOAT_EQ(controlled->GetModel().GetMaxTime(), c.mSteps);
        // The zoom limit stays at 32 for each resolution, although the number of steps changes.
        EXPECT_EQ(controlled->GetModel().GetMaxZoom(), 32);
    }

    // A syncable ruler follows its first parameter only.
    auto* syncable = mWidgets.BuildAs<SyncableTimeRuler>(
        R"(<syncedtimeruler title="S" x="0" y="0" w="640" h="60" ruler_height="30" length="64" resolution="8">
             <multiple_params param="Mode"/><multiple_params param="Other"/></syncedtimeruler>)",
        "S");
    ASSERT_NE(syncable, nullptr) << mWidgets.LastError();
    EXPECT_FALSE(syncable->IsSynced());
    // Other is the second parameter, so even its full value must leave the ruler unsynced; the
    // same kind of update on Mode then switches it.
    Set(*syncable, kOther, 1.0f);
    EXPECT_FALSE(syncable->IsSynced());
    Set(*syncable, kMode, 0.5f);
    EXPECT_TRUE(syncable->IsSynced());

    struct SFailure
    {
        const char* mAttributes;
        const char* mMessage;
    };
    // Each row leaves out or spoils a single attribute, so the message can only come from the
    // check for that attribute.
    const SFailure failures[] = {
        {R"(length="64" resolution="16")", "Time Ruler - undefined ruler height"},
        {R"(ruler_height="30" resolution="16")", "Synced Time Ruler - undefined length"},
        {R"(ruler_height="30" length="64")", "Synced Time Ruler - undefined resolution"},
        {R"(ruler_height="30" length="64" resolution="10")", "Synced Time Ruler - unsupported resolution 10"},
    };
    for (const SFailure& f : failures)
    {
        EXPECT_EQ(mWidgets.Build(std::string(R"(<syncedtimeruler title="F" x="0" y="0" w="100" h="40" )") +
                                     f.mAttributes + "/>",
                                 "F"),
                  nullptr);
        EXPECT_NE(mWidgets.LastError().find(f.mMessage), std::string::npos) << mWidgets.LastError();
    }
}

TEST_F(DisplayTest, FeedbackTracerRepaintsOnlyWhatChanges)
{
    auto* tracer = mWidgets.BuildAs<FeedbackTracer>(
        R"(<feedbacktracer title="T" x="0" y="0" w="200" h="100" param="Feedback" feedback-history-size="100"
                           graduation-color="FF606870" feedback-color="FF40E0A0" line-thickness="2"/>)",
        "T");
    ASSERT_NE(tracer, nullptr) << mWidgets.LastError();
    // Ten blocks of ten samples fill the history of 100 exactly. Only then does one more block of
    // 0.5 replace equal values and leave the picture unchanged, so it must not repaint, while a
    // block of 0.75 must.
    const std::vector<float> half(10, 0.5f);
    for (int i = 0; i < 10; ++i)
    {
        SetData(*tracer, half);
    }
    const int repaints = tracer->GetRepaintCount();
    EXPECT_EQ(repaints, 10);
    SetData(*tracer, half);
    EXPECT_EQ(tracer->GetRepaintCount(), repaints);
    SetData(*tracer, std::vector<float>(10, 0.75f));
    EXPECT_EQ(tracer->GetRepaintCount(), repaints + 1);
    // A trailing partial float is ignored; no bytes add nothing.
    mModel.Find(kData)->mBytes = std::vector<uint8_t>(6, 0);
    // Six bytes hold one whole float and two spare bytes. The history is already full, so its
    // count stays at 100.
    tracer->UpdateViewFromModel(kData);
    EXPECT_EQ(tracer->GetHistory().GetCount(), 100u);
    juce::Image shown = Render(*tracer);
    SavePng(shown, "/tmp/corvana-feedbacktracer.png");
    // Unipolar: 0.75 half-way up, over the graduation.
    EXPECT_GT(Pixel(shown, 190, 50).getGreen(), 150) << Hex(Pixel(shown, 190, 50));

    // Hidden: no trace, the graduations at half alpha.
    SlotOf<void(int)>(*tracer, "ShowFeedback")(0);
    EXPECT_FALSE(tracer->IsShowingFeedback());
    // Hiding also empties the history, rather than only skipping the trace when painting.
    EXPECT_EQ(tracer->GetHistory().GetCount(), 0u);
    const juce::Image hidden = Render(*tracer);
    // The middle graduation: 48 + 2 - 0.5 gives 49.5, which std::round takes away from zero to row
    // 50.
    const int row = static_cast<int>(std::round(0.5f * 96.0f + 2.0f - 0.5f));
    EXPECT_NEAR(Pixel(hidden, 100, row).getAlpha(), 128, 3) << Hex(Pixel(hidden, 100, row));
    SlotOf<void(const std::string&)>(*tracer, "SetFeedbackColor")("FF00FF00");
    EXPECT_EQ(tracer->GetFeedbackColour().getARGB(), 0xFF00FF00u);
    SlotOf<void(const std::string&)>(*tracer, "SetFeedbackColor")("not hex");
    // Text that is no colour does not keep the previous green; it yields transparent white.
    EXPECT_EQ(tracer->GetFeedbackColour().getARGB(), 0x00FFFFFFu);

    EXPECT_EQ(mWidgets.Build(R"(<feedbacktracer title="B" x="0" y="0" w="20" h="20" param="Feedback"
                                                feedback-data-type="short"/>)",
                             "B"),
              nullptr);
    EXPECT_NE(mWidgets.LastError().find("B: feedback-data-type unknown: short"), std::string::npos);
}

TEST_F(DisplayTest, WaveformDisplayRows)
{
    auto* wave = mWidgets.BuildAs<WaveformDisplay>(
        R"(<waveformdisplay title="W" x="0" y="0" w="200" h="110" wave-color="FFE05030" axis-color="FF404448">
             <multiple_params title="WaveForm" param="Value"/><multiple_params title="Phase" param="Other"/>
             </waveformdisplay>)",
        "W");
    ASSERT_NE(wave, nullptr) << mWidgets.LastError();
    Set(*wave, kValue, 0.3f);
    EXPECT_EQ(wave->GetShape(), 1);
    // Back to shape 0 before the phase is set. A phase of 0.25 is a quarter turn, which moves the
    // sine's peak to sample 0.
    Set(*wave, kValue, 0.0f);
    Set(*wave, kOther, 0.25f);
    const juce::Image image = Render(*wave);
    SavePng(image, "/tmp/corvana-waveform.png");
    // Sample 0 of the shifted sine is +1: drawn 5 pixels above the bottom.
    EXPECT_GT(Pixel(image, 1, 105).getRed(), 150) << Hex(Pixel(image, 1, 105));
    // Positive samples are drawn downwards, so the upper part of the same column must stay free of
    // the wave colour.
    EXPECT_LT(Pixel(image, 1, 20).getRed(), 100) << Hex(Pixel(image, 1, 20));
}

TEST_F(DisplayTest, LiveClockHandAndWedges)
{
    auto* clock = mWidgets.BuildAs<LiveClock>(
        R"(<liveclock title="L" x="0" y="0" w="100" h="100" param="Value" bg-color="FF25282C" fg-color="FFF0C060"/>)",
        "L");
    ASSERT_NE(clock, nullptr) << mWidgets.LastError();
    const juce::Image before = Render(*clock);
    // Before any update: the disc and the twelve o'clock mark only.
    EXPECT_TRUE(Near(Pixel(before, 80, 50), juce::Colour(0xFF25282Cu), 2));
    Set(*clock, kValue, 0.25f); // three o'clock
    juce::Image image = Render(*clock);
    EXPECT_GT(Pixel(image, 80, 50).getRed(), 200) << Hex(Pixel(image, 80, 50));
    Set(*clock, kValue, 0.5f); // six o'clock, a wedge from three to six
    image = Render(*clock);
    SavePng(image, "/tmp/corvana-liveclock.png");
    EXPECT_GT(Pixel(image, 50, 80).getRed(), 200);
    // The two points mirror each other about the vertical axis: (70, 70) lies between three and
    // six o'clock, (30, 70) between six and nine. Only the first is inside the wedge.
    EXPECT_GT(Pixel(image, 70, 70).getRed(), Pixel(image, 30, 70).getRed());
    for (int i = 0; i < 20; ++i)
    {
        Set(*clock, kValue, static_cast<float>(i) / 20.0f);
    }
    // Twenty more updates at different positions, yet the trail holds 16 angles: it is bounded and
    // does not grow with the number of updates.
    EXPECT_EQ(clock->GetTrail().GetAngles().size(), 16u);
}

} // namespace
