/*
 * Draws a quadratic curve with three handles and turns mouse drags on a handle into parameter
 * edits. Handles are numbered 1 (left end), 2 (free control point) and 3 (right end), and
 * PointIndexes maps a number to its places in mIds and mValues. mValues is a copy of what the
 * controllers hold: UpdateViewFromModel and Write refill it, while hit testing and drawing read
 * it. mouseDown picks the handle and begins the edit, mouseDrag writes, and mouseUp ends the edit,
 * with mDragged carrying the handle from one to the next.
 */
#include "widgets/ModulationCurve.h"

#include "widgets/EnvelopeEditor.h"

#include "DeclarativeUI/ParametersAttributesView.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/style/AColour.h"

#include <algorithm>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::SShared;
using DeclarativeUI::XmlNode;
namespace Models = WidgetModels;

ModulationCurve* ModulationCurve::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = DeclarativeUI::GetParametersAttributes(node, name, shared);
    // Write indexes mIds up to 3 with no check of its own, so the curve relies on four ids being
    // bound here.
    RequireParameters(parameters.mParamIds.size(), kParamCount, name);
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    SModulationCurveAttribute attribute;
    // A colour given neither in the node nor in its style keeps the default of the attribute
    // struct, which is fully transparent.
    const auto colour = [&](const char* key, juce::Colour& out)
    {
        if (const auto* a = DeclarativeUI::GetAttribute(key, node, style))
        {
            out = GetColourFromAttribute(a, shared);
        }
    };
    colour("line-color", attribute.mLineColour);
    colour("arrow-color", attribute.mArrowColour);
    colour("background-color", attribute.mBackgroundColour);
    // Held by a unique_ptr so that an exception during the tooltip registration frees the curve;
    // release() then hands ownership to the caller.
    auto curve = std::make_unique<ModulationCurve>(name, attribute, shared.mParameterControllerGenerator,
                                                   parameters.mParamIds);
    DeclarativeUI::RegisterParamTooltip(curve.get(), curve.get(), shared.mParamTooltipManager, parameters);
    return curve.release();
}

ModulationCurve::ModulationCurve(const std::string& name, const SModulationCurveAttribute& attribute,
                                 DeclarativeUI::IParameterControllerGenerator* generator,
                                 const std::vector<uint32_t>& paramIds)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mIds(paramIds), mAttribute(attribute)
{
    SetClickOnMouseDown(true);
    UpdateViewFromModel(kInvalidId);
}

// An index past the bound ids, or an unbound id, reads as 0, so a partly bound curve can still be
// drawn.
float ModulationCurve::Read(size_t index)
{
    if (index >= mIds.size() || mIds[index] == kInvalidId)
    {
        return 0.0f;
    }
    return GetParameterController(mIds[index]).GetValue();
}

// The id is ignored: all four values are read again whichever parameter changed, which also lets
// the constructor call this with kInvalidId.
void ModulationCurve::UpdateViewFromModel(uint32_t)
{
    for (size_t i = 0; i < kParamCount; ++i)
    {
        mValues[i] = Read(i);
    }
    repaint();
}

// The end points have a fixed x of 0 or 1 and take only their height from a parameter. A number
// other than 1 or 2 is treated as point 3. The pixel position is truncated to whole pixels.
juce::Point<int> ModulationCurve::GetPointCentre(int point) const
{
    const Models::SMixerPoint p = point == 1   ? Models::SMixerPoint{0.0f, mValues[0]}
                                  : point == 2 ? Models::SMixerPoint{mValues[1], mValues[2]}
                                               : Models::SMixerPoint{1.0f, mValues[3]};
    const Models::SMixerPoint px = Models::ModulationToPixel(p, getWidth(), getHeight());
    return {static_cast<int>(px.mX), static_cast<int>(px.mY)};
}

// Point 2 is the one handle with two parameters, x before y, so an edit on it must begin and end
// on both controllers.
std::vector<size_t> ModulationCurve::PointIndexes(int point) const
{
    return point == 1   ? std::vector<size_t>{0}
           : point == 2 ? std::vector<size_t>{1, 2}
                        : std::vector<size_t>{3};
}

