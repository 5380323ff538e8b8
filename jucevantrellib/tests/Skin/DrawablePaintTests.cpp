/*
 * Paints ADrawable objects into small software images and checks the pixels that result. A test
 * sets up a drawable, usually one that fills its parent, paints it through a juce::Graphics in an
 * inner scope and then probes single pixels or the bounds of the ink. Backgrounds, borders with
 * their inner shadows, and text are painted separately through DrawBackground, DrawBorder and
 * DrawText. The last test lays out text without an image and looks at the glyph arrangement and
 * font instead.
 */
#include "jucevantrellib/drawables/ADrawable.h"
#include "jucevantrellib/style/AColour.h"

#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Vantrel::JuceVantrelLib;

namespace
{

const juce::Colour kBlue(0xFF2040C0u);
const juce::Colour kRed(0xFFE02020u);

// A drawable spanning a parent of w x h.
ADrawable Spanning(int w, int h)
{
    ADrawable drawable("P");
    // The parent size has to come first: SetRelBounds divides by it and throws while it is
    // unknown.
    drawable.SetParentBounds(w, h);
    drawable.SetRelBounds(0, 0, w, h);
    return drawable;
}

juce::Image Blank(int w, int h)
{
    // The image is cleared because the tests read alpha 0 as "nothing painted here". The software
    // type keeps rendering independent of the platform's native image type.
    return juce::Image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
}

bool IsEmpty(const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (image.getPixelAt(x, y).getAlpha() != 0)
            {
                return false;
            }
        }
    }
    return true;
}

// Bounds of the pixels with any ink.
juce::Rectangle<int> InkBounds(const juce::Image& image)
{
    juce::Rectangle<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Alpha up to 16 does not count as ink, so faint antialiasing at glyph edges and the
            // outer glow do not widen the bounds.
            if (image.getPixelAt(x, y).getAlpha() > 16)
            {
                ink = ink.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : ink.getUnion({x, y, 1, 1});
            }
        }
    }
    return ink;
}

} // namespace

