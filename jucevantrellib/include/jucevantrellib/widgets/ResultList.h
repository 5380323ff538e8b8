#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/widgets/ResultListInfos.h"
#include "jucevantrellib/widgets/logic/ListSelection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Button;
class ZoomableComponent;

// The texts a result list paints, by row and column.
class ISRows
{
public:
    virtual int GetRowCount() = 0;
    // Empty for a row outside the rows.
    virtual std::string GetCellText(int row, int column) = 0;
    virtual void OnRowsChanged() = 0;

protected:
    ~ISRows() = default;
};

// A row store over a vector of records; the concrete list says what its
// cells show.
template <typename T> class SRows : public ISRows
{
public:
    int GetRowCount() override { return static_cast<int>(mRows.size()); }
    std::vector<T> mRows;

protected:
    ~SRows() = default;
};

// One column, shared with the header (which alone uses the buttons, sort
// flag, choices and title).
struct SResultListColumn : Widgets::ResultListMaths::SColumnGeometry
{
    Button* mSortButton = nullptr;
    Button* mChoiceButton = nullptr;
    bool mSortFlag = false;
    int64_t mChoiceIndex = 0;
    std::string mTitle;
    std::vector<std::string> mChoices;
    int32_t mJustification = juce::Justification::centredLeft;
};

// A table painted row by row from a provider, so that it shows any number of
// rows for the cost of the visible ones. Clicks are decided when the
// double-click window ends; Ctrl toggles and Shift extends; up and down wrap.
// Scrolls the zoomable component that holds it: the selection kept in view,
// Page Up and Page Down a page at a time. Message thread only.
class ResultList : public DeclarativeUI::SmartComponent, public juce::MultiTimer
{
public:
    class IListener
    {
    public:
        virtual ~IListener() = default;
        virtual void onRowActivated(int row, bool singleClick) = 0;
        virtual void onDeleteRows(const std::vector<int>& rows) = 0;
        // Nothing sends it yet.
        virtual void onRowOperation(int, int, bool) {}
        virtual void onSelectionChanged(const std::vector<int>& rows) = 0;
        virtual void onHoveredRowChanged(int row) = 0;
    };

    // Milliseconds of the clock the click window is measured on.
    using ClickClock = std::function<int64_t()>;

    ResultList(const std::string& name, const SResultListInfos& infos, ISRows& rows);
    ~ResultList() override;

    void Refresh();
    const std::vector<int32_t>& GetSelectedRows() const { return mSelection; }
    bool IsRowSelected(int row) const;
    void SetSelectedRows(const std::vector<int32_t>& rows, bool scroll);
    void ClearSelection();
    void AddRowToSelection(int row);
    void RemoveRowFromSelection(int row);
    void SetMarkedRow(int row);
    int GetMarkedRow() const { return mMarkedRow; }
    void SelectNextRow();
    void SelectPreviousRow();
    int GetRowHeight() const;
    int GetRowY(int row);
    int GetRowAt(int y);
    void ScrollToRow(int row);
    void ScrollToRowWithBorder(int row, int border, int maximumSpeed);
    int GetHoveredRow() const { return mHoveredRow; }
    ZoomableComponent* GetScrollHost() const { return mScrollHost; }

    std::set<IListener*> mListeners;
    std::vector<SResultListColumn> mColumns;
    bool mMultipleSelection = true;
    bool mDeleteAllowed = true;
    int32_t mBlankRows = 1;

    // Restarts the click window on the new clock.
    void SetClickClock(ClickClock clock);

    // juce::Component
    void mouseMove(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    bool keyPressed(const juce::KeyPress& key) override;
    // SmartComponent
    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void DrawContent(juce::Graphics& g) override;
    void LayoutChildren() override;

    virtual void ProcessClick(int kind);
    virtual bool IsRowEnabled(int row);
    virtual void NotifyDeleteRows(const std::vector<int>& rows);
    virtual void NotifyRowOperation(int a, int b, bool c);
    virtual void NotifyRowActivated(int row, bool singleClick);
    virtual void NotifySelectionChanged(const std::vector<int>& rows);
    virtual void NotifyHoveredRowChanged(int row);
    void timerCallback(int timerId) override;

protected:
    void ToggleRow(int row);
    void ExtendSelectionTo(int row);
    int64_t NowMs() const;
    void FindScrollHost();
    // Over a copy; a listener removed by an earlier one is not called.
    template <typename F> void EachListener(F&& f)
    {
        const std::set<IListener*> copy = mListeners;
        for (IListener* listener : copy)
        {
            if (mListeners.count(listener) != 0)
            {
                f(*listener);
            }
        }
    }
    std::vector<int> SelectionAsInts() const { return {mSelection.begin(), mSelection.end()}; }

    ISRows& mRows;
    bool mBuilt = false;
    Widgets::ResultListMaths::ClickWindow mClick;
    juce::Colour mTextHoverColour, mTextActiveColour, mTextGreyColour, mBgHoverColour, mBgActiveColour,
        mBarColour;
    std::string mFontName;
    float mFontSize = 0.0f;
    float mRowHeight = 0.0f;
    float mPadding = 0.0f;
    std::vector<int32_t> mSelection;
    int32_t mHoveredRow = -1;
    int32_t mMarkedRow = -1;
    ZoomableComponent* mScrollHost = nullptr;
    bool mAutoScrollSuppressed = false;
    std::string mNonClickableIcon;
    ClickClock mClock;
    boost::signals2::signal<void()> mListChanged;
    boost::signals2::signal<void()> mListDoubleClicked;
};

} // namespace Vantrel::JuceVantrelLib
