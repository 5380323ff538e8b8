#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Links parameters by group number (0 = no group): when one in a group
// changes, the others of its group take the same value (copy) or move by the
// same amount (offset). Groups are set through "ChangeGroupValue".
class ViewLinkedGroup : public DeclarativeUI::ISmartComponentListener,
                        public DeclarativeUI::IViewControlled,
                        public DeclarativeUI::Slots
{
public:
    enum
    {
        kCopy = 0,
        kOffset = 1,
    };

    static ViewLinkedGroup* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    ViewLinkedGroup(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<uint32_t>& ids);

    void SetMode(int mode);
    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    float ValueOf(uint32_t id);

    int mMode = kCopy;
    std::vector<std::pair<uint32_t, int>> mGroupEntries;
    std::vector<std::pair<uint32_t, float>> mOffsetSnapshots;
};

} // namespace Vantrel::JuceVantrelLib
