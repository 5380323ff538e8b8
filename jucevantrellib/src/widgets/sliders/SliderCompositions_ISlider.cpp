#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<ISlider>;
template class SliderComposer<ISlider, WithFader>;
template class SliderComposer<ISlider, WithDiscretization>;
template class SliderComposer<ISlider, WithMagnetism>;
template class SliderComposer<ISlider, WithMagnetism, WithFader>;
template class SliderComposer<ISlider, WithSecondaryParam>;

SViewCompositions ISliderCompositions()
{
    SViewCompositions c{&SliderComposer<ISlider>::Create, &SliderComposer<ISlider, WithFader>::Create,
                         &SliderComposer<ISlider, WithDiscretization>::Create,
                         &SliderComposer<ISlider, WithMagnetism>::Create,
                         &SliderComposer<ISlider, WithMagnetism, WithFader>::Create};
    c.mDouble = &SliderComposer<ISlider, WithSecondaryParam>::Create;
    return c;
}

} // namespace Vantrel::JuceVantrelLib
