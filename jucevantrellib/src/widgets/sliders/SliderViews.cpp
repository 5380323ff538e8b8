/*
 * Draws two slider styles, a rotary knob and a straight bar, and handles the mouse, cursor and
 * repaint work that goes with them. Attributes are read first into sizes and colours; the paint
 * methods then turn values in the range 0 to 1 into ring angles or bar rectangles through the SL
 * geometry helpers. In the knob, mouse movement sets mHoverZone, which then steers colours, glow,
 * cursor and the choice of edited parameter. The repaint methods rebuild the marker or ring shapes
 * from the same sizes, so a change to a drawn shape must be matched in the area that gets
 * invalidated. The knob also keeps a rendered feedback image and reuses it while its inputs stay
 * the same.
 */
#include "jucevantrellib/widgets/sliders/SliderViews.h"

#include "widgets/sliders/SliderViewsInternal.h"

namespace Vantrel::JuceVantrelLib
{

using namespace SliderViewDetail;

// Rounds the left and top down and the right and bottom up, so partly covered pixels are included
// when the result is used for repainting. For example, x from 1.2 to 3.1 becomes 1 to 4, a width
// of 3. Rounding the width by itself could lose the last pixel column.
juce::Rectangle<int> OutwardRect(juce::Rectangle<float> r)
{
    const int x0 = static_cast<int>(std::floor(r.getX()));
    const int y0 = static_cast<int>(std::floor(r.getY()));
    const int x1 = static_cast<int>(std::ceil(r.getRight()));
    const int y1 = static_cast<int>(std::ceil(r.getBottom()));
    return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------- SoftKnob

void SoftKnob::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    // Both slot lambdas capture a bare this, so they must not be called once the knob has been
    // destroyed.
    RegisterSlot<void(const std::string&)>("SetBorderHoverColor", e_void_string,
                                           [this](const std::string& text)
                                           {
                                               mBorderHoverColour = ColourFromHexStringOr(text);
                                               repaint();
                                           });
    RegisterSlot<void(int)>("ShowSpanOutline", e_void_int,
                            [this](int v)
                            {
                                mShowSpanOutline = v != 0;
                                repaint();
                            });
    const XmlNode* style = StyleOf(node, shared);
    mAngle = FloatAttr("angle", node, style, mAngle, shared);
    mRadius = FloatAttr("radius", node, style, mRadius, shared);
    mRingThickness = FloatAttr("ring-thickness", node, style, mRingThickness, shared);
    mInnerRingThickness = FloatAttr("inner-ring-thickness", node, style, mInnerRingThickness, shared);
    mBipolar = BoolAttr("bipolar", node, style, false, shared);
    mShowSpanOutline = BoolAttr("show-span-outline", node, style, false, shared);
    mSpanGlow = FloatAttr("span-glow", node, style, 0.0f, shared);
    mSpanHoverGlow = FloatAttr("span-hover-glow", node, style, mSpanGlow, shared);
    mCentreColour = ColourAttr("center-color", node, style, kUnset, shared);
    mCentreHoverColour = ColourAttr("center-hover-color", node, style, kUnset, shared);
    // Must be taken before the fallback below overwrites the hover colour. It lets mHasCentre tell
    // a hover colour that was really given from one copied from the centre colour.
    const bool hoverGiven = mCentreHoverColour != kUnset;
    if (!hoverGiven)
    {
        mCentreHoverColour = mCentreColour;
    }
    mCentreValueColour = ColourAttr("center-value-color", node, style, kUnset, shared);
    mCentreValueMinColour = ColourAttr("center-value-min-color", node, style, mCentreValueColour, shared);
    mCentreValueMaxColour = ColourAttr("center-value-max-color", node, style, mCentreValueColour, shared);
    mCentreValueThickness = FloatAttr("center-value-thickness", node, style, mCentreValueThickness, shared);
    mCentreValueWidth = FloatAttr("center-value-width", node, style, mCentreValueWidth, shared);
    const float centreSize = FloatAttr("center-size", node, style, 0.0f, shared);
    mCentreShadow = BoolAttr("center-shadow", node, style, false, shared);
    mCentreHoverShadow = BoolAttr("center-hover-shadow", node, style, mCentreShadow, shared);
    mShadowColour = ColourAttr("shadow-color", node, style, mShadowColour, shared);
    mShadowHoverColour = ColourAttr("shadow-hover-color", node, style, mShadowColour, shared);
    mBorderHoverColour = ColourAttr("border-hover-color", node, style, mBorderHoverColour, shared);
    mHoverColourOnRing = BoolAttr("hover-color-on-ring", node, style, mHoverColourOnRing, shared);
    mMaxAngleColour = ColourAttr("max-angle-color", node, style, mMaxAngleColour, shared);
    // Any one of centre colour, hover colour or value line colour gives the knob a centre. This
    // flag switches on zone tracking in mouseMove and changes the band thickness used by
    // DrawRange.
    mHasCentre = mCentreColour != kUnset || hoverGiven || mCentreValueColour != kUnset;
    // Ring thickness and centre size are settled together, from the two raw attributes, and the
    // results replace the raw values. The paint and hit-test code relies on these final fractions
    // of the ring radius, so this has to come after both attributes are read.
    const SL::SRingSizes sizes = SL::DeriveRingSizes(mRingThickness, centreSize);
    mRingThickness = sizes.mRingThickness;
    mCentreSize = sizes.mCentreSize;
}

// Common painter for the ring pieces. Start and length are fractions of the knob's sweep, and a
// negative length runs backwards from start. Outer and thickness are multiples of the ring radius,
// so outer 1 with thickness 0.2 covers 0.8 to 1.0 radii. Glow is given unscaled and multiplied by
// HeightScale here.
void SoftKnob::DrawRingSegment(juce::Graphics& g, juce::Colour colour, bool filled, bool clamp, float start,
                               float length, float outer, float thickness, float strokeWidth, float glow)
{
    // Besides skipping invisible work, this keeps the division by outer further down away from
    // zero.
    if (outer <= 0.0f || colour.isTransparent())
    {
        return;
    }
    const SL::SSegment segment = SL::RingSegment(start, length, mAngle, clamp, mValueWrap);
    if (!segment.mDraw)
    {
        return;
    }
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    const float r = ring.mR * outer;
    juce::Path path;
    // The last argument is the size of the hole relative to the outer radius. With outer 1.45 and
    // thickness 0.3 it is about 0.79, which puts the inner edge at 1.15 ring radii. A thickness
    // larger than outer is held at 0 and gives a full pie slice.
    path.addPieSegment(ring.mCx - r, ring.mCy - r, 2.0f * r, 2.0f * r, segment.mA1, segment.mA2,
                       std::max(0.0f, 1.0f - thickness / outer));
    g.setColour(colour);
    const float s = HeightScale();
    ALookAndFeel* lookAndFeel = ALookAndFeel::GetInstance();
    if (filled)
    {
        // Without a look-and-feel instance the glow is dropped but the shape is still drawn
        // plainly.
        if (glow > 0.0f && lookAndFeel != nullptr)
        {
            lookAndFeel->FillPathWithGlow(g, path, colour, glow * s);
        }
        else
        {
            g.fillPath(path);
        }
    }
    else if (glow > 0.0f && lookAndFeel != nullptr)
    {
        lookAndFeel->StrokePathWithGlow(g, path, colour, strokeWidth, glow * s);
    }
    else
    {
        g.strokePath(path, juce::PathStrokeType(strokeWidth, juce::PathStrokeType::mitered,
                                                juce::PathStrokeType::butt));
    }
    // RingSegment can hand back a second piece to draw. It goes through this method again, filled
    // and without glow, even when the first piece was stroked or glowing.
    if (segment.mExtra)
    {
        DrawRingSegment(g, colour, true, true, segment.mExtraStart, segment.mExtraLength, outer, thickness,
                        1.0f, 0.0f);
    }
}

// Paints from back to front: background image, end ticks, centre disc with its value line, ring
// background, border, value arc, then one tint over the whole ring. Moving a step changes what
// covers what; the tint in particular has to come last to colour the value arc as well as the ring
// background.
void SoftKnob::DrawContent(juce::Graphics& g)
{
    PaintBackground(g);
    const float rt = mRingThickness;
    if (!mMaxAngleColour.isTransparent())
    {
        // Two short ticks outside the ring mark the ends of the sweep, covering 0 to 0.016 and
        // 0.984 to 1. Since outer is 1.15 + 1.5 * rt and thickness is 1.5 * rt, the inner edge
        // stays at 1.15 ring radii whatever the ring thickness.
        DrawRingSegment(g, mMaxAngleColour, true, false, 0.0f, 0.016f, 1.15f + 1.5f * rt, 1.5f * rt, 1.0f,
                        0.0f);
        DrawRingSegment(g, mMaxAngleColour, true, false, 0.984f, 0.016f, 1.15f + 1.5f * rt, 1.5f * rt, 1.0f,
                        0.0f);
    }
    const bool enabled = isEnabled();
    // A drag counts as hover, so the highlight stays while the pointer leaves the knob with the
    // button held.
    const bool hovered = IsHovered() || mDragged;
    const bool active = hovered && enabled;
    // The centre is highlighted in both the centre zone and kZoneNone. The border test below works
    // the other way round and accepts the ring zone and kZoneNone, so with no zone set both parts
    // light up.
    const bool highlighted = active && mHoverZone != kZoneRing;
    PaintOverlays(g, highlighted, enabled);
    const uint32_t shown = ShownParamId();
    const float v = DisplayValueOf(shown);
    DrawRingSegment(g, GetBgColour(), true, true, 0.0f, 1.0f, 1.0f, rt, 1.0f, 0.0f);
    if (GetBorder())
    {
        if (active && mHoverZone != kZoneCentre && mBorderHoverColour != kUnset)
        {
            DrawRingSegment(g, mBorderHoverColour, false, true, 0.0f, 1.0f, 1.0f, rt, GetBorderThickness(),
                            0.0f);
        }
        else if (!GetBorderColour().isTransparent())
        {
            DrawRingSegment(g, GetBorderColour(), false, true, 0.0f, 1.0f, 1.0f, rt, GetBorderThickness(),
                            0.0f);
        }
    }
    if (mDisplayMode != 2)
    {
        if (mBipolar)
        {
            // The bipolar arc starts in the middle and takes a signed length: v = 0.25 gives -0.25
            // and runs back from 0.5 to 0.25, while v = 0.75 runs forward to 0.75.
            DrawRingSegment(g, GetFgColour(), true, true, 0.5f, v - 0.5f, 1.0f, rt, 1.0f, 0.0f);
        }
        else
        {
            DrawRingSegment(g, GetFgColour(), true, true, 0.0f, v, 1.0f, rt, 1.0f, 0.0f);
        }
    }
    // The tint is built in layers: hover colour at the bottom, the parameter's overlay above it,
    // and the disable colour on top when the knob is disabled.
    const juce::Colour overlay = OverlayColourOf(shown);
    juce::Colour c = overlay;
    if (active && (mHoverZone == kZoneNone || (mHoverZone == kZoneRing && mHoverColourOnRing)))
    {
        c = GetHoverColour().overlaidWith(overlay);
    }
    if (!enabled && !GetDisableColour().isTransparent())
    {
        c = c.overlaidWith(GetDisableColour());
    }
    // When neither foreground nor background is visible the tint is skipped, since it would
    // otherwise make a deliberately invisible ring appear.
    if (!c.isTransparent() && (!GetFgColour().isTransparent() || !GetBgColour().isTransparent()))
    {
        DrawRingSegment(g, c, true, true, 0.0f, 1.0f, 1.0f, rt, 1.0f, 0.0f);
    }
}

void SoftKnob::PaintBackground(juce::Graphics& g)
{
    if (juce::Image* image = GetBackgroundImage(); image != nullptr && image->isValid())
    {
        g.setOpacity(1.0f);
        g.drawImage(*image, 0, 0, getWidth(), getHeight(), 0, 0, image->getWidth(), image->getHeight());
    }
}

// Draws the centre disc and its shadow, then the value line. The line is drawn even when the disc
// colour is transparent, so a knob can show a value line with no disc behind it.
void SoftKnob::PaintOverlays(juce::Graphics& g, bool highlighted, bool enabled)
{
    const juce::Colour overlay = OverlayColourOf(ShownParamId());
    juce::Colour c = highlighted ? mCentreHoverColour : mCentreColour;
    if (!c.isTransparent())
    {
        c = WithDisabled(c.overlaidWith(overlay), !enabled && !GetDisableColour().isTransparent(),
                         GetDisableColour());
        const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
        const float rc = mCentreSize * ring.mR;
        juce::Path disc;
        disc.addEllipse(ring.mCx - rc, ring.mCy - rc, 2.0f * rc, 2.0f * rc);
        if (mCentreShadow || (mCentreHoverShadow && highlighted))
        {
            // The shadow's blur radius and its offset to the right and down share this one value,
            // 4 pixels at scale 1 and 6 at scale 1.5.
            const int k = juce::roundToInt(4.0f * GetScale());
            juce::Graphics::ScopedSaveState state(g);
            // Under a translucent disc the shadow would show through and darken it. The rectangle
            // and the disc are combined with the even-odd rule, which leaves the area outside the
            // disc as the clip region. The saved state ends with this block, so the clip is gone
            // before the disc itself is filled.
            if (!c.isOpaque())
            {
                juce::Path outside;
                outside.addRectangle(getLocalBounds().toFloat());
                outside.addPath(disc);
                outside.setUsingNonZeroWinding(false);
                g.reduceClipRegion(outside);
            }
            juce::DropShadow(highlighted ? mShadowHoverColour : mShadowColour, k, {k, k})
                .drawForPath(g, disc);
        }
        g.setColour(c);
        g.fillPath(disc);
    }
    DrawCenterValueLine(g, overlay);
}

// Draws a short radial line at the rim of the centre disc as a pointer. It follows CurrentParamId,
// whereas the ring follows ShownParamId, so the two can show different parameters.
void SoftKnob::DrawCenterValueLine(juce::Graphics& g, juce::Colour overlay)
{
    if (mCentreValueColour == kUnset)
    {
        return;
    }
    const float v = DisplayValueOf(CurrentParamId());
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    // The line starts slightly outside the disc, at 1.05 times its radius, and runs inwards by the
    // fraction mCentreValueWidth. Its stroke width is also a fraction of that outer radius, so the
    // pointer scales with the knob.
    const float ro = mCentreSize * 1.05f * ring.mR;
    const float ri = (1.0f - mCentreValueWidth) * ro;
    const float theta = SL::RingAngle(v, mAngle);
    // The base colour applies at the middle and blends towards the min or max colour at the ends.
    // At v = 0.25 the weight is 1 - 0.5 = 0.5, halfway to the min colour; at v = 0 it is 1, the
    // full min colour. Both branches meet at v = 0.5 with weight 0, so there is no jump.
    juce::Colour c = v < 0.5f ? mCentreValueColour.interpolatedWith(mCentreValueMinColour, 1.0f - 2.0f * v)
                              : mCentreValueColour.interpolatedWith(mCentreValueMaxColour, 2.0f * v - 1.0f);
    c = c.overlaidWith(overlay).overlaidWith(isEnabled() ? kUnset : GetDisableColour());
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    SL::RingPoint(ring, theta, ro, x1, y1);
    SL::RingPoint(ring, theta, ri, x2, y2);
    g.setColour(c);
    g.drawLine(x1, y1, x2, y2, ro * mCentreValueThickness);
}

// Returns a square of the given size placed around the point at 0.8 ring radii for the value,
// which is first held to 0 to 1. Half the size uses integer division, so a size of 9 is shifted by
// 4 pixels rather than 4.5.
juce::Rectangle<float> SoftKnob::GetValueRectangle(int size, float value)
{
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    float x = 0.0f, y = 0.0f;
    SL::RingPoint(ring, SL::RingAngle(std::clamp(value, 0.0f, 1.0f), mAngle), 0.8f * ring.mR, x, y);
    const auto half = static_cast<float>(size / 2);
    return {x - half, y - half, static_cast<float>(size), static_cast<float>(size)};
}

// Draws a span that begins at start and extends by a signed length, optionally mirrored to the
// other side of start. The glow grows to the hover value while the pointer is in the ring zone of
// an enabled knob.
void SoftKnob::DrawValueArc(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float start,
                            float length, bool twoSided)
{
    const juce::Colour c = WithDisabled(colour.overlaidWith(overlay), !isEnabled(), GetDisableColour());
    const float glow = isEnabled() && mHoverZone == kZoneRing ? mSpanHoverGlow : mSpanGlow;
    const float rt = mRingThickness;
    const float irt = mInnerRingThickness;
    // Centres the thinner span inside the ring band. With rt = 0.3 and irt = 0.1, e is 0.9, so the
    // span covers 0.8 to 0.9 inside a ring of 0.7 to 1.0 and leaves 0.1 on both sides.
    const float e = 1.0f - 0.5f * (rt - irt);
    if (length != 0.0f)
    {
        if (!twoSided)
        {
            DrawRingSegment(g, c, true, true, start, length, e, irt, 1.0f, glow);
        }
        else if (length > 0.0f)
        {
            // Both halves keep a gap of 0.0125 from start, which leaves the centre of the span
            // free. The length is shortened by the same amount so the far end stays in place: 0.2
            // becomes 0.1875 and still ends at start + 0.2. Very short spans are held at 0.01 so
            // they stay visible. The negative branch does the same with signs reversed.
            const float l = std::max(length - 0.0125f, 0.01f);
            DrawRingSegment(g, c, true, true, start + 0.0125f, l, e, irt, 1.0f, glow);
            DrawRingSegment(g, c, true, true, start - 0.0125f, -l, e, irt, 1.0f, glow);
        }
        else
        {
            const float l = std::min(length + 0.0125f, -0.01f);
            DrawRingSegment(g, c, true, true, start - 0.0125f, l, e, irt, 1.0f, glow);
            DrawRingSegment(g, c, true, true, start + 0.0125f, -l, e, irt, 1.0f, glow);
        }
    }
    // The outline is a thin arc along the middle of the ring band, broken around start. For start
    // = 0.5 it runs from 0 to 0.4875 and from 0.5125 to 1. A side with no room beyond the gap is
    // left out. It is drawn even for a zero-length span.
    if (mShowSpanOutline)
    {
        const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
        const float r = (1.0f - 0.5f * rt) * ring.mR;
        auto outline = [&](float from, float to)
        {
            juce::Path path;
            path.addCentredArc(ring.mCx, ring.mCy, r, r, 0.0f,
                               SL::ClampAngle(SL::RingAngle(from, mAngle), mAngle),
                               SL::ClampAngle(SL::RingAngle(to, mAngle), mAngle), true);
            ALookAndFeel* lookAndFeel = ALookAndFeel::GetInstance();
            if (glow > 0.0f && lookAndFeel != nullptr)
            {
                lookAndFeel->StrokePathWithGlow(g, path, c, 1.0f, glow * HeightScale());
            }
            else
            {
                g.setColour(c);
                g.strokePath(path, juce::PathStrokeType(1.0f));
            }
        };
        if (start > 0.0125f)
        {
            outline(0.0f, start - 0.0125f);
        }
        if (start < 0.9875f)
        {
            outline(start + 0.0125f, 1.0f);
        }
    }
}

// Marks a range on the inside of the ring. The second flag adds a soft halo behind it and the
// first adds ticks at both ends. A reversed range draws nothing, while from equal to to still goes
// through.
void SoftKnob::DrawRange(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float from, float to,
                         std::pair<bool, bool> flags)
{
    if (from > to)
    {
        return;
    }
    const juce::Colour c = WithDisabled(colour.overlaidWith(overlay), !isEnabled(), GetDisableColour());
    const float rt = mRingThickness;
    if (flags.second)
    {
        const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
        // The halo reaches from 1 - 2 * rt out to k, with k capped by 1 / mRadius; the small floor
        // avoids dividing by zero. A segment of no thickness is placed midway and its glow spans
        // the whole distance. With rt = 0.2 and mRadius = 0.5, k is 1.4, the segment sits at 1.0
        // and the glow is 0.8 ring radii.
        const float k = std::min(2.0f * rt + 1.0f, 1.0f / std::max(mRadius, 1e-6f));
        DrawRingSegment(g, c.withMultipliedAlpha(0.5f), true, true, from, to - from,
                        (k + 1.0f - 2.0f * rt) / 2.0f, 0.0f, 1.0f,
                        (k - (1.0f - 2.0f * rt)) * ring.mR / HeightScale());
    }
    // With a centre, t is the free gap between the ring and the disc, and the band takes half of
    // it. For rt = 0.2 and a centre size of 0.5, t is 0.3 and the band covers 0.63 to 0.78, the
    // 0.02 being a small gap to the ring.
    const float t = mHasCentre ? (1.0f - rt - mCentreSize) : rt;
    DrawRingSegment(g, c, true, true, from, to - from, 1.0f - rt - 0.02f, t / 2.0f, 1.0f, 0.0f);
    // The ticks sit outside the ring from 1.1 radii outwards, so they are drawn just for a radius
    // setting below 1. They are 0.02 wide, centred on the range ends, and passed with clamp off so
    // that half of a tick may lie past the end of the sweep.
    if (flags.first && mRadius < 1.0f)
    {
        DrawRingSegment(g, c, true, false, from - 0.01f, 0.02f, 1.1f + 1.5f * t / 2.0f, 1.5f * t / 2.0f, 1.0f,
                        0.0f);
        DrawRingSegment(g, c, true, false, to - 0.01f, 0.02f, 1.1f + 1.5f * t / 2.0f, 1.5f * t / 2.0f, 1.0f,
                        0.0f);
    }
}

// Builds the centre line of the value marker, an arc reaching 0.015 to either side of the value
// along the middle of the ring band. DrawValueMarker strokes it and RepaintValues takes its
// bounds, so drawing and invalidation stay in step.
juce::Path SoftKnob::MarkerPath(float value)
{
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    const float r = (1.0f - 0.5f * mRingThickness) * ring.mR;
    juce::Path path;
    path.addCentredArc(ring.mCx, ring.mCy, r, r, 0.0f,
                       SL::ClampAngle(SL::RingAngle(value - 0.015f, mAngle), mAngle),
                       SL::ClampAngle(SL::RingAngle(value + 0.015f, mAngle), mAngle), true);
    return path;
}

void SoftKnob::DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value, int)
{
    const juce::Colour c = WithDisabled(colour.overlaidWith(overlay), !isEnabled(), GetDisableColour());
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    g.setColour(c);
    // The stroke is as wide as the ring band, which turns the thin arc into a block filling the
    // ring from edge to edge. Butt ends keep it from growing past the arc's angles.
    g.strokePath(MarkerPath(value),
                 juce::PathStrokeType(mRingThickness * ring.mR, juce::PathStrokeType::mitered,
                                      juce::PathStrokeType::butt));
}

