/*
 * Feeds a known sine through a feedback ring into the software and OpenGL oscilloscopes and checks
 * the trace they make of it. The ring's token travels as raw bytes in a model parameter, and a
 * tick of the scope's init timer turns it into a bound stream. After that, test code writes
 * samples, steps the clock and calls the refresh callback by hand, so signal and time advance
 * together. The OpenGL scope is checked twice: with counted calls and no context, then by pixels
 * captured from a live window. Stale tokens and incomplete descriptions cover the refusals.
 */
#include "basictools/feedback/FeedbackStreamRing.h"
#include "opengl/OpenGLCalls.h"
#include "testsupport/ui/OpenGLWindow.h"
#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"
#include "widgets/OpenGLOscilloscope.h"
#include "widgets/Oscilloscope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;
using Vantrel::WrapperLib::FeedbackStreamRing;

constexpr uint32_t kStream = 1;
constexpr uint32_t kFrequencies = 2;
constexpr double kTwoPi = 6.283185307179586;

// A clock the test steps.
class StepClock : public ISteadyClock
{
public:
    int64_t NowNanoseconds() const override { return mNow; }
    // Starts at one second and moves when a test adds to it; Refresh adds 20 ms a call.
    int64_t mNow = 1'000'000'000;
};

// Copies the raw memory of a value or array, so the result does not depend on the source staying
// alive. The size counts bytes, not elements: the two frequencies give 8.
std::vector<uint8_t> Bytes(const void* data, size_t size)
{
    const auto* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

// The tests hold their scope as a local, so it is destroyed before the ring, model, clock and host
// it was built on.
class ScopeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRing.SetSampleRate(44100.0f);
        // The scope is given this token and no pointer to the ring, so binding has to go through
        // the token lookup.
        const uint64_t token = mRing.GetToken();
        mModel.AddData(kStream, "Stream", Bytes(&token, sizeof(token)));
        const float frequencies[] = {100.0f, 200.0f};
        mModel.AddData(kFrequencies, "Frequencies", Bytes(frequencies, sizeof(frequencies)));
    }

    // Appends n samples of a 100 Hz sine to the ring.
    void WriteSine(uint64_t n)
    {
        // The sample counter runs on from block to block, so the sine has no phase jump where two
        // writes meet.
        std::vector<float> block(n);
        for (float& s : block)
        {
            s = mAmplitude *
                static_cast<float>(std::sin(kTwoPi * 100.0 * static_cast<double>(mWritten++) / 44100.0));
        }
        mRing.Write(block.data(), block.size());
    }

    // Returns a scope that is sized and has its frequencies but is not yet bound; binding waits
    // for a tick of the init timer. The caller owns it, since addAndMakeVisible only links it to
    // the host.
    template <typename Scope> std::unique_ptr<Scope> MakeScope(int width = 300, int height = 120)
    {
        auto scope =
            std::make_unique<Scope>("Scope", &mModel, std::vector<uint32_t>{kStream, kFrequencies}, mClock);
        scope->setSize(width, height);
        scope->UpdateAfterChildrenLoading();
        scope->UpdateViewFromModel(kFrequencies);
        mHost.setSize(width, height);
        mHost.addAndMakeVisible(*scope);
        return scope;
    }

    // One 20 ms refresh with that much new signal.
    void Refresh(Oscilloscope& scope, uint64_t samples = 882)
    {
        // The defaults agree with each other: 882 samples at 44100 Hz last 20 ms, the same step
        // the clock takes, and hold two periods of 100 Hz.
        WriteSine(samples);
        mClock.mNow += 20'000'000;
        scope.timerCallback();
    }

    FeedbackStreamRing mRing;
    FakeParamModel mModel;
    StepClock mClock;
    // A start at 100 puts the first sample about 0.23 of a cycle into the sine. A trace that
    // begins at zero therefore shows that the scope aligned it.
    uint64_t mWritten = 100;
    float mAmplitude = 1.0f;
    // Showing needs a window: a visible parent on the desktop is not
    // required, isShowing asks for visibility up the tree only when on one.
    juce::Component mHost;
};

