/*
 * Shows two parameters as one point on a pad and writes both when the mouse drags it. Mouse down
 * opens an edit on each parameter, drags send values, and mouse up closes the edits. In the other
 * direction UpdateViewFromModel reads the controllers into mPointX and mPointY, from which
 * DrawContent works out all its shapes. Nothing is read while the pad is hidden, so becoming
 * visible triggers a fresh read.
 */
#include "widgets/VocalFilterComponentXY.h"

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "widgets/logic/XYControlLogic.h"

#include "basictools/xml_tools/CException.h"

#include <cmath>
#include <memory>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

VocalFilterComponentXY::VocalFilterComponentXY(const std::string& name, const std::vector<uint32_t>& paramIds,
                                               IParameterControllerGenerator* generator)
    : SmartComponent(name), IViewControlled(generator, paramIds, this), mIds(paramIds)
{
}

VocalFilterComponentXY* VocalFilterComponentXY::Create(const XmlNode* node, const std::string& name,
                                                       SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    // The other methods use mIds[0] and mIds[1] without a check, so a shorter list has to be
    // refused here.
    if (parameters.mParamIds.size() < 2)
    {
        throw CException("vocalfilter " + name + ": needs two parameters", "widgets/VocalFilterComponentXY",
                         __LINE__);
    }
    return new VocalFilterComponentXY(name, parameters.mParamIds, shared.mParameterControllerGenerator);
}

void VocalFilterComponentXY::mouseDown(const juce::MouseEvent& event)
{
    // A second press during a drag opens no further edit, so each BeginEdit is matched by the one
    // EndEdit in mouseUp.
    if (!mDragging)
    {
        // One gesture per axis brackets the drag, so hosts record it as one edit.
        GetParameterController(mIds[0]).BeginEdit();
        GetParameterController(mIds[1]).BeginEdit();
    }
    mDragging = true;
    SmartComponent::mouseDown(event);
}

void VocalFilterComponentXY::mouseUp(const juce::MouseEvent& event)
{
    if (mDragging)
    {
        GetParameterController(mIds[0]).EndEdit();
        GetParameterController(mIds[1]).EndEdit();
    }
    mDragging = false;
    SmartComponent::mouseUp(event);
}

void VocalFilterComponentXY::mouseDrag(const juce::MouseEvent& event)
{
    if (mDragging)
    {
        const Widgets::SPadPoint point =
            Widgets::RoundPadPoint(event.position.x, event.position.y, static_cast<float>(getWidth()),
                                   static_cast<float>(getHeight()));
        // The point may sit past the sides of a pad wider than tall; the
        // parameters only take normalised values.
        SetValueOf(mIds[0], false, point.mValueX);
        SetValueOf(mIds[1], false, point.mValueY);
        // Has to run before the two assignments below, because it overwrites mPointX and mPointY
        // with the controllers' values.
        UpdateViewFromModel(kInvalidId);
        // The drawn point stays where the mouse put it.
        mPointX = point.mX;
        mPointY = point.mY;
        repaint();
    }
    SmartComponent::mouseDrag(event);
}

void VocalFilterComponentXY::visibilityChanged()
{
    // Reports that came in while the pad was hidden were dropped, so the current values are
    // fetched now.
    if (isShowing())
    {
        UpdateViewFromModel(kInvalidId);
    }
}

void VocalFilterComponentXY::UpdateAfterChildrenLoading()
{
    // The height at load time is the base against which DrawContent scales the disc and the line
    // width.
    mReferenceHeight = getHeight();
}

void VocalFilterComponentXY::LayoutChildren()
{
    for (const SChildEntry& entry : GetChildEntries())
    {
        if (entry.mComponent != nullptr)
        {
            // Adding 0.5 before the cast rounds to the nearest pixel: a width of 200 and a share
            // of 0.333 give 66.6, hence 67. Only the size is set here, not the position.
            entry.mComponent->setSize(static_cast<int>(getWidth() * entry.mRelW + 0.5),
                                      static_cast<int>(getHeight() * entry.mRelH + 0.5));
        }
    }
    UpdateViewFromModel(kInvalidId);
}

void VocalFilterComponentXY::ResetParamsToDefault(bool notify)
{
    IViewControlled::ResetParamsToDefault(notify);
    for (const SChildEntry& entry : GetChildEntries())
    {
        // The cast gives null for an empty entry or a child without parameters, and both are
        // passed over.
        if (auto* bound = dynamic_cast<IViewControlled*>(entry.mComponent.get()))
        {
            bound->ResetParamsToDefault(notify);
        }
    }
}

void VocalFilterComponentXY::UpdateViewFromModel(uint32_t)
{
    if (!isShowing())
    {
        return;
    }
    mPointX = GetParameterController(mIds[0]).GetValue();
    // Screen rows grow downwards, so the value is flipped: 0.25 puts the point at 0.75 of the way
    // down.
    mPointY = 1.0f - GetParameterController(mIds[1]).GetValue();
    repaint();
}

void VocalFilterComponentXY::DrawContent(juce::Graphics& g)
{
    const float s = Widgets::RoundPadScale(getHeight(), mReferenceHeight);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    const float d = 24.0f * s;
    // The disc's diameter is taken off the travel so that it stays inside for positions 0 to 1.
    // With a width of 200 and a scale of 1, 0 gives 12, 0.5 gives 100 and 1 gives 188.
    const float px = (w - d) * mPointX + d / 2.0f;
    const float py = (h - d) * mPointY + d / 2.0f;
    const float cx = static_cast<float>(getWidth() / 2);
    const float cy = static_cast<float>(getHeight() / 2);
    // The distance from the centre to the point is the circle's radius, so its outline runs
    // through the middle of the disc; with the point at the centre it shrinks to nothing.
    const float r = std::hypot(px - cx, py - cy);
    const juce::Colour c = GetFgColour();
    g.setColour(c);
    g.drawEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r, 2.0f * s);
    g.setColour(c.withAlpha(0.2f));
    g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);
    g.setColour(c.withAlpha(0.8f));
    g.fillEllipse(px - d / 2.0f, py - d / 2.0f, d, d);
}

} // namespace Vantrel::JuceVantrelLib