void SoftKnob::RepaintValues(float a, float b)
{
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    // The path is just the centre line, so its bounds must grow to include the stroke. Half the
    // band thickness is what the stroke needs; using all of it leaves room for soft edges.
    const float grow = ring.mR * mRingThickness;
    for (float value : {a, b})
    {
        juce::Rectangle<float> bounds = MarkerPath(value).getBounds().expanded(grow);
        bounds.setSize(std::max(bounds.getWidth(), 0.0f), std::max(bounds.getHeight(), 0.0f));
        repaint(OutwardRect(bounds));
    }
}

juce::Rectangle<int> SoftKnob::GetRingRangeBounds(std::pair<float, float> range)
{
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    const float rm = (1.0f - 0.5f * mRingThickness) * ring.mR;
    const float hb = ring.mR * mRingThickness * 0.5f;
    auto point = [&](float v)
    {
        float x = 0.0f, y = 0.0f;
        SL::RingPoint(ring, SL::RingAngle(v, mAngle), rm, x, y);
        return juce::Point<float>(x, y);
    };
    const float pi = juce::MathConstants<float>::pi;
    juce::Rectangle<float> bounds = juce::Rectangle<float>(point(range.first), point(range.second));
    // An arc can bulge past the box spanned by its two end points where it passes the far left,
    // the top or the far right of the circle. These are the values at angles -pi/2, 0 and pi/2.
    // For mAngle = 3pi/4 they come to about 0.167, 0.5 and 0.833, and those strictly inside the
    // range are considered.
    for (float extreme :
         {(mAngle - pi / 2.0f) / (2.0f * mAngle), 0.5f, (mAngle + pi / 2.0f) / (2.0f * mAngle)})
    {
        if (extreme > range.first && extreme < range.second)
        {
            bounds =
                bounds.getUnion(juce::Rectangle<float>(point(extreme), point(extreme)).withSize(1.0f, 1.0f));
        }
    }
    // The points lie on the middle of the band, so half its thickness is added, plus one pixel for
    // smoothed edges.
    bounds = bounds.expanded(hb + 1.0f);
    bounds.setSize(std::max(bounds.getWidth(), 0.0f), std::max(bounds.getHeight(), 0.0f));
    return OutwardRect(bounds);
}

