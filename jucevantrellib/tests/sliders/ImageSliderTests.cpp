/*
 * Writes numbered PNG frames into a temporary folder and checks the picture sliders built from
 * them by frame number, marker rectangle and painted pixel. Each strip frame has a colour worked
 * out from its number, so a pixel tells which frame was drawn. A value goes into the fake model,
 * whose view hook updates the slider at once, and the slider is then rendered or hit-tested.
 * Builds that must fail are read through the text of their exception.
 */
#include "FakeParamModel.h"
#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "jucevantrellib/widgets/sliders/Sliders.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/sliders/SliderComposer.inl"

#include "basictools/xml_tools/CException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

// Level is added without items and so is continuous; Points has three items. The digit slider
// depends on this difference.
constexpr uint32_t kLevel = 1;
constexpr uint32_t kDigits = 2;

// The colour of frame k of a generated strip: every frame tells its number.
juce::Colour FrameColour(int frame, int salt = 0)
{
    // Red rises and green falls by 3 per frame, so a tolerance of 2 still separates neighbours.
    // Frame 64 gives 192 and 58, well inside a byte. The salt moves red alone.
    return juce::Colour(static_cast<uint8_t>(frame * 3 + salt), static_cast<uint8_t>(250 - frame * 3),
                        static_cast<uint8_t>(100), static_cast<uint8_t>(255));
}

void WritePng(const juce::File& file, const juce::Image& image)
{
    // FileOutputStream opens an existing file at its end, so old content would stay in front of
    // the new picture.
    file.deleteFile();
    juce::FileOutputStream out(file);
    // A failed ASSERT leaves this helper only; the calling SetUp carries on with its next file.
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out)) << file.getFullPathName();
}

juce::Image Solid(int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    return image;
}

class ImageSliderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name. The folder exists after the next call, and the
        // frames below are written into it.
        mFolder = juce::File::createTempFile("strips");
        mFolder.createDirectory();
        // knob_64.png: frames knob_641 .. knob_6464, 20 x 40 each.
        for (int k = 1; k <= 64; ++k)
        {
            // The strip name ends in the frame count and each file adds its own number, so frame 7
            // is knob_647.png. No file called knob_64.png exists, though that is the path the
            // sliders are given.
            WritePng(File("knob_64" + std::to_string(k) + ".png"), Solid(20, 40, FrameColour(k)));
            WritePng(File("hover_64" + std::to_string(k) + ".png"), Solid(20, 40, FrameColour(k, 1)));
        }
        // knob_4.png: left half alpha 63, right half alpha 64.
        for (int k = 1; k <= 4; ++k)
        {
            // All four frames are alike, so the hit test does not depend on which frame the value
            // selects.
            juce::Image frame(juce::Image::ARGB, 20, 20, true);
            frame.clear({0, 0, 10, 20}, juce::Colour(0x3FFF0000u));
            frame.clear({10, 0, 10, 20}, juce::Colour(0x40FF0000u));
            WritePng(File("knob_4" + std::to_string(k) + ".png"), frame);
        }
        // The strip name "plain" carries no count, which is what makes image-nb necessary for it.
        WritePng(File("plain1.png"), Solid(20, 40, FrameColour(1)));
        // Marker strip of 2 frames, 4 x 6.
        for (int k = 1; k <= 2; ++k)
        {
            WritePng(File("marker_2" + std::to_string(k) + ".png"), Solid(4, 6, juce::Colours::white));
        }
        // Digit strip: 0 .. 9, 10 the minus sign, 11 a blank; 10 x 20 each.
        for (int k = 0; k <= 11; ++k)
        {
            WritePng(File("digits_12" + std::to_string(k) + ".png"), Solid(10, 20, FrameColour(k)));
        }
        mModel.Add(kLevel, "Level");
        mModel.Add(kDigits, "Points", {"-12", "0", "7"});
        // Passes each update straight to the view, so a test can read the slider right after a
        // Write without running a message loop.
        mModel.mOnViewUpdate = [](IViewControlled* view, uint32_t id) { view->UpdateViewFromModel(id); };
    }

    void TearDown() override { mFolder.deleteRecursively(); }

    juce::File File(const std::string& name) const { return mFolder.getChildFile(name); }
    std::string Path(const std::string& name) const { return File(name).getFullPathName().toStdString(); }

    // Builds a slider the way a loaded view would have it. The XML must carry the title "S", the
    // name looked up here.
    std::unique_ptr<ISlider> Make(const std::string& xml, int w, int h)
    {
        std::unique_ptr<ISlider> slider =
            mWidgets.Create<ISlider>(xml, "S",
                                     [](const XmlNode* node, const std::string& name, SShared& shared)
                                     { return CreateSlider(node, name, nullptr, shared); });
        // The size comes first, so loading is finished at the final height. The marker test relies
        // on this: its reference height is the 40 given here.
        slider->setSize(w, h);
        slider->UpdateAfterChildrenLoading();
        return slider;
    }

    // Returns the text of the build's exception, or "no error", which no expected message
    // contains. Exceptions of another type pass through and fail the test.
    std::string Error(const std::string& xml)
    {
        try
        {
            Make(xml, 20, 40);
        }
        catch (const Vantrel::CException& e)
        {
            return e.what();
        }
        return "no error";
    }

    juce::File mFolder;
    FakeParamModel mModel;
    // Holds a reference to mModel, so it must stay declared after it: built later, destroyed
    // earlier.
    WidgetBuilder mWidgets{mModel};
};