TEST_F(ScopeTest, TracesARealRingThroughItsToken)
{
    auto scope = MakeScope<Oscilloscope>();
    auto& init = scope->GetInitTimer();
    EXPECT_TRUE(init.isTimerRunning());
    init.timerCallback(); // binds
    ASSERT_TRUE(scope->HasStream());
    EXPECT_TRUE(scope->isTimerRunning());
    // The second tick finds the stream bound and stops the init timer; the refresh timer has been
    // running since the first.
    init.timerCallback();
    EXPECT_FALSE(init.isTimerRunning());
    // Must come before the refreshes, so that isShowing can be true for the scope inside the host.
    mHost.addToDesktop(0);
    mHost.setVisible(true);
    for (int i = 0; i < 8; ++i)
    {
        Refresh(*scope);
    }
    const auto& model = scope->GetModel();
    // Of 100 Hz and 200 Hz the lower sets the period: 1 / 100 = 0.01 s, which is 441 samples at
    // 44100 Hz.
    EXPECT_NEAR(model.GetPeriod(), 0.01f, 1e-7f);
    EXPECT_EQ(model.GetSamplesPerPeriod(), 441);
    const std::vector<float>& points = model.GetPoints();
    ASSERT_EQ(points.size(), 300u);
    double worst = 0.0;
    // One period is spread over 300 points, one per pixel of width, so point j should be sin(2 pi
    // j / 300). The last four points are left out of the comparison.
    for (size_t j = 0; j + 4 < points.size(); ++j)
    {
        worst = std::max(worst, std::fabs(points[j] - std::sin(kTwoPi * static_cast<double>(j) / 300.0)));
    }
    EXPECT_LT(worst, 1e-3);
    // The trace: mid-height at the start, a crest a quarter in.
    const juce::Image image = Render(*scope);
    SavePng(image, "/tmp/corvana-oscilloscope.png");
    // Column 75 is a quarter of 300, where the sine peaks. Image rows count downwards, so the
    // crest lies at row 1 and row 100 stays dark.
    EXPECT_GT(Pixel(image, 75, 1).getGreen(), 150) << Hex(Pixel(image, 75, 1));
    EXPECT_LT(Pixel(image, 75, 100).getGreen(), 100);
    mHost.removeFromDesktop();
}

TEST_F(ScopeTest, StaleTokensDrawNothingAndWarnOnce)
{
    // The inner block destroys the ring before its token is used, which leaves a token that names
    // no live ring.
    uint64_t stale = 0;
    {
        FeedbackStreamRing gone;
        stale = gone.GetToken();
    }
    mModel.Find(kStream)->mBytes = Bytes(&stale, sizeof(stale));
    Log().Clear();
    auto scope = MakeScope<Oscilloscope>();
    // Three ticks retry the same token but log one warning, and the init timer keeps running
    // because nothing was bound.
    for (int i = 0; i < 3; ++i)
    {
        scope->GetInitTimer().timerCallback();
    }
    EXPECT_FALSE(scope->HasStream());
    EXPECT_FALSE(scope->isTimerRunning());
    EXPECT_TRUE(scope->GetInitTimer().isTimerRunning());
    EXPECT_EQ(Log().Count("no feedback stream for token"), 1);
    // A forged token (the ring's address) is refused the same way.
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&mRing));
    mModel.Find(kStream)->mBytes = Bytes(&address, sizeof(address));
    // A changed token is looked up at once, without a timer tick, and earns a warning of its own,
    // hence the count of two.
    scope->UpdateViewFromModel(kStream);
    EXPECT_FALSE(scope->HasStream());
    EXPECT_EQ(Log().Count("no feedback stream for token"), 2);
    EXPECT_TRUE(std::all_of(scope->GetModel().GetPoints().begin(), scope->GetModel().GetPoints().end(),
                            [](float p) { return p == 0.0f; }));
}

