/*
 * Keeps the group numbers of the selector's rows and derives the menu, the moves and the steps
 * from them. AssignMultiLoaderGroups numbers the rows first; BuildMultiLoaderGroupList then turns
 * them into a list of places indexed by group, which the menu, the row move and the stepping each
 * rebuild from the current rows. The only state is the caller's row vector: two functions write to
 * it, and the others read it and return their outcome.
 */
#include "WidgetModels/MultiLoaderGroups.h"

#include <cctype>

namespace Vantrel::JuceVantrelLib::WidgetModels
{

namespace
{

bool InRange(int index, size_t size)
{
    return index >= 0 && static_cast<size_t>(index) < size;
}

// The name without a trailing " (N)" added by an earlier move.
std::string WithoutGroupSuffix(const std::string& name)
{
    if (name.size() < 4 || name.back() != ')')
        return name;
    size_t open = name.rfind(" (");
    // At least one character must stand between the brackets, so "Bass ()" keeps its name while
    // "Bass (3)" becomes "Bass".
    if (open == std::string::npos || open + 3 > name.size() - 1)
        return name;
    for (size_t i = open + 2; i + 1 < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return name;
    return name.substr(0, open);
}

bool IsEligible(const SMultiLoaderRow& place, int currentGroup)
{
    // An empty place has group -1 and is never a target. A row without a single button needs no
    // switch to be on.
    return place.mGroup != -1 && place.mGroup != currentGroup && (!place.mHasSingleButton || place.mSingleOn);
}

} // namespace

int AssignMultiLoaderGroups(std::vector<SMultiLoaderRow>& rows, bool slotIsMulti)
{
    // Pointers into rows, valid because the loop never resizes the vector. A representative's
    // position here is its group number, so numbers run from 0 without gaps.
    std::vector<const SMultiLoaderRow*> representatives;
    for (SMultiLoaderRow& row : rows)
    {
        if (!slotIsMulti)
        {
            row.mGroup = 0;
            continue;
        }
        int group = -1;
        if (row.mHasGroupLabel)
            for (size_t k = 0; k < representatives.size() && group < 0; ++k)
                if (representatives[k]->mName == row.mName)
                    group = static_cast<int>(k);
        // A row without a label also becomes a representative, so a later labelled row with the
        // same name joins it. Labelled rows named A, B, A get groups 0, 1, 0.
        if (group < 0)
        {
            group = static_cast<int>(representatives.size());
            representatives.push_back(&row);
        }
        row.mGroup = group;
    }
    return rows.empty() ? -1 : rows.front().mGroup;
}

std::string MultiLoaderGroupLabel(int group)
{
    return std::to_string(group + 1);
}

std::vector<int> MultiLoaderChildStates(const std::vector<SMultiLoaderRow>& rows, bool slotIsMulti,
                                        int currentGroup)
{
    std::vector<int> states;
    states.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        states.push_back(slotIsMulti ? (rows[i].mGroup == currentGroup ? 1 : 0) : (i == 0 ? 1 : 0));
    return states;
}

int FirstRowOfGroup(const std::vector<SMultiLoaderRow>& rows, int group)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].mGroup == group)
            return static_cast<int>(i);
    return -1;
}

std::vector<SMultiLoaderRow> BuildMultiLoaderGroupList(const std::vector<SMultiLoaderRow>& rows)
{
    // There can't be more groups than rows after numbering, so one place per row is enough.
    // Default rows have group -1, which marks a place as free; the test below relies on that to
    // let the first row of a group win.
    std::vector<SMultiLoaderRow> places(rows.size());
    for (const SMultiLoaderRow& row : rows)
        if (InRange(row.mGroup, places.size()) && places[static_cast<size_t>(row.mGroup)].mGroup == -1)
            places[static_cast<size_t>(row.mGroup)] = row;
    return places;
}

SGroupMenu BuildMultiLoaderGroupMenu(const std::vector<SMultiLoaderRow>& rows)
{
    SGroupMenu menu;
    int firstFree = -1;
    const std::vector<SMultiLoaderRow> places = BuildMultiLoaderGroupList(rows);
    for (size_t j = 0; j < places.size(); ++j)
    {
        if (places[j].mGroup == -1)
        {
            if (firstFree < 0)
                firstFree = static_cast<int>(j);
            continue;
        }
        // Ids start at 1, which leaves 0 to mean that no new group can be created. Rows in groups
        // 0, 2, 2 give items 1 and 3, and place 1 is the first free one, so the create id is 2.
        const int id = static_cast<int>(j) + 1;
        menu.mGroups.push_back({id, "G" + std::to_string(id) + ": " + places[j].mName});
    }
    menu.mCreateNewId = firstFree + 1;
    return menu;
}

