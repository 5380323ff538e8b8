#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<ImageSlider>;
template class SliderComposer<ImageSlider, WithFader>;
template class SliderComposer<ImageSlider, WithDiscretization>;
template class SliderComposer<ImageSlider, WithMagnetism>;
template class SliderComposer<ImageSlider, WithMagnetism, WithFader>;

SViewCompositions ImageSliderCompositions()
{
    return {&SliderComposer<ImageSlider>::Create, &SliderComposer<ImageSlider, WithFader>::Create,
            &SliderComposer<ImageSlider, WithDiscretization>::Create, &SliderComposer<ImageSlider, WithMagnetism>::Create,
            &SliderComposer<ImageSlider, WithMagnetism, WithFader>::Create};
}

} // namespace Vantrel::JuceVantrelLib
