// The root view with a live OpenGL context in a window on the virtual
// display (Mesa's software renderer): the version check, the shader table
// compiled and drawing known images, the tree's OpenGL pass with a cached
// component image, snapshots that hold OpenGL content, and frames rendering
// while the message thread resizes the view.
#include "jucevantrellib/DeclarativeUI/BaseView.h"
#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/DeclarativeUI/ViewComp.h"
#include "jucevantrellib/images/ACachedComponentImage.h"
#include "jucevantrellib/widgets/OpenGLRenderedSmartComponent.h"
#include "opengl/OpenGLGraphicalUtility.h"
#include "testsupport/ui/OpenGLWindow.h"
#include "testsupport/ui/UiTestSupport.h"

#include <juce_opengl/juce_opengl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>
#include <set>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kWaitMs = 10000;

// A component drawn with OpenGL: the test's drawing runs in its OpenGL pass.
class GLProbe : public SmartComponent
{
public:
    explicit GLProbe(const std::string& name) : SmartComponent(name) { SetOpenGLRendered(true); }
    void DrawOpenGL() override
    {
        if (mDraw)
        {
            mDraw(*GetRenderState());
        }
    }
    std::function<void(OpenGLRenderState&)> mDraw;
};

// The OpenGL-rendered component of the widgets with a painting of its own:
// kept in its cached picture and drawn as a texture with the texture shader.
class CachedProbe : public OpenGLRenderedSmartComponent
{
public:
    explicit CachedProbe(const std::string& name) : OpenGLRenderedSmartComponent(name) {}
    void DrawContent(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xFF20A040u));
        g.setColour(juce::Colour(0xFFE0C020u));
        g.fillRect(0, 0, getWidth(), getHeight() / 4);
    }
};

// The test window of the root view at the tests' size.
class GLWindow : public OpenGLWindow
{
public:
    GLWindow() : OpenGLWindow(kWidth, kHeight) {}
};

// An opaque texture with nearest filtering (the taps of the blurs land on
// texel centres or in the middle between them).
std::unique_ptr<juce::OpenGLTexture> NearestTexture(const juce::Image& image)
{
    auto texture = std::make_unique<juce::OpenGLTexture>();
    texture->loadImage(image);
    texture->bind();
    juce::gl::glTexParameteri(juce::gl::GL_TEXTURE_2D, juce::gl::GL_TEXTURE_MIN_FILTER, juce::gl::GL_NEAREST);
    juce::gl::glTexParameteri(juce::gl::GL_TEXTURE_2D, juce::gl::GL_TEXTURE_MAG_FILTER, juce::gl::GL_NEAREST);
    texture->unbind();
    return texture;
}

// A black row with one white column in the middle.
juce::Image Column(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, false);
    image.clear(image.getBounds(), juce::Colours::black);
    image.clear({width / 2, 0, 1, height}, juce::Colours::white);
    return image;
}

// The red level along the middle row of the area, by offset from its
// centre column.
std::vector<int> RedRow(const juce::Image& frame, juce::Rectangle<int> area)
{
    std::vector<int> row;
    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        row.push_back(frame.getPixelAt(x, area.getCentreY()).getRed());
    }
    return row;
}

std::set<int> LitOffsets(const std::vector<int>& row, int centre, int threshold)
{
    std::set<int> lit;
    for (int i = 0; i < static_cast<int>(row.size()); ++i)
    {
        if (row[static_cast<size_t>(i)] > threshold)
        {
            lit.insert(i - centre);
        }
    }
    return lit;
}

TEST(RootViewOpenGL, ContextAttachesAndReportsItsVersion)
{
    Log().Clear();
    GLWindow window;
    ASSERT_TRUE(window.Attach());
    EXPECT_TRUE(window.mView.HasOpenGLContext());
    const std::string text = Log().Text();
    const size_t at = text.find("Found OpenGl version : ");
    ASSERT_NE(at, std::string::npos) << text;
    const char digit = text[at + std::string("Found OpenGl version : ").size()];
    EXPECT_GE(digit, '2');
    EXPECT_LE(digit, '9');
    EXPECT_EQ(window.mView.GetOwnRenderState().GetOwner(), &window.mView);
    EXPECT_NE(window.mView.GetOwnRenderState().GetContext(), nullptr);
    // The frame is opaque although the view's background is not.
    ASSERT_TRUE(window.Capture().isValid());
    EXPECT_EQ(window.mLowestAlpha, 0xFF);
}

