/*
 * Draws lines, images and cached component snapshots into small in-memory images and checks the
 * pixels that result. Most line cases reduce a picture to the bounding box of its ink, while the
 * image cases sample single pixels against an expected colour. The same drawables are also filled
 * from XML elements, with constants and predefined styles supplied through SShared. Parent bounds
 * have to be set before points or attributes are read, since relative positions are worked out
 * from them. The image cases share the VantrelImageManager and Resources singletons, so they
 * destroy the manager before choosing a folder and again at the end.
 */
#include "drawables/DrawableImage.h"
#include "drawables/DrawableLine.h"
#include "jucevantrellib/images/ACachedComponentImage.h"
#include "jucevantrellib/images/VantrelImageManager.h"

#include "SkinTestSupport.h"

#include "basictools/Resources.h"
#include "testsupport/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vantrel::JuceVantrelLib;

namespace
{

// Fully opaque, so a pixel the line covers completely has alpha 255 and anything lower means
// partial cover.
const juce::Colour kInk(0xFF20C040u);

// JUCE's message loop (components, the image cache's timer) for this file's cases.
void NeedJuce()
{
    // Created on the first call and never deleted, so JUCE stays initialised for later cases and
    // is not shut down during static destruction.
    static juce::ScopedJuceInitialiser_GUI* const library = new juce::ScopedJuceInitialiser_GUI;
    (void)library;
}

juce::Image Canvas(int w, int h)
{
    // Cleared to transparent, so any alpha above 0 was drawn by the code under test. The software
    // type keeps the pixels in memory, where getPixelAt can read them.
    return juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

// Bounding box of the pixels whose alpha is strictly above the threshold, or an empty rectangle if
// there are none. With threshold 0 the faintest touch counts; a higher one leaves out soft edges.
// Inked corners at (9, 0) and (11, 49) give {9, 0, 3, 50}.
juce::Rectangle<int> Ink(const juce::Image& image, int threshold = 128)
{
    juce::Rectangle<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt(x, y).getAlpha() > threshold)
            {
                ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({x, y, 1, 1});
            }
        }
    }
    return ink;
}

