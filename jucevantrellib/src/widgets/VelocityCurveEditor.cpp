/*
 * Keeps a curve of draggable points and a set of parameters in step, in both directions. Parameter
 * changes enter through UpdateViewFromModel, which moves points, rebuilds them for a new count or
 * starts a feedback marker. Edits with the mouse and LoadPoints change the points first, then
 * WriteCurveToParameters stores the whole curve. Points live in pixels with y growing downwards,
 * parameters in 0 to 1 with y growing upwards, so each crossing scales and flips. A timer runs
 * while markers are showing.
 */
#include "widgets/VelocityCurveEditor.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "widgets/EnvelopeEditor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "src/widgets/VelocityCurveEditor";

// Rounds to the nearest of the steps 0/127 to 127/127: 0.5 becomes 63.5, then 64, and returns as
// about 0.504.
float Quantised(float value)
{
    return std::round(value * 127.0f) / 127.0f;
}
} // namespace

VelocityCurveEditor::VelocityCurveEditor(const std::string& name, IParameterControllerGenerator* generator,
                                         const std::vector<uint32_t>& ids, bool seqXAxis, bool firstXFixed,
                                         bool lastXFixed, int gapSize)
    : BasicCurveEditor(name, seqXAxis, firstXFixed, lastXFixed, gapSize),
      IViewControlled(generator, ids, this), mIds(SVelocityCurveIds::Split(ids, kUnit))
{
    // Each point takes two ids, x and y, so 16 point ids allow 8 points.
    SetMaxPoints(mIds.mPoints.size() / 2);
}

VelocityCurveEditor::~VelocityCurveEditor()
{
    stopTimer();
}

VelocityCurveEditor* VelocityCurveEditor::Create(const XmlNode* node, const std::string& name,
                                                 SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    // The ids are read by position: feedback, count, then pairs.
    RequireParameters(parameters.mParamIds.size(), static_cast<size_t>(kMinimumParams), name);
    const SCurveFlags flags = SCurveFlags::Read(node);
    auto editor = std::make_unique<VelocityCurveEditor>(name, shared.mParameterControllerGenerator,
                                                        parameters.mParamIds, flags.mSeqXAxis,
                                                        flags.mFirstXFixed, flags.mLastXFixed, flags.mGap);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    editor->SetHoverImagePath(GetStringAttribute("bg-image-hover", node, style, "", shared.mStringConstants));
    return editor.release();
}

float VelocityCurveEditor::ValueOf(uint32_t id)
{
    return GetParameterController(id).GetValue();
}

void VelocityCurveEditor::UpdateAfterChildrenLoading()
{
    BasicCurveEditor::UpdateAfterChildrenLoading();
    // The count comes first because it creates the points; a coordinate whose point does not exist
    // yet is dropped.
    UpdateViewFromModel(mIds.mCount);
    for (uint32_t id : mIds.mPoints)
    {
        UpdateViewFromModel(id);
    }
}

