/*
 * Checks the selection rules of a list without a drawn widget, then the row, column and click
 * arithmetic of ResultListMaths. A click or key goes into the rules, which call back into a
 * recording owner; the owner stores the request or returns it to the rules to be applied. The
 * tests compare what was stored with the selection and the last active item. The two table tests
 * for SCListSelection build a new fixture for each case, so no state carries over.
 */
#include "jucevantrellib/widgets/logic/ListSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib::Widgets;
using Key = SCListSelection::EKey;

// Records what the rules ask of the list.
class RecordingOwner : public SCListSelection::IOwner
{
public:
    explicit RecordingOwner(int count) : mCount(count) {}
    int ItemCount() const override { return mCount; }
    void HighlightItem(int index) override { mHighlighted.push_back(index); }
    void UnhighlightItem(int index) override { mUnhighlighted.push_back(index); }
    void EmitLastActive(int index) override { mEmitted.push_back(index); }
    // The request goes straight back into the rules, which hold the state, so mRules must be set
    // before the first click or key.
    void SetLastActive(int index, bool emit) override { mRules->ApplyLastActive(index, emit); }
    void ClearSelection() override { mRules->ApplyClearSelection(); }
    void Warn(const std::string& text) override { mWarnings.push_back(text); }

    int mCount;
    SCListSelection* mRules = nullptr;
    std::vector<int> mHighlighted, mUnhighlighted, mEmitted;
    std::vector<std::string> mWarnings;
};

// Members are built in declaration order, and mRules takes the owner in its constructor, so mOwner
// has to come first. The pointer back refers into this object, so the fixture must stay where it
// was built.
struct SListFixture
{
    explicit SListFixture(int count) : mOwner(count), mRules(mOwner) { mOwner.mRules = &mRules; }
    RecordingOwner mOwner;
    SCListSelection mRules;
};

TEST(SCListSelection, ClicksWithModifiersFollowTheSelectionRules)
{
    struct SClick
    {
        int mIndex;
        bool mCommand, mShift;
    };
    struct SCase
    {
        const char* mWhat;
        bool mAllowEmpty, mAllowMultiple;
        // After the same clicks on 1 and 4, mode 1 makes 4 active and emits it, while mode 0
        // selects 4 but keeps 1 active and emits 1 again.
        int mOrderMode;
        std::vector<SClick> mClicks;
        std::vector<int32_t> mSelection;
        int mLastActive;
        std::vector<int> mEmitted;
    };
    // In the shift case, 2 and then shift with 5 selects 2 to 5 but puts the anchor 2 at the end,
    // giving {3, 4, 5, 2}. In the last case, shift from 3 to 1 leaves 3 at the end; the command
    // click removes it, so 2 becomes active and is emitted. Emptying the selection emits nothing.
    const std::vector<SCase> cases = {
        {"plain click", true, true, 1, {{3, false, false}}, {3}, 3, {3}},
        {"shift range reports the anchor",
         true,
         true,
         1,
         {{2, false, false}, {5, false, true}},
         {3, 4, 5, 2},
         2,
         {2, 2}},
        {"shift without anchor is a plain click", true, true, 1, {{5, false, true}}, {5}, 5, {5}},
        {"command adds in order mode 1",
         true,
         true,
         1,
         {{1, false, false}, {4, true, false}},
         {1, 4},
         4,
         {1, 4}},
        {"command joins only in mode 0",
         true,
         true,
         0,
         {{1, false, false}, {4, true, false}},
         {1, 4},
         1,
         {1, 1}},
        {"command removes, last entry active",
         true,
         true,
         1,
         {{1, false, false}, {4, true, false}, {4, true, false}},
         {1},
         1,
         {1, 4, 1}},
        {"command on the only item empties",
         true,
         true,
         1,
         {{2, false, false}, {2, true, false}},
         {},
         -1,
         {2}},
        {"command on the only item kept", false, true, 1, {{2, false, false}, {2, true, false}}, {2}, 2, {2}},
        {"no multiple: command is plain",
         true,
         false,
         1,
         {{1, false, false}, {4, true, false}},
         {4},
         4,
         {1, 4}},
        {"no multiple: shift is plain",
         true,
         false,
         1,
         {{1, false, false}, {4, false, true}},
         {4},
         4,
         {1, 4}},
        {"a selected item is not added twice",
         true,
         true,
         1,
         {{3, false, false}, {1, false, true}, {3, true, false}},
         {1, 2},
         2,
         {3, 3, 2}},
    };
    for (const SCase& c : cases)
    {
        SListFixture list(8);
        list.mRules.mAllowEmpty = c.mAllowEmpty;
        list.mRules.mAllowMultiple = c.mAllowMultiple;
        list.mRules.mOrderMode = c.mOrderMode;
        for (const SClick& click : c.mClicks)
        {
            list.mRules.Click(click.mIndex, click.mCommand, click.mShift);
        }
        EXPECT_EQ(list.mRules.GetSelection(), c.mSelection) << c.mWhat;
        EXPECT_EQ(list.mRules.GetLastActive(), c.mLastActive) << c.mWhat;
        EXPECT_EQ(list.mOwner.mEmitted, c.mEmitted) << c.mWhat;
    }
}