// Joins the areas of both ranges and issues a single repaint. An area without width or height is
// passed over, and nothing is invalidated if both are.
void SoftKnob::RepaintRing(std::pair<float, float> p, std::pair<float, float> q)
{
    const juce::Rectangle<int> a = GetRingRangeBounds(p);
    const juce::Rectangle<int> b = GetRingRangeBounds(q);
    juce::Rectangle<int> area;
    for (const juce::Rectangle<int>& r : {a, b})
    {
        if (r.getWidth() > 0 && r.getHeight() > 0)
        {
            area = area.isEmpty() ? r : area.getUnion(r);
        }
    }
    if (!area.isEmpty())
    {
        repaint(area);
    }
}

// Fills an image of the component's size with the feedback colours by angle. It is costly because
// it visits the pixels one by one, which is why DrawFeedbackValue caches the result. The image is
// at least 1 by 1 pixel, but a component with no size gets no pixels written.
void SoftKnob::RenderFeedbackBand(const SFeedbackSummary& summary, juce::Colour colour)
{
    ++mFeedbackRenders;
    const int w = getWidth();
    const int h = getHeight();
    mFeedbackBand = juce::Image(juce::Image::ARGB, std::max(w, 1), std::max(h, 1), true);
    const SL::SRing ring = SL::RingGeometry(w, h, mRadius, mAngle);
    const juce::Colour c1 = colour.withAlpha(summary.mLowerAlpha);
    const juce::Colour c2 = colour.withAlpha(summary.mUpperAlpha);
    const float a0 = SL::ClampAngle(SL::RingAngle(summary.mLower, mAngle), mAngle);
    const float a1 = SL::ClampAngle(SL::RingAngle(summary.mUpper, mAngle), mAngle);
    const float am = SL::ClampAngle(SL::RingAngle(summary.mCurrent, mAngle), mAngle);
    // One extra pixel is coloured inside and outside the band, so the smoothed edges of the later
    // stroke pick up colour rather than empty pixels.
    const float inner = std::max((1.0f - mRingThickness) * ring.mR - 1.0f, 0.0f);
    const float outer = ring.mR + 1.0f;
    juce::Image::BitmapData pixels(mFeedbackBand, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const float dx = static_cast<float>(x) - ring.mCx;
            // The y difference is flipped and atan2 gets dx first, so the angle is 0 at the top
            // and grows clockwise, matching the ring angles.
            const float dy = ring.mCy - static_cast<float>(y);
            const float d2 = dx * dx + dy * dy;
            if (d2 < inner * inner || d2 > outer * outer)
            {
                continue;
            }
            const float alpha = std::atan2(dx, dy);
            juce::Colour c;
            // The colour has the lower alpha up to a0, rises to the full colour at am, then fades
            // to the upper alpha at a1. With a0 = -1 and am = 0, an angle of -0.25 is 0.75 of the
            // way to the full colour. Angles outside the band keep the end colours, and the stroke
            // in DrawFeedbackValue trims them away.
            if (alpha <= a0)
            {
                c = c1;
            }
            else if (alpha >= a1)
            {
                c = c2;
            }
            else if (alpha < am)
            {
                c = c1.interpolatedWith(colour, am > a0 ? (alpha - a0) / (am - a0) : 1.0f);
            }
            else
            {
                c = colour.interpolatedWith(c2, a1 > am ? (alpha - am) / (a1 - am) : 1.0f);
            }
            pixels.setPixelColour(x, y, c);
        }
    }
}

