// The OpenGL drawing helper, the render state's clip, shader and read-back
// operations and the tree's OpenGL pass, checked through a recording call
// table without a context.
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "opengl/OpenGLCalls.h"
#include "opengl/OpenGLGraphicalUtility.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

struct Call
{
    std::string mName;
    std::vector<double> mArgs;
};

std::vector<Call> gCalls;

void Record(const char* name, std::vector<double> args = {})
{
    gCalls.push_back({name, std::move(args)});
}

const GLCallTable kRecorder{
    [](uint32_t c) { Record("Enable", {double(c)}); },
    [](uint32_t c) { Record("Disable", {double(c)}); },
    [](int32_t x, int32_t y, int32_t w, int32_t h) {
        Record("Scissor", {double(x), double(y), double(w), double(h)});
    },
    [](int32_t x, int32_t y, int32_t w, int32_t h) {
        Record("Viewport", {double(x), double(y), double(w), double(h)});
    },
    [](uint32_t m) { Record("Clear", {double(m)}); },
    [](uint32_t p) { Record("UseProgram", {double(p)}); },
    [](uint32_t m) { Record("Begin", {double(m)}); },
    []() { Record("End"); },
    [](float x, float y) {
        Record("Vertex2f", {x, y});
    },
    [](float s, float t) {
        Record("TexCoord2f", {s, t});
    },
    [](float r, float g, float b, float a) {
        Record("Color4f", {r, g, b, a});
    },
    [](double l, double r, double b, double t, double n, double f) {
        Record("Ortho", {l, r, b, t, n, f});
    },
    [](uint32_t, uint32_t t) { Record("BindTexture", {double(t)}); },
    [](uint32_t u) { Record("ActiveTexture", {double(u)}); },
    []() { Record("PushMatrix"); },
    []() { Record("PopMatrix"); },
    []() { Record("LoadIdentity"); },
    [](uint32_t m) { Record("MatrixMode", {double(m)}); },
    [](uint32_t s, uint32_t d) {
        Record("BlendFunc", {double(s), double(d)});
    },
    [](uint32_t, uint32_t f) { Record("BindFramebuffer", {double(f)}); },
    [](uint32_t, uint32_t, int32_t) { Record("TexParameteri"); },
    [](uint32_t, int32_t, int32_t, int32_t w, int32_t h, int32_t, uint32_t, uint32_t, const void*) {
        Record("TexImage2D", {double(w), double(h)});
    },
    [](uint32_t, uint32_t, uint32_t, uint32_t t, int32_t) { Record("FramebufferTexture2D", {double(t)}); },
    [](uint32_t n, int32_t v) {
        Record("PixelStorei", {double(n), double(v)});
    },
    [](int32_t x, int32_t y, int32_t w, int32_t h, uint32_t, uint32_t, void*) {
        Record("ReadPixels", {double(x), double(y), double(w), double(h)});
    },
    [](uint32_t) -> const uint8_t* { return nullptr; },
    [](int32_t n, uint32_t* t)
    {
        Record("GenTextures", {double(n)});
        t[0] = 7;
    },
    [](int32_t n, const uint32_t*) { Record("DeleteTextures", {double(n)}); },
    [](int32_t n, uint32_t* framebuffers)
    {
        Record("GenFramebuffers", {double(n)});
        for (int32_t i = 0; i < n; ++i)
        {
            framebuffers[i] = 0;
        }
    },
    [](int32_t n, const uint32_t*) { Record("DeleteFramebuffers", {double(n)}); },
};

class OpenGLRecording : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gCalls.clear();
        SetGLCallTable(&kRecorder);
    }
    void TearDown() override { SetGLCallTable(nullptr); }

    static std::vector<Call> Named(const std::string& name)
    {
        std::vector<Call> out;
        for (const Call& c : gCalls)
        {
            if (c.mName == name)
            {
                out.push_back(c);
            }
        }
        return out;
    }
    static std::vector<double> Last(const std::string& name)
    {
        const auto calls = Named(name);
        return calls.empty() ? std::vector<double>{} : calls.back().mArgs;
    }
};

