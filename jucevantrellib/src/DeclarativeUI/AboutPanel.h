#pragma once

#include "jucevantrellib/DeclarativeUI/BuilderSeams.h"
#include "jucevantrellib/widgets/ATopLevelComponent.h"

#include <string>

namespace Vantrel::JuceVantrelLib::DeclarativeUI
{

struct SCreationContext;

// The component "aboutpanel": a top-level panel that fills its empty
// version, name, architecture and build texts and closes on a click of its
// content.
class AboutPanel : public ATopLevelComponent, public IAboutPanel
{
public:
    static AboutPanel* Create(const SCreationContext& context);

    explicit AboutPanel(const std::string& name);
    ~AboutPanel() override;

    void UpdateAfterChildrenLoading() override;
    void onSmartComponentClicked(SmartComponent* component, const juce::MouseEvent& event) override;
    void onSmartComponentDeleted(SmartComponent* component) override;

    SmartComponent* GetContent() const { return mContent; }
    SmartComponent* GetScrollableContent() const { return mScrollableContent; }

private:
    SmartComponent* mContent = nullptr;
    SmartComponent* mScrollableContent = nullptr;
};

} // namespace Vantrel::JuceVantrelLib::DeclarativeUI
