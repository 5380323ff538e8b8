/*
 * Draws a list of rows read from an ISRows source and turns mouse and key input into selection
 * changes and listener calls. Mouse releases and arrow keys arm mClick and start one timer;
 * timerCallback then hands the kind of click to ProcessClick, which updates mSelection and
 * notifies. SelectNextRow and SelectPreviousRow skip the timer and call ProcessClick directly.
 * Geometry is left to ResultListMaths, and scrolling to a ZoomableComponent found among the
 * ancestors. The list's height depends on the row count, so Refresh has to be called after the
 * rows change.
 */
#include "jucevantrellib/widgets/ResultList.h"

#include "jucevantrellib/style/AColour.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "style/AFont.h"
#include "widgets/IModifierSource.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <tuple>

namespace Vantrel::JuceVantrelLib
{

using namespace DeclarativeUI;
namespace Maths = Widgets::ResultListMaths;

namespace
{

constexpr int kClickTimer = 0;
constexpr int kKeyClickWindowMs = 400;

int64_t SystemMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

ResultList::ResultList(const std::string& name, const SResultListInfos& infos, ISRows& rows)
    : SmartComponent(name), mRows(rows), mClick(SystemMs()), mTextHoverColour(infos.textHoverColor),
      mTextActiveColour(infos.textActiveColor), mTextGreyColour(infos.textColorGrey),
      mBgHoverColour(infos.bgHoverColor), mBgActiveColour(infos.bgActiveColor), mBarColour(infos.barColor),
      mFontName(infos.font), mFontSize(infos.fontSize), mRowHeight(infos.rowHeight), mPadding(infos.paddingX),
      mNonClickableIcon(infos.nonClickableIcon)
{
    setWantsKeyboardFocus(true);
    RegisterSignal("ListChanged", e_void_void, &mListChanged);
    RegisterSignal("ListDoubleClicked", e_void_void, &mListDoubleClicked);
    // One factory serves the three colour slots; the member pointer picks the field that each slot
    // writes.
    const auto colourSlot = [this](juce::Colour ResultList::*field)
    {
        return std::function<void(const std::string&)>(
            [this, field](const std::string& text)
            {
                this->*field = ColourFromHexStringOr(text);
                repaint();
            });
    };
    RegisterSlot("SetTextHoverColor", e_void_string, colourSlot(&ResultList::mTextHoverColour));
    RegisterSlot("SetTextActiveColor", e_void_string, colourSlot(&ResultList::mTextActiveColour));
    RegisterSlot("SetBgActiveColor", e_void_string, colourSlot(&ResultList::mBgActiveColour));
}

ResultList::~ResultList()
{
    stopTimer(kClickTimer);
}

void ResultList::SetClickClock(ClickClock clock)
{
    mClock = std::move(clock);
    // The clock must be stored first, since NowMs reads it. Rebuilding the window keeps times of
    // the old clock from being compared with the new one.
    mClick = Maths::ClickWindow(NowMs());
}

int64_t ResultList::NowMs() const
{
    // An empty function selects the system clock, so passing one to SetClickClock restores the
    // default.
    return mClock ? mClock() : SystemMs();
}

void ResultList::Refresh()
{
    // The hovered index may name a different row once the data has changed, so it is dropped until
    // the next mouse move.
    mHoveredRow = -1;
    // LayoutChildren would otherwise scroll to the selection and lose the user's place on each
    // refresh. The flag has to be cleared again, or later layouts would not scroll either.
    mAutoScrollSuppressed = true;
    LayoutChildren();
    mAutoScrollSuppressed = false;
    repaint();
    mListChanged();
}

bool ResultList::IsRowSelected(int row) const
{
    return std::find(mSelection.begin(), mSelection.end(), row) != mSelection.end();
}

void ResultList::SetSelectedRows(const std::vector<int32_t>& rows, bool scroll)
{
    if (scroll)
    {
        // Compared with the old selection, so this must come before the assignment. Setting the
        // same single row again leaves the view still, an empty selection goes to the top, and
        // several rows do not scroll.
        if (rows.size() == 1 && mSelection != rows)
        {
            ScrollToRow(rows.front());
        }
        else if (rows.empty())
        {
            ScrollToRow(0);
        }
    }
    mSelection = rows;
    // A real selection replaces the mark; an empty one leaves it, unlike ClearSelection.
    if (!mSelection.empty())
    {
        mMarkedRow = -1;
    }
    repaint();
}

void ResultList::ClearSelection()
{
    mSelection.clear();
    mMarkedRow = -1;
    repaint();
}

void ResultList::AddRowToSelection(int row)
{
    // Rows out of range or already selected are ignored. New rows go to the end, so the front row,
    // from which layout scrolling and row stepping start, stays the same.
    if (row >= 0 && row < mRows.GetRowCount() && !IsRowSelected(row))
    {
        mSelection.push_back(row);
        repaint();
    }
}

void ResultList::RemoveRowFromSelection(int row)
{
    // Removes each occurrence, since SetSelectedRows stores its rows without filtering duplicates.
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), row), mSelection.end());
    repaint();
}

