/*
 * Renders SmartComponent objects in software and judges the result by single pixels, so that
 * state, images, overlays and snapshots show up as plain colours. The fixture writes its own small
 * images into a temporary folder and points the shared Resources object at it. The image manager
 * is a singleton, destroyed before and after a test so that nothing loaded from one folder is seen
 * by the next. Solid fills allow exact comparison, while blended or recoloured results are
 * compared through Near.
 */
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"

#include "jucevantrellib/images/ACachedComponentImage.h"
#include "jucevantrellib/images/VantrelImageManager.h"

#include "testsupport/TempFolder.h"
#include "testsupport/ui/UiTestSupport.h"

#include "basictools/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
using namespace Vantrel::TestSupport::Ui;

namespace
{

const juce::Colour kBlue(0xFF2040C0u);
const juce::Colour kGreen(0xFF20C040u);
const juce::Colour kRed(0xFFE02020u);
const juce::Colour kWhite(0xFFFFFFFFu);

// The red channel tells the frames apart: frame 3 gives 3 * 40 = 120. The cast to eight bits holds
// up to frame 6 (240); frame 7 would wrap to 24.
juce::Colour FrameColour(int frame)
{
    return juce::Colour(static_cast<juce::uint8>(frame * 40), 0x80, 0x20);
}

// A resources folder of small images: solid "plain.png" and "hover.png",
// a black "icon.svg", and two three-frame strips, "skins/knob<n>.png" and
// "a.b/knob<n>" (no extension), frame n filled with FrameColour (n).
class PaintImages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The trailing slash matters, because the file names below are appended directly.
        const std::string root = mFolder.Path() + "/";
        Solid(root + "plain.png", kBlue);
        Solid(root + "hover.png", kGreen);
        std::filesystem::create_directories(root + "skins");
        std::filesystem::create_directories(root + "a.b");
        for (int frame = 1; frame <= 3; ++frame)
        {
            Solid(root + "skins/knob" + std::to_string(frame) + ".png", FrameColour(frame));
            // The dot sits in the folder name and the file has none, so a frame number placed
            // before the last dot of the whole path would look for the wrong file.
            Solid(root + "a.b/knob" + std::to_string(frame), FrameColour(frame));
        }
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before a test loads it.
        std::ofstream(root + "icon.svg")
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20">)"
            << R"(<rect x="0" y="0" width="20" height="20" fill="#000000"/></svg>)";
        VantrelImageManager::DestroyInstance();
        Vantrel::Resources::GetInstance()->SetResourcesFolder(root);
    }
    void TearDown() override { VantrelImageManager::DestroyInstance(); }

    static void Solid(const std::string& path, juce::Colour colour)
    {
        juce::Image image = BlankImage(20, 20);
        // The temporary Graphics ends with the statement, so its drawing is finished before the
        // image is saved.
        juce::Graphics(image).fillAll(colour);
        SavePng(image, path);
    }

    // Destroyed after TearDown has run, so the folder still exists while the image manager goes
    // away.
    Vantrel::TestSupport::TempFolder mFolder;
};

// A 20 x 20 component filled by its decoration.
std::unique_ptr<SmartComponent> Panel(juce::Colour background)
{
    auto panel = std::make_unique<SmartComponent>("Panel");
    panel->setSize(20, 20);
    panel->SetBgColour(background);
    return panel;
}

} // namespace

TEST_F(PaintImages, DisabledVeilDefaultAndSuppressed)
{
    auto panel = Panel(kWhite);
    panel->setEnabled(false);
    // The veil has alpha 0xD4, or 212 of 255, so white ends near 255 * 43/255 + 85 * 212/255 = 114
    // in each colour channel. Near absorbs the rounding of the blend.
    EXPECT_TRUE(Near(Pixel(Render(*panel), 10, 10), kWhite.overlaidWith(juce::Colour(0xD4555555u))))
        << Hex(Pixel(Render(*panel), 10, 10));
    // Zero alpha switches the veil off although the component stays disabled, so white comes back
    // exactly.
    panel->SetDisableColour(juce::Colour(0x00FFFFFFu));
    EXPECT_EQ(Pixel(Render(*panel), 10, 10), kWhite);
    // The veil is still transparent here, so the blue can come only from the disabled background
    // colour.
    panel->SetBgDisableColour(kBlue);
    EXPECT_EQ(Pixel(Render(*panel), 10, 10), kBlue);
}

