#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the creators of the curve view, curve editor, envelope editor,
// envelope mixer and modulation curve keywords in the UI builder's factory.
void RegisterCurveViewCreators();

} // namespace Vantrel::JuceVantrelLib
