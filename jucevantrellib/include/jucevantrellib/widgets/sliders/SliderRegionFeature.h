/*
 * Lets a slider show and edit a highlighted band, with a thin template over non-template functions
 * so that their logic does not depend on the composer type. The template hands its slider and one
 * shared SRegionState to each of them. Attributes are read into that state first, then the names
 * are registered; model updates, drawing and mouse picks work on the same state afterwards.
 */
#pragma once

#include "jucevantrellib/widgets/sliders/Highlightable.h"
#include "jucevantrellib/widgets/sliders/SliderComposer.h"
#include "jucevantrellib/widgets/sliders/SliderFeatureLogic.h"

#include <boost/signals2/signal.hpp>

#include <string>
#include <string_view>

namespace Vantrel::JuceVantrelLib
{

// The signal member cannot be copied, so neither can this state; pass it by reference, as the
// functions below do.
struct SRegionState
{
    juce::Colour mColour{0xFFFFFF00u};
    // -1 is no valid list position, so a default state refers to no parameter.
    int32_t mRegionIndex = -1;
    int32_t mOnIndex = -1;
    int32_t mEditIndex = -1;
    int32_t mHoverIndex = -1;
    SliderLogic::SRegion mShown;
    // Whether the gesture now (or last) handled moves the lower end.
    bool mLowerEnd = false;
    bool mEditRange = true;
    boost::signals2::signal<void(int)> mHasHighlightSignal;
    bool mHasHighlight = false;
    // A stored block of the wrong size was reported once.
    bool mWarnedSize = false;
};

struct SRegionNames
{
    static constexpr std::string_view kColour = "highlight-color";
    static constexpr std::string_view kEditRange = "highlight-edit-range";
    static constexpr std::string_view kRegion = "highlighted-region";
    static constexpr std::string_view kOn = "highlight-on";
    static constexpr std::string_view kEdit = "highlight-edit";
    static constexpr std::string_view kHover = "highlight-hover";
    static constexpr std::string_view kSignal = "HasHighlight";
    static constexpr std::string_view kRemoveSlot = "RemoveHighlight";
};

void ReadRegionAttributes(ISlider& slider, const DeclarativeUI::XmlNode* node, const std::string& name,
                          DeclarativeUI::SShared& shared, const SParameterAttribute& params,
                          SRegionState& state);
// Taking the removal as a std::function lets this non-template code call back into the template
// without naming its composer type.
void RegisterRegionNames(ISlider& slider, SRegionState& state, std::function<void()> remove);
void RegionUpdate(ISlider& slider, SRegionState& state, uint32_t paramId);
void DrawRegion(ISlider& slider, const SRegionState& state, juce::Graphics& g);
// The state is mutable here, unlike in DrawRegion, because a pick has to remember which end it
// moves; paramId is a reference, so the pick can redirect the gesture to another parameter.
bool RegionPick(ISlider& slider, SRegionState& state, int gesture, const juce::MouseEvent& e, int& paramId);
uint32_t RegionParamId(ISlider& slider, const SRegionState& state);
void ShowDefaultRegion(ISlider& slider, SRegionState& state);
void RemoveRegion(ISlider& slider, SRegionState& state);

// A band over a stretch of the knob's travel, kept in an 8-byte data
// parameter (lower and upper end); its ends move with the mouse while an edit
// parameter allows it.
template <class Composer>
class WithHighlightedRegion : public SliderFeature<WithHighlightedRegion<Composer>, Composer>,
                              public Highlightable
{
public:
    using Names = SRegionNames;

    void SetAttributes(const DeclarativeUI::XmlNode* node, const std::string& name,
                       DeclarativeUI::SShared& shared, const SParameterAttribute& params)
    {
        ReadRegionAttributes(this->Self(), node, name, shared, params, mRegion);
        // The lambda keeps a raw this, so the feature must stay alive and at the same address for
        // as long as the callback can run. RemoveHighlight is virtual, so an override in a derived
        // class is the one called.
        RegisterRegionNames(this->Self(), mRegion, [this] { RemoveHighlight(); });
    }
    void FeatureDraw(juce::Graphics& g) { DrawRegion(this->Self(), mRegion, g); }
    void FeatureUpdateViewFromModel(uint32_t paramId) { RegionUpdate(this->Self(), mRegion, paramId); }
    bool FeaturePick(int gesture, const juce::MouseEvent& e, int& paramId)
    {
        return RegionPick(this->Self(), mRegion, gesture, e, paramId);
    }

    uint32_t GetHighlightParamId() override { return RegionParamId(this->Self(), mRegion); }
    void ShowHighlight() override { ShowDefaultRegion(this->Self(), mRegion); }
    void RemoveHighlight() override { RemoveRegion(this->Self(), mRegion); }

    SRegionState mRegion;
};

} // namespace Vantrel::JuceVantrelLib
