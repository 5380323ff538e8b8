/*
 * Draws a needle that turns around a pivot, with an optional shadow and a trail. ReadAttributes
 * settles which parameter drives the needle; a change of that parameter goes through the derived
 * class's ValueToAngle into mTrail, and a repaint follows if the trail reports a move. Sizes are
 * stored as fractions of the width at load time, and the needle path is rebuilt from them at each
 * layout.
 */
#include "widgets/AngularVuMeter.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

void AngularVuMeter::ReadAttributes(const XmlNode* node, const std::string& name, SShared& shared,
                                    SNeedleSettings& settings, std::vector<uint32_t>& paramIds)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const auto& numbers = shared.mNumericConstants;
    const auto x = GetNumberAttribute("needle-anchor-x", node, style, numbers);
    const auto y = GetNumberAttribute("needle-anchor-y", node, style, numbers);
    // The anchor is taken only when both coordinates are given; one alone is ignored. Fractions
    // are cut off, so 12.9 becomes 12.
    if (x.first && y.first)
    {
        settings.anchorX = static_cast<int32_t>(std::trunc(x.second));
        settings.anchorY = static_cast<int32_t>(std::trunc(y.second));
    }
    const auto size = GetNumberAttribute("needle-size", node, style, numbers);
    if (size.first)
    {
        settings.size = static_cast<int32_t>(std::trunc(size.second));
    }
    if (GetAttribute("needle-color", node, style) != nullptr)
    {
        settings.colour = GetColourAttribute("needle-color", node, style, settings.colour, shared);
    }
    // Unlike the settings above, the shadow does not keep the caller's value: it is false when
    // absent.
    settings.shadow = GetBoolAttribute("needle-shadow", node, style, false, numbers);

    const SParameterAttribute attributes = GetParametersAttributes(node, name, shared);
    // With fewer than two parameters no "needle" title is needed: the single one drives the
    // needle.
    if (attributes.mParamIds.size() < 2)
    {
        paramIds = {attributes.mParamIds.empty() ? attributes.mParamId : attributes.mParamIds.front()};
        settings.needleParamIndex = 0;
        return;
    }
    const auto found = std::find(attributes.mParamTitles.begin(), attributes.mParamTitles.end(), "needle");
    if (found == attributes.mParamTitles.end())
    {
        throw CException("[Angular VU Meter] " + name + " must define its needle attribute.",
                         "AngularVuMeter", __LINE__);
    }
    paramIds = attributes.mParamIds;
    // The position among the titles is used as an index into the ids, so both lists must run in
    // the same order: titles "level", "needle" give index 1.
    settings.needleParamIndex = static_cast<int32_t>(found - attributes.mParamTitles.begin());
}

AngularVuMeter::AngularVuMeter(const std::string& name, IParameterControllerGenerator* generator,
                               const std::vector<uint32_t>& paramIds, const SNeedleSettings& settings)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mSettings(settings)
{
}

void AngularVuMeter::UpdateAfterChildrenLoading()
{
    const float w = static_cast<float>(getWidth());
    // Without a width the fractions stay as they are, which also avoids dividing by zero.
    if (w <= 0.0f)
    {
        return;
    }
    mThicknessRel = 3.0f / w;
    mAnchorXRel = static_cast<float>(mSettings.anchorX) / w;
    // Vertical values are divided by the width as well, so the needle keeps its proportions
    // whatever the height does. With a width of 200 an anchor of 100 becomes 0.5, which is 150
    // once the width is 300.
    mAnchorYRel = static_cast<float>(mSettings.anchorY) / w;
    mSizeRel = static_cast<float>(mSettings.size) / w;
    mShadowRel = 4.0f / w;
    BuildNeedlePath();
}

void AngularVuMeter::BuildNeedlePath()
{
    const float w = static_cast<float>(getWidth());
    // The needle lies to the left of the pivot, which is the middle of its right edge; this is its
    // pose at angle 0. The rectangle is appended to the path, so LayoutChildren clears the path
    // first.
    mNeedlePath.addRectangle(mAnchorXRel * w - mSizeRel * w, mAnchorYRel * w - mThicknessRel * w / 2.0f,
                             mSizeRel * w, mThicknessRel * w);
}

void AngularVuMeter::LayoutChildren()
{
    mNeedlePath.clear();
    BuildNeedlePath();
}

void AngularVuMeter::UpdateViewFromModel(uint32_t paramId)
{
    if (paramId != GetParamIdFromIdx(static_cast<size_t>(mSettings.needleParamIndex)))
    {
        OnOtherParameterChanged(paramId);
        return;
    }
    if (mTrail.Move(ValueToAngle(GetParameterController(paramId).GetValue())))
    {
        repaint();
    }
}

void AngularVuMeter::DrawContent(juce::Graphics& g)
{
    DrawBackground(g);
    const float w = static_cast<float>(getWidth());
    const float px = mAnchorXRel * w;
    const float py = mAnchorYRel * w;
    // A copy is turned, so the stored path stays at angle 0 and rotations do not add up from one
    // draw to the next.
    juce::Path needle(mNeedlePath);
    // The factor is pi / 180: 90 degrees become about 1.5708 radians.
    needle.applyTransform(juce::AffineTransform::rotation(mTrail.GetAngle() * 0.017453292f, px, py));
    if (mSettings.shadow)
    {
        juce::Path shadow(needle);
        // Moved after the rotation, so the shadow falls to the lower right at every angle.
        shadow.applyTransform(juce::AffineTransform::translation(mShadowRel * w, mShadowRel * w));
        g.setColour(juce::Colours::black.withAlpha(0.2f));
        g.fillPath(shadow);
    }
    const float alphaMax = mTrail.MaxAlpha();
    if (alphaMax > 0.0f)
    {
        const float r = mSizeRel * w;
        // Each segment joins two neighbouring entries. Writing i + 1 on the left keeps an empty
        // trail from wrapping the unsigned size around.
        for (size_t i = 0; i + 1 < mTrail.Size(); ++i)
        {
            juce::Path segment;
            // JUCE reads these angles in radians clockwise from the top; they are passed on
            // unconverted, while GetAngle is turned from degrees above.
            segment.addPieSegment(px - r, py - r, 2.0f * r, 2.0f * r, mTrail.At(i), mTrail.At(i + 1), 0.0f);
            g.setColour(mSettings.colour.withAlpha(mTrail.SegmentAlpha(i)));
            g.fillPath(segment);
        }
    }
    // Painted last so that the needle covers its shadow and trail.
    g.setColour(mSettings.colour);
    g.fillPath(needle);
}

} // namespace Vantrel::JuceVantrelLib
