/*
 * Draws shapes into a multi-point envelope editor one grid cell at a time, and erases the points
 * of a dragged range. While Shift is held the editor lets the mouse through to MsegShapeDrawer,
 * which opens MsegShapeTool as a palette where the mouse enters and closes it on a press. A left
 * drag then sets up each cell it reaches and moves two of its points to the heights of the
 * selected shape, while a right drag marks a range whose points are removed on release. mCentres
 * mirrors the editor's points through the envelope callbacks, and the cell and range searches
 * depend on it.
 */
#include "widgets/MsegShapeDrawer.h"

#include "basictools/xml_tools/CException.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/images/VantrelImageManager.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
using namespace WidgetModels;

namespace
{

constexpr const char* kUnit = "widgets/MsegShapeDrawer";
constexpr int kPenCursorImage = 13;
constexpr int kEraserCursorImage = 14;

// A cursor from a predefined image, its hot spot at the bottom-left pixel;
// the default cursor when the image manager has none.
juce::MouseCursor PredefinedCursor(int id)
{
    const juce::Image* image = VantrelImageManager::GetInstance()->GetImage(id);
    if (image == nullptr || !image->isValid())
    {
        return {};
    }
    return juce::MouseCursor(*image, 0, image->getHeight() - 1);
}

// Whether the position lies in the component or in one of its children.
bool WithinOrChildren(const juce::Component& component, juce::Point<int> position)
{
    if (component.getLocalBounds().contains(position))
    {
        return true;
    }
    for (const juce::Component* child : component.getChildren())
    {
        if (child->getBounds().contains(position))
        {
            return true;
        }
    }
    return false;
}

} // namespace

MsegShapeTool::MsegShapeTool(const std::string& name) : SmartComponent(name), ISmartComponentListener(name) {}

MsegShapeTool::~MsegShapeTool()
{
    // No timer callback may reach an object that is being destroyed.
    stopTimer();
    for (SmartComponent* button : mButtons)
    {
        button->RemoveListener(this);
    }
}

MsegShapeTool* MsegShapeTool::Create(const XmlNode*, const std::string& name, SShared&)
{
    return new MsegShapeTool(name);
}

void MsegShapeTool::UpdateAfterChildrenLoading()
{
    // Buttons are named from 0 without a gap, as in "Tool_Shape0". The search stops at the first
    // one missing, and the count below then throws.
    const std::string stem = getName().toStdString() + "_Shape";
    for (int i = 0; i < kShapeCount; ++i)
    {
        SmartComponent* button = GetChildByName(stem + std::to_string(i));
        if (button == nullptr)
        {
            break;
        }
        button->AddListener(this);
        mButtons.push_back(button);
    }
    if (static_cast<int>(mButtons.size()) != kShapeCount)
    {
        throw CException("[Shape drawer] Inconsistent nb of shape buttons in" + getName().toStdString(),
                         kUnit, __LINE__);
    }
}

void MsegShapeTool::onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent&)
{
    // The button's place in the list is the shape number; a click on anything else leaves the
    // selection as it was.
    const auto found = std::find(mButtons.begin(), mButtons.end(), component);
    if (found != mButtons.end())
    {
        mSelectedShape = static_cast<int>(found - mButtons.begin());
    }
}

void MsegShapeTool::onSmartComponentDeleted(SmartComponent*)
{
    // The whole list is dropped, whichever component went, so the destructor cannot call
    // RemoveListener on a deleted button.
    mButtons.clear();
}

// A new fade starts at step 0, which timerCallback restores at the end of each full fade. One cut
// off after a quarter of its steps goes on at three quarters of the opposite fade.
void MsegShapeTool::StartFade(float to, float from)
{
    if (isTimerRunning())
    {
        stopTimer();
        // An interrupted fade goes on from the mirrored position.
        mFadeStep = static_cast<float>(kFadeSteps) - mFadeStep;
    }
    mFadeTarget = to;
    mFadeStart = from;
    startTimer(kTimerMs);
}

