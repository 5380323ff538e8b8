/*
 * Edits a curve through draggable points kept in mPoints from left to right. A left press on the
 * editor adds a point and starts dragging it, a right press on a point removes it, and a drag goes
 * through SetPointPosition, which holds a point between its neighbours. Changes to the points end
 * in UpdatePath, which rebuilds the line and fill that DrawContent paints. The height at load time
 * is the reference from which point size, gap and stroke widths are scaled later.
 */
#include "widgets/BasicCurveEditor.h"

#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "widgets/CurvePaths.h"
#include "widgets/CurveStroke.h"
#include "widgets/VelocityCurveParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

BasicCurveEditor::BasicCurveEditor(const std::string& name, bool seqXAxis, bool firstXFixed, bool lastXFixed,
                                   int gapSize)
    : SmartComponent(name), mSeqXAxis(seqXAxis), mFirstXFixed(firstXFixed), mLastXFixed(lastXFixed),
      mGapSize(gapSize)
{
}

BasicCurveEditor::~BasicCurveEditor()
{
    // JUCE's child list does not own the points, so they are taken out of it before mPoints
    // deletes them.
    for (auto& point : mPoints)
    {
        removeChildComponent(point.get());
    }
}

BasicCurveEditor* BasicCurveEditor::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const SCurveFlags flags = SCurveFlags::Read(node);
    auto editor = std::make_unique<BasicCurveEditor>(name, flags.mSeqXAxis, flags.mFirstXFixed,
                                                     flags.mLastXFixed, flags.mGap);
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    editor->SetHoverImagePath(GetStringAttribute("bg-image-hover", node, style, "", shared.mStringConstants));
    return editor.release();
}

juce::Point<int> BasicCurveEditor::GetPointCentre(size_t index) const
{
    const DraggablePoint* point = GetPoint(index);
    if (point == nullptr)
    {
        return {};
    }
    // Half the width serves both axes because the points are square: one 20 wide at (90, 40) has
    // its centre at (100, 50).
    const int h = point->getWidth() / 2;
    return {point->getX() + h, point->getY() + h};
}

void BasicCurveEditor::PlaceCentre(DraggablePoint& point, int x, int y)
{
    // The relative position is a fraction of the editor's size, so it is left alone while the
    // editor has none.
    if (getWidth() > 0 && getHeight() > 0)
    {
        point.SetRelativePosition({static_cast<float>(x) / static_cast<float>(getWidth()),
                                   static_cast<float>(y) / static_cast<float>(getHeight())});
    }
    const int h = point.getWidth() / 2;
    point.setTopLeftPosition(x - h, y - h);
}

void BasicCurveEditor::SetPointPosition(unsigned index, int x, int y)
{
    const size_t n = mPoints.size();
    if (index >= n)
    {
        return;
    }
    int lower;
    int upper;
    if (index == 0)
    {
        // A fixed first point has both limits at 0, which pins it to the left edge; only its
        // height can change.
        lower = 0;
        // A single point has no neighbour to keep it left of.
        upper = mFirstXFixed ? 0 : (n > 1 ? GetPointCentre(1).x : getWidth());
    }
    else if (index == n - 1)
    {
        upper = getWidth();
        // A fixed last point has both limits at the full width.
        lower = mLastXFixed ? getWidth() : GetPointCentre(n - 2).x;
    }
    else
    {
        // Between neighbours at 40 and 90 a request for 120 ends at 90. Equal positions are
        // allowed, crossing is not.
        lower = GetPointCentre(index - 1).x;
        upper = GetPointCentre(index + 1).x;
    }
    // The upper limit is applied last, so it wins if the two limits ever cross.
    const int px = std::min(upper, std::max(lower, x));
    const int py = std::min(getHeight(), std::max(0, y));
    PlaceCentre(*mPoints[index], px, py);
}

void BasicCurveEditor::Renumber()
{
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        // The drag and press callbacks hand this index back, so it must match the place in mPoints
        // after each insertion or removal.
        mPoints[i]->SetIndex(static_cast<int>(i));
    }
}

