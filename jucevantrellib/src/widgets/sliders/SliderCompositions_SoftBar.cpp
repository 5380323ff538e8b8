#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<SoftBar>;
template class SliderComposer<SoftBar, WithFader>;
template class SliderComposer<SoftBar, WithDiscretization>;
template class SliderComposer<SoftBar, WithMagnetism>;
template class SliderComposer<SoftBar, WithMagnetism, WithFader>;

SViewCompositions SoftBarCompositions()
{
    return {&SliderComposer<SoftBar>::Create, &SliderComposer<SoftBar, WithFader>::Create,
            &SliderComposer<SoftBar, WithDiscretization>::Create, &SliderComposer<SoftBar, WithMagnetism>::Create,
            &SliderComposer<SoftBar, WithMagnetism, WithFader>::Create};
}

} // namespace Vantrel::JuceVantrelLib
