/*
 * Keeps the selection of a list widget and does the row and click arithmetic of a result list,
 * without drawing anything itself. Click, Key and ToggleItem decide what a gesture means and
 * mostly ask mOwner to carry it out, while the two Apply methods change mSelection and
 * mLastActive. mSelection holds indexes in the order they were added, so its back is the newest
 * one. The ResultListMaths functions keep no state of their own; ClickWindow does, and needs Reset
 * before it can report a single click after a double one.
 */
#include "jucevantrellib/widgets/logic/ListSelection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vantrel::JuceVantrelLib::Widgets
{

bool SCListSelection::Contains(int index) const
{
    return std::find(mSelection.begin(), mSelection.end(), index) != mSelection.end();
}

// An index of -1 is accepted: it leaves no item active but keeps mSelection. A refused index
// changes and emits nothing.
bool SCListSelection::ApplyLastActive(int index, bool emit)
{
    const int count = mOwner.ItemCount();
    if (index < -1 || index >= count)
    {
        // A stored -1 or a stray index would be read back as a selected item.
        mOwner.Warn("SCList: no item " + std::to_string(index) + " (size = " + std::to_string(count) + ")");
        return false;
    }
    mOwner.HighlightItem(index);
    mLastActive = index;
    if (index >= 0 && !Contains(index))
    {
        mSelection.push_back(index);
    }
    if (emit)
    {
        mOwner.EmitLastActive(mLastActive);
    }
    return true;
}

void SCListSelection::ApplyClearSelection()
{
    // The loop walks a copy, so a change to mSelection during UnhighlightItem cannot invalidate
    // the iteration.
    const std::vector<int32_t> previous = mSelection;
    for (int32_t index : previous)
    {
        mOwner.UnhighlightItem(index);
    }
    mSelection.clear();
    mLastActive = -1;
}

void SCListSelection::ToggleItem(int index)
{
    if (!Contains(index))
    {
        if (mOrderMode == 1)
        {
            mOwner.SetLastActive(index, true);
            return;
        }
        mSelection.push_back(index);
        mOwner.EmitLastActive(mLastActive);
        return;
    }
    // The only selected item stays selected when an empty selection is not allowed.
    if (mSelection.size() == 1 && !mAllowEmpty)
    {
        return;
    }
    mOwner.UnhighlightItem(index);
    mSelection.erase(std::find(mSelection.begin(), mSelection.end(), index));
    if (mSelection.empty())
    {
        mOwner.ClearSelection();
        return;
    }
    // The newest remaining item takes over: with {2, 5, 7} and 7 active, removing 7 makes 5
    // active.
    if (index == mLastActive || mOrderMode == 1)
    {
        mLastActive = mSelection.back();
    }
    mOwner.EmitLastActive(mLastActive);
}

void SCListSelection::Click(int index, bool command, bool shift)
{
    if (command && mAllowMultiple)
    {
        ToggleItem(index);
        return;
    }
    // Read before any clearing, because ApplyClearSelection sets mLastActive to -1.
    const int anchor = mLastActive;
    if (shift && mAllowMultiple && anchor >= 0)
    {
        // With anchor 5 and a click on 2, items 2, 3 and 4 are set without emitting. The anchor
        // comes last and emits, so the range is reported once and a further shift click still
        // extends from 5.
        mOwner.ClearSelection();
        for (int i = std::min(index, anchor); i <= std::max(index, anchor); ++i)
        {
            if (i != anchor)
            {
                mOwner.SetLastActive(i, false);
            }
        }
        mOwner.SetLastActive(anchor, true);
        return;
    }
    mOwner.ClearSelection();
    mOwner.SetLastActive(index, true);
}

int SCListSelection::Key(EKey key, int shownCount)
{
    const int a = mLastActive;
    const int n = shownCount;
    // A page is a tenth of the list rounded up: 25 items move by 3, and 8 items by 1.
    const int step = static_cast<int>(std::ceil(n / 10.0));
    int target = a;
    switch (key)
    {
    case EKey::kUp:
        target = std::max(a - 1, 0);
        break;
    case EKey::kDown:
        target = std::min(a + 1, n - 1);
        break;
    case EKey::kPageUp:
        target = std::max(a - step, 0);
        break;
    case EKey::kPageDown:
        target = std::min(a + step, n - 1);
        break;
    }
    mOwner.ClearSelection();
    mOwner.SetLastActive(target, true);
    // Reads the member again instead of returning target, so a refused target is not reported as
    // active.
    return mLastActive;
}

namespace ResultListMaths
{

// A selected row can be removed even if it now lies beyond rowCount; only adding checks the range.
void ToggleRow(std::vector<int32_t>& selection, int row, int rowCount)
{
    if (std::find(selection.begin(), selection.end(), row) != selection.end())
    {
        selection.erase(std::remove(selection.begin(), selection.end(), row), selection.end());
    }
    else if (row >= 0 && row < rowCount)
    {
        selection.push_back(row);
    }
}

void ExtendSelectionTo(std::vector<int32_t>& selection, int row, int rowCount)
{
    if (selection.empty())
    {
        return;
    }
    const int anchor = selection.back();
    selection.clear();
    for (int i = std::max(0, std::min(row, anchor)); i <= std::min(rowCount - 1, std::max(row, anchor)); ++i)
    {
        selection.push_back(i);
    }
}

SKeyMove KeyMove(const std::vector<int32_t>& selection, int rowCount, bool up)
{
    SKeyMove move;
    if (rowCount <= 0)
    {
        return move;
    }
    if (selection.empty())
    {
        move.mRow = 0;
        return move;
    }
    const int w = selection.back() + (up ? -1 : 1);
    int v = w;
    if (w < 0)
    {
        v = rowCount + w;
    }
    else if (w >= rowCount)
    {
        v = w - rowCount;
    }
    // A selection beyond the rows (they shrank) lands inside them.
    v = std::clamp(v, 0, rowCount - 1);
    move.mRow = v;
    // Zero for a plain move and large for a wrap: with 10 rows, going up from row 0 gives w = -1,
    // v = 9 and a step of 10. KeyScrollSpeed uses this to cover the whole jump at once.
    move.mStep = std::abs(w - v);
    move.mScroll = true;
    return move;
}

int KeyScrollSpeed(const SKeyMove& move, int rowHeight)
{
    if (move.mStep > 1)
    {
        return move.mStep * rowHeight;
    }
    return static_cast<int>(1.5 * rowHeight);
}

int RowHeight(int width, float designRowHeight, int designWidth)
{
    if (designWidth <= 0)
    {
        return std::max(1, static_cast<int>(designRowHeight));
    }
    // Scales with the width: a design row of 24 at design width 400 becomes 18 at width 300. The
    // minimum of 1 keeps the height usable as a divisor.
    return std::max(
        1, static_cast<int>(static_cast<float>(width) * designRowHeight / static_cast<float>(designWidth)));
}

int RowAt(int y, int rowHeight, int rowCount, int blankRows)
{
    if (y < 0 || rowHeight <= 0)
    {
        return -1;
    }
    const int row = y / rowHeight;
    return row < rowCount + blankRows ? row : -1;
}

int RowY(int row, int rowHeight, int rowCount, int blankRows)
{
    return row >= 0 && row < rowCount + blankRows ? row * rowHeight : 0;
}

std::pair<int, int> VisibleRows(int y0, int viewHeight, int rowHeight, int rowCount, int /*blankRows*/)
{
    if (rowHeight <= 0)
    {
        return {0, 0};
    }
    // The range is half open and starts one row early. With 100 rows of 20 pixels, y0 = 100 and a
    // view of 200 give {4, 15}. Scrolling past the last row gives an empty range.
    const int first = std::clamp(y0 / rowHeight - 1, 0, rowCount);
    const int end = std::clamp((y0 + viewHeight - 1) / rowHeight + 1, 0, rowCount);
    return {first, std::max(first, end)};
}

void LayoutColumns(int width, float padding, std::vector<SColumnGeometry*>& columns)
{
    const int p = static_cast<int>(static_cast<float>(width) * padding);
    const int usable = width - 2 * p;
    int x = p;
    for (SColumnGeometry* column : columns)
    {
        const int inset = static_cast<int>(column->mPaddingRatio * static_cast<float>(usable));
        column->mX = x;
        column->mWidth = static_cast<int>(column->mWidthRatio * static_cast<float>(usable));
        column->mTextX = x + inset;
        column->mTextWidth = column->mWidth - inset;
        // Advancing by the truncated width keeps columns adjacent without gaps; pixels lost to
        // truncation collect at the right edge.
        x += column->mWidth;
    }
}

bool ClickWindow::OnRelease(int64_t nowMs, int64_t timeoutMs, int rowUnderPointer, int rowCount, bool right,
                            int x)
{
    // With a timeout of 300, releases at 1000 and 1200 make a double click that keeps the row and
    // x of the first. mLastClickMs stays at 1000, so a release at 1350 opens a new window.
    if (nowMs - mLastClickMs < timeoutMs)
    {
        mDouble = true;
        return false;
    }
    const int row = std::clamp(rowUnderPointer, 0, std::max(0, rowCount));
    // A pointer beyond the last row clamps to rowCount and is ignored, as is every release on an
    // empty list.
    if (row == rowCount)
    {
        return false;
    }
    mLastClickMs = nowMs;
    mRight = right;
    mRow = row;
    mX = x;
    return true;
}

ClickWindow::EKind ClickWindow::Kind() const
{
    if (mDouble)
    {
        return kDouble;
    }
    return mRight ? kRight : kSingle;
}

void ClickWindow::Reset()
{
    mDouble = false;
    mRight = false;
    mRow = -1;
    mX = 0;
}

void ClickWindow::ArmKey(int row)
{
    mRight = false;
    mRow = row;
    mX = 0;
}

} // namespace ResultListMaths

} // namespace Vantrel::JuceVantrelLib::Widgets