TEST_F(PaintImages, VectorBackgroundTakesTheTextColourOfTheState)
{
    SmartComponent icon("Icon");
    icon.setSize(20, 20);
    ASSERT_TRUE(icon.SetBackgroundImage("icon.svg", false));
    icon.SetTextColor(kRed);
    icon.SetTextDisableColour(kGreen);
    // Without a transparent veil the disabled render would show the green darkened by it, not the
    // plain text colour.
    icon.SetDisableColour(juce::Colour(0x00FFFFFFu));
    EXPECT_TRUE(Near(Pixel(Render(icon), 10, 10), kRed)) << Hex(Pixel(Render(icon), 10, 10));
    icon.setEnabled(false);
    EXPECT_TRUE(Near(Pixel(Render(icon), 10, 10), kGreen)) << Hex(Pixel(Render(icon), 10, 10));
    // The cached drawable keeps its black for the next user.
    icon.setEnabled(true);
    EXPECT_TRUE(Near(Pixel(Render(icon), 10, 10), kRed));
}

TEST_F(PaintImages, HoverImageCornersAndExcludedRegion)
{
    SmartComponent image("Image");
    image.setSize(20, 20);
    ASSERT_TRUE(image.SetBackgroundImage("plain.png", false));
    ASSERT_TRUE(image.SetBackgroundHoverImage("hover.png"));
    EXPECT_EQ(Pixel(Render(image), 10, 10), kBlue);
    // Stands in for a mouse over the component, which a test without real input does not have.
    image.SetForcedHover(true);
    EXPECT_EQ(Pixel(Render(image), 10, 10), kGreen);
    image.SetForcedHover(false);

    // With radius 8 the corner arc is centred on (8, 8). The middle of pixel (0, 0) is about 10.6
    // away, outside the arc, so it must stay transparent.
    image.SetRoundedCornersSize(8.0f);
    image.SetRoundedImageCorners(true);
    const juce::Image rounded = Render(image);
    EXPECT_EQ(Pixel(rounded, 0, 0).getAlpha(), 0);
    EXPECT_EQ(Pixel(rounded, 10, 10), kBlue);
    image.SetRoundedImageCorners(false);

    // The region is given as fractions of the size: on 20 pixels it starts at 5 and is 10 wide,
    // covering 5 to 15. Pixel 10 falls in the hole and pixel 2 outside it.
    image.SetExcludedRegion(0.25f, 0.25f, 0.5f, 0.5f);
    const juce::Image holed = Render(image);
    EXPECT_EQ(Pixel(holed, 10, 10).getAlpha(), 0);
    EXPECT_EQ(Pixel(holed, 2, 2), kBlue);
}

TEST_F(PaintImages, HighlightOverlayIsRedOverTheChildren)
{
    SmartComponent parent("Parent");
    parent.setSize(20, 20);
    auto* child = new SmartComponent("Child");
    child->setBounds(0, 0, 20, 20);
    child->SetBgColour(kWhite);
    parent.addAndMakeVisible(child);
    parent.AddChild(child);
    parent.SetHighlighted(true);
    const juce::Image image = Render(parent);
    // At 30 percent red over white, green and blue drop to about 255 * 0.7 = 178 while red stays
    // at 255.
    EXPECT_TRUE(Near(Pixel(image, 10, 10), kWhite.overlaidWith(juce::Colour(0xFFFF0000u).withAlpha(0.3f))))
        << Hex(Pixel(image, 10, 10));
    // The left edge keeps a high red but has less green than the middle, so the overlay is
    // stronger along its border than inside.
    EXPECT_GT(Pixel(image, 0, 10).getRed(), 200);
    EXPECT_LT(Pixel(image, 0, 10).getGreen(), Pixel(image, 10, 10).getGreen());
}

