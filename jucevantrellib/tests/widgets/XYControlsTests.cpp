/*
 * Tests two-parameter controls: they are fed synthetic mouse events and judged by the values and
 * writes the fake model records, by their position and by single drawn pixels. The XYControls
 * fixture holds the model and a builder that turns short XML descriptions into widgets on the
 * parameters PadX and PadY. Screen Y runs downwards while the value Y runs upwards, so
 * expectations flip that axis. Writes pile up in mWrites, which is why tests clear it before
 * checking what one step wrote. The gallery test at the end builds a full description file on its
 * own model.
 */
#include "widgets/Joystick.h"
#include "widgets/VantrelXYController.h"
#include "widgets/VocalFilterComponentXY.h"
#include "widgets/XYParameterPin.h"
#include "widgets/logic/XYControlLogic.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/MouseEvents.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

constexpr uint32_t kX = 10;
constexpr uint32_t kY = 11;
// The order decides the axes: the first parameter is X (axis 0), the second Y (axis 1).
const std::string kTwoParams = R"(<multiple_params param="PadX"/><multiple_params param="PadY"/>)";

// Writes a PNG of one flat colour, creating the folder if needed. The old file is deleted first
// because juce::FileOutputStream appends to an existing file, which would leave the earlier
// picture at the front.
void WritePng(const std::string& path, int w, int h, juce::Colour colour)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    image.clear(image.getBounds(), colour);
    juce::File file(path);
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat().writeImageToStream(image, stream);
}

// Makes a drag event for c. Both points are in c's coordinates: (fromX, fromY) is where the button
// went down, (x, y) where the mouse is now. It does not press first, so tests send mouseDown
// themselves.
juce::MouseEvent Drag(juce::Component& c, float fromX, float fromY, float x, float y,
                      juce::ModifierKeys mods = Ui::LeftButton())
{
    Ui::SMouseEventSpec spec;
    spec.mPosition = {x, y};
    spec.mDownPosition = {fromX, fromY};
    spec.mModifiers = mods;
    spec.mDragged = true;
    return Ui::MouseEventFor(c, spec);
}

// Time that moves only when a test sets mMs, so a glide can be checked at an exact moment: mMs =
// 100 reads as 100,000,000 ns.
struct SManualClock : ISteadyClock
{
    int64_t NowNanoseconds() const override { return mMs * 1000000; }
    int64_t mMs = 0;
};

class XYControls : public ::testing::Test
{
protected:
    XYControls()
    {
        mModel.Add(kX, "PadX", {}, 0.0f);
        mModel.Add(kY, "PadY", {}, 0.0f);
        Ui::DeliverUpdatesToViews(mModel);
        // A 49-frame strip: the base file and frames 1 .. 49, frame i a grey of level i.
        WritePng(mWidgets.Files().Path("joy/stick_49.png"), 8, 8, juce::Colours::black);
        // The number is appended to the base name, so frame 25 is stick_4925.png with grey 25 / 50
        // = 0.5. Different greys let a test tell from one pixel which frame was drawn.
        for (int i = 1; i <= 49; ++i)
        {
            WritePng(mWidgets.Files().Path("joy/stick_49" + std::to_string(i) + ".png"), 8, 8,
                     juce::Colour::greyLevel(static_cast<float>(i) / 50.0f));
        }
    }

    // Attributes go inside the opening tag and params between the tags, so a test can spoil
    // either. A description the builder rejects gives nullptr, with the reason in
    // mWidgets.LastError().
    Joystick* BuildJoystick(const std::string& attributes = "", const std::string& params = kTwoParams)
    {
        return mWidgets.BuildAs<Joystick>(R"(<joystick title="J" x="0" y="0" w="100" h="100" )" + attributes +
                                              ">" + params + "</joystick>",
                                          "J");
    }

