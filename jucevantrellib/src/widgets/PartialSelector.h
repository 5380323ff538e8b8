#pragma once

#include "WidgetModels/PartialRules.h"
#include "jucevantrellib/DeclarativeUI/IViewControlled.h"
#include "widgets/SCList.h"

#include <juce_events/juce_events.h>

#include <boost/signals2/signal.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class ComponentFlasher;

// "partialselector": a row of numbered buttons, item i standing for
// partial i + 1, over bound parameters that say which partial is edited
// and, per partial, whether it is selected, disabled or exclusive. Each
// item shows its look by colour or by image and reports it through
// "PartialSelect_ItemStatus"; items can blink to draw the eye.
class PartialSelector : public SCList, public DeclarativeUI::IViewControlled, public juce::Timer
{
public:
    static constexpr int32_t kBlinkMs = 800;
    static constexpr int32_t kBlinkPeriodMs = 200;
    static constexpr int32_t kBlinkActiveMs = 900;
    static constexpr int32_t kBlinkActivePeriodMs = 300;

    PartialSelector(const std::string& name, DeclarativeUI::IParameterControllerGenerator* generator,
                    const std::vector<uint32_t>& paramIds, bool imageMode, bool usesAlphas,
                    uint32_t partialCount);
    ~PartialSelector() override;
    // Throws CException in image mode without "partial-default-img".
    static PartialSelector* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   DeclarativeUI::SShared& shared);

    void SetColours(juce::Colour normal, juce::Colour hover, juce::Colour selected, juce::Colour active);
    void SetImages(const std::string& folder, const std::string& normal, const std::string& selected,
                   const std::string& disabled, const std::string& active);
    void SetFlashPartial(bool on) { mFlashPartial = on; }

    // -1 .. partial count - 1; any other index does nothing.
    void SelectPartial(int index);
    void UpdateItemStatus(int index);

    void UpdateAfterChildrenLoading() override;
    void InitAfterAllGUILoaded(DeclarativeUI::SmartComponent* root) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void onSmartComponentMouseEnter(DeclarativeUI::SmartComponent* component,
                                    const juce::MouseEvent& event) override;
    void onSmartComponentMouseExit(DeclarativeUI::SmartComponent* component,
                                   const juce::MouseEvent& event) override;
    void timerCallback() override;

    uint32_t GetPartialCount() const { return mPartialCount; }
    bool IsImageMode() const { return mImageMode; }
    bool GetAnyExclusive() const { return mAnyExclusive; }
    const WidgetModels::PartialBlinks& GetBlinks() const { return mBlinks; }
    ComponentFlasher* GetFlasher() const { return mFlasher.get(); }

private:
    // The value of list entry index; 0 for an entry the list does not hold.
    float ValueAt(size_t index);
    uint32_t IdAt(size_t index) const;
    int CurrentIndex();
    void RefreshAnyExclusive();
    void ShowImage(DeclarativeUI::SmartComponent* item, int index, const std::string& suffix);
    void StartBlink(int index, int32_t ms, int32_t period);

    std::vector<uint32_t> mParamIds;
    WidgetModels::PartialBlinks mBlinks;
    std::unique_ptr<ComponentFlasher> mFlasher;
    WidgetModels::SPartialLayout mLayout;
    boost::signals2::signal<void(int, int)> mItemStatusSignal;
    boost::signals2::signal<void(int)> mPartialSignal;
    bool mFlashPartial = false;
    bool mImageMode = false;
    bool mUsesAlphas = false;
    bool mAnyExclusive = false;
    uint32_t mPartialCount = 0;
    juce::Colour mLookNormal{0x00000000u};
    juce::Colour mLookHover{0x00000000u};
    juce::Colour mLookSelected{0x00000000u};
    juce::Colour mLookActive{0x00000000u};
    std::vector<juce::Colour> mSavedFgColours;
    std::vector<juce::Colour> mSavedBgColours;
    std::string mImageFolder;
    std::string mNormalSuffix;
    std::string mSelectedSuffix;
    std::string mDisabledSuffix;
    std::string mActiveSuffix;
};

} // namespace Vantrel::JuceVantrelLib
