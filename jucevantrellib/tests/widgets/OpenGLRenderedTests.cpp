// The texture cache of OpenGL-rendered components, through a recording
// OpenGL call table (no context needed).
#include "jucevantrellib/widgets/ATopLevelComponent.h"
#include "jucevantrellib/widgets/OpenGLRenderedSmartComponent.h"

#include "jucevantrellib/DeclarativeUI/OpenGLRenderState.h"
#include "jucevantrellib/images/ACachedComponentImage.h"
#include "opengl/OpenGLCalls.h"

#include "testsupport/ui/ImageProbes.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;

// The recording entries capture nothing, so they reach their results through the global gGl.
// Counters add up across calls, while the size and pixels describe just the latest upload. A check
// on a single step therefore needs the difference from an earlier count.
struct SGlRecord
{
    int mGen = 0;
    int mDelete = 0;
    int mUploads = 0;
    int mQuads = 0;
    int mClears = 0;
    int mReadBacks = 0;
    std::vector<uint32_t> mPrograms;
    std::vector<std::pair<uint32_t, uint32_t>> mBlends;
    int mWidth = 0;
    int mHeight = 0;
    std::vector<uint32_t> mPixels;
};
SGlRecord gGl;

GLCallTable MakeRecorder()
{
    // Entries not replaced below stay as NoOpGLCallTable made them, so those calls leave no trace
    // in the record.
    GLCallTable table = NoOpGLCallTable();
    // Ids come from the counter after it is raised: the first texture gets 1, the next 2. The id 0
    // is never handed out, since in OpenGL it names no generated texture. One id is written per
    // call.
    table.GenTextures = [](int32_t, uint32_t* ids) { ids[0] = static_cast<uint32_t>(++gGl.mGen); };
    table.DeleteTextures = [](int32_t, const uint32_t*) { ++gGl.mDelete; };
    table.TexImage2D =
        [](uint32_t, int32_t, int32_t, int32_t w, int32_t h, int32_t, uint32_t, uint32_t, const void* pixels)
    {
        ++gGl.mUploads;
        gGl.mWidth = w;
        gGl.mHeight = h;
        const auto* p = static_cast<const uint32_t*>(pixels);
        // The words are copied because the caller's buffer need not outlive the call. There must
        // be w times h 32-bit pixels behind the pointer, with no padding between rows.
        gGl.mPixels.assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h));
    };
    table.Begin = [](uint32_t) { ++gGl.mQuads; };
    table.Clear = [](uint32_t) { ++gGl.mClears; };
    table.ReadPixels = [](int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t, void*)
    { ++gGl.mReadBacks; };
    table.UseProgram = [](uint32_t program) { gGl.mPrograms.push_back(program); };
    table.BlendFunc = [](uint32_t src, uint32_t dst) { gGl.mBlends.emplace_back(src, dst); };
    return table;
}
const GLCallTable kRecorder = MakeRecorder();

// Green with a yellow top quarter, with one child.
class Painted : public OpenGLRenderedSmartComponent
{
public:
    Painted() : OpenGLRenderedSmartComponent("Cached")
    {
        mChild.setBounds(10, 30, 20, 10);
        addAndMakeVisible(mChild);
    }
    void DrawContent(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xFF20A040u));
        g.setColour(juce::Colour(0xFFE0C020u));
        // The height is divided as an integer: at 60 high the yellow covers rows 0 to 14 and green
        // starts at row 15.
        g.fillRect(0, 0, getWidth(), getHeight() / 4);
    }
    SmartComponent mChild{"Child"};
};

class TextureCache : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vantrel::TestSupport::Ui::UseUiResources();
        // The record outlives a single test, so it is cleared before the table is installed. No
        // context is announced here; a test that wants one sends the notification itself.
        gGl = SGlRecord();
        SetGLCallTable(&kRecorder);
        mCached.SetRenderState(&mState);
        mCached.setBounds(0, 0, 100, 60);
        mCached.setVisible(true);
    }
    // The fixture's members are destroyed after this, so OpenGL calls made by their destructors no
    // longer reach the recorder.
    void TearDown() override { SetGLCallTable(nullptr); }

    // Declared before the component that is given its address, so it is destroyed after it.
    OpenGLRenderState mState;
    Painted mCached;
};