    Ui::FakeParamModel mModel;
    // Takes mModel in its initialiser, so the model has to be declared first; that also makes it
    // outlive the widgets.
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(XYControls, JoystickFramesFollowTheParameters)
{
    Joystick* joystick = BuildJoystick(R"(image="joy/stick_49.png")");
    ASSERT_NE(joystick, nullptr) << mWidgets.LastError();
    EXPECT_EQ(joystick->GetFrameCount(), 49);
    struct Case
    {
        float x, y;
        int frame;
    };
    // The 49 frames form a 7 x 7 grid read row by row from the top left, with Y = 1 in the top
    // row. So (0, 0) is the bottom left, 6 x 7 + 1 = 43, and the centre is 3 x 7 + 3 + 1 = 25.
    for (const Case& c :
         std::vector<Case>{{0.0f, 0.0f, 43}, {1.0f, 1.0f, 7}, {0.5f, 0.5f, 25}, {0.0f, 1.0f, 1}})
    {
        mModel.Write(kX, c.x);
        mModel.Write(kY, c.y);
        EXPECT_EQ(joystick->GetCurrentFrame(), c.frame) << c.x << "," << c.y;
    }
    // The frame drawn is the current one, stretched over the component.
    juce::Image picture(juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g(picture);
        joystick->DrawContent(g);
    }
    // The last case above left frame 1 current, whose grey is 1 / 50. Each frame is one flat
    // colour, so stretching it from 8 to 100 pixels does not alter the value.
    EXPECT_EQ(picture.getPixelAt(50, 50).getRed(), juce::Colour::greyLevel(1.0f / 50.0f).getRed());
}

TEST_F(XYControls, JoystickDragsDoubleClicksAndGestures)
{
    Joystick* joystick = BuildJoystick(R"(image="joy/stick_49.png")");
    ASSERT_NE(joystick, nullptr) << mWidgets.LastError();
    mModel.Write(kX, 0.5f);
    mModel.Write(kY, 0.5f);
    // Drops the set-up writes so that what follows looks at the joystick's own.
    mModel.mWrites.clear();

    // An unmoved drag changes nothing.
    joystick->mouseDown(Ui::MouseEventAt(*joystick, 50, 50, Ui::LeftButton()));
    joystick->mouseDrag(Drag(*joystick, 50, 50, 50, 50));
    EXPECT_EQ(mModel.Find(kX)->mValue, 0.5f);
    EXPECT_EQ(mModel.Find(kY)->mValue, 0.5f);
    // 125 pixels right reach 1; 25 up raise Y by 0.1; further right stays at 1.
    joystick->mouseDrag(Drag(*joystick, 50, 50, 175, 25));
    // A full sweep takes 250 pixels: 0.5 + 125 / 250 = 1 for X and 0.5 + 25 / 250 = 0.6 for Y.
    EXPECT_FLOAT_EQ(mModel.Find(kX)->mValue, 1.0f);
    EXPECT_FLOAT_EQ(mModel.Find(kY)->mValue, 0.6f);
    joystick->mouseDrag(Drag(*joystick, 50, 50, 400, 25));
    // 400 is 350 pixels from the press, which would be 0.5 + 1.4 = 1.9 before the clamp.
    EXPECT_FLOAT_EQ(mModel.Find(kX)->mValue, 1.0f);
    EXPECT_TRUE(mModel.mWrites.back().mNotify);
    joystick->mouseUp(Ui::MouseEventAt(*joystick, 400, 25, Ui::LeftButton()));
    EXPECT_EQ(mModel.CheckGestures(), "");
    EXPECT_EQ(joystick->GetCurrentFrame(), Widgets::JoystickFrameIndex(49, 1.0f, 0.6f, false));

    // Fine mode with Ctrl: the same distance moves 0.03125.
    mModel.Write(kX, 0.5f);
    const juce::ModifierKeys ctrl(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    joystick->mouseDown(Ui::MouseEventAt(*joystick, 50, 50, ctrl));
    // Fine mode divides the travel by 16: 125 / 250 / 16 = 0.03125.
    joystick->mouseDrag(Drag(*joystick, 50, 50, 175, 50, ctrl));
    joystick->mouseUp(Ui::MouseEventAt(*joystick, 175, 50, ctrl));
    EXPECT_FLOAT_EQ(mModel.Find(kX)->mValue, 0.53125f);

    // A double click centres both; with Ctrl it writes them back unchanged.
    joystick->mouseDoubleClick(Ui::MouseEventAt(*joystick, 50, 50, Ui::LeftButton()));
    EXPECT_EQ(mModel.Find(kX)->mValue, 0.5f);
    EXPECT_EQ(mModel.Find(kY)->mValue, 0.5f);
    mModel.Write(kX, 0.9f);
    mModel.mWrites.clear();
    joystick->mouseDoubleClick(Ui::MouseEventAt(*joystick, 50, 50, ctrl));
    // One write for each axis, X first. The unchanged X goes out without notification, unlike the
    // last write of the drag above.
    ASSERT_EQ(mModel.mWrites.size(), 2u);
    EXPECT_EQ(mModel.mWrites[0].mValue, 0.9f);
    EXPECT_FALSE(mModel.mWrites[0].mNotify);
    // Not resetable: nothing happens.
    mModel.Find(kY)->mResetable = false;
    mModel.mWrites.clear();
    // Only Y is marked as not resetable, yet X keeps 0.9 too: one such parameter blocks the reset
    // of both.
    joystick->mouseDoubleClick(Ui::MouseEventAt(*joystick, 50, 50, Ui::LeftButton()));
    EXPECT_TRUE(mModel.mWrites.empty());
}

TEST_F(XYControls, JoystickValueTextsAndTooltip)
{
    mModel.Find(kX)->mMapping = std::make_shared<Vantrel::MappingTools::Mapping>("linear", -1, 0.0f, 1000.0f);
    Joystick* joystick = BuildJoystick();
    ASSERT_NE(joystick, nullptr) << mWidgets.LastError();
    EXPECT_EQ(joystick->GetCurrentFrame(), 1); // no image, no grid
    // Decimals shrink as the mapped value grows, keeping three significant digits: 0.005 maps to 5
    // and reads "5.00", 0.05 maps to 50 and reads "50.0". Zero reads "0.00".
    const std::vector<std::pair<float, std::string>> texts = {
        {0.0f, "0.00"}, {0.0005f, "0.500"}, {0.005f, "5.00"}, {0.05f, "50.0"}, {0.5f, "500"}};
    for (const auto& [value, text] : texts)
    {
        mModel.Write(kX, value);
        EXPECT_EQ(joystick->GetAxisValueText(0), text) << value;
    }
    mModel.Write(kY, 0.5f);
    EXPECT_EQ(joystick->GetAxisValueText(1), "0.500");

    Joystick* mapped = mWidgets.BuildAs<Joystick>(
        R"(<joystick title="K" x="0" y="0" w="50" h="50" mapping-min="0" mapping-max="1">)" + kTwoParams +
            "</joystick>",
        "K");
    ASSERT_NE(mapped, nullptr) << mWidgets.LastError();
    mModel.Write(kX, 0.25f);
    mModel.Write(kY, 1.0f);
    std::vector<STooltipEntry> lines;
    mapped->GetTooltipEntries(lines);
    ASSERT_EQ(lines.size(), 1u);
    // Both axes share one tooltip entry. Over the range 0 to 1 the text keeps three decimals, so 1
    // reads "1.000" and not "1.00".
    EXPECT_EQ(lines[0].mValue, "X:0.250, Y:1.000");
    Joystick* precise = mWidgets.BuildAs<Joystick>(
        R"(<joystick title="L" x="0" y="0" w="50" h="50" mapping="linear" mapping-min="-1" mapping-max="1" )"
        R"(mapping-precision="2">)" +
            kTwoParams + "</joystick>",
        "L");
    ASSERT_NE(precise, nullptr) << mWidgets.LastError();
    // -1 + 2 x 0.4995 = -0.001, which rounds to zero but would keep its minus sign if printed as
    // it is.
    mModel.Write(kX, 0.4995f);
    EXPECT_EQ(precise->GetAxisValueText(0), "0.00"); // -0.001 with two decimals, never "-0.00"
}

TEST_F(XYControls, JoystickDescriptionErrors)
{
    // The second string is a part of the expected error; empty means the joystick must build. A
    // file name ending in _49 gives the frame count itself, whereas stick.png has no number and
    // needs image-nb. mapping-min and mapping-max have to come as a pair, with or without a
    // mapping name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"(image="joy/stick_49.png")", ""},
        {R"(image="joy/gone_49.png")", "Can't find image joy/gone_49.png for joystick J"},
        {R"(image="joy/stick.png")", "Attribute (image-nb) required not defined"},
        {R"(mapping="linear" mapping-min="0")", "Attribute (mapping-max) required not defined"},
        {R"(mapping-max="2")", "Attribute (mapping-min) required not defined"},
        {R"(rotate="2")", "rotate"},
    };
    for (const auto& [attributes, error] : cases)
    {
        Joystick* joystick = BuildJoystick(attributes);
        if (error.empty())
        {
            EXPECT_NE(joystick, nullptr) << attributes << ": " << mWidgets.LastError();
            continue;
        }
        EXPECT_EQ(joystick, nullptr) << attributes;
        EXPECT_NE(mWidgets.LastError().find(error), std::string::npos)
            << attributes << ": " << mWidgets.LastError();
    }
    EXPECT_EQ(BuildJoystick("", R"(<multiple_params param="PadX"/>)"), nullptr);
    EXPECT_NE(mWidgets.LastError().find("joystick J: needs two parameters"), std::string::npos)
        << mWidgets.LastError();
}

TEST_F(XYControls, PinPlacesGlidesAndDrags)
{
    // The pin travels 200 - 20 = 180 pixels across and 100 - 20 = 80 down, with Y = 1 at the top.
    // X = 0.5 and Y = 1 therefore give (90, 0).
    mModel.Write(kX, 0.5f);
    mModel.Write(kY, 1.0f);
    SmartComponent* parent =
        mWidgets.Build(R"(<smartcomponent title="Area" x="0" y="0" w="200" h="100">)"
                       R"(<xyparameterpin title="Pin" x="0" y="0" w="20" h="20" time-ms="200">)" +
                           kTwoParams + "</xyparameterpin></smartcomponent>",
                       "Area");
    ASSERT_NE(parent, nullptr) << mWidgets.LastError();
    auto* pin = dynamic_cast<XYParameterPin*>(parent->GetChildByName("Pin"));
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(pin->GetTimer(), nullptr);
    SManualClock clock;
    pin->SetClock(clock);
    // The first placement jumps.
    pin->LayoutChildren();
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(90, 0));

