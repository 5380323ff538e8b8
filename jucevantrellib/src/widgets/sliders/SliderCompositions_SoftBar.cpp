#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

template class SliderComposer<SoftBar>;
template class SliderComposer<SoftBar, WithFader>;
template class SliderComposer<SoftBar, WithDiscretization>;

SViewCompositions SoftBarCompositions()
{
    return {&SliderComposer<SoftBar>::Create, &SliderComposer<SoftBar, WithFader>::Create,
            &SliderComposer<SoftBar, WithDiscretization>::Create};
}

} // namespace Vantrel::JuceVantrelLib