using Rect = std::vector<double>;

TEST_F(OpenGLRecording, PushClipScalesToPixelsAndAppliesScissorAndViewport)
{
    struct Case
    {
        float mScale;
        juce::Rectangle<int> mIn;
        juce::Rectangle<int> mOut;
    };
    for (const Case& c : {Case{2.0f, {10, 10, 5, 5}, {20, 20, 10, 10}},
                          Case{1.5f, {1, 1, 1, 1}, {1, 1, 2, 2}}, Case{1.0f, {3, 4, 5, 6}, {3, 4, 5, 6}}})
    {
        gCalls.clear();
        OpenGLRenderState state;
        state.SetScale(c.mScale);
        juce::Rectangle<int> rect = c.mIn;
        state.PushClip(rect);
        const Rect expected{double(c.mOut.getX()), double(c.mOut.getY()), double(c.mOut.getWidth()),
                            double(c.mOut.getHeight())};
        EXPECT_EQ(rect, c.mOut) << c.mScale;
        EXPECT_EQ(state.GetCurrentClip(), c.mOut);
        EXPECT_EQ(Last("Scissor"), expected);
        EXPECT_EQ(Last("Viewport"), expected);
        EXPECT_EQ(Named("Enable").size(), 1u);
        EXPECT_FALSE(state.IsClipEmpty());
    }
}

