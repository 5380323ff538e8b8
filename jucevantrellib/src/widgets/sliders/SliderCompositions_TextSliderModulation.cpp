/*
 * Expands the modulation unit macro for TextSlider, using the composer definitions.
 */
#include "widgets/sliders/SliderComposer.inl"
#include "widgets/sliders/SliderCompositions.h"

namespace Vantrel::JuceVantrelLib
{

VANTREL_SLIDER_MODULATION_UNIT(TextSlider)

} // namespace Vantrel::JuceVantrelLib
