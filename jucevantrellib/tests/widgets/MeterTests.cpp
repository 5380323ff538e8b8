/*
 * Checks the bar meter, the numeric peak display and the needle meter against a fake parameter
 * model. The bar and text widgets are built from XML elements and the needle meter is constructed
 * directly; each then gets values through the model, and its state, text or rendered pixels are
 * compared with figures worked out by hand. Bar falls are stepped with DriveTimer, while the peak
 * display's automatic reset is awaited in the dispatch loop. Builds that must fail are judged by a
 * null result and the last error text. Model and builder belong to the fixture, so widgets built
 * in one test also see values left by earlier steps.
 */
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/AngularVuMeter.h"
#include "widgets/VuMeter.h"
#include "widgets/VuMeterPeakDisplay.h"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

constexpr uint32_t kLevel = 1;
constexpr uint32_t kLevelRight = 2;
constexpr uint32_t kReset = 3;
const juce::Colour kBar(0xFF3FC060u);

class MeterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The names must match the param attributes in the XML below, while the ids are what Set
        // and UpdateViewFromModel take.
        mModel.Add(kLevel, "Level");
        mModel.Add(kLevelRight, "LevelRight");
        mModel.Add(kReset, "AutoReset");
    }

    // A value from elsewhere: stored, then the view is told.
    template <typename View> void Set(View& view, uint32_t id, float value)
    {
        // The result of Find is used unchecked, so the id has to be one registered in SetUp. Tests
        // that want the widget to fetch a value by itself write mValue directly and skip this
        // helper.
        mModel.Find(id)->mValue = value;
        view.UpdateViewFromModel(id);
    }

    // Scans one column from the top and returns the first mostly opaque row, or -1 when the column
    // has none. For a bar growing from the bottom this is its top edge: 90 filled rows of 100 give
    // row 10.
    static int FirstOpaqueRow(const juce::Image& image, int x)
    {
        for (int y = 0; y < image.getHeight(); ++y)
        {
            // The threshold of one half leaves out a faintly covered, antialiased edge row.
            if (Pixel(image, x, y).getAlpha() > 128)
            {
                return y;
            }
        }
        return -1;
    }

    // The generated meter images matching the pattern, copied into a folder
    // of the fixture's resources.
    void CopyMeterImages(const std::string& folder, const char* pattern = "*.png")
    {
        const juce::File target(mWidgets.Files().Path(folder));
        target.createDirectory();
        for (const juce::File& file :
             juce::File(CORVANA_METER_IMAGES).findChildFiles(juce::File::findFiles, false, pattern))
        {
            // A fatal assertion needs a function returning void, and it leaves only this helper:
            // the calling test goes on after a failed copy.
            ASSERT_TRUE(file.copyFileTo(target.getChildFile(file.getFileName())));
        }
    }

    static juce::Image MeterImage(const std::string& name)
    {
        return juce::ImageFileFormat::loadFrom(juce::File(CORVANA_METER_IMAGES).getChildFile(name));
    }

    // Declared before mWidgets, which is constructed from it; members are destroyed in reverse
    // order, so the model also outlives the builder.
    FakeParamModel mModel;
    WidgetBuilder mWidgets{mModel};
};