TEST(RootViewOpenGL, AnOldVersionDetachesTheContext)
{
    for (const char* version : {"1.4", ""})
    {
        Log().Clear();
        GLWindow window;
        window.mView.SetVersionReader([version] { return version; });
        window.mWindow.addToDesktop();
        window.mWindow.setVisible(true);
        window.mView.AttachOpenGLContext();
        EXPECT_TRUE(window.mView.HasOpenGLContext());
        EXPECT_TRUE(RunDispatchLoopUntil([&] { return !window.mView.HasOpenGLContext(); }, kWaitMs))
            << version;
        if (version[0] == '1')
        {
            EXPECT_TRUE(Log().Contains("Found OpenGl version : 1")) << Log().Text();
        }
        else
        {
            EXPECT_TRUE(Log().Contains("glGetString returned nullptr")) << Log().Text();
        }
        // The tree paints in software again.
        EXPECT_EQ(window.mView.GetOwnRenderState().GetContext(), nullptr);
        EXPECT_GT(Pixel(Render(window.mView), 5, 5).getAlpha(), 0);
    }
}

TEST(RootViewOpenGL, ShadersCompileAndDrawKnownImages)
{
    GLWindow window;
    auto* probe = window.Add(new GLProbe("Probe"), {40, 60, 64, 16});
    juce::Image known(juce::Image::ARGB, 64, 16, false);
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            known.setPixelAt(x, y,
                             juce::Colour(static_cast<juce::uint8>(x * 4), static_cast<juce::uint8>(y * 16),
                                          static_cast<juce::uint8>(255 - x * 3),
                                          static_cast<juce::uint8>(255)));
        }
    }
    struct Pass
    {
        int mShader;
        float mBlurSize;
        float mBloom;
    };
    std::mutex mutex;
    std::vector<std::pair<int, bool>> compiled;
    Pass pass{3, 0, 1};
    probe->mDraw = [&](OpenGLRenderState& state)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (compiled.empty())
        {
            for (int index = 1; index <= 5; ++index)
            {
                state.UseShader(index);
                compiled.emplace_back(state.GetCurrentShaderIndex(), state.GetCurrentShader() != nullptr);
            }
        }
        const juce::Image& image = pass.mShader == 3 ? known : Column(64, 16);
        auto texture = NearestTexture(image);
        state.UseShader(pass.mShader);
        juce::OpenGLShaderProgram* program = state.GetCurrentShader();
        if (program == nullptr)
        {
            return;
        }
        if (pass.mShader == 4)
        {
            program->setUniform("sourceTexture", 0);
            program->setUniform("sigma", 1.5f);
            program->setUniform("glowMultiplier", 3.0f);
            program->setUniform("width", 64.0f);
        }
        else
        {
            program->setUniform("texture0", 0);
            program->setUniform("width", 64.0f);
            program->setUniform("blurSize", pass.mBlurSize);
            program->setUniform("bloom", pass.mBloom);
        }
        // The blurs' alpha is below 1: blending would mix in the background.
        juce::gl::glDisable(juce::gl::GL_BLEND);
        juce::gl::glActiveTexture(juce::gl::GL_TEXTURE0);
        OpenGLGraphicalUtility::DrawTexture(texture->getTextureID(), {0, 0, 64, 16}, false, false);
        state.UseShader(0);
    };
    ASSERT_TRUE(window.Attach());
    const juce::Rectangle<int> area(40, 60, 64, 16);

    juce::Image frame = window.Capture();
    ASSERT_TRUE(frame.isValid());
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(compiled,
                  (std::vector<std::pair<int, bool>>{{1, true}, {2, true}, {3, true}, {4, true}, {5, true}}));
    }
    // The texture shader: the image, texel for texel.
    int wrong = 0;
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            wrong +=
                frame.getPixelAt(area.getX() + x, area.getY() + y).withAlpha(1.0f) != known.getPixelAt(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);

    // Blur with size 0: the centre texel times bloom, no side taps.
    {
        std::lock_guard<std::mutex> lock(mutex);
        pass = {1, 0.0f, 0.5f};
    }
    frame = window.Capture();
    ASSERT_TRUE(frame.isValid());
    std::vector<int> row = RedRow(frame, area);
    EXPECT_EQ(LitOffsets(row, 32, 4), (std::set<int>{0}));
    EXPECT_NEAR(row[32], 128, 1);

    // Blur with size 10: 7 taps on each side, 1.43 texels apart up to 10
    // texels away, each weighted about 1 / 15.
    {
        std::lock_guard<std::mutex> lock(mutex);
        pass = {1, 10.0f, 1.0f};
    }
    frame = window.Capture();
    ASSERT_TRUE(frame.isValid());
    row = RedRow(frame, area);
    EXPECT_EQ(LitOffsets(row, 32, 4), (std::set<int>{-10, -9, -7, -6, -4, -3, -1, 0, 1, 3, 4, 6, 7, 9, 10}));
    EXPECT_NEAR(row[32], 255 / 15, 1);
    EXPECT_NEAR(row[42], 255 / 15, 1);

    // The Gaussian with sigma 1.5: five taps, normalised (the glow
    // multiplier cancels).
    {
        std::lock_guard<std::mutex> lock(mutex);
        pass = {4, 0.0f, 0.0f};
    }
    frame = window.Capture();
    ASSERT_TRUE(frame.isValid());
    row = RedRow(frame, area);
    EXPECT_EQ(LitOffsets(row, 32, 4), (std::set<int>{-2, -1, 0, 1, 2}));
    const double sum = 1.0 + 2.0 * std::exp(-1.0 / 4.5) + 2.0 * std::exp(-4.0 / 4.5);
    EXPECT_NEAR(row[32], 255.0 / sum, 1.5);
    EXPECT_NEAR(row[34], 255.0 * std::exp(-4.0 / 4.5) / sum, 1.5);
}

