/*
 * Expands the modulation unit macro for SoftImageKnob, using the composer definitions.
 */
#include "jucevantrellib/widgets/sliders/SliderCompositions.h"
#include "widgets/sliders/SliderComposer.inl"

namespace Vantrel::JuceVantrelLib
{

VANTREL_SLIDER_MODULATION_UNIT(SoftImageKnob)

} // namespace Vantrel::JuceVantrelLib