TEST_F(OpenGLRecording, ClipsIntersectPopBackAndEndAtTheOwnersBounds)
{
    OpenGLRenderState state;
    SmartComponent owner("Owner");
    owner.setBounds(0, 0, 300, 200);
    state.SetOwner(&owner, nullptr);
    state.SetScale(2.0f);
    EXPECT_FALSE(state.IsClipEmpty());
    EXPECT_EQ(state.GetCurrentClip(), juce::Rectangle<int>());

    juce::Rectangle<int> outer(0, 0, 100, 100);
    state.PushClip(outer);
    juce::Rectangle<int> inner(50, 50, 100, 100);
    state.PushClip(inner);
    EXPECT_EQ(state.GetCurrentClip(), juce::Rectangle<int>(100, 100, 100, 100));
    EXPECT_EQ(Last("Viewport"), (Rect{100, 100, 200, 200}));
    juce::Rectangle<int> apart(500, 500, 10, 10);
    state.PushClip(apart);
    EXPECT_EQ(state.GetCurrentClip(), juce::Rectangle<int>());
    EXPECT_TRUE(state.IsClipEmpty());
    EXPECT_EQ(Last("Scissor"), (Rect{0, 0, 0, 0}));

    state.PopClip();
    EXPECT_EQ(Last("Scissor"), (Rect{100, 100, 100, 100}));
    EXPECT_EQ(Last("Viewport"), (Rect{100, 100, 200, 200}));
    gCalls.clear();
    state.ReapplyClip();
    EXPECT_EQ(Named("Enable").size(), 1u);
    EXPECT_EQ(Last("Scissor"), (Rect{100, 100, 100, 100}));
    state.PopClip();
    state.PopClip();
    EXPECT_EQ(Last("Scissor"), (Rect{0, 0, 600, 400}));
    EXPECT_EQ(Last("Viewport"), (Rect{0, 0, 600, 400}));
    gCalls.clear();
    state.ReapplyClip();
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(OpenGLRecording, ShaderIndexesAboveFiveAreIgnoredAndZeroIsNoProgram)
{
    OpenGLRenderState state;
    EXPECT_EQ(state.GetCurrentShader(), nullptr);
    EXPECT_EQ(state.GetCurrentShaderIndex(), OpenGLRenderState::kNoShader);
    for (int index : {6, 7, 100, -1})
    {
        state.UseShader(index);
        EXPECT_EQ(state.GetCurrentShaderIndex(), OpenGLRenderState::kNoShader);
    }
    EXPECT_TRUE(gCalls.empty());
    state.UseShader(0);
    EXPECT_EQ(state.GetCurrentShaderIndex(), 0);
    EXPECT_EQ(state.GetCurrentShader(), nullptr);
    EXPECT_EQ(Last("UseProgram"), (Rect{0}));
    // Scale setters ignore values of 0 and below; the maximum never goes below 1.
    state.SetScale(0.0f);
    state.SetScale(-1.0f);
    state.SetMaximumScale(0.5f);
    state.SetMaximumScale(-2.0f);
    EXPECT_FLOAT_EQ(state.GetScale(), 1.0f);
    EXPECT_FLOAT_EQ(state.GetMaximumScale(), 1.0f);
    state.SetMaximumScale(3.0f);
    EXPECT_FLOAT_EQ(state.GetMaximumScale(), 3.0f);
}

TEST_F(OpenGLRecording, ReadBackImageGrowsOnlyAndGoesWithoutOpenGLUse)
{
    OpenGLRenderState state;
    SmartComponent owner("Owner");
    owner.setBounds(0, 0, 100, 50);
    state.SetOwner(&owner, nullptr);
    state.SetScale(1.5f);
    state.UpdateReadBackImage();
    EXPECT_EQ(state.GetReadBackImage(), nullptr);
    state.SetOpenGLInUse(true);
    state.UpdateReadBackImage();
    ASSERT_NE(state.GetReadBackImage(), nullptr);
    EXPECT_EQ(state.GetReadBackImage()->getBounds(), juce::Rectangle<int>(0, 0, 150, 75));
    EXPECT_NE(state.GetImagePixels(), nullptr);
    const juce::Image* first = state.GetReadBackImage();
    owner.setSize(40, 40);
    state.UpdateReadBackImage();
    EXPECT_EQ(state.GetReadBackImage(), first);
    owner.setSize(200, 40);
    state.UpdateReadBackImage();
    EXPECT_EQ(state.GetReadBackImage()->getBounds(), juce::Rectangle<int>(0, 0, 300, 60));
    owner.setSize(0, 40);
    state.UpdateReadBackImage();
    EXPECT_EQ(state.GetReadBackImage()->getWidth(), 300);
    state.SetOpenGLInUse(false);
    state.UpdateReadBackImage();
    EXPECT_EQ(state.GetReadBackImage(), nullptr);
    EXPECT_EQ(state.GetImagePixels(), nullptr);
}

TEST_F(OpenGLRecording, ArcsAndRoundedOutlines)
{
    OpenGLGraphicalUtility::PointList points;
    OpenGLGraphicalUtility::AddArc(points, {0, 0}, 8, 10.0f, 1.0f, 1.0f);
    EXPECT_TRUE(points.empty());
    OpenGLGraphicalUtility::AddArc(points, {5, 5}, 4, 10.0f, 0.0f, 1.5707964f);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_NEAR(points.front().x, 15.0f, 1e-5f);
    EXPECT_NEAR(points.back().x, 5.0f, 1e-5f);
    EXPECT_NEAR(points.back().y, 15.0f, 1e-5f);
    OpenGLGraphicalUtility::AddArc(points, {0, 0}, 2, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(points.size(), 8u);

    const auto outline = OpenGLGraphicalUtility::RoundedRectanglePoints({10, 20, 100, 50}, 15, 5.0f);
    ASSERT_EQ(outline.size(), 65u);
    EXPECT_EQ(outline.back(), juce::Point<float>(10.0f, 25.0f));
    EXPECT_NEAR(outline.front().x, 10.0f, 1e-4f);
    EXPECT_NEAR(outline.front().y, 25.0f, 1e-4f);
    EXPECT_TRUE(gCalls.empty());
}

TEST_F(OpenGLRecording, BandsRingsTrianglesAndTextures)
{
    const OpenGLGraphicalUtility::PointList ten(10, {1, 1});
    const OpenGLGraphicalUtility::PointList eleven(11, {2, 2});
    OpenGLGraphicalUtility::DrawBand(ten, juce::Colours::red, eleven, juce::Colours::blue);
    OpenGLGraphicalUtility::DrawBand({}, juce::Colours::red, {}, juce::Colours::blue);
    EXPECT_TRUE(gCalls.empty());
    OpenGLGraphicalUtility::DrawBand({{1, 1}}, juce::Colours::red, {{2, 2}}, juce::Colours::blue);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].mName, "Begin");
    EXPECT_EQ(gCalls[0].mArgs, (Rect{0x0007}));
    EXPECT_EQ(gCalls[1].mName, "End");

    gCalls.clear();
    OpenGLGraphicalUtility::DrawBand(ten, juce::Colour(0xFF336699u), ten, juce::Colours::blue);
    EXPECT_EQ(Named("Vertex2f").size(), 36u);
    EXPECT_EQ(Named("Color4f").size(), 18u);
    const auto colour = Named("Color4f").front().mArgs;
    EXPECT_NEAR(colour[0], 0x33 / 255.0, 1e-6);
    EXPECT_NEAR(colour[3], 1.0, 1e-6);

    gCalls.clear();
    OpenGLGraphicalUtility::DrawRing(40, {50, 50}, juce::Colours::red, juce::Colours::blue, 10, 20, 0, 3.0f);
    EXPECT_EQ(Named("Vertex2f").size(), 160u);
    EXPECT_EQ(Named("Begin").size(), 1u);
    EXPECT_EQ(Named("End").size(), 1u);

    for (bool flip : {false, true})
    {
        gCalls.clear();
        OpenGLGraphicalUtility::DrawTexture(7, {3, 4, 64, 32}, flip, true);
        EXPECT_EQ(Last("Ortho"), (Rect{0, 64, 0, 32, -1, 1}));
        EXPECT_EQ(Named("Clear").size(), 1u);
        const auto coords = Named("TexCoord2f");
        const auto vertices = Named("Vertex2f");
        ASSERT_EQ(coords.size(), 4u);
        ASSERT_EQ(vertices.size(), 4u);
        EXPECT_EQ(vertices[0].mArgs, (Rect{0, 0}));
        EXPECT_EQ(coords[0].mArgs, flip ? (Rect{1, 1}) : (Rect{0, 0}));
        EXPECT_EQ(vertices[2].mArgs, (Rect{64, 32}));
        EXPECT_EQ(coords[2].mArgs, flip ? (Rect{0, 0}) : (Rect{1, 1}));
        EXPECT_EQ(Named("BindTexture").back().mArgs, (Rect{0}));
    }

    gCalls.clear();
    OpenGLGraphicalUtility::RenderToTexture(7, 8, 9, {0, 0, 16, 8}, false, false);
    EXPECT_EQ(Named("BindFramebuffer").front().mArgs, (Rect{9}));
    EXPECT_EQ(Named("BindFramebuffer").back().mArgs, (Rect{0}));
    EXPECT_EQ(Last("TexImage2D"), (Rect{16, 8}));
    EXPECT_EQ(Last("FramebufferTexture2D"), (Rect{8}));
    EXPECT_EQ(gCalls.back().mName, "PopMatrix");

    gCalls.clear();
    OpenGLGraphicalUtility::DrawTriangles({{0, 0, 1, 0, 0, 1}, {2, 2, 3, 2, 2, 3}});
    EXPECT_EQ(Named("Vertex2f").size(), 6u);
    EXPECT_EQ(Named("Begin").front().mArgs, (Rect{0x0004}));
}