void MsegShapeTool::timerCallback()
{
    // t runs from -1 to 0, so 1 + t * t * t rises from 0 to 1, fast at first and slowly at the
    // end. Halfway t is -0.5 and the fade is already 0.875 done.
    const float t = mFadeStep / static_cast<float>(kFadeSteps) - 1.0f;
    setAlpha(mFadeStart + (mFadeTarget - mFadeStart) * (1.0f + t * t * t));
    mFadeStep += 1.0f;
    // The step equal to kFadeSteps is still drawn, as that is where t is 0 and the alpha lands
    // exactly on the target.
    if (mFadeStep > static_cast<float>(kFadeSteps))
    {
        stopTimer();
        mFadeStep = 0.0f;
    }
    repaint();
}

void MsegShapeTool::Entered()
{
    if (!mInside)
    {
        StartFade(1.0f, kRestAlpha);
    }
}

// Moving from the tool onto one of its buttons is also an exit event, so the position decides
// whether the mouse really left. The event may come from a button and is first converted to the
// tool's own coordinates.
void MsegShapeTool::Left(const juce::MouseEvent& event)
{
    mInside = WithinOrChildren(*this, event.getEventRelativeTo(this).getPosition());
    if (!mInside)
    {
        StartFade(kRestAlpha, 1.0f);
    }
}

void MsegShapeTool::onSmartComponentMouseEnter(SmartComponent*, const juce::MouseEvent&)
{
    Entered();
}

void MsegShapeTool::onSmartComponentMouseExit(SmartComponent*, const juce::MouseEvent& event)
{
    Left(event);
}

void MsegShapeTool::mouseMove(const juce::MouseEvent& event)
{
    SmartComponent::mouseMove(event);
    if (!mInside)
    {
        Entered();
    }
}

void MsegShapeTool::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    Entered();
}

void MsegShapeTool::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    Left(event);
}

void MsegShapeTool::OpenComponent(const std::string& argument)
{
    // A reopened tool starts at its resting alpha, whatever an earlier fade left behind.
    setAlpha(kRestAlpha);
    SmartComponent::OpenComponent(argument);
    setVisible(true);
    setEnabled(true);
    // Raised without taking the focus, which the drawer needs to hear Shift.
    toFront(false);
}

void MsegShapeTool::CloseComponent(const std::string& argument)
{
    setVisible(false);
    setEnabled(false);
    toBack();
    SmartComponent::CloseComponent(argument);
}

MsegShapeDrawer::MsegShapeDrawer(const std::string& name, int gridSize, const std::string& editorName,
                                 const std::string& toolName)
    : SmartComponent(name), ISmartComponentListener(name), mGridSize(gridSize), mEditorName(editorName),
      mToolName(toolName)
{
}

MsegShapeDrawer::~MsegShapeDrawer()
{
    // Null if loading the children failed or the editor was deleted first.
    if (mEditor != nullptr)
    {
        mEditor->RemoveListener(this);
        mEditor->RemoveEnvelopeListener(this);
    }
}

MsegShapeDrawer* MsegShapeDrawer::Create(const XmlNode* node, const std::string& name, SShared& shared)
{
    const XmlNode* style = GetPredefinedStyleNode(node->first_attribute("predefined-style"),
                                                  shared.mPredefinedStyles, shared.mStringConstants);
    const std::string editor =
        GetRequiredStringAttribute("mseg-comp", node, style, shared.mStringConstants, name);
    const std::string tool =
        GetRequiredStringAttribute("tool-comp", node, style, shared.mStringConstants, name);
    const auto grid = GetNumberAttribute("grid-size", node, style, shared.mNumericConstants);
    if (!grid.first)
    {
        throw CException("Attribute (grid-size) required not defined", kUnit, __LINE__);
    }
    // The fraction is cut off before the test, so 8.9 gives 8 cells and 0.5 is rejected as 0.
    // Written as a negated comparison, the test rejects NaN too.
    const double cells = std::trunc(grid.second);
    if (!(cells > 0.0))
    {
        throw CException("[Shape drawer] Grid attribute must be positive.", kUnit, __LINE__);
    }
    // Limited before the cast, since converting a double beyond the range of int is undefined.
    return new MsegShapeDrawer(name, static_cast<int>(std::min(cells, 100000.0)), editor, tool);
}

