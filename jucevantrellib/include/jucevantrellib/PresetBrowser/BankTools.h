#pragma once

#include "jucevantrellib/Preset/PresetData.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;
class PresetBrowserController;

// Where the bank tools show their verdicts: the preset toolbar's message
// popup.
class IBankToolMessages
{
public:
    virtual ~IBankToolMessages() = default;
    virtual void ShowMessage(const std::string& title, const std::string& message) = 0;
};

using BankLines = std::vector<std::string>;

// The sound-design tools of the toolbar's settings menu, for the pack selected
// in the packs filter (empty: none). They write only into "$HOME/Desktop/";
// when that folder or the file cannot be opened nothing is written.
// A pack sheet "<pack>_info.yml" for the store.
void ExportBankInfoToYaml(PresetBrowserController& controller, const std::string& pack,
                          IBankToolMessages& messages);
// Reads every preset of the pack (without one: of the result list, as bank
// "Factory") and checks it; findings go to "<pack>_TEST_RESULT_INVALID.txt".
void ValidateBank(PresetBrowserController& controller, IPresetManager& manager, const std::string& pack,
                  IBankToolMessages& messages);
// Hands the pack to the manager's in-app export; failures go to
// "<pack>_CONVERSION_INVALID.txt".
void ExportBankToInAppFormat(PresetBrowserController& controller, IPresetManager& manager,
                             const std::string& pack, IBankToolMessages& messages);

// "~/Desktop/" with "~" replaced by $HOME when it is set.
std::string GetBankToolDesktopFolder();
// The identities of every preset of the pack (any mode, origin, type and
// instrument), by lower-case name.
std::vector<PresetDataId> GetBankPresets(PresetBrowserController& controller, const std::string& pack);

// The archive header check of a preset file: adds "Invalid file " and
// "Invalid Header Boost for file " lines; the class version digit, or -1
// when the header carries none.
int ReadPresetFileVersion(BankLines& failures, const std::string& path);

// The editorial rules of a factory preset; repairs the record's name in
// memory (never written back).
void CheckPresetMetadata(BankLines& failures, BankLines& warnings, PresetData& preset,
                         const std::vector<std::string>& types,
                         const std::vector<std::string>& characteristics,
                         const std::vector<std::string>& acceptedPacks);
// The preset host's multi presets: sends on post, named macros assigned.
void CheckSonvistaFactoryPreset(BankLines& failures, BankLines& warnings, const PresetData& preset);
// "[<instrument>] <name> - <text>." logged under "common" and appended.
void AddInstrumentCheckMessage(BankLines& lines, const PresetData& preset, const std::string& text);

// A YAML value that reads back as the text: plain when that is safe,
// double-quoted (with " and \ escaped) otherwise.
std::string YamlScalar(const std::string& text);

} // namespace Vantrel::JuceVantrelLib
