/*
 * Links a curve of draggable points to parameters in both directions. Parameter updates arrive in
 * UpdateViewFromModel, which sorts an id into marker, point coordinate or count, then starts the
 * fade timer, moves a handle or rebuilds the points. Mouse edits go to the base class first, and
 * WritePointsToParameters then sends the resulting handles back. The handles' pixel positions are
 * the shared state that writing and marker placement read, so the count must be applied before the
 * coordinates.
 */
#include "widgets/quillane1/DeprecatedVelocityCurveEditor.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "widgets/EnvelopeEditor.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

namespace
{
constexpr const char* kUnit = "src/widgets/quillane1/DeprecatedVelocityCurveEditor";
}

DeprecatedVelocityCurveEditor::DeprecatedVelocityCurveEditor(const std::string& name,
                                                             IParameterControllerGenerator* generator,
                                                             const std::vector<uint32_t>& ids, bool seqXAxis,
                                                             bool firstXFixed, bool lastXFixed, int gap)
    : DeprecatedBasicCurveEditor(name, seqXAxis, firstXFixed, lastXFixed, gap),
      IViewControlled(generator, ids, this), mIds(SVelocityCurveIds::Split(ids, kUnit))
{
    // Two ids make one point, so the smallest list, with four point ids, allows two points.
    SetMaxPoints(mIds.mPoints.size() / 2);
}

DeprecatedVelocityCurveEditor::~DeprecatedVelocityCurveEditor()
{
    // The timer stops before the markers that its callback ticks are destroyed.
    stopTimer();
}

DeprecatedVelocityCurveEditor* DeprecatedVelocityCurveEditor::Create(const XmlNode* node,
                                                                     const std::string& name, SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    // The count is checked before construction, so an editor built here has its markers, count and
    // two points.
    RequireParameters(parameters.mParamIds.size(), static_cast<size_t>(kMinimumParams), name);
    const SCurveFlags flags = SCurveFlags::Read(node);
    return new DeprecatedVelocityCurveEditor(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                             flags.mSeqXAxis, flags.mFirstXFixed, flags.mLastXFixed,
                                             flags.mGap);
}

void DeprecatedVelocityCurveEditor::UpdateAfterChildrenLoading()
{
    DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading();
    // The count goes first because a coordinate whose point does not exist yet is ignored.
    UpdateViewFromModel(mIds.mCount);
    for (uint32_t id : mIds.mPoints)
    {
        UpdateViewFromModel(id);
    }
}

void DeprecatedVelocityCurveEditor::UpdateViewFromModel(uint32_t id)
{
    if (id == kInvalidId)
    {
        return;
    }
    const int marker = mIds.MarkerOf(id);
    if (marker >= 0)
    {
        // A marker report that is turned down neither restarts the timer nor reaches the checks
        // below.
        if (!mMarkers.Report(static_cast<size_t>(marker), GetParameterController(id).GetValue()))
        {
            return;
        }
        startTimer(kTimerMs);
    }
    const int point = mIds.PointOf(id);
    if (point >= 0)
    {
        // Point ids alternate x and y, so list positions 4 and 5 both belong to point 2.
        const size_t k = static_cast<size_t>(point) / 2;
        if (k >= GetPointCount())
        {
            return;
        }
        // Both coordinates are read again whichever of the two changed, since the handle moves as
        // a whole.
        const float x = GetParameterController(mIds.mPoints[2 * k]).GetValue();
        const float y = GetParameterController(mIds.mPoints[2 * k + 1]).GetValue();
        const int s = PointSize();
        // The handle's own size is taken off the range so it stays inside. With a height of 110
        // and a handle of 10, y = 0.25 gives a top of 75, because pixel rows run downwards.
        const juce::Point<int> target(static_cast<int>(static_cast<float>(getWidth() - s) * x),
                                      static_cast<int>(static_cast<float>(getHeight() - s) * (1.0f - y)));
        DeprecatedBasicPoint* p = GetPoint(k);
        if (p->getPosition() == target)
        {
            return;
        }
        p->setTopLeftPosition(target);
        UpdatePointPositions();
    }
    if (id == mIds.mCount)
    {
        // A count above the pairs would leave points that no parameter holds.
        const int n = std::min(GetParameterController(id).GetItemIndex(), static_cast<int>(GetMaxPoints()));
        // Fewer than two points make no line, and an unchanged count must not discard the handles'
        // positions.
        if (n < 2 || static_cast<size_t>(n) == GetPointCount())
        {
            return;
        }
        ResetPoints();
        // The loop adds n - 2 points and so relies on ResetPoints leaving the two ends. The added
        // ones wait at 1, 1 until updates of their own ids place them.
        for (int i = 0; i < n - 2; ++i)
        {
            AddPoint(1.0f, 1.0f);
        }
        UpdatePath();
    }
}

