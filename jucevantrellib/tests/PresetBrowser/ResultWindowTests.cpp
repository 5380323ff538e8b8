#include "CatalogueTestSupport.h"

#include "PresetTreeGenerator.h"
#include "jucevantrellib/PresetBrowser/BrowserWindowRows.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using Clock = std::chrono::steady_clock;

namespace
{
constexpr std::size_t kWindowRows = 4;

void Pump(int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

template <typename Done> bool PumpUntil(Done&& done)
{
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!done() && Clock::now() < end)
    {
        Pump(2);
    }
    return done();
}

// Holds the query worker before it reads the rows outside the window.
class RestGate
{
public:
    std::function<void()> Observer()
    {
        return [this]
        {
            std::unique_lock<std::mutex> lock(mMutex);
            mChanged.wait_for(lock, std::chrono::seconds(10), [this] { return mOpen; });
        };
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mChanged.notify_all();
    }
    ~RestGate() { Open(); }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mOpen = false;
};

// A populated catalogue; the whole list as one read on the message thread
// gives it, and a second controller whose list is read off the thread with a
// small window, the rest held back.
class ResultWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        Vantrel::Tools::SPresetTreeOptions options;
        options.mRoot = mFolders.mRoot;
        options.mCount = 120;
        options.mSeed = 33;
        Vantrel::Tools::GeneratePresetTree(options);
        auto filler = CatalogueTest::IdleController(mFolders);
        CatalogueTest::PopulateWhilePolling(*filler);
        filler->filterResultList(true, true);
        mWhole = filler->GetModel().mResultRows;
        filler.reset();
        ASSERT_GE(mWhole.size(), 60u);
    }
    void TearDown() override
    {
        mGate.Open();
        mController.reset();
        Pump(5);
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // The list's first part shown: the window's rows (and those near the
    // current preset, when one is given) read, the rest held back.
    PresetBrowserController& ShowFirstPart(const SPresetResultRow* current = nullptr)
    {
        mController = CatalogueTest::IdleController(mFolders);
        mController->filterResultList(true, true);
        mController->SetResultWindowRows(kWindowRows);
        mController->SetQueryRestObserver(mGate.Observer());
        if (current != nullptr)
        {
            mController->GetModel().SetCurrentPreset(current->mId, current->mFilePath, -1);
        }
        mController->RequestResults(false, true, false);
        EXPECT_TRUE(PumpUntil([this] { return !mController->AreRequestedRowsPending(); }));
        EXPECT_FALSE(mController->GetModel().mRowsComplete);
        EXPECT_EQ(mController->GetModel().GetResultCount(), mWhole.size());
        return *mController;
    }

    // The first row of the whole list with the preset's pack and name.
    int32_t FirstOfName(const PresetDataId& id) const
    {
        for (std::size_t i = 0; i < mWhole.size(); ++i)
        {
            if (mWhole[i].mId.mPack == id.mPack && mWhole[i].mId.mName == id.mName)
            {
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    bool Read(std::size_t row) const { return mController->GetModel().GetRowsReadSoFar()[row].mFetched; }

    Folders mFolders;
    std::vector<SPresetResultRow> mWhole;
    RestGate mGate;
    std::unique_ptr<PresetBrowserController> mController;
};
} // namespace

// The first part holds every row's key, the window's rows and those around
// the current preset, even far outside the window; the rest arrives after
// and the list is then the whole list.
TEST_F(ResultWindow, TheFirstPartHoldsTheWindowAndTheCurrentPreset)
{
    const std::size_t far = mWhole.size() - 10;
    PresetBrowserController& c = ShowFirstPart(&mWhole[far]);
    const auto& rows = c.GetModel().GetRowsReadSoFar();
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].mKey, mWhole[i].mKey) << i;
    }
    EXPECT_TRUE(Read(0));
    EXPECT_TRUE(Read(2 * kWindowRows - 1));
    EXPECT_FALSE(Read(2 * kWindowRows));
    EXPECT_TRUE(Read(far));
    EXPECT_EQ(rows[far].mFilePath, mWhole[far].mFilePath);
    EXPECT_FALSE(Read(mWhole.size() / 2));
    EXPECT_EQ(c.FindResultRowByPath(mWhole[far].mFilePath), static_cast<int32_t>(far));
    EXPECT_TRUE(c.IsResultRequestPending());

    mGate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !c.IsResultRequestPending(); }));
    EXPECT_TRUE(c.GetModel().mRowsComplete);
    ASSERT_EQ(c.GetModel().mResultRows.size(), mWhole.size());
    for (std::size_t i = 0; i < mWhole.size(); ++i)
    {
        EXPECT_EQ(c.GetModel().mResultRows[i].mFilePath, mWhole[i].mFilePath) << i;
        EXPECT_EQ(c.GetModel().mResultRows[i].mId.mName, mWhole[i].mId.mName) << i;
    }
}