TEST_F(MeterTest, TimerDrivesTheFallTickByTickAndTheBarTopFollows)
{
    auto* meter = mWidgets.BuildAs<VuMeter>(
        R"(<vumeter title="M" x="10" y="10" w="20" h="100" param="Level" bg-color="FF3FC060"/>)", "M");
    ASSERT_NE(meter, nullptr) << mWidgets.LastError();
    EXPECT_TRUE(meter->isTimerRunning());
    Set(*meter, kLevel, 1.0f);
    // Full scale already reads 0.9 after the update, one step of 0.1 down. Four ticks then give
    // 0.5 and five more give 0.
    EXPECT_FLOAT_EQ(meter->GetModel().GetLevel(), 0.9f);
    juce::Image image = Render(*meter);
    // The bar grows from the bottom: 0.9 of 100 rows leaves the top 10 clear, so row 10 is the
    // first filled one.
    EXPECT_EQ(FirstOpaqueRow(image, 10), 10);
    EXPECT_TRUE(Near(Pixel(image, 10, 50), kBar));

    // Only the stored value changes and the view is not told, so the fall has to come from the
    // timer ticks alone.
    mModel.Find(kLevel)->mValue = 0.0f;
    DriveTimer(*meter, 4);
    EXPECT_NEAR(meter->GetModel().GetLevel(), 0.5f, 1e-5f);
    EXPECT_NEAR(FirstOpaqueRow(Render(*meter), 10), 50, 1);
    DriveTimer(*meter, 5);
    EXPECT_NEAR(meter->GetModel().GetLevel(), 0.0f, 1e-5f);
    EXPECT_EQ(FirstOpaqueRow(Render(*meter), 10), -1);
    // 2.0 is above full scale: a full bar.
    Set(*meter, kLevel, 2.0f);
    EXPECT_EQ(FirstOpaqueRow(Render(*meter), 10), 0);

    // Without a fall or a peak no timer runs and the bar follows.
    auto* follow = mWidgets.BuildAs<VuMeter>(
        R"(<vumeter title="F" x="0" y="0" w="100" h="10" horizontal="1" go-back-to-zero="0" param="Level"
                    bg-color="FF3FC060"/>)",
        "F");
    ASSERT_NE(follow, nullptr) << mWidgets.LastError();
    EXPECT_FALSE(follow->isTimerRunning());
    // 0.1 is -20 dB and lands at position 0.5, so 50 of the 100 pixels are filled: x = 45 is
    // inside the bar and x = 52 beyond its end.
    Set(*follow, kLevel, 0.1f);
    const juce::Image bar = Render(*follow);
    EXPECT_TRUE(Near(Pixel(bar, 45, 5), kBar));
    EXPECT_EQ(Pixel(bar, 52, 5).getAlpha(), 0);
}

TEST_F(MeterTest, PeakBandHoldsAtThePeakAndIgnoresInvert)
{
    // Each pass builds a new meter and expects the same rows. The model keeps its values between
    // passes, but the first pass ends with the level at 0.
    for (const char* invert : {"0", "1"})
    {
        auto* meter = mWidgets.BuildAs<VuMeter>(
            std::string(R"(<vumeter title="M" x="0" y="0" w="20" h="100" param="Level" show-peak="1"
                        peak-cursor-size="4" bg-color="FF3FC060" invert=")") +
                invert + "\"/>",
            "M");
        ASSERT_NE(meter, nullptr) << mWidgets.LastError();
        Set(*meter, kLevel, 0.1f); // position 0.5: peak at half height
        // The drop to 0 and the ticks take the bar away while the peak stays. Without them the
        // bar's own fill could colour the rows next to the band, and the transparent rows 49 and
        // 54 would prove nothing.
        Set(*meter, kLevel, 0.0f);
        DriveTimer(*meter, 3);
        const juce::Image image = Render(*meter);
        // The band: rows 50 .. 53 whatever the bar's anchor.
        EXPECT_EQ(Pixel(image, 10, 49).getAlpha(), 0) << invert;
        EXPECT_TRUE(Near(Pixel(image, 10, 50), kBar)) << invert;
        EXPECT_TRUE(Near(Pixel(image, 10, 53), kBar)) << invert;
        EXPECT_EQ(Pixel(image, 10, 54).getAlpha(), 0) << invert;
        SavePng(image, "/tmp/corvana-vumeter-peak.png");
    }
}

