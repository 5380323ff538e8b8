#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Watches components and, whenever one is shown or hidden, announces the
// position of the first visible one through "sendfirstvisible". A deleted
// component keeps its position and is skipped.
class MultiComponentListener : public DeclarativeUI::ISmartComponentListener,
                               public DeclarativeUI::Signals,
                               public DeclarativeUI::Slots
{
public:
    static MultiComponentListener* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                          DeclarativeUI::SShared& shared);

    explicit MultiComponentListener(const std::string& name);
    ~MultiComponentListener() override;

    void AddComponent(DeclarativeUI::SmartComponent* component);
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void onSmartComponentShowingChanged(DeclarativeUI::SmartComponent* component, bool showing) override;
    void onSmartComponentDeleted(DeclarativeUI::SmartComponent* component) override;

private:
    std::vector<DeclarativeUI::SmartComponent*> mComponents;
    boost::signals2::signal<void(int)> mSendFirstVisible;
};

} // namespace Vantrel::JuceVantrelLib
