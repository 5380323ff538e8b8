#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <unordered_map>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Makes a numbered family of parameters move with a master: linked members
// follow its steps, keep their distance or take its value, written to their
// parameters or announced through "lcpd_updateparam".
class LinkedComponentParamDispatcher : public DeclarativeUI::ISmartComponentListener,
                                       public DeclarativeUI::IViewControlled,
                                       public DeclarativeUI::Signals,
                                       public DeclarativeUI::Slots
{
public:
    enum UpdateMode
    {
        kUpdateParameter = 0,
        kUpdateSignal = 1,
    };

    static LinkedComponentParamDispatcher* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                                  DeclarativeUI::SShared& shared);

    LinkedComponentParamDispatcher(const std::string& name,
                                   DeclarativeUI::IParameterControllerGenerator* generator,
                                   const std::vector<uint32_t>& ids, UpdateMode mode, bool absoluteLink,
                                   bool keepDiff);

    void SetLinkStatus(int paramIdx, int status);
    void OnMasterParamChanged(int paramId, float value);
    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}

private:
    float ValueOf(uint32_t id);

    int mMasterParamId = -1;
    bool mHasMaster = false;
    std::unordered_map<uint32_t, float> mLinkedOffsets;
    bool mKeepDiff;
    float mLastMasterValue = -1.0f;
    UpdateMode mUpdateMode;
    bool mAbsoluteLink;
    boost::signals2::signal<void(int, float)> mUpdateParamSignal;
};

} // namespace Vantrel::JuceVantrelLib
