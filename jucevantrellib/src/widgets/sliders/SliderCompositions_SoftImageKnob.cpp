/*
 * Instantiates the slider composer for SoftImageKnob and returns the Create functions as a table.
 * The template code is emitted in this unit because the .inl with its definitions is included.
 */
#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<SoftImageKnob>;
template class SliderComposer<SoftImageKnob, WithFader>;
template class SliderComposer<SoftImageKnob, WithDiscretization>;
template class SliderComposer<SoftImageKnob, WithMagnetism>;
template class SliderComposer<SoftImageKnob, WithMagnetism, WithFader>;
template class SliderComposer<SoftImageKnob, WithSecondaryParam>;

SViewCompositions SoftImageKnobCompositions()
{
    // Entries are matched by position: plain, fader, discretization, magnetism, magnetism with
    // fader. The secondary parameter entry is set by name.
    SViewCompositions c{&SliderComposer<SoftImageKnob>::Create, &SliderComposer<SoftImageKnob, WithFader>::Create,
                         &SliderComposer<SoftImageKnob, WithDiscretization>::Create,
                         &SliderComposer<SoftImageKnob, WithMagnetism>::Create,
                         &SliderComposer<SoftImageKnob, WithMagnetism, WithFader>::Create};
    c.mDouble = &SliderComposer<SoftImageKnob, WithSecondaryParam>::Create;
    return c;
}

} // namespace Vantrel::JuceVantrelLib