TEST(OpenGLGraphicalUtility, TrianglesContain)
{
    using T = OpenGLGraphicalUtility::Triangle;
    struct Case
    {
        OpenGLGraphicalUtility::TriangleList mTriangles;
        juce::Point<float> mPoint;
        bool mInside;
    };
    const T unit{0, 0, 4, 0, 0, 4};
    const std::vector<Case> cases{
        {{unit}, {0, 0}, true},                            // first corner
        {{unit}, {1, 1}, true},                            // interior
        {{unit}, {2, 0}, true},                            // v = 0 edge
        {{unit}, {2, 2}, true},                            // u + v = 1 edge
        {{unit}, {3, 3}, false},                           // beyond the hypotenuse
        {{unit}, {-0.1f, 1}, false},                       // left of the triangle
        {{T{1, 1, 1, 1, 5, 5}}, {1, 1}, false},            // two equal corners
        {{}, {0, 0}, false},                               // empty list
        {{T{10, 10, 11, 10, 10, 11}, unit}, {1, 1}, true}, // second triangle answers
    };
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(OpenGLGraphicalUtility::TrianglesContain(cases[i].mTriangles, cases[i].mPoint),
                  cases[i].mInside)
            << "case " << i;
    }
}

TEST(OpenGLGraphicalUtility, ShaderTableNamesAndSources)
{
    const auto& table = OpenGLGraphicalUtility::GetShaderTable();
    const char* names[] = {"Default Useless Shader", "Blur Shader X", "Blur Shader Y",
                           "Texture Shader",         "Convo Blur X",  "Convo Blur Y"};
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_EQ(table[i].mName, names[i]);
        if (i > 0)
        {
            EXPECT_EQ(table[i].mVertexSource.rfind("#version 120", 0), 0u);
            EXPECT_NE(table[i].mFragmentSource.find("gl_FragColor"), std::string::npos);
        }
    }
    EXPECT_EQ(table[0].mVertexSource, "nothing");
    EXPECT_NE(table[1].mFragmentSource.find("uniform float width"), std::string::npos);
    EXPECT_NE(table[2].mFragmentSource.find("uniform float height"), std::string::npos);
    EXPECT_NE(table[5].mFragmentSource.find("sourceTexture"), std::string::npos);
}