TEST(DrawableBackground, FillsGradientsAndEdges)
{
    const struct
    {
        const char* name;
        std::function<void(ADrawable&)> setUp;
        bool gradient;
        bool hovered;
        // Probed pixels (x, y) and their colours; transparent for none.
        std::vector<std::pair<juce::Point<int>, juce::Colour>> probes;
    } cases[] = {
        {"alpha 0 draws nothing, gradient and outline set",
         [](ADrawable& d)
         {
             // A transparent background switches off the whole fill, so neither the gradient nor
             // the white outline set below may leave a pixel.
             d.SetBgColour(kBlue.withAlpha(static_cast<juce::uint8>(0)));
             d.SetGradient(ADrawable::kGradientDown, true, kRed, 0.5f, false);
             d.SetGradientOutlineColour(juce::Colours::white);
             d.SetRoundedCorners(15);
             d.SetRoundedCornersSize(6.0f);
         },
         true,
         false,
         {{{0, 0}, NoColour().withAlpha(static_cast<juce::uint8>(0))},
          {{50, 50}, juce::Colour(0x00000000u)}}},
        {"gradient size 0 down: both ends at the bottom, the background alone",
         [](ADrawable& d)
         {
             d.SetBgColour(kBlue);
             d.SetGradient(ADrawable::kGradientDown, false, kRed, 0.0f, false);
         },
         true,
         false,
         {{{50, 0}, kBlue}, {{50, 50}, kBlue}, {{50, 99}, kBlue}}},
        {"up with size 0.25: gradient colour on top, background from a quarter down",
         [](ADrawable& d)
         {
             // Size 0.25 of 100 pixels is a ramp of 25. A row is sampled at its centre, hence 0.5
             // / 25 for row 0 and 12.5 / 25 for row 12; row 25 lies at 25.5, past the ramp, and is
             // plain background.
             d.SetBgColour(kBlue);
             d.SetGradient(ADrawable::kGradientUp, false, kRed, 0.25f, true);
         },
         true,
         false,
         {{{50, 0}, kRed.interpolatedWith(kBlue, 0.5f / 25.0f)},
          {{50, 12}, kRed.interpolatedWith(kBlue, 12.5f / 25.0f)},
          {{50, 25}, kBlue},
          {{50, 90}, kBlue}}},
        {"hovered with grad-invert-hover: the ends swap",
         [](ADrawable& d)
         {
             // The setup is that of the case before, which was not hovered and kept its ends in
             // place. The swap therefore needs both the flag and the hover state.
             d.SetBgColour(kBlue);
             d.SetGradient(ADrawable::kGradientUp, false, kRed, 0.25f, true);
         },
         true,
         true,
         {{{50, 0}, kBlue.interpolatedWith(kRed, 0.5f / 25.0f)}, {{50, 30}, kRed}, {{50, 90}, kRed}}},
        {"no corner flags: a plain rectangle without outline",
         [](ADrawable& d)
         {
             // A corner size without corner flags rounds nothing, and the outline colour has no
             // effect either: the top edge at (50, 0) keeps the fill.
             d.SetBgColour(kBlue);
             d.SetRoundedCornersSize(10.0f);
             d.SetGradientOutlineColour(juce::Colours::white);
         },
         false,
         false,
         {{{0, 0}, kBlue}, {{99, 99}, kBlue}, {{50, 0}, kBlue}}},
        {"border-bottom off: square bottom corners even when only the bottom is flagged",
         [](ADrawable& d)
         {
             // Although the flag names the bottom, the probe at (0, 0) is transparent: with
             // border-bottom off the rounding goes to the top corners. The next case differs only
             // in leaving border-bottom on, and there the result is reversed.
             d.SetBgColour(kBlue);
             d.SetRoundedCorners(ADrawable::kCornerBottom);
             d.SetRoundedCornersSize(20.0f);
             d.SetBorderBottom(false);
         },
         false,
         false,
         {{{0, 0}, juce::Colour(0x00000000u)}, {{0, 99}, kBlue}, {{99, 99}, kBlue}, {{50, 50}, kBlue}}},
        {"rounded bottom corners with border-bottom on",
         [](ADrawable& d)
         {
             d.SetBgColour(kBlue);
             d.SetRoundedCorners(ADrawable::kCornerBottom);
             d.SetRoundedCornersSize(20.0f);
         },
         false,
         false,
         {{{0, 0}, kBlue}, {{0, 99}, juce::Colour(0x00000000u)}}},
    };
    for (const auto& c : cases)
    {
        ADrawable drawable = Spanning(100, 100);
        c.setUp(drawable);
        juce::Image image = Blank(100, 100);
        {
            // The inner scope ends the context, and with it all drawing, before a pixel is read.
            juce::Graphics g(image);
            drawable.DrawBackground(g, false, c.hovered, NoColour(), c.gradient);
        }
        for (const auto& [at, expected] : c.probes)
        {
            const juce::Colour actual = image.getPixelAt(at.x, at.y);
            // The colour channels of an invisible pixel carry no meaning, so a transparent
            // expectation compares alpha alone.
            if (expected.getAlpha() == 0)
            {
                EXPECT_EQ(actual.getAlpha(), 0) << c.name << " at " << at.toString();
            }
            else
            {
                EXPECT_TRUE(Near(actual, expected, 4))
                    << c.name << " at " << at.toString() << ": " << Hex(actual) << " for " << Hex(expected);
            }
        }
    }
}

TEST(DrawableBackground, SnapsToPhysicalPixels)
{
    // x = 10.4 pixels on a 2x context: the fill starts at 10.0 and its width
    // reaches the next physical pixel.
    ADrawable drawable("P");
    drawable.SetParentBounds(100, 20);
    drawable.SetRelBounds(10, 0, 30, 20);
    // The fractional position comes from this order of calls. At width 100, x 10 and w 30 are
    // stored as 0.1 and 0.3, and the new width 104 turns them into 10.4 and 31.2. With 104 set
    // from the start they would be whole pixels.
    drawable.SetParentBounds(104, 20);
    drawable.SetBgColour(kBlue);
    juce::Image image = Blank(208, 40);
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(2.0f));
        drawable.Draw(g);
    }
    EXPECT_EQ(image.getPixelAt(19, 10).getAlpha(), 0);
    EXPECT_TRUE(Near(image.getPixelAt(20, 10), kBlue)) << Hex(image.getPixelAt(20, 10));
    // W = 31.2: 62.4 physical pixels from 20.8, ceil(62.4 + 0.8) = 64.
    EXPECT_TRUE(Near(image.getPixelAt(83, 10), kBlue)) << Hex(image.getPixelAt(83, 10));
    // The fill starts at physical column 20 and is 64 wide, so 83 is its last column and 84 the
    // first one outside.
    EXPECT_EQ(image.getPixelAt(84, 10).getAlpha(), 0);
}

