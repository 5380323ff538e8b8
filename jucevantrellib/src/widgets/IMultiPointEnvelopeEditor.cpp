/*
 * Shows an envelope as draggable points joined by bendable segments and keeps it in step with a
 * model. Refresh loads the model into value lists (positions, randomness, tensions) and builds one
 * handle per point and per segment. Edits run the other way: a handle's callback changes the lists
 * through MovePoint, AddPoint or RemovePoint, the handles are placed again from the lists, and the
 * Send methods report the result. The drawn path is derived from the handles' pixel positions, so
 * points must be placed before segments. SetMaxPoints sizes the lists and has to run before the
 * first point exists.
 */
#include "jucevantrellib/widgets/IMultiPointEnvelopeEditor.h"

#include "WidgetModels/EnvelopeCurve.h"
#include "basictools/logger/CLog.h"
#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/style/ALookAndFeel.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using DeclarativeUI::XmlNode;
using WidgetModels::BendCurveAt;

namespace
{

constexpr const char* kUnit = "IMultiPointEnvelopeEditor";

} // namespace

IMultiPointEnvelopeEditor::IMultiPointEnvelopeEditor(const std::string& name) : SmartComponent(name)
{
    // Publishes the signal by name; its integer argument is the index of the moved point.
    RegisterSignal("PointMoved", DeclarativeUI::e_void_int, &mPointMovedSignal);
}

IMultiPointEnvelopeEditor::~IMultiPointEnvelopeEditor()
{
    // Detaches the handles while the lists that own them still exist, since members are destroyed
    // after this body.
    removeAllChildren();
}

// ---- sizes and queries ----

int IMultiPointEnvelopeEditor::GetPointSize()
{
    // Computed anew on each call and cut to whole pixels: a combined scale of 0.5 gives 32.
    // Existing handles keep their old size until SizeChildren runs.
    return static_cast<int>(64.0f * GetScale() * mWidgetsScale);
}

int IMultiPointEnvelopeEditor::GetSegmentWidth()
{
    return static_cast<int>(26.0f * GetScale() * mWidgetsScale);
}

int IMultiPointEnvelopeEditor::GetSegmentHeight()
{
    return static_cast<int>(38.0f * GetScale() * mWidgetsScale);
}

// Tests the handle list as well as mCount, because Refresh and AddPoint raise the count before the
// handles exist. The answer (-1, -1) means there is no such handle, and RebuildPath relies on the
// negative x to stop there.
juce::Point<int> IMultiPointEnvelopeEditor::GetPointCentre(int i) const
{
    if (i < 0 || i >= mCount || i >= static_cast<int>(mPoints.size()))
    {
        return {-1, -1};
    }
    return mPoints[static_cast<size_t>(i)]->GetCentre();
}

int IMultiPointEnvelopeEditor::GetPointTop(int i) const
{
    if (i < 0 || i >= mCount || i >= static_cast<int>(mPoints.size()))
    {
        return 0;
    }
    return mPoints[static_cast<size_t>(i)]->getY();
}

// Segment k joins points k and k + 1, so the last valid index is mCount - 2. Anything beyond it
// counts as straight.
float IMultiPointEnvelopeEditor::GetSegmentBend(int k) const
{
    const BendableSegment* segment = GetSegment(k);
    return segment != nullptr && k <= mCount - 2 ? segment->GetBend() : 0.0f;
}

// Finds the last point that is not to the right of x, relying on the points being ordered by
// column. With points at 0, 50 and 100, x = 60 gives 1, x = 120 gives 2, and an x left of the
// first point gives -1. mouseDown adds one to get the index for a new point.
int IMultiPointEnvelopeEditor::GetSegmentIndexAt(int x) const
{
    for (int i = 0; i < mCount; ++i)
    {
        if (GetPointCentre(i).x > x)
        {
            return i - 1;
        }
    }
    return mCount - 1;
}

// The comparison is strict, so at equal distance the lower index wins. An envelope with no points
// also answers 0, which callers can't tell from a real first point.
int IMultiPointEnvelopeEditor::GetNearestPointIndex(int x) const
{
    if (mCount < 2)
    {
        return 0;
    }
    int best = 0;
    for (int i = 1; i < mCount; ++i)
    {
        if (std::abs(GetPointCentre(i).x - x) < std::abs(GetPointCentre(best).x - x))
        {
            best = i;
        }
    }
    return best;
}

// The pointer stays owned by the editor and dangles after Refresh, which destroys the handles. An
// index out of range gives null.
IMultiPointEnvelopeEditor::BendableSegment* IMultiPointEnvelopeEditor::GetSegment(int k) const
{
    return k >= 0 && k < static_cast<int>(mSegments.size()) ? mSegments[static_cast<size_t>(k)].get()
                                                            : nullptr;
}

DraggablePoint* IMultiPointEnvelopeEditor::GetPoint(int i) const
{
    return i >= 0 && i < static_cast<int>(mPoints.size()) ? mPoints[static_cast<size_t>(i)].get() : nullptr;
}

// Markers are built only while randomness is shown, so null is a normal answer here.
RandomnessMarker* IMultiPointEnvelopeEditor::GetMarker(int i) const
{
    return i >= 0 && i < static_cast<int>(mMarkers.size()) ? mMarkers[static_cast<size_t>(i)].get() : nullptr;
}

// Leaves out point 0, which ConstrainX holds at the left edge.
DraggablePoint* IMultiPointEnvelopeEditor::GetDraggablePoint(int i)
{
    return i > 0 && i < mCount && i < static_cast<int>(mPoints.size()) ? mPoints[static_cast<size_t>(i)].get()
                                                                       : nullptr;
}

// ---- settings ----

