#include "widgets/quillane1/DeprecatedVelocityCurveEditor.h"

#include "DeclarativeUI/ParametersAttributes.h"
#include "WidgetModels/FadeCounters.h"
#include "basictools/xml_tools/CException.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    : DeprecatedBasicCurveEditor(name, seqXAxis, firstXFixed, lastXFixed, gap), IViewControlled(generator, ids, this)
{
    const size_t markers = std::min<size_t>(ids.size(), kMarkerCount);
    mMarkerIds.assign(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(markers));
    if (ids.size() > static_cast<size_t>(kMarkerCount))
    {
        mCountId = ids[kMarkerCount];
        mPointIds.assign(ids.begin() + kMarkerCount + 1, ids.end());
    }
    if (mPointIds.size() % 2 != 0)
    {
        throw CException("Velocity curve editor - Wrong number of curve parameters", kUnit, __LINE__);
    }
    SetMaxPoints(mPointIds.size() / 2);
}

DeprecatedVelocityCurveEditor::~DeprecatedVelocityCurveEditor()
{
    stopTimer();
}

DeprecatedVelocityCurveEditor* DeprecatedVelocityCurveEditor::Create(const XmlNode* node, const std::string& name,
                                                                     SShared& shared)
{
    const SParameterAttribute parameters = GetParametersAttributes(node, name, shared);
    if (parameters.mParamIds.size() < static_cast<size_t>(kMinimumParams))
    {
        throw CException(name + ": expected at least " + std::to_string(kMinimumParams) + " parameters", kUnit,
                         __LINE__);
    }
    const auto integer = [node](const char* attribute) {
        const XmlAttribute* a = node->first_attribute(attribute);
        return a != nullptr ? std::atoi(a->value()) : 0;
    };
    return new DeprecatedVelocityCurveEditor(name, shared.mParameterControllerGenerator, parameters.mParamIds,
                                             integer("seqxaxisconstraint") == 1, integer("firstxaxisfixed") == 1,
                                             integer("lastxaxisfixed") == 1, integer("gap-size"));
}

void DeprecatedVelocityCurveEditor::UpdateAfterChildrenLoading()
{
    DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading();
    UpdateViewFromModel(mCountId);
    for (uint32_t id : mPointIds)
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
    const auto marker = std::find(mMarkerIds.begin(), mMarkerIds.end(), id);
    if (marker != mMarkerIds.end())
    {
        const float v = GetParameterController(id).GetValue();
        if (!(v > 0.0f && v <= 1.0f))
        {
            return;
        }
        const size_t i = static_cast<size_t>(marker - mMarkerIds.begin());
        mCounters[i] = kFadeTicks;
        mMarkers[i] = v;
        startTimer(kTimerMs);
    }
    const auto point = std::find(mPointIds.begin(), mPointIds.end(), id);
    if (point != mPointIds.end())
    {
        const size_t k = static_cast<size_t>(point - mPointIds.begin()) / 2;
        if (k >= GetPointCount())
        {
            return;
        }
        const float x = GetParameterController(mPointIds[2 * k]).GetValue();
        const float y = GetParameterController(mPointIds[2 * k + 1]).GetValue();
        const int s = PointSize();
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
    if (id == mCountId)
    {
        // A count above the pairs would leave points that no parameter holds.
        const int n = std::min(GetParameterController(id).GetItemIndex(), static_cast<int>(GetMaxPoints()));
        if (n < 2 || static_cast<size_t>(n) == GetPointCount())
        {
            return;
        }
        ResetPoints();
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
    SetValueOf(mCountId, false,
               maximum == 0 ? 0.0f : static_cast<float>(GetPointCount()) / static_cast<float>(maximum));
    const int s = PointSize();
    const float w = static_cast<float>(std::max(1, getWidth() - s));
    const float h = static_cast<float>(std::max(1, getHeight() - s));
    for (size_t i = 0; i < GetPointCount() && 2 * i + 1 < mPointIds.size(); ++i)
    {
        const DeprecatedBasicPoint* p = GetPoint(i);
        SetValueOf(mPointIds[2 * i], false, static_cast<float>(p->getX()) / w);
        SetValueOf(mPointIds[2 * i + 1], false, 1.0f - static_cast<float>(p->getY()) / h);
    }
}

void DeprecatedVelocityCurveEditor::SetPoints(const Points& points)
{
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
        AddPoint(std::clamp(x, 0.0f, 1.0f), 1.0f - std::clamp(y, 0.0f, 1.0f));
    }
    UpdatePointPositions();
}

void DeprecatedVelocityCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    DeprecatedBasicCurveEditor::mouseDown(event);
    if (event.mods.isLeftButtonDown())
    {
        WritePointsToParameters();
    }
}

void DeprecatedVelocityCurveEditor::PointMoved(int index, juce::Point<int> position)
{
    DeprecatedBasicCurveEditor::PointMoved(index, position);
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
    if (!WidgetModels::CountDown(mCounters))
    {
        stopTimer();
    }
    repaint();
}

juce::Point<float> DeprecatedVelocityCurveEditor::MarkerTop(int marker) const
{
    const size_t n = GetPointCount();
    const int s = PointSize();
    const auto centre = [this, s](size_t k) {
        const DeprecatedBasicPoint* p = GetPoint(k);
        return juce::Point<float>(static_cast<float>(p->getX()) + 0.5f * static_cast<float>(s),
                                  static_cast<float>(p->getY()) + 0.5f * static_cast<float>(s));
    };
    const int x =
        static_cast<int>(static_cast<float>(getWidth() - s) * mMarkers[static_cast<size_t>(marker)] +
                         static_cast<float>(s / 2));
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
        const int c = mCounters[static_cast<size_t>(i)];
        if (c <= 0)
        {
            continue;
        }
        g.setColour(juce::Colour(0xFFD3D3D3u).withAlpha(static_cast<float>(c) / static_cast<float>(kFadeTicks)));
        const juce::Point<float> top = MarkerTop(i);
        g.drawVerticalLine(static_cast<int>(top.x), top.y, static_cast<float>(getHeight()));
    }
}

} // namespace Vantrel::JuceVantrelLib
