#pragma once

#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/DeclarativeUI/UIBuilderUtils.h"
#include "jucevantrellib/widgets/PresetPopupMenu.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

// The compact preset selector ("presetloader"): shows its current preset's
// name and, when clicked, opens the preset menu by pack. A choice becomes the
// current preset and is announced through "ComponentChanged" with the
// widget's name; whatever listens loads it. Also reports hovering
// ("CurrentPresetNameHovered") and the menu opening ("PresetLoader_OpenPopup").
// Must not outlive its preset manager. Message thread only.
class PresetLoaderComponent : public DeclarativeUI::SmartComponent
{
public:
    PresetLoaderComponent(const std::string& name, IPresetManager& presetManager, int32_t mode,
                          bool displayMultiChild);
    ~PresetLoaderComponent() override;

    // "mode": "single", "multi" or "all" (anything else: all);
    // "display-multi-child" and "display-preset-name": "0" or "1" (default 1).
    static PresetLoaderComponent* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                         IPresetManager& presetManager, DeclarativeUI::SShared& shared);

    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;
    void mouseDown(const juce::MouseEvent& event) override;
    void enablementChanged() override;

    // Makes the entry's preset current and shows its name; with notify,
    // announces it through "ComponentChanged" when something listens.
    void SelectEntry(const PresetMenuEntry& entry, bool notify);
    // Appends "*" to the shown name while the current preset is modified.
    void RefreshModifiedMarker();
    void ClearPreset();
    void SetFilterMenuShown(bool shown) { mPopupMenu.SetFilterMenuShown(shown); }

    PresetPopupMenu& GetPopupMenu() { return mPopupMenu; }
    bool GetDisplayPresetName() const { return mDisplayPresetName; }
    void SetDisplayPresetName(bool display) { mDisplayPresetName = display; }

private:
    IPresetManager& mPresetManager;
    bool mDisplayPresetName = true;
    PresetPopupMenu mPopupMenu;
    StringSignal mOpenPopup;
    StringSignal mNameHovered;
    // The foreground colour to go back to when enabled again.
    juce::Colour mEnabledFgColour;
    bool mEnabledFgColourKept = false;
};

} // namespace Vantrel::JuceVantrelLib
