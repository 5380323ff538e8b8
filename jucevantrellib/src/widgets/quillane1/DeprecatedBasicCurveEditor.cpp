/*
 * Keeps a row of handle components ordered by x and draws a line and a fill through their centres.
 * A handle passes its presses and drags to the editor with its own index; the editor limits the
 * move, then rebuilds both paths. Indices are positions in the deque, so an insertion or removal
 * is followed by renumbering. UpdateAfterChildrenLoading records the reference size and creates
 * the two end handles; until it has run, LayoutChildren does nothing. Handle size, gap and stroke
 * then scale with the current height against that reference.
 */
#include "widgets/quillane1/DeprecatedBasicCurveEditor.h"

#include "widgets/CurvePaths.h"
#include "widgets/CurveStroke.h"
#include "widgets/VelocityCurveParts.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;

using DeprecatedBasicPoint = DeprecatedBasicCurveEditor::DeprecatedBasicPoint;

DeprecatedBasicPoint::DeprecatedBasicPoint(const std::string& name, DeprecatedBasicCurveEditor* owner,
                                           int index)
    : SmartComponent(name), mOwner(owner), mIndex(index)
{
    SetClickOnMouseDown(true);
}

void DeprecatedBasicPoint::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    repaint();
}

void DeprecatedBasicPoint::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    repaint();
}

void DeprecatedBasicPoint::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // Position in the editor at the press. A drag offset counts from the press, so it is added to
    // this and not to the current position, which would add earlier movement again.
    mDragStartX = getX();
    mDragStartY = getY();
    mPressed = true;
    // The editor may delete this point here: nothing of it is used afterwards.
    if (mOwner != nullptr)
    {
        mOwner->PointClicked(mIndex, event);
    }
}

void DeprecatedBasicPoint::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (mOwner == nullptr)
    {
        return;
    }
    const juce::Point<int> offset = event.getOffsetFromDragStart();
    // Coarse limit to the editor's area; SetPointPosition narrows it to the neighbours and the
    // handle size. The inner max keeps the upper bound at or above 0, as std::clamp requires.
    const int x = std::clamp(mDragStartX + offset.x, 0, std::max(0, mOwner->getWidth()));
    const int y = std::clamp(mDragStartY + offset.y, 0, std::max(0, mOwner->getHeight()));
    mOwner->PointMoved(mIndex, {x, y});
}

void DeprecatedBasicPoint::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    mPressed = false;
}

void DeprecatedBasicPoint::DrawContent(juce::Graphics& g)
{
    juce::Image* hover = mPressed ? GetBackgroundHoverImage() : nullptr;
    // The hover image stands for the pressed state here; without a valid one the base class draws
    // the handle in both states.
    if (hover != nullptr && hover->isValid())
    {
        g.drawImage(*hover, getLocalBounds().toFloat());
        return;
    }
    SmartComponent::DrawContent(g);
}

DeprecatedBasicCurveEditor::DeprecatedBasicCurveEditor(const std::string& name, bool seqXAxis,
                                                       bool firstXFixed, bool lastXFixed, int gap)
    : SmartComponent(name), mSeqXAxis(seqXAxis), mFirstXFixed(firstXFixed), mLastXFixed(lastXFixed), mGap(gap)
{
}

DeprecatedBasicCurveEditor::~DeprecatedBasicCurveEditor()
{
    ClearPoints();
}

DeprecatedBasicCurveEditor* DeprecatedBasicCurveEditor::Create(const XmlNode* node, const std::string& name)
{
    const SCurveFlags flags = SCurveFlags::Read(node);
    return new DeprecatedBasicCurveEditor(name, flags.mSeqXAxis, flags.mFirstXFixed, flags.mLastXFixed,
                                          flags.mGap);
}

int DeprecatedBasicCurveEditor::PointSize() const
{
    // Multiplies before dividing to keep the integer result close: image width 40, reference
    // height 200 and height 300 give 60. Before a reference height exists the image width is used
    // unscaled.
    return mReferenceHeight > 0 ? getHeight() * mPointImageWidth / mReferenceHeight : mPointImageWidth;
}

juce::Point<int> DeprecatedBasicCurveEditor::Centre(size_t index) const
{
    const DeprecatedBasicPoint& p = *mPoints[index];
    return {p.getX() + p.getWidth() / 2, p.getY() + p.getHeight() / 2};
}

