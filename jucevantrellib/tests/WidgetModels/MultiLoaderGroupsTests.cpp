/*
 * Checks how rows of a multi loader are gathered into groups and how those groups are listed,
 * changed and stepped through. The tests build rows from preset names and call
 * AssignMultiLoaderGroups first, because the list, the menu, the row moves and the stepping all
 * read the group numbers it stores. Groups count from 0 inside the rows, while labels and menu ids
 * count from 1. Moving a row edits the rows in place, so later checks in a test can depend on
 * earlier moves.
 */
#include "WidgetModels/MultiLoaderGroups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Vantrel::JuceVantrelLib::WidgetModels;

namespace
{

// Each row's index is its place in the list, and its group is not set here:
// AssignMultiLoaderGroups has to run before the group is read.
std::vector<SMultiLoaderRow> Rows(const std::vector<std::string>& names, bool labels = true)
{
    std::vector<SMultiLoaderRow> rows;
    for (size_t i = 0; i < names.size(); ++i)
    {
        SMultiLoaderRow row;
        row.mIndex = static_cast<int>(i);
        row.mName = names[i];
        row.mHasGroupLabel = labels;
        rows.push_back(row);
    }
    return rows;
}

std::vector<int> Groups(const std::vector<SMultiLoaderRow>& rows)
{
    std::vector<int> groups;
    for (const SMultiLoaderRow& row : rows)
        groups.push_back(row.mGroup);
    return groups;
}

TEST(MultiLoaderGroups, RowsShowingTheSameLabelledPresetShareAGroup)
{
    struct SCase
    {
        std::vector<std::string> mNames;
        std::vector<bool> mLabels;
        bool mMulti;
        std::vector<int> mGroups;
        std::vector<int> mStates;
    };
    // Groups are numbered in order of first appearance. A state is 1 for rows in the current
    // group, which is row 0's, so in the last case the two "B" rows share group 1 but stay off.
    const std::vector<SCase> cases{
        {{"Warm Keys", "Bright", "Warm Keys"}, {true, true, true}, true, {0, 1, 0}, {1, 0, 1}},
        // A single slot preset: one group, only row 0 is on.
        {{"Warm Keys", "Bright", "Warm Keys"}, {true, true, true}, false, {0, 0, 0}, {1, 0, 0}},
        // A row without a label always starts its own group.
        {{"Warm Keys", "Warm Keys", "Warm Keys"}, {true, false, true}, true, {0, 1, 0}, {1, 0, 1}},
        {{"A", "B", "C", "B"}, {true, true, true, true}, true, {0, 1, 2, 1}, {1, 0, 0, 0}},
    };
    for (const SCase& c : cases)
    {
        std::vector<SMultiLoaderRow> rows = Rows(c.mNames);
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i].mHasGroupLabel = c.mLabels[i];
        const int current = AssignMultiLoaderGroups(rows, c.mMulti);
        EXPECT_EQ(current, 0);
        EXPECT_EQ(Groups(rows), c.mGroups);
        EXPECT_EQ(MultiLoaderChildStates(rows, c.mMulti, current), c.mStates);
    }
    std::vector<SMultiLoaderRow> none;
    // With no rows there is no current group, and -1 says so.
    EXPECT_EQ(AssignMultiLoaderGroups(none, true), -1);

    std::vector<SMultiLoaderRow> rows = Rows({"Warm Keys", "Bright", "Warm Keys"});
    AssignMultiLoaderGroups(rows, true);
    std::vector<std::string> labels;
    for (const SMultiLoaderRow& row : rows)
        labels.push_back(MultiLoaderGroupLabel(row.mGroup));
    EXPECT_EQ(labels, (std::vector<std::string>{"1", "2", "1"}));
    EXPECT_EQ(FirstRowOfGroup(rows, 1), 1);
    // A group that no row belongs to gives -1 rather than a row index.
    EXPECT_EQ(FirstRowOfGroup(rows, 5), -1);
}

