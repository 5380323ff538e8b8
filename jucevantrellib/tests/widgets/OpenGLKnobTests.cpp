// The widget family's OpenGL knob ("opengl_knob"; widgets/OpenGLSlider).
#include "widgets/OpenGLSlider.h"

#include "opengl/OpenGLCalls.h"

#include "testsupport/ui/ActionProbes.h"
#include "testsupport/ui/OpenGLWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using Vantrel::OpenGLSlider;
namespace Ui = Vantrel::TestSupport::Ui;

constexpr float kPi = 3.14159265358979323846f;

// One draw's calls: each Begin opens a primitive, which collects its
// vertices and the colours set before them.
struct SPrimitive
{
    std::vector<juce::Point<float>> mVertices;
    std::vector<juce::Colour> mColours;
};
struct SRecord
{
    std::vector<double> mOrtho;
    std::vector<SPrimitive> mPrimitives;
    juce::Colour mColour;
};
SRecord gRecord;

const GLCallTable& RecordingTable()
{
    static const GLCallTable table = []
    {
        GLCallTable t = NoOpGLCallTable();
        t.Ortho = [](double l, double r, double b, double top, double n, double f)
        { gRecord.mOrtho = {l, r, b, top, n, f}; };
        t.Begin = [](uint32_t) { gRecord.mPrimitives.emplace_back(); };
        t.Color4f = [](float r, float g, float b, float a)
        { gRecord.mColour = juce::Colour::fromFloatRGBA(r, g, b, a); };
        t.Vertex2f = [](float x, float y)
        {
            if (!gRecord.mPrimitives.empty())
            {
                gRecord.mPrimitives.back().mVertices.emplace_back(x, y);
                gRecord.mPrimitives.back().mColours.push_back(gRecord.mColour);
            }
        };
        return t;
    }();
    return table;
}

SRecord Record(const OpenGLSlider& knob, const OpenGLSlider::SGlState& state)
{
    gRecord = {};
    SetGLCallTable(&RecordingTable());
    knob.DrawKnob(state);
    SetGLCallTable(nullptr);
    return gRecord;
}

class OpenGLKnob : public ::testing::Test
{
protected:
    OpenGLKnob()
    {
        mModel.Add(1, "Drive", {}, 0.0f);
        Ui::DeliverUpdatesToViews(mModel);
    }

    Ui::FakeParamModel mModel;
    Ui::WidgetBuilder mWidgets{mModel};
};