void DeprecatedBasicCurveEditor::Renumber()
{
    // Handles report events by index, so a stale one would move or delete a neighbour.
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        mPoints[i]->SetIndex(static_cast<int>(i));
    }
}

void DeprecatedBasicCurveEditor::ClearPoints()
{
    for (auto& point : mPoints)
    {
        removeChildComponent(point.get());
    }
    mPoints.clear();
}

void DeprecatedBasicCurveEditor::AddPoint(float x, float y)
{
    const int s = PointSize();
    // Index 0 is a placeholder; Renumber below sets the real one once the place in the row is
    // known.
    auto point = std::make_unique<DeprecatedBasicPoint>(
        getName().toStdString() + std::to_string(mPoints.size()), this, 0);
    // The ratio covers the editor less one handle, so 1.0 still fits inside: width 440 and size 40
    // put x = 0.5 at 200.
    point->setBounds(static_cast<int>(static_cast<float>(getWidth() - s) * x),
                     static_cast<int>(static_cast<float>(getHeight() - s) * y), s, s);
    const std::string image = GetBackgroundImagePath();
    if (!image.empty())
    {
        point->SetBackgroundImage(image, true);
    }
    const std::string hover = GetImagePath("bg-image-hover");
    if (!hover.empty())
    {
        point->SetBackgroundHoverImage(hover);
    }
    addAndMakeVisible(point.get());
    // Inserted before the first handle that lies strictly further right, so one with an equal x
    // goes after those already there: 100 added to 0, 100, 400 gets index 2.
    const int px = point->getX();
    auto at = std::find_if(mPoints.begin(), mPoints.end(), [px](const auto& p) { return p->getX() > px; });
    mPoints.insert(at, std::move(point));
    Renumber();
}

void DeprecatedBasicCurveEditor::SetPointPosition(unsigned index, int x, int y)
{
    const size_t n = mPoints.size();
    if (index >= n)
    {
        return;
    }
    const int s = PointSize();
    int lower;
    int upper;
    // A lone handle takes this branch too, hence the test for a second one before its x is read.
    if (index == 0)
    {
        lower = 0;
        upper = mFirstXFixed ? 0 : (n > 1 ? mPoints[1]->getX() : getWidth() - s);
    }
    else if (index == n - 1)
    {
        lower = mLastXFixed ? getWidth() - s : mPoints[index - 1]->getX();
        upper = getWidth() - s;
    }
    else
    {
        lower = mPoints[index - 1]->getX();
        upper = mPoints[index + 1]->getX();
    }
    // The upper bound wins an inverted range.
    const int px = std::min(std::max(x, lower), upper);
    const int py = std::min(std::max(y, 0), getHeight() - s);
    mPoints[index]->setTopLeftPosition(px, py);
}

void DeprecatedBasicCurveEditor::UpdatePointPositions()
{
    // Runs from left to right, so each handle is limited by a left neighbour already corrected.
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        SetPointPosition(static_cast<unsigned>(i), mPoints[i]->getX(), mPoints[i]->getY());
    }
    UpdatePath();
}

void DeprecatedBasicCurveEditor::RemovePoint(int index)
{
    // Both ends stay: of three handles only index 1 can go, and of two none.
    if (index <= 0 || static_cast<size_t>(index) + 1 >= mPoints.size())
    {
        return;
    }
    removeChildComponent(mPoints[static_cast<size_t>(index)].get());
    mPoints.erase(mPoints.begin() + index);
    Renumber();
    UpdatePath();
}

void DeprecatedBasicCurveEditor::ResetPoints()
{
    ClearPoints();
    AddPoint(0.0f, 1.0f);
    AddPoint(1.0f, 0.0f);
    UpdatePointPositions();
}