    // A change from outside glides in 20 ms steps and ends on the target.
    mModel.Write(kX, 0.0f);
    mModel.Write(kY, 0.0f);
    // The target is now (0, 80), but the clock still reads 0 and no step has run, so the pin has
    // not moved.
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(90, 0));
    clock.mMs = 100;
    pin->GlideStep();
    // Half of the 200 ms has passed, so the pin is halfway on both axes: 90 to 45 and 0 to 40.
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(45, 40));
    clock.mMs = 200;
    pin->GlideStep();
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(0, 80));
    EXPECT_FALSE(pin->GetTimer()->isTimerRunning());

    // Dragging past the right edge and the top writes 1 and 1, in one gesture pair.
    mModel.mWrites.clear();
    pin->mouseDown(Ui::MouseEventAt(*pin, 5, 5, Ui::LeftButton()));
    // The pin starts at (0, 80) and the mouse travels 395 right and 205 up, more than the 180 and
    // 80 available, so both axes are clamped.
    pin->mouseDrag(Drag(*pin, 5, 5, 400, -200));
    pin->mouseUp(Ui::MouseEventAt(*pin, 400, -200, Ui::LeftButton()));
    EXPECT_EQ(mModel.Find(kX)->mValue, 1.0f);
    EXPECT_EQ(mModel.Find(kY)->mValue, 1.0f);
    EXPECT_FALSE(mModel.mWrites[1].mNotify);
    EXPECT_EQ(mModel.CheckGestures(), "");
    // The clock has not moved since the glide ended, so a dragged pin follows its own writes at
    // once instead of gliding.
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(180, 0));

    // A pin as wide as its parent has no room: it writes nothing and sits at 0.
    pin->setBounds(0, 0, 200, 20);
    EXPECT_EQ(pin->getX(), 0);
    mModel.mWrites.clear();
    pin->mouseDown(Ui::MouseEventAt(*pin, 5, 5, Ui::LeftButton()));
    pin->mouseDrag(Drag(*pin, 5, 5, 30, 30));
    pin->mouseUp(Ui::MouseEventAt(*pin, 30, 30, Ui::LeftButton()));
    // Width 200 in a parent of 200 leaves X no travel to divide by. Y still has 80 pixels, which
    // is why the check names kX alone.
    EXPECT_EQ(mModel.ValuesWrittenTo(kX), std::vector<float>{});
}

