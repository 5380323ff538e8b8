/*
 * Checks the ribbon, a strip whose drags push a parameter away from its middle and whose release
 * returns it there. The widget is built from an XML description against a fake parameter model,
 * which records the writes with their gesture marks. Mouse events go straight to the ribbon, and
 * the model passes values back to it, so both directions are covered: drag to parameter, and
 * parameter to cursor position. The cursor images are written to disk by the fixture.
 */
#include "widgets/Ribbon.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

constexpr uint32_t kBend = 1;

class RibbonTest : public ::testing::Test
{
protected:
    // The parameter starts in the middle, at 0.5. Updates are then delivered to the views, without
    // which a value written to the model would not move the cursor.
    RibbonTest()
    {
        Ui::UseUiResources();
        mModel.Add(kBend, "Bend", {}, 0.5f);
        Ui::DeliverUpdatesToViews(mModel);
    }

    // A cursor image of that width, written beside the description.
    std::string Cursor(int width)
    {
        juce::Image image(juce::Image::ARGB, width, 10, true);
        image.clear(image.getBounds(), juce::Colour(0xFFE0A040u));
        const std::string path = mWidgets.Files().Path("cursor" + std::to_string(width) + ".png");
        juce::File file(path);
        // A JUCE FileOutputStream appends to a file that already exists, so an old image is
        // removed first. The stream closes when the function returns, which makes the file
        // complete before a ribbon loads it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
        return path;
    }

    Ribbon* Build(const std::string& image)
    {
        return mWidgets.BuildAs<Ribbon>(
            R"(<ribbon title="R" x="0" y="0" w="200" h="30" param="Bend" image=")" + image + R"("/>)", "R");
    }

    static juce::MouseEvent At(juce::Component& c, float x, bool dragged)
    {
        Ui::SMouseEventSpec spec;
        spec.mPosition = {x, 10.0f};
        spec.mModifiers = Ui::LeftButton();
        spec.mDragged = dragged;
        return Ui::MouseEventFor(c, spec);
    }