void BasicCurveEditor::ReplaceAllPoints()
{
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        const juce::Point<int> c = GetPointCentre(i);
        // Setting each point to its own centre changes only those outside their limits. Going from
        // left to right, each point is checked against a left neighbour that is already corrected.
        SetPointPosition(static_cast<unsigned>(i), c.x, c.y);
    }
}

// Inserts a point in order and returns its index. It neither applies the neighbour limits nor
// rebuilds the path, so callers follow it with ReplaceAllPoints and UpdatePath.
int BasicCurveEditor::AddPoint(float fx, float fy)
{
    const int x = static_cast<int>(fx);
    const int y = static_cast<int>(fy);
    const size_t before = mPoints.size();
    // A base size of 20 with a reference height of 200 gives 30 at height 300.
    const int size = mReferenceHeight > 0 ? getHeight() * mBasePointSize / mReferenceHeight : mBasePointSize;
    auto point = std::make_unique<DraggablePoint>(getName().toStdString() + std::to_string(before), this,
                                                  static_cast<int>(before), juce::Point<int>(0, 0),
                                                  kPointReferenceSize);
    // The size comes before the placing, since PlaceCentre works out the corner from the point's
    // width.
    point->setSize(size, size);
    PlaceCentre(*point, x, y);
    const std::string image = GetBackgroundImagePath();
    if (!image.empty())
    {
        // The editor's "bg-image" is its handles' face.
        point->SetBackgroundImage(image, size <= 0);
        point->SetDisplayImage(true);
    }
    if (!mHoverImagePath.empty())
    {
        point->SetBackgroundHoverImage(mHoverImagePath);
    }
    addAndMakeVisible(point.get());
    size_t at = 0;
    // A point at the same x as an existing one goes after it: with centres at 0, 50 and 100, a new
    // one at 50 gets index 2.
    while (at < mPoints.size() && GetPointCentre(at).x <= x)
    {
        ++at;
    }
    mPoints.insert(mPoints.begin() + static_cast<std::ptrdiff_t>(at), std::move(point));
    Renumber();
    return static_cast<int>(at);
}

void BasicCurveEditor::RemovePoint(int index)
{
    // The first and last points cannot be removed, so with three points only index 1 passes.
    if (index < 1 || static_cast<size_t>(index) + 1 >= mPoints.size())
    {
        return;
    }
    removeChildComponent(mPoints[static_cast<size_t>(index)].get());
    mPoints.erase(mPoints.begin() + index);
    // A dragged index that now lies past the end is dropped.
    if (mDraggedIndex >= static_cast<int>(mPoints.size()))
    {
        mDraggedIndex = -1;
    }
    Renumber();
    UpdatePath();
}

void BasicCurveEditor::ClearPoints()
{
    for (auto& point : mPoints)
    {
        removeChildComponent(point.get());
    }
    mPoints.clear();
    mDraggedIndex = -1;
}

void BasicCurveEditor::ResetPoints()
{
    ClearPoints();
    // The y axis runs downwards, so the default curve rises from the bottom left to the top right.
    AddPoint(0.0f, static_cast<float>(getHeight()));
    AddPoint(static_cast<float>(getWidth()), 0.0f);
    ReplaceAllPoints();
    UpdatePath();
}

void BasicCurveEditor::UpdatePath()
{
    std::vector<juce::Point<int>> centres;
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        centres.push_back(GetPointCentre(i));
    }
    const bool cut = mGapSize > 0;
    // With a gap set, a single point or an unset reference height leaves the earlier paths in
    // place.
    if (cut && !mPoints.empty() && (centres.size() < 2 || mReferenceHeight <= 0))
    {
        return;
    }
    // The gap scales with the height and is cut to a whole number: 10 at reference height 200
    // becomes 15 at 300.
    const double gap = cut ? std::trunc(static_cast<double>(getHeight() * mGapSize) / mReferenceHeight) : 0.0;
    if (BuildPointCurvePaths(centres, cut, gap, static_cast<float>(getWidth()),
                             static_cast<float>(getHeight()), mLinePath, mFillPath))
    {
        repaint();
    }
}

