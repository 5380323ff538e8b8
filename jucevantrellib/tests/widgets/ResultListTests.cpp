/*
 * Drives the result list, its header and its footer without a window or real time, and checks
 * callbacks, selection and painted pixels. Mouse and key events are passed straight to the
 * widgets, and what they report lands in one log of strings, so the order between callbacks is
 * checked too. In the list, a release or an arrow key starts timer 0, and its effects reach the
 * log when that timer fires. Tests therefore send input, end the window by hand and then compare
 * the log.
 */
#include "jucevantrellib/widgets/Button.h"
#include "jucevantrellib/widgets/ResultList.h"
#include "jucevantrellib/widgets/ZoomableComponent.h"
#include "widgets/IModifierSource.h"
#include "widgets/ResultListHeader.h"

#include "testsupport/ui/UiTestSupport.h"
#include "testsupport/ui/WidgetBuilder.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using namespace Vantrel::JuceVantrelLib::DeclarativeUI;
namespace Ui = Vantrel::TestSupport::Ui;

const juce::Colour kBackground(0xFF15171Au);
const juce::Colour kText(0xFFD8D8D8u);
const juce::Colour kGrey(0xFF8A8F98u);
const juce::Colour kActiveBg(0xFF2F5F8Fu);
const juce::Colour kHoverBg(0xFF25282Eu);
const juce::Colour kActiveText(0xFFFFFFFFu);
const juce::Colour kBar(0xFFE0A040u);

// The look shared by the list, header and footer tests. The row height of 20 matters most: the
// tests turn rows into y positions with it, so row 3 covers y 60 to 79. Changing it means changing
// those coordinates.
SResultListInfos Look()
{
    SResultListInfos infos;
    infos.titleColor = kText;
    infos.headerColor = kGrey;
    infos.barColor = kBar;
    infos.font = infos.fontTitle = "Roboto Condensed";
    infos.fontSize = 14.0f;
    infos.fontSizeTitle = 18.0f;
    infos.rowHeight = 20.0f;
    infos.bgHoverColor = kHoverBg;
    infos.bgActiveColor = kActiveBg;
    infos.textHoverColor = kText;
    infos.textActiveColor = kActiveText;
    infos.textColorGrey = kGrey;
    infos.nonClickableIcon = "\xEF\x81\x9E";
    return infos;
}

// Row source held in a plain vector that tests fill, shrink or clear directly. A row outside the
// vector gives empty text, which covers the blank row under the last one and rows removed while
// the list still knows them.
class Rows : public SRows<std::string>
{
public:
    std::string GetCellText(int row, int column) override
    {
        if (row < 0 || row >= GetRowCount())
        {
            return {};
        }
        return column == 0 ? mRows[static_cast<size_t>(row)] : "col " + std::to_string(column);
    }
    void OnRowsChanged() override {}
};

// Lets a test disable rows by number. A row counts as enabled unless it is in mDisabled, so the
// empty set leaves the whole list enabled.
class TestList : public ResultList
{
public:
    TestList(Rows& rows) : ResultList("List", Look(), rows) {}
    bool IsRowEnabled(int row) override { return mDisabled.count(row) == 0; }
    std::set<int> mDisabled;
};

// Turns each callback into a short string in a single log, for example "selection 2,3" or "double
// 3". Comparing the whole log checks the order and also that nothing else was reported.
struct SRecorder : ResultList::IListener
{
    void onRowActivated(int row, bool single) override
    {
        mLog.push_back((single ? "single " : "double ") + std::to_string(row));
    }
    void onDeleteRows(const std::vector<int>& rows) override { mLog.push_back("delete " + Join(rows)); }
    void onSelectionChanged(const std::vector<int>& rows) override
    {
        mLog.push_back("selection " + Join(rows));
    }
    void onHoveredRowChanged(int row) override { mLog.push_back("hover " + std::to_string(row)); }
    static std::string Join(const std::vector<int>& rows)
    {
        std::string out;
        for (int row : rows)
        {
            // The comma goes before a number only once something has been written, so {7, 9, 1}
            // gives "7,9,1" and an empty selection gives an empty string.
            out += (out.empty() ? "" : ",") + std::to_string(row);
        }
        return out;
    }
    std::vector<std::string> mLog;
};

