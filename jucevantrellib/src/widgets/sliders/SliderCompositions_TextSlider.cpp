/*
 * Instantiates the slider composer for TextSlider and returns a table of its Create functions, so
 * the choice of features becomes a choice of table entry.
 */
#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<TextSlider>;
template class SliderComposer<TextSlider, WithFader>;
template class SliderComposer<TextSlider, WithDiscretization>;
template class SliderComposer<TextSlider, WithMagnetism>;
template class SliderComposer<TextSlider, WithMagnetism, WithFader>;
template class SliderComposer<TextSlider, WithSecondaryParam>;

SViewCompositions TextSliderCompositions()
{
    // Filled by position: plain, fader, discretization, magnetism, magnetism with fader. The
    // secondary parameter entry is set by name afterwards.
    SViewCompositions c{&SliderComposer<TextSlider>::Create, &SliderComposer<TextSlider, WithFader>::Create,
                         &SliderComposer<TextSlider, WithDiscretization>::Create,
                         &SliderComposer<TextSlider, WithMagnetism>::Create,
                         &SliderComposer<TextSlider, WithMagnetism, WithFader>::Create};
    c.mDouble = &SliderComposer<TextSlider, WithSecondaryParam>::Create;
    return c;
}

} // namespace Vantrel::JuceVantrelLib
