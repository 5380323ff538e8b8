#include "widgets/sliders/SliderViews.h"

#include "AColour.h"
#include "ALookAndFeel.h"
#include "DeclarativeUI/UIBuilderUtils.h"
#include "DeclarativeUI/UILog.h"
#include "Tools/XmlRequire.h"
#include "basictools/xml_tools/CException.h"
#include "basictools/xml_tools/XMLTools.h"
#include "widgets/sliders/SliderFeatureLogic.h"
#include "widgets/sliders/SliderLogic.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <stdexcept>

namespace Vantrel::JuceVantrelLib
{

namespace
{

using namespace DeclarativeUI;
namespace SL = SliderLogic;

const juce::Colour kUnset(0x00FFFFFFu);
constexpr int32_t kIntMax = 2147483647;

const XmlNode* StyleOf(const XmlNode* node, SShared& shared)
{
    return GetPredefinedStyleNode(node->first_attribute("predefined-style"), shared.mPredefinedStyles,
                                  shared.mStringConstants);
}

float FloatAttr(const char* name, const XmlNode* node, const XmlNode* style, float value, SShared& shared)
{
    return GetBoundedAttribute<float>(name, node, style, value, shared.mNumericConstants, FLT_MAX);
}

bool BoolAttr(const char* name, const XmlNode* node, const XmlNode* style, bool value, SShared& shared)
{
    return GetBoolAttribute(name, node, style, value, shared.mNumericConstants);
}

juce::Colour ColourAttr(const char* name, const XmlNode* node, const XmlNode* style, juce::Colour value,
                        SShared& shared)
{
    return GetColourAttribute(name, node, style, value, shared);
}

juce::Colour WithDisabled(juce::Colour c, bool disabled, juce::Colour disable)
{
    return disabled ? c.overlaidWith(disable) : c;
}

juce::Rectangle<float> ToRect(const SL::SRect& r)
{
    return {r.mX, r.mY, r.mW, r.mH};
}

} // namespace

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
    mHasCentre = mCentreColour != kUnset || hoverGiven || mCentreValueColour != kUnset;
    const SL::SRingSizes sizes = SL::DeriveRingSizes(mRingThickness, centreSize);
    mRingThickness = sizes.mRingThickness;
    mCentreSize = sizes.mCentreSize;
}

void SoftKnob::DrawRingSegment(juce::Graphics& g, juce::Colour colour, bool filled, bool clamp, float start,
                               float length, float outer, float thickness, float strokeWidth, float glow)
{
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
    path.addPieSegment(ring.mCx - r, ring.mCy - r, 2.0f * r, 2.0f * r, segment.mA1, segment.mA2,
                       std::max(0.0f, 1.0f - thickness / outer));
    g.setColour(colour);
    const float s = HeightScale();
    ALookAndFeel* lookAndFeel = ALookAndFeel::GetInstance();
    if (filled)
    {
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
    if (segment.mExtra)
    {
        DrawRingSegment(g, colour, true, true, segment.mExtraStart, segment.mExtraLength, outer, thickness, 1.0f,
                        0.0f);
    }
}

void SoftKnob::DrawContent(juce::Graphics& g)
{
    PaintBackground(g);
    const float rt = mRingThickness;
    if (!mMaxAngleColour.isTransparent())
    {
        DrawRingSegment(g, mMaxAngleColour, true, false, 0.0f, 0.016f, 1.15f + 1.5f * rt, 1.5f * rt, 1.0f, 0.0f);
        DrawRingSegment(g, mMaxAngleColour, true, false, 0.984f, 0.016f, 1.15f + 1.5f * rt, 1.5f * rt, 1.0f, 0.0f);
    }
    const bool enabled = isEnabled();
    const bool hovered = IsHovered() || mDragged;
    const bool active = hovered && enabled;
    const bool highlighted = active && mHoverZone != kZoneRing;
    PaintOverlays(g, highlighted, enabled);
    const uint32_t shown = ShownParamId();
    const float v = DisplayValueOf(shown);
    DrawRingSegment(g, GetBgColour(), true, true, 0.0f, 1.0f, 1.0f, rt, 1.0f, 0.0f);
    if (GetBorder())
    {
        if (active && mHoverZone != kZoneCentre && mBorderHoverColour != kUnset)
        {
            DrawRingSegment(g, mBorderHoverColour, false, true, 0.0f, 1.0f, 1.0f, rt, GetBorderThickness(), 0.0f);
        }
        else if (!GetBorderColour().isTransparent())
        {
            DrawRingSegment(g, GetBorderColour(), false, true, 0.0f, 1.0f, 1.0f, rt, GetBorderThickness(), 0.0f);
        }
    }
    if (mDisplayMode != 2)
    {
        if (mBipolar)
        {
            DrawRingSegment(g, GetFgColour(), true, true, 0.5f, v - 0.5f, 1.0f, rt, 1.0f, 0.0f);
        }
        else
        {
            DrawRingSegment(g, GetFgColour(), true, true, 0.0f, v, 1.0f, rt, 1.0f, 0.0f);
        }
    }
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
            const int k = juce::roundToInt(4.0f * GetScale());
            juce::Graphics::ScopedSaveState state(g);
            if (!c.isOpaque())
            {
                juce::Path outside;
                outside.addRectangle(getLocalBounds().toFloat());
                outside.addPath(disc);
                outside.setUsingNonZeroWinding(false);
                g.reduceClipRegion(outside);
            }
            juce::DropShadow(highlighted ? mShadowHoverColour : mShadowColour, k, {k, k}).drawForPath(g, disc);
        }
        g.setColour(c);
        g.fillPath(disc);
    }
    DrawCenterValueLine(g, overlay);
}