void ResultList::SetMarkedRow(int row)
{
    mMarkedRow = row;
    // A negative row removes the mark without scrolling.
    if (row >= 0)
    {
        ScrollToRow(row);
    }
    repaint();
}

int ResultList::GetRowHeight() const
{
    return Maths::RowHeight(getWidth(), mRowHeight, GetXmlBounds().getWidth());
}

int ResultList::GetRowY(int row)
{
    return Maths::RowY(row, GetRowHeight(), mRows.GetRowCount(), mBlankRows);
}

int ResultList::GetRowAt(int y)
{
    return Maths::RowAt(y, GetRowHeight(), mRows.GetRowCount(), mBlankRows);
}

void ResultList::ScrollToRowWithBorder(int row, int border, int maximumSpeed)
{
    // Without a scroll host a request to scroll is ignored.
    if (mScrollHost != nullptr)
    {
        mScrollHost->AutoScroll(0, GetRowY(row), border, maximumSpeed);
    }
}

void ResultList::ScrollToRow(int row)
{
    // Asks for a border of three rows, 60 pixels at a row height of 20, with a speed limit so high
    // that it hardly restricts the step.
    ScrollToRowWithBorder(row, 3 * GetRowHeight(), std::numeric_limits<int>::max() / 2);
}

void ResultList::SelectNextRow()
{
    int current = mMarkedRow;
    // The marked row takes precedence over the selection as the starting point; -1 means there is
    // neither, and the step then goes to row 0.
    if (current < 0)
    {
        current = mSelection.empty() ? -1 : mSelection.front();
    }
    int next = 0;
    if (current < 0)
    {
        mMarkedRow = 0;
        ScrollToRow(0);
        repaint();
        SetSelectedRows({0}, true);
    }
    else
    {
        next = current + 1;
        if (next < mRows.GetRowCount())
        {
            mMarkedRow = next;
            ScrollToRow(next);
            repaint();
            // This also resets the mark to -1, so the following step starts from the selection's
            // first row.
            SetSelectedRows({next}, true);
        }
    }
    mClick.ArmKey(next);
    ProcessClick(Maths::ClickWindow::kSingle);
}

void ResultList::SelectPreviousRow()
{
    int current = mMarkedRow;
    if (current < 0)
    {
        current = mSelection.empty() ? -1 : mSelection.front();
    }
    // Row 0 has nothing above it and -1 is no starting point; in both cases no click is processed
    // and no listener is told.
    if (current <= 0)
    {
        return;
    }
    const int previous = current - 1;
    mMarkedRow = previous;
    ScrollToRow(previous);
    repaint();
    SetSelectedRows({previous}, true);
    // Armed and processed at once as a single click, so listeners have been told by the time this
    // returns.
    mClick.ArmKey(previous);
    ProcessClick(Maths::ClickWindow::kSingle);
}

void ResultList::FindScrollHost()
{
    // The zoomable component shows the list through its viewport, so it is
    // the nearest such ancestor rather than the direct parent.
    if (auto* host = findParentComponentOfClass<ZoomableComponent>())
    {
        // The host must name this list as its attached component; a zoomable ancestor that shows
        // something else is not scrolled by the list.
        if (host->GetAttachedComponentName() == getName().toStdString())
        {
            mScrollHost = host;
        }
    }
}

void ResultList::parentHierarchyChanged()
{
    SmartComponent::parentHierarchyChanged();
    FindScrollHost();
}

