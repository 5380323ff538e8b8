/*
 * Checks a list widget and its header, both built from one XML description, for columns, cell
 * texts, enabled rows, clicks and painting. The fixture replaces the inputs that would tie clicks
 * to the machine: time comes from a counter and modifier keys from a field. Tests fill the list
 * through SetRows, click through the fixture's helper and read the outcome from the list itself,
 * from a recording listener or from rendered images.
 */
#include "widgets/StoreResultList.h"

#include "widgets/IModifierSource.h"

#include "testsupport/ui/BuilderSupport.h"
#include "testsupport/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
namespace Ui = Vantrel::TestSupport::Ui;

// Shared by header and body, so both get the same font, colours and row height. The leading space
// matters: the text is appended straight after a closing quote and has to start a new attribute.
const char* const kLook =
    R"( font="RobotoCondensed-Regular.ttf" fontsize="14" fontsize-title="15" row-height="24"
    scrollbar-width="6" title-color="FFD8D4CC" header-color="FF8C929B" bar-color="FF505560"
    text-color-grey="FF8C929B" text-active-color="FFF0B040" text-hover-color="FFE0E0E0"
    bg-active-color="FF3A3020" bg-hover-color="FF26292E" text-color="FFC8C8C8" bg-color="FF1E2126")";

std::string Description()
{
    return std::string(R"(<?xml version="1.0" encoding="utf-8"?>
<rootnode>
  <components x="0" y="0" w="600" h="400" bg-color="FF141619">
    <storeresultlistheader title="Store PRL Header" x="0" y="0" w="600" h="44")") +
           kLook + R"(/>
    <storeresultlist title="Store PRL Body" x="0" y="46" w="600" h="300")" +
           kLook + R"(/>
  </components>
</rootnode>)";
}

// Derives the texts from one name, so a cell that reads the wrong field shows as a mismatch:
// "Alpha" gives "Alpha designer" in one column and "Alpha type" in another.
StoreResultListRow Row(const std::string& name, bool enabled)
{
    StoreResultListRow row;
    row.mPresetName = name;
    row.mPackName = name + " pack";
    row.mTypeName = name + " type";
    row.mSoundDesigner = name + " designer";
    row.mInstrumentName = name + " instrument";
    row.mFilePath = "/presets/" + name + ".vpreset";
    row.mPresetKey = 7;
    row.mEnabled = enabled;
    return row;
}

// Registers itself as the modifier source while it exists and clears the registration on
// destruction, so a test sets mMods and does not depend on the keys held down.
struct SModifiers : IModifierSource
{
    SModifiers() { IModifierSource::Install(this); }
    ~SModifiers() override { IModifierSource::Install(nullptr); }
    juce::ModifierKeys Get() const override { return mMods; }
    juce::ModifierKeys mMods;
};

struct SActivations : ResultList::IListener
{
    void onRowActivated(int row, bool) override { mActivated.push_back(row); }
    void onDeleteRows(const std::vector<int>&) override { ++mDeletes; }
    void onSelectionChanged(const std::vector<int>&) override {}
    void onHoveredRowChanged(int) override {}
    std::vector<int> mActivated;
    // Counts calls, not rows: one request for several rows adds 1.
    int mDeletes = 0;
};

