#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the creators of the actions that act on parameters and presets
// (local presets, A/B comparison, modulation, parameter blocks, panels) with
// the UI builder's factory.
void RegisterParameterActionCreators();

} // namespace Vantrel::JuceVantrelLib