TEST_F(OpenGLRecording, TreePassClipsChildrenInBottomUpCoordinatesAndSetsTheStandardState)
{
    struct Drawn : SmartComponent
    {
        explicit Drawn(const char* name) : SmartComponent(name) { SetOpenGLRendered(true); }
        void DrawOpenGL() override { ++mDrawn; }
        int mDrawn = 0;
    };
    OpenGLRenderState state;
    SmartComponent root("Root");
    root.setBounds(0, 0, 200, 100);
    root.SetRenderState(&state);
    state.SetOwner(&root, nullptr);
    auto* panel = new SmartComponent("Panel");
    panel->setBounds(10, 10, 100, 60);
    root.addAndMakeVisible(panel);
    root.AddChild(panel);
    panel->AttachOpenGLContext();
    auto* inside = new Drawn("Inside");
    inside->setBounds(5, 10, 40, 30);
    panel->addAndMakeVisible(inside);
    panel->AddChild(inside);
    auto* outside = new Drawn("Outside");
    outside->setBounds(150, 0, 20, 20);
    panel->addAndMakeVisible(outside);
    panel->AddChild(outside);
    auto* hidden = new Drawn("Hidden");
    hidden->setBounds(0, 0, 20, 20);
    panel->addChildComponent(hidden);
    panel->AddChild(hidden);
    inside->AttachOpenGLContext();
    outside->AttachOpenGLContext();

    root.RenderOpenGL({0, 0});
    EXPECT_EQ(inside->mDrawn, 1);
    EXPECT_EQ(outside->mDrawn, 0);
    EXPECT_EQ(hidden->mDrawn, 0);
    // The panel at (10, 100 - 10 - 60), the child at (15, 100 - 20 - 30).
    const auto scissors = Named("Scissor");
    ASSERT_GE(scissors.size(), 2u);
    EXPECT_EQ(scissors[0].mArgs, (Rect{10, 30, 100, 60}));
    EXPECT_EQ(scissors[1].mArgs, (Rect{15, 50, 40, 30}));
    EXPECT_EQ(Named("BlendFunc").size(), 1u);
    EXPECT_EQ(Last("MatrixMode"), (Rect{0x1701}));
    EXPECT_TRUE(state.GetClipStack().empty());

    // In snapshot mode the subtree is not rendered.
    panel->SetSnapshotMode(true);
    root.RenderOpenGL({0, 0});
    EXPECT_EQ(inside->mDrawn, 1);
}

} // namespace
