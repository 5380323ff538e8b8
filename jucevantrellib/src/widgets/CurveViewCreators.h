#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the creators of the curve view, curve editor and envelope editor keywords in the
// UI builder's factory.
void RegisterCurveViewCreators();

} // namespace Vantrel::JuceVantrelLib
