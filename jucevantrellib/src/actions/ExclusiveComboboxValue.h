#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class Combobox;

// Keeps discrete parameters exclusive: an item one of them holds is disabled
// in every watched combobox, unless it is a non-exclusive value.
class ExclusiveComboboxValue : public DeclarativeUI::IViewControlled,
                               public DeclarativeUI::ISmartComponentListener
{
public:
    static ExclusiveComboboxValue* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    // Throws CException when the parameters' item counts differ.
    ExclusiveComboboxValue(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                           const std::vector<uint32_t>& ids);
    ~ExclusiveComboboxValue() override;

    void AddCombobox(Combobox* combobox);
    void AddNonExclusiveValue(int index) { mNonExclusiveValues.insert(index); }
    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    std::map<uint32_t, int> mLastIndexes;
    std::vector<Combobox*> mComboboxes;
    std::set<int> mNonExclusiveValues;
};

} // namespace Vantrel::JuceVantrelLib
