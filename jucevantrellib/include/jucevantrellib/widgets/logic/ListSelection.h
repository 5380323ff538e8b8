#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib::Widgets
{

// The selection rules of the list of child components: clicks with their
// modifiers, the navigation keys and the last active item. The owner paints
// and reports; derived lists may replace SetLastActive and ClearSelection,
// so the rules reach them through the owner.
class SCListSelection
{
public:
    class IOwner
    {
    public:
        virtual ~IOwner() = default;
        virtual int ItemCount() const = 0;
        virtual void HighlightItem(int index) = 0;
        virtual void UnhighlightItem(int index) = 0;
        virtual void EmitLastActive(int index) = 0;
        // The owner's (possibly overridden) operations; the plain ones call
        // ApplyLastActive and ApplyClearSelection.
        virtual void SetLastActive(int index, bool emit) = 0;
        virtual void ClearSelection() = 0;
        virtual void Warn(const std::string& text) = 0;
    };

    enum class EKey
    {
        kUp,
        kDown,
        kPageUp,
        kPageDown
    };

    explicit SCListSelection(IOwner& owner) : mOwner(owner) {}

    // -1 clears the last active item; another index outside the items is
    // refused with a warning (false). A selected index is not added twice.
    bool ApplyLastActive(int index, bool emit);
    void ApplyClearSelection();
    void ToggleItem(int index);
    void Click(int index, bool command, bool shift);
    // The new last active index.
    int Key(EKey key, int shownCount);

    int GetLastActive() const { return mLastActive; }
    void SetLastActiveIndex(int index) { mLastActive = index; }
    const std::vector<int32_t>& GetSelection() const { return mSelection; }
    std::vector<int32_t>& Selection() { return mSelection; }
    bool Contains(int index) const;

    bool mAllowEmpty = true;
    bool mAllowMultiple = true;
    // 1: a toggled-on item becomes the last active one; 0: it only joins.
    int32_t mOrderMode = 1;

private:
    IOwner& mOwner;
    int32_t mLastActive = -1;
    std::vector<int32_t> mSelection;
};

// The arithmetic of the virtual result list: rows painted from a provider,
// the selection, the click window and the column layout.
namespace ResultListMaths
{

// Selected rows in the order they were added.
void ToggleRow(std::vector<int32_t>& selection, int row, int rowCount);
// From the last selected row (the anchor) to row, ascending, within the rows.
void ExtendSelectionTo(std::vector<int32_t>& selection, int row, int rowCount);

// The row an up or down key moves to (wrapping around), with the distance
// travelled; none when the list is empty.
struct SKeyMove
{
    int mRow = -1;
    int mStep = 0;
    bool mScroll = false;
};
SKeyMove KeyMove(const std::vector<int32_t>& selection, int rowCount, bool up);
// The auto-scroll speed of a key move with rows of height h.
int KeyScrollSpeed(const SKeyMove& move, int rowHeight);

// Height of one row at the current width; at least 1.
int RowHeight(int width, float designRowHeight, int designWidth);
// The row hit by y, -1 outside rows and blank rows.
int RowAt(int y, int rowHeight, int rowCount, int blankRows);
int RowY(int row, int rowHeight, int rowCount, int blankRows);

// The rows [first, end) a view at y0 with height vh shows.
std::pair<int, int> VisibleRows(int y0, int viewHeight, int rowHeight, int rowCount, int blankRows);

struct SColumnGeometry
{
    float mWidthRatio = 0.0f;
    float mPaddingRatio = 0.0f;
    int mX = 0, mWidth = 0, mTextX = 0, mTextWidth = 0;
};
void LayoutColumns(int width, float padding, std::vector<SColumnGeometry*>& columns);

// The pending click of the list: releases inside the double-click window
// turn the pending click into a double click.
class ClickWindow
{
public:
    enum EKind
    {
        kDouble = 0,
        kSingle = 1,
        kRight = 2
    };
    explicit ClickWindow(int64_t constructionMs) : mLastClickMs(constructionMs) {}
    // true when a click was accepted and the window timer must start.
    bool OnRelease(int64_t nowMs, int64_t timeoutMs, int rowUnderPointer, int rowCount, bool right, int x);
    // The kind to process when the window ends; the pending click is cleared
    // by Reset afterwards.
    EKind Kind() const;
    void Reset();
    void ArmKey(int row);

    int Row() const { return mRow; }
    int X() const { return mX; }

private:
    int64_t mLastClickMs;
    bool mRight = false;
    int mRow = -1;
    int mX = 0;
    bool mDouble = false;
};

} // namespace ResultListMaths

} // namespace Vantrel::JuceVantrelLib::Widgets
