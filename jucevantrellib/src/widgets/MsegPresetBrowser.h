#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/SmartComponent.h"
#include "jucevantrellib/actions/LocalPresetManager.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class MessagePopup;

// A strip of described preset buttons for a local preset manager: only as
// many as there are slot placeholders show at once, two scroll buttons move
// the window by one preset, and a click loads that preset into the target
// the bound parameter chooses (its item index less one).
class MsegPresetBrowser : public DeclarativeUI::SmartComponent,
                          public DeclarativeUI::IViewControlled,
                          public DeclarativeUI::ISmartComponentListener,
                          public LocalPresetManager::GuiHandler
{
public:
    static MsegPresetBrowser* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared);

    MsegPresetBrowser(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                      uint32_t paramId);
    ~MsegPresetBrowser() override;

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void LayoutChildren() override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent* component,
                                 const juce::MouseEvent& event) override;
    void UpdateViewFromModel(uint32_t paramId) override;

    void UpdateLayout();
    int GetFirstVisible() const { return mFirstVisible; }
    int GetTarget() const { return mTarget; }

private:
    void Forget(DeclarativeUI::SmartComponent* component);

    std::vector<DeclarativeUI::SmartComponent*> mSlots;
    std::vector<DeclarativeUI::SmartComponent*> mPresets;
    DeclarativeUI::SmartComponent* mScrollLeft = nullptr;
    DeclarativeUI::SmartComponent* mScrollRight = nullptr;
    MessagePopup* mMessagePopup = nullptr;
    int mFirstVisible = 0;
    int mTarget = 0;
    boost::signals2::signal<void()> mPresetLoaded;
};

} // namespace Vantrel::JuceVantrelLib