// Supplies the modifier keys in place of the real keyboard. It installs itself for its own
// lifetime and installs null when destroyed, so no pointer to a dead object stays behind for the
// next test.
struct SModifiers : IModifierSource
{
    SModifiers() { IModifierSource::Install(this); }
    ~SModifiers() override { IModifierSource::Install(nullptr); }
    juce::ModifierKeys Get() const override { return mMods; }
    juce::ModifierKeys mMods;
};

// A list of 12 rows in a 300 by 100 area, with two columns that take 70% and 30% of the width.
// Rows and columns are filled in before UpdateAfterChildrenLoading and LayoutChildren, which work
// from them.
class ResultListWidget : public ::testing::Test
{
protected:
    ResultListWidget()
    {
        Ui::UseUiResources();
        for (int i = 0; i < 12; ++i)
        {
            mRows.mRows.push_back("Preset " + std::to_string(i));
        }
        mList.SetXmlBounds({0, 0, 300, 100});
        mList.setSize(300, 100);
        mList.SetBgColour(kBackground);
        mList.SetTextColour(kText);
        mList.mColumns.resize(2);
        mList.mColumns[0].mWidthRatio = 0.7f;
        mList.mColumns[1].mWidthRatio = 0.3f;
        mList.mColumns[0].mPaddingRatio = 0.02f;
        mList.UpdateAfterChildrenLoading();
        mList.LayoutChildren();
        // The list takes its click times from mNow, so the gap between two releases is set by the
        // test and does not depend on how fast it runs.
        mList.SetClickClock([this] { return mNow; });
        mList.mListeners.insert(&mRecorder);
        // The signal writes to the same log as the listener, which lets a test see that it comes
        // after the double activation.
        Ui::SignalOf<void()>(mList, "ListDoubleClicked")
            ->connect([this] { mRecorder.mLog.push_back("ListDoubleClicked"); });
    }

    // A release on row r at time t (ms), the window then ended when asked.
    void Release(int row, int64_t t, juce::ModifierKeys mods = Ui::LeftButton())
    {
        // The clock is set before the event so that the list sees t while it handles the release.
        // The point is 5 pixels into the row: row 3 gives y 65.
        mNow = t;
        mList.mouseUp(Ui::MouseEventAt(mList, 40, static_cast<float>(row * 20 + 5), mods));
    }
    // Fires timer 0 directly in place of waiting for it. The assertion leaves only this helper
    // when it fails, so the calling test goes on after the failure is recorded.
    void EndWindow()
    {
        ASSERT_TRUE(mList.isTimerRunning(0));
        mList.timerCallback(0);
    }

    // Declared before mList, which is constructed with a reference to it and has to be destroyed
    // first.
    Rows mRows;
    TestList mList{mRows};
    SRecorder mRecorder;
    SModifiers mModifiers;
    int64_t mNow = 100000;
};

// Two releases 300 ms apart count as one double click, and the row of the first one, 3, wins over
// row 5. The selection is reported before the activation.
TEST_F(ResultListWidget, ReleasesInsideTheWindowMakeOneDoubleClickOnTheFirstRow)
{
    EXPECT_EQ(mList.getHeight(), 20 * 13); // one blank row
    Release(3, 101000);
    Release(5, 101300);
    EndWindow();
    EXPECT_EQ(mRecorder.mLog, (std::vector<std::string>{"selection 3", "double 3", "ListDoubleClicked"}));
    EXPECT_FALSE(mList.isTimerRunning(0));
    mRecorder.mLog.clear();
    // Row 12 is the blank one, at y 245 of 260. A release there must start no window, otherwise
    // the following click on row 4 could be paired with it.
    Release(12, 103000); // the blank row
    EXPECT_FALSE(mList.isTimerRunning(0));
    Release(4, 104000);
    EndWindow();
    EXPECT_EQ(mRecorder.mLog, (std::vector<std::string>{"selection 4", "single 4"}));
}

