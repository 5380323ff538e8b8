/*
 * Finds catalogue names that match a typed search text, turns a chosen result into an action on
 * the browser or the store, and remembers which results are switched on. FindSearchNames builds
 * one SQL query per kind and returns plain names. MakeSearchResultRecord binds a name to the
 * action of its kind, and RunSearchResultAction runs it. SearchFilterState keeps the chosen
 * records and an on/off bit for each, in two vectors that share their indices, so both must change
 * together. Its Update brings them back in line with the filter lists after those changed by other
 * means.
 */
#include "jucevantrellib/PresetBrowser/SearchFilters.h"

#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/SoundStore/SoundStoreController.h"
#include "jucevantrellib/WidgetModels/SearchResultMaths.h"

#include "basictools/logger/CLog.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace Vantrel::JuceVantrelLib
{

namespace WM = WidgetModels;

namespace
{

// The shortcuts that a kind 0 or 1 result would apply, by name. No search
// produces those kinds, so the table is empty.
const std::map<std::string, std::vector<std::pair<int32_t, std::string>>>& SearchAliases()
{
    static const std::map<std::string, std::vector<std::pair<int32_t, std::string>>> aliases;
    return aliases;
}

// Null means that the kind has no filter list in the browser, as with the store kinds; both bank
// kinds share the one list of packs.
SmartFilledController* FamilyOfKind(PresetBrowserController& browser, int32_t kind)
{
    switch (kind)
    {
    case WM::kSearchInstrument:
        return &browser.GetVariationsController();
    case WM::kSearchType:
        return &browser.GetTypesController();
    case WM::kSearchStyle:
        return &browser.GetCharacteristicsController();
    case WM::kSearchUserBank:
    case WM::kSearchBank:
        return &browser.GetPacksController();
    default:
        return nullptr;
    }
}

void ToggleFamilyName(int32_t kind, const std::string& name, PresetBrowserController* browser)
{
    if (browser == nullptr)
    {
        return;
    }
    if (SmartFilledController* family = FamilyOfKind(*browser, kind))
    {
        // The list changes first and the results are filtered after it, so that the new choice
        // counts. A kind without a list causes no refilter.
        family->AddOrRemoveName(name, true, false, true);
        browser->Refilter();
    }
}

// The name is looked up before the browser is tested, so an unknown alias is logged even when
// there is no browser to apply it to.
void ApplyAlias(int32_t kind, const std::string& name, PresetBrowserController* browser)
{
    const auto found = SearchAliases().find(name);
    if (found == SearchAliases().end())
    {
        CLog::GetInstance()->Log("gui", 4, "[SearchResultDialog] unknown search alias ", name);
        return;
    }
    if (browser == nullptr)
    {
        return;
    }
    if (kind == WM::kSearchCategory)
    {
        browser->SetInstrumentCategory(0);
    }
    // One alias can stand for several names in different lists. They are all toggled first, and
    // the single Refilter after the loop serves them together.
    for (const auto& [aliasKind, aliasName] : found->second)
    {
        // The pointer from FamilyOfKind is used below without a null test, so each kind inside
        // this range needs a case there.
        if (aliasKind >= WM::kSearchInstrument && aliasKind <= WM::kSearchStyle)
        {
            FamilyOfKind(*browser, aliasKind)->AddOrRemoveName(aliasName, true, false, false);
        }
    }
    browser->Refilter();
}

void OpenStoreOnBank(const std::string& bank, SoundStoreController* store)
{
    if (store != nullptr)
    {
        store->SelectFilterItem(bank);
    }
}

// The column, lower-case and without spaces, contains the text treated the
// same way; the text is one bound pattern whose wildcards match themselves.
template <std::size_t N> void AppendMatch(SqlText& query, const char (&column)[N], const std::string& text)
{
    // Searching for "Big Pad" binds "%Big Pad%", which the database turns into "%bigpad%", so it
    // finds "BIGPAD 2" as well as "My big pad". The column becomes part of the statement itself
    // and is therefore taken as a character array, not as a std::string. An empty text binds "%%",
    // which matches any value but null.
    query << " REPLACE(LOWER(";
    query << column;
    query << "), ' ', '') LIKE REPLACE(LOWER(";
    query.LikeContains(text);
    query << "), ' ', '') ESCAPE '\\' ";
}

// Runs the query and returns the first column of its rows in the order they arrive, leaving out
// nulls and repeated names.
std::vector<std::string> RunNames(PresetBrowserController& browser, const SqlText& query)
{
    std::vector<std::string> names;
    std::set<std::string> seen;
    const int result = browser.Db().executeRows(query,
                                                [&](const SqlRow& row)
                                                {
                                                    if (row.Count() >= 1 && !row.IsNull(0))
                                                    {
                                                        std::string name = row.String(0);
                                                        // insert copies the name and tells through second
                                                        // whether it was new; only then may the original be
                                                        // moved into the list.
                                                        if (seen.insert(name).second)
                                                        {
                                                            names.push_back(std::move(name));
                                                        }
                                                    }
                                                    return 0;
                                                });
    // Rows collected before a failure are dropped, so a caller sees an error as no match and finds
    // the difference only in the log.
    if (result != DatabaseResult::kOk)
    {
        CLog::GetInstance()->Log("database", 4, "search query failed (", result, ")");
        return {};
    }
    return names;
}

// The ids 3 and 7 give " (?, ?)" with both numbers bound in ascending order. An empty set would
// leave "()", so callers test for that before they come here.
void AppendProductIds(SqlText& query, const std::set<int32_t>& ids)
{
    query << " (";
    bool first = true;
    for (const int32_t id : ids)
    {
        if (!first)
        {
            query << ", ";
        }
        query.Int(id);
        first = false;
    }
    query << ")";
}

} // namespace

// The record keeps plain pointers to the browser and the store and does not own them, so both must
// outlive it. The action captures at most the kind and receives the name and the pointers when it
// runs. A kind without a case throws std::runtime_error instead of giving a record that does
// nothing.
SSearchResultRecord MakeSearchResultRecord(int32_t kind, const std::string& name,
                                           PresetBrowserController* browser, SoundStoreController* store)
{
    SSearchResultRecord record;
    record.mKind = kind;
    record.mName = name;
    record.mBrowser = browser;
    record.mStore = store;
    switch (kind)
    {
    case WM::kSearchCategory:
    case WM::kSearchCustom:
        record.mAction = [kind](const std::string& value, PresetBrowserController* b, SoundStoreController*)
        { ApplyAlias(kind, value, b); };
        break;
    case WM::kSearchInstrument:
    case WM::kSearchType:
    case WM::kSearchStyle:
    case WM::kSearchUserBank:
    case WM::kSearchBank:
        record.mAction = [kind](const std::string& value, PresetBrowserController* b, SoundStoreController*)
        { ToggleFamilyName(kind, value, b); };
        break;
    case WM::kSearchStoreBank:
        record.mAction = [](const std::string& value, PresetBrowserController*, SoundStoreController* s)
        { OpenStoreOnBank(value, s); };
        break;
    case WM::kSearchStorePreset:
        record.mAction = [](const std::string& value, PresetBrowserController* b, SoundStoreController* s)
        {
            // Both are needed here: the browser's database tells which bank holds the preset, and
            // the store shows it.
            if (s == nullptr || b == nullptr)
            {
                return;
            }
            const std::string bank = FindStoreBankOfPreset(*b, value);
            // The store is narrowed to the bank before the preset is selected by name. When no
            // bank holds the preset, the store stays as it was.
            if (!bank.empty())
            {
                OpenStoreOnBank(bank, s);
                s->SelectResultByName(value);
            }
        };
        break;
    default:
        throw std::runtime_error("Filter callback not found");
    }
    return record;
}

// Passes the record's own name and pointers to its action. A record that was filled by hand
// without an action throws, while those from MakeSearchResultRecord have one.
void RunSearchResultAction(const SSearchResultRecord& record)
{
    if (!record.mAction)
    {
        throw std::bad_function_call();
    }
    record.mAction(record.mName, record.mBrowser, record.mStore);
}

// A null installedProducts means that the browser is asked for the product ids; a pointer to an
// empty set means that nothing is installed. The two give different results, so one must not be
// passed for the other.
std::vector<std::string> FindSearchNames(PresetBrowserController& browser, int32_t kind,
                                         const std::string& text, const std::set<int32_t>* installedProducts)
{
    // Kept as a lambda so that only the kinds that depend on products fetch the ids.
    const auto productIds = [&]()
    { return installedProducts != nullptr ? *installedProducts : browser.GetProductIds(); };
    SqlText query;
    switch (kind)
    {
    case WM::kSearchInstrument:
    {
        const std::vector<int64_t>& ids = browser.GetModel().GetInstrumentIdValues();
        // Without instruments the IN list below would be empty, so the search ends here with no
        // names.
        if (ids.empty())
        {
            return {};
        }
        query << "SELECT DISTINCT name FROM Variations WHERE";
        AppendMatch(query, "name", text);
        query << " AND instrument_id IN (";
        for (std::size_t i = 0; i < ids.size(); ++i)
        {
            if (i != 0)
            {
                query << ", ";
            }
            query.Int(ids[i]);
        }
        query << ")";
        break;
    }
    case WM::kSearchType:
        query << "SELECT DISTINCT name FROM Types WHERE";
        AppendMatch(query, "name", text);
        break;
    case WM::kSearchStyle:
        query << "SELECT DISTINCT name FROM Characteristics WHERE";
        AppendMatch(query, "name", text);
        break;
    case WM::kSearchUserBank:
        query << "SELECT DISTINCT name FROM Packs WHERE factory = 0 AND";
        AppendMatch(query, "name", text);
        break;
    // Both kinds search the same table and differ in the product test. With products 3 and 7
    // installed, kSearchBank takes only those two and kSearchStoreBank takes the rest. With none
    // installed, the first finds nothing and the second searches the whole table.
    case WM::kSearchBank:
    case WM::kSearchStoreBank:
    {
        const std::set<int32_t> installed = productIds();
        if (kind == WM::kSearchBank && installed.empty())
        {
            return {};
        }
        // The brackets hold the three OR matches together. AND binds tighter than OR, so without
        // them the product test would apply to the description match alone.
        query << "SELECT DISTINCT name FROM Purchasable_Packs WHERE (";
        AppendMatch(query, "name", text);
        query << " OR";
        AppendMatch(query, "baseline", text);
        query << " OR";
        AppendMatch(query, "description", text);
        query << ")";
        if (!installed.empty())
        {
            if (kind == WM::kSearchBank)
            {
                query << " AND product_id IN";
            }
            else
            {
                query << " AND product_id NOT IN";
            }
            AppendProductIds(query, installed);
        }
        break;
    }
    case WM::kSearchStorePreset:
    {
        const std::set<int32_t> installed = productIds();
        // The join is needed for the product id of the bank; presets of installed products are
        // left out, since this kind offers what the store still has.
        query
            << "SELECT DISTINCT ppp.name FROM Purchasable_Packs_Presets ppp INNER JOIN Purchasable_Packs pp "
               "ON pp.product_id = ppp.product_id WHERE";
        AppendMatch(query, "ppp.name", text);
        if (!installed.empty())
        {
            query << " AND pp.product_id NOT IN";
            AppendProductIds(query, installed);
        }
        break;
    }
    // Kinds without a query, among them kSearchCategory and kSearchCustom, give no names and do
    // not reach the database.
    default:
        return {};
    }
    std::vector<std::string> names = RunNames(browser, query);
    const int limit = WM::SearchKindLimit(kind);
    // A negative limit means no limit. Repeated names are already gone, so a limit of 5 on 12
    // names leaves the first 5 different ones, in the order of the database because the queries do
    // not sort.
    if (limit >= 0 && names.size() > static_cast<std::size_t>(limit))
    {
        names.resize(static_cast<std::size_t>(limit));
    }
    return names;
}

// The name must match exactly, unlike in the searches above. Gives an empty string when no bank
// holds the preset or the query fails; of several banks it takes whichever row comes first.
std::string FindStoreBankOfPreset(PresetBrowserController& browser, const std::string& presetName)
{
    SqlText query("SELECT pp.name FROM Purchasable_Packs pp INNER JOIN Purchasable_Packs_Presets ppp ON "
                  "pp.product_id = ppp.product_id WHERE ppp.name = ");
    query.Text(presetName);
    query << " LIMIT 1";
    const std::vector<std::string> names = RunNames(browser, query);
    return names.empty() ? std::string() : names.front();
}

SearchFilterState::SearchFilterState(PresetBrowserController* browser, SoundStoreController* store)
    : mBrowser(browser), mStore(store)
{
}

// The first call for a result adds it switched on, the second switches it off but keeps the entry,
// and the third switches it on again. Kind and name together identify an entry. Store results are
// never kept.
void SearchFilterState::Toggle(const SSearchResultRecord& record)
{
    if (WM::IsStoreSearchKind(record.mKind))
    {
        return;
    }
    for (std::size_t i = 0; i < mEntries.size(); ++i)
    {
        if (mEntries[i].mKind == record.mKind && mEntries[i].mName == record.mName)
        {
            mBits[i] = !mBits[i];
            return;
        }
    }
    mEntries.push_back(record);
    mBits.push_back(true);
}

// False both for an entry that is switched off and for one that is not there.
bool SearchFilterState::IsActive(int32_t kind, const std::string& name) const
{
    for (std::size_t i = 0; i < mEntries.size(); ++i)
    {
        if (mEntries[i].mKind == kind && mEntries[i].mName == name)
        {
            return mBits[i];
        }
    }
    return false;
}

// An index out of range throws std::out_of_range here, whereas RemoveEntry ignores it.
void SearchFilterState::FlipBit(std::size_t index)
{
    mBits.at(index) = !mBits.at(index);
}

// With invoke set, an entry that is on runs its action once more before it goes, which toggles its
// name in the filter list. An entry that is off goes without running anything.
void SearchFilterState::RemoveEntry(std::size_t index, bool invoke)
{
    if (index >= mEntries.size())
    {
        return;
    }
    if (invoke && mBits[index])
    {
        // The action may change the lists, never this state.
        const SSearchResultRecord entry = mEntries[index];
        RunSearchResultAction(entry);
    }
    if (mEntries.size() == 1)
    {
        Clear();
        return;
    }
    mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(index));
    mBits.erase(mBits.begin() + static_cast<std::ptrdiff_t>(index));
}

