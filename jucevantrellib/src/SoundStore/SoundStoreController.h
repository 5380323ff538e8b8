#pragma once

// INTERIM sound store controller: only the class that the browser views
// compile against. "Sound store with a local pack service, and the editor
// end-to-end test" replaces it with the store itself. Nothing creates it yet:
// the browser-controller creator builds a store controller only once that
// issue registers one, so IPresetManager::GetSoundStoreController answers
// null until then.

#include "PresetBrowser/PresetBrowserController.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class SoundStoreController : public PresetBrowserController
{
public:
    SoundStoreController(const std::string& databasePath, IPresetManager* presetManager,
                         const std::vector<std::string>& instruments)
        : PresetBrowserController(databasePath, presetManager, instruments)
    {
    }

    bool IsSoundStoreController() const override { return true; }
    // The store page is never open here.
    bool IsStoreOpen() const { return false; }
    // Opening the store on a pack, and on a preset of it, does nothing yet.
    void SelectFilterItem(const std::string& /*packName*/) {}
    bool SelectResultByName(const std::string& /*presetName*/) { return false; }
};

} // namespace Vantrel::JuceVantrelLib