TEST(MultiLoaderGroups, TheGroupListHoldsTheFirstRowOfEachGroupAndTheMenuOffersTheFirstFreePlace)
{
    std::vector<SMultiLoaderRow> rows = Rows({"Warm Keys", "Warm Keys", "Bright"});
    AssignMultiLoaderGroups(rows, true);
    // The list has as many places as there are rows. Used groups come first, each shown by its
    // first row: group 1 starts at row 2. Two groups over three rows leave one free place, marked
    // by -1 in both fields.
    const std::vector<SMultiLoaderRow> places = BuildMultiLoaderGroupList(rows);
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0].mIndex, 0);
    EXPECT_EQ(places[1].mIndex, 2);
    EXPECT_EQ(places[2].mIndex, -1);
    EXPECT_EQ(places[2].mGroup, -1);

    const SGroupMenu menu = BuildMultiLoaderGroupMenu(rows);
    ASSERT_EQ(menu.mGroups.size(), 2u);
    EXPECT_EQ(menu.mGroups[0].mId, 1);
    EXPECT_EQ(menu.mGroups[0].mText, "G1: Warm Keys");
    EXPECT_EQ(menu.mGroups[1].mId, 2);
    EXPECT_EQ(menu.mGroups[1].mText, "G2: Bright");
    // The id is the free place's position plus 1: place 2 gives 3. Subtracting 1 turns any menu id
    // back into a group number.
    EXPECT_EQ(menu.mCreateNewId, 3);

    // Every row its own group: no free place, and the id 0 it carries
    // changes nothing.
    std::vector<SMultiLoaderRow> apart = Rows({"A", "B", "C"});
    AssignMultiLoaderGroups(apart, true);
    const SGroupMenu full = BuildMultiLoaderGroupMenu(apart);
    EXPECT_EQ(full.mCreateNewId, 0);
    const std::vector<SMultiLoaderRow> before = apart;
    // The first value is 0 - 1 = -1, what a caller gets by converting the id of a full menu. Group
    // 3 is past the last of the three places. All are refused without touching the rows.
    for (int group : {full.mCreateNewId - 1, 3, -5})
    {
        EXPECT_EQ(AssignMultiLoaderRowToGroup(apart, 1, group).mKind, SGroupAssignment::EKind::kNone)
            << group;
        EXPECT_EQ(Groups(apart), Groups(before));
    }
    // Row numbers outside 0 to 2 are refused in the same way, even with a valid group.
    for (int row : {-1, 3})
        EXPECT_EQ(AssignMultiLoaderRowToGroup(apart, row, 0).mKind, SGroupAssignment::EKind::kNone) << row;
}

TEST(MultiLoaderGroups, ANewGroupRenamesARowThatSharesItsPresetAndAnExistingGroupCopiesIt)
{
    std::vector<SMultiLoaderRow> rows = Rows({"Warm Keys", "Warm Keys", "Bright"});
    AssignMultiLoaderGroups(rows, true);
    const int newGroup = BuildMultiLoaderGroupMenu(rows).mCreateNewId - 1;
    // Row 1 shares "Warm Keys" with row 0. Since equal names mean one group, it must be renamed to
    // stand apart, and the flag records that the suffix was added here.
    SGroupAssignment moved = AssignMultiLoaderRowToGroup(rows, 1, newGroup);
    EXPECT_EQ(moved.mKind, SGroupAssignment::EKind::kNewGroupRenamed);
    EXPECT_EQ(rows[1].mGroup, 2);
    EXPECT_EQ(MultiLoaderGroupLabel(rows[1].mGroup), "3");
    EXPECT_EQ(rows[1].mName, "Warm Keys (2)");
    EXPECT_TRUE(rows[1].mGroupSuffixed);
    // The message gives the new group as -1, the same value a free place carries, although the row
    // ends up in group 2. Text and order are both compared exactly.
    EXPECT_EQ(moved.mLogs, (std::vector<std::string>{"Assign Voice to group -1 not yet assigned",
                                                     "Update Preset Name on voice 1 to Warm Keys (2)"}));

    // Row 2 joins group 0: it takes row 0's preset.
    SGroupAssignment copied = AssignMultiLoaderRowToGroup(rows, 2, 0);
    EXPECT_EQ(copied.mKind, SGroupAssignment::EKind::kCopy);
    EXPECT_EQ(copied.mSourceRow, 0);
    EXPECT_EQ(rows[2].mGroup, 0);
    EXPECT_EQ(rows[2].mName, "Warm Keys");
    EXPECT_EQ(copied.mLogs, (std::vector<std::string>{"Assign Voice to group 0 not yet assigned",
                                                      "Copy voice 0 to 2 onto group 0"}));

    // A suffixed row that leaves a group sharing its name replaces its
    // suffix instead of stacking another.
    std::vector<SMultiLoaderRow> twice = Rows({"Warm Keys (1)", "Warm Keys (1)", "Bright"});
    AssignMultiLoaderGroups(twice, true);
    // The flag is set by hand to stand for an earlier rename. It is the only thing that tells an
    // added "(1)" from brackets belonging to the preset's own name.
    twice[1].mGroupSuffixed = true;
    EXPECT_EQ(AssignMultiLoaderRowToGroup(twice, 1, 2).mKind, SGroupAssignment::EKind::kNewGroupRenamed);
    EXPECT_EQ(twice[1].mName, "Warm Keys (2)");
    // Without the flag the name is the preset's own and keeps its brackets.
    std::vector<SMultiLoaderRow> own = Rows({"Suite (1)", "Suite (1)", "Bright"});
    AssignMultiLoaderGroups(own, true);
    AssignMultiLoaderRowToGroup(own, 1, 2);
    EXPECT_EQ(own[1].mName, "Suite (1) (2)");

    // Alone with its preset: a new group keeps the name.
    std::vector<SMultiLoaderRow> lone = Rows({"A", "A", "B"});
    AssignMultiLoaderGroups(lone, true);
    // Row 2 is the only "B", so moving it from group 1 to the free group 2 causes no clash and
    // needs no suffix.
    const SGroupAssignment plain = AssignMultiLoaderRowToGroup(lone, 2, 2);
    EXPECT_EQ(plain.mKind, SGroupAssignment::EKind::kNewGroup);
    EXPECT_EQ(lone[2].mName, "B");
    EXPECT_FALSE(lone[2].mGroupSuffixed);
}