TEST_F(MeterTest, ImageStripsAndTheDerivedPeakPath)
{
    CopyMeterImages("meter");
    // The derived peak strip alone, so that its name is not taken by the
    // full-scale frame.
    CopyMeterImages("peaks", "vu12?*.png");
    const juce::Image full = MeterImage("vu12.png");
    const juce::Image seventh = MeterImage("vu7.png");
    ASSERT_TRUE(full.isValid() && seventh.isValid());
    // Row 20 is lit at full scale only.
    ASSERT_FALSE(Near(full.getPixelAt(7, 20), seventh.getPixelAt(7, 20), 16));
    // The derived peak path meter/vu12.png is the full-scale frame itself.
    auto* strip = mWidgets.BuildAs<VuMeter>(
        R"(<vumeter title="M" x="0" y="0" w="14" h="92" param="Level" fg-image="meter/vu.png" image-nb="12"
                    go-back-to-zero="0"/>)",
        "M");
    ASSERT_NE(strip, nullptr) << mWidgets.LastError();
    // The peak image is found although the element names none, and as a single picture it yields
    // no list of peak frames.
    EXPECT_TRUE(strip->HasImage("peak-image"));
    EXPECT_TRUE(strip->GetPeakFrames().empty());
    Set(*strip, kLevel, 1.0f);
    // With go-back-to-zero off the level is not lowered by a step, so 1.0 selects the last of the
    // 12 frames. Position 0.55 gives 0.55 x 12 = 6.6, rounded up to frame 7.
    EXPECT_EQ(strip->GetModel().GetFrame(), 12);
    EXPECT_TRUE(Near(Pixel(Render(*strip), 7, 20), full.getPixelAt(7, 20)));
    Set(*strip, kLevel, 0.126f); // position 0.55: frame 7
    EXPECT_EQ(strip->GetModel().GetFrame(), 7);
    EXPECT_TRUE(Near(Pixel(Render(*strip), 7, 20), seventh.getPixelAt(7, 20)));
    EXPECT_TRUE(Near(Pixel(Render(*strip), 7, 60), seventh.getPixelAt(7, 60)));

    // A single bar image shows up to the level from the bottom.
    const juce::Image barImage = MeterImage("bar.png");
    auto* bar = mWidgets.BuildAs<VuMeter>(
        R"(<vumeter title="S" x="0" y="0" w="14" h="92" param="Level" fg-image="meter/bar.png"
                    go-back-to-zero="0"/>)",
        "S");
    ASSERT_NE(bar, nullptr) << mWidgets.LastError();
    // Position 0.55 of 92 rows fills about 51 from the bottom, so the top edge is near row 41: row
    // 20 is clear and row 70 shows the image.
    Set(*bar, kLevel, 0.126f);
    const juce::Image half = Render(*bar);
    EXPECT_EQ(Pixel(half, 7, 20).getAlpha(), 0);
    EXPECT_TRUE(Near(Pixel(half, 7, 70), barImage.getPixelAt(7, 70))) << Hex(Pixel(half, 7, 70));

    // An explicit peak strip of 11 frames tiles the length, loudest first.
    auto* tiled = mWidgets.BuildAs<VuMeter>(
        R"(<vumeter title="T" x="0" y="0" w="14" h="92" param="Level" fg-image="meter/vu.png" image-nb="12"
                    peak-image="peaks/vu12.png" peak-image-overlap="1"/>)",
        "T");
    ASSERT_NE(tiled, nullptr) << mWidgets.LastError();
    const auto& frames = tiled->GetPeakFrames();
    ASSERT_EQ(frames.size(), 11u);
    // The last frame starts at 0 and the first ends at 1. With frames of 8 pixels overlapping by
    // 1, the strip is 11 x 8 - 10 = 78 long and each start lies 7 further on, which puts frame 0
    // at 70/78 with a size of 8/78.
    EXPECT_FLOAT_EQ(frames[10].mOffset, 0.0f);
    EXPECT_NEAR(frames[0].mOffset + frames[0].mSize, 1.0f, 1e-6f);
    EXPECT_NEAR(frames[9].mOffset, 7.0f / 78.0f, 1e-6f); // (8 - 1) / (11 x 8 - 10)

    struct SCase
    {
        const char* mAttributes;
        const char* mMessage;
    };
    // Every case has one fault. The wording tells a missing strip from a missing single image, and
    // in the third case the foreground strip exists, so the error must come from the explicit peak
    // image.
    const SCase failures[] = {
        {R"(fg-image="meter/none.png" image-nb="12")", "Can't find image strip meter/none.png for vumeter B"},
        {R"(fg-image="meter/none.png")", "Can't find image meter/none.png for vumeter B"},
        {R"(fg-image="meter/vu.png" image-nb="12" peak-image="meter/nopeak.png")",
         "Can't find image meter/nopeak.png for vumeter B"},
        {R"(horizontal="2")", "Invalid argument for attribute horizontal"},
    };
    for (const SCase& c : failures)
    {
        EXPECT_EQ(
            mWidgets.Build(std::string(R"(<vumeter title="B" x="0" y="0" w="10" h="60" param="Level" )") +
                               c.mAttributes + "/>",
                           "B"),
            nullptr);
        EXPECT_NE(mWidgets.LastError().find(c.mMessage), std::string::npos) << mWidgets.LastError();
    }
}