TEST_F(ScopeTest, RefusedDescriptions)
{
    WidgetBuilder widgets(mModel);
    // Added without byte data, so it can be found by name but not used as the frequencies.
    mModel.Add(3, "Plain");
    struct SCase
    {
        const char* mParams;
        const char* mMessage;
    };
    const SCase cases[] = {
        {R"(<multiple_params param="Stream"/>)",
         "[Oscilloscope] needs a stream parameter and a frequencies parameter"},
        {R"(<multiple_params param="Stream"/><multiple_params param="Plain"/>)",
         "[Oscilloscope] Paremeter used for frequencies data is not a data."},
    };
    // Both keywords give the same messages, with the [Oscilloscope] prefix even for the OpenGL
    // one.
    for (const char* keyword : {"oscilloscope", "opengl_oscilloscope"})
    {
        for (const SCase& c : cases)
        {
            const std::string xml = std::string("<") + keyword + R"( title="S" x="0" y="0" w="100" h="50">)" +
                                    c.mParams + "</" + keyword + ">";
            EXPECT_EQ(widgets.Build(xml, "S"), nullptr);
            EXPECT_NE(widgets.LastError().find(c.mMessage), std::string::npos) << widgets.LastError();
        }
    }
    auto* zoomed = widgets.BuildAs<Oscilloscope>(
        R"(<oscilloscope title="S" x="0" y="0" w="100" h="50" zoom="2.5"><multiple_params param="Stream"/>
             <multiple_params param="Frequencies"/></oscilloscope>)",
        "S");
    ASSERT_NE(zoomed, nullptr) << widgets.LastError();
    EXPECT_FLOAT_EQ(zoomed->GetZoom(), 2.5f);
    // The 8 bytes stored in the model are read back as two floats.
    EXPECT_EQ(zoomed->GetModel().GetFrequencies().size(), 2u);
}

// The GL calls of one draw, without a context.
struct SGlCount
{
    int mBegin = 0;
    int mVertices = 0;
    int mColours = 0;
    std::vector<double> mOrtho;
};
// Global because the lambdas in the call table capture nothing. Reset it before a counted draw, or
// the totals add up.
SGlCount gGl;

// Counts the calls of a draw; every other call does nothing.
GLCallTable MakeCountingTable()
{
    GLCallTable table = NoOpGLCallTable();
    table.Begin = [](uint32_t) { ++gGl.mBegin; };
    table.Vertex2f = [](float, float) { ++gGl.mVertices; };
    table.Color4f = [](float, float, float, float) { ++gGl.mColours; };
    table.Ortho = [](double l, double r, double b, double t, double n, double f)
    { gGl.mOrtho = {l, r, b, t, n, f}; };
    return table;
}
// SetGLCallTable is given the address of this table, so it has static storage and outlives the
// draw.
const GLCallTable kCounting = MakeCountingTable();

TEST_F(ScopeTest, OpenGLDrawUsesTheSnapshotItTook)
{
    auto scope = MakeScope<OpenGLOscilloscope>(300, 120);
    EXPECT_TRUE(scope->IsOpenGLRendered());
    // The shared pointer keeps this frame and its 300 points alive after the resize; the next
    // TakeFrame returns one with 40.
    const std::shared_ptr<const OpenGLOscilloscope::SFrame> taken = scope->TakeFrame();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->mWidth, 300);
    // The width changes on the message thread; the frame taken stays whole.
    scope->setSize(40, 120);
    EXPECT_EQ(taken->mWidth, 300);
    EXPECT_EQ(taken->mPoints.size(), 300u);
    EXPECT_EQ(scope->TakeFrame()->mPoints.size(), 40u);

    gGl = {};
    // Installed just around the draw and taken out again straight after, so that other tests do
    // not draw into the counters.
    SetGLCallTable(&kCounting);
    scope->DrawFrame(*taken);
    SetGLCallTable(nullptr);
    // Bottom is 0 and top is 120, so y grows upwards here, unlike in the captured images.
    EXPECT_EQ(gGl.mOrtho, (std::vector<double>{0.0, 300.0, 0.0, 120.0, -10.0, 10.0}));
    EXPECT_EQ(gGl.mBegin, 6);
    // Four strips of 298 quads for the trace, two of 15 for the band.
    EXPECT_EQ(gGl.mVertices, 4 * (4 * 298) + 2 * (4 * 15));
    // One colour is set for every two vertices: 4768 for the trace and 120 for the band make 4888
    // vertices and 2444 colours.
    EXPECT_EQ(gGl.mColours, gGl.mVertices / 2);
}

