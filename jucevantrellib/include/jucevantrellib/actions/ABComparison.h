#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"
#include "jucevantrellib/DeclarativeUI/Slots.h"

#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Compares two settings of the instrument: A follows the parameters, B is a
// snapshot. "SwitchStates" applies B and keeps what it replaced as the new
// B; "DuplicateState" copies A into B. The compared parameters are fixed at
// creation: the host-visible ones up to the one titled "LastVSTParam" and
// the internal ones up to "LastInternalParam", each valid, part of presets
// and no bypass, data blocks of at most kMaxDataBytes.
class ABComparison : public DeclarativeUI::IViewControlled,
                     public DeclarativeUI::ISmartComponentListener,
                     public DeclarativeUI::Signals,
                     public DeclarativeUI::Slots
{
public:
    static constexpr size_t kMaxDataBytes = 5120;

    static ABComparison* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                DeclarativeUI::SShared& shared);
    // The ids that Create compares, from 0 to lastVst and from the internal
    // bit to lastInternal.
    static std::vector<uint32_t> ComparedIds(DeclarativeUI::IParameterControllerGenerator& generator,
                                             uint32_t lastVst, uint32_t lastInternal);

    ABComparison(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                 const std::vector<uint32_t>& paramIds);

    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void InitAfterAllGUILoaded() override { InitStates(); }

    virtual void InitStates();
    void SwitchStates();
    void DuplicateState();

    const std::map<uint32_t, float>& GetCurrentValues() const { return mCurrentValues; }
    const std::map<uint32_t, float>& GetStoredValues() const { return mStoredValues; }

private:
    using Buffer = std::vector<uint8_t>;
    // The parameter's current block; null (logged) when it outgrew the buffers.
    const uint8_t* CurrentBlock(uint32_t id, size_t& size, const char* operation);

    std::map<uint32_t, float> mCurrentValues;
    std::map<uint32_t, float> mStoredValues;
    std::map<uint32_t, Buffer> mScratchData;
    std::map<uint32_t, Buffer> mStoredData;
    std::map<uint32_t, Buffer> mCurrentData;
    bool mIsSwitching = false;
    boost::signals2::signal<void(int)> mStartSwitchingStates;
};

} // namespace Vantrel::JuceVantrelLib