TEST_F(OpenGLKnob, BandsPointerAndColoursThroughTheCallTable)
{
    auto* knob = mWidgets.BuildAs<OpenGLSlider>(
        R"(<opengl_knob title="K" x="0" y="0" w="128" h="128" param="Drive" disc_color="FFE0A040" bipolar="0"/>)",
        "K");
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    EXPECT_TRUE(knob->IsOpenGLRendered());
    EXPECT_FALSE(knob->mBipolar);
    EXPECT_EQ(knob->mDiscColour, juce::Colour(0xFFE0A040u));
    mModel.Write(1, 0.25f);
    EXPECT_FLOAT_EQ(knob->GetPublishedState().mValue, 0.25f);
    EXPECT_EQ(knob->GetPublishedState().mWidth, 128);

    struct SCase
    {
        float mValue;
        bool mBipolar;
        size_t mPrimitives;
    };
    // Ring, top gap, two end dots, (glow and solid band), centre dot, pointer.
    const SCase cases[] = {
        {0.0f, false, 6}, {1.0f, false, 8}, {0.5f, true, 6}, {0.25f, true, 8}, {0.5f, false, 8}};
    for (const SCase& c : cases)
    {
        knob->mBipolar = c.mBipolar;
        OpenGLSlider::SGlState state;
        state.mValue = c.mValue;
        state.mWidth = 128;
        state.mHeight = 128;
        const SRecord record = Record(*knob, state);
        // Turned upside down: the gap and the end dots at the bottom on screen.
        EXPECT_EQ(record.mOrtho, (std::vector<double>{0.0, 128.0, 128.0, 0.0, -10.0, 10.0}));
        ASSERT_EQ(record.mPrimitives.size(), c.mPrimitives) << c.mValue << " bipolar " << c.mBipolar;
        // The pointer: a wedge of two segments starting at the value's angle less v x 0.04 pi.
        const SPrimitive& pointer = record.mPrimitives.back();
        ASSERT_EQ(pointer.mVertices.size(), 8u);
        const float angle = c.mValue * 5.0f * kPi / 3.0f + 2.0f * kPi / 3.0f - c.mValue * 0.04f * kPi;
        const juce::Point<float> centre(64.0f, 0.53515625f * 128.0f);
        const juce::Point<float> first = pointer.mVertices.front() - centre;
        EXPECT_NEAR(std::atan2(first.y, first.x), std::remainder(angle, 2.0f * kPi), 1e-3f) << c.mValue;
        EXPECT_NEAR(first.getDistanceFromOrigin(), 0.25390625f * 128.0f, 1e-3f);
        if (c.mPrimitives == 8)
        {
            // The glow part runs from dark grey inside to the accent mixed towards it outside.
            const SPrimitive& glow = record.mPrimitives[4];
            EXPECT_EQ(glow.mColours[0], juce::Colour(37, 37, 37));
            EXPECT_EQ(glow.mColours[2],
                      juce::Colour(0xFFE0A040u).interpolatedWith(juce::Colour(37, 37, 37), 0.7f));
        }
    }

    // In MIDI-learn mode the greys and the accent shift halfway to the overlay colour.
    OpenGLSlider::SGlState learn;
    learn.mValue = 1.0f;
    learn.mWidth = 128;
    learn.mHeight = 128;
    learn.mOverlay = 0x80FF0000u;
    learn.mLearnSelected = true;
    knob->mBipolar = false;
    const SRecord shifted = Record(*knob, learn);
    ASSERT_EQ(shifted.mPrimitives.size(), 9u); // and the learn frame
    EXPECT_EQ(shifted.mPrimitives[0].mColours[0],
              juce::Colour(37, 37, 37).interpolatedWith(juce::Colours::red, 0.5f));
    EXPECT_EQ(shifted.mPrimitives[1].mColours[0],
              juce::Colour(55, 55, 55).interpolatedWith(juce::Colours::red, 0.5f));
    EXPECT_EQ(shifted.mPrimitives[2].mColours[0],
              juce::Colour(0xFFE0A040u).interpolatedWith(juce::Colours::red, 0.5f));
    EXPECT_EQ(shifted.mPrimitives.back().mColours[0], juce::Colours::black);
    EXPECT_EQ(shifted.mPrimitives.back().mVertices.size(), 16u);

    // Without a disc colour the band, dots and pointer are transparent.
    auto* plain = mWidgets.BuildAs<OpenGLSlider>(
        R"(<opengl_knob title="P" x="0" y="0" w="64" h="64" param="Drive"/>)", "P");
    ASSERT_NE(plain, nullptr) << mWidgets.LastError();
    learn.mOverlay = 0;
    learn.mLearnSelected = false;
    const SRecord clear = Record(*plain, learn);
    EXPECT_EQ(clear.mPrimitives[2].mColours[0].getAlpha(), 0);
    EXPECT_EQ(clear.mPrimitives.back().mColours[0].getAlpha(), 0);
}

TEST_F(OpenGLKnob, WithoutOpenGLItDrawsAsASlider)
{
    auto* knob = mWidgets.BuildAs<OpenGLSlider>(
        R"(<opengl_knob title="K" x="0" y="0" w="50" h="100" param="Drive" alpha-hit-test="0" bg-color="FF202020"
            fg-color="FFE0A040"/>)",
        "K");
    ASSERT_NE(knob, nullptr) << mWidgets.LastError();
    EXPECT_FALSE(knob->DrawnWithOpenGL());
    mModel.Write(1, 0.25f);
    const juce::Image image = Ui::Render(*knob);
    // The knob without image: the origin-to-value bar of the slider drawing.
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 25, 90), juce::Colour(0xFFE0A040u)));
    EXPECT_EQ(Ui::Pixel(image, 25, 40).getAlpha(), 0);
}