TEST_F(MeterTest, PeakDisplayTextsAndAutomaticReset)
{
    const std::string element =
        R"(<vumeterpeak title="P" x="0" y="0" w="80" h="20" param="AutoReset" reset-time="250">
             <multiple_params param="Level"/><multiple_params param="LevelRight"/></vumeterpeak>)";
    auto* display = mWidgets.BuildAs<VuMeterPeakDisplay>(element, "P");
    ASSERT_NE(display, nullptr) << mWidgets.LastError();
    EXPECT_EQ(display->GetText(), "-inf");
    EXPECT_EQ(display->GetResetTime(), 250);
    Set(*display, kLevel, 0.5f);
    // 20 x log10(0.5) is -6.02, shown with one decimal. The 0.25 that follows on the other channel
    // is about -12 dB, below the held peak, so the text stays.
    EXPECT_EQ(display->GetText(), "-6.0 dB\n");
    Set(*display, kLevelRight, 0.25f);
    EXPECT_EQ(display->GetText(), "-6.0 dB\n");

    // A clip with the reset parameter on: released once, to the present level.
    Set(*display, kReset, 1.0f);
    EXPECT_TRUE(display->IsAutoReset());
    Set(*display, kLevelRight, 1.0f);
    EXPECT_EQ(display->GetText(), "CLIP");
    EXPECT_TRUE(display->isTimerRunning());
    // Silenced in the model without telling the display. The left channel still holds 0.5, so a
    // release to the present level has to show -6.0 dB, not -inf.
    mModel.Find(kLevelRight)->mValue = 0.0f;
    EXPECT_TRUE(RunDispatchLoopUntil([&] { return !display->isTimerRunning(); }, 3000));
    EXPECT_EQ(display->GetText(), "-6.0 dB\n");

    // With the reset parameter off a clip stays until a double-click.
    Set(*display, kReset, 0.0f);
    Set(*display, kLevel, 1.0f);
    EXPECT_FALSE(display->isTimerRunning());
    // Both channels are now 0 in the model, which is why the double-click brings back -inf.
    mModel.Find(kLevel)->mValue = 0.0f;
    display->mouseDoubleClick(MouseEventAt(*display, 5, 5));
    EXPECT_EQ(display->GetText(), "-inf");
    // Above full scale: positive decibels and no timer.
    Set(*display, kReset, 1.0f);
    Set(*display, kLevel, 1.5f);
    // 20 x log10(1.5) is 3.52. Here CLIP appears for exactly 1.0, and a louder value shows its
    // figure without starting the timer, even with the reset parameter on.
    EXPECT_EQ(display->GetText(), "3.5 dB\n");
    EXPECT_FALSE(display->isTimerRunning());

    // The param attribute names the reset parameter only. Metered parameters come from the
    // multiple_params children, so an element without them is refused.
    EXPECT_EQ(mWidgets.Build(R"(<vumeterpeak title="E" x="0" y="0" w="80" h="20" param="Level"/>)", "E"),
              nullptr);
    EXPECT_NE(mWidgets.LastError().find("E: vumeterpeak needs metered parameters"), std::string::npos)
        << mWidgets.LastError();
}