// The two widgets built by the real builder from a small description.
class StoreResultListWidgets : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Ui::UseUiResources();
        mRoot.setSize(600, 400);
        mBuilder = std::make_unique<Ui::TestUIBuilder>(mModel, mPresets, mMidi, &mRoot);
        // A failed ASSERT ends the set-up with mList still null. The test body is then skipped but
        // TearDown runs, hence its null check.
        ASSERT_TRUE(mBuilder->BuildUI(mFiles.Write("store_list_gui.xml", Description()), "", false))
            << mBuilder->GetLastError();
        mHeader = dynamic_cast<StoreResultListHeader*>(mBuilder->GetComponent("Store PRL Header"));
        mList = dynamic_cast<StoreResultList*>(mBuilder->GetComponent("Store PRL Body"));
        ASSERT_NE(mHeader, nullptr);
        ASSERT_NE(mList, nullptr);
        mList->SetClickClock([this] { return mNow; });
        mList->mListeners.insert(&mActivations);
    }

    void TearDown() override
    {
        if (mList != nullptr)
        {
            mList->mListeners.erase(&mActivations);
        }
        // Destroys the list while the clock's counter, the listener and the modifier source still
        // exist. Member destruction alone would remove those first, as they are declared after
        // mBuilder.
        mBuilder.reset();
    }

    // A release on the row, the click window then closed.
    void Click(int row)
    {
        // Moves the clock well past the previous click, so two clicks in a row are not taken for a
        // double click.
        mNow += 5000;
        // Aims at the middle of the row: with a row height of 24, row 1 is hit at y = 24 + 12 =
        // 36.
        const float y = static_cast<float>(row * mList->GetRowHeight() + mList->GetRowHeight() / 2);
        mList->mouseUp(Ui::MouseEventAt(*mList, 40.0f, y, Ui::LeftButton()));
        // Fires timer 0 by hand if the release started it, so whatever the list defers to the end
        // of the click window has happened when Click returns.
        if (mList->isTimerRunning(0))
        {
            mList->timerCallback(0);
        }
    }

    Ui::DescriptionFixture mFiles;
    Ui::FakePresetManager mPresets;
    Ui::FakeMidiAssignmentManager mMidi;
    Ui::FakeParamModel mModel;
    DeclarativeUI::SmartComponent mRoot{"View Component"};
    std::unique_ptr<Ui::TestUIBuilder> mBuilder;
    StoreResultListHeader* mHeader = nullptr;
    StoreResultList* mList = nullptr;
    SActivations mActivations;
    SModifiers mModifiers;
    int64_t mNow = 100000;
};

TEST_F(StoreResultListWidgets, AFreshListHasOneEmptyRowAndTheStoreColumns)
{
    ASSERT_EQ(mList->GetRowCount(), 1);
    // Columns -1 and 5 lie just outside the readable range of 0 to 4 and give an empty text, like
    // the cells of the empty row.
    for (int column = -1; column <= 5; ++column)
    {
        EXPECT_EQ(mList->GetCellText(0, column), "") << column;
    }
    EXPECT_FALSE(mList->IsRowEnabled(0));
    EXPECT_FALSE(mList->mMultipleSelection);
    EXPECT_FALSE(mList->mDeleteAllowed);

    // The widths fill the row, 0.28 + 3 * 0.24 = 1.0, which leaves zero width for the untitled
    // fifth column that the header has and the body lacks.
    const struct
    {
        const char* mTitle;
        float mWidth;
        float mIndent;
    } expected[] = {{"Name", 0.28f, 0.005f},
                    {"Designer", 0.24f, 0.0f},
                    {"Instrument", 0.24f, 0.0f},
                    {"Type", 0.24f, 0.0f},
                    {"", 0.0f, 0.0f}};
    ASSERT_EQ(mHeader->mColumns.size(), 5u);
    ASSERT_EQ(mList->mColumns.size(), 4u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        for (const std::vector<SResultListColumn>* columns : {&mHeader->mColumns, &mList->mColumns})
        {
            if (i >= columns->size())
            {
                continue;
            }
            const SResultListColumn& column = (*columns)[i];
            EXPECT_EQ(column.mTitle, expected[i].mTitle) << i;
            EXPECT_FLOAT_EQ(column.mWidthRatio, expected[i].mWidth) << i;
            EXPECT_FLOAT_EQ(column.mPaddingRatio, expected[i].mIndent) << i;
            EXPECT_EQ(column.mJustification, juce::Justification::centredLeft) << i;
            EXPECT_EQ(column.mChoiceIndex, 0) << i;
            const std::vector<std::string> choices = expected[i].mTitle[0] == '\0'
                                                         ? std::vector<std::string>{}
                                                         : std::vector<std::string>{expected[i].mTitle};
            EXPECT_EQ(column.mChoices, choices) << i;
        }
    }
}

