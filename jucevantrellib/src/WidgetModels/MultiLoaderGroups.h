#pragma once

#include <string>
#include <vector>

// The group rules of the multi-preset selector without a GUI: which rows form
// a group, what the group menu offers, what moving a row into a group does and
// how the current group steps. The panel applies the outcomes to its
// selectors and the preset manager; every tree tests the rules.
namespace Vantrel::JuceVantrelLib::WidgetModels
{

// One row as the group rules see it.
struct SMultiLoaderRow
{
    int mIndex = -1;
    // Name of the preset the row shows.
    std::string mName;
    bool mHasGroupLabel = false;
    bool mHasSingleButton = false;
    bool mSingleOn = false;
    int mGroup = -1;
    // The name ends with a group suffix added when the row left its group.
    bool mGroupSuffixed = false;
};

// Groups the rows: a single (non-multi) slot preset puts every row in group 0;
// otherwise labelled rows that show the same name share a group, and a row
// without a label always starts its own. Returns the current group: the first
// row's, or -1 without rows.
int AssignMultiLoaderGroups(std::vector<SMultiLoaderRow>& rows, bool slotIsMulti);

// The text of a group label: the group number from 1.
std::string MultiLoaderGroupLabel(int group);

// The state sent per row: 1 for the rows of the current group of a multi, and
// for a single 1 for row 0 only.
std::vector<int> MultiLoaderChildStates(const std::vector<SMultiLoaderRow>& rows, bool slotIsMulti,
                                        int currentGroup);

// First row of the group, -1 when none.
int FirstRowOfGroup(const std::vector<SMultiLoaderRow>& rows, int group);

// One place per row; place g holds a copy of the first row of group g, or an
// empty row (index -1, group -1) when group g has none.
std::vector<SMultiLoaderRow> BuildMultiLoaderGroupList(const std::vector<SMultiLoaderRow>& rows);

struct SGroupMenuItem
{
    int mId = 0;
    std::string mText;
};

// The group menu: one item per occupied place ("G" + number + ": " + name,
// id = place + 1), then "Create New group" whose id is the first free place +
// 1, or 0 when no place is free.
struct SGroupMenu
{
    std::vector<SGroupMenuItem> mGroups;
    int mCreateNewId = 0;
};
SGroupMenu BuildMultiLoaderGroupMenu(const std::vector<SMultiLoaderRow>& rows);

inline constexpr const char* kGroupMenuHeader = "Assign To";
inline constexpr const char* kCreateNewGroupText = "Create New group";

// What moving a row into a group asks of the panel.
struct SGroupAssignment
{
    enum class EKind
    {
        // Out of range: nothing changed.
        kNone,
        // A new group, the name unchanged.
        kNewGroup,
        // A new group, the row renamed to keep it apart (push the identities).
        kNewGroupRenamed,
        // An existing group: the row takes the group's preset (push the
        // identities, send the states, copy the parameters of mSourceRow).
        kCopy
    };
    EKind mKind = EKind::kNone;
    int mSourceRow = -1;
    std::vector<std::string> mLogs;
};

// Moves the row into group g (a place of the group list) and updates the
// row's group, name and suffix flag.
SGroupAssignment AssignMultiLoaderRowToGroup(std::vector<SMultiLoaderRow>& rows, int row, int group);

// Stepping the current group to the next (+1) or previous (-1) eligible one:
// a group other than the current whose first row has no single button or has
// it switched on.
struct SGroupStep
{
    enum class EOutcome
    {
        kChanged,
        // Nothing else eligible: the group stays and the states are re-sent.
        kKept,
        // The current group has no row and nothing is eligible: no change.
        kNoFreeGroup
    };
    EOutcome mOutcome = EOutcome::kKept;
    int mGroup = -1;
};
SGroupStep StepMultiLoaderGroup(const std::vector<SMultiLoaderRow>& rows, int currentGroup, int direction);

// The reset confirmation question.
std::string MultiLoaderResetQuestion(const std::string& singleType);

// A row preset is saved only with both a name and a pack.
bool IsSavableRowPreset(const std::string& name, const std::string& pack);

} // namespace Vantrel::JuceVantrelLib::WidgetModels