// Draws the marker for the current value, then the feedback band over it. A lower bound above the
// upper bound means there is no band, so just the marker appears.
void SoftKnob::DrawFeedbackValue(juce::Graphics& g, const SFeedbackSummary& summary, juce::Colour colour,
                                 juce::Colour overlay, int paramId)
{
    DrawValueMarker(g, colour, overlay, summary.mCurrent, paramId);
    if (summary.mLower > summary.mUpper)
    {
        return;
    }
    // Holds the inputs RenderFeedbackBand depends on; a new input there must be added here or an
    // outdated image will be reused. The colour is split into two 16-bit halves because a float
    // cannot hold every 32-bit integer exactly: 0xFF336699 is stored as 0xFF33 and 0x6699.
    const std::array<float, 12> key{static_cast<float>(getWidth()),
                                    static_cast<float>(getHeight()),
                                    mRadius,
                                    mAngle,
                                    mRingThickness,
                                    summary.mLower,
                                    summary.mUpper,
                                    summary.mCurrent,
                                    summary.mLowerAlpha,
                                    summary.mUpperAlpha,
                                    static_cast<float>(colour.getARGB() >> 16),
                                    static_cast<float>(colour.getARGB() & 0xFFFFu)};
    if (!mFeedbackCacheOn || !mFeedbackBand.isValid() || key != mFeedbackKey)
    {
        RenderFeedbackBand(summary, colour);
        mFeedbackKey = key;
    }
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    const float r = (1.0f - 0.5f * mRingThickness) * ring.mR;
    juce::Path arc;
    arc.addCentredArc(ring.mCx, ring.mCy, r, r, 0.0f,
                      SL::ClampAngle(SL::RingAngle(summary.mLower, mAngle), mAngle),
                      SL::ClampAngle(SL::RingAngle(summary.mUpper, mAngle), mAngle), true);
    juce::Graphics::ScopedSaveState state(g);
    // The image is used as the fill for a stroked arc, anchored at 0, 0 so its pixels line up with
    // the component. The arc supplies the clean outline and the image the colours. The saved state
    // restores the previous fill afterwards.
    g.setTiledImageFill(mFeedbackBand, 0, 0, 1.0f);
    g.strokePath(arc, juce::PathStrokeType(ring.mR * mRingThickness));
}