// Row 7 is the anchor. Shift on 2 selects 2 to 7, and shift on 9 then gives 7 to 9, so a range
// replaces the last one and the anchor stays. Ctrl on 8 removes it, and ctrl on 1 adds it at the
// end, so the selection keeps click order and is not sorted.
TEST_F(ResultListWidget, CtrlTogglesAndShiftExtendsFromTheAnchor)
{
    mList.SetSelectedRows({7}, false);
    struct SStep
    {
        int mRow;
        juce::ModifierKeys mMods;
        std::vector<int32_t> mSelection;
    };
    const juce::ModifierKeys shift(juce::ModifierKeys::shiftModifier);
    // In JUCE this is the Command key on macOS and Ctrl on the other desktop platforms.
    const juce::ModifierKeys ctrl(juce::ModifierKeys::commandModifier);
    const std::vector<SStep> steps = {
        {2, shift, {2, 3, 4, 5, 6, 7}}, {9, shift, {7, 8, 9}}, {8, ctrl, {7, 9}},
        {1, ctrl, {7, 9, 1}},           {5, {}, {5}},
    };
    int64_t t = 200000;
    for (const SStep& step : steps)
    {
        mModifiers.mMods = step.mMods; // read when the window ends
        // The event itself carries only the left button, so the expected selections can come about
        // only through the installed modifier source.
        Release(step.mRow, t += 1000);
        EndWindow();
        EXPECT_EQ(mList.GetSelectedRows(), step.mSelection) << step.mRow;
    }
    EXPECT_EQ(mRecorder.mLog.back(), "single 5");
    EXPECT_EQ(std::count(mRecorder.mLog.begin(), mRecorder.mLog.end(), "single 5"), 1);
}