TEST_F(XYControls, PinWithoutGlideTimeJumps)
{
    SmartComponent* parent =
        mWidgets.Build(R"(<smartcomponent title="Area" x="0" y="0" w="200" h="100">)"
                       R"(<xyparameterpin title="Pin" x="0" y="0" w="20" h="20" time-ms="0">)" +
                           kTwoParams + "</xyparameterpin></smartcomponent>",
                       "Area");
    ASSERT_NE(parent, nullptr) << mWidgets.LastError();
    auto* pin = dynamic_cast<XYParameterPin*>(parent->GetChildByName("Pin"));
    ASSERT_NE(pin, nullptr);
    ASSERT_NE(pin->GetTimer(), nullptr);
    // With time-ms 0 a write places the pin straight away: 1 x 180 across, 80 - 0.5 x 80 = 40
    // down. The timer exists all the same but is not running.
    mModel.Write(kX, 1.0f);
    mModel.Write(kY, 0.5f);
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(180, 40));
    EXPECT_FALSE(pin->GetTimer()->isTimerRunning());
    // A second widget on the same parameters follows writes made without notification.
    pin->SetValues(0.0f, 0.0f);
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(0, 80));
    EXPECT_EQ(mWidgets.BuildAs<Joystick>(R"(<xyparameterpin title="Q"><multiple_params param="PadX"/>)"
                                         "</xyparameterpin>",
                                         "Q"),
              nullptr);
    EXPECT_NE(mWidgets.LastError().find("xyparameterpin Q: needs two parameters"), std::string::npos);
}