// Writes paramId just when the pointer is in the centre zone and otherwise leaves the caller's
// value alone. The result is false in both cases, so callers have to look at paramId.
bool SoftKnob::PickEditedParam(int, const juce::MouseEvent&, int& paramId)
{
    if (mHasCentre && mHoverZone == kZoneCentre)
    {
        paramId = static_cast<int>(CurrentParamId());
    }
    return false;
}

bool SoftKnob::FeaturesMayPickParam()
{
    return !(mHasCentre && mHoverZone == kZoneCentre);
}

bool SoftKnob::IsMouseOverSlider()
{
    return isEnabled() && mHoverZone == kZoneRing;
}

// Stores the new zone, sets the cursor and repaints. An unchanged zone returns early, so moving
// within one zone does not repaint the knob on each mouse event.
void SoftKnob::RepaintOnZoneChange(int32_t zone)
{
    if (zone == mHoverZone)
    {
        return;
    }
    mHoverZone = zone;
    setMouseCursor(zone == kZoneRing && isEnabled() ? juce::MouseCursor::UpDownResizeCursor
                                                    : juce::MouseCursor::NormalCursor);
    repaint();
}

void SoftKnob::mouseMove(const juce::MouseEvent& e)
{
    ISlider::mouseMove(e);
    if (!mHasCentre)
    {
        return;
    }
    const int m = static_cast<int>(CurrentParamId());
    const int32_t saved = mHoverZone;
    // The zone is cleared for the call because PickEditedParam answers with the current parameter
    // while the zone is kZoneCentre, which would keep the pointer stuck there. The old zone is put
    // back afterwards so RepaintOnZoneChange can still detect a change.
    mHoverZone = kZoneNone;
    int picked = m;
    PickEditedParam(kHover, e, picked);
    mHoverZone = saved;
    int32_t zone = kZoneNone;
    // An unchanged id means nothing else was picked, so the current parameter is edited and no
    // zone is set. With the PickEditedParam above this is the outcome, as it leaves picked alone
    // in kZoneNone; the other branch needs a version that writes a different id.
    if (picked == m)
    {
        mEditedParamId = m;
    }
    else
    {
        const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
        const juce::Point<int> p = e.getPosition();
        const float dx = static_cast<float>(p.x) - ring.mCx;
        const float dy = ring.mCy - static_cast<float>(p.y);
        const float d = std::sqrt(dx * dx + dy * dy);
        // The border between centre and ring lies halfway between the disc's edge and the ring's
        // inner edge. With a thickness of 0.2 and a centre size of 0.5 that is (0.8 + 0.5) / 2 =
        // 0.65 ring radii.
        if (d < ((1.0f - mRingThickness) * ring.mR + mCentreSize * ring.mR) / 2.0f)
        {
            zone = kZoneCentre;
            mEditedParamId = m;
        }
        else if (std::fabs(std::atan2(dx, dy)) <= mAngle + 0.1f)
        {
            zone = kZoneRing;
            mEditedParamId = picked;
        }
        else
        {
            zone = kZoneCentre;
            mEditedParamId = m;
        }
    }
    RepaintOnZoneChange(zone);
}

