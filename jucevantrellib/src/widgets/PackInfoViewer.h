#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/SoundStore/SoundStorePackInfo.h"
#include "jucevantrellib/SoundStore/StoreViews.h"

#include <map>
#include <string>

namespace Vantrel::JuceVantrelLib
{

class Button;
class IPresetManager;
class IStatusBar;
class SmartFilledComponent;
class SoundStoreController;

// The store's pack page: the controller's current pack with its name,
// baseline, description, preset count, icon and parent instruments, one
// action button whose label follows the pack's display state, and the
// download's progress bar. Children are found by name and each is optional.
// Message thread only.
class PackInfoViewer : public DeclarativeUI::SmartComponent,
                       public DeclarativeUI::ISmartComponentListener,
                       public IPackInfoView
{
public:
    PackInfoViewer(const std::string& name, SoundStoreController& controller,
                   const std::map<std::string, std::string>& fonts,
                   const std::map<std::string, juce::Colour>& colours);
    ~PackInfoViewer() override;

    // "pack-info-viewer": needs the constants STORE_FONT, STORE_BOLD_FONT,
    // STORE_DARK_TEXT_COLOR, STORE_BRIGHT_TEXT_COLOR and the preset
    // manager's store controller.
    static PackInfoViewer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared, IPresetManager& presetManager);

    void UpdateAfterChildrenLoading() override;
    // Shows the component, then the controller's current pack.
    void OpenComponent(const std::string& argument) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;

    void SetPackInfo(const SoundStorePackInfo& pack);
    // IPackInfoView
    void UpdatePriceText(int32_t currentPackState) override;
    void UpdateActionButton(int32_t displayState) override;
    void SetProgress(float progress) override;

    Button* GetActionButton() const { return mActionButton; }
    const SoundStorePackInfo& GetShownPack() const { return mPack; }
    const std::map<std::string, std::string>& GetFonts() const { return mFonts; }
    const std::map<std::string, juce::Colour>& GetColours() const { return mColours; }

protected:
    bool RegisterSlotImpl(const std::string& name) override;

private:
    void ShowIcon();
    void ShowInstrumentIcons(const SoundStorePackInfo& pack);

    DeclarativeUI::SmartComponent* mName = nullptr;
    DeclarativeUI::SmartComponent* mBaseline = nullptr;
    DeclarativeUI::SmartComponent* mDescription = nullptr;
    DeclarativeUI::SmartComponent* mDescriptionShort = nullptr;
    DeclarativeUI::SmartComponent* mPrice = nullptr;
    DeclarativeUI::SmartComponent* mCount = nullptr;
    Button* mActionButton = nullptr;
    DeclarativeUI::SmartComponent* mBusy = nullptr;
    DeclarativeUI::SmartComponent* mIcon = nullptr;
    DeclarativeUI::SmartComponent* mInstruments = nullptr;
    SmartFilledComponent* mInstrumentIcons = nullptr;
    IStatusBar* mStatusBar = nullptr;
    SoundStoreController& mController;
    std::map<std::string, std::string> mFonts;
    std::map<std::string, juce::Colour> mColours;
    // Only the head fields (product id to state) are kept.
    SoundStorePackInfo mPack;
};

} // namespace Vantrel::JuceVantrelLib