// Up with nothing selected picks row 0, up again wraps to row 11, and down wraps back to row 0.
// The selection changes at once on each key, but the three keys end in one selection report and
// one activation, both for the final row.
TEST_F(ResultListWidget, KeysWrapAndDeleteIsPassedOn)
{
    const juce::KeyPress up(juce::KeyPress::upKey), down(juce::KeyPress::downKey);
    EXPECT_TRUE(mList.keyPressed(up));
    EXPECT_EQ(mList.GetSelectedRows(), (std::vector<int32_t>{0}));
    EXPECT_TRUE(mList.keyPressed(up));
    EXPECT_EQ(mList.GetSelectedRows(), (std::vector<int32_t>{11}));
    EXPECT_TRUE(mList.keyPressed(down));
    EXPECT_EQ(mList.GetSelectedRows(), (std::vector<int32_t>{0}));
    EndWindow();
    EXPECT_EQ(mRecorder.mLog, (std::vector<std::string>{"selection 0", "single 0"}));
    EXPECT_TRUE(mList.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(mRecorder.mLog.back(), "delete 0");
    mList.mDeleteAllowed = false;
    // A refused delete returns false, as an unknown key does, so the key press stays available to
    // other components.
    EXPECT_FALSE(mList.keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_FALSE(mList.keyPressed(juce::KeyPress('a')));
    // With no rows left the arrow keys are not consumed and the height shrinks to the single blank
    // row.
    mRows.mRows.clear();
    mList.Refresh();
    EXPECT_FALSE(mList.keyPressed(down));
    EXPECT_EQ(mList.getHeight(), 20);
}

TEST_F(ResultListWidget, HoverAndAVanishedRowDoNothingHarmful)
{
    mList.mouseMove(Ui::MouseEventAt(mList, 10, 45));
    // Still inside row 2, so no second hover is logged. The blank row at y 245 and the exit both
    // report -1, and that value is repeated rather than suppressed.
    mList.mouseMove(Ui::MouseEventAt(mList, 10, 47));
    mList.mouseMove(Ui::MouseEventAt(mList, 10, 245)); // the blank row
    mList.mouseExit(Ui::MouseEventAt(mList, 10, 300));
    EXPECT_EQ(mRecorder.mLog, (std::vector<std::string>{"hover 2", "hover -1", "hover -1"}));
    mRecorder.mLog.clear();
    Release(10, 300000);
    // The clicked row 10 disappears while its window is still open. When the timer fires, the list
    // has to drop the click without a selection or an activation for a row that no longer exists.
    mRows.mRows.resize(5);
    EndWindow();
    EXPECT_TRUE(mRecorder.mLog.empty());
}

TEST_F(ResultListWidget, PaintsSelectionHoverAndDimmedRowsWithTheIcon)
{
    mList.mDisabled = {3};
    mList.SetSelectedRows({1}, false);
    // The marked row is painted with the hover background, so the test needs no mouse move.
    mList.SetMarkedRow(2);
    const juce::Image image = Ui::Render(mList);
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 250, 25), kActiveBg));
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 250, 45), kHoverBg));
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 250, 5), kBackground));
    // Separator at the bottom of each row.
    EXPECT_FALSE(Ui::Near(Ui::Pixel(image, 150, 19), kBackground, 0));
    // Returns the highest brightness in part of a row. Two pixels at the top and bottom are
    // skipped to keep the separator out: row 3 is scanned from y 62 to 77. The right edge x1 is
    // not included.
    const auto brightest = [&](int row, int x0, int x1)
    {
        float best = 0.0f;
        for (int y = row * 20 + 2; y < row * 20 + 18; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                best = std::max(best, image.getPixelAt(x, y).getBrightness());
            }
        }
        return best;
    };
    EXPECT_GT(brightest(4, 5, 100), 0.6f);
    EXPECT_LT(brightest(3, 5, 100), 0.55f);   // dimmed text
    EXPECT_GT(brightest(3, 150, 190), 0.25f); // the icon at the right of the first column
    // The plain background has a brightness of about 0.10 (26 / 255), so staying below 0.12 means
    // that nothing is drawn there on an enabled row.
    EXPECT_LT(brightest(4, 150, 190), 0.12f);
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/result_list.png");

    // One single and one double click on the disabled row 3. Neither may move the selection away
    // from row 1.
    Release(3, 400000);
    EndWindow();
    Release(3, 401000);
    Release(3, 401100);
    EndWindow();
    EXPECT_EQ(mList.GetSelectedRows(), (std::vector<int32_t>{1}));
    // The signal follows every double click; the disabled row is not activated.
    EXPECT_EQ(mRecorder.mLog, std::vector<std::string>{"ListDoubleClicked"});
}

// Puts a list of 201 rows of height, 4020 pixels, inside a host 100 pixels high. Selecting row 150
// has to bring y 3000 to 3020 fully into the visible area.
TEST(ResultListScrolling, TheZoomableHostScrollsToTheRowOfInterestAndBoundsThePaintedRows)
{
    Ui::UseUiResources();
    Rows rows;
    for (int i = 0; i < 200; ++i)
    {
        rows.mRows.push_back("Row " + std::to_string(i));
    }
    ZoomableComponent host("Host", "List", "", false, false, false, false, false);
    host.setSize(300, 100);
    auto* list = new TestList(rows);
    list->SetXmlBounds({0, 0, 300, 100});
    list->setSize(300, 100);
    host.addAndMakeVisible(list);
    // The list joins the host, both as a JUCE child and through AddChild, before the loading steps
    // run. Afterwards it must report that host as the one it scrolls.
    host.AddChild(list);
    host.UpdateAfterChildrenLoading();
    list->UpdateAfterChildrenLoading();
    list->InitAfterAllGUILoaded(nullptr);
    list->LayoutChildren();
    ASSERT_EQ(list->GetScrollHost(), &host);
    EXPECT_EQ(list->getHeight(), 201 * 20);
    host.resized();
    list->SetSelectedRows({150}, true);
    const juce::Rectangle<int> view = host.GetViewArea();
    EXPECT_GT(view.getY(), 0);
    EXPECT_GE(150 * 20, view.getY());
    EXPECT_LE(151 * 20, view.getBottom());
    list->SetSelectedRows({150}, true); // already selected: no scroll
    EXPECT_EQ(host.GetViewArea(), view);
}