TEST_F(ImageSliderTest, FilmStripShowsTheFrameOfTheValueAndItsHoverStrip)
{
    auto slider = Make(R"(<imageslider title="S" param="Level" image=")" + Path("knob_64.png") +
                           R"(" hover-image=")" + Path("hover_64.png") + R"("/>)",
                       20, 40);
    auto* strip = dynamic_cast<ImageSlider*>(slider.get());
    ASSERT_NE(strip, nullptr);
    // No image-nb is given; the 64 is read from the end of the file name.
    EXPECT_EQ(strip->mImageNb, 64);
    struct SCase
    {
        float mValue;
        int mFrame;
    };
    // Frames count from 1: value 0 is the first, 1 the last, and 0.5 the upper of the two middle
    // frames, 32 and 33. With 0 last, frame 1 has to be reached from frame 64 and cannot just be
    // the starting state.
    for (const SCase c : {SCase{0.5f, 33}, SCase{1.0f, 64}, SCase{0.0f, 1}})
    {
        mModel.Write(kLevel, c.mValue);
        EXPECT_EQ(strip->mCurrentFrame, c.mFrame) << c.mValue;
        const juce::Image painted = Render(*slider);
        EXPECT_TRUE(Near(Pixel(painted, 10, 20), FrameColour(c.mFrame), 2))
            << c.mValue << " " << Hex(Pixel(painted, 10, 20));
    }
    // The hover strip while the pointer is over the slider.
    mModel.Write(kLevel, 0.5f);
    slider->mouseEnter(MouseEventFor(*slider));
    // Tolerance 0, because the hover frame differs from the normal one by 1 in red: 100 against 99
    // for frame 33.
    EXPECT_TRUE(Near(Pixel(Render(*slider), 10, 20), FrameColour(33, 1), 0))
        << Hex(Pixel(Render(*slider), 10, 20));
    slider->mouseExit(MouseEventFor(*slider));
    EXPECT_TRUE(Near(Pixel(Render(*slider), 10, 20), FrameColour(33), 0));

    // A tint over the picture's alpha.
    // The builder applies the common attributes ("fg-color", "alpha-hit-test").
    SmartComponent* tinted =
        mWidgets.Build(R"(<imageslider title="T" x="0" y="0" w="20" h="40" param="Level" image=")" +
                           Path("knob_64.png") + R"(" fg-color="FF0000FF"/>)",
                       "T");
    ASSERT_NE(tinted, nullptr) << mWidgets.LastError();
    // The frames are opaque, so an opaque blue tint must replace their colour completely.
    EXPECT_TRUE(Near(Pixel(Render(*tinted), 10, 20), juce::Colours::blue, 2))
        << Hex(Pixel(Render(*tinted), 10, 20));

    // The size comes from the first frame when the element gives none.
    auto sized = mWidgets.Create<ISlider>(
        R"(<imageslider title="S" param="Level" image=")" + Path("knob_64.png") + R"("/>)", "S",
        [](const XmlNode* node, const std::string& name, SShared& shared)
        { return CreateSlider(node, name, nullptr, shared); });
    // Created without Make, whose setSize would hide the size taken from the 20 x 40 frame.
    EXPECT_EQ(sized->getWidth(), 20);
    EXPECT_EQ(sized->getHeight(), 40);
}