// One frame of Mesa's software renderer: the knob at full value, drawn by the
// tree's OpenGL pass at its place.
TEST_F(OpenGLKnob, OpenGLFrameShowsTheRingAndTheBand)
{
    const juce::Rectangle<int> at(50, 40, 100, 100);
    Ui::OpenGLWindow window(200, 180);
    window.mView.SetBgColour(juce::Colour(0xFF101418u));
    Slider::SSliderAttribute attributes;
    Vantrel::SOpenGLSliderAttribute colours;
    colours.mDiscColour = juce::Colour(0xFFE0A040u);
    mModel.Write(1, 1.0f);
    auto* knob = window.Add(new OpenGLSlider("Knob", attributes, &mModel, 1, colours), at);
    ASSERT_TRUE(window.Attach());
    ASSERT_TRUE(knob->DrawnWithOpenGL());
    ASSERT_TRUE(window.WaitFrames(2));
    const juce::Image frame = window.Capture();
    ASSERT_TRUE(frame.isValid());
    Ui::SavePng(frame, std::string(CORVANA_UI_OUTPUT) + "/opengl_knob.png");
    // Screen point of a point of the knob's own frame (shown upside down).
    const auto screen = [&](float angle, float radius)
    {
        const float x = 0.5f * 100.0f + radius * 100.0f * std::cos(angle);
        const float y = 0.53515625f * 100.0f + radius * 100.0f * std::sin(angle);
        return frame.getPixelAt(at.getX() + static_cast<int>(x), at.getY() + static_cast<int>(y));
    };
    // The solid band at the value's half-way point (the top on screen), in the accent.
    const juce::Colour band = screen(1.5f * kPi, 0.345f);
    EXPECT_GT(band.getRed(), 190) << Ui::Hex(band);
    EXPECT_GT(band.getGreen(), 120) << Ui::Hex(band);
    EXPECT_LT(band.getBlue(), 110) << Ui::Hex(band);
    // The gap (the bottom on screen) in mid grey, the inner ring in dark grey.
    EXPECT_TRUE(Ui::Near(screen(0.5f * kPi, 0.3f), juce::Colour(55, 55, 55), 10))
        << Ui::Hex(screen(0.5f * kPi, 0.3f));
    EXPECT_TRUE(Ui::Near(screen(1.5f * kPi, 0.22f), juce::Colour(37, 37, 37), 10))
        << Ui::Hex(screen(1.5f * kPi, 0.22f));
    // The knob's centre and the window around it: the background.
    EXPECT_TRUE(Ui::Near(screen(0.0f, 0.0f), juce::Colour(0xFF101418u), 10)) << Ui::Hex(screen(0.0f, 0.0f));
    EXPECT_TRUE(Ui::Near(frame.getPixelAt(10, 10), juce::Colour(0xFF101418u), 10));

    // A snapshot paints the knob in software: its value span in the foreground colour.
    knob->SetFgColour(juce::Colour(0xFFE0A040u));
    bool softwareInSnapshot = false;
    {
        const juce::Image shot = knob->createComponentSnapshot(knob->getLocalBounds());
        softwareInSnapshot = Ui::Near(shot.getPixelAt(50, 90), juce::Colour(0xFFE0A040u), 8);
    }
    // Outside the tree's snapshots the software drawing stays off while OpenGL draws.
    EXPECT_FALSE(softwareInSnapshot);
    const juce::Image snapshot = knob->CreateSnapshot();
    ASSERT_TRUE(snapshot.isValid());
    EXPECT_TRUE(Ui::Near(snapshot.getPixelAt(50, 90), juce::Colour(0xFFE0A040u), 8))
        << Ui::Hex(snapshot.getPixelAt(50, 90));
}

} // namespace
