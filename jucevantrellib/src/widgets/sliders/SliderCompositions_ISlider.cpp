/*
 * Expands the slider unit macro for ISlider, using the composer definitions.
 */
#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

VANTREL_SLIDER_UNIT(ISlider)

} // namespace Vantrel::JuceVantrelLib