TEST_F(XYControls, RoundPadLimitsClampsAndDraws)
{
    struct Case
    {
        int w, h;
        float mx, my;
        float x, y;
    };
    // The corner (100, 0) lies 70.7 pixels from the centre and is pulled back along its direction
    // to the radius of 50: 0.5 + 0.5 x 0.7071 = 0.85355 on both axes.
    const std::vector<Case> cases = {
        {100, 100, 100, 50, 1.0f, 0.5f},
        {100, 100, 100, 0, 0.85355339f, 0.85355339f},
        // Past the sides of a wide pad the point is drawn outside, the values stay normalised.
        {100, 200, 200, 100, 1.0f, 0.5f},
        {100, 200, -100, 100, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        auto* pad = mWidgets.BuildAs<VocalFilterComponentXY>(
            R"(<vocalfilter title="V" x="0" y="0" w=")" + std::to_string(c.w) + R"(" h=")" +
                std::to_string(c.h) + R"(" fg-color="FFE0A040">)" + kTwoParams + "</vocalfilter>",
            "V");
        ASSERT_NE(pad, nullptr) << mWidgets.LastError();
        EXPECT_EQ(pad->GetReferenceHeight(), c.h);
        mModel.mWrites.clear();
        // A press alone changes nothing.
        pad->mouseDown(Ui::MouseEventAt(*pad, c.mx, c.my, Ui::LeftButton()));
        EXPECT_TRUE(mModel.ValuesWrittenTo(kX).empty());
        // The pad takes the mouse position as it is, so even a drag that has not moved writes
        // values; the joystick works with distances and leaves them alone in that case.
        pad->mouseDrag(Drag(*pad, c.mx, c.my, c.mx, c.my));
        pad->mouseUp(Ui::MouseEventAt(*pad, c.mx, c.my, Ui::LeftButton()));
        EXPECT_NEAR(mModel.Find(kX)->mValue, c.x, 1e-5f) << c.w << "x" << c.h << " " << c.mx;
        EXPECT_NEAR(mModel.Find(kY)->mValue, c.y, 1e-5f) << c.w << "x" << c.h << " " << c.my;
        EXPECT_EQ(mModel.CheckGestures(), "");
        EXPECT_FALSE(mModel.mWrites[1].mNotify);
    }
    // The drawn point of the last pad lies left of its area; the disc is translucent.
    auto* pad = mWidgets.BuildAs<VocalFilterComponentXY>(
        R"(<vocalfilter title="W" x="0" y="0" w="100" h="100" fg-color="FFE0A040">)" + kTwoParams +
            "</vocalfilter>",
        "W");
    ASSERT_NE(pad, nullptr);
    pad->mouseDown(Ui::MouseEventAt(*pad, 100, 50, Ui::LeftButton()));
    pad->mouseDrag(Drag(*pad, 100, 50, 100, 50));
    juce::Image picture(juce::Image::ARGB, 100, 100, true);
    {
        juce::Graphics g(picture);
        pad->DrawContent(g);
    }
    // The dot's centre is inset by 12 pixels at either side: (100 - 24) x 1 + 12 = 88.
    EXPECT_GT(picture.getPixelAt(88, 50).getAlpha(), 180);                 // the dot, near the right edge
    EXPECT_NEAR(picture.getPixelAt(30, 50).getAlpha(), 0.2f * 255, 10.0f); // inside the disc
    EXPECT_EQ(picture.getPixelAt(2, 2).getAlpha(), 0);                     // outside the circle
}

