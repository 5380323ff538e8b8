#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<ISlider>;
template class SliderComposer<ISlider, WithFader>;
template class SliderComposer<ISlider, WithDiscretization>;

SViewCompositions ISliderCompositions()
{
    return {&SliderComposer<ISlider>::Create, &SliderComposer<ISlider, WithFader>::Create,
            &SliderComposer<ISlider, WithDiscretization>::Create};
}

} // namespace Vantrel::JuceVantrelLib