TEST_F(ImageSliderTest, FrameCountsErrorsAlphaHitsAndMarkers)
{
    // The first argument repeats as the failure message, so a wrong text is shown in full. The
    // checks look for a part of the message, not for equality.
    EXPECT_NE(Error(R"(<imageslider title="S" param="Level" image=")" + Path("plain.png") + R"("/>)")
                  .find("S: Attribute (image-nb) required not defined"),
              std::string::npos)
        << Error(R"(<imageslider title="S" param="Level" image=")" + Path("plain.png") + R"("/>)");
    EXPECT_NE(
        Error(R"(<imageslider title="S" param="Level"/>)").find("S: Attribute (image) required not defined"),
        std::string::npos);
    EXPECT_NE(Error(R"(<imageslider title="S" param="Level" image="/nowhere/knob_8.png"/>)")
                  .find("Can't find image strip /nowhere/knob_8.png for slider S"),
              std::string::npos);
    // The main strip is valid here, so the error can only come from the hover strip; the marker
    // case below is arranged the same way.
    EXPECT_NE(Error(R"(<imageslider title="S" param="Level" image=")" + Path("knob_64.png") +
                    R"(" hover-image="/nowhere/h_8.png"/>)")
                  .find("Can't find (hover) image strip /nowhere/h_8.png for slider S"),
              std::string::npos);
    EXPECT_NE(Error(R"(<imageslider title="S" param="Level" image=")" + Path("knob_64.png") +
                    R"(" marker-image="/nowhere/m_2.png"/>)")
                  .find("Can't find marker image strip /nowhere/m_2.png for slider S"),
              std::string::npos);

    // "image-nb" 0 draws nothing.
    auto none =
        Make(R"(<imageslider title="S" param="Level" image-nb="0" image=")" + Path("plain.png") + R"("/>)",
             20, 40);
    // A value well inside the range, so the blank picture is due to the count of 0 and not to the
    // value.
    mModel.Write(kLevel, 0.7f);
    EXPECT_EQ(InkBounds(Render(*none), 1), juce::Rectangle<int>());

    // Alpha 63 misses a click, 64 takes it; "alpha-hit-test" 0 takes all.
    auto alpha =
        Make(R"(<imageslider title="S" param="Level" image=")" + Path("knob_4.png") + R"("/>)", 40, 40);
    mModel.Write(kLevel, 0.3f);
    // The 20 pixel frame is stretched over 40, so x 5 falls in its left half (alpha 63) and x 30
    // in its right half (alpha 64).
    EXPECT_FALSE(alpha->hitTest(5, 5));
    EXPECT_TRUE(alpha->hitTest(30, 5));
    SmartComponent* bounds = mWidgets.Build(
        R"(<imageslider title="B" x="0" y="0" w="40" h="40" param="Level" alpha-hit-test="0" image=")" +
            Path("knob_4.png") + R"("/>)",
        "B");
    ASSERT_NE(bounds, nullptr) << mWidgets.LastError();
    EXPECT_TRUE(bounds->hitTest(5, 5));

    // The marker at twice the reference height is twice as large.
    auto marked = Make(R"(<imageslider title="S" param="Level" image=")" + Path("knob_64.png") +
                           R"(" marker-image=")" + Path("marker_2.png") + R"(" marker-x="3" marker-y="5"/>)",
                       20, 40);
    auto* strip = dynamic_cast<ImageSlider*>(marked.get());
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->mMarkerImageNb, 2);
    EXPECT_EQ(strip->MarkerRect(), juce::Rectangle<int>(3, 5, 4, 6));
    marked->setSize(40, 80);
    // 80 over the reference height of 40 is a factor of 2, applied to position and size alike: (3,
    // 5, 4, 6) becomes (6, 10, 8, 12).
    EXPECT_EQ(strip->MarkerRect(), juce::Rectangle<int>(6, 10, 8, 12));
    juce::Image canvas(juce::Image::ARGB, 40, 80, true);
    {
        // The inner block ends the Graphics before the canvas is read, so the drawing is complete
        // by then.
        juce::Graphics g(canvas);
        marked->DrawValueMarker(g, juce::Colours::white, juce::Colour(0x00FFFFFFu), 0.75f, kLevel);
    }
    // The painted pixels must fill exactly the rectangle MarkerRect returned, so the two cannot
    // drift apart.
    EXPECT_EQ(InkBounds(canvas), juce::Rectangle<int>(6, 10, 8, 12));
    // A slider never laid out (reference height 0) divides by 1, not by 0.
    auto fresh = mWidgets.Create<ImageSlider>(
        R"(<imageslider title="F" param="Level" image=")" + Path("knob_64.png") + R"(" marker-image=")" +
            Path("marker_2.png") + R"("/>)",
        "F",
        [](const XmlNode* node, const std::string& name, SShared& shared)
        { return dynamic_cast<ImageSlider*>(CreateSlider(node, name, nullptr, shared)); });
    // Neither sized nor finished by Make, so the reference height is still 0.
    ASSERT_EQ(fresh->mReferenceHeight, 0);
    fresh->setSize(10, 10);
    // Height 10 over 1 is a factor of 10, which turns the 4 x 6 marker into 40 x 60. Without
    // marker-x and marker-y it sits at 0, 0.
    EXPECT_EQ(fresh->MarkerRect(), juce::Rectangle<int>(0, 0, 40, 60));
}

