#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the creators of the parameter controls (knobs, faders, combo
// boxes, text boxes, spinners, labels and the selector) in the UI builder's
// factory.
void RegisterParameterControlCreators();

} // namespace Vantrel::JuceVantrelLib