void ResultList::InitAfterAllGUILoaded(SmartComponent* root)
{
    SmartComponent::InitAfterAllGUILoaded(root);
    // A second try once the GUI is loaded, for when parentHierarchyChanged found no matching host.
    FindScrollHost();
}

void ResultList::UpdateAfterChildrenLoading()
{
    // Turns the font size from pixels into a fraction of the width: 14 at a width of 700 becomes
    // 0.02, which DrawContent turns into 28 at a width of 1400. It must run only once, as each run
    // divides again. A width of 0 is skipped to avoid dividing by zero.
    if (getWidth() > 0)
    {
        mFontSize /= static_cast<float>(getWidth());
    }
    // Set last, because DrawContent multiplies the font size by the width and needs the fraction,
    // not the pixels.
    mBuilt = true;
}

void ResultList::LayoutChildren()
{
    const int h = GetRowHeight();
    // The height covers the rows and the blank rows, 1040 for 50 plus 2 at 20 pixels, and never
    // falls below one row. It is set before scrolling so that the target lies inside the list.
    setSize(getWidth(), h * std::max(1, mRows.GetRowCount() + mBlankRows));
    SmartComponent::LayoutChildren();
    if (!mAutoScrollSuppressed && mScrollHost != nullptr)
    {
        ScrollToRow(mSelection.empty() ? 0 : std::max(0, static_cast<int>(mSelection.front())));
    }
    // The pointers lead into mColumns, so the results land where DrawContent reads mTextX and
    // mTextWidth. They are used for this call only and do not outlive a change of the vector.
    std::vector<Maths::SColumnGeometry*> columns;
    for (SResultListColumn& column : mColumns)
    {
        columns.push_back(&column);
    }
    Maths::LayoutColumns(getWidth(), mPadding, columns);
}

void ResultList::DrawContent(juce::Graphics& g)
{
    if (!mBuilt)
    {
        return;
    }
    const int h = GetRowHeight();
    const int count = mRows.GetRowCount();
    const int width = getWidth();
    const int p = static_cast<int>(static_cast<float>(width) * mPadding);
    int first = 0;
    int end = count;
    // With a host only the rows in its view are walked; without one the range stays 0 to count.
    if (mScrollHost != nullptr)
    {
        const juce::Rectangle<int> view = mScrollHost->GetViewArea();
        std::tie(first, end) = Maths::VisibleRows(view.getY(), view.getHeight(), h, count, mBlankRows);
    }
    g.fillAll(GetBgColour());
    const juce::Rectangle<int> clip = g.getClipBounds();
    const auto bandOf = [&](int r) { return juce::Rectangle<int>(0, r * h, width, h); };
    // Three passes follow, each painting over the one before: highlights, separators, then text.
    // Merging them would let a row's highlight cover the separator of its neighbour.
    for (int r = first; r < end; ++r)
    {
        // A hover change asks for two bands to be repainted, so rows outside the clip are skipped.
        if (!bandOf(r).intersects(clip))
        {
            continue;
        }
        // Selection wins over hover and mark, here and for the text colours below.
        if (IsRowSelected(r))
        {
            g.setColour(mBgActiveColour);
            g.fillRect(p, r * h, width - p, h);
        }
        else if (r == mHoveredRow || r == mMarkedRow)
        {
            g.setColour(mBgHoverColour);
            g.fillRect(p, r * h, width - p, h);
        }
    }
    g.setColour(GetTextColour().withMultipliedAlpha(0.1f));
    for (int r = first; r < end; ++r)
    {
        g.drawRect(p, (r + 1) * h - 1, width, 1);
    }
    const float fontHeight = static_cast<float>(width) * mFontSize;
    const juce::Font font = AFont::GetInstance()->GetFont(mFontName).withHeight(fontHeight);
    for (int r = first; r < end; ++r)
    {
        if (!bandOf(r).intersects(clip))
        {
            continue;
        }
        juce::Colour primary = GetTextColour();
        juce::Colour secondary = mTextGreyColour;
        if (IsRowSelected(r))
        {
            primary = secondary = mTextActiveColour;
        }
        else if (r == mHoveredRow || r == mMarkedRow)
        {
            primary = secondary = mTextHoverColour;
        }
        if (!IsRowEnabled(r))
        {
            primary = primary.withMultipliedAlpha(0.5f);
            secondary = primary.withMultipliedAlpha(0.5f);
            if (!mNonClickableIcon.empty() && !mColumns.empty())
            {
                g.setColour(primary);
                g.setFont(
                    AFont::GetInstance()->GetFont("fontawesome-webfont.ttf").withHeight(1.5f * fontHeight));
                const SResultListColumn& column = mColumns.front();
                // This box and those of the cells end one row height short of the column's text
                // width: 200 wide with rows of 20 leaves 180.
                g.drawText(juce::String::fromUTF8(mNonClickableIcon.c_str()), column.mTextX, r * h,
                           column.mTextWidth - h, h, juce::Justification::centredRight, false);
            }
        }
        // Set again for each row, because the icon of a disabled row switches the context to the
        // icon font.
        g.setFont(font);
        for (size_t c = 0; c < mColumns.size(); ++c)
        {
            const SResultListColumn& column = mColumns[c];
            g.setColour(c == 0 ? primary : secondary);
            g.drawText(juce::String::fromUTF8(mRows.GetCellText(r, static_cast<int>(c)).c_str()),
                       column.mTextX, r * h, column.mTextWidth - h, h,
                       juce::Justification(column.mJustification), true);
        }
    }
}