void IMultiPointEnvelopeEditor::SetMaxPoints(int n)
{
    // Sizes the lists for the maximum at once, so that adding and removing points merely shifts
    // entries. There is one tension fewer than points: 8 points have 7. Stored values are reset to
    // zero while mCount and the handles stay as they are, so a Refresh has to follow on an editor
    // already in use.
    mMaxPoints = std::max(0, n);
    const auto size = static_cast<size_t>(mMaxPoints);
    mX.assign(size, 0.0f);
    mY.assign(size, 0.0f);
    mRandomX.assign(size, 0.0f);
    mRandomY.assign(size, 0.0f);
    mTensions.assign(size > 0 ? size - 1 : 0, 0.0f);
    mPoints.reserve(size);
}

void IMultiPointEnvelopeEditor::SetBipolar(bool bipolar)
{
    // Values keep their place; what changes is the base line that the path starts from and returns
    // to.
    if (bipolar != mBipolar)
    {
        mBipolar = bipolar;
        RebuildPath();
    }
}

void IMultiPointEnvelopeEditor::SetShowRandom(bool show)
{
    if (show != mShowRandom)
    {
        mShowRandom = show;
        // Markers are created together with the point handles, so a change needs a full rebuild.
        // That also reloads the values from the model and moves the edited point back to 0.
        Refresh(false);
    }
}

void IMultiPointEnvelopeEditor::SetPointsVisible(bool visible)
{
    // The flag is kept for handles created later, and mouseDown reads it to refuse new points
    // while the handles are hidden.
    mPointsVisible = visible;
    for (auto& point : mPoints)
    {
        point->setVisible(visible);
    }
    for (auto& segment : mSegments)
    {
        segment->setVisible(visible);
    }
    for (auto& marker : mMarkers)
    {
        marker->setVisible(visible);
    }
}

// Null and repeated listeners are ignored, so each one is called once per event. Listeners are not
// owned and must be removed before they die. The notifications iterate over this list directly, so
// it must not change inside a callback.
void IMultiPointEnvelopeEditor::AddEnvelopeListener(EnvelopeListener* listener)
{
    if (listener != nullptr && std::find(mListeners.begin(), mListeners.end(), listener) == mListeners.end())
    {
        mListeners.push_back(listener);
    }
}

void IMultiPointEnvelopeEditor::RemoveEnvelopeListener(EnvelopeListener* listener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), listener), mListeners.end());
}

void IMultiPointEnvelopeEditor::InitFromXML(const XmlNode* node, const DeclarativeUI::SShared& shared)
{
    ReadPointStyle(node, shared);
    const XmlNode* style = DeclarativeUI::GetPredefinedStyleNode(
        node->first_attribute("predefined-style"), shared.mPredefinedStyles, shared.mStringConstants);
    mSegmentColour =
        GetRequiredColourAttribute("segment-color", node, style, shared, getName().toStdString());
    // max-points is the one number without a default, because the sizes of the value lists depend
    // on it.
    const auto maxPoints =
        DeclarativeUI::GetNumberAttribute("max-points", node, style, shared.mNumericConstants);
    if (!maxPoints.first)
    {
        throw CException("Attribute (max-points) required not defined", kUnit, __LINE__);
    }
    SetMaxPoints(static_cast<int>(maxPoints.second));
    const auto& numeric = shared.mNumericConstants;
    // Must not exceed max-points: SetNumberOfPoints clamps between the two, and std::clamp needs
    // its bounds in order.
    if (const auto v = DeclarativeUI::GetNumberAttribute("min-points", node, style, numeric); v.first)
    {
        mMinPoints = static_cast<int>(v.second);
    }
    // Must not be negative, since RebuildPath clamps bends between minus this value and the value
    // itself.
    if (const auto v = DeclarativeUI::GetNumberAttribute("max-tension", node, style, numeric); v.first)
    {
        mMaxTension = static_cast<float>(v.second);
    }
    // Leaves the field at its current value when neither the element nor its style has the
    // attribute.
    const auto flag = [&](const char* name, bool& field)
    {
        if (DeclarativeUI::GetAttribute(name, node, style) != nullptr)
        {
            field = DeclarativeUI::GetBoolAttribute(name, node, style, field, numeric);
        }
    };
    flag("constrained-last-point", mConstrainedLastPoint);
    // pretty-alpha is looked at only when draw-alpha is given; alone it has no effect.
    if (DeclarativeUI::GetAttribute("draw-alpha", node, style) != nullptr)
    {
        flag("draw-alpha", mDrawAlpha);
        flag("pretty-alpha", mPrettyAlpha);
    }
    flag("draw-glow", mDrawGlow);
    flag("fill-bottom", mFillBottom);
    flag("bipolar", mBipolar);
    if (const auto v = DeclarativeUI::GetNumberAttribute("widgets-scale", node, style, numeric); v.first)
    {
        mWidgetsScale = static_cast<float>(v.second);
    }
    // Unlike the flags above, an absent attribute sets this one to false.
    mSetValueOnMouseUp =
        DeclarativeUI::GetBoolAttribute("set-value-on-mouse-up", node, style, false, numeric);
}

// ---- building ----

std::unique_ptr<RandomnessMarker> IMultiPointEnvelopeEditor::MakeMarker(int i)
{
    auto marker =
        std::make_unique<RandomnessMarker>("RandMarker " + std::to_string(i), i, juce::Point<int>());
    marker->setSize(getWidth() / 4, getHeight() / 2);
    marker->SetColour(mSegmentColour);
    marker->SetInnerDiameter(GetPointSize());
    marker->SetRandomX(GetRandomX(i));
    marker->SetRandomY(GetRandomY(i));
    return marker;
}