// For the end points x is ignored, as they move only up and down.
void ModulationCurve::Write(int point, float x, float y)
{
    if (point == 2)
    {
        SetValueOf(mIds[1], false, x);
        SetValueOf(mIds[2], false, y);
    }
    else
    {
        SetValueOf(mIds[point == 1 ? 0 : 3], false, y);
    }
    // Read back from the controllers instead of copied from x and y, so the drawing shows what the
    // parameters really hold.
    for (const size_t i : PointIndexes(point))
    {
        mValues[i] = Read(i);
    }
    repaint();
}

void ModulationCurve::mouseDown(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    const Models::SMixerPoint at =
        Models::ModulationPixelToModel(event.getPosition().x, event.getPosition().y, getWidth(), getHeight());
    mDragged = Models::ModulationHitPoint(mValues, at);
    if (mDragged > 0)
    {
        for (const size_t i : PointIndexes(mDragged))
        {
            GetParameterController(mIds[i]).BeginEdit();
        }
        // The pinned x of an end point is kept as the drag's start, though Write drops it again.
        mStart = {mDragged == 1 ? 0.0f : mDragged == 3 ? 1.0f : at.mX, at.mY};
        mDown = at;
        // The point jumps to the mouse, even just outside the range.
        Write(mDragged, at.mX, at.mY);
    }
    SmartComponent::mouseDown(event);
}

void ModulationCurve::mouseDrag(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    if (mDragged > 0)
    {
        const Models::SMixerPoint at = Models::ModulationPixelToModel(
            event.getPosition().x, event.getPosition().y, getWidth(), getHeight());
        // The drag adds the distance moved since the press to the start position. With point 2
        // pressed at x 0.4 and the mouse now at 0.6, the result is 0.6 - 0.4 + 0.4 = 0.6. Unlike
        // the press, a drag is clamped to 0..1.
        Write(mDragged, std::clamp(at.mX - mDown.mX + mStart.mX, 0.0f, 1.0f),
              std::clamp(at.mY - mDown.mY + mStart.mY, 0.0f, 1.0f));
    }
    SmartComponent::mouseDrag(event);
}

void ModulationCurve::mouseUp(const juce::MouseEvent& event)
{
    if (!isEnabled())
    {
        return;
    }
    mDown = {};
    if (mDragged > 0)
    {
        // mDragged selects the controllers to close, so it is reset only after the loop.
        for (const size_t i : PointIndexes(mDragged))
        {
            GetParameterController(mIds[i]).EndEdit();
        }
        mDragged = -1;
    }
    SmartComponent::mouseUp(event);
}

void ModulationCurve::DrawContent(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    g.setColour(mAttribute.mBackgroundColour);
    g.fillRect(getLocalBounds());
    const auto px = [&](float x, float y) {
        return Models::ModulationToPixel({x, y}, getWidth(), getHeight());
    };
    g.setColour(mAttribute.mArrowColour);
    const Models::SMixerPoint o = px(0.0f, 0.0f);
    const Models::SMixerPoint top = px(0.0f, 1.0f);
    const Models::SMixerPoint left = px(0.0f, 0.5f);
    const Models::SMixerPoint right = px(1.0f, 0.5f);
    // Stroke and arrow head scale with the height: at 200 pixels the shaft is 2 thick and the head
    // 8 wide and 16 long.
    g.drawArrow({o.mX, o.mY, top.mX, top.mY}, 0.01f * h, 0.04f * h, 0.08f * h);
    g.drawArrow({left.mX, left.mY, right.mX, right.mY}, 0.01f * h, 0.04f * h, 0.08f * h);
    g.setColour(mAttribute.mLineColour);
    const float d = 0.04f * h;
    for (const int point : {1, 3, 2})
    {
        const juce::Point<float> c = GetPointCentre(point).toFloat();
        g.fillEllipse(c.x - d / 2.0f, c.y - d / 2.0f, d, d);
    }
    juce::Path path;
    path.startNewSubPath(GetPointCentre(1).toFloat());
    // The first argument is the control point, so the curve ends on points 1 and 3 but is only
    // pulled towards point 2.
    path.quadraticTo(GetPointCentre(2).toFloat(), GetPointCentre(3).toFloat());
    g.strokePath(path, juce::PathStrokeType(0.01f * h));
}

} // namespace Vantrel::JuceVantrelLib