void ResultList::mouseMove(const juce::MouseEvent& event)
{
    const int h = GetRowHeight();
    const int count = mRows.GetRowCount();
    const int under = Maths::RowAt(event.y, h, count, mBlankRows);
    const int hovered = std::min(under, count);
    // Moves within one row end here, with no repaint and no notification.
    if (hovered == mHoveredRow)
    {
        return;
    }
    // Repainting the old and the new band moves the highlight without redrawing the whole list.
    // When the old row is -1 its band lies above the list and is clipped away.
    repaint(0, mHoveredRow * h, getWidth(), h);
    mHoveredRow = hovered;
    repaint(0, mHoveredRow * h, getWidth(), h);
    // A result equal to the row count names no row and is reported as -1.
    NotifyHoveredRowChanged(under == count ? -1 : under);
}

void ResultList::mouseExit(const juce::MouseEvent& /*event*/)
{
    if (mHoveredRow >= 0)
    {
        const int h = GetRowHeight();
        repaint(0, mHoveredRow * h, getWidth(), h);
        mHoveredRow = -1;
        NotifyHoveredRowChanged(-1);
    }
}

void ResultList::mouseUp(const juce::MouseEvent& event)
{
    const int timeout = juce::MouseEvent::getDoubleClickTimeout();
    const int under = Maths::RowAt(event.y, GetRowHeight(), mRows.GetRowCount(), mBlankRows);
    // The timer starts only when OnRelease says so. The click is acted on after the timeout, when
    // mClick can tell a single click from a double one.
    if (mClick.OnRelease(NowMs(), timeout, under, mRows.GetRowCount(), event.mods.isRightButtonDown(),
                         event.x))
    {
        startTimer(kClickTimer, timeout);
    }
}

void ResultList::timerCallback(int timerId)
{
    if (timerId != kClickTimer)
    {
        return;
    }
    stopTimer(kClickTimer);
    // Read before ProcessClick, since a listener called from there may arm mClick again, for
    // example through SelectNextRow. Reset comes last because ProcessClick still takes the row
    // from mClick.
    const Maths::ClickWindow::EKind kind = mClick.Kind();
    ProcessClick(kind);
    if (kind == Maths::ClickWindow::kDouble)
    {
        mListDoubleClicked();
    }
    mClick.Reset();
}

