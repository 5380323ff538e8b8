/*
 * Instantiates the slider composer for ImageSlider and gathers the Create functions in one table.
 * The explicit instantiations emit the template code in this unit, where the .inl is included.
 */
#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<ImageSlider>;
template class SliderComposer<ImageSlider, WithFader>;
template class SliderComposer<ImageSlider, WithDiscretization>;
template class SliderComposer<ImageSlider, WithMagnetism>;
template class SliderComposer<ImageSlider, WithMagnetism, WithFader>;
template class SliderComposer<ImageSlider, WithSecondaryParam>;

SViewCompositions ImageSliderCompositions()
{
    // Filled by position: plain, fader, discretization, magnetism, then magnetism with fader. The
    // secondary parameter entry is set by name.
    SViewCompositions c{&SliderComposer<ImageSlider>::Create, &SliderComposer<ImageSlider, WithFader>::Create,
                         &SliderComposer<ImageSlider, WithDiscretization>::Create,
                         &SliderComposer<ImageSlider, WithMagnetism>::Create,
                         &SliderComposer<ImageSlider, WithMagnetism, WithFader>::Create};
    c.mDouble = &SliderComposer<ImageSlider, WithSecondaryParam>::Create;
    return c;
}

} // namespace Vantrel::JuceVantrelLib