void DeprecatedBasicCurveEditor::UpdatePath()
{
    std::vector<juce::Point<int>> centres;
    for (size_t i = 0; i < mPoints.size(); ++i)
    {
        centres.push_back(Centre(i));
    }
    const bool cut = mGap > 0;
    // Cutting a gap needs two centres and a reference height to scale by; otherwise the previous
    // paths remain.
    if (cut && (centres.size() < 2 || mReferenceHeight <= 0))
    {
        return;
    }
    // Whole pixels: a gap of 5 at height 300 with reference 200 is 7.5, cut to 7.
    const double gap = cut ? std::trunc(static_cast<double>(mGap) * getHeight() / mReferenceHeight) : 0.0;
    if (BuildPointCurvePaths(centres, cut, gap, static_cast<float>(getWidth()),
                             static_cast<float>(getHeight()), mCurvePath, mFillPath))
    {
        repaint();
    }
}

void DeprecatedBasicCurveEditor::PointMoved(int index, juce::Point<int> position)
{
    if (index < 0)
    {
        return;
    }
    SetPointPosition(static_cast<unsigned>(index), position.x, position.y);
    UpdatePath();
}

void DeprecatedBasicCurveEditor::PointClicked(int index, const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown() && index >= 0 && static_cast<size_t>(index) < mPoints.size())
    {
        RemovePoint(index);
        UpdatePath();
    }
}

void DeprecatedBasicCurveEditor::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    // The limit on handles is enforced here because AddPoint doesn't check it.
    if (!event.mods.isLeftButtonDown() || mPoints.size() >= mMaxPoints)
    {
        return;
    }
    // Inverse of AddPoint's mapping, with half a handle taken off so that its centre lands under
    // the pointer: width 440, size 40 and a click at 220 give 0.5, hence left edge 200.
    const int p = mPoints.empty() ? PointSize() : mPoints.front()->getWidth();
    const float w = static_cast<float>(std::max(1, getWidth() - p));
    const float h = static_cast<float>(std::max(1, getHeight() - p));
    AddPoint((static_cast<float>(event.x) - static_cast<float>(p) / 2.0f) / w,
             (static_cast<float>(event.y) - static_cast<float>(p) / 2.0f) / h);
    mModified = true;
    // A click near the border can give a ratio below 0 or above 1; this brings the new handle back
    // inside and rebuilds the paths, which AddPoint leaves alone.
    UpdatePointPositions();
}

void DeprecatedBasicCurveEditor::UpdateAfterChildrenLoading()
{
    mReferenceHeight = getHeight();
    mReferenceBounds = getBounds();
    const juce::Image* image = GetBackgroundImage();
    // Must be set before ResetPoints, whose new handles take their size from it.
    mPointImageWidth = image != nullptr && image->isValid() ? image->getWidth() : kDefaultPointImageWidth;
    ResetPoints();
}

void DeprecatedBasicCurveEditor::LayoutChildren()
{
    if (mPoints.empty() || mReferenceHeight <= 0)
    {
        return;
    }
    // Positions scale against the bounds of the previous layout, updated below, while the handle
    // size scales against the fixed reference height.
    const double sx = static_cast<double>(getWidth()) / std::max(1, mReferenceBounds.getWidth());
    const double sy = static_cast<double>(getHeight()) / std::max(1, mReferenceBounds.getHeight());
    int d = static_cast<int>(static_cast<double>(mPointImageWidth) * getHeight() / mReferenceHeight);
    // Rounded up to even, 41 to 42, so that half a handle is a whole number in Centre.
    d += d % 2;
    for (auto& point : mPoints)
    {
        point->setBounds(static_cast<int>(point->getX() * sx), static_cast<int>(point->getY() * sy), d, d);
    }
    mReferenceBounds = getBounds();
    UpdatePointPositions();
}

void DeprecatedBasicCurveEditor::DrawContent(juce::Graphics& g)
{
    // The editor's "bg-image" is its handles' image, not a background.
    const float h = static_cast<float>(getHeight());
    const float scale = mReferenceHeight > 0 ? h / static_cast<float>(mReferenceHeight) : 1.0f;
    const juce::Colour colour = GetFgColour();
    StrokeCurve(g, *this, mCurvePath, colour, 3.0f * scale, 30.0f * scale, true);
    // Fades from transparent at the bottom edge to half the colour's own alpha at the top.
    g.setGradientFill(juce::ColourGradient(
        colour.withAlpha(0.0f), 0.0f, h, colour.withAlpha(colour.getFloatAlpha() * 0.5f), 0.0f, 0.0f, false));
    g.fillPath(mFillPath);
}

} // namespace Vantrel::JuceVantrelLib
