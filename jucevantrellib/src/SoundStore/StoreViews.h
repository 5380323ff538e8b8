#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IFilterFamilyView;

// One row of the store's result list.
struct StoreResultListRow
{
    std::string mPresetName;
    std::string mPackName;
    std::string mTypeName;
    std::string mSoundDesigner;
    std::string mInstrumentName;
    std::string mFilePath;
    int32_t mPresetKey = 0;
    bool mEnabled = false;
};

// What the store controller asks of the store page; the editor's store view
// implements it. The controller holds it without owning it and forgets it
// when the editor goes (SetViewsBound(false)).
class ISoundStoreView
{
public:
    virtual ~ISoundStoreView() = default;
    // A signal of the store page with a number ("StoreInitializing",
    // "ShowPromos", "ShowLatest", "ShowCollection", "PackDownloading").
    virtual void SendSignal(const std::string& name, int32_t value) = 0;
    // A signal with a text ("CollectionTitle").
    virtual void SendTextSignal(const std::string& name, const std::string& text) = 0;
    // The view of the pack list of that name below the store page; null
    // when there is none.
    virtual IFilterFamilyView* FindPackListView(const std::string& name) = 0;
    // Replaces the result list's rows and refreshes it; false when the page
    // has no result list.
    virtual bool ShowResultRows(const std::vector<StoreResultListRow>& rows) = 0;
    // Opens the store the way its toolbar button does.
    virtual void OpenStore() = 0;
    // Selects the first result row of that preset and handles it as a
    // click; false when there is none.
    virtual bool SelectPreset(const std::string& presetName) = 0;
    // Empties the store's search bar.
    virtual void ClearSearch() {}
};

} // namespace Vantrel::JuceVantrelLib
