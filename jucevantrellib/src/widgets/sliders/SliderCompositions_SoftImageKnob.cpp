#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<SoftImageKnob>;
template class SliderComposer<SoftImageKnob, WithFader>;
template class SliderComposer<SoftImageKnob, WithDiscretization>;

SViewCompositions SoftImageKnobCompositions()
{
    return {&SliderComposer<SoftImageKnob>::Create, &SliderComposer<SoftImageKnob, WithFader>::Create,
            &SliderComposer<SoftImageKnob, WithDiscretization>::Create};
}

} // namespace Vantrel::JuceVantrelLib