TEST_F(ResultListWidget, SlotsRecolourTheList)
{
    // The slot takes the colour as ARGB hex text. The selected row 0 must show the new colour in
    // the next rendering.
    Ui::SlotOf<void(const std::string&)>(mList, "SetBgActiveColor")("FF00FF00");
    mList.SetSelectedRows({0}, true);
    EXPECT_TRUE(Ui::Near(Ui::Pixel(Ui::Render(mList), 250, 5), juce::Colour(0xFF00FF00u)));
}

// A header with three equal columns, each with a sort and a selection button. The fixture is its
// own listener and logs what the header reports. Button names count from 1 while the reported
// columns count from 0, so "H Sort Button 2" belongs to column 1.
class HeaderWidget : public ::testing::Test, public ResultListHeader::IListener
{
protected:
    HeaderWidget()
    {
        Ui::UseUiResources();
        mHeader.SetXmlBounds({0, 0, 300, 60});
        mHeader.setSize(300, 60);
        mHeader.SetBgColour(kBackground);
        mHeader.SetTextColour(kText);
        for (int i = 1; i <= 3; ++i)
        {
            for (const char* role : {" Sort Button ", " Sel Button "})
            {
                // The name starts with the header's own title, H, and ends in the column number.
                // The tests look the buttons up by this exact text, spaces included.
                auto* button = new Button("H" + std::string(role) + std::to_string(i), false);
                button->setBounds(i * 90, 40, 16, 16);
                mHeader.addAndMakeVisible(button);
                mHeader.AddChild(button);
            }
        }
        mHeader.mColumns.resize(3);
        for (SResultListColumn& column : mHeader.mColumns)
        {
            column.mWidthRatio = 1.0f / 3.0f;
            column.mChoices = {"Name", "Author", "Date"};
            column.mTitle = "Name";
        }
        mHeader.UpdateAfterChildrenLoading();
        mHeader.LayoutChildren();
        mHeader.mListeners.insert(this);
    }
    void onColumnChoiceChanged(int column, int choice) override
    {
        mLog.push_back("choice " + std::to_string(column) + " " + std::to_string(choice));
    }
    void onColumnSortChanged(int column, int choice, bool flag) override
    {
        mLog.push_back("sort " + std::to_string(column) + " " + std::to_string(choice) +
                       (flag ? " up" : " down"));
    }
    // Gives null if the child found is not a Button. The tests use the result without a check, so
    // the name has to match the setup.
    Button* ButtonOf(const std::string& name) { return dynamic_cast<Button*>(mHeader.GetChildByName(name)); }
    // Calls the header's click handler directly, so the button's own mouse handling plays no part.
    void Click(Button* button) { mHeader.onSmartComponentClicked(button, Ui::MouseEventAt(*button, 2, 2)); }

    ResultListHeader mHeader{"H", Look()};
    std::vector<std::string> mLog;
};

// Column 0 starts active and has the bright arrow. The first click on another arrow makes that
// column active with its flag false, and the second click flips the flag. The icon follows the
// flag, and the former column turns grey.
TEST_F(HeaderWidget, SortArrowsActivateFirstAndInvertSecond)
{
    Button* sort2 = ButtonOf("H Sort Button 2");
    EXPECT_EQ(sort2->GetTextColourOn(), kGrey);
    EXPECT_EQ(ButtonOf("H Sort Button 1")->GetTextColourOn(), kText);
    Click(sort2);
    EXPECT_EQ(mHeader.GetActiveColumn(), 1);
    EXPECT_EQ(sort2->GetIconText(), "\xEF\x83\x97");
    Click(sort2);
    EXPECT_EQ(sort2->GetIconText(), "\xEF\x83\x98");
    EXPECT_EQ(mLog, (std::vector<std::string>{"sort 1 0 down", "sort 1 0 up"}));
    EXPECT_EQ(sort2->GetTextColourOn(), kText);
    EXPECT_EQ(ButtonOf("H Sort Button 1")->GetTextColourOn(), kGrey);
    // Setting the flag from code also activates the column and informs the listener, just as a
    // click does.
    mHeader.SetColumnSortFlag(2, true);
    EXPECT_EQ(mLog.back(), "sort 2 0 up");
    EXPECT_EQ(mHeader.GetActiveColumn(), 2);
}

