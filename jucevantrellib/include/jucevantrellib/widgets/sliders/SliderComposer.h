#pragma once

#include "jucevantrellib/DeclarativeUI/ParametersAttributes.h"
#include "jucevantrellib/widgets/sliders/ISlider.h"
#include "jucevantrellib/widgets/sliders/SliderLogic.h"

#include <string>
#include <type_traits>
#include <vector>

namespace Vantrel::JuceVantrelLib
{

class IMidiAssignmentManager;

// The base of every feature: the hooks a feature leaves out answer "not
// mine" or do nothing, so the composer folds over every feature alike. A
// feature reaches its composer by a static downcast.
template <class Feature, class Composer> class SliderFeature
{
public:
    void SetAttributes(const DeclarativeUI::XmlNode*, const std::string&, DeclarativeUI::SShared&,
                       const SParameterAttribute&)
    {
    }
    void FeatureDraw(juce::Graphics&) {}
    void FeatureUpdateViewFromModel(uint32_t) {}
    void FeatureSetGhostValue(float) {}
    void FeatureTooltip(std::vector<DeclarativeUI::STooltipEntry>&) {}
    void FeaturePick(int, const juce::MouseEvent&, int&) {}
    float FeatureSensitivity(const juce::MouseEvent&, int) { return SliderLogic::kSensitivityNotMine; }
    SDraggedValue FeatureDraggedValue(int, float, float)
    {
        return {SliderLogic::kDraggedValueNotMine, false};
    }

protected:
    Composer& Self() { return static_cast<Composer&>(*this); }
};

// A feature's pick either only chooses the parameter (it returns nothing) or
// also tells whether it handled the gesture itself.
template <class Feature>
bool PickHandled(Feature& feature, int gesture, const juce::MouseEvent& e, int& paramId)
{
    if constexpr (std::is_same_v<decltype(feature.FeaturePick(gesture, e, paramId)), bool>)
    {
        return feature.FeaturePick(gesture, e, paramId);
    }
    else
    {
        feature.FeaturePick(gesture, e, paramId);
        return false;
    }
}

// The creation routine every composition exports.
using SliderCreator = ISlider* (*)(const DeclarativeUI::XmlNode* node, const std::string& name,
                                   IMidiAssignmentManager* midi, DeclarativeUI::SShared& shared);

// What the creation routine reads before the composition exists: the
// parameter attributes (main parameter first) and the slider record.
struct SCompositionInput
{
    SParameterAttribute mParams;
    ISliderAttribute mAttributes;
};
SCompositionInput PrepareComposition(const DeclarativeUI::XmlNode* node, const std::string& name,
                                     DeclarativeUI::SShared& shared);
// The steps between construction and the features: the node's own
// "show-standard-tooltip", the binding attributes, MIDI learning, the
// tooltip registration and the view's attributes.
void FinishComposition(ISlider& slider, const DeclarativeUI::XmlNode* node, const std::string& name,
                       IMidiAssignmentManager* midi, DeclarativeUI::SShared& shared,
                       const SParameterAttribute& params, bool& showStandardTooltip);
// Marks the first entry of the edited parameter as highlighted.
void HighlightEditedEntry(std::vector<DeclarativeUI::STooltipEntry>& entries, int editedParamId);

// A view composed with features; the hooks fan out to the view and the
// features in template order. Member definitions are in SliderComposer.inl,
// which only the composition units include.
template <class View, template <class> class... F>
class SliderComposer : public View, public F<SliderComposer<View, F...>>...
{
public:
    SliderComposer(const std::string& name, const ISliderAttribute& attributes,
                   DeclarativeUI::IParameterControllerGenerator* generator,
                   const std::vector<uint32_t>& paramIds);
    ~SliderComposer() override;

    static ISlider* Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                           IMidiAssignmentManager* midi, DeclarativeUI::SShared& shared);

    void DrawContent(juce::Graphics& g) override;
    void UpdateViewFromModel(uint32_t paramId) override;
    void SetGhostValue(float value) override;
    void OnParamIdChanged(int index, uint32_t paramId) override;
    void GetTooltipEntries(std::vector<DeclarativeUI::STooltipEntry>& entries) override;
    bool PickEditedParam(int gesture, const juce::MouseEvent& e, int& paramId) override;
    float GetCustomSensitivity(const juce::MouseEvent& e, int paramId) override;
    SDraggedValue GetDraggedValue(int paramId, float start, float delta) override;

    bool mShowStandardTooltip = true;
};

} // namespace Vantrel::JuceVantrelLib