// A preset whose row has not been read yet is found where the whole list has
// it: by pack and name (with a hint that is right, wrong or out of range) and
// by path; the row read at a position is the whole list's row there.
TEST_F(ResultWindow, ARowNotReadYetIsFoundAndReadWhereTheWholeListHasIt)
{
    PresetBrowserController& c = ShowFirstPart();
    const std::size_t middle = mWhole.size() / 2;
    ASSERT_FALSE(Read(middle));
    const PresetDataId& id = mWhole[middle].mId;
    const int32_t expected = FirstOfName(id);
    struct SCase
    {
        const char* mName;
        int32_t mHint;
        int32_t mExpected;
    };
    const SCase cases[] = {
        {"no hint", -1, expected},
        {"the right hint", expected, expected},
        {"a hint inside the window", 1, expected},
        {"a hint past the end", static_cast<int32_t>(mWhole.size()) + 3, expected},
    };
    for (const SCase& test : cases)
    {
        SCOPED_TRACE(test.mName);
        EXPECT_EQ(c.FindPresetInResults(id, test.mHint), test.mExpected);
    }
    PresetDataId unknown = id;
    unknown.mName += " (not in the catalogue)";
    EXPECT_EQ(c.FindPresetInResults(unknown, -1), -1);
    EXPECT_EQ(c.FindResultRowByPath(mWhole[middle].mFilePath), static_cast<int32_t>(middle));
    EXPECT_EQ(c.FindResultRowByPath("/no/such/preset.vpreset"), -1);
    EXPECT_FALSE(Read(middle)) << "finding a row does not read it";

    ASSERT_TRUE(c.SelectResultAtIndex(static_cast<int32_t>(middle)));
    EXPECT_EQ(c.GetModel().mCurrentFilePath, mWhole[middle].mFilePath);
    EXPECT_EQ(c.GetModel().mSelectedRow, static_cast<int32_t>(middle));
    EXPECT_TRUE(Read(middle));
}

// Stepping across the window's edge, both ways, lands on the rows the whole
// list has there, as browsing by steps does.
TEST_F(ResultWindow, SteppingAcrossTheWindowEdgeLandsOnTheWholeListsRows)
{
    PresetBrowserController& c = ShowFirstPart();
    const std::size_t edge = 2 * kWindowRows - 1;
    ASSERT_TRUE(Read(edge));
    ASSERT_FALSE(Read(edge + 1));
    ASSERT_EQ(FirstOfName(mWhole[edge].mId), static_cast<int32_t>(edge));
    ASSERT_EQ(FirstOfName(mWhole[edge + 1].mId), static_cast<int32_t>(edge + 1));

    c.GetModel().SetCurrentPreset(mWhole[edge].mId, mWhole[edge].mFilePath, static_cast<int32_t>(edge));
    EXPECT_EQ(c.SelectNextResult(), static_cast<int32_t>(edge + 1));
    EXPECT_EQ(c.GetModel().mCurrentFilePath, mWhole[edge + 1].mFilePath);
    EXPECT_EQ(c.SelectPreviousResult(), static_cast<int32_t>(edge));
    EXPECT_EQ(c.GetModel().mCurrentFilePath, mWhole[edge].mFilePath);

    // Backwards from a row not read, onto another not read.
    const std::size_t late = mWhole.size() - 3;
    ASSERT_FALSE(Read(late));
    ASSERT_FALSE(Read(late - 1));
    ASSERT_EQ(FirstOfName(mWhole[late].mId), static_cast<int32_t>(late));
    c.GetModel().SetCurrentPreset(mWhole[late].mId, mWhole[late].mFilePath, static_cast<int32_t>(late));
    EXPECT_EQ(c.SelectPreviousResult(), static_cast<int32_t>(late - 1));
    EXPECT_EQ(c.GetModel().mCurrentFilePath, mWhole[late - 1].mFilePath);

    // Browsing by steps shows the next row's name.
    c.GetModel().SetCurrentPreset(mWhole[edge].mId, mWhole[edge].mFilePath, static_cast<int32_t>(edge));
    c.GetModel().mBrowsedRow = -1;
    const auto lines = c.BrowsePreset(1);
    EXPECT_EQ(lines.second, mWhole[edge + 1].mId.mName);
    EXPECT_EQ(c.GetModel().mBrowsedRow, static_cast<int32_t>(edge + 1));
}

// The list's rows not read yet paint empty; shown, they are asked of the
// worker, and once they arrive the rows shown are those of the whole list.
TEST_F(ResultWindow, RowsShownBeforeTheyAreReadArriveFromTheWorker)
{
    PresetBrowserController& c = ShowFirstPart();
    std::vector<SBrowserRow> shown;
    const int32_t information =
        BrowserInformationColumn(c.GetResultQuery().mPrimaryColumn, c.GetResultQuery().mSecondaryColumn);
    BuildBrowserRows(c.GetModel().GetRowsReadSoFar(), information, shown);
    const std::size_t first = mWhole.size() / 2;
    const std::size_t end = first + 6;
    for (std::size_t i = first; i < end; ++i)
    {
        EXPECT_TRUE(shown[i].mPending);
        EXPECT_TRUE(shown[i].mText1.empty());
    }
    EXPECT_FALSE(shown[0].mPending);
    EXPECT_EQ(shown[0].mText1, mWhole[0].mId.mName);

    c.ReadShownRows(first, end, shown);
    EXPECT_TRUE(shown[first].mPending) << "read off the thread, not here";
    mGate.Open();
    ASSERT_TRUE(PumpUntil([&] { return !c.IsResultRequestPending(); }));
    c.ReadShownRows(first, end, shown);
    for (std::size_t i = first; i < end; ++i)
    {
        SBrowserRow expected;
        BuildBrowserRow(mWhole[i], information, expected);
        EXPECT_FALSE(shown[i].mPending) << i;
        EXPECT_EQ(shown[i].mText1, expected.mText1) << i;
        EXPECT_EQ(shown[i].mText2, expected.mText2) << i;
        EXPECT_EQ(shown[i].mFavorite, expected.mFavorite) << i;
    }
}
