/*
 * Builds preset menus from rows added to a test catalogue and checks their text, ids, ticks,
 * logged choices and the walk to the next or previous preset. Add puts rows into the catalogue,
 * and Edit sets the manager's current instrument, which decides whose presets a menu holds.
 * ScriptedMenu answers in place of a real menu, so ShowPopupMenu can run from building to
 * selection without a window. Describe flattens the resulting tree into lines, and the ids in it
 * are compared with GetEntries, where id n belongs to entry n - 1.
 */
#include "CatalogueTestSupport.h"

#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PresetMenuModel.h"

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib;
using CatalogueTest::Folders;
using CatalogueTest::LogSink;

namespace
{
constexpr int32_t kOwn = 17;
constexpr int32_t kOther = 5;
// An instrument whose multi presets have two child slots.
constexpr int32_t kMultiInstrument = 1;

// Answers the shown menus from a queue (nothing queued: dismissed) and keeps
// what each showed.
class ScriptedMenu : public PresetMenuModel
{
public:
    using PresetMenuModel::PresetMenuModel;
    std::deque<int> mAnswers;
    int mShown = 0;

protected:
    int RunMenu(const SPresetMenu& /*menu*/) override
    {
        // Counted before the queue is looked at, so a dismissed menu counts as shown too.
        ++mShown;
        if (mAnswers.empty())
        {
            // Item ids start at 1, which leaves 0 free to mean that nothing was chosen.
            return 0;
        }
        const int answer = mAnswers.front();
        mAnswers.pop_front();
        return answer;
    }
};

// One line per item: "<id> <text>", "> <text>" for a sub-menu, "---" for a
// separator, " *" when ticked; sub-menu items indented by two blanks.
void Describe(const SPresetMenu& menu, std::vector<std::string>& lines, const std::string& indent = {})
{
    for (const SPresetMenuItem& item : menu)
    {
        std::string line = indent;
        switch (item.mKind)
        {
        case SPresetMenuItem::EKind::kSeparator:
            line += "---";
            break;
        case SPresetMenuItem::EKind::kSubMenu:
            line += "> " + item.mText;
            break;
        case SPresetMenuItem::EKind::kItem:
            line += std::to_string(item.mId) + " " + item.mText;
            break;
        }
        lines.push_back(line + (item.mTicked ? " *" : ""));
        // Children follow their parent directly, two blanks deeper. An item two levels down
        // therefore starts with four blanks, as in "    3 Grit *".
        Describe(item.mChildren, lines, indent + "  ");
    }
}

std::vector<std::string> Describe(const SPresetMenu& menu)
{
    std::vector<std::string> lines;
    Describe(menu, lines);
    return lines;
}

// Every item's id names the entry of its preset (id - 1), all through the
// tree; a child of a multi sits in a sub-menu named after its preset.
void ExpectIdsMatchEntries(const SPresetMenu& menu, const PresetMenuModel::Entries& entries,
                           const std::string& parent = {})
{
    for (const SPresetMenuItem& item : menu)
    {
        if (item.mKind == SPresetMenuItem::EKind::kItem)
        {
            // These bounds must hold before the entry is read, since id 0 would wrap to a huge
            // index. A failed ASSERT leaves only the current call, so the callers further up the
            // tree go on with their remaining items.
            ASSERT_GE(item.mId, 1);
            ASSERT_LE(static_cast<std::size_t>(item.mId), entries.size());
            const std::string& name = entries[static_cast<std::size_t>(item.mId) - 1].id.mName;
            // A child's text can differ from its preset's name. With "6 Part 1" under "> Zebra
            // Split", entry 5 is named Zebra Split, which matches the parent and not the item.
            EXPECT_TRUE(name == item.mText || name == parent) << item.mId << " " << name;
        }
        ExpectIdsMatchEntries(item.mChildren, entries, item.mText);
    }
}

class PresetMenus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Creates JUCE's message manager on the test's thread before the controller exists.
        juce::MessageManager::getInstance();
        mController = CatalogueTest::IdleControllerOf(mFolders, mManager);
        Edit(kOwn, 0);
    }
    void TearDown() override
    {
        // The controller goes first, while the message manager is still there. JUCE's shutdown
        // objects follow, and the message manager is deleted last. mController must not be used
        // after this call.
        mManager.ReleasePresetBrowserController();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
    // Writes straight into the manager's state and calls no listener, so the tests use it before
    // they build a menu.
    void Edit(int32_t instrument, int32_t mode)
    {
        mManager.mPresetState.mPreset.mId.mInstrumentId = instrument;
        mManager.mPresetState.mPreset.mId.mMode = mode;
    }
    void Add(const std::string& pack, bool factory, const std::string& type, const std::string& name,
             int32_t instrument = kOwn, int32_t mode = 0)
    {
        CatalogueTest::AddPresetRow(*mController, mFolders, pack, factory, type, name, instrument, mode);
    }
    // Two factory packs, one user pack, and presets of another instrument
    // that no menu of this one shows.
    void AddBank()
    {
        Add("Amber", true, "Standard", "Warm Bark");
        Add("Amber", true, "Standard", "bell tine");
        Add("Amber", true, "Processed", "Grit");
        Add("Cobalt", true, "Experimental", "Glass");
        Add("Mine", false, "Standard", "Night");
        Add("Elsewhere", true, "Standard", "Foreign", kOther);
    }
    // Returns the first entry of that name. The same preset is listed several times in a menu, and
    // any of its copies has the id the tests need. A missing name fails the test but does not stop
    // it, and a default id is returned.
    PresetDataId Entry(const PresetMenuModel& menu, const std::string& name) const
    {
        for (const PresetMenuEntry& entry : menu.GetEntries())
        {
            if (entry.id.mName == name)
            {
                return entry.id;
            }
        }
        ADD_FAILURE() << "no entry " << name;
        return {};
    }

    Folders mFolders;
    IPresetManager mManager;
    PresetBrowserController* mController = nullptr;
};
} // namespace