TEST(SCListSelection, KeysMoveWithinTheShownItems)
{
    struct SCase
    {
        int mCount, mStart;
        Key mKey;
        int mExpected;
    };
    // The page keys move three rows in these 25-item cases and stop at the ends: 23 goes to 24,
    // and 2 goes to 0.
    const std::vector<SCase> cases = {
        {4, 0, Key::kUp, 0},          {4, 2, Key::kUp, 1},      {4, 3, Key::kDown, 3},
        {4, 1, Key::kDown, 2},        {0, -1, Key::kDown, -1},  {25, 0, Key::kPageDown, 3},
        {25, 23, Key::kPageDown, 24}, {25, 2, Key::kPageUp, 0}, {25, 10, Key::kPageUp, 7},
    };
    for (const SCase& c : cases)
    {
        SListFixture list(c.mCount);
        // The start is applied with emit false, so the emission checked below comes from Key. A
        // key that cannot move, such as up from 0, must still emit, because back() needs an entry.
        if (c.mStart >= 0)
        {
            list.mRules.ApplyLastActive(c.mStart, false);
        }
        EXPECT_EQ(list.mRules.Key(c.mKey, c.mCount), c.mExpected) << c.mCount << " " << c.mStart;
        EXPECT_EQ(list.mOwner.mEmitted.back(), c.mExpected);
        EXPECT_TRUE(list.mOwner.mWarnings.empty());
    }
}

TEST(SCListSelection, AnIndexOutsideTheItemsChangesNothing)
{
    SListFixture list(4);
    list.mRules.Click(1, false, false);
    EXPECT_FALSE(list.mRules.ApplyLastActive(99, true));
    EXPECT_FALSE(list.mRules.ApplyLastActive(-2, true));
    EXPECT_EQ(list.mRules.GetSelection(), (std::vector<int32_t>{1}));
    EXPECT_EQ(list.mRules.GetLastActive(), 1);
    EXPECT_EQ(list.mOwner.mEmitted, (std::vector<int>{1}));
    ASSERT_EQ(list.mOwner.mWarnings.size(), 2u);
    EXPECT_EQ(list.mOwner.mWarnings[0], "SCList: no item 99 (size = 4)");
    // Clearing unhighlights every selected item.
    list.mRules.Click(3, true, false);
    list.mRules.ApplyClearSelection();
    // The record runs from the start of the test, so {1, 3} also shows that neither click removed
    // a highlight.
    EXPECT_EQ(list.mOwner.mUnhighlighted, (std::vector<int>{1, 3}));
    EXPECT_EQ(list.mRules.GetLastActive(), -1);
}