TEST_F(XYControls, RoundPadResetsItsOwnParametersAndThoseOfItsChildren)
{
    mModel.Add(12, "PinX", {}, 0.9f).mDefault = 0.25f;
    mModel.Add(13, "PinY", {}, 0.1f).mDefault = 0.75f;
    mModel.Find(kX)->mDefault = 0.5f;
    mModel.Find(kY)->mDefault = 0.5f;
    // Values are set directly on the model entries and differ from the defaults, so a parameter
    // the reset misses is noticed.
    mModel.Find(kX)->mValue = 0.2f;
    mModel.Find(kY)->mValue = 0.8f;
    auto* pad = mWidgets.BuildAs<VocalFilterComponentXY>(
        R"(<vocalfilter title="V" x="0" y="0" w="100" h="100" fg-color="FFE0A040">)" + kTwoParams +
            R"(<xyparameterpin title="VPin" x="0" y="0" w="20" h="20">)"
            R"(<multiple_params param="PinX"/><multiple_params param="PinY"/></xyparameterpin></vocalfilter>)",
        "V");
    ASSERT_NE(pad, nullptr) << mWidgets.LastError();
    ASSERT_EQ(pad->GetNumChildEntries(), 1);
    pad->ResetParamsToDefault(true);
    // 12 and 13 belong to the pin inside the pad, so they change only if the reset also goes
    // through the pad's children.
    for (const auto& [id, expected] :
         std::vector<std::pair<uint32_t, float>>{{kX, 0.5f}, {kY, 0.5f}, {12, 0.25f}, {13, 0.75f}})
    {
        EXPECT_FLOAT_EQ(mModel.Find(id)->mValue, expected) << id;
    }
}

