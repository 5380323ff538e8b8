#pragma once

namespace Vantrel::JuceVantrelLib
{

// Registers the creators of the keyboard, meter, scope and ruler keywords in
// the UI builder's factory.
void RegisterKeyboardsAndMetersCreators();

} // namespace Vantrel::JuceVantrelLib