// Adds at the end of the list, so i must equal the current number of handles; otherwise list
// position and handle index drift apart. addChildComponent adds the child hidden, and the
// following call applies the editor's own visibility. The marker is added in the same step so that
// marker i belongs to point i.
void IMultiPointEnvelopeEditor::AppendPointHandle(int i, juce::Point<int> centre)
{
    const int size = GetPointSize();
    auto point =
        std::make_unique<DraggablePoint>("Point " + std::to_string(i), this, i, centre, kPointReferenceSize);
    point->setSize(size, size);
    addChildComponent(*point);
    point->setVisible(mPointsVisible);
    mPoints.push_back(std::move(point));
    if (mShowRandom)
    {
        auto marker = MakeMarker(i);
        addChildComponent(*marker);
        marker->setVisible(mPointsVisible);
        mMarkers.push_back(std::move(marker));
    }
}

std::unique_ptr<IMultiPointEnvelopeEditor::BendableSegment>
IMultiPointEnvelopeEditor::CreateSegment(const std::string& name, int k)
{
    return std::make_unique<BendableSegment>(name, this, k);
}

void IMultiPointEnvelopeEditor::AddSegmentHandle(int k)
{
    auto segment = CreateSegment("Segment " + std::to_string(k), k);
    segment->setSize(GetSegmentWidth(), GetSegmentHeight());
    addChildComponent(*segment);
    segment->setVisible(mPointsVisible);
    // Puts bend handles behind the points, so that where the two overlap the point gets the click.
    segment->toBack();
    mSegments.push_back(std::move(segment));
}

void IMultiPointEnvelopeEditor::UpdateAfterChildrenLoading()
{
    // The height at this moment becomes the reference for stroke widths: DrawEnvelope scales them
    // by the current height over this one.
    mReferenceHeight = getHeight();
    Refresh(false);
}

// Reloads everything from the model and rebuilds the handles, so handle pointers taken earlier are
// dangling afterwards. The count is at least mMinPoints: a model reporting 1 point with a minimum
// of 2 and a maximum of 16 gives 2, and the second point's values are still asked from the model.
void IMultiPointEnvelopeEditor::Refresh(bool sendLastPoint)
{
    // The value lists hold max points entries: a model reporting more is held there.
    mCount = std::clamp(std::max(GetActivePointCount(), mMinPoints), 0, mMaxPoints);
    for (auto& point : mPoints)
    {
        removeChildComponent(point.get());
    }
    for (auto& marker : mMarkers)
    {
        removeChildComponent(marker.get());
    }
    for (auto& segment : mSegments)
    {
        removeChildComponent(segment.get());
    }
    mPoints.clear();
    mMarkers.clear();
    mSegments.clear();
    for (int i = 0; i < mCount; ++i)
    {
        const auto at = static_cast<size_t>(i);
        // Stored before the handle is made, because AppendPointHandle builds the point's marker,
        // randomness included, right away.
        mRandomX[at] = GetRandomXValue(i);
        mRandomY[at] = GetRandomYValue(i);
        AppendPointHandle(i, {});
        mY[at] = GetPointYValue(i);
        // A constrained last point is stored at 1.0 whatever the model says.
        mX[at] = (i == mCount - 1 && mConstrainedLastPoint) ? 1.0f : GetPointXValue(i);
    }
    for (int k = 0; k + 1 < mCount; ++k)
    {
        AddSegmentHandle(k);
        mTensions[static_cast<size_t>(k)] = GetSegmentTension(k);
    }
    // Sends the pinned position back, so that the model can agree with what is shown.
    if (sendLastPoint && mConstrainedLastPoint && mCount > 0)
    {
        SendPointValues(mCount - 1);
    }
    SetEditedPoint(0);
    // Points come first: UpdateSegment reads the centres of both neighbours.
    UpdatePointComponentsFrom(0);
    for (int k = 0; k + 1 < mCount; ++k)
    {
        UpdateSegment(k);
    }
}

void IMultiPointEnvelopeEditor::SizeChildren()
{
    const int size = GetPointSize();
    for (auto& point : mPoints)
    {
        point->setSize(size, size);
    }
    for (auto& segment : mSegments)
    {
        segment->setSize(GetSegmentWidth(), GetSegmentHeight());
    }
    for (auto& marker : mMarkers)
    {
        marker->setSize(getWidth() / 4, getHeight() / 2);
        marker->SetInnerDiameter(size);
    }
}

// Sizes before positions, because a handle is placed by subtracting half its width and setSize
// keeps the top left corner, not the centre.
void IMultiPointEnvelopeEditor::LayoutChildren()
{
    SmartComponent::LayoutChildren();
    SizeChildren();
    UpdatePointComponentsFrom(0);
    if (mCount >= 2)
    {
        for (int k = 0; k + 1 < mCount; ++k)
        {
            UpdateSegment(k);
        }
    }
}

// ---- placing ----

void IMultiPointEnvelopeEditor::UpdatePointComponent(int i)
{
    // Places handle i from the stored values, then tells the signal and the listeners, even if the
    // position is unchanged. The first point is put at column 0 and a constrained last one at the
    // full width without consulting their stored x. Bend handles are left where they are;
    // UpdateSegment moves those.
    if (i < 0 || i >= mCount || i >= static_cast<int>(mPoints.size()))
    {
        return;
    }
    DraggablePoint& point = *mPoints[static_cast<size_t>(i)];
    const int y = YValueToPixel(i);
    int x = 0;
    if (i == 0)
    {
        x = 0;
    }
    else if (i == mCount - 1 && mConstrainedLastPoint)
    {
        x = getWidth();
    }
    else
    {
        x = XValueToPixel(i);
    }
    // Half the width serves for both axes because the handles are square.
    point.setTopLeftPosition(x - point.getWidth() / 2, y - point.getWidth() / 2);
    mPointMovedSignal(i);
    for (EnvelopeListener* listener : mListeners)
    {
        listener->OnPointMoved(&point, i);
    }
    if (RandomnessMarker* marker = mShowRandom ? GetMarker(i) : nullptr)
    {
        marker->SetCentre(x, y);
        marker->SetRandomX(GetRandomX(i));
        marker->SetRandomY(GetRandomY(i));
    }
    RebuildPath();
}