TEST_F(PresetMenus, ByPackGroupsPacksThenTypesAndTicksTheCurrentPreset)
{
    AddBank();
    ScriptedMenu menu(mManager, 2, false);
    menu.SetFilterMenuShown(false);
    // With false as second argument no answer is asked for, and the result is -1, not the 0 of a
    // dismissed menu. This first build is there to get the id of Grit; the ticks are checked on
    // the second.
    ASSERT_EQ(menu.ShowPopupMenu(0, false), -1);
    menu.SetCurrentPreset(Entry(menu, "Grit"));
    ASSERT_EQ(menu.ShowPopupMenu(0, false), -1);
    EXPECT_EQ(menu.GetInstrumentId(), kOwn);
    EXPECT_EQ(menu.GetPresetMode(), 2);

    // Names ordered without regard to case; user packs after the factory ones.
    const std::vector<std::string> expected{
        "> ALL PACKS",
        "  > ALL TYPES",
        "    1 bell tine",
        "    2 Glass",
        "    3 Grit *",
        "    4 Night",
        "    5 Warm Bark",
        "  ---",
        "  > Experimental",
        "    6 Glass",
        "  > Processed *",
        "    7 Grit *",
        "  > Standard",
        "    8 bell tine",
        "    9 Night",
        "    10 Warm Bark",
        "---",
        "> Amber *",
        "  > ALL TYPES",
        "    11 bell tine",
        "    12 Grit *",
        "    13 Warm Bark",
        "  ---",
        "  > Processed *",
        "    14 Grit *",
        "  > Standard",
        "    15 bell tine",
        "    16 Warm Bark",
        "> Cobalt",
        "  > ALL TYPES",
        "    17 Glass",
        "  ---",
        "  > Experimental",
        "    18 Glass",
        "---",
        "> Mine",
        "  > ALL TYPES",
        "    19 Night",
        "  ---",
        "  > Standard",
        "    20 Night",
    };
    EXPECT_EQ(Describe(menu.GetMenu()), expected);
    // Each preset is listed once under ALL TYPES and once under its own type: 2 x 5 for ALL PACKS,
    // 2 x 3 for Amber, 2 x 1 for Cobalt and 2 x 1 for Mine make 20. Foreign belongs to kOther and
    // is not among them.
    ASSERT_EQ(menu.GetEntries().size(), 20U);
    ExpectIdsMatchEntries(menu.GetMenu(), menu.GetEntries());
    // The ALL TYPES built last is the user pack's.
    EXPECT_EQ(menu.GetAllTypesFirst(), 18);
    // The first position counts from 0 and the ids from 1, so Night with id 19 is entry 18.
    EXPECT_EQ(menu.GetAllTypesCount(), 1);

    // By type over every pack; any other kind is an empty menu.
    menu.ShowPopupMenu(1, false);
    EXPECT_EQ(Describe(menu.GetMenu()).front(), "> ALL TYPES");
    // Five presets under ALL TYPES and the same five again under their types, with no split by
    // pack.
    EXPECT_EQ(menu.GetEntries().size(), 10U);
    EXPECT_EQ(menu.GetAllTypesFirst(), 0);
    EXPECT_EQ(menu.GetAllTypesCount(), 5);
    // An unknown kind also drops the entries of the build before it, so no old id can be looked
    // up.
    menu.ShowPopupMenu(7, false);
    EXPECT_TRUE(menu.GetMenu().empty());
    EXPECT_TRUE(menu.GetEntries().empty());
}

