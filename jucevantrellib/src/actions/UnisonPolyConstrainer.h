#pragma once

#include "jucevantrellib/DeclarativeUI/ISmartComponentListener.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "jucevantrellib/DeclarativeUI/SShared.h"
#include "jucevantrellib/DeclarativeUI/Signals.h"

#include <boost/signals2/signal.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

// Keeps unison voices x poly voices within 32 while poly mode is on: lowers
// the poly voice count when needed, tells the poly selector which items to
// disable ("DisableItem" (item, disabled)) and caps the unison voices.
// Parameters by position: poly mode, unison voices, poly voices.
class UnisonPolyConstrainer : public DeclarativeUI::ISmartComponentListener,
                              public DeclarativeUI::IViewControlled,
                              public DeclarativeUI::Signals
{
public:
    static constexpr std::array<int, 10> kVoiceCounts{1, 2, 3, 4, 5, 6, 7, 8, 16, 32};

    static UnisonPolyConstrainer* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                         DeclarativeUI::SShared& shared);

    // Throws CException with fewer than three parameters.
    UnisonPolyConstrainer(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                          const std::vector<uint32_t>& paramIds);

    void onSmartComponentClicked(DeclarativeUI::SmartComponent*, const juce::MouseEvent&) override {}
    void UpdateViewFromModel(uint32_t paramId) override;

    void SetInvertPolyMode(bool on) { mInvertPolyMode = on; }
    // A count that is no voice count caps at the largest one below it.
    void SetMaxUnisonVoices(int count);
    int GetMaxUnisonVoices() const { return mMaxUnisonVoices; }
    bool IsPolyActive() const { return mPolyActive; }
    int GetUnisonVoices() const { return mUnisonVoices; }
    int GetPolyVoices() const { return mPolyVoices; }

private:
    // The largest voice count not above the number, and its item.
    static size_t ItemAtMost(int count);
    void ApplyConstraint();

    bool mPolyActive = false;
    bool mInvertPolyMode = false;
    int mMaxUnisonVoices = 4;
    int mUnisonVoices = 1;
    int mPolyVoices = 1;
    std::vector<uint32_t> mParamIds;
    boost::signals2::signal<void(int, int)> mDisableItem;
};

} // namespace Vantrel::JuceVantrelLib
