#pragma once

#include "jucevantrellib/widgets/DraggablePoint.h"

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Answers "LastPtPositionAsked" with the largest last-point position of its
// envelope editors, through "SendLastPtPosition".
class MultiEnvAutoZoom : public DeclarativeUI::Signals,
                         public DeclarativeUI::Slots,
                         public DeclarativeUI::ISmartComponentListener
{
public:
    static MultiEnvAutoZoom* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                    DeclarativeUI::SShared& shared);

    explicit MultiEnvAutoZoom(const std::string& name);

    void AddOwner(DraggablePoint::Owner* owner);
    void SendLastPointPosition();
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    std::vector<DraggablePoint::Owner*> mOwners;
    boost::signals2::signal<void(double)> mSendLastPtPositionSignal;
};

} // namespace Vantrel::JuceVantrelLib
