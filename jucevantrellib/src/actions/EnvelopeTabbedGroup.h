#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Three tabs of envelope panels chosen by a tab parameter; with the synced
// parameter, the third tab has a free (2) and a synced (3) variant. Needs
// its three (four) tabs; with fewer it does nothing.
class EnvelopeTabbedGroup : public DeclarativeUI::IViewControlled,
                            public DeclarativeUI::ISmartComponentListener
{
public:
    static EnvelopeTabbedGroup* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                       DeclarativeUI::SShared& shared);

    EnvelopeTabbedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                        const std::vector<uint32_t>& paramIds, bool hasSyncedParam);

    void AddTab(DeclarativeUI::SmartComponent* tab);
    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void InitAfterAllGUILoaded() override;

    int32_t GetCurrentTab() const { return mCurrentTab; }
    bool IsSynced() const { return mSynced; }

private:
    std::vector<uint32_t> mParamIds;
    std::vector<DeclarativeUI::SmartComponent*> mTabs;
    int32_t mCurrentTab = 0;
    bool mSynced = false;
    bool mHasSyncedParam = true;
};

} // namespace Vantrel::JuceVantrelLib