void IMultiPointEnvelopeEditor::UpdatePointComponentsFrom(int i)
{
    for (int j = std::max(0, i); j < mCount; ++j)
    {
        UpdatePointComponent(j);
    }
}

void IMultiPointEnvelopeEditor::LogOutOfBounds(int k) const
{
    CSingleton<CLog>::GetInstance()->Log(
        "gui", 3, "out of bounds dragging: segment " + std::to_string(k) + " of " + getName().toStdString());
}

// Places bend handle k on the curve halfway between its two points and stores the bend that
// RebuildPath draws with. Both points must exist; otherwise the call is logged and dropped.
void IMultiPointEnvelopeEditor::UpdateSegment(int k)
{
    BendableSegment* segment = GetSegment(k);
    if (k < 0 || k + 1 >= mCount || segment == nullptr)
    {
        LogOutOfBounds(k);
        return;
    }
    const juce::Point<int> a = GetPointCentre(k);
    const juce::Point<int> b = GetPointCentre(k + 1);
    // Maps tension 0 to 1 onto a bend from -mMaxTension to +mMaxTension, with 0.5 as straight. For
    // a maximum of 10, a tension of 0.75 gives 10 * (1.5 - 1) = 5.
    const float m = mMaxTension * (2.0f * GetTension(k) - 1.0f);
    const float middle = (static_cast<float>(a.x) + static_cast<float>(b.x)) / 2.0f;
    float y = (static_cast<float>(a.y) + static_cast<float>(b.y)) / 2.0f;
    // Straight and vertical segments keep the plain midpoint; the curve is evaluated only where
    // there is a bend and a width to spread it over.
    if (m != 0.0f && a.x != b.x)
    {
        y = BendCurveAt(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                        static_cast<float>(b.y), m, middle);
    }
    segment->setTopLeftPosition(static_cast<int>(middle - static_cast<float>(GetSegmentWidth() / 2)),
                                static_cast<int>(y - static_cast<float>(GetSegmentHeight() / 2)));
    segment->SetBend(m);
    RebuildPath();
}

void IMultiPointEnvelopeEditor::CommitSegmentTension(int k)
{
    SendTension(k);
    RebuildPath();
}

// Goes from bend back to tension, against the mapping in UpdateSegment. It has to run after
// SetBend and before UpdateSegment, which derives the bend from the stored tension and would
// otherwise undo the change.
void IMultiPointEnvelopeEditor::UpdateTensionFromSegment(int k)
{
    if (const BendableSegment* segment = GetSegment(k);
        segment != nullptr && k < static_cast<int>(mTensions.size()))
    {
        mTensions[static_cast<size_t>(k)] = WidgetModels::BendToTension(segment->GetBend(), mMaxTension);
    }
}

// Unless the fill reaches the bottom, the line lies half a handle above it, where a point of value
// 0 has its centre: a height of 300 with handles of 64 gives 268.
int IMultiPointEnvelopeEditor::BaseLine()
{
    if (mBipolar)
    {
        return getHeight() / 2;
    }
    return mFillBottom ? getHeight() : getHeight() - GetPointSize() / 2;
}

// Builds the outline from the handles' positions: up from the base line at the left, through the
// points, and down again at the right. The vertical sides lie 5 pixels outside the component,
// where they are clipped. It runs several times during one edit, so the repaint is requested only
// if the path really differs.
void IMultiPointEnvelopeEditor::RebuildPath()
{
    juce::Path path;
    if (mCount > 0)
    {
        const float base = static_cast<float>(BaseLine());
        const juce::Point<int> first = GetPointCentre(0);
        path.startNewSubPath(-5.0f, base);
        path.lineTo(-5.0f, static_cast<float>(first.y));
        path.lineTo(first.toFloat());
        juce::Point<int> last = first;
        for (int k = 0; k + 1 < mCount; ++k)
        {
            const juce::Point<int> a = GetPointCentre(k);
            const juce::Point<int> b = GetPointCentre(k + 1);
            // A negative column marks a point without a handle; the outline then ends at the last
            // point reached.
            if (a.x < 0 || b.x < 0)
            {
                break;
            }
            const float bend = std::clamp(GetSegmentBend(k), -mMaxTension, mMaxTension);
            // Bends below kStraightBend and segments without width need no curve: the line to b
            // below is enough.
            if (a.x != b.x && std::fabs(bend) >= kStraightBend)
            {
                // One vertex per pixel column, at the curve's own column.
                for (int c = a.x + 1; c <= b.x; ++c)
                {
                    path.lineTo(static_cast<float>(c),
                                BendCurveAt(static_cast<float>(a.x), static_cast<float>(a.y),
                                            static_cast<float>(b.x), static_cast<float>(b.y), bend,
                                            static_cast<float>(c)));
                }
            }
            // Ends exactly on the point, whatever the curve's rounding gave for the last column.
            path.lineTo(b.toFloat());
            last = b;
        }
        const float right = static_cast<float>(getWidth()) + 5.0f;
        path.lineTo(right, static_cast<float>(last.y));
        path.lineTo(right, base);
    }
    if (path != mPath)
    {
        mPath = std::move(path);
        repaint();
    }
}

// ---- editing ----

int IMultiPointEnvelopeEditor::ConstrainX(int i, int x, bool push)
{
    // Limits the requested column so that the points stay in order: the first is held at 0, a
    // constrained last one at the right edge, the others between their neighbours. With neighbours
    // at 100 and 200, a request for 230 gives 200.
    if (i <= 0)
    {
        return 0;
    }
    const int width = getWidth();
    int upper = width;
    if (i >= mCount - 1)
    {
        if (mConstrainedLastPoint)
        {
            return width;
        }
    }
    else if (!push || GetPointCentre(mCount - 1).x == width)
    {
        // With push the following points move along, so the limit is the full width. Once the last
        // point touches the right edge there is no room left and the next neighbour limits again.
        upper = GetPointCentre(i + 1).x;
    }
    if (x >= upper)
    {
        return upper;
    }
    return std::max(x, GetPointCentre(i - 1).x);
}