TEST_F(PresetMenus, FilterRowsEmptyNamesAndMultiChildrenTakeIdsAsRecorded)
{
    // Two plain presets, one of them without a name, and one multi preset (mode 1) with two child
    // slots.
    Add("Amber", true, "Standard", "Warm Bark", kMultiInstrument);
    Add("Amber", true, "Standard", "", kMultiInstrument);
    Add("Amber", true, "Standard", "Zebra Split", kMultiInstrument, 1);
    Edit(kMultiInstrument, 0);
    // The browser's result list: a named row and an unnamed one.
    SPresetResultRow named;
    named.mId = PresetDataId("Amber", "Row Preset", "Standard", "Someone", 0);
    SPresetResultRow unnamed;
    unnamed.mId = PresetDataId("Amber", "", "Standard", "Someone", 0);
    mController->GetModel().mResultRows = {named, unnamed};

    struct SCase
    {
        int32_t mMode;
        bool mDisplayMultiChild;
        std::vector<std::string> mAllTypes;
    };
    // The unnamed preset (the first by name) takes an id and shows nothing.
    const std::vector<SCase> cases{
        {0, false, {"  4 Warm Bark"}},
        {0, true, {"  4 Warm Bark", "  > Zebra Split", "    5 ", "    6 Part 1"}},
        {1, false, {"  4 Warm Bark", "  5 Zebra Split"}},
        {2, true, {"  4 Warm Bark", "  5 Zebra Split"}},
    };
    // Mode 0 without children leaves the multi preset out, and with children it becomes a sub-menu
    // of its slots. In modes 1 and 2 it is a plain item, even when children are asked for.
    for (const SCase& c : cases)
    {
        SCOPED_TRACE("mode " + std::to_string(c.mMode) + (c.mDisplayMultiChild ? " with children" : ""));
        ScriptedMenu menu(mManager, c.mMode, c.mDisplayMultiChild);
        menu.ShowPopupMenu(1, false);
        const std::vector<std::string> lines = Describe(menu.GetMenu());
        ASSERT_GE(lines.size(), 3U);
        EXPECT_EQ(lines[0], "> FILTER");
        // The unnamed result row has no line of its own but uses up id 2. The unnamed catalogue
        // preset does the same with id 3, which is why Warm Bark has id 4.
        EXPECT_EQ(lines[1], "  1 Row Preset");
        const auto allTypes = std::find(lines.begin(), lines.end(), "> ALL TYPES");
        ASSERT_NE(allTypes, lines.end());
        // The search starts at ALL TYPES, so a separator above it is not taken for the end of the
        // list.
        const auto separator = std::find(allTypes, lines.end(), "---");
        EXPECT_EQ(std::vector<std::string>(allTypes + 1, separator), c.mAllTypes);
        EXPECT_EQ(menu.GetAllTypesFirst(), 2);
        // The count is of entries, not lines. One is added for the unnamed preset, which has no
        // line, and one is taken off for the Zebra Split sub-menu line, which has no entry. With
        // children in mode 0 that is 4 + 1 - 1 = 4.
        EXPECT_EQ(menu.GetAllTypesCount(), static_cast<int32_t>(c.mAllTypes.size()) + 1 -
                                               (c.mDisplayMultiChild && c.mMode == 0 ? 1 : 0));
        // Rows from the result list carry child index -1, while entries from the catalogue start
        // at 0.
        EXPECT_EQ(menu.GetEntries()[0].childIndex, -1);
        EXPECT_EQ(menu.GetEntries()[1].childIndex, -1);
        EXPECT_TRUE(menu.GetEntries()[2].id.mName.empty());
        ExpectIdsMatchEntries(menu.GetMenu(), menu.GetEntries());
    }
}

