#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "widgets/TooltipComponent.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The message area of a view: one notification line at a time in a label
// that lives beside the manager in its parent, and a popup bubble pointing
// at the control under the mouse. Other widgets post to it through its slots.
// Message thread only.
class MessageManager : public DeclarativeUI::SmartComponent, public DeclarativeUI::ISmartComponentListener
{
public:
    explicit MessageManager(const std::string& name);
    ~MessageManager() override;

    // "messagemanager" of the shared-components section.
    static MessageManager* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                  DeclarativeUI::SShared& shared);

    void parentHierarchyChanged() override;
    void UpdateAfterChildrenLoading() override;

    virtual void ShowNotification(const std::string& text);
    virtual void ShowPopup(const std::vector<DeclarativeUI::STooltipEntry>& entries);
    void HideAll();

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

    int GetShowDescription() const { return mShowDescription; }
    void SetShowDescription(int mode) { mShowDescription = mode; }
    bool IsPopupActive() const { return mPopupActive; }
    bool IsTextPopupActive() const { return mTextPopupActive; }
    bool IsPopupAllowed() const { return mPopupAllowed; }
    void SetPopupAllowed(bool allowed) { mPopupAllowed = allowed; }
    float GetRelativeFontHeight() const { return mRelativeFontHeight; }
    DeclarativeUI::SmartComponent& GetNotificationLabel() { return mNotification; }
    TooltipComponent& GetPopup() { return mPopup; }

protected:
    bool RegisterSlotImpl(const std::string& name) override;
    // Shows the text; forced re-applies font, bounds and visibility even
    // when the text is already shown.
    void ShowNotificationText(const std::string& text, bool forced);

private:
    void SetPopupEntries(const std::vector<DeclarativeUI::STooltipEntry>& entries);

    float mRelativeFontHeight = 0.0f;
    DeclarativeUI::SmartComponent mNotification;
    TooltipComponent mPopup;
    // The parent may go before the manager (the view before the builder).
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mParent;
    bool mPopupActive = true;
    bool mTextPopupActive = false;
    bool mPopupAllowed = false;
    int mShowDescription = 0;
    bool mHidden = false;
    juce::Colour mPopupBgColour{0xff000000};
    juce::Colour mPopupTextColour;
};

// Registers the "messagemanager" shared-component creator.
void RegisterMessageManagerCreator();

} // namespace Vantrel::JuceVantrelLib
