#pragma once

#include "jucevantrellib/PresetBrowser/PresetInfoFields.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

class IPresetManager;
class PresetBrowserController;

// Why the information panel's typed values may not be written: a title and
// a message for the popup, both empty when they may.
struct SPresetInfoRefusal
{
    std::string mTitle;
    std::string mMessage;
    bool IsRefused() const { return !mTitle.empty(); }
};

// The text that stands in a field whose presets differ.
extern const std::string kMultipleSelectionText;

// The differs mask of the typed record: a field keeps each preset's own
// value only where the shown presets differed and nothing was typed.
uint16_t EditedDiffersMask(const PresetInfoFields& shown, const PresetInfoFields& edited);

// The first reason not to write the edited record over the shown presets;
// multiple: two or more rows are selected in the result list. Names that
// would leave their folder are refused before anything else.
SPresetInfoRefusal CheckPresetInfoEdit(PresetBrowserController& controller, IPresetManager& manager,
                                       const PresetInfoFields& shown, const PresetInfoFields& edited,
                                       bool multiple);

} // namespace Vantrel::JuceVantrelLib