void MsegShapeDrawer::UpdateAfterChildrenLoading()
{
    SmartComponent* editor = GetChildByName(mEditorName);
    if (editor == nullptr)
    {
        throw CException("[Shape drawer] " + mEditorName + " not existing", kUnit, __LINE__);
    }
    auto* envelope = dynamic_cast<IMultiPointEnvelopeEditor*>(editor);
    if (envelope == nullptr)
    {
        throw CException("[Shape drawer] " + mEditorName + " is not an IMultiPointEnvelopeEditor.", kUnit,
                         __LINE__);
    }
    SmartComponent* tool = GetChildByName(mToolName);
    if (tool == nullptr)
    {
        throw CException("[Shape drawer] " + mToolName + " not existing", kUnit, __LINE__);
    }
    auto* shapeTool = dynamic_cast<MsegShapeTool*>(tool);
    if (shapeTool == nullptr)
    {
        throw CException("[Shape drawer] " + mToolName + " is not an MsegShapeTool.", kUnit, __LINE__);
    }
    // Stored only after all checks have passed, so an exception above leaves both members
    // unchanged.
    mEditor = envelope;
    mTool = shapeTool;
    mEditor->AddListener(this);
    // Removing first keeps the drawer from being listed twice if this runs again.
    mEditor->RemoveEnvelopeListener(this);
    mEditor->AddEnvelopeListener(this);
    // The mirror is built from the points the editor already has; from here on the callbacks keep
    // it current.
    mCentres.clear();
    for (int i = 0; i < mEditor->GetCount(); ++i)
    {
        mCentres.push_back(CentreOf(i));
    }
    mPenCursor = PredefinedCursor(kPenCursorImage);
    mEraserCursor = PredefinedCursor(kEraserCursorImage);
    mTool->CloseComponent("");
}

// A missing point gives (-1, -1), so callers need no null check.
SMsegPoint MsegShapeDrawer::CentreOf(int index) const
{
    const DraggablePoint* point = mEditor != nullptr ? mEditor->GetPoint(index) : nullptr;
    if (point == nullptr || index >= mEditor->GetCount())
    {
        return {-1, -1};
    }
    return {point->getX() + point->getWidth() / 2, point->getY() + point->getWidth() / 2};
}

bool MsegShapeDrawer::Contains(juce::Point<int> position) const
{
    return WithinOrChildren(*this, position);
}

// The destructor and the helpers below test these pointers for null, so a deleted component must
// not stay in them.
void MsegShapeDrawer::onSmartComponentDeleted(SmartComponent* component)
{
    if (mEditor != nullptr && component == mEditor)
    {
        mEditor = nullptr;
    }
    if (mTool != nullptr && component == mTool)
    {
        mTool = nullptr;
    }
}

void MsegShapeDrawer::onSmartComponentMouseEnter(SmartComponent* component, const juce::MouseEvent&)
{
    if (!Ready() || component != mEditor)
    {
        return;
    }
    // The focus lets the drawer hear Shift.
    if (!hasKeyboardFocus(false))
    {
        // The wish for focus is set first, as a component that does not want the focus would not
        // be given it.
        setWantsKeyboardFocus(true);
        grabKeyboardFocus();
    }
}

void MsegShapeDrawer::onSmartComponentMouseExit(SmartComponent* component, const juce::MouseEvent& event)
{
    if (!Ready() || component != mEditor)
    {
        return;
    }
    // The focus is kept while the mouse is still over the drawer or a child of it, otherwise Shift
    // would go unheard there. The event is relative to the editor and has to be converted.
    if (hasKeyboardFocus(false) && !Contains(event.getEventRelativeTo(this).getPosition()))
    {
        setWantsKeyboardFocus(false);
        giveAwayKeyboardFocus();
    }
}

// mCentres must keep the order and length of the editor's points, because indexes found in it are
// passed back to the editor. With four entries, index 2 shifts the last two up, while index 4 or a
// negative one appends.
void MsegShapeDrawer::OnPointAdded(int index)
{
    const SMsegPoint centre = CentreOf(index);
    if (index < 0 || static_cast<size_t>(index) >= mCentres.size())
    {
        mCentres.push_back(centre);
    }
    else
    {
        mCentres.insert(mCentres.begin() + index, centre);
    }
}