TEST_F(StoreResultListWidgets, CellTextsFollowTheColumnMapAndAreEmptyOutsideIt)
{
    mList->SetRows({Row("Alpha", true), Row("Beta", false)});
    // Column 4 yields the pack name although the body lays out columns 0 to 3. Row 2 is one past
    // the last row.
    const struct
    {
        int mRow;
        int mColumn;
        const char* mText;
    } cases[] = {
        {0, 0, "Alpha"},
        {0, 1, "Alpha designer"},
        {0, 2, "Alpha instrument"},
        {0, 3, "Alpha type"},
        {0, 4, "Alpha pack"},
        {1, 0, "Beta"},
        {1, 4, "Beta pack"},
        {0, 5, ""},
        {0, -1, ""},
        {0, 17, ""},
        {2, 0, ""},
        {-1, 0, ""},
        {1000, 3, ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(mList->GetCellText(c.mRow, c.mColumn), c.mText) << c.mRow << "," << c.mColumn;
    }
    const struct
    {
        int mRow;
        bool mEnabled;
    } enabled[] = {{0, true}, {1, false}, {2, false}, {-1, false}};
    for (const auto& c : enabled)
    {
        EXPECT_EQ(mList->IsRowEnabled(c.mRow), c.mEnabled) << c.mRow;
    }
}

TEST_F(StoreResultListWidgets, OnlyEnabledRowsActivateOneAtATimeAndDeleteIsRefused)
{
    mList->SetRows({Row("Alpha", true), Row("Beta", false), Row("Gamma", true)});
    Click(1);
    EXPECT_TRUE(mActivations.mActivated.empty());
    EXPECT_TRUE(mList->GetSelectedRows().empty());
    Click(0);
    // The command key would extend a multiple selection. This list has that off, so the click on
    // row 2 replaces row 0 and the selection ends as {2}, not {0, 2}.
    mModifiers.mMods = juce::ModifierKeys(juce::ModifierKeys::commandModifier);
    Click(2);
    EXPECT_EQ(mActivations.mActivated, (std::vector<int>{0, 2}));
    EXPECT_EQ(mList->GetSelectedRows(), (std::vector<int32_t>{2}));
    // False tells JUCE that the key was not consumed.
    EXPECT_FALSE(mList->keyPressed(juce::KeyPress(juce::KeyPress::deleteKey)));
    EXPECT_EQ(mActivations.mDeletes, 0);
    EXPECT_EQ(mList->GetRowCount(), 3);
}

TEST_F(StoreResultListWidgets, TheRowsArePaintedInTheirColumns)
{
    // As many rows as in the filled list below, so both images have the same size and can be
    // compared cell by cell.
    mList->SetRows({StoreResultListRow(), StoreResultListRow()});
    const juce::Image blank = Ui::Render(*mList);
    mList->SetRows({Row("Alpha", true), Row("Beta", true)});
    const juce::Image image = Ui::Render(*mList);
    Ui::SavePng(image, std::string(CORVANA_UI_OUTPUT) + "/store_result_list.png");
    Ui::SavePng(Ui::Render(*mHeader), std::string(CORVANA_UI_OUTPUT) + "/store_result_list_header.png");
    ASSERT_EQ(image.getBounds(), blank.getBounds());
    // Text in each of the four columns of both rows.
    const int h = mList->GetRowHeight();
    for (int row = 0; row < 2; ++row)
    {
        for (const SResultListColumn& column : mList->mColumns)
        {
            // Starts where the column's text starts and stops one row height short of its width,
            // so a height of 24 leaves out the last 24 pixels.
            const juce::Rectangle<int> cell(column.mTextX, row * h, column.mTextWidth - h, h);
            EXPECT_GT(Ui::MeanDifference(image.getClippedImage(cell), blank.getClippedImage(cell)), 0.5)
                << row << " " << column.mTitle;
        }
    }
}

} // namespace