// Takes the wanted centre in pixels, limits it, stores it as values and places the handle from
// those. With push, the later points are shifted by the same amount, keeping their spacing until
// they reach the right end.
void IMultiPointEnvelopeEditor::MovePoint(int x, int y, int i, bool send, bool push)
{
    if (i < 0 || i >= mCount)
    {
        return;
    }
    // A constrained last point can't give way, so push is dropped.
    push = push && !mConstrainedLastPoint;
    const int cx = ConstrainX(i, x, push);
    const float v = XPixelToValue(cx, i - 1);
    const auto at = static_cast<size_t>(i);
    const float old = mX[at];
    // Pixel rounding could put the value slightly below its predecessor; the maximum keeps mX in
    // ascending order.
    mX[at] = i == 0 ? v : std::max(v, mX[at - 1]);
    const float delta = v - old;
    mY[at] = std::clamp(YPixelToValue(y), 0.0f, 1.0f);
    UpdatePointComponent(i);
    EmitPointMoved(i);
    // Reads the handle just placed, so UpdatePointComponent has to come before. A point pressed
    // against its left neighbour doesn't drag the later ones along.
    if (push && i > 0 && GetPointCentre(i).x > GetPointCentre(i - 1).x)
    {
        for (int j = i + 1; j < mCount; ++j)
        {
            const auto p = static_cast<size_t>(j);
            // Held at 1.0 and never below the predecessor: a delta of 0.2 turns 0.7 and 0.95 into
            // 0.9 and 1.0.
            mX[p] = std::max(std::min(mX[p] + delta, 1.0f), mX[p - 1]);
            SendPointValues(j);
            EmitPointMoved(j);
        }
        UpdatePointComponentsFrom(i);
        for (int k = i; k + 1 < mCount; ++k)
        {
            UpdateSegment(k);
        }
    }
    if (send)
    {
        SendPointValues(i);
    }
}

// Inserts a point at a pixel position and returns its index, or -1 when the envelope is full. The
// two tensions are for the segments on its left and right. Without notify nothing is sent to the
// model, as SetNumberOfPoints needs when the model itself is the source.
int IMultiPointEnvelopeEditor::AddPoint(int x, int y, bool notify, float tensionBefore, float tensionAfter)
{
    if (mCount >= mMaxPoints)
    {
        return -1;
    }
    // The new point goes before the first one strictly to the right of x, or to the end. At an
    // equal column it therefore lands after the existing point.
    int k = mCount;
    for (int i = 0; i < mCount; ++i)
    {
        if (GetPointCentre(i).x > x)
        {
            k = i;
            break;
        }
    }
    ++mCount;
    const int n = mCount - 1;
    AppendPointHandle(n, {x, y});
    if (mCount >= 2)
    {
        AddSegmentHandle(n - 1);
    }
    // Handles stay in list order; the values move.
    for (int j = mCount - 1; j > k; --j)
    {
        const auto to = static_cast<size_t>(j);
        mX[to] = mX[to - 1];
        mY[to] = mY[to - 1];
        mRandomX[to] = mRandomX[to - 1];
        mRandomY[to] = mRandomY[to - 1];
    }
    // Runs downwards so that no entry is overwritten before it is copied. With tensions t0 and t1,
    // inserting at index 1 leaves t0, t0, t1, and the assignments below turn that into before,
    // after, t1.
    for (int s = mCount - 2; s > k - 1 && s >= 1; --s)
    {
        mTensions[static_cast<size_t>(s)] = mTensions[static_cast<size_t>(s - 1)];
    }
    const auto at = static_cast<size_t>(k);
    mX[at] = XPixelToValue(x, k - 1);
    mY[at] = std::clamp(YPixelToValue(y), 0.0f, 1.0f);
    mRandomX[at] = 0.0f;
    mRandomY[at] = 0.0f;
    if (k >= 1)
    {
        mTensions[at - 1] = tensionBefore;
    }
    if (k < mCount - 1)
    {
        mTensions[at] = tensionAfter;
    }
    // The lists already contain the new point here, but the handles are not yet placed.
    for (EnvelopeListener* listener : mListeners)
    {
        listener->OnPointAdded(k);
    }
    // Starts one point early because the segment that was split begins there; later handles now
    // stand for other values.
    UpdatePointComponentsFrom(std::max(k - 1, 0));
    for (int s = std::max(k - 1, 0); s + 1 < mCount; ++s)
    {
        UpdateSegment(s);
    }
    if (notify)
    {
        // Later points have new indices, so after the insertion and the count their values are
        // sent again too.
        SendAddedPoint(k);
        SendPointCount();
        SendAllFrom(k);
    }
    return k;
}