// A live context under Mesa's software renderer: one frame of a half-scale
// sine, drawn by the tree's OpenGL pass at the scope's place.
TEST_F(ScopeTest, OpenGLFrameShowsTheTraceOverTheBackground)
{
    constexpr int kW = 200;
    constexpr int kH = 80;
    const juce::Rectangle<int> at(40, 30, kW, kH);
    OpenGLWindow window(320, 160);
    window.mView.SetBgColour(juce::Colour(0xFF101418u));
    auto* scope = window.Add(
        new OpenGLOscilloscope("Scope", &mModel, std::vector<uint32_t>{kStream, kFrequencies}, mClock), at);
    scope->UpdateAfterChildrenLoading();
    scope->UpdateViewFromModel(kFrequencies);
    scope->GetInitTimer().timerCallback();
    ASSERT_TRUE(scope->HasStream());
    ASSERT_TRUE(window.Attach());
    // Half scale moves the trace 20 pixels either side of mid-height 40, so the crest is at y 20
    // and the trough at y 60.
    mAmplitude = 0.5f;
    for (int i = 0; i < 8; ++i)
    {
        Refresh(*scope);
    }
    ASSERT_EQ(scope->TakeFrame()->mPoints.size(), static_cast<size_t>(kW));
    ASSERT_TRUE(window.WaitFrames(2));
    const juce::Image frame = window.Capture();
    ASSERT_TRUE(frame.isValid());
    SavePng(frame, std::string(CORVANA_UI_OUTPUT) + "/opengl_oscilloscope.png");

    // The trace: a crest a quarter in, the middle crossing, a trough three
    // quarters in, each in the trace's colour.
    const auto trace = [&](int x, int y) { return frame.getPixelAt(at.getX() + x, at.getY() + y); };
    for (const juce::Point<int> p : {juce::Point<int>(kW / 4, kH / 4), juce::Point<int>(kW / 2, kH / 2),
                                     juce::Point<int>(3 * kW / 4, 3 * kH / 4)})
    {
        const juce::Colour c = trace(p.x, p.y);
        EXPECT_GT(c.getGreen(), 200) << p.toString() << " " << Hex(c);
        EXPECT_GT(c.getBlue(), 150) << p.toString() << " " << Hex(c);
        EXPECT_LT(c.getRed(), 120) << p.toString() << " " << Hex(c);
    }
    // Beyond the half-scale swing and outside the scope: the background.
    const juce::Colour background = frame.getPixelAt(10, 10);
    EXPECT_TRUE(Near(background, juce::Colour(0xFF101418u), 8)) << Hex(background);
    // Rows 2 and 77 lie outside the swing from 20 to 60, so the background has to show through
    // there, within 8 of its colour.
    for (const juce::Point<int> p :
         {juce::Point<int>(kW / 4, 2), juce::Point<int>(3 * kW / 4, kH - 3), juce::Point<int>(kW / 2, 2)})
    {
        EXPECT_TRUE(Near(trace(p.x, p.y), background, 8)) << p.toString() << " " << Hex(trace(p.x, p.y));
    }
}

} // namespace
