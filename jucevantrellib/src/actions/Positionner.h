#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

struct SPositionnerComponent
{
    std::string mName;
    DeclarativeUI::SmartComponent* mComponent = nullptr;
    // Position as fractions of the component's parent at creation.
    float mX = 0.0f;
    float mY = 0.0f;
    bool mVisible = true;
};

struct SPositionnerLayout
{
    std::string mName;
    std::vector<SPositionnerComponent> mComponents;
};

// Switches components between named layouts by the value index of one
// discrete parameter; re-applies when the parameter changes, when the parent
// is resized and once the interface is built. A deleted component is
// forgotten and never touched again.
class Positionner : public DeclarativeUI::ISmartComponentListener, public DeclarativeUI::IViewControlled
{
public:
    static Positionner* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                               DeclarativeUI::SShared& shared);

    // Throws CException when the parameter is not discrete, its item count
    // differs from the items' or an item names no layout.
    Positionner(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                uint32_t paramId, std::vector<SPositionnerLayout> layouts, std::vector<std::string> items,
                DeclarativeUI::SmartComponent* parent);
    ~Positionner() override;

    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentResized(DeclarativeUI::SmartComponent* component) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;
    void InitAfterAllGUILoaded() override;

private:
    std::vector<DeclarativeUI::SmartComponent*> Watched() const;

    std::vector<SPositionnerLayout> mLayouts;
    std::vector<std::string> mItems;
    DeclarativeUI::SmartComponent* mParent;
};

} // namespace Vantrel::JuceVantrelLib