void SoftKnob::mouseEnter(const juce::MouseEvent& e)
{
    ISlider::mouseEnter(e);
    // A repaint is needed here just when the centre looks different under the pointer, so knobs
    // with identical normal and hover settings avoid it.
    if (mHasCentre && (mCentreColour != mCentreHoverColour || mCentreShadow != mCentreHoverShadow ||
                       mShadowColour != mShadowHoverColour))
    {
        repaint();
    }
}

void SoftKnob::mouseExit(const juce::MouseEvent& e)
{
    ISlider::mouseExit(e);
    if (mHasCentre)
    {
        // Set directly rather than through RepaintOnZoneChange, because leaving must repaint even
        // when the zone was already kZoneNone and the centre was highlighted.
        mHoverZone = kZoneNone;
        setMouseCursor(juce::MouseCursor::NormalCursor);
        repaint();
    }
}

// ---------------------------------------------------------------- SoftBar

void SoftBar::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    RegisterSlot<void(const std::string&)>("SetBorderHoverColor", e_void_string,
                                           [this](const std::string& text)
                                           {
                                               mBorderHoverColour = ColourFromHexStringOr(text);
                                               repaint();
                                           });
    const XmlNode* style = StyleOf(node, shared);
    const auto& numbers = shared.mNumericConstants;
    const int innerWidth = GetBoundedAttribute<int>("inner-width", node, style, 0, numbers, kIntMax);
    const int marginWidth = GetBoundedAttribute<int>("margin-width", node, style, 0, numbers, kIntMax);
    const int innerHeight = GetBoundedAttribute<int>("inner-height", node, style, 0, numbers, kIntMax);
    const int marginHeight = GetBoundedAttribute<int>("margin-height", node, style, 0, numbers, kIntMax);
    const std::string name = getName().toStdString();
    // For both directions, the size can be given directly or as a margin, and giving both raises
    // an exception naming the slider. The stored member holds whichever was given, in a form that
    // is not ready for drawing until UpdateAfterChildrenLoading converts it.
    if (!SL::StoreInnerSize(innerWidth, marginWidth, mInnerWidth))
    {
        throw CException("Can't have both inner-width and margin-width for slider " + name, kLocation,
                         __LINE__);
    }
    if (!SL::StoreInnerSize(innerHeight, marginHeight, mInnerHeight))
    {
        throw CException("Can't have both inner-height and margin-height for slider " + name, kLocation,
                         __LINE__);
    }
    mSpanThickness = FloatAttr("span-thickness", node, style, mSpanThickness, shared);
    mBipolar = BoolAttr("bipolar", node, style, false, shared);
    mFullPosition = BoolAttr("full-position", node, style, true, shared);
    mInnerCentre = BoolAttr("inner-center", node, style, false, shared);
    mCentreColour = ColourAttr("center-color", node, style, mCentreColour, shared);
    mBorderHoverColour = ColourAttr("border-hover-color", node, style, mBorderHoverColour, shared);
}