TEST_F(HeaderWidget, ChoiceMenuThroughTheRunner)
{
    // The runner is not handed to the header. It only has to exist before the click for the menu
    // to reach it.
    Ui::ScriptedMenuRunner menus;
    mHeader.mColumns[1].mChoiceIndex = 1;
    // Menu entries count from 1 and choices from 0, so picking entry 3 is reported as choice 2 and
    // the column title becomes Date.
    menus.Choose(3);
    Click(ButtonOf("H Sel Button 2"));
    EXPECT_EQ(menus.LastText(), (std::vector<std::string>{"1 Name", "2 Author [ticked]", "3 Date"}));
    EXPECT_EQ(mLog, (std::vector<std::string>{"choice 1 2"}));
    EXPECT_EQ(mHeader.mColumns[1].mTitle, "Date");
    Click(ButtonOf("H Sel Button 2")); // dismissed
    EXPECT_EQ(mLog.size(), 1u);
    EXPECT_EQ(mHeader.mColumns[1].mChoiceIndex, 2);
}

TEST_F(HeaderWidget, TitleBandsAndTheBar)
{
    // Column titles start at half the height with a title, a quarter without.
    const auto inkTop = [](const juce::Image& image, int x0, int x1)
    {
        for (int y = 0; y < image.getHeight() - 6; ++y)
        {
            for (int x = x0; x < x1; ++x)
            {
                if (image.getPixelAt(x, y).getBrightness() > 0.3f)
                {
                    return y;
                }
            }
        }
        return -1;
    };
    mHeader.mTitle.clear();
    const juce::Image untitled = Ui::Render(mHeader);
    // Without a title the band runs from y 15 to 60, with its centre at 37.5, so the text still
    // begins below 30. Ink above 30 in the second image must therefore come from the title. The
    // range ends at x 80, before the first buttons at 90.
    EXPECT_GE(inkTop(untitled, 0, 80), 30);
    mHeader.mTitle = "RESULTS";
    const juce::Image titled = Ui::Render(mHeader);
    EXPECT_LT(inkTop(titled, 0, 80), 30);
    // The column band moves down by a quarter of the height: its centre by 7.5 px.
    EXPECT_NEAR(inkTop(titled, 205, 300) - inkTop(untitled, 205, 300), 7, 1);
    EXPECT_TRUE(Ui::Near(Ui::Pixel(titled, 150, 56), kBar));
    Ui::SavePng(titled, std::string(CORVANA_UI_OUTPUT) + "/result_list_header.png");

    ResultListFooter footer("F", Look());
    footer.SetXmlBounds({0, 0, 300, 35});
    footer.setSize(300, 35);
    footer.SetBgColour(kBackground);
    footer.SetTextColour(kText);
    footer.SetText("12 presets");
    footer.UpdateAfterChildrenLoading();
    const juce::Image image = Ui::Render(footer);
    EXPECT_TRUE(Ui::Near(Ui::Pixel(image, 150, 5), kBar));
    // The first 8 rows are cut away because the footer has its bar at the top. What remains is the
    // text, which must be centred in the 300 pixels of width.
    const juce::Rectangle<int> ink = Ui::InkBounds(image.getClippedImage({0, 8, 300, 27}).createCopy());
    EXPECT_NEAR(ink.getCentreX(), 150, 6);
}

} // namespace