// A needle meter of the tests: 0 .. 1 turns the needle from left to right.
class DialMeter : public AngularVuMeter
{
public:
    using AngularVuMeter::AngularVuMeter;
    // Angles start at the left and pass over the top: 0 is left, 0.5 gives 90 degrees, straight
    // up, and 1 gives 180, right.
    float ValueToAngle(float value) override { return 180.0f * value; }
    void DrawBackground(juce::Graphics& g) override { g.drawImageAt(mFace, 0, 0); }
    // The generated face: a scale arc and ticks beyond 36 pixels from the
    // pivot, plain 181A1C inside.
    juce::Image mFace =
        juce::ImageFileFormat::loadFrom(juce::File(CORVANA_METER_IMAGES).getChildFile("dial.png"));
    // Records the ids of changes that do not belong to the needle, so that the test can see which
    // ones were passed on.
    void OnOtherParameterChanged(uint32_t id) override { mOthers.push_back(id); }
    std::vector<uint32_t> mOthers;
};

TEST_F(MeterTest, NeedleTurnsAroundItsPivotAndLeavesATrailAfterFastSwings)
{
    const XmlNode* node = mWidgets.Shared().Parse(
        R"(<dial title="D" needle-anchor-x="50" needle-anchor-y="50" needle-size="40" needle-color="FFF0E0C0"
                 needle-shadow="1"><multiple_params title="needle" param="Level"/>
                 <multiple_params title="light" param="AutoReset"/></dial>)");
    AngularVuMeter::SNeedleSettings settings;
    std::vector<uint32_t> ids;
    // Ids come out in the order of the children, and the child titled needle sets
    // needleParamIndex, here the first one.
    AngularVuMeter::ReadAttributes(node, "D", mWidgets.Shared().Get(), settings, ids);
    EXPECT_EQ(ids, (std::vector<uint32_t>{kLevel, kReset}));
    EXPECT_EQ(settings.needleParamIndex, 0);
    DialMeter dial("D", &mModel, ids, settings);
    dial.setSize(100, 100);
    // The dial does not come from the builder, so the test itself sets its size and makes this
    // call before any update or rendering.
    dial.UpdateAfterChildrenLoading();
    Set(dial, kReset, 1.0f);
    EXPECT_EQ(dial.mOthers, std::vector<uint32_t>{kReset});

    // At 0 the needle points left from the pivot; at 0.5 straight up.
    juce::Image image = Render(dial);
    // The probe lies 30 pixels left of the pivot: within the needle's length of 40 and inside the
    // plain part of the face, where no scale mark can be mistaken for the needle.
    EXPECT_TRUE(Near(Pixel(image, 20, 50), settings.colour, 8)) << Hex(Pixel(image, 20, 50));
    Set(dial, kLevel, 0.25f);
    Set(dial, kLevel, 0.5f);
    image = Render(dial);
    EXPECT_TRUE(Near(Pixel(image, 50, 20), settings.colour, 8)) << Hex(Pixel(image, 50, 20));
    EXPECT_FALSE(Near(Pixel(image, 20, 50), settings.colour, 8));
    // A fast swing on to the right leaves a faint trail between up and right
    // (the oldest segment, up to the top, stays invisible).
    Set(dial, kLevel, 1.0f);
    image = Render(dial);
    EXPECT_GT(dial.GetTrail().MaxAlpha(), 0.0f);
    // Both probes lie about 21 pixels from the pivot, on the diagonals right and left of the top.
    // The tolerance is 0 because the trail is faint: any change from the plain face counts on the
    // right, and none is allowed on the left.
    EXPECT_FALSE(Near(Pixel(image, 65, 35), juce::Colour(0xFF181A1Cu), 0)) << Hex(Pixel(image, 65, 35));
    EXPECT_TRUE(Near(Pixel(image, 35, 35), juce::Colour(0xFF181A1Cu), 0)) << Hex(Pixel(image, 35, 35));

    const XmlNode* unnamed = mWidgets.Shared().Parse(
        R"(<dial title="U"><multiple_params param="Level"/><multiple_params param="AutoReset"/></dial>)");
    // Neither child is titled needle, so there is no parameter to turn the needle and reading
    // throws.
    EXPECT_THROW(AngularVuMeter::ReadAttributes(unnamed, "U", mWidgets.Shared().Get(), settings, ids),
                 Vantrel::CException);
}

} // namespace
