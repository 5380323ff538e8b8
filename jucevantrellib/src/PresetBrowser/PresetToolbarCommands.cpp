#include "PresetBrowser/PresetToolbarCommands.h"

#include "DeclarativeUI/UILog.h"

namespace Vantrel::JuceVantrelLib
{

namespace
{
void NotAvailable(const char* command)
{
    DeclarativeUI::UILog("gui", 3, "[Toolbar] command not available yet: ", command);
}
} // namespace

PresetToolbarCommands::PresetToolbarCommands(IPresetManager& manager, IToolbarCommandHost& host,
                                             IMenuPresenter& menus, DeclarativeUI::IFilePicker& files,
                                             DeclarativeUI::IUrlOpener& urls)
    : mManager(manager), mHost(host), mMenus(menus), mFiles(files), mUrls(urls)
{
}

PresetToolbarCommands::~PresetToolbarCommands() = default;

void PresetToolbarCommands::GoToNextPreset(double /*value*/) { NotAvailable("GoToNextPreset"); }
void PresetToolbarCommands::GoToPreviousPreset(double /*value*/) { NotAvailable("GoToPreviousPreset"); }
void PresetToolbarCommands::PreviousNextReloadTimer() { NotAvailable("PreviousNextReloadTimer"); }
void PresetToolbarCommands::OnReloadTimer() { NotAvailable("OnReloadTimer"); }

bool PresetToolbarCommands::LoadPendingPreset()
{
    NotAvailable("LoadPendingPreset");
    return false;
}

void PresetToolbarCommands::OpenTypeMenu() { NotAvailable("OpenTypeMenu"); }
void PresetToolbarCommands::Save(bool /*saveAs*/, int32_t /*slot*/) { NotAvailable("Save"); }
void PresetToolbarCommands::PopupSaveOk(const PresetDataId& /*id*/) { NotAvailable("PopupSaveOk"); }
void PresetToolbarCommands::PopupClosed() { NotAvailable("PopupClosed"); }

bool PresetToolbarCommands::IsPopupShowing() const
{
    NotAvailable("IsPopupShowing");
    return false;
}

void PresetToolbarCommands::OpenSettingsMenu() { NotAvailable("OpenSettingsMenu"); }

std::string PresetToolbarCommands::GetSelectedPackName()
{
    NotAvailable("GetSelectedPackName");
    return {};
}

void PresetToolbarCommands::onExportPreset() { NotAvailable("onExportPreset"); }
void PresetToolbarCommands::onExportPack(const std::string& /*pack*/) { NotAvailable("onExportPack"); }
void PresetToolbarCommands::onExportPlaylists() { NotAvailable("onExportPlaylists"); }
void PresetToolbarCommands::Import(const std::string& /*pattern*/) { NotAvailable("Import"); }
void PresetToolbarCommands::OpenResultList() { NotAvailable("OpenResultList"); }

PresetDataId PresetToolbarCommands::GetEditedPresetId() const
{
    NotAvailable("GetEditedPresetId");
    return {};
}

} // namespace Vantrel::JuceVantrelLib