TEST_F(PresetMenus, ChoicesBecomeTheCurrentEntryAndAreLogged)
{
    Add("Amber", true, "Standard", "Warm Bark", kMultiInstrument);
    Add("Amber", true, "Standard", "Zebra Split", kMultiInstrument, 1);
    Edit(kMultiInstrument, 0);
    SPresetResultRow row;
    row.mId = PresetDataId("Amber", "Row Preset", "Standard", "Someone", 0);
    mController->GetModel().mResultRows = {row};
    LogSink log;

    ScriptedMenu menu(mManager, 0, true);
    // By type: 1 FILTER row, ALL TYPES 2 Warm Bark, 3-4 children, then Standard 5, 6-7.
    struct SCase
    {
        int mAnswer;
        int mResult;
        std::string mName;
        int32_t mChild;
        std::string mLog;
    };
    // The order matters, because one menu object serves all cases. Row Preset is chosen by answer
    // 1 and must still be selected after the dismissed menu (0) and after 8, the first id beyond
    // the seven entries.
    const std::vector<SCase> cases{
        {4, 4, "Zebra Split", 1,
         "notice | presetselected on popupmenu : Name [ Zebra Split ] - Pack [ Amber ] - Idx [ 1 ]"},
        {1, 1, "Row Preset", -1,
         "notice | presetselected on popupmenu : Name [ Row Preset ] - Pack [ Amber ] - Idx [ -1 ]"},
        {0, 0, "Row Preset", -1, ""},
        {8, 0, "Row Preset", -1, "error  | PresetPopupMenu:"},
        {2, 2, "Warm Bark", 0, "Idx [ 0 ]"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE("answer " + std::to_string(c.mAnswer));
        // Cleared for each case, or a line logged by an earlier answer could satisfy the checks
        // below.
        log.Clear();
        menu.mAnswers = {c.mAnswer};
        EXPECT_EQ(menu.ShowPopupMenu(1, true), c.mResult);
        EXPECT_EQ(menu.GetEntries().size(), 7U);
        EXPECT_EQ(menu.GetSelectedEntry().id.mName, c.mName);
        EXPECT_EQ(menu.GetSelectedEntry().childIndex, c.mChild);
        if (!c.mLog.empty())
        {
            EXPECT_TRUE(log.Contains(c.mLog)) << log.Text();
        }
        // Checked for each answer, so the message has to be absent for the valid choices and for a
        // dismissed menu as well.
        EXPECT_EQ(log.Contains("[ ShowPopupMenu ] could not find the preset from index 8"), c.mAnswer == 8);
    }

    // The model alone shows nothing.
    PresetMenuModel plain(mManager, 0, true);
    EXPECT_EQ(plain.ShowPopupMenu(0, true), -1);
    // The entries are built even though no menu runs, which is what lets the walk below work
    // without a popup.
    EXPECT_FALSE(plain.GetEntries().empty());
}

TEST_F(PresetMenus, NextAndPreviousWalkTheEntriesAndStopAtTheEnds)
{
    Add("Amber", true, "Standard", "Alpha", kMultiInstrument);
    Add("Amber", true, "Standard", "Beta Split", kMultiInstrument, 1);
    Add("Amber", true, "Standard", "Gamma", kMultiInstrument);
    Edit(kMultiInstrument, 0);
    ScriptedMenu menu(mManager, 0, true);
    menu.SetFilterMenuShown(false);
    // The walk builds the by-pack menu itself when it has no entries.
    const auto first = menu.SelectNextPreset();
    // No current preset has been set yet, so the first step builds the entries but selects none of
    // them.
    EXPECT_EQ(first, menu.GetEntries().cend());
    // ALL PACKS > ALL TYPES: Alpha, Beta Split 0, Beta Split 1, Gamma; then the lists again.
    ASSERT_GE(menu.GetEntries().size(), 4U);
    const PresetDataId alpha = menu.GetEntries()[0].id;
    const PresetDataId beta = menu.GetEntries()[1].id;
    // Index 3 and not 2, because the two children of Beta Split take up entries 1 and 2.
    const PresetDataId gamma = menu.GetEntries()[3].id;
    ASSERT_EQ(alpha.mName, "Alpha");
    ASSERT_EQ(beta.mName, "Beta Split");
    ASSERT_EQ(gamma.mName, "Gamma");
    // A preset the menu does not hold moves nowhere.
    PresetDataId stranger = alpha;
    // Only the name differs from Alpha, which is enough for no entry to match.
    stranger.mName = "Stranger";

    struct SStep
    {
        PresetDataId mFrom;
        bool mNext;
        std::ptrdiff_t mPosition; // -1: the end, nothing moved
        std::string mName;
    };
    const std::vector<SStep> steps{
        {alpha, true, 1, "Beta Split"},
        // A multi current preset skips its children forward (it matches its last child) ...
        {beta, true, 3, "Gamma"},
        // ... and matches its first child backward.
        {beta, false, 0, "Alpha"},
        {gamma, false, 2, "Beta Split"},
        {alpha, false, -1, "Alpha"},
        {stranger, true, -1, "Stranger"},
        {stranger, false, -1, "Stranger"},
    };
    for (const SStep& step : steps)
    {
        SCOPED_TRACE(step.mFrom.mName + (step.mNext ? " next" : " previous"));
        // Set anew for each step, so no step depends on where the one before it ended.
        menu.SetCurrentPreset(step.mFrom);
        const auto it = step.mNext ? menu.SelectNextPreset() : menu.SelectPreviousPreset();
        const auto& entries = menu.GetEntries();
        // The end has to be tested first, since its distance from the beginning would be the entry
        // count and not -1.
        EXPECT_EQ(it == entries.cend() ? -1 : it - entries.cbegin(), step.mPosition);
        EXPECT_EQ(menu.GetSelectedEntry().id.mName, step.mName);
        // The selected entry has child index 0 after each step, even when going back from Gamma,
        // where the iterator stands on position 2, the second child of Beta Split. Only the
        // iterator tells which child was reached.
        EXPECT_EQ(menu.GetSelectedEntry().childIndex, 0);
    }
}

TEST_F(PresetMenus, ListensToItsManagerAndNeedsABrowserController)
{
    AddBank();
    {
        // The block ends the menu's life before the listeners are looked at again, which shows
        // that its destructor takes it off the manager's list.
        ScriptedMenu menu(mManager, 2, false);
        EXPECT_EQ(mManager.GetListeners().count(&menu), 1U);
        menu.ShowPopupMenu(0, false);
        EXPECT_FALSE(menu.GetEntries().empty());
        // A changed manager empties the entries, so the next step rebuilds them.
        menu.OnPresetManagerChanged();
        EXPECT_TRUE(menu.GetEntries().empty());
        // Called while the entries are empty. Nothing is checked afterwards; the call only has to
        // get through.
        menu.OnCurrentPresetChanged();
    }
    EXPECT_TRUE(mManager.GetListeners().empty());

    // Cleared because the release below leaves the pointer without a controller. TearDown releases
    // once more, so a release with no controller left must do no harm.
    mController = nullptr;
    mManager.ReleasePresetBrowserController();
    // A menu can be constructed without a controller. It is building the entries that needs one.
    ScriptedMenu menu(mManager, 2, false);
    for (int kind : {0, 1})
    {
        try
        {
            menu.ShowPopupMenu(kind, true);
            // Reached only when ShowPopupMenu returns normally, so a missing exception is reported
            // along with the kind that failed to throw.
            ADD_FAILURE() << "no exception for kind " << kind;
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "The preset Browser Controller hasn't been created yet");
        }
    }
    // The exception comes before the menu would be run, so no empty menu is ever shown.
    EXPECT_EQ(menu.mShown, 0);
    // This menu has no entries, so the step has to build them first and meets the same missing
    // controller.
    EXPECT_THROW(menu.SelectNextPreset(), std::runtime_error);
}