void SoftKnob::DrawCenterValueLine(juce::Graphics& g, juce::Colour overlay)
{
    if (mCentreValueColour == kUnset)
    {
        return;
    }
    const float v = DisplayValueOf(CurrentParamId());
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    const float ro = mCentreSize * 1.05f * ring.mR;
    const float ri = (1.0f - mCentreValueWidth) * ro;
    const float theta = SL::RingAngle(v, mAngle);
    juce::Colour c = v < 0.5f ? mCentreValueColour.interpolatedWith(mCentreValueMinColour, 1.0f - 2.0f * v)
                              : mCentreValueColour.interpolatedWith(mCentreValueMaxColour, 2.0f * v - 1.0f);
    c = c.overlaidWith(overlay).overlaidWith(isEnabled() ? kUnset : GetDisableColour());
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
    SL::RingPoint(ring, theta, ro, x1, y1);
    SL::RingPoint(ring, theta, ri, x2, y2);
    g.setColour(c);
    g.drawLine(x1, y1, x2, y2, ro * mCentreValueThickness);
}

juce::Rectangle<float> SoftKnob::GetValueRectangle(int size, float value)
{
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    float x = 0.0f, y = 0.0f;
    SL::RingPoint(ring, SL::RingAngle(std::clamp(value, 0.0f, 1.0f), mAngle), 0.8f * ring.mR, x, y);
    const auto half = static_cast<float>(size / 2);
    return {x - half, y - half, static_cast<float>(size), static_cast<float>(size)};
}