void SearchFilterState::Clear()
{
    mEntries.clear();
    mBits.clear();
}

int32_t SearchFilterState::CurrentCategory() const
{
    return mBrowser != nullptr ? mBrowser->GetCurrentInstrumentCategory() : 0;
}

// Compares the entries of one kind with the list that shows them. An entry that is selected but
// disabled runs its action, and so does an unselected one when the category changed or its name is
// still among the selected names. Other unselected entries are removed. Entries whose name the
// list does not hold stay untouched, and selected names without an entry are added at the end.
void SearchFilterState::Sync(const ISearchFilterList& list, int32_t kind)
{
    const std::vector<std::string> names = list.GetNames();
    const std::vector<std::string> selected = list.GetSelectedNames();
    const std::set<std::string> nameSet(names.begin(), names.end());
    const std::set<std::string> selectedSet(selected.begin(), selected.end());
    std::vector<bool> marked(mEntries.size(), false);
    // Actions run on copies: an action may refilter, never change this state.
    const std::vector<SSearchResultRecord> entries = mEntries;
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const SSearchResultRecord& entry = entries[i];
        if (entry.mKind != kind || nameSet.count(entry.mName) == 0)
        {
            continue;
        }
        if (list.IsItemSelected(entry.mName))
        {
            if (list.IsItemDisabled(entry.mName))
            {
                RunSearchResultAction(entry);
            }
        }
        else if (mCategory != CurrentCategory() || selectedSet.count(entry.mName) != 0)
        {
            RunSearchResultAction(entry);
        }
        else
        {
            marked[i] = true;
        }
    }
    // Erasing from the back keeps the remaining marks valid: with 1 and 3 marked, 3 goes first and
    // 1 still means the same entry. The test before the decrement also ends the loop correctly at
    // zero and for no entries at all.
    for (std::size_t i = marked.size(); i-- > 0;)
    {
        if (marked[i])
        {
            mEntries.erase(mEntries.begin() + static_cast<std::ptrdiff_t>(i));
            mBits.erase(mBits.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (const std::string& name : selected)
    {
        const bool known = std::any_of(mEntries.begin(), mEntries.end(),
                                       [&](const SSearchResultRecord& entry)
                                       { return entry.mKind == kind && entry.mName == name; });
        if (!known)
        {
            // The list already has this name selected, so the entry starts switched on and its
            // action is not run.
            mEntries.push_back(MakeSearchResultRecord(kind, name, mBrowser, mStore));
            mBits.push_back(true);
        }
    }
}

// Syncs each list that is given; a null list leaves the entries of its kind alone, and variations
// count only while the instrument index is 1.
void SearchFilterState::Update(const ISearchFilterList* types, const ISearchFilterList* variations,
                               const ISearchFilterList* characteristics, int32_t instrumentIndex)
{
    if (types != nullptr)
    {
        Sync(*types, WM::kSearchType);
    }
    if (instrumentIndex == 1 && variations != nullptr)
    {
        Sync(*variations, WM::kSearchInstrument);
    }
    if (characteristics != nullptr)
    {
        Sync(*characteristics, WM::kSearchStyle);
    }
    // Stored after all the lists, because each Sync compares the category of the previous Update
    // with the current one. Setting it earlier would hide the change from the lists that follow.
    mCategory = CurrentCategory();
}

} // namespace Vantrel::JuceVantrelLib