TEST(ResultListMaths, ToggleAndShiftRangesKeepTheAnchor)
{
    std::vector<int32_t> selection{7};
    // The entry at the end acts as the anchor: 7 extended to 2 gives 2 to 7, then extending to 9
    // starts from 7 again and drops 2 to 6.
    ResultListMaths::ExtendSelectionTo(selection, 2, 20);
    EXPECT_EQ(selection, (std::vector<int32_t>{2, 3, 4, 5, 6, 7}));
    ResultListMaths::ExtendSelectionTo(selection, 9, 20);
    EXPECT_EQ(selection, (std::vector<int32_t>{7, 8, 9}));
    // The target is limited to the last row, 11, for a count of 12.
    ResultListMaths::ExtendSelectionTo(selection, 30, 12);
    EXPECT_EQ(selection, (std::vector<int32_t>{9, 10, 11}));
    ResultListMaths::ToggleRow(selection, 10, 12);
    EXPECT_EQ(selection, (std::vector<int32_t>{9, 11}));
    ResultListMaths::ToggleRow(selection, 12, 12); // the blank row
    ResultListMaths::ToggleRow(selection, -1, 12);
    // A row toggled on is appended, not sorted in, so 0 follows 11.
    ResultListMaths::ToggleRow(selection, 0, 12);
    EXPECT_EQ(selection, (std::vector<int32_t>{9, 11, 0}));
    std::vector<int32_t> empty;
    // Without an entry there is no anchor, so nothing is selected.
    ResultListMaths::ExtendSelectionTo(empty, 4, 12);
    EXPECT_TRUE(empty.empty());
}

TEST(ResultListMaths, KeysWrapAroundAndScrollFasterOnAWrap)
{
    struct SCase
    {
        std::vector<int32_t> mSelection;
        int mCount;
        bool mUp;
        int mRow, mStep;
        bool mScroll;
        int mSpeed; // rows of 20 px
    };
    // Down from 9 of 10 wraps to row 0 with a step of 10, and 10 rows of 20 px give speed 200.
    // Moves that do not wrap have step 0 and speed 30. With no selection either key picks row 0
    // without scrolling, and with no rows the result is -1.
    const std::vector<SCase> cases = {
        {{9}, 10, false, 0, 10, true, 200}, {{0}, 10, true, 9, 10, true, 200},
        {{4}, 10, false, 5, 0, true, 30},   {{2, 6}, 10, true, 5, 0, true, 30},
        {{}, 10, true, 0, 0, false, 30},    {{}, 10, false, 0, 0, false, 30},
        {{3}, 0, false, -1, 0, false, 30},
    };
    for (const SCase& c : cases)
    {
        const ResultListMaths::SKeyMove move = ResultListMaths::KeyMove(c.mSelection, c.mCount, c.mUp);
        EXPECT_EQ(move.mRow, c.mRow);
        EXPECT_EQ(move.mStep, c.mStep);
        EXPECT_EQ(move.mScroll, c.mScroll);
        EXPECT_EQ(ResultListMaths::KeyScrollSpeed(move, 20), c.mSpeed);
    }
}