TEST_F(TextureCache, UploadsOnlyWhatChangedAndReloadsInANewContext)
{
    EXPECT_TRUE(mCached.IsOpenGLRendered());
    // Before the context: nothing installed, nothing drawn.
    mCached.DrawOpenGL();
    EXPECT_EQ(mCached.getCachedComponentImage(), nullptr);
    EXPECT_EQ(gGl.mUploads, 0);
    EXPECT_EQ(gGl.mQuads, 0);

    mCached.NotifyOpenGLContextCreated();
    ASSERT_NE(mCached.GetCachedImage(), nullptr);
    EXPECT_EQ(mCached.getCachedComponentImage(), mCached.GetCachedImage());
    mCached.DrawOpenGL();
    mCached.DrawOpenGL();
    EXPECT_EQ(gGl.mGen, 1);
    EXPECT_EQ(gGl.mUploads, 1) << "two idle frames upload once";
    EXPECT_EQ(gGl.mQuads, 2);
    EXPECT_EQ(gGl.mPrograms, std::vector<uint32_t>({0, 0})) << "back to no program after each quad";
    // Rows go bottom-up: the first uploaded row is the green bottom, the last the yellow top.
    ASSERT_EQ(gGl.mWidth, 100);
    ASSERT_EQ(gGl.mHeight, 60);
    // Index 0 is the left end of painted row 59, and the last of the 6000 words is the right end
    // of row 0. An upload without the row flip would swap the two colours.
    EXPECT_EQ(gGl.mPixels.front(), 0xFF20A040u);
    EXPECT_EQ(gGl.mPixels.back(), 0xFFE0C020u);

    // The steps run in order on one component, and the draw in each must use up its change.
    // "nothing" would otherwise see an upload left over from the layout step.
    const struct
    {
        const char* mWhat;
        std::function<void()> mChange;
        int mUploads;
        bool mNewPicture;
    } steps[] = {
        {"a child repaints", [&] { mCached.mChild.repaint(); }, 1, false},
        {"the layout runs", [&] { mCached.LayoutChildren(); }, 1, false},
        {"nothing", [] {}, 0, false},
        {"the display scale changes", [&] { mState.SetScale(2.0f); }, 1, true},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.mWhat);
        const int before = gGl.mUploads;
        // The address is kept for comparison and not followed, because the scale step expects
        // another picture in its place.
        ACachedComponentImage* picture = mCached.GetCachedImage();
        step.mChange();
        mCached.DrawOpenGL();
        EXPECT_EQ(gGl.mUploads - before, step.mUploads);
        EXPECT_EQ(mCached.GetCachedImage() != picture, step.mNewPicture);
        EXPECT_EQ(mCached.getCachedComponentImage(), mCached.GetCachedImage());
    }
    // Four uploads have happened by now, the first one and three from the steps, all into the
    // texture generated at the start.
    EXPECT_EQ(gGl.mGen, 1) << "one texture object for a size";

    // Closing releases the texture and the picture; the next context loads
    // again although nothing changed.
    mCached.NotifyOpenGLContextClosing();
    EXPECT_EQ(gGl.mDelete, 1);
    EXPECT_EQ(mCached.GetTextureId(), 0u);
    EXPECT_EQ(mCached.getCachedComponentImage(), nullptr);
    // The count is 4 here. It must stay 4 for a draw without a context and become 5 after the next
    // context's first draw.
    const int uploads = gGl.mUploads;
    mCached.DrawOpenGL();
    EXPECT_EQ(gGl.mUploads, uploads);
    mCached.NotifyOpenGLContextCreated();
    mCached.DrawOpenGL();
    EXPECT_EQ(gGl.mGen, 2);
    EXPECT_EQ(gGl.mUploads, uploads + 1);
    EXPECT_NE(mCached.GetTextureId(), 0u);
}

TEST_F(TextureCache, AnEmptyComponentDrawsNothing)
{
    // One zero side is enough to make the component empty. The context is still announced below,
    // so the zero counts come from the size and not from a missing context.
    mCached.setSize(0, 60);
    mCached.NotifyOpenGLContextCreated();
    mCached.DrawOpenGL();
    EXPECT_EQ(gGl.mUploads, 0);
    EXPECT_EQ(gGl.mQuads, 0);
    EXPECT_EQ(gGl.mGen, 0);
}

// A component that draws with OpenGL itself.
class DrawsWithOpenGL : public SmartComponent
{
public:
    DrawsWithOpenGL() : SmartComponent("Drawn") { SetOpenGLRendered(true); }
};

TEST_F(TextureCache, ASnapshotOfASubtreeHoldingItReadsNoFrameBuffer)
{
    mState.SetOpenGLInUse(true);
    for (const bool cached : {true, false})
    {
        SCOPED_TRACE(cached ? "texture-cached child" : "child drawing with OpenGL");
        // Both passes compare counters with zero, so calls left from the first must not carry over
        // into the second.
        gGl = SGlRecord();
        SmartComponent parent("Parent");
        parent.SetRenderState(&mState);
        parent.setBounds(0, 0, 200, 100);
        // The cast gives both branches a common pointer type, as the two classes are related just
        // through their base.
        SmartComponent* child = cached ? static_cast<SmartComponent*>(new Painted) : new DrawsWithOpenGL;
        child->setBounds(10, 10, 100, 60);
        parent.addAndMakeVisible(child);
        parent.AddChild(child);
        child->AttachOpenGLContext();
        parent.NotifyOpenGLContextCreated();
        const juce::Image snapshot = parent.CreateSnapshot();
        ASSERT_TRUE(snapshot.isValid());
        // One check serves both passes: the cached child needs both counters at zero, the other
        // child needs at least one above zero.
        EXPECT_EQ(gGl.mClears == 0 && gGl.mReadBacks == 0, cached);
        // The sampled point (50, 60) is (40, 50) inside the child, which is below the yellow rows
        // and clear of the inner child.
        if (cached)
        {
            // Its software picture is in the snapshot.
            EXPECT_TRUE(
                Vantrel::TestSupport::Ui::Near(snapshot.getPixelAt(50, 60), juce::Colour(0xFF20A040u)));
        }
    }
}

