/*
 * Instantiates the slider composer for SoftBar and collects the Create functions in a table,
 * through which a caller reaches a feature combination without the template's definition.
 */
#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<SoftBar>;
template class SliderComposer<SoftBar, WithFader>;
template class SliderComposer<SoftBar, WithDiscretization>;
template class SliderComposer<SoftBar, WithMagnetism>;
template class SliderComposer<SoftBar, WithMagnetism, WithFader>;
template class SliderComposer<SoftBar, WithSecondaryParam>;

SViewCompositions SoftBarCompositions()
{
    // The braces go by position: plain, fader, discretization, magnetism, magnetism with fader.
    // The secondary parameter entry is named.
    SViewCompositions c{&SliderComposer<SoftBar>::Create, &SliderComposer<SoftBar, WithFader>::Create,
                         &SliderComposer<SoftBar, WithDiscretization>::Create,
                         &SliderComposer<SoftBar, WithMagnetism>::Create,
                         &SliderComposer<SoftBar, WithMagnetism, WithFader>::Create};
    c.mDouble = &SliderComposer<SoftBar, WithSecondaryParam>::Create;
    return c;
}

} // namespace Vantrel::JuceVantrelLib