TEST(MultiLoaderGroups, SteppingTheGroupSkipsSwitchedOffSinglesAndKeepsTheGroupWhenNoneIsFree)
{
    using EOutcome = SGroupStep::EOutcome;
    std::vector<SMultiLoaderRow> rows = Rows({"A", "B", "C", "A"});
    AssignMultiLoaderGroups(rows, true); // groups 0, 1, 2, 0
    for (SMultiLoaderRow& row : rows)
        row.mHasSingleButton = row.mSingleOn = true;
    // This takes group 1 out of the stepping, so going up from 0 lands on 2, and going down from 2
    // lands on 0. Steps wrap at both ends. From the unknown group 7, the search starts at the
    // first place going up and at the last going down.
    rows[1].mSingleOn = false;
    struct SCase
    {
        int mCurrent;
        int mDirection;
        EOutcome mOutcome;
        int mGroup;
    };
    for (const SCase& c : std::vector<SCase>{{0, +1, EOutcome::kChanged, 2},
                                             {2, +1, EOutcome::kChanged, 0},
                                             {0, -1, EOutcome::kChanged, 2},
                                             {2, -1, EOutcome::kChanged, 0},
                                             // No place for group 7: the search covers the list.
                                             {7, +1, EOutcome::kChanged, 0},
                                             {7, -1, EOutcome::kChanged, 2}})
    {
        const SGroupStep step = StepMultiLoaderGroup(rows, c.mCurrent, c.mDirection);
        EXPECT_EQ(step.mOutcome, c.mOutcome) << c.mCurrent << " " << c.mDirection;
        EXPECT_EQ(step.mGroup, c.mGroup) << c.mCurrent << " " << c.mDirection;
    }

    rows[2].mSingleOn = false;
    // Only group 0 is left, so the search finds nothing but the current group and reports kKept
    // instead of kChanged.
    EXPECT_EQ(StepMultiLoaderGroup(rows, 0, +1).mOutcome, EOutcome::kKept);
    EXPECT_EQ(StepMultiLoaderGroup(rows, 0, +1).mGroup, 0);
    rows[0].mSingleOn = false;
    // Row 3 is also in group 0 and is still on, yet the group no longer counts: the first row of a
    // group decides whether it can be chosen. The group passed in comes back unchanged.
    EXPECT_EQ(StepMultiLoaderGroup(rows, 7, -1).mOutcome, EOutcome::kNoFreeGroup);
    EXPECT_EQ(StepMultiLoaderGroup(rows, 7, -1).mGroup, 7);
    // Rows without a single button are always eligible.
    rows[1].mHasSingleButton = false;
    // Going down from 0 wraps to group 2, which is off, and then reaches 1. Row 1's mSingleOn is
    // still false but is ignored without a button.
    EXPECT_EQ(StepMultiLoaderGroup(rows, 0, -1).mGroup, 1);
}

TEST(MultiLoaderGroups, TheResetQuestionAndTheSaveCondition)
{
    // The given word is placed into the sentence as it is, and the space before the question mark
    // is part of the expected text.
    EXPECT_EQ(MultiLoaderResetQuestion("single"), "Are you sure you want to reset this single ?");
    EXPECT_EQ(MultiLoaderResetQuestion("voice"), "Are you sure you want to reset this voice ?");
    struct SCase
    {
        std::string mName;
        std::string mPack;
        bool mSaved;
    };
    // A row can be saved only when both the preset name and the pack are filled in; either one
    // missing is enough to refuse it.
    for (const SCase& c : std::vector<SCase>{
             {"Warm Keys", "User", true}, {"Warm Keys", "", false}, {"", "User", false}, {"", "", false}})
        EXPECT_EQ(IsSavableRowPreset(c.mName, c.mPack), c.mSaved) << c.mName << "/" << c.mPack;
}

} // namespace