void SoftKnob::DrawValueArc(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float start,
                            float length, bool twoSided)
{
    const juce::Colour c =
        WithDisabled(colour.overlaidWith(overlay), !isEnabled(), GetDisableColour());
    const float glow = isEnabled() && mHoverZone == kZoneRing ? mSpanHoverGlow : mSpanGlow;
    const float rt = mRingThickness;
    const float irt = mInnerRingThickness;
    const float e = 1.0f - 0.5f * (rt - irt);
    if (length != 0.0f)
    {
        if (!twoSided)
        {
            DrawRingSegment(g, c, true, true, start, length, e, irt, 1.0f, glow);
        }
        else if (length > 0.0f)
        {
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
    if (mShowSpanOutline)
    {
        const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
        const float r = (1.0f - 0.5f * rt) * ring.mR;
        auto outline = [&](float from, float to)
        {
            juce::Path path;
            path.addCentredArc(ring.mCx, ring.mCy, r, r, 0.0f, SL::ClampAngle(SL::RingAngle(from, mAngle), mAngle),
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
        const float k = std::min(2.0f * rt + 1.0f, 1.0f / std::max(mRadius, 1e-6f));
        DrawRingSegment(g, c.withMultipliedAlpha(0.5f), true, true, from, to - from, (k + 1.0f - 2.0f * rt) / 2.0f,
                        0.0f, 1.0f, (k - (1.0f - 2.0f * rt)) * ring.mR / HeightScale());
    }
    const float t = mHasCentre ? (1.0f - rt - mCentreSize) : rt;
    DrawRingSegment(g, c, true, true, from, to - from, 1.0f - rt - 0.02f, t / 2.0f, 1.0f, 0.0f);
    if (flags.first && mRadius < 1.0f)
    {
        DrawRingSegment(g, c, true, false, from - 0.01f, 0.02f, 1.1f + 1.5f * t / 2.0f, 1.5f * t / 2.0f, 1.0f, 0.0f);
        DrawRingSegment(g, c, true, false, to - 0.01f, 0.02f, 1.1f + 1.5f * t / 2.0f, 1.5f * t / 2.0f, 1.0f, 0.0f);
    }
}

juce::Path SoftKnob::MarkerPath(float value)
{
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    const float r = (1.0f - 0.5f * mRingThickness) * ring.mR;
    juce::Path path;
    path.addCentredArc(ring.mCx, ring.mCy, r, r, 0.0f, SL::ClampAngle(SL::RingAngle(value - 0.015f, mAngle), mAngle),
                       SL::ClampAngle(SL::RingAngle(value + 0.015f, mAngle), mAngle), true);
    return path;
}

void SoftKnob::DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value, int)
{
    const juce::Colour c = WithDisabled(colour.overlaidWith(overlay), !isEnabled(), GetDisableColour());
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    g.setColour(c);
    g.strokePath(MarkerPath(value), juce::PathStrokeType(mRingThickness * ring.mR, juce::PathStrokeType::mitered,
                                                         juce::PathStrokeType::butt));
}

void SoftKnob::RepaintValues(float a, float b)
{
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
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
    for (float extreme : {(mAngle - pi / 2.0f) / (2.0f * mAngle), 0.5f, (mAngle + pi / 2.0f) / (2.0f * mAngle)})
    {
        if (extreme > range.first && extreme < range.second)
        {
            bounds = bounds.getUnion(juce::Rectangle<float>(point(extreme), point(extreme)).withSize(1.0f, 1.0f));
        }
    }
    bounds = bounds.expanded(hb + 1.0f);
    bounds.setSize(std::max(bounds.getWidth(), 0.0f), std::max(bounds.getHeight(), 0.0f));
    return OutwardRect(bounds);
}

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
    const float inner = std::max((1.0f - mRingThickness) * ring.mR - 1.0f, 0.0f);
    const float outer = ring.mR + 1.0f;
    juce::Image::BitmapData pixels(mFeedbackBand, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const float dx = static_cast<float>(x) - ring.mCx;
            const float dy = ring.mCy - static_cast<float>(y);
            const float d2 = dx * dx + dy * dy;
            if (d2 < inner * inner || d2 > outer * outer)
            {
                continue;
            }
            const float alpha = std::atan2(dx, dy);
            juce::Colour c;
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

void SoftKnob::DrawFeedbackValue(juce::Graphics& g, const SFeedbackSummary& summary, juce::Colour colour,
                                 juce::Colour overlay, int paramId)
{
    DrawValueMarker(g, colour, overlay, summary.mCurrent, paramId);
    if (summary.mLower > summary.mUpper)
    {
        return;
    }
    const std::array<float, 12> key{static_cast<float>(getWidth()), static_cast<float>(getHeight()), mRadius, mAngle,
                                    mRingThickness, summary.mLower, summary.mUpper, summary.mCurrent,
                                    summary.mLowerAlpha, summary.mUpperAlpha,
                                    static_cast<float>(colour.getARGB() >> 16), static_cast<float>(colour.getARGB() & 0xFFFFu)};
    if (!mFeedbackCacheOn || !mFeedbackBand.isValid() || key != mFeedbackKey)
    {
        RenderFeedbackBand(summary, colour);
        mFeedbackKey = key;
    }
    const SL::SRing ring = SL::RingGeometry(getWidth(), getHeight(), mRadius, mAngle);
    const float r = (1.0f - 0.5f * mRingThickness) * ring.mR;
    juce::Path arc;
    arc.addCentredArc(ring.mCx, ring.mCy, r, r, 0.0f, SL::ClampAngle(SL::RingAngle(summary.mLower, mAngle), mAngle),
                      SL::ClampAngle(SL::RingAngle(summary.mUpper, mAngle), mAngle), true);
    juce::Graphics::ScopedSaveState state(g);
    g.setTiledImageFill(mFeedbackBand, 0, 0, 1.0f);
    g.strokePath(arc, juce::PathStrokeType(ring.mR * mRingThickness));
}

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
    mHoverZone = kZoneNone;
    int picked = m;
    PickEditedParam(kHover, e, picked);
    mHoverZone = saved;
    int32_t zone = kZoneNone;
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
    if (!SL::StoreInnerSize(innerWidth, marginWidth, mInnerWidth))
    {
        throw CException("Can't have both inner-width and margin-width for slider " + name, kLocation, __LINE__);
    }
    if (!SL::StoreInnerSize(innerHeight, marginHeight, mInnerHeight))
    {
        throw CException("Can't have both inner-height and margin-height for slider " + name, kLocation, __LINE__);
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
    mInnerWidth = SL::ConvertInnerSize(mInnerWidth, getWidth());
    mInnerHeight = SL::ConvertInnerSize(mInnerHeight, getHeight());
}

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
        const juce::Point<float> from = vertical ? juce::Point<float>(area.mX0, area.mY0 + area.mBh - v * area.mBh)
                                                 : juce::Point<float>(area.mX0 + v * area.mBw, area.mY0);
        const juce::Point<float> to =
            vertical ? juce::Point<float>(area.mX0, area.mY0 + area.mBh) : juce::Point<float>(area.mX0, area.mY0);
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
        g.fillRect(mInnerCentre ? juce::Rectangle<float>(area.mX0, cy - 0.5f, area.mBw, 1.0f)
                                : juce::Rectangle<float>(0.0f, cy - 0.5f, w, 1.0f));
    }
    else
    {
        const float cx = w * 0.5f;
        g.fillRect(mInnerCentre ? juce::Rectangle<float>(cx - 0.5f, area.mY0, 1.0f, area.mBh)
                                : juce::Rectangle<float>(cx - 0.5f, 0.0f, 1.0f, h));
    }
    const juce::Colour border = hovered && mBorderHoverColour != kUnset ? mBorderHoverColour : GetBorderColour();
    juce::Rectangle<float> borderRect = bar;
    if (GetBorder() && !bar.isEmpty())
    {
        DrawBorderPath(g, border, borderRect, GetBorderThickness());
    }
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
    if (mFullPosition)
    {
        return vertical ? juce::Rectangle<float>(0.0f, (h - s) * (1.0f - value), w, s)
                        : juce::Rectangle<float>((w - s) * value, 0.0f, s, h);
    }
    const SL::SBarArea a = SL::BarArea(getWidth(), getHeight(), mInnerWidth, mInnerHeight);
    return vertical ? juce::Rectangle<float>(a.mX0, a.mY0 + (a.mBh - s) * (1.0f - value), a.mBw, s)
                    : juce::Rectangle<float>(a.mX0 + (a.mBw - s) * value, a.mY0, s, a.mBh);
}

void SoftBar::DrawValueArc(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float start, float length,
                           bool twoSided)
{
    if (length == 0.0f)
    {
        DrawValueMarker(g, colour, overlay, start, -1);
        return;
    }
    const bool vertical = mOrientation != 0;
    g.setColour(colour.overlaidWith(overlay));
    g.fillRect(ToRect(SL::BarSpanRect(getWidth(), getHeight(), mInnerWidth, mInnerHeight, mSpanThickness, start,
                                      length, vertical)));
    if (twoSided)
    {
        const float from = length > 0.0f ? start - length : start;
        g.fillRect(ToRect(SL::BarSpanRect(getWidth(), getHeight(), mInnerWidth, mInnerHeight, mSpanThickness / 2.0f,
                                          from, std::fabs(length), vertical)));
    }
}

void SoftBar::DrawRange(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float from, float to,
                        std::pair<bool, bool>)
{
    if (from > to)
    {
        return;
    }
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

void SoftBar::RepaintValues(float a, float b)
{
    repaint(OutwardRect(MarkerRect(a)));
    repaint(OutwardRect(MarkerRect(b)));
}

// ---------------------------------------------------------------- SoftImageKnob

void SoftImageKnob::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    SoftKnob::SetSpecificAttributes(node, shared);
    RegisterSlot<void(const std::string&)>("SetBgImageColor", e_void_string,
                                           [this](const std::string& text)
                                           {
                                               mBgImageColour = ColourFromHexStringOr(text);
                                               repaint();
                                           });
    RegisterSlot<void(const std::string&)>("SetSpanHoverImageColor", e_void_string,
                                           [this](const std::string& text)
                                           {
                                               mSpanHoverImageColour = ColourFromHexStringOr(text);
                                               if (mHoverZone == kZoneRing)
                                               {
                                                   repaint();
                                               }
                                           });
    const XmlNode* style = StyleOf(node, shared);
    const auto& strings = shared.mStringConstants;
    const auto& numbers = shared.mNumericConstants;
    const std::string name = getName().toStdString();
    mBgImageColour = ColourAttr("bg-image-color", node, style, mBgImageColour, shared);
    const std::string centre = GetStringAttribute("center-image", node, style, "", strings);
    if (!centre.empty() && !AddImage("center-image", centre, false))
    {
        throw CException("Can't find center-image " + centre + " for component " + name, kLocation, __LINE__);
    }
    const std::string hover = GetStringAttribute("center-hover-image", node, style, "", strings);
    if (!hover.empty())
    {
        if (!AddImage("center-hover-image", hover, false))
        {
            throw CException("Can't find center-hover-image " + hover + " for component " + name, kLocation,
                             __LINE__);
        }
    }
    else if (!centre.empty())
    {
        AddImage("center-hover-image", centre, false);
    }
    const std::string span = GetStringAttribute("span-hover-image", node, style, "", strings);
    if (!span.empty() && !AddImage("span-hover-image", span, false))
    {
        throw CException("Can't find span-hover-image " + span + " for component " + name, kLocation, __LINE__);
    }
    const int x = GetBoundedAttribute<int>("center-image-x", node, style, 0, numbers, kIntMax);
    const int y = GetBoundedAttribute<int>("center-image-y", node, style, 0, numbers, kIntMax);
    const int w = GetBoundedAttribute<int>("center-image-w", node, style, -1, numbers, kIntMax);
    const int h = GetBoundedAttribute<int>("center-image-h", node, style, -1, numbers, kIntMax);
    mCentreImageX = x;
    mCentreImageY = y;
    mCentreImageW = w;
    mCentreImageH = h;
    mSpanHoverImageColour = ColourAttr("span-hover-image-color", node, style, mSpanHoverImageColour, shared);
}

void SoftImageKnob::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    if (juce::Image* image = FindImage("center-image"); image != nullptr && image->isValid())
    {
        if (mCentreImageW == -1)
        {
            mCentreImageW = image->getWidth();
        }
        if (mCentreImageH == -1)
        {
            mCentreImageH = image->getHeight();
        }
    }
}

void SoftImageKnob::mouseEnter(const juce::MouseEvent& e)
{
    SoftKnob::mouseEnter(e);
    repaint();
}

void SoftImageKnob::mouseExit(const juce::MouseEvent& e)
{
    SoftKnob::mouseExit(e);
    repaint();
}

void SoftImageKnob::PaintBackground(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    if (juce::Image* image = GetBackgroundImage(); image != nullptr && image->isValid())
    {
        g.setColour(juce::Colours::white);
        g.drawImage(*image, 0, 0, w, h, 0, 0, image->getWidth(), image->getHeight());
        if (!mBgImageColour.isTransparent())
        {
            g.setColour(mBgImageColour);
            g.drawImage(*image, 0, 0, w, h, 0, 0, image->getWidth(), image->getHeight(), true);
        }
    }
    if (mHoverZone == kZoneRing)
    {
        if (juce::Image* span = FindImage("span-hover-image"); span != nullptr && span->isValid())
        {
            if (mSpanHoverImageColour == kUnset)
            {
                g.setColour(juce::Colours::white);
                g.drawImage(*span, 0, 0, w, h, 0, 0, span->getWidth(), span->getHeight());
            }
            else if (!mSpanHoverImageColour.isTransparent())
            {
                g.setColour(mSpanHoverImageColour);
                g.drawImage(*span, 0, 0, w, h, 0, 0, span->getWidth(), span->getHeight(), true);
            }
        }
    }
}

juce::Rectangle<int> SoftImageKnob::CentreImageRect() const
{
    const float s = HeightScale();
    const auto x = static_cast<float>(mCentreImageX);
    const auto y = static_cast<float>(mCentreImageY);
    const auto w = static_cast<float>(mCentreImageW);
    const auto h = static_cast<float>(mCentreImageH);
    const int x0 = static_cast<int>(std::floor(x * s));
    const int y0 = static_cast<int>(std::floor(y * s));
    const int x1 = static_cast<int>(std::ceil(x * s + w * s));
    const int y1 = static_cast<int>(std::ceil(y * s + h * s));
    return {x0, y0, x1 - x0, y1 - y0};
}

void SoftImageKnob::PaintOverlays(juce::Graphics& g, bool highlighted, bool)
{
    const juce::Colour overlay = OverlayColourOf(ShownParamId());
    juce::Image* image = FindImage(highlighted ? "center-hover-image" : "center-image");
    const juce::Rectangle<int> r = CentreImageRect();
    // A rectangle of no size (a hover picture without a centre picture or
    // sizes) draws nothing.
    if (image != nullptr && image->isValid() && r.getWidth() > 0 && r.getHeight() > 0)
    {
        g.setColour(juce::Colours::white);
        g.drawImage(*image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image->getWidth(),
                    image->getHeight());
        if (!overlay.isTransparent())
        {
            g.setColour(overlay);
            g.drawImage(*image, r.getX(), r.getY(), r.getWidth(), r.getHeight(), 0, 0, image->getWidth(),
                        image->getHeight(), true);
        }
    }
    DrawCenterValueLine(g, overlay);
}

// ---------------------------------------------------------------- SlidingKnob

void SlidingKnob::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    SoftKnob::SetSpecificAttributes(node, shared);
    if (mBipolar)
    {
        throw CException(getName().toStdString() + ": SlidingKnob can't be bipolar.", kLocation, __LINE__);
    }
    const XmlNode* style = StyleOf(node, shared);
    mThumbAngle = FloatAttr("thumb-angle", node, style, mThumbAngle, shared);
    const std::string position = GetStringAttribute("thumb-position", node, style, "standard", shared.mStringConstants);
    if (position == "standard")
    {
        mThumbPosition = kStandard;
    }
    else if (position == "centered")
    {
        mThumbPosition = kCentered;
    }
    else if (position == "left")
    {
        mThumbPosition = kLeft;
    }
    else if (position == "right")
    {
        mThumbPosition = kRight;
    }
}

