#pragma once

// The composer's member definitions: included by the composition units only,
// each of which instantiates the compositions of one view.

#include "jucevantrellib/widgets/sliders/SliderComposer.h"

#include <memory>

namespace Vantrel::JuceVantrelLib
{

template <class View, template <class> class... F>
SliderComposer<View, F...>::SliderComposer(const std::string& name, const ISliderAttribute& attributes,
                                           DeclarativeUI::IParameterControllerGenerator* generator,
                                           const std::vector<uint32_t>& paramIds)
    : View(name, attributes, generator, paramIds)
{
}

template <class View, template <class> class... F> SliderComposer<View, F...>::~SliderComposer() = default;

template <class View, template <class> class... F>
ISlider* SliderComposer<View, F...>::Create(const DeclarativeUI::XmlNode* node, const std::string& name,
                                            IMidiAssignmentManager* midi, DeclarativeUI::SShared& shared)
{
    const SCompositionInput input = PrepareComposition(node, name, shared);
    auto slider = std::make_unique<SliderComposer>(name, input.mAttributes, shared.mParameterControllerGenerator,
                                                   input.mParams.mParamIds);
    FinishComposition(*slider, node, name, midi, shared, input.mParams, slider->mShowStandardTooltip);
    (static_cast<F<SliderComposer>&>(*slider).SetAttributes(node, name, shared, input.mParams), ...);
    slider->UpdateViewFromModel(input.mParams.mParamIds.front());
    return slider.release();
}

template <class View, template <class> class... F>
void SliderComposer<View, F...>::DrawContent(juce::Graphics& g)
{
    if (this->mDisplayMode != 1)
    {
        View::DrawContent(g);
    }
    (F<SliderComposer>::FeatureDraw(g), ...);
}

template <class View, template <class> class... F>
void SliderComposer<View, F...>::UpdateViewFromModel(uint32_t paramId)
{
    View::UpdateViewFromModel(paramId);
    (F<SliderComposer>::FeatureUpdateViewFromModel(paramId), ...);
}

template <class View, template <class> class... F> void SliderComposer<View, F...>::SetGhostValue(float value)
{
    View::SetGhostValue(value);
    (F<SliderComposer>::FeatureSetGhostValue(value), ...);
}

template <class View, template <class> class... F>
void SliderComposer<View, F...>::OnParamIdChanged(int index, uint32_t paramId)
{
    View::OnParamIdChanged(index, paramId);
}

template <class View, template <class> class... F>
void SliderComposer<View, F...>::GetTooltipEntries(std::vector<DeclarativeUI::STooltipEntry>& entries)
{
    if (mShowStandardTooltip)
    {
        View::GetTooltipEntries(entries);
    }
    else
    {
        entries.clear();
    }
    (F<SliderComposer>::FeatureTooltip(entries), ...);
    HighlightEditedEntry(entries, this->mEditedParamId);
}

template <class View, template <class> class... F>
bool SliderComposer<View, F...>::PickEditedParam(int gesture, const juce::MouseEvent& e, int& paramId)
{
    if (this->FeaturesMayPickParam())
    {
        // The first feature that handles the gesture ends the round; the
        // view's own rule is then skipped.
        bool handled = false;
        ((handled = handled || PickHandled(static_cast<F<SliderComposer>&>(*this), gesture, e, paramId)), ...);
        if (handled)
        {
            return true;
        }
    }
    return View::PickEditedParam(gesture, e, paramId);
}

template <class View, template <class> class... F>
float SliderComposer<View, F...>::GetCustomSensitivity(const juce::MouseEvent& e, int paramId)
{
    float answer = SliderLogic::kSensitivityNotMine;
    bool decided = false;
    ((decided = decided || (answer = F<SliderComposer>::FeatureSensitivity(e, paramId)) !=
                               SliderLogic::kSensitivityNotMine),
     ...);
    return decided ? answer : View::GetCustomSensitivity(e, paramId);
}

template <class View, template <class> class... F>
SDraggedValue SliderComposer<View, F...>::GetDraggedValue(int paramId, float start, float delta)
{
    SDraggedValue answer;
    bool decided = false;
    ((decided = decided || (answer = F<SliderComposer>::FeatureDraggedValue(paramId, start, delta)).mValue !=
                               SliderLogic::kDraggedValueNotMine),
     ...);
    return decided ? answer : View::GetDraggedValue(paramId, start, delta);
}

} // namespace Vantrel::JuceVantrelLib