// Removes the values of point i and drops the last handle, whichever point that was. The call has
// no effect at the minimum count, for an index out of range, for a constrained last point, or when
// a listener objects.
void IMultiPointEnvelopeEditor::RemovePoint(int i, bool notify)
{
    if (mCount <= mMinPoints || i < 0)
    {
        return;
    }
    if (i >= mCount - 1 && (i != mCount - 1 || mConstrainedLastPoint || !CanRemoveLastPoint(i, notify)))
    {
        return;
    }
    bool allowed = true;
    for (EnvelopeListener* listener : mListeners)
    {
        // The call stands before the && so that every listener is asked, even after one has
        // refused.
        allowed = listener->OnPointRemoving(i) && allowed;
    }
    if (!allowed)
    {
        return;
    }
    for (int j = i; j + 1 < mCount; ++j)
    {
        const auto to = static_cast<size_t>(j);
        mX[to] = mX[to + 1];
        mY[to] = mY[to + 1];
        mRandomX[to] = mRandomX[to + 1];
        mRandomY[to] = mRandomY[to + 1];
    }
    // Drops the segment that began at the removed point; the one before it keeps its tension and
    // now reaches the next point. With tensions t0, t1, t2, removing point 1 leaves t0, t2.
    for (int s = i; s + 2 < mCount; ++s)
    {
        mTensions[static_cast<size_t>(s)] = mTensions[static_cast<size_t>(s + 1)];
    }
    removeChildComponent(mPoints.back().get());
    mPoints.pop_back();
    if (!mSegments.empty())
    {
        removeChildComponent(mSegments.back().get());
        mSegments.pop_back();
    }
    if (mShowRandom && !mMarkers.empty())
    {
        removeChildComponent(mMarkers.back().get());
        mMarkers.pop_back();
    }
    --mCount;
    if (mEditedPoint >= mCount)
    {
        mEditedPoint = std::max(0, mCount - 1);
    }
    // Ends a drag that was being passed on to a handle that no longer exists.
    if (mClickDraggedPoint >= mCount)
    {
        mClickDraggedPoint = -1;
    }
    UpdatePointComponentsFrom(i - 1);
    for (int s = std::max(i - 1, 0); s + 1 < mCount; ++s)
    {
        UpdateSegment(s);
    }
    if (notify)
    {
        SendRemovedPoint(i);
        SendPointCount();
        SendAllFrom(i);
    }
}

// Brings the editor to a count held by the model, so nothing is sent back from here. The existing
// handles are kept, unlike in Refresh, and at the end all values are read from the model again.
void IMultiPointEnvelopeEditor::SetNumberOfPoints(int n)
{
    n = std::clamp(n, mMinPoints, mMaxPoints);
    if (n == mCount)
    {
        return;
    }
    const int half = GetPointSize() / 2;
    // Leaves half a handle free at the top and the bottom: for a height of 300 and half = 32,
    // value 1 lies at 32 and value 0 at 268.
    const auto pixelY = [&](float y)
    {
        return static_cast<int>((1.0f - y) * static_cast<float>(getHeight() - 2 * half) +
                                static_cast<float>(half));
    };
    // Outside the tension list the answer is 0.5, which means straight.
    const auto tensionOf = [&](int k) { return k >= 0 && k < mMaxPoints - 1 ? GetSegmentTension(k) : 0.5f; };
    if (n > mCount)
    {
        float before = mCount > 0 ? tensionOf(mCount - 1) : 0.5f;
        for (int j = mCount; j < n; ++j)
        {
            const float after = tensionOf(j);
            AddPoint(static_cast<int>(GetPointXValue(j) * static_cast<float>(getWidth())),
                     pixelY(GetPointYValue(j)), false, before, after);
            before = after;
        }
    }
    else
    {
        const int old = mCount;
        // Removes from the next to last point downwards, so the last one survives: from 6 to 4,
        // indices 4 and 3 go. The loop watches mCount because a listener may refuse a removal, and
        // then a lower index is tried; the count can stay above n.
        for (int j = 0; mCount > n && old - 2 - j >= 0; ++j)
        {
            RemovePoint(old - 2 - j, false);
        }
    }
    for (int j = 0; j < mCount; ++j)
    {
        const auto at = static_cast<size_t>(j);
        mX[at] = GetPointXValue(j);
        mY[at] = GetPointYValue(j);
        mRandomX[at] = GetRandomXValue(j);
        mRandomY[at] = GetRandomYValue(j);
        DraggablePoint& point = *mPoints[at];
        point.setTopLeftPosition(static_cast<int>(mX[at] * static_cast<float>(getWidth())) -
                                     point.getWidth() / 2,
                                 pixelY(mY[at]) - point.getWidth() / 2);
        if (j + 1 < mCount)
        {
            mTensions[at] = GetSegmentTension(j);
        }
    }
    UpdatePointComponentsFrom(0);
    for (int k = 0; k + 1 < mCount; ++k)
    {
        UpdateSegment(k);
    }
}

void IMultiPointEnvelopeEditor::SetEditedPoint(int i, bool /*send*/)
{
    if (i < 0 || i >= mCount)
    {
        return;
    }
    // The old index is checked on its own, since the list may have become shorter since it was
    // set.
    if (mEditedPoint >= 0 && mEditedPoint < static_cast<int>(mPoints.size()))
    {
        mPoints[static_cast<size_t>(mEditedPoint)]->SetCircled(false);
        if (RandomnessMarker* marker = GetMarker(mEditedPoint))
        {
            marker->SetHighlighted(false);
        }
    }
    mEditedPoint = i;
    mPoints[static_cast<size_t>(i)]->SetCircled(true);
    if (RandomnessMarker* marker = mShowRandom ? GetMarker(i) : nullptr)
    {
        marker->SetHighlighted(true);
    }
}

void IMultiPointEnvelopeEditor::EmitPointMoved(int i)
{
    mPointMovedSignal(i);
}

// Sends each point with the tension of the segment after it. The last point has no such segment
// and follows separately, and it is sent even if first lies beyond it.
void IMultiPointEnvelopeEditor::SendAllFrom(int first)
{
    if (mCount == 0)
    {
        return;
    }
    for (int j = std::max(first, 0); j + 1 < mCount; ++j)
    {
        SendPointValues(j);
        SendTension(j);
        SendRandomness(j);
    }
    SendPointValues(mCount - 1);
    SendRandomness(mCount - 1);
}

// ---- mouse ----