void SoftBar::UpdateAfterChildrenLoading()
{
    ISlider::UpdateAfterChildrenLoading();
    RegisterSlot<void(const std::string&)>("SetCenterColor", e_void_string,
                                           [this](const std::string& text)
                                           {
                                               mCentreColour = ColourFromHexStringOr(text);
                                               repaint();
                                           });
    // The conversion needs the component's actual width and height, which is why it is not done
    // while attributes are read. It overwrites the stored values in place, so a second run would
    // start from already converted sizes.
    mInnerWidth = SL::ConvertInnerSize(mInnerWidth, getWidth());
    mInnerHeight = SL::ConvertInnerSize(mInnerHeight, getHeight());
}

// Paints the bar background, the value, the centre line, the border, the MIDI overlay and the
// disable colour, in that order. The last two are laid over the whole bar and so tint everything
// beneath them.
void SoftBar::DrawContent(juce::Graphics& g)
{
    const bool vertical = mOrientation != 0;
    const uint32_t shown = ShownParamId();
    const float v = DisplayValueOf(shown);
    const SL::SBarArea area = SL::BarArea(getWidth(), getHeight(), mInnerWidth, mInnerHeight);
    const juce::Rectangle<float> bar(area.mX0, area.mY0, area.mBw, area.mBh);
    g.setColour(GetBgColour());
    g.fillRect(bar);
    const bool hovered = IsHovered() || mDragged;
    if (GetFgGradient())
    {
        // The gradient has the full foreground colour at the value position and fades out towards
        // the zero end. For a vertical bar 100 high starting at y = 0, v = 0.75 puts the strong
        // end at y = 25 and the faded end at y = 100. It moves with the value, so the edge keeps
        // its full colour.
        const juce::Point<float> from = vertical
                                            ? juce::Point<float>(area.mX0, area.mY0 + area.mBh - v * area.mBh)
                                            : juce::Point<float>(area.mX0 + v * area.mBw, area.mY0);
        const juce::Point<float> to = vertical ? juce::Point<float>(area.mX0, area.mY0 + area.mBh)
                                               : juce::Point<float>(area.mX0, area.mY0);
        g.setGradientFill(juce::ColourGradient(GetFgColour(), from, kUnset, to, false));
    }
    else
    {
        g.setColour(GetFgColour());
    }
    g.fillRect(ToRect(SL::BarValueRect(getWidth(), getHeight(), area, v, vertical, mBipolar)));
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    g.setColour(mCentreColour);
    if (vertical)
    {
        const float cy = h * 0.5f;
        // The one-pixel centre line spans either the inner bar or the whole component, where it
        // sticks out past a narrower bar.
        g.fillRect(mInnerCentre ? juce::Rectangle<float>(area.mX0, cy - 0.5f, area.mBw, 1.0f)
                                : juce::Rectangle<float>(0.0f, cy - 0.5f, w, 1.0f));
    }
    else
    {
        const float cx = w * 0.5f;
        g.fillRect(mInnerCentre ? juce::Rectangle<float>(cx - 0.5f, area.mY0, 1.0f, area.mBh)
                                : juce::Rectangle<float>(cx - 0.5f, 0.0f, 1.0f, h));
    }
    const juce::Colour border =
        hovered && mBorderHoverColour != kUnset ? mBorderHoverColour : GetBorderColour();
    juce::Rectangle<float> borderRect = bar;
    if (GetBorder() && !bar.isEmpty())
    {
        DrawBorderPath(g, border, borderRect, GetBorderThickness());
    }
    // PaintOverlay decides whether a tint is needed, and the fill uses whatever colour it leaves
    // set in g. No colour may be set between the two calls.
    if (!GetBindings().empty() && GetMidiAssignable(shown).PaintOverlay(g))
    {
        g.fillRect(bar);
    }
    if (!isEnabled() && GetDisableColour() != kUnset)
    {
        g.setColour(GetDisableColour());
        g.fillRect(bar);
    }
}