TEST_F(XYControls, FreePadPlacesAndDragsDots)
{
    VantrelXYController pad;
    pad.setBounds(0, 0, 100, 80);
    VantrelDot dot;
    VantrelDot corner;
    pad.AddDot(&dot, 7, 3);
    pad.AddDot(&corner, 0, 0);
    // AddDot centres the 10 x 10 dot on the point: (7, 3) minus 5 each way gives (2, -2).
    EXPECT_EQ(dot.getBounds(), juce::Rectangle<int>(2, -2, 10, 10));
    EXPECT_EQ(corner.getBounds(), juce::Rectangle<int>(-5, -5, 10, 10));
    EXPECT_EQ(pad.GetDots().size(), 2u);
    EXPECT_TRUE(dot.isVisible());

    // The right button moves nothing; the left drags, kept half on the pad.
    const juce::ModifierKeys right(juce::ModifierKeys::rightButtonModifier);
    dot.mouseDown(Ui::MouseEventAt(dot, 5, 5, right));
    dot.mouseDrag(Drag(dot, 5, 5, 40, 40, right));
    EXPECT_EQ(dot.getPosition(), juce::Point<int>(2, -2));
    EXPECT_FALSE(dot.IsDragging());
    dot.mouseDown(Ui::MouseEventAt(dot, 5, 5, Ui::LeftButton()));
    EXPECT_TRUE(dot.IsDragging());
    dot.mouseDrag(Drag(dot, 5, 5, 500, -300));
    // The dot's centre is kept on the pad, 0 to 100 across and 0 to 80 down, so its corner ends at
    // 100 - 5 = 95 and 0 - 5 = -5.
    EXPECT_EQ(dot.getPosition(), juce::Point<int>(95, -5));
    dot.mouseUp(Ui::MouseEventAt(dot, 5, 5, Ui::LeftButton()));
    EXPECT_FALSE(dot.IsDragging());

    juce::Image picture(juce::Image::ARGB, 100, 80, true);
    {
        juce::Graphics g(picture);
        pad.paintEntireComponent(g, true);
    }
    EXPECT_EQ(picture.getPixelAt(50, 40), juce::Colours::darkcyan);
    // Only the quarter of the dot inside the pad is drawn, from x = 95 and down to y = 5; (98, 1)
    // lies in it.
    const juce::Colour dotPixel = picture.getPixelAt(98, 1);
    EXPECT_NEAR(dotPixel.getRed(), 255, 4);
    EXPECT_NEAR(dotPixel.getGreen(), juce::Colours::pink.getGreen(), 4);
}