void DeprecatedVelocityCurveEditor::WritePointsToParameters()
{
    const size_t maximum = GetMaxPoints();
    // The count is stored as a share of the maximum: 5 points of 10 give 0.5. A maximum of zero
    // writes 0 instead of dividing by it.
    SetValueOf(mIds.mCount, false,
               maximum == 0 ? 0.0f : static_cast<float>(GetPointCount()) / static_cast<float>(maximum));
    const int s = PointSize();
    // At least one pixel of travel keeps the divisions below defined when the editor is no larger
    // than a handle.
    const float w = static_cast<float>(std::max(1, getWidth() - s));
    const float h = static_cast<float>(std::max(1, getHeight() - s));
    for (size_t i = 0; i < GetPointCount() && 2 * i + 1 < mIds.mPoints.size(); ++i)
    {
        const DeprecatedBasicPoint* p = GetPoint(i);
        // Inverse of the placement in UpdateViewFromModel, based on whole pixels: a left edge of
        // 50 over a travel of 200 is stored as 0.25.
        SetValueOf(mIds.mPoints[2 * i], false, static_cast<float>(p->getX()) / w);
        SetValueOf(mIds.mPoints[2 * i + 1], false, 1.0f - static_cast<float>(p->getY()) / h);
    }
}

void DeprecatedVelocityCurveEditor::SetPoints(const Points& points)
{
    // Both size checks come before ClearPoints, so a refused list leaves the present curve in
    // place.
    if (points.size() > GetMaxPoints())
    {
        throw CException("Velocity curve editor - Trying to load too many points", kUnit, __LINE__);
    }
    if (points.size() < 2)
    {
        throw CException("Velocity curve editor - Trying to load too few points", kUnit, __LINE__);
    }
    ClearPoints();
    for (const auto& [x, y] : points)
    {
        // AddPoint takes y downwards, unlike the incoming pairs, hence the flip after clamping.
        AddPoint(std::clamp(x, 0.0f, 1.0f), 1.0f - std::clamp(y, 0.0f, 1.0f));
    }
    UpdatePointPositions();
}

void DeprecatedVelocityCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    const size_t before = GetPointCount();
    DeprecatedBasicCurveEditor::mouseDown(event);
    // Only an added handle is written: the handles are whole pixels, and a
    // bare click must not write their rounding over the stored curve.
    if (event.mods.isLeftButtonDown() && GetPointCount() != before)
    {
        WritePointsToParameters();
    }
}

void DeprecatedVelocityCurveEditor::PointMoved(int index, juce::Point<int> position)
{
    DeprecatedBasicCurveEditor::PointMoved(index, position);
    // Written after the base class has handled the move, so the parameters receive the position it
    // settled on.
    WritePointsToParameters();
}

void DeprecatedVelocityCurveEditor::PointClicked(int index, const juce::MouseEvent& event)
{
    DeprecatedBasicCurveEditor::PointClicked(index, event);
    if (event.mods.isRightButtonDown())
    {
        WritePointsToParameters();
    }
}

void DeprecatedVelocityCurveEditor::timerCallback()
{
    // The repaint below also follows the last tick, so the final fade state reaches the screen.
    if (!mMarkers.Tick())
    {
        stopTimer();
    }
    repaint();
}

// Finds where a marker's column meets the curve by interpolating between handle centres. It needs
// at least two points, since n - 2 is unsigned and would wrap; DrawContent checks this first.
juce::Point<float> DeprecatedVelocityCurveEditor::MarkerTop(int marker) const
{
    const size_t n = GetPointCount();
    const int s = PointSize();
    const auto centre = [this, s](size_t k)
    {
        const DeprecatedBasicPoint* p = GetPoint(k);
        return juce::Point<float>(static_cast<float>(p->getX()) + 0.5f * static_cast<float>(s),
                                  static_cast<float>(p->getY()) + 0.5f * static_cast<float>(s));
    };
    const int x =
        static_cast<int>(static_cast<float>(getWidth() - s) * mMarkers.mValues[static_cast<size_t>(marker)] +
                         static_cast<float>(s / 2));
    // The last segment is the fallback for a column at or beyond the last centre. Otherwise the
    // first segment whose right end lies beyond x is taken.
    size_t k = n - 2;
    for (size_t j = 0; j + 2 <= n; ++j)
    {
        if (static_cast<float>(x) < centre(j + 1).x)
        {
            k = j;
            break;
        }
    }
    const juce::Point<float> left = centre(k);
    const juce::Point<float> right = centre(k + 1);
    // Two points in one column: the line starts at the left one.
    const float y = right.x == left.x
                        ? left.y
                        : left.y + (right.y - left.y) * (static_cast<float>(x) - left.x) / (right.x - left.x);
    return {static_cast<float>(x), y};
}

void DeprecatedVelocityCurveEditor::DrawContent(juce::Graphics& g)
{
    DeprecatedBasicCurveEditor::DrawContent(g);
    if (GetPointCount() < 2)
    {
        return;
    }
    for (int i = 0; i < kMarkerCount; ++i)
    {
        // A counter at zero or below has faded out, so its line is skipped.
        if (mMarkers.mCounters[static_cast<size_t>(i)] <= 0)
        {
            continue;
        }
        g.setColour(juce::Colour(0xFFD3D3D3u).withAlpha(mMarkers.Alpha(static_cast<size_t>(i))));
        const juce::Point<float> top = MarkerTop(i);
        g.drawVerticalLine(static_cast<int>(top.x), top.y, static_cast<float>(getHeight()));
    }
}

} // namespace Vantrel::JuceVantrelLib