void SlidingKnob::DrawContent(juce::Graphics& g)
{
    const uint32_t shown = ShownParamId();
    const float v = DisplayValueOf(shown);
    const float rt = mRingThickness;
    DrawRingSegment(g, GetBgColour(), true, true, 0.0f, 1.0f, 1.0f, rt, 1.0f, 0.0f);
    const float t = mThumbAngle / (2.0f * mAngle);
    DrawRingSegment(g, GetFgColour(), true, true, SL::ThumbStart(mThumbPosition, v, t), t, 1.0f, rt, 1.0f, 0.0f);
    const juce::Colour overlay = OverlayColourOf(shown);
    if (!overlay.isTransparent())
    {
        DrawRingSegment(g, overlay, true, true, 0.0f, 1.0f, 1.0f, rt, 1.0f, 0.0f);
    }
}

// ---------------------------------------------------------------- ImageSlider

namespace
{

// A strip's frame count: the attribute, or the number ending the path's
// stem when it is -1.
int32_t FrameCountAttr(const char* attribute, const std::string& path, const XmlNode* node, const XmlNode* style,
                       SShared& shared, const std::string& name)
{
    int32_t count = GetBoundedAttribute<int>(attribute, node, style, -1, shared.mNumericConstants, kIntMax);
    if (count == -1 && !SL::StripFrameCount(path, count))
    {
        XmlRequireAttribute(nullptr, ImageSlider::kLocation, __LINE__, attribute, name);
    }
    return count;
}

} // namespace