// Later entries move down by one, as the editor's own points do. An index the mirror does not hold
// changes nothing and returns false.
bool MsegShapeDrawer::OnPointRemoving(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= mCentres.size())
    {
        return false;
    }
    mCentres.erase(mCentres.begin() + index);
    return true;
}

void MsegShapeDrawer::OnPointMoved(DraggablePoint*, int index)
{
    if (index >= 0 && static_cast<size_t>(index) < mCentres.size())
    {
        mCentres[static_cast<size_t>(index)] = CentreOf(index);
    }
}

void MsegShapeDrawer::LetEditorTakeClicks(bool take)
{
    if (mEditor != nullptr)
    {
        // The second flag covers the editor's children, so its draggable points let clicks through
        // as well.
        mEditor->setInterceptsMouseClicks(take, take);
    }
}

void MsegShapeDrawer::CloseTool()
{
    if (mTool != nullptr && mTool->isVisible())
    {
        mTool->CloseComponent("");
    }
}

void MsegShapeDrawer::ShowCursor(bool eraser)
{
    mShowingEraser = eraser;
    setMouseCursor(eraser ? mEraserCursor : mPenCursor);
}

// Pressing Shift hands the mouse to the drawer and shows the pen; releasing it gives the mouse
// back to the editor and closes the palette.
void MsegShapeDrawer::modifierKeysChanged(const juce::ModifierKeys& modifiers)
{
    if (!Ready())
    {
        return;
    }
    if (modifiers.isShiftDown())
    {
        LetEditorTakeClicks(false);
        ShowCursor(false);
    }
    else
    {
        LetEditorTakeClicks(true);
        CloseTool();
    }
}

void MsegShapeDrawer::mouseEnter(const juce::MouseEvent& event)
{
    SmartComponent::mouseEnter(event);
    // An open palette stays where it is, so coming back from it to the drawer does not move it.
    if (!Ready() || mTool->isVisible())
    {
        return;
    }
    const juce::Point<int> at = event.getPosition();
    const SMsegPoint place = MsegToolPlacement(at.x, at.y, mTool->getWidth(), mTool->getHeight(), getWidth());
    mTool->setTopLeftPosition(place.mX, place.mY);
    mTool->OpenComponent("");
}

void MsegShapeDrawer::mouseExit(const juce::MouseEvent& event)
{
    SmartComponent::mouseExit(event);
    // Passing onto a child, such as the palette, does not count as leaving.
    if (!Ready() || Contains(event.getPosition()))
    {
        return;
    }
    LetEditorTakeClicks(true);
    CloseTool();
}

void MsegShapeDrawer::mouseDown(const juce::MouseEvent& event)
{
    SmartComponent::mouseDown(event);
    if (!Ready())
    {
        return;
    }
    mDownX = event.getMouseDownX();
    // The selection starts with zero width, and mouseUp erases only a wider one, so a click
    // without a drag removes nothing.
    mSelection = {mDownX, 0, 0, getHeight()};
    if (event.mods.isRightButtonDown())
    {
        ShowCursor(true);
    }
    CloseTool();
}

std::vector<int> MsegShapeDrawer::ListCell(int left, int right) const
{
    // Only the indexes are wanted here, so no bends are passed.
    return MsegCellContent(mCentres, {}, left, right).mInside;
}

std::vector<float> MsegShapeDrawer::Bends() const
{
    std::vector<float> bends;
    // Segment k joins points k and k + 1, so four points give three bends, and one point or none
    // gives an empty list.
    for (int k = 0; k + 1 < mEditor->GetCount(); ++k)
    {
        bends.push_back(mEditor->GetSegmentBend(k));
    }
    return bends;
}

