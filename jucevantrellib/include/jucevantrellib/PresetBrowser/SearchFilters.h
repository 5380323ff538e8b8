#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

// What the preset browser's search drop-down finds and applies, without a
// GUI: the names of each filter kind that contain a search text, the result
// records with the action that selects a value, and the state of the values
// that search results have applied. Every tree tests it.
namespace Vantrel::JuceVantrelLib
{

class PresetBrowserController;
class SoundStoreController;

// One result: its filter kind (WidgetModels::ESearchFilterKind), the value
// name, and the action that the controllers run when it is applied.
struct SSearchResultRecord
{
    using Action = std::function<void(const std::string&, PresetBrowserController*, SoundStoreController*)>;
    int32_t mKind = 0;
    std::string mName;
    Action mAction;
    PresetBrowserController* mBrowser = nullptr;
    SoundStoreController* mStore = nullptr;
};

// The record of a kind with its action; a kind outside 0..8 throws
// std::runtime_error "Filter callback not found".
SSearchResultRecord MakeSearchResultRecord(int32_t kind, const std::string& name,
                                           PresetBrowserController* browser, SoundStoreController* store);
// Runs the record's action with its own name and controllers; a record
// without an action throws std::bad_function_call.
void RunSearchResultAction(const SSearchResultRecord& record);

// The distinct names of a kind (2 to 8) containing the text, lower-case and
// spaces ignored on both sides, in the order the catalogue returns them; the
// bank and store kinds keep the first two. The text is one bound LIKE
// pattern whose wildcards match themselves. Other kinds and a failing query
// give none.
// The installed product ids, when given, stand for the browser's own (a
// search asks every kind with one reading of them).
std::vector<std::string> FindSearchNames(PresetBrowserController& browser, int32_t kind,
                                         const std::string& text,
                                         const std::set<int32_t>* installedProducts = nullptr);
// The store bank holding a store preset of that name; empty when none.
std::string FindStoreBankOfPreset(PresetBrowserController& browser, const std::string& presetName);

// A filter list of the browser as the search state reads it.
class ISearchFilterList
{
public:
    virtual ~ISearchFilterList() = default;
    virtual std::vector<std::string> GetNames() const = 0;
    // The family's selected names.
    virtual std::vector<std::string> GetSelectedNames() const = 0;
    // The list's item of that name is shown selected / is disabled.
    virtual bool IsItemSelected(const std::string& name) const = 0;
    virtual bool IsItemDisabled(const std::string& name) const = 0;
};

// The values that search results have applied, in the order they were
// applied, each with its active bit, and the instrument category at the
// last update (0 before the first).
class SearchFilterState
{
public:
    SearchFilterState(PresetBrowserController* browser, SoundStoreController* store);

    // Store kinds are ignored; an existing entry of that kind and name has
    // its bit flipped, otherwise a copy is appended active.
    void Toggle(const SSearchResultRecord& record);
    bool IsActive(int32_t kind, const std::string& name) const;
    // Throws std::out_of_range outside the bits.
    void FlipBit(std::size_t index);
    // With invoke, an active entry's action runs first. The last entry
    // empties the state. An index outside the entries changes nothing.
    void RemoveEntry(std::size_t index, bool invoke);
    // Every entry goes; the remembered category stays.
    void Clear();
    // Brings the entries of one kind in line with a filter list (see the
    // source for the rule), then adds an entry for every selected name that
    // has none.
    void Sync(const ISearchFilterList& list, int32_t kind);
    // Sync with the types list, with the variations list only for the
    // multi-instrument host (instrument-table index 1), with the
    // characteristics list; then remembers the browser's category. A null
    // list is skipped.
    void Update(const ISearchFilterList* types, const ISearchFilterList* variations,
                const ISearchFilterList* characteristics, int32_t instrumentIndex);

    const std::vector<SSearchResultRecord>& GetEntries() const { return mEntries; }
    const std::vector<bool>& GetBits() const { return mBits; }
    int32_t GetRememberedCategory() const { return mCategory; }
    PresetBrowserController* GetBrowser() const { return mBrowser; }

private:
    int32_t CurrentCategory() const;

    PresetBrowserController* mBrowser;
    SoundStoreController* mStore;
    std::vector<SSearchResultRecord> mEntries;
    std::vector<bool> mBits;
    int32_t mCategory = 0;
};

} // namespace Vantrel::JuceVantrelLib
