/*
 * Turns the names picked in a filter family into SQL, and query results back into the names the
 * family shows. Configure comes first, because it checks the record's table and columns against
 * the catalogue, and the query builders give empty text when that check failed. Names arrive
 * through UpdateNames or SetNames, while the selection feeds GetCondition, whose text can narrow a
 * later statement. Plain families compare a key column of Preset_Id, whereas characteristics and
 * tags go through link tables and need extra joins. The view is optional and not owned, so it is
 * reached behind null checks.
 */
#include "jucevantrellib/PresetBrowser/FilterControllers.h"

#include "basictools/logger/CLog.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"

#include <algorithm>

namespace Vantrel::JuceVantrelLib
{

namespace
{
// The alias of a names statement: one of the program's own constants, so
// only plain identifier characters are accepted.
bool IsAlias(const char* alias)
{
    if (alias == nullptr || *alias == '\0')
    {
        return false;
    }
    for (const char* c = alias; *c != '\0'; ++c)
    {
        const bool ok =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_';
        if (!ok)
        {
            return false;
        }
    }
    return true;
}

// Appends an alias that IsAlias accepted. SqlText takes literals only, so
// the alias goes through the table of aliases the browser uses.
void AppendAlias(SqlText& text, const char* alias)
{
    const std::string_view name(alias);
    if (name == "p")
        text << "p";
    else if (name == "t")
        text << "t";
    else if (name == "v")
        text << "v";
    else if (name == "c")
        text << "c";
    else if (name == "Tags")
        text << "Tags";
    else if (name == "i")
        text << "i";
    else if (name == "sd")
        text << "sd";
}

// Every name bound, separated by "," or, spaced, " , ".
void AppendBoundNames(SqlText& text, const std::set<std::string>& names, bool spaced)
{
    // A std::set iterates in sorted order, so equal selections give equal text. An empty set
    // appends nothing, which leaves it to the caller to avoid or fill an empty IN list.
    bool first = true;
    for (const std::string& name : names)
    {
        if (!first)
        {
            if (spaced)
            {
                text << " , ";
            }
            else
            {
                text << ",";
            }
        }
        text.Text(name);
        first = false;
    }
}

// Must accept exactly the aliases AppendAlias can write. One added here alone would pass the check
// and then append nothing, leaving text such as ".name" with no table in front. IsAlias runs first
// because building a string_view from a null pointer is undefined.
bool KnownAlias(const char* alias)
{
    if (!IsAlias(alias))
    {
        return false;
    }
    const std::string_view name(alias);
    return name == "p" || name == "t" || name == "v" || name == "c" || name == "Tags" || name == "i" ||
           name == "sd";
}
} // namespace

SmartFilledController::~SmartFilledController()
{
    // The pointer is cleared before the view is told, so a call back into this controller during
    // OnFamilyDestroyed finds no view to use.
    if (IFilterFamilyView* view = mComponent)
    {
        mComponent = nullptr;
        view->OnFamilyDestroyed(this);
    }
}

void SmartFilledController::Configure(const SFilterFamilyRecord& record, PresetBrowserController* owner)
{
    mRecord = record;
    mOwner = owner;
    // Table and column names become part of the statement text and cannot be bound like values, so
    // each must be known to the catalogue. FindCatalogueTable also fills mTableId, which later
    // queries use. An empty mColumn or mConditionColumn is accepted and means the record has none.
    mValid =
        FindCatalogueTable(mRecord.mTable, mTableId) && IsCatalogueColumn(mRecord.mTable, "key_id") &&
        IsCatalogueColumn(mRecord.mTable, "name") &&
        (mRecord.mColumn.empty() || IsCatalogueColumn("Preset_Id", mRecord.mColumn)) &&
        (mRecord.mConditionColumn.empty() || IsCatalogueColumn(mRecord.mTable, mRecord.mConditionColumn));
    if (!mValid)
    {
        CLog::GetInstance()->Log("database", 4, "Filter family ", mRecord.mTitle,
                                 " has an unknown table or column: ", mRecord.mTable, " ", mRecord.mColumn,
                                 " ", mRecord.mConditionColumn);
    }
}

// Adds the record's own restriction to a names query. hasConditions must tell whether a WHERE
// clause is already in the text: with alias "p" and no earlier conditions the result starts "
// WHERE p.", otherwise " AND p.". An mComparison of 1 gives "!=", any other value "=".
void SmartFilledController::AppendFixedCondition(SqlText& query, const char* alias, bool hasConditions) const
{
    if (mRecord.mConditionColumn.empty())
    {
        return;
    }
    if (hasConditions)
    {
        query << " AND ";
    }
    else
    {
        query << " WHERE ";
    }
    AppendAlias(query, alias);
    query << ".";
    query.ColumnOf(mTableId, mRecord.mConditionColumn);
    if (mRecord.mComparison == 1)
    {
        query << " != ";
    }
    else
    {
        query << " = ";
    }
    query.Text(mRecord.mConditionValue);
}

// Assembles the statement in the order SQL demands: columns, joins, conditions, then the fixed
// condition and the sort. conditions has to bring its own WHERE, since none is added for it here.
// An invalid record or unknown alias gives an empty SqlText, which UpdateNames treats as nothing
// to run.
SqlText SmartFilledController::GetNamesQuery(const SqlText& joins, const SqlText& conditions,
                                             const char* alias, const SqlText& extraColumns) const
{
    if (!mValid || !KnownAlias(alias))
    {
        return {};
    }
    SqlText query("SELECT DISTINCT ");
    AppendAlias(query, alias);
    query << ".name ";
    query.Append(extraColumns);
    query << " FROM Preset_Id pi ";
    query.Append(joins);
    query.Append(conditions);
    AppendFixedCondition(query, alias, !conditions.IsEmpty());
    if (mRecord.mSortByName)
    {
        query << " ORDER BY LOWER(";
        AppendAlias(query, alias);
        query << ".name) ASC";
    }
    return query;
}

SqlText SmartFilledController::GetOrderedNamesQuery(const SqlText& joins, const SqlText& conditions,
                                                    const char* alias, const SqlText& extraColumns) const
{
    SqlText query = GetNamesQuery(joins, conditions, alias, extraColumns);
    // Checked before appending, since a lone ORDER BY would no longer count as empty and
    // UpdateNames would run it.
    if (query.IsEmpty())
    {
        return query;
    }
    query << " ORDER BY ";
    AppendAlias(query, alias);
    // The comparison yields 1 for the name Factory and 0 for the rest, so DESC puts Factory first.
    query << ".name == 'Factory' DESC, LOWER(";
    AppendAlias(query, alias);
    query << ".factory) DESC, LOWER(p.name) ASC";
    return query;
}

// With no owner or an empty query, SetNames still runs with an empty list, which clears the names
// shown and drops the whole selection.
void SmartFilledController::UpdateNames(const SqlText& query)
{
    std::vector<std::string> names;
    if (mOwner != nullptr && !query.IsEmpty())
    {
        mOwner->Db().executeRows(query,
                                 [&names](const SqlRow& row)
                                 {
                                     if (row.Count() >= 1 && !row.IsNull(0))
                                     {
                                         names.push_back(row.String(0));
                                     }
                                     return 0;
                                 });
    }
    SetNames(std::move(names));
}

void SmartFilledController::SetNames(std::vector<std::string> names)
{
    mNames = std::move(names);
    SetMatchingNames(mNames);
    if (mComponent != nullptr)
    {
        mComponent->FillWithNames(mNames, false, true);
    }
    // Names that left the list are collected first and erased afterwards, because erasing from
    // mSelected inside the loop would invalidate its iterator. With "A" and "B" selected and new
    // names "B" and "C", only "B" stays selected.
    std::vector<std::string> gone;
    for (const std::string& name : mSelected)
    {
        if (!HasName(name))
        {
            gone.push_back(name);
        }
    }
    for (const std::string& name : gone)
    {
        mSelected.erase(name);
    }
}

void SmartFilledController::Refilter()
{
    if (mOwner != nullptr)
    {
        mOwner->Refilter();
    }
}

void SmartFilledController::SetHighlightedIndex(int32_t index)
{
    // Both the old and the new item are redrawn, so the old one loses its highlight. A negative
    // index means no highlight and has no item to refresh.
    const int32_t previous = mHighlightedIndex;
    mHighlightedIndex = index;
    if (mComponent != nullptr)
    {
        if (previous >= 0)
        {
            mComponent->RefreshItem(previous);
        }
        if (index >= 0)
        {
            mComponent->RefreshItem(index);
        }
    }
}

void SmartFilledController::ToggleHighlightedName()
{
    if (mHighlightedIndex < 0 || static_cast<std::size_t>(mHighlightedIndex) >= mNames.size())
    {
        return;
    }
    // The index is copied so that the item refreshed below is the one toggled, even if the
    // highlight moves while the owner is being notified. The toggle itself does not refilter.
    const int32_t index = mHighlightedIndex;
    AddOrRemoveName(mNames[static_cast<std::size_t>(index)], false, false, true);
    if (mComponent != nullptr)
    {
        mComponent->RefreshItem(index);
    }
}

std::vector<int32_t> SmartFilledController::GetBrowsableIndices() const
{
    std::vector<int32_t> indices;
    if (mOwner == nullptr)
    {
        return indices;
    }
    for (std::size_t i = 0; i < mNames.size(); ++i)
    {
        const bool selected = IsSelected(mNames[i]);
        // An active family offers its selected names and those in mMatching; an inactive one
        // offers only what is selected, in line with the view's selected-only display set by
        // SetActive.
        if (mActive ? (selected || mMatching.count(mNames[i]) != 0) : selected)
        {
            indices.push_back(static_cast<int32_t>(i));
        }
    }
    return indices;
}

// Works in two steps: it looks up the key_id values of the selected names, then writes one
// comparison per key on the record's Preset_Id column. Keys 3 and 7 give two comparisons in
// parentheses, joined by AND only when separator is exactly " AND "; null or other text gives OR.
// condition is overwritten and joins is left untouched.
void SmartFilledController::GetCondition(const char* separator, SqlText& condition, SqlText& /*joins*/)
{
    condition = SqlText();
    if (!mValid || mOwner == nullptr || (mSelected.empty() && mRecord.mConditionColumn.empty()))
    {
        return;
    }
    SqlText keysQuery("SELECT key_id FROM ");
    keysQuery.Name(mTableId);
    keysQuery << " WHERE name IN (";
    if (mSelected.empty())
    {
        keysQuery << "''";
    }
    AppendBoundNames(keysQuery, mSelected, false);
    keysQuery << ")";
    if (!mRecord.mConditionColumn.empty())
    {
        keysQuery << " AND ";
        keysQuery.ColumnOf(mTableId, mRecord.mConditionColumn);
        keysQuery << " = ";
        keysQuery.Text(mRecord.mConditionValue);
    }
    std::vector<int64_t> keys;
    mOwner->Db().executeRows(keysQuery,
                             [&keys](const SqlRow& row)
                             {
                                 if (row.Count() != 1)
                                 {
                                     return 1;
                                 }
                                 keys.push_back(row.Key(0));
                                 return 0;
                             });
    const std::string_view separatorText(separator == nullptr ? "" : separator);
    for (std::size_t i = 0; i < keys.size(); ++i)
    {
        if (i == 0)
        {
            // The parentheses keep an OR group together as one term when further conditions are
            // joined to it with AND.
            condition << "(";
        }
        else if (separatorText == " AND ")
        {
            condition << " AND ";
        }
        else
        {
            condition << " OR ";
        }
        condition.ColumnOf(eTable::kPresetId, mRecord.mColumn);
        condition << "=";
        condition.Int(keys[i]);
    }
    if (!keys.empty())
    {
        condition << ")";
    }
}

void SmartFilledController::SetMatchingNames(const std::vector<std::string>& names)
{
    mMatching = std::set<std::string>(names.begin(), names.end());
    RefreshView();
}

void SmartFilledController::RefreshView()
{
    if (mComponent != nullptr)
    {
        mComponent->FillWithNames(mNames, false, true);
        mComponent->UpdateItems();
    }
}

// Toggles one name. In a single-selection family with "A" selected, adding "B" leaves only "B",
// while keepOthers leaves both; passing "A" again removes it. The view is refreshed before the
// optional refilter and notification, so both start from the updated selection.
void SmartFilledController::AddOrRemoveName(const std::string& name, bool keepOthers, bool refilter,
                                            bool notify)
{
    if (mSelected.count(name) != 0)
    {
        mSelected.erase(name);
    }
    else
    {
        if (!mRecord.mMultipleSelection && !mSelected.empty() && !keepOthers)
        {
            mSelected.clear();
        }
        mSelected.insert(name);
    }
    RefreshView();
    if (refilter)
    {
        Refilter();
    }
    if (notify && mOwner != nullptr)
    {
        mOwner->NotifyCategoryCombobox();
    }
}

void SmartFilledController::SetSelectedItems(const std::vector<std::string>& names, bool refilter)
{
    mSelected = std::set<std::string>(names.begin(), names.end());
    RefreshView();
    if (refilter)
    {
        Refilter();
    }
}

void SmartFilledController::ClearSelection(bool refilter)
{
    mSelected.clear();
    RefreshView();
    if (refilter)
    {
        Refilter();
    }
}

bool SmartFilledController::HasName(const std::string& name) const
{
    return std::find(mNames.begin(), mNames.end(), name) != mNames.end();
}

// The name is added as listed, matching and selected at once. Other selected names stay, even in a
// single-selection family, and no refilter is started.
void SmartFilledController::AddName(const std::string& name)
{
    if (!HasName(name))
    {
        mNames.push_back(name);
    }
    mMatching.insert(name);
    mSelected.insert(name);
    RefreshView();
}

void SmartFilledController::SetEnabled(bool enabled)
{
    mEnabled = enabled;
    // mEnabled is stored in any case, but the section is shown or hidden only when the view has
    // one and is itself enabled.
    if (mComponent != nullptr && mComponent->HasSection() && mComponent->IsEnabled())
    {
        mComponent->SetSectionVisible(enabled);
    }
}

void SmartFilledController::SetActive(bool active)
{
    mActive = active;
    if (mComponent == nullptr || !mComponent->IsEnabled())
    {
        return;
    }
    if (active)
    {
        mComponent->Open();
    }
    else
    {
        mComponent->Close();
    }
    // An inactive family with a selection stays visible, closed and reduced to the selected names,
    // so a filter in force can still be seen. Without a selection it is hidden.
    mComponent->SetVisible(active || HasSelection());
    mComponent->SetShowSelectedOnly(!active && HasSelection());
    const int32_t count = mComponent->GetItemCount();
    for (int32_t i = 0; i < count; ++i)
    {
        mComponent->RefreshItem(i);
    }
    mComponent->UpdateLayout();
    mComponent->Repaint();
}

void PacksController::DeletePack(const std::string& name)
{
    if (mOwner == nullptr)
    {
        return;
    }
    mOwner->DeleteUserPack(name);
}

bool PacksController::IsUserPack(const std::string& name) const
{
    if (mOwner == nullptr)
    {
        return false;
    }
    // The pack list is queried anew on each call, so the answer follows the database, at the price
    // of one statement per name tested.
    const std::vector<std::string> userPacks = mOwner->GetPackNames(1);
    return std::find(userPacks.begin(), userPacks.end(), name) != userPacks.end();
}

// condition is replaced, but joins is appended to, so several families can add to the same text.
// An empty selection leaves joins as it was. joinText must not be null; "c0" selects
// characteristics and any other text selects tags. The aliases ending in 0 differ between the two
// kinds, which lets both stand in one statement.
void SmartFilledController::GetLinkCondition(const char* joinText, SqlText& condition, SqlText& joins) const
{
    condition = SqlText();
    if (mSelected.empty())
    {
        return;
    }
    const std::string_view join(joinText);
    if (join == "c0")
    {
        joins << " JOIN Preset_Characteristics pc0 ON pi.key_id = pc0.preset_key JOIN Characteristics c0 ON "
                 "pc0.characteristic_key = c0.key_id ";
    }
    else
    {
        joins
            << " JOIN Preset_Tags pt0 ON pi.key_id = pt0.preset_key JOIN Tags t0 ON pt0.tag_key = t0.key_id ";
    }
    if (join == "c0")
    {
        condition << "c0.name IN ( ";
    }
    else
    {
        condition << "t0.name IN ( ";
    }
    // IN accepts a preset that has any one of the selected names. A preset with two of them comes
    // out of the join twice, so the surrounding statement needs DISTINCT or must tolerate repeats.
    AppendBoundNames(condition, mSelected, true);
    condition << " )";
}

namespace
{
// The inner SELECT finds the presets that pass the filters, and the outer one joins the link table
// again to list every name those presets carry. Filtering on "Warm" with a preset that has "Warm"
// and "Dark" therefore lists both; reading names from the filtered join would give "Warm" alone.
SqlText LinkNamesQuery(const SqlText& joins, const SqlText& conditions, const char* alias,
                       const SqlText& extraColumns, bool characteristics)
{
    if (!KnownAlias(alias))
    {
        return {};
    }
    SqlText query("SELECT DISTINCT ");
    AppendAlias(query, alias);
    query << ".name FROM (SELECT pi.Name AS pName, pi.key_id AS pKey ";
    query.Append(extraColumns);
    query << " FROM Preset_Id pi ";
    query.Append(joins);
    query.Append(conditions);
    if (characteristics)
    {
        query << ") AS res JOIN Preset_Characteristics pc ON res.pKey = pc.preset_key JOIN Characteristics ";
        AppendAlias(query, alias);
        query << " ON pc.characteristic_key = ";
    }
    else
    {
        query << ") AS res JOIN Preset_Tags pt ON res.pKey = pt.preset_key, Tags ";
        AppendAlias(query, alias);
        query << " ON pt.tag_key = ";
    }
    AppendAlias(query, alias);
    query << ".key_id ORDER BY LOWER(";
    AppendAlias(query, alias);
    query << ".name) ASC";
    return query;
}
} // namespace

SqlText FilterCharacteristicsController::GetNamesQuery(const SqlText& joins, const SqlText& conditions,
                                                       const char* alias, const SqlText& extraColumns) const
{
    return mValid ? LinkNamesQuery(joins, conditions, alias, extraColumns, true) : SqlText();
}

void FilterCharacteristicsController::GetCondition(const char* /*separator*/, SqlText& condition,
                                                   SqlText& joins)
{
    if (!mValid)
    {
        condition = SqlText();
        return;
    }
    GetLinkCondition("c0", condition, joins);
}

SqlText FilterTagsController::GetNamesQuery(const SqlText& joins, const SqlText& conditions,
                                            const char* alias, const SqlText& extraColumns) const
{
    return mValid ? LinkNamesQuery(joins, conditions, alias, extraColumns, false) : SqlText();
}

void FilterTagsController::GetCondition(const char* /*separator*/, SqlText& condition, SqlText& joins)
{
    if (!mValid)
    {
        condition = SqlText();
        return;
    }
    GetLinkCondition("t0", condition, joins);
}

} // namespace Vantrel::JuceVantrelLib