bool ResultList::keyPressed(const juce::KeyPress& key)
{
    if (key.isKeyCode(juce::KeyPress::deleteKey))
    {
        // Returning false passes the key on, so a parent can still use it.
        if (!mDeleteAllowed)
        {
            return false;
        }
        // Nothing is removed here; listeners receive the selection, which may be empty, and the
        // deletion is up to them.
        NotifyDeleteRows(SelectionAsInts());
        return true;
    }
    const bool pageUp = key.isKeyCode(juce::KeyPress::pageUpKey);
    if (pageUp || key.isKeyCode(juce::KeyPress::pageDownKey))
    {
        // A page keeps one row of the last one in view; the viewport clamps.
        if (mScrollHost == nullptr)
        {
            return false;
        }
        const juce::Rectangle<int> view = mScrollHost->GetViewArea();
        // A view of 400 with rows of 20 moves by 380. In a view less than two rows high the step
        // is still one whole row.
        const int page = std::max(GetRowHeight(), view.getHeight() - GetRowHeight());
        mScrollHost->SetViewPosition(view.getX(), view.getY() + (pageUp ? -page : page));
        return true;
    }
    const bool up = key.isKeyCode(juce::KeyPress::upKey);
    if (!up && !key.isKeyCode(juce::KeyPress::downKey))
    {
        return false;
    }
    const Maths::SKeyMove move = Maths::KeyMove(mSelection, mRows.GetRowCount(), up);
    if (move.mRow < 0)
    {
        return false;
    }
    // Replaced at once so that the highlight keeps up with the keys; listeners hear of it only
    // when the timer ends.
    mSelection = {move.mRow};
    if (move.mScroll)
    {
        const int h = GetRowHeight();
        ScrollToRowWithBorder(move.mRow, 3 * h, Maths::KeyScrollSpeed(move, h));
    }
    // Each press restarts the timer, so while an arrow key repeats quickly ProcessClick waits
    // until 400 ms after the last press instead of running for each row passed.
    startTimer(kClickTimer, kKeyClickWindowMs);
    mClick.ArmKey(move.mRow);
    repaint();
    return true;
}

void ResultList::ToggleRow(int row)
{
    Maths::ToggleRow(mSelection, row, mRows.GetRowCount());
    repaint();
}

void ResultList::ExtendSelectionTo(int row)
{
    Maths::ExtendSelectionTo(mSelection, row, mRows.GetRowCount());
    repaint();
}

void ResultList::ProcessClick(int kind)
{
    // The row comes from mClick, so a release or ArmKey must have set it beforehand.
    const int c = mClick.Row();
    if (kind == Maths::ClickWindow::kSingle)
    {
        if (mMultipleSelection)
        {
            const juce::ModifierKeys mods = IModifierSource::Current().Get();
            // Command wins when shift is down as well. Both paths report the selection but
            // activate no row. Shift with an empty selection has nothing to extend from and falls
            // through to a plain click.
            if (mods.isCommandDown())
            {
                ToggleRow(c);
                NotifySelectionChanged(SelectionAsInts());
                return;
            }
            if (mods.isShiftDown() && !mSelection.empty())
            {
                ExtendSelectionTo(c);
                NotifySelectionChanged(SelectionAsInts());
                return;
            }
        }
        // A disabled row, or one whose first cell is empty, leaves the selection as it is and
        // tells no listener.
        if (IsRowEnabled(c) && !mRows.GetCellText(c, 0).empty())
        {
            // With the selection emptied first, the toggle can only add the row; otherwise a click
            // on a selected row would deselect it.
            ClearSelection();
            ToggleRow(c);
            NotifySelectionChanged(SelectionAsInts());
            NotifyRowActivated(c, true);
        }
    }
    else if (kind == Maths::ClickWindow::kDouble)
    {
        // A double click ignores the modifiers and reports the activation with singleClick false.
        if (!mRows.GetCellText(c, 0).empty() && IsRowEnabled(c))
        {
            ClearSelection();
            ToggleRow(c);
            NotifySelectionChanged(SelectionAsInts());
            NotifyRowActivated(c, false);
        }
    }
}

bool ResultList::IsRowEnabled(int /*row*/)
{
    return true;
}

void ResultList::NotifyDeleteRows(const std::vector<int>& rows)
{
    EachListener([&](IListener& listener) { listener.onDeleteRows(rows); });
}

void ResultList::NotifyRowOperation(int a, int b, bool c)
{
    EachListener([&](IListener& listener) { listener.onRowOperation(a, b, c); });
}

void ResultList::NotifyRowActivated(int row, bool singleClick)
{
    EachListener([&](IListener& listener) { listener.onRowActivated(row, singleClick); });
}

void ResultList::NotifySelectionChanged(const std::vector<int>& rows)
{
    EachListener([&](IListener& listener) { listener.onSelectionChanged(rows); });
}

void ResultList::NotifyHoveredRowChanged(int row)
{
    EachListener([&](IListener& listener) { listener.onHoveredRowChanged(row); });
}

} // namespace Vantrel::JuceVantrelLib