TEST(RootViewOpenGL, CachedComponentImageShowsThroughTheTextureShaderClippedToItsParent)
{
    GLWindow window;
    // The parent's right half is outside the window's view of the probe:
    // the probe reaches 40 pixels beyond it.
    auto* parent = window.Add(new SmartComponent("Parent"), {50, 40, 120, 100});
    parent->SetBgColour(juce::Colour(0xFF303080u));
    auto* probe = window.Add(new CachedProbe("Cached"), {60, 20, 100, 60}, parent);
    ASSERT_TRUE(window.Attach());
    ASSERT_TRUE(window.WaitFrames(2));
    const juce::Image frame = window.Capture();
    ASSERT_TRUE(frame.isValid());
    SavePng(frame, std::string(CORVANA_UI_OUTPUT) + "/opengl_cached_component.png");

    const juce::Colour green(0xFF20A040u);
    const juce::Colour yellow(0xFFE0C020u);
    // Inside the parent: the probe's own painting at its place.
    EXPECT_TRUE(Near(frame.getPixelAt(50 + 60 + 30, 40 + 20 + 40), green)) << Hex(frame.getPixelAt(140, 100));
    EXPECT_TRUE(Near(frame.getPixelAt(50 + 60 + 30, 40 + 20 + 5), yellow)) << Hex(frame.getPixelAt(140, 65));
    // The part beyond the parent's right edge is not drawn.
    const juce::Colour beyond = frame.getPixelAt(50 + 120 + 20, 40 + 20 + 40);
    EXPECT_FALSE(Near(beyond, green, 40)) << Hex(beyond);
    // JUCE paints nothing of it itself: only the OpenGL pass shows it.
    EXPECT_FALSE(Near(Render(window.mView).getPixelAt(140, 100), green, 40));

    // A snapshot of the parent shows the cached component, painted in
    // software, taken by the view's snapshot pass in the next frame.
    parent->SetSnapshotMode(true);
    ASSERT_TRUE(RunDispatchLoopUntil(
        [&]
        {
            window.mView.repaint();
            return !parent->IsSnapshotRefreshPending();
        },
        kWaitMs));
    const juce::Image snapshot = parent->GetSnapshotImage();
    ASSERT_TRUE(snapshot.isValid());
    SavePng(snapshot, std::string(CORVANA_UI_OUTPUT) + "/opengl_snapshot.png");
    EXPECT_EQ(snapshot.getBounds(), parent->getLocalBounds());
    EXPECT_TRUE(Near(snapshot.getPixelAt(60 + 30, 20 + 40), green)) << Hex(snapshot.getPixelAt(90, 60));
    EXPECT_TRUE(Near(snapshot.getPixelAt(60 + 30, 20 + 5), yellow)) << Hex(snapshot.getPixelAt(90, 25));
    EXPECT_TRUE(Near(snapshot.getPixelAt(10, 90), juce::Colour(0xFF303080u), 8))
        << Hex(snapshot.getPixelAt(10, 90));
    (void)probe;
}

TEST(RootViewOpenGL, FramesRenderWhileTheViewResizes)
{
    GLWindow window;
    window.Add(new GLProbe("Drawn"), {10, 10, 80, 40});
    ASSERT_TRUE(window.Attach());
    OpenGLRenderState& state = window.mView.GetOwnRenderState();
    const int before = window.mFrames.load();
    int small = 0;
    const juce::uint32 end = juce::Time::getMillisecondCounter() + 2000;
    for (int i = 0; juce::Time::getMillisecondCounter() < end; ++i)
    {
        window.mView.SetSize(kWidth + (i * 7) % 120, kHeight + (i * 5) % 90);
        window.mView.OnViewAttached();
        {
            auto lock = state.LockReadBackImage();
            const juce::Rectangle<int> pixels = state.ToPixels(window.mView.getBounds());
            const juce::Image* image = state.GetReadBackImage();
            small += image == nullptr || image->getWidth() < pixels.getWidth() ||
                     image->getHeight() < pixels.getHeight();
        }
        window.mView.repaint();
        RunDispatchLoop(2);
    }
    EXPECT_EQ(small, 0);
    EXPECT_GT(window.mFrames.load(), before + 5);
}

} // namespace