// Tests the id for each role in turn: feedback marker, point coordinate, point count. An id with
// none of them changes nothing.
void VelocityCurveEditor::UpdateViewFromModel(uint32_t id)
{
    if (id == kInvalidId)
    {
        return;
    }
    const int feedback = mIds.MarkerOf(id);
    if (feedback >= 0)
    {
        if (!mMarkers.Report(static_cast<size_t>(feedback), ValueOf(id)))
        {
            return;
        }
        startTimer(kTimerMs);
    }
    const int point = mIds.PointOf(id);
    if (point >= 0)
    {
        // Coordinates alternate x and y, so position 5 is the y of point 2. Both values of the
        // pair are read again, whichever of them changed.
        const size_t d = static_cast<size_t>(point) / 2;
        const size_t count = GetPointCount();
        if (d >= count)
        {
            return;
        }
        float x = ValueOf(mIds.mPoints[2 * d]);
        const float y = ValueOf(mIds.mPoints[2 * d + 1]);
        // The ends are pinned to the left and right edges whatever their x parameters hold, so the
        // curve spans the full width.
        if (d == 0)
        {
            x = 0.0f;
        }
        else if (d == count - 1)
        {
            x = 1.0f;
        }
        // On a 200 by 100 editor, x 0.25 and y 0.75 land at (50, 25).
        const juce::Point<int> target(static_cast<int>(static_cast<float>(getWidth()) * x),
                                      static_cast<int>(static_cast<float>(getHeight()) * (1.0f - y)));
        // The comparison is in whole pixels, so a value change too small to move the point ends
        // here.
        if (GetPointCentre(d) == target)
        {
            return;
        }
        PlaceCentre(*GetPoint(d), target.x, target.y);
        UpdatePath();
    }
    if (id == mIds.mCount)
    {
        // A count above the pairs would leave points without parameters.
        const int n = std::min(GetParameterController(id).GetItemIndex(), static_cast<int>(GetMaxPoints()));
        // A curve needs two points; a smaller count, or the one already shown, leaves the points
        // as they are.
        if (n < 2 || static_cast<size_t>(n) == GetPointCount())
        {
            return;
        }
        ResetPoints();
        // The two ends are counted as present after the reset, so a count of 5 adds 3. The new
        // points wait in the bottom right corner until their coordinate updates place them.
        for (int i = 0; i < n - 2; ++i)
        {
            AddPoint(static_cast<float>(getWidth()), static_cast<float>(getHeight()));
        }
        UpdatePath();
    }
}

// Stores the count as a fraction of the maximum, 4 of 8 as 0.5, then each point's pair. Parameters
// of pairs beyond the current count keep their old values.
void VelocityCurveEditor::WriteCurveToParameters()
{
    const size_t maximum = GetMaxPoints();
    SetValueOf(mIds.mCount, false,
               maximum == 0 ? 0.0f : static_cast<float>(GetPointCount()) / static_cast<float>(maximum));
    // At least 1, so an editor without a size does not divide by zero.
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    for (size_t k = 0; k < GetPointCount() && 2 * k + 1 < mIds.mPoints.size(); ++k)
    {
        const juce::Point<int> c = GetPointCentre(k);
        SetValueOf(mIds.mPoints[2 * k], false, Quantised(static_cast<float>(c.x) / w));
        SetValueOf(mIds.mPoints[2 * k + 1], false, Quantised(1.0f - static_cast<float>(c.y) / h));
    }
}

void VelocityCurveEditor::PointDragged(DraggablePoint*, int index, juce::Point<int> centre,
                                       const juce::MouseEvent&)
{
    if (index >= 0 && static_cast<size_t>(index) < GetPointCount())
    {
        SetPointPosition(static_cast<unsigned>(index), centre.x, centre.y);
        UpdatePath();
    }
    // The write reads the points' actual centres, not the requested one, so the parameters match
    // what is displayed.
    WriteCurveToParameters();
}

void VelocityCurveEditor::PointPressed(DraggablePoint*, int index, juce::Point<int>,
                                       const juce::MouseEvent& event)
{
    if (!event.mods.isRightButtonDown())
    {
        return;
    }
    if (index >= 0 && static_cast<size_t>(index) < GetPointCount())
    {
        // Removal shifts the later points down by one index, which is why the whole curve is
        // written afterwards and not one pair.
        RemovePoint(index);
        UpdatePath();
    }
    WriteCurveToParameters();
}

void VelocityCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    // The base class handles the press first, so the write sees whatever it did to the points.
    BasicCurveEditor::mouseDown(event);
    if (event.mods.isLeftButtonDown())
    {
        WriteCurveToParameters();
    }
}

