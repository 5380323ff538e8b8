/*
 * Instantiates the slider composer for SlidingKnob and exposes the results as a table of Create
 * functions, so a caller can pick a feature combination without naming the template.
 */
#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<SlidingKnob>;
template class SliderComposer<SlidingKnob, WithFader>;
template class SliderComposer<SlidingKnob, WithDiscretization>;
template class SliderComposer<SlidingKnob, WithMagnetism>;
template class SliderComposer<SlidingKnob, WithMagnetism, WithFader>;
template class SliderComposer<SlidingKnob, WithSecondaryParam>;

SViewCompositions SlidingKnobCompositions()
{
    // Positions count here: plain, fader, discretization, magnetism, magnetism with fader. The
    // secondary parameter entry is assigned by name.
    SViewCompositions c{&SliderComposer<SlidingKnob>::Create, &SliderComposer<SlidingKnob, WithFader>::Create,
                         &SliderComposer<SlidingKnob, WithDiscretization>::Create,
                         &SliderComposer<SlidingKnob, WithMagnetism>::Create,
                         &SliderComposer<SlidingKnob, WithMagnetism, WithFader>::Create};
    c.mDouble = &SliderComposer<SlidingKnob, WithSecondaryParam>::Create;
    return c;
}

} // namespace Vantrel::JuceVantrelLib