void IMultiPointEnvelopeEditor::mouseDown(const juce::MouseEvent& event)
{
    // A press on a free spot adds a point there and hands the same press to its handle, so one
    // gesture both creates and drags the point.
    if (!DraggablePoint::IsEnabledWithParents(*this))
    {
        return;
    }
    SmartComponent::mouseDown(event);
    if (!mPointsVisible || !event.mods.isLeftButtonDown() || mCount >= mMaxPoints)
    {
        return;
    }
    const juce::Point<int> at = event.getEventRelativeTo(this).getPosition();
    const int k = GetSegmentIndexAt(at.x) + 1;
    // A split segment gives its tension to the part left of the new point; the right part starts
    // straight. At either end there is nothing to split and both are 0.5.
    const float split = (k > 0 && k < mCount) ? GetTension(k - 1) : 0.5f;
    const int added = AddPoint(at.x, at.y, true, split, 0.5f);
    if (added < 0)
    {
        return;
    }
    mClickDraggedPoint = added;
    SetEditedPoint(added);
    mPoints[static_cast<size_t>(added)]->mouseDown(event);
}

void IMultiPointEnvelopeEditor::mouseDrag(const juce::MouseEvent& event)
{
    if (!DraggablePoint::IsEnabledWithParents(*this))
    {
        return;
    }
    SmartComponent::mouseDrag(event);
    // The index is -1 unless the press added a point, and is checked against the list because
    // points may go during the drag.
    if (mClickDraggedPoint >= 0 && mClickDraggedPoint < static_cast<int>(mPoints.size()))
    {
        mPoints[static_cast<size_t>(mClickDraggedPoint)]->mouseDrag(event);
    }
}

void IMultiPointEnvelopeEditor::mouseUp(const juce::MouseEvent& event)
{
    if (!DraggablePoint::IsEnabledWithParents(*this))
    {
        return;
    }
    SmartComponent::mouseUp(event);
    if (mPointsVisible && mClickDraggedPoint >= 0 && mClickDraggedPoint < static_cast<int>(mPoints.size()))
    {
        mPoints[static_cast<size_t>(mClickDraggedPoint)]->mouseUp(event);
    }
    mClickDraggedPoint = -1;
}

void IMultiPointEnvelopeEditor::PointPressed(DraggablePoint*, int i, juce::Point<int>,
                                             const juce::MouseEvent& event)
{
    // A press makes this point the one PointExited returns to, so it stays the edited point after
    // the pointer leaves.
    mRememberedPoint = i;
    // The right button only arms the removal; PointReleased carries it out. The first point can't
    // be armed.
    if (i > 0 && i < mCount && event.mods.isRightButtonDown())
    {
        mRemovalArmed = true;
    }
}

void IMultiPointEnvelopeEditor::PointDragged(DraggablePoint*, int i, juce::Point<int> centre,
                                             const juce::MouseEvent& event)
{
    // Shift turns on push. With mSetValueOnMouseUp the dragged point's own values wait for
    // PointReleased.
    MovePoint(centre.x, centre.y, i, !mSetValueOnMouseUp, event.mods.isShiftDown());
    StoreMouseEvent(XValueToPixel(i), i, event);
    // Listeners of the editor see a drag on a handle as a drag of the editor itself.
    for (DeclarativeUI::ISmartComponentListener* listener : GetListeners())
    {
        listener->onSmartComponentMouseDrag(this, event);
    }
}

void IMultiPointEnvelopeEditor::PointReleased(DraggablePoint*, int i, juce::Point<int>,
                                              const juce::MouseEvent& event)
{
    if (mSetValueOnMouseUp)
    {
        SendPointValues(i);
    }
    if (mRemovalArmed)
    {
        // Cleared first, so one press leads to at most one removal.
        mRemovalArmed = false;
        RemovePoint(i, true);
    }
    for (DeclarativeUI::ISmartComponentListener* listener : GetListeners())
    {
        listener->onSmartComponentMouseUp(this, event);
    }
}

void IMultiPointEnvelopeEditor::PointEntered(DraggablePoint*, int i, const juce::MouseEvent&)
{
    // Hovering highlights a point for the time being. With point 2 edited, entering point 4
    // highlights 4 and leaving goes back to 2, unless 4 was pressed meanwhile.
    mRememberedPoint = mEditedPoint;
    SetEditedPoint(i, true);
}

void IMultiPointEnvelopeEditor::PointExited(DraggablePoint*, int, const juce::MouseEvent&)
{
    SetEditedPoint(mRememberedPoint, true);
}

void IMultiPointEnvelopeEditor::PointDoubleClicked(DraggablePoint*, int i, const juce::MouseEvent&)
{
    if (i < 0 || i >= mCount)
    {
        return;
    }
    // Sets the point on the base line, the middle when bipolar and the bottom otherwise; x is
    // kept. The value is sent at once, whatever mSetValueOnMouseUp says.
    mY[static_cast<size_t>(i)] = mBipolar ? 0.5f : 0.0f;
    SendPointValues(i);
    UpdatePointComponent(i);
    EmitPointMoved(i);
}

// ---- drawing ----

void IMultiPointEnvelopeEditor::DrawContent(juce::Graphics& g)
{
    DrawEnvelope(g);
}

