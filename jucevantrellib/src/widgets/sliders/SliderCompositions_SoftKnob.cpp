/*
 * Instantiates the slider composer for SoftKnob and offers the Create functions as a table, one
 * entry for each feature combination instantiated in this unit.
 */
#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<SoftKnob>;
template class SliderComposer<SoftKnob, WithFader>;
template class SliderComposer<SoftKnob, WithDiscretization>;
template class SliderComposer<SoftKnob, WithMagnetism>;
template class SliderComposer<SoftKnob, WithMagnetism, WithFader>;
template class SliderComposer<SoftKnob, WithSecondaryParam>;

SViewCompositions SoftKnobCompositions()
{
    // Keep the order in the braces: plain, fader, discretization, magnetism, magnetism with fader.
    // The secondary parameter entry is set by name below.
    SViewCompositions c{&SliderComposer<SoftKnob>::Create, &SliderComposer<SoftKnob, WithFader>::Create,
                         &SliderComposer<SoftKnob, WithDiscretization>::Create,
                         &SliderComposer<SoftKnob, WithMagnetism>::Create,
                         &SliderComposer<SoftKnob, WithMagnetism, WithFader>::Create};
    c.mDouble = &SliderComposer<SoftKnob, WithSecondaryParam>::Create;
    return c;
}

} // namespace Vantrel::JuceVantrelLib