TEST(DrawableBackground, BevelledOutlineLightAboveDarkBelow)
{
    // Pressing swaps the two edges, so each state checks both the top and the bottom row.
    for (const bool down : {false, true})
    {
        ADrawable drawable = Spanning(100, 40);
        drawable.SetBgColour(kBlue);
        drawable.SetRoundedCorners(ADrawable::kCornerAll);
        drawable.SetRoundedCornersSize(8.0f);
        drawable.SetGradientOutlineColour(juce::Colour(0xFFFFFFFFu));
        drawable.SetBorder(true);
        drawable.SetBorderResize(false);
        drawable.SetBorderThickness(2.0f);
        drawable.SetBorderColour(NoColour());
        juce::Image image = Blank(100, 40);
        {
            juce::Graphics g(image);
            drawable.DrawBackground(g, down, false, NoColour(), false);
        }
        const juce::Colour light = juce::Colours::white;
        // One outline colour yields both edges: the dark one is the same white at 0.4 of its
        // brightness, or 102 in each channel.
        const juce::Colour dark = light.withMultipliedBrightness(0.4f);
        const juce::Colour top = image.getPixelAt(50, 0);
        const juce::Colour bottom = image.getPixelAt(50, 39);
        EXPECT_TRUE(Near(top, down ? dark : light, 2)) << down << " " << Hex(top);
        EXPECT_TRUE(Near(bottom, down ? light : dark, 2)) << down << " " << Hex(bottom);
        EXPECT_TRUE(Near(image.getPixelAt(50, 20), kBlue)) << Hex(image.getPixelAt(50, 20));
    }
}

TEST(DrawableBorder, InnerShadowFallsOffOverSixPixels)
{
    // Radius factor 2 on a 3-pixel border: 6 pixels, 7 strokes.
    ADrawable drawable = Spanning(60, 60);
    drawable.SetBorder(true);
    drawable.SetBorderResize(false);
    drawable.SetBorderThickness(3.0f);
    drawable.SetInnerShadowRadius(2.0f);
    drawable.SetBorderColour(NoColour());
    // The expected values below are built on 6 pixels and 7 strokes, so with another radius the
    // column checks would mean nothing and the test stops here.
    ASSERT_FLOAT_EQ(drawable.GetInnerShadowRadius(), 6.0f);
    juce::Image image = Blank(60, 60);
    {
        juce::Graphics g(image);
        drawable.DrawBorder(g);
    }
    // The path's line is at x = 1.5; stroke i covers it to 1.5 + (i + 3) / 2,
    // with the share of the remaining opacity that makes the total
    // exp(-(i / 3)^2), in black at alpha 0.3.
    const juce::uint8 shadowAlpha = AlphaByteFromFloat(0.3f);
    // Column 0 is outside the path, column 1 half clipped.
    EXPECT_EQ(image.getPixelAt(0, 30).getAlpha(), 0);
    for (int column = 2; column < 9; ++column)
    {
        double transparency = 1.0;
        double previous = 0.0;
        // The strokes are taken from the widest to the narrowest. Painting a share s over an
        // opacity p gives p + (1 - p) * s, so the share that reaches a is (a - p) / (1 - p).
        // Stroke 6 brings exp(-4) = 0.018; stroke 5 has to reach 0.062 and adds a share of 0.045.
        for (int i = 6; i >= 0; --i)
        {
            const double a = std::exp(-(i / 3.0) * (i / 3.0));
            const double share = (a - previous) / (1.0 - previous);
            // Stroke 6 ends at 1.5 + 4.5 = 6 and stroke 0 at 1.5 + 1.5 = 3. Column 2 is therefore
            // covered by all seven, column 5 by the widest ones, and from column 6 on there is
            // nothing.
            const double edge = 1.5 + (i + 3.0) / 2.0;
            const double coverage = std::clamp(edge - column, 0.0, 1.0);
            // The alpha of a stroke is a whole byte, cut down and not rounded, and the model has
            // to lose the same fraction.
            const double layer = std::floor(shadowAlpha * share) / 255.0;
            transparency *= 1.0 - layer * coverage;
            previous = a;
        }
        const int expected = static_cast<int>(std::lround(255.0 * (1.0 - transparency)));
        const int actual = image.getPixelAt(column, 30).getAlpha();
        EXPECT_NEAR(actual, expected, 2) << "column " << column;
        if (column >= 6)
        {
            // The tolerance of 2 above would let a faint remainder pass, so beyond the radius
            // alpha has to be exactly 0.
            EXPECT_EQ(actual, 0) << "column " << column;
        }
    }
}

