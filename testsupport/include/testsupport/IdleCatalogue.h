#pragma once

// Header only: the includer builds against the preset library.
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserModel.h"
#include "testsupport/ScopedEnv.h"
#include "testsupport/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

namespace Vantrel::TestSupport
{

// A temporary folder with user folders of its own and a preset root in it.
struct CatalogueFolders
{
    TempFolder mTemp;
    ScopedUserFolders mUser{mTemp.Path()};
    std::string mRoot = mTemp.MakeFolder("presets");
    std::string Catalogue() const { return mRoot + "/db.db3"; }
};

// Marks the catalogue as being populated by another instance: a controller
// opened on it then starts no task, and the caller fills it itself.
inline void MarkCataloguePopulatedElsewhere(const std::string& catalogue)
{
    JuceVantrelLib::PresetBrowserModel model(catalogue, {});
    model.SetStatus(model.GetDatabase(), "DBUpdate", "1");
}

// A controller for the manager (or none) on such a catalogue, with its lists
// read as an editor's first request reads them.
inline std::unique_ptr<JuceVantrelLib::PresetBrowserController>
MakeIdleController(const std::string& catalogue, JuceVantrelLib::IPresetManager* manager)
{
    MarkCataloguePopulatedElsewhere(catalogue);
    auto controller = std::make_unique<JuceVantrelLib::PresetBrowserController>(
        catalogue, manager, std::vector<std::string>{"Corvana"});
    controller->EnsureResults();
    return controller;
}

} // namespace Vantrel::TestSupport
