#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<SoftKnob>;
template class SliderComposer<SoftKnob, WithFader>;
template class SliderComposer<SoftKnob, WithDiscretization>;

SViewCompositions SoftKnobCompositions()
{
    return {&SliderComposer<SoftKnob>::Create, &SliderComposer<SoftKnob, WithFader>::Create,
            &SliderComposer<SoftKnob, WithDiscretization>::Create};
}

} // namespace Vantrel::JuceVantrelLib