TEST_F(PaintImages, SnapshotShowsThePreviousPictureUntilRefreshed)
{
    SmartComponent parent("Parent");
    parent.setSize(20, 20);
    auto* child = new SmartComponent("Child");
    child->setBounds(0, 0, 20, 20);
    child->SetBgColour(kRed);
    parent.addAndMakeVisible(child);
    parent.AddChild(child);

    parent.SetSnapshotMode(true);
    EXPECT_EQ(Pixel(Render(parent), 10, 10).getAlpha(), 0) << "no picture yet, children silent";
    parent.RefreshSnapshot();
    EXPECT_FALSE(parent.IsSnapshotRefreshPending());
    EXPECT_EQ(Pixel(Render(parent), 10, 10), kRed);
    child->SetBgColour(kBlue);
    // The child is already blue, but the parent still paints the picture taken at the last
    // refresh.
    EXPECT_EQ(Pixel(Render(parent), 10, 10), kRed);
    // Switching the mode on again while it is on must not discard the stored picture.
    parent.SetSnapshotMode(true);
    EXPECT_EQ(Pixel(Render(parent), 10, 10), kRed);
    parent.RefreshSnapshot();
    EXPECT_EQ(Pixel(Render(parent), 10, 10), kBlue);

    // Leaving the mode keeps the refresh pending: no overlay until a pass.
    parent.SetSnapshotMode(false);
    parent.SetHighlighted(true);
    // A painted highlight would tint this pixel, so exact blue shows that the overlay is held
    // back.
    EXPECT_EQ(Pixel(Render(parent), 10, 10), kBlue);
    parent.RefreshSnapshot();
    EXPECT_EQ(Pixel(Render(parent), 10, 10), kBlue) << "a pass outside the mode changes nothing";
}

TEST_F(PaintImages, StripFramesTakeTheirNumberBeforeTheExtension)
{
    SmartComponent knob("Knob");
    // Frame 3 is looked up as "skins/knob3.png", and for the path without an extension as
    // "a.b/knob3".
    ASSERT_TRUE(knob.AddImageStrip("png", "skins/knob.png"));
    ASSERT_TRUE(knob.AddImageStrip("bare", "a.b/knob"));
    EXPECT_FALSE(knob.AddImageStrip("none", "skins/absent.png"));
    EXPECT_FALSE(knob.AddImage("none", "", true));
    for (const char* name : {"png", "bare"})
    {
        const juce::Image third = knob.GetImage(name, 3);
        ASSERT_TRUE(third.isValid()) << name;
        EXPECT_EQ(Pixel(third, 5, 5), FrameColour(3)) << name;
        int w = 0;
        int h = 0;
        EXPECT_TRUE(knob.GetStripFrameSize(name, 2, w, h));
        EXPECT_EQ(w, 20);
    }
    // The two refused additions above must leave no entry behind under their name.
    EXPECT_FALSE(knob.HasImage("none"));
    EXPECT_EQ(knob.FindImage("none"), nullptr);
    EXPECT_FALSE(knob.GetImage("none", 1).isValid());
}

TEST_F(PaintImages, CachedImageOfASmartComponentMatchesSoftwarePainting)
{
    SmartComponent parent("Parent");
    parent.setSize(60, 40);
    parent.SetBgColour(kWhite);
    auto* child = new SmartComponent("Child");
    child->setBounds(10, 10, 20, 20);
    child->SetBgColour(kRed);
    parent.addAndMakeVisible(child);
    parent.AddChild(child);

    ACachedComponentImage cached(&parent);
    ASSERT_TRUE(cached.UpdateImage());
    EXPECT_TRUE(ImagesMatch(cached.GetImage(), Render(parent), 0.5));

    child->SetBgColour(kGreen);
    // The area runs from 5 to 35 and so encloses the child's square from 10 to 30. A smaller one
    // could leave old red in the cached image.
    cached.invalidate({5, 5, 30, 30});
    ASSERT_TRUE(cached.UpdateImage());
    EXPECT_TRUE(ImagesMatch(cached.GetImage(), Render(parent), 0.5));
    EXPECT_EQ(Pixel(cached.GetImage(), 20, 20), kGreen);

    // An area outside the image is refused and logged.
    Log().Clear();
    juce::Image small = BlankImage(4, 4);
    // The requested 30 x 30 area cannot fit in the 4 x 4 image.
    parent.SnapshotInto(small, {0, 0, 30, 30});
    EXPECT_TRUE(Log().Contains("Could not create snapshot for component Parent"));
}
