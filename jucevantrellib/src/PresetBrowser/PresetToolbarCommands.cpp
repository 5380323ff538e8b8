/*
 * Holds the shared groundwork of the toolbar commands: reading yes/no attributes from the host and
 * reaching the preset browser and the message popup, either of which may be absent.
 */
#include "PresetBrowser/PresetToolbarCommands.h"

#include "jucevantrellib/DeclarativeUI/UILog.h"
#include "jucevantrellib/Preset/IPresetManager.h"
#include "jucevantrellib/PresetBrowser/PresetBrowserController.h"
#include "jucevantrellib/PresetBrowser/PresetMenuModel.h"

#include <algorithm>
#include <cctype>

namespace Vantrel::JuceVantrelLib
{

bool IToolbarCommandHost::GetFlag(const std::string& name, bool fallback) const
{
    std::string text = GetAttribute(name, "");
    if (text.empty())
    {
        return fallback;
    }
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text == "true" || text == "1" || text == "yes" || text == "on";
}

PresetToolbarCommands::PresetToolbarCommands(IPresetManager& manager, IToolbarCommandHost& host,
                                             IMenuPresenter& menus, DeclarativeUI::IFilePicker& files,
                                             DeclarativeUI::IUrlOpener& urls)
    : mManager(manager), mHost(host), mMenus(menus), mFiles(files), mUrls(urls)
{
}

// Defaulted here, not in the header, because destroying the unique_ptr member needs the complete
// PresetMenuModel type.
PresetToolbarCommands::~PresetToolbarCommands() = default;

PresetBrowserController* PresetToolbarCommands::Browser() const
{
    // The manager is asked first because the getter is dereferenced. A controller of another type
    // also ends as null, so callers must test the result.
    auto* browser = mManager.HasPresetBrowserController()
                        ? dynamic_cast<PresetBrowserController*>(&mManager.GetPresetBrowserController())
                        : nullptr;
    if (browser == nullptr)
    {
        DeclarativeUI::UILog("gui", 4, "[Toolbar] no preset browser for the toolbar's command");
    }
    return browser;
}

IToolbarMessagePopup* PresetToolbarCommands::Popup()
{
    return mHost.GetMessagePopup();
}

} // namespace Vantrel::JuceVantrelLib
