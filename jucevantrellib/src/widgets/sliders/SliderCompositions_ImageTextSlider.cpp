#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<ImageTextSlider>;
template class SliderComposer<ImageTextSlider, WithFader>;
template class SliderComposer<ImageTextSlider, WithDiscretization>;

SViewCompositions ImageTextSliderCompositions()
{
    return {&SliderComposer<ImageTextSlider>::Create, &SliderComposer<ImageTextSlider, WithFader>::Create,
            &SliderComposer<ImageTextSlider, WithDiscretization>::Create};
}

} // namespace Vantrel::JuceVantrelLib