// Counts partly covered pixels: an anti-aliased line has some, a bar none.
int PartialPixels(const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int alpha = image.getPixelAt(x, y).getAlpha();
            count += alpha > 0 && alpha < 255 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST(DrawableLine, BarsLinesAndArrows)
{
    struct SLineCase
    {
        const char* name;
        int x1, x2, y1, y2;
        float thickness;
        bool straight;
        float arrowWidth; // 0: no arrow
        juce::Rectangle<int> ink;
        bool antiAliased;
    };
    // The parent is 60 by 60. A bar of 3 at x = 10 covers columns 9 to 11, and one of 2 at y = 20
    // covers rows 19 and 20, so an even width has its extra pixel before the point. The slanted
    // case has an empty ink box, which skips the box check: there the flag must not turn the line
    // into a bar, so soft edges are expected.
    const std::vector<SLineCase> cases = {
        {"vertical bar", 10, 10, 0, 50, 3.0f, true, 0.0f, {9, 0, 3, 50}, false},
        {"thickness 2.5 is taken to 3", 10, 10, 0, 50, 2.5f, true, 0.0f, {9, 0, 3, 50}, false},
        {"horizontal bar", 5, 45, 20, 20, 2.0f, true, 0.0f, {5, 19, 40, 2}, false},
        {"straight flag on a slanted line", 5, 45, 5, 45, 2.0f, true, 0.0f, {}, true},
    };
    for (const SLineCase& entry : cases)
    {
        SCOPED_TRACE(entry.name);
        DrawableLine line("L");
        // Has to come before SetRelPoints, which throws while the parent size is unknown.
        line.SetParentBounds(60, 60);
        line.SetRelPoints(entry.x1, entry.x2, entry.y1, entry.y2);
        line.SetThickness(entry.thickness);
        line.SetStraightLine(entry.straight);
        line.SetLineColour(kInk);
        juce::Image image = Canvas(60, 60);
        juce::Graphics g(image);
        line.Draw(g);
        if (!entry.ink.isEmpty())
        {
            EXPECT_EQ(Ink(image, 0), entry.ink);
        }
        EXPECT_EQ(PartialPixels(image) > 0, entry.antiAliased);
    }

    // The points follow the parent's size.
    DrawableLine line("L");
    line.SetParentBounds(100, 40);
    line.SetRelPoints(10, 30, 4, 8);
    // Points are kept in proportion to the parent: x = 10 of 100 becomes 20 of 200 and 30 becomes
    // 60, while y = 8 stays because the height is still 40.
    line.SetParentBounds(200, 40);
    EXPECT_FLOAT_EQ(line.GetX1(), 20.0f);
    EXPECT_FLOAT_EQ(line.GetX2(), 60.0f);
    EXPECT_FLOAT_EQ(line.GetY2(), 8.0f);

    // An arrow head only with both its sizes: the head widens the ink.
    auto inkWidth = [](bool arrow)
    {
        DrawableLine l("A");
        l.SetParentBounds(60, 60);
        l.SetRelPoints(30, 30, 5, 55);
        l.SetThickness(2.0f);
        l.SetLineColour(kInk);
        if (arrow)
        {
            // The sizes are passed as fractions of the 60-pixel parent, here 12 and 10 pixels.
            l.SetArrow(12.0f / 60.0f, 10.0f / 60.0f);
        }
        juce::Image image = Canvas(60, 60);
        juce::Graphics g(image);
        l.Draw(g);
        // Threshold 64 drops faint edge pixels, so the plain 2-pixel line measures at most 3 while
        // the head still reaches 10.
        return Ink(image, 64).getWidth();
    };
    EXPECT_LE(inkWidth(false), 3);
    EXPECT_GE(inkWidth(true), 10);

    DrawableLine unsized("U");
    // With a start position of 0, rfind can match just at the beginning, so the message must open
    // with this text.
    EXPECT_EQ(Thrown([&] { unsized.SetRelPoints(1, 2, 3, 4); })
                  .rfind("Parent Bounds should be defined before parsing the line", 0),
              0u);
}

TEST(DrawableImage, ImageWashClipAndMissingImage)
{
    NeedJuce();
    Vantrel::TestSupport::TempFolder resources;
    // Destroyed before the folder changes, so no image held from an earlier case can stand in for
    // the file written below.
    VantrelImageManager::DestroyInstance();
    Vantrel::Resources::GetInstance()->SetResourcesFolder(resources.Path());
    {
        // The block closes the stream at its end, so the PNG is completely on disk before a
        // drawable loads it.
        juce::Image red(juce::Image::ARGB, 4, 4, true);
        red.clear(red.getBounds(), juce::Colours::red);
        juce::File file(resources / "red.png");
        juce::FileOutputStream stream(file);
        juce::PNGImageFormat().writeImageToStream(red, stream);
    }

    auto make = [](const std::string& path)
    {
        DrawableImage drawable("I");
        drawable.SetParentBounds(40, 40);
        drawable.SetRelBounds(0, 0, 40, 40);
        drawable.SetBgColour(juce::Colour(0xFF202020u));
        // An empty path also counts as success; the missing-image case uses this to start without
        // a picture.
        EXPECT_TRUE(drawable.SetImagePath(path, false));
        return drawable;
    };
    auto paint = [](DrawableImage& drawable)
    {
        juce::Image image = Canvas(40, 40);
        juce::Graphics g(image);
        drawable.Draw(g);
        return image;
    };

    DrawableImage plain = make("red.png");
    EXPECT_EQ(plain.GetImagePath(), resources.Path() + "/red.png");
    juce::Image image = paint(plain);
    // Stretched over the bounds (the outermost pixels are blended by the resampling).
    EXPECT_TRUE(Near(image.getPixelAt(3, 3), juce::Colours::red)) << Hex(image.getPixelAt(3, 3));
    EXPECT_TRUE(Near(image.getPixelAt(36, 36), juce::Colours::red)) << Hex(image.getPixelAt(36, 36));

    // Rounded corners clip the image on all four corners, whatever the flags.
    DrawableImage rounded = make("red.png");
    rounded.SetRoundedCornersSize(10.0f);
    // Asks for the top corners alone, yet the bottom-left pixel (0, 39) must lose its red as well
    // as the top-right one.
    rounded.SetRoundedCorners(ADrawable::kCornerTop);
    image = paint(rounded);
    EXPECT_FALSE(Near(image.getPixelAt(0, 39), juce::Colours::red));
    EXPECT_FALSE(Near(image.getPixelAt(39, 0), juce::Colours::red));
    EXPECT_TRUE(Near(image.getPixelAt(20, 20), juce::Colours::red));

    // A half-transparent wash over the image.
    DrawableImage washed = make("red.png");
    // Alpha 0x80 is 128 of 255, about half, so red under blue ends near (127, 0, 128). The
    // tolerance of 2 absorbs rounding.
    washed.SetFgColour(juce::Colour(0x800000FFu));
    image = paint(washed);
    EXPECT_TRUE(Near(image.getPixelAt(20, 20),
                     juce::Colours::red.interpolatedWith(juce::Colours::blue, 128 / 255.0f), 2))
        << Hex(image.getPixelAt(20, 20));

    // Missing image: the path stays, the background still draws.
    DrawableImage missing = make("");
    // A failed load returns false and does not store the new name: the path is still the empty one
    // from before.
    EXPECT_FALSE(missing.SetImagePath("none.png", false));
    EXPECT_EQ(missing.GetImagePath(), "");
    image = paint(missing);
    EXPECT_TRUE(Near(image.getPixelAt(20, 20), juce::Colour(0xFF202020u)));
    VantrelImageManager::DestroyInstance();
}

namespace
{
// Renders with JUCE's own snapshot and counts what the cached image asks for.
class SnapshotComponent : public juce::Component, public ISnapshotSource
{
public:
    void paint(juce::Graphics& g) override { g.fillAll(juce::Colours::orange); }
    // The full render, counted in mSnapshots. SnapshotInto is the partial one, and it records its
    // areas in call order, so a test can tell which way an update went.
    juce::Image CreateSnapshot() override
    {
        ++mSnapshots;
        return createComponentSnapshot(getLocalBounds(), true, 1.0f);
    }
    void SnapshotInto(juce::Image& image, juce::Rectangle<int> area) override
    {
        mAreas.push_back(area);
        juce::Graphics g(image);
        // Without the clip the whole component would be painted again, not just the area asked
        // for.
        g.reduceClipRegion(area);
        paintEntireComponent(g, true);
    }
    int mSnapshots = 0;
    std::vector<juce::Rectangle<int>> mAreas;
};
} // namespace

TEST(CachedComponentImage, UpdatesOnlyWhatChanged)
{
    NeedJuce();
    SnapshotComponent owner;
    owner.setSize(30, 20);
    ACachedComponentImage cached(&owner);

    // There is no image yet, so the first update needs a full snapshot. With nothing invalidated
    // since, the next call returns false.
    EXPECT_TRUE(cached.UpdateImage());
    EXPECT_EQ(owner.mSnapshots, 1);
    EXPECT_EQ(cached.GetImage().getWidth(), 30);
    EXPECT_FALSE(cached.UpdateImage());

    // Even a complete invalidation reuses the existing image: it arrives as one area of 30 by 20,
    // with no second snapshot.
    cached.invalidateAll();
    EXPECT_TRUE(cached.UpdateImage());
    ASSERT_EQ(owner.mAreas.size(), 1u);
    EXPECT_EQ(owner.mAreas[0], juce::Rectangle<int>(0, 0, 30, 20));

    owner.mAreas.clear();
    // The two areas lie apart and must be redrawn separately, not as one box of 25 by 15 around
    // both.
    cached.invalidate({0, 0, 5, 5});
    cached.invalidate({20, 10, 5, 5});
    EXPECT_TRUE(cached.UpdateImage());
    EXPECT_EQ(owner.mAreas, (std::vector<juce::Rectangle<int>>{{0, 0, 5, 5}, {20, 10, 5, 5}}));
    EXPECT_EQ(owner.mSnapshots, 1);

    // A changed size alone triggers an update, without any invalidate call, and the old image
    // cannot be reused, so the snapshot count rises to 2.
    owner.setSize(40, 20);
    EXPECT_TRUE(cached.UpdateImage());
    EXPECT_EQ(owner.mSnapshots, 2);
    EXPECT_EQ(cached.GetImage().getWidth(), 40);

    // A component without area has nothing to redraw, so no dirty rectangle may be left behind.
    owner.setSize(0, 0);
    cached.invalidateAll();
    EXPECT_TRUE(cached.GetDirtyAreas().isEmpty());

    // A null owner, and an owner that is no ISnapshotSource, both give false instead of failing.
    ACachedComponentImage orphan(nullptr);
    EXPECT_FALSE(orphan.UpdateImage());
    juce::Component plain;
    plain.setSize(4, 4);
    ACachedComponentImage noSource(&plain);
    EXPECT_FALSE(noSource.UpdateImage());
}

TEST(DrawableLine, ReadFromItsElement)
{
    Vantrel::JuceVantrelLib::DeclarativeUI::SShared shared;
    shared.mNumericConstants["LINE_X"] = 10.0;
    auto paint = [&](const std::string& element)
    {
        ParsedXml xml(element);
        DrawableLine line("L");
        line.SetParentBounds(60, 60);
        GetDrawableLineAttribute(xml.mRoot, line, shared);
        juce::Image image = Canvas(60, 60);
        juce::Graphics g(image);
        line.Draw(g);
        return Ink(image, 0);
    };
    // LINE_X is looked up in the numeric constants and gives 10, and "25*2" is evaluated to 50, so
    // the result is the same 3-pixel bar as with plain numbers.
    EXPECT_EQ(
        paint(
            "<line x1=\"LINE_X\" x2=\"10\" y1=\"0\" y2=\"25*2\" line-thickness=\"3\" line-color=\"FF00FF00\""
            " straight-line=\"1\"/>"),
        juce::Rectangle<int>(9, 0, 3, 50));
    // The unit suffix is accepted: "2px" acts as 2 and covers columns 9 and 10.
    EXPECT_EQ(
        paint("<line x1=\"10\" x2=\"10\" y1=\"0\" y2=\"50\" line-thickness=\"2px\" line-color=\"FF00FF00\""
              " straight-line=\"1\"/>"),
        juce::Rectangle<int>(9, 0, 2, 50));
    // One arrow size alone gives no head.
    EXPECT_LE(
        paint("<line x1=\"30\" x2=\"30\" y1=\"5\" y2=\"55\" line-thickness=\"2\" line-color=\"FF00FF00\""
              " arrow-width=\"12\"/>")
            .getWidth(),
        4);
    EXPECT_GE(
        paint("<line x1=\"30\" x2=\"30\" y1=\"5\" y2=\"55\" line-thickness=\"2\" line-color=\"FF00FF00\""
              " arrow-width=\"12\" arrow-length=\"10\"/>")
            .getWidth(),
        10);
    EXPECT_NE(Thrown([&] { paint("<line x1=\"1\" x2=\"2\" y1=\"3\"/>"); })
                  .find("Attribute (y2) required not defined"),
              std::string::npos);
    // All four points are present here, so the error can come just from the parent size that was
    // never set.
    ParsedXml xml("<line x1=\"1\" x2=\"2\" y1=\"3\" y2=\"4\"/>");
    DrawableLine unsized("U");
    EXPECT_NE(
        Thrown([&] { GetDrawableLineAttribute(xml.mRoot, unsized, shared); }).find("Parent Component WIDTH"),
        std::string::npos);
}

TEST(DrawableImage, ReadFromItsElement)
{
    NeedJuce();
    Vantrel::TestSupport::TempFolder resources;
    VantrelImageManager::DestroyInstance();
    Vantrel::Resources::GetInstance()->SetResourcesFolder(resources.Path());
    // The drawing may be empty, because this case checks the resolved path and the colour, not
    // pixels.
    resources.WriteFile("icons/a.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"/>)");
    Vantrel::JuceVantrelLib::DeclarativeUI::SShared shared;
    shared.mStringConstants["ICON_PATH"] = "icons/a.svg";
    ParsedXml style("<style fg-color=\"80FF0000\"/>");
    shared.mPredefinedStyles["washed"] = style.mRoot;

    // Neither attribute holds its final value: ICON_PATH is a string constant for "icons/a.svg",
    // and the foreground colour comes from the "washed" style, not from the element.
    ParsedXml xml("<drawable-image name=\"I\" bg-image=\"ICON_PATH\" predefined-style=\"washed\"/>");
    DrawableImage drawable("I");
    drawable.SetParentBounds(40, 40);
    GetDrawableImageAttribute(xml.mRoot, drawable, shared);
    EXPECT_EQ(drawable.GetImagePath(), resources.Path() + "/icons/a.svg");
    EXPECT_EQ(Hex(drawable.GetFgColour()), "0x80FF0000");

    ParsedXml missing("<drawable-image name=\"I\" bg-image=\"none.png\"/>");
    DrawableImage none("N");
    none.SetParentBounds(40, 40);
    // An image that cannot be found does not make the read throw; the drawable simply ends up
    // without a path.
    GetDrawableImageAttribute(missing.mRoot, none, shared);
    EXPECT_EQ(none.GetImagePath(), "");
    VantrelImageManager::DestroyInstance();
}