void BasicCurveEditor::PointDragged(DraggablePoint*, int index, juce::Point<int> centre,
                                    const juce::MouseEvent&)
{
    if (index < 0 || static_cast<size_t>(index) >= mPoints.size())
    {
        return;
    }
    SetPointPosition(static_cast<unsigned>(index), centre.x, centre.y);
    UpdatePath();
}

void BasicCurveEditor::PointPressed(DraggablePoint*, int index, juce::Point<int>,
                                    const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() && index >= 0 && static_cast<size_t>(index) < mPoints.size())
    {
        RemovePoint(index);
        UpdatePath();
    }
}

void BasicCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // Only the left button adds points, and none are added once mMaxPoints is reached.
    if (!event.mods.isLeftButtonDown() || mPoints.size() >= mMaxPoints)
    {
        return;
    }
    mDraggedIndex = AddPoint(static_cast<float>(event.x), static_cast<float>(event.y));
    // JUCE keeps sending the drag to the component that took the press, which is the editor, so
    // the new point is given the press here and the drags in mouseDrag.
    mPoints[static_cast<size_t>(mDraggedIndex)]->mouseDown(event);
    ReplaceAllPoints();
    UpdatePath();
}

void BasicCurveEditor::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mDraggedIndex >= 0 && static_cast<size_t>(mDraggedIndex) < mPoints.size())
    {
        mPoints[static_cast<size_t>(mDraggedIndex)]->mouseDrag(event);
    }
}

void BasicCurveEditor::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    mDraggedIndex = -1;
}

void BasicCurveEditor::UpdateAfterChildrenLoading()
{
    // AddPoint reads the reference height and the base size, so both are set before ResetPoints.
    mReferenceHeight = getHeight();
    mLastLayoutBounds = getBounds();
    const juce::Image* image = GetBackgroundImage();
    mBasePointSize = image != nullptr && image->isValid() ? image->getHeight() : kDefaultPointSize;
    ResetPoints();
}

void BasicCurveEditor::LayoutChildren()
{
    if (mPoints.empty() || mReferenceHeight <= 0)
    {
        return;
    }
    const int w = getWidth();
    const int h = getHeight();
    int size = static_cast<int>(static_cast<float>(mBasePointSize) *
                                (static_cast<float>(h) / static_cast<float>(mReferenceHeight)));
    // An even size makes half the width a whole number: base 14 at 1.5 times the reference height
    // gives 21, raised to 22.
    if (size % 2 != 0)
    {
        ++size;
    }
    // A floor of 1 avoids dividing by zero when the last layout had no size.
    const float lastW = static_cast<float>(std::max(1, mLastLayoutBounds.getWidth()));
    const float lastH = static_cast<float>(std::max(1, mLastLayoutBounds.getHeight()));
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        // The centre is read before the resize, which would shift it. A centre at 100 of 400 moves
        // to 150 when the width becomes 600.
        const juce::Point<int> c = GetPointCentre(i);
        const int x = static_cast<int>(static_cast<float>(w) * (static_cast<float>(c.x) / lastW));
        const int y = static_cast<int>(static_cast<float>(h) * (static_cast<float>(c.y) / lastH));
        mPoints[i]->setSize(size, size);
        PlaceCentre(*mPoints[i], x, y);
    }
    mLastLayoutBounds = getBounds();
    // The limits are applied only after all points have moved; inside the loop a neighbour could
    // still be at its old position.
    ReplaceAllPoints();
    UpdatePath();
}

void BasicCurveEditor::DrawContent(juce::Graphics& g)
{
    const float h = static_cast<float>(getHeight());
    // Scales the stroke widths with the height; before loading there is no reference and the
    // factor is 1.
    const float s = mReferenceHeight > 0 ? h / static_cast<float>(mReferenceHeight) : 1.0f;
    const juce::Colour colour = GetFgColour();
    StrokeCurve(g, *this, mLinePath, colour, 3.0f * s, 30.0f * s, true);
    // The fill fades from half the curve colour's alpha at the top to nothing at the bottom.
    g.setGradientFill(juce::ColourGradient(colour.withMultipliedAlpha(0.0f), 0.0f, h,
                                           colour.withMultipliedAlpha(0.5f), 0.0f, 0.0f, false));
    g.fillPath(mFillPath);
}

} // namespace Vantrel::JuceVantrelLib