TEST(DrawableBorder, DashesAndSoftShadowLimits)
{
    ADrawable drawable = Spanning(100, 20);
    drawable.SetBorder(true);
    drawable.SetBorderResize(false);
    drawable.SetBorderThickness(2.0f);
    drawable.SetBorderColour(kRed);
    drawable.SetBorderDashed(true);
    drawable.SetBorderDashLength(10.0f);
    juce::Image image = Blank(100, 20);
    {
        juce::Graphics g(image);
        drawable.DrawBorder(g);
    }
    // Along the top edge (y = 1), runs of ink and gaps of about 10 pixels.
    int runs = 0;
    bool inInk = false;
    for (int x = 0; x < 100; ++x)
    {
        const bool ink = image.getPixelAt(x, 1).getAlpha() > 128;
        // A run is counted where ink follows a gap. Dashes and gaps of 10 over 100 pixels make
        // about 5 runs, and the limits of 4 and 6 leave room for where the pattern starts and how
        // its ends are antialiased.
        runs += ink && !inInk ? 1 : 0;
        inInk = ink;
    }
    EXPECT_GE(runs, 4);
    EXPECT_LE(runs, 6);

    // A dash length of 0 would never end JUCE's dash loop: drawn solid.
    drawable.SetBorderDashLength(0.0f);
    juce::Image solid = Blank(100, 20);
    {
        juce::Graphics g(solid);
        drawable.DrawBorder(g);
    }
    // The three columns at each end are left out, as the corners are not what is tested. One gap
    // is enough to stop the loop.
    for (int x = 3; x < 97; ++x)
    {
        ASSERT_GT(solid.getPixelAt(x, 1).getAlpha(), 200) << x;
    }

    // Radius 0: one stroke of the line in the full colour.
    juce::Path square;
    // The left side lies on x = 10, so a stroke of width 4 spans 8 to 12. Column 11 shows its
    // inner half, column 8 stays empty because the shadow is clipped to the inside of the path,
    // and column 13 is beyond the stroke.
    square.addRectangle(10.0f, 10.0f, 40.0f, 40.0f);
    juce::Image shadow = Blank(60, 60);
    {
        juce::Graphics g(shadow);
        DrawSoftShadow(g, square, kRed, 0.0f, 4.0f);
    }
    EXPECT_TRUE(Near(shadow.getPixelAt(11, 30), kRed)) << Hex(shadow.getPixelAt(11, 30));
    EXPECT_EQ(shadow.getPixelAt(13, 30).getAlpha(), 0);
    EXPECT_EQ(shadow.getPixelAt(8, 30).getAlpha(), 0);
}

TEST(DrawableText, StateRotationAndGlow)
{
    // Empty text and text-display off leave the context as it was.
    for (const bool empty : {true, false})
    {
        ADrawable drawable = Spanning(40, 40);
        drawable.SetText(empty ? "" : "Hidden");
        // Each pass has one reason to draw nothing: empty text with display on, or real text with
        // display off.
        drawable.SetTextDisplayed(empty);
        drawable.SetTextRotation(1.0f, 0);
        juce::Image image = Blank(40, 40);
        {
            juce::Graphics g(image);
            g.setColour(kRed);
            drawable.DrawText(g, false);
            // The square shows whether DrawText left anything behind: a remaining colour would
            // repaint it, and a remaining rotation of 1 radian would move it out of the corner.
            g.fillRect(0, 0, 2, 2);
        }
        EXPECT_TRUE(Near(image.getPixelAt(0, 0), kRed));
        EXPECT_EQ(InkBounds(image), juce::Rectangle<int>(0, 0, 2, 2));
    }

    // 90 degrees: "left" turns about the text box's top-left corner, the
    // default style about its centre.
    for (const int style : {ADrawable::kRotateLeft, 0})
    {
        ADrawable drawable = Spanning(200, 200);
        drawable.SetText("MMMM");
        drawable.SetTextColour(juce::Colours::black);
        drawable.SetTextX(100);
        drawable.SetTextY(100);
        drawable.SetTextWidth(60);
        drawable.SetTextHeight(20);
        drawable.SetTextJustification(juce::Justification::centredLeft);
        drawable.SetTextRotation(1.5707964f, style);
        juce::Image image = Blank(200, 200);
        {
            juce::Graphics g(image);
            drawable.DrawText(g, false);
        }
        // A quarter turn about (100, 100) maps x 100..160 to y 100..160 and y 100..120 to x
        // 80..100. About the centre (130, 110) the same box lands on x 120..140 and y 80..140.
        const juce::Rectangle<int> ink = InkBounds(image);
        // Unrotated the text lies in x 100..160, y 100..120.
        const juce::Rectangle<int> expected = style == ADrawable::kRotateLeft
                                                  ? juce::Rectangle<int>(80, 100, 20, 60)
                                                  : juce::Rectangle<int>(120, 80, 20, 60);
        EXPECT_TRUE(expected.expanded(1).contains(ink)) << style << ": " << ink.toString();
        // The unrotated box is 20 high, so taller ink proves that the text did turn and that
        // something was drawn at all.
        EXPECT_GT(ink.getHeight(), 20) << style << ": " << ink.toString();
    }

    // A glowing text has a faint halo around full-colour glyphs.
    ADrawable glow = Spanning(200, 60);
    glow.SetText("I");
    glow.SetFont(juce::Font(40.0f));
    glow.SetTextColour(juce::Colours::white);
    glow.SetTextGlow(true);
    juce::Image image = Blank(200, 60);
    {
        juce::Graphics g(image);
        glow.DrawText(g, false);
    }
    const juce::Rectangle<int> ink = InkBounds(image);
    ASSERT_FALSE(ink.isEmpty());
    // A single "I" has its stem at the centre of its ink, so this pixel has to be fully opaque.
    const juce::Point<int> centre = ink.getCentre();
    EXPECT_EQ(image.getPixelAt(centre.x, centre.y).getAlpha(), 255);
    int halo = 0;
    for (int x = 0; x < centre.x - 2; ++x)
    {
        const int alpha = image.getPixelAt(x, centre.y).getAlpha();
        // Faint pixels left of the stem belong to the halo; 64 and above would be the glyph's own
        // edge. Column 2 checked below shows that the halo ends before the border of the image.
        halo += alpha > 0 && alpha < 64 ? 1 : 0;
    }
    EXPECT_GE(halo, 5);
    EXPECT_EQ(image.getPixelAt(2, centre.y).getAlpha(), 0);
}

