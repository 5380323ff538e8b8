#pragma once

#include "jucevantrellib/actions/ModulationManagerDest.h"
#include "jucevantrellib/widgets/sliders/SliderComposer.h"
#include "jucevantrellib/widgets/sliders/SliderFeatureLogic.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <boost/signals2/signal.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The feedback display and the modulation display: thin templates over the
// non-template functions below, which hold their logic.
namespace Vantrel::JuceVantrelLib
{

struct SFeedbackState
{
    juce::Colour mColour{0xFFFF0000u};
    // Positions in the slider's parameter list; -1 without one.
    int mFeedbackIndex = -1;
    int mAssignedIndex = -1;
    SliderLogic::SFeedbackSummary mSummary;
    bool mReverse = false;
    bool mAssigned = true;
    bool mHideMainParam = false;
    uint32_t mSmoothWindow = 0;
    SliderLogic::EFeedbackData mDataType = SliderLogic::EFeedbackData::kFloat;
    size_t mBaseOffset = 0;
    size_t mCurrentOffset = 0;
    size_t mDataSize = 0;
    // 0: the feedback is a plain value drawn as a marker.
    size_t mHistorySize = 0;
    SliderLogic::FeedbackHistory mHistory;
};

// Throws CException for an unknown data type, a float block whose size is
// not a multiple of 4 and a block larger than the parameter's data.
void ReadFeedbackAttributes(ISlider& slider, const DeclarativeUI::XmlNode* node, const std::string& name,
                            DeclarativeUI::SShared& shared, const SParameterAttribute& params,
                            SFeedbackState& state);
void FeedbackUpdate(ISlider& slider, SFeedbackState& state, uint32_t paramId);
void DrawFeedback(ISlider& slider, const SFeedbackState& state, juce::Graphics& g);
// Reads the block of another destination from now on; the history restarts.
void MoveFeedbackTo(ISlider& slider, SFeedbackState& state, size_t destination);

// A value the sound engine reports back, drawn over the view: a plain value
// as a marker, or a history of data samples as its range and mean. Only the
// modulation display uses it, as its first part.
template <class Composer> class WithFeedback : public SliderFeature<WithFeedback<Composer>, Composer>
{
public:
    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, const SParameterAttribute& params)
    {
        ReadFeedbackAttributes(this->Self(), node, name, shared, params, mFeedback);
    }
    void FeatureUpdateViewFromModel(uint32_t paramId) { FeedbackUpdate(this->Self(), mFeedback, paramId); }
    void FeatureDraw(juce::Graphics& g) { DrawFeedback(this->Self(), mFeedback, g); }

    SFeedbackState mFeedback;
};

struct SModulationState
{
    juce::Colour mColour{0xFFE88723u};
    juce::Colour mInactiveColour{0xFFA0A0A0u};
    juce::Colour mNoAmountColour{0xFFA0A0A0u};
    juce::Colour mHoverColour{0x00FFFFFFu};
    int mAmountIndex = -1;
    int mActivatedIndex = -1;
    bool mHasModulation = false;
    bool mBipolarAmount = false;
    int32_t mAmountClick = 0;
    int32_t mBaseClick = SliderLogic::kShift;
    bool mAmountReverse = false;
    bool mShowEmptyAmount = false;
    bool mDestIndexAsFeedbackOffset = false;
    float mRangeMultiplier = 1.0f;
    float mDeadZone = 0.075f;
    boost::signals2::signal<void(int)> mHasModulationSignal;
};

// Throws CException without a "mod-amount" parameter and for a bad
// modifier text; registers the signal and the slots.
void ReadModulationAttributes(ISlider& slider, const DeclarativeUI::XmlNode* node, const std::string& name,
                              DeclarativeUI::SShared& shared, const SParameterAttribute& params,
                              SModulationState& state);
void ModulationUpdate(ISlider& slider, SModulationState& state, const SFeedbackState& feedback,
                      uint32_t paramId);
void SetHasModulation(ISlider& slider, SModulationState& state, const SFeedbackState& feedback, bool on);
void DrawModulation(ISlider& slider, const SModulationState& state, juce::Graphics& g);
void ModulationTooltip(ISlider& slider, const SModulationState& state,
                       std::vector<DeclarativeUI::STooltipEntry>& entries);
void ModulationPick(ISlider& slider, const SModulationState& state, const juce::MouseEvent& e, int& paramId);
float ModulationSensitivity(ISlider& slider, const SModulationState& state, const juce::MouseEvent& e,
                            int paramId);
SDraggedValue ModulationDraggedValue(ISlider& slider, const SModulationState& state, int paramId, float start,
                                     float delta);
// The amount parameter's id, the invalid id when the slot is unbound.
uint32_t ModulationAmountId(ISlider& slider, const SModulationState& state);

// A modulation destination: the modulation manager binds the amount slot
// (and the activation slot) to the selected routing and turns the display
// on; the slider then draws the amount as an arc from its value, edits it
// with sticky points at no amount and at the range's ends, lists it in the
// tooltip and tells through "HasModulation" whether a modulation acts.
template <class Composer>
class WithModulationDisplay : public WithFeedback<Composer>, public ModulationManagerDest
{
public:
    using Feedback = WithFeedback<Composer>;

    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, const SParameterAttribute& params)
    {
        Feedback::SetAttributes(node, name, shared, params);
        ReadModulationAttributes(this->Self(), node, name, shared, params, mModulation);
    }
    void FeatureUpdateViewFromModel(uint32_t paramId)
    {
        Feedback::FeatureUpdateViewFromModel(paramId);
        ModulationUpdate(this->Self(), mModulation, this->mFeedback, paramId);
    }
    void FeatureDraw(juce::Graphics& g)
    {
        Feedback::FeatureDraw(g);
        DrawModulation(this->Self(), mModulation, g);
    }
    void FeatureTooltip(std::vector<DeclarativeUI::STooltipEntry>& entries)
    {
        ModulationTooltip(this->Self(), mModulation, entries);
    }
    void FeaturePick(int, const juce::MouseEvent& e, int& paramId)
    {
        ModulationPick(this->Self(), mModulation, e, paramId);
    }
    float FeatureSensitivity(const juce::MouseEvent& e, int paramId)
    {
        return ModulationSensitivity(this->Self(), mModulation, e, paramId);
    }
    SDraggedValue FeatureDraggedValue(int paramId, float start, float delta)
    {
        return ModulationDraggedValue(this->Self(), mModulation, paramId, start, delta);
    }

    // ModulationManagerDest
    int GetAmountParamIndex() override { return mModulation.mAmountIndex; }
    int GetActivatedParamIndex() override { return mModulation.mActivatedIndex; }
    int GetAssignedParamIndex() override { return this->mFeedback.mAssignedIndex; }
    void SetDestIndex(int index) override
    {
        if (mModulation.mDestIndexAsFeedbackOffset && index >= 0)
        {
            MoveFeedbackTo(this->Self(), this->mFeedback, static_cast<size_t>(index));
        }
    }
    float GetNeutralAmount() override { return 0.5f; }
    void SetSourceFocused(bool focused) override
    {
        SetHasModulation(this->Self(), mModulation, this->mFeedback, focused);
    }

    SModulationState mModulation;
};

} // namespace Vantrel::JuceVantrelLib
