#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the creators of the point and envelope editors' keywords in the
// UI builder's factory.
void RegisterEnvelopeCreators();

} // namespace Vantrel::JuceVantrelLib