TEST_F(ImageSliderTest, DigitStripShowsTheItemAsGlyphs)
{
    auto slider = Make(
        R"(<imagetextslider title="S" param="Points" image=")" + Path("digits_12.png") + R"("/>)", 60, 40);
    auto* digits = dynamic_cast<ImageTextSlider*>(slider.get());
    ASSERT_NE(digits, nullptr);
    // Frame 11 is as high as half the slider.
    EXPECT_EQ(digits->mDigitHeightRatio, 0.5f);
    EXPECT_EQ(slider->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::UpDownResizeCursor));
    // Sign at x 4, tens at 24, units at 45, each 10 x 20 from y 10.
    struct SCase
    {
        float mValue;
        int mSign;
        int mTens;
        int mUnits;
    };
    // Values 0, 0.5 and 1 pick the items -12, 0 and 7. Zero shows as a lone minus sign in the
    // tens' place between two blanks, and 7 as "07" with a blank sign. The blank frame has a
    // colour of its own in this strip, so blanks can be checked too.
    for (const SCase c : {SCase{0.0f, 10, 1, 2}, SCase{0.5f, 11, 10, 11}, SCase{1.0f, 11, 0, 7}})
    {
        mModel.Write(kDigits, c.mValue);
        const juce::Image painted = Render(*slider);
        EXPECT_TRUE(Near(Pixel(painted, 8, 20), FrameColour(c.mSign), 2))
            << c.mValue << " " << Hex(Pixel(painted, 8, 20));
        EXPECT_TRUE(Near(Pixel(painted, 28, 20), FrameColour(c.mTens), 2))
            << c.mValue << " " << Hex(Pixel(painted, 28, 20));
        EXPECT_TRUE(Near(Pixel(painted, 50, 20), FrameColour(c.mUnits), 2))
            << c.mValue << " " << Hex(Pixel(painted, 50, 20));
        // y 5 lies above the glyphs, which start at y 10, so nothing may be painted there.
        EXPECT_EQ(Pixel(painted, 50, 5).getAlpha(), 0);
    }
    // The resize cursor belongs to an enabled slider; disabling has to take it back without a
    // rebuild.
    slider->setEnabled(false);
    EXPECT_EQ(slider->getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));

    // A continuous parameter draws nothing.
    auto continuous = Make(
        R"(<imagetextslider title="S" param="Level" image=")" + Path("digits_12.png") + R"("/>)", 60, 40);
    mModel.Write(kLevel, 0.4f);
    EXPECT_EQ(InkBounds(Render(*continuous), 1), juce::Rectangle<int>());
    EXPECT_NE(Error(R"(<imagetextslider title="S" param="Points" image="/nowhere/d_12.png"/>)")
                  .find("Can't find image strip /nowhere/d_12.png for slider S"),
              std::string::npos);
}