bool MsegShapeDrawer::SetUpCell(const SMsegCell& cell)
{
    // Taken before points are added or removed, so the edge heights used at the end describe the
    // curve as it was.
    const SMsegCellContent content = MsegCellContent(mCentres, Bends(), cell.mLeft, cell.mRight);
    // The editor may refuse an addition (it is full) or a removal (first or
    // last point, minimum count): the cell's points are read back from the
    // mirrored centres after each change instead of being counted.
    mCellPoints = content.mInside;
    // ListCell sees the new point only through the mirrored centres, so the loop relies on
    // OnPointAdded having run by the time AddPoint returns.
    while (mCellPoints.size() < static_cast<size_t>(kCellPoints))
    {
        if (mEditor->AddPoint(cell.mLeft + 1, 0, true, 0.5f, 0.5f) < 0)
        {
            // An empty list makes mouseDrag skip this cell until the mouse reaches another one.
            mCellPoints.clear();
            return false;
        }
        mCellPoints = ListCell(cell.mLeft, cell.mRight);
    }
    while (mCellPoints.size() > static_cast<size_t>(kCellPoints))
    {
        const int count = mEditor->GetCount();
        // The point before the cell's last is taken, so the last stays: of points 3 to 7, number 6
        // goes. The rest are renumbered, hence the new listing below.
        mEditor->RemovePoint(mCellPoints.back() - 1, true);
        // An unchanged count means the editor refused, and trying again would loop forever.
        if (mEditor->GetCount() == count)
        {
            break;
        }
        mCellPoints = ListCell(cell.mLeft, cell.mRight);
    }
    const int h = getHeight();
    // The first and last points pin the curve at the cell's edges so that its neighbours keep
    // their shape. The first cell starts at the bottom instead, where y equals the height, and the
    // last cell's end point is not moved.
    mEditor->MovePoint(cell.mLeft, cell.mIndex == 0 ? h : static_cast<int>(content.mLeftY),
                       mCellPoints.front(), true, false);
    if (cell.mIndex != mGridSize - 1)
    {
        mEditor->MovePoint(cell.mRight, static_cast<int>(content.mRightY), mCellPoints.back(), true, false);
    }
    return true;
}

void MsegShapeDrawer::mouseDrag(const juce::MouseEvent& event)
{
    SmartComponent::mouseDrag(event);
    if (!Ready())
    {
        return;
    }
    const juce::Point<int> at = event.getPosition();
    if (event.mods.isRightButtonDown())
    {
        // Works in both directions: pressed at 120 and dragged to 80, the range starts at 80 and
        // is 40 wide.
        mSelection = {std::min(mDownX, at.x), 0, std::abs(event.getDistanceFromDragStartX()), getHeight()};
        repaint();
        return;
    }
    const SMsegCell cell = MsegCellAt(static_cast<float>(at.x), getWidth(), mGridSize);
    // A cell is set up once on entry; further moves inside it only change the heights.
    if (cell.mIndex != mCurrentCell)
    {
        mCurrentCell = cell.mIndex;
        SetUpCell(cell);
    }
    if (mCellPoints.size() < static_cast<size_t>(kCellPoints))
    {
        return;
    }
    const auto [first, second] = MsegShapeHeights(mTool->GetSelectedShape(), at.y, getHeight());
    // Point 1 shares the left edge with the cell's first point, so the shape can start with a
    // vertical step from the old curve.
    mEditor->MovePoint(cell.mLeft, first, mCellPoints[1], true, false);
    mEditor->MovePoint(cell.mRight, second, mCellPoints[2], true, false);
}

void MsegShapeDrawer::mouseUp(const juce::MouseEvent& event)
{
    SmartComponent::mouseUp(event);
    if (!Ready())
    {
        return;
    }
    if (mSelection.getWidth() > 0)
    {
        const std::vector<int32_t> inside =
            MsegPointsInRange(mCentres, mSelection.getX(), mSelection.getWidth());
        // Removed from the highest index down, as each removal renumbers the points after it: for
        // 2, 3 and 4, taking 2 first would make the other two indexes wrong.
        for (auto it = inside.rbegin(); it != inside.rend(); ++it)
        {
            mEditor->RemovePoint(*it, true);
        }
        mSelection = {};
        repaint();
    }
    // With no cell current, the next drag sets up its cell anew even if it is the same one.
    mCurrentCell = -1;
    ShowCursor(false);
}

// Painted after the children, as the editor would otherwise cover the selection.
void MsegShapeDrawer::DrawOverChildren(juce::Graphics& g)
{
    SmartComponent::DrawOverChildren(g);
    if (mSelection.getWidth() > 0)
    {
        g.setColour(juce::Colours::white.withAlpha(0.15f));
        g.fillRect(mSelection);
    }
}

} // namespace Vantrel::JuceVantrelLib