TEST(DrawableText, FittedShrinkAndTruncatedLayout)
{
    // Within the line limit nothing shrinks; three forced lines against a
    // limit of 2 shrink in 0.1 steps until the height is 8 or less.
    const struct
    {
        const char* text;
        int maxLines;
        float expectedHeight;
    } cases[] = {{"one line", 1, 20.0f}, {"one\ntwo\nthree", 3, 20.0f}, {"one\ntwo\nthree", 2, 8.0f}};
    for (const auto& c : cases)
    {
        ADrawable drawable = Spanning(200, 60);
        drawable.SetResizeFont(false);
        drawable.SetFont(juce::Font(20.0f));
        drawable.SetTextFitted(true, c.maxLines);
        juce::GlyphArrangement arrangement;
        const juce::Font font = drawable.LayoutFittedText(arrangement, c.text, 0, 0, 200, 60, true);
        // The tolerance is about half a shrink step of 0.1, so a result one step off fails.
        EXPECT_NEAR(font.getHeight(), c.expectedHeight, 0.06f) << c.text << " / " << c.maxLines;
    }

    // A multi-line text that does not fit is cut with "..." at a word.
    ADrawable drawable = Spanning(120, 40);
    drawable.SetResizeFont(false);
    drawable.SetFont(juce::Font(16.0f));
    drawable.SetTextJustification(juce::Justification::topLeft);
    juce::GlyphArrangement cut;
    float dy = 0.0f;
    const std::string text = "several words that need more lines than the box has";
    drawable.LayoutText(cut, text, 0, 0, 120, 40, true, dy);
    juce::String laidOut;
    // The arrangement holds glyphs and no string, so the visible text is put together again from
    // their characters.
    for (int i = 0; i < cut.getNumGlyphs(); ++i)
    {
        laidOut += juce::String::charToString(cut.getGlyph(i).getCharacter());
    }
    EXPECT_TRUE(laidOut.endsWith("...")) << laidOut;
    EXPECT_LT(laidOut.length(), static_cast<int>(text.size()));
    EXPECT_LE(cut.getBoundingBox(0, -1, true).getHeight(), 40.0f + 1.0f);

    juce::GlyphArrangement whole;
    drawable.LayoutText(whole, text, 0, 0, 120, 40, false, dy);
    // With the flag off nothing is cut, even though the text overflows the box: there is one glyph
    // for each character, spaces included.
    EXPECT_EQ(whole.getNumGlyphs(), static_cast<int>(text.size()));

    // Vertically centred text sits in the middle of its box.
    ADrawable centred = Spanning(200, 100);
    centred.SetResizeFont(false);
    centred.SetFont(juce::Font(16.0f));
    centred.SetText("two\nlines");
    centred.SetTextMultiline(true);
    // No justification is set, and the default centres both ways. The two lines are placed as one
    // block, whose middle is 100 / 2 = 50.
    const juce::Rectangle<float> bounds = centred.GetTextGlyphBounds(false);
    EXPECT_NEAR(bounds.getCentreY(), 50.0f, 1.0f) << bounds.toString();
}