// Replaces the curve with values in 0 to 1. Both size checks come before ClearPoints, so a refused
// list leaves the existing curve untouched.
void VelocityCurveEditor::LoadPoints(const Points& points)
{
    if (points.size() > GetMaxPoints())
    {
        throw CException("Velocity curve editor - Trying to load too many points", kUnit, 232);
    }
    if (points.size() < 2)
    {
        throw CException("Velocity curve editor - Trying to load too few points", kUnit, __LINE__);
    }
    ClearPoints();
    for (const auto& [x, y] : points)
    {
        // Values outside the range are pulled to the nearest edge, and y is flipped into pixels.
        AddPoint(std::clamp(x, 0.0f, 1.0f) * static_cast<float>(getWidth()),
                 (1.0f - std::clamp(y, 0.0f, 1.0f)) * static_cast<float>(getHeight()));
    }
    ReplaceAllPoints();
    UpdatePath();
    WriteCurveToParameters();
}

// Returns positions read from pixels and rounded to 1/127, so loaded values may come back slightly
// changed: 0.3 on a width of 200 is pixel 60 and returns as 38/127, about 0.299.
VelocityCurveEditor::Points VelocityCurveEditor::GetPoints() const
{
    Points points;
    const float w = static_cast<float>(std::max(1, getWidth()));
    const float h = static_cast<float>(std::max(1, getHeight()));
    for (size_t k = 0; k < GetPointCount(); ++k)
    {
        const juce::Point<int> c = GetPointCentre(k);
        points.emplace_back(Quantised(static_cast<float>(c.x) / w),
                            Quantised(1.0f - static_cast<float>(c.y) / h));
    }
    return points;
}

void VelocityCurveEditor::timerCallback()
{
    if (!mMarkers.Tick())
    {
        stopTimer();
    }
    // Also runs on the tick that stops the timer, so the last marker is cleared from the screen.
    repaint();
}

// Finds where a marker's vertical line meets the curve. Needs at least two points, which
// DrawContent checks: with fewer, n - 2 would wrap around.
juce::Point<float> VelocityCurveEditor::MarkerTop(int entry) const
{
    const size_t n = GetPointCount();
    const int reference = std::max(1, GetReferenceHeight());
    const int s = getHeight() * GetBasePointSize() / reference;
    const int half = s / 2;
    // The marker travels over the width less one point size, shifted by half of it: width 205,
    // size 5 and value 0.5 give 102.
    const int x =
        static_cast<int>(static_cast<float>(getWidth() - s) * mMarkers.mValues[static_cast<size_t>(entry)] +
                         static_cast<float>(half));
    // The last segment is the default, so the loop tests only those before it. Writing k + 3 <= n
    // avoids an unsigned subtraction.
    size_t j = n - 2;
    for (size_t k = 0; k + 3 <= n; ++k)
    {
        if (x < GetPointCentre(k + 1).x)
        {
            j = k;
            break;
        }
    }
    const juce::Point<int> left = GetPointCentre(j);
    const juce::Point<int> right = GetPointCentre(j + 1);
    // A vertical segment takes the left point's y, avoiding a division by zero. Otherwise y is
    // interpolated: from (0, 100) to (100, 0), x 25 gives 75.
    const float y = right.x == left.x ? static_cast<float>(left.y)
                                      : static_cast<float>(left.y) + static_cast<float>(right.y - left.y) *
                                                                         static_cast<float>(x - left.x) /
                                                                         static_cast<float>(right.x - left.x);
    return {static_cast<float>(x), y};
}

void VelocityCurveEditor::DrawContent(juce::Graphics& g)
{
    BasicCurveEditor::DrawContent(g);
    if (GetPointCount() < 2)
    {
        return;
    }
    for (int i = 0; i < kFeedbackCount; ++i)
    {
        // A counter at 0 or below means the marker has run out or was never reported.
        if (mMarkers.mCounters[static_cast<size_t>(i)] <= 0)
        {
            continue;
        }
        g.setColour(juce::Colours::lightgrey.withAlpha(mMarkers.Alpha(static_cast<size_t>(i))));
        const juce::Point<float> top = MarkerTop(i);
        g.drawVerticalLine(static_cast<int>(top.x), top.y, static_cast<float>(getHeight()));
    }
}

} // namespace Vantrel::JuceVantrelLib