juce::Rectangle<float> SoftBar::GetValueRectangle(int size, float value)
{
    const auto s = static_cast<float>(size);
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    const bool vertical = mOrientation != 0;
    // In full-position mode the rectangle travels over the whole component, otherwise over the
    // inner bar. The travel is shortened by the rectangle's size so it stays inside for values 0
    // to 1. Vertical bars count from the bottom: height 100, size 10 and value 0.25 give y = 90 *
    // 0.75 = 67.5.
    if (mFullPosition)
    {
        return vertical ? juce::Rectangle<float>(0.0f, (h - s) * (1.0f - value), w, s)
                        : juce::Rectangle<float>((w - s) * value, 0.0f, s, h);
    }
    const SL::SBarArea a = SL::BarArea(getWidth(), getHeight(), mInnerWidth, mInnerHeight);
    return vertical ? juce::Rectangle<float>(a.mX0, a.mY0 + (a.mBh - s) * (1.0f - value), a.mBw, s)
                    : juce::Rectangle<float>(a.mX0 + (a.mBw - s) * value, a.mY0, s, a.mBh);
}

void SoftBar::DrawValueArc(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float start,
                           float length, bool twoSided)
{
    // A span of no length would have no area, so a marker line is drawn at start instead. The -1
    // stands in for the parameter id, which DrawValueMarker ignores.
    if (length == 0.0f)
    {
        DrawValueMarker(g, colour, overlay, start, -1);
        return;
    }
    const bool vertical = mOrientation != 0;
    g.setColour(colour.overlaidWith(overlay));
    g.fillRect(ToRect(SL::BarSpanRect(getWidth(), getHeight(), mInnerWidth, mInnerHeight, mSpanThickness,
                                      start, length, vertical)));
    if (twoSided)
    {
        // The mirrored half is drawn at half thickness to set it apart from the main span. With
        // start 0.5 and length 0.2 the main span covers 0.5 to 0.7 and the mirror 0.3 to 0.5. For
        // a negative length the mirror begins at start and runs upwards, since the main span
        // already lies below.
        const float from = length > 0.0f ? start - length : start;
        g.fillRect(ToRect(SL::BarSpanRect(getWidth(), getHeight(), mInnerWidth, mInnerHeight,
                                          mSpanThickness / 2.0f, from, std::fabs(length), vertical)));
    }
}

void SoftBar::DrawRange(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float from, float to,
                        std::pair<bool, bool>)
{
    if (from > to)
    {
        return;
    }
    // The configured border thickness doubles as the corner radius, with 1 used when it is zero.
    // The pair of flags that the knob uses for halo and ticks has no effect on a bar.
    float corner = GetConfiguredBorderThickness();
    if (corner == 0.0f)
    {
        corner = 1.0f;
    }
    g.setColour(WithDisabled(colour.overlaidWith(overlay), !isEnabled(), GetDisableColour()));
    const SL::SBarArea a = SL::BarArea(getWidth(), getHeight(), mInnerWidth, mInnerHeight);
    const float x = (static_cast<float>(getWidth()) - a.mBw) / 2.0f;
    const float y = (static_cast<float>(getHeight()) - a.mBh) / 2.0f;
    if (mOrientation != 0)
    {
        // The vertical axis is flipped, so the upper value gives the top edge: on a bar 100 high,
        // 0.2 to 0.5 runs from 50 to 80 below its top. Clamping both edges cuts off the parts of a
        // range that lie beyond the bar.
        const float top = std::clamp((1.0f - to) * a.mBh, 0.0f, a.mBh);
        const float bottom = std::clamp((1.0f - from) * a.mBh, 0.0f, a.mBh);
        g.fillRoundedRectangle(x, y + top, a.mBw, bottom - top, corner);
    }
    else
    {
        const float left = std::clamp(from * a.mBw, 0.0f, a.mBw);
        const float right = std::clamp(to * a.mBw, 0.0f, a.mBw);
        g.fillRoundedRectangle(x + left, y, right - left, a.mBh, corner);
    }
}

juce::Rectangle<float> SoftBar::MarkerRect(float value) const
{
    // NaN has to be replaced first, because std::clamp compares with less-than and would pass it
    // through into the coordinates. It is treated as 0.
    const float v = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    const SL::SBarArea a = SL::BarArea(getWidth(), getHeight(), mInnerWidth, mInnerHeight);
    return mOrientation != 0 ? juce::Rectangle<float>(a.mX0, a.mY0 + (1.0f - v) * a.mBh, a.mBw, 1.0f)
                             : juce::Rectangle<float>(a.mX0 + v * a.mBw, a.mY0, 1.0f, a.mBh);
}

void SoftBar::DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value, int)
{
    g.setColour(colour.overlaidWith(overlay));
    g.fillRect(MarkerRect(value));
}

// Invalidates the two marker positions separately, so the stretch between them is not added to the
// request. It uses the same MarkerRect as DrawValueMarker, widened to whole pixels because the
// line can fall between two pixel rows or columns.
void SoftBar::RepaintValues(float a, float b)
{
    repaint(OutwardRect(MarkerRect(a)));
    repaint(OutwardRect(MarkerRect(b)));
}

} // namespace Vantrel::JuceVantrelLib
