#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<SlidingKnob>;
template class SliderComposer<SlidingKnob, WithFader>;
template class SliderComposer<SlidingKnob, WithDiscretization>;

SViewCompositions SlidingKnobCompositions()
{
    return {&SliderComposer<SlidingKnob>::Create, &SliderComposer<SlidingKnob, WithFader>::Create,
            &SliderComposer<SlidingKnob, WithDiscretization>::Create};
}

} // namespace Vantrel::JuceVantrelLib
