#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Several envelopes share one place: a selector says which one is edited and
// that envelope's kind (three items) which of three panels shows it. With
// fewer than three panels nothing is switched.
class EnvelopePanelManager : public DeclarativeUI::IViewControlled,
                             public DeclarativeUI::ISmartComponentListener
{
public:
    static EnvelopePanelManager* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                        DeclarativeUI::SShared& shared);

    // Throws CException unless there are nbEnvelopes + 1 ids.
    EnvelopePanelManager(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                         const std::vector<uint32_t>& paramIds, int32_t nbEnvelopes);

    void AddPanel(DeclarativeUI::SmartComponent* panel);
    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void InitAfterAllGUILoaded() override;

    int32_t GetSelectedEnvelope() const { return mSelectedEnvelope; }
    int32_t GetCurrentPanel() const { return mCurrentPanel; }

private:
    int32_t mNbEnvelopes = 0;
    int32_t mSelectedEnvelope = 0;
    int32_t mCurrentPanel = 0;
    std::vector<DeclarativeUI::SmartComponent*> mPanels;
    std::vector<uint32_t> mParamIds;
};

} // namespace Vantrel::JuceVantrelLib
