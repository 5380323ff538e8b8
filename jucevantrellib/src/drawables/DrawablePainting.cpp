/*
 * Paints a drawable in layers: background, border, then text. The background step snaps a
 * rectangle to physical pixels, fills it plainly or with a gradient, and adds a two-tone outline
 * when one is set; the border step also paints the inner shadow. Both take their place from
 * fractions of the parent's size and share one shape routine, so their corners follow the same
 * settings. Multi-line, fitted and glowing text is laid out as glyphs first. Each layer restores
 * the graphics state, so colours, clips and rotation don't leak into the next.
 */
#include "jucevantrellib/drawables/ADrawable.h"

#include "jucevantrellib/style/AColour.h"

#include "DeclarativeUI/UINumbers.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SaturatingTruncate;

namespace
{

// Closer ends than this make JUCE's linear gradient divide by zero; such a
// gradient covers nothing, so its far end's colour fills alone.
constexpr float kMinGradientLength = 0.01f;
// Shorter dashes never advance JUCE's dash iterator; more dashes than this
// on one border (a size or length far beyond any screen) are drawn solid.
constexpr float kMinDashLength = 0.1f;
constexpr float kMaxDashes = 100000.0f;

// Corner sizes below 0 (or NaN) from a description draw square corners:
// JUCE's shapes would turn them into huge coordinates.
float CornerPixels(float size)
{
    // The comparison is false for NaN, which therefore becomes 0; std::max(size, 0.0f) would pass
    // the NaN on.
    return size > 0.0f ? size : 0.0f;
}

void SetFill(juce::Graphics& g, juce::Colour c1, juce::Point<float> p1, juce::Colour c2,
             juce::Point<float> p2)
{
    if (p1.getDistanceFrom(p2) < kMinGradientLength)
    {
        g.setColour(c2);
        return;
    }
    g.setGradientFill(juce::ColourGradient(c1, p1, c2, p2, false));
}

juce::PathStrokeType OutlineStroke(float thickness)
{
    // Mitred joints keep square corners sharp, and butt ends stop exactly at the end point, so the
    // pieces of an outline meet without overlapping.
    return juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

// The open-bottom shape: rounded top corners, square bottom ones.
juce::Path OpenBottomShape(float x, float y, float w, float h, float cornerSize)
{
    // Height limits the vertical radius and width the horizontal one: with w = 100, h = 20 and a
    // corner size of 15, a is 10 and b is 15. The factor 0.45 gives nearly a quarter circle.
    const float a = std::min(0.5f * h, cornerSize);
    const float b = std::min(0.5f * w, cornerSize);
    juce::Path path;
    path.startNewSubPath(x, y + h);
    path.lineTo(x, y + a);
    path.cubicTo(x, y + 0.45f * a, x + 0.45f * b, y, x + b, y);
    path.lineTo(x + w - b, y);
    path.cubicTo(x + w - 0.45f * b, y, x + w, y + 0.45f * a, x + w, y + a);
    path.lineTo(x + w, y + h);
    path.closeSubPath();
    return path;
}

// Lines of a glyph layout: distinct tops of its glyphs.
int CountLines(juce::GlyphArrangement& arrangement)
{
    // Glyphs of one line share a top; cutting it to a whole number absorbs most tiny float
    // differences. No glyphs give 0.
    std::set<int32_t> tops;
    for (int i = 0; i < arrangement.getNumGlyphs(); ++i)
    {
        tops.insert(SaturatingTruncate<int32_t>(arrangement.getGlyph(i).getTop()));
    }
    return static_cast<int>(tops.size());
}

std::string UpperCased(std::string text)
{
    // Byte-wise and ASCII only, as the C locale does: UTF-8 sequences pass.
    for (char& c : text)
    {
        if (c >= 'a' && c <= 'z')
        {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

// Nested strokes whose accumulated opacity falls off as exp(-(i / s)^2).
void StrokeFalloff(juce::Graphics& g, const juce::Path& path, juce::Colour colour, int n, float s,
                   float thickness)
{
    // The widest stroke comes first. Each share is chosen so that, painted over the strokes below,
    // the opacity becomes a: previous + share * (1 - previous) = a. With n = 2 and s = 1 the
    // targets are 0.018, 0.368 and 1, and the shares 0.018, 0.356 and 1. The shares scale the
    // colour's own alpha. s must not be 0; both callers see to that.
    double previous = 0.0;
    for (int i = n; i >= 0; --i)
    {
        const double ratio = static_cast<double>(i) / s;
        const double a = std::exp(-(ratio * ratio));
        const double remaining = 1.0 - previous;
        // For a large s, exp rounds to 1 before i reaches 0; the test then avoids dividing by 0
        // and the remaining strokes add nothing.
        const double share = remaining > 0.0 ? (a - previous) / remaining : 0.0;
        g.setColour(colour.withMultipliedAlpha(static_cast<float>(share)));
        g.strokePath(path, juce::PathStrokeType(static_cast<float>(i) + thickness,
                                                juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        previous = a;
    }
}

} // namespace

// Used for both the fill and the border. Without mBorderBottom the corner flags are not looked at:
// both top corners are rounded and both bottom ones square.
juce::Path ADrawable::BackgroundShape(float x, float y, float w, float h, float cornerSize) const
{
    if (!mBorderBottom)
    {
        return OpenBottomShape(x, y, w, h, cornerSize);
    }
    juce::Path path;
    path.addRoundedRectangle(x, y, w, h, cornerSize, cornerSize, CornerTopLeft(), CornerTopRight(),
                             CornerBottomLeft(), CornerBottomRight());
    return path;
}

void ADrawable::Draw(juce::Graphics& g)
{
    DrawBackground(g, false, false, NoColour(), false);
    DrawBorder(g);
    DrawText(g, false);
}

// pressed affects only the outline, by swapping its light and dark sides; hovered counts only with
// useGradient and mGradientInvertOnHover. NoColour() as the override leaves mBgColour in use.
void ADrawable::DrawBackground(juce::Graphics& g, bool pressed, bool hovered, juce::Colour overrideColour,
                               bool useGradient)
{
    juce::Colour colour = mBgColour;
    if (overrideColour != NoColour())
    {
        colour = overrideColour;
    }
    if (colour.getAlpha() == 0)
    {
        // A fully transparent colour ends the call here, so the outline is dropped along with the
        // fill.
        return;
    }
    juce::Graphics::ScopedSaveState state(g);
    const float cs = CornerPixels(GetRoundedCornersSize());
    const float w = PixelWidth();
    const float h = PixelHeight();

    if (!useGradient)
    {
        g.setColour(colour);
    }
    else
    {
        // s is the part of the side over which the colour changes. For h = 40 and s = 0.5,
        // kGradientUp runs from y = 0 to 20 and kGradientDown from 40 to 20; the rest takes the
        // second colour.
        const float s = mGradientSize;
        juce::Point<float> p1;
        juce::Point<float> p2;
        switch (mGradientDirection)
        {
        case kGradientUp:
            p1 = {0.0f, 0.0f};
            p2 = {0.0f, h * s};
            break;
        case kGradientDown:
            p1 = {0.0f, h};
            p2 = {0.0f, (1.0f - s) * h};
            break;
        case kGradientLeft:
            p1 = {0.0f, 0.0f};
            p2 = {w * s, 0.0f};
            break;
        case kGradientRight:
            p1 = {w, 0.0f};
            p2 = {(1.0f - s) * w, 0.0f};
            break;
        default:
            // Both points stay at the origin, so SetFill paints the second colour alone.
            break;
        }
        if (hovered && mGradientInvertOnHover)
        {
            std::swap(p1, p2);
        }
        if (mGradientColour != NoColour())
        {
            SetFill(g, mGradientColour, p1, mBgColour, p2);
        }
        else
        {
            SetFill(g, colour.withMultipliedBrightness(1.1f), p1, colour.withMultipliedBrightness(0.9f), p2);
        }
    }

    // Left and top edges out to a physical pixel, right and bottom over the
    // last partly covered one.
    const float f = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The fraction cut off the left edge is added to the width before rounding up, or the right
    // edge would fall short. With f = 1.5, a left edge at 10.3 and w = 20, x0 is 15.45 and becomes
    // 15, and the width 30.45 becomes 31: the fill ends at physical 46, past the exact edge at
    // 45.45.
    const float x0 = static_cast<float>(mParentBounds.getWidth()) * mRelX * f;
    const float y0 = static_cast<float>(mParentBounds.getHeight()) * mRelY * f;
    const float x = std::trunc(x0) / f;
    const float y = std::trunc(y0) / f;
    const float wd = std::ceil(w * f + (x0 - std::trunc(x0))) / f;
    const float hd = std::ceil(h * f + (y0 - std::trunc(y0))) / f;

    // A square shape returns here, so the two-tone outline needs mRoundedCorners to be set.
    if (mRoundedCorners == 0)
    {
        g.fillRect(juce::Rectangle<float>(x, y, wd, hd));
        return;
    }
    g.fillPath(BackgroundShape(x, y, wd, hd, cs));

    juce::Colour light;
    if (mGradientVerticalOutline)
    {
        light = mBgColour.withMultipliedBrightness(1.3f);
    }
    else if (mGradientOutlineColour != NoColour())
    {
        light = mGradientOutlineColour;
    }
    else
    {
        return;
    }
    const juce::Colour dark = light.withMultipliedBrightness(0.4f);
    DrawOutline(g, light, dark, mGradientDown || pressed, 0.0f, 0.0f, wd, hd, cs);
}

void ADrawable::DrawOutline(juce::Graphics& g, juce::Colour light, juce::Colour dark, bool down, float x,
                            float y, float width, float height, float cornerSize)
{
    // Kept from before the swap, so the sides of the vertical outline look the same whether down
    // is set or not.
    const juce::Colour passedDark = dark;
    if (down)
    {
        std::swap(light, dark);
    }
    const float t = mGradientVerticalOutline ? 1.0f : (mBorder ? GetConfiguredBorderThickness() : 0.0f);
    // A stroke is centred on its path, so the path moves in by half the thickness. For width = 100
    // and t = 2 it runs from 1 to 99 and the ink from 0 to 100. The radius shrinks likewise: a
    // corner size of 8 leaves r = 7.
    const float xi = x + t / 2.0f;
    const float yi = y + t / 2.0f;
    const float wi = width - t;
    const float hi = height - t;
    const float right = xi + wi;
    const float bottom = yi + hi;
    const float r = std::min({0.5f * wi, 0.5f * hi, cornerSize - t / 2.0f});
    const float k = 0.45f * r;
    const juce::PathStrokeType stroke = OutlineStroke(t);

    auto line = [&](float ax, float ay, float bx, float by, juce::Colour colour)
    {
        juce::Path path;
        path.startNewSubPath(ax, ay);
        path.lineTo(bx, by);
        g.setColour(colour);
        g.strokePath(path, stroke);
    };
    // The gradient runs between the ends of the curve, so a corner blends the colours of the two
    // edges it joins.
    auto corner = [&](juce::Point<float> from, juce::Point<float> c1, juce::Point<float> c2,
                      juce::Point<float> to, juce::Colour start, juce::Colour end)
    {
        juce::Path path;
        path.startNewSubPath(from);
        path.cubicTo(c1, c2, to);
        SetFill(g, start, from, end, to);
        g.strokePath(path, stroke);
    };

    if (mGradientVerticalOutline)
    {
        const juce::Colour side = WithAlphaOf(passedDark, 0.8f);
        line(xi + r, yi, right - r, yi, light);
        line(xi + r, bottom, right - r, bottom, dark);
        corner({right - r, yi}, {right - k, yi}, {right, yi + k}, {right, yi + r}, light, side);
        corner({xi + r, yi}, {xi + k, yi}, {xi, yi + k}, {xi, yi + r}, light, side);
        line(right, yi + r, right, bottom - r, side);
        line(xi, yi + r, xi, bottom - r, side);
        corner({right, bottom - r}, {right, bottom - k}, {right - k, bottom}, {right - r, bottom}, side,
               dark);
        corner({xi, bottom - r}, {xi, bottom - k}, {xi + k, bottom}, {xi + r, bottom}, side, dark);
        return;
    }

    if (down)
    {
        // A band one pixel thick along the top, the upper right corner and the right side. Its
        // shadow, moved 1 px left and down, falls inside the shape and makes it look sunken; the
        // outline is stroked over it afterwards.
        juce::Path sliver;
        sliver.startNewSubPath(xi + r + 1.0f, yi);
        sliver.lineTo(right - r, yi);
        sliver.cubicTo(right - k, yi, right, yi + k, right, yi + r);
        sliver.lineTo(right, bottom - r - 1.0f);
        sliver.lineTo(right - 1.0f, bottom - r + 2.0f);
        sliver.lineTo(right - 1.0f, yi + r + 1.0f);
        sliver.cubicTo(right - 1.0f, yi + k + 1.0f, right - k - 1.0f, yi + 1.0f, right - r - 1.0f, yi + 1.0f);
        sliver.lineTo(xi + r - 2.0f, yi + 1.0f);
        sliver.closeSubPath();
        juce::DropShadow(WithAlphaOf(juce::Colours::black, 0.5f), 2, {-1, 1}).drawForPath(g, sliver);
    }

    // Light along top and right, dark along bottom and left, with blended corners at the lower
    // right and upper left, where the two tones meet. down has already swapped them.
    juce::Path a;
    a.startNewSubPath(xi + r, yi);
    a.lineTo(right - r, yi);
    a.cubicTo(right - k, yi, right, yi + k, right, yi + r);
    a.lineTo(right, bottom - r);
    g.setColour(light);
    g.strokePath(a, stroke);

    corner({right, bottom - r}, {right, bottom - k}, {right - k, bottom}, {right - r, bottom}, light, dark);

    juce::Path c;
    c.startNewSubPath(right - r, bottom);
    c.lineTo(xi + r, bottom);
    c.cubicTo(xi + k, bottom, xi, bottom - k, xi, bottom - r);
    c.lineTo(xi, yi + r);
    g.setColour(dark);
    g.strokePath(c, stroke);

    corner({xi, yi + r}, {xi, yi + k}, {xi + k, yi}, {xi + r, yi}, dark, light);
}

void ADrawable::DrawBorder(juce::Graphics& g)
{
    if (!mBorder)
    {
        return;
    }
    juce::Rectangle<float> rect;
    DrawBorderPath(g, mBorderColour, rect, GetConfiguredBorderThickness());
}

// rect is also an output: an empty one comes back holding the drawable's bounds. The stroke is
// drawn even when mBorder is off; only the inner shadow depends on it, so callers decide whether a
// border is wanted.
void ADrawable::DrawBorderPath(juce::Graphics& g, juce::Colour colour, juce::Rectangle<float>& rect, float t)
{
    if (rect.getWidth() <= 0.0f || rect.getHeight() <= 0.0f)
    {
        rect = {static_cast<float>(mParentBounds.getWidth()) * mRelX,
                static_cast<float>(mParentBounds.getHeight()) * mRelY, PixelWidth(), PixelHeight()};
    }
    juce::Graphics::ScopedSaveState state(g);
    const float cs = CornerPixels(GetRoundedCornersSize());
    g.setColour(colour);
    const float half = t / 2.0f;
    const float ix = rect.getX() + half;
    const float iy = rect.getY() + half;
    // A thickness above the size would make it negative: 10 wide with t = 12 gives 0, not -2.
    const float iw = std::max(rect.getWidth() - t, 0.0f);
    const float ih = std::max(rect.getHeight() - t, 0.0f);

    juce::Path path;
    if (mRoundedCorners == 0)
    {
        path.addRectangle(ix, iy, iw, ih);
    }
    else
    {
        path = BackgroundShape(ix, iy, iw, ih, cs);
    }

    const float radius = GetInnerShadowRadius();
    if (mBorder && radius > 0.0f)
    {
        switch (mInnerShadowMode)
        {
        case kInnerShadowDownPos:
            DrawSoftShadow(g, path, WithAlphaOf(juce::Colours::black, 0.3f), radius, t);
            break;
        case kInnerShadowBacklight:
            DrawSoftShadow(g, path, WithAlphaOf(mBgColour.darker(0.25f), 0.3f), radius, t);
            break;
        case kInnerShadowLinearBacklight:
        {
            const juce::Colour c1 = WithAlphaOf(mBgColour.darker(0.5f), 0.4f);
            const juce::Colour c0 = WithAlphaOf(c1, 0.0f);
            const float x = rect.getX();
            const float y = rect.getY();
            const float wr = rect.getWidth();
            const float hr = rect.getHeight();
            auto quad =
                [](juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, juce::Point<float> d)
            {
                juce::Path band;
                band.startNewSubPath(a);
                band.lineTo(b);
                band.lineTo(c);
                band.lineTo(d);
                band.closeSubPath();
                return band;
            };
            {
                // One gradient serves both bands. With radius = 10 and hr = 50, p is 0.2: the
                // colour fades out by 0.2, stays clear to 0.8 and is back at full strength at 1.
                const double p = std::clamp(std::min(1.0, static_cast<double>(radius) / hr), 0.0, 1.0);
                juce::ColourGradient gradient(c1, x, y, c1, x, y + hr, false);
                gradient.addColour(p, c0);
                gradient.addColour(1.0 - p, c0);
                g.setGradientFill(gradient);
                // The slanted ends run along the corner diagonals, where the left and right bands
                // below take over, so the corners are not darkened twice.
                g.fillPath(
                    quad({x, y}, {x + wr, y}, {x + wr - radius, y + radius}, {x + radius, y + radius}));
                g.fillPath(quad({x, y + hr}, {x + wr, y + hr}, {x + wr - radius, y + hr - radius},
                                {x + radius, y + hr - radius}));
            }
            {
                const double p = std::clamp(static_cast<double>(radius) / wr, 0.0, 1.0);
                juce::ColourGradient gradient(c1, x, y, c1, x + wr, y, false);
                gradient.addColour(p, c0);
                gradient.addColour(1.0 - p, c0);
                g.setGradientFill(gradient);
                g.fillPath(
                    quad({x, y}, {x, y + hr}, {x + radius, y + hr - radius}, {x + radius, y + radius}));
                g.fillPath(quad({x + wr, y}, {x + wr, y + hr}, {x + wr - radius, y + hr - radius},
                                {x + wr - radius, y + radius}));
            }
            break;
        }
        default:
            break;
        }
        // The linear mode leaves its gradient as the fill, so the border colour has to be set
        // again before the stroke.
        g.setColour(colour);
    }

    const juce::PathStrokeType stroke = OutlineStroke(t);
    const float dash = GetBorderDashLength();
    // A length that is NaN, infinite or too short gives a solid border. It is tested before the
    // division, so dash is at least 0.1 there; a 400 px path with dash = 4 counts 100, far below
    // the limit.
    if (mBorderDashed && std::isfinite(dash) && dash >= kMinDashLength &&
        path.getLength() / dash <= kMaxDashes)
    {
        const float pattern[] = {dash, dash};
        juce::Path dashed;
        stroke.createDashedStroke(dashed, path, pattern, 2);
        path = dashed;
    }
    g.strokePath(path, stroke);
}

void DrawSoftShadow(juce::Graphics& g, const juce::Path& path, juce::Colour colour, float radius,
                    float thickness)
{
    juce::Graphics::ScopedSaveState state(g);
    // Clipping to the path keeps the inner half of each stroke. With radius = 6 and thickness = 1,
    // the widest is 7 px and reaches 3.5 px inwards.
    g.reduceClipRegion(path);
    // Written as a negation so that NaN lands here too, instead of reaching the fall-off.
    if (!(radius > 0.0f))
    {
        // The limit of the fall-off as its width goes to 0: the line alone.
        g.setColour(colour);
        g.strokePath(path, juce::PathStrokeType(thickness, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
        return;
    }
    StrokeFalloff(g, path, colour, SaturatingTruncate<int32_t>(radius), 0.5f * radius, thickness);
}

juce::Font ADrawable::LayoutFittedText(juce::GlyphArrangement& arrangement, const std::string& text, int x,
                                       int y, int w, int h, bool shrink) const
{
    juce::Font font = GetFont();
    const juce::String string = juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
    auto layout = [&]()
    {
        // addFittedText appends, so the previous attempt has to go first; font is captured by
        // reference, so each pass sees the reduced height.
        arrangement.clear();
        arrangement.addFittedText(font, string, static_cast<float>(x), static_cast<float>(y),
                                  static_cast<float>(w), static_cast<float>(h),
                                  juce::Justification(mTextJustification), mFittedMaxLines,
                                  mFittedHorizontalSqueeze);
    };
    layout();
    if (shrink)
    {
        // From height 12 this takes about 40 passes at most. At 8 or below it stops even if there
        // are still too many lines, and the font returned has the height reached.
        while (CountLines(arrangement) > mFittedMaxLines && font.getHeight() > 8.0f)
        {
            font.setHeight(font.getHeight() - 0.1f);
            layout();
        }
    }
    return font;
}

void ADrawable::DrawText(juce::Graphics& g, bool useEllipsis)
{
    if (mText.empty() || !mTextDisplayed)
    {
        return;
    }
    juce::Graphics::ScopedSaveState state(g);
    g.setColour(mTextColour);
    g.setFont(GetFont());
    const std::string text = mUpperCase == 1 ? UpperCased(mText) : mText;
    const int x = GetTextX();
    const int y = GetTextY();
    const int w = GetTextWidth();
    const int h = GetTextHeight();

    if (mTextRotation != 0.0f && std::isfinite(mTextRotation))
    {
        // kRotateLeft turns about the box's top left corner, other styles about its centre. The
        // transform must be in place before any drawing; the saved state undoes it.
        const float px =
            mTextRotationStyle == kRotateLeft ? static_cast<float>(x) : static_cast<float>(x + w / 2);
        const float py =
            mTextRotationStyle == kRotateLeft ? static_cast<float>(y) : static_cast<float>(y + h / 2);
        g.addTransform(juce::AffineTransform::rotation(mTextRotation, px, py));
    }

    // The first matching style wins: multi-line text is neither shrunk nor given a glow, and
    // fitted text has no glow.
    if (mTextMultiline)
    {
        juce::GlyphArrangement arrangement;
        float dy = 0.0f;
        LayoutText(arrangement, text, x, y, w, h, useEllipsis, dy);
        arrangement.draw(g, juce::AffineTransform::translation(0.0f, dy));
    }
    else if (mTextFitted)
    {
        juce::GlyphArrangement arrangement;
        LayoutFittedText(arrangement, text, x, y, w, h, true);
        arrangement.draw(g);
    }
    else if (mTextGlow && mTextColour.getAlpha() != 0)
    {
        juce::GlyphArrangement arrangement;
        LayoutFittedText(arrangement, text, x, y, w, h, false);
        juce::Path path;
        arrangement.createPath(path);
        // With h = 20, d is 10 and s is 5: eleven faint strokes, from 11 px wide down to 1, under
        // the filled glyphs. The test on s keeps StrokeFalloff from dividing by 0.
        const float d = static_cast<float>(h) / 2.0f;
        const float s = d / 2.0f;
        if (s > 0.0f)
        {
            StrokeFalloff(g, path, WithAlphaOf(mTextColour, 0.07f), SaturatingTruncate<int32_t>(d), s, 1.0f);
        }
        g.setColour(mTextColour);
        g.fillPath(path);
    }
    else
    {
        g.drawText(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())), x, y, w, h,
                   juce::Justification(mTextJustification), useEllipsis);
    }
}

void ADrawable::LayoutText(juce::GlyphArrangement& arrangement, const std::string& text, int x, int y, int w,
                           int h, bool truncate, float& dy) const
{
    const juce::Font font = GetFont();
    // Laid out from y = 0; dy later brings it to its place. The arrangement must come in empty,
    // since glyph 0 is taken as the start of the text.
    arrangement.addJustifiedText(font, juce::String::fromUTF8(text.data(), static_cast<int>(text.size())),
                                 static_cast<float>(x), 0.0f, static_cast<float>(w),
                                 juce::Justification(mTextJustification));
    const int count = arrangement.getNumGlyphs();
    if (truncate && count > 0)
    {
        const float top = arrangement.getGlyph(0).getTop();
        int first = -1;
        for (int i = 0; i < count; ++i)
        {
            if (arrangement.getGlyph(i).getBottom() > top + static_cast<float>(h))
            {
                first = i;
                break;
            }
        }
        if (first > 0)
        {
            // The dots must end within the box: with x = 10, w = 100 and dots 12 wide, the kept
            // text has to end before 98. If the last fitting glyph ends later, the search goes
            // back to a space and cuts before it.
            const float room = static_cast<float>(x + w - font.getStringWidth("..."));
            int cutAfter = -1;
            if (arrangement.getGlyph(first - 1).getRight() < room)
            {
                cutAfter = first - 1;
            }
            else
            {
                for (int k = first - 1; k > 0; --k)
                {
                    const juce::PositionedGlyph& glyph = arrangement.getGlyph(k);
                    if (glyph.isWhitespace() && glyph.getRight() < room)
                    {
                        cutAfter = k - 1;
                        break;
                    }
                }
            }
            // At least two glyphs must stay; otherwise the text is left whole, without dots.
            if (cutAfter >= 1)
            {
                const juce::PositionedGlyph& last = arrangement.getGlyph(cutAfter);
                // Read before the removal, since last refers to a glyph inside the arrangement
                // being changed.
                const float right = last.getRight();
                const float baseline = last.getBaselineY();
                arrangement.removeRangeOfGlyphs(cutAfter + 1, -1);
                arrangement.addLineOfText(font, "...", right, baseline);
            }
        }
    }
    const juce::Rectangle<float> box = arrangement.getBoundingBox(0, -1, true);
    // Moves the top of the text to y, then down by its share of the spare height. With y = 5, a
    // box top of -10, h = 40 and a text height of 20, dy is 15 for top, 35 for bottom and 25 for
    // centred text. Text taller than h moves up instead.
    dy = static_cast<float>(y) - box.getY();
    const int boxHeight = SaturatingTruncate<int32_t>(box.getHeight());
    if ((mTextJustification & juce::Justification::bottom) != 0)
    {
        dy += static_cast<float>(h - boxHeight);
    }
    else if ((mTextJustification & juce::Justification::verticallyCentred) != 0)
    {
        dy += static_cast<float>((h - boxHeight) / 2);
    }
}

juce::Rectangle<float> ADrawable::GetTextGlyphBounds(bool truncate) const
{
    juce::GlyphArrangement arrangement;
    float dy = 0.0f;
    // Uses the same layout as multi-line drawing, so the result is where that text lands before
    // rotation; mText is measured as stored, without upper-casing.
    LayoutText(arrangement, mText, GetTextX(), GetTextY(), GetTextWidth(), GetTextHeight(), truncate, dy);
    return arrangement.getBoundingBox(0, -1, true).translated(0.0f, dy);
}

} // namespace Vantrel::JuceVantrelLib
