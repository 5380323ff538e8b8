#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the creators of the effect widgets' keywords (pedalboard, stomp
// row and stomp cable) in the UI builder's factory.
void RegisterEffectWidgetCreators();

} // namespace Vantrel::JuceVantrelLib
