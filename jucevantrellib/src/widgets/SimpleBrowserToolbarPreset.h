#pragma once

#include "PresetBrowser/ToolbarFilterMenu.h"
#include "widgets/BrowserToolbarPreset.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// The preset bar whose type button filters the preset browser directly
// ("simple_browser_toolbar_preset"): its menu offers "ALL", the banks and
// the types instead of the presets by type. Everything else is the preset
// bar's. Message thread only.
class SimpleBrowserToolbarPreset : public BrowserToolbarPreset
{
public:
    SimpleBrowserToolbarPreset(const std::string& name, IPresetManager& manager, const std::string& extension,
                               uint32_t slot);
    ~SimpleBrowserToolbarPreset() override;

    // The attributes of "browser_toolbar_preset", with the same forms and
    // defaults.
    static SimpleBrowserToolbarPreset* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                              IPresetManager& manager, DeclarativeUI::SShared& shared,
                                              DeclarativeUI::UIBuilder* builder);

    void OnTypeButtonClicked() override;

    // 0: nothing chosen ("ALL"), 1: one bank, 2: one type.
    int32_t GetFilterMode() const { return mFilterMode; }

private:
    IPresetManager& mPresetManager;
    int32_t mFilterMode = ToolbarFilterMenu::kAll;
};

} // namespace Vantrel::JuceVantrelLib