// The window's own painting leaves a texture-cached panel to its texture: a
// software picture of the window with a darkening panel open paints the
// panels inside a snapshot-painting scope, and then shows what the texture,
// blended as premultiplied colour, shows over the same pixel.
TEST_F(TextureCache, ASoftwarePictureShowsTheDarkeningPanelAsItsTextureDoes)
{
    const juce::Colour under(0xFFE0A040u);
    SmartComponent parent("Parent");
    parent.SetBgColour(under);
    parent.SetRenderState(&mState);
    parent.setBounds(0, 0, 120, 80);
    parent.setVisible(true);
    ATopLevelComponent panel("Panel", false, false, true, false, true);
    panel.setBounds(0, 0, 40, 20);
    parent.addChildComponent(panel);
    panel.UpdateAfterChildrenLoading();
    // The panel is opened before the context is announced. The announcement goes to the parent,
    // yet the backdrop must hold a picture afterwards.
    panel.OpenComponent({});
    parent.NotifyOpenGLContextCreated();
    auto* backdrop = dynamic_cast<OpenGLRenderedSmartComponent*>(panel.GetBackdrop());
    ASSERT_NE(backdrop, nullptr);
    ASSERT_NE(backdrop->GetCachedImage(), nullptr);
    ASSERT_TRUE(backdrop->isVisible());
    // With equal bounds, a pixel position in the parent is also the position in the backdrop's
    // texture, apart from the row order.
    ASSERT_EQ(backdrop->getBounds(), parent.getLocalBounds());

    const auto paint = [&]
    {
        // A new, cleared image per call keeps the two pictures from mixing.
        juce::Image image(juce::Image::ARGB, 120, 80, true, juce::SoftwareImageType());
        juce::Graphics g(image);
        parent.paintEntireComponent(g, false);
        return image;
    };
    // Beside the panel, where only the backdrop covers the parent.
    EXPECT_EQ(paint().getPixelAt(5, 70), under) << "the window's painting leaves the backdrop to its texture";
    juce::Image software;
    {
        // The scope object lives until the closing brace, so it covers this one painting and not
        // the one checked above.
        const SmartComponent::SnapshotPaintingScope scope;
        software = paint();
    }
    const juce::Colour darkened = software.getPixelAt(5, 70);
    // Half of the parent's colour: 224, 160 and 64 become 112, 80 and 32, which is 70, 50 and 20
    // in hex.
    EXPECT_TRUE(Vantrel::TestSupport::Ui::Near(darkened, juce::Colour(0xFF705020u))) << darkened.toString();

    backdrop->DrawOpenGL();
    ASSERT_EQ(gGl.mWidth, 120);
    ASSERT_FALSE(gGl.mPixels.empty());
    ASSERT_FALSE(gGl.mBlends.empty());
    // Rows are stored bottom-up, so painted row 70 of 80 is stored row 9, and the index is 9 x 120
    // + 5 = 1085.
    const uint32_t texel = gGl.mPixels[static_cast<size_t>(80 - 1 - 70) * 120 + 5];
    EXPECT_EQ(texel, 0x7F000000u) << "half black, premultiplied once";
    // One, one minus source alpha: the premultiplied texel over the parent.
    EXPECT_EQ(gGl.mBlends.front(), std::make_pair(1u, 0x0303u));
    // Works out in integers what the blend function gives for one channel; adding 127 rounds the
    // division by 255 to the nearest. For red, 0 + (224 x 128 + 127) / 255 = 112.
    const auto blend = [&](int shift, uint8_t dst)
    {
        const uint32_t a = texel >> 24;
        return static_cast<int>(((texel >> shift) & 0xFFu) + (dst * (255u - a) + 127u) / 255u);
    };
    // A difference of 1 is allowed because the software painting may round differently from this
    // formula.
    EXPECT_NEAR(blend(16, under.getRed()), darkened.getRed(), 1);
    EXPECT_NEAR(blend(8, under.getGreen()), darkened.getGreen(), 1);
    EXPECT_NEAR(blend(0, under.getBlue()), darkened.getBlue(), 1);
}

} // namespace
