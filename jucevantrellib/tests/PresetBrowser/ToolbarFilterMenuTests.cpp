// The simple toolbar's filter menu over a real catalogue: what it offers and
// ticks, and how a choice rewrites the bank and type selections.
#include "PresetBrowser/ToolbarFilterMenu.h"

#include "CatalogueTestSupport.h"
#include "PresetTreeGenerator.h"
#include "ToolbarCommandFakes.h"
#include "jucevantrellib/Preset/PresetUtils.h"
#include "jucevantrellib/PresetBrowser/FilterControllers.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace
{

using namespace Vantrel::JuceVantrelLib;
using WidgetModels::SMenuTree;
using WidgetModels::SMenuTreeItem;

// One line per item: "<id> <text>" with " [ticked]", "---" for a separator,
// sub-menu items indented under "<title>:".
std::vector<std::string> Describe(const SMenuTree& menu, const std::string& indent = "")
{
    // Sub-menus are flattened into the same vector, so the tests can address a nested item by its
    // index. A ticked item with id 1 and text ALL becomes "1 ALL [ticked]".
    std::vector<std::string> lines;
    for (const SMenuTreeItem& item : menu)
    {
        switch (item.mKind)
        {
        case SMenuTreeItem::EKind::kSeparator:
            lines.push_back(indent + "---");
            break;
        case SMenuTreeItem::EKind::kSubMenu:
        {
            lines.push_back(indent + item.mText + ":");
            // The recursion hands down a deeper indent, so the first bank, with id 2, reads "  2 "
            // plus its name, two spaces in.
            for (const std::string& line : Describe(item.mChildren, indent + "  "))
            {
                lines.push_back(line);
            }
            break;
        }
        default:
            lines.push_back(indent + std::to_string(item.mId) + " " + item.mText +
                            (item.mTicked ? " [ticked]" : ""));
        }
    }
    return lines;
}

using ToolbarFakes::RecordingList;

// The controller fills two recording lists, and a scripted presenter stands in for the user. The
// controller gets the lists as raw pointers, so they have to be detached before they are
// destroyed.
class ToolbarFilter : public ::testing::Test
{
protected:
    ToolbarFilter()
    {
        juce::MessageManager::getInstance();
        mController->GetPacksController().SetComponent(&mPackList);
        mController->GetTypesController().SetComponent(&mTypeList);
        // The menu takes its minimum width from the type button, which the first test checks
        // against this 140.
        mHost.mWidths[EToolbarButton::kType] = 140;
    }
    ~ToolbarFilter() override
    {
        // The lists are declared after the controller and would be destroyed before it, so they
        // are detached first. The controller then goes while the message manager still exists, and
        // the JUCE singletons follow before the manager itself is deleted.
        mController->GetPacksController().SetComponent(nullptr);
        mController->GetTypesController().SetComponent(nullptr);
        mController.reset();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }

    // A populated catalogue of generated presets, its banks and types as the
    // menu lists them, and every row unfiltered.
    void AddPresets()
    {
        Vantrel::Tools::SPresetTreeOptions options;
        options.mRoot = mFolders.mRoot;
        options.mCount = 40;
        options.mSeed = 11;
        Vantrel::Tools::GeneratePresetTree(options);
        CatalogueTest::PopulateWhilePolling(*mController);
        mController->TakeDatabaseChanged();
        mController->filterResultList(true, true);
        // This is a copy, so later choices that rebuild the model's rows leave the unfiltered
        // baseline intact.
        mAll = mController->GetModel().mResultRows;
        const int32_t own = GetThisInstrumentId();
        mBanks = mController->GetPackNamesByMode(2, 2, own);
        mTypes = mController->GetTypesOfPack(2, std::string(), 2, own);
        // The tests index up to mTypes[1] and pick the last bank as distinct from the first, so
        // they need at least two of each.
        ASSERT_GE(mBanks.size(), 2U);
        ASSERT_GE(mTypes.size(), 2U);
        ASSERT_FALSE(mAll.empty());
        // Filling the catalogue has already written to both lists. Dropping those calls lets a
        // test see only what its own choice causes.
        mPackList.Take();
        mTypeList.Take();
    }
    // ALL holds number 1, the banks start at 2, and the types carry on where the banks end. With 3
    // banks, BankId(2) is 4 and TypeId(0) is 5.
    int32_t BankId(size_t index) const { return 2 + static_cast<int32_t>(index); }
    int32_t TypeId(size_t index) const { return 2 + static_cast<int32_t>(mBanks.size() + index); }
    // The unfiltered rows that pass.
    template <typename Keep> size_t CountAll(Keep keep) const
    {
        return static_cast<size_t>(std::count_if(mAll.begin(), mAll.end(), keep));
    }
    template <typename Keep> bool EveryRow(Keep keep) const
    {
        // An empty list counts as a failure here, because all_of alone would be true for no rows
        // and a filter that removed everything would pass.
        const auto& rows = mController->GetModel().mResultRows;
        return !rows.empty() && std::all_of(rows.begin(), rows.end(), keep);
    }
    size_t RowCount() const { return mController->GetModel().mResultRows.size(); }
    void Choose(int32_t id)
    {
        // The answer must be queued before Open, which shows the menu and acts on the answer
        // before it returns.
        mMenus.mAnswers.push_back(id);
        mMenu.Open(mHost, mMenus);
    }
    std::vector<std::string> Selected(SmartFilledController& family) const
    {
        return family.GetSelectedItems();
    }
    CatalogueTest::Folders mFolders;
    // The order of these members matters: the controller is built from mFolders, and mMenu
    // dereferences mController in its initialiser.
    std::unique_ptr<PresetBrowserController> mController = CatalogueTest::IdleController(mFolders);
    RecordingList mPackList;
    RecordingList mTypeList;
    ToolbarFakes::RecordingToolbarHost mHost;
    ToolbarFakes::ScriptedMenuPresenter mMenus;
    ToolbarFilterMenu mMenu{*mController};
    std::vector<std::string> mBanks;
    std::vector<std::string> mTypes;
    std::vector<SPresetResultRow> mAll;
};

TEST_F(ToolbarFilter, AnEmptyCatalogueOffersOnlyAllAndTicksIt)
{
    mMenu.Open(mHost, mMenus);
    ASSERT_EQ(mMenus.mShown.size(), 1U);
    // The Banks and Types sub-menus are listed even with nothing in them.
    EXPECT_EQ(Describe(mMenus.mShown.back()),
              (std::vector<std::string>{"1 ALL [ticked]", "---", "Banks:", "Types:"}));
    EXPECT_EQ(mMenus.mAnchors.back().mMinimumWidth, 140) << "as wide as the type button";
    // The button goes on while the menu shows and off again when it closes.
    EXPECT_EQ(mHost.mToggles[EToolbarButton::kType], (std::vector<bool>{true, false}));
    EXPECT_EQ(mMenu.GetFilterMode(), ToolbarFilterMenu::kAll);
}

TEST_F(ToolbarFilter, ABankChosenAfterATypeClearsTheType)
{
    AddPresets();
    const std::vector<std::string> lines = Describe(mMenu.Build());
    ASSERT_EQ(lines.size(), 4 + mBanks.size() + mTypes.size());
    EXPECT_EQ(lines[0], "1 ALL [ticked]");
    EXPECT_EQ(lines[3], "  2 " + mBanks[0]);
    EXPECT_EQ(lines[3 + mBanks.size()], "Types:");
    EXPECT_EQ(lines.back(), "  " + std::to_string(TypeId(mTypes.size() - 1)) + " " + mTypes.back());

    const std::string type = mTypes[0];
    Choose(TypeId(0));
    EXPECT_EQ(mMenu.GetFilterMode(), ToolbarFilterMenu::kType);
    EXPECT_TRUE(Selected(mController->GetPacksController()).empty());
    EXPECT_EQ(Selected(mController->GetTypesController()), std::vector<std::string>{type});
    EXPECT_TRUE(EveryRow([&](const SPresetResultRow& row) { return row.mId.mType == type; }));
    // Both lists are refilled and recoloured.
    for (RecordingList* list : {&mPackList, &mTypeList})
    {
        const std::vector<std::string> calls = list->Take();
        ASSERT_GE(calls.size(), 2U);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test; the rest of the fill entry is left open.
        EXPECT_EQ(calls[0].rfind("fill ", 0), 0U) << calls[0];
        EXPECT_EQ(calls[1], "title colour");
    }

    const std::string bank = mBanks.back();
    // The last bank is used so that a wrong offset in the numbering would show, which the first
    // bank might hide.
    Choose(BankId(mBanks.size() - 1));
    EXPECT_EQ(mMenu.GetFilterMode(), ToolbarFilterMenu::kBank);
    EXPECT_EQ(Selected(mController->GetPacksController()), std::vector<std::string>{bank});
    EXPECT_TRUE(Selected(mController->GetTypesController()).empty());
    const auto inBank = [&](const SPresetResultRow& row) { return row.mId.mPack == bank; };
    EXPECT_TRUE(EveryRow(inBank));
    // EveryRow would also hold if the earlier type still narrowed the list. Matching the count of
    // all unfiltered rows in the bank rules that out.
    EXPECT_EQ(RowCount(), CountAll(inBank)) << "only the bank filters";

    mMenu.Open(mHost, mMenus);
    const std::vector<std::string> ticked = Describe(mMenus.mShown.back());
    EXPECT_EQ(ticked[0], "1 ALL");
    EXPECT_EQ(ticked[2 + mBanks.size()],
              "  " + std::to_string(BankId(mBanks.size() - 1)) + " " + bank + " [ticked]");
    EXPECT_EQ(std::count_if(ticked.begin(), ticked.end(),
                            [](const std::string& line)
                            { return line.find("[ticked]") != std::string::npos; }),
              1);

    Choose(1);
    EXPECT_EQ(mMenu.GetFilterMode(), ToolbarFilterMenu::kAll);
    EXPECT_TRUE(Selected(mController->GetPacksController()).empty());
    EXPECT_TRUE(Selected(mController->GetTypesController()).empty());
    EXPECT_EQ(RowCount(), mAll.size());
}

TEST_F(ToolbarFilter, ADismissedMenuChangesNothing)
{
    AddPresets();
    Choose(TypeId(1));
    mPackList.Take();
    mTypeList.Take();
    const size_t before = RowCount();
    // These are the answer 0, the first number past the last type, and a negative one. With 3
    // banks and 4 types the last type is 8, so the second answer is 9.
    for (const int32_t answer : {0, TypeId(mTypes.size()), -1})
    {
        SCOPED_TRACE(answer);
        Choose(answer);
        EXPECT_EQ(mMenu.GetFilterMode(), ToolbarFilterMenu::kType);
        EXPECT_EQ(Selected(mController->GetTypesController()), std::vector<std::string>{mTypes[1]});
        EXPECT_TRUE(Selected(mController->GetPacksController()).empty());
        EXPECT_EQ(RowCount(), before);
        // Take also empties the record, so each pass checks its own answer: the lists must not
        // even be refilled with the same content.
        EXPECT_TRUE(mPackList.Take().empty());
        EXPECT_TRUE(mTypeList.Take().empty());
        EXPECT_FALSE(mHost.mButtons[EToolbarButton::kType]) << "the button is off again";
    }
    const std::vector<std::string> lines = Describe(mMenus.mShown.back());
    EXPECT_EQ(lines[4 + mBanks.size() + 1], "  " + std::to_string(TypeId(1)) + " " + mTypes[1] + " [ticked]");
}

} // namespace

// The window that opened the menu may be closed while it shows: neither the
// host nor the filter is touched after it returns.
TEST_F(ToolbarFilter, AHostDestroyedWhileTheMenuShowsIsNotTouched)
{
    AddPresets();
    const size_t before = RowCount();
    // A host of its own is needed, since the fixture's mHost can't be destroyed in the middle of a
    // test.
    auto host = std::make_unique<ToolbarFakes::RecordingToolbarHost>();
    // The chooser runs while the menu is showing. It returns a valid type on purpose: with an
    // answer of 0 the unchanged filter below would prove nothing.
    mMenus.mChooser = [&](const SMenuTree&)
    {
        host.reset();
        return TypeId(0);
    };
    EXPECT_FALSE(mMenu.Open(*host, mMenus));
    EXPECT_EQ(host, nullptr);
    EXPECT_EQ(mMenu.GetFilterMode(), ToolbarFilterMenu::kAll);
    EXPECT_EQ(RowCount(), before);
}
