#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// The two-state sibling for the multi-segment envelope editors: the edited
// envelope's value above 0 shows the second panel and preset widget, else
// the first ones. With fewer than two panels nothing is switched.
class MsegPanelManager : public DeclarativeUI::IViewControlled, public DeclarativeUI::ISmartComponentListener
{
public:
    static MsegPanelManager* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    MsegPanelManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                     const std::vector<uint32_t>& paramIds, int32_t nbEnvelopes);

    void AddPanel(DeclarativeUI::SmartComponent* panel);
    void AddPreset(DeclarativeUI::SmartComponent* preset);
    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void InitAfterAllGUILoaded() override;

    int32_t GetCurrentPanel() const { return mCurrentPanel; }

private:
    int32_t mCurrentPanel = 0;
    int32_t mSelectedEnvelope = 0;
    int32_t mNbEnvelopes = 0;
    std::vector<DeclarativeUI::SmartComponent*> mPanels;
    std::vector<DeclarativeUI::SmartComponent*> mPresets;
    std::vector<uint32_t> mParamIds;
};

} // namespace Vantrel::JuceVantrelLib
