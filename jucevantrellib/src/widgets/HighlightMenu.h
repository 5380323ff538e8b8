#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/widgets/Button.h"

#include <string>

namespace Vantrel::JuceVantrelLib
{

class MessagePopup;

// The tips button: its menu shows the preset tips, switches their editing
// and removes them all after a confirmation ("RemoveAll"); while the pointer
// rests on the watched component the tips show through the hover role.
// Message thread only.
class HighlightMenu : public Button,
                      public DeclarativeUI::IViewControlledWithParamList,
                      public DeclarativeUI::ISmartComponentListener
{
public:
    enum ERole : size_t
    {
        kOn = 0,
        kEdit = 1,
        kHover = 2
    };
    enum EItem : int
    {
        kShowTips = 1,
        kEditTips = 2,
        kRemoveAll = 3
    };

    static HighlightMenu* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                 DeclarativeUI::SShared& shared);

    HighlightMenu(const std::string& name, bool toggle,
                  DeclarativeUI::IParameterControllerGenerator* generator,
                  const SParameterAttribute& parameters, const std::string& watchedName);
    ~HighlightMenu() override;

    void ShowMenu();
    DeclarativeUI::SmartComponent* GetWatched() const { return mWatched.getComponent(); }
    MessagePopup* GetPopup() const { return mPopup; }

    void mouseDown(const juce::MouseEvent& event) override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    // The menu reads the parameters when it opens.
    void UpdateViewFromModel(uint32_t) override {}

    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    float RoleValue(size_t role);
    void WriteRole(size_t role, float value);

    std::string mWatchedName;
    juce::Component::SafePointer<DeclarativeUI::SmartComponent> mWatched;
    boost::signals2::signal<void()> mRemoveAll;
    MessagePopup* mPopup = nullptr;
};

} // namespace Vantrel::JuceVantrelLib
