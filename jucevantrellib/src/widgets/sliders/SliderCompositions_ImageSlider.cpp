#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<ImageSlider>;
template class SliderComposer<ImageSlider, WithFader>;
template class SliderComposer<ImageSlider, WithDiscretization>;

SViewCompositions ImageSliderCompositions()
{
    return {&SliderComposer<ImageSlider>::Create, &SliderComposer<ImageSlider, WithFader>::Create,
            &SliderComposer<ImageSlider, WithDiscretization>::Create};
}

} // namespace Vantrel::JuceVantrelLib