void IMultiPointEnvelopeEditor::DrawEnvelope(juce::Graphics& g)
{
    if (mCount == 0)
    {
        return;
    }
    const float width = static_cast<float>(getWidth());
    const float height = static_cast<float>(getHeight());
    if (mBipolar)
    {
        g.setColour(mPrettyAlpha ? GetBorderColour().withAlpha(0.2f) : mSegmentColour);
        g.drawHorizontalLine(getHeight() / 2, 0.0f, width);
    }
    // Strokes grow with the component: at twice the reference height the line is 6 pixels wide
    // instead of 3. Without a reference the factor is 1.
    const float k =
        height / static_cast<float>(mReferenceHeight > 0 ? mReferenceHeight : std::max(1, getHeight()));
    if (mDrawGlow)
    {
        // The glow needs ALookAndFeel; under another look and feel the line is drawn plain.
        if (auto* look = dynamic_cast<ALookAndFeel*>(&getLookAndFeel()))
        {
            look->StrokePathWithGlow(g, mPath, mSegmentColour, 3.0f * k, 24.0f * k);
        }
        else
        {
            g.setColour(mSegmentColour);
            g.strokePath(mPath, juce::PathStrokeType(3.0f * k));
        }
    }
    else
    {
        g.setColour(mSegmentColour);
        g.strokePath(mPath, juce::PathStrokeType(3.0f * k));
    }
    if (!mDrawAlpha)
    {
        return;
    }
    if (mPrettyAlpha)
    {
        // The fill fades downwards and is gone at 90 percent of the height. When bipolar it has
        // full strength at both edges and fades to nothing at the middle, through the extra colour
        // at 0.5.
        juce::ColourGradient gradient(mSegmentColour.withAlpha(mFillAlpha), 0.0f, 0.0f,
                                      mSegmentColour.withAlpha(mBipolar ? mFillAlpha : 0.0f), 0.0f,
                                      mBipolar ? height : 0.9f * height, false);
        if (mBipolar)
        {
            gradient.addColour(0.5, mSegmentColour.withAlpha(0.0f));
        }
        g.setGradientFill(gradient);
    }
    else
    {
        g.setColour(mSegmentColour.withAlpha(mFillAlpha));
    }
    // Closes a copy along the base line. mPath stays open, so the stroke draws no line there.
    juce::Path closed(mPath);
    closed.closeSubPath();
    g.fillPath(closed);
}

// ---- bend handles ----

IMultiPointEnvelopeEditor::BendableSegment::BendableSegment(const std::string& name,
                                                            IMultiPointEnvelopeEditor* editor, int index)
    : SmartComponent(name), mEditor(editor), mIndex(index)
{
    // Starting size only; AddSegmentHandle sets the scaled one.
    setBounds(0, 0, 26, 38);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
}

void IMultiPointEnvelopeEditor::BendableSegment::SetBend(float bend)
{
    // Taken as an absolute value so that the clamp bounds are in order. Without an editor the
    // limit is 0 and the bend stays straight.
    const float limit = mEditor != nullptr ? std::fabs(mEditor->GetMaxTension()) : 0.0f;
    mBend = std::clamp(bend, -limit, limit);
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseEnter(const juce::MouseEvent&)
{
    repaint();
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseExit(const juce::MouseEvent&)
{
    repaint();
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // Lets the drag go on when the pointer would hit the edge of the screen.
    event.source.enableUnboundedMouseMovement(true);
    mLastDragDistance = static_cast<float>(event.getDistanceFromDragStartY());
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mEditor == nullptr)
    {
        return;
    }
    const float distance = static_cast<float>(event.getDistanceFromDragStartY());
    // Works on the step since the last event, so switching to fine mode in mid-drag causes no
    // jump. Distances grow downwards: from 10 to 4 the pointer went up and d is 6.
    const float d = mLastDragDistance - distance;
    mLastDragDistance = distance;
    const bool fine = event.mods.isRightButtonDown() || event.mods.isCtrlDown();
    float q = d * (fine ? WidgetModels::kFineBendSensitivity : WidgetModels::kBendSensitivity);
    // A smaller top means higher on screen, so a falling segment takes the drag with the opposite
    // sign.
    if (mEditor->GetPointTop(mIndex) < mEditor->GetPointTop(mIndex + 1))
    {
        q = -q;
    }
    SetBend(WidgetModels::DragBend(mBend, q, mEditor->GetMaxTension()));
    mEditor->UpdateTensionFromSegment(mIndex);
    mEditor->UpdateSegment(mIndex);
    if (!mEditor->IsSetValueOnMouseUp())
    {
        mEditor->SendTension(mIndex);
    }
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    event.source.enableUnboundedMouseMovement(false);
    if (isShowing())
    {
        // The handle has moved with the curve during the drag, so the pointer is put back on its
        // centre.
        juce::Desktop::setMousePosition(localPointToGlobal(getLocalBounds().getCentre()));
    }
    if (mEditor != nullptr && mEditor->IsSetValueOnMouseUp())
    {
        mEditor->SendTension(mIndex);
    }
}

void IMultiPointEnvelopeEditor::BendableSegment::mouseDoubleClick(const juce::MouseEvent&)
{
    if (mEditor == nullptr)
    {
        return;
    }
    // Zero bend corresponds to the tension 0.5, a straight line. It is sent at once, since no
    // later release has to settle it.
    SetBend(0.0f);
    mEditor->UpdateTensionFromSegment(mIndex);
    mEditor->UpdateSegment(mIndex);
    mEditor->SendTension(mIndex);
    mEditor->RebuildPath();
}

void IMultiPointEnvelopeEditor::BendableSegment::DrawContent(juce::Graphics& g)
{
    if (mEditor == nullptr)
    {
        return;
    }
    juce::Colour colour = mEditor->GetSegmentColour();
    if (!isMouseOverOrDragging())
    {
        colour = colour.withAlpha(0.5f);
    }
    colour = colour.brighter(0.4f);
    const float w = static_cast<float>(getWidth());
    const float h = static_cast<float>(getHeight());
    // The gap between the arrows scales with the width: at 26 by 38 it is 8, which leaves 15
    // pixels for each arrow, from 0 to 15 and from 23 to 38.
    const float a = 8.0f * w / 26.0f;
    const float e = (h - a) / 2.0f;
    juce::Path arrows;
    arrows.addTriangle(w / 2.0f, 0.0f, 0.2f * w, e, 0.8f * w, e);
    arrows.addTriangle(0.2f * w, e + a, 0.8f * w, e + a, w / 2.0f, h);
    g.setColour(colour);
    g.fillPath(arrows);
}

} // namespace Vantrel::JuceVantrelLib