TEST_F(ImageSliderTest, FactoryBuildsTheStripViewsWithTheirFirstFeatures)
{
    // Starts with the quote that closes the attribute left open in the strings it is appended to,
    // and ends the element. It cannot serve an element with children.
    const std::string image = R"(" image=")" + Path("knob_64.png") + R"("/>)";
    using StripFader = SliderComposer<ImageSlider, WithFader>;
    using StripSteps = SliderComposer<ImageSlider, WithDiscretization>;
    // The slider lives until the end of the full expression, so its pointer may be cast and
    // compared here but not kept.
    EXPECT_NE(dynamic_cast<SliderComposer<ImageSlider>*>(
                  Make(R"(<imageslider title="S" param="Level)" + image, 20, 40).get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<StripFader*>(
            Make(R"(<imageslider title="S" param="Level" type="fader" fader-size="8)" + image, 20, 40).get()),
        nullptr);
    // The general slider element with view="imageslider" must lead to the same strip view as the
    // imageslider element.
    EXPECT_NE(
        dynamic_cast<StripSteps*>(
            Make(R"(<slider title="S" param="Level" view="imageslider" type="discretized" steps="4)" + image,
                 20, 40)
                .get()),
        nullptr);
    const std::string digits = R"(" image=")" + Path("digits_12.png") + R"("/>)";
    using DigitsFader = SliderComposer<ImageTextSlider, WithFader>;
    EXPECT_NE(
        dynamic_cast<DigitsFader*>(
            Make(R"(<imagetextslider title="S" param="Points" type="fader" fader-size="8)" + digits, 60, 40)
                .get()),
        nullptr);
    // The second parameter is a child element, so the two sliders below spell out their image and
    // closing tag instead of using the strings above.
    const std::string secondary = R"(<multiple_params param="Points" title="secondary"/>)";
    using StripDouble = SliderComposer<ImageSlider, WithSecondaryParam>;
    using DigitsDouble = SliderComposer<ImageTextSlider, WithSecondaryParam>;
    EXPECT_NE(
        dynamic_cast<StripDouble*>(Make(R"(<imageslider title="S" param="Level" type="double" image=")" +
                                            Path("knob_64.png") + R"(">)" + secondary + "</imageslider>",
                                        20, 40)
                                       .get()),
        nullptr);
    EXPECT_NE(dynamic_cast<DigitsDouble*>(
                  Make(R"(<imagetextslider title="S" param="Level" type="double" image=")" +
                           Path("digits_12.png") + R"(">)" + secondary + "</imagetextslider>",
                       60, 40)
                      .get()),
              nullptr);
}

} // namespace
