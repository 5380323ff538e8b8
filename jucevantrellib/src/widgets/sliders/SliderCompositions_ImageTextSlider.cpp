/*
 * Instantiates the slider composer for ImageTextSlider and returns its Create functions as a
 * table. A combination used in the table should also appear among the explicit instantiations,
 * which emit its code in this unit.
 */
#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<ImageTextSlider>;
template class SliderComposer<ImageTextSlider, WithFader>;
template class SliderComposer<ImageTextSlider, WithDiscretization>;
template class SliderComposer<ImageTextSlider, WithMagnetism>;
template class SliderComposer<ImageTextSlider, WithMagnetism, WithFader>;
template class SliderComposer<ImageTextSlider, WithSecondaryParam>;

SViewCompositions ImageTextSliderCompositions()
{
    // The order inside the braces matters: plain, fader, discretization, magnetism, magnetism with
    // fader. The secondary parameter entry follows by name.
    SViewCompositions c{&SliderComposer<ImageTextSlider>::Create, &SliderComposer<ImageTextSlider, WithFader>::Create,
                         &SliderComposer<ImageTextSlider, WithDiscretization>::Create,
                         &SliderComposer<ImageTextSlider, WithMagnetism>::Create,
                         &SliderComposer<ImageTextSlider, WithMagnetism, WithFader>::Create};
    c.mDouble = &SliderComposer<ImageTextSlider, WithSecondaryParam>::Create;
    return c;
}

} // namespace Vantrel::JuceVantrelLib