TEST(ResultListMaths, RowGeometryAndTheRowsAViewShows)
{
    EXPECT_EQ(ResultListMaths::RowHeight(600, 20.0f, 300), 40);
    EXPECT_EQ(ResultListMaths::RowHeight(300, 0.0f, 300), 1);
    EXPECT_EQ(ResultListMaths::RowAt(59, 20, 3, 1), 2);
    EXPECT_EQ(ResultListMaths::RowAt(60, 20, 3, 1), 3); // the blank row
    EXPECT_EQ(ResultListMaths::RowAt(80, 20, 3, 1), -1);
    // Integer division would turn -1 / 20 into row 0, so a negative y needs its own check.
    EXPECT_EQ(ResultListMaths::RowAt(-1, 20, 3, 1), -1);
    EXPECT_EQ(ResultListMaths::RowY(3, 20, 3, 1), 60);
    EXPECT_EQ(ResultListMaths::RowY(4, 20, 3, 1), 0);
    struct SCase
    {
        int mY0, mHeight, mCount;
        std::pair<int, int> mRows;
    };
    // The pair is a first row and an end that is not included. The first row is one above the row
    // at mY0, but not below 0, and the end is rounded up: for y 100 and height 45, 100 / 20 - 1 =
    // 4 and 145 / 20 gives 8. Both are limited to the count, so the blank row is left out.
    const std::vector<SCase> cases = {
        {0, 400, 1000000, {0, 20}},
        {10000000, 400, 1000000, {499999, 500020}},
        {9999990, 400, 1000000, {499998, 500020}},
        {200, 100, 5, {5, 5}},
        {0, 100, 0, {0, 0}},
        {100, 45, 100, {4, 8}},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(ResultListMaths::VisibleRows(c.mY0, c.mHeight, 20, c.mCount, 1), c.mRows) << c.mY0;
    }
}

TEST(ResultListMaths, ColumnsShareTheUsableWidth)
{
    ResultListMaths::SColumnGeometry a{0.5f, 0.1f}, b{0.3f, 0.0f}, c{0.2f, 0.05f};
    std::vector<ResultListMaths::SColumnGeometry*> columns{&a, &b, &c};
    // Widths and text insets are fractions of the usable width, cut to whole pixels: 0.3 * 378
    // gives 113 and 0.1 * 378 gives 37. Each column starts where the cut width of the one before
    // ends, so c is at 210 + 113 = 323.
    ResultListMaths::LayoutColumns(420, 0.05f, columns);
    // p = 21, usable 378.
    EXPECT_EQ(a.mX, 21);
    EXPECT_EQ(a.mWidth, 189);
    EXPECT_EQ(a.mTextX, 21 + 37);
    EXPECT_EQ(a.mTextWidth, 189 - 37);
    EXPECT_EQ(b.mX, 210);
    EXPECT_EQ(b.mWidth, 113);
    EXPECT_EQ(c.mX, 323);
    EXPECT_EQ(c.mTextX, 323 + 18);
}

TEST(ResultListMaths, ReleasesInsideTheWindowMakeOneDoubleClick)
{
    ResultListMaths::ClickWindow window(0);
    // Too soon after construction: counted as a double click of nothing.
    ResultListMaths::ClickWindow fresh(1000);
    EXPECT_FALSE(fresh.OnRelease(1200, 400, 3, 10, false, 5));

    ASSERT_TRUE(window.OnRelease(1000, 400, 3, 10, false, 12));
    // Only 300 of the 400 ms have passed, so this release turns the open click into a double one;
    // row and x stay those of the first release.
    EXPECT_FALSE(window.OnRelease(1300, 400, 5, 10, false, 40));
    EXPECT_EQ(window.Row(), 3);
    EXPECT_EQ(window.X(), 12);
    EXPECT_EQ(window.Kind(), ResultListMaths::ClickWindow::kDouble);
    window.Reset();
    EXPECT_EQ(window.Row(), -1);

    ASSERT_TRUE(window.OnRelease(2000, 400, -1, 10, true, 0)); // above the list: row 0
    EXPECT_EQ(window.Row(), 0);
    EXPECT_EQ(window.Kind(), ResultListMaths::ClickWindow::kRight);
    window.Reset();
    EXPECT_FALSE(window.OnRelease(3000, 400, 10, 10, false, 0)); // the blank row
    // This has the same time as the refused release, so it is accepted only because a release on
    // the blank row does not start a window.
    EXPECT_TRUE(window.OnRelease(3000, 400, 25, 30, false, 0));
    EXPECT_EQ(window.Kind(), ResultListMaths::ClickWindow::kSingle);
}

} // namespace