void ImageSlider::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    const XmlNode* style = StyleOf(node, shared);
    const auto& strings = shared.mStringConstants;
    const auto& numbers = shared.mNumericConstants;
    const std::string name = getName().toStdString();
    const std::string path = GetRequiredStringAttribute("image", node, style, strings, name);
    mImageNb = FrameCountAttr("image-nb", path, node, style, shared, name);
    if (!AddImageStrip("image", path))
    {
        throw CException("Can't find image strip " + path + " for slider " + name, kLocation, __LINE__);
    }
    SetSizeFromImage("image");
    const std::string hover = GetStringAttribute("hover-image", node, style, "", strings);
    if (!hover.empty())
    {
        if (!AddImageStrip("hover-image", hover))
        {
            throw CException("Can't find (hover) image strip " + hover + " for slider " + name, kLocation, __LINE__);
        }
        mHasHoverImage = true;
    }
    const std::string marker = GetStringAttribute("marker-image", node, style, "", strings);
    if (!marker.empty())
    {
        mMarkerImageNb = FrameCountAttr("marker-image-nb", marker, node, style, shared, name);
        if (!AddImageStrip("marker-image", marker))
        {
            throw CException("Can't find marker image strip " + marker + " for slider " + name, kLocation,
                             __LINE__);
        }
        mMarkerX = GetBoundedAttribute<int>("marker-x", node, style, 0, numbers, kIntMax);
        mMarkerY = GetBoundedAttribute<int>("marker-y", node, style, 0, numbers, kIntMax);
        int w = 0;
        int h = 0;
        GetStripFrameSize("marker-image", 1, w, h);
        mMarkerW = GetBoundedAttribute<int>("marker-w", node, style, w, numbers, kIntMax);
        mMarkerH = GetBoundedAttribute<int>("marker-h", node, style, h, numbers, kIntMax);
    }
}

void ImageSlider::SetSizeFromImage(const std::string& imageName)
{
    int w = 0;
    int h = 0;
    const bool found = mImageNb < 2 ? GetImageSize(imageName, w, h) : GetStripFrameSize("image", 1, w, h);
    if (found)
    {
        setSize(getWidth() > 0 ? getWidth() : w, getHeight() > 0 ? getHeight() : h);
    }
}

void ImageSlider::ShowFrame(int32_t frame)
{
    if (frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        repaint();
    }
}

void ImageSlider::UpdateViewFromModel(uint32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    if (paramId != ShownParamId())
    {
        return;
    }
    if (mImageNb <= 0)
    {
        mCurrentFrame = 1;
        repaint();
        return;
    }
    ShowFrame(SL::FrameForValue(mImageNb, DisplayValueOf(paramId)));
}

void ImageSlider::SetParamIdxToPaint(unsigned index)
{
    ISlider::SetParamIdxToPaint(index);
    ShowFrame(SL::FrameForValue(mImageNb, DisplayValueOf(ShownParamId())));
}

void ImageSlider::DrawImageFrame(juce::Graphics& g, const juce::Image& image, int x, int y, int w, int h,
                                 juce::Colour overlay)
{
    if (!image.isValid())
    {
        return;
    }
    const int iw = image.getWidth();
    const int ih = image.getHeight();
    g.drawImage(image, x, y, w, h, 0, 0, iw, ih);
    const auto tint = [&](juce::Colour colour)
    {
        g.setColour(colour);
        g.drawImage(image, x, y, w, h, 0, 0, iw, ih, true);
    };
    if (!overlay.isTransparent())
    {
        tint(overlay);
    }
    if (isEnabled() && mMouseOver && GetHoverColour().getAlpha() != 0)
    {
        tint(GetHoverColour());
    }
    if (!GetFgColour().isTransparent())
    {
        tint(GetFgColour());
    }
    if (!isEnabled() && !GetDisableColour().isTransparent())
    {
        tint(GetDisableColour());
    }
}

void ImageSlider::DrawContent(juce::Graphics& g)
{
    if (mImageNb <= 0)
    {
        return;
    }
    g.setColour(juce::Colours::black);
    const juce::Image frame = GetImage(mHasHoverImage && mMouseOver ? "hover-image" : "image", mCurrentFrame);
    DrawImageFrame(g, frame, 0, 0, getWidth(), getHeight(), OverlayColourOf(ShownParamId()));
}

juce::Rectangle<int> ImageSlider::MarkerRect() const
{
    const float s = HeightScale();
    return {static_cast<int>(static_cast<float>(mMarkerX) * s), static_cast<int>(static_cast<float>(mMarkerY) * s),
            static_cast<int>(static_cast<float>(mMarkerW) * s), static_cast<int>(static_cast<float>(mMarkerH) * s)};
}

void ImageSlider::DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value, int)
{
    if (mMarkerImageNb <= 0)
    {
        return;
    }
    g.setColour(colour);
    const juce::Rectangle<int> r = MarkerRect();
    DrawImageFrame(g, GetImage("marker-image", SL::FrameForValue(mMarkerImageNb, value)), r.getX(), r.getY(),
                   r.getWidth(), r.getHeight(), overlay);
}