SGroupAssignment AssignMultiLoaderRowToGroup(std::vector<SMultiLoaderRow>& rows, int row, int group)
{
    SGroupAssignment result;
    // The list must be built before the row's group changes, or the row would occupy the place it
    // is moving to and a free group would look taken. The places are copies, so later writes to
    // rows leave them as they were.
    const std::vector<SMultiLoaderRow> places = BuildMultiLoaderGroupList(rows);
    if (!InRange(row, rows.size()) || !InRange(group, places.size()))
        return result;
    const SMultiLoaderRow& place = places[static_cast<size_t>(group)];
    result.mLogs.push_back("Assign Voice to group " + std::to_string(place.mGroup) + " not yet assigned");
    SMultiLoaderRow& target = rows[static_cast<size_t>(row)];
    target.mGroup = group;

    if (place.mGroup != -1)
    {
        result.mKind = SGroupAssignment::EKind::kCopy;
        // The place is a copy of the group's first row, so its mIndex names the row whose
        // parameters are to be copied.
        result.mSourceRow = place.mIndex;
        result.mLogs.push_back("Copy voice " + std::to_string(place.mIndex) + " to " + std::to_string(row) +
                               " onto group " + std::to_string(group));
        target.mName = place.mName;
        return result;
    }

    result.mKind = SGroupAssignment::EKind::kNewGroup;
    bool shared = false;
    // Looks for another row that shows the same name in another group. AssignMultiLoaderGroups
    // joins labelled rows by name, so without a new name the next numbering could merge the moved
    // row back.
    for (size_t i = 0; i < rows.size() && !shared; ++i)
        shared = static_cast<int>(i) != row && rows[i].mName == target.mName && rows[i].mGroup != group;
    if (!shared)
        return result;
    // Only a suffix added by an earlier move is removed, so suffixes don't pile up: a flagged
    // "Bass (2)" moved to free group 3 becomes "Bass (3)". Without the flag the brackets belong to
    // the preset's own name and stay.
    const std::string base = target.mGroupSuffixed ? WithoutGroupSuffix(target.mName) : target.mName;
    target.mName = base + " (" + std::to_string(group) + ")";
    target.mGroupSuffixed = true;
    result.mKind = SGroupAssignment::EKind::kNewGroupRenamed;
    result.mLogs.push_back("Update Preset Name on voice " + std::to_string(row) + " to " + target.mName);
    return result;
}

SGroupStep StepMultiLoaderGroup(const std::vector<SMultiLoaderRow>& rows, int currentGroup, int direction)
{
    const std::vector<SMultiLoaderRow> places = BuildMultiLoaderGroupList(rows);
    const int count = static_cast<int>(places.size());
    int start = -1;
    if (direction >= 0)
    {
        for (int j = 0; j < count && start < 0; ++j)
            if (places[static_cast<size_t>(j)].mGroup == currentGroup)
                start = j;
    }
    else
    {
        for (int j = count - 1; j >= 0 && start < 0; --j)
            if (places[static_cast<size_t>(j)].mGroup == currentGroup)
                start = j;
    }
    const bool hasPlace = start >= 0;
    const int step = direction >= 0 ? 1 : -1;
    // From the current place onwards, then around from the other end; without
    // a place, the whole list from the end the direction starts at.
    int found = -1;
    const int first = hasPlace ? start : (step > 0 ? 0 : count - 1);
    for (int n = 0; n < count && found < 0; ++n)
    {
        // Adding count before the second modulo brings negative positions back into range: with 4
        // places, one step back from 0 is -1, which becomes 3. Each place is visited at most once,
        // and an empty list never reaches the modulo.
        const int j = ((first + step * n) % count + count) % count;
        if (IsEligible(places[static_cast<size_t>(j)], currentGroup))
            found = j;
    }
    SGroupStep result;
    if (found >= 0)
    {
        result.mOutcome = SGroupStep::EOutcome::kChanged;
        result.mGroup = places[static_cast<size_t>(found)].mGroup;
    }
    else
    {
        result.mOutcome = hasPlace ? SGroupStep::EOutcome::kKept : SGroupStep::EOutcome::kNoFreeGroup;
        result.mGroup = currentGroup;
    }
    return result;
}

std::string MultiLoaderResetQuestion(const std::string& singleType)
{
    return "Are you sure you want to reset this " + singleType + " ?";
}

bool IsSavableRowPreset(const std::string& name, const std::string& pack)
{
    return !name.empty() && !pack.empty();
}

} // namespace Vantrel::JuceVantrelLib::WidgetModels