// The gallery built by the real builder: each control in its place, over
// the generated joystick strip, and the picture shows them.
TEST(XYControlsGallery, EveryControlBuildsAndShows)
{
    Ui::UseUiResources();
    Ui::FakeParamModel model;
    const char* names[] = {"StickX", "StickY", "PinX", "PinY", "VowelX", "VowelY", "ZoneLo", "ZoneHi"};
    const float values[] = {0.8f, 0.7f, 0.3f, 0.6f, 0.75f, 0.8f, 0.25f, 0.7f};
    // names and values run in parallel, giving ids 20 to 27; the bound 8 has to follow the length
    // of both.
    for (uint32_t i = 0; i < 8; ++i)
    {
        model.Add(20 + i, names[i], {}, values[i]);
    }
    Ui::DeliverUpdatesToViews(model);
    std::ifstream file(CORVANA_PARAMETER_CONTROLS_GALLERY_2);
    ASSERT_TRUE(file.good());
    std::stringstream text;
    text << file.rdbuf();
    Ui::WidgetBuilder widgets(model);
    const std::string path = widgets.Files().Write("parameter_controls_2_gui.xml", text.str());
    Ui::FakePresetManager presets;
    Ui::FakeMidiAssignmentManager midi;
    SmartComponent root("View Component");
    root.setSize(560, 440);
    Vantrel::Resources::GetInstance()->AddNewResourcesPath(Ui::UiResourcesFolder());
    Ui::TestUIBuilder builder(model, presets, midi, &root);
    ASSERT_TRUE(builder.BuildUI(path, "", false)) << builder.GetLastError();

    auto* stick = dynamic_cast<Joystick*>(builder.GetComponent("Stick"));
    ASSERT_NE(stick, nullptr);
    EXPECT_EQ(stick->GetFrameCount(), 49);
    EXPECT_EQ(stick->GetCurrentFrame(), Widgets::JoystickFrameIndex(49, 0.8f, 0.7f, false));
    auto* pin = dynamic_cast<XYParameterPin*>(builder.GetComponent("Pin"));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->GetGlideTime(), 120);
    EXPECT_EQ(pin->getPosition(), juce::Point<int>(54, 37)); // 180 x 0.3, 92 - int (0.6 x 92)
    auto* vowel = dynamic_cast<VocalFilterComponentXY*>(builder.GetComponent("Vowel"));
    ASSERT_NE(vowel, nullptr);
    // The pad follows its parameters while showing; off screen a drag places the point.
    vowel->mouseDown(Ui::MouseEventAt(*vowel, 78, 30, Ui::LeftButton()));
    vowel->mouseDrag(Drag(*vowel, 78, 30, 78, 30));
    vowel->mouseUp(Ui::MouseEventAt(*vowel, 78, 30, Ui::LeftButton()));

    // The free pad is made in code: two dots beside the others.
    VantrelXYController pad;
    pad.setBounds(24, 204, 112, 36);
    VantrelDot first;
    VantrelDot second;
    pad.AddDot(&first, 30, 18);
    pad.AddDot(&second, 90, 12);
    // addAndMakeVisible takes no ownership. The pad is declared after the root, so it is destroyed
    // first and takes itself out of the root's children.
    root.addAndMakeVisible(pad);

    const juce::Image image = Ui::Render(root);
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/parameter-controls-gallery-2.png");
    // The stick's cap is lit right of and above the centre; the pin sits where
    // its values put it; the pad's dot lies towards its upper right.
    const auto lit = [&](juce::Rectangle<int> area)
    {
        int bright = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                bright += image.getPixelAt(x, y).getBrightness() > 0.35f ? 1 : 0;
            }
        }
        return bright;
    };
    EXPECT_GT(lit({24 + 70, 56 + 20, 30, 30}), 20) << "joystick cap";
    EXPECT_EQ(lit({24 + 8, 56 + 80, 20, 20}), 0) << "joystick's far corner";
    const juce::Colour amber(0xFFE0A040);
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 176 + 54 + 10, 56 + 36 + 10), amber, 30)) << "pin";
    // The pad's dot at ((112 - 24) x point + 12), its disc dimmer.
    const int dotX = 416 + static_cast<int>(88.0f * vowel->GetPointX() + 12.0f);
    const int dotY = 56 + static_cast<int>(88.0f * vowel->GetPointY() + 12.0f);
    EXPECT_GT(Ui::Pixel(image, dotX, dotY).getRed(), 170) << "round pad's dot";
    // A point of 0.5 falls on 88 x 0.5 + 12 = 56, so this is the pad's centre, away from the dot.
    EXPECT_LT(Ui::Pixel(image, 416 + 56, 56 + 56).getRed(), 120) << "round pad's disc";
    EXPECT_EQ(Ui::Pixel(image, 70, 230), juce::Colours::darkcyan);

    // The second row: every element built, the range dimmed outside its handles.
    for (const char* name : {"Scale", "Zone", "Sample", "Drop"})
    {
        EXPECT_NE(builder.GetComponent(name), nullptr) << name;
    }
    EXPECT_EQ(builder.GetComponent("file_selector")->GetText(), "Choose a sample...");
    // ZoneLo is 0.25, which puts the marker at 112 + int(63.75) = 175. The two pixels compared
    // next lie at 132, outside the range, and at 240, inside it, as 128 / 255 is about 0.5 and
    // ZoneHi is 0.7.
    const int zoneStart = 112 + static_cast<int>(0.25f * 255.0f);
    EXPECT_LT(Ui::Pixel(image, 112 + 20, 320).getBrightness(),
              Ui::Pixel(image, 112 + 128, 320).getBrightness());
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, zoneStart, 30 + 288), amber, 30)) << "range start marker";
    EXPECT_GT(lit({24, 288, 40, 132}), 20) << "graduation labels";
    EXPECT_GT(lit({400 + 10, 288 + 50, 108, 20}), 10) << "drop area text";
}

} // namespace
