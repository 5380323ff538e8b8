#pragma once

#include "jucevantrellib/PresetBrowser/PresetInfoFields.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IInfoNameSelector;
class PresetBrowserController;
struct SShownPreset;
class PresetBrowserModel;

// The data side of the preset information view: the record of the shown
// preset or presets, read from the catalogue through the browser
// controller's connection, and the view's edits written back. Message
// thread only.
class PresetInfoEditModel
{
public:
    // An edit of the characteristics or the tags: the names one preset
    // takes, or for several the pending switches (name -> switched on).
    struct SLinkedNamesEdit
    {
        std::vector<std::string> mNames;
        std::map<std::string, bool> mPending;
    };

    explicit PresetInfoEditModel(PresetBrowserController& controller);

    // Shows the presets of the result rows; rows outside the result list are
    // skipped, and nothing changes without a row.
    void LoadSelection(const std::vector<int32_t>& rows);
    // Shows a copy of the record, with the stored preset's key appended (an
    // empty key when none matches).
    bool LoadFromRecord(const PresetInfoFields& record);
    // The names linked to key number index (-1: to every key), ascending,
    // each once, appended to names.
    void GetCharacteristicNames(std::vector<std::string>& names, int32_t index);
    void GetTagNames(std::vector<std::string>& names, int32_t index);
    // One preset takes exactly the names; several keep their own names but
    // lose the pending names switched off and gain those switched on
    // (pending: name -> switched on).
    bool WriteCharacteristics(const std::vector<std::string>& names,
                              const std::map<std::string, bool>& pending);
    bool WriteTags(const std::vector<std::string>& names, const std::map<std::string, bool>& pending);
    // Writes the record, with the edits of the links when given, into every
    // shown preset, then tidies the catalogue, the filters and the concert
    // file. Each preset's links change with its file and row or not at all.
    // What failed, one "file: reason" per preset that kept its state.
    std::vector<std::string>
    WriteRecord(const PresetInfoFields& record,
                const std::optional<SLinkedNamesEdit>& characteristics = std::nullopt,
                const std::optional<SLinkedNamesEdit>& tags = std::nullopt);
    // table "Packs" or "Types": stores the name typed into the selector when
    // it is new, then refills the selector.
    void AddNewName(IInfoNameSelector& selector, const std::string& table);
    // The row key as text; empty for an empty name or no row.
    std::string GetPackKey(const std::string& name, bool factory);
    std::string GetTypeKey(const std::string& name);

    void ReloadCharacteristicMap();
    const std::map<std::string, std::string>& GetCharacteristicMap() const { return mCharacteristics; }
    PresetBrowserController& GetController() { return mController; }
    PresetBrowserModel& GetBrowserModel();
    PresetInfoFields& GetRecord() { return mRecord; }
    std::size_t GetKeyCount() const { return mRecord.mPresetKeys.size(); }
    bool IsBrowserViewAttached() const;
    // In sound-design mode, for user presets only, or while the current
    // preset is a playlist copy.
    bool IsEditable() const;
    // One preset, or a comment typed for several.
    bool ShouldWriteComment() const;
    // True when every shown preset took the star (the toolbar says why not).
    bool SetFavorites(bool favorite);
    // What failed, one line per preset kept; the paths of those deleted go
    // to deletedPaths when given.
    std::vector<std::string> DeleteShownPresets(std::vector<std::string>* deletedPaths = nullptr);
    // The shown presets as the record holds them: each key with the file its
    // row named when shown.
    std::vector<SShownPreset> ShownPresets();

private:
    SShownPreset ShownPreset(std::size_t index);
    // The edited fields without the name, pack and star left as shown.
    PresetInfoFields ChangedFieldsOf(const PresetInfoFields& edited) const;
    // The names linked to the shown presets through the link table.
    void GetLinkedNames(std::vector<std::string>& names, int32_t index, bool tags);
    // The names the edit links shown preset number index to.
    std::vector<std::string> EditedNamesOf(std::size_t index, const std::vector<std::string>& names,
                                           const std::map<std::string, bool>& pending, bool tags);
    bool WriteLinkedNames(const std::vector<std::string>& names, const std::map<std::string, bool>& pending,
                          bool tags);

    PresetBrowserController& mController;
    PresetInfoFields mRecord;
    // Characteristic key -> name.
    std::map<std::string, std::string> mCharacteristics;
};

} // namespace Vantrel::JuceVantrelLib