void ImageSlider::RepaintValues(float, float)
{
    repaint(MarkerRect());
}

bool ImageSlider::hitTest(int x, int y)
{
    if (GetBoundsOnlyHitTest())
    {
        return true;
    }
    const juce::Image frame = GetImage("image", mCurrentFrame);
    if (!frame.isValid() || getWidth() <= 0 || getHeight() <= 0)
    {
        return true;
    }
    const int px = static_cast<int>(static_cast<int64_t>(x) * frame.getWidth() / getWidth());
    const int py = static_cast<int>(static_cast<int64_t>(y) * frame.getHeight() / getHeight());
    return frame.getPixelAt(px, py).getAlpha() > 63;
}

void ImageSlider::mouseEnter(const juce::MouseEvent& e)
{
    mMouseOver = true;
    ISlider::mouseEnter(e);
}

void ImageSlider::mouseExit(const juce::MouseEvent& e)
{
    mMouseOver = false;
    SmartComponent::mouseExit(e);
}

// ---------------------------------------------------------------- ImageTextSlider

void ImageTextSlider::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    const XmlNode* style = StyleOf(node, shared);
    const std::string name = getName().toStdString();
    const std::string path = GetRequiredStringAttribute("image", node, style, shared.mStringConstants, name);
    if (!AddImageStrip("image", path))
    {
        throw CException("Can't find image strip " + path + " for slider " + name, kLocation, __LINE__);
    }
}