    // Declared before mWidgets, which is built on a reference to it and so has to be destroyed
    // first.
    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(RibbonTest, DragsAwayFromTheMiddleAndSpringsBackInOneGesture)
{
    Ribbon* ribbon = Build(Cursor(20));
    ASSERT_NE(ribbon, nullptr) << mWidgets.LastError();
    // The travel is the ribbon's width less the cursor's: 200 - 20 = 180.
    EXPECT_EQ(ribbon->Range(), 180);
    struct SCase
    {
        float mDown;
        std::vector<float> mDrags;
        std::vector<float> mValues; // after each drag, then the release
    };
    // A drag adds its distance divided by twice the travel to 0.5. From 90 to 180 that is 0.5 + 90
    // / 360 = 0.75. The position is held within 0 to 180, so 200 counts as 180 and gives 1.0, and
    // -40 counts as 0 and repeats 0.25.
    const SCase cases[] = {
        {90.0f, {180.0f}, {0.75f, 0.5f}},
        {0.0f, {200.0f}, {1.0f, 0.5f}}, // the mouse is limited to the travel
        {90.0f, {0.0f, -40.0f}, {0.25f, 0.25f, 0.5f}},
        {90.0f, {}, {0.5f}}, // a click writes the middle once
    };
    for (const SCase& c : cases)
    {
        // Each case starts with an empty record, so the first and last entries checked below are
        // the begin and end of that one gesture.
        mModel.mWrites.clear();
        ribbon->mouseDown(At(*ribbon, c.mDown, false));
        for (float x : c.mDrags)
        {
            ribbon->mouseDrag(At(*ribbon, x, true));
        }
        ribbon->mouseUp(At(*ribbon, c.mDrags.empty() ? c.mDown : c.mDrags.back(), true));
        EXPECT_EQ(mModel.ValuesWrittenTo(kBend), c.mValues) << c.mDown;
        EXPECT_EQ(mModel.CheckGestures(), "") << c.mDown;
        ASSERT_FALSE(mModel.mWrites.empty());
        EXPECT_EQ(mModel.mWrites.front().mGesture, Ui::EFakeGesture::kBeginEdit);
        EXPECT_EQ(mModel.mWrites.back().mGesture, Ui::EFakeGesture::kEndEdit);
    }
}

TEST_F(RibbonTest, TheCursorShowsTheValueForASecond)
{
    Ribbon* ribbon = Build(Cursor(20));
    ASSERT_NE(ribbon, nullptr) << mWidgets.LastError();
    EXPECT_FALSE(ribbon->IsActive());
    // A value from the host while the mouse is idle.
    mModel.Write(kBend, 0.75f);
    EXPECT_TRUE(ribbon->IsActive());
    EXPECT_EQ(ribbon->getTimerInterval(), 1000);
    // The cursor sits at 90 + (value - 0.5) * 360, held within 0 to 180. So 0.75 already reaches
    // the right end, 0.6 gives 126, and 0.0 works out to -90 and is held at 0.
    EXPECT_EQ(ribbon->CursorX(), 180);
    const juce::Image image = Ui::Render(*ribbon);
    EXPECT_EQ(Ui::Pixel(image, 190, 15), juce::Colour(0xFFE0A040u));
    EXPECT_EQ(Ui::Pixel(image, 100, 15).getAlpha(), 0);
    mModel.Write(kBend, 0.6f);
    EXPECT_EQ(ribbon->CursorX(), 126);
    mModel.Write(kBend, 0.0f);
    EXPECT_EQ(ribbon->CursorX(), 0);
    // While a drag holds still the second passes: hidden, drag start forgotten.
    ribbon->mouseDown(At(*ribbon, 30, false));
    ribbon->mouseDrag(At(*ribbon, 60, true));
    // During a drag the cursor follows the mouse. The value at this point, about 0.58, would put
    // it at 120.
    EXPECT_EQ(ribbon->CursorX(), 60);
    Ui::DriveTimer(*ribbon, 1);
    EXPECT_FALSE(ribbon->IsActive());
    EXPECT_EQ(ribbon->GetDragStartX(), -1);
    EXPECT_FALSE(ribbon->isTimerRunning());
    // A visible cursor would cover x 60 to 79, so a transparent pixel at 70 shows that it is
    // hidden.
    EXPECT_EQ(Ui::Pixel(Ui::Render(*ribbon), 70, 15).getAlpha(), 0);
    ribbon->mouseUp(At(*ribbon, 60, true));
}

// A cursor 240 pixels wide on a 200 pixel ribbon leaves no room to move. The drag must then write
// no value, while the release still writes 0.5 inside a complete gesture.
TEST_F(RibbonTest, WithoutTravelADragWritesNothingAndTheReleaseTheMiddle)
{
    for (const bool wideImage : {true, false})
    {
        Ui::WidgetBuilder widgets(mModel);
        auto* ribbon = widgets.BuildAs<Ribbon>(
            std::string(R"(<ribbon title="R" x="0" y="0" w="200" h="30" param="Bend" image=")") +
                (wideImage ? Cursor(240) : "") + R"("/>)",
            "R");
        ASSERT_NE(ribbon, nullptr) << widgets.LastError();
        mModel.mWrites.clear();
        ribbon->mouseDown(At(*ribbon, 50, false));
        ribbon->mouseDrag(At(*ribbon, 150, true));
        EXPECT_TRUE(mModel.ValuesWrittenTo(kBend).empty()) << wideImage;
        ribbon->mouseUp(At(*ribbon, 150, true));
        EXPECT_EQ(mModel.ValuesWrittenTo(kBend), std::vector<float>{0.5f}) << wideImage;
        EXPECT_EQ(mModel.CheckGestures(), "");
        Ui::Render(*ribbon); // draws nothing, crashes nothing
    }
}

TEST_F(RibbonTest, DescriptionErrors)
{
    EXPECT_EQ(mWidgets.Build(R"(<ribbon title="R" x="0" y="0" w="200" h="30" param="Bend"/>)", "R"), nullptr);
    EXPECT_NE(mWidgets.LastError().find("Attribute (image) required not defined"), std::string::npos)
        << mWidgets.LastError();
    // A second builder keeps this error apart from the one before. The message has to name both
    // the image and the ribbon.
    Ui::WidgetBuilder widgets(mModel);
    EXPECT_EQ(widgets.Build(
                  R"(<ribbon title="R" x="0" y="0" w="200" h="30" param="Bend" image="nowhere.png"/>)", "R"),
              nullptr);
    EXPECT_NE(widgets.LastError().find("Can't find image nowhere.png for ribbon R"), std::string::npos)
        << widgets.LastError();
}

} // namespace