void ImageTextSlider::UpdateCursor()
{
    setMouseCursor(isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void ImageTextSlider::UpdateAfterChildrenLoading()
{
    // The marker and the "value" release position divide by this height.
    mReferenceHeight = getHeight();
    UpdateCursor();
    int w = 0;
    int h = 0;
    if (GetStripFrameSize("image", 11, w, h) && getHeight() > 0)
    {
        mDigitHeightRatio = static_cast<float>(h) / static_cast<float>(getHeight());
    }
}

void ImageTextSlider::enablementChanged()
{
    UpdateCursor();
    SmartComponent::enablementChanged();
}

void ImageTextSlider::UpdateViewFromModel(uint32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    if (paramId == ShownParamId())
    {
        repaint();
    }
}

void ImageTextSlider::DrawContent(juce::Graphics& g)
{
    IParameterController& c = GetParameterController(ShownParamId());
    if (!c.IsDiscrete())
    {
        return;
    }
    const std::vector<std::string>& items = c.GetTextArray();
    const int32_t index = c.GetItemIndex();
    if (index < 0 || static_cast<size_t>(index) >= items.size())
    {
        return;
    }
    SL::SGlyphs glyphs;
    if (!SL::ChooseGlyphs(items[static_cast<size_t>(index)], glyphs))
    {
        return;
    }
    const int32_t frames[3] = {glyphs.mSign, glyphs.mTens, glyphs.mUnits};
    g.setColour(juce::Colours::black);
    for (int32_t slot = 0; slot < 3; ++slot)
    {
        const juce::Image image = GetImage("image", frames[slot]);
        if (!image.isValid())
        {
            continue;
        }
        const SL::SRect r = SL::GlyphRect(slot, getWidth(), getHeight(), mDigitHeightRatio, image.getWidth(),
                                          image.getHeight());
        g.drawImage(image, static_cast<int>(r.mX), static_cast<int>(r.mY), static_cast<int>(r.mW),
                    static_cast<int>(r.mH), 0, 0, image.getWidth(), image.getHeight());
    }
}

// ---------------------------------------------------------------- TextSlider

namespace
{

// The toolkit's lenient conversion: the longest leading number, 0 when none.
double LenientNumber(const std::string& text)
{
    return juce::String(text).getDoubleValue();
}

bool ReadStrictBool(const char* name, const XmlNode* node, const XmlNode* style, bool value)
{
    const XmlAttribute* attribute = GetAttribute(name, node, style);
    return attribute == nullptr ? value : xml_tools::ParseBoolAttribute(attribute->value(), node->name(), name);
}

} // namespace

TextSlider::TextSlider(const std::string& name, const ISliderAttribute& attributes,
                       IParameterControllerGenerator* generator, const std::vector<uint32_t>& paramIds)
    : ISlider(name, attributes, generator, paramIds)
{
    SetTooltipPopup(false);
}

TextSlider::~TextSlider()
{
    // An armed slider listens to the whole desktop: it must stop before it goes.
    if (mEditor != nullptr)
    {
        StopEditing();
        mEditor->removeListener(this);
    }
    ListenToDesktop(false);
}

void TextSlider::SetSpecificAttributes(const XmlNode* node, SShared& shared)
{
    const XmlNode* style = StyleOf(node, shared);
    mDisplayMapping = ReadStrictBool("display-mapping", node, style, mDisplayMapping);
    if (mDisplayMapping)
    {
        mDisplayUnit = ReadStrictBool("display-unit", node, style, mDisplayUnit);
        mAdaptPrecision = ReadStrictBool("adapt-precision", node, style, mAdaptPrecision);
    }
    mPrecisionDisplayed =
        GetBoundedAttribute<int>("precision-displayed", node, style, mPrecisionDisplayed, shared.mNumericConstants,
                                 kIntMax);
    if (const XmlAttribute* first = GetAttribute("text-for-value", node, style); first != nullptr)
    {
        for (const XmlAttribute* a = first; a != nullptr; a = a->next_attribute("text-for-value"))
        {
            const std::string text = a->value();
            const size_t semicolon = text.find(';');
            if (semicolon == std::string::npos)
            {
                throw CException(std::string("text-for-value") + " attribute malformed in " + getName().toStdString() +
                                     ". Should be 'value_in_float;text'.",
                                 kLocation, 1488);
            }
            const auto key = static_cast<float>(EvaluateExpression(text.substr(0, semicolon), shared.mNumericConstants));
            mTextsForValues[key] = text.substr(semicolon + 1);
        }
    }
    mSpanHeight = FloatAttr("span-height", node, style, mSpanHeight, shared);
    mValueMarker = BoolAttr("value-marker", node, style, mValueMarker, shared);
}

void TextSlider::UpdateCursor()
{
    setMouseCursor(isEnabled() ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void TextSlider::enablementChanged()
{
    UpdateCursor();
    SmartComponent::enablementChanged();
}

void TextSlider::UpdateAfterChildrenLoading()
{
    // The "value" release position divides by this height.
    ISlider::UpdateAfterChildrenLoading();
    RegisterSlot<void(int)>("DisplayMapping", e_void_int,
                            [this](int on)
                            {
                                mDisplayMapping = on > 0;
                                UpdateViewFromModel(ShownParamId());
                            });
    UpdateCursor();
    if (mEditor != nullptr)
    {
        mEditor->removeListener(this);
        removeChildComponent(mEditor.get());
    }
    mEditor = std::make_unique<juce::TextEditor>(juce::String(), static_cast<juce::juce_wchar>(0));
    mEditor->addListener(this);
    addChildComponent(mEditor.get());
    mEditor->toFront(false);
    StopEditing();
    mEditor->setInputRestrictions(SL::kTypedMaxLength, SL::kTypedCharacters);
    const juce::Colour text = GetTextColour();
    mEditor->setColour(juce::TextEditor::backgroundColourId, kUnset);
    mEditor->setColour(juce::TextEditor::textColourId, text);
    mEditor->setColour(juce::TextEditor::highlightColourId, text);
    mEditor->setColour(juce::CaretComponent::caretColourId, text);
    mEditor->setColour(juce::TextEditor::outlineColourId, text);
    mEditor->setColour(juce::TextEditor::focusedOutlineColourId, text);
    mEditor->setColour(juce::TextEditor::highlightedTextColourId, GetBgColour());
    mEditor->setFont(GetFont());
    UpdateNumericItems();
    if (mValueMarker)
    {
        SetTextHeight((getHeight() + 1) / 2);
    }
}

void TextSlider::UpdateNumericItems()
{
    mItemOrder = SL::EItemOrder::kUnordered;
    IParameterController& c = GetParameterController(ShownParamId());
    const std::vector<std::string>& names = c.GetTextArray();
    if (!c.IsDiscrete() || names.empty())
    {
        mNumericItems = false;
        return;
    }
    mNumericItems = std::all_of(names.begin(), names.end(), SL::IsNumericName);
    if (!mNumericItems)
    {
        return;
    }
    std::vector<double> numbers;
    numbers.reserve(names.size());
    for (const std::string& name : names)
    {
        numbers.push_back(LenientNumber(name));
    }
    mItemOrder = c.GetNbItems() < 2 ? SL::EItemOrder::kAscending : SL::NumericItemOrder(numbers);
}

void TextSlider::UpdateViewFromModel(uint32_t paramId)
{
    ISlider::UpdateViewFromModel(paramId);
    if (paramId != ShownParamId())
    {
        return;
    }
    IParameterController& c = GetParameterController(paramId);
    float v = c.GetValue();
    if (!std::isfinite(v))
    {
        v = 0.0f;
    }
    if (mReverse)
    {
        v = 1.0f - v;
    }
    std::string text;
    if (mDisplayMapping)
    {
        if (const auto found = mTextsForValues.find(v); found != mTextsForValues.end())
        {
            text = found->second;
        }
        else
        {
            if (c.IsDiscrete())
            {
                const std::vector<std::string>& names = c.GetTextArray();
                const int32_t index = c.GetItemIndex();
                text = index >= 0 && static_cast<size_t>(index) < names.size() ? names[static_cast<size_t>(index)]
                                                                                  : std::string();
            }
            else
            {
                text = GetParamValueString(paramId);
            }
            if (mDisplayUnit && !c.GetUnit().empty())
            {
                text += " " + c.GetUnit();
            }
        }
    }
    else
    {
        text = SL::FixedText(v, mPrecisionDisplayed);
    }
    SetText(text);
    repaint();
}

void TextSlider::SetParamIdxToPaint(unsigned index)
{
    ISlider::SetParamIdxToPaint(index);
    UpdateNumericItems();
    UpdateViewFromModel(ShownParamId());
}

void TextSlider::DrawContent(juce::Graphics& g)
{
    SmartComponent::DrawContent(g);
    const float w = static_cast<float>(getWidth());
    const int hInt = mValueMarker ? (getHeight() + 1) / 2 : getHeight();
    const float h = static_cast<float>(hInt);
    if (mArmed && !mTyping && GetRoundedCorners() == 0)
    {
        const float c = 0.15f * h;
        g.setColour(GetTextColour());
        const auto corner = [&g](float x0, float y0, float x1, float y1, float x2, float y2)
        {
            juce::Path path;
            path.startNewSubPath(x0, y0);
            path.lineTo(x1, y1);
            path.lineTo(x2, y2);
            g.strokePath(path, juce::PathStrokeType(1.0f));
        };
        corner(0, c, 0, 0, c, 0);
        corner(w - c, 0, w, 0, w, c);
        corner(w, h - c, w, h, w - c, h);
        corner(c, h, 0, h, 0, h - c);
    }
    if (!GetBindings().empty() && GetMidiAssignable(ShownParamId()).PaintOverlay(g))
    {
        g.fillRect(0, 0, getWidth(), hInt);
    }
    // The smart component's own drawing has laid the disabled colour already.
}

void TextSlider::DrawValueArc(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float, float length,
                              bool twoSided)
{
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    g.setColour(colour.overlaidWith(overlay));
    const float cx = 0.5f * width;
    const float w = (cx - 1.0f) * length;
    const float sh = mSpanHeight * height;
    g.fillRect(juce::Rectangle<float>(length < 0.0f ? cx + w : cx, height - sh - 1.0f, std::fabs(w), sh));
    if (twoSided)
    {
        g.fillRect(juce::Rectangle<float>(length > 0.0f ? cx - w : cx, height - 0.5f * sh - 1.0f, std::fabs(w),
                                          0.5f * sh));
    }
}

void TextSlider::DrawValueMarker(juce::Graphics& g, juce::Colour colour, juce::Colour overlay, float value,
                                 int paramId)
{
    if (!mValueMarker)
    {
        return;
    }
    g.setFont(GetFont());
    g.setColour(colour.overlaidWith(overlay));
    std::string text;
    if (paramId != -1 && mDisplayMapping)
    {
        const auto id = static_cast<uint32_t>(paramId);
        IParameterController& c = GetParameterController(id);
        if (c.IsDiscrete())
        {
            const std::vector<std::string>& names = c.GetTextArray();
            const int32_t index = c.GetItemIndex();
            if (index >= 0 && static_cast<size_t>(index) < names.size())
            {
                text = names[static_cast<size_t>(index)];
            }
        }
        else
        {
            text = GetParamValueString(id);
            if (mDisplayUnit && !c.GetUnit().empty())
            {
                text += " " + c.GetUnit();
            }
        }
    }
    else
    {
        text = SL::FixedText(value, mPrecisionDisplayed);
    }
    const int half = getHeight() / 2;
    g.drawText(text, juce::Rectangle<int>(0, half, getWidth(), half),
               juce::Justification(GetTextJustification()), true);
}

bool TextSlider::PickEditedParam(int gesture, const juce::MouseEvent&, int&)
{
    if (gesture != kPress || mEditor == nullptr)
    {
        return false;
    }
    if (!mArmed || !hasKeyboardFocus(true))
    {
        mEditor->clear();
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
        mArmed = true;
        ListenToDesktop(true);
        repaint();
    }
    return false;
}

bool TextSlider::keyPressed(const juce::KeyPress& key)
{
    if (!mArmed || mTyping || mEditor == nullptr)
    {
        return false;
    }
    const juce::juce_wchar c = key.getTextCharacter();
    const bool typed = c != 0 && juce::String(SL::kTypedCharacters).containsChar(c);
    if (typed || key.getKeyCode() == juce::KeyPress::escapeKey || key.getKeyCode() == juce::KeyPress::returnKey)
    {
        return mEditor->keyPressed(key);
    }
    StopEditing();
    return false;
}

void TextSlider::textEditorTextChanged(juce::TextEditor&)
{
    if (!mArmed || mTyping)
    {
        return;
    }
    mEditor->setBounds(GetTextBounds());
    juce::Font font = GetFont();
    font.setHeight(std::min(static_cast<float>(mEditor->getHeight() + 2), font.getHeight()));
    mEditor->applyFontToAllText(font);
    mTyping = true;
    SetTextDisplayed(false);
    mEditor->setWantsKeyboardFocus(true);
    mEditor->setVisible(true);
    mEditor->setInterceptsMouseClicks(true, true);
    mEditor->setCaretVisible(true);
    setWantsKeyboardFocus(false);
    mEditor->grabKeyboardFocus();
    repaint();
}

void TextSlider::textEditorReturnKeyPressed(juce::TextEditor&)
{
    if (mTyping)
    {
        Commit();
    }
}

void TextSlider::textEditorEscapeKeyPressed(juce::TextEditor&)
{
    StopEditing();
}

void TextSlider::textEditorFocusLost(juce::TextEditor&)
{
    StopEditing();
}

bool TextSlider::Commit()
{
    try
    {
        const double x = LenientNumber(mEditor->getText().toStdString());
        IParameterController& c = GetParameterController(ShownParamId());
        const int32_t n = c.GetNbItems();
        float v = 0.0f;
        if (c.IsDiscrete())
        {
            int32_t index = 0;
            if (mNumericItems)
            {
                std::vector<double> numbers;
                for (const std::string& name : c.GetTextArray())
                {
                    numbers.push_back(LenientNumber(name));
                }
                index = SL::CommitItemIndex(numbers, mItemOrder, x);
                if (index < 0)
                {
                    return false;
                }
            }
            else
            {
                index = SL::CommitIndexFromNumber(x);
            }
            v = n <= 1 ? 0.0f : static_cast<float>(static_cast<double>(index) / static_cast<double>(n - 1));
        }
        else
        {
            v = std::clamp(mMapping.ValueToNormalised(static_cast<float>(x)), 0.0f, 1.0f);
        }
        const uint32_t id = CurrentParamId();
        const MappingTools::Mapping& mapping = mHasMapping ? mMapping : GetParameterController(id).GetMapping();
        // A typed value is one edit for the host, as a drag is.
        IParameterController& current = GetParameterController(id);
        current.BeginEdit();
        WriteValue(static_cast<int>(id), mapping, false, v);
        current.EndEdit();
    }
    catch (const std::out_of_range&)
    {
        UILog("gui", 4, getName().toStdString(), " std::out_of_range");
        return false;
    }
    catch (const std::invalid_argument&)
    {
        UILog("gui", 4, getName().toStdString(), " std::invalid_argument");
        return false;
    }
    StopEditing();
    return true;
}

void TextSlider::StopEditing()
{
    mTyping = false;
    SetTextDisplayed(true);
    if (mEditor != nullptr)
    {
        mEditor->setWantsKeyboardFocus(false);
        mEditor->setVisible(false);
        mEditor->setInterceptsMouseClicks(false, false);
        mEditor->setCaretVisible(false);
        mEditor->clear();
    }
    ListenToDesktop(false);
    mArmed = false;
    repaint();
}

void TextSlider::ListenToDesktop(bool on)
{
    if (on == mListeningToDesktop)
    {
        return;
    }
    if (on)
    {
        juce::Desktop::getInstance().addGlobalMouseListener(&mPressElsewhere);
    }
    else
    {
        juce::Desktop::getInstance().removeGlobalMouseListener(&mPressElsewhere);
    }
    mListeningToDesktop = on;
}

void TextSlider::PressElsewhere::mouseDown(const juce::MouseEvent& e)
{
    juce::Component* target = e.eventComponent;
    juce::TextEditor* editor = mOwner.GetEditor();
    const bool onEditor = editor != nullptr && (target == editor || editor->isParentOf(target));
    if (target != &mOwner && !onEditor)
    {
        mOwner.StopEditing();
    }
}

} // namespace Vantrel::JuceVantrelLib
